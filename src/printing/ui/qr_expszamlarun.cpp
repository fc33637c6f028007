#include <string>

#include "core/amounts.h"
#include "core/dat.h"
#include "core/docamounts.h"
#include "platform/text/utf8.h"
#include "printing/szamla.h"
#include "printing/szamlad.h"
#include "printing/szamlatotals.h"
#include "printing/ui/invoiceparts.h"
#include "printing/ui/layoutparts.h"
#include "printing/ui/qr_expszamla.h"

// A run of the export invoice: the set-up before the first band, which opens the document and
// arranges every caption and visibility, and the print counter after a printed copy.
namespace zerib::printing {

void Tqrexpszamla::QuickRepBeforePrint() {
    loadLogo(*i_logo, ConfiguredLogoSize(td.LogoHeight, td.LogoAspectRatio));
    qrdb_szkod->visible = ShowSupplierCodes;
    openDocument();
    GrandTotalText.clear();

    const bool advance = !text::trim(RowText(q_forgfej, "ELOLEGEK")).empty();
    ShowElements({qrl_eloleg, qrl_elolegbef, qrdb_eloleg, qrl_elolegszamla, qrdb_elolegek},
                 advance);
    setUpHeaderMarks();
    setUpColumns();
    AmountMask = core::NumberFormatMask(15, CurrencyDecimals, true, true);
    setUpEndValueRows();
    setUpBreakdownAndMemo();

    ShowElements({qrl_vevoadoszam, qrl_vatno}, !RowText(q_forgfej, "UGYFELADO").empty());
    qrl_vpid->visible = !RowText(q_ceg, "VPID").empty();
    ShowElements({qrl_euadoszam, qrl_euvat}, !RowText(q_ceg, "EUADOSZAM").empty());
    ShowElements({qrl_fax, qrdb_fax},
                 ShowsFax(RowText(q_forgfej, "VERSION"), RowText(td.q_ceg, "FAX")));

    // Currency figures at the currency's decimals: the forint rounding KEREKNETTO is 0 on a
    // currency document.
    for (const char* name : {"qre_devizaar", "qre_devizaert", "qre_devizabrutto", "qre_gdevizaert",
                             "qre_gdevizabrutto", "qre_sumdevizabrutto"})
        static_cast<report::ExpressionField*>(findElement(name))->mask = AmountMask;
    qrdb_eloleg->mask = AmountMask;
}

void Tqrexpszamla::openDocument() {
    openByDocKey(q_forgfej);
    CurrencyDecimals = core::RoundingDecimals(td, RowText(q_forgfej, "DEVIZANEM"), DocTypeCode);
    openByDocKey(q_forgfejduma);
    q_forgsor.Close();
    openByDocKey(q_forgsor, {"kerekdev"}, {CurrencyDecimals});
    openByDocKey(q_forgveg);
    OpenCompanyAt(td, q_ceg, RowText(q_forgfej, "BIZKELT"));
    core::Td::OpenQueryParams(q_sz_biztip, {"tipus"}, false, {DocTypeCode});
    OpenInvoiceBankAccount(q_sz_banksz, q_forgfej, q_ceg);
    core::Td::OpenQueryParams(q_szallmod, {"kod"}, false, {RowText(q_forgfej, "SZALL_MOD")});
    core::Td::OpenQueryParams(q_fizmod, {"fizmod"}, false, {RowText(q_forgfej, "FIZMOD")});
    core::Td::OpenQueryParams(q_ugyfel, {"kod"}, false, {RowText(q_forgfej, "UGYFELKOD")});
}

void Tqrexpszamla::setUpHeaderMarks() {
    const int direction = static_cast<int>(RowNumber(q_sz_biztip, "KKESZLET"));
    const std::string storno = RowText(q_forgfej, "STORNOJEL");
    title = ExportTitle(direction);
    qrl_cim->caption = title;
    CreditSign = CreditSignOf(direction, storno);
    const ExportStornoMarks marks = ExportStornoMarksOf(direction, storno);
    ShowElements({qrdb_alapbizsz, qrl_original, qrl_alapbiz}, marks.baseNumber);
    qrl_storno->visible = marks.storno;

    const bool copies = td.PrintCopies;
    ShowElements({qrl_masolat, qrl_copy}, copies && PreviousPrintCount > 0);
    ShowElements({qrl_issue, qrdb_nyomtpeld, qrl_per, qrl_printpld, qrl_peldany, qrl_sumpld},
                 copies);
    qrl_printpld->caption = std::to_string(CopyCount);
    qrl_sumpld->caption = ExportCopiesLine(DocTypeCode, CopyCount);

    const bool invoice = DocTypeCode == "EEK" || DocTypeCode == "EUK";
    ShowElements({qrl_profszam, qrl_proforma, qrdb_szallevsz}, invoice);
    ShowElements({qrl_version, qrdb_verzio}, !invoice);
}

void Tqrexpszamla::setUpColumns() {
    QRGroup1Footer->height = 20;
    const bool forint = RowText(q_forgfej, "NEMKELLHUF") != "I";
    for (report::Element* e : forintElements_) e->visible = forint;
}

void Tqrexpszamla::setUpEndValueRows() {
    std::vector<ExportEndValueItem> items = ExportEndValueItemsOf(q_forgveg);
    EndValueRows = ExportEndValueRowsOf(items, AmountMask, CreditSign);
    SetEndValueCaptions({qrl_forgveg, qrl_forgvegertek, qrl_forgvegbrutto, qrl_forgvegnetto,
                         qrl_forgvegftbrutto},
                        EndValueRows);
    // The rows stand above the totals they add to and push the rest of the summary down; the
    // cash-discount row stands above the owing amount and pushes it and what follows down.
    const double shift = EndValueRows.count * qrl_forgveg->box.height;
    const bool discount = RowNumber(q_forgfej, "SCONTO") > 0;
    const double discountShift = discount ? kSummaryRow : 0;
    for (auto& [element, top] : belowEndValueRows_)
        element->box.top = top + shift + (top >= kOwingTop ? discountShift : 0);
    ShowElements({qrl_scontocim, qrl_sconto}, discount);
    qrl_scontocim->box.top = qrl_sconto->box.top = kOwingTop + shift;
    qrl_scontocim->caption =
        discount ? CashDiscountRowCaption(td, DocTypeCode, RowNumber(q_forgfej, "SCONTO")) : "";
    QRBand4->height = summaryHeight_ + shift + discountShift;
}

ExportOwing Tqrexpszamla::owing() const {
    return ExportOwingOf(GrandTotalText, RowNumber(q_forgfej, "ELOLEG"), AmountMask,
                         RowNumber(q_forgfej, "SCONTO"), RowText(q_forgfej, "DEVIZANEM") == "HUF");
}

void Tqrexpszamla::setUpBreakdownAndMemo() {
    const std::string vatMark = RowText(q_forgfej, "AFAS");
    const bool withVat = vatMark == "I";
    ShowElements({qrl_afacim, qrl_afacim2, qrl_alap, qrl_kulcs, qrl_ado, qrl_afahuf}, withVat);
    // The forints per rate the tax lists and the online file state: the lines, the end-value
    // items and the advances deducted at their own rates, as the document stores them (the
    // credit sign prints the rest).
    std::vector<ExportVatSum> sums;
    const core::DocumentAmounts amounts =
        core::ReadDocumentAmounts(td, DocTypeCode, DocNumber, DocVersion);
    for (const core::RateAmounts& r : amounts.rates)
        sums.push_back({r.code, amounts.sign * r.net, amounts.sign * r.vat});
    const ExportVatBreakdown breakdown = ExportVatBreakdownOf(sums, CreditSign);
    qrl_alap->caption = breakdown.bases;
    qrl_kulcs->caption = breakdown.codes;
    qrl_ado->caption = breakdown.taxes;

    m_megjegyzes->lines = ExportMemoLines(RowText(q_forgfejduma, "DUMA"),
                                          RowText(q_forgfej, "KOMMENT"), vatMark, IsPreview);
    // Without VAT the breakdown's place is the memo's; with it the memo goes below its lines.
    m_megjegyzes->box.top = withVat
                                ? qrl_alap->box.top + (breakdown.entries + 1) * qrl_alap->box.height
                                : qrl_afacim->box.top;
}

void Tqrexpszamla::QuickRepAfterPrint() {
    // Counted in the database, so copies printed at the same time elsewhere all count.
    if (!IsPreview) RaiseVersionPrintCounter(td, DocTypeCode, DocNumber, DocVersion);
    DocumentLayout::QuickRepAfterPrint();
}

void Tqrexpszamla::closeQueries() {
    q_forgfej.Close();
    q_forgfejduma.Close();
    q_forgsor.Close();
    q_forgveg.Close();
    q_ugyfel.Close();
}

}  // namespace zerib::printing
