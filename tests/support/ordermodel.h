#pragma once
// The random histories' own expectation of the customer orders and reservations: what each
// order and reservation still asks for, worked out from what the history typed (the order's
// lines, the share reserved or converted, which remainder was dropped, which conversion was
// cancelled) and, for the automatic reservation, the free stock as the stock model has it. No
// routine of the program computes a figure here; the program is asked only for the numbers it
// gave the documents.

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace zerib::test::history {

struct OrderLine {
    std::string article, warehouse;
    double left = 0;  // what the line still asks for
    // The price it was asked at as typed (the lines made of it copy it): a line of a document
    // made of it takes this line before any other of its article.
    double price = 0, discount = 0;
    // An order's line as it states itself per unit, worked out from what was typed: its forint
    // net price at the order's forint decimals, its price less its discount in the order's
    // currency, and its VAT multiplier.
    double netPrice = 0, currencyNet = 0, vat = 0;
    std::string vatCode;  // its VAT code ("27", "AM"...)
};

// An order ("EBR number") or a reservation ("EBF number") and what stands of it.
struct OrderSource {
    std::string date;  // the order's fulfilment date, "yyyy.mm.dd"
    std::vector<OrderLine> lines;
    // The order's currency and rate as typed (a forint order's rate 1).
    std::string currency = "HUF";
    double rate = 1;
};

class OrderModel {
  public:
    // An order entered with the lines typed.
    void ordered(const std::string& key, const std::string& date, std::vector<OrderLine> lines,
                 const std::string& currency = "HUF", double rate = 1);
    // The standing orders `sources` (in the order they were selected) merged into the new order
    // `made`, dated `date`, its header the last source's (its currency and rate): what each
    // source still asks for, in the order of the sources' numbers and their own lines, is the
    // new order's; with `combine` the lines of one article and warehouse are one line asking
    // their sum at the quantity-weighted price (a forint order's of the forint net prices, a
    // currency order's of the currency prices, at the new order's rate), its VAT the first
    // one's. The sources ask for nothing from then on.
    void merged(const std::string& made, const std::string& date,
                const std::vector<std::string>& sources, bool combine);
    // The order's forint net and gross as its lines state them: each line's net its quantity at
    // its net price and its VAT that net at its rate, each to the whole forint (an order is the
    // customer's), summed.
    std::pair<double, double> forintTotals(const std::string& key) const;
    // The order reserved by hand: each line at `share` of what it still asks for (at three
    // decimals, as the entry offers the base's lines), the rest kept as the order's remainder.
    void reservedByHand(const std::string& order, const std::string& reservation, double share);
    // The order reserved automatically: each line, in order, what is free of its article in its
    // warehouse up to what it asks for; with keep false what is not reserved is dropped.
    void reservedAutomatically(const std::string& order, const std::string& reservation,
                               const std::map<std::string, double>& free, bool keep);
    // The reservations (in the order of their numbers) made into the document `made` at `share`
    // of what each asks for; with keep false what is not taken is dropped. Each line of the
    // document takes the reservation line it was copied from (the same article, warehouse and
    // price) first; what is beyond those is taken from the reservations in the order of their
    // numbers, each up to what is left of it.
    void converted(const std::string& made, int event, const std::vector<std::string>& sources,
                   double share, bool keep);
    // Whether the storno of the document made by a conversion is refused because what it
    // left of a reservation went on into another document that stands.
    bool remainderWentOn(const std::string& made) const;
    // The document made by a conversion cancelled: its reservations stand again as they did
    // before it.
    void cancelled(const std::string& made);
    bool madeByConversion(const std::string& made) const;

    const std::map<std::string, OrderSource>& sources() const { return sources_; }
    // Whether an order still asks for something.
    bool anyOpenOrder() const;
    // What the standing reservations hold per "article warehouse".
    std::map<std::string, double> reserved() const;

  private:
    struct Conversion {
        std::string made;
        int event = -1;
        std::map<std::string, OrderSource> before;  // the sources as they stood
        std::set<std::string> took;                 // the sources it took something from
        bool keep = true;
        bool standing = true;
    };
    std::map<std::string, OrderSource> sources_;
    std::vector<Conversion> conversions_;
};

}  // namespace zerib::test::history
