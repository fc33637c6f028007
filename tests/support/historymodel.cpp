#include "historymodel.h"

#include <algorithm>
#include <cmath>

namespace zerib::test::history {

namespace {

// Half away from zero at the decimals given, a hair's tolerance for the binary residue of the
// products (the program rounds what is within a float's precision of a half up too).
double roundTo(int decimals, double x) {
    const double scale = std::pow(10.0, decimals);
    const double a = std::fabs(x) * scale;
    const double r = std::floor(a + 0.5 + 1e-7) / scale;
    return x < 0 ? -r : r;
}

// The coin rule of a cash forint amount: the smallest coin is 5 forints, so the amount goes to
// the nearest 0 or 5 (what ends in 2.50 or 7.50 up).
double coin(double x) {
    const double a = std::fabs(x);
    const double last = std::fmod(a, 10.0);
    const double base = a - last;
    const double add = last < 2.495 ? 0 : (last < 7.495 ? 5 : 10);
    return std::round(base + add) * (x < 0 ? -1 : 1);
}

// The VAT code and multiplier of a line as typed: a percent, or a code of no rate.
std::pair<std::string, double> vatOf(const Line& l) {
    if (!l.code.empty()) return {l.code, 0.0};
    return {std::to_string(l.vat), l.vat / 100.0};
}

// An end-value item's VAT: freight, handling and the later discount at 27 %, insurance and duty
// out of VAT (the code table's settings the demo company ships with).
std::pair<std::string, double> itemVat(const std::string& code) {
    if (code == "BIZ" || code == "VAM") return {"NA", 0.0};
    return {"27", 0.27};
}

double number(const std::string& s) {
    return s.empty() ? 0.0 : std::stod(s);
}

std::string docKey(const std::string& type, const std::string& number) {
    return type + " " + number;
}

}  // namespace

double ModelRound(int decimals, double x) {
    return roundTo(decimals, x);
}

double ModelDocument::grossSigned() const {
    double g = 0;
    for (const auto& [code, r] : rates) g += r.net + r.vat;
    return g;
}

const ModelDocument* HistoryModel::find(const std::string& type, const std::string& number) const {
    const auto it = docs_.find(docKey(type, number));
    return it == docs_.end() ? nullptr : &it->second;
}
ModelDocument* HistoryModel::find(const std::string& type, const std::string& number) {
    const auto it = docs_.find(docKey(type, number));
    return it == docs_.end() ? nullptr : &it->second;
}

std::string HistoryModel::keyOf(int event) const {
    const auto it = byEvent_.find(event);
    return it == byEvent_.end() ? std::string() : it->second;
}

ModelDocument& HistoryModel::add(ModelDocument d) {
    const std::string k = docKey(d.type, d.number);
    byEvent_[d.event] = k;
    return docs_[k] = std::move(d);
}

// A document's figures from its lines and items.
//
// The rules the program has chosen, stated once:
// - every line is priced by the line entry: its list price at the currency's decimals (whole
//   forints for a forint sale, fillér for a forint purchase, cents for euros), its forint net
//   price that less the discount at the rate, rounded to the document's forint decimals (whole
//   forints on the customer side, fillér on a supplier's invoice);
// - its forint net is its quantity times that price and its VAT that net times the rate, each
//   rounded to those decimals: so a code's figures are the sums of its lines' own (rounded per
//   line, not per rate);
// - in a currency the line's net is its quantity times its discounted list price and its VAT
//   that net times the rate, each to the cent, and the header (what is asked) their sums, so
//   to the cent too, whichever store wrote it;
// - an end-value item is a line of quantity +1 or -1 (its sign) at its value, in forints at
//   the rate;
// - its amount to pay (BRUTTO) is its gross: in forints to the forint, and to 0 or 5 forints
//   when paid in cash; in a currency to the cent; what it asks is that less the advance it
//   deducts.
void HistoryModel::price(ModelDocument& d) const {
    const bool forint = d.currency == "HUF";
    const int k = d.customerSide ? 0 : 2;
    d.rates.clear();
    double itemsGrossHuf = 0, itemsGrossCurrency = 0, itemsNetHuf = 0, itemsNetCurrency = 0;
    double linesNetHuf = 0, linesVatHuf = 0, linesNetCur = 0, linesVatCur = 0;
    for (ModelLine& l : d.lines) {
        const double list = roundTo(forint ? k : 2, l.listPrice);
        const double netPrice = roundTo(k, d.exchangeRate * list * (1 - l.discount / 100));
        l.inputPrice = list;
        l.netPrice = netPrice;
        const double net = roundTo(k, l.quantity * netPrice);
        const double vat = roundTo(k, net * l.rate);
        double netCur = net, vatCur = vat;
        if (!forint) {
            netCur = roundTo(2, l.quantity * list * (1 - l.discount / 100));
            vatCur = roundTo(2, netCur * l.rate);
        }
        ModelRate& r = d.rates[l.code];
        r.net += net;
        r.vat += vat;
        r.netCurrency += netCur;
        r.vatCurrency += vatCur;
        linesNetHuf += net;
        linesVatHuf += vat;
        linesNetCur += netCur;
        linesVatCur += vatCur;
    }
    // A supplier's invoice spreads its items onto its lines' prices: none of them here.
    if (d.customerSide)
        for (const Item& item : d.items) {
            const auto [code, rate] = itemVat(item.code);
            const double factor = item.sign == "-" ? -1 : 1;
            const double value = number(item.amount);
            const double valueHuf = forint ? roundTo(k, value) : roundTo(k, value * d.exchangeRate);
            const double net = roundTo(k, factor * valueHuf);
            const double vat = roundTo(k, net * rate);
            double netCur = net, vatCur = vat;
            if (!forint) {
                netCur = roundTo(2, factor * value);
                vatCur = roundTo(2, netCur * rate);
            }
            ModelRate& r = d.rates[code];
            r.net += net;
            r.vat += vat;
            r.netCurrency += netCur;
            r.vatCurrency += vatCur;
            itemsNetHuf += net;
            itemsGrossHuf += net + vat;
            itemsNetCurrency += netCur;
            itemsGrossCurrency += netCur + vatCur;
        }
    d.netHuf = roundTo(k, linesNetHuf + itemsNetHuf);
    d.grossHuf = roundTo(0, linesNetHuf + linesVatHuf + itemsGrossHuf);
    d.netCurrency = forint ? d.netHuf : roundTo(2, linesNetCur + itemsNetCurrency);
    d.grossCurrency =
        forint ? d.grossHuf : roundTo(2, linesNetCur + linesVatCur + itemsGrossCurrency);
    if (d.advance) priceAdvance(d);
    if (d.deducted > 0) deductAdvance(d);
    const double gross = forint ? linesNetHuf + linesVatHuf + itemsGrossHuf : d.grossCurrency;
    d.brutto = !forint ? roundTo(2, gross)
                       : (d.payMode == "1" ? coin(gross) : roundTo(0, gross));
    if (d.advance) d.brutto = forint && d.payMode == "1" ? coin(d.advanceGross) : d.advanceGross;
    d.payable = roundTo(forint ? 0 : 2, d.brutto - (d.advance ? 0 : d.deducted));
    // Drop the codes that come to nothing.
    for (auto it = d.rates.begin(); it != d.rates.end();) {
        ModelRate& r = it->second;
        r.net = roundTo(k, r.net);
        r.vat = roundTo(k, r.vat);
        r.netCurrency = roundTo(forint ? k : 2, r.netCurrency);
        r.vatCurrency = roundTo(forint ? k : 2, r.vatCurrency);
        if (r.net == 0 && r.vat == 0 && r.netCurrency == 0)
            it = d.rates.erase(it);
        else
            ++it;
    }
}

// A gross split over weights: each share its weight's part (the last the rest), its net the
// share less the VAT it contains. The program splits an advance so (the rule it has chosen for
// an advance of several rates), and the part of it a final invoice deducts at the advance's
// own rates.
namespace {
struct Weight {
    std::string code;
    double rate = 0, weight = 0;
};
std::vector<std::pair<double, double>> split(double gross, const std::vector<Weight>& weights,
                                             int decimals) {
    double total = 0;
    for (const Weight& w : weights) total += w.weight;
    std::vector<std::pair<double, double>> out;
    double left = gross;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        const double share = i + 1 == weights.size()
                                 ? roundTo(decimals, left)
                                 : roundTo(decimals, gross * weights[i].weight / total);
        left -= share;
        const double net = roundTo(decimals, share / (1 + weights[i].rate));
        out.emplace_back(net, roundTo(decimals, share - net));
    }
    return out;
}

// Each rate's weight is its lines' forint gross at their forint net prices as the lines state
// them (ModelLine::netPrice, priced by price() first), to the millionth.
std::vector<Weight> lineWeights(const ModelDocument& d) {
    std::vector<Weight> out;
    for (const ModelLine& l : d.lines) {
        const double net = roundTo(6, l.quantity * l.netPrice);
        const double gross = net + roundTo(6, net * l.rate);
        auto w = std::find_if(out.begin(), out.end(),
                              [&](const Weight& x) { return x.code == l.code; });
        if (w == out.end()) w = out.insert(out.end(), Weight{l.code, l.rate, 0});
        w->weight += gross;
    }
    return out;
}
}  // namespace

// An advance invoice is taxed on the gross asked, split over its lines' rates in proportion to
// each rate's gross; in a currency the split is of its euros and each share's forints are its
// euros at the advance's rate.
void HistoryModel::priceAdvance(ModelDocument& d) const {
    const bool forint = d.currency == "HUF";
    const std::vector<Weight> weights = lineWeights(d);
    d.rates.clear();
    const auto currency = split(d.advanceGross, weights, forint ? 0 : 2);
    for (std::size_t i = 0; i < weights.size(); ++i) {
        ModelRate& r = d.rates[weights[i].code];
        r.netCurrency += currency[i].first;
        r.vatCurrency += currency[i].second;
        r.net += forint ? currency[i].first : roundTo(0, currency[i].first * d.exchangeRate);
        r.vat += forint ? currency[i].second : roundTo(0, currency[i].second * d.exchangeRate);
    }
    double net = 0, netCur = 0;
    for (const auto& [code, r] : d.rates) {
        net += r.net;
        netCur += r.netCurrency;
    }
    d.netHuf = net;
    d.netCurrency = forint ? net : netCur;
    d.grossCurrency = d.advanceGross;
    // A currency advance's forint gross is its rates' forints.
    d.grossHuf = d.advanceGross;
    if (!forint) {
        d.grossHuf = 0;
        for (const auto& [code, r] : d.rates) d.grossHuf += r.net + r.vat;
    }
}

// A final invoice takes off what it deducts at the advance's own rates, split as the advance's
// gross is, in forints at the advance's own exchange rate: the advance is taxed once, in its
// month at its rates, and the final invoice states its sale less it.
//
// Of several advances, the program's rule: the amount deducted is taken of them in the order
// the final invoice names them, of each up to its gross, the last the rest.
void HistoryModel::deductAdvance(ModelDocument& d) const {
    const bool forint = d.currency == "HUF";
    double remaining = d.deducted;
    d.deductedHuf = 0;
    for (std::size_t n = 0; n < d.advancesOf.size() && remaining > 0; ++n) {
        const auto it = docs_.find(d.advancesOf[n]);
        if (it == docs_.end()) continue;
        const ModelDocument& a = it->second;
        // The rates in the order the advance's lines first name them, as the program reads
        // them: where a share falls on half a forint, the order decides which rate takes it.
        std::vector<Weight> weights;
        for (const ModelLine& l : a.lines) {
            if (std::any_of(weights.begin(), weights.end(),
                            [&](const Weight& w) { return w.code == l.code; }))
                continue;
            const auto r = a.rates.find(l.code);
            if (r == a.rates.end()) continue;
            const double gross = std::fabs(r->second.netCurrency + r->second.vatCurrency);
            if (gross == 0) continue;
            weights.push_back({l.code, l.rate, gross});
        }
        if (weights.empty()) continue;
        const bool last = n + 1 == d.advancesOf.size();
        const double part = last ? remaining : std::min(remaining, std::fabs(a.advanceGross));
        remaining = roundTo(forint ? 0 : 2, remaining - part);
        const auto currency = split(part, weights, forint ? 0 : 2);
        for (std::size_t i = 0; i < weights.size(); ++i) {
            ModelRate& r = d.rates[weights[i].code];
            r.netCurrency -= currency[i].first;
            r.vatCurrency -= currency[i].second;
            r.net -= forint ? currency[i].first : roundTo(0, currency[i].first * a.exchangeRate);
            r.vat -= forint ? currency[i].second : roundTo(0, currency[i].second * a.exchangeRate);
            d.deductedHuf += forint ? currency[i].first + currency[i].second
                                    : roundTo(0, currency[i].first * a.exchangeRate) +
                                          roundTo(0, currency[i].second * a.exchangeRate);
        }
    }
}

// A payment takes its amount off what is open (over it the partner is owed back); with
// "Sconto kiegyenlítés" ticked what it leaves open is a cash discount, on a document that
// stands: what a cancelled document is still owed (an offsetting took the credit its paid
// storno left, and the payment was cancelled after it) is no price to let go, and the program
// lets none of it go. The discount given.
double HistoryModel::pay(ModelDocument& d, double amount, bool discount) {
    d.moneyPaid += amount;
    d.open -= amount;
    const double given = discount && !d.cancelled ? d.open : 0;
    d.open -= given;
    return given;
}

// A cancelled payment gives back (sign -1) what it settled, a restored one settles it again
// (+1); of a document cancelled meanwhile only the money it moved (its discount counted for
// nothing there).
void HistoryModel::settleAgain(const std::vector<ModelPayment>& payments, int sign) {
    for (const ModelPayment& paid : payments) {
        const auto it = docs_.find(paid.doc);
        if (it == docs_.end()) continue;
        it->second.open +=
            -sign * (it->second.cancelled ? paid.amount : paid.amount + paid.discount);
        it->second.moneyPaid += sign * paid.amount;
    }
}

void HistoryModel::apply(const Event& e, int index, const Made& made) {
    if (e.act == Act::DraftElsewhere) {
        // The target is cancelled here while the other desk's sale waits in entry; stored
        // afterwards, that sale is a sale of the event's lines, paid by transfer.
        const std::string targetType = made.targetKey.substr(0, made.targetKey.find(' '));
        Event storno = e;
        storno.act = Act::Storno;
        Made cancelled = made;
        cancelled.type = targetType;
        cancelled.number = made.stornoNumber;
        applyEvent(storno, index, cancelled);
        if (!made.number.empty() && made.number != made.stornoNumber) {
            Event sale = e;
            sale.act = Act::Sale;
            sale.payMode = "2";
            Made stored = made;
            stored.targetKey.clear();
            applyEvent(sale, index, stored);
        }
    } else {
        applyEvent(e, index, made);
    }
    // What is open carries no residue of the additions.
    for (auto& [k, d] : docs_) d.open = roundTo(6, d.open);
}

void HistoryModel::applyEvent(const Event& e, int index, const Made& made) {
    const auto target = [&]() -> ModelDocument* {
        const auto it = docs_.find(made.targetKey);
        return it == docs_.end() ? nullptr : &it->second;
    };
    const auto fromLines = [&](const Event& ev, ModelDocument& d) {
        d.partner = ev.partner;
        d.currency = ev.euro ? "EUR" : "HUF";
        d.exchangeRate = ev.euro ? number(ev.rate) : 1;
        d.payMode = ev.payMode;
        d.lines.clear();
        for (const Line& l : ev.lines) {
            const auto [code, rate] = vatOf(l);
            d.lines.push_back({l.article, l.quantity, l.price, l.discount, code, rate});
        }
        d.items = ev.items;
    };
    // A new document of the event's lines: what it asks is open until paid; a cash document's
    // automatic voucher pays it at once.
    const auto made_ = [&](ModelDocument d) -> ModelDocument& {
        d.type = made.type;
        d.number = made.number;
        d.event = index;
        d.month = month(e.date);
        d.date = e.date;
        d.agent = e.agent;
        d.agentRate = e.agentRate;
        price(d);
        d.open = d.payable;
        if (d.payMode == "1" && d.currency == "HUF" && d.customerSide) {
            d.moneyPaid = d.payable;
            d.open = 0;
        }
        return add(std::move(d));
    };
    switch (e.act) {
        case Act::Sale:
        case Act::Purchase:
        case Act::Note:
        case Act::Order: {
            ModelDocument d;
            d.customerSide = e.act != Act::Purchase;
            if (e.act == Act::Purchase) d.direction = -1;
            fromLines(e, d);
            ModelDocument& m = made_(std::move(d));
            if (e.act == Act::Note || e.act == Act::Order) m.open = 0;
            return;
        }
        case Act::Advance: {
            ModelDocument d;
            fromLines(e, d);
            d.advance = true;
            d.advanceGross = TypedAdvanceGross(e);
            made_(std::move(d));
            return;
        }
        case Act::Final: {
            ModelDocument d;
            fromLines(e, d);
            d.deducted = made.deducted;
            d.advancesOf = made.advances;
            made_(std::move(d));
            // What the advance was paid is used up: the final invoice asks that much less.
            return;
        }
        case Act::NoteInvoice: {
            ModelDocument* note = target();
            ModelDocument d;
            d.partner = e.partner;
            if (note) d.lines = note->lines;
            else d.known = false;
            made_(std::move(d));
            return;
        }
        case Act::NextVersion: {
            ModelDocument* d = target();
            if (!d) return;
            const double paid = d->payable - d->open;
            fromLines(e, *d);
            d->month = month(e.date);
            d->date = e.date;
            price(*d);
            d->open = d->payable - paid;
            if (d->payMode == "1" && d->currency == "HUF") {
                // The next version's voucher pays the difference, rounded to the coin on its own.
                const double voucher = coin(d->open);
                d->moneyPaid += voucher;
                d->open -= voucher;
            }
            return;
        }
        case Act::Storno: {
            ModelDocument* d = target();
            if (!d) return;
            d->cancelled = true;
            ModelDocument s;
            s.type = made.type;
            s.number = made.number;
            s.event = index;
            s.storno = true;
            s.partner = d->partner;
            s.currency = d->currency;
            s.exchangeRate = d->exchangeRate;
            s.customerSide = d->customerSide;
            s.direction = d->direction;
            // The storno is filed in the VAT month of the document it cancels.
            s.month = d->month;
            s.known = d->known;
            for (const auto& [code, r] : d->rates)
                s.rates[code] = {-r.net, -r.vat, -r.netCurrency, -r.vatCurrency};
            // Its header states the cancelled one's figures as they were (its mark turns them).
            s.netHuf = d->netHuf;
            s.grossHuf = d->grossHuf;
            s.netCurrency = d->netCurrency;
            s.grossCurrency = d->grossCurrency;
            s.payable = d->payable;
            s.brutto = d->brutto;
            s.open = 0;
            // It repeats the lines and the advance deducted; the reports turn them by its mark.
            s.lines = d->lines;
            s.deducted = d->deducted;
            s.deductedHuf = d->deductedHuf;
            s.listed = -d->listed;
            // What was paid on it is owed back. A cash document's storno has its own voucher,
            // which pays back what the document asked, rounded to the coin, whatever paid it:
            // where a bank item paid part and a version's voucher the rest rounded to the coin,
            // that coin's rounding stays owed (within the settling tolerance).
            if (d->payMode == "1" && d->currency == "HUF" && d->customerSide)
                d->moneyPaid -= coin(d->payable);
            d->open = -d->moneyPaid;
            if (!made.number.empty()) add(std::move(s));
            return;
        }
        case Act::Return:
        case Act::Credit:
        case Act::SupplierReturn:
        case Act::ReturnLine:
        case Act::CreditLine: {
            ModelDocument* base = target();
            const bool credit = e.act == Act::Credit || e.act == Act::CreditLine;
            const std::size_t line =
                e.act == Act::ReturnLine || e.act == Act::CreditLine ? std::size_t(e.line) : 0;
            if (!base || base->lines.size() <= line) return;
            const ModelLine& first = base->lines[line];
            ModelDocument d;
            d.partner = base->partner;
            d.currency = base->currency;
            d.exchangeRate = base->exchangeRate;
            d.customerSide = base->customerSide;
            d.payMode = base->payMode;
            // A customer's return is owed back by the company, a supplier's return by the
            // supplier; a credit note corrects its invoice, so it is owed the way the invoice is
            // (a purchase's credit note, negative, is what the supplier owes back): the program
            // offsets it on the side its signed open amount falls on.
            d.direction = e.act == Act::Return || e.act == Act::ReturnLine ? -1
                          : credit                                          ? base->direction
                                                                            : 1;
            d.returned = !credit;
            d.entryStored = false;
            if (credit) {
                // A credit note replaces the line: it takes the line off whole and states it
                // again at its new quantity, each at its own rounding.
                ModelLine off = first, on = first;
                off.quantity = -first.quantity;
                on.quantity = TypedShareOf(first.quantity, 1 - e.share);
                // The line stated again keeps the price it was sold at.
                d.lines = {off};
                if (on.quantity != 0) d.lines.push_back(on);
            } else {
                // The return form takes a quantity to the thousandth, as the history types it.
                ModelLine back = first;
                back.quantity = TypedShareOf(first.quantity, e.share);
                d.lines = {back};
            }
            const std::string agent = base->agent;
            const double agentRate = base->agentRate;
            ModelDocument& m = made_(std::move(d));
            // A credit note and a return carry the agent of the invoice they take back: the
            // agent's commission goes back with them.
            m.agent = agent;
            m.agentRate = agentRate;
            if (credit) {
                // Stored as its invoice's type with negative figures; a cash one's voucher pays
                // it out at once.
                if (m.payMode == "1" && m.currency == "HUF") {
                    m.moneyPaid = m.payable;
                    m.open = 0;
                }
                return;
            }
            // A return is stored with its figures as a sale's; it takes one back negative on
            // the tax lists.
            for (auto& [code, r] : m.rates) r = {-r.net, -r.vat, -r.netCurrency, -r.vatCurrency};
            m.listed = -1;
            return;
        }
        case Act::Desk:
        case Act::Bank:
        case Act::EuroDesk:
        case Act::SupplierDesk:
        case Act::SupplierBank: {
            ModelDocument* d = target();
            // The euro desk takes in what a document owed to the company is paid, and pays out
            // what one the company owes is paid back.
            if (e.act == Act::EuroDesk) {
                if (d && d->known)
                    euroDeskCash_[index] = d->direction * made.amount;
                else
                    euroDeskKnown_ = false;
            }
            if (!d) return;
            const double discount = pay(*d, made.amount, e.discount);
            payments_[index] = {{made.targetKey, made.amount, discount}};
            return;
        }
        case Act::BankSeveral:
        case Act::DeskSeveral: {
            // Each document paid by its own item or line, as one payment of it alone.
            for (const auto& [key, amount] : made.paid) {
                const auto it = docs_.find(key);
                if (it == docs_.end()) continue;
                const double discount = pay(it->second, amount, e.discount);
                payments_[index].push_back({key, amount, discount});
            }
            return;
        }
        case Act::Offset:
        case Act::SupplierOffset: {
            ModelDocument* a = target();
            const auto it = docs_.find(made.otherKey);
            ModelDocument* other = it == docs_.end() ? nullptr : &it->second;
            if (!a && !other) return;
            // Both settled by what is open of them, which counts as paid on them; what one left
            // over the other is a balance document. One the model does not follow (an invoice
            // made of a reservation) is settled all the same: the model's own is, and the
            // balance document's amount is not the model's to state.
            const auto settle = [](ModelDocument& d) {
                const double settled = roundTo(d.currency == "HUF" ? 0 : 2, d.open);
                d.open -= settled;
                d.moneyPaid += settled;
                return d.direction * settled;
            };
            double left = 0;
            bool leftKnown = true;
            for (ModelDocument* d : {a, other}) {
                if (d && d->known)
                    left += settle(*d);
                else
                    leftKnown = false;
            }
            if (!a) a = other;
            if (!made.number.empty()) {
                ModelDocument b;
                b.type = made.type;
                b.number = made.number;
                b.event = index;
                b.partner = a->partner;
                b.currency = a->currency;
                b.exchangeRate = a->exchangeRate;
                b.customerSide = a->customerSide;
                b.balance = true;
                b.direction = made.type == "KE-" ? -1 : 1;
                b.payable = roundTo(b.currency == "HUF" ? 0 : 2, std::fabs(left));
                b.open = b.payable;
                b.brutto = b.payable;
                b.month = month(e.date);
                b.known = leftKnown;
                add(std::move(b));
            }
            return;
        }
        case Act::PaymentStorno: {
            // The whole voucher is cancelled: every line gives back what it settled.
            euroDeskCash_.erase(e.target);
            const auto p = payments_.find(e.target);
            if (p == payments_.end()) return;
            settleAgain(p->second, -1);
            payments_.erase(p);
            return;
        }
        case Act::BankStorno: {
            const auto p = payments_.find(e.target);
            if (p == payments_.end()) return;
            settleAgain(p->second, -1);
            restorable_[e.target] = p->second;
            payments_.erase(p);
            return;
        }
        case Act::Settle:
            for (const std::string& k : made.ticked)
                if (const auto it = docs_.find(k); it != docs_.end()) it->second.open = 0;
            return;
        case Act::WriteOff:
            if (ModelDocument* d = target()) d->open = 0;
            return;
        // ---- events drawn apart from the rest
        case Act::AdvanceRefund: {
            // The refund carries the advance's lines and is taxed as an advance is: the amount
            // paid back split over the rates of those lines, in forints at the advance's rate;
            // it takes back, so the tax lists state it negative, and the company owes it until
            // paid out (a cash refund's voucher pays it out at once).
            const ModelDocument* a = target();
            if (!a) return;
            ModelDocument d;
            d.partner = a->partner;
            d.currency = a->currency;
            d.exchangeRate = a->exchangeRate;
            d.payMode = e.payMode;
            d.lines = a->lines;
            d.advance = true;
            d.advanceGross = made.amount;
            d.direction = -1;
            d.entryStored = false;
            ModelDocument& m = made_(std::move(d));
            if (!made.month.empty()) m.month = made.month;
            // The reports state what it pays back negative, its lines as carried whole.
            m.listed = -1;
            for (auto& [code, r] : m.rates) r = {-r.net, -r.vat, -r.netCurrency, -r.vatCurrency};
            return;
        }
        case Act::OtherPurchase:
        case Act::SupplierReceipt:
        case Act::SupplierNextVersion:
        case Act::SupplierCredit: {
            // The supplier's invoices by the rules of the customer's: what differs is their
            // side (fillér, the supplier's direction), which the documents carry. An invoice
            // typed from supplier orders is one of his invoices of the lines it typed.
            Event same = e;
            same.act = e.act == Act::OtherPurchase || e.act == Act::SupplierReceipt ? Act::Purchase
                       : e.act == Act::SupplierNextVersion ? Act::NextVersion
                                                           : Act::Credit;
            applyEvent(same, index, made);
            return;
        }
        case Act::RefundAtDesk:
        case Act::RefundByBank: {
            // What the company owes paid out: taken off what is open in its own sign.
            ModelDocument* d = target();
            if (e.act == Act::RefundAtDesk) {
                if (!d)
                    euroDeskKnown_ = false;
                else if (d->currency == "EUR")
                    euroDeskCash_[index] = -std::fabs(made.amount);
            }
            if (!d) return;
            pay(*d, made.amount, false);
            payments_[index] = {{made.targetKey, made.amount, 0}};
            return;
        }
        case Act::BankRestore: {
            // The restored item pays again what it paid. A cash discount it let go is let go
            // again only as far as the document is still owed after the payment, the way it
            // owes: whatever settled it while the item was cancelled (an offsetting, another
            // payment) is not let go a second time.
            const auto p = restorable_.find(e.target);
            if (p == restorable_.end()) return;
            for (ModelPayment& paid : p->second) {
                const auto it = docs_.find(paid.doc);
                if (it == docs_.end()) continue;
                ModelDocument& d = it->second;
                if (paid.discount == 0 || d.cancelled) {
                    settleAgain({paid}, 1);
                    continue;
                }
                d.moneyPaid += paid.amount;
                d.open -= paid.amount;
                // What the document asks signs what is owed of it: a balance document has no
                // lines, and asks what it states.
                const double asked = d.balance ? d.payable : d.grossSigned();
                paid.discount = d.open * asked > 0 ? d.open : 0;
                d.open -= paid.discount;
            }
            payments_[e.target] = p->second;
            restorable_.erase(p);
            return;
        }
        default:
            // Reservations, conversions, stock events: no figure of the model's documents.
            return;
    }
}

}  // namespace zerib::test::history
