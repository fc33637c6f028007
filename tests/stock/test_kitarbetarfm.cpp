// The warehouse check of reservations offscreen as the main menu opens it: the reservations with
// and without the serial-number condition, scans typed into the scan field and taken when it is
// left, the count of accepted serial numbers and "Befejezés".

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include <string>
#include <vector>

#include "core/dat.h"
#include "core/ui/formcatalog.h"
#include "platform/ui/controls.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/qtext.h"
#include "stock/ui/kitarbetarfm.h"
#include "stockfixture.h"
#include "storedhistory.h"
#include "uitest.h"

namespace zerib::test {
namespace {

using Lines = std::vector<std::string>;

// Fixture for the check window on a known stock: A001 is marked as serial-numbered and B001 is
// not. The first stored document holds 3 pieces of A001 and 2 of B001, the second only B001, so
// the serial-number condition lets exactly one of the two through. The expected counts in the
// tests below come from these quantities.
class WarehouseCheckFormTest : public StockTest {
  protected:
    WarehouseCheckFormTest() {
        // Has to come first: Qt widgets can't be created without a running application object.
        uiApplication();
        // The registry is reached through a free function and outlives a single fixture, so it is
        // emptied here as well as in the destructor.
        ui::forms().clear();
        core::RegisterFormClass<stock::Tkitarbetarfm>("Tkitarbetarfm");
        td.LoginUserCode = "ADM";
        exec("UPDATE ARU SET GYARISZAMOS = 'I' WHERE KOD = 'A001'");
        exec("UPDATE ARU SET GYARISZAMOS = 'N' WHERE KOD = 'B001'");
        StoredDocuments stored(td);
        stored.store({.type = "EBF", .date = day("03.01")}, {{"A001", 3, 1000}, {"B001", 2, 1000}});
        stored.store({.type = "EBF", .date = day("03.02")}, {{"B001", 4, 1000}});
    }
    ~WarehouseCheckFormTest() override {
        for (ui::Form* form : ui::forms().forms()) form->hide();
        ui::forms().clear();
    }

    // The window comes from the class registered in the constructor. The cast to a reference
    // throws std::bad_cast if another type was registered under that name.
    stock::Tkitarbetarfm& open() {
        ui::Form& window = core::FormOfClass(td, "Tkitarbetarfm");
        window.showNonModal();
        showActive(&window);
        return dynamic_cast<stock::Tkitarbetarfm&>(window);
    }
    // GoogleTest's ASSERT macros work only in functions returning void, so a missing control is
    // recorded with EXPECT_NE and its name, and the caller still gets the null pointer.
    template <class T>
    T* control(stock::Tkitarbetarfm& form, const char* name) {
        T* found = ui::findControl<T>(&form, name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Types the code into the scan field and ends it with Enter, as a scanner does.
    void scan(stock::Tkitarbetarfm& form, const std::string& code) {
        auto* field = control<QLineEdit>(form, "e_vonalkod");
        // The keys are meant for the focused field, so consecutive scans also prove that the
        // window puts the focus back after each Enter. A failure here ends only this helper, not
        // the calling test.
        ASSERT_TRUE(field->hasFocus()) << code;
        typeText(field, code);
        QTest::keyClick(field, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // Blank lines are dropped, so back() on the result is the last message even if the log text
    // ends with a line break.
    Lines log(stock::Tkitarbetarfm& form) {
        Lines lines;
        const QString text = control<QPlainTextEdit>(form, "m_log")->toPlainText();
        for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            lines.push_back(ui::utf8(line));
        return lines;
    }
    std::string counted(stock::Tkitarbetarfm& form) {
        return ui::utf8(control<QLabel>(form, "l_beodb")->text());
    }
};

TEST_F(WarehouseCheckFormTest, ListsReservationsHoldingSerialNumberedGoods) {
    stock::Tkitarbetarfm& form = open();
    EXPECT_EQ(ui::utf8(control<QLabel>(form, "l_bizdb")->text()), "(1)");
    // Only the 3 pieces of A001 count; the 2 pieces of B001 on the same document are left out,
    // although its line is included in the "(2)" below.
    EXPECT_EQ(form.q_forgfej.FieldByName("GYSZDB").AsFloat(), 3);
    EXPECT_EQ(ui::utf8(control<QLabel>(form, "l_tetdb")->text()), "(2)");
    EXPECT_TRUE(control<QLineEdit>(form, "e_vonalkod")->hasFocus());
    saveImage(&form, "kitarbetarfm");
    // The condition is on when the window opens; the click takes it off and the document with B001
    // alone joins the list.
    control<QCheckBox>(form, "cb_gysz")->click();
    EXPECT_EQ(ui::utf8(control<QLabel>(form, "l_bizdb")->text()), "(2)");
}

// Eight scans leave six log lines, because the two accepted article codes write none. SN0 is
// refused since no article was scanned before it. SN9 is logged under B001 but not counted, which
// leaves the count at 3.
TEST_F(WarehouseCheckFormTest, ScannedSerialNumbersAreCounted) {
    stock::Tkitarbetarfm& form = open();
    scan(form, "12345678901234");
    scan(form, "SN0");
    scan(form, "5991234000018");
    EXPECT_EQ(ui::utf8(control<QLabel>(form, "l_termek")->text()), "A001");
    for (const char* serial : {"SN1", "SN2", "SN3"}) scan(form, serial);
    scan(form, "5991234000032");
    scan(form, "SN9");
    EXPECT_EQ(log(form),
              (Lines{"Hiba! Hibás (túl hosszú) EAN kód:12345678901234",
                     "Hiba! A kód (SN0) nem kapcsolódik termékhez.", "Termék: A001 Gyári szám: SN1",
                     "Termék: A001 Gyári szám: SN2", "Termék: A001 Gyári szám: SN3",
                     "Nem gyáriszámos termék: B001 Gyári szám: SN9"}));
    EXPECT_EQ(counted(form), "3");
    EXPECT_TRUE(control<QLineEdit>(form, "e_vonalkod")->text().isEmpty());
}

TEST_F(WarehouseCheckFormTest, FinishingWithTooFewSerialNumbersTellsSo) {
    stock::Tkitarbetarfm& form = open();
    auto* finish = control<QPushButton>(form, "b_vege");
    control<QPushButton>(form, "b_indul")->click();
    EXPECT_EQ(counted(form), "0");
    // The scan helper asserts the focus, so it is set explicitly after a button was used.
    control<QLineEdit>(form, "e_vonalkod")->setFocus();
    scan(form, "5991234000018");
    scan(form, "SN1");
    scan(form, "SN2");
    finish->click();
    // Two of the three pieces of A001 were read, so finishing gives exactly one message.
    EXPECT_EQ(messages, Lines{"Nem olvasott be minden szükséges vonalkódot."});
    control<QLineEdit>(form, "e_vonalkod")->setFocus();
    scan(form, "SN3");
    // Drops the message of the first attempt, so the last check sees only what the second click
    // produces.
    messages.clear();
    finish->click();
    EXPECT_TRUE(messages.empty());
}

// A serial number the scanner read twice is one piece: the check still misses the third.
TEST_F(WarehouseCheckFormTest, ASerialNumberReadTwiceIsOnePiece) {
    stock::Tkitarbetarfm& form = open();
    scan(form, "5991234000018");
    for (const char* serial : {"SN1", "SN2", "SN2"}) scan(form, serial);
    // Three reads with SN2 repeated count as 2, one short of the 3 reserved pieces.
    EXPECT_EQ(counted(form), "2");
    EXPECT_EQ(log(form).back(), "Hiba! Már beolvasott gyári szám: A001 Gyári szám: SN2");
    control<QPushButton>(form, "b_vege")->click();
    EXPECT_EQ(messages, Lines{"Nem olvasott be minden szükséges vonalkódot."});
}

}  // namespace
}  // namespace zerib::test
