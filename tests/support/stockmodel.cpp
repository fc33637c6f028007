#include "stockmodel.h"

#include <algorithm>
#include <deque>
#include <cmath>
#include <set>
#include <tuple>
#include <utility>

#include "core/dat.h"
#include "platform/db/statement.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"
#include "randomhistory.h"

namespace zerib::test::history {

namespace {

double round2(double x) {
    return std::round(x * 100) / 100;
}
double round3(double x) {
    return std::round(x * 1000) / 1000;
}

// +1 into the warehouse, -1 out of it, 0 not in the book (a delivery note's goods stay in it
// until invoiced).
int direction(StockKind k) {
    switch (k) {
        case StockKind::CustomerReturn:
        case StockKind::Purchase:
        case StockKind::TransferIn:
        case StockKind::Surplus:
            return 1;
        case StockKind::Note:
            return 0;
        default:
            return -1;
    }
}

bool isOther(StockKind k) {
    return k == StockKind::TransferIn || k == StockKind::TransferOut || k == StockKind::Surplus ||
           k == StockKind::Shortage;
}

std::string keyOf(const StockLine& l) {
    return l.article + " " + l.warehouse;
}

}  // namespace

void StockModel::open(const std::string& key, double quantity, double value, double average) {
    opening_[key] = {quantity, value, average};
}

int StockModel::add(StockDoc doc) {
    docs_.push_back(std::move(doc));
    return static_cast<int>(docs_.size()) - 1;
}

// One line of the book in the order it is replayed.
struct StockModel::Posted {
    int doc = 0, line = 0;
};

// The book replays a year's lines by fulfilment date; one day's documents in the order they
// were entered (document date, then time to the second), within one second issues before
// receipts, then by type, number and line: the program's order, which this model keeps so
// that one day's sale and receipt of an article cost alike on both sides.
std::vector<StockModel::Posted> StockModel::ordered(const std::string& upTo) const {
    std::vector<Posted> out;
    for (int d = 0; d < static_cast<int>(docs_.size()); ++d) {
        const StockDoc& doc = docs_[d];
        if (!doc.standing || doc.draft || direction(doc.kind) == 0) continue;
        if (!upTo.empty() && doc.date > upTo) continue;
        for (int l = 0; l < static_cast<int>(doc.lines.size()); ++l) {
            if (std::find(doc.replaced.begin(), doc.replaced.end(), l) != doc.replaced.end())
                continue;
            if (doc.lines[l].quantity == 0) continue;
            out.push_back({d, l});
        }
    }
    std::stable_sort(out.begin(), out.end(), [this](const Posted& a, const Posted& b) {
        const StockDoc &x = docs_[a.doc], &y = docs_[b.doc];
        const auto key = [](const StockDoc& d, int line) {
            return std::make_tuple(d.date, d.entered, direction(d.kind), d.type, d.number, line);
        };
        return key(x, a.line) < key(y, b.line);
    });
    return out;
}

std::map<std::string, StockFigures> StockModel::replay(
    const std::vector<Posted>& lines, std::map<std::pair<int, int>, double>* costs,
    const std::function<void(const Posted&)>& before,
    std::map<std::pair<int, int>, double>* averages) const {
    struct State {
        double Z = 0, V = 0, A = 0;
        double T = 0;  // what sales took beyond the stock, waiting for a receipt to cost it
        StockFigures f;
    };
    std::map<std::string, State> states;
    const auto stateOf = [&](const std::string& key) -> State& {
        auto it = states.find(key);
        if (it != states.end()) return it->second;
        State s;
        if (const auto o = opening_.find(key); o != opening_.end()) {
            s.Z = o->second.quantity;
            s.V = o->second.value;
            s.A = o->second.average;
        }
        return states.emplace(key, s).first->second;
    };
    for (const auto& [key, o] : opening_) stateOf(key);
    std::map<std::pair<int, int>, double> moved;  // the unit cost each line moved at
    for (const Posted& p : lines) {
        if (before) before(p);
        const StockDoc& doc = docs_[p.doc];
        const StockLine& l = doc.lines[p.line];
        State& s = stateOf(keyOf(l));
        const double q = l.quantity;
        const StockKind k = doc.kind;
        double cost = s.A;
        // The rule of the moving average, as the program has chosen it:
        //  - a sale, a transfer out and a shortage leave at the average; a transfer out or a
        //    shortage of an empty stock without an average at its typed price, which becomes the
        //    average; a return to the supplier at the supplier's price and the costs spread onto
        //    the receipt line it gives back, as that line holds them when the book is replayed
        //    (a cost spread after the return too: the goods gone take their share with them);
        //  - a purchase comes in at its cost, a transfer's receiving side at the cost its goods
        //    left the other warehouse at, a customer return at the cost its sale moved at (the
        //    average when there is none), a surplus at its price;
        //  - the part of a sale beyond the stock is costed by the receipt that covers it (into
        //    the cost of goods sold, at the receipt's price): a sale that empties the stock
        //    leaves no value, one from a stock already at or below 0 leaves the value as it
        //    was, and the receipt into it is worth the new quantity at the receipt's price;
        //  - the part of any other issue beyond the stock (a return to the supplier too: what
        //    the stock held leaves with all its value, as when the return just empties it) left
        //    the warehouse with a value it did not have: the warehouse owes it, its value goes
        //    below 0 by it, and a receipt into it adds its value beyond what covers oversold
        //    sales, until the receipt that brings the quantity back to 0 or above: that one
        //    settles the debt, what is left worth its quantity at that receipt's cost (what the
        //    goods sent away and those that replaced them differ by is a price difference, out
        //    of the book's value);
        //  - a stock on the shelf is never worth less than nothing: a return to the supplier
        //    above the average leaves 0;
        //  - values and averages are not rounded; quantities are kept to the thousandth they
        //    are typed in, so a remainder of binary arithmetic below it is no stock (an
        //    average worked over it, value by a quantity of 1e-16, would be any number).
        if (!l.stockKept) {
            // A service counts in the movements only, at its own price.
            cost = l.price;
            s.Z = s.V = s.T = 0;
        } else if (direction(k) < 0) {
            if (k == StockKind::SupplierReturn)
                cost = doc.base >= 0 && doc.baseLine >= 0 &&
                               doc.baseLine < static_cast<int>(docs_[doc.base].lines.size())
                           ? docs_[doc.base].lines[doc.baseLine].price
                           : l.price;
            else if (isOther(k) && s.A == 0 && s.Z <= 0)
                cost = s.A = l.price;
            const double Z = s.Z;
            s.Z = round3(s.Z - q);
            if (k == StockKind::Sale) {
                const double covered = q < Z ? q : (Z > 0 ? Z : 0);
                s.T = round3(s.T + q - covered);
                // From an empty stock the value stays what it was: what other issues left owed
                // below 0 is still owed.
                s.V = s.Z > 0 ? s.V - q * cost : (Z > 0 ? 0 : s.V);
            } else if (s.Z > 0) {
                // What is left on the shelf is never worth less than nothing (a return to the
                // supplier above the average would leave that).
                s.V = std::max(0.0, s.V - q * cost);
            } else if (s.Z == 0) {
                s.V = 0;
            } else {
                // Beyond the stock: what the stock held leaves with all its value (as an issue
                // that just empties it), the rest at the issue's cost, owed until a receipt
                // fills it.
                s.V = (Z > 0 ? 0 : s.V) - (q - (Z > 0 ? Z : 0)) * cost;
            }
            if (k == StockKind::SupplierReturn) {
                if (s.Z > 0)
                    s.A = s.V / s.Z;
                else if (s.A == 0)
                    s.A = l.price;
            }
        } else {
            if (k == StockKind::TransferIn) {
                const auto it = moved.find({doc.base, p.line});
                cost = it != moved.end() ? it->second : (l.price != 0 ? l.price : s.A);
            } else if (k == StockKind::CustomerReturn) {
                // The first line of the article in the warehouse on the sale, as it moved: a
                // line a correction replaced moved nothing.
                double saleCost = 0;
                if (doc.base >= 0) {
                    const StockDoc& sale = docs_[doc.base];
                    for (int i = 0; i < static_cast<int>(sale.lines.size()); ++i)
                        if (keyOf(sale.lines[i]) == keyOf(l) &&
                            std::find(sale.replaced.begin(), sale.replaced.end(), i) ==
                                sale.replaced.end()) {
                            if (const auto it = moved.find({doc.base, i}); it != moved.end())
                                saleCost = it->second;
                            break;
                        }
                }
                cost = saleCost != 0 ? saleCost : (s.A != 0 ? s.A : l.price);
            } else {
                cost = k == StockKind::Surplus && l.price == 0 ? s.A : l.price;
            }
            const double covered = s.T > 0 ? std::min(q, s.T) : 0;
            s.T = round3(s.T - covered);
            const double Z = s.Z;
            s.Z = round3(s.Z + q);
            // Below 0 the receipts pay what the warehouse owes; the one that brings it back to
            // 0 or above settles it: what is left is worth its quantity at that receipt's cost.
            if (Z <= 0 && s.Z >= 0)
                s.V = s.Z * cost;
            else
                s.V += (q - covered) * cost;
            if (s.Z > 0)
                s.A = s.V / s.Z;
            else if (k != StockKind::CustomerReturn || s.A == 0)
                s.A = cost;
        }
        moved[{p.doc, p.line}] = cost;
        if (averages) (*averages)[{p.doc, p.line}] = s.A;
        if (k == StockKind::Purchase || k == StockKind::SupplierReturn)
            s.f.bought += direction(k) * q;
        else if (k == StockKind::Sale || k == StockKind::CustomerReturn)
            s.f.sold -= direction(k) * q;
        else
            s.f.other += direction(k) * q;
    }
    if (costs) *costs = moved;
    std::map<std::string, StockFigures> out;
    for (auto& [key, s] : states) {
        s.f.quantity = s.Z;
        s.f.value = s.V;
        s.f.average = s.A;
        out[key] = s.f;
    }
    return out;
}

std::map<std::string, StockFigures> StockModel::book(const std::string& upTo) const {
    std::map<std::string, StockFigures> out = replay(ordered(upTo), nullptr);
    // Goods on a delivery note of the date not yet invoiced then (by an invoice that stands).
    const auto by = [&upTo](const StockDoc& d) { return upTo.empty() || d.date <= upTo; };
    for (const StockDoc& d : docs_) {
        if (d.kind != StockKind::Note || !d.standing || d.draft || !by(d)) continue;
        if (d.invoicedBy >= 0 && docs_[d.invoicedBy].standing && by(docs_[d.invoicedBy])) continue;
        for (const StockLine& l : d.lines)
            if (l.stockKept) out[keyOf(l)].onTheWay += l.quantity;
    }
    // A sale left in entry: its lines are off the shelf already, not yet in the book.
    for (const StockDoc& d : docs_) {
        if (d.kind != StockKind::Sale || !d.standing || !d.draft) continue;
        for (const StockLine& l : d.lines)
            if (l.stockKept) out[keyOf(l)].inEntry += l.quantity;
    }
    return out;
}

std::map<std::string, double> StockModel::onHand(const std::string& upTo) const {
    std::map<std::string, double> out;
    for (const auto& [key, f] : book(upTo)) out[key] = f.quantity - f.onTheWay;
    // A correction reverses its invoice's line and moves the kept quantity on its own date; the
    // invoice's line itself stays among the lines on hand counts, on the invoice's date. So it
    // is with a sale's correction (the goods sold stay off the shelf until the correction takes
    // them back) and with a supplier's credit note (the goods received stay on the shelf until
    // the credit note sends them off): the program's rule for the quantity at a date, which the
    // book does not share, since it drops the corrected line as if it had never moved.
    for (const StockDoc& c : docs_) {
        if ((c.kind != StockKind::Sale && c.kind != StockKind::Purchase) || !c.standing ||
            c.draft || c.base < 0 || c.baseLine < 0)
            continue;
        const StockDoc& base = docs_[c.base];
        if (c.baseLine >= static_cast<int>(base.lines.size())) continue;
        const StockLine& corrected = base.lines[c.baseLine];
        if (!corrected.stockKept) continue;
        const auto by = [&upTo](const StockDoc& d) { return upTo.empty() || d.date <= upTo; };
        const double moved = direction(c.kind) * corrected.quantity;
        if (base.standing && !base.draft && by(base)) out[keyOf(corrected)] += moved;
        if (by(c)) out[keyOf(corrected)] -= moved;
    }
    return out;
}

std::map<std::string, StockFigures> StockModel::months(const std::string& year) const {
    std::map<std::string, StockFigures> out;
    for (int m = 1; m <= 12; ++m) {
        const std::string month = year + "." + (m < 10 ? "0" : "") + std::to_string(m);
        for (const auto& [key, f] : book(month + ".31")) out[key + " " + month] = f;
    }
    return out;
}

// The FIFO lists, as the program has chosen them: the opening stock is the first layer, each
// receipt of the year (a purchase, a transfer's receiving side, a surplus) a layer at its
// cost, whatever its date; a return to the supplier takes its quantity off the first layer of
// the article its purchase made. Each issue (a sale, a transfer out, a shortage) of an article
// in a warehouse, by date and number, takes the oldest layers left; a customer return comes off
// the first issue of the article on its invoice (else it is an issue of its own, negative), and
// an issue net negative puts its quantity back onto the first layer left at that layer's cost.
// A transfer's receiving layer costs what its goods cost where they left (their FIFO cost);
// where a back-dated transfer takes goods another brings later, the costs hang on each other
// and are the least solution of those equations (goods no outside receipt stands behind cost 0).
// The consignment settlement values a warehouse's goods first in, first out at the lines' own
// typed forint prices (not at the book's average): goods received sit in layers at their price,
// oldest first; an issue takes the oldest layers first and is valued at its own line's price;
// an issue beyond every layer leaves the newest one below 0, and the next receipt first makes
// that up. What the year's lines before the period leave is the period's opening, one layer at
// its average price. Values are not rounded.
std::map<std::string, StockModel::Settlement> StockModel::settlement(const std::string& warehouse,
                                                                     const std::string& from,
                                                                     const std::string& to) const {
    struct Move {
        std::string date, entered;
        int doc = 0;
        bool in = false;
        double quantity = 0, price = 0;
    };
    std::map<std::string, std::vector<Move>> moves;
    for (int d = 0; d < static_cast<int>(docs_.size()); ++d) {
        const StockDoc& doc = docs_[d];
        if (!doc.standing || doc.draft || direction(doc.kind) == 0 || doc.date > to) continue;
        for (int l = 0; l < static_cast<int>(doc.lines.size()); ++l) {
            const StockLine& line = doc.lines[l];
            if (line.warehouse != warehouse ||
                std::find(doc.replaced.begin(), doc.replaced.end(), l) != doc.replaced.end())
                continue;
            moves[line.article].push_back({doc.date, doc.entered, d, direction(doc.kind) > 0,
                                           line.quantity, line.price});
        }
    }
    for (const auto& [key, o] : opening_)
        if (key.size() > warehouse.size() &&
            key.compare(key.size() - warehouse.size() - 1, std::string::npos, " " + warehouse) ==
                0)
            moves[key.substr(0, key.size() - warehouse.size() - 1)];
    std::map<std::string, Settlement> out;
    for (auto& [article, list] : moves) {
        std::stable_sort(list.begin(), list.end(), [](const Move& a, const Move& b) {
            return std::tie(a.date, a.entered, a.doc) < std::tie(b.date, b.entered, b.doc);
        });
        // (price, quantity left), oldest first.
        std::deque<std::pair<double, double>> layers;
        const auto value = [&layers]() {
            double v = 0;
            for (const auto& [price, left] : layers) v += price * left;
            return v;
        };
        const auto quantity = [&layers]() {
            double q = 0;
            for (const auto& layer : layers) q += layer.second;
            return q;
        };
        const auto start = [&layers](double q, double v) {
            layers.clear();
            if (q != 0) layers.push_back({v / q, q});
        };
        const auto opened = opening_.find(article + " " + warehouse);
        if (opened != opening_.end()) start(opened->second.quantity, opened->second.value);
        Settlement s;
        bool inPeriod = false;
        for (const Move& m : list) {
            if (!inPeriod && m.date >= from) {
                inPeriod = true;
                s.openingQuantity = quantity();
                s.openingValue = value();
                start(s.openingQuantity, s.openingValue);
            }
            if (m.in) {
                double left = m.quantity;
                if (!layers.empty() && layers.back().second < 0) {
                    const double made = std::min(left, -layers.back().second);
                    layers.back().second += made;
                    left -= made;
                }
                if (left > 0) layers.push_back({m.price, left});
                if (inPeriod) {
                    s.inQuantity += m.quantity;
                    s.inValue += m.quantity * m.price;
                }
            } else {
                double left = m.quantity;
                if (layers.empty()) layers.push_back({0, 0});
                while (left > 0) {
                    if (layers.size() == 1 || layers.front().second >= left) {
                        layers.front().second -= left;
                        left = 0;
                    } else {
                        left -= layers.front().second;
                        layers.pop_front();
                    }
                }
                if (inPeriod) {
                    s.outQuantity += m.quantity;
                    s.outValue += m.quantity * m.price;
                }
            }
        }
        if (!inPeriod) {
            s.openingQuantity = quantity();
            s.openingValue = value();
        }
        s.closingQuantity = s.openingQuantity + s.inQuantity - s.outQuantity;
        s.closingValue = value();
        out[article] = s;
    }
    return out;
}

// The consignment sales report classes a warehouse's lines by their document's kind: a sale
// and a customer return are sales (a return less), a purchase and a supplier return purchases
// (a return less); a transfer out (MR-) is a sale and a transfer in (MR+) a purchase only
// before the period or when asked for; a consignment placement or its return, a count and a
// delivery note's goods are neither. The opening is the year's opening stock and what the
// year's classed lines before the period leave, the closing that and the period's purchases
// less its sales. A corrected line stays on its document's day and its correction takes it back
// on its own day (the book drops it instead), as the report sums the documents' lines as they
// stand.
std::map<std::string, StockModel::SalesReport> StockModel::salesReport(
    const std::string& warehouse, const std::string& from, const std::string& to,
    bool otherCounts) const {
    std::map<std::string, SalesReport> out;
    for (const auto& [key, o] : opening_)
        if (key.size() > warehouse.size() &&
            key.compare(key.size() - warehouse.size() - 1, std::string::npos, " " + warehouse) ==
                0)
            out[key.substr(0, key.size() - warehouse.size() - 1)].opening = o.quantity;
    const std::string yearStart = from.substr(0, 5) + "01.01";
    const auto dated = [](const StockDoc& d) {
        return d.entered.size() >= 10 ? d.entered.substr(0, 10) : d.date;
    };
    const auto post = [&](const StockDoc& doc, const StockLine& l, const std::string& date,
                          double sign) {
        if (l.warehouse != warehouse || date < yearStart || date > to) return;
        const bool inPeriod = date >= from;
        const bool other = !inPeriod || otherCounts;
        double purchase = 0, sale = 0;
        switch (doc.kind) {
            case StockKind::Sale: sale = l.quantity; break;
            case StockKind::CustomerReturn: sale = -l.quantity; break;
            case StockKind::Purchase: purchase = l.quantity; break;
            case StockKind::SupplierReturn: purchase = -l.quantity; break;
            case StockKind::TransferIn:
                if (other && doc.type == "MR+") purchase = l.quantity;
                break;
            case StockKind::TransferOut:
                if (other && doc.type == "MR-") sale = l.quantity;
                break;
            default: return;
        }
        SalesReport& r = out[l.article];
        if (inPeriod) {
            r.purchases += sign * purchase;
            r.sales += sign * sale;
        } else {
            r.opening += sign * (purchase - sale);
        }
    };
    for (const StockDoc& d : docs_) {
        if (!d.standing || d.draft) continue;
        for (const StockLine& l : d.lines) post(d, l, dated(d), 1);
        // A correction takes its invoice's (or receipt's) line back on its own day.
        if ((d.kind == StockKind::Sale || d.kind == StockKind::Purchase) && d.base >= 0 &&
            d.baseLine >= 0) {
            const StockDoc& base = docs_[d.base];
            if (base.standing && !base.draft &&
                d.baseLine < static_cast<int>(base.lines.size()))
                post(base, base.lines[d.baseLine], dated(d), -1);
        }
    }
    for (auto& [article, r] : out) {
        r.closing = r.opening + r.purchases - r.sales;
        r.moved = std::abs(r.purchases) > 1e-9 || std::abs(r.sales) > 1e-9;
    }
    return out;
}

std::map<std::pair<int, int>, double> StockModel::averagesAfter() const {
    std::map<std::pair<int, int>, double> out;
    replay(ordered({}), nullptr, {}, &out);
    return out;
}

namespace {

// The least non-negative solution of c = b + A c, where each row of A sums to at most 1 (what a
// transfer took of other transfers' goods, per unit of it) and b holds what it took of layers
// of known cost. A layer that no known cost or uncovered part can be reached from, following
// what each took, stands in a closed circle of transfers moving the same goods round: its least
// cost is 0. The rest is one regular system, solved by Gaussian elimination.
std::vector<double> leastSolution(const std::vector<std::vector<double>>& a,
                                  const std::vector<double>& b,
                                  const std::vector<bool>& grounded) {
    const std::size_t n = b.size();
    std::vector<bool> reaches = grounded;
    for (bool more = true; more;) {
        more = false;
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = 0; j < n && !reaches[i]; ++j)
                if (a[i][j] > 0 && reaches[j]) reaches[i] = more = true;
    }
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < n; ++i)
        if (reaches[i]) open.push_back(i);
    const std::size_t m = open.size();
    std::vector<std::vector<double>> e(m, std::vector<double>(m + 1, 0));
    for (std::size_t r = 0; r < m; ++r) {
        for (std::size_t c = 0; c < m; ++c)
            e[r][c] = (r == c ? 1.0 : 0.0) - a[open[r]][open[c]];
        e[r][m] = b[open[r]];
    }
    for (std::size_t c = 0; c < m; ++c) {
        std::size_t pivot = c;
        for (std::size_t r = c + 1; r < m; ++r)
            if (std::abs(e[r][c]) > std::abs(e[pivot][c])) pivot = r;
        std::swap(e[c], e[pivot]);
        for (std::size_t r = 0; r < m; ++r) {
            if (r == c || e[r][c] == 0) continue;
            const double f = e[r][c] / e[c][c];
            for (std::size_t k = c; k <= m; ++k) e[r][k] -= f * e[c][k];
        }
    }
    std::vector<double> x(n, 0);
    for (std::size_t r = 0; r < m; ++r) x[open[r]] = e[r][m] / e[r][r];
    return x;
}

}  // namespace

std::map<std::string, StockModel::FifoIssue> StockModel::fifo() const {
    struct Layer {
        std::string date, number;
        int line = 0;
        int id = 0;  // its place in `cost`
        double remaining = 0;
        int doc = -1;
    };
    struct Row {
        std::string key, type, number, date;
        int line = 0;
        double quantity = 0;
        int doc = -1, docLine = -1;
        std::vector<std::pair<int, double>> taken;  // (layer, quantity) as matched
    };
    std::vector<double> cost;                        // per layer
    std::vector<std::pair<int, int>> sentBy;         // a transfer's layer: its MR- line
    const auto counts = [this](const StockDoc& d, int l) {
        return d.standing && !d.draft && d.lines[l].quantity != 0 &&
               std::find(d.replaced.begin(), d.replaced.end(), l) == d.replaced.end();
    };
    std::map<std::string, std::vector<Layer>> layers;
    const auto addLayer = [&](const std::string& key, Layer l, double c,
                           std::pair<int, int> from) {
        l.id = static_cast<int>(cost.size());
        cost.push_back(c);
        sentBy.push_back(from);
        layers[key].push_back(l);
    };
    for (const auto& [key, o] : opening_)
        if (o.quantity != 0)
            addLayer(key, {"          ", "", 0, 0, o.quantity}, o.value / o.quantity, {-1, -1});
    std::vector<Row> rows;
    for (int d = 0; d < static_cast<int>(docs_.size()); ++d) {
        const StockDoc& doc = docs_[d];
        for (int l = 0; l < static_cast<int>(doc.lines.size()); ++l) {
            if (!counts(doc, l)) continue;
            const StockLine& line = doc.lines[l];
            if (doc.kind == StockKind::Purchase || doc.kind == StockKind::Surplus ||
                doc.kind == StockKind::TransferIn) {
                const bool transfer = doc.kind == StockKind::TransferIn;
                addLayer(keyOf(line), {doc.date, doc.number, l, 0, line.quantity, d},
                      transfer ? 0 : line.price,
                      transfer ? std::pair{doc.base, l} : std::pair{-1, -1});
            } else if (doc.kind == StockKind::Sale || doc.kind == StockKind::TransferOut ||
                       doc.kind == StockKind::Shortage) {
                rows.push_back(
                    {keyOf(line), doc.type, doc.number, doc.date, l, line.quantity, d, l, {}});
            }
        }
    }
    for (auto& [key, list] : layers)
        std::stable_sort(list.begin(), list.end(), [](const Layer& a, const Layer& b) {
            return std::tie(a.date, a.number, a.line) < std::tie(b.date, b.number, b.line);
        });
    // Returns to the supplier off their purchase's first layer of the article.
    for (const StockDoc& doc : docs_) {
        if (doc.kind != StockKind::SupplierReturn || doc.base < 0) continue;
        for (int l = 0; l < static_cast<int>(doc.lines.size()); ++l) {
            if (!counts(doc, l)) continue;
            for (Layer& layer : layers[keyOf(doc.lines[l])])
                if (layer.doc == doc.base) {
                    layer.remaining -= doc.lines[l].quantity;
                    break;
                }
        }
    }
    // Customer returns off their invoice's first issue of the article.
    for (const StockDoc& doc : docs_) {
        if (doc.kind != StockKind::CustomerReturn) continue;
        for (int l = 0; l < static_cast<int>(doc.lines.size()); ++l) {
            if (!counts(doc, l)) continue;
            const StockLine& line = doc.lines[l];
            Row* found = nullptr;
            const std::string saleType = "E" + doc.type.substr(1);
            if (doc.base >= 0)
                for (Row& r : rows)
                    if (r.key == keyOf(line) && r.type == saleType &&
                        r.number == docs_[doc.base].number && (!found || r.line < found->line))
                        found = &r;
            if (found)
                found->quantity -= line.quantity;
            else
                rows.push_back(
                    {keyOf(line), doc.type, doc.number, doc.date, l, -line.quantity, -1, -1, {}});
        }
    }
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        return std::tie(a.key, a.date, a.number, a.line) <
               std::tie(b.key, b.date, b.number, b.line);
    });
    // Which layers each issue takes does not hang on their costs.
    for (Row& r : rows) {
        if (r.quantity == 0) continue;
        double q = r.quantity;
        for (Layer& l : layers[r.key]) {
            if (l.remaining <= 1e-9) continue;
            if (q < 0) {
                l.remaining -= q;
                r.taken.push_back({l.id, q});
                break;
            }
            if (q <= 1e-9) break;
            const double taken = std::min(q, l.remaining);
            r.taken.push_back({l.id, taken});
            l.remaining -= taken;
            q -= taken;
        }
    }
    // A transfer's receiving layer costs what its MR- line took out of the other warehouse, per
    // unit: where that took other transfers' goods, the costs are the least solution of those
    // equations (see leastSolution). A layer whose MR- line is not found costs 0.
    std::map<std::pair<int, int>, const Row*> sending;
    for (const Row& r : rows)
        if (r.doc >= 0 && docs_[r.doc].kind == StockKind::TransferOut && r.quantity != 0)
            sending[{r.doc, r.docLine}] = &r;
    std::vector<int> unknown(cost.size(), -1), unknowns;
    for (int id = 0; id < static_cast<int>(cost.size()); ++id)
        if (sending.contains(sentBy[id])) {
            unknown[id] = static_cast<int>(unknowns.size());
            unknowns.push_back(id);
        }
    const std::size_t n = unknowns.size();
    std::vector<std::vector<double>> a(n, std::vector<double>(n, 0));
    std::vector<double> b(n, 0);
    std::vector<bool> grounded(n, false);
    for (std::size_t i = 0; i < n; ++i) {
        const Row& r = *sending.at(sentBy[unknowns[i]]);
        double covered = 0;
        for (const auto& [id, q] : r.taken) {
            covered += q;
            if (unknown[id] >= 0) {
                a[i][unknown[id]] += q / r.quantity;
            } else {
                b[i] += q * cost[id] / r.quantity;
                grounded[i] = true;
            }
        }
        if (covered < r.quantity - 1e-9) grounded[i] = true;
    }
    const std::vector<double> solved = leastSolution(a, b, grounded);
    for (std::size_t i = 0; i < n; ++i) cost[unknowns[i]] = solved[i];
    std::map<std::string, FifoIssue> result;
    for (const Row& r : rows) {
        if (r.quantity == 0) continue;
        double c = 0;
        for (const auto& [id, q] : r.taken) c += q * cost[id];
        FifoIssue& out = result[r.type + " " + r.number + " " + r.key];
        out.quantity += r.quantity;
        out.cost += c;
    }
    return result;
}

// ---- feeding the model

namespace {

bool stockKept(const std::string& article) {
    return article != "S001";
}

// Where the history sells an article from: the shop's K001 from warehouse 3, the rest from 1.
std::string warehouseOf(const std::string& article) {
    return article == "K001" ? "3" : "1";
}

// The transfer's typed price: 70 % of the article's usual price.
double transferPrice(const std::string& article) {
    static const std::map<std::string, double> usual = {
        {"A001", 3900}, {"A002", 24700}, {"B001", 750}, {"B002", 5000}, {"K001", 3000}};
    const auto it = usual.find(article);
    return it == usual.end() ? 0 : it->second * 0.7;
}

}  // namespace

StockFeed::StockFeed(core::Td& td, std::string year) : td_(td), year_(std::move(year)) {
    // The opening stock of the year, as the book starts from it.
    db::Statement s(td_.db1,
                    "select ARUKOD, RAKTAR, coalesce(NYITOMENNY, 0), coalesce(NYITOERT, 0), "
                    "coalesce(NYATLAGAR, 0), coalesce(ATLAGAR, 0) from KESZLET");
    s.open();
    while (s.fetch()) {
        const double q = s.value(2).asDouble(), v = s.value(3).asDouble();
        const double average = q != 0 ? v / q : s.value(5).asDouble();
        model_.open(text::trim(s.value(0).asString()) + " " + text::trim(s.value(1).asString()), q,
                    v, average);
    }
}

std::vector<int> StockFeed::movement(
    const std::string& pair, const std::optional<std::pair<std::string, std::string>>& made,
    const std::string& date, const std::vector<StockLine>& lines, const std::string& to) {
    StockDoc out;
    out.kind = StockKind::TransferOut;
    out.date = date;
    if (made) {
        out.type = pair + "-";
        out.number = made->second;
        out.entered = entered(out.type, out.number);
    }
    out.lines = lines;
    const int sent = model_.add(out);
    StockDoc in = out;
    in.kind = StockKind::TransferIn;
    in.type = pair + "+";
    in.entered = entered(in.type, in.number);
    in.base = sent;
    for (StockLine& l : in.lines) l.warehouse = to;
    return {sent, model_.add(in)};
}

std::string StockFeed::entered(const std::string& type, const std::string& number) {
    db::Statement s(td_.db1,
                    "select BIZKELT, BIZTIME from FORGFEJ where TIPUS = :t and BIZONYLAT = :b "
                    "and AKTIV = 'I' order by VERZIO desc");
    s.setParam("t", type);
    s.setParam("b", number);
    s.open();
    std::string out;
    if (s.fetch())
        out = text::trim(s.value(0).asString()) + " " + text::trim(s.value(1).asString());
    s.close();
    return out;
}

void StockFeed::applied(
    const std::vector<Event>& events, int index,
    const std::function<std::optional<std::pair<std::string, std::string>>(int)>& docOf) {
    const Event& e = events[index];
    const auto made = docOf(index);
    const auto first = [&](int event) -> int {
        const auto it = of_.find(event);
        return it == of_.end() || it->second.empty() ? -1 : it->second.front();
    };
    const auto typed = [&](StockKind kind, const std::vector<Line>& lines, bool purchase) {
        StockDoc d;
        d.kind = kind;
        if (made) {
            d.type = made->first;
            d.number = made->second;
            d.entered = entered(d.type, d.number);
        }
        d.date = day(e.date);
        for (const Line& l : lines) {
            d.lines.push_back({l.article, purchase ? "1" : warehouseOf(l.article), l.quantity,
                               purchase ? l.price : 0, stockKept(l.article)});
            d.typedPrice.push_back(l.price);
        }
        return d;
    };
    switch (e.act) {
        case Act::Sale:
        case Act::Final:
            of_[index] = {model_.add(typed(StockKind::Sale, e.lines, false))};
            break;
        case Act::Note:
            of_[index] = {model_.add(typed(StockKind::Note, e.lines, false))};
            break;
        case Act::Purchase:
            of_[index] = {model_.add(typed(StockKind::Purchase, e.lines, true))};
            break;
        case Act::NextVersion: {
            const int id = first(e.target);
            if (id < 0) break;
            StockDoc& d = model_.doc(id);
            const StockDoc next = typed(d.kind, e.lines, false);
            d.lines = next.lines;
            d.date = next.date;
            d.entered = entered(d.type, d.number);
            break;
        }
        case Act::Storno: {
            const auto it = of_.find(e.target);
            if (it == of_.end()) break;
            // A placement the consignee gave goods back of is not cancelled: its returns
            // stand on it.
            if (events[e.target].act == Act::Consign && !it->second.empty())
                for (const auto& [placedLine, given] : consignedBack_)
                    if (placedLine.first == it->second.front() && given > 0) {
                        cancelledGivenBack_.push_back("the storno of " +
                                                      model_.doc(placedLine.first).type + " " +
                                                      model_.doc(placedLine.first).number);
                        break;
                    }
            for (const int id : it->second) {
                StockDoc& d = model_.doc(id);
                d.standing = false;
                // A cancelled correction gives its invoice's line back.
                if (d.kind == StockKind::Sale && d.base >= 0 && d.baseLine >= 0) {
                    auto& replaced = model_.doc(d.base).replaced;
                    replaced.erase(std::remove(replaced.begin(), replaced.end(), d.baseLine),
                                   replaced.end());
                }
            }
            break;
        }
        case Act::Return:
        case Act::ReturnLine:
        case Act::SupplierReturn: {
            const int base = first(e.target);
            const int n = e.act == Act::ReturnLine ? e.line : 0;
            if (base < 0 || static_cast<int>(model_.doc(base).lines.size()) <= n) break;
            const StockDoc& sale = model_.doc(base);
            const StockLine& line = sale.lines[n];
            StockDoc d = typed(e.act == Act::SupplierReturn ? StockKind::SupplierReturn
                                                            : StockKind::CustomerReturn,
                               {}, false);
            d.base = base;
            d.baseLine = n;
            d.lines.push_back({line.article, line.warehouse, TypedShareOf(line.quantity, e.share),
                               line.price, line.stockKept});
            of_[index] = {model_.add(d)};
            break;
        }
        case Act::Credit:
        case Act::CreditLine: {
            const int base = first(e.target);
            const int n = e.act == Act::CreditLine ? e.line : 0;
            if (base < 0 || static_cast<int>(model_.doc(base).lines.size()) <= n) break;
            StockLine line = model_.doc(base).lines[n];
            model_.doc(base).replaced.push_back(n);
            StockDoc d = typed(StockKind::Sale, {}, false);
            d.base = base;
            d.baseLine = n;
            // The kept quantity, sold again on the correction's date.
            line.quantity = TypedShareOf(line.quantity, 1 - e.share);
            d.lines.push_back(line);
            of_[index] = {model_.add(d)};
            break;
        }
        case Act::NoteInvoice: {
            const int note = first(e.target);
            if (note < 0) break;
            StockDoc d = typed(StockKind::Sale, {}, false);
            d.lines = model_.doc(note).lines;
            d.base = note;
            const int id = model_.add(d);
            model_.doc(note).invoicedBy = id;
            of_[index] = {id};
            break;
        }
        case Act::ReceiptCost: {
            const int id = first(e.target);
            if (id < 0) break;
            StockDoc& d = model_.doc(id);
            // The receipt keeps one cost item a code: a cost of a code recorded before is
            // replaced by the new amount.
            d.costs[e.items.front().code] = std::stod(e.items.front().amount);
            d.spreadCost = 0;
            for (const auto& [code, amount] : d.costs) d.spreadCost += amount;
            // Each line's share of the costs by its net value, per unit to the fillér, on top
            // of its typed price.
            double net = 0;
            for (std::size_t i = 0; i < d.lines.size(); ++i)
                net += round2(d.lines[i].quantity * d.typedPrice[i]);
            for (std::size_t i = 0; i < d.lines.size(); ++i) {
                StockLine& l = d.lines[i];
                if (l.quantity == 0 || net == 0) continue;
                const double share = l.quantity * d.typedPrice[i] / net;
                l.price = d.typedPrice[i] + round2(d.spreadCost * share / l.quantity);
            }
            break;
        }
        case Act::Transfer:
        case Act::Consign: {
            // A transfer and a consignment placement alike: the sending side out at the sending
            // warehouse's average, the receiving side in at what the sending line took out.
            const bool consigned = e.act == Act::Consign;
            // The line's price as typed (the consignment settlement values it), else the
            // transfer's usual one.
            std::vector<StockLine> lines;
            for (const Line& l : e.lines)
                lines.push_back({l.article, e.warehouse, l.quantity,
                                 l.price != 0 ? l.price : transferPrice(l.article),
                                 stockKept(l.article)});
            of_[index] = movement(consigned ? "MB" : "MR", made, day(e.date), lines, e.to);
            break;
        }
        case Act::ConsignReturn: {
            // What the consignee gives back of the placement's line, out of the consignment
            // warehouse and back into the one it was sent from. The return form refuses more
            // than is left of the line after its earlier returns: a return of more stored is
            // noted for the checker.
            const int placed = first(e.target);
            if (placed < 0 || !made) break;
            const StockDoc& placement = model_.doc(placed);
            if (e.line >= static_cast<int>(placement.lines.size())) break;
            // A cancelled placement is given back of no more.
            if (!placement.standing)
                cancelledGivenBack_.push_back("the return " + made->first + " " + made->second);
            StockLine line = placement.lines[e.line];
            const std::string from = line.warehouse;
            double& given = consignedBack_[{placed, e.line}];
            const double quantity = TypedShareOf(line.quantity, e.share);
            if (given + quantity > line.quantity + 0.0005)
                overReturned_.push_back(made->first + " " + made->second);
            given += quantity;
            line.quantity = quantity;
            line.warehouse = events[e.target].to;
            of_[index] = movement("MB", made, day(e.date), {line}, from);
            break;
        }
        case Act::Stocktaking:
            stocktaking(e);
            of_[index] = counted_;
            break;
        case Act::DraftElsewhere: {
            // The invoice cancelled here.
            Event storno = e;
            storno.act = Act::Storno;
            std::vector<Event> alone = events;
            alone[index] = storno;
            applied(alone, index,
                    [](int) { return std::optional<std::pair<std::string, std::string>>(); });
            // The other desk's sale: stored, or no document yet.
            StockDoc d = typed(StockKind::Sale, e.lines, false);
            d.draft = e.share != 1 || !made;
            of_[index] = {model_.add(d)};
            break;
        }
        case Act::CountDuringSale: {
            // The desk's sale, when it was stored while the count was open.
            int sold = -1;
            if (made) {
                Event sale = e;
                sale.lines.erase(sale.lines.begin());
                StockDoc d = typed(StockKind::Sale, sale.lines, false);
                d.date = day(e.date.substr(0, 3) +
                             text::formatFloat("00", std::stoi(e.date.substr(3, 2)) + 1));
                sold = model_.add(d);
            }
            Event count = e;
            count.lines = {e.lines.front()};
            stocktaking(count);
            if (sold >= 0) counted_.push_back(sold);
            of_[index] = counted_;
            break;
        }
        case Act::Convert:
        case Act::ConvertSeveral:
        case Act::DropRemainder: {
            if (!made || e.into.empty()) break;
            // The reservation's remainder is the orders' figure: the lines are read as the
            // conversion stored them.
            StockDoc d;
            d.kind = e.into == "EBS" ? StockKind::Note : StockKind::Sale;
            d.type = made->first;
            d.number = made->second;
            d.entered = entered(d.type, d.number);
            d.date = day(e.date);
            db::Statement s(td_.db1,
                            "select S.ARUKOD, S.RAKTAR, S.MENNYISEG from FORGSOR S join FORGFEJ F "
                            "on F.TIPUS = S.TIPUS and F.BIZONYLAT = S.BIZONYLAT and F.VERZIO = "
                            "S.VERZIO where F.TIPUS = :t and F.BIZONYLAT = :b and F.AKTIV = 'I' "
                            "order by S.TETELSOR");
            s.setParam("t", d.type);
            s.setParam("b", d.number);
            s.open();
            while (s.fetch()) {
                const std::string article = text::trim(s.value(0).asString());
                d.lines.push_back({article, text::trim(s.value(1).asString()),
                                   s.value(2).asDouble(), 0, stockKept(article)});
            }
            of_[index] = {model_.add(d)};
            break;
        }
        // ---- events drawn apart from the rest: the supplier's euro and lower-rate invoices
        // (and those typed from his orders) received as his forint ones are (a euro line's cost
        // its price at the invoice's rate), their next version and credit note as a sale's are.
        case Act::OtherPurchase:
        case Act::SupplierReceipt:
        case Act::SupplierNextVersion: {
            std::vector<Line> lines = e.lines;
            if (e.euro)
                for (Line& l : lines) l.price *= std::stod(e.rate);
            StockDoc d = typed(StockKind::Purchase, lines, true);
            if (e.act == Act::OtherPurchase || e.act == Act::SupplierReceipt) {
                of_[index] = {model_.add(d)};
                break;
            }
            const int id = first(e.target);
            if (id < 0) break;
            StockDoc& was = model_.doc(id);
            was.lines = d.lines;
            was.typedPrice = d.typedPrice;
            was.date = d.date;
            was.entered = entered(was.type, was.number);
            // A next version's lines carry none of the costs spread onto the one it replaces.
            was.costs.clear();
            was.spreadCost = 0;
            break;
        }
        case Act::SupplierCredit: {
            const int base = first(e.target);
            if (base < 0 || model_.doc(base).lines.empty()) break;
            StockLine line = model_.doc(base).lines[0];
            model_.doc(base).replaced.push_back(0);
            StockDoc d = typed(StockKind::Purchase, {}, true);
            d.base = base;
            d.baseLine = 0;
            // The kept quantity, received again on the correction's date at its cost.
            line.quantity = TypedShareOf(line.quantity, 1 - e.share);
            d.lines.push_back(line);
            d.typedPrice.push_back(model_.doc(base).typedPrice.empty()
                                       ? line.price
                                       : model_.doc(base).typedPrice[0]);
            of_[index] = {model_.add(d)};
            break;
        }
        default:
            break;
    }
}

// What the warehouse's count finds: every article on the shelf at the cut-off date as the model
// holds it (on hand at the end of that day), the event's lines off by their quantity.
std::map<std::string, std::string> StockFeed::count(const Event& e) {
    std::map<std::string, double> found;
    for (const auto& [key, quantity] : model_.onHand(day(e.date))) {
        const auto space = key.find(' ');
        if (key.substr(space + 1) != e.warehouse || !stockKept(key.substr(0, space))) continue;
        found[key.substr(0, space)] = quantity;
    }
    for (const Line& l : e.lines) found[l.article] += l.quantity;
    lastCount_.clear();
    for (const auto& [article, quantity] : found)
        lastCount_[article] = text::formatFloat("0.###", std::max(0.0, round3(quantity)));
    return lastCount_;
}

// A count compares what was found with the quantity on hand at its cut-off date (goods on
// delivery notes are not on the shelf; a line a later correction took back was), as the
// program has chosen to read the warehouse's quantity at that date rather than today's; the
// difference is booked on that date, a surplus at the book's average of that day.
void StockFeed::stocktaking(const Event& e) {
    counted_.clear();
    const std::string cutoff = day(e.date);
    const auto then = model_.book(cutoff);
    const auto onHand = model_.onHand(cutoff);
    StockDoc surplus, shortage;
    surplus.kind = StockKind::Surplus;
    shortage.kind = StockKind::Shortage;
    surplus.type = "ML+";
    shortage.type = "ML-";
    surplus.date = shortage.date = cutoff;
    for (const auto& [article, typedCount] : lastCount_) {
        const std::string key = article + " " + e.warehouse;
        const double found = std::stod(typedCount);
        const auto atCutoff = then.find(key);
        const auto held = onHand.find(key);
        const double difference = round3(found - (held == onHand.end() ? 0 : held->second));
        if (std::abs(difference) < 0.0005) continue;
        const double average = atCutoff == then.end() ? 0 : atCutoff->second.average;
        (difference > 0 ? surplus : shortage)
            .lines.push_back({article, e.warehouse, std::abs(difference), average, true});
    }
    for (StockDoc* d : {&shortage, &surplus}) {
        if (d->lines.empty()) continue;
        // The count's documents, the newest of their type.
        db::Statement s(td_.db1,
                        "select first 1 BIZONYLAT, BIZKELT, BIZTIME from FORGFEJ where TIPUS = "
                        ":t order by BIZKELT desc, BIZTIME desc, BIZONYLAT desc");
        s.setParam("t", d->type);
        s.open();
        if (s.fetch()) {
            d->number = text::trim(s.value(0).asString());
            d->entered =
                text::trim(s.value(1).asString()) + " " + text::trim(s.value(2).asString());
        }
        s.close();
        counted_.push_back(model_.add(*d));
    }
}

}  // namespace zerib::test::history
