/*
 * Builds the screen text of a dot-matrix receipt from a stored document. BuildMatrixReceipt reads
 * the invoice data and the end text, writes the heading, then two text lines for each invoice
 * line, and closes with the net sum, the VAT by rate, the payable amount and that amount in words.
 * Rows add their figures to a ReceiptTotals while they print, so the closing part depends on the
 * row loop having run. The caller sets DocTypeCode, DocNumber, DocVersion and IsPreview
 * beforehand. Only ScreenLines are written here; MatrixText::TranslateMarkup makes the printer
 * lines from them.
 */
#include "core/altproc.h"
#include "core/altprocwords.h"
#include "core/amounts.h"
#include "core/dat.h"
#include "core/docroutines.h"
#include "platform/text/utf8.h"
#include "printing/matrixcodes.h"
#include "printing/matrixformat.h"
#include "printing/matrixinvoice.h"
#include "printing/matrixinvoiceparts.h"
#include "printing/matrixtext.h"
#include "printing/szamla.h"

namespace zerib::printing {

namespace {

// The tests overwrite a default, so VBY and a type not tested here keep the return title. A print
// count of 1 leaves the title plain; from 2 on the copy word follows it.
std::string receiptTitle(const std::string& type, int printCount) {
    std::string title = "NYUGTA VISSZÁRU";
    if (type == "EBK") title = "S Z Á M L A";
    if (type == "VBK") title = "S Z Á M L A VISSZÁRU";
    if (type == "EBY") title = "N Y U G T A";
    if (printCount > 1) title += " MÁSOLAT";
    return title;
}

void appendReceiptHeading(core::Td& td, const MatrixText& text, const MatrixInvoiceData& d,
                          std::vector<std::string>& out) {
    const MatrixRow& h = d.header;
    const std::string v = kBoxV;
    const std::string bold = MatrixCode("KIEMELTBE"), plain = MatrixCode("KIEMELTKI");
    out.push_back(MatrixCode("CONDKI") + plain);
    out.push_back(bold + Repeated(" ", 10) +
                  receiptTitle(text.DocTypeCode, static_cast<int>(h.number("NYOMTPELD"))) + plain);
    // Padding the cancellation mark to 46 keeps the invoice number in one column with or without
    // it: 18 spaces and 11 characters make 29, the rest is filled.
    out.push_back(
        LeftAligned(h.text("STORNOJEL") == "S" ? Repeated(" ", 18) + "S T O R N Ó" : std::string(),
                    46) +
        bold + "Számlaszám: " + h.text("SZAMLASZAM") + plain);
    // Both branches add exactly one line, so the rows below keep their place on the form.
    if (h.blank("ALAPBIZSZ")) {
        out.emplace_back();
    } else {
        std::string displayed;
        core::DisplayInvoiceNumber(td, h.text("ALAPBIZSZ"), displayed);
        out.push_back(RightAligned("Alapbizonylat: " + displayed, 47));
    }
    // The left part is 38 wide: one dash, the ten characters of the supplier caption and 27
    // dashes. The cells below are padded to the same 38, which puts ┬, │ and ┴ in one column.
    out.push_back(kBoxH + std::string(" Szállító ") + Repeated(kBoxH, 27) + "┬" + kBoxH + " Vevő " +
                  Repeated(kBoxH, 32));
    out.push_back(LeftAligned(d.companyName, 38) + v + "(" + h.text("UGYFELKOD") + ") " +
                  h.text("UGYFELNEV"));
    out.push_back(LeftAligned(d.companyPostcode + " " + d.companyTown, 38) + v +
                  h.text("UGYFELIRSZ") + " " + h.text("UGYFELVARO"));
    out.push_back(LeftAligned(Repeated(" ", 5) + d.companyStreet, 38) + v + Repeated(" ", 5) +
                  h.text("UGYFELIRSZ") + " " + h.text("UGYFELUTCA"));
    out.push_back(LeftAligned("Adószám: " + d.companyTaxNumber, 38) + v +
                  (h.blank("UGYFELADO") ? std::string() : "Adószám: " + h.text("UGYFELADO")));
    out.push_back(
        LeftAligned(d.bank.text("SZAMLASZAM"), 38) + v +
        (d.customer.blank("PFJSZ") ? std::string() : "Bankszám:" + d.customer.text("PFJSZ")));
    AppendContactRows(d, out);
    out.push_back(Repeated(kBoxH, 38) + "┴" + Repeated(kBoxH, 40));
    out.push_back("Teljesítés kelte: " + h.text("TELJKELT") +
                  "                    Fizetés módja: Készpénzes");
    out.push_back("Készítette:" + d.userName);
    out.push_back(Repeated(kBoxH, 79));
    out.push_back(MatrixCode("CONDBE") +
                  "No. árukód EAN           Vám t.szám Megnevezés                               "
                  "Mennyiség Egységár    Érték ÁFA% ÁFA érték ÁFÁs érték");
    out.push_back(Repeated("-", 130) + MatrixCode("CONDBE"));
}

struct ReceiptTotals {
    double net = 0, gross = 0;
    MatrixVatRates rates;
};

void appendRow(MatrixText& text, const MatrixLine& line, int decimals, ReceiptTotals& t) {
    const MatrixRow& r = line.row;
    const double quantity = r.number("MENNYISEG");
    // Rounded for the price column only. The amounts below take the unrounded NETTOAR, so a price
    // of 10.4 prints as 10 while its value is still worked out from 10.4.
    const double netPrice = static_cast<double>(core::RoundHalfAway(r.number("NETTOAR")));
    // The line's value, VAT and gross are its stored figures, so the columns add up to the
    // totals; the unit price prints in whole forints.
    const LineAmounts amounts =
        PrintedLineAmounts(quantity, r.number("NETTOAR"), r.number("AFASZORZO"), decimals);
    t.net += amounts.net;
    t.gross += amounts.gross;
    // The rate goes in trimmed, so padding in the stored text cannot make one rate count as two.
    t.rates.add(text::trim(r.text("AFAKULCS")), amounts.net, amounts.vat);
    text.ScreenLines.push_back(
        " " + RightAligned(std::to_string(text.RowNumber), 3) + " " + r.text("ARUKOD") + " " +
        LeftAligned(r.text("EAN"), 13) + " " + LeftAligned(r.text("KSHKOD"), 8) + " " +
        LeftAligned(FirstChars(r.text("ARUNEV"), 40), 40) + " " + QuantityCell(quantity, 6) + " " +
        LeftAligned(FirstChars(r.text("M_EGYSEG"), 3), 3) + " " +
        RightAligned(Masked("######", netPrice), 6) + " " +
        RightAligned(Masked("#########", amounts.net), 9) + " " + r.text("AFAKULCS") + "% " +
        RightAligned(Masked("######.00", amounts.vat), 9) + " " +
        RightAligned(Masked("#######.00", amounts.gross), 10));
    // Added even when GYARIKOD is empty, because the caller counts two lines for each row.
    text.ScreenLines.push_back("     " + r.text("GYARIKOD"));
}

}  // namespace

void BuildMatrixReceipt(core::Td& td, MatrixText& text, std::vector<std::string>& endTextLines) {
    const MatrixInvoiceData d = ReadMatrixInvoice(td, text.DocTypeCode, text.DocNumber, false);
    const MatrixRow& h = d.header;
    const MatrixEndText endText = LoadMatrixEndText(td, text.DocTypeCode);
    // Set before the early return below, so the caller has the texts for a preview as well.
    endTextLines = endText.lines;
    text.ScreenLines.clear();
    // Must be known before the first row, since BreakPageIfFull adds it to the lines used to
    // decide whether another row fits.
    text.FooterReserve = MatrixFooterReserve(endText, MatrixRateCount(d, false));
    appendReceiptHeading(td, text, d, text.ScreenLines);
    text.LinesOnPage = static_cast<int>(text.ScreenLines.size());
    text.NextPageNumber = 2;
    text.RowNumber = 0;

    ReceiptTotals t;
    for (const MatrixLine& line : d.lines) {
        // Checked before the row is written, so its two lines stay on one page.
        text.BreakPageIfFull(td);
        ++text.RowNumber;
        appendRow(text, line, static_cast<int>(h.number("KEREKNETTO")), t);
        text.LinesOnPage += 2;
    }

    std::vector<std::string>& out = text.ScreenLines;
    out.push_back(MatrixCode("CONDKI"));
    out.push_back(MatrixTotalLine("Nettó áruérték összesen", "##,###,###", t.net));
    AppendRateLines(td, t.rates, 52, "##,###,###", "", out);
    out.push_back(Repeated(" ", 15) + Repeated(kBoxH, 58));
    // The payable amount can differ from the summed gross. Figure and words both use the rounded
    // value and so agree.
    const double payable = core::RoundForPayment(td, h.text("TELJKELT"), h.text("FIZMOD"),
                                                 h.text("DEVIZANEM"), t.gross);
    out.push_back(MatrixTotalLine("Fizetendő összesen:", "##,###,###", payable));
    out.emplace_back();
    out.push_back("azaz " + core::AmountToWords(0, payable));
    if (endText.missing) return;
    out.emplace_back();
    if (text.IsPreview)
        out.push_back("EZ EGY KÉPERNYÓN MEGNÉZETT BIZONYLAT. ÁFA ELSZÁMOLÁSRA NEM ALKALMAS");
    else
        out.insert(out.end(), endText.lines.begin(), endText.lines.end());
}

}  // namespace zerib::printing
