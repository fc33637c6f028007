#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The receiving document of a transfer sorts after its sending one in the replay order only
// when its time is later: a receiving header that still carries the sender's time gets one
// second more.
namespace zerib::core {
class Td;
}

namespace zerib::stock {

// "hh:nn:ss" one second later, carrying into minutes and hours; a time without seconds counts
// as ":00". Nothing (leave the time alone) for 23:59:59 and for a text that is no time.
std::optional<std::string> nextSecond(std::string_view time);

// For every sending header (a booked other movement that makes its pair when stored and takes
// from the book stock) of the own company's year or later, in the order of numbers: the
// header of its paired type with the same number whose time still equals the sender's gets
// the sender's time plus one second. Progress gets (done, total) after each sender. Returns
// the number of headers changed. One transaction of td.db1.
int AdjustTransferTimes(core::Td& td,
                        const std::function<void(int done, int total)>& progress = {});

}  // namespace zerib::stock
