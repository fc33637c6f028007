#pragma once
// The stored quarter (storedhistory) under the period-split sales reports, and results read
// back as text.

#include <string>
#include <vector>

#include "datfixture.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "storedhistory.h"

namespace zerib::test {

// The named fields of every row of a dataset, joined by "|".
inline std::vector<std::string> DatasetRows(db::Query& q, const std::vector<std::string>& fields) {
    std::vector<std::string> out;
    for (q.First(); !q.Eof(); q.Next()) {
        std::string row;
        for (std::size_t i = 0; i < fields.size(); ++i)
            row += (i ? "|" : "") + q.FieldByName(fields[i]).AsString();
        out.push_back(row);
    }
    return out;
}

// The named columns of every row of a statement, joined by "|".
inline std::vector<std::string> StatementRows(db::Connection& c, const std::string& sql,
                                              const std::vector<std::string>& cols) {
    db::Statement q(c, sql);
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

// The column names of a statement's result.
inline std::vector<std::string> StatementNames(db::Connection& c, const std::string& sql) {
    db::Statement q(c, sql);
    std::vector<std::string> out;
    for (const db::FieldInfo& f : q.fields()) out.push_back(f.name);
    return out;
}

// The quarter's sales, worked out by hand from storedhistory.cpp (net forints; the cost at the
// stock's average when each line was stored; a return and a credit note count back, a cancelled
// invoice and its storno nothing; delivery notes are no sales):
//   Alfa (V000001):   January A001 5 x 3 900 (cost 3 100), B001 20 x 750 (600); February A002
//                     2 x 24 700 (19 000), B001 8 x 750 (600), A001 4 x 25 EUR at 400 (3 100);
//                     March 2 A001 back (-7 800, cost -6 200).
//   Béta (V000002):   January B002 4 x 5 000 (4 000), K001 2 x 3 000 (2 500); February B001
//                     10 x 750 and its storno; March a credit note of 1 B002 (-5 000 / -4 000).
//   Kovács (V000003): January B002 1 x 5 000 (4 000); March K001 3 x 3 000 (2 500), S001
//                     1 x 2 000 (a service, no cost).
// The groups: A001, A002 SZE / BAR; B001, B002 VEG / BAR; K001 KON / EGY; S001 SZO / EGY.
class PeriodSalesDocuments : public StoredHistoryTest {
  protected:
    std::vector<std::string> rows(const std::string& sql, const std::vector<std::string>& cols) {
        return StatementRows(td.db1, sql, cols);
    }
    std::vector<std::string> names(const std::string& sql) { return StatementNames(td.db1, sql); }
};

// One document of one line.
struct PeriodSale {
    std::string Type, Date, Customer, Name, Article;
    double Quantity = 0, Net = 0, Cost = 0;
    int Stock = -1;  // the header's stock sign: -1 a sale, +1 a return
    std::string Active = "I", Storno = "N";
};

// Sales lines of the itemised sales' tests, written as each test states them: costs of three
// decimals, a last cost taken from a return, fractional litres, lines of other years; older
// data no store of the working year makes.
class HandSalesLines : public TdFixture {
  protected:
    void line(const PeriodSale& l) {
        const std::string number = "PS" + std::to_string(++documents_);
        db::Statement h(td.db1,
                        "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, EV,"
                        " KESZLIRANY, RKESZLET, TELJKELT, BIZKELT, UGYFELKOD, UGYFELNEV,"
                        " DEVIZANEM, ARFOLYAM) VALUES (:t, :b, 1, :akt, :st, :ev, :k, :k, :d,"
                        " :d, :u, :n, 'HUF', 1)");
        h.setParam("t", l.Type);
        h.setParam("b", number);
        h.setParam("akt", l.Active);
        h.setParam("st", l.Storno);
        h.setParam("ev", l.Date.substr(0, 4));
        h.setParam("k", l.Stock);
        h.setParam("d", l.Date);
        h.setParam("u", l.Customer);
        h.setParam("n", l.Name);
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
    std::vector<std::string> rows(const std::string& sql, const std::vector<std::string>& cols) {
        return StatementRows(td.db1, sql, cols);
    }
    std::vector<std::string> names(const std::string& sql) { return StatementNames(td.db1, sql); }

    int documents_ = 0;
};

}  // namespace zerib::test
