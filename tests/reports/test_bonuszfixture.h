#pragma once
// The bonus settlement's documents on the demo database, March 2024: customer V001
// "Alfa Kft", group A "Csavarok" (article XA) and B "Szerszámok" (article XB).

#include <string>
#include <vector>

#include "datfixture.h"
#include "platform/db/statement.h"
#include "reports/bonusz.h"
#include "tempdir.h"

namespace zerib::test {

class BonuszDocuments : public TdFixture {
  protected:
    BonuszDocuments() {
        customer("V001", "Alfa Kft");
        exec("INSERT INTO SZ_ACSOP1 (KOD, NEV) VALUES ('A', 'Csavarok')");
        exec("INSERT INTO SZ_ACSOP1 (KOD, NEV) VALUES ('B', 'Szerszámok')");
        exec("INSERT INTO ARU (KOD, NEV, CSOPORT1, AKTIV) VALUES ('XA', 'Csavar', 'A', 'I')");
        exec("INSERT INTO ARU (KOD, NEV, CSOPORT1, AKTIV) VALUES ('XB', 'Kulcs', 'B', 'I')");
    }
    void customer(const std::string& code, const std::string& name) {
        db::Statement s(td.db1,
                        "INSERT INTO UGYFEL (KOD, NEV, VEVO, AKTIV, CSOPORT) VALUES (:k, :n, 'I', "
                        "'I', 'AKÁRKI')");
        s.setParam("k", code);
        s.setParam("n", name);
        s.execute();
    }
    void rates(const std::string& code, const char* group, double b1, double b2, double b3) {
        db::Statement s(td.db1,
                        "INSERT INTO BONUSZ (UGYFELKOD, ACSOPKOD, BONUSZ1, BONUSZ2, BONUSZ3) "
                        "VALUES (:u, :g, :b1, :b2, :b3)");
        s.setParam("u", code);
        s.setParam("g", std::string(group));
        s.setParam("b1", b1);
        s.setParam("b2", b2);
        s.setParam("b3", b3);
        s.execute();
    }
    struct Doc {
        std::string type = "EBN", number, customer = "V001";
        int version = 1;
        std::string active = "I", storno = "N", paid = "", date = "2024.03.05", due = "2024.03.31";
        double gross = 0, sconto = 0;
        std::string month;
    };
    void doc(const Doc& d) {
        db::Statement s(
            td.db1,
            "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, EV, "
            "SZAMLAJEL, UGYFELKOD, UGYFELNEV, TELJKELT, SZAMLAKELT, BIZKELT, FIZHATIDO, "
            "DEVIZANEM, ARFOLYAM, BRUTTOFT, SCONTO, BONUSZHO) VALUES (:t, :b, :v, :a, "
            ":s, '2024', :p, :u, :u, :d, :d, :d, :f, 'HUF', 1, :g, :sc, :ho)");
        s.setParam("t", d.type);
        s.setParam("b", d.number);
        s.setParam("v", d.version);
        s.setParam("a", d.active);
        s.setParam("s", d.storno);
        s.setParam("p", d.paid);
        s.setParam("u", d.customer);
        s.setParam("d", d.date);
        s.setParam("f", d.due);
        s.setParam("g", d.gross);
        s.setParam("sc", d.sconto);
        s.setParam("ho", d.month);
        s.execute();
    }
    void line(const Doc& d, const char* article, double quantity, double price, int no = 1) {
        db::Statement s(td.db1,
                        "INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, "
                        "ARUNEV, MENNYISEG, INPUTAR, NETTOAR, AFASZORZO) VALUES (:t, :b, :v, :l, "
                        "'1', :k, :k, :m, :n, :n, 0.27)");
        s.setParam("t", d.type);
        s.setParam("b", d.number);
        s.setParam("v", d.version);
        s.setParam("l", no);
        s.setParam("k", std::string(article));
        s.setParam("m", quantity);
        s.setParam("n", price);
        s.execute();
    }
    // An invoice of the month with one line: its value earns the bonus.
    void sale(const std::string& number, const std::string& customer, const char* article,
              double value, const std::string& type = "EBN", const std::string& storno = "N") {
        Doc d;
        d.type = type;
        d.number = number;
        d.customer = customer;
        d.storno = storno;
        d.paid = "R";
        doc(d);
        line(d, article, 1, value);
    }
    void open(const std::string& number, const std::string& customer, double gross,
              const std::string& due, double sconto = 0, const std::string& month = "") {
        Doc d;
        d.number = number;
        d.customer = customer;
        d.gross = gross;
        d.due = due;
        d.date = "2024.02.10";
        d.sconto = sconto;
        d.month = month;
        doc(d);
    }
    void workedExample() {
        rates("V001", "A", 2, 3, 0);
        rates("V001", "B", 0, 1, 1);
        Doc v2{.number = "2400010", .version = 2, .paid = "R"};
        doc(v2);
        line(v2, "XA", 10, 1000, 1);
        line(v2, "XB", 5, 2000, 2);
        Doc v1{.number = "2400010", .active = "N", .paid = "R"};
        doc(v1);
        line(v1, "XA", 8, 1000);
        Doc ret{.type = "VBN", .number = "2400011"};
        doc(ret);
        line(ret, "XA", 1, 1000);
        open("2400003", "V001", 500, "2024.03.10");
        open("2400007", "V001", 1000, "2024.03.20", 150, "2024.02");
        Doc o1{.number = "2400009",
               .active = "N",
               .date = "2024.02.10",
               .due = "2024.03.25",
               .gross = 400};
        doc(o1);
        Doc o2 = o1;
        o2.version = 2;
        o2.active = "I";
        doc(o2);
    }
    // "number/version sconto month" of every EBN version carrying an amount or a month.
    std::vector<std::string> offsets() {
        return column(
            "SELECT TRIM(BIZONYLAT) || '/' || VERZIO || ' ' || CAST(SCONTO AS INTEGER) || ' ' || "
            "COALESCE(BONUSZHO, '') FROM FORGFEJ WHERE TIPUS = 'EBN' AND (SCONTO <> 0 OR "
            "BONUSZHO <> '') ORDER BY BIZONYLAT, VERZIO");
    }
    reports::BonuszResult run(const std::string& customer = "",
                              reports::BonuszRun* runner = nullptr) {
        reports::BonuszRun own(td);
        reports::BonuszRun& r = runner ? *runner : own;
        return r.Run({" 2024.03 ", folder.path().string(), customer});
    }

    TempDir folder;
};

}  // namespace zerib::test
