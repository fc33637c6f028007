// The count entry and its check offscreen, opened from their main-menu items: counts typed
// ticket by ticket, equal counts accepted, accepted quantities typed, the check lists read
// back from their PDFs.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <string>
#include <vector>

#include "core/customerlookups.h"
#include "core/ui/formcatalog.h"
#include "core/ui/zeribmainfm.h"
#include "masterdata/ui/torzsfm.h"
#include "pdftext.h"
#include "platform/report/pdfexport.h"
#include "platform/report/preview.h"
#include "platform/text/numberformat.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"
#include "platform/ui/radiogroup.h"
#include "stock/lelell.h"
#include "stock/lelfel.h"
#include "stock/ui/lelellfm.h"
#include "stock/ui/lelfelfm.h"
#include "stock/ui/qr_lelell.h"
#include "stock/ui/qr_lellist.h"
#include "stock/ui/qr_lelteljes.h"
#include "stockfixture.h"
#include "tempdir.h"
#include "uitest.h"
#include "reporttexts.h"

namespace zerib::test {
namespace {

using Lines = std::vector<std::string>;

// The values string is pasted unquoted into the INSERT of startCount, so it must hold five SQL
// literals in column order, with text in its own quotes and a missing value written as NULL.
struct Ticket {
    const char* number;
    const char* values;  // ARUKOD, MENNYISEG, ROGZITO, MENNYISEG2, ROGZITO2
};

class CountEntryFormTest : public StockTest {
  protected:
    // The application object has to exist before a widget is made. Clearing the form registry
    // keeps forms of an earlier test from being found, and the names registered here are the ones
    // openFromMainMenu looks up. The login code ADM is what the tests later read back as the
    // recorder.
    CountEntryFormTest() {
        uiApplication();
        ui::forms().clear();
        masterdata::RegisterCodeTableEditor();
        core::RegisterFormClass<stock::Tlelfelfm>("Tlelfelfm");
        core::RegisterFormClass<stock::Tlelellfm>("Tlelellfm");
        td.LoginUserCode = "ADM";
    }
    // Forms are hidden before the registry drops them, so the next test starts with no window left
    // on screen.
    ~CountEntryFormTest() override {
        for (ui::Form* form : ui::forms().forms()) form->hide();
        ui::forms().clear();
    }

    // Opens a count in state N with the last day of the working year as cut-off date, then adds
    // one LELTAR row per ticket. A times value of 1 is what the two refusal tests rely on, and
    // kind decides whether the ticket number can be edited (L read-only, N editable). The third
    // quantity and recorder are left out and read back as NULL.
    void startCount(const std::string& warehouse, int times, const char* kind,
                    const std::vector<Ticket>& tickets) {
        exec("INSERT INTO LELVEZ (RAKTAR, FORDULONAP, TIPUS, ALLAPOT, SZAMOLAS) VALUES ('" +
             warehouse + "', '" + td.WorkingYear + ".12.31', '" + kind + "', 'N', " +
             std::to_string(times) + ")");
        for (const Ticket& t : tickets)
            exec(
                "INSERT INTO LELTAR (BIZONYLAT, RAKTAR, ARUKOD, MENNYISEG, ROGZITO, MENNYISEG2, "
                "ROGZITO2) VALUES ('" +
                std::string(t.number) + "', '" + warehouse + "', " + t.values + ")");
    }
    template <class F>
    F& openFromMainMenu(const char* item, const char* className) {
        // Goes through the main menu's own click handler, so the mode that belongs to the menu
        // item is set as for a user. Two items open the same Tlelfelfm class, and only the item
        // tells them apart.
        ui::forms().get<core::Tzeribmainfm>(td).MenuItemClick(item);
        auto* form = dynamic_cast<F*>(core::ExistingFormOfClass(className));
        EXPECT_NE(form, nullptr);
        EXPECT_TRUE(form && form->isVisible());
        showActive(form);
        return *form;
    }
    template <class T>
    static T* control(QWidget& form, const char* name) {
        T* found = ui::findControl<T>(&form, name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Tries a line edit first and falls back to a label through control, so a name that matches
    // neither fails the test with that name in the message.
    static std::string text(QWidget& form, const char* name) {
        if (auto* edit = ui::findControl<QLineEdit>(&form, name)) return edit->text().toStdString();
        return control<QLabel>(form, name)->text().toStdString();
    }
    static void trigger(QWidget& form, const char* item) {
        auto* action = form.findChild<QAction*>(item);
        // ASSERT leaves only this helper, not the calling test, so the test goes on after a wrong
        // item name.
        ASSERT_NE(action, nullptr) << item;
        action->trigger();
    }
    // Checks an item as the user does, so the group's click runs.
    static void clickRadio(QWidget& form, const char* name, int index) {
        const QList<QRadioButton*> items =
            control<ui::RadioGroup>(form, name)->findChildren<QRadioButton*>();
        // Guards the index below; the index counts the buttons in the order findChildren returns
        // them.
        ASSERT_GT(items.size(), index);
        items[index]->click();
    }
    // The code-table picker takes the row whose field holds the value, once it shows.
    static void pickRow(const char* field, const std::string& value) {
        QTimer::singleShot(0, [field, value] {
            auto* picker = qobject_cast<masterdata::Ttorzsfm*>(QApplication::activeModalWidget());
            ASSERT_NE(picker, nullptr) << "the picker did not show";
            EXPECT_TRUE(picker->ChosenRow().Locate(field, value)) << value;
            picker->findChild<QAction*>("Kivlaszt1")->trigger();
        });
    }
    // Closes every preview window as soon as it shows, so a modal preview returns.
    void closePreviews() {
        QTimer::singleShot(0, [this] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* p = qobject_cast<report::PreviewWindow*>(w); p && p->isVisible()) {
                    ++previews;
                    p->close();
                }
        });
    }
    // "article q1 r1 q2 r2 q3 r3" of a ticket, "-" for NULL.
    std::string line(const std::string& ticket) {
        const Lines rows = column(
            "SELECT COALESCE(ARUKOD, '-') || ' ' || COALESCE(CAST(MENNYISEG AS INTEGER), -1) || ' "
            "' "
            "|| COALESCE(ROGZITO, '-') || ' ' || COALESCE(CAST(MENNYISEG2 AS INTEGER), -1) || ' ' "
            "|| COALESCE(ROGZITO2, '-') || ' ' || COALESCE(CAST(MENNYISEG3 AS INTEGER), -1) || ' ' "
            "|| COALESCE(ROGZITO3, '-') FROM LELTAR WHERE BIZONYLAT = '" +
            ticket + "'");
        return rows.empty() ? "(none)" : rows[0];
    }
    // Keeps the dataset's row order, so comparing with a list checks the sorting as well as the
    // selection.
    static Lines tickets(db::Dataset& rows) {
        Lines out;
        for (int row = 0; row < rows.rowCount(); ++row)
            out.push_back(rows.valueAt(row, rows.FieldIndexByName("BIZONYLAT")).asString());
        return out;
    }
    // Besides the text it returns, this leaves a 60 dpi image of the first page for viewing, whose
    // result isn't checked. Expected rows are written with single spaces between columns to match
    // the squeezed text.
    std::string pdfOf(report::Report& layout, const std::string& name) {
        const std::filesystem::path pdf = dir.path() / (name + ".pdf");
        EXPECT_EQ(report::exportPdf(layout, pdf), report::RunResult::Completed);
        commandOutput("pdftoppm -png -r 60 -f 1 -l 1 " + pdf.string() + " /tmp/zerib-ui/" + name);
        return squeezedText(pdfText(pdf));
    }
    std::string cutoff() const { return td.WorkingYear + ".12.31"; }

    TempDir dir;
    // Runs through a whole test without a reset, so a test compares it with the sum of its
    // previews.
    int previews = 0;
};

// Two tickets come with an article and two are blank. T4 stays blank to the end, which lets the
// check list show that it leaves such tickets out.
TEST_F(CountEntryFormTest, FirstCountsAreTypedTicketByTicket) {
    startCount("1", 2, "L",
               {{"T1", "'A001', 0, NULL, NULL, NULL"},
                {"T2", "'A002', 0, NULL, NULL, NULL"},
                {"T3", "NULL, 0, NULL, NULL, NULL"},
                {"T4", "NULL, 0, NULL, NULL, NULL"}});
    auto& form = openFromMainMenu<stock::Tlelfelfm>("Leltradatfelvitel1", "Tlelfelfm");
    EXPECT_EQ(form.caption(), "Leltár adatfelvitel");
    EXPECT_EQ(text(form, "L_RAKTAR"), "Nincs kiválasztva");
    EXPECT_FALSE(control<QWidget>(form, "p_adat")->isVisible());

    // Queued first, since the trigger on the next line doesn't return until the picker has closed.
    pickRow("RAKTAR", "1");
    trigger(form, "Raktrvlaszts1");
    EXPECT_EQ(text(form, "L_RAKTAR"), "1");
    EXPECT_TRUE(control<QWidget>(form, "p_adat")->isVisible());
    EXPECT_TRUE(control<QLineEdit>(form, "E_BIZONYLAT")->isReadOnly());
    EXPECT_FALSE(control<QLineEdit>(form, "E_MENNY2")->isVisible());
    EXPECT_EQ(text(form, "L_SZAMLALAS1"), "Első számlálás");
    EXPECT_EQ(tickets(form.q_lelfel), (Lines{"T1", "T2", "T3", "T4"}));
    EXPECT_EQ(text(form, "E_BIZONYLAT"), "T1");
    EXPECT_EQ(text(form, "L_NEV"), "Csavarhúzó készlet 6 részes");

    // Each store moves on to the next ticket; the last one stays.
    const std::string half = std::string("3") + text::numberFormat().decimalSeparator + "5";
    struct Step {
        const char* article;  // typed on an empty ticket, else nullptr
        const char* quantity;
        const char* stored;
        const char* next;
    };
    // T1 and T2 already carry an article, so only a quantity is typed; T3 is blank and needs B001
    // first. The step for T3 ends on T4, the last ticket. The string half must outlive the loop
    // because the step holds just its pointer.
    for (const Step& s : {Step{nullptr, "5", "T1", "T2"}, Step{nullptr, half.c_str(), "T2", "T3"},
                          Step{"B001", "2", "T3", "T4"}}) {
        SCOPED_TRACE(s.stored);
        if (s.article) control<QLineEdit>(form, "E_ARUKOD")->setText(s.article);
        control<QLineEdit>(form, "E_MENNY1")->setText(s.quantity);
        control<QPushButton>(form, "b_tarolas")->click();
        EXPECT_EQ(text(form, "E_BIZONYLAT"), s.next);
    }
    EXPECT_EQ(line("T1"), "A001 5 ADM -1 - -1 -");
    EXPECT_EQ(column("SELECT MENNYISEG FROM LELTAR WHERE BIZONYLAT = 'T2'"), Lines{"3.5"});
    EXPECT_EQ(line("T3"), "B001 2 ADM -1 - -1 -");

    // A line for an article found without a ticket.
    control<QPushButton>(form, "b_uj")->click();
    EXPECT_EQ(text(form, "E_MENNY1"), "0");
    control<QLineEdit>(form, "E_ARUKOD")->setText("K001");
    control<QLineEdit>(form, "E_MENNY1")->setText("1");
    control<QPushButton>(form, "b_ok")->click();
    // The number given to an added line is the last two digits of the working year and a
    // five-digit counter: a working year of 2026 gives 2600001.
    const std::string added = td.WorkingYear.substr(2, 2) + "00001";
    EXPECT_EQ(text(form, "E_BIZONYLAT"), added);
    // An added line stores 0 for the second and third quantity, where the prepared tickets hold
    // NULL.
    EXPECT_EQ(line(added), "K001 1 ADM 0 - 0 -");
    EXPECT_EQ(form.q_lelfel.RecordCount(), 5);

    // A wrongly added line goes after two questions.
    answers = {0, 0};
    control<QPushButton>(form, "b_torles")->click();
    EXPECT_EQ(questions.size(), 2u);
    EXPECT_EQ(line(added), "(none)");

    // Typing a ticket number in the search field moves to that ticket; the article search below
    // works on a prefix, so B0 finds B001 on T3.
    control<QLineEdit>(form, "E_KERBIZ")->setText("T2");
    EXPECT_EQ(text(form, "E_BIZONYLAT"), "T2");
    EXPECT_EQ(text(form, "E_MENNY1"), half);
    control<QLineEdit>(form, "E_KERARU")->setText("B0");
    EXPECT_EQ(text(form, "E_BIZONYLAT"), "T3");
    // Lets pending repaints run, so the saved image shows the current ticket.
    QApplication::processEvents();
    saveImage(&form, "lelfelfm");

    closePreviews();
    trigger(form, "Ellenrzlista1");
    EXPECT_EQ(previews, 1);
    std::string maker;
    // The maker's name is taken from the database by the same login code, so the expected heading
    // doesn't depend on the demo data's spelling.
    core::UserDisplayName(td, "ADM", false, maker);
    const std::string list = pdfOf(form.CheckList(), "lellist");
    for (const std::string& expected : Lines{
             std::string("Leltár felvitel ellenőrző lista"), "Raktár: 1", "Fordulónap: " + cutoff(),
             "Készítte: " + maker, "Árukód Megnevezés Mennyiség Bizonylat Felv.",
             std::string("A001 Csavarhúzó készlet 6 részes 5 T1 ADM"),
             std::string("B001 Ragasztó 250 ml 2 T3 ADM")})
        EXPECT_NE(list.find(expected), std::string::npos) << expected << "\n" << list;
    // The empty ticket has nothing to check.
    EXPECT_EQ(list.find("T4"), std::string::npos) << list;

    // Escape in the quantity field closes the form and its dataset. The form object stays in the
    // registry, which is why it can still be asked here.
    QTest::keyClick(control<QLineEdit>(form, "E_MENNY1"), Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.q_lelfel.Active());
}

// T1 already holds A001 and T2 is blank, so picking A001 for T2 raises both questions: whether to
// change the article, and whether to put it on a second ticket.
TEST_F(CountEntryFormTest, TheArticlePickerAsksBeforeChangingAnArticle) {
    startCount("1", 2, "N",
               {{"T1", "'A001', 0, NULL, NULL, NULL"}, {"T2", "NULL, 0, NULL, NULL, NULL"}});
    auto& form = openFromMainMenu<stock::Tlelfelfm>("Leltradatfelvitel1", "Tlelfelfm");
    pickRow("RAKTAR", "1");
    trigger(form, "Raktrvlaszts1");
    // Bought ticket forms carry their own numbers.
    EXPECT_FALSE(control<QLineEdit>(form, "E_BIZONYLAT")->isReadOnly());
    control<QLineEdit>(form, "E_KERBIZ")->setText("T2");

    struct Case {
        const char* name;
        std::vector<int> answers;
        const char* article;
    };
    // Answer 0 accepts and 1 declines. With {0, 1} the second question is refused and the field
    // stays empty; with {0, 0} A001 is taken. Both questions come up in either case, so the
    // expected list is the same.
    for (const Case& c : {Case{"kept", {0, 1}, ""}, Case{"taken", {0, 0}, "A001"}}) {
        SCOPED_TRACE(c.name);
        questions.clear();
        answers = c.answers;
        pickRow("KOD", "A001");
        control<QPushButton>(form, "b_aruval")->click();
        EXPECT_EQ(questions,
                  (Lines{std::string(stock::ChangeArticleQuestion),
                         "A most kiválasztott áru már szerepel a T1 bizonylaton.\nBiztosan "
                         "felviszi még egy leltárjegyre?"}));
        EXPECT_EQ(text(form, "E_ARUKOD"), c.article);
    }
    EXPECT_EQ(text(form, "L_NEV"), "Csavarhúzó készlet 6 részes");
    // Stored on the empty ticket, it skips the check for the article's other ticket.
    control<QLineEdit>(form, "E_MENNY1")->setText("2");
    control<QPushButton>(form, "b_tarolas")->click();
    EXPECT_EQ(line("T2"), "A001 2 ADM -1 - -1 -");
    EXPECT_TRUE(messages.empty());

    // Leaving the article edit: a known code shows its names, any other opens the picker.
    control<QLineEdit>(form, "E_KERBIZ")->setText("T1");
    auto* article = control<QLineEdit>(form, "E_ARUKOD");
    auto* quantity = control<QLineEdit>(form, "E_MENNY1");
    // Focus moves only within an active window, and the checks below hang on the article field
    // losing it.
    showActive(&form);
    article->setFocus();
    article->setText("B001");
    // No picker is armed here: B001 is a known code, so leaving the field just fills in the name.
    ui::takeFocus(quantity);
    EXPECT_EQ(text(form, "L_NEV"), "Ragasztó 250 ml");
    questions.clear();
    // ZZ is unknown, so leaving the field opens the picker. Declining the change after choosing
    // B002 leaves the typed ZZ in place.
    answers = {1};
    article->setFocus();
    article->setText("ZZ");
    pickRow("KOD", "B002");
    ui::takeFocus(quantity);
    EXPECT_EQ(questions, Lines{std::string(stock::ChangeArticleQuestion)});
    EXPECT_EQ(text(form, "E_ARUKOD"), "ZZ");
}

// The control entry is the same form class opened from another menu item. With a count of one
// round it shows the refusal, keeps no warehouse chosen and leaves the data panel disabled.
TEST_F(CountEntryFormTest, ControlEntriesRefuseASingleCount) {
    startCount("3", 1, "L", {{"T1", "'A001', 0, NULL, NULL, NULL"}});
    auto& form = openFromMainMenu<stock::Tlelfelfm>("Leltrellenrzadatfelvitel1", "Tlelfelfm");
    pickRow("RAKTAR", "3");
    trigger(form, "Raktrvlaszts1");
    EXPECT_EQ(messages, Lines{std::string(stock::SingleCountRefusal)});
    EXPECT_EQ(text(form, "L_RAKTAR"), "Nincs kiválasztva");
    EXPECT_FALSE(control<QWidget>(form, "p_adat")->isEnabled());
    // Deleting belongs to the first count: no question.
    control<QPushButton>(form, "b_torles")->click();
    EXPECT_TRUE(questions.empty());
}

// T1 has equal counts, T2 differs (4 against 5) and T3 is blank, one ticket for each way the check
// can treat a line.
TEST_F(CountEntryFormTest, TheCheckAcceptsEqualCountsAndTakesTheOthersTyped) {
    startCount("1", 2, "L",
               {{"T1", "'A001', 4, 'ADM', 4, 'KOV'"},
                {"T2", "'A002', 4, 'ADM', 5, 'KOV'"},
                {"T3", "NULL, 0, NULL, NULL, NULL"}});
    auto& form = openFromMainMenu<stock::Tlelellfm>("Leltradatfelvitelellenrzs1", "Tlelellfm");
    EXPECT_EQ(form.caption(), "Leltár adatfelvitel ellenőrzés");
    EXPECT_EQ(text(form, "L_RAKTAR"), "Nincs kiválasztva");
    pickRow("RAKTAR", "1");
    trigger(form, "Raktrkivlasztasa1");
    EXPECT_EQ(tickets(form.q_lelell), (Lines{"T1", "T2", "T3"}));
    // Unchecking the box alone leaves the three rows in place. T3 is gone after the radio click
    // that follows, and is still gone when the first radio button is clicked at the end.
    control<QCheckBox>(form, "cb_ures")->setChecked(false);
    EXPECT_EQ(tickets(form.q_lelell).size(), 3u);
    clickRadio(form, "rg_mit", 1);
    EXPECT_EQ(tickets(form.q_lelell), (Lines{"T1", "T2"}));

    // The first pass accepts T1, whose counts are both 4. The second pass finds nothing more,
    // since T2 differs, so repeating the command does no harm to what was accepted.
    for (const char* accepted : {"1 sor elfogadtunk.", "0 sor elfogadtunk."}) {
        questions.clear();
        messages.clear();
        answers = {0};
        trigger(form, "Azegyezmennyisgekelfogadsa1");
        EXPECT_EQ(questions, Lines{std::string(stock::AcceptQuestion)});
        EXPECT_EQ(messages, Lines{accepted});
    }
    EXPECT_EQ(line("T1"), "A001 4 ADM 4 KOV 4 ADM");
    // With the second radio button on, an accepted line drops out of the list, which leaves T2.
    EXPECT_EQ(tickets(form.q_lelell), Lines{"T2"});
    QApplication::processEvents();
    saveImage(&form, "lelellfm");

    // The differing line's quantity is typed in the count entry.
    whenModalShown<stock::Tlelfelfm>([this](stock::Tlelfelfm* entry) {
        EXPECT_EQ(entry->caption(), "Elfogadott mennyiség adatrögzítése");
        // Opened from the check, the entry form shows the warehouse's name, while from the main
        // menu it shows the code.
        EXPECT_EQ(text(*entry, "L_RAKTAR"), "Főraktár");
        EXPECT_TRUE(control<QLineEdit>(*entry, "E_MENNY1")->isReadOnly());
        EXPECT_TRUE(control<QLineEdit>(*entry, "E_MENNY2")->isVisible());
        EXPECT_TRUE(control<QLineEdit>(*entry, "E_ARUKOD")->isReadOnly());
        EXPECT_FALSE(control<QPushButton>(*entry, "b_uj")->isEnabled());
        control<QLineEdit>(*entry, "E_KERBIZ")->setText("T2");
        EXPECT_EQ(text(*entry, "E_MENNY2"), "5");
        EXPECT_EQ(text(*entry, "L_ROGZITO2"), "KOV");
        // Only the third quantity is typed; the two counts stay as recorded, so T2 ends as 4 by
        // ADM, 5 by KOV and 5 accepted by ADM.
        control<QLineEdit>(*entry, "E_MENNY3")->setText("5");
        control<QPushButton>(*entry, "b_tarolas")->click();
        saveImage(entry, "lelfelfm3");
        entry->close();
    });
    trigger(form, "Elfogadottmennyisgadatrgztse1");
    EXPECT_EQ(line("T2"), "A002 4 ADM 5 KOV 5 ADM");
    // The check list has been read again after the entry form closed: with T2 accepted, no line is
    // left to decide.
    EXPECT_TRUE(tickets(form.q_lelell).empty());

    clickRadio(form, "rg_mit", 0);
    EXPECT_EQ(tickets(form.q_lelell), (Lines{"T1", "T2"}));
}

TEST_F(CountEntryFormTest, TheCheckListsSelectTheirLines) {
    // Each ticket covers one case: T1 equal, T2 differing, T3 without a second count, T4 with a
    // second count but no first recorder, T5 blank. T6 has equal counts like T1, yet its article
    // code keeps it out of the full list.
    startCount("1", 2, "L",
               {{"T1", "'A001', 4, 'ADM', 4, 'KOV'"},
                {"T2", "'A002', 4, 'ADM', 5, 'KOV'"},
                {"T3", "'B001', 2, 'ADM', NULL, NULL"},
                {"T4", "'B002', 0, NULL, 3, 'KOV'"},
                {"T5", "NULL, 0, NULL, NULL, NULL"},
                {"T6", "'NINCS', 1, 'ADM', 1, 'KOV'"}});
    auto& form = openFromMainMenu<stock::Tlelellfm>("Leltradatfelvitelellenrzs1", "Tlelellfm");
    pickRow("RAKTAR", "1");
    trigger(form, "Raktrkivlasztasa1");

    struct Case {
        const char* item;
        Lines selected;
    };
    // T4's first quantity is 0 with no recorder, and it still counts as not recorded, so the
    // recorder decides and not the quantity. The order matters: the differences come last, so the
    // comparison list still holds T2 for the exports below.
    for (const Case& c :
         {Case{"Nemrgztetttelek1", {"T3", "T4"}}, Case{"Aktfelviteleltrsei1", {"T2"}}}) {
        SCOPED_TRACE(c.item);
        questions.clear();
        answers = {0};
        closePreviews();
        trigger(form, c.item);
        EXPECT_EQ(questions, Lines{"Mennyiségeket kiírjuk?"});
        EXPECT_EQ(tickets(form.ComparisonList().lines), c.selected);
    }
    // For recounting the quantities stay off the list.
    for (const auto& [answer, expected] :
         {std::pair{0, "T2 A002 Fúrógép 750 W ütvefúró 4 ADM 5 KOV"},
          std::pair{1, "T2 A002 Fúrógép 750 W ütvefúró ADM KOV"}}) {
        // The choice about quantities is made anew for each export, so the answer has to be set
        // again before it: 0 prints 4 and 5, while 1 leaves just the recorders.
        answers = {answer};
        const std::string list = pdfOf(form.ComparisonList(), "lelell" + std::to_string(answer));
        for (const std::string& part :
             Lines{std::string("Leltár felviteleket összevető lista"), "Raktár: 1",
                   "Fordulónap: " + cutoff(), std::string("Készítte:"),
                   std::string("Bizonylat Árukód Megnevezés Menny. 1 Felv.1 Menny. 2 Felv.2"),
                   std::string(expected)})
            EXPECT_NE(list.find(part), std::string::npos) << part << "\n" << list;
    }

    // Accepted under another code than ADM, so the full list's accepted column can't be mistaken
    // for the first count's recorder.
    exec("UPDATE LELTAR SET MENNYISEG3 = 4, ROGZITO3 = 'VEZ' WHERE BIZONYLAT = 'T1'");
    closePreviews();
    trigger(form, "Teljeslista1");
    EXPECT_EQ(tickets(form.FullList().lines), (Lines{"T1", "T2", "T3", "T4"}));
    const std::string full = pdfOf(form.FullList(), "lelteljes");
    for (const char* part :
         {"Teljes leltár felviteli és elfogadási lista", "Elfogadva",
          "T1 A001 Csavarhúzó készlet 6 részes 4 ADM 4 KOV 4 VEZ", "T3 B001 Ragasztó 250 ml 2 ADM"})
        EXPECT_NE(full.find(part), std::string::npos) << part << "\n" << full;

    // The entry lists show the chosen count's cut-off date.
    closePreviews();
    trigger(form, "N2szmllsfelvitellista1");
    // The second count's list must take the second quantity and recorder: A002 shows 5 and KOV,
    // not the first count's 4 and ADM.
    const std::string second = pdfOf(form.EntryList(), "lellist2");
    for (const std::string& part :
         Lines{"Fordulónap: " + cutoff(), std::string("A002 Fúrógép 750 W "
                                                      "ütvefúró 5 T2 KOV")})
        EXPECT_NE(second.find(part), std::string::npos) << part << "\n" << second;
    // Two previews from the loop, one from the full list and one from the entry list; the PDF
    // exports open none.
    EXPECT_EQ(previews, 4);
}

TEST_F(CountEntryFormTest, TheCheckRefusesASingleCount) {
    startCount("3", 1, "L", {{"T1", "'A001', 0, NULL, NULL, NULL"}});
    auto& form = openFromMainMenu<stock::Tlelellfm>("Leltradatfelvitelellenrzs1", "Tlelellfm");
    pickRow("RAKTAR", "3");
    trigger(form, "Raktrkivlasztasa1");
    EXPECT_EQ(messages, Lines{std::string(stock::SingleCountCheckRefusal)});
    // Here the refusal also closes the form, so the check can't be left open without a warehouse.
    EXPECT_FALSE(form.isVisible());
}

}  // namespace
}  // namespace zerib::test
