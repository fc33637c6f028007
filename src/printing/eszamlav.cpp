/*
 * Works out what the advance refund layouts print: which advance is paid back, the sign, the VAT
 * line and the line values. RefundedAdvanceType and RefundedAdvanceNumber query td.db1 only when
 * their arguments do not settle the answer. Both VAT texts put the caller's sign before each
 * amount through one helper, and a line goes through RefundLineOf before RefundLineShare scales
 * it.
 */
#include "printing/eszamlav.h"

#include <cmath>

#include "core/altproc.h"
#include "core/dat.h"
#include "platform/db/statement.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"

namespace zerib::printing {

namespace {

// Tests the printed text, not the number, so an amount that rounds to "0" loses its sign too, and
// an empty text does not become a lone "-".
std::string signedUnlessZero(std::string_view sign, const std::string& printed) {
    return printed == "0" || printed.empty() ? printed : std::string(sign) + printed;
}

}  // namespace

std::vector<std::string> RefundedAdvanceSql() {
    return {"SELECT BRUTTO FROM FORGFEJ", "WHERE " + DocKeyCondition(DocKey{})};
}

// A stored type wins without a query, and one of blanks alone counts as missing. Without a row or
// with a null pair the result is empty, which the caller must expect.
std::string RefundedAdvanceType(core::Td& td, std::string_view refundType,
                                std::string_view storedType) {
    const std::string stored = text::trim(std::string(storedType));
    if (!stored.empty()) return stored;
    db::Statement read(td.db1, "SELECT KODPARJA FROM SZ_BIZTIP WHERE KOD = :tipus");
    read.setParam("tipus", std::string(refundType));
    read.open();
    return read.fetch() && !read.value("KODPARJA").isNull()
               ? text::trim(read.value("KODPARJA").asString())
               : std::string();
}

std::string RefundedAdvanceNumber(core::Td& td, std::string_view refundType,
                                  std::string_view baseNumber, bool storno) {
    // Only a storno needs the second step, since its base number is that of the cancelled refund;
    // if that refund is not found or names no base, the number passed in comes back.
    if (!storno) return std::string(baseNumber);
    db::Statement read(td.db1, "SELECT ALAPBIZSZ FROM FORGFEJ WHERE " + DocKeyCondition(DocKey{}));
    read.setParam("tipus", std::string(refundType));
    read.setParam("bizonylat", std::string(baseNumber));
    read.open();
    return read.fetch() && !read.value("ALAPBIZSZ").isNull()
               ? text::trim(read.value("ALAPBIZSZ").asString())
               : std::string(baseNumber);
}

std::string RefundSignOf(std::string_view stornoMark) {
    return stornoMark == "S" ? "" : "-";
}

std::string RefundedAdvanceText(std::string_view advanceNumber, double advanceGross) {
    return "Előlegként befizetve a " + std::string(advanceNumber) +
           " sz. előlegszámlán: " + text::formatFloat("##,###,##0", advanceGross);
}

VatCode RefundVatStart(std::string_view afas, const VatCode& defaultCode) {
    // At rate 0 RefundVatText gets the whole amount as base and a tax of 0, printed without sign.
    if (afas != "I" && afas != "i") return {"00", 0};
    return defaultCode;
}

std::string RefundVatText(std::string_view sign, double amount, const VatCode& vat) {
    // The amount is gross, so the base is divided out: 1270 at 0.27 gives base 1000 and tax 270.
    // Taking the tax as the remainder keeps the two adding up to the amount before rounding.
    const double base = amount / (1 + vat.rate);
    const double tax = amount - base;
    return " alap=  " + signedUnlessZero(sign, text::formatFloat("###,###,###", base)) +
           " kulcs=  " + vat.code + "% " +
           " adó értéke=  " + signedUnlessZero(sign, text::formatFloat("###,###,##0", tax));
}

std::string RefundVatText(std::string_view sign, const std::vector<core::RateAmounts>& rates) {
    std::string out;
    for (const core::RateAmounts& r : rates) {
        // Each rate on a line of its own: two rates do not fit one line of the page.
        if (!out.empty()) out += "\n";
        // The absolute values leave the direction to the sign argument alone; a negative stored
        // amount would otherwise print a second "-".
        out +=
            " alap=  " + signedUnlessZero(sign, text::formatFloat("###,###,###", std::abs(r.net))) +
            " kulcs=  " + r.code + "% " + " adó értéke=  " +
            signedUnlessZero(sign, text::formatFloat("###,###,##0", std::abs(r.vat)));
    }
    return out;
}

RefundLineValues RefundLineOf(double inputPrice, double discount, double quantity,
                              double vatFactor) {
    RefundLineValues v;
    // The discount is a percentage but vatFactor a fraction, and nothing is rounded here: 100 less
    // 10 % at quantity 2 and 0.27 gives prices 90 and 114.3, net 180, VAT 48.6, gross 228.6.
    v.netPrice = inputPrice * (1 - discount / 100);
    v.grossPrice = v.netPrice * (1 + vatFactor);
    v.net = v.netPrice * quantity;
    v.vat = v.net * vatFactor;
    v.gross = v.net * (1 + vatFactor);
    return v;
}

RefundLineValues RefundLineShare(const RefundLineValues& full, double share) {
    // Prices and values shrink together, so net price times the unchanged quantity still gives the
    // net: at share 0.5, 90 x 2 = 180 becomes 45 x 2 = 90.
    return {full.netPrice * share, full.grossPrice * share, full.net * share, full.vat * share,
            full.gross * share};
}

}  // namespace zerib::printing
