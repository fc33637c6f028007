#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/stockposting.h"
#include "core/stockservices.h"
#include "dat2.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"

namespace zerib::documents {

namespace {

using enum TStockCounters::Index;

// Values 2 to 12 onto their columns; the opening columns belong to the year-end closing and
// the rebuilds.
std::string stockRowUpdate() {
    std::string sql = "Update KESZLET Set ";
    for (std::size_t i = ZAROMENNY; i <= EGYEBERT; ++i) {
        if (i != ZAROMENNY) sql += ", ";
        sql += std::string(kStockCounterColumns[i]) + " = :" + std::string(kStockCounterColumns[i]);
    }
    return sql + " Where RAKTAR = :raktar and ARUKOD = :arukod";
}

void updateStockRow(core::Td& d, const std::string& article, const std::string& warehouse,
                    const TStockCounters& Rec) {
    static const std::string sql = stockRowUpdate();
    db::Statement update(d.db1, sql);
    for (std::size_t i = ZAROMENNY; i <= EGYEBERT; ++i)
        update.setParam(kStockCounterColumns[i], Rec[i]);
    update.setParam("raktar", warehouse);
    update.setParam("arukod", article);
    update.execute();
}

// Locks the article's row in the warehouse (made when missing) and reads its counters.
TStockCounters lockAndRead(core::Td& d, const std::string& article, const std::string& warehouse) {
    core::LockStockRow(d, article, warehouse);
    TStockCounters Rec;
    ReadStockCounters(Rec, d.q_keszlet1);
    d.q_keszlet1.Close();
    return Rec;
}

std::string trimmed(const db::Dataset& row, const char* column) {
    return text::trim(row.FieldByName(column).AsString());
}

}  // namespace

void InitStockCounters(TStockCounters& Rec, double Qty, double Value, double DefaultAvg) {
    Rec = TStockCounters{};
    Rec[NYITOMENNY] = Rec[ZAROMENNY] = Qty;
    Rec[NYITOERT] = Rec[ZAROERT] = Value;
    Rec[ATLAGAR] = Qty != 0 ? Value / Qty : DefaultAvg;
}

void RollStockCounters(TStockCounters& Rec) {
    Rec[NYITOMENNY] = Rec[ZAROMENNY];
    Rec[NYITOERT] = Rec[ZAROERT];
    Rec[ELABE] = 0;
    for (std::size_t i = BESZMENNY; i <= 20; ++i) Rec[i] = 0;
}

void ReadStockCounters(TStockCounters& Rec, const db::Dataset& KeszletRow) {
    const bool missing = !KeszletRow.Active() || KeszletRow.IsEmpty();
    for (std::size_t i = 0; i < kStockCounterColumns.size(); ++i)
        Rec[i] = missing ? 0 : KeszletRow.FieldByName(kStockCounterColumns[i]).AsFloat();
}

void Td2::WriteStockCounters(std::string_view ArticleCode, std::string_view Warehouse,
                             const TStockCounters& Rec) {
    const std::string article = text::trim(ArticleCode);
    const std::string warehouse = text::trim(Warehouse);
    db::Transaction tx(d.db1);
    core::LockStockRow(d, article, warehouse);
    d.q_keszlet1.Close();
    updateStockRow(d, article, warehouse, Rec);
    tx.commit();
}

void Td2::PostStoredDocumentToStock(std::string_view Tipus, std::string_view Bizonylat,
                                    int Verzio) {
    if (!core::ReadStockPostingType(d, Tipus).Booked) return;
    db::Transaction tx(d.db1);
    core::Td::OpenQueryParams(q_keszletbiz, {"tipus", "bizonylat", "verzio"}, false,
                              {db::Value(Tipus), db::Value(Bizonylat), db::Value(Verzio)});

    // Every stock row of the document is locked before the first line is posted, in the order
    // of article and warehouse (the same on every workstation). The rows stay locked, so a
    // record read here stays the row's figures to the end, and each line posts onto the
    // record of its row instead of reading the row again.
    const auto key = [this] {
        return std::pair{trimmed(q_keszletbiz, "ARUKOD"), trimmed(q_keszletbiz, "RAKTAR")};
    };
    const auto posted = [this] { return trimmed(q_keszletbiz, "STORNOJEL") == "N"; };
    std::map<std::pair<std::string, std::string>, TStockCounters> records;
    // A cancelled document's lines and its storno's leave the book stock as the replay of the
    // year's lines gives it, not as increments would: article, kind and warehouse of each.
    std::vector<std::array<std::string, 3>> recomputes;
    for (q_keszletbiz.First(); !q_keszletbiz.Eof(); q_keszletbiz.Next()) {
        if (posted()) {
            records.try_emplace(key());
        } else {
            const auto [article, warehouse] = key();
            recomputes.push_back({article, trimmed(q_keszletbiz, "KESZLETES"), warehouse});
        }
    }
    for (auto& [row, Rec] : records) Rec = lockAndRead(d, row.first, row.second);
    for (q_keszletbiz.First(); !q_keszletbiz.Eof(); q_keszletbiz.Next())
        if (posted()) PostLineToCounters(q_keszletbiz, records.at(key()), true);
    q_keszletbiz.Close();

    for (const auto& [row, Rec] : records) updateStockRow(d, row.first, row.second, Rec);
    for (const auto& [article, kind, warehouse] : recomputes)
        core::RecomputeArticleStock(d, article, kind, warehouse);
    tx.commit();
}

}  // namespace zerib::documents
