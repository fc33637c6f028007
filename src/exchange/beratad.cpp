/*
 * Moves wage items from the shared database into a second one and marks the originals as handed
 * over. ConnectWageDb must open td.regi first; WageItemsOf then turns the open list into plain
 * values, and HandOverWageItems works from those values alone, without reading the list again. Its
 * inserts go through td.regi and its stamps through td.db1, under one transaction object.
 */
#include "exchange/beratad.h"

#include <stdexcept>

#include "core/altproc.h"
#include "core/dat.h"
#include "core/yearfiles.h"
#include "platform/db/dataset.h"
#include "platform/db/statement.h"
#include "platform/db/twoconnection.h"

namespace zerib::exchange {

namespace {

constexpr const char* kq_beratadInsert =
    "INSERT INTO ELOBER (ID, HONAP, JOGCIM, FT) VALUES (:ID, :HONAP, :JOGCIM, :FT)";
// Only a still waiting item is stamped: one stamped meanwhile by another workstation's
// hand-over counts as a failure, so its copy is undone.
constexpr const char* kq_beratadStamp =
    "UPDATE ELOBER SET ATAD = :ATAD WHERE ID = :ID AND (ATAD IS NULL OR ATAD = '')";

}  // namespace

bool ConnectWageDb(core::Td& td) {
    if (td.WageDbPath.empty()) return false;
    return core::ConnectPreviousYearDb(td, td.WageDbPath);
}

std::vector<WageItem> WageItemsOf(db::Dataset& waiting) {
    std::vector<WageItem> items;
    // A closed dataset gives an empty result rather than an error, and an empty result inserts and
    // stamps nothing.
    if (!waiting.Active()) return items;
    waiting.DisableControls();
    // The destructor switches the controls back on even when reading a field throws.
    struct Wake {
        db::Dataset& d;
        ~Wake() { d.EnableControls(); }
    } wake{waiting};
    const db::Bookmark current = waiting.GetBookmark();
    for (waiting.First(); !waiting.Eof(); waiting.Next()) {
        WageItem item;
        item.ID = waiting.FieldByName("ID").AsInteger();
        item.HONAP = waiting.FieldByName("HONAP").AsString();
        item.JOGCIM = waiting.FieldByName("JOGCIM").AsString();
        item.FT = waiting.FieldByName("FT").AsFloat();
        items.push_back(std::move(item));
    }
    if (waiting.BookmarkValid(current)) waiting.GotoBookmark(current);
    return items;
}

void HandOverWageItems(core::Td& td, const std::vector<WageItem>& items) {
    // Taken once, so a batch that runs past midnight still carries a single date.
    const std::string today = core::TodayText();
    db::TwoConnectionTransaction tx(td.regi, td.db1);
    db::Statement insert(td.regi, kq_beratadInsert);
    db::Statement stamp(td.db1, kq_beratadStamp);
    for (const WageItem& item : items) {
        insert.setParam("ID", item.ID);
        insert.setParam("HONAP", item.HONAP);
        insert.setParam("JOGCIM", item.JOGCIM);
        insert.setParam("FT", item.FT);
        insert.execute();
    }
    for (const WageItem& item : items) {
        stamp.setParam("ATAD", today);
        stamp.setParam("ID", item.ID);
        if (stamp.execute() != 1)
            throw std::runtime_error("A(z) " + std::to_string(item.ID) +
                                     ". tételt közben már átadták.");
    }
    // Leaving by an exception skips this call, so the inserts already executed are not committed.
    tx.commit();
}

}  // namespace zerib::exchange
