#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/worktable.h"
#include "platform/db/value.h"
#include "reports/terv.h"

// The analyses of the sales plan: the base data of a closed year, the plan derived from it,
// and the plan against the actual sales of the plan year, grouped by the order and detail the
// user chose, month by month, for sales and for margin.
namespace zerib::db {
class Query;
}

namespace zerib::reports {

inline constexpr const char* kTervNoData = "Nincs adat";
inline constexpr const char* kTervNoCondition = "Nincs feltétel.";
inline constexpr const char* kTervAll = "Mindegyik";
inline constexpr const char* kTervExtraNeedsCustomer =
    "További ügyfél mezők csak ügyfél szerinti részletezéssel kérhetők.";
inline constexpr const char* kTervNoSuchColumn = "Az ügyfél táblának nincs ilyen mezője: ";

enum class TervKind { Base, Plan, PlanActual };

// The grouping columns of an order (0 "Ügyfél" … 4 "Cikk") and a detail (0 "Ügyfél" … 3
// "Cikk").
const std::vector<std::string>& TervGrouping(int order, int detail);

// The monthly columns of the plan against actual, in the order of their check boxes.
inline constexpr const char* kTervMonthlyColumns[8] = {
    "TERV_ERT", "TENY_ERT", "ELT_ERT", "ESZ_ERT", "TERV_ARR", "TENY_ARR", "ELT_ARR", "ESZ_ARR"};

// The settings of the analysis tab.
struct TervAnalysisSettings {
    TervKind Kind = TervKind::Base;
    std::string BaseYear;
    std::string PlanYear;
    int Order = 0;
    int Detail = 1;
    bool WithBase = false;  // "Bázis adatok": the base columns of the plan list
    // "Terv értékesítés", "Tény értékesítés", … "Árrés eltérés %": the monthly columns shown.
    std::array<bool, 8> Columns{true, true, false, true, false, false, false, false};
    TervFilter Filter;
    std::string KeptCondition;              // an SQL condition on UGYFEL from the filter dialog
    std::vector<std::string> ExtraColumns;  // columns of UGYFEL listed after the grouping
    std::string Types;                      // the counted document types, "EBN,EBK,"
    bool operator==(const TervAnalysisSettings&) const = default;
};

// The column names of ",UGYFEL.NEV,UGYFEL.VAROS" (a parameter file's line, the filter dialog's
// select list) and back.
std::vector<std::string> TervExtraColumnsOf(const std::string& text);
std::string TervExtraColumnsText(const std::vector<std::string>& columns);
// The kept condition after the edit: a typed text replaces it unless it reads "Nincs
// feltétel." or "Mindegyik".
std::string TervKeptCondition(const std::string& editText, const std::string& kept);

// A statement and its named parameters.
struct TervStatement {
    std::string Sql;
    std::vector<std::string> Names;
    std::vector<db::Value> Values;
};
// Opens the statement into the list.
void OpenTervStatement(db::Query& list, const TervStatement& statement);

class TervAnalysis {
  public:
    explicit TervAnalysis(core::Td& td);

    // Whether the settings can be run: every extra column a column of UGYFEL, extra columns
    // only with a grouping that holds the customer, a kept customer condition one condition
    // that the user's query user may run (core::TypedConditionRefusal). False after the
    // message.
    bool Check(const TervAnalysisSettings& s);
    // The base list and the plan list.
    TervStatement BaseSql(const TervAnalysisSettings& s) const;
    TervStatement PlanSql(const TervAnalysisSettings& s) const;
    // Builds the work tables of the plan against actual (the line table only when a setting
    // it depends on changed since the last run) and returns the result statement.
    TervStatement PlanActual(const TervAnalysisSettings& s);

    bool LineTableReused() const { return reused_; }
    const std::string& LineTable() const { return lines_.Name(); }
    const std::string& SummaryTable() const { return summary_.Name(); }
    int PlanRows() const { return planRows_; }
    int ActualLines() const { return actualLines_; }
    std::function<void(int done, int total)> PlanProgress;
    std::function<void(int done, int total)> LineProgress;
    std::function<void(int done, int total)> UpdateProgress;

  private:
    void buildLines(const TervAnalysisSettings& s);
    void fillSummary(const TervAnalysisSettings& s);

    core::Td& td_;
    core::ReportWorkTable lines_;
    core::ReportWorkTable summary_;
    std::optional<TervAnalysisSettings> last_;
    bool reused_ = false;
    int planRows_ = 0;
    int actualLines_ = 0;
};

}  // namespace zerib::reports
