/*
 * Tests what an invoice in entry takes over from earlier documents picked in the base document
 * dialog: lines, prices, discounts, advances and the header's comment. A test writes its base
 * documents by SQL, opens an entry form and calls choose(), which registers a callback to operate
 * the modal dialog and then runs the form's command. Results are read from the draft's rows, the
 * header dataset and the questions asked. Stock, prices and the negative stock setting live in the
 * database and shape the copy, so they must be in place before choose() is called.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "basedocfixture.h"
#include "core/ui/formcatalog.h"
#include "documents/ui/alapbizfm.h"
#include "platform/ui/application.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/radiogroup.h"
#include "scripteddialogs.h"
#include "testdb.h"

using namespace zerib;
using namespace zerib::documents;

namespace {

// Base documents chosen while an invoice of the demo database is entered: the choice dialog
// answered offscreen, the document's header and lines read back from the database.
class ChosenBaseTest : public test::BaseDocFixture {
  protected:
    ChosenBaseTest() {
        // Lets the dialog be created by its class name, the way core::FormOfClass looks it up.
        core::RegisterFormClass<Talapbizfm>("Talapbizfm");
        for (const char* sequence : {"VSZALLITO", "VELOLEG"}) setCounter(sequence, 3, "", "77");
        // Negative stock is allowed by default, so a copied quantity is not cut by the demo stock
        // unless a test turns this off.
        allowNegativeStock("I");
    }

    void allowNegativeStock(const char* allowed) {
        exec(std::string("update CEG set LEHETMINUS = '") + allowed + "'");
        // Makes the already open company query pick up the changed setting.
        core::Td::ReopenQuery(td.q_ceg);
    }
    // Makes the free quantity in warehouse 1 exactly the given one, with nothing reserved. An
    // existing row is overwritten in the named columns only; a missing one is inserted, so later
    // updates of the article's stock row find something to change.
    void freeStock(const std::string& article, int free) {
        exec(
            "update or insert into KESZLET (ARUKOD, RAKTAR, NYITOMENNY, RAKTARON, FOGLALVA) "
            "values ('" +
            article + "', '1', 0, " + std::to_string(free) + ", 0) matching (ARUKOD, RAKTAR)");
    }
    // A stored document of the type whose lines are in warehouse 1, as its header says.
    void base(const std::string& type, const std::string& number, const std::string& columns = "",
              const std::string& values = "") {
        // The extra columns and values are appended as plain SQL lists, so both must have the same
        // number of items in the same order.
        header(type, number, 1, "I", "SORRAKTAR" + (columns.empty() ? "" : ", " + columns),
               "'1'" + (values.empty() ? "" : ", " + values));
    }

    // Runs the command; the dialog stands on the first number (of the document's own type
    // unless said), marks the others in order and is confirmed after setup.
    void choose(Tbizfelfm& form, const std::string& type, const std::vector<std::string>& numbers,
                const std::function<void(Talapbizfm&)>& setup = {}) {
        bool shown = false;
        // The callback has to be waiting before the command is clicked, since the dialog runs
        // modally inside that click.
        test::whenModalShown<Talapbizfm>([&](Talapbizfm* dialog) {
            shown = true;
            // Runs before anything is looked up, so a setup that switches the dialog to another
            // database decides where the type and the numbers are searched.
            if (setup) setup(*dialog);
            dialog->q_sz_biztip.Locate("KOD", type);
            for (std::size_t i = 0; i < numbers.size(); ++i) {
                EXPECT_TRUE(dialog->q_forgfejalapbiz.Locate("BIZONYLAT", numbers[i])) << numbers[i];
                // A single number is left unmarked on purpose: OK then has to take the current
                // row. With several numbers each row is marked, the first included.
                if (numbers.size() > 1) dialog->g_forgfej->setCurrentRowSelected(true);
            }
            dialog->b_okClick();
        });
        ui::runGuarded([&] { form.AlapbizonylatkivalasztasaClick(); });
        // A command that never opened the dialog would otherwise go unnoticed, as the expectations
        // in the callback would not run.
        EXPECT_TRUE(shown);
    }
    static void setHeader(Tbizfelfm& form, const char* name, const std::string& value) {
        // A field can be written only while the dataset is being edited; one already in edit or
        // insert is left in that state.
        if (form.q_forgfej.State() == db::DatasetState::Browse) form.q_forgfej.Edit();
        form.q_forgfej.FieldByName(name).SetAsString(value);
    }
    static std::string headerText(Tbizfelfm& form, const char* name) {
        return form.q_forgfej.FieldByName(name).AsString();
    }
};

}  // namespace

TEST_F(ChosenBaseTest, OkWithoutAMarkTakesTheCurrentDocumentAndTheCommentNamesEachOnce) {
    base("EBS", "SZ1");
    line("EBS", "SZ1", 1, 10, "A001", 2);
    line("EBS", "SZ1", 1, 20, "B001", 3);
    base("EBS", "SZ2");
    line("EBS", "SZ2", 1, 10, "A002", 1);
    openEntry("EBN", "VNAGYKER", [&](Tbizfelfm& form) {
        // Emptied so that the exact comparison below sees only what the choice adds.
        setHeader(form, "KOMMENT", "");
        choose(form, "EBS", {"SZ1"});
        EXPECT_EQ(draftLines(), (Lines{"10 A001 2", "20 B001 3"})) << told();
        EXPECT_EQ(headerText(form, "KOMMENT"), "Alapbiz.: EBS SZ1,");
        // Both again: the lines are appended, the comment names only the new one.
        choose(form, "EBS", {"SZ1", "SZ2"});
        // Appended lines go on in steps of ten from the last number, 20, so SZ1's two lines come
        // again as 30 and 40 and SZ2's line as 50.
        EXPECT_EQ(draftLines(),
                  (Lines{"10 A001 2", "20 B001 3", "30 A001 2", "40 B001 3", "50 A002 1"}));
        const std::string comment = headerText(form, "KOMMENT");
        // The first and the last occurrence are at the same place, so SZ1 is named once although
        // it was chosen twice.
        EXPECT_EQ(comment.find("SZ1"), comment.rfind("SZ1")) << comment;
        EXPECT_NE(comment.find("EBS SZ2,"), std::string::npos) << comment;
        // Only read: neither locked nor retired.
        EXPECT_EQ(versions("EBS", "SZ1"), Lines{"1 I free"});
        EXPECT_EQ(lineFlags("EBS", "SZ1"), (Lines{"1 10 I", "1 20 I"}));
    });
    // Looked at again after the entry has ended, because leaving the form must not touch the base
    // documents either.
    EXPECT_EQ(versions("EBS", "SZ1"), Lines{"1 I free"});
    EXPECT_EQ(versions("EBS", "SZ2"), Lines{"1 I free"});
}

TEST_F(ChosenBaseTest, AnAdvanceIsBookedOnceAndOnlyForItsOwnCustomer) {
    // Of the advance's 12700, 2700 is already deducted elsewhere, which leaves 12700 - 2700 =
    // 10000 to deduct. That is the amount expected for its own customer.
    base("EBE", "E1", "BRUTTO, ELOLEGBESZ, SORS", "12700, 2700, 'előleg'");
    line("EBE", "E1", 1, 10, "A001", 1, 10000);
    struct Case {
        const char* customer;
        int answer;  // to the question, when one is asked
        const char* firstReason;
        const char* eloleg;
        const char* elolegek;
    };
    // For the wrong customer answer 0 agrees to take the lines without the advance. For the right
    // one the first choice asks nothing, so answer 1 is still waiting when the second choice asks.
    for (const Case& c : {Case{"V000002", 0, "más ügyfélhez tartozik.", "0", ""},
                          Case{"V000001", 1, "", "10000", "E1,"}}) {
        SCOPED_TRACE(c.customer);
        questions.clear();
        answers = {c.answer};
        openEntry("EBN", "VNAGYKER", [&](Tbizfelfm& form) {
            setHeader(form, "UGYFELKOD", c.customer);
            choose(form, "EBE", {"E1"});
            if (*c.firstReason) {
                ASSERT_EQ(questions.size(), 1u);
                EXPECT_EQ(questions[0],
                          std::string("A kiválasztott bizonylat előlegre vonatkozó adatait nem "
                                      "vehetjük figyelembe,\rmert ") +
                              c.firstReason + "\rA sorokat átvegyük?");
                // Nothing of a refused advance may remain on the form, even though its line is
                // copied.
                EXPECT_EQ(form.AdvanceAvailable, 0);
            } else {
                EXPECT_TRUE(questions.empty()) << told();
                EXPECT_EQ(form.AdvanceAvailable, 12700);
                EXPECT_EQ(form.AdvanceUsedElsewhere, 2700);
                EXPECT_EQ(form.AdvanceSorsText, "előleg");
                EXPECT_EQ(headerText(form, "ELOLEGSZLA"), "E1");
                EXPECT_EQ(headerText(form, "MOZGASKOD"), "EBE");
            }
            EXPECT_EQ(draftLines(), Lines{"10 A001 1"});
            // An unset column and a zero or empty one are read alike, so the refused case gives
            // "0|" whichever the draft holds.
            EXPECT_EQ(column("select cast(coalesce(ELOLEG, 0) as integer) || '|' || "
                             "coalesce(ELOLEGEK, '') from FORGFEJ where BIZONYLAT = '" +
                             form.TempDocNumber + "'"),
                      Lines{std::string(c.eloleg) + "|" + c.elolegek});
            // Leaves only this form's callback; the loop goes on with the next case.
            if (*c.firstReason) return;
            // Appended a second time: the advance was counted already; "Nem" takes nothing.
            choose(form, "EBE", {"E1"});
            ASSERT_EQ(questions.size(), 1u);
            EXPECT_NE(questions[0].find("már beszámítottuk az előbb"), std::string::npos);
            // Declining leaves everything as after the first choice: one line, and E1 once in the
            // list of advances.
            EXPECT_EQ(draftLines(), Lines{"10 A001 1"});
            EXPECT_EQ(headerText(form, "ELOLEGEK"), "E1,");
        });
    }
}

TEST_F(ChosenBaseTest, ALineTakesNoMoreThanTheFreeStockUnlessNegativeStockIsAllowed) {
    base("EBS", "SZ1");
    line("EBS", "SZ1", 1, 10, "A001", 10);
    struct Case {
        int free;
        const char* negativeAllowed;
        Lines copied;
    };
    // The base line asks for 10. With 4 free it is cut to 4, with none free no line is made at
    // all, and with negative stock allowed all 10 come over in spite of the empty stock.
    for (const Case& c :
         {Case{4, "N", {"10 A001 4"}}, Case{0, "N", {}}, Case{0, "I", {"10 A001 10"}}}) {
        SCOPED_TRACE(std::to_string(c.free) + c.negativeAllowed);
        freeStock("A001", c.free);
        allowNegativeStock(c.negativeAllowed);
        openEntry("EBN", "VNAGYKER", [&](Tbizfelfm& form) {
            choose(form, "EBS", {"SZ1"});
            EXPECT_EQ(draftLines(), c.copied) << told();
        });
    }
}

TEST_F(ChosenBaseTest, KeptPricesAreLookedUpAgainForTheAverageCostColumn) {
    base("EBS", "SZ1");
    line("EBS", "SZ1", 1, 10, "A001", 1, 1000);
    freeStock("A001", 50);
    // Set after freeStock, which makes sure the row exists, and different from the base line's
    // 1000, so the result shows which price was used.
    exec("update KESZLET set ATLAGAR = 777 where ARUKOD = 'A001'");
    struct Case {
        const char* column;
        Lines prices;
    };
    // With ELADAR the base line's 1000 is kept; with ATLAGAR the same dialog settings give the 777
    // of the stock row, as both list and net price.
    for (const Case& c : {Case{"ELADAR", {"1000 1000"}}, Case{"ATLAGAR", {"777 777"}}}) {
        SCOPED_TRACE(c.column);
        openEntry("EBN", "VNAGYKER", [&](Tbizfelfm& form) {
            form.PriceColumn = c.column;
            choose(form, "EBS", {"SZ1"}, [](Talapbizfm& dialog) {
                // Index 1 keeps the base line's price; index 0, used by the currency test at the
                // end, has the line priced again.
                dialog.rg_aktar->setItemIndex(1);
                dialog.rg_soreng->setItemIndex(1);
                dialog.rg_engplus->setItemIndex(1);
            });
            EXPECT_EQ(column("select cast(INPUTAR as integer) || ' ' || cast(NETTOAR as "
                             "integer) from FORGSOR where BIZONYLAT = '" +
                             form.TempDocNumber + "'"),
                      c.prices)
                << told();
        });
    }
}

TEST_F(ChosenBaseTest, TheLinesOfAnotherDatabaseAreCopiedAndItsDocumentIsLeftAsItWas) {
    test::TestDatabase closedYear(test::TestDatabase::Content::Demo);
    {
        // The connection lives only in this block, so it is closed before the dialog opens the
        // same database.
        auto other = closedYear.connect("other");
        other->executeImmediate(
            "UPDATE OR INSERT INTO SORSZAM (FAJTA, EV, TELEPHELY, ELSO, UTOLSO) VALUES "
            "('VSZALLITO', '2025', '01', 1, 9) MATCHING (FAJTA, EV, TELEPHELY)");
        other->executeImmediate(
            "insert into FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, UGYFELKOD, "
            "DEVIZANEM, ARFOLYAM, AFAS, SORRAKTAR) values ('EBS', 'R25', 1, 'I', 'N', "
            "'V000001', 'HUF', 1, 'I', '1')");
        other->executeImmediate(
            "insert into FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, MENNYISEG, "
            "INPUTAR, NETTOAR, AFAKULCS, AFASZORZO, AKTIV) values ('EBS', 'R25', 1, 10, '1', "
            "'B001', 3, 500, 500, '27', 0.27, 'I')");
    }
    const std::string path = closedYear.file().string();
    openEntry("EBN", "VNAGYKER", [&](Tbizfelfm& form) {
        // Answers the file dialog with the other database's path, and must exist before the setup
        // clicks the button that asks for it.
        test::ScriptedDialogs dialogs;
        dialogs.openFile(path);
        // The switch happens in the setup, before choose() looks for R25, which was written to the
        // other database alone.
        choose(form, "EBS", {"R25"}, [](Talapbizfm& dialog) { dialog.b_dbvalasztClick(); });
        EXPECT_EQ(draftLines(), Lines{"10 B001 3"}) << told();
        EXPECT_EQ(headerText(form, "KOMMENT").find("EBS R25,") != std::string::npos, true);
        dynamic_cast<Talapbizfm&>(core::FormOfClass(td, "Talapbizfm")).b_zeribClick();
    });
    // The program's own link to the other database is dropped first; the fresh connection below
    // then sees only what was really committed there.
    td.regi.disconnect();
    auto other = closedYear.connect("check");
    // Joining a null to a text gives null in SQL, hence the coalesce. The expected "I " reads as
    // still active with no lock.
    db::Statement s(*other,
                    "select AKTIV || ' ' || coalesce(FOGLALT, '') from FORGFEJ where BIZONYLAT "
                    "= 'R25'");
    s.open();
    ASSERT_TRUE(s.fetch());
    EXPECT_EQ(s.value(0).asString(), "I ");
    s.close();
}

// A base line's price kept with its discount, on a panel whose discount is typed as an amount:
// the amount the copied line carries is its own unit's, so the line changed afterwards (its
// quantity only) keeps its price.
TEST_F(ChosenBaseTest, AKeptDiscountIsCarriedAsTheUnitsAmountAndSurvivesAnEdit) {
    exec("update SORVEZERLO set ENGERT = 'E' where TIPUS = 'EBN'");
    // The price is not about the minimum price: no group margin holds it.
    exec("update SZ_ACSOP1 set MINARRES = -100");
    base("EBS", "SZ1");
    line("EBS", "SZ1", 1, 10, "A001", 10, 1000);
    // 1000 less 10 % is 900, a discount of 100 for one unit. With ten units on the line the unit's
    // 100 cannot be confused with the whole line's 1000.
    exec("update FORGSOR set ENGEDMENY = 10, NETTOAR = 900 where TIPUS = 'EBS'");
    freeStock("A001", 50);
    openEntry("EBN", "VNAGYKER", [&](Tbizfelfm& form) {
        choose(form, "EBS", {"SZ1"}, [](Talapbizfm& dialog) {
            dialog.rg_aktar->setItemIndex(1);
            dialog.rg_soreng->setItemIndex(1);
            dialog.rg_engplus->setItemIndex(1);
        });
        // Queries the database at each call, so the same lambda shows the line before and after
        // the edit.
        const auto prices = [&] {
            return column(
                "select cast(MENNYISEG as integer) || ' ' || cast(INPUTAR as integer) || ' ' || "
                "cast(ENGERT as integer) || ' ' || cast(NETTOAR as integer) from FORGSOR where "
                "BIZONYLAT = '" +
                form.TempDocNumber + "'");
        };
        EXPECT_EQ(prices(), Lines{"10 1000 100 900"}) << told();
        form.ModositasClick();
        form.q_forgsor.FieldByName("MENNYISEG").SetAsFloat(9);
        ui::runGuarded([&] { form.b_okeClick(nullptr); });
        // Only the quantity changed: 1000 - 100 is still 900. Had the line's total discount of
        // 1000 been carried over as the amount, recalculating would have used up the whole price.
        EXPECT_EQ(prices(), Lines{"9 1000 100 900"}) << told();
    });
}

// A base line priced again on a euro invoice at a four-decimal rate: its list price is the
// article's in euros (3900 forints, 9.75 euros), its net price that less the customer's 5 % at
// the rate, in whole forints, as a line filled from its article is priced.
TEST_F(ChosenBaseTest, ALinePricedAgainOnACurrencyInvoiceIsPricedInItsCurrency) {
    base("EBS", "SZ1");
    line("EBS", "SZ1", 1, 10, "A001", 1, 3900);
    freeStock("A001", 50);
    openEntry("EBN", "VNAGYKER", [&](Tbizfelfm& form) {
        // Currency and rate must be on the header before the choice, because the copied line is
        // priced from them.
        setHeader(form, "DEVIZANEM", "EUR");
        form.q_forgfej.FieldByName("ARFOLYAM").SetAsFloat(400.1234);
        // Called by hand, since setting the field in code does not leave the rate's edit as a user
        // would.
        form.ExchangeRateExit();
        choose(form, "EBS", {"SZ1"}, [](Talapbizfm& dialog) { dialog.rg_aktar->setItemIndex(0); });
        // 3900 / 400.1234 is 9.747, rounded to 9.75. Less 5 % that is 9.2625, and times the rate
        // 3706.14, so 3706 in whole forints. Taking 5 % off the 3900 forints directly, or rounding
        // 9.2625 to 9.26 before converting, would give 3705 instead.
        EXPECT_EQ(column("select cast(INPUTAR as decimal(9,2)) || ' ' || cast(ENGEDMENY as "
                         "integer) || ' ' || cast(NETTOAR as decimal(9,2)) from FORGSOR where "
                         "BIZONYLAT = '" +
                         form.TempDocNumber + "'"),
                  Lines{"9.75 5 3706.00"})
            << told();
    });
}
