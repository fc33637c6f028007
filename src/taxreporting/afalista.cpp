/*
 * Supplies the VAT listing with its choices and its selection: the document types and sites on
 * offer, the check of what was chosen, and the SQL condition with its binding. AfalistaChoiceError
 * has to pass before AfalistaCondition is built, and BindAfalistaCondition must get the same
 * choices as the condition did. Lists become numbered parameters, so the chosen values never enter
 * the SQL text.
 */
#include "taxreporting/afalista.h"

#include <algorithm>

#include "core/altproc.h"
#include "core/dat.h"
#include "core/docentry.h"
#include "core/taxtypes.h"
#include "platform/db/query.h"
#include "platform/text/utf8.h"

namespace zerib::taxreporting {

namespace {

// " in (:<name>1,:<name>2,...)"; the callers refuse an empty list before they get here.
std::string inList(const std::string& name, std::size_t count) {
    // Three items named "tipus" give " in (:tipus1,:tipus2,:tipus3)".
    std::string condition = " in (";
    for (std::size_t i = 1; i <= count; ++i)
        condition += (i > 1 ? ",:" : ":") + name + std::to_string(i);
    return condition + ")";
}

// Numbers from 1 as inList does; an empty list binds nothing.
void bindList(db::Query& query, const std::string& name, const std::vector<std::string>& items) {
    for (std::size_t i = 0; i < items.size(); ++i)
        query.ParamByName(name + std::to_string(i + 1)).SetAsString(items[i]);
}

bool isI(const db::Query& query, const char* field) {
    return text::trim(query.FieldByName(field).AsString()) == "I";
}

}  // namespace

std::vector<AfalistaType> AfalistaTypes(core::Td& td) {
    db::Query query(td.db1, "q_afalistatipus");
    query.SQL().SetText("Select KOD, NEV, VEVOI, SZALLITOI, TARTOZIK from SZ_BIZTIP where " +
                        core::VatTypeCondition("SZ_BIZTIP") + " order by VEVOI, KOD");
    query.Open();
    std::vector<AfalistaType> types;
    for (; !query.Eof(); query.Next())
        types.push_back({text::trim(query.FieldByName("KOD").AsString()),
                         query.FieldByName("NEV").AsString(), isI(query, "VEVOI"),
                         isI(query, "SZALLITOI"), isI(query, "TARTOZIK")});
    return types;
}

// Reads the types without the VAT condition of AfalistaTypes, so types outside the choice list
// have a name too. The key is the trimmed code.
std::map<std::string, AfalistaType> AfalistaTypeMap(core::Td& td) {
    db::Query query(td.db1, "q_afalistatipusok");
    query.SQL().SetText("Select KOD, NEV, VEVOI, SZALLITOI, TARTOZIK from SZ_BIZTIP");
    query.Open();
    std::map<std::string, AfalistaType> types;
    for (; !query.Eof(); query.Next()) {
        const std::string code = text::trim(query.FieldByName("KOD").AsString());
        types[code] = {code, query.FieldByName("NEV").AsString(), isI(query, "VEVOI"),
                       isI(query, "SZALLITOI"), isI(query, "TARTOZIK")};
    }
    return types;
}

std::vector<AfalistaSite> AfalistaSites(core::Td& td) {
    db::Query query(td.db1, "q_afalistathely");
    query.SQL().SetText("Select KOD, NEV from SZ_THELY order by KOD");
    query.Open();
    std::vector<AfalistaSite> sites;
    for (; !query.Eof(); query.Next())
        sites.push_back({query.FieldByName("KOD").AsString(), query.FieldByName("NEV").AsString()});
    return sites;
}

// An empty choice of sites is an error only when there were sites to choose from; otherwise
// AfalistaCondition leaves the site out altogether. An empty list let through here would end up as
// " in ()", which is not valid SQL.
std::optional<std::string> AfalistaChoiceError(const AfalistaChoices& choices) {
    if (choices.Types.empty()) return kNoTypeChosen;
    if (choices.SiteListHasItems && choices.Sites.empty()) return kNoSiteChosen;
    return std::nullopt;
}

std::vector<std::string> AfalistaListItems(const std::string& list) {
    std::vector<std::string> items;
    std::size_t start = 0;
    // The last pass may start at the very end of the text: "A," gives "A", then an empty item that
    // is dropped, and the next start lies past the end.
    while (start <= list.size()) {
        std::size_t comma = list.find(',', start);
        if (comma == std::string::npos) comma = list.size();
        const std::string item = text::trim(list.substr(start, comma - start));
        if (!item.empty()) items.push_back(item);
        start = comma + 1;
    }
    return items;
}

std::string AppendPaymentMode(const std::string& list, const std::string& code) {
    if (list.find(code) != std::string::npos) return list;
    // The closing comma lets the next code follow directly; AfalistaListItems drops the empty item
    // after it.
    return list + code + ",";
}

// Months are compared as text, which follows the calendar because "yyyy.mm" has a fixed width.
// Both ends count: "2024.01" to "2024.03" takes three months.
std::string AfalistaCondition(const AfalistaChoices& choices) {
    std::string condition =
        "FORGFEJ.AKTIV='I' and FORGFEJ.AFAHONAP>=:tol and FORGFEJ.AFAHONAP<=:ig"
        " and FORGFEJ.TIPUS" +
        inList("tipus", choices.Types.size()) +
        // A document still in entry (at this desk or another) is no document yet.
        " and " + core::StoredNumberCondition("FORGFEJ.BIZONYLAT");
    // Documents without a site belong to every site.
    if (choices.SiteListHasItems)
        condition += " and (FORGFEJ.TELEPHELY" + inList("thely", choices.Sites.size()) +
                     " or FORGFEJ.TELEPHELY is null or FORGFEJ.TELEPHELY='')";
    // Counted with the same split that the binding uses, so the placeholders and the values agree.
    // Without modes the listing takes every payment mode.
    const std::size_t modes = AfalistaListItems(choices.PaymentModes).size();
    if (modes > 0) condition += " and FORGFEJ.FIZMOD" + inList("fizmod", modes);
    return condition;
}

// Follows the condition part by part: the site values are bound only when the condition has
// placeholders for them, and an empty mode list binds none.
void BindAfalistaCondition(db::Query& query, const AfalistaChoices& choices) {
    query.ParamByName("tol").SetAsString(choices.From);
    query.ParamByName("ig").SetAsString(choices.To);
    bindList(query, "tipus", choices.Types);
    if (choices.SiteListHasItems) bindList(query, "thely", choices.Sites);
    bindList(query, "fizmod", AfalistaListItems(choices.PaymentModes));
}

// "2024.01" and "2024.03" give "2024.01.01" and "2024.03.31".
AfalistaReturnPeriod AfalistaPeriodForReturn(const std::string& fromMonth,
                                             const std::string& toMonth) {
    return {text::trim(fromMonth) + ".01", core::LastDayOfMonthText(toMonth)};
}

}  // namespace zerib::taxreporting
