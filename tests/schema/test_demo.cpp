// The demo company opens and can be worked with at once.

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>

#include "schema_helpers.h"
#include "testdb.h"

using namespace zerib::db;
using zerib::test::column;
using zerib::test::scalar;
using zerib::test::TestDatabase;

namespace {

// Year first and zero-padded, as in "2026.03.05", so that comparing the texts compares the dates.
std::string today() {
    std::time_t t = std::time(nullptr);
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y.%m.%d", std::localtime(&t));
    return buf;
}

// Digits weighted 9, 7, 3, 1 repeatedly sum to a multiple of 10: the check of Hungarian
// tax numbers (first eight digits) and bank account numbers (each block).
bool weightedCheck(const std::string& digits) {
    // For example 12345676 gives 9+14+9+4+45+42+21+6 = 150 and passes. An empty text sums to 0 and
    // passes as well, so the callers check the length first.
    static const int w[] = {9, 7, 3, 1};
    int sum = 0;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (digits[i] < '0' || digits[i] > '9') return false;
        sum += (digits[i] - '0') * w[i % 4];
    }
    return sum % 10 == 0;
}

// Eight digits, one digit from 1 to 5 and two more characters, as in 12345676-2-41. The size is
// tested first, which keeps the indexes in range.
bool validTaxNumber(const std::string& t) {
    return t.size() == 13 && t[8] == '-' && t[10] == '-' && weightedCheck(t.substr(0, 8)) &&
           t[9] >= '1' && t[9] <= '5';
}

// Three blocks of eight with dashes between them make 26 characters. The first block is checked
// alone, the second and third joined as one number of 16 digits, so those two need not each sum to
// a multiple of 10.
bool validBankAccount(const std::string& a) {
    return a.size() == 26 && a[8] == '-' && a[17] == '-' && weightedCheck(a.substr(0, 8)) &&
           weightedCheck(a.substr(9, 8) + a.substr(18, 8));
}

// Weights 1 and 3 alternate from the first digit, the check digit included: 1234567890128 gives 34
// + 3 x 22 = 100 and passes.
bool validEan13(const std::string& e) {
    if (e.size() != 13) return false;
    int sum = 0;
    for (int i = 0; i < 13; ++i) sum += (e[i] - '0') * (i % 2 ? 3 : 1);
    return sum % 10 == 0;
}

// Each test gets its own fixture with the demo content. c is declared after db, so the connection
// is destroyed before the database it belongs to.
class Demo : public ::testing::Test {
  protected:
    void SetUp() override { c = db.connect(); }
    std::int64_t count(const std::string& sql) { return scalar(*c, sql).asInteger(); }
    TestDatabase db{TestDatabase::Content::Demo};
    std::unique_ptr<Connection> c;
};

TEST_F(Demo, CompanyRowInForceNamesWhatExists) {
    // Rows that start in the future are left out and the latest of the others comes first, so the
    // single fetch below reads the row in force today.
    Statement q(*c, "SELECT * FROM CEG WHERE MIKORTOL <= :mikortol ORDER BY MIKORTOL DESC");
    q.setParam("mikortol", today());
    q.open();
    ASSERT_TRUE(q.fetch());
    EXPECT_EQ(q.value("NEV").asString(), "Minta Kereskedelmi Kft.");
    // The year is compared with the clock, so the demo data has to carry the current year and not
    // a fixed one.
    EXPECT_EQ(q.value("AKTUALISEV").asString(), today().substr(0, 4));
    EXPECT_TRUE(validTaxNumber(q.value("ADOSZAM").asString()));
    std::string site = q.value("TELEPHELY").asString();
    std::string warehouse = q.value("RAKTAR").asString();
    std::string desk = q.value("PENZTARKOD").asString();
    std::string bank = q.value("BANKSZAMLA").asString();
    q.close();
    // The warehouse must belong to the company's own site; merely existing is not enough.
    EXPECT_EQ(count("SELECT COUNT(*) FROM SZ_RAKTAR WHERE KOD = '" + warehouse +
                    "' AND TELEPHELY = '" + site + "'"),
              1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SZ_PENZTAR WHERE KOD = '" + desk + "'"), 1);
    EXPECT_TRUE(validBankAccount(
        scalar(*c, "SELECT SZAMLASZAM FROM SZ_BANKSZ WHERE KOD = '" + bank + "'").asString()));
    // The own site has more than one warehouse, so goods can be moved between them.
    EXPECT_GE(count("SELECT COUNT(*) FROM SZ_RAKTAR WHERE TELEPHELY = '" + site + "'"), 2);
}

TEST_F(Demo, UsersLogInWithHashedPasswordsAndDifferentRights) {
    EXPECT_EQ(column(*c, "SELECT NEV || ':' || JOGOK FROM SZ_JUZER WHERE AKTIV = 'I' ORDER BY NEV"),
              (std::vector<std::string>{"ADMIN:W", "ELADO:E"}));
    // Inactive users are included here, unlike in the list above. rfind from position 0 can match
    // only at the start, so it tests the prefix.
    for (const auto& pw : column(*c, "SELECT JELSZO FROM SZ_JUZER")) {
        EXPECT_EQ(pw.rfind("pbkdf2-sha256$", 0), 0u) << pw;
        EXPECT_NE(pw.find("ADMIN"), 0u);
    }
    // Counts the users that break the rule, so 0 means that all keep it. A user with a null
    // warehouse or cash desk is counted too, since null equals no code.
    EXPECT_EQ(count("SELECT COUNT(*) FROM SZ_JUZER U WHERE NOT EXISTS (SELECT 1 FROM SZ_RAKTAR R "
                    "WHERE R.KOD = U.RAKTAR) OR NOT EXISTS (SELECT 1 FROM SZ_PENZTAR P "
                    "WHERE P.KOD = U.PENZTAR)"),
              0);
}

// An article shows a price only with a group, a VAT code and a price row in force.
TEST_F(Demo, ArticlesArePricedCodedAndInStock) {
    // Without this minimum an empty article table would pass the count of faulty articles below.
    EXPECT_GE(count("SELECT COUNT(*) FROM ARU"), 5);
    // One missing link is enough to count an article. A price row that starts after today, or
    // whose price is 0, does not serve as a price.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ARU A WHERE NOT EXISTS (SELECT 1 FROM SZ_ACSOP1 G WHERE "
                    "G.KOD = A.CSOPORT1) OR NOT EXISTS (SELECT 1 FROM SZ_ADO V WHERE "
                    "V.KOD = A.AFAKULCS) OR NOT EXISTS (SELECT 1 FROM SZ_JELLEG J WHERE "
                    "J.KOD = A.JELLEG) OR NOT EXISTS (SELECT 1 FROM AR P WHERE P.ARUKOD = A.KOD "
                    "AND P.MIKORTOL <= '" +
                    today() + "' AND P.ELADAR > 0)"),
              0);
    // Bar codes come from two tables, and UNION drops those found in both. Articles without an EAN
    // are skipped, as a null would fail the length check.
    for (const auto& ean : column(*c,
                                  "SELECT VONALKOD FROM ARUEAN UNION SELECT EAN FROM ARU "
                                  "WHERE EAN IS NOT NULL"))
        EXPECT_TRUE(validEan13(ean)) << ean;
    EXPECT_EQ(count("SELECT COUNT(*) FROM ARUEAN E WHERE NOT EXISTS (SELECT 1 FROM ARU A WHERE "
                    "A.KOD = E.ARUKOD)"),
              0);
    // Without documents the stock on hand is the opening stock.
    EXPECT_GT(count("SELECT COUNT(*) FROM KESZLET WHERE NYITOMENNY > 0"), 0);
    // With no movements, the quantity on hand and the closing quantity must both equal the opening
    // one, and the warehouse must exist.
    EXPECT_EQ(count("SELECT COUNT(*) FROM KESZLET WHERE RAKTARON <> NYITOMENNY OR "
                    "ZAROMENNY <> NYITOMENNY OR NOT EXISTS (SELECT 1 FROM SZ_RAKTAR R WHERE "
                    "R.KOD = KESZLET.RAKTAR)"),
              0);
}

TEST_F(Demo, PartnersHaveValidTaxDataAndCodes) {
    EXPECT_GE(count("SELECT COUNT(*) FROM UGYFEL WHERE VEVO = 'I'"), 2);
    EXPECT_GE(count("SELECT COUNT(*) FROM UGYFEL WHERE SZALLITO = 'I'"), 2);
    // The customer of receipts sold without a name.
    EXPECT_EQ(count("SELECT COUNT(*) FROM UGYFEL WHERE KOD = '9999999' AND NEMFIXNEV = 'I'"), 1);
    // The inner joins drop any partner whose tax status, member state, payment method or group
    // code is unknown; the count at the end of the test finds such a loss.
    Statement q(*c,
                "SELECT U.KOD, U.ADOSZAM, A.ADOSZAMKELL, U.PFJSZ FROM UGYFEL U "
                "JOIN SZ_ADOALANY A ON A.KOD = U.ADOALANY "
                "JOIN SZ_EUTAGOK E ON E.KOD = U.TAGALLAM "
                "JOIN SZ_FIZMOD F ON F.KOD = U.FIZMOD "
                "JOIN SZ_UGYCSOP G ON G.KOD = U.CSOPORT");
    q.open();
    int partners = 0;
    while (q.fetch()) {
        ++partners;
        std::string kod = q.value(0).asString();
        // The tax status decides: "I" demands a valid tax number and "X" an empty one, while other
        // values are not checked. A bank account is optional, but must be valid when given.
        if (q.value(2).asString() == "I") {
            EXPECT_TRUE(validTaxNumber(q.value(1).asString())) << kod;
        }
        if (q.value(2).asString() == "X") {
            EXPECT_TRUE(q.value(1).asString().empty()) << kod;
        }
        if (!q.value(3).asString().empty()) {
            EXPECT_TRUE(validBankAccount(q.value(3).asString())) << kod;
        }
    }
    // Fewer fetched rows than partners means that a join found no match for some code.
    EXPECT_EQ(partners, count("SELECT COUNT(*) FROM UGYFEL"));
}

}  // namespace
