#include "ordermodel.h"

#include "randomhistory.h"

#include <algorithm>
#include <cmath>

namespace zerib::test::history {

namespace {

std::string keyOf(const OrderLine& l) {
    return l.article + " " + l.warehouse;
}

// The article and warehouse with the price the line was asked at.
std::string pricedKeyOf(const OrderLine& l) {
    return keyOf(l) + "@" + std::to_string(std::llround(l.price * 10000)) + " " +
           std::to_string(std::llround(l.discount * 10000));
}

// A share of a quantity as the history types a base's line.
double shareOf(double quantity, double share) {
    return TypedShareOf(quantity, share);
}

// Half away from zero to whole units, with a hair's tolerance for the binary residue of
// a product whose decimals make a half.
double wholeUnits(double x) {
    const double r = std::floor(std::fabs(x) + 0.5 + 1e-7);
    return x < 0 ? -r : r;
}

}  // namespace

void OrderModel::ordered(const std::string& key, const std::string& date,
                         std::vector<OrderLine> lines, const std::string& currency, double rate) {
    sources_[key] = {date, std::move(lines), currency, rate};
}

void OrderModel::merged(const std::string& made, const std::string& date,
                        const std::vector<std::string>& sources, bool combine) {
    if (sources.empty()) return;
    const OrderSource& last = sources_[sources.back()];
    OrderSource into{date, {}, last.currency, last.rate};
    const bool forint = into.currency == "HUF";
    std::vector<std::string> byNumber = sources;
    std::sort(byNumber.begin(), byNumber.end());
    // The quantity-weighted sums of the lines each line of the new order is made of, by its
    // place in the new order.
    struct Weighted {
        int parts = 0;
        double price = 0, netPrice = 0, currencyNet = 0;
    };
    std::map<std::size_t, Weighted> sums;
    for (const std::string& s : byNumber) {
        for (OrderLine& l : sources_[s].lines) {
            if (l.left > 0.0005) {
                // A quantity ordered at another VAT keeps its own line, taxed as ordered.
                auto same = std::find_if(into.lines.begin(), into.lines.end(),
                                         [&](const OrderLine& m) {
                                             return keyOf(m) == keyOf(l) && m.vat == l.vat &&
                                                    m.vatCode == l.vatCode;
                                         });
                if (!combine || same == into.lines.end()) {
                    same = into.lines.insert(into.lines.end(), l);
                    same->left = 0;
                }
                same->left += l.left;
                Weighted& w = sums[static_cast<std::size_t>(same - into.lines.begin())];
                ++w.parts;
                w.price += l.left * l.price * (1 - l.discount / 100);
                w.netPrice += l.left * l.netPrice;
                w.currencyNet += l.left * l.currencyNet;
            }
            l.left = 0;
        }
    }
    for (auto& [at, w] : sums) {
        OrderLine& l = into.lines[at];
        if (w.parts > 1) {
            l.price = w.price / l.left;
            l.discount = 0;
            // What the combined line asks in the currency, to the cent as a list price is.
            l.currencyNet = wholeUnits(100 * w.currencyNet / l.left) / 100;
            if (forint) l.netPrice = w.netPrice / l.left;
        }
        // In a currency each line is priced at the new order's rate as a line is entered, to
        // the whole forint (the histories' orders are customers', at 0 forint decimals, and
        // carry no final discount).
        if (!forint) l.netPrice = wholeUnits(into.rate * l.currencyNet);
    }
    sources_[made] = std::move(into);
}

std::pair<double, double> OrderModel::forintTotals(const std::string& key) const {
    const auto it = sources_.find(key);
    if (it == sources_.end()) return {0, 0};
    double net = 0, vat = 0;
    for (const OrderLine& l : it->second.lines) {
        const double lineNet = wholeUnits(l.left * l.netPrice);
        net += lineNet;
        vat += wholeUnits(lineNet * l.vat);
    }
    return {net, net + vat};
}

void OrderModel::reservedByHand(const std::string& order, const std::string& reservation,
                                double share) {
    OrderSource& from = sources_[order];
    OrderSource made{from.date, {}};
    for (OrderLine& l : from.lines) {
        const double take = std::min(l.left, shareOf(l.left, share));
        if (take <= 0) continue;
        made.lines.push_back({l.article, l.warehouse, take, l.price, l.discount});
        l.left -= take;
    }
    sources_[reservation] = std::move(made);
}

void OrderModel::reservedAutomatically(const std::string& order, const std::string& reservation,
                                       const std::map<std::string, double>& free, bool keep) {
    std::map<std::string, double> left = free;
    OrderSource& from = sources_[order];
    OrderSource made{from.date, {}};
    for (OrderLine& l : from.lines) {
        double& available = left[keyOf(l)];
        const double take = available <= 0 ? 0 : std::min(l.left, available);
        if (take > 0) {
            made.lines.push_back({l.article, l.warehouse, take, l.price, l.discount});
            available -= take;
            l.left -= take;
        }
        if (!keep) l.left = 0;
    }
    sources_[reservation] = std::move(made);
}

void OrderModel::converted(const std::string& made, int event,
                           const std::vector<std::string>& sources, double share, bool keep) {
    Conversion c{made, event, {}, {}, keep, true};
    std::vector<std::string> ordered = sources;
    std::sort(ordered.begin(), ordered.end());
    // What the document's lines take per article, warehouse and price: each reservation's
    // lines at the share.
    std::map<std::string, double> taken;
    for (const std::string& s : ordered) {
        c.before[s] = sources_[s];
        for (const OrderLine& l : sources_[s].lines)
            taken[pricedKeyOf(l)] += shareOf(l.left, share);
    }
    // Each line of the document its own reservation line first, then what is beyond those by
    // article and warehouse.
    std::map<std::string, double> beyond;
    // A line takes what is left of it, at most what the document still has to place.
    const auto serve = [&c](const std::string& s, OrderLine& l, double& rest) {
        const double take = std::min(l.left, std::max(0.0, rest));
        if (take > 0) c.took.insert(s);
        rest -= take;
        l.left -= take;
    };
    for (const std::string& s : ordered)
        for (OrderLine& l : sources_[s].lines) serve(s, l, taken[pricedKeyOf(l)]);
    for (const auto& [key, rest] : taken)
        if (rest > 0) beyond[key.substr(0, key.find('@'))] += rest;
    for (const std::string& s : ordered) {
        for (OrderLine& l : sources_[s].lines) {
            serve(s, l, beyond[keyOf(l)]);
            if (!keep) l.left = 0;
        }
    }
    conversions_.push_back(std::move(c));
}

bool OrderModel::madeByConversion(const std::string& made) const {
    return std::any_of(conversions_.begin(), conversions_.end(),
                       [&](const Conversion& c) { return c.made == made && c.standing; });
}

bool OrderModel::remainderWentOn(const std::string& made) const {
    const auto it = std::find_if(conversions_.begin(), conversions_.end(),
                                 [&](const Conversion& c) { return c.made == made && c.standing; });
    // Without a remainder kept nothing of it could go on.
    if (it == conversions_.end() || !it->keep) return false;
    for (auto later = std::next(it); later != conversions_.end(); ++later) {
        if (!later->standing) continue;
        for (const std::string& s : later->took)
            if (it->before.count(s)) return true;
    }
    return false;
}

void OrderModel::cancelled(const std::string& made) {
    for (Conversion& c : conversions_) {
        if (c.made != made || !c.standing) continue;
        c.standing = false;
        for (const auto& [s, before] : c.before) sources_[s] = before;
    }
}

bool OrderModel::anyOpenOrder() const {
    for (const auto& [key, s] : sources_)
        if (key.rfind("EBR ", 0) == 0)
            for (const OrderLine& l : s.lines)
                if (l.left > 0.0005) return true;
    return false;
}

std::map<std::string, double> OrderModel::reserved() const {
    std::map<std::string, double> out;
    for (const auto& [key, s] : sources_) {
        if (key.rfind("EBF ", 0) != 0) continue;
        for (const OrderLine& l : s.lines) out[keyOf(l)] += l.left;
    }
    return out;
}

}  // namespace zerib::test::history
