#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/worktable.h"
#include "platform/db/value.h"

namespace zerib::core {
class Td;
}

// The account statement of customers (or suppliers): the invoices of a selection with the
// finance items that settled them, each invoice's settlement state, the days it was paid late
// or is overdue, what is still owed on it and how much of that is overdue. The rows go into a
// per-user work table that the preview and the export read back. A repair run also writes
// the computed state into the invoices.
namespace zerib::finance {

// Settlement states of the statement: the stored ones plus "H", settled but paid after the
// due date, which is never stored.
inline constexpr std::string_view kSettledLate = "H";

// The choices of which states to list, in the order of the form's radio group.
inline constexpr const char* kStatementStateItems[] = {"Kiegyenlített (T)", "Nem kiegyenlített (E)",
                                                       "Határidőn túl kiegyenlített (H)",
                                                       "Részben kiegyenlített (R)", "Mind"};
// The computed states each choice accepts.
inline constexpr const char* kStatementAcceptedStates[] = {"TH", "ER", "H", "R", "TEHR"};

inline constexpr const char* kStatementWorkTablePrefix = "TMP_P_";

// Documents paid by a payment mode that finance does not follow count as settled.
inline constexpr const char* kSettleNonFinancePaymentModes =
    "update forgfej set SZAMLAJEL = 'T' where fizmod in (select KOD from SZ_FIZMOD where "
    "PENZUGYI = 'N')";
inline constexpr const char* kRepairInvoiceState =
    "update forgfej set szamlajel = :SZAMLAJEL, paroskelt = :PAROSKELT where tipus = :TIPUS and "
    "bizonylat = :BIZONYLAT";
inline constexpr const char* kHolderName = "select nev from ugyfel where kod = :KOD";
inline constexpr const char* kHolderAccount =
    "select pfjsz, adoszam, irszam, varos, utca from ugyfel where kod = :KOD";

// The selection of the form, as typed (the form trims nothing; the run does).
struct StatementSelection {
    int Side = 0;  // 0 customers (VEVOI types), 1 suppliers (SZALLITOI types)
    std::string PerformedFrom, PerformedTo;  // TELJKELT
    std::string DueFrom, DueTo;              // FIZHATIDO
    std::string CustomerCode;
    std::string Groups, GroupsOut;  // comma lists of customer groups
    std::string Mark, MarkOut;      // customer marks (UGYFEL.JELOLES), untrimmed
    std::string InvoiceNumber;
    std::string Types;  // comma list of document types
    std::string AsOf;   // "as of" date; today or later counts as none
    int StateChoice = 1;
    bool Repair = false;
    // Judge the computed states instead of the stored ones (the form's hidden tick).
    bool Check = false;
    // Today as "yyyy.mm.dd"; empty: the system's date.
    std::string Today;
};

// What a run settled beside the work table's rows.
struct StatementOutcome {
    std::string AsOf;           // the "as of" date kept, empty when none
    std::string ReferenceDate;  // the "as of" date, else today
    bool Check = false;         // the states were computed and judged
    int Invoices = 0;           // invoices read
    int Written = 0;            // invoices written to the work table
};

// One figure of the statement per invoice.
std::string StatementSettlementState(std::string_view dueDate, std::string_view lastPayment,
                                     std::string_view currency, double dr, double cr, double paidDr,
                                     double paidCr);

// Whole days from `from` to `to` ("yyyy.mm.dd" texts); a text that is not a date raises
// text::ConversionError.
int StatementDaysBetween(std::string_view from, std::string_view to);

// The header line of the selection ("Telj. kelte: ... Számlatípus: ...").
std::string StatementParamsText(const StatementSelection& selection, std::string_view asOf);

// The bank account as printed: 16 or 24 characters without "-" in groups of eight.
std::string StatementBankAccountText(std::string_view account);

// "-balance currency ;   " per currency, forints without decimals.
std::string StatementBalancesText(const std::vector<std::pair<std::string, double>>& balances);

// The columns of the work table, in their order; the holder's name sorts by the Hungarian
// collation except in the editions whose company code is TOSKELD or QUNDAR.
std::vector<core::WorkTableColumn> StatementColumns(const core::Td& td,
                                                    std::string_view companyCode);

// The statement's run over the data module: keeps its work table while the form lives.
class AccountStatement {
  public:
    explicit AccountStatement(core::Td& td);

    // Builds the statement into the work table; progress(done, total) after each invoice.
    StatementOutcome Build(const StatementSelection& selection,
                           const std::function<void(int, int)>& progress = {});

    // The name of the current work table; empty before the first run or after Forget.
    const std::string& StatementWorkTable() const;
    // The next run makes a new table (the old one stays registered for the logout).
    void Forget();

    // The read-back statements of the preview, the currency balances and the store.
    std::vector<std::string> ReportLines() const;
    std::vector<std::string> BalanceLines() const;
    std::vector<std::string> StoreLines() const;

  private:
    core::Td& td_;
    std::optional<core::ReportWorkTable> table_;
};

}  // namespace zerib::finance
