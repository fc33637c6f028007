#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/docentry.h"
#include "core/worktable.h"
#include "stock/stockfilter.h"

namespace zerib::core {
class Td;
}
namespace zerib::db {
class Query;
}

// Articles to order from suppliers: per article and warehouse what customers ordered beyond
// the free stock and what is already ordered from suppliers. Computed either into a per-user
// work table from the order lines themselves, or read from the stock counters that the
// stock triggers keep.
namespace zerib::orders {

inline constexpr const char* kMegrendelniCaption = "Meg kellene rendeli a szállítótól";

// The filters as typed: comma lists of warehouses (empty: the local ones), article groups
// (empty: all) and main groups (only a help to fill the groups).
struct MegrendelniFilter {
    std::string Warehouses;
    std::string Groups;
    std::string MainGroups;
    bool operator==(const MegrendelniFilter&) const = default;
};

enum class MegrendelniOrder { WarehouseFirst, GroupFirst };

// The groups of a main group, added to a group list.
inline constexpr const char* kMegrendelniMainGroupGroups =
    "Select KOD from SZ_ACSOP1 Where CSOPORT= :csoport";

// The customer orders per article and warehouse, into the work table: the active lines of
// stored orders (an order still in entry, at this desk or another, orders nothing yet).
inline const std::string kMegrendelniCollect =
    "Select S.ARUKOD, A.NEV, A.NEV2, A.CSOPORT1, CS.NEV, S.RAKTAR, R.NEV, 0.0, 0.0, 0.0, "
    "SUM(S.MENNYISEG) V_REND, 0.0, 0.0, 0.0, 0.0 From FORGSOR S, ARU A, SZ_RAKTAR R, SZ_ACSOP1 "
    "CS WHERE S.TIPUS='EBR' and S.AKTIV = 'I' and " +
    zerib::core::StoredNumberCondition("S.BIZONYLAT") + " and A.KOD=S.ARUKOD";
inline constexpr const char* kMegrendelniCollectJoins =
    "AND R.KOD=S.RAKTAR AND CS.KOD=A.CSOPORT1 group by S.ARUKOD, A.NEV, A.NEV2, A.CSOPORT1, "
    "CS.NEV, S.RAKTAR, R.NEV";
inline constexpr const char* kMegrendelniLocalWarehouses =
    "IN (SELECT KOD FROM SZ_RAKTAR WHERE HELYI = 'I')";
// Free stock in the warehouses accumulating into the row's warehouse, and in the non-local
// ones (an expression over the row's ARUKOD and RAKTAR, {row}: the row's alias).
inline constexpr const char* kMegrendelniAccumulatingFree =
    "coalesce((Select Sum(K.Raktaron - K.Foglalva) From KESZLET K Where K.Arukod = {row}.ARUKOD "
    "And K.Raktar <> {row}.RAKTAR And K.raktar in (select kod from sz_raktar where halmozni = "
    "{row}.RAKTAR)), 0)";
inline constexpr const char* kMegrendelniElsewhereFree =
    "coalesce((Select Sum(K.Raktaron - K.Foglalva) From KESZLET K Where K.Arukod = {row}.ARUKOD "
    "And K.Raktar <> {row}.RAKTAR And K.raktar in (select kod from sz_raktar where helyi = "
    "'N')), 0)";
// The supplier orders (stored ones only, as the customer orders) and the stock of each row;
// then the free stock and what to order.
inline const std::string kMegrendelniFigures =
    "Update {table} M Set SZALL_REND = coalesce((Select SUM(S.MENNYISEG) From FORGSOR S WHERE "
    "S.ARUKOD = M.ARUKOD AND S.RAKTAR = M.RAKTAR AND (S.TIPUS = 'BBR' or S.TIPUS = 'BIR' or "
    "S.TIPUS = 'MRI') AND S.AKTIV = 'I' AND " +
    zerib::core::StoredNumberCondition("S.BIZONYLAT") + "), 0), RAKTARON = coalesce((Select K.RAKTARON From "
    "KESZLET K Where K.ARUKOD = M.ARUKOD And K.RAKTAR = M.RAKTAR), 0), FOGLALVA = "
    "coalesce((Select K.FOGLALVA From KESZLET K Where K.ARUKOD = M.ARUKOD And K.RAKTAR = "
    "M.RAKTAR), 0), MEGSZABAD = {accumulating}, MASHOLSZABAD = {elsewhere}";
inline constexpr const char* kMegrendelniNeed =
    "Update {table} Set SZABAD = RAKTARON - FOGLALVA, KELL = VEVO_REND - (SZALL_REND + RAKTARON "
    "- FOGLALVA)";
// The rows to order: more ordered than free plus ordered from suppliers, and than free here
// and in the accumulating warehouses.
inline constexpr const char* kMegrendelniRows =
    "Select * From {table} WHERE (RAKTARON - FOGLALVA + SZALL_REND < VEVO_REND) and "
    "(MEGSZABAD+SZABAD < VEVO_REND)";
// The same read from the stock counters.
inline constexpr const char* kMegrendelniCounters =
    "Select KESZLET.ARUKOD, ARU.NEV, ARU.NEV2, KESZLET.RAKTAR, ARU.CSOPORT1, "
    "KESZLET.RAKTARON-KESZLET.FOGLALVA SZABAD, KESZLET.SZ_RENDELT SZALL_REND, KESZLET.V_RENDELT "
    "VEVO_REND, KESZLET.V_RENDELT-(KESZLET.RAKTARON-KESZLET.FOGLALVA+KESZLET.SZ_RENDELT) KELL, "
    "SZ_ACSOP1.NEV CSOPORTNEV, SZ_RAKTAR.NEV RAKTARNEV, {accumulating} MEGSZABAD, {elsewhere} "
    "MASHOLSZABAD From KESZLET, ARU, SZ_ACSOP1, SZ_RAKTAR where KESZLET.RAKTARON - "
    "KESZLET.FOGLALVA + KESZLET.SZ_RENDELT < KESZLET.V_RENDELT And KESZLET.ARUKOD = ARU.KOD And "
    "KESZLET.V_RENDELT > 0 And SZ_RAKTAR.KOD = KESZLET.RAKTAR And SZ_ACSOP1.KOD = ARU.CSOPORT1 "
    "And KESZLET.V_RENDELT > KESZLET.RAKTARON - KESZLET.FOGLALVA + {accumulating}";

// The codes of the warehouse and group lists as bound conditions on the given columns.
stock::SqlFilter MegrendelniConditions(const MegrendelniFilter& filter,
                                       std::string_view warehouseColumn,
                                       std::string_view groupColumn);
// The order line of the two row orders.
std::string MegrendelniOrderLine(MegrendelniOrder order, bool counters);
// The column the layout groups by.
const char* MegrendelniGroupField(MegrendelniOrder order);

// The article groups of a main group added to a group list, each with its ",", unless the
// list holds it already.
std::string AddMainGroupGroups(core::Td& td, const std::string& groups,
                               const std::string& mainGroup);

// The name column: NEV + " " + NEV2; a NEV ending in "-" loses it and NEV2 follows closely.
std::string MegrendelniArticleName(std::string_view nev, std::string_view nev2);

std::vector<core::WorkTableColumn> MegrendelniColumns(const core::Td& td);

// The work-table way of one form: the table and the filters of the last build.
class ToOrderAnalysis {
  public:
    explicit ToOrderAnalysis(core::Td& td);

    // Rebuilds the work table unless it exists and the filters are those of the last build;
    // true when it was rebuilt. The rows are written in one transaction.
    bool Build(const MegrendelniFilter& filter);
    // The next build runs whatever the filters ("Feltételek törlése").
    void Forget() { built_.reset(); }
    // The rows to order, in the order asked.
    void SetRowsQuery(db::Query& query, MegrendelniOrder order) const;
    const std::string& WorkTable() const;

  private:
    core::Td& td_;
    core::ReportWorkTable table_;
    std::optional<MegrendelniFilter> built_;
};

// The counters way: the stock counters' rows to order, in the order asked.
void SetMegrendelniCountersQuery(db::Query& query, const MegrendelniFilter& filter,
                                 MegrendelniOrder order);

}  // namespace zerib::orders
