// The goods-receipt list's statements, the automatic-price rule and the consumption of
// delivery notes by their invoice, on receipts of the demo company read back from Firebird.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "documents/vszallevlist.h"
#include "orders/bevet.h"
#include "orders/vvisszaru.h"
#include "platform/db/query.h"
#include "receiptsfixture.h"

using namespace zerib;
using namespace zerib::orders;
using Lines = std::vector<std::string>;

namespace {

class ReceiptListTest : public test::ReceiptsFixture {
  protected:
    // "type label" of what the header query lists for the type(s), year and storno switch,
    // sorted.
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
                           labelled(q.FieldByName("BIZONYLAT").AsString()));
        std::sort(rows.begin(), rows.end());
        return rows;
    }
};

TEST_F(ReceiptListTest, TheHeaderQueryListsTheTypesYearsAndStornosAsked) {
    note("N1");
    receipt("BBS", "N2019", "S000001", "2019");
    note("NX");
    cancel("BBS", "NX");
    // A note stored again: its first version is no longer active.
    note("NV");
    nextVersion("BBS", "NV");
    receipt("BBU", "U1");
    receipt("BBN", "UN1");
    receipt("BBK", "K2019", "S000001", "2019");
    receipt("BBK", "K1");
    const struct {
        const char *name, *type, *second;
        bool notes;
        bool stornos;
        Lines rows;
    } cases[] = {
        {"notes of every year", "BBS", "", true, false, {"BBS N1", "BBS N2019", "BBS NV"}},
        {"with the stornos",
         "BBS",
         "",
         true,
         true,
         {"BBS N1", "BBS N2019", "BBS NV", "BBS NX", "BBS NX storno"}},
        {"invoices of the working year", "BBK", "", false, false, {"BBK K1"}},
        {"two types", "BBU", "BBN", false, false, {"BBN UN1", "BBU U1"}},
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
    note("N1");
    nextVersion("BBS", "N1");
    note("N2");
    note("N3");
    note("N4");
    // The company's number mask puts an apostrophe into the next note's number.
    test::SetNumberMask(td, "yy'bn4");
    note("N'5");
    test::SetNumberMask(td, "yybn4");
    returnOf("RX", "N2");
    cancel("SBS", "RX");
    returnOf("R2", "N2");
    // A return typed again without its note: its earlier version alone names the note.
    returnOf("R3", "N3");
    nextVersion("SBS", "R3");
    returnOf("R4", "N4");
    ConsumeDeliveryNotes(td,
                         {"BBS", "SBS", "BBK", "K99", {no("N1"), no("N2"), no("N3"), no("N'5")}});
    EXPECT_EQ(versions("BBS"),
              (Lines{"N'5 1 N/N [-> BBK K99]", "N1 1 N/N [-> BBK K99]", "N1 2 N/N [-> BBK K99]",
                     "N2 1 N/N [-> BBK K99]", "N3 1 N/N [-> BBK K99]", "N4 1 I/I []"}));
    EXPECT_EQ(versions("SBS"), (Lines{"R2 1 N/N [-> BBK K99]", "R3 1 N/N []", "R3 2 I/I []",
                                      "R4 1 I/I []", "RX 1 I/I []", "RX storno 1 I/I []"}));
}

// A return of the note still in entry at another desk (the note's number typed as its base, its
// header and a line written) is its entry's: the invoice retires the note and the stored return
// and leaves the draft as it is, to be stored or left by its desk.
TEST_F(ReceiptListTest, AnInvoiceLeavesAReturnStillInEntryToItsDesk) {
    note("N1");
    returnOf("R1", "N1");
    test::EntryStore entry(td);
    test::OpenDraft(entry, "SBS", "S000001", "2026.06.02", {{"A001", 1, 500}},
                    {{"ALAPBIZSZ", no("N1")}});
    ConsumeDeliveryNotes(td, {"BBS", "SBS", "BBK", "K99", {no("N1")}});
    EXPECT_EQ(versions("BBS"), Lines{"N1 1 N/N [-> BBK K99]"});
    const std::string draft = entry.doc.tempNumber;
    EXPECT_EQ(versions("SBS"), (Lines{"R1 1 N/N [-> BBK K99]", draft + " 1 I/I []"}));
    entry.leave();
}

TEST_F(ReceiptListTest, ANineCharacterNumberRetiresThatNoteOnly) {
    widenDocNumbers();
    wideReceipt("BBS", "260000001");
    wideReceipt("BBS", "2600000");
    ConsumeDeliveryNotes(td, {"BBS", "SBS", "BBK", "K99", {"260000001"}});
    EXPECT_EQ(versions("BBS"), (Lines{"2600000 1 I/I []", "260000001 1 N/N [-> BBK K99]"}));
}

// More notes than one IN list of the engine takes (1,500) go in groups of the same transaction.
TEST_F(ReceiptListTest, ManyNotesAreRetiredTogether) {
    std::vector<std::string> notes;
    for (int i = 1; i < 1600; ++i) {
        const std::string n = std::to_string(2600000 + i);
        // Headers alone: the consumption reads no line, and 1 600 stores would take minutes.
        exec(
            "insert into FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, EV) values ('BBS', "
            "'" +
            n + "', 1, 'I', 'N', '2026')");
        notes.push_back(n);
    }
    // The last of them a stored note given back by the return.
    notes.push_back(note("N"));
    returnOf("R", "N");
    ConsumeDeliveryNotes(td, {"BBS", "SBS", "BBK", "K99", notes});
    EXPECT_EQ(column("select count(*) from FORGFEJ where TIPUS = 'BBS' and AKTIV = 'N'"),
              Lines{"1600"});
    EXPECT_EQ(versions("SBS"), Lines{"R 1 N/N [-> BBK K99]"});
}

TEST_F(ReceiptListTest, AFailureOnTheReturnsLeavesEveryNoteListed) {
    note("N1");
    note("N2");
    returnOf("R2", "N2");
    failOnRetiredReturns();
    EXPECT_ANY_THROW(ConsumeDeliveryNotes(td, {"BBS", "SBS", "BBK", "K99", {no("N1"), no("N2")}}));
    EXPECT_EQ(versions("BBS"), (Lines{"N1 1 I/I []", "N2 1 I/I []"}));
    EXPECT_EQ(versions("SBS"), (Lines{"R2 1 I/I []"}));
}

// What a document made of notes consumes of them is written in its own store: the customer's
// notes closed by their invoice, the supplier's notes retired by his invoice (their goods leave
// stock with them, the invoice's take their place) and a return note marked by its invoice.
// A failure anywhere stores nothing and leaves the notes and the stock as they were; a note a
// document was made of meanwhile is refused by its number, however the list still showed it.
TEST_F(ReceiptListTest, ADocumentMadeOfNotesConsumesThemInItsOwnStore) {
    struct Case {
        const char* name;
        const char* noteType;
        const char* madeType;
        const char* partner;
        std::function<core::SourceConsumption(const std::string& note)> consumption;
        const char* lines;  // the note's lines once it is consumed
    };
    const Case cases[] = {
        {"customer note", "EBS", "EBN", "V000001",
         [](const std::string& n) { return documents::DeliveryNoteClosing("EBS", "VBS", {n}); },
         "I"},
        {"supplier note", "BBS", "BBK", "S000001",
         [](const std::string& n) { return NoteInvoiceConsumption("BBS", "SBS", {n}); }, "N"},
        {"return note", "SBS", "SBK", "S000001",
         [](const std::string& n) { return ReturnNoteInvoicing("SBS", n); }, "I"},
    };
    const auto stock = [this] {
        return column("select coalesce(sum(RAKTARON), 0) from KESZLET where ARUKOD = 'A001'");
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string label = std::string(c.name) + " ";
        if (std::string(c.noteType) == "SBS") receipt("BBS", label + "received", c.partner);
        const std::string note = receipt(c.noteType, label + "note", c.partner);
        const Lines before = stock();
        const std::string standing = label + "note 1 I/I []";
        const auto noteState = [&] {
            for (const std::string& row : versions(c.noteType))
                if (row.rfind(label + "note ", 0) == 0) return row;
            return std::string("none");
        };
        const auto made = [&] {
            return column(std::string("select count(*) from FORGFEJ where TIPUS = '") + c.madeType +
                          "'");
        };
        const Lines none = made();

        ddl(std::string("create exception E_NOTE_TEST 'note locked'"));
        ddl(std::string("create trigger T_NOTE_TEST for FORGFEJ before update as begin if "
                        "(new.TIPUS = '") +
            c.noteType + "' and new.SORS starting with '->') then exception E_NOTE_TEST; end");
        EXPECT_ANY_THROW(
            receipt(c.madeType, label + "failed", c.partner, "2026", "A001", c.consumption(note)));
        EXPECT_EQ(made(), none);
        EXPECT_EQ(noteState(), standing);
        EXPECT_EQ(stock(), before);
        ddl("drop trigger T_NOTE_TEST");
        ddl("drop exception E_NOTE_TEST");

        const std::string invoice =
            receipt(c.madeType, label + "made", c.partner, "2026", "A001", c.consumption(note));
        EXPECT_EQ(noteState(),
                  label + "note 1 N/" + c.lines + " [-> " + c.madeType + " " + label + "made]");
        // A supplier's invoice of his note takes its goods' place; the others leave stock as
        // their own types move it.
        if (std::string(c.noteType) == "BBS") EXPECT_EQ(stock(), before);

        messages.clear();
        EXPECT_ANY_THROW(
            receipt(c.madeType, label + "again", c.partner, "2026", "A001", c.consumption(note)));
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find(note), std::string::npos) << messages[0];
        EXPECT_EQ(column(std::string("select BIZONYLAT from FORGFEJ where TIPUS = '") + c.madeType +
                         "' and SORS is null and BIZONYLAT = '" + invoice + "'"),
                  Lines{invoice});
        EXPECT_EQ(made(), Lines{std::to_string(std::stoi(none[0]) + 1)});
    }
}

}  // namespace
