#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/dat.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"

// The document data module: what the documents subsystem works out for a stored document on
// the main data module's connection, without windows.
//
// Book stock: the value columns of KESZLET per article and warehouse, kept at moving average
// cost. A stored document of a booked type (SZ_BIZTIP.KONYVELNI 'I') posts its lines into
// them; the quantities on hand are not touched here, the stock triggers of the database keep
// them with the active lines. One rule posts a line on every path (the store, the rebuild,
// the recompute, the monthly lists), so the figures agree whichever path computed them.
namespace zerib::documents {

// The book-stock counters of one article and warehouse: 22 values, the first 13 mirroring the
// KESZLET columns of their names, the rest spare.
struct TStockCounters {
    enum Index : std::size_t {
        NYITOMENNY,  // opening quantity of the year
        NYITOERT,    // opening value
        ZAROMENNY,   // closing (current) quantity
        ZAROERT,     // closing value
        ATLAGAR,     // moving average cost
        ELABE,       // cost of goods sold, at average cost
        TULELAD,     // quantity sold beyond the stock and not yet covered by receipts
        BESZMENNY,   // quantity received from suppliers
        BESZERT,     // value received from suppliers, at line net price
        ELADMENNY,   // quantity sold
        ELADERT,     // sales value, at line net price
        EGYEBMENNY,  // quantity of other movements
        EGYEBERT,    // value of other movements
    };
    std::array<double, 22> Values{};

    double& operator[](std::size_t index) { return Values[index]; }
    double operator[](std::size_t index) const { return Values[index]; }
};

// The KESZLET columns of values 0 to 12, in their order.
inline constexpr std::array<std::string_view, 13> kStockCounterColumns{
    "NYITOMENNY", "NYITOERT", "ZAROMENNY", "ZAROERT", "ATLAGAR",    "ELABE",   "TULELAD",
    "BESZMENNY",  "BESZERT",  "ELADMENNY", "ELADERT", "EGYEBMENNY", "EGYEBERT"};

// Every value 0; then opening and closing quantity Qty, opening and closing value Value, the
// average Value / Qty (DefaultAvg when Qty is 0).
void InitStockCounters(TStockCounters& Rec, double Qty, double Value, double DefaultAvg);

// Starts a new period: the opening figures become the closing ones, the period's movements
// (values 5 and 7 to 20) 0. Closing figures, average, oversold quantity and value 21 stay.
void RollStockCounters(TStockCounters& Rec);

// Values 0 to 12 from the columns of their names on the current row of a KESZLET dataset; an
// empty or closed dataset (no row for the article) reads as 0. The spare values stay.
void ReadStockCounters(TStockCounters& Rec, const db::Dataset& KeszletRow);

// One VAT code of a document: the sums of the amounts of its lines and end-value items, each
// line's and item's net and VAT rounded as they are stored before they were added.
struct TAFAtombItem {
    std::string AFAKULCS;  // the VAT code (at most 2 characters)
    double AFASZORZO = 0;  // the rate as a fraction (0.27), of the code's first row
    double net = 0;
    double VAT = 0;
    double gross = 0;  // net + VAT
};
// The VAT rows of a document, one per code, in the order the codes first appear on it: its
// lines by line number, then the codes of its end-value items alone, by code.
using TAFAtomb = std::vector<TAFAtombItem>;

// What a line moved at: the average after it and the unit cost, as FORGSOR.ATLAGAR and
// NETTOAR2 record them.
struct LineCostPrice {
    double average = 0;
    double cost = 0;
    bool operator==(const LineCostPrice&) const = default;
};

// The document version a line belongs to.
struct LineOwner {
    std::string type, number;
    int version = 0;
};

// What the posting rule reads of a line, its header, its type and its article's kind. Texts
// are trimmed; the flags are true for "I" unless named otherwise.
struct PostedLine {
    std::string type, number, baseNumber, article, warehouse, pairedType;
    std::string date, entered, time;  // TELJKELT, BIZKELT, BIZTIME: its place in the replay
    int version = 0;
    int lineNo = 0;
    double Q = 0;  // MENNYISEG
    double P = 0;  // NETTOAR
    double K = 0;  // the type's KKESZLET: +1 into the book stock, -1 out of it, 0 none
    bool customer = false, supplier = false, other = false, stockKept = false;
    bool tartozikNo = false;  // TARTOZIK "N"
    bool oneForOne = false;   // PARCSINAL "S": the paired document repeats the lines
    std::string stockKind;    // the article kind's KESZLETES as stored
    std::string cancelMark;   // the header's STORNOJEL ("N": neither cancelled nor cancelling)
    std::string correction;   // the line's HELYESBITO ("M": replaced by a correction)
    // The sending line's cost, when it was read with the line (none: no sending line); else
    // it is looked up when needed.
    bool sendingCostRead = false;
    std::optional<double> sendingCost;
};

class Td2 {
  public:
    explicit Td2(core::Td& td);
    Td2(const Td2&) = delete;
    Td2& operator=(const Td2&) = delete;

    core::Td& d;

    // The lines of a stored document version in force of a booked type, in line order, with
    // what the posting rule reads of their header, type and article kind (read once for the
    // document) and the cost the paired type's line of the same number, version and line
    // number recorded (a one-for-one receipt moves at it; no line of another type is written
    // while a document posts, so the cost read here is the one recorded). A line whose
    // article has no ARU row, or whose kind no SZ_JELLEG row, is not among them.
    std::vector<PostedLine> ReadPostedLines(std::string_view Tipus, std::string_view Bizonylat,
                                            int Verzio);

    // ---- book stock (dat2stock.cpp)
    // Posts every line of a stored version into the book stock of its article and its line's
    // warehouse, writing each line's average and cost price back. Where an increment would
    // not give what the replay of the year gives, the stock subsystem recomputes the article in
    // all its warehouses instead: for a cancelled or cancelling document (STORNOJEL other than
    // 'N'), a new version of a stored document (the old version's posting goes with it), a
    // line replaced by a correction, and a document the replay takes before a movement of the
    // article in the warehouse already booked (a back-dated one). A type that is not booked
    // posts nothing.
    //
    void PostStoredDocumentToStock(std::string_view Tipus, std::string_view Bizonylat, int Verzio);

    // Writes values 2 to 12 into the KESZLET row of the article and warehouse, inserting the
    // row first when there is none; the opening columns are never written. The row is locked
    // in a transaction of d.db1 (a savepoint of an active one).
    void WriteStockCounters(std::string_view ArticleCode, std::string_view Warehouse,
                            const TStockCounters& Rec);

    // ---- the posting rule (dat2stockrules.cpp)
    // The line is a PostedLine, or the current row of a dataset with the columns TIPUS,
    // BIZONYLAT, VERZIO, ALAPBIZSZ, TETELSOR, ARUKOD, RAKTAR, MENNYISEG, NETTOAR, VEVOI,
    // SZALLITOI, EGYEB, TARTOZIK, KODPARJA, KKESZLET and KESZLETES (PARCSINAL, TELJKELT,
    // BIZKELT and BIZTIME when present).
    //
    // Goods leave at the average (a return to a supplier at its own price); goods come in at
    // their price, the receiving side of a one-for-one pair at the cost its sending line moved
    // at, a customer return at the cost its base sale's line moved at (else the average), and
    // the return takes that cost off the cost of goods sold. With WriteBack the line gets the
    // average after it (FORGSOR.ATLAGAR) and the cost it moved at (NETTOAR2).
    void PostLineToCounters(const db::Dataset& Line, TStockCounters& Rec, bool WriteBack);
    void PostLineToCounters(const PostedLine& Line, TStockCounters& Rec, bool WriteBack);

    // The rule without the write-back: the average after the line and the cost it moved at,
    // for the caller to record.
    LineCostPrice CostLineToCounters(const db::Dataset& Line, TStockCounters& Rec);
    LineCostPrice CostLineToCounters(const PostedLine& Line, TStockCounters& Rec);

    // Records what a line moved at (FORGSOR.ATLAGAR and NETTOAR2).
    void WriteLineCostPrice(const LineOwner& Doc, int LineNo, const LineCostPrice& Moved);
    // The same onto every line of the article and warehouse on the version; the lines written.
    std::int64_t WriteArticleCostPrice(const LineOwner& Doc, const std::string& Article,
                                       const std::string& Warehouse, const LineCostPrice& Moved);

    // The same rule with WriteBack, under the name the rebuild's callers know.
    void PostLineToCountersV2(const db::Dataset& Line, TStockCounters& Rec);

    // ---- document totals (dat2totals.cpp)
    // The totals of one version's lines (:tipus, :bizonylat, :verzio) whose article has an ARU
    // row, in one row grouped by the header's ENGEDSZAZ2, DEVIZANEM and ARFOLYAM; no row for a
    // version without such lines. In document currency, before discounts (LISTADEV), the
    // discount of line and header together (ENGDEV), net, VAT and gross after both (NETTODEV,
    // AFADEV, BRUTTODEV); in forints the net (NETTO), the VAT cast to a whole number (AFA) and
    // their sum (BRUTTO); the line count SORDB and the gross weight BRUTTOSULY.
    db::Query q_forgsorsum{d.db1, "q_forgsorsum"};

    // Sums a document's lines and end-value items (FTERTEK x FAKTOR, in forints) per VAT code
    // into one element per code. Each line and item counts with its own net and VAT at
    // Decimals, as the line store computes them (core::ForintLineAmounts): the VAT of a line
    // follows from its rounded net, so the breakdown states the lines' VAT and the header's.
    // A code whose net comes to 0 gives no element, but its amounts stay in the totals, which
    // are rounded to Decimals at the end. Without Verzio the greatest stored version of the
    // number counts; a number without a header gives no element and zero totals.
    void VatBreakdown(std::string_view Tipus, std::string_view Bizonylat, double& TotalNet,
                      double& TotalVat, TAFAtomb& Rates, int Decimals,
                      std::optional<int> Verzio = std::nullopt);

    // Rewrites the header totals of one version (NETTOERT, NETTOFT, BRUTTOERT, BRUTTOFT,
    // BRUTTO, ENGEDMENY): the currency ones from q_forgsorsum (a forint version's the forint
    // ones), the forint ones as the sums of the lines' own net and VAT at the header's
    // KEREKNETTO (ReadForintLineTotals); BRUTTO the
    // gross payable in the document's currency (docs/units.md, amount columns). The end-value
    // items of the version (ReadEndItemSums) count in every total, in forints and in the
    // currency, as the entry store counts them. A version without such lines keeps its header.
    void UpdateDocumentTotals(std::string_view Tipus, std::string_view Bizonylat, int Verzio);
    // UpdateDocumentTotals for a version in a currency other than forints, whose currency
    // columns a writer summing the lines' forint prices cannot give; a forint version keeps
    // the totals its writer gave it.
    void UpdateCurrencyDocumentTotals(std::string_view Tipus, std::string_view Bizonylat,
                                      int Verzio);

  private:
    // Gives q_forgsorsum its text as the module is made.
    struct TotalsQueryText {
        explicit TotalsQueryText(Td2& d2);
    } totalsQueryText_{*this};
};

}  // namespace zerib::documents
