#pragma once

#include <functional>
#include <string>

// The partner files of a stored document (the EDI invoice), as the store calls them. Data
// exchange sits above the documents and registers its writer here at start-up; until it has,
// no file is written.
namespace zerib::core {
class Td;
}

namespace zerib::documents {

struct DocumentExchangeServices {
    // Writes the EDI invoice of a stored document; TestMode marks it as a test message.
    std::function<void(core::Td& td, const std::string& DocType, const std::string& DocNumber,
                       int Version, bool TestMode)>
        WriteEInvoiceXml;
};

// What data exchange registered at start-up.
DocumentExchangeServices& documentExchangeServices();

// Writes the EDI invoice through the registered writer; nothing while none is registered.
void WriteEInvoiceXml(core::Td& td, const std::string& DocType, const std::string& DocNumber,
                      int Version, bool TestMode);

}  // namespace zerib::documents
