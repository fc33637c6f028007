#pragma once

#include <functional>
#include <string>

#include "core/docentry.h"

// The partner files of documents: the EDI invoice of a stored document, and a document stored
// as files for a partner or read from a partner's files. Data exchange sits above the documents
// and registers its routines here at start-up; until it has, no file is written or read.
namespace zerib::core {
class Td;
}

namespace zerib::documents {

struct DocumentExchangeServices {
    // Writes the EDI invoice of a stored document; TestMode marks it as a test message.
    std::function<void(core::Td& td, const std::string& DocType, const std::string& DocNumber,
                       int Version, bool TestMode)>
        WriteEInvoiceXml;
    // Stores the document version as files for the partner (Mode 1 also mails them; with
    // ForOwnCompany the document's own customer and warehouses are kept, for another site of
    // the company). The number of lines written; 0 or less when nothing was written.
    std::function<int(core::Td& td, const std::string& DocType, const std::string& DocNumber,
                      int Version, int Mode, bool ForOwnCompany)>
        ExportDocumentForPartner;
    // Reads a partner's document files into a new document of DocType entered with the control
    // module; ConvertType maps the partner's type to ours. Consume is what the document made
    // consumes of its sources (the orders a receipt is made of), handed to the entry's store so
    // that it is written in the store's transaction. The number of the document made, "-" when
    // none was.
    std::function<std::string(core::Td& td, const std::string& DocType,
                              const std::string& ControlModule, bool ConvertType,
                              const core::SourceConsumption& Consume)>
        ImportPartnerDocument;
};

// What data exchange registered at start-up.
DocumentExchangeServices& documentExchangeServices();

// What the partner-file operations tell the user while data exchange has not registered them.
inline constexpr const char* kPartnerFilesNotAvailable = "Ez a funkció még nem érhető el.";
// What ImportPartnerDocument answers when no document was made.
inline constexpr const char* kNoImportedDocument = "-";
// What ExportDocumentForPartner answers when nothing could be written, as when declined.
inline constexpr int kPartnerExportNothingWritten = -1;

// Writes the EDI invoice through the registered writer; nothing while none is registered.
void WriteEInvoiceXml(core::Td& td, const std::string& DocType, const std::string& DocNumber,
                      int Version, bool TestMode);

// The registered routines; while none is registered, the user is told so and nothing is
// written (kPartnerExportNothingWritten) or read (kNoImportedDocument).
int ExportDocumentForPartner(core::Td& td, const std::string& DocType, const std::string& DocNumber,
                             int Version, int Mode, bool ForOwnCompany);
std::string ImportPartnerDocument(core::Td& td, const std::string& DocType,
                                  const std::string& ControlModule, bool ConvertType,
                                  const core::SourceConsumption& Consume = {});

}  // namespace zerib::documents
