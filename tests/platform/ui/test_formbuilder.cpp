/*
 * Checks a dialog put together by FormBuilder: that its controls can be found by name, lie in the
 * expected grid cells and behave as their edit style says. The sample form builds itself in its
 * constructor, and each test then calls create() before looking at it. The layout test reads the
 * Qt layouts directly, while the style test sends real key presses and so needs an active window.
 */
#include <gtest/gtest.h>

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"
#include "platform/ui/form.h"
#include "platform/ui/formbuilder.h"
#include "uitest.h"

using namespace zerib;

namespace {

// A small login-like dialog made with the builder only.
class Tproba : public ui::Form {
  public:
    // The edits are made before their rows because row() takes the finished control. The calls of
    // row() fix the grid order: E_NEV lands in row 0, E_JELSZO in row 1. The second style flag
    // switches the password echo.
    Tproba() : ui::Form("probafm") {
        ui::FormBuilder build = ui::FormBuilder::dialog(*this, "Próba");
        E_NEV = build.edit("E_NEV", {ui::CharCase::Upper, false, true});
        E_JELSZO = build.edit("E_JELSZO", {ui::CharCase::Normal, true, true});
        build.row("L_NEV", " Név:", E_NEV);
        build.row("L_JELSZO", " Jelszó:", E_JELSZO);
        OK = build.button("OK", "&OK");
        Megse = build.button("Megse", "&Mégse");
        build.buttonBar({OK, Megse});
    }
    QLineEdit* E_NEV;
    QLineEdit* E_JELSZO;
    QPushButton* OK;
    QPushButton* Megse;
};

class FormBuilderTest : public ::testing::Test {
  protected:
    // Fetched in the fixture so that the Qt application exists before a test body makes its form.
    ui::Application& app = test::uiApplication();
};

TEST_F(FormBuilderTest, ControlsCarryTheirComponentNamesAndSitInRows) {
    Tproba form;
    form.create();
    EXPECT_EQ(form.caption(), "Próba");
    for (const char* name : {"E_NEV", "E_JELSZO", "L_NEV", "L_JELSZO", "OK", "Megse"})
        EXPECT_NE(ui::findControl<QWidget>(&form, name), nullptr) << name;
    EXPECT_EQ(ui::utf8(ui::findControl<QLabel>(&form, "L_JELSZO")->text()), " Jelszó:");

    // Each caption stands left of its control, the rows top to bottom in the order made.
    auto* grid = qobject_cast<QGridLayout*>(
        qobject_cast<QVBoxLayout*>(form.centralWidget()->layout())->itemAt(0)->layout());
    // The casts give null if the nesting of the layouts changes; stopping here keeps the lines
    // below from using a null grid.
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->itemAtPosition(0, 0)->widget()->objectName(), "L_NEV");
    EXPECT_EQ(grid->itemAtPosition(0, 1)->widget(), form.E_NEV);
    EXPECT_EQ(grid->itemAtPosition(1, 1)->widget(), form.E_JELSZO);
}

TEST_F(FormBuilderTest, EditsTakeTheirStyle) {
    Tproba form;
    form.create();
    // Keyboard focus needs an active window; without it focusWidget() at the end would not name
    // the edit.
    test::showActive(&form);
    EXPECT_EQ(form.E_JELSZO->echoMode(), QLineEdit::Password);
    EXPECT_EQ(form.E_NEV->echoMode(), QLineEdit::Normal);
    form.E_NEV->setFocus();
    // The accented letter shows that upper-casing goes beyond ASCII: "kő" must become "KŐ".
    test::typeText(form.E_NEV, "kő");
    EXPECT_EQ(ui::utf8(form.E_NEV->text()), "KŐ");
    // Enter moves on to the next control.
    QTest::keyClick(form.E_NEV, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form.E_JELSZO);
}

}  // namespace
