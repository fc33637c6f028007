#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "core/altproc.h"
#include "core/bizonylatszam.h"
#include "core/dat.h"
#include "core/storno.h"
#include "core/ui/docentryui.h"
#include "core/ui/formcatalog.h"
#include "documents/docprinting.h"
#include "documents/ui/doclistbar.h"
#include "egyebfm.h"
#include "platform/text/utf8.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/qtext.h"
#include "stock/egyeb.h"

namespace zerib::stock {

// The show always reads again; the combo only when the choice changed.
void Tegyebfm::SortChosen(bool fromShow) {
    const int choice = cb_sorrend->currentIndex();
    if (fromShow || choice != sortIndex_) {
        q_forgsor.Close();
        q_forgfej.Close();
        std::vector<std::string> sql = q_forgfej.SQL().lines();
        documents::ApplyDocListSort(sql, kEgyebOrderLine, EgyebSortChoices(), choice);
        q_forgfej.SQL().Assign(sql);
        sortIndex_ = choice;
        core::Td::OpenQueryParams(q_forgfej, {"tipus1", "tipus2", "ev"}, false,
                                  {DocTypeCode, secondType_, td_.WorkingYear});
        core::Td::ReopenAndLocateDoc(q_forgfej, q_forgsor, positionType_, positionNumber_);
        const std::string field = core::OrderByField(q_forgfej.SQL().lines(), 1);
        l_order->setText(ui::qs(field));
        const db::Field* f = field.empty() ? nullptr : q_forgfej.FindField(field);
        if (f && f->DisplayWidth() > 0) {
            e_keres->setMaxLength(f->DisplayWidth());
            if (e_keres->text().size() > f->DisplayWidth())
                e_keres->setText(e_keres->text().left(f->DisplayWidth()));
        }
    }
    e_keres->setFocus();
}

void Tegyebfm::Search(const std::string& text) {
    documents::LocateInDocList(q_forgfej, l_order->text().toStdString(), text);
}

// The entry runs on its own; the list shows the new document when it is read again.
void Tegyebfm::NewDocument() {
    std::string number;
    core::StartDocumentEntry(td_, DocTypeCode, "", DocTypeCode, ControlModule,
                             core::DocEntryFlags{true, false, false}, number);
}

// The row's own version is cancelled: a modified document lists as its active version.
void Tegyebfm::Storno() {
    if (!q_forgfej.Active() || q_forgfej.IsEmpty()) return;
    const std::string type = rowText("TIPUS"), number = rowText("BIZONYLAT");
    const core::StornoGrid grid{&q_forgfej, DBGrid1->selectedCount()};
    std::string stornoNumber;
    core::StornoDocument(td_, type, number, &grid, core::StornoQuestion::Ask, "",
                         core::StornoPeriodCheck::Check, rowVersion(), stornoNumber);
    if (stornoNumber == core::NoDocNumber) return;
    documents::ShowPrintDialog(td_, type, stornoNumber, 1, false);
    positionType_ = type;
    positionNumber_ = stornoNumber;
    SortChosen(true);
}

void Tegyebfm::PrintDoc() {
    if (!q_forgfej.Active() || q_forgfej.IsEmpty()) return;
    documents::ShowPrintDialog(td_, rowText("TIPUS"), rowText("BIZONYLAT"), rowVersion(), false);
}

void Tegyebfm::PreviewDoc() {
    if (!q_forgfej.Active() || q_forgfej.IsEmpty()) return;
    documents::SetPrintOptions(td_, 1, false);
    documents::PrintDocument(td_, rowText("TIPUS"), rowText("BIZONYLAT"), true, rowVersion());
}

void Tegyebfm::Summary() {
    ui::Form& form = core::FormOfClass(td_, "Tbizossz2fm");
    core::ModeFields& fields = core::ModeFieldsOf(form);
    fields.SetModeField("DocTypeCode", DocTypeCode);
    fields.SetModeField("DocTypeFilter", std::string());
    fields.SetModeField("TitleText", std::string());
    form.showModal();
}

}  // namespace zerib::stock
