/*
 * Works out an article's quantities from its document lines, either writing them back to the stock
 * rows or counting the stock on hand for one day without writing. RecountQuantityCounters resets
 * the counters and then adds the sum of each warehouse and document type; QuantityOnHandAt starts
 * from the same opening quantity and narrows the same sums by date. Both ask stockKept first
 * whether lines count at all, and both take the effect of a document type from
 * readDocTypeStockEffect.
 */
#include <string>
#include <vector>

#include "core/dat.h"
#include "core/docentry.h"
#include "core/stockonhand.h"
#include "keszgen.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"

namespace zerib::stock {

namespace {

// A missing kind or group counts as empty: such an article is kept in stock.
constexpr const char* kStockKept =
    "Select J.KESZLETES, C.NEMARU From ARU A Left Join SZ_JELLEG J On J.KOD = A.JELLEG "
    "Left Join SZ_ACSOP1 C On C.KOD = A.CSOPORT1 Where A.KOD = :arukod";

// Every document type takes part, booked or not; a cancelled document and its storno do not,
// as their effects cancel out in the triggers' counting too.
constexpr const char* kLineSums =
    "Select S.RAKTAR, F.TIPUS, Sum(S.MENNYISEG) From FORGFEJ F Join FORGSOR S On "
    "S.TIPUS = F.TIPUS and S.BIZONYLAT = F.BIZONYLAT and S.VERZIO = F.VERZIO Where "
    "S.ARUKOD = :arukod and F.AKTIV = 'I' and F.STORNOJEL = 'N' and S.AKTIV = 'I' and "
    "F.EV >= :ev";
// Goods a delivery note (or a consignment or supplier's note, counted in UTONLEVO or IDEGEN)
// moved on its date stay moved once it is made into another document: the note is retired
// (AKTIV 'N', SORS "-> " + type + " " + number) and that document's lines take over from its
// own date. Until that date the retired note's version in force still counts.
constexpr const char* kRetiredNotesBefore =
    "Select F.TIPUS, Sum(S.MENNYISEG) From FORGFEJ F Join FORGSOR S On S.TIPUS = F.TIPUS and "
    "S.BIZONYLAT = F.BIZONYLAT and S.VERZIO = F.VERZIO Join SZ_BIZTIP B On B.KOD = F.TIPUS "
    "Where S.ARUKOD = :arukod and S.RAKTAR = :raktar and F.AKTIV = 'N' and F.STORNOJEL = 'N' "
    "and F.EV >= :ev and F.TELJKELT <= :datum and Trim(B.RKESZMEZO) in ('UTONLEVO', 'IDEGEN') "
    "and F.VERZIO = (Select Max(G.VERZIO) From FORGFEJ G Where G.TIPUS = F.TIPUS and "
    "G.BIZONYLAT = F.BIZONYLAT) and Exists (Select 1 From FORGFEJ I Where Trim(F.SORS) = "
    "'-> ' || Trim(I.TIPUS) || ' ' || Trim(I.BIZONYLAT) and I.AKTIV = 'I' and I.STORNOJEL = "
    "'N' and I.TELJKELT > :datum) Group By F.TIPUS";
// Coalesce keeps one null column from making the whole sum null. This is the value resetCounters
// gives RAKTARON, and the two have to stay alike for the dated count to agree with the recount.
constexpr const char* kOpeningOnHand =
    "Select Coalesce(NYITOMENNY, 0) + Coalesce(BIZONYITO, 0) From KESZLET Where ARUKOD = "
    ":arukod and RAKTAR = :raktar";

bool stockKept(core::Td& td, const std::string& article) {
    db::Statement s(td.db1, kStockKept);
    s.setParam("arukod", article);
    s.open();
    bool kept = true;
    if (s.fetch()) {
        const std::string kind = text::trim(s.value(0).asString());
        // KESZLETES has to be empty or "I", and NEMARU must not be "I", so a group marked "I"
        // takes the article out of stock whatever its kind says. An article with no row in ARU
        // keeps the default and counts as kept.
        kept = (kind.empty() || kind == "I") && text::trim(s.value(1).asString()) != "I";
        s.close();
    }
    return kept;
}

void resetCounters(core::Td& td, const std::string& article, const std::string& warehouse,
                   bool kept) {
    std::string sql =
        "Update KESZLET Set FOGLALVA = 0, SZ_RENDELT = 0, V_RENDELT = 0, "
        "IDEGEN = 0, UTONLEVO = 0";
    if (td.HasConsumption) sql += ", FOGYAS = 0";
    sql += kept ? ", RAKTARON = Coalesce(NYITOMENNY, 0) + Coalesce(BIZONYITO, 0)"
                : ", RAKTARON = 0, BIZONYITO = 0";
    sql += " Where ARUKOD = :arukod";
    if (!warehouse.empty()) sql += " and RAKTAR = :raktar";
    db::Statement reset(td.db1, sql);
    reset.setParam("arukod", article);
    if (!warehouse.empty()) reset.setParam("raktar", warehouse);
    reset.execute();
}

}  // namespace

int RecountQuantityCounters(core::Td& td, std::string_view ArticleCode,
                            std::string_view Warehouse) {
    const std::string article = text::trim(ArticleCode);
    const std::string warehouse = text::trim(Warehouse);
    // The reset and the additions form one unit: if the reset alone were stored, the stock rows
    // would show opening quantities as if nothing had moved.
    db::Transaction tx(td.db1);
    const bool kept = stockKept(td, article);
    resetCounters(td, article, warehouse, kept);
    // For an article not kept in stock the reset is already the whole result, so it is committed
    // before the early return.
    if (!kept) {
        tx.commit();
        return -1;
    }

    std::string sql = kLineSums;
    if (!warehouse.empty()) sql += " and S.RAKTAR = :raktar";
    // kLineSums ends inside its Where clause, so further conditions can be added before the
    // grouping. Group By has to come last.
    db::Statement sums(td.db1, sql + " Group By S.RAKTAR, F.TIPUS");
    sums.setParam("arukod", article);
    sums.setParam("ev", td.WorkingYear);
    if (!warehouse.empty()) sums.setParam("raktar", warehouse);
    struct Sum {
        std::string warehouse, type;
        double quantity;
    };
    // The sums are read into memory before the first update, because the loop below runs further
    // statements on the same connection.
    std::vector<Sum> read;
    sums.open();
    while (sums.fetch())
        read.push_back({text::trim(sums.value(0).asString()), text::trim(sums.value(1).asString()),
                        sums.value(2).asDouble()});

    for (const Sum& s : read) {
        const core::DocTypeStockEffect effect =
            core::readDocTypeStockEffect(td.db1, s.type, td.HasConsumption);
        core::UpdateStockOnHand(td.db1, s.warehouse, article, effect, s.quantity,
                                td.HasConsumption);
    }
    tx.commit();
    return static_cast<int>(read.size());
}

std::optional<double> QuantityOnHandAt(core::Td& td, std::string_view ArticleCode,
                                       std::string_view Warehouse, std::string_view Date) {
    const std::string article = text::trim(ArticleCode);
    const std::string warehouse = text::trim(Warehouse);
    db::Statement opening(td.db1, kOpeningOnHand);
    opening.setParam("arukod", article);
    opening.setParam("raktar", warehouse);
    opening.open();
    // The stock row is looked up before stockKept, so a missing row gives no value even for an
    // article not kept in stock.
    if (!opening.fetch()) return std::nullopt;
    double quantity = opening.value(0).asDouble();
    opening.close();
    if (!stockKept(td, article)) return 0.0;

    // Dates are compared as text, which follows the calendar because "yyyy.mm.dd" puts the year
    // first and gives each part a fixed width. S.RAKTAR stays in the grouping because kLineSums
    // selects it, though just one warehouse is asked for.
    db::Statement sums(td.db1, std::string(kLineSums) + " and " +
                                   core::StoredNumberCondition("F.BIZONYLAT") +
                                   " and S.RAKTAR = :raktar and F.TELJKELT <= :datum Group By "
                                   "S.RAKTAR, F.TIPUS");
    sums.setParam("arukod", article);
    sums.setParam("ev", td.WorkingYear);
    sums.setParam("raktar", warehouse);
    sums.setParam("datum", std::string(text::trim(Date)));
    std::vector<std::pair<std::string, double>> read;
    sums.open();
    while (sums.fetch())
        read.emplace_back(text::trim(sums.value(1).asString()), sums.value(2).asDouble());
    // Say a note for 12 pieces is dated before the day and the document made from it after. The
    // query above leaves that document out by its date, and this one brings in the 12 from the
    // note. No header is counted twice, since the first query takes AKTIV 'I' and this one 'N'.
    db::Statement notes(td.db1, kRetiredNotesBefore);
    notes.setParam("arukod", article);
    notes.setParam("ev", td.WorkingYear);
    notes.setParam("raktar", warehouse);
    notes.setParam("datum", std::string(text::trim(Date)));
    notes.open();
    while (notes.fetch())
        read.emplace_back(text::trim(notes.value(0).asString()), notes.value(1).asDouble());
    // A type may appear once from each query, and both sums count. With 20 at opening, a sum of 30
    // at rkeszlet 1 and a sum of 12 at rkeszlet -1, the result is 20 + 30 - 12 = 38.
    for (const auto& [type, sum] : read)
        quantity += core::readDocTypeStockEffect(td.db1, type, td.HasConsumption).rkeszlet * sum;
    return quantity;
}

}  // namespace zerib::stock
