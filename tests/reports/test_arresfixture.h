#pragma once
// Sales of the working year 2026 on the demo database, stored through the entry store, the
// return and the storno: an invoice stored in two versions, a customer return, an invoice whose
// lines the stock posting left without a cost (sold from warehouses that held none), a service
// line whose cost nothing gives, the supplier delivery notes that price a cost-less article,
// and documents that never count (a cancelled one and its storno, one of the year before).

#include <string>
#include <vector>

#include "datfixture.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/text/floatformat.h"
#include "storedhistory.h"

namespace zerib::test {

class ArresFixture : public TdFixture {
  protected:
    ArresFixture() { td.LoginUserCode = "ADM"; }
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
    // The sales worked by hand (net value / cost / margin; the demo's opening averages of
    // warehouse 1: A001 3 000):
    //   V000001 EBN s1 (version 2 of 2): A001 2 x 3 600 at 3 000: 7 200 / 6 000 / 1 200.
    //   V000001 EBN s0 of 27 February: A001 1 x 3 600 at 3 000: 3 600 / 3 000 / 600, and
    //           VBN r1, its return of 5 March: -3 600 / -3 000 / -600.
    //   V000002 EBN s2, each line sold from a warehouse holding none, so stored without cost:
    //           A002 1 x 25 000 from warehouse 2: the stock row's 19 000 (the receipt after it);
    //           B002 2 x 5 000 from warehouse 3: the latest purchase price 4 200;
    //           B001 3 x 1 000 from warehouse 2, of purchase price 0: the average input
    //           price 400 of the active BBS lines (300, 500 and 400; 900 is a former version).
    //           38 000 / 28 600 / 9 400.
    //   V000003 EBN s3 of 2 April: S001 1 x 2 000, no cost anywhere: 2 000 / 0 / 2 000.
    void sales() {
        StoredDocuments stored(td);
        td.WorkingYear = "2025";
        stored.store({.customer = "V000001", .date = "2025.12.30"}, {{"A001", 7, 3600}});
        td.WorkingYear = "2026";
        // The prices a cost-less line falls back on (master data).
        exec(
            "INSERT INTO AR (ARUKOD, MIKORTOL, UGYFEL, DEVIZANEM, ARFOLYAM, BESZAR, ELADAR)"
            " VALUES ('B002', '2023.06.01', 'AKÁRKI', 'HUF', 1, 4200, 5200)");
        exec("UPDATE AR SET BESZAR = 0 WHERE ARUKOD = 'B001'");
        stored.store({.type = "BBS", .customer = "S000001", .date = "2026.02.01"},
                     {{"B001", 10, 300}, {"B001", 10, 500}});
        const std::string note = stored.store(
            {.type = "BBS", .customer = "S000001", .date = "2026.02.02"}, {{"B001", 10, 900}});
        stored.storeVersion({.type = "BBS", .customer = "S000001", .date = "2026.02.02"}, note, 2,
                            {{"B001", 10, 400}});
        s1 = stored.store({.customer = "V000001", .date = "2026.03.01"}, {{"A001", 5, 3600}});
        stored.storeVersion({.customer = "V000001", .date = "2026.03.01"}, s1, 2,
                            {{"A001", 2, 3600}});
        s0 = stored.store({.customer = "V000001", .date = "2026.02.27"}, {{"A001", 1, 3600}});
        r1 = stored.returnAll("EBN", s0, "2026.03.05");
        s2 =
            stored.store({.customer = "V000002", .date = "2026.03.10"},
                         {{"A002", 1, 25000, "2"}, {"B002", 2, 5000, "3"}, {"B001", 3, 1000, "2"}});
        stored.store({.type = "BBK", .customer = "S000001", .date = "2026.03.20"},
                     {{"A002", 2, 19000, "2"}});
        s3 = stored.store({.customer = "V000003", .date = "2026.04.02"}, {{"S001", 1, 2000}});
        // Neither a cancelled invoice nor its storno counts.
        x1 = stored.store({.customer = "V000001", .date = "2026.03.02"}, {{"A001", 7, 3600}});
        stored.storno("EBN", x1);
    }
    std::string s0, s1, s2, s3, r1, x1;
};

}  // namespace zerib::test
