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
