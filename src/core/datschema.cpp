// What the connected database's schema holds, read from its system tables, so that one
// program runs on databases of different ages.

#include <algorithm>
#include <cctype>
#include <string>

#include "dat.h"
#include "platform/db/errors.h"
#include "platform/db/sqlparams.h"
#include "queryuser.h"
#include "sqlname.h"

namespace zerib::core {

namespace {

using db::upperAscii;

// Only spaces are cut, not tabs or line breaks. A text of nothing but spaces gives an empty
// string, which AppendColumnDefs skips.
std::string trimmed(std::string_view text) {
    auto begin = text.find_first_not_of(' ');
    if (begin == std::string_view::npos) return {};
    return std::string(text.substr(begin, text.find_last_not_of(' ') - begin + 1));
}

// These three types count as one: FieldTypeName calls them all VARCHAR, and AppendColumnDefs
// declares them all with their size.
bool isTextType(db::FieldType type) {
    return type == db::FieldType::String || type == db::FieldType::FixedChar ||
           type == db::FieldType::WideString;
}

bool isIntegerType(db::FieldType type) {
    return type == db::FieldType::SmallInt || type == db::FieldType::Integer ||
           type == db::FieldType::Word || type == db::FieldType::LargeInt;
}

// Size and display width are set together, so that a field never shows a different number of
// characters from what its column is declared with.
void setWidth(db::Field& field, int width) {
    field.SetSize(width);
    field.SetDisplayWidth(width);
}

}  // namespace

// An empty driver name counts as INTRBASE and asks the system tables; another driver is tried by
// reading the table. The name is compared as passed, without the upper-casing ColumnSqlType does,
// so it must have the case the system tables store.
bool Td::TableExists(std::string_view tableName) {
    if (!DbDriverName.empty() && DbDriverName != "INTRBASE") {
        // Without the system tables a table exists when it can be read; a name that could
        // not be one exists nowhere.
        if (!isPlainSqlName(tableName)) return false;
        // The failure of the statement is the answer here: a database error means "no such table"
        // and does not reach the caller.
        try {
            db::Query probe(db1);
            probe.SQL().Assign({"Select count(*) from " + std::string(tableName)});
            probe.Open();
            return true;
        } catch (const db::DatabaseError&) {
            return false;
        }
    }
    db::Query probe(db1);
    // A table a query user made is his own work, never one the program looks for.
    probe.SQL().Assign({"Select Count(*) DARAB", "From RDB$RELATIONS",
                        "WHERE RDB$RELATION_NAME = :tname",
                        "and Coalesce(RDB$OWNER_NAME, '') not starting with :queryuser"});
    // The Coalesce in the statement keeps tables whose owner is null: without it the owner test
    // would give null and such a table would not be counted.
    OpenQueryParams(probe, {"tname", "queryuser"}, false, {tableName, kQueryUserPrefix});
    return probe.FieldByName("DARAB").AsInteger() != 0;
}

// Both outcomes fill the three out parameters: a column not found leaves 0, false and "nil", so a
// caller that ignores the result still reads defined values. It shares q_IBfielddef with
// ColumnSqlType, and each call replaces the rows of the one before.
bool Td::ColumnInfo(std::string_view tableName, std::string_view columnName, int& length,
                    bool& notNull, std::string& typeName) {
    OpenQueryParams(q_IBfielddef, {"tname", "fname"}, false, {tableName, columnName});
    if (q_IBfielddef.IsEmpty()) {
        length = 0;
        notNull = false;
        typeName = "nil";
        return false;
    }
    length = static_cast<int>(q_IBfielddef.FieldByName("FIELD_LENGTH").AsInteger());
    typeName = IbTypeToSqlName(q_IBfielddef.FieldByName("FIELD_TYPE").AsString());
    // Names beginning with RDB$ are domains the server makes itself for columns declared without
    // one, so they are not looked up. DomainNotNull reads through another query, so q_IBfielddef
    // keeps its row.
    const std::string domain = q_IBfielddef.FieldByName("FIELD_SOURCE").AsString();
    // NOT NULL may stand on the column or on its domain.
    notNull = q_IBfielddef.FieldByName("NULL_FLAG").AsInteger() == 1 ||
              (!domain.starts_with("RDB$") && DomainNotNull(domain));
    return true;
}

// Gives the type as a declaration can use it: VARYING of length 20 becomes "VARCHAR(20)", LONG
// becomes "INTEGER" and DOUBLE becomes "DOUBLE PRECISION". A column not found gives "-", which
// callers must test for before putting the result into a statement.
std::string Td::ColumnSqlType(std::string_view tableName, std::string_view columnName) {
    OpenQueryParams(q_IBfielddef, {"tname", "fname"}, false,
                    {upperAscii(tableName), upperAscii(columnName)});
    if (q_IBfielddef.IsEmpty()) return "-";
    std::string type = IbTypeToSqlName(q_IBfielddef.FieldByName("FIELD_TYPE").AsString());
    if (type == "VARCHAR")
        type += "(" + q_IBfielddef.FieldByName("FIELD_LENGTH").AsString() + ")";
    else if (type == "DOUBLE")
        type = "DOUBLE PRECISION";
    return type;
}

// A domain that is not found counts as one that allows null.
bool Td::DomainNotNull(std::string_view domainName) {
    OpenQueryParams(q_IBDomain, {"domain_name"}, false, {domainName});
    return !q_IBDomain.IsEmpty() && q_IBDomain.FieldByName("NULL_FLAG").AsInteger() == 1;
}

// Other names pass unchanged, DOUBLE among them, which is why ColumnSqlType completes that one
// itself.
std::string Td::IbTypeToSqlName(std::string_view systemTypeName) {
    if (systemTypeName == "VARYING") return "VARCHAR";
    if (systemTypeName == "LONG") return "INTEGER";
    if (systemTypeName == "SHORT") return "SMALLINT";
    return std::string(systemTypeName);
}

// CopyFieldsToParams chooses its replacement for a null by these very strings, so a changed or new
// name here must be followed there.
std::string Td::FieldTypeName(db::FieldType type) {
    if (isTextType(type)) return "VARCHAR";
    switch (type) {
        case db::FieldType::SmallInt:
            return "SMALLINT";
        case db::FieldType::Integer:
        case db::FieldType::Word:
        case db::FieldType::LargeInt:
            return "INTEGER";
        case db::FieldType::Boolean:
            return "BOOLEAN";
        case db::FieldType::Float:
            return "FLOAT";
        case db::FieldType::Blob:
            return "BLOB";
        case db::FieldType::Memo:
            return "MEMO";
        default:
            return "Unknown";
    }
}

// keyCount goes both ways. Coming in, it says how many leading columns may stand for the key when
// the table declares none, 0 meaning no such substitute; going out, it is the count for the list.
// With 2 and a keyless table of columns A, B, C the list is "A,B" and the count 2. With another
// driver the list is empty and the count 0.
void Td::PrimaryKeyFields(std::string_view tableName, int& keyCount, std::string& fields) {
    fields.clear();
    int count = 0;
    if (DbDriverName == "INTRBASE") {
        OpenQueryParams(q_IBtablekeys, {"pkeytype", "ptable"}, false, {"PRIMARY KEY", tableName});
        for (q_IBtablekeys.First(); !q_IBtablekeys.Eof(); q_IBtablekeys.Next()) {
            if (count++) fields += ",";
            fields += q_IBtablekeys.FieldByName("FIELD_NAME").AsString();
        }
        if (count == 0 && keyCount > 0) {
            db::Query probe(db1);
            // The condition matches no row: the probe serves only for the column definitions, in
            // the table's order. A table name cannot be a parameter, so it is checked before it
            // enters the text.
            probe.SQL().Assign({"SELECT * FROM " + checkedSqlName(tableName) + " WHERE 1=2"});
            const std::vector<db::FieldDef> columns = probe.FieldDefs();
            const auto n =
                std::min<std::size_t>(static_cast<std::size_t>(keyCount), columns.size());
            for (std::size_t i = 0; i < n; ++i) fields += (i ? "," : "") + columns[i].Name;
            count = keyCount;
        }
    }
    keyCount = count;
}

// The caller's list is extended and not cleared, unlike in PrimaryKeyFields: "KOD" becomes
// "KOD,NEV" when NEV is required. A column both required and a foreign key is added once.
void Td::RequiredAndForeignKeyFields(std::string_view tableName, std::string& fields) {
    // A name is taken as listed when it occurs anywhere in the list.
    auto add = [&fields](const std::string& name) {
        if (fields.find(name) == std::string::npos) fields += "," + name;
    };
    OpenQueryParams(q_ibnotnull, {"tabla"}, false, {tableName});
    for (q_ibnotnull.First(); !q_ibnotnull.Eof(); q_ibnotnull.Next())
        if (q_ibnotnull.FieldByName("RDB$NULL_FLAG").AsString() == "1")
            add(q_ibnotnull.FieldByName("RDB$FIELD_NAME").AsString());
    OpenQueryParams(Q_IBFKeys, {"tabla"}, false, {tableName});
    for (Q_IBFKeys.First(); !Q_IBFKeys.Eof(); Q_IBFKeys.Next())
        add(Q_IBFKeys.FieldByName("FIELDNAME").AsString());
}

// For "nev, db" of table T with a 30-character NEV and an integer DB, the query gains the lines ",
// NEV varchar(30)" and ", DB Integer", and selectColumns becomes ",T.NEV,T.DB". Each piece begins
// with a comma, so the text before it must already hold a column. An empty columns argument leaves
// the outputs as they were.
void Td::AppendColumnDefs(std::string_view columns, std::string_view tableName,
                          std::string& selectColumns, std::string& columnDefs, db::Query& query) {
    if (columns.empty()) return;
    selectColumns.clear();
    columnDefs.clear();
    const std::string table = checkedSqlName(tableName);
    std::vector<std::string> names;
    std::string list;
    std::size_t start = 0;
    while (start < columns.size()) {
        // The min turns "no comma found" into the end of the text, so the last item is cut like
        // the others and the next start ends the loop.
        auto end = std::min(columns.find(',', start), columns.size());
        std::string name = upperAscii(trimmed(columns.substr(start, end - start)));
        if (!name.empty()) {
            // The name is copied into the list before it is moved into names; the other order
            // would append an emptied string.
            list += (list.empty() ? "" : ",") + checkedSqlName(name);
            names.push_back(std::move(name));
        }
        start = end + 1;
    }
    if (names.empty()) return;

    db::Query probe(db1);
    probe.SQL().Assign({"Select", list, "FROM " + table, "Where 1 = 2"});
    const std::vector<db::FieldDef> defs = probe.FieldDefs();
    for (const std::string& name : names) {
        auto def = std::find_if(defs.begin(), defs.end(),
                                [&](const db::FieldDef& f) { return upperAscii(f.Name) == name; });
        if (def == defs.end()) continue;
        std::string type;
        if (isTextType(def->DataType))
            type = "varchar(" + std::to_string(def->Size) + ")";
        else if (isIntegerType(def->DataType))
            type = "Integer";
        else if (def->DataType == db::FieldType::Float)
            type = "Float";
        else
            continue;
        // Columns of other types never get this far, so the definitions and the select list hold
        // the same columns in the same order.
        const std::string line = ", " + name + " " + type;
        query.SQL().Add(line);
        columnDefs += line;
        selectColumns += "," + table + "." + name;
    }
}

// Must run before the dataset opens, as the widths follow the connected database. SZAMLASZAM and
// SZALLEVSZ are looked up one by one, while the document numbers share the width already learnt
// from the schema.
void Td::q_forgfejBeforeOpen(db::Dataset& dataset) {
    for (const char* name : {"SZAMLASZAM", "SZALLEVSZ"}) {
        db::Field* field = dataset.FindField(name);
        int length = 0;
        bool notNull = false;
        std::string type;
        // The order of the tests spares a query for a field the dataset lacks, and length is used
        // only when the column was found.
        if (field && ColumnInfo("FORGFEJ", name, length, notNull, type)) setWidth(*field, length);
    }
    if (DocNumberWidth <= 0) return;  // the schema has not been read yet
    for (const char* name : {"BIZONYLAT", "ALAPBIZSZ", "AJANLATSZ", "RENDELESSZ", "KOMISSIO",
                             "STORNOBIZ", "ELOLEGSZLA"})
        if (db::Field* field = dataset.FindField(name)) setWidth(*field, DocNumberWidth);
}

// Does for one field of any dataset what q_forgfejBeforeOpen does for its list. An unknown width
// or a missing field changes nothing.
void Td::sizeDocNumberField(db::Dataset& dataset, std::string_view name) {
    if (DocNumberWidth <= 0) return;
    if (db::Field* field = dataset.FindField(name)) setWidth(*field, DocNumberWidth);
}

}  // namespace zerib::core
