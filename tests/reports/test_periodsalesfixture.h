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

// A sale of one line of a year before the working year, as older data holds it.
struct EarlierSale {
    std::string Number, Date, Customer, Article;
    double Quantity = 0, Net = 0, Cost = 0;
};

// No routine stores a document dated outside the working year: the sale is written as an
// earlier year's data stands (an invoice, active, its stock sign and direction a sale's).
inline void WriteEarlierSale(db::Connection& c, const EarlierSale& l) {
    db::Statement h(c,
                    "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, EV,"
                    " KESZLIRANY, RKESZLET, TELJKELT, BIZKELT, UGYFELKOD, UGYFELNEV, DEVIZANEM,"
                    " ARFOLYAM) SELECT 'EBN', :b, 1, 'I', 'N', :ev, -1, -1, :d, :d, KOD, NEV,"
                    " 'HUF', 1 FROM UGYFEL WHERE KOD = :u");
    h.setParam("b", l.Number);
    h.setParam("ev", l.Date.substr(0, 4));
    h.setParam("d", l.Date);
    h.setParam("u", l.Customer);
    h.execute();
    db::Statement s(c,
                    "INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD,"
                    " MENNYISEG, INPUTAR, NETTOAR, ATLAGAR, AKTIV) VALUES ('EBN', :b, 1, 1, '1',"
                    " :a, :m, :n, :n, :c, 'I')");
    s.setParam("b", l.Number);
    s.setParam("a", l.Article);
    s.setParam("m", l.Quantity);
    s.setParam("n", l.Net);
    s.setParam("c", l.Cost);
    s.execute();
}

}  // namespace zerib::test
