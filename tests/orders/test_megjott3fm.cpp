// The fulfillable-orders form offscreen on the demo database: the options the order list
// mirrors, the build only when due, the layout's first-come share on its page model, the
// export and one printed PDF read back.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>

#include <string>
#include <vector>

#include "analysesformfixture.h"
#include "core/dataexport.h"
#include "core/ui/formcatalog.h"
#include "orders/ui/megjott3fm.h"
#include "orders/ui/qrmegjott4.h"
#include "pdftext.h"
#include "platform/report/reportprinter.h"
#include "platform/ui/qtext.h"
#include "tempdir.h"
#include "uitest.h"

namespace zerib::orders {
namespace {

using test::Texts;
using test::textsOf;

// Three customer orders of 4 each compete for 10 pieces of A002, so the two oldest can be served
// in full and the third gets what is left.
class FulfillableFormTest : public test::AnalysesFormFixture<Tmegjott3fm> {
  protected:
    FulfillableFormTest() : AnalysesFormFixture("Tmegjott3fm") {
        // R3 is entered first though dated last: a share in order of entry would give it 4 and
        // leave 2 for R2, so the expected figures tell the two orders apart.
        r3 = order("EBR", "R3", "2026.06.03", "1", "A002", 4);
        order("EBR", "R1", "2026.06.01", "1", "A002", 4);
        order("EBR", "R2", "2026.06.02", "1", "A002", 4);
        stock("A002", "1", 10);
    }
    // The number R3 was stored under. The printed page carries this number and not the label, so
    // the PDF test searches for it.
    std::string r3;
};

TEST_F(FulfillableFormTest, TheLayoutHandsOutTheFreeStockOldestFirst) {
    Tmegjott3fm& f = form();
    f.b_tablazat->click();
    EXPECT_EQ(f.q_eredmeny.RecordCount(), 3);
    EXPECT_EQ(ui::utf8(f.l_osszes->text()), "Összes rendelés: 3");
    EXPECT_EQ(ui::utf8(f.l_kiadhato->text()), "Kiadható tételek (max): 3");
    Tqrmegjott4& layout = f.Layout();
    // The layout is prepared directly here, not through one of the form's buttons, so it must
    // first be told which work table to read.
    layout.WorkTable = f.Analysis().WorkTable();
    const report::PreparedReport pages = layout.prepare();
    EXPECT_EQ(textsOf(pages, "qrdb_arukod"), Texts{"A002"});
    EXPECT_EQ(textsOf(pages, "qrdb_OSSZESEN"), Texts{"10"});
    EXPECT_EQ(labelled(textsOf(pages, "qrdb_bizonylat")), (Texts{"R1", "R2", "R3"}));
    // Of the 10 free, R1 takes 4 and leaves 6, R2 takes 4 and leaves 2, and R3 asks for 4 but gets
    // the last 2.
    EXPECT_EQ(textsOf(pages, "qrl_kiadhato"), (Texts{"4", "4", "2"}));
    EXPECT_EQ(textsOf(pages, "qrl_marad"), (Texts{"6", "2", "0"}));
    EXPECT_EQ(textsOf(pages, "qre_db"), Texts{"1"});
    EXPECT_EQ(textsOf(pages, "qrl_nev"), Texts{"Zerib 5 * qr_megjott4"});
}

TEST_F(FulfillableFormTest, OnlyAChangedOptionRebuildsAndTheListMirrorsItsOptions) {
    Tmegjott3fm& f = form();
    f.b_tablazat->click();
    // Another order after the build: the outputs read the same table.
    order("EBR", "R4", "2026.06.04", "1", "A002", 1);
    // The -1 tells an export that never ran from one without rows. The callback below writes here
    // by reference, so this has to outlive the installed exporter.
    struct Exported {
        int rows = -1;
        bool askName = false;
    } exported;
    core::DataExportServicesInstallation exporter(
        {.ExportDataSet =
             [&](db::Dataset& rows, const std::string& fileName, bool askName, bool, bool,
                 std::string&) {
                 EXPECT_EQ(fileName, "");
                 exported = {rows.RecordCount(), askName};
             },
         .ExportDataSetToExcel = {}});
    f.b_file->click();
    EXPECT_EQ(exported.rows, 3);
    EXPECT_TRUE(exported.askName);
    // The order list ticks "own documents only": the next output builds again.
    core::ModeFieldsOf(f).SetModeField("OwnDocumentsOnly", true);
    EXPECT_TRUE(f.cb_sajat->isChecked());
    f.b_tablazat->click();
    // R1 to R3 use up the 10 pieces, yet R4 is listed too: a line needs stock of its article to be
    // listed, not a share of it.
    EXPECT_EQ(f.q_eredmeny.RecordCount(), 4);
    // Showing the form again closes the result, so the next output builds.
    order("EBR", "R5", "2026.06.05", "1", "A002", 1);
    f.hide();
    f.showNonModal();
    f.b_tablazat->click();
    EXPECT_EQ(f.q_eredmeny.RecordCount(), 5);
    // The local option was ticked, so the click turns it off, while the own option set through the
    // mode field has survived hiding the form.
    f.cb_helyi->click();
    EXPECT_EQ(f.Options(), (Megjott3Options{true, false}));
}

TEST_F(FulfillableFormTest, ThePrintGoesToThePrinter) {
    test::TempDir dir;
    Tmegjott3fm& f = form();
    f.setCaption("Kielégíthető vevő megrendelések");
    const auto pdf = dir.path() / "megjott.pdf";
    // The layout's own printer is pointed at a PDF file before the click, as the click prints at
    // once. No table was asked for earlier, so printing also has to build the result itself.
    QPrinter& printer = f.Layout().printer().printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf.string()));
    f.b_nyomtato->click();
    const std::string text = test::pdfText(pdf);
    for (const std::string& expected : {std::string("Kielégíthető vevő megrendelések"),
                                        std::string("Kiadható"), r3, std::string("Marad")})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
}

}  // namespace
}  // namespace zerib::orders
