// The consignment settlement list opened offscreen through the form catalogue on the
// worked example of a consignment warehouse: the list on the page model with and without
// prices, the date check, and the list stored as a workbook read back by openpyxl.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <set>
#include <string>
#include <vector>

#include "../printing/layoutfixture.h"
#include "core/altproc.h"
#include "core/apphooks.h"
#include "core/ui/formcatalog.h"
#include "exchange/ui/exchangeregistration.h"
#include "exchange/ui/qexportfm.h"
#include "exportfixture.h"
#include "platform/ui/controls.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/qtext.h"
#include "previewcatcher.h"
#include "reports/ui/bizoraktfm.h"
#include "scripteddialogs.h"
#include "tempdir.h"
#include "test_bizoraktfixture.h"
#include "uitest.h"

namespace zerib::test {
namespace {

using Texts = std::vector<std::string>;

class BizoraktFormTest : public BizoraktFixture {
  protected:
    BizoraktFormTest() {
        // A failure in a handler reaches the fixture's recorder, not an error box.
        uiApplication().setExceptionHandler(
            [](std::exception_ptr error) { core::ReportException(nullptr, error); });
        workedExample();
        core::RegisterFormClass<reports::Tbizoraktfm>("Tbizoraktfm");
    }
    ~BizoraktFormTest() override {
        for (ui::Form* f : ui::forms().forms()) f->hide();
        ui::forms().clear();
        uiApplication().setExceptionHandler({});
        EXPECT_TRUE(reports.empty());
    }

    reports::Tbizoraktfm& open() {
        auto& form = dynamic_cast<reports::Tbizoraktfm&>(core::FormOfClass(td, "Tbizoraktfm"));
        form.PreviewModal = false;
        form.showNonModal();
        QApplication::processEvents();
        const reports::BizoraktFilter period = reports::BizoraktDefaultPeriod(core::TodayText());
        EXPECT_EQ(ui::utf8(form.e_datumtol->text()), period.DateFrom);
        EXPECT_EQ(ui::utf8(form.e_datumig->text()), period.DateTo);
        form.e_raktar->setFocus();
        form.e_raktar->setText("K1");
        form.e_datumtol->setFocus();
        QApplication::processEvents();
        form.e_datumtol->setText("2026.03.01");
        form.e_datumig->setText("2026.03.31");
        return form;
    }
    report::PreparedReport preview(reports::Tbizoraktfm& form) {
        return PreviewOf([&form] { ui::findControl<QAction>(&form, "kepernyore")->trigger(); });
    }
};

TEST_F(BizoraktFormTest, ListsTheValuedArticlesWithAndWithoutPrices) {
    reports::Tbizoraktfm& form = open();
    EXPECT_EQ(ui::utf8(form.e_raktarnev->text()), "Bizományosi raktár");
    const report::PreparedReport priced = preview(form);
    EXPECT_EQ(overlappingTexts(priced), Texts{});
    EXPECT_EQ(textOf(priced, "qrs_cim"), "Bizományosi elszámoltató lista");
    EXPECT_EQ(textOf(priced, "qrl_raktar"), "Raktár:Bizományosi raktár");
    EXPECT_EQ(textOf(priced, "qrl_idoszak"), "Időszak: 2026.03.01 -> 2026.03.31");
    // A002 has neither opening nor movement: not printed.
    EXPECT_EQ(textsOf(priced, "qrdb_arukod"), (Texts{"A001", "B001"}));
    EXPECT_EQ(textsOf(priced, "qrdb_nyito"), (Texts{"3", "0"}));
    EXPECT_EQ(textsOf(priced, "qrdb_nyitoert"), (Texts{"360", "0"}));
    // The document stored in two versions is received once, at 90.
    EXPECT_EQ(textsOf(priced, "qrdb_besz"), (Texts{"4", "6"}));
    EXPECT_EQ(textsOf(priced, "qrdb_beszert"), (Texts{"520", "540"}));
    EXPECT_EQ(textsOf(priced, "qrdb_elad"), (Texts{"5", "0"}));
    EXPECT_EQ(textsOf(priced, "qrdb_eladert"), (Texts{"750", "0"}));
    EXPECT_EQ(textsOf(priced, "qrdb_zaro"), (Texts{"2", "6"}));
    EXPECT_EQ(textsOf(priced, "qrdb_zaroert"), (Texts{"260", "540"}));
    EXPECT_EQ(textOf(priced, "qre_tetel"), "2");
    EXPECT_EQ(textOf(priced, "qre_nyitoert"), "360");
    EXPECT_EQ(textOf(priced, "qre_beszert"), "1 060");
    EXPECT_EQ(textOf(priced, "qre_eladert"), "750");
    EXPECT_EQ(textOf(priced, "qre_zaroert"), "800");
    saveImage(&form, "bizoraktfm");

    // Only the price box changed: the valued table is reused, the list shows quantities only.
    form.cb_vanar->setChecked(false);
    const report::PreparedReport quantities = preview(form);
    EXPECT_FALSE(form.LastRunBuilt());
    EXPECT_EQ(textsOf(quantities, "qrdb_zaro"), (Texts{"2", "6"}));
    for (const char* value : {"qrdb_nyitoert", "qrdb_beszert", "qrdb_eladert", "qrdb_zaroert",
                              "qre_nyitoert", "qre_beszert", "qre_eladert", "qre_zaroert"})
        EXPECT_EQ(textsOf(quantities, value), Texts{}) << value;
}

// The totals state the sums of the values printed above them: in March 1.333 of A002 and of
// B002 received at 4 999, each 6 663.667 printed to the filler as 6 663.67; the receipts
// total 520 + 6 663.67 + 540 + 6 663.67 = 14 387.34, the closing 260 + 6 663.67 + 540 +
// 6 663.67 = 14 127.34.
TEST_F(BizoraktFormTest, TheTotalsAreTheSumsOfThePrintedValues) {
    opening("K1", "B002", 0, 0);
    document({"BBB", "2026.03.20", "A002", 1.333, 4999});
    document({"BBB", "2026.03.20", "B002", 1.333, 4999});
    reports::Tbizoraktfm& form = open();
    const report::PreparedReport priced = preview(form);
    EXPECT_EQ(textsOf(priced, "qrdb_arukod"), (Texts{"A001", "A002", "B001", "B002"}));
    EXPECT_EQ(textsOf(priced, "qrdb_beszert"), (Texts{"520", "6 663.67", "540", "6 663.67"}));
    EXPECT_EQ(textsOf(priced, "qrdb_zaroert"), (Texts{"260", "6 663.67", "540", "6 663.67"}));
    EXPECT_EQ(textOf(priced, "qre_beszert"), "14 387.34");
    EXPECT_EQ(textOf(priced, "qre_zaroert"), "14 127.34");
}

TEST_F(BizoraktFormTest, ABadDateShowsTheDateMessageAndRunsNothing) {
    const Texts tables =
        column("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME STARTING WITH 'TMP_'");
    reports::Tbizoraktfm& form = open();
    form.e_datumtol->setText("2026.02.30");
    EXPECT_TRUE(preview(form).pages.empty());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(column("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME STARTING WITH"
                     " 'TMP_'"),
              tables);
}

TEST_F(BizoraktFormTest, StoresTheListAsAWorkbook) {
    TempDir dir;
    exchange::Tqexportfm exporter(td);
    exchange::InstallDataExport(exporter);
    // The save dialog's second filter is the new workbook format; its extension is added.
    const std::string file = (dir.path() / "elszamolas").string();
    ScriptedDialogs dialogs;
    dialogs.saveFile(file, 2);
    reports::Tbizoraktfm& form = open();
    form.sb_xls->click();
    std::set<std::string> cells;
    for (const std::string& fact : describeXlsx(file + ".XLSX"))
        if (fact.starts_with("cell|")) cells.insert(fact.substr(fact.find('|', 5) + 1));
    // The stored table's rows, A002 too, under the column names.
    for (const char* want : {"A1|s|RAKTAR", "B1|s|ARUKOD", "B2|s|A001", "B3|s|A002", "B4|s|B001",
                             "N1|s|ZAROERT", "N2|n|260", "N4|n|540"})
        EXPECT_TRUE(cells.count(want)) << want << " in " << ::testing::PrintToString(cells);
}

}  // namespace
}  // namespace zerib::test
