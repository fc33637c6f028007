/*
 * Gives Qt's controls a few extra abilities without subclassing them. What a control has to
 * remember is stored in the control itself: tag and hint as dynamic properties, the letter case as
 * a validator, an item's code as its item data. Setter and getter therefore share no state beyond
 * the control and must agree on the place.
 */
#include "controls.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QValidator>

namespace zerib::ui {

namespace {

const char* const tagProperty = "zerib_tag";
const char* const hintProperty = "zerib_hint";

// Turns typed letters into the edit's case; every text it sees is acceptable.
class CaseValidator : public QValidator {
  public:
    CaseValidator(CharCase charCase, QObject* parent) : QValidator(parent), case_(charCase) {}
    State validate(QString& input, int&) const override {
        // A validator may rewrite the text it is given, and the edit takes over the result, so a
        // typed "a" appears as "A" in upper case.
        input = case_ == CharCase::Upper ? input.toUpper() : input.toLower();
        return Acceptable;
    }
    CharCase charCase() const { return case_; }

  private:
    CharCase case_;
};

}  // namespace

int tag(const QObject* control) {
    // A control that was never tagged has no such property and reads as 0.
    return control->property(tagProperty).toInt();
}

void setTag(QObject* control, int tag) {
    control->setProperty(tagProperty, tag);
}

std::string hint(const QObject* control) {
    return utf8(control->property(hintProperty).toString());
}

void setHint(QObject* control, std::string_view hint, bool shown) {
    // Stored apart from the tool tip, so hint() gives the text back even when it is not shown.
    control->setProperty(hintProperty, qs(hint));
    // An action is not a widget, hence the two casts. Any other object keeps only the property.
    if (auto* widget = qobject_cast<QWidget*>(control))
        widget->setToolTip(shown ? qs(hint) : QString());
    else if (auto* item = qobject_cast<QAction*>(control))
        item->setToolTip(shown ? qs(hint) : QString());
}

QColor infoColor() {
    return QApplication::palette().color(QPalette::ToolTipBase);
}

QColor highlightColor() {
    return QApplication::palette().color(QPalette::Highlight);
}

QColor windowColor() {
    return QApplication::palette().color(QPalette::Base);
}

void setColor(QWidget* control, const QColor& color) {
    QPalette p = control->palette();
    // Both roles are set because controls differ in the one they paint with: edits and lists use
    // Base, plain widgets and labels Window.
    p.setColor(QPalette::Window, color);
    p.setColor(QPalette::Base, color);
    control->setPalette(p);
    // Without this, a label or plain widget would leave its background unpainted.
    control->setAutoFillBackground(true);
}

void setFontColor(QWidget* control, const QColor& color) {
    QPalette p = control->palette();
    // Labels draw with WindowText, edits and lists with Text, buttons with ButtonText.
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Text, color);
    p.setColor(QPalette::ButtonText, color);
    control->setPalette(p);
}

void setBold(QWidget* control, bool bold) {
    QFont f = control->font();
    f.setBold(bold);
    control->setFont(f);
}

void setFixedWidthFont(QWidget* control) {
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The system font brings its own size; the control keeps the size it had.
    f.setPointSizeF(control->font().pointSizeF());
    control->setFont(f);
}

void setCharCase(QLineEdit* edit, CharCase charCase) {
    // dynamic_cast, since CaseValidator declares no Q_OBJECT for qobject_cast to use. A validator
    // of another kind gives nullptr: it is detached below but not deleted.
    auto* previous = dynamic_cast<const CaseValidator*>(edit->validator());
    edit->setValidator(nullptr);
    delete previous;
    if (charCase == CharCase::Normal) return;
    edit->setValidator(new CaseValidator(charCase, edit));
    // The validator deals with typing; the text already present is converted here.
    edit->setText(charCase == CharCase::Upper ? edit->text().toUpper() : edit->text().toLower());
}

CharCase charCase(const QLineEdit* edit) {
    const auto* v = dynamic_cast<const CaseValidator*>(edit->validator());
    return v ? v->charCase() : CharCase::Normal;
}

void addCodedItem(QComboBox* combo, std::string_view text, std::string_view code) {
    // Stored under the default user role, where itemData and findData look when no role is named.
    combo->addItem(qs(text), qs(code));
}

std::string itemCode(const QComboBox* combo, int index) {
    return utf8(combo->itemData(index).toString());
}

std::string currentCode(const QComboBox* combo) {
    // The index is -1 when nothing is selected, and the code is then empty.
    return combo->currentIndex() < 0 ? std::string() : itemCode(combo, combo->currentIndex());
}

bool selectCode(QComboBox* combo, std::string_view code) {
    const int index = combo->findData(qs(code));
    // An unknown code gives -1, which clears the selection instead of leaving the previous item
    // chosen.
    combo->setCurrentIndex(index);
    return index >= 0;
}

bool loadPicture(QLabel* image, const std::string& file, bool stretch) {
    QPixmap picture;
    if (!picture.load(qs(file))) {
        // An earlier picture must not stay visible under the name of a file that failed to load.
        image->clear();
        return false;
    }
    image->setPixmap(picture);
    image->setScaledContents(stretch);
    // Unstretched, the label takes the picture's size; stretched, the picture is scaled to the
    // label's.
    if (!stretch) image->resize(picture.size());
    return true;
}

}  // namespace zerib::ui
