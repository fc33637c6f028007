/*
 * Tests typed code values against their tables, lists column values, and keeps codes that other
 * tables still name from being deleted or renamed. CodeChangeRefusal asks CodeUserTable, which
 * walks kCodeUsers to the first table naming the code, and words the refusal from it; along that
 * path an empty string means no objection. CodeExists leaves its row open in the shared q_szotvan,
 * so a caller must read it before the next call closes it.
 */
#include "codetables.h"

#include <memory>

#include "core/apphooks.h"
#include "core/dat.h"
#include "core/lockwait.h"
#include "core/queryuser.h"
#include "core/sqlname.h"
#include "core/usermessage.h"
#include "platform/db/errors.h"
#include "platform/db/metadata.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"

namespace zerib::core {

namespace {

// A null right needs its own test: NOT (NULL IN (...)) is unknown in SQL, and such rows would drop
// out.
constexpr const char* kDictionaryList =
    "Select * From TABLAK Where Szotar = :szotar AND (NEZHETI_JOG IS NULL OR NOT NEZHETI_JOG IN "
    "('X','x')) Order By Megnevezes";

// The names as the schema knows them: a table or column that is not there is refused before
// any text of it reaches a statement. Whether the value can stand in the column at all: a
// text longer than a text column holds is in no row (and the engine would refuse to compare).
bool fitsColumn(Td& td, const std::string& table, const std::string& column,
                const std::string& value) {
    const std::optional<db::ColumnDef> def =
        db::rememberedColumnInfo(td.db1, checkedSqlName(table), checkedSqlName(column));
    if (!def) throw db::DatabaseError("Nincs ilyen mező: " + table + "." + column);
    const std::string type = text::trim(def->typeName);
    const bool isText = type == "VARYING" || type == "TEXT";
    // The length is counted in characters, not bytes: "árvíz" is 5 characters but 7 bytes in UTF-8
    // and fits a column of 5.
    return !isText || text::decodeUtf8(value).size() <= static_cast<std::size_t>(def->charLength);
}

}  // namespace

PickTableSpec SplitTableSpec(std::string_view TableSpec) {
    const std::size_t comma = TableSpec.find(',');
    PickTableSpec spec;
    // Without a comma the position is npos and the whole text is the table. "aru, cikk" gives ARU
    // and CIKK.
    spec.table = text::toUpper(text::trim(TableSpec.substr(0, comma)));
    spec.module = comma == std::string_view::npos
                      ? spec.table
                      : text::toUpper(text::trim(TableSpec.substr(comma + 1)));
    return spec;
}

std::string PickFilterLine(std::string_view Filter) {
    std::string line = text::trim(Filter);
    if (line.empty()) return line;
    // This step must come first: "$AKTIV" becomes "AKTIV='I'", and the next line then puts "WHERE
    // " before it.
    if (line.front() == '$') line = checkedSqlName(line.substr(1)) + "='I'";
    if (text::toUpper(line.substr(0, 6)) != "WHERE ") line = "WHERE " + line;
    return line;
}

bool CodeExists(Td& td, const std::string& Value, const std::string& TableName,
                const std::string& FieldName, bool ShowMsg) {
    bool found = false;
    // fitsColumn stands before the statement because both names are joined into its text unquoted;
    // it throws for an unknown one. An empty value skips this check as well.
    if (!Value.empty() && fitsColumn(td, TableName, FieldName, Value)) {
        db::Query& q = td.q_szotvan;
        q.Close();
        q.SQL().Assign({"Select * From " + TableName, "Where " + FieldName + " = :value"});
        Td::OpenQueryParams(q, {"value"}, false, {Value});
        found = !q.IsEmpty();
    }
    if (!found && ShowMsg)
        showUserMessage("Nincs olyan érték a " + TableName + " táblában, ahol " + FieldName + "='" +
                        Value + "'");
    return found;
}

void ListColumnValues(Td& td, const std::string& TableName, const std::string& ColumnName,
                      const std::string& WhereText, int& Count, std::string& List) {
    Count = 0;
    List.clear();
    // The condition is the user's: it runs as his query user.
    std::unique_ptr<db::Query> typed;
    try {
        // The pointer is declared outside the try so that the handlers can reach the query; it is
        // still null there if getting the connection failed.
        typed = std::make_unique<db::Query>(TypedStatementConnection(td));
        db::Query& q = *typed;
        q.SQL().Assign(
            {"Select " + checkedSqlName(ColumnName) + " from " + checkedSqlName(TableName),
             WhereText.empty() ? std::string()
                               : "Where " + checkedSqlCondition(td.db1, WhereText)});
        q.Open();
        for (; !q.Eof(); q.Next()) {
            List += q.Fields(0).AsString() + ",";
            ++Count;
        }
    } catch (const SilentAbort&) {
        // This abort passes on to the caller without a report. Its handler comes first because the
        // last one would catch it too.
        throw;
    } catch (const db::DatabaseError& e) {
        // An empty text means the error is not a refusal by the engine, and it is then reported as
        // a failure.
        if (const std::string refused = EngineRefusalText(e); !refused.empty())
            showUserMessage(refused);
        else
            ReportException(typed.get(), std::current_exception());
    } catch (...) {
        ReportException(typed.get(), std::current_exception());
    }
}

void OpenDictionaryList([[maybe_unused]] Td& td, db::Query& q, const std::string& Kind) {
    q.Close();
    q.SQL().Assign({kDictionaryList});
    Td::OpenQueryParams(q, {"szotar"}, false, {Kind});
}

void RefreshAfterMaintaining(Td& td, const std::string& TableName) {
    const std::string table = text::toUpper(TableName);
    if (table == "CEG") Td::ReopenQuery(td.q_ceg);
    // The settings are read again only if they are open already, while the company row is reopened
    // regardless.
    if (table == "NAVONLINE" && td.q_navonline.Active()) Td::ReopenQuery(td.q_navonline);
}

bool IsGuardedCodeTable(std::string_view table) {
    const std::string name = text::toUpper(text::trim(table));
    for (const CodeUser& user : kCodeUsers)
        if (name == user.codeTable) return true;
    return false;
}

std::string CodeUserTable(db::Connection& c, std::string_view table, const std::string& code,
                          bool locked) {
    const std::string name = text::toUpper(text::trim(table));
    // A table without listed users returns here, before a lock or a query is spent on it.
    if (!IsGuardedCodeTable(name)) return {};
    if (locked)
        LockRowsBySelect(c,
                         "SELECT KOD FROM " + checkedSqlName(name) + " WHERE KOD = :KOD WITH LOCK",
                         [&](db::Statement& lock) { lock.setParam("KOD", db::Value(code)); });
    for (const CodeUser& user : kCodeUsers) {
        if (name != user.codeTable) continue;
        // A database lacking this table or column is passed over, since the statement below would
        // fail on it.
        if (!db::rememberedColumnInfo(c, user.table, user.column)) continue;
        db::Statement used(c, "SELECT FIRST 1 1 FROM " + checkedSqlName(user.table) + " WHERE " +
                                  checkedSqlName(user.column) + " = :KOD");
        used.setParam("KOD", db::Value(code));
        used.open();
        // One row is enough: whether the fetch succeeds is the whole answer.
        const bool found = used.fetch();
        used.close();
        if (found) return user.table;
    }
    return {};
}

std::string CodeChangeRefusal(db::Connection& c, std::string_view table, const std::string& code,
                              const std::optional<std::string>& newCode, bool locked) {
    // Trimmed codes are compared, so "A1 " to "A1" is no change and is allowed without a look-up.
    if (newCode && text::trim(*newCode) == text::trim(code)) return {};
    const std::string user = CodeUserTable(c, table, code, locked);
    if (user.empty()) return {};
    return newCode ? "A kód nem módosítható, mert szerepel a(z) " + user + " táblában."
                   : InUseRefusal(user);
}

}  // namespace zerib::core
