/*
 * Writes a quote version as a single-sheet workbook. BuildQuoteWorkbook runs the line query once
 * and fills one row per line in a single pass, reopening the barcode query for each article. Line
 * totals and the grand total are formulas, so the letters and row numbers in their text must agree
 * with the Column enum and kFirstLineRow. WriteQuoteWorkbook builds the whole book and then saves
 * it; the remaining functions supply file names and texts.
 */
#include "orders/varajanlxls.h"

#include <filesystem>

#include "core/dat.h"
#include "core/docentry.h"
#include "platform/db/query.h"
#include "platform/sheet/workbook.h"
#include "platform/text/floatformat.h"
#include "platform/text/numparse.h"
#include "platform/text/utf8.h"
#include "printing/varajanlp.h"

namespace zerib::orders {

const std::string kVarajanlXlsLinesSql =
    "Select S.ARUKOD, S.ARUNEV, S.ARUNEV2, S.INPUTAR, S.ENGEDMENY, S.NETTOAR, S.MENNYISEG, "
    "A.SZKOD, A.KSHKOD, A.KEPNEV, cast(coalesce(K.RAKTARON, 0) - coalesce(K.FOGLALVA, 0) as "
    "integer) SZABAD_KESZLET " + core::LinesWithArticles("S", "A") +
    " left join KESZLET K on K.ARUKOD = A.KOD and K.RAKTAR = S.RAKTAR Where S.TIPUS = :tipus "
    "And S.BIZONYLAT = :bizonylat And S.VERZIO = :verzio And " + core::LineHasArticle("A") +
    " Order by S.TETELSOR";
const char* const kVarajanlXlsCustomerGroupSql = "Select CSOPORT From UGYFEL Where KOD = :kod";
const char* const kVarajanlXlsBarcodesSql =
    "SELECT VONALKOD FROM ARUEAN WHERE ARUKOD= :arukod ORDER BY VONALKOD";

namespace {

using sheet::HorizontalAlignment;
using sheet::VerticalAlignment;

enum Column { A = 1, B, C, D, E, F, G, H, I, J, K, L, M, N };

// Rows 1 and 2 hold the title and the captions. The total formula names J3 literally, so it has to
// change together with this value.
constexpr int kFirstLineRow = 3;
constexpr double kPictureRowHeight = 90;
constexpr double kRowHeight = 25;

struct HeaderCell {
    Column column;
    const char* text;
    double width;
};
const HeaderCell kHeaderCells[] = {
    {B, "Kód", 10},           {C, "ART", 17},       {D, "A termék megnevezése", 40},
    {E, "Név 2", 20},         {F, "Lista ár", 12},  {G, "Engedmény%", 12},
    {H, "Nettó ár", 12},      {I, "Mennyiség", 12}, {J, "Nettó érték", 12},
    {K, "VTSZ", 12},          {L, "Rend.kód", 24},  {M, "EAN", 12},
    {N, "Szabad készlet", 12}};

// The spreadsheet takes a number written as text by its mask as the number the text shows.
sheet::Value maskedNumber(const char* mask, double value) {
    // The cell gets the value the mask shows: 12.346 under "######.##" is stored as 12.35. A zero
    // leaves no digits under a mask of "#" alone, so an empty text is turned back into 0. Both
    // calls must agree on the decimal point.
    const std::string shown = text::formatFloat(mask, value, text::NumberFormat{'.', ' '});
    return sheet::numberValue(shown.empty() ? 0 : text::toFloat(shown, '.'));
}

void put(sheet::Sheet& s, int row, Column column, sheet::Value value,
         HorizontalAlignment horizontal) {
    // An empty text leaves the cell empty, as the spreadsheet keeps an empty value.
    if (value.kind != sheet::Value::Kind::Text || !value.text.empty())
        s.set(row, column, std::move(value));
    s.setAlignment({row, column, row, column}, {horizontal, VerticalAlignment::Center});
}

void writeHeader(core::Td& td, const QuoteWorkbookHeader& h, sheet::Sheet& s) {
    s.setColumnWidth(A, 16.43);
    s.merge({1, A, 1, D});
    s.set(1, A,
          sheet::textValue(h.quote.number + " sz. árajánlat " + h.customerName + " (" +
                           h.customerCode + ") részére"));
    s.merge({1, E, 1, F});
    s.set(1, E, sheet::textValue(" Kelt: " + h.date));
    s.setRowHeight(2, kRowHeight);
    const bool drovik = td.CegValue("KOD") == "DROVIK";
    for (const HeaderCell& c : kHeaderCells) {
        s.set(2, c.column, sheet::textValue(drovik && c.column == B ? "Drovik kód" : c.text));
        s.setColumnWidth(c.column, c.width);
        s.setAlignment({2, c.column, 2, c.column}, {HorizontalAlignment::Center});
    }
}

// Codes come in ascending order, each followed by ", ", the last one included: two codes give
// "111, 222, ". An article without a barcode gives an empty text, for which put writes no value.
std::string barcodesOf(db::Query& barcodes, const std::string& article) {
    core::Td::OpenQueryParams(barcodes, {"arukod"}, false, {article});
    std::string text;
    for (barcodes.First(); !barcodes.Eof(); barcodes.Next())
        text += barcodes.FieldByName("VONALKOD").AsString() + ", ";
    barcodes.Close();
    return text;
}

void placePicture(core::Td& td, sheet::Sheet& s, int row, const std::string& pictureName) {
    // The name is appended directly, so PicturePath has to end with a separator.
    const std::string file = td.PicturePath + pictureName;
    const bool shown = td.QuoteWithPictures == "I" && !text::trim(pictureName).empty() &&
                       std::filesystem::is_regular_file(file);
    s.setRowHeight(row, shown ? kPictureRowHeight : kRowHeight);
    s.setAlignment({row, A, row, A}, {HorizontalAlignment::General, VerticalAlignment::Center});
    if (shown) s.addPictureInCell(file, row, A);
}

}  // namespace

// Discounts of 10 and 5 give "10+5"; 0 and 5 give "5". The result is text because the two are
// shown side by side, not added up.
std::string QuoteDiscountText(double lineDiscount, double quoteDiscount) {
    std::string text;
    if (lineDiscount != 0) text = text::formatFloat("##.##", lineDiscount);
    if (quoteDiscount != 0)
        text += (text.empty() ? "" : "+") + text::formatFloat("##.##", quoteDiscount);
    return text;
}

std::string QuoteWorkbookDefaultName(const QuoteKey& quote) {
    std::string name = quote.type + "_" + quote.number + ".XLSX";
    // A number with "/" would name a folder, as with the customer's file.
    for (char& c : name)
        if (c == '/') c = '_';
    return name;
}

std::string QuoteWorkbookFileName(const std::string& chosen) {
    // The comparison ignores case, so "a.xlsx" stays as chosen. Another extension is kept and
    // added to: "a.xls" becomes "a.xls.XLSX".
    const std::string extension = text::toUpper(std::filesystem::path(chosen).extension().string());
    return extension == ".XLSX" ? chosen : chosen + ".XLSX";
}

std::string QuoteWorkbookDoneQuestion(const std::string& fileName) {
    return "A file: " + fileName + " elkészült.\nKívánja megnyitni?";
}

void BuildQuoteWorkbook(core::Td& td, const QuoteWorkbookHeader& h, sheet::Workbook& book) {
    db::Query lines(td.db1, "q_forgsorkep");
    lines.SQL().Assign({kVarajanlXlsLinesSql});
    core::Td::OpenQueryParams(lines, {"tipus", "bizonylat", "verzio"}, false,
                              {h.quote.type, h.quote.number, h.quote.version});
    db::Query customer(td.db1, "q_ugyfel");
    customer.SQL().Assign({kVarajanlXlsCustomerGroupSql});
    core::Td::OpenQueryParams(customer, {"kod"}, false, {h.customerCode});
    // Read once, as all the lines belong to one customer. An unknown customer or one without a
    // group gives an empty text, and column L then stays empty without a call to
    // CustomerArticleCode.
    const std::string group = customer.IsEmpty() ? "" : customer.FieldByName("CSOPORT").AsString();
    customer.Close();
    db::Query barcodes(td.db1, "q_ean");
    barcodes.SQL().Assign({kVarajanlXlsBarcodesSql});

    sheet::Sheet& s = book.addSheet("Munka1");
    writeHeader(td, h, s);
    int row = kFirstLineRow;
    // row moves on with the cursor, so after the loop it is the first free row, where the total
    // goes.
    for (lines.First(); !lines.Eof(); lines.Next(), ++row) {
        const auto field = [&](const char* name) -> const db::Field& {
            return lines.FieldByName(name);
        };
        const std::string article = field("ARUKOD").AsString();
        placePicture(td, s, row, field("KEPNEV").AsString());
        put(s, row, B, sheet::textValue(article), HorizontalAlignment::Center);
        put(s, row, C, sheet::textValue(field("SZKOD").AsString()), HorizontalAlignment::Left);
        put(s, row, D, sheet::textValue(field("ARUNEV").AsString()), HorizontalAlignment::Left);
        put(s, row, E, sheet::textValue(field("ARUNEV2").AsString()), HorizontalAlignment::Left);
        put(s, row, F, sheet::numberValue(field("INPUTAR").AsFloat()), HorizontalAlignment::Right);
        put(s, row, G,
            sheet::textValue(QuoteDiscountText(field("ENGEDMENY").AsFloat(), h.quoteDiscount)),
            HorizontalAlignment::Right);
        put(s, row, H, maskedNumber("######.##", field("NETTOAR").AsFloat()),
            HorizontalAlignment::Right);
        put(s, row, I, maskedNumber("######.##", field("MENNYISEG").AsFloat()),
            HorizontalAlignment::Right);
        const std::string r = std::to_string(row);
        put(s, row, J, sheet::formulaValue("=H" + r + "*I" + r), HorizontalAlignment::Right);
        put(s, row, K, sheet::textValue(field("KSHKOD").AsString()), HorizontalAlignment::Right);
        put(s, row, L,
            sheet::textValue(group.empty()
                                 ? std::string()
                                 : printing::CustomerArticleCode(td, article, group, h.date)),
            HorizontalAlignment::Right);
        put(s, row, M, sheet::textValue(barcodesOf(barcodes, article)), HorizontalAlignment::Left);
        put(s, row, N, maskedNumber("######", field("SZABAD_KESZLET").AsFloat()),
            HorizontalAlignment::Right);
    }
    lines.Close();
    s.set(row, D, sheet::textValue("Nettó összesen"));
    // With three lines in rows 3 to 5, row is 6 here and the formula reads =SUM(J3:J5).
    s.set(row, J, sheet::formulaValue("=SUM(J3:J" + std::to_string(row - 1) + ")"));
    // Done after the rows are written, since the fit depends on the contents; it replaces the
    // widths writeHeader set.
    s.fitColumn(L);
    s.fitColumn(M);
}

void WriteQuoteWorkbook(core::Td& td, const QuoteWorkbookHeader& header,
                        const std::string& fileName) {
    sheet::Workbook book;
    BuildQuoteWorkbook(td, header, book);
    // Saving comes after the build has finished, so a failure while building leaves an existing
    // file of that name untouched.
    book.save(fileName, sheet::Format::Xlsx);
}

}  // namespace zerib::orders
