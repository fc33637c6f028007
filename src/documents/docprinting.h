#pragma once

#include <functional>
#include <string>
#include <vector>

// Printing a stored document, as the store's print offer, the trial print and the document
// lists call it. Printing sits above the documents, so it registers its dialog and its print
// routine here at start-up; until it has, the offer prints nothing and PrintDocument only
// records that it was called.
namespace zerib::core {
class Td;
}

namespace zerib::documents {

struct DocumentPrintingServices {
    // The print dialog of a stored document version, shown modally; the copies printed (0 when
    // none was printed or the dialog only previewed).
    std::function<int(core::Td& td, const std::string& DocType, const std::string& DocNumber,
                      int DocVersion, bool PreviewOnly)>
        ShowPrintDialog;
    // Prints (or previews) a stored document through the layout its type and version choose;
    // the copies printed, -1 for an empty type. Version 0: the document's current version.
    std::function<int(core::Td& td, const std::string& DocType, const std::string& DocNumber,
                      bool Preview, int Version)>
        PrintDocument;
    // The copies and whether the cash voucher settling the document is printed with it, for
    // the PrintDocument calls that follow (a run printing many documents without the dialog).
    std::function<void(core::Td& td, int CopyCount, bool CashVoucher)> SetPrintOptions;
    // The printer set-up of a layout class of the session ("Tqrszamla").
    std::function<void(core::Td& td, const std::string& LayoutClass)> LayoutPrinterSetup;
};

// What printing registered at start-up.
DocumentPrintingServices& documentPrintingServices();

// Registers services for as long as the guard lives; the previous ones come back afterwards.
class DocumentPrintingInstallation {
  public:
    explicit DocumentPrintingInstallation(DocumentPrintingServices services);
    ~DocumentPrintingInstallation();
    DocumentPrintingInstallation(const DocumentPrintingInstallation&) = delete;
    DocumentPrintingInstallation& operator=(const DocumentPrintingInstallation&) = delete;

  private:
    DocumentPrintingServices previous_;
};

// The calls, each doing nothing while nothing is registered: no copy printed.
int ShowPrintDialog(core::Td& td, const std::string& DocType, const std::string& DocNumber,
                    int DocVersion, bool PreviewOnly);
int PrintDocument(core::Td& td, const std::string& DocType, const std::string& DocNumber,
                  bool Preview, int Version = 0);
void SetPrintOptions(core::Td& td, int CopyCount, bool CashVoucher);
void LayoutPrinterSetup(core::Td& td, const std::string& LayoutClass);
// The calls of PrintDocument made while nothing was registered ("type number"), newest last.
const std::vector<std::string>& UnregisteredPrintCalls();

}  // namespace zerib::documents
