// The periodic invoice journal on the demo documents of szamlanaplorows.h.

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "finance/szamlanaplo.h"
#include "storedhistory.h"
#include "szamlanaplorows.h"

namespace zerib::finance {
namespace {

using Rows = std::vector<std::string>;

class InvoiceJournalTest : public test::JournalDocuments {
  protected:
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

bool has(const std::vector<std::string>& codes, const std::string& code) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

TEST_F(InvoiceJournalTest, ListsStartWithNoTypeAndEverySiteAndModeTicked) {
    const NaploLists lists = ReadNaploLists(td);
    ASSERT_EQ(lists.Sites.size(), 2u);
    EXPECT_EQ(lists.Sites[0].Entry, (NaploEntry{"01", true, "K"}));
    EXPECT_EQ(lists.Sites[1].Text, "G Győri telephely");
    Rows modes;
    for (const NaploLine& m : lists.PaymentModes)
        modes.push_back(m.Text + (m.Entry.Ticked ? " +" : " -"));
    EXPECT_EQ(modes, (Rows{"0 Pénzügyi rendezést nem igényel +", "1 Készpénz +", "2 Átutalás +",
                           "3 Bankkártya +", "4 Utánvét +", "9 Kompenzáció +"}));
    // Customer types (VEVOI "I") come first; nothing is ticked.
    ASSERT_FALSE(lists.Types.empty());
    EXPECT_TRUE(lists.Types.front().Customer);
    EXPECT_TRUE(std::none_of(lists.Types.begin(), lists.Types.end(),
                             [](const NaploLine& t) { return t.Entry.Ticked; }));
    const auto ebn = std::find_if(lists.Types.begin(), lists.Types.end(),
                                  [](const NaploLine& t) { return t.Entry.Code == "EBN"; });
    ASSERT_NE(ebn, lists.Types.end());
    EXPECT_EQ(ebn->Text, "EBN Számla");
    const Rows customer = SideTypeCodes(lists.Types, false);
    const Rows supplier = SideTypeCodes(lists.Types, true);
    EXPECT_TRUE(has(customer, "EBN") && !has(customer, "BBK"));
    EXPECT_TRUE(has(supplier, "BBK") && !has(supplier, "EBN"));
    // The series draft is a VAT type but no invoice yet: the journal does not offer it.
    EXPECT_FALSE(has(customer, "EB0"));
}

TEST_F(InvoiceJournalTest, HeaderNamesOnlyTheConditionsUsed) {
    NaploCondition c;
    EXPECT_EQ(NaploConditionText(c), "");
    c.PaymentCodes = "1,3,";
    EXPECT_EQ(NaploConditionText(c), " Fizetési módok:1,3,");
    c.SiteLetters = "K,";
    EXPECT_EQ(NaploConditionText(c), "Telephelyek:K, Fizetési módok:1,3,");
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

// Documents the program stored: a sale and a supplier invoice, each cancelled by the storno,
// beside a sale that stays. Each pair sums to nothing; the rows are "type mark value".
class StoredJournalTest : public test::TdFixture {
  protected:
    test::StoredDocuments docs{td};
    InvoiceJournal journal{td};
};

TEST_F(StoredJournalTest, AStornoPairSumsToNothing) {
    docs.store({.date = "2026.03.05"}, {{"A001", 1, 1000}});
    docs.storno("EBN", docs.store({.date = "2026.03.06"}, {{"A001", 2, 1000}}));
    docs.storno("BBK", docs.store({.type = "BBK", .customer = "S000001", .date = "2026.03.07"},
                                  {{"A001", 1, 8000}}));
    NaploChoice c{"2026.01.01", "2026.12.31", "", "", {{"BBK", true}, {"EBN", true}}, {}, {}};
    ASSERT_EQ(journal.Run(c), "");
    Rows rows;
    double total = 0;
    db::Query& q = journal.Rows();
    for (q.First(); !q.Eof(); q.Next()) {
        const double forint = q.FieldByName("BRUTTO").AsFloat() - q.FieldByName("ELOLEG").AsFloat();
        rows.push_back(q.FieldByName("TIPUS").AsString() + " " +
                       q.FieldByName("STORNOJEL").AsString() + " " +
                       std::to_string(static_cast<long>(forint)));
        total += forint;
    }
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows,
              (Rows{"BBK S -10160", "BBK X 10160", "EBN N 1270", "EBN S -2540", "EBN X 2540"}));
    EXPECT_EQ(total, 1270);
}

// A document counts by what the partner owes or is owed, not by its stock direction: an
// advance invoice moves no stock and still asks its 10 000.
TEST_F(StoredJournalTest, AnAdvanceInvoiceCountsItsValue) {
    docs.store({.type = "EBE", .date = "2026.03.05", .columns = {{"ELOLEG", "10000"}}}, {});
    docs.store({.date = "2026.03.06"}, {{"A001", 1, 1000}});
    NaploChoice c{"2026.01.01", "2026.12.31", "", "", {{"EBE", true}, {"EBN", true}}, {}, {}};
    ASSERT_EQ(journal.Run(c), "");
    Rows rows;
    db::Query& q = journal.Rows();
    for (q.First(); !q.Eof(); q.Next())
        rows.push_back(q.FieldByName("TIPUS").AsString() + " " +
                       std::to_string(static_cast<long>(q.FieldByName("BRUTTO").AsFloat())));
    EXPECT_EQ(rows, (Rows{"EBE 10000", "EBN 1270"}));
}

}  // namespace
}  // namespace zerib::finance
