/*
 * Composes the partner list's SQL, fills new partners, and stores, renames and deletes partners
 * with their rights checks. A store runs rights, findings and stamps first, then posts the row and
 * renames its code in one transaction, and replicates only after the commit. A deletion follows
 * the same pattern, with its check for dealings made once before the question and again under a
 * lock. When a rule or the user stops either one, it ends in SilentAbort, so a normal return means
 * the work was done.
 */
#include "ugyfeltorzs.h"

#include "core/altproc.h"
#include "core/apphooks.h"
#include "core/dat.h"
#include "core/menujog.h"
#include "core/replication.h"
#include "core/sqlname.h"
#include "core/tableaccess.h"
#include "core/usermessage.h"
#include "masterdata/torzs.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/errors.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"

namespace zerib::masterdata {

namespace {

void setIfPresent(db::Dataset& row, const char* field, const std::string& value) {
    if (db::Field* f = row.FindField(field)) f->SetAsString(value);
}

// MODOSITVA and MODJUZER always, FMODOSITVA and FMODJUZER when the payment mode changed,
// each where the list has the column.
void stampCustomer(core::Td& td, db::Dataset& row, const std::string& oldPayMode) {
    // Read once, so that both date stamps of one store agree even around midnight.
    const std::string today = core::TodayText();
    setIfPresent(row, "MODOSITVA", today);
    setIfPresent(row, "MODJUZER", td.LoginUserCode);
    const db::Field* payMode = row.FindField("FIZMOD");
    if (payMode && payMode->AsString() != oldPayMode) {
        setIfPresent(row, "FMODOSITVA", today);
        setIfPresent(row, "FMODJUZER", td.LoginUserCode);
    }
}

}  // namespace

// Each condition carries its own trailing blank. Active suppliers, for example, give "Where
// Aktiv='I'  and SZALLITO='I' ", and no filter at all gives a single blank, so the query keeps its
// three lines.
std::string CustomerFilterLine(const CustomerListFilter& filter) {
    std::string conditions;
    const auto add = [&conditions](bool checked, const char* condition) {
        if (!checked) return;
        if (!conditions.empty()) conditions += " and ";
        conditions += condition;
    };
    add(filter.activeOnly, "Aktiv='I' ");
    add(filter.customersOnly, "VEVO='I' ");
    add(filter.suppliersOnly, "SZALLITO='I' ");
    return conditions.empty() ? " " : "Where " + conditions;
}

// A column name cannot be bound as a parameter, so it passes through checkedSqlName before it
// joins the SQL text.
std::string CustomerOrderLine(const std::string& sortField) {
    return " order by " + core::checkedSqlName(sortField);
}

// The chosen sort field counts only when a partner is selected as well; otherwise the list is
// ordered by name.
std::vector<std::string> CustomerListQuery(const CustomerListFilter& filter,
                                           const std::string& sortField,
                                           const std::string& selectedCode) {
    return {
        "Select * From UGYFEL", CustomerFilterLine(filter),
        selectedCode.empty() || sortField.empty() ? "order by nev" : CustomerOrderLine(sortField)};
}

core::PickFilter CustomerSubTableFilter(const std::string& linkColumn, const std::string& code) {
    return LinkedRowsFilter(linkColumn, code);
}

// Gives empty text when the query finds no payment mode; FillNewCustomer would then write that
// empty text into FIZMOD.
std::string SmallestCashPayMode(core::Td& td) {
    db::Statement query(td.db1, kSmallestCashPayMode);
    query.open();
    std::string code = query.fetch() ? query.value(0).asString() : std::string();
    query.close();
    return code;
}

void FillNewCustomer(core::Td& td, db::Dataset& row, const std::string& cashPayMode) {
    setIfPresent(row, "AKTIV", "I");
    setIfPresent(row, "CSOPORT", "AKÁRKI");
    // These are real "N" values, not empty ones, and CheckCustomer reacts to them: a new partner
    // left with both VEVO and SZALLITO at "N" raises its question, and NEMFIXNEV at "N" makes the
    // name compulsory.
    for (const char* flag : {"VEVO", "SZALLITO", "NEMARAS", "SAJATARAS", "NEMFIXNEV"})
        setIfPresent(row, flag, "N");
    setIfPresent(row, "HOVAFIZET", td.CegValue("BANKSZAMLA"));
    setIfPresent(row, "FIZMOD", cashPayMode);
}

// Opens no transaction of its own. The caller must hold one around this and the partner row's
// write, or a failure between two statements would leave some documents under the old code and
// some under the new.
void RenameCustomerInDocuments(core::Td& td, const std::string& oldCode,
                               const std::string& newCode) {
    // An empty old code means a new partner, which no document can name yet.
    if (oldCode.empty() || oldCode == newCode) return;
    for (const char* sql : kCustomerRenameStatements) {
        db::Statement statement(td.db1, sql);
        statement.setParam("NEWCODE", db::Value(newCode));
        statement.setParam("OLDCODE", db::Value(oldCode));
        statement.execute();
    }
}

// Returns the message to show, or empty text when the write is allowed. The right to the table is
// asked first, and its refusal hides that of the menu items.
std::string CustomerWriteRefusal(core::Td& td, bool isNew) {
    if (std::string table = core::TableWriteRefusal(td, kCustomerTable); !table.empty())
        return table;
    const core::FormMenuRights items(td, kCustomerListForm);
    // A new partner comes of the new item or of the copy of the current one.
    if (isNew ? !items.Granted(kCustomerNewItem) && !items.Granted(kCustomerCopyItem)
              : !items.Granted(kCustomerModifyItem))
        return isNew ? "Nincs jogosultsága új ügyfelet felvinni!"
                     : "Nincs jogosultsága ügyfelet módosítani!";
    return {};
}

std::string CustomerDeleteRefusal(core::Td& td) {
    if (std::string table = core::TableDeleteRefusal(td, kCustomerTable); !table.empty())
        return table;
    if (!core::FormMenuRights(td, kCustomerListForm).Granted(kCustomerDeleteItem))
        return "Nincs jogosultsága ügyfelet törölni!";
    return {};
}

// Expects the row still in its insert or edit state, with the start values taken before the user
// changed anything. The focus callback may be empty.
void StoreCustomer(core::Td& td, db::Dataset& row, const CustomerEditStart& start,
                   const CustomerPanelEdits& edits,
                   const std::function<void(const std::string& field)>& focus) {
    // The rights are read where the row is written, whatever let the form edit it.
    if (const std::string refusal =
            CustomerWriteRefusal(td, row.State() == db::DatasetState::Insert);
        !refusal.empty()) {
        core::showUserMessage(refusal);
        throw SilentAbort();
    }
    // Taken before the post, because the write kind is needed again for the replication, when the
    // row's state no longer tells it. The old code comes from the start values, as KOD already
    // holds the new one.
    const CustomerEntry entry = CustomerEntryOf(row, start.oldCode);
    if (const std::optional<CustomerFinding> stop =
            ConfirmCustomerFindings(CheckCustomer(td, entry, edits), row)) {
        if (!stop->focusField.empty() && focus) focus(stop->focusField);
        throw SilentAbort();
    }
    // Done after the user's answers, so a stopped store leaves no stamps in the row, and before
    // the post, so the stamps are written with it.
    stampCustomer(td, row, start.oldPayMode);
    const std::string newCode = text::trim(row.FieldByName("KOD").AsString());
    const bool renamed = !start.oldCode.empty() && text::trim(start.oldCode) != newCode;
    {
        // The partner row and its rename go together: a failure in the middle leaves the
        // partner under its old code with every document still naming it.
        db::Transaction transaction(td.db1);
        // Outside the try block: an exception here reaches the caller as thrown, while a failed
        // rename or commit is reported first and turned into SilentAbort.
        core::Td::PostViaUpdateSQL(row);
        try {
            if (renamed) RenameCustomerInDocuments(td, start.oldCode, newCode);
            transaction.commit();
        } catch (...) {
            core::ReportException(&row, std::current_exception());
            throw SilentAbort();
        }
    }
    // After the commit, of the row as stored (the reopened list may not show it).
    core::ReplicateMasterRecord(td, kCustomerTable, entry.writeKind, row, {start.oldCode});
}

int CustomerDealingCount(core::Td& td, const std::string& code) {
    db::Statement count(td.db1, kCustomerDealings);
    count.setParam("KOD", db::Value(code));
    count.open();
    const int found = count.fetch() ? static_cast<int>(count.value(0).asInteger()) : 0;
    count.close();
    return found;
}

// Call it inside the transaction that deletes the partner, since a row lock lasts no longer than
// its transaction. The count is taken after the lock, so it is the one to decide by.
int LockedCustomerDealingCount(core::Td& td, const std::string& code) {
    db::Statement lock(td.db1, kLockCustomer);
    lock.setParam("KOD", db::Value(code));
    lock.open();
    // The rows themselves are not needed; fetching to the end makes the statement go through all
    // it selects.
    while (lock.fetch()) {
    }
    lock.close();
    return CustomerDealingCount(td, code);
}

void DeleteCustomer(core::Td& td, db::Dataset& row) {
    if (const std::string refusal = CustomerDeleteRefusal(td); !refusal.empty()) {
        core::showUserMessage(refusal);
        throw SilentAbort();
    }
    const std::string code = row.FieldByName("KOD").AsString();
    const auto refuseWhenDealt = [](int dealings) {
        if (dealings == 0) return;
        core::showUserMessage("Nem törölhető, volt forgalma");
        throw SilentAbort();
    };
    // This early count spares the user a question about a partner that cannot be deleted. It runs
    // before the transaction, so it does not settle the matter.
    refuseWhenDealt(CustomerDealingCount(td, code));
    if (core::AskChoice("Biztos, hogy törölni akarja ?") != 0) throw SilentAbort();
    db::Transaction transaction(td.db1);
    // Counted again because a document may have been made for the partner while the question stood
    // open. A refusal here throws before the commit, so nothing is deleted.
    refuseWhenDealt(LockedCustomerDealingCount(td, code));
    // Built while the row still holds the partner, since the deletion takes the row away; its
    // Replicate waits for the commit, so that a deletion that failed here is not passed on.
    core::MasterDeletion deleted(td, kCustomerTable, row);
    core::Td::DeleteViaUpdateSQL(row, false);
    transaction.commit();
    deleted.Replicate();
}

}  // namespace zerib::masterdata
