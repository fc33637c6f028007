/*
 * Tests the delivery note list against a real database: which rows it shows and in what colour,
 * and what happens when notes are invoiced, transferred, cancelled, returned or printed. Rows are
 * written straight into FORGFEJ, the list is opened on them, an action is run, and the table is
 * read back as short text lines to compare. The windows the list would open are replaced by
 * placeholders that record the fields they were given, and printing by callbacks that log their
 * arguments. Rows should be in place before the list is opened, and hooks for modal windows before
 * the action that opens them.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "../core/numberingfixture.h"
#include "core/apphooks.h"
#include "core/docentry.h"
#include "core/stockservices.h"
#include "core/ui/formcatalog.h"
#include "core/ui/placeholderform.h"
#include "core/ui/zeribmainfm.h"
#include "documents/docprinting.h"
#include "documents/ui/vszallevfm.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/menus.h"
#include "storedhistory.h"
#include "uitest.h"

using namespace zerib;
using namespace zerib::documents;
using Lines = std::vector<std::string>;

namespace {

// Turns the recorded fields into name=value lines in the order the form gives its names. A bool is
// printed as 1 or 0; the names come from the form itself, so each lookup is expected to find a
// value.
Lines fieldsOf(const core::PlaceholderForm& form) {
    Lines fields;
    for (const std::string& name : form.ModeFieldNames()) {
        const core::ModeValue value = *form.ModeField(name);
        fields.push_back(name + "=" +
                         (std::holds_alternative<bool>(value)
                              ? std::to_string(std::get<bool>(value))
                              : std::get<std::string>(value)));
    }
    return fields;
}

// What the entry form was told when it opened, in a fixed order.
Lines entryFieldsOf(const core::PlaceholderForm& form) {
    Lines fields;
    for (const char* name : {"DocTypeCode", "BaseDocNumbers", "BaseDocTypeCode", "ControlModule",
                             "IsNewDocument", "IncludeDerivedDocs", "CollectiveInvoice"}) {
        // A field the list did not set comes out as name=?, so the comparison fails with a
        // readable line instead of reading an empty optional.
        const core::ModeValue value = form.ModeField(name).value_or(std::string("?"));
        fields.push_back(std::string(name) + "=" +
                         (std::holds_alternative<bool>(value)
                              ? std::to_string(std::get<bool>(value))
                              : std::get<std::string>(value)));
    }
    return fields;
}

// Shared setting of the tests: a real list form, a placeholder entry form, one customer with a
// collective invoice contract, and stock services that do nothing, so that header rows can be
// written without stock behind them.
class DeliveryNoteListTest : public test::NumberingFixture {
  protected:
    DeliveryNoteListTest() {
        test::uiApplication();
        ui::forms().clear();
        core::RegisterFormClass<Tvszallevfm>("Tvszallevfm");
        // The entry form stands in as a placeholder: each test says what it stores.
        core::RegisterFormClass("Tbizfelfm", [](core::Td&) -> ui::Form& {
            // The placeholder is made at the first request and found by name afterwards, so fields
            // set for one opening are still there at the next unless the list resets them.
            return ui::forms().getByName(
                "bizfelfm", [] { return std::make_unique<core::PlaceholderForm>("bizfelfm"); });
        });
        td.LoginUserCode = "ADM";
        td.UserCashDesk = "1";
        td.ProgramVersion = "T1";
        // V000001 has the contract for collective invoices; V000002 is left without this mark,
        // which the refusal case relies on.
        exec("update UGYFEL set GYUJTOSZLA = 'I' where KOD = 'V000001'");
    }
    ~DeliveryNoteListTest() override {
        for (ui::Form* form : ui::forms().forms()) form->hide();
        ui::forms().clear();
    }

    // Gives the list its note type, return type and control module before showing it, as the menu
    // would. Tests that call it after writing their rows therefore see them in the list.
    Tvszallevfm& list() {
        auto& form = dynamic_cast<Tvszallevfm&>(core::FormOfClass(td, "Tvszallevfm"));
        form.DocTypeCode = "EBS";
        form.ReturnDocTypeCode = "VBS";
        form.ControlModule = "VSZALLITO";
        form.showNonModal();
        return form;
    }
    // A first, active version of a note or a return.
    void doc(const std::string& type, const std::string& number, const std::string& customer,
             const std::string& mark = "N", const std::string& site = "01",
             const std::string& base = "") {
        // An empty site is written as null, which the site filter treats differently from another
        // site's code, while an empty base stays an empty string. For a return, base holds the
        // number of the note it belongs to. The texts go into the statement as they are, so they
        // must not contain an apostrophe.
        exec(
            "insert into FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, RAKTAR, EV, "
            "TELJKELT, BIZKELT, FIZMOD, UGYFELKOD, UGYFELNEV, TELEPHELY, ALAPBIZSZ) values ('" +
            type + "', '" + number + "', 1, 'I', '" + mark + "', '1', '2026', '2026.06.01', " +
            "'2026.06.01', '2', '" + customer + "', 'Név " + customer + "', " +
            (site.empty() ? "null" : "'" + site + "'") + ", '" + base + "')");
    }
    // Marks the rows of the numbers in the header grid, in this order.
    static void mark(Tvszallevfm& form, const Lines& numbers) {
        // Locate moves the current row and the selection acts on that row. Earlier selections are
        // kept, and the last number given ends up as the current row, which matters where the grid
        // does not allow several to be selected.
        for (const std::string& n : numbers) {
            ASSERT_TRUE(form.Headers().Locate("BIZONYLAT", n, {}));
            form.HeaderGrid().setCurrentRowSelected(true);
        }
    }
    // Sorted by number, so that the comparison does not depend on the order chosen in the list,
    // and read by row index, which leaves the current row where it is.
    static Lines shown(Tvszallevfm& form) {
        Lines rows;
        for (int row = 0; row < form.Headers().rowCount(); ++row)
            rows.push_back(form.Headers()
                               .valueAt(row, form.Headers().FieldByName("BIZONYLAT").Index())
                               .asString());
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    // Reads the table and not the grid, so rows the list has dropped are still seen. The coalesce
    // calls are needed because joining a null to a text gives null in SQL, which would lose the
    // whole line. An open note reads "N1 I [] []".
    Lines states(const std::string& type) {
        return column(
            "select BIZONYLAT || ' ' || AKTIV || ' [' || coalesce(SZAMLASZAM, '') || '] [' || "
            "coalesce(SORS, '') || ']' from FORGFEJ where TIPUS = '" +
            type + "' order by BIZONYLAT");
    }
    // Makes a document from the marked notes through the target item; when the entry form is
    // expected to open, it stores a header of the new type if store is set. What the entry form
    // was told.
    Lines makeFrom(Tvszallevfm& form, const char* item, bool opens, bool store,
                   std::string& stored) {
        // With opens false no hook is set, and the result stays empty if the list refuses as
        // expected. The dash in stored stands for no document and is replaced only when a store
        // succeeds.
        Lines given;
        stored = "-";
        if (opens)
            test::whenModalShown<core::PlaceholderForm>([&](core::PlaceholderForm* entry) {
                // Taken first, while the entry form still holds what the list gave it for this
                // opening.
                given = entryFieldsOf(*entry);
                // A store that fails is told the user as the entry's store tells it.
                if (store) try {
                        // If this throws, the assignment does not happen and stored keeps its
                        // dash, so the list is told below that no document came about.
                        stored = test::StoreHeaderConsuming(td, ModeText(*entry, "DocTypeCode"));
                    } catch (...) {
                        core::ReportException(nullptr, std::current_exception());
                    }
                // This is the answer the list waits for: once the entry form closes, it finds the
                // new number, or the dash, in this field.
                entry->SetModeField("CreatedDocNumber", stored);
                entry->close();
            });
        // The outcome of the guarded call is not checked here; the tests look at the questions,
        // messages, reports and table rows it left behind.
        ui::runGuarded([&] { form.DocumentFromSelected(form.findChild<QAction*>(item)); });
        return given;
    }

    // As a member it is set up before the constructor's body runs and lasts until after the
    // destructor's body. The first service accepts its arguments and does nothing; the other two
    // are left empty.
    core::StockServicesInstallation stock{
        {[](core::Td&, std::string_view, std::string_view, std::string_view, std::string_view,
            std::string_view, std::string_view, std::string_view) {},
         {},
         {}}};
};

}  // namespace

TEST_F(DeliveryNoteListTest, TheMenuItemsOpenTheListOfTheirTypes) {
    core::Tzeribmainfm mainForm{td};
    const std::pair<const char*, const char*> cases[] = {{"szallitolevel", "EBS VBS VSZALLITO"},
                                                         {"esetibizomanyosi", "EBB VBB ESETI"}};
    for (const auto& [item, modes] : cases) {
        SCOPED_TRACE(item);
        mainForm.MenuItemClick(item);
        // Looks the form up without creating it, so a null here means that the menu item opened
        // nothing.
        auto* form = dynamic_cast<Tvszallevfm*>(core::ExistingFormOfClass("Tvszallevfm"));
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(form->DocTypeCode + " " + form->ReturnDocTypeCode + " " + form->ControlModule,
                  modes);
        // Closed before the next item, so that the visibility check there cannot pass on a window
        // left open by this one.
        form->close();
    }
}

TEST_F(DeliveryNoteListTest, TheStornoAndSiteFiltersHideRows) {
    // N1 to N5 and R1 differ in site and storno mark. B1 has a type this list was not opened for
    // and N6 is inactive, so neither may turn up under any filter setting below.
    doc("EBS", "N1", "V000001");
    doc("EBS", "N2", "V000001", "N", "02");
    doc("EBS", "N3", "V000001", "N", "");
    doc("EBS", "N4", "V000001", "X");
    doc("EBS", "N5", "V000001", "S");
    doc("VBS", "R1", "V000001", "N", "01", "N1");
    doc("EBB", "B1", "V000001");
    doc("EBS", "N6", "V000002");
    exec("update FORGFEJ set AKTIV = 'N' where BIZONYLAT = 'N6'");
    Tvszallevfm& form = list();
    auto* box = ui::findControl<QCheckBox>(&form, "cb_stornokis");
    auto* stornoItem = form.findChild<QAction*>("Astornkisltszanak1");
    auto* localItem = form.findChild<QAction*>("csakhelyi");
    // At start: only valid rows of the own site and those without a site.
    EXPECT_EQ(shown(form), (Lines{"N1", "N3", "R1"}));
    // The checkbox and the menu item show one setting. It is switched on through the box here and
    // off through the item further down, to see that each follows the other.
    box->click();
    EXPECT_TRUE(stornoItem->isChecked());
    EXPECT_EQ(shown(form), (Lines{"N1", "N3", "N4", "N5", "R1"}));
    localItem->trigger();
    EXPECT_FALSE(localItem->isChecked());
    EXPECT_EQ(shown(form), (Lines{"N1", "N2", "N3", "N4", "N5", "R1"}));
    stornoItem->trigger();
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(stornoItem->isChecked());
    // N2 of the other site stays while N4 and N5 go, so switching one filter must not reset the
    // other.
    EXPECT_EQ(shown(form), (Lines{"N1", "N2", "N3", "R1"}));
}

TEST_F(DeliveryNoteListTest, RowsAreColouredAsNotesAndReturns) {
    doc("EBS", "N1", "V000001");
    // N1 is marked as in use, which has its own colour, red, ahead of the black an ordinary note
    // gets.
    exec("update FORGFEJ set FOGLALT = 'ADM 2026.06.01 10:00' where BIZONYLAT = 'N1'");
    const std::pair<const char*, const char*> rows[] = {{"EBS", "N"}, {"EBS", "S"}, {"EBS", "X"},
                                                        {"VBS", "N"}, {"VBS", "S"}, {"VBS", "X"}};
    int n = 2;
    // The six pairs become N2 to N7, so with N1 in front the expected colours follow the numbers.
    for (const auto& [type, mark] : rows) doc(type, "N" + std::to_string(n++), "V000001", mark);
    Tvszallevfm& form = list();
    ui::findControl<QCheckBox>(&form, "cb_stornokis")->click();
    auto* sort = ui::findControl<QComboBox>(&form, "cb_sorrend");
    sort->setCurrentIndex(1);
    // Setting the index from code is not a choice made by a user, so the handler is called by hand
    // to put the rows in order.
    form.SortChosen(true);
    auto* grid = ui::findControl<ui::DBGrid>(&form, "g_fej");
    Lines colours;
    for (int row = 0; row < form.Headers().rowCount(); ++row) {
        ui::CellStyle style;
        // The grid's colouring is called directly for column 0 of each row, with a fresh style, so
        // nothing has to be painted and no colour carries over from the row before.
        grid->drawCellHandler()(grid, ui::GridRow(form.Headers(), row), 0, style);
        colours.push_back(style.textColor.name().toStdString());
    }
    EXPECT_EQ(colours,
              (Lines{"#ff0000", "#000000", "#0000ff", "#ff00ff", "#800080", "#008000", "#008080"}));
    EXPECT_EQ(form.findChild<QWidget*>("p_szin")->findChildren<QLabel*>().size(), 8);
}

TEST_F(DeliveryNoteListTest, SelectedNotesBecomeADocumentAndLeaveTheListWithTheirReturns) {
    // One run of the list's "make a document" action. The expected rows are written with a # in
    // place of the new number, which is known only after the store.
    struct Case {
        const char* name;
        const char* item;
        Lines marked;
        // The index of the chosen answer: 0 goes on to the entry form and 1 stops there, as the
        // two Nagykerszamla cases show.
        int answer;   // to "Gyűjtőszámlát készít?"
        bool store;   // by the entry form
        Lines given;  // to the entry form; empty: it is not opened
        Lines notes;  // "number AKTIV [SZAMLASZAM] [SORS]", # the new number; empty: untouched
        Lines returns;
        Lines asked, told;
    };
    const Lines untouched;
    const Case cases[] = {
        {"collective EBN",
         "Nagykerszamla",
         {"N1", "N2"},
         0,
         true,
         {"DocTypeCode=EBN", "BaseDocNumbers=N1,N2,", "BaseDocTypeCode=EBS",
          "ControlModule=VNAGYKER", "IsNewDocument=1", "IncludeDerivedDocs=1",
          "CollectiveInvoice=1"},
         {"N1 N [#] [-> EBN #]", "N2 N [#] [-> EBN #]", "N3 I [] []", "N4 I [] []"},
         {"R1 N [#] [-> EBN #]", "R2 I [] []", "R3 I [] []"},
         {"Gyűjtőszámlát készít?"},
         {}},
        {"transfer",
         "Raktarkoziatadas",
         {"N1", "N2"},
         0,
         true,
         {"DocTypeCode=MR-", "BaseDocNumbers=N1,N2,", "BaseDocTypeCode=EBS", "ControlModule=RKOZI",
          "IsNewDocument=1", "IncludeDerivedDocs=1", "CollectiveInvoice=0"},
         {"N1 N [] [-> MR- #]", "N2 N [] [-> MR- #]", "N3 I [] []", "N4 I [] []"},
         {"R1 N [#] [-> MR- #]", "R2 I [] []", "R3 I [] []"},
         {},
         {}},
        {"nothing stored",
         "kiskerszamla",
         {"N1"},
         0,
         false,
         {"DocTypeCode=EBK", "BaseDocNumbers=N1,", "BaseDocTypeCode=EBS", "ControlModule=VKISKER",
          "IsNewDocument=1", "IncludeDerivedDocs=1", "CollectiveInvoice=0"},
         untouched,
         untouched,
         {},
         {}},
        {"not as a collective invoice",
         "Nagykerszamla",
         {"N1", "N2"},
         1,
         true,
         {},
         untouched,
         untouched,
         {"Gyűjtőszámlát készít?"},
         {}},
        {"a note and a return",
         "kiskerszamla",
         {"N1", "R1"},
         0,
         true,
         {},
         untouched,
         untouched,
         {},
         {"Ez a típus nem válaszható ki"}},
        {"no contract",
         "nyugta",
         {"N3", "N4"},
         0,
         true,
         {},
         untouched,
         untouched,
         {},
         {"Ennek az ügyfélnek nem készíthető gyűjtőszámla,\nmert nincs kitöltve az erre "
          "vonatkozó szerződés adata."}},
    };
    // The cases share one database and the same forms, so rows, selection, messages and questions
    // are put back to a known start in each round.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("delete from FORGFEJ");
        doc("EBS", "N1", "V000001");
        doc("EBS", "N2", "V000001");
        doc("EBS", "N3", "V000002");
        doc("EBS", "N4", "V000002");
        // Three returns that differ in one point each: R1 belongs to N1 and must close with it, R2
        // carries the mark X and stays as it is even when its note N2 is closed, and R3 belongs to
        // a note of the other customer.
        doc("VBS", "R1", "V000001", "N", "01", "N1");
        doc("VBS", "R2", "V000001", "X", "01", "N2");
        doc("VBS", "R3", "V000002", "N", "01", "N3");
        // Taken before the action, so that a case expecting no change compares with the real rows
        // and need not spell them out.
        const Lines notesBefore = states("EBS"), returnsBefore = states("VBS");
        Tvszallevfm& form = list();
        // The list form may still hold the selection of the previous case, which would add its
        // notes to this one.
        form.HeaderGrid().clearSelectedRows();
        mark(form, c.marked);
        messages.clear();
        questions.clear();
        answers = {c.answer};
        std::string stored;
        // An empty given also means that the entry form must not open, so one field decides both
        // whether the hook is set and what is compared.
        EXPECT_EQ(makeFrom(form, c.item, !c.given.empty(), c.store, stored), c.given);
        EXPECT_EQ(questions, c.asked);
        EXPECT_EQ(messages, c.told);
        const auto expected = [&](const Lines& rows, const Lines& before) {
            if (rows.empty()) return before;
            Lines out;
            for (std::string row : rows) {
                // Replaces each # in the row: with stored = A7, "N1 N [#] [-> EBN #]" becomes "N1
                // N [A7] [-> EBN A7]". The number itself must not contain a #, or the search would
                // keep finding it.
                for (std::size_t at; (at = row.find('#')) != std::string::npos;)
                    row.replace(at, 1, stored);
                out.push_back(row);
            }
            return out;
        };
        EXPECT_EQ(states("EBS"), expected(c.notes, notesBefore));
        EXPECT_EQ(states("VBS"), expected(c.returns, returnsBefore));
        // The closed notes and their return have left the list.
        if (!c.notes.empty()) {
            // N1, N2 and R1 are inactive now. R2 is still active but hidden, since rows with a
            // storno mark are not shown by default.
            EXPECT_EQ(shown(form), (Lines{"N3", "N4", "R3"}));
        }
        // The entry form is told of a collective invoice for that one opening only.
        EXPECT_FALSE(
            ModeFlag(core::ModeFieldsOf(core::FormOfClass(td, "Tbizfelfm")), "CollectiveInvoice"));
        form.close();
    }
}

TEST_F(DeliveryNoteListTest, WithoutTheContractColumnOnlyTheCurrentNoteIsTaken) {
    // Done before the list is created, because the list settles by this column whether several
    // rows may be selected.
    ddl("alter table UGYFEL drop GYUJTOSZLA");
    doc("EBS", "N1", "V000001");
    doc("EBS", "N2", "V000001");
    Tvszallevfm& form = list();
    EXPECT_FALSE(form.HeaderGrid().multiSelect());
    mark(form, {"N1", "N2"});
    // Nothing could be selected, but mark has still moved the current row to N2, and that is the
    // note taken below.
    EXPECT_EQ(form.HeaderGrid().selectedCount(), 0);
    std::string stored;
    const Lines given = makeFrom(form, "Nagykerszamla", true, true, stored);
    ASSERT_GE(given.size(), 2u);
    // Index 1 is the second name in the fixed order of entryFieldsOf; the size is asserted first
    // so that this read stays inside the list.
    EXPECT_EQ(given[1], "BaseDocNumbers=N2,");
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(states("EBS"),
              (Lines{"N1 I [] []", "N2 N [" + stored + "] [-> EBN " + stored + "]"}));
}

TEST_F(DeliveryNoteListTest, AFailedClosingLeavesNotesAndReturnsAsTheyWere) {
    doc("EBS", "N1", "V000001");
    doc("EBS", "N2", "V000001");
    doc("VBS", "R1", "V000001", "N", "01", "N2");
    ddl("create exception E_TEST_CLOSING 'closing refused'");
    // Fires only when a return is being made inactive, so the closing of R1 fails and with it the
    // store that was to close N1, N2 and R1 together.
    ddl("create trigger T_TEST_CLOSING for FORGFEJ before update as begin if (new.TIPUS = 'VBS' "
        "and new.AKTIV = 'N') then exception E_TEST_CLOSING; end");
    const Lines notesBefore = states("EBS"), returnsBefore = states("VBS");
    Tvszallevfm& form = list();
    mark(form, {"N1", "N2"});
    std::string stored;
    makeFrom(form, "Nagykerszamla", true, true, stored);
    // The notes close with the document, in its store: nothing of it is stored, and the user is
    // told why.
    EXPECT_EQ(stored, "-");
    ASSERT_EQ(reports.size(), 1u);
    try {
        // The report holds the exception as a pointer, so it has to be thrown again to read its
        // text. The database puts more around the message, hence a search and not an equality.
        std::rethrow_exception(reports[0].error);
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("closing refused"), std::string::npos) << e.what();
    }
    EXPECT_EQ(states("EBS"), notesBefore);
    EXPECT_EQ(states("VBS"), returnsBefore);
    // The header of the new invoice must be gone too, not just the changes to the notes.
    EXPECT_EQ(column("select count(*) from FORGFEJ where TIPUS = 'EBN'"), (Lines{"0"}));
}

TEST_F(DeliveryNoteListTest, CancellingANoteNamesItsReturnsToCancel) {
    doc("EBS", "N1", "V000001");
    doc("VBS", "R1", "V000001", "N", "01", "N1");
    // R2 belongs to the same note but already has the mark X, so the message may name R1 alone.
    doc("VBS", "R2", "V000001", "X", "01", "N1");
    Lines calls;
    // Lives until the end of the test. The lambda writes into calls, which is declared before it
    // and so outlives it.
    DocumentPrintingInstallation printing{
        {[&](core::Td&, const std::string& type, const std::string& number, int version,
             bool previewOnly) {
             calls.push_back(type + " " + number + " " + std::to_string(version) +
                             (previewOnly ? " preview" : ""));
             return 0;
         },
         {},
         {},
         {}}};
    // A note of the closed period is cancelled all the same.
    exec("update CEG set ZARAS = '2026.12.31'");
    core::Td::ReopenQuery(td.q_ceg);
    Tvszallevfm& form = list();
    ASSERT_TRUE(form.Headers().Locate("BIZONYLAT", std::string("N1"), {}));
    form.Storno();
    const Lines storno = column(
        "select BIZONYLAT from FORGFEJ where TIPUS = 'EBS' and "
        "STORNOJEL = 'S'");
    ASSERT_EQ(storno.size(), 1u);
    // The printing dialog is asked for the new storno document in its version 1, not for the
    // cancelled note, and not as a preview.
    EXPECT_EQ(calls, (Lines{"EBS " + storno[0] + " 1"}));
    EXPECT_EQ(messages, (Lines{"Le KELL stornózni az alábbi visszáru bizonylat(ok)at is:\nR1,"}));
    // The list only tells the user about R1: both returns remain active and keep their marks.
    EXPECT_EQ(column("select BIZONYLAT || ' ' || AKTIV || STORNOJEL from FORGFEJ where TIPUS = "
                     "'VBS' order by 1"),
              (Lines{"R1 IN", "R2 IX"}));
}

TEST_F(DeliveryNoteListTest, ReturnsArePermittedFromNotesOnly) {
    doc("EBS", "N1", "V000001");
    doc("EBS", "N2", "V000001");
    doc("VBS", "R1", "V000001", "N", "01", "N1");
    Tvszallevfm& form = list();
    ASSERT_TRUE(form.Headers().Locate("BIZONYLAT", std::string("R1"), {}));
    // Nothing is selected yet, so the current row decides, and that is a return. The second call
    // has two notes selected and meets the other refusal.
    form.ReturnAgainstThis();
    mark(form, {"N1", "N2"});
    form.ReturnAgainstThis();
    EXPECT_EQ(messages, (Lines{"Ez egy visszáru. Erről nem készíthet másik visszárut.",
                               "Egyszerre csak egy bizonylatról visszáruzhat."}));
    // The lookup does not create the form, so null shows that neither attempt got as far as
    // opening the return window.
    EXPECT_EQ(core::ExistingFormOfClass("Tvisszaru2fm"), nullptr);
}

TEST_F(DeliveryNoteListTest, TheFormsNotWrittenYetGetTheirFields) {
    doc("EBS", "N1", "V000001");
    // A version other than 1 shows that OrigDocVersion is taken from the row and not assumed.
    exec("update FORGFEJ set VERZIO = 3 where BIZONYLAT = 'N1'");
    struct Case {
        const char* className;
        // A pointer to the list's method, so that one loop can run four different actions.
        void (Tvszallevfm::*action)();
        bool modal;
        Lines fields;
    };
    const Case cases[] = {
        {"Tbizossz2fm",
         &Tvszallevfm::Summary,
         true,
         {"DocTypeCode=EBS", "DocTypeFilter=where kod='EBS' or kod='VBS'", "CustomerCode="}},
        {"Tvisszaru2fm",
         &Tvszallevfm::ReturnAgainstThis,
         true,
         {"OrigDocTypeCode=EBS", "OrigDocNumber=N1", "OrigDocVersion=3",
          "ControlModule=VSZALLITO"}},
        {"Tosszevezetfm",
         &Tvszallevfm::Matching,
         true,
         {"DocTypeCode=EBS", "UnsettledOnly=0", "MatchedActiveFlag=N"}},
        {"Tekaerfm",
         &Tvszallevfm::Ekaer,
         false,
         {"DocTypeCode=EBS", "DocNumbers=N1,", "DocCount=1", "WeightCheckOnly=0"}},
    };
    Tvszallevfm& form = list();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        // A modal window would hold the action until someone closed it. The non-modal one gets no
        // hook, as a hook set for it could be left waiting with nothing to close.
        if (c.modal)
            test::whenModalShown<core::PlaceholderForm>(
                [](core::PlaceholderForm* stand) { stand->close(); });
        (form.*c.action)();
        // The class is not registered in this fixture, so a placeholder was made for it. It can
        // still be found after closing, with the fields it was given.
        auto* stand = dynamic_cast<core::PlaceholderForm*>(core::ExistingFormOfClass(c.className));
        ASSERT_NE(stand, nullptr);
        EXPECT_EQ(fieldsOf(*stand), c.fields);
        stand->hide();
    }
}

TEST_F(DeliveryNoteListTest, PrintsTakeTheRowsVersionAndTheInactiveOneItsGreatest) {
    doc("EBS", "N1", "V000001");
    // The active row becomes version 2 before the inactive version 1 is inserted beside it, so a
    // print that picked the wrong row of N1 would show in the log.
    exec("update FORGFEJ set VERZIO = 2 where BIZONYLAT = 'N1'");
    exec(
        "insert into FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, RAKTAR, EV) values "
        "('EBS', 'N1', 1, 'N', 'N', '1', '2026')");
    exec(
        "insert into FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, RAKTAR, EV) values "
        "('EBN', 'I1', 4, 'N', 'N', '1', '2026')");
    Lines calls;
    // Three callbacks write into one list, so the final comparison checks the order of the calls
    // as well as their arguments.
    DocumentPrintingInstallation printing{
        {[&](core::Td&, const std::string& type, const std::string& number, int version, bool) {
             calls.push_back("dialog " + type + " " + number + " " + std::to_string(version));
             return 0;
         },
         [&](core::Td&, const std::string& type, const std::string& number, bool preview,
             int version) {
             calls.push_back("print " + type + " " + number + " " + std::to_string(version) +
                             (preview ? " preview" : ""));
             return 0;
         },
         [&](core::Td&, int copies, bool) { calls.push_back("copies " + std::to_string(copies)); },
         {}}};
    Tvszallevfm& form = list();
    ui::findControl<QPushButton>(&form, "sb_print")->click();
    ui::findControl<QPushButton>(&form, "sb_preview")->click();
    form.findChild<QAction*>("nemaktiv")->trigger();
    QWidget* panel = form.findChild<QWidget*>("p_nemaktiv");
    EXPECT_TRUE(panel->isVisible());
    // Typed in small letters on purpose of the check below, which expects the type as EBN. I1 has
    // no active version, so it is not in the list and can be reached only through this panel.
    ui::findControl<QLineEdit>(&form, "e_tipus")->setText("ebn");
    ui::findControl<QLineEdit>(&form, "e_bizonylat")->setText("I1");
    ui::findControl<QPushButton>(&form, "b_mehet")->click();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(calls, (Lines{"dialog EBS N1 2", "print EBS N1 2 preview", "copies 1",
                            "print EBN I1 4 preview"}));
}
