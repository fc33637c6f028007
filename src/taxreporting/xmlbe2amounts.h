#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zerib::core {
class Td;
}

// The amounts of the VAT return, in whole thousands of forints, read from the active versions
// of the documents whose VAT month lies in the period. A line counts with +1 when its type's
// TARTOZIK is "I", else -1, reversed once more for a storno. A line counts at its invoiced
// price: the later cost a receipt's line carries in its net price (PLUSKTG) is no part of the
// partner's invoice and its VAT. %VATTYPE% stands for the condition of the types that count
// (core/taxtypes.h), on the type alias T.
namespace zerib::taxreporting {

// The partner sheets' invoices: supplier-side invoices with VAT, one row per invoice.
inline constexpr const char* kReturnPartnerInvoicesSql =
    "select F.UGYFELADO,F.UGYFELNEV,F.SZAMLASZAM,F.TELJKELT,"
    " ROUND(SUM((S.NETTOAR - COALESCE(S.PLUSKTG, 0)) * S.MENNYISEG * IIF(T.TARTOZIK = 'I', -1, 1)"
    " * IIF(F.STORNOJEL = 'S', -1, 1)) / 1000) AS NETTO,"
    " ROUND(SUM((S.NETTOAR - COALESCE(S.PLUSKTG, 0)) * S.MENNYISEG * S.AFASZORZO"
    " * IIF(T.TARTOZIK = 'I', -1, 1)"
    " * IIF(F.STORNOJEL = 'S', -1, 1)) / 1000) AS AFA"
    " FROM FORGFEJ F"
    " JOIN FORGSOR S ON S.TIPUS = F.TIPUS AND S.BIZONYLAT = F.BIZONYLAT AND S.VERZIO = F.VERZIO"
    " JOIN SZ_BIZTIP T ON T.KOD = F.TIPUS"
    " WHERE F.AKTIV = 'I' AND F.AFAHONAP >= :honaptol AND F.AFAHONAP <= :honapig"
    " AND F.STORNOJEL = 'N' AND %VATTYPE% AND T.SZALLITOI = 'I'"
    " GROUP BY F.SZAMLASZAM, F.UGYFELADO, F.UGYFELNEV, F.TELJKELT"
    " HAVING SUM((S.NETTOAR - COALESCE(S.PLUSKTG, 0)) * S.MENNYISEG * S.AFASZORZO"
    " * IIF(T.TARTOZIK = 'I', -1, 1)"
    " * IIF(F.STORNOJEL = 'S', -1, 1)) <> 0"
    " ORDER BY F.UGYFELADO, F.SZAMLASZAM";

// The base and VAT per VAT code of one side; the side's filter line is put in its place.
inline constexpr const char* kReturnCodeTotalsSql =
    "select S.AFAKULCS,"
    " SUM((S.NETTOAR - COALESCE(S.PLUSKTG, 0)) * S.MENNYISEG * IIF(T.TARTOZIK = 'I', 1, -1)"
    " * IIF(F.STORNOJEL = 'S', -1, 1)) AS NETTO,"
    " SUM((S.NETTOAR - COALESCE(S.PLUSKTG, 0)) * S.MENNYISEG * S.AFASZORZO"
    " * IIF(T.TARTOZIK = 'I', 1, -1)"
    " * IIF(F.STORNOJEL = 'S', -1, 1)) AS AFA, A.ALAPAZON, A.AFAAZON"
    " FROM FORGFEJ F"
    " JOIN FORGSOR S ON S.TIPUS = F.TIPUS AND S.BIZONYLAT = F.BIZONYLAT AND S.VERZIO = F.VERZIO"
    " JOIN SZ_BIZTIP T ON T.KOD = F.TIPUS"
    " JOIN SZ_ADOASZLA A ON A.KOD = S.AFAKULCS AND A.NTIPUS = :ntipus"
    " WHERE F.AKTIV = 'I' AND F.AFAHONAP >= :honaptol AND F.AFAHONAP <= :honapig"
    " %SIDE% AND %VATTYPE%"
    " GROUP BY S.AFAKULCS, A.ALAPAZON, A.AFAAZON ORDER BY S.AFAKULCS";

// The VAT of one code and side over the VAT months from :honaptol through :honapig, rounded to
// thousands; the month range of the year so far.
inline constexpr const char* kReturnYearToDateSql =
    "select ROUND(SUM((S.NETTOAR - COALESCE(S.PLUSKTG, 0)) * S.MENNYISEG * S.AFASZORZO"
    " * IIF(T.TARTOZIK = 'I', 1, -1)"
    " * IIF(F.STORNOJEL = 'S', -1, 1)) / 1000) AS AFA"
    " FROM FORGFEJ F"
    " JOIN FORGSOR S ON S.TIPUS = F.TIPUS AND S.BIZONYLAT = F.BIZONYLAT AND S.VERZIO = F.VERZIO"
    " JOIN SZ_BIZTIP T ON T.KOD = F.TIPUS"
    " JOIN SZ_ADOASZLA A ON A.KOD = S.AFAKULCS AND A.NTIPUS = :ntipus"
    " WHERE F.AKTIV = 'I' AND F.AFAHONAP >= :honaptol AND F.AFAHONAP <= :honapig"
    " %SIDE% AND %VATTYPE% AND S.AFAKULCS = :kod";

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
