#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/docentry.h"

namespace zerib::core {
class Td;
}

// The amounts of the VAT return, in whole thousands of forints, read from the active versions
// of the documents whose VAT month lies in the period: each document's amounts per VAT code as
// core::ReadDocumentAmounts states them (its lines at their invoiced price, a sale's end-value
// items, signed by what the document does: a purchase counts positive on the supplier side as a
// sale on the sales side). %VATTYPE% stands for the condition of the types that count
// (core/taxtypes.h), on the type alias T.
namespace zerib::taxreporting {

// The stored documents of one side whose VAT month lies in the range (a document still in
// entry, at this desk or another, is no document yet); the side's filter line is put in the
// place of %SIDE%.
inline const std::string kReturnDocumentsSql =
    "select F.TIPUS, F.BIZONYLAT, F.VERZIO, F.AFAHONAP, F.STORNOJEL, F.UGYFELADO, F.UGYFELNEV,"
    " F.SZAMLASZAM, F.TELJKELT"
    " FROM FORGFEJ F JOIN SZ_BIZTIP T ON T.KOD = F.TIPUS WHERE " +
    core::StoredVersionCondition("F") +
    " AND F.AFAHONAP >= :honaptol AND F.AFAHONAP <= :honapig %SIDE% AND %VATTYPE%";

// The return's fields of the codes of one side.
inline constexpr const char* kReturnCodeFieldsSql =
    "select KOD, ALAPAZON, AFAAZON FROM SZ_ADOASZLA WHERE NTIPUS = :ntipus";

inline constexpr const char* kSalesSideLine = "AND T.VEVOI='I'";
inline constexpr const char* kSupplierSideLine = "AND T.SZALLITOI='I'";

struct PartnerInvoice {
    std::string TaxNumber;  // UGYFELADO
    std::string Name;
    std::string InvoiceNumber;
    std::string Date;  // TELJKELT, "yyyy.mm.dd"
    std::int64_t Net = 0;
    std::int64_t Vat = 0;
};

struct CodeAmounts {
    std::string Code;
    std::string BaseField;  // ALAPAZON
    std::string VatField;   // AFAAZON, trimmed; blank on the supplier side: no VAT reported
    std::int64_t Base = 0;
    std::optional<std::int64_t> Vat;
};

struct Return65Amounts {
    std::vector<PartnerInvoice> Invoices;  // by partner tax number, then invoice number
    int Partners = 0;
    std::int64_t InvoiceNet = 0;
    std::int64_t InvoiceVat = 0;
    std::vector<CodeAmounts> Sales;
    std::vector<CodeAmounts> Supplier;
    std::int64_t SalesBase = 0;
    std::int64_t Payable = 0;
    std::int64_t SupplierBase = 0;
    std::int64_t Deductible = 0;
};

// The months "yyyy.mm" of the period and its year. Before February each code's VAT is its own
// rounded thousands; later it is the difference of the rounded year-to-date values, so the
// months of a year add up to the year's rounded VAT.
Return65Amounts ComputeReturn65Amounts(core::Td& td, const std::string& year,
                                       const std::string& monthFrom, const std::string& monthTo);

}  // namespace zerib::taxreporting
