#pragma once
// What the three stock lists (warehouse stock, below-minimum stock, slow-moving articles) share:
// a statement built in code with every typed value bound as a parameter, code lists bound item
// by item.

#include <map>
#include <string>
#include <vector>

namespace zerib::db {
class Query;
}

namespace zerib::reports {

// A statement's lines and the values of its parameters by name.
struct StockListStatement {
    std::vector<std::string> Lines;
    std::map<std::string, std::string> Params;

    // Binds value to :name and returns ":name".
    std::string Bind(const std::string& name, const std::string& value);
    // "(:prefix0,:prefix1,...)" with the list's codes bound one by one; the list must hold a code.
    std::string BindList(const std::string& prefix, const std::vector<std::string>& codes);
    // The lines joined by line breaks.
    std::string Text() const;
};

// Closes the query and gives it the statement's lines and parameter values.
void AssignStockListStatement(db::Query& query, const StockListStatement& statement);

}  // namespace zerib::reports
