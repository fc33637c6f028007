// The periodic invoice journal on the demo database. Customer invoices (EBN, KKESZLET -1,
// stock direction -1) of March 2026, values computed by hand as BRUTTOFT - ELOLEG:
//   A-001 site 01, transfer, 10 000 less 1 000 advance   9 000
//   B-002 site 02, cash, 100 EUR = 40 000 forints       40 000
//   C-003 no site, card, version 2 of 5 000 (version 1 of 7 000 retired)  5 000
//   D-004 cancelled 3 000 and D-005 cancelling (direction +1)  3 000 and -3 000
// a supplier invoice a-006 (BBK) of 8 000 and an April invoice E-007 outside the period.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "finance/szamlanaplo.h"
#include "financefixture.h"

namespace zerib::finance {
namespace {

using Rows = std::vector<std::string>;

class InvoiceJournalTest : public test::FinanceFixture {
  protected:
    InvoiceJournalTest() {
        doc("EBN", "2600001", "A-001", 10000, 10000, 1000, "01", "2");
        doc("EBN", "2600002", "B-002", 40000, 100, 0, "02", "1", "EUR");
        doc("EBN", "2600003", "C-003", 7000, 7000, 0, "", "3", "HUF", 1, "N");
        doc("EBN", "2600003", "C-003", 5000, 5000, 0, "", "3", "HUF", 2);
        doc("EBN", "2600004", "D-004", 3000, 3000, 0, "01", "2", "HUF", 1, "I", "X");
        doc("EBN", "2600005", "D-005", 3000, 3000, 0, "01", "2", "HUF", 1, "I", "S", 1);
        doc("BBK", "2600006", "a-006", 8000, 8000, 0, "01", "2", "HUF", 1, "I", "N", 1);
        doc("EBN", "2600007", "E-007", 1000, 1000, 0, "01", "2", "HUF", 1, "I", "N", -1,
            "2026.04.01");
    }
    void doc(const std::string& tipus, const std::string& number, const std::string& szamlaszam,
             double bruttoft, double bruttoert, double eloleg, const std::string& site,
             const std::string& fizmod, const std::string& currency = "HUF", int verzio = 1,
             const std::string& aktiv = "I", const std::string& storno = "N", int direction = -1,
             const std::string& bizkelt = "2026.03.05") {
        test::FinDoc d;
        d.tipus = tipus;
        d.bizonylat = number;
        d.szamlaszam = szamlaszam;
        d.verzio = verzio;
        d.aktiv = aktiv;
        d.stornojel = storno;
        d.devizanem = currency;
        d.brutto = bruttoft;
        d.bruttoert = bruttoert;
        d.eloleg = eloleg;
        d.fizmod = fizmod;
        d.bizkelt = bizkelt;
        addDocument(d);
        exec("UPDATE FORGFEJ SET BRUTTOFT = " + std::to_string(bruttoft) +
             ", KESZLIRANY = " + std::to_string(direction) +
             ", TELEPHELY = " + (site.empty() ? std::string("NULL") : "'" + site + "'") +
             ", SZAMLAKELT = BIZKELT WHERE TIPUS = '" + tipus + "' AND BIZONYLAT = '" + number +
             "' AND VERZIO = " + std::to_string(verzio));
    }
    // The demo's lists as the form fills them: customer invoices ticked, every site and mode.
    NaploChoice choice() {
        NaploChoice c{"2026.03.01", "2026.03.31", "", "", {}, {}, {}};
        c.Types = {{"BBK", false}, {"EBN", true}};
        c.Sites = {{"01", true, "K"}, {"02", true, "G"}};
        for (const char* mode : {"0", "1", "2", "3", "4", "9"})
            c.PaymentModes.push_back({mode, true});
        return c;
    }
    // "number value" per row, then the forint total of BRUTTO - ELOLEG.
    Rows run(const NaploChoice& c) {
        const std::string refused = journal.Run(c);
        if (!refused.empty()) return {refused};
        Rows rows;
        double total = 0;
        db::Query& q = journal.Rows();
        for (q.First(); !q.Eof(); q.Next()) {
            const double forint =
                q.FieldByName("BRUTTO").AsFloat() - q.FieldByName("ELOLEG").AsFloat();
            rows.push_back(q.FieldByName("SZAMLASZAM").AsString() + " " +
                           std::to_string(static_cast<long>(forint)));
            total += forint;
        }
        rows.push_back("total " + std::to_string(static_cast<long>(total)));
        return rows;
    }
    InvoiceJournal journal{td};
};

TEST_F(InvoiceJournalTest, DefaultTicksListEveryActiveDocumentOnceWithItsSign) {
    const NaploChoice c = choice();
    const NaploCondition condition = BuildNaploCondition(c);
    EXPECT_EQ(condition.Line, "and F.tipus in (:tipus0)");
    EXPECT_EQ(condition.SiteLetters, "");
    EXPECT_EQ(condition.PaymentCodes, "");
    EXPECT_EQ(run(c), (Rows{"A-001 9000", "B-002 40000", "C-003 5000", "D-004 3000", "D-005 -3000",
                            "total 54000"}));
}

TEST_F(InvoiceJournalTest, ConditionsNarrowTheList) {
    struct Case {
        const char* name;
        void (*change)(NaploChoice&);
        Rows rows;
    } cases[] = {
        {"no site ticked: every site",
         [](NaploChoice& c) {
             c.Sites = {{"01", false, "K"}, {"02", false, "G"}};
         },
         {"A-001 9000", "B-002 40000", "C-003 5000", "D-004 3000", "D-005 -3000", "total 54000"}},
        {"one site: it and the documents without a site",
         [](NaploChoice& c) { c.Sites[0].Ticked = false; },
         {"B-002 40000", "C-003 5000", "total 45000"}},
        {"a mode unticked while the third stays ticked changes nothing",
         [](NaploChoice& c) { c.PaymentModes[1].Ticked = false; },
         {"A-001 9000", "B-002 40000", "C-003 5000", "D-004 3000", "D-005 -3000", "total 54000"}},
        {"third mode unticked: the ticked modes only",
         [](NaploChoice& c) {
             for (NaploEntry& e : c.PaymentModes) e.Ticked = e.Code == "1" || e.Code == "3";
         },
         {"B-002 40000", "C-003 5000", "total 45000"}},
        {"fewer than three modes: no mode condition",
         [](NaploChoice& c) {
             c.PaymentModes = {{"1", true}, {"2", false}};
         },
         {"A-001 9000", "B-002 40000", "C-003 5000", "D-004 3000", "D-005 -3000", "total 54000"}},
        {"range B to C on the first character",
         [](NaploChoice& c) {
             c.SzlaTol = "B";
             c.SzlaIg = "C";
         },
         {"B-002 40000", "C-003 5000", "total 45000"}},
        {"a lower-case range letter never equals the upper-cased letter",
         [](NaploChoice& c) {
             c.SzlaTol = "b";
             c.SzlaIg = "b";
         },
         {"total 0"}},
        {"supplier side: the supplier invoice upper-cased meets the range",
         [](NaploChoice& c) {
             TickSideTypes(c.Types, {"BBK"});
             c.SzlaIg = "A";
         },
         {"a-006 8000", "total 8000"}},
        {"an apostrophe in a range bound is a value",
         [](NaploChoice& c) { c.SzlaTol = "O'B"; },
         {"total 0"}},
        {"no type ticked",
         [](NaploChoice& c) { c.Types[1].Ticked = false; },
         {"Nem választott ki bizonylatfajtát!"}},
        {"no mode ticked with the third unticked",
         [](NaploChoice& c) {
             for (NaploEntry& e : c.PaymentModes) e.Ticked = false;
         },
         {"Nem választott ki fizetési módot!"}},
    };
    for (const Case& k : cases) {
        NaploChoice c = choice();
        k.change(c);
        EXPECT_EQ(run(c), k.rows) << k.name;
    }
}

TEST_F(InvoiceJournalTest, HeaderNamesTheSitesByLetterAndTheModesByCode) {
    NaploChoice c = choice();
    c.Sites[1].Ticked = false;
    for (NaploEntry& e : c.PaymentModes) e.Ticked = e.Code != "0" && e.Code != "2";
    const NaploCondition condition = BuildNaploCondition(c);
    EXPECT_EQ(condition.SiteLetters, "K,");
    EXPECT_EQ(condition.PaymentCodes, "1,3,4,9,");
}

TEST_F(InvoiceJournalTest, UnchangedChoicesQueryOnce) {
    NaploChoice c = choice();
    journal.Run(c);
    journal.Run(c);
    EXPECT_EQ(journal.Queries(), 1);
    c.To = "2026.04.30";
    EXPECT_EQ(run(c).back(), "total 55000");
    EXPECT_EQ(journal.Queries(), 2);
    journal.Forget();
    journal.Run(c);
    EXPECT_EQ(journal.Queries(), 3);
}

}  // namespace
}  // namespace zerib::finance
