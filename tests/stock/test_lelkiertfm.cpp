// The stocktaking evaluation window and the comparison after closing, offscreen: a count listed
// and its layout read back from the PDF, the same count posted, then listed again after
// closing from its main-menu item.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <filesystem>
#include <string>
#include <vector>

#include "core/stockservices.h"
#include "core/ui/formcatalog.h"
#include "core/ui/zeribmainfm.h"
#include "masterdata/ui/torzsfm.h"
#include "pdftext.h"
#include "platform/report/pdfexport.h"
#include "platform/report/preview.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/radiogroup.h"
#include "stock/stockregistration.h"
#include "stock/ui/lelkiertfm.h"
#include "stock/ui/lelujrafm.h"
#include "stock/ui/qr_lelkiert.h"
#include "stockfixture.h"
#include "tempdir.h"
#include "uitest.h"
#include "reporttexts.h"

namespace zerib::test {
namespace {

using Lines = std::vector<std::string>;

// Warehouse "1" of the demo with A002 at -5 on the book; A001 counted 38 of 40, A002 counted
// 0; B001 (100 at 600) and B002 (25 at 4000) have no ticket.
class StocktakingFormTest : public StockTest {
  protected:
    StocktakingFormTest() {
        uiApplication();
        ui::forms().clear();
        masterdata::RegisterCodeTableEditor();
        core::RegisterFormClass<stock::TLelkiertfm>("TLelkiertfm");
        core::RegisterFormClass<stock::TLelujrafm>("TLelujrafm");
        stock::RegisterStockServices();
        td.LoginUserCode = "ADM";
        setOpening("A002", "1", -5, 0, 19000);
        exec("INSERT INTO LELVEZ (RAKTAR, FORDULONAP, TIPUS, ALLAPOT, SZAMOLAS) VALUES ('1', '" +
             td.WorkingYear + ".12.31', 'L', 'F', 1)");
        for (const char* values : {"('T1', '1', 'A001', 38, 'ADM', 38, 'ADM', 38, 'ADM')",
                                   "('T2', '1', 'A002', 0, 'ADM', 0, 'ADM', 0, 'ADM')"})
            exec(std::string("INSERT INTO LELTAR (BIZONYLAT, RAKTAR, ARUKOD, MENNYISEG, ROGZITO, "
                             "MENNYISEG2, ROGZITO2, MENNYISEG3, ROGZITO3) VALUES ") +
                 values);
    }
    ~StocktakingFormTest() override {
        for (ui::Form* form : ui::forms().forms()) form->hide();
        ui::forms().clear();
    }

    template <class F>
    F& openFromMainMenu(const char* item, const char* className) {
        ui::forms().get<core::Tzeribmainfm>(td).MenuItemClick(item);
        auto* form = dynamic_cast<F*>(core::ExistingFormOfClass(className));
        EXPECT_NE(form, nullptr);
        EXPECT_TRUE(form && form->isVisible());
        if (form) showActive(form);
        return *form;
    }
    template <class T>
    static T* control(QWidget& form, const char* name) {
        T* found = ui::findControl<T>(&form, name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Picks the warehouse on the code-table picker the "?" button opens.
    void pickWarehouse(QWidget& form, const char* field) {
        QTimer::singleShot(0, [field] {
            auto* picker = qobject_cast<masterdata::Ttorzsfm*>(QApplication::activeModalWidget());
            ASSERT_NE(picker, nullptr) << "the picker did not show";
            EXPECT_TRUE(picker->ChosenRow().Locate(field, std::string("1")));
            picker->findChild<QAction*>("Kivlaszt1")->trigger();
        });
        control<QPushButton>(form, "b_raktar")->click();
    }
    // The average price, so the values do not hang on the articles' last purchase price.
    static void averagePrice(QWidget& form) {
        const QList<QRadioButton*> items =
            control<ui::RadioGroup>(form, "rg_ar")->findChildren<QRadioButton*>();
        if (!items.isEmpty()) items[0]->click();
    }
    // Runs the list button; the preview is closed as soon as it shows.
    void runList(QWidget& form) {
        QTimer::singleShot(0, [this] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* p = qobject_cast<report::PreviewWindow*>(w); p && p->isVisible()) {
                    ++previews;
                    p->close();
                }
        });
        control<QPushButton>(form, "b_lista")->click();
    }
    std::string pdfOf(report::Report& layout, const std::string& name) {
        const std::filesystem::path pdf = dir.path() / (name + ".pdf");
        EXPECT_EQ(report::exportPdf(layout, pdf), report::RunResult::Completed);
        commandOutput("mkdir -p /tmp/zerib-ui; pdftoppm -png -r 60 -f 1 -l 1 " + pdf.string() +
                      " /tmp/zerib-ui/" + name);
        return squeezedText(pdfText(pdf));
    }

    core::StockServicesInstallation keepServices_{core::StockServices{}};
    TempDir dir;
    int previews = 0;
};

// The list's figures: shortages 2 x 3000 + 100 x 600 + 25 x 4000, the surplus 5 x 19000, the
// counted value 38 x 3000, the book value without A002's negative one.
const char* const kTotals = "Mind összesen 114 000 280 000 166 000 95 000";

TEST_F(StocktakingFormTest, AListRunPreviewsTheEvaluationAndMarksTheCount) {
    auto& form = openFromMainMenu<stock::TLelkiertfm>("Leltreredmnylista1", "TLelkiertfm");
    averagePrice(form);
    pickWarehouse(form, "RAKTAR");
    EXPECT_EQ(control<QLineEdit>(form, "E_RAKTAR")->text().toStdString(), "1");
    runList(form);
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(column("SELECT ALLAPOT || KIERTEKELO FROM LELVEZ"), Lines{"KADM"});
    EXPECT_TRUE(column("SELECT TIPUS FROM FORGFEJ WHERE TIPUS LIKE 'ML%'").empty());
    const std::string text = pdfOf(form.EvaluationList(), "lelkiert");
    EXPECT_NE(text.find("Leltár kiértékelő lista"), std::string::npos) << text;
    EXPECT_NE(text.find(kTotals), std::string::npos) << text;
    // A002's book value of -95 000 prints as 0.
    EXPECT_NE(text.find("T2 ütvefúró 19 000 0 0 95 000"), std::string::npos) << text;
}

// Averages with forint fractions: each value prints in whole forints and the totals add up the
// figures printed above them. A001 40 at 120 000.40 (3 000.01 each), 2 short: 6 000.02;
// B001 100 at 60 040.40 and B002 25 at 100 000.40, all short: 60 040.40 and 100 000.40. Printed:
// shortages 6 000 + 60 040 + 100 000 = 166 040, book values 120 000 + 60 040 + 100 000 (+ A002's
// negative as 0) = 280 040, counted 38 x 3 000.01 = 114 000.38, printed 114 000.
TEST_F(StocktakingFormTest, TheTotalsAddUpThePrintedFigures) {
    setOpening("A001", "1", 40, 120000.4, 3000.01);
    setOpening("B001", "1", 100, 60040.4, 600.404);
    setOpening("B002", "1", 25, 100000.4, 4000.016);
    auto& form = openFromMainMenu<stock::TLelkiertfm>("Leltreredmnylista1", "TLelkiertfm");
    averagePrice(form);
    pickWarehouse(form, "RAKTAR");
    runList(form);
    const std::string text = pdfOf(form.EvaluationList(), "lelkiertfractions");
    EXPECT_NE(text.find("Mind összesen 114 000 280 040 166 040 95 000"), std::string::npos)
        << text;
}

TEST_F(StocktakingFormTest, APostedCountIsListedAgainFromItsMenuItemAsBeforeThePosting) {
    auto& post = dynamic_cast<stock::TLelkiertfm&>(core::FormOfClass(td, "TLelkiertfm"));
    core::ModeFieldsOf(post).SetModeField("PostMode", true);
    post.showNonModal();
    averagePrice(post);
    pickWarehouse(post, "RAKTAR");
    control<QPushButton>(post, "b_lista")->click();
    EXPECT_EQ(column("SELECT ALLAPOT FROM LELVEZ"), Lines{"L"});
    EXPECT_EQ(column("SELECT TIPUS || ' ' || CAST(NETTOERT AS INTEGER) FROM FORGFEJ WHERE TIPUS "
                     "LIKE 'ML%' ORDER BY TIPUS"),
              (Lines{"ML+ 95000", "ML- 166000"}));
    EXPECT_EQ(column("SELECT ARUKOD || ' ' || CAST(RAKTARON AS INTEGER) FROM KESZLET WHERE "
                     "RAKTAR = '1' ORDER BY ARUKOD"),
              (Lines{"A001 38", "A002 0", "B001 0", "B002 0"}));
    EXPECT_FALSE(control<QPushButton>(post, "b_lista")->isEnabled());
    post.close();

    auto& again = dynamic_cast<stock::TLelujrafm&>(core::FormOfClass(td, "TLelujrafm"));
    again.showNonModal();
    averagePrice(again);
    pickWarehouse(again, "KOD");
    runList(again);
    EXPECT_EQ(previews, 1);
    const std::string text = pdfOf(again.EvaluationList(), "lelujra");
    EXPECT_NE(text.find(kTotals), std::string::npos) << text;
}

TEST_F(StocktakingFormTest, TheComparisonItemOpensItsWindow) {
    auto& form =
        openFromMainMenu<stock::TLelujrafm>("Leltreredmnylistajranyomtatsazrsutn1", "TLelujrafm");
    EXPECT_EQ(form.caption(), "Leltár eredmény lista újra nyomtatása zárás után");
    EXPECT_FALSE(control<QPushButton>(form, "b_lista")->isEnabled());
}

}  // namespace
}  // namespace zerib::test
