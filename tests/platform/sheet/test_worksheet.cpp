#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "platform/sheet/workbook.h"
#include "platform/sheet/worksheet.h"
#include "tempdir.h"
#include "workbookfixture.h"

using namespace zerib;
using sheet::Worksheet;
using test::fixture;

namespace {

struct WorksheetCase {
    const char* file;
    int lastRow;  // the old format keeps no formatted empty cells
};

class SheetReading : public ::testing::TestWithParam<WorksheetCase> {};

}  // namespace

TEST_P(SheetReading, FirstSheetCellByCell) {
    const Worksheet sheet = Worksheet::openFirst(fixture(GetParam().file));
    EXPECT_EQ(sheet.usedLastRow(), GetParam().lastRow);
    struct Case {
        const char* column;
        int row;
        const char* text;
    };
    const Case cases[] = {
        {"A", 1, "Kód"},
        {"b", 2, "Őszibarack befőtt"},
        {"B", 3, "Tükörfúrógép ÁÉÍÓÖŐÚÜŰ"},
        {"C", 2, "1234"},
        {"C", 3, "12.5"},
        {"D", 2, "5991234567890"},  // a barcode stored as a number
        {"D", 3, "5990000000017"},
        {"E", 2, "0.3"},
        {"E", 3, "-3"},
        {"A", 7, "utolsó"},
        {"A", 4, ""},
        {"F", 2, ""},
        {"AA", 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column) + std::to_string(c.row));
        EXPECT_EQ(sheet.text(c.column, c.row), c.text);
    }
    EXPECT_EQ(sheet.value("C", 2), 1234);
    EXPECT_EQ(sheet.value("C", 3), 12.5);
    EXPECT_EQ(sheet.value("D", 2), 5991234567890.0);
    EXPECT_EQ(sheet.value("D", 3), 5990000000017.0);  // a number stored as text
    EXPECT_EQ(sheet.value("E", 3), -3);
    EXPECT_EQ(sheet.value("C", 7), 1);  // TRUE
    EXPECT_EQ(sheet.value("A", 4), 0);
    EXPECT_THROW(sheet.value("B", 2), sheet::SheetError);
    EXPECT_THROW(sheet.value("1", 2), sheet::SheetError);
}

INSTANTIATE_TEST_SUITE_P(Formats, SheetReading,
                         ::testing::Values(WorksheetCase{"shared.xlsx", 9},
                                           WorksheetCase{"inline.xlsx", 9},
                                           WorksheetCase{"basic.xls", 7}),
                         [](const auto& info) {
                             std::string name = info.param.file;
                             for (char& c : name)
                                 if (c == '.') c = '_';
                             return name;
                         });

TEST(SheetAddressing, ColumnLettersAndGeneralNumbers) {
    EXPECT_EQ(sheet::columnNumber("A"), 1);
    EXPECT_EQ(sheet::columnNumber("z"), 26);
    EXPECT_EQ(sheet::columnNumber("AA"), 27);
    EXPECT_EQ(sheet::columnNumber("XFD"), 16384);
    EXPECT_EQ(sheet::columnNumber("XFE"), 0);
    EXPECT_EQ(sheet::columnNumber(""), 0);
    EXPECT_EQ(sheet::columnNumber("A1"), 0);
    EXPECT_EQ(sheet::generalNumberText(0.1 + 0.2), "0.3");
    EXPECT_EQ(sheet::generalNumberText(1e20), "100000000000000000000");
    EXPECT_EQ(sheet::generalNumberText(0.000001), "0.000001");
    EXPECT_EQ(sheet::generalNumberText(-0.0), "0");
    EXPECT_EQ(sheet::generalNumberText(100), "100");
}

TEST(SheetAddressing, AValueThatIsNotAFiniteNumberIsNoNumber) {
    Worksheet sheet;
    const auto text = [](const char* t) { return sheet::Cell{sheet::Cell::Kind::Text, 0, t}; };
    const auto number = [](double n) { return sheet::Cell{sheet::Cell::Kind::Number, n, ""}; };
    const sheet::Cell refused[] = {text("nan"),       text("NaN"),   text("inf"),
                                   text("-Infinity"), text("1e999"), number(std::nan("")),
                                   number(-HUGE_VAL)};
    int row = 0;
    for (const sheet::Cell& cell : refused) {
        sheet.put(1, ++row, cell);
        SCOPED_TRACE(sheet.text("A", row));
        EXPECT_THROW(sheet.value("A", row), sheet::SheetError);
    }
    sheet.put(1, ++row, text("1e308"));
    EXPECT_EQ(sheet.value("A", row), 1e308);
    sheet.put(1, ++row, number(-1e308));
    EXPECT_EQ(sheet.value("A", row), -1e308);
}

// Formulas as openpyxl writes them, without their results (fixtures/make_fixtures.py): each
// such cell is unreadable, neither empty nor 0, and a number asked of it names the cell.
TEST(SheetAddressing, AFormulaWithoutItsStoredResultIsUnreadable) {
    const Worksheet sheet = Worksheet::openFirst(fixture("formulas.xlsx"));
    EXPECT_EQ(sheet.usedLastRow(), 30);
    EXPECT_TRUE(sheet.readable("B", 2));
    EXPECT_EQ(sheet.value("B", 2), 1234.5);
    EXPECT_TRUE(sheet.readable("A", 3));  // empty
    for (const auto& [column, row] : {std::pair{"C", 2}, std::pair{"D", 2}, std::pair{"E", 2},
                                      std::pair{"H", 2}, std::pair{"D", 3}, std::pair{"C", 30}}) {
        SCOPED_TRACE(std::string(column) + std::to_string(row));
        EXPECT_FALSE(sheet.readable(column, row));
        EXPECT_EQ(sheet.text(column, row), "");
        try {
            sheet.value(column, row);
            ADD_FAILURE() << "read";
        } catch (const sheet::SheetError& e) {
            EXPECT_EQ(std::string(e.what()), Worksheet::unreadableMessage(column, row));
        }
    }
    EXPECT_EQ(Worksheet::unreadableMessage("C", 30), "A(z) C30 cella értéke nem olvasható");
}

TEST(SheetAddressing, WhatIsNoWorkbookIsRefused) {
    test::TempDir dir;
    const std::string path = (dir / "nem.xlsx").string();
    std::ofstream(path) << "Kód;Név\n";
    EXPECT_THROW(Worksheet::openFirst(path), sheet::SheetError);
    EXPECT_THROW(Worksheet::openFirst((dir / "nincs.xlsx").string()), sheet::SheetError);
}

// A sheet's part claiming to unpack to more than a part may hold, or more than the archive's
// size can unpack to, is refused before anything is unpacked.
TEST(SheetAddressing, AnOversizedPartIsRefusedBeforeItIsRead) {
    const struct {
        const char* what;
        std::uint32_t claimed;
    } cases[] = {{"4 GB", 0xFFFFFFF0u}, {"50 MB in a few KB", 50u << 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        const std::string path = (dir / "arak.xlsx").string();
        sheet::Workbook book;
        book.addSheet("Árak").setRow(1, {sheet::textValue("Kód"), sheet::numberValue(1)});
        book.save(path, sheet::Format::Xlsx);
        // The claimed size of the sheet's entry in the archive's central directory.
        std::string bytes = test::bytesOf(path);
        const std::string name = "xl/worksheets/sheet1.xml";
        std::size_t entry = std::string::npos;
        for (std::size_t p = bytes.find("PK\x01\x02"); p != std::string::npos;
             p = bytes.find("PK\x01\x02", p + 4))
            if (bytes.compare(p + 46, name.size(), name) == 0) entry = p;
        ASSERT_NE(entry, std::string::npos);
        for (int b = 0; b < 4; ++b) bytes[entry + 24 + b] = static_cast<char>(c.claimed >> (8 * b));
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;

        rusage before{};
        getrusage(RUSAGE_SELF, &before);
        for (const auto& read : std::initializer_list<std::function<void()>>{
                 [&] { Worksheet::openFirst(path); }, [&] { sheet::Workbook::open(path); }}) {
            try {
                read();
                ADD_FAILURE() << "read";
            } catch (const sheet::SheetError& e) {
                EXPECT_NE(std::string(e.what()).find("túl nagy rész: " + name), std::string::npos)
                    << e.what();
            }
        }
        rusage after{};
        getrusage(RUSAGE_SELF, &after);
        EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024);  // kilobytes
    }
}

namespace {

const char* const kSheetStart =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"http://schemas."
    "openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
const char* const kSheetEnd = "</sheetData></worksheet>";

// An .xlsx of one sheet whose parts are replaced by the texts given (name, XML), every size its
// archive claims honest.
void writeWorkbook(const std::string& path,
                   const std::vector<std::pair<std::string, std::string>>& parts) {
    sheet::Workbook book;
    book.addSheet("Számok").setRow(1, {sheet::textValue("szöveg"), sheet::numberValue(1)});
    book.save(path, sheet::Format::Xlsx);
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), 0, &error);
    ASSERT_NE(archive, nullptr);
    for (const auto& [name, xml] : parts) {
        zip_source_t* source = zip_source_buffer(archive, xml.data(), xml.size(), 0);
        const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE);
        ASSERT_GE(index, 0) << name;
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1);
    }
    ASSERT_EQ(zip_close(archive), 0);
}

// An .xlsx whose sheet holds the cells, rows of 100 one-digit numbers: about 25 bytes of the
// sheet a cell, far below what a part may be.
void writeDigitWorkbook(const std::string& path, int cells) {
    std::string xml = kSheetStart;
    xml.reserve(static_cast<std::size_t>(cells) * 26);
    std::vector<std::string> letters;
    for (int column = 1; column <= 100; ++column) letters.push_back(sheet::columnLetters(column));
    for (int row = 1; (row - 1) * 100 < cells; ++row) {
        const std::string r = std::to_string(row);
        xml.append("<row r=\"").append(r).append("\">");
        for (int column = 1; column <= 100 && (row - 1) * 100 + column <= cells; ++column)
            xml.append("<c r=\"")
                .append(letters[column - 1])
                .append(r)
                .append("\"><v>")
                .append(1, static_cast<char>('0' + column % 10))
                .append("</v></c>");
        xml.append("</row>");
    }
    xml += kSheetEnd;
    writeWorkbook(path, {{"xl/worksheets/sheet1.xml", xml}});
}

// An .xlsx whose few cells all show one long shared text: small parts, a large model.
void writeLongTextWorkbook(const std::string& path, int cells) {
    std::string sheetXml = kSheetStart;
    for (int row = 1; row <= cells; ++row)
        sheetXml += "<row r=\"" + std::to_string(row) + "\"><c r=\"A" + std::to_string(row) +
                    "\" t=\"s\"><v>0</v></c></row>";
    sheetXml += kSheetEnd;
    const std::string shared =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst xmlns=\"http://schemas."
        "openxmlformats.org/spreadsheetml/2006/main\" count=\"1\" uniqueCount=\"1\"><si><t>" +
        std::string(100'000, 'x') + "</t></si></sst>";
    writeWorkbook(path, {{"xl/worksheets/sheet1.xml", sheetXml}, {"xl/sharedStrings.xml", shared}});
}

// The program's address space now, in bytes.
long long addressSpace() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmSize:", 0) == 0) return std::stoll(line.substr(7)) * 1024;
    return 0;
}

// Runs the read in a child process allowed only a few hundred MB more than it has: 0 when it
// read the workbook, 1 when it refused it with the expected message, 2 for another refusal, 3
// when the memory ran out.
int readWithinMemory(const std::function<void()>& read, const std::string& expected) {
    const pid_t child = fork();
    if (child == 0) {
        const rlimit limit{static_cast<rlim_t>(addressSpace() + (640ll << 20)),
                           static_cast<rlim_t>(addressSpace() + (640ll << 20))};
        setrlimit(RLIMIT_AS, &limit);
        try {
            read();
            _exit(0);
        } catch (const sheet::SheetError& e) {
            const bool named = std::string(e.what()).find(expected) != std::string::npos;
            if (!named) std::cerr << e.what() << std::endl;
            _exit(named ? 1 : 2);
        } catch (const std::bad_alloc&) {
            _exit(3);
        }
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

}  // namespace

// What a workbook may cost is bounded: one of more cells or more text than the model keeps is
// refused with a clear message before the memory runs out, whatever the ratio of its sheet to
// its file; one just below the bound reads within the same few hundred MB.
TEST(SheetAddressing, AWorkbookIsReadWithinBoundedMemory) {
    test::TempDir dir;
    const std::string over = (dir / "sok.xlsx").string();
    const std::string under = (dir / "eleg.xlsx").string();
    writeDigitWorkbook(over, 2'100'000);
    writeDigitWorkbook(under, 1'950'000);
    const std::string refused = "Túl nagy Excel munkafüzet: több mint 2 000 000 kitöltött cellája";
    EXPECT_EQ(readWithinMemory([&] { Worksheet::openFirst(over); }, refused), 1);
    EXPECT_EQ(readWithinMemory([&] { sheet::Workbook::open(over); }, refused), 1);
    // 1 000 cells of one 100 000-letter text: 100 MB of texts from a sheet of a few KB.
    const std::string texts = (dir / "szoveg.xlsx").string();
    writeLongTextWorkbook(texts, 1000);
    const std::string tooMuchText = "Túl nagy Excel munkafüzet: több mint 64 MB szöveg van benne";
    EXPECT_EQ(readWithinMemory([&] { Worksheet::openFirst(texts); }, tooMuchText), 1);
    EXPECT_EQ(readWithinMemory([&] { sheet::Workbook::open(texts); }, tooMuchText), 1);
    writeLongTextWorkbook(texts, 500);
    EXPECT_EQ(Worksheet::openFirst(texts).text("A", 500), std::string(100'000, 'x'));
    EXPECT_EQ(readWithinMemory(
                  [&] {
                      const Worksheet read = Worksheet::openFirst(under);
                      if (read.usedLastRow() != 19500 || read.value("I", 19500) != 9 ||
                          read.value("CV", 19500) != 0)
                          throw sheet::SheetError("mást olvasott");
                  },
                  refused),
              0);
    EXPECT_EQ(readWithinMemory(
                  [&] {
                      const sheet::Workbook read = sheet::Workbook::open(under);
                      if (read.sheets()[0].at(19500, 9) != sheet::numberValue(9))
                          throw sheet::SheetError("mást olvasott");
                  },
                  refused),
              0);
}
