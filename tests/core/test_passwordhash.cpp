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

TEST(PasswordHash, ClearTextAndDamagedValuesAreNoHashes) {
    for (const char* stored :
         {"", "ADMIN", "pbkdf2-sha256$x$AAAA$AAAA", "pbkdf2-sha256$100000$AAAA",
          "md5$100000$AAAA$AAAA", "pbkdf2-sha256$0$AAAA$AAAA", "pbkdf2-sha256$100000$AAA$AAAA",
          "pbkdf2-sha256$99999999999$AAAA$AAAA"}) {
        EXPECT_FALSE(isPasswordHash(stored)) << stored;
        EXPECT_FALSE(passwordMatchesHash(stored, "ADMIN")) << stored;
    }
    EXPECT_TRUE(isPasswordHash(kDemoAdminHash));
}
