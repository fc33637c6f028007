/*
 * Lists the tables whose names start with TMP_ and drops those a caller picks, except the ones
 * still needed. ReadWorkTableGuards gathers exact names to keep and marks of the users logged in;
 * MustKeepWorkTable tests a name against both, in upper case. DropWorkTables reads the guards
 * once, before its loop.
 */
#include "takarit.h"

#include <algorithm>

#include "core/altproccodes.h"
#include "core/dat.h"
#include "core/sqlname.h"
#include "platform/db/query.h"
#include "platform/text/utf8.h"

namespace zerib::core {

namespace {

constexpr std::string_view keptTablesTable = "TMP_TABLAK";

// Trimmed because Firebird pads CHAR values such as relation names with blanks, which would spoil
// the comparison with the kept names.
std::vector<std::string> firstColumn(Td& td, std::vector<std::string> sql) {
    db::Query q(td.db1);
    q.SQL().Assign(std::move(sql));
    q.Open();
    std::vector<std::string> out;
    for (q.First(); !q.Eof(); q.Next()) out.push_back(text::trim(q.Fields(0).AsString()));
    return out;
}

}  // namespace

// Starting With takes the underscore literally, where Like would treat it as a wildcard.
std::vector<std::string> ListWorkTables(Td& td) {
    // Views are not work tables: "Drop Table" cannot drop them.
    return firstColumn(
        td, {"Select RDB$RELATION_NAME From RDB$RELATIONS",
             "Where Coalesce(RDB$SYSTEM_FLAG, 0) = 0 And RDB$VIEW_BLR Is Null",
             "And RDB$RELATION_NAME Starting With 'TMP_'", "Order By RDB$RELATION_NAME"});
}

// "Kiss Anna" becomes "KISSANNA", the form looked for inside table names.
std::string WorkTableMark(std::string_view userText) {
    std::string compact(userText);
    std::erase(compact, ' ');
    return text::toUpper(StripAccents(compact));
}

WorkTableGuards ReadWorkTableGuards(Td& td) {
    WorkTableGuards guards;
    // The list of kept tables has the TMP_ prefix itself, so it must be guarded too.
    guards.kept.insert(std::string(keptTablesTable));
    for (const std::string& name : firstColumn(td, {"Select TMPNAME From TMP_TABLAK"}))
        guards.kept.insert(text::toUpper(name));
    for (const std::string& name : td.SessionTempTables) guards.kept.insert(text::toUpper(name));

    // A login without a logout time counts as live.
    const std::vector<std::string> live = firstColumn(
        td, {"Select Distinct NEV From JUZERLOG", "Where LOGOUTTIME Is Null And NEV Is Not Null"});
    for (const std::string& login : live) guards.liveUserMarks.push_back(WorkTableMark(login));
    if (!live.empty()) {
        db::Query codes(td.db1);
        codes.SQL().Assign({"Select KOD From SZ_JUZER Where NEV = :nev"});
        for (const std::string& login : live) {
            codes.Close();
            codes.ParamByName("nev").SetAsString(login);
            codes.Open();
            for (codes.First(); !codes.Eof(); codes.Next())
                guards.liveUserMarks.push_back(WorkTableMark(codes.Fields(0).AsString()));
        }
    }
    // An empty mark would turn into "__" in MustKeepWorkTable and keep every table with a double
    // underscore in its name.
    std::erase(guards.liveUserMarks, std::string());
    return guards;
}

bool MustKeepWorkTable(std::string_view table, const WorkTableGuards& guards) {
    const std::string name = text::toUpper(text::trim(table));
    if (guards.kept.contains(name)) return true;
    return std::ranges::any_of(guards.liveUserMarks, [&name](const std::string& mark) {
        // The underscores make the mark match a whole part of the name: ANNA keeps TMP_ANNA_1 but
        // not TMP_JOANNA_1.
        return name.find("_" + mark + "_") != std::string::npos;
    });
}

void DropWorkTables(Td& td, const std::vector<std::string>& tables,
                    const std::function<void(std::size_t index)>& dropped) {
    const WorkTableGuards guards = ReadWorkTableGuards(td);
    for (std::size_t i = 0; i < tables.size(); ++i) {
        if (MustKeepWorkTable(tables[i], guards)) continue;
        td.db1.executeImmediate("Drop Table " + checkedSqlName(tables[i]));
        // The index is the position in tables; a kept table gets no call, so the indexes can skip.
        if (dropped) dropped(i);
    }
    td.db1.disconnect();
    td.db1.connect();
}

}  // namespace zerib::core
