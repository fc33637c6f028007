// The report form base on a sample form of the tests' own: customers counted by group or by
// town in a work table, its list layout with the common page header.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTest>

#include <string>
#include <vector>

#include "core/dat.h"
#include "core/dataexport.h"
#include "core/ui/listpageheader.h"
#include "core/worktable.h"
#include "datfixture.h"
#include "pdftext.h"
#include "platform/db/query.h"
#include "platform/report/pages.h"
#include "platform/report/report.h"
#include "platform/report/reportprinter.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/qtext.h"
#include "reports/ui/reportfm.h"
#include "scripteddialogs.h"
#include "tempdir.h"
#include "uitest.h"

namespace zerib::test {
namespace {

// Drives a report form from its filters to its output against the test database. A build counts
// customers into a work table and opens the grouped sums in q_tmp. Exports read q_tmp directly,
// while the layout reads q_proba, which gets the statement from q_tmp just before output. The form
// counts its builds, so the tests can tell a fresh result from a reused one. The fixture opens the
// form through the registry, fires its actions by control name and collects the exported rows as
// text.
class Tqrproba : public report::Report {
  public:
    // The header is declared before td_ and so is constructed first; it takes the parameter td
    // because the member is not bound yet.
    Tqrproba(core::Td& td, db::Query& rows)
        : report::Report("Ügyfelek száma"), header(*this, td), td_(td) {
        setDataSource(rows);
        // Printed once for each row, so an empty result leaves this band out while the summary
        // below still appears.
        report::Band& detail = addBand(report::BandType::Detail, "DetailBand1", 16);
        detail.addDataField("qrdb_bontas", {0, 0, 200, 14}, "BONTAS");
        detail.addDataField("qrdb_darab", {210, 0, 60, 14}, "DARAB");
        report::Band& summary = addBand(report::BandType::Summary, "SummaryBand1", 18);
        summary.addLabel("qrl_osszesen", {0, 2, 200, 14}, "Összesen:");
        summary.addExpression("qre_darab", {210, 2, 60, 14}, "SUM(DARAB)");
        // The login name is read when the report is printed, not when the layout is built, so a
        // later change of user still shows.
        beforePrint = [this](report::Report&) { header.BeforePrint(td_.LoginUserName); };
    }
    core::ListPageHeader header;

  private:
    core::Td& td_;
};

// Customers whose name starts with the filter, counted by group (breakdown 0) or by town (1);
// "cb_orszag" adds the country to the work table.
class Tprobafm : public reports::ReportForm {
  public:
    explicit Tprobafm(core::Td& td)
        : reports::ReportForm(td, "probafm", "Ügyfelek száma"),
          q_tmp(td.db1, "q_tmp"),
          q_proba(td.db1, "q_proba"),
          table_(td) {
        e_datumtol = AddDateEdit("e_datumtol", "Időszak:");
        e_nev = AddFilterEdit("e_nev", "Név eleje:");
        // The last texts and numbers end up on the edit itself: its hint is SZ_UGYFCSOP and its
        // tag 7.
        e_csoport = AddCodeEdit("e_csoport", "Csoport:", "SZ_UGYFCSOP", 7, true);
        rg_bontas = Builder().make<QComboBox>("rg_bontas");
        // The order matters: BuildResult takes index 0 as CSOPORT and anything else as VAROS.
        rg_bontas->addItems({"Csoportonként", "Városonként"});
        Builder().row("l_bontas", "Bontás:", rg_bontas);
        SetBreakdown(rg_bontas);
        // The customer-name look-up of a report form: it completes the text on leaving.
        ui::onExit(e_nev, [this](QObject*, QWidget*) { e_nev->setText(e_nev->text().toUpper()); });
        layout = &KeepLayout<Tqrproba>(td, q_proba);
        // Gives the layout its two columns before any run, without rows, since 1 = 0 is never
        // true. BeforeOutput replaces it with the real statement.
        q_proba.SQL().Assign({"select CSOPORT as BONTAS, 0 as DARAB from UGYFEL where 1 = 0"});
    }

    // Raised on every BuildResult call and nowhere else, so an unchanged value means the earlier
    // result was reused.
    int builds = 0;
    db::Query q_tmp;
    db::Query q_proba;
    Tqrproba* layout;
    QLineEdit* e_datumtol;
    QLineEdit* e_nev;
    QLineEdit* e_csoport;
    QComboBox* rg_bontas;

  protected:
    // Stores one work row per matching customer with DARAB 1, so the sum over a group is its
    // number of customers. Only the name filter reaches the statement; the date and the code list
    // do not narrow the rows, yet changing them still calls for a new build.
    void BuildResult() override {
        ++builds;
        table_.Prepare({core::SourceColumn(td_, "UGYFEL", "CSOPORT"),
                        core::SourceColumn(td_, "UGYFEL", "VAROS"), core::CounterColumn("DARAB")});
        // The stored names are upper-cased but the parameter is not, so the filter matches only if
        // the edit already holds capitals. The exit handler sees to that: "alfa" becomes "ALFA" on
        // leaving.
        table_.Fill("select CSOPORT, VAROS, 1 from UGYFEL where upper(NEV) starting with :nev",
                    {{"nev", db::Value(ui::utf8(e_nev->text()))}});
        const std::string by = rg_bontas->currentIndex() == 0 ? "CSOPORT" : "VAROS";
        // The query may still be open from an earlier build, so it is closed before its statement
        // changes.
        q_tmp.Close();
        q_tmp.SQL().Assign(table_.ReadBackLines(by + " as BONTAS, sum(DARAB) as DARAB", by, by));
        q_tmp.Open();
    }
    db::Query& ResultRows() override { return q_tmp; }
    report::Report& CurrentLayout() override { return *layout; }
    // The layout is bound to q_proba, not to q_tmp, so without this step it would print the empty
    // starting statement or that of an earlier run.
    void BeforeOutput(report::Report&) override {
        reports::HandStatementTo(q_tmp, q_proba);
        layout->header.SetPeriod(ui::utf8(e_datumtol->text()), "");
    }

  private:
    core::ReportWorkTable table_;
};

class ReportFormTest : public TdFixture {
  protected:
    ReportFormTest() { td.LoginUserName = "Kiss Adminisztrátor"; }
    // Runs before the base fixture is torn down, so the forms, which hold references to td, go
    // first.
    ~ReportFormTest() override { ui::forms().clear(); }

    Tprobafm& open() {
        Tprobafm& form = ui::forms().get<Tprobafm>(td);
        // A modal preview would hold up the trigger call; this way the test gets control back and
        // closes the window itself.
        form.PreviewModal = false;
        form.showNonModal();
        QApplication::processEvents();
        return form;
    }
    // The rows stored, as "BONTAS=DARAB" texts, through a recording export.
    std::vector<std::string> store(Tprobafm& form, const char* action = "tablaba") {
        std::vector<std::string> rows;
        // The recorder fills the local rows by reference, so it may be called only while this
        // method runs. If the form never reaches the export, the result is simply empty, which the
        // refused-edit test relies on.
        core::DataExportServicesInstallation exporter(
            {[&](db::Dataset& data, const std::string& file, bool ask, bool, bool openAfter,
                 std::string&) {
                 EXPECT_TRUE(file.empty());
                 EXPECT_TRUE(ask);
                 EXPECT_TRUE(openAfter);
                 for (data.First(); !data.Eof(); data.Next())
                     rows.push_back(data.FieldByName("BONTAS").AsString() + "=" +
                                    data.FieldByName("DARAB").AsString());
             },
             {}});
        trigger(form, action);
        return rows;
    }
    // Looks for a menu action first and then for a button, so one call serves both kinds of
    // sender. The ASSERT leaves only this helper; the calling test goes on.
    static void trigger(Tprobafm& form, const char* name) {
        if (auto* item = ui::findControl<QAction>(&form, name)) {
            item->trigger();
        } else {
            auto* button = ui::findControl<QPushButton>(&form, name);
            ASSERT_NE(button, nullptr) << name;
            button->click();
        }
    }

    ui::Application& app = uiApplication();
    ScriptedDialogs dialogs;
    TempDir dir;
};

TEST_F(ReportFormTest, EveryActionTellsItsOutputBySender) {
    Tprobafm& form = open();
    form.e_nev->setText("ALFA");
    EXPECT_EQ(store(form, "tablaba"), std::vector<std::string>{"VISZONT=1"});
    EXPECT_EQ(store(form, "sb_tarolas"), std::vector<std::string>{"VISZONT=1"});

    for (const char* preview : {"kepernyore", "sb_preview"}) {
        trigger(form, preview);
        QWidget* window = nullptr;
        // Only visible windows count, as a preview closed in the previous round may still exist
        // hidden.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->inherits("zerib::report::PreviewWindow") && w->isVisible()) window = w;
        ASSERT_NE(window, nullptr) << preview;
        window->close();
        QApplication::processEvents();
    }

    for (const char* print : {"Nyomtatora", "sb_print"}) {
        const std::string pdf = (dir / (std::string(print) + ".pdf")).string();
        // The output file must be set on the form's own printer for this layout before the
        // trigger, or the pages would not land in the PDF read below.
        form.Printer(*form.layout).printer().setOutputFileName(QString::fromStdString(pdf));
        trigger(form, print);
        const std::string text = pdfText(pdf);
        EXPECT_NE(text.find("Ügyfelek száma"), std::string::npos) << text;
        EXPECT_NE(text.find("VISZONT"), std::string::npos) << text;
        EXPECT_NE(text.find("Készítette:"), std::string::npos) << text;
    }
    // The same run six times: built once.
    EXPECT_EQ(form.builds, 1);
    EXPECT_TRUE(dialogs.finished());
}

TEST_F(ReportFormTest, ASecondRunWithoutChangesReusesTheFirstOneUntilAFilterChanges) {
    Tprobafm& form = open();
    EXPECT_EQ(store(form), (std::vector<std::string>{"AKÁRKI=5", "VISZONT=1"}));
    // Moves one customer between groups behind the form's back: a real build would now give 4 and
    // 2 instead of 5 and 1.
    exec("update UGYFEL set CSOPORT = 'VISZONT' where KOD = 'V000002'");

    // Unchanged: the previous result, although a source row changed meanwhile.
    EXPECT_EQ(store(form), (std::vector<std::string>{"AKÁRKI=5", "VISZONT=1"}));
    EXPECT_FALSE(form.LastRunBuilt());
    EXPECT_EQ(form.builds, 1);

    struct Change {
        const char* what;
        std::function<void()> change, undo;
    };
    const std::vector<Change> changes{
        {"breakdown", [&] { form.rg_bontas->setCurrentIndex(1); },
         [&] { form.rg_bontas->setCurrentIndex(0); }},
        {"name", [&] { form.e_nev->setText("B"); }, [&] { form.e_nev->clear(); }},
        {"date", [&] { form.e_datumtol->setText("2024.01.01"); },
         [&] { form.e_datumtol->clear(); }},
        {"code list", [&] { form.e_csoport->setText("VISZONT,"); },
         [&] { form.e_csoport->clear(); }},
    };
    // Each round builds twice, once for the change and once for the undo. Starting from 1, the
    // first round expects 2 and then reaches 3, and the fourth ends at 9.
    int builds = form.builds;
    for (const Change& c : changes) {
        c.change();
        store(form);
        EXPECT_TRUE(form.LastRunBuilt()) << c.what;
        EXPECT_EQ(form.builds, ++builds) << c.what;
        // Going back to the earlier filters builds again, because a run is compared with the one
        // just before it, not with older ones. Hence 4 and 2, with the moved customer.
        c.undo();
        EXPECT_EQ(store(form), (std::vector<std::string>{"AKÁRKI=4", "VISZONT=2"})) << c.what;
        ++builds;
    }

    // A new showing always builds, even with the same filters.
    exec("update UGYFEL set CSOPORT = 'VISZONT' where KOD = 'V000003'");
    // Hiding and showing drops the reusable result, so the second moved customer appears: 3 and 3.
    form.hide();
    form.showNonModal();
    EXPECT_EQ(store(form), (std::vector<std::string>{"AKÁRKI=3", "VISZONT=3"}));
    EXPECT_TRUE(form.LastRunBuilt());
}

TEST_F(ReportFormTest, StoringAnEmptyResultWritesNothingAndTheLayoutStillPrintsItsHeader) {
    Tprobafm& form = open();
    form.e_nev->setText("NINCS ILYEN");
    trigger(form, "sb_tarolas");  // the export's own stand-in, no file asked for
    EXPECT_EQ(messages, std::vector<std::string>{core::NoDataToExportText});
    EXPECT_TRUE(dialogs.shown().empty());

    // Done by hand because the layout is prepared directly here, without an output action to call
    // BeforeOutput.
    reports::HandStatementTo(form.q_tmp, form.q_proba);
    const report::PreparedReport pages = form.layout->prepare();
    ASSERT_EQ(pages.pages.size(), 1u);
    const report::PreparedPage& page = pages.pages[0];
    ASSERT_NE(page.textOf("qrs_cim"), nullptr);
    EXPECT_EQ(page.textOf("qrs_cim")->text, "Ügyfelek száma");
    EXPECT_EQ(page.textOf("qrl_vkivolt")->text, "Kiss Adminisztrátor");
    EXPECT_EQ(page.textOf("qrs_oldal")->text, "Lapszám: 1");
    EXPECT_TRUE(page.textsOf("qrdb_bontas").empty());
    EXPECT_NE(page.textOf("qrl_osszesen"), nullptr);
}

TEST_F(ReportFormTest, KeysMoveBetweenFiltersAndEscCloses) {
    Tprobafm& form = open();
    showActive(&form);
    form.e_datumtol->setFocus();
    QApplication::processEvents();
    struct Step {
        Qt::Key key;
        QWidget* focused;
    };
    // Return goes from the date edit to its button and Up comes back. A null target, as for Down,
    // asks only that the focus moves somewhere else.
    for (const Step& s :
         std::vector<Step>{{Qt::Key_Return, form.findChild<QPushButton*>("b_e_datumtol")},
                           {Qt::Key_Up, form.e_datumtol},
                           {Qt::Key_Down, nullptr}}) {
        // Taken before the key press, since the comparison below needs the control that had the
        // focus.
        QWidget* from = QApplication::focusWidget();
        QTest::keyClick(from, s.key);
        if (s.focused)
            EXPECT_EQ(QApplication::focusWidget(), s.focused) << s.key;
        else
            EXPECT_NE(QApplication::focusWidget(), from) << s.key;
    }
    form.e_nev->setFocus();
    QTest::keyClick(form.e_nev, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(form.isVisible());
}

TEST_F(ReportFormTest, TheEditBeingLeftFinishesBeforeTheFiltersAreRead) {
    Tprobafm& form = open();
    showActive(&form);
    form.e_nev->setFocus();
    QApplication::processEvents();
    // A click made from code does not take the focus, so the form itself must make the edit lose
    // it before reading the filters. Left as "alfa", the text would match no upper-cased name.
    form.e_nev->setText("alfa");
    EXPECT_EQ(store(form, "sb_tarolas"), std::vector<std::string>{"VISZONT=1"});
    EXPECT_EQ(form.e_nev->text().toStdString(), "ALFA");
    EXPECT_EQ(QApplication::focusWidget(), form.rg_bontas);

    // An edit that refuses to be left keeps the focus, and nothing runs.
    ui::setLeavingCheck(form.e_csoport, [] { return false; });
    form.e_csoport->setFocus();
    QApplication::processEvents();
    form.e_csoport->setText("ROSSZ");
    // Two signs that nothing ran: the recorder got no rows and the build count stood still.
    const int builds = form.builds;
    EXPECT_TRUE(store(form, "sb_tarolas").empty());
    EXPECT_EQ(form.builds, builds);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), form.e_csoport);
}

TEST_F(ReportFormTest, DateButtonClearAndPrinterSetUp) {
    Tprobafm& form = open();
    // The answer is scripted before the click, because the dialog opens within it.
    dialogs.date("2024.03.15");
    form.findChild<QPushButton*>("b_e_datumtol")->click();
    EXPECT_EQ(ui::utf8(form.e_datumtol->text()), "2024.03.15");
    EXPECT_EQ(ui::hint(form.e_csoport), "SZ_UGYFCSOP");
    EXPECT_EQ(ui::tag(form.e_csoport), 7);

    bool setUp = false;
    dialogs.printerSetup([&](QPrinter&) { setUp = true; });
    trigger(form, "Nyomtatasbeallitas");
    EXPECT_TRUE(setUp);

    form.e_nev->setText("A");
    form.e_csoport->setText("VISZONT,");
    // Empties every kind of filter edit, including the date filled in through its button above.
    trigger(form, "Feltetelektorlese");
    for (QLineEdit* edit : {form.e_datumtol, form.e_nev, form.e_csoport})
        EXPECT_TRUE(edit->text().isEmpty()) << edit->objectName().toStdString();
    trigger(form, "vissza");
    EXPECT_FALSE(form.isVisible());
}

}  // namespace
}  // namespace zerib::test
