// The goods-receipt list's statements, the automatic-price rule and the consumption of
// delivery notes by their invoice, on receipts of the demo company read back from Firebird.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orders/bevet.h"
#include "platform/db/query.h"
#include "receiptsfixture.h"

using namespace zerib;
using namespace zerib::orders;
using Lines = std::vector<std::string>;

namespace {

class ReceiptListTest : public test::ReceiptsFixture {
  protected:
    // The numbers the header query lists for the type(s), year and storno switch.
    Lines listed(const std::string& type, const std::string& second, const std::string& year,
                 bool showStornos) {
        db::Query q(td.db1, "q_forgfej");
        std::vector<std::string> sql = BevetHeaderSql();
        sql[kBevetTypeLine] = BevetTypeLine(second);
        sql[kBevetStornoLine] = BevetStornoLine(showStornos);
        q.SQL().Assign(sql);
        q.ParamByName("tipus").SetValue(type);
        if (!second.empty()) q.ParamByName("tipus2").SetValue(second);
        q.ParamByName("ev").SetValue(year);
        q.Open();
        Lines rows;
        for (q.First(); !q.Eof(); q.Next())
            rows.push_back(q.FieldByName("TIPUS").AsString() + " " +
                           q.FieldByName("BIZONYLAT").AsString());
        return rows;
    }
};

TEST_F(ReceiptListTest, TheHeaderQueryListsTheTypesYearsAndStornosAsked) {
    note("2600001");
    receipt("BBS", "1900001", "N", "2019");
    receipt("BBS", "2600002", "X");
    receipt("BBS", "2600003", "S");
    receipt("BBS", "2600004", "N", "2026", "N");
    receipt("BBU", "2600005");
    receipt("BBN", "2600006");
    receipt("BBK", "1900007", "N", "2019");
    receipt("BBK", "2600008");
    const struct {
        const char *name, *type, *second;
        bool notes;
        bool stornos;
        Lines rows;
    } cases[] = {
        {"notes of every year", "BBS", "", true, false, {"BBS 1900001", "BBS 2600001"}},
        {"with the stornos",
         "BBS",
         "",
         true,
         true,
         {"BBS 1900001", "BBS 2600001", "BBS 2600002", "BBS 2600003"}},
        {"invoices of the working year", "BBK", "", false, false, {"BBK 2600008"}},
        {"two types", "BBU", "BBN", false, false, {"BBU 2600005", "BBN 2600006"}},
    };
    td.WorkingYear = "2024";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(listed(c.type, c.second, BevetListYear(c.notes, td.WorkingYear), c.stornos),
                  c.rows);
    }
}

TEST_F(ReceiptListTest, TheAmountColumnAndTheReturnTypeFollowTheTypesRow) {
    const struct {
        const char* type;
        const char* pair;
        bool forints;
    } cases[] = {{"BBS", "SBS", true},
                 {"BBK", "SBK", true},
                 {"BBD", "SBD", false},
                 {"BIS", "SIS", false},
                 {"BIK", "SIK", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        db::Query q(td.db1, "q_sz_biztip");
        q.SQL().Assign({kBevetDocTypeSql});
        q.ParamByName("kod").SetValue(std::string(c.type));
        q.Open();
        ASSERT_FALSE(q.IsEmpty());
        EXPECT_EQ(q.FieldByName("KODPARJA").AsString(), c.pair);
        EXPECT_EQ(BevetNetInForints(q.FieldByName("BELFOLDI").AsString(), c.type), c.forints);
    }
}

TEST_F(ReceiptListTest, AutomaticSalePricesFollowTheTypeAndTheEdition) {
    const char* editions[] = {"ULMB", "MELTROS", "DEMO"};
    const struct {
        const char* type;
        bool ulmb, meltros, other;
    } cases[] = {{"BBK", true, true, true},    {"BBD", true, true, true},
                 {"BBS", true, true, false},   {"BBB", false, false, false},
                 {"BBU", false, false, false}, {"BIS", false, false, false},
                 {"BIK", false, false, false}};
    for (const auto& c : cases) {
        const bool expected[] = {c.ulmb, c.meltros, c.other};
        for (int e = 0; e < 3; ++e)
            EXPECT_EQ(AutoSalePricesAfterReceipt(c.type, editions[e]), expected[e])
                << c.type << " " << editions[e];
    }
}

TEST_F(ReceiptListTest, OnlyAStoredDocumentCountsAsMadeAndStornoNotesMakeNoInvoice) {
    for (const char* none : {"-", "-1", "", " "}) EXPECT_FALSE(DocumentMade(none)) << none;
    EXPECT_TRUE(DocumentMade("2600001"));
    EXPECT_EQ(NoteInvoiceRefusal("X"), kStornoNoteInvoiceMessage);
    EXPECT_EQ(NoteInvoiceRefusal("S"), kStornoNoteInvoiceMessage);
    EXPECT_EQ(NoteInvoiceRefusal("N"), "");
}

TEST_F(ReceiptListTest, AnInvoiceRetiresItsNotesAndTheirActiveReturns) {
    note("2600001", "S000001", 1);
    note("2600001", "S000001", 2);
    note("2600002");
    note("2600003");
    note("2600'04");
    returnOf("2600011", "2600001");
    returnOf("2600012", "2600001", "X");
    returnOf("2600013", "2600002", "N", "N");
    returnOf("2600014", "2600003");
    ConsumeDeliveryNotes(td, {"BBS", "SBS", "BBK", "2600099", {"2600001", "2600002", "2600'04"}});
    EXPECT_EQ(versions("BBS"),
              (Lines{"2600'04 1 N/N [-> BBK 2600099]", "2600001 1 N/N [-> BBK 2600099]",
                     "2600001 2 N/N [-> BBK 2600099]", "2600002 1 N/N [-> BBK 2600099]",
                     "2600003 1 I/I []"}));
    EXPECT_EQ(versions("SBS"), (Lines{"2600011 1 N/N [-> BBK 2600099]", "2600012 1 I/I []",
                                      "2600013 1 N/N []", "2600014 1 I/I []"}));
}

TEST_F(ReceiptListTest, ANineCharacterNumberRetiresThatNoteOnly) {
    widenDocNumbers();
    note("260000001");
    note("2600000");
    ConsumeDeliveryNotes(td, {"BBS", "SBS", "BBK", "260000099", {"260000001"}});
    EXPECT_EQ(versions("BBS"), (Lines{"2600000 1 I/I []", "260000001 1 N/N [-> BBK 260000099]"}));
}

// More notes than one IN list of the engine takes (1,500) go in groups of the same transaction.
TEST_F(ReceiptListTest, ManyNotesAreRetiredTogether) {
    std::vector<std::string> notes;
    for (int i = 1; i <= 1600; ++i) {
        const std::string n = std::to_string(2600000 + i);
        // Headers alone: the consumption reads no line, and 1 600 stores would take minutes.
        exec(
            "insert into FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, EV) values ('BBS', "
            "'" +
            n + "', 1, 'I', 'N', '2026')");
        notes.push_back(n);
    }
    returnOf("2700001", "2601600");
    ConsumeDeliveryNotes(td, {"BBS", "SBS", "BBK", "2600099", notes});
    EXPECT_EQ(column("select count(*) from FORGFEJ where TIPUS = 'BBS' and AKTIV = 'N'"),
              Lines{"1600"});
    EXPECT_EQ(versions("SBS"), Lines{"2700001 1 N/N [-> BBK 2600099]"});
}

TEST_F(ReceiptListTest, AFailureOnTheReturnsLeavesEveryNoteListed) {
    note("2600001");
    note("2600002");
    returnOf("2600011", "2600002");
    failOnRetiredReturns();
    EXPECT_ANY_THROW(
        ConsumeDeliveryNotes(td, {"BBS", "SBS", "BBK", "2600099", {"2600001", "2600002"}}));
    EXPECT_EQ(versions("BBS"), (Lines{"2600001 1 I/I []", "2600002 1 I/I []"}));
    EXPECT_EQ(versions("SBS"), (Lines{"2600011 1 I/I []"}));
}

}  // namespace
