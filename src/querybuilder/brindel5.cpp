/*
 * Loads the query builder's field definitions, keeps the marks set on them and answers questions
 * about periods, databases and table rights. The table probe comes first, because its flags decide
 * whether ReadDefinitions and ReadDatabaseList touch their tables at all. After that the vector of
 * FieldEntry is the shared state: grid rows, mark clicks and the date rule name its entries by
 * index, so its order must not change in between. MarkCounters runs beside the marks; code that
 * writes marks directly has to take fresh counters from RecountMarks.
 */
#include "brindel5.h"

#include <algorithm>
#include <charconv>

#include "core/altproc.h"
#include "core/dat.h"
#include "core/menujog.h"
#include "core/queryuser.h"
#include "core/tableaccess.h"
#include "core/typedkind.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/text/utf8.h"

namespace zerib::querybuilder {

namespace {

std::string upper(std::string_view s) {
    return text::toUpper(text::trim(s));
}

// A column absent from the result and a NULL both give empty text, so "Select *" over a table
// lacking some of the columns still fills an entry.
std::string fieldText(const db::Query& q, const char* name) {
    const db::Field* f = q.FindField(name);
    return f && !f->IsNull() ? text::trim(f->AsString()) : std::string();
}

// The letters or digits of a mark column, in order.
std::string_view marksOf(MarkColumn column) {
    return column == MarkColumn::Output ? std::string_view("ABCDEFGHIJKLMNOPQRSTUVWXYZ")
                                        : std::string_view("123456789");
}

int& counterOf(MarkCounters& counters, MarkColumn column) {
    switch (column) {
        case MarkColumn::Output:
            return counters.output;
        case MarkColumn::Sort:
            return counters.sort;
        case MarkColumn::Group:
            break;
    }
    return counters.group;
}

// The position (1-based) of a mark in its column's marks; 0 for none.
int rankOf(std::string_view mark, MarkColumn column) {
    // Only a single character can be a mark: "C" ranks 3 among the output letters, while "AB" or
    // "c" gives 0.
    if (mark.size() != 1) return 0;
    const auto at = marksOf(column).find(mark[0]);
    return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

int highestRank(const std::vector<FieldEntry>& fields, MarkColumn column) {
    int highest = 0;
    for (const FieldEntry& e : fields)
        highest = std::max(highest, rankOf(MarkOf(const_cast<FieldEntry&>(e), column), column));
    return highest;
}

}  // namespace

TableProbe ProbeTableNames(std::vector<std::string> names) {
    TableProbe probe;
    std::erase_if(names, [](const std::string& n) { return n.find('.') != std::string::npos; });
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const std::string u = upper(name);
        if (u == "BERKOLTSEGHELY") probe.showWholeWagePeriod = probe.showLeavers = true;
        if (u == "ORAATM") probe.showLeavers = true;
        if (u == "TJOINS") probe.hasDefinitions = true;
        if (u == "DBASES") probe.hasDatabaseList = true;
        if (u == "BRINDELUJKONV") probe.hasAliasConversion = true;
    }
    probe.tables = std::move(names);
    return probe;
}

TableProbe ProbeTables(core::Td& td) {
    db::Query q(td.db1);
    q.SQL().SetText(kqBrindelTableNames);
    q.ParamByName("queryuser").SetAsString(core::kQueryUserPrefix);
    q.ParamByName("workobject").SetAsString(core::kWorkObjectPrefix);
    q.Open();
    std::vector<std::string> names;
    for (q.First(); !q.Eof(); q.Next()) names.push_back(text::trim(q.Fields(0).AsString()));
    return ProbeTableNames(std::move(names));
}

// Cuts the day by position, so it needs the full "yyyy.mm.dd" with leading zeros and a numeric
// year. For "2024.01.17" the period is "2024.01" and lastDecember "2023.12".
PeriodValues ComputePeriodValues(std::string_view today) {
    PeriodValues p;
    p.today = std::string(today.substr(0, 10));
    p.period = p.today.substr(0, 7);
    p.year = p.today.substr(0, 4);
    const auto lastDay = [](const std::string& period) {
        try {
            return core::LastDayOfMonthText(period);
        } catch (const std::exception&) {
            // A month whose last day cannot be worked out gets day 31, so the period still has an
            // upper bound.
            return period + ".31";
        }
    };
    p.periodFirst = p.period + ".01";
    p.periodLast = lastDay(p.period);
    p.previous = core::AddMonthsToPeriod(p.period, -1);
    p.previousFirst = p.previous + ".01";
    p.previousLast = lastDay(p.previous);
    p.lastYear = std::to_string(std::stoi(p.year) - 1);
    p.january = p.year + ".01";
    p.lastJanuary = p.lastYear + ".01";
    p.lastDecember = p.lastYear + ".12";
    p.middle = p.period + ".15";
    // Two-digit days compare correctly as text: on the 17th the closing period is still the
    // previous month, on the 18th it is the current one.
    p.closing = p.today.substr(8, 2) >= "18" ? p.period : p.previous;
    return p;
}

Definitions ReadDefinitions(core::Td& td, bool hasDefinitions) {
    Definitions d;
    if (!hasDefinitions) return d;
    db::Query q(td.db1);
    q.SQL().SetText(kqBrindelDefinitions);
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
        FieldEntry e;
        e.sorrend = fieldText(q, "SORREND");
        e.megnevezes = fieldText(q, "MEGNEVEZES");
        e.muvelet = fieldText(q, "MUVELET");
        e.tabla = fieldText(q, "TABLA");
        e.mezo = fieldText(q, "MEZO");
        e.ahol = fieldText(q, "AHOL");
        e.alias = fieldText(q, "ALIAS");
        e.tipus = fieldText(q, "TIPUS");
        e.fejlec = fieldText(q, "FEJLEC");
        e.tag = fieldText(q, "TAG");
        e.jomuvelet = fieldText(q, "JOMUVELET");
        e.tolig = fieldText(q, "TOLIG");
        // The marks stored with a definition are the site's presets.
        e.kell = fieldText(q, "KELL");
        e.orderBy = fieldText(q, "ORDERBY");
        e.groupBy = fieldText(q, "GROUPBY");
        e.feltetel = fieldText(q, "FELTETEL");
        // A NULL or absent FULSORSZAM means group 0; GridRows then shows the field only when it is
        // asked for group 0.
        const db::Field* group = q.FindField("FULSORSZAM");
        e.group = group && !group->IsNull() ? static_cast<int>(group->AsFloat()) : 0;
        // An entry without a name stays in the vector, where brindidefsor can find it by alias,
        // but GridRows leaves it out.
        e.listed = !e.megnevezes.empty();
        d.fields.push_back(std::move(e));
    }
    q.Close();
    q.SQL().SetText(kqBrindelGroups);
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
        d.groups.push_back({fieldText(q, "KOD"), fieldText(q, "MEGNEVEZES")});
    return d;
}

int GroupNumber(std::string_view kod) {
    const std::string t = text::trim(kod);
    int n = 0;
    // The whole trimmed text has to be a number: "12" gives 12, while "12a", an empty text or a
    // value too large for int gives 0.
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
    return ec == std::errc() && end == t.data() + t.size() ? n : 0;
}

std::vector<GroupTab> GroupTabs(const Definitions& definitions) {
    std::vector<GroupTab> tabs;
    for (const GroupRow& g : definitions.groups) {
        const int n = GroupNumber(g.kod);
        const bool used = std::ranges::any_of(definitions.fields,
                                              [n](const FieldEntry& e) { return e.group == n; });
        // The "0" tab is recognised by its text, because GroupNumber also returns 0 for texts that
        // are no number.
        tabs.push_back({g, g.kod == "0" || used});
    }
    return tabs;
}

std::vector<int> GridRows(const std::vector<FieldEntry>& fields, int group) {
    std::vector<int> rows;
    for (int i = 0; i < static_cast<int>(fields.size()); ++i)
        if (fields[i].listed && (group == 0 || fields[i].group == group)) rows.push_back(i);
    return rows;
}

int brindidefsor(const std::vector<FieldEntry>& fields, std::string_view alias) {
    for (int i = 0; i < static_cast<int>(fields.size()); ++i)
        if (fields[i].alias == alias) return i;
    return -1;
}

std::string& MarkOf(FieldEntry& entry, MarkColumn column) {
    switch (column) {
        case MarkColumn::Output:
            return entry.kell;
        case MarkColumn::Sort:
            return entry.orderBy;
        case MarkColumn::Group:
            break;
    }
    return entry.groupBy;
}

// Needs a valid index. With output marks A, B and C, a click on B clears it, C moves down to "B"
// and the counter falls to 2, so the next empty cell clicked takes "C". The clicked entry comes
// first in the returned list.
std::vector<int> ClickMark(std::vector<FieldEntry>& fields, MarkCounters& counters, int index,
                           MarkColumn column) {
    const std::string_view marks = marksOf(column);
    const int last = static_cast<int>(marks.size());
    int& counter = counterOf(counters, column);
    std::string& mark = MarkOf(fields[index], column);
    std::vector<int> changed{index};
    if (mark.empty()) {
        counter = std::min(counter + 1, last);
        mark = std::string(1, marks[counter - 1]);
        return changed;
    }
    const int removed = rankOf(mark, column);
    mark.clear();
    // Several entries may hold the last mark once the marks ran out: only the first of them
    // moves into the freed place, the others stay beyond it.
    bool lastMoved = false;
    for (int i = 0; i < static_cast<int>(fields.size()); ++i) {
        std::string& other = MarkOf(fields[i], column);
        const int rank = rankOf(other, column);
        // removed is 0 when the cleared text was no known mark; no place was freed then and
        // nothing moves. Equal ranks stay too, as when one of several last marks is taken away.
        if (removed == 0 || rank <= removed) continue;
        if (rank == last) {
            if (lastMoved) continue;
            lastMoved = true;
        }
        // Ranks count from 1 and marks from 0, so rank - 2 is the character one place lower; rank
        // is at least 2 here, being above removed.
        other = std::string(1, marks[rank - 2]);
        changed.push_back(i);
    }
    // Recounted instead of lowered by one: if two entries held "9", one of them still does, and
    // the counter has to stay at 9.
    counter = highestRank(fields, column);
    return changed;
}

MarkCounters RecountMarks(const std::vector<FieldEntry>& fields) {
    return {highestRank(fields, MarkColumn::Output), highestRank(fields, MarkColumn::Sort),
            highestRank(fields, MarkColumn::Group)};
}

void ClearMarks(std::vector<FieldEntry>& fields, MarkCounters& counters) {
    for (FieldEntry& e : fields) {
        e.kell.clear();
        e.orderBy.clear();
        e.groupBy.clear();
        e.feltetel.clear();
    }
    // Without this the next click would go on after the old highest mark instead of starting again
    // at "A" or "1".
    counters = {};
}

// Judges the marks as they stand after the click, so it belongs after ClickMark: a click that
// removed the entry's last mark sets no condition.
int ApplyPersonDateRule(std::vector<FieldEntry>& fields, int clicked, bool leaversShown) {
    if (!leaversShown || clicked < 0 || fields[clicked].group != 2) return -1;
    const FieldEntry& entry = fields[clicked];
    if (entry.alias == "SZEMDATUM") return -1;
    if (entry.kell.empty() && entry.orderBy.empty() && entry.groupBy.empty()) return -1;
    const int date = brindidefsor(fields, "SZEMDATUM");
    if (date < 0 || !fields[date].feltetel.empty()) return -1;
    // Stored as a place marker; parameteratir puts in the day only when ConditionToSql runs.
    fields[date].feltetel = " = '%ma%'";
    return date;
}

std::string ConfiguredDatabase(const core::Td& td) {
    if (!td.DatabasePath.empty()) return td.DatabasePath;
    if (!td.DbAlias.empty()) return td.DbAlias;
    return td.db1.settings().database;
}

std::vector<DatabaseEntry> ReadDatabaseList(core::Td& td, bool hasDatabaseList) {
    std::vector<DatabaseEntry> list;
    list.push_back({ConfiguredDatabase(td), td.DatabaseUser});
    if (!hasDatabaseList) return list;
    db::Query q(td.db1);
    q.SQL().SetText(kqBrindelDatabases);
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
        DatabaseEntry e{fieldText(q, "DBSERVER"), fieldText(q, "DBUSER")};
        // Server and user are compared together, so the configured database is not listed twice,
        // while the same server under another user gets its own entry.
        const bool known = std::ranges::any_of(list, [&e](const DatabaseEntry& o) {
            return o.server == e.server && o.user == e.user;
        });
        if (!known) list.push_back(std::move(e));
    }
    return list;
}

std::string DatabaseEntryText(const DatabaseEntry& entry) {
    return entry.user.empty() ? entry.server : entry.server + "," + entry.user;
}

bool StatementAllowed(core::Td& td, std::string_view table, std::string_view verb) {
    const std::string v = upper(verb);
    if (v.starts_with("CREATE")) return true;
    if (v.starts_with("ALTER")) return false;
    // CREATE and ALTER are settled without reading the catalogue. DROP has to wait for the row,
    // because dropping a table that has none is allowed.
    const std::optional<core::TableCatalogueRow> row = core::ReadTableCatalogue(td, upper(table));
    if (!row) return true;
    if (v.starts_with("DROP")) return false;
    const std::string& letters = v == "SELECT"   ? row->viewRight
                                 : v == "DELETE" ? row->deleteRight
                                                 : row->editRight;
    return core::HasRight(td, letters);
}

}  // namespace zerib::querybuilder
