#include <string>

#include "core/amounts.h"
#include "core/dat.h"
#include "core/docamounts.h"
#include "core/yearfiles.h"
#include "platform/text/utf8.h"
#include "printing/szamla.h"
#include "printing/ui/layoutparts.h"
#include "printing/ui/qr_szamlad2body.h"

// A run of the newer foreign-currency invoices: the set-up before the first band, and the
// rate table their band events build the VAT breakdown in.
namespace zerib::printing {

std::string CurrencyInvoiceBody::edition() const {
    return text::trim(RowText(td.q_ceg, "KOD"));
}

std::string CurrencyInvoiceBody::docTypeName() const {
    return RowText(q_sz_biztip, "NEV");
}

void CurrencyInvoiceBody::QuickRepBeforePrint() {
    openByDocKey(q_forgfej);
    AmountDecimals = static_cast<int>(headerNumber("KEREKINPUT"));
    AmountMask = core::NumberFormatMask(15, AmountDecimals, true, true);
    loadLogo(*page_.i_logo, ConfiguredLogoSize(td.LogoHeight, td.LogoAspectRatio));
    show({qrl_szkod, qrl_name, qrdb_szkod, qrdb_name}, ShowSupplierCodes);
    Rates = CurrencyRateTable(vatCodes());

    openDocument();
    setUpSignAndColumns();
    readBreakdown();
    title = "SZÁMLA";
    setUpVisibility();
    setUpTexts();
    setUpCopies();
    resetTotals();
    GoodsVat = GoodsGross = 0;
    setUpTitles();
    setUpBuyerAndBreakdown();

    const bool discounts =
        ShowDiscount && (headerNumber("ENGEDMENY") > 0 || headerNumber("ENGEDSZAZ2") > 0);
    show({qrl_listaar, qrl_eng, qre_listaar, qrdb_eng}, discounts);
    // A third row only when it has something to show; the energy class rides along with it.
    const bool thirdRow = ShowSupplierCodes || discounts;
    QRBand3->height = thirdRow ? 54 : 36;
    ColumnHeaderBand1->height = thirdRow ? 51 : 34;
}

void CurrencyInvoiceBody::openDocument() {
    zeroNullDiscounts();
    openByDocKey(q_forgfej);
    openLines();
    // The breakdown holds the advance at its own code and rate.
    AdvanceRates.clear();
    Advance = {};
    if (headerNumber("ELOLEG") > 0) findAdvance();
    openParties();
    OpenCompanyAt(td, q_ceg, header("BIZKELT"));
    openBankAccount();
}

// The breakdown per rate is the document's amounts per rate, its end-value items at their
// rates, each as stored and printed with the document's credit sign; its forints are the
// forints the document states per rate.
void CurrencyInvoiceBody::readBreakdown() {
    Breakdown = CurrencyRateTable(vatCodes());
    const double credit = CreditSign == "-" ? -1 : 1;
    // The advance deducted is a row of its own (takeAdvance): the sale's rates come without it.
    core::DocumentAmountOptions sale;
    sale.advancesDeducted = false;
    const core::DocumentAmounts a = core::ReadDocumentAmounts(
        td, DocTypeCode, DocNumber, static_cast<int>(headerNumber("VERZIO")), sale);
    for (const core::RateAmounts& r : a.rates)
        Breakdown.add(Breakdown.entryOf(r.code), credit * a.sign * r.netCurrency,
                      credit * a.sign * r.vatCurrency);
    // The forints per rate are the document's own, the advances' at their rates included.
    const core::DocumentAmounts whole = core::ReadDocumentAmounts(
        td, DocTypeCode, DocNumber, static_cast<int>(headerNumber("VERZIO")));
    for (const core::RateAmounts& r : whole.rates)
        Breakdown.addForints(Breakdown.entryOf(r.code), credit * whole.sign * r.net,
                             credit * whole.sign * r.vat);
}

void CurrencyInvoiceBody::setUpVisibility() {
    const CurrencyTitleRows rows = titleRows();
    SetUpCurrencyTitle(seller_, dates_, rows, remarkLines(CurrencyInvoiceNotesOf(rows)),
                       IsUnfinishedDocNumber(DocNumber));
    show({seller_.qrl_fax, seller_.qrdb_fax}, ShowsFax(header("VERSION"), RowText(q_ceg, "FAX")));
}

void CurrencyInvoiceBody::setUpTexts() {
    summary_.QRMemo1->setText(RowText(q_forgfejduma, "DUMA"));
    for (std::string& line : CurrencyInvoiceNotices(IsPreview, header("AFAS")))
        summary_.QRMemo1->add(std::move(line));
    std::vector<std::string> endText;
    core::LoadDocTypeEndText(td, DocTypeCode, endText, true);
    for (std::string& line : endText) summary_.QRMemo1->add(std::move(line));
}

int CurrencyInvoiceBody::vatEntryOf(std::string_view code) {
    return Rates.entryOf(code);
}

void CurrencyInvoiceBody::addToVat(int entry, double net, double vat) {
    Rates.add(entry, net, vat);
}

void CurrencyInvoiceBody::takeAdvance() {
    // Found when the document opened; the breakdown and so the invoice value already hold it.
    for (const CurrencyAdvance& part : AdvanceRates) {
        Rates.takeAdvance(part, CreditSign);
        Breakdown.takeAdvance(part, CreditSign);
    }
}

void CurrencyInvoiceBody::QRBand5BeforePrint(bool& printBand) {
    CurrencyInvoiceLayout::QRBand5BeforePrint(printBand);
    GoodsVat = Rates.vatTotal();
    GoodsGross = Rates.netTotal() + GoodsVat;
}

CurrencyVatTable CurrencyInvoiceBody::vatTable() const {
    return Breakdown.table(AmountMask);
}

std::string CurrencyInvoiceBody::payableWords() const {
    return CurrencyPayableWords(CreditSign == "-" ? -Payable : Payable, AmountDecimals,
                                header("DEVIZANEM"));
}

}  // namespace zerib::printing
