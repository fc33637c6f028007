/*
 * Works out what to order from suppliers, per article and warehouse, in one of two ways.
 * ToOrderAnalysis sums the customer order lines into a work table, adds supplier orders and stock,
 * derives the need, and then gives a query the rows that fall short. SetMegrendelniCountersQuery
 * has a query read comparable figures straight from KESZLET. Both take their conditions from
 * MegrendelniConditions and their order line from MegrendelniOrderLine, with column names suited
 * to each source.
 */
#include "orders/megrendelni.h"

#include "core/dat.h"
#include "core/docroutines.h"
#include "orders/megjott3.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"

namespace zerib::orders {

namespace {

// The two stock expressions go in first because they contain {row} themselves; replacing {row}
// earlier would leave their marks in the statement. The search continues behind each inserted
// text, so that text is not scanned again for the same mark.
std::string rowFigures(std::string_view sql, std::string_view row) {
    std::string out(sql);
    const auto put = [&out](std::string_view mark, const std::string& text) {
        for (std::size_t at = out.find(mark); at != std::string::npos;
             at = out.find(mark, at + text.size()))
            out.replace(at, mark.size(), text);
    };
    put("{accumulating}", kMegrendelniAccumulatingFree);
    put("{elsewhere}", kMegrendelniElsewhereFree);
    put("{row}", std::string(row));
    return out;
}

}  // namespace

// An empty warehouse list still restricts the result, to the warehouses marked HELYI. The group
// codes are handed over as they come, empty or not.
stock::SqlFilter MegrendelniConditions(const MegrendelniFilter& filter,
                                       std::string_view warehouseColumn,
                                       std::string_view groupColumn) {
    stock::SqlFilter out;
    out.addInList(std::string(groupColumn), stock::splitCodeList(filter.Groups), "csop");
    const std::vector<std::string> warehouses = stock::splitCodeList(filter.Warehouses);
    if (warehouses.empty())
        out.add(std::string(warehouseColumn) + " " + kMegrendelniLocalWarehouses);
    else
        out.addInList(std::string(warehouseColumn), warehouses, "raktar");
    return out;
}

// The counters query joins several tables, so its columns carry the table name; the work table's
// columns stand alone.
std::string MegrendelniOrderLine(MegrendelniOrder order, bool counters) {
    if (counters)
        return order == MegrendelniOrder::WarehouseFirst
                   ? "Order by KESZLET.RAKTAR, ARU.CSOPORT1, KESZLET.ARUKOD"
                   : "Order by ARU.CSOPORT1, KESZLET.ARUKOD, KESZLET.RAKTAR";
    return order == MegrendelniOrder::WarehouseFirst ? "Order by RAKTAR, CSOPORT1, ARUKOD"
                                                     : "Order by CSOPORT1, ARUKOD, RAKTAR";
}

const char* MegrendelniGroupField(MegrendelniOrder order) {
    return order == MegrendelniOrder::WarehouseFirst ? "RAKTAR" : "CSOPORT1";
}

std::string AddMainGroupGroups(core::Td& td, const std::string& groups,
                               const std::string& mainGroup) {
    std::string out = groups;
    db::Statement rows(td.db1, kMegrendelniMainGroupGroups);
    rows.setParam("csoport", db::Value(text::trim(mainGroup)));
    rows.open();
    while (rows.fetch()) {
        const std::string code = text::trim(rows.value("KOD").asString());
        // A code is appended with its comma behind it, so the incoming list must be empty or end
        // in a comma: "A" followed by "B," would read as the single code "AB".
        if (!core::ListHoldsItem(out, code)) out += code + ",";
    }
    return out;
}

// "CSAVAR-" and "M8" give "CSAVARM8", while "CSAVAR" and "M8" give "CSAVAR M8".
std::string MegrendelniArticleName(std::string_view nev, std::string_view nev2) {
    std::string name = text::trim(nev);
    if (!name.empty() && name.back() == '-') {
        name.pop_back();
        return name + std::string(nev2);
    }
    return name + " " + std::string(nev2);
}

std::vector<core::WorkTableColumn> MegrendelniColumns(const core::Td& td) {
    // The order follows the select list of kMegrendelniCollect: the summed quantity lands in
    // VEVO_REND, the eleventh column, and the zeros around it are filled by the later updates.
    return {{"ARUKOD", "T_ARUKOD"},
            {"NEV", "VARCHAR(50)"},
            {"NEV2", "VARCHAR(50)"},
            core::ArticleGroupColumn(td, "CSOPORT1"),
            {"CSOPORTNEV", "VARCHAR(40)"},
            {"RAKTAR", "VARCHAR(3)"},
            {"RAKTARNEV", "VARCHAR(30)"},
            {"RAKTARON", "TORT"},
            {"FOGLALVA", "TORT"},
            {"SZALL_REND", "TORT"},
            {"VEVO_REND", "TORT"},
            {"SZABAD", "TORT"},
            {"KELL", "TORT"},
            {"MASHOLSZABAD", "TORT"},
            {"MEGSZABAD", "TORT"}};
}

ToOrderAnalysis::ToOrderAnalysis(core::Td& td) : td_(td), table_(td) {}

bool ToOrderAnalysis::Build(const MegrendelniFilter& filter) {
    if (!table_.Name().empty() && built_ && *built_ == filter) return false;
    const std::string& table = table_.Prepare(MegrendelniColumns(td_));
    const stock::SqlFilter conditions = MegrendelniConditions(filter, "S.RAKTAR", "A.CSOPORT1");
    db::Transaction tr(td_.db1);
    // The filter conditions go between the two halves because the second half ends with the group
    // by, after which no condition could follow.
    table_.Fill(
        std::string(kMegrendelniCollect) + conditions.conditions + " " + kMegrendelniCollectJoins,
        conditions.params);
    db::Statement(td_.db1, rowFigures(WithWorkTable(kMegrendelniFigures, table), "M")).execute();
    // This must run after the figures, which it reads. With 10 ordered by customers, 5 in stock, 2
    // reserved and 3 on supplier orders, SZABAD becomes 3 and KELL 10 - (3 + 5 - 2) = 4.
    db::Statement(td_.db1, WithWorkTable(kMegrendelniNeed, table)).execute();
    tr.commit();
    // Recorded after the commit, so a build that throws does not pass for one made with these
    // filters.
    built_ = filter;
    return true;
}

void ToOrderAnalysis::SetRowsQuery(db::Query& query, MegrendelniOrder order) const {
    if (query.Active()) query.Close();
    query.SQL().Assign(
        {WithWorkTable(kMegrendelniRows, table_.Name()), MegrendelniOrderLine(order, false)});
}

const std::string& ToOrderAnalysis::WorkTable() const {
    return table_.Name();
}

void SetMegrendelniCountersQuery(db::Query& query, const MegrendelniFilter& filter,
                                 MegrendelniOrder order) {
    const stock::SqlFilter conditions =
        MegrendelniConditions(filter, "KESZLET.RAKTAR", "ARU.CSOPORT1");
    if (query.Active()) query.Close();
    query.SQL().Assign({rowFigures(kMegrendelniCounters, "KESZLET"), conditions.conditions,
                        MegrendelniOrderLine(order, true)});
    // The values are bound after the text is assigned, since the parameters are named in that
    // text.
    for (const auto& [name, value] : conditions.params) query.ParamByName(name).SetValue(value);
}

}  // namespace zerib::orders
