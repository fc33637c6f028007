#pragma once
// The agent premium list: for a fulfilment-date range, every forint sales document of each
// agent's customers with its gross and net value, margin, the debt still open and the part of
// it that is overdue. The agent of a document is its customer's current agent. Highlighted
// agents are listed customer by customer; every other customer is summed into a cash-payer and
// a transfer-payer row.

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/worktable.h"

namespace zerib::core {
class Td;
}  // namespace zerib::core
namespace zerib::finance {
class TP;
}  // namespace zerib::finance

namespace zerib::reports {

inline constexpr const char* kPremiumTitle = "Prémium lista";

// What finance states of a standing document (not cancelled nor cancelling), through its open
// balance and its settling items: what is still open in forints, the document's own way round
// (a credit type's open amount is owed to the customer), and what was paid, the valid items
// and the cash discounts they let go, in the document's currency and signed as the money
// moved (a receipt +, a payment back -). A cancelled item counts nothing.
struct DocumentSettlement {
    double Open = 0;
    double Paid = 0;
};
DocumentSettlement SettlementOf(finance::TP& P, const std::string& type,
                                const std::string& number);

struct PremiumFilter {
    std::string DateFrom, DateTo;  // fulfilment dates, "yyyy.mm.dd"; empty: open
    std::string Agents;            // highlighted agents, a comma list
    bool Detailed = true;          // "Részletes lista"
    std::string Today;             // "yyyy.mm.dd": what is overdue
};

// One document header as the selection reads it.
struct PremiumDocument {
    std::string Type, Number;
    int Version = 1;
    std::string Agent, AgentName;  // the customer's agent and its name (may be empty)
    std::string CustomerCode, CustomerName;
    std::string FulfilmentDate, DueDate;
    std::string Owes;  // the type's TARTOZIK
    std::string PaymentMethod, Currency;
    double Net = 0, Gross = 0, Sconto = 0, Advance = 0;
    double Asked = 0;  // what it asks to be paid (core::AskedGross); Gross is its value
    double Cost = 0;  // average cost of the version's lines
    DocumentSettlement Settlement;
};

// One row of the work table.
struct PremiumRow {
    std::string Type, Number;
    int Version = 1;
    std::string Agent, AgentName, CustomerCode, CustomerName;
    std::string FulfilmentDate, DueDate, Owes, PaymentMethod, Currency;
    double Gross = 0, Net = 0, Cost = 0, Margin = 0, Payable = 0, Paid = 0, Open = 0, Overdue = 0;
};

// The agent rule, the sign of credit types and the open and overdue debt of one document: the
// open amount finance states, owed by the customer or (a credit type's, an overpayment) to him.
PremiumRow PremiumRowOf(const PremiumDocument& d, const std::set<std::string>& highlighted,
                        const PremiumFilter& filter);

// The work table's twenty columns.
std::vector<core::WorkTableColumn> PremiumColumns(core::Td& td);

// Fills the prepared work table, a row per active, uncancelled forint sales document of the
// period with what finance states of it, in one transaction. progress runs once a document.
// Returns the number of rows.
int ComputePremium(core::Td& td, core::ReportWorkTable& table, const PremiumFilter& filter,
                   const std::function<void(int done, int of)>& progress = {});

// The result per customer, or per document for storing the documents.
std::vector<std::string> PremiumResultLines(const core::ReportWorkTable& table, bool perDocument);

// The period line of the layout's heading.
std::string PremiumPeriodText(const PremiumFilter& filter);

}  // namespace zerib::reports
