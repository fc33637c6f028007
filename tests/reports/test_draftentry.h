#pragma once
// A document left in entry, at this desk or another: its header written under its temporary
// number as the entry writes it when the header panel is left, its lines written as they are
// typed. Until the store numbers it, no report may count it.

#include <string>
#include <utility>
#include <vector>

#include "storedhistory.h"

namespace zerib::test {

struct DraftLine {
    std::string article;
    double quantity = 0;
    double price = 0;  // in the header's currency
    std::string warehouse = "1";
};

// The draft of the type for the customer picked in the header panel, every date of it on the
// day given, further header columns as typed, its lines priced at the header's exchange rate.
// Left open: the caller leaves it.
inline void OpenDraft(EntryStore& draft, const std::string& type, const std::string& customer,
                      const std::string& date, const std::vector<DraftLine>& lines,
                      const std::vector<std::pair<std::string, std::string>>& columns = {}) {
    draft.begin(type);
    draft.pickCustomer(customer);
    for (const char* column : {"TELJKELT", "SZAMLAKELT", "AFAKELT", "FIZHATIDO", "BIZKELT"})
        draft.set(column, date);
    for (const auto& [column, value] : columns) draft.set(column.c_str(), value);
    draft.header.Post();
    draft.header.Edit();
    const double rate = draft.header.FieldByName("ARFOLYAM").AsFloat();
    for (const DraftLine& l : lines)
        draft.line(l.article, l.quantity, l.price, rate == 0 ? 1 : rate, l.warehouse);
}

}  // namespace zerib::test
