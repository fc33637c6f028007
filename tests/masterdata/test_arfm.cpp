/*
 * Drives the price forms and two price reports much as a user would, against a database with three
 * price rows, and checks the rows, messages and printed text that result. The fixture fills the
 * tables and registers the forms; a test then opens a form, fills its fields by object name and
 * triggers its actions, or exports a report to PDF and searches the text. Writes are judged by
 * reading AR back, so an unwanted one shows up as a changed line or count. Answers to questions
 * have to be queued before the action that asks them.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <filesystem>
#include <string>
#include <vector>

#include "core/modefields.h"
#include "core/ui/formcatalog.h"
#include "core/ui/zeribmainfm.h"
#include "datfixture.h"
#include "masterdata/arlista.h"
#include "masterdata/ui/arfm.h"
#include "masterdata/ui/artorzsfm.h"
#include "masterdata/ui/qr_arlista.h"
#include "masterdata/ui/qr_arlistanap.h"
#include "pdftext.h"
#include "platform/report/pdfexport.h"
#include "platform/ui/application.h"
#include "tempdir.h"
#include "uitest.h"

using namespace zerib;
using namespace zerib::masterdata;

namespace {

// Collapses each run of spaces to one and drops leading ones, so that column gaps in the PDF text
// do not matter to the searches: "  GVA   2 000" becomes "GVA 2 000". Only the space character is
// squeezed; line breaks and other white space pass through.
std::string squeezed(const std::string& text) {
    std::string out;
    for (char ch : text)
        if (ch != ' ' || (!out.empty() && out.back() != ' ')) out += ch;
    return out;
}

// Group GV (margins 20 and 40) with GVA priced on 2024.01.01 and 2024.04.01 and GVB priced on
// 2024.04.01; the forms registered as the session registers them.
class GroupPriceFormTest : public test::TdFixture {
  protected:
    // The registry is emptied before the two classes are registered, so a form left by an earlier
    // test cannot be picked up. The registered names are strings because the forms are also looked
    // up by class name, as openFromMainMenu() does.
    GroupPriceFormTest() {
        test::uiApplication();
        ui::forms().clear();
        core::RegisterFormClass<Tartorzsfm>("Tartorzsfm");
        core::RegisterFormClass<Tarfm>("Tarfm");
        td.LoginUserCode = "ADM";
        td.LoginUserName = "Adminisztrátor";
        td.UserRights = "W";
        exec("INSERT INTO SZ_ACSOP1 (KOD, NEV, ARRES, ARRESK) VALUES ('GV', 'Teszt', 20, 40)");
        for (const char* code : {"GVA", "GVB"})
            exec(std::string("INSERT INTO ARU (KOD, NEV, NEV2, AKTIV, CSOPORT1, AFAKULCS) "
                             "VALUES ('") +
                 code + "', 'Teszt áru', 'kék', 'I', 'GV', '27')");
        price("GVA", "2024.01.01", 1000);
        price("GVA", "2024.04.01", 2000);
        price("GVB", "2024.04.01", 3000);
    }
    // Hides the forms before dropping them from the registry. This body runs before the base
    // fixture is destroyed, so the forms, which were created with td, are released first.
    ~GroupPriceFormTest() override {
        for (ui::Form* form : ui::forms().forms()) form->hide();
        ui::forms().clear();
    }
    // Derives the sale prices from the list price with the margins of group GV and 27 per cent
    // VAT: a list price of 2000 gives 2400 net and 3048 gross, and 2800 and 3556 for the second
    // pair. The report tests search for exactly these figures. There is no discount, so the
    // purchase price equals the list price.
    void price(const std::string& code, const std::string& day, double list) {
        exec(
            "INSERT INTO AR (ARUKOD, MIKORTOL, UGYFEL, DEVIZANEM, BESZLISTA, ENGEDMENY, BESZAR, "
            "ELADAR, ELADARB, ELADARK, ELADARKB, DEVBESZAR, ELADARDEV) VALUES ('" +
            code + "', '" + day + "', 'AKÁRKI', 'HUF', " + std::to_string(list) + ", 0, " +
            std::to_string(list) + ", " + std::to_string(list * 1.2) + ", " +
            std::to_string(list * 1.2 * 1.27) + ", " + std::to_string(list * 1.4) + ", " +
            std::to_string(list * 1.4 * 1.27) + ", 0, 0)");
    }
    // Opens the form through the main menu item instead of creating it, so the link between the
    // item and the form is tested too. The form is then fetched from the registry by its class
    // name.
    Tarfm& openFromMainMenu() {
        ui::forms().get<core::Tzeribmainfm>(td).MenuItemClick("rvltozsokcsoportos1");
        auto* form = dynamic_cast<Tarfm*>(core::ExistingFormOfClass("Tarfm"));
        EXPECT_NE(form, nullptr);
        EXPECT_TRUE(form && form->isVisible());
        return *form;
    }
    // The ASSERT macros need a function that returns void, and a failure in here leaves only this
    // helper, not the calling test. The text is read as UTF-8 because the literals may hold
    // accented letters.
    static void set(Tarfm& form, const char* name, const char* text) {
        auto* edit = form.findChild<QLineEdit*>(name);
        ASSERT_NE(edit, nullptr) << name;
        edit->setText(QString::fromUtf8(text));
    }
    static void trigger(Tarfm& form, const char* item) {
        QAction* action = form.findChild<QAction*>(item);
        ASSERT_NE(action, nullptr) << item;
        action->trigger();
    }
    // Gives one line per price row of the two test articles, ordered by article and day: code,
    // first day, list price, net sale price. The numbers come as the database's own text with
    // sixteen digits, hence the long rows of zeros in the expected values.
    std::vector<std::string> rows() {
        return column(
            "Select ARUKOD || ' ' || MIKORTOL || ' ' || BESZLISTA || ' ' || ELADAR "
            "From AR Where ARUKOD starting with 'GV' Order By ARUKOD, MIKORTOL");
    }

    test::TempDir dir;
};

}  // namespace

// A change with an end day writes two rows per article: the raised price on the first day and the
// old price again on the day after the end. GVA goes from 2000 to 2200 on 2024.05.01 and back to
// 2000 on 2024.06.01.
TEST_F(GroupPriceFormTest, ListPriceChangeWithEndDayFromTheMenu) {
    Tarfm& form = openFromMainMenu();
    auto* line = form.findChild<QRadioButton*>("rb_beszlista");
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->isEnabled());
    EXPECT_EQ(line->text().toStdString(), "Beszerzési listaár");  // from VEZERLO
    line->setChecked(true);
    set(form, "e_csoport", "GV,");
    set(form, "e_datum", "2024.05.01");
    set(form, "e_vege", "2024.05.31");
    set(form, "e_beszlista_szazalek", "10");
    // The start day has no rows yet, so the prices in force on it, those of 2024.04.01, are the
    // basis. GVA's row of 2024.01.01 is already superseded and must stay out of the calculation.
    trigger(form, "Indul1");
    EXPECT_EQ(messages, std::vector<std::string>{"Kész."});
    // The sale price follows the new list price with the margin of 20 per cent: 2200 x 1.2 = 2640
    // and 3300 x 1.2 = 3960. The earlier rows are unchanged.
    EXPECT_EQ(rows(),
              (std::vector<std::string>{"GVA 2024.01.01 1000.000000000000 1200.000000000000",
                                        "GVA 2024.04.01 2000.000000000000 2400.000000000000",
                                        "GVA 2024.05.01 2200.000000000000 2640.000000000000",
                                        "GVA 2024.06.01 2000.000000000000 2400.000000000000",
                                        "GVB 2024.04.01 3000.000000000000 3600.000000000000",
                                        "GVB 2024.05.01 3300.000000000000 3960.000000000000",
                                        "GVB 2024.06.01 3000.000000000000 3600.000000000000"}));
    // Two articles with two rows each make the 4 new items; no row existed on either day, so none
    // counts as modified.
    auto* result = form.findChild<QLabel*>("l_eredmeny");
    EXPECT_EQ(result->text().toStdString(),
              "Az átvezetett árak: 4 új tétel, 0 módosult. 0 kimaradt");
}

TEST_F(GroupPriceFormTest, RefusedInputsWriteNothing) {
    Tarfm& form = openFromMainMenu();
    form.findChild<QRadioButton*>("rb_beszlista")->setChecked(true);
    struct Case {
        const char* end;
        const char* value;
        const char* percent;
        const char* message;
    };
    // The first case ends one day before it starts. The second gives a multiplier of 1.2 beside 10
    // per cent, which means 1.1, so the two fields contradict each other. The third leaves both
    // empty.
    const Case cases[] = {
        {"2024.04.30", "", "10", "Rossz dátum intervallum"},
        {"", "1.2", "10", "Nem egyforma szorzó értékek"},
        {"", "", "", "Nem adott meg szorzó értéket"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // The messages are cleared and the four fields refilled for each case, so that nothing
        // left from the case before can cause or hide a refusal.
        messages.clear();
        set(form, "e_datum", "2024.05.01");
        set(form, "e_vege", c.end);
        set(form, "e_beszlista_ertek", c.value);
        set(form, "e_beszlista_szazalek", c.percent);
        trigger(form, "Indul1");
        EXPECT_EQ(messages, std::vector<std::string>{c.message});
    }
    // Three rows are what the fixture inserted, so none of the refused runs added one.
    EXPECT_EQ(rows().size(), 3u);
}

TEST_F(GroupPriceFormTest, DayListShowsTheDaysPricesAndTheOldOnes) {
    Tqrartorles layout(td);
    PriceSelection selection;
    selection.Groups = "GV";
    // The selection is narrowed to the group, and its wording is expected in the printed condition
    // line; the day and the customer are passed separately and printed on lines of their own.
    layout.SetDay(selection, "2024.04.01", "AKÁRKI");
    const std::filesystem::path pdf = dir / "artorles.pdf";
    ASSERT_EQ(report::exportPdf(layout, pdf), report::RunResult::Completed);
    const std::string text = squeezed(test::pdfText(pdf));
    EXPECT_NE(text.find("Árváltozás lista"), std::string::npos) << text;
    EXPECT_NE(text.find("Árváltozás napja:2024.04.01"), std::string::npos) << text;
    EXPECT_NE(text.find("Feltétel: az áru csoportja: 'GV'"), std::string::npos) << text;
    EXPECT_NE(text.find("Ügyfél:AKÁRKI"), std::string::npos) << text;
    // The figures are the list price, the net sale price, the currency and the second net price:
    // 2000, 2000 x 1.2 and 2000 x 1.4.
    EXPECT_NE(text.find("GVA Teszt áru kék 2 000 2 400 HUF 2 800"), std::string::npos) << text;
    // Only GVA has an older row.
    EXPECT_NE(text.find("régi ár 1 000 1 200 HUF 1 400"), std::string::npos) << text;
    // The first and the last occurrence are at the same place, so the old price is printed once;
    // GVB, whose first row is on the day itself, must not get such a line.
    EXPECT_EQ(text.find("régi ár"), text.rfind("régi ár")) << text;
    EXPECT_NE(text.find("Összes tétel: 2"), std::string::npos) << text;
}

TEST_F(GroupPriceFormTest, PriceListTwoLinesARow) {
    Tqrarlista layout(td);
    PriceSelection selection;
    selection.CodeFrom = "GVA";
    selection.CodeTo = "GVA";
    struct Case {
        PriceListChoice choice;
        std::string day;
        int rows;
    };
    // From 2024.02.01 on GVA has one row, and without a limit it has two. For the current prices a
    // day before the first row is passed on purpose: the newest row must still be found, so that
    // day cannot act as a limit.
    const Case cases[] = {{PriceListChoice::FromDate, "2024.02.01", 1},
                          {PriceListChoice::All, "", 2},
                          {PriceListChoice::Current, "1999.01.01", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.choice));
        layout.Open(c.choice, selection, c.day);
        // The cases share one path, so an export has to replace the file of the case before, or
        // the count of the wrong list would be read.
        const std::filesystem::path pdf = dir / "arlista.pdf";
        ASSERT_EQ(report::exportPdf(layout, pdf), report::RunResult::Completed);
        const std::string text = squeezed(test::pdfText(pdf));
        // The second line of the row: the second name, the currency, the gross prices.
        EXPECT_NE(text.find("Árlista"), std::string::npos) << text;
        // The row reads list price, purchase price, margin, net price, second margin, second net
        // price and VAT rate. It is the row of 2024.04.01 in each case, while only the count at
        // the end tells the three choices apart.
        EXPECT_NE(text.find("GVA Teszt áru 2024.04.01 2 000 2 000 20 2 400 40 2 800 27"),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find("kék HUF 3 048 3 556"), std::string::npos) << text;
        EXPECT_NE(text.find("Összes tétel: " + std::to_string(c.rows)), std::string::npos) << text;
    }
}

TEST_F(GroupPriceFormTest, ThePriceFormsBulkChangeWritesTheDaysRows) {
    // Gives the source row a discount, so the test can tell whether the new purchase price is
    // worked out from the discount or just copied.
    exec(
        "UPDATE AR SET ENGEDMENY = 10, BESZAR = 900 WHERE ARUKOD = 'GVA' AND "
        "MIKORTOL = '2024.01.01'");
    exec("UPDATE SZ_ACSOP1 SET ARRES = 20 WHERE KOD = 'GV'");
    auto& form = ui::forms().get<Tartorzsfm>(td);
    core::ModeFields& fields = form;
    // The form is told which table it works on before it is shown. The menu checked below is
    // expected to be visible in this mode.
    fields.SetModeField("BrowseTable", std::string("AR"));
    fields.SetModeField("ControlModule", std::string("AR"));
    fields.SetModeField("ArticleCode", std::string());
    fields.SetModeField("CachedUpdates", true);
    form.showNonModal();
    QAction* special = form.findChild<QAction*>("Specilis1");
    ASSERT_TRUE(special && special->isVisible());
    form.findChild<QAction*>("Beszlistaratszorzas1")->trigger();
    auto* panel = form.findChild<QWidget*>("p_specialis");
    ASSERT_TRUE(panel && panel->isVisible());
    // Searches inside the panel rather than the whole form, and hides the fixture's helper of the
    // same name, which takes a Tarfm.
    const auto set = [&](const char* name, const char* text) {
        panel->findChild<QLineEdit*>(name)->setText(QString::fromUtf8(text));
    };
    set("e_kodtol", "gva");
    set("e_kodig", "gva");
    set("e_datum", "2024.03.01");
    set("e_szam", "1,1");
    // The inputs also test the reading of the fields: codes typed in small letters must find GVA,
    // and "1,1" with a decimal comma must count as 1.1.
    panel->findChild<QPushButton*>("b_indul")->click();
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(panel->isVisible());
    // The row in force on 2024.03.01 is that of 2024.01.01. Its list price becomes 1000 x 1.1 =
    // 1100, the discount of 10 per cent gives 990, and the margin of 20 per cent gives 1188.
    EXPECT_EQ(column("Select BESZLISTA || ' ' || BESZAR || ' ' || ELADAR From AR Where "
                     "ARUKOD = 'GVA' and MIKORTOL = '2024.03.01'"),
              std::vector<std::string>{"1100.000000000000 990.0000000000000 1188.000000000000"});
    // The form shows its rows again, the new one among them.
    EXPECT_TRUE(form.Rows().Active());
    EXPECT_TRUE(form.Rows().Locate("ARUKOD;MIKORTOL", {db::Value("GVA"), db::Value("2024.03.01")}));
    // A number that is not one stops the run.
    form.findChild<QAction*>("Eladasiaratszorzasa1")->trigger();
    set("e_szam", "0");
    // The fields are not cleared by the test between the runs; only the multiplier changes. A
    // multiplier of 0 has to be refused here, as it would wipe out the prices.
    panel->findChild<QPushButton*>("b_indul")->click();
    EXPECT_EQ(messages, std::vector<std::string>{"Nem jó szorzószám"});
}

TEST_F(GroupPriceFormTest, TheDaysPricesAreDeletedAfterTheQuestion) {
    Tarfm& form = openFromMainMenu();
    set(form, "e_csoport", "GV,");
    set(form, "e_datum", "2024.03.01");
    trigger(form, "Adottnapiarlistatablazatba1");  // no row on that day
    // With no price on the chosen day, storing the day's list ends in a message and not in an
    // empty result.
    EXPECT_EQ(messages, std::vector<std::string>{"Nincs adat, amit tárolni lehetne."});
    set(form, "e_datum", "2024.04.01");
    // The answers are used up in order, one for each question, so the same action is first refused
    // and then carried out.
    answers = {1, 0};  // "Nem", then "Igen"
    trigger(form, "Amegadottnapiaraktorlese1");
    EXPECT_EQ(rows().size(), 3u);
    trigger(form, "Amegadottnapiaraktorlese1");
    // The question is asked both times and names the number of rows at stake, one each for GVA and
    // GVB.
    EXPECT_EQ(questions, std::vector<std::string>(2, "Biztos, hogy töröljük az árakat? (2 darab)"));
    // Only the last message is compared, because the one about the missing data is still in the
    // list.
    EXPECT_EQ(messages.back(), "2 ár törölve");
    EXPECT_EQ(rows(),
              std::vector<std::string>{"GVA 2024.01.01 1000.000000000000 1200.000000000000"});
}
