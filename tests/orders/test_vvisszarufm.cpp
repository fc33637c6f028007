/*
 * Drives the Tvvisszarufm list through its menu items, over documents that the base fixture writes
 * to FORGFEJ and FORGSOR. A test stores its documents, shows the form through list(), then
 * triggers an item by its action name and checks the form, the tables or the recorded traffic. The
 * entry form is a placeholder, so what it will do must be queued before the click that opens it:
 * told and made then carry the request it received and the number it reported. Printing ends in
 * recording handlers that append to calls.
 */
#include <gtest/gtest.h>

#include <QAction>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/docentry.h"
#include "core/ui/formcatalog.h"
#include "core/ui/placeholderform.h"
#include "core/ui/zeribmainfm.h"
#include "documents/docprinting.h"
#include "orders/ui/vvisszarufm.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbgrid.h"
#include "receiptsfixture.h"
#include "uitest.h"

using namespace zerib;
using namespace zerib::orders;
using Lines = std::vector<std::string>;

namespace {

// Each test gets an empty form registry and its own recorders, so forms, messages and calls of one
// test do not reach the next.
class ReturnListFormTest : public test::ReceiptsFixture {
  protected:
    // The application object comes first because Qt widgets cannot be made without one. The
    // registry is emptied before the classes are registered, and the working year is set to the
    // year that the listed documents are expected to belong to.
    ReturnListFormTest() {
        test::uiApplication();
        ui::forms().clear();
        td.WorkingYear = "2026";
        core::RegisterFormClass<Tvvisszarufm>("Tvvisszarufm");
        // The entry form stands in as a placeholder: each test says what it stores.
        core::RegisterFormClass("Tbizfelfm", [](core::Td&) -> ui::Form& {
            return ui::forms().getByName(
                "bizfelfm", [] { return std::make_unique<core::PlaceholderForm>("bizfelfm"); });
        });
    }
    ~ReturnListFormTest() override {
        for (ui::Form* form : ui::forms().forms()) form->hide();
        ui::forms().clear();
    }
    // The list as the menu items of the table open it.
    Tvvisszarufm& list(const std::string& type, const std::string& second,
                       const std::string& module) {
        // The cast is to a reference, so a form of another class throws std::bad_cast here instead
        // of handing a null pointer to the test.
        auto& form = dynamic_cast<Tvvisszarufm&>(core::FormOfClass(td, "Tvvisszarufm"));
        form.DocTypeCode = type;
        form.InvoiceReturnDocTypeCode = second;
        form.ControlModule = module;
        // The types and the request to read again must be set before the form is shown, because
        // showing it is what reads the list: tests use Headers() straight after this call. Hiding
        // first makes the show a real one when the form is already visible from an earlier call.
        form.NeedsRequery = true;
        form.hide();
        form.showNonModal();
        return form;
    }
    // "type label colour" of the listed rows, sorted.
    Lines shownWithColours(Tvvisszarufm& form) {
        auto* grid = ui::findControl<ui::DBGrid>(&form, "DBGrid1");
        Lines result;
        db::Query& q = form.Headers();
        for (int row = 0; row < q.rowCount(); ++row) {
            ui::CellStyle style;
            // The grid's own draw handler is called for column 0 with a blank style, so the colour
            // is obtained without painting anything on a screen.
            grid->drawCellHandler()(grid, ui::GridRow(q, row), 0, style);
            result.push_back(
                q.valueAt(row, q.FieldByName("TIPUS").Index()).asString() + " " +
                labelled(q.valueAt(row, q.FieldByName("BIZONYLAT").Index()).asString()) + " " +
                style.textColor.name().toStdString());
        }
        // Sorted, so that the expected rows do not depend on the order the list's query gives.
        std::sort(result.begin(), result.end());
        return result;
    }
    static bool shown(Tvvisszarufm& form, const char* item) {
        // The name must be that of an existing action, as findChild gives null for an unknown one.
        // The same holds for click().
        return form.findChild<QAction*>(item)->isVisible();
    }
    void click(Tvvisszarufm& form, const char* item) {
        ui::runGuarded([&] { form.findChild<QAction*>(item)->trigger(); });
    }
    // The entry form stores the header of the type it was opened for (the widened numbers'
    // schema has lost the keys the entry store's writes need). What it was told is kept.
    void entryStores() {
        test::whenModalShown<core::PlaceholderForm>([this](core::PlaceholderForm* entry) {
            // The order here is the order the tests expect in told: type, base numbers, base type,
            // module, then the derived flag. These are read before anything is stored, and told[0]
            // decides the type of the header made next.
            told = {core::ModeText(*entry, "DocTypeCode"), core::ModeText(*entry, "BaseDocNumbers"),
                    core::ModeText(*entry, "BaseDocTypeCode"),
                    core::ModeText(*entry, "ControlModule"),
                    core::ModeFlag(*entry, "IncludeDerivedDocs") ? "derived" : "-"};
            made = test::StoreHeaderConsuming(td, told[0]);
            // Both fields are set before close(), since the list reads the outcome only once the
            // modal form has ended.
            entry->SetModeField("CreatedDocNumber", made);
            entry->SetModeField("DocumentStored", true);
            entry->close();
        });
    }
    void entryStoresNothing() {
        test::whenModalShown<core::PlaceholderForm>([](core::PlaceholderForm* entry) {
            // DocumentStored is left unset while the number is a non-empty "-", so a list that
            // judged success by a filled number alone would be caught.
            entry->SetModeField("CreatedDocNumber", std::string("-"));
            entry->close();
        });
    }

    Lines told;
    std::string made;
    Lines calls;
    // Declared after calls, and so destroyed before it: the handlers write to calls through this.
    // An entry reads like "dialog VBN <number> 2", the last figure being the document version.
    documents::DocumentPrintingInstallation printing{
        {[this](core::Td&, const std::string& type, const std::string& number, int version, bool) {
             calls.push_back("dialog " + type + " " + number + " " + std::to_string(version));
             return 0;
         },
         [this](core::Td&, const std::string& type, const std::string& number, bool preview,
                int version) {
             calls.push_back("print " + type + " " + number + " " + std::to_string(version) +
                             (preview ? " preview" : ""));
             return 0;
         },
         [this](core::Td&, int copies, bool) {
             calls.push_back("copies " + std::to_string(copies));
         },
         {}}};
};

}  // namespace

TEST_F(ReturnListFormTest, EachListShowsItsTypesOfTheYearWithItsColoursAndItems) {
    receipt("VBN", "V1", "V000001");
    receipt("VBV", "VV", "V000001");
    receipt("VBN", "V2025", "V000001", "2025");
    // A return stored again: its later version alone is listed.
    receipt("VBN", "VR", "V000001");
    nextVersion("VBN", "VR", "V000001");
    receipt("VBN", "VX", "V000001");
    cancel("VBN", "VX");
    receipt("SBS", "SB");
    const std::string teal = "#008080", black = "#000000", fuchsia = "#ff00ff", blue = "#0000ff";
    // The VBN list also holds the VBV document, in teal. The cancelled VX gives two rows, itself
    // in fuchsia and its storno in blue, while V2025 must be missing because it belongs to another
    // year. SBS is passed as both types and must still list its document once; VBK has no
    // documents and gets neither item.
    const struct {
        const char* type;
        const char* second;
        Lines rows;
        bool invoiceBased, noteInvoice;
    } cases[] = {
        {"VBN",
         "VBV",
         {"VBN V1 " + black, "VBN VR " + black, "VBN VX " + fuchsia, "VBN VX storno " + blue,
          "VBV VV " + teal},
         true,
         false},
        {"SBS", "SBS", {"SBS SB " + black}, false, true},
        {"VBK", "VBK", {}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        Tvvisszarufm& form = list(c.type, c.second, "VNAGYKER");
        EXPECT_EQ(shownWithColours(form), c.rows);
        EXPECT_EQ(shown(form, "ujbizvevoszamla"), c.invoiceBased);
        EXPECT_EQ(shown(form, "errorlszamla"), c.noteInvoice);
    }
}

TEST_F(ReturnListFormTest, TheReturnInvoiceOfANoteMarksEveryVersionOfTheNoteHeaderOnly) {
    // The seven-character case must stay first: widening the document numbers changes the schema,
    // and nothing in the loop changes it back.
    const struct {
        const char* name;
        bool wide;
    } cases[] = {
        {"seven characters", false},
        {"nine characters", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string note = "SB2600001";
        if (c.wide) {
            widenDocNumbers();
            wideReceipt("SBS", note, 1, "N");
            wideReceipt("SBS", note, 2);
        } else {
            note = receipt("SBS", c.name);
            nextVersion("SBS", c.name);
        }
        Tvvisszarufm& form = list("SBS", "SBS", "BEVSZLEV");
        // The item works on the current row, so the note has to be the current one before the
        // click.
        ASSERT_TRUE(form.Headers().Locate("BIZONYLAT", note, {}));
        entryStores();
        click(form, "errorlszamla");
        // The note's number travels as a list closed by a comma, as in "SB2600001,", and the
        // module handed on is BEVSZLA although the list itself was opened with BEVSZLEV.
        EXPECT_EQ(told, (Lines{"SBK", note + ",", "SBS", "BEVSZLA", "derived"}));
        ASSERT_FALSE(made.empty());
        // The headers carry the invoice; the lines are as they were (the first version's
        // retired with it).
        EXPECT_EQ(column("select VERZIO || ' ' || AKTIV || ' ' || SZAMLASZAM || ' ' || SORS || "
                         "' ' || (select min(S.AKTIV) from FORGSOR S where S.TIPUS = F.TIPUS and "
                         "S.BIZONYLAT = F.BIZONYLAT and S.VERZIO = F.VERZIO) from FORGFEJ F "
                         "where TIPUS = 'SBS' and BIZONYLAT = '" +
                         note + "' order by VERZIO"),
                  (Lines{"1 N " + made + " -> SBK " + made + " N",
                         "2 N " + made + " -> SBK " + made + " I"}));
        // The marked note has dropped out of the list by now, and the form still asks for a fresh
        // read at its next showing.
        EXPECT_TRUE(form.NeedsRequery);
        EXPECT_EQ(form.Headers().rowCount(), 0);
        // Lines go before their headers, so that no line is left without one and the next case
        // starts with no SBS document.
        exec("delete from FORGSOR where TIPUS = 'SBS'");
        exec("delete from FORGFEJ where TIPUS = 'SBS'");
    }
}

TEST_F(ReturnListFormTest, AnEntryThatStoredNothingMarksNoNote) {
    receipt("SBS", "SB");
    Tvvisszarufm& form = list("SBS", "SBS", "BEVSZLEV");
    entryStoresNothing();
    click(form, "errorlszamla");
    // list() had set this flag, so finding it false means that the list was read and that the
    // empty entry did not ask for another read.
    EXPECT_FALSE(form.NeedsRequery);
    EXPECT_EQ(versions("SBS"), Lines{"SB 1 I/I []"});
}

TEST_F(ReturnListFormTest, TheEdiTestIsRefusedForTheSecondType) {
    const std::string vv = receipt("VBV", "VV", "V000001");
    Tvvisszarufm& form = list("VBN", "VBV", "VNAGYKER");
    // The list was opened for VBN, but the chosen row is a VBV one: the refusal must follow the
    // row's own type and name it.
    ASSERT_TRUE(form.Headers().Locate("BIZONYLAT", vv, {}));
    click(form, "EDIteszt1");
    EXPECT_EQ(messages, Lines{"Erről a bizonylatról (VBV) nem készülhet EDI számla"});
}

TEST_F(ReturnListFormTest, ANewReturnBasedOnAnInvoiceIsOfTheSecondType) {
    Tvvisszarufm& form = list("VBN", "VBV", "VNAGYKER");
    entryStores();
    click(form, "ujbizvevoszamla");
    EXPECT_EQ(told, (Lines{"VBV", "", "VBV", "VNAGYKER", "-"}));
    // The list was empty before the click, so the current document can only be the one just made;
    // the form moved to it by itself.
    EXPECT_EQ(form.CurrentDocTypeCode(), "VBV");
    EXPECT_EQ(form.CurrentDocNumber(), made);
}

TEST_F(ReturnListFormTest, TheMenuReadsTheListAgainOnlyWhenItsItemAsksOrTheTypeChanged) {
    receipt("VBN", "V1", "V000001");
    receipt("VBD", "VD", "V000001");
    core::Tzeribmainfm mainForm{td};
    const auto open = [&](const char* item) -> Tvvisszarufm& {
        // Hidden first, so that the menu item has to show the form again. Before the first opening
        // there is no such form and the pointer is null.
        if (auto* shown = core::ExistingFormOfClass("Tvvisszarufm")) shown->hide();
        mainForm.MenuItemClick(item);
        return dynamic_cast<Tvvisszarufm&>(*core::ExistingFormOfClass("Tvvisszarufm"));
    };
    Tvvisszarufm& form = open("Vevovisszaru");
    EXPECT_EQ(form.DocTypeCode + " " + form.InvoiceReturnDocTypeCode + " " + form.ControlModule,
              "VBN VBV VNAGYKER");
    EXPECT_EQ(form.Headers().rowCount(), 1);
    // Stored while the form is already filled, so the row count tells whether the list was read
    // again: 1 means the old rows, 2 the new ones.
    receipt("VBN", "V3", "V000001");
    const struct {
        const char* item;
        int rows;
        bool currency;
    } cases[] = {
        {"Vevovisszaru", 1, false},  // the same type: not read again
        {"devbelfvissz", 1, true},   // always read again
        {"Vevovisszaru", 2, false},  // the type changed
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        open(c.item);
        EXPECT_TRUE(form.isVisible());
        // The reference from the first opening is used throughout, so the menu must keep reusing
        // one form object.
        EXPECT_EQ(form.Headers().rowCount(), c.rows);
        auto* grid = ui::findControl<ui::DBGrid>(&form, "DBGrid1");
        EXPECT_EQ(grid->column(grid->columnOfField("DEVIZANEM")).visible, c.currency);
        EXPECT_EQ(grid->column(grid->columnOfField("BRUTTO")).visible, !c.currency);
    }
}

TEST_F(ReturnListFormTest, AModifiedReturnIsCancelledInItsCurrentVersion) {
    const std::string v1 = receipt("VBN", "V1", "V000001");
    nextVersion("VBN", "V1", "V000001");
    Tvvisszarufm& form = list("VBN", "VBV", "VNAGYKER");
    ASSERT_TRUE(form.Headers().Locate("BIZONYLAT", v1, {}));
    // Queued before the click, because a question raised by the item is answered while it runs.
    answers = {0};
    click(form, "Bizonylatstorno");
    const Lines storno =
        column("select BIZONYLAT from FORGFEJ where TIPUS = 'VBN' and STORNOJEL = 'S'");
    ASSERT_EQ(storno.size(), 1u) << (messages.empty() ? "" : messages[0]);
    // Version 1 is inactive, so a storno asked for it would have been refused; the storno
    // marks the number in every version.
    EXPECT_EQ(column("select VERZIO || ' ' || STORNOJEL from FORGFEJ where TIPUS = 'VBN' and "
                     "BIZONYLAT = '" +
                     v1 + "' order by VERZIO"),
              (Lines{"1 X", "2 X"}));
    // The storno is a new document with a version count of its own, hence 1 here although version
    // 2 was cancelled.
    EXPECT_EQ(calls, Lines{"dialog VBN " + storno[0] + " 1"});
    EXPECT_EQ(form.CurrentDocNumber(), storno[0]);
    EXPECT_TRUE(form.NeedsRequery);
}

TEST_F(ReturnListFormTest, PrintingTheRowsVersionClearsTheReReading) {
    const std::string v1 = receipt("VBN", "V1", "V000001");
    nextVersion("VBN", "V1", "V000001");
    Tvvisszarufm& form = list("VBN", "VBV", "VNAGYKER");
    const struct {
        const char* item;
        Lines calls;
    } cases[] = {
        {"nyomtatora", {"dialog VBN " + v1 + " 2"}},
        {"kepernyore", {"copies 1", "print VBN " + v1 + " 2 preview"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        // Set again for each item, so that the check below proves that this very item cleared it.
        // The printed version must be 2, the listed row's, and the screen item must go straight to
        // a preview without the dialog.
        form.NeedsRequery = true;
        calls.clear();
        click(form, c.item);
        EXPECT_EQ(calls, c.calls);
        EXPECT_FALSE(form.NeedsRequery);
    }
}
