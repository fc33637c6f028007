#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/amounts.h"
#include "documents/biztip.h"

namespace zerib::core {
class Td;
}
namespace zerib::db {
class Dataset;
}

// The lines of a document in entry: their numbers, the checks and computations of a line
// before it is written, the sums under the lines and the small line commands' rules. Every
// line is written at once under the document's temporary key; nothing here holds one back.
namespace zerib::documents {

// ---- numbering

inline constexpr const char* kNoRoomToInsert = "Nincs hely beszúrásra";

// The number of an appended line: InsertLineNo when set, else the next multiple of 10 after
// the lines appended so far (LineCounter counts them).
int NewLineNumber(int& LineCounter, int InsertLineNo);

// "Insert after the current line": the number the new line takes (0: the next multiple of
// 10, when the current line is the last), or nothing when the next line leaves no number
// free between them.
std::optional<int> InsertLineNumber(int currentLine, std::optional<int> nextLine);

// ---- the checks of a line

// Why a line's article refuses its quantity (a whole-quantity article with a fraction, an
// inactive article); empty when it does not. aktiv and tizedes are the article's columns.
std::string ArticleQuantityRefusal(std::string_view code, std::string_view aktiv,
                                   std::string_view tizedes, double quantity);

inline constexpr const char* kFreeOfChargeText = "Ne adja már ingyen...";
// A customer-side type or "MB-" gives nothing away: a list price of 0 (at three decimals).
bool FreeOfChargeRefused(const DocType& type, double listPrice);

// What the quantity check of a line needs to know.
struct QuantityCheck {
    std::string code, articleActive, docType;
    bool correction = false;       // header HELYESBITO 'H'
    bool hasFreeStock = true;      // the stock panel's row has SZABAD above 0 (closed: true)
    double quantity = 0;           // MENNYISEG
    double counted = 0;            // the quantity of the line already in the stock figures
    double freeStock = 0;          // what the stock check allows for the line
    bool negativeAllowed = false;  // CEG.LEHETMINUS 'I'
};
struct QuantityVerdict {
    std::string message;   // shown when not empty
    bool refused = false;  // the post stops, the quantity edit takes the focus
};
// The phasing-out rule for quotes and customer orders, a quantity to give, and the stock.
QuantityVerdict CheckLineQuantity(const QuantityCheck& check);

// ---- prices and amounts

// The header values a line's prices are computed with.
struct HeaderPricing {
    double E2 = 0;  // ENGEDSZAZ2: the document discount, percent
    double R = 1;   // ARFOLYAM
    int K = 0;      // KEREKNETTO: forint decimals
    int currencyDecimals = 0;
    std::string AFAS = "I";
};

// The stored and computed price columns of a line.
struct LinePrices {
    double INPUTAR = 0, ENGEDMENY = 0, ENGERT = 0, NETTOAR = 0, BRUTTOAR = 0, ENGAR = 0;
    double MENNYISEG = 0, AFASZORZO = 0, NETTO = 0, AFA = 0, BRUTTO = 0;
    std::string AFAKULCS;
};
LinePrices ReadLinePrices(const db::Dataset& line);
void WriteLinePrices(db::Dataset& line, const LinePrices& prices);

// The VAT of a document without VAT, the list price at the currency's decimals and the net
// price after the line's and the document's discount; discountAsAmount when the discount was
// typed as an amount (its percent then follows it, else the amount follows the percent).
void PriceLine(LinePrices& line, const HeaderPricing& header, bool discountAsAmount);
// The line's amounts in forints from its quantity and net price (core::ForintLineAmounts).
void ComputeLineAmounts(LinePrices& line, const HeaderPricing& header);

// The list price a typed gross unit price stands for; nothing when a discount of 100 %
// leaves no price to derive it from.
std::optional<double> ListPriceFromGross(double gross, double vatRate, double discountPct,
                                         double docDiscountPct);
double GrossFromListPrice(double listPrice, double vatRate, double discountPct,
                          double docDiscountPct);

// ---- the sums under the lines

struct EntryLineSums {
    double COLLI = 0, DEVLISTA = 0, DEVENG = 0, DEVNETTO = 0, DEVAFA = 0;
    double HUFNETTO = 0, HUFAFA = 0, BRUTTOSULY = 0;
};
struct EntryKey {
    std::string tipus, bizonylat;
    int verzio = 1;
};
// The sums of a version's lines with an article, each currency amount rounded to the
// currency's decimals line by line and the forint ones to KEREKNETTO (DEVNETTO and DEVAFA as
// ReadCurrencyLineTotals states them).
EntryLineSums ReadEntryLineSums(core::Td& td, const EntryKey& key, int currencyDecimals,
                                int hufDecimals);
// The forint net and VAT of a version's lines with an article, each line's amounts as
// core::ForintLineAmounts gives them at decimals, then added up.
core::LineAmounts ReadForintLineTotals(core::Td& td, const EntryKey& key, int decimals);
// The currency net and VAT of a version's lines with an article: each line's as
// core::ForintLineAmounts gives them of its quantity and its net price in the currency
// (core::CurrencyNetPrice with the header discount given) at decimals, then added up; the
// figures its printed lines and every tax list state. Every store that writes a currency
// header from its lines (the entry store, a correction, a return) states these.
core::LineAmounts ReadCurrencyLineTotals(core::Td& td, const EntryKey& key, int decimals,
                                         double headerDiscountPct);
// The forint decimals of a version's header (KEREKNETTO); an empty value or a missing header
// counts as whole forints.
int ReadHeaderForintDecimals(core::Td& td, const EntryKey& key);
// The end-value items in forints, net and gross: each item's net and VAT as the VAT breakdown
// counts it (core::ForintLineAmounts of its factor and forint value at decimals), added up; and
// the same of the values typed in the document's currency (ERTEK) at the currency's decimals.
struct EndItemSums {
    double VEGERTEK = 0, VEGERTEKBR = 0;
    double DEVVEGERTEK = 0, DEVVEGERTEKBR = 0;
};
EndItemSums ReadEndItemSums(core::Td& td, const EntryKey& key, int decimals,
                            int currencyDecimals = 2);

// What the totals panel shows.
struct EntryTotals {
    double DocListTotal = 0, DocDiscountTotal = 0, DocNetTotal = 0, DocVatTotal = 0,
           DocGrossTotal = 0;
    double HufListTotal = 0, HufDiscountTotal = 0, HufNetTotal = 0, HufVatTotal = 0,
           HufGrossTotal = 0;
    double EndItemsNet = 0, EndItemsGross = 0, PayableTotal = 0;
    // The end-value items in the document's currency: a document in a currency owes them in it.
    double EndItemsDocNet = 0, EndItemsDocGross = 0;
    double DiscountShown = 0;  // l_sumeng
    bool foreign = false;      // a currency other than forints: its labels show
};
struct TotalsHeader {
    double E2 = 0, R = 1;
    bool vat = true;  // AFAS 'I' or no such edit
    int K = 0;
    int currencyDecimals = 2;  // the document's currency's (KEREKINPUT)
    std::string currency = "HUF", docType, payMode, date;
    double advance = 0;  // ELOLEG
};
EntryTotals ComputeEntryTotals(core::Td& td, const EntryLineSums& sums, const EndItemSums& ends,
                               const TotalsHeader& header);
// The document's gross in its own currency: its lines' and its end-value items' (freight,
// charges, later discounts) together, what is owed before any advance, and so the most an
// advance may take off it.
double DocumentGross(const EntryTotals& totals);
// The month's cash purchases with this document, and whether they pass the monthly limit.
bool MonthlyCashOverLimit(double monthCash, double payable, int limit);

// The forints an ordinary document's header states (NETTOFT, BRUTTOFT), whatever its currency:
// its lines' and end-value items' own forint net, and that net with their VAT (the lines' at
// the header's decimals) in whole forints. Every store that writes a header from its lines
// (the entry store, a correction, a return) states these, so the header is what its lines and
// items add up to, as the tax lists read them.
struct HeaderForints {
    double net = 0, gross = 0;
};
HeaderForints HeaderForintsOf(const EntryTotals& totals);
// The same of a version's stored lines and end-value items at its header's decimals.
HeaderForints ReadHeaderForints(core::Td& td, const EntryKey& key);

// ---- search and comments

// The dataset filter of the lines whose article code starts with the typed text; a quote in
// the text stays a quote of the code.
std::string LineSearchFilter(std::string_view typed);

inline constexpr const char* kStoreLineComment =
    "UPDATE OR INSERT INTO FORGSORDUMA (TIPUS, BIZONYLAT, VERZIO, TETELSOR, ARUKOD, KOMMENT) "
    "VALUES (:tipus, :bizonylat, :verzio, :tetelsor, :arukod, :komment)";
inline constexpr const char* kDeleteLineComment =
    "DELETE FROM FORGSORDUMA WHERE TIPUS = :tipus and BIZONYLAT = :bizonylat and VERZIO = "
    ":verzio and TETELSOR = :tetelsor";
void DeleteLineComment(core::Td& td, const EntryKey& key, int line);
void StoreLineComment(core::Td& td, const EntryKey& key, int line, const std::string& article,
                      const std::string& comment);

}  // namespace zerib::documents
