#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/docentry.h"
#include "core/worktable.h"

// The monthly sales report: the quantity of every article sold on retail invoices (EBK) and
// invoices (EBN) of a period, in one warehouse or in all, priced at the article's purchase price
// in the currency of its price row (DEVBESZAR, DEVIZANEM), which the result carries beside the
// price. Only the version in force of a stored document counts, its lines joined on the version,
// so a modified invoice is counted once and one still in entry not at all. Returns are not
// subtracted.
namespace zerib::core {
class Td;
}

namespace zerib::reports {

inline constexpr const char* kSalesCaption = "Monthly Sales Report";
inline constexpr const char* kSalesWorkTablePrefix = "TMP_SALES_";
inline constexpr const char* kSalesBadFrom = "Hibás az időszak kezdete";
inline constexpr const char* kSalesBadTo = "Hibás az időszak vége";
inline constexpr const char* kSalesBadInterval = "Hibás a dátum intervallum";
inline constexpr const char* kSalesBadWarehouse = "Hibás raktár kód";

// The period's EBK and EBN lines of the not cancelled versions in force of stored documents
// summed per article: a document still in entry, under its temporary number, sells nothing.
inline const std::string kSales_q_fill =
    "Select sum(forgsor.mennyiseg) eladmenny, forgsor.arukod, aru.name, 0.0 price, 0.0 ertek, "
    "'' devizanem "
    "from forgsor "
    "join forgfej on forgfej.tipus = forgsor.tipus and forgfej.bizonylat = forgsor.bizonylat "
    "and forgfej.verzio = forgsor.verzio "
    "join aru on aru.kod = forgsor.arukod "
    "where forgfej.teljkelt >= :datumtol and forgfej.teljkelt <= :datumig and " +
    core::StoredVersionCondition("forgfej") +
    " and forgsor.tipus in ('EBK','EBN') and forgfej.stornojel = 'N' ";
// The layout's statement before the first run: the result's columns and no row.
inline constexpr const char* kSales_q_noRows =
    "select 0.0 ELADMENNY, '' ARUKOD, '' NAME, 0.0 PRICE, 0.0 ERTEK, '' DEVIZANEM from "
    "RDB$DATABASE where 1 = 0";
inline constexpr const char* kSales_q_fillWarehouse = "and forgsor.raktar = :raktar ";
inline constexpr const char* kSales_q_fillGroup = "group by forgsor.arukod, aru.name";
// The article's purchase price in force on the period's first day and its currency, of any
// customer's price row; of two rows of one date the first the database returns.
inline constexpr const char* kSales_q_price =
    "Select DEVBESZAR, DEVIZANEM From Ar Where Arukod = :arukod and Mikortol <= :mikortol "
    "Order By Mikortol desc";

// What the form's filters hold.
struct SalesFilter {
    std::string DateFrom{};
    std::string DateTo{};
    std::string Warehouse{};  // empty: every warehouse
};

// The checks' texts, each followed by a carriage return; empty when the run may go on.
std::string SalesCheckMessage(core::Td& td, const SalesFilter& filter);

// The report's work table and its filling. The table is made on the first run and emptied on
// later ones; a run computes everything anew.
class SalesRun {
  public:
    explicit SalesRun(core::Td& td) : td_(td) {}

    // Fills the work table (the articles and their quantities, then each one's price and
    // value) in one transaction; progress(done, total) after each article priced.
    void Run(const SalesFilter& filter, const std::function<void(int, int)>& progress = {});
    // The result statement's lines, ordered by the price's currency (none first), then by
    // article code: a value is summed only with those of its own currency.
    std::vector<std::string> ResultSql() const;
    const std::string& TableName() const;

  private:
    core::Td& td_;
    std::optional<core::ReportWorkTable> table_;
};

}  // namespace zerib::reports
