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

#include "qtext.h"

namespace zerib::ui {

namespace {

QWidget* owner() {
    return QApplication::activeWindow();
}

QString title() {
    return QApplication::applicationDisplayName();
}

void box(QMessageBox::Icon icon, const std::string& text) {
    QMessageBox b(icon, title(), qs(text), QMessageBox::Ok, owner());
    b.exec();
}

std::optional<FileChoice> fileDialog(const FileDialogOptions& o, QFileDialog::AcceptMode mode) {
    QFileDialog d(owner(), qs(o.title), qs(o.initialFolder));
    d.setAcceptMode(mode);
    d.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                  : QFileDialog::AnyFile);
    d.setOption(QFileDialog::DontConfirmOverwrite, !o.overwritePrompt);
    const QStringList filters = qs(qtFileFilter(o.filter)).split(";;", Qt::SkipEmptyParts);
    if (!filters.isEmpty()) {
        d.setNameFilters(filters);
        d.selectNameFilter(filters.value(std::max(o.filterIndex, 1) - 1, filters.front()));
    }
    if (!o.defaultExtension.empty()) d.setDefaultSuffix(qs(o.defaultExtension));
    if (!o.fileName.empty()) d.selectFile(qs(o.fileName));
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return std::nullopt;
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

bool QtDialogService::doConfirm(const std::string& text) {
    QMessageBox b(QMessageBox::Question, title(), qs(text), QMessageBox::NoButton, owner());
    QPushButton* yes = b.addButton(QStringLiteral("&Igen"), QMessageBox::YesRole);
    b.addButton(QStringLiteral("&Nem"), QMessageBox::NoRole);
    b.exec();
    return b.clickedButton() == yes;
}

int QtDialogService::doAskChoice(const std::string& message, int,
                                 const std::vector<std::string>& buttons) {
    QMessageBox b(QMessageBox::Question, title(), qs(message), QMessageBox::NoButton, owner());
    std::vector<QAbstractButton*> added;
    for (const std::string& caption : buttons)
        added.push_back(b.addButton("&" + qs(caption), QMessageBox::ActionRole));
    b.exec();
    const auto at = std::find(added.begin(), added.end(), b.clickedButton());
    return at == added.end() ? 0 : static_cast<int>(at - added.begin());
}

std::optional<std::string> QtDialogService::doPickDate(const std::string& startText) {
    QDialog d(owner());
    d.setWindowTitle(title());
    auto* layout = new QVBoxLayout(&d);
    auto* calendar = new QCalendarWidget(&d);
    const QDate start = QDate::fromString(qs(startText), QLatin1String(dateFormat));
    calendar->setSelectedDate(start.isValid() ? start : QDate::currentDate());
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    layout->addWidget(calendar);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    QObject::connect(calendar, &QCalendarWidget::activated, &d, &QDialog::accept);
    if (d.exec() != QDialog::Accepted) return std::nullopt;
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
    const QString folder = QFileDialog::getExistingDirectory(owner(), qs(title), qs(start));
    if (folder.isEmpty()) return std::nullopt;
    return utf8(folder);
}

bool QtDialogService::doChooseFont(QFont& font) {
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, font, owner());
    if (ok) font = chosen;
    return ok;
}

bool QtDialogService::doChoosePrinter(QPrinter& printer) {
    QPrintDialog d(&printer, owner());
    return d.exec() == QDialog::Accepted;
}

bool QtDialogService::doPrinterSetup(QPrinter& printer) {
    QPrintDialog d(&printer, owner());
    d.setWindowTitle(QStringLiteral("Nyomtató beállítás"));
    d.setOptions(QAbstractPrintDialog::PrintShowPageSize);
    return d.exec() == QDialog::Accepted;
}

}  // namespace zerib::ui
