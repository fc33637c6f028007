/*
 * Triggers the order list's merge actions as a user would and checks the outcome in the messages,
 * the confirmation question and the database. The fixture opens the list on documents stored
 * beforehand; each case marks rows, sets the answer to the question and triggers one action.
 * Refused and declined merges must leave both orders active, and the accepted one must leave the
 * list standing on the new order. The cases share the same documents, so the merging case has to
 * come last.
 */
#include <gtest/gtest.h>

#include <QAction>

#include <memory>
#include <string>
#include <vector>

#include "core/ui/formcatalog.h"
#include "orders/ui/vrendfm.h"
#include "ordersfixture.h"
#include "platform/ui/application.h"
#include "platform/ui/dbgrid.h"
#include "uitest.h"

using namespace zerib;
using namespace zerib::orders;
using Lines = std::vector<std::string>;

namespace {

class OrderMergeFormTest : public test::OrdersFixture {
  protected:
    // The form catalogue outlives a single fixture, so it is emptied before the class is
    // registered and again on teardown.
    OrderMergeFormTest() {
        test::uiApplication();
        ui::forms().clear();
        core::RegisterFormClass<Tvrendfm>("Tvrendfm");
    }
    ~OrderMergeFormTest() override {
        for (ui::Form* form : ui::forms().forms()) form->hide();
        ui::forms().clear();
    }
    Tvrendfm& list() {
        auto& form = dynamic_cast<Tvrendfm&>(core::FormOfClass(td, "Tvrendfm"));
        form.DocTypeCode = "EBR";
        form.ReservationDocTypeCode = "EBF";
        form.DeliveryNoteDocTypeCode = "EBS";
        form.ConsignmentDocTypeCode = "EBB";
        form.ControlModule = "VRENDELES";
        form.showNonModal();
        return form;
    }
    // Rows are selected in the order of the labels, which the confirmation repeats: {R2, R1} is
    // asked as R2,R1 although R1 was stored first.
    void mark(Tvrendfm& form, const Lines& labels) {
        form.HeaderGrid().clearSelectedRows();
        for (const std::string& label : labels) {
            ASSERT_TRUE(form.Headers().Locate("BIZONYLAT", no(label), {}));
            form.HeaderGrid().setCurrentRowSelected(true);
        }
    }
    // The item is the action's object name; findChild gives null for a name the form lacks, so the
    // names in the case table must match the form's.
    void click(Tvrendfm& form, const char* item) {
        ui::runGuarded([&] { form.findChild<QAction*>(item)->trigger(); });
    }
};

}  // namespace

TEST_F(OrderMergeFormTest, TheItemsMergeTheMarkedDocumentsAndStandOnTheNewOne) {
    doc({.label = "R1", .lines = {{.quantity = 2, .price = 100}}});
    doc({.label = "R2", .lines = {{.quantity = 3, .price = 101}}});
    order("EBF", "F1");
    Tvrendfm& form = list();
    const struct {
        const char* name;
        const char* item;
        // Empty means no row is marked and the cursor merely stands on F1.
        Lines marked;
        int answer;
        bool merged;
        Lines told;
    } cases[] = {
        {"one reservation", "foglalasosszevonas", {}, 1, false, {"Nincs mit összevonni"}},
        {"an order in the reservations' merge",
         "foglalasosszevonas",
         {"F1", "R1"},
         1,
         false,
         {"Nem jó típust is kiválasztott: EBR"}},
        {"answered no", "rendelesosszevonas", {"R2", "R1"}, 0, false, {}},
        {"the same price within 1", "rendelesosszevonas", {"R2", "R1"}, 1, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        form.Refresh();
        if (c.marked.empty()) {
            form.HeaderGrid().clearSelectedRows();
            ASSERT_TRUE(form.Headers().Locate("BIZONYLAT", no("F1"), {}));
        } else {
            mark(form, c.marked);
        }
        messages.clear();
        questions.clear();
        // Assigned rather than appended, so an answer left unused by one case cannot reach the
        // next.
        answers = {c.answer};
        click(form, c.item);
        // No header may stay locked, whether the merge went through or not; a null FOGLALT is not
        // counted either, since null <> '' is not true.
        EXPECT_EQ(column("select count(*) from FORGFEJ where FOGLALT <> ''"), Lines{"0"});
        if (!c.merged) {
            EXPECT_EQ(messages, c.told);
            EXPECT_EQ(column("select count(*) from FORGFEJ where AKTIV = 'I' and TIPUS = 'EBR'"),
                      Lines{"2"});
            continue;
        }
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_EQ(questions[0], "Biztos, hogy össze vonja az alábbi bizonylatokat?\rEBR " +
                                    no("R2") + "," + no("R1") + ",\r");
        // The number is taken from the list's current row, so matching it against the message
        // proves the list moved to the new order.
        const std::string made = form.CurrentDocNumber();
        EXPECT_EQ(messages, Lines{"2 db rendelést összevontunk\rAz új bizonylatszám: " + made});
        EXPECT_EQ(form.CurrentDocTypeCode(), "EBR");
        // 2 x 100 and 3 x 101: one line of 5 at 100.60 and its net 503.
        EXPECT_EQ(column("select TETELSOR || ' ' || cast(MENNYISEG as numeric(9,2)) || ' x ' || "
                         "cast(NETTOAR as numeric(9,2)) || ' l' || cast(INPUTAR as "
                         "numeric(9,2)) || ' = ' || cast(NETTO as numeric(9,2)) from FORGSOR "
                         "where TIPUS = 'EBR' and BIZONYLAT = '" +
                         made + "'"),
                  Lines{"10 5.00 x 100.60 l100.60 = 503.00"});
        EXPECT_EQ(labelled(column("select BIZONYLAT || ' ' || AKTIV from FORGFEJ where TIPUS = "
                                  "'EBR' order by AKTIV, BIZONYLAT")),
                  (Lines{made + " I", "R1 N", "R2 N"}));
    }
}
