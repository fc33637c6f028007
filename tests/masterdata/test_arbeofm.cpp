/*
 * Drives the price import form offscreen against a test database and a small workbook. The fixture
 * fills in settings that allow a run. The tests then change some of them, start the run directly
 * or through the form's actions, and compare what the user would see with what reached the AR
 * table. Dialogs are answered from lists filled beforehand, so answers have to be set before the
 * call that asks.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <functional>
#include <string>
#include <vector>

#include "datfixture.h"
#include "masterdata/ui/arbeofm.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/qtext.h"
#include "scripteddialogs.h"
#include "uitest.h"

using namespace zerib;
using namespace zerib::masterdata;

namespace {

// The import form shown offscreen, set to read codes from A and list prices from B of the
// price fixture.
class ImportFormTest : public test::TdFixture {
  protected:
    // Only TP1 is put in the article table, so the workbook's other codes stay unknown to the
    // import.
    ImportFormTest() {
        exec("INSERT INTO SZ_ACSOP1 (KOD, NEV, ARRES, ARRESK) VALUES ('TG', 'Teszt', 25, 40)");
        exec(
            "INSERT INTO ARU (KOD, NEV, AKTIV, CSOPORT1, AFAKULCS) VALUES ('TP1', 'Ár egy', "
            "'I', 'TG', '27')");
        form_.show();
        edit("e_file")->setText(
            ui::qs(std::string(ZERIB_MASTERDATA_FIXTURES) + "/arbeo_prices.xlsx"));
        edit("e_kod")->setText("A");
        edit("e_beszlista")->setText("B");
        edit("e_eng")->setText("10");
        edit("e_devnem")->setText("HUF");
        edit("e_mikortol")->setText("2024.06.01");
    }
    ~ImportFormTest() override { form_.close(); }

    // The lookup goes by objectName and type and gives null when nothing matches, so a widget
    // renamed in the form must be renamed here too.
    QLineEdit* edit(const char* name) { return form_.findChild<QLineEdit*>(name); }
    QCheckBox* box(const char* name) { return form_.findChild<QCheckBox*>(name); }
    QAction* action(const char* name) { return form_.findChild<QAction*>(name); }
    // Asks the form for its own focus child, which does not depend on the window being active;
    // empty when no child has focus.
    std::string focused() {
        QWidget* w = form_.focusWidget();
        return w ? ui::utf8(w->objectName()) : std::string();
    }
    std::string labelText(const char* name) {
        return ui::utf8(form_.findChild<QLabel*>(name)->text());
    }

    // Must stay declared before form_: members are built in this order, and a widget needs the
    // application object to exist first.
    ui::Application& application_ = test::uiApplication();
    Tarbeofm form_{td};
};

}  // namespace

TEST_F(ImportFormTest, StartChecksStopWithTheirMessageAndFocus) {
    // Kept in a named string because the case below stores only its c_str() pointer, which has to
    // stay valid through the loop.
    const std::string noGroup = "Nincs olyan érték a SZ_ACSOP1 táblában, ahol KOD=''";
    struct Case {
        const char* name;
        std::function<void()> change;
        // True asks for an applied run, which puts one question first; a check run asks none.
        bool apply;
        const char* message;
        const char* focus;
    };
    const std::vector<Case> cases = {
        {"no identifier", [&] { form_.findChild<QComboBox*>("cb_mezo")->setCurrentIndex(-1); },
         false, "Adja meg az azonosító kódot!", "cb_mezo"},
        {"no first row", [&] { edit("e_tol")->clear(); }, false,
         "Az első értelmes adatsor sorszámát meg kell adni!", "e_tol"},
        {"first row 0", [&] { edit("e_tol")->setText("0"); }, false, "Nem jó egész szám!", "e_tol"},
        {"no last row",
         [&] {
             box("cb_elsoures")->setChecked(false);
             // The loop does not refill e_ig; the later cases run with it empty and cb_elsoures
             // ticked again.
             edit("e_ig")->clear();
         },
         false, "Az utolsó értelmes adatsor feltételét meg kell adni!", "e_ig"},
        {"no price column", [&] { edit("e_beszlista")->clear(); }, false,
         "Ha árakat frissítene, akkor adjon meg legalább 1 ár oszlopot!", "cb_ar"},
        {"no new-article group", [&] { box("cb_csopXLS")->setChecked(false); }, false,
         noGroup.c_str(), "b_arucsop"},
        {"supplier code without its use",
         [&] {
             form_.findChild<QComboBox*>("cb_mezo")->setCurrentIndex(1);
             box("cb_ujkod")->setChecked(false);
         },
         true, "Az új cikk felvitelhez KÓD egyezés szükséges.", "cb_ujkod"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one form, so the previous case's change is undone before the next is
        // made.
        form_.findChild<QComboBox*>("cb_mezo")->setCurrentIndex(0);
        edit("e_tol")->setText("2");
        edit("e_beszlista")->setText("B");
        for (const char* name : {"cb_elsoures", "cb_csopXLS", "cb_ujkod"})
            box(name)->setChecked(true);
        c.change();
        // Cleared after the change, so only what Run itself reports is compared.
        messages.clear();
        questions.clear();
        answers = {0};
        form_.Run(c.apply);
        EXPECT_EQ(messages, std::vector<std::string>{c.message});
        EXPECT_EQ(questions.size(), c.apply ? 1u : 0u);
        EXPECT_EQ(focused(), c.focus);
    }
    EXPECT_EQ(column("SELECT ARUKOD FROM AR WHERE MIKORTOL = '2024.06.01'"),
              std::vector<std::string>{});
}

TEST_F(ImportFormTest, ApplyRunsAfterTheQuestionAndShowsItsCounts) {
    // Answers are button indexes: 1 declines here, 0 lets the run go on.
    answers = {1};  // "Nem"
    action("rvltozsoktvezetse1")->trigger();
    EXPECT_EQ(questions, std::vector<std::string>{"Indulhat az átvezetés?"});
    EXPECT_TRUE(column("SELECT ARUKOD FROM AR WHERE MIKORTOL = '2024.06.01'").empty());

    // A new price row is in the supplier's currency.
    exec("UPDATE UGYFEL SET DEVIZANEM = 'EUR' WHERE KOD = 'S000001'");
    edit("e_ugyfel")->setText("S000001");
    answers = {0};
    action("rvltozsoktvezetse1")->trigger();
    EXPECT_TRUE(reports.empty());
    // List price 10000 less 10% gives 9000; the 25% margin makes 11250, and 27% VAT 14287.5,
    // stored as 14288. The supplier's EUR wins over the HUF typed in e_devnem.
    EXPECT_EQ(column("SELECT DEVIZANEM || ' ' || CAST(BESZAR AS INTEGER) || ' ' || "
                     "CAST(ELADARB AS INTEGER) FROM AR WHERE ARUKOD = 'TP1' AND "
                     "MIKORTOL = '2024.06.01'"),
              std::vector<std::string>{"EUR 9000 14288"});
    // The bad count below is 4 because each of the two unknown rows is counted twice, for its
    // missing name and for its missing code.
    EXPECT_EQ(labelText("l_ujar"), "1");
    // TP2 and TP3 are unknown, and with no name column they cannot be created either.
    EXPECT_EQ(labelText("l_rossz"), "4");
    const std::string ok = ui::utf8(form_.findChild<QPlainTextEdit*>("Memo1")->toPlainText());
    EXPECT_NE(ok.find("Szállító:S000001 Gamma Szerszám Zrt.\n"), std::string::npos);
    EXPECT_NE(ok.find("új ár=1, módosult ár=0"), std::string::npos);
    const std::string bad = ui::utf8(form_.findChild<QPlainTextEdit*>("Memo2")->toPlainText());
    EXPECT_NE(bad.find("3: Kód nincs a törzsben: TP2"), std::string::npos);
    EXPECT_TRUE(action("Indul1")->isEnabled());
}

TEST_F(ImportFormTest, BrowseStartsInTheWorkFolderAndACancelStopsTheRun) {
    // The form already exists at this point, so the folder has to be read when browsing, not when
    // the form is built.
    td.WorkPath = "/tmp/munka/";
    test::ScriptedDialogs dialogs;
    // The first dialog is cancelled, which empties the file name the fixture had set and disables
    // the start action; the second picks a file and enables it again.
    dialogs.openFile(std::nullopt).openFile("/tmp/munka/lista.xlsx");
    form_.findChild<QPushButton*>("b_browse")->click();
    EXPECT_TRUE(edit("e_file")->text().isEmpty());
    EXPECT_FALSE(action("Indul1")->isEnabled());
    form_.findChild<QPushButton*>("b_browse")->click();
    EXPECT_EQ(ui::utf8(edit("e_file")->text()), "/tmp/munka/lista.xlsx");
    EXPECT_TRUE(action("Indul1")->isEnabled());
    ASSERT_EQ(dialogs.shown().size(), 2u);
    const ui::FileDialogOptions& options = dialogs.shown().front().file;
    EXPECT_EQ(options.initialFolder, "/tmp/munka/");
    EXPECT_EQ(options.filter, "Excel fájl|*.XLSX|Escel fájl régi|*.XLS");
    EXPECT_EQ(options.defaultExtension, "XLS");
    EXPECT_TRUE(dialogs.finished());

    // A file that is no workbook is reported and nothing runs.
    edit("e_file")->setText(ui::qs(std::string(ZERIB_MASTERDATA_FIXTURES) + "/arbeo_fixtures.py"));
    // The failure to open lands in reports instead of leaving Run as an exception, and the start
    // action stays usable for another try.
    form_.Run(false);
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_TRUE(action("Indul1")->isEnabled());
}
