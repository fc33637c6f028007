/*
 * Passes the partner-file calls of documents on to routines held in one process-wide table. A
 * wrapper looks up its slot at the moment of the call, so a routine put in through
 * documentExchangeServices() serves the calls that follow. An empty slot is skipped silently for
 * the EDI invoice; export and import show a message and return a fixed answer.
 */
#include "documents/docexchange.h"

#include "core/usermessage.h"

namespace zerib::documents {

DocumentExchangeServices& documentExchangeServices() {
    // Built on the first call, so code that registers during static initialisation still finds it
    // constructed.
    static DocumentExchangeServices services;
    return services;
}

void WriteEInvoiceXml(core::Td& td, const std::string& DocType, const std::string& DocNumber,
                      int Version, bool TestMode) {
    const auto& write = documentExchangeServices().WriteEInvoiceXml;
    if (write) write(td, DocType, DocNumber, Version, TestMode);
}

int ExportDocumentForPartner(core::Td& td, const std::string& DocType, const std::string& DocNumber,
                             int Version, int Mode, bool ForOwnCompany) {
    const auto& store = documentExchangeServices().ExportDocumentForPartner;
    if (store) return store(td, DocType, DocNumber, Version, Mode, ForOwnCompany);
    core::showUserMessage(kPartnerFilesNotAvailable);
    return kPartnerExportNothingWritten;
}

std::string ImportPartnerDocument(core::Td& td, const std::string& DocType,
                                  const std::string& ControlModule, bool ConvertType,
                                  const core::SourceConsumption& Consume) {
    const auto& read = documentExchangeServices().ImportPartnerDocument;
    if (read) return read(td, DocType, ControlModule, ConvertType, Consume);
    core::showUserMessage(kPartnerFilesNotAvailable);
    return kNoImportedDocument;
}

}  // namespace zerib::documents
