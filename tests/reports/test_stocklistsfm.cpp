// The three stock lists opened from their main-menu items offscreen: the warehouse stock list
// and the below-minimum list previewed (their page models), the slow-moving articles in the
// text viewer; the refusals and "Feltételek törlése".

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>

#include <optional>
#include <string>
#include <vector>

#include "core/apphooks.h"
#include "core/dataexport.h"
#include "core/ui/formcatalog.h"
#include "core/ui/tobsafm.h"
#include "core/ui/zeribmainfm.h"
#include "datfixture.h"
#include "platform/db/statement.h"
#include "platform/report/pages.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/qtext.h"
#include "reports/ui/minkeszletfm.h"
#include "reports/ui/nehezenfm.h"
#include "reports/ui/qrminkeszlet.h"
#include "reports/ui/qrrkeszlista.h"
#include "reports/ui/rkeszlistafm.h"
#include "uitest.h"
#include "reporttexts.h"

namespace zerib::test {
namespace {

using Texts = std::vector<std::string>;

// Fixture for driving the list forms as a user would: open() triggers a main-menu item and hands
// back the form it created, a test sets the form's controls, and run() triggers one of its
// actions. The outcome is read from the inherited messages and reports, or from the page model
// that the form's report prepares.
class StockListFormsTest : public TdFixture {
  protected:
    // The order matters: td gets its user before the main form is built on it, since the list
    // later prints that name in qrl_vkivolt.
    StockListFormsTest() {
        ui::Application& app = uiApplication();
        app.setExceptionHandler(
            [](std::exception_ptr error) { core::ReportException(nullptr, error); });
        // Each class is registered under the same string that open() later passes to
        // ExistingFormOfClass, so the two spellings have to stay equal.
        core::RegisterFormClass<reports::Trkeszlistafm>("Trkeszlistafm");
        core::RegisterFormClass<reports::Tminkeszletfm>("Tminkeszletfm");
        core::RegisterFormClass<reports::Tnehezenfm>("Tnehezenfm");
        td.LoginUserName = "Kiss Adminisztrátor";
        td.UserRights = "E";
        mainForm.emplace(td);
        // A001 has a list price and a customer's price of the same latest date.
        exec(
            "INSERT INTO AR (ARUKOD, MIKORTOL, UGYFEL, BESZAR) VALUES ('A001', '2026.01.01',"
            " 'AKÁRKI', 3200)");
        // Both rows share article and start date and differ only in UGYFEL and price, so a price
        // lookup by latest date alone would match two rows and could double A001's lines.
        exec(
            "INSERT INTO AR (ARUKOD, MIKORTOL, UGYFEL, BESZAR) VALUES ('A001', '2026.01.01',"
            " 'V000001', 2800)");
    }
    // The exception handler and the form registry are application-wide and outlive a test, so both
    // are reset here. This body runs before mainForm and the inherited td are destroyed, so the
    // registry is emptied while the objects the forms work with still exist.
    ~StockListFormsTest() override {
        uiApplication().setExceptionHandler({});
        for (ui::Form* form : ui::forms().forms()) form->hide();
        ui::forms().clear();
    }

    // Pending events are processed after the trigger so that the form is up before it is looked up
    // by class name. A form that is absent or of another type comes out of the cast as null and
    // fails the expectation with the class name.
    template <class F>
    F& open(const char* item, const char* formClass) {
        ui::findControl<QAction>(&*mainForm, item)->trigger();
        QApplication::processEvents();
        auto* form = dynamic_cast<F*>(core::ExistingFormOfClass(formClass));
        EXPECT_NE(form, nullptr) << formClass;
        return *form;
    }
    // The preview is made non-modal so that run() returns to the test instead of waiting for
    // someone to close the window.
    reports::Trkeszlistafm& openStockList() {
        auto& form = open<reports::Trkeszlistafm>("Raktarikeszletlista", "Trkeszlistafm");
        form.PreviewModal = false;
        return form;
    }
    // Finds the action by object name, so the same helper previews (the default), clears the
    // filters ("Feltetelektorlese") or exports ("tablaba").
    static void run(ui::Form& form, const char* action = "kepernyore") {
        ui::findControl<QAction>(&form, action)->trigger();
        QApplication::processEvents();
    }

    // Optional because it can only be built once the constructor has filled td; it is destroyed
    // after the destructor's body has emptied the form registry.
    std::optional<core::Tzeribmainfm> mainForm;
};

// Quantities follow from value over price: warehouse 1 holds 40, 10, 100 and 25 pieces, so 128 000
// + 190 000 + 60 000 + 100 000 = 478 000; warehouse 3 gives 16 000 + 37 500 = 53 500. The
// customer's price would have shown 112 000 for the first line.
TEST_F(StockListFormsTest, TheWarehouseStockListTotalsEachWarehouseAtTheListPrice) {
    auto& form = openStockList();
    EXPECT_EQ(form.cb_sorrend1->currentIndex(), 0);
    EXPECT_EQ(form.cb_sorrend2->currentIndex(), -1);
    form.rg_ar->setCurrentIndex(1);  // "Törzs beszerzési ár"
    form.e_raktar->setText("1,3,");
    run(form);
    // A refusal would leave its text in messages and make the page checks below meaningless, hence
    // ASSERT. The streamed front() is evaluated only when the assertion fails, so an empty vector
    // is never read.
    ASSERT_TRUE(messages.empty()) << messages.front();
    const report::PreparedReport pages = form.qrrkeszlista().prepare();
    EXPECT_EQ(textsOf(pages, "qrs_cim").front(), "Raktári készlet lista");
    EXPECT_EQ(textsOf(pages, "qrl_ar").front(), "Besz.ár (Ft)");
    EXPECT_EQ(textsOf(pages, "qrdb_raktar"), (Texts{"1 Főraktár", "3 Bolti raktár"}));
    // A001 once in each warehouse at the list row of 3200, not at the customer's 2800.
    EXPECT_EQ(textsOf(pages, "qrdb_kod"), (Texts{"A001", "A002", "B001", "B002", "A001", "K001"}));
    EXPECT_EQ(textsOf(pages, "qrdb_ar"),
              (Texts{"3 200", "19 000", "600", "4 000", "3 200", "2 500"}));
    EXPECT_EQ(textsOf(pages, "qrdb_ertek"),
              (Texts{"128 000", "190 000", "60 000", "100 000", "16 000", "37 500"}));
    EXPECT_EQ(textsOf(pages, "qre_raktarossz"), (Texts{"478 000", "53 500"}));
    EXPECT_EQ(textsOf(pages, "qrdb_raktarlab"), (Texts{"1 Főraktár", "3 Bolti raktár"}));
    EXPECT_EQ(textsOf(pages, "qre_osszes"), (Texts{"531 500"}));
    EXPECT_EQ(textsOf(pages, "qre_tetel"), (Texts{"6"}));
    EXPECT_EQ(textsOf(pages, "qrl_vkivolt"), (Texts{"Kiss Adminisztrátor"}));

    // Only the totals: the rows still count.
    form.cb_reszletes->setChecked(false);
    run(form);
    const report::PreparedReport totals = form.qrrkeszlista().prepare();
    EXPECT_TRUE(textsOf(totals, "qrdb_kod").empty());
    EXPECT_EQ(textsOf(totals, "qre_raktarossz"), (Texts{"478 000", "53 500"}));
    EXPECT_EQ(textsOf(totals, "qre_tetel"), (Texts{"6"}));
}

// Every warehouse's total and the list's total state the sum of the values printed above them:
// list purchase prices to the filler (A001 3 200.08, K001 2 500.16 from June), each stock's
// value printed to the forint. Warehouse 3: 5 A001 16 000.4 prints 16 000, 15 K001 37 502.4
// prints 37 502, together 53 502; warehouse 1: 40 A001 128 003.2 prints 128 003.
TEST_F(StockListFormsTest, TheWarehouseStockListTotalsTheValuesPrinted) {
    // The price master's rows as typed.
    exec(
        "INSERT INTO AR (ARUKOD, MIKORTOL, UGYFEL, BESZAR) VALUES ('A001', '2026.06.01',"
        " 'AKÁRKI', 3200.08)");
    // Starts later than the January row the constructor added for A001, as does the row above, so
    // the June prices are the ones that apply.
    exec(
        "INSERT INTO AR (ARUKOD, MIKORTOL, UGYFEL, BESZAR) VALUES ('K001', '2026.06.01',"
        " 'AKÁRKI', 2500.16)");
    auto& form = openStockList();
    form.rg_ar->setCurrentIndex(1);  // "Törzs beszerzési ár"
    form.e_raktar->setText("1,3,");
    run(form);
    ASSERT_TRUE(messages.empty()) << messages.front();
    const report::PreparedReport pages = form.qrrkeszlista().prepare();
    EXPECT_EQ(textsOf(pages, "qrdb_ertek"),
              (Texts{"128 003", "190 000", "60 000", "100 000", "16 000", "37 502"}));
    // Summing before rounding would give different figures: 16 000.4 + 37 502.4 = 53 502.8 would
    // print 53 503, and the grand total 478 003.2 + 53 502.8 would print 531 506 instead of 531
    // 505.
    EXPECT_EQ(textsOf(pages, "qre_raktarossz"), (Texts{"478 003", "53 502"}));
    EXPECT_EQ(textsOf(pages, "qre_osszes"), (Texts{"531 505"}));
    // Only the totals: the same figures.
    form.cb_reszletes->setChecked(false);
    run(form);
    const report::PreparedReport totals = form.qrrkeszlista().prepare();
    EXPECT_EQ(textsOf(totals, "qre_raktarossz"), (Texts{"478 003", "53 502"}));
    EXPECT_EQ(textsOf(totals, "qre_osszes"), (Texts{"531 505"}));
}

// Two refusals are provoked in turn, first with no stock level ticked, then with a price choice
// that td says is unavailable. One level is ticked again before the second run, otherwise the
// first refusal would simply repeat.
TEST_F(StockListFormsTest, TheWarehouseStockListRefusesWhatItCannotList) {
    auto& form = openStockList();
    for (int i = 0; i < 3; ++i) form.clb_keszlet->item(i)->setCheckState(Qt::Unchecked);
    run(form);
    form.clb_keszlet->item(2)->setCheckState(Qt::Checked);
    td.HasLastPurchasePrice = false;
    form.rg_ar->setCurrentIndex(4);
    run(form);
    EXPECT_EQ(messages,
              (Texts{reports::kRkeszlistaNoStockLevel, reports::kRkeszlistaNoLastPurchasePrice}));
    // Neither refused run got as far as producing a report.
    EXPECT_TRUE(reports.empty());

    form.e_arukodtol->setText("A001");
    form.e_raktar->setText("1,");
    run(form, "Feltetelektorlese");
    EXPECT_TRUE(form.e_arukodtol->text().isEmpty());
    EXPECT_TRUE(form.e_raktar->text().isEmpty());
}

TEST_F(StockListFormsTest, TheBelowMinimumListTellsItsFilters) {
    exec("UPDATE ARU SET MINKESZLET = 10 WHERE KOD IN ('A002', 'B002')");
    // The reservation is what brings A002 under its minimum: its 10 on hand would only equal the
    // minimum of 10.
    exec("UPDATE KESZLET SET FOGLALVA = 5 WHERE ARUKOD = 'A002' AND RAKTAR = '1'");
    auto& form = open<reports::Tminkeszletfm>("minimumkeszlet", "Tminkeszletfm");
    EXPECT_EQ(form.caption(), "Minimum készlet alatti cikkek");
    form.PreviewModal = false;
    // The box is ticked when the form opens, which is why the first filter line below reads "a
    // helyiek" without a warehouse having been typed.
    EXPECT_TRUE(form.cb_helyi->isChecked());
    run(form);
    const report::PreparedReport pages = form.qrminkeszlet().prepare();
    EXPECT_EQ(textsOf(pages, "qrs_cim").front(), "Minimális alatti készletű cikkek");
    EXPECT_EQ(textsOf(pages, "qrl_feltetel").front(),
              "Cikk: mind, árucsoport: mind,  raktár: a helyiek");
    // A002: 10 on hand, 5 reserved: free 5 under 10; B002 free 25.
    EXPECT_EQ(textsOf(pages, "qrdb_kod"), (Texts{"A002"}));
    EXPECT_EQ(textsOf(pages, "qrdb_szabad"), (Texts{"5"}));
    EXPECT_EQ(textsOf(pages, "qre_tetel"), (Texts{"1"}));

    // Starting at "B" leaves out A002, the only article short of stock, so the second list must be
    // empty while its filter line still tells the new range and the typed warehouse.
    form.e_arutol->setText("B");
    form.e_raktar->setText("1,");
    run(form);
    const report::PreparedReport none = form.qrminkeszlet().prepare();
    EXPECT_EQ(textsOf(none, "qrl_feltetel").front(),
              "Cikk: B-tól utolsóig, árucsoport: mind,  raktár: 1, ");
    EXPECT_TRUE(textsOf(none, "qrdb_kod").empty());

    run(form, "Feltetelektorlese");
    EXPECT_TRUE(form.e_arutol->text().isEmpty());
    // Clearing here empties the article range but keeps the warehouse list, unlike the same action
    // on the stock list form, which empties both.
    EXPECT_EQ(ui::utf8(form.e_raktar->text()), "1,");
}

TEST_F(StockListFormsTest, TheSlowMovingArticlesShowInTheViewerUnderTheirTitle) {
    auto& form = open<reports::Tnehezenfm>("Nehezenmozgocikkek", "Tnehezenfm");
    EXPECT_EQ(form.caption(), "Nehezen mozgó cikkek");
    // Kept before the fields are overwritten: it gives the expected default start, 1 January of
    // the same year, and the value that clearing must restore at the end.
    const std::string today = ui::utf8(form.e_datumig->text());
    EXPECT_EQ(ui::utf8(form.e_datumtol->text()), today.substr(0, 4) + ".01.01");
    form.e_datumtol->setText("2024.01.01");
    form.e_datumig->setText("2024.06.30");
    form.e_raktar->setText("3,");
    std::string title;
    Texts rows;
    // Scheduled before the click because b_indul opens the viewer modally and click() does not
    // return until it is closed. The timer fires inside the viewer's own event loop, where the
    // title and rows can be read.
    QTimer::singleShot(0, [&] {
        auto* viewer = qobject_cast<core::Ttobsafm*>(QApplication::activeModalWidget());
        ASSERT_NE(viewer, nullptr);
        title = viewer->ListTitle;
        db::Dataset& q = *viewer->SourceQuery;
        for (q.First(); !q.Eof(); q.Next())
            rows.push_back(q.FieldByName("KOD").AsString() + "|" +
                           q.FieldByName("RAKTAR").AsString() + "|" +
                           std::to_string(static_cast<int>(q.FieldByName("RAKTARON").AsFloat())));
        // Lets the blocked click() return; without it the test would hang. The rows have been
        // copied out by then.
        viewer->close();
    });
    form.b_indul->click();
    EXPECT_EQ(title, "Nehezen mozgó cikkek, időszak:2024.01.01-tól 2024.06.30-ig,raktar=3,");
    EXPECT_EQ(rows, (Texts{"A001|3|5", "K001|3|15"}));

    form.b_torol->click();
    EXPECT_TRUE(form.e_raktar->text().isEmpty());
    EXPECT_EQ(ui::utf8(form.e_datumig->text()), today);
}

TEST_F(StockListFormsTest, StoringHandsTheListsRowsToTheExport) {
    auto& form = openStockList();
    form.rg_ar->setCurrentIndex(3);  // "Törzs eladási ár"
    form.e_acsop->setText("KON,");
    Texts rows;
    // Stands in for the real export while this object lives and copies out the rows it is handed.
    // It is declared after rows, which it captures by reference, so it is gone before they are.
    // The empty file name together with ask set means the destination is still to be chosen.
    core::DataExportServicesInstallation exporter(
        {[&](db::Dataset& data, const std::string& file, bool ask, bool, bool, std::string&) {
             EXPECT_TRUE(file.empty());
             EXPECT_TRUE(ask);
             for (data.First(); !data.Eof(); data.Next())
                 rows.push_back(
                     data.FieldByName("KOD").AsString() + "|" +
                     data.FieldByName("RAKTARNEV").AsString() + "|" +
                     std::to_string(static_cast<int>(data.FieldByName("ERTEK").AsFloat())));
         },
         {}});
    run(form, "tablaba");
    // K001: 15 pieces at the list sale price of 3000.
    EXPECT_EQ(rows, (Texts{"K001|3 Bolti raktár|45000"}));
}

}  // namespace
}  // namespace zerib::test
