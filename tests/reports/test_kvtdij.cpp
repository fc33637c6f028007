// The environmental product-fee statement on the demo database: the sold lines of articles of
// foreign origin with their packaging weights and the kilograms per packaging type, worked by
// hand; the daily activity log's documents, versions and change-history tables.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/worktable.h"
#include "datfixture.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"
#include "reports/kvtdij.h"
#include "reports/naplo.h"

namespace zerib::test {
namespace {

using Lines = std::vector<std::string>;

class KvtdijTest : public TdFixture {
  protected:
    KvtdijTest() {
        exec("INSERT INTO SZ_CSOMTIP (KOD, NEV) VALUES ('01', 'Papír')");
        exec("INSERT INTO SZ_CSOMTIP (KOD, NEV) VALUES ('02', 'Műanyag')");
        exec("INSERT INTO SZ_CSOMTIP (KOD, NEV) VALUES ('03', 'Fa')");
        article("X1", "DE");
        exec("INSERT INTO ARU_CSOM (ARUKOD, CSOMKOD, KG) VALUES ('X1', '01', 0.2)");
        exec("INSERT INTO ARU_CSOM (ARUKOD, CSOMKOD, KG) VALUES ('X1', '02', 0.05)");
    }
    void article(const std::string& code, const char* origin) {
        exec("INSERT INTO ARU (KOD, NEV, NEV2, KSHKOD, EREDET) VALUES ('" + code + "', 'Cikk " +
             code + "', '', '4819', " +
             (origin ? "'" + std::string(origin) + "'" : std::string("NULL")) + ")");
    }
    // A document version with one line per article given, quantity 10 each.
    void document(const std::string& type, const std::string& number, int version,
                  const char* active, const std::string& customer,
                  const std::vector<std::string>& articles, double quantity = 10,
                  const std::string& day = "2026.02.10") {
        const std::string v = std::to_string(version);
        exec(
            "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, EV, UGYFELKOD, "
            "TELJKELT, BIZKELT) VALUES ('" +
            type + "', '" + number + "', " + v + ", '" + active + "', 'N', '2026', '" + customer +
            "', '" + day + "', '" + day + "')");
        int line = 0;
        for (const std::string& a : articles)
            exec(
                "INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, ARUKOD, MENNYISEG) "
                "VALUES ('" +
                type + "', '" + number + "', " + v + ", " + std::to_string(++line * 10) + ", '" +
                a + "', " + std::to_string(quantity) + ")");
    }
    // The lines as "article type number ELADAS code=kg ..." and the totals as "code kilo".
    Lines run(const reports::KvtdijFilter& f, Lines* totals = nullptr) {
        const int level = reports::KvtdijLevel(td);
        table.Prepare(reports::KvtdijColumns(td, level));
        reports::PrepareKvtdij(td, table, f, level);
        Lines out;
        db::Statement q(td.db1, reports::KvtdijLinesSql(table.Name()));
        q.open();
        while (q.fetch()) {
            std::string row = text::trim(q.value("ARUKOD").asString()) + " " +
                              q.value("TIPUS").asString() + " " +
                              text::trim(q.value("BIZONYLAT").asString()) + " " +
                              number(q.value("ELADAS").asDouble());
            for (int i = 1; i <= level; ++i)
                row += " " + text::trim(q.value("CSOMKOD" + std::to_string(i)).asString()) + "=" +
                       number(q.value("KG" + std::to_string(i)).asDouble());
            out.push_back(row);
        }
        if (totals) {
            totals->clear();
            const std::string sql = reports::KvtdijTotalsSql(table.Name(), level);
            if (!sql.empty()) {
                db::Statement t(td.db1, sql);
                t.open();
                while (t.fetch())
                    totals->push_back(text::trim(t.value("KOD").asString()) + " " +
                                      number(t.value("KILO").asDouble()));
            }
        }
        return out;
    }
    static std::string number(double v) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%g", v);
        return buffer;
    }
    reports::KvtdijFilter quarter{"2026.01.01", "2026.03.31", false, "", ""};
    core::ReportWorkTable table{td, "TMP_"};
};

TEST_F(KvtdijTest, WeightsPerLineAndKilogramsPerType) {
    document("EBN", "26E0001", 1, "I", "V000001", {"X1"});
    // A return takes its weights back.
    document("VBN", "26V0001", 1, "I", "V000001", {"X1"}, 2);
    Lines totals;
    EXPECT_EQ(run(quarter, &totals),
              (Lines{"X1 EBN 26E0001 10 01=2 02=0.5", "X1 VBN 26V0001 -2 01=-0.4 02=-0.1"}));
    EXPECT_EQ(totals, (Lines{"01 1.6", "02 0.4"}));
}

TEST_F(KvtdijTest, DomesticOriginsVersionsAndThePeriodLeaveLinesOut) {
    article("H1", "H");
    article("H2", "HU");
    article("H3", nullptr);
    article("H4", "");
    document("EBN", "26E0001", 1, "N", "V000001", {"X1", "H1"});
    document("EBN", "26E0001", 2, "I", "V000001", {"X1", "H1", "H2", "H3", "H4"}, 4);
    document("EBN", "26E0002", 1, "I", "V000001", {"X1"}, 1, "2026.04.01");
    // Export sales are not domestic ones.
    document("EEK", "26X0001", 1, "I", "V000001", {"X1"});
    EXPECT_EQ(run(quarter), (Lines{"X1 EBN 26E0001 4 01=0.8 02=0.2"}));
}

TEST_F(KvtdijTest, ExportSalesByTypedDocumentAndCustomerLists) {
    document("EEK", "26X0001", 1, "I", "V000001", {"X1"});
    document("EEK", "26X0002", 1, "I", "V000001", {"X1"}, 3);
    document("EUK", "26U0001", 1, "I", "V000002", {"X1"}, 5);
    document("EBN", "26E0001", 1, "I", "V000001", {"X1"});
    reports::KvtdijFilter f = quarter;
    f.Export = true;
    EXPECT_EQ(run(f).size(), 3u);
    // Two codes typed by hand stay two codes; the picker's trailing comma changes nothing.
    f.Documents = "26X0001,26U0001";
    EXPECT_EQ(run(f), (Lines{"X1 EUK 26U0001 5 01=1 02=0.25", "X1 EEK 26X0001 10 01=2 02=0.5"}));
    f.Documents = "26X0001,26U0001,";
    f.Customers = "V000002,";
    EXPECT_EQ(run(f), (Lines{"X1 EUK 26U0001 5 01=1 02=0.25"}));
    // An apostrophe is a value like any other.
    f.Documents = "26'X";
    EXPECT_TRUE(run(f).empty());
    EXPECT_EQ(reports::KvtdijExportTypes(td), (Lines{"EEK", "EUK", "VEK", "VUK"}));
}

TEST_F(KvtdijTest, AGrownLevelMakesTheTableAgainAndLevelZeroListsLinesOnly) {
    document("EBN", "26E0001", 1, "I", "V000001", {"X1"});
    ASSERT_EQ(run(quarter).size(), 1u);
    const std::string first = table.Name();
    exec("INSERT INTO ARU_CSOM (ARUKOD, CSOMKOD, KG) VALUES ('X1', '03', 1.5)");
    Lines totals;
    EXPECT_EQ(run(quarter, &totals), (Lines{"X1 EBN 26E0001 10 01=2 02=0.5 03=15"}));
    EXPECT_NE(table.Name(), first);
    EXPECT_EQ(totals, (Lines{"01 2", "02 0.5", "03 15"}));

    exec("DELETE FROM ARU_CSOM");
    EXPECT_EQ(reports::KvtdijLevel(td), 0);
    EXPECT_EQ(run(quarter, &totals), (Lines{"X1 EBN 26E0001 10"}));
    EXPECT_TRUE(totals.empty());
}

// The activity log.
class NaploTest : public TdFixture {
  protected:
    void version(int v, const std::string& day) {
        exec(
            "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, EV, UGYFELKOD, "
            "BIZKELT, DEVIZANEM, NETTOFT) VALUES ('EBN', '26E0001', " +
            std::to_string(v) + ", 'N', 'N', '2026', 'V000001', '" + day + "', 'HUF', " +
            std::to_string(1000 * v) + ")");
        exec(
            "INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, ARUKOD, MENNYISEG) VALUES "
            "('EBN', '26E0001', " +
            std::to_string(v) + ", 10, 'A001', " + std::to_string(v) + ")");
    }
    static Lines rowsOf(db::Query& q, const std::vector<const char*>& fields) {
        Lines out;
        for (q.First(); !q.Eof(); q.Next()) {
            std::string row;
            for (const char* f : fields)
                row += (row.empty() ? "" : " ") + q.FieldByName(f).AsString();
            out.push_back(row);
        }
        return out;
    }
};

TEST_F(NaploTest, AChangeListsTheVersionItReplaced) {
    version(1, "2026.03.01");
    version(2, "2026.03.03");
    struct Case {
        const char* from;
        const char* to;
        Lines documents, lines;
    } cases[] = {
        {"2026.03.03",
         "2026.03.03",
         {"1 Eredeti 1000", "2 Módosítás 2000"},
         {"1 Eredeti 1", "2 Módosítás 2"}},
        {"2026.03.01",
         "2026.03.03",
         {"1 Új 1000", "2 Módosítás 2000"},
         {"1 Új 1", "2 Módosítás 2"}},
        {"2026.03.02", "2026.03.02", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        reports::NaploResult r = reports::CollectNaplo(td, {c.from, c.to, true, false});
        ASSERT_EQ(r.Sheets.size(), 2u);
        EXPECT_EQ(r.Sheets[0].Name, "Bizonylatok");
        EXPECT_EQ(rowsOf(*r.Sheets[0].Rows, {"VERZIO", "MUV", "NETTO"}), c.documents);
        EXPECT_EQ(r.Sheets[1].Name, "Cikkenként");
        EXPECT_EQ(rowsOf(*r.Sheets[1].Rows, {"VERZIO", "MUV", "MENNYISEG"}), c.lines);
        // Without the change-history box the workbook is written even without documents.
        EXPECT_TRUE(r.Write);
    }
}

TEST_F(NaploTest, ChangeHistoryTablesByTheirCatalogueNames) {
    const std::string log = "(JUZER VARCHAR(10), MIKOR VARCHAR(19), MUVELET VARCHAR(1))";
    ddl("CREATE TABLE LOG_ARU " + log);
    ddl("CREATE TABLE LOG_TKOD " + log);
    ddl("CREATE TABLE LOGX1 " + log);
    exec(
        "UPDATE OR INSERT INTO TABLAK (TABLANEV, MEGNEVEZES) VALUES ('ARU', 'Cikkek') "
        "MATCHING (TABLANEV)");
    exec("DELETE FROM TABLAK WHERE TABLANEV = 'TKOD'");
    for (const char* t : {"LOG_ARU", "LOG_TKOD", "LOGX1"}) {
        exec("INSERT INTO " + std::string(t) + " VALUES ('ADM', '2026.03.31 23:59:59', 'M')");
        exec("INSERT INTO " + std::string(t) + " VALUES ('ADM', '2026.04.01 00:00:00', 'M')");
    }
    Lines states;
    reports::NaploResult r =
        reports::CollectNaplo(td, {"2026.03.01", "2026.03.31", false, true},
                              [&](const std::string& s) { states.push_back(s); });
    ASSERT_EQ(r.Sheets.size(), 3u);
    EXPECT_EQ(r.Sheets[1].Name, "Cikkek");
    EXPECT_EQ(r.Sheets[2].Name, "LOG_TKOD");
    EXPECT_EQ(r.Changes, 2);
    EXPECT_TRUE(r.Write);
    EXPECT_EQ(states, (Lines{"Lekérdezés (fej)", "Lekérdezés 2", "Lekérdezés 1"}));
    EXPECT_EQ(reports::ChangeLogTables(td), (Lines{"LOG_ARU", "LOG_TKOD"}));

    // Nothing in the range, with the box ticked: nothing to store.
    r = reports::CollectNaplo(td, {"2026.05.01", "2026.05.31", true, true});
    EXPECT_FALSE(r.Write);
    EXPECT_EQ(r.Changes, 0);
}

}  // namespace
}  // namespace zerib::test
