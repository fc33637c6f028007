#pragma once
// A document of the order lists (an order, a reservation, a supplier order, a quote...) typed in
// the entry by its owner at its site and stored by the entry store (storedhistory.h): the
// customer's name and address as the customer's pick fills them, the lines at list prices in
// the header's currency at its rate. Given a stored number and a later version, its next
// version, the previous one taken as the entry form takes it.

#include <string>
#include <utility>
#include <vector>

#include "core/dat.h"
#include "platform/db/statement.h"
#include "storedhistory.h"

namespace zerib::test {

struct OrderLine {
    std::string warehouse = "1";
    std::string article = "A001";
    double quantity = 1;
    double price = 100;
    int vatPercent = 27;
    double discount = 0;  // percent, typed in the grid after the line
};

struct OrderDoc {
    std::string type = "EBR";
    std::string label{};
    std::string date = "2026.06.01";  // TELJKELT
    std::string customer = "V000001";
    std::string owner = "ADM";
    std::string site = "01";  // none on a document of the single-site years when empty
    std::string deadline{};   // SZALLITANI, none when empty
    std::string shipMode = "1";
    double weight = 10;
    std::vector<OrderLine> lines = {OrderLine{}};
    int firstLine = 10;      // the number of the first line the grid kept
    std::string currency{};  // the type's default when empty
    double rate = 1;
    // Further header columns as typed in the header panel.
    std::vector<std::pair<std::string, std::string>> columns{};
    // The end-value items typed in the entry's end-value form once the lines are in.
    std::vector<EndValueItem> endItems{};
    // The next version of this stored number when version > 1.
    std::string number{};
    int version = 1;
};

// The document typed in the entry by its owner (the session's user from then on): the header,
// written as the entry writes it when the header panel is left if posted, the lines at the
// header's rate and its end-value items; its rate.
inline double TypeOrderDoc(core::Td& td, EntryStore& entry, const OrderDoc& d, bool posted) {
    td.LoginUserCode = d.owner;
    if (d.version > 1)
        entry.beginNextVersion(d.type, d.number, d.version);
    else
        entry.begin(d.type);
    std::vector<std::pair<std::string, std::string>> typed = {
        {"UGYFELKOD", d.customer}, {"TELJKELT", d.date},
        {"SZAMLAKELT", d.date},    {"FIZHATIDO", d.date},
        {"SZALL_MOD", d.shipMode}, {"BRUTTOSULY", std::to_string(d.weight)},
        {"JUZER", d.owner},        {"EV", "2026"}};
    if (!d.deadline.empty()) typed.emplace_back("SZALLITANI", d.deadline);
    if (!d.currency.empty()) {
        typed.emplace_back("DEVIZANEM", d.currency);
        typed.emplace_back("ARFOLYAM", std::to_string(d.rate));
    }
    for (const auto& [name, value] : typed) entry.set(name.c_str(), value);
    // The customer's name and address, as the customer's pick in the header fills them.
    db::Statement customer(td.db1, "select NEV, IRSZAM, VAROS, UTCA from UGYFEL where KOD = :kod");
    customer.setParam("kod", d.customer);
    customer.open();
    if (customer.fetch())
        for (const auto& [field, column] : {std::pair{"UGYFELNEV", "NEV"},
                                            {"UGYFELIRSZ", "IRSZAM"},
                                            {"UGYFELVARO", "VAROS"},
                                            {"UGYFELUTCA", "UTCA"}})
            entry.set(field, customer.value(column).asString());
    customer.close();
    if (d.site.empty())
        entry.header.FieldByName("TELEPHELY").Clear();
    else
        entry.set("TELEPHELY", d.site);
    for (const auto& [name, value] : d.columns) entry.set(name.c_str(), value);
    if (posted) {
        entry.header.Post();
        entry.header.Edit();
    }
    entry.nextLine = d.firstLine;
    // The lines at the header's rate: the one typed with the currency, else the rate of the
    // type's default currency the header opened with.
    const double rate = entry.header.FieldByName("ARFOLYAM").AsFloat();
    for (const OrderLine& l : d.lines) {
        entry.line(l.article, l.quantity, l.price, rate, l.warehouse, l.vatPercent);
        if (l.discount != 0) entry.discountLine(l.discount);
    }
    for (const EndValueItem& item : d.endItems)
        StoreEndValueItem(td, entry, item.code, item.sign, item.amount);
    return rate;
}

// The document stored by its owner at its site through the entry store; its number. The
// session's user and site are as before afterwards.
inline std::string StoreOrderDoc(core::Td& td, const OrderDoc& d) {
    const std::string user = td.LoginUserCode, site = td.SiteCode;
    EntryStore entry(td);
    const double rate = TypeOrderDoc(td, entry, d, false);
    const std::string number = entry.store(rate).key.bizonylat;
    td.LoginUserCode = user;
    td.SiteCode = site;
    return number;
}

// The document typed as StoreOrderDoc types it, its header and lines written, and left in entry
// (as at another desk) until the caller leaves it (entry.leave()). The session's user is as
// before afterwards.
inline void OpenOrderDraft(core::Td& td, EntryStore& entry, const OrderDoc& d) {
    const std::string user = td.LoginUserCode, site = td.SiteCode;
    TypeOrderDoc(td, entry, d, true);
    td.LoginUserCode = user;
    td.SiteCode = site;
}

// The company's number mask as its settings write it: the numbers drawn from now on follow it
// (a character no token stands for is copied into every number). These tests number at one
// site: the other sites are closed, as a company may keep a mask without the site's letter
// only while it has one open site.
inline void SetNumberMask(core::Td& td, const std::string& mask) {
    db::Statement close(td.db1, "update SZ_THELY set AKTIV = 'N' where KOD <> :site");
    close.setParam("site", td.SiteCode);
    close.execute();
    db::Statement update(td.db1, "update CEG set BIZSZMASK = :mask");
    update.setParam("mask", mask);
    update.execute();
    core::Td::ReopenQuery(td.q_ceg);
}

}  // namespace zerib::test
