// The receipt-costs form driven offscreen on the demo database: opened through the catalogue
// on a receipt, an item stored through its entry with the collected check, the deletes with
// their questions, and the spreading that closes the form or reports its failure.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/modefields.h"
#include "core/ui/formcatalog.h"
#include "core/ui/placeholderform.h"
#include "forgktgfixture.h"
#include "masterdata/ui/torzsfm.h"
#include "orders/ui/forgktgfm.h"
#include "platform/ui/application.h"
#include "platform/ui/qtext.h"
#include "uitest.h"

using namespace zerib;
using namespace zerib::orders;
using Lines = std::vector<std::string>;

namespace {

// Drives the form through its widgets and reads the result back from the database, so each test
// stores its receipt first and calls open() afterwards. The modal code-table picks are answered by
// timers set before the click that shows them.
class ReceiptCostsFormTest : public test::ReceiptCostsFixture {
  protected:
    ReceiptCostsFormTest() {
        test::uiApplication();
        ui::forms().clear();
        core::RegisterFormClass<Tforgktgfm>("Tforgktgfm");
        masterdata::RegisterCodeTableEditor();
    }
    // Runs before the base fixture is torn down, so the forms are gone by then; they are hidden
    // first and dropped from the list afterwards.
    ~ReceiptCostsFormTest() override {
        for (ui::Form* form : ui::forms().forms()) form->hide();
        ui::forms().clear();
        // Other lists of this binary still see the stand-in they were written against.
        core::RegisterFormClass("Tforgktgfm", [](core::Td&) -> ui::Form& {
            return ui::forms().getByName(
                "forgktgfm", [] { return std::make_unique<core::PlaceholderForm>("forgktgfm"); });
        });
    }
    // The form as the receipts list opens it on the receipt.
    Tforgktgfm& open() {
        // The key is handed over in the mode fields before the form is shown, in the way its
        // caller would. The version is fixed at 1, so a test with a later version needs its own
        // opening.
        ui::Form& form = core::FormOfClass(td, "Tforgktgfm");
        core::ModeFields& fields = core::ModeFieldsOf(form);
        fields.SetModeField("DocTypeCode", std::string("BBK"));
        fields.SetModeField("DocNumber", key.Bizonylat);
        fields.SetModeField("DocVersion", std::string("1"));
        form.showNonModal();
        test::showActive(&form);
        // The reference cast throws if the catalogue hands back another class, such as the
        // placeholder, instead of letting a test work on the wrong form.
        return dynamic_cast<Tforgktgfm&>(form);
    }
    // The code-table pick answered: the row of that key chosen, or (empty key) closed without
    // a choice; then runs next, for a pick that follows.
    static void whenPicked(const std::string& field, const std::string& key,
                           std::function<void()> next = {}) {
        // Must be called before the click that opens the pick: the click blocks in the modal loop,
        // and that loop fires the timer. The arguments are captured by value because this function
        // has returned by then.
        QTimer::singleShot(0, [field, key, next] {
            auto* picker = qobject_cast<masterdata::Ttorzsfm*>(QApplication::activeModalWidget());
            if (!picker) {
                ADD_FAILURE() << "no pick shown";
                return;
            }
            // Queued before this pick closes, so the answer is already pending when the following
            // pick opens.
            if (next) next();
            if (key.empty()) {
                picker->close();
                return;
            }
            // The row has to be located before the action is triggered, as the action takes the
            // current row. A key not found is recorded as a failure, but the action still runs, so
            // the modal loop isn't left waiting.
            EXPECT_TRUE(picker->ChosenRow().Locate(field, key));
            picker->findChild<QAction*>("Kivlaszt1")->trigger();
        });
    }
    static std::string text(const QLabel* l) { return ui::utf8(l->text()); }
    static std::string text(const QLineEdit* e) { return ui::utf8(e->text()); }
    // Moving the focus on is what makes the form work out the dependent fields; setting the text
    // alone is not the same as leaving the field. This needs an active window, which open()
    // provides.
    static void leave(QLineEdit* field, const char* typed, QWidget* next) {
        field->setFocus();
        field->setText(ui::qs(typed));
        next->setFocus();
    }
};

TEST_F(ReceiptCostsFormTest, OpensOnAReceiptWithoutCostRowsWithItsCurrency) {
    receipt({{{1, 30}}, "EUR", 400});
    Tforgktgfm& form = open();
    EXPECT_EQ(ui::utf8(form.windowTitle()), "Költség ráterhelése a bizonylatra");
    EXPECT_EQ(text(form.l_state), "böngész");
    EXPECT_EQ(text(form.l_tipus) + " " + text(form.l_bizonylat) + " " + text(form.l_tipusnev),
              "BBK " + key.Bizonylat + " Szállítói számla");
    // 1 x 30 EUR at 400 is 12 000 forints.
    EXPECT_EQ(text(form.l_nettoft), "12000");
    EXPECT_EQ(text(form.l_nettoert) + " " + text(form.l_devizanem), "30 EUR");
    EXPECT_EQ(text(form.e_devizanem) + " " + text(form.e_arfolyam), "EUR 400");
    EXPECT_TRUE(text(form.e_kod).empty());
    // Asked relative to the form, so the answer is about the panel's own state and not whether the
    // window is on screen.
    EXPECT_FALSE(form.p_ktgszamla->isVisibleTo(&form));
    EXPECT_FALSE(form.b_tarol->isEnabled());
    EXPECT_TRUE(form.b_uj->isEnabled());
}

TEST_F(ReceiptCostsFormTest, StoresAnItemThroughTheEntryAfterTheCheck) {
    receipt({{{10, 600}, {5, 800}}});
    Tforgktgfm& form = open();
    form.b_uj->click();
    EXPECT_EQ(text(form.l_state), "új tétel");
    form.b_tarol->click();
    ASSERT_EQ(messages.size(), 1u);
    // The date, currency and rate faults that a wholly empty entry would give are absent, because
    // a new item starts with these filled in.
    EXPECT_EQ(messages[0],
              "Az adatokban az alábbi hibák vannak:\rKöltség kód nincs megadva\rKöltség kód "
              "hibás\rElőjel nincs megadva\rÁFA kulcs nincs megadva\rÁFA kulcs hibás\rKöltség "
              "% vagy nettó érték egyikét meg kell adni\r");
    EXPECT_TRUE(costRows().empty());

    // The code brings its VAT rate and multiplier; the value its forint and gross figures.
    leave(form.e_kod, "SZK", form.e_elojel);
    EXPECT_EQ(text(form.e_afakulcs), "27");
    EXPECT_DOUBLE_EQ(form.VatMultiplier(), 0.27);
    // The sign button steps through a cycle of three: the first click gives +, two more give -,
    // and the fourth comes round to + again, the sign the stored row shows.
    form.b_elojel->click();
    EXPECT_EQ(text(form.e_elojel), "+");
    form.b_elojel->click();
    form.b_elojel->click();
    EXPECT_EQ(text(form.e_elojel), "-");
    form.b_elojel->click();
    leave(form.e_ertek, "1000", form.e_ftertek);
    EXPECT_EQ(text(form.e_ftertek) + " " + text(form.e_brutto), "1000 1270");
    form.b_tarol->click();
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(costRows(), (Lines{"SZK + 1 1000.00 1000.00 HUF 1.00 27  "}));
    // After a store the form stays ready for another new item, while the list already stands on
    // the stored row.
    EXPECT_EQ(text(form.l_state), "új tétel");
    EXPECT_EQ(form.q_forgveg.FieldByName("KOD").AsString(), "SZK");
    // Cancelling a new item clears the entry.
    form.b_megsem->click();
    EXPECT_EQ(text(form.l_state), "böngész");
    EXPECT_TRUE(text(form.e_kod).empty());

    // The stored code again replaces its row.
    form.b_mod->click();
    EXPECT_EQ(text(form.l_state), "módosítás");
    EXPECT_EQ(text(form.e_kod), "SZK");
    leave(form.e_ertek, "1500", form.e_ftertek);
    form.b_tarol->click();
    EXPECT_EQ(costRows(), (Lines{"SZK + 1 1500.00 1500.00 HUF 1.00 27  "}));
}

TEST_F(ReceiptCostsFormTest, DeletesAfterTheQuestion) {
    receipt({{{10, 600}, {5, 800}}});
    costRow("SZK", "+", 1000);
    costRow("VAM", "-", 200);
    Tforgktgfm& form = open();
    // Answers are used up in order: 1 declines, so both rows survive the first click; each 0
    // confirms, leaving one row and then none.
    answers = {1, 0, 0};
    form.b_torol->click();
    EXPECT_EQ(costRows().size(), 2u);
    form.b_torol->click();
    EXPECT_EQ(costRows().size(), 1u);
    form.Mindensortorlese->click();
    EXPECT_TRUE(costRows().empty());
    EXPECT_EQ(questions,
              (Lines{"Törli ezt a sort?", "Törli ezt a sort?", "Törli az összes sort?"}));
    EXPECT_TRUE(text(form.e_kod).empty());
}

TEST_F(ReceiptCostsFormTest, TakesACostInvoiceOverAndSkipsALineWhosePickIsCancelled) {
    receipt({{{10, 600}, {5, 800}}});
    // The cost invoice: 2 x 10 EUR under SZK and 3 x 5 EUR without a code, 35 EUR at 400.
    const std::string costInvoice =
        receipt({{{2, 10, 0, "SZK"}, {3, 5}}, "EUR", 400}, true).Bizonylat;
    Tforgktgfm& form = open();
    form.getszamla->click();
    EXPECT_TRUE(form.p_ktgszamla->isVisibleTo(&form));
    form.e_ktgtipus->setText("BBK");
    // The first pick chooses the invoice; the second, for the line without a code, is closed
    // without a choice.
    whenPicked("BIZONYLAT", costInvoice, [] { whenPicked("KOD", ""); });
    form.b_ktgbiz->click();
    // The net shown is the whole invoice, 20 + 15 EUR, although the 15 EUR line is then skipped.
    EXPECT_EQ(text(form.e_ktgbiz) + " " + text(form.l_ktgdeviza) + " " + text(form.l_ktgnetto),
              costInvoice + " EUR 35");
    EXPECT_EQ(costRows(), (Lines{"SZK + 1 20.00 8000.00 EUR 400.00 27 BBK " + costInvoice}));
    EXPECT_EQ(form.q_forgveg.RecordCount(), 1);
}

TEST_F(ReceiptCostsFormTest, SpreadingWritesTheLinesAndCloses) {
    receipt({{{10, 600}, {5, 800}}});
    costRow("SZK", "+", 1000);
    Tforgktgfm& form = open();
    form.b_raterhel->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(spreadLines(), (Lines{"10 60.00 660.00 6600.00 1782.00 8382.00",
                                    "20 80.00 880.00 4400.00 1188.00 5588.00"}));
}

TEST_F(ReceiptCostsFormTest, AFailedSpreadingIsReportedAndChangesNoLine) {
    receipt({{{10, 600}, {5, 800}}});
    costRow("SZK", "+", 1000);
    const Lines stored = spreadLines();
    refuseWrites("FORGSOR", "new.TETELSOR = 20 and new.PLUSKTG is distinct from old.PLUSKTG");
    Tforgktgfm& form = open();
    form.b_raterhel->click();
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(spreadLines(), stored);

    // A receipt of no net value is refused with its message.
    form.close();
    receipt({{{10, 0}}});
    costRow("SZK", "+", 1000);
    Tforgktgfm& again = open();
    again.b_raterhel->click();
    // With a net of 0 there is nothing to divide the cost by. This refusal arrives as a message,
    // while the database failure above went to the reports.
    EXPECT_EQ(messages, Lines{kForgktgZeroNet});
    EXPECT_TRUE(again.isVisible());
}

}  // namespace
