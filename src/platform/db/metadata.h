#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zerib::db {

class Connection;

// A column as the system tables describe it. Names are compared exactly: the schema keeps
// them in upper case, so callers pass upper-case names.
struct ColumnDef {
    std::string name;
    std::string
        typeName;  // the engine's type name: VARYING, TEXT, SHORT, LONG, DOUBLE, TIMESTAMP, BLOB...
    int charLength = 0;  // declared length in characters of a text column
    int byteLength = 0;  // stored length in bytes
    int scale = 0;
    int subType = 0;
    bool notNull = false;  // on the column or on its domain
    std::string domain;    // the column's domain (RDB$... for columns declared without one)
    int position = 0;
};

struct ForeignKey {
    std::string name;
    std::string table;
    std::vector<std::string> columns;
    std::string referencedTable;
    std::vector<std::string> referencedColumns;
    std::string onUpdate;  // RESTRICT, CASCADE, SET NULL, SET DEFAULT
    std::string onDelete;
};

struct DomainDef {
    std::string name;
    std::string typeName;
    int charLength = 0;
    bool notNull = false;
    std::string defaultSource;
};

bool tableExists(Connection& c, std::string_view table);
std::optional<ColumnDef> columnInfo(Connection& c, std::string_view table, std::string_view column);
// columnInfo of a column that is there, read once per connection: checks run for every line
// of a document would otherwise read the system tables each time. What was read is forgotten
// when the connection changes the schema or disconnects; a column not found is read again.
std::optional<ColumnDef> rememberedColumnInfo(Connection& c, std::string_view table,
                                              std::string_view column);
// tableColumns of a table that is there, remembered and forgotten as rememberedColumnInfo.
std::vector<ColumnDef> rememberedTableColumns(Connection& c, std::string_view table);
// For the layer's own use: the connection changed the schema or went away.
void forgetSchema(const Connection& c);
std::vector<ColumnDef> tableColumns(Connection& c, std::string_view table);
// The primary key's columns in key order; empty for a table without one.
std::vector<std::string> primaryKeyColumns(Connection& c, std::string_view table);
// Foreign keys declared on the table (it is the referencing side).
std::vector<ForeignKey> foreignKeys(Connection& c, std::string_view table);
std::optional<DomainDef> domainInfo(Connection& c, std::string_view domain);

}  // namespace zerib::db
