#pragma once

#include <string_view>

namespace zerib::core {
class Td;
}

// The journal of online reporting, NAVNAPLO: an invoice stored without its data file leaves
// a row here until a file of that version is written, so that it is not forgotten. Databases
// made before the journal get the table when they are connected.
namespace zerib::taxreporting {

// The event of an invoice version stored without its data file.
inline constexpr const char* kNoXmlEvent = "NINCSXML";

// Creates what the journal needs (generator, table, numbering trigger) and the documents'
// order of writing where they are missing. Another workstation creating them at the same
// moment is no failure; an order of writing that cannot be added now is tried again at the
// next connect.
void CreateOnlineReportJournal(core::Td& td);

// Whether FORGFEJ has IRASREND, the order in which document headers were written, which the
// connect adds to older databases beside the journal.
bool HasWritingOrder(core::Td& td);

// Runs CreateOnlineReportJournal at every connect of Td.db1; call before the first connect.
void AddOnlineReportJournal(core::Td& td);

// Records that the version was stored without its data file: a NINCSXML row, not settled,
// with the user, the time and the reason (cut to the column's 250 characters).
void MarkOnlineReportPending(core::Td& td, std::string_view DocType, std::string_view DocNumber,
                             int Version, std::string_view Reason);

// Settles the NINCSXML rows of the version once its data file is written.
void SettleOnlineReportPending(core::Td& td, std::string_view DocType, std::string_view DocNumber,
                               int Version);

// The invoice versions stored without their data file and not settled, whatever their date.
int CountUnreportedInvoices(core::Td& td);

}  // namespace zerib::taxreporting
