/*
 * Answers each dialog request with a Qt dialog built on the stack, parented to the active window
 * and run through execUntilEnd, so that all of them close when the program ends. Text is converted
 * to QString on the way in and back to UTF-8 on the way out. The three message kinds share box,
 * and opening and saving share fileDialog. A cancelled dialog gives an empty optional or false.
 */
#include "qtdialogs.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "application.h"
#include "qtext.h"

namespace zerib::ui {

namespace {

// Null when no window of the program is active; the dialog then has no parent.
QWidget* owner() {
    return QApplication::activeWindow();
}

QString title() {
    return QApplication::applicationDisplayName();
}

// Shows the dialog modally. A dialog open when the program is told to end (a signal from the
// desktop or a service manager) closes as cancelled: the end waits for no one.
int execUntilEnd(QDialog& dialog) {
    // Stays empty when there is no Application, and disconnecting an empty connection does
    // nothing.
    QMetaObject::Connection onEnd;
    if (Application* app = Application::instance())
        onEnd = QObject::connect(app, &Application::terminating, &dialog, &QDialog::reject);
    const int result = dialog.exec();
    QObject::disconnect(onEnd);
    return result;
}

void box(QMessageBox::Icon icon, const std::string& text) {
    QMessageBox b(icon, title(), qs(text), QMessageBox::Ok, owner());
    execUntilEnd(b);
}

std::optional<FileChoice> fileDialog(const FileDialogOptions& o, QFileDialog::AcceptMode mode) {
    QFileDialog d(owner(), qs(o.title), qs(o.initialFolder));
    d.setAcceptMode(mode);
    d.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                  : QFileDialog::AnyFile);
    // Qt's option is the negative of ours: it is set when no overwrite question is wanted.
    d.setOption(QFileDialog::DontConfirmOverwrite, !o.overwritePrompt);
    // One entry for each part between ";;"; empty parts are dropped, so a blank filter leaves the
    // list empty and Qt's default in place.
    const QStringList filters = qs(qtFileFilter(o.filter)).split(";;", Qt::SkipEmptyParts);
    if (!filters.isEmpty()) {
        d.setNameFilters(filters);
        // filterIndex counts from 1: 2 picks filters[1]. Zero or less is taken as 1, and an index
        // past the end falls back to the first filter.
        d.selectNameFilter(filters.value(std::max(o.filterIndex, 1) - 1, filters.front()));
    }
    if (!o.defaultExtension.empty()) d.setDefaultSuffix(qs(o.defaultExtension));
    if (!o.fileName.empty()) d.selectFile(qs(o.fileName));
    if (execUntilEnd(d) != QDialog::Accepted || d.selectedFiles().isEmpty()) return std::nullopt;
    // The filter number goes back counted from 1 too. When the selected filter is not in the list,
    // indexOf gives -1 and the number is 0.
    return FileChoice{utf8(d.selectedFiles().front()),
                      static_cast<int>(filters.indexOf(d.selectedNameFilter())) + 1};
}

}  // namespace

void QtDialogService::doShowMessage(const std::string& text) {
    box(QMessageBox::Information, text);
}

void QtDialogService::doShowError(const std::string& text) {
    box(QMessageBox::Critical, text);
}

void QtDialogService::doShowWarning(const std::string& text) {
    box(QMessageBox::Warning, text);
}

// Only the Igen button gives true; a dialog closed in another way, also by the program's end,
// counts as no.
bool QtDialogService::doConfirm(const std::string& text) {
    QMessageBox b(QMessageBox::Question, title(), qs(text), QMessageBox::NoButton, owner());
    QPushButton* yes = b.addButton(QStringLiteral("&Igen"), QMessageBox::YesRole);
    b.addButton(QStringLiteral("&Nem"), QMessageBox::NoRole);
    execUntilEnd(b);
    return b.clickedButton() == yes;
}

// The unnamed argument is not used: the icon is the question mark for every kind.
int QtDialogService::doAskChoice(const std::string& message, int,
                                 const std::vector<std::string>& buttons) {
    QMessageBox b(QMessageBox::Question, title(), qs(message), QMessageBox::NoButton, owner());
    std::vector<QAbstractButton*> added;
    // Each caption gets its first letter as accelerator. The pointers are kept in the order of the
    // captions to find the pressed one afterwards.
    for (const std::string& caption : buttons)
        added.push_back(b.addButton("&" + qs(caption), QMessageBox::ActionRole));
    execUntilEnd(b);
    // The result is the position in buttons, from 0: the third button gives 2. An ending without
    // one of them gives 0, the same as the first button.
    const auto at = std::find(added.begin(), added.end(), b.clickedButton());
    return at == added.end() ? 0 : static_cast<int>(at - added.begin());
}

// The date goes in and comes out as text in dateFormat.
std::optional<std::string> QtDialogService::doPickDate(const std::string& startText) {
    QDialog d(owner());
    d.setWindowTitle(title());
    auto* layout = new QVBoxLayout(&d);
    auto* calendar = new QCalendarWidget(&d);
    const QDate start = QDate::fromString(qs(startText), QLatin1String(dateFormat));
    // An empty or unreadable start text opens the calendar on today.
    calendar->setSelectedDate(start.isValid() ? start : QDate::currentDate());
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    layout->addWidget(calendar);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    // Enter or a double click on a day accepts it without the OK button.
    QObject::connect(calendar, &QCalendarWidget::activated, &d, &QDialog::accept);
    if (execUntilEnd(d) != QDialog::Accepted) return std::nullopt;
    return utf8(dateText(calendar->selectedDate()));
}

std::optional<FileChoice> QtDialogService::doOpenFile(const FileDialogOptions& options) {
    return fileDialog(options, QFileDialog::AcceptOpen);
}

std::optional<FileChoice> QtDialogService::doSaveFile(const FileDialogOptions& options) {
    return fileDialog(options, QFileDialog::AcceptSave);
}

std::optional<std::string> QtDialogService::doChooseFolder(const std::string& title,
                                                           const std::string& start) {
    // The parameter title hides the helper title() here, so the caption is the caller's own.
    QFileDialog d(owner(), qs(title), qs(start));
    // In this mode the selected entry is the folder itself, not a file in it.
    d.setFileMode(QFileDialog::Directory);
    d.setOption(QFileDialog::ShowDirsOnly);
    if (execUntilEnd(d) != QDialog::Accepted || d.selectedFiles().isEmpty()) return std::nullopt;
    return utf8(d.selectedFiles().front());
}

bool QtDialogService::doChooseFont(QFont& font) {
    QFontDialog d(font, owner());
    if (execUntilEnd(d) != QDialog::Accepted) return false;
    // The caller's font is written only after acceptance; on cancel it stays as it was.
    font = d.selectedFont();
    return true;
}

// The dialog works directly on the caller's printer, which holds the chosen settings when this
// returns true. Nothing is printed here.
bool QtDialogService::doChoosePrinter(QPrinter& printer) {
    QPrintDialog d(&printer, owner());
    return execUntilEnd(d) == QDialog::Accepted;
}

bool QtDialogService::doPrinterSetup(QPrinter& printer) {
    QPrintDialog d(&printer, owner());
    d.setWindowTitle(QStringLiteral("Nyomtató beállítás"));
    // Replaces the whole option set instead of adding to it, so the page size is the one option
    // left on.
    d.setOptions(QAbstractPrintDialog::PrintShowPageSize);
    return execUntilEnd(d) == QDialog::Accepted;
}

}  // namespace zerib::ui
