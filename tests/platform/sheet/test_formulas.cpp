// Formulas written with their results, for readers that do not calculate: openpyxl reads the
// stored results of an .xlsx, xlrd those of an .xls; a number no cell can hold is refused.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <set>
#include <string>

#include "platform/sheet/workbook.h"
#include "tempdir.h"
#include "workbookfixture.h"

using namespace zerib;
using sheet::Value;

namespace {

using test::formula;
using test::number;
using test::text;

// Each entry is a cell and the value that must be stored in it. E5 holds =SUM(E2:E4,D5,100): 1 +
// 5.5 + 2 from E2:E4, 1 from D5 and the constant 100 give 109.5. The entries follow the cells of
// formulaWorkbook(), so the two must change together.
const std::set<std::string> kResults{"D2|3",   "E2|1", "D3|-12",  "E3|5.5", "D4|10", "E4|2",
                                     "B5|5",   "C5|-2.5", "D5|1", "E5|109.5", "F1|2", "G1|7",
                                     "F5|0"};

}  // namespace

TEST(FormulaResults, StoredWithEachFormulaForReadersThatDoNotCalculate) {
    test::TempDir dir;
    const sheet::Workbook book = test::formulaWorkbook();
    const struct {
        sheet::Format format;
        const char* file;
        const char* reader;
    } cases[] = {{sheet::Format::Xlsx, "rendeles.xlsx", "openpyxl"},
                 {sheet::Format::Xls, "rendeles.xls", "xlrd"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = (dir / c.file).string();
        book.save(path, c.format);
        const std::set<std::string> shown = test::shownValues(c.reader, {path});
        // Only the listed results are looked for; whatever else the reader shows does not fail the
        // test.
        for (const std::string& result : kResults)
            EXPECT_TRUE(shown.count(result)) << result << "\nread:\n" << test::joined(shown);
    }
    // The formulas stay formulas, and our reader gives each with its result.
    const std::string xlsx = (dir / "rendeles.xlsx").string();
    const std::set<std::string> facts = test::describe(xlsx);
    for (const char* fact : {"cell|Rendelés|D2|f|=B2*C2", "cell|Rendelés|E5|f|=SUM(E2:E4,D5,100)",
                             "cell|Rendelés|G1|f|=ROUND(C2,0)"})
        EXPECT_TRUE(facts.count(fact)) << fact << "\nread:\n" << test::joined(facts);
    const sheet::Workbook read = sheet::Workbook::open(xlsx);
    // at() takes the row, then the column, so (5, 5) is E5; its value must carry the result and
    // the formula text together.
    EXPECT_EQ(read.sheets()[0].at(5, 5),
              (Value{Value::Kind::Formula, 109.5, "=SUM(E2:E4,D5,100)"}));
}

TEST(FormulaResults, ANumberNoCellCanHoldIsRefusedNamingTheCell) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // The first three cases put the number into the cell directly, the last two reach it by
    // calculation: with A2 = 1 and B2 = 5 the divisor A2-1 is 0, and A1 holds a text.
    const struct {
        const char* what;
        Value value;
        const char* reason;
    } cases[] = {
        {"NaN", number(nan), "a szám nem véges"},
        {"infinity", number(infinity), "a szám nem véges"},
        {"minus infinity", number(-infinity), "a szám nem véges"},
        {"division by 0", formula("=B2/(A2-1)"), "a képlet eredménye nem véges szám"},
        {"a text in the arithmetic", formula("=A1*2"), "a képlet szöveget számolna: A1"},
    };
    for (const auto& c : cases) {
        for (const auto& [format, file] : {std::pair{sheet::Format::Xlsx, "hibas.xlsx"},
                                           std::pair{sheet::Format::Xls, "hibas.xls"}}) {
            SCOPED_TRACE(std::string(c.what) + " " + file);
            // A new directory for each case and format, so that the emptiness check below sees
            // this save alone.
            test::TempDir dir;
            sheet::Workbook book;
            sheet::Sheet& s = book.addSheet("Adatok");
            s.setRow(1, {text("Szöveg"), number(1)});
            s.setRow(2, {number(1), number(5)});
            // Building the workbook stays outside the try: the bad value must be accepted here and
            // refused only by save().
            s.set(3, 3, c.value);
            const std::string path = (dir / file).string();
            try {
                book.save(path, format);
                ADD_FAILURE() << "saved";
            } catch (const sheet::SheetError& e) {
                EXPECT_NE(std::string(e.what()).find(std::string(c.reason) + ", Adatok!C3"),
                          std::string::npos)
                    << e.what();
            }
            // Neither the target nor a temporary file may remain after the refusal.
            EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
        }
    }
}
