#pragma once

#include <string>
#include <string_view>
#include <vector>

// The table rights of the statements a user runs in the query builder. Every table a
// statement touches is found by reading its words the way the engine does (quoted texts,
// quoted names and comments are not words) and checked against the catalogue TABLAK.
namespace zerib::core {
class Td;
}

namespace zerib::querybuilder {

// What a statement does with one object.
enum class TableUse {
    Read,       // a table or view read anywhere in the statement
    Write,      // INSERT INTO, UPDATE, UPDATE OR INSERT INTO
    Delete,     // DELETE FROM
    Drop,       // DROP TABLE / DROP VIEW
    CreateOwn,  // CREATE TABLE / VIEW / INDEX of a name that must be the user's own work object
    Procedure,  // a procedure run from a FROM list
};

struct ObjectUse {
    std::string name;  // upper case unless it was a quoted name
    TableUse use;
};

// What a statement needs.
struct StatementUses {
    enum class Kind {
        Checked,             // allowed when every use is allowed
        Administrator,       // other CREATE, RECREATE, EXECUTE: the letter "W" (and the query
                             // user's connection runs of them only CREATE TABLE/VIEW/INDEX
                             // and EXECUTE PROCEDURE, core/typedkind.h)
        TransactionControl,  // passes here; the database layer refuses to run it
        Refused,             // ALTER, DROP of other objects, unknown statements
    };
    Kind kind = Kind::Refused;
    std::vector<ObjectUse> uses;
};

StatementUses AnalyseStatement(std::string_view sql);

// Whether the name is one the script generator gives the work objects of this user: the work
// table "TMP" + user + stamp, its views and side tables ("TMPP" + ...), "_" + alias, and a
// side table's index (+ "I").
bool IsOwnWorkObject(std::string_view name, std::string_view userCode);

// Why one statement may not run for the logged-in user, empty when it may. Whatever the rights
// (also with checkRights off): no secret column of the schema (core::kSecretColumns) is named,
// selected by "*" or read through a view that hands it on under another name, and no table is
// made over an external file. With checkRights on:
// - a catalogued table by its letters (StatementAllowed); a table without a catalogue row is
//   readable by everyone, but writing, deleting or dropping it needs "W" unless it is the
//   user's own work table;
// - a view is read with the rights of every table and view it reads, and written with the
//   rights of every table it reaches (whoever made it, also the user's own), as the engine
//   keeps them (RDB$VIEW_RELATIONS); only "W" writes through a view with triggers;
// - without "W": no system or monitoring table, no counter stepped (GEN_ID, NEXT VALUE FOR),
//   no EXECUTE BLOCK, no procedure and no function other than the program's own, neither in
//   the statement nor in a view it reads; no DDL but the user's own work tables, their
//   indexes and views.
std::string StatementRefusal(core::Td& td, std::string_view sql, bool checkRights);
// The first refusal of a script's statements, read in order: a view an earlier statement makes
// is read and written with the rights of what its select reads.
std::string ScriptRefusal(core::Td& td, const std::vector<std::string>& statements,
                          bool checkRights);
// StatementRefusal with the rights checked, empty.
bool ScriptStatementAllowed(core::Td& td, std::string_view sql);

// Whether the user holds the letter "W": free SQL, DDL beyond the own work objects,
// procedures and counters are for these users only.
bool HoldsAdministratorLetter(const core::Td& td);

// Whether the statements of a run are checked: not for a user whose letters hold "9", and
// only when the catalogue exists.
bool RightsCheckOn(core::Td& td);

}  // namespace zerib::querybuilder
