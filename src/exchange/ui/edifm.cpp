#include "exchange/ui/edifm.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include "core/dat.h"
#include "core/ui/formcatalog.h"
#include "core/usermessage.h"
#include "exchange/edi.h"
#include "platform/db/query.h"
#include "platform/text/utf8.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/qtext.h"

namespace zerib::exchange {

TEDIfm::TEDIfm(core::Td& td) : ui::Form("EDIfm"), td_(td) {
    setCaption("EDI");
    bindMode("DocTypeCode", &DocTypeCode);
    bindMode("DocNumber", &DocNumber);
    bindMode("DocVersion", &DocVersion);
    bindMode("ImportMode", &ImportMode);
    ui::FormBuilder build(*this);
    e_hova = build.edit("e_hova");
    build.row("Label1", " Hová:", e_hova);
    cb_teszt = build.make<QCheckBox>("cb_teszt");
    cb_teszt->setText(ui::qs("Teszt"));
    build.column()->addWidget(cb_teszt);
    l_szla = build.label("l_szla", "");
    build.column()->addWidget(l_szla);
    l_filename = build.label("l_filename", "");
    build.column()->addWidget(l_filename);
}

std::string TEDIfm::WriteEInvoiceXml(const std::string& DocTypeCode, const std::string& DocNumber,
                                     int Version) {
    (void)Version;  // the counting version is written whichever is asked for
    const std::string folder = ui::utf8(e_hova->text());
    l_filename->setText(ui::qs(EInvoicePath(td_, DocTypeCode, DocNumber, folder)));
    l_szla->setText(ui::qs(DocTypeCode + " " + DocNumber + " / " +
                           EInvoicePrintedCopies(td_, DocTypeCode, DocNumber)));
    const EInvoiceResult result =
        WriteEInvoiceFile(td_, DocTypeCode, DocNumber, folder, cb_teszt->isChecked());
    core::showUserMessage(result.Path.empty() ? result.Refusal : kEdiWrittenMessage + result.Path);
    return result.Path;
}

void RegisterEdiForm() {
    core::RegisterFormClass<TEDIfm>("TEDIfm");
}

}  // namespace zerib::exchange
