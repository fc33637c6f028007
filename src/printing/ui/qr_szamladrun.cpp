#include <string>

#include "core/amounts.h"
#include "core/dat.h"
#include "core/docamounts.h"
#include "core/yearfiles.h"
#include "platform/text/utf8.h"
#include "printing/szamla.h"
#include "printing/ui/layoutparts.h"
#include "printing/ui/qr_szamlad.h"

// A run of the foreign-currency invoice: the set-up before the first band, and the VAT table
// its band events add the printed values to.
namespace zerib::printing {

std::string Tqrszamlad::edition() const {
    return text::trim(RowText(q_ceg, "KOD"));
}

void Tqrszamlad::QuickRepBeforePrint() {
    openDocument();
    loadLogo(*page_.i_logo, ConfiguredLogoSize(td.LogoHeight, td.LogoAspectRatio));

    QRBand3->height = ShowSupplierCodes ? 54 : 36;
    ColumnHeaderBand1->height = ShowSupplierCodes ? 51 : 34;

    VatSums = CurrencyVatSums(vatCodes());
    setUpSignAndColumns();
    // The forints per code are the document's own, as the tax lists and the online file state
    // them (the advances' at their rates included), printed with the document's credit sign.
    const double credit = CreditSign == "-" ? -1 : 1;
    const core::DocumentAmounts whole = core::ReadDocumentAmounts(
        td, DocTypeCode, DocNumber, static_cast<int>(headerNumber("VERZIO")));
    for (const core::RateAmounts& r : whole.rates)
        VatSums.addForints(VatSums.indexOf(r.code), credit * whole.sign * r.net,
                           credit * whole.sign * r.vat);

    const CurrencyTitleRows rows = titleRows();
    SetUpCurrencyTitle(seller_, dates_, rows, InvoiceNoteLines(CurrencyInvoiceNotesOf(rows)),
                       IsUnfinishedDocNumber(DocNumber));
    setUpCopies();

    setUpTexts();
    qrl_sumpld->caption = "A számla " + std::to_string(CopyCount) + " példányban készült";
    page_.qrl_printpld->caption = std::to_string(CopyCount);

    resetTotals();
    AdvanceRates.clear();
    Advance = {};

    setUpTitles();
    // The advance is not in the breakdown: the end-value band takes it by its own VAT code.
    setUpBuyerAndBreakdown();
}

void Tqrszamlad::openDocument() {
    openByDocKey(q_forgfej);
    q_ceg.Close();
    q_ceg.Open();
    const db::Field* decimals = q_forgfej.FindField("KEREKINPUT");
    const int places = decimals && !q_forgfej.IsEmpty() && !decimals->IsNull()
                           ? decimals->AsInteger()
                           : static_cast<int>(RowNumber(td.q_ceg, "KEREKERTDEV"));
    AmountDecimals = places;
    AmountMask = core::NumberFormatMask(15, places, true, true);

    zeroNullDiscounts();
    openLines();
    openParties();
    openBankAccount();
}

void Tqrszamlad::setUpCopies() {
    page_.qrl_masolat->visible = PreviousPrintCount > 0;
    if (td.MatrixPrinting) {
        page_.qrl_peldany->caption.clear();
        show({page_.qrdb_nyomtpeld, page_.qrl_per, page_.qrl_printpld}, false);
        return;
    }
    page_.qrl_peldany->caption = headerNumber("NYOMTPELD") == 1 ? "Eredeti példány:" : "Példány:";
    show({page_.qrl_peldany, page_.qrdb_nyomtpeld, page_.qrl_per, page_.qrl_printpld}, true);
}

void Tqrszamlad::setUpTexts() {
    summary_.QRMemo1->clear();
    summary_.QRMemo2->clear();
    if (IsPreview) summary_.QRMemo2->lines = PreviewLines();
    const std::string afas = header("AFAS");
    if (afas == "N" || afas == "F")
        for (std::string& line : ReverseChargeLines()) summary_.QRMemo2->add(std::move(line));
    summary_.QRMemo1->setText(RowText(q_forgfejduma, "DUMA"));
    if (summary_.QRMemo1->lines.empty()) {
        std::vector<std::string> endText;
        core::LoadDocTypeEndText(td, DocTypeCode, endText, true);
        for (std::string& line : endText) summary_.QRMemo2->add(std::move(line));
    }
    for (const std::string& line : summary_.QRMemo2->lines) summary_.QRMemo1->add(line);
}

void Tqrszamlad::setUpTitles() {
    title = "SZÁMLA";
    setTitles(CurrencyInvoiceTitles(DocTypeCode, RowText(q_sz_biztip, "NEV"), edition(),
                                    header("HELYESBITO") == "H", header("STORNOJEL") == "S"));
}

int Tqrszamlad::vatEntryOf(std::string_view code) {
    return VatSums.indexOf(code);
}

void Tqrszamlad::addToVat(int entry, double net, double vat) {
    VatSums.add(entry, net, vat);
}

void Tqrszamlad::takeAdvance() {
    // The advance is found when it prints, and the invoice value takes it by its own code and
    // rate, as the VAT table does.
    findAdvance();
    for (const CurrencyAdvance& part : AdvanceRates) VatSums.takeAdvance(part, CreditSign);
}

CurrencyVatTable Tqrszamlad::vatTable() const {
    return VatSums.table();
}

std::string Tqrszamlad::payableWords() const {
    return CurrencyPayableWords(CreditSign == "-" ? -Payable : Payable, AmountDecimals,
                                header("DEVIZANEM"));
}

}  // namespace zerib::printing
