#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/codetables.h"
#include "masterdata/ugyfelcheck.h"

// The rules of the customer and supplier master: its list statement, the values of a new
// partner, the store (checks, stamps, the write and the code's rename through the documents
// and finance items) and the delete check.
namespace zerib::core {
class Td;
}
namespace zerib::db {
class Dataset;
}

namespace zerib::masterdata {

// The master's table, module and statements.
inline constexpr const char* kCustomerTable = "UGYFEL";
// The smallest cash payment mode, the payment mode of a new partner.
inline constexpr const char* kSmallestCashPayMode =
    "Select MIN(KOD) KPFIZMOD From SZ_FIZMOD where KP='I'";
// What the partner has dealt in, each document once: the documents naming him as customer,
// payer or third party in any version (a retired one and one still in entry too), and the
// finance documents (cash vouchers, bank items, offsettings, settlings) whose items name him.
inline constexpr const char* kCustomerDealings =
    "SELECT (SELECT COUNT(*) FROM (SELECT DISTINCT TIPUS, BIZONYLAT FROM FORGFEJ WHERE "
    "UGYFELKOD = :KOD OR UGYFELKOD2 = :KOD OR UGYFELKOD3 = :KOD) D) + "
    "(SELECT COUNT(*) FROM (SELECT DISTINCT PTIPUS, PBIZONYLAT FROM PENZUGY WHERE "
    "UGYFELKOD = :KOD) P) FROM RDB$DATABASE";
// The partner row held by the delete's transaction.
inline constexpr const char* kLockCustomer = "SELECT KOD FROM UGYFEL WHERE KOD = :KOD WITH LOCK";
// A renamed partner's code in every version of every document, in every finance item and on the
// consignment warehouse kept for him (whose stock a re-qualified request is ordered for).
inline constexpr const char* kCustomerRenameStatements[] = {
    "UPDATE FORGFEJ SET UGYFELKOD = :NEWCODE WHERE UGYFELKOD IS NOT NULL AND UGYFELKOD = :OLDCODE",
    "UPDATE FORGFEJ SET UGYFELKOD2 = :NEWCODE WHERE UGYFELKOD2 IS NOT NULL AND UGYFELKOD2 = "
    ":OLDCODE",
    "UPDATE FORGFEJ SET UGYFELKOD3 = :NEWCODE WHERE UGYFELKOD3 IS NOT NULL AND UGYFELKOD3 = "
    ":OLDCODE",
    "UPDATE PENZUGY SET UGYFELKOD = :NEWCODE WHERE UGYFELKOD IS NOT NULL AND UGYFELKOD = :OLDCODE",
    "UPDATE SZ_RAKTAR SET UGYFELKOD = :NEWCODE WHERE UGYFELKOD IS NOT NULL AND UGYFELKOD = "
    ":OLDCODE",
};

// The document types a partner's document summary lists: a supplier's deliveries, a
// customer's purchases.
inline constexpr const char* kSupplierDeliveryTypes = "Where szallitoi='I' and rkeszlet<>0";
inline constexpr const char* kCustomerPurchaseTypes = "Where vevoi='I' and rkeszlet<>0";

// The filters of the list ("Beállítások").
struct CustomerListFilter {
    bool activeOnly = true;
    bool customersOnly = false;
    bool suppliersOnly = false;
};

// "Where " and the checked filters, each with a blank after it, joined by " and "; " " with
// none checked.
std::string CustomerFilterLine(const CustomerListFilter& filter);
// " order by " + the sort field (a checked name).
std::string CustomerOrderLine(const std::string& sortField);
// The list's three lines: the select, the filter line and the order line, which orders by
// the sort field once a partner has been chosen (selectedCode), by name before.
std::vector<std::string> CustomerListQuery(const CustomerListFilter& filter,
                                           const std::string& sortField,
                                           const std::string& selectedCode);

// The rows of a partner's sub-table: the link column (a checked name) bound to the code.
core::PickFilter CustomerSubTableFilter(const std::string& linkColumn, const std::string& code);

// The payment mode of a new partner; empty when no mode is a cash one.
std::string SmallestCashPayMode(core::Td& td);
// The values of a new partner (over what the row holds already, so also over a copy).
void FillNewCustomer(core::Td& td, db::Dataset& row, const std::string& cashPayMode);

// What the form keeps of the row as it was before the edit.
struct CustomerEditStart {
    std::string oldCode;     // empty for a new row
    std::string oldPayMode;  // "x" for a new row, so it always gets the payment stamp
};

// Rewrites the partner code in documents and finance items; nothing when the code stays.
void RenameCustomerInDocuments(core::Td& td, const std::string& oldCode,
                               const std::string& newCode);

// BeforePost of the list: the rights (CustomerWriteRefusal, told), the checks (their messages
// shown, questions asked, the refused field's edit focused through focus), the stamps, then the
// row's write keyed on the code as read before the edit and, for a changed code, its rename in
// documents and finance items, both in one transaction; after the commit the row goes to
// master-data propagation. A refusal or a failure raises SilentAbort after its message, with
// nothing written.
void StoreCustomer(core::Td& td, db::Dataset& row, const CustomerEditStart& start,
                   const CustomerPanelEdits& edits,
                   const std::function<void(const std::string& field)>& focus);

// The rights a partner's write and delete need, read where the row is written or deleted by
// every writer of the table (this master, the partner form of the VANTU edition, the generic
// code-table editor a partner pick opens): the catalogue's rights of UGYFEL
// (core::TableWriteRefusal, core::TableDeleteRefusal) and the right of the master list's item
// that does the work (its MENUK row, form kCustomerListForm; an item without a row grants
// everybody).
inline constexpr const char* kCustomerListForm = "ugyfeltorzsfm";
inline constexpr const char* kCustomerNewItem = "Ujfelvitel1";
inline constexpr const char* kCustomerCopyItem = "Aktulisbljat1";
inline constexpr const char* kCustomerModifyItem = "Mdosts1";
inline constexpr const char* kCustomerDeleteItem = "Trls1";
// Why the user may not write a partner row, empty when he may: a new one needs the new item or
// the copy of the current one, a change the modify item.
std::string CustomerWriteRefusal(core::Td& td, bool isNew);
// Why he may not delete one, empty when he may: the delete item and UGYFEL's delete right.
std::string CustomerDeleteRefusal(core::Td& td);

// The documents and finance documents that name the partner (kCustomerDealings): a partner
// with any is not deleted, or they would name one that is gone.
int CustomerDealingCount(core::Td& td, const std::string& code);
// The same count in the delete's own transaction, the partner row locked first: every delete of
// a partner reads it right before its delete statement, so what another desk stored while the
// user answered the question stops the delete too.
int LockedCustomerDealingCount(core::Td& td, const std::string& code);

// BeforeDelete of the list: refused without the rights (CustomerDeleteRefusal, told), and with
// "Nem törölhető, volt forgalma" while the partner has dealings, else deleted after the
// confirmation question, counted again under lock in the delete's transaction. Refusals raise
// SilentAbort after their message. The partner's own sub-table rows go with it.
void DeleteCustomer(core::Td& td, db::Dataset& row);

}  // namespace zerib::masterdata
