/*
 * Checks the two number fields and builds the ranking statement. One select gives the rows of
 * single customers; when totals by group are asked for, a select over the groups joins it in a
 * union, and the sorting and the row limit then hold for the combined rows. The check has to come
 * first, because the statement binds the typed texts with no more than a trim.
 */
#include "reports/nagyvevo.h"

#include "core/altproc.h"
#include "core/docentry.h"
#include "platform/text/utf8.h"

namespace zerib::reports {

namespace {

bool wholeNumber(const std::string& text, bool negativeAllowed) {
    const std::string t = text::trim(text);
    if (!core::IsNumberText(t, true) || t == "-") return false;
    return negativeAllowed || t[0] != '-';
}

// One select of the statement: the customers' own rows, or the groups' rows.
void addSelect(StockListStatement& s, const NagyvevoFilter& f, bool groups) {
    const auto add = [&s](const std::string& line) { s.Lines.push_back(line); };
    add(groups ? "Select U.csoport UGYFELKOD, CS.NEV," : "Select F.UGYFELKOD, U.NEV,");
    // The sign of RKESZLET splits the two sums: a net of 1000 on a type with -1 adds 1000 to
    // VASARLAS, and on a type with 1 it adds -1000 to VISSZARU.
    add("Cast(Sum(F.NETTOFT*iif(SZ.RKESZLET=-1,-SZ.RKESZLET,0)) as integer) VASARLAS,");
    add("Cast(Sum(F.NETTOFT*iif(SZ.RKESZLET=1,-SZ.RKESZLET,0)) as integer) VISSZARU");
    add(groups ? "From Forgfej F, UGYFEL U,sz_biztip sz,SZ_UGYCSOP CS"
               : "From Forgfej F, UGYFEL U,sz_biztip sz");
    add("Where F.TELJKELT >= " + s.Bind("datumtol", text::trim(f.DateFrom)));
    add("and  F.TELJKELT <= " + s.Bind("datumig", text::trim(f.DateTo)));
    add("and F.STORNOJEL='N' ");
    add("and SZ.KOD=F.TIPUS AND SZ.VEVOI='I' ");
    // Only the version in force of a stored document counts (one still in entry not at all);
    // without delivery notes only booked types.
    const std::string stored = "and " + core::StoredVersionCondition("F");
    add(f.DeliveryNotes ? stored + " " : stored + " AND KONYVELNI='I'");
    add("and SZ.RKESZLET <> 0");
    if (groups) {
        add("and U.KOD=F.UGYFELKOD AND CS.KOD=U.CSOPORT");
        add("and U.CSOPORT<>'AKÁRKI'");
        add("group by U.CSOPORT, CS.NEV");
    } else {
        add("and U.KOD=F.UGYFELKOD");
        // Keeps just the customers of the one group that the group select leaves out, so no
        // customer is counted in both halves.
        if (f.ByGroup) add("and U.CSOPORT ='AKÁRKI'");
        add("group by F.UGYFELKOD, U.NEV");
    }
    add("having Sum(F.NETTOFT*iif(SZ.RKESZLET=-1,-SZ.RKESZLET,0)) >= " +
        s.Bind("ertek", text::trim(f.Threshold)));
}

}  // namespace

std::string NagyvevoCheckMessage(const NagyvevoFilter& filter) {
    if (!wholeNumber(filter.Threshold, true)) return kNagyvevoBadThreshold;
    if (!wholeNumber(filter.RowCount, false)) return kNagyvevoBadCount;
    return {};
}

StockListStatement NagyvevoStatement(const NagyvevoFilter& filter) {
    StockListStatement s;
    addSelect(s, filter, false);
    if (filter.ByGroup) {
        s.Lines.push_back("union");
        addSelect(s, filter, true);
    }
    // Position 3 is VASARLAS; the order applies to the whole union, not to its last select.
    s.Lines.push_back("ORDER BY 3 DESC");
    s.Lines.push_back("ROWS " + s.Bind("db", text::trim(filter.RowCount)));
    return s;
}

}  // namespace zerib::reports
