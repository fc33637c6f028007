/*
 * Works the quote list through its menu items and buttons on a test database and checks the result
 * in the rows listed, in the tables and in the recorded messages, questions and reports. Quotes
 * are stored before list() opens the form, and answers are set before the click that asks for
 * them. Numbers are drawn when a quote is stored, so no() turns a test's label into the number and
 * labelled() turns numbers back for comparison. The entry form and the printing are replaced by
 * doubles that record what the list passes to them.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/altproc.h"
#include "core/ui/formcatalog.h"
#include "core/ui/placeholderform.h"
#include "core/ui/zeribmainfm.h"
#include "documents/docexchange.h"
#include "documents/docprinting.h"
#include "orders/ui/varajanlfm.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbgrid.h"
#include "quotesfixture.h"
#include "uitest.h"

using namespace zerib;
using namespace zerib::orders;
using Lines = std::vector<std::string>;

namespace {

class QuoteListFormTest : public test::QuotesFixture {
  protected:
    QuoteListFormTest() {
        test::uiApplication();
        ui::forms().clear();
        core::RegisterFormClass<Tvarajanlfm>("Tvarajanlfm");
        // The document entry is replaced by an empty form, so the list's item can open it modally
        // and a test can read the fields it was given.
        core::RegisterFormClass("Tbizfelfm", [](core::Td&) -> ui::Form& {
            return ui::forms().getByName(
                "bizfelfm", [] { return std::make_unique<core::PlaceholderForm>("bizfelfm"); });
        });
        td.LoginUserCode = "KJ";
    }
    ~QuoteListFormTest() override {
        for (ui::Form* form : ui::forms().forms()) form->hide();
        ui::forms().clear();
        // The exchange services are shared by the whole program, and a test here empties them;
        // without this the tests that run later would find them empty.
        documents::documentExchangeServices() = savedExchange;
    }

    // The type codes and the module are set before the form is shown, as they decide what it
    // lists. The reference is good until the destructor clears ui::forms().
    Tvarajanlfm& list() {
        auto& form = dynamic_cast<Tvarajanlfm&>(core::FormOfClass(td, "Tvarajanlfm"));
        form.DocTypeCode = "EBA";
        form.OrderDocTypeCode = "EBR";
        form.ControlModule = "VARAJANLAT";
        form.showNonModal();
        return form;
    }
    // The quotes listed, by their labels, sorted.
    Lines shown(Tvarajanlfm& form) {
        // The rows are sorted, so a comparison says which quotes are listed but not in what order.
        Lines rows;
        for (int row = 0; row < form.Headers().rowCount(); ++row)
            rows.push_back(form.Headers()
                               .valueAt(row, form.Headers().FieldByName("BIZONYLAT").Index())
                               .asString());
        rows = labelled(rows);
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    void stand(Tvarajanlfm& form, const std::string& label) {
        ASSERT_TRUE(form.Headers().Locate("BIZONYLAT", no(label), {}));
    }
    // The action must exist on the form, as it is used without a check. Triggering a disabled
    // QAction does nothing.
    void click(Tvarajanlfm& form, const char* item) {
        ui::runGuarded([&] { form.findChild<QAction*>(item)->trigger(); });
    }
    static QPushButton* button(Tvarajanlfm& form, const char* name) {
        return ui::findControl<QPushButton>(&form, name);
    }
    // A null lock is read as an empty text, so "" means free. The quote has to exist, because the
    // first row is taken unchecked.
    std::string lockOf(const std::string& label) {
        return column(
                   "select coalesce(FOGLALT, '') from FORGFEJ where TIPUS = 'EBA' and "
                   "BIZONYLAT = '" +
                   no(label) + "'")
            .front();
    }
    // "order-number quote-label" of every order.
    Lines orders() {
        return labelled(
            column("select BIZONYLAT || ' ' || AJANLATSZ from FORGFEJ where TIPUS = 'EBR'"));
    }

    // The copy is made when the fixture is constructed, before a test can change the services.
    documents::DocumentExchangeServices savedExchange = documents::documentExchangeServices();
};

TEST_F(QuoteListFormTest, TheMenuItemOpensTheListUnderItsRights) {
    quote("A1");
    quote("A2");
    // This row governs the item "torles", which must then be hidden for the user, while
    // "modositas" stays visible.
    exec(
        "insert into MENUK (FORM, MENUITEM, MEGNEVEZES, JOGOSULT, SZINT, SORREND) values "
        "('varajanlfm', 'torles', 'Törlés', 'X', '003', 2)");
    core::Tzeribmainfm mainForm{td};
    // The captions depend on the setting when the list is opened, so it is changed before the menu
    // click and the form is closed at the end of each pass.
    for (const bool pictures : {true, false}) {
        SCOPED_TRACE(pictures);
        td.QuoteWithPictures = pictures ? "I" : "N";
        mainForm.MenuItemClick("Arajanlat");
        // Only a form that already exists is looked up, which shows that the menu item opened it.
        auto* form = dynamic_cast<Tvarajanlfm*>(core::ExistingFormOfClass("Tvarajanlfm"));
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(form->DocTypeCode + " " + form->OrderDocTypeCode + " " + form->ControlModule,
                  "EBA EBR VARAJANLAT");
        EXPECT_EQ(form->caption(), "Árajánlat készítése vevőnek");
        auto* menu = form->findChild<QMenuBar*>("almenu", Qt::FindDirectChildrenOnly);
        ASSERT_NE(menu, nullptr);
        EXPECT_FALSE(form->findChild<QAction*>("torles")->isVisible());
        EXPECT_TRUE(form->findChild<QAction*>("modositas")->isVisible());
        EXPECT_EQ(shown(*form), (Lines{"A1", "A2"}));
        EXPECT_EQ(ui::findControl<QLabel>(form, "l_fejdb")->text().toStdString(),
                  "2 db. bizonylat");
        // The count belongs to the current quote alone: two quotes of three lines each would
        // otherwise give 6.
        EXPECT_EQ(ui::findControl<QLabel>(form, "l_sordb")->text().toStdString(), "3 db. tételsor");
        const std::string xls = pictures ? "Tárolás XLS-be, képekkel" : "Tárolás XLS-be";
        EXPECT_EQ(form->findChild<QAction*>("TrolsXLSbekpekkel1")->text().toStdString(), xls);
        EXPECT_EQ(button(*form, "sb_xls")->toolTip().toStdString(), xls);
        form->close();
    }
}

TEST_F(QuoteListFormTest, AConversionLocksTheQuoteRefusesClosingAndEndsWithTheOrderListed) {
    quote("A1");
    quote("A2");
    Tvarajanlfm& form = list();
    stand(form, "A2");
    click(form, "rendelesseminosites");
    auto* panel = form.findChild<QWidget*>("p_atminosit");
    ASSERT_FALSE(panel->isHidden());
    // The lock is taken as soon as the panel opens, before the conversion is started, and is held
    // until b_ok closes the panel.
    EXPECT_FALSE(lockOf("A2").empty());
    EXPECT_TRUE(button(form, "b_ok")->isHidden());
    EXPECT_FALSE(form.findChild<QAction*>("Ttel1")->isEnabled());
    const struct {
        const char* step;  // the button pressed before the close is tried, or none
        const char* focused;
    } closes[] = {{nullptr, "b_megsem"}, {"b_indul", "b_ok"}};
    // The first pass tries to close before the start, when b_megsem is the way out. The second
    // presses b_indul first and so carries out the conversion, after which only b_ok is left; the
    // order checked below is made inside this loop.
    for (const auto& c : closes) {
        SCOPED_TRACE(c.focused);
        if (c.step) button(form, c.step)->click();
        messages.clear();
        form.close();
        EXPECT_EQ(messages, Lines{"Fejezze be az átminősítést!"});
        EXPECT_TRUE(form.isVisible());
        ASSERT_NE(form.focusWidget(), nullptr);
        EXPECT_EQ(form.focusWidget()->objectName().toStdString(), c.focused);
    }
    const Lines made = orders();
    ASSERT_EQ(made.size(), 1u);
    // The last three characters are the blank and the label of the quote the order was made from.
    EXPECT_EQ(made[0].substr(made[0].size() - 3), " A2");
    EXPECT_EQ(ui::findControl<QLabel>(&form, "l_rendelesszam")->text().toStdString() + " A2",
              made[0]);
    // Confirming releases the quote and refreshes the list. A2 is missing from it although its
    // lock is gone, because it has become an order.
    button(form, "b_ok")->click();
    EXPECT_TRUE(panel->isHidden());
    EXPECT_TRUE(form.findChild<QAction*>("Ttel1")->isEnabled());
    EXPECT_EQ(lockOf("A2"), "");
    EXPECT_EQ(shown(form), Lines{"A1"});
    EXPECT_TRUE(reports.empty());
}

TEST_F(QuoteListFormTest, AFailedConversionIsReportedAndLeavesTheQuoteActiveAndFree) {
    quote("A1");
    ddl("create exception E_NO_TEXT 'no header text'");
    // The trigger fails rows of type EBR alone, so the conversion breaks when it stores the
    // order's header text. The empty results for FORGFEJ and FORGSOR show that no part of the
    // order is left behind.
    ddl("create trigger T_NO_TEXT for FORGFEJDUMA before insert as begin if (new.TIPUS = "
        "'EBR') then exception E_NO_TEXT; end");
    Tvarajanlfm& form = list();
    click(form, "rendelesseminosites");
    button(form, "b_indul")->click();
    EXPECT_EQ(reports.size(), 1u);
    // After a failure too the panel stays open with b_ok, and the user has to confirm before the
    // quote is checked to be free.
    EXPECT_FALSE(button(form, "b_ok")->isHidden());
    button(form, "b_ok")->click();
    EXPECT_EQ(orders(), Lines{});
    EXPECT_EQ(column("select count(*) from FORGSOR where TIPUS = 'EBR'"), Lines{"0"});
    EXPECT_EQ(lockOf("A1"), "");
    EXPECT_EQ(shown(form), Lines{"A1"});
}

TEST_F(QuoteListFormTest, ALockedOrForeignRowIsNotConverted) {
    quote("A1");
    // The lock another workstation's entry holds on the quote.
    exec("update FORGFEJ set FOGLALT = 'ADM 2026.06.01 10:00' where BIZONYLAT = '" + no("A1") +
         "'");
    Tvarajanlfm& form = list();
    auto* grid = ui::findControl<ui::DBGrid>(&form, "DBGrid1");
    ui::CellStyle style;
    // The grid's draw handler is called directly for the first row, so the colour can be checked
    // without painting.
    grid->drawCellHandler()(grid, ui::GridRow(form.Headers(), 0), 0, style);
    EXPECT_EQ(style.textColor.name().toStdString(), "#ff0000");
    click(form, "rendelesseminosites");
    // The first message names the holder of the lock, the second refuses the conversion. On the
    // empty list further down there is no lock to report, and only the refusal remains.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[0].find("ADM 2026.06.01 10:00"), std::string::npos) << messages[0];
    EXPECT_EQ(messages[1], "Ez nem lehetséges.");
    EXPECT_TRUE(form.findChild<QWidget*>("p_atminosit")->isHidden());
    // The rows that belong to a document go before its header, so none is left without one.
    exec("delete from FORGVEG");
    exec("delete from FORGFEJDUMA");
    exec("delete from FORGSOR");
    exec("delete from FORGFEJ where TIPUS = 'EBA'");
    // The rows were deleted behind the form's back, so it has to load its data again before it is
    // empty.
    form.Adatokfrisstse1Click();
    messages.clear();
    click(form, "rendelesseminosites");
    EXPECT_EQ(messages, Lines{"Ez nem lehetséges."});
}

TEST_F(QuoteListFormTest, WithdrawingAsksAndTheQuoteLeavesTheList) {
    quote("A1");
    quote("A2");
    Tvarajanlfm& form = list();
    // The refusal comes first because it leaves A2 in place for the second pass; after a yes there
    // would be no A2 to stand on.
    for (const int answer : {1, 0}) {
        SCOPED_TRACE(answer);
        stand(form, "A2");
        questions.clear();
        answers = {answer};
        click(form, "torles");
        EXPECT_EQ(labelled(questions), Lines{"Törli a A2sz. bizonylatot?"});
        EXPECT_EQ(shown(form), answer == 0 ? Lines{"A1"} : (Lines{"A1", "A2"}));
    }
}

// The company's number mask puts each site's letter into its numbers, as a company of several
// sites has it.
TEST_F(QuoteListFormTest, TheLocalSettingShowsQuotesWithoutASite) {
    test::SetNumberMask(td, "yytbn4");
    quote(Quote{.label = "A1", .site = "01"});
    quote(Quote{.label = "A2", .site = "02"});
    quote(Quote{.label = "A3", .site = ""});
    Tvarajanlfm& form = list();
    // The local setting is on when the list opens: A2 of site 02 is left out, while A3 without a
    // site is kept. The click on "csakhelyi" switches it off.
    EXPECT_EQ(shown(form), (Lines{"A1", "A3"}));
    click(form, "csakhelyi");
    EXPECT_EQ(shown(form), (Lines{"A1", "A2", "A3"}));
    click(form, "csaksajat");
    EXPECT_EQ(shown(form), Lines{});
}

TEST_F(QuoteListFormTest, PrintAndPreviewGoThroughTheDialogWithTheRowsVersion) {
    quote("A1");
    // The same quote is stored again as version 2. The list has to pass that version on, so a 1 in
    // the calls would mean that it took the older one.
    quote(Quote{.label = "A1", .version = 2});
    Lines calls;
    documents::DocumentPrintingServices services;
    services.ShowPrintDialog = [&](core::Td&, const std::string& type, const std::string& number,
                                   int version, bool preview) {
        calls.push_back(type + " " + number + " " + std::to_string(version) +
                        (preview ? " preview" : " print"));
        return 0;
    };
    // The installation must be there before the first click and ends with the test. The local list
    // of calls is captured by reference and is declared before it, so it outlives it.
    documents::DocumentPrintingInstallation printing(services);
    Tvarajanlfm& form = list();
    click(form, "nyomtatora");
    click(form, "kepernyore");
    button(form, "sb_preview")->click();
    button(form, "sb_print")->click();
    EXPECT_EQ(labelled(calls),
              (Lines{"EBA A1 2 print", "EBA A1 2 preview", "EBA A1 2 preview", "EBA A1 2 print"}));
}

TEST_F(QuoteListFormTest, StandInsSayTheyAreNotYetAvailableAndWriteNothing) {
    // With no services installed the items have nothing to call and must say so; the destructor
    // puts the saved ones back.
    documents::documentExchangeServices() = {};
    quote("A1");
    Tvarajanlfm& form = list();
    const Lines before = column("select count(*) from FORGFEJ");
    // Answer 1 takes the own company's side of the question in both mail items. The last item asks
    // nothing, so its answer stays unused.
    const struct {
        const char* item;
        int answer;
        Lines asked;
    } cases[] = {
        {"kuldesamail", 1, {"Az ügyfélnek küldjük vagy saját cégnek? "}},
        {"emailmell", 1, {"Az ügyfélnek küldjük vagy saját cégnek? "}},
        {"Bizonylatbeolvassaklsfjlbl1", 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        messages.clear();
        questions.clear();
        answers = {c.answer};
        click(form, c.item);
        EXPECT_EQ(questions, c.asked);
        EXPECT_EQ(messages, Lines{"Ez a funkció még nem érhető el."});
    }
    EXPECT_EQ(column("select count(*) from FORGFEJ"), before);
    EXPECT_EQ(shown(form), Lines{"A1"});
}

TEST_F(QuoteListFormTest, NewAndModifyOpenTheEntryWithTheQuotesType) {
    quote("A1");
    quote("A2");
    Tvarajanlfm& form = list();
    // "-" stands for an entry closed without storing, after which the list keeps its row. The
    // second case therefore relies on the first having left it on A2.
    const struct {
        const char* item;
        const char* stored;
        Lines told;
        const char* standsOn;
    } cases[] = {
        {"Ujbizonylat", "A2", {"EBA", "", "EBA", "VARAJANLAT"}, "A2"},
        {"Ujbizonylat", "-", {"EBA", "", "EBA", "VARAJANLAT"}, "A2"},
        {"modositas", "A1", {"EBA", "A1", "EBA", "VARAJANLAT"}, "A1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " " + c.stored);
        if (std::string(c.item) == "modositas") stand(form, "A1");
        Lines told;
        // The callback has to be registered before the click, because the click does not return
        // while the modal entry is open. Its own close() at the end is what lets the test go on.
        test::whenModalShown<core::PlaceholderForm>([&](core::PlaceholderForm* entry) {
            for (const char* name :
                 {"DocTypeCode", "BaseDocNumbers", "BaseDocTypeCode", "ControlModule"})
                told.push_back(core::ModeText(*entry, name));
            // The stored number is written into the entry as if the user had saved there; the list
            // reads it after closing to find the row to stand on. "-" is passed as it is, for it
            // is no label that no() could look up.
            entry->SetModeField("CreatedDocNumber",
                                std::string(c.stored) == "-" ? std::string("-") : no(c.stored));
            entry->close();
        });
        click(form, c.item);
        EXPECT_EQ(labelled(told), c.told);
        EXPECT_EQ(labelled(form.CurrentDocNumber()), c.standsOn);
    }
}

}  // namespace
