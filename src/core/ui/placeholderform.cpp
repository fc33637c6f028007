/*
 * Keeps named values and lists them as text when the window shows. The values lie in a map for
 * lookup by name, and order_ holds the same names in the sequence of their first setting.
 * SetModeField adds to both together, and FormShow relies on that when it looks up each name.
 */
#include "placeholderform.h"

#include <QLabel>
#include <QMenuBar>
#include <QVBoxLayout>

#include "platform/ui/formbuilder.h"
#include "platform/ui/qtext.h"

namespace zerib::core {

PlaceholderForm::PlaceholderForm(std::string_view name) : ui::Form(name) {
    setCaption(name);
    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    l_info = ui::named(new QLabel(body), "l_info");
    l_info->setTextFormat(Qt::PlainText);
    l_info->setMinimumWidth(420);
    column->addWidget(l_info);
    setCentralWidget(body);
}

void PlaceholderForm::SetModeField(std::string_view name, const ModeValue& value) {
    auto found = values_.find(name);
    if (found == values_.end()) {
        order_.emplace_back(name);
        values_.emplace(std::string(name), value);
    } else {
        // Setting a field again changes only its value: after A, B and A again, the list is still
        // A, B.
        found->second = value;
    }
}

std::optional<ModeValue> PlaceholderForm::ModeField(std::string_view name) const {
    const auto found = values_.find(name);
    // An empty optional means the field was never set, which differs from a field set to false or
    // to an empty string.
    if (found == values_.end()) return std::nullopt;
    return found->second;
}

QMenuBar* PlaceholderForm::OwnMenu() {
    if (!almenu_) {
        almenu_ = ui::named(new QMenuBar(this), "almenu");
        setMenuBar(almenu_);
    }
    return almenu_;
}

void PlaceholderForm::FormShow() {
    std::string info = caption() + "\n\nEz az ablak még nem készült el.";
    for (const std::string& name : order_) {
        const ModeValue& value = values_.at(name);
        info += "\n" + name + " = ";
        // The name is tested before the type, so such a field is masked whatever it holds.
        // Otherwise text appears in quotes and a bool as "igen" or "nem".
        if (name.find("Password") != std::string::npos)
            info += "********";  // a secret is not shown, not even on a stand-in
        else if (const auto* text = std::get_if<std::string>(&value))
            info += "\"" + *text + "\"";
        else
            info += std::get<bool>(value) ? "igen" : "nem";
    }
    l_info->setText(ui::qs(info));
    // Comes after the new text, so that the window fits it.
    adjustSize();
}

}  // namespace zerib::core
