#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orders/szrendgen.h"

// The minimum and optimal stock analysis: the weekly consumption of the articles since
// 1 January in the chosen warehouses, the optimal stock it implies and what to order to reach
// the minimum or the optimal stock, rounded to packs; listed, saved under a name and opened
// again, and turned into a supplier order or a stock request written under a temporary number
// for the entry form to finish.
namespace zerib::core {
class Td;
class ReportWorkTable;
}  // namespace zerib::core

namespace zerib::orders {

// "Rendelendő mennyiség": the stock the order fills up to.
enum class StockTarget { Minimum = 0, Optimal = 1 };
// "Elemzés szempontja": which rows are listed.
enum class AnalysisView { BelowMinimum = 0, AboveOptimal = 1 };

// The week figures of a day: the week number and the elapsed weeks (a fraction) of
// WeekNumberOfDate, the year start "yyyy.01.01".
struct WeekFigures {
    int Week = 0;
    double Elapsed = 0;
    std::string YearStart;
};
WeekFigures WeekFiguresOf(const std::string& Today);
// "Aktuális hét: 26 (25.71)".
std::string WeekCaption(const WeekFigures& Week);
// The divisor of the weekly figures: the elapsed weeks, at least 1, so the first days of the
// year give finite figures.
double ConsumptionWeeks(double Elapsed);

// What one article's row holds before its figures are computed.
struct ArticleStock {
    double Consumption = 0;  // since 1 January, sales positive
    double OptWeeks = 0;     // the group's OPTKESZ7: weeks of consumption kept in stock
    double MinStock = 0;     // the article's MINKESZLET
    double Free = 0;         // on hand less reserved
    double CustomerOrdered = 0, SupplierOrdered = 0;
    int PackUnit = 1;       // 0 counts as 1
    bool Decimals = false;  // TIZEDES "I": 3 decimals, else whole units
};
struct ArticleFigures {
    double Weekly = 0, Optimal = 0, ToOrder = 0;
};
struct AnalysisOptions {
    StockTarget Target = StockTarget::Optimal;
    bool RoundToPacks = true;
    bool OnePackForLess = false;  // "Felkerekítjük 1-re az aprólékot"
};
ArticleFigures AnalyseArticle(const ArticleStock& Stock, double Weeks,
                              const AnalysisOptions& Options);

// The filters of a run; a run with the same filters as the previous one only lists again.
struct AnalysisFilters {
    std::vector<std::string> Groups, Warehouses;
    std::string MainGroups;  // compared only: its groups are already among Groups
    std::string ArticleFrom, ArticleTo;
    AnalysisOptions Options;
    bool operator==(const AnalysisFilters& o) const {
        return Groups == o.Groups && Warehouses == o.Warehouses && MainGroups == o.MainGroups &&
               ArticleFrom == o.ArticleFrom && ArticleTo == o.ArticleTo &&
               Options.Target == o.Options.Target &&
               Options.RoundToPacks == o.Options.RoundToPacks &&
               Options.OnePackForLess == o.Options.OnePackForLess;
    }
};

// Every active warehouse, and every active local one ("Helyiek"), in code order.
std::vector<std::string> ActiveWarehouses(core::Td& td);
std::vector<std::string> ActiveLocalWarehouses(core::Td& td);
// The article groups of a main group.
std::vector<std::string> GroupsOfMainGroup(core::Td& td, const std::string& MainGroup);
// The list with the codes not yet in it appended, each followed by ",".
std::string WithListItems(const std::string& List, const std::vector<std::string>& Codes);

// The document an analysis is turned into.
enum class AnalysisDocKind { SupplierOrder, StockRequest };
struct AnalysisDocument {
    std::string DocType, Module;
    std::string Number;  // "TR" + five digits; core::NoDocNumber when none was drawn
};
// Why no document is made of the listed rows ("Nincs tételsor", or the rows over the optimal
// stock); empty when one may be made.
std::string AnalysisDocumentRefusal(AnalysisView View, int Listed);
// "BBR" with "SZREND", or "MRI" with "RKOZIGENY".
AnalysisDocument AnalysisDocumentOf(AnalysisDocKind Kind);
// Deletes the temporary document (lines, then header of version 1) in one transaction.
void DeleteTemporaryDocument(core::Td& td, const std::string& DocType, const std::string& Number);

// The analysis of one show of the form, in the user's work table (registered for the logout
// until it is saved by name).
class StockAnalysis {
  public:
    explicit StockAnalysis(core::Td& td);
    ~StockAnalysis();

    // A new show: the remembered filters are forgotten, the next run computes.
    void Forget();
    const std::string& TableName() const { return table_; }
    // Whether a run with the filters would compute (else it only lists again).
    bool NeedsRun(const AnalysisFilters& Filters) const;
    // Fills and computes the rows when NeedsRun (fill and row figures in one transaction);
    // returns the number of rows examined, -1 when it only lists again. The warehouses must
    // not be empty.
    int Run(const AnalysisFilters& Filters, const WeekFigures& Week,
            const std::function<void(int Done, int Total)>& Progress = {});
    // The rows of the view, by group and article.
    std::string ListSql(AnalysisView View) const;
    int ListedCount(AnalysisView View);

    SaveOutcome Save(const std::string& Name);
    OpenOutcome Open(const std::string& Name);

    // Writes the rows of the "below minimum" view with a quantity as a temporary document of
    // the kind (number, header, lines in one transaction). Number is core::NoDocNumber when
    // no number could be drawn; nothing is written then.
    AnalysisDocument WriteDocument(AnalysisDocKind Kind);

  private:
    core::Td& td_;
    std::unique_ptr<core::ReportWorkTable> work_;
    std::string table_;
    std::optional<AnalysisFilters> last_;
};

}  // namespace zerib::orders
