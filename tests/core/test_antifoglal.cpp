/*
 * Drives the form that lists locked documents and releases them, through its real controls and
 * against a test database. Each form test first writes document headers and lines with SQL, then
 * opens the form, clicks, and compares the list shown, the questions asked and the rows left in
 * the tables. The replies to questions are queued in "answers" before the click that asks them; 0
 * agrees and 1 declines. The last test needs no form: it checks how marked grid rows are collected
 * into a list of numbers.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <chrono>
#include <string>
#include <vector>

#include "core/altproc.h"
#include "core/dat.h"
#include "core/ui/antifoglalfm.h"
#include "core/ui/doclockui.h"
#include "datfixture.h"
#include "platform/db/query.h"
#include "platform/text/datetimeformat.h"
#include "platform/ui/controls.h"
#include "platform/ui/datasource.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/qtext.h"
#include "platform/ui/radiogroup.h"
#include "scripteddialogs.h"
#include "uitest.h"

using namespace zerib;
using Lines = std::vector<std::string>;

namespace {

// A name and a time, as a lock reads in FOGLALT. The form does not depend on this shape: a later
// test locks a document with a plain "X" and it is listed too.
const std::string kOtherLock = "KOVACS 2026.01.02 10:00";

// Starts from the program's own idea of today and counts in days, so a step over the end of a
// month or year gives a real date: one day after 2026.01.31 is 2026.02.01.
std::string dayText(int fromToday) {
    const std::chrono::sys_days today{core::DotDateToDate(core::TodayText())};
    return text::formatDateTime("yyyy.mm.dd",
                                std::chrono::year_month_day{today + std::chrono::days{fromToday}});
}

class LockReleaseTest : public test::TdFixture {
  protected:
    // The application object must exist before a widget is made, so it is asked for here, ahead of
    // the forms the tests create.
    LockReleaseTest() {
        test::uiApplication();
        td.LoginUserCode = "ADM";
    }

    // Writes one version of an EBN document. The values are pasted into the SQL text, so they must
    // not contain an apostrophe.
    void header(const std::string& number, int version, const std::string& date,
                const std::string& lock, const std::string& active = "I",
                const std::string& customer = "Minta Vevő Kft.") {
        exec(
            "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, BIZKELT, FOGLALT, AKTIV, UGYFELNEV) "
            "VALUES ('EBN', '" +
            number + "', " + std::to_string(version) + ", '" + date + "', '" + lock + "', '" +
            active + "', '" + customer + "')");
    }
    // Each line gets TETELSOR 10 and warehouse 1, which suits tests that give a document version a
    // single line.
    void line(const std::string& number, int version, const std::string& article, double quantity,
              const std::string& active) {
        exec(
            "INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, MENNYISEG, "
            "AKTIV) VALUES ('EBN', '" +
            number + "', " + std::to_string(version) + ", 10, '1', '" + article + "', " +
            std::to_string(quantity) + ", '" + active + "')");
    }
    // "number/version:AKTIV:FOGLALT" of every header, by number and version.
    Lines headers() {
        // In SQL, joining a NULL to a text makes the whole text NULL, so the two nullable columns
        // are turned into empty texts first.
        return column(
            "SELECT BIZONYLAT || '/' || VERZIO || ':' || COALESCE(AKTIV, '') || ':' || "
            "COALESCE(FOGLALT, '') FROM FORGFEJ ORDER BY BIZONYLAT, VERZIO");
    }
    // The article must already have a row for warehouse 1 in KESZLET, since the first row of the
    // result is taken unchecked.
    double onHand(const std::string& article) {
        return std::stod(
            column("SELECT RAKTARON FROM KESZLET WHERE RAKTAR = '1' AND ARUKOD = '" + article + "'")
                .front());
    }

    template <class T = QWidget>
    T* control(QWidget& form, const char* name) {
        T* c = ui::findControl<T>(&form, name);
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    std::string countText(QWidget& form) {
        return ui::utf8(control<QLabel>(form, "l_darab")->text());
    }
    // The list's numbers in the order shown.
    Lines listed(QWidget& form) {
        // Reads the rows through the grid's own dataset, so the result shows the filter and the
        // order the user sees, not just what the table holds.
        Lines out;
        db::Dataset& list = *control<ui::DBGrid>(form, "DBGrid1")->dataSet();
        const int field = list.FieldByName("BIZONYLAT").Index();
        for (int row = 0; row < list.rowCount(); ++row)
            out.push_back(list.valueAt(row, field).asString() + "/" +
                          list.valueAt(row, list.FieldByName("VERZIO").Index()).asString());
        return out;
    }
    std::string current(QWidget& form) {
        return control<ui::DBGrid>(form, "DBGrid1")->dataSet()->FieldByName("BIZONYLAT").AsString();
    }
};

TEST_F(LockReleaseTest, AStuckLockIsReleasedAfterTheQuestion) {
    // The dates run against the numbers: N1 is later than N2, so ordering by number and ordering
    // by date give different lists.
    header("N1", 1, "2020.03.01", kOtherLock, "I", "Első Vevő Bt.");
    header("N2", 1, "2020.01.01", "KOV 2020.01.01 08:00", "I", "Második Vevő Kft.");
    header("N3", 1, "2020.02.01", "", "I");   // free: not listed
    header("N4", 1, dayText(0), kOtherLock);  // not before the date limit
    core::Tantifoglalfm f{td};
    f.create();
    test::showActive(&f);
    EXPECT_EQ(f.caption(), "Foglalt és beragadt bizonylatok felszabadítása");
    EXPECT_EQ(ui::utf8(control<QLineEdit>(f, "e_datum")->text()), core::TodayText());
    EXPECT_EQ(listed(f), (Lines{"N1/1", "N2/1"}));
    EXPECT_EQ(countText(f), "2 db bizonylat");
    EXPECT_FALSE(control<QCheckBox>(f, "cb_torol")->isChecked());
    EXPECT_TRUE(control<QCheckBox>(f, "cb_aktival")->isChecked());
    // Lets pending paint and layout events run before the picture is taken.
    QApplication::processEvents();
    test::saveImage(&f, "antifoglalfm");

    // The other order; typing moves to the first matching row.
    control<ui::RadioGroup>(f, "rg_sorrend")->setItemIndex(1);
    for (QRadioButton* b : control(f, "rg_sorrend")->findChildren<QRadioButton*>())
        if (b->text() == "Bizonylat kelte") b->click();
    EXPECT_EQ(listed(f), (Lines{"N2/1", "N1/1"}));
    control<QLineEdit>(f, "e_bizonylat")->setFocus();
    // Lower-case "n1" finds N1, which stands second in date order: the search ignores case and
    // really moves the current row.
    test::typeText(control<QLineEdit>(f, "e_bizonylat"), "n1");
    EXPECT_EQ(current(f), "N1");

    // Declined, then released.
    answers = {1, 0};
    control<QPushButton>(f, "b_felszabadit")->click();
    // The first answer was 1, so the lock is still there and the document stays listed for the
    // second click.
    EXPECT_EQ(headers().front(), "N1/1:I:" + kOtherLock);
    control<QPushButton>(f, "b_felszabadit")->click();
    // Two equal entries, made by the vector's count constructor: the declined and the accepted
    // click asked the same question.
    EXPECT_EQ(questions, Lines(2, "EBN N1 /1\nBiztos, hogy felszabadítható a bizonylat?"));
    EXPECT_EQ(headers().front(), "N1/1:I:");
    EXPECT_EQ(listed(f), Lines{"N2/1"});
    EXPECT_EQ(countText(f), "1 db bizonylat");

    // A double click on the list does the same.
    answers = {0};
    auto* grid = control<ui::DBGrid>(f, "DBGrid1");
    const QRect cell = grid->visualRect(grid->model()->index(0, 1));
    // An item view receives its mouse events on the viewport, so the click goes there, in the
    // viewport's own coordinates.
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(questions.back(), "EBN N2 /1\nBiztos, hogy felszabadítható a bizonylat?");
    EXPECT_EQ(listed(f), Lines{});
    EXPECT_EQ(countText(f), "0 db bizonylat");
    // With nothing left to release, both buttons are switched off.
    EXPECT_FALSE(control<QPushButton>(f, "b_felszabadit")->isEnabled());
    EXPECT_FALSE(control<QPushButton>(f, "b_mindet")->isEnabled());
    // N4 keeps its lock because its date is today and the limit is today: only earlier dates are
    // taken.
    EXPECT_EQ(headers(), (Lines{"N1/1:I:", "N2/1:I:", "N3/1:I:", "N4/1:I:" + kOtherLock}));
    EXPECT_TRUE(messages.empty());
}

// Abandoned temporary documents go; today's locked one only when the user says so, since
// somebody may be working on it.
TEST_F(LockReleaseTest, TemporaryDocumentsAreDeletedTodaysLockedOneAfterAQuestion) {
    // Four situations: an old locked temporary document with a stock line, today's free one,
    // today's locked one, and an ordinary document that must survive the delete option.
    header("TR00001", 1, "2020.01.01", kOtherLock);
    line("TR00001", 1, "A001", 2, "I");
    header("TR00002", 1, dayText(0), "");
    header("TR00003", 1, dayText(0), kOtherLock);
    header("N1", 1, "2020.01.01", kOtherLock);
    const double a001 = onHand("A001");
    core::Tantifoglalfm f{td};
    f.create();
    f.show();
    control<QCheckBox>(f, "cb_torol")->setChecked(true);
    // Today's documents are listed once the limit is tomorrow.
    test::ScriptedDialogs dialogs;
    // The date is queued before the click that opens the calendar.
    dialogs.date(dayText(1));
    control<QPushButton>(f, "b_naptar")->click();
    EXPECT_EQ(ui::utf8(control<QLineEdit>(f, "e_datum")->text()), dayText(1));
    // TR00002 is listed although nobody holds it: temporary documents do not need a lock to
    // appear.
    EXPECT_EQ(listed(f), (Lines{"N1/1", "TR00001/1", "TR00002/1", "TR00003/1"}));

    // The 0 agrees to the release of all, the 1 keeps TR00003.
    answers = {0, 1};
    control<QPushButton>(f, "b_mindet")->click();
    // TR00001 is locked but old and TR00002 is from today but free, so neither gets a question of
    // its own.
    EXPECT_EQ(questions,
              (Lines{"Biztos, hogy felszabadíthatóak a " + dayText(1) + "-nél régebbi bizonylatok?",
                     "EBN TR00003 / 1\nMai átmeneti bizonylat és foglalt (valaki éppen dolgozik "
                     "benne).\nBiztosan törli?"}));
    // N1 is only released: the delete option touches temporary documents alone.
    EXPECT_EQ(headers(), (Lines{"N1/1:I:", "TR00003/1:I:" + kOtherLock}));
    EXPECT_EQ(onHand("A001"), a001 + 2);  // the deleted line no longer counts
    EXPECT_EQ(listed(f), Lines{"TR00003/1"});

    answers = {0, 0};
    control<QPushButton>(f, "b_felszabadit")->click();
    EXPECT_EQ(headers(), Lines{"N1/1:I:"});
    // Two questions came from the first button and two more from this single release; agreeing to
    // both deletes TR00003.
    EXPECT_EQ(questions.size(), 4u);
    EXPECT_TRUE(dialogs.finished());
}

// Without the delete option a temporary document is released like any other.
TEST_F(LockReleaseTest, WithoutTheDeleteOptionATemporaryDocumentIsOnlyReleased) {
    header("TR00001", 1, "2020.01.01", kOtherLock);
    core::Tantifoglalfm f{td};
    f.create();
    f.show();
    answers = {0};
    control<QPushButton>(f, "b_mindet")->click();
    EXPECT_EQ(headers(), Lines{"TR00001/1:I:"});
    // Still listed: temporary documents are listed until they are stored or deleted.
    EXPECT_EQ(listed(f), Lines{"TR00001/1"});
}

// An inactive version becomes active again with its lines only when it is the newest one;
// its lines then count in the stock again.
TEST_F(LockReleaseTest, AnInactiveVersionIsReactivatedOnlyWithoutANewerOne) {
    // N5 has a newer version 2, so its version 1 must stay inactive. N6 and N7 have no newer one;
    // N7 has no lines either, so its header is reactivated alone.
    header("N5", 1, "2020.01.01", kOtherLock, "N");
    line("N5", 1, "A001", 2, "N");
    header("N5", 2, "2020.01.02", "", "I");
    header("N6", 1, "2020.01.01", kOtherLock, "N");
    line("N6", 1, "A002", 1, "N");
    header("N7", 1, "2020.01.01", kOtherLock, "N");
    // Read after the inactive lines were written, so these figures are the stock without them.
    const double a001 = onHand("A001"), a002 = onHand("A002");
    core::Tantifoglalfm f{td};
    f.create();
    f.show();
    answers = {0};
    control<QPushButton>(f, "b_mindet")->click();
    // The lock goes from all three inactive versions; only AKTIV tells them apart.
    EXPECT_EQ(headers(), (Lines{"N5/1:N:", "N5/2:I:", "N6/1:I:", "N7/1:I:"}));
    // Lines follow their header: N5 keeps its inactive line, N6 gets its line back.
    EXPECT_EQ(column("SELECT BIZONYLAT || AKTIV FROM FORGSOR ORDER BY BIZONYLAT"),
              (Lines{"N5N", "N6I"}));
    EXPECT_EQ(onHand("A001"), a001);
    EXPECT_NE(onHand("A002"), a002);
    EXPECT_EQ(onHand("A002"), a002 - 1);  // a sale takes it out of stock

    // With the option off a version stays inactive.
    exec("UPDATE FORGFEJ SET FOGLALT = 'X', AKTIV = 'N' WHERE BIZONYLAT = 'N7'");
    control<QCheckBox>(f, "cb_aktival")->setChecked(false);
    control<ui::RadioGroup>(f, "rg_sorrend")->setItemIndex(0);
    for (QRadioButton* b : control(f, "rg_sorrend")->findChildren<QRadioButton*>())
        if (b->text() == "Típus, bizonylat") b->click();
    // N7 was locked again by SQL behind the form's back; choosing an order is what brings it into
    // the list.
    EXPECT_EQ(listed(f), Lines{"N7/1"});
    answers = {0};
    control<QPushButton>(f, "b_felszabadit")->click();
    EXPECT_EQ(headers().back(), "N7/1:N:");
}

// A date limit that is no date: the release buttons say so, a refresh puts today there.
TEST_F(LockReleaseTest, AnInvalidDateLimitStopsTheReleaseAndBecomesToday) {
    header("N1", 1, "2020.01.01", kOtherLock);
    core::Tantifoglalfm f{td};
    f.create();
    f.show();
    auto* date = control<QLineEdit>(f, "e_datum");
    // Shaped like a date, but there is no month 13 and no day 45.
    date->setText("2026.13.45");
    control<QPushButton>(f, "b_mindet")->click();
    control<QPushButton>(f, "b_felszabadit")->click();
    // One message for each button, and neither got as far as its question.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_TRUE(messages[0].starts_with("Hibás dátum."));
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(headers(), Lines{"N1/1:I:" + kOtherLock});

    // Choosing another order refreshes the list, and that replaces the bad date.
    for (QRadioButton* b : control(f, "rg_sorrend")->findChildren<QRadioButton*>())
        if (b->text() == "Bizonylat kelte") b->click();
    EXPECT_EQ(ui::utf8(date->text()), core::TodayText());
    // A short form is read as the day it names.
    date->setText("20200102");
    for (QRadioButton* b : control(f, "rg_sorrend")->findChildren<QRadioButton*>())
        if (b->text() == "Típus, bizonylat") b->click();
    EXPECT_EQ(ui::utf8(date->text()), "2020.01.02");
    // The limit is now 2020.01.02, one day after the date of N1, so N1 is still before it.
    EXPECT_EQ(listed(f), Lines{"N1/1"});
}

// A list's grid hands its marked rows over in the order they were marked; with fewer than
// two marked, its current row.
TEST_F(LockReleaseTest, TheGridsMarkedRowsAreCheckedInMarkedOrder) {
    // The three documents share type and customer, so the calls below differ only in the rows
    // marked and the type asked for.
    for (const char* number : {"S1", "S2", "S3"})
        exec(std::string("INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, UGYFELKOD) VALUES ('EBS', '") +
             number + "', 'U1')");
    db::Query list(td.db1);
    list.SQL().Assign(
        {"Select TIPUS, BIZONYLAT, VERZIO, UGYFELKOD From FORGFEJ Order By BIZONYLAT"});
    ui::DataSource source;
    source.setDataSet(&list);
    ui::DBGrid grid;
    grid.setDataSource(&source);
    grid.setMultiSelect(true);
    list.Open();
    // A mark is put on the current row, so the row is located first.
    auto mark = [&](const char* number) {
        list.Locate("BIZONYLAT", number);
        grid.setCurrentRowSelected(true);
    };
    list.Locate("BIZONYLAT", "S2");
    // Nothing is marked: the current row is taken. The result ends in a comma even for one number.
    EXPECT_EQ(core::CollectSelectedDocs(td, grid, "BIZONYLAT", "UGYFELKOD", "EBS", ""), "S2,");
    mark("S3");
    EXPECT_EQ(core::CollectSelectedDocs(td, grid, "BIZONYLAT", "UGYFELKOD", "EBS", ""), "S3,");
    mark("S1");
    mark("S2");
    // Marked in the order S3, S1, S2, while the query sorts them S1, S2, S3: the order of marking
    // wins.
    EXPECT_EQ(core::CollectSelectedDocs(td, grid, "BIZONYLAT", "UGYFELKOD", "EBS", ""),
              "S3,S1,S2,");
    // The marked rows are of type EBS, so asking for EBN gives "-1" and a message. It is the only
    // message of the test, which shows that the calls before it reported nothing.
    EXPECT_EQ(core::CollectSelectedDocs(td, grid, "BIZONYLAT", "UGYFELKOD", "EBN", ""), "-1");
    EXPECT_EQ(messages, Lines{"Ez a típus nem válaszható ki"});
}

}  // namespace
