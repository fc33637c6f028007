/*
 * Resolves the field names that expressions use. The qualifier ends at the last dot, and a name
 * that matches no source still goes through the unqualified lookup.
 */
#include "rowfields.h"

#include "datasource.h"
#include "errors.h"
#include "names.h"
#include "report.h"

namespace zerib::report {

db::Value RowFields::field(std::string_view name) const {
    DataSource* main = report_.dataSource();
    std::string_view field = name;
    if (auto dot = name.rfind('.'); dot != std::string_view::npos) {
        std::string_view qualifier = name.substr(0, dot);
        field = name.substr(dot + 1);
        std::vector<DataSource*> sources{main};
        for (const auto& band : report_.bands())
            if (band->type() == BandType::SubDetail)
                sources.push_back(static_cast<const SubDetailBand&>(*band).source);
        // Null sources are passed over. A matching name settles the lookup without asking
        // hasField, so the band's own rows are not tried.
        for (DataSource* source : sources)
            if (source && sameName(source->name(), qualifier)) return source->value(field);
    }
    if (rows_ && rows_->hasField(field)) return rows_->value(field);
    if (main && main != rows_ && main->hasField(field)) return main->value(field);
    throw ReportError("Ismeretlen mező a kifejezésben: " + std::string(name));
}

}  // namespace zerib::report
