#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "conversionfixture.h"
#include "core/ui/formcatalog.h"
#include "core/ui/placeholderform.h"
#include "orders/ui/vrendfm.h"
#include "orders/vrendconv.h"
#include "platform/db/errors.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbgrid.h"
#include "uitest.h"

using namespace zerib;
using namespace zerib::orders;
using Lines = std::vector<std::string>;

namespace {

// The tests compare the database with the form after each conversion, so a source that was marked
// but still listed, or the reverse, is caught.
class ConversionFormTest : public test::ConversionFixture {
  protected:
    ConversionFormTest() {
        test::uiApplication();
        ui::forms().clear();
        core::RegisterFormClass<Tvrendfm>("Tvrendfm");
        // The entry form stands in as a placeholder: each test scripts what it stores.
        core::RegisterFormClass("Tbizfelfm", [](core::Td&) -> ui::Form& {
            return ui::forms().getByName(
                "bizfelfm", [] { return std::make_unique<core::PlaceholderForm>("bizfelfm"); });
        });
    }
    // Hides the forms before dropping them from the catalogue, so the next test starts without an
    // open list, a panel or an entry form.
    ~ConversionFormTest() override {
        for (ui::Form* form : ui::forms().forms()) form->hide();
        ui::forms().clear();
    }

    // Can be called again within a test. The codes are then set anew and the form is shown once
    // more.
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
    // Marks the labelled rows in turn; the last one is the current row.
    void mark(Tvrendfm& form, const Lines& labels) {
        form.HeaderGrid().clearSelectedRows();
        for (const std::string& label : labels) {
            ASSERT_TRUE(form.Headers().Locate("BIZONYLAT", no(label), {}));
            // A single label only moves the cursor and selects nothing, so such tests cover the
            // path that takes the current row. Two or more labels are really selected.
            if (labels.size() > 1) form.HeaderGrid().setCurrentRowSelected(true);
        }
    }
    // The rows of the list under their labels, sorted.
    Lines shown(Tvrendfm& form) {
        Lines rows;
        const int field = form.Headers().FieldByName("BIZONYLAT").Index();
        for (int row = 0; row < form.Headers().rowCount(); ++row)
            rows.push_back(labelled(form.Headers().valueAt(row, field).asString()));
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    // The type and number of the list's current document, the number under its label.
    std::string current(Tvrendfm& form) {
        return labelled(form.CurrentDocTypeCode() + " " + form.CurrentDocNumber());
    }
    void click(Tvrendfm& form, const char* item) {
        ui::runGuarded([&] { form.findChild<QAction*>(item)->trigger(); });
    }
    static QPushButton* button(Tvrendfm& form, const char* name) {
        return ui::findControl<QPushButton>(&form, name);
    }
    // Asks whether the control itself was hidden, not whether it can be seen. isVisible() would
    // also be false when a parent is hidden, which would mix up the state of a button with that of
    // its panel.
    static bool shownOnPanel(Tvrendfm& form, const char* name) {
        return !ui::findControl<QWidget>(&form, name)->isHidden();
    }

    // The entry form stores a document of the type it was told with the lines given through
    // the entry store, with what the list handed over for it to consume of its sources, and
    // names its number, kept under the label ("-" when the store refused); what it was told is
    // recorded (type, bases under their labels, base type, module, derived flag).
    void entryStores(const std::string& label, const std::vector<Line>& lines) {
        // The handler runs after this method has returned, so label and lines are captured by
        // value.
        test::whenModalShown<core::PlaceholderForm>([=, this](core::PlaceholderForm* entry) {
            told = {core::ModeText(*entry, "DocTypeCode"),
                    labelled(core::ModeText(*entry, "BaseDocNumbers")),
                    core::ModeText(*entry, "BaseDocTypeCode"),
                    core::ModeText(*entry, "ControlModule"),
                    core::ModeFlag(*entry, "IncludeDerivedDocs") ? "derived" : "-"};
            // The dash is set beforehand and stays if the store breaks off with SilentAbort. The
            // list then sees an entry that stored nothing.
            std::string made = "-";
            try {
                // The document gets the type the list asked for, so a wrong target type shows up
                // in the database too. EntryConsumption is read at this point, once the list has
                // opened the entry and had the chance to fill it.
                made = document(told[0], label, 1, "V000001", lines, {}, td.EntryConsumption);
            } catch (const SilentAbort&) {
            }
            entry->SetModeField("CreatedDocNumber", made);
            entry->close();
        });
    }
    // Link columns, AKTIV, lock and SORS of a labelled version, numbers under their labels.
    Lines marks(const std::string& type, const std::string& label, int version = 1) {
        return labelled(rows(
            "select coalesce(SZALLEVSZ, '') || '|' || coalesce(SZAMLASZAM, '') || '|' || AKTIV || "
            "'|' || coalesce(FOGLALT, '') || '|' || coalesce(SORS, '') from FORGFEJ where TIPUS = "
            "'" +
            type + "' and BIZONYLAT = '" + no(label) +
            "' and VERZIO = " + std::to_string(version)));
    }
    // The counter text has two halves around " / ", and they must be equal. Comparing the halves
    // spares the tests from fixed stock figures.
    void expectCountersFollow(const std::string& article, const std::string& warehouse) {
        const std::string counted = counters(article, warehouse);
        const std::size_t cut = counted.find(" / ");
        EXPECT_EQ(counted.substr(0, cut), counted.substr(cut + 3)) << article << "/" << warehouse;
    }

    // Keeps its value until the next entry form is shown, so after a click that opens none it
    // still holds the earlier record.
    Lines told;
};

// Runs over the form's own conversion table, so an item added there is tested without a change
// here.
TEST_F(ConversionFormTest, EveryItemEntersItsTargetFromTheRowAndMarksTheSource) {
    Tvrendfm& form = list();
    int n = 0;
    for (const VrendConversion& c : VrendConversions()) {
        SCOPED_TRACE(c.item);
        // The running number keeps the labels apart between passes. The first item converts R1 or
        // F1 into T1, the second R2 or F2 into T2.
        const std::string source = std::string(c.fromOrder ? "R" : "F") + std::to_string(++n);
        const std::string made = "T" + std::to_string(n);
        document(c.fromOrder ? "EBR" : "EBF", source, 1, "V000001", {{"A001", "1", 2}});
        // The source was stored while the list was already open, so the list has to reload before
        // the row can be marked.
        form.Refresh();
        mark(form, {source});
        questions.clear();
        answers = {1};
        entryStores(made, {{"A001", "1", 2}});
        click(form, c.item);
        EXPECT_EQ(told, (Lines{c.targetType, source + ",", c.fromOrder ? "EBR" : "EBF", c.module,
                               c.derived ? "derived" : "-"}));
        // The question about unused lines belongs to reservations. It is asked even though the
        // entry takes the full quantity of 2, while an order is converted without it.
        EXPECT_EQ(questions, c.fromOrder ? Lines{} : Lines{kKeepUnusedLinesQuestion});
        // The target's number goes into one of two link columns and the other must stay empty. For
        // T3 the text starts with "T3||N" in the delivery note column and with "|T3|N" in the
        // invoice column.
        const bool note = std::string(c.linkColumn) == "SZALLEVSZ";
        EXPECT_EQ(marks(c.fromOrder ? "EBR" : "EBF", source),
                  Lines{(note ? made : "") + "|" + (note ? "" : made) + "|N||-> " + c.targetType +
                        " " + made});
        for (const std::string& row : shown(form)) EXPECT_NE(row, source);
    }
    // Messages are not cleared inside the loop, so this covers all the items at once.
    EXPECT_TRUE(messages.empty());
}

TEST_F(ConversionFormTest, TwoReservationsOfOneCustomerBecomeOneInvoiceAndTheAnswerKeepsTheRest) {
    // The invoice takes 3 of A001 while the two reservations hold 2 each. F1 is used up and F2
    // gives 1, which leaves 1 of A001 and its 3 of B001. Answer 1 drops that rest, and answer 0
    // keeps it as version 2 of F2. F1 has nothing left and gets no new version.
    const struct {
        const char* name;
        int answer;
        Lines versions;
        Lines kept;  // TETELSOR ARUKOD MENNYISEG of the second reservation's version 2
    } cases[] = {
        {"Nem", 1, {"F1 1 N/I [-> EBK K1]", "F2 1 N/I [-> EBK K1]"}, {}},
        {"Igen",
         0,
         {"F1 1 N/N [-> EBK K1]", "F2 1 N/N [-> EBK K1]", "F2 2 I/I []"},
         {"10 A001 1", "20 B001 3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases reuse the same labels, so the documents of the previous one must go first.
        deleteDocuments({"EBF", "EBK"});
        document("EBF", "F1", 1, "V000001", {{"A001", "1", 2}});
        document("EBF", "F2", 1, "V000001", {{"A001", "1", 2}, {"B001", "1", 3}});
        document("EBF", "F3", 1, "V000002", {{"A001", "1", 1}});
        Tvrendfm& form = list();
        form.Refresh();
        // F2 is marked before F1, against the order of the numbers, so the check on the bases can
        // tell the marking order from a sorted one.
        mark(form, {"F2", "F1"});
        answers = {c.answer};
        entryStores("K1", {{"A001", "1", 3}});
        click(form, "kiskerszamla");
        // The bases go in the order they were marked.
        EXPECT_EQ(told[1], "F2,F1,");
        // F3 belongs to another customer and was not marked. It is added to both expectations to
        // show that it stays untouched.
        EXPECT_EQ(versions("EBF"), [&] {
            Lines all = c.versions;
            all.push_back("F3 1 I/I []");
            std::sort(all.begin(), all.end());
            return all;
        }());
        EXPECT_EQ(rows("select TETELSOR, ARUKOD, MENNYISEG from FORGSOR where BIZONYLAT = '" +
                       no("F2") + "' and VERZIO = 2 order by TETELSOR"),
                  c.kept);
        // The first four characters cover both link columns, an empty delivery note and then K1.
        // The flags are already checked by versions().
        EXPECT_EQ(marks("EBF", "F1").front().substr(0, 4), "|K1|");
        EXPECT_EQ(marks("EBF", "F2").front().substr(0, 4), "|K1|");
        EXPECT_EQ(shown(form), c.kept.empty() ? Lines{"F3"} : (Lines{"F2", "F3"}));
        if (c.answer == 0)
            for (const char* article : {"A001", "B001"}) expectCountersFollow(article, "1");
    }
}

TEST_F(ConversionFormTest, UnfitSelectionsAreRefusedBeforeTheEntryOpens) {
    document("EBF", "F1", 1, "V000001", {{"A001", "1", 2}});
    document("EBF", "F2", 1, "V000002", {{"A001", "1", 2}});
    document("EBR", "R1", 1, "V000001", {{"A001", "1", 2}});
    Tvrendfm& form = list();
    const std::string reservationOnly = "Ez a fajta bizonylat csak foglalásból készíthetö.";
    // The last label is the current row, and it decides which check answers. With R1 current the
    // item refuses because of the type, and with F1 current the selection check finds the marked
    // order. The two orders of the same pair therefore expect different messages.
    const struct {
        const char* name;
        Lines marked;  // the last is the current row
        const char* item;
        Lines told;  // "?": the selection check's own refusal
    } cases[] = {
        {"two customers", {"F1", "F2"}, "kiskerszamla", {"?"}},
        {"an order current, a reservation marked", {"F1", "R1"}, "kiskerszamla", {reservationOnly}},
        {"a reservation current, an order marked", {"R1", "F1"}, "kiskerszamla", {"?"}},
        {"a stock request from a reservation",
         {"F1"},
         "keszletigenyles",
         {"Raktárközi készlet igénylés csak rendelésből készíthető."}},
        {"a delivery note from an order", {"R1"}, "szallitolevel", {reservationOnly}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mark(form, c.marked);
        messages.clear();
        click(form, c.item);
        if (c.told == Lines{"?"}) {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_NE(messages[0], reservationOnly);
        } else {
            EXPECT_EQ(messages, c.told);
        }
        // The fixture starts with an empty catalogue, so a missing form proves that no case so far
        // has opened the entry.
        EXPECT_EQ(core::ExistingFormOfClass("Tbizfelfm"), nullptr);
        EXPECT_TRUE(questions.empty());
    }
    EXPECT_EQ(versions("EBF"), (Lines{"F1 1 I/I []", "F2 1 I/I []"}));
}

TEST_F(ConversionFormTest, AFailedMarkingLeavesEverySourceAsItWas) {
    document("EBF", "F1", 1, "V000001", {{"A001", "1", 2}});
    document("EBF", "F2", 1, "V000001", {{"A001", "1", 2}, {"B001", "1", 3}});
    // The second source's header refuses the invoice number.
    ddl("create exception E_TEST_MARK 'mark refused'");
    // The trigger fires for F2 alone and only when its invoice number changes, so other updates of
    // the row pass. "is distinct from" is needed because the old number is null, and an ordinary
    // comparison with null would not be true.
    ddl("create trigger T_TEST_MARK for FORGFEJ before update as begin if (new.BIZONYLAT = '" +
        no("F2") +
        "' and new.SZAMLASZAM is distinct from old.SZAMLASZAM) then exception E_TEST_MARK; end");
    Tvrendfm& form = list();
    // F1 is marked first and could already be updated when F2 fails. Its empty link column
    // afterwards shows that the marking succeeds or fails as a whole.
    mark(form, {"F1", "F2"});
    // Answer 0 asks to keep the rest, so the failing run would also create a new version. None may
    // remain.
    answers = {0};
    entryStores("K1", {{"A001", "1", 3}});
    click(form, "kiskerszamla");
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_EQ(versions("EBF"), (Lines{"F1 1 I/I []", "F2 1 I/I []"}));
    EXPECT_EQ(marks("EBF", "F1"), Lines{"||I||"});
    EXPECT_EQ(shown(form), (Lines{"F1", "F2"}));
    for (const char* article : {"A001", "B001"}) expectCountersFollow(article, "1");
}

TEST_F(ConversionFormTest, TheManualWayReworksTheOrderAfterTheEntry) {
    document("EBR", "R1", 1, "V000001", {{"A001", "1", 8}});
    Tvrendfm& form = list();
    // The entry reserves 5 of the 8 ordered, so version 2 of the order must hold the remaining 3.
    entryStores("F9", {{"A001", "1", 5}});
    click(form, "Foglalassaminositeskezi");
    // The base number has no trailing comma here, while the conversions from the other test end
    // each number with one.
    EXPECT_EQ(told, (Lines{"EBF", "R1", "EBR", "VRENDELES", "-"}));
    EXPECT_EQ(versions("EBR"), (Lines{"R1 1 N/N [-> EBF F9]", "R1 2 I/I []"}));
    EXPECT_EQ(
        rows("select MENNYISEG from FORGSOR where BIZONYLAT = '" + no("R1") + "' and VERZIO = 2"),
        Lines{"3"});
    // The list has to move to the new reservation, not stay on the reworked order.
    EXPECT_EQ(current(form), "EBF F9");
    expectCountersFollow("A001", "1");
}

TEST_F(ConversionFormTest, OnlyOneFreeOrderOpensTheReservationPanel) {
    document("EBR", "R1", 1, "V000001", {{"A001", "1", 8}});
    document("EBR", "R2", 1, "V000001", {{"A001", "1", 8}});
    document("EBF", "F1", 1, "V000001", {{"A001", "1", 8}});
    // Another desk has R2 open.
    core::Td other;
    // The second desk has its own Td and connection, so its lock on R2 counts as foreign to the
    // form under test.
    connectOtherDesk(other);
    ASSERT_TRUE(core::SetDocLock(other, true, "EBR", no("R2"), 1));
    Tvrendfm& form = list();
    const struct {
        const char* name;
        Lines marked;
        int answer;
        Lines told, asked;
    } cases[] = {
        {"two marked", {"R1", "R2"}, 0, {"Egyszerre csak 1 bizonylat minősíthető át."}, {}},
        {"a reservation", {"F1"}, 0, {"Csak rendelésből lehet foglalás"}, {}},
        {"locked elsewhere", {"R2"}, 1, {}, {"A bizonylat foglalt. Frissítsünk?"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mark(form, c.marked);
        messages.clear();
        questions.clear();
        answers = {c.answer};
        click(form, "Foglalassaminositesautomatikus");
        EXPECT_EQ(messages, c.told);
        EXPECT_EQ(questions, c.asked);
        EXPECT_FALSE(shownOnPanel(form, "p_atminosit"));
    }
    // R1 was marked in the first case. A refusal must not leave a lock or a link on it.
    EXPECT_EQ(marks("EBR", "R1"), Lines{"||I||"});
}

TEST_F(ConversionFormTest, ThePanelReservesUnderTheOrdersLockAndGivesItBack) {
    // The order is for 8. With 5 free, 5 are reserved and the order goes on as version 2. With
    // nothing free, with a failing line or after giving up, the order must be exactly as before.
    // The % holds the place of a reservation number that is not known in advance.
    const struct {
        const char* name;
        double free;
        bool failing;  // the reservation's line breaks a rule of the line table
        const char* closeWith;
        Lines orders;
        bool noStockShown;
        std::string reservationLines;  // "" for none
        Lines told;
    } cases[] = {
        {"reserved",
         5,
         false,
         "b_ok",
         {"R1 1 N/N [->EBF %]", "R1 2 I/I []"},
         false,
         "5",
         {"A szabad készlet 1 tételnél kevesebb a rendeltnél: csak a szabad mennyiség lett "
          "lefoglalva."}},
        {"no free stock", 0, false, "b_ok", {"R1 1 I/I []"}, true, "", {}},
        {"a failing line", 5, true, "b_ok", {"R1 1 I/I []"}, false, "", {}},
        {"given up", 5, false, "b_megsem", {"R1 1 I/I []"}, false, "", {}},
    };
    ddl("create exception E_TEST_LINE 'line refused'");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        deleteDocuments({"EBF", "EBR"});
        freeStock("A001", "1", c.free);
        document("EBR", "R1", 1, "V000001", {{"A001", "1", 8}});
        // The trigger is replaced in each pass. With "1 = 0" it does nothing, and with "1 = 1" it
        // refuses any reservation line, so a case sets its own behaviour and inherits none.
        ddl(std::string("create or alter trigger T_TEST_LINE for FORGSOR before insert as begin if "
                        "(new.TIPUS = 'EBF' and ") +
            (c.failing ? "1 = 1" : "1 = 0") + ") then exception E_TEST_LINE; end");
        // Remembered to show that an attempt without a reservation does not use up a number.
        const std::string counter = reservationCounter();
        reports.clear();
        Tvrendfm& form = list();
        form.Refresh();
        mark(form, {"R1"});
        click(form, "Foglalassaminositesautomatikus");
        ASSERT_TRUE(shownOnPanel(form, "p_atminosit"));
        EXPECT_EQ(labelled(ui::findControl<QLabel>(&form, "l_atminrendeles")->text().toStdString()),
                  "R1");
        // The panel holds the order under the user's own lock while it is open. The text shows the
        // active flag followed directly by the lock.
        EXPECT_NE(marks("EBR", "R1").front().find("|I|ADM "), std::string::npos);
        // Searching and the other item are blocked, so the list cannot move away from the locked
        // order.
        EXPECT_FALSE(ui::findControl<QLineEdit>(&form, "e_keres")->isEnabled());
        EXPECT_FALSE(form.findChild<QAction*>("Ttel1")->isEnabled());
        EXPECT_TRUE(shownOnPanel(form, "b_indul"));
        EXPECT_FALSE(shownOnPanel(form, "b_ok"));
        ui::findControl<QCheckBox>(&form, "cb_tartjuk")->setChecked(true);
        messages.clear();
        // The given-up case never starts the reservation and leaves through b_megsem. In the
        // others b_indul does the work and is replaced by b_ok, which just closes the panel.
        if (std::string(c.closeWith) == "b_ok") {
            button(form, "b_indul")->click();
            EXPECT_TRUE(shownOnPanel(form, "b_ok"));
            EXPECT_FALSE(shownOnPanel(form, "b_indul"));
        }
        EXPECT_EQ(shownOnPanel(form, "l_nincskeszlet"), c.noStockShown);
        EXPECT_EQ(reports.size(), c.failing ? 1u : 0u);
        EXPECT_EQ(messages, c.told);
        // The form made this reservation itself, so there is no label for it. Its number is read
        // from the panel before the panel is closed.
        const std::string made =
            ui::findControl<QLabel>(&form, "l_ujfoglalas")->text().toStdString();
        button(form, c.closeWith)->click();
        EXPECT_FALSE(shownOnPanel(form, "p_atminosit"));
        EXPECT_TRUE(ui::findControl<QLineEdit>(&form, "e_keres")->isEnabled());
        Lines orders = c.orders;
        // Puts the real number in place of the %. The source text of the panel has no space after
        // the arrow, unlike "-> EBF F9" from the manual way.
        for (std::string& o : orders)
            if (o.find('%') != std::string::npos) o.replace(o.find('%'), 1, made);
        EXPECT_EQ(versions("EBR"), orders);
        EXPECT_EQ(marks("EBR", "R1").front().find("ADM "), std::string::npos);
        EXPECT_EQ(rows("select MENNYISEG from FORGSOR where TIPUS = 'EBF'"),
                  c.reservationLines.empty() ? Lines{} : Lines{c.reservationLines});
        if (c.reservationLines.empty()) {
            // Without a reservation the number counter must be back where it was and the list must
            // still stand on the order.
            EXPECT_EQ(reservationCounter(), counter);
            EXPECT_EQ(current(form), "EBR R1");
        } else {
            EXPECT_EQ(form.CurrentDocTypeCode() + " " + form.CurrentDocNumber(), "EBF " + made);
        }
        expectCountersFollow("A001", "1");
    }
}

TEST_F(ConversionFormTest, AnEntryThatStoredNothingMarksNoSource) {
    document("EBF", "F1", 1, "V000001", {{"A001", "1", 2}});
    Tvrendfm& form = list();
    for (const char* answer : {"-1", "-"}) {
        SCOPED_TRACE(answer);
        mark(form, {"F1"});
        test::whenModalShown<core::PlaceholderForm>([&](core::PlaceholderForm* entry) {
            entry->SetModeField("CreatedDocNumber", std::string(answer));
            entry->close();
        });
        click(form, "kiskerszamla");
        // The question about unused lines makes sense only once something was stored, so it must
        // not appear for either answer.
        EXPECT_TRUE(questions.empty());
        EXPECT_EQ(marks("EBF", "F1"), Lines{"||I||"});
        EXPECT_EQ(shown(form), Lines{"F1"});
    }
}

TEST_F(ConversionFormTest, ClosingTheListWithThePanelOpenGivesTheOrderBack) {
    document("EBR", "R1", 1, "V000001", {{"A001", "1", 8}});
    Tvrendfm& form = list();
    mark(form, {"R1"});
    click(form, "Foglalassaminositesautomatikus");
    ASSERT_NE(marks("EBR", "R1").front().find("|I|ADM "), std::string::npos);
    // Closing the list takes the place of b_megsem here, so the lock must be released on this way
    // out as well.
    form.close();
    EXPECT_EQ(marks("EBR", "R1"), Lines{"||I||"});
    // The same reference is used after reopening, so the test relies on the form having survived
    // its close. The panel must be gone and the search usable again.
    list();
    EXPECT_FALSE(shownOnPanel(form, "p_atminosit"));
    EXPECT_TRUE(ui::findControl<QLineEdit>(&form, "e_keres")->isEnabled());
}

}  // namespace
