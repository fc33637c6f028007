#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/codetables.h"

// The supplier-order proposal worksheet: what to order from one supplier, computed from the
// stock buckets of the articles in the counted warehouses into a per-user work table, corrected
// row by row, saved under a name and opened again, and finally stored as one supplier order (or
// a stock request between warehouses) in one transaction.
namespace zerib::core {
class Td;
class ReportWorkTable;
}  // namespace zerib::core

namespace zerib::db {
class Statement;
}

namespace zerib::orders {

// What creates a need (the items of "Megrendeljük, ha").
enum class ProposalNeed { CustomerOrders = 0, FillToMinimum = 1, Always = 2 };
// Which stock is counted (the items of "Készlet, amit figyelünk").
enum class ProposalStock { OnHand = 0, Free = 1 };

// The codes of a list typed as "A,B," (blanks around a code dropped, empty items skipped).
std::vector<std::string> ProposalListItems(const std::string& List);
// ":p0,:p1,..." for an "in (...)" of Count items, and the items bound to them one by one.
std::string ListPlaceholders(const std::string& Prefix, std::size_t Count);
void BindListItems(db::Statement& Statement, const std::string& Prefix,
                   const std::vector<std::string>& Items);

// The quantity of one article from its summed buckets, each read as a whole number (a half
// rounded to the even one).
std::int64_t ProposalNeedQuantity(ProposalNeed Need, double MinStock, double CustomerOrdered,
                                  double SupplierOrdered, double Stock);
// The quantity in whole packs: a positive need with a unit other than 1 goes to the next pack
// when its rest is at least half a pack, else down to the packs begun (at least one pack).
std::int64_t PackedQuantity(std::int64_t Quantity, std::int64_t PackUnit, bool RoundToPacks);
// The same rule where a need of less than half a pack becomes one pack only when
// OnePackForLess (else none); a need of 0 or less is never rounded.
std::int64_t PackedQuantity(std::int64_t Quantity, std::int64_t PackUnit, bool RoundToPacks,
                            bool OnePackForLess);

// The VAT code of an article and its rate (SZ_ADO.ERTEK); empty and 0 without them. The
// statement is prepared once for the lines of a document.
struct ArticleVat {
    std::string Code;
    double Rate = 0;
};
class ArticleVatReader {
  public:
    explicit ArticleVatReader(core::Td& td);
    ~ArticleVatReader();
    ArticleVat Of(const std::string& Article);

  private:
    std::unique_ptr<db::Statement> statement_;
};

// The supplier as the worksheet and the order show it.
struct ProposalSupplier {
    std::string KOD, NEV, IRSZAM, VAROS, UTCA;
};
// The UGYFEL row of the code (the street from its parts when UTCA is empty, at most 50
// characters); false when there is none.
bool ProposalSupplierOf(core::Td& td, const std::string& Code, ProposalSupplier& Supplier);
// The groups whose first, second or third supplier is the code, in code order.
std::vector<std::string> GroupsOfSupplier(core::Td& td, const std::string& Supplier);
// The distinct first suppliers of the groups (an empty one included as "").
std::vector<std::string> FirstSuppliersOfGroups(core::Td& td,
                                                const std::vector<std::string>& Groups);
// The first supplier of one group; empty when it has none.
std::string FirstSupplierOfGroup(core::Td& td, const std::string& Group);
// The supplier picker's filter: the partners marked as suppliers, or (codes given) those codes,
// bound one by one.
core::PickFilter SupplierPickFilter(const std::vector<std::string>& Codes);
// The article's group (CSOPORT1); empty without the article.
std::string ArticleGroupOf(core::Td& td, const std::string& Article);
// The local warehouses (HELYI "I") as the counted list starts: "1,3,".
std::string LocalWarehouseList(core::Td& td);
// Whether the warehouse is local.
bool WarehouseIsLocal(core::Td& td, const std::string& Code);

struct ProposalInput {
    std::vector<std::string> Groups;
    std::vector<std::string> Warehouses;  // whose stock is counted
    std::string ArticleFrom, ArticleTo;
    ProposalNeed Need = ProposalNeed::CustomerOrders;
    ProposalStock Stock = ProposalStock::OnHand;
    bool RoundToPacks = true;
    // Articles whose summed stock on hand in the counted warehouses is below 0 are left out.
    bool NoNegativeStock = false;
};

// A step of the proposal: its caption, then (for the filtering) rows done of all.
struct ProposalProgress {
    std::function<void(const std::string& Step)> step;
    std::function<void(int Done, int Total)> row;
};

struct ProposalCounts {
    int Found = 0;  // rows the selection wrote
    int Left = 0;   // rows with a quantity to order
};

// The currency and rate of the order, and the chosen document type.
struct CompletionRequest {
    std::string DocType;  // the list's type, or "MRI"
    ProposalSupplier Supplier;
    std::string TargetWarehouse;  // empty: the user's warehouse
    std::string Currency = "HUF";
    double Rate = 1;
};

// The rate typed in the rate panel: 0 (or nothing) counts as 1.
double ProposalRate(const std::string& Text);
// Whether the type is a foreign one (BELFOLDI "N"), whose order asks for currency and rate.
bool ProposalAsksRate(core::Td& td, const std::string& DocType);
// The edition that may store the proposal as a stock request between warehouses.
bool ProposalOffersStockRequest(const std::string& CompanyCode);

enum class SaveOutcome { Saved, NameInUse };
enum class OpenOutcome { Opened, NotFound, Missing };

// Saves a work table under the name in TMP_TABLAK (with the supplier, empty for none); the
// table is then kept past the logout. NameInUse writes nothing.
SaveOutcome SaveWorkTableByName(core::Td& td, const std::string& Table, const std::string& Name,
                                const std::string& Supplier);
// The work table saved under the name, with its supplier. Missing when the saved row names no
// work table of the program ("TMP_" with letters, digits and "_"; no statement runs on it) or
// the table is gone.
OpenOutcome OpenSavedWorkTable(core::Td& td, const std::string& Name, std::string& Table,
                               std::string& Supplier);

// The worksheet of one show of the form: the first proposal makes the user's work table,
// later ones empty it; a saved worksheet opened takes its place.
class ProposalWorksheet {
  public:
    explicit ProposalWorksheet(core::Td& td);
    ~ProposalWorksheet();

    // A new show: the next proposal makes a new work table.
    void Forget();
    // The current work table; empty before the first proposal or opening.
    const std::string& TableName() const { return table_; }
    // "Select * from <table> order by Arukod".
    std::string ListSql() const;

    // The selection and the quantities; the counted warehouses must not be empty (a
    // db::DatabaseError says so).
    ProposalCounts Compute(const ProposalInput& Input, const ProposalProgress& Progress = {});

    int RowCount();
    // Whether any row has a quantity to order.
    bool HasOrderedRows();
    // A quantity typed for one row; the machine's proposal stays.
    void SetQuantity(const std::string& Article, std::int64_t Quantity);
    void DeleteRow(const std::string& Article);

    // Saved under the name with the supplier; the table is then kept past the logout.
    SaveOutcome Save(const std::string& Name, const std::string& Supplier);
    // The saved worksheet of the name becomes the current one; Supplier receives its supplier.
    OpenOutcome Open(const std::string& Name, std::string& Supplier);

    // Stores the rows with a quantity as a new document of the request's type in one
    // transaction (number, header, lines, totals, the saved copy's row). The new number;
    // core::NoDocNumber when no number could be drawn (nothing written). Database errors roll
    // everything back and reach the caller.
    std::string Complete(const CompletionRequest& Request);

  private:
    core::Td& td_;
    std::unique_ptr<core::ReportWorkTable> work_;
    std::string table_;
};

}  // namespace zerib::orders
