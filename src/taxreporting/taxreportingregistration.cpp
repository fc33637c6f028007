/*
 * Assigns four tax reporting functions to the core's shared service table, which has to happen
 * before anything uses those entries.
 */
#include "taxreportingregistration.h"

#include "core/onlineinvoice.h"
#include "navnaplo.h"
#include "navonline.h"
#include "navxml.h"

namespace zerib::taxreporting {

void RegisterOnlineInvoiceServices() {
    // Bound by reference, because assignments to a copy would be lost.
    core::OnlineInvoiceServices& services = core::onlineInvoiceServices();
    services.MustReportOnline = taxreporting::MustReportOnline;
    services.CheckOnlineInvoiceFolders = taxreporting::CheckOnlineInvoiceFolders;
    services.MarkOnlineReportPending = taxreporting::MarkOnlineReportPending;
    services.WriteOnlineInvoiceXml = taxreporting::WriteOnlineInvoiceXml;
}

}  // namespace zerib::taxreporting
