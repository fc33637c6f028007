/*
 * Reads database rows into column maps and turns them into address, remark and closing lines,
 * rounded line values and running totals. The header row steers much of this: its currency decides
 * the rounding, and its own address fields stand in where the customer row has no delivery data.
 * The append functions add to the caller's vector without counting lines, while SeparatePlaces
 * also moves the page's line count. MatrixCodeLookup holds two statements open to reuse, so one
 * object should serve a whole list of lines.
 */
#include "printing/matrixnoteparts.h"

#include <filesystem>

#include "core/altproc.h"
#include "core/customerlookups.h"
#include "core/dat.h"
#include "core/yearfiles.h"
#include "platform/text/utf8.h"
#include "printing/matrixcodes.h"
#include "printing/matrixformat.h"
#include "printing/matrixinvoiceparts.h"
#include "printing/matrixtext.h"
#include "printing/szamla.h"

namespace zerib::printing {

namespace {

std::string joinedMatrixnoteparts(const std::vector<std::string>& lines) {
    std::string sql;
    // The line feed goes in front of every part but the first, which keeps the last word of one
    // line apart from the first word of the next.
    for (const std::string& line : lines) sql += (sql.empty() ? "" : "\n") + line;
    return sql;
}

MatrixRow rowOfMatrixnoteparts(db::Statement& q) {
    MatrixRow row;
    const std::vector<db::FieldInfo>& fields = q.fields();
    // emplace leaves a key that is already there alone, which is what makes the first of two
    // equally named columns count. Assigning by index would let the later one win.
    for (std::size_t i = 0; i < fields.size(); ++i) row.values.emplace(fields[i].name, q.value(i));
    return row;
}

// Two cells of 40 characters make one 80 character row, the right one set against the right edge.
std::string pair(const std::string& left, const std::string& right) {
    return LeftAligned(left, 40) + RightAligned(right, 40);
}

}  // namespace

std::string SqlOf(std::initializer_list<std::string_view> parts) {
    std::string sql;
    for (std::string_view part : parts) sql.append(part);
    return sql;
}

std::vector<MatrixRow> ReadMatrixRows(core::Td& td, const std::string& sql,
                                      const MatrixParams& params) {
    db::Statement q(td.db1, sql);
    for (const auto& [name, value] : params) q.setParam(name, value);
    q.open();
    std::vector<MatrixRow> rows;
    while (q.fetch()) rows.push_back(rowOfMatrixnoteparts(q));
    // No rows give an empty vector, so a caller has to test before it takes the front.
    return rows;
}

MatrixRow ReadMatrixRow(core::Td& td, const std::string& sql, const MatrixParams& params) {
    db::Statement q(td.db1, sql);
    for (const auto& [name, value] : params) q.setParam(name, value);
    q.open();
    return q.fetch() ? rowOfMatrixnoteparts(q) : MatrixRow{};
}

bool IsForint(const MatrixRow& header) {
    return text::trim(header.text("DEVIZANEM")) == "HUF";
}

double RoundedPrice(const MatrixRow& header, double price) {
    // Forint amounts go to whole units with halves away from zero, so 2.5 becomes 3; other
    // currencies keep two decimals.
    if (IsForint(header)) return static_cast<double>(core::RoundHalfAway(price));
    return core::RoundDecimals(2, price);
}

MatrixNoteValues NoteValuesOf(const MatrixRow& header, double quantity, double listPrice,
                              double netPrice) {
    MatrixNoteValues v;
    v.listPrice = listPrice;
    v.netPrice = netPrice;
    // A value prints rounded as the document's amounts round, and the totals add up these.
    v.listValue = RoundedPrice(header, quantity * v.listPrice);
    v.netValue = RoundedPrice(header, quantity * v.netPrice);
    return v;
}

void MatrixNoteTotals::add(const MatrixNoteValues& v, double lineQuantity) {
    list += v.listValue;
    net += v.netValue;
    // Taken from the two rounded values and not from a percentage, so list minus discount equals
    // net in the totals as well.
    discount += v.listValue - v.netValue;
    quantity += lineQuantity;
}

// Both statements are built once here and then run again for each article with new parameters; the
// group and date stay fixed for the object's life.
MatrixCodeLookup::MatrixCodeLookup(core::Td& td, std::string group, std::string date)
    : partner_(td.db1, joinedMatrixnoteparts(PartnerCodeSql())),
      barcode_(td.db1, joinedMatrixnoteparts(BarcodeSql())),
      group_(std::move(group)),
      date_(std::move(date)) {}

std::string MatrixCodeLookup::partnerCode(const std::string& article) {
    // A document without a customer (a transfer) has no group and so no partner codes.
    if (text::trim(group_).empty()) return {};
    partner_.setParam("arukod", article);
    partner_.setParam("ugyfel", group_);
    partner_.setParam("mikortol", date_);
    partner_.open();
    std::string code;
    if (partner_.fetch()) code = partner_.value(0).asString();
    // Closed after the one row that is needed, so the next article can set its parameters and open
    // the statement afresh. An article without a code gives an empty string.
    partner_.close();
    return code;
}

std::string MatrixCodeLookup::barcode(const MatrixRow& line) {
    // A line with its own EAN costs no query; the article's barcode is looked up just for the
    // others.
    if (!line.blank("EAN")) return line.text("EAN");
    barcode_.setParam("arukod", line.text("ARUKOD"));
    barcode_.open();
    std::string code;
    if (barcode_.fetch()) code = barcode_.value(0).asString();
    barcode_.close();
    return code;
}

std::string NoteAuthorRow(core::Td& td, const MatrixRow& header) {
    std::string name;
    core::UserDisplayName(td, header.text("JUZER"), false, name);
    return LeftAligned("Készítette:" + name, 66) + header.text("NYOMTPELD") + ". nyomtatás";
}

void AppendNoteAddress(core::Td& td, const MatrixRow& header, const MatrixRow& customer,
                       std::vector<std::string>& out) {
    const std::string name =
        customer.blank("SZNEV") ? header.text("UGYFELNEV") : customer.text("SZNEV");
    const std::string place = customer.blank("SZVAROS")
                                  ? header.text("UGYFELIRSZ") + " " + header.text("UGYFELVARO")
                                  : customer.text("SZIRSZAM") + " " + customer.text("SZVAROS");
    // The customer's delivery street counts only together with a delivery name. If either is
    // blank, the street stored in the document header prints.
    const std::string street = customer.blank("SZUTCA") || customer.blank("SZNEV")
                                   ? header.text("UGYFELUTCA")
                                   : customer.text("SZUTCA");
    out.push_back("Szállító adatai:" + Repeated(" ", 48) + "Szállítási cím:");
    out.push_back(pair(FirstChars(td.CegValue("NEV"), 40), FirstChars(name, 40)));
    out.push_back(pair(td.CegValue("IRSZAM") + " " + td.CegValue("VAROS"), FirstChars(place, 40)));
    out.push_back(pair(Repeated(" ", 5) + td.CegValue("UTCA"), street));
    out.push_back(pair("Bizonylat kelte: " + header.text("BIZKELT"),
                       header.text("UGYFELKOD") + " " + " kódú vevő központja :"));
}

void AppendNoteRemarks(const MatrixRow& header, const std::string& extraLine,
                       std::vector<std::string>& out) {
    const std::string contract = text::trim(header.text("SZERZODES"));
    // Trimmed before the cut, so leading blanks do not use up the 160 characters. The length test
    // below sees the cut text: 80 characters print plain, 81 print condensed.
    const std::string comment = FirstChars(text::trim(header.text("KOMMENT")), 160);
    if (contract.empty() && comment.empty() && extraLine.empty()) return;
    if (!contract.empty()) out.push_back(header.text("SZERZODES"));
    if (text::charCount(comment) > 80)
        out.push_back(MatrixCode("CONDBE") + comment + MatrixCode("CONDKI"));
    else if (!comment.empty())
        out.push_back(comment);
    if (!extraLine.empty()) out.push_back(extraLine);
    // Only the closing dashes are added here; the caller prints the opening ones before the call,
    // as appendHeading does for the picking list.
    out.push_back(Repeated("-", 79));
}

std::vector<std::string> NoteClosingText(core::Td& td, const std::string& type,
                                         const MatrixRow& header) {
    std::vector<std::string> lines = LoadMatrixEndText(td, type).lines;
    const std::string sample = td.ProgramPath + "MINTAARU.TXT";
    // The comment is upper-cased first, so the words match however they were typed. The file is
    // looked for only after the comment matches.
    if (text::toUpper(header.text("KOMMENT")).find("MINTA ÁRU") != std::string::npos &&
        std::filesystem::exists(sample))
        core::LoadTextFile(sample, lines, false);
    return lines;
}

void SeparatePlaces(MatrixText& text, const std::string& place, std::string& remembered) {
    // The caller has to fill remembered with the first row's place beforehand; left empty, it
    // would put two blank lines above the first row that has a place.
    if (place == remembered) return;
    text.ScreenLines.insert(text.ScreenLines.end(), {"", ""});
    remembered = place;
    // The blank lines take up paper like printed ones, so they must enter the count that page
    // breaks go by.
    text.LinesOnPage += 2;
}

}  // namespace zerib::printing
