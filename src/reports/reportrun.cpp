/*
 * Makes a closed layout query repeat another's statement: the SQL lines go in first, because the
 * parameters are then found by name.
 */
#include "reports/reportrun.h"

#include "platform/db/query.h"

namespace zerib::reports {

void HandStatementTo(db::Query& result, db::Query& layoutRows) {
    layoutRows.Close();
    layoutRows.SQL().Assign(result.SQL().lines());
    for (std::size_t i = 0; i < result.Params().Count(); ++i) {
        const db::Param& param = result.Params()[i];
        layoutRows.ParamByName(param.Name()).SetValue(param.value());
    }
}

}  // namespace zerib::reports
