#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/altprocnames.h"
#include "core/dat.h"
#include "core/queryuser.h"
#include "core/sqlname.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"
#include "stock/fifo.h"
#include "stock/fifosql.h"
#include "stock/stockfilter.h"

namespace zerib::stock {

std::string BoundList(const std::string& column, const std::vector<std::string>& codes,
                      const std::string& prefix, FifoParams& params) {
    if (codes.empty()) return "1 = 0";
    std::string list;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const std::string name = prefix + std::to_string(i);
        list += (i ? ", :" : ":") + name;
        params.emplace_back(name, db::Value(codes[i]));
    }
    return column + " in (" + list + ")";
}

std::string WithTable(const char* sql, const std::string& table) {
    std::string text = sql;
    const std::string name = core::checkedSqlName(table);
    for (std::size_t at = text.find("{T}"); at != std::string::npos; at = text.find("{T}", at))
        text.replace(at, 3, name);
    return text;
}

namespace {

constexpr double kNothing = 1e-9;

const char* const kFixedSalesColumns[] = {"RAKTAR",     "ARUKOD",   "ARUNEV",    "ARUNEV2",
                                          "ARUCSOPORT", "TIPUS",    "BIZONYLAT", "TETELSOR",
                                          "UGYFELNEV",  "TELJKELT", "MENNYISEG", "NETTOAR",
                                          "NETTOERT",   "BESZ_AR",  "BESZ_ERT"};

std::string replaced(std::string text, const std::string& mark, const std::string& by) {
    for (std::size_t at = text.find(mark); at != std::string::npos;
         at = text.find(mark, at + by.size()))
        text.replace(at, mark.size(), by);
    return text;
}

// The dialog's "TABLE.COLUMN" list as bare column names, less those the sales table has
// already or another list brought.
std::string bareFields(const std::string& fields, std::vector<std::string>& taken) {
    std::string list;
    for (std::string name : splitCodeList(fields)) {
        if (const auto dot = name.rfind('.'); dot != std::string::npos) name.erase(0, dot + 1);
        name = text::trim(name);
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        if (name.empty() || std::find(taken.begin(), taken.end(), name) != taken.end()) continue;
        taken.push_back(name);
        list += (list.empty() ? "" : ",") + name;
    }
    return list;
}

// A work-table row's line key (warehouse, article, type, number, line) as the first five values
// of its row.
void bindLine(db::Statement& s, const std::vector<db::Value>& r) {
    s.setParam("raktar", r[0]);
    s.setParam("arukod", r[1]);
    s.setParam("tipus", r[2]);
    s.setParam("bizonylat", r[3]);
    s.setParam("tetelsor", r[4]);
}

class FifoRun {
  public:
    FifoRun(core::Td& td, FifoState& state, const FifoTypeLists& types, const FifoFilter& filter,
            const FifoProgress& progress)
        : td_(td),
          state_(state),
          types_(types),
          f_(filter),
          progress_(progress),
          yearStart_(filter.dateFrom.substr(0, 5) + "01.01") {}

    void run() {
        // The typed conditions are checked before any work table is made or filled.
        articleCondition_ = core::CheckedTypedCondition(td_, "ARU", f_.articleWhere);
        customerCondition_ = core::CheckedTypedCondition(td_, "UGYFEL", f_.customerWhere);
        phase(1);
        prepareLayerTable();
        {
            db::Transaction tx(td_.db1);
            phase(2);
            insertLayers(kFifoOpeningSelect, false);
            phase(3);
            insertLayers(kFifoReceiptSelect, true);
            td_.db1.executeImmediate(
                WithTable(kFifoPairReceiptBookCost.c_str(), state_.layerTable));
            phase(4);
            applySupplierReturns();
            tx.commit();
        }
        phase(5);
        prepareSalesTable();
        db::Transaction tx(td_.db1);
        phase(6);
        insertSales();
        phase(7);
        applyCustomerReturns();
        phase(8);
        match();
        costPairReceipts();
        storeCosts();
        tx.commit();
    }

  private:
    void phase(int n) {
        if (progress_.phase) progress_.phase(n);
    }

    std::string docNumberType() {
        return td_.DocNumberSqlType.empty() ? td_.ColumnSqlType("FORGFEJ", "BIZONYLAT")
                                            : td_.DocNumberSqlType;
    }

    // The work tables live for the session and go with the session's other work tables. The
    // rows are found one by one by their key: without the index each look-up reads the table.
    std::string newTable(const std::string& ddl) {
        const std::string name = core::TempTableName(td_.LoginUserCode, "TMP_");
        const std::string table = core::checkedSqlName(name);
        td_.db1.executeImmediate(replaced(ddl, "{T}", table));
        td_.SessionTempTables.push_back(name);
        td_.db1.executeImmediate("Create Index " + core::checkedSqlName("IX" + name.substr(3)) +
                                 " On " + table + " (RAKTAR, ARUKOD, TIPUS, BIZONYLAT, TETELSOR)");
        return name;
    }

    void dropTable(std::string& name) {
        if (name.empty()) return;
        td_.db1.executeImmediate("Drop Table " + core::checkedSqlName(name));
        std::erase(td_.SessionTempTables, name);
        name.clear();
    }

    void prepareLayerTable() {
        if (!state_.layerTable.empty()) {
            td_.db1.executeImmediate(WithTable("Delete From {T}", state_.layerTable));
            return;
        }
        state_.layerTable = newTable(
            "Create Table {T} (RAKTAR VARCHAR(3) NOT NULL, ARUKOD " +
            td_.ColumnSqlType("ARU", "KOD") +
            " NOT NULL, ARUCSOPORT VARCHAR(3), TIPUS VARCHAR(3), BIZONYLAT " + docNumberType() +
            ", TETELSOR INTEGER, TELJKELT VARCHAR(10), MENNYISEG DOUBLE PRECISION, NETTOAR "
            "DOUBLE PRECISION, MARADEK DOUBLE PRECISION)");
    }

    // The extra fields change the table's columns: another choice makes the table again.
    void prepareSalesTable() {
        const std::string fields = f_.customerFields + "|" + f_.articleFields;
        if (!state_.salesTable.empty() && state_.salesTableFields == fields) {
            td_.db1.executeImmediate(WithTable("Delete From {T}", state_.salesTable));
            return;
        }
        dropTable(state_.salesTable);
        std::vector<std::string> taken(std::begin(kFixedSalesColumns),
                                       std::end(kFixedSalesColumns));
        std::string defs, extraSelect;
        db::Query scratch(td_.db1);
        for (const auto& [table, list] :
             {std::pair{"UGYFEL", f_.customerFields}, std::pair{"ARU", f_.articleFields}}) {
            std::string select, columnDefs;
            td_.AppendColumnDefs(bareFields(list, taken), table, select, columnDefs, scratch);
            defs += columnDefs;
            extraSelect += select;
        }
        state_.extraColumns.clear();
        for (const std::string& column : splitCodeList(extraSelect))
            state_.extraColumns.push_back(column);
        state_.salesTable = newTable(
            "Create Table {T} (RAKTAR VARCHAR(3) NOT NULL, ARUKOD " +
            td_.ColumnSqlType("ARU", "KOD") + " NOT NULL, ARUNEV " +
            td_.ColumnSqlType("ARU", "NEV") + ", ARUNEV2 " + td_.ColumnSqlType("ARU", "NEV2") +
            ", ARUCSOPORT VARCHAR(3), TIPUS VARCHAR(3), BIZONYLAT " + docNumberType() +
            ", TETELSOR INTEGER, UGYFELNEV " + td_.ColumnSqlType("FORGFEJ", "UGYFELNEV") +
            ", TELJKELT VARCHAR(10), MENNYISEG DOUBLE PRECISION, NETTOAR DOUBLE PRECISION, "
            "NETTOERT DOUBLE PRECISION, BESZ_AR DOUBLE PRECISION, BESZ_ERT DOUBLE PRECISION" +
            defs + ")");
        state_.salesTableFields = fields;
    }

    // Warehouse, article condition and group: every phase.
    std::string commonFilter(FifoParams& params, const char* prefix) const {
        std::string where;
        if (const auto codes = splitCodeList(f_.warehouses); !codes.empty())
            where += " and " + BoundList("K.RAKTAR", codes, std::string(prefix) + "r", params);
        if (const auto codes = splitCodeList(f_.groups); !codes.empty())
            where += " and " + BoundList("ARU.CSOPORT1", codes, std::string(prefix) + "g", params);
        if (!articleCondition_.empty()) where += " and " + articleCondition_;
        return where;
    }
    // The customer condition holds for the sales and the customer returns; other issues pass.
    // It is asked of UGYFEL in a subquery: the document's customer may be missing there.
    std::string customerFilter(FifoParams& params, bool returns) const {
        if (customerCondition_.empty()) return {};
        const std::string customer =
            "K.UGYFELKOD in (Select UGYFEL.KOD From UGYFEL Where " + customerCondition_ + ")";
        if (returns) return " and " + customer;
        return " and (Not (" + BoundList("K.TIPUS", types_.sales, "cs", params) + ") or " +
               customer + ")";
    }

    static void bindAll(db::Statement& s, const FifoParams& params) {
        for (const auto& [name, value] : params) s.setParam(name, value);
    }

    void insertLayers(const char* select, bool receipts) {
        FifoParams params;
        std::string sql =
            WithTable("Insert Into {T} (", state_.layerTable) + kFifoLayerColumns + ")" + select;
        if (receipts) {
            sql += std::string(kFifoCardFrom) + " and K.EV = :ev and K.TELJKELT >= :tol and " +
                   "K.MENNYISEG <> 0 and " + BoundList("K.TIPUS", types_.receipts, "t", params) +
                   kFifoNotReplaced;
            params.emplace_back("ev", td_.WorkingYear);
            params.emplace_back("tol", yearStart_);
        }
        sql += commonFilter(params, "f");
        db::Statement s(td_.db1, sql);
        bindAll(s, params);
        s.execute();
    }

    void applySupplierReturns() {
        FifoParams params;
        const std::string sql = std::string(kFifoReturnSelect) + kFifoCardFrom +
                                " and K.EV = :ev and K.TELJKELT >= :tol and " +
                                BoundList("K.TIPUS", types_.supplierReturns, "t", params) +
                                commonFilter(params, "f");
        params.emplace_back("ev", td_.WorkingYear);
        params.emplace_back("tol", yearStart_);
        db::Statement returns(td_.db1, sql);
        bindAll(returns, params);
        db::Statement find(td_.db1, WithTable(kFifoFindLayer, state_.layerTable));
        db::Statement reduce(td_.db1, WithTable(kFifoReduceLayer, state_.layerTable));
        returns.open();
        while (returns.fetch()) {
            if (!findBase(find, returns, "B")) continue;
            reduce.setParam("raktar", returns.value(0));
            reduce.setParam("arukod", returns.value(1));
            reduce.setParam("tipus", find.value(0));
            reduce.setParam("bizonylat", find.value(1));
            reduce.setParam("tetelsor", find.value(2));
            reduce.setParam("mennyiseg", returns.value(7));
            reduce.execute();
            find.close();
        }
    }

    // The line a return refers to: warehouse, article, the letter and the rest of the return's
    // type, the return's base document. Leaves find on the row when there is one.
    static bool findBase(db::Statement& find, const db::Statement& line, const char* letter) {
        const std::string type = text::trim(line.value(2).asString());
        find.setParam("raktar", line.value(0));
        find.setParam("arukod", line.value(1));
        find.setParam("tipus", letter + (type.size() > 1 ? type.substr(1, 2) : std::string()));
        find.setParam("bizonylat", line.value(6));
        find.open();
        return find.fetch();
    }

    std::string salesInsert(const std::string& sign) const {
        std::string columns = kFifoSalesColumns, extra;
        for (const std::string& column : state_.extraColumns) {
            columns += ", " + column.substr(column.find('.') + 1);
            extra += ", " + column;
        }
        return WithTable("Insert Into {T} (", state_.salesTable) + columns + ")" +
               replaced(kFifoSalesSelect, "{SIGN}", sign) + extra + kFifoCardFrom;
    }

    void insertSales() {
        FifoParams params;
        const std::string sql =
            salesInsert("") + " and K.TELJKELT >= :tol and K.TELJKELT <= " + ":ig and " +
            BoundList("K.TIPUS", types_.issues, "t", params) + kFifoNotReplaced +
            commonFilter(params, "f") + customerFilter(params, false);
        params.emplace_back("tol", yearStart_);
        params.emplace_back("ig", f_.dateTo);
        db::Statement s(td_.db1, sql);
        bindAll(s, params);
        s.execute();
    }

    void applyCustomerReturns() {
        FifoParams params;
        const std::string sql = std::string(kFifoReturnSelect) + kFifoCardFrom +
                                " and K.EV = :ev and K.TELJKELT >= :tol and K.TELJKELT <= :ig " +
                                "and K.MENNYISEG > 0 and " +
                                BoundList("K.TIPUS", types_.customerReturns, "t", params) +
                                commonFilter(params, "f") + customerFilter(params, true);
        params.emplace_back("ev", td_.WorkingYear);
        params.emplace_back("tol", yearStart_);
        params.emplace_back("ig", f_.dateTo);
        db::Statement returns(td_.db1, sql);
        bindAll(returns, params);
        db::Statement find(td_.db1, WithTable(kFifoFindSale, state_.salesTable));
        db::Statement reduce(td_.db1, WithTable(kFifoReduceSale, state_.salesTable));
        db::Statement own(td_.db1, salesInsert("-") + kFifoReturnLineKey);
        returns.open();
        while (returns.fetch()) {
            const double qty = returns.value(7).asDouble();
            if (findBase(find, returns, "E")) {
                reduce.setParam("raktar", returns.value(0));
                reduce.setParam("arukod", returns.value(1));
                reduce.setParam("tipus", find.value(0));
                reduce.setParam("bizonylat", find.value(1));
                reduce.setParam("tetelsor", find.value(2));
                reduce.setParam("mennyiseg", qty);
                reduce.setParam("ertek", qty * returns.value(8).asDouble());
                reduce.execute();
                find.close();
                continue;
            }
            own.setParam("tipus", returns.value(2));
            own.setParam("bizonylat", returns.value(3));
            own.setParam("verzio", returns.value(4));
            own.setParam("tetelsor", returns.value(5));
            own.execute();
        }
    }

    // A layer of the run, by its place in `costs_`.
    struct Layer {
        db::Value type, number, line;
        std::size_t id = 0;
        double remaining = 0;
        bool changed = false;
    };
    // A matched sale: its line key (warehouse, article, type, number, line), its quantity and
    // what it took of which layer (negative: a net return put back onto the layer).
    struct Sale {
        std::vector<db::Value> key;
        double quantity = 0;
        std::vector<std::pair<std::size_t, double>> taken;
    };

    static std::string keyOf(const db::Value& warehouse, const db::Value& article,
                             const db::Value& type, const db::Value& number,
                             const db::Value& line) {
        return warehouse.asString() + "\x1f" + article.asString() + "\x1f" + type.asString() +
               "\x1f" + number.asString() + "\x1f" + line.asString();
    }

    // The layer's place in `costs_`, made at the cost given when it has none yet.
    std::size_t layerId(const std::string& key, double cost) {
        const auto [it, added] = layerIds_.try_emplace(key, costs_.size());
        if (added) costs_.push_back(cost);
        return it->second;
    }

    void loadLayers(db::Statement& open, const db::Value& warehouse, const db::Value& article) {
        layers_.clear();
        open.setParam("raktar", warehouse);
        open.setParam("arukod", article);
        open.open();
        while (open.fetch()) {
            const std::string key =
                keyOf(warehouse, article, open.value(0), open.value(1), open.value(2));
            layers_.push_back({open.value(0), open.value(1), open.value(2),
                               layerId(key, open.value(3).asDouble()), open.value(4).asDouble()});
        }
    }

    void storeLayers(db::Statement& store, const db::Value& warehouse, const db::Value& article) {
        for (const Layer& l : layers_) {
            if (!l.changed) continue;
            store.setParam("raktar", warehouse);
            store.setParam("arukod", article);
            store.setParam("tipus", l.type);
            store.setParam("bizonylat", l.number);
            store.setParam("tetelsor", l.line);
            store.setParam("maradek", l.remaining);
            store.execute();
        }
    }

    // q taken from the open layers, oldest first, into `taken`; a net return goes back onto the
    // first open layer. Which layers and how much does not depend on what they cost.
    void consume(double q, std::vector<std::pair<std::size_t, double>>& taken) {
        for (Layer& l : layers_) {
            if (l.remaining <= kNothing) continue;
            if (q < 0) {
                l.remaining -= q;
                l.changed = true;
                taken.emplace_back(l.id, q);
                return;
            }
            if (q <= kNothing) break;
            const double part = std::min(q, l.remaining);
            taken.emplace_back(l.id, part);
            l.remaining -= part;
            l.changed = true;
            q -= part;
        }
    }

    // What a sale took costs at the layers' present costs; the part beyond every layer nothing.
    double costOf(const Sale& sale) const {
        double cost = 0;
        for (const auto& [id, q] : sale.taken) cost += q * costs_[id];
        return cost;
    }

    // A transfer's receiving layer costs what its sending line took out of the other warehouse,
    // per unit of the line. The sending line may have taken receiving layers too, in a circle
    // where a back-dated transfer takes the goods another one brings later: the costs are then
    // the least solution, reached from every such layer at 0 and repeated until no cost moves
    // (goods that no receipt outside the circle stands behind cost nothing, as the part of an
    // issue beyond every layer). A layer whose sending line is not in the run keeps the cost its
    // line was booked at.
    void costPairReceipts() {
        std::map<std::string, std::size_t> saleOf;
        for (std::size_t i = 0; i < sales_.size(); ++i) {
            const auto& k = sales_[i].key;
            saleOf[keyOf(k[0], k[1], k[2], k[3], k[4])] = i;
        }
        const std::string sql =
            replaced(WithTable(kFifoPairReceiptSendingLines.c_str(), state_.layerTable), "{S}",
                     core::checkedSqlName(state_.salesTable));
        db::Statement layers(td_.db1, sql);
        std::set<std::size_t> costed;
        layers.open();
        while (layers.fetch()) {
            const auto sale = saleOf.find(keyOf(layers.value(5), layers.value(6), layers.value(7),
                                                layers.value(8), layers.value(9)));
            if (sale == saleOf.end()) continue;
            const std::size_t id = layerId(keyOf(layers.value(0), layers.value(1), layers.value(2),
                                                 layers.value(3), layers.value(4)),
                                           0);
            // One sending line a layer: a second would pull its cost to and fro for ever.
            if (!costed.insert(id).second) continue;
            receiving_.push_back({{layers.value(0), layers.value(1), layers.value(2),
                                   layers.value(3), layers.value(4)},
                                  id,
                                  sale->second});
        }
        for (const Receiving& r : receiving_) costs_[r.layer] = 0;
        // Each round only raises the costs towards the least solution; the cap only guards
        // against a circle that settles too slowly to matter.
        constexpr int kMaxRounds = 100000;
        for (int round = 0; round < kMaxRounds; ++round) {
            bool settled = true;
            for (const Receiving& r : receiving_) {
                const Sale& sale = sales_[r.sale];
                const double cost = costOf(sale) / sale.quantity;
                if (std::abs(cost - costs_[r.layer]) > 1e-9 * (1 + std::abs(cost)))
                    settled = false;
                costs_[r.layer] = cost;
            }
            if (settled) break;
        }
    }

    // The sales' costs and the receiving layers' costs, once, as the matching and the circle
    // of transfers left them.
    void storeCosts() {
        db::Statement cost(td_.db1, WithTable(kFifoSetCost, state_.salesTable));
        for (const Sale& sale : sales_) {
            const double value = costOf(sale);
            bindLine(cost, sale.key);
            cost.setParam("ertek", value);
            cost.setParam("ar", value / sale.quantity);
            cost.execute();
        }
        db::Statement set(td_.db1, WithTable(kFifoSetLayerCost, state_.layerTable));
        for (const Receiving& r : receiving_) {
            bindLine(set, r.key);
            set.setParam("ar", costs_[r.layer]);
            set.execute();
        }
    }

    // Every sale matched against the open layers of its warehouse: which layers it takes and
    // how much, the layers' remaining quantities stored.
    void match() {
        db::Statement count(td_.db1, WithTable(kFifoCountSales, state_.salesTable));
        count.open();
        const int total = count.fetch() ? static_cast<int>(count.value(0).asInteger()) : 0;
        count.close();
        if (progress_.matchingStarted) progress_.matchingStarted(total);
        db::Statement sales(td_.db1, WithTable(kFifoMatchSales, state_.salesTable));
        db::Statement open(td_.db1, WithTable(kFifoOpenLayers, state_.layerTable));
        db::Statement store(td_.db1, WithTable(kFifoSetRemaining, state_.layerTable));
        sales.open();
        while (sales.fetch()) {
            std::vector<db::Value> row = sales.takeRow();
            const double q = row[5].asDouble();
            row.resize(5);
            sales_.push_back({std::move(row), q, {}});
        }
        std::string group;
        for (std::size_t i = 0; i < sales_.size(); ++i) {
            Sale& sale = sales_[i];
            const std::string key = sale.key[0].asString() + "\x1f" + sale.key[1].asString();
            if (key != group) {
                if (i) storeLayers(store, sales_[i - 1].key[0], sales_[i - 1].key[1]);
                group = key;
                loadLayers(open, sale.key[0], sale.key[1]);
            }
            consume(sale.quantity, sale.taken);
            if (progress_.rowMatched) progress_.rowMatched();
        }
        if (!sales_.empty()) storeLayers(store, sales_.back().key[0], sales_.back().key[1]);
    }

    // A receiving layer whose sending line is matched: its key, its place in `costs_`, and its
    // sending line's place in `sales_`.
    struct Receiving {
        std::vector<db::Value> key;
        std::size_t layer = 0, sale = 0;
    };

    core::Td& td_;
    FifoState& state_;
    const FifoTypeLists& types_;
    const FifoFilter& f_;
    const FifoProgress& progress_;
    const std::string yearStart_;
    std::string articleCondition_, customerCondition_;  // bracketed, checked; empty: none
    std::vector<Layer> layers_;
    std::vector<Sale> sales_;
    std::vector<double> costs_;  // every layer's cost met, by its place
    std::map<std::string, std::size_t> layerIds_;
    std::vector<Receiving> receiving_;
};

}  // namespace

void ComputeFifo(core::Td& td, FifoState& state, const FifoTypeLists& types,
                 const FifoFilter& filter, const FifoProgress& progress) {
    state.last.reset();
    FifoRun(td, state, types, filter, progress).run();
    state.last = filter;
}

}  // namespace zerib::stock
