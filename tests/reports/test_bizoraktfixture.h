#pragma once
// A consignment warehouse "K1" of the demo database with stock rows and documents of the
// working year 2026, for the settlement list: the year's opening of each stock row and
// documents of one line each stored by the entry store, one of them in two versions.

#include <string>

#include "../core/numberingfixture.h"
#include "datfixture.h"
#include "documents/bizfellines.h"
#include "documents/docstore.h"
#include "platform/db/statement.h"
#include "storedhistory.h"

namespace zerib::test {

class BizoraktFixture : public TdFixture {
  protected:
    BizoraktFixture() {
        settleNumberingSession(td, "ADMIN");
        exec(
            "INSERT INTO SZ_RAKTAR (KOD, NEV, TELEPHELY, UGYFELKOD, BIZOMANYOSI, AKTIV)"
            " VALUES ('K1', 'Bizományosi raktár', '01', 'S000001', 'I', 'I')");
    }

    // The year's opening of a stock row.
    void opening(const std::string& warehouse, const std::string& article, double quantity,
                 double value) {
        db::Statement q(td.db1,
                        "UPDATE OR INSERT INTO KESZLET (ARUKOD, RAKTAR, NYITOMENNY, NYITOERT,"
                        " BIZONYITO) VALUES (:a, :r, :n, :e, 0) MATCHING (ARUKOD, RAKTAR)");
        q.setParam("a", article);
        q.setParam("r", warehouse);
        q.setParam("n", quantity);
        q.setParam("e", value);
        q.execute();
    }

    struct Line {
        std::string Type, Date;
        std::string Article;
        double Quantity = 0, Price = 0;
        double LineDiscount = 0, HeaderDiscount = 0;
        std::string Warehouse = "K1";
        std::string Number;      // empty: a new document; else the stored one's second version
        std::string Currency{};  // empty: forints
        double Rate = 1;
    };
    // A document of one line typed in the entry and stored by the entry store (a receipt from
    // the consignment's supplier, a sale to the demo customer), in a currency at its rate when
    // one is given; returns its number.
    std::string document(const Line& m) {
        if (m.Number.empty())
            entry.begin(m.Type);
        else
            entry.beginNextVersion(m.Type, m.Number, 2);
        entry.set("UGYFELKOD", entry.doc.type.RKESZLET > 0 ? "S000001" : "V000001");
        for (const char* column : {"TELJKELT", "SZAMLAKELT", "AFAKELT", "FIZHATIDO"})
            entry.set(column, m.Date);
        entry.set("ENGEDSZAZ2", std::to_string(m.HeaderDiscount));
        if (!m.Currency.empty()) {
            entry.set("DEVIZANEM", m.Currency);
            entry.set("ARFOLYAM", std::to_string(m.Rate));
        }
        entry.pricedLine(m.Article, m.Quantity, m.Price, m.Warehouse);
        if (m.LineDiscount != 0) entry.discountLine(m.LineDiscount);
        return entry.store(m.Rate).key.bizonylat;
    }

    // The worked example: A001 opens the year with 10 at 100, takes 5 at 120 and gives 12
    // before March (opening 3 at 120), gives 5 and takes 4 at 130 in March; A002 has nothing;
    // B001 is received in March by a document stored in two versions, the second at 200 less
    // 10 % on the line and 50 % on the header (90); and lines of another warehouse and after
    // the period count nowhere.
    void workedExample() {
        opening("K1", "A001", 10, 1000);
        opening("K1", "A002", 0, 0);
        opening("K1", "B001", 0, 0);
        document({"BBB", "2026.02.05", "A001", 5, 120});
        document({"EBN", "2026.02.10", "A001", 12, 150});
        document({"EBN", "2026.03.05", "A001", 5, 150});
        document({"BBB", "2026.03.10", "A001", 4, 130});
        const std::string twice = document({"BBB", "2026.03.12", "B001", 6, 100});
        document({"BBB", "2026.03.12", "B001", 6, 200, 10, 50, "K1", twice});
        document({"EBN", "2026.03.15", "A001", 1, 150, 0, 0, "1"});
        document({"EBN", "2026.04.02", "A001", 1, 150});
    }

    EntryStore entry{td};
};

}  // namespace zerib::test
