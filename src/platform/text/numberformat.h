#pragma once

namespace zerib::text {

// The number format of the process: the decimal separator comes from the workstation's
// locale ("." or ","); the thousand separator is what a "," of a format mask prints. Start-up
// sets the thousand separator to a blank once; the float formatter and the number readers use
// whatever is current.
struct NumberFormat {
    char decimalSeparator = '.';
    char thousandSeparator = ' ';
};

// The workstation's decimal separator, with a blank as thousand separator.
NumberFormat workstationNumberFormat();

// The current format; workstationNumberFormat() until set.
const NumberFormat& numberFormat();
void setNumberFormat(const NumberFormat& format);

}  // namespace zerib::text
