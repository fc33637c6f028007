/*
 * Builds the stock query of an article and reads the texts shown beside it. The local side returns
 * SQL lines for the caller to run, with the warehouse filter as a line of its own, and turns the
 * comments of document lines into display strings. The remote side works in two steps on a
 * connection the caller supplies: it first asks which warehouses may be seen, then reads the free
 * stock in just those. Its result is kept as data and formatted separately.
 */
#include "cikktorzskeszlet.h"

#include "core/dat.h"
#include "core/docentry.h"
#include "platform/db/statement.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"

namespace zerib::masterdata {

namespace {

// The comments of the article's lines of stored documents in force: an order still in entry
// at a desk is no order yet.
const std::string selectLineComments =
    "SELECT D.*, S.MENNYISEG from FORGSORDUMA D, FORGSOR S where D.ARUKOD = :arukod and "
    "S.TIPUS = D.TIPUS and S.BIZONYLAT = D.BIZONYLAT and S.VERZIO = D.VERZIO and "
    "S.TETELSOR = D.TETELSOR and S.AKTIV = 'I' and " +
    core::StoredNumberCondition("S.BIZONYLAT") +
    " order by D.TIPUS, D.BIZONYLAT, D.VERZIO, D.TETELSOR";
// The remote database itself decides, through TAVOLLAT, which of its warehouses are visible here.
constexpr const char* selectRemoteVisibleWarehouses =
    "Select KOD FROM SZ_RAKTAR Where TAVOLLAT = 'I' ORDER BY KOD";
constexpr const char* quantityFormat = "#,###,##0.##";

std::string textOfCikktorzskeszlet(const db::Value& value) {
    return value.isNull() ? std::string() : text::trim(value.asString());
}

}  // namespace

// The line begins with "And", so it can only follow an existing Where condition, in a statement
// that has SZ_RAKTAR in its From list.
std::string WarehouseConditionLine(WarehouseScope scope) {
    switch (scope) {
        case WarehouseScope::Local:
            return "And SZ_RAKTAR.HELYI = 'I'";
        case WarehouseScope::Marked:
            return "And SZ_RAKTAR.KESZLETKELL = 'I'";
        case WarehouseScope::All:
            break;
    }
    return {};
}

// Two selects are joined by a union: one row per warehouse, then one row of sums. The article
// parameter :kod occurs in both halves. With RAKTARON 10 and FOGLALVA 3 in one warehouse, and 5
// and 1 in another, SZABAD is 7 and 4, and the total row shows 11.
std::vector<std::string> ArticleStockQuery(WarehouseScope scope, bool consumption) {
    const std::string condition = WarehouseConditionLine(scope);
    // Both halves of a union need the same number of columns, so the extra columns and their sums
    // must be added together. They go at the end, which leaves the positions of the other columns
    // unchanged.
    const std::string more = consumption ? ", KESZLET.FOGYAS, KESZLET.FOGYASEEV" : "";
    const std::string moreSums = consumption ? ", Sum(KESZLET.FOGYAS), Sum(KESZLET.FOGYASEEV)" : "";
    // The condition stands in both halves so that the total covers exactly the warehouses listed
    // above it. SORREND is 0 for a warehouse and 1 for the total, and sorting by position 1 first
    // keeps the total last whatever the warehouse codes are.
    return {
        "Select cast ( 0 as integer) SORREND, KESZLET.RAKTAR, KESZLET.RAKTARON, "
        "KESZLET.FOGLALVA, KESZLET.RAKTARON-KESZLET.FOGLALVA SZABAD, KESZLET.SZ_RENDELT, "
        "KESZLET.V_RENDELT" +
            more,
        "From KESZLET, SZ_RAKTAR Where KESZLET.ARUKOD = :kod and SZ_RAKTAR.KOD = KESZLET.RAKTAR",
        condition,
        "union",
        "Select cast ( 1 as integer), cast ('Ösz' as varchar(3)), Sum(KESZLET.RAKTARON), "
        "Sum(KESZLET.FOGLALVA), Sum(KESZLET.RAKTARON-KESZLET.FOGLALVA), "
        "Sum(KESZLET.SZ_RENDELT), Sum(KESZLET.V_RENDELT)" +
            moreSums,
        "From KESZLET, SZ_RAKTAR Where KESZLET.ARUKOD = :kod and SZ_RAKTAR.KOD = KESZLET.RAKTAR",
        condition,
        "order By 1,2"};
}

// A line with TIPUS "VR", BIZONYLAT "125", MENNYISEG 3, unit "db" and KOMMENT "siet" becomes "VR
// 125 3 db * siet". The unit is used as passed in, because the query does not read it.
std::vector<std::string> OpenOrderLineComments(core::Td& td, const std::string& articleCode,
                                               const std::string& unit) {
    db::Statement q(td.db1, selectLineComments);
    q.setParam("arukod", articleCode);
    q.open();
    std::vector<std::string> lines;
    while (q.fetch()) {
        // The quantity comes from the joined FORGSOR line, not from the comment row, and a null
        // counts as 0.
        const db::Value& quantity = q.value("MENNYISEG");
        lines.push_back(textOfCikktorzskeszlet(q.value("TIPUS")) + " " +
                        textOfCikktorzskeszlet(q.value("BIZONYLAT")) + " " +
                        text::formatFloat("######", quantity.isNull() ? 0.0 : quantity.asDouble()) +
                        " " + unit + " * " + textOfCikktorzskeszlet(q.value("KOMMENT")));
    }
    return lines;
}

// A visible warehouse without a KESZLET row for the article appears in visibleWarehouses but gets
// no entry in freeStock, so the two lists can differ in length.
RemoteStock ReadRemoteStock(db::Connection& remote, const std::string& articleCode) {
    RemoteStock stock;
    db::Statement warehouses(remote, selectRemoteVisibleWarehouses);
    warehouses.open();
    while (warehouses.fetch())
        stock.visibleWarehouses.push_back(textOfCikktorzskeszlet(warehouses.value(0)));
    // With no visible warehouse the second query would contain "in ()", which is not valid SQL, so
    // the empty result is returned here.
    if (stock.visibleWarehouses.empty()) return stock;
    // The warehouse codes go in as parameters, one per item, never as SQL text.
    std::string list;
    // Three warehouses give ":r0,:r1,:r2". The loop that sets the values below must build the same
    // names from the same indexes.
    for (std::size_t i = 0; i < stock.visibleWarehouses.size(); ++i)
        list += (i ? ",:r" : ":r") + std::to_string(i);
    db::Statement q(remote,
                    "Select RAKTAR, RAKTARON-FOGLALVA SZABAD From KESZLET Where ARUKOD = :arukod "
                    "AND RAKTAR in (" +
                        list + ") ORDER BY RAKTAR");
    q.setParam("arukod", articleCode);
    for (std::size_t i = 0; i < stock.visibleWarehouses.size(); ++i)
        q.setParam("r" + std::to_string(i), stock.visibleWarehouses[i]);
    q.open();
    while (q.fetch()) {
        // If either RAKTARON or FOGLALVA is null the difference is null too, and it is reported as
        // 0.
        const db::Value& free = q.value("SZABAD");
        stock.freeStock.emplace_back(textOfCikktorzskeszlet(q.value("RAKTAR")),
                                     free.isNull() ? 0.0 : free.asDouble());
    }
    return stock;
}

// The lines follow the order of freeStock, which is by warehouse code, and there are none when it
// is empty.
std::vector<std::string> RemoteStockLines(const RemoteStock& stock) {
    std::vector<std::string> lines;
    for (const auto& [warehouse, free] : stock.freeStock)
        lines.push_back("Raktár= " + warehouse +
                        ", szabad készlet= " + text::formatFloat(quantityFormat, free));
    return lines;
}

}  // namespace zerib::masterdata
