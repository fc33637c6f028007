/*
 * Converts edit contents, dates and numbers between the program's form and the one shown on
 * screen.
 */
#include "qtext.h"

#include "platform/text/utf8.h"

#include <QLineEdit>
#include <QLocale>

namespace zerib::ui {

std::string editText(const QLineEdit* edit) {
    return utf8(edit->text());
}

std::string trimmedEditText(const QLineEdit* edit) {
    return text::trim(utf8(edit->text()));
}

QChar decimalSeparator() {
    const QString point = QLocale::system().decimalPoint();
    return point.isEmpty() ? QChar('.') : point.front();
}

QString dateText(const QDate& date) {
    // An invalid date shows as empty text.
    return date.isValid() ? date.toString(QLatin1String(dateFormat)) : QString();
}

QString numberEditText(std::string_view number) {
    QString text = qs(number);
    text.replace(QLatin1Char('.'), decimalSeparator());
    return text;
}

std::string numberFromTyped(const QString& typed) {
    QString text = typed;
    // Blanks go first, then the separator changes: with a decimal comma "1 234,5" becomes "1234,5"
    // and then "1234.5".
    text.remove(QLatin1Char(thousandSeparator));
    // The no-break space, which also serves as a thousand separator in some number formats.
    text.remove(QChar(0x00a0));
    text.replace(decimalSeparator(), QLatin1Char('.'));
    return utf8(text);
}

}  // namespace zerib::ui
