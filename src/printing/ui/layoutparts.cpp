#include "printing/ui/layoutparts.h"

#include "platform/db/dataset.h"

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

}  // namespace zerib::printing
