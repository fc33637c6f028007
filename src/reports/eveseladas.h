#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/docentry.h"
#include "core/worktable.h"
#include "platform/db/value.h"

// The period-split annual sales: the year's sales lines up to an end date summed by the
// customer name written on the document and the article group into weekly, monthly and
// quarterly value and margin columns of the user's work table, then grouped by the order and
// detail the user chose, optionally limited to the first n customers by sales.
namespace zerib::core {
class Td;
}

namespace zerib::reports {

inline constexpr const char* kEveseladasCaption = "Időszakokra osztott éves értékesítés";
inline constexpr const char* kEveseladasBadNumber = "Hibás szám.";
inline constexpr const char* kEveseladasAll = "Mindegyik";
inline constexpr const char* kEveseladasNoCondition = "Nincs feltétel.";

// The counted sales types: sales to customers that are booked and move stock.
inline constexpr const char* kEveseladas_q_types =
    "select KOD from SZ_BIZTIP where VEVOI = 'I' and KONYVELNI = 'I' and RKESZLET <> 0 "
    "order by KOD";
// The non-cancelled sales lines of the period, by article and date: the version in force of each
// stored document (one still in entry counts nowhere).
inline constexpr const char* kEveseladas_q_lines =
    "Select FORGSOR.ARUKOD, FORGSOR.MENNYISEG, FORGSOR.NETTOAR, FORGSOR.ATLAGAR, "
    "FORGFEJ.TELJKELT, FORGFEJ.RKESZLET, FORGFEJ.UGYFELNEV, FORGFEJ.UGYFELKOD "
    "from FORGSOR join FORGFEJ on FORGFEJ.TIPUS = FORGSOR.TIPUS and "
    "FORGFEJ.BIZONYLAT = FORGSOR.BIZONYLAT and FORGFEJ.VERZIO = FORGSOR.VERZIO ";
inline constexpr const char* kEveseladas_q_linesCustomer =
    "join UGYFEL on UGYFEL.KOD = FORGFEJ.UGYFELKOD ";
// The condition up to the type column; the caller adds the types.
inline const std::string kEveseladas_q_linesWhereTypes =
    "where " + core::StoredVersionCondition("FORGFEJ") +
    " and FORGFEJ.STORNOJEL = 'N' and FORGFEJ.TELJKELT >= :tol and FORGFEJ.TELJKELT <= :ig"
    " and FORGFEJ.TIPUS";
inline const std::string kEveseladas_q_linesWhere = kEveseladas_q_linesWhereTypes + " in ";
inline constexpr const char* kEveseladas_q_linesOrder = "Order By FORGSOR.ARUKOD, FORGFEJ.TELJKELT";
// An article's group with its main group (when the schema has main groups).
inline constexpr const char* kEveseladas_q_group =
    "select ARU.CSOPORT1, SZ_ACSOP1.NEV from ARU join SZ_ACSOP1 on SZ_ACSOP1.KOD = ARU.CSOPORT1 "
    "where ARU.KOD = :kod";
inline constexpr const char* kEveseladas_q_groupMain =
    "select ARU.CSOPORT1, SZ_ACSOP1.NEV, SZ_ACSOP1.CSOPORT, SZ_AFOCSOP.NEV from ARU "
    "join SZ_ACSOP1 on SZ_ACSOP1.KOD = ARU.CSOPORT1 "
    "left join SZ_AFOCSOP on SZ_AFOCSOP.KOD = SZ_ACSOP1.CSOPORT where ARU.KOD = :kod";

// The sales lines both period-split reports read: the active, non-cancelled lines of the
// counted sales types from 1 January of the end date's year to the end date, by article and
// date; with a customer condition only those of the customers it holds. Columns in this order.
enum PeriodSalesColumn {
    kSalesArticle,
    kSalesQuantity,
    kSalesNet,
    kSalesCost,
    kSalesDate,
    kSalesStock,
    kSalesCustomerName,
    kSalesCustomerCode
};
std::vector<std::vector<db::Value>> PeriodSalesLines(core::Td& td, const std::string& dateTo,
                                                     const std::string& salesTypes,
                                                     const std::string& customerCondition);
// The first day of the period: 1 January of the end date's year.
std::string PeriodStartOf(const std::string& dateTo);

// The weekly pairs of the work tables; a day of week 54 (31 December of a leap year beginning
// on a Sunday) has none and counts in its month, quarter and year only.
inline constexpr int kPeriodWeeks = 53;
// The week, month and quarter a day counts in; 0 where it has none of that kind.
struct SalePeriods {
    int Week = 0;
    int Month = 0;
    int Quarter = 0;
};
SalePeriods SalePeriodsOf(std::string_view date);

// How the main-group list joins the article-group list: the annual sales lets it decide alone
// when it is given, the itemised sales requires both lists to pass.
enum class MainGroupRule { Replaces, AlsoRequired };
// Whether an article of the group (with its main group) counts under the two comma lists,
// matched item by item; an article without a group is in no list. mainGroups is empty where
// the schema has no main groups.
bool ArticleGroupCounts(std::string_view groups, std::string_view mainGroups,
                        const std::string& group, const std::string& mainGroup, MainGroupRule rule);

// What the work table is built from; a run with the same values sums the kept table again.
struct EveseladasFilter {
    std::string DateTo;             // "yyyy.mm.dd"; the period starts on 1 January of its year
    std::string Groups;             // article groups, comma list
    std::string MainGroups;         // main groups, comma list; decides alone when not empty
    std::string CustomerCondition;  // SQL condition on UGYFEL; empty: every customer
    std::vector<std::string> ExtraColumns;  // customer columns copied into the rows
    bool ZeroCustomers = false;             // customers without sales too
    bool ZeroMainGroups = false;            // main groups without sales too
    std::string SalesTypes;                 // the counted types, "EBN,EBK,...,"
    bool operator==(const EveseladasFilter&) const = default;
};

// How the kept table is summed.
struct EveseladasView {
    int Order = 0;    // 0 main group, 1 customer
    int Detail = 0;   // 0 summed by the order, 1 by main group, 2 by group, 3 by customer
    int Periods = 1;  // 0 weekly, 1 monthly, 2 quarterly
    bool LimitOn = false;
    int Limit = 150;
    // Whether the limit takes part: only where customers are rows.
    bool LimitApplies() const { return LimitOn && (Order == 1 || Detail == 3); }
};

// The codes of the counted sales types, each followed by ",".
std::string EveseladasSalesTypes(core::Td& td);
// Whether the article groups carry main groups (SZ_ACSOP1.CSOPORT).
bool EveseladasHasMainGroups(core::Td& td);
// The customer condition a run uses: the edit's text when the user typed a condition there,
// else the kept one.
std::string EveseladasKeptCondition(const std::string& editText, const std::string& kept);
// The chosen extra columns from the condition dialog's column list ("UGYFEL.NEV,UGYFEL.VAROS"):
// plain column names, the customer's name left out (the rows hold it already).
std::vector<std::string> EveseladasExtraColumns(const std::string& selectList);
// The leading columns of the result and its order, by Sorrend and Részletezettség.
std::pair<std::vector<std::string>, std::vector<std::string>> EveseladasLeading(int order,
                                                                                int detail);
// The period columns of the result: pairs of work-table column and result name.
std::vector<std::pair<std::string, std::string>> EveseladasPeriodColumns(int periods);
// A result row's total as the sum of the period figures it shows: each period's sum cast to a
// whole number as the result casts it, and the rest of the whole column (the days of a 54th
// week, in no week) cast alike, so the months, the quarters or the weeks shown add up to the
// total shown beside them. The columns are named with `qualifier` in front ("W." or none).
std::string PeriodShownTotal(const std::vector<std::string>& periodColumns,
                             const std::string& wholeColumn, const std::string& qualifier = {});

class EveseladasRun {
  public:
    explicit EveseladasRun(core::Td& td);

    // Builds the work table, unless the filter equals the last completed build's; true when
    // documents were read.
    bool Build(const EveseladasFilter& filter);
    // The result statement for the view over the kept table; with the limit the top-n table
    // is made first.
    std::string ResultSql(const EveseladasView& view);
    // The statement that lists the top-n table.
    std::string TopSql() const;
    // Forgets the last build, so that the next one reads the documents again.
    void Forget() { last_.reset(); }

    const std::string& WorkTable() const { return work_.Name(); }
    const std::string& TopTable() const { return top_.Name(); }
    std::function<void(int done, int total)> Progress;
    // Once a candidate of the zero rows.
    std::function<void(int done, int total)> ZeroProgress;

  private:
    std::vector<core::WorkTableColumn> columns(const EveseladasFilter& f, bool mainGroups);
    void fill(const EveseladasFilter& f, bool mainGroups);
    void zeroRows(const EveseladasFilter& f, bool mainGroups);
    void makeTop(int limit, int periods);

    core::Td& td_;
    core::ReportWorkTable work_;
    core::ReportWorkTable top_;
    std::optional<EveseladasFilter> last_;
    std::vector<std::string> extra_;  // the extra columns the work table holds
};

}  // namespace zerib::reports
