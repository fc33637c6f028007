/*
 * Drives the order list form through its actions, buttons and search fields, and checks the
 * outcome in the listed rows, the database and the recorded messages, questions and reports. A
 * test stores documents under short labels, opens the form with list(), puts the reply into
 * answers where a question is expected, and triggers an item with click(). no() gives the stored
 * number of a label and labelled() goes the other way, so expectations are written in labels. The
 * form catalogue and the document exchange services outlive a single test, so the fixture resets
 * them.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/doclock.h"
#include "core/ui/formcatalog.h"
#include "core/ui/placeholderform.h"
#include "core/ui/zeribmainfm.h"
#include "documents/docexchange.h"
#include "documents/docprinting.h"
#include "orders/ui/vrendfm.h"
#include "ordersfixture.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbgrid.h"
#include "printing/ui/matrixfm.h"
#include "tempdir.h"
#include "uitest.h"

using namespace zerib;
using namespace zerib::orders;
using Lines = std::vector<std::string>;

namespace {

// Forms are looked up by class name in a shared catalogue, so the fixture empties it both before
// and after a test. Otherwise a form with its filters and marks could carry over into the next
// one.
class OrderListFormTest : public test::OrdersFixture {
  protected:
    // The application has to exist before any widget is built, so it comes first. The catalogue is
    // emptied before the classes are registered and before a test asks for a form.
    OrderListFormTest() {
        test::uiApplication();
        ui::forms().clear();
        core::RegisterFormClass<Tvrendfm>("Tvrendfm");
        // The matrix form is registered as the real class, because screenText() reads the printed
        // lines from it.
        core::RegisterFormClass<printing::Tmatrixfm>("Tmatrixfm");
        // The entry form stands in as a placeholder: each test says what it stores.
        core::RegisterFormClass("Tbizfelfm", [](core::Td&) -> ui::Form& {
            return ui::forms().getByName(
                "bizfelfm", [] { return std::make_unique<core::PlaceholderForm>("bizfelfm"); });
        });
        // The printer port is a path in the temporary directory, so a printing test needs no
        // device.
        td.MatrixPort = (printer / "lpt.txt").string();
    }
    // Forms are hidden while they still exist and then dropped from the catalogue. The exchange
    // services are put back last, since one test replaces them with an empty set.
    ~OrderListFormTest() override {
        for (ui::Form* form : ui::forms().forms()) form->hide();
        ui::forms().clear();
        documents::documentExchangeServices() = savedExchange;
    }

    // The type codes and the control module are set before the form is shown, so they are in place
    // when it opens. The cast to a reference throws if the catalogue returns a form of another
    // class.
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
    // Locate moves the cursor, so the last label also ends up as the current row. A failed ASSERT
    // leaves this helper but not the calling test, which goes on with fewer rows marked.
    void mark(Tvrendfm& form, const Lines& labels) {
        form.HeaderGrid().clearSelectedRows();
        for (const std::string& label : labels) {
            ASSERT_TRUE(form.Headers().Locate("BIZONYLAT", no(label), {}));
            form.HeaderGrid().setCurrentRowSelected(true);
        }
    }
    // "label/version" of the listed rows, sorted.
    Lines shown(Tvrendfm& form) {
        Lines rows;
        // Rows are read by index and no Locate is issued, so tests can check the current document
        // after calling this.
        for (int row = 0; row < form.Headers().rowCount(); ++row)
            rows.push_back(labelled(form.Headers()
                                        .valueAt(row, form.Headers().FieldByName("BIZONYLAT").Index())
                                        .asString()) +
                           "/" +
                           form.Headers()
                               .valueAt(row, form.Headers().FieldByName("VERZIO").Index())
                               .asString());
        // Sorting makes the result independent of the order chosen in the form, so expected lists
        // have to be written in sorted order, such as F1/1 before R1/1.
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    // Calls the grid's draw handler directly with a blank style and reads back the text colour, so
    // nothing has to be painted. A label that is not listed gives "missing", which can match no
    // colour such as "#ff0000".
    std::string colourOf(Tvrendfm& form, const std::string& label) {
        auto* grid = ui::findControl<ui::DBGrid>(&form, "g_fej");
        for (int row = 0; row < form.Headers().rowCount(); ++row) {
            if (form.Headers()
                    .valueAt(row, form.Headers().FieldByName("BIZONYLAT").Index())
                    .asString() != no(label))
                continue;
            ui::CellStyle style;
            grid->drawCellHandler()(grid, ui::GridRow(form.Headers(), row), 0, style);
            return style.textColor.name().toStdString();
        }
        return "missing";
    }
    // "label count" of the active reservations, sorted.
    Lines printCounts() {
        // Restricting the query to AKTIV = 'I' leaves out superseded versions, so a reservation
        // with three versions still counts as one row. A null counter is read as 0, because a null
        // would turn the whole joined text into null.
        Lines counts = labelled(
            column("select BIZONYLAT || ' ' || coalesce(NYOMTPELD, 0) from FORGFEJ where TIPUS = "
                   "'EBF' and AKTIV = 'I'"));
        std::sort(counts.begin(), counts.end());
        return counts;
    }
    static std::string screenText(Tvrendfm& form) {
        (void)form;
        // Looks for an existing matrix form and does not create one. If nothing was printed the
        // text stays empty, and the searches in it fail as ordinary expectations.
        auto* matrix = dynamic_cast<printing::Tmatrixfm*>(core::ExistingFormOfClass("Tmatrixfm"));
        std::string all;
        if (matrix)
            for (const std::string& line : matrix->Text.ScreenLines) all += line + "\n";
        return all;
    }
    // Triggering through runGuarded lets a failing action end up in reports instead of breaking
    // off the test. The item must be the object name of an action on the form, since the pointer
    // is used unchecked.
    void click(Tvrendfm& form, const char* item) {
        ui::runGuarded([&] { form.findChild<QAction*>(item)->trigger(); });
    }

    test::TempDir printer;
    // Copied while the members are initialised, so it holds the services as they were before the
    // test body could replace them.
    documents::DocumentExchangeServices savedExchange = documents::documentExchangeServices();
};

}  // namespace

TEST_F(OrderListFormTest, TheMenuItemAndTheQuickButtonOpenTheListUnderItsRights) {
    order("EBR", "R1");
    order("EBF", "F1", "V000002");
    // The rights row is in place before the main form is built. It names Bizonylatstorno, which
    // must then be hidden, while Bizonylatmodositasa gets no row here and must stay visible.
    exec(
        "insert into MENUK (FORM, MENUITEM, MEGNEVEZES, JOGOSULT, SZINT, SORREND) values "
        "('vrendfm', 'Bizonylatstorno', 'Törlés', 'X', '003', 2)");
    core::Tzeribmainfm mainForm{td};
    // Both ways in must give the same form, first the menu item and then the quick button. The
    // form is closed at the end of a pass, so its visibility in the second pass comes from the
    // button.
    for (const bool quickButton : {false, true}) {
        SCOPED_TRACE(quickButton);
        if (quickButton)
            ui::findControl<QPushButton>(&mainForm, "b_vevorendeles")->click();
        else
            mainForm.MenuItemClick("vevorendeles");
        auto* form = dynamic_cast<Tvrendfm*>(core::ExistingFormOfClass("Tvrendfm"));
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(form->DocTypeCode + " " + form->ReservationDocTypeCode + " " +
                      form->DeliveryNoteDocTypeCode + " " + form->ConsignmentDocTypeCode + " " +
                      form->ControlModule,
                  "EBR EBF EBS EBB VRENDELES");
        EXPECT_EQ(form->caption(), "Vevő megrendelés és foglalás");
        EXPECT_FALSE(form->findChild<QAction*>("Bizonylatstorno")->isVisible());
        EXPECT_TRUE(form->findChild<QAction*>("Bizonylatmodositasa")->isVisible());
        EXPECT_EQ(shown(*form), (Lines{"F1/1", "R1/1"}));
        EXPECT_EQ(ui::findControl<QLabel>(form, "l_fejdb")->text().toStdString(),
                  "2 db. bizonylat");
        EXPECT_EQ(form->DocTypes().RecordCount(), 4);
        // The current row is R1 although shown() lists F1 first, because shown() sorts its copy
        // and the form has its own order.
        EXPECT_EQ(form->CurrentDocTypeCode() + " " + form->CurrentDocNumber(), "EBR " + no("R1"));
        form->close();
    }
}

// The third row differs from R1 by site and the second by user, so each filter removes a different
// one. At the start R3 is missing, so the local filter is on. The first click adds the
// own-documents filter and drops R2. The second lifts the local filter, which brings back R3 while
// R2 stays out.
TEST_F(OrderListFormTest, TheSettingsFilterTheListAndReachTheAnalysis) {
    order("EBR", "R1");
    order("EBR", "R2", "V000001", "KJ");
    order("EBR", "R3", "V000001", "ADM", "02");
    Tvrendfm& form = list();
    EXPECT_EQ(shown(form), (Lines{"R1/1", "R2/1"}));
    click(form, "csaksajat");
    EXPECT_EQ(shown(form), Lines{"R1/1"});
    click(form, "Csakhelyi");
    EXPECT_EQ(shown(form), (Lines{"R1/1", "R3/1"}));
    auto& analysis = core::ModeFieldsOf(core::FormOfClass(td, "Tmegjott3fm"));
    EXPECT_TRUE(core::ModeFlag(analysis, "OwnDocumentsOnly"));
    // A flag that was never handed over could also read as false, so the field's presence is
    // checked before its value.
    ASSERT_TRUE(analysis.ModeField("LocalDocumentsOnly").has_value());
    EXPECT_FALSE(core::ModeFlag(analysis, "LocalDocumentsOnly"));
}

TEST_F(OrderListFormTest, TheEkaerAndXmlItemsShowOnlyWhereTheyWork) {
    Tvrendfm& form = list();
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        td.HasEkaer = on;
        td.EdiInFolder = on ? "/tmp/edi" : "";
        // The settings change while the form is open, so it is hidden and shown again to take them
        // up. The second pass has to hide items that the first one made visible.
        form.hide();
        form.showNonModal();
        EXPECT_EQ(form.findChild<QAction*>("EKAERSlyellenrzs1")->isVisible(), on);
        EXPECT_EQ(form.findChild<QAction*>("XMLbeolvasas")->isVisible(), on);
    }
}

TEST_F(OrderListFormTest, SortsSearchOnTheirFieldsAndTheNetAmountSearchesANumber) {
    // Alfa of Budapest, and Béta of Győr with a Budapest address typed in the header.
    order("EBR", "R1", "V000001", "ADM", "01", 300);
    doc({.label = "R2",
         .customer = "V000002",
         .lines = {{.quantity = 2, .price = 50}},
         .columns = {{"UGYFELVARO", "Budapest"}}});
    Tvrendfm& form = list();
    auto* sort = ui::findControl<QComboBox>(&form, "cb_sorrend");
    auto* text = ui::findControl<QLineEdit>(&form, "e_keres");
    auto* text2 = ui::findControl<QLineEdit>(&form, "e_keres2");
    sort->setCurrentIndex(3);
    // Setting the index from code does not emit the combo box's activated signal as a user's
    // choice does, so the handler is called directly.
    form.SortChosen(true);
    EXPECT_EQ(ui::findControl<QLabel>(&form, "l_mezo")->text().toStdString(), "UGYFELVARO");
    EXPECT_EQ(ui::findControl<QLabel>(&form, "l_mezo2")->text().toStdString(), "UGYFELNEV");
    // Both customers match "buda", so the first field alone cannot decide. The second field,
    // "béta", singles out R2.
    text->setText("buda");
    text2->setText("béta");
    EXPECT_EQ(form.CurrentDocNumber(), no("R2"));
    sort->setCurrentIndex(1);
    form.SortChosen(true);
    // Sort 1 has no second search field. The box must be emptied as well as disabled, or "béta"
    // from the previous sort would linger in it.
    EXPECT_FALSE(text2->isEnabled());
    EXPECT_TRUE(text2->text().isEmpty());
    sort->setCurrentIndex(4);
    form.SortChosen(true);
    // Sort 4 searches a number, so text that is not one must turn into 0.
    text->setText("Alfa");
    EXPECT_EQ(text->text().toStdString(), "0");
}

TEST_F(OrderListFormTest, ALockedReservationIsRedAndNeitherModifiedNorDeleted) {
    order("EBR", "R1");
    order("EBF", "F1");
    order("EBF", "F2");
    // KJ works on F1 meanwhile.
    td.LoginUserCode = "KJ";
    ASSERT_TRUE(core::SetDocLock(td, true, "EBF", no("F1"), 1));
    td.LoginUserCode = "ADM";
    // The lock text is read from the database because it continues after the user code. The
    // refusal has to quote it in full.
    const std::string lock =
        column("select FOGLALT from FORGFEJ where TIPUS = 'EBF' and BIZONYLAT = '" + no("F1") + "'")
            .front();
    ASSERT_EQ(lock.substr(0, 3), "KJ ");
    Tvrendfm& form = list();
    EXPECT_EQ(colourOf(form, "F1"), "#ff0000");
    EXPECT_EQ(colourOf(form, "R1"), "#000080");
    EXPECT_EQ(colourOf(form, "F2"), "#000000");
    // One legend label for each of the three colours checked above.
    EXPECT_EQ(form.findChild<QWidget*>("p_szin")->findChildren<QLabel*>().size(), 3);
    for (const char* item : {"Bizonylatmodositasa", "Bizonylatstorno"}) {
        SCOPED_TRACE(item);
        ASSERT_TRUE(form.Headers().Locate("BIZONYLAT", no("F1"), {}));
        messages.clear();
        questions.clear();
        click(form, item);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find("foglalja: " + lock), std::string::npos)
            << messages[0];
        // The refusal must come before the confirmation, so no question may have been asked.
        EXPECT_TRUE(questions.empty());
    }
    EXPECT_EQ(versions("EBF"), (Lines{"F1 1 I/I []", "F2 1 I/I []"}));
}

TEST_F(OrderListFormTest, DeletingRetiresTheVersionUnderTheCursor) {
    order("EBF", "F1");
    nextVersion("EBF", "F1");
    order("EBF", "F2", "V000002");
    order("EBF", "F3");
    Tvrendfm& form = list();
    // The cases run on the same list and build on each other. Answer 1 declines and leaves three
    // rows, then answer 0 deletes F1 and later F2. F1 is listed only as version 2, so deleting it
    // must not bring version 1 back.
    const struct {
        const char* label;
        int version;
        int answer;
        Lines rows;
    } cases[] = {{"F1", 2, 1, {"F1/2", "F2/1", "F3/1"}},
                 {"F1", 2, 0, {"F2/1", "F3/1"}},
                 {"F2", 1, 0, {"F3/1"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.label) + " " + std::to_string(c.answer));
        ASSERT_TRUE(form.Headers().Locate("BIZONYLAT;VERZIO",
                                          {db::Value(no(c.label)), db::Value(c.version)}, {}));
        questions.clear();
        answers = {c.answer};
        click(form, "Bizonylatstorno");
        // The expected question names type, number and customer, so it shows which row the form is
        // about to delete. F2 belongs to the second customer.
        EXPECT_EQ(questions, Lines{"EBF " + no(c.label) + " " +
                                   (c.label == std::string("F1") ? "Alfa Építő Kft."
                                                                 : "Béta Barkács Bt.") +
                                   "\rTörli a bizonylatot?"});
        EXPECT_EQ(shown(form), c.rows);
    }
    EXPECT_EQ(ui::findControl<QLabel>(&form, "l_fejdb")->text().toStdString(), "1 db. bizonylat");
}

TEST_F(OrderListFormTest, ADeleteThatFailsIsReportedAndChangesNothing) {
    order("EBF", "F1");
    Tvrendfm& form = list();
    // A user code of 60 characters is what makes the delete fail. It is set after the list has
    // opened, so that only the delete meets it, and answer 0 confirms the question so the failure
    // comes after it.
    td.LoginUserCode = std::string(60, 'X');
    answers = {0};
    click(form, "Bizonylatstorno");
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_EQ(messages, Lines{"Ez nem sikerült"});
    EXPECT_EQ(versions("EBF"), Lines{"F1 1 I/I []"});
    EXPECT_EQ(shown(form), Lines{"F1/1"});
}

TEST_F(OrderListFormTest, SeveralReservationsPrintAsOnePickingList) {
    // The company's number mask puts an apostrophe into the first reservation's number.
    test::SetNumberMask(td, "yy'bn4");
    order("EBF", "F1'");
    // The plain mask returns before the other documents are stored, so only F1' carries the
    // apostrophe.
    test::SetNumberMask(td, "yybn4");
    order("EBF", "F2");
    // F2 gets three versions, yet it has to be printed and counted as one reservation.
    nextVersion("EBF", "F2", "V000001", 2);
    nextVersion("EBF", "F2", "V000001", 3);
    order("EBF", "F3", "V000002");
    order("EBR", "R1");
    Tvrendfm& form = list();
    // Each stored with the one copy the header's default counts.
    const Lines none = {"F1' 1", "F2 1", "F3 1"};
    // In told, "?" stands for exactly one message whose wording is left open. An empty asked list
    // means that the form refused before it printed anything.
    const struct {
        const char* name;
        Lines marked;
        bool matrix;
        int answer;  // to "Sikeres volt a nyomtatás?"
        Lines told;
        Lines asked;
        Lines counts;
    } cases[] = {
        {"two customers", {"F1'", "F3"}, true, 0, {"?"}, {}, none},
        {"an order too", {"R1", "F1'"}, true, 0, {"?"}, {}, none},
        {"no dot-matrix printer",
         {"F1'", "F2"},
         false,
         0,
         {"Csak mátrixnyomtatóra lehet több bizonylatot egybenyomtatni"},
         {},
         none},
        {"not printed", {"F1'", "F2"}, true, 1, {}, {"Sikeres volt a nyomtatás?"}, none},
        {"printed",
         {"F1'", "F2"},
         true,
         0,
         {},
         {"Sikeres volt a nyomtatás?"},
         {"F1' 2", "F2 2", "F3 1"}},
    };
    // The cases share their documents and print counters. The one that is confirmed as printed
    // comes last, because it raises F1' and F2 from 1 to 2 and the earlier cases expect all
    // counters at 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        td.MatrixPrinting = c.matrix;
        mark(form, c.marked);
        messages.clear();
        questions.clear();
        answers = {c.answer};
        click(form, "nyomtatora");
        // The refusals of the selection check are its own; one is enough here.
        if (c.told == Lines{"?"})
            EXPECT_EQ(messages.size(), 1u);
        else
            EXPECT_EQ(messages, c.told);
        EXPECT_EQ(questions, c.asked);
        EXPECT_EQ(printCounts(), c.counts);
    }
    // The number with an apostrophe stayed one condition: the lines of both reservations
    // are on the list.
    const std::string text = screenText(form);
    EXPECT_NE(text.find(no("F1'")), std::string::npos) << text;
    EXPECT_NE(text.find(no("F2")), std::string::npos) << text;
}

TEST_F(OrderListFormTest, TheEkaerCheckWithoutSelectionTakesTheCurrentRow) {
    order("EBF", "F1");
    order("EBF", "F2", "V000002");
    Tvrendfm& form = list();
    form.HeaderGrid().clearSelectedRows();
    // The cursor is put on F2 explicitly, so the check cannot pass by taking whichever row the
    // list opened on.
    ASSERT_TRUE(form.Headers().Locate("BIZONYLAT", no("F2"), {}));
    form.CheckEkaerWeights();
    auto& ekaer = core::ModeFieldsOf(core::FormOfClass(td, "Tekaerfm"));
    EXPECT_EQ(core::ModeText(ekaer, "DocTypeCode"), "EBF");
    // The numbers are handed over as a list in which each entry ends with a comma, so a single
    // document gives its number plus ",".
    EXPECT_EQ(core::ModeText(ekaer, "DocNumbers"), no("F2") + ",");
    EXPECT_EQ(core::ModeText(ekaer, "DocCount"), "1");
}

TEST_F(OrderListFormTest, ThePartnerImportStandInLeavesTheListAsItWas) {
    // An empty set of services stands for an import that is not available. The fixture's
    // destructor restores the real ones.
    documents::documentExchangeServices() = {};
    order("EBR", "R1");
    order("EBR", "R2", "V000002");
    Tvrendfm& form = list();
    // With the cursor on R2, a list that reloaded and jumped to R1 would be noticed.
    ASSERT_TRUE(form.Headers().Locate("BIZONYLAT", no("R2"), {}));
    ui::findControl<QPushButton>(&form, "sb_rendbeo")->click();
    EXPECT_EQ(messages, Lines{"Ez a funkció még nem érhető el."});
    EXPECT_EQ(shown(form), (Lines{"R1/1", "R2/1"}));
    EXPECT_EQ(form.CurrentDocNumber(), no("R2"));
}

TEST_F(OrderListFormTest, ModifyingOpensTheEntryOnTheRowsDocumentAlone) {
    order("EBR", "R1");
    order("EBF", "F1", "V000002");
    nextVersion("EBF", "F1", "V000002");
    Tvrendfm& form = list();
    // Two marked rows are refused first. The marks are then cleared, so that the second attempt
    // works from the current row.
    mark(form, {"R1", "F1"});
    click(form, "Bizonylatmodositasa");
    EXPECT_EQ(messages, Lines{"Egyszerre csak 1 bizonylatot módosíthat."});
    form.HeaderGrid().clearSelectedRows();
    ASSERT_TRUE(form.Headers().Locate("BIZONYLAT", no("F1"), {}));
    Lines told;
    // The handler is set before the click because a modal form holds up the click until it is
    // closed. It stores nothing and just names F1 as the result.
    test::whenModalShown<core::PlaceholderForm>([&](core::PlaceholderForm* entry) {
        for (const char* name :
             {"DocTypeCode", "BaseDocNumbers", "BaseDocTypeCode", "ControlModule"})
            told.push_back(core::ModeText(*entry, name));
        entry->SetModeField("CreatedDocNumber", no("F1"));
        entry->close();
    });
    click(form, "Bizonylatmodositasa");
    // The base number comes without a trailing comma here, unlike the list handed to the EKAER
    // check.
    EXPECT_EQ(told, (Lines{"EBF", no("F1"), "EBF", "VRENDELES"}));
    EXPECT_EQ(form.CurrentDocTypeCode() + " " + form.CurrentDocNumber(), "EBF " + no("F1"));
}

TEST_F(OrderListFormTest, AnEntryThatStoredNothingDoesNotMoveTheList) {
    order("EBR", "R1");
    order("EBR", "R2", "V000002");
    Tvrendfm& form = list();
    ASSERT_TRUE(form.Headers().Locate("BIZONYLAT", no("R2"), {}));
    // Both answers mean that nothing was stored. The variable told starts empty in each pass, so
    // its value proves that the entry form did open and the cursor check is not met by a click
    // without effect.
    for (const char* answer : {"-1", "-"}) {
        SCOPED_TRACE(answer);
        std::string told;
        test::whenModalShown<core::PlaceholderForm>([&](core::PlaceholderForm* entry) {
            told = core::ModeText(*entry, "DocTypeCode");
            entry->SetModeField("CreatedDocNumber", std::string(answer));
            entry->close();
        });
        click(form, "Ujfoglalas");
        EXPECT_EQ(told, "EBF");
        EXPECT_EQ(form.CurrentDocNumber(), no("R2"));
    }
}
