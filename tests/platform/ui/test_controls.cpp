/*
 * Drives the sample form's controls with simulated keys, mouse events and focus changes, then
 * checks texts, focus, geometry and the calls their handlers received. The fixture creates the
 * form and shows it as the active window before each test, since keyboard focus depends on that.
 * Tests that open dialogs script the answers before the action that asks for them. The lifetime
 * test stands outside the fixture because it has to delete its form halfway through.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QTest>

#include "platform/db/errors.h"
#include "platform/ui/application.h"
#include "platform/ui/events.h"
#include "sampleform.h"
#include "scripteddialogs.h"
#include "tempdir.h"
#include "uitest.h"

using namespace zerib;
using zerib::test::ScriptedDialogs;
using zerib::test::Tmintafm;

namespace {

class ControlsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        form.create();
        test::showActive(&form);
    }
    QWidget* focused() const { return QApplication::focusWidget(); }

    // Members are built in the order of declaration, and Qt needs its application object before
    // the first widget, so this line must stay above the form.
    ui::Application& app = test::uiApplication();
    Tmintafm form;
};

TEST_F(ControlsTest, EditsTurnTypedLettersToTheirCaseAndKeepTheirLength) {
    struct Case {
        ui::CharCase charCase;
        const char* typed;
        const char* expected;
    };
    const Case cases[] = {
        {ui::CharCase::Upper, "árvíztűrő tükörfúrógép", "ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP"},
        {ui::CharCase::Lower, "ŐSZ Ünnep", "ősz ünnep"},
        {ui::CharCase::Normal, "Őz", "Őz"},
    };
    for (const Case& c : cases) {
        // The edit is emptied first, because the text of the previous case would otherwise stand
        // in front of the newly typed one.
        form.e_kod->clear();
        ui::setCharCase(form.e_kod, c.charCase);
        EXPECT_EQ(ui::charCase(form.e_kod), c.charCase);
        form.e_kod->setFocus();
        test::typeText(form.e_kod, c.typed);
        EXPECT_EQ(ui::utf8(form.e_kod->text()), c.expected);
    }
    form.e_keres->setFocus();
    // The limit counts characters, not bytes: the ten that remain, up to the "ú", take 13 bytes in
    // UTF-8.
    test::typeText(form.e_keres, "Kőbányai út 12");
    EXPECT_EQ(ui::utf8(form.e_keres->text()), "Kőbányai ú");
}

TEST_F(ControlsTest, AKeyFilterLetsOnlyNumbersThrough) {
    form.e_ertek->setFocus();
    // Typed as a whole this is 12a, the separator, then "5 x". The filter drops the letters and
    // the space and keeps the separator, which is asked from the library so that the test holds
    // under any locale.
    QString typed = QStringLiteral("12a");
    typed += ui::decimalSeparator();
    typed += QStringLiteral("5 x");
    test::typeText(form.e_ertek, ui::utf8(typed));
    EXPECT_EQ(form.e_ertek->text(),
              QStringLiteral("12") + ui::decimalSeparator() + QStringLiteral("5"));
}

TEST_F(ControlsTest, EnterAndDownMoveToTheNextControlAndUpToThePreviousOne) {
    struct Step {
        int key;
        QWidget* expected;
    };
    form.e_kod->setFocus();
    const Step steps[] = {
        {Qt::Key_Return, form.e_jelszo},
        {Qt::Key_Down, form.e_keres},
        {Qt::Key_Enter, form.e_ertek},
        {Qt::Key_Up, form.e_keres},
        {Qt::Key_Up, form.e_jelszo},
        {Qt::Key_Up, form.e_kod},
        // The first edit does not go back with Up.
        {Qt::Key_Up, form.e_kod},
    };
    // Each key goes to whatever has the focus after the previous one, so the steps form one path
    // and cannot be reordered or run alone.
    for (const Step& s : steps) {
        QTest::keyClick(focused(), static_cast<Qt::Key>(s.key));
        EXPECT_EQ(focused(), s.expected) << "after key " << s.key;
    }
}

TEST_F(ControlsTest, OnExitKnowsWhereTheFocusGoes) {
    std::vector<std::string> seen;
    ui::onExit(form.e_kod, [&](QObject* sender, QWidget* next) {
        seen.push_back(ui::utf8(sender->objectName()) + ">" + ui::utf8(next->objectName()));
    });
    form.e_kod->setFocus();
    QTest::keyClick(form.e_kod, Qt::Key_Tab);
    // Coming back to e_kod is no exit from it, so only the two departures are recorded: one by Tab
    // and one by code.
    form.e_kod->setFocus();
    EXPECT_TRUE(ui::takeFocus(form.b_tarol));
    EXPECT_EQ(seen, (std::vector<std::string>{"e_kod>e_jelszo", "e_kod>b_tarol"}));
    // Whether the focus went forward is a comparison of tab order.
    EXPECT_LT(ui::tabOrder(form.e_kod), ui::tabOrder(form.e_jelszo));
    EXPECT_LT(ui::tabOrder(form.e_jelszo), ui::tabOrder(form.e_keres));
    // Zero is a real position in the tab order; an edit that belongs to no form answers -1.
    EXPECT_EQ(ui::tabOrder(form.b_tarol), 0);
    QLineEdit elsewhere;
    EXPECT_EQ(ui::tabOrder(&elsewhere), -1);
}

TEST(ControlsLifetime, AFormFreedWhileAnEditHasTheFocusRunsNoExitCheck) {
    // There is no fixture here to create the application object, and Qt needs it before any widget
    // is made.
    test::uiApplication();
    int exits = 0;
    auto* form = new Tmintafm;
    form->create();
    form->bind(nullptr);
    test::showActive(form);
    ui::onExit(form->e_kod, [&](QObject*, QWidget*) { ++exits; });
    ui::onExit(form->DBE_NEV, [&](QObject*, QWidget*) { ++exits; });
    form->DBE_NEV->setFocus();
    // Leaving DBE_NEV for e_kod is the one exit counted. The form is then deleted while e_kod has
    // the focus, and the count must stay at 1, because a handler run at that point would work on a
    // form that is half destroyed.
    form->e_kod->setFocus();
    EXPECT_EQ(exits, 1);
    delete form;
    EXPECT_EQ(exits, 1);
}

TEST_F(ControlsTest, AnExitCheckThatRefusesKeepsTheFocusInTheField) {
    ScriptedDialogs dialogs;
    // One message is enough for three attempts to leave: "x" towards e_jelszo is refused, "x"
    // towards b_vissza passes, and "01" towards e_jelszo passes.
    dialogs.message("Hibás kód!");
    ui::onExit(form.e_kod, [&](QObject*, QWidget* next) {
        // Leaving towards "Vissza" is always allowed.
        if (next == form.b_vissza || form.e_kod->text() == QStringLiteral("01")) return;
        ui::dialogs().showMessage("Hibás kód!");
        // The focus is asked back before the throw, since nothing after the throw would run.
        // SilentAbort then ends the move without a second message.
        ui::focusIfPossible(form.e_kod);
        throw SilentAbort();
    });
    form.e_kod->setFocus();
    test::typeText(form.e_kod, "x");
    EXPECT_FALSE(ui::takeFocus(form.e_jelszo));
    // Focus changes still waiting in the event queue have to run before the final place of the
    // focus can be checked.
    ui::Application::processMessages();
    EXPECT_EQ(focused(), form.e_kod);
    EXPECT_TRUE(ui::takeFocus(form.b_vissza));
    form.e_kod->setFocus();
    form.e_kod->setText(QStringLiteral("01"));
    EXPECT_TRUE(ui::takeFocus(form.e_jelszo));
    EXPECT_EQ(focused(), form.e_jelszo);
}

TEST_F(ControlsTest, RunTimePanelIsBuiltFromADescriptionFoundByNameAndFreedLastToFirst) {
    // The three rows cover the optional parts: the first has everything, the second has neither
    // button nor look-up text, and the third has a button but an empty label and no look-up text.
    const std::vector<test::PanelRow> rows = {
        {"Kód", "KOD", "?", "SZ_THELY.NEV,KOD=KOD", 2},
        {"Név", "NEV", "", "", 30},
        {"", "MEGJ", "I/N", "", 1},
    };
    form.BuildPanel(rows);
    ui::ScrollBox* box = form.sbox;
    auto* kod = box->findComponent<ui::DBEdit>("DBE_KOD");
    auto* button = box->findComponent<ui::TParaButton>("B_KOD");
    auto* lookup = box->findComponent<QLabel>("PF1_KOD");
    ASSERT_TRUE(kod && button && lookup);
    // The tops show the row step: 1 for the first row and 1 + 22 = 23 for the second. The widths
    // fit 8 pixels a character plus 10, so 2 characters give 26 and 30 give 250.
    EXPECT_EQ(kod->geometry(), QRect(286, 1, 26, 20));
    EXPECT_EQ(box->findComponent<ui::DBEdit>("DBE_NEV")->geometry(), QRect(286, 23, 250, 20));
    EXPECT_EQ(button->geometry(), QRect(246, 4, 38, 16));
    // The control after the button is its row's look-up text.
    EXPECT_EQ(box->component(box->componentIndex(button) + 1), lookup);
    EXPECT_EQ(ui::hint(lookup), "SZ_THELY.NEV,KOD=KOD");
    EXPECT_TRUE(lookup->toolTip().isEmpty());
    EXPECT_EQ(button->toolTip(), QStringLiteral("Választás szótárból"));
    EXPECT_EQ(ui::tag(box), 1);
    button->click();
    EXPECT_EQ(form.log.back(), "B:KOD,SZ_THELY,1");

    std::vector<std::string> order;
    std::vector<std::string> made;
    for (int i = 0; i < box->componentCount(); ++i) {
        made.push_back(ui::utf8(box->component(i)->objectName()));
        // The name is copied into the lambda because the vector may move its strings as it grows,
        // and because the component is already being destroyed when the signal comes.
        QObject::connect(box->component(i), &QObject::destroyed,
                         [&order, name = made.back()] { order.push_back(name); });
    }
    box->freeComponents();
    EXPECT_EQ(box->componentCount(), 0);
    // Freeing must run backwards through the order of creation, so the recorded names are compared
    // with the list of made components reversed.
    EXPECT_EQ(order, std::vector<std::string>(made.rbegin(), made.rend()));
    EXPECT_EQ(box->findComponent<ui::DBEdit>("DBE_KOD"), nullptr);

    // Built again from scratch: the same names are found again.
    form.BuildPanel(rows);
    EXPECT_NE(ui::findControl<ui::TParaButton>(&form, "B_MEGJ"), nullptr);
    EXPECT_EQ(box->findComponent<ui::DBEdit>("DBE_MEGJ")->dataField(), "MEGJ");
    // Eight is four for the first row, two for the second and two for the third, whose empty label
    // adds no component. A higher number would mean that something of the first build was left
    // behind.
    EXPECT_EQ(box->componentCount(), 8);
}

TEST_F(ControlsTest, ComboBoxesCarryAParallelListOfCodes) {
    EXPECT_TRUE(ui::selectCode(form.cb_sorrend, "NEV"));
    EXPECT_EQ(form.cb_sorrend->currentText(), QStringLiteral("Név szerint"));
    EXPECT_EQ(ui::currentCode(form.cb_sorrend), "NEV");
    EXPECT_EQ(ui::itemCode(form.cb_sorrend, 0), "KOD");
    // A code that is not in the list clears the selection instead of keeping the former one, so
    // the current code becomes empty as well.
    EXPECT_FALSE(ui::selectCode(form.cb_sorrend, "AR"));
    EXPECT_EQ(form.cb_sorrend->currentIndex(), -1);
    EXPECT_EQ(ui::currentCode(form.cb_sorrend), "");
}

TEST_F(ControlsTest, RadioGroupsAndCheckListsTellTheirHandlersWhatTheUserChose) {
    std::vector<std::string> seen;
    form.rg_sor->setOnClick([&](QObject* s) {
        seen.push_back("rg:" + std::to_string(static_cast<ui::RadioGroup*>(s)->itemIndex()));
    });
    form.clb_tipus->setOnClickCheck([&](QObject* s) {
        auto* list = static_cast<ui::CheckListBox*>(s);
        // The handler is not told which line changed; it asks for the current row, so the ticked
        // line must already be current when the handler runs.
        const int line = list->currentRow();
        seen.push_back(list->line(line).substr(0, 3) + (list->checked(line) ? "+" : "-"));
    });
    EXPECT_EQ(form.rg_sor->itemIndex(), -1);
    // Clicking the button itself stands for the user's choice and runs the handler, unlike setting
    // the index by code.
    form.rg_sor->findChildren<QRadioButton*>()[1]->click();
    form.rg_sor->setItemIndex(0);  // by code: no handler
    form.clb_tipus->item(1)->setCheckState(Qt::Checked);
    form.clb_tipus->setChecked(0, false);  // by code: no handler
    EXPECT_EQ(seen, (std::vector<std::string>{"rg:1", "EBS+"}));
    EXPECT_EQ(form.rg_sor->itemIndex(), 0);
    EXPECT_FALSE(form.clb_tipus->checked(0));
    form.rg_sor->setItemIndex(-1);
    EXPECT_EQ(form.rg_sor->itemIndex(), -1);
}

TEST_F(ControlsTest, ALegendShowsWhileTheSpeedButtonIsHeldDown) {
    // Press and release are sent separately because the legend is visible only between them; a
    // whole click would leave nothing to see.
    QTest::mousePress(form.sb_szinkod, Qt::LeftButton);
    EXPECT_TRUE(form.p_szin->isVisible());
    QTest::mouseRelease(form.sb_szinkod, Qt::LeftButton);
    EXPECT_FALSE(form.p_szin->isVisible());
}

TEST_F(ControlsTest, AClickOnALabelRunsItsHandlerOnlyWhenReleasedOverIt) {
    ui::onClick(form.l_cim,
                [&](QObject*) { form.e_jelszo->setVisible(!form.e_jelszo->isVisible()); });
    QTest::mouseClick(form.l_cim, Qt::LeftButton);
    EXPECT_FALSE(form.e_jelszo->isVisible());
    QTest::mousePress(form.l_cim, Qt::LeftButton);
    // The release lands outside the label. As the handler toggles the edit, a call made by mistake
    // here would show it again.
    QTest::mouseRelease(form.l_cim, Qt::LeftButton, {}, QPoint(-5, -5));
    EXPECT_FALSE(form.e_jelszo->isVisible());
    QTest::mouseClick(form.l_cim, Qt::RightButton);
    EXPECT_FALSE(form.e_jelszo->isVisible());
    QTest::mouseClick(form.l_cim, Qt::LeftButton);
    EXPECT_TRUE(form.e_jelszo->isVisible());
}

TEST_F(ControlsTest, PicturesShowInTheirNaturalSizeOrStretched) {
    test::TempDir dir;
    const std::string file = (dir / "aru.jpg").string();
    // The picture is made on the spot with sides of 30 and 20, so a swapped width and height would
    // be noticed too.
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(picture.save(ui::qs(file), "JPEG"));
    EXPECT_TRUE(ui::loadPicture(form.i_kep, file, false));
    EXPECT_EQ(form.i_kep->size(), QSize(30, 20));
    EXPECT_TRUE(ui::loadPicture(form.i_kep, file, true));
    EXPECT_TRUE(form.i_kep->hasScaledContents());
    // A failed load also empties the label, so the picture loaded before does not stay there as if
    // it belonged to the new file.
    EXPECT_FALSE(ui::loadPicture(form.i_kep, (dir / "nincs.jpg").string(), false));
    EXPECT_TRUE(form.i_kep->pixmap().isNull());
}

TEST_F(ControlsTest, TheTextViewerSavesRtfAndPrintsUnderTheDocumentName) {
    test::TempDir dir;
    // Braces and the backslash are RTF's own syntax and must come out escaped, or the saved file
    // would be broken.
    form.re1->setText("Lista {1}\\");
    form.re1->appendLine("Árvíztűrő tükörfúrógép");
    form.re1->saveToFile((dir / "lista.rtf").string());
    QFile saved(ui::qs((dir / "lista.rtf").string()));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray rtf = saved.readAll();
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi"));
    EXPECT_TRUE(
        rtf.contains("Lista \\{1\\}\\\\\\par\n\\u193?rv\\u237?zt\\u369?r\\u337? "
                     "t\\u252?k\\u246?rf\\u250?r\\u243?g\\u233?p"))
        << rtf.toStdString();
    EXPECT_THROW(form.re1->saveToFile((dir / "nincs" / "lista.rtf").string()), std::runtime_error);

    const std::string pdf = (dir / "lista.pdf").string();
    ScriptedDialogs dialogs;
    // The scripted printer dialog turns the output into a PDF file. The choice has to last from
    // printerSetup to the later print call, which is given only the document name.
    dialogs.font([](QFont& f) { f.setPointSize(14); }).printer([&](QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(ui::qs(pdf));
    });
    EXPECT_TRUE(form.re1->chooseFont());
    EXPECT_EQ(form.re1->font().pointSize(), 14);
    EXPECT_TRUE(form.re1->printerSetup());
    form.re1->print("Telephelyek listája");
    QProcess text;
    // The dash makes pdftotext write to standard output. If the tool is not installed the process
    // does not start, waitForFinished returns false and the test stops here.
    text.start(QStringLiteral("pdftotext"), {ui::qs(pdf), QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished());
    EXPECT_TRUE(QString::fromUtf8(text.readAllStandardOutput())
                    .contains(QStringLiteral("Árvíztűrő tükörfúrógép")));
    QProcess info;
    // The name passed to print is looked for in the document's properties, which pdfinfo lists,
    // and not in the page text.
    info.start(QStringLiteral("pdfinfo"), {ui::qs(pdf)});
    ASSERT_TRUE(info.waitForFinished());
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput())
                    .contains(QStringLiteral("Telephelyek listája")));
}

}  // namespace
