// The environmental product-fee statement on documents stored by the entry store: the sold lines
// of articles of foreign origin with their packaging weights and the kilograms per packaging
// type, worked by hand; the daily activity log's documents, versions and change-history tables.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "../core/numberingfixture.h"
#include "../stock/storedentry.h"
#include "core/codetables.h"
#include "core/worktable.h"
#include "datfixture.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"
#include "reports/kvtdij.h"
#include "reports/naplo.h"
#include "storedhistory.h"

namespace zerib::test {
namespace {

using Lines = std::vector<std::string>;

class KvtdijTest : public TdFixture {
  protected:
    KvtdijTest() {
        settleNumberingSession(td, "ADMIN");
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
    // A document of one line per article given, `quantity` each, typed in the entry and stored
    // by the entry store; given a stored number, its next version.
    std::string document(const std::string& type, const std::string& customer,
                         const std::vector<std::string>& articles, double quantity = 10,
                         const std::string& day = "2026.02.10", const std::string& number = {},
                         int version = 1) {
        std::vector<std::pair<std::string, double>> lines;
        for (const std::string& a : articles) lines.emplace_back(a, quantity);
        return StoreEntryVersion(td, entry, type, customer, day, lines, number, version);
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
    EntryStore entry{td};
};

TEST_F(KvtdijTest, WeightsPerLineAndKilogramsPerType) {
    const std::string sale = document("EBN", "V000001", {"X1"});
    // A return takes its weights back.
    const std::string back = document("VBN", "V000001", {"X1"}, 2);
    Lines totals;
    EXPECT_EQ(run(quarter, &totals), (Lines{"X1 EBN " + sale + " 10 01=2 02=0.5",
                                            "X1 VBN " + back + " -2 01=-0.4 02=-0.1"}));
    EXPECT_EQ(totals, (Lines{"01 1.6", "02 0.4"}));
}

TEST_F(KvtdijTest, DomesticOriginsVersionsAndThePeriodLeaveLinesOut) {
    article("H1", "H");
    article("H2", "HU");
    article("H3", nullptr);
    article("H4", "");
    const std::string twice = document("EBN", "V000001", {"X1", "H1"});
    document("EBN", "V000001", {"X1", "H1", "H2", "H3", "H4"}, 4, "2026.02.10", twice, 2);
    document("EBN", "V000001", {"X1"}, 1, "2026.04.01");
    // Export sales are not domestic ones.
    document("EEK", "V000001", {"X1"});
    EXPECT_EQ(run(quarter), (Lines{"X1 EBN " + twice + " 4 01=0.8 02=0.2"}));
}

TEST_F(KvtdijTest, ExportSalesByTypedDocumentAndCustomerLists) {
    const std::string first = document("EEK", "V000001", {"X1"});
    document("EEK", "V000001", {"X1"}, 3);
    const std::string union_ = document("EUK", "V000002", {"X1"}, 5);
    document("EBN", "V000001", {"X1"});
    reports::KvtdijFilter f = quarter;
    f.Export = true;
    EXPECT_EQ(run(f).size(), 3u);
    // Two codes typed by hand stay two codes; the picker's trailing comma changes nothing.
    f.Documents = first + "," + union_;
    const Lines both{"X1 EUK " + union_ + " 5 01=1 02=0.25", "X1 EEK " + first + " 10 01=2 02=0.5"};
    EXPECT_EQ(run(f), both);
    f.Documents = first + "," + union_ + ",";
    f.Customers = "V000002,";
    EXPECT_EQ(run(f), (Lines{"X1 EUK " + union_ + " 5 01=1 02=0.25"}));
    // An apostrophe is a value like any other.
    f.Documents = first.substr(0, 2) + "'X";
    EXPECT_TRUE(run(f).empty());
    EXPECT_EQ(reports::KvtdijExportTypes(td), (Lines{"EEK", "EUK", "VEK", "VUK"}));
}

// An export sale left in entry: neither the statement nor the export document picker takes it,
// and the picker offers a document stored twice in its version in force only.
TEST_F(KvtdijTest, ADocumentStillInEntryCountsNowhere) {
    const std::string twice = document("EEK", "V000001", {"X1"});
    document("EEK", "V000001", {"X1"}, 4, "2026.02.10", twice, 2);
    EntryStore draft{td};
    OpenDraft(draft, "EEK", "V000002", "2026.02.11", {{"X1", 7, 1000}});
    reports::KvtdijFilter f = quarter;
    f.Export = true;
    EXPECT_EQ(run(f), (Lines{"X1 EEK " + twice + " 4 01=0.8 02=0.2"}));
    const core::PickFilter pick = reports::KvtdijDocumentPickFilter(td);
    db::Statement offered(td.db1, "select BIZONYLAT, VERZIO from FORGFEJ " +
                                      core::PickFilterLine(pick.where) + " order by BIZONYLAT");
    for (const auto& [name, value] : pick.values) offered.setParam(name, value);
    offered.open();
    Lines numbers;
    while (offered.fetch())
        numbers.push_back(text::trim(offered.value("BIZONYLAT").asString()) + " " +
                          offered.value("VERZIO").asString());
    EXPECT_EQ(numbers, (Lines{twice + " 2"}));
    draft.leave();
}

TEST_F(KvtdijTest, AGrownLevelMakesTheTableAgainAndLevelZeroListsLinesOnly) {
    const std::string sale = document("EBN", "V000001", {"X1"});
    ASSERT_EQ(run(quarter).size(), 1u);
    const std::string first = table.Name();
    exec("INSERT INTO ARU_CSOM (ARUKOD, CSOMKOD, KG) VALUES ('X1', '03', 1.5)");
    Lines totals;
    EXPECT_EQ(run(quarter, &totals), (Lines{"X1 EBN " + sale + " 10 01=2 02=0.5 03=15"}));
    EXPECT_NE(table.Name(), first);
    EXPECT_EQ(totals, (Lines{"01 2", "02 0.5", "03 15"}));

    exec("DELETE FROM ARU_CSOM");
    EXPECT_EQ(reports::KvtdijLevel(td), 0);
    EXPECT_EQ(run(quarter, &totals), (Lines{"X1 EBN " + sale + " 10"}));
    EXPECT_TRUE(totals.empty());
}

// The activity log.
class NaploTest : public TdFixture {
  protected:
    NaploTest() { settleNumberingSession(td, "ADMIN"); }
    // The invoice's version made on the day given, its one A001 line of `version` pieces at
    // 1 000: typed in the entry, the day it was made in its header, and stored by the entry
    // store, a later version taking the one before it.
    void version(int v, const std::string& day) {
        if (v > 1)
            entry.beginNextVersion("EBN", number, v);
        else
            entry.begin("EBN");
        for (const char* column : {"TELJKELT", "SZAMLAKELT", "AFAKELT", "FIZHATIDO", "BIZKELT"})
            entry.set(column, day);
        entry.line("A001", v, 1000);
        number = entry.store().key.bizonylat;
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
    EntryStore entry{td};
    std::string number;
};

TEST_F(NaploTest, AChangeListsTheVersionItReplaced) {
    version(1, "2026.03.01");
    version(2, "2026.03.03");
    struct Case {
        const char* from;
        const char* to;
        Lines documents, lines;
    } cases[] = {
        // The lines sheet lists the document's active version before the one it replaced.
        {"2026.03.03",
         "2026.03.03",
         {"1 Eredeti 1000", "2 Módosítás 2000"},
         {"2 Módosítás 2", "1 Eredeti 1"}},
        {"2026.03.01",
         "2026.03.03",
         {"1 Új 1000", "2 Módosítás 2000"},
         {"2 Módosítás 2", "1 Új 1"}},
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

// A new invoice and a change of a stored one, both still in entry on the day, are no activity
// yet: the log lists the stored version alone.
TEST_F(NaploTest, DocumentsStillInEntryAreNoActivity) {
    version(1, "2026.03.01");
    EntryStore change{td};
    change.beginNextVersion("EBN", number, 2);
    for (const char* column : {"TELJKELT", "SZAMLAKELT", "AFAKELT", "FIZHATIDO", "BIZKELT"})
        change.set(column, "2026.03.01");
    change.header.Post();
    change.header.Edit();
    change.line("A001", 5, 1000);
    EntryStore fresh{td};
    OpenDraft(fresh, "EBN", "V000001", "2026.03.01", {{"A001", 3, 1000}});
    reports::NaploResult r = reports::CollectNaplo(td, {"2026.03.01", "2026.03.01", true, false});
    ASSERT_EQ(r.Sheets.size(), 2u);
    EXPECT_EQ(rowsOf(*r.Sheets[0].Rows, {"VERZIO", "MUV", "NETTO"}), (Lines{"1 Új 1000"}));
    EXPECT_EQ(rowsOf(*r.Sheets[1].Rows, {"VERZIO", "MUV", "MENNYISEG"}), (Lines{"1 Új 1"}));
    EXPECT_EQ(r.Documents, 1);
    fresh.leave();
    change.leave();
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
