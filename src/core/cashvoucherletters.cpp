/*
 * Replaces the third character of a cash voucher number by letters that depend on who writes the
 * voucher and on two company switches. The overload with a Td reads the switches and passes them
 * to the other one, which decides and builds the text. A combination without letters leaves the
 * switch and returns the number as it came.
 */
#include "cashvoucherletters.h"

#include "dat.h"
#include "platform/text/utf8.h"

namespace zerib::core {

namespace {

bool switchOn(Td& td, std::string_view column) {
    return text::toUpper(text::trim(td.CegValue(column))) == "I";
}

}  // namespace

std::string CashVoucherNumberWithLetters(CashVoucherWriter Writer, bool KellBeki, bool KellPkod,
                                         std::string_view Number, std::string_view Kind,
                                         std::string_view Desk) {
    const std::u32string chars = text::decodeUtf8(Number);
    const std::u32string desk = text::decodeUtf8(Desk).substr(0, 1);
    const std::u32string kindLetter = Kind == "PP+" ? U"B" : U"K";
    // Characters 1-2, then what goes in place of the third, then characters from..7.
    const auto lettered = [&chars](const std::u32string& letters, std::size_t from) {
        // Closing with both switches and desk "P" turns "2512345" into "25KP345": from is 4 there,
        // as two letters take the places of two digits. Characters past the seventh are dropped.
        std::u32string result = chars.substr(0, 2) + letters;
        if (chars.size() > from) result += chars.substr(from, 7 - from);
        return text::encodeUtf8(result);
    };
    switch (Writer) {
        case CashVoucherWriter::Entry:
            // The desk is tested first, so it wins when both switches are on.
            if (KellPkod) return lettered(desk, 3);
            if (KellBeki) return lettered(kindLetter, 3);
            break;
        case CashVoucherWriter::Automatic:
            if (KellBeki) return lettered(kindLetter, 3);
            break;
        case CashVoucherWriter::Closing:
            // The closing payment always pays out.
            if (KellBeki && KellPkod) return lettered(U"K" + desk, 4);
            if (KellBeki) return lettered(U"K", 3);
            if (KellPkod) return lettered(desk, 3);
            break;
    }
    return std::string(Number);
}

std::string CashVoucherNumberWithLetters(Td& td, CashVoucherWriter Writer, std::string_view Number,
                                         std::string_view Kind, std::string_view Desk) {
    return CashVoucherNumberWithLetters(Writer, switchOn(td, "KELLBEKI"), switchOn(td, "KELLPKOD"),
                                        Number, Kind, Desk);
}

}  // namespace zerib::core
