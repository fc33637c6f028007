/*
 * Connects two groups of callers to the printing forms through function objects. Documents reach
 * the print dialog and its dispatcher; article lists reach the dot-matrix form. The functions hold
 * references to the dialog or the session, so these must outlive every call made through them.
 */
#include "printing/ui/printingregistration.h"

#include <QCheckBox>

#include "core/ui/formcatalog.h"
#include "documents/docprinting.h"
#include "masterdata/ui/arulistafmprinting.h"
#include "printing/matrixcodes.h"
#include "printing/ui/matrixfm.h"
#include "printing/ui/printpldfm.h"

namespace zerib::printing {

void InstallDocumentPrinting(Tprintpldfm& form) {
    documents::DocumentPrintingServices services;
    services.ShowPrintDialog = [&form](core::Td&, const std::string& type,
                                       const std::string& number, int version, bool previewOnly) {
        // The fields go in before showModal, because FormShow reads them to fill the window. The
        // result is 0 after a preview or when the user goes back.
        form.DocTypeCode = type;
        form.DocNumber = number;
        form.DocVersion = version;
        form.PreviewOnly = previewOnly;
        form.showModal();
        return form.PrintedCopies();
    };
    services.PrintDocument = [&form](core::Td&, const std::string& type, const std::string& number,
                                     bool preview, int version) {
        // No copy count is passed: the dialog's CopyCount and check boxes apply, so
        // SetPrintOptions has to come before this call.
        return form.PrintDocument(type, number, preview, version);
    };
    services.SetPrintOptions = [&form](core::Td&, int copies, bool cashVoucher) {
        form.CopyCount = copies;
        form.cb_penztarbiz->setChecked(cashVoucher);
    };
    services.LayoutPrinterSetup = [&form](core::Td&, const std::string& layoutClass) {
        // A class name the registry does not know is passed over without a message.
        if (DocumentLayout* layout = form.dispatcher().layouts().layout(layoutClass))
            layout->PrinterSetup();
    };
    form.keepInstallation(std::make_unique<documents::DocumentPrintingInstallation>(services));
}

void InstallArticleListPrinting(core::Td& td) {
    masterdata::ArticleListPrinting& printing = masterdata::articleListPrinting();
    printing.MatrixCode = [](const std::string& word) { return MatrixCode(word); };
    printing.MatrixLabels = [&td](const std::vector<std::string>& lines, bool printNow) {
        auto& matrix = dynamic_cast<Tmatrixfm&>(core::FormOfClass(td, "Tmatrixfm"));
        // TranslateMarkup takes no argument and works on the form's own text, so the lines must be
        // stored first.
        matrix.Text.ScreenLines = lines;
        matrix.TranslateMarkup();
        if (!printNow) {
            matrix.showNonModal();
            return;
        }
        // Cleared before the print call, since the form may still hold a check from earlier use.
        matrix.cb_lapdob->setChecked(false);
        matrix.NyomtatClick(matrix.cb_lapdob);
    };
}

}  // namespace zerib::printing
