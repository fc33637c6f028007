/*
 * Writes a delivery note into the ScreenLines of the text model. BuildDeliveryNote reads the
 * header and the customer first, because the customer's group decides which statement delivers the
 * lines and in what order. It then settles what the note shows and writes the heading, two text
 * lines per row and the closing. The Note struct carries these decisions to the helpers, while one
 * MatrixNoteTotals gathers the row values for the closing. The footer reserve and the page
 * counters must be set before the first row, since the page break check runs ahead of each row.
 */
#include "printing/matrixdelivery.h"

#include "core/dat.h"
#include "core/docroutines.h"
#include "platform/text/utf8.h"
#include "printing/matrixchaintable.h"
#include "printing/matrixcodes.h"
#include "printing/matrixformat.h"
#include "printing/matrixinvoiceparts.h"
#include "printing/matrixtext.h"
#include "printing/szamla.h"

namespace zerib::printing {

namespace {

// The chain whose lines print the code its own table holds, and the one whose note adds up the
// quantities.
constexpr const char* kOwnCodeChain = "METRO";
constexpr const char* kQuantityTotalChain = "AUCHAN";

// Holds what is decided once for the whole note. The group is stored trimmed so that it can be
// compared with the group constants. The discount flag alone shows nothing: the discount columns
// and totals print only when prices is set as well.
struct Note {
    MatrixRow header, customer;
    std::string group;
    bool forint = true, prices = false, discount = false;
};

// Chooses the mask by the note's currency and aligns the result. With a one-character thousands
// separator 1234567 fills "#,###,###" to exactly 9 characters; a longer figure is not cut and
// pushes the rest of its row to the right.
std::string amount(const Note& n, const char* forintMask, const char* currencyMask, double value,
                   int width) {
    return RightAligned(Masked(n.forint ? forintMask : currencyMask, value), width);
}

// Appends the heading down to the second ruler. The caller counts the finished lines afterwards,
// so a line can be added here without adjusting a page counter.
void appendHeading(core::Td& td, const MatrixText& text, const Note& n,
                   std::vector<std::string>& out) {
    const MatrixRow& h = n.header;
    out.push_back(MatrixCode("ALAP") + MatrixCode("CPI10"));
    out.push_back(NoteAuthorRow(td, h));
    out.push_back(MatrixCode("KIEMELTBE") + Repeated(" ", 30) + "SZÁLLÍTÓLEVÉL" +
                  (text.DocTypeCode == "VBS" ? " Visszáru" : "") + MatrixCode("KIEMELTKI"));
    AppendNoteAddress(td, h, n.customer, out);
    std::string displayed;
    core::DisplayInvoiceNumber(td, h.text("BIZONYLAT"), displayed);
    out.push_back(MatrixCode("KIEMELTBE") + LeftAligned("Bizonylat száma: " + displayed, 40) +
                  MatrixCode("KIEMELTKI") + RightAligned(h.text("UGYFELNEV"), 40));
    out.push_back(Repeated("-", 79));
    AppendNoteRemarks(h,
                      n.forint ? std::string()
                               : Repeated(" ", 40) + "Devizanem: " + h.text("DEVIZANEM") +
                                     "  Árfolyam: " + Masked("##0.##", h.number("ARFOLYAM")),
                      out);
    // Stays empty on a note without prices, so the column titles then end with the quantity.
    std::string priceHeading;
    if (n.prices) priceHeading = n.discount ? " Listaár     Érték  Eng%" : " Egységár    Érték";
    out.push_back(MatrixCode("CPI12") + "No. Árukód  " + MatrixCode("CONDBE") +
                  "EAN kód       Megnevezés" + MatrixCode("CONDKI") +
                  "                       ÁFA  Mennyiség   " + priceHeading);
    // Titles of the second text line of a row. The net price, net value and discount titles print
    // under the same condition as the net figures in appendRow, and the two conditions have to
    // change together.
    out.push_back("   V.T.Szám  " + MatrixCode("CONDBE") + "Külső kód          Rendelési kód" +
                  MatrixCode("CONDKI") +
                  (n.prices && n.discount ? Repeated(" ", 29) + "Egységár   Nettó érték  eng.ért"
                                          : std::string()));
    out.push_back(Repeated("-", 94));
}

// Joins the two percentages: 10 and 5 give "10+5%", 10 alone gives "10%", 5 as the second alone
// gives "5%", and two zeros give an empty text.
std::string discountText(double lineDiscount, double secondDiscount) {
    std::string discount;
    if (lineDiscount != 0)
        discount = Masked("##.##", lineDiscount) + (secondDiscount != 0 ? "+" : "%");
    if (secondDiscount != 0) discount += Masked("##.##%", secondDiscount);
    return discount;
}

// Appends the two text lines of one document line and adds its values to the totals. The net price
// applies both discounts in turn to the unrounded input price and is rounded once at the end: 1000
// with 10 and 5 percent is 1000 * 0.9 * 0.95 = 855. The second percentage comes from the header
// and so applies to each line alike.
void appendRow(MatrixText& text, const Note& n, const MatrixRow& r, const std::string& barcode,
               const std::string& partnerCode, MatrixNoteTotals& totals) {
    const MatrixRow& h = n.header;
    const double quantity = r.number("MENNYISEG");
    const double input = r.number("INPUTAR");
    const double lineDiscount = r.number("ENGEDMENY");
    const double secondDiscount = h.number("ENGEDSZAZ2");
    const MatrixNoteValues v = NoteValuesOf(
        h, quantity, RoundedPrice(h, input),
        RoundedPrice(h, input * (100 - lineDiscount) / 100 * (100 - secondDiscount) / 100));
    // Runs whether or not prices are shown, because the total quantity in the closing does not
    // depend on them.
    totals.add(v, quantity);

    // Names and units are cut by FirstChars before they are padded, since LeftAligned leaves a
    // longer text whole and the columns behind it would shift.
    std::string first =
        RightAligned(std::to_string(text.RowNumber), 3) + " " + r.text("ARUKOD") + " " +
        MatrixCode("CONDBE") + LeftAligned(barcode, 13) + " " +
        LeftAligned(FirstChars(r.text("ARUNEV"), 50), 50) + " " + MatrixCode("CONDKI") +
        r.text("AFAKULCS") + "% " + QuantityCell(quantity, 6) + " " + MatrixCode("CONDBE") +
        LeftAligned(FirstChars(r.text("M_EGYSEG"), 3), 3) + MatrixCode("CONDKI") + " ";
    if (n.prices) {
        // Without discount columns the list figures are the final ones and carry the emphasis;
        // otherwise it moves to the net figures on the second line.
        if (!n.discount) first += MatrixCode("KIEMELTBE");
        first += amount(n, "#,###,###", "##,##0.##", v.listPrice, 9) + " " +
                 amount(n, "###,###,###", "###,##0.##", v.listValue, 11) + " ";
        if (!n.discount) first += MatrixCode("KIEMELTKI");
        if (n.discount) first += discountText(lineDiscount, secondDiscount);
    }
    // The three codes take 45 characters with their blanks and the outer cell fills them up to 82,
    // so an overlong code uses up the filling before it can move the net figures.
    std::string second =
        Repeated(" ", 9) + MatrixCode("CONDBE") +
        LeftAligned(LeftAligned(r.text("KSHKOD"), 8) + " " + LeftAligned(partnerCode, 15) + " " +
                        LeftAligned(r.text("SZKOD"), 20),
                    82) +
        MatrixCode("CONDKI") + " ";
    // The net figures are emphasized, and the emphasis ends with them on every line, so that
    // it never runs on into the rows below.
    if (n.prices && n.discount)
        second += MatrixCode("KIEMELTBE") + amount(n, "#,###,###", "##,##0.##", v.netPrice, 9) +
                  " " + amount(n, "###,###,###", "###,##0.##", v.netValue, 11) + " " +
                  amount(n, "#,###,###", "#,##0.##", v.listValue - v.netValue, 9) + " " +
                  MatrixCode("KIEMELTKI");
    // Two entries per row; the caller raises LinesOnPage by the same two.
    text.ScreenLines.push_back(first);
    text.ScreenLines.push_back(second);
}

// Appends the total quantity for the one chain that gets it, then the value totals if prices are
// shown, then the closing texts.
void appendClosing(const Note& n, const MatrixNoteTotals& t, const std::vector<std::string>& memo,
                   std::vector<std::string>& out) {
    if (n.group == kQuantityTotalChain)
        out.push_back(Repeated(" ", 11) + MatrixCode("CONDBE") +
                      RightAligned("Összes mennyiség:", 65) + MatrixCode("CONDKI") +
                      Repeated(" ", 4) + QuantityCell(t.quantity, 6));
    if (n.prices) {
        out.emplace_back();
        // Forint totals print whole and without a currency, others with up to two decimals and the
        // currency code behind the figure.
        const char* mask = n.forint ? "##,###,###" : "##,###,###.##";
        const std::string currency = n.forint ? std::string() : " " + n.header.text("DEVIZANEM");
        if (n.discount) {
            out.push_back(MatrixTotalLine("Engedmény nélküli áruérték összesen", mask, t.list) +
                          currency);
            out.push_back(MatrixTotalLine("Engedmény összesen", mask, t.discount) + currency);
        }
        out.push_back(MatrixTotalLine("Nettó áruérték összesen", mask, t.net) + currency);
    }
    out.emplace_back();
    out.insert(out.end(), memo.begin(), memo.end());
}

}  // namespace

void BuildDeliveryNote(core::Td& td, MatrixText& text, const MatrixPrintChoices& choices,
                       std::vector<std::string>& memo) {
    // The same three values open the header, the discount count and the lines, so all of them
    // belong to one version of the document.
    const MatrixParams key{
        {"tipus", text.DocTypeCode}, {"bizonylat", text.DocNumber}, {"verzio", text.DocVersion}};
    Note n;
    n.header = ReadMatrixRow(td, SqlOf({kDeliveryHeaderSql, "\n", kDeliveryHeaderWhere}), key);
    n.customer = ReadMatrixRow(td, CustomerSql().front(), {{"kod", n.header.text("UGYFELKOD")}});
    n.group = text::trim(n.customer.text("CSOPORT"));
    n.forint = IsForint(n.header);
    // One discounted line or a second discount in the header is enough to give the whole note its
    // discount columns.
    const bool discounted = ReadMatrixRow(td, kDiscountedLinesSql, key).number("NEMNULLA") > 0 ||
                            n.header.number("ENGEDSZAZ2") != 0;
    // A preview ignores the print choices, but a customer marked "I" in NEMARAS gets no prices
    // even there.
    n.discount = discounted && (text.IsPreview || choices.discount);
    n.prices = text::trim(n.customer.text("NEMARAS")) != "I" && (text.IsPreview || choices.prices);
    text.ShowDiscount = n.discount;
    text.ShowPrices = n.prices;

    const std::string date = n.header.text("TELJKELT");
    const bool chain = IsChainGroup(n.group);
    // Chains have their own line reader, the KIKA group keeps the line numbers, and the rest are
    // sorted by storage place. Only that last order can be separated by place.
    const bool byPlace = !chain && n.group != kLineOrderGroup;
    const std::vector<MatrixRow> rows =
        chain ? ReadChainLines(td, text.DocTypeCode, text.DocNumber, text.DocVersion, n.group, date)
              : ReadMatrixRows(
                    td, SqlOf({kDeliveryLinesSql, byPlace ? kStoragePlaceOrder : kLineNumberOrder}),
                    key);

    // Loaded before the rows because its line count becomes the footer reserve that the page
    // breaks work with.
    memo = NoteClosingText(td, text.DocTypeCode, n.header);
    text.ScreenLines.clear();
    text.FooterReserve = static_cast<int>(memo.size());
    appendHeading(td, text, n, text.ScreenLines);
    text.LinesOnPage = static_cast<int>(text.ScreenLines.size());
    text.NextPageNumber = 2;
    text.RowNumber = 0;

    MatrixCodeLookup codes(td, n.group, date);
    MatrixNoteTotals totals;
    // Starts at the first row's place, so the first comparison is between the first and second
    // rows.
    std::string place = rows.empty() ? std::string() : rows.front().text("RAKFOHELY");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const MatrixRow& r = rows[i];
        text.BreakPageIfFull(td);
        const std::string partner =
            n.group == kOwnCodeChain ? r.text("PARUKOD") : codes.partnerCode(r.text("ARUKOD"));
        ++text.RowNumber;
        appendRow(text, n, r, codes.barcode(r), partner, totals);
        text.LinesOnPage += 2;
        // Looks ahead to the next row, so nothing is separated after the last one and the index
        // stays within the rows.
        if (byPlace && i + 1 < rows.size())
            SeparatePlaces(text, rows[i + 1].text("RAKFOHELY"), place);
    }
    appendClosing(n, totals, memo, text.ScreenLines);
}

}  // namespace zerib::printing
