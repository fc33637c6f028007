#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/docentry.h"
#include "platform/db/value.h"

namespace zerib::core {
class Td;
}

// The audit data export: the working year's outgoing invoices, selected by invoice date, by
// serial-number ranges per invoice type or by both, written into one file in the tax
// authority's 2013 invoice data schema for an inspection.
namespace zerib::taxreporting {

// The invoice types offered: customer-side types that carry VAT, without the technical ones.
// %VATTYPE% in these statements stands for the condition of the types that count in tax
// figures (core/taxtypes.h) on the type alias B.
inline constexpr const char* kNavinfoTypesSql =
    "SELECT B.KOD, B.NEV, B.SORSZAM AS FAJTA, S.ELSO, S.UTOLSO FROM SZ_BIZTIP B"
    " LEFT OUTER JOIN SORSZAM S ON S.FAJTA = B.SORSZAM AND S.EV = :aktualisev"
    " AND S.TELEPHELY = :telephely"
    " WHERE B.VEVOI = 'I' AND %VATTYPE% AND B.KOD <> 'EBT' AND B.KOD <> 'VBT' ORDER BY B.KOD";

// The documents of a type in the working year that lack their serial number.
inline constexpr const char* kNavinfoUnnumberedSql =
    "SELECT DISTINCT SZAMLASZAM FROM FORGFEJ WHERE SORSZAM IS NULL AND FORGFEJ.EV = :aktualisev"
    " AND TIPUS = :tipus";
inline constexpr const char* kNavinfoSetSerialSql =
    "update FORGFEJ SET SORSZAM=:wxx WHERE TIPUS=:tipus AND EV=:aktualisev AND SZAMLASZAM=:szsz";

// The earliest invoice date of the customer-side VAT documents up to a day.
inline constexpr const char* kNavinfoFirstDateSql =
    "SELECT MIN(F.SZAMLAKELT) AS MINI FROM FORGFEJ F JOIN SZ_BIZTIP B ON B.KOD = F.TIPUS"
    " WHERE B.VEVOI = 'I' AND %VATTYPE% AND F.SZAMLAKELT <= :ma";

// The first and last invoice number of the customer-side VAT documents of a period, of the
// stored documents' versions in force (a document still in entry has no invoice number yet).
inline const std::string kNavinfoNumberRangeSql =
    "select min(SZAMLASZAM) MINI, max(SZAMLASZAM) MAXI FROM FORGFEJ F JOIN SZ_BIZTIP B"
    " ON B.KOD = F.TIPUS WHERE B.VEVOI = 'I' AND %VATTYPE% AND " +
    core::StoredVersionCondition("F") + " AND F.SZAMLAKELT BETWEEN :itol AND :iig";

// The conditions every selection starts from: the active version of the working year's
// customer-side VAT invoices (an invoice stored in several versions counts once); a document
// still in entry under its temporary "TR" number is no invoice yet.
inline const std::string kNavinfoBaseWhere =
    " WHERE B.VEVOI = 'I' AND %VATTYPE% AND F.TIPUS <> 'EBT' AND F.TIPUS <> 'VBT'"
    " AND F.EV = :aktualisev AND " +
    core::StoredVersionCondition("F");

// An offered type and its counter of the working year at the own site.
struct NavinfoType {
    std::string Code;
    std::string Name;
    std::string CounterKind;  // SZ_BIZTIP.SORSZAM
    bool HasCounter = false;
    int First = 0;  // ELSO
    int Last = 0;   // UTOLSO
};
std::vector<NavinfoType> NavinfoTypes(core::Td& td);

// A ticked type row as typed.
struct NavinfoSerialRow {
    int Row = 0;  // the row's index on the form
    std::string Type;
    std::string From;
    std::string To;
};

struct NavinfoRequest {
    bool ByDate = false;
    std::string DateFrom;  // "yyyy.mm.dd"; an empty one is filled by the search
    std::string DateTo;
    bool BySerial = false;
    std::vector<NavinfoSerialRow> Serials;  // the ticked rows in row order
};

// Which control the user should correct after a refusal.
enum class NavinfoFocus { None, DateFrom, DateTo, SerialFrom, SerialTo, SerialCheck };

// What the search found: the selection as conditions with bound values, the header values of
// the file and the number of invoices.
struct NavinfoSearch {
    bool Found = false;  // false: the user was told why, nothing selected
    NavinfoFocus Focus = NavinfoFocus::None;
    int FocusRow = 0;
    std::string Where;  // after kNavinfoBaseWhere
    std::vector<std::pair<std::string, db::Value>> Params;
    std::string Order;
    std::string DateFrom;
    std::string DateTo;
    bool BySerial = false;
    std::string FirstNumber;  // the formatted first start and last end of the serial ranges
    std::string LastNumber;
    int Count = 0;
};

// Progress of the serial back-fill: the type in work, then the numbers of that type.
struct NavinfoFillProgress {
    std::function<void(const std::string& caption, int types, int typeIndex)> type;
    std::function<void(int total)> start;
    std::function<void()> step;
};

// Fills FORGFEJ.SORSZAM of the working year's documents of every offered type that lack it:
// every number of the type's counter from ELSO through UTOLSO (at least ELSO + the number of
// documents lacking it) is formatted as the document's invoice number would be, and the
// documents of that number get it.
void FillSerialNumbers(core::Td& td, const NavinfoFillProgress& progress = {});

// The search. Its messages go to the user; the request's empty dates are filled. With the
// serial selection the back-fill runs first.
NavinfoSearch keressClick(core::Td& td, NavinfoRequest& request,
                          const NavinfoFillProgress& progress = {});

// Progress of the writing: per invoice, and per line of the current invoice.
struct NavinfoWriteProgress {
    std::function<void(int invoices)> start;
    std::function<void(int lines)> invoice;
    std::function<void()> line;
};

enum class NavinfoOutcome {
    Written,     // the file is complete under its name
    MissingData  // values the schema requires have no source; the user was told, no file
};

// Writes the searched invoices into FileName. The file appears only complete: it is written
// under a temporary name and renamed; after a refusal or an error nothing of the run is left.
// Database and file errors pass to the caller.
NavinfoOutcome mentesgombClick(core::Td& td, const NavinfoSearch& search,
                               const std::string& FileName,
                               const NavinfoWriteProgress& progress = {});

}  // namespace zerib::taxreporting
