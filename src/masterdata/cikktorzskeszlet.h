#pragma once

#include <string>
#include <utility>
#include <vector>

// The stock side of the article form: the stock of the current article by warehouse with a
// total row, the line comments of its open orders, and its free stock in a remote database.
namespace zerib::core {
class Td;
}
namespace zerib::db {
class Connection;
}

namespace zerib::masterdata {

// Which warehouses the stock grid counts.
enum class WarehouseScope { All, Local, Marked };
// The condition line of the scope ("" for every warehouse); the movement card takes it too.
std::string WarehouseConditionLine(WarehouseScope scope);

// The stock of the article :kod by warehouse (SORREND 0) and the total row "Ösz" (SORREND
// 1); with consumption also FOGYAS and FOGYASEEV.
std::vector<std::string> ArticleStockQuery(WarehouseScope scope, bool consumption);

// The line comments of the article's active document lines: TIPUS + " " + BIZONYLAT + " " +
// quantity + " " + unit + " * " + KOMMENT.
std::vector<std::string> OpenOrderLineComments(core::Td& td, const std::string& articleCode,
                                               const std::string& unit);

// The free stock of an article in the warehouses a remote database lets be seen.
struct RemoteStock {
    std::vector<std::string> visibleWarehouses;  // SZ_RAKTAR with TAVOLLAT 'I'
    std::vector<std::pair<std::string, double>> freeStock;
};
RemoteStock ReadRemoteStock(db::Connection& remote, const std::string& articleCode);
// The lines shown for it: one "Raktár= ..., szabad készlet= ..." per warehouse.
std::vector<std::string> RemoteStockLines(const RemoteStock& stock);

}  // namespace zerib::masterdata
