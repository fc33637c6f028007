#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/docentry.h"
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
class Query;
}  // namespace zerib::db

namespace zerib::documents {
struct PriceQueries;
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
// The partner when it exists, whatever its flags.
std::optional<KtgCustomer> KtgCustomerOf(core::Td& td, std::string_view code);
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

// ---- the article of a line ----
// The articles a line may take: goods and services, values in double quotes as dialect 1
// reads them.
inline constexpr const char* kKtgArticleFilter = "where (JELLEG=\"P\" OR JELLEG=\"S\")";
struct KtgArticle {
    std::string Kod, Nev, Nev2, Afakulcs, Ktsgkod, Aktiv;
    std::optional<double> Afaszorzo;  // the VAT code's rate, when the code is in SZ_ADO
    std::string KtgNev;               // the cost code's name, when it is in SZ_BESZKTG
};
KtgArticle ReadKtgArticle(core::Td& td, const db::Dataset& aruRow);
std::optional<KtgArticle> KtgArticleOf(core::Td& td, std::string_view code);
// The rate of a VAT code as a fraction (SZ_ADO.ERTEK of its first row).
std::optional<double> KtgVatRate(core::Td& td, std::string_view code);
// The purchase price proposed for the article (price column "BESZAR") in the invoice's
// currency at rate 1, for the header's type, customer and fulfilment date.
struct KtgPriceAsk {
    std::string Tipus, Arukod, Teljkelt, UgyfelKod, Devizanem;
};
double KtgArticlePrice(core::Td& td, documents::PriceQueries& q, const KtgPriceAsk& ask);

// ---- the lines ----
inline constexpr const char* kq_ktgszamla_forgsor =
    "SELECT * FROM FORGSOR WHERE TIPUS = :tipus AND BIZONYLAT = :bizonylat ORDER BY VERZIO, "
    "TETELSOR";
inline constexpr const char* kqi_ktgszamla_forgfej1 =
    "update or INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO) VALUES (:TIPUS, :BIZONYLAT, "
    ":VERZIO)";
inline constexpr const char* kqui_ktgszamla_forgsor =
    "UPDATE OR INSERT INTO FORGSOR (TIPUS,BIZONYLAT,VERZIO,TETELSOR,RAKTAR,ARUKOD,MENNYISEG,"
    "INPUTAR, NETTOAR, AFAKULCS, AFASZORZO, NETTO, AFA, BRUTTO, ARUNEV, ARUNEV2, AKTIV, ATAD, "
    "ENGEDMENY, KTSGKOD) VALUES (:tipus, :bizonylat, :verzio, :tetelsor, :raktar, :arukod, "
    ":mennyiseg, :inputar, :nettoar, :afakulcs, :afaszorzo, :netto, :afa, :brutto, :arunev, "
    ":arunev2, :aktiv, :atad, :engedmeny, :ktsgkod)";
inline constexpr const char* kqd_ktgszamla_forgsor1 =
    "DELETE FROM FORGSOR WHERE TIPUS= :tipus AND BIZONYLAT = :bizonylat AND VERZIO = :verzio "
    "AND TETELSOR = :tetelsor";
// The forint sums of the lines with an article: the net and VAT each line carries, so that
// the header's forint totals are the sums of its lines' figures.
// (Rounded through the millionth, as core::DecimalRoundSql says why.)
inline const std::string kq_ktgszamla_forintsums =
    "SELECT ROUND(ROUND(SUM(F.NETTO), 6), :kerek) HUFNETTO, "
    "ROUND(ROUND(SUM(F.AFA), 6), :kerek) HUFAFA " +
    core::LinesWithArticles("F", "A") +
    " WHERE F.TIPUS = :tipus AND F.BIZONYLAT = :bizonylat AND F.VERZIO = :verzio AND " +
    core::LineHasArticle("A");

inline constexpr const char* kKtgBadQuantity = "Hibás mennyiség";
inline constexpr const char* kKtgDeleteLineQuestion = "Biztos, hogy törli a sort?";
inline constexpr const char* kKtgDropLineQuestion = "Biztos, hogy eldobja az új sor adatokat?";
inline constexpr const char* kKtgInactiveArticle = "A cikk nem aktív";

// The quantity typed, a decimal number with the workstation's separator; nothing when the
// text is empty or no number.
std::optional<double> KtgQuantity(std::string_view text);

// A line's unit prices and amounts in the invoice's currency, each at the document decimals
// as the line's fields show them; the net is the shown unit price times the quantity, so that
// the line agrees with the totals summed from its unit price.
struct KtgLineAmounts {
    double Nettoar = 0, Bruttoar = 0, Netto = 0, Afa = 0, Brutto = 0;
};
KtgLineAmounts KtgAmountsFromNet(double quantity, double netPrice, double vatRate, int decimals);
KtgLineAmounts KtgAmountsFromGross(double quantity, double grossPrice, double vatRate,
                                   int decimals);

struct KtgLine {
    int Tetelsor = 0;  // 0: a new line, numbered 10 after the greatest one
    std::string Arukod, Arunev, Arunev2, Afakulcs, Ktsgkod;
    double Mennyiseg = 1, Afaszorzo = 0;
    KtgLineAmounts Amounts;
};
// A stored line as its fields show it: the amounts back in the invoice's currency at the
// document decimals (unconverted when the rate is 0).
KtgLine ReadKtgLine(const db::Dataset& row, double rate, int decimals);

// The lines being edited: the header's type and the work number they are kept under.
struct KtgWork {
    std::string Tipus, Number;
    double Rate = 1;  // the header's rate field as a number
    bool HeaderRowWritten = false;
    int HufDecimals = 2;  // the invoice's forint decimals (KtgDecimals::Huf)
};
// Writes the line under the work number with its forint amounts, the temporary header key row
// first when it is not there yet, in one transaction. The forint unit price is the currency one
// times the rate; the forint net and VAT follow from it at the forint decimals as every
// document line's do (core::ForintLineAmounts), so that the VAT listing states the line's own
// figures. The line's number.
int StoreKtgLine(core::Td& td, KtgWork& work, const KtgLine& line);
void DeleteKtgLine(core::Td& td, const KtgWork& work, int tetelsor);
// Opens the line grid's query on a type and number.
void OpenKtgLines(db::Query& q_forgsor, std::string_view tipus, std::string_view number);

// The header totals of the work number's lines: the currency ones at the document decimals,
// the forint ones at the forint decimals, the payable one rounded for payment.
struct KtgTotals {
    double Nettoert = 0, Nettoft = 0, Bruttoert = 0, Brutto = 0, Bruttoft = 0;
};
struct KtgPayment {
    std::string Teljkelt, Fizmod, Devizanem;
};
KtgTotals ComputeKtgTotals(core::Td& td, const KtgWork& work, const KtgDecimals& decimals,
                           const KtgPayment& payment);

// ---- the invoice's store ----
inline constexpr const char* kKtgNoLines = "Nincs sortétel.";
inline constexpr const char* kKtgStoreQuestion = "Biztosan tárolja az új értékeket?";

struct KtgInvoice {
    core::EditMode Mode = core::EditMode::Insert;  // Modify: the loaded invoice is rewritten
    KtgHeader Header;
    KtgCustomer Customer;
    std::string Afas, Komment;
    KtgDecimals Decimals;
    std::string WorkNumber;
    // The invoice loaded for changing: its number and sequence number.
    std::string LoadedNumber;
    int LoadedSorszam = 0;
    bool MakeVoucher = false;  // a cash-desk payment with "Pénztárbizonylat készül" ticked
};
struct KtgStored {
    std::string Number;
    std::string VoucherNumber;  // empty when no voucher was made
};
// The final number (a new one from the type's own counter, or the loaded one), the header with
// the totals of its lines, the lines moved from the work number, the temporary header gone
// and the cash voucher: one transaction. A changed invoice is held first and judged as it
// stands then (KtgModifyRefusal): one settled, cancelled or handed over since the change began
// is not changed, the user is told why. Nothing when no number could be drawn or the change is
// refused (nothing written, the lines stay under the work number); a failure rolls it all back
// and leaves the lines under the work number.
std::optional<KtgStored> StoreKtgInvoice(core::Td& td, const KtgInvoice& invoice);
inline constexpr const char* kq_ktgszamla_penzugy =
    "Select ptipus, pbizonylat, penztarkod From Penzugy Where Ftipus = :ftipus and Fbizonylat= "
    ":fbizonylat";
struct KtgVoucher {
    std::string Ptipus, Pbizonylat, Penztarkod;
};
// The first finance item of the invoice: the voucher its store made.
std::optional<KtgVoucher> KtgVoucherOf(core::Td& td, std::string_view tipus,
                                       std::string_view number);

// ---- search, modify, view, storno ----
struct KtgSearch {
    std::string Tipus{}, Ugyfel{}, TeljkeltTol{}, TeljkeltIg{}, SzlakeltTol{}, SzlakeltIg{},
        Szlasz{}, Deviza{};
};
// The list's text: the five lines with the condition over bound parameters (the side's mixed
// types unless a type is given) and the order by a column of the list.
std::vector<std::string> KtgSearchLines(const KtgSearch& s, bool customerSide,
                                        std::string_view orderBy);
// The list before the first search: no invoice.
std::vector<std::string> KtgEmptySearchLines(std::string_view orderBy);
void SearchKtgInvoices(db::Query& q_forgfej, const KtgSearch& s, bool customerSide,
                       std::string_view orderBy);
// Whether the list may be ordered by the column (one of the list's own).
bool KtgOrderableColumn(std::string_view field);

// Why a stored invoice cannot be changed, or empty.
std::string KtgModifyRefusal(std::string_view szamlajel, std::string_view stornojel, int atad);
// Copies every line of the stored invoice under the work number as lines 10, 20, 30 ... in
// their order, with the temporary header key row, in one transaction.
void CopyKtgInvoiceLines(core::Td& td, KtgWork& work, std::string_view number, int decimals);

// A header total as it shows: rounded to the decimals, in the mask.
std::string KtgAmountText(double value, int decimals, std::string_view mask);

}  // namespace zerib::finance
