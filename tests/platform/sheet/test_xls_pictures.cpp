// Pictures and formulas in the old binary .xls format, checked by converting the file with
// LibreOffice (a program no one here wrote) to .xlsx and reading the pictures' anchors, the cells
// and the formulas with openpyxl.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/sheet/workbook.h"
#include "tempdir.h"
#include "workbookfixture.h"

using namespace zerib;
using namespace zerib::test;

namespace {

// The workbook converted by LibreOffice to .xlsx in the folder's "ki" subfolder.
std::string convertedToXlsx(const TempDir& dir, const std::string& path) {
    const std::string command = "cd '" + dir.path().string() + "' && HOME='" + dir.path().string() +
                                "' soffice --headless --norestore "
                                "-env:UserInstallation=file://" +
                                (dir / "profil").string() + " --convert-to xlsx --outdir '" +
                                (dir / "ki").string() + "' '" + path + "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return (dir / "ki" / (std::filesystem::path(path).stem().string() + ".xlsx")).string();
}

// The image facts of the sheet: "image|sheet|from|colOff|rowOff|to|to|colOff|rowOff", offsets
// in EMU (9 525 a pixel).
std::vector<std::vector<std::string>> images(const std::set<std::string>& facts) {
    std::vector<std::vector<std::string>> out;
    for (const std::string& fact : facts) {
        if (fact.rfind("image|", 0) != 0) continue;
        std::vector<std::string> fields;
        std::size_t start = 0;
        for (std::size_t bar; (bar = fact.find('|', start)) != std::string::npos; start = bar + 1)
            fields.push_back(fact.substr(start, bar - start));
        fields.push_back(fact.substr(start));
        out.push_back(fields);
    }
    return out;
}

}  // namespace

TEST(XlsPictures, LibreOfficeFindsEachPictureAtItsCell) {
    TempDir dir;
    const std::string path = (dir / "kepek.xls").string();
    sheet::Workbook book;
    sheet::Sheet& s = book.addSheet("Képek");
    s.setRow(1, {sheet::textValue("Árvíztűrő ŐŰ"), sheet::numberValue(2.5),
                 sheet::dateValue(2026, 12, 13, 8, 15)});
    s.set(1, 6, sheet::textValue("Összesen"));
    s.merge({1, 6, 1, 7});
    s.setAlignment({1, 6, 1, 7}, {sheet::HorizontalAlignment::Center});
    s.setColumnWidth(3, 16.43);
    s.setRowHeight(4, 90);
    s.addPicture({fixture("picture.jpg"), 2, 1});      // its own 40 x 30 pixels
    s.addPictureInCell(fixture("picture.jpg"), 4, 3);  // over C4's rectangle
    // A picture longer than a record of the format, and the same file again on another sheet.
    s.addPicture({fixture("photo.jpg"), 7, 5, 10, 5, 100, 50});
    book.addSheet("Második").addPicture({fixture("photo.jpg"), 3, 2});
    book.save(path, sheet::Format::Xls);

    const std::string converted = convertedToXlsx(dir, path);
    ASSERT_TRUE(std::filesystem::exists(converted));

    const std::set<std::string> facts = describe(converted);
    // The cells as LibreOffice reads them too.
    for (const char* fact :
         {"cell|Képek|A1|s|Árvíztűrő ŐŰ", "cell|Képek|B1|n|2.5",
          "cell|Képek|C1|d|2026-12-13 08:15:00", "merge|Képek|F1:G1",
          "align|Képek|F1|center|bottom", "height|Képek|4|90", "width|Képek|C|16.43"})
        EXPECT_TRUE(facts.count(fact)) << fact << "\nread:\n" << joined(facts);
    for (const char* fact : {"pixels|Képek|A2|40x30", "pixels|Képek|C4|40x30",
                             "pixels|Képek|E7|160x120", "pixels|Második|B3|160x120"})
        EXPECT_TRUE(facts.count(fact)) << fact << "\nread:\n" << joined(facts);
    const auto found = images(facts);
    std::set<std::string> at;
    for (const auto& image : found) at.insert(image[1] + "!" + image[2]);
    EXPECT_EQ(at, (std::set<std::string>{"Képek!A2", "Képek!C4", "Képek!E7", "Második!B3"}));
    for (const auto& image : found) {
        SCOPED_TRACE(image[1] + "!" + image[2]);
        const long colOff = std::stol(image[3]), rowOff = std::stol(image[4]);
        if (image[2] == "E7") {
            // 10 pixels across, kept as a part of the column's width, which the reading
            // program measures by its own default font: near 10 pixels, not exactly.
            EXPECT_GT(colOff, 5 * 9525);
            EXPECT_LT(colOff, 20 * 9525);
            EXPECT_NEAR(rowOff, 5 * 9525, 9525);
        } else {
            EXPECT_NEAR(colOff, 0, 9525);
            EXPECT_NEAR(rowOff, 0, 9525);
        }
        if (image[2] == "C4") {
            // Filling the cell: it ends where column D and row 5 begin (row 4 is 90 points,
            // 1 143 000 EMU).
            ASSERT_GE(image.size(), 9u);
            EXPECT_EQ(image[6].substr(0, 1), "D");
            EXPECT_NEAR(std::stol(image[7]), 0, 9525);
            const long bottom =
                image[6] == "D4" ? std::stol(image[8]) : std::stol(image[8]) + 1143000;
            EXPECT_TRUE(image[6] == "D4" || image[6] == "D5") << image[6];
            EXPECT_NEAR(bottom, 1143000, 9525);
        }
    }
}

// Each formula's compiled form reads back as the formula written (LibreOffice writes the
// references as it shows them); one of a kind not compiled is its result alone.
TEST(XlsFormulas, LibreOfficeReadsEachFormulaBack) {
    TempDir dir;
    const std::string path = (dir / "keplet.xls").string();
    formulaWorkbook().save(path, sheet::Format::Xls);
    const std::string converted = convertedToXlsx(dir, path);
    ASSERT_TRUE(std::filesystem::exists(converted));
    const std::set<std::string> facts = describe(converted);
    for (const char* fact :
         {"cell|Rendelés|F1|f|=D5*2", "cell|Rendelés|G1|n|7", "cell|Rendelés|D2|f|=B2*C2",
          "cell|Rendelés|E2|f|=D2-$B$2", "cell|Rendelés|E3|f|=-(D3+1)/2",
          "cell|Rendelés|D4|f|=B4*C4+10", "cell|Rendelés|E4|f|=C4+C4",
          "cell|Rendelés|B5|f|=SUM(B2:B4)", "cell|Rendelés|C5|f|=SUM(C2:C4)",
          "cell|Rendelés|E5|f|=SUM(E2:E4,D5,100)"})
        EXPECT_TRUE(facts.count(fact)) << fact << "\nread:\n" << joined(facts);
}
