/*
 * Shows, prints and saves the text of one document for a dot-matrix printer. A print request puts
 * the document's key into the shared text model, picks a builder by document type and date, and
 * lets it write into that model. The markup is then translated and both memo pages are refreshed,
 * after which the form is either shown or the text is sent to the port. Printing and saving work
 * from the text model, not from the memos, which only mirror it.
 */
#include "matrixfm.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

#include "core/dat.h"
#include "platform/lpt/matrixport.h"
#include "platform/text/codepage.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/menus.h"

namespace zerib::printing {
namespace {

// Without wrapping and in a fixed-width font, the columns line up as they do in the plain text.
QPlainTextEdit* makeMemo(ui::FormBuilder& build, const char* name, QWidget* parent) {
    auto* memo = build.make<QPlainTextEdit>(name, parent);
    memo->setReadOnly(true);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    return memo;
}

QToolButton* speedButton(ui::FormBuilder& build, const char* name, const char* caption,
                         const char* hint) {
    auto* button = build.make<QToolButton>(name);
    button->setText(ui::qs(caption));
    button->setToolTip(ui::qs(hint));
    return button;
}

QString joined(const std::vector<std::string>& lines) {
    QStringList out;
    for (const std::string& line : lines) out << ui::qs(line);
    return out.join('\n');
}

}  // namespace

// Builds the menu and the widgets; their click handlers are connected in FormCreate.
Tmatrixfm::Tmatrixfm(core::Td& td) : ui::Form("matrixfm"), td_(td) {
    setCaption("Bizonylat nyomtatás mátrix nyomtatóra");
    almenu = ui::named(new QMenuBar(this), "almenu");
    setMenuBar(almenu);
    Nyomtat = ui::addItem(almenu, "Nyomtat", "Nyomtat");
    Tarol = ui::addItem(almenu, "Tarol", "Tárol");
    Vissza = ui::addItem(almenu, "Vissza", "Vissza");

    ui::FormBuilder build(*this);
    sb_print = speedButton(build, "sb_print", "Nyomtat", "Bizonylat nyomtatása");
    sb_save = speedButton(build, "sb_save", "Tárol", "Bizonylat tárolása táblába");
    SpeedButton2 = speedButton(build, "SpeedButton2", "Vissza", "Vissza");
    cb_lapdob = build.make<QCheckBox>("cb_lapdob");
    cb_lapdob->setText(ui::qs("Lapot dobunk"));
    cb_lapdob->setChecked(true);
    build.buttonBar({sb_print, sb_save, SpeedButton2, cb_lapdob}, false)->addStretch();

    paco = build.make<QTabWidget>("paco");
    Memo_view = makeMemo(build, "Memo_view", paco);
    Memo_print = makeMemo(build, "Memo_print", paco);
    // The order of the pages matters: TarolClick takes index 1 to mean the printer text.
    paco->addTab(Memo_view, ui::qs("Képernyőn"));
    paco->addTab(Memo_print, ui::qs("Nyomtatón"));
    build.column()->addWidget(paco, 1);
    // The end text a builder reads before it writes the closing part; never shown.
    Memo2 = build.make<QPlainTextEdit>("Memo2");
    Memo2->setVisible(false);
    resize(800, 600);
}

// Each action is reachable from a menu item and a button, so both share one handler. Print passes
// its sender on because NyomtatClick decides by it what to send.
void Tmatrixfm::FormCreate() {
    const auto print = [this](QObject* sender) { NyomtatClick(sender); };
    const auto save = [this](QObject*) { TarolClick(); };
    const auto back = [this](QObject*) { VisszaClick(); };
    ui::onClick(Nyomtat, print);
    ui::onClick(sb_print, print);
    ui::onClick(Tarol, save);
    ui::onClick(sb_save, save);
    ui::onClick(Vissza, back);
    ui::onClick(SpeedButton2, back);
}

void Tmatrixfm::PrintMatrixDocument(const std::string& Tipus, const std::string& Bizonylat,
                                    int Verzio, bool Preview, const std::string& DocDate) {
    // The key fields are set before the builder runs, since builders read the document's key from
    // Text.
    Text.DocTypeCode = Tipus;
    Text.DocNumber = Bizonylat;
    Text.DocVersion = Verzio;
    Text.IsPreview = Preview;
    // The form is reused from document to document, so a tick removed for the last one must not
    // carry over.
    cb_lapdob->setChecked(true);
    // The kind of text depends on the date as well as the type. With no builder for it the call
    // ends here, before anything is shown or sent.
    const auto builder = Builders.find(ChooseMatrixBuilder(Tipus, DocDate));
    if (builder == Builders.end()) return;
    builder->second(*this);
    TranslateMarkup();
    if (Preview)
        showNonModal();
    else
        NyomtatClick(Nyomtat);
    paco->setCurrentIndex(0);
}

// The memos hold copies of the lines, so they have to be refilled after each translation.
void Tmatrixfm::TranslateMarkup() {
    Text.TranslateMarkup();
    showText();
}

void Tmatrixfm::BreakPageIfFull() {
    Text.BreakPageIfFull(td_);
}

// Sender is used only as a flag: cb_lapdob asks for the label form, and any other sender, the menu
// item passed by PrintMatrixDocument included, prints the whole text. The tick box itself is
// passed on separately.
void Tmatrixfm::NyomtatClick(QObject* Sender) {
    lpt::sendToPrinter(lpt::resolveMatrixPort(td_.MatrixPort),
                       Text.PrintedBytes(Sender == cb_lapdob, cb_lapdob->isChecked()));
}

void Tmatrixfm::TarolClick() {
    ui::FileDialogOptions options;
    options.filter = "*.txt|*.txt";
    options.defaultExtension = "TXT";
    options.fileName = Text.ProposedFileName();
    const std::optional<ui::FileChoice> choice = ui::dialogs().saveFile(options);
    // No choice means the dialog was cancelled, and nothing is written.
    if (!choice) return;
    SaveMatrixText(Text, paco->currentIndex() == 1, choice->path);
}

void Tmatrixfm::VisszaClick() {
    close();
}

void Tmatrixfm::showText() {
    Memo_view->setPlainText(joined(Text.ScreenLines));
    std::vector<std::string> printed;
    // Printer lines are held in code page 852, so they are converted for display only; the stored
    // lines keep their bytes.
    for (const std::string& line : Text.PrinterLines)
        printed.push_back(text::toUtf8(line, text::CodePage::Cp852));
    Memo_print->setPlainText(joined(printed));
}

}  // namespace zerib::printing
