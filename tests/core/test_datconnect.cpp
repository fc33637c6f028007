#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/altproc.h"
#include "core/dat.h"
#include "core/inifile.h"
#include "environmentvalue.h"
#include "platform/db/errors.h"
#include "platform/db/statement.h"
#include "tempdir.h"
#include "testdb.h"

using namespace zerib;
using core::Td;
namespace fs = std::filesystem;

namespace {

std::string yesNo(bool flag) {
    return flag ? "I" : "N";
}

std::string lastYear() {
    return core::AddMonthsToPeriod(core::TodayText(), -12) + ".01";
}

std::string nextMonth() {
    return core::AddMonthsToPeriod(core::TodayText(), 1) + ".01";
}

// A copy of the demo database whose schema a test changes first; the data module connects
// to it afterwards, as the program does at start-up.
class ConnectTest : public ::testing::Test {
  protected:
    // Schema and rows changed on a connection of its own, before the module connects.
    void prepare(const std::vector<std::string>& statements) {
        auto admin = database.connect("admin");
        for (const std::string& sql : statements) {
            SCOPED_TRACE(sql);
            admin->executeImmediate(sql);
        }
    }
    void connect() {
        td.DatabasePath = database.file().string();
        td.PrepareConnections();
        td.db1.connect();
    }

    test::TestDatabase database{test::TestDatabase::Content::Demo};
    Td td;
};

// What each probe reads on the reference schema (with the company switches on and a
// settings row in force) and on a schema that lacks every optional table and column.
struct Probe {
    const char* name;
    std::function<std::string(const Td&)> value;
    const char* reference;
    const char* reduced;
};

const std::vector<std::string> switchesOn = {
    "UPDATE CEG SET KOD = 'DROVIK', VANEKAER = 'I', VANKVTDIJ = 'I', RKOZIINAKTIV = 'I', "
    "MASOLATOS = 'I'",
    "INSERT INTO NAVONLINE (DATUMTOL, XML_PATH) VALUES ('" + lastYear() + "', 'tavaly')",
    "INSERT INTO NAVONLINE (DATUMTOL, XML_PATH) VALUES ('" + nextMonth() + "', 'jovo')",
};

// A database of the oldest shape: only the tables that every connect reads, wider document
// numbers, and the older article-group domain.
void createOldestShape(const fs::path& file) {
    db::Connection::createDatabase(test::embeddedSettings(file));
    db::Connection c("oldest");
    c.setSettings(test::embeddedSettings(file));
    c.connect();
    for (const char* sql : {
             "CREATE DOMAIN T_ARUCSOP AS VARCHAR(3)",
             "CREATE TABLE CEG (KOD VARCHAR(10), NEV VARCHAR(60), TELEPHELY VARCHAR(3), "
             "RAKTAR VARCHAR(3), AKTUALISEV VARCHAR(4))",
             "CREATE TABLE SZ_THELY (KOD VARCHAR(3), NEV VARCHAR(30))",
             "CREATE TABLE SZ_RAKTAR (KOD VARCHAR(3), TELEPHELY VARCHAR(3))",
             "CREATE TABLE SZ_BIZTIP (KOD VARCHAR(3), VEGSZOVEG VARCHAR(60))",
             "CREATE TABLE FORGFEJ (TIPUS VARCHAR(3), BIZONYLAT VARCHAR(10), VERZIO INTEGER)",
             "INSERT INTO CEG (KOD, NEV, TELEPHELY) VALUES ('DROVIK', 'Régi Kft.', '01')",
             "INSERT INTO SZ_THELY (KOD, NEV) VALUES ('01', 'Központ')",
         })
        c.executeImmediate(sql);
}

TEST_F(ConnectTest, ProbesOnTheReferenceSchemaAndOnTheOldestShape) {
    const std::vector<Probe> atConnect = {
        {"HasGroupDefaultWarehouse", [](const Td& t) { return yesNo(t.HasGroupDefaultWarehouse); },
         "I", "N"},
        {"HasConsignmentWarehouses", [](const Td& t) { return yesNo(t.HasConsignmentWarehouses); },
         "I", "N"},
        {"HasPriceFormCurrency", [](const Td& t) { return yesNo(t.HasPriceFormCurrency); }, "I",
         "N"},
        {"HasLastPurchasePrice", [](const Td& t) { return yesNo(t.HasLastPurchasePrice); }, "I",
         "N"},
        {"TranszStr1Width", [](const Td& t) { return std::to_string(t.TranszStr1Width); }, "250",
         "0"},
        {"TranszUtfWidth", [](const Td& t) { return std::to_string(t.TranszUtfWidth); }, "250",
         "0"},
        {"CashTextWidth", [](const Td& t) { return std::to_string(t.CashTextWidth); }, "100", "0"},
        {"HasSerialNumbers", [](const Td& t) { return yesNo(t.HasSerialNumbers); }, "I", "N"},
        {"HasLineComments", [](const Td& t) { return yesNo(t.HasLineComments); }, "I", "N"},
        {"HasEkaer", [](const Td& t) { return yesNo(t.HasEkaer); }, "I", "N"},
        {"HasEnvProductFee", [](const Td& t) { return yesNo(t.HasEnvProductFee); }, "I", "N"},
        {"HasEdi", [](const Td& t) { return yesNo(t.HasEdi); }, "I", "N"},
        {"HasConsumption", [](const Td& t) { return yesNo(t.HasConsumption); }, "I", "N"},
        {"HasMinStock", [](const Td& t) { return yesNo(t.HasMinStock); }, "I", "N"},
        {"FirmPriceMultiplier", [](const Td& t) { return yesNo(t.FirmPriceMultiplier); }, "I", "N"},
        {"FirmArticleCode2", [](const Td& t) { return yesNo(t.FirmArticleCode2); }, "I", "N"},
        {"TransfersInactive", [](const Td& t) { return yesNo(t.TransfersInactive); }, "I", "N"},
        {"HasBonusTable", [](const Td& t) { return yesNo(t.HasBonusTable); }, "I", "N"},
        {"HasOpeningAvgPrice", [](const Td& t) { return yesNo(t.HasOpeningAvgPrice); }, "I", "N"},
        {"HasArticleCostCode", [](const Td& t) { return yesNo(t.HasArticleCostCode); }, "I", "N"},
        {"NavOnlineOn", [](const Td& t) { return yesNo(t.NavOnlineOn); }, "I", "N"},
        {"the settings row in force",
         [](const Td& t) {
             return t.q_navonline.Active() ? t.q_navonline.FieldByName("XML_PATH").AsString() : "-";
         },
         "tavaly", "-"},
        {"ArticleGroupType", [](const Td& t) { return t.ArticleGroupType; }, "T_CSOPORT1",
         "T_ARUCSOP"},
        {"PrintCopies", [](const Td& t) { return yesNo(t.PrintCopies); }, "I", "I"},
        {"HasCustomerEmails", [](const Td& t) { return yesNo(t.HasCustomerEmails); }, "I", "N"},
        {"HasDocTypePicture", [](const Td& t) { return yesNo(t.HasDocTypePicture); }, "I", "N"},
        {"q_szbiztip", [](const Td& t) { return t.q_szbiztip.SQL().Strings(1); }, ",KEPFILE", ""},
        {"DocNumberWidth", [](const Td& t) { return std::to_string(t.DocNumberWidth); }, "7", "10"},
        {"DocNumberSqlType", [](const Td& t) { return t.DocNumberSqlType; }, "Varchar (7)",
         "Varchar (10)"},
    };
    // After the login, with the EDI folder and the wage database configured.
    const std::vector<Probe> afterLogin = {
        {"HasEnvProductFee", [](const Td& t) { return yesNo(t.HasEnvProductFee); }, "I", "N"},
        {"HasWageHandover", [](const Td& t) { return yesNo(t.HasWageHandover); }, "I", "N"},
        {"HasEdi", [](const Td& t) { return yesNo(t.HasEdi); }, "I", "N"},
        {"HasCustomerOwnPrice", [](const Td& t) { return yesNo(t.HasCustomerOwnPrice); }, "I", "N"},
        {"SeriesInvoicing", [](const Td& t) { return yesNo(t.SeriesInvoicing); }, "I", "N"},
        {"HasEkaer", [](const Td& t) { return yesNo(t.HasEkaer); }, "I", "N"},
        {"CashDeskPerUser", [](const Td& t) { return yesNo(t.CashDeskPerUser); }, "I", "N"},
    };

    test::TempDir folder;
    for (bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "oldest schema" : "reference schema");
        const fs::path file = folder / (reduced ? "oldest.fdb" : "reference.fdb");
        if (reduced) {
            createOldestShape(file);
        } else {
            fs::copy_file(database.file(), file);
            db::Connection admin("admin");
            admin.setSettings(test::embeddedSettings(file));
            admin.connect();
            for (const std::string& sql : switchesOn) admin.executeImmediate(sql);
        }

        Td module;
        module.DatabasePath = file.string();
        module.PrepareConnections();
        module.db1.connect();
        for (const Probe& p : atConnect)
            EXPECT_EQ(p.value(module), reduced ? p.reduced : p.reference) << p.name;

        module.EdiOutFolder = "/srv/edi/";
        module.WageDbPath = "/srv/ber.fdb";
        module.RefineFlagsAtLogin();
        module.RefineTableFlags();
        module.SettleCashDeskPerUser();
        for (const Probe& p : afterLogin)
            EXPECT_EQ(p.value(module), reduced ? p.reduced : p.reference)
                << p.name << " after login";
    }
}

TEST_F(ConnectTest, TheCompanyRowInForceIsTheLatestNotAfterToday) {
    prepare({"INSERT INTO CEG (MIKORTOL, KOD, NEV, TELEPHELY) VALUES ('" + lastYear() +
                 "', 'TAVAL', 'Tavalyi Kft.', '02')",
             "INSERT INTO CEG (MIKORTOL, KOD, NEV, TELEPHELY) VALUES ('" + nextMonth() +
                 "', 'JOVO', 'Jövő havi Kft.', '01')"});
    connect();
    EXPECT_EQ(td.CegValue("NEV"), "Tavalyi Kft.");
    EXPECT_EQ(td.SiteCode, "02");
    EXPECT_EQ(td.CegValue("NINCSILYEN"), "");
}

TEST_F(ConnectTest, WithoutMikortolTheFirstRowCountsAndTheNextDatabaseFiltersAgain) {
    prepare({"INSERT INTO CEG (MIKORTOL, KOD, NEV) VALUES ('" + nextMonth() +
                 "', 'JOVO', 'Jövő havi Kft.')",
             "ALTER TABLE CEG DROP CONSTRAINT PK_CEG", "ALTER TABLE CEG DROP MIKORTOL"});
    connect();
    EXPECT_EQ(td.CegValue("NEV"), "Minta Kereskedelmi Kft.");

    // The login form may switch to a database of the usual shape.
    test::TestDatabase other{test::TestDatabase::Content::Demo};
    {
        auto admin = other.connect("admin");
        db::Statement(*admin, "INSERT INTO CEG (MIKORTOL, KOD, NEV) VALUES ('" + nextMonth() +
                                  "', 'JOVO', 'Jövő havi Kft.')")
            .execute();
    }
    td.DatabasePath = other.file().string();
    td.PrepareConnections();
    td.db1.connect();
    EXPECT_EQ(td.CegValue("NEV"), "Minta Kereskedelmi Kft.");
    EXPECT_EQ(td.q_ceg.RecordCount(), 1);
}

TEST_F(ConnectTest, TheOwnSiteFallsBackFromTheConfigurationToTheCompanyToItsWarehouse) {
    struct Case {
        const char* configured;
        const char* companySite;  // NULL when empty
        const char* companyWarehouse;
        const char* site;
        const char* siteRow;  // where q_sz_thely stands
    };
    const Case cases[] = {
        {"02", "'01'", "'1'", "02", "02"}, {"09", "'01'", "'1'", "09", "01"},
        {"", "'02'", "'1'", "02", "02"},   {"", "NULL", "'2'", "02", "02"},
        {"", "NULL", "NULL", "01", "01"},  {"", "NULL", "'X'", "01", "01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.configured) + " / " + c.companySite + " / " +
                     c.companyWarehouse);
        test::TestDatabase copy{test::TestDatabase::Content::Demo};
        db::Statement(*copy.connect("admin"), std::string("UPDATE CEG SET TELEPHELY = ") +
                                                  c.companySite +
                                                  ", RAKTAR = " + c.companyWarehouse)
            .execute();
        Td module;
        module.ConfiguredSiteCode = c.configured;
        module.DatabasePath = copy.file().string();
        module.PrepareConnections();
        module.db1.connect();
        EXPECT_EQ(module.SiteCode, c.site);
        EXPECT_EQ(module.q_sz_thely.FieldByName("KOD").AsString(), c.siteRow);
    }
}

TEST_F(ConnectTest, AnEmptyCompanyTableLeavesEveryValueEmpty) {
    prepare({"DELETE FROM CEG"});
    connect();
    EXPECT_EQ(td.CegValue("KOD"), "");
    EXPECT_EQ(td.SiteCode, "01");
    EXPECT_FALSE(td.PrintCopies);
}

TEST_F(ConnectTest, OnlineReportingIsOffWhileEverySettingsRowLiesAhead) {
    prepare({"DELETE FROM NAVONLINE",
             "INSERT INTO NAVONLINE (DATUMTOL) VALUES ('" + nextMonth() + "')"});
    connect();
    EXPECT_FALSE(td.NavOnlineOn);
}

TEST_F(ConnectTest, AFailureOfTheProbesFailsTheConnect) {
    prepare({"DROP TABLE CEG"});
    EXPECT_THROW(connect(), db::EngineError);
    EXPECT_FALSE(td.db1.isConnected());
}

TEST_F(ConnectTest, TheRemoteConnectionIsPreparedButNotOpened) {
    td.RemoteDbPath = database.file().string();
    connect();
    EXPECT_FALSE(td.tavoli.isConnected());
    EXPECT_EQ(td.tavoli.settings().database, database.file().string());
    EXPECT_EQ(td.tavoli.settings().user, td.db1.settings().user);
    td.tavoli.connect();
    EXPECT_TRUE(td.tavoli.isConnected());
}

}  // namespace

TEST_F(ConnectTest, TheOwnSiteIsSettledAnewForEachDatabase) {
    connect();
    EXPECT_EQ(td.SiteCode, "01");
    test::TestDatabase second{test::TestDatabase::Content::Demo};
    db::Statement(*second.connect("admin"), "UPDATE CEG SET TELEPHELY = '02'").execute();
    td.DatabasePath = second.file().string();
    td.PrepareConnections();
    td.db1.connect();
    EXPECT_EQ(td.SiteCode, "02");
    // A configured site still wins, on every database.
    td.ConfiguredSiteCode = "01";
    td.db1.disconnect();
    td.db1.connect();
    EXPECT_EQ(td.SiteCode, "01");
}

// A database made before the header trigger filled RKESZLET: its headers without one take
// their type's at the next connect, one that has its own keeps it, and the headers written
// afterwards get it from the trigger.
TEST_F(ConnectTest, HeadersOfAnOlderDatabaseTakeTheirTypesStockDirection) {
    const auto header = [](const std::string& type, const std::string& number,
                           const std::string& direction) {
        return "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, EV, RKESZLET) "
               "VALUES ('" +
               type + "', '" + number + "', 1, 'I', 'N', '2026', " + direction + ")";
    };
    // The older trigger and headers as it left them: no routine of today writes such a header.
    prepare(
        {"ALTER TRIGGER KESZLETIRANY AS BEGIN IF (NEW.KESZLIRANY IS NULL) THEN SELECT "
         "RKESZLET FROM SZ_BIZTIP WHERE KOD = NEW.TIPUS INTO NEW.KESZLIRANY; END",
         header("EBN", "2699001", "NULL"), header("VBN", "2699002", "NULL"),
         header("BBK", "2699003", "NULL"), header("EBA", "2699004", "NULL"),
         header("EBN", "2699005", "0")});
    const auto directions = [this] {
        std::vector<std::string> rows;
        db::Statement s(td.db1,
                        "SELECT TIPUS || ' ' || COALESCE(CAST(RKESZLET AS VARCHAR(4)), 'null') || "
                        "' ' || KESZLIRANY "
                        "FROM FORGFEJ WHERE BIZONYLAT STARTING WITH '2699' ORDER BY BIZONYLAT");
        s.open();
        while (s.fetch()) rows.push_back(s.value(0).asString());
        return rows;
    };
    connect();
    EXPECT_EQ(directions(),
              (std::vector<std::string>{"EBN -1 -1", "VBN 1 1", "BBK 1 1", "EBA 0 0", "EBN 0 -1"}));
    prepare({header("EBN", "2699006", "NULL")});
    EXPECT_EQ(directions().back(), "EBN -1 -1");
}

// An older database's stock procedure added each line as it came, and its counters kept the
// binary remainders of their sums: the connect gives it the procedure that keeps a counter at a
// line quantity's six decimals once, and rounds the counters it left.
TEST_F(ConnectTest, TheStockCountersOfAnOlderDatabaseKeepTheDecimalsOfALineQuantity) {
    // The older procedure and a counter as it left it: no routine of today writes either.
    prepare(
        {"ALTER PROCEDURE KESZLET_MOZGAS (ARUKOD VARCHAR(15), RAKTAR VARCHAR(3), D_RAKTARON "
         "DOUBLE PRECISION, D_FOGYAS DOUBLE PRECISION, MEZO1 VARCHAR(31), D_MEZO1 DOUBLE "
         "PRECISION, MEZO2 VARCHAR(31), D_MEZO2 DOUBLE PRECISION) AS BEGIN UPDATE KESZLET SET "
         "RAKTARON = COALESCE(RAKTARON, 0) + :D_RAKTARON WHERE ARUKOD = :ARUKOD AND RAKTAR = "
         ":RAKTAR; END",
         "UPDATE KESZLET SET RAKTARON = 4.5 - 2.917, FOGLALVA = 0.1 + 0.2 WHERE ARUKOD = "
         "'A001' AND RAKTAR = '1'",
         "UPDATE KESZLET SET RAKTARON = 4.5, FOGLALVA = 0 WHERE ARUKOD = 'A002' AND RAKTAR = '1'"});
    connect();
    const auto counters = [this](const char* article) {
        db::Statement s(
            td.db1, "SELECT RAKTARON, FOGLALVA FROM KESZLET WHERE ARUKOD = :a AND RAKTAR = '1'");
        s.setParam("a", std::string(article));
        s.open();
        EXPECT_TRUE(s.fetch());
        return std::pair{s.value(0).asDouble(), s.value(1).asDouble()};
    };
    EXPECT_EQ(counters("A001"), std::pair(1.583, 0.3));
    td.db1.executeImmediate(
        "EXECUTE PROCEDURE KESZLET_MOZGAS ('A002', '1', -2.917, 0, 'FOGLALVA', 0.1, '', 0)");
    td.db1.executeImmediate(
        "EXECUTE PROCEDURE KESZLET_MOZGAS ('A002', '1', 0, 0, 'FOGLALVA', 0.2, '', 0)");
    EXPECT_EQ(counters("A002"), std::pair(1.583, 0.3));
}

// The offsetting's balance types of an older database carry no side and no settling marks: the
// connect gives them the customer side and every settling path once. A row an administrator
// put on the supplier side keeps his choice.
TEST_F(ConnectTest, TheOffsettingsBalanceTypesOfAnOlderDatabaseJoinThePartnersAccount) {
    const auto flags = [this] {
        std::vector<std::string> rows;
        db::Statement s(td.db1,
                        "SELECT KOD || ' ' || COALESCE(VEVOI, '-') || COALESCE(SZALLITOI, '-') || "
                        "COALESCE(PVALASZT, '-') || COALESCE(BVALASZT, '-') || "
                        "COALESCE(KVALASZT, '-') FROM SZ_BIZTIP WHERE KOD IN ('KE+', 'KE-') "
                        "ORDER BY KOD");
        s.open();
        while (s.fetch()) rows.push_back(s.value(0).asString());
        return rows;
    };
    // The rows as the built-in types were delivered before: no routine writes a type's marks.
    prepare(
        {"UPDATE SZ_BIZTIP SET VEVOI = 'N', SZALLITOI = 'N', PVALASZT = NULL, BVALASZT = "
         "NULL, KVALASZT = NULL WHERE KOD IN ('KE+', 'KE-')"});
    connect();
    EXPECT_EQ(flags(), (std::vector<std::string>{"KE+ INIII", "KE- INIII"}));
    td.db1.disconnect();
    prepare(
        {"UPDATE SZ_BIZTIP SET VEVOI = 'N', SZALLITOI = 'I', PVALASZT = 'N', BVALASZT = 'I', "
         "KVALASZT = 'I' WHERE KOD = 'KE-'"});
    connect();
    EXPECT_EQ(flags(), (std::vector<std::string>{"KE+ INIII", "KE- NINII"}));
}

// Issued document numbers must not repeat: a customer return numbers from its invoice's
// counter under its invoice's letter, so no letter belongs to two sequences. An older database
// whose returns of every sequence carried "V" gets its pairs' letters at the connect; where
// an administrator gave the returns letters of his own they stay.
TEST_F(ConnectTest, CustomerReturnsNumberUnderTheirInvoicesLetter) {
    const auto letters = [this] {
        std::vector<std::string> rows;
        db::Statement s(td.db1,
                        "SELECT KOD || ' ' || TRIM(BETU) FROM SZ_BIZTIP WHERE KOD IN ('VBN', "
                        "'VBD', 'VBK', 'VEK', 'VUK', 'VBE') ORDER BY KOD");
        s.open();
        while (s.fetch()) rows.push_back(s.value(0).asString());
        return rows;
    };
    const auto lettersOfTwoSequences = [this] {
        std::vector<std::string> rows;
        db::Statement s(td.db1,
                        "SELECT TRIM(BETU) FROM SZ_BIZTIP WHERE VEVOI = 'I' AND TRIM(BETU) <> '' "
                        "GROUP BY TRIM(BETU) HAVING COUNT(DISTINCT SORSZAM) > 1");
        s.open();
        while (s.fetch()) rows.push_back(s.value(0).asString());
        return rows;
    };
    const std::vector<std::string> pairs{"VBD D", "VBE E", "VBK K", "VBN N", "VEK X", "VUK U"};
    connect();
    EXPECT_EQ(letters(), pairs);
    EXPECT_EQ(lettersOfTwoSequences(), std::vector<std::string>{});
    td.db1.disconnect();
    // The letters as the built-in types were delivered before: no routine writes a type's letter.
    prepare({"UPDATE SZ_BIZTIP SET BETU = 'V' WHERE KOD IN ('VBN', 'VBV', 'VBK', 'VBY', 'VBT', "
             "'VBD', 'VEK', 'VUK', 'VBS', 'VBB', 'VBE', 'VEE', 'VUE')"});
    connect();
    EXPECT_EQ(letters(), pairs);
    EXPECT_EQ(lettersOfTwoSequences(), std::vector<std::string>{});
    td.db1.disconnect();
    // The old letters in a year that already numbered a return under "V": the year's returns
    // keep one letter (the counters' gap check reads them by it) until a year without one. The
    // header is written by hand: a return stored now would take the new letter.
    prepare({"UPDATE SZ_BIZTIP SET BETU = 'V' WHERE KOD IN ('VBN', 'VBV', 'VBK', 'VBY', 'VBT', "
             "'VBD', 'VEK', 'VUK', 'VBS', 'VBB', 'VBE', 'VEE', 'VUE')",
             "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, EV) VALUES ('VBN', '26KV001', 1, "
             "'2026')"});
    connect();
    for (const std::string& row : letters()) EXPECT_EQ(row.substr(4), "V") << row;
    td.db1.disconnect();
    prepare({"INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, EV) VALUES ('EBN', '27KN001', 1, "
             "'2027')"});
    connect();
    EXPECT_EQ(letters(), pairs);
    td.db1.disconnect();
    // Letters an administrator chose, "V" among them on one sequence only, stay.
    prepare({"UPDATE SZ_BIZTIP SET BETU = 'W' WHERE KOD LIKE 'V%' AND KOD <> 'VBN' AND "
             "KODPARJA IS NOT NULL",
             "UPDATE SZ_BIZTIP SET BETU = 'V' WHERE KOD = 'VBN'"});
    connect();
    EXPECT_EQ(letters(), (std::vector<std::string>{"VBD W", "VBE W", "VBK W", "VBN V", "VEK W",
                                                   "VUK W"}));
}

// The later versions of currency orders and requests whose totals were written again from
// their lines held the forint gross in BRUTTO: at the next connect they hold the currency
// gross. A first version, a forint document and a row without that sign keep theirs.
TEST_F(ConnectTest, RetotalledCurrencyVersionsGetTheirGrossInTheirCurrency) {
    struct Case {
        const char *type, *number;
        int version;
        const char* currency;
        double brutto, bruttoert, bruttoft, expected;
    };
    const Case cases[] = {
        {"EBR", "2699101", 2, "EUR", 50864, 127, 50864, 127},
        {"MRI", "2699102", 3, "EUR", 50864, 127, 50864, 127},
        {"BBR", "2699103", 2, "USD", 40000, 100, 40000, 100},
        {"EBR", "2699104", 1, "EUR", 50864, 127, 50864, 50864},
        {"EBD", "2699105", 2, "EUR", 50864, 127, 50864, 50864},
        {"EBR", "2699106", 2, "HUF", 50864, 40050, 50864, 50864},
        {"EBR", "2699107", 2, "EUR", 127, 127, 50864, 127},
    };
    std::vector<std::string> rows;
    for (const Case& c : cases)
        rows.push_back(
            "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, EV, "
            "DEVIZANEM, BRUTTO, BRUTTOERT, BRUTTOFT) VALUES ('" +
            std::string(c.type) + "', '" + c.number + "', " + std::to_string(c.version) +
            ", 'I', 'N', '2026', '" + c.currency + "', " + std::to_string(c.brutto) + ", " +
            std::to_string(c.bruttoert) + ", " + std::to_string(c.bruttoft) + ")");
    // The rows as the totals routine left them before: no routine of today writes them so.
    prepare(rows);
    connect();
    for (const Case& c : cases) {
        db::Statement s(td.db1, "SELECT BRUTTO FROM FORGFEJ WHERE TIPUS = :t AND BIZONYLAT = :b");
        s.setParam("t", std::string(c.type));
        s.setParam("b", std::string(c.number));
        s.open();
        ASSERT_TRUE(s.fetch()) << c.number;
        EXPECT_DOUBLE_EQ(s.value(0).asDouble(), c.expected) << c.type << " " << c.number;
    }
}

TEST(DatabaseLogin, TheEnvironmentThenTheConfigurationThenTheDefaults) {
    struct Case {
        std::optional<std::string> envUser, envPassword;
        const char* configUser;
        const char* configPassword;
        const char* user;
        const char* password;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, "", "", "SYSDBA", "quillfern"},
        {std::nullopt, std::nullopt, "ZERIB", "tolgyfa7", "ZERIB", "tolgyfa7"},
        {"KONYV", "titok", "ZERIB", "tolgyfa7", "KONYV", "titok"},
        {"", std::nullopt, "", "", "SYSDBA", "quillfern"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.configUser) + "/" + c.configPassword);
        test::EnvironmentValue user("ZERIB_DB_USER", c.envUser);
        test::EnvironmentValue password("ZERIB_DB_PASSWORD", c.envPassword);
        Td module;
        module.DbUserName = c.configUser;
        module.DbPassword = c.configPassword;
        module.DatabasePath = "/srv/zerib.fdb";
        module.PrepareConnections();
        EXPECT_EQ(module.db1.settings().user, c.user);
        EXPECT_EQ(module.db1.settings().password, c.password);
    }
}

TEST(DatabaseLogin, AConfigurationWithoutADatabaseSaysWhichSettingIsMissing) {
    Td module;
    try {
        module.PrepareConnections();
        FAIL() << "no database configured, yet no error";
    } catch (const core::IniFileError& e) {
        EXPECT_NE(std::string(e.what()).find("DBSERVER"), std::string::npos) << e.what();
    }
}

TEST_F(ConnectTest, TheWorkingYearIsTheConfiguredOneElseTheCompanysAndFourDigits) {
    struct Case {
        const char* configured;
        const char* company;  // SQL literal
        const char* year;     // empty: refused
    };
    const Case cases[] = {
        {"", "'2026'", "2026"}, {"2025", "'2026'", "2025"}, {"", "' 26 '", ""},
        {"", "NULL", ""},       {"", "'2O26'", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.configured) + " / " + c.company);
        prepare({std::string("UPDATE CEG SET AKTUALISEV = ") + c.company});
        connect();
        td.WorkingYear = c.configured;
        if (*c.year) {
            td.SettleWorkingYear();
            EXPECT_EQ(td.WorkingYear, c.year);
        } else {
            EXPECT_THROW(td.SettleWorkingYear(), core::IniFileError);
        }
        td.db1.disconnect();
    }
}
