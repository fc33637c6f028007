#pragma once
// A main data module and its document data module on a fresh demo database, with document
// types of known stock flags, for posting document lines into the book stock.
//
// The types move no quantity on hand (RKESZLET 0), so only the posting writes KESZLET:
//   TS- sale (customer, out)        TV+ customer return (customer, in)
//   TB+ purchase (supplier, in)     TM- other issue            TM+ other receipt
//   TP- / TP+ a one-for-one pair of other movements (issuing side, receiving side)
//   TN- a sale of a type that is not booked
// Warehouse 3 of the demo company is made a consignment warehouse.

#include <optional>
#include <string>
#include <vector>

#include "datfixture.h"
#include "documents/dat2.h"

namespace zerib::test {

// The book values of a counter record or a KESZLET row that the posting moves.
struct Counters {
    double zaromenny = 0, zaroert = 0, atlagar = 0, elabe = 0, tulelad = 0;
    double beszmenny = 0, beszert = 0, eladmenny = 0, eladert = 0, egyebmenny = 0, egyebert = 0;
};

documents::TStockCounters toRecord(const Counters& c);
void expectCounters(const documents::TStockCounters& got, const Counters& want,
                    const std::string& where);

struct DocLine {
    std::string article = "A001";
    std::string warehouse = "1";
    double quantity = 0;
    double netPrice = 0;
    double cost = 0;           // the line's ATLAGAR as stored
    std::string correction{};  // HELYESBITO
};

// What the posting wrote onto a line.
struct LineRecord {
    double atlagar = 0, nettoar = 0, nettoar2 = 0;
};

class Dat2StockTest : public TdFixture {
  protected:
    Dat2StockTest();

    // An active version 1 of the document, its lines numbered 10, 20, ...
    void storeDocument(const std::string& type, const std::string& number,
                       const std::vector<DocLine>& lines, const std::string& stornojel = "N",
                       const std::string& baseNumber = {});
    // Replaces the article's row in the warehouse; nullopt removes it.
    void setRow(const std::string& article, const std::string& warehouse,
                const std::optional<Counters>& c);
    // The row's book values and its opening quantity; nullopt when there is no row.
    std::optional<std::pair<Counters, double>> row(const std::string& article,
                                                   const std::string& warehouse);
    LineRecord lineRecord(const std::string& type, const std::string& number, int lineNo);

    documents::Td2 d2{td};
};

}  // namespace zerib::test
