/*
 * Helpers for statements over a varying set of document numbers and for copying table rows with
 * some columns replaced; parameterList and bindNumbers have to be used with the same number of
 * elements.
 */
#include "stock/rkozisql.h"

#include "platform/db/connection.h"
#include "platform/db/statement.h"

namespace zerib::stock::rkozisql {

// Three numbers give " (:n0, :n1, :n2)", with the leading blank that lets it follow "in". Zero
// gives only ")", so callers need at least one number.
std::string parameterList(std::size_t count) {
    std::string list;
    for (std::size_t i = 0; i < count; ++i) list += (i == 0 ? " (:n" : ", :n") + std::to_string(i);
    return list + ")";
}

void bindNumbers(db::Statement& s, const std::vector<std::string>& numbers) {
    for (std::size_t i = 0; i < numbers.size(); ++i)
        s.setParam("n" + std::to_string(i), numbers[i]);
}

void copyRows(db::Connection& connection, const std::string& Table, const std::string& WhereSql,
              const std::map<std::string, db::Value>& Params,
              const std::map<std::string, db::Value>& Changes) {
    db::Statement source(connection, "Select * From " + Table + " Where " + WhereSql);
    for (const auto& [name, value] : Params) source.setParam(name, value);
    source.open();
    // All rows are read and the query closed before the first insert, so rows added to the same
    // table cannot turn up in the query.
    std::vector<std::vector<db::Value>> rows;
    while (source.fetch()) rows.push_back(source.row());
    const std::vector<db::FieldInfo> fields = source.fields();
    source.close();
    if (rows.empty()) return;
    std::string columns, values;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        columns += (i ? ", " : "") + fields[i].name;
        values += (i ? ", :c" : ":c") + std::to_string(i);
    }
    db::Statement insert(connection,
                         "Insert Into " + Table + " (" + columns + ") Values (" + values + ")");
    for (const std::vector<db::Value>& row : rows) {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            // The name must match the column exactly, upper and lower case included; a change that
            // matches no column is silently ignored.
            const auto change = Changes.find(fields[i].name);
            insert.setParam("c" + std::to_string(i),
                            change != Changes.end() ? change->second : row[i]);
        }
        insert.execute();
    }
}

}  // namespace zerib::stock::rkozisql
