/*
 * Builds and runs the statements behind the Intrastat list, with its header preparation, condition
 * text and sheet count. The comma-separated lists in the request, such as the one
 * IntrastatTypeList makes, are split by IntrastatListItems both for the SQL text and for the
 * bindings, which keeps placeholders and values equal in number. The update and the list select
 * headers through the same condition, so they agree on period and types. PrepareIntrastatHeaders
 * has to run before OpenIntrastatList, because the value expression has no default for a missing
 * second discount.
 */
#include "taxreporting/intrastat.h"

#include "core/dat.h"
#include "core/docentry.h"
#include "platform/db/query.h"
#include "platform/text/datetimeformat.h"
#include "platform/text/utf8.h"

namespace zerib::taxreporting {

namespace {

// " in (:<name>1,:<name>2,...)", or a condition that holds for no row when there are none.
std::string inList(const std::string& column, const std::string& name, std::size_t count) {
    // An empty "in ()" is not valid SQL. A request without types therefore gives an empty list,
    // while an empty warehouse list does not get here, as its condition is left out.
    if (count == 0) return " 1=0";
    std::string condition = " " + column + " in (";
    for (std::size_t i = 1; i <= count; ++i)
        condition += (i > 1 ? ",:" : ":") + name + std::to_string(i);
    return condition + ")";
}

void bindListIntrastat(db::Query& query, const std::string& name,
                       const std::vector<std::string>& items) {
    // Numbering starts at 1 as in inList, so items[0] goes to the parameter ending in 1.
    for (std::size_t i = 0; i < items.size(); ++i)
        query.ParamByName(name + std::to_string(i + 1)).SetAsString(items[i]);
}

// The period and types every statement of the list selects its headers by.
std::string headerCondition(const IntrastatRequest& request) {
    return "FORGFEJ.STORNOJEL='N' and FORGFEJ.TELJKELT between :tol and :ig and" +
           inList("FORGFEJ.TIPUS", "tipus", IntrastatListItems(request.TypeList).size());
}

// A statement built with headerCondition needs this call once its text is set, or :tol, :ig and
// the type parameters have no value.
void bindHeaderCondition(db::Query& query, const IntrastatRequest& request) {
    query.ParamByName("tol").SetAsString(request.From);
    query.ParamByName("ig").SetAsString(request.To);
    bindListIntrastat(query, "tipus", IntrastatListItems(request.TypeList));
}

}  // namespace

std::string IntrastatTypeList(core::Td& td) {
    db::Query query(td.db1, "q_intrastattipus");
    query.SQL().SetText(
        "Select KOD from SZ_BIZTIP where BELFOLDI='N' and KONYVELNI='I' and SZALLITOI='I' "
        "order by KOD");
    query.Open();
    std::string list;
    for (; !query.Eof(); query.Next())
        list += text::trim(query.FieldByName("KOD").AsString()) + ",";
    return list;
}

IntrastatPeriod DefaultIntrastatPeriod(std::chrono::year_month_day today) {
    return core::PreviousCalendarMonth(today);
}

std::vector<std::string> IntrastatListItems(const std::string& list) {
    std::vector<std::string> items;
    std::size_t start = 0;
    // The bound includes list.size() so that the text after the last comma is read too. "A1, B2,"
    // gives A1, then B2 with its space trimmed, then an empty item that is dropped; start is then
    // size + 1 and the loop ends.
    while (start <= list.size()) {
        std::size_t comma = list.find(',', start);
        if (comma == std::string::npos) comma = list.size();
        const std::string item = text::trim(list.substr(start, comma - start));
        if (!item.empty()) items.push_back(item);
        start = comma + 1;
    }
    return items;
}

std::string IntrastatConditionText(const IntrastatRequest& request) {
    std::string text;
    const std::string site = text::trim(request.Site);
    if (!site.empty()) text = "csak a(z) " + site + " telephely";
    if (!text::trim(request.Warehouses).empty())
        text += " csak ezek a raktárak: " + request.Warehouses;
    return text;
}

void PrepareIntrastatHeaders(core::Td& td, const IntrastatRequest& request) {
    db::Query query(td.db1, "q_intrastatelo");
    // A null factor makes a line's whole product null and sum() skips it, so FTERTEK would be too
    // low while MENNYISEG and TOMEG still counted the line. Site and warehouse are not looked at
    // here, so the update covers at least the headers the list reads.
    query.SQL().Assign({"Update FORGFEJ set ENGEDSZAZ2 = 0",
                        "where ENGEDSZAZ2 is null and " + headerCondition(request)});
    bindHeaderCondition(query, request);
    query.ExecSQL();
}

void OpenIntrastatList(db::Query& query, const IntrastatRequest& request) {
    // Used in both the select and the group by, since a selected column that is not summed must be
    // grouped.
    const std::string perDocument = request.PerDocument ? ", FORGFEJ.TIPUS, FORGFEJ.BIZONYLAT" : "";
    // A rate of 0 stands for 1, as everywhere the forint value of a document is computed.
    std::vector<std::string> lines = {
        "Select ARU.KSHKOD, sum(FORGSOR.MENNYISEG * FORGFEJ.KESZLIRANY) MENNYISEG,",
        " sum(FORGSOR.MENNYISEG * FORGSOR.INPUTAR * ((100 - coalesce(FORGSOR.ENGEDMENY, 0)) / 100)"
        " * ((100 - FORGFEJ.ENGEDSZAZ2) / 100)"
        " * (case when coalesce(FORGFEJ.ARFOLYAM, 0) = 0 then 1 else FORGFEJ.ARFOLYAM end)"
        " * FORGFEJ.KESZLIRANY) FTERTEK,",
        " sum(FORGSOR.MENNYISEG * ARU.SULY * FORGFEJ.KESZLIRANY) TOMEG,",
        " FORGFEJ.DEVIZANEM, UGYFEL.TAGALLAM" + perDocument,
        "from FORGFEJ",
        " join FORGSOR on FORGSOR.TIPUS = FORGFEJ.TIPUS and FORGSOR.BIZONYLAT = FORGFEJ.BIZONYLAT"
        " and FORGSOR.VERZIO = FORGFEJ.VERZIO",
        " join ARU on ARU.KOD = FORGSOR.ARUKOD",
        " join UGYFEL on UGYFEL.KOD = FORGFEJ.UGYFELKOD",
        "where " + core::StoredVersionCondition("FORGFEJ") + " and " + headerCondition(request)};
    const std::vector<std::string> warehouses = IntrastatListItems(request.Warehouses);
    const std::string site = text::trim(request.Site);
    // An empty site or warehouse list means no restriction. The bindings below follow the same
    // tests, so no parameter is set that the text lacks.
    if (!site.empty()) lines.push_back(" and FORGFEJ.TELEPHELY = :telephely");
    if (!warehouses.empty())
        lines.push_back(" and" + inList("FORGSOR.RAKTAR", "raktar", warehouses.size()));
    lines.push_back("group by ARU.KSHKOD, FORGFEJ.DEVIZANEM, UGYFEL.TAGALLAM" + perDocument);
    lines.push_back("order by ARU.KSHKOD");
    query.Close();
    query.SQL().Assign(lines);
    bindHeaderCondition(query, request);
    if (!site.empty()) query.ParamByName("telephely").SetAsString(site);
    bindListIntrastat(query, "raktar", warehouses);
    query.Open();
}

int IntrastatSheetCount(int rows) {
    // Integer division rounded up: 0 rows give 0 sheets, 1 to 5 give 1, and 6 give (6 + 4) / 5 =
    // 2.
    return (rows + 4) / 5;
}

}  // namespace zerib::taxreporting
