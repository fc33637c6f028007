#pragma once

#include <functional>
#include <string>

#include "core/docentry.h"
#include "core/worktable.h"

// The turnover speed: for every stock row (warehouse and article) how many days the period's
// average stock lasts at the rate customers took the article, (opening + closing) / 2 × days /
// sold, collected in the user's work table.
namespace zerib::core {
class Td;
}

namespace zerib::reports {

inline constexpr const char* kForgsebCaption = "Forgási sebesség kimutatása";
inline constexpr const char* kForgsebTitle = "Forgási sebesség kimutatás";

// The signed stock change of the booked customer and supplier documents of an article in a
// warehouse, the version in force of each stored document with its own lines (a document still
// in entry counts nowhere), a fraction of a unit (a litre's tenths) as stored; the date window
// is appended by the caller.
inline const std::string kForgseb_q_movement =
    "select sum(FORGSOR.MENNYISEG * FORGFEJ.RKESZLET) FORGALOM "
    "from SZ_BIZTIP join FORGFEJ on FORGFEJ.TIPUS = SZ_BIZTIP.KOD "
    "join FORGSOR on FORGSOR.TIPUS = FORGFEJ.TIPUS and FORGSOR.BIZONYLAT = FORGFEJ.BIZONYLAT "
    "and FORGSOR.VERZIO = FORGFEJ.VERZIO "
    "where SZ_BIZTIP.KONYVELNI = 'I' and (SZ_BIZTIP.VEVOI = 'I' or SZ_BIZTIP.SZALLITOI = 'I') "
    "and SZ_BIZTIP.RKESZLET <> 0 and FORGFEJ.STORNOJEL = 'N' and " +
    core::StoredVersionCondition("FORGFEJ") +
    " and FORGSOR.ARUKOD = :arukod and FORGSOR.RAKTAR = :raktar ";
// What customers took in the period, on stored documents, fractions of a unit as stored.
inline const std::string kForgseb_q_sold =
    "select sum(FORGSOR.MENNYISEG) VASARLAS "
    "from FORGSOR join FORGFEJ on FORGFEJ.TIPUS = FORGSOR.TIPUS and "
    "FORGFEJ.BIZONYLAT = FORGSOR.BIZONYLAT and FORGFEJ.VERZIO = FORGSOR.VERZIO "
    "join SZ_BIZTIP on SZ_BIZTIP.KOD = FORGFEJ.TIPUS "
    "where FORGFEJ.TELJKELT >= :tol and FORGFEJ.TELJKELT <= :ig and FORGFEJ.STORNOJEL = 'N' "
    "and " +
    core::StoredVersionCondition("FORGFEJ") +
    " and SZ_BIZTIP.RKESZLET = -1 and SZ_BIZTIP.VEVOI = 'I' "
    "and FORGSOR.ARUKOD = :arukod and FORGSOR.RAKTAR = :raktar";
inline constexpr const char* kForgseb_q_stock =
    "select NYITOMENNY, ZAROMENNY from KESZLET where ARUKOD = :arukod and RAKTAR = :raktar";

// The speed in days: (opening + closing) / 2 × days / sold; 0 when nothing was sold, when
// the result is negative and when the closing stock is not above 0.
double TurnoverSpeed(double opening, double closing, double days, double sold);
// The days from one "yyyy.mm.dd" date to another.
int PeriodDays(const std::string& from, const std::string& to);

struct ForgsebFilter {
    std::string Groups;  // article groups, comma list
    std::string ArticleFrom, ArticleTo;
    std::string DateFrom, DateTo;  // "yyyy.mm.dd", checked by the caller
    std::string Warehouses;        // comma list
    bool NonZeroOnly = false;      // cb_nem0: rows of speed 0 are dropped
    std::string Today;             // "yyyy.mm.dd"
};

class ForgsebRun {
  public:
    explicit ForgsebRun(core::Td& td);
    // Fills the work table anew and writes the speed of every row; returns its name.
    const std::string& Run(const ForgsebFilter& f);
    // The layout's rows: the work table by group, article and warehouse.
    std::string ReadBackSql() const;
    const std::string& WorkTable() const { return table_.Name(); }
    std::function<void(int done, int total)> Progress;

  private:
    core::Td& td_;
    core::ReportWorkTable table_;
};

}  // namespace zerib::reports
