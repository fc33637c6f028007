/*
 * Drives the question dialog through AskChoice, as a caller would. Each dialog test first hands
 * whenShown a callback and then calls AskChoice; while that call waits, the callback examines the
 * form and presses a button, whose index becomes the call's result. The press comes last because
 * it ends the dialog. The final test needs no form and checks the titles by kind.
 */
#include <QFontMetrics>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>

#include <string>
#include <vector>

#include "core/apphooks.h"
#include "core/ui/msgfm.h"
#include "dialogtest.h"
#include "platform/ui/controls.h"
#include "platform/ui/qtext.h"

using namespace zerib;
using core::Tmsgfm;

namespace {

class QuestionDialog : public test::CoreDialogTest {
  protected:
    static QPushButton* answer(Tmsgfm* form, int index) {
        auto* b = ui::findControl<QPushButton>(form, "b_valasz" + std::to_string(index));
        EXPECT_NE(b, nullptr) << "no button " << index;
        return b;
    }
};

TEST_F(QuestionDialog, AnswersTheIndexOfThePressedButton) {
    const core::TmsgButtons captions = {"Központi raktár", "Bolt", "Mégsem"};
    for (int pressed = 0; pressed < 3; ++pressed) {
        whenShown<Tmsgfm>([pressed](Tmsgfm* form) { answer(form, pressed)->click(); });
        EXPECT_EQ(core::AskChoice("Melyik raktárból?", 0, captions), pressed);
    }
}

TEST_F(QuestionDialog, StacksItsButtonsRightOfTheMessageInTheirMeasuredWidth) {
    whenShown<Tmsgfm>([](Tmsgfm* form) {
        EXPECT_EQ(form->windowTitle(), QStringLiteral("   Figyelmeztetés"));
        auto* message = ui::findControl<QLabel>(form, "l_msg");
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->text(), QStringLiteral("A készlet nem elég.\nFolytatja?"));
        EXPECT_TRUE(message->font().bold());
        EXPECT_EQ(message->pos(), QPoint(16, 16));

        const QFontMetrics dialogFont(form->font());
        // The longest caption sets one width for all three buttons: its advance in the form's own
        // font, without the mnemonic's ampersand, plus 40. The buttons are bold, so measuring with
        // their font could give another number.
        const int width =
            dialogFont.horizontalAdvance(QStringLiteral("Igen, de előtte mentsünk")) + 40;
        const std::vector<QString> captions = {"&Nem", "&Igen", "&Igen, de előtte mentsünk"};
        for (int i = 0; i < 3; ++i) {
            QPushButton* b = answer(form, i);
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->text(), captions[i]);
            // The message starts at 16, so x is 16 + its width + a gap of 16. Rows are 28 apart
            // and 24 high: the tops are 16, 44 and 72.
            EXPECT_EQ(b->geometry(), QRect(message->width() + 32, i * 28 + 16, width, 24));
            EXPECT_TRUE(b->font().bold());
            EXPECT_EQ(ui::tag(b), i);
        }
        EXPECT_EQ(QKeySequence::mnemonic(answer(form, 0)->text()),
                  QKeySequence(Qt::ALT | Qt::Key_N));
        // Every button shows whole, with a margin to the edges.
        EXPECT_GE(form->centralWidget()->width(), answer(form, 2)->geometry().right() + 16);
        // QRect::bottom() is top + height - 1, here 72 + 24 - 1 = 95, so the height must be at
        // least 111.
        EXPECT_GE(form->centralWidget()->height(), answer(form, 2)->geometry().bottom() + 16);
        test::saveImage(form, "msgfm");
        answer(form, 2)->click();
    });
    EXPECT_EQ(core::AskChoice("A készlet nem elég.\rFolytatja?", 1,
                              {"Nem", "Igen", "Igen, de előtte mentsünk"}),
              2);
}

TEST_F(QuestionDialog, OffersIgenAboveNemAndOnlyAButtonAnswers) {
    whenShown<Tmsgfm>([](Tmsgfm* form) {
        EXPECT_EQ(form->windowTitle(), QStringLiteral("   Kérem, döntsön!"));
        EXPECT_EQ(answer(form, 0)->text(), QStringLiteral("&Igen"));
        EXPECT_EQ(answer(form, 1)->text(), QStringLiteral("&Nem"));
        EXPECT_LT(answer(form, 0)->y(), answer(form, 1)->y());
        // Neither closing the window nor Esc answers: "Igen" would be taken for it.
        form->close();
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(form, &esc);
        EXPECT_TRUE(form->isVisible());
        answer(form, 1)->click();
    });
    // Without a kind or captions the dialog falls back to the title and the two buttons checked
    // above.
    EXPECT_EQ(core::AskChoice("Biztos, hogy törölni akarja ?"), 1);
}

TEST_F(QuestionDialog, EnterPressesTheFocusedButton) {
    whenShown<Tmsgfm>([](Tmsgfm* form) {
        // Focus goes to the second button, so that the answer 1 cannot come from a default on the
        // first.
        answer(form, 1)->setFocus();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(form, &enter);
    });
    EXPECT_EQ(core::AskChoice("Nyomtatjuk a bizonylatot?", 7, {"Igen", "Nem", "Előnézet"}), 1);
}

TEST(QuestionCaptions, FollowTheKind) {
    EXPECT_EQ(Tmsgfm::captionOfKind(2), "   Hiba történt");
    EXPECT_EQ(Tmsgfm::captionOfKind(3), "   Párbeszéd ablak");
    EXPECT_EQ(Tmsgfm::captionOfKind(-1), "   Párbeszéd ablak");
}

}  // namespace
