/*
 * Converts sample texts between UTF-8 and three one-byte code pages and compares the exact bytes.
 * Each table row goes through fromUtf8 and back through toUtf8, so one row pins both directions; a
 * separate test covers input that has no counterpart on the other side.
 */
#include <gtest/gtest.h>

#include "platform/text/codepage.h"

using zerib::text::CodePage;
using zerib::text::fromUtf8;
using zerib::text::toUtf8;

namespace {

struct PageCase {
    const char* label;
    CodePage page;
    const char* utf8;
    const char* bytes;
};

class HungarianText : public ::testing::TestWithParam<PageCase> {};

TEST_P(HungarianText, ConvertsBothWays) {
    const PageCase& c = GetParam();
    EXPECT_EQ(fromUtf8(c.utf8, c.page), c.bytes);
    EXPECT_EQ(toUtf8(c.bytes, c.page), c.utf8);
}

// The page decides what a byte means: 0x8A is Š in the Windows row but Ő in the row of capitals.
INSTANTIATE_TEST_SUITE_P(
    Pages, HungarianText,
    ::testing::Values(PageCase{"iso", CodePage::Iso8859_2, "árvíztűrő ŐÚ",
                               "\xE1rv\xEDzt\xFBr\xF5 \xD5\xDA"},
                      PageCase{"windows", CodePage::Windows1250, "Šťá €", "\x8A\x9D\xE1 \x80"},
                      PageCase{"dos", CodePage::Cp852, "árvíztűrő tükörfúrógép",
                               "\xA0rv\xA1zt\xFBr\x8B t\x81k\x94rf\xA3r\xA2g\x82p"},
                      PageCase{"dos_capitals", CodePage::Cp852, "ÁÉÍÓÖŐÚÜŰ",
                               "\xB5\x90\xD6\xE0\x99\x8A\xE9\x9A\xEB"}),
    [](const auto& info) { return std::string(info.param.label); });

// The mark replaces a whole character, not its bytes: € takes three bytes in UTF-8 and still gives
// one "?".
TEST(HungarianText, WhatThePageCannotHoldBecomesAQuestionMark) {
    EXPECT_EQ(fromUtf8("5 € õ", CodePage::Iso8859_2), "5 ? ?");
    // 0x81 has no character in Windows-1250.
    EXPECT_EQ(toUtf8("a\x81"
                     "b",
                     CodePage::Windows1250),
              "a?b");
    // Broken UTF-8 input: one mark per bad byte, the rest still converts.
    EXPECT_EQ(fromUtf8("a\xC3"
                       "b\xFF"
                       "é",
                       CodePage::Iso8859_2),
              "a?b?\xE9");
}

}  // namespace
