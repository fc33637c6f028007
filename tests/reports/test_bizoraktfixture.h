#pragma once
// A consignment warehouse "K1" of the demo database with stock rows and documents of the
// working year 2026, for the settlement list: the year's opening of each stock row and
// documents of one line each, some of them stored in two versions.

#include <string>

#include "datfixture.h"
#include "platform/db/statement.h"

namespace zerib::test {

class BizoraktFixture : public TdFixture {
  protected:
    BizoraktFixture() {
        td.WorkingYear = "2026";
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
        int Direction = -1;
        std::string Article;
        double Quantity = 0, Price = 0;
        double LineDiscount = 0, HeaderDiscount = 0;
        std::string Warehouse = "K1";
        int Version = 1;
        bool Active = true;
        std::string Number;  // empty: a new document
    };
    // A document version of one line; returns its number.
    std::string document(const Line& m) {
        const std::string number =
            m.Number.empty() ? "ZB" + std::to_string(++documents_) : m.Number;
        db::Statement h(
            td.db1,
            "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, EV,"
            " KESZLIRANY, TELJKELT, BIZKELT, BIZTIME, ENGEDSZAZ2, DEVIZANEM, ARFOLYAM)"
            " VALUES (:t, :b, :v, :akt, 'N', '2026', :k, :d, :d, :time, :e2, 'HUF', 1)");
        h.setParam("t", m.Type);
        h.setParam("b", number);
        h.setParam("v", m.Version);
        h.setParam("akt", m.Active ? "I" : "N");
        h.setParam("k", m.Direction);
        h.setParam("d", m.Date);
        h.setParam("time", std::to_string(10 + documents_) + ":00");
        h.setParam("e2", m.HeaderDiscount);
        h.execute();
        db::Statement l(td.db1,
                        "INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD,"
                        " MENNYISEG, INPUTAR, ENGEDMENY, NETTOAR, AKTIV) VALUES (:t, :b, :v, 1,"
                        " :r, :a, :m, :p, :e, :p, :akt)");
        l.setParam("t", m.Type);
        l.setParam("b", number);
        l.setParam("v", m.Version);
        l.setParam("r", m.Warehouse);
        l.setParam("a", m.Article);
        l.setParam("m", m.Quantity);
        l.setParam("p", m.Price);
        l.setParam("e", m.LineDiscount);
        l.setParam("akt", m.Active ? "I" : "N");
        l.execute();
        return number;
    }

    // The worked example: A001 opens the year with 10 at 100, takes 5 at 120 and gives 12
    // before March (opening 3 at 120), gives 5 and takes 4 at 130 in March; A002 has nothing;
    // B001 is received in March by a document stored in two versions, the second active,
    // at 200 less 10 % on the line and 50 % on the header (90); and lines of another
    // warehouse and after the period count nowhere.
    void workedExample() {
        opening("K1", "A001", 10, 1000);
        opening("K1", "A002", 0, 0);
        opening("K1", "B001", 0, 0);
        document({"BBB", "2026.02.05", 1, "A001", 5, 120});
        document({"EBN", "2026.02.10", -1, "A001", 12, 150});
        document({"EBN", "2026.03.05", -1, "A001", 5, 150});
        document({"BBB", "2026.03.10", 1, "A001", 4, 130});
        const std::string twice =
            document({"BBB", "2026.03.12", 1, "B001", 6, 100, 0, 0, "K1", 1, false});
        document({"BBB", "2026.03.12", 1, "B001", 6, 200, 10, 50, "K1", 2, true, twice});
        document({"EBN", "2026.03.15", -1, "A001", 1, 150, 0, 0, "01"});
        document({"EBN", "2026.04.02", -1, "A001", 1, 150});
    }

    int documents_ = 0;
};

}  // namespace zerib::test
