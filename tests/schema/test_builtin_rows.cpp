// The built-in rows name only what the schema has, and hold the values the program tests.

#include <gtest/gtest.h>

#include <set>

#include "platform/db/metadata.h"
#include "schema_helpers.h"
#include "testdb.h"

using namespace zerib::db;
using zerib::test::column;
using zerib::test::scalar;
using zerib::test::TestDatabase;

namespace {

class BuiltinRows : public ::testing::Test {
  protected:
    void SetUp() override { c = db.connect(); }
    bool hasColumn(const std::string& table, const std::string& col) {
        return columnInfo(*c, table, col).has_value();
    }
    // Rows of a query, each as its columns' texts.
    std::vector<std::vector<std::string>> rows(const std::string& sql) {
        Statement q(*c, sql);
        q.open();
        std::vector<std::vector<std::string>> out;
        while (q.fetch()) {
            std::vector<std::string> r;
            for (std::size_t i = 0; i < q.fieldCount(); ++i) r.push_back(q.value(i).asString());
            out.push_back(r);
        }
        return out;
    }
    TestDatabase db;
    std::unique_ptr<Connection> c;
};

// The finance kinds: cash, bank, offsetting, settling and write-off items and the offsetting
// balance documents. They have no lines and no numbering sequence of their own.
const std::set<std::string> kFinanceKinds{"PP+", "PP-", "PB+", "PB-", "KO+", "KO-",
                                          "PR+", "PR-", "PL+", "PL-", "KE+", "KE-"};
constexpr const char* kFinanceKindList =
    "('PP+', 'PP-', 'PB+', 'PB-', 'KO+', 'KO-', 'PR+', 'PR-', 'PL+', 'PL-', 'KE+', 'KE-')";

TEST_F(BuiltinRows, DocumentTypesAreConsistent) {
    auto types = column(*c, "SELECT KOD FROM SZ_BIZTIP");
    std::set<std::string> known(types.begin(), types.end());
    auto priceForms = column(*c, "SELECT KOD FROM SZ_ARFORMA");
    std::set<std::string> forms(priceForms.begin(), priceForms.end());
    const int sequenceWidth = columnInfo(*c, "SORSZAM", "FAJTA")->charLength;
    for (const auto& r : rows("SELECT KOD, SORSZAM, RKESZMEZO, KODPARJA, PARCSINAL, DEFAULT_AR, "
                              "DOSKOD3, RKESZLET, KKESZLET, KONYVELNI, VEVOI, SZALLITOI, EGYEB, "
                              "ELOJEL FROM SZ_BIZTIP")) {
        const std::string& kod = r[0];
        SCOPED_TRACE(kod);
        const bool finance = kFinanceKinds.count(kod) > 0;
        // Every type carries the sign its items count with.
        EXPECT_TRUE(r[13] == "1" || r[13] == "-1") << "sign " << r[13];
        if (!finance) {
            EXPECT_FALSE(r[1].empty()) << "no numbering sequence";
            EXPECT_LE(static_cast<int>(r[1].size()), sequenceWidth);
            int sides = (r[10] == "I") + (r[11] == "I") + (r[12] == "I");
            EXPECT_EQ(sides, 1) << "one of customer, supplier, other";
        }
        if (!r[2].empty()) {
            EXPECT_TRUE(hasColumn("KESZLET", r[2])) << r[2];
        }
        if (!r[3].empty()) {
            EXPECT_TRUE(known.count(r[3])) << "pair " << r[3];
        }
        if (!r[4].empty()) {
            EXPECT_FALSE(r[3].empty()) << "a paired document needs its type";
        }
        // Both sides of a one-for-one pair carry its mark: the receiving side is told by it.
        if (r[4] == "S") {
            EXPECT_EQ(
                scalar(*c, "SELECT PARCSINAL FROM SZ_BIZTIP WHERE KOD = '" + r[3] + "'").asString(),
                "S")
                << "the pair " << r[3];
        }
        if (!r[5].empty()) {
            EXPECT_TRUE(forms.count(r[5])) << r[5];
            EXPECT_TRUE(r[5] == "ATLAGAR" || hasColumn("AR", r[5])) << r[5];
        }
        if (!r[6].empty()) {
            EXPECT_EQ(
                scalar(*c, "SELECT COUNT(*) FROM SZ_DEVIZA WHERE KOD = '" + r[6] + "'").asInteger(),
                1);
        }
        // Booked types move the book stock the way they move the stock on hand.
        if (r[9] == "I") {
            EXPECT_EQ(r[7], r[8]);
        }
    }
    // The codes the program tests by name.
    for (const char* kod :
         {"EBN", "EBK", "EBY", "EBT", "EBD", "EB0", "EBS", "EBE", "EBG", "EBJ", "EBI", "EEE", "EUE",
          "EEJ", "EUJ", "EBR", "EBF", "BBK", "BBD", "BBU", "BIK", "BBS", "BBB", "BBR", "BIR", "MR-",
          "MR+", "MB-", "MB+", "MG-", "MG+", "MS+", "MS-", "ML+", "ML-", "PP+", "PP-", "EDI"})
        EXPECT_TRUE(known.count(kod)) << kod;
    // Transfer types are recognised by their sequence.
    EXPECT_EQ(scalar(*c, "SELECT SORSZAM FROM SZ_BIZTIP WHERE KOD = 'MR-'").asString().substr(0, 6),
              "RKOZI-");
    // Every type with lines has its line panel.
    EXPECT_EQ(scalar(*c, std::string("SELECT COUNT(*) FROM SZ_BIZTIP B WHERE KOD NOT IN ") +
                             kFinanceKindList +
                             " AND NOT EXISTS (SELECT 1 FROM SORVEZERLO S WHERE S.TIPUS = B.KOD)")
                  .asInteger(),
              0);
}

// Panel rows name fields of their table (or of the document header), and the tables,
// columns and copy maps their buttons and look-ups use.
TEST_F(BuiltinRows, FormDefinitionsNameWhatExists) {
    auto tables = column(*c, "SELECT TABLANEV FROM TABLAK");
    for (const auto& t : tables) {
        EXPECT_TRUE(tableExists(*c, t)) << "TABLAK " << t;
    }
    auto panels = column(*c, "SELECT DISTINCT PANEL FROM PVEZERLO");
    std::set<std::string> maps(panels.begin(), panels.end());

    for (const auto& r : rows("SELECT MODUL, SORREND, MEZO, SZOT_, SZOTMEZO, VALT_, VALT_MEZO, "
                              "PLUSFIELD1, BUTTON FROM VEZERLO")) {
        const std::string& modul = r[0];
        SCOPED_TRACE(modul + " " + r[1]);
        if (modul == "ARNEZ") continue;  // fields of the price panel's query
        std::string table = tableExists(*c, modul) ? modul : "FORGFEJ";
        if (!r[2].empty()) {
            EXPECT_TRUE(hasColumn(table, r[2])) << table << "." << r[2];
        }
        if (!r[3].empty()) {
            EXPECT_TRUE(tableExists(*c, r[3])) << r[3];
        }
        if (!r[4].empty()) {
            EXPECT_TRUE(maps.count(r[4])) << "copy map " << r[4];
        }
        if (!r[5].empty()) {
            EXPECT_TRUE(hasColumn(r[5], r[6])) << r[5] << "." << r[6];
            EXPECT_EQ(r[8], "VALT");
        }
        // "TABLE.COLUMN,KEY=FIELD" or, on a header panel, a column of the dictionary.
        const std::string& plus = r[7];
        if (!plus.empty()) {
            auto dot = plus.find('.'), comma = plus.find(','), eq = plus.find('=');
            if (dot == std::string::npos) {
                EXPECT_TRUE(hasColumn(r[3], plus)) << r[3] << "." << plus;
            } else {
                std::string lt = plus.substr(0, dot);
                EXPECT_TRUE(hasColumn(lt, plus.substr(dot + 1, comma - dot - 1))) << plus;
                EXPECT_TRUE(hasColumn(lt, plus.substr(comma + 1, eq - comma - 1))) << plus;
                EXPECT_TRUE(hasColumn(table, plus.substr(eq + 1))) << plus;
            }
        }
    }
    // Copy maps: article into line, customer into header, postcode into header, article
    // into price row.
    const std::pair<const char*, std::pair<const char*, const char*>> ends[] = {
        {"ARUSOR", {"ARU", "FORGSOR"}},
        {"VEVOADAT", {"UGYFEL", "FORGFEJ"}},
        {"IRSZAM", {"SZ_IRSZAM", "FORGFEJ"}},
        {"ARTORZS", {"ARU", "AR"}}};
    for (const auto& [panel, from_to] : ends) {
        auto mapRows =
            rows(std::string("SELECT SZOTMEZO, QMEZO FROM PVEZERLO WHERE PANEL = '") + panel + "'");
        EXPECT_FALSE(mapRows.empty()) << panel;
        for (const auto& m : mapRows) {
            EXPECT_TRUE(hasColumn(from_to.first, m[0])) << panel << " " << m[0];
            EXPECT_TRUE(hasColumn(from_to.second, m[1])) << panel << " " << m[1];
        }
    }
    // The catalogue's key counts are the tables' own.
    for (const auto& r : rows("SELECT TABLANEV, KEYNUM FROM TABLAK"))
        EXPECT_EQ(std::to_string(primaryKeyColumns(*c, r[0]).size()), r[1]) << r[0];
}

TEST_F(BuiltinRows, CodesTheProgramReadsByValue) {
    // The standard VAT code, and the older standard rates leading to it.
    EXPECT_DOUBLE_EQ(scalar(*c, "SELECT ERTEK FROM SZ_ADO WHERE KOD = '27'").asDouble(), 0.27);
    EXPECT_EQ(scalar(*c, "SELECT MILETT FROM SZ_ADO WHERE KOD = '20'").asString(), "25");
    EXPECT_EQ(scalar(*c, "SELECT MILETT FROM SZ_ADO WHERE KOD = '25'").asString(), "27");
    for (const char* kod : {"NA", "FA"})
        EXPECT_DOUBLE_EQ(
            scalar(*c, std::string("SELECT ERTEK FROM SZ_ADO WHERE KOD = '") + kod + "'")
                .asDouble(),
            0);
    // A cash method paid at the cash desk, and one that needs no payment.
    EXPECT_EQ(scalar(*c,
                     "SELECT MIN(KOD) FROM SZ_FIZMOD WHERE KP = 'I' AND PENZTAR = 'I' AND "
                     "PENZUGYI = 'I'")
                  .asString(),
              "1");
    EXPECT_EQ(scalar(*c, "SELECT PENZUGYI FROM SZ_FIZMOD WHERE KOD = '0'").asString(), "N");
    EXPECT_EQ(scalar(*c, "SELECT COUNT(*) FROM SZ_UGYCSOP WHERE KOD = 'AKÁRKI'").asInteger(), 1);
    EXPECT_EQ(scalar(*c, "SELECT COUNT(*) FROM SZ_DEVIZA WHERE KOD = 'HUF'").asInteger(), 1);
    EXPECT_EQ(scalar(*c, "SELECT COUNT(*) FROM SZ_BESZKTG WHERE KOD = 'KK'").asInteger(), 1);
    EXPECT_EQ(scalar(*c, "SELECT ADOSZAMKELL FROM SZ_ADOALANY WHERE KOD = 'I'").asString(), "I");
    EXPECT_EQ(scalar(*c, "SELECT EUTAG FROM SZ_EUTAGOK WHERE KOD = 'HU'").asString(), "I");
    // Normal documents may be cancelled and returned; storno documents and cancelled ones not.
    EXPECT_EQ(column(*c, "SELECT KOD || STORNORA || VISSZARURA FROM SZ_STORNO ORDER BY KOD"),
              (std::vector<std::string>{"NII", "SNN", "XNN"}));
    EXPECT_EQ(scalar(*c, "SELECT KESZLETES FROM SZ_JELLEG WHERE KOD = 'E'").asString(), "I");
    // A new database has no site, company or user of its own.
    for (const char* t : {"SZ_THELY", "SZ_RAKTAR", "CEG", "SZ_JUZER", "UGYFEL", "ARU"})
        EXPECT_EQ(scalar(*c, std::string("SELECT COUNT(*) FROM ") + t).asInteger(), 0) << t;
}

}  // namespace
