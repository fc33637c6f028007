/*
 * Checks the rules behind the document header: which payment modes and due dates are accepted,
 * which advances can still be deducted, and how look-up texts and copied values are made. The
 * first group works on plain arguments and needs no database. The second stores headers and reads
 * them back through td, so its expected sums follow from the rows written just before. Refusals
 * and notices are returned as text, and an empty string means there is nothing to object to.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "../core/numberingfixture.h"
#include "documents/bizfelheaderrules.h"
#include "platform/db/query.h"
#include "storedhistory.h"

using namespace zerib;
using namespace zerib::documents;
using Lines = std::vector<std::string>;

namespace {

class HeaderCheckRulesTest : public test::NumberingFixture {
  protected:
    // Stores one active header that is not a cancellation, with the same day as its issue and
    // delivery date. The arguments are pasted between quotes, so they must not contain an
    // apostrophe. The amount deducted so far defaults to 0, which leaves an advance fully open.
    void document(const std::string& type, const std::string& number, const std::string& customer,
                  const std::string& date, double gross, const std::string& payMode,
                  double deducted = 0) {
        exec(
            "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, EV, BIZKELT, "
            "TELJKELT, FIZMOD, UGYFELKOD, UGYFELNEV, BRUTTO, ELOLEGBESZ) VALUES ('" +
            type + "', '" + number + "', 1, 'I', 'N', '2026', '" + date + "', '" + date + "', '" +
            payMode + "', '" + customer + "', 'Teszt', " + std::to_string(gross) + ", " +
            std::to_string(deducted) + ")");
    }
};

}  // namespace

TEST(HeaderRules, APaymentMethodOnAnAdvanceInvoiceFollowsWhatTheInvoiceWasMadeFrom) {
    const std::string settled = "Rossz fizetési mód. A bizonylat nem igényel pénzügyi rendezést.";
    const std::string needed = "Rossz fizetési mód. A bizonylat pénzügyi rendezést igényel.";
    struct Case {
        const char *type, *base;
        bool financial;
        std::string refusal;
    };
    // An EBE made from an EBJ, or an EUE from an EUJ, refuses a mode that needs financial
    // settlement. An EBE made from nothing and an EBG made from an EBG refuse one that does not.
    // An EBE made from an EBN passes with such a mode, and so does the EBN, which is not an
    // advance type.
    for (const Case& c : {Case{"EBE", "EBJ", true, settled}, Case{"EUE", "EUJ", true, settled},
                          Case{"EBE", "EBJ", false, ""}, Case{"EBE", "", false, needed},
                          Case{"EBG", "EBG", false, needed}, Case{"EBE", "", true, ""},
                          Case{"EBE", "EBN", false, ""}, Case{"EBN", "", false, ""}}) {
        SCOPED_TRACE(std::string(c.type) + " from " + c.base);
        EXPECT_EQ(AdvancePayModeRefusal(c.type, c.base, c.financial), c.refusal);
    }
}

TEST(HeaderRules, ADueDateBeforeTodayIsAskedRefusedOnBookedSalesAndFreeWithoutFinance) {
    struct Case {
        const char* date;
        bool financial, bookedSales;
        DueDateRule rule;
    };
    // Today is 2026.03.02 in each case. The day before is refused on a booked sale, asked about on
    // another financial document and let through where no finance is involved. Today itself
    // already passes, so the limit is inclusive.
    for (const Case& c : {Case{"2026.03.01", true, true, DueDateRule::Refused},
                          Case{"2026.03.01", true, false, DueDateRule::Asked},
                          Case{"2026.03.01", false, true, DueDateRule::Passes},
                          Case{"2026.03.02", true, true, DueDateRule::Passes},
                          Case{"2026.04.01", true, true, DueDateRule::Passes}}) {
        SCOPED_TRACE(c.date);
        EXPECT_EQ(DueDateRuleOf(c.date, "2026.03.02", c.financial, c.bookedSales), c.rule);
    }
}

TEST(HeaderRules, TheAdvanceListIsSplitAtItsCommas) {
    // Spaces around a number are dropped, and the empty pieces left by a double or closing comma
    // are skipped. The closing comma matters, because the multi-pick button of the header leaves
    // one after its last key.
    EXPECT_EQ(AdvanceNumbers("E000001, E000002,,E000003,"),
              (Lines{"E000001", "E000002", "E000003"}));
    EXPECT_TRUE(AdvanceNumbers(" , ").empty());
}

TEST(HeaderRules, AnUnsettledAdvanceIsNoticedByWhatIsMissing) {
    // The invoice amounts to 12700. With nothing missing there is no notice, with 1700 missing the
    // text names the shortfall, and with the full 12700 missing it says that no settlement arrived
    // at all.
    const AdvanceInvoice advance{12700, 0, "V1", "Teszt", ""};
    EXPECT_EQ(UnsettledAdvanceNotice(advance, 0, "EBE"), "");
    EXPECT_EQ(UnsettledAdvanceNotice(advance, 1700, "EBE"),
              "Az előlegszámlára nem érkezett meg a teljes összeg, hiányzik 1 700");
    EXPECT_EQ(UnsettledAdvanceNotice(advance, 12700, "EBG"),
              "A foglalóra nem érkezett kiegyenlítés");
}

// The look-up text names its table and columns; the key value is bound, never spliced.
TEST_F(HeaderCheckRulesTest, ALookUpTextReadsOnlyWhatTheSchemaHasAndBindsTheKey) {
    // A table made just for this test, with one key containing an apostrophe and one key on two
    // rows. The first shows that the key needs no escaping by the caller, the second that several
    // hits are joined with a comma and a space.
    ddl("CREATE TABLE TESZTNEV (KOD VARCHAR(10), NEV VARCHAR(20))");
    exec("INSERT INTO TESZTNEV (KOD, NEV) VALUES ('O''B', 'Aposztróf Bt.')");
    exec("INSERT INTO TESZTNEV (KOD, NEV) VALUES ('K2', 'Első')");
    exec("INSERT INTO TESZTNEV (KOD, NEV) VALUES ('K2', 'Második')");
    const std::map<std::string, std::string> header{{"UGYFELKOD", "O'B"}, {"RAKTAR", "K2"}};
    // A field the header lacks reads as empty; the FIZMOD case below uses this to show that an
    // empty key finds no text.
    const auto value = [&](const std::string& field) {
        const auto found = header.find(field);
        return found == header.end() ? std::string() : found->second;
    };
    struct Case {
        const char* definition;
        const char* text;
    };
    // Definitions that name an unknown table, column or key column, or that do not have the
    // expected form, give an empty text and no error. The one with SQL after the column name is
    // treated the same way: its column part is not a column of the table.
    for (const Case& c :
         {Case{"TESZTNEV.NEV,KOD=UGYFELKOD", "Aposztróf Bt."},
          Case{"TESZTNEV.NEV,KOD=RAKTAR", "Első, Második"}, Case{"TESZTNEV.NEV,KOD=FIZMOD", ""},
          Case{"NINCSILYEN.NEV,KOD=UGYFELKOD", ""}, Case{"TESZTNEV.NINCS,KOD=UGYFELKOD", ""},
          Case{"TESZTNEV.NEV,NINCS=UGYFELKOD", ""},
          Case{"TESZTNEV.NEV FROM TESZTNEV;--,KOD=UGYFELKOD", ""}, Case{"TESZTNEV NEV", ""}}) {
        SCOPED_TRACE(c.definition);
        EXPECT_EQ(PlusFieldText(td, c.definition, value), c.text);
    }
}

TEST_F(HeaderCheckRulesTest, AKnownPostcodeGivesItsTownAndAnUnknownNothing) {
    // The result is a list of header field and value pairs, so the caller can write them without
    // knowing which fields a postcode fills.
    EXPECT_EQ(PostcodeFields(td, "6720"),
              (std::vector<std::pair<std::string, std::string>>{{"UGYFELVARO", "Szeged"}}));
    EXPECT_TRUE(PostcodeFields(td, "0000").empty());
}

TEST_F(HeaderCheckRulesTest, TheCustomersCashThisMonthCountsBookedSalesPaidCash) {
    document("EBN", "C1", "V000001", "2026.03.01", 1000, "1");
    document("EBN", "C2", "V000001", "2026.03.20", 2500, "1");
    document("EBN", "C3", "V000001", "2026.02.28", 4000, "1");  // the month before
    document("EBN", "C4", "V000001", "2026.03.05", 8000, "2");  // by transfer
    document("EBS", "C5", "V000001", "2026.03.05", 9000, "1");  // not booked
    document("EBN", "C6", "V000002", "2026.03.05", 7000, "1");  // another customer
    // Just C1 and C2 meet all the conditions: 1000 + 2500 = 3500. The other four each fail exactly
    // one of them, so a dropped condition would show in the sum.
    EXPECT_EQ(MonthlyCash(td, "V000001", "2026.03.25"), 3500);
    EXPECT_EQ(MonthlyCash(td, "V000003", "2026.03.25"), 0);
}

TEST_F(HeaderCheckRulesTest, TheCustomersAdvancesStillToDeductAreListedWithTheirSum) {
    // The open part is 12700 - 2700.4 = 9999.6, which the notice prints as 10000.
    document("EBE", "E1", "V000001", "2026.03.01", 12700, "2", 2700.4);
    document("EBE", "E2", "V000001", "2026.03.02", 5000, "2");
    document("EBE", "E3", "V000001", "2026.03.03", 5000, "2", 5000);  // deducted in full
    document("EBE", "E4", "V000002", "2026.03.04", 6000, "2");
    // E3 has nothing left and E4 belongs to someone else, so two lines remain. Their sum, 9999.6 +
    // 5000 = 14999.6, is printed as 15000.
    EXPECT_EQ(OpenAdvanceNotice(td, "EBE", "V000001"),
              "Van beszámítható előlegszámla:\n\nEBE E1 2026.03.01 10000 Ft\nEBE E2 2026.03.02 "
              "5000 Ft\n\nÖsszesen beszámítható: 15000");
    EXPECT_EQ(OpenAdvanceNotice(td, "EBE", "V000003"), "");
}

// Documents still in entry at another desk (their headers written with the totals the entry's
// panel shows, a line written) count nowhere: not in the customer's cash this month, nor as
// advances to deduct. The figures with the drafts open are those of the stored documents.
TEST_F(HeaderCheckRulesTest, DocumentsStillInEntryCountInNeitherCashNorAdvances) {
    test::StoredDocuments docs(td);
    docs.store({.type = "EBN", .date = "2026.03.05", .payMode = "1"},
               {{"A001", 2, 1000.4}, {"B002", 1, 333.3, "1", 5}});
    docs.store({.type = "EBE", .date = "2026.03.01", .columns = {{"ELOLEG", "12700.5"}}}, {});
    // Taken before the drafts are opened. The two assertions below make sure that there is
    // something to compare, since two empty results would be equal as well.
    const double cash = MonthlyCash(td, "V000001", "2026.03.25");
    const std::string advances = OpenAdvanceNotice(td, "EBE", "V000001");
    ASSERT_GT(cash, 0);
    ASSERT_NE(advances, "");

    // One store for each draft, so both documents are in entry at the same time.
    test::EntryStore sale(td), advance(td);
    // Customer, month and payment mode are those that the cash sum looks for, so being still in
    // entry is what keeps the 1270 out.
    test::OpenDraft(sale, "EBN", "V000001", "2026.03.10", {{"A001", 1, 1000}},
                    {{"FIZMOD", "1"}, {"BRUTTO", "1270"}});
    // With nothing deducted, the whole 5000 would be listed if the draft counted as an advance.
    test::OpenDraft(advance, "EBE", "V000001", "2026.03.10", {},
                    {{"ELOLEG", "5000"}, {"BRUTTO", "5000"}, {"ELOLEGBESZ", "0"}});
    EXPECT_EQ(MonthlyCash(td, "V000001", "2026.03.25"), cash);
    EXPECT_EQ(OpenAdvanceNotice(td, "EBE", "V000001"), advances);
    advance.leave();
    sale.leave();
}

TEST_F(HeaderCheckRulesTest, ACopyMapCopiesAValueOnlyWhereTheTargetLacksIt) {
    // Three kinds of map rows are tried: "+" adds the value to what the target holds, a row
    // without an operation replaces it, and one naming a column that the header query lacks is
    // passed over without an error.
    exec(
        "INSERT INTO PVEZERLO (PANEL, QMEZO, SZOTMEZO, MUVELET) VALUES ('TESZT', 'KOMMENT', "
        "'NEV', '+')");
    exec("INSERT INTO PVEZERLO (PANEL, QMEZO, SZOTMEZO) VALUES ('TESZT', 'UGYFELNEV', 'NEV')");
    exec("INSERT INTO PVEZERLO (PANEL, QMEZO, SZOTMEZO) VALUES ('TESZT', 'NINCSILYEN', 'NEV')");
    db::Query customer(td.db1, "q_ugyfel");
    customer.SQL().Add("Select * From UGYFEL Where KOD = 'V000002'");
    customer.Open();
    db::Query header(td.db1, "q_header");
    // The condition is never true, so the query brings the columns but no row. With cached updates
    // the appended row stays in memory, and Cancel at the end discards it.
    header.SQL().Add("Select KOMMENT, UGYFELNEV From FORGFEJ Where 1 = 0");
    header.SetCachedUpdates(true);
    header.Open();
    header.Append();
    header.FieldByName("KOMMENT").SetAsString("Szállítás:");
    header.FieldByName("UGYFELNEV").SetAsString("Régi Kft.");
    CopyByPanelMap(td, "TESZT", header, customer);
    EXPECT_EQ(header.FieldByName("KOMMENT").AsString(), "Szállítás: Béta Barkács Bt.");
    EXPECT_EQ(header.FieldByName("UGYFELNEV").AsString(), "Béta Barkács Bt.");
    // The second run must not add the name again, because the comment already contains it. Picking
    // the same customer twice therefore leaves the comment as it was.
    CopyByPanelMap(td, "TESZT", header, customer);
    EXPECT_EQ(header.FieldByName("KOMMENT").AsString(), "Szállítás: Béta Barkács Bt.");
    header.Cancel();
}
