/*
 * Lists, describes and deletes the AR price rows of a single day, narrowed by a price selection.
 * Listing and deletion both take their conditions from SelectionCondition, which puts parameter
 * names into the SQL text, so the values travel separately and must be bound before the statement
 * runs. The list joins ARU and filters on the article's group directly, while the delete addresses
 * AR alone and reaches the group through a subquery.
 */
#include "masterdata/arvaltnap.h"

#include <stdexcept>

#include "core/altproc.h"
#include "core/dat.h"
#include "core/menujog.h"
#include "core/pricerows.h"
#include "core/replication.h"
#include "core/tableaccess.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"

namespace zerib::masterdata {

namespace {

// A code in single quotes, its quotes doubled, as the condition line shows it.
std::string quoted(const std::string& text) {
    // For example, the code A'1 comes out as 'A''1'.
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

}  // namespace

std::vector<std::string> DayPricesQuery(const BoundCondition& selection) {
    std::string conditions;
    // Every part brings its own leading " and ", so an empty selection leaves a blank line here
    // and the query covers the whole day.
    for (const std::string& part : selection.parts) conditions += " and " + part;
    return {"Select ARU.CSOPORT1, ARU.KOD, ARU.NEV, ARU.NEV2,AR.*",
            "  From ARU, AR",
            " Where AR.ARUKOD = ARU.KOD",
            "   AND AR.mikortol = :mikortol",
            conditions,
            "ORDER BY ARU.CSOPORT1, ARU.KOD"};
}

void OpenDayPrices(db::Query& query, const PriceSelection& selection, const std::string& day) {
    const BoundCondition condition = SelectionCondition(selection, "ARU.KOD", "ARU.CSOPORT1");
    query.Close();
    // The new text goes in before any value is set, because the values belong to the parameters it
    // names.
    query.SQL().Assign(DayPricesQuery(condition));
    query.Params().ParamByName("mikortol").SetValue(db::Value(day));
    BindCondition(query, condition);
    query.Open();
}

std::vector<std::string> OlderPriceQuery() {
    // The strict < keeps the day's own row out. There is no row limit, so the wanted row is the
    // first one fetched.
    return {"Select DEVBESZAR, DEVIZANEM, BESZAR, ELADAR, ELADARK, ELADAR2, ELADARDEV", "  From AR",
            " Where ARUKOD = :arukod", "   And MIKORTOL < :mikortol",
            " Order By " + core::PriceRowsNewestFirst()};
}

std::string DayPricesConditionText(const PriceSelection& selection) {
    std::string textLine;
    if (const std::string from = text::trim(selection.CodeFrom); !from.empty())
        textLine += " árukód >= " + quoted(from);
    if (const std::string to = text::trim(selection.CodeTo); !to.empty())
        textLine += " árukód <= " + quoted(to);
    if (const std::string groups = text::trim(selection.Groups); !groups.empty())
        textLine += " az áru csoportja: " + core::QuoteListItems(groups);
    return textLine;
}

int DeleteDayPrices(core::Td& td, const PriceSelection& selection, const std::string& day) {
    if (const std::string refusal = core::TableDeleteRefusal(td, "AR"); !refusal.empty())
        throw std::runtime_error(refusal);
    // Both rights are checked before the transaction is opened, so a refusal leaves the database
    // untouched.
    if (!core::FormMenuRights(td, kDayPriceForm).Granted(kDayPriceDeleteItem))
        throw std::runtime_error(kDayPriceNoRightText);
    const BoundCondition condition = SelectionCondition(selection, "ARUKOD", "CSOPORT1");
    std::string conditions;
    // The group part is recognised by the column name passed to SelectionCondition above, so the
    // two must stay the same.
    for (const std::string& part : condition.parts) {
        // The group lives on the article, not on the price row.
        if (part.starts_with("CSOPORT1"))
            conditions += " and exists (select KOD from ARU where KOD=AR.ARUKOD and " + part + ")";
        else
            conditions += " and " + part;
    }
    std::vector<std::pair<std::string, db::Value>> params{{"mikortol", db::Value(day)}};
    params.insert(params.end(), condition.params.begin(), condition.params.end());
    db::Transaction transaction(td.db1);
    // The other sites lose the same rows.
    core::MasterDeletion deleted(td, "AR", "MIKORTOL = :mikortol\n" + conditions, params);
    // The deletion record above is set up before this runs, with the same condition and values,
    // since afterwards no row would match them.
    db::Statement s(td.db1, "delete from AR\nwhere MIKORTOL = :mikortol\n" + conditions);
    for (const auto& [name, value] : params) s.setParam(name, value);
    const int count = static_cast<int>(s.execute().rowsAffected());
    transaction.commit();
    // A failed delete or commit throws before this point, so the other sites are not told of it.
    deleted.Replicate();
    return count;
}

}  // namespace zerib::masterdata
