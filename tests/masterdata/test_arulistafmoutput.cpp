/*
 * Drives the article list form through its menu actions and checks what comes out at the far end:
 * printer bytes, exported columns, the text viewer, layout calls or messages. Each test opens the
 * form on the fixture's articles, sets its radio groups or edits, then triggers an action. The
 * fixture stands in for the outside by installing export and printing callbacks that record into
 * its members or print to a temporary file. Records pile up across the runs of one test, so they
 * are cleared where a later run is judged by itself.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/dataexport.h"
#include "core/ui/formcatalog.h"
#include "core/ui/tobsafm.h"
#include "datfixture.h"
#include "masterdata/arulistaoutput.h"
#include "masterdata/ui/arulistafm.h"
#include "masterdata/ui/arulistafmprinting.h"
#include "platform/db/dataset.h"
#include "platform/ui/application.h"
#include "platform/ui/radiogroup.h"
#include "printing/matrixcodes.h"
#include "printing/ui/matrixfm.h"
#include "tempdir.h"
#include "uitest.h"

using namespace zerib;
using namespace zerib::masterdata;

namespace {

// Binary mode keeps line ends and control codes as written, so two files compare byte for byte. A
// file that cannot be opened gives an empty string, not an error.
std::string fileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The list form on seven articles L1..L7 of its own, with the dot-matrix printer writing into
// a file and the exports recording the columns they were handed.
class ArulistafmOutputTest : public test::TdFixture {
  protected:
    ArulistafmOutputTest() {
        ui::forms().clear();
        // FormOfClass looks both forms up by class name, so they are registered before a test or
        // the printing callback asks for them.
        core::RegisterFormClass<Tarulistafm>("Tarulistafm");
        core::RegisterFormClass<printing::Tmatrixfm>("Tmatrixfm");
        td.LoginUserCode = "ADM";
        td.UserWarehouse = "1";
        td.MatrixPort = (dir / "lpt1.prn").string();
        // The columns are KOD, NEV, NEV2, SZKOD, ELADAR and ELADARB. NEV2 and SZKOD carry their
        // own SQL quotes because they are pasted in bare, which lets a row say NULL; KOD and NEV
        // get their quotes from the statement.
        const char* articles[][6] = {
            {"L1", "Alma lámpa", "' őszi '", "'SZ-1'", "1000", "1270"},
            {"L2", "Bögre", "'kék, nagyon hosszú második név'", "NULL", "250", "317.4"},
            {"L3", "Csésze", "NULL", "NULL", "99.5", "126.2"},
            {"L4", "Dézsa", "NULL", "NULL", "40", "50.8"},
            {"L5", "Edény", "NULL", "NULL", "50", "63.4"},
            {"L6", "Fűrész", "NULL", "NULL", "60", "76.2"},
            {"L7", "Gyűrű", "NULL", "NULL", "70", "88.9"}};
        for (const auto& a : articles) {
            exec(std::string("INSERT INTO ARU (KOD, NEV, NEV2, SZKOD, CSOPORT1, AFAKULCS, AKTIV) "
                             "VALUES ('") +
                 a[0] + "', '" + a[1] + "', " + a[2] + ", " + a[3] + ", 'KON', '27', 'I')");
            exec(std::string("INSERT INTO AR (ARUKOD, MIKORTOL, UGYFEL, BESZAR, ELADAR, ELADARB) "
                             "VALUES ('") +
                 a[0] + "', '2020.01.01', 'AKÁRKI', 1, " + a[4] + ", " + a[5] + ")");
        }
        // The higher barcode goes in first, so the order of insertion differs from the sorted
        // order.
        exec("INSERT INTO ARUEAN (ARUKOD, VONALKOD) VALUES ('L1', '5990000000028')");
        exec("INSERT INTO ARUEAN (ARUKOD, VONALKOD) VALUES ('L1', '5990000000011')");
    }
    // A destructor body runs before the members and the base are destroyed, so the forms leave the
    // registry while td and the callbacks still exist.
    ~ArulistafmOutputTest() override {
        for (ui::Form* form : ui::forms().forms()) form->hide();
        ui::forms().clear();
    }
    // Sets the same start for each use: the code range "L" to "L" takes in L1 to L7, because the
    // upper end also admits the codes that begin with it. The cast throws if the registry hands
    // back a form of another class.
    Tarulistafm& open() {
        auto& form = dynamic_cast<Tarulistafm&>(core::FormOfClass(td, "Tarulistafm"));
        form.showNonModal();
        form.findChild<QLineEdit*>("e_tol")->setText("L");
        form.findChild<QLineEdit*>("e_ig")->setText("L");
        form.findChild<QCheckBox*>("cb_eng")->setChecked(false);
        return form;
    }
    static void choose(Tarulistafm& form, const char* group, int index) {
        form.findChild<ui::RadioGroup*>(group)->setItemIndex(index);
    }
    // The triggered slot runs before trigger returns, so the caller can check the results on the
    // next line. The item has to be the object name of an action on the form, since the found
    // pointer is used directly.
    static void run(Tarulistafm& form, const char* item) {
        ui::runGuarded([&] { form.findChild<QAction*>(item)->trigger(); });
    }

    // Qt wants its application object before any widget, so this member is initialised ahead of
    // the others.
    ui::Application& app = test::uiApplication();
    test::TempDir dir;
    // What the exports were handed: the columns, and whether a progress bar was asked for.
    std::vector<std::string> exported;
    std::vector<bool> progress;
    // Declared after the two vectors its callbacks write to: members are destroyed in reverse
    // order, so the installation goes first.
    core::DataExportServicesInstallation exports{core::DataExportServices{
        [this](db::Dataset& data, const std::string&, bool, bool withProgress, bool, std::string&) {
            for (const db::Field* field : data.fieldList()) exported.push_back(field->FieldName());
            progress.push_back(withProgress);
        },
        [this](db::Dataset& data, const std::string&, int, bool, bool, const std::string& column) {
            // The sheet export leaves one line in place of the field names, with the picture
            // column and the field count, as in "sheet picture column 13 of 19".
            exported.push_back("sheet picture column " + column + " of " +
                               std::to_string(data.fieldList().size()));
        }}};
    // The registration of the program, the dot-matrix printer through its form.
    ArticleListPrintingInstallation printing{ArticleListPrinting{
        {},
        [](const std::string& word) { return printing::MatrixCode(word); },
        [this](const std::vector<std::string>& lines, bool printNow) {
            auto& matrix = dynamic_cast<printing::Tmatrixfm&>(core::FormOfClass(td, "Tmatrixfm"));
            // The lines have to be in the form before their markup is translated, and that happens
            // ahead of the branch, so printing and viewing start from the same text.
            matrix.Text.ScreenLines = lines;
            matrix.TranslateMarkup();
            if (printNow) {
                // Cleared before the click so that an earlier state of the box cannot change the
                // printed bytes.
                matrix.cb_lapdob->setChecked(false);
                matrix.NyomtatClick(matrix.cb_lapdob);
            } else {
                matrix.showNonModal();
            }
        }}};
};

}  // namespace

// For labels both menu items must end at the printer: "kepestar", which makes a picture sheet of
// the partner list, gives the same bytes as "Nyomtatora" here and calls no export.
TEST_F(ArulistafmOutputTest, LabelsPrintedAtOnceMatchTheGoldenBytes) {
    td.MatrixPrinting = true;
    for (const char* item : {"Nyomtatora", "kepestar"}) {
        SCOPED_TRACE(item);
        Tarulistafm& form = open();
        choose(form, "rg_tipus", 2);
        form.findChild<QLineEdit*>("e_cimkeoszlop")->setText("3");
        // Without this the second pass could match the file left by the first. Removing a file
        // that does not exist is no error, which covers the first pass.
        std::filesystem::remove(dir / "lpt1.prn");
        run(form, item);
        EXPECT_TRUE(messages.empty());
        EXPECT_EQ(
            fileBytes(dir / "lpt1.prn"),
            fileBytes(std::filesystem::path(ZERIB_MASTERDATA_FIXTURES) / "arulista_labels.prn"));
        EXPECT_TRUE(exported.empty());
    }
}

TEST_F(ArulistafmOutputTest, ABadLabelCountAcrossIsToldAndNothingPrints) {
    td.MatrixPrinting = true;
    Tarulistafm& form = open();
    choose(form, "rg_tipus", 2);
    for (const char* across : {"0", "2,5", "x"}) {
        SCOPED_TRACE(across);
        form.findChild<QLineEdit*>("e_cimkeoszlop")->setText(across);
        // Each pass is compared with a list of exactly one message, so the message of the pass
        // before has to go.
        messages.clear();
        run(form, "Nyomtatora");
        EXPECT_EQ(messages, std::vector<std::string>{kBadLabelColumnsMessage});
        EXPECT_TRUE(reports.empty());
        EXPECT_FALSE(std::filesystem::exists(dir / "lpt1.prn"));
    }
}

TEST_F(ArulistafmOutputTest, ThePartnerListIsStoredWithoutPurchaseData) {
    Tarulistafm& form = open();
    choose(form, "rg_tipus", 1);
    run(form, "Tarolastablaba");
    // The comparison covers the order of the columns as well as their names.
    EXPECT_EQ(exported, (std::vector<std::string>{
                            "CSOPORT1", "KOD", "NEV", "NEV2", "M_EGYSEG", "KSHNEV", "KSHKOD",
                            "PARTNERAR", "EDEVIZANEM", "KESZLET", "PARTNERKOD", "SZKOD", "AFASAR",
                            "SULY", "BSULY", "GY_SULY", "GY_BSULY", "R_SULY"}));
    EXPECT_EQ(progress, std::vector<bool>{false});

    // The spreadsheet with pictures: the picture file names are the 14th column.
    exported.clear();
    run(form, "kepestar");
    // The number is counted from 0, so 13 means the 14th column. The 19 fields are the 18 stored
    // above and the picture column.
    EXPECT_EQ(exported, std::vector<std::string>{"sheet picture column 13 of 19"});

    // The own list is stored whole, with the progress bar.
    exported.clear();
    // The false of the first export is still there, as the sheet callback does not touch this
    // vector.
    progress.clear();
    choose(form, "rg_tipus", 0);
    run(form, "Tarolastablaba");
    // BESZAR is absent from the partner columns above, so finding it tells the two lists apart.
    EXPECT_NE(std::find(exported.begin(), exported.end(), "BESZAR"), exported.end());
    EXPECT_EQ(progress, std::vector<bool>{true});
}

TEST_F(ArulistafmOutputTest, NothingLeftAfterTheFillIsTold) {
    Tarulistafm& form = open();
    choose(form, "rg_keszlet", 1);  // positive stock only; the articles have none
    run(form, "Kepernyore");
    EXPECT_EQ(messages, std::vector<std::string>{kNoMatchingRowsMessage});
    // The rows are deleted from the work table itself, not just filtered out of the result.
    EXPECT_EQ(column("SELECT COUNT(*) FROM " + form.List().WorkTable()).at(0), "0");
    EXPECT_EQ(ui::forms().find<core::Ttobsafm>(), nullptr);
}

TEST_F(ArulistafmOutputTest, WithoutLayoutsTheListShowsInTheTextViewer) {
    Tarulistafm& form = open();
    choose(form, "rg_tipus", 1);
    run(form, "Kepernyore");
    auto* viewer = ui::forms().find<core::Ttobsafm>();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->ListTitle, "Partner részére");
    // The viewer holds the address of the form's own result, so it shows that very dataset and not
    // a copy.
    EXPECT_EQ(viewer->SourceQuery, &form.Result());
    EXPECT_EQ(form.Result().RecordCount(), 7);
    // The printer set-up has no layout to ask.
    ui::runGuarded([&] { form.findChild<QAction*>("Nyomtatobeallitas")->trigger(); });
    EXPECT_TRUE(reports.empty());
}

TEST_F(ArulistafmOutputTest, ARegisteredLayoutPrintsTheResultByItsClassName) {
    std::vector<std::string> calls;
    // Starts from the fixture's registration, so the matrix callbacks stay in place and only the
    // layout is added.
    ArticleListPrinting layouts = articleListPrinting();
    layouts.Layout = [&calls](const std::string& layout, Tarulistafm& form,
                              const ArticleListOptions&, LayoutAction action) {
        // Each call becomes "class action rows", with -1 for the rows if the result is not open at
        // that moment.
        calls.push_back(layout + " " + std::to_string(static_cast<int>(action)) + " " +
                        std::to_string(form.Result().Active() ? form.Result().RecordCount() : -1));
    };
    // Declared after calls, so it is destroyed before the vector its callback writes to.
    ArticleListPrintingInstallation installed(layouts);
    Tarulistafm& form = open();
    run(form, "Nyomtatora");
    choose(form, "rg_tipus", 2);
    run(form, "Kepernyore");
    ui::runGuarded([&] { form.findChild<QAction*>("Nyomtatobeallitas")->trigger(); });
    // Action 1 comes from the printer item, 0 from the screen item and 2 from the set-up. The
    // set-up call still sees 7 rows because the result of the screen run stays open.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"Tqrarulista 1 7", "Tqrarucimke 0 7", "Tqrarucimke 2 7"}));
}
