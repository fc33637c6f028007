#pragma once
// A document in entry as the entry form leaves it for the store: its header appended under a
// temporary number with the type's defaults and held in edit, its lines written under that
// number; then stored by the entry store's rules alone, stock services registered.

#include <string>

#include "core/dat.h"
#include "core/stockservices.h"
#include "documents/dat2.h"
#include "documents/docstore.h"
#include "platform/db/query.h"

namespace zerib::test {

class EntryStore {
  public:
    explicit EntryStore(core::Td& td);
    ~EntryStore();
    EntryStore(const EntryStore&) = delete;
    EntryStore& operator=(const EntryStore&) = delete;

    // A new document of the type for the demo partner V000001, paid by transfer.
    void begin(const std::string& type, int version = 1);
    void set(const char* name, const std::string& value);
    // A line at a list price in the header's currency, at 27 % VAT; its forint net price at
    // the rate. The entry writes each line at once under the temporary key; no routine of the
    // logic writes a line, so it is inserted here as the entry's line grid leaves it.
    void line(const std::string& article, double quantity, double price, double rate = 1,
              const std::string& warehouse = "1");
    // The totals as the entry's panel computes them, then the store.
    documents::StoredEntryDocument store(double rate = 1);

    db::Query types;
    db::Query header;
    db::UpdateSql writes;
    documents::Td2 d2;
    documents::EntryDocument doc;
    int nextLine = 10;

  private:
    core::Td& td_;
    core::StockServices savedStock_;
};

}  // namespace zerib::test
