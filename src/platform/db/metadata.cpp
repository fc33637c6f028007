/*
 * Reads the schema of a database from its system tables: tables, columns, primary and foreign
 * keys, and domains. Each plain reader runs one statement on the given connection and copies what
 * it needs into its own result. The remembered variants put a cache in front of columnInfo and
 * tableColumns, shared by the whole process under one mutex and split by connection. forgetSchema
 * must be called when a connection changes the schema or goes away, or the cache goes on answering
 * with the old columns.
 */
#include "metadata.h"

#include <map>
#include <mutex>
#include <utility>

#include "statement.h"

namespace zerib::db {

namespace {

// Ends inside the WHERE clause so that callers can append a further condition or an ORDER BY.
// readColumn reads by position and counts on this order of columns. The left join keeps a column
// whose type has no name in RDB$TYPES.
const char* kColumnSelect =
    "SELECT RF.RDB$FIELD_NAME, T.RDB$TYPE_NAME, F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_LENGTH, "
    "F.RDB$FIELD_SCALE, F.RDB$FIELD_SUB_TYPE, RF.RDB$NULL_FLAG, F.RDB$NULL_FLAG, "
    "RF.RDB$FIELD_SOURCE, RF.RDB$FIELD_POSITION "
    "FROM RDB$RELATION_FIELDS RF "
    "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
    "LEFT JOIN RDB$TYPES T ON T.RDB$FIELD_NAME = 'RDB$FIELD_TYPE' AND T.RDB$TYPE = "
    "F.RDB$FIELD_TYPE "
    "WHERE RF.RDB$RELATION_NAME = :tname";

ColumnDef readColumn(Statement& q) {
    ColumnDef c;
    c.name = q.value(0).asString();
    c.typeName = q.value(1).asString();
    c.charLength = static_cast<int>(q.value(2).asInteger());
    c.byteLength = static_cast<int>(q.value(3).asInteger());
    c.scale = static_cast<int>(q.value(4).asInteger());
    c.subType = static_cast<int>(q.value(5).asInteger());
    // The flag may sit on the column or on its domain: a column declared without NOT NULL over a
    // NOT NULL domain still counts as notNull.
    c.notNull = q.value(6).asInteger() == 1 || q.value(7).asInteger() == 1;
    c.domain = q.value(8).asString();
    c.position = static_cast<int>(q.value(9).asInteger());
    return c;
}

// What each connection has read of its columns: single columns by table and column, whole
// tables by name. Only what was found is kept: a column or table not there is read again.
struct RememberedSchema {
    std::map<std::pair<std::string, std::string>, std::optional<ColumnDef>> columns;
    std::map<std::string, std::vector<ColumnDef>> tables;
};

// Keyed by the connection's address, so an entry must be gone before its connection is: a later
// one at the same address would find the old columns.
struct RememberedColumns {
    std::mutex mutex;
    std::map<const Connection*, RememberedSchema> byConnection;
};

RememberedColumns& remembered() {
    static RememberedColumns r;
    return r;
}

bool found(const std::optional<ColumnDef>& column) {
    return column.has_value();
}
// An empty list stands for a table not there, so it is not kept and a table created later is seen.
bool found(const std::vector<ColumnDef>& columns) {
    return !columns.empty();
}

// What the connection keeps under the key in one part of its schema, else what read() gives,
// kept when it was found. The engine is read outside the lock.
template <class Key, class Value, class Read>
Value rememberedOr(const Connection& c, std::map<Key, Value> RememberedSchema::*part, Key key,
                   Read read) {
    RememberedColumns& r = remembered();
    {
        std::lock_guard lock(r.mutex);
        auto conn = r.byConnection.find(&c);
        if (conn != r.byConnection.end()) {
            auto it = (conn->second.*part).find(key);
            // The copy is made while the lock is held, since another thread may forget the entry
            // once it is released.
            if (it != (conn->second.*part).end()) return it->second;
        }
    }
    // A slow read holds up no other lookup this way. Two threads may both miss and both read; the
    // one that stores last overwrites the other's entry.
    Value value = read();
    if (found(value)) {
        std::lock_guard lock(r.mutex);
        (r.byConnection[&c].*part)[std::move(key)] = value;
    }
    return value;
}

}  // namespace

std::optional<ColumnDef> rememberedColumnInfo(Connection& c, std::string_view table,
                                              std::string_view column) {
    return rememberedOr(c, &RememberedSchema::columns,
                        std::pair{std::string(table), std::string(column)},
                        [&] { return columnInfo(c, table, column); });
}

std::vector<ColumnDef> rememberedTableColumns(Connection& c, std::string_view table) {
    return rememberedOr(c, &RememberedSchema::tables, std::string(table),
                        [&] { return tableColumns(c, table); });
}

void forgetSchema(const Connection& c) {
    RememberedColumns& r = remembered();
    std::lock_guard lock(r.mutex);
    r.byConnection.erase(&c);
}

bool tableExists(Connection& c, std::string_view table) {
    Statement q(c, "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :tname");
    q.setParam("tname", table);
    q.open();
    // COUNT(*) without grouping gives exactly one row, holding 0 for an unknown table, so the
    // result of fetch is not needed.
    q.fetch();
    bool found = q.value(0).asInteger() != 0;
    q.close();
    return found;
}

std::optional<ColumnDef> columnInfo(Connection& c, std::string_view table,
                                    std::string_view column) {
    Statement q(c, std::string(kColumnSelect) + " AND RF.RDB$FIELD_NAME = :fname");
    q.setParam("tname", table);
    q.setParam("fname", column);
    q.open();
    if (!q.fetch()) return std::nullopt;
    ColumnDef d = readColumn(q);
    q.close();
    return d;
}

// An unknown table gives an empty list, not an error.
std::vector<ColumnDef> tableColumns(Connection& c, std::string_view table) {
    Statement q(c, std::string(kColumnSelect) + " ORDER BY RF.RDB$FIELD_POSITION");
    q.setParam("tname", table);
    q.open();
    std::vector<ColumnDef> out;
    while (q.fetch()) out.push_back(readColumn(q));
    return out;
}

std::vector<std::string> primaryKeyColumns(Connection& c, std::string_view table) {
    Statement q(c,
                "SELECT S.RDB$FIELD_NAME FROM RDB$RELATION_CONSTRAINTS RC "
                "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = RC.RDB$INDEX_NAME "
                "WHERE RC.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' AND RC.RDB$RELATION_NAME = :tname "
                "ORDER BY S.RDB$FIELD_POSITION");
    q.setParam("tname", table);
    q.open();
    std::vector<std::string> out;
    while (q.fetch()) out.push_back(q.value(0).asString());
    return out;
}

// One row comes per column of a key, and the shared segment position pairs each column with the
// one it refers to. A key on (A, B) referring to (X, Y) comes as A with X, then B with Y.
std::vector<ForeignKey> foreignKeys(Connection& c, std::string_view table) {
    Statement q(
        c,
        "SELECT RC.RDB$CONSTRAINT_NAME, S.RDB$FIELD_NAME, PK.RDB$RELATION_NAME, "
        "PS.RDB$FIELD_NAME, REF.RDB$UPDATE_RULE, REF.RDB$DELETE_RULE "
        "FROM RDB$RELATION_CONSTRAINTS RC "
        "JOIN RDB$REF_CONSTRAINTS REF ON REF.RDB$CONSTRAINT_NAME = RC.RDB$CONSTRAINT_NAME "
        "JOIN RDB$RELATION_CONSTRAINTS PK ON PK.RDB$CONSTRAINT_NAME = REF.RDB$CONST_NAME_UQ "
        "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = RC.RDB$INDEX_NAME "
        "JOIN RDB$INDEX_SEGMENTS PS ON PS.RDB$INDEX_NAME = PK.RDB$INDEX_NAME "
        "AND PS.RDB$FIELD_POSITION = S.RDB$FIELD_POSITION "
        "WHERE RC.RDB$CONSTRAINT_TYPE = 'FOREIGN KEY' AND RC.RDB$RELATION_NAME = :tname "
        "ORDER BY RC.RDB$CONSTRAINT_NAME, S.RDB$FIELD_POSITION");
    q.setParam("tname", table);
    q.open();
    std::vector<ForeignKey> out;
    while (q.fetch()) {
        std::string name = q.value(0).asString();
        // Relies on the ordering by constraint name: a key's rows stand together, so a changed
        // name starts a new key. Both column lists then grow in the same step, which keeps them
        // equally long and matched by index.
        if (out.empty() || out.back().name != name) {
            ForeignKey k;
            k.name = name;
            k.table = std::string(table);
            k.referencedTable = q.value(2).asString();
            k.onUpdate = q.value(4).asString();
            k.onDelete = q.value(5).asString();
            out.push_back(std::move(k));
        }
        out.back().columns.push_back(q.value(1).asString());
        out.back().referencedColumns.push_back(q.value(3).asString());
    }
    return out;
}

// Also finds the domains the engine makes for columns declared without one, as they are rows of
// RDB$FIELDS too; ColumnDef::domain can be passed in directly.
std::optional<DomainDef> domainInfo(Connection& c, std::string_view domain) {
    Statement q(c,
                "SELECT F.RDB$FIELD_NAME, T.RDB$TYPE_NAME, F.RDB$CHARACTER_LENGTH, "
                "F.RDB$NULL_FLAG, F.RDB$DEFAULT_SOURCE FROM RDB$FIELDS F "
                "LEFT JOIN RDB$TYPES T ON T.RDB$FIELD_NAME = 'RDB$FIELD_TYPE' "
                "AND T.RDB$TYPE = F.RDB$FIELD_TYPE WHERE F.RDB$FIELD_NAME = :dname");
    q.setParam("dname", domain);
    q.open();
    if (!q.fetch()) return std::nullopt;
    DomainDef d;
    d.name = q.value(0).asString();
    d.typeName = q.value(1).asString();
    d.charLength = static_cast<int>(q.value(2).asInteger());
    d.notNull = q.value(3).asInteger() == 1;
    d.defaultSource = q.value(4).asString();
    q.close();
    return d;
}

}  // namespace zerib::db
