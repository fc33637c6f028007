// Statement rights of the query builder: the words of a statement, the tables it names and
// what it does with each, and the catalogue's letters for them.

#include "brindelrights.h"

#include <algorithm>
#include <map>
#include <optional>

#include "brindelgen.h"
#include "core/dat.h"
#include "core/menujog.h"
#include "core/secretcolumns.h"
#include "core/tableaccess.h"
#include "core/typedkind.h"
#include "platform/db/sqlparams.h"
#include "platform/db/sqlwords.h"
#include "platform/db/statement.h"
#include "platform/db/transactiontext.h"
#include "platform/text/utf8.h"
#include "querybuilder/brindel5.h"
#include "querybuilder/brindelrun.h"

namespace zerib::querybuilder {

// Decides whether the statements of the query builder may run and gives the text of the refusal,
// empty when there is none. AnalyseStatement turns the words of a statement into a kind and a list
// of object uses; RightsCheck takes these first through the secret-column checks, made on every
// call, and then through the rights checks, made on request. Views are followed down to their
// sources with catalogue queries such as this one. One RightsCheck serves a whole script, whose
// statements must come in running order, because a view made by one is remembered for those after
// it.
inline constexpr const char* kqBrindelRightsProcedure =
    "select count(*) from RDB$PROCEDURES where RDB$PROCEDURE_NAME=:NEV";
// Gives two flags that relation() reads by position: whether the relation has a view definition,
// and its system flag with null taken as 0.
inline constexpr const char* kqBrindelRightsRelation =
    "select iif(RDB$VIEW_BLR is null, 0, 1), coalesce(RDB$SYSTEM_FLAG, 0) from RDB$RELATIONS "
    "where RDB$RELATION_NAME=:NEV";
// The trims take off the padding of the engine's fixed-length names; a padded name would not match
// the names taken from the statement.
inline constexpr const char* kqBrindelRightsViewSources =
    "select trim(RDB$RELATION_NAME), coalesce(RDB$CONTEXT_TYPE, 0) from RDB$VIEW_RELATIONS "
    "where RDB$VIEW_NAME=:NEV";
inline constexpr const char* kqBrindelRightsViewSource =
    "select RDB$VIEW_SOURCE from RDB$RELATIONS where RDB$RELATION_NAME=:NEV";
inline constexpr const char* kqBrindelRightsViewTriggers =
    "select count(*) from RDB$TRIGGERS where RDB$RELATION_NAME=:NEV";
// Rows without a field name tell of no column and are left out; distinct gives a column that the
// view uses several times once.
inline constexpr const char* kqBrindelRightsViewColumns =
    "select distinct trim(RDB$DEPENDED_ON_NAME), trim(RDB$FIELD_NAME) from RDB$DEPENDENCIES "
    "where RDB$DEPENDENT_NAME=:NEV and RDB$DEPENDENT_TYPE=1 and RDB$FIELD_NAME is not null";
// The join on the context number picks the right source when a view reads several tables that have
// columns of the same name.
inline constexpr const char* kqBrindelRightsBaseColumn =
    "select trim(F.RDB$BASE_FIELD), trim(V.RDB$RELATION_NAME) from RDB$RELATION_FIELDS F "
    "join RDB$VIEW_RELATIONS V on V.RDB$VIEW_NAME=F.RDB$RELATION_NAME and "
    "V.RDB$VIEW_CONTEXT=F.RDB$VIEW_CONTEXT where F.RDB$RELATION_NAME=:NEV and "
    "F.RDB$FIELD_NAME=:MEZO";

namespace {

using db::SqlToken;
using Tokens = std::vector<SqlToken>;

bool is(const Tokens& t, std::size_t i, std::string_view word) {
    return db::SqlTokenIs(t, i, word);
}
std::optional<std::string> nameAt(const Tokens& t, std::size_t i) {
    return db::SqlNameAt(t, i);
}

// The start position skips a target that is already recorded: in "INSERT INTO A SELECT X FROM B"
// the reading starts after A, so A stays a write and B is added as a read.
void collectReads(const Tokens& t, std::size_t start, std::vector<ObjectUse>& uses) {
    for (const db::SqlSourceName& s : db::SqlSourcesNamed(t, start))
        uses.push_back({s.name, s.called ? TableUse::Procedure : TableUse::Read});
}

}  // namespace

// Works by position: word 0 is the verb, and fixed places after it must hold the expected words
// and a name. A form that does not fit keeps the default kind Refused, so a statement unknown here
// is turned down and not let through.
StatementUses AnalyseStatement(std::string_view sql) {
    using Kind = StatementUses::Kind;
    StatementUses r;
    // Settled before the words are looked at; such a statement carries no uses.
    if (db::transactionControlOf(sql)) {
        r.kind = Kind::TransactionControl;
        return r;
    }
    const Tokens t = db::SqlTokens(sql);
    // An empty text, or one that starts with something other than a plain word, stays Refused.
    if (t.empty() || t[0].kind != SqlToken::Word) return r;
    const std::string& verb = t[0].text;
    // The targets go in first and the reads are appended behind them. The order matters:
    // statement() takes the first use of a CREATE VIEW as the view and the rest as its sources.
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
        // In "UPDATE OR INSERT INTO A" the name is word 4, so the reads are collected from word 5.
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
        // Exactly three words are accepted, so "DROP TABLE A" is checked by its name while any
        // word after it leaves the statement Refused, as does a DROP of another kind of object.
        if (auto n = nameAt(t, 2); (is(t, 1, "TABLE") || is(t, 1, "VIEW")) && n && t.size() == 3)
            return checked({{*n, TableUse::Drop}}, 3);
        return r;
    }
    if (verb == "CREATE") {
        const std::optional<std::string> n = nameAt(t, 2);
        if (is(t, 1, "TABLE") && n) return checked({{*n, TableUse::CreateOwn}}, 3);
        // The reads collected from word 3 on are the sources of the view's select, so making a
        // view needs the rights to read them.
        if (is(t, 1, "VIEW") && n) return checked({{*n, TableUse::CreateOwn}}, 3);
        // The index and its table are both recorded as names that must be the user's own, so a
        // fitting index name does not open a table of somebody else.
        if (auto on = nameAt(t, 4); is(t, 1, "INDEX") && n && is(t, 3, "ON") && on)
            return checked({{*n, TableUse::CreateOwn}, {*on, TableUse::CreateOwn}}, 5);
        // Other forms end here, "CREATE UNIQUE INDEX" among them, because word 1 is then not
        // INDEX.
        r.kind = Kind::Administrator;
        return r;
    }
    // Verbs not handled so far, ALTER for one, keep the kind Refused.
    if (verb == "RECREATE" || verb == "EXEC" || verb == "EXECUTE") r.kind = Kind::Administrator;
    return r;
}

bool IsOwnWorkObject(std::string_view name, std::string_view userCode) {
    const std::string n = db::upperAscii(name);
    const std::string user =
        db::upperAscii(CleanObjectName(text::trim(text::leftChars(userCode, 9))));
    // Cut from the code already cleaned above, so the side prefix holds at most seven characters
    // of it where the table prefix may hold nine.
    const std::string side = db::upperAscii(CleanObjectName(text::trim(text::leftChars(user, 7))));
    // Counts the digits that stand together from a position on; 0 when there is none or the name
    // ends there.
    auto digitsAt = [&](std::size_t from) {
        std::size_t e = from;
        while (e < n.size() && n[e] >= '0' && n[e] <= '9') ++e;
        return e - from;
    };
    // The work table: the prefix and the whole stamp, nothing after it.
    const std::string table = "TMP" + user;
    // If the cleaned user code is ABC, the prefix "TMPABC" and 15 digits make a name of 21
    // characters; a sixteenth digit or a suffix fails the test.
    if (n.starts_with(table) && digitsAt(table.size()) == 15 && n.size() == table.size() + 15)
        return true;
    // A view or side table: the prefix, a (shortened) stamp, "_" and the alias.
    for (const std::string& prefix : {table, "TMPP" + side}) {
        if (!n.starts_with(prefix)) continue;
        // For user code ABC, "TMPPABC123_T" passes: the prefix takes 7 characters, the digits 3,
        // "_" stands at position 10 and a character follows it. "TMPPABC123_" fails, having no
        // alias.
        const std::size_t d = digitsAt(prefix.size());
        if (d > 0 && d <= 15 && prefix.size() + d < n.size() && n[prefix.size() + d] == '_' &&
            prefix.size() + d + 1 < n.size())
            return true;
    }
    return false;
}

bool HoldsAdministratorLetter(const core::Td& td) {
    return td.UserRights.find('W') != std::string::npos;
}

bool RightsCheckOn(core::Td& td) {
    // The letters are tested first, so the table is not looked for when the user holds "9".
    return td.UserRights.find('9') == std::string::npos && td.HasTable("TABLAK");
}

namespace {

// What the engine keeps of a name.
enum class Relation { None, Table, View, System };

// The functions of the program's own schema: they read their arguments and nothing else.
const std::vector<std::string> kProgramFunctions = {"SUBSTR"};

std::string refusedFor(const std::string& what) {
    return std::string(kBrindelRunRefused) + ": " + what + ".";
}

// A "*" that stands for every column of a source (not a product, not COUNT(*)).
bool selectsEveryColumn(const Tokens& t) {
    // What follows the star tells a column list from a product: in "T.* FROM" it counts, in "A *
    // 2" it does not, and right after "(" it is passed over.
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (!is(t, i, "*") || (i > 0 && is(t, i - 1, "("))) continue;
        if (i + 1 == t.size() || is(t, i + 1, "FROM") || is(t, i + 1, ",") || is(t, i + 1, ")"))
            return true;
    }
    return false;
}

// Checks the statements of one run and keeps what was learnt between them: the kind of each name
// asked for, and the views that earlier statements make. The checking methods return the text of a
// refusal, and an empty text means that the check goes on. A new object starts without this
// memory, so a script has to stay with one.
class RightsCheck {
  public:
    RightsCheck(core::Td& td, bool letters)
        : td_(td), letters_(letters), administrator_(HoldsAdministratorLetter(td)) {}

    // Secret columns and external files come first, then the kind of the statement, then code
    // calls, and last the rights on each use. The first refusal found is returned, so this order
    // also decides which message the user sees.
    std::string statement(std::string_view sql) {
        using Kind = StatementUses::Kind;
        const StatementUses s = AnalyseStatement(sql);
        const Tokens t = db::SqlTokens(sql);
        // Whatever the rights: no secret column and no table over a file of the server.
        for (std::size_t i = 0; i < t.size(); ++i) {
            // Both spellings are caught, with the word FILE and with the quoted file name directly
            // after EXTERNAL.
            if (is(t, i, "EXTERNAL") &&
                (is(t, i + 1, "FILE") || (i + 1 < t.size() && t[i + 1].kind == SqlToken::Text)))
                return "Külső fájlra épülő tábla (EXTERNAL FILE) a lekérdezőben nem készíthető.";
            // The name is tested wherever it stands, so a condition or an ordering by a secret
            // column is refused like a selected one. Quoted texts are tokens of another kind and
            // do not count.
            if ((t[i].kind == SqlToken::Word || t[i].kind == SqlToken::QuotedName) &&
                core::IsSecretColumnName(t[i].text))
                return secretNamed(t[i].text);
        }
        const bool creatingView = is(t, 0, "CREATE") && is(t, 1, "VIEW");
        // A star inside a new view's select is not refused here; a later "SELECT *" from that view
        // is judged by the view's sources in secretsOf().
        const bool everyColumn = !creatingView && selectsEveryColumn(t);
        for (const ObjectUse& u : s.uses) {
            if (u.use == TableUse::Procedure || u.use == TableUse::CreateOwn) continue;
            // Only a read gives out columns through a star, so the flag is dropped for targets. A
            // view that renames a secret column is refused either way.
            if (std::string r = secretsOf(u.name, everyColumn && u.use == TableUse::Read, 0);
                !r.empty())
                return r;
        }
        // Later statements of the script may use the view before the engine has it.
        if (creatingView && !s.uses.empty())
            pendingViews_[s.uses.front().name] =
                std::vector<ObjectUse>(s.uses.begin() + 1, s.uses.end());
        // Must stay below the recording of the view: with the rights checks off the secret-column
        // checks of later statements still need it.
        if (s.kind == Kind::TransactionControl || !letters_) return {};
        // Stands before the administrator test, so the letter "W" does not lift this refusal.
        if (s.kind == Kind::Refused)
            return "Ez az utasítás a lekérdezőben nem futtatható: " +
                   core::TypedStatementKindName(sql) + ".";
        // The letter "W" lifts the limits on the kind and on called code, but the uses below are
        // gone through for administrators as well.
        if (!administrator_) {
            if (s.kind == Kind::Administrator) return refusedFor(core::TypedStatementKindName(sql));
            if (std::string r = calls(t); !r.empty()) return r;
        }
        for (const ObjectUse& u : s.uses)
            if (std::string r = use(u); !r.empty()) return r;
        return {};
    }

  private:
    std::string use(const ObjectUse& u) {
        const bool own = IsOwnWorkObject(u.name, td_.LoginUserCode);
        switch (u.use) {
            case TableUse::Procedure:
                return administrator_ ? std::string() : procedureRefused(u.name);
            case TableUse::CreateOwn:
                return own || administrator_ ? std::string()
                                             : refusedFor("a(z) " + u.name + " létrehozása");
            case TableUse::Read:
                // A procedure can stand in a FROM list without brackets and then looks like a
                // table. The name is tried as a relation first, so a relation of that name wins
                // and the second query is saved.
                if (relation(u.name) == Relation::None && isProcedure(u.name))
                    return administrator_ ? std::string() : procedureRefused(u.name);
                return read(u.name, 0);
            case TableUse::Write:
            case TableUse::Delete:
                return write(u.name, u.use, 0);
            case TableUse::Drop:
                // Comes before the own and administrator tests, so a catalogued table is not
                // dropped by anyone here while the rights are checked.
                if (core::ReadTableCatalogue(td_, db::upperAscii(u.name)))
                    return refusedFor("a(z) " + u.name + " katalogizált tábla eldobása");
                return own || administrator_ ? std::string()
                                             : refusedFor("a(z) " + u.name + " eldobása");
        }
        return {};
    }

    // Reading a table, or a view and every table and view it reads.
    std::string read(const std::string& name, int depth) {
        const Relation kind = relation(name);
        // System relations are closed to users without "W" before the catalogue is asked.
        if (kind == Relation::System && !administrator_)
            return refusedFor("a(z) " + name + " rendszertábla olvasása");
        // A table without a catalogue row is not stopped here; one that has a row needs the right
        // to SELECT.
        if (core::ReadTableCatalogue(td_, db::upperAscii(name)) &&
            !StatementAllowed(td_, name, "SELECT"))
            return refusedFor("a(z) " + name + " tábla olvasása");
        // A plain table is done at this point. A view goes on even if its own catalogue row allows
        // the reading, because its sources have to allow it too.
        if (kind != Relation::View && !pendingViews_.contains(name)) return {};
        // The statement's own view has depth 0, so views are followed to depth 16 and one at depth
        // 17 is refused. This also ends the walk when pending views name each other in a circle.
        if (depth > kMaxViewDepth) return refusedFor("a(z) " + name + " nézet olvasása");
        // The view's select may call code that the statement does not show. A pending view needs
        // no such look, since calls() went over its text when its own statement was checked.
        if (kind == Relation::View && !administrator_) {
            if (std::string r = calls(db::SqlTokens(viewSource(name))); !r.empty()) return r;
        }
        for (const auto& [source, procedure] : sourcesOf(name)) {
            if (procedure) {
                if (!administrator_) return procedureRefused(source);
                continue;
            }
            // Each level adds its view to the message: for view A over view B over a refused
            // table, the text names B first and then A.
            if (std::string r = read(source, depth + 1); !r.empty())
                return r + " (a(z) " + name + " nézeten át)";
        }
        return {};
    }

    // Writing or deleting rows of a table, or through a view into every table it reaches.
    std::string write(const std::string& name, TableUse use, int depth) {
        // INSERT, UPDATE and UPDATE OR INSERT all arrive as Write, so all three are asked for
        // under "UPDATE".
        const char* verb = use == TableUse::Delete ? "DELETE" : "UPDATE";
        const std::string doing = use == TableUse::Delete ? " törlése" : " írása";
        const Relation kind = relation(name);
        const auto pending = pendingViews_.find(name);
        // What the engine holds wins: a pending view counts only when no relation of that name
        // exists yet.
        const bool view =
            kind == Relation::View || (kind == Relation::None && pending != pendingViews_.end());
        // With a catalogue row the user's letters decide. Without one, a name that is no view
        // needs "W" or has to be the user's own work object, and a view is left to the sources
        // checked below.
        if (core::ReadTableCatalogue(td_, db::upperAscii(name))) {
            if (!StatementAllowed(td_, name, verb))
                return refusedFor("a(z) " + name + " tábla" + doing);
        } else if (!view && !administrator_ && !IsOwnWorkObject(name, td_.LoginUserCode)) {
            return refusedFor("a(z) " + name + " tábla" + doing);
        }
        if (!view) return {};
        if (depth > kMaxViewDepth) return refusedFor("a(z) " + name + " nézet" + doing);
        // A trigger of a view may write anywhere: only an administrator writes through one.
        if (kind == Relation::View && !administrator_ && viewHasTriggers(name))
            return refusedFor("a(z) " + name + " nézet" + doing + " (a nézetnek triggere van)");
        // The right is needed on every table reached: to write through a view over tables A and B
        // the user must be allowed to write both.
        for (const auto& [source, procedure] : sourcesOf(name)) {
            if (procedure) continue;  // the engine writes no rows into a procedure
            if (std::string r = write(source, use, depth + 1); !r.empty())
                return r + " (a(z) " + name + " nézeten át)";
        }
        return {};
    }

    // What a view reads: the engine's sources of a view that is there, the names read by the
    // select of one an earlier statement of the script makes.
    std::vector<std::pair<std::string, bool>> sourcesOf(const std::string& view) {
        // The same preference as in write(): the pending list is used only when the engine has no
        // view of this name. A name known to neither gives an empty list.
        if (relation(view) == Relation::View) return viewSources(view);
        std::vector<std::pair<std::string, bool>> out;
        if (auto at = pendingViews_.find(view); at != pendingViews_.end())
            for (const ObjectUse& u : at->second)
                out.emplace_back(u.name, u.use == TableUse::Procedure);
        return out;
    }

    // The counters, blocks, procedures and functions a text calls.
    std::string calls(const Tokens& t) {
        // The functions in the list passed here are the program's own.
        const std::optional<db::SqlCodeCall> call = db::SqlCodeCalled(td_.db1, t, kProgramFunctions);
        if (!call) return {};
        switch (call->kind) {
            case db::SqlCodeCall::Counter:
                return refusedFor("számláló léptetése (" + call->name + ")");
            case db::SqlCodeCall::Block:
                return refusedFor("programblokk futtatása (" + call->name + ")");
            case db::SqlCodeCall::Procedure:
                return procedureRefused(call->name);
            case db::SqlCodeCall::Function:
                break;
        }
        return refusedFor("a(z) " + call->name + " függvény hívása");
    }

    // The secret columns a table or view would give: a "*" over a table that holds one, a
    // view that hands one on under another name or inside an expression, a "*" over a view
    // that hands one on under its own name.
    std::string secretsOf(const std::string& name, bool everyColumn, int depth) {
        const Relation kind = relation(name);
        // Only the star matters for a table, since a secret column written out by name was already
        // refused by statement().
        if (kind == Relation::Table || kind == Relation::System) {
            if (everyColumn && core::HasSecretColumn(name))
                return "A(z) " + name +
                       " tábla titkos oszlopot tart: a * helyett nevezze meg a kért oszlopokat.";
            return {};
        }
        // The star flag is handed down unchanged, so "SELECT *" from a pending view is treated as
        // a star over each of its sources. A name with no pending view gives no refusal here.
        if (kind == Relation::None) {
            // A view an earlier statement of the script makes gives what its sources give.
            if (auto at = pendingViews_.find(name); at != pendingViews_.end() && depth <= kMaxViewDepth)
                for (const ObjectUse& u : at->second)
                    if (std::string r = secretsOf(u.name, everyColumn, depth + 1); !r.empty())
                        return r;
            return {};
        }
        if (kind != Relation::View || depth > kMaxViewDepth) return {};
        for (const auto& [source, column] : viewColumnsRead(name)) {
            // The view may read from another view, so the column is first followed down to its
            // table and only then compared with the secret ones.
            const auto [table, base] = baseColumn(source, column);
            if (!core::IsSecretColumn(table, base)) continue;
            // The view is asked for a column of the secret's own name. If V shows S of table T as
            // X, baseColumn(V, S) finds nothing and returns V and S, which differs from T and S,
            // so the view is refused. If V shows it as S, the pairs are equal and only a star is
            // refused below.
            if (baseColumn(name, base) != std::pair{table, base})
                return "A(z) " + name + " nézet a(z) " + table + "." + base +
                       " titkos oszlopot más néven vagy kifejezésben adja tovább: a lekérdezőben "
                       "nem olvasható.";
            if (everyColumn)
                return "A(z) " + name + " nézet titkos oszlopot ad (" + base +
                       "): a * helyett nevezze meg a kért oszlopokat.";
        }
        return {};
    }

    static std::string secretNamed(const std::string& column) {
        return "A(z) " + column + " titkos oszlop: a lekérdezőben sem olvasni, sem feltételben "
                                  "használni nem lehet.";
    }
    static std::string procedureRefused(const std::string& name) {
        return refusedFor("a(z) " + name + " eljárás futtatása");
    }

    Relation relation(const std::string& name) {
        if (name.size() > kMaxNameBytes) return Relation::None;
        // The answer is kept for the life of the object, so a name that several statements or
        // views use is asked for once.
        if (auto at = relations_.find(name); at != relations_.end()) return at->second;
        db::Statement q(td_.db1, kqBrindelRightsRelation);
        q.setParam("NEV", db::Value(name));
        q.open();
        Relation kind = Relation::None;
        // The system flag is looked at first, so a view of the engine's own counts as System.
        // Without a row the name stays None.
        if (q.fetch())
            kind = q.value(1).asInteger() != 0 ? Relation::System
                   : q.value(0).asInteger() != 0 ? Relation::View
                                                 : Relation::Table;
        q.close();
        // None is stored as well, so an unknown name is not asked for again.
        return relations_[name] = kind;
    }

    bool exists(const char* sql, const std::string& name) {
        if (name.size() > kMaxNameBytes) return false;
        db::Statement q(td_.db1, sql);
        q.setParam("NEV", db::Value(name));
        q.open();
        // A count gives a row even when nothing matches, so its value has to be tested and not
        // just the fetch.
        const bool found = q.fetch() && q.value(0).asInteger() > 0;
        q.close();
        return found;
    }
    bool isProcedure(const std::string& name) { return exists(kqBrindelRightsProcedure, name); }
    bool viewHasTriggers(const std::string& name) {
        return exists(kqBrindelRightsViewTriggers, name);
    }

    std::string viewSource(const std::string& view) {
        db::Statement q(td_.db1, kqBrindelRightsViewSource);
        q.setParam("NEV", db::Value(view));
        q.open();
        std::string text = q.fetch() ? q.value(0).asString() : std::string();
        q.close();
        return text;
    }

    // The tables, views (false) and procedures (true) a view reads.
    std::vector<std::pair<std::string, bool>> viewSources(const std::string& view) {
        std::vector<std::pair<std::string, bool>> out;
        db::Statement q(td_.db1, kqBrindelRightsViewSources);
        q.setParam("NEV", db::Value(view));
        q.open();
        while (q.fetch()) out.emplace_back(q.value(0).asString(), q.value(1).asInteger() == 2);
        q.close();
        return out;
    }

    // The columns of other tables and views a view reads, by the engine's dependencies.
    std::vector<std::pair<std::string, std::string>> viewColumnsRead(const std::string& view) {
        std::vector<std::pair<std::string, std::string>> out;
        db::Statement q(td_.db1, kqBrindelRightsViewColumns);
        q.setParam("NEV", db::Value(view));
        q.open();
        while (q.fetch()) out.emplace_back(q.value(0).asString(), q.value(1).asString());
        q.close();
        return out;
    }

    // The table column a column of a view shows as it is, through any number of views; the
    // column itself when it is a table's or an expression of the view.
    std::pair<std::string, std::string> baseColumn(std::string relationName, std::string column) {
        // Each round goes one view down and changes relation and column together; the loop ends at
        // a relation that is not a view, or after 17 rounds.
        for (int depth = 0; depth <= kMaxViewDepth && relation(relationName) == Relation::View;
             ++depth) {
            db::Statement q(td_.db1, kqBrindelRightsBaseColumn);
            q.setParam("NEV", db::Value(relationName));
            q.setParam("MEZO", db::Value(column));
            q.open();
            // A missing row or a null base field means that the view has no such column or
            // computes it; the pair reached so far is then the answer.
            const bool found = q.fetch() && !q.value(0).isNull();
            if (found) {
                column = q.value(0).asString();
                relationName = q.value(1).asString();
            }
            q.close();
            if (!found) break;
        }
        return {relationName, column};
    }

    // The common limit for read(), write(), secretsOf() and baseColumn(); it keeps the recursion
    // finite.
    static constexpr int kMaxViewDepth = 16;
    static constexpr std::size_t kMaxNameBytes = 31;  // longer names the engine holds none of
    core::Td& td_;
    bool letters_;
    bool administrator_;
    // Keyed by the name as the statement or the engine gives it, so a quoted name in small letters
    // is a different key from its upper-case form.
    std::map<std::string, Relation> relations_;
    std::map<std::string, std::vector<ObjectUse>> pendingViews_;  // made by earlier statements
};

}  // namespace

// The check lives for this one call, so a view that another statement is yet to make is unknown to
// it; scripts go through ScriptRefusal().
std::string StatementRefusal(core::Td& td, std::string_view sql, bool checkRights) {
    return RightsCheck(td, checkRights).statement(sql);
}

std::string ScriptRefusal(core::Td& td, const std::vector<std::string>& statements,
                          bool checkRights) {
    // One object for all statements, so the pending views carry over from each to the next. The
    // loop stops at the first refusal, and an empty list of statements gives none.
    RightsCheck check(td, checkRights);
    for (const std::string& sql : statements)
        if (std::string r = check.statement(sql); !r.empty()) return r;
    return {};
}

bool ScriptStatementAllowed(core::Td& td, std::string_view sql) {
    return StatementRefusal(td, sql, true).empty();
}

}  // namespace zerib::querybuilder
