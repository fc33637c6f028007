#pragma once

#include <functional>
#include <string>

#include "platform/db/query.h"
#include "printing/copycounter.h"
#include "printing/printpld.h"
#include "printing/ui/layoutregistry.h"

namespace zerib::core {
class Td;
}

namespace zerib::printing {

class Tmatrixfm;

// The print dialog's options as the print routine reads them, whether the dialog shows or not.
struct PrintOptions {
    bool dialogVisible = false;
    bool prices = true;                // "Árakat írjunk a bizonylatra"
    bool discount = true;              // "Kiírjuk az engedmény mértékét"
    bool supplierCodes = false;        // "Szállító kódjait kiírjuk (3 soros cikk)"
    bool cashVoucher = false;          // "Pénztárbizonylatot is nyomtatunk"
    bool lineComments = false;         // "Kiírjuk a sorokhoz fűzött megjegyzést"
    bool customerGetsPicking = false;  // "Az ügyfél kapja a komissiót"
    bool forintPrices = false;         // "Forint árakat is írunk"
    int sortOrder = 0;                 // " Sorrend "
};

// The print routine: for every copy it reads the document's header again, walks the dispatch
// table to the layout, sets the layout's fields and prints or previews it, then the cash
// voucher after the last printed copy. The layouts are kept in its registry for the session.
class PrintDispatcher {
  public:
    // header: the dialog's header query (type, number, version); matrixForm: the dot-matrix
    // form of the session.
    PrintDispatcher(core::Td& td, db::Query& header, std::function<Tmatrixfm&()> matrixForm);

    // The copies asked for, -1 for an empty type. Version 0: the version in force.
    int PrintDocument(const std::string& type, const std::string& number, bool preview, int version,
                      int copyCount, const PrintOptions& options);
    // The printer set-up of the layout the document would print with.
    void PrinterSetup(const std::string& type);

    // Opens the header query on the document; VERSION becomes PrintedDocVersion.
    void OpenHeader(const std::string& type, const std::string& number, int version);
    const std::string& PrintedDocVersion() const { return printedDocVersion_; }
    LayoutRegistry& layouts() { return layouts_; }

  private:
    DispatchContext context(const std::string& type, const PrintOptions& options) const;
    // False when the user let the copy go nowhere.
    bool printPass(const DispatchRow& row, const std::string& type, const std::string& number,
                   bool preview, int copy, int copyCount, const PrintOptions& options);
    void printMatrix(DocumentLayout& layout, bool preview, const PrintOptions& options);
    int previousPrintCount(const DispatchRow& row, const std::string& type,
                           const std::string& number, int copy);
    // Counts the copy once its sheet is made; false when the sheet must be made again with
    // the count it took (the layout's fields set to it).
    bool claimCopy(const DispatchRow& row, const std::string& type, const std::string& number,
                   int copy, DocumentLayout& layout);
    DocumentLayout& layoutOf(const std::string& className);

    // Takes back a claimed copy whose print ended without going out.
    struct ClaimGuard {
        CopyCounter& counter;
        DocumentLayout& layout;
        ~ClaimGuard();
    };

    core::Td& td_;
    db::Query& header_;
    std::function<Tmatrixfm&()> matrixForm_;
    LayoutRegistry layouts_;
    db::Query q_printCount_;
    db::Query q_versionCount_;
    db::Query q_currentVersion_;
    std::string printedDocVersion_;
    int version_ = 0;  // the version the header was read for
    CopyCounter counter_{td_};
};

}  // namespace zerib::printing
