// The book-stock lists offscreen, opened from their main-menu item: the current, period and
// monthly lists on the page model and in a PDF, the computation skipped when nothing changed,
// the sums handed to the export.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

#include <filesystem>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "core/altproc.h"
#include "core/dataexport.h"
#include "core/ui/formcatalog.h"
#include "core/ui/zeribmainfm.h"
#include "pdftext.h"
#include "platform/db/dataset.h"
#include "platform/report/format.h"
#include "platform/report/pdfexport.h"
#include "platform/report/preview.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/radiogroup.h"
#include "reporttexts.h"
#include "stock/ui/cmerleghavifm.h"
#include "stock/ui/qr_cmerleg.h"
#include "stock/ui/qr_cmerlegh.h"
#include "stockfixture.h"
#include "storedhistory.h"
#include "tempdir.h"
#include "uitest.h"

namespace zerib::test {
namespace {

using Lines = std::vector<std::string>;

class BookStockListFormTest : public StockTest {
  protected:
    BookStockListFormTest() {
        uiApplication();
        ui::forms().clear();
        core::RegisterFormClass<stock::Tcmerleghavifm>("Tcmerleghavifm");
        td.LoginUserCode = "ADM";
        StoredDocuments stored(td);
        const EntryHeader receipt{.type = "BBK", .customer = "S000001"};
        const EntryHeader sale{.type = "EBN"};
        const auto on = [this](EntryHeader h, const std::string& monthDay) {
            h.date = day(monthDay);
            return h;
        };
        stored.store(on(receipt, "03.05"), {{"A001", 5, 3100}});
        stored.store(on(sale, "03.15"), {{"A001", 2, 4000}, {"S001", 3, 2000}});
        stored.store(on(receipt, "04.10"), {{"A001", 3, 3200}});
        stored.store(on(sale, "05.18"), {{"B001", 1, 900}});
    }
    ~BookStockListFormTest() override {
        for (ui::Form* form : ui::forms().forms()) form->hide();
        ui::forms().clear();
    }

    stock::Tcmerleghavifm& openFromMainMenu() {
        ui::forms().get<core::Tzeribmainfm>(td).MenuItemClick("Knyvszerintikszletlistk1");
        auto* form =
            dynamic_cast<stock::Tcmerleghavifm*>(core::ExistingFormOfClass("Tcmerleghavifm"));
        EXPECT_NE(form, nullptr);
        EXPECT_TRUE(form && form->isVisible());
        showActive(form);
        return *form;
    }
    template <class T>
    T* control(stock::Tcmerleghavifm& form, const char* name) {
        T* found = ui::findControl<T>(&form, name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    void setText(stock::Tcmerleghavifm& form, const char* edit, const std::string& text) {
        control<QLineEdit>(form, edit)->setText(QString::fromStdString(text));
    }
    void choosePeriod(stock::Tcmerleghavifm& form, const std::string& from, const std::string& to,
                      bool monthly) {
        control<ui::RadioGroup>(form, "rg_tipus")->setItemIndex(1);
        setText(form, "E_DATUMTOL", day(from));
        setText(form, "E_DATUMIG", day(to));
        control<QCheckBox>(form, "cb_havonta")->setChecked(monthly);
    }
    // Presses "Képernyőre" and closes the preview as soon as it shows (the computation lets
    // events run before it does).
    void toScreen(stock::Tcmerleghavifm& form) {
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* p = qobject_cast<report::PreviewWindow*>(w); p && p->isVisible()) {
                    ++previews;
                    p->close();
                }
        });
        closer.start(5);
        control<QToolButton>(form, "sb_kepernyo")->click();
    }
    std::string pdfOf(report::Report& layout, const std::string& name) {
        const std::filesystem::path pdf = dir.path() / (name + ".pdf");
        EXPECT_EQ(report::exportPdf(layout, pdf), report::RunResult::Completed);
        commandOutput("pdftoppm -png -r 50 -f 1 -l 1 " + pdf.string() + " /tmp/zerib-ui/" + name);
        return squeezedText(pdfText(pdf));
    }
    Lines workTables() {
        return column(
            "SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME "
            "STARTING WITH 'TMP_K_'");
    }

    TempDir dir;
    int previews = 0;
};

// "Aktuális" lists KESZLET as it stands without a work table; the non-stock sale appears only
// in the band after the totals, and the check value is 0.
TEST_F(BookStockListFormTest, CurrentListNeedsNoWorkTable) {
    stock::Tcmerleghavifm& form = openFromMainMenu();
    EXPECT_EQ(form.caption(), "Könyv készlet listák");
    EXPECT_FALSE(control<QLineEdit>(form, "E_DATUMTOL")->isEnabled());
    EXPECT_EQ(control<QLineEdit>(form, "E_DATUMTOL")->text().toStdString(), day("03.05"));
    EXPECT_EQ(control<QComboBox>(form, "cb_sorrend1")->currentText(), "1. Áru kód");
    EXPECT_FALSE(control<QComboBox>(form, "cb_sorrend2")->isVisible());
    saveImage(&form, "cmerleghavifm");
    toScreen(form);
    EXPECT_EQ(previews, 1);
    EXPECT_TRUE(workTables().empty());
    EXPECT_TRUE(form.State().table.empty());
    EXPECT_FALSE(form.q_lista.Locate("ARUKOD", std::string("S001")));

    stock::Tqrcmerleg& layout = form.PeriodLayout();
    const report::PreparedReport pages = layout.prepare();
    EXPECT_EQ(textsOf(pages, "qrl_ellenorzo"), Lines{"0"});
    EXPECT_EQ(textsOf(pages, "qrl_kivul1"), Lines{"Nem készletezendő cikkek összesen"});
    EXPECT_EQ(textsOf(pages, "qrl_kivul1_5"), Lines{"6 000"});
    EXPECT_EQ(textsOf(pages, "s_nev"), Lines{"Összes tétel: 6"});
    const std::string text = pdfOf(layout, "cmerleg_aktualis");
    for (const char* expected :
         {"Könyv készlet listák", "Időszak: aktuális", "Árukód: mind, Árufőcsoportok: mind",
          "Átlagos besz.ár", "Várható árrés", "Csavarhúzó készlet", "Lapszám: 1",
          "Készült: ", "Nem készletezendő cikkek összesen"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
}

// Values with forint fractions print in whole forints, and the totals add up the figures
// printed above them: three rows of warehouse 1 hold 100.40 each at the opening and the close,
// printed 100 each; the list's totals are the printed rows' sums, not the fractions' sum
// rounded (one forint more).
TEST_F(BookStockListFormTest, TheTotalsAddUpThePrintedFigures) {
    for (const char* article : {"A001", "A002", "B001"}) setOpening(article, "1", 1, 100.4, 100.4);
    stock::Tcmerleghavifm& form = openFromMainMenu();
    toScreen(form);
    const report::PreparedReport pages = form.PeriodLayout().prepare();
    for (const char* column : {"2_3", "2_10"}) {
        SCOPED_TRACE(column);
        double printed = 0;
        const Lines rows = textsOf(pages, std::string("d_") + column);
        ASSERT_GE(rows.size(), 3u);
        for (const std::string& row : rows) printed += core::ParseNumber(row);
        EXPECT_EQ(textsOf(pages, std::string("s_") + column),
                  Lines{report::formatNumber(printed, "###,###,##0")});
    }
    EXPECT_EQ(textsOf(pages, "qrl_ellenorzo"), Lines{"0"});
}

// The logo follows the document frame's rule: 50 high, at most 200 wide.
TEST_F(BookStockListFormTest, LogoKeepsTheFixedHeightRule) {
    QImage picture(120, 40, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    const std::filesystem::path file = dir.path() / "logo.png";
    ASSERT_TRUE(picture.save(QString::fromStdString(file.string())));
    td.LogoPictureFile = file.string();
    struct Case {
        double ratio;
        double width, height;
    };
    for (const Case& c : {Case{2, 100, 50}, Case{6, 200, 33}}) {
        SCOPED_TRACE(c.ratio);
        td.LogoAspectRatio = c.ratio;
        // The layout sizes its logo when it is made: a new window for each ratio.
        for (ui::Form* f : ui::forms().forms()) f->hide();
        ui::forms().clear();
        stock::Tcmerleghavifm& form = openFromMainMenu();
        toScreen(form);
        const report::PreparedReport pages = form.PeriodLayout().prepare();
        ASSERT_FALSE(pages.pages.empty());
        std::vector<report::Box> boxes;
        for (const auto& item : pages.pages[0].items)
            if (const auto* p = std::get_if<report::PictureItem>(&item)) boxes.push_back(p->box);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].width, c.width);
        EXPECT_EQ(boxes[0].height, c.height);
    }
}

// An unchanged request lists the work table it has; a changed filter computes again.
TEST_F(BookStockListFormTest, UnchangedPeriodComputesOnce) {
    stock::Tcmerleghavifm& form = openFromMainMenu();
    choosePeriod(form, "01.01", "12.31", false);
    toScreen(form);
    const std::string table = form.State().table;
    ASSERT_FALSE(table.empty());
    exec("INSERT INTO " + table + " (ARUKOD, RAKTAR, KESZLETES) VALUES ('ZZZ', '9', 'I')");
    toScreen(form);
    EXPECT_TRUE(form.q_lista.Locate("ARUKOD", std::string("ZZZ")));
    setText(form, "E_RAKTAR", " 1, ");
    toScreen(form);
    EXPECT_EQ(control<QLineEdit>(form, "E_RAKTAR")->text(), "1");
    EXPECT_FALSE(form.q_lista.Locate("ARUKOD", std::string("ZZZ")));
    EXPECT_EQ(previews, 3);

    const report::PreparedReport pages = form.PeriodLayout().prepare();
    EXPECT_EQ(textsOf(pages, "qrl_ellenorzo"), Lines{"0"});
    const Lines codes = textsOf(pages, "d_kod");
    EXPECT_EQ(codes, (Lines{"A001", "A002", "B001", "B002"}));
}

// By months: one row per month of the period, the month printed in its own column.
TEST_F(BookStockListFormTest, MonthlyListPrintsTheMonths) {
    stock::Tcmerleghavifm& form = openFromMainMenu();
    choosePeriod(form, "03.10", "05.20", true);
    setText(form, "E_ARUKODTOL", "A001");
    setText(form, "E_ARUKODIG", "A001");
    setText(form, "E_RAKTAR", "1");
    EXPECT_TRUE(control<QComboBox>(form, "cb_sorrend2")->isVisible());
    toScreen(form);
    EXPECT_EQ(previews, 1);
    const report::PreparedReport pages = form.MonthlyLayout().prepare();
    const std::string y = td.WorkingYear;
    EXPECT_EQ(textsOf(pages, "d_ho"), (Lines{y + ".03", y + ".04", y + ".05"}));
    EXPECT_EQ(textsOf(pages, "d_1_3"), (Lines{"45", "43", "46"}));
    EXPECT_EQ(textsOf(pages, "d_1_5"), Lines{"2"});  // zero sales print nothing
    const std::string text = pdfOf(form.MonthlyLayout(), "cmerlegh");
    for (const char* expected : {"Hónap", "Időszak: ", "Árukód:A001", "Raktár:1"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;

    // Without months the same period makes the table again in the other layout.
    control<QCheckBox>(form, "cb_havonta")->setChecked(false);
    toScreen(form);
    EXPECT_EQ(workTables(), Lines{form.State().table});
    EXPECT_EQ(textsOf(form.PeriodLayout().prepare(), "d_1_3"), Lines{"45"});
}

// By months over both warehouses an article's row prints the average of the goods it holds and
// its oversold quantity at each warehouse's own average: in April warehouse 1 holds 46 of A001
// and warehouse 3 sells 8 of its 5 at 3 000, the 3 oversold there waiting at 3 000, so the
// cost of sales expected is 15 000 + 9 000, whatever warehouse 1's average.
TEST_F(BookStockListFormTest, MonthlyRowsOverWarehousesPrintTheirOwnAverages) {
    StoredDocuments stored(td);
    stored.store({.type = "EBN", .date = day("04.20")}, {{"A001", 8, 4000, "3"}});
    const double held = row("A001", "1")->at("ATLAGAR");
    ASSERT_NEAR(row("A001", "1")->at("ZAROMENNY"), 46, 1e-9);
    stock::Tcmerleghavifm& form = openFromMainMenu();
    choosePeriod(form, "04.01", "04.30", true);
    setText(form, "E_ARUKODTOL", "A001");
    setText(form, "E_ARUKODIG", "A001");
    toScreen(form);
    const report::PreparedReport pages = form.MonthlyLayout().prepare();
    EXPECT_EQ(textsOf(pages, "d_atlag"), Lines{report::formatNumber(held, "###,##0.00")});
    EXPECT_EQ(textsOf(pages, "d_1_6"), Lines{report::formatNumber(15000, "###,###,###")});
    EXPECT_EQ(textsOf(pages, "d_2_6"), Lines{report::formatNumber(24000, "###,###,##0")});
}

// The warehouse order summed per warehouse: group headings and totals, no rows.
TEST_F(BookStockListFormTest, GroupOrderPrintsGroupTotals) {
    stock::Tcmerleghavifm& form = openFromMainMenu();
    control<QComboBox>(form, "cb_sorrend1")->setCurrentIndex(5);
    toScreen(form);
    const report::PreparedReport pages = form.PeriodLayout().prepare();
    EXPECT_EQ(textsOf(pages, "qrl_csoport"), (Lines{"Raktár:1 Főraktár", "Raktár:3 Bolti raktár"}));
    EXPECT_EQ(textsOf(pages, "gf_nev"), (Lines{"1 összesen:", "3 összesen:"}));
    EXPECT_TRUE(textsOf(pages, "d_kod").empty());
}

// "Tárolás táblába" hands the sums per key to the export: the margin and the average of the
// goods the summed rows hold, their closing value over their closing quantity.
TEST_F(BookStockListFormTest, StoreHandsTheSumsToTheExport) {
    std::vector<std::map<std::string, double>> exported;
    core::DataExportServicesInstallation services(
        {[&](db::Dataset& rows, const std::string& name, bool askName, bool, bool,
             std::string& saved) {
             EXPECT_TRUE(name.empty());
             EXPECT_TRUE(askName);
             for (rows.First(); !rows.Eof(); rows.Next()) {
                 auto& row = exported.emplace_back();
                 for (const char* c : {"ELADERT", "ELABE", "ARRESTOMEG", "ATLAGAR", "ZAROERT"})
                     row[c] = rows.FieldByName(c).AsFloat();
             }
             saved = "x";
         },
         {}});
    stock::Tcmerleghavifm& form = openFromMainMenu();
    control<QComboBox>(form, "cb_sorrend1")->setCurrentIndex(5);
    choosePeriod(form, "01.01", "12.31", false);
    control<QToolButton>(form, "sb_tarolas")->click();
    ASSERT_EQ(exported.size(), 2u);  // warehouses 1 and 3
    const auto& first = exported[0];
    EXPECT_EQ(first.at("ARRESTOMEG"), first.at("ELADERT") - first.at("ELABE"));
    EXPECT_GT(first.at("ELADERT"), 0);
    // Warehouse 3 holds 5 A001 at 3000 and 15 K001 at 2500.
    EXPECT_NEAR(exported[1].at("ATLAGAR"), (5 * 3000.0 + 15 * 2500.0) / 20, 1e-9);
}

}  // namespace
}  // namespace zerib::test
