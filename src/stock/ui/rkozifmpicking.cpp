#include "core/apphooks.h"
#include "core/dat.h"
#include "core/ui/formcatalog.h"
#include "printing/ui/matrixfm.h"
#include "printing/ui/printpldfm.h"
#include "printing/ui/qr_vkom.h"
#include "rkozifm.h"

namespace zerib::stock {

// The picking list of version 1. The dot-matrix printer has a picking-list text for transfers
// only; the other kinds are previewed on the page layout as without dot-matrix printing.
void Trkozifm::KomissiolistanyomtatasaClick() {
    if (!hasRow()) return;
    const std::string number = rowText("BIZONYLAT");
    auto& dialog = dynamic_cast<printing::Tprintpldfm&>(core::FormOfClass(td_, "Tprintpldfm"));
    printing::Tqrvkom& layout = dialog.dispatcher().layouts().get<printing::Tqrvkom>();
    layout.DocTypeCode = DocTypeCode;
    layout.DocNumber = number;
    layout.DocVersion = 1;
    if (td_.MatrixPrinting && DocTypeCode == "MR-") {
        auto& matrix = dynamic_cast<printing::Tmatrixfm&>(core::FormOfClass(td_, "Tmatrixfm"));
        int answer = 1;
        while (answer == 1) {
            matrix.PrintMatrixDocument(DocTypeCode, number, 1, false, rowText("TELJKELT"));
            answer = core::AskChoice("Sikeres volt a nyomtatás?", 0, {"Igen", "Nem"});
        }
        // A confirmed print counts even after an earlier preview of the layout.
        layout.IsPreview = false;
        if (answer == 0) layout.QuickRepAfterPrint();
        return;
    }
    layout.Preview(true);
}

}  // namespace zerib::stock
