#include "printing/ui/printingregistration.h"

#include "documents/docprinting.h"
#include "printing/ui/printpldfm.h"

namespace zerib::printing {

void InstallDocumentPrinting(Tprintpldfm& form) {
    documents::DocumentPrintingServices services;
    services.ShowPrintDialog = [&form](core::Td&, const std::string& type,
                                       const std::string& number, int version, bool previewOnly) {
        form.DocTypeCode = type;
        form.DocNumber = number;
        form.DocVersion = version;
        form.PreviewOnly = previewOnly;
        form.showModal();
        return form.PrintedCopies();
    };
    services.PrintDocument = [&form](core::Td&, const std::string& type, const std::string& number,
                                     bool preview, int version) {
        return form.PrintDocument(type, number, preview, version);
    };
    form.keepInstallation(std::make_unique<documents::DocumentPrintingInstallation>(services));
}

}  // namespace zerib::printing
