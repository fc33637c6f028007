#include "stockposting.h"

#include <chrono>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "dat.h"
#include "lockwait.h"
#include "platform/db/errors.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"
#include "stockservices.h"

namespace zerib::core {

namespace {

constexpr const char* kStockTable = "KESZLET";
constexpr const char* kPostingType =
    "Select VEVOI, SZALLITOI, EGYEB, TARTOZIK, KODPARJA, KKESZLET, KONYVELNI From SZ_BIZTIP "
    "Where KOD = :kod";
constexpr const char* kArticleRows =
    "Select RAKTAR From KESZLET Where ARUKOD = :arukod Order By RAKTAR For Update With Lock";
constexpr const char* kVersionLines =
    "Select ARUKOD, RAKTAR From FORGSOR Where TIPUS = :tipus and BIZONYLAT = :bizonylat and "
    "VERZIO = :verzio Order By TETELSOR";

// The statements on the stock table name it on a line of their own, which others may point
// at another table with the same columns.
db::Query& onStockTable(db::Query& query) {
    if (query.SQL()[1] != kStockTable) query.SQL().SetStrings(1, kStockTable);
    return query;
}

}  // namespace

// The first movement of an article in a warehouse inserts the row with zeros; when another
// workstation inserts it at the same time, its row is the one read.
void LockStockRow(Td& td, const std::string& article, const std::string& warehouse) {
    const std::vector<db::Value> key{db::Value(article), db::Value(warehouse)};
    for (;;) {
        const bool found = RepeatAfterLockConflicts(td.db1, [&] {
            Td::OpenQueryParams(onStockTable(td.q_keszlet1), {"arukod", "raktar"}, false, key);
            return !td.q_keszlet1.IsEmpty();
        });
        if (found) return;
        try {
            RepeatAfterLockConflicts(td.db1, [&] {
                Td::OpenQueryParams(onStockTable(td.qi_keszlet), {"arukod", "raktar"}, true, key);
            });
        } catch (const db::EngineError& e) {
            if (e.category() != db::ErrorCategory::UniqueViolation) throw;
        }
    }
}

void LockArticleStockRows(Td& td, const std::string& article) {
    LockRowsBySelect(td.db1, kArticleRows,
                     [&](db::Statement& rows) { rows.setParam("arukod", article); });
}

StockPostingType ReadStockPostingType(Td& td, std::string_view DocType) {
    StockPostingType t;
    db::Statement q(td.db1, kPostingType);
    q.setParam("kod", DocType);
    q.open();
    if (q.fetch()) {
        t.Customer = text::trim(q.value(0).asString());
        t.Supplier = text::trim(q.value(1).asString());
        t.Other = text::trim(q.value(2).asString());
        t.Tartozik = text::trim(q.value(3).asString());
        t.PairedType = text::trim(q.value(4).asString());
        t.BookSign = static_cast<int>(q.value(5).asInteger());
        t.Booked = text::trim(q.value(6).asString()) == "I";
        q.close();
    }
    return t;
}

void RebuildArticlesOfDocument(Td& td, std::string_view DocType, std::string_view DocNumber,
                               int Version) {
    if (!stockServices().RebuildBookStock) return;
    // Each article once, in the order of its first line, in all its warehouses: a rebuild
    // replays the article's whole year, and a transfer carries a changed cost on into the
    // receiving warehouse. A line without an article holds no stock.
    std::vector<std::string> articles;
    std::set<std::string> seen;  // in the order of the codes, the same on every workstation
    {
        db::Statement lines(td.db1, kVersionLines);
        lines.setParam("tipus", DocType);
        lines.setParam("bizonylat", DocNumber);
        lines.setParam("verzio", Version);
        lines.open();
        while (lines.fetch()) {
            std::string article = text::trim(lines.value(0).asString());
            if (!article.empty() && seen.insert(article).second)
                articles.push_back(std::move(article));
        }
    }
    db::Transaction tx(td.db1);
    for (const auto& article : seen) LockArticleStockRows(td, article);
    for (const auto& article : articles)
        RebuildBookStock(td, article, article, "", "", kStockTable, "", "");
    tx.commit();
}

void PostDocumentToStock(Td& td, std::string_view DocType, std::string_view DocNumber,
                         int Version) {
    if (!ReadStockPostingType(td, DocType).Booked) return;
    RebuildArticlesOfDocument(td, DocType, DocNumber, Version);
}

}  // namespace zerib::core
