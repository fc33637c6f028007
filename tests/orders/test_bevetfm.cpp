// The goods-receipt list driven offscreen on the demo database: opened from its menu items,
// receipts entered, cancelled, returned, matched and invoiced from delivery notes, the notes
// and returns read back from Firebird, the prints and the forms it opens.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/docentry.h"
#include "core/ui/formcatalog.h"
#include "core/ui/placeholderform.h"
#include "core/ui/zeribmainfm.h"
#include "documents/docexchange.h"
#include "documents/docprinting.h"
#include "documents/ui/helyesbitoinditfm.h"
#include "documents/ui/osszevezetfm.h"
#include "documents/ui/visszaru2fm.h"
#include "orders/bevet.h"
#include "orders/ui/bevetfm.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbgrid.h"
#include "receiptsfixture.h"
#include "uitest.h"

using namespace zerib;
using namespace zerib::orders;
using Lines = std::vector<std::string>;

namespace {

const char* const kPriceQuestion = "1 db cikkre képezhető automatikusan ár.\r\rIndulhat?";

// Runs the real list form against a real database, with the entry form, the printing and the
// messages replaced by recorders. A test stores its receipts, opens the list with list(), arms
// what the next modal form will do (entryStores and its siblings), then triggers a menu item with
// click(). The arming has to come first: the modal form opens inside the click and holds it until
// the armed handler closes the form. What the entry was told and what it made is then compared
// with the rows read back from Firebird.
class ReceiptListFormTest : public test::ReceiptsFixture {
  protected:
    // The form registry outlives a test, so it is cleared before the classes are registered. The
    // four forms whose own fields or behaviour the tests look at are registered as themselves.
    ReceiptListFormTest() {
        test::uiApplication();
        ui::forms().clear();
        core::RegisterFormClass<Tbevetfm>("Tbevetfm");
        core::RegisterFormClass<documents::Tvisszaru2fm>("Tvisszaru2fm");
        core::RegisterFormClass<documents::Thelyesbitoinditfm>("Thelyesbitoinditfm");
        core::RegisterFormClass<documents::Tosszevezetfm>("Tosszevezetfm");
        // The entry form stands in as a placeholder: each test says what it stores.
        core::RegisterFormClass("Tbizfelfm", [](core::Td&) -> ui::Form& {
            // The factory hands out a reference, so the placeholder has to live on in the registry
            // under its name. That also lets a test fetch the entry form by its class and set the
            // fields the list will read from it.
            return ui::forms().getByName(
                "bizfelfm", [] { return std::make_unique<core::PlaceholderForm>("bizfelfm"); });
        });
        // B001's group prices automatically after a receipt.
        exec("UPDATE SZ_ACSOP1 SET AUTOMATAR = 'B' WHERE KOD = 'VEG'");
    }
    // The forms are hidden before the registry lets go of them, so none is destroyed while still
    // on the screen.
    ~ReceiptListFormTest() override {
        for (ui::Form* form : ui::forms().forms()) form->hide();
        ui::forms().clear();
        // The services are shared by the whole process and NothingMadeConsumesNothing empties
        // them. The copy in savedExchange was taken as the fixture's members were built, before a
        // test body could change anything, and without this line later tests would run on the
        // emptied set.
        documents::documentExchangeServices() = savedExchange;
    }

    // The list as the delivery-note item opens it, or as another item of the table would.
    Tbevetfm& list(const std::string& type = "BBS") {
        auto& form = dynamic_cast<Tbevetfm&>(core::FormOfClass(td, "Tbevetfm"));
        // Each mode field is assigned on each call, the empty ones too, so a second list() in the
        // same test carries nothing over from the type before. With "BBS" the invoice items get
        // BBK with BEVSZLA and BBD with BEVSZLADEV; with another type both pairs are blank.
        const bool notes = type == "BBS";
        form.DocTypeCode = type;
        form.ControlModule = notes ? "BEVSZLEV" : "BEVSZLA";
        form.SecondDocTypeCode = "";
        form.InvoiceDocTypeCode = notes ? "BBK" : "";
        form.InvoiceControlModule = notes ? "BEVSZLA" : "";
        form.CurrencyInvoiceDocTypeCode = notes ? "BBD" : "";
        form.CurrencyInvoiceControlModule = notes ? "BEVSZLADEV" : "";
        form.DeliveryNoteMode = notes;
        // A list still visible from an earlier call is hidden first, so that showNonModal counts
        // as a new showing and works with the fields just set.
        form.hide();
        form.showNonModal();
        return form;
    }
    // Selects exactly the rows of these labels, dropping an earlier selection. The labels must be
    // among the listed rows: a cancelled note is found only while the stornos are shown. A failed
    // ASSERT leaves this helper alone, and the calling test runs on.
    void mark(Tbevetfm& form, const Lines& labels) {
        form.HeaderGrid().clearSelectedRows();
        for (const std::string& label : labels) {
            ASSERT_TRUE(form.Headers().Locate("BIZONYLAT", no(label), {}));
            form.HeaderGrid().setCurrentRowSelected(true);
        }
    }
    // Makes the label's row the current one with no row selected, the state in which an action
    // works on the current row alone.
    void standOn(Tbevetfm& form, const std::string& label) {
        form.HeaderGrid().clearSelectedRows();
        ASSERT_TRUE(form.Headers().Locate("BIZONYLAT", no(label), {}));
    }
    // "type label" of the listed rows, sorted.
    Lines shown(Tbevetfm& form) {
        // The rows are read by index and not by stepping the query, so looking at the list does
        // not move the row it stands on. The sort makes the result independent of the list's own
        // order.
        Lines rows;
        db::Query& q = form.Headers();
        for (int row = 0; row < q.rowCount(); ++row)
            rows.push_back(q.valueAt(row, q.FieldByName("TIPUS").Index()).asString() + " " +
                           labelled(q.valueAt(row, q.FieldByName("BIZONYLAT").Index()).asString()));
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    // Asks the grid's own draw handler for the style of column 0, row by row, without painting
    // anything. Each row starts from a fresh CellStyle, so a colour cannot carry over from the row
    // before. A row reads like "K1 #ff00ff".
    Lines colours(Tbevetfm& form) {
        auto* grid = ui::findControl<ui::DBGrid>(&form, "DBGrid1");
        Lines result;
        db::Query& q = form.Headers();
        for (int row = 0; row < q.rowCount(); ++row) {
            ui::CellStyle style;
            grid->drawCellHandler()(grid, ui::GridRow(q, row), 0, style);
            result.push_back(
                labelled(q.valueAt(row, q.FieldByName("BIZONYLAT").Index()).asString()) + " " +
                style.textColor.name().toStdString());
        }
        std::sort(result.begin(), result.end());
        return result;
    }
    // Here item is the object name of one of the form's actions: findChild returns null for an
    // unknown name and the result is used at once.
    void click(Tbevetfm& form, const char* item) {
        ui::runGuarded([&] { form.findChild<QAction*>(item)->trigger(); });
    }
    // The entry form stores a document of the type it was opened for through the entry store,
    // with what the list handed it to consume: one line of the article, kept under the label
    // "new". What it was told is kept in told; a store that failed leaves made empty.
    void entryStores(const std::string& article = "B001") {
        // The handler runs after this function has returned, so article is captured by value.
        test::whenModalShown<core::PlaceholderForm>([this, article](core::PlaceholderForm* entry) {
            // The order matters: told[0] is the type the store below uses, told[1] the base
            // numbers, and the tests compare the whole list by position.
            told = {core::ModeText(*entry, "DocTypeCode"), core::ModeText(*entry, "BaseDocNumbers"),
                    core::ModeText(*entry, "BaseDocTypeCode"),
                    core::ModeText(*entry, "ControlModule"),
                    core::ModeFlag(*entry, "IncludeDerivedDocs") ? "derived" : "-"};
            // Emptied before the store, so that a failure cannot leave the number of an earlier
            // document standing as this one's.
            made.clear();
            if (beforeStore) beforeStore();
            try {
                // The consumption the list left in td goes into the same store as the document, so
                // a failure to retire a note surfaces here as a failure of the store itself.
                made = receipt(told[0], "new", "S000001", "2026", article, td.EntryConsumption);
            } catch (const std::exception& e) {
                // Caught here so that the entry can still answer and close: an exception leaving
                // the handler would skip both.
                storeFailures.push_back(e.what());
            }
            // The answer the list reads once the entry has closed: the new number with
            // DocumentStored true, or "-" with false when the store failed.
            entry->SetModeField("CreatedDocNumber", made.empty() ? std::string("-") : made);
            entry->SetModeField("DocumentStored", !made.empty());
            entry->close();
        });
    }
    // The entry form stores the header of the type it was opened for alone, as in a schema whose
    // widened numbers lost the keys the entry store's writes need.
    void entryStoresHeader() {
        test::whenModalShown<core::PlaceholderForm>([this](core::PlaceholderForm* entry) {
            told = {core::ModeText(*entry, "DocTypeCode"),
                    core::ModeText(*entry, "BaseDocNumbers")};
            // The type comes from told[0], so told has to be filled first. It holds two items
            // here, the type and the base numbers.
            made = test::StoreHeaderConsuming(td, told[0]);
            entry->SetModeField("CreatedDocNumber", made);
            entry->SetModeField("DocumentStored", true);
            entry->close();
        });
    }
    // The entry form closed without storing: "-", or "-1" when no number could be drawn.
    void entryStoresNothing(const std::string& answer) {
        // Sets the answer alone and leaves DocumentStored untouched. That told is filled shows the
        // test that the entry did open before nothing was made.
        test::whenModalShown<core::PlaceholderForm>([this, answer](core::PlaceholderForm* entry) {
            told = {core::ModeText(*entry, "DocTypeCode")};
            entry->SetModeField("CreatedDocNumber", answer);
            entry->close();
        });
    }

    // What the entry form was last opened with; still empty at the end of a test in which no entry
    // was answered.
    Lines told;
    std::string made;
    Lines storeFailures;
    std::function<void()> beforeStore;  // what another desk does while the entry is open
    // The printing calls in the order they came, as text: the kind of call first, then type,
    // number and version.
    Lines calls;
    // The recorders write to calls, which is declared above them and so is built before them and
    // destroyed after them. Nothing reaches a printer, and the dialog and the print both answer 0.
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
    documents::DocumentExchangeServices savedExchange = documents::documentExchangeServices();
};

TEST_F(ReceiptListFormTest, EachMenuItemOpensTheListOfItsTypeUnderItsCaption) {
    // One receipt of each type, all under one label: the types' counters may give them the
    // same number.
    for (const char* type : {"BBS", "BBK", "BBD", "BBB", "BBU", "BBN", "BIS", "BIK"})
        receipt(type, "R");
    td.HasArticleCostCode = true;
    core::Tzeribmainfm mainForm{td};
    const struct {
        const char* item;
        const char* caption;
        const char* fields;  // type, second type, invoice types, delivery-note mode
        Lines rows;
        const char* items;  // the conditional items shown
        bool forints;
    } cases[] = {
        {"szallitoszamla",
         "Szállítói számlák",
         "BBK BEVSZLA - - - off",
         {"BBK R"},
         "plusktg",
         true},
        {"bevetelszallitorol",
         "Szállítói szállítólevelek",
         "BBS BEVSZLEV - BBK BBD on",
         {"BBS R"},
         "szamla szamladev szamlaemil osszevezetes",
         true},
        {"szallbelfdev",
         "Szállítói belföldi devizás számla",
         "BBD BEVSZLADEV - - - off",
         {"BBD R"},
         "plusktg",
         false},
        {"Bizomanyosiaru",
         "Bizományosi áru beérkeztetése",
         "BBB BEBIZO - BBU - on",
         {"BBB R"},
         "szamla szamlaemil osszevezetes",
         true},
        {"Bizomnyosiszmlk1",
         "Bizományosi számlák",
         "BBU BEVSZLA BBN - - off",
         {"BBN R", "BBU R"},
         "plusktg",
         true},
        {"importszallitolevel",
         "Import szállítói szállítólevelek",
         "BIS IMPBEVSZLEV - BIK - on",
         {"BIS R"},
         "szamla szamlaemil osszevezetes",
         false},
        {"importszamla",
         "Import szállítói számlák",
         "BIK IMPBEVSZLA - - - off",
         {"BIK R"},
         "plusktg",
         false},
    };
    const auto orDash = [](const std::string& s) { return s.empty() ? std::string("-") : s; };
    // The first pass opens all seven rows from the menu; the second opens the supplier invoices
    // alone, by their button on the main form, and expects the same list. That makes eight
    // openings.
    for (const bool quickButton : {false, true})
        for (const auto& c : cases) {
            if (quickButton && std::string(c.item) != "szallitoszamla") continue;
            SCOPED_TRACE(std::string(c.item) + (quickButton ? " button" : ""));
            if (quickButton)
                ui::findControl<QPushButton>(&mainForm, "b_szallitoszamla")->click();
            else
                mainForm.MenuItemClick(c.item);
            auto* form = dynamic_cast<Tbevetfm*>(core::ExistingFormOfClass("Tbevetfm"));
            ASSERT_NE(form, nullptr);
            EXPECT_TRUE(form->isVisible());
            EXPECT_EQ(form->caption(), c.caption);
            // The fields joined in the order type, control module, second type, invoice type,
            // currency invoice type and mode, with "-" for an empty one. The delivery notes give
            // "BBS BEVSZLEV - BBK BBD on".
            EXPECT_EQ(form->DocTypeCode + " " + form->ControlModule + " " +
                          orDash(form->SecondDocTypeCode) + " " + orDash(form->InvoiceDocTypeCode) +
                          " " + orDash(form->CurrencyInvoiceDocTypeCode) + " " +
                          (form->DeliveryNoteMode ? "on" : "off"),
                      c.fields);
            EXPECT_EQ(shown(*form), c.rows);
            std::string items;
            // The visible items are joined in this fixed order, so the names in the table's items
            // have to follow it too.
            for (const char* name :
                 {"szamla", "szamladev", "szamlaemil", "osszevezetes", "plusktg"})
                if (form->findChild<QAction*>(name)->isVisible())
                    items += std::string(items.empty() ? "" : " ") + name;
            EXPECT_EQ(items, c.items);
            auto* grid = ui::findControl<ui::DBGrid>(form, "DBGrid1");
            // The two columns exclude each other: a type kept in forints shows the forint net
            // amount, another shows the currency instead.
            EXPECT_EQ(grid->column(grid->columnOfField("NETTOFT")).visible, c.forints);
            EXPECT_EQ(grid->column(grid->columnOfField("DEVIZANEM")).visible, !c.forints);
            // Closed so that the visibility checked for the next row comes from its own menu item
            // and not from this one.
            form->close();
        }
}

// The inserted row concerns szamla alone. For this type the list otherwise offers both invoice
// items, so szamladev, without such a row, stays visible.
TEST_F(ReceiptListFormTest, TheMenuRightsHideAnItemTheListWouldOffer) {
    exec(
        "insert into MENUK (FORM, MENUITEM, MEGNEVEZES, JOGOSULT, SZINT, SORREND) values "
        "('bevetfm', 'szamla', 'A szállítólevélről megjött a számla', 'X', '003', 2)");
    core::Tzeribmainfm mainForm{td};
    mainForm.MenuItemClick("bevetelszallitorol");
    auto* form = dynamic_cast<Tbevetfm*>(core::ExistingFormOfClass("Tbevetfm"));
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->findChild<QAction*>("szamla")->isVisible());
    EXPECT_TRUE(form->findChild<QAction*>("szamladev")->isVisible());
}

TEST_F(ReceiptListFormTest, NotesOfEveryYearListAndInvoicesOfTheWorkingYear) {
    receipt("BBS", "N2019", "S000001", "2019");
    receipt("BBK", "K2019", "S000001", "2019");
    receipt("BBK", "K2024", "S000001", "2024");
    // With 2024 as the working year the 2019 note is listed all the same, while of the two
    // invoices the 2019 one drops out.
    td.WorkingYear = "2024";
    EXPECT_EQ(shown(list("BBS")), Lines{"BBS N2019"});
    EXPECT_EQ(shown(list("BBK")), Lines{"BBK K2024"});
}

TEST_F(ReceiptListFormTest, AnInvoiceFromTwoNotesRetiresThemAndTheirActiveReturn) {
    note("N1");
    nextVersion("BBS", "N1");
    note("N2");
    note("N3");
    returnOf("RX", "N2");
    cancel("SBS", "RX");
    returnOf("R2", "N2");
    Tbevetfm& form = list();
    mark(form, {"N1", "N2"});
    questions.clear();
    entryStores("A001");
    click(form, "szamla");
    // Each base number is followed by a comma, the last one included, so two notes arrive as
    // "n1,n2,".
    EXPECT_EQ(told, (Lines{"BBK", no("N1") + "," + no("N2") + ",", "BBS", "BEVSZLA", "derived"}));
    ASSERT_FALSE(made.empty());
    const std::string sors = "[-> BBK new]";
    // A row is label, version, header flag/line flag and the document that consumed it. Both
    // versions of N1 are marked, the superseded one as well, and N3, which was not selected, keeps
    // I/I and an empty mark.
    EXPECT_EQ(versions("BBS"),
              (Lines{"N1 1 N/N " + sors, "N1 2 N/N " + sors, "N2 1 N/N " + sors, "N3 1 I/I []"}));
    // Of the two returns of N2 the cancelled RX and its storno stay as they were; R2, still in
    // force, goes with its note.
    EXPECT_EQ(versions("SBS"), (Lines{"R2 1 N/N " + sors, "RX 1 I/I []", "RX storno 1 I/I []"}));
    EXPECT_EQ(shown(form), Lines{"BBS N3"});
    // A001 prices by hand: no question for the invoice.
    EXPECT_TRUE(questions.empty());
}

TEST_F(ReceiptListFormTest, TheCurrencyInvoiceWritesItsTypeAndPricesItsLines) {
    note("N1");
    Tbevetfm& form = list();
    standOn(form, "N1");
    entryStores("B001");
    click(form, "szamladev");
    // The type and the control module come from the list's currency invoice pair, not from the
    // pair szamla uses.
    EXPECT_EQ(told, (Lines{"BBD", no("N1") + ",", "BBS", "BEVSZLADEV", "derived"}));
    EXPECT_EQ(versions("BBS"), Lines{"N1 1 N/N [-> BBD new]"});
    EXPECT_EQ(questions, Lines{kPriceQuestion});
}

TEST_F(ReceiptListFormTest, NotesOfTwoSuppliersOrACancelledNoteMakeNoInvoice) {
    note("N1", "S000001");
    note("N2", "S000002");
    note("NX");
    cancel("BBS", "NX");
    Tbevetfm& form = list();
    mark(form, {"N1", "N2"});
    click(form, "szamla");
    EXPECT_EQ(messages.size(), 1u);
    // A cancelled note is not listed until the stornos are switched on, and standOn needs NX among
    // the rows.
    ui::findControl<QCheckBox>(&form, "cb_storno")->click();
    standOn(form, "NX");
    // Emptied so that the comparison below sees the second refusal alone and not the one about the
    // two suppliers.
    messages.clear();
    click(form, "szamla");
    EXPECT_EQ(messages, Lines{kStornoNoteInvoiceMessage});
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(versions("BBS"),
              (Lines{"N1 1 I/I []", "N2 1 I/I []", "NX 1 I/I []", "NX storno 1 I/I []"}));
}

TEST_F(ReceiptListFormTest, ANineCharacterNoteSelectedAloneIsTheOneRetired) {
    widenDocNumbers();
    wideReceipt("BBS", "260000001");
    // This number is the first seven characters of the other one: a number cut to seven on its way
    // to the consumption would retire the wrong note.
    wideReceipt("BBS", "2600000");
    Tbevetfm& form = list();
    form.HeaderGrid().clearSelectedRows();
    ASSERT_TRUE(form.Headers().Locate("BIZONYLAT", std::string("260000001"), {}));
    entryStoresHeader();
    click(form, "szamla");
    EXPECT_EQ(told[1], "260000001,");
    EXPECT_EQ(versions("BBS"),
              (Lines{"2600000 1 I/I []", "260000001 1 N/N [-> BBK " + made + "]"}));
}

// The notes leave with the invoice in its store's transaction: when retiring them fails, nothing
// of the invoice is stored, the notes stay listed and their goods stand in stock once. Stored
// apart, the invoice's goods stood beside the notes' and the notes could be invoiced again.
TEST_F(ReceiptListFormTest, AFailedConsumptionStoresNoInvoiceAndLeavesEveryNoteListed) {
    note("N1");
    note("N2");
    // The return is what brings the failure about: without one to retire, the trigger set below
    // would have nothing to stop.
    returnOf("R2", "N2");
    const Lines stock = column(
        "select coalesce(sum(RAKTARON), 0) from KESZLET where ARUKOD = "
        "'A001'");
    failOnRetiredReturns();
    Tbevetfm& form = list();
    mark(form, {"N1", "N2"});
    entryStores("A001");
    click(form, "szamla");
    // The one failure is seen from both sides: the entry's store throws once, and one report is
    // made of it.
    EXPECT_EQ(storeFailures.size(), 1u);
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_EQ(versions("BBS"), (Lines{"N1 1 I/I []", "N2 1 I/I []"}));
    EXPECT_EQ(shown(form), (Lines{"BBS N1", "BBS N2"}));
    EXPECT_EQ(column("select count(*) from FORGFEJ where TIPUS = 'BBK'"), Lines{"0"});
    EXPECT_EQ(column("select coalesce(sum(RAKTARON), 0) from KESZLET where ARUKOD = 'A001'"),
              stock);
}

// Another desk invoiced a note between the listing and the store: the invoice made of it here
// is refused whole, by the note's number, and the note leaves with the other desk's invoice only.
TEST_F(ReceiptListFormTest, ANoteInvoicedAtAnotherDeskMeanwhileMakesNoSecondInvoice) {
    note("N1");
    Tbevetfm& form = list();
    standOn(form, "N1");
    // Another desk's invoice of the note, stored while the invoice is typed here.
    std::string first;
    // Runs inside the entry handler, after the list has handed over the consumption and before
    // this desk's store. It captures first by reference, which holds because the click below ends
    // before the test does.
    beforeStore = [&] {
        first = receipt("BBK", "elsewhere", "S000001", "2026", "A001",
                        NoteInvoiceConsumption("BBS", "SBS", {no("N1")}));
    };
    entryStores("A001");
    click(form, "szamla");
    EXPECT_TRUE(made.empty());
    ASSERT_EQ(storeFailures.size(), 1u);
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages.back().find(no("N1")), std::string::npos) << messages.back();
    // The other desk's invoice is the single BBK header left, so the refused one left no header
    // behind.
    EXPECT_EQ(column("select BIZONYLAT from FORGFEJ where TIPUS = 'BBK'"), Lines{first});
    EXPECT_EQ(versions("BBS"), Lines{"N1 1 N/N [-> BBK elsewhere]"});
}

TEST_F(ReceiptListFormTest, NothingMadeConsumesNothing) {
    // Without the exchange services the e-mailed invoice item can answer with its message alone.
    // The fixture's destructor puts the services back.
    documents::documentExchangeServices() = {};
    note("N1");
    Tbevetfm& form = list();
    standOn(form, "N1");
    click(form, "szamlaemil");
    EXPECT_EQ(messages, Lines{documents::kPartnerFilesNotAvailable});
    for (const char* answer : {"-", "-1"}) {
        SCOPED_TRACE(answer);
        entryStoresNothing(answer);
        click(form, "szamla");
        EXPECT_EQ(told, Lines{"BBK"});
    }
    EXPECT_EQ(versions("BBS"), Lines{"N1 1 I/I []"});
    // The list still stands on the note after both unsuccessful entries, so the user could try
    // again from there.
    EXPECT_EQ(form.CurrentDocNumber(), no("N1"));
}

TEST_F(ReceiptListFormTest, ANewReceiptIsPricedByItsTypeAndListedStandingOnIt) {
    // The article is one that prices automatically, so the type decides whether the question
    // comes. BBS would also price in the ULMB and MELTROS editions; here it is expected not to.
    const struct {
        const char* type;
        bool priced;
    } cases[] = {{"BBK", true}, {"BBS", false}, {"BBB", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        Tbevetfm& form = list(c.type);
        // The questions pile up over the loop; without this the BBS case would still see the one
        // asked for BBK.
        questions.clear();
        entryStores("B001");
        click(form, "Ujbizonylat");
        EXPECT_EQ(told[0], c.type);
        EXPECT_EQ(questions, c.priced ? Lines{kPriceQuestion} : Lines{});
        EXPECT_EQ(form.CurrentDocTypeCode() + " " + form.CurrentDocNumber(),
                  std::string(c.type) + " " + made);
    }
}

TEST_F(ReceiptListFormTest, AStornoIsPrintedAndStoodOnAndTheStornosListOnRequest) {
    receipt("BBK", "K1");
    receipt("BBK", "K2");
    Tbevetfm& form = list("BBK");
    auto* stornos = ui::findControl<QCheckBox>(&form, "cb_storno");
    stornos->click();
    standOn(form, "K1");
    answers = {0};
    click(form, "Bizonylatstorno");
    // The storno draws its own number, so it is looked up by its mark. It has no label, which is
    // why the colours below name it by its bare number.
    const Lines storno =
        column("select BIZONYLAT from FORGFEJ where TIPUS = 'BBK' and STORNOJEL = 'S'");
    ASSERT_EQ(storno.size(), 1u) << (messages.empty() ? "" : messages[0]);
    EXPECT_EQ(calls, Lines{"dialog BBK " + storno[0] + " 1"});
    EXPECT_EQ(form.CurrentDocNumber(), storno[0]);
    // The storno's number sorts before the labels.
    EXPECT_EQ(colours(form), (Lines{storno[0] + " #0000ff", "K1 #ff00ff", "K2 #000000"}));
    // The second click switches the stornos off again, and both the storno and the K1 it cancelled
    // leave the list.
    stornos->click();
    EXPECT_EQ(shown(form), Lines{"BBK K2"});
}

TEST_F(ReceiptListFormTest, ASortKeepsTheListedRowsAndSearchesItsFirstField) {
    // Gamma's notes, one cancelled, and Delta's between them: Delta's name comes first.
    note("N1", "S000001");
    note("N2", "S000002");
    note("NX", "S000001");
    cancel("BBS", "NX");
    Tbevetfm& form = list();
    ui::findControl<QCheckBox>(&form, "cb_storno")->click();
    auto* sort = ui::findControl<QComboBox>(&form, "cb_sorrend");
    auto* text = ui::findControl<QLineEdit>(&form, "e_keres");
    sort->setCurrentIndex(2);
    // Setting the index from code does not emit the signal Qt sends for a user's pick, so the
    // choice is reported by hand.
    form.SortChosen(true);
    EXPECT_EQ(ui::findControl<QLabel>(&form, "l_mezo")->text().toStdString(), "UGYFELNEV");
    EXPECT_EQ(shown(form), (Lines{"BBS N1", "BBS N2", "BBS NX", "BBS NX storno"}));
    // The search goes by the customer's name, the first field of the chosen sort, and takes lower
    // case. "gamma" then lands on N1, the first of that supplier's rows, and an empty text goes
    // back to the top of the list, which is Delta's N2.
    text->setText("delta vegyiáru");
    EXPECT_EQ(form.CurrentDocNumber(), no("N2"));
    text->setText("gamma");
    EXPECT_EQ(form.CurrentDocNumber(), no("N1"));
    text->setText("");
    EXPECT_EQ(form.CurrentDocNumber(), no("N2"));
    // The legend: its heading and the five colours.
    EXPECT_EQ(form.findChild<QWidget*>("p_szin")->findChildren<QLabel*>().size(), 6);
}

TEST_F(ReceiptListFormTest, ThePreviewShowsOneCopyWithoutTheDialog) {
    const std::string k1 = receipt("BBK", "K1");
    Tbevetfm& form = list("BBK");
    // The menu item sets one copy and prints with the preview flag, without asking. The button
    // then goes through the dialog, which gives the third call.
    click(form, "kepernyore");
    ui::findControl<QPushButton>(&form, "sb_print")->click();
    EXPECT_EQ(calls,
              (Lines{"copies 1", "print BBK " + k1 + " 1 preview", "dialog BBK " + k1 + " 1"}));
}

TEST_F(ReceiptListFormTest, TheReturnAndTheMatchingOpenTheirFormsOnTheList) {
    note("N1");
    note("N2");
    Tbevetfm& form = list();
    mark(form, {"N1", "N2"});
    click(form, "Visszarubizonylat");
    EXPECT_EQ(messages, Lines{kOneReturnAtATimeMessage});
    // Also drops the two marked rows, without which the return would be refused again.
    standOn(form, "N2");
    Lines fields;
    // The fields are copied while the form is open, and closing it is what lets the click return.
    test::whenModalShown<documents::Tvisszaru2fm>([&](documents::Tvisszaru2fm* f) {
        fields = {f->OrigDocTypeCode, f->OrigDocNumber, f->OrigDocVersion, f->ControlModule};
        f->close();
    });
    click(form, "Visszarubizonylat");
    EXPECT_EQ(fields, (Lines{"BBS", no("N2"), "1", "BEVSZLEV"}));
    test::whenModalShown<documents::Tosszevezetfm>([&](documents::Tosszevezetfm* f) {
        fields = {f->DocTypeCode, f->UnsettledOnly ? "on" : "off", f->MatchedActiveFlag};
        f->close();
    });
    click(form, "osszevezetes");
    EXPECT_EQ(fields, (Lines{"BBS", "off", "N"}));
    click(form, "Visszarulezartidoszakra");
    // No modal handler is armed for this item: its form is fetched after the click, and the fields
    // the list gave it are read then.
    auto& closed = core::ModeFieldsOf(core::FormOfClass(td, "Thelyesbitoinditfm"));
    EXPECT_EQ(core::ModeText(closed, "DocTypeCode") + " " + core::ModeText(closed, "ReturnMode"),
              "BBS 1");
}

TEST_F(ReceiptListFormTest, LaterCostsAndTheSummaryOpenTheirPlaceholders) {
    const std::string k1 = receipt("BBK", "K1");
    Tbevetfm& form = list("BBK");
    Lines fields;
    test::whenModalShown<core::PlaceholderForm>([&](core::PlaceholderForm* f) {
        // Neither of the two forms is registered by the fixture, so a placeholder stands in for
        // each and its object name tells which one was asked for.
        fields = {f->objectName().toStdString(), core::ModeText(*f, "DocTypeCode"),
                  core::ModeText(*f, "DocNumber"), core::ModeText(*f, "DocVersion")};
        f->close();
    });
    click(form, "plusktg");
    EXPECT_EQ(fields, (Lines{"forgktgfm", "BBK", k1, "1"}));
    test::whenModalShown<core::PlaceholderForm>([&](core::PlaceholderForm* f) {
        fields = {f->objectName().toStdString(), core::ModeText(*f, "DocTypeCode")};
        f->close();
    });
    click(form, "bizonylatosszesito");
    EXPECT_EQ(fields, (Lines{"bizossz2fm", "BBK"}));
    EXPECT_EQ(form.CurrentDocNumber(), k1);
}

TEST_F(ReceiptListFormTest, AReceiptStoredElsewhereIsStoodOnAtTheNextShowing) {
    receipt("BBK", "K1");
    receipt("BBK", "K2");
    Tbevetfm& form = list("BBK");
    standOn(form, "K1");
    // Leaves on the entry form the answer of a store this list did not start: K2 was made, while
    // the list stands on K1.
    auto& entry = core::ModeFieldsOf(core::FormOfClass(td, "Tbizfelfm"));
    entry.SetModeField("DocTypeCode", std::string("BBK"));
    entry.SetModeField("CreatedDocNumber", no("K2"));
    entry.SetModeField("DocumentStored", true);
    // The list takes up the entry's answer when it is shown, so it has to be hidden and shown
    // again before it can move to K2.
    form.hide();
    form.showNonModal();
    EXPECT_EQ(form.CurrentDocNumber(), no("K2"));
}

}  // namespace
