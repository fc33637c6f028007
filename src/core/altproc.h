#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/value.h"

// General routines the whole program calls: date texts and date arithmetic, rounding of
// amounts, lenient reading of number texts, padding and small text operations, and helpers
// for SQL texts. Plain functions without state, called from the GUI thread.
//
// Dates are texts "yyyy.mm.dd"; a period is "yyyy.mm" or "yyyymm". Positions and widths count
// characters, not bytes. Where a number text is read or written, the process's current
// decimal separator counts (platform/text/numberformat.h). A text that should be a date or a
// number and is not raises text::ConversionError.
namespace zerib::core {

// ---- Dates ----

// Today as "yyyy.mm.dd".
std::string TodayText();
// A period of days as "yyyy.mm.dd" texts, both ends included.
struct DatePeriod {
    std::string From;
    std::string To;
};
// The calendar month before the day's: its first and last day.
DatePeriod PreviousCalendarMonth(std::chrono::year_month_day day);
// The date of characters 1-4, 6-7 and 9-10; the separators between them are not looked at.
std::chrono::year_month_day DotDateToDate(std::string_view text);
// After trimming: "yyyymm" and "yyyy.mm" (the 1st of the month), "yyyymmdd" and "yyyy.mm.dd"
// (any separator characters) that name a real date. With showError an invalid text shows
// "Hibás dátum." and the text as read.
bool IsValidDateText(std::string_view text, bool showError);
// "yyyymmdd" -> "yyyy.mm.dd", unchecked.
std::string CompactDateToDotted(std::string_view text);
// Every "." replaced by "-" (dates for XML).
std::string DotsToDashes(std::string_view text);
// Moves a period by n months (negative: back); a day part is dropped. The result has the
// "." when the period had one, and a two-digit month.
std::string AddMonthsToPeriod(std::string_view period, int n);
// The last day of the month of "yyyy.mm", "yyyymm", "yyyy.mm.dd" or "yyyymmdd".
std::string LastDayOfMonthText(std::string_view period);
// Weeks run Monday to Sunday and week 1 holds 1 January (not ISO 8601). fraction := (days
// since 1 January + weekday of 1 January, Monday 0) / 7; the result is floor(fraction) + 1,
// 0 for an invalid date.
int WeekNumberOfDate(std::string_view dateText, double& fraction);
// The quarter (1-4) of the month at characters 6-7; firstMonth and lastMonth become the year
// + "." + the quarter's first and last month. 0, outputs untouched, when there is no month.
int QuarterMonths(std::string_view dateText, std::string& firstMonth, std::string& lastMonth);
// First and last day of the quarter before the one holding the date (the first quarter goes
// to the last one of the year before). Outputs untouched when there is no month.
void PrevQuarterRange(std::string_view dateText, std::string& from, std::string& to);
// The date plus days, moved forward past Saturday and Sunday to Monday.
std::string AddDaysToWeekday(std::string_view dateText, int days);
// "h:mm" -> h*60 + mm (the two characters after ":"); a text without ":" is taken as minutes;
// a part that is not an integer counts 0.
int TimeTextToMinutes(std::string_view text);

// ---- Numbers ----

// Rounds half away from zero. The fraction of |x| is taken in single precision before it is
// compared with 0.5, so fractions from 0.5 - 2^-26 on already round up; amounts that came out
// a hair below a half by binary arithmetic round as their printed text would.
std::int64_t RoundHalfAway(long double x);
// RoundHalfAway(x * 10^decimals) / 10^decimals.
double RoundDecimals(int decimals, double x);
// Cash rounding to whole forints ending in 0 or 5. Of the part above the last full ten, up to
// 2.49 counts 0, up to 7.49 counts 5, more counts 10 (1232.49 -> 1230, 1232.5 -> 1235,
// 1237.5 -> 1240); the sign is kept.
std::int64_t CashRound(long double x);
// Cleans a number text: keeps digits, the decimal separator and a leading "-" (blanks,
// thousand separators, "+", units drop out). A mantissa with an exponent is written back as
// its value; a negative exponent makes it "0".
std::string NormalizeNumberText(std::string_view text);
// NormalizeNumberText, then the number; empty gives 0. Only the current decimal separator is
// a decimal mark; what is still not a number after cleaning raises ConversionError.
double ParseNumber(std::string_view text);
// As ParseNumber, but "," and "." are both decimal marks; empty gives def.
double ParseNumberDef(std::string_view text, double def);
std::string DigitsOnly(std::string_view text);
// The integer of the text's digits (any other character, a sign too, is skipped); def when it
// holds no digit.
int DigitsToIntDef(std::string_view text, int def);
// After trimming and one leading "-": digits only, or (unless integerOnly) digits and decimal
// separators. An empty text is false; a lone "-" is true.
bool IsNumberText(std::string_view text, bool integerOnly);
// Backspace, Tab and Enter: the keys that number-field key filters let through besides
// digits.
bool IsControlKey(char32_t key);
int GreaterInt(int a, int b);
// A field value as text: null "", a text itself, an integer in decimal, a float in the general
// form with 15 significant digits; anything else "".
std::string VariantToText(const db::Value& v);

// ---- Text ----

// The trimmed text with "0" in front up to width characters.
std::string ZeroPadLeft(std::string_view text, int width);
// ch put in front of (after) the text up to width characters; longer texts unchanged.
std::string PadLeft(std::string_view text, char ch, int width);
std::string PadRight(std::string_view text, char ch, int width);
// The trimmed text, with suffix appended unless it already ends with it.
std::string EnsureTrailingChar(std::string_view text, char suffix);
// The folder separator of the platform the program runs on.
inline constexpr char PathDelimiter = static_cast<char>(std::filesystem::path::preferred_separator);
// EnsureTrailingChar(path, PathDelimiter).
std::string AddTrailingBackslash(std::string_view path);
// How many characters of the text are ch.
int CountChar(std::string_view text, char ch);
// The position (1-based) of the last character of the n-th occurrence of sub; 0 when there
// are fewer.
int NthPos(std::string_view sub, std::string_view text, int n);
// The greatest start position of sub among the positions length(text) - length(sub) down to
// 2; 0 when none. A match at the very end or at position 1 is not found: the word wrapping
// of SplitAtWordBoundary relies on that.
int LastPos(std::string_view sub, std::string_view text);
// A text longer than width: line1 its first width characters, line2 the rest; when line1
// holds a blank (by LastPos) the words after it move to the front of line2, the blank dropped.
void SplitAtWordBoundary(std::string_view text, int width, std::string& line1, std::string& line2);
// By byte order; GreaterText gives a when equal.
std::string GreaterText(std::string_view a, std::string_view b);
std::string LesserText(std::string_view a, std::string_view b);
// Whether any character of the trimmed chars occurs in the trimmed text (right letters).
bool HasAnyChar(std::string_view chars, std::string_view text);
// Index of the first line that equals (exact) or contains the text, -1 when none. Not
// caseSensitive: both sides upper-cased. fromCol other than 1: each line from that character.
int FindInStrings(std::string_view text, const std::vector<std::string>& list, bool caseSensitive,
                  int fromCol, bool exact);
// Appends source's lines to dest, leaving out blank ones unless keepBlank; how many appended.
int CopyLines(const std::vector<std::string>& source, std::vector<std::string>& dest,
              bool keepBlank);
// Spreadsheet column of a 0-based index: 0 "A" ... 25 "Z", 26 "AA" ... 389 "NZ" ...
std::string ColumnLetters(int index);
// The Hungarian word of an edit state: "browse", "insert...", "update", "modify", "wiev".
std::string ModeCaption(std::string_view mode);

// Letter case of an edit, by the CHARCASE code of a form definition row.
enum class CharCase { Normal, Upper, Lower };
// "U" or "N" upper, "L" or "K" lower, in either case; anything else normal.
CharCase CharCaseOfCode(std::string_view code);
// Caption of a value-cycle button: the trimmed values, their characters joined by "/" when
// there are fewer than three ("IN" -> "I/N").
std::string CycleValuesCaption(std::string_view values);
// The character after current in values; the first one when current is the last or absent.
std::string NextInCycle(std::string_view current, std::string_view values);

// ---- SQL texts ----

// A trimmed comma list as quoted SQL values: "a,,b" -> "'a','','b'". A trailing comma adds no
// item; items are not trimmed. Quotes inside an item are doubled.
std::string QuoteListItems(std::string_view text);
// A trimmed comma list as an IN list: "a,b," -> "('a','b')"; empty stays empty. Quotes inside
// an item are doubled.
std::string SqlInList(std::string_view text);
// From the first line whose upper-cased text holds "ORDER BY" (taken to begin with it):
// which 0 everything after "ORDER BY ", 1 the first field, 2 the second field (trimmed; a
// line with one field gives nothing and later lines are tried). Upper case, without a table
// prefix up to the first "."; empty when there is none.
std::string OrderByField(const std::vector<std::string>& sqlLines, int which);

}  // namespace zerib::core
