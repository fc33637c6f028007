#pragma once
// The random histories' own expectation of the stock: per article and warehouse the quantity
// and the value at moving average cost, and the FIFO layers and the FIFO cost of each issue,
// worked out with plain arithmetic from what the history typed (quantities, prices, costs
// spread onto receipts, which document was cancelled, replaced, corrected or given back) and
// replayed in the order of the documents' dates. No routine of the program computes a figure
// here; the program is asked only which numbers and entry times it gave the documents the
// history made, since those order one day's documents.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zerib::core {
class Td;
}

namespace zerib::test::history {

struct Event;

enum class StockKind {
    Sale,            // an invoice's goods out to the customer (EBN, EBD, a correction's kept line)
    Note,            // a delivery note's goods on their way: off the shelf, still in the book
    CustomerReturn,  // goods a customer gave back of an invoice
    Purchase,        // a supplier invoice's goods received
    SupplierReturn,  // goods sent back to the supplier
    TransferOut,     // goods leaving a warehouse for another (MR-)
    TransferIn,      // the same goods arriving (MR+)
    Surplus,         // a count found more than the book (ML+)
    Shortage,        // a count found less (ML-)
};

struct StockLine {
    std::string article, warehouse;
    double quantity = 0;  // as typed, positive
    // Forints per unit: a receipt's cost (its spread costs added), a supplier return's and a
    // count surplus's price, a transfer's typed price; unused for a sale.
    double price = 0;
    bool stockKept = true;  // a service moves no stock
};

struct StockDoc {
    StockKind kind = StockKind::Sale;
    std::string type, number;  // as the program numbered it
    std::string date;          // the fulfilment date, "yyyy.mm.dd"
    std::string entered;       // when it was entered (its document date and time)
    std::vector<StockLine> lines;
    bool standing = true;       // not cancelled
    bool draft = false;         // still in entry under a temporary number: not a document yet
    int base = -1;              // a return: the document given back of; TransferIn: its MR-
    int baseLine = -1;          // a return: the line of the base given back
    int invoicedBy = -1;        // a delivery note: the invoice made of it
    std::vector<int> replaced;  // a sale's lines a standing correction replaced
    // Receipt costs spread onto a purchase: per code, their total, and the lines' typed prices.
    std::map<std::string, double> costs;
    double spreadCost = 0;
    std::vector<double> typedPrice;
};

// The figures of one article in one warehouse.
struct StockFigures {
    double quantity = 0, value = 0, average = 0;
    double bought = 0, sold = 0, other = 0;  // the movements' quantities, as the book counts them
    double onTheWay = 0;                     // on delivery notes not yet invoiced
    // On the lines of sales still in entry: written lines count in the quantity on hand as
    // soon as they are typed, the book takes them only when the document is stored.
    double inEntry = 0;
};

class StockModel {
  public:
    // The opening stock of the year per "article warehouse": quantity, value, average.
    void open(const std::string& key, double quantity, double value, double average);

    int add(StockDoc doc);
    StockDoc& doc(int id) { return docs_[id]; }
    const std::vector<StockDoc>& docs() const { return docs_; }

    // The book per "article warehouse" after every standing line dated up to the date (empty:
    // all of them).
    std::map<std::string, StockFigures> book(const std::string& upTo = {}) const;
    // The quantity on hand per "article warehouse" at the end of the day, as the stored
    // documents' lines dated up to it count it: the book's quantity less what delivery notes
    // had taken out, and a corrected line (a sale's or a supplier invoice's) counted on its own
    // date until its correction's date takes it back (the book drops it as if it never moved).
    std::map<std::string, double> onHand(const std::string& upTo) const;
    // The book at the end of each month of the year: "article warehouse yyyy.mm" -> figures.
    std::map<std::string, StockFigures> months(const std::string& year) const;

    // The FIFO cost of each issue, per "type number article warehouse", and its quantity net of
    // the customer returns of it.
    struct FifoIssue {
        double quantity = 0, cost = 0;
    };
    std::map<std::string, FifoIssue> fifo() const;
    // The consignment settlement of a warehouse over a period, per article: what the year's
    // lines before the period leave (its opening), what came in and went out in it and what is
    // left, quantities and forint values first in, first out (see the rule where it is worked).
    struct Settlement {
        double openingQuantity = 0, openingValue = 0, inQuantity = 0, inValue = 0,
               outQuantity = 0, outValue = 0, closingQuantity = 0, closingValue = 0;
    };
    std::map<std::string, Settlement> settlement(const std::string& warehouse,
                                                 const std::string& from,
                                                 const std::string& to) const;
    // The consignment sales report's quantities of a warehouse over a period of document dates
    // (the day each document was entered as, the report's date), per article: see the rule
    // where it is worked.
    struct SalesReport {
        double opening = 0, purchases = 0, sales = 0, closing = 0;
        bool moved = false;  // the period's classed movements do not all sum to 0
    };
    std::map<std::string, SalesReport> salesReport(const std::string& warehouse,
                                                   const std::string& from, const std::string& to,
                                                   bool otherCounts) const;
    // The average cost each posted line leaves its article at in its warehouse, per (document,
    // line), replayed by date as the book is: what the book writes on the line (ATLAGAR).
    std::map<std::pair<int, int>, double> averagesAfter() const;

  private:
    struct Opening {
        double quantity = 0, value = 0, average = 0;
    };
    std::map<std::string, Opening> opening_;
    std::vector<StockDoc> docs_;

    struct Posted;
    std::vector<Posted> ordered(const std::string& upTo) const;
    std::map<std::string, StockFigures> replay(
        const std::vector<Posted>& lines, std::map<std::pair<int, int>, double>* costs,
        const std::function<void(const Posted&)>& before = {},
        std::map<std::pair<int, int>, double>* averages = nullptr) const;
};

// Feeds the model as the history's events apply: each accepted event's documents, their
// numbers and entry times as the program gave them (docOf: the type and number the event made).
class StockFeed {
  public:
    explicit StockFeed(core::Td& td, std::string year);
    void applied(
        const std::vector<Event>& events, int index,
        const std::function<std::optional<std::pair<std::string, std::string>>(int)>& docOf);
    // The figures the count of the stocktaking event types, article by article.
    std::map<std::string, std::string> count(const Event& e);
    const StockModel& model() const { return model_; }
    // The consignee's returns stored though they asked more than was left of the placed line.
    const std::vector<std::string>& overReturned() const { return overReturned_; }
    // A placement cancelled though the consignee had given goods back of it, or a return of a
    // cancelled placement stored.
    const std::vector<std::string>& cancelledGivenBack() const { return cancelledGivenBack_; }
    StockModel& model() { return model_; }

  private:
    core::Td& td_;
    std::string year_;
    StockModel model_;
    // The model's documents each event made (a transfer two, a count up to two).
    std::map<int, std::vector<int>> of_;
    std::map<std::string, std::string> lastCount_;
    std::vector<int> counted_;
    std::string day(const std::string& monthDay) const { return year_ + "." + monthDay; }
    std::string entered(const std::string& type, const std::string& number);
    void stocktaking(const Event& e);
    // A movement of the pair ("MR" a transfer, "MB" a consignment placement or its return):
    // the sending side's lines and its mirror received in the warehouse `to`.
    std::vector<int> movement(const std::string& pair,
                              const std::optional<std::pair<std::string, std::string>>& made,
                              const std::string& date, const std::vector<StockLine>& lines,
                              const std::string& to);
    // What the consignee gave back of each placement's line (model document, line).
    std::map<std::pair<int, int>, double> consignedBack_;
    std::vector<std::string> overReturned_;
    std::vector<std::string> cancelledGivenBack_;
};

}  // namespace zerib::test::history
