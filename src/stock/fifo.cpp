/*
 * Sorts the booked document types into roles and builds the statement that lists the computed FIFO
 * sales. The type lists come from the flags and stock direction in SZ_BIZTIP, and the sales list
 * among them limits which rows the result statement reads. That statement returns either single
 * rows or sums per key, from the sales table named in the state. A comparison with the last filter
 * tells whether the computation has to run again.
 */
#include "stock/fifo.h"

#include "core/dat.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"
#include "stock/fifosql.h"

namespace zerib::stock {

namespace {

// The booked types of one role; the conditions are on SZ_BIZTIP's flags only.
constexpr const char* kTypeListSql =
    "Select KOD, VEVOI, SZALLITOI, EGYEB, RKESZLET From SZ_BIZTIP Where KONYVELNI = 'I' Order By "
    "KOD";

// Group leaves the switch by break and shares the final return, which also gives the function a
// value for a key outside the enumeration.
const char* keyColumn(FifoKey key) {
    switch (key) {
        case FifoKey::CustomerName:
            return "UGYFELNEV";
        case FifoKey::DocNumber:
            return "BIZONYLAT";
        case FifoKey::Warehouse:
            return "RAKTAR";
        case FifoKey::Article:
            return "ARUKOD";
        case FifoKey::Group:
            break;
    }
    return "ARUCSOPORT";
}

// Adds the key together with the columns shown beside it. They go into Group By as well, so
// articles with one code but different stored names form separate rows.
void addKeyColumns(FifoKey key, std::vector<std::string>& columns) {
    columns.push_back(std::string("S.") + keyColumn(key));
    if (key == FifoKey::DocNumber) columns.push_back("S.TELJKELT");
    if (key == FifoKey::Article) {
        columns.push_back("S.ARUNEV");
        columns.push_back("S.ARUNEV2");
    }
    if (key == FifoKey::Group) columns.push_back("G.NEV");
}

std::string joinedFifo(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
    return text;
}

}  // namespace

// The lists overlap on purpose of their conditions: a type with VEVOI "I" and direction -1 lands
// in both issues and sales, and one with SZALLITOI "I" and direction -1 only in supplierReturns
// unless another flag is set. A type with direction 0 lands in none.
FifoTypeLists ReadFifoTypeLists(core::Td& td) {
    FifoTypeLists lists;
    db::Statement s(td.db1, kTypeListSql);
    s.open();
    while (s.fetch()) {
        const std::string code = text::trim(s.value(0).asString());
        const bool customer = text::trim(s.value(1).asString()) == "I";
        const bool supplier = text::trim(s.value(2).asString()) == "I";
        const bool other = text::trim(s.value(3).asString()) == "I";
        const double direction = s.value(4).asDouble();
        if ((supplier || other) && direction > 0) lists.receipts.push_back(code);
        if (supplier && direction < 0) lists.supplierReturns.push_back(code);
        if ((customer || other) && direction < 0) lists.issues.push_back(code);
        if (customer && direction < 0) lists.sales.push_back(code);
        if (customer && direction > 0) lists.customerReturns.push_back(code);
    }
    return lists;
}

// True before the first computation, when no filter has been recorded, and whenever the filter
// differs from the recorded one.
bool MustComputeFifo(const FifoState& state, const FifoFilter& filter) {
    return !state.last || !(*state.last == filter);
}

std::string FifoPhaseText(int phase) {
    return "item " + std::to_string(phase) + "/" + std::to_string(kFifoPhaseCount);
}

// The name in state.salesTable goes directly into the From clause, so it must be set before the
// call. Codes and the start date travel as parameters in st.params.
FifoListStatement FifoResultStatement(const FifoState& state, const FifoTypeLists& types,
                                      const FifoListRequest& request) {
    FifoListStatement st;
    std::string where = "S.MENNYISEG <> 0 and S.TELJKELT >= :datumtol and " +
                        BoundList("S.TIPUS", types.sales, "ls", st.params);
    st.params.emplace_back("datumtol", request.dateFrom);

    // A secondary key equal to the primary would only repeat the same column, so it is dropped, as
    // it is for the primary detail level.
    const bool withSecondary =
        request.detail != FifoDetail::Primary && request.secondary != request.primary;
    // SZ_ACSOP1 is joined only when a group key is shown, since only then is G.NEV selected. The
    // left join keeps sales whose group code has no row there.
    const bool groupShown =
        request.primary == FifoKey::Group || (withSecondary && request.secondary == FifoKey::Group);
    // In the summed statement the date may be sorted on only if it is also grouped; addKeyColumns
    // adds S.TELJKELT for the same DocNumber key that sets this flag.
    const bool dateShown = request.primary == FifoKey::DocNumber ||
                           (withSecondary && request.secondary == FifoKey::DocNumber);
    std::vector<std::string> order{std::string("S.") + keyColumn(request.primary)};
    if (withSecondary) order.push_back(std::string("S.") + keyColumn(request.secondary));
    if (request.detail == FifoDetail::Items || dateShown) order.push_back("S.TELJKELT");

    const std::string from = " From " + state.salesTable + " S" +
                             (groupShown ? " Left Join SZ_ACSOP1 G On G.KOD = S.ARUCSOPORT" : "") +
                             " Where " + where;
    // Single rows need neither sums nor Group By; they are sorted by the keys and then by date.
    if (request.detail == FifoDetail::Items) {
        st.sql = std::string("Select S.*") + (groupShown ? ", G.NEV As ARUCSOPNEV" : "") + from +
                 " Order By " + joinedFifo(order);
        return st;
    }
    std::vector<std::string> group;
    addKeyColumns(request.primary, group);
    if (withSecondary) addKeyColumns(request.secondary, group);
    std::vector<std::string> select;
    // The group name gets its alias only in the select list, because the Group By below uses the
    // plain column names.
    for (const std::string& column : group)
        select.push_back(column == "G.NEV" ? "G.NEV As ARUCSOPNEV" : column);
    // Whole numbers as the summary shows them, rounded rather than cast to an integer type, which
    // a year of sales could overflow.
    select.push_back("Round(Sum(S.MENNYISEG), 0) As MENNYISEG");
    select.push_back("Round(Sum(S.NETTOERT), 0) As NETTOERT");
    select.push_back("Round(Sum(S.BESZ_ERT), 0) As BESZ_ERT");
    st.sql = "Select " + joinedFifo(select) + from + " Group By " + joinedFifo(group) +
             " Order By " + joinedFifo(order);
    return st;
}

}  // namespace zerib::stock
