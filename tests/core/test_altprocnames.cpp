/*
 * Checks the helpers that make temporary table names, clean text for use in file names and copy
 * files while reporting failures to the user. The name tests call the functions directly. The copy
 * tests share a fixture with a directory to work in and a list that collects the messages shown,
 * so they can compare both the files on disk and what the user was told.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "core/altprocnames.h"
#include "core/usermessage.h"
#include "tempdir.h"

using namespace zerib::core;

namespace {

TEST(TempTableNames, PrefixPlainUserAndTimeStamp) {
    // Firebird names hold 31 characters: a user's name is cut to what is left.
    struct Case {
        const char* user;
        const char* prefix;
        const char* pattern;
    };
    // In the two cut cases the parts fill the 31 characters exactly: "TMP_K_" is 6, "KovacsOdo" 9,
    // the underscore 1 and the digits 15. The cut comes after accents and spaces are gone.
    const Case cases[] = {
        {"ADM", "TMP_", "TMP_ADM_[0-9]{15}"},
        {"Kovács Ödön", "TMP_K_", "TMP_K_KovacsOdo_[0-9]{15}"},
        {"Nagyon Hosszú Bejelentkezési Név", "TMP_", "TMP_NagyonHossz_[0-9]{15}"},
    };
    for (const Case& c : cases) {
        const std::string name = TempTableName(c.user, c.prefix);
        EXPECT_TRUE(std::regex_match(name, std::regex(c.pattern))) << name;
        EXPECT_LE(name.size(), 31u) << name;
    }
}

TEST(TempTableNames, NamesMadeOneAfterTheOtherDiffer) {
    std::set<std::string> names;
    // The set drops duplicates, so 50 entries remain only if no name came twice.
    for (int i = 0; i < 50; ++i) names.insert(TempTableName("ADM", "TMP_"));
    EXPECT_EQ(names.size(), 50u);
}

TEST(SafeFileNames, ReplaceWhatFileNamesCannotHold) {
    // One underscore per character: the seven signs after the 3 give seven underscores, not one.
    EXPECT_EQ(SafeFileName("24/EBN 12:3*?\"<>|\\x"), "24_EBN_12_3_______x");
    EXPECT_EQ(SafeFileName("SZ-2024.0001"), "SZ-2024.0001");
}

class FileCopy : public ::testing::Test {
  protected:
    static void write(const std::filesystem::path& file, const std::string& content) {
        // The unnamed stream closes at the end of the statement, so the content is on disk before
        // the copy starts.
        std::ofstream(file, std::ios::binary) << content;
    }
    static std::string read(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    zerib::test::TempDir dir;
    std::vector<std::string> shown;
    // Declared after the list it writes to, so it is destroyed first and cannot write to a list
    // already gone.
    MessageSinkInstallation sink{[this](const std::string& text) { shown.push_back(text); }};
};

TEST_F(FileCopy, CopiesAndReplacesUnlessTold) {
    write(dir / "a.txt", "első");
    write(dir / "b.txt", "régi");
    EXPECT_FALSE(CopyFileReport((dir / "a.txt").string(), (dir / "b.txt").string(), true));
    EXPECT_EQ(read(dir / "b.txt"), "régi");
    EXPECT_TRUE(CopyFileReport((dir / "a.txt").string(), (dir / "b.txt").string(), false));
    EXPECT_EQ(read(dir / "b.txt"), "első");
    // One message for two copies: the refused one reported, the successful one said nothing.
    EXPECT_EQ(shown, std::vector<std::string>{"A fájl átmásolása nem sikerült. Hibakód=17"});
}

TEST_F(FileCopy, AMissingSourceIsReported) {
    EXPECT_FALSE(CopyFileReport((dir / "nincs.txt").string(), (dir / "c.txt").string(), false));
    EXPECT_EQ(shown, std::vector<std::string>{"A fájl átmásolása nem sikerült. Hibakód=2"});
    EXPECT_FALSE(std::filesystem::exists(dir / "c.txt"));
}

}  // namespace
