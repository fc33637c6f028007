/*
 * Judges whether a sales line may stand as entered, by its warehouse, price, discount and stock.
 * The checks of warehouse, price and lower-only discount work purely on values the caller has
 * gathered, so a minimum from MinimumPrice has to be read before CheckPrice runs. The other
 * functions query through td.db1 on each call. DocumentLineLookups instead reads the stored lines
 * of one document version in its constructor and then answers from three maps, which later changes
 * to lines or stock do not reach.
 */
#include "documents/bizfellimits.h"

#include "core/altproc.h"
#include "core/dat.h"
#include "platform/db/statement.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"

namespace zerib::documents {

namespace {

// The joins are inner ones: an article with no stock row in the warehouse, or with no known group,
// gives no row, and MinimumPrice then keeps the purchase minimum.
constexpr const char* kSelectMinimumPrice =
    "Select Cast(keszlet.atlagar * (1+sz_acsop1.Minarres/100) as integer) minimara, "
    "Sz_Acsop1.MINIMAR From Keszlet,Aru,Sz_acsop1 Where keszlet.Arukod = :qparukod and "
    "keszlet.raktar = :qpraktar and aru.kod = :qparukod and sz_acsop1.kod = aru.csoport1";
constexpr const char* kSelectGroupMaxDiscount =
    "Select SZ.KOD, SZ.MAXENG From SZ_ACSOP1 SZ, ARU A Where SZ.KOD = A.CSOPORT1 AND A.KOD= "
    ":kod";
constexpr const char* kSelectFreeStock =
    "select RAKTARON, FOGLALVA, RAKTARON - FOGLALVA SZABAD From KESZLET Where KESZLET.ARUKOD = "
    ":arukod and KESZLET.RAKTAR = :raktar";

// Each stored line's article and warehouse with what the line checks read of them, looked up
// once for each article and warehouse, not for each line. An article is kept in stock unless
// its kind names a kind that says it is not.
constexpr const char* kSelectDocumentLineLookups =
    "Select D.ARUKOD, D.RAKTAR, A.KOD ARU, A.JELLEG, J.KOD JELLEGKOD, J.KESZLETES, "
    "K.RAKTARON - K.FOGLALVA SZABAD, R.KOD RAKTARKOD, R.TELEPHELY, R.NEV, R.KACAT From (Select "
    "Distinct S.ARUKOD, S.RAKTAR From FORGSOR S Where S.TIPUS = :tipus and S.BIZONYLAT = "
    ":bizonylat and S.VERZIO = :verzio) D Left Join ARU A On A.KOD = D.ARUKOD Left Join "
    "SZ_JELLEG J On J.KOD = A.JELLEG Left Join KESZLET K On K.ARUKOD = D.ARUKOD and K.RAKTAR = "
    "D.RAKTAR Left Join SZ_RAKTAR R On R.KOD = D.RAKTAR";

std::string number(const char* mask, double value) {
    return text::formatFloat(mask, value);
}

// A figure of the shortage message: a whole number without decimals.
std::string plain(double value) {
    return number("0.###", value);
}

}  // namespace

// The adjacent literals join into one entry, so the list has three: the select, the warehouse
// condition and the order. A null, empty or blank site passes as the own one, as in
// CheckLineWarehouse.
const std::vector<std::string> kSelectStockPanel = {
    "select RAKTAR, RAKTARON, FOGLALVA, SZ_RENDELT, V_RENDELT, RAKTARON - FOGLALVA SZABAD, "
    "SZ_RAKTAR.NEV From KESZLET,SZ_RAKTAR Where KESZLET.ARUKOD = :arukod and SZ_RAKTAR.KOD = "
    "KESZLET.RAKTAR and (SZ_RAKTAR.TELEPHELY IS NULL OR SZ_RAKTAR.TELEPHELY='' OR "
    "SZ_RAKTAR.TELEPHELY=' ' OR SZ_RAKTAR.TELEPHELY= :telephely)",
    std::string(kStockShownOnly), "order by RAKTAR"};

WarehouseVerdict CheckLineWarehouse(const std::string& warehouseSite, const std::string& ownSite,
                                    const std::string& code, const std::string& typeSequence,
                                    const std::string& headerWarehouse) {
    const std::string site = text::trim(warehouseSite);
    if (!site.empty() && site != text::trim(ownSite))
        return {false, std::string(kNotOwnSite) + warehouseSite + ") van!"};
    const bool transfer =
        typeSequence.rfind("RKOZI-", 0) == 0 || typeSequence.rfind("RKOZI+", 0) == 0;
    // The code is compared as given with the trimmed header warehouse, so it must come without
    // padding.
    if (transfer && code == text::trim(headerWarehouse)) return {false, kSameWarehouses};
    return {};
}

double MinimumPrice(core::Td& td, const std::string& article, const std::string& warehouse,
                    double purchaseMinimum) {
    db::Statement stock(td.db1, kSelectMinimumPrice);
    stock.setParam("qparukod", article);
    stock.setParam("qpraktar", warehouse);
    stock.open();
    int rows = 0;
    double averageMinimum = 0;
    std::string costBase;
    while (stock.fetch()) {
        if (++rows == 1) {
            averageMinimum = stock.value(0).isNull() ? 0 : stock.value(0).asDouble();
            costBase = text::trim(stock.value(1).asString());
        }
    }
    // The average cost replaces the purchase minimum only when exactly one row came back. With
    // purchaseMinimum 900 and averageMinimum 1200 the result is 1200, or 900 under BESZAR.
    double minimum = purchaseMinimum;
    if (rows == 1 && averageMinimum > 0.1 && costBase != "BESZAR") minimum = averageMinimum;
    // Under BESZAR a purchase minimum of 0 falls back on the average cost, except for one company
    // code, where it stays 0.
    if (costBase == "BESZAR" && minimum == 0 && td.CegValue("KOD") != "VANTU")
        minimum = averageMinimum;
    return minimum;
}

PriceVerdict CheckPrice(const PriceCheck& c) {
    // This also keeps 0 out of the division by the list price below. A price of 0.004 rounds to 0
    // and is refused too, with no question offered.
    if (core::RoundDecimals(2, c.listPrice) == 0) return {false, kGivenAwayText, false};
    // The discounts multiply rather than add: 1000 less 10 % and 5 % is 855, not 850.
    const double discounted =
        c.listPrice * (1 - c.discountPct / 100) * (1 - c.docDiscountPct / 100);
    // The minimum is in forints and the price in the document's currency: 4000 at a rate of 400 is
    // 10. A rate of 0 leaves it undivided.
    const double minimum = c.rate != 0 ? c.minimum / c.rate : c.minimum;
    const std::string head = "Cikk kódja: " + c.code + "\r";
    // In this mode the original price alone decides. Both outcomes return here, so neither the
    // minimum nor anyPrice is looked at; a price equal to the base passes.
    if (c.raiseOnlyBase) {
        if (c.listPrice >= *c.raiseOnlyBase) return {};
        return {false,
                head + "Az eredeti ár (" + number("######0", *c.raiseOnlyBase) +
                    ") csak nagyobbra írható át.",
                false};
    }
    // A shortfall of less than one currency unit is let go: a discounted 855 passes against 855.9
    // but not against 856.
    if (minimum - discounted < 1 || c.anyPrice) return {};
    std::string message;
    // When the list price itself reaches the minimum, the discounts caused the shortfall, so the
    // message names the largest one, line and header taken together: list 1000 and minimum 900
    // give 10 %.
    if (c.listPrice >= minimum)
        message = head + "Az engedményekkel csökkentett ár " + number("######0.##", discounted) +
                  " lenne.\r\nEz kevesebb, mint a minimális ár, ami " +
                  number("######0.##", minimum) + "\r\nA megadható legnagyobb engedmény  " +
                  number("#0.##", (1 - minimum / c.listPrice) * 100) + " %";
    else
        message = head + "Túl alacsony ár,\ra minimális eladási ár (" + number("######0", minimum) +
                  ") nagyobb,\rmint a megadott ár (" + number("######0", c.listPrice) + ")";
    return {false, message, c.askingMode};
}

GroupDiscountLimit ArticleGroupDiscountLimit(core::Td& td, const std::string& article) {
    db::Statement group(td.db1, kSelectGroupMaxDiscount);
    group.setParam("kod", article);
    group.open();
    GroupDiscountLimit limit;
    if (group.fetch()) {
        limit.group = text::trim(group.value(0).asString());
        // A null maximum stays unset, so that no limit can be told from a limit of 0.
        if (!group.value(1).isNull()) limit.maximum = group.value(1).asDouble();
    }
    group.close();
    return limit;
}

DiscountVerdict CheckLowerOnlyDiscount(const std::string& code, double discountPct, double base) {
    if (discountPct <= base) return {};
    return {false, "Cikk kódja: " + code + "\rAz eredeti engedmény (" + number("#0.##", base) +
                       ") csak kisebbre írható át."};
}

double FreeStockAt(core::Td& td, const std::string& warehouse, const std::string& article) {
    db::Statement s(td.db1, kSelectFreeStock);
    s.setParam("arukod", article);
    s.setParam("raktar", warehouse);
    s.open();
    // The result is negative when more is reserved than is on hand; a null difference counts as 0.
    const double free = s.fetch() && !s.value(2).isNull() ? s.value(2).asDouble() : 0;
    s.close();
    return free;
}

DocumentLineLookups::DocumentLineLookups(core::Td& td, const std::string& tipus,
                                         const std::string& bizonylat, int verzio) {
    db::Statement s(td.db1, kSelectDocumentLineLookups);
    s.setParam("tipus", tipus);
    s.setParam("bizonylat", bizonylat);
    s.setParam("verzio", verzio);
    s.open();
    const auto trimmed = [&s](const char* name) {
        const db::Value& v = s.value(name);
        return v.isNull() ? std::string() : text::trim(v.asString());
    };
    // An article or warehouse can come in several rows. Its entry is simply overwritten, since it
    // hangs on that code alone, while free stock is kept for each pair.
    while (s.fetch()) {
        const std::string article = trimmed("ARUKOD");
        const std::string code = trimmed("RAKTAR");
        // An unknown article, one of no kind or of an unknown kind is counted as stocked.
        stocked_[article] = s.value("ARU").isNull() || trimmed("JELLEG").empty() ||
                            s.value("JELLEGKOD").isNull() || trimmed("KESZLETES") == "I";
        const db::Value& free = s.value("SZABAD");
        free_[{code, article}] = free.isNull() ? 0 : free.asDouble();
        Warehouse w;
        // A code that names no warehouse is still entered, with found false, so that warehouse()
        // can tell it from a code no stored line holds, which gives nullptr.
        w.found = !code.empty() && !s.value("RAKTARKOD").isNull();
        if (w.found) {
            w.site = trimmed("TELEPHELY");
            w.name = trimmed("NEV");
            w.kacat = trimmed("KACAT");
        }
        warehouses_[code] = w;
    }
}

const DocumentLineLookups::Warehouse* DocumentLineLookups::warehouse(
    const std::string& code) const {
    auto it = warehouses_.find(code);
    return it == warehouses_.end() ? nullptr : &it->second;
}

std::optional<bool> DocumentLineLookups::stocked(const std::string& article) const {
    auto it = stocked_.find(article);
    if (it == stocked_.end()) return std::nullopt;
    return it->second;
}

// Both codes are strings, so swapped arguments would compile and look up the wrong pair.
std::optional<double> DocumentLineLookups::freeStock(const std::string& warehouse,
                                                     const std::string& article) const {
    auto it = free_.find({warehouse, article});
    if (it == free_.end()) return std::nullopt;
    return it->second;
}

std::string ShortageText(const std::string& warehouse, const std::string& article, double more,
                         double free) {
    return warehouse + " " + article +
           "\rNincs ennyi kiadható készlet!\r+ Mennyiség:" + plain(more) +
           "\rSzabad készlet:" + plain(free);
}

}  // namespace zerib::documents
