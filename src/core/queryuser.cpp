// The query user: its name, the grants its letters give, keeping them, its connection.

#include "queryuser.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <regex>
#include <set>

#include "core/dat.h"
#include "core/menujog.h"
#include "core/secretcolumns.h"
#include "core/sqlname.h"
#include "core/tableaccess.h"
#include "core/typedkind.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"

namespace zerib::core {

inline constexpr const char* kqQueryUserRelations =
    "select trim(RDB$RELATION_NAME), iif(RDB$VIEW_BLR is null, 0, 1), trim(RDB$OWNER_NAME), "
    "(select count(*) from RDB$TRIGGERS T where T.RDB$RELATION_NAME = R.RDB$RELATION_NAME) "
    "from RDB$RELATIONS R where coalesce(RDB$SYSTEM_FLAG, 0) = 0";
inline constexpr const char* kqQueryUserRoutines =
    "select trim(RDB$PROCEDURE_NAME), 5, trim(RDB$OWNER_NAME) from RDB$PROCEDURES where "
    "coalesce(RDB$SYSTEM_FLAG, 0) = 0 and RDB$PACKAGE_NAME is null union all select "
    "trim(RDB$FUNCTION_NAME), 15, trim(RDB$OWNER_NAME) from RDB$FUNCTIONS where "
    "coalesce(RDB$SYSTEM_FLAG, 0) = 0 and RDB$PACKAGE_NAME is null";
// A trigger belongs to its table's owner; one of the database belongs to the database's.
inline constexpr const char* kqQueryUserTriggers =
    "select trim(T.RDB$TRIGGER_NAME), trim(coalesce(R.RDB$OWNER_NAME, (select MON$OWNER from "
    "MON$DATABASE))) from RDB$TRIGGERS T left join RDB$RELATIONS R on R.RDB$RELATION_NAME = "
    "T.RDB$RELATION_NAME where coalesce(T.RDB$SYSTEM_FLAG, 0) = 0";
// Who makes the program's objects: the database's owner, the program's own login and SYSDBA.
inline constexpr const char* kqQueryUserProgramOwners =
    "select trim(MON$OWNER), trim(CURRENT_USER) from MON$DATABASE";
// Views 1, triggers 2, procedures 5, functions 15 on relations 0, procedures 5, generators 14
// and functions 15.
inline constexpr const char* kqQueryUserDependencies =
    "select distinct trim(RDB$DEPENDENT_NAME), RDB$DEPENDENT_TYPE, trim(RDB$DEPENDED_ON_NAME), "
    "RDB$DEPENDED_ON_TYPE from RDB$DEPENDENCIES where RDB$DEPENDENT_TYPE in (1, 2, 5, 15) and "
    "RDB$DEPENDED_ON_TYPE in (0, 5, 14, 15)";
inline constexpr const char* kqQueryUserHeld =
    "select trim(RDB$RELATION_NAME), RDB$OBJECT_TYPE, trim(RDB$PRIVILEGE) from "
    "RDB$USER_PRIVILEGES where RDB$USER = :U and RDB$USER_TYPE = :T and "
    "coalesce(RDB$GRANT_OPTION, 0) = 0 and RDB$PRIVILEGE in ('S', 'I', 'U', 'D', 'X', 'C', 'G') "
    "and RDB$OBJECT_TYPE in (0, 5, 14, 15, 21, 22)";
inline constexpr const char* kqQueryUserLetters =
    "select distinct coalesce(JOGOK, '') from SZ_JUZER";

namespace {

struct Dependency {
    std::string name;
    int type;
};

struct Schema {
    struct Relation {
        bool view = false;
        bool triggers = false;
        std::string owner;
    };
    struct Code {
        std::string name;
        int type;  // 2 trigger, 5 procedure, 15 function
        std::string owner;
    };
    std::map<std::string, Relation> relations;
    std::map<std::string, int> routines;  // name -> 5 or 15
    std::vector<Code> code;               // every trigger and routine with its owner
    std::set<std::string> programOwners;
    std::map<std::pair<std::string, int>, std::vector<Dependency>> uses;  // (name, type)
};

Schema readSchema(db::Connection& c) {
    Schema s;
    {
        db::Statement q(c, kqQueryUserRelations);
        q.open();
        while (q.fetch())
            s.relations[q.value(0).asString()] = {
                q.value(1).asInteger() != 0, q.value(3).asInteger() > 0, q.value(2).asString()};
    }
    {
        db::Statement q(c, kqQueryUserRoutines);
        q.open();
        while (q.fetch()) {
            const int type = static_cast<int>(q.value(1).asInteger());
            s.routines[q.value(0).asString()] = type;
            s.code.push_back({q.value(0).asString(), type, q.value(2).asString()});
        }
    }
    {
        db::Statement q(c, kqQueryUserTriggers);
        q.open();
        while (q.fetch()) s.code.push_back({q.value(0).asString(), 2, q.value(1).asString()});
    }
    {
        db::Statement q(c, kqQueryUserProgramOwners);
        q.open();
        while (q.fetch()) {
            s.programOwners.insert(q.value(0).asString());
            s.programOwners.insert(q.value(1).asString());
        }
        s.programOwners.insert("SYSDBA");
    }
    {
        db::Statement q(c, kqQueryUserDependencies);
        q.open();
        while (q.fetch()) {
            // A view's dependency is kept under the type the dependent has as a relation.
            const int type = static_cast<int>(q.value(1).asInteger());
            s.uses[{q.value(0).asString(), type == 1 ? 0 : type}].push_back(
                {q.value(2).asString(), static_cast<int>(q.value(3).asInteger())});
        }
    }
    return s;
}

bool ownedByQueryUser(const std::string& owner) {
    return owner.starts_with(kQueryUserPrefix);
}

std::set<QueryPrivilege> heldBy(db::Connection& c, const std::string& user, int userType) {
    std::set<QueryPrivilege> held;
    db::Statement q(c, kqQueryUserHeld);
    q.setParam("U", db::Value(user));
    q.setParam("T", db::Value(static_cast<std::int64_t>(userType)));
    q.open();
    while (q.fetch())
        held.insert({q.value(0).asString(), static_cast<int>(q.value(1).asInteger()),
                     q.value(2).asString()});
    return held;
}

std::string privilegeText(const QueryPrivilege& p) {
    if (p.objectType == 21) return "CREATE TABLE";
    if (p.objectType == 22) return "CREATE VIEW";
    if (p.privilege == "X")
        return std::string("EXECUTE ON ") + (p.objectType == 15 ? "FUNCTION " : "PROCEDURE ") +
               p.object;
    if (p.privilege == "G") return "USAGE ON SEQUENCE " + p.object;
    const char* verb = p.privilege == "S"   ? "SELECT"
                       : p.privilege == "I" ? "INSERT"
                       : p.privilege == "U" ? "UPDATE"
                                            : "DELETE";
    return std::string(verb) + " ON " + p.object;
}

// Grants and revokes so that `grantee` holds exactly `wanted`; whether anything changed.
bool bringTo(db::Connection& c, const std::string& grantee, int granteeType,
             const std::set<QueryPrivilege>& wanted) {
    const std::set<QueryPrivilege> held = heldBy(c, grantee, granteeType);
    const std::string to = (granteeType == 8   ? " USER "
                            : granteeType == 2 ? " TRIGGER "
                            : granteeType == 5 ? " PROCEDURE "
                                               : " FUNCTION ") +
                           grantee;
    bool changed = false;
    for (const QueryPrivilege& p : held)
        if (!wanted.contains(p)) {
            c.executeImmediate("REVOKE " + privilegeText(p) + " FROM" + to);
            changed = true;
        }
    for (const QueryPrivilege& p : wanted)
        if (!held.contains(p)) {
            c.executeImmediate("GRANT " + privilegeText(p) + " TO" + to);
            changed = true;
        }
    return changed;
}

class Grants {
  public:
    Grants(Td& td, const Schema& schema, std::string_view letters)
        : td_(td), schema_(schema), letters_(letters) {
        checked_ = letters_.find('9') == std::string::npos && td.HasTable("TABLAK");
        routines_ = !checked_ || letters_.find('W') != std::string::npos;
    }

    std::vector<QueryPrivilege> all() {
        for (const auto& [name, relation] : schema_.relations)
            if (!ownedByQueryUser(relation.owner) && isPlainSqlName(name)) relationGrants(name);
        for (const auto& [name, type] : schema_.routines)
            if (isPlainSqlName(name) && mayRun(name, type)) out_.insert({name, type, "X"});
        out_.insert({"SQL$TABLES", 21, "C"});
        out_.insert({"SQL$VIEWS", 22, "C"});
        return {out_.begin(), out_.end()};
    }

  private:
    bool allowed(const std::string& rightLetters) const {
        return !checked_ || HasRight(rightLetters, letters_);
    }
    bool holds(const std::string& name, const char* privilege) {
        // The engine lets everybody read its own tables.
        if (name.starts_with("RDB$") || name.starts_with("MON$") || name.starts_with("SEC$"))
            return std::string_view(privilege) == "S";
        relationGrants(name);
        return out_.contains({name, 0, privilege});
    }

    // Every relation a view or routine uses held for the privileges (recursively through
    // views by their own grants), every routine runnable, no generator.
    bool dependenciesHeld(const std::string& name, int type,
                          std::initializer_list<const char*> privileges) {
        const auto at = schema_.uses.find({name, type});
        if (at == schema_.uses.end()) return true;
        for (const Dependency& d : at->second) {
            if (d.type == 14) return false;
            if (d.type == 0 && d.name != name &&
                std::ranges::any_of(privileges, [&](const char* p) { return !holds(d.name, p); }))
                return false;
            if ((d.type == 5 || d.type == 15) && !mayRun(d.name, d.type)) return false;
        }
        return true;
    }

    bool mayRun(const std::string& name, int type) {
        if (type == 5 && !routines_) return false;
        const auto key = std::pair{name, type};
        if (const auto done = runnable_.find(key); done != runnable_.end()) return done->second;
        runnable_[key] = false;  // a routine that reaches itself is not run
        // A routine may write what it reads, with the grants the program gave it: it runs
        // only for a user who may read, write and delete all it uses.
        return runnable_[key] = dependenciesHeld(name, type, {"S", "I", "U", "D"});
    }

    void relationGrants(const std::string& name) {
        if (!visited_.insert(name).second) return;
        const auto at = schema_.relations.find(name);
        if (at == schema_.relations.end() || ownedByQueryUser(at->second.owner)) return;
        if (HasSecretColumn(name)) return;
        const std::optional<TableCatalogueRow> row =
            checked_ ? ReadTableCatalogue(td_, name) : std::nullopt;
        const bool uncataloguedWrite = !checked_ || letters_.find('W') != std::string::npos;
        const bool read = row ? allowed(row->viewRight) : true;
        const bool write = row ? allowed(row->editRight) : uncataloguedWrite;
        const bool remove = row ? allowed(row->deleteRight) : uncataloguedWrite;
        const bool view = at->second.view;
        // A view gives what it reads: it is held only where all it reads is held. Its triggers
        // may write anywhere, so only "W" writes through a view with triggers.
        const bool writesThrough =
            !view || !at->second.triggers || letters_.find('W') != std::string::npos;
        auto add = [&](bool right, const char* privilege) {
            if (right && (!view || ((writesThrough || std::string(privilege) == "S") &&
                                    dependenciesHeld(name, 0, {privilege}))))
                out_.insert({name, 0, privilege});
        };
        add(read, "S");
        add(write, "I");
        add(write, "U");
        add(remove, "D");
    }

    Td& td_;
    const Schema& schema_;
    std::string letters_;
    bool checked_ = true;
    bool routines_ = false;
    std::set<QueryPrivilege> out_;
    std::set<std::string> visited_;
    std::map<std::pair<std::string, int>, bool> runnable_;
};

// The program's triggers and routines (made by the program's owners, never by a query user)
// are given what they use: a write the query user may make runs its triggers as the program
// wrote them. Any other trigger or routine holds nothing (what earlier versions gave one a
// query user made is revoked), and a trigger on a query user's work object is dropped: it
// would run whatever it holds with the writes of the user who made it.
bool keepRoutineGrants(db::Connection& c, const Schema& schema) {
    auto wanted = [&](const std::string& name, int type) {
        std::set<QueryPrivilege> out;
        const auto at = schema.uses.find({name, type});
        if (at == schema.uses.end()) return out;
        for (const Dependency& d : at->second) {
            if (!isPlainSqlName(d.name)) continue;
            if (d.type == 0 && schema.relations.contains(d.name))
                for (const char* p : {"S", "I", "U", "D"}) out.insert({d.name, 0, p});
            if (d.type == 14) out.insert({d.name, 14, "G"});
            if ((d.type == 5 || d.type == 15) && d.name != name) out.insert({d.name, d.type, "X"});
        }
        return out;
    };
    bool changed = false;
    for (const Schema::Code& code : schema.code) {
        if (!isPlainSqlName(code.name)) continue;
        const bool program =
            !ownedByQueryUser(code.owner) && schema.programOwners.contains(code.owner);
        changed = bringTo(c, code.name, code.type,
                          program ? wanted(code.name, code.type) : std::set<QueryPrivilege>{}) ||
                  changed;
        if (code.type == 2 && ownedByQueryUser(code.owner)) {
            c.executeImmediate("DROP TRIGGER " + code.name);
            changed = true;
        }
    }
    return changed;
}

std::string randomPassword() {
    static const char kChars[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    std::random_device device;
    std::uniform_int_distribution<std::size_t> pick(0, sizeof(kChars) - 2);
    std::string out;
    for (int i = 0; i < 24; ++i) out += kChars[pick(device)];
    return out;
}

// Grants and user changes made inside a business transaction of the program's connection would
// wait for its end, unseen by the query user: they go through an attachment of their own then.
db::Connection& grantingConnection(Td& td, std::unique_ptr<db::Connection>& own) {
    if (!td.db1.activeTransaction()) return td.db1;
    own = std::make_unique<db::Connection>("d_grants");
    own->setSettings(td.db1.settings());
    own->connect();
    return *own;
}

struct Session {
    std::string letters, database;
    std::unique_ptr<db::Connection> connection;
};

std::map<const Td*, Session>& sessions() {
    static std::map<const Td*, Session> s;
    return s;
}

}  // namespace

std::string QueryUserName(std::string_view rightsLetters) {
    std::set<unsigned char> distinct(rightsLetters.begin(), rightsLetters.end());
    std::string name = kQueryUserPrefix;
    static const char kHex[] = "0123456789ABCDEF";
    for (unsigned char c : distinct) {
        if (c == ' ') continue;
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            name += static_cast<char>(c);
        } else if (c >= 'a' && c <= 'z') {
            name += "_";
            name += static_cast<char>(c - 'a' + 'A');
        } else {
            name += "$";
            name += kHex[c >> 4];
            name += kHex[c & 15];
        }
    }
    return name.substr(0, 31);
}

std::vector<QueryPrivilege> QueryUserPrivileges(Td& td, std::string_view rightsLetters) {
    const Schema schema = readSchema(td.db1);
    return Grants(td, schema, rightsLetters).all();
}

bool KeepQueryUser(Td& td, std::string_view rightsLetters) {
    const std::string user = QueryUserName(rightsLetters);
    try {
        std::unique_ptr<db::Connection> own;
        db::Connection* c = &grantingConnection(td, own);
        const Schema schema = readSchema(*c);
        const std::vector<QueryPrivilege> privileges = Grants(td, schema, rightsLetters).all();
        db::Transaction t(*c);
        bool changed = keepRoutineGrants(*c, schema);
        changed = bringTo(*c, user, 8, {privileges.begin(), privileges.end()}) || changed;
        t.commit();
        return changed;
    } catch (const SilentAbort&) {
        throw;
    } catch (const std::exception& e) {
        throw db::DatabaseError(std::string(kQueryUserFailed) + user + ": " + e.what());
    }
}

void KeepQueryUsers(Td& td) {
    if (!td.HasTable("SZ_JUZER")) return;
    std::vector<std::string> letters;
    {
        db::Statement q(td.db1, kqQueryUserLetters);
        q.open();
        while (q.fetch()) letters.push_back(text::trim(q.value(0).asString()));
    }
    if (std::ranges::find(letters, td.UserRights) == letters.end())
        letters.push_back(td.UserRights);
    for (const std::string& l : letters) KeepQueryUser(td, l);
}

db::Connection& TypedStatementConnection(Td& td) {
    Session& s = sessions()[&td];
    const std::string database = td.db1.settings().database;
    // Kept up to date at every use: the catalogue, the letters or the schema may have changed.
    // An attachment keeps the grants it met, so a change attaches again. The connection object
    // stays for the session: the queries bound to it outlive an attachment.
    const bool changed = KeepQueryUser(td, td.UserRights);
    if (!s.connection) {
        s.connection = std::make_unique<db::Connection>("d_typed");
        // Every statement it runs is first prepared, and runs only as a kind a typed text may be.
        s.connection->setStatementGuard([](std::string_view sql, unsigned type, bool cursor) {
            if (std::string refused = TypedStatementKindRefusal(sql, type, cursor);
                !refused.empty())
                throw db::StatementKindRefused(refused);
        });
    }
    if (!changed && s.connection->isConnected() && s.letters == td.UserRights &&
        s.database == database)
        return *s.connection;
    s.connection->disconnect();
    db::ConnectionSettings settings = td.db1.settings();
    settings.user = QueryUserName(td.UserRights);
    settings.role.clear();
    settings.forcedWrites.reset();
    settings.password.clear();
    if (!db::isServerPath(database)) {
        s.connection->setSettings(settings);
        s.connection->connect();
    } else {
        // The password lives in this program's memory only: it is set anew, by the program's
        // own connection, each time the connection attaches. Another workstation of the same
        // letters may set its own between the two steps; the attach is tried again then.
        for (int attempt = 1;; ++attempt) {
            settings.password = randomPassword();
            {
                std::unique_ptr<db::Connection> own;
                grantingConnection(td, own).executeImmediate(
                    "CREATE OR ALTER USER " + settings.user + " PASSWORD '" +
                    settings.password + "'");
            }
            s.connection->setSettings(settings);
            try {
                s.connection->connect();
                break;
            } catch (const db::DatabaseError&) {
                if (attempt == 3) throw;
            }
        }
    }
    s.letters = td.UserRights;
    s.database = database;
    return *s.connection;
}

std::string EngineRefusalText(const db::DatabaseError& error) {
    if (dynamic_cast<const db::StatementKindRefused*>(&error)) return error.what();
    const auto* engine = dynamic_cast<const db::EngineError*>(&error);
    if (!engine || engine->category() != db::ErrorCategory::Privilege) return {};
    // "no permission for SELECT access to TABLE DBASES", "... USAGE access to GENERATOR G"
    static const std::regex shape(R"(no permission for (\w+) access to (\w+) ([^\s]+))");
    std::smatch m;
    const std::string message = engine->serverMessage();
    if (!std::regex_search(message, m, shape))
        return std::string(kQueryUserRefused) + " (" + text::trim(message) + ").";
    static const std::map<std::string, std::string> doing = {
        {"SELECT", "olvasása"},        {"INSERT", "bővítése"},   {"UPDATE", "módosítása"},
        {"DELETE", "törlése"},         {"EXECUTE", "futtatása"}, {"USAGE", "léptetése"},
        {"REFERENCES", "hivatkozása"}, {"DROP", "eldobása"},     {"ALTER", "módosítása"},
        {"CREATE", "létrehozása"}};
    static const std::map<std::string, std::string> kind = {
        {"TABLE", "tábla"},       {"VIEW", "nézet"},         {"PROCEDURE", "eljárás"},
        {"FUNCTION", "függvény"}, {"GENERATOR", "számláló"}, {"SEQUENCE", "számláló"},
        {"COLUMN", "oszlop"}};
    const auto verb = doing.find(m[1].str());
    const auto object = kind.find(m[2].str());
    return std::string(kQueryUserRefused) + ": a(z) " + m[3].str() + " " +
           (object == kind.end() ? m[2].str() : object->second) + " " +
           (verb == doing.end() ? m[1].str() : verb->second) + ".";
}

std::string TypedConditionRefusal(Td& td, const std::string& countStatement) {
    try {
        db::Statement probe(TypedStatementConnection(td), countStatement);
        probe.open();
        probe.fetch();
        probe.close();
    } catch (const db::DatabaseError& e) {
        std::string refused = EngineRefusalText(e);
        if (refused.empty()) throw;
        return refused;
    }
    return {};
}

std::string CheckedTypedCondition(Td& td, std::string_view from, std::string_view condition) {
    if (text::trim(std::string(condition)).empty()) return {};
    const std::string bracketed = checkedSqlCondition(td.db1, condition);
    if (const std::string refused = TypedConditionRefusal(
            td, "select count(*) from " + std::string(from) + " where " + bracketed);
        !refused.empty())
        throw db::DatabaseError(refused);
    return ConfinedCondition(from, bracketed);
}

void ForgetTypedStatementConnection(Td& td) {
    sessions().erase(&td);
}

}  // namespace zerib::core
