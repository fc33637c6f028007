#pragma once

#include <QDate>
#include <QString>

#include <string>
#include <string_view>

class QLineEdit;

// The one place where text crosses between the program's UTF-8 strings and Qt's QString,
// and where the widgets learn the program's display formats.
namespace zerib::ui {

inline QString qs(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}
inline std::string utf8(const QString& text) {
    return text.toUtf8().toStdString();
}
// What an edit holds, as it stands and without blanks at either end.
std::string editText(const QLineEdit* edit);
std::string trimmedEditText(const QLineEdit* edit);

// Thousands are grouped with a blank on every screen, whatever the workstation says.
inline constexpr char thousandSeparator = ' ';
// Dates are shown and typed as "yyyy.mm.dd".
inline constexpr char dateFormat[] = "yyyy.MM.dd";

// The decimal separator is the workstation's own; typed numbers are read with it.
QChar decimalSeparator();

QString dateText(const QDate& date);

// A number as the program keeps it ("1234.5") as the user types it ("1234,5"), and back:
// blanks (thousand separators) go, the workstation's separator becomes a point.
QString numberEditText(std::string_view number);
std::string numberFromTyped(const QString& typed);

}  // namespace zerib::ui
