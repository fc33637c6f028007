#include "randomhistory.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/altproc.h"
#include "core/altprocamount.h"
#include "core/apphooks.h"
#include "core/bizonylatszam.h"
#include "core/dat.h"
#include "core/dataexport.h"
#include "core/docamounts.h"
#include "core/docentry.h"
#include "core/doclock.h"
#include "core/docroutines.h"
#include "core/editmode.h"
#include "core/evzaras.h"
#include "core/financeservices.h"
#include "core/stockservices.h"
#include "core/storno.h"
#include "core/stornolinks.h"
#include "core/tableaccess.h"
#include "core/usermessage.h"
#include "datfixture.h"
#include "documents/alapbiz.h"
#include "documents/bizfelbase.h"
#include "documents/bizfelcustomer.h"
#include "documents/bizfelheaderrules.h"
#include "documents/bizfellimits.h"
#include "documents/bizfellines.h"
#include "documents/elolegvissza.h"
#include "documents/rkozistorno.h"
#include "documents/vszallevlist.h"
#include "documents/vszamla.h"
#include "exchange/adatkuldes.h"
#include "exchange/edi.h"
#include "exchange/kontir.h"
#include "exchange/konyveles.h"
#include "exchange/novitax.h"
#include "exchange/ntax.h"
#include "exchange/partnerexport.h"
#include "exchange/rlb.h"
#include "exchange/torzsimport.h"
#include "exportfixture.h"
#include "finance/bankfel.h"
#include "finance/cashdesks.h"
#include "finance/egyenleg2.h"
#include "finance/egyenlegkozlo.h"
#include "finance/financeitems.h"
#include "finance/fizfel.h"
#include "finance/hitelkeret.h"
#include "finance/komp.h"
#include "finance/pdat.h"
#include "finance/ppegyenleg.h"
#include "finance/ptfel.h"
#include "finance/szamlanaplo.h"
#include "finance/szamlavalaszt.h"
#include "finance/szrendez.h"
#include "historymodel.h"
#include "historyreports.h"
#include "masterdata/cikktorzskeszlet.h"
#include "masterdata/torzs.h"
#include "ordermodel.h"
#include "orders/megjott3.h"
#include "orders/szrend.h"
#include "orders/ui/qrmegjott4.h"
#include "orders/vrend.h"
#include "orders/vrendconv.h"
#include "orders/vrendmerge.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"
#include "printedhistory.h"
#include "printing/printpld.h"
#include "reports/bizossz2.h"
#include "reports/bizossz2layout.h"
#include "reports/eveseladas.h"
#include "reports/sales.h"
#include "reporttexts.h"
#include "stock/cmerleg.h"
#include "stock/fifo.h"
#include "stock/keszgen.h"
#include "stock/rkeszgen.h"
#include "stock/rkozi.h"
#include "stock/stockregistration.h"
#include "stockmodel.h"
#include "storedcash.h"
#include "storedhistory.h"
#include "supplierordermodel.h"
#include "taxreporting/afalista.h"
#include "taxreporting/navinfo.h"
#include "taxreporting/navnaplo.h"
#include "taxreporting/navxml.h"
#include "taxreporting/xmlbe2amounts.h"
#include "tempdir.h"
#include "testdb.h"
#include "uitest.h"
#include "xsdvalidate.h"

namespace fs = std::filesystem;

namespace zerib::test::history {

namespace {

// ---- drawing a history

// What a user sells: stock-kept articles of the main warehouse at the article's VAT (A001,
// A002, B001, B002 at 27 %), the shop's K001 at 5 %, and the service S001.
struct Article {
    const char* code;
    double price;  // a typical forint net price
    const char* warehouse;
};
const Article kArticles[] = {{"A001", 3900, "1"}, {"A002", 24700, "1"}, {"B001", 750, "1"},
                             {"B002", 5000, "1"}, {"K001", 3000, "3"},  {"S001", 2000, "1"}};
const char* const kCustomers[] = {"V000001", "V000002", "V000003"};

class Draw {
  public:
    explicit Draw(std::uint64_t seed) : rng_(seed) {}
    int upTo(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
    double between(double a, double b) {
        return std::uniform_real_distribution<double>(a, b)(rng_);
    }
    template <typename T, std::size_t N>
    const T& pick(const T (&items)[N]) {
        return items[upTo(static_cast<int>(N))];
    }

  private:
    std::mt19937_64 rng_;
};

std::string twoDigits(int n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}

// A drawn quantity as its printed thousandths read back: 0.831 + 4 is a hair below 4.831, and
// a fixed case made of the printed list must replay the very history that was drawn.
double asPrinted(double quantity) {
    return std::round(quantity * 1000) / 1000;
}

// A quantity as typed: whole, a half, a quarter, or three decimals.
double drawQuantity(Draw& d) {
    switch (d.upTo(4)) {
        case 0:
            return 1 + d.upTo(5);
        case 1:
            return 0.5 + d.upTo(4);
        case 2:
            return 0.25 + d.upTo(3);
        default:
            return std::round(d.between(0.1, 3) * 1000) / 1000;
    }
}

Line drawLine(Draw& d, bool euro) {
    const Article& a = d.pick(kArticles);
    Line l;
    l.article = a.code;
    l.quantity = drawQuantity(d);
    // A forint price with fillér, or a euro price with cents.
    const double base = euro ? a.price / 390 : a.price;
    l.price = std::round(base * d.between(0.8, 1.2) * 100) / 100;
    l.vat = std::string(a.code) == "K001" ? 5 : (d.chance(0.15) ? 18 : 27);
    // A line discount: priced as the line entry prices it, at the article's VAT.
    if (d.chance(0.2)) {
        l.discount = 5 + d.upTo(3) * 5;
        l.vat = std::string(a.code) == "K001" ? 5 : 27;
    } else if (d.chance(0.12)) {
        // A code of no rate picked in the line: exempt, out of scope, or reverse charge.
        static const char* const codes[] = {"AM", "NA", "FA"};
        l.code = d.pick(codes);
        l.vat = 0;
    }
    return l;
}

// A supplier's price of the article: about seven tenths of its own, with fillér or cents.
double drawSupplierPrice(Draw& d, const std::string& article, bool euro) {
    for (const Article& a : kArticles)
        if (article == a.code) {
            const double base = euro ? a.price / 390 : a.price;
            return std::round(base * 0.7 * d.between(0.8, 1.2) * 100) / 100;
        }
    return 0;
}

// One to three lines a customer orders: goods only, a service being no stock to reserve.
std::vector<Line> drawOrderLines(Draw& d, bool euro) {
    std::vector<Line> lines(static_cast<std::size_t>(1 + d.upTo(3)));
    for (Line& line : lines) {
        line = drawLine(d, euro);
        if (line.article == "S001") line.article = "A001";
    }
    return lines;
}

// Services at a VAT rate, as an advance invoice asks them.
Line drawAdvanceLine(Draw& d, bool euro) {
    static const int rates[] = {27, 5, 18};
    Line l;
    l.article = "S001";
    l.quantity = 1;
    const double net = (10 + d.upTo(90)) * 1000.0;
    l.price = euro ? std::round(net / 390 * 100) / 100 : net;
    l.vat = d.pick(rates);
    return l;
}

std::string drawRate(Draw& d) {
    return text::formatFloat("0.0000", std::round(d.between(385, 410) * 1e4) / 1e4);
}

Item drawItem(Draw& d, bool euro) {
    static const char* const codes[][2] = {{"SZK", "+"}, {"ENG", "-"}, {"BIZ", "+"}};
    const auto& c = d.pick(codes);
    const double value = euro ? d.between(1, 30) : d.between(100, 3000);
    return {c[0], c[1], text::formatFloat("0.##", std::round(value * 100) / 100)};
}

// Goods of the main warehouse bought at about the supplier's price (seven tenths of the
// typical one), a quantity as typed and up to `extra` more.
Line drawGoodsBought(Draw& d, int extra) {
    static const char* const goods[] = {"A001", "A002", "B001", "B002"};
    Line line;
    line.article = d.pick(goods);
    for (const Article& a : kArticles)
        if (line.article == a.code)
            line.price = std::round(a.price * 0.7 * d.between(0.8, 1.2) * 100) / 100;
    line.quantity = asPrinted(drawQuantity(d) + d.upTo(extra));
    return line;
}

// ---- the stock's own events, drawn apart from the rest (a stream of their own per event, so
// that the other events of a seed stay as they were where none is drawn): a purchase or a
// transfer back-dated into an earlier month (a transfer of more than the sending warehouse may
// hold then), a line other than the first given back or corrected by a share with fractions,
// a sale left in entry at another desk while a storno here recomputes its article, a count
// posted after a sale of the next day was stored.
bool drawStockEvent(std::uint64_t seed, int index, const std::vector<Event>& events, Event& e) {
    Draw d(seed * 1000003ULL + static_cast<std::uint64_t>(index) * 7919ULL + 17);
    if (!d.chance(0.1)) return false;
    const int month = std::stoi(e.date.substr(0, 2));
    const int dayOfMonth = std::stoi(e.date.substr(3, 2));
    static const char* const goods[] = {"A001", "A002", "B001", "B002"};
    const auto earlier = [&]() {
        const int m = month - 1 - d.upTo(std::min(2, month - 1));
        return twoDigits(m) + "." + twoDigits(1 + d.upTo(28));
    };
    std::vector<int> sales, twoLines;
    for (int k = 0; k < static_cast<int>(events.size()); ++k)
        if (events[k].act == Act::Sale) {
            sales.push_back(k);
            if (events[k].lines.size() > 1) twoLines.push_back(k);
        }
    static const double shares[] = {1, 0.5, 0.333, 0.25, 0.6};
    switch (d.upTo(6)) {
        case 0: {
            if (month < 2) return false;
            e.act = Act::Purchase;
            e.partner = "S000001";
            e.date = earlier();
            const int lines = 1 + d.upTo(2);
            for (int l = 0; l < lines; ++l) e.lines.push_back(drawGoodsBought(d, 6));
            return true;
        }
        case 1: {
            if (month < 2) return false;
            e.act = Act::Transfer;
            static const char* const ways[][2] = {{"1", "2"}, {"1", "3"}, {"3", "1"}};
            const auto& way = d.pick(ways);
            e.warehouse = way[0];
            e.to = way[1];
            e.date = earlier();
            Line line;
            line.article = e.warehouse == "3" ? "K001" : d.pick(goods);
            line.quantity = 3 + d.upTo(6) + (d.chance(0.3) ? 0.5 : 0);
            e.lines.push_back(line);
            // Now and then the goods go back from warehouse 2, which holds only what earlier
            // transfers brought: below zero on the transfer's date.
            if (e.to == "2" && d.chance(0.5)) std::swap(e.warehouse, e.to);
            return true;
        }
        case 2:
        case 3: {
            const std::vector<int>& from = d.chance(0.8) && !twoLines.empty() ? twoLines : sales;
            if (from.empty()) return false;
            e.act = d.chance(0.5) ? Act::ReturnLine : Act::CreditLine;
            e.target = from[d.upTo(static_cast<int>(from.size()))];
            e.line = d.upTo(static_cast<int>(events[e.target].lines.size()));
            e.share = d.pick(shares);
            return true;
        }
        case 4: {
            if (sales.empty()) return false;
            e.act = Act::DraftElsewhere;
            e.target = sales[d.upTo(static_cast<int>(sales.size()))];
            e.partner = d.pick(kCustomers);
            Line line = drawLine(d, false);
            line.code.clear();
            line.discount = 0;
            line.vat = 27;
            // The article the cancelled invoice sold, where it sold goods.
            for (const Line& l : events[e.target].lines)
                if (l.article != "S001" && l.article != "K001") {
                    line.article = l.article;
                    break;
                }
            if (line.article == "S001" || line.article == "K001") line.article = "A002";
            e.lines.push_back(line);
            e.share = d.chance(0.5) ? 1 : 0;
            return true;
        }
        default: {
            if (dayOfMonth >= 28) return false;
            e.act = Act::CountDuringSale;
            e.warehouse = "1";
            e.partner = d.pick(kCustomers);
            static const double off[] = {-1, -0.5, 0, 1, 2};
            Line count;
            count.article = d.chance(0.5) ? "A001" : "B002";
            count.quantity = d.pick(off);
            e.lines.push_back(count);
            Line sold;
            sold.article = count.article;
            sold.quantity = drawQuantity(d);
            for (const Article& a : kArticles)
                if (sold.article == a.code) sold.price = std::round(a.price * 100) / 100;
            e.lines.push_back(sold);
            return true;
        }
    }
}

// ---- events drawn apart from the rest (a stream of their own per event, as the stock's own):
// an advance paid back in part or whole, a supplier's invoice in euro or at the lower rates or
// exempt, its next version or credit note, what the company owes a customer (a return, a credit
// note, an advance refund) paid out at the desk or by bank, a cancelled bank item restored.
bool drawOtherEvent(std::uint64_t seed, int index, const std::vector<Event>& events, Event& e) {
    Draw d(seed * 2000003ULL + static_cast<std::uint64_t>(index) * 104729ULL + 31);
    if (!d.chance(0.12)) return false;
    std::vector<int> advances, supplierInvoices, owed, bankStornos;
    for (int k = 0; k < static_cast<int>(events.size()); ++k) {
        const Act a = events[k].act;
        if (a == Act::Advance) advances.push_back(k);
        if (a == Act::Purchase || a == Act::OtherPurchase) supplierInvoices.push_back(k);
        if (a == Act::Return || a == Act::ReturnLine || a == Act::Credit || a == Act::CreditLine ||
            a == Act::AdvanceRefund)
            owed.push_back(k);
        if (a == Act::BankStorno) bankStornos.push_back(events[k].target);
    }
    const auto any = [&d](const std::vector<int>& from) {
        return from[d.upTo(static_cast<int>(from.size()))];
    };
    // A supplier invoice's lines: goods of the main warehouse at the supplier's price, at a rate
    // drawn (the lower ones and exempt among them).
    const auto supplierLines = [&d](Event& p) {
        static const char* const goods[] = {"A001", "A002", "B001", "B002"};
        const int lines = 1 + d.upTo(2);
        for (int l = 0; l < lines; ++l) {
            Line line;
            line.article = d.pick(goods);
            line.price = drawSupplierPrice(d, line.article, p.euro);
            line.quantity = asPrinted(drawQuantity(d) + d.upTo(5));
            static const int rates[] = {27, 18, 5, 0};
            line.vat = d.pick(rates);
            if (line.vat == 0) line.code = "AM";
            p.lines.push_back(line);
        }
    };
    switch (d.upTo(7)) {
        case 0: {
            if (advances.empty()) return false;
            e.act = Act::AdvanceRefund;
            e.target = any(advances);
            static const double shares[] = {1, 0.5, 0.3};
            e.share = d.pick(shares);
            if (!events[e.target].euro && d.chance(0.3)) e.payMode = "1";
            return true;
        }
        case 1:
        case 2: {
            e.act = Act::OtherPurchase;
            e.partner = "S000001";
            e.euro = d.chance(0.5);
            if (e.euro) e.rate = drawRate(d);
            supplierLines(e);
            return true;
        }
        case 3: {
            if (supplierInvoices.empty()) return false;
            e.target = any(supplierInvoices);
            const Event& base = events[e.target];
            if (d.chance(0.5)) {
                e.act = Act::SupplierNextVersion;
                e.partner = base.partner;
                e.euro = base.euro;
                e.rate = base.rate;
                supplierLines(e);
            } else {
                e.act = Act::SupplierCredit;
                e.share = d.chance(0.5) ? 0.5 : 1;
            }
            return true;
        }
        case 4:
        case 5: {
            if (owed.empty()) return false;
            e.act = d.chance(0.5) ? Act::RefundAtDesk : Act::RefundByBank;
            e.target = any(owed);
            e.share = d.chance(0.6) ? 1 : 0.5;
            return true;
        }
        default: {
            if (bankStornos.empty()) return false;
            e.act = Act::BankRestore;
            e.target = any(bankStornos);
            return true;
        }
    }
}

// ---- events of several documents at once, drawn apart from the rest (a stream of their own
// per event, as the stock's own): one bank statement or one desk voucher paying several of a
// customer's forint documents, several reservations of a customer made one document, an
// order's or a reservation's remainder dropped, a euro-desk voucher (or a voucher of several
// lines) cancelled, a customer who sells to the company too and the offsetting of his
// purchase against what he owes.
bool drawSeveralEvent(std::uint64_t seed, int index, const std::vector<Event>& events,
                      Event& drawn) {
    Draw d(seed * 3000017ULL + static_cast<std::uint64_t>(index) * 130363ULL + 47);
    if (!d.chance(0.1)) return false;
    // Drawn on a copy: a kind that finds nothing to act on leaves the event as it was.
    Event e = drawn;
    const auto done = [&]() {
        drawn = e;
        return true;
    };
    // Each customer's forint documents that ask to be paid, the reservations of his orders by
    // currency, and the rest the kinds act on.
    std::map<std::string, std::vector<int>> payableOf, reservationsOf;
    std::vector<int> reservations, orders, vouchers, customerPurchases;
    for (int k = 0; k < static_cast<int>(events.size()); ++k) {
        const Event& x = events[k];
        if ((x.act == Act::Sale || x.act == Act::Advance || x.act == Act::Final ||
             x.act == Act::NoteInvoice) &&
            !x.euro && x.payMode != "1")
            payableOf[x.partner].push_back(k);
        if (x.act == Act::Reserve && x.target >= 0) {
            const Event& order = events[x.target];
            reservations.push_back(k);
            reservationsOf[order.partner + (order.euro ? " EUR" : " HUF")].push_back(k);
        }
        if (x.act == Act::Order) orders.push_back(k);
        if (x.act == Act::EuroDesk || x.act == Act::DeskSeveral) vouchers.push_back(k);
        if (x.act == Act::OtherPurchase && x.partner.rfind("V", 0) == 0)
            customerPurchases.push_back(k);
    }
    const auto any = [&d](const std::vector<int>& from) {
        return from[d.upTo(static_cast<int>(from.size()))];
    };
    // The target and up to two more of the group drawn, in the history's order.
    const auto several = [&](const std::map<std::string, std::vector<int>>& groups) {
        std::vector<const std::vector<int>*> two;
        for (const auto& [key, members] : groups)
            if (members.size() > 1) two.push_back(&members);
        if (two.empty()) return false;
        std::vector<int> from = *two[d.upTo(static_cast<int>(two.size()))];
        std::shuffle(from.begin(), from.end(), std::mt19937_64(seed + index));
        from.resize(std::min<std::size_t>(from.size(), 2 + d.upTo(2)));
        std::sort(from.begin(), from.end());
        e.target = from.front();
        e.more.assign(from.begin() + 1, from.end());
        return true;
    };
    switch (d.upTo(8)) {
        case 0:
        case 1: {
            e.act = d.chance(0.5) ? Act::BankSeveral : Act::DeskSeveral;
            if (!several(payableOf)) return false;
            const int kind = d.upTo(10);
            e.share = kind < 5 ? 1 : (kind < 9 ? 0.5 : 1.05);
            if (e.share < 1 && d.chance(0.3)) e.discount = true;
            return done();
        }
        case 2: {
            e.act = Act::ConvertSeveral;
            if (!several(reservationsOf)) return false;
            e.partner = events[events[e.target].target].partner;
            const bool euro = events[events[e.target].target].euro;
            e.into = euro ? "EBD" : (d.chance(0.4) ? "EBS" : "EBN");
            static const double shares[] = {0.5, 1, 1};
            e.share = d.pick(shares);
            return done();
        }
        case 3:
        case 4: {
            e.act = Act::DropRemainder;
            if (d.chance(0.5)) {
                if (reservations.empty()) return false;
                e.target = any(reservations);
                e.partner = events[events[e.target].target].partner;
                e.into =
                    events[events[e.target].target].euro ? "EBD" : (d.chance(0.4) ? "EBS" : "EBN");
                e.share = d.chance(0.5) ? 0.5 : 0.25;
            } else {
                if (orders.empty()) return false;
                e.target = any(orders);
            }
            return done();
        }
        case 5: {
            if (vouchers.empty()) return false;
            e.act = Act::PaymentStorno;
            e.target = any(vouchers);
            return done();
        }
        case 6: {
            // A customer sells goods to the company: his supplier invoice received into stock.
            e.act = Act::OtherPurchase;
            e.partner = d.pick(kCustomers);
            const int lines = 1 + d.upTo(2);
            for (int l = 0; l < lines; ++l) {
                Line line = drawGoodsBought(d, 3);
                line.vat = d.chance(0.2) ? 18 : 27;
                e.lines.push_back(line);
            }
            return done();
        }
        default: {
            // What the company owes him for it offset against what he owes.
            if (customerPurchases.empty()) return false;
            e.act = Act::SupplierOffset;
            e.target = any(customerPurchases);
            return done();
        }
    }
}

// ---- the storno of a document a conversion made (one reservation converted, several made one
// document, a reservation converted with its remainder dropped), drawn from a stream of its own:
// what it gives back of the reservations, and its refusal while what it left of one went on
// into another document.
bool drawConversionStorno(std::uint64_t seed, int index, const std::vector<Event>& events,
                          Event& drawn) {
    Draw d(seed * 3000017ULL + static_cast<std::uint64_t>(index) * 7919ULL + 91);
    if (!d.chance(0.12)) return false;
    std::vector<int> made;
    for (int k = 0; k < static_cast<int>(events.size()); ++k) {
        const Event& x = events[k];
        if (x.act == Act::Convert || x.act == Act::ConvertSeveral ||
            (x.act == Act::DropRemainder && !x.into.empty()))
            made.push_back(k);
    }
    if (made.empty()) return false;
    drawn = Event{.act = Act::Storno, .date = drawn.date};
    drawn.target = made[d.upTo(static_cast<int>(made.size()))];
    return true;
}

// ---- a sale's agent, drawn from a stream of its own (the other events of a seed stay as they
// were): now and then the agent of the demo company ("TK") is picked in a forint or euro sale's
// header with a commission percent typed beside it (with or without fractions).
void drawAgent(std::uint64_t seed, int index, Event& e) {
    if (e.act != Act::Sale) return;
    Draw d(seed * 3000017ULL + static_cast<std::uint64_t>(index) * 15485863ULL + 47);
    if (!d.chance(0.4)) return;
    static const double rates[] = {2.5, 5, 7.25, 10};
    e.agent = "TK";
    e.agentRate = d.pick(rates);
}

// ---- consignment, drawn from a stream of its own (the events of a seed that draws none stay as
// they were): a share of the histories places goods of the main warehouse at the consignee now
// and then, and takes back a share of a placed line (several returns of one line may ask more
// than was placed: the return form gives back what is left).
bool drawConsignmentEvent(std::uint64_t seed, int index, const std::vector<Event>& events,
                          Event& e) {
    if (!Draw(seed * 0x9E3779B97F4A7C15ULL + 0xB120ULL).chance(0.3)) return false;
    Draw d(seed * 4000037ULL + static_cast<std::uint64_t>(index) * 179424673ULL + 59);
    if (!d.chance(0.1)) return false;
    std::vector<int> placed;
    for (int k = 0; k < static_cast<int>(events.size()); ++k)
        if (events[k].act == Act::Consign) placed.push_back(k);
    if (placed.empty() || d.chance(0.55)) {
        static const char* const goods[] = {"A001", "A002", "B001", "B002"};
        e.act = Act::Consign;
        e.warehouse = "1";
        e.to = kConsignmentWarehouse;
        const int lines = 1 + d.upTo(2);
        for (int l = 0; l < lines; ++l) {
            Line line;
            line.article = d.pick(goods);
            line.quantity = 1 + d.upTo(4) + (d.chance(0.3) ? 0.5 : 0);
            // The price the consignee is charged, with fillér, about the transfers' usual one.
            for (const Article& a : kArticles)
                if (line.article == a.code)
                    line.price = std::round(a.price * 0.7 * d.between(0.9, 1.15) * 100) / 100;
            e.lines.push_back(line);
        }
        return true;
    }
    if (d.chance(0.2)) {
        // The placement cancelled in the consignment list (both sides under one number).
        e.act = Act::Storno;
        e.target = placed[d.upTo(static_cast<int>(placed.size()))];
        return true;
    }
    e.act = Act::ConsignReturn;
    e.target = placed[d.upTo(static_cast<int>(placed.size()))];
    e.line = d.upTo(static_cast<int>(events[e.target].lines.size()));
    static const double shares[] = {1, 0.5, 0.333};
    e.share = d.pick(shares);
    return true;
}

// ---- customer orders merged, drawn from a stream of its own (the events of a seed that draws
// none stay as they were): a customer with an order standing orders again now and then (in its
// currency, at times an article it asks for), and two or three standing orders of one
// customer, mostly of one currency, are merged into one new order, its lines combined at the
// averaged price or each on its own. An order stands until merged, reserved whole by hand or its
// remainder dropped.
bool drawMergeEvent(std::uint64_t seed, int index, const std::vector<Event>& events, Event& e) {
    Draw d(seed * 5000011ULL + static_cast<std::uint64_t>(index) * 49979687ULL + 71);
    if (!d.chance(0.1)) return false;
    std::vector<int> standing;
    std::set<int> gone;
    for (int k = 0; k < static_cast<int>(events.size()); ++k) {
        const Event& x = events[k];
        if (x.act == Act::Order || x.act == Act::Merge) standing.push_back(k);
        if (x.act == Act::Merge) {
            gone.insert(x.target);
            gone.insert(x.more.begin(), x.more.end());
        }
        if ((x.act == Act::DropRemainder && x.into.empty()) ||
            (x.act == Act::Reserve && x.byHand && x.share >= 1))
            gone.insert(x.target);
    }
    std::erase_if(standing, [&gone](int k) { return gone.count(k) > 0; });
    if (standing.empty()) return false;
    // Now and then the customer's orders of both currencies are selected: the merge refuses.
    const bool anyCurrency = d.chance(0.15);
    std::map<std::string, std::vector<int>> of;
    for (const int k : standing)
        of[events[k].partner + (anyCurrency ? "" : (events[k].euro ? " EUR" : " HUF"))].push_back(
            k);
    std::vector<const std::vector<int>*> two;
    for (const auto& [customer, orders] : of)
        if (orders.size() > 1) two.push_back(&orders);
    if (two.empty() || d.chance(0.25)) {
        const Event& like = events[standing[d.upTo(static_cast<int>(standing.size()))]];
        e.act = Act::Order;
        e.partner = like.partner;
        e.euro = like.euro;
        if (e.euro) e.rate = drawRate(d);
        e.lines = drawOrderLines(d, e.euro);
        if (!like.lines.empty() && d.chance(0.5)) {
            // The article the customer asks for again, at a rate the line entry keeps for it.
            Line& first = e.lines.front();
            first.article = like.lines.front().article;
            if (first.code.empty())
                first.vat = first.article == "K001" ? 5 : (first.vat == 5 ? 27 : first.vat);
        }
        return true;
    }
    std::vector<int> from = *two[d.upTo(static_cast<int>(two.size()))];
    std::shuffle(from.begin(), from.end(), std::mt19937_64(seed + index));
    from.resize(std::min<std::size_t>(from.size(), 2 + d.upTo(2)));
    std::sort(from.begin(), from.end());
    e.act = Act::Merge;
    e.target = from.front();
    e.more.assign(from.begin() + 1, from.end());
    // The new order is the last selected one's customer and currency.
    const Event& last = events[from.back()];
    e.partner = last.partner;
    e.euro = last.euro;
    e.rate = last.rate;
    e.mode = d.chance(0.5) ? 2 : 3;
    return true;
}

// ---- supplier orders, drawn from a stream of their own (the events of a seed that draws none
// stay as they were): a share of the histories orders goods of the main warehouse from the
// supplier now and then, in forints or in euro at a rate of four decimals, at prices with
// fillér and at one or two VAT rates, and receives a share of what an order (or two of them
// at once, of one currency) still asks for on an invoice typed from the order list, now and
// then more than it asks for; two or three standing orders merged into one, a receipt cancelled.
// The fixed seeds the fast tests run draw none.
bool drawSupplierOrderEvent(std::uint64_t seed, int index, const std::vector<Event>& events,
                            Event& e) {
    if (!Draw(seed * 0xC2B2AE3D27D4EB4FULL + 0x5B2ULL).chance(0.35)) return false;
    Draw d(seed * 6000011ULL + static_cast<std::uint64_t>(index) * 86028121ULL + 83);
    if (!d.chance(0.12)) return false;
    // The orders that stand: not merged into another, nor received whole.
    std::vector<int> orders, receipts;
    std::set<int> gone;
    for (int k = 0; k < static_cast<int>(events.size()); ++k) {
        const Event& x = events[k];
        if (x.act == Act::SupplierOrder || x.act == Act::SupplierMerge) orders.push_back(k);
        if (x.act == Act::SupplierMerge || (x.act == Act::SupplierReceipt && x.share >= 1)) {
            gone.insert(x.target);
            gone.insert(x.more.begin(), x.more.end());
        }
        if (x.act == Act::SupplierReceipt) receipts.push_back(k);
        // A receipt cancelled: its orders stand again.
        if (x.act == Act::Storno && x.target >= 0 && events[x.target].act == Act::SupplierReceipt &&
            events[x.target].share >= 1) {
            gone.erase(events[x.target].target);
            for (const int m : events[x.target].more) gone.erase(m);
        }
    }
    std::erase_if(orders, [&gone](int k) { return gone.count(k) > 0; });
    // Now and then a receipt cancelled, drawn from a stream of its own: its orders given back,
    // or the storno refused while what it left of one went on into another document.
    if (Draw c(seed * 8000009ULL + static_cast<std::uint64_t>(index) * 15485867ULL + 101);
        !receipts.empty() && c.chance(0.15)) {
        e.act = Act::Storno;
        e.target = receipts[c.upTo(static_cast<int>(receipts.size()))];
        return true;
    }
    // Now and then two or three standing orders of the supplier (mostly of one currency: of
    // both, the merge refuses) merged, drawn from a stream of its own.
    if (Draw m(seed * 7000003ULL + static_cast<std::uint64_t>(index) * 32452843ULL + 97);
        m.chance(0.2)) {
        const bool anyCurrency = m.chance(0.15);
        std::map<std::string, std::vector<int>> of;
        for (const int k : orders)
            of[events[k].partner + (anyCurrency ? "" : (events[k].euro ? " EUR" : " HUF"))]
                .push_back(k);
        std::vector<const std::vector<int>*> two;
        for (const auto& [supplier, standing] : of)
            if (standing.size() > 1) two.push_back(&standing);
        if (!two.empty()) {
            std::vector<int> from = *two[m.upTo(static_cast<int>(two.size()))];
            std::shuffle(from.begin(), from.end(), std::mt19937_64(seed + index));
            from.resize(std::min<std::size_t>(from.size(), 2 + m.upTo(2)));
            e.act = Act::SupplierMerge;
            e.target = from.front();
            e.more.assign(from.begin() + 1, from.end());
            // The new order is the last selected one's supplier and currency.
            e.partner = events[from.back()].partner;
            e.euro = events[from.back()].euro;
            e.rate = events[from.back()].rate;
            return true;
        }
    }
    if (orders.empty() || d.chance(0.4)) {
        static const char* const goods[] = {"A001", "A002", "B001", "B002"};
        e.act = Act::SupplierOrder;
        e.partner = "S000001";
        e.euro = d.chance(0.3);
        if (e.euro) {
            // Half the time at the rate of a standing euro order (one day's rate): only orders
            // at one rate can be merged.
            std::vector<int> euroOrders;
            for (const int k : orders)
                if (events[k].euro) euroOrders.push_back(k);
            e.rate = !euroOrders.empty() && d.chance(0.5)
                         ? events[euroOrders[d.upTo(static_cast<int>(euroOrders.size()))]].rate
                         : drawRate(d);
        }
        const bool twoRates = d.chance(0.3);
        const int lines = 1 + d.upTo(3);
        for (int l = 0; l < lines; ++l) {
            Line line;
            line.article = d.pick(goods);
            line.price = drawSupplierPrice(d, line.article, e.euro);
            line.quantity = asPrinted(drawQuantity(d) + d.upTo(6));
            line.vat = twoRates && d.chance(0.5) ? 18 : 27;
            e.lines.push_back(line);
        }
        return true;
    }
    e.act = Act::SupplierReceipt;
    e.target = orders[d.upTo(static_cast<int>(orders.size()))];
    const Event& order = events[e.target];
    e.partner = order.partner;
    e.euro = order.euro;
    if (e.euro) e.rate = drawRate(d);
    if (d.chance(0.3))
        for (const int k : orders)
            if (k != e.target && events[k].partner == order.partner &&
                events[k].euro == order.euro) {
                e.more.push_back(k);
                break;
            }
    static const double shares[] = {1, 1, 0.5, 0.3, 0.75, 1.2};
    e.share = d.pick(shares);
    return true;
}

}  // namespace

constexpr int kRolls = 120;

std::vector<Event> RandomHistory(std::uint64_t seed, int count) {
    Draw d(seed);
    std::vector<Event> events;
    // What later events may act on, by the index of the event that made it.
    std::vector<int> sales, documents, payable, advances, notes, purchases, desks, offsettable;
    // ---- the euro desk and the supplier side: the supplier's documents besides his purchases
    // (what was sent back of them, the balances of his offsettings).
    std::vector<int> supplierOwn;
    // ---- customer orders: the orders and the reservations made of them
    std::vector<int> orders, reservations;
    int month = 1, dayOfMonth = 1;
    // ---- December: a share of the histories runs on into December, up to the day before the
    // day the tests run on (2026-12-15; a count's sale of the next day is dated on it at the
    // latest). Drawn from a stream of its own: the events of a seed stay as they were, only
    // those that would have stayed in November move on into December.
    const int lastMonth = Draw(seed * 6364136223846793005ULL + 0xDECULL).chance(0.4) ? 12 : 11;
    constexpr int kLastDecemberDay = 14;
    const auto any = [&d](const std::vector<int>& from) {
        return from[d.upTo(static_cast<int>(from.size()))];
    };
    for (int i = 0; i < count; ++i) {
        // Time moves on; now and then a document is back-dated within its month.
        if (d.chance(0.3) && month < lastMonth) {
            ++month;
            dayOfMonth = 1;
        }
        dayOfMonth = std::min(28, dayOfMonth + d.upTo(4));
        if (month == 12) dayOfMonth = std::min(kLastDecemberDay, dayOfMonth);
        int day = dayOfMonth;
        if (d.chance(0.1)) day = 1 + d.upTo(dayOfMonth);
        Event e;
        e.date = twoDigits(month) + "." + twoDigits(day);
        // 0..99 the documents, payments and stock events; 100.. the finance closings, the orders
        // and the euro desk and supplier side, each in a range of its own.
        int roll = d.upTo(kRolls);
        // The chains every history holds: an advance and a final invoice deducting it, an order
        // reserved and converted, an offsetting; a kind not drawn by its share of the history
        // is drawn then (where what it needs is there).
        const auto due = [&](double share, bool done) { return !done && i >= count * share; };
        const auto drawn = [&](Act a) {
            return std::any_of(events.begin(), events.end(),
                               [a](const Event& x) { return x.act == a; });
        };
        if (due(0.2, !advances.empty()))
            roll = 63;
        else if (due(0.3, drawn(Act::Final)) && !advances.empty())
            roll = 68;
        else if (due(0.35, !orders.empty()))
            roll = 108;
        else if (due(0.45, !reservations.empty()) && !orders.empty())
            roll = 110;
        else if (due(0.55, drawn(Act::Convert)) && !reservations.empty())
            roll = 112;
        else if (due(0.6, drawn(Act::Offset)) && !offsettable.empty())
            roll = 88;
        // An event that needs a document of a kind not yet made is a sale instead.
        if (sales.empty() || (roll >= 68 && roll < 72 && advances.empty()) ||
            (roll >= 76 && roll < 79 && notes.empty()) ||
            (roll >= 79 && roll < 82 && purchases.empty()) ||
            (roll >= 93 && roll < 96 && desks.empty()))
            roll = 0;
        // Finance closings (100..107): a document paid at the desk or by bank in part or over
        // settled, one still owed written off, a bank receipt cancelled.
        std::vector<int> paidDocs, bankReceipts;
        if (roll >= 100 && roll < 108) {
            for (int k = 0; k < i; ++k)
                if (events[k].act == Act::Desk || events[k].act == Act::Bank) {
                    if (events[k].share != 1 && !events[k].discount)
                        paidDocs.push_back(events[k].target);
                    if (events[k].act == Act::Bank) bankReceipts.push_back(k);
                }
            if ((roll < 103 && paidDocs.empty()) || (roll >= 105 && bankReceipts.empty())) roll = 0;
        }
        // ---- the euro desk and the supplier side: the documents a supplier's payment or
        // offsetting and the euro desk act on; without one the event is a sale too.
        std::vector<int> euroPayable;
        for (const int p : payable)
            if (events[p].euro) euroPayable.push_back(p);
        if ((roll >= 114 && roll < 117 && purchases.empty()) ||
            (roll >= 117 && roll < 120 && euroPayable.empty()))
            roll = 0;
        if (drawStockEvent(seed, i, events, e)) roll = kRolls;
        if (roll != kRolls && drawOtherEvent(seed, i, events, e)) roll = kRolls;
        if (roll != kRolls && drawSeveralEvent(seed, i, events, e)) roll = kRolls;
        if (roll != kRolls && drawConversionStorno(seed, i, events, e)) roll = kRolls;
        if (roll != kRolls && drawConsignmentEvent(seed, i, events, e)) roll = kRolls;
        if (roll != kRolls && drawMergeEvent(seed, i, events, e)) {
            roll = kRolls;
            orders.push_back(i);
        }
        if (roll != kRolls && drawSupplierOrderEvent(seed, i, events, e)) roll = kRolls;
        if (roll < 22) {
            e.act = Act::Sale;
            e.partner = d.pick(kCustomers);
            e.euro = d.chance(0.25);
            if (e.euro) e.rate = drawRate(d);
            if (!e.euro && d.chance(0.15)) e.payMode = "1";
            const int lines = 1 + d.upTo(3);
            for (int l = 0; l < lines; ++l) e.lines.push_back(drawLine(d, e.euro));
            // Each code once: the end-value form keeps one item a code.
            if (d.chance(0.3)) {
                const int items = 1 + d.upTo(2);
                for (int k = 0; k < items; ++k) {
                    const Item item = drawItem(d, e.euro);
                    if (std::none_of(e.items.begin(), e.items.end(),
                                     [&](const Item& i) { return i.code == item.code; }))
                        e.items.push_back(item);
                }
            }
            sales.push_back(i);
            documents.push_back(i);
            payable.push_back(i);
            offsettable.push_back(i);
        } else if (roll < 29) {
            e.act = Act::Purchase;
            e.partner = "S000001";
            const int lines = 1 + d.upTo(2);
            for (int l = 0; l < lines; ++l) {
                Line line = drawLine(d, false);
                if (line.article == "S001" || line.article == "K001") line.article = "B002";
                line.vat = 27;
                line.discount = 0;
                line.code.clear();
                line.price = std::round(line.price * 0.7 * 100) / 100;
                line.quantity = 1 + d.upTo(10);
                e.lines.push_back(line);
            }
            documents.push_back(i);
            purchases.push_back(i);
        } else if (roll < 34) {
            e.act = Act::NextVersion;
            e.target = any(sales);
            const Event& base = events[e.target];
            e.partner = base.partner;
            e.euro = base.euro;
            e.rate = base.rate;
            e.payMode = d.chance(0.3) ? "1" : base.payMode;
            if (e.euro) e.payMode = "2";
            const int lines = 1 + d.upTo(2);
            for (int l = 0; l < lines; ++l) e.lines.push_back(drawLine(d, e.euro));
            if (d.chance(0.3)) e.items.push_back(drawItem(d, e.euro));
        } else if (roll < 41) {
            e.act = Act::Storno;
            e.target = any(documents);
        } else if (roll < 46) {
            e.act = Act::Return;
            e.target = any(sales);
            e.share = d.chance(0.5) ? 1 : 0.5;
            documents.push_back(i);
            offsettable.push_back(i);
        } else if (roll < 51) {
            e.act = Act::Credit;
            e.target = any(sales);
            e.share = d.chance(0.5) ? 0.5 : 1;
            documents.push_back(i);
            offsettable.push_back(i);
        } else if (roll < 63 || (roll >= 96 && roll < 100)) {
            e.act = d.chance(0.5) ? Act::Desk : Act::Bank;
            // An advance is paid before it is deducted.
            e.target = !advances.empty() && d.chance(0.3) ? any(advances) : any(payable);
            const int kind = d.upTo(10);
            e.share = kind < 4 ? 1 : (kind < 9 ? 0.3 + 0.1 * d.upTo(5) : 1.05);
            // A part payment settling the rest as a cash discount.
            if (e.share < 1 && d.chance(0.25)) e.discount = true;
            if (e.act == Act::Desk) desks.push_back(i);
        } else if (roll < 68) {
            e.act = Act::Advance;
            e.partner = d.pick(kCustomers);
            e.euro = d.chance(0.2);
            // Now and then a further advance of a customer who has one: one final invoice
            // deducts them together.
            if (!advances.empty() && d.chance(0.5)) {
                const Event& earlier = events[any(advances)];
                e.partner = earlier.partner;
                e.euro = earlier.euro;
            }
            if (e.euro) e.rate = drawRate(d);
            const int lines = 1 + d.upTo(2);
            for (int l = 0; l < lines; ++l) e.lines.push_back(drawAdvanceLine(d, e.euro));
            advances.push_back(i);
            documents.push_back(i);
            payable.push_back(i);
        } else if (roll < 72) {
            e.act = Act::Final;
            e.target = any(advances);
            const Event& base = events[e.target];
            for (const int a : advances)
                if (a != e.target && events[a].partner == base.partner &&
                    events[a].euro == base.euro && d.chance(0.6))
                    e.more.push_back(a);
            e.partner = base.partner;
            e.euro = base.euro;
            if (e.euro) e.rate = drawRate(d);
            // The services the advance was asked for, delivered two to four times over, and
            // now and then goods beside them.
            for (Line l : base.lines) {
                l.quantity = 2 + d.upTo(3);
                e.lines.push_back(l);
            }
            if (d.chance(0.3)) e.lines.push_back(drawLine(d, e.euro));
            documents.push_back(i);
            payable.push_back(i);
            offsettable.push_back(i);
        } else if (roll < 76) {
            e.act = Act::Note;
            e.partner = d.pick(kCustomers);
            const int lines = 1 + d.upTo(2);
            for (int l = 0; l < lines; ++l) e.lines.push_back(drawLine(d, false));
            notes.push_back(i);
            documents.push_back(i);
        } else if (roll < 79) {
            e.act = Act::NoteInvoice;
            e.target = any(notes);
            e.partner = events[e.target].partner;
            documents.push_back(i);
            payable.push_back(i);
            offsettable.push_back(i);
        } else if (roll < 82) {
            e.act = Act::ReceiptCost;
            e.target = any(purchases);
            static const char* const codes[] = {"SZK", "KK", "VAM"};
            e.items.push_back({d.pick(codes), "+", text::formatFloat("0", 100 * (1 + d.upTo(30)))});
        } else if (roll < 86) {
            e.act = Act::Transfer;
            static const char* const from[][2] = {{"1", "2"}, {"1", "3"}, {"3", "1"}};
            const auto& way = d.pick(from);
            e.warehouse = way[0];
            e.to = way[1];
            const int lines = 1 + d.upTo(2);
            for (int l = 0; l < lines; ++l) {
                static const char* const goods[] = {"A001", "A002", "B001", "B002"};
                Line line;
                line.article = e.warehouse == "3" ? "K001" : d.pick(goods);
                line.quantity = 1 + d.upTo(3);
                e.lines.push_back(line);
            }
            documents.push_back(i);
        } else if (roll < 88) {
            e.act = Act::Stocktaking;
            e.warehouse = d.chance(0.5) ? "1" : "3";
            static const double off[] = {-1, -0.5, 1, 2};
            Line line;
            line.article = e.warehouse == "3" ? "K001" : (d.chance(0.5) ? "A001" : "B002");
            line.quantity = d.pick(off);
            e.lines.push_back(line);
        } else if (roll < 93) {
            e.act = Act::Offset;
            e.target = any(offsettable);
            payable.push_back(i);
        } else if (roll < 96) {
            e.act = Act::PaymentStorno;
            e.target = any(desks);
        } else if (roll >= 100 && roll < 103) {
            e.act = Act::Settle;
            e.target = any(paidDocs);
            if (d.chance(0.3)) e.share = 1;
        } else if (roll >= 103 && roll < 105) {
            e.act = Act::WriteOff;
            // Now and then a return or a credit note: what the company owes written off.
            e.target = d.chance(0.3) ? any(offsettable) : any(payable);
        } else if (roll >= 105 && roll < 108) {
            e.act = Act::BankStorno;
            e.target = any(bankReceipts);
        } else if (roll >= 114 && roll < 120) {
            // ---- the euro desk and the supplier side
            std::vector<int> supplierDocs = purchases;
            supplierDocs.insert(supplierDocs.end(), supplierOwn.begin(), supplierOwn.end());
            const auto drawShare = [&d](Event& p) {
                const int kind = d.upTo(10);
                p.share = kind < 4 ? 1 : (kind < 9 ? 0.3 + 0.1 * d.upTo(5) : 1.05);
                if (p.share < 1 && d.chance(0.25)) p.discount = true;
            };
            if (roll == 114) {
                e.act = Act::SupplierReturn;
                e.target = any(purchases);
                e.share = d.chance(0.5) ? 1 : 0.5;
                supplierOwn.push_back(i);
            } else if (roll == 115) {
                e.act = Act::SupplierOffset;
                e.target = any(supplierDocs);
                supplierOwn.push_back(i);
            } else if (roll == 116) {
                e.act = d.chance(0.5) ? Act::SupplierDesk : Act::SupplierBank;
                e.target = any(supplierDocs);
                drawShare(e);
            } else {
                e.act = Act::EuroDesk;
                e.target = any(euroPayable);
                drawShare(e);
            }
        } else if (roll >= 108 && roll < 114) {
            // ---- customer orders: an order, its reservation, a reservation's conversion; one
            // that needs a document of a kind not yet made is the kind before it.
            if (roll >= 112 && reservations.empty()) roll = 110;
            if (roll >= 110 && orders.empty()) roll = 108;
            if (roll < 110) {
                e.act = Act::Order;
                e.partner = d.pick(kCustomers);
                e.euro = d.chance(0.25);
                if (e.euro) e.rate = drawRate(d);
                e.lines = drawOrderLines(d, e.euro);
                orders.push_back(i);
            } else if (roll < 112) {
                e.act = Act::Reserve;
                e.target = any(orders);
                e.byHand = d.chance(0.35);
                if (e.byHand) e.share = d.chance(0.5) ? 1 : 0.5;
                reservations.push_back(i);
            } else {
                e.act = Act::Convert;
                e.target = any(reservations);
                // The order's customer: a delivery note made is invoiced to him.
                e.partner = events[events[e.target].target].partner;
                // A euro reservation is invoiced in euro; a delivery note is made of a forint one
                // (the note's invoice is a forint invoice).
                const bool euro = events[events[e.target].target].euro;
                e.into = euro ? "EBD" : (d.chance(0.4) ? "EBS" : "EBN");
                static const double shares[] = {0.5, 1, 1, 1.25};
                e.share = d.pick(shares);
                documents.push_back(i);
                if (e.into == "EBS")
                    notes.push_back(i);
                else {
                    payable.push_back(i);
                    offsettable.push_back(i);
                }
            }
        }
        drawAgent(seed, i, e);
        events.push_back(e);
    }
    return events;
}

namespace {

const char* actName(Act a) {
    switch (a) {
        case Act::Sale:
            return "sale";
        case Act::Purchase:
            return "purchase";
        case Act::NextVersion:
            return "nextVersion";
        case Act::Storno:
            return "storno";
        case Act::Return:
            return "giveBack";
        case Act::Credit:
            return "creditNote";
        case Act::Desk:
            return "deskReceipt";
        case Act::Bank:
            return "bankReceipt";
        case Act::Advance:
            return "advance";
        case Act::Final:
            return "finalInvoice";
        case Act::Note:
            return "deliveryNote";
        case Act::NoteInvoice:
            return "noteInvoice";
        case Act::ReceiptCost:
            return "receiptCost";
        case Act::Transfer:
            return "transfer";
        case Act::Stocktaking:
            return "stocktaking";
        case Act::Offset:
            return "offsetting";
        case Act::PaymentStorno:
            return "paymentStorno";
        case Act::Settle:
            return "settling";
        case Act::WriteOff:
            return "writeOff";
        case Act::BankStorno:
            return "bankStorno";
        // ---- the euro desk and the supplier side
        case Act::SupplierReturn:
            return "supplierReturn";
        case Act::SupplierOffset:
            return "supplierOffsetting";
        case Act::SupplierDesk:
            return "supplierDeskPayment";
        case Act::SupplierBank:
            return "supplierBankPayment";
        case Act::EuroDesk:
            return "euroDeskReceipt";
        // ---- customer orders
        case Act::Order:
            return "customerOrder";
        case Act::Reserve:
            return "reserve";
        case Act::Convert:
            return "convert";
        // ---- the stock's own
        case Act::ReturnLine:
            return "giveBackLine";
        case Act::CreditLine:
            return "creditNoteOfLine";
        case Act::DraftElsewhere:
            return "draftElsewhere";
        case Act::CountDuringSale:
            return "countDuringSale";
        // ---- events drawn apart from the rest
        case Act::AdvanceRefund:
            return "advanceRefund";
        case Act::OtherPurchase:
            return "otherPurchase";
        case Act::SupplierNextVersion:
            return "supplierNextVersion";
        case Act::SupplierCredit:
            return "supplierCredit";
        case Act::RefundAtDesk:
            return "refundAtDesk";
        case Act::RefundByBank:
            return "refundByBank";
        case Act::BankRestore:
            return "bankRestore";
        // ---- several documents at once
        case Act::BankSeveral:
            return "bankReceiptOfSeveral";
        case Act::DeskSeveral:
            return "deskReceiptOfSeveral";
        case Act::ConvertSeveral:
            return "convertSeveral";
        case Act::DropRemainder:
            return "dropRemainder";
        // ---- consignment
        case Act::Consign:
            return "consign";
        case Act::ConsignReturn:
            return "consignReturn";
        // ---- customer orders merged
        case Act::Merge:
            return "mergeOrders";
        // ---- supplier orders
        case Act::SupplierOrder:
            return "supplierOrder";
        case Act::SupplierReceipt:
            return "supplierReceipt";
        case Act::SupplierMerge:
            return "mergeSupplierOrders";
    }
    return "?";
}

std::string quoted(const std::string& s) {
    return "\"" + s + "\"";
}

}  // namespace

std::string Describe(const Event& e, int index) {
    std::ostringstream out;
    out << "/*" << index << "*/ " << actName(e.act) << "({.date = " << quoted(e.date);
    if (!e.partner.empty()) out << ", .partner = " << quoted(e.partner);
    if (e.euro) out << ", .euro = true, .rate = " << quoted(e.rate);
    if (e.payMode != "2") out << ", .payMode = " << quoted(e.payMode);
    if (!e.lines.empty()) {
        out << ", .lines = {";
        for (std::size_t i = 0; i < e.lines.size(); ++i) {
            const Line& l = e.lines[i];
            out << (i ? ", " : "") << "{" << quoted(l.article) << ", "
                << text::formatFloat("0.###", l.quantity) << ", "
                << text::formatFloat("0.##", l.price) << ", " << l.vat;
            if (l.discount != 0 || !l.code.empty())
                out << ", " << text::formatFloat("0.##", l.discount);
            if (!l.code.empty()) out << ", " << quoted(l.code);
            out << "}";
        }
        out << "}";
    }
    if (!e.items.empty()) {
        out << ", .items = {";
        for (std::size_t i = 0; i < e.items.size(); ++i)
            out << (i ? ", " : "") << "{" << quoted(e.items[i].code) << ", "
                << quoted(e.items[i].sign) << ", " << quoted(e.items[i].amount) << "}";
        out << "}";
    }
    if (e.target >= 0) out << ", .target = " << e.target;
    if (!e.more.empty()) {
        out << ", .more = {";
        for (std::size_t i = 0; i < e.more.size(); ++i) out << (i ? ", " : "") << e.more[i];
        out << "}";
    }
    if (e.share != 0) out << ", .share = " << text::formatFloat("0.###", e.share);
    if (e.discount) out << ", .discount = true";
    if (!e.warehouse.empty()) out << ", .warehouse = " << quoted(e.warehouse);
    if (!e.to.empty()) out << ", .to = " << quoted(e.to);
    if (e.byHand) out << ", .byHand = true";
    if (!e.into.empty()) out << ", .into = " << quoted(e.into);
    if (e.line != 0) out << ", .line = " << e.line;
    if (!e.agent.empty())
        out << ", .agent = " << quoted(e.agent)
            << ", .agentRate = " << text::formatFloat("0.##", e.agentRate);
    if (e.mode != 0) out << ", .mode = " << e.mode;
    out << "}),";
    return out.str();
}

double TypedShareOf(double quantity, double share) {
    const double thousandths = quantity * share * 1000;
    // The nudge lifts only a half the binary product fell short of: its residue is some
    // millionths of a millionth, a quantity's own digits stop at the thousandth.
    return std::round(thousandths + std::copysign(1e-6, thousandths)) / 1000;
}

namespace {

// A base's lines at a share, as the history types them.
std::function<double(double)> typedShare(double share) {
    return [share](double quantity) { return TypedShareOf(quantity, share); };
}

}  // namespace

double TypedAdvanceGross(const Event& e) {
    const double scale = e.euro ? 100 : 1;
    double gross = 0;
    for (const Line& l : e.lines) gross += l.quantity * l.price * (1 + l.vat / 100.0);
    // The nudge lifts only a half the binary sum fell short of: its residue is some millionths
    // of a millionth, a price's own digits stop far above it.
    const double units = gross * scale;
    return std::round(units + std::copysign(1e-6, units)) / scale;
}

std::string Broken::text() const {
    std::ostringstream out;
    out << promise << ": " << what << ": " << text::formatFloat("0.####", got) << " where "
        << text::formatFloat("0.####", want);
    return out.str();
}

namespace {

// ---- applying a history

struct DocRef {
    std::string type, number;
    int version = 1;
};

double firstNumber(core::Td& td, const std::string& sql,
                   const std::vector<std::pair<std::string, db::Value>>& params = {}) {
    const std::string v = FirstValue(td, sql, params);
    return v.empty() ? 0 : std::stod(v);
}

// What is free per "article warehouse" as the model has it: on the shelf (the stock model's
// quantity less what delivery notes took out and sales in entry hold) less what the model's
// reservations and the demo company's own hold.
std::map<std::string, double> FreeStockOfTheModel(
    const StockModel& stock, const OrderModel& orderModel,
    const std::map<std::string, double>& demoReserved) {
    std::map<std::string, double> free;
    for (const auto& [k, f] : stock.book()) free[k] = f.quantity - f.onTheWay - f.inEntry;
    for (const auto& [k, v] : orderModel.reserved()) free[k] -= v;
    for (const auto& [k, v] : demoReserved) free[k] -= v;
    return free;
}

// The customer orders that can now be fulfilled, as the layout prints them, are the order
// model's: per article and warehouse the free stock (the stock model's shelf less what the
// model's reservations and the demo company's own hold, with the free stock of the
// warehouses that accumulate into it), each open order line with what it still asks for,
// and the free stock handed out to the lines oldest first. Lines of one fulfilment date
// are served in their line order, which orders of one day share: their issuable together
// and what remains after them are what is compared, whatever order the day's lines take.
void FulfillableOrdersAgainstTheModel(core::Td& td, const OrderModel& orderModel,
                                      const StockModel& stock,
                                      const std::map<std::string, double>& demoReserved,
                                      const std::string& where, std::vector<Broken>& broken) {
    const std::map<std::string, OrderSource>& sources = orderModel.sources();
    if (sources.empty()) return;
    // Which warehouse accumulates into which: configuration.
    std::map<std::string, std::vector<std::string>> into;
    {
        db::Statement s(td.db1, "select KOD, coalesce(HALMOZNI, '') from SZ_RAKTAR");
        s.open();
        while (s.fetch())
            if (const std::string to = text::trim(s.value(1).asString()); !to.empty())
                into[to].push_back(text::trim(s.value(0).asString()));
        s.close();
    }
    const std::map<std::string, double> free = FreeStockOfTheModel(stock, orderModel, demoReserved);
    const auto at = [](const std::map<std::string, double>& m, const std::string& k) {
        const auto it = m.find(k);
        return it == m.end() ? 0.0 : it->second;
    };
    // The open order lines per block, with the demo company's own orders beside the
    // history's (they are served from the same stock).
    struct Open {
        std::string date, number;
        double quantity;
    };
    std::map<std::string, std::vector<Open>> blocks;
    for (const auto& [key, source] : sources) {
        if (key.rfind("EBR ", 0) != 0) continue;
        for (const OrderLine& l : source.lines)
            if (l.left > 0.0005)
                blocks[l.article + " " + l.warehouse].push_back(
                    {source.date, key.substr(4), l.left});
    }
    {
        db::Statement s(td.db1,
                        "select S.BIZONYLAT, F.TELJKELT, S.ARUKOD, S.RAKTAR, S.MENNYISEG from "
                        "FORGSOR S join FORGFEJ F on F.TIPUS = S.TIPUS and F.BIZONYLAT = "
                        "S.BIZONYLAT and F.VERZIO = S.VERZIO where S.TIPUS = 'EBR' and "
                        "S.AKTIV = 'I'");
        s.open();
        while (s.fetch()) {
            const std::string number = text::trim(s.value(0).asString());
            if (sources.count("EBR " + number)) continue;
            blocks[text::trim(s.value(2).asString()) + " " + text::trim(s.value(3).asString())]
                .push_back({text::trim(s.value(1).asString()), number, s.value(4).asDouble()});
        }
        s.close();
    }
    Sums want, wantIssued, wantRemaining, wantAsked;
    std::map<std::string, std::vector<std::string>> groupsOf;  // block -> its dates in order
    for (auto& [block, lines] : blocks) {
        const std::string article = block.substr(0, block.find(' '));
        const std::string warehouse = block.substr(block.find(' ') + 1);
        const double own = at(free, block);
        double elsewhere = 0;
        bool accumulates = false;
        for (const std::string& w : into[warehouse]) {
            accumulates = true;
            elsewhere += at(free, article + " " + w);
        }
        // Listed when something is free here or elsewhere.
        if (!(own > 0.0005 || (accumulates && elsewhere > 0.0005))) continue;
        double left = own + elsewhere;
        want[block + " together"] = left;
        std::stable_sort(lines.begin(), lines.end(),
                         [](const Open& a, const Open& b) { return a.date < b.date; });
        for (const Open& l : lines) {
            const double issued = l.quantity <= left ? l.quantity : left;
            left -= issued;
            wantIssued[block + " " + l.date] += issued;
            wantRemaining[block + " " + l.date] = left;
            wantAsked[block + " " + l.number] += l.quantity;
        }
    }

    orders::FulfillableOrders fulfillable(td);
    fulfillable.Build({false, false});
    uiApplication();
    orders::Tqrmegjott4 layout(td);
    layout.WorkTable = fulfillable.WorkTable();
    const report::PreparedReport pages = layout.prepare();
    // The printed blocks in order: each article's warehouses come in the order of their
    // codes, as the model's blocks do.
    std::vector<std::string> printedBlocks;
    {
        std::vector<std::string> articles = textsOf(pages, "qrdb_arukod");
        std::map<std::string, std::vector<std::string>> modelBlocks;
        for (const auto& [k, v] : want)
            if (k.size() > 9 && k.substr(k.size() - 9) == " together") {
                const std::string block = k.substr(0, k.size() - 9);
                modelBlocks[block.substr(0, block.find(' '))].push_back(block);
            }
        std::map<std::string, std::size_t> seen;
        for (const std::string& a : articles) {
            const std::string article = text::trim(a);
            const std::size_t n = seen[article]++;
            const auto& of = modelBlocks[article];
            printedBlocks.push_back(n < of.size() ? of[n] : article + " ?" + std::to_string(n));
        }
    }
    const auto number = [](const std::string& text) { return PrintedNumber(text).value_or(0); };
    Sums got, issued, remaining, asked;
    // Walk the page items in print order: an article's row opens its block, each order
    // line adds to its day.
    int block = -1;
    std::string date, lastKey;
    std::map<std::string, int> linesOfDay;
    for (const report::PreparedPage& page : pages.pages)
        for (const report::TextItem* item : page.texts()) {
            const std::string& el = item->element;
            if (el == "qrdb_arukod") {
                ++block;
            } else if (block < 0 || block >= static_cast<int>(printedBlocks.size())) {
                continue;
            } else if (el == "qrdb_OSSZESEN") {
                got[printedBlocks[block] + " together"] = number(item->text);
            } else if (el == "qrdb_bizonylat") {
                lastKey = printedBlocks[block] + " " + text::trim(item->text);
            } else if (el == "qrdb_teljkelt") {
                date = printedBlocks[block] + " " + text::trim(item->text);
                ++linesOfDay[date];
            } else if (el == "qrdb_mennyiseg") {
                asked[lastKey] += number(item->text);
            } else if (el == "qrl_kiadhato") {
                issued[date] += number(item->text);
            } else if (el == "qrl_marad") {
                remaining[date] = number(item->text);
            }
        }
    // At a step the keys name the event.
    const auto named = [&where](const Sums& sums) {
        Sums out;
        for (const auto& [k, v] : sums) out[where + k] = v;
        return out;
    };
    compare(broken, "the fulfillable orders' free stock = the model's", named(got), named(want),
            0.0051);
    compare(broken, "the fulfillable orders' order lines ask what the model's do", named(asked),
            named(wantAsked), 0.0051 * 3);
    // The layout prints what is issuable and what remains in whole units.
    for (const auto& [day, n] : linesOfDay)
        compare(broken, "the fulfillable orders issue the model's oldest first",
                {{where + day, at(issued, day)}}, {{where + day, at(wantIssued, day)}},
                0.5 * n + 0.0001);
    for (const auto& [day, v] : wantIssued)
        if (!linesOfDay.count(day))
            broken.push_back(
                {"the fulfillable orders issue the model's oldest first", where + day, 0, v});
    compare(broken, "the fulfillable orders leave the model's remaining stock", named(remaining),
            named(wantRemaining), 0.5001);
}

class Runner {
  public:
    Runner() {
        td.db1.setSettings(database.settings());
        td.db1.connect();
        SettleHistorySession(td);
        docs = std::make_unique<StoredDocuments>(td);
        finance::RegisterOpenBalance(P);
        year = td.WorkingYear;
        model.emplace(year);
        openEuroDesk();
        stockFeed = std::make_unique<StockFeed>(td, year);
        // What the demo company has on order from its suppliers stands beside the history's.
        {
            db::Statement s(td.db1, "select ARUKOD, RAKTAR, coalesce(SZ_RENDELT, 0) from KESZLET");
            s.open();
            while (s.fetch())
                demoOnOrder[text::trim(s.value(0).asString()) + " " +
                            text::trim(s.value(1).asString())] += s.value(2).asDouble();
            s.close();
        }
        // The demo company's own reservations hold stock beside the history's: configuration
        // of the copy the history starts from, read once before any event.
        db::Statement s(td.db1,
                        "select ARUKOD, RAKTAR, MENNYISEG from FORGSOR where TIPUS = 'EBF' and "
                        "AKTIV = 'I'");
        s.open();
        while (s.fetch())
            demoReserved[text::trim(s.value(0).asString()) + " " +
                         text::trim(s.value(1).asString())] += s.value(2).asDouble();
        s.close();
    }

    // The orders and reservations as the history typed them (ordermodel.h).
    OrderModel orderModel;
    std::map<std::string, double> demoReserved;
    // The reservations the last conversion made one document of (their keys).
    std::vector<std::string> convertedSources;

    // The history's own expectation, fed with each event the program accepted.
    std::optional<HistoryModel> model;
    // What the event applied besides what it typed, for the model.
    HistoryModel::Made pending;

    std::string day(const std::string& monthDay) const { return year + "." + monthDay; }

    // Applies the event; a refusal or an error is recorded in the outcome.
    void apply(const std::vector<Event>& events, std::size_t i, Outcome& out) {
        const Event& e = events[i];
        messages.clear();
        errors.clear();
        std::string refusal;
        pending = {};
        bool threw = false;
        // The storno of a document a conversion made, or of a receipt made of supplier orders:
        // refused while what it left of a reservation or an order went on into another
        // document, and only then.
        std::string conversionMade, receiptMade;
        bool wentOn = false, receiptWentOn = false;
        if (e.act == Act::Storno)
            if (const auto t = made.find(e.target); t != made.end()) {
                const std::string k = t->second.type + " " + t->second.number;
                if (orderModel.madeByConversion(k)) {
                    conversionMade = k;
                    wentOn = orderModel.remainderWentOn(k);
                }
                if (supplierOrders.isReceipt(k)) {
                    receiptMade = k;
                    receiptWentOn = supplierOrders.remainderWentOn(k);
                }
            }
        convertedSources.clear();
        mergedSources.clear();
        try {
            refusal = act(e);
        } catch (const core::ProcessedMeanwhile& refused) {
            // The form shows the user what() and leaves the document alone: a refusal.
            threw = true;
            refusal = refused.what();
        } catch (const std::exception& ex) {
            threw = true;
            // An error out of an event is a refusal only where the user was shown one; else
            // a whole kind of event could fail unseen.
            refusal = std::string("error: ") + ex.what();
            if (messages.empty())
                out.failed.push_back(Describe(e, static_cast<int>(i)) + " -> " + ex.what());
        }
        // The event took effect unless it was refused: a warning the user is shown on the way
        // (a credit note's VAT date before the current month) changes nothing of that.
        const bool applied = !threw && refusal.empty();
        for (const std::string& m : messages) refusal += (refusal.empty() ? "" : " / ") + m;
        if (applied) {
            const auto doc = made.find(e.act == Act::NextVersion ? e.target : static_cast<int>(i));
            if (doc != made.end()) {
                pending.type = doc->second.type;
                pending.number = doc->second.number;
            }
            if (const auto t = made.find(e.target); t != made.end() && pending.targetKey.empty())
                pending.targetKey = t->second.type + " " + t->second.number;
            model->apply(e, static_cast<int>(i), pending);
            openAfterStep(e, static_cast<int>(i));
        }
        if (!errors.empty()) {
            for (const auto& error : errors) {
                try {
                    std::rethrow_exception(error);
                } catch (const std::exception& ex) {
                    out.failed.push_back(Describe(e, static_cast<int>(i)) + " -> " + ex.what());
                } catch (...) {
                    out.failed.push_back(Describe(e, static_cast<int>(i)) + " -> an error");
                }
            }
        }
        if (!refusal.empty())
            out.refused.push_back(Describe(e, static_cast<int>(i)) + " -> " + refusal);
        if (!conversionMade.empty()) {
            const bool refusedSo = refusal.find(kRemainderWentOn) != std::string::npos;
            if (wentOn && applied)
                stepBroken.push_back(
                    {"the storno is refused while a remainder made from it "
                     "went on into another document",
                     "event " + std::to_string(i) + " " + conversionMade, 0, 1});
            if (!wentOn && refusedSo)
                stepBroken.push_back(
                    {"the storno is refused only while a remainder made from "
                     "it went on into another document",
                     "event " + std::to_string(i) + " " + conversionMade, 1, 0});
        }
        if (!receiptMade.empty()) {
            const bool refusedSo = refusal.find(kRemainderWentOn) != std::string::npos;
            if (receiptWentOn && applied)
                stepBroken.push_back(
                    {"the storno of a receipt is refused while a remainder of its "
                     "supplier orders went on into another document",
                     "event " + std::to_string(i) + " " + receiptMade, 0, 1});
            if (!receiptWentOn && !applied)
                stepBroken.push_back(
                    {"the storno of a receipt is refused only while a remainder of "
                     "its supplier orders went on into another document",
                     "event " + std::to_string(i) + " " + receiptMade +
                         (refusedSo ? "" : " (" + refusal + ")"),
                     1, 0});
        }
        // Supplier orders of different currencies, or in euros at different rates (their lines
        // keep the forints they were ordered at), are not merged; standing ones of one currency
        // and rate are.
        if (e.act == Act::SupplierMerge) {
            // An order's currency and rate as typed; a merged one's the last selected source's
            // (its sources share them).
            const std::function<std::pair<bool, std::string>(int)> currencyOf =
                [&](int k) -> std::pair<bool, std::string> {
                const Event& x = events[k];
                if (x.act != Act::SupplierMerge) return {x.euro, x.euro ? x.rate : ""};
                const int last = x.more.empty() ? x.target : x.more.back();
                return last >= 0 ? currencyOf(last) : std::pair<bool, std::string>{false, ""};
            };
            std::set<bool> euro;
            std::set<std::string> rates;
            const auto add = [&](int k) {
                const auto [isEuro, rate] = currencyOf(k);
                euro.insert(isEuro);
                if (isEuro) rates.insert(rate);
            };
            if (e.target >= 0) add(e.target);
            for (const int k : e.more) add(k);
            const bool one = euro.size() == 1 && rates.size() <= 1;
            const std::string what = "event " + std::to_string(i) + " (" + refusal + ")";
            if (!one && applied)
                stepBroken.push_back(
                    {"a merge of supplier orders of different currencies or rates is refused", what,
                     0, 1});
            // What the list itself refuses is no merge refused.
            if (one && !applied && refusal != "no order" && refusal != "no version in force" &&
                e.more.size() + (e.target >= 0) > 1)
                stepBroken.push_back(
                    {"a merge of standing supplier orders of one currency and rate is made", what,
                     1, 0});
        }
        if (applied) ordersApplied(e, static_cast<int>(i));
        if (applied && e.act == Act::Merge) mergedTotals(static_cast<int>(i));
        if (applied) checkStep(e, static_cast<int>(i));
        if (applied)
            stockFeed->applied(events, static_cast<int>(i), [this](int event) {
                const auto it = made.find(event);
                return it == made.end()
                           ? std::nullopt
                           : std::optional(std::pair(it->second.type, it->second.number));
            });
        // While an order is open, whatever moved the stock or the orders is seen by the list of
        // the orders that can now be fulfilled at once.
        if (applied && orderModel.anyOpenOrder())
            FulfillableOrdersAgainstTheModel(
                td, orderModel, stockFeed->model(), demoReserved,
                "event " + std::to_string(i) + " (" + actName(e.act) + ") ", stepBroken);
    }

    // The refusal's words when what a cancelled conversion left of a reservation went on.
    static constexpr const char* kRemainderWentOn = "maradékából már újabb bizonylat készült";

    // The order model follows each event the program accepted: what it typed, the share
    // reserved or converted, the free stock the automatic reservation finds (the stock model's
    // shelf less what the reservations hold).
    void ordersApplied(const Event& e, int i) {
        const auto key = [this](int event) {
            const auto it = made.find(event);
            return it == made.end() ? std::string() : it->second.type + " " + it->second.number;
        };
        const std::string own = key(i), target = key(e.target);
        switch (e.act) {
            case Act::Order: {
                // What each line states per unit as the history model priced what was typed.
                const ModelDocument* typed =
                    own.empty() ? nullptr : model->find("EBR", own.substr(own.find(' ') + 1));
                std::vector<OrderLine> lines;
                for (std::size_t n = 0; n < e.lines.size(); ++n) {
                    const Line& l = e.lines[n];
                    OrderLine line{l.article, "", l.quantity, l.price, l.discount};
                    for (const Article& a : kArticles)
                        if (l.article == a.code) line.warehouse = a.warehouse;
                    if (typed && n < typed->lines.size()) {
                        const ModelLine& m = typed->lines[n];
                        line.netPrice = m.netPrice;
                        line.currencyNet = m.inputPrice * (1 - m.discount / 100);
                        line.vat = m.rate;
                        line.vatCode = m.code;
                    }
                    lines.push_back(line);
                }
                orderModel.ordered(own, day(e.date), std::move(lines),
                                   typed ? typed->currency : "HUF",
                                   typed ? typed->exchangeRate : 1);
                break;
            }
            // The merged order is dated the day it is made.
            case Act::Merge:
                orderModel.merged(own, core::TodayText(), mergedSources, e.mode == 2);
                break;
            case Act::Reserve:
                if (e.byHand)
                    orderModel.reservedByHand(target, own, e.share);
                else
                    orderModel.reservedAutomatically(target, own, freeStock(), true);
                break;
            case Act::DropRemainder:
                if (e.into.empty()) {
                    orderModel.reservedAutomatically(target, own, freeStock(), false);
                    break;
                }
                orderModel.converted(own, i, convertedSources, e.share, false);
                break;
            case Act::Convert:
            case Act::ConvertSeveral:
                orderModel.converted(own, i, convertedSources, e.share, true);
                break;
            case Act::Storno:
                if (orderModel.madeByConversion(target)) orderModel.cancelled(target);
                if (supplierOrders.isReceipt(target)) supplierOrders.cancelled(target);
                break;
            // ---- supplier orders
            case Act::SupplierOrder: {
                std::vector<SupplierOrderLine> lines;
                const double rate = e.euro ? std::stod(e.rate) : 1;
                for (const Line& l : e.lines)
                    lines.push_back({l.article, "1", l.quantity, l.price, l.vat, l.price * rate});
                supplierOrders.ordered(own, std::move(lines));
                break;
            }
            case Act::SupplierReceipt: {
                std::vector<ReceivedLine> lines;
                for (const Line& l : e.lines)
                    lines.push_back({l.article, "1", l.quantity, l.price, l.vat});
                supplierOrders.received(own, supplierOrderKeys(e), lines);
                break;
            }
            case Act::SupplierMerge:
                supplierOrders.merged(own, supplierOrderKeys(e));
                break;
            default:
                break;
        }
    }

    std::map<std::string, double> freeStock() const {
        return FreeStockOfTheModel(stockFeed->model(), orderModel, demoReserved);
    }

    // Right after each step, what is open of the documents it made or acted on is the model's.
    void openAfterStep(const Event& e, int i) {
        std::set<std::string> keys{pending.targetKey, pending.otherKey,
                                   pending.type + " " + pending.number};
        for (const std::string& k : pending.ticked) keys.insert(k);
        for (const std::string& k : keys) {
            if (k.find(' ') == std::string::npos) continue;
            const ModelDocument* m =
                model->find(k.substr(0, k.find(' ')), k.substr(k.find(' ') + 1));
            if (!m || !m->known || m->storno) continue;
            if (FirstValue(td,
                           "select S.PVALASZT || S.BVALASZT || S.KVALASZT from SZ_BIZTIP S "
                           "where S.KOD = :t",
                           {{"t", m->type}})
                    .find('I') == std::string::npos)
                continue;
            const double open = core::OpenBalance(td, m->type, m->number, false, false);
            if (std::abs(open - m->open) > (m->currency == "HUF" ? 0.5 : 0.005))
                stepBroken.push_back(
                    {"the open balance after the step = the model",
                     "event " + std::to_string(i) + " " + k + " (" + actName(e.act) + ")", open,
                     m->open});
        }
    }

    // Promises of one step, read right after it: a payment of all that is open, or of a part
    // with the rest a cash discount, leaves the document settled (an overpayment owed back);
    // a cash document paid by the desk's automatic voucher has nothing open; the closings'
    // own (closedNow, the bank storno) are found as they are applied.
    std::vector<Broken> stepBroken;
    void checkStep(const Event& e, int i) {
        // A payment settles within the settling tolerance; the automatic voucher of a new
        // document pays exactly what it states to pay.
        const auto settled = [&](const DocRef& d, const std::string& promise, bool over,
                                 bool exact) {
            const bool euro = currency(d) != "HUF";
            const double open = core::OpenBalance(td, d.type, d.number, false, !euro);
            // A bank item moves the forint asked: only the desk's coin may stay.
            const double tolerance =
                exact ? 0.005
                      : (euro ? finance::kForeignSettledTolerance
                              : (e.act == Act::Bank ? 0.5 : finance::kForintSettledTolerance));
            if (open > tolerance || (!over && open < -tolerance))
                stepBroken.push_back(
                    {promise,
                     "event " + std::to_string(i) + " " + d.type + " " + d.number + " open", open,
                     0});
        };
        if ((e.act == Act::Desk || e.act == Act::Bank) && (e.discount || e.share >= 1)) {
            const auto it = made.find(e.target);
            // A cancelled document's remainder is let go as no discount (as the model states).
            const ModelDocument* doc = it == made.end() || !model
                                           ? nullptr
                                           : model->find(it->second.type, it->second.number);
            const bool discountOnly = e.share < 1 && doc && doc->cancelled;
            if (it != made.end() && it->second.type != "KE-" && !discountOnly)
                settled(it->second, "a settling payment leaves nothing open", e.share > 1, false);
        }
        // A next version is the document it replaces.
        const auto it = made.find(e.act == Act::NextVersion ? e.target : i);
        if (it == made.end()) return;
        if (FirstValue(td,
                       "select M.PENZTAR from FORGFEJ F join SZ_FIZMOD M on M.KOD = F.FIZMOD "
                       "where F.TIPUS = :t and F.BIZONYLAT = :b and F.AKTIV = 'I'",
                       {{"t", it->second.type}, {"b", it->second.number}}) == "I")
            // A next version's voucher pays the difference to what was paid, rounded to the
            // coin on its own: a coin's rounding may stay, within the settling tolerance.
            settled(it->second, "a cash document's voucher pays it", false,
                    e.act != Act::NextVersion);
    }

    // What the event made, by its index in the history.
    std::map<int, DocRef> made;
    int current = -1;

    std::string act(const Event& e) {
        const auto target = [&]() -> const DocRef* {
            const auto it = made.find(e.target);
            return it == made.end() ? nullptr : &it->second;
        };
        switch (e.act) {
            case Act::Sale:
            case Act::Purchase: {
                const std::string type = e.act == Act::Purchase ? "BBK" : (e.euro ? "EBD" : "EBN");
                const std::string number = docs->store(header(e, type), entryLines(e));
                if (number.empty()) return "not stored";
                made[current] = {type, number, 1};
                return {};
            }
            case Act::NextVersion: {
                const DocRef* base = target();
                if (!base) return "no document";
                const int version = currentVersion(*base);
                if (version == 0) return "no version in force";
                const std::string number = docs->storeVersion(header(e, base->type), base->number,
                                                              version + 1, entryLines(e));
                if (number.empty()) return "not stored";
                made[e.target].version = version + 1;
                return {};
            }
            case Act::Storno: {
                const DocRef* base = target();
                if (!base) return "no document";
                const int version = currentVersion(*base);
                std::string storno;
                if (base->type == "MR-" || base->type == "MB-") {
                    // The stock-movement list cancels both sides of a transfer or a consignment
                    // placement at once.
                    storno = stock::StornoDocumentPair(
                        td, base->type, base->type == "MR-" ? "MR+" : "MB+", base->number,
                        version == 0 ? 1 : version,
                        [](core::Td& t, const std::string& type, const std::string& number, int v,
                           const std::string& given) {
                            return documents::StornoTransferDocument(
                                t, type, number, v, given,
                                documents::TransferStornoScope::CallerTransaction);
                        });
                    return storno.empty() || storno == core::NoDocNumber ? "refused"
                                                                         : std::string();
                }
                core::StornoDocument(td, base->type, base->number, nullptr,
                                     core::StornoQuestion::Ask, "", core::StornoPeriodCheck::Skip,
                                     version == 0 ? 1 : version, storno, notesBack(*base));
                if (storno.empty() || storno == core::NoDocNumber) return "refused";
                pending.type = base->type;
                pending.number = storno;
                return {};
            }
            case Act::Return: {
                const DocRef* base = target();
                if (!base) return "no document";
                return giveBackFirstLine(e, *base, "VNAGYKER");
            }
            case Act::Credit: {
                const DocRef* base = target();
                if (!base) return "no document";
                const double quantity = firstLineQuantity(*base);
                if (quantity <= 0) return "no line";
                const std::string number = StoreCorrection(
                    td, base->type, base->number, firstLine(*base),
                    text::formatFloat("0.###", TypedShareOf(quantity, 1 - e.share)), day(e.date));
                if (number.empty()) return "refused";
                made[current] = {base->type, number, 1};
                return {};
            }
            case Act::Desk:
            case Act::Bank: {
                const DocRef* base = target();
                if (!base) return "no document";
                if (base->type == "KE-") return "owed to the partner";
                // A euro invoice, advance or balance document is paid in euro.
                const bool euro = currency(*base) != "HUF";
                const double open = core::OpenBalance(td, base->type, base->number, false, !euro);
                if (open < (euro ? 0.01 : 1)) return "nothing open";
                const double amount =
                    euro ? std::round(open * e.share * 100) / 100 : std::round(open * e.share);
                const double rate = euro ? docRate(*base) : 1;
                pending.amount = amount;
                if (e.act == Act::Bank) {
                    const std::string item =
                        euro ? StoreCurrencyBankItem(P, base->type, base->number, amount, rate,
                                                     day(e.date), std::to_string(++statement),
                                                     e.discount)
                             : StoreBankItem(P, base->type, base->number, amount, day(e.date),
                                             std::to_string(++statement), true, e.discount);
                    made[current] = {"PB+", item, 1};
                    // What the item settled of the document, its cash discount included.
                    bankItems[current] = {
                        *base,
                        open - core::OpenBalance(td, base->type, base->number, false, !euro)};
                    bankPaid[current] = amount;
                    return {};
                }
                // A euro invoice at the forint desk: the forints counted at the invoice's rate.
                return deskLine(OfferedCashDesk(td, "1"), *base, e,
                                text::formatFloat(euro ? "0.00" : "0", amount), "Számla",
                                euro ? rate : 0);
            }
            case Act::Advance: {
                EntryHeader h = header(e, "EBE");
                // The advance asked: the lines' gross, typed in the header.
                h.columns.push_back(
                    {"ELOLEG", text::formatFloat(e.euro ? "0.00" : "0", TypedAdvanceGross(e))});
                return storeMade(e, h, "EBE");
            }
            case Act::Final: {
                if (!target()) return "no advance";
                // The target advance and the further ones, as the form's advance field takes
                // them: each of the customer, not cancelled, its part received and not yet
                // deducted elsewhere; a further one the field refuses is left out.
                std::vector<int> which{e.target};
                which.insert(which.end(), e.more.begin(), e.more.end());
                std::string numbers, advanceType;
                double deducted = 0;
                for (const int index : which) {
                    const auto found = made.find(index);
                    if (found == made.end()) continue;
                    const DocRef base = found->second;
                    const bool first = index == e.target;
                    const auto invoice = documents::ReadAdvanceInvoice(td, base.type, base.number);
                    if (!invoice) {
                        if (first) return "no advance invoice";
                        continue;
                    }
                    const std::string mark =
                        FirstValue(td,
                                   "select coalesce(STORNOJEL, '') || AKTIV from FORGFEJ where "
                                   "TIPUS = :t and BIZONYLAT = :b order by VERZIO desc",
                                   {{"t", base.type}, {"b", base.number}});
                    const std::string refusal = documents::AdvanceRefusal(
                        {base.number, mark.substr(0, mark.size() - 1), mark.substr(mark.size() - 1),
                         invoice->UGYFELKOD, invoice->BRUTTO, invoice->ELOLEGBESZ},
                        e.partner, "");
                    const bool euro = currency(base) != "HUF";
                    const double open = core::OpenBalance(td, base.type, base.number, false, !euro);
                    const double usable = invoice->BRUTTO - invoice->ELOLEGBESZ - open;
                    std::string why = refusal;
                    if (why.empty() && euro != e.euro) why = "another currency";
                    if (why.empty() && usable < (euro ? 0.01 : 1)) why = "nothing usable";
                    if (!why.empty()) {
                        if (first) return why;
                        continue;
                    }
                    advanceType = base.type;
                    numbers += base.number + ",";
                    deducted += core::ParseAmount(text::formatFloat("0.##", usable));
                    pending.advances.push_back(base.type + " " + base.number);
                }
                EntryHeader h = header(e, e.euro ? "EBD" : "EBN");
                h.columns.push_back({"ELOLEG", text::formatFloat("0.##", deducted)});
                pending.deducted = core::ParseAmount(text::formatFloat("0.##", deducted));
                h.columns.push_back({"MOZGASKOD", advanceType});
                h.columns.push_back({"ELOLEGEK", numbers});
                return storeMade(e, h, h.type);
            }
            case Act::Note:
                return storeMade(e, header(e, "EBS"), "EBS");
            case Act::NoteInvoice: {
                const DocRef* base = target();
                if (!base) return "no note";
                const int version = currentVersion(*base);
                if (version == 0) return "no version in force";
                const std::string mark =
                    FirstValue(td,
                               "select STORNOJEL from FORGFEJ where TIPUS = :t and BIZONYLAT = "
                               ":b and VERZIO = :v",
                               {{"t", base->type}, {"b", base->number}, {"v", version}});
                if (mark == "X" || mark == "S") return "a cancelled note";
                EntryHeader h = header(e, "EBN");
                h.baseType = base->type;
                h.baseNumbers = {base->number};
                // The delivery-note list hands the entry the note to close with the invoice,
                // naming the invoice on it: the invoice's storno gives it back by that name.
                h.consumption = documents::DeliveryNoteClosing(base->type, "VBS", {base->number});
                return storeMade(e, h, "EBN", noteLines(*base, version));
            }
            case Act::ReceiptCost: {
                const DocRef* base = target();
                if (!base) return "no receipt";
                if (currentVersion(*base) == 0) return "no version in force";
                const std::string refusal =
                    SpreadReceiptCost(td, base->type, base->number, day(e.date),
                                      e.items.front().code, e.items.front().amount);
                return refusal;
            }
            case Act::Transfer:
                return storeMovement(e, "MR-");
            case Act::Stocktaking: {
                // Every article counted as the model holds it on the shelf at the cut-off, the
                // lines' ones off by their quantity.
                const std::map<std::string, std::string> counted = stockFeed->count(e);
                const std::string shortage =
                    StoreStocktaking(td, e.warehouse, day(e.date), counted);
                if (!shortage.empty()) made[current] = {"ML-", shortage, 1};
                return {};
            }
            case Act::Offset: {
                const DocRef* base = target();
                if (!base) return "no document";
                const std::string partner = FirstValue(
                    td, "select UGYFELKOD from FORGFEJ where TIPUS = :t and BIZONYLAT = :b",
                    {{"t", base->type}, {"b", base->number}});
                const std::string docCurrency = currency(*base);
                // The target ticked on the side it is offered on, the first document of the
                // other side against it.
                std::vector<std::string> side[2], sideType[2];
                int targetSide = -1;
                for (const int s : {0, 1})
                    for (const finance::OffsetLine& line : finance::OfferedDocuments(
                             P, s == 0 ? finance::OffsetSide::Debit : finance::OffsetSide::Credit,
                             partner, docCurrency)) {
                        if (line.Doc.Tipus == base->type && line.Doc.Bizonylat == base->number)
                            targetSide = s;
                        else {
                            side[s].push_back(line.Doc.Bizonylat);
                            sideType[s].push_back(line.Doc.Tipus);
                        }
                    }
                if (targetSide < 0) return "not offered";
                if (side[1 - targetSide].empty()) return "nothing to offset against";
                pending.otherKey =
                    sideType[1 - targetSide].front() + " " + side[1 - targetSide].front();
                const std::vector<std::string> mine{base->number},
                    other{side[1 - targetSide].front()};
                const finance::OffsetResult result =
                    OffsetDocuments(P, partner, docCurrency, targetSide == 0 ? mine : other,
                                    targetSide == 0 ? other : mine, day(e.date));
                if (!result.BalanceBizonylat.empty())
                    made[current] = {result.BalanceType, result.BalanceBizonylat, 1};
                return {};
            }
            case Act::PaymentStorno: {
                const DocRef* base = target();
                if (!base) return "no voucher";
                // The voucher's own desk: the forint desk's, or the euro desk's.
                const auto desk = voucherDesk.find(e.target);
                const std::string deskCode = desk == voucherDesk.end() ? "1" : desk->second;
                // The cash list refuses a voucher cancelled already.
                if (FirstValue(td,
                               "select max(STORNOJEL) from PENZUGY where PTIPUS = :t and "
                               "PBIZONYLAT = :b and PENZTARKOD = :d",
                               {{"t", base->type}, {"b", base->number}, {"d", deskCode}}) == "X")
                    return "cancelled already";
                StornoCashVoucherOf(P, OfferedCashDesk(td, deskCode), base->type, base->number);
                return {};
            }
            case Act::Settle: {
                const DocRef* base = target();
                if (!base) return "no document";
                const std::string partner = FirstValue(
                    td,
                    "select UGYFELKOD from FORGFEJ where TIPUS = :t and BIZONYLAT = :b and "
                    "AKTIV = 'I'",
                    {{"t", base->type}, {"b", base->number}});
                const std::string docCurrency = currency(*base);
                // Every document listed, or the target alone.
                std::vector<DocRef> ticked{*base};
                if (e.share == 1) {
                    ticked.clear();
                    for (const finance::SettleDocument& d :
                         finance::ListSettling(td, partner, docCurrency).Documents)
                        ticked.push_back({d.Tipus, d.Bizonylat, 1});
                }
                const std::string refusal = SettleListedDocuments(
                    td, partner, docCurrency, day(e.date),
                    e.share == 1 ? std::vector<std::pair<std::string, std::string>>{}
                                 : std::vector<std::pair<std::string, std::string>>{
                                       {base->type, base->number}});
                if (!refusal.empty()) return refusal;
                for (const DocRef& d : ticked) {
                    pending.ticked.push_back(d.type + " " + d.number);
                    closedNow(d, e, "a settled document is left with nothing open");
                }
                return {};
            }
            case Act::WriteOff: {
                const DocRef* base = target();
                if (!base) return "no document";
                // Picked among the invoices due by the day of the write-off.
                const std::string refusal =
                    WriteOffReceivable(P, base->type, base->number, day(e.date), day(e.date));
                if (!refusal.empty()) return refusal;
                closedNow(*base, e, "a written-off document is left with nothing open");
                return {};
            }
            case Act::BankStorno: {
                const auto item = bankItems.find(e.target);
                if (item == bankItems.end()) return "no bank item";
                const DocRef doc = item->second.first;
                const bool euro = currency(doc) != "HUF";
                const double before = core::OpenBalance(td, doc.type, doc.number, false, !euro);
                const std::string refusal = StornoBankItem(P, made.at(e.target).number);
                if (!refusal.empty()) return refusal;
                closings.push_back(doc);
                // The cancelled item gives back exactly what it settled; of a document
                // cancelled meanwhile only the money it moved (a discount counts for nothing
                // there).
                const double settled =
                    FirstValue(td,
                               "select STORNOJEL from FORGFEJ where TIPUS = :t and BIZONYLAT = :b "
                               "and AKTIV = 'I'",
                               {{"t", doc.type}, {"b", doc.number}}) == "X"
                        ? bankPaid.at(e.target)
                        : item->second.second;
                const double given =
                    core::OpenBalance(td, doc.type, doc.number, false, !euro) - before;
                if (std::abs(given - settled) > (euro ? 0.005 : 0.5))
                    stepBroken.push_back(
                        {"a cancelled bank item gives back what it settled",
                         doc.type + " " + doc.number + " (" + Describe(e, current) + ")", given,
                         settled});
                return {};
            }
            // ---- the euro desk and the supplier side
            case Act::SupplierReturn: {
                const DocRef* base = target();
                if (!base) return "no document";
                return giveBackFirstLine(e, *base, "BEVSZLA");
            }
            case Act::SupplierOffset: {
                // The offsetting form is the same for either side of the partner's account.
                Event offset = e;
                offset.act = Act::Offset;
                return act(offset);
            }
            case Act::SupplierDesk:
            case Act::SupplierBank: {
                const DocRef* base = target();
                if (!base) return "no document";
                if (currency(*base) != "HUF") return "not in forints";
                const double open = core::OpenBalance(td, base->type, base->number, false, false);
                if (open < 1) return "nothing open";
                const double amount = std::round(open * e.share);
                pending.amount = amount;
                // Paid out on what the company owes, received on what the supplier owes back.
                const bool receipt =
                    finance::OffsettingKindFor(td, base->type, open) == finance::kOffsetReceivable;
                if (e.act == Act::SupplierBank) {
                    StoreBankItem(P, base->type, base->number, amount, day(e.date),
                                  std::to_string(++statement), receipt, e.discount);
                    return {};
                }
                return deskLine(OfferedCashDesk(td, "1"), *base, e, text::formatFloat("0", amount));
            }
            case Act::EuroDesk: {
                const DocRef* base = target();
                if (!base) return "no document";
                if (currency(*base) != kEuroDeskCurrency) return "not in euro";
                const double open = core::OpenBalance(td, base->type, base->number, false, false);
                if (open < 0.01) return "nothing open";
                pending.amount = std::round(open * e.share * 100) / 100;
                return deskLine(OfferedCashDesk(td, kEuroDesk), *base, e,
                                text::formatFloat("0.00", pending.amount));
            }
            // ---- customer orders
            case Act::Order:
                return storeMade(e, header(e, "EBR"), "EBR");
            case Act::Reserve:
                return reserveOrder(e);
            case Act::Convert:
                return convertReservation(e);
            case Act::ReturnLine:
            case Act::CreditLine:
            case Act::DraftElsewhere:
            case Act::CountDuringSale:
                return stockAct(e);
            // ---- events drawn apart from the rest
            case Act::AdvanceRefund:
            case Act::OtherPurchase:
            case Act::SupplierNextVersion:
            case Act::SupplierCredit:
            case Act::RefundAtDesk:
            case Act::RefundByBank:
            case Act::BankRestore:
                return otherAct(e);
            // ---- several documents at once
            case Act::BankSeveral:
            case Act::DeskSeveral:
                return paySeveral(e);
            case Act::ConvertSeveral:
            case Act::DropRemainder:
                return convertSeveral(e);
            // ---- consignment
            case Act::Consign:
                return storeMovement(e, "MB-");
            case Act::ConsignReturn:
                return giveBackConsigned(e);
            // ---- customer orders merged
            case Act::Merge:
                return mergeStanding(e);
            // ---- supplier orders
            case Act::SupplierOrder:
                return storeMade(e, header(e, "BBR"), "BBR");
            case Act::SupplierReceipt:
                return receiveSupplierOrders(e);
            case Act::SupplierMerge:
                return mergeSupplierOrders(e);
        }
        return "unknown";
    }

    // ---- supplier orders

    // The supplier orders as the history typed them and what is on order of the demo company's
    // own, read once before any event.
    SupplierOrderModel supplierOrders;
    std::map<std::string, double> demoOnOrder;

    // The orders a receipt is made of: the target and the `more` ones, by their keys.
    std::vector<std::string> supplierOrderKeys(const Event& e) const {
        std::vector<std::string> keys;
        std::vector<int> from{e.target};
        from.insert(from.end(), e.more.begin(), e.more.end());
        for (const int k : from)
            if (const auto it = made.find(k); it != made.end() && it->second.type == "BBR")
                keys.push_back("BBR " + it->second.number);
        return keys;
    }

    // The lines the receipt types: each line still on order of its orders at its share.
    std::vector<Line> supplierReceiptLines(const Event& e) const {
        std::vector<Line> lines;
        for (const ReceivedLine& r : supplierOrders.receiptOf(supplierOrderKeys(e), e.share)) {
            Line l;
            l.article = r.article;
            l.quantity = r.quantity;
            l.price = r.price;
            // At the VAT the order asked it at.
            l.vat = r.vat;
            lines.push_back(l);
        }
        return lines;
    }

    // The orders selected in the supplier order list (each at its version in force, its row as
    // the list reads it) merged through the list's merge.
    std::string mergeSupplierOrders(const Event& e) {
        orders::MergeRequest request{"BBR", {}};
        std::vector<int> from{e.target};
        from.insert(from.end(), e.more.begin(), e.more.end());
        // The list merges two rows at least.
        if (from.size() < 2) return "1 bizonylaton nincs mit összevonni.";
        for (const int k : from) {
            const auto it = made.find(k);
            if (it == made.end() || it->second.type != "BBR") return "no order";
            const int version = currentVersion(it->second);
            if (version == 0) return "no version in force";
            db::Statement s(td.db1,
                            "select KOMMENT, UGYFELKOD, UGYFELNEV, UGYFELVARO, UGYFELIRSZ, "
                            "UGYFELUTCA, DEVIZANEM, DEFAULT_AR from FORGFEJ where TIPUS = 'BBR' "
                            "and BIZONYLAT = :b and VERZIO = :v");
            s.setParam("b", it->second.number);
            s.setParam("v", version);
            s.open();
            if (!s.fetch()) return "no order";
            const auto text = [&s](int c) {
                return s.value(c).isNull() ? std::string() : s.value(c).asString();
            };
            request.selected.push_back({it->second.number, version, text(0), text(1), text(2),
                                        text(3), text(4), text(5), text(6), text(7)});
            s.close();
        }
        const std::string number = orders::MergeSupplierDocuments(td, request);
        if (number.empty() || number == core::NoDocNumber) return "refused";
        made[current] = {"BBR", number, 1};
        return {};
    }

    // The goods arrived, as the order list's item makes the receipt: its orders (one supplier's,
    // each at its version in force, as the list selected them) taken as the invoice's bases, the
    // lines typed, and the store carrying the orders' remainders over; then the invoice's
    // automatic sale prices.
    std::string receiveSupplierOrders(const Event& e) {
        documents::TSzelekted keys;
        std::vector<std::string> numbers;
        std::vector<int> from{e.target};
        from.insert(from.end(), e.more.begin(), e.more.end());
        for (const int k : from) {
            const auto it = made.find(k);
            if (it == made.end() || it->second.type != "BBR") return "no order";
            const int version = currentVersion(it->second);
            if (version == 0) return "no version in force";
            keys.push_back({"BBR", it->second.number, version});
            numbers.push_back(it->second.number);
        }
        if (e.lines.empty()) return "nothing on order";
        EntryHeader h = header(e, "BBK");
        h.baseType = "BBR";
        h.baseNumbers = numbers;
        h.consumption = orders::ReceiptConsumption(keys);
        const std::string refusal = storeMade(e, h, "BBK");
        if (!refusal.empty()) return refusal;
        documents::Td2 d2(td);
        orders::PriceSalesAfterReceipt(d2, "BBK", made[current].number);
        return {};
    }

    // A movement between warehouses (a transfer "MR-", a consignment placement "MB-") typed
    // in the entry: the receiving warehouse in the header, the sending one on the lines, each
    // line at seven tenths of the article's typical price; the paired receipt is the store's.
    std::string storeMovement(const Event& e, const std::string& type) {
        EntryHeader h = header(e, type);
        // A placement names the consignee, whose sales and returns it is settled by.
        h.customer = type == "MB-" ? kConsignee : "";
        h.columns.push_back({"RAKTAR", e.to});
        h.columns.push_back({"SORRAKTAR", e.warehouse});
        std::vector<EntryLine> lines;
        for (const Line& l : e.lines) {
            EntryLine line;
            line.article = l.article;
            line.quantity = l.quantity;
            line.warehouse = e.warehouse;
            line.articleVat = true;
            line.price = l.price;
            for (const Article& a : kArticles)
                if (l.article == a.code && line.price == 0) line.price = a.price * 0.7;
            lines.push_back(line);
        }
        return storeMade(e, h, type, lines);
    }

    // ---- consignment

    // The warehouses' code table as the editor writes a new row (its key rules, the user's
    // stamp, the row's insert, its mirroring): the consignee's warehouse of the main site,
    // marked consignment, the consignee as its partner.
    void addConsignmentWarehouse() {
        const std::optional<core::TableCatalogueRow> catalogue =
            core::ReadTableCatalogue(td, "SZ_RAKTAR");
        EditableList rows(td, "SZ_RAKTAR", 1);
        rows.q.BeforePost = [&](db::Dataset& row) {
            if (catalogue) masterdata::ApplyKeyRules(td, *catalogue, "SZ_RAKTAR", row, "KOD");
            masterdata::StampRow(td, row);
            core::Td::PostViaUpdateSQL(row);
        };
        rows.q.Append();
        const std::pair<const char*, const char*> typed[] = {{"KOD", kConsignmentWarehouse},
                                                             {"NEV", "Bizományosi raktár"},
                                                             {"TELEPHELY", "01"},
                                                             {"UGYFELKOD", kConsignee},
                                                             {"HELYI", "I"},
                                                             {"KESZLETKELL", "I"},
                                                             {"TAVOLLAT", "N"},
                                                             {"BIZOMANYOSI", "I"},
                                                             {"AKTIV", "I"}};
        for (const auto& [column, value] : typed) rows.f(column).SetAsString(value);
        const masterdata::MirroredWrite write = masterdata::MirroredWriteOf(rows.q);
        rows.q.Post();
        if (masterdata::IsMirroredTable("SZ_RAKTAR"))
            masterdata::MirrorRow(td, "SZ_RAKTAR", rows.q, write);
    }

    // The share of the placement's line given back by the consignee: the return form opened on
    // the placement's receipt in the consignment receipts' list ("Bizományosi visszáru").
    std::string giveBackConsigned(const Event& e) {
        const auto it = made.find(e.target);
        if (it == made.end()) return "no placement";
        const DocRef received{"MB+", it->second.number, 1};
        const auto [line, quantity] = lineAt(received, e.line);
        if (quantity <= 0) return "no line";
        std::string module;
        core::DocTypeModule("MB+", module);
        const std::string number =
            StoreReturnOfLines(td, received.type, received.number, module,
                               {{line, TypedShareOf(quantity, e.share)}}, day(e.date));
        if (number.empty()) return "not stored";
        made[current] = {"MB-", number, 1};
        return {};
    }

    // ---- several documents at once

    // The target and the further documents of the event, those the history made.
    std::vector<DocRef> targets(const Event& e) {
        std::vector<DocRef> out;
        std::vector<int> which{e.target};
        which.insert(which.end(), e.more.begin(), e.more.end());
        for (const int index : which)
            if (const auto it = made.find(index); it != made.end()) out.push_back(it->second);
        return out;
    }

    // One bank statement with an item for each document, or one desk voucher with a line for
    // each (the first line makes the voucher, "Új sor" adds the others to it), each paying
    // `share` of what is open of its document; a document with nothing open is left out, as
    // the user leaves it out. A line refused once others are stored is told, the rest stands.
    std::string paySeveral(const Event& e) {
        const std::string statementNumber = std::to_string(++statement);
        std::string voucher;
        for (const DocRef& base : targets(e)) {
            if (currentVersion(base) == 0 || currency(base) != "HUF") continue;
            const double open = core::OpenBalance(td, base.type, base.number, false, false);
            if (open < 1) continue;
            const double amount = std::round(open * e.share);
            std::string refusal;
            if (e.act == Act::BankSeveral) {
                StoreBankItem(P, base.type, base.number, amount, day(e.date), statementNumber, true,
                              e.discount);
                made[current] = {"PB+", statementNumber, 1};
            } else {
                refusal =
                    deskLine(OfferedCashDesk(td, "1"), base, e, text::formatFloat("0", amount),
                             "Számla", 0, std::nullopt, voucher);
                if (refusal.empty()) voucher = made[current].number;
            }
            if (!refusal.empty()) {
                if (voucher.empty()) return refusal;
                messages.push_back(base.type + " " + base.number + ": " + refusal);
                continue;
            }
            pending.paid.push_back({base.type + " " + base.number, amount});
            pending.ticked.push_back(base.type + " " + base.number);
        }
        return pending.paid.empty() ? "nothing open" : std::string();
    }

    // Several reservations made one document through the conversion of the order list (the
    // remainders kept), or one reservation converted in part with its remainder dropped, or an
    // order reserved automatically with what the free stock does not cover dropped.
    std::string convertSeveral(const Event& e) {
        if (e.act == Act::DropRemainder && e.into.empty()) {
            DocRef order;
            int version = 0;
            if (const std::string refused = orderInForce(e, order, version); !refused.empty())
                return refused;
            const orders::AutoReservationResult result =
                ReserveOrderAutomatically(td, order.number, version, false);
            if (result.outcome == orders::AutoReservationOutcome::NoFreeStock)
                return orders::kNoFreeStockText;
            if (result.outcome != orders::AutoReservationOutcome::Done)
                return orders::AutoReservationMessage(result, "EBF", order.number);
            made[current] = {"EBF", result.number, 1};
            automatic.insert(result.number);
            madeOf[order.type + " " + order.number].push_back(made[current]);
            dropped[current].push_back(order.type + " " + order.number);
            return {};
        }
        std::vector<EntryLine> lines;
        std::vector<std::string> numbers;
        std::vector<DocRef> sources;
        for (const DocRef& reservation : targets(e)) {
            const int version = currentVersion(reservation);
            if (version == 0) continue;
            if (core::DocLockedOrInactive(td, reservation.type, reservation.number, version, false))
                continue;
            const std::vector<EntryLine> of = BaseEntryLines(
                td, reservation.type, reservation.number, version, typedShare(e.share));
            if (of.empty()) continue;
            lines.insert(lines.end(), of.begin(), of.end());
            numbers.push_back(reservation.number);
            sources.push_back(reservation);
        }
        if (sources.empty()) return "nothing left";
        const char* item = e.into == "EBS"   ? "szallitolevel"
                           : e.into == "EBD" ? "devizasszamla"
                                             : "nagykerszamla";
        const bool keep = e.act != Act::DropRemainder;
        std::string refusal;
        const std::string number = ConvertReservations(
            td, *docs, item, headerOf(e, sources.front(), e.into), lines, numbers, keep, &refusal);
        if (number.empty()) return refusal.empty() ? "not stored" : refusal;
        made[current] = {e.into, number, 1};
        for (const DocRef& reservation : sources)
            convertedSources.push_back(reservation.type + " " + reservation.number);
        for (const DocRef& reservation : sources) {
            madeOf[reservation.type + " " + reservation.number].push_back(made[current]);
            if (!keep) dropped[current].push_back(reservation.type + " " + reservation.number);
        }
        return refusal;
    }
    // The orders and reservations whose remainder the event at the index dropped (a merge's
    // sources too: what they asked for is the new order's).
    std::map<int, std::vector<std::string>> dropped;
    // The desk each voucher the history made was written at, by the event's index.
    std::map<int, std::string> voucherDesk;

    // ---- customer orders merged

    // The orders the last merge took (their keys, in the order they were selected).
    std::vector<std::string> mergedSources;

    // The target order and the further ones selected in the order list in their versions in
    // force (one no longer in force is not listed) and merged by the list's merge, its question
    // answered as the event says.
    std::string mergeStanding(const Event& e) {
        orders::OrderMergeRequest r;
        r.type = "EBR";
        r.counter = FirstValue(td, "select SORSZAM from SZ_BIZTIP where KOD = :t", {{"t", r.type}});
        std::vector<std::string> keys;
        for (const DocRef& order : targets(e)) {
            const int version = currentVersion(order);
            if (version == 0) continue;
            r.selected.push_back({order.type, order.number, version});
            keys.push_back(order.type + " " + order.number);
        }
        r.chooseMode = [&e](const std::string&) { return e.mode; };
        const orders::OrderMergeResult result = orders::MergeCustomerOrders(td, r);
        if (result.number.empty() || result.number == core::NoDocNumber) return "not merged";
        made[current] = {r.type, result.number, 1};
        mergedSources = keys;
        dropped[current] = keys;
        return {};
    }

    // Right after a merge the new order's header states the forint net and gross of its lines
    // as the order model has them, worked out from what the history typed.
    void mergedTotals(int i) {
        const auto it = made.find(i);
        if (it == made.end()) return;
        const DocRef& order = it->second;
        const std::string key = order.type + " " + order.number;
        const auto [net, gross] = orderModel.forintTotals(key);
        const auto column = [&](const char* c) {
            return firstNumber(td,
                               std::string("select ") + c +
                                   " from FORGFEJ where TIPUS = :t and BIZONYLAT = :b and VERZIO "
                                   "= 1",
                               {{"t", order.type}, {"b", order.number}});
        };
        const std::string where = "event " + std::to_string(i) + " " + key;
        compare(stepBroken, "the merged order's header states the model's net and gross",
                {{where + " net", column("NETTOFT")}, {where + " gross", column("BRUTTOFT")}},
                {{where + " net", net}, {where + " gross", gross}}, 0.005);
    }

    // ---- events drawn apart from the rest
    std::string otherAct(const Event& e) {
        const auto it = made.find(e.target);
        const DocRef* base = it == made.end() ? nullptr : &it->second;
        switch (e.act) {
            case Act::AdvanceRefund: {
                if (!base) return "no advance";
                const int version = currentVersion(*base);
                if (version == 0) return "no version in force";
                // The advance list's row: its gross, what is used of it and its VAT flag.
                const auto column = [&](const char* c) {
                    return FirstValue(td,
                                      std::string("select ") + c +
                                          " from FORGFEJ where TIPUS = :t and BIZONYLAT = :b "
                                          "and VERZIO = :v",
                                      {{"t", base->type}, {"b", base->number}, {"v", version}});
                };
                const std::string mark = column("STORNOJEL");
                if (mark == "X" || mark == "S") return "a cancelled advance";
                documents::AdvanceRefund r;
                r.AdvanceDocTypeCode = base->type;
                r.AdvanceDocNumber = base->number;
                r.AdvanceVersion = version;
                r.AdvanceGross = core::ParseAmount(column("BRUTTO"));
                r.AdvanceOffset = core::ParseAmount(column("ELOLEGBESZ"));
                r.AdvanceVatFlag = column("AFAS");
                std::string typeName;
                r.RefundDocTypeCode = documents::RefundTypeOf(td, base->type, typeName);
                // The amount field offers what is left; the user types a share of it.
                const bool euro = currency(*base) != "HUF";
                const double left = r.AdvanceGross - r.AdvanceOffset;
                const double amount =
                    euro ? std::round(left * e.share * 100) / 100 : std::round(left * e.share);
                r.AmountText = text::formatFloat(euro ? "0.00" : "0", amount);
                r.DueDate = day(e.date);
                r.PayMode = e.payMode;
                double typed = 0;
                if (!documents::CheckRefund(td, r, typed)) return "refused";
                const std::string number = documents::StoreRefund(
                    td, r, typed, documents::RefundVatRate(td, r.AdvanceVatFlag));
                if (number.empty() || number == core::NoDocNumber) return "not stored";
                made[current] = {r.RefundDocTypeCode, number, 1};
                pending.amount = typed;
                // The refund is dated the day it is made, whatever the history's date.
                pending.month = core::TodayText().substr(0, 7);
                return {};
            }
            case Act::OtherPurchase: {
                const std::string type = e.euro ? "BBD" : "BBK";
                EntryHeader h = header(e, type);
                if (type != "BBK") {
                    h.columns.push_back({"RAKTAR", "1"});
                    h.columns.push_back({"SZAMLASZAM", "SZ" + std::to_string(current)});
                }
                return storeMade(e, h, type);
            }
            case Act::SupplierNextVersion: {
                if (!base) return "no document";
                const int version = currentVersion(*base);
                if (version == 0) return "no version in force";
                EntryHeader h = header(e, base->type);
                if (base->type != "BBK") {
                    h.columns.push_back({"RAKTAR", "1"});
                    h.columns.push_back({"SZAMLASZAM", "SZ" + std::to_string(e.target)});
                }
                const std::string number =
                    docs->storeVersion(h, base->number, version + 1, entryLines(e));
                if (number.empty()) return "not stored";
                made[e.target].version = version + 1;
                return {};
            }
            case Act::SupplierCredit: {
                if (!base) return "no document";
                const double quantity = firstLineQuantity(*base);
                if (quantity <= 0) return "no line";
                const std::string number = StoreCorrection(
                    td, base->type, base->number, firstLine(*base),
                    text::formatFloat("0.###", TypedShareOf(quantity, 1 - e.share)), day(e.date));
                if (number.empty()) return "refused";
                made[current] = {base->type, number, 1};
                return {};
            }
            case Act::RefundAtDesk:
            case Act::RefundByBank: {
                if (!base) return "no document";
                if (currentVersion(*base) == 0) return "no version in force";
                const std::string docCurrency = currency(*base);
                const double open = core::OpenBalance(td, base->type, base->number, false, false);
                if (std::abs(open) < (docCurrency == "HUF" ? 1 : 0.01)) return "nothing owed";
                if (finance::OffsettingKindFor(td, base->type, open) == finance::kOffsetReceivable)
                    return "owed by the partner";
                const double amount = docCurrency == "HUF"
                                          ? std::round(std::abs(open) * e.share)
                                          : std::round(std::abs(open) * e.share * 100) / 100;
                // Taken off what is open in its own sign.
                pending.amount = open < 0 ? -amount : amount;
                if (e.act == Act::RefundByBank) {
                    if (docCurrency != "HUF") return "not in forints";
                    made[current] = {"PB-",
                                     StoreBankItem(P, base->type, base->number, amount, day(e.date),
                                                   std::to_string(++statement), false),
                                     1};
                    return {};
                }
                if (docCurrency != "HUF" && docCurrency != kEuroDeskCurrency)
                    return "no desk of its currency";
                // The cashier pays it out ("Kiadás"), whatever side the document's type is.
                return deskLine(OfferedCashDesk(td, docCurrency == "HUF" ? "1" : kEuroDesk), *base,
                                e, text::formatFloat(docCurrency == "HUF" ? "0" : "0.00", amount),
                                {}, 0, finance::CashDirection::Payment);
            }
            case Act::BankRestore: {
                const auto item = made.find(e.target);
                if (item == made.end() || item->second.type != "PB+") return "no bank item";
                // The bank entry's search with the cancelled items shown, the item's storno
                // button on it: a cancelled item is restored.
                finance::BankSearch search;
                search.BankKod = "1";
                search.NumberFrom = search.NumberTo = item->second.number;
                search.HideCancelled = false;
                db::Query rows(td.db1);
                finance::SearchBankItems(rows, search);
                if (rows.Eof()) return "not listed";
                const finance::BankItemKey key = finance::BankItemFromRow(rows).Key;
                rows.Close();
                const finance::StornoPlan plan = finance::PlanBankItemStorno(td, key);
                if (!plan.Refusal.empty()) return plan.Refusal;
                if (plan.Question != finance::kAskRestore) return "not cancelled";
                finance::SetBankItemStorno(P, key, plan.NewMark);
                const auto paid = bankItems.find(e.target);
                if (paid != bankItems.end())
                    pending.targetKey = paid->second.first.type + " " + paid->second.first.number;
                return {};
            }
            default:
                return "unknown";
        }
    }

    // ---- finance closings
    // Each bank receipt's document and what the item settled of it, by the event's index.
    std::map<int, std::pair<DocRef, double>> bankItems;
    // What each bank receipt paid, in the document's currency.
    std::map<int, double> bankPaid;
    // The documents settled, written off or whose bank item was cancelled.
    std::vector<DocRef> closings;

    // A settled or written-off document has nothing open and is marked paid.
    void closedNow(const DocRef& doc, const Event& e, const std::string& promise) {
        closings.push_back(doc);
        const bool forint = currency(doc) == "HUF";
        const double open = core::OpenBalance(td, doc.type, doc.number, false, false);
        const std::string where = doc.type + " " + doc.number + " (" + Describe(e, current) + ")";
        if (finance::PaymentMark(forint, open, true) != finance::kSettled)
            stepBroken.push_back({promise, where, open, 0});
        const std::string mark = FirstValue(
            td, "select SZAMLAJEL from FORGFEJ where TIPUS = :t and BIZONYLAT = :b and AKTIV = 'I'",
            {{"t", doc.type}, {"b", doc.number}});
        if (mark != finance::kSettled)
            stepBroken.push_back({promise + " and marked paid", where + " marked " + mark, 0, 0});
    }

    // ---- the euro desk and the supplier side
    // The desk kept in euro, opened on the first day of the year through the code-table editor
    // as the administrator opens one.
    static constexpr const char* kEuroDesk = "2";
    static constexpr const char* kEuroDeskCurrency = "EUR";
    void openEuroDesk() {
        StoreCodeTableRow(td, "SZ_PENZTAR",
                          {{"KOD", kEuroDesk},
                           {"NEV", "Valutapénztár"},
                           {"MIKORTOL", year + ".01.01"},
                           {"NYITO", "0"},
                           {"DEVIZANEM", kEuroDeskCurrency},
                           {"FO", "N"},
                           {"AKTIV", "I"}});
    }
    // A line of the desk settling the target as the picker fills it, of the amount typed in the
    // document's currency (the desk's own), "Sconto kiegyenlítés" ticked as the event says.
    // `what` names the document in the voucher's text (its type unless given); a rate converts
    // the amount into the forints the desk counts.
    std::string deskLine(const finance::CashDesk& desk, const DocRef& base, const Event& e,
                         const std::string& amount, const std::string& what = {}, double rate = 0,
                         std::optional<finance::CashDirection> direction = std::nullopt,
                         const std::string& joining = {}) {
        finance::CashEntry cash = CashLineSettling(td, base.type, base.number);
        // A line added to the voucher given ("Új sor") rather than a voucher of its own.
        if (!joining.empty()) cash.Pbizonylat = joining;
        if (direction) cash.Direction = *direction;
        cash.Teljkelt = day(e.date);
        cash.Szoveg = cash.Szamlaszam + " sz. " + (what.empty() ? base.type : what);
        cash.Ertek = amount;
        cash.Sconto = e.discount;
        if (rate != 0) {
            cash.Conversion = true;
            cash.DeskAmount =
                text::formatFloat("0", core::RoundHalfAway(core::ParseAmount(amount) * rate));
            cash.Rate = text::formatFloat("0.####", rate);
        }
        std::string refusal;
        const auto voucher = finance::StoreCashLine(
            P, desk, cash, joining.empty() ? core::EditMode::Insert : core::EditMode::New, nullptr,
            &refusal);
        if (!voucher) return refusal.empty() ? "refused" : refusal;
        voucherDesk[current] = desk.Kod;
        made[current] = {cash.Direction == finance::CashDirection::Receipt ? "PP+" : "PP-",
                         voucher->Pbizonylat, 1};
        return {};
    }

    // ---- customer orders

    // What was made of each order and reservation ("EBR number", "EBF number"): the
    // reservations of an order, the documents a reservation was converted into.
    std::map<std::string, std::vector<DocRef>> madeOf;
    // The reservations the automatic reservation wrote (their numbers).
    std::set<std::string> automatic;

    // The header of a document made of the stored one: its customer, currency and rate.
    EntryHeader headerOf(const Event& e, const DocRef& base, const std::string& type) {
        Event like = e;
        like.partner = FirstValue(
            td, "select UGYFELKOD from FORGFEJ where TIPUS = :t and BIZONYLAT = :b and VERZIO = 1",
            {{"t", base.type}, {"b", base.number}});
        like.euro = currency(base) != "HUF";
        like.rate = like.euro ? text::formatFloat("0.0000", docRate(base)) : std::string();
        return header(like, type);
    }

    // The order an event reserves or drops the remainder of, in its version in force; else why
    // the order list refuses it (it refuses a locked order and one no longer in force).
    std::string orderInForce(const Event& e, DocRef& order, int& version) {
        const auto it = made.find(e.target);
        if (it == made.end()) return "no order";
        order = it->second;
        version = currentVersion(order);
        if (version == 0) return "no version in force";
        if (core::DocLockedOrInactive(td, order.type, order.number, version, false))
            return "locked";
        return {};
    }

    std::string reserveOrder(const Event& e) {
        DocRef order;
        int version = 0;
        if (const std::string refused = orderInForce(e, order, version); !refused.empty())
            return refused;
        std::string number;
        if (e.byHand) {
            number = ReserveOrderByHand(
                td, *docs, headerOf(e, order, "EBF"),
                BaseEntryLines(td, order.type, order.number, version, typedShare(e.share)),
                order.number, version);
            if (number.empty()) return "not stored";
        } else {
            const orders::AutoReservationResult result =
                ReserveOrderAutomatically(td, order.number, version);
            if (result.outcome == orders::AutoReservationOutcome::NoFreeStock)
                return orders::kNoFreeStockText;
            if (result.outcome != orders::AutoReservationOutcome::Done)
                return orders::AutoReservationMessage(result, "EBF", order.number);
            number = result.number;
            automatic.insert(number);
        }
        made[current] = {"EBF", number, 1};
        madeOf[order.type + " " + order.number].push_back(made[current]);
        return {};
    }

    std::string convertReservation(const Event& e) {
        const auto it = made.find(e.target);
        if (it == made.end()) return "no reservation";
        const DocRef reservation = it->second;
        const int version = currentVersion(reservation);
        if (version == 0) return "no reservation in force";
        if (core::DocLockedOrInactive(td, reservation.type, reservation.number, version, false))
            return "locked";
        const std::vector<EntryLine> lines =
            BaseEntryLines(td, reservation.type, reservation.number, version, typedShare(e.share));
        if (lines.empty()) return "nothing left";
        const char* item = e.into == "EBS"   ? "szallitolevel"
                           : e.into == "EBD" ? "devizasszamla"
                                             : "nagykerszamla";
        std::string refusal;
        const std::string number =
            ConvertReservations(td, *docs, item, headerOf(e, reservation, e.into), lines,
                                {reservation.number}, true, &refusal);
        if (number.empty()) return refusal.empty() ? "not stored" : refusal;
        made[current] = {e.into, number, 1};
        convertedSources.push_back(reservation.type + " " + reservation.number);
        madeOf[reservation.type + " " + reservation.number].push_back(made[current]);
        return refusal;
    }

    // The share of the document's first line given back through the return form of the kind
    // ("VNAGYKER" a customer's, "BEVSZLA" to the supplier).
    std::string giveBackFirstLine(const Event& e, const DocRef& base, const std::string& kind) {
        const double quantity = firstLineQuantity(base);
        if (quantity <= 0) return "no line";
        const std::string number =
            StoreReturnOfLines(td, base.type, base.number, kind,
                               {{firstLine(base), TypedShareOf(quantity, e.share)}}, day(e.date));
        if (number.empty()) return "not stored";
        made[current] = {returnTypeOf(base, number), number, 1};
        return {};
    }

    // The type of the return stored under the number for the base: the base type's pair. Two
    // bases of one number (a euro sale and a euro purchase both 26KD001) may each have a
    // return or correction of one number.
    std::string returnTypeOf(const DocRef& base, const std::string& number) {
        const std::string paired =
            FirstValue(td,
                       "select TIPUS from FORGFEJ where BIZONYLAT = :b and ALAPBIZSZ = :a and "
                       "TIPUS = (select KODPARJA from SZ_BIZTIP where KOD = :t)",
                       {{"b", number}, {"a", base.number}, {"t", base.type}});
        if (!paired.empty()) return paired;
        return FirstValue(td, "select TIPUS from FORGFEJ where BIZONYLAT = :b and ALAPBIZSZ = :a",
                          {{"b", number}, {"a", base.number}});
    }

    // ---- the stock's own events

    // The line (in line order, 0 the first) of the document's version in force: its TETELSOR
    // and quantity; 0 and 0 without one.
    std::pair<int, double> lineAt(const DocRef& d, int n) {
        db::Statement s(td.db1,
                        "select S.TETELSOR, S.MENNYISEG from FORGSOR S join FORGFEJ F on F.TIPUS "
                        "= S.TIPUS and F.BIZONYLAT = S.BIZONYLAT and F.VERZIO = S.VERZIO where "
                        "F.TIPUS = :t and F.BIZONYLAT = :b and F.AKTIV = 'I' order by S.TETELSOR");
        s.setParam("t", d.type);
        s.setParam("b", d.number);
        s.open();
        std::pair<int, double> out{0, 0};
        for (int i = 0; s.fetch(); ++i)
            if (i == n) {
                out = {static_cast<int>(s.value(0).asInteger()), s.value(1).asDouble()};
                s.close();
                break;
            }
        return out;
    }

    std::string stockAct(const Event& e) {
        const auto it = made.find(e.target);
        switch (e.act) {
            case Act::ReturnLine:
            case Act::CreditLine: {
                if (it == made.end()) return "no document";
                const DocRef base = it->second;
                const auto [line, quantity] = lineAt(base, e.line);
                if (quantity <= 0) return "no line";
                if (e.act == Act::ReturnLine) {
                    const std::string number =
                        StoreReturnOfLines(td, base.type, base.number, "VNAGYKER",
                                           {{line, TypedShareOf(quantity, e.share)}}, day(e.date));
                    if (number.empty()) return "not stored";
                    made[current] = {returnTypeOf(base, number), number, 1};
                    return {};
                }
                const std::string number = StoreCorrection(
                    td, base.type, base.number, line,
                    text::formatFloat("0.###", TypedShareOf(quantity, 1 - e.share)), day(e.date));
                if (number.empty()) return "refused";
                made[current] = {base.type, number, 1};
                return {};
            }
            case Act::DraftElsewhere: {
                if (it == made.end()) return "no document";
                const DocRef base = it->second;
                if (!otherDesk) {
                    otherDesk = std::make_unique<core::Td>();
                    otherDesk->db1.setSettings(database.settings());
                    otherDesk->db1.connect();
                    SettleHistorySession(*otherDesk);
                }
                // The other desk types its sale and leaves it in entry.
                auto draft = std::make_unique<EntryStore>(*otherDesk);
                std::vector<DraftLine> lines;
                for (const Line& l : e.lines) lines.push_back({l.article, l.quantity, l.price});
                // The draft stands in the database with its customer and days, as a stored sale
                // would; its document date is the day it is typed.
                OpenDraft(*draft, "EBN", e.partner, day(e.date), lines,
                          {{"FIZMOD", "2"},
                           {"BIZKELT", core::TodayText()},
                           {"KESZLIRANY", "-1"},
                           {"TELEPHELY", otherDesk->SiteCode},
                           {"EV", otherDesk->WorkingYear}});
                // Here the invoice is cancelled: its storno recomputes the article.
                std::string storno;
                core::StornoDocument(td, base.type, base.number, nullptr, core::StornoQuestion::Ask,
                                     "", core::StornoPeriodCheck::Skip,
                                     std::max(1, currentVersion(base)), storno, notesBack(base));
                if (storno.empty() || storno == core::NoDocNumber) {
                    draft->leave();
                    return "the storno refused";
                }
                pending.stornoNumber = storno;
                if (e.share == 1) {
                    const std::string number = draft->store().key.bizonylat;
                    if (!number.empty()) made[current] = {"EBN", number, 1};
                } else {
                    draftsElsewhere.push_back(std::move(draft));
                }
                return {};
            }
            case Act::CountDuringSale: {
                Event count = e;
                count.lines = {e.lines.front()};
                Event sale = e;
                sale.lines.erase(sale.lines.begin());
                const std::string next = twoDigits(std::stoi(e.date.substr(3, 2)) + 1);
                sale.date = e.date.substr(0, 3) + next;
                // The count is posted whether or not the desk's sale was taken meanwhile (a
                // sale refused while the count is open is told, not an error).
                StoreStocktakingWhile(td, e.warehouse, day(e.date), stockFeed->count(count), [&] {
                    try {
                        const std::string number =
                            docs->store(header(sale, "EBN"), entryLines(sale));
                        if (!number.empty()) made[current] = {"EBN", number, 1};
                    } catch (const std::exception& ex) {
                        messages.push_back(std::string("the sale refused: ") + ex.what());
                    }
                    if (!made.count(current)) messages.push_back("the sale not stored");
                });
                return {};
            }
            default:
                return "unknown";
        }
    }
    // The invoice list cancels an invoice made of delivery notes asking first whether the notes
    // come back in force; the user answers with the first button, "Igen": the notes are
    // active again with their goods on the way, inside the storno's transaction.
    std::function<void()> notesBack(const DocRef& invoice) {
        if (invoice.type != "EBN" && invoice.type != "EBD") return {};
        const std::vector<documents::InvoicedDeliveryNote> notes =
            documents::DeliveryNotesOfInvoice(td, invoice.number);
        if (notes.empty()) return {};
        return [this, number = invoice.number, notes] {
            documents::ReactivateDeliveryNotes(td, number, notes);
        };
    }
    std::string storeMade(const Event& e, const EntryHeader& h, const std::string& type,
                          std::optional<std::vector<EntryLine>> lines = std::nullopt) {
        const std::string number = docs->store(h, lines ? *lines : entryLines(e));
        if (number.empty() || number == "-" || number == core::NoDocNumber) return "not stored";
        made[current] = {type, number, 1};
        return {};
    }

    std::string currency(const DocRef& d) {
        const std::string c = FirstValue(
            td, "select DEVIZANEM from FORGFEJ where TIPUS = :t and BIZONYLAT = :b and AKTIV = 'I'",
            {{"t", d.type}, {"b", d.number}});
        return c.empty() ? "HUF" : c;
    }
    double docRate(const DocRef& d) {
        return firstNumber(
            td, "select ARFOLYAM from FORGFEJ where TIPUS = :t and BIZONYLAT = :b and AKTIV = 'I'",
            {{"t", d.type}, {"b", d.number}});
    }

    // The note's lines as the invoice takes them over: article, quantity, warehouse, the list
    // price, its VAT code and discount.
    std::vector<EntryLine> noteLines(const DocRef& d, int version) {
        std::vector<EntryLine> lines;
        db::Statement s(td.db1,
                        "select ARUKOD, MENNYISEG, INPUTAR, AFAKULCS, RAKTAR, ENGEDMENY, "
                        "AFASZORZO from FORGSOR where TIPUS = :t and BIZONYLAT = :b and VERZIO = "
                        ":v order by TETELSOR");
        s.setParam("t", d.type);
        s.setParam("b", d.number);
        s.setParam("v", version);
        s.open();
        while (s.fetch()) {
            EntryLine l;
            l.article = s.value(0).asString();
            l.quantity = s.value(1).asDouble();
            l.price = s.value(2).asDouble();
            const std::string code = s.value(3).isNull() ? "27" : s.value(3).asString();
            if (!code.empty() && std::isdigit(static_cast<unsigned char>(code[0])))
                l.vatPercent = std::stoi(code);
            else {
                // A code of no rate keeps the note's rate (0), not the entry's default percent.
                l.vatCode = code;
                l.vatPercent = s.value(6).isNull()
                                   ? 0
                                   : static_cast<int>(std::lround(s.value(6).asDouble() * 100));
            }
            l.warehouse = s.value(4).asString();
            l.discount = s.value(5).isNull() ? 0 : s.value(5).asDouble();
            lines.push_back(l);
        }
        s.close();
        return lines;
    }

    EntryHeader header(const Event& e, const std::string& type) {
        EntryHeader h;
        h.type = type;
        h.customer = e.partner;
        h.date = day(e.date);
        h.payMode = e.payMode;
        if (e.euro) h.columns = {{"DEVIZANEM", "EUR"}, {"ARFOLYAM", e.rate}};
        if (type == "BBK") h.columns.push_back({"RAKTAR", "1"});
        // The agent picked in the header panel and the commission percent typed beside it.
        if (!e.agent.empty()) {
            h.columns.push_back({"UGYNOK", e.agent});
            h.columns.push_back({"UGYNOKSZ", text::formatFloat("0.##", e.agentRate)});
        }
        // ---- the euro desk and the supplier side: the supplier's invoice number as typed from
        // his invoice, which his payments name.
        if (type == "BBK") h.columns.push_back({"SZAMLASZAM", "SZ" + std::to_string(current)});
        std::vector<EndValueItem> items;
        for (const Item& item : e.items) items.push_back({item.code, item.sign, item.amount});
        // The customer picked in the header panel, his address copied as the panel copies it.
        const std::string partner = e.partner;
        h.inEntry = [this, items, partner](EntryStore& entry) {
            if (!partner.empty()) entry.pickCustomer(partner);
            for (const EndValueItem& item : items)
                StoreEndValueItem(td, entry, item.code, item.sign, item.amount);
        };
        return h;
    }

    static std::vector<EntryLine> entryLines(const Event& e) {
        std::vector<EntryLine> lines;
        for (const Line& l : e.lines) {
            EntryLine line;
            line.article = l.article;
            line.quantity = l.quantity;
            line.price = l.price;
            line.vatPercent = l.vat;
            line.vatCode = l.code;
            line.discount = l.discount;
            for (const Article& a : kArticles)
                if (l.article == a.code) line.warehouse = a.warehouse;
            if (e.act == Act::Purchase) line.warehouse = "1";
            lines.push_back(line);
        }
        return lines;
    }

    int currentVersion(const DocRef& d) {
        return static_cast<int>(firstNumber(
            td,
            "select max(VERZIO) from FORGFEJ where TIPUS = :t and BIZONYLAT = :b and AKTIV = 'I'",
            {{"t", d.type}, {"b", d.number}}));
    }
    int firstLine(const DocRef& d) {
        return static_cast<int>(firstNumber(
            td,
            "select min(S.TETELSOR) from FORGSOR S join FORGFEJ F on F.TIPUS = S.TIPUS and "
            "F.BIZONYLAT = S.BIZONYLAT and F.VERZIO = S.VERZIO where F.TIPUS = :t and "
            "F.BIZONYLAT = :b and F.AKTIV = 'I'",
            {{"t", d.type}, {"b", d.number}}));
    }
    double firstLineQuantity(const DocRef& d) {
        return firstNumber(td,
                           "select S.MENNYISEG from FORGSOR S join FORGFEJ F on F.TIPUS = S.TIPUS "
                           "and F.BIZONYLAT = S.BIZONYLAT and F.VERZIO = S.VERZIO where F.TIPUS = "
                           ":t and F.BIZONYLAT = :b and F.AKTIV = 'I' and S.TETELSOR = :l",
                           {{"t", d.type}, {"b", d.number}, {"l", firstLine(d)}});
    }

    TestDatabase database{TestDatabase::Content::Demo};
    core::Td td;
    finance::TP P{td};
    std::unique_ptr<StoredDocuments> docs;
    std::string year;
    int statement = 100;
    std::vector<std::string> messages;
    std::vector<std::exception_ptr> errors;
    // The stock as the model expects it.
    std::unique_ptr<StockFeed> stockFeed;
    // A second desk working on the same database: its connection and the sales it left in
    // entry (gone before the database is).
    std::unique_ptr<core::Td> otherDesk;
    std::vector<std::unique_ptr<EntryStore>> draftsElsewhere;
    // How far the promises reach once the events are applied.
    Reach reach;
};

// ---- the promises

struct ActiveDoc {
    std::string type, number, month, customer, currency, invoice;
    int version = 1;
    bool customerSide = false, supplierSide = false, owed = true;
    std::string storno;  // STORNOJEL
    // What every path is compared with: the model's figures where the model states the
    // document, else (a document the model does not follow) the amounts routine's.
    core::DocumentAmounts amounts;
    core::DocumentAmounts program;  // the amounts routine's
    const ModelDocument* model = nullptr;
};

// A balance document an offsetting left of supplier documents alone (no item of its own kind
// in that offsetting settled anything but a supplier-side document): the rest of his invoices,
// owed to the supplier, stated on his side of the account.
const std::string kSupplierBalance =
    "(F.TIPUS in ('KE+', 'KE-') and not exists (select 1 from PENZUGY K join SZ_BIZTIP KS on "
    "KS.KOD = K.FTIPUS where K.PBIZONYLAT = F.SZAMLASZAM and K.PTIPUS = iif(F.TIPUS = 'KE+', "
    "'KO+', 'KO-') and coalesce(KS.SZALLITOI, 'N') <> 'I'))";
// The customer documents a desk, the bank or an offsetting settles: invoices, advance invoices
// and the balance documents offsettings leave; what the finance readers state.
const std::string kSettledCustomerDocuments =
    "select F.TIPUS, F.BIZONYLAT, F.UGYFELKOD, coalesce(F.DEVIZANEM, 'HUF'), S.TARTOZIK from "
    "FORGFEJ F join SZ_BIZTIP S on S.KOD = F.TIPUS where F.AKTIV = 'I' and S.VEVOI = 'I' and "
    "not " +
    kSupplierBalance +
    " and (S.PVALASZT = 'I' or S.BVALASZT = 'I' or S.KVALASZT = 'I') and F.BIZONYLAT not "
    "starting with 'TR'";

class Checker {
  public:
    explicit Checker(Runner& r) : r_(r), td(r.td) {}

    std::vector<Broken> check() {
        readDocuments();
        balanceDocumentForints();
        headers();
        vatByMonth();
        onlineFiles();
        kontir();
        stornoPairs();
        openAmounts();
        openBalances();
        stock();
        financeReaders();
        stockLists();
        salesReports();
        stornoEveryPath();
        taxExports();
        closingMarks();
        statementPerDocument();
        cancelledClosings();
        takenBackWithinSold();
        supplierSide();
        euroDesk();
        supplierOrderRemainders();
        orderRemainders();
        fulfillableOrders();
        reservedStock();
        orderLineAmounts();
        cancelledOwesBackWhatWasPaid();
        reportsAgainstTheModel();
        reachBeyond();
        printedAndReported();
        // Last: the bonus settlement writes its offsets onto open invoices.
        for (Broken& b : MonthlyBonusOverTheHistory(
                 {td, *r_.model, r_.stockFeed->model(), r_.year, core::TodayText()}))
            broken.push_back(std::move(b));
        return broken;
    }

  private:
    // ---- the second site: every change script this site sends, received by another
    //
    // At the end of the history every document type is handed over and the send runs; a
    // second fresh copy of the demo database, set up as the Győr site ("02", as its
    // configuration's TELEPHELY names it), receives every file. Both sites then hold the same
    // rows of every document sent, and the receiving site states the model's figures: each
    // document's header and amounts per rate, and its book stock per article and warehouse.
    // A warehouse transfer arrives passive (the receiving warehouse books it when the goods
    // come), so the receiving site's book is the model's without the transfers (a consignment
    // placement arrives as it stands). Payments are
    // no rows of the send: what is open is this site's alone.
    void reachBeyond() {
        if (r_.reach.secondSite) secondSite();
        if (r_.reach.yearEnd) yearEnd();
    }

    void secondSite() {
        const std::string promise = "the second site receives every change script";
        db::Statement(td.db1, "update SZ_BIZTIP set KONYVATAD = 'I'").execute();
        TestDatabase otherDatabase{TestDatabase::Content::Demo};
        core::Td other;
        other.ConfiguredSiteCode = "02";
        other.db1.setSettings(otherDatabase.settings());
        other.db1.connect();
        // The login's session (year, user, desk), at the site its connect settled.
        const std::string site = other.SiteCode;
        SettleHistorySession(other);
        other.SiteCode = site;
        other.q_sz_thely.Locate("KOD", site);
        if (site != "02") broken.push_back({promise, "the other site is " + site});

        TempDir folder;
        exchange::AdatkuldesRequest request;
        request.folder = folder.path().string();
        request.at = text::makeLocalTime(std::chrono::year{2026} / 12 / 15, 17, 0, 0);
        const exchange::AdatkuldesResult sent = exchange::SendChanges(td, request);
        if (!sent.refused.empty()) broken.push_back({promise, "the send refused: " + sent.refused});
        for (const std::string& row : sent.unsent)
            broken.push_back({promise, "left unsent: " + row});
        for (const std::string& file : sent.files) {
            const exchange::TorzsimportResult got = exchange::ImportChangeScript(
                other, file, text::makeLocalTime(std::chrono::year{2026} / 12 / 15, 17, 30, 0));
            if (!got.ran) broken.push_back({promise, "the receipt refused: " + got.refused});
            if (!got.stopped.empty())
                broken.push_back({promise, "the receipt stopped: " + got.stopped});
            if (got.rejected != 0)
                broken.push_back({promise, "lines refused: " + readFile(got.badFile).substr(0, 600),
                                  static_cast<double>(got.rejected), 0});
        }
        sameRowsAtBothSites(other);
        otherSiteStatesTheModel(other);
    }

    // Each row of the documents sent, column by column, as text with every digit it holds.
    using SiteTable = std::map<std::string, std::map<std::string, std::string>>;
    static SiteTable siteRows(core::Td& site, const std::string& table,
                              const std::string& keyColumns) {
        db::Statement s(
            site.db1, "select * from " + table +
                          " R where exists (select 1 from FORGFEJ F "
                          "where F.TIPUS = R.TIPUS and F.BIZONYLAT = R.BIZONYLAT and F.VERZIO = "
                          "R.VERZIO and F.BIZONYLAT not starting with 'TR' and coalesce(F.FOGLALT, "
                          "'') = '') order by " +
                          keyColumns);
        s.open();
        std::vector<std::string> names;
        for (const db::FieldInfo& field : s.fields()) names.push_back(field.name);
        SiteTable rows;
        std::vector<std::string> keys;
        std::istringstream keyList(keyColumns);
        for (std::string k; std::getline(keyList, k, ',');) keys.push_back(text::trim(k));
        while (s.fetch()) {
            std::map<std::string, std::string> row;
            for (std::size_t c = 0; c < names.size(); ++c) {
                const db::Value& v = s.value(static_cast<int>(c));
                std::string shown = "NULL";
                if (!v.isNull() && v.kind() == db::Value::Kind::Double) {
                    char buffer[64];
                    std::snprintf(buffer, sizeof buffer, "%.17g", v.asDouble());
                    shown = buffer;
                } else if (!v.isNull()) {
                    shown = v.asString();
                }
                row[names[c]] = shown;
            }
            std::string key;
            for (const std::string& k : keys) key += (key.empty() ? "" : " ") + text::trim(row[k]);
            rows[key] = row;
        }
        return rows;
    }

    void sameRowsAtBothSites(core::Td& other) {
        const std::string promise = "both sites hold the same rows of every document sent";
        // A line's average cost and the cost it moved at are its site's book replayed up to
        // it: where a transfer moved the article in the warehouse (booked here, passive there)
        // each site states its own.
        std::set<std::string> transferred;
        for (const StockDoc& doc : r_.stockFeed->model().docs())
            if (doc.kind == StockKind::TransferOut || doc.kind == StockKind::TransferIn)
                for (const StockLine& l : doc.lines)
                    transferred.insert(l.article + " " + l.warehouse);
        for (const auto& [table, keys] : std::vector<std::pair<std::string, std::string>>{
                 {"FORGFEJ", "TIPUS, BIZONYLAT, VERZIO"},
                 {"FORGSOR", "TIPUS, BIZONYLAT, VERZIO, TETELSOR"},
                 {"FORGVEG", "TIPUS, BIZONYLAT, VERZIO, KOD"},
                 {"FORGFEJDUMA", "TIPUS, BIZONYLAT, VERZIO"},
                 {"FORGSORDUMA", "TIPUS, BIZONYLAT, VERZIO, TETELSOR"}}) {
            const SiteTable here = siteRows(td, table, keys), there = siteRows(other, table, keys);
            int found = 0;
            for (const auto& [key, row] : here) {
                if (found > 12) break;
                const auto it = there.find(key);
                if (it == there.end()) {
                    broken.push_back({promise, table + " " + key + " is missing there"});
                    ++found;
                    continue;
                }
                const bool transfer = key.rfind("MR+", 0) == 0 || key.rfind("MR-", 0) == 0;
                for (const auto& [column, value] : row) {
                    // Each database numbers the headers it writes in its own order; a transfer
                    // is passive at the other site until its goods arrive.
                    if (column == "IRASREND" || (transfer && column == "AKTIV")) continue;
                    if ((column == "ATLAGAR" || column == "NETTOAR2") && table == "FORGSOR" &&
                        transferred.count(text::trim(row.at("ARUKOD")) + " " +
                                          text::trim(row.at("RAKTAR"))))
                        continue;
                    const auto theirs = it->second.find(column);
                    const std::string got = theirs == it->second.end() ? "-" : theirs->second;
                    if (got == value) continue;
                    char* end = nullptr;
                    const double g = std::strtod(got.c_str(), &end);
                    const double w = std::strtod(value.c_str(), nullptr);
                    broken.push_back(
                        {promise,
                         table + " " + key + " " + column + " '" + got + "' where '" + value + "'",
                         g, w});
                    ++found;
                }
            }
            for (const auto& [key, row] : there)
                if (!here.count(key))
                    broken.push_back({promise, table + " " + key + " is there, not here"});
        }
    }

    void otherSiteStatesTheModel(core::Td& other) {
        // Each document's header and amounts per rate.
        for (const ActiveDoc& d : docs) {
            const std::string inCurrency = " in the currency columns (" + d.currency + ")";
            const auto column = [&](core::Td& site, const char* c) {
                return firstNumber(site,
                                   std::string("select ") + c +
                                       " from FORGFEJ where TIPUS = :t and BIZONYLAT = :b and "
                                       "VERZIO = :v",
                                   {{"t", d.type}, {"b", d.number}, {"v", d.version}});
            };
            Sums got, want;
            if (d.model) {
                const ModelDocument& m = *d.model;
                want = {{"net HUF", m.netHuf},
                        {"gross HUF", m.grossHuf},
                        {"net" + inCurrency, m.netCurrency},
                        {"gross" + inCurrency, m.grossCurrency},
                        {"payable (BRUTTO)" + inCurrency, m.brutto}};
                got = {{"net HUF", column(other, "NETTOFT")},
                       {"gross HUF", column(other, "BRUTTOFT")},
                       {"net" + inCurrency, column(other, "NETTOERT")},
                       {"gross" + inCurrency, column(other, "BRUTTOERT")},
                       {"payable (BRUTTO)" + inCurrency, column(other, "BRUTTO")}};
            }
            const core::DocumentAmounts there =
                core::ReadDocumentAmounts(other, d.type, d.number, d.version);
            for (const core::RateAmounts& r : there.rates) {
                got[r.code + " net"] += r.net;
                got[r.code + " VAT"] += r.vat;
                got[r.code + " net " + d.currency] += r.netCurrency;
                got[r.code + " VAT " + d.currency] += r.vatCurrency;
            }
            for (const core::RateAmounts& r : d.amounts.rates) {
                want[r.code + " net"] += r.net;
                want[r.code + " VAT"] += r.vat;
                want[r.code + " net " + d.currency] += r.netCurrency;
                want[r.code + " VAT " + d.currency] += r.vatCurrency;
            }
            std::vector<Broken> found;
            compare(found, "the other site's document = the model", got, want,
                    d.currency == "HUF" || !d.model ? 0.5 : 0.005);
            for (Broken& b : found) {
                b.what = key(d) + " " + b.what;
                broken.push_back(b);
            }
        }
        // The book stock per article and warehouse.
        // A consignment placement and its returns are sent as they stand: the other site books
        // them.
        StockModel received = r_.stockFeed->model();
        for (std::size_t i = 0; i < received.docs().size(); ++i) {
            StockDoc& doc = received.doc(static_cast<int>(i));
            if ((doc.kind == StockKind::TransferOut || doc.kind == StockKind::TransferIn) &&
                doc.type.rfind("MR", 0) == 0)
                doc.standing = false;
        }
        Sums wantQuantity, wantValue;
        for (const auto& [k, f] : received.book()) {
            wantQuantity[k] = f.quantity;
            wantValue[k] = f.value;
        }
        Sums gotQuantity, gotValue;
        db::Statement s(other.db1, "select ARUKOD, RAKTAR, ZAROMENNY, ZAROERT from KESZLET");
        s.open();
        while (s.fetch()) {
            const std::string k =
                text::trim(s.value(0).asString()) + " " + text::trim(s.value(1).asString());
            gotQuantity[k] = s.value(2).isNull() ? 0 : s.value(2).asDouble();
            gotValue[k] = s.value(3).isNull() ? 0 : s.value(3).asDouble();
        }
        compare(broken, "the other site's book quantity = the model's", nonZeroSums(gotQuantity),
                nonZeroSums(wantQuantity), 0.0005);
        compare(broken, "the other site's book value = the model's", nonZeroSums(gotValue),
                nonZeroSums(wantValue), 0.5);
    }

    // ---- the year-end closing: the year closed by the program's closing, on the day the tests
    // run (the closing asks for no later day). The other desk's user has logged off: the
    // closing runs alone on the database. Next year's opening stock per article and warehouse
    // is the model's closing book (quantity and value); each document a finance reader settles
    // is carried into the next year while anything is open of it, with the model's open amount.
    void yearEnd() {
        const std::string promise = "the year-end closing runs";
        r_.draftsElsewhere.clear();
        r_.otherDesk.reset();
        const core::StockServices saved = core::stockServices();
        stock::RegisterStockServices();
        TempDir folder;
        core::YearEndOptions options;
        options.ClosedYearFolder = folder.path().string();
        const std::string year = td.WorkingYear;
        std::vector<std::string> steps;
        const core::YearEndResult result = core::RunYearEndClosing(
            td, options,
            {[&steps](const std::string& step) { steps.push_back(step); }, [](int, int) {}});
        core::stockServices() = saved;
        if (result.outcome != core::YearEndOutcome::Finished) {
            broken.push_back({promise, "step " + std::to_string(result.failedStep) + " " +
                                           result.refusal +
                                           (steps.empty() ? "" : " at " + steps.back())});
            return;
        }
        if (td.WorkingYear == year)
            broken.push_back({promise, "the working year is still " + year});

        Sums gotQuantity, gotValue, wantQuantity, wantValue;
        db::Statement s(td.db1, "select ARUKOD, RAKTAR, NYITOMENNY, NYITOERT from KESZLET");
        s.open();
        while (s.fetch()) {
            const std::string k =
                text::trim(s.value(0).asString()) + " " + text::trim(s.value(1).asString());
            gotQuantity[k] = s.value(2).isNull() ? 0 : s.value(2).asDouble();
            gotValue[k] = s.value(3).isNull() ? 0 : s.value(3).asDouble();
        }
        s.close();
        for (const auto& [k, f] : r_.stockFeed->model().book()) {
            wantQuantity[k] = f.quantity;
            wantValue[k] = f.value;
        }
        compare(broken, "next year's opening quantity = the model's closing",
                nonZeroSums(gotQuantity), nonZeroSums(wantQuantity), 0.0005);
        compare(broken, "next year's opening value = the model's closing", nonZeroSums(gotValue),
                nonZeroSums(wantValue), 0.5);

        Sums got, want, gotCents, wantCents;
        for (const auto& [k, m] : r_.model->documents()) {
            if (!m.known || m.storno) continue;
            const std::string settles = FirstValue(
                td,
                "select first 1 S.PVALASZT || S.BVALASZT || S.KVALASZT from SZ_BIZTIP S join "
                "FORGFEJ F on F.TIPUS = S.KOD where F.TIPUS = :t and F.BIZONYLAT = :b",
                {{"t", m.type}, {"b", m.number}});
            if (settles.find('I') == std::string::npos) continue;
            // Carried over: in force still (an open payable document keeps its year).
            const bool carried = !FirstValue(td,
                                             "select first 1 1 from FORGFEJ where TIPUS = :t and "
                                             "BIZONYLAT = :b and AKTIV = 'I'",
                                             {{"t", m.type}, {"b", m.number}})
                                      .empty();
            const bool forint = m.currency == "HUF";
            (forint ? got : gotCents)[k] =
                carried ? core::OpenBalance(td, m.type, m.number, false, false) : 0;
            // The closing retires what the payment mark counts settled: a remainder of the
            // desk's coins (up to 3 Ft) or of less than a cent in a currency goes with it.
            const bool settled = std::abs(m.open) <= (forint ? 3.0 : 0.009);
            (forint ? want : wantCents)[k] = !carried && settled ? 0 : m.open;
        }
        compare(broken, "what is open carried into next year = the model", got, want, 0.5);
        compare(broken, "what is open carried into next year = the model", gotCents, wantCents,
                0.005);
    }

    void readDocuments() {
        db::Statement s(td.db1,
                        "select F.TIPUS, F.BIZONYLAT, F.VERZIO, F.AFAHONAP, F.UGYFELKOD, "
                        "F.DEVIZANEM, S.VEVOI, S.SZALLITOI, S.TARTOZIK, F.STORNOJEL, F.SZAMLASZAM "
                        "from FORGFEJ F "
                        "join SZ_BIZTIP S on S.KOD = F.TIPUS where F.AKTIV = 'I' and F.AFAS = 'I' "
                        "and S.AFAS = 'I' and (S.VEVOI = 'I' or S.SZALLITOI = 'I') and F.BIZONYLAT "
                        "not starting "
                        "with 'TR' order by F.TIPUS, F.BIZONYLAT");
        s.open();
        while (s.fetch()) {
            const auto text = [&s](int i) {
                return s.value(i).isNull() ? std::string() : s.value(i).asString();
            };
            ActiveDoc d;
            d.type = text(0);
            d.number = text(1);
            d.version = static_cast<int>(s.value(2).asInteger());
            d.month = text(3);
            d.customer = text(4);
            d.currency = text(5).empty() ? "HUF" : text(5);
            d.customerSide = text(6) == "I";
            d.supplierSide = text(7) == "I";
            d.owed = text(8) == "I";
            d.storno = text(9);
            d.invoice = text(10);
            docs.push_back(d);
        }
        s.close();
        for (ActiveDoc& d : docs) {
            d.program = core::ReadDocumentAmounts(td, d.type, d.number, d.version);
            d.amounts = d.program;
            const ModelDocument* m = r_.model->find(d.type, d.number);
            if (!m || !m->known) {
                storedLinesPriced(d);
                continue;
            }
            d.model = m;
            d.amounts.rates.clear();
            d.amounts.net = d.amounts.vat = d.amounts.netCurrency = d.amounts.vatCurrency = 0;
            for (const auto& [code, f] : m->rates) {
                core::RateAmounts r;
                r.code = code;
                r.net = f.net;
                r.vat = f.vat;
                r.netCurrency = f.netCurrency;
                r.vatCurrency = f.vatCurrency;
                d.amounts.rates.push_back(r);
                d.amounts.net += f.net;
                d.amounts.vat += f.vat;
                d.amounts.netCurrency += f.netCurrency;
                d.amounts.vatCurrency += f.vatCurrency;
            }
            // The model's VAT month is the one every tax list files the document under.
            if (d.month != m->month)
                broken.push_back({"the document's VAT month = the model's",
                                  key(d) + " " + d.month + " where " + m->month});
            d.month = m->month;
            // The amounts routine every tax list starts from states the model's figures.
            Sums got, want;
            for (const core::RateAmounts& r : d.program.rates) {
                got[r.code + " net"] += r.net;
                got[r.code + " VAT"] += r.vat;
                got[r.code + " net " + d.currency] += r.netCurrency;
                got[r.code + " VAT " + d.currency] += r.vatCurrency;
            }
            for (const core::RateAmounts& r : d.amounts.rates) {
                want[r.code + " net"] += r.net;
                want[r.code + " VAT"] += r.vat;
                want[r.code + " net " + d.currency] += r.netCurrency;
                want[r.code + " VAT " + d.currency] += r.vatCurrency;
            }
            std::vector<Broken> found;
            compare(found, "the amounts routine = the model", got, want,
                    d.currency == "HUF" ? 0.5 : 0.005);
            for (Broken& b : found) {
                b.what = key(d) + " " + b.what;
                broken.push_back(b);
            }
        }
    }

    static std::string key(const ActiveDoc& d) { return d.type + " " + d.number; }

    // A customer document the model does not follow (one made of a reservation or a delivery
    // note it does not know, and its storno) is held against its stored lines priced by the
    // model's own arithmetic: quantity, list price, discount and VAT code as the line states
    // them, at the header's currency and rate, signed as its type signs what it stores. Every
    // path is then compared with that, never with the amounts routine itself. One with an
    // advance deducted or end-value items keeps the amounts routine's figures (the history makes
    // none such of a reservation).
    void storedLinesPriced(ActiveDoc& d) {
        if (!d.customerSide || !d.program.found || d.program.advanceDocument ||
            !d.program.advances.empty())
            return;
        for (const core::RateAmounts& r : d.program.rates)
            if (r.itemsNet != 0 || r.itemsVat != 0) return;
        ModelDocument priced;
        priced.type = d.type;
        priced.number = d.number;
        priced.currency = d.program.currency.empty() ? "HUF" : d.program.currency;
        priced.exchangeRate = priced.currency == "HUF" ? 1 : d.program.exchangeRate;
        priced.customerSide = true;
        db::Statement s(td.db1,
                        "select ARUKOD, MENNYISEG, INPUTAR, ENGEDMENY, AFAKULCS, AFASZORZO from "
                        "FORGSOR where TIPUS = :t and BIZONYLAT = :b and VERZIO = :v order by "
                        "TETELSOR");
        s.setParam("t", d.type);
        s.setParam("b", d.number);
        s.setParam("v", d.version);
        s.open();
        while (s.fetch()) {
            const auto number = [&s](int i) {
                return s.value(i).isNull() ? 0.0 : s.value(i).asDouble();
            };
            ModelLine l;
            l.article = text::trim(s.value(0).isNull() ? std::string() : s.value(0).asString());
            l.quantity = number(1);
            l.listPrice = number(2);
            l.discount = number(3);
            l.code = text::trim(s.value(4).isNull() ? std::string() : s.value(4).asString());
            l.rate = number(5);
            priced.lines.push_back(l);
        }
        s.close();
        priced = r_.model->priceAlone(priced);
        const int sign = d.program.sign;
        d.amounts.rates.clear();
        d.amounts.net = d.amounts.vat = d.amounts.netCurrency = d.amounts.vatCurrency = 0;
        Sums got, want;
        for (const auto& [code, f] : priced.rates) {
            core::RateAmounts r;
            r.code = code;
            r.net = sign * f.net;
            r.vat = sign * f.vat;
            r.netCurrency = sign * f.netCurrency;
            r.vatCurrency = sign * f.vatCurrency;
            d.amounts.rates.push_back(r);
            d.amounts.net += r.net;
            d.amounts.vat += r.vat;
            d.amounts.netCurrency += r.netCurrency;
            d.amounts.vatCurrency += r.vatCurrency;
            want[code + " net"] += r.net;
            want[code + " VAT"] += r.vat;
            want[code + " net " + d.currency] += r.netCurrency;
            want[code + " VAT " + d.currency] += r.vatCurrency;
        }
        for (const core::RateAmounts& r : d.program.rates) {
            got[r.code + " net"] += r.net;
            got[r.code + " VAT"] += r.vat;
            got[r.code + " net " + d.currency] += r.netCurrency;
            got[r.code + " VAT " + d.currency] += r.vatCurrency;
        }
        std::vector<Broken> found;
        compare(found, "the amounts routine = its stored lines priced", got, want,
                d.currency == "HUF" ? 0.5 : 0.005);
        for (Broken& b : found) {
            b.what = key(d) + " " + b.what;
            broken.push_back(b);
        }
    }

    // What is open of a document as the model has it (in its currency, or in forints at its
    // rate); of a document the model does not follow, the open balance routine's.
    double expectedOpen(const std::string& type, const std::string& number, bool forints) {
        const ModelDocument* m = r_.model->find(type, number);
        if (!m || !m->known) return core::OpenBalance(td, type, number, false, forints);
        if (!forints || m->currency == "HUF") return m->open;
        // At its rate to the forint, half away from zero as the program rounds (what is within
        // a float's precision of a half goes up).
        const double v = m->open * m->exchangeRate;
        return (v < 0 ? -1 : 1) * std::floor(std::fabs(v) + 0.5 + 1e-7);
    }

    // 4. Each document's open balance, the routine every finance reader starts from, is the
    // model's: what it asks less what was paid, discounted, settled, written off or offset.
    void openBalances() {
        Sums got, want, gotCents, wantCents;
        for (const auto& [k, m] : r_.model->documents()) {
            if (!m.known || m.storno) continue;
            const std::string settles = FirstValue(
                td,
                "select S.PVALASZT || S.BVALASZT || S.KVALASZT from SZ_BIZTIP S join FORGFEJ F "
                "on F.TIPUS = S.KOD where F.TIPUS = :t and F.BIZONYLAT = :b and F.AKTIV = 'I'",
                {{"t", m.type}, {"b", m.number}});
            if (settles.find('I') == std::string::npos) continue;
            const bool forint = m.currency == "HUF";
            (forint ? got : gotCents)[k] = core::OpenBalance(td, m.type, m.number, false, false);
            (forint ? want : wantCents)[k] = m.open;
        }
        compare(broken, "the open balance = the model", got, want, 0.5);
        compare(broken, "the open balance = the model", gotCents, wantCents, 0.005);
    }

    // 1. Lines and end-value items add up to the stored header, in forints and in the currency
    // (a final invoice's header without the advances it deducts).
    void headers() {
        for (const ActiveDoc& d : docs) {
            const auto column = [&](const char* c) {
                return firstNumber(td,
                                   std::string("select ") + c +
                                       " from FORGFEJ where TIPUS = :t and BIZONYLAT = :b and "
                                       "VERZIO = :v",
                                   {{"t", d.type}, {"b", d.number}, {"v", d.version}});
            };
            const double s = d.amounts.sign;
            // A final invoice's header states its sale; the advances it deducts are part of
            // the amounts (each taxed once, at its own rates) but not of the header.
            double advanceNet = 0, advanceVat = 0, advanceNetCurrency = 0, advanceVatCurrency = 0;
            for (const core::RateAmounts& r : d.amounts.rates) {
                advanceNet += r.advanceNet;
                advanceVat += r.advanceVat;
                advanceNetCurrency += r.advanceNetCurrency;
                advanceVatCurrency += r.advanceVatCurrency;
            }
            // The forint columns and the currency columns apart: a forint document states its
            // forints in both.
            const std::string inCurrency = " in the currency columns (" + d.currency + ")";
            Sums got{{"net HUF", column("NETTOFT")},
                     {"gross HUF", column("BRUTTOFT")},
                     {"net" + inCurrency, column("NETTOERT")},
                     {"gross" + inCurrency, column("BRUTTOERT")}};
            Sums want{{"net HUF", s * (d.amounts.net - advanceNet)},
                      {"gross HUF", s * (d.amounts.gross() - advanceNet - advanceVat)},
                      {"net" + inCurrency, s * (d.amounts.netCurrency - advanceNetCurrency)},
                      {"gross" + inCurrency,
                       s * (d.amounts.grossCurrency() - advanceNetCurrency - advanceVatCurrency)}};
            if (d.model) {
                // The model's header: the sale without the advance deducted, and what the
                // document asks (BRUTTO, every finance reader's start) with it deducted.
                const ModelDocument& m = *d.model;
                want = {{"net HUF", m.netHuf},
                        {"gross HUF", m.grossHuf},
                        {"net" + inCurrency, m.netCurrency},
                        {"gross" + inCurrency, m.grossCurrency}};
                got["payable (BRUTTO)" + inCurrency] = column("BRUTTO");
                want["payable (BRUTTO)" + inCurrency] = m.brutto;
            }
            std::vector<Broken> found;
            compare(found,
                    d.model ? "the header = the model" : "the header states its lines and items",
                    got, want, d.currency == "HUF" || !d.model ? 0.5 : 0.005);
            for (Broken& b : found) {
                b.what = key(d) + " " + b.what;
                broken.push_back(b);
            }
        }
    }

    // The amounts routine's figures of a side per VAT month and rate.
    Sums amountsByMonth(bool customerSide, bool vat, const std::string& upTo = {}) {
        Sums out;
        for (const ActiveDoc& d : docs) {
            if (customerSide ? !d.customerSide : !d.supplierSide) continue;
            if (!upTo.empty() && d.month > upTo) continue;
            for (const core::RateAmounts& r : d.amounts.rates)
                out[(upTo.empty() ? d.month + " " : "") + r.code] += vat ? r.vat : r.net;
        }
        return out;
    }

    std::set<std::string> months() {
        std::set<std::string> out;
        for (const ActiveDoc& d : docs)
            if (!d.month.empty()) out.insert(d.month);
        return out;
    }

    // 2. The VAT listing, per month and rate, states the amounts routine's figures on both
    // sides; the VAT return the listing's year-to-date figures in thousands.
    void vatByMonth() {
        for (const bool customerSide : {true, false}) {
            Sums net, vat;
            for (const std::string& month : months()) {
                taxreporting::AfalistaChoices choices;
                choices.From = choices.To = month;
                for (const taxreporting::AfalistaType& type : taxreporting::AfalistaTypes(td))
                    if (customerSide ? type.Customer : type.Supplier)
                        choices.Types.push_back(type.Code);
                taxreporting::AfalistaWorkTable work(td);
                work.Compute(choices);
                db::Query q(td.db1);
                work.Open(q);
                for (; !q.Eof(); q.Next()) {
                    const std::string k = month + " " + q.FieldByName("AFAKULCS").AsString();
                    net[k] += q.FieldByName("ALAP").AsFloat();
                    vat[k] += q.FieldByName("AFA").AsFloat();
                }
            }
            const std::string side = customerSide ? "sales" : "purchases";
            compare(broken, "the VAT listing's net of the " + side + " = the model", net,
                    amountsByMonth(customerSide, false), 0.5);
            compare(broken, "the VAT listing's VAT of the " + side + " = the model", vat,
                    amountsByMonth(customerSide, true), 0.5);
        }

        // The return's fields of the sales side's codes are the bookkeeper's settings, which no
        // routine of the program writes.
        for (const auto& [code, base, tax] :
             std::vector<std::tuple<std::string, std::string, std::string>>{
                 {"27", "0031C", "0032C"}, {"18", "0029C", "0030C"}, {"5", "0027C", "0028C"}}) {
            db::Statement s(td.db1,
                            "insert into SZ_ADOASZLA (NTIPUS, KOD, ASZLA, ALAPAZON, AFAAZON) "
                            "values ('VE', :k, '467', :a, :f)");
            s.setParam("k", code);
            s.setParam("a", base);
            s.setParam("f", tax);
            s.execute();
        }
        for (const std::string& month : months()) {
            if (month.substr(0, 4) != r_.year) continue;
            Sums got, want;
            for (const taxreporting::CodeAmounts& c :
                 taxreporting::ComputeReturn65Amounts(td, r_.year, r_.year + ".01", month).Sales) {
                got[c.Code + " base"] += static_cast<double>(c.Base);
                got[c.Code + " VAT"] += static_cast<double>(c.Vat.value_or(0));
            }
            for (const auto& [code, figure] : amountsByMonth(true, false, month))
                if (code == "27" || code == "18" || code == "5")
                    want[code + " base"] = std::round(figure / 1000);
            for (const auto& [code, figure] : amountsByMonth(true, true, month))
                if (code == "27" || code == "18" || code == "5")
                    want[code + " VAT"] = std::round(figure / 1000);
            std::vector<Broken> found;
            compare(found, "the VAT return (thousands, year to date) = the model", got, want, 0.5);
            for (Broken& b : found) {
                b.what = month + " " + b.what;
                broken.push_back(b);
            }
        }
    }

    // 1 and 2. Each invoice's online-invoice file is schema-valid and states per rate the
    // amounts routine's forints.
    void onlineFiles() {
        TempDir dir;
        onlineFilesInto(dir.path(), true);
        for (const ActiveDoc& d : docs) {
            if (d.type != "EBN" && d.type != "EBD") continue;
            r_.messages.clear();
            const std::string invoice =
                FirstValue(td,
                           "select SZAMLASZAM from FORGFEJ where TIPUS = :t and BIZONYLAT = :b "
                           "and VERZIO = :v",
                           {{"t", d.type}, {"b", d.number}, {"v", d.version}});
            const fs::path file =
                dir / "nav" / taxreporting::OnlineInvoiceFileName("CREATE", invoice);
            fs::remove(file);
            try {
                taxreporting::WriteOnlineInvoiceXml(td, d.type, d.number, d.version, false);
            } catch (const std::exception& ex) {
                std::string said;
                for (const std::string& m : r_.messages) said += " / " + m;
                broken.push_back(
                    {"the online-invoice file is written", key(d) + ": " + ex.what() + said});
                continue;
            }
            if (!fs::exists(file)) {
                // A modification is reported under its own kind.
                bool any = false;
                for (const auto& entry : fs::directory_iterator(dir / "nav"))
                    if (entry.path().filename().string().find(invoice) != std::string::npos) {
                        any = true;
                        checkOnlineFile(d, entry.path());
                        fs::remove(entry.path());
                    }
                if (!any) broken.push_back({"the online-invoice file is written", key(d)});
                continue;
            }
            checkOnlineFile(d, file);
            fs::remove(file);
        }
    }

    void checkOnlineFile(const ActiveDoc& d, const fs::path& file) {
        const XsdResult valid = validateAgainstXsd(file, taxSchemaFolder() / "invoiceData.xsd");
        if (!valid.valid)
            broken.push_back({"the online-invoice file is schema-valid",
                              key(d) + ": " + valid.errors.substr(0, 300)});
        pugi::xml_document doc;
        if (!doc.load_file(file.c_str())) return;
        Sums net, vat;
        for (const pugi::xpath_node& n : doc.select_nodes("//summaryByVatRate")) {
            const pugi::xml_node r = n.node();
            const std::string percent = r.child("vatRate").child_value("vatPercentage");
            std::string rate = "NA";
            if (!percent.empty())
                rate = std::to_string(static_cast<int>(std::lround(std::stod(percent) * 100)));
            net[rate] += std::stod(r.child("vatRateNetData").child_value("vatRateNetAmountHUF"));
            vat[rate] += std::stod(r.child("vatRateVatData").child_value("vatRateVatAmountHUF"));
        }
        Sums wantNet, wantVat;
        // The file states what the document does: a storno or a credit note negative.
        for (const core::RateAmounts& r : d.amounts.rates) {
            // Exempt and reverse-charge lines state no percentage.
            const std::string rate = (r.code == "AM" || r.code == "FA") ? "NA" : r.code;
            wantNet[rate] += r.net;
            wantVat[rate] += r.vat;
        }
        std::vector<Broken> found;
        compare(found, "the online-invoice file's net per rate = the model", net, wantNet, 0.5);
        compare(found, "the online-invoice file's VAT per rate = the model", vat, wantVat, 0.5);
        for (Broken& b : found) {
            b.what = key(d) + " " + b.what;
            broken.push_back(b);
        }
    }

    // ---- what the customer gets: every printed document and the online file of every type
    // reported, held against the model

    void printedAndReported() {
        printedDocuments();
        onlineFilesOfEveryType();
        partnerLineFiles();
        ediInvoices();
    }

    // Every forint customer document the model follows, written as the EDI e-invoice of a
    // retail-chain customer (the company's and the customers' GLN are the bookkeeper's
    // settings, which no routine of the program writes) and read back: its VAT rows, its totals
    // and what it asks are the model's, signed as the document does them (a return, a storno
    // negative).
    void ediInvoices() {
        td.EdiInvoiceNamespace = "http://example.org/szamla/2005";
        td.EdiExtensionNamespace = "http://example.org/edi/2010";
        for (const char* sql : {"update CEG set GLN = '5990000000017'",
                                "update UGYFEL set GLN = '5990000000024', ESZAMLA = 'I' where "
                                "VEVO = 'I' and coalesce(GLN, '') = ''"}) {
            db::Statement s(td.db1, sql);
            s.execute();
        }
        core::Td::OpenQueryParams(td.q_ceg, {"mikortol"}, false, {core::TodayText()});
        TempDir dir;
        for (const ActiveDoc& d : docs) {
            if (!d.customerSide || !d.model) continue;
            const ModelDocument& m = *d.model;
            if (m.currency != "HUF" || m.balance || m.advance) continue;
            r_.messages.clear();
            exchange::EInvoiceResult written;
            try {
                written =
                    exchange::WriteEInvoiceFile(td, d.type, d.number, dir.path().string(), false);
            } catch (const std::exception& ex) {
                broken.push_back({"the EDI e-invoice is written", key(d) + ": " + ex.what()});
                continue;
            }
            if (written.Path.empty()) {
                broken.push_back({"the EDI e-invoice is written", key(d) + ": " + written.Refusal});
                continue;
            }
            pugi::xml_document doc;
            if (!doc.load_file(written.Path.c_str(), pugi::parse_default, pugi::encoding_latin1)) {
                broken.push_back({"the EDI e-invoice reads as XML", key(d)});
                continue;
            }
            const auto number = [](const pugi::xml_node& n, const char* child) {
                return amountOf(n.child_value(child));
            };
            Sums got, want;
            for (const pugi::xpath_node& n : doc.select_nodes("//szla:afarovat")) {
                const std::string code = text::trim(n.node().child_value("szla:afakulcs"));
                got[code + " net"] += number(n.node(), "szla:nettoar");
                got[code + " VAT"] += number(n.node(), "szla:afaertek");
            }
            const pugi::xml_node total = doc.select_node("//szla:vegosszeg").node();
            got["total net"] = number(total, "szla:nettoarossz");
            got["total VAT"] = number(total, "szla:afaertekossz");
            got["payable"] = number(total, "ext:fizetendo");
            double net = 0, vat = 0;
            for (const auto& [code, r] : m.rates) {
                want[code + " net"] += r.net;
                want[code + " VAT"] += r.vat;
                net += r.net;
                vat += r.vat;
            }
            want["total net"] = net;
            want["total VAT"] = vat;
            want["payable"] = printedPayable(m);
            std::vector<Broken> found;
            compare(found, "the EDI e-invoice = the model", got, want, 0.5);
            for (Broken& b : found) {
                b.what = key(d) + " " + b.what;
                broken.push_back(b);
            }
        }
    }

    // Every standing customer document the model follows, stored for a partner installation
    // (the send folder's file pair, the save dialog taking the offered name): its line file,
    // read back by dbfread, states per article the model's quantity and, in the document's
    // currency, each line's net (NETTOERTEK) and gross (BRUTTOERTEK) as the model prices the
    // line alone, signed as the document stores its lines.
    void partnerLineFiles() {
        TempDir dir;
        const std::string sendFolder = td.SendFolder;
        td.SendFolder = (dir.path() / "").string();
        core::DataExportServices services;
        services.AskExportFileName = [](const std::string& offered, int, std::string& chosen) {
            chosen = offered;
        };
        const core::DataExportServicesInstallation dialog(services);
        std::map<std::string, const ActiveDoc*> byFile;
        std::vector<std::string> files;
        for (const ActiveDoc& d : docs) {
            if (!d.customerSide || !d.model) continue;
            const ModelDocument& m = *d.model;
            if (m.balance || m.advance || m.storno || m.cancelled || m.lines.empty()) continue;
            r_.messages.clear();
            const int written =
                exchange::ExportDocumentForPartner(td, d.type, d.number, d.version, 0, false);
            const std::string file = exchange::PartnerLineFileName(
                exchange::PartnerHeaderFileName(td.SendFolder, d.type, d.number), d.type, d.number);
            if (written <= 0 || !fs::exists(file)) {
                std::string said;
                for (const std::string& t : r_.messages) said += " / " + t;
                broken.push_back({"the document is stored for its partner",
                                  key(d) + " (" + std::to_string(written) + ")" + said});
                continue;
            }
            files.push_back(file);
            byFile[file] = &d;
        }
        td.SendFolder = sendFolder;
        // Each file's lines by row: article, quantity, net and gross.
        std::map<std::string, std::map<std::string, std::map<std::string, std::string>>> rows;
        std::string table;
        for (const std::string& line : test::describeDbfs(files)) {
            if (line.rfind("table|", 0) == 0) {
                table = line.substr(6);
                continue;
            }
            if (files.size() == 1) table = files.front();
            if (line.rfind("value|", 0) != 0) continue;
            const auto a = line.find('|', 6), b = line.find('|', a + 1);
            rows[table][line.substr(6, a - 6)][line.substr(a + 1, b - a - 1)] = line.substr(b + 1);
        }
        const auto figure = [](const std::map<std::string, std::string>& row, const char* name) {
            const auto it = row.find(name);
            return it == row.end() || it->second == "None" ? 0.0 : amountOf(it->second);
        };
        for (const std::string& file : files) {
            const ActiveDoc& d = *byFile.at(file);
            const ModelDocument& m = *d.model;
            const bool forint = m.currency == "HUF";
            std::set<std::string> articles;
            for (const ModelLine& l : m.lines) articles.insert(l.article);
            Sums got, want;
            for (const auto& [row, fields] : rows[file]) {
                std::string article = fields.count("ARUKOD") ? fields.at("ARUKOD") : "";
                article.erase(std::remove(article.begin(), article.end(), '\''), article.end());
                article = text::trim(article);
                // A line of no article the model's lines name (an advance deducted) is held by
                // the document's rates elsewhere.
                if (!articles.count(article)) continue;
                got[article + " quantity"] += figure(fields, "MENNYISEG");
                got[article + " net"] += figure(fields, "NETTOERTEK");
                // A table file's column name holds ten characters: BRUTTOERTEK is BRUTTOERTE.
                got[article + " gross"] += figure(fields, "BRUTTOERTE");
            }
            for (const ModelLine& l : m.lines) {
                ModelDocument one = m;
                one.lines = {l};
                one.items.clear();
                one.deducted = 0;
                one.advance = false;
                double net = 0, vat = 0;
                for (const auto& [code, r] : modelRatesOf(one)) {
                    net += forint ? r.net : r.netCurrency;
                    vat += forint ? r.vat : r.vatCurrency;
                }
                want[l.article + " quantity"] += l.quantity;
                want[l.article + " net"] += net;
                want[l.article + " gross"] += net + vat;
            }
            std::vector<Broken> found;
            compare(found, "the partner line file = the model", got, want, forint ? 0.5 : 0.005);
            for (Broken& b : found) {
                b.what = key(d) + " " + b.what;
                broken.push_back(b);
            }
        }
    }

    // Whether this history prints its documents: every history of the fixed seeds and cases;
    // of the many seeds (ZERIB_HISTORY_PRINT_SHARE of them, a share in percent) the ones whose
    // documents' numbers draw under the share, so that the slow run stays inside its time.
    bool printsThisHistory() const {
        const char* share = std::getenv("ZERIB_HISTORY_PRINT_SHARE");
        if (!share || !*share) return true;
        std::size_t h = 0;
        for (const ActiveDoc& d : docs) h = h * 31 + std::hash<std::string>{}(key(d));
        return static_cast<int>(h % 100) < std::atoi(share);
    }

    // What the printout asks: the model's amount to pay (less the advance deducted), in the
    // direction the document takes: a storno, a return and a credit note ask it back.
    static double printedPayable(const ModelDocument& m) {
        const double gross = m.grossSigned();
        const double magnitude = std::fabs(m.payable);
        if (gross < 0) return -magnitude;
        if (gross > 0) return magnitude;
        return m.payable;
    }

    // The printed figures of one document against the model: the payable, the words that
    // must say the printed payable (its sign too), the VAT table per code (forints), and the
    // lines' quantities and nets per article.
    void comparePrinted(const std::string& what, const ActiveDoc& d, const ModelDocument& m,
                        const PrintedFigures& p, const std::string& text) {
        const bool forint = m.currency == "HUF";
        const double tolerance = forint ? 0.5 : 0.005;
        const std::string where = key(d) + " (" + what + ")";
        const double want = printedPayable(m);
        const std::string excerpt = " [" + text.substr(0, 2000) + "]";
        if (!p.payableFound) {
            broken.push_back({"the printout states its payable", where + excerpt});
        } else if (std::fabs(p.payable - want) > tolerance) {
            broken.push_back({"the printed payable = the model", where, p.payable, want});
        }
        if (!p.words) {
            broken.push_back(
                {"the printed amount in words reads as a number", where + ": " + p.wordsText});
        } else if (p.payableFound && std::fabs(*p.words - p.payable) > tolerance) {
            broken.push_back({"the printed amount in words says the printed payable",
                              where + ": " + p.wordsText, *p.words, p.payable});
        }
        Sums got, wantRates;
        for (const auto& [code, figures] : p.rates) {
            got[code + " base"] += figures.first;
            got[code + " VAT"] += figures.second;
        }
        for (const auto& [code, r] : m.rates) {
            wantRates[code + " base"] += r.net;
            wantRates[code + " VAT"] += r.vat;
        }
        std::vector<Broken> found;
        compare(found, "the printed VAT table = the model", got, wantRates, 0.5);
        Sums gotLines, wantLines;
        for (const PrintedFigures::Line& l : p.lines) {
            gotLines[l.article + " quantity"] += l.quantity;
            gotLines[l.article + " net"] += l.net;
        }
        const double lineSign = m.storno || m.returned ? -1 : 1;
        for (const ModelLine& l : m.lines) {
            // The net as the model states it per line, rounded as the document's figures are.
            ModelDocument one = m;
            one.lines = {l};
            one.items.clear();
            one.deducted = 0;
            one.advance = false;
            double net = 0;
            for (const auto& [code, r] : modelRatesOf(one)) net += forint ? r.net : r.netCurrency;
            wantLines[l.article + " quantity"] += lineSign * l.quantity;
            wantLines[l.article + " net"] += lineSign * net;
        }
        if (!m.advance && !m.storno)
            compare(found, "the printed lines = the model", gotLines, wantLines, tolerance);
        for (Broken& b : found) {
            b.what = where + " " + b.what;
            broken.push_back(b);
        }
    }

    // A document's rates as the model prices it (of a model document made for one line).
    std::map<std::string, ModelRate> modelRatesOf(const ModelDocument& d) {
        return r_.model->priceAlone(d).rates;
    }

    // Every document the customer gets, printed once through the print routine to a PDF and
    // read back, and on the dot-matrix where its type prints there: what it asks, its words,
    // its VAT table and its lines are the model's.
    void printedDocuments() {
        if (!printsThisHistory()) return;
        const char* dump = std::getenv("ZERIB_HISTORY_PRINT_DUMP");
        DocumentPrinter printer(td);
        for (const ActiveDoc& d : docs) {
            if (!d.customerSide || !d.model || d.model->balance) continue;
            const ModelDocument& m = *d.model;
            const std::string page = printer.page(d.type, d.number, d.version);
            if (dump && *dump) {
                std::ofstream(fs::path(dump) / (d.type + d.number + ".txt")) << page;
            }
            if (page.empty()) {
                broken.push_back({"the document prints", key(d)});
                continue;
            }
            comparePrinted("page", d, m, PageFigures(page), page);
            // The dot-matrix invoice, for the documents the print routine sends there when the
            // company prints on a dot-matrix printer.
            printing::DispatchContext matrixPrinting;
            matrixPrinting.type = d.type;
            matrixPrinting.currency = m.currency;
            matrixPrinting.matrixPrinting = true;
            const printing::DispatchRow* row = printing::ChooseDispatch(matrixPrinting);
            if (!row || row->action != printing::DispatchAction::Matrix ||
                row->layout != "Tqrszamla")
                continue;
            const std::vector<std::string> lines = printer.matrix(d.type, d.number, d.version);
            std::string all;
            for (const std::string& l : lines) all += l + "\n";
            if (dump && *dump)
                std::ofstream(fs::path(dump) / (d.type + d.number + ".matrix.txt")) << all;
            comparePrinted("dot-matrix", d, m, MatrixFigures(lines), all);
        }
    }

    // The online-invoice files written into dir/nav from every date on (the program's work
    // folder dir/work), the report journal made first where asked.
    void onlineFilesInto(const fs::path& dir, bool journal) {
        fs::create_directories(dir / "work");
        fs::create_directories(dir / "nav");
        td.WorkPath = core::AddTrailingBackslash((dir / "work").string());
        if (journal) taxreporting::CreateOnlineReportJournal(td);
        {
            db::Statement del(td.db1, "delete from NAVONLINE");
            del.execute();
            db::Statement ins(td.db1,
                              "insert into NAVONLINE (DATUMTOL, AFAHATAR, XML_PATH) values "
                              "('2020.01.01', 100000, :p)");
            ins.setParam("p", (dir / "nav").string());
            ins.execute();
        }
        td.db1.reconnect();
    }

    // The online-invoice file of every document type the program reports (advance and final
    // invoices, returns, credit notes, stornos and second versions besides the invoices), each
    // schema-valid, stating per rate, per line and in its totals the model's figures.
    void onlineFilesOfEveryType() {
        std::set<std::string> reported;
        {
            db::Statement s(td.db1, "select KOD from SZ_BIZTIP where NAVONLINE = 'I'");
            s.open();
            while (s.fetch()) reported.insert(text::trim(s.value(0).asString()));
            s.close();
        }
        TempDir dir;
        onlineFilesInto(dir.path(), false);
        for (const ActiveDoc& d : docs) {
            if (!d.customerSide || !reported.count(d.type) || !d.model) continue;
            for (const auto& entry : fs::directory_iterator(dir / "nav"))
                if (entry.is_regular_file()) fs::remove(entry.path());
            r_.messages.clear();
            try {
                taxreporting::WriteOnlineInvoiceXml(td, d.type, d.number, d.version, false);
            } catch (const std::exception& ex) {
                std::string said;
                for (const std::string& m : r_.messages) said += " / " + m;
                broken.push_back(
                    {"the online-invoice file is written", key(d) + ": " + ex.what() + said});
                continue;
            }
            bool any = false;
            for (const auto& entry : fs::directory_iterator(dir / "nav")) {
                if (!entry.is_regular_file()) continue;
                any = true;
                // The invoices' per-rate forints are held by the promise above.
                if (d.type != "EBN" && d.type != "EBD") checkOnlineFile(d, entry.path());
                checkOnlineFileFigures(d, entry.path());
            }
            if (!any) broken.push_back({"the online-invoice file is written", key(d)});
        }
    }

    // The file's lines, its rates in the currency and its totals: each line's quantity and
    // net (in the currency and in forints) per article, each rate's currency figures and the
    // invoice's net, VAT and gross, against the model.
    void checkOnlineFileFigures(const ActiveDoc& d, const fs::path& file) {
        pugi::xml_document doc;
        if (!doc.load_file(file.c_str())) {
            broken.push_back({"the online-invoice file reads as XML", key(d)});
            return;
        }
        const ModelDocument& m = *d.model;
        const bool forint = m.currency == "HUF";
        const auto number = [](const pugi::xml_node& n, const char* path) {
            const pugi::xpath_node x = n.select_node(path);
            const std::string v = x ? x.node().child_value() : "";
            return v.empty() ? 0.0 : std::stod(v);
        };
        // A storno or a modification states the change its lines make.
        Sums got, want;
        for (const pugi::xpath_node& n : doc.select_nodes("//summaryByVatRate")) {
            const pugi::xml_node r = n.node();
            const std::string percent = r.child("vatRate").child_value("vatPercentage");
            std::string rate = "NA";
            if (!percent.empty())
                rate = std::to_string(static_cast<int>(std::lround(std::stod(percent) * 100)));
            got[rate + " net " + m.currency] += number(r, "vatRateNetData/vatRateNetAmount");
            got[rate + " VAT " + m.currency] += number(r, "vatRateVatData/vatRateVatAmount");
        }
        const pugi::xml_node summary = doc.select_node("//invoiceSummary").node();
        got["invoice net HUF"] = number(summary, "summaryNormal/invoiceNetAmountHUF");
        got["invoice VAT HUF"] = number(summary, "summaryNormal/invoiceVatAmountHUF");
        got["invoice gross HUF"] = number(summary, "summaryGrossData/invoiceGrossAmountHUF");
        got["invoice net " + m.currency] = number(summary, "summaryNormal/invoiceNetAmount");
        got["invoice VAT " + m.currency] = number(summary, "summaryNormal/invoiceVatAmount");
        got["invoice gross " + m.currency] = number(summary, "summaryGrossData/invoiceGrossAmount");
        double net = 0, vat = 0, netCur = 0, vatCur = 0;
        for (const auto& [code, r] : m.rates) {
            const std::string rate = (code == "AM" || code == "FA") ? "NA" : code;
            want[rate + " net " + m.currency] += forint ? r.net : r.netCurrency;
            want[rate + " VAT " + m.currency] += forint ? r.vat : r.vatCurrency;
            net += r.net;
            vat += r.vat;
            netCur += r.netCurrency;
            vatCur += r.vatCurrency;
        }
        want["invoice net HUF"] = net;
        want["invoice VAT HUF"] = vat;
        want["invoice gross HUF"] = net + vat;
        want["invoice net " + m.currency] = forint ? net : netCur;
        want["invoice VAT " + m.currency] = forint ? vat : vatCur;
        want["invoice gross " + m.currency] = forint ? net + vat : netCur + vatCur;
        std::vector<Broken> found;
        compare(found, "the online-invoice file's rates and totals = the model", got, want,
                forint ? 0.5 : 0.005);
        // The lines of goods (an advance's and an item's lines aside): quantity and net per
        // article.
        Sums gotLines, wantLines;
        std::set<std::string> articles;
        for (const ModelLine& l : m.lines) articles.insert(l.article);
        for (const pugi::xpath_node& n : doc.select_nodes("//invoiceLines/line")) {
            const pugi::xml_node l = n.node();
            const std::string article =
                l.select_node(".//productCodeOwnValue")
                    ? text::trim(l.select_node(".//productCodeOwnValue").node().child_value())
                    : std::string();
            // An end-value item's line is held by the rates and totals.
            if (!articles.count(article) || l.select_node(".//advanceIndicator[text()='true']"))
                continue;
            gotLines[article + " quantity"] += number(l, "quantity");
            gotLines[article + " net " + m.currency] +=
                number(l, "lineAmountsNormal/lineNetAmountData/lineNetAmount");
            gotLines[article + " net HUF"] +=
                number(l, "lineAmountsNormal/lineNetAmountData/lineNetAmountHUF");
        }
        // The file states what the document does: a return takes its goods back.
        const double lineSign = m.storno || m.returned ? -1 : 1;
        for (const ModelLine& l : m.lines) {
            ModelDocument one = m;
            one.lines = {l};
            one.items.clear();
            one.deducted = 0;
            one.advance = false;
            double lineNet = 0, lineNetCur = 0;
            for (const auto& [code, r] : modelRatesOf(one)) {
                lineNet += r.net;
                lineNetCur += r.netCurrency;
            }
            wantLines[l.article + " quantity"] += lineSign * l.quantity;
            wantLines[l.article + " net " + m.currency] +=
                lineSign * (forint ? lineNet : lineNetCur);
            wantLines[l.article + " net HUF"] += lineSign * lineNet;
        }
        if (!m.advance && !m.storno)
            compare(found, "the online-invoice file's lines = the model", gotLines, wantLines,
                    forint ? 0.5 : 0.005);
        for (Broken& b : found) {
            b.what = key(d) + " " + b.what;
            broken.push_back(b);
        }
    }

    // 2. Kontír's postings of the customer invoices per rate = the amounts routine.
    void kontir() {
        db::Statement codes(td.db1,
                            "update SZ_NTAXKOD set FELTETEL = 'FORGFEJ.TIPUS IN (''EBN'', ''VBN'', "
                            "''EBD'')' where KOD = 'V1'");
        codes.execute();
        TempDir folder;
        exchange::NtaxFilters filters;
        filters.issuedFrom = r_.year + ".01.01";
        filters.issuedTo = r_.year + ".12.31";
        exchange::KontirExport kontir(td);
        if (kontir.Select(filters, false) <= 0) return;
        const exchange::KontirFiles files = kontir.WriteInvoices(folder.path().string());
        if (files.xml.empty()) {
            broken.push_back({"Kontír writes its file", "no XML"});
            return;
        }
        pugi::xml_document doc;
        if (!doc.load_file(files.xml.c_str(), pugi::parse_default, pugi::encoding_latin1)) return;
        const auto amount = [](std::string value) {
            std::replace(value.begin(), value.end(), ',', '.');
            return value.empty() ? 0.0 : std::stod(value);
        };
        Sums net, vat;
        for (const pugi::xpath_node& n : doc.select_nodes("//kontirozas")) {
            const pugi::xml_node k = n.node();
            const double side = std::string(k.child_value("afaszamla_jellege")) == "T" ? -1 : 1;
            const std::string rate = k.child_value("afaszazalek");
            net[rate] += side * amount(k.child_value("netto"));
            vat[rate] += side * amount(k.child_value("afaertek"));
        }
        Sums wantNet, wantVat;
        for (const ActiveDoc& d : docs) {
            if (d.type != "EBN" && d.type != "EBD" && d.type != "VBN") continue;
            for (const core::RateAmounts& r : d.amounts.rates) {
                const std::string label =
                    (r.code == "NA" || r.code == "AM" || r.code == "FA") ? "0,00" : r.code + ",00";
                wantNet[label] += r.net;
                wantVat[label] += r.vat;
            }
        }
        compare(broken, "Kontír's net per rate = the model", net, wantNet, 0.5);
        compare(broken, "Kontír's VAT per rate = the model", vat, wantVat, 0.5);
        // Each document's totals as its header states them (a storno's as its cancelled one's,
        // the mark turning them), in forints and in its currency: the model's.
        std::map<std::string, const ActiveDoc*> byInvoice;
        for (const ActiveDoc& d : docs)
            if (d.model) byInvoice[d.invoice] = &d;
        Sums totals, wantTotals;
        for (const pugi::xpath_node& n : doc.select_nodes("//bizonylat")) {
            const pugi::xml_node b = n.node();
            const auto it = byInvoice.find(text::trim(b.child_value("bizonylatszam")));
            if (it == byInvoice.end()) continue;
            const ModelDocument& m = *it->second->model;
            const std::string k = key(*it->second);
            totals[k + " net HUF"] += amountOf(b.child_value("bizonylat_netto"));
            totals[k + " gross HUF"] += amountOf(b.child_value("bizonylat_brutto"));
            wantTotals[k + " net HUF"] = m.netHuf;
            wantTotals[k + " gross HUF"] = m.grossHuf;
            if (m.currency == "HUF") continue;
            totals[k + " net " + m.currency] += amountOf(b.child_value("deviza_bizonylat_netto"));
            totals[k + " gross " + m.currency] +=
                amountOf(b.child_value("deviza_bizonylat_brutto"));
            wantTotals[k + " net " + m.currency] = m.netCurrency;
            wantTotals[k + " gross " + m.currency] = m.grossCurrency;
        }
        compareCurrencies("Kontír's document totals = the model", totals, wantTotals);
    }

    // 3. A document and its storno net to nothing.
    void stornoPairs() {
        db::Statement s(td.db1,
                        "select F.TIPUS, F.BIZONYLAT, F.VERZIO, F.STORNOBIZ from FORGFEJ F where "
                        "F.STORNOJEL = 'X' and F.STORNOBIZ is not null and F.VERZIO = (select "
                        "max(V.VERZIO) from FORGFEJ V where V.TIPUS = F.TIPUS and V.BIZONYLAT = "
                        "F.BIZONYLAT)");
        s.open();
        std::vector<std::tuple<std::string, std::string, int, std::string>> pairs;
        while (s.fetch())
            pairs.emplace_back(s.value(0).asString(), s.value(1).asString(),
                               static_cast<int>(s.value(2).asInteger()), s.value(3).asString());
        s.close();
        const std::map<std::string, Sums> summary = documentSummary(pairs);
        for (const auto& [type, number, version, storno] : pairs) {
            // The document summary states the pair's lines with their signs: nothing left.
            const auto stated = [&](const std::string& doc, const std::string& figure) {
                const auto it = summary.find(type + " " + doc);
                if (it == summary.end()) return 0.0;
                const auto f = it->second.find(figure);
                return f == it->second.end() ? 0.0 : f->second;
            };
            for (const char* figure : {"NETTOFTERT", "DEVNETTOERT"}) {
                const double left = stated(number, figure) + stated(storno, figure);
                if (std::abs(left) > 0.5)
                    broken.push_back(
                        {"a document and its storno net to nothing in the document "
                         "summary",
                         type + " " + number + " and " + storno + " " + figure, left, 0});
            }
            const core::DocumentAmounts a = core::ReadDocumentAmounts(td, type, number, version);
            const int stornoVersion = static_cast<int>(firstNumber(
                td, "select max(VERZIO) from FORGFEJ where TIPUS = :t and BIZONYLAT = :b",
                {{"t", type}, {"b", storno}}));
            const core::DocumentAmounts b =
                core::ReadDocumentAmounts(td, type, storno, std::max(1, stornoVersion));
            if (!b.found) continue;
            if (std::abs(a.net + b.net) > 0.5 || std::abs(a.vat + b.vat) > 0.5)
                broken.push_back({"a document and its storno net to nothing",
                                  type + " " + number + " and " + storno, a.net + b.net, 0});
        }
    }

    // The document summary's document breakdown over the year, the pairs' types ticked and
    // the storno column shown: per "type number" its figures.
    std::map<std::string, Sums> documentSummary(
        const std::vector<std::tuple<std::string, std::string, int, std::string>>& pairs) {
        std::map<std::string, Sums> rows;
        std::set<std::string> types;
        for (const auto& pair : pairs) types.insert(std::get<0>(pair));
        if (types.empty()) return rows;
        reports::Bizossz2Filter f;
        f.Year = r_.year;
        f.DateFrom = r_.year + ".01.01";
        f.DateTo = r_.year + ".12.31";
        for (const std::string& t : types) f.TypeList += t + ",";
        f.Breakdown = 1;
        f.Storno = true;
        f.CustomerTypesOffered = true;
        db::Query q(td.db1);
        reports::AssignBizossz2Statement(
            q, reports::BuildBizossz2Statement(reports::Bizossz2Normalized(f)));
        q.Open();
        for (; !q.Eof(); q.Next())
            for (const char* figure : {"NETTOFTERT", "DEVNETTOERT"})
                rows[q.FieldByName("TIPUS").AsString() + " " +
                     q.FieldByName("BIZONYLAT").AsString()][figure] +=
                    q.FieldByName(figure).AsFloat();
        return rows;
    }

    // The account statement's rows that state a debt: an invoice without payments on its row
    // ("A"), one with payments on the sum row after them ("C").
    static constexpr const char* kStatedRows = "SORREND in ('A', 'C')";

    // A work table's figure summed per "customer currency" over its rows (those meeting the
    // condition when one is given).
    Sums perCustomer(const std::string& table, const char* figure,
                     const std::string& condition = {}) {
        Sums out;
        db::Query q(td.db1);
        q.SQL().Assign(
            {"select * from " + table + (condition.empty() ? "" : " where " + condition)});
        q.Open();
        for (; !q.Eof(); q.Next())
            out[q.FieldByName("UGYFELKOD").AsString() + " " +
                q.FieldByName("DEVIZANEM").AsString()] += q.FieldByName(figure).AsFloat();
        return out;
    }

    // 4. What each customer owes: the documents' open balances, the account statement, the
    // offsetting's offer and the payment reminder state the same per currency; a document with
    // something open is offered with it. The documents are those a desk, the bank or an
    // offsetting settles: invoices, advance invoices and the balance documents offsettings leave.
    void openAmounts() {
        Sums balances, unsettled, unsettledCents;
        std::map<std::string, double> perDocument;
        std::set<std::string> inCurrency;
        db::Statement s(td.db1, kSettledCustomerDocuments);
        s.open();
        std::vector<std::tuple<std::string, std::string, std::string, std::string, bool>> rows;
        while (s.fetch())
            rows.emplace_back(s.value(0).asString(), s.value(1).asString(), s.value(2).asString(),
                              s.value(3).asString(), s.value(4).asString() == "N");
        s.close();
        std::set<std::string> customers, customerDocs;
        for (const auto& [type, number, customer, currency, credit] : rows) {
            customerDocs.insert(type + " " + number);
            const double open = expectedOpen(type, number, false);
            // A document the company owes by (a return) states its balance from the company's
            // side: what is left to pay back is owed to the customer, and what its cancellation
            // takes back of the settlements made on it is owed by the customer.
            const double signed_ = credit ? -open : open;
            balances[customer + " " + currency] += signed_;
            if (currency != "HUF") inCurrency.insert(type + " " + number);
            customers.insert(customer + " " + currency);
            // What is left within the settling tolerance (a cash rounding difference) is
            // settled: neither offered nor reminded of.
            if (finance::PaymentMark(currency == "HUF", open, true) == finance::kSettled) continue;
            unsettled[customer + " " + currency] += signed_;
            // The offsetting offers each document what an item can settle: to the cent.
            unsettledCents[customer + " " + currency] +=
                currency == "HUF" ? signed_ : core::RoundDecimals(2, signed_);
            perDocument[type + " " + number] = signed_;
        }

        finance::AccountStatement statement(td);
        finance::StatementSelection all;
        all.StateChoice = 4;
        statement.Build(all);
        const Sums stated = perCustomer(statement.StatementWorkTable(), "PTARTOZAS", kStatedRows);
        compareCurrencies("the account statement = the open balances", stated, balances);

        finance::TP P(td);
        Sums offered;
        std::map<std::string, double> offeredDocs;
        for (const std::string& k : customers) {
            const std::string customer = k.substr(0, k.find(' '));
            const std::string currency = k.substr(k.find(' ') + 1);
            for (const auto side : {finance::OffsetSide::Debit, finance::OffsetSide::Credit})
                for (const finance::OffsetLine& line :
                     finance::OfferedDocuments(P, side, customer, currency)) {
                    // A partner's supplier documents are the supplier side's (supplierSide()).
                    if (!customerDocs.count(line.Doc.Tipus + " " + line.Doc.Bizonylat)) continue;
                    const double v =
                        side == finance::OffsetSide::Debit ? line.Doc.Brutto : -line.Doc.Brutto;
                    offered[k] += v;
                    offeredDocs[line.Doc.Tipus + " " + line.Doc.Bizonylat] += v;
                }
        }
        compareCurrencies("the offsetting's offer = the open balances", offered, unsettledCents,
                          0.005);
        // A forint document to the forint, one in another currency to the cent (what an item
        // can settle) once it is more than the 0.009 a settled one may keep.
        Sums wantDocs, offeredForints, wantCents, offeredCents;
        for (const auto& [doc, open] : perDocument)
            if (!inCurrency.count(doc) && std::abs(open) >= 0.5)
                wantDocs[doc] = open;
            else if (inCurrency.count(doc) && std::abs(open) > finance::kForeignSettledTolerance)
                wantCents[doc] = core::RoundDecimals(2, open);
        for (const auto& [doc, v] : offeredDocs)
            (inCurrency.count(doc) ? offeredCents : offeredForints)[doc] = v;
        compare(broken, "each open document is offered with its open amount", offeredForints,
                wantDocs, 0.5);
        // To the cent.
        compare(broken, "each open document is offered with its open amount", offeredCents,
                wantCents, 0.0005);

        finance::LetterSelection at;
        at.Date = core::TodayText();
        at.Today = core::TodayText();
        finance::PaymentReminders reminders(td);
        reminders.Build(at);
        const Sums reminded = perCustomer(reminders.ReminderWorkTable(), "KIADAS");
        // A customer who owes something is reminded of it; one who is reminded is reminded of
        // his whole balance, credits included.
        Sums owed;
        for (const auto& [k, v] : unsettled)
            if (v > visibleIn(k) || reminded.count(k)) owed[k] = v;
        compareCurrencies("the payment reminder = the open balances", reminded, owed);
    }

    // 5. The book stock as the postings left it = the rebuild = the recompute = the quantity on
    // hand = the model's replay of what the history typed, quantity and value, and its
    // movements' quantities.
    void stock() {
        const auto read = [this](const char* column) {
            Sums out;
            db::Query q(td.db1);
            q.SQL().Assign(
                {std::string("select ARUKOD, RAKTAR, ") + column + " FIGURE from KESZLET"});
            q.Open();
            for (; !q.Eof(); q.Next())
                out[text::trim(q.FieldByName("ARUKOD").AsString()) + " " +
                    text::trim(q.FieldByName("RAKTAR").AsString())] =
                    q.FieldByName("FIGURE").AsFloat();
            return out;
        };
        // What a delivery note took out is on its way (UTONLEVO) until invoiced: still in the book.
        // A sale left in entry has taken its lines off the shelf, and not yet out of the book.
        const Sums quantity = read("ZAROMENNY"), value = read("ZAROERT");
        Sums onHand = read("RAKTARON + UTONLEVO");
        const auto model = r_.stockFeed->model().book();
        for (const auto& [k, f] : model)
            if (f.inEntry != 0) onHand[k] += f.inEntry;
        compare(broken, "the book quantity = the quantity on hand", quantity, onHand, 0.0005);
        Sums modelQuantity, modelValue, shelf, movements;
        for (const auto& [k, f] : model) {
            modelQuantity[k] = f.quantity;
            modelValue[k] = f.value;
            shelf[k] = f.quantity - f.onTheWay - f.inEntry;
            movements[k + " bought"] = f.bought;
            movements[k + " sold"] = f.sold;
            movements[k + " other"] = f.other;
        }
        const auto withModel = [&](const std::string& path) {
            compare(broken, path + " quantity = the model's", nonZeroSums(read("ZAROMENNY")),
                    nonZeroSums(modelQuantity), 0.0005);
            compare(broken, path + " value = the model's", nonZeroSums(read("ZAROERT")),
                    nonZeroSums(modelValue), 0.5);
        };
        withModel("the posted book");
        for (const std::string& doc : r_.stockFeed->overReturned())
            broken.push_back(
                {"a consignee gives back no more than is left of the placed line", doc});
        for (const std::string& doc : r_.stockFeed->cancelledGivenBack())
            broken.push_back(
                {"a placement the consignee gave goods back of stands, and a cancelled one takes "
                 "none back",
                 doc});
        compare(broken, "the quantity on the shelf = the model's", nonZeroSums(read("RAKTARON")),
                nonZeroSums(shelf), 0.0005);
        Sums booked;
        for (const auto& [column, name] :
             {std::pair{"BESZMENNY", " bought"}, std::pair{"ELADMENNY", " sold"},
              std::pair{"EGYEBMENNY", " other"}})
            for (const auto& [k, v] : read(column)) booked[k + name] = v;
        compare(broken, "the book's movements = the model's", nonZeroSums(booked),
                nonZeroSums(movements), 0.0005);
        // The stock menu's recompute of each article the history moved.
        std::set<std::string> articles;
        for (const StockDoc& d : r_.stockFeed->model().docs())
            for (const StockLine& l : d.lines) articles.insert(l.article);
        for (const std::string& article : articles)
            stock::RecomputeArticleStock(td, article, "", "");
        withModel("the recomputed book");
        stock::RebuildBookStock(td, "", "", "", "", "KESZLET", "", "");
        compare(broken, "the posted book quantity = the rebuild", quantity, read("ZAROMENNY"),
                0.0005);
        compare(broken, "the posted book value = the rebuild", value, read("ZAROERT"), 0.5);
        withModel("the rebuilt book");
    }

    static Sums nonZeroSums(Sums s) {
        for (auto it = s.begin(); it != s.end();)
            it = std::abs(it->second) < 0.0005 ? s.erase(it) : std::next(it);
        return s;
    }

    // A text amount as a form shows it ("12 345,5" or "12345.5"); 0 when empty.
    static double amountOf(std::string value) {
        value.erase(std::remove(value.begin(), value.end(), ' '), value.end());
        std::replace(value.begin(), value.end(), ',', '.');
        try {
            return value.empty() ? 0.0 : std::stod(value);
        } catch (const std::exception&) {
            return 0;
        }
    }

    // The customer documents' open balances as the finance readers count them: per document in
    // its currency (what takes a sale back negative) and per customer in forints.
    struct OpenFigures {
        std::map<std::string, double> perDocument;  // "type number", in the currency
        std::map<std::string, std::string> typeOf;  // "type number" -> type
        Sums forints;                               // per customer
        Sums currency;                              // "customer currency"
    };
    OpenFigures openFigures() {
        OpenFigures out;
        db::Statement s(td.db1, kSettledCustomerDocuments);
        s.open();
        std::vector<std::tuple<std::string, std::string, std::string, std::string, bool>> rows;
        while (s.fetch())
            rows.emplace_back(s.value(0).asString(), s.value(1).asString(), s.value(2).asString(),
                              s.value(3).asString(), s.value(4).asString() == "N");
        s.close();
        for (const auto& [type, number, customer, currency, credit] : rows) {
            const double open = expectedOpen(type, number, false);
            // What is left within the settling tolerance is settled: no reader states it.
            if (finance::PaymentMark(currency == "HUF", open, true) == finance::kSettled) continue;
            const double huf = currency != "HUF" && (type == "KE+" || type == "KE-")
                                   ? balanceForints(type, number, open)
                                   : expectedOpen(type, number, true);
            // Signed as in openAmounts(): a return's balance is the company's side of it.
            out.perDocument[type + " " + number] = credit ? -open : open;
            if (credit) creditDocs_.insert(type + " " + number);
            out.typeOf[type + " " + number] = type;
            out.forints[customer] += credit ? -huf : huf;
            out.currency[customer + " " + currency] += credit ? -open : open;
        }
        return out;
    }

    // What a balance document an offsetting left in a currency is worth in forints: what is
    // open of it at the rates of the documents it was left of, those on the side the offsetting
    // settled more of, weighted by what each was settled by.
    double balanceForints(const std::string& type, const std::string& number, double open) {
        db::Statement s(td.db1,
                        "select P.ERTEK, F.ARFOLYAM from PENZUGY P join FORGFEJ K on "
                        "K.SZAMLASZAM = P.PBIZONYLAT join FORGFEJ F on F.TIPUS = P.FTIPUS and "
                        "F.BIZONYLAT = P.FBIZONYLAT and F.AKTIV = 'I' where K.TIPUS = :t and "
                        "K.BIZONYLAT = :b and P.PTIPUS = :kind");
        s.setParam("t", type);
        s.setParam("b", number);
        s.setParam("kind", std::string(type == "KE+" ? "KO+" : "KO-"));
        s.open();
        double forints = 0, settled = 0;
        while (s.fetch()) {
            forints += s.value(0).asDouble() * s.value(1).asDouble();
            settled += s.value(0).asDouble();
        }
        s.close();
        const double rate = settled > 0 ? core::RoundDecimals(4, forints / settled) : 0;
        return static_cast<double>(core::RoundHalfAway(open * rate));
    }

    // 4. Each balance document an offsetting left in a currency states in forints, on the open
    // balance every forint reader sums, what is open of it at its rate (checked as the history
    // left the database, before a connect could mend what was stored).
    void balanceDocumentForints() {
        db::Statement s(td.db1,
                        "select TIPUS, BIZONYLAT from FORGFEJ where TIPUS in ('KE+', 'KE-') and "
                        "coalesce(DEVIZANEM, 'HUF') <> 'HUF' and AKTIV = 'I'");
        s.open();
        std::vector<std::pair<std::string, std::string>> balances;
        while (s.fetch()) balances.emplace_back(s.value(0).asString(), s.value(1).asString());
        s.close();
        Sums got, want;
        for (const auto& [type, number] : balances) {
            const std::string k = type + " " + number;
            got[k] = core::OpenBalance(td, type, number, false, true);
            // What is open of it in its currency as the model has it (where it states it).
            want[k] = balanceForints(type, number, expectedOpen(type, number, false));
        }
        compare(broken, "a balance document's open forints = its open amount at its side's rate",
                got, want, 0.5);
    }

    // 4. The finance readers besides the statement, the offsetting and the reminder: the balance
    // notice, the credit-limit list and the debt panel state each customer's balance; the
    // invoice picker offers every open document with its open amount (nothing owed is
    // invisible), and the desk's and the bank's proposals state that amount and what was paid.
    void financeReaders() {
        const OpenFigures open = openFigures();

        finance::LetterSelection at;
        at.Date = core::TodayText();
        at.Today = core::TodayText();
        finance::BalanceNotices notices(td);
        notices.Build(at);
        const Sums noticed = perCustomer(notices.NoticeWorkTable(), "KIADAS");
        Sums wantNoticed;
        for (const auto& [k, v] : open.currency)
            if (std::abs(v) >= visibleIn(k) || noticed.count(k)) wantNoticed[k] = v;
        compareCurrencies("the balance notice = the open balances", noticed, wantNoticed);

        // The credit limits are the bookkeeper's settings of the customers.
        {
            db::Statement limit(td.db1,
                                "update UGYFEL set HITELKERET = 100000000 where VEVO = 'I'");
            limit.execute();
        }
        finance::CreditLimitList limits(td);
        limits.Build();
        Sums listed;
        {
            db::Query q(td.db1);
            q.SQL().Assign({"select KOD, EGYENLEG from " + limits.WorkTable()});
            q.Open();
            for (; !q.Eof(); q.Next())
                if (open.forints.count(q.FieldByName("KOD").AsString()))
                    listed[q.FieldByName("KOD").AsString()] += q.FieldByName("EGYENLEG").AsFloat();
        }
        // The list holds the customers (a supplier's balance document is his account's too).
        Sums wantListed;
        for (const auto& [code, v] : open.forints)
            if (FirstValue(td, "select VEVO from UGYFEL where KOD = :k", {{"k", code}}) == "I")
                wantListed[code] = v;
        compare(broken, "the credit-limit list = the open balances in forints", listed, wantListed,
                0.5);

        const documents::CreditRules rules = documents::CreditRulesOf(td);
        Sums panel;
        for (const auto& [customer, v] : open.forints)
            panel[customer] = documents::CustomerDebtsOf(td, customer, rules).total;
        compare(broken, "the debt panel = the open balances in forints", panel, open.forints, 0.5);

        // The picker of each type a desk or the bank settles, every customer, settled ones hidden.
        proposals(open.perDocument, open.typeOf, OfferedCashDesk(td, "1"), "", 0.5, 0.5);
    }

    // The invoice picker of each type a desk or the bank settles offers each of the documents
    // given (signed open amounts, by "type number") that is open by at least `visible` with its
    // open amount, and the desk's proposal at the desk and the bank's state that amount and what
    // was paid, within the tolerance. The promises are named with the suffix given.
    void proposals(const std::map<std::string, double>& perDocument,
                   const std::map<std::string, std::string>& typeOf, const finance::CashDesk& desk,
                   const std::string& suffix, double tolerance, double visible) {
        Sums picked, proposed, banked, paidAtDesk, paidAtBank, paidPicked;
        std::set<std::string> types;
        for (const bool receipt : {true, false})
            for (const finance::CashDocType& type : finance::CashDocTypes(td, receipt)) {
                if (types.count(type.Kod)) continue;
                types.insert(type.Kod);
                db::Query q(td.db1);
                finance::OpenInvoiceSearch search;
                search.Tipus = type.Kod;
                finance::SearchOpenInvoices(q, search);
                for (; !q.Eof(); q.Next()) {
                    const std::string k = type.Kod + " " + q.FieldByName("BIZONYLAT").AsString();
                    if (!perDocument.count(k)) continue;
                    // Each reader states the document's open amount in its own direction (what a
                    // return has left to pay back positive, a credit note's negative): turned
                    // to the partner's side as the open amounts are, a credit stated as a debt
                    // shows.
                    const double sign = creditDocs_.count(k) ? -1 : 1;
                    const double paid = q.FieldByName("KIEGYENLITES").AsFloat();
                    picked[k] = sign * (q.FieldByName("BRUTTO").AsFloat() - paid);
                    paidPicked[k] = paid;
                    const finance::DocumentProposal p = finance::ProposeForDocument(
                        P_, type, finance::ReadSettledDocument(q), desk);
                    proposed[k] = sign * amountOf(p.Ertek);
                    paidAtDesk[k] = amountOf(p.PaidSoFar);
                    const finance::BankDocumentFigures b = finance::BankDocumentFiguresOf(
                        P_, type.Kod, q.FieldByName("BIZONYLAT").AsString());
                    banked[k] = sign * b.Open;
                    paidAtBank[k] = b.PaidSoFar;
                }
            }
        Sums wantOpen;
        for (const auto& [k, v] : perDocument)
            if (types.count(typeOf.at(k)) && (std::abs(v) >= visible || picked.count(k)))
                wantOpen[k] = v;
        compare(broken,
                "the invoice picker offers each open document with its open amount" + suffix,
                picked, wantOpen, tolerance);
        Sums wantPicked;
        for (const auto& [k, v] : picked) wantPicked[k] = perDocument.at(k);
        compare(broken, "the desk's proposal = the open amount" + suffix, proposed, wantPicked,
                tolerance);
        compare(broken, "the bank's proposal = the open amount" + suffix, banked, wantPicked,
                tolerance);
        // What was paid of a document the model follows is what it asks (a cancelled one
        // nothing) less what is open of it, both in its own direction (the picker's figure where
        // the model does not follow it).
        Sums wantPaid;
        for (const auto& [k, v] : paidPicked) {
            const ModelDocument* m = r_.model->find(typeOf.at(k), k.substr(k.find(' ') + 1));
            wantPaid[k] = m && m->known ? (m->cancelled ? 0 : m->brutto) - m->open : v;
        }
        compare(broken, "the picker's paid so far = the model" + suffix, paidPicked, wantPaid,
                tolerance);
        compare(broken, "the desk's paid so far = the model" + suffix, paidAtDesk, wantPaid,
                tolerance);
        compare(broken, "the bank's paid so far = the model" + suffix, paidAtBank, wantPaid,
                tolerance);
    }

    // ---- the euro desk and the supplier side

    // Balances keyed "partner currency" compared to the forint, those in another currency to the
    // cent.
    static double visibleIn(const std::string& key) {
        return key.size() > 4 && key.substr(key.size() - 4) == " HUF" ? 0.5 : 0.005;
    }
    void compareCurrencies(const std::string& promise, const Sums& got, const Sums& want,
                           double centsTolerance = 0.005) {
        Sums gotForints, wantForints, gotCents, wantCents;
        for (const auto& [k, v] : got) (visibleIn(k) == 0.5 ? gotForints : gotCents)[k] = v;
        for (const auto& [k, v] : want) (visibleIn(k) == 0.5 ? wantForints : wantCents)[k] = v;
        compare(broken, promise, gotForints, wantForints, 0.5);
        compare(broken, promise, gotCents, wantCents, centsTolerance);
    }

    // 4. The supplier's side of the account: his statement states his documents' open balances
    // (what the company owes him negative, as his statement signs it), and the offsetting, the
    // invoice picker and the desk's and the bank's proposals for paying him state each open
    // document's open amount.
    void supplierSide() {
        db::Statement s(td.db1,
                        "select F.TIPUS, F.BIZONYLAT, F.UGYFELKOD, coalesce(F.DEVIZANEM, 'HUF'), "
                        "S.TARTOZIK from FORGFEJ F join SZ_BIZTIP S on S.KOD = F.TIPUS where "
                        "F.AKTIV = 'I' and (S.SZALLITOI = 'I' or " +
                            kSupplierBalance +
                            ") and (S.PVALASZT = 'I' or S.BVALASZT = 'I' or S.KVALASZT = 'I') "
                            "and F.BIZONYLAT not starting with 'TR'");
        s.open();
        std::vector<std::tuple<std::string, std::string, std::string, std::string, bool>> rows;
        while (s.fetch())
            rows.emplace_back(s.value(0).asString(), s.value(1).asString(), s.value(2).asString(),
                              s.value(3).asString(), s.value(4).asString() == "N");
        s.close();
        Sums balances, wantDocs;
        std::map<std::string, double> perDocument;
        std::map<std::string, std::string> typeOf;
        std::set<std::string> partners, supplierDocs;
        for (const auto& [type, number, partner, currency, credit] : rows) {
            supplierDocs.insert(type + " " + number);
            const double open = expectedOpen(type, number, false);
            const double signed_ = credit ? -open : open;
            balances[partner + " " + currency] += signed_;
            partners.insert(partner + " " + currency);
            if (finance::PaymentMark(currency == "HUF", open, true) == finance::kSettled) continue;
            const std::string k = type + " " + number;
            perDocument[k] = signed_;
            typeOf[k] = type;
            if (credit) creditDocs_.insert(k);
            if (std::abs(signed_) >= (currency == "HUF" ? 0.5 : 0.005))
                wantDocs[k] = currency == "HUF" ? signed_ : core::RoundDecimals(2, signed_);
        }

        finance::AccountStatement statement(td);
        finance::StatementSelection all;
        all.Side = 1;
        all.StateChoice = 4;
        statement.Build(all);
        const Sums stated = perCustomer(statement.StatementWorkTable(), "PTARTOZAS", kStatedRows);
        compare(broken, "the supplier statement = the supplier's open balances", stated, balances,
                0.5);

        Sums offered;
        for (const std::string& k : partners) {
            const std::string partner = k.substr(0, k.find(' '));
            const std::string currency = k.substr(k.find(' ') + 1);
            for (const auto side : {finance::OffsetSide::Debit, finance::OffsetSide::Credit})
                for (const finance::OffsetLine& line :
                     finance::OfferedDocuments(P_, side, partner, currency)) {
                    const std::string doc = line.Doc.Tipus + " " + line.Doc.Bizonylat;
                    // A document of the partner's customer side is checked there.
                    if (!supplierDocs.count(doc)) continue;
                    offered[doc] +=
                        side == finance::OffsetSide::Debit ? line.Doc.Brutto : -line.Doc.Brutto;
                }
        }
        compare(broken, "the offsetting offers each open supplier document with its open amount",
                offered, wantDocs, 0.005);

        proposals(perDocument, typeOf, OfferedCashDesk(td, "1"), " (suppliers)", 0.5, 0.5);
    }

    // 4. The euro desk: the invoice picker, the desk's proposal at the euro desk and the bank's
    // state each open euro document's open amount to the cent.
    void euroDesk() {
        const OpenFigures open = openFigures();
        std::map<std::string, double> euro;
        for (const auto& [k, v] : open.perDocument)
            if (FirstValue(td,
                           "select coalesce(DEVIZANEM, 'HUF') from FORGFEJ where TIPUS = :t and "
                           "BIZONYLAT = :b and AKTIV = 'I'",
                           {{"t", open.typeOf.at(k)}, {"b", k.substr(k.find(' ') + 1)}}) ==
                Runner::kEuroDeskCurrency)
                euro[k] = v;
        const finance::CashDesk desk = OfferedCashDesk(td, Runner::kEuroDesk);
        proposals(euro, open.typeOf, desk, " (euro desk)", 0.005, 0.005);

        // The desk's closing in the cash entry, in the finance module and in the cash book
        // states the euros its vouchers settled (each in the documents' and the desk's euro).
        const double settled = firstNumber(
            td,
            "select sum(case when PTIPUS = 'PP+' then ERTEK else -ERTEK end) from PENZUGY where "
            "PENZTARKOD = :d and PTIPUS in ('PP+', 'PP-')",
            {{"d", desk.Kod}});
        Sums closing{
            {"the cash entry", finance::ReadCashDay(td, desk, core::TodayText()).TodaysClosing},
            {"the finance module", P_.CashDeskBalanceThrough(desk.Kod, r_.day("12.31"))}};
        {
            db::Query q(td.db1);
            finance::OpenCashBook(q, td,
                                  {r_.day("01.01"), r_.day("12.31"), desk.Kod, r_.day("01.01")});
            for (; !q.Eof(); q.Next())
                closing["the cash book"] +=
                    q.FieldByName("BEVETEL").AsFloat() - q.FieldByName("KIADAS").AsFloat();
        }
        Sums want;
        for (const auto& [k, v] : closing) want[k] = settled;
        compare(broken, "the euro desk's closing = what its vouchers settled", closing, want,
                0.005);
        // And what the history typed at the desk, where the model can tell each voucher's side.
        if (const std::optional<double> typed = r_.model->euroDeskCash()) {
            for (auto& [k, v] : want) v = *typed;
            compare(broken, "the euro desk's closing = what the history paid at it", closing,
                    want, 0.005);
        }
    }

    // 5. The FIFO lists sell what the book sells; the book-stock lists of the year (whole and
    // month by month) state the book stock.
    void stockLists() {
        const auto keszlet = [this](const char* column) {
            Sums out;
            db::Query q(td.db1);
            q.SQL().Assign({std::string("select ARUKOD, RAKTAR, ") + column + " from KESZLET"});
            q.Open();
            for (; !q.Eof(); q.Next())
                out[q.FieldByName("ARUKOD").AsString() + " " + q.FieldByName("RAKTAR").AsString()] =
                    q.FieldByName(column).AsFloat();
            return out;
        };
        const auto nonZero = [](Sums s) {
            for (auto it = s.begin(); it != s.end();)
                it = std::abs(it->second) < 0.0005 ? s.erase(it) : std::next(it);
            return s;
        };

        stock::FifoFilter filter;
        filter.dateFrom = r_.day("01.01");
        filter.dateTo = r_.day("12.31");
        const stock::FifoTypeLists fifoTypes = stock::ReadFifoTypeLists(td);
        stock::ComputeFifo(td, fifo_, fifoTypes, filter);
        // The sales table also holds the other issues (transfers out, stocktaking shortages),
        // which only consume layers; the sold quantity is that of the customer kinds: the sales,
        // net of the customer returns (a return whose sale is not found is a row of its own).
        // The book's ELADMENNY counts the same kinds.
        std::set<std::string> soldKinds(fifoTypes.sales.begin(), fifoTypes.sales.end());
        soldKinds.insert(fifoTypes.customerReturns.begin(), fifoTypes.customerReturns.end());
        Sums fifoSold;
        {
            db::Query q(td.db1);
            q.SQL().Assign({"select ARUKOD, RAKTAR, trim(TIPUS) as TIPUS, MENNYISEG from " +
                            fifo_.salesTable});
            q.Open();
            for (; !q.Eof(); q.Next())
                if (soldKinds.count(q.FieldByName("TIPUS").AsString()))
                    fifoSold[q.FieldByName("ARUKOD").AsString() + " " +
                             q.FieldByName("RAKTAR").AsString()] +=
                        q.FieldByName("MENNYISEG").AsFloat();
        }
        compare(broken, "the FIFO lists' sold quantity = the book's", nonZero(fifoSold),
                nonZero(keszlet("ELADMENNY")), 0.0005);
        // Every issue's quantity and FIFO cost = the model's layers.
        {
            Sums issued, cost, modelIssued, modelCost;
            db::Query q(td.db1);
            q.SQL().Assign({"select TIPUS, BIZONYLAT, ARUKOD, RAKTAR, MENNYISEG, BESZ_ERT from " +
                            fifo_.salesTable});
            q.Open();
            for (; !q.Eof(); q.Next()) {
                const std::string k = text::trim(q.FieldByName("TIPUS").AsString()) + " " +
                                      text::trim(q.FieldByName("BIZONYLAT").AsString()) + " " +
                                      text::trim(q.FieldByName("ARUKOD").AsString()) + " " +
                                      text::trim(q.FieldByName("RAKTAR").AsString());
                issued[k] += q.FieldByName("MENNYISEG").AsFloat();
                cost[k] += q.FieldByName("BESZ_ERT").AsFloat();
            }
            for (const auto& [k, v] : r_.stockFeed->model().fifo()) {
                modelIssued[k] = v.quantity;
                modelCost[k] = v.cost;
            }
            compare(broken, "the FIFO list's issued quantity = the model's", nonZero(issued),
                    nonZero(modelIssued), 0.0005);
            compare(broken, "the FIFO list's cost = the model's", nonZero(cost), nonZero(modelCost),
                    0.5);
        }
        // A count books as its differences what was found off the quantity on hand at its
        // cut-off, article by article: the model's count found only what the history typed off.
        {
            Sums posted, modelPosted;
            db::Query q(td.db1);
            q.SQL().Assign(
                {"select F.TIPUS, F.TELJKELT, S.ARUKOD, S.RAKTAR, S.MENNYISEG from FORGFEJ F "
                 "join FORGSOR S on S.TIPUS = F.TIPUS and S.BIZONYLAT = F.BIZONYLAT and "
                 "S.VERZIO = F.VERZIO where F.TIPUS in ('ML+', 'ML-') and F.AKTIV = 'I' and "
                 "F.STORNOJEL = 'N'"});
            q.Open();
            for (; !q.Eof(); q.Next())
                posted[text::trim(q.FieldByName("TIPUS").AsString()) + " " +
                       text::trim(q.FieldByName("TELJKELT").AsString()) + " " +
                       text::trim(q.FieldByName("ARUKOD").AsString()) + " " +
                       text::trim(q.FieldByName("RAKTAR").AsString())] +=
                    q.FieldByName("MENNYISEG").AsFloat();
            for (const StockDoc& d : r_.stockFeed->model().docs()) {
                if ((d.kind != StockKind::Surplus && d.kind != StockKind::Shortage) || !d.standing)
                    continue;
                for (const StockLine& l : d.lines)
                    modelPosted[d.type + " " + d.date + " " + l.article + " " + l.warehouse] +=
                        l.quantity;
            }
            compare(broken, "a count's differences = the model's", nonZero(posted),
                    nonZero(modelPosted), 0.0005);
        }

        for (const bool monthly : {false, true}) {
            stock::BookStockState state;
            stock::BookStockRequest request;
            request.current = false;
            request.monthly = monthly;
            request.filter.dateFrom = r_.day("01.01");
            request.filter.dateTo = r_.day("12.31");
            stock::ComputeBookStock(td, state, request);
            std::map<std::string, Sums> listed;
            std::map<std::string, std::string> lastMonth;
            db::Query q(td.db1);
            q.SQL().Assign({"select * from " + state.table});
            q.Open();
            for (; !q.Eof(); q.Next()) {
                const std::string k =
                    q.FieldByName("ARUKOD").AsString() + " " + q.FieldByName("RAKTAR").AsString();
                const std::string month = monthly ? q.FieldByName("EVHO").AsString() : "";
                for (const char* c : {"BESZMENNY", "ELADMENNY", "EGYEBMENNY"})
                    listed[c][k] += q.FieldByName(c).AsFloat();
                if (month >= lastMonth[k]) {
                    lastMonth[k] = month;
                    listed["ZAROMENNY"][k] = q.FieldByName("ZAROMENNY").AsFloat();
                    listed["ZAROERT"][k] = q.FieldByName("ZAROERT").AsFloat();
                }
            }
            const std::string list =
                monthly ? "the monthly book-stock list's " : "the period book-stock list's ";
            for (const char* c : {"BESZMENNY", "ELADMENNY", "EGYEBMENNY", "ZAROMENNY"})
                compare(broken, list + c + " = the book's", nonZero(listed[c]), nonZero(keszlet(c)),
                        0.0005);
            compare(broken, list + "ZAROERT = the book's", nonZero(listed["ZAROERT"]),
                    nonZero(keszlet("ZAROERT")), 0.5);
            if (!monthly) continue;
            // Each month's opening and closing = the model's book at the month's ends.
            Sums got[2], want[2];
            for (q.First(); !q.Eof(); q.Next()) {
                const std::string k = text::trim(q.FieldByName("ARUKOD").AsString()) + " " +
                                      text::trim(q.FieldByName("RAKTAR").AsString()) + " " +
                                      text::trim(q.FieldByName("EVHO").AsString());
                got[0][k + " opening"] = q.FieldByName("NYITOMENNY").AsFloat();
                got[0][k + " closing"] = q.FieldByName("ZAROMENNY").AsFloat();
                got[1][k + " opening"] = q.FieldByName("NYITOERT").AsFloat();
                got[1][k + " closing"] = q.FieldByName("ZAROERT").AsFloat();
            }
            const auto months = r_.stockFeed->model().months(r_.year);
            for (const auto& [k, f] : months) {
                want[0][k + " closing"] = f.quantity;
                want[1][k + " closing"] = f.value;
                // The next month opens with this month's closing.
                const std::string month = k.substr(k.size() - 7);
                const int m = std::stoi(month.substr(5)) + 1;
                if (m > 12) continue;
                const std::string next = k.substr(0, k.size() - 7) + r_.year + "." +
                                         (m < 10 ? "0" : "") + std::to_string(m);
                want[0][next + " opening"] = f.quantity;
                want[1][next + " opening"] = f.value;
            }
            for (const auto& [k, f] : r_.stockFeed->model().book(r_.day("01.00")))
                if (f.quantity != 0 || f.value != 0) {
                    want[0][k + " " + r_.year + ".01 opening"] = f.quantity;
                    want[1][k + " " + r_.year + ".01 opening"] = f.value;
                }
            compare(broken, "the monthly book-stock list's quantities = the model's",
                    nonZero(got[0]), nonZero(want[0]), 0.0005);
            compare(broken, "the monthly book-stock list's values = the model's", nonZero(got[1]),
                    nonZero(want[1]), 0.5);
        }
    }

    // 6. The monthly sales report of each month sums to the year's; the period-split sales'
    // months, quarters and weeks each sum to its year.
    void salesReports() {
        const auto salesOf = [this](const std::string& from, const std::string& to) {
            reports::SalesRun run(td);
            reports::SalesFilter filter;
            filter.DateFrom = from;
            filter.DateTo = to;
            run.Run(filter);
            Sums out;
            db::Query q(td.db1);
            q.SQL().Assign({"select ARUKOD, ELADMENNY from " + run.TableName()});
            q.Open();
            for (; !q.Eof(); q.Next())
                out[text::trim(q.FieldByName("ARUKOD").AsString())] +=
                    q.FieldByName("ELADMENNY").AsFloat();
            return out;
        };
        Sums months;
        for (int m = 1; m <= 12; ++m) {
            const std::string mm = (m < 10 ? "0" : "") + std::to_string(m);
            for (const auto& [k, v] : salesOf(r_.day(mm + ".01"), r_.day(mm + ".31")))
                months[k] += v;
        }
        const Sums yearSold = salesOf(r_.day("01.01"), r_.day("12.31"));
        compare(broken, "the monthly sales reports sum to the year's", months, yearSold, 0.0005);
        // The year's report states per article what the standing forint invoices (EBN, EBK)
        // sold as the model has their lines: a credit note its lines taken off and stated again,
        // one the model does not follow (made of a reservation) its stored lines.
        Sums sold;
        for (const ActiveDoc& d : docs) {
            if (d.type != "EBN" && d.type != "EBK") continue;
            if (d.model) {
                if (d.model->cancelled || d.model->storno) continue;
                for (const ModelLine& l : d.model->lines) sold[l.article] += l.quantity;
                continue;
            }
            if (d.storno != "N") continue;
            for (const auto& [k, v] : linesOf(d.type, d.number, d.version))
                sold[k.substr(0, k.find(' '))] += v;
        }
        const auto nonZero = [](Sums s) {
            for (auto it = s.begin(); it != s.end();)
                it = std::abs(it->second) < 0.0005 ? s.erase(it) : std::next(it);
            return s;
        };
        compare(broken, "the sales report's sold quantity = the model", nonZero(yearSold),
                nonZero(sold), 0.0005);

        reports::EveseladasRun run(td);
        reports::EveseladasFilter filter;
        filter.DateTo = r_.day("12.31");
        filter.SalesTypes = reports::EveseladasSalesTypes(td);
        run.Build(filter);
        Sums year, byMonth, byQuarter, byWeek;
        db::Query q(td.db1);
        q.SQL().Assign({"select * from " + run.WorkTable()});
        q.Open();
        for (; !q.Eof(); q.Next()) {
            const std::string k = q.FieldByName("UGYFELNEV").AsString();
            for (const char* prefix : {"", "A"}) {
                const std::string p = prefix;
                const std::string kk = k + (p.empty() ? " sales" : " margin");
                year[kk] += q.FieldByName(p + "MIND").AsFloat();
                for (const auto& [column, name] : reports::EveseladasPeriodColumns(1))
                    if (column.rfind(p + "HONAP", 0) == 0)
                        byMonth[kk] += q.FieldByName(column).AsFloat();
                for (const auto& [column, name] : reports::EveseladasPeriodColumns(2))
                    if (column.rfind(p + "NEGYEDEV", 0) == 0)
                        byQuarter[kk] += q.FieldByName(column).AsFloat();
                for (const auto& [column, name] : reports::EveseladasPeriodColumns(0))
                    if (column.rfind(p + "HET", 0) == 0)
                        byWeek[kk] += q.FieldByName(column).AsFloat();
            }
        }
        compare(broken, "the period-split sales' months sum to its year", byMonth, year, 0.5);
        compare(broken, "the period-split sales' quarters sum to its year", byQuarter, year, 0.5);
        compare(broken, "the period-split sales' weeks sum to its year", byWeek, year, 0.5);
        periodSalesByModel(run, filter.SalesTypes);
    }

    // Each customer's sales of each month, quarter and week in the period-split sales = what
    // the model's documents of the counted types sold in it: per line the quantity at the
    // forints net of its discount, dated by the fulfilment date the history typed (the stored
    // one where the program dates the document). A document the model does not follow (made of
    // a reservation) counts with its stored lines.
    void periodSalesByModel(reports::EveseladasRun& run, const std::string& salesTypes) {
        std::set<std::string> counted;
        for (std::size_t start = 0; start < salesTypes.size();) {
            const std::size_t comma = std::min(salesTypes.find(',', start), salesTypes.size());
            counted.insert(text::trim(salesTypes.substr(start, comma - start)));
            start = comma + 1;
        }
        Sums got, want;
        db::Query q(td.db1);
        q.SQL().Assign({"select * from " + run.WorkTable()});
        q.Open();
        for (; !q.Eof(); q.Next()) {
            const std::string name = text::trim(q.FieldByName("UGYFELNEV").AsString());
            for (int m = 1; m <= 12; ++m) {
                const std::string mm = (m < 10 ? "0" : "") + std::to_string(m);
                got[name + " month " + mm] += q.FieldByName("HONAP" + mm).AsFloat();
            }
            for (int quarter = 1; quarter <= 4; ++quarter)
                got[name + " quarter " + std::to_string(quarter)] +=
                    q.FieldByName("NEGYEDEV" + std::to_string(quarter)).AsFloat();
            for (int w = 1; w <= reports::kPeriodWeeks; ++w)
                got[name + " week " + std::to_string(w)] +=
                    q.FieldByName("HET" + std::to_string(w)).AsFloat();
        }
        q.Close();
        for (const ActiveDoc& d : docs) {
            if (!counted.count(d.type)) continue;
            const bool followed = d.model && d.model->known;
            if (followed ? d.model->cancelled || d.model->storno : d.storno != "N") continue;
            db::Statement h(td.db1,
                            "select UGYFELNEV, TELJKELT, RKESZLET from FORGFEJ where TIPUS = :t "
                            "and BIZONYLAT = :b and VERZIO = :v");
            h.setParam("t", d.type);
            h.setParam("b", d.number);
            h.setParam("v", d.version);
            h.open();
            if (!h.fetch()) continue;
            const std::string name = text::trim(h.value(0).asString());
            const std::string date = followed && !d.model->date.empty()
                                         ? r_.year + "." + d.model->date
                                         : h.value(1).asString().substr(0, 10);
            const double sign = -h.value(2).asDouble();
            h.close();
            double value = 0;
            if (followed) {
                for (const ModelLine& l : d.model->lines) value += l.quantity * l.netPrice;
            } else {
                db::Statement s(td.db1,
                                "select MENNYISEG, NETTOAR from FORGSOR where TIPUS = :t and "
                                "BIZONYLAT = :b and VERZIO = :v");
                s.setParam("t", d.type);
                s.setParam("b", d.number);
                s.setParam("v", d.version);
                s.open();
                while (s.fetch()) value += s.value(0).asDouble() * s.value(1).asDouble();
                s.close();
            }
            if (date.substr(0, 4) != r_.year) continue;
            // Weeks run Monday to Sunday, the first from the 1st of January; a 54th adds to its
            // month and quarter only.
            const int month = std::stoi(date.substr(5, 2)), day = std::stoi(date.substr(8, 2));
            const std::chrono::year y{std::stoi(date.substr(0, 4))};
            const std::chrono::sys_days jan1{y / std::chrono::January / 1};
            const int sinceJan1 =
                (std::chrono::sys_days{y / std::chrono::month{static_cast<unsigned>(month)} /
                                       std::chrono::day{static_cast<unsigned>(day)}} -
                 jan1)
                    .count();
            const int week =
                (sinceJan1 + static_cast<int>(std::chrono::weekday{jan1}.iso_encoding()) - 1) / 7 +
                1;
            const std::string mm = date.substr(5, 2);
            want[name + " month " + mm] += sign * value;
            want[name + " quarter " + std::to_string((month - 1) / 3 + 1)] += sign * value;
            if (week <= reports::kPeriodWeeks)
                want[name + " week " + std::to_string(week)] += sign * value;
        }
        const auto nonZero = [](Sums s) {
            for (auto it = s.begin(); it != s.end();)
                it = std::abs(it->second) < 0.005 ? s.erase(it) : std::next(it);
            return s;
        };
        compare(broken, "the period-split sales per customer and period = the model",
                nonZero(got), nonZero(want), 0.5);
    }

    // 3. A document and its storno leave the FIFO lists as if neither existed, and a cancelled
    // correction leaves no line of its invoice marked as replaced.
    void stornoEveryPath() {
        if (!fifo_.salesTable.empty()) {
            Sums pairs;
            db::Query q(td.db1);
            q.SQL().Assign(
                {"select S.ARUKOD, S.RAKTAR, S.MENNYISEG, S.TIPUS, S.BIZONYLAT from " +
                 fifo_.salesTable +
                 " S where exists (select 1 from FORGFEJ F where F.TIPUS = S.TIPUS and "
                 "F.BIZONYLAT = S.BIZONYLAT and F.AKTIV = 'I' and F.STORNOJEL in ('X', 'S'))"});
            q.Open();
            for (; !q.Eof(); q.Next())
                pairs[q.FieldByName("ARUKOD").AsString() + " " +
                      q.FieldByName("RAKTAR").AsString()] += q.FieldByName("MENNYISEG").AsFloat();
            for (auto it = pairs.begin(); it != pairs.end();)
                it = std::abs(it->second) < 0.0005 ? pairs.erase(it) : std::next(it);
            compare(broken, "a document and its storno sell nothing in the FIFO lists", pairs, {},
                    0.0005);
        }
        // An invoice has lines marked as replaced while, and only while, a correction of it
        // stands.
        Sums marked, corrected;
        db::Query q(td.db1);
        q.SQL().Assign(
            {"select distinct F.TIPUS, F.BIZONYLAT from FORGSOR S join FORGFEJ F on F.TIPUS = "
             "S.TIPUS and F.BIZONYLAT = S.BIZONYLAT and F.VERZIO = S.VERZIO where F.AKTIV = 'I' "
             "and S.HELYESBITO = 'M' and coalesce(F.HELYESBITO, '') <> 'H'"});
        q.Open();
        for (; !q.Eof(); q.Next())
            marked[q.FieldByName("TIPUS").AsString() + " " +
                   q.FieldByName("BIZONYLAT").AsString()] = 1;
        db::Query c(td.db1);
        c.SQL().Assign(
            {"select distinct F.TIPUS, F.ALAPBIZSZ from FORGFEJ F where F.AKTIV = 'I' and "
             "F.HELYESBITO = 'H' and F.STORNOJEL = 'N'"});
        c.Open();
        for (; !c.Eof(); c.Next())
            corrected[c.FieldByName("TIPUS").AsString() + " " +
                      c.FieldByName("ALAPBIZSZ").AsString()] = 1;
        compare(broken, "an invoice has lines marked replaced while a correction of it stands",
                marked, corrected, 0.5);
    }

    // 2. The bookkeeping files and the audit export state, per VAT month and rate, the amounts
    // routine's figures of the customer documents (an advance counted once).
    void taxExports() {
        std::map<std::string, const ActiveDoc*> byInvoice, byNumber, byKey;
        for (const ActiveDoc& d : docs)
            if (d.customerSide) {
                // Every file names a document by its invoice number.
                if (byInvoice.count(d.invoice))
                    broken.push_back(
                        {"each invoice number names one document",
                         d.invoice + ": " + key(*byInvoice.at(d.invoice)) + " and " + key(d)});
                byInvoice[d.invoice] = &d;
                byNumber[d.number] = &d;
                byKey[key(d)] = &d;
            }
        const auto rateLabel = [](const std::string& code) {
            return (code == "NA" || code == "AM") ? std::string("0") : code;
        };
        // The amounts routine's: per "month rate" (the rate as labelled), in forints or, with
        // inCurrency, in the document's currency (then "month rate currency").
        // label: how the file names a code, rateLabel unless given.
        const auto want = [&](bool vat, bool inCurrency, bool perRate,
                              const std::function<std::string(const std::string&)>& label = {}) {
            Sums out;
            for (const ActiveDoc& d : docs) {
                if (!d.customerSide) continue;
                for (const core::RateAmounts& r : d.amounts.rates) {
                    std::string k = d.month;
                    if (perRate) k += " " + (label ? label(r.code) : rateLabel(r.code));
                    if (inCurrency) k += " " + d.currency;
                    const bool currency = inCurrency && d.currency != "HUF";
                    out[k] += vat ? (currency ? r.vatCurrency : r.vat)
                                  : (currency ? r.netCurrency : r.net);
                }
            }
            return out;
        };
        const auto monthOf = [&](const std::map<std::string, const ActiveDoc*>& by,
                                 const std::string& key) {
            const auto it = by.find(key);
            return it == by.end() ? "(" + key + ")" : it->second->month;
        };
        std::string said;
        const core::MessageSinkInstallation sink(
            [&said](const std::string& t) { said += t + " "; });
        const auto run = [&](const char* what, const std::function<void()>& f) {
            said.clear();
            try {
                f();
            } catch (const std::exception& ex) {
                broken.push_back({std::string(what) + " is written", ex.what() + (" / " + said)});
            }
        };

        // The audit export: each invoice's rate rows in its own currency.
        run("the audit export", [&] {
            TempDir dir;
            taxreporting::NavinfoRequest request;
            request.ByDate = true;
            request.DateFrom = r_.day("01.01");
            request.DateTo = r_.day("12.31");
            const taxreporting::NavinfoSearch search = taxreporting::keressClick(td, request);
            if (!search.Found) return;
            const std::string file = (dir / "audit.xml").string();
            if (taxreporting::mentesgombClick(td, search, file) !=
                taxreporting::NavinfoOutcome::Written) {
                broken.push_back({"the audit export is written", said});
                return;
            }
            pugi::xml_document doc;
            if (!doc.load_file(file.c_str())) return;
            // The export states a code as its number, any code that is none (exempt, not
            // subject, reverse charge) as "0".
            const auto auditLabel = [](const std::string& code) {
                const bool number =
                    !code.empty() && code.find_first_not_of("0123456789") == std::string::npos;
                return number ? code : std::string("0");
            };
            Sums net, vat, items, rows;
            for (const pugi::xml_node& szamla : doc.child("szamlak").children("szamla")) {
                const std::string number =
                    szamla.first_element_by_path("fejlec/szlasorszam").child_value();
                const std::string currency = szamla.child("nem_kotelezo").child_value("penznem");
                for (const pugi::xml_node& row : szamla.child("osszesites").children("afarovat")) {
                    const std::string k = monthOf(byInvoice, number) + " " +
                                          auditLabel(row.child_value("adokulcs")) + " " + currency;
                    net[k] += std::stod(row.child_value("nettoar"));
                    vat[k] += std::stod(row.child_value("adoertek"));
                    const std::string r = number + " " + row.child_value("adokulcs");
                    rows[r + " net"] += std::stod(row.child_value("nettoar"));
                    rows[r + " VAT"] += std::stod(row.child_value("adoertek"));
                }
                for (const pugi::xml_node& item : szamla.children("termek_szolgaltatas_tetelek")) {
                    const std::string r = number + " " + item.child_value("adokulcs");
                    items[r + " net"] += std::stod(item.child_value("nettoar"));
                    items[r + " VAT"] += std::stod(item.child_value("adoertek"));
                }
            }
            compare(broken, "the audit export's items add up to its rate rows", items, rows, 0.5);
            compare(broken, "the audit export's net = the model", net,
                    want(false, true, true, auditLabel), 0.5);
            compare(broken, "the audit export's VAT = the model", vat,
                    want(true, true, true, auditLabel), 0.5);
        });

        // The partners' numbers in the bookkeeping, the journal code of the customer documents
        // and the rates' codes are the bookkeeper's settings.
        {
            std::vector<std::string> partners;
            db::Statement codes(td.db1, "select KOD from UGYFEL order by KOD");
            codes.open();
            while (codes.fetch()) partners.push_back(codes.value(0).asString());
            codes.close();
            for (std::size_t i = 0; i < partners.size(); ++i) {
                db::Statement number(td.db1, "update UGYFEL set KONYVKOD = :n where KOD = :k");
                number.setParam("n", static_cast<long long>(1000 + i));
                number.setParam("k", partners[i]);
                number.execute();
            }
            for (const auto& [code, ntax, percent] :
                 std::vector<std::tuple<std::string, std::string, std::string>>{
                     {"27", "A7", "27"},
                     {"18", "A8", "18"},
                     {"5", "A5", "05"},
                     {"NA", "AN", "00"},
                     {"AM", "AM", "00"},
                     {"00", "A0", "00"},
                     {"FA", "FA", "00"}}) {
                db::Statement rate(td.db1,
                                   "update SZ_ADO set NTAXKOD = :n, NTAXSZAZ = :p where KOD = :k");
                rate.setParam("n", ntax);
                rate.setParam("p", percent);
                rate.setParam("k", code);
                rate.execute();
            }
        }
        exchange::NtaxFilters filters;
        filters.issuedFrom = r_.day("01.01");
        filters.issuedTo = r_.day("12.31");
        filters.skipHandedOver = false;
        {
            // Every customer-side VAT document: the documents the amounts routine counts (a
            // delivery note is booked by the invoice that bills it).
            db::Statement codes(td.db1,
                                "update SZ_NTAXKOD set FELTETEL = 'FORGFEJ.AFAS = ''I'' AND "
                                "FORGFEJ.TIPUS IN (SELECT KOD FROM SZ_BIZTIP WHERE VEVOI = ''I'' "
                                "AND AFAS = ''I'')' where KOD = 'V1'");
            codes.execute();
        }
        run("NOVITAX", [&] {
            TempDir folder;
            exchange::NovitaxExport novitax(td);
            const exchange::NovitaxResult result = novitax.Run(folder.path().string(), filters);
            novitax.Finish();
            if (result.outcome == exchange::NovitaxResult::Outcome::Nothing) return;
            if (result.outcome != exchange::NovitaxResult::Outcome::Written) {
                broken.push_back({"NOVITAX is written",
                                  said + std::to_string(static_cast<int>(result.outcome))});
                return;
            }
            // A posting names its rate by the rate's bookkeeping code (NTAXKOD); the percent
            // beside it is the same "00" for every rate without tax.
            std::map<std::string, std::string> rateOf;
            {
                db::Statement codes(td.db1,
                                    "select NTAXKOD, KOD from SZ_ADO where NTAXKOD is not null");
                codes.open();
                while (codes.fetch())
                    rateOf[codes.value(0).asString()] = rateLabel(codes.value(1).asString());
                codes.close();
            }
            std::istringstream lines(test::readBytes(folder.path() / exchange::NovitaxInvoiceFile));
            Sums net, vat;
            std::string month;
            for (std::string line; std::getline(lines, line);) {
                if (!line.empty() && line.back() == '\r') line.pop_back();
                if (line.size() == exchange::NovitaxHeaderWidth) {
                    std::string number = line.substr(117, 10);
                    number.erase(number.find_last_not_of(' ') + 1);
                    month = monthOf(byNumber, number);
                    vat[month] += std::stod(line.substr(107, 10));
                }
                if (line.size() != exchange::NovitaxPostingWidth) continue;
                const double sign = line[0] == '-' ? -1 : 1;
                const auto code = rateOf.find(line.substr(15, 2));
                const std::string rate =
                    code == rateOf.end() ? "(" + line.substr(15, 2) + ")" : code->second;
                net[month + " " + rate] += sign * std::stod(line.substr(21, 10));
            }
            compare(broken, "NOVITAX's net = the model", net, want(false, false, true), 0.5);
            compare(broken, "NOVITAX's VAT = the model", vat, want(true, false, false), 0.5);
        });

        run("RLB", [&] {
            TempDir dir;
            test::makeRlbTemplate(dir / exchange::RlbTemplateName);
            exchange::RlbAtadas(td, dir.path().string(), filters);
            if (!fs::exists(dir / exchange::RlbFileName)) return;
            std::map<std::string, std::map<std::string, std::string>> records;
            for (const std::string& line :
                 test::describeDbf((dir / exchange::RlbFileName).string())) {
                if (line.rfind("value|", 0) != 0) continue;
                const auto a = line.find('|', 6), b = line.find('|', a + 1);
                records[line.substr(6, a - 6)][line.substr(a + 1, b - a - 1)] = line.substr(b + 1);
            }
            Sums net, vat;
            for (const auto& [row, fields] : records) {
                std::string number = fields.at("BIZSZAM");
                number.erase(std::remove(number.begin(), number.end(), '\''), number.end());
                number.erase(number.find_last_not_of(' ') + 1);
                const std::string month = monthOf(byInvoice, number);
                net[month] += std::stod(fields.at("NETTO1"));
                vat[month] += std::stod(fields.at("AFA1"));
            }
            compare(broken, "RLB's net = the model", net, want(false, false, false), 0.5);
            compare(broken, "RLB's VAT = the model", vat, want(true, false, false), 0.5);
        });

        run("KONYVELES", [&] {
            for (const char* sql :
                 {"UPDATE SZ_NTAXKOD SET FELTETEL = 'F.AFAS = ''I'' AND F.TIPUS IN (SELECT KOD "
                  "FROM SZ_BIZTIP WHERE VEVOI = ''I'' AND AFAS = ''I'')' WHERE KOD = 'V1'",
                  "UPDATE SZ_NTAXKOD SET FELTETEL = 'F.TIPUS = ''BBK''' WHERE KOD = 'S1'",
                  "UPDATE SZ_NTAXKOD SET FELTETEL = 'P.PENZTARKOD = ''1''' WHERE KOD = 'P1'"}) {
                db::Statement s(td.db1, sql);
                s.execute();
            }
            // Every rate a document may carry has its VAT account: the sheet books a rate's VAT
            // on its account, and a rate without one is not booked.
            for (const char* code : {"27", "18", "5", "NA", "AM", "00", "FA"}) {
                db::Statement s(td.db1,
                                "update or insert into SZ_ADOASZLA (NTIPUS, KOD, ASZLA) values "
                                "('VE', :k, '467') matching (NTIPUS, KOD)");
                s.setParam("k", std::string(code));
                s.execute();
            }
            core::Td::OpenQueryParams(td.q_ceg, {"mikortol"}, false, {core::TodayText()});
            TempDir folder;
            exchange::KonyvelesSettings settings;
            settings.folder = folder.path().string() + "/";
            settings.from = r_.day("01.01");
            settings.to = r_.day("12.31");
            settings.standardVatCode = "27";
            settings.skipHandedOver = false;
            const exchange::KonyvelesResult result = exchange::KonyvelesAtadas(td, settings);
            if (result.file.empty()) return;
            // Per document its net row (T on the customer's debit, K where it is credited) and a
            // VAT row per rate (A, on the document's side): the net in column 11, the side in
            // 13, the rate in 17.
            std::map<std::string, double> sideOf;
            std::vector<std::vector<std::string>> cells;
            const auto sheets = test::sheetsOf(result.file);
            for (const std::string& row : sheets.at("Vevő")) {
                std::vector<std::string> c;
                std::istringstream in(row);
                for (std::string cell; std::getline(in, cell, ';');) c.push_back(cell);
                if (c.size() < 17 || c[0] == "s:TIPUS") continue;
                if (c[12] != "s:A") sideOf[c[0] + c[1]] = c[12] == "s:K" ? -1 : 1;
                cells.push_back(c);
            }
            Sums net, vat;
            for (const std::vector<std::string>& c : cells) {
                const double side = sideOf.count(c[0] + c[1]) ? sideOf.at(c[0] + c[1]) : 1;
                const std::string month = monthOf(byKey, c[0].substr(c[0].rfind(':') + 1) + " " +
                                                             c[1].substr(c[1].rfind(':') + 1));
                if (c[12] == "s:A")
                    vat[month + " " + rateLabel(c[16].substr(2))] += side * std::stod(c[10]);
                else
                    net[month] += side * std::stod(c[10]);
            }
            compare(broken, "KONYVELES's net = the model", net, want(false, false, false), 0.5);
            compare(broken, "KONYVELES's VAT = the model", vat, want(true, false, true), 0.5);
        });
    }

    // 4. A document settled, written off or whose bank item was cancelled is marked paid while,
    // and only while, nothing is open on it: the readers that list the unpaid ones by the mark
    // hide nothing owed.
    void closingMarks() {
        std::set<std::string> seen;
        for (const DocRef& d : r_.closings) {
            if (!seen.insert(d.type + " " + d.number).second) continue;
            const std::string currency = r_.currency(d);
            // What the model leaves open, not the open balance routine's own reading.
            const double open = expectedOpen(d.type, d.number, false);
            const bool settled =
                finance::PaymentMark(currency == "HUF", open, true) == finance::kSettled;
            const std::string mark =
                FirstValue(td,
                           "select SZAMLAJEL from FORGFEJ where TIPUS = :t and BIZONYLAT = :b and "
                           "AKTIV = 'I'",
                           {{"t", d.type}, {"b", d.number}});
            if (settled != (mark == finance::kSettled))
                broken.push_back({"a closed document is marked paid while nothing is open on it",
                                  d.type + " " + d.number + " marked " + mark, open, 0});
        }
    }

    // 4. The account statement states each document's own open amount: what a settling, a
    // write-off or a cancelled bank item moved stays on the document it belongs to.
    void statementPerDocument() {
        Sums want, wantCents;
        std::set<std::string> inCurrency;
        db::Statement s(td.db1, kSettledCustomerDocuments);
        s.open();
        std::vector<std::tuple<std::string, std::string, std::string, bool>> rows;
        while (s.fetch())
            rows.emplace_back(s.value(0).asString(), s.value(1).asString(), s.value(3).asString(),
                              s.value(4).asString() == "N");
        s.close();
        for (const auto& [type, number, currency, credit] : rows) {
            const double open = expectedOpen(type, number, false);
            (currency == "HUF" ? want : wantCents)[type + " " + number] = credit ? -open : open;
            if (currency != "HUF") inCurrency.insert(type + " " + number);
        }
        finance::AccountStatement statement(td);
        finance::StatementSelection all;
        all.StateChoice = 4;
        statement.Build(all);
        Sums stated, statedCents;
        db::Query q(td.db1);
        q.SQL().Assign(
            {"select * from " + statement.StatementWorkTable() + " where " + kStatedRows});
        q.Open();
        for (; !q.Eof(); q.Next()) {
            const std::string k =
                q.FieldByName("TIPUS").AsString() + " " + q.FieldByName("BIZONYLAT").AsString();
            (inCurrency.count(k) ? statedCents : stated)[k] += q.FieldByName("PTARTOZAS").AsFloat();
        }
        // A document the statement does not list owes nothing.
        const auto listedOnly = [](const Sums& want, const Sums& stated) {
            Sums out;
            for (const auto& [k, v] : want)
                if (stated.count(k) || std::abs(v) > finance::kForeignSettledTolerance) out[k] = v;
            return out;
        };
        compare(broken, "the account statement states each document's open amount", stated,
                listedOnly(want, stated), 0.5);
        compare(broken, "the account statement states each document's open amount", statedCents,
                listedOnly(wantCents, statedCents), 0.005);
    }

    // 3. A settling or a write-off moved no money: a cancelled document owes back what was paid
    // on it, and none of its settling or write-off items stands beside the pair.
    void cancelledClosings() {
        db::Statement s(td.db1,
                        "select F.TIPUS, F.BIZONYLAT, sum(P.ERTEK) from FORGFEJ F join PENZUGY P "
                        "on P.FTIPUS = F.TIPUS and P.FBIZONYLAT in (F.BIZONYLAT, F.STORNOBIZ) "
                        "where F.AKTIV = 'I' and F.STORNOJEL = 'X' and P.STORNOJEL = 'N' and "
                        "P.PTIPUS in ('PR+', 'PR-', 'PL+', 'PL-') group by F.TIPUS, F.BIZONYLAT");
        s.open();
        while (s.fetch())
            broken.push_back({"a cancelled document keeps no settling or write-off",
                              s.value(0).asString() + " " + s.value(1).asString(),
                              s.value(2).asDouble(), 0});
    }

    // ---- returns and credit notes within what was sold

    // Per sold document, article and warehouse, read from the rows the program stored: what its
    // standing returns gave back (of it or of its corrections) and what its standing credit
    // notes took off (their reversal and replacement lines together) never exceed what it sold.
    void takenBackWithinSold() {
        const auto rows = [&](const std::string& sql,
                              const std::vector<std::pair<std::string, db::Value>>& params) {
            db::Statement s(td.db1, sql);
            for (const auto& [name, value] : params) s.setParam(name, value);
            s.open();
            std::vector<std::vector<db::Value>> out;
            while (s.fetch()) out.push_back(s.row());
            s.close();
            return out;
        };
        // The sold documents that stand, with the type their returns are stored under.
        const auto sold = rows(
            "select F.TIPUS, F.BIZONYLAT, F.VERZIO, B.KODPARJA from FORGFEJ F join SZ_BIZTIP B "
            "on B.KOD = F.TIPUS where F.AKTIV = 'I' and F.STORNOJEL = 'N' and "
            "coalesce(F.HELYESBITO, '') <> 'H' and coalesce(B.KODPARJA, '') <> '' and "
            "F.BIZONYLAT not starting with 'TR' order by F.TIPUS, F.BIZONYLAT",
            {});
        const auto textOf = [](const db::Value& v) {
            return v.isNull() ? std::string() : text::trim(v.asString());
        };
        const auto numberOf = [](const db::Value& v) { return v.isNull() ? 0.0 : v.asDouble(); };
        for (const auto& doc : sold) {
            const std::string type = textOf(doc[0]);
            const std::string document = textOf(doc[1]);
            const std::string returnType = textOf(doc[3]);
            // An advance's refund carries the advance's lines whole, whatever share of it it
            // pays back: no goods come back.
            if (core::IsAdvanceDocumentType(type)) continue;
            std::map<std::string, double> quantity, returned;
            for (const auto& l : rows("select ARUKOD, RAKTAR, MENNYISEG from FORGSOR where TIPUS "
                                      "= :t and BIZONYLAT = :b and VERZIO = :v",
                                      {{"t", type}, {"b", document}, {"v", doc[2]}}))
                quantity[textOf(l[0]) + " " + textOf(l[1])] += numberOf(l[2]);
            std::vector<std::string> chain{document};
            for (const auto& c :
                 rows("select BIZONYLAT from FORGFEJ where TIPUS = :t and ALAPBIZSZ = :b and "
                      "HELYESBITO = 'H' and STORNOJEL = 'N' and AKTIV = 'I' and BIZONYLAT not "
                      "starting with 'TR'",
                      {{"t", type}, {"b", document}})) {
                chain.push_back(textOf(c[0]));
                for (const auto& l : rows("select S.ARUKOD, S.RAKTAR, S.MENNYISEG from FORGSOR S "
                                          "join FORGFEJ F on F.TIPUS = S.TIPUS and F.BIZONYLAT = "
                                          "S.BIZONYLAT and F.VERZIO = S.VERZIO where F.TIPUS = :t "
                                          "and F.BIZONYLAT = :b and F.AKTIV = 'I'",
                                          {{"t", type}, {"b", chain.back()}}))
                    quantity[textOf(l[0]) + " " + textOf(l[1])] += numberOf(l[2]);
            }
            for (const std::string& base : chain)
                for (const auto& l : rows("select S.ARUKOD, S.RAKTAR, S.MENNYISEG from FORGSOR S "
                                          "join FORGFEJ F on F.TIPUS = S.TIPUS and F.BIZONYLAT = "
                                          "S.BIZONYLAT and F.VERZIO = S.VERZIO where F.TIPUS = :r "
                                          "and F.ALAPBIZSZ = :b and F.STORNOJEL = 'N' and "
                                          "F.AKTIV = 'I' and F.BIZONYLAT not starting with 'TR'",
                                          {{"r", returnType}, {"b", base}}))
                    returned[textOf(l[0]) + " " + textOf(l[1])] += numberOf(l[2]);
            for (const auto& [line, back] : returned) {
                const double left = quantity.count(line) ? quantity.at(line) : 0;
                if (back > left + 0.0005)
                    broken.push_back({"returns and credit notes stay within what was sold",
                                      type + " " + document + " " + line, back, left});
            }
        }
    }

    // ---- customer orders

    // The quantities of a version's lines per "article warehouse".
    Sums linesOf(const std::string& type, const std::string& number, int version) {
        Sums out;
        db::Statement s(td.db1,
                        "select ARUKOD, RAKTAR, MENNYISEG from FORGSOR where TIPUS = :t and "
                        "BIZONYLAT = :b and VERZIO = :v");
        s.setParam("t", type);
        s.setParam("b", number);
        s.setParam("v", version);
        s.open();
        while (s.fetch())
            out[text::trim(s.value(0).asString()) + " " + text::trim(s.value(1).asString())] +=
                s.value(2).asDouble();
        s.close();
        return out;
    }

    // The quantities of a version's lines per "article warehouse", each per the price it was
    // asked at (list price and discount).
    std::map<std::string, Sums> pricedLinesOf(const std::string& type, const std::string& number,
                                              int version) {
        std::map<std::string, Sums> out;
        db::Statement s(td.db1,
                        "select ARUKOD, RAKTAR, MENNYISEG, coalesce(INPUTAR, 0), "
                        "coalesce(ENGEDMENY, 0) from FORGSOR where TIPUS = :t and BIZONYLAT = :b "
                        "and VERZIO = :v");
        s.setParam("t", type);
        s.setParam("b", number);
        s.setParam("v", version);
        s.open();
        while (s.fetch())
            out[text::trim(s.value(0).asString()) + " " + text::trim(s.value(1).asString())]
               [text::formatFloat("0.0000", s.value(3).asDouble()) + " less " +
                text::formatFloat("0.0000", s.value(4).asDouble())] += s.value(2).asDouble();
        s.close();
        return out;
    }

    // What stands of each order and reservation the history made ("EBR number" / "EBF
    // number"): what it asked for (its first version) less what the documents made of it took
    // (a reservation of an order its first version, a document of a reservation its latest
    // version, unless cancelled), never below nothing per article and warehouse. A document
    // made of several reservations takes each of its lines from the line of its sources asked
    // at the same price first (the line it was copied from), then what is beyond those from
    // them in the order of their numbers, each up to what is left of it (the order list's
    // carry-over walks them so); a remainder dropped is nothing from then on.
    std::map<std::string, Sums> expectedRemainders() {
        std::map<std::string, Sums> out;
        std::map<std::string, std::map<std::string, Sums>> priced;
        std::map<std::string, int> indexOf;
        for (const auto& [index, ref] : r_.made) {
            indexOf[ref.type + " " + ref.number] = index;
            if (ref.type != "EBR" && ref.type != "EBF") continue;
            out[ref.type + " " + ref.number] = linesOf(ref.type, ref.number, 1);
            priced[ref.type + " " + ref.number] = pricedLinesOf(ref.type, ref.number, 1);
        }
        // The sources of each document made, by the event that made it.
        std::map<int, std::vector<std::string>> sourcesOf;
        for (const auto& [source, docs] : r_.madeOf)
            for (const DocRef& doc : docs)
                if (const auto it = indexOf.find(doc.type + " " + doc.number); it != indexOf.end())
                    sourcesOf[it->second].push_back(source);
        for (const auto& [index, ref] : r_.made) {
            if (const auto of = sourcesOf.find(index); of != sourcesOf.end()) {
                std::vector<std::string> sources = of->second;
                std::sort(sources.begin(), sources.end());
                const DocRef& doc = ref;
                const bool cancelled =
                    FirstValue(td,
                               "select count(*) from FORGFEJ where TIPUS = :t and BIZONYLAT = "
                               ":b and STORNOJEL = 'X'",
                               {{"t", doc.type}, {"b", doc.number}}) != "0";
                const int version =
                    doc.type == "EBF"
                        ? 1
                        : static_cast<int>(firstNumber(td,
                                                       "select max(VERZIO) from FORGFEJ "
                                                       "where TIPUS = :t and BIZONYLAT = :b",
                                                       {{"t", doc.type}, {"b", doc.number}}));
                if (!cancelled) {
                    Sums beyond;
                    for (const auto& [k, byPrice] : pricedLinesOf(doc.type, doc.number, version))
                        for (auto [price, v] : byPrice) {
                            for (const std::string& source : sources) {
                                double& own = priced[source][k][price];
                                double& left = out[source][k];
                                const double take =
                                    std::min({v, std::max(0.0, own), std::max(0.0, left)});
                                own -= take;
                                left -= take;
                                v -= take;
                            }
                            beyond[k] += v;
                        }
                    for (auto [k, v] : beyond) {
                        if (sources.size() == 1) {
                            out[sources.front()][k] -= v;
                            continue;
                        }
                        for (const std::string& source : sources) {
                            double& left = out[source][k];
                            const double take = std::min(v, std::max(0.0, left));
                            left -= take;
                            v -= take;
                        }
                    }
                }
            }
            // A cancelled conversion gave back what it dropped with the rest.
            const bool given = r_.made.count(index) && r_.made.at(index).type != "EBF" &&
                               FirstValue(td,
                                          "select count(*) from FORGFEJ where TIPUS = :t and "
                                          "BIZONYLAT = :b and STORNOJEL = 'X'",
                                          {{"t", ref.type}, {"b", ref.number}}) != "0";
            if (const auto gone = r_.dropped.find(index); gone != r_.dropped.end() && !given)
                for (const std::string& source : gone->second)
                    for (auto& [k, v] : out[source]) v = 0;
        }
        for (auto& [source, left] : out)
            for (auto& [k, v] : left) v = std::max(0.0, v);
        return out;
    }

    static Sums flatten(const std::map<std::string, Sums>& bySource) {
        Sums out;
        for (const auto& [source, sums] : bySource)
            for (const auto& [k, v] : sums)
                if (std::abs(v) >= 0.0005) out[source + " " + k] += v;
        return out;
    }

    // An order's and a reservation's remainder is what it asked for less what the documents
    // made of it took, on every path that states it: the order list's lines of the versions it
    // lists, the lines the entry form offers when the reservation is converted (its base lines),
    // the fulfillable-orders list's order lines.
    void orderRemainders() {
        const std::map<std::string, Sums> expected = expectedRemainders();
        if (expected.empty()) return;
        const Sums want = flatten(expected);
        const auto ours = [&expected](const std::string& source) {
            return expected.count(source) > 0;
        };
        const auto nonZero = [](Sums s) {
            for (auto it = s.begin(); it != s.end();)
                it = std::abs(it->second) < 0.0005 ? s.erase(it) : std::next(it);
            return s;
        };

        Sums listed;
        {
            db::Query headers(td.db1);
            headers.SQL().Assign(orders::VrendHeaderSql());
            core::Td::OpenQueryParams(
                headers, {"tipus", "tipus2"}, false,
                {db::Value(std::string("EBR")), db::Value(std::string("EBF"))});
            for (; !headers.Eof(); headers.Next()) {
                const std::string type = text::trim(headers.FieldByName("TIPUS").AsString());
                const std::string number = text::trim(headers.FieldByName("BIZONYLAT").AsString());
                if (!ours(type + " " + number)) continue;
                db::Query lines(td.db1);
                lines.SQL().Assign({orders::kVrendLineSql});
                core::Td::OpenQueryParams(
                    lines, {"tipus", "bizonylat", "verzio"}, false,
                    {db::Value(type), db::Value(number),
                     db::Value(static_cast<int>(headers.FieldByName("VERZIO").AsInteger()))});
                for (; !lines.Eof(); lines.Next())
                    listed[type + " " + number + " " +
                           text::trim(lines.FieldByName("ARUKOD").AsString()) + " " +
                           text::trim(lines.FieldByName("RAKTAR").AsString())] +=
                        lines.FieldByName("MARADEK").AsFloat();
            }
        }
        compare(broken, "the order list states an order's remainder", nonZero(listed), want,
                0.0005);
        // What the paths are held to, worked from the stored lines of the orders and of what
        // was made of them, is the order model's, worked from the quantities the history typed.
        {
            Sums typed;
            for (const auto& [source, o] : r_.orderModel.sources())
                if (ours(source))
                    for (const OrderLine& l : o.lines)
                        typed[source + " " + l.article + " " + l.warehouse] += l.left;
            compare(broken, "an order's remainder = the order model's", want, nonZero(typed),
                    0.0005);
        }

        Sums offered;
        for (const auto& [source, sums] : expected) {
            const std::string type = source.substr(0, source.find(' '));
            const std::string number = source.substr(source.find(' ') + 1);
            if (type != "EBF") continue;
            db::Query headers(td.db1), lines(td.db1);
            documents::OpenBaseHeaders(headers, type, {number});
            for (; !headers.Eof(); headers.Next()) {
                documents::OpenBaseLines(
                    lines,
                    {type, number, static_cast<int>(headers.FieldByName("VERZIO").AsInteger())},
                    false);
                for (; !lines.Eof(); lines.Next())
                    offered[source + " " + text::trim(lines.FieldByName("ARUKOD").AsString()) +
                            " " + text::trim(lines.FieldByName("RAKTAR").AsString())] +=
                        lines.FieldByName("MENNYISEG").AsFloat();
            }
        }
        Sums wantOffered;
        for (const auto& [k, v] : want)
            if (k.rfind("EBF ", 0) == 0) wantOffered[k] = v;
        compare(broken, "the conversion offers a reservation's remainder", nonZero(offered),
                wantOffered, 0.0005);

        orders::FulfillableOrders fulfillable(td);
        fulfillable.Build({false, false});
        Sums collected;
        {
            db::Query q(td.db1);
            q.SQL().Assign(
                {"select BIZONYLAT, ARUKOD, RAKTAR, MENNYISEG from " + fulfillable.WorkTable()});
            q.Open();
            for (; !q.Eof(); q.Next()) {
                const std::string source =
                    "EBR " + text::trim(q.FieldByName("BIZONYLAT").AsString());
                if (!ours(source)) continue;
                collected[source + " " + text::trim(q.FieldByName("ARUKOD").AsString()) + " " +
                          text::trim(q.FieldByName("RAKTAR").AsString())] +=
                    q.FieldByName("MENNYISEG").AsFloat();
            }
        }
        Sums wantOrders;
        for (const auto& [k, v] : want)
            if (k.rfind("EBR ", 0) == 0) wantOrders[k] = v;
        compare(broken, "the fulfillable-orders list states an order's remainder",
                nonZero(collected), wantOrders, 0.0005);

        // A version in force was made into nothing: no link names a document made of it (a
        // cancelled one's link gone with its storno), its fate none or given back.
        Sums linked;
        db::Statement s(td.db1,
                        "select TIPUS, BIZONYLAT, VERZIO, coalesce(SZAMLASZAM, ''), "
                        "coalesce(SZALLEVSZ, ''), coalesce(SORS, '') from FORGFEJ where TIPUS in "
                        "('EBR', 'EBF') and AKTIV = 'I'");
        s.open();
        while (s.fetch()) {
            const std::string source =
                text::trim(s.value(0).asString()) + " " + text::trim(s.value(1).asString());
            if (!ours(source)) continue;
            const std::string fate = text::trim(s.value(5).asString());
            if (!text::trim(s.value(3).asString()).empty() ||
                !text::trim(s.value(4).asString()).empty() ||
                !(fate.empty() || fate == core::kGivenBackFate))
                linked[source + " v" + std::to_string(s.value(2).asInteger()) + " " +
                       text::trim(s.value(3).asString()) + text::trim(s.value(4).asString()) + " " +
                       fate] = 1;
        }
        s.close();
        compare(broken, "an order or reservation in force names no document made of it", linked, {},
                0.5);
    }

    // ---- supplier orders
    //
    // What each supplier order still asks for is what it asked less what the receipts typed
    // from it received (supplierordermodel.h), as the supplier order list states it: the lines
    // of the version it lists of each order; and what is on order from the suppliers per article
    // and warehouse, the stock row's counter, the article master's stock grid and the counters
    // recounted from the lines, is what the demo company had on order and the history's orders
    // still ask for.
    void supplierOrderRemainders() {
        const std::map<std::string, Sums> want = r_.supplierOrders.remainders();
        std::set<std::string> ours;
        for (const auto& [index, ref] : r_.made)
            if (ref.type == "BBR") ours.insert(ref.type + " " + ref.number);
        if (ours.empty()) return;
        Sums listed, wanted;
        {
            std::vector<std::string> sql = orders::SzrendHeaderSql();
            orders::ApplySzrendOwnFilter(sql, false);
            db::Query headers(td.db1);
            headers.SQL().Assign(sql);
            headers.ParamByName("tipus").SetAsString("BBR");
            orders::BindSzrendOwnFilter(headers, td, false);
            headers.Open();
            for (; !headers.Eof(); headers.Next()) {
                const std::string number = text::trim(headers.FieldByName("BIZONYLAT").AsString());
                const std::string key = "BBR " + number;
                if (!ours.count(key)) continue;
                db::Statement lines(td.db1, orders::kSzrendLineSql);
                lines.setParam("tipus", "BBR");
                lines.setParam("bizonylat", number);
                lines.setParam("verzio", headers.FieldByName("VERZIO").AsInteger());
                lines.open();
                while (lines.fetch()) {
                    std::string article, warehouse;
                    double quantity = 0;
                    for (std::size_t c = 0; c < lines.fieldCount(); ++c) {
                        const std::string& name = lines.fields()[c].name;
                        if (name == "ARUKOD") article = text::trim(lines.value(c).asString());
                        if (name == "RAKTAR") warehouse = text::trim(lines.value(c).asString());
                        if (name == "MENNYISEG") quantity = lines.value(c).asDouble();
                    }
                    listed[key + " " + article + " " + warehouse] += quantity;
                }
                lines.close();
            }
        }
        for (const auto& [key, sums] : want)
            for (const auto& [k, v] : sums) wanted[key + " " + k] += v;
        const auto nonZero = [](Sums s) {
            for (auto it = s.begin(); it != s.end();)
                it = std::abs(it->second) < 0.0005 ? s.erase(it) : std::next(it);
            return s;
        };
        compare(broken, "the supplier order list's lines ask what the model's supplier orders do",
                nonZero(listed), nonZero(wanted), 0.0005);

        Sums wantOnOrder = r_.demoOnOrder;
        for (const auto& [k, v] : r_.supplierOrders.onOrder()) wantOnOrder[k] += v;
        const auto onOrder = [&]() {
            Sums out;
            db::Statement s(td.db1, "select ARUKOD, RAKTAR, coalesce(SZ_RENDELT, 0) from KESZLET");
            s.open();
            while (s.fetch())
                out[text::trim(s.value(0).asString()) + " " + text::trim(s.value(1).asString())] +=
                    s.value(2).asDouble();
            s.close();
            return out;
        };
        compare(broken, "the stock on order from suppliers = the supplier orders' remainders",
                nonZero(onOrder()), nonZero(wantOnOrder), 0.0005);
        // The article master's stock grid, warehouse by warehouse.
        Sums grid;
        std::set<std::string> stocked;
        for (const auto& [k, v] : onOrder()) stocked.insert(k.substr(0, k.find(' ')));
        for (const std::string& article : stocked) {
            db::Query q(td.db1);
            q.SQL().Assign(masterdata::ArticleStockQuery(masterdata::WarehouseScope::All, false));
            core::Td::OpenQueryParams(q, {"kod"}, false, {db::Value(article)});
            for (; !q.Eof(); q.Next())
                if (q.FieldByName("SORREND").AsInteger() == 0)
                    grid[article + " " + text::trim(q.FieldByName("RAKTAR").AsString())] =
                        q.FieldByName("SZ_RENDELT").AsFloat();
        }
        compare(broken,
                "the article master's stock on order from suppliers = the supplier orders' "
                "remainders",
                nonZero(grid), nonZero(wantOnOrder), 0.0005);
        std::set<std::string> articles;
        for (const auto& [k, v] : wantOnOrder) articles.insert(k.substr(0, k.find(' ')));
        for (const std::string& article : articles) stock::RecountQuantityCounters(td, article, "");
        compare(broken,
                "the recounted stock on order from suppliers = the supplier orders' remainders",
                nonZero(onOrder()), nonZero(wantOnOrder), 0.0005);
    }

    void fulfillableOrders() {
        FulfillableOrdersAgainstTheModel(td, r_.orderModel, r_.stockFeed->model(), r_.demoReserved,
                                         "", broken);
    }

    // The reserved quantity of an article in a warehouse is the sum of the standing
    // reservations' remainders (the ordered one of the orders' remainders), and its free stock
    // what is on hand less that, on every path that states it: the stock row's counters, the
    // entry's free-stock check, the fulfillable-orders list's stock columns.
    void reservedStock() {
        const std::map<std::string, Sums> expected = expectedRemainders();
        if (expected.empty()) return;
        Sums wantReserved, wantOrdered;
        for (const auto& [source, sums] : expected)
            for (const auto& [k, v] : sums)
                (source.rfind("EBF ", 0) == 0 ? wantReserved : wantOrdered)[k] += v;
        // The demo company's own orders and reservations stand beside the history's.
        {
            db::Statement s(td.db1,
                            "select S.TIPUS, S.BIZONYLAT, S.ARUKOD, S.RAKTAR, S.MENNYISEG from "
                            "FORGSOR S where S.TIPUS in ('EBR', 'EBF') and S.AKTIV = 'I'");
            s.open();
            while (s.fetch()) {
                const std::string type = text::trim(s.value(0).asString());
                if (expected.count(type + " " + text::trim(s.value(1).asString()))) continue;
                (type == "EBF" ? wantReserved
                               : wantOrdered)[text::trim(s.value(2).asString()) + " " +
                                              text::trim(s.value(3).asString())] +=
                    s.value(4).asDouble();
            }
            s.close();
        }
        Sums reserved, ordered, onHand, freeChecked, wantFree;
        {
            db::Statement s(td.db1,
                            "select ARUKOD, RAKTAR, coalesce(FOGLALVA, 0), coalesce(V_RENDELT, 0), "
                            "coalesce(RAKTARON, 0) from KESZLET");
            s.open();
            while (s.fetch()) {
                const std::string k =
                    text::trim(s.value(0).asString()) + " " + text::trim(s.value(1).asString());
                reserved[k] = s.value(2).asDouble();
                ordered[k] = s.value(3).asDouble();
                onHand[k] = s.value(4).asDouble();
            }
            s.close();
        }
        const auto nonZero = [](Sums s) {
            for (auto it = s.begin(); it != s.end();)
                it = std::abs(it->second) < 0.0005 ? s.erase(it) : std::next(it);
            return s;
        };
        compare(broken, "the reserved stock = the standing reservations' remainders",
                nonZero(reserved), nonZero(wantReserved), 0.0005);
        compare(broken, "the ordered stock = the standing orders' remainders", nonZero(ordered),
                nonZero(wantOrdered), 0.0005);
        for (const auto& [k, v] : onHand) {
            const std::string article = k.substr(0, k.find(' '));
            const std::string warehouse = k.substr(k.find(' ') + 1);
            freeChecked[k] = documents::FreeStockAt(td, warehouse, article);
            wantFree[k] = v - (wantReserved.count(k) ? wantReserved.at(k) : 0);
        }
        compare(broken, "the entry's free stock = on hand less the reserved", nonZero(freeChecked),
                nonZero(wantFree), 0.0005);

        // The article master's stock grid, warehouse by warehouse.
        Sums gridReserved, gridFree;
        std::set<std::string> stocked;
        for (const auto& [k, v] : onHand) stocked.insert(k.substr(0, k.find(' ')));
        for (const std::string& article : stocked) {
            db::Query grid(td.db1);
            grid.SQL().Assign(
                masterdata::ArticleStockQuery(masterdata::WarehouseScope::All, false));
            core::Td::OpenQueryParams(grid, {"kod"}, false, {db::Value(article)});
            for (; !grid.Eof(); grid.Next()) {
                if (grid.FieldByName("SORREND").AsInteger() != 0) continue;
                const std::string k =
                    article + " " + text::trim(grid.FieldByName("RAKTAR").AsString());
                gridReserved[k] = grid.FieldByName("FOGLALVA").AsFloat();
                gridFree[k] = grid.FieldByName("SZABAD").AsFloat();
            }
        }
        compare(broken, "the article master's reserved stock = the reservations' remainders",
                nonZero(gridReserved), nonZero(wantReserved), 0.0005);
        compare(broken, "the article master's free stock = on hand less the reserved",
                nonZero(gridFree), nonZero(wantFree), 0.0005);

        orders::FulfillableOrders fulfillable(td);
        fulfillable.Build({false, false});
        Sums listedReserved, wantListed;
        db::Query q(td.db1);
        q.SQL().Assign(
            {"select distinct ARUKOD, RAKTAR, FOGLALVA from " + fulfillable.WorkTable()});
        q.Open();
        for (; !q.Eof(); q.Next()) {
            const std::string k = text::trim(q.FieldByName("ARUKOD").AsString()) + " " +
                                  text::trim(q.FieldByName("RAKTAR").AsString());
            listedReserved[k] = q.FieldByName("FOGLALVA").AsFloat();
            wantListed[k] = wantReserved.count(k) ? wantReserved.at(k) : 0;
        }
        compare(broken, "the fulfillable-orders list's reserved = the reservations' remainders",
                nonZero(listedReserved), nonZero(wantListed), 0.0005);

        // The counters recounted from the lines state the same (the stock menu's recount).
        std::set<std::string> articles;
        for (const auto& [k, v] : reserved) articles.insert(k.substr(0, k.find(' ')));
        for (const std::string& article : articles) stock::RecountQuantityCounters(td, article, "");
        Sums recounted, recountedOrdered;
        {
            db::Statement s(td.db1,
                            "select ARUKOD, RAKTAR, coalesce(FOGLALVA, 0), coalesce(V_RENDELT, 0) "
                            "from KESZLET");
            s.open();
            while (s.fetch()) {
                const std::string k =
                    text::trim(s.value(0).asString()) + " " + text::trim(s.value(1).asString());
                recounted[k] = s.value(2).asDouble();
                recountedOrdered[k] = s.value(3).asDouble();
            }
            s.close();
        }
        compare(broken, "the recounted reserved stock = the standing reservations' remainders",
                nonZero(recounted), nonZero(wantReserved), 0.0005);
        compare(broken, "the recounted ordered stock = the standing orders' remainders",
                nonZero(recountedOrdered), nonZero(wantOrdered), 0.0005);
    }

    // The lines the program writes into orders and reservations by itself (the automatic
    // reservation, the remainders kept as a next version) state their net and VAT as the entry
    // rounds a line's (at the header's forint decimals, as the model rounds); every order's
    // and reservation's header states its lines.
    void orderLineAmounts() {
        std::set<std::string> ours;
        for (const auto& [index, ref] : r_.made)
            if (ref.type == "EBR" || ref.type == "EBF") ours.insert(ref.type + " " + ref.number);
        if (ours.empty()) return;
        db::Statement s(
            td.db1,
            "select S.TIPUS, S.BIZONYLAT, S.VERZIO, S.TETELSOR, S.MENNYISEG, "
            "S.NETTOAR, coalesce(S.AFASZORZO, 0), S.NETTO, S.AFA, coalesce(F.KEREKNETTO, "
            "0) from FORGSOR S join FORGFEJ F on F.TIPUS = S.TIPUS and F.BIZONYLAT = "
            "S.BIZONYLAT and F.VERZIO = S.VERZIO where S.TIPUS in ('EBR', 'EBF')");
        s.open();
        Sums got, want;
        // Per version its lines' net and VAT as the model rounds each line.
        Sums linesNet, linesVat;
        std::set<std::tuple<std::string, std::string, int>> versions;
        while (s.fetch()) {
            const std::string type = text::trim(s.value(0).asString());
            const std::string number = text::trim(s.value(1).asString());
            const int version = static_cast<int>(s.value(2).asInteger());
            if (!ours.count(type + " " + number)) continue;
            versions.insert({type, number, version});
            // The model's arithmetic on the line's quantity, net price and VAT multiplier: the
            // net at the header's forint decimals, the VAT of that net at the same.
            const int decimals = static_cast<int>(s.value(9).asInteger());
            const double net = ModelRound(decimals, s.value(4).asDouble() * s.value(5).asDouble());
            const double vat = ModelRound(decimals, net * s.value(6).asDouble());
            const std::string v = type + " " + number + " v" + std::to_string(version);
            linesNet[v] += net;
            linesVat[v] += vat;
            // A typed line is the entry's; the program's own are the automatic reservation's and
            // every later version's.
            if (version == 1 && !r_.automatic.count(number)) continue;
            const std::string k = type + " " + number + " v" + std::to_string(version) + " line " +
                                  std::to_string(s.value(3).asInteger());
            got[k + " net"] = s.value(7).isNull() ? 0 : s.value(7).asDouble();
            got[k + " VAT"] = s.value(8).isNull() ? 0 : s.value(8).asDouble();
            want[k + " net"] = net;
            want[k + " VAT"] = vat;
        }
        s.close();
        compare(broken, "an order's line states its net and VAT as the entry rounds them", got,
                want, 0.000001);

        Sums stated, summed;
        for (const auto& [type, number, version] : versions) {
            const documents::EntryKey key{type, number, version};
            const int decimals = documents::ReadHeaderForintDecimals(td, key);
            const std::string k = type + " " + number + " v" + std::to_string(version);
            // The lines as the model rounds them, not the totals routine the header is made of.
            core::LineAmounts lines;
            lines.net = linesNet[k];
            lines.vat = linesVat[k];
            const documents::EndItemSums items = documents::ReadEndItemSums(td, key, decimals);
            const auto column = [&](const char* c) {
                return firstNumber(td,
                                   std::string("select ") + c +
                                       " from FORGFEJ where TIPUS = :t and BIZONYLAT = :b and "
                                       "VERZIO = :v",
                                   {{"t", type}, {"b", number}, {"v", version}});
            };
            stated[k + " net"] = column("NETTOFT");
            stated[k + " gross"] = column("BRUTTOFT");
            summed[k + " net"] = lines.net + items.VEGERTEK;
            summed[k + " gross"] = lines.net + lines.vat + items.VEGERTEKBR;
            // In the document's currency its forint totals at its rate (a forint document's are
            // its forint ones).
            const double rate = column("coalesce(nullif(ARFOLYAM, 0), 1)");
            const bool forint = FirstValue(td,
                                           "select coalesce(DEVIZANEM, 'HUF') from FORGFEJ where "
                                           "TIPUS = :t and BIZONYLAT = :b and VERZIO = :v",
                                           {{"t", type}, {"b", number}, {"v", version}}) == "HUF";
            stated[k + " net in its currency"] = column("NETTOERT");
            stated[k + " gross in its currency"] = column("BRUTTOERT");
            summed[k + " net in its currency"] = (lines.net + items.VEGERTEK) / (forint ? 1 : rate);
            summed[k + " gross in its currency"] =
                (lines.net + lines.vat + items.VEGERTEKBR) / (forint ? 1 : rate);
        }
        std::vector<Broken> found;
        compare(found, "an order's header states its lines", stated, summed, 0.005);
        // In the currency to the half unit, as every document's header (promise 1).
        for (const Broken& b : found)
            if (b.what.find("in its currency") == std::string::npos ||
                std::abs(b.got - b.want) > 0.5)
                broken.push_back(b);
    }

    // 3. A cash discount moved no money: a cancelled document's open balance is what was paid
    // on it and on its storno (the standing items' amounts, as the item types sign them), owed
    // back, whatever discounts those items let go.
    void cancelledOwesBackWhatWasPaid() {
        db::Statement s(td.db1,
                        "select F.TIPUS, F.BIZONYLAT, coalesce(F.DEVIZANEM, 'HUF'), max(D.ELOJEL), "
                        "sum(S.ELOJEL * P.ERTEK) from FORGFEJ F join SZ_BIZTIP D on D.KOD = "
                        "F.TIPUS join PENZUGY P on P.FTIPUS = F.TIPUS and P.FBIZONYLAT in "
                        "(F.BIZONYLAT, F.STORNOBIZ) join SZ_BIZTIP S on S.KOD = P.PTIPUS where "
                        "F.AKTIV = 'I' and F.STORNOJEL = 'X' and P.STORNOJEL = 'N' group by "
                        "F.TIPUS, F.BIZONYLAT, F.DEVIZANEM");
        s.open();
        std::vector<std::tuple<std::string, std::string, bool, double>> rows;
        while (s.fetch())
            rows.emplace_back(s.value(0).asString(), s.value(1).asString(),
                              text::trim(s.value(2).asString()) == "HUF",
                              -s.value(3).asDouble() * s.value(4).asDouble());
        s.close();
        for (const auto& [type, number, forint, paidBack] : rows) {
            const double open = expectedOpen(type, number, false);
            if (std::abs(open - paidBack) > (forint ? 0.5 : 0.005))
                broken.push_back(
                    {"a cancelled document owes back what was paid on it, not its "
                     "cash discounts",
                     type + " " + number, open, paidBack});
        }
    }

    // ---- the reports over the history: each figure a report states against the model's

    void reportsAgainstTheModel() {
        reportInvoiceJournal();
        reportDocumentSummary();
        for (Broken& b : ReportsOverTheHistory(
                 {td, *r_.model, r_.stockFeed->model(), r_.year, core::TodayText()}))
            broken.push_back(std::move(b));
    }

    // A document the reports state: followed by the model, and standing (neither cancelled nor
    // a storno) where standingOnly.
    const ModelDocument* reportedModel(const ActiveDoc& d, bool standingOnly) const {
        if (!d.model || !d.model->known) return nullptr;
        if (standingOnly && (d.model->cancelled || d.model->storno)) return nullptr;
        return d.model;
    }

    // The invoice journal lists each document once, with what the model states of it: its value
    // less the advance deducted in its currency and in forints (the advance at its own exchange
    // rate), signed as the reports sign it (a return and a storno turned).
    void reportInvoiceJournal() {
        finance::NaploChoice choice;
        choice.From = "0000.00.00";
        choice.To = "9999.99.99";
        const finance::NaploLists lists = finance::ReadNaploLists(td);
        for (finance::NaploLine t : lists.Types) {
            t.Entry.Ticked = true;
            choice.Types.push_back(t.Entry);
        }
        for (const finance::NaploLine& s : lists.Sites) choice.Sites.push_back(s.Entry);
        for (const finance::NaploLine& p : lists.PaymentModes)
            choice.PaymentModes.push_back(p.Entry);
        finance::InvoiceJournal journal(td);
        if (const std::string refused = journal.Run(choice); !refused.empty()) {
            broken.push_back({"the invoice journal runs", refused});
            return;
        }
        Sums got, want, gotCurrency, wantCurrency;
        std::map<std::string, double> listed;
        db::Query& q = journal.Rows();
        for (q.First(); !q.Eof(); q.Next()) {
            const std::string type = text::trim(q.FieldByName("TIPUS").AsString());
            const std::string number = text::trim(q.FieldByName("BIZONYLAT").AsString());
            if (CountedInEntry(broken, "the invoice journal = the model", type, number)) continue;
            const ModelDocument* m = r_.model->find(type, number);
            if (!m || !m->known) continue;
            const std::string k = type + " " + number;
            listed[k] += 1;
            const double advanceHuf = q.FieldByName(finance::kSzamlanaploAdvanceForints).AsFloat();
            got[k + " value HUF"] += q.FieldByName("BRUTTO").AsFloat() - advanceHuf;
            got[k + " advance HUF"] += advanceHuf;
            gotCurrency[k + " value " + m->currency] +=
                q.FieldByName("BRUTTOERT").AsFloat() - q.FieldByName("ELOLEG").AsFloat();
        }
        Sums once;
        for (const ActiveDoc& d : docs) {
            const ModelDocument* m = reportedModel(d, false);
            if (!m) continue;
            const std::string k = key(d);
            once[k] = 1;
            want[k + " value HUF"] = m->listed * (m->grossHuf - m->deductedHuf);
            want[k + " advance HUF"] = m->listed * m->deductedHuf;
            wantCurrency[k + " value " + m->currency] =
                m->listed * (m->grossCurrency - m->deducted);
        }
        Sums times;
        for (const auto& [k, n] : once) times[k] = listed.count(k) ? listed.at(k) : 0;
        compare(broken, "the invoice journal lists each document once", times, once, 0);
        compare(broken, "the invoice journal's forints = the model", got, want, 0.5);
        compare(broken, "the invoice journal's value in the currency = the model", gotCurrency,
                wantCurrency, 0.005);
    }

    // The document summary, each of its breakdowns over the year's standing documents the
    // model follows: per key of the breakdown (type, document, customer, article, article group,
    // customer group, customs number, currency) its quantity, its net and gross in forints and
    // its net in the currency are the model's lines summed, and the totals its layout prints are
    // the sums of the figures its rows print.
    void reportDocumentSummary() {
        std::map<std::string, std::string> articleGroup, articleCustoms, customerGroup;
        {
            db::Query q(td.db1);
            q.SQL().Assign({"select KOD, CSOPORT1, KSHKOD from ARU"});
            for (q.Open(); !q.Eof(); q.Next()) {
                const std::string code = text::trim(q.FieldByName("KOD").AsString());
                articleGroup[code] = text::trim(q.FieldByName("CSOPORT1").AsString());
                articleCustoms[code] = text::trim(q.FieldByName("KSHKOD").AsString());
            }
            db::Query u(td.db1);
            u.SQL().Assign({"select KOD, CSOPORT from UGYFEL"});
            for (u.Open(); !u.Eof(); u.Next())
                customerGroup[text::trim(u.FieldByName("KOD").AsString())] =
                    text::trim(u.FieldByName("CSOPORT").AsString());
        }
        // The customer side: a receipt's lines state its cost with the costs spread onto it.
        std::set<std::string> types;
        for (const ActiveDoc& d : docs)
            if (d.customerSide && reportedModel(d, true)) types.insert(d.type);
        if (types.empty()) return;
        const bool supplierFacing = false;
        reports::Bizossz2Filter filter;
        filter.Year = r_.year;
        filter.DateFrom = r_.day("01.01");
        filter.DateTo = r_.day("12.31");
        for (const std::string& t : types) filter.TypeList += t + ",";
        filter.DocTypeCode = *types.begin();
        filter.CustomerTypesOffered = true;
        filter.SupplierTypesOffered = supplierFacing;
        // The key columns a breakdown may have, and what each is of a model's line.
        const std::vector<std::string> keyColumns = {"TIPUS",    "BIZONYLAT", "UGYFELKOD",
                                                     "KOD",      "ARUKOD",    "DEVIZANEM",
                                                     "CSOPORT1", "KSHKOD",    "CSOPORT"};
        // Each line the summary should state: the model's lines of the standing documents it
        // follows, what a line states unrounded, signed as the reports sign its document (the
        // currency price discounted and rounded to the thousandth first, as the summary prices
        // it); a stored document the model does not follow (a reservation's conversion) at its
        // stored lines, signed by its type (one still in entry counts nowhere).
        struct SummaryLine {
            std::string type, number, partner, currency, article;
            double quantity = 0, net = 0, gross = 0, netCurrency = 0;
        };
        std::vector<SummaryLine> lines;
        for (const ActiveDoc& d : docs) {
            const ModelDocument* m = reportedModel(d, true);
            if (!m || !d.customerSide) continue;
            for (const ModelLine& l : m->lines) {
                const double net = m->listed * l.quantity * l.netPrice;
                lines.push_back(
                    {m->type, m->number, m->partner, m->currency, l.article, m->listed * l.quantity,
                     net, net * (1 + l.rate),
                     m->listed * l.quantity *
                         (std::round(l.inputPrice * (1 - l.discount / 100) * 1000) / 1000)});
            }
        }
        {
            db::Query q(td.db1);
            q.SQL().Assign(
                {"select F.TIPUS, F.BIZONYLAT, F.UGYFELKOD, coalesce(F.DEVIZANEM, 'HUF') as "
                 "DEVIZANEM, B.SZUMJEL, S.ARUKOD, S.MENNYISEG, S.NETTOAR, S.AFASZORZO, "
                 "S.INPUTAR, S.ENGEDMENY, F.ENGEDSZAZ2 from FORGFEJ F join FORGSOR S on S.TIPUS "
                 "= F.TIPUS and S.BIZONYLAT = F.BIZONYLAT and S.VERZIO = F.VERZIO join SZ_BIZTIP "
                 "B on B.KOD = F.TIPUS where F.AKTIV = 'I' and F.STORNOJEL = 'N' and " +
                 core::StoredNumberCondition("F.BIZONYLAT")});
            for (q.Open(); !q.Eof(); q.Next()) {
                const std::string type = text::trim(q.FieldByName("TIPUS").AsString());
                const std::string number = text::trim(q.FieldByName("BIZONYLAT").AsString());
                if (!types.count(type)) continue;
                if (const ModelDocument* m = r_.model->find(type, number); m && m->known) continue;
                const double sign = q.FieldByName("SZUMJEL").AsFloat();
                const double quantity = sign * q.FieldByName("MENNYISEG").AsFloat();
                const double net = quantity * q.FieldByName("NETTOAR").AsFloat();
                const double price = q.FieldByName("INPUTAR").AsFloat() *
                                     (1 - q.FieldByName("ENGEDMENY").AsFloat() / 100) *
                                     (1 - q.FieldByName("ENGEDSZAZ2").AsFloat() / 100);
                lines.push_back({type, number, text::trim(q.FieldByName("UGYFELKOD").AsString()),
                                 text::trim(q.FieldByName("DEVIZANEM").AsString()),
                                 text::trim(q.FieldByName("ARUKOD").AsString()), quantity, net,
                                 net * (1 + q.FieldByName("AFASZORZO").AsFloat()),
                                 quantity * std::round(price * 1000) / 1000});
            }
        }
        const auto keyOf = [&](const std::vector<std::string>& present, const SummaryLine& l) {
            std::string k;
            for (const std::string& c : present) {
                const std::string v = c == "TIPUS"                     ? l.type
                                      : c == "BIZONYLAT"               ? l.number
                                      : c == "UGYFELKOD" || c == "KOD" ? l.partner
                                      : c == "ARUKOD"                  ? l.article
                                      : c == "DEVIZANEM"               ? l.currency
                                      : c == "CSOPORT1"                ? articleGroup[l.article]
                                      : c == "KSHKOD"                  ? articleCustoms[l.article]
                                                                       : customerGroup[l.partner];
                k += (k.empty() ? "" : " ") + v;
            }
            return k;
        };
        for (int b = 0; b < reports::kBizossz2BreakdownCount; ++b) {
            if (!reports::Bizossz2BreakdownBuilt(b)) continue;
            filter.Breakdown = b;
            db::Query q(td.db1);
            reports::AssignBizossz2Statement(
                q, reports::BuildBizossz2Statement(reports::Bizossz2Normalized(filter)));
            q.Open();
            std::vector<std::string> present;
            for (const std::string& c : keyColumns)
                if (q.FindField(c)) present.push_back(c);
            const bool perLine = q.FindField("DEVENGAR") != nullptr;
            const bool quantities = q.FindField("MENNYISEG") != nullptr;
            const std::string name = "the document summary's breakdown " + std::to_string(b);
            // What its rows state, and the totals its layout prints of them.
            Sums got, gotCurrency;
            const reports::Bizossz2BandPlan plan = reports::Bizossz2BandPlanOf(b, supplierFacing);
            reports::Bizossz2Totals totals;
            Sums printed;
            for (; !q.Eof(); q.Next()) {
                std::string k;
                for (const std::string& c : present)
                    k += (k.empty() ? "" : " ") + text::trim(q.FieldByName(c).AsString());
                const std::string currency = text::trim(q.FieldByName("DEVIZANEM").AsString());
                reports::Bizossz2Amounts row;
                row.NetForeign = q.FieldByName("DEVNETTOERT").AsFloat();
                row.GrossForeign = q.FieldByName("DEVBRUTTOERT").AsFloat();
                row.NetHuf = q.FieldByName("NETTOFTERT").AsFloat();
                row.GrossHuf = q.FieldByName("BRUTTOFTERT").AsFloat();
                got[k + " net HUF"] += row.NetHuf;
                got[k + " gross HUF"] += row.GrossHuf;
                if (quantities) got[k + " quantity"] += q.FieldByName("MENNYISEG").AsFloat();
                if (currency != "HUF") gotCurrency[k + " net " + currency] += row.NetForeign;
                if (totals.add(plan, currency, row)) {
                    // As its row prints them: forints whole, a currency to the thousandth.
                    const auto shown = [](double v, const char* mask) {
                        return std::stod(text::formatFloat(mask, v));
                    };
                    printed[currency + " net HUF"] += shown(row.NetHuf, "0");
                    printed[currency + " gross HUF"] += shown(row.GrossHuf, "0");
                    if (currency != "HUF") {
                        printed[currency + " net " + currency] += shown(row.NetForeign, "0.000");
                        printed[currency + " gross " + currency] +=
                            shown(row.GrossForeign, "0.000");
                    }
                }
            }
            // The model's lines: what a line states unrounded, signed as the reports sign its
            // document; a line breakdown rounds each line, a grouped one each group's sum (the
            // summary's rule: a group's forints are its lines' unrounded forints summed and
            // rounded once to the forint).
            // A half of the decimal figure goes up, as its text would (the binary residue of
            // the products does not turn it down).
            const auto forints = [](double v) {
                return (v < 0 ? -1 : 1) * std::floor(std::fabs(v) + 0.5 + 1e-7);
            };
            Sums want, wantCurrency, raw;
            for (const SummaryLine& l : lines) {
                const std::string k = keyOf(present, l);
                if (perLine) {
                    want[k + " net HUF"] += forints(l.net);
                    want[k + " gross HUF"] += forints(l.gross);
                } else {
                    raw[k + " net HUF"] += l.net;
                    raw[k + " gross HUF"] += l.gross;
                }
                if (quantities) want[k + " quantity"] += l.quantity;
                if (l.currency != "HUF") wantCurrency[k + " net " + l.currency] += l.netCurrency;
            }
            for (const auto& [k, v] : raw) want[k] += forints(v);
            compare(broken, name + " = the model", got, want, 0.0005);
            compare(broken, name + " in the currency = the model", gotCurrency, wantCurrency,
                    0.0005);
            // The printed totals: the sums of what the rows print.
            Sums total;
            for (const core::CurrencyTotal& t : totals.currencies()) {
                total[t.currency + " net HUF"] = std::stod(text::formatFloat("0", t.netHuf));
                total[t.currency + " gross HUF"] = std::stod(text::formatFloat("0", t.grossHuf));
                if (t.currency != "HUF") {
                    total[t.currency + " net " + t.currency] =
                        std::stod(text::formatFloat("0.000", t.netForeign));
                    total[t.currency + " gross " + t.currency] =
                        std::stod(text::formatFloat("0.000", t.grossForeign));
                }
            }
            compare(broken, name + "'s printed totals = the sums of its printed rows", total,
                    printed, 0.0005);
        }
    }

    Runner& r_;
    core::Td& td;
    std::vector<ActiveDoc> docs;
    std::set<std::string> creditDocs_;  // the documents of a type the company owes by
    finance::TP& P_ = r_.P;
    stock::FifoState fifo_;

  public:
    std::vector<Broken> broken;
};

}  // namespace

Outcome RunHistory(const std::vector<Event>& events, const Reach& reach) {
    Outcome out;
    Runner r;
    r.reach = reach;
    const core::MessageSinkInstallation sink(
        [&r](const std::string& text) { r.messages.push_back(text); });
    // Every question is answered with its first button, as the user confirming it.
    const core::ChoiceAskerInstallation asker(
        [](const std::string&, int, const core::TmsgButtons&) { return 0; });
    const core::ExceptionReporterInstallation reporter(
        [&r](const db::Dataset*, std::exception_ptr error) { r.errors.push_back(error); });
    // A history that places goods on consignment starts by adding the consignee's warehouse.
    if (std::any_of(events.begin(), events.end(),
                    [](const Event& e) { return e.act == Act::Consign; }))
        r.addConsignmentWarehouse();
    // A receipt of supplier orders types what its orders still ask for when it is made.
    std::vector<Event> typed = events;
    for (std::size_t i = 0; i < typed.size(); ++i) {
        r.current = static_cast<int>(i);
        if (typed[i].act == Act::SupplierReceipt) typed[i].lines = r.supplierReceiptLines(typed[i]);
        r.apply(typed, i, out);
    }
    out.broken = r.stepBroken;
    try {
        Checker c(r);
        for (Broken& b : c.check()) out.broken.push_back(std::move(b));
    } catch (const std::exception& ex) {
        out.broken.push_back({"the figures can be read", ex.what()});
    }
    return out;
}

Reach DrawReach(std::uint64_t seed) {
    if (const char* named = std::getenv("ZERIB_HISTORY_REACH"); named && *named) {
        const std::string n = named;
        return {.secondSite = n == "all" || n == "site", .yearEnd = n == "all" || n == "year"};
    }
    Draw d(seed * 2654435761ULL + 0x5173ULL);
    Reach reach;
    reach.secondSite = d.chance(0.25);
    reach.yearEnd = d.chance(0.25);
    return reach;
}

namespace {

bool breaks(const Outcome& o, const std::string& promise) {
    for (const Broken& b : o.broken)
        if (b.promise == promise) return true;
    return false;
}

}  // namespace

std::vector<Event> Shrink(std::vector<Event> events, const std::string& promise,
                          const Reach& reach) {
    for (int i = static_cast<int>(events.size()) - 1; i >= 0; --i) {
        std::vector<Event> fewer;
        for (int j = 0; j < static_cast<int>(events.size()); ++j) {
            if (j == i) continue;
            Event e = events[j];
            if (e.target == i)
                e.target = -1;  // its document is gone: refused
            else if (e.target > i)
                --e.target;
            std::erase(e.more, i);
            for (int& m : e.more)
                if (m > i) --m;
            fewer.push_back(e);
        }
        if (breaks(RunHistory(fewer, reach), promise)) events = std::move(fewer);
    }
    return events;
}

std::string CheckSeed(std::uint64_t seed, int count, bool shrink) {
    return CheckSeed(seed, count, shrink, DrawReach(seed));
}

std::string CheckSeed(std::uint64_t seed, int count, bool shrink, const Reach& reach) {
    const std::vector<Event> events = RandomHistory(seed, count);
    const Outcome o = RunHistory(events, reach);
    if (o.broken.empty() && o.failed.empty()) return {};
    std::ostringstream out;
    out << "seed " << seed << " (" << count << " events"
        << (reach.secondSite ? ", received by a second site" : "")
        << (reach.yearEnd ? ", the year closed" : "") << "):\n";
    if (std::getenv("ZERIB_HISTORY_VERBOSE")) {
        for (std::size_t i = 0; i < events.size(); ++i)
            out << "  " << Describe(events[i], static_cast<int>(i)) << "\n";
        for (const std::string& r : o.refused) out << "  refused: " << r << "\n";
    }
    for (const std::string& f : o.failed) out << "  an event failed: " << f << "\n";
    for (const Broken& b : o.broken) out << "  broken: " << b.text() << "\n";
    if (shrink && !o.broken.empty()) {
        std::string promise = o.broken.front().promise;
        // The promise to shrink for may be named (its first words are enough).
        if (const char* named = std::getenv("ZERIB_HISTORY_PROMISE"); named && *named)
            for (const Broken& b : o.broken)
                if (b.promise.rfind(named, 0) == 0) {
                    promise = b.promise;
                    break;
                }
        const std::vector<Event> shortest = Shrink(events, promise, reach);
        out << "  shortest history breaking \"" << promise << "\":\n";
        for (std::size_t i = 0; i < shortest.size(); ++i)
            out << "    " << Describe(shortest[i], static_cast<int>(i)) << "\n";
        for (const Broken& b : RunHistory(shortest, reach).broken)
            if (b.promise == promise) out << "    -> " << b.text() << "\n";
    }
    return out.str();
}

}  // namespace zerib::test::history
