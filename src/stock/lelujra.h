#pragma once

#include <optional>
#include <string>
#include <vector>

#include "stock/lelkiert.h"

// "Leltár eredmény lista újra nyomtatása zárás után": the comparison of counted and book stock
// of a warehouse as it stood when its count was posted. The posting's own lines are taken
// back from today's book stock; nothing is written.
namespace zerib::stock {

// The count a comparison shows: the open one, else the most recently closed one.
struct ComparedCount {
    std::string warehouse, name, cutoffDate, state;
};
inline constexpr std::string_view NoCountMessage = "Nincs folyamatban levő leltára!";
// Nothing when the warehouse has no count.
std::optional<ComparedCount> FindComparedCount(core::Td& td, const std::string& warehouse);
// SZ_RAKTAR.NEV; nothing for an unknown code.
std::optional<std::string> ComparedWarehouseName(core::Td& td, const std::string& warehouse);

// One row: a ticket's article, or an article with stock and no ticket (no ticket number).
struct ComparisonRow {
    std::string article, ticket;
    double counted = 0;  // LELTAR.MENNYISEG3
    std::string name, name2, unit;
    double price = 0;
    double book = 0;  // the book stock before the posting
    double openingQty = 0, openingValue = 0, purchaseQty = 0, purchaseValue = 0, otherQty = 0,
           otherValue = 0, salesQty = 0, costOfSales = 0, openingPrice = 0;
    double surplus = 0, shortage = 0, surplusValue = 0, shortageValue = 0;
};

// Every run reads afresh: the tickets by article, the added rows, the zero prices looked up
// at the cut-off date, the count's own posting lines taken back, the differences. An article
// on several tickets is compared once, on its first row, as the posting did.
std::vector<ComparisonRow> ReadComparisonRows(core::Td& td, const ComparedCount& count,
                                              PriceChoice price);

// The rows with every column, for the list (book stock in ZAROMENNY) and the export.
void FillComparisonDataset(db::MemDataset& rows, const std::vector<ComparisonRow>& comparison);

}  // namespace zerib::stock
