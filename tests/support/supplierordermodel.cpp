/*
 * Keeps in memory what each supplier order line still asks for while orders, receipts, merges and
 * cancellations follow one another. Receipts lower the lines in place, and merges move what is
 * left into a new order. Both are also appended to one list in the order they happen, where a
 * receipt keeps its orders' lines as they stood before it. That list decides whether a receipt may
 * still be cancelled and supplies the lines to put back, so calls must come in the history's own
 * order.
 */
#include "supplierordermodel.h"

#include "randomhistory.h"

#include <algorithm>
#include <cmath>

namespace zerib::test::history {

namespace {

std::string keyOf(const std::string& article, const std::string& warehouse) {
    return article + " " + warehouse;
}

// The article and warehouse with the price asked, to a ten-thousandth.
std::string pricedKeyOf(const std::string& article, const std::string& warehouse, double price) {
    // The price becomes a whole number so that equal prices give equal text: 12.5 ends the key as
    // "@125000". received() cuts the key at the first "@" to get back to the plain key.
    return keyOf(article, warehouse) + "@" + std::to_string(std::llround(price * 10000));
}

// Half a thousandth: quantities are kept to the thousandth, so anything smaller is rounding
// residue and counts as nothing.
constexpr double kNothing = 0.0005;

}  // namespace

void SupplierOrderModel::ordered(const std::string& key, std::vector<SupplierOrderLine> lines) {
    orders_[key] = std::move(lines);
}

std::vector<ReceivedLine> SupplierOrderModel::receiptOf(std::vector<std::string> sources,
                                                        double share) const {
    // Keys compare as text. received() sorts the same way, so lines are typed and served in one
    // order.
    std::sort(sources.begin(), sources.end());
    std::vector<ReceivedLine> out;
    for (const std::string& s : sources) {
        const auto it = orders_.find(s);
        if (it == orders_.end()) continue;
        for (const SupplierOrderLine& l : it->second) {
            if (l.left < kNothing) continue;
            const double quantity = TypedShareOf(l.left, share);
            if (quantity < kNothing) continue;
            out.push_back({l.article, l.warehouse, quantity, l.price, l.vat});
        }
    }
    return out;
}

void SupplierOrderModel::received(const std::string& made, std::vector<std::string> sources,
                                  const std::vector<ReceivedLine>& lines) {
    std::sort(sources.begin(), sources.end());
    Taken t{made, true, sources, {}, true};
    // The copy must be taken before any line is served, since cancelled() puts it back whole. An
    // order not known yet gets an empty entry here.
    for (const std::string& s : sources) t.before[s] = orders_[s];
    taken_.push_back(std::move(t));
    // What the receipt holds per article, warehouse and price.
    std::map<std::string, double> held;
    for (const ReceivedLine& l : lines)
        held[pricedKeyOf(l.article, l.warehouse, l.price)] += l.quantity;
    // Takes the smaller of what the line asks and what is at hand, and lowers both: a line asking
    // 10 with 12 at hand ends at 0 and leaves 2.
    const auto serve = [](SupplierOrderLine& l, double& rest) {
        const double take = std::min(l.left, std::max(0.0, rest));
        rest -= take;
        l.left -= take;
    };
    // Each receipt line its own order line first, the orders of lower numbers first.
    for (const std::string& s : sources)
        for (SupplierOrderLine& l : orders_[s])
            serve(l, held[pricedKeyOf(l.article, l.warehouse, l.price)]);
    // What is beyond those serves the lines of its article in its warehouse in turn.
    std::map<std::string, double> beyond;
    // With lines of 10 at price 100 and 5 at price 120, a receipt of 12 at 100 serves the first
    // line fully. The 2 over lose their price here and lower the second line to 3.
    for (const auto& [key, rest] : held)
        if (rest > 0) beyond[key.substr(0, key.find('@'))] += rest;
    for (const std::string& s : sources)
        for (SupplierOrderLine& l : orders_[s]) {
            serve(l, beyond[keyOf(l.article, l.warehouse)]);
            // What a line still asks for is to the thousandth, as it was typed.
            l.left = std::round(l.left * 1000) / 1000;
        }
}

void SupplierOrderModel::merged(const std::string& made, std::vector<std::string> sources) {
    std::sort(sources.begin(), sources.end());
    // The lines before a merge are not kept, because only receipts are ever cancelled.
    taken_.push_back({made, false, sources, {}, true});
    std::vector<SupplierOrderLine> into;
    for (const std::string& s : sources) {
        for (SupplierOrderLine& l : orders_[s]) {
            if (l.left < kNothing) continue;
            // The price is compared with the line already taken over, which keeps its own. After a
            // line at 1000, one at 1001 joins it, but one at 1002 starts a new line.
            const auto same =
                std::find_if(into.begin(), into.end(), [&l](const SupplierOrderLine& m) {
                    return m.article == l.article && m.warehouse == l.warehouse && m.vat == l.vat &&
                           std::fabs(m.forintPrice - l.forintPrice) <= 1;
                });
            if (same != into.end())
                same->left += l.left;
            else
                into.push_back(l);
            // Cleared only after the quantity has been added or copied, so it is never on order
            // twice.
            l.left = 0;
        }
    }
    orders_[made] = std::move(into);
}

bool SupplierOrderModel::remainderWentOn(const std::string& made) const {
    // Only documents stored after the receipt matter, and sharing one order key with it is enough;
    // quantities are not compared.
    const auto it = std::find_if(taken_.begin(), taken_.end(), [&](const Taken& t) {
        return t.made == made && t.receipt && t.standing;
    });
    if (it == taken_.end()) return false;
    for (auto later = std::next(it); later != taken_.end(); ++later) {
        if (!later->standing) continue;
        // A later document took from one of its orders: what it left of that order.
        for (const std::string& s : later->sources)
            if (it->before.count(s)) return true;
    }
    return false;
}

void SupplierOrderModel::cancelled(const std::string& made) {
    for (Taken& t : taken_) {
        if (t.made != made || !t.receipt || !t.standing) continue;
        t.standing = false;
        // Overwrites the orders as a whole, so whatever a later document took from them would be
        // lost. remainderWentOn() has to be asked first.
        for (const auto& [s, before] : t.before) orders_[s] = before;
    }
}

bool SupplierOrderModel::isReceipt(const std::string& made) const {
    return std::any_of(taken_.begin(), taken_.end(),
                       [&](const Taken& t) { return t.made == made && t.receipt && t.standing; });
}

std::map<std::string, std::map<std::string, double>> SupplierOrderModel::remainders() const {
    std::map<std::string, std::map<std::string, double>> out;
    for (const auto& [key, lines] : orders_)
        for (const SupplierOrderLine& l : lines)
            if (l.left >= kNothing) out[key][keyOf(l.article, l.warehouse)] += l.left;
    return out;
}

std::map<std::string, double> SupplierOrderModel::onOrder() const {
    std::map<std::string, double> out;
    for (const auto& [key, lines] : remainders())
        for (const auto& [k, v] : lines) out[k] += v;
    return out;
}

bool SupplierOrderModel::anyLeft(const std::string& key) const {
    const auto it = orders_.find(key);
    if (it == orders_.end()) return false;
    return std::any_of(it->second.begin(), it->second.end(),
                       [](const SupplierOrderLine& l) { return l.left >= kNothing; });
}

}  // namespace zerib::test::history
