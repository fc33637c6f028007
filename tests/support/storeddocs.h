#pragma once
// Documents stored through the program's own routines on the built-in types and counters of
// the demo company's new year: the entry store as the entry form calls it, the storno, the
// customer return. For the tests of what reads stored documents.

#include <string>
#include <utility>
#include <vector>

#include "core/stockservices.h"
#include "documents/dat2.h"

namespace zerib::core {
class Td;
}

namespace zerib::test {

// A line as typed in the entry: a net forint price at a VAT rate.
struct EntryLine {
    std::string article;
    double quantity = 0;
    double price = 0;
    std::string warehouse = "1";
    int vatPercent = 27;
};

struct EntryHeader {
    std::string type = "EBN";
    std::string customer = "V000001";
    std::string date{};  // TELJKELT, SZAMLAKELT and AFAKELT; empty: today
    std::string payMode = "2";
    // Further header columns as typed in the header panel.
    std::vector<std::pair<std::string, std::string>> columns{};
};

// Sets the session as a workstation of the central site of the working year 2026 logged in as
// "ADM" with warehouse and cash desk 1, with the stock subsystem's services registered (the
// previous ones come back at the end).
class StoredDocuments {
  public:
    explicit StoredDocuments(core::Td& td);
    ~StoredDocuments();
    StoredDocuments(const StoredDocuments&) = delete;
    StoredDocuments& operator=(const StoredDocuments&) = delete;

    // Stored by documents::StoreEntryDocument; the stored number.
    std::string store(const EntryHeader& header, const std::vector<EntryLine>& lines);
    // Cancelled by core::StornoDocument; the storno's number.
    std::string storno(const std::string& type, const std::string& number);
    // Every line of the document given back by the return's routines on the given date (empty:
    // today); the return's number.
    std::string returnAll(const std::string& type, const std::string& number,
                          const std::string& date = {});

    documents::Td2 d2;

  private:
    core::Td& td_;
    core::StockServices saved_;
};

}  // namespace zerib::test
