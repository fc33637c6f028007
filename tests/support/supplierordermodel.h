#pragma once
// The random histories' own expectation of the supplier orders: what each line of a supplier
// order still asks for, worked out from what the history typed (the order's lines, the receipts
// typed from the order list with the orders they were made of). A receipt serves the orders of
// lower numbers first: each of its lines the order line of the same article and warehouse asked
// at the same price first, then what it holds beyond those the lines of its article in its
// warehouse in turn; what a line asked for beyond that is still on order, what the receipt held
// beyond every line serves nothing. No routine of the program computes a figure here; the
// program is asked only for the numbers it gave the documents.

#include <map>
#include <string>
#include <vector>

namespace zerib::test::history {

struct SupplierOrderLine {
    std::string article, warehouse;
    double left = 0;   // what the line still asks for
    double price = 0;  // the list price it was asked at, in the order's currency, as typed
    int vat = 27;      // the VAT percent it was asked at
    // Its price in forints: the price at the order's rate (a forint order's own).
    double forintPrice = 0;
};

// A line of a receipt as typed: what it received of the article into the warehouse, at a price.
struct ReceivedLine {
    std::string article, warehouse;
    double quantity = 0;
    double price = 0;
    int vat = 27;
};

class SupplierOrderModel {
  public:
    // An order ("BBR number") entered with the lines typed.
    void ordered(const std::string& key, std::vector<SupplierOrderLine> lines);
    // The lines a receipt of the orders `sources` types at `share` of what each line still
    // asks for (to the thousandth, as the history types a share), in the order of the orders'
    // numbers and their own lines, each at the price it was asked at; a line that asks for
    // nothing gives none.
    std::vector<ReceivedLine> receiptOf(std::vector<std::string> sources, double share) const;
    // The receipt `made` of the lines `lines` made of the orders `sources` stored.
    void received(const std::string& made, std::vector<std::string> sources,
                  const std::vector<ReceivedLine>& lines);
    // The standing orders `sources` merged into the new order `made`: what each line still asks
    // for, in the order of the sources' numbers and their own lines, is a line of the new order;
    // a line of an article and warehouse the new order holds already at the same VAT and at a
    // forint price within 1 of it adds its quantity to that line (which keeps its price). The
    // sources ask for nothing from then on.
    void merged(const std::string& made, std::vector<std::string> sources);
    // Whether the storno of the receipt `made` is refused: what it left on order of one of its
    // orders went on into another document that stands (a later receipt or a merge).
    bool remainderWentOn(const std::string& made) const;
    // The receipt `made` cancelled: its orders ask again for what they asked before it.
    void cancelled(const std::string& made);
    bool isReceipt(const std::string& made) const;

    // What each order's lines still ask for, per "article warehouse" (nothing left out).
    std::map<std::string, std::map<std::string, double>> remainders() const;
    // What is still on order from the suppliers per "article warehouse".
    std::map<std::string, double> onOrder() const;
    bool knows(const std::string& key) const { return orders_.count(key) > 0; }
    bool anyLeft(const std::string& key) const;

  private:
    std::map<std::string, std::vector<SupplierOrderLine>> orders_;
    // What each receipt and merge took from, in the history's order.
    struct Taken {
        std::string made;
        bool receipt = true;
        std::vector<std::string> sources;
        std::map<std::string, std::vector<SupplierOrderLine>> before;
        bool standing = true;
    };
    std::vector<Taken> taken_;
};

}  // namespace zerib::test::history
