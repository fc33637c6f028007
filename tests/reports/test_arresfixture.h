#pragma once
// Sales of working year 2024 on the demo database: an invoice and a customer return each
// stored in two versions, a second invoice whose lines carry no cost, a service line whose cost
// nothing gives, the supplier delivery notes that price a cost-less article, and documents
// that never count (a cancelled one, one of another year).

#include <string>
#include <vector>

#include "datfixture.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/text/floatformat.h"

namespace zerib::test {

class ArresFixture : public TdFixture {
  protected:
    ArresFixture() {
        td.WorkingYear = "2024";
        td.LoginUserCode = "ADM";
    }
    // The result's column names joined by " ", then every row the same way (numbers with at
    // most two decimals, NULL as "-").
    std::vector<std::string> resultOf(const std::string& sql) {
        db::Query q(td.db1);
        q.SQL().Assign({sql});
        q.Open();
        std::vector<std::string> out(1);
        for (const db::Field* f : q.fieldList())
            out[0] += (out[0].empty() ? "" : " ") + f->FieldName();
        for (q.First(); !q.Eof(); q.Next()) {
            std::string row;
            for (const db::Field* f : q.fieldList()) {
                std::string text = f->IsNull() ? "-" : f->AsString();
                if (!f->IsNull() && f->DataType() == db::FieldType::Float)
                    text = text::formatFloat("0.##", f->AsFloat());
                row += (row.empty() ? "" : " ") + text;
            }
            out.push_back(row);
        }
        return out;
    }
    void header(const std::string& type, const std::string& number, int version,
                const std::string& active, const std::string& customer, const std::string& date,
                const std::string& year = "2024", const std::string& storno = "N") {
        db::Statement h(td.db1,
                        "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, EV,"
                        " TELJKELT, BIZKELT, KESZLIRANY, RKESZLET, UGYFELKOD, UGYFELNEV, DEVIZANEM,"
                        " ARFOLYAM) VALUES (:t, :b, :v, :akt, :s, :ev, :d, :d, :k, :k, :u,"
                        " (SELECT NEV FROM UGYFEL WHERE KOD = :u), 'HUF', 1)");
        h.setParam("t", type);
        h.setParam("b", number);
        h.setParam("v", version);
        h.setParam("akt", active);
        h.setParam("s", storno);
        h.setParam("ev", year);
        h.setParam("d", date);
        h.setParam("u", customer);
        // Sales leave the stock, returns and receipts come in.
        h.setParam("k", type[0] == 'E' ? -1 : 1);
        h.execute();
    }
    void line(const std::string& type, const std::string& number, int version,
              const std::string& active, int row, const std::string& warehouse,
              const std::string& article, double quantity, double net, double cost,
              double input = 0) {
        db::Statement s(td.db1,
                        "INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD,"
                        " ARUNEV, MENNYISEG, NETTOAR, ATLAGAR, INPUTAR, AKTIV) VALUES (:t, :b, :v,"
                        " :sor, :r, :a, (SELECT NEV FROM ARU WHERE KOD = :a), :m, :n, :c, :i,"
                        " :akt)");
        s.setParam("t", type);
        s.setParam("b", number);
        s.setParam("v", version);
        s.setParam("sor", row);
        s.setParam("r", warehouse);
        s.setParam("a", article);
        s.setParam("m", quantity);
        s.setParam("n", net);
        s.setParam("c", cost);
        s.setParam("i", input);
        s.setParam("akt", active);
        s.execute();
    }
    // The sales worked by hand (net value / cost / margin):
    //   V000001 EBN S1 (version 2 of 2): A001 2 × 120 on cost 100: 240 / 200 / 40.
    //   V000001 VBN R1 (version 2 of 2), a return: A001 1 × 120 on 100: -120 / -100 / -20.
    //   V000002 EBN S2: A002 1 × 25000 without cost: the stock row's 19000;
    //                   B002 2 × 5000 in warehouse 3 without a stock row: the latest
    //                   purchase price 4200; B001 3 × 1000 in warehouse 2, of purchase
    //                   price 0: the average input price 400 of the active BBS lines.
    //   V000003 EBN S3: S001 1 × 2000, no cost anywhere: 0.
    void sales() {
        header("EBN", "S1", 1, "N", "V000001", "2024.03.01");
        line("EBN", "S1", 1, "N", 1, "1", "A001", 5, 120, 100);
        header("EBN", "S1", 2, "I", "V000001", "2024.03.01");
        line("EBN", "S1", 2, "I", 1, "1", "A001", 2, 120, 100);
        header("VBN", "R1", 1, "N", "V000001", "2024.03.05");
        line("VBN", "R1", 1, "N", 1, "1", "A001", 1, 120, 100);
        header("VBN", "R1", 2, "I", "V000001", "2024.03.05");
        line("VBN", "R1", 2, "I", 1, "1", "A001", 1, 120, 100);
        header("EBN", "S2", 1, "I", "V000002", "2024.03.10");
        line("EBN", "S2", 1, "I", 1, "1", "A002", 1, 25000, 0);
        line("EBN", "S2", 1, "I", 2, "3", "B002", 2, 5000, 0);
        line("EBN", "S2", 1, "I", 3, "2", "B001", 3, 1000, 0);
        header("EBN", "S3", 1, "I", "V000003", "2024.04.02");
        line("EBN", "S3", 1, "I", 1, "1", "S001", 1, 2000, 0);
        // Neither a cancelled invoice nor one of the year before counts.
        header("EBN", "X1", 1, "I", "V000001", "2024.03.02", "2024", "I");
        line("EBN", "X1", 1, "I", 1, "1", "A001", 7, 120, 100);
        header("EBN", "X2", 1, "I", "V000001", "2024.01.02", "2023");
        line("EBN", "X2", 1, "I", 1, "1", "A001", 7, 120, 100);
        // The prices a cost-less line falls back on.
        exec(
            "INSERT INTO AR (ARUKOD, MIKORTOL, UGYFEL, DEVIZANEM, ARFOLYAM, BESZAR, ELADAR)"
            " VALUES ('B002', '2023.06.01', 'AKÁRKI', 'HUF', 1, 4200, 5200)");
        exec("UPDATE AR SET BESZAR = 0 WHERE ARUKOD = 'B001'");
        header("BBS", "B1", 1, "I", "S000001", "2024.02.01");
        line("BBS", "B1", 1, "I", 1, "1", "B001", 10, 300, 300, 300);
        line("BBS", "B1", 1, "I", 2, "1", "B001", 10, 500, 500, 500);
        header("BBS", "B2", 1, "N", "S000001", "2024.02.02");
        line("BBS", "B2", 1, "N", 1, "1", "B001", 10, 900, 900, 900);
    }
};

}  // namespace zerib::test
