// Statement rights of the query builder: the words of a statement, the tables it names and
// what it does with each, and the catalogue's letters for them.

#include "brindelrights.h"

#include <algorithm>
#include <map>
#include <optional>

#include "brindelgen.h"
#include "core/dat.h"
#include "core/menujog.h"
#include "core/tableaccess.h"
#include "platform/db/sqlparams.h"
#include "platform/db/statement.h"
#include "platform/db/transactiontext.h"
#include "platform/text/utf8.h"
#include "querybuilder/brindel5.h"

namespace zerib::querybuilder {

inline constexpr const char* kqBrindelRightsProcedure =
    "select count(*) from RDB$PROCEDURES where RDB$PROCEDURE_NAME=:NEV";

namespace {

struct Token {
    enum Kind { Word, QuotedName, Text, Number, Punct } kind;
    std::string text;  // words upper case, quoted names without their quotes
};

bool wordChar(unsigned char c, bool first) {
    if (c >= 0x80 || c == '_' || c == '$' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
        return true;
    return !first && c >= '0' && c <= '9';
}

std::vector<Token> tokens(std::string_view sql) {
    std::vector<Token> out;
    std::size_t pos = 0;
    while (pos < sql.size()) {
        const unsigned char c = sql[pos];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++pos;
            continue;
        }
        const std::size_t end = db::endOfQuotedOrComment(sql, pos);
        if (end != pos) {
            if (c == '"')
                out.push_back({Token::QuotedName, std::string(sql.substr(pos + 1, end - pos - 2))});
            else if (c != '/' && c != '-')
                out.push_back({Token::Text, std::string(sql.substr(pos, end - pos))});
            pos = end;
            continue;
        }
        if (wordChar(c, true)) {
            std::size_t e = pos;
            while (e < sql.size() && wordChar(sql[e], false)) ++e;
            out.push_back({Token::Word, db::upperAscii(sql.substr(pos, e - pos))});
            pos = e;
        } else if (c >= '0' && c <= '9') {
            std::size_t e = pos;
            while (e < sql.size() && ((sql[e] >= '0' && sql[e] <= '9') || sql[e] == '.')) ++e;
            out.push_back({Token::Number, std::string(sql.substr(pos, e - pos))});
            pos = e;
        } else {
            out.push_back({Token::Punct, std::string(1, static_cast<char>(c))});
            ++pos;
        }
    }
    return out;
}

bool is(const std::vector<Token>& t, std::size_t i, std::string_view word) {
    return i < t.size() && (t[i].kind == Token::Word || t[i].kind == Token::Punct) &&
           t[i].text == word;
}
std::optional<std::string> nameAt(const std::vector<Token>& t, std::size_t i) {
    if (i < t.size() && (t[i].kind == Token::Word || t[i].kind == Token::QuotedName))
        return t[i].text;
    return std::nullopt;
}

// Words that end a FROM list at its own depth.
bool endsFromList(std::string_view w) {
    static const char* const words[] = {"WHERE", "GROUP",    "HAVING", "ORDER",  "UNION",
                                        "PLAN",  "ROWS",     "FOR",    "WINDOW", "RETURNING",
                                        "SET",   "VALUES",   "SELECT", "FIRST",  "SKIP",
                                        "INTO",  "MATCHING", "USING",  "FETCH",  "OFFSET"};
    return std::ranges::any_of(words, [&](const char* x) { return w == x; });
}

// Every table read from `start` on: after FROM and JOIN, after the commas of a FROM list,
// in sub-selects at any depth; a name followed by "(" in a FROM list is a procedure.
void collectReads(const std::vector<Token>& t, std::size_t start, std::vector<ObjectUse>& uses) {
    std::map<int, bool> inFrom;
    int depth = 0;
    auto tableRef = [&](std::size_t k) {
        const std::optional<std::string> name = nameAt(t, k);
        if (!name) return;
        uses.push_back({*name, is(t, k + 1, "(") ? TableUse::Procedure : TableUse::Read});
    };
    for (std::size_t i = start; i < t.size(); ++i) {
        if (is(t, i, "(")) {
            ++depth;
            inFrom[depth] = false;
        } else if (is(t, i, ")")) {
            inFrom[depth] = false;
            --depth;
        } else if (is(t, i, "FROM") || is(t, i, "JOIN")) {
            inFrom[depth] = true;
            tableRef(i + 1);
        } else if (is(t, i, ",") && inFrom[depth]) {
            tableRef(i + 1);
        } else if (t[i].kind == Token::Word && endsFromList(t[i].text)) {
            inFrom[depth] = false;
        }
    }
}

}  // namespace

StatementUses AnalyseStatement(std::string_view sql) {
    using Kind = StatementUses::Kind;
    StatementUses r;
    if (db::transactionControlOf(sql)) {
        r.kind = Kind::TransactionControl;
        return r;
    }
    const std::vector<Token> t = tokens(sql);
    if (t.empty() || t[0].kind != Token::Word) return r;
    const std::string& verb = t[0].text;
    auto checked = [&](std::vector<ObjectUse> heads, std::size_t readsFrom) {
        r.kind = Kind::Checked;
        r.uses = std::move(heads);
        collectReads(t, readsFrom, r.uses);
        return r;
    };
    if (verb == "SELECT" || verb == "WITH") return checked({}, 0);
    if (verb == "INSERT") {
        if (auto n = nameAt(t, 2); is(t, 1, "INTO") && n)
            return checked({{*n, TableUse::Write}}, 3);
        return r;
    }
    if (verb == "UPDATE") {
        if (is(t, 1, "OR")) {
            if (auto n = nameAt(t, 4); is(t, 2, "INSERT") && is(t, 3, "INTO") && n)
                return checked({{*n, TableUse::Write}}, 5);
            return r;
        }
        if (auto n = nameAt(t, 1)) return checked({{*n, TableUse::Write}}, 2);
        return r;
    }
    if (verb == "DELETE") {
        if (auto n = nameAt(t, 2); is(t, 1, "FROM") && n)
            return checked({{*n, TableUse::Delete}}, 3);
        return r;
    }
    if (verb == "DROP") {
        if (auto n = nameAt(t, 2); (is(t, 1, "TABLE") || is(t, 1, "VIEW")) && n && t.size() == 3)
            return checked({{*n, TableUse::Drop}}, 3);
        return r;
    }
    if (verb == "CREATE") {
        const std::optional<std::string> n = nameAt(t, 2);
        if (is(t, 1, "TABLE") && n) return checked({{*n, TableUse::CreateOwn}}, 3);
        if (is(t, 1, "VIEW") && n) return checked({{*n, TableUse::CreateOwn}}, 3);
        if (auto on = nameAt(t, 4); is(t, 1, "INDEX") && n && is(t, 3, "ON") && on)
            return checked({{*n, TableUse::CreateOwn}, {*on, TableUse::CreateOwn}}, 5);
        r.kind = Kind::Administrator;
        return r;
    }
    if (verb == "RECREATE" || verb == "EXEC" || verb == "EXECUTE") r.kind = Kind::Administrator;
    return r;
}

bool IsOwnWorkObject(std::string_view name, std::string_view userCode) {
    const std::string n = db::upperAscii(name);
    const std::string user =
        db::upperAscii(CleanObjectName(text::trim(text::leftChars(userCode, 9))));
    const std::string side = db::upperAscii(CleanObjectName(text::trim(text::leftChars(user, 7))));
    auto digitsAt = [&](std::size_t from) {
        std::size_t e = from;
        while (e < n.size() && n[e] >= '0' && n[e] <= '9') ++e;
        return e - from;
    };
    // The work table: the prefix and the whole stamp, nothing after it.
    const std::string table = "TMP" + user;
    if (n.starts_with(table) && digitsAt(table.size()) == 15 && n.size() == table.size() + 15)
        return true;
    // A view or side table: the prefix, a (shortened) stamp, "_" and the alias.
    for (const std::string& prefix : {table, "TMPP" + side}) {
        if (!n.starts_with(prefix)) continue;
        const std::size_t d = digitsAt(prefix.size());
        if (d > 0 && d <= 15 && prefix.size() + d < n.size() && n[prefix.size() + d] == '_' &&
            prefix.size() + d + 1 < n.size())
            return true;
    }
    return false;
}

bool RightsCheckOn(core::Td& td) {
    return td.UserRights.find('9') == std::string::npos && td.HasTable("TABLAK");
}

bool ScriptStatementAllowed(core::Td& td, std::string_view sql) {
    using Kind = StatementUses::Kind;
    const StatementUses s = AnalyseStatement(sql);
    if (s.kind == Kind::TransactionControl) return true;
    if (s.kind == Kind::Refused) return false;
    const bool administrator = core::HasRight(td, "W");
    if (s.kind == Kind::Administrator) return administrator;
    for (const ObjectUse& u : s.uses) {
        const bool own = IsOwnWorkObject(u.name, td.LoginUserCode);
        if (u.use == TableUse::Procedure) {
            if (!administrator) return false;
            continue;
        }
        if (u.use == TableUse::CreateOwn) {
            if (!own && !administrator) return false;
            continue;
        }
        if (core::ReadTableCatalogue(td, db::upperAscii(u.name))) {
            const char* verb = u.use == TableUse::Read     ? "SELECT"
                               : u.use == TableUse::Delete ? "DELETE"
                               : u.use == TableUse::Drop   ? "DROP"
                                                           : "UPDATE";
            if (!StatementAllowed(td, u.name, verb)) return false;
            continue;
        }
        if (u.use == TableUse::Read) {
            // A procedure selected without arguments runs as well as one with them.
            db::Statement q(td.db1, kqBrindelRightsProcedure);
            q.setParam("NEV", db::Value(db::upperAscii(u.name)));
            q.open();
            const bool procedure = q.fetch() && q.value(0).asInteger() > 0;
            q.close();
            if (procedure && !administrator) return false;
            continue;
        }
        if (!own && !administrator) return false;
    }
    return true;
}

}  // namespace zerib::querybuilder
