/*
 * Runs the chosen partner list. PrepareRun opens q_ugyfel from the current entries, and the
 * preview, print or export then works on those rows. Layouts, printers and previews are made when
 * first needed and kept, one per list type, while the settings taken from outside are refreshed at
 * each use.
 */
#include <QLabel>
#include <QLineEdit>

#include "core/dat.h"
#include "core/dataexport.h"
#include "core/usermessage.h"
#include "masterdata/ui/qr_ugyfelboritek.h"
#include "masterdata/ui/qr_ugyfelcimke.h"
#include "masterdata/ui/qr_ugyfellista.h"
#include "masterdata/ui/tablefilterdialog.h"
#include "masterdata/ui/ugyfellistafm.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reportprinter.h"
#include "platform/text/utf8.h"
#include "platform/ui/qtext.h"
#include "platform/ui/radiogroup.h"

namespace zerib::masterdata {

namespace {
// The enum value serves as index into printers_ and previews_, which have three places; the clamp
// in Request keeps it between 0 and 2.
int kindIndex(CustomerListKind kind) {
    return static_cast<int>(kind);
}
}  // namespace

report::Report& Tugyfellistafm::Layout() {
    switch (Request().Kind) {
        case CustomerListKind::Labels:
            if (!cimke_) cimke_ = std::make_unique<Tqrugyfelcimke>(q_ugyfel);
            // Set at every call, not just at creation, so a label grid changed between two runs
            // takes effect on the kept layout.
            cimke_->ColumnsText = ui::utf8(e_cimkeoszlop->text());
            cimke_->RowsText = ui::utf8(e_cimkesor->text());
            return *cimke_;
        case CustomerListKind::Envelopes:
            if (!boritek_) boritek_ = std::make_unique<Tqrugyfelboritek>(td_, q_ugyfel);
            return *boritek_;
        case CustomerListKind::MasterList:
            break;
    }
    // The master list sits after the switch, so the function returns a layout whatever value the
    // type has.
    if (!lista_) lista_ = std::make_unique<Tqrugyfellista>(td_, q_ugyfel);
    lista_->qrl_kivolt->caption = td_.LoginUserName;
    return *lista_;
}

report::ReportPrinter& Tugyfellistafm::Printer() {
    report::Report& layout = Layout();
    // A printer is bound to the layout it was created with. That holds because a layout, once
    // made, is not replaced.
    std::unique_ptr<report::ReportPrinter>& printer = printers_[kindIndex(Request().Kind)];
    if (!printer) printer = std::make_unique<report::ReportPrinter>(layout);
    return *printer;
}

bool Tugyfellistafm::PrepareRun() {
    // A false answer means the request cannot be run; the user is told, and the callers stop
    // without touching a layout.
    if (!OpenCustomerList(td_, q_ugyfel, Request())) {
        core::showUserMessage(kNoRoleChosenText);
        return false;
    }
    Layout();
    return true;
}

void Tugyfellistafm::KepernyoreClick() {
    if (!PrepareRun()) return;
    report::ReportPrinter& printer = Printer();
    std::unique_ptr<report::ReportPreview>& preview = previews_[kindIndex(Request().Kind)];
    // Created from the printer of the same type, so preview and printing share one report and one
    // printer object.
    if (!preview) preview = std::make_unique<report::ReportPreview>(printer.report(), printer);
    preview->show(true);
}

void Tugyfellistafm::NyomtatoraClick() {
    if (PrepareRun()) Printer().print();
}

void Tugyfellistafm::TarolastablabaClick() {
    if (!PrepareRun()) return;
    std::string saved;
    // The export takes the rows straight from the query, so the chosen layout has no effect on the
    // result.
    core::ExportDataSet(q_ugyfel, {}, false, true, false, saved);
}

void Tugyfellistafm::NyomtatasbeallitasClick() {
    // Works without opening the query, so printing can be set up before the first run.
    Printer().setup();
}

void Tugyfellistafm::b_sokugyfelClick() {
    std::string where, selectList, orderBy;
    // Leaving the dialog without accepting keeps the earlier condition and its indicator.
    if (!AskTableFilter(td_, "UGYFEL", where, selectList, orderBy)) return;
    E_brindiwhere->setText(ui::qs(where));
    // A condition of blanks counts as none: "  " shows "Nincsenek", any other text "Vannak".
    l_felt->setText(ui::qs(text::trim(where).empty() ? "Nincsenek" : "Vannak"));
}

}  // namespace zerib::masterdata
