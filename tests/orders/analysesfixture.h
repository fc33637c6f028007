#pragma once
// Orders, reservations, supplier orders, stock and warehouses on the demo company for the
// delivery schedule and the order analyses: documents stored through the entry store (the
// stock triggers keep their counters), stock figures set afterwards. A test names each
// document by a label of its own; what the analyses list is read back under those labels.

#include <string>
#include <vector>

#include "datfixture.h"
#include "doclabels.h"
#include "platform/db/statement.h"
#include "storedhistory.h"

namespace zerib::test {

class AnalysesFixture : public TdFixture {
  protected:
    AnalysesFixture() {
        StoredDocuments settled(td);
        td.LoginUserCode = "ADM";
        td.SiteCode = "01";
    }

    struct Line {
        std::string warehouse = "1";
        std::string article = "A001";
        double quantity = 1;
        double price = 100;
    };
    struct Doc {
        std::string type = "EBR";
        std::string label;
        std::string date = "2026.06.01";  // TELJKELT
        std::string customer = "V000001";
        std::string owner = "ADM";
        std::string site = "01";
        std::string deadline;  // SZALLITANI, none when empty
        std::string shipMode = "1";
        double weight = 10;
        std::vector<Line> lines = {Line{}};
        int firstLine = 10;  // the number of the first line the grid kept
    };
    // The document stored by its owner at its site through the entry store; its number.
    std::string doc(const Doc& d) {
        const std::string user = td.LoginUserCode, site = td.SiteCode;
        td.LoginUserCode = d.owner;
        EntryStore entry(td);
        entry.begin(d.type);
        std::vector<std::pair<const char*, std::string>> typed = {
            {"UGYFELKOD", d.customer},
            {"TELJKELT", d.date},
            {"SZAMLAKELT", d.date},
            {"FIZHATIDO", d.date},
            {"SZALL_MOD", d.shipMode},
            {"BRUTTOSULY", std::to_string(d.weight)},
            {"JUZER", d.owner},
            {"EV", "2026"}};
        if (!d.deadline.empty()) typed.emplace_back("SZALLITANI", d.deadline);
        for (const auto& [name, value] : typed) entry.set(name, value);
        // The customer's name and address, as the customer's pick in the header fills them.
        db::Statement customer(td.db1,
                               "select NEV, IRSZAM, VAROS, UTCA from UGYFEL where KOD = :kod");
        customer.setParam("kod", d.customer);
        customer.open();
        if (customer.fetch())
            for (const auto& [field, column] :
                 {std::pair{"UGYFELNEV", "NEV"}, {"UGYFELIRSZ", "IRSZAM"},
                  {"UGYFELVARO", "VAROS"}, {"UGYFELUTCA", "UTCA"}})
                entry.set(field, customer.value(column).asString());
        customer.close();
        // The site the document belongs to; none on a document of the single-site years.
        if (d.site.empty())
            entry.header.FieldByName("TELEPHELY").Clear();
        else
            entry.set("TELEPHELY", d.site);
        entry.nextLine = d.firstLine;
        for (const Line& l : d.lines) entry.line(l.article, l.quantity, l.price, 1, l.warehouse);
        const std::string number = entry.store().key.bizonylat;
        td.LoginUserCode = user;
        td.SiteCode = site;
        labelled.add(number, d.label);
        return number;
    }
    // A document of one line.
    std::string order(const std::string& type, const std::string& label, const std::string& date,
                      const std::string& warehouse, const std::string& article, double quantity,
                      int firstLine = 10) {
        Doc d;
        d.type = type;
        d.label = label;
        d.date = date;
        d.lines = {{warehouse, article, quantity}};
        d.firstLine = firstLine;
        return doc(d);
    }
    // The text with every stored number the fixture made replaced by its label.
    DocLabels labelled;
    void stock(const std::string& article, const std::string& warehouse, double onHand,
               double reserved = 0) {
        exec("update or insert into KESZLET (ARUKOD, RAKTAR, RAKTARON, FOGLALVA) values ('" +
             article + "', '" + warehouse + "', " + std::to_string(onHand) + ", " +
             std::to_string(reserved) + ") matching (ARUKOD, RAKTAR)");
    }
    // A warehouse; accumulating names the warehouse it adds up into.
    void warehouse(const std::string& code, const std::string& accumulating, bool local = true) {
        exec(
            "insert into SZ_RAKTAR (KOD, NEV, TELEPHELY, HELYI, KESZLETKELL, TAVOLLAT, AKTIV, "
            "HALMOZNI) values ('" +
            code + "', 'Raktár " + code + "', '01', '" + (local ? "I" : "N") +
            "', 'I', 'I', 'I', " + (accumulating.empty() ? "null" : "'" + accumulating + "'") +
            ")");
    }
};

}  // namespace zerib::test
