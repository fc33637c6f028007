// The old binary .xls writer, checked by reading its files back with xlrd and freexl (readers
// no one here wrote) and with our own reader of every sheet.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <tuple>
#include <string>
#include <vector>

#include "platform/sheet/workbook.h"
#include "platform/sheet/worksheet.h"
#include "tempdir.h"
#include "workbookfixture.h"
#include "xlsformula.h"

using namespace zerib;
using namespace zerib::test;
using sheet::Value;

namespace {

std::set<std::string> describeXls(const std::string& path) {
    return describe(path, "describe_xls.py");
}

void expectFacts(const std::set<std::string>& facts, const std::vector<std::string>& wanted) {
    for (const std::string& fact : wanted)
        EXPECT_TRUE(facts.count(fact)) << fact << "\nread:\n" << joined(facts).substr(0, 4000);
}

// Our reader gives back every sheet with the names and values written.
void expectReadBack(const sheet::Workbook& written, const std::string& path) {
    const sheet::Workbook read = sheet::Workbook::open(path);
    ASSERT_EQ(read.sheets().size(), written.sheets().size());
    for (std::size_t i = 0; i < read.sheets().size(); ++i) {
        EXPECT_EQ(read.sheets()[i].name(), written.sheets()[i].name());
        EXPECT_TRUE(read.sheets()[i].rows() == written.sheets()[i].rows())
            << written.sheets()[i].name();
    }
}

}  // namespace

TEST(XlsWriting, XlrdReadsSheetsTypesValuesAndSizes) {
    TempDir dir;
    const std::string path = (dir / "lista.xls").string();
    fixtureWorkbook().save(path, sheet::Format::Xls);
    EXPECT_EQ(sheet::formatOfFile(path), sheet::Format::Xls);
    const std::set<std::string> facts = describeXls(path);
    const std::string first = "Vevők és szállítók egyenlege 20";
    expectFacts(facts, {
                           "sheet|" + first,
                           "sheet|Bevétel_kiadás_ _2026_",
                           "sheet|Adatok",
                           "sheet|ADATOK (2)",
                           "cell|" + first + "|A1|s|007",
                           "cell|" + first + "|B1|s|700",
                           "cell|" + first + "|C1|n|3.14159",
                           "cell|" + first + "|D1|d|2026-12-13 00:00:00",
                           "cell|" + first + "|F1|s|őűŐŰ árvíztűrő",
                           "cell|" + first + "|A3|n|-1234567.5",
                           "cell|" + first + "|C3|d|2026-03-01 14:30:05",
                           "width|" + first + "|A|16.43",
                           "height|" + first + "|2|90",
                           "cell|Bevétel_kiadás_ _2026_|A1|s|második",
                           "cell|Adatok|A1|n|1",
                           "cell|ADATOK (2)|B2|s|negyedik",
                       });
    // The empty value is no cell at all.
    for (const std::string& fact : facts) EXPECT_EQ(fact.find("|E1|"), std::string::npos) << fact;

    // One content in both formats: the same cells, types and values as the .xlsx holds.
    const std::string xlsx = (dir / "lista.xlsx").string();
    fixtureWorkbook().save(xlsx, sheet::Format::Xlsx);
    const auto cells = [](const std::set<std::string>& all) {
        std::set<std::string> out;
        for (const std::string& fact : all)
            if (fact.rfind("cell|", 0) == 0 || fact.rfind("sheet|", 0) == 0) out.insert(fact);
        return out;
    };
    EXPECT_EQ(cells(facts), cells(describe(xlsx)));
}

TEST(XlsWriting, FreexlReadsTheFirstSheetAndOurReaderEverySheet) {
    TempDir dir;
    const std::string path = (dir / "lista.xls").string();
    const sheet::Workbook written = fixtureWorkbook();
    written.save(path, sheet::Format::Xls);

    // The price-list import's reader of the first sheet: dates as text, numbers as numbers.
    const sheet::Worksheet first = sheet::Worksheet::openFirst(path);
    EXPECT_EQ(first.text("A", 1), "007");
    EXPECT_EQ(first.value("C", 1), 3.14159);
    EXPECT_EQ(first.text("D", 1), "2026-12-13");
    EXPECT_EQ(first.text("F", 1), "őűŐŰ árvíztűrő");
    EXPECT_EQ(first.value("A", 3), -1234567.5);
    EXPECT_EQ(first.find(5, 1), nullptr);

    expectReadBack(written, path);
    const sheet::Workbook read = sheet::Workbook::open(path);
    EXPECT_EQ(read.sheets()[0].at(1, 4).kind, Value::Kind::Date);
    EXPECT_EQ(sheet::shownText(read.sheets()[0].at(3, 3)), "2026.03.01 14:30:05");
}

TEST(XlsWriting, MergesAlignmentsBooleanAndFormula) {
    TempDir dir;
    const std::string path = (dir / "rendeles.xls").string();
    sheet::Workbook book;
    sheet::Sheet& s = book.addSheet("Rendelés");
    s.setRow(1, {sheet::textValue("Cikk"), sheet::numberValue(2), sheet::booleanValue(true)});
    s.set(4, 2, sheet::formulaValue("=SUM(B1:B3)"));
    s.set(6, 1, sheet::textValue("Összesen"));
    s.merge({6, 1, 6, 3});
    s.setAlignment({6, 1, 6, 3}, {sheet::HorizontalAlignment::Center});
    s.setAlignment({1, 2, 1, 2},
                   {sheet::HorizontalAlignment::Right, sheet::VerticalAlignment::Top});
    book.addSheet("Üres");
    book.save(path, sheet::Format::Xls);
    expectFacts(describeXls(path), {
                                       "sheet|Üres",
                                       "size|Üres|0|0",
                                       "merge|Rendelés|A6:C6",
                                       "align|Rendelés|A6|center|None",
                                       "align|Rendelés|C6|center|None",
                                       "align|Rendelés|B1|right|top",
                                       "cell|Rendelés|C1|b|1",
                                       // The formula's stored result.
                                       "cell|Rendelés|B4|n|2",
                                   });
}

// Strings past the first record of the shared-string table go on in continuation records,
// some split between two records: narrow ones, Hungarian ones of two bytes a letter, and
// texts longer than a record.
TEST(XlsWriting, SharedStringsOverTheContinuationBoundary) {
    TempDir dir;
    const std::string path = (dir / "sok.xls").string();
    sheet::Workbook book;
    sheet::Sheet& s = book.addSheet("Szövegek");
    for (int i = 1; i <= 10000; ++i)
        s.set(i, 1,
              sheet::textValue(i % 3 ? "Cikk " + std::to_string(i)
                                     : "Tükörfúrógép ŐŰ " + std::to_string(i * 7919)));
    const auto hungarian = [](std::size_t letters) {
        std::string text;
        for (std::size_t i = 0; i < letters; ++i) text += i % 10 == 9 ? " " : "ű";
        return text;
    };
    std::string narrowText;
    for (int i = 0; narrowText.size() < 9000; ++i) narrowText += "Számla " + std::to_string(i);
    // 9 000 letters of two bytes: over three records.
    s.set(1, 2, sheet::textValue(hungarian(9000)));
    s.set(2, 2, sheet::textValue(narrowText));
    s.set(3, 2, sheet::textValue("Cikk 1"));  // shared with A1
    book.save(path, sheet::Format::Xls);

    std::vector<std::string> wanted;
    for (const auto& [row, cells] : s.rows())
        for (const auto& [column, value] : cells)
            wanted.push_back("cell|Szövegek|" + sheet::columnLetters(column) + std::to_string(row) +
                             "|s|" + value.text);
    expectFacts(describeXls(path), wanted);

    // Our reader takes a text over at most two records.
    EXPECT_THROW(sheet::Workbook::open(path), sheet::SheetError);
    s.set(1, 2, sheet::textValue(hungarian(8000)));
    book.save(path, sheet::Format::Xls);
    expectReadBack(book, path);
}

TEST(XlsWriting, ExactlyTheRowsAndColumnsOfTheFormat) {
    TempDir dir;
    const std::string path = (dir / "teli.xls").string();
    sheet::Workbook book;
    sheet::Sheet& s = book.addSheet("Teli");
    for (int row = 1; row <= 65536; ++row) s.set(row, 1, sheet::numberValue(row));
    s.set(1, 256, sheet::textValue("utolsó oszlop"));
    s.set(65536, 256, sheet::textValue("utolsó cella"));
    book.save(path, sheet::Format::Xls);
    expectFacts(describeXls(path), {
                                       "size|Teli|65536|256",
                                       "cell|Teli|A65536|n|65536",
                                       "cell|Teli|IV1|s|utolsó oszlop",
                                       "cell|Teli|IV65536|s|utolsó cella",
                                   });
    expectReadBack(book, path);

    // One past the format's last row or column, or a text too long: an error naming the cell,
    // and the file written before kept as it was, no temporary file beside it.
    const std::string before = bytesOf(path);
    struct Case {
        int row, column;
        const char* cell;
    };
    for (const Case& c :
         {Case{65537, 1, "Teli!A65537"}, Case{1, 257, "Teli!IW1"}, Case{2, 2, "Teli!B2"}}) {
        sheet::Workbook over;
        // B2: a text longer than a cell of the format holds (32 767 letters).
        over.addSheet("Teli").set(
            c.row, c.column,
            c.column == 2 ? sheet::textValue(std::string(32768, 'x')) : sheet::numberValue(1));
        try {
            over.save(path, sheet::Format::Xls);
            ADD_FAILURE() << c.cell << " was saved";
        } catch (const sheet::SheetError& e) {
            EXPECT_NE(std::string(e.what()).find(c.cell), std::string::npos) << e.what();
        }
    }
    sheet::Workbook wideColumn;
    wideColumn.addSheet("Teli").setColumnWidth(257, 10);
    EXPECT_THROW(wideColumn.save(path, sheet::Format::Xls), sheet::SheetError);
    EXPECT_EQ(bytesOf(path), before);
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path()))
        ++files;
    EXPECT_EQ(files, 1);
}

// A stream past the 109 sectors of allocation table the document's header lists: the further
// table sectors are listed in sectors of their own.
TEST(XlsWriting, AWorkbookOfManySectorsReadsBack) {
    TempDir dir;
    const std::string path = (dir / "nagy.xls").string();
    sheet::Workbook book;
    sheet::Sheet& s = book.addSheet("Nagy");
    for (int row = 1; row <= 65536; ++row)
        for (int column = 1; column <= 8; ++column)
            s.set(row, column, sheet::numberValue(row * 10 + column));
    book.save(path, sheet::Format::Xls);
    EXPECT_GT(std::filesystem::file_size(path), 109u * 128 * 512);
    expectReadBack(book, path);
}

// A stored .xls completed and written again as .xls: every sheet keeps its cells.
TEST(XlsWriting, AStoredWorkbookCompletedAndWrittenAgain) {
    TempDir dir;
    const std::string path = (dir / "arlista.xls").string();
    sheet::Workbook book = sheet::Workbook::open(fixture("basic.xls"));
    book.sheets()[0].set(8, 1, sheet::textValue("pótlás"));
    book.sheets()[0].set(8, 3, sheet::dateValue(2026, 12, 31));
    book.save(path, sheet::Format::Xls);
    expectFacts(describeXls(path), {
                                       "sheet|Árlista",
                                       "sheet|Másik",
                                       "cell|Árlista|B3|s|Tükörfúrógép ÁÉÍÓÖŐÚÜŰ",
                                       "cell|Árlista|D2|n|5991234567890",
                                       "cell|Árlista|D3|s|5990000000017",
                                       "cell|Árlista|A8|s|pótlás",
                                       "cell|Árlista|C8|d|2026-12-31 00:00:00",
                                       "cell|Másik|A1|s|nem ez",
                                   });
    expectReadBack(book, path);
}

namespace {

// Our workbook reader's cells as describe_xls.py gives xlrd's: "cell|sheet|B2|n|1851.75".
std::set<std::string> cellFacts(const sheet::Workbook& book) {
    const std::map<std::string, std::string> errorCodes{{"#NULL!", "0"}, {"#DIV/0!", "7"},
                                                        {"#VALUE!", "15"}, {"#REF!", "23"},
                                                        {"#NAME?", "29"},  {"#NUM!", "36"},
                                                        {"#N/A", "42"}};
    std::set<std::string> out;
    for (const sheet::Sheet& s : book.sheets()) {
        for (const auto& [row, cells] : s.rows()) {
            for (const auto& [column, v] : cells) {
                std::string kind, value;
                char text[64];
                switch (v.kind) {
                    case Value::Kind::Number:
                        std::snprintf(text, sizeof text, "%.15g", v.number);
                        kind = "n", value = text;
                        break;
                    case Value::Kind::Boolean:
                        kind = "b", value = v.number != 0 ? "1" : "0";
                        break;
                    case Value::Kind::Error:
                        kind = "e", value = errorCodes.at(v.text);
                        break;
                    case Value::Kind::Date: {
                        const sheet::DateParts p = sheet::datePartsOf(v.number);
                        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", p.year,
                                      p.month, p.day, p.hour, p.minute,
                                      static_cast<int>(std::lround(p.second)));
                        kind = "d", value = text;
                        break;
                    }
                    default:
                        kind = "s", value = v.text;
                }
                out.insert("cell|" + s.name() + "|" + sheet::columnLetters(column) +
                           std::to_string(row) + "|" + kind + "|" + value);
            }
        }
    }
    return out;
}

}  // namespace

// Formula cells of a workbook LibreOffice saved in the old format read as the results it stored
// with them (fixtures/make_fixtures.py): numbers, Hungarian texts (one longer than a record), a
// truth value, an error, a date, one formula over many rows and one on the second sheet; every
// cell as xlrd reads it.
TEST(XlsReading, FormulaCellsReadAsTheResultsStoredWithThem) {
    const std::string path = fixture("formulas.xls");
    std::set<std::string> xlrd;
    for (const std::string& fact : describeXls(path))
        // An empty text is no cell to our reader.
        if (fact.rfind("cell|", 0) == 0 && fact.substr(fact.size() - 3) != "|s|")
            xlrd.insert(fact);
    EXPECT_EQ(xlrd.size(), 71u);
    EXPECT_EQ(cellFacts(sheet::Workbook::open(path)), xlrd);

    const sheet::Worksheet first = sheet::Worksheet::openFirst(path);
    EXPECT_EQ(first.value("C", 2), 1851.75);
    EXPECT_EQ(first.text("D", 2), "Őszibarack A-1");
    EXPECT_EQ(first.value("E", 2), 1);
    EXPECT_EQ(first.text("F", 2), "#DIV/0!");
    EXPECT_THROW(first.value("F", 2), sheet::SheetError);
    EXPECT_EQ(first.text("G", 2), "2026-12-15 12:00:00");
    EXPECT_EQ(first.text("H", 2), "");
    std::string letters;
    for (int i = 0; i < 5000; ++i) letters += "ű";
    EXPECT_EQ(first.text("D", 3), letters);
    EXPECT_EQ(first.value("C", 30), 615);
    for (const char* column : {"B", "C", "D", "E", "F", "G", "H"})
        EXPECT_TRUE(first.readable(column, 2)) << column;
}

// A stored result the reader cannot read (a kind the format does not know) is no value: the
// first sheet's cell is unreadable, never empty or 0, and the workbook model holds "#N/A".
TEST(XlsReading, AFormulaResultThatCannotBeReadIsNoValue) {
    TempDir dir;
    for (const auto& [row, column, letter] :
         {std::tuple{1, 2, "C"}, std::tuple{1, 3, "D"}, std::tuple{29, 2, "C"}}) {
        const std::string address = std::string(letter) + std::to_string(row + 1);
        SCOPED_TRACE(address);
        const std::filesystem::path path = dir / "hibas.xls";
        ASSERT_TRUE(test::copyWithUnknownFormulaResult(fixture("formulas.xls"), path, row, column));
        const sheet::Worksheet first = sheet::Worksheet::openFirst(path.string());
        EXPECT_FALSE(first.readable(letter, row + 1));
        EXPECT_EQ(first.text(letter, row + 1), "");
        try {
            first.value(letter, row + 1);
            ADD_FAILURE() << "read";
        } catch (const sheet::SheetError& e) {
            EXPECT_EQ(std::string(e.what()), "A(z) " + address + " cella értéke nem olvasható");
        }
        EXPECT_TRUE(first.readable("B", row + 1));
        EXPECT_EQ(first.value("B", 2), 1234.5);
        const sheet::Workbook book = sheet::Workbook::open(path.string());
        EXPECT_EQ(book.sheets()[0].at(row + 1, column + 1),
                  (Value{Value::Kind::Error, 0, "#N/A"}));
        EXPECT_EQ(book.sheets()[1].at(1, 1), sheet::numberValue(1235.5));
    }
}
