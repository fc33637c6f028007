#include "tableaccess.h"

#include "core/dat.h"
#include "core/menujog.h"
#include "core/usermessage.h"
#include "platform/db/statement.h"

namespace zerib::core {

std::optional<TableCatalogueRow> ReadTableCatalogue(Td& td, const std::string& TableName) {
    // Without a catalogue no table has a row in it.
    if (!td.TableExists("TABLAK")) return std::nullopt;
    db::Statement q_tablak(
        td.db1,
        "Select MEGNEVEZES, NEZHETI_JOG, IRHATJA_JOG From Tablak Where Tablanev= :qptablanev");
    q_tablak.setParam("qptablanev", TableName);
    q_tablak.open();
    if (!q_tablak.fetch()) return std::nullopt;
    return TableCatalogueRow{q_tablak.value(0).asString(), q_tablak.value(1).asString(),
                             q_tablak.value(2).asString()};
}

std::string TableAccessLevel(Td& td, const std::string& TableName) {
    const std::optional<TableCatalogueRow> row = ReadTableCatalogue(td, TableName);
    if (!row) return "FULL";
    if (HasRight(row->viewRight, td.UserRights))
        return HasRight(row->editRight, td.UserRights) ? "FULL" : "VIEW";
    showUserMessage("Önnek nincs joga az alábbi táblát megtekinteni:\n" + row->title);
    return "NONE";
}

}  // namespace zerib::core
