#pragma once

#include <string>
#include <string_view>

// The letters a company may put into the number of a cash voucher. A voucher's number is drawn
// from the desk's receipt or payment counter (two year digits and five digits); two switches of
// the company then change its third character: CEG.KELLBEKI "I" puts "B" (receipt, "PP+") or
// "K" (payment, "PP-") there, CEG.KELLPKOD "I" the desk code. Each writer of cash vouchers
// combines them its own way:
//
//   writer              KELLBEKI only     KELLPKOD only    both
//   cash voucher entry  yy B/K 4 digits   yy desk 4 digits yy desk 4 digits
//   automatic voucher   yy B/K 4 digits   unchanged        yy B/K 4 digits
//   closing payment     yy K 4 digits     yy desk 4 digits yy K desk 3 digits
namespace zerib::core {

class Td;

enum class CashVoucherWriter { Entry, Automatic, Closing };

// The number as stored, by the table above, for the switches given.
std::string CashVoucherNumberWithLetters(CashVoucherWriter Writer, bool KellBeki, bool KellPkod,
                                         std::string_view Number, std::string_view Kind,
                                         std::string_view Desk);

// The same with the switches of the company's row (a switch whose column CEG lacks is off).
std::string CashVoucherNumberWithLetters(Td& td, CashVoucherWriter Writer, std::string_view Number,
                                         std::string_view Kind, std::string_view Desk);

}  // namespace zerib::core
