/*
 * Checks trimming, case change, counting, decoding and validation of UTF-8 text, with accented
 * letters and broken bytes as the difficult input.
 */
#include <gtest/gtest.h>

#include "platform/text/utf8.h"

using namespace zerib::text;

namespace {

TEST(Utf8, TrimCutsBlanksAndControlCharactersOnly) {
    EXPECT_EQ(trim(" \t ÁRU \r\n"), "ÁRU");
    EXPECT_EQ(trim("\xC2\xA0x"), "\xC2\xA0x");  // a no-break space is a character, not a blank
    EXPECT_EQ(trim("   "), "");
}

TEST(Utf8, CaseChangesAccentedLetters) {
    EXPECT_EQ(toUpper("árvíztűrő tükörfúrógép"), "ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP");
    EXPECT_EQ(toLower("ŐSZ Ű"), "ősz ű");
}

// "Őrült" is seven bytes but five characters. In the broken sample 0xE1 opens a three-byte
// sequence that "b" cannot continue, so it alone becomes U+FFFD and "b" is kept.
TEST(Utf8, CountsCharactersNotBytes) {
    EXPECT_EQ(charCount("Őrült"), 5u);
    EXPECT_EQ(decodeUtf8("aő"), U"aő");
    EXPECT_EQ(encodeUtf8(U"Ű€𝄞"), "Ű€𝄞");
    // Bad bytes count one each.
    EXPECT_EQ(decodeUtf8("a\xE1"
                         "b"),
              std::u32string(U"a\uFFFDb"));
    EXPECT_FALSE(
        isValidUtf8("a\xE1"
                    "b"));
    EXPECT_FALSE(isValidUtf8("\xC0\xAF"));  // overlong "/"
    EXPECT_TRUE(isValidUtf8("Öt €"));
}

}  // namespace
