#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Code values typed on forms (warehouse, payment mode, VAT code, document type, customer):
// the existence test and the values of a column.
namespace zerib::db {
class Connection;
class Query;
}  // namespace zerib::db

namespace zerib::core {

class Td;

// A filter as the pick of a code table takes it: the condition text ("where " in front when
// there is one) and the values of its named parameters (":NAME" in the text), so that no
// typed value is ever written into the text itself.
struct PickFilter {
    std::string where;
    std::vector<std::pair<std::string, std::string>> values;
};

// A pick's table spec "TABLE" or "TABLE,MODULE", upper-cased; the module is the table's
// name when none is given.
struct PickTableSpec {
    std::string table;
    std::string module;
};
PickTableSpec SplitTableSpec(std::string_view TableSpec);

// The filter line of a pick: trimmed; "$FLAG" becomes "WHERE FLAG='I'" (the flag column's
// name must be a plain SQL name); a text not starting with "WHERE " (in any case) gets it
// in front; empty stays empty.
std::string PickFilterLine(std::string_view Filter);

// Whether TableName has a row whose FieldName holds Value; the row (the first of them) stays
// open in td.q_szotvan for the caller to read. An empty value counts as missing without a
// query. The value is bound, so any character (an apostrophe too) is matched as itself; the
// table and column must exist (else db::DatabaseError). With ShowMsg a missing value shows
// "Nincs olyan érték a " + table + " táblában, ahol " + field + "='" + value + "'".
bool CodeExists(Td& td, const std::string& Value, const std::string& TableName,
                const std::string& FieldName, bool ShowMsg);

// Every value of the column in the rows WhereText selects (a condition the user typed, in
// brackets and checked by checkedSqlCondition; empty: every row), each followed by ","; Count
// the number of rows. It runs as the user's query user: a refusal of the engine is shown in
// Hungarian, any other failure reported through the error handler; both leave what was
// collected until then.
void ListColumnValues(Td& td, const std::string& TableName, const std::string& ColumnName,
                      const std::string& WhereText, int& Count, std::string& List);

// The catalogued tables of a kind the dictionary launcher offers ("I" dictionaries, "V"
// control tables), by display name; never a table whose view right is "X".
void OpenDictionaryList(Td& td, db::Query& q, const std::string& Kind);

// After a table was maintained, the session's datasets that hold its rows are read again:
// the own company (CEG) and the online-reporting settings (NAVONLINE).
void RefreshAfterMaintaining(Td& td, const std::string& TableName);

// Where the codes of a code table are named: each row names a column of another table that holds
// the code table's KOD. A code its articles, partners, documents, stock, counts, finance items or
// settings still name is neither deleted nor given another code, by the editor here or by a
// change arriving from another site: those rows would fall out of every list and report that
// joins the code table (price lists and the order proposal through the article's group and VAT
// code, the stock lists through the article's kind and the warehouse, the invoice journal and the
// tax returns through the document type), or lose what their code stands for (a user's or the
// company's default warehouse or cash desk, a group's default warehouse).
struct CodeUser {
    const char* codeTable;
    const char* table;
    const char* column;
};
inline constexpr CodeUser kCodeUsers[] = {
    {"SZ_ACSOP1", "ARU", "CSOPORT1"},        {"SZ_ACSOP1", "SZ_ENGTIP", "ARUCSOPORT"},
    {"SZ_ACSOP1", "VCSOPENG", "ARUCSOPORT"}, {"SZ_ACSOP1", "BONUSZ", "ACSOPKOD"},
    {"SZ_ADO", "ARU", "AFAKULCS"},           {"SZ_ADO", "FORGSOR", "AFAKULCS"},
    {"SZ_ADO", "FORGVEG", "AFAKULCS"},       {"SZ_ADO", "SZ_BESZKTG", "AFAKULCS"},
    {"SZ_RAKTAR", "KESZLET", "RAKTAR"},      {"SZ_RAKTAR", "FORGSOR", "RAKTAR"},
    {"SZ_RAKTAR", "FORGFEJ", "RAKTAR"},      {"SZ_RAKTAR", "FORGFEJ", "SORRAKTAR"},
    {"SZ_RAKTAR", "LELVEZ", "RAKTAR"},       {"SZ_RAKTAR", "LELTAR", "RAKTAR"},
    {"SZ_RAKTAR", "CEG", "RAKTAR"},          {"SZ_RAKTAR", "SZ_JUZER", "RAKTAR"},
    {"SZ_RAKTAR", "SZ_ACSOP1", "DEFRAKTAR"}, {"SZ_BIZTIP", "FORGFEJ", "TIPUS"},
    {"SZ_BIZTIP", "PENZUGY", "PTIPUS"},      {"SZ_BIZTIP", "PENZUGY", "FTIPUS"},
    {"SZ_FIZMOD", "FORGFEJ", "FIZMOD"},      {"SZ_FIZMOD", "UGYFEL", "FIZMOD"},
    {"SZ_FIZMOD", "SZ_BIZTIP", "FIZMOD"},    {"SZ_PENZTAR", "FORGFEJ", "PENZTAR"},
    {"SZ_PENZTAR", "PENZUGY", "PENZTARKOD"}, {"SZ_PENZTAR", "CEG", "PENZTARKOD"},
    {"SZ_PENZTAR", "SZ_JUZER", "PENZTAR"},   {"SZ_JELLEG", "ARU", "JELLEG"},
    {"SZ_KSHNEV", "ARU", "KSHNEV"},          {"SZ_KSHNEV", "SZ_ACSOP1", "KSHNEV"},
    {"SZ_ADOALANY", "UGYFEL", "ADOALANY"},   {"SZ_ADOALANY", "FORGFEJ", "UGYFELADOALANY"},
    {"SZ_UGYNOK", "UGYFEL", "UGYNOK"},       {"SZ_UGYNOK", "FORGFEJ", "UGYNOK"},
    {"SZ_BESZKTG", "FORGVEG", "KTGTIPUS"},
};
// Whether kCodeUsers names users of the table's codes.
bool IsGuardedCodeTable(std::string_view table);
// The first table (kCodeUsers order) of the connection's database that names the code of the
// code table; empty when none does or the table has no users listed. A user table or column that
// database lacks names no code. Locked: the code's row is locked first (in the connection's open
// transaction, LockRowsBySelect), so that the answer holds until its commit.
std::string CodeUserTable(db::Connection& c, std::string_view table, const std::string& code,
                          bool locked = false);
// Why a change to a code table's row may not be applied: a deletion (newCode empty) or a change
// of its code (newCode other than code) while a table of kCodeUsers names the code (the refusal
// names that table, as InUseRefusal, or "A kód nem módosítható, mert szerepel a(z) " + table +
// " táblában."); empty when it may. Locked as CodeUserTable.
std::string CodeChangeRefusal(db::Connection& c, std::string_view table, const std::string& code,
                              const std::optional<std::string>& newCode, bool locked = false);

}  // namespace zerib::core
