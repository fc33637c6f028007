/*
 * Writes a small, fixed set of document headers and lines straight into FORGFEJ and FORGSOR with
 * SQL, so a search can be checked against known rows. A test calls documents() itself, since
 * nothing here runs it during set-up. Headers and lines are joined only by type, number and
 * version, and the amounts of one are not derived from the other.
 */
#pragma once
// Documents for the document search on the demo database: invoices of two customers whose
// numbers and invoice numbers start alike, a supplier delivery, a walk-in customer's invoice
// in two versions under a name with an apostrophe, a retail invoice and an old year's invoice.

#include <string>

#include "datfixture.h"
#include "platform/db/statement.h"

namespace zerib::test {

class NyomozDocuments : public TdFixture {
  protected:
    // The year of the documents, the working year of the searches.
    static constexpr const char* kYear = "2024";
    // Designated initializers must follow the order of these fields, so a new field's place
    // matters to the calls below. An empty year means kYear.
    struct Doc {
        std::string type = "EBN", number, customer = "V000001", name = "Alfa Építő Kft.";
        int version = 1;
        std::string active = "I", year{}, invoice{}, comment{};
        double net = 0, gross = 0;
        int direction = -1;
    };
    // Taken by value so that the default year can be filled in. One date serves both BIZKELT and
    // TELJKELT: year 2020 gives 2020.03.05.
    void doc(Doc d) {
        if (d.year.empty()) d.year = kYear;
        db::Statement s(td.db1,
                        "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, EV, "
                        "UGYFELKOD, UGYFELNEV, BIZKELT, TELJKELT, SZAMLASZAM, KOMMENT, NETTOFT, "
                        "BRUTTOFT, KESZLIRANY, DEVIZANEM, ARFOLYAM) VALUES (:t, :b, :v, :a, 'N', "
                        ":ev, :u, :n, :d, :d, :sz, :k, :nt, :br, :ki, 'HUF', 1)");
        s.setParam("t", d.type);
        s.setParam("b", d.number);
        s.setParam("v", d.version);
        s.setParam("a", d.active);
        s.setParam("ev", d.year);
        s.setParam("u", d.customer);
        s.setParam("n", d.name);
        s.setParam("d", d.year + ".03.05");
        s.setParam("sz", d.invoice);
        s.setParam("k", d.comment);
        s.setParam("nt", d.net);
        s.setParam("br", d.gross);
        s.setParam("ki", d.direction);
        s.execute();
    }
    // The version must be that of the header the line belongs to. The article code doubles as its
    // name, and the price is fixed at 100: two of A001 make 200 under a header of net 1000.
    void line(const std::string& type, const std::string& number, int version, int no,
              const std::string& article, double quantity) {
        db::Statement s(
            td.db1,
            "INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, "
            "ARUNEV, MENNYISEG, NETTOAR) VALUES (:t, :b, :v, :l, '1', :k, :k, :m, 100)");
        s.setParam("t", type);
        s.setParam("b", number);
        s.setParam("v", version);
        s.setParam("l", no);
        s.setParam("k", article);
        s.setParam("m", quantity);
        s.execute();
    }
    void documents() {
        doc({.number = "A100", .invoice = "B100", .net = 1000, .gross = 1270});
        line("EBN", "A100", 1, 1, "A001", 2);
        doc({.number = "A200",
             .customer = "V000002",
             .name = "Béta Barkács Bt.",
             .invoice = "B200",
             .net = 2000,
             .gross = 2540});
        doc({.number = "X300", .invoice = "Z300", .net = 3000, .gross = 3810});
        doc({.type = "BBS",
             .number = "A400",
             .customer = "S000001",
             .name = "Gamma Szerszám Zrt.",
             .net = 4000,
             .gross = 5080,
             .direction = 1});
        // The superseded version, inactive, holds 5 of B001. The active one below holds 6 and adds
        // B002, so a result shows which version it came from.
        doc({.number = "C500",
             .customer = "9999999",
             .name = "O'Brien Kft",
             .active = "N",
             .comment = "első",
             .net = 500,
             .gross = 635});
        line("EBN", "C500", 1, 1, "B001", 5);
        doc({.number = "C500",
             .customer = "9999999",
             .name = "O'Brien Kft",
             .version = 2,
             .comment = "második",
             .net = 600,
             .gross = 762});
        line("EBN", "C500", 2, 1, "B001", 6);
        line("EBN", "C500", 2, 2, "B002", 1);
        // Shares its customer code with C500 under another name, so the code alone does not tell
        // the two buyers apart.
        doc({.type = "EBK",
             .number = "K700",
             .customer = "9999999",
             .name = "Kovács Piroska",
             .net = 700,
             .gross = 889});
        doc({.number = "OLD1", .year = "2020", .net = 100, .gross = 127});
    }
};

}  // namespace zerib::test
