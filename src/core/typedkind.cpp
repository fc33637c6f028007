// The kinds of statement a typed or loaded text may be: the engine's type and the leading
// words.

#include "typedkind.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "platform/db/sqlwords.h"
#include "platform/db/statement.h"

namespace zerib::core {

namespace {

using db::SqlToken;
using db::StatementKind;

// The words the statement begins with, up to the first that is no word.
std::vector<std::string> leadingWords(std::string_view sql) {
    std::vector<std::string> words;
    for (const SqlToken& t : db::SqlTokens(sql)) {
        if (t.kind != SqlToken::Word || words.size() == 6) break;
        words.push_back(t.text);
    }
    return words;
}

bool oneOf(const std::string& word, std::initializer_list<const char*> list) {
    return std::ranges::any_of(list, [&](const char* w) { return word == w; });
}

// What the statement is, in Hungarian with its leading words: "programblokk (EXECUTE BLOCK)".
std::string kindText(const std::vector<std::string>& w, StatementKind kind) {
    auto at = [&](std::size_t i) { return i < w.size() ? w[i] : std::string(); };
    // The words up to and including the object's kind: "CREATE OR ALTER TRIGGER".
    auto words = [&](std::size_t count) {
        std::string out;
        for (std::size_t i = 0; i < count && i < w.size(); ++i) out += (i ? " " : "") + w[i];
        return out;
    };
    auto named = [&](const std::string& what, std::size_t count) {
        return what + " (" + words(count) + ")";
    };
    const std::string& verb = at(0);
    if (verb == "EXECUTE") {
        if (at(1) == "BLOCK") return named("programblokk", 2);
        if (at(1) == "STATEMENT") return named("dinamikus utasítás", 2);
        if (at(1) == "PROCEDURE") return named("eljárás futtatása", 2);
    }
    if (verb == "GRANT") return named("jogosultság adása", 1);
    if (verb == "REVOKE") return named("jogosultság visszavonása", 1);
    if (verb == "SET" && at(1) == "ROLE") return named("szerepkör váltása", 2);
    if (verb == "SET" && oneOf(at(1), {"GENERATOR", "SEQUENCE"}))
        return named("számláló beállítása", 2);
    if (oneOf(verb, {"CREATE", "ALTER", "DROP", "RECREATE", "COMMENT"})) {
        // The object's kind follows the verb, after OR ALTER, CURRENT, GLOBAL TEMPORARY and
        // the like.
        for (std::size_t i = 1; i < w.size(); ++i) {
            const std::string& object = w[i];
            if (object == "USER")
                return named(at(1) == "CURRENT" ? "a felhasználó jelszavának módosítása"
                                                : "felhasználókezelés",
                             i + 1);
            if (object == "TRIGGER") return named("trigger", i + 1);
            if (object == "PROCEDURE") return named("tárolt eljárás", i + 1);
            if (object == "FUNCTION") return named("tárolt függvény", i + 1);
            if (object == "PACKAGE") return named("programcsomag", i + 1);
            if (object == "ROLE") return named("szerepkör", i + 1);
            if (oneOf(object, {"SEQUENCE", "GENERATOR"})) return named("számláló", i + 1);
            if (object == "TABLE") return named("tábla", i + 1);
            if (object == "VIEW") return named("nézet", i + 1);
            if (object == "INDEX") return named("index", i + 1);
            if (!oneOf(object, {"OR", "ALTER", "CURRENT", "GLOBAL", "TEMPORARY", "UNIQUE", "ASC",
                                "ASCENDING", "DESC", "DESCENDING"}))
                break;
        }
        return named("szerkezetmódosítás", std::min<std::size_t>(w.size(), 2));
    }
    if (kind == StatementKind::SelectForUpdate) return "sorzároló lekérdezés (WITH LOCK)";
    if (oneOf(verb, {"INSERT", "UPDATE", "DELETE", "MERGE"})) return named("adatmódosítás", 1);
    if (oneOf(verb, {"SELECT", "WITH"})) return named("lekérdezés", 1);
    return verb.empty() ? std::string("ismeretlen utasítás") : named("ismeretlen utasítás", 1);
}

bool dataStatement(const std::vector<std::string>& w) {
    return !w.empty() && oneOf(w[0], {"INSERT", "UPDATE", "DELETE", "MERGE"});
}

bool selectStatement(const std::vector<std::string>& w) {
    return !w.empty() && oneOf(w[0], {"SELECT", "WITH"});
}

// The engine gives a SELECT ... WITH LOCK the type of a plain select: its words tell it.
bool locksRows(std::string_view sql) {
    const std::vector<SqlToken> t = db::SqlTokens(sql);
    for (std::size_t i = 0; i + 1 < t.size(); ++i)
        if ((db::SqlTokenIs(t, i, "WITH") && db::SqlTokenIs(t, i + 1, "LOCK")) ||
            (db::SqlTokenIs(t, i, "FOR") && db::SqlTokenIs(t, i + 1, "UPDATE")))
            return true;
    return false;
}

// A table or view named as a work object: its name (a plain word: the dialect knows no quoted
// names) right after CREATE/DROP TABLE/VIEW.
bool workObjectName(const std::vector<std::string>& w) {
    return w.size() >= 3 && w[2].starts_with(kWorkObjectPrefix);
}

// An index by expression (CREATE INDEX ... COMPUTED BY): the engine works the expression out
// for every row written without asking whose grants it uses, so a counter, a secret table or
// a procedure in it would run beyond the letters. The builder's own indexes list columns: the
// table's name is followed by "(".
bool indexByExpression(std::string_view sql) {
    const std::vector<SqlToken> t = db::SqlTokens(sql);
    for (std::size_t i = 0; i + 2 < t.size(); ++i)
        if (db::SqlTokenIs(t, i, "ON")) return !db::SqlTokenIs(t, i + 2, "(");
    return true;
}

// The DDL of the query builder's work objects; the engine lets the query user make and drop
// only his own (he holds CREATE TABLE and CREATE VIEW and owns what he made).
bool workObjectDdl(const std::vector<std::string>& w, std::string_view sql) {
    if (w.size() < 2) return false;
    if (w[0] == "CREATE" && w[1] == "INDEX") return !indexByExpression(sql);
    return (w[0] == "CREATE" || w[0] == "DROP") && oneOf(w[1], {"TABLE", "VIEW"}) &&
           workObjectName(w);
}

}  // namespace

std::string TypedStatementKindRefusal(std::string_view sql, unsigned engineType, bool cursor) {
    const std::vector<std::string> w = leadingWords(sql);
    StatementKind kind = db::statementKindOf(engineType);
    if (kind == StatementKind::Select && locksRows(sql)) kind = StatementKind::SelectForUpdate;
    bool allowed = false;
    switch (kind) {
        case StatementKind::Select:
            // A block with RETURNS is a select to the engine.
            allowed = selectStatement(w);
            break;
        case StatementKind::Insert:
        case StatementKind::Update:
        case StatementKind::Delete:
            allowed = !cursor && dataStatement(w);
            break;
        case StatementKind::Procedure:
            // A write with RETURNING, a procedure run; a block without RETURNS is one too.
            allowed = !cursor && (dataStatement(w) ||
                                  (w.size() >= 2 && w[0] == "EXECUTE" && w[1] == "PROCEDURE"));
            break;
        case StatementKind::Ddl:
            allowed = !cursor && workObjectDdl(w, sql);
            break;
        case StatementKind::SelectForUpdate:
        case StatementKind::Other:
            break;
    }
    if (allowed) return {};
    std::string out = std::string(kTypedKindRefused) + ": " + kindText(w, kind);
    if (cursor && kind != StatementKind::Select && kind != StatementKind::SelectForUpdate)
        out += "; ide csak egy lekérdezés (SELECT) írható";
    else if (kind == StatementKind::Ddl && w.size() >= 2 && w[0] == "CREATE" && w[1] == "INDEX")
        out += kIndexByExpressionRefused;
    else if (kind == StatementKind::Ddl && w.size() >= 2 && (w[0] == "CREATE" || w[0] == "DROP") &&
             oneOf(w[1], {"TABLE", "VIEW"}) && !workObjectName(w))
        out += kWorkObjectNameRefused;
    return out + ".";
}

std::string TypedStatementKindName(std::string_view sql) {
    return kindText(leadingWords(sql), StatementKind::Other);
}

}  // namespace zerib::core
