/*
 * Shows the amount to pay, takes the amount received and shows the change. Each showing formats
 * AmountDue and empties the other two fields; leaving the input field then triggers the
 * calculation, and the button closes the window. Nothing is returned to the opener.
 */
#include "visszajarofm.h"

#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/altproc.h"
#include "core/apphooks.h"
#include "documents/bizfeltexts.h"
#include "platform/text/floatformat.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/qtext.h"

namespace zerib::documents {

namespace {

QLabel* largeLabel(ui::FormBuilder& build, const char* name) {
    QLabel* label = build.label(name, "");
    QFont font = label->font();
    font.setPointSize(24);
    font.setBold(true);
    label->setFont(font);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

}  // namespace

Tvisszajarofm::Tvisszajarofm(core::Td&) : ui::Form("visszajarofm") {
    ui::FormBuilder build = ui::FormBuilder::dialog(*this, "Visszajáró összeg");
    l_fizetendo = largeLabel(build, "l_fizetendo");
    build.row("Label1", "Fizetendő:", l_fizetendo);
    e_kapott = build.edit("e_kapott");
    build.row("Label2", "Kapott összeg:", e_kapott);
    l_visszajaro = largeLabel(build, "l_visszajaro");
    build.row("Label3", "Visszajáró:", l_visszajaro);
    b_tovabb = build.button("b_tovabb", "&Tovább");
    build.buttonBar({b_tovabb});
    // Lets an opener that knows only the ModeFields interface set the amount by name before
    // showing the form.
    bindMode("AmountDue", &AmountDue);
    // The change is worked out on leaving the field, so the keys below, Tab and a mouse click on
    // the button all lead to it.
    ui::onExit(e_kapott, [this](QObject*, QWidget*) { e_kapottExit(); });
    // Enter and Down step forward, Up back, as on the other cash dialogs.
    const ui::KeyEvent moveKeys = [this](QObject*, int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down) {
            // The key arrives by reference; zeroing it marks it as used, so the focus step is its
            // only effect.
            key = 0;
            focusNextChild();
        } else if (key == Qt::Key_Up) {
            key = 0;
            focusPreviousChild();
        }
    };
    ui::onKeyDown(e_kapott, moveKeys);
    ui::onKeyDown(b_tovabb, moveKeys);
    ui::onClick(b_tovabb, [this](QObject*) { b_tovabbClick(); });
}

// Text that does not parse as a number counts as 0.
double Tvisszajarofm::amountDue() const {
    return core::ParseNumberDef(AmountDue, 0);
}

void Tvisszajarofm::FormShow() {
    l_fizetendo->setText(ui::qs(text::formatFloat("###,###,###", amountDue())));
    // The form is kept between documents, so the last customer's figures must go before the new
    // amount is entered.
    e_kapott->clear();
    l_visszajaro->clear();
    e_kapott->setFocus();
}

void Tvisszajarofm::e_kapottExit() {
    // With 4350 to pay and 5000 received the change is 650. An empty result means that the money
    // is too little, which differs from a change of 0.
    const std::optional<long long> change = ChangeToGive(amountDue(), ui::utf8(e_kapott->text()));
    if (!change) {
        core::ShowErrorText("Ez az összeg kevés.");
        // The focus goes back to the input, so the user can correct the amount at once.
        e_kapott->setFocus();
        return;
    }
    l_visszajaro->setText(ui::qs(text::formatFloat("###,###,##0", static_cast<double>(*change))));
    b_tovabb->setFocus();
}

void Tvisszajarofm::b_tovabbClick() {
    close();
}

}  // namespace zerib::documents
