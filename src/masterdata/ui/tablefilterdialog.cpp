#include "masterdata/ui/tablefilterdialog.h"

#include "masterdata/ui/torzsbrindelfm.h"
#include "platform/ui/application.h"

namespace zerib::masterdata {

bool AskTableFilter(core::Td& td, const std::string& TableName, std::string& Where,
                    std::string& SelectList, std::string& OrderBy) {
    Ttorzsbrindelfm& form = ui::forms().get<Ttorzsbrindelfm>(td);
    form.PrepareTable(TableName);
    form.setCaption("Feltételek szerinti szűrés :" + TableName);
    form.showModal();
    if (form.Accepted) {
        Where = form.WhereText;
        SelectList = form.SelectList;
        OrderBy = form.OrderList;
        return true;
    }
    // The caller's sort order stays: only a condition and an output list are withdrawn.
    Where.clear();
    SelectList.clear();
    return false;
}

}  // namespace zerib::masterdata
