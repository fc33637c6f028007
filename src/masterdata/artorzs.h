#pragma once

#include <string>
#include <string_view>
#include <vector>

// The rules of the price maintenance: the statements of its rows, the values a new row
// starts with, a new row made from the current one, and the write of a row with its stamps
// and its replication.
namespace zerib::core {
class Td;
}
namespace zerib::db {
class Dataset;
class Query;
}  // namespace zerib::db

namespace zerib::masterdata {

// Where the statement of the rows has its order line; sorting replaces only that line.
inline constexpr std::size_t kPriceOrderLine = 6;

// The price rows with the article's names, VAT code, group margins and VAT rate, newest
// first per article, one line per part (seven lines): the firm-multiplier line (group
// multiplier and minimum price) or an empty one, the article condition binding :arukod or
// an empty one, the active-articles condition or an empty one.
std::vector<std::string> PriceRowsQuery(bool firmMultiplier, bool oneArticle, bool activeOnly);
// The line that orders the rows by a sort column, newest first within it.
std::string PriceOrderLine(std::string_view sortColumn);
// An article (:arukod) with its newest price row first, for the values of a new row.
std::vector<std::string> PriceArticleQuery(bool firmMultiplier);
// The probe that the write statements are generated on: AR's columns, no rows.
std::vector<std::string> PriceProbeQuery();
// The whole stored row (:arukod, :mikortol, and :ugyfel with the group column) as the
// replication reads it after a write.
std::vector<std::string> StoredPriceQuery(bool withCustomerGroup);

// The columns a row of the editor shows read-only after its field (PLUSFIELD1, PLUSFIELD2).
struct ShownColumns {
    std::string field;  // MEZO
    std::vector<std::string> columns;
};
// Of the module's VEZERLO rows with a field, those that name such columns, in SORREND order.
std::vector<ShownColumns> ReadShownColumns(core::Td& td, std::string_view module);

// Whether AR has the customer-group column.
bool PriceHasCustomerGroup(core::Td& td);

// A new row's values: with an article given its code and the values the copy map "ARTORZS"
// takes from the article query (open on it); then the general customer group, forint
// currencies (each where the row has the column) and today.
void FillNewPriceRow(core::Td& td, db::Dataset& rows, std::string_view articleCode,
                     db::Query& articleQuery);

// The picked article into the row: ARUKOD, NEV and NEV2 from ARU.
void SetPriceArticle(core::Td& td, db::Dataset& rows, std::string_view articleCode);

// In browse state on a row: appends a row holding the current row's values, numeric columns
// that are empty as 0, dated today, left in insert state; the price rules do not act on the
// copy. False, and nothing done, in any other state.
bool NewPriceRowFromCurrent(core::Td& td, db::Dataset& rows);

// What a write of a price row was and the key it had: "I" insert, "U" update, "?" other;
// for an update the old values of the first keyCount columns.
struct PriceWrite {
    std::string kind = "?";
    std::vector<std::string> keyValues;
    // Of an edit: the columns it changed, stamps included. Only they go to the other sites, so
    // that an edit of another column of the row there meanwhile stands at both.
    std::vector<std::string> changedColumns;
};
// Before the row is written: the kind of write and the old key, the user's code and the
// time as stamps.
PriceWrite PrepareWrite(const core::Td& td, db::Dataset& rows, int keyCount);
// Why the user may not write price rows, read where they are written (the editor's write, the
// group and bulk price changes, the price import), whatever let a form or menu offer it: AR's
// edit right in the table catalogue (core::TableWriteRefusal). Empty when he may.
std::string PriceWriteRefusal(core::Td& td);
// The editor's write of the price row the dataset stands on: without the right
// (PriceWriteRefusal) told, and SilentAbort with nothing written; otherwise PrepareWrite and the
// row's write.
PriceWrite WritePriceRow(core::Td& td, db::Dataset& rows, int keyCount);
// After the commit: the stored row read back from AR and handed to the master-data
// replication (only when a target is configured).
void ReplicatePriceRow(core::Td& td, const db::Dataset& rows, const PriceWrite& write);
// The price row the dataset stands on deleted (the user asked first, the table's delete right
// read here), its deletion passed on to the other sites after it.
void DeletePriceRow(core::Td& td, db::Dataset& rows);

}  // namespace zerib::masterdata
