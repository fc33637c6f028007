/*
 * Drives the return window end to end from the invoice list. The fixture stores one invoice of
 * five pieces and swaps the shared stock services and error hook for its own; openFromList then
 * opens the window modally and runs a test's steps inside it. One test takes back three pieces and
 * stores the return, the other leaves with the draft unstored. Results are checked through
 * database queries as well as on the window, and the order matters: the quantity on hand is read
 * before the window opens, because the draft already changes it.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>

#include <functional>
#include <string>
#include <vector>

#include "../core/numberingfixture.h"
#include "core/apphooks.h"
#include "core/onlineinvoice.h"
#include "core/stockservices.h"
#include "core/ui/formcatalog.h"
#include "documents/ui/visszaru2fm.h"
#include "documents/ui/vszamlafm.h"
#include "platform/text/utf8.h"
#include "platform/ui/application.h"
#include "platform/ui/qtext.h"
#include "platform/ui/scrollbox.h"
#include "stock/stockregistration.h"
#include "uitest.h"

using namespace zerib;
using namespace zerib::documents;
using Rows = std::vector<std::string>;

namespace {

// The return window opened offscreen from the invoice list on a stored cash invoice of the
// demo company (A001 5 pieces at 3 900, customer V000001); what it writes is read back from
// Firebird and the quantities on hand are the stock triggers' work. The control module offers
// the handling cost as a field a return may change.
class ReturnFormTest : public test::NumberingFixture {
  protected:
    // The hooks and stock services are process-wide, so their old values are kept before they are
    // replaced; the destructor needs them to leave the next test the state it expects.
    ReturnFormTest() {
        test::uiApplication();
        ui::forms().clear();
        core::RegisterFormClass<Tvszamlafm>("Tvszamlafm");
        core::RegisterFormClass<Tvisszaru2fm>("Tvisszaru2fm");
        savedStock_ = core::stockServices();
        stock::RegisterStockServices();
        td.LoginUserCode = "ADM";
        td.UserRights = "E";
        td.UserWarehouse = "1";
        td.UserCashDesk = "1";
        savedShowError_ = core::defaultHooks().showError;
        core::defaultHooks().showError = [this](const std::string& text) {
            errors.push_back(text);
        };
        setCounter("TRANZ", 122);
        // The counter stands at 500, so the return stored by the first test is looked up as
        // 26KN501.
        setCounter("VNAGYKER", 500);
        exec(
            "insert into VEZERLO (MODUL, SORREND, MEGNEVEZES, MEZO, VISSZARU) values "
            "('VNAGYKER', 205, 'Kezelési költség %', 'KEZKOLTSEG', 'I')");
        exec("update SZ_FIZMOD set PENZTAR = 'I' where KOD = '1'");
        exec("update CEG set PENZTARAUT = 'I'");
        // The company row is read through an open query, which would go on showing the old
        // PENZTARAUT unless it is reopened after the update.
        core::Td::ReopenQuery(td.q_ceg);
        exec(
            "insert into FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, HELYESBITO, RAKTAR, "
            "EV, UGYFELKOD, UGYFELNEV, SZAMLASZAM, SZAMLAKELT, BIZKELT, TELJKELT, AFAKELT, "
            "FIZHATIDO, DEVIZANEM, ARFOLYAM, DEFAULT_AR, ENGEDSZAZ2, AFAS, FIZMOD, NETTOFT, "
            "BRUTTO) values ('EBN', '26KN001', 1, 'I', 'N', 'N', '1', '2026', 'V000001', 'Alfa', "
            "'26KN001', '" +
            core::TodayText() + "', '" + core::TodayText() + "', '" + core::TodayText() + "', '" +
            core::TodayText() + "', '" + core::TodayText() +
            "', 'HUF', 1, 'ELADAR', 0, 'I', '1', 19500, 24765)");
        exec(
            "insert into FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, MENNYISEG, "
            "INPUTAR, ENGEDMENY, NETTOAR, ATLAGAR, AFAKULCS, AFASZORZO, NETTO, AFA, BRUTTO, AKTIV) "
            "values ('EBN', '26KN001', 1, 10, '1', 'A001', 5, 3900, 0, 3900, 1000, '27', 0.27, "
            "19500, 5265, 24765, 'I')");
    }
    ~ReturnFormTest() override {
        for (ui::Form* form : ui::forms().forms()) form->hide();
        ui::forms().clear();
        // The hook's lambda holds this fixture's pointer, so it has to be put back before the
        // fixture is gone.
        core::defaultHooks().showError = savedShowError_;
        core::stockServices() = savedStock_;
    }
    // Read after the constructor has inserted the invoice, so a test's starting value already
    // contains whatever that insert did to the stock. Without a KESZLET row for the article, at(0)
    // throws and the test fails.
    double onHand() {
        return std::stod(
            column("select RAKTARON from KESZLET where ARUKOD = 'A001' and RAKTAR = '1'").at(0));
    }
    // The invoice list on the invoice; its return item opens the window, where work runs.
    void openFromList(const std::function<void(Tvisszaru2fm&)>& work) {
        auto& list = dynamic_cast<Tvszamlafm&>(core::FormOfClass(td, "Tvszamlafm"));
        list.DocTypeCode = "EBN";
        list.ControlModule = "VNAGYKER";
        list.showNonModal();
        ASSERT_TRUE(list.Headers().Locate("BIZONYLAT", std::string("26KN001")));
        bool shown = false;
        // Set up before ReturnAgainstThis, because that call does not come back until the modal
        // window closes. The shown flag catches a window that never opened, when the checks inside
        // work would be skipped unnoticed.
        test::whenModalShown<Tvisszaru2fm>([&](Tvisszaru2fm* f) {
            shown = true;
            work(*f);
            // A failed ASSERT inside work leaves work alone, so the window may still be open here;
            // closing it lets the modal call return.
            if (f->isVisible()) f->close();
        });
        list.ReturnAgainstThis();
        EXPECT_TRUE(shown);
    }
    static QLineEdit* edit(QWidget& form, const char* name) {
        return form.findChild<QLineEdit*>(name);
    }

    Rows errors;

  private:
    core::StockServices savedStock_;
    std::function<void(const std::string&)> savedShowError_;
};

}  // namespace

TEST_F(ReturnFormTest, AReturnFromTheInvoiceListIsStoredWithItsHandlingCost) {
    const double before = onHand();
    openFromList([&](Tvisszaru2fm& form) {
        EXPECT_EQ(form.st.ReturnTypeCode, "VBN");
        EXPECT_EQ(ui::utf8(form.windowTitle()),
                  "Visszáru bizonylat * Eredeti: EBN 26KN001 -> VBN " + form.st.DraftNumber);
        ASSERT_TRUE(ui::runGuarded([&] { form.aktualismodClick(); }));
        EXPECT_EQ(form.st.EditMode, "modify");
        // The line comes up with the full invoiced quantity, 5, which the test then lowers to 3.
        EXPECT_EQ(ui::utf8(edit(form, "e_mennyiseg")->text()), "5");
        edit(form, "e_mennyiseg")->setText("3");
        ASSERT_TRUE(ui::runGuarded([&] { form.b_okClick(); }));
        EXPECT_EQ(form.st.EditMode, "browse");
        // The draft already counts in the stock.
        EXPECT_EQ(onHand(), before + 3);
        // This field exists on the header panel because of the VEZERLO row inserted by the
        // fixture; its name is E_ followed by that row's MEZO.
        auto* cost =
            form.findChild<ui::ScrollBox*>("sb_fej")->findComponent<QLineEdit>("E_KEZKOLTSEG");
        ASSERT_NE(cost, nullptr);
        cost->setText("10");
        form.ShowReturnTotals();
        // The handling cost is taken off before tax: 3 x 3900 = 11700, less 10 % is 10530, and
        // with 27 % tax 13373.1, shown rounded to 13 373.
        EXPECT_EQ(ui::utf8(form.findChild<QLabel*>("l_fizetendo")->text()), "13 373");
        // Queued before the click, since the questions are answered while befejezesClick runs.
        answers = {0, 1};
        ASSERT_TRUE(ui::runGuarded([&] { form.befejezesClick(); }));
        EXPECT_TRUE(form.st.Stored) << testing::PrintToString(messages);
    });
    EXPECT_TRUE(errors.empty()) << testing::PrintToString(errors);
    EXPECT_EQ(column("select ALAPBIZSZ || ' ' || cast(BRUTTOERT as integer) from FORGFEJ where "
                     "TIPUS = 'VBN' and BIZONYLAT = '26KN501'"),
              Rows{"26KN001 13373"});
    EXPECT_EQ(column("select TETELSOR || ' ' || cast(MENNYISEG as integer) from FORGSOR where "
                     "TIPUS = 'VBN' and BIZONYLAT = '26KN501'"),
              Rows{"10 3"});
    EXPECT_EQ(column("select KOD from FORGVEG where TIPUS = 'VBN' and BIZONYLAT = '26KN501'"),
              Rows{"KK"});
    EXPECT_EQ(column("select count(*) from PENZUGY where FBIZONYLAT = '26KN501'"), Rows{"1"});
    // Still three more than at the start: storing the return must not count the draft's pieces a
    // second time.
    EXPECT_EQ(onHand(), before + 3);
}

// Leaving without a store removes the draft and with it what it added to the stock.
TEST_F(ReturnFormTest, LeavingTheDraftTakesItsStockOut) {
    // The quantity is left as offered, so the draft adds all five pieces, and the final comparison
    // with this value shows that they went out again.
    const double before = onHand();
    std::string draft;
    openFromList([&](Tvisszaru2fm& form) {
        // Copied out while the window is open, as the query after it has closed needs the number.
        draft = form.st.DraftNumber;
        ASSERT_TRUE(ui::runGuarded([&] { form.aktualismodClick(); }));
        ASSERT_TRUE(ui::runGuarded([&] { form.b_okClick(); }));
        EXPECT_EQ(onHand(), before + 5);
        answers = {0};
        ASSERT_TRUE(ui::runGuarded([&] { form.vegeClick(); }));
    });
    EXPECT_EQ(onHand(), before);
    EXPECT_TRUE(column("select BIZONYLAT from FORGFEJ where BIZONYLAT = '" + draft + "'").empty());
}
