#pragma once
// The consignment sales report: for one warehouse holding a supplier's goods on consignment,
// every article's opening stock, purchases, sales and closing stock over a period, the sales
// valued at a settlement price; and the ERTJEL document that hands the sales to the supplier.
// The rows are computed into a per-user work table, one article at a time: the movement
// totals of the year before the period give the opening, those of the period the rest.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/worktable.h"
#include "reports/reportrun.h"

namespace zerib::core {
class Td;
}  // namespace zerib::core

namespace zerib::reports {

// A warehouse as the consignment reports pick it: its code, name and the supplier whose
// goods it holds, with the warehouses that accumulate into it (their codes, each followed by
// a comma; empty when none).
struct ConsignmentWarehouse {
    std::string Code;
    std::string Name;
    std::string Supplier;
    std::string Linked;
};
// The warehouse of the code, when there is one (looked up without a message).
std::optional<ConsignmentWarehouse> FindConsignmentWarehouse(core::Td& td, const std::string& code);
// The codes of the warehouses whose HALMOZNI names the warehouse, each followed by a comma.
std::string LinkedWarehouses(core::Td& td, const std::string& code);
// What the label beside the accumulate box shows.
std::string LinkedWarehousesCaption(const std::string& linked, bool accumulate);
inline constexpr const char* kErtjelNoAccumulation = "Nincs halmozás";

// What the form's filters say; code lists are comma texts with a trailing comma.
struct ErtjelFilter {
    std::string Warehouse;         // e_raktar
    std::string Linked;            // the warehouse's linked list
    std::string Groups;            // e_acsop
    std::string DateFrom, DateTo;  // document dates, "yyyy.mm.dd"
    std::string ArticleFrom, ArticleTo;
    bool Accumulate = true;     // cb_halmoz
    bool NonZeroOnly = true;    // cb_nem0
    bool SoldOnly = true;       // cb_voltelad
    bool LeaveOutOther = true;  // cb_nixegyeb: no ME+/ME-/MR+/MR- in the period
};

inline constexpr const char* kErtjelBadDateFrom = "Nem jó kezdő dátum.";
inline constexpr const char* kErtjelBadDateTo = "Nem jó végső dátum.";
inline constexpr const char* kErtjelNoSales = "Nincs értékesítés a megadott feltételekkel.";
inline constexpr const char* kErtjelNoSupplier = "Nincs a raktár szállítóhoz kötve.";

// Which date the run refuses, if any.
enum class ErtjelDateFault { None, From, To };
ErtjelDateFault ErtjelDateCheck(const ErtjelFilter& filter);

// 1 January of the from-date's year to the day before the from-date.
struct ErtjelRange {
    std::string From, To;
};
ErtjelRange ErtjelPrePeriod(const std::string& dateFrom);

// The values whose change makes the next run compute the rows again.
ReportRunValues ErtjelRunValues(const ErtjelFilter& filter);

// The warehouse as the layout's header names it.
std::string ErtjelWarehouseCaption(const ErtjelFilter& filter);

// The work table's columns and its key (ARUKOD, RAKTAR).
std::vector<core::WorkTableColumn> ErtjelColumns(core::Td& td);
core::WorkTableOptions ErtjelTableOptions();

// Fills the prepared work table with the warehouse's stock rows and computes every article.
// step runs once an article. Returns the number of articles.
int ComputeErtjel(core::Td& td, core::ReportWorkTable& table, const ErtjelFilter& filter,
                  const std::function<void()>& step = {});

// The result statement over the work table: the boxes' conditions and the article order.
std::vector<std::string> ErtjelResultLines(const std::string& table, const ErtjelFilter& filter);

// One row of the result as the document takes it.
struct ErtjelRow {
    std::string Arukod;
    double Eladmenny = 0;
    double Elszar = 0;
    std::string Afakulcs;
    double Afaszorzo = 0;
};
std::vector<ErtjelRow> ReadErtjelRows(core::Td& td, const std::vector<std::string>& resultLines);

// Writes the ERTJEL document of the sold rows: a "TR$" header numbered from the "ERTJEL"
// counter and a line (10, 20, ...) for every row with sales, all in one transaction with the
// number drawn in it. It moves no stock. The number, or empty when none could be drawn.
std::string WriteErtjelDocument(core::Td& td, const ErtjelFilter& filter,
                                const std::string& supplier, const std::vector<ErtjelRow>& rows,
                                const std::function<void()>& step = {});
inline constexpr const char* kErtjelDocType = "TR$";
inline constexpr const char* kErtjelCounter = "ERTJEL";

// The file items: the checks, the document and its partner files (mode 1 also mails them).
// The message that stopped it, or empty when the document was written and handed on.
std::string MakeErtjelFiles(core::Td& td, const ErtjelFilter& filter, const std::string& supplier,
                            const std::vector<ErtjelRow>& rows, int mode,
                            const std::function<void()>& step = {});

}  // namespace zerib::reports
