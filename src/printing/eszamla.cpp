/*
 * Builds the queries of a forint advance invoice and works out its figures and texts. The header's
 * gross becomes whole forints and then the amount paid under the payment mode; an advance of this
 * kind is what the VAT text and the split by rates divide. The payable is worked separately, from
 * the printed net and VAT totals. Nothing is kept between calls.
 */
#include "printing/eszamla.h"

#include "core/altproc.h"
#include "core/altprocwords.h"
#include "core/amounts.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"
#include "printing/szamla.h"

namespace zerib::printing {

std::vector<std::string> EszamlaLinesSql() {
    return {"SELECT FORGSOR.*, ARU.NEV, ARU.NEV2, ARU.M_EGYSEG, ARU.KSHNEV, ARU.KSHKOD",
            LinesWithArticles(),
            LinesWithArticlesWhere(DocKey{}),
            "ORDER BY FORGSOR.TETELSOR"};
}

// The join is an inner one, so a company row whose BANKSZAMLA matches no account gives no row.
// With dated rows several may come back and the caller must take the first; :bizkelt exists in the
// statement only then.
std::vector<std::string> EszamlaCompanySql(bool datedCompanyRows) {
    std::vector<std::string> sql{"SELECT CEG.*, SZ_BANKSZ.SZAMLASZAM FROM CEG, SZ_BANKSZ",
                                 "WHERE CEG.BANKSZAMLA = SZ_BANKSZ.KOD"};
    if (datedCompanyRows) {
        sql.push_back("AND CEG.MIKORTOL <= :bizkelt");
        sql.push_back("ORDER BY CEG.MIKORTOL DESC");
    }
    return sql;
}

CopyBlock AdvanceCopyBlockOf(int storedPrintCount, int previousPrintCount, int copyCount,
                             bool copyMarking) {
    CopyBlock block = CopyBlockOf(storedPrintCount, previousPrintCount, copyCount, "", copyMarking);
    // Only the mark is replaced, the rest of the block stays as CopyBlockOf made it: one earlier
    // print gives no mark, two give it.
    block.copyMark = copyMarking && previousPrintCount > 1;
    return block;
}

bool ShowsAdvanceTotals(bool hasColumn, std::string_view columnValue, std::string_view edition) {
    // Nothing writes the switch, so a company that never set it keeps the edition's rule.
    const std::string value = text::trim(columnValue);
    // A filled column beats the edition both ways: "I" prints the rows even for KRB, any other
    // text hides them for every edition.
    return hasColumn && !value.empty() ? value == "I" : edition != "KRB";
}

// Fit for whole-number masks only, since a decimal separator is dropped like any other sign:
// "1,234.50" would give 123450.
double PrintedDigits(std::string_view printed) {
    const std::string digits = core::DigitsOnly(printed);
    return digits.empty() ? 0 : core::ParseNumber(digits);
}

double AdvanceAmount(core::Td& td, double gross, std::string_view date, std::string_view payMode,
                     std::string_view currency) {
    // The sign is lost here, before the payment rounding: -12345.4 prints as "-12,345" and goes on
    // as 12345.
    const double b = PrintedDigits(text::formatFloat("##,###,##0", gross));
    return core::RoundForPayment(td, date, payMode, currency, b);
}

double AdvancePayable(core::Td& td, double printedNet, double printedVat, std::string_view date,
                      std::string_view payMode, std::string_view currency) {
    const double amount = static_cast<double>(core::RoundHalfAway(printedNet)) +
                          static_cast<double>(core::RoundHalfAway(printedVat));
    return core::RoundForPayment(td, date, payMode, currency, amount);
}

std::string ForintWords(double amount) {
    return PayableInWords(0, amount) + " forint";
}

std::string AdvanceVatText(std::string_view afas, std::string_view sign, double advance,
                           std::string_view code, double rate) {
    const std::string s(sign);
    if (afas != "I")
        return " alap: " + s + text::formatFloat("###,###,###", advance) + " , mentes az ÁFA alól";
    // The VAT is the remainder, so the two parts always add up to the advance: 1000 at a rate of
    // 0.27 gives a net of 787 and a VAT of 213. The sign is put before each figure, so the advance
    // must come in unsigned.
    const double net = static_cast<double>(core::RoundHalfAway(advance / (rate + 1)));
    const double vat = advance - net;
    return " alap: " + s + text::formatFloat("###,###,###", net) + " kulcs:  " + std::string(code) +
           "% " + " adó értéke: " + s + text::formatFloat("###,###,###", vat);
}

std::vector<core::RateAmounts> PrintedAdvanceRates(core::Td& td, const std::string& type,
                                                   const std::string& number, int version,
                                                   double advance, int decimals,
                                                   const std::string& afas,
                                                   const std::string& vatDate) {
    return core::AdvanceRates(td, type, number, version, advance, advance, decimals, decimals,
                              afas, vatDate);
}

}  // namespace zerib::printing
