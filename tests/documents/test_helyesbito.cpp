/*
 * Checks the rules of correcting a stored invoice without any window, against a real database.
 * StartCorrection creates a draft header under a temporary number; each corrected line then adds a
 * reversal of the old quantity and, unless the new one is 0, a replacement line. The state object
 * carries the draft number, the edit mode and the set of lines already replaced from call to call,
 * so the order of steps within a test matters. The stock on hand moves with each line written or
 * deleted, which the tests use as a second proof of the result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../core/numberingfixture.h"
#include "documents/bizfellimits.h"
#include "documents/helyesbito.h"

using namespace zerib;
using namespace zerib::documents;
using Rows = std::vector<std::string>;

namespace {

// A stored invoice of the demo company (A001 5 pieces at line 10, B002 3 at line 20, B001 2 at
// line 110) corrected under the temporary number "TR00123"; every row is read back from
// Firebird and the quantities on hand are kept by the stock triggers.
class CorrectionRulesTest : public test::NumberingFixture {
  protected:
    // With the counter at 122 the next temporary number is TR00123, which the tests name outright.
    CorrectionRulesTest() {
        setCounter("TRANZ", 122);
        td.UserWarehouse = "1";
        invoice("26N0001", "HUF", 1, 3900);
    }
    // The queries are built on the fixture's td, so they are freed here, before the base class
    // takes td down.
    ~CorrectionRulesTest() override { delete q_; }

    // The price applies to the A001 line alone; B002 stays at 5000 and B001 at 750 whatever the
    // currency.
    void invoice(const std::string& number, const std::string& currency, double rate, double price,
                 const std::string& extra = "", const std::string& extraValues = "") {
        exec(
            "insert into FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, HELYESBITO, RAKTAR, "
            "UGYFELKOD, UGYFELNEV, SZAMLASZAM, SZAMLAKELT, TELJKELT, FIZHATIDO, DEVIZANEM, "
            "ARFOLYAM, DEFAULT_AR, ENGEDSZAZ2, AFAS" +
            extra + ") values ('EBN', '" + number + "', 1, 'I', 'N', 'N', '1', 'V000001', " +
            "'Alfa Építő Kft.', '" + number + "', '2026.11.02', '2026.11.02', '2026.11.17', '" +
            currency + "', " + std::to_string(rate) + ", 'ELADAR', 0, 'I'" + extraValues + ")");
        line(number, 10, "A001", 5, price);
        line(number, 20, "B002", 3, 5000);
        line(number, 110, "B001", 2, 750);
    }
    // Without a discount the net price equals the entered one, and the amounts follow from it: 5
    // at 3900 gives 19500 net, 5265 VAT and 24765 gross. The mark is M for a reversal, H for a
    // replacement and empty for an ordinary line.
    void line(const std::string& number, int tetelsor, const std::string& article, double quantity,
              double price, const std::string& mark = "") {
        const auto n = [](double v) { return std::to_string(v); };
        exec(
            "insert into FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, MENNYISEG, "
            "INPUTAR, ENGEDMENY, NETTOAR, ATLAGAR, AFAKULCS, AFASZORZO, NETTO, AFA, BRUTTO, AKTIV, "
            "HELYESBITO, EAN) values ('EBN', '" +
            number + "', 1, " + std::to_string(tetelsor) + ", '1', '" + article + "', " +
            n(quantity) + ", " + n(price) + ", 0, " + n(price) + ", 1000, '27', 0.27, " +
            n(quantity * price) + ", " + n(quantity * price * 0.27) + ", " +
            n(quantity * price * 1.27) + ", 'I', '" + mark + "', 'EAN" + article + "')");
    }

    CorrectionQueries& q() { return *q_; }
    void start(const std::string& number = "26N0001") {
        st.orig = {"EBN", number, 1, number, "VNAGYKER"};
        // A failed assertion here leaves this helper but not the test that called it.
        ASSERT_TRUE(StartCorrection(td, st, q()));
    }
    // Corrects the invoice's line to a quantity by the way of "&OK"; the refusal said, else "".
    std::string correct(int tetelsor, const std::string& quantity, const std::string& price = "",
                        const std::string& number = "") {
        messages.clear();
        // The line number alone is not enough, since the list can also hold lines of earlier
        // corrections with the same numbers. An empty number means the invoice being corrected.
        EXPECT_TRUE(q().q_forgsor.Locate(
            "BIZONYLAT;TETELSOR",
            {db::Value(number.empty() ? st.orig.OrigDocNumber : number), db::Value(tetelsor)}));
        const CorrectionLine upper = ReadCorrectionLine(q().q_forgsor);
        // Decides whether the line may be corrected at all, before any edit is looked at; nothing
        // is written on a refusal.
        const CorrectRefusal refusal = CheckLineToCorrect(st, upper);
        if (!refusal.message.empty()) return refusal.message;
        CorrectionLineEdits edits = LineEditsOf(q().q_forgsor);
        edits.MENNYISEG = quantity;
        if (!price.empty()) edits.INPUTAR = price;
        st.EditMode = "modify";
        // A true result means the edit was refused. The mode then has to go back to "browse" by
        // hand, and the reason is the last message shown.
        if (ValidateLine(td, st, edits, upper.MENNYISEG)) {
            st.EditMode = "browse";
            return messages.empty() ? "refused" : messages.back();
        }
        // The null pointer says that no existing replacement is being changed, so a new reversal
        // and replacement are written.
        StoreCorrectionLine(td, st, edits, upper, nullptr, {});
        return "";
    }
    // Each row reads: line number, article, quantity, mark, TKULD. TKULD holds the number of the
    // invoice line on a fresh replacement and 0 on a reversal.
    Rows draft() {
        return column(
            "select TETELSOR || ' ' || ARUKOD || ' ' || cast(MENNYISEG as integer) || ' ' || "
            "HELYESBITO || ' ' || TKULD from FORGSOR where BIZONYLAT = '" +
            st.DraftNumber + "' order by TETELSOR");
    }
    std::string onHand(const std::string& article) {
        return column(
                   "select cast(RAKTARON as integer) from KESZLET where RAKTAR = '1' and "
                   "ARUKOD = '" +
                   article + "'")
            .at(0);
    }

    CorrectionState st;
    CorrectionQueries* q_ = new CorrectionQueries(td);
};

}  // namespace

TEST_F(CorrectionRulesTest, TheDraftTakesTheInvoicesHeaderUnderItsTemporaryNumber) {
    start();
    EXPECT_EQ(st.DraftNumber, "TR00123");
    EXPECT_EQ(CorrectionCaption(st), "Helyesbítő számla * Eredeti: EBN 26N0001 -> TR00123");
    EXPECT_EQ(column("select UGYFELKOD || ' ' || SZAMLASZAM || ' ' || VERZIO from FORGFEJ where "
                     "BIZONYLAT = 'TR00123'"),
              Rows{"V000001 26N0001 1"});
    // All three lines of the invoice are offered for correction; the draft itself has none yet.
    EXPECT_EQ(q().q_forgsor.RecordCount(), 3);
    EXPECT_EQ(st.customer.group, "VISZONT");
    EXPECT_TRUE(st.customer.active);
}

TEST_F(CorrectionRulesTest, CorrectedLinesWriteReversalsAndReplacementsInTurn) {
    struct Step {
        const char* name;
        int tetelsor;
        const char* quantity;
        std::string refusal;
        Rows draft;
    };
    const Step steps[] = {
        {"5 to 3", 10, "3", "", {"5 A001 -5 M 0", "10 A001 3 H 10"}},
        {"the same line again", 10, "2", kAlreadyCorrected, {"5 A001 -5 M 0", "10 A001 3 H 10"}},
        {"line 110 is not line 10",
         110,
         "0",
         "",
         {"5 A001 -5 M 0", "10 A001 3 H 10", "15 B001 -2 M 0"}},
        {"to 0: the counter still moves on",
         20,
         "1",
         "",
         {"5 A001 -5 M 0", "10 A001 3 H 10", "15 B001 -2 M 0", "25 B002 -3 M 0", "30 B002 1 H 20"}},
    };
    start();
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(correct(s.tetelsor, s.quantity), s.refusal);
        EXPECT_EQ(draft(), s.draft);
    }
    // The stock follows the active lines: 40 - 5 + 5 - 3.
    EXPECT_EQ(onHand("A001"), "37");
    // Deleting the replacement takes its reversal along; the line can be corrected again.
    OpenDraftLines(st, q());
    // Deletion starts from the replacement, which must be found in the freshly opened draft list,
    // as the list was not open on the rows written since.
    ASSERT_TRUE(q().q_forgsoruj.Locate("TETELSOR", 10));
    DeleteCorrectionLine(td, st, ReadCorrectionLine(q().q_forgsoruj));
    EXPECT_EQ(draft(), (Rows{"15 B001 -2 M 0", "25 B002 -3 M 0", "30 B002 1 H 20"}));
    EXPECT_EQ(correct(10, "4"), "");
    // The numbers freed by the deletion are not used again: after 25 and 30 the new pair is 35 and
    // 40.
    EXPECT_EQ(draft().back(), "40 A001 4 H 10");
    // Deleting the pair brought the stock back to 35, the state after the invoice; then 35 + 5 - 4
    // = 36.
    EXPECT_EQ(onHand("A001"), "36");
}

TEST_F(CorrectionRulesTest, LinesOfEarlierCorrectionsAndNegativeLinesAreNotCorrected) {
    // ALAPBIZSZ ties this earlier correction to the invoice, so its lines are listed along with
    // the invoice's own.
    exec(
        "insert into FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, HELYESBITO, ALAPBIZSZ, "
        "RAKTAR, UGYFELKOD, SZAMLASZAM) values ('EBN', '26N0002', 1, 'I', 'N', 'H', '26N0001', "
        "'1', 'V000001', '26N0002')");
    line("26N0002", 5, "A001", -5, 3900, "M");
    line("26N0002", 10, "A001", 4, 3900, "H");
    line("26N0001", 30, "B001", -1, 750);
    start();
    // Three lines of the fixture, one negative line added to the invoice and two of the earlier
    // correction.
    EXPECT_EQ(q().q_forgsor.RecordCount(), 6);
    EXPECT_EQ(correct(10, "1", "", "26N0002"),
              "Csak a kiválasztott számla (26N0001) sorait helyesbítheti.\rA többi sor a "
              "helyesbítések történe, információs jelleggel.");
    EXPECT_EQ(correct(30, "0"), kNegativeLineFixed);
    EXPECT_TRUE(draft().empty());
    // The second correction of the invoice says so in its comment.
    const auto values = ProposedHeaderValues(td, st, q());
    EXPECT_EQ(values.at(3).second, "A 26N0001 sz. számla 2. sz. helyesbítése");
    EXPECT_EQ(values.at(2).first, "FIZHATIDO");
}

TEST_F(CorrectionRulesTest, EverythingBackLeavesOnlyReversals) {
    start();
    EXPECT_EQ(correct(20, "2"), "");
    // The 1 drops what the draft already holds before reversing: the pair 5 and 10 of B002
    // disappears, and B002 is reversed with its full 3 pieces, not with the corrected 2. The
    // single reversals still use up a pair of numbers each, hence 15, 25 and 35.
    EXPECT_TRUE(CorrectAllToZero(td, st, q(), 1, {}));
    EXPECT_EQ(draft(), (Rows{"15 A001 -5 M 0", "25 B001 -2 M 0", "35 B002 -3 M 0"}));
    EXPECT_EQ(st.ReplacedLines, (std::set<int>{10, 20, 110}));
}

// A changed replacement line loses its TKULD, yet deleting it still removes its whole
// correction and frees the invoice line; "everything back" after a line corrected to 0 reverses
// every line, that one too.
TEST_F(CorrectionRulesTest, DeleteAndEverythingBackAgreeWithTheCorrectedLines) {
    start();
    ASSERT_EQ(correct(10, "3"), "");
    OpenDraftLines(st, q());
    ASSERT_TRUE(q().q_forgsoruj.Locate("TETELSOR", 10));
    const CorrectionLine replacement = ReadCorrectionLine(q().q_forgsoruj);
    CorrectionLineEdits edits = LineEditsOf(q().q_forgsoruj);
    edits.MENNYISEG = "4";
    st.EditMode = "update";
    // In "update" mode and with the old replacement passed in, the row at 10 is rewritten in place
    // and no second reversal appears.
    StoreCorrectionLine(td, st, edits, replacement, &replacement, {});
    EXPECT_EQ(draft(), (Rows{"5 A001 -5 M 0", "10 A001 4 H 0"}));
    OpenDraftLines(st, q());
    ASSERT_TRUE(q().q_forgsoruj.Locate("TETELSOR", 10));
    DeleteCorrectionLine(td, st, ReadCorrectionLine(q().q_forgsoruj));
    EXPECT_TRUE(draft().empty());
    EXPECT_TRUE(st.ReplacedLines.empty());
    EXPECT_EQ(correct(10, "2"), "");

    ASSERT_EQ(correct(20, "0"), "");
    EXPECT_TRUE(CorrectAllToZero(td, st, q(), 1, {}));
    Rows reversed;
    // Cuts off the line number up to the first space, so that the comparison rests on article,
    // quantity and mark alone.
    for (const std::string& row : draft()) reversed.push_back(row.substr(row.find(' ') + 1));
    EXPECT_EQ(reversed, (Rows{"A001 -5 M 0", "B001 -2 M 0", "B002 -3 M 0"}));
    EXPECT_EQ(st.ReplacedLines, (std::set<int>{10, 20, 110}));
    // With all 5 pieces reversed and none reissued, the stock is 35 + 5 = 40, as if the invoice
    // had sold nothing.
    EXPECT_EQ(onHand("A001"), "40");
}

TEST_F(CorrectionRulesTest, ARaisedQuantityNeedsFreeStockALoweredOneNever) {
    start();
    // 35 are free: raising 5 to 40 issues 35 more, to 41 one too many.
    EXPECT_EQ(correct(10, "41"), ShortageText("1", "A001", 36, 35));
    EXPECT_TRUE(draft().empty());
    EXPECT_EQ(correct(10, "40"), "");
    // Nothing left on hand: lowering a line still passes, unasked.
    exec("update KESZLET set RAKTARON = 0 where ARUKOD = 'B002'");
    EXPECT_EQ(correct(20, "1"), "");
    EXPECT_TRUE(messages.empty());
    exec("update CEG set LEHETMINUS = 'I'");
    // td keeps the company row it read earlier, so the changed setting takes effect only after the
    // query is reopened. After that even 200 pieces pass without a stock check refusing them.
    core::Td::ReopenQuery(td.q_ceg);
    EXPECT_EQ(correct(110, "200"), "");
}

TEST_F(CorrectionRulesTest, PricesBelowTheMinimumAreRefusedInForints) {
    start();
    EXPECT_EQ(correct(10, "3", "0"), kGivenAwayText);
    // A quantity of 0 asks no price.
    EXPECT_EQ(correct(10, "0", "0"), "");
    // Compares just the beginning of the message, which names the article. The refused line writes
    // nothing, so the draft still holds the lone reversal of A001.
    EXPECT_EQ(correct(20, "3", "1").rfind("Cikk kódja: B002\r", 0), 0u);
    EXPECT_EQ(draft(), Rows{"5 A001 -5 M 0"});
}

TEST_F(CorrectionRulesTest, AForeignInvoiceIsHeldToTheForintMinimum) {
    invoice("26N0004", "EUR", 400, 9);
    start("26N0004");
    // 8 EUR at 400 is 3200 Ft, below the 3300 Ft minimum of A001.
    EXPECT_EQ(correct(10, "5", "8"),
              "Cikk kódja: A001\rValami gond van az árképzéssel,\rmert a minimális eladási ár "
              "(3300) nagyobb,\rmint a vevőhöz rendelt ár (8)");
    // 9 EUR at 400 is 3600 Ft and clears the minimum. The quantity stays 5, so a change of price
    // alone is a correction too, and the net price is stored in forints.
    EXPECT_EQ(correct(10, "5", "9"), "");
    EXPECT_EQ(column("select cast(NETTOAR as integer) from FORGSOR where BIZONYLAT = 'TR00123' "
                     "and TETELSOR = 10"),
              Rows{"3600"});
}

TEST_F(CorrectionRulesTest, WalkInNamesOfTheInvoicesKindAreListed) {
    // Both documents carry the same walk-in customer code 9999999 but differ in type. For an
    // invoice of type EBN the name from EBK is offered and the one from BBK is not.
    exec(
        "insert into FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, UGYFELKOD, UGYFELNEV, "
        "UGYFELVARO) values ('EBK', '26K0001', 1, 'I', 'N', '9999999', 'Nagy Éva', 'Pécs')");
    exec(
        "insert into FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, UGYFELKOD, UGYFELNEV) "
        "values ('BBK', '26B0001', 1, 'I', 'N', '9999999', 'Szállító Név')");
    start();
    OpenCorrectionCashNames(st, q());
    ASSERT_EQ(q().q_kpsnev.RecordCount(), 1);
    EXPECT_EQ(q().q_kpsnev.FieldByName("UGYFELNEV").AsString(), "Nagy Éva");
}

TEST_F(CorrectionRulesTest, LeavingWithoutAStoreLeavesNothingOfTheDraft) {
    // Taken after the invoice was stored but before the draft exists, so it is the state that
    // discarding has to restore.
    const std::string before = onHand("A001") + " " + onHand("B002");
    start();
    EXPECT_EQ(correct(10, "1"), "");
    EXPECT_EQ(correct(20, "0"), "");
    // Proves that the corrections did move the stock; without it the last comparison could pass on
    // a draft that never touched it.
    EXPECT_NE(onHand("A001") + " " + onHand("B002"), before);
    DiscardCorrectionDraft(td, st);
    EXPECT_TRUE(column("select TETELSOR from FORGSOR where BIZONYLAT = 'TR00123'").empty());
    EXPECT_TRUE(column("select TIPUS from FORGFEJ where BIZONYLAT = 'TR00123'").empty());
    EXPECT_EQ(onHand("A001") + " " + onHand("B002"), before);
}
