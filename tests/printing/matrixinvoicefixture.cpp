/*
 * Stores invoices and receipts in the test database and turns them into the bytes a dot-matrix
 * printer would get, for comparison with golden files. document() inserts the rows and then
 * overwrites header columns, setLine() alters stored lines, and built() picks the text builder
 * from the type and the stored date. Documents must therefore be stored before built() is called.
 * The golden texts depend on the company, customer and closing text data that the constructor
 * prepares.
 */
#include "matrixinvoicefixture.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/dat.h"
#include "platform/db/statement.h"
#include "platform/text/numberformat.h"
#include "printing/matrixinvoice.h"

namespace zerib::test {

namespace {

// Each column name serves as its own parameter name, so {A, B} becomes "SET A = :A, B = :B". The
// key parameters need names that no column has, which is why the callers prefix them with k_.
// Table and condition go into the SQL as plain text.
void update(core::Td& td, const std::string& table, const std::string& where,
            const std::map<std::string, db::Value>& columns,
            const std::vector<std::pair<std::string, db::Value>>& keys) {
    // With no columns the statement would read "SET  WHERE", which is not valid SQL, so an empty
    // map changes nothing.
    if (columns.empty()) return;
    std::string sql = "UPDATE " + table + " SET ";
    for (const auto& [column, value] : columns)
        sql += (sql.ends_with("SET ") ? "" : ", ") + column + " = :" + column;
    db::Statement q(td.db1, sql + " WHERE " + where);
    for (const auto& [column, value] : columns) q.setParam(column, value);
    for (const auto& [name, value] : keys) q.setParam(name, value);
    q.execute();
}

}  // namespace

MatrixInvoiceFixture::MatrixInvoiceFixture() {
    text::setNumberFormat({'.', ' '});
    td.ProgramPath = dir.path().string() + "/";
    // The customer delivers elsewhere, the company has a web address, and the invoice types
    // close with a text file.
    exec(
        "UPDATE UGYFEL SET SZNEV = 'Alfa Raktár', SZIRSZAM = '2040', SZVAROS = 'Budaörs', "
        "SZUTCA = 'Gyár utca 2.' WHERE KOD = 'V000001'");
    exec("UPDATE CEG SET WWW = 'www.minta-kft.hu'");
    // Reopening runs the company query again, so that the row held by the data module includes the
    // new web address.
    td.q_ceg.Close();
    td.q_ceg.Open();
    std::ofstream(dir.path() / "szamla.txt") << "Köszönjük a vásárlást!\n\nMinta Kft.\n";
    // The file name must match the file written above into the program folder. EBK, which
    // goldenDocuments() also stores, gets no closing text here.
    exec("UPDATE SZ_BIZTIP SET VEGSZOVEG = 'szamla.txt' WHERE KOD IN ('EBN', 'VBN', 'EBY')");
}

void MatrixInvoiceFixture::longInvoice(const std::string& type, const std::string& number,
                                       const Columns& columns) {
    std::vector<DocLine> lines;
    // The net price is passed ready calculated: 3000 less the line discount of 10 percent is 2700.
    lines.push_back({.article = "A001",
                     .quantity = 3,
                     .netPrice = 2700,
                     .inputPrice = 3000,
                     .discount = 10,
                     .name = "Csavarhúzó készlet, 6 részes, krómvanádium acél"});
    // Nineteen more lines alternate between K001 and B001, with quantities 1 to 19 and prices
    // 1000.4 to 1018.4. With the first line's 8100, document() arrives at a net total of 200456.
    for (int i = 0; i < 19; ++i)
        lines.push_back({.article = i % 2 ? "B001" : "K001",
                         .quantity = static_cast<double>(i + 1),
                         .netPrice = 1000.4 + i,
                         .inputPrice = 1000.4 + i,
                         .name = i % 2 ? "Ragasztó" : "Barkácsolók kézikönyve"});
    document({.type = type, .number = number, .printCount = 2, .secondDiscount = 5}, lines,
             columns);
}

void MatrixInvoiceFixture::goldenDocuments() {
    longInvoice("EBN", "E000201",
                {{"UGYNOK", "TK"}, {"SZERZODES", "R-2026/14"}, {"KOMMENT", "Hétfőn szállítva"}});
    const std::vector<DocLine> returned{{.article = "A002",
                                         .quantity = 2,
                                         .netPrice = 15000,
                                         .inputPrice = 15000,
                                         .name = "Fúrógép 750 W"},
                                        {.article = "B002",
                                         .quantity = 1.5,
                                         .netPrice = 2990,
                                         .inputPrice = 2990,
                                         .name = "Falfesték fehér"}};
    // The two returns differ only in number and stored version, so any other difference in their
    // texts comes from the version. The lines add up to 30000 + 4485 = 34485 net. The gross is
    // given as 43796 because document() would store 34485 * 1.27 = 43795.95.
    for (const auto& [number, version] :
         {std::pair{"R000301", "5.5.28.17"}, std::pair{"R000302", "5.5.28.16"}})
        document({.type = "VBN", .number = number, .baseNumber = "E000201"}, returned,
                 {{"VERSION", version}, {"NETTOFT", 34485}, {"BRUTTOFT", 43796}});
    // The address and tax number are emptied explicitly, since leaving them out would keep the
    // values of V000001 that document() fills in.
    document({.type = "EBY", .number = "Y000401"}, returned,
             {{"UGYFELKOD", "9999999"},
              {"UGYFELNEV", "KP. ÜGYFÉL"},
              {"UGYFELIRSZ", ""},
              {"UGYFELVARO", ""},
              {"UGYFELUTCA", ""},
              {"UGYFELADO", ""},
              {"FIZMOD", "1"}});
    // Same type and lines on two neighbouring days: built() passes the date to
    // ChooseMatrixBuilder(), so the pair covers both sides of that day change. The date also
    // reaches SZAMLAKELT and AFAKELT through the header.
    for (const auto& [number, date] :
         {std::pair{"K000501", "2012.11.18"}, std::pair{"K000502", "2012.11.19"}})
        document({.type = "EBK", .number = number, .date = date}, returned, {{"FIZMOD", "1"}});
}

void MatrixInvoiceFixture::document(const DocHeader& header, const std::vector<DocLine>& lines,
                                    const Columns& columns) {
    // The row has to exist first, because the header columns are set by an UPDATE afterwards.
    insertDocument(td, header, lines);
    double net = 0;
    for (const DocLine& line : lines) net += line.quantity * line.netPrice;
    Columns all{{"UGYFELKOD", "V000001"},
                {"UGYFELNEV", "Alfa Építő Kft."},
                {"UGYFELIRSZ", "1111"},
                {"UGYFELVARO", "Budapest"},
                {"UGYFELUTCA", "Bartók Béla út 12."},
                {"UGYFELADO", "23456787-2-41"},
                {"NETTOFT", net},
                {"BRUTTOFT", net * 1.27},
                {"VERSION", "5.6.0.0"},
                {"SZAMLAKELT", header.date},
                {"FIZHATIDO", "2026.03.17"},
                {"AFAKELT", header.date},
                {"SZAMLASZAM", header.number},
                {"FIZMOD", "2"},
                {"DEVIZANEM", "HUF"},
                {"AFAS", "I"},
                {"ELOLEG", 0}};
    // The caller's values replace the defaults, and columns without a default are added. A caller
    // that changes the lines' total by hand must pass NETTOFT and BRUTTOFT itself.
    for (const auto& [column, value] : columns) all[column] = value;
    update(td, "FORGFEJ", "TIPUS = :k_tipus AND BIZONYLAT = :k_biz AND VERZIO = :k_ver", all,
           {{"k_tipus", header.type}, {"k_biz", header.number}, {"k_ver", header.version}});
}

void MatrixInvoiceFixture::setLine(const std::string& type, const std::string& number,
                                   int lineNumber, const Columns& columns) {
    // The version is not part of the condition, so the line changes in every stored version of the
    // document.
    update(td, "FORGSOR", "TIPUS = :k_tipus AND BIZONYLAT = :k_biz AND TETELSOR = :k_sor", columns,
           {{"k_tipus", type}, {"k_biz", number}, {"k_sor", lineNumber}});
}

printing::MatrixText MatrixInvoiceFixture::built(const std::string& type, const std::string& number,
                                                 bool preview) {
    // MAX without grouping returns one row even when nothing matches, so the single fetch needs no
    // check. With several versions the latest date decides the builder.
    db::Statement date(td.db1,
                       "SELECT MAX(BIZKELT) FROM FORGFEJ WHERE TIPUS = :t AND BIZONYLAT = :b");
    date.setParam("t", type);
    date.setParam("b", number);
    date.open();
    date.fetch();
    printing::MatrixText text;
    text.DocTypeCode = type;
    text.DocNumber = number;
    text.DocVersion = 1;
    text.IsPreview = preview;
    std::vector<std::string> endText;
    if (printing::ChooseMatrixBuilder(type, date.value(0).asString()) ==
        printing::MatrixBuilder::Receipt)
        printing::BuildMatrixReceipt(td, text, endText);
    else
        printing::BuildMatrixInvoice(td, text, endText);
    // The markup exists only once the builder has run, so translation comes last. The end text
    // stays local and is not returned.
    text.TranslateMarkup();
    return text;
}

std::string MatrixInvoiceFixture::printed(const printing::MatrixText& text) {
    return text.PrintedBytes(false, true);
}

std::string MatrixInvoiceFixture::golden(const std::string& name) {
    // A missing golden file reads as an empty string, so it shows up as a mismatch with any text
    // that is not empty.
    return bytesOf(std::filesystem::path(ZERIB_MATRIX_INVOICE_FIXTURES) / name);
}

std::string MatrixInvoiceFixture::bytesOf(const std::filesystem::path& file) {
    // Binary mode keeps the bytes as stored. Text mode would change line ends on Windows and spoil
    // the comparison.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace zerib::test
