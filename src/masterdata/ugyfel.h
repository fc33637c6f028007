#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "masterdata/ugyfeltorzs.h"

// The rules of the customer form of the VANTU edition: the partners of UGYFEL edited in the
// run-time record editor, stored through the insert and update statements generated from
// the list. Its check list is the master's, every finding gathered into one message.
namespace zerib::core {
class Td;
}
namespace zerib::db {
class Dataset;
class Query;
}  // namespace zerib::db

namespace zerib::masterdata {

// The table's title without a TABLAK row.
inline constexpr const char* kCustomerFormTitle = "Ügyféltörzs";

// The fields of a record editor's select list (comma-separated) that are columns of UGYFEL:
// the editor's list also names the fields every module shares with the return documents.
// "*" when none is.
std::string CustomerSelectList(core::Td& td, const std::string& fieldList);

// The list's four lines: "Select " + the select list + " From ", the table, the filter line
// ("Where " + the checked filters joined by " and ", or empty) and the order line, by the
// sort field (a checked name) once a partner was current at a closing, by name before.
std::vector<std::string> CustomerFormListQuery(const std::string& selectList,
                                               const CustomerListFilter& filter,
                                               const std::string& sortField,
                                               const std::string& lastCode);

// One control of the record editor: its text and whether it is marked as required.
struct EditorValue {
    std::string text;
    bool required = false;
};
// The editor's control of a column (upper-case name); nothing when the editor has none.
using EditorValues = std::function<std::optional<EditorValue>(const std::string& column)>;

// What the checks found: each refusal, and each question answered "Nem", as one line; and
// the values the row takes for a column whose edit is missing.
struct CustomerFormCheck {
    std::vector<std::string> findings;
    std::map<std::string, std::string> fallbacks;
};

// The master's checks on the editor's values in mode "insert" or "update": a check whose
// edits are missing finds nothing, questions are asked and notices shown at once.
CustomerFormCheck CheckCustomerForm(core::Td& td, const EditorValues& edits,
                                    const std::string& mode, const std::string& oldCode);

// "Az ügyfél adatokban az alábbi hibák vannak:\r\r" and the findings, one a line.
std::string CustomerFindingsMessage(const std::vector<std::string>& findings);

// The first parameter of the insert statement whose column is required (its edit marked so,
// or no control for it, when the list row's value counts) and empty.
std::optional<std::string> EmptyRequiredColumn(db::Query& insertQuery, const EditorValues& edits,
                                               const db::Dataset& listRow);

// The stamp columns UGYFEL has, of MODOSITVA, MODJUZER, FMODOSITVA and FMODJUZER.
std::vector<std::string> CustomerStampColumns(core::Td& td);
// One UPDATE of the row "WHERE KOD = :kod" setting each stamp column ("MODOSITVA=
// :modositva"), the payment mode's two only when it changed; empty when it sets nothing.
std::string CustomerStampStatement(const std::vector<std::string>& columns, bool payModeChanged);

// The edit in progress, as the form keeps it.
struct CustomerFormEdit {
    std::string mode;        // "insert" or "update"
    std::string oldCode;     // empty for a new row and a copy
    std::string oldPayMode;  // "x" for a new row, so it always gets the payment stamp
    int keyFieldCount = 1;   // key parameters at the end of the update; 0: half of them
};

struct CustomerFormStore {
    bool stored = false;
    std::string code;         // the code stored
    std::string focusColumn;  // the column whose edit a refusal focuses
};

// Stores the editor's values: the rights (CustomerWriteRefusal, told), the check list (one
// message), the required columns, then the insert or the update keyed on the list row (a NULL key
// compared with IS NULL; exactly one row must change), the stamps and the rename of a changed code
// in documents and finance items, all in one transaction, the row passed on to the master-data
// target after the commit. A vanished row asks whether to store it anew ("Igen" turns the mode to
// "insert"). A failed statement is reported and leaves nothing written.
CustomerFormStore StoreCustomerForm(core::Td& td, const db::Dataset& listRow,
                                    db::Query& insertQuery, db::Query& updateQuery,
                                    const EditorValues& edits, CustomerFormEdit& edit,
                                    const std::vector<std::string>& stampColumns);

// Refused without the rights (CustomerDeleteRefusal, told) and with its message, which counts
// them, while documents or finance documents name the partner (CustomerDealingCount); otherwise
// asked, and deleteQuery run with the list row's key in one transaction with the count again
// under lock (LockedCustomerDealingCount). The partner's own sub-table rows go with it.
bool DeleteCustomerForm(core::Td& td, const db::Dataset& listRow, db::Query& deleteQuery);

}  // namespace zerib::masterdata
