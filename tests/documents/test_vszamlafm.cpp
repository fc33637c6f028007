/*
 * Drives the invoice list form against a real database: rows are written with SQL, the form is
 * opened for a document type, and its buttons, handlers and labels are used as a user would.
 * Questions and printing are answered by callbacks that the tests install, so no test waits for a
 * person. Results are read from the widgets, from the recorded calls, or from the tables after a
 * storno. Forms are found through a shared registry, which the fixture empties before and after
 * each test.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>

#include <string>
#include <vector>

#include "../core/numberingfixture.h"
#include "core/apphooks.h"
#include "core/stockservices.h"
#include "core/ui/formcatalog.h"
#include "core/ui/placeholderform.h"
#include "core/ui/zeribmainfm.h"
#include "documents/docprinting.h"
#include "documents/ui/vszamlafm.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/menus.h"
#include "uitest.h"

using namespace zerib;
using namespace zerib::documents;
using Lines = std::vector<std::string>;

namespace {

class InvoiceListFormTest : public test::NumberingFixture {
  protected:
    // The Qt application has to exist before any widget is made, so it comes first. The registry
    // is emptied next, so that a form left by an earlier test is not found in place of a new one.
    InvoiceListFormTest() {
        test::uiApplication();
        ui::forms().clear();
        core::RegisterFormClass<Tvszamlafm>("Tvszamlafm");
        td.LoginUserCode = "ADM";
        td.UserCashDesk = "1";
        td.ProgramVersion = "T1";
    }
    // Forms are hidden before the registry is cleared, so none is still on screen when it is
    // emptied.
    ~InvoiceListFormTest() override {
        for (ui::Form* form : ui::forms().forms()) form->hide();
        ui::forms().clear();
    }

    // The type and the control module are set before the form is shown, because its menu and its
    // rows depend on them. The cast to a reference throws if the class name yields another kind of
    // form, which fails the test at once.
    Tvszamlafm& list(const std::string& type = "EBN") {
        auto& form = dynamic_cast<Tvszamlafm&>(core::FormOfClass(td, "Tvszamlafm"));
        form.DocTypeCode = type;
        form.ControlModule = "VNAGYKER";
        form.showNonModal();
        return form;
    }
    // Writes one active, not cancelled header of the year 2026 with today's date in all four date
    // columns. As the columns and values in the two extra arguments are appended to the SQL, each
    // begins with a comma. AKTIV and STORNOJEL are fixed here, so a test that needs another mark
    // updates the row afterwards.
    void invoice(const std::string& number, int version, const std::string& more = "",
                 const std::string& values = "", const std::string& type = "EBN") {
        exec(
            "insert into FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, RAKTAR, EV, "
            "TELJKELT, BIZKELT, AFAKELT, SZAMLAKELT, FIZMOD, UGYFELKOD" +
            more + ") values ('" + type + "', '" + number + "', " + std::to_string(version) +
            ", 'I', 'N', '1', '2026', '" + core::TodayText() + "', '" + core::TodayText() + "', '" +
            core::TodayText() + "', '" + core::TodayText() + "', '2', 'V001'" + values + ")");
    }
    template <class T = QWidget>
    static T* control(Tvszamlafm& form, const char* name) {
        return ui::findControl<T>(&form, name);
    }
    static std::string text(QLabel* label) { return label->text().toStdString(); }
    // An action that does not exist counts as not shown, so a true result proves both that it is
    // there and that it is visible.
    static bool itemShown(Tvszamlafm& form, const char* name) {
        auto* item = form.findChild<QAction*>(name);
        return item && item->isVisible();
    }

    // The rebuilds a storno asks of stock are not this list's concern.
    core::StockServicesInstallation stock{
        {[](core::Td&, std::string_view, std::string_view, std::string_view, std::string_view,
            std::string_view, std::string_view, std::string_view) {},
         {},
         {}}};
};

}  // namespace

TEST_F(InvoiceListFormTest, TheMenuItemOpensTheListOfItsType) {
    // The list is reached through the main form's menu here, not through list(), so the type and
    // the module checked below are those the menu item gave it.
    core::Tzeribmainfm mainForm{td};
    mainForm.MenuItemClick("nagykerszamla");
    auto* form = dynamic_cast<Tvszamlafm*>(core::ExistingFormOfClass("Tvszamlafm"));
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->DocTypeCode + " " + form->ControlModule, "EBN VNAGYKER");
    // Nothing of the type yet: both counters say so.
    EXPECT_EQ(text(control<QLabel>(*form, "l_fejdb")), "0 db. bizonylat");
    EXPECT_EQ(text(control<QLabel>(*form, "l_sordb")), "0 db. tételsor");
    test::saveImage(form, "vszamlafm");
}

TEST_F(InvoiceListFormTest, TheMenuFollowsTheType) {
    struct Case {
        const char* type;
        bool series, partner;
    };
    // The columns say which items each type keeps: the series invoice only for EBN, the partner
    // items and the save button for EBN and EBD, neither for EBY.
    const Case cases[] = {{"EBN", true, true}, {"EBY", false, false}, {"EBD", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Tvszamlafm& form = list(c.type);
        EXPECT_EQ(itemShown(form, "sorozatszamla"), c.series);
        EXPECT_EQ(itemShown(form, "biztarol"), c.partner);
        EXPECT_EQ(itemShown(form, "bizkuld"), c.partner);
        EXPECT_EQ(itemShown(form, "N2"), c.partner);
        // Qt reports a widget as visible only while its parents are shown too, so this has to be
        // read before the form is closed.
        EXPECT_EQ(control<QPushButton>(form, "sb_save")->isVisible(), c.partner);
        form.close();
    }
}

TEST_F(InvoiceListFormTest, SortsAndSearchesAFewHundredRows) {
    // Numbers and names run in opposite directions: i = 0 gives 26N1000 with "Vevő 299", i = 299
    // gives 26N1299 with "Vevő 0". A sort by name thus turns the list round, and the first and
    // last rows tell which order is in force.
    for (int i = 0; i < 300; ++i) {
        const std::string n = std::to_string(1000 + i);
        invoice("26N" + n, 1, ", UGYFELNEV, UGYFELVARO",
                ", 'Vevő " + std::to_string(299 - i) + "', 'Város" + std::to_string(i % 7) + "'");
    }
    Tvszamlafm& form = list();
    EXPECT_EQ(text(control<QLabel>(form, "l_fejdb")), "300 db. bizonylat");
    EXPECT_EQ(text(control<QLabel>(form, "l_mezo")), "BIZONYLAT");
    // The cursor goes to 26N1299, which is last by number but first by name, so keeping it through
    // the reload means finding the row again and not its position.
    form.Headers().Last();
    auto* sort = control<QComboBox>(form, "cb_sorrend");
    sort->setCurrentIndex(2);
    form.SortChosen(true);
    EXPECT_EQ(text(control<QLabel>(form, "l_mezo")), "UGYFELNEV");
    // The row stays the one under the cursor before the reload.
    EXPECT_EQ(form.Headers().FieldByName("BIZONYLAT").AsString(), "26N1299");
    form.Headers().First();
    EXPECT_EQ(form.Headers().FieldByName("UGYFELNEV").AsString(), "Vevő 0");
    // The search ignores case and stops at the first match in name order: "Vevő 15" sorts before
    // "Vevő 150" to "Vevő 159", which also begin with the text.
    control<QLineEdit>(form, "e_keres")->setText("vevő 15");
    EXPECT_EQ(form.Headers().FieldByName("UGYFELNEV").AsString(), "Vevő 15");
    control<QLineEdit>(form, "e_keres")->setText("");
    EXPECT_EQ(form.Headers().FieldByName("UGYFELNEV").AsString(), "Vevő 0");
    // "Számlaszám" keeps the order in force and reloads.
    exec("update FORGFEJ set UGYFELNEV = 'Aaa' where BIZONYLAT = '26N1000'");
    // The renamed row, 26N1000, was last by name. It can come first only if the rows are read
    // again and the order by name still holds.
    sort->setCurrentIndex(5);
    form.SortChosen(true);
    form.Headers().First();
    EXPECT_EQ(form.Headers().FieldByName("UGYFELNEV").AsString(), "Aaa");
}

TEST_F(InvoiceListFormTest, TheLegendShowsWhileItsButtonIsHeld) {
    Tvszamlafm& form = list();
    test::showActive(&form);
    auto* button = control<QPushButton>(form, "sb_szinkod");
    QWidget* legend = control(form, "p_szin");
    const QPointF at(button->rect().center());
    // Press and release are sent as separate events, since a click() would do both at once and
    // leave no moment in which to look at the legend.
    QMouseEvent press(QEvent::MouseButtonPress, at, button->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(button, &press);
    EXPECT_TRUE(legend->isVisible());
    test::saveImage(&form, "vszamlafm-legend");
    // On a release Qt names the left button as the cause but no button as still held, hence the
    // two different values.
    QMouseEvent release(QEvent::MouseButtonRelease, at, button->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(button, &release);
    EXPECT_FALSE(legend->isVisible());
}

TEST_F(InvoiceListFormTest, PrintAndPreviewTakeTheCurrentVersion) {
    exec(
        "insert into FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, RAKTAR, EV) values "
        "('EBN', '26N0500', 1, 'N', 'N', '1', '2026')");
    // The second version is the active one, while version 1 above is inactive. A call recorded
    // with version 1 would mean that the list took the wrong row.
    invoice("26N0500", 2);
    Lines calls;
    // Both callbacks only note their arguments, so the test sees which path was taken. They hold
    // calls by reference, so calls is declared before the installation and outlives it.
    DocumentPrintingInstallation printing{
        {[&](core::Td&, const std::string& type, const std::string& number, int version,
             bool previewOnly) {
             calls.push_back("dialog " + type + " " + number + " " + std::to_string(version) +
                             (previewOnly ? " preview" : ""));
             return 0;
         },
         [&](core::Td&, const std::string& type, const std::string& number, bool preview,
             int version) {
             calls.push_back("print " + type + " " + number + " " + std::to_string(version) +
                             (preview ? " preview" : ""));
             return 0;
         }}};
    Tvszamlafm& form = list();
    control<QPushButton>(form, "sb_print")->click();
    control<QPushButton>(form, "sb_preview")->click();
    // Printing goes through the dialog without the preview flag; the preview button skips the
    // dialog and prints straight to preview. Both carry version 2.
    EXPECT_EQ(calls, (Lines{"dialog EBN 26N0500 2", "print EBN 26N0500 2 preview"}));
}

TEST_F(InvoiceListFormTest, AStornoGivesBackNotesOnYesAndAdvancesAlways) {
    struct Case {
        const char* name;
        int answer;  // to the delivery-note question
        Lines notes, noteLines;
    };
    // Yes clears the invoice number from every version of the notes and revives the highest one,
    // so S1 comes back as version 2 only. No leaves headers and lines untouched. The advances are
    // not part of the cases, because they must come out the same either way.
    const Case cases[] = {
        {"Igen", 0, {"S1 1 N []", "S1 2 I []", "S2 1 I []"}, {"S1 1 N", "S1 2 I", "S2 1 I"}},
        {"Nem",
         1,
         {"S1 1 N [26N0500]", "S1 2 N [26N0500]", "S2 1 N [26N0500]"},
         {"S1 1 N", "S1 2 N", "S2 1 N"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases use the same numbers, and the first leaves a cancelled invoice and its storno
        // behind, so all three tables are emptied.
        exec("delete from FORGSOR");
        exec("delete from FORGVEG");
        exec("delete from FORGFEJ");
        // The invoice used 150 of advances: ELOLEGEK lists their numbers and MOZGASKOD holds their
        // document type, EBE, under which A1 and A2 are written below.
        invoice("26N0500", 1, ", ELOLEG, ELOLEGEK, MOZGASKOD, BRUTTO",
                ", 150, 'A1,A2,', 'EBE', 1000");
        for (const auto& [number, versions] :
             std::vector<std::pair<std::string, int>>{{"S1", 2}, {"S2", 1}})
            for (int v = 1; v <= versions; ++v) {
                exec(
                    "insert into FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, RAKTAR, "
                    "SZAMLASZAM) values ('EBS', '" +
                    number + "', " + std::to_string(v) + ", 'N', 'N', '1', '26N0500')");
                exec(
                    "insert into FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, "
                    "MENNYISEG, NETTOAR, AFASZORZO, AKTIV) values ('EBS', '" +
                    number + "', " + std::to_string(v) + ", 10, '1', 'A001', 1, 100, 0.27, 'N')");
            }
        for (const auto& [number, deducted] :
             std::vector<std::pair<std::string, int>>{{"A1", 100}, {"A2", 80}})
            exec(
                "insert into FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, RAKTAR, BRUTTO, "
                "ELOLEGBESZ) values ('EBE', '" +
                number + "', 1, 'I', 'N', '1', 200, " + std::to_string(deducted) + ")");
        Tvszamlafm& form = list();
        Lines asked;
        // One answer for each expected question, in order: the case's own for the notes, then 0 to
        // confirm the storno. A third question would find the list empty.
        std::vector<int> answers{c.answer, 0};
        core::ChoiceAskerInstallation asker(
            [&](const std::string& question, int, const core::TmsgButtons& buttons) {
                // The number of buttons is noted with the text, since the notes' question brings
                // two of its own and the storno's none. The first text already ends in a space,
                // hence the two spaces before its 2.
                asked.push_back(question + " " + std::to_string(buttons.size()));
                const int answer = answers.front();
                answers.erase(answers.begin());
                return answer;
            });
        form.Storno();
        // The notes' question comes first: their return is written with the storno.
        EXPECT_EQ(asked, (Lines{"Visszaaktiváljuk a számla alapjául szolgáló szállítóleveleket?\n"
                                "EBS S1; EBS S2;  2",
                                "EBN 26N0500\rStornózza a bizonylatot? 0"}));
        // A storno adds a document and marks the old one: the new row is S, the invoice becomes X.
        // The list must then stand on the new row.
        EXPECT_EQ(column("select STORNOJEL from FORGFEJ where TIPUS = 'EBN' order by STORNOJEL"),
                  (Lines{"S", "X"}));
        EXPECT_EQ(form.Headers().FieldByName("STORNOJEL").AsString(), "S");
        EXPECT_EQ(column("select BIZONYLAT || ' ' || VERZIO || ' ' || AKTIV || ' [' || "
                         "coalesce(SZAMLASZAM, '') || ']' from FORGFEJ where TIPUS = 'EBS' order "
                         "by BIZONYLAT, VERZIO"),
                  c.notes);
        EXPECT_EQ(column("select BIZONYLAT || ' ' || VERZIO || ' ' || AKTIV from FORGSOR where "
                         "TIPUS = 'EBS' order by BIZONYLAT, VERZIO"),
                  c.noteLines);
        // A1 gives back its 100 and the remaining 50 of the 150 lowers A2 from 80 to 30, whatever
        // was answered about the notes.
        EXPECT_EQ(column("select BIZONYLAT || ' ' || cast(ELOLEGBESZ as integer) from FORGFEJ "
                         "where TIPUS = 'EBE' order by BIZONYLAT"),
                  (Lines{"A1 0", "A2 30"}));
        form.close();
    }
}

// The advance's give-back fails: the storno goes back with it, and with them the notes'
// return, so the invoice is not cancelled while its advance still counts as used.
TEST_F(InvoiceListFormTest, AStornoWhoseGiveBackFailsLeavesNothing) {
    // The invoice has both a note and an advance, so a partial storno would show in one of three
    // places: its own header, the note or the advance.
    invoice("26N0500", 1, ", ELOLEG, ELOLEGEK, MOZGASKOD, BRUTTO", ", 150, 'A1,', 'EBE', 1000");
    exec(
        "insert into FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, RAKTAR, SZAMLASZAM) "
        "values ('EBS', 'S1', 1, 'N', 'N', '1', '26N0500')");
    exec(
        "insert into FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, RAKTAR, BRUTTO, "
        "ELOLEGBESZ) values ('EBE', 'A1', 1, 'I', 'N', '1', 200, 150)");
    // The exception must exist before the trigger that names it can be created.
    ddl("create exception E_TEST_GIVEBACK 'give-back refused'");
    // Raised on updates only and created after the advance was inserted, so the test's own rows
    // get in and the first attempt to lower the advance fails.
    ddl("create trigger T_TEST_GIVEBACK for FORGFEJ before update as begin if (new.TIPUS = "
        "'EBE') then exception E_TEST_GIVEBACK; end");
    Tvszamlafm& form = list();
    // The answer 0 says yes to the notes as well as to the storno, so the notes' return is really
    // attempted and has something to roll back.
    core::ChoiceAskerInstallation asker(
        [](const std::string&, int, const core::TmsgButtons&) { return 0; });
    form.Storno();
    // A single row marked N shows both that the invoice was not cancelled and that no storno
    // document was left beside it.
    EXPECT_EQ(column("select STORNOJEL from FORGFEJ where TIPUS = 'EBN'"), Lines{"N"});
    EXPECT_EQ(column("select AKTIV || coalesce(SZAMLASZAM, '') from FORGFEJ where TIPUS = 'EBS'"),
              Lines{"N26N0500"});
    EXPECT_EQ(column("select cast(ELOLEGBESZ as integer) from FORGFEJ where TIPUS = 'EBE'"),
              Lines{"150"});
    // The failure reaches the user as a report and does not leave Storno() as an exception, which
    // would have ended the test before these checks.
    EXPECT_FALSE(reports.empty());
    form.close();
}

TEST_F(InvoiceListFormTest, TheFormsNotWrittenYetGetTheRowsFields) {
    invoice("26N0500", 1);
    exec("update FORGFEJ set VERZIO = 3 where BIZONYLAT = '26N0500'");
    struct Case {
        const char* className;
        void (Tvszamlafm::*action)();
        bool modal;
        Lines fields;
    };
    // The fields differ in what they take from the list: the summary and the closed-period return
    // get the type but no document, while the other two also get the number and version of the
    // current row. Version 3 is set above so that a fixed 1 would be noticed.
    const Case cases[] = {
        {"Tbizossz2fm",
         &Tvszamlafm::Summary,
         true,
         {"DocTypeCode=EBN", "DocTypeFilter=", "CustomerCode=", "TitleText=Számla összesítő"}},
        {"Tvisszaru2fm",
         &Tvszamlafm::ReturnAgainstThis,
         true,
         {"OrigDocTypeCode=EBN", "OrigDocNumber=26N0500", "OrigDocVersion=3",
          "ControlModule=VNAGYKER"}},
        {"Thelyesbitoinditfm",
         &Tvszamlafm::ReturnClosedPeriod,
         false,
         {"DocTypeCode=EBN", "ReturnMode=1"}},
        {"TEDIfm",
         &Tvszamlafm::EdiTest,
         false,
         {"DocTypeCode=EBN", "DocNumber=26N0500", "DocVersion=3", "ImportMode=0"}},
    };
    Tvszamlafm& form = list();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        // A modal form returns control only once it is closed, so the closing has to be arranged
        // before the action is called. The other two return at once and are hidden at the end of
        // the turn.
        if (c.modal)
            test::whenModalShown<core::PlaceholderForm>(
                [](core::PlaceholderForm* stand) { stand->close(); });
        (form.*c.action)();
        // The form is looked up after the action, which works for the modal ones too because
        // closing does not take them out of the registry.
        auto* stand = dynamic_cast<core::PlaceholderForm*>(core::ExistingFormOfClass(c.className));
        ASSERT_NE(stand, nullptr);
        Lines fields;
        // Flags and texts are brought to one form for comparison, a flag as 0 or 1. The order of
        // the names counts as well, since the lists are compared item by item.
        for (const std::string& name : stand->ModeFieldNames()) {
            const core::ModeValue value = *stand->ModeField(name);
            fields.push_back(name + "=" +
                             (std::holds_alternative<bool>(value)
                                  ? std::to_string(std::get<bool>(value))
                                  : std::get<std::string>(value)));
        }
        EXPECT_EQ(fields, c.fields);
        stand->hide();
    }
}

TEST_F(InvoiceListFormTest, RowsAreColouredByTheirMarks) {
    // The numbers rise in the order of the expected colours, and the list opens sorted by number,
    // so row 0 is the locked invoice and row 4 the one without marks.
    invoice("26N0501", 1, ", FOGLALT", ", 'ADM 2026.06.01 10:00'");
    invoice("26N0502", 1);
    exec("update FORGFEJ set STORNOJEL = 'S' where BIZONYLAT = '26N0502'");
    invoice("26N0503", 1);
    exec("update FORGFEJ set STORNOJEL = 'X' where BIZONYLAT = '26N0503'");
    invoice("26N0504", 1, ", HELYESBITO", ", 'H'");
    invoice("26N0505", 1);
    Tvszamlafm& form = list();
    auto* grid = control<ui::DBGrid>(form, "g_fej");
    Lines colours;
    for (int row = 0; row < 5; ++row) {
        ui::CellStyle style;
        // The handler is called directly and fills a style made fresh for each row, so no colour
        // carries over and nothing needs to be painted.
        grid->drawCellHandler()(grid, ui::GridRow(form.Headers(), row), 0, style);
        colours.push_back(style.textColor.name().toStdString());
    }
    // Red for locked, blue for a storno, magenta for a cancelled invoice, green for a correcting
    // one, black for the rest.
    EXPECT_EQ(colours, (Lines{"#ff0000", "#0000ff", "#ff00ff", "#008000", "#000000"}));
}

TEST_F(InvoiceListFormTest, ColumnsShowWholeNumbersDatesAndAmounts) {
    // The largest amounts the list's mask holds, negative ones among them, and a customer
    // name as long as its column.
    const std::string longName(60, 'W');
    invoice("26N0001", 1, ", UGYFELNEV, NETTOERT, BRUTTO",
            ", '" + longName + "', 99999999, 99999999");
    // A minus sign and a fraction make this row test the width in another way than the eight nines
    // above, and its short name is one that must not be cut.
    invoice("26N0002", 1, ", UGYFELNEV, NETTOERT, BRUTTO", ", 'Vevő', -12345678.4, -15679011.6");
    Tvszamlafm& form = list();
    auto* grid = control<ui::DBGrid>(form, "g_fej");
    ASSERT_EQ(grid->model()->rowCount(), 2);
    for (const char* field : {"BIZONYLAT", "TELJKELT", "NETTOERT", "BRUTTO"}) {
        SCOPED_TRACE(field);
        const int column = grid->columnOfField(field);
        // An empty cell would never be cut, so without this check the next one could pass on a
        // column that shows nothing.
        EXPECT_FALSE(grid->model()->index(0, column).data().toString().isEmpty());
        EXPECT_EQ(test::cutCells(*grid, column), Lines{});
    }
    // A long name is cut rather than taking half the window.
    const int name = grid->columnOfField("UGYFELNEV");
    // Only row 0 may be listed: its 60 wide letters do not fit, while "Vevő" in row 1 does.
    EXPECT_EQ(test::cutCells(*grid, name), Lines{"row 0: " + longName});
    EXPECT_LT(grid->columnWidth(name), form.width() / 2);
}
