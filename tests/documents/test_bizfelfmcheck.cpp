/*
 * Takes sales invoices and one other document type through an entry form and tests what can be
 * started there before storing: the data check, the trial print and the question about a late
 * completion date. Tests fill the header and add lines through the fixture's helpers, run the
 * command and compare the texts it showed. Messages, questions and scripted answers are shared
 * state of the fixture, so they are cleared or set just before the step they belong to. Company,
 * margin and advance data are changed by SQL, and a setting the program has already read must be
 * read again to take effect.
 */
#include <gtest/gtest.h>

#include <QLineEdit>

#include <string>
#include <vector>

#include "core/dat.h"
#include "core/docentry.h"
#include "documents/docprinting.h"
#include "documents/ui/bizfelfm.h"
#include "entryformfixture.h"
#include "platform/text/floatformat.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/scrollbox.h"
#include "storedhistory.h"
#include "uitest.h"

using namespace zerib;
using namespace zerib::documents;
using Lines = std::vector<std::string>;

namespace {

// A sales invoice of the demo company checked with "Bizonylat adatainak ellenőrzése" and
// trial-printed while it stays in entry: A002 has 10 on hand in warehouse 1.
class DataCheckTest : public test::EntryFormFixture {
  protected:
    // Writes the dataset field and, where the header panel shows the column, its DBE_ edit as
    // well, so that both hold the same value. A column without an edit on the panel is set in the
    // dataset alone.
    static void set(Tbizfelfm& form, const char* name, const std::string& value) {
        form.q_forgfej.FieldByName(name).SetAsString(value);
        QLineEdit* edit = ui::findControl<ui::ScrollBox>(&form, "sb_fej")
                              ->findComponent<QLineEdit>(std::string("DBE_") + name);
        if (edit) edit->setText(QString::fromStdString(value));
    }
    // Enough of a header for the check to get past it and on to the lines. The due date is
    // today's, so it does not go stale as the calendar moves on.
    static void customer(Tbizfelfm& form) {
        set(form, "UGYFELKOD", "V000001");
        set(form, "UGYFELNEV", "Alfa Építő Kft.");
        set(form, "FIZMOD", "2");
        set(form, "FIZHATIDO", core::TodayText());
    }
    // Returns whether the line was accepted. The OK click runs guarded, so a refusal does not end
    // the test; the dataset's state tells the outcome, since only a posted line puts it back in
    // Browse.
    static bool line(Tbizfelfm& form, const std::string& article, double quantity) {
        form.UjtetelClick(nullptr);
        form.q_forgsor.FieldByName("ARUKOD").SetAsString(article);
        form.q_forgsor.FieldByName("MENNYISEG").SetAsFloat(quantity);
        ui::runGuarded([&] { form.b_okeClick(nullptr); });
        return form.q_forgsor.State() == db::DatasetState::Browse;
    }
    // Runs the menu command; whether the check passed, the messages it showed in messages.
    bool check(Tbizfelfm& form) {
        // Emptied here so that a comparison after the call sees this run's messages and none from
        // entering the lines.
        messages.clear();
        // Stays false when the check is broken off by an exception, which therefore counts as not
        // passed.
        bool passed = false;
        ui::runGuarded([&] { passed = form.CheckDocument(); });
        return passed;
    }
    void allowNegativeStock(bool allowed) {
        exec(std::string("update CEG set LEHETMINUS = '") + (allowed ? "I" : "N") + "'");
        // The open query still holds the row it read before the update; without reopening it the
        // program would go on with the old setting.
        core::Td::ReopenQuery(td.q_ceg);
    }
};

}  // namespace

TEST_F(DataCheckTest, ADocumentWithoutLinesFailsOnlyAfterItsHeaderPassed) {
    openEntry("EBN", "VNAGYKER", [&](Tbizfelfm& form) {
        // Header and lines are both missing, yet just the customer code is reported: the check
        // stops at its first failure.
        EXPECT_FALSE(check(form));
        EXPECT_EQ(messages, Lines{"A programnak szüksége van az ügyfélkódra."});
        customer(form);
        EXPECT_FALSE(check(form));
        EXPECT_EQ(messages, Lines{"Nincs tételsor."});

        // Has to come before the first line is posted, so that no group's minimum margin holds the
        // price. The other tests that enter lines by hand do the same.
        exec("update SZ_ACSOP1 set MINARRES = -100");
        ASSERT_TRUE(line(form, "A002", 1));
        messages.clear();
        // The menu command is the check plus a message on success; CheckDocument alone reports
        // through its result.
        ui::runGuarded([&] { form.Bizonylatadatainakellenrzse1Click(); });
        EXPECT_EQ(messages, Lines{"A bizonylat adatai megfelelőnek tűnnek."});
        // Nothing was stored: the draft stays under its temporary number.
        EXPECT_EQ(form.EntryPhase, "EDIT");
        EXPECT_EQ(column("select count(*) from FORGFEJ where TIPUS = 'EBN' and BIZONYLAT not "
                         "starting with 'TR'"),
                  Lines{"0"});
    });
}

TEST_F(DataCheckTest, AnAdvanceAboveTheInvoicesGrossIsTooLarge) {
    // An advance of 100000 with nothing deducted from it yet (ELOLEGBESZ is 0), so the whole
    // amount is free.
    exec(
        "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, EV, BIZKELT, TELJKELT, "
        "FIZHATIDO, FIZMOD, UGYFELKOD, UGYFELNEV, BRUTTO, ELOLEGBESZ) VALUES ('EBE', 'E000001', "
        "1, 'I', 'N', '2026', '2026.11.01', '2026.11.01', '2026.11.01', '2', 'V000001', 'Alfa', "
        "100000, 0)");
    exec("update SZ_ACSOP1 set MINARRES = -100");
    // The amount deducted shows on the invoice's header.
    exec(
        "INSERT INTO VEZERLO (MODUL, SORREND, MEGNEVEZES, MEZO) VALUES ('VNAGYKER', 175, "
        "'Levont előleg', 'ELOLEG')");
    openEntry("EBN", "VNAGYKER", [&](Tbizfelfm& form) {
        customer(form);
        ASSERT_TRUE(line(form, "A002", 1));
        const double gross = form.DocGrossTotal;
        ASSERT_GT(gross, 0);
        // Keeps the next step meaningful: 50000 is well within the advance's 100000, so the
        // invoice's own gross is the one limit it can exceed.
        ASSERT_LT(gross, 50000);
        set(form, "ELOLEGEK", "E000001,");
        form.q_forgfej.FieldByName("ELOLEG").SetAsFloat(50000);
        EXPECT_FALSE(check(form));
        EXPECT_EQ(messages,
                  Lines{"Az előlegként (foglalóként) beszámított összeg túl nagy!\rKapott összeg: "
                        "100000\rMás számlán már beszámítva:0\rMax. beszámítható:100000"
                        "Számla végösszeg:" +
                        text::formatFloat("##,###,###,###.##", gross)});
        // The limit is inclusive: a deduction of exactly the gross passes.
        form.q_forgfej.FieldByName("ELOLEG").SetAsFloat(gross);
        EXPECT_TRUE(check(form)) << testing::PrintToString(messages);

        // An advance invoice that is not there.
        set(form, "ELOLEGEK", "E000009,");
        EXPECT_FALSE(check(form));
        EXPECT_EQ(messages, Lines{"Nincs ilyen előleg számla."});
    });
}

// The next version of a final invoice may deduct again what the version it replaces deducted:
// the store gives that back before the new one deducts its own, and the check counts that part
// of the advance free again, so the whole advance the invoice took passes once more.
TEST_F(DataCheckTest, ANextVersionMayDeductAgainWhatTheVersionItReplacesDeducted) {
    exec(
        "INSERT INTO VEZERLO (MODUL, SORREND, MEGNEVEZES, MEZO) VALUES ('VNAGYKER', 175, "
        "'Levont előleg', 'ELOLEG')");
    test::StoredDocuments docs(td);
    const std::string advance = docs.store({.type = "EBE", .columns = {{"ELOLEG", "127000"}}},
                                           {{.article = "B001", .quantity = 1, .price = 100000}});
    // The invoice deducts the whole 127000, so nothing of the advance is free when its next
    // version is opened. That version can pass only if this deduction is counted back.
    const std::string invoice = docs.store(
        {.type = "EBN",
         .columns = {{"ELOLEG", "127000"}, {"MOZGASKOD", "EBE"}, {"ELOLEGEK", advance + ","}}},
        {{.article = "A002", .quantity = 5, .price = 24700}});
    // Confirms that storing the invoice booked its deduction on the advance; with 0 here the check
    // below would pass without giving anything back.
    EXPECT_EQ(column("select cast(ELOLEGBESZ as integer) from FORGFEJ where TIPUS = 'EBE' and "
                     "BIZONYLAT = '" +
                     advance + "'"),
              Lines{"127000"});
    bool shown = false;
    // Registered before the entry is started, because the form is handled while that call is still
    // running.
    test::whenModalShown<Tbizfelfm>([&](Tbizfelfm* form) {
        shown = true;
        EXPECT_EQ(form->q_forgfej.FieldByName("VERZIO").AsInteger(), 2);
        // The deduction typed again, as the version replaced made it.
        set(*form, "ELOLEGEK", advance + ",");
        // Free for this version: 127000 held, less 127000 deducted, plus the 127000 of the version
        // replaced, which is 127000 again. One forint more, 127001, is refused below.
        form->q_forgfej.FieldByName("ELOLEG").SetAsFloat(127000);
        EXPECT_TRUE(check(*form)) << testing::PrintToString(messages);
        // More than the advance holds is still too much.
        form->q_forgfej.FieldByName("ELOLEG").SetAsFloat(127001);
        EXPECT_FALSE(check(*form));
        form->q_forgsor.Close();
        form->close();
    });
    std::string result;
    core::StartDocumentEntry(td, "EBN", invoice, "EBN", "VNAGYKER",
                             core::DocEntryFlags{.IsNew = false}, result);
    // Without this a form that never opened would let the test pass with none of its checks run.
    EXPECT_TRUE(shown);
}

TEST_F(DataCheckTest, ALineBeyondItsFreeStockIsRefusedUnlessNegativeStockIsAllowed) {
    exec("update SZ_ACSOP1 set MINARRES = -100");
    // Allowed while the lines are entered, so that 4 + 8 = 12 can be posted against 10 on hand. It
    // is withdrawn later, which leaves the finding to the document check.
    allowNegativeStock(true);
    openEntry("EBN", "VNAGYKER", [&](Tbizfelfm& form) {
        customer(form);
        ASSERT_TRUE(line(form, "A002", 4));
        ASSERT_TRUE(line(form, "A002", 8));  // two beyond the 10 on hand
        EXPECT_TRUE(check(form)) << testing::PrintToString(messages);

        allowNegativeStock(false);
        EXPECT_FALSE(check(form));
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find("Nincs ennyi kiadható készlet!"), std::string::npos);

        // The refused line is the current one; two fewer on it bring the article within its
        // stock, and the check passes.
        EXPECT_EQ(form.q_forgsor.FieldByName("MENNYISEG").AsFloat(), 4);
        form.ModositasClick();
        form.q_forgsor.FieldByName("MENNYISEG").SetAsFloat(2);
        ui::runGuarded([&] { form.b_okeClick(nullptr); });
        EXPECT_EQ(form.q_forgsor.State(), db::DatasetState::Browse)
            << testing::PrintToString(messages);
        EXPECT_TRUE(check(form)) << testing::PrintToString(messages);
    });
}

TEST_F(DataCheckTest, TheTrialPrintPostsTheDraftAndPreviewsItsKey) {
    exec("update SZ_ACSOP1 set MINARRES = -100");
    std::vector<std::string> printed;
    DocumentPrintingServices services;
    // Records each call as one text instead of printing, so type, number, mode and version can be
    // compared together.
    services.PrintDocument = [&](core::Td&, const std::string& type, const std::string& number,
                                 bool preview, int version) {
        printed.push_back(type + " " + number + " " + (preview ? "preview" : "print") + " " +
                          std::to_string(version));
        return 0;
    };
    // Installed before the form opens and held in a local that outlives it, so the form's print
    // command reaches the recorder.
    DocumentPrintingInstallation installed(services);
    openEntry("EBN", "VNAGYKER", [&](Tbizfelfm& form) {
        customer(form);
        ASSERT_TRUE(line(form, "A002", 1));
        answers = {1};  // not now
        ui::runGuarded([&] { form.Nyomtatsielnzetikp1Click(); });
        EXPECT_TRUE(printed.empty());

        answers = {0};
        ui::runGuarded([&] { form.Nyomtatsielnzetikp1Click(); });
        EXPECT_EQ(questions.back(),
                  "Megnézi nyomtatásban az eddig felvitt adatokat?\r(A bizonylat ezután "
                  "folytatható.)");
        EXPECT_EQ(printed, Lines{"EBN TR00123 preview 1"});
        // The customer is read from the database, not from the form: the draft's header must have
        // been written for a print by key to find it.
        EXPECT_EQ(column("select UGYFELKOD from FORGFEJ where TIPUS = 'EBN' and BIZONYLAT = "
                         "'TR00123'"),
                  Lines{"V000001"});
        // The header is open for editing again, as the question promised that the document can be
        // continued.
        EXPECT_EQ(form.q_forgfej.State(), db::DatasetState::Edit);
    });
}

TEST_F(DataCheckTest, AFutureCompletionDateIsAskedOnlyWhereTheSupplierDoesNotDate) {
    struct Case {
        const char* type;
        const char* module;
        bool asked;
    };
    for (const Case& c : {Case{"EBN", "VNAGYKER", true}, Case{"BBS", "BEVSZLEV", false}}) {
        SCOPED_TRACE(c.type);
        // Questions pile up over the loop, and the count below is meant for one case.
        questions.clear();
        openEntry(c.type, c.module, [&](Tbizfelfm& form) {
            answers = {1};  // Nem
            bool passed = false;
            const bool ran =
                ui::runGuarded([&] { passed = form.CheckFulfilmentDate("2099.01.01"); });
            // With "Nem" as the answer, the asked case must end either in false or in a guarded
            // call broken off; the other case must run through and return true without using the
            // answer.
            EXPECT_EQ(ran && passed, !c.asked);
            EXPECT_EQ(questions.size(), c.asked ? 1u : 0u);
        });
    }
}
