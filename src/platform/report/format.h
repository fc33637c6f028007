#pragma once

#include <QDateTime>
#include <string>
#include <string_view>

#include "platform/db/value.h"

namespace zerib::report {

// A number by a display mask ("##,###,##0.00"); an empty mask prints the number's general
// form. The masks are the program's own float-mask formatter, whose rounding the printed
// totals depend on.
std::string formatNumber(double value, std::string_view mask);

// The number a mask prints, read back: rounded as the mask rounds it (an empty mask keeps it).
double printedNumber(double value, std::string_view mask);

// A field value as a layout prints it: numbers through the mask, NULL empty, texts as they
// are, dates as "yyyy.mm.dd" (with the time when it is not midnight).
std::string formatValue(const db::Value& value, std::string_view mask);

// The time of printing: "yyyy.mm.dd", "hh:nn:ss" or both.
std::string formatPrintDate(const QDateTime& at);
std::string formatPrintTime(const QDateTime& at);
std::string formatPrintDateTime(const QDateTime& at);

}  // namespace zerib::report
