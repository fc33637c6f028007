#pragma once

#include <string>
#include <vector>

namespace zerib::core {
class Td;
}
namespace zerib::db {
class Dataset;
}

// The hand-over of wage items to the separate wage-accounting database: the items waiting in
// the shared database's ELOBER are copied into the wage database's ELOBER and stamped with the
// day of the hand-over. The copy and the stamp are one unit over both databases: exactly the
// items copied are stamped, or nothing happens on either side.
namespace zerib::exchange {

inline constexpr const char* BeratadCaption = "Adatátadás bérszámfejtésnek";
inline constexpr const char* BeratadDoneText = "Kész";

// The waiting items the form lists, on the shared database.
inline constexpr const char* beratad_q_elober =
    "select * from ELOBER where ATAD is null or ATAD = '' order by ID";

struct WageItem {
    long long ID = 0;
    std::string HONAP;
    std::string JOGCIM;
    double FT = 0;
};

// Opens td.regi on the wage database named by BERDB. False when none is set or it cannot be
// opened.
bool ConnectWageDb(core::Td& td);

// The items of the waiting-item list (beratad_q_elober) as it was read: the items the user
// sees are the items handed over. The list stays on its current row.
std::vector<WageItem> WageItemsOf(db::Dataset& waiting);

// Copies the items into the wage database (td.regi) and stamps exactly these in the shared
// database with today's date, in one transaction over both. An item that cannot be copied (an
// ID the wage database holds already) or stamped (taken by another hand-over meanwhile) raises
// and leaves both databases as they were.
void HandOverWageItems(core::Td& td, const std::vector<WageItem>& items);

}  // namespace zerib::exchange
