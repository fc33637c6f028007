#pragma once

#include <string>
#include <string_view>

// Look-ups that document entry, price lists, layouts and reports share: a customer's discount
// and bonuses on an article, the sums of a customer's overdue receivables, a user's display
// name, and the VAT code in force at a date along the codes' validity chain.
namespace zerib::core {

class Td;

// The discount percentage the customer gets on the article; the first of: the newest partner
// article row of the customer's group (when above 0), the customer's discount on the
// article's group, the discount kind of the customer on that group, the article group's own
// discount; 0 without any. Bonus1..3: the customer's bonuses on the article's group (BONUSZ,
// when the table exists), else 0.
double CustomerDiscount(Td& td, const std::string& CustomerCode, const std::string& ArticleCode,
                        double& Bonus1, double& Bonus2, double& Bonus3);

// The customer's open receivables by due date. DaysA and DaysB go in as numbers of days and
// come back as the sums: SumA of the documents due before today - DaysA but not before
// today - DaysB, SumB of those due before today - DaysB; Total of all. A document another
// payer pays is left out; a document the customer is owed counts negative; every document,
// an advance invoice too, counts its open balance, in its own currency or with inHuf in
// forints.
void CustomerOverdueSums(Td& td, const std::string& CustomerCode, double& DaysA, double& DaysB,
                         double& Total, bool inHuf = false);

// The user's full name (NEV2) by login name (ByName) or by code; the text itself when no
// single user has it; empty for the built-in user "VNT".
void UserDisplayName(Td& td, const std::string& CodeOrName, bool ByName, std::string& DisplayName);

// The VAT code in force at Date, following the chain of successors (MILETT) forward and of
// predecessors backward; for a document with a settlement period (PeriodEnd not empty) dated
// not before the code's start, the period's start is the reference date. Code and Rate (the
// stored fraction, 0.27 for 27%) are set and true given when the chain leads to a code in
// force; false when the code or a link of the chain is missing, or the chain comes back to a
// code it has passed (Code and Rate are then as they were).
bool VatCodeAtDate(Td& td, const std::string& Date, std::string& Code, double& Rate,
                   const std::string& PeriodStart, const std::string& PeriodEnd);

}  // namespace zerib::core
