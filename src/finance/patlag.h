#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/amounts.h"
#include "core/worktable.h"

// The average closing balance of the forint cash desks: for each day on which such a desk had a
// voucher, its closing balance at the end of that day; the plain mean of these closings per
// desk and over every listed day. Only the desks the user may work with are listed.
namespace zerib::core {
class Td;
}

namespace zerib::finance {

class TP;

inline constexpr const char* kPatlagCaption = "Pénztári átlag záróegyenleg";
inline constexpr const char* kPatlagTitle = "Pénztári záróegyenlegek átlaga";
inline constexpr const char* kPatlagWorkTablePrefix = "TMP_P_";

// The days on which a forint desk (core::IsForintCurrency of the desk's currency) had at least
// one cash voucher (cancelled ones too). The desk's currency decides, not the voucher's: the
// closing averaged is the desk's, in its own currency, and a voucher written automatically for a
// document carries the document's currency (a euro invoice paid at a forint desk, a forint one
// at a euro desk).
inline const std::vector<std::string> kPatlagDaysLines{
    "SELECT distinct penzugy.penztarkod PKOD, sz_penztar.nev PNEV, penzugy.teljkelt DATUM",
    " from penzugy, sz_penztar where", " ( penzugy.ptipus='PP+' or penzugy.ptipus='PP-' )",
    " and penzugy.penztarkod=sz_penztar.kod",
    " and " + core::ForintCurrencySql("sz_penztar.DEVIZANEM")};
inline constexpr const char* kPatlagFromLine = " and penzugy.teljkelt >= :datumtol";
inline constexpr const char* kPatlagToLine = " and penzugy.teljkelt <= :datumig";
inline constexpr const char* kPatlagDeskLine = " and penzugy.penztarkod = :penztarkod";
inline constexpr const char* kPatlagOrderLine = " order by penzugy.penztarkod, penzugy.teljkelt";

// The period offered on each show: the first and the last day of today's month.
struct PatlagPeriod {
    std::string From, To;
};
PatlagPeriod DefaultAveragePeriod(const std::string& today);

std::string AverageHeading(const std::string& from, const std::string& to, const std::string& desk);

// The plain mean of closings, each listed day weighing one.
struct ClosingMean {
    double Sum = 0;
    int Days = 0;
    void add(double closing) {
        Sum += closing;
        ++Days;
    }
    double Value() const { return Days ? Sum / Days : 0.0; }
};

struct AverageRun {
    std::string From, To;
    std::string Desk;  // empty: every forint desk the user may see
};
struct AverageOutcome {
    bool NoRight = false;  // a desk the user may not see, or no desk at all
    std::string Table;
    int Rows = 0;
};

// Fills the form's work table with the daily closings: created on the first run after Forget,
// emptied on later runs, the rows written in one transaction.
class DailyClosings {
  public:
    explicit DailyClosings(TP& P);
    void Forget() { table_.reset(); }
    AverageOutcome Build(const AverageRun& run,
                         const std::function<void(int done, int total)>& progress = {});
    static std::string ReadBackSql(const std::string& table);

  private:
    TP& P_;
    std::optional<core::ReportWorkTable> table_;
};

}  // namespace zerib::finance
