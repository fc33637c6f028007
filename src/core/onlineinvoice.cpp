/*
 * Forwards the online reporting of invoices to the functions held in one process-wide table, with
 * a fixed answer where a slot is empty. WriteOnlineInvoiceOrRecord builds on these calls: it tries
 * to write the file and turns a failure into an error report and a pending record.
 */
#include "onlineinvoice.h"

#include <exception>
#include <string>
#include <utility>

#include "apphooks.h"
#include "platform/db/errors.h"

namespace zerib::core {

OnlineInvoiceServices& onlineInvoiceServices() {
    static OnlineInvoiceServices services;
    return services;
}

// The exchange installs the new table and keeps the old one in a single step. Nested guards must
// end in the reverse order of their creation, or an outdated table comes back.
OnlineInvoiceServicesInstallation::OnlineInvoiceServicesInstallation(OnlineInvoiceServices services)
    : previous_(std::exchange(onlineInvoiceServices(), std::move(services))) {}

OnlineInvoiceServicesInstallation::~OnlineInvoiceServicesInstallation() {
    onlineInvoiceServices() = std::move(previous_);
}

bool MustReportOnline(Td& td, std::string_view DocType, std::string_view Date) {
    // The slot is copied before the call, so the function stays alive even if it replaces the
    // table.
    if (auto must = onlineInvoiceServices().MustReportOnline) return must(td, DocType, Date);
    return false;
}

bool CheckOnlineInvoiceFolders(Td& td, int& Status) {
    if (auto check = onlineInvoiceServices().CheckOnlineInvoiceFolders) return check(td, Status);
    return true;
}

void WriteOnlineInvoiceXml(Td& td, std::string_view DocType, std::string_view DocNumber,
                           int Version, bool Annul) {
    if (auto write = onlineInvoiceServices().WriteOnlineInvoiceXml)
        write(td, DocType, DocNumber, Version, Annul);
}

void MarkOnlineReportPending(Td& td, std::string_view DocType, std::string_view DocNumber,
                             int Version, std::string_view Reason) {
    if (auto mark = onlineInvoiceServices().MarkOnlineReportPending)
        mark(td, DocType, DocNumber, Version, Reason);
}

namespace {

std::string failureText(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "ismeretlen hiba";
    }
}

}  // namespace

bool WriteOnlineInvoiceOrRecord(Td& td, std::string_view DocType, std::string_view DocNumber,
                                int Version, const db::Dataset* sender) {
    std::string reason;
    try {
        WriteOnlineInvoiceXml(td, DocType, DocNumber, Version, false);
        return true;
    } catch (const SilentAbort&) {
        // The writer refuses quietly only after it has recorded the invoice as unreported.
        return false;
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        ReportException(sender, failure);
        reason = failureText(failure);
    }
    // Recording may fail as well, for instance when the database caused the first failure. That is
    // reported too, and the result stays false because the file was not written.
    try {
        MarkOnlineReportPending(td, DocType, DocNumber, Version, reason);
    } catch (...) {
        ReportException(sender, std::current_exception());
    }
    return false;
}

}  // namespace zerib::core
