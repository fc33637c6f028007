/*
 * Builds the SQL text and bound values for the list of sold goods, together with the title, period
 * and condition texts that describe the same filter. ElabeSalesTypes reads the sales types from
 * the database as one comma text. That text is handed to ElabeTypeAllowed, ElabeDocumentPickFilter
 * and ElabeStatement, so the type check, the picker and the rows agree on what a sale is. The
 * remaining functions work on their arguments alone and keep no state. ElabeOrderText serves both
 * the statement and ElabeRunValues, so a changed sort also shows up as a changed run value.
 */
#include "reports/elabe.h"

#include "core/dat.h"
#include "core/docentry.h"
#include "core/sqlinparams.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"

namespace zerib::reports {

namespace {

// Indexed by the ElabeOrder values; the words in ElabeTitle stand in the same sequence and must be
// changed together with these.
constexpr const char* kOrderColumns[] = {"Ugyfelkod", "Bizonylat", "Arukod"};

const char* orderColumn(int order) {
    // A value outside 0 to 2 falls back to the customer order, so 3 gives "Ugyfelkod" and the
    // array is not read past its end.
    return kOrderColumns[order >= ElabeByCustomer && order <= ElabeByArticle ? order : 0];
}

// "Ügyfél:A-tól B-ig, " with "Elsőtől " and "utolsóig, " for a missing limit; "Ügyfél:mind "
// without either.
std::string rangeText(const std::string& label, const std::string& from, const std::string& to) {
    if (from.empty() && to.empty()) return label + "mind ";
    return label + (from.empty() ? "Elsőtől " : from + "-tól ") +
           (to.empty() ? "utolsóig, " : to + "-ig, ");
}

std::string listText(const std::string& label, const std::string& list) {
    return label + (list.empty() ? "mind, " : list + ", ");
}

}  // namespace

// Each code is trimmed before its comma is added, because ElabeTypeAllowed compares whole items
// for equality. With no matching type the result is an empty text, which ElabeStatement turns into
// a condition that selects no row.
std::string ElabeSalesTypes(core::Td& td) {
    std::string types;
    db::Statement rows(td.db1, kElabe_q_types);
    rows.open();
    while (rows.fetch()) types += text::trim(rows.value(0).asString()) + ",";
    return types;
}

bool ElabeTypeAllowed(const std::string& salesTypes, const std::string& docType) {
    const std::string type = text::trim(docType);
    if (type.empty()) return true;
    for (const std::string& item : core::CommaListItems(salesTypes))
        if (item == type) return true;
    return false;
}

// Every type gets its own numbered parameter: two types give "in (:tipus0,:tipus1)" with two
// values under the same names. The names in the text and in filter.values come from one variable,
// so they cannot drift apart.
core::PickFilter ElabeDocumentPickFilter(const std::string& salesTypes,
                                         const std::string& workingYear) {
    core::PickFilter filter;
    std::string in;
    const std::vector<std::string> types = core::CommaListItems(salesTypes);
    for (std::size_t i = 0; i < types.size(); ++i) {
        const std::string name = "tipus" + std::to_string(i);
        in += (i ? ",:" : ":") + name;
        filter.values.emplace_back(name, types[i]);
    }
    // An empty list still needs one element between the brackets to be valid SQL, hence the quoted
    // empty literal.
    filter.where = "Where tipus in (" + (in.empty() ? std::string("''") : in) +
                   ") and ev=:ev and stornojel='N' and " + core::StoredVersionCondition("FORGFEJ");
    filter.values.emplace_back("ev", workingYear);
    return filter;
}

// With Order1 = 0 and Order2 = 1 the primary sums give "Ugyfelkod", while the secondary sums and
// the lines both give "Ugyfelkod,Bizonylat". Switching between those last two therefore leaves the
// statement's order as it is.
std::string ElabeOrderText(const ElabeFilter& filter) {
    std::string order = orderColumn(filter.Order1);
    if (filter.Order2 != filter.Order1 && filter.Detail != ElabePrimarySums)
        order += std::string(",") + orderColumn(filter.Order2);
    return order;
}

StockListStatement ElabeStatement(const ElabeFilter& f, const std::string& salesTypes,
                                  const std::string& workingYear) {
    StockListStatement s;
    // The minus before RKESZLET turns stock direction into sales direction: 5 pieces of a type
    // with RKESZLET -1 come out as 5, and 5 pieces of a type with RKESZLET 1 as -5.
    s.Lines = {"Select FORGFEJ.UGYFELKOD,FORGFEJ.UGYFELNEV, FORGFEJ.TIPUS, FORGFEJ.BIZONYLAT,",
               "FORGSOR.ARUNEV, FORGSOR.ARUNEV2,",
               "FORGSOR.ARUKOD, FORGSOR.NETTOAR, FORGSOR.MENNYISEG * -SZ_BIZTIP.RKESZLET "
               "MENNYISEG, FORGSOR.ATLAGAR",
               "FROM SZ_BIZTIP, FORGFEJ, FORGSOR, ARU, SZ_JELLEG",
               "WHERE SZ_BIZTIP.KOD = FORGFEJ.TIPUS AND FORGFEJ.TIPUS = FORGSOR.TIPUS",
               "AND FORGFEJ.BIZONYLAT = FORGSOR.BIZONYLAT",
               // A modified document counts once: its version in force with that version's
               // lines; a document still in entry not at all.
               "AND FORGFEJ.VERZIO = FORGSOR.VERZIO AND " + core::StoredVersionCondition("FORGFEJ"),
               "AND FORGFEJ.STORNOJEL='N'"};
    const auto add = [&s](const std::string& line) { s.Lines.push_back(line); };
    const std::string from = text::trim(f.DateFrom), to = text::trim(f.DateTo);
    // The working year limits the rows only when both dates are empty; as soon as one is given,
    // the date conditions replace it. For working year 2024 and only the to-date 2024.03.31, the
    // rows run from 2024.01.01 to 2024.03.31.
    if (from.empty() && to.empty()) {
        add("And FORGFEJ.EV = " + s.Bind("ev", workingYear));
    } else {
        // With only the to-date the period starts where its label says: 1 January.
        add("And FORGFEJ.TELJKELT >= " +
            s.Bind("datumtol", from.empty() ? workingYear + ".01.01" : from));
        if (!to.empty()) add("And FORGFEJ.TELJKELT <= " + s.Bind("datumig", to));
    }
    if (const auto warehouses = core::CommaListItems(f.Warehouses); !warehouses.empty())
        add("And FORGSOR.RAKTAR in " + s.BindList("raktar", warehouses));
    // The join to SZ_JELLEG through the article keeps only stock-kept articles.
    add("and FORGSOR.ARUKOD=ARU.KOD AND SZ_JELLEG.KOD = ARU.JELLEG AND SZ_JELLEG.KESZLETES='I'");
    if (const auto groups = core::CommaListItems(f.Groups); !groups.empty())
        add("And ARU.CSOPORT1 in " + s.BindList("csoport", groups));
    const std::pair<const char*, std::string> limits[] = {{"FORGFEJ.UGYFELKOD >=", f.CustomerFrom},
                                                          {"FORGFEJ.UGYFELKOD <=", f.CustomerTo},
                                                          {"FORGSOR.ARUKOD >=", f.ArticleFrom},
                                                          {"FORGSOR.ARUKOD <=", f.ArticleTo}};
    int limit = 0;
    for (const auto& [condition, value] : limits) {
        // Counted before the empty check, so a parameter's name depends on its place in the table:
        // the article from-limit is hatar3 even when no customer limit is given.
        ++limit;
        if (text::trim(value).empty()) continue;
        add(std::string("And ") + condition + " " +
            s.Bind("hatar" + std::to_string(limit), text::trim(value)));
    }
    // A typed type takes the place of the whole list. It is not compared with salesTypes here;
    // ElabeTypeAllowed does that.
    if (const std::string type = text::trim(f.DocType); !type.empty()) {
        add("And FORGSOR.TIPUS = " + s.Bind("tipus", type));
    } else if (const auto types = core::CommaListItems(salesTypes); !types.empty()) {
        add("And FORGSOR.TIPUS in " + s.BindList("tipus", types));
    } else {
        add("And 1 = 0");  // no sales type: nothing is a sale
    }
    if (const std::string number = text::trim(f.DocNumber); !number.empty())
        add("And FORGSOR.BIZONYLAT = " + s.Bind("bizonylat", number));
    // Must stay the last line added, since every condition has to come before the Order By.
    add("Order By " + ElabeOrderText(f));
    return s;
}

// The order is passed as the finished text rather than as Order1, Order2 and Detail, so a change
// among these counts only when it alters the sort.
ReportRunValues ElabeRunValues(const ElabeFilter& f) {
    ReportRunValues v;
    v.Filters = {
        {"e_raktar", f.Warehouses},   {"e_datumtol", f.DateFrom},      {"e_datumig", f.DateTo},
        {"e_acsop", f.Groups},        {"e_ugyfeltol", f.CustomerFrom}, {"e_ugyfelig", f.CustomerTo},
        {"e_arutol", f.ArticleFrom},  {"e_aruig", f.ArticleTo},        {"e_biztip", f.DocType},
        {"e_bizonylat", f.DocNumber}, {"order", ElabeOrderText(f)}};
    return v;
}

std::string ElabeTitle(int order) {
    static const char* const kBy[] = {"ügyfelenként", "bizonylatonként", "cikkenként"};
    std::string title = kElabeCaption;
    title += ' ';
    title += kBy[order >= ElabeByCustomer && order <= ElabeByArticle ? order : 0];
    return title;
}

// A missing to-date is shown as today: from 2024.02.01 without an end, on 2024.05.10, reads
// "2024.02.01 -> 2024.05.10".
std::string ElabePeriod(const ElabeFilter& f, const std::string& workingYear,
                        const std::string& today) {
    const std::string from = text::trim(f.DateFrom), to = text::trim(f.DateTo);
    if (!from.empty()) return from + " -> " + (to.empty() ? today : to);
    return workingYear + ".01.01 -> " + (to.empty() ? today : to);
}

std::string ElabeConditionText(const ElabeFilter& f) {
    std::string text = rangeText("Ügyfél:", text::trim(f.CustomerFrom), text::trim(f.CustomerTo)) +
                       rangeText("Cikk:", text::trim(f.ArticleFrom), text::trim(f.ArticleTo)) +
                       listText("raktár:", text::trim(f.Warehouses)) +
                       listText("árucsoport:", text::trim(f.Groups));
    const std::string type = text::trim(f.DocType), number = text::trim(f.DocNumber);
    // Printed when either part is filled, so a number without a type still appears.
    if (!type.empty() || !number.empty()) text += "bizonylat: " + type + " " + number;
    return text;
}

}  // namespace zerib::reports
