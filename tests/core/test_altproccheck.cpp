/*
 * Tests two checks on typed codes: whether a tax number is well formed for its country, and which
 * of two version texts is higher. Both are tables run through one TEST_P body each, with the
 * inputs streamed into the failure message. Neither function is expected to raise on malformed
 * input; a tax number is simply refused.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/altproccheck.h"

using namespace zerib::core;

namespace {

struct TaxCase {
    const char* number;
    const char* country;
    bool valid;
};

class TaxNumbers : public ::testing::TestWithParam<TaxCase> {};

TEST_P(TaxNumbers, CheckDigitAndForm) {
    EXPECT_EQ(IsValidTaxNumber(GetParam().number, GetParam().country), GetParam().valid)
        << GetParam().number << " " << GetParam().country;
}

// The Hungarian check digit is what brings the weighted sum up to a multiple of ten: 109 needs 1,
// and for 10010000 the sum 9 + 1 = 10 needs 0. The form is eight digits alone or followed by
// -d-dd, whose digits are not checked further. For other countries the cases accept 3 to 15
// characters in all.
INSTANTIATE_TEST_SUITE_P(
    Numbers, TaxNumbers,
    ::testing::Values(
        // 1*9 + 0*7 + 7*3 + 7*1 + 3*9 + 3*7 + 8*3 = 109: the check digit is 1.
        TaxCase{"10773381", "HU", true}, TaxCase{"10773381-2-44", "HU", true},
        TaxCase{"10773381-9-99", "HU", true}, TaxCase{"10773382", "HU", false},
        TaxCase{"10773380-2-44", "HU", false},
        // A sum ending in 0 gives the check digit 0.
        TaxCase{"10010000", "HU", true}, TaxCase{"10010001", "HU", false},
        TaxCase{"10773381-244-", "HU", false}, TaxCase{"10773381/2/44", "HU", false},
        TaxCase{"107733812-44", "HU", false}, TaxCase{"1077338", "HU", false},
        TaxCase{"1077A381", "HU", false}, TaxCase{"", "HU", false},
        TaxCase{"HU10773381", "HU", false},
        // Other countries: the EU prefix and the length only.
        TaxCase{"ATU12345678", "AT", true}, TaxCase{"DE1", "DE", true}, TaxCase{"DE", "DE", false},
        TaxCase{"de123456789", "DE", false}, TaxCase{"1E123456789", "DE", false},
        TaxCase{"ATU123456789012", "AT", true}, TaxCase{"ATU1234567890123", "AT", false},
        TaxCase{"10773381", "", false}));

struct VersionCase {
    const char* a;
    const char* b;
    const char* higher;
};

class Versions : public ::testing::TestWithParam<VersionCase> {};

TEST_P(Versions, ComponentsCompareAsNumbers) {
    EXPECT_EQ(HigherVersion(GetParam().a, GetParam().b), GetParam().higher)
        << GetParam().a << " / " << GetParam().b;
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, Versions,
    ::testing::Values(VersionCase{"5.10", "5.9", "5.10"}, VersionCase{"5.9", "5.10", "5.10"},
                      VersionCase{"5.1", "5.1.0", "5.1"}, VersionCase{"5.1.0", "5.1", "5.1.0"},
                      VersionCase{"5.5.28.17", "5.5.28.9", "5.5.28.17"},
                      VersionCase{"5.7.9.0", "5.7.10", "5.7.10"},
                      VersionCase{"5.6.6.2", "5.6.6.2", "5.6.6.2"},
                      VersionCase{"05.1", "5.1", "05.1"}, VersionCase{"", "5.1", "5.1"},
                      VersionCase{"5.1", "", "5.1"}, VersionCase{"", "", ""},
                      // Trimmed for the comparison, handed back as passed.
                      VersionCase{" 5.7.9.0 ", "5.7.9", " 5.7.9.0 "},
                      VersionCase{"5.4", " 5.4.28.1", " 5.4.28.1"},
                      VersionCase{"5.7.2.5b", "5.7.2.4", "5.7.2.5b"},
                      VersionCase{"5.99999999999999999999999", "5.1",
                                  "5.99999999999999999999999"}));

}  // namespace
