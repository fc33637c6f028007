// The article list form's three layouts on the page model: run from the list form's screen
// item with its options, an empty selection, the label page's columns and rows, nine rows on
// A4 and the sale-price mask by currency.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTimer>

#include <string>
#include <vector>

#include "core/dat.h"
#include "core/ui/formcatalog.h"
#include "datfixture.h"
#include "masterdata/ui/arulistafm.h"
#include "masterdata/ui/arulistafmprinting.h"
#include "pdftext.h"
#include "platform/db/query.h"
#include "platform/report/band.h"
#include "platform/report/format.h"
#include "platform/report/pdfexport.h"
#include "platform/report/preview.h"
#include "platform/ui/application.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/radiogroup.h"
#include "reporttexts.h"
#include "stock/ui/qr_arucimke.h"
#include "stock/ui/qr_arulistainstall.h"
#include "stock/ui/qr_arulistashared.h"
#include "tempdir.h"
#include "uitest.h"

namespace zerib::test {
namespace {

using Texts = std::vector<std::string>;

// Checks the three layouts on the prepared page model, reading texts by item name, with PDF text
// checked only for the full list. Rows reach a layout in two ways: through the list form, where
// toScreen runs the screen action and leaves its rows and options in the layout, or through
// ownRows and setRows, which bypass the form. Either way prepare() then builds the pages without a
// window.
class ArticleListLayoutTest : public TdFixture {
  protected:
    ArticleListLayoutTest() {
        uiApplication();
        ui::forms().clear();
        core::RegisterFormClass<masterdata::Tarulistafm>("Tarulistafm");
        td.LoginUserCode = "ADM";
        td.UserWarehouse = "1";
        // Three articles of group KON, each at 1000 net and 1270 gross, which matches the 27 in
        // AFAKULCS. Their codes and names all start with L, the range that open() asks for.
        for (const char* code : {"L1", "L2", "L3"}) {
            exec(std::string("INSERT INTO ARU (KOD, NEV, CSOPORT1, AFAKULCS, AKTIV) VALUES ('") +
                 code + "', 'Lámpa " + code + "', 'KON', '27', 'I')");
            exec(std::string("INSERT INTO AR (ARUKOD, MIKORTOL, UGYFEL, BESZAR, ELADAR, ELADARB) "
                             "VALUES ('") +
                 code + "', '2020.01.01', 'AKÁRKI', 1, 1000, 1270)");
        }
        layouts = &stock::InstallArticleListLayouts(td);
    }
    ~ArticleListLayoutTest() override {
        for (ui::Form* form : ui::forms().forms()) form->hide();
        ui::forms().clear();
    }

    // Both bounds are "L", and L1 to L3 are all listed, so the upper bound takes in values that
    // begin with it.
    masterdata::Tarulistafm& open() {
        // A cast to a reference throws for a form of another class, so no null check is needed.
        auto& form = dynamic_cast<masterdata::Tarulistafm&>(core::FormOfClass(td, "Tarulistafm"));
        form.showNonModal();
        form.findChild<QLineEdit*>("e_tol")->setText("L");
        form.findChild<QLineEdit*>("e_ig")->setText("L");
        form.findChild<QCheckBox*>("cb_eng")->setChecked(false);
        return form;
    }
    // The screen item of the kind; the preview that opens is counted and closed.
    void toScreen(masterdata::Tarulistafm& form, int kind) {
        form.findChild<ui::RadioGroup*>("rg_tipus")->setItemIndex(kind);
        // Queued before the action is triggered, because a modal preview would hold the trigger
        // call until something closes it. One call serves one preview.
        QTimer::singleShot(0, [this] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* p = qobject_cast<report::PreviewWindow*>(w); p && p->isVisible()) {
                    ++previews;
                    p->close();
                }
        });
        ui::runGuarded([&] { form.findChild<QAction*>("Kepernyore")->trigger(); });
    }
    stock::ArticleListLayout& layout(const char* name) {
        stock::ArticleListLayout* found = layouts->layout(name);
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    // A dataset of its own: rows without the list form's columns.
    void ownRows(const std::string& sql) {
        // The same query object serves each round of a test, so it is closed before its SQL is
        // replaced.
        rows.Close();
        rows.SQL().SetText(sql);
        rows.Open();
    }

    // Members are initialised before the constructor body, so this is built from the printing
    // setup in force before the layouts are installed.
    masterdata::ArticleListPrintingInstallation kept{masterdata::articleListPrinting()};
    // Points to what the installation returned; the fixture does not own it.
    stock::ArticleListLayouts* layouts = nullptr;
    db::Query rows{td.db1, "q_sajat"};
    int previews = 0;
    TempDir dir;
};

// Runs kinds 0, 1 and 2 from the form, then prepares each layout again with the rows and options
// the form gave it.
TEST_F(ArticleListLayoutTest, TheListFormRunsEachLayoutWithItsOptions) {
    masterdata::Tarulistafm& form = open();
    toScreen(form, 0);
    toScreen(form, 1);
    // The column option starts with a number and gives 3, while "sok" holds none, so the rows fall
    // back to 8; both are checked on the label layout below.
    form.findChild<QLineEdit*>("e_cimkeoszlop")->setText("3 oszlop");
    form.findChild<QLineEdit*>("e_cimkesor")->setText("sok");
    toScreen(form, 2);
    EXPECT_EQ(previews, 3);
    EXPECT_TRUE(messages.empty());

    const report::PreparedReport list = layout("Tqrarulista").prepare();
    EXPECT_EQ(textsOf(list, "qrdb_KOD"), (Texts{"L1", "L2", "L3"}));
    EXPECT_EQ(textsOf(list, "qrl_osszes"), Texts{"Összes tétel:"});
    EXPECT_EQ(textsOf(list, "qrsd_db"), Texts{"3"});
    EXPECT_EQ(textsOf(list, "qrl_program"), Texts{"arulista, qr_arulista"});
    // Any stock value: neither the stock line nor its column.
    EXPECT_TRUE(textsOf(list, "qrl_keszlet").empty());
    EXPECT_TRUE(textsOf(list, "qrl_keszletfej").empty());
    const std::filesystem::path pdf = dir / "arulista.pdf";
    report::exportPdf(layout("Tqrarulista"), pdf);
    const std::string text = pdfText(pdf);
    for (const char* shown :
         {"Cikktörzs lista (saját)", "Lámpa L2", "Összes tétel:", "Nettó listaár"})
        EXPECT_NE(text.find(shown), std::string::npos) << shown;

    const report::PreparedReport prices = layout("Tqrarulistap").prepare();
    EXPECT_EQ(textsOf(prices, "qrdb_kod"), (Texts{"L1", "L2", "L3"}));
    EXPECT_EQ(textsOf(prices, "qrl_vege"), Texts{"*** Lista vége ***"});
    EXPECT_EQ(textsOf(prices, "qrl_arfajta"), Texts{"(nagyker.)"});
    // The name order lists no group headings.
    EXPECT_TRUE(textsOf(prices, "qrl_csoport").empty());

    stock::ArticleListLayout& labels = layout("Tqrarucimke");
    const report::PreparedReport sheet = labels.prepare();
    EXPECT_EQ(labels.page.columns, 3);
    EXPECT_EQ(labels.band(report::BandType::Detail)->height,
              stock::LabelBandHeight(labels.page, 8));
    EXPECT_EQ(textsOf(sheet, "qrdb_kod"), (Texts{"L1", "L2", "L3"}));
}

// With L3 moved to another group, L1 and L2 share one heading and L3 gets its own, hence two
// headings. The update comes before the form runs, so that its query already sees it.
TEST_F(ArticleListLayoutTest, GroupOrdersHeadEachGroup) {
    exec("UPDATE ARU SET CSOPORT1 = 'XYZ' WHERE KOD = 'L3'");
    masterdata::Tarulistafm& form = open();
    // Index 2 is an order by group; the default name order prints no headings, as the previous
    // test shows.
    form.findChild<ui::RadioGroup*>("rg_sorrend")->setItemIndex(2);
    toScreen(form, 1);
    const report::PreparedReport prices = layout("Tqrarulistap").prepare();
    const Texts groups = textsOf(prices, "qrl_csoport");
    // Stops the test before the second heading is read if there are fewer.
    ASSERT_EQ(groups.size(), 2u);
    // A code without a group row prints as it is.
    EXPECT_EQ(groups[1], "XYZ");
}

TEST_F(ArticleListLayoutTest, AnEmptySelectionPrintsNothingButAnEmptyLabelPage) {
    // The condition is false for every row, so the dataset has its columns but no record.
    ownRows("SELECT KOD, NEV FROM ARU WHERE 1 = 0");
    for (const char* name : {"Tqrarulista", "Tqrarulistap"}) {
        stock::ArticleListLayout& empty = layout(name);
        empty.setRows(rows);
        empty.Preview();
        EXPECT_EQ(previews, 0) << name;
    }
    stock::ArticleListLayout& labels = layout("Tqrarucimke");
    labels.setRows(rows);
    const report::PreparedReport sheet = labels.prepare();
    // The label layout still makes one page for no rows, only without any code on it.
    ASSERT_EQ(sheet.pages.size(), 1u);
    EXPECT_TRUE(textsOf(sheet, "qrdb_kod").empty());
}

// Options that hold no number give 2 columns and 8 rows, and a leading number is enough, so "3
// oszlop" means 3.
TEST_F(ArticleListLayoutTest, LabelOptionsFallBackAndNineRowsFitOnAPage) {
    stock::ArticleListLayout& labels = layout("Tqrarucimke");
    struct Case {
        const char* columns;
        const char* rows;
        int pageColumns;
        int rowsPerPage;
    };
    for (const Case& c : {Case{"", "", 2, 8}, Case{"abc", "xyz", 2, 8}, Case{"3 oszlop", "8", 3, 8},
                          Case{"1", "9", 1, 9}, Case{"2", "7", 2, 7}}) {
        SCOPED_TRACE(std::string(c.columns) + "/" + c.rows);
        // The options are set on the layout itself, bypassing the form, and have to be in place
        // before prepare() reads them.
        labels.Options.labelColumns = c.columns;
        labels.Options.labelRows = c.rows;
        // Exactly one page of labels.
        ownRows(
            "WITH RECURSIVE N AS (SELECT CAST(1 AS INTEGER) I FROM RDB$DATABASE UNION ALL "
            "SELECT CAST(I + 1 AS INTEGER) FROM N WHERE I < " +
            std::to_string(c.pageColumns * c.rowsPerPage) +
            ") SELECT 'K' || CAST(I AS VARCHAR(10)) KOD, 'Név' NEV FROM N");
        // Confirms that the query yields a full page, for example 3 columns by 8 rows make 24
        // labels, K1 to K24. With fewer, the one-page check below would prove less.
        ASSERT_EQ(rows.RecordCount(), c.pageColumns * c.rowsPerPage);
        labels.setRows(rows);
        const report::PreparedReport sheet = labels.prepare();
        EXPECT_EQ(labels.page.columns, c.pageColumns);
        EXPECT_EQ(sheet.pages.size(), 1u);
        // All the rows of a page together must fit the usable height. With nine rows, a band
        // height rounded up too far would push the last row onto a second page.
        EXPECT_LE(labels.band(report::BandType::Detail)->height * c.rowsPerPage,
                  labels.page.usableHeight());
    }
}

// Changes the company code between rounds and prepares the same two layouts over the same single
// row, so any difference comes from the edition alone.
TEST_F(ArticleListLayoutTest, TheEditionDecidesEmphasisAndPriceKind) {
    ownRows("SELECT 'E1' KOD, 100 PARTNERAR, 127 AFASAR FROM RDB$DATABASE");
    stock::ArticleListLayout& labels = layout("Tqrarucimke");
    labels.setRows(rows);
    stock::ArticleListLayout& prices = layout("Tqrarulistap");
    prices.setRows(rows);
    struct Case {
        const char* edition;
        double net;
        double gross;
    };
    for (const Case& c : {Case{"ALAP", 10, 14}, Case{"DROVIK", 14, 10}, Case{"SUMPIK", 10, 14}}) {
        SCOPED_TRACE(c.edition);
        exec(std::string("UPDATE CEG SET KOD = '") + c.edition + "'");
        // The query was opened with the previous code, so it has to be reopened for the layouts to
        // see the new one.
        core::Td::ReopenQuery(td.q_ceg);
        const report::PreparedReport sheet = labels.prepare();
        ASSERT_EQ(sheet.pages.size(), 1u);
        const report::TextItem* net = sheet.pages[0].textOf("qrdb_partnerar");
        const report::TextItem* gross = sheet.pages[0].textOf("qrdb_afasar");
        // Both items are dereferenced below, so a missing one ends the test here.
        ASSERT_TRUE(net && gross);
        EXPECT_EQ(net->font.size, c.net);
        // The emphasised price is the one at size 14, and only that one is bold; the other stays
        // at 10.
        EXPECT_EQ(net->font.bold, c.net == 14);
        EXPECT_EQ(gross->font.size, c.gross);
        EXPECT_EQ(gross->font.bold, c.gross == 14);
        // The price list names the price kind except in one edition.
        const Texts kind = textsOf(prices.prepare(), "qrl_arfajta");
        // An absent item and an item with empty text both count as naming no price kind.
        if (std::string(c.edition) == "SUMPIK")
            EXPECT_TRUE(kind.empty() || kind == Texts{""});
        else
            EXPECT_EQ(kind, Texts{"(nagyker.)"});
    }
}

// One row in euros, one in forints and one without a currency. The euro row keeps its decimals,
// while the other two use the mask without decimals, so an empty currency is treated like forints.
TEST_F(ArticleListLayoutTest, TheSalePriceMaskFollowsItsCurrency) {
    // No other column of the list: those print empty.
    ownRows(
        "SELECT 'E1' KOD, 12.34 PARTNERAR, 15.67 AFASAR, 'EUR' EDEVIZANEM FROM RDB$DATABASE "
        "UNION ALL SELECT 'F1', 1234.4, 1567.6, 'HUF' FROM RDB$DATABASE "
        "UNION ALL SELECT 'F2', 99.6, 126.5, '' FROM RDB$DATABASE");
    const Texts expected = {report::formatNumber(12.34, "##,##0.##"),
                            report::formatNumber(1234.4, "###,###,###"),
                            report::formatNumber(99.6, "###,###,###")};
    // The expected texts come from the same formatter as the printed ones, so this makes sure that
    // the decimals of 12.34 really appear in them.
    EXPECT_NE(expected[0].find("34"), std::string::npos);
    stock::ArticleListLayout& list = layout("Tqrarulista");
    list.setRows(rows);
    const report::PreparedReport listed = list.prepare();
    EXPECT_EQ(textsOf(listed, "qrdb_PARTNERAR"), expected);
    EXPECT_EQ(textsOf(listed, "qrdb_AFASAR"), (Texts{report::formatNumber(15.67, "##,##0.##"),
                                                     report::formatNumber(1567.6, "###,###,###"),
                                                     report::formatNumber(126.5, "###,###,###")}));
    // The query has no NEV column, so the list yields no text for that item instead of failing.
    EXPECT_EQ(textsOf(listed, "qrdb_NEV"), (Texts{}));
    stock::ArticleListLayout& prices = layout("Tqrarulistap");
    prices.setRows(rows);
    // The price list has to show the same net prices as the full list, under the same masks.
    EXPECT_EQ(textsOf(prices.prepare(), "qrdb_partnerar"), expected);
}

}  // namespace
}  // namespace zerib::test
