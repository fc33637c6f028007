/*
 * Fills the three hooks that CurrencyInvoiceBody calls during its set-up: copy marks, remark lines
 * and titles. They read the header row, so they work only after the run has opened it.
 */
#include "printing/ui/qr_szamlad2.h"

#include "core/dat.h"
#include "printing/szamla.h"

namespace zerib::printing {

Tqrszamlad2::Tqrszamlad2(core::Td& td_) : CurrencyInvoiceBody(td_, ClassName) {}

void Tqrszamlad2::setUpTitles() {
    setTitles(CurrencyInvoiceTitles(DocTypeCode, docTypeName(), edition(),
                                    header("HELYESBITO") == "H", header("STORNOJEL") == "S"));
}

std::vector<std::string> Tqrszamlad2::remarkLines(const InvoiceNotes& notes) {
    return InvoiceNoteLines(notes);
}

void Tqrszamlad2::setUpCopies() {
    const CopyBlock block = CopyBlockOf(static_cast<int>(headerNumber("NYOMTPELD")),
                                        PreviousPrintCount, CopyCount, DocTypeCode, td.PrintCopies);
    page_.qrl_masolat->visible = block.copyMark;
    qrl_sumpld->visible = block.shown;
    qrl_sumpld->caption = block.copiesLine;
    page_.qrl_peldany->visible = block.shown;
    // Under matrix printing the qrl_peldany label stays visible but empty, and the count fields
    // beside it are hidden; the copies line in qrl_sumpld still follows block.shown.
    const bool counter = block.shown && !td.MatrixPrinting;
    page_.qrl_peldany->caption = counter ? block.countCaption : std::string();
    page_.qrl_printpld->caption = block.copyCountCaption;
    show({page_.qrdb_nyomtpeld, page_.qrl_per, page_.qrl_printpld}, counter);
}

}  // namespace zerib::printing
