#pragma once

// Puts tax reporting's routines behind the online-invoice interface the core declares, so
// that the document stores and the storno decide, check and record through them. The data
// file writer is registered by its own unit and is left as it is.
namespace zerib::taxreporting {

void RegisterOnlineInvoiceServices();

}  // namespace zerib::taxreporting
