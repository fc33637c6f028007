#pragma once
// Customer documents of the working year Y on the demo database, for the cost of goods sold,
// the key customers and the non-buying customers. Headers carry the net forint value, lines
// the article, quantity, net price and the average cost stored on the line.
//
//   Delta S000002 (AKÁRKI)  EBS D1 200 000, invoiced (no longer active)
//                           EBN D2 200 000 made from it: K001 3 x 3000, cost 2500
//                           EBS D3  50 000 not yet invoiced (active)
//   Béta V000002 (AKÁRKI)   EBN B1 150 000: A001 10 x 3900, cost 3000; S001 service 1 x 2000
//                           VBN R1  20 000 return: A001 2 x 3900, cost 3000
//                           EBN X1 500 000 cancelled; EBN P1 of Y-1 (December): A001 7
//   Kovács V000003 (AKÁRKI) EBN K1 100 000: B002 2 x 5000, cost 4000
//                           EBD E1   8 000 in EUR; VBN K2 30 000 return
//   Alfa V000001 (VISZONT)  EBN A1 version 1 (inactive) 999 000: A001 8
//                           EBN A1 version 2 60 000: A001 5 x 4000, B001 (wh 2) 4 x 750, cost 600
//   Gamma Bolt V000004 (VISZONT)  EBK G1 60 000: A002 2 x 24700, cost 19000
//   KP. ÜGYFÉL 9999999      EBK C1 5 000: B001 1 x 750, cost 600
//   Epszilon V000005 (discount type T1)  no document
//   Zeta V000006 (discount type T2)      VBK Z1 return of 3
//   Eta V000007                          EBK H1 10

#include <string>

#include "datfixture.h"
#include "platform/db/statement.h"

namespace zerib::test {

class CustomerSales : public TdFixture {
  protected:
    CustomerSales() {
        td.SettleWorkingYear();  // as the login does: the own company's AKTUALISEV
        Y = td.WorkingYear;
        previousYear = std::to_string(std::stoi(Y) - 1);
        customer("V000004", "Gamma Bolt Kft.", "VISZONT", "");
        customer("V000005", "Epszilon Kft.", "AKÁRKI", "T1");
        customer("V000006", "Zeta Bt.", "AKÁRKI", "T2");
        customer("V000007", "Eta Kft.", "AKÁRKI", "");
        exec("INSERT INTO SZ_ENGTIP (KOD, ARUCSOPORT, ENGSZAZ) VALUES ('T1', 'SZE', 5)");
        exec("INSERT INTO SZ_ENGTIP (KOD, ARUCSOPORT, ENGSZAZ) VALUES ('T2', 'SZE', 10)");

        head("EBS", "D1", 1, "N", "S000002", date("03.01"), 200000);
        head("EBN", "D2", 1, "I", "S000002", date("03.02"), 200000);
        line("EBN", "D2", 1, 1, "3", "K001", 3, 3000, 2500);
        head("EBS", "D3", 1, "I", "S000002", date("03.03"), 50000);
        head("EBN", "B1", 1, "I", "V000002", date("03.05"), 150000);
        line("EBN", "B1", 1, 1, "1", "A001", 10, 3900, 3000);
        line("EBN", "B1", 1, 2, "1", "S001", 1, 2000, 0);
        head("VBN", "R1", 1, "I", "V000002", date("03.10"), 20000);
        line("VBN", "R1", 1, 1, "1", "A001", 2, 3900, 3000);
        head("EBN", "X1", 1, "I", "V000002", date("03.11"), 500000, "X");
        line("EBN", "X1", 1, 1, "1", "A001", 50, 3900, 3000);
        head("EBN", "P1", 1, "I", "V000002", previousYear + ".12.20", 27300, "N", previousYear);
        line("EBN", "P1", 1, 1, "1", "A001", 7, 3900, 3000);
        head("EBN", "K1", 1, "I", "V000003", date("04.01"), 100000);
        line("EBN", "K1", 1, 1, "1", "B002", 2, 5000, 4000);
        head("EBD", "E1", 1, "I", "V000003", date("04.02"), 8000, "N", Y, "EUR");
        head("VBN", "K2", 1, "I", "V000003", date("04.03"), 30000);
        head("EBN", "A1", 1, "N", "V000001", date("05.01"), 999000);
        line("EBN", "A1", 1, 1, "1", "A001", 8, 4000, 3000);
        head("EBN", "A1", 2, "I", "V000001", date("05.01"), 60000);
        line("EBN", "A1", 2, 1, "1", "A001", 5, 4000, 3000);
        line("EBN", "A1", 2, 2, "2", "B001", 4, 750, 600);
        head("EBK", "G1", 1, "I", "V000004", date("05.02"), 60000);
        line("EBK", "G1", 1, 1, "1", "A002", 2, 24700, 19000);
        head("EBK", "C1", 1, "I", "9999999", date("05.03"), 5000);
        line("EBK", "C1", 1, 1, "1", "B001", 1, 750, 600);
        head("VBK", "Z1", 1, "I", "V000006", date("06.01"), 3);
        head("EBK", "H1", 1, "I", "V000007", date("06.02"), 10);
    }

    // "Y.mm.dd" of the working year.
    std::string date(const std::string& monthDay) const { return Y + "." + monthDay; }

    void customer(const std::string& code, const std::string& name, const std::string& group,
                  const std::string& discountType) {
        db::Statement s(td.db1,
                        "INSERT INTO UGYFEL (KOD, NEV, VEVO, SZALLITO, AKTIV, CSOPORT, ENG_TIPUS, "
                        "VAROS) VALUES (:k, :n, 'I', 'N', 'I', :c, :e, 'Szeged')");
        s.setParam("k", code);
        s.setParam("n", name);
        s.setParam("c", group);
        s.setParam("e", discountType.empty() ? db::Value() : db::Value(discountType));
        s.execute();
    }
    void head(const std::string& type, const std::string& number, int version,
              const std::string& active, const std::string& customer, const std::string& date,
              double net, const std::string& storno = "N", const std::string& year = {},
              const std::string& currency = "HUF") {
        db::Statement s(td.db1,
                        "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, EV, "
                        "UGYFELKOD, UGYFELNEV, TELJKELT, BIZKELT, DEVIZANEM, ARFOLYAM, NETTOFT) "
                        "SELECT :t, :b, :v, :a, :s, :ev, KOD, NEV, :d, :d, :dev, 1, :n "
                        "FROM UGYFEL WHERE KOD = :u");
        s.setParam("t", type);
        s.setParam("b", number);
        s.setParam("v", version);
        s.setParam("a", active);
        s.setParam("s", storno);
        s.setParam("ev", year.empty() ? Y : year);
        s.setParam("u", customer);
        s.setParam("d", date);
        s.setParam("dev", currency);
        s.setParam("n", net);
        s.execute();
    }
    void line(const std::string& type, const std::string& number, int version, int no,
              const std::string& warehouse, const std::string& article, double quantity,
              double price, double cost) {
        db::Statement s(td.db1,
                        "INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, "
                        "ARUNEV, ARUNEV2, MENNYISEG, NETTOAR, ATLAGAR) "
                        "SELECT :t, :b, :v, :l, :r, KOD, NEV, NEV2, :m, :p, :c FROM ARU "
                        "WHERE KOD = :k");
        s.setParam("t", type);
        s.setParam("b", number);
        s.setParam("v", version);
        s.setParam("l", no);
        s.setParam("r", warehouse);
        s.setParam("k", article);
        s.setParam("m", quantity);
        s.setParam("p", price);
        s.setParam("c", cost);
        s.execute();
    }

    std::string Y, previousYear;
};

}  // namespace zerib::test
