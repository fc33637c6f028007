// The periodic invoice journal on the stored history and the documents of szamlanaplorows.h.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/altproc.h"
#include "finance/szamlanaplo.h"
#include "platform/text/utf8.h"
#include "storedhistory.h"
#include "szamlanaplorows.h"

namespace zerib::finance {
namespace {

using Rows = std::vector<std::string>;

class InvoiceJournalTest : public test::JournalDocuments {
  protected:
    // The lists as the form fills them, the customer types ticked, over the history's year.
    NaploChoice choice() {
        const NaploLists lists = ReadNaploLists(td);
        NaploChoice c{day("01.01"), day("12.31"), "", "", {}, {}, {}};
        for (const NaploLine& t : lists.Types) c.Types.push_back(t.Entry);
        TickSideTypes(c.Types, SideTypeCodes(lists.Types, false));
        for (const NaploLine& s : lists.Sites) c.Sites.push_back(s.Entry);
        for (const NaploLine& m : lists.PaymentModes) c.PaymentModes.push_back(m.Entry);
        return c;
    }
    // "number value" per row, then the forint total of BRUTTO - ELOLEGFT.
    Rows run(const NaploChoice& c) {
        const std::string refused = journal.Run(c);
        if (!refused.empty()) return {refused};
        Rows rows;
        double total = 0;
        db::Query& q = journal.Rows();
        for (q.First(); !q.Eof(); q.Next()) {
            const double forint =
                q.FieldByName("BRUTTO").AsFloat() - q.FieldByName("ELOLEGFT").AsFloat();
            rows.push_back(q.FieldByName("SZAMLASZAM").AsString() + " " +
                           std::to_string(static_cast<long>(forint)));
            total += forint;
        }
        rows.push_back("total " + std::to_string(static_cast<long>(total)));
        return rows;
    }
    // The customer side of the year (szamlanaplorows.h).
    Rows year() const {
        const test::StoredHistory& h = history;
        // May to July: the advance invoices, the cash invoice and the final invoices less the
        // advances they deduct (the euro one's 251 186 forints less the 99 600 forints its
        // 254 EUR advance was invoiced at, 392.1234).
        return {h.euroInvoice + " 50800", h.junEuroFinal + " 151586", h.mayAdvance5 + " 105000",
                h.mayEuroAdvance + " 99600", h.junAdvance27 + " 127000", site02 + " 2540",
                h.janAlfa + " 43815", h.janBeta + " 31700", h.janCash + " 6350",
                h.febAlfa + " 62738", h.febBeta + " 9525", h.febBetaStorno + " -9525",
                h.febInvoiced + " 7620", h.marKovacs + " 11990", h.creditNote + " -6350",
                // April: Béta's invoice with its end-value items, Alfa's and Kovács's; the
                // credit note and its storno, the return and its storno, each against the other.
                h.aprFreight + " 14137", h.aprAlfa + " 9906", h.aprKovacs + " 7620",
                h.aprCreditNote + " -2540", h.aprCreditStorno + " 2540", h.mayCash5 + " 1050",
                h.junFinal + " 569000", h.julFinal + " 254000",
                // August: Alfa's cancelled invoice and its storno.
                h.augPaidInvoice + " 127000", h.augPaidStorno + " -127000",
                h.customerReturn + " -9906", h.aprReturn + " -9906", h.aprReturnStorno + " 9906",
                "total 1540196"};
    }
    std::string yy() const { return history.year.substr(2); }
    InvoiceJournal journal{td};
};

TEST_F(InvoiceJournalTest, DefaultTicksListEveryActiveDocumentOnceWithItsSign) {
    const NaploChoice c = choice();
    const NaploCondition condition = BuildNaploCondition(c);
    EXPECT_EQ(condition.Line.rfind("and F.tipus in (:tipus0, :tipus1", 0), 0u) << condition.Line;
    EXPECT_EQ(condition.SiteLetters, "");
    EXPECT_EQ(condition.PaymentCodes, "");
    EXPECT_EQ(run(c), year());
}

TEST_F(InvoiceJournalTest, ConditionsNarrowTheList) {
    const test::StoredHistory& h = history;
    struct Case {
        std::string name;
        std::function<void(NaploChoice&)> change;
        Rows rows;
    } cases[] = {
        {"no site ticked: every site",
         [](NaploChoice& c) {
             for (NaploEntry& e : c.Sites) e.Ticked = false;
         },
         year()},
        {"the central site unticked: Győr's invoice",
         [](NaploChoice& c) { c.Sites[0].Ticked = false; },
         {site02 + " 2540", "total 2540"}},
        {"a mode unticked while the third stays ticked changes nothing",
         [](NaploChoice& c) { c.PaymentModes[1].Ticked = false; }, year()},
        {"third mode unticked: the ticked modes only",
         [](NaploChoice& c) {
             for (NaploEntry& e : c.PaymentModes) e.Ticked = e.Code == "1" || e.Code == "3";
         },
         {site02 + " 2540", h.janCash + " 6350", h.mayCash5 + " 1050", "total 9940"}},
        {"fewer than three modes: no mode condition",
         [](NaploChoice& c) {
             c.PaymentModes = {{"1", true}, {"2", false}};
         },
         year()},
        {"range of whole numbers",
         [&h](NaploChoice& c) {
             c.SzlaTol = h.janBeta;
             c.SzlaIg = h.febAlfa;
         },
         {h.janBeta + " 31700", h.janCash + " 6350", h.febAlfa + " 62738", "total 100788"}},
        {"range on the first characters: the euro invoices' letter",
         [this](NaploChoice& c) { c.SzlaTol = c.SzlaIg = yy() + "KD"; },
         {h.euroInvoice + " 50800", h.junEuroFinal + " 151586", "total 202386"}},
        {"a lower-case range letter never equals the upper-cased letter",
         [this](NaploChoice& c) { c.SzlaTol = c.SzlaIg = yy() + "Kn"; },
         {"total 0"}},
        {"supplier side: receipts less the supplier return",
         [this](NaploChoice& c) {
             TickSideTypes(c.Types, SideTypeCodes(ReadNaploLists(td).Types, true));
         },
         // The history's receipts and return were stored without the supplier's number; April's
         // receipt (38 000 + VAT) and its storno take each other back, and so August's receipt
         // (76 000 + VAT) and the invoice of its delivery note (7 000 + VAT) with theirs.
         {" 44450", " 25400", " 96520", " 48260", " -48260", " 96520", " -96520", " 8890", " -8890",
          "a-006 10160", " -5080", "total 171450"}},
        {"supplier side: the supplier's number upper-cased meets the range",
         [](NaploChoice& c) {
             TickSideTypes(c.Types, {"BBK"});
             c.SzlaTol = c.SzlaIg = "A";
         },
         {"a-006 10160", "total 10160"}},
        {"an apostrophe in a range bound is a value",
         [](NaploChoice& c) { c.SzlaTol = "O'B"; },
         {"total 0"}},
        {"no type ticked",
         [](NaploChoice& c) {
             for (NaploEntry& e : c.Types) e.Ticked = false;
         },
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
    c.SzlaTol = c.SzlaIg = yy() + "KD";
    EXPECT_EQ(run(c).back(), "total 202386");
    EXPECT_EQ(journal.Queries(), 2);
    journal.Forget();
    journal.Run(c);
    EXPECT_EQ(journal.Queries(), 3);
}

// Documents the program stored: a sale and a supplier invoice, each cancelled by the storno,
// beside a sale that stays. Each pair sums to nothing; the rows are "type mark value".
class StoredJournalTest : public test::TdFixture {
  protected:
    // The year the documents are recorded in: the stores record them today.
    NaploChoice thisYear(std::vector<NaploEntry> types) const {
        const std::string year = core::TodayText().substr(0, 4);
        return {year + ".01.01", year + ".12.31", "", "", std::move(types), {}, {}};
    }
    test::StoredDocuments docs{td};
    InvoiceJournal journal{td};
};

TEST_F(StoredJournalTest, AStornoPairSumsToNothing) {
    docs.store({}, {{"A001", 1, 1000}});
    docs.storno("EBN", docs.store({}, {{"A001", 2, 1000}}));
    docs.storno("BBK", docs.store({.type = "BBK", .customer = "S000001"}, {{"A001", 1, 8000}}));
    const NaploChoice c = thisYear({{"BBK", true}, {"EBN", true}});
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
    docs.store({.type = "EBE", .columns = {{"ELOLEG", "10000"}}}, {});
    docs.store({}, {{"A001", 1, 1000}});
    const NaploChoice c = thisYear({{"EBE", true}, {"EBN", true}});
    ASSERT_EQ(journal.Run(c), "");
    Rows rows;
    db::Query& q = journal.Rows();
    for (q.First(); !q.Eof(); q.Next())
        rows.push_back(q.FieldByName("TIPUS").AsString() + " " +
                       std::to_string(static_cast<long>(q.FieldByName("BRUTTO").AsFloat())));
    EXPECT_EQ(rows, (Rows{"EBE 10000", "EBN 1270"}));
}

// A sale typed at a desk and left in entry lives in the database under its temporary number,
// recorded today like the stored one; it is no invoice until the store numbers it, so the journal
// lists only the stored sale.
TEST_F(StoredJournalTest, ASaleStillInEntryIsNotJournalled) {
    const std::string stored = docs.store({}, {{"A001", 1, 1000}});
    test::EntryStore draft(td);
    test::OpenDraft(draft, "EBN", "V000001", core::TodayText(), {{"A001", 2, 1000}});
    ASSERT_EQ(journal.Run(thisYear({{"EBN", true}})), "");
    Rows rows;
    db::Query& q = journal.Rows();
    for (q.First(); !q.Eof(); q.Next())
        rows.push_back(text::trim(q.FieldByName("BIZONYLAT").AsString()) + " " +
                       std::to_string(static_cast<long>(q.FieldByName("BRUTTO").AsFloat())));
    EXPECT_EQ(rows, (Rows{stored + " 1270"}));
    draft.leave();
}

}  // namespace
}  // namespace zerib::finance
