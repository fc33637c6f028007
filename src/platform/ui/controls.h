#pragma once

#include <QColor>
#include <QObject>
#include <QPushButton>

#include <string>
#include <string_view>

#include "qtext.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

// Properties that every control of the program has, on top of the Qt widget it is.
namespace zerib::ui {

// Finds a control (or menu item) below root by its component name.
template <class T = QWidget>
T* findControl(const QObject* root, std::string_view name) {
    return root->findChild<T*>(qs(name));
}

// Tag: an integer any control or menu item carries for its form's code.
int tag(const QObject* control);
void setTag(QObject* control, int tag);

// Hint: a text any control carries. It is the control's tool tip only when shown; a hidden
// hint just holds data (a look-up definition, a table name).
std::string hint(const QObject* control);
void setHint(QObject* control, std::string_view hint, bool shown = true);

// The colours the forms name.
QColor infoColor();       // the tool-tip background
QColor highlightColor();  // the selection colour
QColor windowColor();     // the background of edits
// Background of a control (an edit's field, a label's or panel's area).
void setColor(QWidget* control, const QColor& color);
void setFontColor(QWidget* control, const QColor& color);
void setBold(QWidget* control, bool bold);
// A fixed-width font of the control's size, for texts laid out in columns.
void setFixedWidthFont(QWidget* control);

// Letters typed into an edit turn into capitals or small letters.
enum class CharCase { Normal, Upper, Lower };
void setCharCase(QLineEdit* edit, CharCase charCase);
CharCase charCase(const QLineEdit* edit);

// Combo boxes whose items carry a parallel list of codes.
void addCodedItem(QComboBox* combo, std::string_view text, std::string_view code);
std::string itemCode(const QComboBox* combo, int index);
std::string currentCode(const QComboBox* combo);
// Selects the item of the code; false (and no selection) when none has it.
bool selectCode(QComboBox* combo, std::string_view code);

// Shows a picture file (JPEG, BMP, PNG) in a label; with stretch the picture fills the label,
// without it the label takes the picture's natural size. False when the file is not a
// readable picture; the label is then empty.
bool loadPicture(QLabel* image, const std::string& file, bool stretch);

// The button of run-time panels, carrying the parameters of the row it was made for.
class TParaButton : public QPushButton {
    Q_OBJECT
  public:
    using QPushButton::QPushButton;

    std::string param1;
    std::string param2;
    int param3 = 0;
    std::string param4;
    std::string param5;
    std::string param6;
};

}  // namespace zerib::ui
