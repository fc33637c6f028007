#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "core/altproc.h"
#include "core/dat.h"
#include "core/ui/formcatalog.h"
#include "documents/ui/doclistbar.h"
#include "egyebfm.h"
#include "stock/egyeb.h"

namespace zerib::stock {

// The show always reads again; the combo only when the choice changed.
void Tegyebfm::SortChosen(bool fromShow) {
    const int choice = cb_sorrend->currentIndex();
    if (!fromShow && choice == sortIndex_) {
        e_keres->setFocus();
        return;
    }
    q_forgsor.Close();
    q_forgfej.Close();
    std::vector<std::string> sql = q_forgfej.SQL().lines();
    documents::ApplyDocListSort(sql, kEgyebOrderLine, EgyebSortChoices(), choice);
    q_forgfej.SQL().Assign(sql);
    sortIndex_ = choice;
    core::Td::OpenQueryParams(q_forgfej, {"tipus1", "tipus2", "ev"}, false,
                              {DocTypeCode, secondType_, td_.WorkingYear});
    core::Td::ReopenAndLocateDoc(q_forgfej, q_forgsor, currentType_, currentNumber_);
    showSortField(SearchLength::FieldWidth);
}

// The entry runs on its own; the list shows the new document when it is read again.
void Tegyebfm::NewDocument() {
    startNewDocument(NewEntry::OnItsOwn);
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
