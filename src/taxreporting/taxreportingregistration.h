#pragma once

// Puts tax reporting's routines behind the online-invoice interface the core declares, so
// that the document stores and the storno decide, check, write the invoice data files and
// record through them.
namespace zerib::taxreporting {

void RegisterOnlineInvoiceServices();

}  // namespace zerib::taxreporting
