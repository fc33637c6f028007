#pragma once
// Orders and reservations with lines of several articles and warehouses stored through the
// entry store, the free stock they are reserved from as the program stores stock, and what the
// conversions write read back from Firebird.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/altproc.h"
#include "core/dat.h"
#include "core/doclock.h"
#include "orders/vrend.h"
#include "ordersfixture.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"

namespace zerib::test {

class ConversionFixture : public OrdersFixture {
  protected:
    // The session is in the demo company's working year (the orders fixture settles it as
    // login does), the year its counters and the store date documents in.
    ConversionFixture() : year(td.WorkingYear) {
        enteredOn = year + (core::TodayText() == year + ".01.02" ? ".01.03" : ".01.02");
    }

    struct Line {
        std::string article;
        std::string warehouse;
        double quantity;
        std::string secondName{};  // typed over the article's in the line grid when given
        double price = 399;        // the list price typed
        double discount = 15;      // the line's own discount typed, in per cent
    };
    // An end-value item typed in the entry's end-value form: its code, sign and value.
    struct EndValue {
        std::string code, sign, amount;
    };
    // The labelled document typed by KJ on the day enteredOn and stored by the entry store (its
    // next version when version > 1); its number. Every line at the list price 399 less 15 %
    // unless the line says otherwise, at the article's VAT, as the line entry prices it: a net
    // price of 339 (the orders' and reservations' prices are whole forints); the header names
    // the customer's order P-77 and says 'Sürgős'. The end-value items given are recorded once the
    // lines are typed; what the document consumes of its sources is written by its store.
    std::string document(const std::string& type, const std::string& label, int version,
                         const std::string& customer, const std::vector<Line>& lines,
                         const std::vector<EndValue>& endValues = {},
                         const core::SourceConsumption& consumption = {}) {
        std::vector<EntryLine> typed;
        for (const Line& l : lines)
            typed.push_back({.article = l.article,
                             .quantity = l.quantity,
                             .price = l.price,
                             .warehouse = l.warehouse,
                             .discount = l.discount});
        // BIZKELT as typed stands for the day the document was entered (the store dates it today).
        EntryHeader header{
            .type = type,
            .customer = customer,
            .date = enteredOn,
            .columns = {{"BIZKELT", enteredOn},
                        {"JUZER", "KJ"},
                        {"RENDELESSZ", "P-77"},
                        {"KOMMENT", "Sürgős"}},
            .inEntry =
                [&](EntryStore& entry) {
                    std::size_t at = 0;
                    for (entry.lines.First(); !entry.lines.Eof(); entry.lines.Next(), ++at)
                        if (at < lines.size() && !lines[at].secondName.empty()) {
                            entry.lines.Edit();
                            entry.lines.FieldByName("ARUNEV2").SetAsString(lines[at].secondName);
                            entry.lines.Post();
                        }
                    for (const EndValue& item : endValues)
                        StoreEndValueItem(td, entry, item.code, item.sign, item.amount);
                },
            .consumption = consumption};
        struct TypedByKJ {
            core::Td& td;
            const std::string user = td.LoginUserCode;
            ~TypedByKJ() { td.LoginUserCode = user; }
        } typedBy{td};
        td.LoginUserCode = "KJ";
        const std::string number = version > 1
                                       ? stored.storeVersion(header, no(label), version, typed)
                                       : stored.store(header, typed);
        labelled.add(number, label);
        return number;
    }
    // The labelled document stored in its versions 1 to the one given, each typed alike.
    std::string documentUpTo(const std::string& type, const std::string& label, int version,
                             const std::string& customer, const std::vector<Line>& lines) {
        for (int v = 1; v <= version; ++v) document(type, label, v, customer, lines);
        return no(label);
    }
    // Every version of the types deleted by the program's deletion of a version, their
    // stock counters given back by the stock triggers.
    void deleteDocuments(const std::vector<std::string>& types) {
        for (const std::string& type : types)
            for (const std::string& key : rows("select BIZONYLAT || '|' || VERZIO from FORGFEJ "
                                               "where TIPUS = '" +
                                               type + "' order by BIZONYLAT, VERZIO desc")) {
                const std::size_t cut = key.find('|');
                core::DeleteDocumentVersion(td, type, key.substr(0, cut),
                                            std::stoi(key.substr(cut + 1)));
            }
    }
    // Every active order and reservation retired by the order list's routine, so that what a
    // case reserves starts from the stock it sets.
    void retireDocuments() {
        for (const std::string& key :
             rows("select TIPUS || '|' || BIZONYLAT || '|' || VERZIO from FORGFEJ where TIPUS in "
                  "('EBF', 'EBR') and AKTIV = 'I'")) {
            const std::size_t a = key.find('|'), b = key.find('|', a + 1);
            orders::RetireOrderVersion(td, key.substr(0, a), key.substr(a + 1, b - a - 1),
                                       std::stoi(key.substr(b + 1)));
        }
    }

    // The free stock (on hand less reserved) of the article in the warehouse brought to the
    // quantity as the program stores stock: what is more sold on an invoice, what is less
    // received on a supplier's invoice, both stored by the entry store.
    void freeStock(const std::string& article, const std::string& warehouse, double quantity) {
        const std::string free = "select RAKTARON - FOGLALVA from KESZLET where ARUKOD = '" +
                                 article + "' and RAKTAR = '" + warehouse + "'";
        const std::string was = firstValue(free);
        const double now = was.empty() ? 0 : std::stod(was);
        if (now > quantity)
            stored.store({.type = "EBN", .customer = "V000002"}, {{.article = article,
                                                                   .quantity = now - quantity,
                                                                   .price = 1000,
                                                                   .warehouse = warehouse}});
        else if (now < quantity)
            stored.store({.type = "BBK", .customer = "S000001"}, {{.article = article,
                                                                   .quantity = quantity - now,
                                                                   .price = 300,
                                                                   .warehouse = warehouse}});
        EXPECT_EQ(firstValue(free), text(db::Value(quantity))) << article << "/" << warehouse;
    }

    // Every column of every row, each value as text (amounts without trailing zeros), the
    // columns joined by blanks.
    std::vector<std::string> rows(const std::string& sql) {
        db::Statement s(td.db1, sql);
        s.open();
        std::vector<std::string> out;
        while (s.fetch()) {
            std::string row;
            for (std::size_t i = 0; i < s.fieldCount(); ++i) {
                if (i) row += " ";
                row += text(s.value(i));
            }
            out.push_back(row);
        }
        return out;
    }
    std::string firstValue(const std::string& sql) {
        const std::vector<std::string> found = rows(sql);
        return found.empty() ? std::string() : found.front();
    }
    static std::string text(const db::Value& v) {
        if (v.kind() != db::Value::Kind::Double) return v.asString();
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.4f", v.asDouble());
        std::string t = buffer;
        while (t.back() == '0') t.pop_back();
        if (t.back() == '.') t.pop_back();
        return t == "-0" ? "0" : t;
    }
    // FOGLALVA and V_RENDELT of the article in the warehouse, and what the active lines of
    // reservations and orders say they should be.
    std::string counters(const std::string& article, const std::string& warehouse) {
        const std::string key = "ARUKOD = '" + article + "' and RAKTAR = '" + warehouse + "'";
        const std::vector<std::string> stock =
            rows("select coalesce(FOGLALVA, 0), coalesce(V_RENDELT, 0) from KESZLET where " + key);
        const std::string lines =
            rows(
                "select coalesce(sum(iif(TIPUS = 'EBF', MENNYISEG, 0)), 0), "
                "coalesce(sum(iif(TIPUS = 'EBR', MENNYISEG, 0)), 0) from FORGSOR where AKTIV = "
                "'I' and " +
                key)
                .front();
        return (stock.empty() ? std::string("0 0") : stock.front()) + " / " + lines;
    }
    // Another workstation: its own data module on its own connection to the database, a row
    // this one holds waited for the seconds given (the fixture's own time-out by default).
    void connectOtherDesk(core::Td& other, int lockTimeoutSeconds = 0) {
        db::ConnectionSettings settings = td.db1.settings();
        if (lockTimeoutSeconds > 0) settings.lockTimeoutSeconds = lockTimeoutSeconds;
        other.db1.setSettings(settings);
        other.db1.connect();
        other.LoginUserCode = "KJ";
        other.SiteCode = "01";
        other.WorkingYear = year;
    }
    // The last number drawn from the reservations' counter this year ("" before the first).
    std::string reservationCounter() {
        return firstValue("select UTOLSO from SORSZAM where FAJTA = 'VFOGLALAS' and EV = '" + year +
                          "'");
    }

    const std::string year;  // the working year
    std::string enteredOn;   // the day the documents were typed: a day of the year not today
    StoredDocuments stored{td};
};

}  // namespace zerib::test
