#pragma once
// Sales documents of one line each on the demo database, for the period-split itemised sales,
// and the result rows read back as text.

#include <string>
#include <vector>

#include "datfixture.h"
#include "platform/db/statement.h"

namespace zerib::test {

// One document of one line.
struct IocertLine {
    std::string Type, Date, Article;
    double Quantity = 0, Net = 0, Cost = 0;
    int Stock = -1;  // the header's stock sign: -1 a sale, +1 a return
    std::string Customer = "V000001", Active = "I", Storno = "N";
};

class IocertDocuments : public TdFixture {
  protected:
    void line(const IocertLine& l) {
        const std::string number = "IO" + std::to_string(++documents_);
        db::Statement h(td.db1,
                        "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, EV,"
                        " KESZLIRANY, RKESZLET, TELJKELT, BIZKELT, UGYFELKOD, UGYFELNEV,"
                        " DEVIZANEM, ARFOLYAM) SELECT :t, :b, 1, :akt, :st, :ev, :k, :k, :d, :d,"
                        " KOD, NEV, 'HUF', 1 FROM UGYFEL WHERE KOD = :u");
        h.setParam("t", l.Type);
        h.setParam("b", number);
        h.setParam("akt", l.Active);
        h.setParam("st", l.Storno);
        h.setParam("ev", l.Date.substr(0, 4));
        h.setParam("k", l.Stock);
        h.setParam("d", l.Date);
        h.setParam("u", l.Customer);
        h.execute();
        db::Statement s(td.db1,
                        "INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD,"
                        " MENNYISEG, INPUTAR, NETTOAR, ATLAGAR, AKTIV) VALUES (:t, :b, 1, 1,"
                        " '1', :a, :m, :n, :n, :c, 'I')");
        s.setParam("t", l.Type);
        s.setParam("b", number);
        s.setParam("a", l.Article);
        s.setParam("m", l.Quantity);
        s.setParam("n", l.Net);
        s.setParam("c", l.Cost);
        s.execute();
    }

    // The year 2024 up to March, worked by hand below: A001 sold in January, partly returned
    // in February (the last non-zero cost is the return's 60) and sold again in March at cost
    // 0; K001 at a cost of three decimals and a price of one; B002 by the litre, never with a
    // cost; B001 after the end date; lines of 2023, of a purchase type, cancelled or inactive.
    void yearLines() {
        line({"EBN", "2024.01.15", "A001", 2, 100, 55});
        line({"VBN", "2024.02.10", "A001", 1, 100, 60, +1});
        line({"EBN", "2024.03.04", "A001", 1, 100, 0});
        line({"EBK", "2024.03.31", "K001", 3, 10.3, 123.456, -1, "V000002"});
        line({"EBN", "2024.02.01", "B002", 2.4, 5, 0});
        line({"EBN", "2024.04.02", "B001", 1, 50, 30});
        line({"EBN", "2023.12.31", "A001", 7, 100, 60});
        line({"BBS", "2024.01.20", "A001", 5, 40, 40, +1});
        line({"EBN", "2024.01.20", "A001", 9, 100, 60, -1, "V000001", "N"});
        line({"EBN", "2024.01.21", "A001", 9, 100, 60, -1, "V000001", "I", "I"});
    }

    // The named columns of every row of a statement, joined by "|".
    std::vector<std::string> rows(const std::string& sql, const std::vector<std::string>& cols) {
        db::Statement q(td.db1, sql);
        q.open();
        std::vector<std::string> out;
        while (q.fetch()) {
            std::string row;
            for (std::size_t i = 0; i < cols.size(); ++i)
                row += (i ? "|" : "") + q.value(cols[i]).asString();
            out.push_back(row);
        }
        return out;
    }

    int documents_ = 0;
};

}  // namespace zerib::test
