// The period-split annual sales form opened from its main-menu item offscreen: the run into
// the grid with the result's column names, the limit's number check, and the parameter menu
// storing and loading a file through the scripted dialogs.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/apphooks.h"
#include "core/dataexport.h"
#include "core/ui/formcatalog.h"
#include "core/ui/zeribmainfm.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/qtext.h"
#include "platform/ui/radiogroup.h"
#include "reports/ui/eveseladasfm.h"
#include "scripteddialogs.h"
#include "tempdir.h"
#include "test_periodsalesfixture.h"
#include "uitest.h"

namespace zerib::test {
namespace {

using reports::Teveseladasfm;

// Opens the form the way a user does, through the main menu, so each test starts from the form's
// own defaults. Every test asserts the pointer before using it, because the constructor cannot
// stop a test when the form did not open.
class EveseladasFormTest : public PeriodSalesDocuments {
  protected:
    // The order matters: Qt needs its application object before any widget, old forms are cleared
    // so that the menu cannot find one from an earlier test, and the class is registered before
    // the menu item asks for it by name.
    EveseladasFormTest() {
        uiApplication();
        ui::forms().clear();
        core::RegisterFormClass<Teveseladasfm>("Teveseladasfm");
        td.LoginUserCode = "ADM";
        td.LoginUserName = "ADMIN";
        td.UserRights = "W";
        ui::forms().get<core::Tzeribmainfm>(td).MenuItemClick("Idszakokraosztottvesrtkests1");
        form = dynamic_cast<Teveseladasfm*>(core::ExistingFormOfClass("Teveseladasfm"));
    }
    // Forms are hidden while the registry still lists them, then cleared; the form pointer must
    // not be used after that.
    ~EveseladasFormTest() override {
        for (ui::Form* f : ui::forms().forms()) f->hide();
        ui::forms().clear();
    }
    // The grid's rows: the named fields joined by "|".
    std::vector<std::string> result(const std::vector<std::string>& fields) {
        // Fields are read by name, so a list must spell them as the query does: January's margin
        // is AHO1, but October's is AH10.
        return DatasetRows(form->q_eredmeny, fields);
    }
    // Found by class name, not created here; null when no such form exists or the cast fails.
    Teveseladasfm* form = nullptr;
};

TEST_F(EveseladasFormTest, MenuItemOpensTheFormAndTheRunFillsTheGrid) {
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->caption(), "Időszakokra osztott éves értékesítés");
    EXPECT_EQ(ui::utf8(form->e_sokugyfel->text()), "Mindegyik");
    // The default start is 1 January of whatever year the end date holds, so the check does not
    // depend on the current date.
    EXPECT_EQ(ui::utf8(form->e_datumtol->text()),
              ui::utf8(form->e_datumig->text()).substr(0, 4) + ".01.01");
    EXPECT_EQ(ui::utf8(form->l_biztips->text()).rfind("EBD,EBK,EBN,", 0), 0u);
    // The start is put in the year before the end date on purpose. The run moves it to 1 January
    // of the end date's year: with an end of 2026.02.28, 2025.06.01 becomes 2026.01.01.
    form->e_datumtol->setText(ui::qs(std::to_string(std::stoi(history.year) - 1) + ".06.01"));
    form->e_datumig->setText(ui::qs(day("02.28")));
    form->rg_sorrend->setItemIndex(1);
    form->sb_preview->click();
    EXPECT_EQ(ui::utf8(form->e_datumtol->text()), day("01.01"));
    EXPECT_TRUE(form->DBGrid1->isVisible());
    EXPECT_FALSE(form->DBGrid2->isVisible());
    // Each customer's months, net and margin (the quarter in test_periodsalesfixture.h): Alfa
    // 34 500 (7 000) in January, 95 400 (40 200) in February; Béta 26 000 (5 000) in January,
    // its cancelled invoice and storno nothing; Kovács 5 000 (1 000) in January; March is after
    // the end date.
    EXPECT_EQ(result({"UGYFELNEV", "HO1", "AHO1", "HO2", "AHO2", "HO3", "AHO3", "HO10", "AH10",
                      "OSSZESEN", "ARRES"}),
              (std::vector<std::string>{"Alfa Építő Kft.|34500|7000|95400|40200|0|0|0|0|129900|47200",
                                        "Béta Barkács Bt.|26000|5000|0|0|0|0|0|0|26000|5000",
                                        "Kovács János|5000|1000|0|0|0|0|0|0|5000|1000"}));
    // A work table name is the sign that a run got as far as building its result; a refused run
    // leaves it empty.
    EXPECT_TRUE(form->Run().WorkTable().rfind("TMP_", 0) == 0);
    EXPECT_TRUE(messages.empty());
}

// A site whose group table has no main-group column gets no main-group filter.
TEST_F(EveseladasFormTest, TheMainGroupFilterIsShownOnlyWithItsColumn) {
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->e_arufocsop->isVisible());
    ddl("ALTER TABLE SZ_ACSOP1 DROP CSOPORT");
    // The column is dropped while the form is open, so the form has to be hidden and shown again
    // before it can reflect the changed table.
    form->hide();
    form->showNonModal();
    QApplication::processEvents();
    EXPECT_FALSE(form->e_arufocsop->isVisible());
    EXPECT_FALSE(form->b_arufocsop->isVisible());
}

TEST_F(EveseladasFormTest, StoreHandsTheResultToTheExport) {
    ASSERT_NE(form, nullptr);
    TempDir dir;
    const std::string path = (dir / "eredmeny.txt").string();
    int exports = 0;
    // The callback takes the place of the real export. It holds exports and path by reference, so
    // both are declared before it, and it reports the written file back through saved.
    core::DataExportServicesInstallation store({[&](db::Dataset& rows, const std::string& name,
                                                    bool askName, bool, bool, std::string& saved) {
                                                    ++exports;
                                                    // An empty name together with askName leaves the
                                                    // choice of file name to the export, not to the
                                                    // form.
                                                    EXPECT_EQ(name, "");
                                                    EXPECT_TRUE(askName);
                                                    core::WriteDataSetAsText(rows, path);
                                                    saved = path;
                                                },
                                                {}});
    form->e_datumig->setText(ui::qs(day("03.31")));
    form->rg_sorrend->setItemIndex(1);
    form->sb_preview->click();
    // The run alone exports nothing; only the store button does, once per click.
    EXPECT_EQ(exports, 0);
    form->sb_tarolas->click();
    EXPECT_EQ(exports, 1);
    // Read as raw bytes, so the UTF-8 names are compared exactly as written.
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find("Alfa Építő Kft."), std::string::npos) << text;
    EXPECT_NE(text.find("Béta Barkács Bt."), std::string::npos) << text;
}

TEST_F(EveseladasFormTest, LimitTextWithoutDigitsStopsTheRun) {
    ASSERT_NE(form, nullptr);
    form->cb_ugyfeldb->setChecked(true);
    form->rg_reszlet->setItemIndex(3);
    form->e_ugyfeldb->setText("abc");
    form->sb_preview->click();
    EXPECT_EQ(messages, std::vector<std::string>{"Hibás szám."});
    // The bad limit stops the run before any work table is made.
    EXPECT_TRUE(form->Run().WorkTable().empty());

    messages.clear();
    // The limit counts customers, not rows: with 1, Béta still gets two rows, one for each main
    // group. The checkbox and the detail choice set above stay in force for this second run.
    form->e_ugyfeldb->setText("1");
    form->e_datumig->setText(ui::qs(day("12.31")));
    form->sb_preview->click();
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(form->DBGrid2->isVisible());
    // Main groups by customer, the first customer only: Béta leads with June's final invoice
    // (storedhistory's advances()): 15 000 of BAR, and of EGY its 6 000 of books, its April
    // service of 8 000 and June's 600 000.
    EXPECT_EQ(result({"FOCSOPORT", "UGYFELNEV", "OSSZESEN"}),
              (std::vector<std::string>{"BAR|Béta Barkács Bt.|15000",
                                        "EGY|Béta Barkács Bt.|614000"}));
}

TEST_F(EveseladasFormTest, ParametersAreStoredClearedAndLoadedBack) {
    ASSERT_NE(form, nullptr);
    TempDir dir;
    const std::string path = (dir / "beta.PRM").string();
    form->e_datumig->setText(ui::qs(day("03.31")));
    form->e_cikkcsop->setText("KON,");
    form->e_sokugyfel->setText("UGYFEL.KOD = 'V000002'");
    form->rg_sorrend->setItemIndex(1);
    // The run takes the typed condition over as the kept one. Group KON then narrows Béta's 26 000
    // of the quarter to the 6 000 of its books.
    form->sb_preview->click();
    EXPECT_EQ(form->KeptCondition(), "UGYFEL.KOD = 'V000002'");
    EXPECT_EQ(result({"UGYFELNEV", "OSSZESEN"}), std::vector<std::string>{"Béta Barkács Bt.|6000"});
    {
        // The answer is queued before the click, as the handler asks for the file name during the
        // call.
        ScriptedDialogs dialogs;
        dialogs.saveFile(path);
        form->ParamTarolasClick();
        EXPECT_EQ(dialogs.shown().at(0).text, "Adja meg a tárolandó paraméter file nevét!");
        EXPECT_EQ(dialogs.shown().at(0).file.filter, "Paraméter file|*.PRM");
    }
    // Clearing must empty the kept condition as well as reset the text; otherwise the next run
    // would still filter by the old customer.
    form->ParamTorlesClick();
    EXPECT_EQ(ui::utf8(form->e_sokugyfel->text()), "Mindegyik");
    EXPECT_EQ(form->KeptCondition(), "");
    EXPECT_EQ(ui::utf8(form->e_cikkcsop->text()), "");
    {
        ScriptedDialogs dialogs;
        dialogs.openFile(path);
        // The file's lines are in view while the question is asked, and go afterwards.
        std::string shownWhileAsked;
        core::ChoiceAskerInstallation asker(
            [&](const std::string& message, int, const core::TmsgButtons&) {
                questions.push_back(message);
                // The text is taken only while the memo is visible, so a hidden memo leaves the
                // string empty and fails the checks below.
                if (form->m_prm->isVisible())
                    shownWhileAsked = ui::utf8(form->m_prm->toPlainText());
                // Answer 0 accepts the question, as the loaded parameters show.
                return 0;
            });
        form->ParamBetoltesClick();
        EXPECT_TRUE(shownWhileAsked.starts_with("eveseladasfm\n")) << shownWhileAsked;
        EXPECT_NE(shownWhileAsked.find("KON,"), std::string::npos) << shownWhileAsked;
        EXPECT_FALSE(form->m_prm->isVisible());
    }
    EXPECT_EQ(questions, std::vector<std::string>{"Betöltjük ezeket a paramétereket?"});
    // The end date comes first in the initialiser, then the start date, the group list and the
    // customer condition.
    EXPECT_EQ(form->Params(), (reports::PeriodSplitParams{day("03.31"), day("01.01"), "KON,",
                                                          "UGYFEL.KOD = 'V000002'"}));
    EXPECT_EQ(ui::utf8(form->e_sokugyfel->text()), "UGYFEL.KOD = 'V000002'");

    // Another form's file changes nothing.
    form->ParamTorlesClick();
    // A well-formed parameter file, but written under the plan form's name, so it is refused for
    // its owner and not for its contents.
    const std::string other = (dir / "terv.TXT").string();
    reports::WritePrmFile(other, reports::kPrmPlanForm, "ADMIN",
                          reports::PrmEntriesOf(reports::PlanParams{}));
    {
        ScriptedDialogs dialogs;
        dialogs.openFile(other);
        form->ParamBetoltesClick();
    }
    EXPECT_EQ(messages, std::vector<std::string>{"Nem megfelelő paraméter file!"});
    EXPECT_EQ(ui::utf8(form->e_sokugyfel->text()), "Mindegyik");
    // Still the one question from the first load: the foreign file is turned away before the user
    // is asked anything.
    EXPECT_EQ(questions.size(), 1u);
}

}  // namespace
}  // namespace zerib::test
