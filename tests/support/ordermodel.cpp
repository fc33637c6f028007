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

}  // namespace

void OrderModel::ordered(const std::string& key, const std::string& date,
                         std::vector<OrderLine> lines) {
    sources_[key] = {date, std::move(lines)};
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
