#include <string>

#include "core/altproc.h"
#include "core/amounts.h"
#include "core/dat.h"
#include "core/docamounts.h"
#include "core/yearfiles.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"
#include "printing/szamlatotals.h"
#include "printing/ui/invoiceparts.h"
#include "printing/ui/layoutparts.h"
#include "printing/ui/qr_exporta2.h"

// A run of the export invoice: the set-up before the first band opens the printed version and
// rebuilds every caption, visibility, mask and text from scratch.
namespace zerib::printing {

namespace {

int integerOf(const db::Dataset& rows, std::string_view field) {
    return static_cast<int>(RowNumber(rows, field));
}

}  // namespace

void Tqrexporta2::QuickRepBeforePrint() {
    openDocument();
    GrossAmount = 0;
    const bool delivery = !text::trim(RowText(q_ugyfel, "SZVAROS")).empty();
    ShowElements({qrl_szcim, qrl_szcimen, qrdb_szirszam, qrdb_szvaros, qrdb_szutca}, delivery);
    setUpBreakdown();
    setUpNotes();
    setUpMarks();
    const bool advance = !text::trim(RowText(q_forgfej, "ELOLEGEK")).empty();
    ShowElements({qrl_eloleg, qrl_elolegbef, qrdb_eloleg, qrdb_elolegek}, advance);
    // The amount owed differs from the total under an advance or a cash discount.
    ShowElements({qrl_owing, qrl_fizetendocim, qrl_fizetendo, qrdb_odevizanem},
                 advance || RowNumber(q_forgfej, "SCONTO") > 0);
    setUpColumns();
    setUpSummaryRows();
}

void Tqrexporta2::setUpSummaryRows() {
    std::vector<ExportEndValueItem> items = ExportEndValueItemsOf(q_forgveg);
    // A forint document's currency columns are its forints.
    if (RowText(q_forgfej, "DEVIZANEM") == "HUF")
        for (ExportEndValueItem& item : items) item.value = item.forint;
    EndValueRows = ExportEndValueRowsOf(items, AmountMask, AmountSign);
    SetEndValueCaptions({qrl_forgveg, qrl_forgvegertek, qrl_forgvegbrutto, qrl_forgvegnetto,
                         qrl_forgvegftbrutto},
                        EndValueRows);
    // With the items the totals are no longer the goods' alone.
    qrl_aruertek->caption = EndValueRows.count > 0 ? "Mind összesen:" : "Áru érték összesen:";
    qrl_aruertekcimen->caption = EndValueRows.count > 0 ? "Total amount" : "Total of goods";

    // The rows stand above the totals they add to and push the rest of the summary down; the
    // cash-discount row stands above the owing amount and pushes it and what follows down.
    const double shift = EndValueRows.count * qrl_forgveg->box.height;
    const double sconto = RowNumber(q_forgfej, "SCONTO");
    const double discountShift = sconto > 0 ? kDiscountRow : 0;
    for (auto& [element, top] : summaryTops_)
        element->box.top = top + shift + (top >= kOwingTop ? discountShift : 0);
    ShowElements({qrl_scontocim, qrl_scontocimen, qrl_sconto}, sconto > 0);
    qrl_scontocim->box.top = kOwingTop + shift;
    qrl_scontocimen->box.top = kOwingTop + 13 + shift;
    qrl_sconto->box.top = kOwingTop + 6 + shift;
    qrl_scontocim->caption = sconto > 0 ? CashDiscountRowCaption(td, DocTypeCode, sconto) : "";
    QRBand4->height = summaryHeight_ + shift + discountShift;
}

ExportOwing Tqrexporta2::owing() const {
    return ExportOwingOf(text::formatFloat(AmountMask, GrossAmount), RowNumber(q_forgfej, "ELOLEG"),
                         AmountMask, RowNumber(q_forgfej, "SCONTO"),
                         RowText(q_forgfej, "DEVIZANEM") == "HUF");
}

void Tqrexporta2::openDocument() {
    openByDocKey(q_forgfej);
    // The currency's decimals, as the newer export layout takes them: the currency prices are
    // the stored input prices rounded to them.
    CurrencyDecimals = core::RoundingDecimals(td, RowText(q_forgfej, "DEVIZANEM"), DocTypeCode);
    q_forgsor.Close();
    openByDocKey(q_forgsor, {"kerekdev"}, {CurrencyDecimals});
    openByDocKey(q_forgveg);
    OpenCompanyAt(td, q_ceg, RowText(q_forgfej, "BIZKELT"));
    core::Td::OpenQueryParams(q_fizmod, {"fizmod"}, false, {RowText(q_forgfej, "FIZMOD")});
    core::Td::OpenQueryParams(q_ugyfel, {"kod"}, false, {RowText(q_forgfej, "UGYFELKOD")});
    OpenInvoiceBankAccount(q_sz_bank, q_forgfej, td.q_ceg);
    core::Td::OpenQueryParams(q_sz_biztip, {"tipus"}, false, {DocTypeCode});
}

void Tqrexporta2::setUpBreakdown() {
    // The forints per rate as the amounts routine states them for the tax lists and the online
    // file: each line and item rounded on its own, the advance deducted at the rates of the
    // advance invoices in forints at their own rates; as stored (a return's unsigned).
    const core::DocumentAmounts amounts =
        core::ReadDocumentAmounts(td, DocTypeCode, DocNumber, DocVersion);
    std::vector<Exporta2VatRow> rows;
    for (const core::RateAmounts& r : amounts.rates)
        rows.push_back({r.code, amounts.sign * r.net, amounts.sign * r.vat});
    const Exporta2Breakdown breakdown = Exporta2BreakdownOf(rows);
    qrl_alap->caption = breakdown.bases;
    qrl_kulcs->caption = breakdown.codes;
    qrl_ado->caption = breakdown.taxes;
}

void Tqrexporta2::setUpNotes() {
    std::vector<std::string> endText;
    core::LoadDocTypeEndText(td, DocTypeCode, endText, true);
    std::vector<SerialNumber> serialNumbers;
    if (td.HasSerialNumbers &&
        VersionAtLeast(RowText(q_forgfej, "VERSION"), kExporta2SerialNumberVersion)) {
        core::Td::OpenQueryParams(q_gysz, {"tipus", "bizonylat"}, false, {DocTypeCode, DocNumber});
        for (q_gysz.First(); !q_gysz.Eof(); q_gysz.Next())
            serialNumbers.push_back({q_gysz.FieldByName("ARUKOD").AsString(),
                                     q_gysz.FieldByName("GYARISZAM").AsString()});
    }
    m_megjegyzes->clear();
    m_megjegyzes->lines = Exporta2NoteLines(serialNumbers, endText);
}

void Tqrexporta2::setUpMarks() {
    const Exporta2Copies copies = Exporta2CopiesOf(td.PrintCopies, PreviousPrintCount, CopyCount);
    ShowElements({qrl_masolat, qrl_copy}, copies.copyMark);
    ShowElements({qrl_peldany, qrl_copyno, qrdb_nyomtpeld, qrl_per, qrl_printpld, qrl_sumpld},
                 copies.counter);
    qrl_printpld->caption = std::to_string(CopyCount);
    qrl_sumpld->caption = copies.copiesLine;

    const std::string storno = RowText(q_forgfej, "STORNOJEL");
    qrl_storno->visible = storno == "S";
    ShowElements({qrl_helyesbito, qrl_correction}, RowText(q_forgfej, "HELYESBITO") == "H");
    const int direction = integerOf(q_sz_biztip, "KKESZLET");
    AmountSign = CreditSignOf(direction, storno);
    const Exporta2Titles titles = Exporta2TitlesOf(direction);
    qrl_cim->caption = titles.hungarian;
    qrl_title->caption = titles.english;
    title = titles.hungarian + " / " + titles.english;
}

void Tqrexporta2::setUpColumns() {
    const std::string currency = RowText(q_forgfej, "DEVIZANEM");
    const bool forint = currency == "HUF";
    auto expression = [this](const char* name) -> std::string& {
        return static_cast<report::ExpressionField*>(findElement(name))->expression;
    };
    expression("qre_devizaar") = forint ? "NETTOAR" : "DEVIZAAR";
    expression("qre_devizaert") = forint ? "NETTO" : "DEVIZAERT";
    expression("qre_afasdeviza") = forint ? "BRUTTO" : kCurrencyGross;
    for (const char* name : {"qre_gdevizaert", "qre_sumdevizaert"})
        expression(name) = forint ? "Sum(NETTO)" : "Sum(DEVIZAERT)";
    for (const char* name : {"qre_gafasdeviza", "qre_sumafasdeviza"})
        expression(name) = forint ? "Sum(BRUTTO)" : kCurrencyGrossSum;
    AmountMask = Exporta2AmountMask(currency, CurrencyDecimals, integerOf(q_forgfej, "KEREKNETTO"));
    for (report::ExpressionField* e : amounts_) e->mask = AmountMask;
    qrdb_eloleg->mask = AmountMask;
}

}  // namespace zerib::printing
