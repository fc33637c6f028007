#include <gtest/gtest.h>

#include <string>

#include "core/bizonylatszam.h"

using zerib::core::applyDocNumberMask;
using zerib::core::DocNumberParts;

namespace {

struct MaskCase {
    const char* mask;
    int number;
    int width;
    const char* expected;
    bool fits;
};

// Site letter K, type EBS with letter S, working year 2026.
const MaskCase kCases[] = {
    // The default mask: nine characters are two too many; the two surplus zeros go.
    {"yytbn5", 42, 7, "26KS042", true},
    {"yytbn5", 42, 10, "26KS00042", true},
    // The full year and four digits: the one surplus zero goes.
    {"yyyyn4", 12, 7, "2026012", true},
    // A number with no zeros left to cut turns into stars filling the width.
    {"yytbn5", 100000, 7, "26KS***", false},
    {"yyyyn4", 1000, 7, "2026***", false},
    {"yytbn", 1234, 7, "26KS***", false},
    // Without "n" there is no number, and nothing to lose.
    {"yytb", 123456789, 7, "26KS", true},
    // Without a digit the number is not padded; a digit 0 is no width and stays as it is.
    {"yybn", 42, 7, "26S42", true},
    {"yyn0", 5, 7, "2650", true},
    // Other characters are copied; each token is replaced at its first occurrence only.
    {"k/yy-n3", 7, 10, "EBS/26-007", true},
    {"tyyn3t", 42, 7, "K26042t", true},
    {"kbn3", 42, 7, "EBSS042", true},
    {"yy/yy n2", 3, 12, "26/yy 03", true},
};

TEST(DocNumberMask, TokensPaddingAndTheWidthRule) {
    const DocNumberParts parts{"2026", "K", "EBS", "S"};
    for (const MaskCase& c : kCases) {
        SCOPED_TRACE(std::string(c.mask) + " " + std::to_string(c.number));
        auto out = applyDocNumberMask(c.number, c.mask, parts, c.width);
        EXPECT_EQ(out.text, c.expected);
        EXPECT_EQ(out.fits, c.fits);
    }
}

}  // namespace

namespace {

using zerib::core::composeDocNumberMask;
using zerib::core::composeDocNumberSample;
using zerib::core::DocNumberLayout;
using zerib::core::DocNumberPart;
using zerib::core::parseDocNumberMask;

// The parts of a layout written short: Y S C L N, each followed by its separator.
std::string shortForm(const DocNumberLayout& layout) {
    std::string out;
    for (const auto& entry : layout.parts) {
        out += "YSCLN"[static_cast<int>(entry.part)];
        out += entry.separator;
    }
    return out;
}

struct LayoutCase {
    const char* mask;
    const char* parts;  // shortForm
    bool fullYear;
    int padded;  // 0: not padded
    const char* composed;
};

// The editor reads a mask into parts and writes the parts back as a mask: the masks it
// writes come back as they were; others come back in the editor's own words.
const LayoutCase kLayouts[] = {
    {"yytbn5", "YSLN", false, 5, "yytbn5"},
    {"b/yyn5", "L/YN", false, 5, "b/yyn5"},
    {"b/nyyyyt-", "L/NYS-", true, 0, "b/nyyyyt-"},
    {"k-yyyy n3", "C-Y N", true, 3, "k-yyyy n3"},
    // Characters that are neither part nor separator are left out; a later token of a kind
    // is no part.
    {"yy.tn4", "YSN", false, 4, "yytn4"},
    {"tyyn3t", "SYN", false, 3, "tyyn3"},
    // "yyyy" is read before "yy"; the first year token decides the year's length.
    {"yyyyyy", "Y", true, 0, "yyyy"},
    {"yy-yyyy", "Y-", false, 0, "yy-"},
    // "n0" is no padded number: the 0 is an ordinary character.
    {"yyn0", "YN", false, 0, "yyn"},
    {"", "", false, 0, ""},
};

TEST(DocNumberMask, TheEditorReadsAndWritesMasksByTheSameGrammar) {
    for (const LayoutCase& c : kLayouts) {
        SCOPED_TRACE(c.mask);
        const DocNumberLayout layout = parseDocNumberMask(c.mask);
        EXPECT_EQ(shortForm(layout), c.parts);
        if (layout.parts.empty()) continue;
        EXPECT_EQ(layout.fullYear, c.fullYear);
        EXPECT_EQ(layout.paddedWidth.value_or(0), c.padded);
        EXPECT_EQ(composeDocNumberMask(layout), c.composed);
        // What the editor writes is read back the same.
        EXPECT_EQ(shortForm(parseDocNumberMask(composeDocNumberMask(layout))), c.parts);
    }
}

TEST(DocNumberMask, TheSampleFollowsThePartsAndTheirSeparators) {
    const DocNumberLayout layout = parseDocNumberMask("b/n5yyyyt-");
    EXPECT_EQ(composeDocNumberSample(layout, {"2026", "K", "EBS", "S", "00041"}), "S/000412026K-");
    // What the editor composes is the number the drawing makes of the same mask.
    const DocNumberParts parts{"2026", "K", "EBS", "S"};
    EXPECT_EQ(applyDocNumberMask(41, composeDocNumberMask(layout), parts, 20).text,
              "S/000412026K-");
}

}  // namespace
