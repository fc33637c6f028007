// The delivery schedule form offscreen on the demo database: its filters and pickers, the
// three detail levels, the route header and the customer footers on the layout's page model,
// and the preview.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include <string>
#include <vector>

#include "../finance/previewcatcher.h"
#include "analysesformfixture.h"
#include "core/ui/formcatalog.h"
#include "orders/ui/qr_szallitani.h"
#include "orders/ui/utvonalfm.h"
#include "platform/ui/qtext.h"
#include "platform/ui/radiogroup.h"
#include "scripteddialogs.h"
#include "uitest.h"

namespace zerib::orders {
namespace {

using test::Texts;
using test::textsOf;

// Runs the delivery schedule form on three reservations of two customers who share route R1, so
// one route header and one grand total cover them. Most tests take the form from anyMode(), and
// run() then prepares the pages without going through the preview button.
class DeliveryScheduleFormTest : public test::AnalysesFormFixture<Tutvonalfm> {
  protected:
    DeliveryScheduleFormTest() : AnalysesFormFixture("Tutvonalfm") {
        exec("update UGYFEL set UTVONAL = 'R1' where KOD in ('V000001', 'V000002')");
        // Only V000001 gets a delivery name and address; V000002 stays without a name, so both
        // forms of the footer address are printed.
        exec(
            "update UGYFEL set SZNEV = 'Alfa telep', SZIRSZAM = '1111', SZVAROS = 'Budapest', "
            "SZUTCA = 'Raktár út 3.' where KOD = 'V000001'");
        // Net 1 000, 500 and 2 000.
        reservation("F1", "V000001", 10, {{"1", "A001", 2, 300}, {"1", "B001", 1, 400}});
        reservation("F2", "V000001", 5, {{"1", "B002", 1, 500}});
        reservation("F3", "V000002", 20, {{"1", "A002", 1, 2000}});
    }
    // Stores an EBF document. The deadline is the same for each, so the date does not tell the
    // reservations apart.
    void reservation(const std::string& label, const std::string& customer, double weight,
                     const std::vector<Line>& lines) {
        Doc d;
        d.type = "EBF";
        d.label = label;
        d.customer = customer;
        d.deadline = "2026.06.10";
        d.weight = weight;
        d.lines = lines;
        doc(d);
    }
    // The form without its start delivery mode.
    Tutvonalfm& anyMode() {
        Tutvonalfm& f = form();
        // A mode left in the field would act as a filter and could hide reservations.
        f.e_szallmod->clear();
        return f;
    }
    // Passes the form's filter and detail to the layout by hand. The level is set on the radio
    // group first, because f.Detail() is asked for it afterwards.
    report::PreparedReport run(Tutvonalfm& f, int level) {
        f.rg_szint->setItemIndex(level);
        Tqrszallitani& layout = f.Layout();
        layout.Filter = f.Filter();
        layout.Detail = f.Detail();
        return layout.prepare();
    }
};

TEST_F(DeliveryScheduleFormTest, TheThreeDetailLevels) {
    Tutvonalfm& f = anyMode();
    // Customer: only the footers with their totals.
    report::PreparedReport pages = run(f, 0);
    EXPECT_EQ(textsOf(pages, "qrdb_utvonal"), Texts{"R1"});
    EXPECT_EQ(textsOf(pages, "qrdb_bizonylat"), Texts{});
    EXPECT_EQ(textsOf(pages, "qrl_ugyfelnev"),
              (Texts{"V000001  Alfa Építő Kft.", "V000002  Béta Barkács Bt."}));
    EXPECT_EQ(textsOf(pages, "qrl_cim"),
              (Texts{"Alfa telep 1111 Budapest, Raktár út 3.", " 9021 Győr, Baross út 3."}));
    // Alfa's two reservations add up: 1 000 + 500 = 1 500.
    EXPECT_EQ(textsOf(pages, "qre_ugyfnetto"), (Texts{"1 500", "2 000"}));
    EXPECT_EQ(textsOf(pages, "qre_netto"), Texts{"3 500"});
    // The weights of the three documents: 10 + 5 + 20.
    EXPECT_EQ(textsOf(pages, "qre_suly"), Texts{"35.0"});
    // Customer, document: a row per reservation, no articles.
    pages = run(f, 1);
    EXPECT_EQ(labelled(textsOf(pages, "qrdb_bizonylat")), (Texts{"F1", "F2", "F3"}));
    EXPECT_EQ(textsOf(pages, "qrdb_arukod"), Texts{});
    // Customer, document, article: the articles with their values.
    pages = run(f, 2);
    EXPECT_EQ(textsOf(pages, "qrdb_arukod"), (Texts{"A001", "B001", "B002", "A002"}));
    // Quantity times price per line, so the first is 2 x 300 = 600.
    EXPECT_EQ(textsOf(pages, "qre_ertek"), (Texts{"600", "400", "500", "2 000"}));
    EXPECT_EQ(textsOf(pages, "qre_netto"), Texts{"3 500"});
}

TEST_F(DeliveryScheduleFormTest, TheFiltersPickersAndCaption) {
    test::ScriptedDialogs dialogs;
    // The date is queued before the click, as the picker takes its answer from the script;
    // finished() then proves that it was asked for.
    dialogs.date("2026.06.01");
    Tutvonalfm& f = anyMode();
    f.b_datumtol->click();
    EXPECT_EQ(ui::utf8(f.e_datumtol->text()), "2026.06.01");
    EXPECT_TRUE(dialogs.finished());
    // Part of a route is enough: "1" finds R1.
    f.e_utvonal->setText("1");
    f.rg_helyi->setItemIndex(2);
    // Both customers match the route, so HELYI alone decides: V000002 is now not local and its F3
    // remains.
    exec("update UGYFEL set HELYI = 'N' where KOD = 'V000002'");
    const report::PreparedReport pages = run(f, 1);
    EXPECT_EQ(labelled(textsOf(pages, "qrdb_bizonylat")), Texts{"F3"});
    // The caption names the start date and the customer choice but not the route filter, and has
    // no arrow as no end date is given.
    EXPECT_EQ(textsOf(pages, "qrl_feltetel"), Texts{"Szállítási határidő: 2026.06.01,nem helyiek"});
}

TEST_F(DeliveryScheduleFormTest, TheRouteHeaderIsLeftOutInOneEdition) {
    Tutvonalfm& f = anyMode();
    exec("update CEG set KOD = 'DROVIK'");
    // The open query still holds the former company code, so it is closed and opened again before
    // the layout is prepared.
    td.q_ceg.Close();
    td.q_ceg.Open();
    EXPECT_EQ(textsOf(run(f, 1), "qrdb_utvonal"), Texts{});
}

TEST_F(DeliveryScheduleFormTest, TheScreenButtonPreviews) {
    Tutvonalfm& f = anyMode();
    // Has to exist before the click, as it receives the pages the button would show.
    test::PreviewCatcher catcher;
    f.b_kepernyore->click();
    ASSERT_EQ(catcher.shown.size(), 1u);
    // The test sets no level, so these document rows come from the one the form starts with.
    EXPECT_EQ(labelled(textsOf(catcher.shown[0], "qrdb_bizonylat")), (Texts{"F1", "F2", "F3"}));
    test::saveImage(&f, "utvonalfm");
}

}  // namespace
}  // namespace zerib::orders
