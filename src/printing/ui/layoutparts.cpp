#include "printing/ui/layoutparts.h"

#include "platform/db/dataset.h"
#include "platform/report/report.h"

namespace zerib::printing {

std::string RowText(const db::Dataset& rows, std::string_view field) {
    if (!rows.Active() || rows.IsEmpty()) return {};
    const db::Field* f = rows.FindField(field);
    return f && !f->IsNull() ? f->AsString() : std::string();
}

double RowNumber(const db::Dataset& rows, std::string_view field) {
    if (!rows.Active() || rows.IsEmpty()) return 0;
    const db::Field* f = rows.FindField(field);
    return f && !f->IsNull() ? f->AsFloat() : 0;
}

report::Label& LabelOf(report::Report& layout, const char* name) {
    return *static_cast<report::Label*>(layout.findElement(name));
}

void SetEndValueCaptions(const EndValueCaptions& labels, const ExportEndValueRows& rows) {
    labels.names->caption = rows.names;
    labels.values->caption = rows.values;
    labels.grosses->caption = rows.grosses;
    labels.forintNets->caption = rows.forintNets;
    labels.forintGrosses->caption = rows.forintGrosses;
}

}  // namespace zerib::printing
