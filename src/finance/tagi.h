#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The split of finance items over the company's cost centres (ELSZAMOL): one row per centre
// with its whole-forint share, unsigned, the third character of the finance type giving the
// sign. An item is a finance document, the document it settles and the value date. The form
// re-splits items that already have rows, shows the centres' balances, lists a period's
// movements per centre and writes every valid finance item beside its split into a workbook.
namespace zerib::core {
class Td;
}
namespace zerib::db {
class Query;
}
namespace zerib::sheet {
class Sheet;
}

namespace zerib::finance {

// The allocated items, one line each. The settled document joins in its current version only:
// a modified document has a header row per version, and each would repeat the item and add its
// amount once more. The last line is the order line the sort rewrites.
inline constexpr const char* kq_tagiItemLines[] = {
    "Select E.TELJKELT, E.PTIPUS, E.PBIZONYLAT, E.FTIPUS, E.FBIZONYLAT, Sum(E.ERTEK) ERTEK, "
    "F.SZAMLASZAM, F.SZAMLAKELT, F.UGYFELNEV",
    "from ELSZAMOL E left outer join FORGFEJ F on F.TIPUS = E.FTIPUS and F.BIZONYLAT = "
    "E.FBIZONYLAT and "
    "F.VERZIO = (select max(V.VERZIO) from FORGFEJ V where V.TIPUS = E.FTIPUS and "
    "V.BIZONYLAT = E.FBIZONYLAT)",
    "group by E.TELJKELT, E.PTIPUS, E.PBIZONYLAT, E.FTIPUS, E.FBIZONYLAT, F.SZAMLASZAM, "
    "F.SZAMLAKELT, F.UGYFELNEV",
    " order by E.TELJKELT",
};
inline constexpr int kTagiOrderLine = 3;

// The rows of one item.
inline constexpr const char* kq_tagiItemRows =
    "select KTSGHELY, ERTEK from ELSZAMOL where PTIPUS = :ptipus and PBIZONYLAT = :pbizonylat "
    "and FTIPUS = :ftipus and FBIZONYLAT = :fbizonylat and TELJKELT = :teljkelt";
inline constexpr const char* kq_tagiCountRows =
    "select count(*) DB from ELSZAMOL where KTSGHELY = :ktsghely and PTIPUS = :ptipus and "
    "PBIZONYLAT = :pbizonylat and FTIPUS = :ftipus and FBIZONYLAT = :fbizonylat and TELJKELT = "
    ":teljkelt";
// The value date is part of the key: rows of the same item keys with another value date are
// another item.
inline constexpr const char* kq_tagiUpdateRow =
    "update ELSZAMOL set ERTEK = :ertek where KTSGHELY = :ktsghely and PTIPUS = :ptipus and "
    "PBIZONYLAT = :pbizonylat and FTIPUS = :ftipus and FBIZONYLAT = :fbizonylat and TELJKELT = "
    ":teljkelt";
inline constexpr const char* kq_tagiDeleteRow =
    "delete from ELSZAMOL where KTSGHELY = :ktsghely and PTIPUS = :ptipus and PBIZONYLAT = "
    ":pbizonylat and FTIPUS = :ftipus and FBIZONYLAT = :fbizonylat and TELJKELT = :teljkelt";
inline constexpr const char* kq_tagiInsertRow =
    "insert into ELSZAMOL (KTSGHELY, PTIPUS, PBIZONYLAT, TELJKELT, ERTEK, FTIPUS, FBIZONYLAT) "
    "values (:ktsghely, :ptipus, :pbizonylat, :teljkelt, :ertek, :ftipus, :fbizonylat)";

// The balance of every active centre over all dates.
inline constexpr const char* kq_tagiBalances =
    "select Sum(E.ERTEK * IIF(SUBSTR(E.PTIPUS, 3, 1) = '-', -1, 1)) SUMMA, E.KTSGHELY, T.NEV "
    "from ELSZAMOL E, SZ_KTSGHELY T where T.KOD = E.KTSGHELY and T.AKTIV = 'I' "
    "group by E.KTSGHELY, T.NEV order by T.NEV";
inline constexpr const char* kq_tagiActiveCentres =
    "select KOD, NEV from SZ_KTSGHELY where AKTIV = 'I' order by NEV";
inline constexpr const char* kq_tagiAllCentres = "select KOD, NEV from SZ_KTSGHELY order by KOD";

// The movements of the centres, every date, by centre and value date; the condition line
// narrows it to one centre.
inline constexpr const char* kq_tagiListLines[] = {
    "select K.NEV, E.KTSGHELY, E.TELJKELT, E.PTIPUS, E.PBIZONYLAT, E.FTIPUS, E.FBIZONYLAT, "
    "E.ERTEK, F.SZAMLASZAM, F.SZAMLAKELT, F.UGYFELNEV",
    "from SZ_KTSGHELY K, ELSZAMOL E left outer join FORGFEJ F on F.TIPUS = E.FTIPUS and "
    "F.BIZONYLAT = E.FBIZONYLAT and "
    "F.VERZIO = (select max(V.VERZIO) from FORGFEJ V where V.TIPUS = E.FTIPUS and "
    "V.BIZONYLAT = E.FBIZONYLAT)",
    "where K.KOD = E.KTSGHELY",
    "",
    "order by 2, 3",
};
inline constexpr int kTagiListConditionLine = 3;
inline constexpr const char* kTagiListOneCentre = "and E.KTSGHELY = :ktsghely";
// A centre's balance of the rows before a date: the opening figure of its list.
inline constexpr const char* kq_tagiBalanceBefore =
    "select Sum(ERTEK * IIF(SUBSTR(PTIPUS, 3, 1) = '-', -1, 1)) SUMMA from ELSZAMOL "
    "where KTSGHELY = :ktsghely and TELJKELT < :tol";
inline constexpr const char* kq_tagiCurrentVersion =
    "select max(VERZIO) VERZIO from FORGFEJ where TIPUS = :tipus and BIZONYLAT = :bizonylat";

// The workbook's sources.
inline constexpr const char* kq_tagiSpecialRows =
    "select * from ELSZAMOL where PTIPUS in ('NYI', '+++', '---') order by PBIZONYLAT, TELJKELT";
inline constexpr const char* kq_tagiWorkbookItemLines[] = {
    "select F.EV, P.PTIPUS, P.PBIZONYLAT, P.TELJKELT, P.FTIPUS, P.FBIZONYLAT, P.ERTEK, "
    "cast(F.NETTOFT as integer) NETTOFT, F.UGYFELKOD, F.UGYFELNEV, F.STORNOJEL",
    "from PENZUGY P left outer join FORGFEJ F on F.TIPUS = P.FTIPUS and F.BIZONYLAT = "
    "P.FBIZONYLAT and "
    "F.VERZIO = (select max(V.VERZIO) from FORGFEJ V where V.TIPUS = P.FTIPUS and "
    "V.BIZONYLAT = P.FBIZONYLAT)",
    "where P.STORNOJEL = 'N'",
    "",
    "",
    "order by 2, 3",
};
inline constexpr int kTagiWorkbookFromLine = 3;
inline constexpr int kTagiWorkbookToLine = 4;
inline constexpr const char* kTagiWorkbookFrom = "and P.TELJKELT >= :tol";
inline constexpr const char* kTagiWorkbookTo = "and P.TELJKELT <= :ig";
// The split of one workbook item: its four keys and its value date.
inline constexpr const char* kq_tagiWorkbookSplit =
    "select KTSGHELY, ERTEK from ELSZAMOL where PTIPUS = :ptipus and PBIZONYLAT = :pbizonylat "
    "and FTIPUS = :ftipus and FBIZONYLAT = :fbizonylat and TELJKELT = :teljkelt";

inline constexpr const char* kTagiCaption = "Költséghely szerinti elszámolás";
inline constexpr const char* kTagiVntCentre = "VNT";
inline constexpr const char* kTagiDoubledRows = "Valami nincs rendben, több tételt találtam";

struct CostCentre {
    std::string Kod;
    std::string Nev;
};
// The centres in use by name (the input lines and the balances).
std::vector<CostCentre> ActiveCostCentres(core::Td& td);
// Every centre, in use or not, by code (the workbook's columns).
std::vector<CostCentre> AllCostCentres(core::Td& td);

// One allocated item: the keys of its rows and the sum of their shares.
struct AllocationItem {
    std::string Teljkelt;
    std::string Ptipus;
    std::string Pbizonylat;
    std::string Ftipus;
    std::string Fbizonylat;
    std::int64_t Total = 0;
};
// The list's current item (keys trimmed).
AllocationItem AllocationItemOf(const db::Query& list);

// +1, or -1 when the third character of the finance type is "-" (a payment, "---").
int AllocationSign(std::string_view Ptipus);

// ---- Sorting the list ----

struct AllocationSort {
    const char* caption;
    const char* field;
};
inline constexpr AllocationSort kTagiSorts[] = {
    {"Pénzügyi teljesítés kelte", "E.TELJKELT"},
    {"Pénzügyi bizonylatszám", "E.PBIZONYLAT"},
    {"Számla kelte", "SZAMLAKELT"},
    {"Számlaszám", "E.FBIZONYLAT"},
    {"Ügyfél neve", "UGYFELNEV"},
    {"Forint összeg", "ERTEK"},
};
// "Order by " + the first choice's field, then the second's when it is chosen (0 and up) and
// differs from the first.
std::string AllocationOrderLine(int first, int second);
// The list opened with the order line.
void OpenAllocationList(db::Query& list, const std::string& orderLine);

// ---- Splitting one item ----

// One input line of the form: a centre and what its two fields hold.
struct SplitLine {
    std::string Centre;
    std::string Percent;
    std::string Forint;
};
// Empty lines for the active centres, then the item's stored shares filled in.
std::vector<SplitLine> ItemSplit(core::Td& td, const std::vector<CostCentre>& centres,
                                 const AllocationItem& item);
// The percent a forint share is of the total ("###.##"); empty for an empty share or when the
// total is 0 (there is no share of nothing).
std::string PercentText(std::string_view forint, std::int64_t total);
// The forint share of a percent, rounded half away from zero; empty for an empty percent.
std::string ForintText(std::string_view percent, std::int64_t total);

enum class SplitKey {
    Whole,      // F1: the line takes the whole item, the others are emptied
    Half,       // F2: the line takes half, the others stay
    NinetyTen,  // F10: centre "VNT" 10 %, the line 90 %, the others emptied
};
void ApplySplitKey(std::vector<SplitLine>& lines, std::size_t current, SplitKey key,
                   std::int64_t total);

// The sum of the forint fields as they will be stored.
std::int64_t SplitSum(const std::vector<SplitLine>& lines);
// The question asked when the parts do not add up to the total.
std::string SplitMismatchQuestion(std::int64_t sum, std::int64_t total);

struct SplitStoreResult {
    // Centres with more than one row for the item: left as they were.
    std::vector<std::string> DoubledCentres;
};
// Each line's share written (updated, inserted, or deleted when 0), all in one transaction;
// centres without a line (inactive ones) are not touched.
SplitStoreResult StoreSplit(core::Td& td, const AllocationItem& item,
                            const std::vector<SplitLine>& lines);

// ---- The centre list ----

// The list opened on every centre, or on one.
void OpenAllocationMovements(db::Query& list, const std::string& centre);
// The centre's balance of its rows dated before From.
std::int64_t CentreBalanceBefore(core::Td& td, const std::string& Centre, const std::string& From);
// The settled document's current version (its greatest), what the item settles now; 1 when the
// document is not found.
int SettledDocumentVersion(core::Td& td, const std::string& Tipus, const std::string& Bizonylat);
// How a movement row of the list counts for a period: rows after the period do not count,
// rows before it count without printing.
struct MovementRow {
    bool counts = false;
    bool prints = false;
    std::int64_t delta = 0;  // the signed share added to the running sum
};
MovementRow MovementInPeriod(std::string_view Teljkelt, std::string_view Ptipus, std::int64_t Ertek,
                             std::string_view From, std::string_view To);
// The sign printed before a share: the type's third character, none for "I" ("NYI").
std::string MovementSignText(std::string_view Ptipus);

// ---- The workbook ----

struct AllocationWorkbook {
    int ItemLines = 0;  // finance item lines (the special rows not counted)
    int LastLine = 1;   // the last line above the total line
};
// Writes the titles, the special rows, one line per valid finance item (value dates From..To
// when given) and the total line into the sheet.
AllocationWorkbook BuildAllocationWorkbook(core::Td& td, sheet::Sheet& sheet,
                                           const std::string& From, const std::string& To);
// BuildAllocationWorkbook into a new workbook saved as FileName (".xls" the old format,
// anything else .xlsx); the message "<n> db tétel lementve.".
std::string SaveAllocationWorkbook(core::Td& td, const std::string& FileName,
                                   const std::string& From, const std::string& To);

}  // namespace zerib::finance
