#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/docamounts.h"
#include "printing/eszamlad.h"

// The rules of the advance refund layouts (forint and currency) that need no drawing: the
// refunded advance, the sign, the VAT line and the line values in the currency.
namespace zerib::printing {

// The gross amount of the refunded advance invoice (:tipus, :bizonylat of that invoice, its
// version in force).
std::vector<std::string> RefundedAdvanceSql();

// The number of the advance invoice a refund pays back. The refund names it in ALAPBIZSZ; the
// storno of a refund, a copy of it, names the cancelled refund there, which names the advance.
// The type of the advance a refund pays back: the one stored with it, or for a refund stored
// without it (before the store wrote it) the refund type's pair, as the refund routine pairs them.
std::string RefundedAdvanceType(core::Td& td, std::string_view refundType,
                                std::string_view storedType);
std::string RefundedAdvanceNumber(core::Td& td, std::string_view refundType,
                                  std::string_view baseNumber, bool storno);

// A refund pays money back: it prints its amounts with "-", its storno without sign.
std::string RefundSignOf(std::string_view stornoMark);

// "Előlegként befizetve a <number> sz. előlegszámlán: <amount>".
std::string RefundedAdvanceText(std::string_view advanceNumber, double advanceGross);

// The VAT code a forint refund starts from: "00" at 0 without VAT, else the default code.
VatCode RefundVatStart(std::string_view afas, const VatCode& defaultCode);
// The forint refund's VAT line: the base and the VAT of the whole amount by the rate, each
// with the sign (a zero amount prints without it).
std::string RefundVatText(std::string_view sign, double amount, const VatCode& vat);

// The stored refund's VAT line: per rate of the amounts routine (the refund's gross split over
// its lines' rates, as the tax lists and the online-invoice file state it) the base, the code
// and the VAT in forints, each with the sign; empty without rates.
std::string RefundVatText(std::string_view sign, const std::vector<core::RateAmounts>& rates);

// One line of a currency refund from its stored input price.
struct RefundLineValues {
    double netPrice = 0, grossPrice = 0, net = 0, vat = 0, gross = 0;
};
RefundLineValues RefundLineOf(double inputPrice, double discount, double quantity,
                              double vatFactor);

// A line of a refund at its share of the amount to repay (core::RefundLineShares): every price
// and value times the share.
RefundLineValues RefundLineShare(const RefundLineValues& full, double share);

}  // namespace zerib::printing
