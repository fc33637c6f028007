#pragma once
// The stored quarter (storedhistory) under the cost of goods sold, the key customers and the
// non-buying customers, with four customers of the shop beside it and their documents stored
// through the entry store and the return's routines:
//   Gamma Bolt V000004 (VISZONT)        EBN of 5 February: 2 A002 x 24 700 (cost 19 000)
//   Epszilon V000005 (discount type T1) no document
//   Zeta V000006 (discount type T2)     EBN of 12 January: 1 B001 x 750 (cost 600), all of it
//                                       given back on 12 March (VBN)
//   Eta V000007                         EBN of 22 March: 1 S001 (a service) x 10
//
// The quarter's customer documents, net forints (storedhistory.cpp; cost at the average cost:
// A001 3 100, A002 19 000, B001 600, B002 4 000, K001 2 500):
//   Alfa V000001 (VISZONT)  janAlfa 34 500: 5 A001 x 3 900, 20 B001 x 750
//                           febAlfa 49 400 in its second version: 2 A002 (the first, of 1, is
//                           inactive); febInvoiced 6 000: 8 B001 from its delivery note
//                           (invoiced, inactive); the euro invoice 40 000: 4 A001 at 10 000
//                           customerReturn -7 800: 2 A001 back
//   Béta V000002 (AKÁRKI)   janBeta 26 000: 4 B002 x 5 000, 2 K001 x 3 000; febBeta 7 500 and
//                           its storno; the credit note of one B002 (-5 000)
//   Kovács V000003 (AKÁRKI) janCash 5 000: 1 B002; marKovacs 11 000: 3 K001 x 3 000, 1 S001
//                           x 2 000; the delivery note of 2 B002 (10 000) not yet invoiced

#include <string>

#include "datfixture.h"
#include "platform/db/statement.h"
#include "storedhistory.h"

namespace zerib::test {

class CustomerSales : public StoredHistoryTest {
  protected:
    CustomerSales() {
        Y = history.year;
        previousYear = std::to_string(std::stoi(Y) - 1);
        customer("V000004", "Gamma Bolt Kft.", "VISZONT", "");
        customer("V000005", "Epszilon Kft.", "AKÁRKI", "T1");
        customer("V000006", "Zeta Bt.", "AKÁRKI", "T2");
        customer("V000007", "Eta Kft.", "AKÁRKI", "");
        exec("INSERT INTO SZ_ENGTIP (KOD, ARUCSOPORT, ENGSZAZ) VALUES ('T1', 'SZE', 5)");
        exec("INSERT INTO SZ_ENGTIP (KOD, ARUCSOPORT, ENGSZAZ) VALUES ('T2', 'SZE', 10)");
        StoredDocuments stored(td);
        gammaBolt = stored.store({.customer = "V000004", .date = date("02.05")},
                                 {{"A002", 2, 24700}});
        zeta = stored.store({.customer = "V000006", .date = date("01.12")}, {{"B001", 1, 750}});
        zetaReturn = stored.returnAll("EBN", zeta, date("03.12"));
        eta = stored.store({.customer = "V000007", .date = date("03.22")}, {{"S001", 1, 10}});
    }

    // "Y.mm.dd" of the working year.
    std::string date(const std::string& monthDay) const { return day(monthDay); }

    // A customer as the master data's form stores it (the columns these reports read).
    void customer(const std::string& code, const std::string& name, const std::string& group,
                  const std::string& discountType) {
        db::Statement s(td.db1,
                        "INSERT INTO UGYFEL (KOD, NEV, VEVO, SZALLITO, AKTIV, CSOPORT, ENG_TIPUS, "
                        "VAROS, TAGALLAM) VALUES (:k, :n, 'I', 'N', 'I', :c, :e, 'Szeged', 'HU')");
        s.setParam("k", code);
        s.setParam("n", name);
        s.setParam("c", group);
        s.setParam("e", discountType.empty() ? db::Value() : db::Value(discountType));
        s.execute();
    }

    std::string Y, previousYear;
    std::string gammaBolt, zeta, zetaReturn, eta;
};

}  // namespace zerib::test
