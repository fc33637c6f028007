/*
 * Lays out a question from a text, a kind and a list of captions, and gives back the index of the
 * pressed button. showQuestion fills the public fields before showing; FormShow reads them, clears
 * the former answer, builds the buttons and then places the window. A click stores the button's
 * tag and sets the modal result, and FormClose keeps the window open until that has happened.
 */
#include "msgfm.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/qtext.h"

namespace zerib::core {

namespace {

constexpr int kMargin = 16;
// With a button height of 24 this leaves a gap of 4 pixels between buttons.
constexpr int kButtonStep = 28;
constexpr int kButtonHeight = 24;
constexpr int kCaptionPadding = 40;

// Messages break their lines with "\r".
QString withLineBreaks(const std::string& text) {
    QString s = ui::qs(text);
    // The pair is replaced first; otherwise "\r\n" would turn into two line breaks.
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

// The main form, when the program shows one: questions appear over its middle.
const QWidget* mainForm() {
    // Null without an application, without that form or while it is hidden; FormShow then centres
    // on the screen.
    if (!ui::Application::instance()) return nullptr;
    const QWidget* form = ui::forms().findByName("zeribmainfm");
    return form && form->isVisible() ? form : nullptr;
}

}  // namespace

Tmsgfm::Tmsgfm() : Form("msgfm") {
    p_buttons = ui::named(new QWidget(this), "p_buttons");
    setCentralWidget(p_buttons);
    l_msg = ui::named(new QLabel(p_buttons), "l_msg");
    l_msg->setTextFormat(Qt::PlainText);
    ui::setBold(l_msg, true);
    // Never shown: layOut uses only its font metrics to measure the captions.
    l_minta = ui::named(new QLabel(p_buttons), "l_minta");
    l_minta->hide();
    setBorderIcons(false);
}

std::string Tmsgfm::captionOfKind(int kind) {
    switch (kind) {
        case 0:
            return "   Kérem, döntsön!";
        case 1:
            return "   Figyelmeztetés";
        case 2:
            return "   Hiba történt";
        default:
            return "   Párbeszéd ablak";
    }
}

void Tmsgfm::FormShow() {
    answered_ = false;
    ChosenIndex = 0;
    setCaption(captionOfKind(MsgKind));
    // Sets the window's fixed size, so it comes before the centring, which depends on it.
    layOut();
    if (const QWidget* over = mainForm())
        centreOn(*over);
    else
        centreOnScreen();
}

void Tmsgfm::layOut() {
    // Removes the buttons of an earlier showing; l_msg and l_minta are labels and stay.
    for (QPushButton* old : p_buttons->findChildren<QPushButton*>()) delete old;

    l_msg->setText(withLineBreaks(MsgText));
    l_msg->move(kMargin, kMargin);
    l_msg->adjustSize();
    // The buttons start right of the text, with a margin on both sides of it. For a text 200 wide,
    // x is 232; if the widest caption is 30, the buttons are 70 wide and the window 318.
    const int x = l_msg->width() + 2 * kMargin;

    // The captions are measured in the dialog's own font; the bold captions of the buttons
    // fit in the padding.
    int widest = 0;
    for (const std::string& caption : ButtonCaptions)
        widest = std::max(widest, l_minta->fontMetrics().horizontalAdvance(ui::qs(caption)));
    const int width = widest + kCaptionPadding;

    // The window ends below the text or the last button, whichever is lower. The second button has
    // its top at 28 + 16 = 44 and its bottom at 67, which gives a height of 83 if the text ends
    // higher.
    int bottom = l_msg->geometry().bottom();
    for (std::size_t i = 0; i < ButtonCaptions.size(); ++i) {
        auto* b = new QPushButton(ui::qs("&" + ButtonCaptions[i]), p_buttons);
        b->setObjectName(QStringLiteral("b_valasz%1").arg(i));
        ui::setBold(b, true);
        b->setGeometry(x, static_cast<int>(i) * kButtonStep + kMargin, width, kButtonHeight);
        // The tag carries the index into ButtonCaptions that buttonClick returns as the answer.
        ui::setTag(b, static_cast<int>(i));
        ui::onClick(b, [this](QObject* sender) { buttonClick(sender); });
        b->show();
        bottom = std::max(bottom, b->geometry().bottom());
        if (i == 0) b->setFocus();
    }
    setFixedSize(x + width + kMargin, bottom + kMargin);
}

void Tmsgfm::buttonClick(QObject* sender) {
    ChosenIndex = ui::tag(sender);
    // Set before the modal result, so that FormClose finds the question answered when the dialog
    // closes.
    answered_ = true;
    setModalResult(ui::ModalResult::Ok);
}

void Tmsgfm::FormClose(ui::CloseAction& action) {
    // Only a button answers: a question closed some other way would answer with its first
    // button, and that is "Igen" to "Biztos, hogy törölni akarja ?".
    if (!answered_) action = ui::CloseAction::None;
}

// Enter presses the focused button, which is the first one until the user moves the focus. Other
// keys, and Enter without a focused button, go to the base form.
void Tmsgfm::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (auto* focused = qobject_cast<QPushButton*>(focusWidget()); enter && focused) {
        focused->click();
        return;
    }
    Form::keyPressEvent(event);
}

int showQuestion(const std::string& message, int kind, const TmsgButtons& buttons) {
    Tmsgfm form;
    form.MsgText = message;
    form.MsgKind = kind;
    form.ButtonCaptions = buttons;
    form.create();
    form.showModal();
    return form.ChosenIndex;
}

}  // namespace zerib::core
