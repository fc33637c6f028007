/*
 * Finds an article's dated price rows and settles which price column a document type uses and what
 * a currency purchase price comes to in forints. PriceInForce and NewestPrice share one query
 * builder and one reader: the builder sorts the wanted row to the front, and the reader copies
 * that row alone into a PriceRow. DocTypePriceColumn gives a column name that PriceOfColumn can
 * look up in such a row. Nothing is kept between calls, so a repeated lookup queries the database
 * again.
 */
#include "arak.h"

#include "core/amounts.h"
#include "core/dat.h"
#include "core/pricerows.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"

namespace zerib::masterdata {

namespace {

// Only the answer whether AR has the column matters; the length, null flag and type are required
// outputs that are dropped.
bool hasCustomerGroup(core::Td& td) {
    int length = 0;
    bool notNull = false;
    std::string type;
    return td.ColumnInfo("AR", "UGYFEL", length, notNull, type);
}

// The :mikortol parameter exists only when upToDate is set, so the caller must bind it in that
// case alone. Descending order is what lets the reader stop at the first row.
std::string priceRowQuery(core::Td& td, bool upToDate) {
    std::string sql = "Select * From AR Where ARUKOD = :arukod";
    if (upToDate) sql += " And MIKORTOL <= :mikortol";
    return sql + " Order By MIKORTOL Desc" + PriceGroupOrder(td);
}

// The query selects *, so a column missing from this database's AR shows up as a negative index
// and reads as 0 instead of failing.
double number(db::Statement& s, std::string_view column) {
    const int index = s.fieldIndex(column);
    return index < 0 ? 0.0 : s.value(index).asDouble();
}

std::string text(db::Statement& s, std::string_view column) {
    const int index = s.fieldIndex(column);
    return index < 0 ? std::string() : s.value(index).asString();
}

// Relies wholly on the query's order to pick the row. The statement is closed on both paths, and
// nullopt means that the article has no matching row.
std::optional<PriceRow> firstPriceRow(db::Statement& s) {
    s.open();
    if (!s.fetch()) {
        s.close();
        return std::nullopt;
    }
    PriceRow row;
    row.articleCode = text(s, "ARUKOD");
    row.validFrom = text(s, "MIKORTOL");
    row.customerGroup = text(s, "UGYFEL");
    row.currency = text(s, "DEVIZANEM");
    row.currencyPurchase = number(s, "DEVBESZAR");
    row.rate = number(s, "ARFOLYAM");
    row.purchaseList = number(s, "BESZLISTA");
    row.discount = number(s, "ENGEDMENY");
    row.purchase = number(s, "BESZAR");
    row.sale = number(s, "ELADAR");
    row.saleGross = number(s, "ELADARB");
    row.promotional = number(s, "ELADAR2");
    row.third = number(s, "ELADAR3");
    row.retail = number(s, "ELADARK");
    row.retailGross = number(s, "ELADARKB");
    row.currencySale = number(s, "ELADARDEV");
    row.saleCurrency = text(s, "EDEVIZANEM");
    s.close();
    return row;
}

}  // namespace

std::string PriceGroupOrder(core::Td& td) {
    // The leading comma means the result can only follow an existing ORDER BY term.
    return hasCustomerGroup(td) ? ", " + core::PriceGroupOrder() : std::string();
}

std::optional<PriceRow> PriceInForce(core::Td& td, std::string_view articleCode,
                                     std::string_view date) {
    db::Statement s(td.db1, priceRowQuery(td, true));
    s.setParam("arukod", articleCode);
    s.setParam("mikortol", date);
    return firstPriceRow(s);
}

std::optional<PriceRow> NewestPrice(core::Td& td, std::string_view articleCode) {
    db::Statement s(td.db1, priceRowQuery(td, false));
    s.setParam("arukod", articleCode);
    return firstPriceRow(s);
}

double PriceOfColumn(const PriceRow& row, std::string_view column) {
    // Names match in any case, so "eladar" finds ELADAR. "ATLAGAR", which DocTypePriceColumn may
    // return, is no column of the row and gives 0.
    const std::string name = text::toUpper(column);
    const std::pair<std::string_view, double> columns[] = {{"DEVBESZAR", row.currencyPurchase},
                                                           {"ARFOLYAM", row.rate},
                                                           {"BESZLISTA", row.purchaseList},
                                                           {"ENGEDMENY", row.discount},
                                                           {"BESZAR", row.purchase},
                                                           {"ELADAR", row.sale},
                                                           {"ELADARB", row.saleGross},
                                                           {"ELADAR2", row.promotional},
                                                           {"ELADAR3", row.third},
                                                           {"ELADARK", row.retail},
                                                           {"ELADARKB", row.retailGross},
                                                           {"ELADARDEV", row.currencySale}};
    for (const auto& [columnName, value] : columns)
        if (columnName == name) return value;
    return 0.0;
}

std::string DocTypePriceColumn(core::Td& td, std::string_view docType) {
    db::Statement s(td.db1,
                    "Select DEFAULT_AR, VEVOI, SZALLITOI, EGYEB From SZ_BIZTIP Where KOD = :kod");
    s.setParam("kod", docType);
    s.open();
    // Stays in force when the type is unknown or when none of the tests below applies.
    std::string column = "ELADAR";
    if (s.fetch()) {
        // The value indexes follow the select list. A named DEFAULT_AR beats the flags, and the
        // flags are tried in order: with it blank, VEVOI "N" and SZALLITOI "I", the result is
        // BESZAR.
        const std::string named = text::trim(s.value(0).asString());
        if (!named.empty())
            column = text::toUpper(named);
        else if (s.value(1).asString() == "I")
            column = "ELADAR";
        else if (s.value(2).asString() == "I")
            column = "BESZAR";
        else if (s.value(3).asString() == "I")
            column = "ATLAGAR";
    }
    s.close();
    return column;
}

std::string PriceColumnName(core::Td& td, std::string_view column) {
    db::Statement s(td.db1, "Select NEV From SZ_ARFORMA Where KOD = :kod");
    // The code is bound as given, without the upper-casing that PriceOfColumn does.
    s.setParam("kod", column);
    s.open();
    std::string name = s.fetch() ? s.value(0).asString() : std::string();
    s.close();
    return name;
}

CurrencyPurchase ConvertCurrencyPurchase(core::Td& td, std::string_view currency,
                                         std::string_view validFrom, double currencyPurchase) {
    if (core::IsForintCurrency(currency)) return {1.0, currencyPurchase};
    // A currency price before the currency's first rate is worth nothing yet in forints.
    const double rate = core::FindExchangeRate(td, currency, validFrom).value_or(0.0);
    // At a rate of 400, a price of 2.5 gives 1000; the product is left for the caller to round.
    return {rate, rate * currencyPurchase};
}

}  // namespace zerib::masterdata
