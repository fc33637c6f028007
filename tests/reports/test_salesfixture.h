#pragma once
// March of the stored quarter (storedhistory) under the monthly sales report, with a retail
// invoice of the shop stored beside it: Kovács's invoice, Béta's credit note (its 4 B002 taken
// back and 3 stated anew), Alfa's return (no invoice: left out), and the retail invoice of 4 K001
// and 5 Z001, an article without a price row; a price row of K001 dated inside the period
// (ignored) and one of B002 dated before it (used).
//
// Worked by hand for the 1st to the 31st of March, every warehouse, each price in the currency
// of its price row (the demo's rows are in forints, the fixture's in euros):
//   B002  -4 + 3 (the credit note, wh 1)            = -1 x 4100 EUR = -4100 EUR
//   K001   3 (Kovács, wh 3) + 4 (the retail, wh 3)  =  7 x 2500 HUF = 17500 HUF
//   S001   1 (Kovács, wh 1), a purchase price of 0  =  1 x    0 HUF =     0 HUF
//   Z001   5 (the retail, wh 3), no price row       =  5 x    0     =     0

#include <string>

#include "platform/db/statement.h"
#include "storedhistory.h"

namespace zerib::test {

class SalesDocuments : public StoredHistoryTest {
  protected:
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
            "INSERT INTO ARU (KOD, NEV, NAME, CSOPORT1, JELLEG, AFAKULCS, AKTIV) VALUES ('Z001', "
            "'Kütyü', 'Widget', 'SZO', 'S', '27', 'I')");
        exec("UPDATE ARU SET NAME = 'Handbook' WHERE KOD = 'K001'");
        {
            StoredDocuments stored(td);
            stored.store({.type = "EBK", .customer = "V000003", .date = day("03.25"), .payMode = "1"},
                         {{"K001", 4, 3000, "3", 5}, {"Z001", 5, 100, "3"}});
        }
        price("K001", day("03.10"), 9999);
        price("B002", day("02.01"), 4100);
    }
    // The first and the last day of March.
    std::string from() const { return day("03.01"); }
    std::string to() const { return day("03.31"); }
};

}  // namespace zerib::test
