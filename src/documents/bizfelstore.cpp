/*
 * Holds the last checks and corrections made on an invoice or other document as it is stored. The
 * checking functions return Hungarian message text and leave the decision to the caller, an empty
 * string meaning there is no objection. Amounts are brought to what can really be paid by
 * core::RoundForPayment before they are compared, so both sides of a comparison must go through it
 * with the same date, pay mode and currency. IsAdvanceDocument separates the documents judged by
 * AdvanceInvoiceRefusal from those judged by AdvanceDeductionRefusal. No state is kept between
 * calls; only DeleteSerialNumbers changes the database and only SettleVatDates the header.
 */
#include "documents/bizfelstore.h"

#include "core/altproc.h"
#include "core/altproccheck.h"
#include "core/amounts.h"
#include "core/codetables.h"
#include "core/dat.h"
#include "core/stornolinks.h"
#include "platform/db/dataset.h"
#include "platform/db/statement.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"

namespace zerib::documents {

namespace {

// Gives message amounts without decimals, so a currency amount of 99.60 is shown as 100 there.
std::string whole(double amount) {
    return std::to_string(core::RoundHalfAway(amount));
}

// A forint below one, a currency below one cent, is no difference.
bool beyondTolerance(const std::string& currency, double excess) {
    // An excess of exactly one unit must count as a difference even when the subtraction leaves
    // 0.00999999999999 instead of 0.01.
    constexpr double unsure = 1e-9;  // the binary rest of a rounded difference
    return excess >= (core::IsForintCurrency(currency) ? 1.0 : 0.01) - unsure;
}

}  // namespace

std::string OnlineCustomerProblems(core::Td& td, const OnlineCustomer& c) {
    std::string problems;
    // The kind's ADOSZAMKELL flag decides whether tax number and name are demanded. An unknown
    // kind is reported itself, and those two checks are then skipped.
    db::Statement kind(td.db1, "Select ADOSZAMKELL From SZ_ADOALANY Where KOD = :kod");
    kind.setParam("kod", c.taxpayerKind);
    kind.open();
    if (!kind.fetch()) {
        problems += "Az adóalanyiság jelleg hibás.\n";
    } else if (text::trim(kind.value(0).asString()) == "I") {
        // A missing tax number is reported only as missing. Its form is tested only for a
        // member-state customer, and only when the look-up holds exactly one row.
        if (text::trim(c.taxNumber).empty())
            problems += "Az ügyfél adószámát kötelező feltüntetni a számlán.\n";
        else if (c.oneMemberStateRow && c.countryIsEu &&
                 !core::IsValidTaxNumber(c.taxNumber, c.country))
            problems += "Az ügyfél adószáma hibás.\n";
        if (text::trim(c.name).empty()) problems += "Az ügyfél nevét meg kell adni.\n";
    }
    kind.close();
    // Checked whatever the taxpayer kind, so this problem can be added to the earlier ones.
    if (!core::CodeExists(td, c.appearance, "SZ_SZAMLAMOD", "KOD", false))
        problems += "Számla megjelenési módja hibás. (" + c.appearance + ")\n";
    return problems;
}

std::string AdvanceDeductionRefusal(core::Td& td, const AdvanceDeduction& a) {
    const double deducted = core::RoundForPayment(td, a.date, a.payMode, a.currency, a.deducted);
    // Without a positive advance total the first limit is skipped and only the document's gross
    // limits the deduction.
    if (a.available > 0) {
        const double left =
            core::RoundForPayment(td, a.date, a.payMode, a.currency, a.available - a.usedElsewhere);
        // With 1000 forints left, a rounded deduction of 1001 is refused; with 100.00 left in a
        // currency, 100.01 is.
        if (beyondTolerance(a.currency, deducted - left))
            return "Az előlegként (foglalóként) beszámított összeg túl nagy!\nKapott összeg: " +
                   whole(a.available) + "\nMás számlán már beszámítva:" + whole(a.usedElsewhere) +
                   "\nMax. beszámítható:" + whole(a.available - a.usedElsewhere);
    }
    const double gross = core::RoundForPayment(td, a.date, a.payMode, a.currency, a.grossTotal);
    if (beyondTolerance(a.currency, deducted - gross)) {
        // The message shows the amounts as entered, not the rounded ones that were compared.
        const char* mask = "##,###,###,###.##";
        return "Az előlegként (foglalóként) beszámítandó összeg nagyobb a számla "
               "végösszegénél!\nBeszámítandó összeg:" +
               text::formatFloat(mask, a.deducted) +
               "\nSzámla végösszeg:" + text::formatFloat(mask, a.grossTotal);
    }
    return {};
}

std::string AdvanceInvoiceRefusal(core::Td& td, const std::string& docType, double advance,
                                  double grossTotal, const std::string& currency,
                                  const std::string& payMode, const std::string& date,
                                  int currencyDecimals) {
    // The word carries the end of its Hungarian article: "a" joined with " foglaló" or with "z
    // előleg" gives "a foglaló" or "az előleg".
    const std::string word = docType == "EBG" ? " foglaló" : "z előleg";
    if (advance <= 0) return "Adja meg, hogy mennyi a" + word + "!";
    const double a = core::RoundForPayment(td, date, payMode, currency, advance);
    const double b = core::RoundForPayment(td, date, payMode, currency, grossTotal);
    // An advance equal to the payable amount passes; the small margin absorbs the binary rest of
    // the subtraction.
    if (a - b < 0.0001) return {};
    const std::string mask = core::NumberFormatMask(14, currencyDecimals, true, false);
    return "A" + word + " (" + text::formatFloat(mask, a) +
           ") nem haladhatja meg a fizetendő értéket (" + text::formatFloat(mask, b) + ")";
}

std::string ForeignListPriceComment(const std::string& comment, const std::string& currency,
                                    double rate) {
    return comment + " lista árak:" + currency +
           ", árfolyam:" + text::formatFloat("#####.###", rate);
}

// Removes the serial numbers of every article on the document, as the condition names only type
// and number.
void DeleteSerialNumbers(core::Td& td, const std::string& docType, const std::string& number) {
    db::Statement s(td.db1, kDeleteSerialNumbers);
    s.setParam("old_tipus", docType);
    s.setParam("old_bizonylat", number);
    s.execute();
}

bool IsAdvanceDocument(std::string_view docType) {
    return TypeInList(AdvanceAndRequestTypes, docType);
}

void SettleVatDates(db::Dataset& header, const DocType& type) {
    if (!(type.customerSide() || type.supplierSide()) || type.AFAS != "I") return;
    db::Field& vatDate = header.FieldByName("AFAKELT");
    // The fallback must come before the month is cut, so that the month follows the date just
    // filled in.
    if (text::trim(vatDate.AsString()).empty())
        vatDate.SetAsString(header.FieldByName("TELJKELT").AsString());
    // Seven characters cover year and month: 2024.05.17 gives 2024.05. An empty date gives an
    // empty month.
    header.FieldByName("AFAHONAP").SetAsString(text::trim(vatDate.AsString()).substr(0, 7));
}

bool IsNextVersionEntry(bool isNew, std::string_view docType, std::string_view baseType,
                        std::string_view baseNumbers) {
    // A base number beginning with TR is not taken for a stored document, even when the types
    // agree.
    return !isNew && baseType == docType && !baseNumbers.starts_with("TR");
}

double AdvanceFreedByReplacedVersion(core::Td& td, const EntryVersion& entry,
                                     const std::string& advanceType,
                                     const std::string& advanceNumber) {
    // Version 1 replaces nothing. For version 3 the deduction of version 2 is looked up.
    if (!IsNextVersionEntry(entry.isNew, entry.docType, entry.baseType, entry.baseNumbers) ||
        entry.version <= 1)
        return 0;
    return core::DeductedByVersion(td, entry.docType, entry.baseNumbers, entry.version - 1,
                                   advanceType, advanceNumber);
}

}  // namespace zerib::documents
