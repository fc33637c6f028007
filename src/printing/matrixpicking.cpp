/*
 * Builds a picking list for one or several documents as text lines in a MatrixText.
 * PickingListCondition turns the document keys into an SQL condition, and BuildPickingList uses it
 * to read the header, the discounted line count and the lines. It then settles whether prices and
 * discounts show, writes the heading, two text lines per article row with page breaks between
 * rows, and the totals with the closing text. The List struct carries the header, customer and
 * display choices to the helpers, so it must be filled before the heading is written.
 */
#include "printing/matrixpicking.h"

#include <stdexcept>

#include "core/altproc.h"
#include "core/apphooks.h"
#include "core/dat.h"
#include "core/docroutines.h"
#include "platform/text/utf8.h"
#include "printing/matrixcodes.h"
#include "printing/matrixformat.h"
#include "printing/matrixtext.h"
#include "printing/szamla.h"

namespace zerib::printing {

namespace {

// Makes an SQL text literal. A quote inside the value is doubled so that it does not end the
// literal: O'K becomes 'O''K'.
std::string quoted(const std::string& value) {
    std::string out = "'";
    for (char c : value) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

// The version is a number and goes in without quotes, for example TIPUS='A' and bizonylat='12' and
// verzio=1.
std::string keyCondition(const PickingDocKey& key) {
    return "TIPUS=" + quoted(key.type) + " and bizonylat=" + quoted(key.number) +
           " and verzio=" + std::to_string(key.version);
}

// The choices made once per list. several selects the layout with a document number in each row;
// discount has an effect on the columns only while prices is true.
struct List {
    MatrixRow header, customer;
    bool several = false, prices = false, discount = false;
};

void appendHeading(core::Td& td, const MatrixText& text, const List& l,
                   std::vector<std::string>& out) {
    const MatrixRow& h = l.header;
    const std::string bold = MatrixCode("KIEMELTBE"), plain = MatrixCode("KIEMELTKI");
    const std::string cond = MatrixCode("CONDBE"), condOff = MatrixCode("CONDKI");
    out.push_back(MatrixCode("ALAP") + MatrixCode("CPI10"));
    out.push_back(condOff + plain);
    out.push_back(
        "                        Szállitani:" + MatrixCode("MAGASBE") + h.text("SZALLITANI") +
        MatrixCode("MAGASKI") + " " +
        ReadMatrixRow(td, kShippingMethodSql, {{"kod", h.text("SZALL_MOD")}}).text("NEV"));
    out.push_back(NoteAuthorRow(td, h));
    out.push_back(bold + RightAligned("KOMISSIÓ LISTA", 50) + plain);
    AppendNoteAddress(td, h, l.customer, out);
    std::string numbers = "Bizonylatok számai: " + text.DocNumberList;
    // A single document shows its display number and version; a joint list shows the numbers
    // already gathered in DocNumberList.
    if (!l.several) {
        std::string displayed;
        core::DisplayInvoiceNumber(td, h.text("BIZONYLAT"), displayed);
        numbers = "Bizonylat száma: " + displayed + " / " + h.text("VERZIO");
    }
    out.push_back(bold + LeftAligned(numbers, 40) + plain + RightAligned(h.text("UGYFELNEV"), 40));
    if (!h.blank("UGYNOK"))
        out.push_back("Ügynök: " + h.text("UGYNOK") + " " +
                      ReadMatrixRow(td, kAgentNameSql, {{"kod", h.text("UGYNOK")}}).text("NEV"));
    out.push_back(Repeated("-", 79));
    AppendNoteRemarks(h, {}, out);
    std::string priceHeading;
    // The three heading forms, without prices, with net prices, and with list price and discount,
    // must match the branches in appendRow, or the columns no longer stand under their titles.
    if (l.prices)
        priceHeading = l.discount ? "  Listaár    Érték         Eng%" : " Egységár    Érték";
    out.push_back(MatrixCode("CPI12") + " No. Árukód    " + cond + "EAN kód  Megnevezés     " +
                  condOff + "                 ÁFA  Mennyiség  " + priceHeading);
    out.push_back("    " + cond +
                  (l.several ? "Külső kód                               Csom. Biz. Rend. kód"
                             : "Külső kód                               Csom.  Rendelési kód") +
                  condOff +
                  (l.prices && l.discount ? Repeated(" ", 23) + "Egységár Nettó érték Eng.ért"
                                          : std::string()));
    out.push_back(MatrixCode("CPI10") + Repeated("-", 79) + MatrixCode("CPI12"));
}

// Joins the line's discount with the document's second one. Without a second discount the cell is
// 8 wide, otherwise 12; when both are there, 10 and 5 are joined by a plus sign and the percent
// sign follows the second alone.
std::string discountText(double lineDiscount, double secondDiscount) {
    if (secondDiscount == 0) return RightAligned(Masked("##.##%", lineDiscount), 8);
    if (lineDiscount == 0) return RightAligned(Masked("##.##%", secondDiscount), 12);
    return RightAligned(Masked("##.##", lineDiscount) + "+" + Masked("##.##%", secondDiscount), 12);
}

std::string secondName(const MatrixRow& r) {
    const std::string packing = PackingText(r);
    if (packing.empty()) return FirstChars(r.text("ARUNEV2"), 30);
    // Leaves room for a blank and the packing within 30 characters: for 12/-/- the name gets 29 -
    // 6 = 23, and 23 + 1 + 6 = 30.
    return FirstChars(r.text("ARUNEV2"), 29 - static_cast<int>(text::charCount(packing))) + " " +
           packing;
}

// Adds the two text lines of one article row and its values to the totals. RowNumber must already
// be raised for this row, and the caller adds the two lines to LinesOnPage.
void appendRow(MatrixText& text, const List& l, const MatrixRow& r, const std::string& barcode,
               const std::string& partnerCode, MatrixNoteTotals& totals) {
    const std::string bold = MatrixCode("KIEMELTBE"), plain = MatrixCode("KIEMELTKI");
    const std::string cond = MatrixCode("CONDBE"), condOff = MatrixCode("CONDKI");
    const double quantity = r.number("MENNYISEG");
    // The net price is rounded before it is multiplied, so the printed price times the quantity
    // gives the printed value. In forints 99.6 becomes 100, and three pieces give 300, not 299.
    // The list price is used as read.
    const MatrixNoteValues v = NoteValuesOf(l.header, quantity, r.number("INPUTAR"),
                                            RoundedPrice(l.header, r.number("NETTOAR")));
    totals.add(v, quantity);

    std::string first =
        RightAligned(std::to_string(text.RowNumber), 3) + " " + LeftAligned(r.text("ARUKOD"), 6) +
        " " + cond + LeftAligned(barcode, 13) + " " + LeftAligned(r.text("ARUNEV"), 50) + " " +
        condOff + r.text("AFAKULCS") + " " + condOff + bold + QuantityCell(quantity, 5) + " " +
        plain + cond + LeftAligned(FirstChars(r.text("M_EGYSEG"), 3), 3) + condOff + " ";
    // With discounts, this line holds the list price and its value, and the net figures move to
    // the second line; without them the net figures stand here.
    if (l.prices && l.discount)
        first += RightAligned(Masked("#,###,###", v.listPrice), 9) + " " +
                 RightAligned(Masked("#,###,###", v.listValue), 9) + " " +
                 discountText(r.number("ENGEDMENY"), l.header.number("ENGEDSZAZ2"));
    else if (l.prices)
        first += bold + RightAligned(Masked("#,###,###", v.netPrice), 9) + " " +
                 RightAligned(Masked("#,###,###", v.netValue), 9) + plain;
    // In a joint list the document number and a blank precede the ordering code, whose cell
    // shrinks from 50 to 42, so a seven character number keeps the width at 50.
    std::string second = "    " + cond + RightAligned(partnerCode, 15) + "    " +
                         LeftAligned(secondName(r), 30) + " " +
                         (l.several ? r.text("BIZONYLAT") + " " + LeftAligned(r.text("SZKOD"), 42)
                                    : LeftAligned(r.text("SZKOD"), 50)) +
                         condOff;
    if (l.prices && l.discount)
        second += bold + RightAligned(Masked("#,###,###", v.netPrice), 9) + " " +
                  RightAligned(Masked("#,###,###", v.netValue), 9) + " " +
                  RightAligned(Masked("###,###", v.listValue - v.netValue), 7) + " " + plain;
    text.ScreenLines.push_back(first);
    text.ScreenLines.push_back(second);
}

// The indent moves the label inside its 70 characters, so amounts of different totals still stand
// under one another.
std::string totalLine(int indent, const std::string& label, double amount) {
    return LeftAligned(Repeated(" ", indent) + label, 70) +
           RightAligned(Masked("##,###,###", amount), 10);
}

void appendClosing(const List& l, const MatrixNoteTotals& t, const std::vector<std::string>& memo,
                   std::vector<std::string>& out) {
    if (l.prices) {
        out.emplace_back();
        if (l.discount) {
            out.push_back(totalLine(13, "Engedmény nélküli áruérték összesen", t.list));
            // Shown with its sign turned, so the three rows read as a sum: 1000, then -100, then
            // 900.
            out.push_back(totalLine(30, "Engedmény összesen", -t.discount));
            out.push_back(totalLine(25, "Nettó áruérték összesen", t.net));
        } else {
            out.push_back(totalLine(40, "Összesen", t.net));
        }
    }
    out.emplace_back();
    out.insert(out.end(), memo.begin(), memo.end());
}

}  // namespace

std::string PickingListCondition(const std::vector<PickingDocKey>& keys) {
    // Refused here, because an empty condition would leave the statements built from it with a
    // bare Where.
    if (keys.empty()) throw std::invalid_argument("A komissió listához nincs bizonylat.");
    if (keys.size() == 1) return keyCondition(keys.front());
    std::string condition;
    // Two keys K1 and K2 give ((K1) or (K2)). The outer brackets keep the alternatives together
    // when the caller adds further terms with and.
    for (const PickingDocKey& key : keys)
        condition += (condition.empty() ? "(" : " or (") + keyCondition(key) + ")";
    return "(" + condition + ")";
}

bool PricesWanted(const MatrixText& text, const MatrixRow& customer, bool pricesAsked) {
    if (!pricesAsked) return false;
    // A customer row that was not found has no columns at all, so it counts as one without the
    // mark and prices stay on.
    const auto noPrices = customer.values.find("NEMARAS");
    if (noPrices == customer.values.end() || text::trim(noPrices->second.asString()) != "I")
        return true;
    if (text.IsPreview) return false;
    return core::AskChoice(kPricesQuestion) == 0;
}

std::string PackingText(const MatrixRow& line) {
    const auto unit = [&line](const char* column) {
        // The cast drops fractions, so 0.5 counts as 0 and shows as a dash.
        return static_cast<long long>(line.number(column));
    };
    const long long first = unit("CS_EGYSEG"), second = unit("CS_EGYSEG2"),
                    third = unit("CS_EGYSEG3");
    // Empty only when all three units are below 1. Units of 12, 0 and 6 give 12/-/6, the dash
    // holding the middle place.
    if (first < 1 && second < 1 && third < 1) return {};
    const auto shown = [](long long n) { return n < 1 ? std::string("-") : std::to_string(n); };
    return shown(first) + "/" + shown(second) + "/" + shown(third);
}

// Fills text with the finished list and memo with the closing text. DocTypeCode, DocVersion,
// IsPreview and, for a joint list, DocNumberList must be set in text beforehand.
void BuildPickingList(core::Td& td, MatrixText& text, const std::string& where,
                      const MatrixPrintChoices& choices, std::vector<std::string>& memo) {
    // Bracketed so that the terms added with and below apply to the whole condition, even if it
    // holds a bare or.
    const std::string condition = SqlOf({"(", where, ")"});
    List l;
    // A negative version stands for a joint list.
    l.several = text.DocVersion < 0;
    // Only the first row found is read, so in a joint list that document's customer, date,
    // currency and second discount serve for the whole list.
    l.header = ReadMatrixRow(td, SqlOf({kPickingHeaderSql, "\nWhere ", where}), {});
    l.customer = ReadMatrixRow(td, CustomerSql().front(), {{"kod", l.header.text("UGYFELKOD")}});
    l.prices = PricesWanted(text, l.customer, choices.prices);
    // Every document of the list counts its discounted lines, through the same condition.
    const bool discounted =
        ReadMatrixRow(td, SqlOf({kPickingDiscountedSql, condition, " and ENGEDMENY <> 0"}), {})
                .number("NEMNULLA") > 0 ||
        l.header.number("ENGEDSZAZ2") != 0;
    // A preview shows discounts whatever the dialog holds, but neither preview nor print shows
    // them when there is none.
    l.discount = discounted && (text.IsPreview || choices.discount);
    text.ShowPrices = l.prices;
    text.ShowDiscount = l.discount;
    const std::vector<MatrixRow> rows =
        ReadMatrixRows(td,
                       SqlOf({kPickingLinesSql, "\nWhere ", condition,
                              " and ARU.KOD = FORGSOR.ARUKOD", kPickingLinesOrder}),
                       {});

    // Read before the rows, because its line count has to be in FooterReserve when the loop starts
    // to break pages.
    memo = NoteClosingText(td, text.DocTypeCode, l.header);
    text.ScreenLines.clear();
    text.FooterReserve = static_cast<int>(memo.size());
    appendHeading(td, text, l, text.ScreenLines);
    // The heading's lines already fill part of the first page, so counting starts from them and
    // not from zero.
    text.LinesOnPage = static_cast<int>(text.ScreenLines.size());
    text.NextPageNumber = 2;
    text.RowNumber = 0;

    MatrixCodeLookup codes(td, text::trim(l.customer.text("CSOPORT")), l.header.text("BIZKELT"));
    MatrixNoteTotals totals;
    // Starts from the first row's place so that no gap opens above it; an empty list has no front
    // to read.
    std::string place = rows.empty() ? std::string() : rows.front().text("RAKFOHELY");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const MatrixRow& r = rows[i];
        // Checked before the row is added, so its two lines are not parted by a page break.
        text.BreakPageIfFull(td);
        const std::string partner = codes.partnerCode(r.text("ARUKOD"));
        ++text.RowNumber;
        appendRow(text, l, r, codes.barcode(r), partner, totals);
        text.LinesOnPage += 2;
        // Looks ahead to the next row, so the gap follows the last row of a place, and nothing is
        // added after the final row.
        if (i + 1 < rows.size()) SeparatePlaces(text, rows[i + 1].text("RAKFOHELY"), place);
    }
    appendClosing(l, totals, memo, text.ScreenLines);
}

}  // namespace zerib::printing
