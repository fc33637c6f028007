// The special leave columns of a composition over the wage tables: entitlements, days taken,
// what remains and its value, each computed by updates of the work table through its scratch
// columns SEGED1 and SEGED2.

#include <algorithm>

#include "brindelgen.h"

namespace zerib::querybuilder {

namespace {

// Wraps each column in coalesce so that one null part does not turn the whole sum null. With
// alapszab and multev of szabadnapok it gives
// coalesce(szabadnapok.alapszab,0)+coalesce(szabadnapok.multev,0).
std::string nullSafe(std::initializer_list<const char*> columns, const char* table) {
    std::string out;
    for (const char* c : columns) {
        if (!out.empty()) out += "+";
        out += std::string("coalesce(") + table + "." + c + ",0)";
    }
    return out;
}

}  // namespace

// The match is exact and case-sensitive, so the caller passes the alias in upper case. Each name
// listed here has its own branch in LeaveColumnStatements; a name added without one would pass the
// check and still yield no statements.
bool IsLeaveColumn(std::string_view alias) {
    static const char* const names[] = {
        "SPECOSZAB",  "SPECKSZAB",  "SPECKESZAB", "SPECMSZAB",  "SPECMESZAB", "SPECFSZAB",
        "SPECFESZAB", "SPECM2SZAB", "SPECF2SZAB", "SPECOSZDN",  "SPECKSZDN",  "SPECMSZDN",
        "SPECOSZABO", "SPECKSZABO", "SPECMSZABO", "SPECOSZDNO", "SPECKSZDNO", "SPECMSZDNO"};
    return std::ranges::any_of(names, [&](const char* n) { return alias == n; });
}

std::vector<std::string> LeaveColumnStatements(std::string_view alias, const std::string& wt,
                                               const std::vector<std::string>& workColumns,
                                               std::string_view referenceDate) {
    const std::string column(alias);
    // The subqueries find their person through SZEMID of the work table. Without that column the
    // list stays empty and the caller's column keeps the value it was inserted with.
    if (!IsLeaveColumn(alias) || std::ranges::find(workColumns, "SZEMID") == workColumns.end())
        return {};
    const bool dailyRecords = column.ends_with("O");
    const bool freeDays = column.find("SZDN") != std::string::npos;
    // The closing O is tested first, so SPECOSZDNO takes its year from SZGNEV although its name
    // also contains SZDN.
    const char* yearColumn = dailyRecords ? "SZGNEV" : freeDays ? "SZDNEV" : "SZABEV";
    const bool carried = std::ranges::find(workColumns, yearColumn) != workColumns.end();
    const std::string date(referenceDate);
    // This is SQL text, not a value: with the year column in the work table each row is computed
    // for its own year, otherwise one literal serves all rows. A reference date of 2023.12.31
    // gives '2023'.
    const std::string year = carried ? "cast(" + wt + "." + yearColumn + " as varchar(4))"
                                     : "'" + date.substr(0, 4) + "'";
    // The last day counted: the year's end for a year of the query, else the reference date.
    const std::string until = carried ? year + "||'.12.31'" : "'" + date + "'";
    const std::string person = wt + ".SZEMID";

    const std::string entitlementOf =
        "szabadsagok where szabadsagok.id=" + person + " and szabadsagok.ev=" + year;
    // With withMinus the minusz days are deducted inside the sum. The columns ending in O and the
    // valued SPECFSZAB ask for the sum without that deduction.
    auto entitlement = [&](bool withMinus) {
        std::string sum = nullSafe(
            {"alapszab", "multev", "gyszab", "eszab", "fpot", "fpotgy", "korszab"}, "szabadsagok");
        if (withMinus) sum += "-coalesce(szabadsagok.minusz,0)";
        return "( select sum(" + sum + ") from " + entitlementOf + " )";
    };
    // Sums nap over the whole year for two codes, with no regard to the last day counted. When no
    // row matches, the sum is null, which is why callers go through orZero or set.
    auto taken = [&](const char* a, const char* b) {
        return "( select sum(nap) from berkoltseghely where berkoltseghely.id=" + person +
               " and substr(berkoltseghely.honap,1,4)=" + year +
               " and berkoltseghely.jogcim in ('" + a + "','" + b + "') )";
    };
    // Counts one day per napora row and stops at the last day counted, so later days of the year
    // stay out when the reference date falls within it.
    auto counted = [&](const char* napjog) {
        return "( select count(*) from napora where napora.id=" + person +
               " and substr(napora.datum,1,4)=" + year + " and napora.datum<=" + until +
               " and napora.napjog='" + napjog + "' )";
    };
    const std::string freeDayEntitlement =
        "( select sum(" + nullSafe({"alapszab", "multev"}, "szabadnapok") +
        ") from szabadnapok where szabadnapok.id=" + person + " and szabadnapok.ev=" + year + " )";
    const std::string extra =
        "( select sum(coalesce(szabadsagok.extra,0)) from " + entitlementOf + " )";
    const std::string extraTaken = taken("EXTRASZAB", "KEXTRASZAB");
    const std::string paidTaken = taken("FIZSZABFT", "KFIZSZABFT");
    const std::string secondLeave =
        "( select sum(coalesce(szab2005.eszab,0)) from szab2005 where szab2005.id=" + person +
        " and szab2005.ev=" + year + " )";
    // The factor reads both scratch columns, so wage() has to be emitted before any statement that
    // uses it.
    const std::string value = "*(SEGED1/22+SEGED2)";

    auto orZero = [](const std::string& expr) { return "coalesce(" + expr + ",0)"; };
    std::vector<std::string> out;
    // Emits a pair: the assignment, then a second update that turns null into 0. A later statement
    // can thus subtract SEGED1 without the null spreading into its result.
    auto set = [&](const std::string& target, const std::string& expr) {
        out.push_back("Update " + wt + " set " + target + "=" + expr + ";");
        out.push_back("Update " + wt + " set " + target + "=0 where " + target + " IS NULL;");
    };
    // Takes the latest valt_alapber row not after the last day counted, and the latest nnea of the
    // same year up to that month. A ber of 400000 with a kieg of 40000 and a null markall puts
    // 440000 in SEGED1, so SEGED1/22 is 20000.
    auto wage = [&] {
        set("SEGED1",
            "( select first 1 (ber+(case when kieg is null then 0 else kieg END))*(1+(case when "
            "markall is null then 0 else markall END)/100) from valt_alapber where "
            "valt_alapber.id=" +
                person + " and valt_alapber.tol<=" + until + " order by valt_alapber.tol desc )");
        set("SEGED2", "( select first 1 nnea from berdoku where berdoku.id=" + person +
                          " and substr(berdoku.honap,1,4)=" + year + " and berdoku.honap<=substr(" +
                          until + ",1,7) order by berdoku.honap desc )");
    };

    // Where a branch fills SEGED1 first, the order matters: the next update subtracts it. For
    // SPECMSZAB an entitlement of 25 and 10 days taken leave 15.
    if (column == "SPECOSZAB")
        set(column, entitlement(true));
    else if (column == "SPECKSZAB")
        set(column, paidTaken);
    else if (column == "SPECKESZAB")
        set(column, extraTaken);
    else if (column == "SPECMSZAB") {
        set("SEGED1", paidTaken);
        set(column, orZero(entitlement(true)) + "-SEGED1");
    } else if (column == "SPECMESZAB") {
        set("SEGED1", extraTaken);
        set(column, orZero(extra) + "-SEGED1");
    } else if (column == "SPECFSZAB") {
        // SEGED1 holds the wage here, so the days taken are subtracted inline instead of being
        // parked in it as in SPECMSZAB.
        wage();
        set(column, "(" + orZero(entitlement(false)) + "-" + orZero(paidTaken) + ")" + value);
    } else if (column == "SPECFESZAB") {
        // wage() fills both scratch columns, but this value multiplies by SEGED1/22 alone and
        // leaves SEGED2 out.
        wage();
        set(column, "(" + orZero(extra) + "-" + orZero(extraTaken) + ")*(SEGED1/22)");
    } else if (column == "SPECM2SZAB")
        set(column, secondLeave);
    else if (column == "SPECF2SZAB") {
        // secondLeave may be null when szab2005 has no row for the year; the product is then null
        // too, and the second update of set makes it 0.
        wage();
        set(column, secondLeave + value);
    } else if (column == "SPECOSZDN" || column == "SPECOSZDNO")
        set(column, freeDayEntitlement);
    else if (column == "SPECKSZDN")
        set(column, taken("SZABPOT", "KSZABPOT"));
    else if (column == "SPECMSZDN") {
        set("SEGED1", taken("SZABPOT", "KSZABPOT"));
        set(column, orZero(freeDayEntitlement) + "-SEGED1");
    } else if (column == "SPECOSZABO")
        set(column, entitlement(false));
    else if (column == "SPECKSZABO")
        set(column, counted("FIZSZABFT"));
    else if (column == "SPECMSZABO") {
        set("SEGED1", counted("FIZSZABFT"));
        set(column, orZero(entitlement(false)) + "-SEGED1");
    } else if (column == "SPECKSZDNO")
        set(column, counted("SZABPOT"));
    else if (column == "SPECMSZDNO") {
        set("SEGED1", counted("SZABPOT"));
        set(column, orZero(freeDayEntitlement) + "-SEGED1");
    }
    // The statements must run in this order, since later ones read what earlier ones left in
    // SEGED1 and SEGED2.
    return out;
}

}  // namespace zerib::querybuilder
