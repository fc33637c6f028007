#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/docentry.h"
#include "core/worktable.h"

namespace zerib::core {
class Td;
}

// Customer orders that can now be fulfilled: the open order lines whose article has free
// stock in the line's warehouse or in the warehouses accumulating into it, collected into a
// per-user work table, and the free stock handed out first come first served.
namespace zerib::orders {

inline constexpr const char* kMegjott3Caption = "3. megjöttek a cikkek";

// Which orders are collected: the user's own, else (when asked) the site's and those of no
// site. The customer order list mirrors its own two settings into these.
struct Megjott3Options {
    bool OwnOnly = false;
    bool LocalOnly = true;
    bool operator==(const Megjott3Options&) const = default;
};

// The active lines of the stored orders' versions in force, into the work table in line order
// (an order still in entry, at this desk or another, is no order yet).
inline const std::string kMegjott3Collect =
    "SELECT S.BIZONYLAT, F.TELJKELT, F.UGYFELNEV, S.RAKTAR, S.ARUKOD, S.MENNYISEG, 0, 0, 0, "
    "F.JUZER, S.ARUNEV, S.ARUNEV2, S.TETELSOR From FORGSOR S, FORGFEJ F Where S.TIPUS='EBR' And "
    "S.AKTIV='I' AND F.TIPUS=S.TIPUS AND F.BIZONYLAT=S.BIZONYLAT AND F.VERZIO=S.VERZIO AND " +
    zerib::core::StoredVersionCondition("F");
inline constexpr const char* kMegjott3OwnLine = "AND F.JUZER = :juzer";
inline constexpr const char* kMegjott3LocalLine =
    "and (F.TELEPHELY = :telephely or F.TELEPHELY is null or F.TELEPHELY = '')";
inline constexpr const char* kMegjott3CollectOrder = "ORDER BY S.TETELSOR";
// The stock of the line's warehouse and the free stock of the warehouses accumulating into it
// ({table}: the work table).
inline constexpr const char* kMegjott3Stock =
    "UPDATE {table} M SET RAKTARON = (SELECT RAKTARON FROM KESZLET S1 WHERE S1.ARUKOD = "
    "M.ARUKOD AND S1.RAKTAR = M.RAKTAR), FOGLALVA = (SELECT FOGLALVA FROM KESZLET S2 WHERE "
    "S2.ARUKOD = M.ARUKOD AND S2.RAKTAR = M.RAKTAR), MASHOL = (SELECT SUM(RAKTARON - FOGLALVA) "
    "FROM KESZLET S3 WHERE S3.ARUKOD = M.ARUKOD AND S3.RAKTAR IN (Select KOD From SZ_RAKTAR "
    "where HALMOZNI = M.RAKTAR))";
// What the grid shows: the lines with stock to hand out.
inline constexpr const char* kMegjott3Result =
    "SELECT * FROM {table} WHERE RAKTARON - FOGLALVA > 0 OR MASHOL > 0 ORDER BY "
    "TELJKELT,UGYFELNEV,BIZONYLAT";
// The layout's blocks, one per article and warehouse of the order lines, each with the stock
// the warehouse's orders are served from, and for each block its order lines oldest first: an
// order is issued from its own warehouse (and those accumulating into it), never from another's.
inline constexpr const char* kMegjott3Articles =
    "SELECT DISTINCT ARUKOD, RAKTAR, ARUNEV, ARUNEV2, RAKTARON, FOGLALVA, MASHOL, RAKTARON - "
    "FOGLALVA SZABAD, RAKTARON - FOGLALVA + IIF(MASHOL is null, 0, MASHOL) OSSZESEN FROM {table} "
    "WHERE RAKTARON - FOGLALVA > 0 OR MASHOL > 0 ORDER BY ARUKOD, RAKTAR";
inline constexpr const char* kMegjott3ArticleLines =
    "SELECT BIZONYLAT,TELJKELT,UGYFELNEV,MENNYISEG,JUZER,TETELSOR FROM {table} WHERE ARUKOD= "
    ":arukod AND RAKTAR = :raktar ORDER BY TELJKELT,TETELSOR";

// The statement with the work table's name in place of {table}.
std::string WithWorkTable(std::string_view sql, const std::string& table);

// One order line's share of the free stock.
struct IssueShare {
    double Issuable = 0;
    double Remaining = 0;
};
// Hands out `available` to the quantities in their order: each line gets what it ordered
// while the rest lasts, then what is left.
class FirstComeFirstServed {
  public:
    explicit FirstComeFirstServed(double available) : remaining_(available) {}
    IssueShare Take(double quantity);

  private:
    double remaining_;
};

// The work table's columns.
std::vector<core::WorkTableColumn> Megjott3Columns(const core::Td& td);

// The analysis of one form: the work table and the options of the last build.
class FulfillableOrders {
  public:
    explicit FulfillableOrders(core::Td& td);

    struct Counts {
        std::int64_t Orders = 0;  // order lines collected
    };
    // True when a build is due: no table yet, the options changed since, or the result was
    // closed.
    bool NeedsBuild(const Megjott3Options& options, bool resultOpen) const;
    // Empties (or makes) the work table and fills it in one transaction; step(text) tells
    // each step as it starts. Remembers the options.
    Counts Build(const Megjott3Options& options,
                 const std::function<void(const std::string&)>& step = {});

    // Empty before the first build.
    const std::string& WorkTable() const;

  private:
    core::Td& td_;
    core::ReportWorkTable table_;
    std::optional<Megjott3Options> built_;
};

}  // namespace zerib::orders
