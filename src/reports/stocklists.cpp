/*
 * Collects a statement's lines and named values, and hands both to a query.
 */
#include "reports/stocklists.h"

#include "platform/db/query.h"
#include "platform/text/utf8.h"

namespace zerib::reports {

// Binding the same name again replaces its earlier value.
std::string StockListStatement::Bind(const std::string& name, const std::string& value) {
    Params[name] = value;
    return ":" + name;
}

std::string StockListStatement::BindList(const std::string& prefix,
                                         const std::vector<std::string>& codes) {
    std::string in = "(";
    // Prefix "raktar" with two codes gives "(:raktar0,:raktar1)".
    for (std::size_t i = 0; i < codes.size(); ++i)
        in += (i ? "," : "") + Bind(prefix + std::to_string(i), codes[i]);
    return in + ")";
}

std::string StockListStatement::Text() const {
    std::string text;
    for (const std::string& line : Lines) text += line + "\n";
    return text;
}

void AssignStockListStatement(db::Query& query, const StockListStatement& statement) {
    query.Close();
    query.SQL().Assign(statement.Lines);
    // Values follow the SQL because parameters are looked up by name in the assigned statement.
    for (const auto& [name, value] : statement.Params) query.ParamByName(name).SetAsString(value);
}

}  // namespace zerib::reports
