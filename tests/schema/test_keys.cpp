// Keys, foreign keys and defaults that the program relies on.

#include <gtest/gtest.h>

#include "platform/db/errors.h"
#include "platform/db/metadata.h"
#include "schema_helpers.h"
#include "testdb.h"

using namespace zerib::db;
using zerib::test::column;
using zerib::test::exec;
using zerib::test::scalar;
using zerib::test::TestDatabase;

namespace {

std::vector<std::string> userTables(Connection& c) {
    return column(c,
                  "SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                  "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL "
                  "ORDER BY 1");
}

// The generic editors open "SELECT * FROM table" and take its leading columns as the key.
TEST(Keys, KeyColumnsLeadEveryTable) {
    TestDatabase db;
    auto c = db.connect();
    for (const auto& t : userTables(*c)) {
        auto key = primaryKeyColumns(*c, t);
        auto cols = tableColumns(*c, t);
        ASSERT_LE(key.size(), cols.size()) << t;
        for (std::size_t i = 0; i < key.size(); ++i)
            EXPECT_EQ(cols[i].name, key[i]) << t << ": key column " << i + 1;
    }
}

class DocumentKeys : public ::testing::Test {
  protected:
    void SetUp() override {
        c = db.connect();
        exec(*c, "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO) VALUES ('EBA', 'TR00001', 1)");
        for (int line : {10, 20})
            exec(*c,
                 "INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, "
                 "MENNYISEG) VALUES ('EBA', 'TR00001', 1, " +
                     std::to_string(line) + ", '1', 'X1', 1)");
        exec(*c,
             "INSERT INTO FORGVEG (TIPUS, BIZONYLAT, VERZIO, KOD, ERTEK) "
             "VALUES ('EBA', 'TR00001', 1, 'KK', 100)");
        exec(*c,
             "INSERT INTO FORGSORDUMA (TIPUS, BIZONYLAT, VERZIO, TETELSOR, ARUKOD, KOMMENT) "
             "VALUES ('EBA', 'TR00001', 1, 10, 'X1', 'Kékre festve')");
        exec(*c,
             "INSERT INTO FORGFEJDUMA (TIPUS, BIZONYLAT, VERZIO, DUMA, AKTIV) "
             "VALUES ('EBA', 'TR00001', 1, 'Szállítás keddig', 'I')");
    }
    std::int64_t count(const std::string& table, const std::string& number) {
        return scalar(*c, "SELECT COUNT(*) FROM " + table + " WHERE BIZONYLAT = '" + number + "'")
            .asInteger();
    }
    TestDatabase db;
    std::unique_ptr<Connection> c;
};

// Storing changes only the header's key; lines, end-value items and line comments follow.
// The long text is moved by the program itself.
TEST_F(DocumentKeys, ChildrenFollowTheHeadersKey) {
    exec(*c, "UPDATE FORGFEJ SET BIZONYLAT = '26A0001', VERZIO = 2 WHERE BIZONYLAT = 'TR00001'");
    EXPECT_EQ(count("FORGSOR", "26A0001"), 2);
    EXPECT_EQ(count("FORGVEG", "26A0001"), 1);
    EXPECT_EQ(count("FORGSORDUMA", "26A0001"), 1);
    EXPECT_EQ(scalar(*c, "SELECT MAX(VERZIO) FROM FORGSOR").asInteger(), 2);
    EXPECT_EQ(count("FORGSOR", "TR00001"), 0);
    EXPECT_EQ(count("FORGFEJDUMA", "TR00001"), 1);
}

// A version is deleted children first; the line comments go with their document even
// when the deletion does not name them, and a header keeps its lines from being orphaned.
TEST_F(DocumentKeys, VersionsAreDeletedChildrenFirst) {
    try {
        exec(*c, "DELETE FROM FORGFEJ WHERE BIZONYLAT = 'TR00001'");
        FAIL() << "a header was deleted under its lines";
    } catch (const EngineError& e) {
        EXPECT_EQ(e.engineCode(), MasterRecord);
    }
    for (const char* t : {"FORGFEJDUMA", "FORGVEG", "FORGSOR", "FORGFEJ"})
        exec(*c, std::string("DELETE FROM ") + t +
                     " WHERE TIPUS = 'EBA' AND BIZONYLAT = 'TR00001' AND VERZIO = 1");
    EXPECT_EQ(count("FORGSORDUMA", "TR00001"), 0);
}

// Renaming a partner carries its own rows (sites, persons, discounts) along; documents and
// finance items keep their copy of the code and are rewritten by the program. Deleting a
// partner takes its own rows with it.
TEST(PartnerKeys, PartnerRowsFollowTheirPartner) {
    TestDatabase db;
    auto c = db.connect();
    exec(*c, "INSERT INTO UGYFEL (KOD, NEV) VALUES ('A1', 'Alfa')");
    exec(*c, "INSERT INTO UGYFELTH (UGYFELKOD, KOD, VAROS) VALUES ('A1', '1', 'Pécs')");
    exec(*c, "INSERT INTO UGYFELDOLG (UGYFELKOD, NEV) VALUES ('A1', 'Kiss Ilona')");
    exec(*c, "INSERT INTO UGYFELEMIL (UGYFELKOD, EMAIL) VALUES ('A1', 'a@alfa.hu')");
    exec(*c, "INSERT INTO VCSOPENG (UGYFEL, ARUCSOPORT, ENGSZAZ) VALUES ('A1', 'SZE', 5)");
    exec(*c, "INSERT INTO BONUSZ (UGYFELKOD, ACSOPKOD, BONUSZ1) VALUES ('A1', 'SZE', 1)");
    exec(*c, "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, UGYFELKOD) VALUES ('EBN', '26N0001', 'A1')");

    exec(*c, "UPDATE UGYFEL SET KOD = 'B1' WHERE KOD = 'A1'");
    const char* partnerRows[] = {"SELECT COUNT(*) FROM UGYFELTH WHERE UGYFELKOD = 'B1'",
                                 "SELECT COUNT(*) FROM UGYFELDOLG WHERE UGYFELKOD = 'B1'",
                                 "SELECT COUNT(*) FROM UGYFELEMIL WHERE UGYFELKOD = 'B1'",
                                 "SELECT COUNT(*) FROM VCSOPENG WHERE UGYFEL = 'B1'",
                                 "SELECT COUNT(*) FROM BONUSZ WHERE UGYFELKOD = 'B1'"};
    for (const char* sql : partnerRows) {
        EXPECT_EQ(scalar(*c, sql).asInteger(), 1) << sql;
    }
    EXPECT_EQ(scalar(*c, "SELECT UGYFELKOD FROM FORGFEJ").asString(), "A1");

    exec(*c, "DELETE FROM UGYFEL WHERE KOD = 'B1'");
    for (const char* sql : partnerRows) {
        EXPECT_EQ(scalar(*c, sql).asInteger(), 0) << sql;
    }
    EXPECT_EQ(scalar(*c, "SELECT COUNT(*) FROM FORGFEJ").asInteger(), 1);
}

// The change queue gets its row numbers from the database and holds a whole row of every
// table the program replicates.
TEST(ChangeQueue, NumbersItsRowsAndHoldsEveryReplicatedRow) {
    TestDatabase db;
    auto c = db.connect();
    for (int i = 0; i < 3; ++i)
        exec(*c,
             "INSERT INTO TEXPORT (REKNO, TIPUS, AKTIV, IMPORTALVA, UTASITAS, TABLANEV) "
             "VALUES (0, 'T', 'I', 'N', 'I', 'ARU')");
    EXPECT_EQ(column(*c, "SELECT REKNO FROM TEXPORT ORDER BY REKNO"),
              (std::vector<std::string>{"1", "2", "3"}));

    std::size_t triples = 0;
    while (columnInfo(*c, "TEXPORT", "MEZONEV" + std::to_string(triples + 1))) ++triples;
    EXPECT_EQ(triples, 83u);
    for (const char* t : {"ARU", "AR", "UGYFEL", "SZ_JELLEG", "SZ_KSHNEV", "SZ_ADO", "SZ_ACSOP1"})
        EXPECT_LE(tableColumns(*c, t).size(), triples) << t;
}

TEST(Defaults, PriceRowsWithoutAGroupAreListPrices) {
    TestDatabase db;
    auto c = db.connect();
    exec(*c, "INSERT INTO AR (ARUKOD, MIKORTOL, ELADAR) VALUES ('X1', '2026.01.01', 100)");
    EXPECT_EQ(scalar(*c, "SELECT UGYFEL FROM AR").asString(), "AKÁRKI");
}

// Only the counters that the stock triggers and the stock rebuild maintain can be named.
TEST(Defaults, DocumentTypesNameOnlyMaintainedCounters) {
    TestDatabase db;
    auto c = db.connect();
    exec(*c, "INSERT INTO SZ_BIZTIP (KOD, RKESZMEZO) VALUES ('XX1', 'FOGLALVA')");
    exec(*c, "INSERT INTO SZ_BIZTIP (KOD, RKESZMEZO) VALUES ('XX2', '')");
    for (const char* name : {"RAKTARON", "BIZONYITO", "NINCS"})
        EXPECT_THROW(
            exec(*c, std::string("INSERT INTO SZ_BIZTIP (KOD, RKESZMEZO) VALUES ('XX3', '") + name +
                         "')"),
            EngineError)
            << name;
}

}  // namespace
