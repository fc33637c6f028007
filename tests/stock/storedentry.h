#pragma once
// A document typed in the entry and stored by the entry store (storedhistory.h), from
// warehouse 1 at 1 000 a piece, for the stock lists' tests; given a stored number, its next
// version, the previous one taken as the entry form takes it.

#include <string>
#include <utility>
#include <vector>

#include "storedhistory.h"

namespace zerib::test {

inline std::string StoreEntryVersion(core::Td& td, EntryStore& entry, const std::string& type,
                                     const std::string& customer, const std::string& date,
                                     const std::vector<std::pair<std::string, double>>& lines,
                                     const std::string& number = {}, int version = 1) {
    if (version > 1)
        entry.beginNextVersion(type, number, version);
    else
        entry.begin(type, version);
    entry.set("UGYFELKOD", customer);
    for (const char* column : {"TELJKELT", "SZAMLAKELT", "AFAKELT", "FIZHATIDO"})
        entry.set(column, date);
    for (const auto& [article, quantity] : lines) entry.line(article, quantity, 1000);
    return entry.store().key.bizonylat;
}

}  // namespace zerib::test
