#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/worktable.h"

// Customers' credit limits against their open balances: every customer with a positive credit
// limit and the forint total of his open receivables, in a per-user work table that the text
// viewer shows.
namespace zerib::core {
class Td;
}

namespace zerib::finance {

inline constexpr const char* khitelkeretCaption = "Vevő hitelkerete és egyenlege";
inline constexpr const char* khitelkeretWorkTablePrefix = "TMP_VHKT_";
inline constexpr const char* khitelkeretCountLabel = "Hitelkerettel rendelkező ügyfél: ";

// Customers (not one-off names) with a positive credit limit, the balance still to come.
inline constexpr const char* khitelkeret_q_fill =
    "(KOD,NEV,HITELKERET,EGYENLEG) Select KOD,NEV,HITELKERET, 0.00 EGYENLEG from UGYFEL where "
    "VEVO ='I' and (NEMFIXNEV<>'I' OR NEMFIXNEV IS NULL) and HITELKERET > 0";

// The columns of the work table, in their order.
std::vector<core::WorkTableColumn> hitelkeretColumns(core::Td& td);

// The list over the data module: keeps its work table while the form lives.
class CreditLimitList {
  public:
    explicit CreditLimitList(core::Td& td);

    // Empties (or first makes) the work table, fills it with the customers and writes each
    // one's forint balance, in one transaction; progress(done, total) after each customer, and
    // once with done 0 when the count is known. Returns the number of customers.
    int Build(const std::function<void(int, int)>& progress = {});

    // Empty before the first build.
    const std::string& WorkTable() const;
    // The read-back the text viewer shows: by name.
    std::string ReportSql() const;

  private:
    core::Td& td_;
    std::optional<core::ReportWorkTable> table_;
};

}  // namespace zerib::finance
