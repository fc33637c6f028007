#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/editmode.h"

// Invoices not tied to goods movement (services, overheads and other costs): one FORGFEJ row
// with its FORGSOR lines under a mixed document type of the supplier or the customer side. The
// header's rules are here: which types and partners a side takes, the currency with its rate and
// decimals, the payment mode with the cash flags, the dates a cash payment fills, the header
// check and the discarding of the work number's rows.
namespace zerib::core {
class Td;
}
namespace zerib::db {
class Dataset;
}

namespace zerib::finance {

class TP;

// ---- statements ----
inline constexpr const char* kq_ktgszamla_biztip =
    "SELECT KOD, NEV, VEVOI, SZALLITOI, VEGYES, FIX, DOSKOD3 FROM SZ_BIZTIP WHERE KOD = :kod";
inline constexpr const char* kq_ktgszamla_ugyfel = "SELECT * FROM UGYFEL WHERE KOD = :kod";
inline constexpr const char* kq_ktgszamla_fizmod =
    "SELECT KOD, NEV, KP, PENZTAR FROM SZ_FIZMOD WHERE KOD = :kod";
inline constexpr const char* kqd_ktgszamla_forgsor =
    "DELETE FROM FORGSOR WHERE TIPUS= :tipus AND BIZONYLAT = :old_bizonylat AND VERZIO = :verzio";
inline constexpr const char* kqd_ktgszamla_forgfej =
    "DELETE FROM FORGFEJ WHERE TIPUS= :tipus AND BIZONYLAT = :old_bizonylat AND VERZIO = :verzio";

// ---- messages ----
inline constexpr const char* kKtgHeaderErrorsTitle = "A fej adatokban az alábbi hibák vannak:";
inline constexpr const char* kKtgBusyMessage = "Adatbevitel közben van. Előbb fejezze azt be";
inline constexpr const char* kKtgDiscardQuestion = "Biztos, hogy eldobja az új adatokat?";
inline constexpr const char* kKtgUnknownCustomer = "Nincs ilyen ügyfélkód";
// "Bizonylat felvitele/módosítása közben van. Eldobja a változtatásokat?"
std::string KtgCloseQuestion(core::EditMode mode);

// ---- document types ----
// The picker's condition of the side's mixed types, values in double quotes as dialect 1 reads
// them: "(SZALLITOI="I" AND VEGYES="I" AND FIX="N")" or the same with VEVOI.
std::string KtgTypeFilter(bool customerSide);
struct KtgDocType {
    std::string Kod, Nev, Doskod3;  // Doskod3: the type's default currency
};
// The type when it exists and is a mixed type of the side.
std::optional<KtgDocType> KtgMixedType(core::Td& td, std::string_view code, bool customerSide);
// The type when it exists, whatever its side.
std::optional<KtgDocType> KtgTypeOf(core::Td& td, std::string_view code);

// ---- partners ----
struct KtgCustomer {
    std::string Kod, Nev, Irsz, Varos, Utca, Ker, Kozter, Kozjel, Hsz, Ep, Lh, Em, Ajto, Ado;
};
// The header's customer fields from a UGYFEL row.
KtgCustomer ReadKtgCustomer(const db::Dataset& row);
// The partner when it exists and carries the side's flag (SZALLITO or VEVO "I").
std::optional<KtgCustomer> KtgCustomerOfSide(core::Td& td, std::string_view code,
                                             bool customerSide);

// ---- currency, rate, decimals ----
struct KtgDecimals {
    int Huf = 0;       // the forint amounts
    int Document = 0;  // the amounts in the invoice's currency
    // The header totals in forints and the grid's amounts: thousands separators.
    std::string TotalMask() const;
    // The price and amount fields of a line, and the totals in the invoice's currency.
    std::string LineMask() const;
};
// A type's decimals: forints, and the document's in forints too.
KtgDecimals KtgTypeDecimals(core::Td& td, std::string_view type);
// The decimals of an invoice in Currency.
KtgDecimals KtgInvoiceDecimals(core::Td& td, std::string_view type, std::string_view currency);
// The rate of the currency at the fulfilment date (today when none) as the field shows it.
std::string KtgRateText(core::Td& td, std::string_view currency, std::string_view teljkelt);

// ---- payment mode ----
struct KtgPayMode {
    std::string Kod, Nev;
    bool Cash = false;        // KP "I"
    bool CashDesk = false;    // PENZTAR "I"
    bool PanelShown = false;  // a cash-desk mode and the company makes vouchers (PENZTARAUT)
};
std::optional<KtgPayMode> KtgPayModeOf(core::Td& td, std::string_view code);

// ---- the header ----
struct KtgHeader {
    std::string Tipus, Szamlaszam, UgyfelKod, Devizanem, Arfolyam, Teljkelt, Szamlakelt, Fizhatido,
        Fizmod;
};
// With a cash payment an empty invoice date and due date take the fulfilment date.
void FillCashDates(KtgHeader& header, bool cashPayment);
// Every fault of the header in order; the repeated partner invoice number only for a new one.
core::CollectedErrors CheckKtgHeader(TP& P, const KtgHeader& header, core::EditMode mode);
// The message of a failed check.
std::string KtgHeaderMessage(const core::CollectedErrors& errors);

// A stored invoice's header as the search list's row holds it.
struct KtgStoredHeader {
    KtgHeader Header;
    KtgCustomer Customer;
    std::string Afas, Komment;
    double Arfolyam = 0;
    double Nettoert = 0, Nettoft = 0, Bruttoert = 0, Brutto = 0, Bruttoft = 0;
};
KtgStoredHeader ReadKtgStoredHeader(const db::Dataset& row);

// Deletes the lines and the header row kept under the work number, in one transaction.
void DiscardKtgWork(core::Td& td, std::string_view tipus, std::string_view workNumber);

// A header total as it shows: rounded to the decimals, in the mask.
std::string KtgAmountText(double value, int decimals, std::string_view mask);

}  // namespace zerib::finance
