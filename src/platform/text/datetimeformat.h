#pragma once

#include <chrono>
#include <string>
#include <string_view>

// Dates and times as texts. The system keeps dates as "yyyy.mm.dd" texts everywhere, so the
// dots of a pattern are literal, not the regional date separator.
namespace zerib::text {

// A wall-clock time of the workstation, to the millisecond.
using LocalTime = std::chrono::local_time<std::chrono::milliseconds>;

// The workstation's current local time.
LocalTime now();
// Today's date at the workstation.
std::chrono::year_month_day today();

// A local time from its parts; the parts are not checked.
LocalTime makeLocalTime(std::chrono::year_month_day date, int hour = 0, int minute = 0,
                        int second = 0, int millisecond = 0);

// Formats by a pattern of these letters (either case):
//   yyyy year, yy two-digit year, mm month, dd day, hh hour (0-23), nn minute, ss second,
//   zzz millisecond, each zero-padded to its width;
// every other character prints as it is: "yyyy.mm.dd hh:nn:ss", "yymmddhhnnsszzz",
// "yyyy_mm_dd_hh_nn_ss_zzz", "yyyymmdd_hhnnss", "yyyymm".
std::string formatDateTime(std::string_view pattern, LocalTime time);
std::string formatDateTime(std::string_view pattern, std::chrono::year_month_day date);

}  // namespace zerib::text
