#include "documents/docexchange.h"

namespace zerib::documents {

DocumentExchangeServices& documentExchangeServices() {
    static DocumentExchangeServices services;
    return services;
}

void WriteEInvoiceXml(core::Td& td, const std::string& DocType, const std::string& DocNumber,
                      int Version, bool TestMode) {
    const auto& write = documentExchangeServices().WriteEInvoiceXml;
    if (write) write(td, DocType, DocNumber, Version, TestMode);
}

}  // namespace zerib::documents
