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
    // In the first quarter the end quarter 0 goes back to the up-down's position.
    reports::Tarres4fm& form = open("2007.02.10");
    EXPECT_EQ(text(form.e_evtol), "2007");
    EXPECT_EQ(text(form.me_4tol), "1");
    EXPECT_EQ(text(form.e_evig), "2007");
    EXPECT_EQ(text(form.me_4ig), "1");
    EXPECT_EQ(form.ud_evtol->minimum(), 2006);
    EXPECT_EQ(form.ud_evtol->maximum(), 2007);
    EXPECT_EQ(text(form.l_teljkelttol), "2007.01.01");
    EXPECT_EQ(text(form.l_teljkeltig), "2007.02.10");
    EXPECT_EQ(text(form.e_sokugyfel), "Nincs feltétel.");
    EXPECT_FALSE(form.l_ugyfeldb->isVisible());

    // A year outside the copies kept goes back to the up-down; a click moves the edit.
    span(form, "2001", "3", "2007", "9");
    EXPECT_EQ(text(form.e_evtol), "2007");
    EXPECT_EQ(text(form.me_4ig), "1");
    form.ud_evtol->setValue(2006);
    form.ud_4tol->setValue(3);
    EXPECT_EQ(text(form.e_evtol), "2006");
    EXPECT_EQ(text(form.l_teljkelttol), "2006.07.01");
}

TEST_F(Tarres4FormTest, TheGridShowsItemisedAndSummedRowsOncePerDocument) {
    reports::Tarres4fm& form = open("2007.12.01");
    EXPECT_EQ(text(form.me_4ig), "3");
    span(form, "2006", "3", "2007", "2");
    EXPECT_EQ(text(form.l_teljkeltig), "2007.06.30");
    form.kepernyore->trigger();
    EXPECT_EQ(text(form.l_ugyfeldb), "5");
    EXPECT_TRUE(form.l_ugyfeldb->isVisible());
    EXPECT_EQ(gridRows(form, {"UGYFELKOD", "EV", "CSOPORT1", "ARRES3", "ARRES4"}),
              (Texts{"V000001 2006 SZE 80 600", "V000001 2006 VEG 20 0", "V000001 2007 KON 0 0",
                     "V000002 2007 SZE 0 0"}));

    form.rg_sorrend->setItemIndex(1);
    form.rg_reszlet->setItemIndex(2);
    form.kepernyore->trigger();
    EXPECT_EQ(gridRows(form, {"CSOPORT1", "EV", "MENNYISEG", "ELADERT", "BESZERT", "ARRES"}),
              (Texts{"KON 2007 10 200 120 80", "SZE 2006 4 2200 1520 680", "SZE 2007 4 440 240 200",
                     "VEG 2006 1 50 30 20"}));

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
    reports::Tarres4fm& form = open("2007.12.01");
    span(form, "2007", "1", "2007", "2");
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
