#include "numberformat.h"

#include <QLocale>

namespace zerib::text {

namespace {

NumberFormat& current() {
    static NumberFormat format = workstationNumberFormat();
    return format;
}

}  // namespace

NumberFormat workstationNumberFormat() {
    NumberFormat format;
    // Only "." and "," are decimal marks the number texts of the system know.
    if (QLocale::system().decimalPoint() == QStringLiteral(",")) format.decimalSeparator = ',';
    return format;
}

const NumberFormat& numberFormat() {
    return current();
}

void setNumberFormat(const NumberFormat& format) {
    current() = format;
}

}  // namespace zerib::text
