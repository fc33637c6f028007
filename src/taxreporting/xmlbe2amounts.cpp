#include "xmlbe2amounts.h"

#include "core/altproc.h"
#include "core/taxtypes.h"
#include "navxmldata.h"
#include "platform/text/utf8.h"

namespace zerib::taxreporting {

namespace {

constexpr const char* kSalesSide = "VE";
constexpr const char* kSupplierSide = "SZ";

std::string withSide(std::string_view sql, std::string_view sideLine) {
    std::string out(sql);
    const std::string placeholder = "%SIDE%";
    out.replace(out.find(placeholder), placeholder.size(), sideLine);
    return core::WithVatTypeCondition(out, "T");
}

std::int64_t thousands(double amount) {
    return core::RoundHalfAway(static_cast<long double>(amount) / 1000);
}

std::int64_t yearToDateVat(core::Td& td, std::string_view sql, const char* side,
                           const std::string& code, const std::string& from,
                           const std::string& to) {
    const auto rows = readRows(td, sql,
                               {{"ntipus", db::Value(side)},
                                {"honaptol", db::Value(from)},
                                {"honapig", db::Value(to)},
                                {"kod", db::Value(code)}});
    return rows.empty() ? 0 : core::RoundHalfAway(rows.front().num("AFA"));
}

struct SideQuery {
    const char* side;
    const char* sideLine;
    int sign;  // the supplier side's amounts are negative in the sums and reported positive
    // The sales side always reports the VAT of a code; a supplier-side code without a VAT
    // field reports only its base.
    bool vatWithoutField;
};

std::vector<CodeAmounts> codeTotals(core::Td& td, const SideQuery& q, const std::string& year,
                                    const std::string& monthFrom, const std::string& monthTo) {
    const std::string totalsSql = withSide(kReturnCodeTotalsSql, q.sideLine);
    const std::string yearSql = withSide(kReturnYearToDateSql, q.sideLine);
    const bool january = monthTo.size() >= 7 && monthTo.substr(4, 3) == ".01";
    const std::string yearStart = year + ".01";
    std::vector<CodeAmounts> out;
    for (const NavRow& row : readRows(td, totalsSql,
                                      {{"ntipus", db::Value(q.side)},
                                       {"honaptol", db::Value(monthFrom)},
                                       {"honapig", db::Value(monthTo)}})) {
        CodeAmounts code;
        code.Code = row.str("AFAKULCS");
        code.BaseField = row.trimmed("ALAPAZON");
        code.VatField = row.trimmed("AFAAZON");
        code.Base = thousands(q.sign * row.num("NETTO"));
        if (q.vatWithoutField || !code.VatField.empty()) {
            if (january) {
                code.Vat = thousands(q.sign * row.num("AFA"));
            } else {
                // The months before the period: up to the month before its first one.
                const std::string before = core::AddMonthsToPeriod(monthFrom, -1);
                const std::int64_t soFar =
                    yearToDateVat(td, yearSql, q.side, code.Code, yearStart, monthTo);
                const std::int64_t earlier =
                    monthFrom <= yearStart
                        ? 0
                        : yearToDateVat(td, yearSql, q.side, code.Code, yearStart, before);
                code.Vat = q.sign * (soFar - earlier);
            }
        }
        out.push_back(std::move(code));
    }
    return out;
}

}  // namespace

Return65Amounts ComputeReturn65Amounts(core::Td& td, const std::string& year,
                                       const std::string& monthFrom, const std::string& monthTo) {
    Return65Amounts a;
    std::string lastPartner;
    for (const NavRow& row :
         readRows(td, core::WithVatTypeCondition(kReturnPartnerInvoicesSql, "T"),
                  {{"honaptol", db::Value(monthFrom)}, {"honapig", db::Value(monthTo)}})) {
        PartnerInvoice invoice;
        invoice.TaxNumber = row.str("UGYFELADO");
        invoice.Name = row.str("UGYFELNEV");
        invoice.InvoiceNumber = row.str("SZAMLASZAM");
        invoice.Date = row.str("TELJKELT");
        invoice.Net = core::RoundHalfAway(row.num("NETTO"));
        invoice.Vat = core::RoundHalfAway(row.num("AFA"));
        if (a.Invoices.empty() || invoice.TaxNumber != lastPartner) ++a.Partners;
        lastPartner = invoice.TaxNumber;
        a.InvoiceNet += invoice.Net;
        a.InvoiceVat += invoice.Vat;
        a.Invoices.push_back(std::move(invoice));
    }
    a.Sales = codeTotals(td, {kSalesSide, kSalesSideLine, 1, true}, year, monthFrom, monthTo);
    for (const CodeAmounts& code : a.Sales) {
        a.SalesBase += code.Base;
        a.Payable += code.Vat.value_or(0);
    }
    a.Supplier =
        codeTotals(td, {kSupplierSide, kSupplierSideLine, -1, false}, year, monthFrom, monthTo);
    for (const CodeAmounts& code : a.Supplier) {
        a.SupplierBase += code.Base;
        a.Deductible += code.Vat.value_or(0);
    }
    return a;
}

}  // namespace zerib::taxreporting
