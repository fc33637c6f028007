/*
 * Routes print calls to a process-wide table of routines that can be swapped for the lifetime of a
 * guard. With an empty slot the calls return 0 or do nothing, and PrintDocument also notes the
 * document in a second process-wide list.
 */
#include "documents/docprinting.h"

#include <vector>

namespace zerib::documents {

namespace {

std::vector<std::string>& unregisteredCalls() {
    static std::vector<std::string> calls;
    return calls;
}

}  // namespace

DocumentPrintingServices& documentPrintingServices() {
    static DocumentPrintingServices services;
    return services;
}

// The old table is moved out before the new one goes in. Nested guards must end in reverse order,
// or an older table replaces a newer one.
DocumentPrintingInstallation::DocumentPrintingInstallation(DocumentPrintingServices services)
    : previous_(std::move(documentPrintingServices())) {
    documentPrintingServices() = std::move(services);
}

DocumentPrintingInstallation::~DocumentPrintingInstallation() {
    // Replaces the whole table, so slots set directly while the guard lived are lost too.
    documentPrintingServices() = std::move(previous_);
}

int ShowPrintDialog(core::Td& td, const std::string& DocType, const std::string& DocNumber,
                    int DocVersion, bool PreviewOnly) {
    const auto& show = documentPrintingServices().ShowPrintDialog;
    return show ? show(td, DocType, DocNumber, DocVersion, PreviewOnly) : 0;
}

int PrintDocument(core::Td& td, const std::string& DocType, const std::string& DocNumber,
                  bool Preview, int Version) {
    const auto& print = documentPrintingServices().PrintDocument;
    if (print) return print(td, DocType, DocNumber, Preview, Version);
    // Type "A" and number "12" are kept as "A 12"; repeated calls add repeated entries.
    unregisteredCalls().push_back(DocType + " " + DocNumber);
    return 0;
}

void SetPrintOptions(core::Td& td, int CopyCount, bool CashVoucher) {
    const auto& options = documentPrintingServices().SetPrintOptions;
    if (options) options(td, CopyCount, CashVoucher);
}

void LayoutPrinterSetup(core::Td& td, const std::string& LayoutClass) {
    const auto& setup = documentPrintingServices().LayoutPrinterSetup;
    if (setup) setup(td, LayoutClass);
}

const std::vector<std::string>& UnregisteredPrintCalls() {
    return unregisteredCalls();
}

}  // namespace zerib::documents
