#pragma once

#include <string>
#include <string_view>

// The book figures of KESZLET (closing quantity and value at moving average cost, cost of
// goods sold, the quantity sold beyond the book stock, the year's movements) as the stored
// documents move them: the documents' one posting rule and the stock subsystem's rebuild
// compute them, on the rows locked here. The quantities on hand and the counters are not kept
// here: the stock triggers of the database follow every line written.
namespace zerib::core {

class Td;

// What a document type does to the book stock: the flags and the paired type of its
// SZ_BIZTIP row, each text as stored ("I", "N", or empty when the column is NULL).
struct StockPostingType {
    std::string Customer;    // VEVOI: issued to or returned by customers
    std::string Supplier;    // SZALLITOI: received from or returned to suppliers
    std::string Other;       // EGYEB: other stock movements (transfers, production...)
    std::string Tartozik;    // TARTOZIK: the debit side of a pair
    std::string PairedType;  // KODPARJA: the type of the paired document, or empty
    int BookSign = 0;        // KKESZLET: +1 into the book stock, -1 out of it, 0 none
    bool Booked = false;     // KONYVELNI is "I": the type's documents count in the book stock
};

// The type's row; a type without one posts nothing (every flag empty, not booked).
StockPostingType ReadStockPostingType(Td& td, std::string_view DocType);

// Leaves td.q_keszlet1 open on the stock row of the article in the warehouse, locked until the
// transaction active on td.db1 ends (one must be active: a row lock needs it); a missing row
// is inserted with zeros first. A row another workstation holds is waited for, and the
// figures it committed are the ones read. Every posting into the book stock reads the row
// through here, so two workstations posting one article and warehouse never lose a movement.
void LockStockRow(Td& td, const std::string& article, const std::string& warehouse);

// Locks every stock row of the article, in the order of the warehouses (the same on every
// workstation), until the transaction active on td.db1 ends; a row another workstation holds
// is waited for. A replay of the article rewrites all its rows: taking them in one order
// first keeps two workstations from locking each other's rows crosswise.
void LockArticleStockRows(Td& td, const std::string& article);

// Brings the book figures of every article on a stored document version up to date through
// the stock subsystem's rebuild: one rebuild per article, in all its warehouses, in the order
// of the lines, on the caller's transaction when one is open. A type whose KONYVELNI is not
// "I" is left alone; with no rebuild registered nothing happens.
void PostDocumentToStock(Td& td, std::string_view DocType, std::string_view DocNumber, int Version);

// The rebuild of PostDocumentToStock whatever the type: after a storno, whose cancelled and
// cancelling documents both drop out of the book stock, the articles of the cancelled version
// stand as the replay of their year gives them. All or nothing, as one transaction of td.db1
// (a savepoint of the caller's).
void RebuildArticlesOfDocument(Td& td, std::string_view DocType, std::string_view DocNumber,
                               int Version);

}  // namespace zerib::core
