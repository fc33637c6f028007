#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/worktable.h"

namespace zerib::core {
class Td;
}

// The customer letters about open invoices, the payment reminder and the balance notice: one
// machinery selects the customer invoices of a date, reads the finance items that paid them,
// judges each invoice's settlement state in its own currency and writes the open ones into a
// per-user work table that the letter layouts read back, one letter per customer.
namespace zerib::finance {

enum class LetterKind {
    Reminder,  // due by the date, items of every date, advance invoices as stored
    Notice     // performed by the date, items up to it, advance invoices netted, a group
};

// The selection as the form holds it; the run trims the texts.
struct LetterSelection {
    std::string Date;  // the reminder's due-date limit or the notice's balance date
    std::string CustomerCode;
    std::string Group;  // customer group (notices only)
    // Judge the computed states; cleared, every invoice stored as unsettled is listed.
    bool Check = true;
    // Today as "yyyy.mm.dd"; empty: the system's date.
    std::string Today;
};

struct LetterOutcome {
    std::string Date;  // the date the run used
    int Invoices = 0;  // invoices read
    int Written = 0;   // rows written
};

// Whether an invoice's open difference leaves it unsettled: beyond what a settled document may
// keep (core::WithinSettledTolerance: 3 forints, 0.009 in any other currency), as the open
// balance's mark judges it. A blank currency is forint.
bool LetterAmountOpen(std::string_view currency, double difference);

// "E", "R", "H" or "T" of an invoice: open (LetterAmountOpen) gives "R" when anything was
// paid, else "E"; settled gives "H" when the last payment came after the due date, else "T".
std::string LetterSettlementState(std::string_view currency, std::string_view dueDate,
                                  std::string_view lastPayment, double dr, double cr, double ie,
                                  double ne);

// A typed date later than today becomes today; an empty one stays empty.
std::string LetterDateNotAfterToday(std::string_view typed, std::string_view today);

// The columns of the letters' work table, in their order.
std::vector<core::WorkTableColumn> LetterColumns(const core::Td& td);

// The lines of a letter text file beside the program, each kept as it stands (UTF-8 or
// Windows-1250); nothing when there is no such file.
std::optional<std::vector<std::string>> LetterFileLines(const std::filesystem::path& file);

// Balances per currency as the letters print them: "V currency" lines joined by line breaks.
std::string LetterBalancesText(const std::vector<std::pair<std::string, double>>& balances,
                               std::string_view mask);

// One letter kind's run over the data module; keeps its work table while the form lives.
class LetterRun {
  public:
    LetterRun(core::Td& td, LetterKind kind);

    // Fills the work table; progress(done, total) after each invoice.
    LetterOutcome Build(const LetterSelection& selection,
                        const std::function<void(int, int)>& progress = {});
    // The name of the work table; empty before the first run and after Forget.
    const std::string& WorkTable() const;
    // The next run makes a new table (the old one stays registered for the logout).
    void Forget();

  private:
    core::Td& td_;
    LetterKind kind_;
    std::optional<core::ReportWorkTable> table_;
};

}  // namespace zerib::finance
