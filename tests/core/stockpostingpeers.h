#pragma once
// Stored documents for the stock posting tests, and the purchases several workstations post
// into one stock row at once with the figures they must leave.

#include <string>
#include <vector>

#include "platform/db/connection.h"

namespace zerib::test {

struct StockLine {
    std::string article = "A001";
    std::string warehouse = "1";
    double quantity = 0;
    double netPrice = 0;
    double cost = 0;  // the line's ATLAGAR as stored
};

// A stored, active version 1 of the document with its lines numbered from 1 (the stock
// triggers count them in the quantities on hand as they are written).
void storeDocument(db::Connection& c, const std::string& type, const std::string& number,
                   const std::vector<StockLine>& lines, const std::string& baseNumber = {});

// Purchase lines of article A001 in warehouse 1, each peer's with prices of its own.
std::vector<StockLine> peerReceipts(int peer, int count);

// The book figures of A001 in warehouse 1 after the receipts were posted one after the
// other onto the demo company's opening stock (40 pieces at 3000).
void expectSequentialReceipts(db::Connection& c, const std::vector<StockLine>& receipts);

}  // namespace zerib::test
