#include "onlineinvoice.h"

#include <utility>

namespace zerib::core {

OnlineInvoiceServices& onlineInvoiceServices() {
    static OnlineInvoiceServices services;
    return services;
}

OnlineInvoiceServicesInstallation::OnlineInvoiceServicesInstallation(OnlineInvoiceServices services)
    : previous_(std::exchange(onlineInvoiceServices(), std::move(services))) {}

OnlineInvoiceServicesInstallation::~OnlineInvoiceServicesInstallation() {
    onlineInvoiceServices() = std::move(previous_);
}

bool MustReportOnline(Td& td, std::string_view DocType, std::string_view Date) {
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

}  // namespace zerib::core
