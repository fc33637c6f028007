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
        Administrator,       // other CREATE, RECREATE, EXECUTE: the letter "W"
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

// The rights of one statement for the logged-in user: a catalogued table by its letters
// (StatementAllowed); a table without a catalogue row is readable by everyone, but writing,
// deleting or dropping it needs "W" unless it is the user's own work object; a procedure
// needs "W".
bool ScriptStatementAllowed(core::Td& td, std::string_view sql);

// Whether the statements of a run are checked: not for a user whose letters hold "9", and
// only when the catalogue exists.
bool RightsCheckOn(core::Td& td);

}  // namespace zerib::querybuilder
