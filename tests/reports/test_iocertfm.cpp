// The period-split itemised sales form opened from its main-menu item offscreen: the run into
// the grid under the result's column names with its log, the days of the year's end in their
// periods, a schema without main groups, the store, and the parameter files named by the
// form's caption.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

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
#include "reports/ui/iocertfm.h"
#include "scripteddialogs.h"
#include "tempdir.h"
#include "test_iocertfixture.h"
#include "uitest.h"

namespace zerib::test {
namespace {

using reports::Tiocertfm;

// Drives the real form through its own widgets over a stored sales history and checks what the
// user would see. The constructor registers the form class, stores the sales and opens the form
// from the menu. Each test then fills the edits, clicks a button and compares the result dataset,
// the log memo or the form's parameters with figures worked by hand. Message texts, questions and
// caught errors collect in the inherited recorders, while scripted answers are set before the
// click or call that asks for them.
class IocertFormTest : public IocertDocuments {
  protected:
    IocertFormTest() {
        // A failure in a handler reaches the fixture's recorder, not an error box.
        uiApplication().setExceptionHandler(
            [](std::exception_ptr error) { core::ReportException(nullptr, error); });
        ui::forms().clear();
        core::RegisterFormClass<Tiocertfm>("Tiocertfm");
        td.LoginUserCode = "ADM";
        td.LoginUserName = "ADMIN";
        td.UserRights = "W";
        // These 2012 sales are in the database for every test, but a run over the stored quarter
        // leaves them out: A001 totals 7 pieces there, not 10.
        week54Sales();
        open();
    }
    // The forms go while td still exists, since the base class is destroyed only after this body.
    // The handler is process-wide, so it is removed here rather than left for the next test. The
    // last check makes any error raised inside a handler fail the test, even when its own
    // expectations passed.
    ~IocertFormTest() override {
        for (ui::Form* f : ui::forms().forms()) f->hide();
        ui::forms().clear();
        uiApplication().setExceptionHandler({});
        EXPECT_TRUE(reports.empty());
    }
    // The cast gives null when the menu item opened no such form, which is why each test starts by
    // asserting that form is set.
    void open() {
        ui::forms().get<core::Tzeribmainfm>(td).MenuItemClick(
            "Idszakokraosztottcikkelemesrtkests1");
        form = dynamic_cast<Tiocertfm*>(core::ExistingFormOfClass("Tiocertfm"));
        QApplication::processEvents();
    }
    // The period kind is an item index: 0 fills the weekly columns (MEHET..), 1 the monthly
    // (MEHONAP..) and 2 the quarterly (MENEGYEDEV..). The start date is not touched.
    void run(const std::string& dateTo, int periods) {
        form->e_datumig->setText(ui::qs(dateTo));
        form->rg_bontas->setItemIndex(periods);
        form->sb_preview->click();
    }
    // The grid's rows: the named fields joined by "|".
    std::vector<std::string> result(const std::vector<std::string>& fields) {
        return DatasetRows(form->q_eredmeny, fields);
    }
    // Cuts the varying tail off each log line by keeping the text up to its last colon and one
    // character more. In a line beginning "Start: " the colon is at index 5, so 7 characters stay.
    std::vector<std::string> logSteps() {
        std::vector<std::string> steps;
        for (const QString& l : form->Memo2->toPlainText().split('\n'))
            steps.push_back(ui::utf8(l.left(l.lastIndexOf(':') + 2)));
        return steps;
    }
    Tiocertfm* form = nullptr;
};

TEST_F(IocertFormTest, MenuItemOpensTheFormAndTheRunFillsTheGrid) {
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->caption(), "Időszakokra osztott cikkelemes értékesítés");
    EXPECT_EQ(ui::utf8(form->e_sokugyfel->text()), "Mindegyik");
    EXPECT_TRUE(form->b_tol->isEnabled());
    EXPECT_FALSE(form->DBGrid1->isVisible());
    EXPECT_TRUE(form->e_arufocsop->isVisible());
    EXPECT_EQ(form->rg_sorrend->itemIndex(), 0);
    EXPECT_EQ(form->rg_bontas->itemIndex(), 1);
    // A start date typed by hand does not survive the run: the check below finds 1 January in its
    // place.
    form->e_datumtol->setText("2023.06.01");
    form->rg_sorrend->setItemIndex(1);
    run(day("03.31"), 1);
    EXPECT_EQ(ui::utf8(form->e_datumtol->text()), day("01.01"));
    EXPECT_TRUE(form->DBGrid1->isVisible());
    EXPECT_EQ(logSteps(), (std::vector<std::string>{"Start: ", "TMP table created: ",
                                                    "qi_tmp.sql created: ", "data selected: "}));
    // The stored quarter by name (worked by hand in test_periodsalesfixture.h): Barkácsolók
    // kézikönyve, Csavarhúzó készlet, Falfesték fehér, Fúrógép 750 W, Házhozszállítás,
    // Ragasztó.
    EXPECT_EQ(
        result({"ARUKOD", "ATLAGAR", "MEHONAP1", "FTHONAP1", "MEHONAP2", "FTHONAP2", "MEHONAP3",
                "FTHONAP3", "ME_OSSZESEN", "FT_OSSZESEN"}),
        (std::vector<std::string>{
            "K001|2500|2|6000|0|0|3|9000|5|15000", "A001|3100|5|19500|4|40000|-2|-7800|7|51700",
            "B002|4000|5|25000|0|0|-1|-5000|4|20000", "A002|19000|0|0|2|49400|0|0|2|49400",
            "S001|0|0|0|0|0|1|2000|1|2000", "B001|600|20|15000|8|6000|0|0|28|21000"}));
    EXPECT_TRUE(form->Run().WorkTable().starts_with("TMP_"));
    EXPECT_TRUE(messages.empty());
}

// By months both sales fall in December: 2 + 1 = 3 pieces, 2 x 10 + 1 x 100 = 120. By weeks only
// the 30 December sale has a column, 2 pieces for 20 in week 53, while the total still says 120.
// The weekly columns therefore need not add up to the total.
TEST_F(IocertFormTest, TheYearsLastDayIsInDecemberAndInNoWeek) {
    ASSERT_NE(form, nullptr);
    run("2012.12.31", 1);
    EXPECT_EQ(result({"ARUKOD", "MEHONAP12", "FTHONAP12", "ME_OSSZESEN", "FT_OSSZESEN"}),
              std::vector<std::string>{"A001|3|120|3|120"});
    // Only the period kind changes: the kept table is read again without a build.
    run("2012.12.31", 0);
    EXPECT_EQ(form->Memo2->toPlainText(), "");
    EXPECT_EQ(result({"ARUKOD", "MEHET52", "MEHET53", "FTHET53", "FT_OSSZESEN"}),
              std::vector<std::string>{"A001|0|2|20|120"});
}

TEST_F(IocertFormTest, ASchemaWithoutMainGroupsRunsWithoutTheMainGroupFilter) {
    ASSERT_NE(form, nullptr);
    ddl("ALTER TABLE SZ_ACSOP1 DROP CSOPORT");
    // The form was already opened by the constructor with the column in place, so it has to be
    // shown again before its visible fields can follow the changed schema.
    form->hide();
    form->showNonModal();
    QApplication::processEvents();
    EXPECT_FALSE(form->e_arufocsop->isVisible());
    EXPECT_FALSE(form->b_arufocsop->isVisible());
    EXPECT_FALSE(form->l_arufocsop->isVisible());
    form->e_cikkcsop->setText("SZE,KON,");
    run(day("03.31"), 2);
    EXPECT_EQ(
        result({"ARUKOD", "CSOPORTKOD", "MENEGYEDEV1", "FTNEGYEDEV1"}),
        (std::vector<std::string>{"A001|SZE|7|51700", "A002|SZE|2|49400", "K001|KON|5|15000"}));
}

TEST_F(IocertFormTest, StoreHandsTheResultToTheExport) {
    ASSERT_NE(form, nullptr);
    std::vector<std::string> stored;
    core::DataExportServicesInstallation store(
        {[&](db::Dataset& rows, const std::string& name, bool askName, bool, bool, std::string&) {
             EXPECT_EQ(name, "");
             EXPECT_TRUE(askName);
             for (rows.First(); !rows.Eof(); rows.Next())
                 stored.push_back(rows.FieldByName("ARUKOD").AsString());
         },
         {}});
    form->e_datumig->setText(ui::qs(day("03.31")));
    form->sb_preview->click();
    EXPECT_TRUE(stored.empty());
    form->sb_tarolas->click();
    EXPECT_EQ(stored, (std::vector<std::string>{"A001", "A002", "B001", "B002", "K001", "S001"}));
}

TEST_F(IocertFormTest, ParameterFilesCarryTheCaption) {
    ASSERT_NE(form, nullptr);
    TempDir dir;
    const std::string path = (dir / "cikk.PRM").string();
    form->e_datumig->setText(ui::qs(day("03.31")));
    form->e_cikkcsop->setText("KON,");
    form->e_sokugyfel->setText("UGYFEL.KOD = 'V000002'");
    form->sb_preview->click();
    // The customer condition reaches the figures: K001 comes to 6000 here, against 15000 for all
    // customers.
    EXPECT_EQ(result({"ARUKOD", "FT_OSSZESEN"}), std::vector<std::string>{"K001|6000"});
    {
        ScriptedDialogs dialogs;
        dialogs.saveFile(path);
        form->ParamTarolasClick();
    }
    // Clearing first proves that the values compared below come from the file and not from what
    // was typed.
    form->ParamTorlesClick();
    EXPECT_EQ(form->KeptCondition(), "");
    {
        ScriptedDialogs dialogs;
        dialogs.openFile(path);
        answers = {0};
        form->ParamBetoltesClick();
    }
    EXPECT_EQ(questions, std::vector<std::string>{"Betöltjük ezeket a paramétereket?"});
    EXPECT_EQ(form->Params(), (reports::PeriodSplitParams{day("03.31"), day("01.01"), "KON,",
                                                          "UGYFEL.KOD = 'V000002'"}));

    // Once the caption differs the file is another form's.
    form->ParamTorlesClick();
    // The same file is now refused with a message, and the cleared parameters stay empty.
    form->setCaption("Cikkelemes értékesítés");
    {
        ScriptedDialogs dialogs;
        dialogs.openFile(path);
        form->ParamBetoltesClick();
    }
    EXPECT_EQ(messages, std::vector<std::string>{"Nem megfelelő paraméter file!"});
    EXPECT_EQ(form->KeptCondition(), "");
}

}  // namespace
}  // namespace zerib::test
