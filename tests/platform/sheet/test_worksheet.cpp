#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>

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
