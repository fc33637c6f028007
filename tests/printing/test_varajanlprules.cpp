// The picture quote's file rules on real files: which picture a line takes, and the
// description file's lines in either code page with line breaks of either kind; the second
// name's digit rule as a table.

#include <gtest/gtest.h>

#include <fstream>

#include "printing/varajanlp.h"
#include "tempdir.h"

namespace zerib::printing {
namespace {

using Strings = std::vector<std::string>;

class PictureQuoteFiles : public ::testing::Test {
  protected:
    void file(const std::string& name, const std::string& bytes) {
        std::ofstream(folder + name, std::ios::binary) << bytes;
    }

    test::TempDir dir;
    std::string folder = dir.path().string() + "/";
};

TEST_F(PictureQuoteFiles, OwnPictureOrTheNoPictureFile) {
    file("a001.jpg", "x");
    EXPECT_EQ(QuotePictureFile(folder, "a001.jpg"), folder + "a001.jpg");
    EXPECT_EQ(QuotePictureFile(folder, " a001.jpg "), folder + "a001.jpg");
    EXPECT_EQ(QuotePictureFile(folder, "nincs.jpg"), folder + "NOPICT.JPG");
    EXPECT_EQ(QuotePictureFile(folder, ""), folder + "NOPICT.JPG");
    // A folder of that name is no picture.
    std::filesystem::create_directory(folder + "mappa");
    EXPECT_EQ(QuotePictureFile(folder, "mappa"), folder + "NOPICT.JPG");
}

TEST_F(PictureQuoteFiles, DescriptionLinesKeptInEitherCodePage) {
    file("utf8.txt", "Első sor\r\n\r\n  behúzva\nutolsó");
    file("cp1250.txt", "\xC1rv\xEDzt\xFBr\xF5 t\xFCk\xF6rf\xFAr\xF3g\xE9p\r\n");
    file("ures.txt", "");
    EXPECT_EQ(QuoteDescriptionLines(folder, "utf8.txt"),
              (Strings{"Első sor", "", "  behúzva", "utolsó"}));
    EXPECT_EQ(QuoteDescriptionLines(folder, "cp1250.txt"), (Strings{"Árvíztűrő tükörfúrógép"}));
    EXPECT_EQ(QuoteDescriptionLines(folder, "ures.txt"), Strings{});
    EXPECT_EQ(QuoteDescriptionLines(folder, "nincs.txt"), std::nullopt);
    EXPECT_EQ(QuoteDescriptionLines(folder, ""), std::nullopt);
}

TEST(PictureQuoteRules, SecondNameDigitRule) {
    const std::pair<const char*, bool> cases[] = {
        {"1 év garancia", true}, {"2 db-os csomag", false}, {"9", false}, {"  7 belső", false},
        {"0,5 l", true},         {"Fehér", true},           {"", true},
    };
    for (const auto& [name, shown] : cases) EXPECT_EQ(ShowsSecondArticleName(name), shown) << name;
}

}  // namespace
}  // namespace zerib::printing
