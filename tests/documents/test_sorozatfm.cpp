/*
 * Drives the series invoicing form through one whole monthly run against a test database: choosing
 * a month and the invoices, preparing drafts, correcting one in the entry form, finalizing and
 * closing. The fixture registers the form class and seeds two May invoices, which the test uses as
 * the pattern for June. Printing is replaced by callbacks that only record their calls, and the
 * replies to the form's questions are loaded into answers before a click. The steps build on each
 * other, so their order matters: the draft's number and its changed quantity are followed through
 * to the final invoice.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include <string>
#include <vector>

#include "basedocfixture.h"
#include "core/altproc.h"
#include "documents/docprinting.h"
#include "documents/ui/bizfelfm.h"
#include "documents/ui/sorozatfm.h"
#include "platform/ui/checklistbox.h"

using namespace zerib;
using namespace zerib::documents;

namespace {

// The series form offscreen on a May series (code 7) of two contract invoices, with the entry
// form behind "&Módosítja, hozzáír".
class SeriesFormTest : public test::BaseDocFixture {
  protected:
    SeriesFormTest() {
        core::RegisterFormClass<Tsorozatfm>("Tsorozatfm");
        exec("insert into SOROZAT (KOD, NEV, AKTIV) values (7, '2026 május havi díj', 'I')");
        // This is an update, so both customers must already exist; a missing row would be passed
        // over without an error.
        exec(
            "update UGYFEL set SZERZTOL = '2026.01.01', SZPELDANY = 2 where KOD in ('V000001', "
            "'V000002')");
        prototype("P1", "V000001", "Alfa Építő Kft.");
        prototype("P2", "V000002", "Béta Barkács Bt.");
    }
    // Header and line must agree: 10 pieces at 1000 give the net 10000, and 12700 is the gross.
    // PROJECT 7 ties the invoice to the series inserted above.
    void prototype(const std::string& number, const std::string& customer,
                   const std::string& name) {
        exec(
            "insert into FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, RAKTAR, EV, "
            "TELJKELT, BIZKELT, AFAKELT, SZAMLAKELT, FIZHATIDO, FIZMOD, DEVIZANEM, ARFOLYAM, "
            "UGYFELKOD, UGYFELNEV, NETTOFT, NETTOERT, BRUTTO, BRUTTOFT, BRUTTOERT, PROJECT, "
            "DEFAULT_AR, AFAS) values ('EBN', '" +
            number +
            "', 1, 'I', 'N', '1', '2026', '2026.05.31', '2026.05.31', '2026.05.31', "
            "'2026.05.31', '2026.06.08', '2', 'HUF', 1, '" +
            customer + "', '" + name + "', 10000, 10000, 12700, 12700, 12700, 7, 'ELADAR', 'I')");
        line("EBN", number, 1, 1, "S001", 10, 1000);
    }
    // The cast is to a reference, so a form of another type throws std::bad_cast instead of
    // yielding null.
    Tsorozatfm& form() { return dynamic_cast<Tsorozatfm&>(core::FormOfClass(td, "Tsorozatfm")); }
};

TEST_F(SeriesFormTest, JuneRunWithOneDraftCorrectedInTheEntryForm) {
    // Both vectors are captured by reference in the callbacks, so they are declared first and
    // outlive the objects holding those callbacks.
    Lines printed, setups;
    DocumentPrintingServices printing;
    printing.PrintDocument = [&](core::Td&, const std::string& type, const std::string& number,
                                 bool, int) {
        printed.push_back(type + " " + number);
        return 1;
    };
    printing.LayoutPrinterSetup = [&](core::Td&, const std::string& layout) {
        setups.push_back(layout);
    };
    DocumentPrintingInstallation installed(printing);

    Tsorozatfm& f = form();
    f.showNonModal();
    EXPECT_EQ(f.windowTitle().toStdString(), "Sorozatszámla");
    EXPECT_EQ(f.e_sorozat->text().toStdString(), "7");
    EXPECT_EQ(f.NewSeriesCode(), 8);
    // Expected defaults are derived from today's date, so the test isn't tied to one month: on
    // 2026.06.15 the period 2026.06 becomes 2026.05, and the range starts at 2026.05.01.
    const std::string lastMonth = core::AddMonthsToPeriod(core::TodayText().substr(0, 7), -1);
    EXPECT_EQ(f.e_teljkelt->text().toStdString(), core::LastDayOfMonthText(lastMonth));
    EXPECT_EQ(f.e_szlakelt->text().toStdString(), core::TodayText());
    EXPECT_EQ(f.e_tol->text().toStdString(), lastMonth + ".01");

    f.e_teljkelt->setText("2026.06.30");
    // Due after today, as the entry form wants it of a stored invoice.
    f.e_szlakelt->setText("2099.01.05");
    // The index counts from zero, so 5 is June.
    f.cb_honap->setCurrentIndex(5);
    f.MonthChange();
    EXPECT_EQ(f.e_sorozatnev->text().toStdString(), "2026 június havi díj");
    EXPECT_EQ(f.e_ig->text().toStdString(), "2026.06.30");
    f.e_sorozatExit();
    // Stops the test here if the list is short, because entry 1 is ticked below.
    ASSERT_EQ(f.clb_sorozat->count(), 2);
    EXPECT_EQ(f.l_szamlak->text().toStdString(), "2 db számla");
    f.b_mindClick(false);
    f.clb_sorozat->setChecked(1, true);
    f.cb_ujugyfel->setChecked(false);

    answers = {0};  // start the preparation
    ui::runGuarded([&] { f.b_elokeszitClick(); });
    EXPECT_EQ(f.pc_lapok->currentWidget(), f.ts_veglegesites);
    ASSERT_EQ(f.q_proto.RecordCount(), 1) << told();
    EXPECT_EQ(f.l_tervezetek->text().toStdString(), "1 db számla");
    const std::string draft = f.q_proto.FieldByName("BIZONYLAT").AsString();

    answers.clear();
    ui::runGuarded([&] { f.b_nyomtbeallClick(); });
    EXPECT_EQ(setups, Lines{"Tqrszamla"});

    // The draft corrected: its line takes 7 in place of 10, stored as its next version.
    bool shown = false;
    // Set up before b_modositClick, which opens the entry form; the shown flag proves that the
    // checks in here really ran.
    test::whenModalShown<Tbizfelfm>([&](Tbizfelfm* entry) {
        shown = true;
        // Eight days after the invoice date 2099.01.05, the same gap as from 2026.05.31 to
        // 2026.06.08 in the prototype.
        EXPECT_EQ(entry->q_forgfej.FieldByName("FIZHATIDO").AsString(), "2099.01.13");
        entry->q_forgsor.First();
        entry->q_forgsor.Edit();
        entry->q_forgsor.FieldByName("MENNYISEG").SetAsFloat(7);
        ui::runGuarded([&] { entry->b_okeClick(nullptr); });
        store(*entry);
        // If the entry form is still open after storing, it is closed here so that the modal call
        // can return and the test can report its failures.
        if (!entry->isVisible()) return;
        entry->q_forgsor.Close();
        entry->close();
    });
    answers = {0};  // store: yes; a draft is never offered for printing
    questions.clear();
    ui::runGuarded([&] { f.b_modositClick(); });
    EXPECT_TRUE(shown);
    for (const std::string& question : questions)
        EXPECT_EQ(question.find("Nyomtatjuk"), std::string::npos) << question;
    EXPECT_TRUE(printed.empty());
    ASSERT_EQ(f.q_proto.RecordCount(), 1) << told();
    // Same number with version 2: the correction replaces the draft's content and adds no second
    // draft to the list.
    EXPECT_EQ(f.q_proto.FieldByName("BIZONYLAT").AsString(), draft);
    EXPECT_EQ(f.q_proto.FieldByName("VERZIO").AsInteger(), 2) << told();

    answers = {0};  // start the finalization
    ui::runGuarded([&] { f.b_veglegesitClick(); });
    ASSERT_EQ(printed.size(), 1u) << told();
    // Skips the four characters of "EBN " to leave the bare number.
    const std::string invoice = printed[0].substr(4);
    EXPECT_EQ(printed[0], "EBN " + invoice);
    // Joining on VERZIO too pairs each header with its own lines. The expected row shows the
    // corrected quantity 7 instead of 10, the new series code 8 and the one customer ticked.
    EXPECT_EQ(column("select cast(L.MENNYISEG as integer) || ' ' || F.PROJECT || ' ' || "
                     "F.UGYFELKOD from FORGFEJ F join FORGSOR L on L.TIPUS = F.TIPUS and "
                     "L.BIZONYLAT = F.BIZONYLAT and L.VERZIO = F.VERZIO where F.TIPUS = 'EBN' "
                     "and F.BIZONYLAT = '" +
                     invoice + "'"),
              Lines{"7 8 V000002"});
    EXPECT_EQ(f.l_tervezetek->text().toStdString(), "0 db számla");

    // Leaving takes the draft's replaced first version with it.
    f.close();
    EXPECT_EQ(column("select count(*) from FORGFEJ where TIPUS = 'EB0'"), Lines{"0"});
    // Lines are counted separately, since a header could go and leave its lines behind.
    EXPECT_EQ(column("select count(*) from FORGSOR where TIPUS = 'EB0'"), Lines{"0"});
}

}  // namespace
