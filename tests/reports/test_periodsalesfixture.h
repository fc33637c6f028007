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

// A sale of one line of an earlier year: an invoice to a customer of one article.
struct EarlierSale {
    std::string Number, Date, Customer, Article;
    double Quantity = 0, Net = 0, Cost = 0;
};

// A sale of an earlier year as a session of that year stored it: the session's working year is
// the sale's while the entry store stores it (its counters and its EV those of that year); the
// stock posting gives its line the cost. The stored number.
inline std::string StoreEarlierSale(core::Td& td, const EarlierSale& l) {
    const std::string working = td.WorkingYear;
    td.WorkingYear = l.Date.substr(0, 4);
    std::string number;
    {
        EntryStore entry(td);
        entry.begin("EBN");
        entry.set("UGYFELKOD", l.Customer);
        for (const char* column : {"TELJKELT", "SZAMLAKELT", "AFAKELT", "FIZHATIDO", "BIZKELT"})
            entry.set(column, l.Date);
        entry.line(l.Article, l.Quantity, l.Net);
        number = entry.store().key.bizonylat;
    }
    td.WorkingYear = working;
    return number;
}

}  // namespace zerib::test
