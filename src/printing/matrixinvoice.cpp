/*
 * Turns a stored invoice into its dot-matrix text. BuildMatrixInvoice loads the data through
 * ReadMatrixInvoice, writes the heading, and lets each line and end item add its printed amounts
 * to one Totals. The closing then works on these sums in a fixed order: advance, VAT rates, cash
 * discount, payment rounding, amount in words. One sign factor is applied to quantities, end items
 * and the advance alike, so a credit turns all of them together.
 */
#include "printing/matrixinvoice.h"

#include <cmath>

#include "core/altproc.h"
#include "core/altprocwords.h"
#include "core/amounts.h"
#include "core/dat.h"
#include "core/docroutines.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"
#include "printing/matrixcodes.h"
#include "printing/matrixformat.h"
#include "printing/matrixinvoiceparts.h"
#include "printing/matrixtext.h"
#include "printing/szamla.h"
#include "printing/szamlatotals.h"

namespace zerib::printing {

namespace {

// Rounds halves away from zero, so 2.5 becomes 3 and -2.5 becomes -3, and a credit shows the same
// digits as the amount it reverses.
double rounded(double x) {
    return static_cast<double>(core::RoundHalfAway(x));
}

// The first title is the default that the listed types override. A print count above 1 adds the
// copy mark, the same limit that adds the copy clause at the end of the invoice.
std::string invoiceTitle(const std::string& type, int printCount) {
    std::string title = "S Z Á M L A VISSZÁRU";
    if (type == "EBN" || type == "EBK") title = "S Z Á M L A";
    if (type == "VBV") title = "VEVŐTŐL VISSZÁRU";
    if (printCount > 1) title += " MÁSOLAT";
    return title;
}

// Returns the right half of the tax number line, starting with the box's vertical. The VAT handed
// over is the forint gross less the forint net, for example 12700 - 10000 = 2700. The full form
// switches to condensed print and back within itself, so the next heading line starts in normal
// print.
std::string customerTaxText(core::Td& td, const MatrixInvoiceData& d) {
    const bool full = d.customer.text("ADOCSOPKELL") == "I";
    std::string tax;
    core::TaxNumberText(td, d.header.text("UGYFELADO"), d.customer.text("TAGALLAM"),
                        d.customer.text("ADOCSOPORT"),
                        d.header.number("BRUTTOFT") - d.header.number("NETTOFT"), full, tax);
    if (full) return MatrixCode("CONDBE") + kBoxV + tax + MatrixCode("CONDKI");
    return kBoxV + tax;
}

// Draws the heading as a box, line by line. Printer codes are kept outside the aligned cells,
// because padding counts characters and a code takes up no column on paper.
void appendHeading(core::Td& td, const MatrixText& text, const MatrixInvoiceData& d,
                   std::vector<std::string>& out) {
    const MatrixRow& h = d.header;
    const std::string& type = text.DocTypeCode;
    const std::string v = kBoxV;
    const auto line = [](int count) { return Repeated(kBoxH, count); };
    // Cancels condensed and emphasized print first, so the heading does not depend on the state
    // the printer was left in.
    out.push_back(MatrixCode("CONDKI") + MatrixCode("KIEMELTKI"));
    out.push_back(MatrixCode("KIEMELTBE") +
                  RightAligned(invoiceTitle(type, static_cast<int>(h.number("NYOMTPELD"))), 30) +
                  MatrixCode("KIEMELTKI"));
    out.push_back(LeftAligned(
        h.text("STORNOJEL") == "S" ? Repeated(" ", 18) + "S T O R N Ó" : std::string(), 46));
    // The seller's side is 1 + 10 + 27 = 38 characters wide, which is why the seller cells below
    // are padded to 38: the divider then stands in the 39th column throughout.
    out.push_back(kBoxH + std::string(" Szállító ") + line(27) + "┬" + kBoxH + " Vevő (" +
                  LeftAligned(h.text("UGYFELKOD"), 7) + ") " + line(22));
    out.push_back(LeftAligned(d.companyName, 38) + v + " " + h.text("UGYFELNEV"));
    out.push_back(LeftAligned(d.companyPostcode + " " + d.companyTown, 38) + v +
                  h.text("UGYFELIRSZ") + " " + h.text("UGYFELVARO"));
    out.push_back(LeftAligned(Repeated(" ", 5) + d.companyStreet, 38) + v + Repeated(" ", 5) +
                  h.text("UGYFELIRSZ") + " " + h.text("UGYFELUTCA"));
    out.push_back(LeftAligned("Adószám: " + d.companyTaxNumber, 38) + customerTaxText(td, d));
    out.push_back(
        LeftAligned(d.bank.text("BANKNEV") + " " + d.bank.text("SZAMLASZAM"), 38) + v +
        (d.customer.blank("PFJSZ") ? std::string() : "Bankszám:" + d.customer.text("PFJSZ")));
    AppendContactRows(d, out);
    // The upward joint is also the 39th character (1 + 10 + 1 + 12 + 1 + 11 + 1 + 1 come before
    // it) and so closes the divider above. The whole frame is 79 characters wide; a changed cell
    // width has to be changed in the top, title, value and bottom lines alike.
    out.push_back("┌" + line(10) + "┬" + line(12) + "┬" + line(11) + "┬" + kBoxH + "┴" + line(6) +
                  "┬" + line(11) + "┬" + line(20) + "┐");
    out.push_back(v + "Teljesítés" + v + "Számla kelte" + v + "Fiz.hat.idő" + v + "Alapbiz." + v +
                  (type == "VBV" ? "Biz. száma " : "Számlaszám ") + v + "Fizetés módja" +
                  Repeated(" ", 7) + v);
    out.push_back(v + h.text("TELJKELT") + v + " " + h.text("SZAMLAKELT") + " " + v + " " +
                  h.text("FIZHATIDO") + v + " " + LeftAligned(h.text("ALAPBIZSZ"), 7) + v + " " +
                  RightAligned(h.text("SZAMLASZAM"), 10) + v +
                  LeftAligned(FirstChars(d.payMode.text("NEV"), 20), 20) + v);
    out.push_back("└" + line(10) + "┴" + line(12) + "┴" + line(11) + "┴" + line(8) + "┴" +
                  line(11) + "┴" + line(20) + "┘");
    out.push_back("Készítette:" + d.userName);
    if (!h.blank("UGYNOK")) out.push_back("Üzletkötő: " + d.agentName);
    if (!h.blank("SZERZODES")) out.push_back("Rendelés száma:" + h.text("SZERZODES"));
    if (!h.blank("KOMMENT")) out.push_back(h.text("KOMMENT"));
    // Condensed print stays on from here through the item rows; BuildMatrixInvoice switches it off
    // after the last one.
    out.push_back(MatrixCode("CONDBE") + Repeated("-", 143));
    out.push_back(
        "No. árukód EAN kód       Megnevezés                               Mennyiség Listaár  "
        "Eng.%      csökk.ár, érték, eng.Ft ÁFA%, érték ÁFÁs érték");
    out.push_back(LeftAligned(" V.T.Szám  Külső kód", 60) + "Raktár");
    out.push_back(Repeated("-", 143));
}

// Percentages of 10 and 5 give "10+5%", a single one prints alone with its percent sign, and two
// zeros leave the cell empty.
std::string discountTextMatrixinvoice(double lineDiscount, double secondDiscount) {
    std::string discount;
    if (lineDiscount != 0) discount = Masked("#0.##", lineDiscount);
    if (secondDiscount != 0)
        discount += (discount.empty() ? "" : "+") + Masked("#0.##", secondDiscount);
    if (!discount.empty()) discount += "%";
    return discount;
}

// Running sums of the invoice. The list and discount sums are raised by appendRow alone, so they
// cover the goods, while add also takes the end items and keeps the sums per VAT code in step with
// net and vat.
struct Totals {
    double list = 0, net = 0, discount = 0, vat = 0, gross = 0;
    MatrixVatRates rates;
    // Adds a line or item as it printed, under its VAT code.
    void add(const std::string& code, const LineAmounts& amounts) {
        net += amounts.net;
        vat += amounts.vat;
        gross += amounts.gross;
        rates.add(code, amounts.net, amounts.vat);
    }
};

// The decimals the document's forint amounts are stored with.
int forintDecimals(const MatrixInvoiceData& d) {
    return static_cast<int>(d.header.number("KEREKNETTO"));
}

// Prints one document line as two text lines and adds it to the totals. The sign goes into the
// quantity, from which list value, net and discount follow, so a credit turns them all. A quantity
// of 3 at a list price of 100 gives a list value of 300; with a net of 270 the discount column
// shows 30.
void appendRow(MatrixText& text, const MatrixInvoiceData& d, const MatrixLine& line, int sign,
               Totals& t) {
    const MatrixRow& r = line.row;
    const int decimals = forintDecimals(d);
    const double quantity = r.number("MENNYISEG") * sign;
    const double listPrice = r.number("INPUTAR");
    // The line's value, VAT and gross are its stored figures, so the columns add up to the
    // totals; the unit price prints in whole forints.
    const LineAmounts amounts =
        PrintedLineAmounts(quantity, r.number("NETTOAR"), r.number("AFASZORZO"), decimals);
    const double netPrice = rounded(r.number("NETTOAR"));
    const double listValue = core::RoundDecimals(decimals, quantity * listPrice);
    const double discount = listValue - amounts.net;
    t.list += listValue;
    t.discount += discount;
    // The code is trimmed as it is for the end items, so that equal rates meet in one entry.
    t.add(text::trim(r.text("AFAKULCS")), amounts);

    // Both emphasized stretches of the row are closed within it, so the emphasis does not run on
    // into the next line.
    const std::string bold = MatrixCode("KIEMELTBE"), plain = MatrixCode("KIEMELTKI");
    text.ScreenLines.push_back(
        RightAligned(std::to_string(text.RowNumber), 3) + " " + r.text("ARUKOD") + " " +
        LeftAligned(line.barcode, 13) + " " + LeftAligned(FirstChars(r.text("ARUNEV"), 40), 40) +
        " " + bold + QuantityCell(quantity, 5) + " " + plain +
        LeftAligned(FirstChars(r.text("M_EGYSEG"), 3), 3) + " " +
        RightAligned(Masked("###,###", listPrice), 6) + " " +
        RightAligned(
            discountTextMatrixinvoice(r.number("ENGEDMENY"), d.header.number("ENGEDSZAZ2")), 10) +
        "  " + bold + RightAligned(Masked("###,###", netPrice), 6) + " " +
        RightAligned(Masked("##,###,###", amounts.net), 8) + " " + plain +
        RightAligned(Masked("###,###", discount), 6) + " " + r.text("AFAKULCS") + "% " +
        RightAligned(Masked("###,###", amounts.vat), 9) + " " +
        RightAligned(Masked("#,###,###", amounts.gross), 10));
    // Padding to 60 puts the warehouse under its title, which the heading pads to the same width.
    text.ScreenLines.push_back(
        LeftAligned(" " + LeftAligned(r.text("KSHKOD"), 8) + line.partnerCode, 60) +
        r.text("RAKTAR"));
}

// A small negative remainder the advance's rounding leaves is no amount.
double withoutRemainder(double x) {
    // For example -2.99 becomes 0, while -3 and positive amounts stay as they are.
    return x < 0 && std::fabs(x) < 3 ? 0 : x;
}

// Prints the advance with the opposite sign and takes it off the totals; without an advance it
// changes nothing. An advance of 1270 with one part of 1000 net and 270 VAT lowers gross by 1270,
// net by 1000 and VAT by 270. With no parts only the gross falls.
void appendAdvance(const MatrixInvoiceData& d, int sign, Totals& t, std::vector<std::string>& out) {
    const MatrixRow& h = d.header;
    const double advance = h.number("ELOLEG");
    if (advance <= 0) return;
    out.push_back(MatrixTotalLine(
        "Előleg befizetve " + h.text("ELOLEGEK") + " számú előleg számlán:", "##,###,###",
        -advance * sign));
    // Each rate's part at the rates of the advance invoice, as the tax lists count it; a
    // deposit paid on another document lowers the payable alone.
    t.gross -= advance * sign;
    for (const CurrencyAdvance& part : d.advanceRates) {
        t.net -= part.net * sign;
        t.vat -= part.vat * sign;
        // The negative part reduces the entry of its code; a code that no line or item used gets
        // an entry of its own.
        t.rates.add(part.code, -part.net * sign, -part.vat * sign);
    }
    t.vat = withoutRemainder(t.vat);
    t.gross = withoutRemainder(t.gross);
    // Only rates that the advance touched are cleared, so a small negative VAT under another code
    // still prints.
    for (MatrixVatRates::Rate& rate : t.rates.rates())
        for (const CurrencyAdvance& part : d.advanceRates)
            if (rate.code == part.code) rate.vat = withoutRemainder(rate.vat);
}

}  // namespace

// Builds the whole invoice text and replaces what ScreenLines held. The caller's end text lines
// are filled early and also on a preview, where the text itself shows a notice instead.
void BuildMatrixInvoice(core::Td& td, MatrixText& text, std::vector<std::string>& endTextLines) {
    const std::string& type = text.DocTypeCode;
    const MatrixInvoiceData d = ReadMatrixInvoice(td, type, text.DocNumber, true);
    const MatrixRow& h = d.header;
    const std::string version = h.text("VERSION");
    // Chosen once for the document, so goods, end items and advance cannot differ in direction.
    const int sign = MatrixInvoiceSign(version, static_cast<int>(d.docType.number("KKESZLET")),
                                       h.text("STORNOJEL"));

    const MatrixEndText endText = LoadMatrixEndText(td, type);
    endTextLines = endText.lines;
    text.ScreenLines.clear();
    // The reserve depends on the end text and the number of VAT rates, and must be known before
    // the first page break check.
    text.FooterReserve = MatrixFooterReserve(endText, MatrixRateCount(d, true));
    appendHeading(td, text, d, text.ScreenLines);
    text.LinesOnPage = static_cast<int>(text.ScreenLines.size());
    text.NextPageNumber = 2;
    text.RowNumber = 0;

    Totals t;
    for (const MatrixLine& line : d.lines) {
        // Checked once per document line, ahead of its two text lines, so that a page break does
        // not fall between them.
        text.BreakPageIfFull(td);
        ++text.RowNumber;
        appendRow(text, d, line, sign, t);
        text.LinesOnPage += 2;
    }

    std::vector<std::string>& out = text.ScreenLines;
    // Ends the condensed print that the heading switched on for the item table.
    out.push_back(MatrixCode("CONDKI"));
    if (t.discount != 0) {
        out.push_back(MatrixTotalLine("Engedmény nélküli áruérték összesen", "##,###,###", t.list));
        out.push_back(MatrixTotalLine("Engedmény összesen", "##,###,###", t.discount));
    }
    // Printed before the end items are added, so this is the net value of the goods alone.
    out.push_back(MatrixTotalLine("Nettó áruérték összesen", "##,###,###", t.net));
    for (const MatrixEndItem& item : d.items) {
        text.BreakPageIfFull(td);
        // An end item counts as a line of quantity 1 whose price carries the sign. Its rounded net
        // is both printed and added to the totals.
        const LineAmounts amounts =
            PrintedLineAmounts(1, item.forint * sign, item.vatRate, forintDecimals(d));
        t.add(item.vatCode, amounts);
        out.push_back(MatrixTotalLine(item.name, "##,###,###", amounts.net));
        ++text.LinesOnPage;
    }
    // Has to come before the rate lines, which would otherwise list the VAT without the advance
    // deducted.
    appendAdvance(d, sign, t, out);
    AppendRateLines(td, t.rates, 50, "##,###,##0", "  ", out);
    out.push_back(Repeated(" ", 15) + Repeated(kBoxH, 58));

    // The sum of the printed figures, without the residue of the additions.
    double gross = core::RoundDecimals(forintDecimals(d), t.gross);
    const double cashDiscount = h.number("SCONTO");
    if (cashDiscount > 0) {
        // The discount finance takes off what the invoice asks, so the payable is what it books
        // as owed.
        const double discount = core::CashDiscountAmount(gross, cashDiscount, true);
        // The discount is shown as a negative figure but held as a positive one: 200 off 10000
        // prints -200 and leaves 9800 for the payment rounding.
        out.push_back(MatrixTotalLine(CashDiscountCaption(td, type) + " -" +
                                          text::formatFloat("##.##", cashDiscount) + " %:",
                                      "##,###,###", -discount));
        gross -= discount;
    }
    const double payable =
        core::RoundForPayment(td, h.text("TELJKELT"), h.text("FIZMOD"), h.text("DEVIZANEM"), gross);
    // The fillérs the forint total drops are no payment rounding: only what the payment method
    // rounds off the whole forints prints as one.
    const double difference = payable - rounded(gross);
    // With a gross of 1234.4 and a payable of 1235 the difference is 1235 - 1234 = 1. Documents
    // stored under an earlier version than the limit print no such line.
    if (difference != 0 && VersionAtLeast(version, kMatrixRoundingVersion))
        out.push_back(MatrixTotalLine("Kerekítés:", "##,###,###", difference));
    // Earlier documents show the gross without payment rounding. The figure and the words below
    // take the same value, so they agree.
    const double shown = VersionAtLeast(version, kMatrixPayableVersion) ? payable : gross;
    out.push_back(MatrixTotalLine("Fizetendő összesen:", "##,###,##0", shown));
    out.emplace_back();
    const std::string currency = text::trim(h.text("DEVIZANEM"));
    out.push_back("azaz " + PayableInWords(0, shown) +
                  (currency == "HUF" ? std::string(" Forint") : " " + currency));
    // Without an end text the invoice closes with the amount in words, and none of the notes below
    // is added.
    if (endText.missing) return;
    out.emplace_back();
    if (text.IsPreview)
        out.push_back("EZ EGY KÉPERNYŐN MEGNÉZETT BIZONYLAT. ÁFA ELSZÁMOLÁSRA NEM ALKALMAS");
    else
        out.insert(out.end(), endText.lines.begin(), endText.lines.end());
    // The reverse charge clause depends on the header's mark alone and appears on previews too.
    if (h.text("AFAS") == "F")
        out.insert(out.end(),
                   {"",
                    "\"Fordított adózás\": az ÁFA törvény 142. paragrafusa értelmében az ÁFA "
                    "fizetésére a vevő kötelezett.",
                    ""});
    if (h.number("NYOMTPELD") > 1)
        out.insert(out.end(), {"", "Az eredetivel megegyező, hiteles másolat."});
}

}  // namespace zerib::printing
