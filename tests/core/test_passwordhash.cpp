#include <gtest/gtest.h>

#include "core/passwordhash.h"

using namespace zerib::core;

namespace {

// The demo database's hash of ADMIN, written by another tool: the format is shared.
constexpr const char* kDemoAdminHash =
    "pbkdf2-sha256$100000$fPgGRi1UXe+TsGyBMIqLZg==$t9Jn1Msag/a0ZYgShr905woxOZbUPuM6yJsp1c0WPpA=";

}  // namespace

TEST(PasswordHash, TheDemoRowsHashIsMatchedByItsPasswordOnly) {
    EXPECT_TRUE(passwordMatchesHash(kDemoAdminHash, "ADMIN"));
    EXPECT_FALSE(passwordMatchesHash(kDemoAdminHash, "admin"));
    EXPECT_FALSE(passwordMatchesHash(kDemoAdminHash, "ADMIN "));
    EXPECT_FALSE(passwordMatchesHash(kDemoAdminHash, ""));
}

TEST(PasswordHash, AFreshHashHasTheStoredFormAndASaltOfItsOwn) {
    const std::string first = hashPassword("PLOM");
    const std::string second = hashPassword("PLOM");
    EXPECT_TRUE(first.starts_with("pbkdf2-sha256$100000$"));
    EXPECT_LE(first.size(), 120u);  // SZ_JUZER.JELSZO
    EXPECT_NE(first, second);
    EXPECT_TRUE(passwordMatchesHash(first, "PLOM"));
    EXPECT_TRUE(passwordMatchesHash(second, "PLOM"));
    EXPECT_FALSE(passwordMatchesHash(first, "PLON"));
}

TEST(PasswordHash, ClearTextIsNoHashAndADamagedHashMatchesNothing) {
    struct Case {
        const char* stored;
        bool hash;  // written as a hash: never to be taken for clear text
    };
    const Case cases[] = {
        {"", false},
        {"ADMIN", false},
        {"md5$100000$AAAA$AAAA", false},
        {"PBKDF2-SHA256$100000$AAAA$AAAA", false},
        {"pbkdf2-sha256", false},
        {"pbkdf2-sha256$x$AAAA$AAAA", true},
        {"pbkdf2-sha256$100000$AAAA", true},
        {"pbkdf2-sha256$0$AAAA$AAAA", true},
        {"pbkdf2-sha256$100000$AAA$AAAA", true},
        {"pbkdf2-sha256$99999999999$AAAA$AAAA", true},
        {"pbkdf2-sha256$100000$AAAA$AAAA", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isPasswordHash(c.stored), c.hash) << c.stored;
        EXPECT_FALSE(passwordMatchesHash(c.stored, "ADMIN")) << c.stored;
    }
    EXPECT_TRUE(isPasswordHash(kDemoAdminHash));
}

// The demo row's hash with one part changed: the right password must not match any of them. A
// shorter hash would let wrong passwords through (one byte: one in 256), a partly compared one
// every password that shares its first bytes.
TEST(PasswordHash, OnlyTheWholeHashWithASaneSaltMatches) {
    const std::string prefix = "pbkdf2-sha256$100000$fPgGRi1UXe+TsGyBMIqLZg==$";
    const std::string damaged[] = {
        prefix + "t9Jn1Msag/a0ZYgShr905woxOZbUPuM6yJsp1c0WPpE=",  // last byte differs
        prefix + "t9Jn1Msag/a0ZYgShr905woxOZbUPuM6yJsp1c0WvpE=",  // last two bytes differ
        prefix + "tw==",                                          // the first byte only
        prefix + "t9Jn1Msag/a0ZYgShr905w==",                      // the first 16 bytes
        prefix + "t9Jn1Msag/a0ZYgShr905woxOZbUPuM6yJsp1c0WPg==",  // 31 bytes
        prefix + "t9Jn1Msag/a0ZYgShr905woxOZbUPuM6yJsp1c0WPpAA",  // a 33rd byte
        // A 4-byte salt with the right 32-byte hash of ADMIN (1000 iterations).
        "pbkdf2-sha256$1000$fPgGRg==$hbxc2GJeSoSy/oKiyokrvJmqpPB49R17OP4d6DGX3cM=",
    };
    for (const std::string& stored : damaged) {
        EXPECT_TRUE(isPasswordHash(stored)) << stored;
        EXPECT_FALSE(passwordMatchesHash(stored, "ADMIN")) << stored;
    }
}

// Hashes made by another PBKDF2-HMAC-SHA256 implementation with other iteration counts than
// ours: each is checked with its own count.
TEST(PasswordHash, AStoredIterationCountIsTheOneChecked) {
    for (
        const char* stored :
        {"pbkdf2-sha256$1000$QUJDREVGR0hJSktMTU5PUA==$GIM1A8V7Ypp9GQQlCk/4FATS8k4WrrCzItr6A9C8oQ4=",
         "pbkdf2-sha256$1$QUJDREVGR0hJSktMTU5PUA==$w6d1/QfTOq+wOYbrWkipydFbiBw6IwMO6bLHS1bNpw0="}) {
        EXPECT_TRUE(passwordMatchesHash(stored, "TITOK")) << stored;
        EXPECT_FALSE(passwordMatchesHash(stored, "TITOKK")) << stored;
    }
}
