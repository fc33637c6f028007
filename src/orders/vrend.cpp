/*
 * Holds the SQL texts, sort and colour tables of a list of order headers, and the two updates made
 * from it. The header statement is a vector of lines, so that filter and ORDER BY lines can be
 * exchanged by position before the query is opened. ApplyVrendFilters and BindVrendFilters must be
 * given the same filters, since the parameters bound have to match the text put in. Each update
 * runs in one transaction and names a version by type, number and version together.
 */
#include "orders/vrend.h"

#include "core/altproc.h"
#include "core/dat.h"
#include "core/docentry.h"
#include "core/doclock.h"
#include "core/replication.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"

namespace zerib::orders {

namespace {

constexpr const char* kRetireLinesVrend =
    "Update Forgsor Set AKTIV= 'N' Where Tipus= :tipus and BIZONYLAT = :bizonylat and verzio = "
    ":verzio";
constexpr const char* kRetireHeaderVrend =
    "Update FORGFEJ Set AKTIV = 'N', SORS = :sors Where TIPUS = :tipus and BIZONYLAT = "
    ":bizonylat and VERZIO = :verzio";
// coalesce lets a header whose counter is still null go to 1; null + 1 would stay null.
constexpr const char* kRaisePrintCount =
    "Update FORGFEJ Set NYOMTPELD = coalesce(NYOMTPELD, 0) + 1 Where TIPUS = :tipus and "
    "BIZONYLAT = :bizonylat and VERZIO = :verzio";

// Sets the three key parameters and executes at once, so a further parameter, such as sors, must
// be set before the call.
void runOnVersion(db::Statement& s, const std::string& tipus, const std::string& bizonylat,
                  int verzio) {
    s.setParam("tipus", tipus);
    s.setParam("bizonylat", bizonylat);
    s.setParam("verzio", verzio);
    s.execute();
}

}  // namespace

// The parentheses around the OR make the conditions after it hold for both types. A line inserted
// or removed here shifts the kVrendOwnLine, kVrendLocalLine and kVrendOrderLine positions.
const std::vector<std::string>& VrendHeaderSql() {
    static const std::vector<std::string> sql = {
        "Select * From FORGFEJ",
        "Where (TIPUS = :tipus or TIPUS = :tipus2)",
        "and (AKTIV <>'N')",
        "",
        "",
        "Order by UGYFELNEV, Bizonylat",
    };
    return sql;
}

// Built by calls during static initialisation, so no other file's static initialiser may rely on
// it. BRUTTOAR is worked out per row: a NETTOAR of 1000 with AFASZORZO 0.27 gives 1270.
const std::string kVrendLineSql =
    "Select S.*, S.MENNYISEG MARADEK, S.NETTOAR * (1+S.AFASZORZO) BRUTTOAR, A.RAKFOHELY, A.NEV2 " +
    core::LinesWithArticles("S", "A") +
    " Where S.TIPUS = :tipus and S.BIZONYLAT = :bizonylat and S.VERZIO = :verzio and " +
    core::LineHasArticle("A") + " Order by S.TETELSOR";

const char* const kVrendDocTypesSql =
    "select KOD, RKESZMEZO, SORSZAM, RKESZLET from sz_biztip where kod = :kod1 or kod = :kod2 or "
    "kod = :kod3 or kod = :kod4";

// The position in this table is the sort index: the NETTOFT entry has to stay at index 4, the
// value of kVrendNetAmountSort.
const std::vector<documents::DocListSortChoice>& VrendSortChoices() {
    static const std::vector<documents::DocListSortChoice> choices = {
        {"Ügyfél neve, bizonylatszám", "Order by UGYFELNEV, Bizonylat"},
        {"Bizonylatszám", "Order by Bizonylat"},
        {"Bizonylat kelte, bizonylatszám", "Order by Teljkelt, Bizonylat"},
        {"Ügyfél város, ügyfél neve, bizonylatszám", "Order by UGYFELVARO, UGYFELNEV, Bizonylat"},
        {"Nettó összeg, ügyfél neve, bizonylatszám", "Order by NETTOFT, UGYFELNEV, Bizonylat"},
        {"Típus, bizonylatszám", "Order by TIPUS,Bizonylat"},
        {"Kié? (monogram) ", "Order by JUZER, UGYFELNEV, TIPUS, BIZONYLAT"},
    };
    return choices;
}

void ApplyVrendFilters(std::vector<std::string>& SqlLines, const VrendFilters& Filters) {
    documents::ApplyOwnLocalFilters(SqlLines, kVrendOwnLine, kVrendLocalLine, Filters);
}

void BindVrendFilters(db::Query& Headers, const core::Td& td, const VrendFilters& Filters) {
    documents::BindOwnLocalFilters(Headers, td, Filters);
}

// With sort 4, "abc" becomes "0", while blanks come back unchanged; with another sort "abc" is
// kept.
std::string VrendSearchText(int SortIndex, const std::string& Text) {
    if (SortIndex != kVrendNetAmountSort || text::trim(Text).empty()) return Text;
    return core::IsNumberText(Text, false) ? Text : "0";
}

// The lock mark is tested first, so a locked order is Locked and not Order. A Foglalt of blanks
// counts as unlocked.
OrderRowColour OrderRowColourOf(const std::string& Foglalt, const std::string& RowType,
                                const std::string& OrderType) {
    if (!text::trim(Foglalt).empty()) return OrderRowColour::Locked;
    return RowType == OrderType ? OrderRowColour::Order : OrderRowColour::Normal;
}

const std::vector<OrderRowColourLegendEntry>& OrderRowColourLegend() {
    static const std::vector<OrderRowColourLegendEntry> legend = {
        {OrderRowColour::Locked, "l_foglalt", " Foglalt bizonylat"},
        {OrderRowColour::Order, "l_megrendeles", " Megrendelés "},
        {OrderRowColour::Normal, "l_foglalas", " Foglalás "},
    };
    return legend;
}

std::string VrendDeleteQuestion(const std::string& Tipus, const std::string& Bizonylat,
                                const std::string& Ugyfelnev) {
    return Tipus + " " + Bizonylat + " " + Ugyfelnev + "\rTörli a bizonylatot?";
}

std::string RetireOrderVersion(core::Td& td, const std::string& Tipus, const std::string& Bizonylat,
                               int Verzio) {
    // Opened before the check, because the row lock taken there must last until the commit. A
    // refusal returns before the first update.
    db::Transaction tr(td.db1);
    // The list's check may be minutes old by the time the user answers: another workstation may
    // have opened the version, converted or retired it since.
    if (std::string refusal = core::LockedOrInactiveRefusal(td, Tipus, Bizonylat, Verzio);
        !refusal.empty())
        return refusal;
    db::Statement lines(td.db1, kRetireLinesVrend);
    runOnVersion(lines, Tipus, Bizonylat, Verzio);
    db::Statement header(td.db1, kRetireHeaderVrend);
    header.setParam("sors", "Töröl:" + td.LoginUserCode + ":" + core::TodayText());
    runOnVersion(header, Tipus, Bizonylat, Verzio);
    // Called before the commit, so what it writes through this connection belongs to the same
    // transaction.
    core::QueueSentVersionResend(td, Tipus, Bizonylat, Verzio);
    tr.commit();
    return {};
}

// A key listed twice is counted twice; an empty list commits without an update.
void RaisePrintCounts(core::Td& td, const documents::TSzelekted& Keys) {
    db::Transaction tr(td.db1);
    db::Statement raise(td.db1, kRaisePrintCount);
    for (const documents::TBizonylatkulcs& key : Keys)
        runOnVersion(raise, key.TIPUS, key.BIZONYLAT, key.VERZIO);
    tr.commit();
}

}  // namespace zerib::orders
