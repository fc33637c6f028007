#pragma once

#include <QLabel>
#include <QLineEdit>
#include <string>

#include "platform/text/utf8.h"
#include "platform/ui/qtext.h"

// The cost invoice form's fields read and written as UTF-8 text.
namespace zerib::finance::ktgfields {

inline std::string str(const QLineEdit* edit) {
    return text::trim(ui::utf8(edit->text()));
}
inline void set(QLineEdit* edit, const std::string& value) {
    edit->setText(ui::qs(value));
}
inline void set(QLabel* label, const std::string& value) {
    label->setText(ui::qs(value));
}

}  // namespace zerib::finance::ktgfields
