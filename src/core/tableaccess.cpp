/*
 * Decides what the current user may do with a table by comparing the rights letters in its TABLAK
 * row with td.UserRights. Every decision reads the row afresh through ReadTableCatalogue, so a
 * changed right counts from the next call, and a table with no row is open. TableAccessLevel tells
 * the user of a refusal itself, while the two refusal functions only return the text for their
 * caller to show.
 */
#include "tableaccess.h"

#include <algorithm>

#include "core/dat.h"
#include "core/menujog.h"
#include "core/usermessage.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"

namespace zerib::core {

std::optional<TableCatalogueRow> ReadTableCatalogue(Td& td, const std::string& TableName) {
    // Without a catalogue no table has a row in it.
    if (!td.TableExists("TABLAK")) return std::nullopt;
    db::Statement q_tablak(td.db1, "Select * From Tablak Where Tablanev= :qptablanev");
    q_tablak.setParam("qptablanev", TableName);
    q_tablak.open();
    if (!q_tablak.fetch()) return std::nullopt;
    // A negative index means the catalogue lacks the column; it then reads as empty text here and
    // as 0 in number below, instead of failing.
    const auto text = [&q_tablak](std::string_view column) {
        const int index = q_tablak.fieldIndex(column);
        return index < 0 ? std::string() : q_tablak.value(index).asString();
    };
    const auto number = [&q_tablak](std::string_view column) {
        const int index = q_tablak.fieldIndex(column);
        return index < 0 ? 0 : static_cast<int>(q_tablak.value(index).asInteger());
    };
    TableCatalogueRow row;
    row.title = text("MEGNEVEZES");
    row.viewRight = text("NEZHETI_JOG");
    row.editRight = text("IRHATJA_JOG");
    row.deleteRight = text("TOROLHET_JOG");
    // A missing column also ends up as 1 here.
    row.keyCount = std::max(1, number("KEYNUM"));
    row.launcher = text("SZOTAR");
    row.beforePost = number("BEFOREPOST");
    // The lambda text does not hide the namespace text: a name before :: is looked up only among
    // namespaces and types.
    row.uniqueKey = text::trim(text("UNIQUE_KEY"));
    q_tablak.close();
    return row;
}

std::string TableAccessLevel(Td& td, const std::string& TableName) {
    const std::optional<TableCatalogueRow> row = ReadTableCatalogue(td, TableName);
    if (!row) return "FULL";
    // The edit letters are asked only once the view letters match, so a user who has just the edit
    // right gets "NONE".
    if (HasRight(row->viewRight, td.UserRights))
        return HasRight(row->editRight, td.UserRights) ? "FULL" : "VIEW";
    showUserMessage("Önnek nincs joga az alábbi táblát megtekinteni:\n" + row->title);
    return "NONE";
}

std::string TableWriteRefusal(Td& td, const std::string& TableName) {
    const std::optional<TableCatalogueRow> row = ReadTableCatalogue(td, TableName);
    if (!row ||
        (HasRight(row->viewRight, td.UserRights) && HasRight(row->editRight, td.UserRights)))
        return {};
    return "Önnek nincs joga módosítani az alábbi táblát:\n" + row->title;
}

std::string TableDeleteRefusal(Td& td, const std::string& TableName) {
    const std::optional<TableCatalogueRow> row = ReadTableCatalogue(td, TableName);
    if (!row) return {};
    if (!HasRight(row->viewRight, td.UserRights) || !HasRight(row->editRight, td.UserRights) ||
        !HasRight(row->deleteRight, td.UserRights))
        return "Önnek nincs joga törölni az alábbi táblából:\n" + row->title;
    return {};
}

}  // namespace zerib::core
