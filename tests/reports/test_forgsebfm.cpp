// The turnover speed form opened offscreen from its menu item on the stored quarter: the
// default period, the speeds and the group's average on the page model, every run computed
// anew, the zero rows dropped, the date check and the store.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>

#include <string>
#include <vector>

#include "../finance/previewcatcher.h"
#include "../printing/layoutfixture.h"
#include "core/apphooks.h"
#include "core/dataexport.h"
#include "core/ui/formcatalog.h"
#include "core/ui/zeribmainfm.h"
#include "platform/text/floatformat.h"
#include "platform/ui/controls.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/qtext.h"
#include "reports/ui/forgsebfm.h"
#include "test_forgsebfixture.h"
#include "uitest.h"

namespace zerib::test {
namespace {

using Texts = std::vector<std::string>;

std::string speed(double days) {
    return text::formatFloat("###0.0", days);
}

class ForgsebFormTest : public ForgsebFixture {
  protected:
    ForgsebFormTest() {
        // A failure in a handler reaches the fixture's recorder, not an error box.
        uiApplication().setExceptionHandler(
            [](std::exception_ptr error) { core::ReportException(nullptr, error); });
        core::RegisterFormClass<reports::Tforgsebfm>("Tforgsebfm");
    }
    ~ForgsebFormTest() override {
        for (ui::Form* f : ui::forms().forms()) f->hide();
        ui::forms().clear();
        uiApplication().setExceptionHandler({});
        EXPECT_TRUE(reports.empty());
    }

    // The form as its menu item opens it on 1 June, on group SZE of warehouses 1 and 2: A001
    // and A002 in warehouse 1, and A002 received into warehouse 2 and never sold.
    reports::Tforgsebfm& open() {
        auto& form = dynamic_cast<reports::Tforgsebfm&>(core::FormOfClass(td, "Tforgsebfm"));
        form.Today = day("06.01");
        form.PreviewModal = false;
        ui::forms().get<core::Tzeribmainfm>(td).MenuItemClick("Forgsisebessg1");
        QApplication::processEvents();
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(&form, core::ExistingFormOfClass("Tforgsebfm"));
        form.e_acsop->setText("SZE,");
        form.e_raktar->setText("1,2,");
        return form;
    }
    static std::string text(const QLineEdit* e) { return ui::utf8(e->text()); }
    // (opening + closing) / 2 × the days from 1 January to 30 April / sold.
    double worked(double opening, double closing, double sold) const {
        return (opening + closing) / 2 * reports::PeriodDays(day("01.01"), day("04.30")) / sold;
    }
    // The rows the run left for the layout: article and speed.
    static Texts resultRows(reports::Tforgsebfm& form) {
        Texts rows;
        db::Query& q = form.q_forgseb;
        for (q.First(); !q.Eof(); q.Next())
            rows.push_back(q.FieldByName("ARUKOD").AsString() + " " +
                           speed(q.FieldByName("FORGSEB").AsFloat()));
        return rows;
    }
    static report::PreparedReport preview(reports::Tforgsebfm& form) {
        return PreviewOf([&form] { ui::findControl<QAction>(&form, "kepernyore")->trigger(); });
    }
};

TEST_F(ForgsebFormTest, PrintsTheSpeedsAndTheGroupAverageOfEveryRun) {
    reports::Tforgsebfm& form = open();
    EXPECT_EQ(text(form.e_datumtol), day("01.01"));
    EXPECT_EQ(text(form.e_datumig), day("06.01"));
    EXPECT_FALSE(form.Gauge1->isVisible());
    form.e_datumig->setText(ui::qs(day("04.30")));

    // A001: (40 + 43) / 2 × the days / 9 sold; A002 of warehouse 1: (10 + 8) / 2 × the days / 2
    // (test_forgsebfixture.h); A002 of warehouse 2 sold nothing and counts 0 in the average.
    const double a001 = worked(40, 43, 9), a002 = worked(10, 8, 2);
    const report::PreparedReport pages = preview(form);
    ASSERT_FALSE(pages.pages.empty());
    EXPECT_EQ(overlappingTexts(pages), Texts{});
    EXPECT_EQ(textOf(pages, "qrs_cim"), "Forgási sebesség kimutatás");
    EXPECT_EQ(textOf(pages, "qrl_idoszak"), day("01.01") + " -> " + day("04.30"));
    EXPECT_EQ(textsOf(pages, "qrdb_csoport1"), Texts{"SZE"});
    EXPECT_EQ(textsOf(pages, "qrdb_arukod"), (Texts{"A001", "A002", "A002"}));
    EXPECT_EQ(textsOf(pages, "qrdb_forgseb"), (Texts{speed(a001), speed(a002), speed(0.0)}));
    EXPECT_EQ(textsOf(pages, "qrl_atlagosan"), Texts{"átlagosan:"});
    EXPECT_EQ(textsOf(pages, "qre_atlag"), Texts{speed((a001 + a002) / 3)});
    EXPECT_EQ(textOf(pages, "qrl_tetel"), "Összes tétel:");
    EXPECT_EQ(textOf(pages, "qre_tetel"), "3");
    EXPECT_TRUE(form.Gauge1->isVisible());
    saveImage(&form, "forgsebfm");

    // The same filters compute anew: 9 more A001 received and sold, 18 sold in all.
    move("BBK", "03.10", 9, "A001", "1", 3500);
    move("EBN", "03.10", 9);
    preview(form);
    EXPECT_TRUE(form.LastRunBuilt());
    EXPECT_EQ(resultRows(form), (Texts{"A001 " + speed(worked(40, 43, 18)), "A002 " + speed(a002),
                                       "A002 " + speed(0)}));

    // Rows of speed 0 are dropped from the work table.
    form.cb_nem0->setChecked(true);
    preview(form);
    EXPECT_EQ(resultRows(form),
              (Texts{"A001 " + speed(worked(40, 43, 18)), "A002 " + speed(a002)}));
}

TEST_F(ForgsebFormTest, ABadDateStopsTheRunWithItsFocus) {
    reports::Tforgsebfm& form = open();
    form.e_datumig->setText(ui::qs(history.year + ".02.30"));
    EXPECT_TRUE(preview(form).pages.empty());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].starts_with("Hibás dátum.")) << messages[0];
    EXPECT_EQ(QApplication::focusWidget(), form.e_datumig);
}

TEST_F(ForgsebFormTest, StoresTheWorkTableAndClearsTheFilters) {
    reports::Tforgsebfm& form = open();
    form.e_datumig->setText(ui::qs(day("04.30")));
    Texts rows;
    core::DataExportServicesInstallation exporter(
        {[&](db::Dataset& data, const std::string& file, bool, bool, bool, std::string&) {
             EXPECT_TRUE(file.empty());
             for (data.First(); !data.Eof(); data.Next())
                 rows.push_back(data.FieldByName("ARUKOD").AsString() + " " +
                                speed(data.FieldByName("FORGSEB").AsFloat()));
         },
         {}});
    ui::findControl<QAction>(&form, "tablaba")->trigger();
    EXPECT_EQ(rows, (Texts{"A001 " + speed(worked(40, 43, 9)), "A002 " + speed(worked(10, 8, 2)),
                           "A002 " + speed(0)}));

    ui::findControl<QAction>(&form, "Feltetelektorlese")->trigger();
    for (const QLineEdit* e : {form.e_acsop, form.e_arutol, form.e_aruig, form.e_datumtol,
                               form.e_datumig, form.e_raktar})
        EXPECT_EQ(text(e), "") << ui::utf8(e->objectName());
}

}  // namespace
}  // namespace zerib::test
