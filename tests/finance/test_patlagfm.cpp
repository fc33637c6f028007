// The average closings opened offscreen through the form catalogue: desk "1" (200 000 since
// 2020) and a forint desk "2" (10 000 since 2026).

#include <gtest/gtest.h>

#include <QImage>
#include <QLineEdit>
#include <QPushButton>

#include <chrono>
#include <string>
#include <variant>
#include <vector>

#include "../printing/layoutfixture.h"
#include "core/dataexport.h"
#include "core/ui/formcatalog.h"
#include "finance/ui/patlagfm.h"
#include "financefixture.h"
#include "platform/db/dataset.h"
#include "platform/ui/application.h"
#include "platform/ui/qtext.h"
#include "previewcatcher.h"
#include "tempdir.h"
#include "uitest.h"

namespace zerib::finance {
namespace {

using Texts = std::vector<std::string>;

// The documents are stored before a form is opened. Desk 1 closes at 100 000 on the 3rd and at 40
// 000 on the 20th; desk 2's February voucher lies outside the month tested and only raises the
// balance that month starts from.
class AverageFormTest : public test::FinanceFixture {
  protected:
    AverageFormTest() {
        setCashDesk("2", "2026.01.01", 10000);
        payNewDocument({.kind = "PP-", .amount = 100000, .date = "2026.03.03"});
        payNewDocument({.kind = "PP-", .amount = 60000, .date = "2026.03.20"});
        payNewDocument({.amount = 5000, .date = "2026.03.10", .desk = "2"});
        payNewDocument({.amount = 5000, .date = "2026.02.10", .desk = "2"});
    }
    // Runs before the base fixture is destroyed, so the forms created with td leave the catalogue
    // while the fixture behind them still stands.
    ~AverageFormTest() override {
        for (ui::Form* f : ui::forms().forms()) f->hide();
        ui::forms().clear();
    }
    // The Qt application has to exist before a widget is made, and the class is registered before
    // FormOfClass looks it up by name. Today is pinned before the form is shown, so the default
    // dates do not follow the real clock.
    TPatlagFm& open() {
        test::uiApplication();
        core::RegisterFormClass<TPatlagFm>("TPatlagFm");
        auto& form = dynamic_cast<TPatlagFm&>(core::FormOfClass(td, "TPatlagFm"));
        form.Today = [] { return std::chrono::year_month_day{std::chrono::year{2026} / 3 / 17}; };
        form.showNonModal();
        return form;
    }
};

TEST_F(AverageFormTest, TheMonthsClosingsAndTheirAveragesArePreviewedAndStored) {
    // This list prints the logo on a dot-matrix printer too.
    test::TempDir dir;
    const std::string logo = (dir / "logo.png").string();
    QImage(20, 10, QImage::Format_RGB32).save(QString::fromStdString(logo));
    td.LogoPictureFile = logo;
    td.MatrixPrinting = true;
    TPatlagFm& form = open();
    EXPECT_EQ(form.caption(), "Pénztári átlag záróegyenleg");
    EXPECT_EQ(ui::utf8(form.E_TOL->text()), "2026.03.01");
    EXPECT_EQ(ui::utf8(form.E_IG->text()), "2026.03.31");
    test::PreviewCatcher catcher;
    form.B_KEPERNYO->click();
    ASSERT_EQ(catcher.shown.size(), 1u);
    const report::PreparedReport& pages = catcher.shown[0];
    EXPECT_EQ(test::overlappingTexts(pages), Texts{});
    EXPECT_EQ(test::textOf(pages, "qrs_cim"), "Pénztári záróegyenlegek átlaga");
    std::size_t pictures = 0;
    for (const report::PageItem& item : pages.pages.at(0).items)
        pictures += std::holds_alternative<report::PictureItem>(item) ? 1 : 0;
    EXPECT_EQ(pictures, 1u);
    EXPECT_EQ(test::textOf(pages, "L_heading"),
              " Időszak: 2026.03.01 - 2026.03.31       Pénztár: Forintpénztárak összesen");
    // Rows come desk by desk, so the 20th precedes the 10th. The 20th is also later than the
    // pinned 17th: the default period is the whole month.
    EXPECT_EQ(test::textsOf(pages, "qrdb_datum"),
              (Texts{"2026.03.03", "2026.03.20", "2026.03.10"}));
    // Desk 2 closes the 10th at 10 000 + 5 000 (February) + 5 000.
    EXPECT_EQ(test::textsOf(pages, "qrdb_zaro"), (Texts{"100 000", "40 000", "20 000"}));
    // Desk 1: (100 000 + 40 000) / 2 = 70 000. The overall figure averages the three rows, 160 000
    // / 3 = 53 333, not the two desk averages, which would give 45 000.
    EXPECT_EQ(test::textsOf(pages, "L_gatlag"), (Texts{"Átlag: 70 000", "Átlag: 20 000"}));
    EXPECT_EQ(test::textOf(pages, "L_atlag"), "Átlag: 53 333");

    // Starts at -1, so that a callback that never ran differs from an export of no rows.
    int exported = -1;
    core::DataExportServicesInstallation exporter(
        {.ExportDataSet = [&](db::Dataset& rows, const std::string&, bool, bool, bool,
                              std::string&) { exported = rows.RecordCount(); },
         .ExportDataSetToExcel = {}});
    form.B_LETAROL->click();
    EXPECT_EQ(exported, 3);
}

TEST_F(AverageFormTest, TheDeskFieldRefusesADeskTheUserMayNotSee) {
    td.CashDeskPerUser = true;
    td.UserCashDesk = "2";
    TPatlagFm& form = open();
    form.E_PENZTAR->setText("1");
    test::PreviewCatcher catcher;
    form.B_KEPERNYO->click();
    // One message and no preview: the click ends at the desk check.
    EXPECT_TRUE(catcher.shown.empty());
    EXPECT_EQ(messages, Texts{"Önnek nincs jogosultsága pénztári adatok megtekintésére !"});
}

}  // namespace
}  // namespace zerib::finance
