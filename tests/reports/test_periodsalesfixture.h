#pragma once
// Sales documents of one line each on the demo database, for the period-split sales reports,
// and results read back as text.

#include <string>
#include <vector>

#include "datfixture.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"

namespace zerib::test {

// One document of one line.
struct PeriodSale {
    std::string Type, Date, Customer, Name, Article;
    double Quantity = 0, Net = 0, Cost = 0;
    int Stock = -1;  // the header's stock sign: -1 a sale, +1 a return
    std::string Active = "I", Storno = "N";
};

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

class PeriodSalesDocuments : public TdFixture {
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

    // The column names of a statement's result.
    std::vector<std::string> names(const std::string& sql) {
        db::Statement q(td.db1, sql);
        std::vector<std::string> out;
        for (const db::FieldInfo& f : q.fields()) out.push_back(f.name);
        return out;
    }

    int documents_ = 0;
};

}  // namespace zerib::test
