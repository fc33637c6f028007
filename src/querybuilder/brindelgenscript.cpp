// The script of a composition: work table, detail rows, aggregated columns, row removal,
// subtotals and grand total, final select.

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "brindelgen.h"
#include "platform/text/utf8.h"
#include "querybuilder/brindelfeltetel.h"

namespace zerib::querybuilder {

namespace {

// A type starting with neither N nor C counts as neither numeric nor text: it gets a varchar(50)
// column, is not summed and cannot form a group.
bool isNumericType(std::string_view t) {
    return !t.empty() && t[0] == 'N';
}
bool isTextType(std::string_view t) {
    return !t.empty() && t[0] == 'C';
}
bool marked(const FieldEntry& e) {
    return !e.kell.empty() || !e.feltetel.empty() || !e.orderBy.empty() || !e.groupBy.empty();
}
// Leaves the condition out, unlike marked: a field that merely filters does not show, sort or
// group, so it gives no reason to keep a key column in step 6.
bool carriesMark(const FieldEntry& e) {
    return !e.kell.empty() || !e.orderBy.empty() || !e.groupBy.empty();
}

std::string replaced(std::string s, std::string_view from, std::string_view to) {
    // The search resumes behind the inserted text, so a replacement that contains the searched
    // text is not replaced again. The searched text must not be empty, as it would then match at
    // each position.
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

// Skips the type letter and joins the digits that follow: C30 gives 30, NI2 gives 2, and a bare C
// or an empty type gives 0.
int widthOf(std::string_view type) {
    int w = 0;
    for (char c : type.substr(std::min<std::size_t>(1, type.size())))
        if (c >= '0' && c <= '9') w = w * 10 + (c - '0');
    return w;
}

std::string glue(const std::vector<std::string>& parts, std::string_view sep) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? std::string(sep) : "") + parts[i];
    return out;
}

// A work-table column.
struct Column {
    // The def part starts with a blank because it is appended straight to the name in the create
    // statement. The numeric flag later decides between 0 and a blank as filler and whether the
    // row text needs a cast.
    std::string name, def;
    bool numeric = false;
};

std::string fieldDef(std::string_view type) {
    if (isTextType(type)) return " varchar(" + std::to_string(std::max(widthOf(type), 1)) + ")";
    // The comparison is exact, so NI2 falls through to FLOAT and its division by 100 in the final
    // select keeps the decimals.
    if (type == "NI") return " INTEGER";
    if (isNumericType(type)) return " FLOAT";
    return " varchar(50)";
}

// A key of a table as its KULCS names it: "KOD(7)", "VERZIO(NI)", "ID^".
struct Key {
    // The name is the column in the source table, while column is its counterpart in the work
    // table. Joins between the two, such as keyPairs, need both.
    std::string name, type, column;
    bool forced = false;
};

// Splits KULCS at semicolons and skips empty items. For alias SEU, "KOD(7);ID^" gives KOD of type
// 7 stored as SEU_KOD, and a forced ID stored as SEU_ID.
std::vector<Key> keysOf(const JoinDef& j) {
    std::vector<Key> keys;
    std::string_view rest = j.kulcs;
    while (!rest.empty()) {
        const std::size_t semi = rest.find(';');
        std::string item = text::trim(rest.substr(0, semi));
        rest = semi == std::string_view::npos ? std::string_view() : rest.substr(semi + 1);
        if (item.empty()) continue;
        Key k;
        k.forced = item.find('^') != std::string::npos;
        item = replaced(item, "^", "");
        const std::size_t open = item.find('(');
        k.name = text::toUpper(text::trim(item.substr(0, open)));
        if (open != std::string::npos)
            k.type = text::toUpper(text::trim(item.substr(open + 1, item.find(')') - open - 1)));
        // Short aliases are filled up to four characters with underscores and longer ones stay
        // whole. This naming is what makes the ID of alias SZEM arrive as SZEMID, which the leave
        // columns look for.
        std::string a = j.alias;
        while (a.size() < 4) a += '_';
        k.column = text::toUpper(a) + k.name;
        keys.push_back(std::move(k));
    }
    return keys;
}

// Key types follow other rules than field types: bare digits are a text width, N alone is a float,
// and anything longer starting with N is an integer.
std::string keyDef(const Key& k) {
    if (k.type.empty()) return " varchar(50)";
    if (k.type[0] >= '0' && k.type[0] <= '9') return " varchar(" + k.type + ")";
    if (k.type == "N") return " float";
    if (k.type[0] == 'N') return " integer";
    return " varchar(50)";
}
bool keyNumeric(const Key& k) {
    return !k.type.empty() && k.type[0] == 'N';
}

struct Chosen {
    // Points into the request's fields and owns nothing, so the request has to outlive the list of
    // chosen fields.
    const FieldEntry* e;
    std::string type, function;
    // An aggregated column is inserted as 0 and filled by an update in step 11; the others get
    // their value with the detail rows.
    bool aggregated = false;
};

}  // namespace

// Resolves the marked fields, finds the tables that link them, then writes the script in the order
// it must run: views, work table, detail rows, aggregates, removal, totals, select. A request that
// cannot be composed returns early with a message and no lines. The script drops its side tables
// itself, but not the views or the work table, whose names go back in the result.
GeneratedScript GenerateScript(core::Td& td, const ScriptRequest& r) {
    GeneratedScript out;
    // A condition is glued into the script as the builder wrote it: operators and values only.
    for (const FieldEntry& e : r.fields)
        if (marked(e) && !IsBuilderCondition(e.feltetel)) {
            out.message = kBrindelConditionNotBuilt + e.alias;
            return out;
        }
    // Aliases are matched in upper case. If two definitions share an alias, the later one wins.
    std::map<std::string, const JoinDef*> joinOf;
    for (const JoinDef& j : r.joins) joinOf[text::toUpper(j.alias)] = &j;
    auto join = [&](const std::string& alias) -> const JoinDef* {
        auto it = joinOf.find(text::toUpper(alias));
        return it == joinOf.end() ? nullptr : it->second;
    };
    // An alias without a join definition is taken as the table's own name, and levelOf places it
    // at level 0.
    auto tableOf = [&](const std::string& alias) {
        const JoinDef* j = join(alias);
        return j ? j->tabla : alias;
    };
    auto levelOf = [&](const std::string& alias) {
        const JoinDef* j = join(alias);
        return j ? j->szint : 0;
    };

    // 2. the marked fields
    ColumnTypes types(td);
    std::vector<Chosen> chosen;
    std::set<std::string> used;
    for (const FieldEntry& e : r.fields) {
        if (!marked(e)) continue;
        Chosen c{&e, e.tipus, text::toUpper(text::trim(e.muvelet))};
        // A plain table field takes its type from the table itself. SZABI fields, fields whose
        // mezo contains a dot and fields without a table keep the type of their definition.
        if (c.function != "SZABI" && !e.mezo.empty() && e.mezo.find('.') == std::string::npos &&
            !e.tabla.empty())
            c.type = types.typeOf(tableOf(e.tabla), e.mezo);
        // A function shapes its own value (a count of a text column is a number, the first
        // four characters of a date are four wide): the definition's type tells it.
        if (!c.function.empty() && !e.tipus.empty()) c.type = e.tipus;
        // All three are needed: a numeric value, a function and a table. A numeric function
        // without a table is computed as an expression while the detail rows are inserted.
        c.aggregated = isNumericType(c.type) && !c.function.empty() && !e.tabla.empty();
        if (!e.tabla.empty()) used.insert(text::toUpper(e.tabla));
        chosen.push_back(c);
    }
    // Marks are compared as text, so "10" comes before "2"; equal marks keep the order of the
    // fields. The lists hold pointers into chosen, which therefore must not grow from here on.
    auto byMark = [&](auto markOf) {
        std::vector<const Chosen*> list;
        for (const Chosen& c : chosen)
            if (!markOf(*c.e).empty()) list.push_back(&c);
        std::stable_sort(list.begin(), list.end(), [&](const Chosen* a, const Chosen* b) {
            return markOf(*a->e) < markOf(*b->e);
        });
        return list;
    };
    const auto outputs = byMark([](const FieldEntry& e) -> const std::string& { return e.kell; });
    const auto sorts = byMark([](const FieldEntry& e) -> const std::string& { return e.orderBy; });
    std::vector<const Chosen*> groups;
    for (const Chosen* c :
         byMark([](const FieldEntry& e) -> const std::string& { return e.groupBy; }))
        if (isTextType(c->type)) groups.push_back(c);

    // 3.
    if (outputs.empty()) {
        out.message = kBrindelGenNothingChosen;
        return out;
    }
    WorkObjectNames names(r.userCode, r.now);
    const std::string wt = names.workTable();

    // 4. the sort key of a row: the group columns padded to their widths
    int sumJelWidth = 1;
    std::vector<std::string> groupKeys;
    for (const Chosen* g : groups) {
        // The width starts at 1 for the level digit closing the key. Groups of C7 and C30 make
        // SUM_JEL 38 wide; the padding keeps each group's part at a fixed position.
        sumJelWidth += widthOf(g->type);
        groupKeys.push_back("rpad(" + g->e->alias + "," + std::to_string(widthOf(g->type)) + ")");
    }

    // 5. join closure
    int level = used.empty() ? 0 : levelOf(*used.begin());
    for (const std::string& a : used) level = std::min(level, levelOf(a));
    // Looks for one table from which all used ones can be reached, gathering the tables passed on
    // the way. Two tables at level 3 under a common parent at level 2 both stay in the first pass;
    // the level then drops to 2, both climb to the parent, and one root remains.
    std::set<std::string> joined, current = used;
    for (;;) {
        std::set<std::string> next;
        for (std::string a : current) {
            joined.insert(a);
            // The climb follows alias2 until the wanted level, an empty alias2 or an undefined
            // alias. It counts on alias2 leading towards lower levels, as nothing else ends it.
            for (const JoinDef* j = join(a); j && j->szint > level && !j->alias2.empty();
                 j = join(a)) {
                a = text::toUpper(j->alias2);
                joined.insert(a);
            }
            next.insert(a);
        }
        current = next;
        if (current.size() > 1 && level > 1) {
            --level;
            continue;
        }
        break;
    }
    // The set is empty when no chosen field names a table, and larger than one when level 1 was
    // reached without a common table. Neither can form a FROM clause.
    if (current.size() > 1 || current.empty()) {
        out.message = kBrindelGenNotJoinable +
                      glue(std::vector<std::string>(current.begin(), current.end()), ",") + ")";
        return out;
    }
    const std::string root = *current.begin();
    // Parents come before the tables joined to them.
    std::vector<std::string> order(joined.begin(), joined.end());
    std::stable_sort(order.begin(), order.end(), [&](const std::string& a, const std::string& b) {
        return levelOf(a) < levelOf(b);
    });
    // A condition on a table matters again in step 9, where it can turn that table's outer join
    // into an inner one.
    auto hasCondition = [&](const std::string& alias) {
        return std::ranges::any_of(chosen, [&](const Chosen& c) {
            return !c.e->feltetel.empty() && text::toUpper(c.e->tabla) == alias;
        });
    };

    // 6. key columns
    std::map<std::string, std::vector<Key>> keys;
    // Set from the full key list, before any key is dropped, and later decides whether the BEKI
    // view condition can be used.
    bool idKey = false;
    for (const std::string& alias : order) {
        const JoinDef* j = join(alias);
        if (!j) continue;
        std::vector<Key> all = keysOf(*j);
        for (const Key& k : all) idKey = idKey || k.name == "ID";
        bool ownOutput = false;
        // A table that shows a value of its own keeps all its keys. The detail rows are selected
        // with DISTINCT, and without the keys two records with the same shown value would merge
        // into one.
        for (const Chosen& c : chosen)
            if (text::toUpper(c.e->tabla) == alias && !c.e->kell.empty() &&
                (isTextType(c.type) || c.function.empty()))
                ownOutput = true;
        std::vector<Key> kept;
        for (std::size_t i = 0; i < all.size(); ++i) {
            const Key& k = all[i];
            // A single key, a forced one and the first of several always stay. Each further key
            // makes the rows finer: if ID stays and HONAP goes, an aggregate of that table covers
            // all months of the person.
            bool keep = all.size() == 1 || ownOutput || k.forced || i == 0;
            if (!keep) {
                const int def = brindidefsor(r.fields, k.column);
                keep = def < 0 || carriesMark(r.fields[def]);
                // A joined child table may refer to this key in its join condition, written as
                // alias, dot and key name; then the key stays whatever its marks are.
                for (const JoinDef& other : r.joins)
                    if (joined.contains(text::toUpper(other.alias)) &&
                        text::toUpper(other.alias2) == alias &&
                        text::toUpper(other.tjoin).find(alias + "." + k.name) != std::string::npos)
                        keep = true;
            }
            if (keep) kept.push_back(k);
        }
        keys[alias] = kept;
    }

    // the reference date of the leave columns and the entry/exit condition
    auto equalsValue = [&](std::string_view alias) -> std::optional<std::string> {
        const int at = brindidefsor(r.fields, alias);
        if (at < 0) return std::nullopt;
        // Only a condition starting with "=" names a single value: ='2023' gives 2023, while
        // >='2023' gives nothing.
        std::string c = text::trim(parameteratir(r.fields[at].feltetel, r.periods));
        if (!c.starts_with("=")) return std::nullopt;
        return replaced(text::trim(std::string_view(c).substr(1)), "'", "");
    };
    // SZABEV goes before SZEMDATUM, and today is the fallback. A SZABEV condition of ='2023' makes
    // the reference date 2023.12.31, which also reaches LeaveColumnStatements.
    std::string referenceDate = r.periods.today;
    if (auto v = equalsValue("SZABEV"))
        referenceDate = *v + ".12.31";
    else if (auto d = equalsValue("SZEMDATUM"))
        referenceDate = *d;

    // 7. filtered views
    std::map<std::string, std::vector<std::string>> viewConditions;
    // Keeps the entry with the latest BELEP up to the reference date, provided KILEP is null,
    // blank or not earlier. With 2023.06.30 as reference, a KILEP of 2023.06.15 drops the row and
    // one of 2023.06.30 keeps it.
    if (r.options.leaversShown && !r.options.keepLeavers && idKey && joined.contains("BEKI"))
        viewConditions["BEKI"].push_back(
            "BEKI.BELEP=(Select MAX(BELEP) From " + tableOf("BEKI") +
            " B Where B.ID=BEKI.ID AND B.BELEP<='" + referenceDate +
            "') and (beki.belep is not null) and (beki.kilep is null or "
            "substr(beki.kilep||' ',1,1)=' ' or beki.kilep>='" +
            referenceDate + "')");
    // Holds what the detail insert reads for each alias, the view or the bare table. The
    // aggregates of step 11 read the bare table instead, so view conditions reach them only
    // through the keys already in the work table.
    std::map<std::string, std::string> fromName;
    std::vector<std::string> lines;
    auto add = [&](std::string_view line) { AddScriptLine(lines, line); };
    for (const std::string& alias : order) {
        fromName[alias] = tableOf(alias);
        std::vector<std::string> fieldConds;
        for (const Chosen& c : chosen) {
            // Conditions on aggregated columns wait for step 13, because their values do not exist
            // until step 11 has run.
            if (text::toUpper(c.e->tabla) != alias || c.e->feltetel.empty() || c.aggregated)
                continue;
            if (c.function.empty())
                fieldConds.push_back(ConditionToSql(c.e->feltetel, alias, c.e->mezo, r.periods));
            else
                fieldConds.push_back(
                    ConditionToSql(c.e->feltetel, "",
                                   FieldExpression(c.function, alias, c.e->mezo, c.e->tolig,
                                                   r.periods.today, tableOf(alias)),
                                   r.periods));
        }
        std::vector<std::string> conds;
        const JoinDef* j = join(alias);
        // The time condition and the table filter are added only when a field of this table has a
        // condition; otherwise the table is not narrowed by them.
        if (j && !fieldConds.empty()) {
            if (!j->idowhere.empty()) {
                std::string w = replaced(j->idowhere, "\"", "'");
                std::optional<std::string> date;
                // The date is sought first under the alias named by idomezo, then among this
                // table's fields with that mezo, and for LEV_ERVENYES finally in TLE_HONAP. The
                // first "=" condition found is used.
                const int f = brindidefsor(r.fields, j->idomezo);
                if (f >= 0) date = equalsValue(j->idomezo);
                for (const FieldEntry& e : r.fields)
                    if (!date && text::toUpper(e.tabla) == alias &&
                        text::toUpper(e.mezo) == text::toUpper(j->idomezo))
                        date = equalsValue(e.alias);
                if (!date && text::toUpper(j->idomezo) == "LEV_ERVENYES")
                    date = equalsValue("TLE_HONAP");
                const bool markers =
                    w.find("%1") != std::string::npos || w.find("%2") != std::string::npos;
                if (date) {
                    std::string month;
                    // Takes the first six characters without dots, so 2023.05.31 puts 202305 in
                    // place of %2, while %1 receives the whole date.
                    for (char ch : *date)
                        if (ch != '.' && month.size() < 6) month += ch;
                    w = replaced(replaced(w, "%1", *date), "%2", month);
                }
                // A time condition with markers is left out when no date was found, since the
                // markers would stay in the SQL. One without markers applies in either case.
                if (date || !markers) conds.push_back(w);
            }
            std::string filter = j->tfilter;
            for (char n = '1'; n <= '9'; ++n) filter = replaced(filter, std::string("%") + n, "");
            if (!text::trim(filter).empty()) conds.push_back(text::trim(filter));
        }
        conds.insert(conds.end(), fieldConds.begin(), fieldConds.end());
        for (const std::string& extra : viewConditions[alias]) conds.push_back(extra);
        if (conds.empty()) continue;
        const std::string view = names.view(alias);
        add("CREATE VIEW " + view + " as select * from " + tableOf(alias) + " " + alias);
        add("Where");
        for (std::size_t i = 0; i < conds.size(); ++i)
            add((i == 0 ? "    (" : " and (") + conds[i] + ")");
        add(";");
        out.views.push_back(view);
        fromName[alias] = view;
    }

    // 8. the work table
    std::vector<Column> columns;
    // Runs parallel to columns: each column pushed needs one expression pushed at the same place,
    // because step 9 pairs the two lists by position.
    std::vector<std::string> insertExprs;
    for (const std::string& alias : order)
        for (const Key& k : keys[alias]) {
            columns.push_back({k.column, keyDef(k), keyNumeric(k)});
            // A constant in place of the month lets rows that differ only in HONAP collapse under
            // DISTINCT. Tables named SEU keep their real month.
            const bool wholePeriod = r.options.wholeWagePeriod && k.name == "HONAP" &&
                                     text::toUpper(tableOf(alias)) != "SEU";
            insertExprs.push_back(wholePeriod ? "'F'" : alias + "." + k.name);
        }
    // Columns before this position are keys and those after it chosen fields; step 11 uses the
    // border to tell them apart.
    const std::size_t keyCount = columns.size();
    std::vector<const Chosen*> details, aggregated;
    for (const Chosen& c : chosen) {
        columns.push_back({c.e->alias, fieldDef(c.type), isNumericType(c.type)});
        (c.aggregated ? aggregated : details).push_back(&c);
        if (c.aggregated)
            insertExprs.push_back("0");
        else if (!c.function.empty() || c.e->mezo.empty())
            insertExprs.push_back(FieldExpression(c.function, c.e->tabla, c.e->mezo, c.e->tolig,
                                                  r.periods.today, tableOf(c.e->tabla)));
        else
            insertExprs.push_back(c.e->tabla + "." + c.e->mezo);
    }
    add("Create Table " + wt + "(");
    for (std::size_t i = 0; i < columns.size(); ++i)
        add((i == 0 ? " " : ", ") + columns[i].name + columns[i].def);
    add(", SUM_JEL1 varchar(1)");
    add(",  SUM_JEL varchar(" + std::to_string(sumJelWidth) + ")");
    for (const char* c : {", OSSZESEN FLOAT", ", SUM_FO FLOAT", ", SEGED1 FLOAT", ", SEGED2 FLOAT"})
        add(c);
    add(");");

    // 9. detail rows. Inner joins are written with their condition in place, so that an
    // outer join after them may still name any table before it.
    std::vector<std::string> columnNames;
    for (const Column& c : columns) columnNames.push_back(c.name);
    add("Insert into " + wt + " (" + glue(columnNames, ",") + ") select DISTINCT " +
        glue(insertExprs, ", "));
    add("From");
    add(" " + fromName[root] + " " + root);
    for (const std::string& alias : order) {
        if (alias == root) continue;
        const JoinDef* j = join(alias);
        // The outer join may be marked with (*) or (+), so both are brought to one form, tested,
        // and then stripped from the condition.
        const std::string cond = j ? replaced(j->tjoin, "(*)", "(+)") : std::string();
        // With a condition on the table, an outer join would let rows without a match back in with
        // nulls, so it stays outer only if lehetouter is "I". The marker can be found only when j
        // exists, which is why j may be read here.
        const bool outer = cond.find("(+)") != std::string::npos && !r.options.innerJoinsOnly &&
                           !(hasCondition(alias) && text::toUpper(j->lehetouter) != "I");
        const std::string on = replaced(cond, "(+)", "");
        // Without a join condition the table is listed after a comma, which pairs its rows with
        // those of the tables before it.
        if (on.empty())
            add(", " + fromName[alias] + " " + alias);
        else
            add((outer ? " LEFT OUTER JOIN " : " JOIN ") + fromName[alias] + " " + alias + " on (" +
                on + ")");
    }
    add(";");

    // 10. null filling
    for (const Chosen* c : details)
        add("Update " + wt + " set " + c->e->alias + "=" + (isNumericType(c->type) ? "0" : "' '") +
            " where " + c->e->alias + " is null;");

    // 11. aggregated columns; each key's value lands on one row only
    std::vector<std::string> rowParts;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // Aggregated columns stay out of the row text because the updates change them one after
        // another, and the row chosen by limiter would change with them.
        const bool isAggregated =
            i >= keyCount && details.end() == std::ranges::find_if(details, [&](const Chosen* d) {
                                 return d->e->alias == columns[i].name;
                             });
        if (isAggregated) continue;
        // Nulls become empty text here, since a single null would make the whole concatenation
        // null and the row could no longer be compared.
        rowParts.push_back(columns[i].numeric
                               ? "coalesce(cast(" + columns[i].name + " as varchar(32)),'')"
                               : "coalesce(" + columns[i].name + ",'')");
    }
    const std::string rowText = glue(rowParts, "||");
    auto keyPairs = [&](const std::string& alias, const std::string& source) {
        const std::vector<Key>& ks = keys[alias];
        for (std::size_t i = 0; i < ks.size(); ++i)
            add(std::string(10, ' ') + (i == 0 ? "     (" : " and (") + wt + "." + ks[i].column +
                "=" + source + "." + ks[i].name + ")");
    };
    // Among the rows sharing a table's keys, only the one with the smallest row text is updated
    // and the others keep 0. If a person has two detail rows and a sum of 100, one gets 100 and
    // the total is 100, not 200. Without keys no limit is written.
    auto limiter = [&](const std::string& alias) {
        const std::vector<Key>& ks = keys[alias];
        if (ks.empty() || rowText.empty()) return;
        std::vector<std::string> pairs;
        for (const Key& k : ks) pairs.push_back("b2." + k.column + "=" + wt + "." + k.column);
        add("where " + rowText + "=(select min(" + rowText + ") from " + wt + " b2 where " +
            glue(pairs, " and ") + " )");
    };
    for (const Chosen* c : aggregated) {
        const std::string alias = text::toUpper(c->e->tabla);
        const std::string table = tableOf(alias);
        const std::string& col = c->e->mezo;
        std::string ahol = c->e->ahol;
        for (const FieldEntry& other : r.fields) {
            // A %ALIAS% marker in ahol takes the value of that field's condition without its
            // leading operator: >=2023.01.01 becomes '2023.01.01'. Fields without a condition
            // leave their marker as it is.
            if (other.feltetel.empty() || ahol.find("%" + other.alias + "%") == std::string::npos)
                continue;
            std::string v = text::trim(parameteratir(other.feltetel, r.periods));
            while (!v.empty() && std::string_view("=<>").find(v[0]) != std::string_view::npos)
                v.erase(0, 1);
            v = replaced(text::trim(v), "'", "");
            ahol = replaced(ahol, "%" + other.alias + "%", "'" + v + "'");
        }
        std::string sideDrop;
        if (c->function == "SZABI") {
            // Gets the work table's column names so that it can check for SZEMID and the year
            // columns. No limiter is applied, so each row of a person receives the figure.
            for (const std::string& line :
                 LeaveColumnStatements(text::toUpper(c->e->alias), wt, columnNames, referenceDate))
                add(line);
        } else if (c->function == "X" || c->function == "COUNTM") {
            add("Update " + wt + " set " + c->e->alias + "=");
            add("  ( ");
            add(c->function.starts_with("COUNT")
                    ? "    select COUNT(" + col + ")"
                    : "    select " + FieldExpression(c->function, "", col, c->e->tolig,
                                                      r.periods.today, table));
            if (c->function == "X") {
                add("    from " + table + " " + alias);
                add("    where");
                keyPairs(alias, alias);
                if (!text::trim(ahol).empty()) add("      and (" + ahol + ")");
                add("  )");
                limiter(alias);
            } else {
                // For COUNTM, ahol holds the table before the first comma and the condition after
                // it: "dolg d,d.id=tmptable.szemid" counts from dolg d where D.ID equals the work
                // table's SZEMID. The whole condition is put in upper case, quoted text included,
                // and it alone ties the count to the row.
                const std::size_t comma = ahol.find(',');
                add("    from " + ahol.substr(0, comma));
                add("    where " +
                    replaced(text::toUpper(comma == std::string::npos ? std::string()
                                                                      : ahol.substr(comma + 1)),
                             "TMPTABLE", wt));
                add("  )");
            }
            add(";");
        } else {
            // Other functions are computed once per key into a side table and then copied by key.
            // The table's keys form the test, the grouping and the index, so at least one is
            // needed.
            const std::string side = names.sideTable(alias);
            sideDrop = side;
            const std::vector<Key>& ks = keys[alias];
            std::vector<std::string> keyNames, keyColumns;
            for (const Key& k : ks) {
                keyNames.push_back(k.name);
                keyColumns.push_back(k.column);
            }
            add("create table " + side + "(");
            for (const Key& k : ks) add(" " + k.name + keyDef(k) + ",");
            // The value is named by the field: a count of a key column would clash with it.
            add(" " + c->e->alias + " float");
            add(" );");
            add("insert into " + side);
            add("select ");
            for (const Key& k : ks) add(" " + k.name + ",");
            add(c->function.starts_with("COUNT")
                    ? "    COUNT(" + col + ")"
                    : "    " + FieldExpression(c->function, alias, col, c->e->tolig,
                                               r.periods.today, table));
            add("    from " + table + " " + alias);
            // This test only narrows what is aggregated. Joined keys can coincide, as 1 and 23 do
            // with 12 and 3, but the copy below compares key by key and does not pick up such an
            // extra row.
            add("    where " + glue(keyNames, "||") + " in (select distinct " +
                glue(keyColumns, "||") + " from " + wt + ")");
            if (!text::trim(ahol).empty()) add("      and (" + ahol + ")");
            add("    group by " + glue(keyNames, ",") + ";");
            add("create index " + side + "I");
            add(" on " + side);
            add(" (");
            add(" " + glue(keyNames, ","));
            add(" );");
            add("Update " + wt + " set " + c->e->alias + "=");
            add("  ( select " + c->e->alias);
            add("    from " + side + " " + alias);
            add("    where");
            keyPairs(alias, alias);
            add("  )");
            limiter(alias);
            add(";");
        }
        // A row whose keys have no match in the source receives null from the update. It must be 0
        // before step 13 compares the value with zero.
        add("Update " + wt + " set " + c->e->alias + "=0 where " + c->e->alias + " is null;");
        if (!sideDrop.empty()) add("drop table " + sideDrop + ";");
    }

    // 13. row removal
    std::vector<std::string> zeroTests, summed;
    for (const Chosen& c : chosen)
        if (isNumericType(c.type)) {
            zeroTests.push_back(c.e->alias + "<>0");
            summed.push_back(c.e->alias);
        }
    // Despite its name, this test is true when at least one numeric column differs from zero.
    const std::string allZero = glue(zeroTests, " or ");
    std::vector<std::string> aggregatedConds;
    for (const Chosen* c : aggregated)
        if (!c->e->feltetel.empty())
            aggregatedConds.push_back(
                "(" + ConditionToSql(c->e->feltetel, "", c->e->alias, r.periods) + ")");
    if (!r.options.keepZeroRows && !allZero.empty()) aggregatedConds.push_back("(" + allZero + ")");
    // A row goes if it fails any one of the tests. This has to come before the totals so that they
    // cover just the rows that remain.
    if (!aggregatedConds.empty())
        add("Delete from " + wt + " where not (" + glue(aggregatedConds, " and ") + ");");

    // 14. detail marks
    const std::string sumJel = groupKeys.empty() ? "'0'" : glue(groupKeys, "||") + "||'0'";
    // SUM_FO is 1 on each detail row, so summing it in the totals counts rows. The closing '0' of
    // SUM_JEL sorts details before the totals of the same group.
    add("update " + wt + " set SUM_FO=1,SUM_JEL1='0',SUM_JEL=" + sumJel + ";");

    // 15. totals per level, the grand total last
    const std::size_t n = groups.size();
    // Each round keeps one group fewer. With two groups, round 1 totals by both, round 2 by the
    // first and round 3 by none, which is the grand total. The digit stops at 9 because SUM_JEL1
    // is one character wide.
    for (std::size_t k = 1; k <= n + 1; ++k) {
        const std::string digit = k >= 9 ? "9" : std::to_string(k);
        const std::size_t kept = n + 1 - k;
        std::vector<std::string> keyParts, groupCols, targets{"SUM_FO", "SUM_JEL1", "SUM_JEL"},
            values;
        for (std::size_t g = 0; g < n; ++g) {
            if (g < kept) {
                keyParts.push_back(groupKeys[g]);
                groupCols.push_back(groups[g]->e->alias);
            } else {
                // Nines in place of a dropped group push its total behind the rows it covers. With
                // codes 12 and 345, the keys run 123450 for details, 123451, 129992 and 999993 for
                // the grand total.
                keyParts.push_back("'" + std::string(widthOf(groups[g]->type), '9') + "'");
            }
        }
        keyParts.push_back("'" + digit + "'");
        // The values must follow the order of targets, which starts with SUM_FO, SUM_JEL1 and
        // SUM_JEL; from there both lists grow in step.
        values.push_back("sum(SUM_FO)");
        values.push_back("'" + digit + "'");
        values.push_back(glue(keyParts, "||"));
        for (const std::string& s : summed) {
            targets.push_back(s);
            values.push_back("sum(" + s + ")");
        }
        for (const std::string& g : groupCols) {
            targets.push_back(g);
            values.push_back(g);
        }
        // Columns neither summed nor grouped get 0 or a blank, so a total row does not show nulls
        // or a value from one of its details.
        for (const Column& c : columns) {
            if (std::ranges::find(summed, c.name) != summed.end() ||
                std::ranges::find(groupCols, c.name) != groupCols.end())
                continue;
            targets.push_back(c.name);
            values.push_back(c.numeric ? "0" : "' '");
        }
        add("Insert Into " + wt + " (" + glue(targets, ",") + ")");
        add(" select " + glue(values, ", "));
        // Reading detail rows alone keeps totals of earlier rounds from being counted again.
        add(" from " + wt + " where SUM_JEL1='0'");
        // The grand total has no grouping, so it yields one row even when no detail is left; its
        // sums are then null.
        if (k <= n) add(" group by " + glue(groupCols, ","));
        add(";");
    }

    // 16.
    add("update " + wt + " set OSSZESEN=SUM_FO              where SUM_JEL1<>'0';");

    // 17. the result
    std::vector<std::string> shown;
    // An NI2 value is kept undivided through conditions and totals and scaled only here: 12345 is
    // shown as 123.45.
    for (const Chosen* c : outputs)
        shown.push_back(c->type == "NI2" ? c->e->alias + "/100 " : c->e->alias);
    add("select " + glue(shown, ", ") + ",OSSZESEN");
    add(" from " + wt);
    if (r.options.totalsOnly) add(" where SUM_JEL1<>'0'");
    // SUM_JEL comes first to keep the totals under their details, so the chosen sort fields act
    // only among rows with the same group key.
    std::string sortText = " order by SUM_JEL";
    for (const Chosen* c : sorts) sortText += ", " + c->e->alias;
    add(sortText + ";");

    out.lines = lines;
    out.workTable = wt;
    return out;
}

}  // namespace zerib::querybuilder
