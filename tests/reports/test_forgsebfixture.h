#pragma once
// The demo database in working year 2024 with documents of one line of the test's own and the
// stock rows' year opening and current quantity set by hand.

#include <string>

#include "datfixture.h"
#include "platform/db/statement.h"

namespace zerib::test {

class ForgsebFixture : public TdFixture {
  protected:
    ForgsebFixture() {
        td.WorkingYear = "2024";
        td.LoginUserCode = "ADM";
    }
    // A document of one line of the article in warehouse 1 with its version.
    void move(const std::string& type, const std::string& number, int version,
              const std::string& active, const std::string& date, int direction, double quantity,
              const std::string& article = "A001") {
        db::Statement h(td.db1,
                        "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, EV,"
                        " KESZLIRANY, RKESZLET, TELJKELT, BIZKELT, UGYFELKOD, DEVIZANEM, ARFOLYAM)"
                        " VALUES (:t, :b, :v, :akt, 'N', '2024', :k, :k, :d, :d, 'V000001',"
                        " 'HUF', 1)");
        h.setParam("t", type);
        h.setParam("b", number);
        h.setParam("v", version);
        h.setParam("akt", active);
        h.setParam("k", direction);
        h.setParam("d", date);
        h.execute();
        db::Statement s(td.db1,
                        "INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD,"
                        " MENNYISEG, NETTOAR, AKTIV) VALUES (:t, :b, :v, 1, '1', :a, :m, 10,"
                        " :akt)");
        s.setParam("t", type);
        s.setParam("b", number);
        s.setParam("v", version);
        s.setParam("akt", active);
        s.setParam("a", article);
        s.setParam("m", quantity);
        s.execute();
    }
    // The stock row's year opening and current quantity in warehouse 1, set after the documents.
    void stock(double opening, double current, const std::string& article = "A001") {
        db::Statement q(td.db1,
                        "UPDATE OR INSERT INTO KESZLET (ARUKOD, RAKTAR, NYITOMENNY, ZAROMENNY)"
                        " VALUES (:a, '1', :n, :z) MATCHING (ARUKOD, RAKTAR)");
        q.setParam("a", article);
        q.setParam("n", opening);
        q.setParam("z", current);
        q.execute();
    }
    // The worked example of A001: opening 100, +250 received on 1 February, 300 sold on
    // 1 March by a sale stored in two versions, 80 on hand now.
    void workedExample() {
        move("BBK", "R1", 1, "I", "2024.02.01", 1, 250);
        move("EBN", "S1", 1, "N", "2024.03.01", -1, 300);
        move("EBN", "S1", 2, "I", "2024.03.01", -1, 300);
        stock(100, 80);
    }
};

}  // namespace zerib::test
