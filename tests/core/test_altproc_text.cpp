/*
 * Covers the text helpers of core/altproc.h: padding, searching, wrapping, captions and pieces of
 * SQL. Texts are UTF-8, yet widths and positions count characters, which is why many cases use
 * accented letters. Character positions start at 1 with 0 for not found, while FindInStrings
 * returns an index from 0 with -1 for not found. The wrapping cases follow the same limits as
 * LastPos, which ignores a match at either end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/altproc.h"

using namespace zerib::core;

namespace {

// Only ZeroPadLeft trims its text first. "ár" takes three bytes but counts as two characters, so
// it gets two fill characters for width 4. Longer texts are not cut.
TEST(Padding, CountsCharactersAndKeepsLongerTexts) {
    EXPECT_EQ(ZeroPadLeft(" 12 ", 4), "0012");
    EXPECT_EQ(ZeroPadLeft("12345", 4), "12345");
    EXPECT_EQ(PadLeft("ár", ' ', 4), "  ár");
    EXPECT_EQ(PadRight("ár", '.', 4), "ár..");
    EXPECT_EQ(PadLeft(" x", '0', 1), " x");
}

TEST(TrailingCharacters, AddedOnceToTheTrimmedText) {
    EXPECT_EQ(EnsureTrailingChar(" KOD,NEV ", ','), "KOD,NEV,");
    EXPECT_EQ(EnsureTrailingChar("KOD,", ','), "KOD,");
    EXPECT_EQ(EnsureTrailingChar("", ','), ",");
    // Built from PathDelimiter because that constant is what gets appended, whatever the
    // function's name says.
    const std::string folder = std::string("work") + PathDelimiter;
    EXPECT_EQ(AddTrailingBackslash(" work "), folder);
    EXPECT_EQ(AddTrailingBackslash(folder), folder);
}

TEST(Positions, CountAndNthOccurrence) {
    EXPECT_EQ(CountChar("a,b,,c", ','), 3);
    EXPECT_EQ(NthPos(",", "a,bb,ccc,", 2), 5);
    // For a longer pattern the result is the position of the match's last character: the second
    // "ab" covers 7 and 8.
    EXPECT_EQ(NthPos("ab", "xxabyyab", 2), 8);
    EXPECT_EQ(NthPos("ő", "őa,ő", 2), 4);
    EXPECT_EQ(NthPos(",", "a,b", 2), 0);
    // Occurrences far apart are found as well.
    EXPECT_EQ(NthPos(",", "," + std::string(300, 'x') + ",", 2), 302);
}

TEST(Positions, LastPosTestsNeitherTheLastNorTheFirstPosition) {
    EXPECT_EQ(LastPos(" ", "ab cd ef"), 6);
    EXPECT_EQ(LastPos(" ", "ő cd ef"), 5);
    EXPECT_EQ(LastPos(" ", " abc"), 0);
    EXPECT_EQ(LastPos(" ", "abc "), 0);
    // The "ab" at 4 sits at the last possible position, which is not tested, so the one at 2 is
    // found.
    EXPECT_EQ(LastPos("ab", "xabab"), 2);
    EXPECT_EQ(LastPos(".", "export.xlsx"), 7);
}

struct SplitCase {
    const char* text;
    int width;
    const char* line1;
    const char* line2;
};

class WordWrap : public ::testing::TestWithParam<SplitCase> {};

TEST_P(WordWrap, SplitsAtTheLastBlankOfTheFirstLine) {
    // Markers show that both outputs are written, also when the second line is empty.
    std::string line1 = "?", line2 = "?";
    SplitAtWordBoundary(GetParam().text, GetParam().width, line1, line2);
    EXPECT_EQ(line1, GetParam().line1);
    EXPECT_EQ(line2, GetParam().line2);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, WordWrap,
    ::testing::Values(SplitCase{"Kiss Péter", 20, "Kiss Péter", ""},
                      SplitCase{"Kovács és Társa Kereskedelmi Kft", 20, "Kovács és Társa",
                                "Kereskedelmi Kft"},
                      SplitCase{"ABCDEFGHIJ", 4, "ABCD", "EFGHIJ"},
                      SplitCase{" ABCDEF", 4, " ABC", "DEF"},    // a blank in front stays
                      SplitCase{"ABC DEF", 4, "ABC ", "DEF"}));  // and so does one at the end

TEST(Comparisons, ByteOrder) {
    EXPECT_EQ(GreaterText("b", "a"), "b");
    EXPECT_EQ(LesserText("b", "a"), "a");
    // "Á" starts with a byte above 0x7F in UTF-8, so it sorts after all ASCII letters and not
    // beside A.
    EXPECT_EQ(GreaterText("Á", "Z"), "Á");
    EXPECT_EQ(GreaterInt(3, 7), 7);
    EXPECT_TRUE(HasAnyChar(" WX ", "ABW"));
    EXPECT_FALSE(HasAnyChar("XY", "ABW"));
    EXPECT_FALSE(HasAnyChar("", "A"));
}

// The start position counts from 1 although the result counts from 0. The third argument makes
// case matter. With the last one true the text must end the entry: "név" misses "xx NÉV yy" but
// "NÉV YY" finds it.
TEST(StringLists, FindInStrings) {
    const std::vector<std::string> list = {"KOD", "Név", "ÁR", "xx NÉV yy"};
    EXPECT_EQ(FindInStrings("név", list, false, 1, true), 1);
    EXPECT_EQ(FindInStrings("név", list, true, 1, true), -1);
    EXPECT_EQ(FindInStrings("név", list, false, 4, true), -1);
    EXPECT_EQ(FindInStrings("NÉV YY", list, false, 4, true), 3);
    EXPECT_EQ(FindInStrings("R", list, false, 2, true), 2);
    EXPECT_EQ(FindInStrings("o", list, false, 1, false), 0);
    EXPECT_EQ(FindInStrings("", list, false, 1, false), -1);
}

// Lines are appended and earlier content stays, so the size ends at 3 + 4 = 7. The result counts
// the lines copied by this call.
TEST(StringLists, CopyLinesSkipsBlankLinesUnlessKept) {
    const std::vector<std::string> source = {"a", " ", "", "b"};
    std::vector<std::string> dest = {"x"};
    EXPECT_EQ(CopyLines(source, dest, false), 2);
    EXPECT_EQ(dest, (std::vector<std::string>{"x", "a", "b"}));
    EXPECT_EQ(CopyLines(source, dest, true), 4);
    EXPECT_EQ(dest.size(), 7u);
}

// Indexes start at 0. For 389, 389 / 26 is 14 with remainder 25: the 14th letter N, then Z.
TEST(Captions, ColumnLetters) {
    const std::pair<int, const char*> cases[] = {{0, "A"},   {25, "Z"},  {26, "AA"},
                                                 {51, "AZ"}, {52, "BA"}, {389, "NZ"}};
    for (auto [index, letters] : cases) EXPECT_EQ(ColumnLetters(index), letters) << index;
}

// Mode names are matched with their case, and an unknown one comes back unchanged.
TEST(Captions, ModeCaption) {
    EXPECT_EQ(ModeCaption("browse"), "böngész");
    EXPECT_EQ(ModeCaption("insert2"), "új tétel");
    EXPECT_EQ(ModeCaption("update"), "módosítás");
    EXPECT_EQ(ModeCaption("modify"), "változtatás");
    EXPECT_EQ(ModeCaption("wiev"), "megnéz");
    EXPECT_EQ(ModeCaption("Browse"), "Browse");
}

TEST(Captions, ValueCycles) {
    EXPECT_EQ(CharCaseOfCode("u"), CharCase::Upper);
    EXPECT_EQ(CharCaseOfCode("N"), CharCase::Upper);
    EXPECT_EQ(CharCaseOfCode("l"), CharCase::Lower);
    EXPECT_EQ(CharCaseOfCode("K"), CharCase::Lower);
    EXPECT_EQ(CharCaseOfCode("X"), CharCase::Normal);
    EXPECT_EQ(CycleValuesCaption(" IN "), "I/N");
    EXPECT_EQ(CycleValuesCaption("INF"), "INF");
    EXPECT_EQ(CycleValuesCaption("I"), "I");
    // The last value wraps to the first, and an empty or foreign value also starts the cycle at
    // the first. The step is a whole character, as the accented row shows.
    const char* const cycle[][3] = {{"I", "IN", "N"}, {"N", "IN", "I"},  {"", "IN", "I"},
                                    {"X", "IN", "I"}, {"F", "INF", "I"}, {"-", "+-0", "0"},
                                    {"Á", "ÁÉ", "É"}};
    for (auto& c : cycle) EXPECT_EQ(NextInCycle(c[0], c[1]), c[2]) << c[0] << " in " << c[1];
}

// Blanks are trimmed around the whole list but kept inside it. An empty item in the middle stays
// as '', while a trailing comma adds none.
TEST(SqlTexts, QuoteListItems) {
    EXPECT_EQ(QuoteListItems("a,b,c"), "'a','b','c'");
    EXPECT_EQ(QuoteListItems("a,,b"), "'a','','b'");
    EXPECT_EQ(QuoteListItems(" a,b, "), "'a','b'");
    EXPECT_EQ(QuoteListItems("a, b"), "'a',' b'");
    EXPECT_EQ(QuoteListItems(""), "");
    // A quote in an item cannot end the SQL text early.
    EXPECT_EQ(QuoteListItems("O'Neil,x"), "'O''Neil','x'");
}

TEST(SqlTexts, SqlInList) {
    EXPECT_EQ(SqlInList("a,b,"), "('a','b')");
    EXPECT_EQ(SqlInList(" EBN "), "('EBN')");
    // An empty list gives no parentheses, so a caller building a condition has to handle that
    // case.
    EXPECT_EQ(SqlInList(""), "");
    EXPECT_EQ(SqlInList("x') OR 1=1 --"), "('x'') OR 1=1 --')");
}

// Field 0 returns the whole list and higher numbers one field, in capitals. The table prefix goes
// only from the front of the result, so B. remains inside field 0.
TEST(SqlTexts, OrderByField) {
    const std::vector<std::string> sql = {"SELECT * FROM ARU A, CSOP B", "where 1=1",
                                          "  order by a.kod, b.nev desc"};
    EXPECT_EQ(OrderByField(sql, 0), "KOD, B.NEV DESC");
    EXPECT_EQ(OrderByField(sql, 1), "KOD");
    EXPECT_EQ(OrderByField(sql, 2), "NEV DESC");
    const std::vector<std::string> twoLines = {"ORDER BY KOD", "ORDER BY X, Y"};
    EXPECT_EQ(OrderByField(twoLines, 1), "KOD");
    // The first line has no second field, so it is taken from the next ORDER BY line.
    EXPECT_EQ(OrderByField(twoLines, 2), "Y");
    EXPECT_EQ(OrderByField({"SELECT 1 FROM RDB$DATABASE"}, 1), "");
}

}  // namespace
