// The cost of goods sold, the key customers and the non-buying customers opened from their
// main-menu items offscreen on the stored documents of test_elabefixture.h: the page models of the
// two layouts, the viewer's title and rows, the refusals with their messages.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>

#include <optional>
#include <string>
#include <vector>

#include "../finance/previewcatcher.h"
#include "core/altproc.h"
#include "core/apphooks.h"
#include "core/ui/formcatalog.h"
#include "core/ui/tobsafm.h"
#include "core/ui/zeribmainfm.h"
#include "platform/report/pages.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/qtext.h"
#include "platform/ui/radiogroup.h"
#include "reports/ui/elabefm.h"
#include "reports/ui/nagyvevofm.h"
#include "reports/ui/nemvevofm.h"
#include "test_elabefixture.h"
#include "uitest.h"

namespace zerib::reports {
namespace {

using Texts = std::vector<std::string>;

Texts texts(const report::PreparedReport& pages, const std::string& element) {
    Texts out;
    for (const report::PreparedPage& page : pages.pages)
        for (const report::TextItem* item : page.textsOf(element)) out.push_back(item->text);
    return out;
}

class CustomerReportFormsTest : public test::CustomerSales {
  protected:
    CustomerReportFormsTest() {
        ui::Application& app = test::uiApplication();
        app.setExceptionHandler(
            [](std::exception_ptr error) { core::ReportException(nullptr, error); });
        core::RegisterFormClass<Telabefm>("Telabefm");
        core::RegisterFormClass<Tnagyvevofm>("Tnagyvevofm");
        core::RegisterFormClass<Tnemvevofm>("Tnemvevofm");
        td.LoginUserName = "Kiss Adminisztrátor";
        td.UserRights = "E";
        mainForm.emplace(td);
    }
    ~CustomerReportFormsTest() override {
        test::uiApplication().setExceptionHandler({});
        for (ui::Form* form : ui::forms().forms()) form->hide();
        ui::forms().clear();
    }
    template <class F>
    F& open(const char* item, const char* formClass) {
        ui::findControl<QAction>(&*mainForm, item)->trigger();
        QApplication::processEvents();
        auto* form = dynamic_cast<F*>(core::ExistingFormOfClass(formClass));
        EXPECT_NE(form, nullptr) << formClass;
        return *form;
    }
    // The pages the preview item shows; none when the run stopped.
    static report::PreparedReport preview(ui::Form& form) {
        return test::PreviewOf([&form] {
            ui::findControl<QAction>(&form, "kepernyore")->trigger();
            QApplication::processEvents();
        });
    }

    std::optional<core::Tzeribmainfm> mainForm;
};

TEST_F(CustomerReportFormsTest, CostOfGoodsSoldPerCustomerAndDocument) {
    auto& form = open<Telabefm>("Eladottrubeszerzsirtke1", "Telabefm");
    EXPECT_EQ(form.rg_sorrend1->itemIndex(), 0);
    EXPECT_EQ(form.rg_sorrend2->itemIndex(), 1);
    EXPECT_EQ(form.rg_reszlet->itemIndex(), 0);
    EXPECT_NE(ui::utf8(form.l_biztip->text()).find("EBN,"), std::string::npos);

    form.e_biztip->setText("EB");
    EXPECT_TRUE(preview(form).pages.empty());
    EXPECT_EQ(messages, Texts{kElabeBadType});

    form.e_biztip->clear();
    form.e_ugyfeltol->setText("V000003");
    form.e_ugyfelig->setText("V000003");
    form.rg_reszlet->setItemIndex(ElabeLines);
    const report::PreparedReport pages = preview(form);
    ASSERT_FALSE(pages.pages.empty());
    EXPECT_EQ(texts(pages, "qrs_cim"), Texts{"Eladott áru beszerzési értéke ügyfelenként"});
    EXPECT_EQ(texts(pages, "qrl_idoszak"), Texts{Y + ".01.01 -> " + core::TodayText()});
    EXPECT_EQ(texts(pages, "qrl_feltetel"),
              Texts{"Ügyfél:V000003-tól V000003-ig, Cikk:mind raktár:mind, árucsoport:mind,"});
    // Kovács's cash invoice of one B002 and March's 3 K001; the service line and the delivery
    // note not yet invoiced stay out.
    const Texts documents = {history.janCash, history.marKovacs};
    EXPECT_EQ(texts(pages, "qrdb_kulcs1"), Texts{"V000003"});
    EXPECT_EQ(texts(pages, "qrdb_kulcs2"), documents);
    EXPECT_EQ(texts(pages, "qrdb_bizonylat"), documents);
    // The name and the second name of the line; the stored history's lines carry the first.
    EXPECT_EQ(texts(pages, "qre_arunev"), (Texts{"Falfesték fehér ", "Barkácsolók kézikönyve "}));
    EXPECT_EQ(texts(pages, "qrdb_mennyiseg"), (Texts{"1", "3"}));
    EXPECT_EQ(texts(pages, "qrdb_nettoar"), (Texts{"5 000", "3 000"}));
    EXPECT_EQ(texts(pages, "qre_nettoertek"), (Texts{"5 000", "9 000"}));
    EXPECT_EQ(texts(pages, "qre_elabe"), (Texts{"4 000", "7 500"}));
    EXPECT_EQ(texts(pages, "qre_nettoertek2"), (Texts{"5 000", "9 000"}));
    EXPECT_EQ(texts(pages, "qre_nettoertek1"), Texts{"14 000"});
    EXPECT_EQ(texts(pages, "qre_elabe1"), Texts{"11 500"});
    EXPECT_EQ(texts(pages, "qrdb_fnev1"), Texts{"Kovács János"});
    EXPECT_EQ(texts(pages, "qre_sumnettoertek"), Texts{"14 000"});
    EXPECT_EQ(texts(pages, "qre_sumelabe"), Texts{"11 500"});
    EXPECT_EQ(texts(pages, "qrl_megjegyzes"), Texts{kElabeNote});
    EXPECT_EQ(texts(pages, "qrl_nev"), Texts(pages.pages.size(), "qrelabe"));

    // Summed on the customer only: the result is read again (the order changed), no lines.
    // Gamma Bolt's 2 A002 (cost 38 000); Zeta's B001 and its return net to nothing; Eta bought
    // a service only.
    form.e_ugyfelig->clear();
    form.rg_reszlet->setItemIndex(ElabePrimarySums);
    const report::PreparedReport sums = preview(form);
    EXPECT_TRUE(form.LastRunBuilt());
    EXPECT_TRUE(texts(sums, "qre_nettoertek").empty());
    EXPECT_TRUE(texts(sums, "qre_nettoertek2").empty());
    EXPECT_EQ(texts(sums, "qrdb_fkulcs1"), (Texts{"V000003", "V000004", "V000006"}));
    EXPECT_EQ(texts(sums, "qre_nettoertek1"), (Texts{"14 000", "49 400", "0"}));
    EXPECT_EQ(texts(sums, "qre_sumnettoertek"), Texts{"63 400"});
    EXPECT_EQ(texts(sums, "qre_sumelabe"), Texts{"49 500"});
    preview(form);
    EXPECT_FALSE(form.LastRunBuilt());
}

// Every footer and the total state the sum of the figures printed above them: Eta's wall paint
// sold by the litre, 1.333 l at 4 999 three times, each line's value 6 663.667 printed to the
// forint as 6 664, sums 19 992 under the document, the customer and the list alike.
TEST_F(CustomerReportFormsTest, CostOfGoodsSoldTotalsTheFiguresPrinted) {
    test::StoredDocuments stored(td);
    Texts documents;
    for (const char* monthDay : {"03.23", "03.24", "03.25"})
        documents.push_back(
            stored.store({.customer = "V000007", .date = date(monthDay)}, {{"B002", 1.333, 4999}}));
    auto& form = open<Telabefm>("Eladottrubeszerzsirtke1", "Telabefm");
    form.e_ugyfeltol->setText("V000007");
    form.e_ugyfelig->setText("V000007");
    form.rg_reszlet->setItemIndex(ElabeLines);
    const report::PreparedReport pages = preview(form);
    ASSERT_FALSE(pages.pages.empty());
    EXPECT_EQ(texts(pages, "qrdb_bizonylat"), documents);
    EXPECT_EQ(texts(pages, "qre_nettoertek"), Texts(3, "6 664"));
    EXPECT_EQ(texts(pages, "qre_nettoertek2"), Texts(3, "6 664"));
    EXPECT_EQ(texts(pages, "qre_nettoertek1"), Texts{"19 992"});
    EXPECT_EQ(texts(pages, "qre_sumnettoertek"), Texts{"19 992"});
    // Summed on the customer: the footer's figure is the same.
    form.rg_reszlet->setItemIndex(ElabePrimarySums);
    EXPECT_EQ(texts(preview(form), "qre_nettoertek1"), Texts{"19 992"});
}

TEST_F(CustomerReportFormsTest, KeyCustomersRankedWithTheirGroups) {
    auto& form = open<Tnagyvevofm>("Kiemeltvevkvsrlsai1", "Tnagyvevofm");
    EXPECT_EQ(ui::utf8(form.e_ertek->text()), "100000");
    EXPECT_EQ(ui::utf8(form.e_db->text()), "50");
    EXPECT_TRUE(form.rb_csop->isChecked());
    EXPECT_FALSE(form.cb_szlev->isChecked());
    EXPECT_EQ(ui::utf8(form.e_datumtol->text()), Y + ".01.01");
    form.e_datumig->setText(ui::qs(date("12.31")));

    form.e_ertek->setText("1e5");
    EXPECT_TRUE(preview(form).pages.empty());
    EXPECT_EQ(messages, Texts{kNagyvevoBadThreshold});

    // Purchases of the year as test_nagyvevo.cpp works them out: Alfa and Gamma Bolt together
    // as the resellers' group.
    form.e_ertek->setText("750");
    const report::PreparedReport pages = preview(form);
    EXPECT_EQ(texts(pages, "qrs_cim"), Texts{"Vevők vásárlás sorrendben"});
    EXPECT_EQ(texts(pages, "qrl_idoszak"), Texts{Y + ".01.01 -> " + date("12.31")});
    EXPECT_EQ(texts(pages, "qrs_no"), (Texts{"1", "2", "3", "4"}));
    EXPECT_EQ(texts(pages, "qrdb_ugyfelkod"), (Texts{"VISZONT", "V000002", "V000003", "V000006"}));
    // April adds 7 800 to Alfa (in VISZONT), 11 450 to Béta and 6 000 to Kovács; May to July
    // 497 784 to Alfa, 600 000 to Béta and 1 000 to Kovács.
    EXPECT_EQ(texts(pages, "qrdb_vasarlas"), (Texts{"684 884", "632 450", "23 000", "750"}));
    // A zero prints nothing under its mask: Béta's and Kovács's returns, Zeta's net.
    EXPECT_EQ(texts(pages, "qrdb_visszaru"), (Texts{"-7 800", "-750"}));
    EXPECT_EQ(texts(pages, "qre_netto"), (Texts{"677 084", "632 450", "23 000"}));
    EXPECT_EQ(texts(pages, "qre_sum1"), Texts{"1 341 084"});
    EXPECT_EQ(texts(pages, "qre_sum2"), Texts{"-8 550"});
    EXPECT_EQ(texts(pages, "qre_sum3"), Texts{"1 332 534"});

    // Delivery notes while active: Kovács's open note of 10 000 brings him to 33 000, under
    // Béta's 632 450; Alfa's invoiced note adds nothing.
    form.cb_szlev->setChecked(true);
    form.rb_ugyfel->setChecked(true);
    form.e_db->setText("3");
    const report::PreparedReport first = preview(form);
    EXPECT_EQ(texts(first, "qrdb_ugyfelkod"), (Texts{"V000001", "V000002", "V000004"}));
    EXPECT_EQ(texts(first, "qrdb_vasarlas"), (Texts{"635 484", "632 450", "49 400"}));
}

TEST_F(CustomerReportFormsTest, NonBuyingCustomersInTheViewer) {
    auto& form = open<Tnemvevofm>("Nemvsrlvevk1", "Tnemvevofm");
    EXPECT_EQ(ui::utf8(form.e_ertek->text()), "0");
    EXPECT_EQ(ui::utf8(form.e_datumtol->text()), Y + ".01.01");
    form.e_datumig->setText(ui::qs(date("12.31")));
    const auto run = [&form](std::string& title) {
        Texts rows;
        QTimer::singleShot(0, [&] {
            auto* viewer = qobject_cast<core::Ttobsafm*>(QApplication::activeModalWidget());
            ASSERT_NE(viewer, nullptr);
            title = viewer->ListTitle;
            db::Dataset& q = *viewer->SourceQuery;
            for (q.First(); !q.Eof(); q.Next()) rows.push_back(q.FieldByName("KOD").AsString());
            viewer->close();
        });
        form.b_indul->click();
        return rows;
    };
    std::string title;
    // Delta, Epszilon and the cash customer bought nothing; Zeta's return undid its purchase.
    form.e_ertek->setText("-5");
    EXPECT_EQ(run(title), (Texts{"S000002", "V000005", "9999999"}));
    EXPECT_EQ(title, "Nem vásárló vevők listája (" + Y + ".01.01 -> " + date("12.31") +
                         ") értékhatár = -5");
    EXPECT_EQ(ui::utf8(form.e_ertek->text()), "-5");
    EXPECT_EQ(ui::utf8(form.l_db->text()), "3");
    EXPECT_TRUE(form.LastRunQueried());
    run(title);
    EXPECT_FALSE(form.LastRunQueried());

    form.e_ertek->setText("1,5");
    EXPECT_EQ(run(title), (Texts{"S000002", "V000005", "9999999", "V000006"}));
    EXPECT_EQ(ui::utf8(form.e_ertek->text()), "1.5");
    EXPECT_EQ(title.substr(title.size() - 3), "1.5");

    form.e_ertek->clear();
    form.e_engtip->setText("T2,");
    EXPECT_EQ(run(title), Texts{"V000006"});
    EXPECT_EQ(ui::utf8(form.e_ertek->text()), "0");
    EXPECT_TRUE(messages.empty());
}

}  // namespace
}  // namespace zerib::reports
