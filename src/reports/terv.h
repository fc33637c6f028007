#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/value.h"

// The sales plan: a closed year's sales per customer and article become the base data of the
// plan (TERV_BAZIS, generated from that year's own database), and monthly percentage changes
// of sales and margin are entered against them (TERV).
namespace zerib::core {
class Td;
}
namespace zerib::db {
class Query;
class Statement;
}  // namespace zerib::db

namespace zerib::reports {

inline constexpr const char* kTervCaption = "Ember tervez...";
inline constexpr const char* kTervOnlyClosedYear = "Csak a lezárt év lehet bázis.";
inline constexpr const char* kTervNoBaseDb = "Bázis év adatbázisa nem érhető el (";
inline constexpr const char* kTervAskStart = "Indulhat a bázis adatok generálása?";
inline constexpr const char* kTervAskRegenerate = "Már vannak bázis adatok. Újra generáljuk?";
inline constexpr const char* kTervNoBase = "Nincsenek bázis adatok. Generálja meg!";
inline constexpr const char* kTervAskExport = "Letároljuk az összes terv % adatot?";

// The lines of a year's sales (the select and condition of the period-split sales,
// kEveseladas_q_lines and kEveseladas_q_linesWhereTypes): the stored documents' versions in
// force, not cancelled, of the counted types, in the year; by article and customer. Joins for
// the filters go before the condition, the IN list of the types after it.
inline constexpr const char* kTerv_q_linesOrder =
    " Order By FORGSOR.ARUKOD, FORGFEJ.UGYFELKOD, FORGFEJ.TELJKELT";
// An article's group and main group in the current database.
inline constexpr const char* kTerv_q_group =
    "select SZ_ACSOP1.KOD, SZ_ACSOP1.CSOPORT from ARU join SZ_ACSOP1 on SZ_ACSOP1.KOD = "
    "ARU.CSOPORT1 where ARU.KOD = :kod";
inline constexpr const char* kTerv_q_baseCount = "select count(*) from TERV_BAZIS where EV = :ev";
inline constexpr const char* kTerv_q_baseDelete = "DELETE From TERV_BAZIS Where EV = :ev";
// The base rows the plan is stored for; the filters follow.
inline constexpr const char* kTerv_q_baseRows =
    "select UGYFEL, ARUKOD, ARUFOCSOP, ARUCSOPORT from TERV_BAZIS where EV = :ev";
inline constexpr const char* kTerv_q_planExists =
    "select count(*) from TERV where EV = :ev and UGYFEL = :ugyfel and ARUKOD = :arukod";
// The plan rows of a year as the grid and the export show them.
inline constexpr const char* kTerv_q_plan =
    "select * from TERV where EV = :ev order by UGYFEL, ARUFOCSOP, ARUCSOPORT, ARUKOD";

// The statement of a year's sales lines with the joins and conditions of a filter, and its
// parameters: the year's first and last day, the counted types ("EBN,EBK,").
std::string TervLinesSql(const std::string& joins, const std::string& conditions,
                         std::size_t typeCount);
void BindTervLines(db::Statement& lines, const std::string& year, const std::string& types);

// A year's sales of one customer and article by month: sales (net) and their cost at the
// average cost of the lines.
struct TervLineSums {
    std::string Article, Customer;  // trimmed
    std::array<double, 12> Sales{};
    std::array<double, 12> Cost{};
};
// The lines (in the columns of kEveseladas_q_lines) summed per trimmed article and customer
// code, by article and customer: sales count positive, returns negative.
std::vector<TervLineSums> SumTervLines(const std::vector<std::vector<db::Value>>& lines,
                                       const std::function<void(int done, int total)>& progress);
// The article's group and main group in the current database (both empty for an article or
// group that is missing): one read per article asked.
class TervGroups {
  public:
    explicit TervGroups(core::Td& td);
    ~TervGroups();
    // SZ_ACSOP1.KOD and SZ_ACSOP1.CSOPORT.
    const std::pair<std::string, std::string>& Of(const std::string& article);

  private:
    struct Cache;
    std::unique_ptr<Cache> cache_;
};

// Opens the plan rows of the year into the list (the grid's and the export's).
void OpenTervPlan(db::Query& list, const std::string& planYear);

// The refusals of the base generation come before anything is written.
enum class TervOutcome { Done, Refused, Cancelled };

// The database of a closed year: its copy beside the live database.
std::string TervBaseDbPath(const core::Td& td, const std::string& baseYear);

// Generates the base data of baseYear from that year's database: the year's rows of
// TERV_BAZIS replaced in one transaction by one row per customer and article of the counted
// types' lines (types: "EBN,EBK,"). Asks before it starts and before it replaces rows.
// Progress gets the lines summed and their number.
TervOutcome GenerateTervBazis(core::Td& td, const std::string& baseYear, const std::string& types,
                              const std::function<void(int done, int total)>& progress = {});

// Whether TERV_BAZIS has rows of the year.
bool TervHasBase(core::Td& td, const std::string& baseYear);

// The filters of the plan entry: each narrows the base rows the plan is stored for.
struct TervFilter {
    std::string Customer;    // one customer code
    std::string MainGroups;  // main groups, comma list
    std::string Groups;      // article groups, comma list
    std::string Article;     // one article code
    bool operator==(const TervFilter&) const = default;
};

// The 24 month fields: sales percentages of January … December, then margin percentages.
using TervPercentTexts = std::array<std::string, 24>;
using TervPercents = std::array<double, 24>;

// The percentages of the fields; nullopt after the message naming the first field that is not
// a number.
std::optional<TervPercents> ReadTervPercents(const TervPercentTexts& texts);
// A stored percentage as its field shows it: at most two decimals, zero as "0".
std::string TervPercentText(double value);

struct TervStoreRequest {
    std::string BaseYear;
    std::string PlanYear;
    TervFilter Filter;
    TervPercents Percents{};
    bool Overwrite = true;  // an existing plan row gets the new percentages
};

// Stores the percentages for every base row the filters select, in one transaction: a plan
// row is inserted with the base row's groups, or an existing one gets the percentages when
// Overwrite. The number of plan rows written.
int StoreTervPlan(core::Td& td, const TervStoreRequest& request,
                  const std::function<void(int done, int total)>& progress = {});

}  // namespace zerib::reports
