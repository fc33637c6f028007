/*
 * Writes an invoice as an XML file for electronic exchange, or reads an order from one. ImportMode
 * decides which: it picks the page shown at opening and what the start button does. The document's
 * type, number and version arrive through the bound mode values, which FormShow uses to fill the
 * labels and folders. Writing ends with a message giving the path or the refusal, while reading
 * shows the order's lines and takes over its document number.
 */
#include "exchange/ui/edifm.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/dat.h"
#include "core/ui/formcatalog.h"
#include "core/usermessage.h"
#include "exchange/edi.h"
#include "exchange/ediorder.h"
#include "platform/text/numparse.h"
#include "platform/text/utf8.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/qtext.h"

namespace zerib::exchange {

// The mode values are only bound here, not read; whatever depends on them waits for FormShow.
TEDIfm::TEDIfm(core::Td& td) : ui::Form("EDIfm"), td_(td) {
    setCaption("EDI");
    bindMode("DocTypeCode", &DocTypeCode);
    bindMode("DocNumber", &DocNumber);
    bindMode("DocVersion", &DocVersion);
    bindMode("ImportMode", &ImportMode);
    ui::FormBuilder build(*this);
    b_indul = build.button("b_indul", "Indul");
    b_vissza = build.button("b_vissza", "Vissza");
    build.buttonBar({b_indul, b_vissza}, false);
    setBackButton(b_vissza);
    PageControl1 = build.make<QTabWidget>("PageControl1");
    ts_iras = ui::named(new QWidget, "ts_iras");
    ts_olvasas = ui::named(new QWidget, "ts_olvasas");
    PageControl1->addTab(ts_iras, QStringLiteral("XML írása"));
    PageControl1->addTab(ts_olvasas, QStringLiteral("Beolvasás"));
    build.column()->addWidget(PageControl1, 1);
    // Both builders need their page widget to exist, and they create the two browse buttons, so
    // the clicks of those are connected only afterwards.
    buildWritingPage(build);
    buildReadingPage(build);
    ui::onClick(b_indul, [this](QObject*) { b_indulClick(); });
    ui::onClick(b_vissza, [this](QObject*) { close(); });
    ui::onClick(b_talloz, [this](QObject*) { b_tallozClick(); });
    ui::onClick(b_tallozbe, [this](QObject*) { b_tallozbeClick(); });
    resize(640, 420);
}

void TEDIfm::buildWritingPage(ui::FormBuilder& build) {
    auto* column = new QVBoxLayout(ts_iras);
    e_hova = build.edit("e_hova", {}, ts_iras);
    b_talloz = build.button("b_talloz", "Tallóz", ts_iras);
    column->addWidget(
        build.inLine("", {build.label("Label1", " Hová:", ts_iras), e_hova, b_talloz}));
    cb_teszt = build.make<QCheckBox>("cb_teszt", ts_iras);
    cb_teszt->setText(ui::qs(" Teszt üzemmód "));
    // The window starts in test mode. FormShow can tick this box but does not untick it, so
    // leaving test mode is up to the user.
    cb_teszt->setChecked(true);
    column->addWidget(cb_teszt);
    l_szla = build.label("l_szla", "", ts_iras);
    Label3 = build.label("Label3", "", ts_iras);
    l_filename = build.label("l_filename", "", ts_iras);
    l_vevo = build.label("l_vevo", "", ts_iras);
    l_noeszla = build.label("l_noeszla", kEdiNoEInvoiceMessage, ts_iras);
    l_noeszla->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    // The visibility of this label is also a switch: b_indulClick writes nothing while it is
    // shown.
    l_noeszla->setVisible(false);
    for (QWidget* w : {static_cast<QWidget*>(l_szla), static_cast<QWidget*>(Label3),
                       static_cast<QWidget*>(l_filename), static_cast<QWidget*>(l_vevo),
                       static_cast<QWidget*>(l_noeszla)})
        column->addWidget(w);
    column->addStretch(1);
}

void TEDIfm::buildReadingPage(ui::FormBuilder& build) {
    auto* column = new QVBoxLayout(ts_olvasas);
    e_honnan = build.edit("e_honnan", {}, ts_olvasas);
    b_tallozbe = build.button("b_tallozbe", "Tallóz", ts_olvasas);
    column->addWidget(
        build.inLine("", {build.label("Label2", " Fájl:", ts_olvasas), e_honnan, b_tallozbe}));
    l_rendsz = build.label("l_rendsz", "", ts_olvasas);
    l_ugyfel = build.label("l_ugyfel", "", ts_olvasas);
    column->addWidget(l_rendsz);
    column->addWidget(l_ugyfel);
    Memo1 = build.make<QPlainTextEdit>("Memo1", ts_olvasas);
    Memo1->setReadOnly(true);
    column->addWidget(Memo1, 1);
}

// In import mode the e-invoice heading is not looked up and the method returns early. In writing
// mode the type and number set first are replaced by the document text of the heading.
void TEDIfm::FormShow() {
    l_szla->setText(ui::qs(DocTypeCode + " " + DocNumber));
    if (ImportMode) {
        PageControl1->setCurrentWidget(ts_olvasas);
        e_honnan->setText(ui::qs(td_.EdiInFolder));
        return;
    }
    PageControl1->setCurrentWidget(ts_iras);
    e_hova->setText(ui::qs(td_.EdiOutFolder));
    const EInvoiceHeading heading = EInvoiceHeadingOf(td_, DocTypeCode, DocNumber);
    l_szla->setText(ui::qs(heading.Document));
    Label3->setText(heading.AlreadySent ? ui::qs(kEdiAlreadySentMessage) : QString());
    l_vevo->setText(ui::qs(heading.Customer));
    if (heading.TestMode) cb_teszt->setChecked(true);
    l_noeszla->setVisible(heading.NoEInvoice);
}

void TEDIfm::b_indulClick() {
    // ImportMode decides, not the page in front, so changing tabs does not change what the button
    // does.
    if (ImportMode) {
        ReadOrderXml();
        return;
    }
    // isHidden tells whether the label itself was hidden. isVisible would also be false while the
    // other tab is in front, and the block would then be passed over.
    if (!l_noeszla->isHidden()) {
        core::showUserMessage(ui::utf8(l_noeszla->text()));
        return;
    }
    // A text that is not a number counts as version 1: "3" gives 3, an empty text gives 1.
    WriteEInvoiceXml(DocTypeCode, DocNumber, text::tryToInt(DocVersion).value_or(1));
}

void TEDIfm::b_tallozClick() {
    ui::FileDialogOptions options;
    options.fileName = "EDI";
    options.filter = "e-szamla (EDI)|XML";
    options.initialFolder = ui::utf8(e_hova->text());
    const auto chosen = ui::dialogs().saveFile(options);
    if (!chosen) return;
    const std::string& path = chosen->path;
    // The name typed in the dialog is dropped and only the folder is kept, with its separator:
    // "C:\edi\EDI" gives "C:\edi\". The name of the written file comes from EInvoicePath.
    const std::size_t slash = path.find_last_of("/\\");
    e_hova->setText(ui::qs(slash == std::string::npos ? std::string() : path.substr(0, slash + 1)));
}

void TEDIfm::b_tallozbeClick() {
    ui::FileDialogOptions options;
    options.filter = "XML file|*.XML;*.xml";
    options.initialFolder = td_.EdiInFolder;
    const auto chosen = ui::dialogs().openFile(options);
    // Here the whole path is kept, since reading needs a file and not a folder. A cancelled dialog
    // leaves the field as it was.
    if (chosen) e_honnan->setText(ui::qs(chosen->path));
}

void TEDIfm::ReadOrderXml() {
    // Cleared before the reading, so that if it throws, nothing of an earlier order stays on the
    // page.
    Memo1->clear();
    l_rendsz->clear();
    l_ugyfel->clear();
    // The namespace is needed: without it the name would find this method itself, which hides the
    // free function.
    const EdiOrderResult result =
        exchange::ReadOrderXml(td_, text::trim(ui::utf8(e_honnan->text())), DocTypeCode);
    for (const std::string& line : result.EchoLines) Memo1->appendPlainText(ui::qs(line));
    // The number in the result replaces the one the window was opened with.
    DocNumber = result.DocNumber;
    l_rendsz->setText(ui::qs(result.Reference));
    l_ugyfel->setText(ui::qs(result.Customer));
}

// The parameters hide the members of the same name, so the body works with the document passed in.
std::string TEDIfm::WriteEInvoiceXml(const std::string& DocTypeCode, const std::string& DocNumber,
                                     int Version) {
    (void)Version;  // the counting version is written whichever is asked for
    const std::string folder = ui::utf8(e_hova->text());
    // The target path is shown before the writing, so it can be read even when the file is then
    // refused.
    l_filename->setText(ui::qs(EInvoicePath(td_, DocTypeCode, DocNumber, folder)));
    l_szla->setText(ui::qs(DocTypeCode + " " + DocNumber + " / " +
                           EInvoicePrintedCopies(td_, DocTypeCode, DocNumber)));
    const EInvoiceResult result =
        WriteEInvoiceFile(td_, DocTypeCode, DocNumber, folder, cb_teszt->isChecked());
    // An empty Path marks a refusal: the reason is shown instead, and the caller gets the empty
    // path back.
    core::showUserMessage(result.Path.empty() ? result.Refusal : kEdiWrittenMessage + result.Path);
    return result.Path;
}

void RegisterEdiForm() {
    core::RegisterFormClass<TEDIfm>("TEDIfm");
}

}  // namespace zerib::exchange
