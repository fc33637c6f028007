#pragma once
// March 2024 sales on the demo database: an invoice modified once (only its second version
// counts), a retail invoice in the shop's warehouse with an article that has no price row, a
// cancelled invoice, a return and an April invoice that do not count; a price row of A001
// dated inside the period (ignored) and one of B001 dated before it (used).
//
// Worked by hand for 2024.03.01 - 2024.03.31, every warehouse:
//   A001  10 (EBN S1/2, wh 1) + 2 (EBK S2, wh 3) = 12 x 3000 = 36000
//   B001   3 (EBN S1/2, wh 2)                    =  3 x  700 =  2100
//   K001   4 (EBK S2, wh 3)                      =  4 x 2500 = 10000
//   Z001   5 (EBK S2, wh 3), no price row        =  5 x    0 =     0

#include <string>

#include "datfixture.h"
#include "platform/db/statement.h"

namespace zerib::test {

class SalesDocuments : public TdFixture {
  protected:
    void head(const std::string& type, const std::string& number, int version,
              const std::string& active, const std::string& storno, const std::string& date) {
        db::Statement s(td.db1,
                        "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, EV, "
                        "UGYFELKOD, UGYFELNEV, TELJKELT, BIZKELT, DEVIZANEM, ARFOLYAM) VALUES "
                        "(:t, :b, :v, :a, :s, '2024', 'V000001', 'Alfa Építő Kft.', :d, :d, "
                        "'HUF', 1)");
        s.setParam("t", type);
        s.setParam("b", number);
        s.setParam("v", version);
        s.setParam("a", active);
        s.setParam("s", storno);
        s.setParam("d", date);
        s.execute();
    }
    void line(const std::string& type, const std::string& number, int version, int no,
              const std::string& warehouse, const std::string& article, double quantity) {
        db::Statement s(td.db1,
                        "INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, "
                        "ARUNEV, MENNYISEG, NETTOAR) VALUES (:t, :b, :v, :l, :r, :k, :k, :m, 1)");
        s.setParam("t", type);
        s.setParam("b", number);
        s.setParam("v", version);
        s.setParam("l", no);
        s.setParam("r", warehouse);
        s.setParam("k", article);
        s.setParam("m", quantity);
        s.execute();
    }
    void price(const std::string& article, const std::string& from, double devbeszar) {
        db::Statement s(td.db1,
                        "INSERT INTO AR (ARUKOD, MIKORTOL, UGYFEL, DEVIZANEM, DEVBESZAR) VALUES "
                        "(:k, :d, 'AKÁRKI', 'EUR', :p)");
        s.setParam("k", article);
        s.setParam("d", from);
        s.setParam("p", devbeszar);
        s.execute();
    }
    void march() {
        exec(
            "INSERT INTO ARU (KOD, NEV, NAME, CSOPORT1, AKTIV) VALUES ('Z001', 'Kütyü', "
            "'Widget', 'SZE', 'I')");
        exec("UPDATE ARU SET NAME = 'Screwdriver set' WHERE KOD = 'A001'");
        head("EBN", "S1", 1, "N", "N", "2024.03.05");
        line("EBN", "S1", 1, 1, "1", "A001", 8);
        head("EBN", "S1", 2, "I", "N", "2024.03.05");
        line("EBN", "S1", 2, 1, "1", "A001", 10);
        line("EBN", "S1", 2, 2, "2", "B001", 3);
        head("EBK", "S2", 1, "I", "N", "2024.03.20");
        line("EBK", "S2", 1, 1, "3", "A001", 2);
        line("EBK", "S2", 1, 2, "3", "K001", 4);
        line("EBK", "S2", 1, 3, "3", "Z001", 5);
        head("EBN", "S3", 1, "I", "X", "2024.03.06");
        line("EBN", "S3", 1, 1, "1", "A001", 100);
        head("VBN", "S4", 1, "I", "N", "2024.03.07");
        line("VBN", "S4", 1, 1, "1", "A001", 1);
        head("EBN", "S5", 1, "I", "N", "2024.04.02");
        line("EBN", "S5", 1, 1, "1", "A001", 50);
        price("A001", "2024.03.10", 9999);
        price("B001", "2024.02.01", 700);
    }
};

}  // namespace zerib::test
