/*
 * Turns stored documents into the figures of a VAT return. ComputeReturn65Amounts first merges
 * supplier-side documents into partner invoices, then has codeTotals add up both sides per VAT
 * code; both paths load their documents through sideDocuments. Sums stay in forints until
 * thousands rounds them, and the grand totals add the rounded figures, so they agree with the rows
 * they belong to. Months are compared as "yyyy.mm" text, which sorts in calendar order thanks to
 * its fixed width.
 */
#include "xmlbe2amounts.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "core/altproc.h"
#include "core/docamounts.h"
#include "core/taxtypes.h"
#include "navxmldata.h"
#include "platform/text/utf8.h"

namespace zerib::taxreporting {

namespace {

constexpr const char* kSalesSide = "VE";
constexpr const char* kSupplierSide = "SZ";

// The statement must contain %SIDE%: without it find returns npos and replace throws. The
// remaining placeholder is filled for the type alias T, which the statement has to define.
std::string withSide(std::string_view sql, std::string_view sideLine) {
    std::string out(sql);
    const std::string placeholder = "%SIDE%";
    out.replace(out.find(placeholder), placeholder.size(), sideLine);
    return core::WithVatTypeCondition(out, "T");
}

// The division is done in long double and before rounding, so the fraction of a thousand decides
// the result: 2800 becomes 3.
std::int64_t thousands(double amount) {
    return core::RoundHalfAway(static_cast<long double>(amount) / 1000);
}

// A document of the side with its VAT month and its amounts per code.
struct SideDocument {
    NavRow head;
    std::string month;
    core::DocumentAmounts amounts;
};

// Both month limits are inclusive. The amounts are read separately for each document found, so a
// wider range costs more reads.
std::vector<SideDocument> sideDocuments(core::Td& td, const char* sideLine, const std::string& from,
                                        const std::string& to) {
    std::vector<SideDocument> out;
    const std::string sql = withSide(kReturnDocumentsSql, sideLine);
    for (NavRow& row :
         readRows(td, sql, {{"honaptol", db::Value(from)}, {"honapig", db::Value(to)}})) {
        SideDocument d;
        d.month = row.trimmed("AFAHONAP");
        d.amounts = core::ReadDocumentAmounts(td, row.trimmed("TIPUS"), row.str("BIZONYLAT"),
                                              static_cast<int>(row.num("VERZIO")));
        // Moved last, because the month, type, number and version above are read from the same
        // row.
        d.head = std::move(row);
        out.push_back(std::move(d));
    }
    return out;
}

struct CodeSums {
    double net = 0, vat = 0;
};

// The codes' sums over the documents whose VAT month lies in the range.
std::map<std::string, CodeSums> codeSums(const std::vector<SideDocument>& docs,
                                         const std::string& from, const std::string& to) {
    std::map<std::string, CodeSums> sums;
    for (const SideDocument& d : docs) {
        // Lets one loaded list serve several ranges without another query.
        if (d.month < from || d.month > to) continue;
        for (const core::RateAmounts& r : d.amounts.rates) {
            // A code met for the first time starts from zero sums.
            CodeSums& s = sums[r.code];
            s.net += r.net;
            s.vat += r.vat;
        }
    }
    return sums;
}

struct SideQuery {
    const char* side;
    const char* sideLine;
    // The sales side always reports the VAT of a code; a supplier-side code without a VAT
    // field reports only its base.
    bool vatWithoutField;
};

// Computes the figures per code for one side. Past January the VAT is a difference of rounded
// year-to-date values: with 1400 of VAT in January and 1400 in February, January reports 1 and
// February 3 - 1 = 2, together the 3 that the year's 2800 rounds to. Rounding each month alone
// would give 1 + 1.
std::vector<CodeAmounts> codeTotals(core::Td& td, const SideQuery& q, const std::string& year,
                                    const std::string& monthFrom, const std::string& monthTo) {
    // Characters 4 to 6 of "2026.01" are ".01". The last month is tested, so a quarter ending in
    // March takes the year-to-date path.
    const bool january = monthTo.size() >= 7 && monthTo.substr(4, 3) == ".01";
    const std::string yearStart = year + ".01";
    // Loads from the start of the year or of the period, whichever is earlier, since all three
    // ranges below are cut from this one list.
    const std::vector<SideDocument> docs =
        sideDocuments(td, q.sideLine, std::min(yearStart, monthFrom), monthTo);
    std::map<std::string, std::pair<std::string, std::string>> fields;  // code: base, VAT
    for (const NavRow& row : readRows(td, kReturnCodeFieldsSql, {{"ntipus", db::Value(q.side)}}))
        fields[row.trimmed("KOD")] = {row.trimmed("ALAPAZON"), row.trimmed("AFAAZON")};
    // The months before the period: up to the month before its first one.
    const std::string before = core::AddMonthsToPeriod(monthFrom, -1);
    const std::map<std::string, CodeSums> period = codeSums(docs, monthFrom, monthTo);
    const std::map<std::string, CodeSums> soFar = codeSums(docs, yearStart, monthTo);
    // A period that begins in January or before has nothing earlier in the year to subtract. For
    // March alone this covers January and February.
    const std::map<std::string, CodeSums> earlier = monthFrom <= yearStart
                                                        ? std::map<std::string, CodeSums>{}
                                                        : codeSums(docs, yearStart, before);
    const auto vatOf = [](const std::map<std::string, CodeSums>& sums, const std::string& code) {
        const auto found = sums.find(code);
        // A code absent from a range counts as zero, as when it is first used in the current
        // period.
        return found == sums.end() ? 0 : thousands(found->second.vat);
    };
    std::vector<CodeAmounts> out;
    // Goes by the codes of the period itself; a code that occurs just in earlier months gets no
    // entry.
    for (const auto& [codeText, sums] : period) {
        const auto field = fields.find(codeText);
        // A code with no row in the field table for this side is left out, and so is missing from
        // the side's totals too.
        if (field == fields.end()) continue;
        CodeAmounts code;
        code.Code = codeText;
        code.BaseField = field->second.first;
        code.VatField = field->second.second;
        // The base is rounded from the period alone; the year-to-date method applies to the VAT.
        code.Base = thousands(sums.net);
        // Otherwise Vat stays unset, which differs from a reported zero; the totals count it as 0
        // through value_or.
        if (q.vatWithoutField || !code.VatField.empty())
            code.Vat =
                january ? thousands(sums.vat) : vatOf(soFar, codeText) - vatOf(earlier, codeText);
        out.push_back(std::move(code));
    }
    return out;
}

}  // namespace

Return65Amounts ComputeReturn65Amounts(core::Td& td, const std::string& year,
                                       const std::string& monthFrom, const std::string& monthTo) {
    Return65Amounts a;
    // The partner sheets: the supplier-side invoices with VAT not cancelled, one row per
    // invoice (its versions and types under one number added up), by partner and number.
    struct Key {
        // The tax number must stay first in the ordering: counting partners below relies on their
        // invoices being adjacent. Name and date are part of the key, so the same number with
        // another date makes a separate row.
        std::string taxNumber, invoiceNumber, name, date;
        bool operator<(const Key& o) const {
            return std::tie(taxNumber, invoiceNumber, name, date) <
                   std::tie(o.taxNumber, o.invoiceNumber, o.name, o.date);
        }
    };
    std::map<Key, CodeSums> invoices;
    for (const SideDocument& d : sideDocuments(td, kSupplierSideLine, monthFrom, monthTo)) {
        if (d.head.trimmed("STORNOJEL") != "N") continue;
        // Rows with the same key add up, so a correction of -200 to a VAT of 1000 leaves one
        // invoice with 800.
        CodeSums& s = invoices[{d.head.str("UGYFELADO"), d.head.str("SZAMLASZAM"),
                                d.head.str("UGYFELNEV"), d.head.str("TELJKELT")}];
        s.net += d.amounts.net;
        s.vat += d.amounts.vat;
    }
    std::string lastPartner;
    for (const auto& [key, sums] : invoices) {
        // Tested on the unrounded sum: an invoice whose VAT cancels out is dropped, while one with
        // 300 forints stays, though it is reported as 0 thousand.
        if (sums.vat == 0) continue;
        PartnerInvoice invoice;
        invoice.TaxNumber = key.taxNumber;
        invoice.Name = key.name;
        invoice.InvoiceNumber = key.invoiceNumber;
        invoice.Date = key.date;
        invoice.Net = thousands(sums.net);
        invoice.Vat = thousands(sums.vat);
        // The empty test counts the first partner even when its tax number is blank and thus
        // equals the initial lastPartner.
        if (a.Invoices.empty() || invoice.TaxNumber != lastPartner) ++a.Partners;
        lastPartner = invoice.TaxNumber;
        // Adds the rounded values, so the total equals the sum of the listed invoices; two of 1400
        // net give 2, not 3.
        a.InvoiceNet += invoice.Net;
        a.InvoiceVat += invoice.Vat;
        a.Invoices.push_back(std::move(invoice));
    }
    // The flag makes the sales side report VAT even for a code with a blank VAT field; the
    // supplier side below passes false.
    a.Sales = codeTotals(td, {kSalesSide, kSalesSideLine, true}, year, monthFrom, monthTo);
    for (const CodeAmounts& code : a.Sales) {
        a.SalesBase += code.Base;
        a.Payable += code.Vat.value_or(0);
    }
    a.Supplier =
        codeTotals(td, {kSupplierSide, kSupplierSideLine, false}, year, monthFrom, monthTo);
    for (const CodeAmounts& code : a.Supplier) {
        a.SupplierBase += code.Base;
        a.Deductible += code.Vat.value_or(0);
    }
    return a;
}

}  // namespace zerib::taxreporting
