#pragma once

#include <string>
#include <string_view>

// The kinds of statement a text a user typed or loaded may be. The engine tells the kind of
// the prepared statement (its statement type); where one type covers several kinds (a SELECT,
// a block with RETURNS and a SELECT WITH LOCK; an EXECUTE PROCEDURE and a block; every DDL),
// the statement's words, read as the engine reads them (comments and blanks are no words),
// tell them apart. A place that opens a statement for its rows (a list, a condition, a
// picker) takes exactly one SELECT without a row lock; the query builder's statements besides
// may be INSERT, UPDATE, DELETE, MERGE (also with RETURNING), EXECUTE PROCEDURE, and of DDL
// only CREATE TABLE, CREATE VIEW, DROP TABLE and DROP VIEW of a work object's name
// (kWorkObjectPrefix) and CREATE INDEX over columns, which the engine lets the query user make
// only on his own work objects (an index by expression, COMPUTED BY, is refused: the engine
// works it out for each row written without checking the user's grants). Whatever the
// letters, no block
// (EXECUTE BLOCK, and with it no EXECUTE STATEMENT and no second attachment), no user
// management (CREATE/ALTER/DROP USER, ALTER CURRENT USER), no trigger, procedure, function or
// package, no GRANT/REVOKE, no SET ROLE, no counter set.
namespace zerib::core {

inline constexpr const char* kTypedKindRefused = "Ez az utasítás itt nem futtatható";

// The names of the query builder's work objects (tables and views) start so; the query user
// makes and drops no table or view of any other name, so none can stand in for a table the
// program looks for by name.
inline constexpr const char* kWorkObjectPrefix = "TMP";
inline constexpr const char* kWorkObjectNameRefused =
    "; táblát vagy nézetet csak a lekérdezés munkaobjektumaként, TMP kezdetű névvel lehet "
    "létrehozni vagy törölni";

inline constexpr const char* kIndexByExpressionRefused =
    "; a munkatábla indexe csak oszlopokra épülhet, kifejezésre (COMPUTED BY) nem";

// Why the statement (the text the engine prepared, of the engine's statement type
// `engineType`) may not run on the query user's connection, empty when it may; `cursor` when
// it is opened for its rows. The message names the kind: "Ez az utasítás itt nem futtatható:
// programblokk (EXECUTE BLOCK)."
std::string TypedStatementKindRefusal(std::string_view sql, unsigned engineType, bool cursor);

// What a statement is by its leading words alone, in Hungarian with the words: "programblokk
// (EXECUTE BLOCK)", "trigger (CREATE TRIGGER)", "jogosultság adása (GRANT)".
std::string TypedStatementKindName(std::string_view sql);

}  // namespace zerib::core
