#pragma once
// An invoice of the demo partner V000001 as the bookkeeping export tests need it: stored through
// the entry store on a built-in type, issued, performed and VAT-dated on one day, due on
// another, paid by transfer (or as given: a mode paid at the desk gets the desk's automatic
// voucher, as the entry form's store decides from the payment mode), its A001 line priced in the
// invoice's currency at its rate (and further lines in forints).

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/dat.h"
#include "core/doclock.h"
#include "documents/bizfelbase.h"
#include "platform/db/statement.h"
#include "storedhistory.h"

namespace zerib::test {

struct StoredInvoice {
    std::string type = "EBN";
    std::string issued = "2026.03.05";
    std::string due = "2026.03.20";
    std::string currency = "HUF";
    double rate = 1;
    double price = 5000;  // in the currency, net
    double quantity = 2;  // 0: no A001 line
    int vatPercent = 27;
    std::string payMode = "2";
    std::vector<EntryLine> moreLines{};  // in forints
    // What the entry holds besides the line, written under its temporary key before the store.
    std::function<void(EntryStore&)> beforeStore{};
};

// The customer's address and tax number in the entry's header, as the header's customer pick
// takes them from the customer's row.
inline void TakeCustomerAddress(core::Td& td, EntryStore& entry) {
    db::Statement customer(td.db1,
                           "SELECT IRSZAM, VAROS, UTCA, ADOSZAM FROM UGYFEL WHERE KOD = :kod");
    customer.setParam("kod", entry.header.FieldByName("UGYFELKOD").AsString());
    customer.open();
    if (customer.fetch()) {
        const char* columns[] = {"UGYFELIRSZ", "UGYFELVARO", "UGYFELUTCA", "UGYFELADO"};
        for (int i = 0; i < 4; ++i)
            if (!customer.value(i).isNull()) entry.set(columns[i], customer.value(i).asString());
    }
    customer.close();
}

// The stored invoice's number.
inline std::string StoreInvoice(core::Td& td, const StoredInvoice& i) {
    EntryStore entry(td);
    entry.begin(i.type);
    for (const auto& [name, value] : std::vector<std::pair<const char*, std::string>>{
             {"UGYFELKOD", "V000001"},
             {"FIZMOD", i.payMode},
             {"TELJKELT", i.issued},
             {"SZAMLAKELT", i.issued},
             {"AFAKELT", i.issued},
             {"BIZKELT", i.issued},
             {"FIZHATIDO", i.due},
             {"KESZLIRANY", std::to_string(entry.doc.type.RKESZLET)},
             {"TELEPHELY", td.SiteCode},
             {"EV", td.WorkingYear}})
        entry.set(name, value);
    if (i.currency != "HUF") {
        entry.set("DEVIZANEM", i.currency);
        entry.set("ARFOLYAM", std::to_string(i.rate));
    }
    if (i.quantity != 0) entry.line("A001", i.quantity, i.price, i.rate, "1", i.vatPercent);
    for (const EntryLine& l : i.moreLines)
        entry.line(l.article, l.quantity, l.price, 1, l.warehouse, l.vatPercent);
    if (i.beforeStore) i.beforeStore(entry);
    return entry.store(i.rate).key.bizonylat;
}

// The stored invoice stored again as its second version, issued and due on the days given, its
// one A001 line now `quantity` at the forint price given.
inline void StoreSecondVersion(core::Td& td, const std::string& number, const std::string& issued,
                               const std::string& due, double quantity, double price,
                               int vatPercent = 27) {
    EntryStore entry(td);
    entry.beginNextVersion("EBN", number, 2);
    for (const char* date : {"TELJKELT", "SZAMLAKELT", "AFAKELT", "BIZKELT"})
        entry.set(date, issued);
    entry.set("FIZHATIDO", due);
    entry.line("A001", quantity, price, 1, "1", vatPercent);
    EXPECT_EQ(entry.store().key.bizonylat, number);
}

// A document typed in the entry and not yet stored: its header (issued, performed and VAT-dated
// on the day given) and one A001 line at the price given, under the temporary number the entry
// drew; that number.
inline std::string LeftInEntry(core::Td& td, const std::string& date, double price) {
    EntryStore entry(td);
    entry.begin("EBN");
    for (const char* column : {"TELJKELT", "SZAMLAKELT", "AFAKELT", "BIZKELT"})
        entry.set(column, date);
    entry.header.Post();
    entry.line("A001", 1, price);
    return entry.doc.tempNumber;
}

}  // namespace zerib::test
