#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/worktable.h"

// The period-split itemised sales: per article, the quantity and net value sold in the year up
// to an end date, summed in memory into weekly, monthly and quarterly pairs and a year total,
// written as one row per article into the user's work table, with the article's last non-zero
// average cost; then read back by code or by name with the chosen period kind.
namespace zerib::core {
class Td;
}

namespace zerib::reports {

inline constexpr const char* kIocertCaption = "Időszakokra osztott cikkelemes értékesítés";

// The run log lines, each followed by the time "hh.nn.ss".
inline constexpr const char* kIocertLogStart = "Start: ";
inline constexpr const char* kIocertLogTable = "TMP table created: ";
inline constexpr const char* kIocertLogInsert = "qi_tmp.sql created: ";
inline constexpr const char* kIocertLogSelected = "data selected: ";

// An article with its group and, where the schema has them, its main group. A group code that
// has no row in SZ_ACSOP1 reads as no group; the article's own names stay.
inline constexpr const char* kIocert_q_article =
    "select ARU.NEV, ARU.NEV2, ARU.M_EGYSEG, SZ_ACSOP1.KOD CSOPORTKOD, SZ_ACSOP1.NEV CSOPORTNEV "
    "from ARU left join SZ_ACSOP1 on SZ_ACSOP1.KOD = ARU.CSOPORT1 where ARU.KOD = :kod";
inline constexpr const char* kIocert_q_articleMain =
    "select ARU.NEV, ARU.NEV2, ARU.M_EGYSEG, SZ_ACSOP1.KOD CSOPORTKOD, SZ_ACSOP1.NEV CSOPORTNEV, "
    "SZ_ACSOP1.CSOPORT FOCSOPORTKOD from ARU left join SZ_ACSOP1 on SZ_ACSOP1.KOD = ARU.CSOPORT1 "
    "where ARU.KOD = :kod";
// The leading columns of the result; the average cost keeps two decimals (the connection's
// dialect divides integers into a fraction).
inline constexpr const char* kIocertResultLeading =
    "ARUKOD, ARUNEV, ARUNEV2, M_EGYSEG, CSOPORTKOD, CSOPORTNEV, "
    "Cast(ATLAGAR*100 As Integer)/100 ATLAGAR, ";
inline constexpr const char* kIocertResultGroup =
    "ARUKOD, ARUNEV, ARUNEV2, M_EGYSEG, CSOPORTKOD, CSOPORTNEV, ATLAGAR";

// What the work table is built from; a run with the same values reads the kept table again.
struct IocertFilter {
    std::string DateTo;             // "yyyy.mm.dd"; the period starts on 1 January of its year
    std::string Groups;             // article groups, comma list
    std::string MainGroups;         // main groups, comma list; must pass too when not empty
    std::string CustomerCondition;  // SQL condition on UGYFEL; empty: every customer
    std::string SelectList;         // the column list the condition dialog returned last
    std::string SalesTypes;         // the counted types, "EBN,EBK,...,"
    bool operator==(const IocertFilter&) const = default;
};

// The period columns of the result: pairs of work-table column and result name; periods 0
// weekly, 1 monthly, 2 quarterly.
std::vector<std::pair<std::string, std::string>> IocertPeriodColumns(int periods);

class IocertRun {
  public:
    explicit IocertRun(core::Td& td);

    // Builds the work table, unless the filter equals the last completed build's; true when
    // documents were read.
    bool Build(const IocertFilter& filter);
    // The result statement over the kept table: order 0 by code, 1 by name.
    std::string ResultSql(int order, int periods) const;
    // Forgets the last build, so that the next one reads the documents again.
    void Forget() { last_.reset(); }

    const std::string& WorkTable() const { return work_.Name(); }
    // Once a selected document line.
    std::function<void(int done, int total)> Progress;
    // The run log: a step's text followed by the time.
    std::function<void(const std::string& line)> Log;
    // The time the log shows; a test fixes it.
    std::function<std::string()> Clock;

  private:
    void log(const char* step);
    void fill(const IocertFilter& f, bool mainGroups);

    core::Td& td_;
    core::ReportWorkTable work_;
    std::optional<IocertFilter> last_;
};

}  // namespace zerib::reports
