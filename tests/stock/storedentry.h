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
    // 1 000 in the header's currency at its rate (a type's default currency's, an export's
    // euro).
    const double rate = entry.header.FieldByName("ARFOLYAM").AsFloat();
    for (const auto& [article, quantity] : lines) entry.line(article, quantity, 1000, rate);
    return entry.store(rate).key.bizonylat;
}

// Gamma's supplier invoice (BBK), or an invoice (EBN) to Alfa, on the date, typed in the entry
// and stored by the entry store; the stored number.
inline std::string StoreReceipt(StoredDocuments& stored, const std::string& date,
                                const std::vector<EntryLine>& lines) {
    return stored.store({.type = "BBK", .customer = "S000001", .date = date}, lines);
}
inline std::string StoreSale(StoredDocuments& stored, const std::string& date,
                             const std::vector<EntryLine>& lines) {
    return stored.store({.type = "EBN", .date = date}, lines);
}

// A line of a movement document: the warehouse it moves from (a request's: the one asking).
struct MovementLine {
    std::string warehouse, article;
    double quantity = 0;
    double price = 0;
};

// A movement document (a transfer, a request, a consignment) typed in the entry as its list's
// new document, without a customer: the header's warehouse (a transfer's receiving one, the
// lines' then the sending one), the date, further header columns as typed, the lines priced as
// the line entry prices them; stored by the entry store, with its pair when the type makes one.
// Given a stored number, its next version.
inline std::string StoreMovement(
    core::Td& td, const std::string& type, const std::string& warehouse, const std::string& date,
    const std::vector<MovementLine>& lines,
    const std::vector<std::pair<std::string, std::string>>& columns = {},
    const std::string& number = {}, int version = 1) {
    EntryStore entry(td);
    if (version > 1)
        entry.beginNextVersion(type, number, version);
    else
        entry.begin(type);
    for (const char* column : {"UGYFELKOD", "UGYFELNEV"}) entry.header.FieldByName(column).Clear();
    for (const char* column : {"TELJKELT", "BIZKELT", "FIZHATIDO"}) entry.set(column, date);
    entry.set("RAKTAR", warehouse);
    if (!lines.empty() && lines.front().warehouse != warehouse)
        entry.set("SORRAKTAR", lines.front().warehouse);
    for (const auto& [column, value] : columns) entry.set(column.c_str(), value);
    for (const MovementLine& l : lines)
        entry.pricedLine(l.article, l.quantity, l.price, l.warehouse);
    return entry.store().key.bizonylat;
}

// The session working in another year for its life, as the workstation whose settings name
// that year: what it stores is dated, numbered and counted in that year.
class WorkingYearSession {
  public:
    WorkingYearSession(core::Td& td, std::string year) : td_(td), saved_(td.WorkingYear) {
        td_.WorkingYear = std::move(year);
    }
    ~WorkingYearSession() { td_.WorkingYear = saved_; }
    WorkingYearSession(const WorkingYearSession&) = delete;
    WorkingYearSession& operator=(const WorkingYearSession&) = delete;

  private:
    core::Td& td_;
    std::string saved_;
};

}  // namespace zerib::test
