// The cost-collector account form opened offscreen through the form catalogue, with "EBT" and
// "EBY" serving as fixed-account types (the demo company has none of its own).

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <exception>
#include <string>
#include <vector>

#include "core/altproc.h"
#include "core/apphooks.h"
#include "core/ui/formcatalog.h"
#include "finance/ui/ktgfixfm.h"
#include "financefixture.h"
#include "platform/db/errors.h"
#include "platform/ui/application.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/qtext.h"
#include "uitest.h"

namespace zerib::finance {
namespace {

using Rows = std::vector<std::string>;

// Each test drives the form as a user would, by setting fields and clicking buttons, and then
// reads the result twice: from the form's own widgets and, through stored(), from the table.
class KtgfixFormTest : public test::FinanceFixture {
  protected:
    KtgfixFormTest() { exec("UPDATE SZ_BIZTIP SET FIX = 'I' WHERE KOD IN ('EBT', 'EBY')"); }
    // A derived destructor runs before that of its base, so the forms are closed while the fixture
    // they were opened on still exists.
    ~KtgfixFormTest() override {
        for (ui::Form* f : ui::forms().forms()) f->hide();
        ui::forms().clear();
    }
    // The application object has to exist before a widget is made, and the class has to be
    // registered before it can be found by name. The cast to a reference throws if the catalogue
    // returns another kind of form.
    Tktgfixfm& open() {
        test::uiApplication();
        core::RegisterFormClass<Tktgfixfm>("Tktgfixfm");
        auto& form = dynamic_cast<Tktgfixfm&>(core::FormOfClass(td, "Tktgfixfm"));
        form.showNonModal();
        return form;
    }
    // Filter index (0 all, 1 EBT, 2 EBY), then a new account with journal and currency chosen.
    void addAccount(Tktgfixfm& form, int filter, const char* number, const char* name) {
        // The order matters: the new entry takes its type from the filter, so the filter is chosen
        // and searched before b_uj is clicked. With filter 0 no type would be proposed and the
        // store would be refused.
        form.cbx_tipus_szur->setCurrentIndex(filter);
        form.b_keres->click();
        form.b_uj->click();
        form.e_szamlaszam->setText(ui::qs(number));
        form.e_ugyfelnev->setText(ui::qs(name));
        form.cbx_ntipus->setCurrentIndex(3);     // after the empty item KN, SN, VN: "VN"
        form.cbx_devizanem->setCurrentIndex(0);  // by name: "Amerikai dollár"
        form.b_tarol->click();
    }
    Rows stored() {
        // Sorted by the joined text itself, so EBT rows come before EBY rows.
        return column(
            "SELECT TIPUS || ' ' || BIZONYLAT || ' ' || SZAMLASZAM || ' ' || "
            "UGYFELNEV || ' ' || NTIPUS || ' ' || AKTIV || ' ' || SZAMLAJEL || ' ' || "
            "DEVIZANEM FROM FORGFEJ WHERE TIPUS IN ('EBT', 'EBY') ORDER BY 1");
    }
};

TEST_F(KtgfixFormTest, OpensBrowsingWithTheCodeListsFilled) {
    Tktgfixfm& form = open();
    EXPECT_EQ(form.caption(), "Költség számla rögzítése");
    // The entry list holds just the two types; the filter has one item more for all types, and the
    // journal list an empty one before its three.
    EXPECT_EQ(form.cbx_sz_biztip->count(), 2);
    EXPECT_EQ(form.cbx_tipus_szur->count(), 3);
    EXPECT_EQ(form.cbx_ntipus->count(), 4);
    EXPECT_EQ(form.Mode, core::EditMode::Browse);
    EXPECT_EQ(ui::utf8(form.l_state->text()), core::ModeCaption("browse"));
    EXPECT_EQ(form.e_szamlaszam->maxLength(), td.DocNumberWidth);
    EXPECT_FALSE(form.b_tarol->isEnabled());
    EXPECT_FALSE(form.b_mod->isEnabled());  // nothing listed yet
    EXPECT_EQ(ui::utf8(form.l_db->text()), "0 db.");
}

TEST_F(KtgfixFormTest, NewAccountTakesTheFilteredTypeAndIsListedOnStore) {
    Tktgfixfm& form = open();
    form.cbx_tipus_szur->setCurrentIndex(2);
    form.b_keres->click();
    form.b_uj->click();
    // The entry list has no item for all types, so its index is one below the filter's: filter 2
    // becomes 1.
    EXPECT_EQ(form.cbx_sz_biztip->currentIndex(), 1);  // EBY proposed
    EXPECT_TRUE(form.e_szamlaszam->isEnabled());
    EXPECT_FALSE(form.DBGrid1->isEnabled());
    // The first entry is dropped so that addAccount starts again from browsing.
    form.b_megsem->click();
    addAccount(form, 1, "5000", "Bérek");
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(stored(), Rows{"EBT 5000 5000 Bérek VN I T USD"});
    EXPECT_EQ(form.Mode, core::EditMode::Browse);
    EXPECT_EQ(ui::utf8(form.l_db->text()), "1 db.");
    // After the store the list stands on the new account, which is what lets b_mod open it
    // directly in the change test.
    EXPECT_EQ(form.q_forgfej.FieldByName("BIZONYLAT").AsString(), "5000");
}

TEST_F(KtgfixFormTest, WithAllTypesShownNoTypeIsProposedAndTheStoreIsRefused) {
    Tktgfixfm& form = open();
    form.b_uj->click();
    EXPECT_EQ(form.cbx_sz_biztip->currentIndex(), -1);
    form.e_szamlaszam->setText("5000");
    form.e_ugyfelnev->setText("Bérek");
    form.b_tarol->click();
    ASSERT_EQ(messages.size(), 1u);
    // Both faults are reported in one message, each line ended by a carriage return. The number
    // and name were typed, so they are not among them.
    EXPECT_EQ(messages[0], std::string(core::kCollectedErrorsTitle) +
                               "\rSzámlas típus nincs megadva\rNaplótípus nincs megadva\r");
    // A refused store leaves the entry open, so what was typed can be completed.
    EXPECT_EQ(form.Mode, core::EditMode::Insert);
    EXPECT_TRUE(stored().empty());
}

TEST_F(KtgfixFormTest, ChangeKeepsTypeAndNumberAndAnInactiveAccountStaysListed) {
    Tktgfixfm& form = open();
    addAccount(form, 1, "5000", "Bérek");
    form.b_mod->click();
    EXPECT_EQ(form.Mode, core::EditMode::Update);
    EXPECT_FALSE(form.cbx_sz_biztip->isEnabled());
    EXPECT_EQ(ui::utf8(form.e_ugyfelnev->text()), "Bérek");
    // Only SZAMLASZAM may follow this text; BIZONYLAT keeps 5000, as the stored row below shows.
    form.e_szamlaszam->setText("5000/A");
    form.b_aktiv->click();
    EXPECT_EQ(ui::utf8(form.e_aktiv->text()), "N");
    form.b_tarol->click();
    EXPECT_EQ(stored(), Rows{"EBT 5000 5000/A Bérek VN N T USD"});
    EXPECT_EQ(form.q_forgfej.RecordCount(), 1);
}

TEST_F(KtgfixFormTest, NumberSearchMovesToTheLongestSharedBeginning) {
    Tktgfixfm& form = open();
    for (const char* number : {"4000", "5000", "5100"}) addAccount(form, 1, number, "Számla");
    // From the second case on, each expected number differs from the one before, so a search that
    // left the row where it was would be noticed. 59 has no match and falls back to the shared 5.
    const std::pair<const char*, const char*> cases[] = {
        {"51", "5100"}, {"50", "5000"}, {"4", "4000"}, {"59", "5000"}};
    for (const auto& [typed, expected] : cases) {
        form.e_szamlakeres->setText(ui::qs(typed));
        EXPECT_EQ(form.q_forgfej.FieldByName("SZAMLASZAM").AsString(), expected) << typed;
        // While browsing, the entry field follows the row the list stands on.
        EXPECT_EQ(ui::utf8(form.e_szamlaszam->text()), expected) << typed;
    }
}

TEST_F(KtgfixFormTest, TheSameNumberTwiceForOneTypeIsRefusedByTheKeyAndWritesNothing) {
    Tktgfixfm& form = open();
    // As in the program: a failure in a handler reaches the error handler, here the fixture's
    // recorder.
    ui::Application& app = test::uiApplication();
    app.setExceptionHandler(
        [](std::exception_ptr error) { core::ReportException(nullptr, error); });
    // A failed ASSERT returns from the test at once; the destructor takes the handler off on that
    // way out too, so it does not stay set for later tests.
    struct Restore {
        ui::Application& app;
        ~Restore() { app.setExceptionHandler({}); }
    } restore{app};
    addAccount(form, 1, "5000", "Bérek");
    ASSERT_TRUE(reports.empty());
    addAccount(form, 1, "5000", "Másik név");
    ASSERT_EQ(reports.size(), 1u);
    try {
        // An exception_ptr shows nothing of what it holds, so the error is thrown again here to
        // read its type and category.
        std::rethrow_exception(reports[0].error);
    } catch (const db::EngineError& e) {
        EXPECT_EQ(e.category(), db::ErrorCategory::UniqueViolation);
    } catch (...) {
        ADD_FAILURE() << "not an engine error";
    }
    // The clash comes through the error handler and not as a line of collected faults, so no
    // message box text is recorded.
    EXPECT_TRUE(messages.empty());
    // The first account alone, unchanged; the entry stays open for another number.
    EXPECT_EQ(stored(), Rows{"EBT 5000 5000 Bérek VN I T USD"});
    EXPECT_EQ(form.Mode, core::EditMode::Insert);
    EXPECT_EQ(ui::utf8(form.e_ugyfelnev->text()), "Másik név");
    // The same number under the other type is another account.
    form.b_megsem->click();
    addAccount(form, 2, "5000", "Bérek");
    // Still the one report from the duplicate: the EBY account added none.
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_EQ(stored(), (Rows{"EBT 5000 5000 Bérek VN I T USD", "EBY 5000 5000 Bérek VN I T USD"}));
}

}  // namespace
}  // namespace zerib::finance
