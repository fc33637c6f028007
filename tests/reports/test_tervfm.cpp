// The sales plan form opened offscreen from its main-menu item: the greeting and the tabs the
// menu switches, the base generation with its questions through the dialog service, the plan
// percentages entered, stored, taken back into the fields, refused when a field is no number,
// and exported.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/apphooks.h"
#include "core/dataexport.h"
#include "core/ui/formcatalog.h"
#include "core/ui/zeribmainfm.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/qtext.h"
#include "platform/ui/radiogroup.h"
#include "reports/ui/tervfm.h"
#include "scripteddialogs.h"
#include "test_tervfixture.h"
#include "uitest.h"

namespace zerib::test {
namespace {

using reports::Ttervfm;
using Texts = std::vector<std::string>;

// Opens the form the way a user does, through the main form's menu, on the databases that
// TervFixture has prepared. The base class is built first, so the database path, the working year
// and the closed year's copy are in place before the form reads them. The helpers below drive the
// widgets by their object names and read results back from the database.
class TervFormTest : public TervFixture {
  protected:
    TervFormTest() {
        uiApplication();
        // Exceptions thrown inside event handlers go through core::ReportException, and the
        // destructor checks that reports stayed empty, so a failing click cannot pass unnoticed.
        uiApplication().setExceptionHandler(
            [](std::exception_ptr error) { core::ReportException(nullptr, error); });
        // The registry is shared by the whole process, so forms of an earlier test are dropped
        // before this one registers and opens its own.
        ui::forms().clear();
        core::RegisterFormClass<Ttervfm>("Ttervfm");
        // The user's code, name and rights are set before the main form is fetched with td,
        // because the menu click below already runs under them.
        td.LoginUserCode = "ADM";
        td.LoginUserName = "ADMIN";
        td.UserRights = "W";
        ui::forms().get<core::Tzeribmainfm>(td).MenuItemClick("tervezes");
        // The cast gives null when the menu opened nothing or a form of another class; for that
        // reason each test starts by asserting form.
        form = dynamic_cast<Ttervfm*>(core::ExistingFormOfClass("Ttervfm"));
    }
    // Runs before the base class is torn down, so td and the databases still exist while the forms
    // close. The handler is removed only after that, which lets an error raised during closing
    // still be counted in reports.
    ~TervFormTest() override {
        for (ui::Form* f : ui::forms().forms()) f->hide();
        ui::forms().clear();
        uiApplication().setExceptionHandler({});
        EXPECT_TRUE(reports.empty());
    }
    void menu(const char* item) { ui::findControl<QAction>(form, item)->trigger(); }
    QWidget* page() const { return form->PageControl1->currentWidget(); }
    // setText does not emit editingFinished and moves no focus, so whatever the form does on
    // leaving a field has to be called by the test itself.
    void type(QLineEdit* edit, const char* text) { edit->setText(ui::qs(text)); }
    // The plan year's stored percentages for all customers, with a few sample months: customer,
    // article, three BEV months, three ART months. A row reads "V000001|A001|10|10|10|0|0|-5"; the
    // fixed order lets whole lists be compared.
    Texts plan() {
        return rows(
            "select UGYFEL, ARUKOD, BEV01, BEV03, BEV12, ART01, ART05, ART12 from TERV "
            "where EV = '" +
            planYear + "' order by UGYFEL, ARUKOD");
    }

    // Set by the constructor's menu click; the fixture does not delete it and must not use it
    // after the registry is cleared.
    Ttervfm* form = nullptr;
};

TEST_F(TervFormTest, TheMenuOpensTheGreetingAndSwitchesTheTabs) {
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->caption(), "Ember tervez...");
    EXPECT_EQ(ui::utf8(form->e_terv->text()), planYear);
    EXPECT_EQ(ui::utf8(form->e_bazisev->text()), baseYear);
    EXPECT_EQ(page(), form->ts_udvozlet);
    EXPECT_FALSE(form->p_param->isVisible());
    // The comma belongs to the search, so a longer code that merely starts with VBN would not
    // match.
    EXPECT_NE(form->CountedTypes().find("VBN,"), std::string::npos) << form->CountedTypes();

    menu("Bzisadatokellltsa1");
    EXPECT_EQ(page(), form->ts_bazis);
    EXPECT_FALSE(form->p_param->isVisible());
    EXPECT_FALSE(form->DBGrid1->isVisible());

    menu("Tervtnyelemzs1");
    EXPECT_EQ(page(), form->ts_elemzes);
    EXPECT_EQ(ui::utf8(form->PageControl1->tabText(form->PageControl1->indexOf(page()))),
              "Terv - tény elemzés");
    EXPECT_TRUE(form->p_param->isVisible());
    EXPECT_TRUE(form->p_tobbugyfel->isVisible());

    // Another showing greets again with the working year.
    td.WorkingYear = std::to_string(std::stoi(planYear) + 1);
    // The working year is now one past planYear, and the base year follows one behind it, so the
    // field must show planYear.
    form->hide();
    form->showNonModal();
    EXPECT_EQ(page(), form->ts_udvozlet);
    EXPECT_EQ(ui::utf8(form->e_bazisev->text()), planYear);
}

// The regeneration's questions reach the dialog service, which answers them.
TEST_F(TervFormTest, TheBaseIsGeneratedAndRegeneratedOnlyWhenConfirmed) {
    ASSERT_NE(form, nullptr);
    // Puts the default asker in place for this test, so the questions arrive at ScriptedDialogs
    // instead of the fixture's questions list.
    core::ChoiceAskerInstallation viaDialogs(core::defaultHooks().ask);
    ScriptedDialogs dialogs;
    menu("Bzisadatokellltsa1");
    // Choice 0 goes ahead and 1 declines. With no base rows yet, only the starting question is
    // asked.
    dialogs.choice(0);
    form->b_indul->click();
    const std::string ofBase = " from TERV_BAZIS where EV = '" + baseYear + "'";
    // The base year's eight customer and article pairs (test_tervfixture.h) and April's S001 of
    // Alfa and of Béta (Kovács bought S001 in the quarter already).
    EXPECT_EQ(rows("select count(*)" + ofBase), Texts{"10"});

    // A marker value: with 1 in each of the ten rows the sum is 10 as long as nothing is
    // regenerated.
    exec("UPDATE TERV_BAZIS SET ARBEV01 = 1 WHERE EV = '" + baseYear + "'");
    dialogs.choice(0).choice(1);
    form->b_indul->click();
    EXPECT_EQ(rows("select sum(ARBEV01)" + ofBase), Texts{"10"});
    // Both questions accepted, so the markers give way to real figures: 5 x 3 900, 20 x 750 and 4
    // x 5 000, then 2 x 3 000 and 1 x 5 000.
    dialogs.choice(0).choice(0);
    form->b_indul->click();
    // January's sales: 19 500 + 15 000 + 20 000 + 6 000 + 5 000.
    EXPECT_EQ(rows("select sum(ARBEV01)" + ofBase), Texts{"65500"});
    // Five questions for three clicks: one for the first run, two for each later run, since base
    // rows exist by then.
    EXPECT_EQ(
        dialogs.texts(),
        (Texts{"Indulhat a bázis adatok generálása?", "Indulhat a bázis adatok generálása?",
               "Már vannak bázis adatok. Újra generáljuk?", "Indulhat a bázis adatok generálása?",
               "Már vannak bázis adatok. Újra generáljuk?"}));
    EXPECT_TRUE(dialogs.finished());
}

// No base is generated here, so the menu item itself raises the error; it is scripted before the
// click because it appears during it. The tab is switched all the same.
TEST_F(TervFormTest, PlanEntryNeedsTheBaseData) {
    ASSERT_NE(form, nullptr);
    ScriptedDialogs dialogs;
    dialogs.error("Nincsenek bázis adatok. Generálja meg!");
    menu("Tervadatokfelvitele1");
    EXPECT_EQ(page(), form->ts_terv);
    EXPECT_TRUE(dialogs.finished());
}

// Entered for one customer, stored, taken back by "Módosítás" with its 0 % months and stored
// again unchanged; a field that is no number stops the store with nothing written; the whole
// plan goes to the export.
TEST_F(TervFormTest, PercentagesAreStoredModifiedAndExported) {
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(reports::GenerateTervBazis(td, baseYear, types), reports::TervOutcome::Done);
    menu("Tervadatokfelvitele1");
    EXPECT_TRUE(form->p_param->isVisible());
    EXPECT_FALSE(form->p_tobbugyfel->isVisible());
    EXPECT_TRUE(form->DBGrid1->isVisible());

    // Only the customer is filled in, so the store covers each of that customer's base articles.
    type(form->e_ugyfel, "V000001");
    type(form->e_bevev, "10");
    // Leaving the annual field spreads its value over the twelve monthly ones.
    form->AnnualExit(form->e_bevev);
    type(form->e_artev, "0");
    form->AnnualExit(form->e_artev);
    EXPECT_EQ(ui::utf8(form->e_bev[11]->text()), "10");
    // Typed after the spread, so December alone departs from the annual figure: ART01 and ART05
    // stay 0 while ART12 becomes -5.
    type(form->e_art[11], "-5");
    form->b_tarolas->click();
    // The customer's four articles of the base year, April's service S001 among them.
    const Texts stored{"V000001|A001|10|10|10|0|0|-5", "V000001|A002|10|10|10|0|0|-5",
                       "V000001|B001|10|10|10|0|0|-5", "V000001|S001|10|10|10|0|0|-5"};
    EXPECT_EQ(plan(), stored);
    EXPECT_EQ(form->q_terv.RecordCount(), 4);

    // Emptied first, so that whatever stands in the fields afterwards was put there by
    // b_modositas.
    for (QLineEdit* e : form->e_bev) e->clear();
    for (QLineEdit* e : form->e_art) e->clear();
    form->e_ugyfel->clear();
    form->b_modositas->click();
    EXPECT_EQ(ui::utf8(form->e_ugyfel->text()), "V000001");
    EXPECT_EQ(ui::utf8(form->e_cikk->text()), "A001");
    EXPECT_EQ(ui::utf8(form->e_cikkcsop->text()), "SZE");
    // A month of 0 % must come back as "0" and not as an empty field.
    EXPECT_EQ(ui::utf8(form->e_art[4]->text()), "0");
    EXPECT_EQ(ui::utf8(form->e_art[11]->text()), "-5");
    form->b_tarolas->click();
    EXPECT_EQ(plan(), stored);

    {
        ScriptedDialogs dialogs;
        dialogs.error("Nem szám: Eladás, Március (\"abc\")");
        // January is valid and March is not. With the filters emptied as well, a partial store
        // would show up in plan(), which reads all customers.
        type(form->e_bev[0], "20");
        type(form->e_bev[2], "abc");
        form->e_ugyfel->clear();
        form->e_cikk->clear();
        form->e_cikkcsop->clear();
        form->e_cikkfocsop->clear();
        form->b_tarolas->click();
        EXPECT_TRUE(dialogs.finished());
    }
    EXPECT_EQ(plan(), stored);

    TempDir dir;
    const std::string path = (dir / "terv.txt").string();
    core::DataExportServicesInstallation store({[&](db::Dataset& data, const std::string& name,
                                                    bool askName, bool, bool, std::string& saved) {
                                                    EXPECT_EQ(name, "");
                                                    EXPECT_TRUE(askName);
                                                    core::WriteDataSetAsText(data, path);
                                                    saved = path;
                                                },
                                                {}});
    // The single prepared answer, 1, declines the first export, so no file appears; the second
    // click goes ahead.
    questions.clear();
    answers = {1};
    form->b_export->click();
    EXPECT_FALSE(std::filesystem::exists(path));
    form->b_export->click();
    EXPECT_EQ(questions, (Texts{"Letároljuk az összes terv % adatot?",
                                "Letároljuk az összes terv % adatot?"}));
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find("V000001"), std::string::npos) << text;
    EXPECT_NE(text.find("A001"), std::string::npos) << text;
}

// The analyses from the menu: the boxes each shows, the base list refused without rows, the plan
// list in the grid and the plan against actual handed to the export only.
TEST_F(TervFormTest, AnalysesRunFromTheMenuIntoTheGridAndTheExport) {
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(reports::GenerateTervBazis(td, baseYear, types), reports::TervOutcome::Done);
    ASSERT_EQ(reports::StoreTervPlan(td, {baseYear, planYear, {}, {}, true}), 10);
    // One list of column names per export, so its size also counts the exports.
    std::vector<std::vector<std::string>> exported;
    core::DataExportServicesInstallation store(
        {[&](db::Dataset& data, const std::string&, bool, bool, bool, std::string& saved) {
             std::vector<std::string> names;
             for (int i = 0; i < data.FieldCount(); ++i)
                 names.push_back(data.Fields(i).FieldName());
             exported.push_back(names);
             saved = "x";
         },
         {}});

    menu("Bzisadatoklekrdezse1");
    EXPECT_TRUE(form->cb_bazis->isChecked());
    EXPECT_FALSE(form->cb_bazis->isEnabled());
    EXPECT_FALSE(form->cb_tervszam->isVisible());
    EXPECT_FALSE(form->p_oszlopok->isVisible());
    // A customer without base rows: the form gives a message and the export is not called.
    type(form->e_ugyfel, "V000009");
    form->b_elemzes->click();
    EXPECT_EQ(messages, Texts{"Nincs adat"});
    EXPECT_TRUE(exported.empty());

    menu("Tervadatoklekrdezse1");
    EXPECT_TRUE(form->cb_bazis->isEnabled());
    EXPECT_FALSE(form->cb_bazis->isChecked());
    EXPECT_TRUE(form->cb_tervszam->isVisible());
    form->cb_bazis->setChecked(true);
    form->e_ugyfel->clear();
    form->rg_reszlet->setItemIndex(0);
    form->b_elemzes->click();
    ASSERT_EQ(exported.size(), 1u);
    // One leading column and 48 value columns; with cb_bazis checked, T_ARBEV01 and B_ARBEV01
    // stand side by side.
    EXPECT_EQ(exported[0].size(), 1u + 48u);
    EXPECT_EQ(exported[0][1], "T_ARBEV01");
    EXPECT_EQ(exported[0][2], "B_ARBEV01");
    EXPECT_EQ(form->q_eredmeny.RecordCount(), 3);  // one row per customer
    EXPECT_TRUE(form->DBGrid1->isVisible());

    menu("Tervtnyelemzs1");
    EXPECT_FALSE(form->cb_bazis->isVisible());
    EXPECT_TRUE(form->cb_teny->isVisible());
    EXPECT_TRUE(form->p_oszlopok->isVisible());
    form->b_elemzes->click();
    ASSERT_EQ(exported.size(), 2u);
    EXPECT_EQ(exported[1].front(), "UGYFEL");
    EXPECT_EQ(exported[1].back(), "TENY_SUM");
    EXPECT_EQ(ui::utf8(form->l_tervdb->text()), "10");  // the plan of the ten base pairs
    // TervFixture writes its sale lines into the closed year's copy only, so the plan year has no
    // actual sales to count.
    EXPECT_EQ(ui::utf8(form->l_tenydb->text()), "0");
    EXPECT_EQ(form->q_eredmeny.RecordCount(), 3);
}

// The filters and column boxes go into a parameter file and come back; clearing empties the
// filters and drops the kept customer condition with them.
TEST_F(TervFormTest, ParametersAreSavedClearedAndLoaded) {
    ASSERT_NE(form, nullptr);
    TempDir dir;
    const std::string path = (dir / "terv.TXT").string();
    menu("Tervtnyelemzs1");
    type(form->e_cikkcsop, "SZE,KON,");
    type(form->e_sokugyfel, "UGYFEL.VAROS = 'Győr'");
    form->cb_oszlop[6]->setChecked(true);
    // Called for its effect: building the settings takes over the typed condition that
    // KeptCondition returns next.
    form->AnalysisSettings();
    EXPECT_EQ(form->KeptCondition(), "UGYFEL.VAROS = 'Győr'");
    {
        ScriptedDialogs dialogs;
        dialogs.saveFile(path);
        form->ParamMentesClick();
        EXPECT_EQ(dialogs.shown().at(0).text, "Paraméter tárolása");
    }
    form->ParamTorlesClick();
    EXPECT_EQ(ui::utf8(form->e_cikkcsop->text()), "");
    EXPECT_EQ(form->KeptCondition(), "");
    // Building the settings again after clearing must not bring the old condition back.
    EXPECT_EQ(form->AnalysisSettings().KeptCondition, "");
    {
        ScriptedDialogs dialogs;
        dialogs.openFile(path);
        form->ParamBetoltesClick();
    }
    EXPECT_EQ(questions, Texts{"Betöltjük a paramétereket?"});
    EXPECT_EQ(ui::utf8(form->e_cikkcsop->text()), "SZE,KON,");
    // The condition returns from the file alone, with no AnalysisSettings call in between.
    EXPECT_EQ(form->KeptCondition(), "UGYFEL.VAROS = 'Győr'");
    EXPECT_TRUE(form->cb_oszlop[6]->isChecked());
    EXPECT_EQ(form->Params().Groups, "SZE,KON,");
}

}  // namespace
}  // namespace zerib::test
