/*
 * Supplies the building blocks of the query script: the join definitions, the names of the work
 * objects, script lines of limited width, the SQL text of field functions and the type codes of
 * columns. Names rest on state shared by the whole process under one mutex: constructing
 * WorkObjectNames claims a stamp later than the last one given, and view and sideTable then
 * shorten that stamp to fit and register the result. The text functions only build strings and
 * touch no database. Column types are looked up once and kept in the ColumnTypes object.
 */
#include "brindelgen.h"

#include <algorithm>
#include <ctime>
#include <mutex>
#include <set>

#include "core/dat.h"
#include "core/queryuser.h"
#include "core/sqlname.h"
#include "core/typedkind.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"
#include "platform/text/utf8.h"
#include "querybuilder/brindelfeltetel.h"

namespace zerib::querybuilder {

namespace {

std::string fieldTextBrindelgen(const db::Query& q, const char* name) {
    const db::Field* f = q.FindField(name);
    // A column the result lacks and a NULL both give an empty text, so callers cannot tell them
    // apart.
    return f && !f->IsNull() ? text::trim(f->AsString()) : std::string();
}

// The names handed out by this process, so that a shortened name is never given twice.
struct IssuedNames {
    std::mutex mutex;
    std::set<std::string> names;
    std::string lastStamp;
};
IssuedNames& issued() {
    static IssuedNames names;
    return names;
}

std::string stampOf(std::chrono::system_clock::time_point t) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch());
    const std::time_t secs = static_cast<std::time_t>(ms.count() / 1000);
    std::tm tm{};
    localtime_r(&secs, &tm);
    char buf[32];
    // Fixed width with leading zeros makes text order equal time order within a century, which the
    // stamp comparison in WorkObjectNames relies on. Local time 14:07:09.042 on 5 March 2024 gives
    // "240305140709042".
    std::snprintf(buf, sizeof buf, "%02d%02d%02d%02d%02d%02d%03d", tm.tm_year % 100, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                  static_cast<int>(ms.count() % 1000));
    return buf;
}

// A shortened name taken before gets the end of its stamp replaced by a serial.
std::string uniqueName(std::string_view prefix, std::string_view stamp, std::string_view suffix) {
    IssuedNames& n = issued();
    std::lock_guard lock(n.mutex);
    std::string name = FitObjectName(prefix, stamp, suffix);
    static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // The part of the stamp that survived the fitting. The serial is written over its end, so the
    // name keeps its length and stays within the limit.
    const std::string cut(stamp.substr(0, name.size() - prefix.size() - suffix.size()));
    // The serial is written in base 36 from the right: over "2403051407", serial 1 gives
    // "2403051401" and serial 37 gives "2403051411".
    for (int serial = 1; n.names.contains(name) && !cut.empty(); ++serial) {
        std::string s = cut;
        int v = serial;
        for (std::size_t i = s.size(); i-- > 0 && v > 0; v /= 36) s[i] = digits[v % 36];
        name = std::string(prefix) + s + std::string(suffix);
    }
    // Registered under the same lock as the test above, so two threads cannot both find the name
    // free.
    n.names.insert(name);
    return name;
}

}  // namespace

std::vector<JoinDef> ReadJoins(core::Td& td) {
    db::Query q(td.db1);
    q.SQL().SetText(kqBrindelGenJoins);
    q.Open();
    std::vector<JoinDef> joins;
    for (; !q.Eof(); q.Next()) {
        JoinDef j;
        j.alias = fieldTextBrindelgen(q, "ALIAS");
        j.tabla = fieldTextBrindelgen(q, "TABLA");
        j.alias2 = fieldTextBrindelgen(q, "ALIAS2");
        j.tjoin = fieldTextBrindelgen(q, "TJOIN");
        j.lehetouter = fieldTextBrindelgen(q, "LEHETOUTER");
        j.kulcs = fieldTextBrindelgen(q, "KULCS");
        j.mezo2 = fieldTextBrindelgen(q, "MEZO2");
        j.idomezo = fieldTextBrindelgen(q, "IDOMEZO");
        j.idowhere = fieldTextBrindelgen(q, "IDOWHERE");
        j.tfilter = fieldTextBrindelgen(q, "TFILTER");
        // A NULL level becomes 0; the rows keep the statement's order, by SZINT and then ALIAS.
        j.szint = q.FieldByName("SZINT").IsNull() ? 0 : q.FieldByName("SZINT").AsInteger();
        joins.push_back(std::move(j));
    }
    return joins;
}

// ---- names

std::string CleanObjectName(std::string_view name) {
    std::string out;
    for (char c : name) {
        if (c == '.') continue;
        out += c == ' ' ? '_' : c;
    }
    return out;
}

std::string FitObjectName(std::string_view prefix, std::string_view stamp, std::string_view suffix,
                          std::size_t limit) {
    // Only the stamp gives way; prefix and suffix stay whole even when they alone exceed the
    // limit. "TMP" with nine user characters, the 15-digit stamp and "_SZEM" make 32, so the stamp
    // loses its last two digits.
    std::string s(stamp);
    while (!s.empty() && prefix.size() + s.size() + suffix.size() > limit) s.pop_back();
    return std::string(prefix) + s + std::string(suffix);
}

WorkObjectNames::WorkObjectNames(std::string_view userCode,
                                 std::chrono::system_clock::time_point now) {
    // At most nine characters of the user code are kept, so the work table's name is at most 3 + 9
    // + 15 = 27 long and carries the whole stamp, which alone tells the runs apart.
    user_ = CleanObjectName(text::trim(text::leftChars(userCode, 9)));
    IssuedNames& n = issued();
    {
        std::lock_guard lock(n.mutex);
        std::string stamp = stampOf(now);
        // Two runs in one millisecond: the later takes the next millisecond not yet used.
        while (stamp <= n.lastStamp) {
            now += std::chrono::milliseconds(1);
            stamp = stampOf(now);
        }
        // Stored before the lock is released, so the next run compares with this stamp, including
        // any milliseconds added.
        n.lastStamp = stamp;
        stamp_ = stamp;
    }
    workTable_ = core::kWorkObjectPrefix + user_ + stamp_;
}

std::string WorkObjectNames::view(std::string_view alias) const {
    // The call registers its name, so asking again for the same alias gives a different one; keep
    // the result for creating, reading and dropping the view.
    return uniqueName(core::kWorkObjectPrefix + user_, stamp_, "_" + CleanObjectName(alias));
}

std::string WorkObjectNames::sideTable(std::string_view alias) const {
    return uniqueName(std::string(core::kWorkObjectPrefix) + "P" +
                          CleanObjectName(text::trim(text::leftChars(user_, 7))),
                      stamp_, "_" + CleanObjectName(alias));
}

// ---- script text

void AddScriptLine(std::vector<std::string>& lines, std::string_view line) {
    constexpr std::size_t kWidth = 200;
    std::string rest(line);
    while (rest.size() > kWidth) {
        const std::string_view head(rest.data(), kWidth);
        std::size_t cut = head.rfind(',');
        if (cut == std::string_view::npos) cut = head.rfind(' ');
        // The comma or blank stays at the end of its piece, so the pieces put together give the
        // original line again. At least one character goes in each turn, which ends the loop.
        const std::size_t len = cut == std::string_view::npos ? kWidth : cut + 1;
        lines.push_back(rest.substr(0, len));
        rest.erase(0, len);
    }
    if (!rest.empty() || line.empty()) lines.push_back(rest);
}

std::string WeekOfDateSql(std::string_view dateExpression) {
    const std::string d = "cast(replace(" + std::string(dateExpression) + ",'.','-') as date)";
    // Firebird counts yearday from 0 and weekday from Sunday as 0, so adding 6 modulo 7 makes
    // Monday 0. 1 January 2023 was a Sunday and adds 6: that day gives floor(6/7)+1, "W01", and 2
    // January gives floor(7/7)+1, "W02".
    const std::string yd = "extract(yearday from " + d + ")";
    // Days since 1 January plus the weekday of 1 January counted from Monday, in sevens.
    return "('W'||lpad(cast(floor((" + yd + "+mod(extract(weekday from " + d + "-" + yd +
           ")+6,7))/7)+1 as integer),2,'0'))";
}

// The trade-union membership codes of a person, as the digits the wage reports list them by.
static std::string unionCodeSql(const std::string& f) {
    return "(case " + f +
           " when 'A' then '1' when 'B' then '2' when 'C' then '3' when 'D' then '4'"
           " when 'E' then '5' when 'F' then '6' when 'G' then '7' when 'H' then '8'"
           " when 'I' then '9' when 'J' then '0' else " +
           f + " end)";
}

std::string FieldExpression(std::string_view function, std::string_view alias,
                            std::string_view column, std::string_view constant,
                            std::string_view today, std::string_view table) {
    const std::string code = text::toUpper(text::trim(function));
    const std::string col(column);
    const std::string p = alias.empty() ? std::string() : std::string(alias) + ".";
    const std::string f = p + col;
    if (code == "I") return col;
    // A column text that already begins with the alias and a dot is taken as it is, so the alias
    // is not put in front twice.
    if (code == "X")
        return !p.empty() && text::toUpper(col).starts_with(text::toUpper(p)) ? col : f;
    if (code == "DCD")
        return text::toUpper(table) == "SZEM" && text::toUpper(col) == "SZAKSZTIP" ? unionCodeSql(f)
                                                                                   : f;
    if (code == "T_I") return text::trim(constant);
    if (code == "P60") return "SUM(" + f + ")/60";
    if (code == "DAT") return "'" + std::string(today) + "'";
    if (code == "MDT") return "'M'||substr(" + f + ",6,2)";
    if (code == "MDD") return "'M'||substr(" + f + ",5,2)";
    if (code == "MET") return "'M'||substr(" + f + ",1,6)";
    if (code == "MED") return "'M'||substr(" + f + ",1,7)";
    if (code.size() == 3 && code.starts_with("SB") && code[2] >= '1' && code[2] <= '9')
        return "SUBSTR(" + f + ",1," + code.substr(2) + ")";
    // C1H to C9H cut a long text into pieces of 100 characters: C3H starts at (3-1)*100+1 = 201.
    if (code.size() == 3 && code[0] == 'C' && code[2] == 'H' && code[1] >= '1' && code[1] <= '9')
        return "SUBSTR(" + f + "," + std::to_string((code[1] - '1') * 100 + 1) + ",100)";
    if (code == "WOD") return WeekOfDateSql(f);
    // Any other code is used as the name of an SQL function, so "SUM" gives SUM(alias.column). A
    // code with a meaning of its own has to be tested above this line.
    return code + "(" + f + ")";
}

// ---- column types

std::string ColumnTypes::typeOf(const std::string& table, const std::string& column) {
    const std::string key = text::toUpper(table) + "." + text::toUpper(column);
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    std::string type = "X";
    // The names come from the stored definitions a "W" user may write: only plain names are
    // read, as the user's query user (a selectable procedure runs even for no rows), and what
    // he may not read keeps the unknown type; the generated statements are refused later.
    if (!core::isPlainSqlName(table) || !core::isPlainSqlName(column)) return cache_[key] = type;
    db::Query q(core::TypedStatementConnection(td_));
    q.SQL().SetText("select " + column + " from " + table + " where 1=2");
    try {
        q.Open();
    } catch (const db::DatabaseError& e) {
        // Only an error the engine raised as a refusal counts as an unknown type, and it is cached
        // so the query is not repeated. Other database errors go on to the caller and leave
        // nothing in the cache.
        if (core::EngineRefusalText(e).empty()) throw;
        return cache_[key] = type;
    }
    const db::Field& f = q.Fields(0);
    switch (f.DataType()) {
        case db::FieldType::String:
        case db::FieldType::FixedChar:
        case db::FieldType::WideString:
        case db::FieldType::Memo:
            // A size that is not positive counts as 999, and larger ones are capped there: 1200
            // gives "C999".
            type = "C" + std::to_string(std::min(f.Size() > 0 ? f.Size() : 999, 999));
            break;
        case db::FieldType::SmallInt:
        case db::FieldType::Integer:
        case db::FieldType::Word:
        case db::FieldType::LargeInt:
            type = "NI";
            break;
        case db::FieldType::Float:
            type = "N";
            break;
        default:
            break;
    }
    q.Close();
    cache_[key] = type;
    return type;
}

}  // namespace zerib::querybuilder
