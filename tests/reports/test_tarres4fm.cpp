// The quarterly margin analysis opened offscreen through the form catalogue over the open
// year and its closed year's copy: the defaults and the period the up-downs keep, the grid's
// rows itemised and summed, the store through the generic export.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include <string>
#include <vector>

#include "core/apphooks.h"
#include "core/dataexport.h"
#include "core/ui/formcatalog.h"
#include "core/ui/zeribmainfm.h"
#include "platform/ui/controls.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/qtext.h"
#include "platform/ui/radiogroup.h"
#include "reports/ui/tarres4fm.h"
#include "test_tarres4fixture.h"
#include "uitest.h"

namespace zerib::test {
namespace {

using Texts = std::vector<std::string>;

class Tarres4FormTest : public Tarres4Fixture {
  protected:
    Tarres4FormTest() {
        uiApplication().setExceptionHandler(
            [](std::exception_ptr error) { core::ReportException(nullptr, error); });
        core::RegisterFormClass<reports::Tarres4fm>("Tarres4fm");
    }
    ~Tarres4FormTest() override {
        for (ui::Form* f : ui::forms().forms()) f->hide();
        ui::forms().clear();
        uiApplication().setExceptionHandler({});
        EXPECT_TRUE(reports.empty());
    }

    // The form as its menu item opens it, on the given day.
    reports::Tarres4fm& open(const std::string& today) {
        auto& form = dynamic_cast<reports::Tarres4fm&>(core::FormOfClass(td, "Tarres4fm"));
        form.Today = today;
        ui::forms().get<core::Tzeribmainfm>(td).MenuItemClick("Negyedvesrrselemzs1");
        QApplication::processEvents();
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(&form, core::ExistingFormOfClass("Tarres4fm"));
        return form;
    }
    static std::string text(const QLineEdit* e) { return ui::utf8(e->text()); }
    static std::string text(const QLabel* l) { return ui::utf8(l->text()); }
    void span(reports::Tarres4fm& form, const char* y1, const char* q1, const char* y2,
              const char* q2) {
        form.e_evtol->setText(y1);
        form.me_4tol->setText(q1);
        form.e_evig->setText(y2);
        form.me_4ig->setText(q2);
        form.RecomputePeriod();
    }
    Texts gridRows(reports::Tarres4fm& form, const Texts& cols) {
        return rowsOf(form.q_eredmeny.SQL().lines(), cols);
    }
};

TEST_F(Tarres4FormTest, DefaultsAndThePeriodFollowTheUpDowns) {
    const std::string y0 = std::to_string(closedYear), y1 = std::to_string(openYear);
    // In the first quarter the end quarter 0 goes back to the up-down's position.
    reports::Tarres4fm& form = open(date(openYear, "02.10"));
    EXPECT_EQ(text(form.e_evtol), y1);
    EXPECT_EQ(text(form.me_4tol), "1");
    EXPECT_EQ(text(form.e_evig), y1);
    EXPECT_EQ(text(form.me_4ig), "1");
    EXPECT_EQ(form.ud_evtol->minimum(), closedYear);
    EXPECT_EQ(form.ud_evtol->maximum(), openYear);
    EXPECT_EQ(text(form.l_teljkelttol), y1 + ".01.01");
    EXPECT_EQ(text(form.l_teljkeltig), y1 + ".02.10");
    EXPECT_EQ(text(form.e_sokugyfel), "Nincs feltétel.");
    EXPECT_FALSE(form.l_ugyfeldb->isVisible());

    // A year outside the copies kept goes back to the up-down; a click moves the edit.
    span(form, "2001", "3", y1.c_str(), "9");
    EXPECT_EQ(text(form.e_evtol), y1);
    EXPECT_EQ(text(form.me_4ig), "1");
    form.ud_evtol->setValue(closedYear);
    form.ud_4tol->setValue(3);
    EXPECT_EQ(text(form.e_evtol), y0);
    EXPECT_EQ(text(form.l_teljkelttol), y0 + ".07.01");
}

// The figures are those of the fixture's table, worked by hand (test_tarres4fixture.h).
TEST_F(Tarres4FormTest, TheGridShowsItemisedAndSummedRowsOncePerDocument) {
    const std::string y0 = std::to_string(closedYear), y1 = std::to_string(openYear);
    reports::Tarres4fm& form = open(date(openYear, "12.01"));
    EXPECT_EQ(text(form.me_4ig), "3");
    span(form, y0.c_str(), "1", y1.c_str(), "2");
    EXPECT_EQ(text(form.l_teljkeltig), y1 + ".06.30");
    form.kepernyore->trigger();
    EXPECT_EQ(text(form.l_ugyfeldb), "5");
    EXPECT_TRUE(form.l_ugyfeldb->isVisible());
    EXPECT_EQ(gridRows(form, {"UGYFELKOD", "EV", "CSOPORT1", "ARRES1", "ARRES2"}),
              // April's services (no purchase cost, so all margin) in the second quarter: Alfa
              // 7 800, Béta 8 000 (its end-value items belong to no group), Kovács 6 000; May and
              // June's: Alfa 197 784 (500 EUR at 395.5678), Béta 600 000, Kovács 1 000.
              (Texts{"V000001 " + y0 + " SZE 41400 0", "V000001 " + y0 + " SZO 0 205584",
                     "V000001 " + y0 + " VEG 4200 0", "V000001 " + y1 + " KON 0 5000",
                     "V000002 " + y0 + " KON 1000 0", "V000002 " + y0 + " SZO 0 608000",
                     "V000002 " + y0 + " VEG 3000 0", "V000002 " + y1 + " SZE 2000 0",
                     "V000003 " + y0 + " KON 1500 0", "V000003 " + y0 + " SZO 2000 7000",
                     "V000003 " + y0 + " VEG 1000 0"}));

    form.rg_sorrend->setItemIndex(1);
    form.rg_reszlet->setItemIndex(2);
    form.kepernyore->trigger();
    EXPECT_EQ(gridRows(form, {"CSOPORT1", "EV", "MENNYISEG", "ELADERT", "BESZERT", "ARRES"}),
              (Texts{"KON " + y0 + " 5 15000 12500 2500", "KON " + y1 + " 10 30000 25000 5000",
                     "SZE " + y0 + " 9 101100 59700 41400", "SZE " + y1 + " 4 14000 12000 2000",
                     "SZO " + y0 + " 18 1122584 0 1122584", "VEG " + y0 + " 32 41000 32800 8200"}));

    form.cb_ugyfel->setChecked(true);
    form.kepernyore->trigger();
    EXPECT_EQ(text(form.l_ugyfeldb), "2");
    saveImage(&form, "tarres4fm");

    // "Feltételek törlése" empties the grid and the lists.
    form.Feltetelektorlese->trigger();
    EXPECT_FALSE(form.q_eredmeny.Active());
    EXPECT_EQ(text(form.l_ugyfeldb), "0");
    EXPECT_EQ(text(form.e_csoport1), "");
}

TEST_F(Tarres4FormTest, TheStoreHandsTheResultToTheGenericExport) {
    const std::string y1 = std::to_string(openYear);
    reports::Tarres4fm& form = open(date(openYear, "12.01"));
    span(form, y1.c_str(), "1", y1.c_str(), "2");
    form.rg_reszlet->setItemIndex(1);
    Texts rows;
    core::DataExportServicesInstallation exporter(
        {[&](db::Dataset& data, const std::string& file, bool, bool, bool, std::string&) {
             EXPECT_TRUE(file.empty());
             for (data.First(); !data.Eof(); data.Next())
                 rows.push_back(data.FieldByName("UGYFELKOD").AsString() + " " +
                                data.FieldByName("MENNYISEG").AsString());
         },
         {}});
    form.tablaba->trigger();
    EXPECT_EQ(rows, (Texts{"V000001 10", "V000002 4"}));
}

}  // namespace
}  // namespace zerib::test
