/*
 * Works out what a chosen customer pays for an article and sets it beside the article's stored
 * price rows. The customer's terms are gathered first, from discount rules or the customer's own
 * discount. The price query is given its SQL, today's date and its calculated fields, and for a
 * row the calculation then fills those fields from the stored prices, the VAT rate and the terms.
 * The two editions use different statements and calculated fields, and the calculation tells them
 * apart by the fields present, so the query has to be prepared before its rows are calculated.
 */
#include "cikktorzsarak.h"

#include <utility>

#include "core/altproc.h"
#include "core/amounts.h"
#include "core/customerlookups.h"
#include "core/dat.h"
#include "core/pricerows.h"
#include "masterdata/arak.h"
#include "masterdata/arszabaly.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"

namespace zerib::masterdata {

namespace {

// The separate null test is needed because in SQL a comparison with null is not true, so a row
// without a view right would otherwise vanish from the panel.
constexpr const char* selectPricePanelRows =
    "Select MEGNEVEZES, MEZO, TIPUS, PLUSFIELD1, PLUSFIELD3H From VEZERLO Where (MODUL = 'ARNEZ') "
    "and (((NEZHETI_JOG<>'X') and (NEZHETI_JOG<>'x')) or (NEZHETI_JOG is null)) Order By SORREND";

constexpr const char* amountFormat = "##,###,###";
constexpr const char* percentFormat = "####.###";

std::string textOf(const db::Value& value) {
    return value.isNull() ? std::string() : text::trim(value.asString());
}

// A field the query lacks is skipped, which lets one list of names serve both editions.
void setFormat(db::Dataset& rows, const char* field, const char* format) {
    if (db::Field* f = rows.FindField(field)) f->SetDisplayFormat(format);
}

// A missing field counts as 0, so a statement that does not select a column gives a zero price
// instead of an error.
double floatOf(const db::Dataset& rows, const char* field) {
    const db::Field* f = rows.FindField(field);
    return f ? f->AsFloat() : 0.0;
}

}  // namespace

bool IsDrovikEdition(const core::Td& td) {
    return td.CegValue("KOD") == "DROVIK";
}

std::vector<PricePanelRow> ReadPricePanelRows(core::Td& td) {
    db::Statement q(td.db1, selectPricePanelRows);
    q.open();
    std::vector<PricePanelRow> rows;
    while (q.fetch()) {
        PricePanelRow row;
        row.caption = textOf(q.value("MEGNEVEZES"));
        row.field = textOf(q.value("MEZO"));
        row.purchaseSide = textOf(q.value("TIPUS")) == "B";
        row.plusField = textOf(q.value("PLUSFIELD1"));
        // A null leaves the colour at its default of -1, which keeps "no colour" apart from the
        // stored value 0.
        if (!q.value("PLUSFIELD3H").isNull())
            row.colour = static_cast<int>(q.value("PLUSFIELD3H").asInteger());
        // A row that names no field has nothing to show and is dropped, even when it has a
        // caption.
        if (!row.field.empty()) rows.push_back(std::move(row));
    }
    return rows;
}

CustomerTerms ArticleCustomerTerms(core::Td& td, const std::string& customerCode,
                                   const std::string& articleCode, bool applyDiscount,
                                   double ownDiscount) {
    CustomerTerms terms;
    terms.applyDiscount = applyDiscount;
    // The flag is copied before this return, but discount and bonuses stay 0, so the prices come
    // out as the plain sale price.
    if (customerCode.empty() || !applyDiscount) return terms;
    terms.discount = core::CustomerDiscount(td, customerCode, articleCode, terms.bonus1,
                                            terms.bonus2, terms.bonus3);
    // The own discount only stands in for a zero result and is never added to a rule's discount.
    // With a rule of 5 and an own discount of 10 the result is 5; with no rule it is 10. The
    // bonuses are left as the lookup set them.
    if (terms.discount == 0 && ownDiscount != 0) terms.discount = ownDiscount;
    return terms;
}

std::string BonusHint(const CustomerTerms& terms) {
    // One bonus above 0 is enough to show all three, so each keeps its place: 5, 0 and 0 give
    // "+5+0+0".
    if (terms.bonus1 == 0 && terms.bonus2 == 0 && terms.bonus3 == 0) return {};
    return "+" + text::formatFloat("#0.##", terms.bonus1) + "+" +
           text::formatFloat("#0.##", terms.bonus2) + "+" +
           text::formatFloat("#0.##", terms.bonus3);
}

// Each step starts from the rounded result of the one before, so the figures agree with each other
// on screen. With eladar 1000, discount 10, bonuses 5, 3 and 0, eladar3 800 and a VAT rate of
// 0.27, vevoar is 900, bonuszar 828, akciosar 800 and vevoarb 1016. The VAT rate is a fraction,
// while the discount and bonuses are percents.
CustomerPrices CalcCustomerPrices(double eladar, double eladar3, double vatRate,
                                  const CustomerTerms& terms) {
    using Wide = long double;
    CustomerPrices prices;
    prices.vevoar = core::RoundHalfAway(Wide(eladar) * (1 - Wide(terms.discount) / 100));
    // The bonuses are added up and taken off once, not one after the other: 5 and 3 make 8 percent
    // of 900, which leaves 828.
    const Wide bonuses = Wide(terms.bonus1) + terms.bonus2 + terms.bonus3;
    prices.bonuszar = core::RoundHalfAway(Wide(prices.vevoar) * (1 - bonuses / 100));
    prices.akciosar = core::RoundHalfAway(eladar3);
    // An akciosar of 0 means there is no promotion; without that test it would undercut every
    // positive price and make the gross price 0. The promotion changes only vevoarb, while vevoar
    // keeps the discounted price.
    const bool promotion =
        prices.akciosar < prices.vevoar && terms.applyDiscount && prices.akciosar != 0;
    const std::int64_t base = promotion ? prices.akciosar : prices.vevoar;
    prices.vevoarb = core::RoundHalfAway((Wide(vatRate) + 1) * Wide(base));
    return prices;
}

void PreparePriceQuery(db::Query& prices, bool drovik) {
    prices.Close();
    // Both statements end in "Order By ", so the ordering text must follow directly or the SQL is
    // incomplete.
    prices.SQL().Assign(std::vector<std::string>{
        std::string(drovik ? kArticlePriceQueryDrovik : kArticlePriceQuery) +
        core::PriceRowsNewestFirst("AR.")});
    prices.ParamByName("qparukod").SetValue(std::string());
    prices.ParamByName("qpmikortol").SetValue(core::TodayText());
    // Both statements select MINIMAR, so finding it means the fields exist already and a repeated
    // call adds none twice. The edition therefore has to stay the same for a query whose fields
    // are kept.
    if (prices.FindField("MINIMAR") == nullptr) {
        prices.CreateFields();
        if (drovik) {
            prices.AddField("VEVOAR", db::FieldType::Integer, 0, db::FieldKind::Calculated);
            prices.AddField("VEVOARB", db::FieldType::Integer, 0, db::FieldKind::Calculated);
            prices.AddField("VEVOARDEV", db::FieldType::Float, 0, db::FieldKind::Calculated);
            prices.AddField("VEVOARDEVNEM", db::FieldType::String, 3, db::FieldKind::Calculated);
        } else {
            for (const char* name : {"vevoar", "bonuszar", "vevoarb", "akciosar"})
                prices.AddField(name, db::FieldType::Integer, 0, db::FieldKind::Calculated);
            for (const char* name : {"arfolyam", "devarft", "devarftb"})
                prices.AddField(name, db::FieldType::Float, 0, db::FieldKind::Calculated);
        }
    }
    // The list mixes the names of both editions; those absent from the current query are passed
    // over.
    for (const char* name :
         {"BESZLISTA", "BESZAR", "ELADAR", "ELADARB", "ELADAR2", "ELADAR3", "ELADARK", "ELADARKB",
          "MINIMAR", "vevoar", "bonuszar", "vevoarb", "devarft", "devarftb", "VEVOAR", "VEVOARB"})
        setFormat(prices, name, amountFormat);
    for (const char* name : {"ENGEDMENY", "ARRES", "MINARRES", "ARRESK", "arfolyam"})
        setFormat(prices, name, percentFormat);
    setFormat(prices, "DEVBESZAR", "##,###,###.##");
    setFormat(prices, "ELADARDEV", "###,###.##");
    setFormat(prices, "VEVOARDEV", "##,###.##");
    setFormat(prices, "DEVARAKCIO", "###,##0.##");
    if (!drovik) return;
    for (const char* name :
         {"ARFOLYAM", "SZORZO", "CCSZORZO", "DEVSZORZO", "EBESZORZO", "BESZORZO"})
        setFormat(prices, name, "##0.###");
}

void CalcPriceFields(core::Td& td, db::Dataset& prices, const CustomerTerms& terms,
                     db::Dataset* partnerRow) {
    // The rate of the article's VAT code in force on the row's day.
    const double vatRate = PriceRowVatRate(td, prices);
    // Only the DROVIK setup adds this field, so its presence selects the branch without a flag.
    // This branch uses the discount alone: bonuses and the promotion price play no part.
    if (prices.FindField("VEVOARDEVNEM")) {
        const std::int64_t customer = core::RoundHalfAway(
            static_cast<long double>(floatOf(prices, "ELADAR")) * (1 - terms.discount / 100.0L));
        prices.FieldByName("VEVOAR").SetAsInteger(customer);
        // The gross price is taken from the rounded net price: ELADAR 1000 with discount 10 gives
        // 900, and at a VAT rate of 0.27 the gross is 1143.
        prices.FieldByName("VEVOARB").SetAsInteger(
            core::RoundHalfAway((static_cast<long double>(vatRate) + 1) * customer));
        // The partner row counts only when its dataset is open, has a row and carries the price
        // column. Otherwise the price row itself is the source. Price and currency are then read
        // from the same source, so an amount is never shown with the other row's currency.
        const bool partner = partnerRow && partnerRow->Active() && !partnerRow->IsEmpty() &&
                             partnerRow->FindField("ELADARDEV");
        db::Dataset& source = partner ? *partnerRow : prices;
        prices.FieldByName("VEVOARDEV").SetAsFloat(floatOf(source, "ELADARDEV"));
        const db::Field* currency = source.FindField("EDEVIZANEM");
        prices.FieldByName("VEVOARDEVNEM").SetAsString(currency ? currency->AsString() : "");
        return;
    }
    const CustomerPrices customer =
        CalcCustomerPrices(floatOf(prices, "ELADAR"), floatOf(prices, "ELADAR3"), vatRate, terms);
    prices.FieldByName("vevoar").SetAsInteger(customer.vevoar);
    prices.FieldByName("bonuszar").SetAsInteger(customer.bonuszar);
    prices.FieldByName("akciosar").SetAsInteger(customer.akciosar);
    prices.FieldByName("vevoarb").SetAsInteger(customer.vevoarb);
    const db::Field* currency = prices.FindField("EDEVIZANEM");
    const std::string saleCurrency = currency ? text::trim(currency->AsString()) : std::string();
    // Without a sale currency no rate is looked up, and the rate and both forint prices become 0.
    // With ELADARDEV 10, a rate of 400 and a VAT rate of 0.27, devarft is 4000 and devarftb 5080.
    const double rate =
        saleCurrency.empty() ? 0.0 : core::ExchangeRateAt(td, saleCurrency, core::TodayText());
    const double forint = floatOf(prices, "ELADARDEV") * rate;
    prices.FieldByName("arfolyam").SetAsFloat(rate);
    prices.FieldByName("devarft").SetAsFloat(forint);
    prices.FieldByName("devarftb").SetAsFloat(forint * (vatRate + 1));
}

}  // namespace zerib::masterdata
