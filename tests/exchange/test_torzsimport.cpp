// The receipt of change scripts on the demo database: the accepted line shapes and the lines
// refused, the sequence check and its question, the retry without double quotes, the ".BAD"
// file, the stock recomputed for the headers met and the receipt log, all read back from
// Firebird; and the scripts another demo database sends, received row for row.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/dat.h"
#include "core/inifile.h"
#include "core/stockservices.h"
#include "exchange/adatkuldes.h"
#include "exchange/torzsimport.h"
#include "masterdata/torzs.h"
#include "numberingfixture.h"
#include "platform/db/statement.h"
#include "platform/text/codepage.h"
#include "siterows.h"
#include "storedhistory.h"
#include "tempdir.h"

namespace zerib::test {
namespace {

namespace fs = std::filesystem;
using exchange::ScriptCommand;

TEST(TorzsimportLines, TheExportsShapesParseIntoBoundStatements) {
    const auto tables = exchange::ReceivableTables("");
    struct Case {
        const char* line;
        const char* sql;
        std::vector<std::string> values;  // "~" for NULL
    };
    for (const Case& c : {
             Case{"update or insert into UGYFEL (KOD,NEV , HITELKERET ) Values ( "
                  "'V001','Kis''s Kft',1500.00 ); ",
                  "UPDATE OR INSERT INTO UGYFEL (KOD, NEV, HITELKERET) VALUES (:P1, :P2, :P3)",
                  {"V001", "Kis's Kft", "1500.00"}},
             Case{"Update UGYFEL Set KOD='V002', NEV='Kis Kft', HITELKERET=1500.00, FAX=Null "
                  "where KOD = 'V001' And NEV = \"Régi\";",
                  "UPDATE UGYFEL SET KOD = :P1, NEV = :P2, HITELKERET = :P3, FAX = :P4 WHERE KOD "
                  "= :P5 AND NEV = :P6",
                  {"V002", "Kis Kft", "1500.00", "~", "V001", "Régi"}},
             Case{"Delete from SZ_ADO where KOD = '27'; ",
                  "DELETE FROM SZ_ADO WHERE KOD = :P1",
                  {"27"}},
             Case{"Insert Into FORGFEJ (TIPUS,BIZONYLAT,KOMMENT,NETTOFT) Values ('EBN','26N0001',"
                  "'első' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'második',-1234.500);",
                  "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, KOMMENT, NETTOFT) VALUES (:P1, :P2, "
                  ":P3, :P4)",
                  {"EBN", "26N0001", "első\r\nmásodik", "-1234.500"}},
             // A header sent again after a change in place replaces the version it names.
             Case{"Update Or Insert Into FORGFEJ (TIPUS,BIZONYLAT,VERZIO) Values ('EBN',"
                  "'26N0001',1);",
                  "UPDATE OR INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO) VALUES (:P1, :P2, :P3)",
                  {"EBN", "26N0001", "1"}},
             Case{"insert into forgsor (tipus, bizonylat) values ('EBN', '26N0001');",
                  "INSERT INTO FORGSOR (TIPUS, BIZONYLAT) VALUES (:P1, :P2)",
                  {"EBN", "26N0001"}},
             Case{"Update FORGFEJ Set AKTIV = 'I', STORNOJEL = 'X', STORNOBIZ = '26N0002' where "
                  "TIPUS = 'EBN' And BIZONYLAT = '26N0001' And VERZIO = 1;",
                  "UPDATE FORGFEJ SET AKTIV = :P1, STORNOJEL = :P2, STORNOBIZ = :P3 WHERE TIPUS = "
                  ":P4 AND BIZONYLAT = :P5 AND VERZIO = :P6",
                  {"I", "X", "26N0002", "EBN", "26N0001", "1"}},
         }) {
        SCOPED_TRACE(c.line);
        const std::optional<ScriptCommand> command = exchange::ParseScriptLine(c.line, tables);
        ASSERT_TRUE(command.has_value());
        EXPECT_EQ(command->sql(), c.sql);
        std::vector<std::string> values;
        for (const auto* list : {&command->values, &command->where})
            for (const auto& [column, value] : *list)
                values.push_back(value.kind == exchange::ScriptValue::Kind::Null ? "~"
                                                                                 : value.text);
        EXPECT_EQ(values, c.values);
    }

    // Anything but those shapes, on those tables, with literals only.
    for (const char* line : {
             "DROP TABLE ARU;",
             "update or insert into SZ_JUZER (KOD, NEV) Values ('XX', 'Behatoló');",
             "Delete from UGYFEL where 1=1;",
             "Delete from UGYFEL;",
             "Delete from UGYFEL where KOD = 'V001' or 1 = 1;",
             "Delete from UGYFEL where KOD = Null;",
             "Update UGYFEL Set NEV=(select first 1 NEV from UGYFEL) where KOD = 'V001';",
             "Update UGYFEL Set NEV=UPPER('x') where KOD = 'V001';",
             "Update UGYFEL Set NEV='x' where KOD = KOD;",
             "Insert Into FORGFEJ (TIPUS) Values ('EBN'); delete from AR;",
             "Insert Into FORGFEJ (TIPUS) Values ('EBN'); -- megjegyzés",
             "Insert Into FORGFEJ (TIPUS) Values ('EBN')",
             "Insert Into FORGFEJ (TIPUS, TIPUS) Values ('EBN', 'EBN');",
             "Insert Into FORGFEJ (TIPUS, BIZONYLAT) Values ('EBN');",
             "Insert Into FORGFEJ (TIPUS) Values (:P1);",
             "Insert Into UGYFEL (KOD, NEV) Values ('V009', 'x');",
             "update or insert into FORGSOR (TIPUS, BIZONYLAT) Values ('EBN', '26N0001');",
             "Insert Into FORGFEJ (TIPUS) Values (ASCII_CHAR(39));",
             "Insert Into FORGFEJ (TIPUS) Values ('EBN) ;",
             "Update FORGFEJ Set NETTOFT = 0 where TIPUS = 'EBN' And BIZONYLAT = '26N0001' And "
             "VERZIO = 1;",
             "Update FORGSOR Set STORNOJEL = 'X' where TIPUS = 'EBN' And BIZONYLAT = '26N0001' "
             "And VERZIO = 1 And TETELSOR = 10;",
             "",
         }) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(exchange::ParseScriptLine(line, tables).has_value());
    }

    // A configured table joins the replicated ones; the documents stay inserts only.
    const auto wider = exchange::ReceivableTables(" sz_raktar , FORGFEJ,");
    EXPECT_TRUE(exchange::ParseScriptLine("Delete from SZ_RAKTAR where KOD = '9';", wider));
    EXPECT_FALSE(exchange::ParseScriptLine("Delete from SZ_RAKTAR where KOD = '9';", tables));
    EXPECT_FALSE(exchange::ParseScriptLine("Delete from FORGFEJ where TIPUS = 'EBN';", wider));

    struct Serial {
        const char* name;
        int serial;
    };
    for (const Serial& s :
         {Serial{"/adat/26K0017_2026.12.11.SQL", 17},
          Serial{"C:\\fogad\\26K0015_2026.12.11_KOZPONT.SQL", 15}, Serial{"EXPORT.SQL", 0},
          Serial{"26K00", 0}, Serial{"26K-001.SQL", 0}}) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(exchange::FileSerial(s.name), s.serial);
    }
}

class TorzsimportTest : public TdFixture {
  protected:
    TorzsimportTest()
        : stock_(core::StockServices{
              [this](core::Td&, std::string_view from, std::string_view, std::string_view,
                     std::string_view, std::string_view, std::string_view,
                     std::string_view) { rebuilt.emplace_back(from); },
              {},
              {}}) {
        settleNumberingSession(td, "ADMIN");
    }

    // A file of the given lines in the workstations' code page, CR LF after each.
    std::string file(const std::string& name, const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& l : lines) text += l + "\r\n";
        return rawFile(name, text::fromUtf8(text, text::CodePage::Windows1250));
    }
    std::string rawFile(const std::string& name, const std::string& bytes) {
        const std::string path = (dir / name).string();
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
        return path;
    }
    static std::string contentOf(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return text::toUtf8(bytes.str(), text::CodePage::Windows1250);
    }

    exchange::TorzsimportResult receive(const std::string& path, core::Td* on = nullptr) {
        return exchange::ImportChangeScript(
            on ? *on : td, path, text::makeLocalTime(std::chrono::year{2026} / 12 / 14, 9, 5, 7));
    }
    void logReceipt(const std::string& date, const std::string& time, const std::string& name) {
        exec("INSERT INTO EXPORT2LOG (TIPUS, DATUM, IDO, KULDID, FILENAME) VALUES ('I', '" + date +
             "', '" + time + "', '', '" + name + "')");
    }
    // What the refused lines must leave alone, in one text.
    std::string fingerprint() {
        std::string out;
        for (const char* sql :
             {"SELECT COUNT(*) FROM ARU", "SELECT COUNT(*) FROM AR", "SELECT COUNT(*) FROM UGYFEL",
              "SELECT COUNT(*) FROM FORGFEJ", "SELECT COUNT(*) FROM SZ_JUZER",
              "SELECT COUNT(*) FROM SZ_BIZTIP", "SELECT NEV FROM UGYFEL WHERE KOD = 'V000001'"})
            for (const std::string& v : column(sql)) out += v + "|";
        return out;
    }

    // Another site's program on a database of its own.
    void openSite(core::Td& site, const TestDatabase& database) {
        site.db1.setSettings(database.settings());
        site.db1.connect();
        settleNumberingSession(site, "ADMIN");
    }
    // What the site sends now: its change scripts, written into the test's folder.
    exchange::AdatkuldesResult sendFrom(core::Td& site) {
        exchange::AdatkuldesRequest request;
        request.folder = dir.path().string();
        request.at = text::makeLocalTime(std::chrono::year{2026} / 12 / 11, 10, 20, 30);
        return exchange::SendChanges(site, request);
    }

    TempDir dir;
    std::vector<std::string> rebuilt;  // the articles whose book stock was rebuilt

  private:
    core::StockServicesInstallation stock_;
};

TEST_F(TorzsimportTest, EveryRefusedLineLandsInTheBadFileWithNothingChanged) {
    const std::string before = fingerprint();
    for (const char* line : {
             "DROP TABLE ARU;",
             "update or insert into SZ_JUZER (KOD, NEV, JOGOK) Values ('XX', 'Behatoló', 'ADMIN');",
             "Delete from UGYFEL where 1=1;",
             "Update UGYFEL Set NEV=(select first 1 NEV from SZ_JUZER) where KOD = 'V000001';",
             "Insert Into FORGFEJ (TIPUS,BIZONYLAT,VERZIO) Values ('EBN','26N0009',1); delete "
             "from AR;",
             "Insert Into SZ_BIZTIP (KOD, NEV) Values ('XYZ', 'Idegen');",
             "update or insert into UGYFEL (KOD, NINCSILYEN) Values ('V000001', 'x');",
         }) {
        SCOPED_TRACE(line);
        const std::string path = file("EXPORT.SQL", {line});
        const exchange::TorzsimportResult r = receive(path);
        ASSERT_TRUE(r.ran);
        EXPECT_EQ(r.lines, 1);
        EXPECT_EQ(r.rejected, 1);
        EXPECT_EQ(r.badFile, path + ".BAD");
        EXPECT_EQ(contentOf(path + ".BAD"), std::string(line) + "\r\n");
        EXPECT_EQ(fingerprint(), before);
    }
    EXPECT_EQ(exchange::TorzsimportResultText(receive(file("EXPORT.SQL", {"DROP TABLE AR;"}))),
              "Az adatimport elkészült.\nÖsszes tétel: 1\nBeolvasott tétel: 0\nNem beolvasott "
              "tétel: 1\nKészlet generálás: 0 Bizonylat");

    // A table the site's configuration names takes the line.
    const std::string warehouse =
        file("EXPORT.SQL", {"update or insert into SZ_RAKTAR (KOD, NEV) Values ('9', 'Külső');"});
    EXPECT_EQ(receive(warehouse).rejected, 1);
    EXPECT_EQ(
        exchange::ImportChangeScript(
            td, warehouse, text::makeLocalTime(std::chrono::year{2026} / 12 / 14), {}, "SZ_RAKTAR")
            .rejected,
        0);
    EXPECT_EQ(column("SELECT NEV FROM SZ_RAKTAR WHERE KOD = '9'"),
              std::vector<std::string>{"Külső"});
    EXPECT_TRUE(reports.empty());
}

// A ".BAD" file that cannot be written whole (the disk fills, or a file-size limit is reached,
// as here right after the last line was refused) is not left cut short, where it would pass for
// the list of every refused line: the receipt fails and no list is left. The next receipt
// writes it whole.
TEST_F(TorzsimportTest, ABadFileCutShortIsNotLeftBehind) {
    const std::string line = "DROP TABLE ARU; -- egy hosszabb elutasított sor a listában";
    const std::string path = file("EXPORT.SQL", {line});
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct Restore {
        rlimit limit;
        void (*handler)(int);
        ~Restore() {
            ::setrlimit(RLIMIT_FSIZE, &limit);
            std::signal(SIGXFSZ, handler);
        }
    } restore{saved, std::signal(SIGXFSZ, SIG_IGN)};
    exchange::TorzsimportProgress progress;
    progress.step = [&saved] {
        const rlimit small{16, saved.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &small);
    };
    EXPECT_THROW(exchange::ImportChangeScript(
                     td, path, text::makeLocalTime(std::chrono::year{2026} / 12 / 14), progress),
                 std::runtime_error);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_FALSE(std::filesystem::exists(path + ".BAD"));
    EXPECT_EQ(receive(path).rejected, 1);
    EXPECT_EQ(contentOf(path + ".BAD"), line + "\r\n");
}

// A sent change names one row by its whole primary key: a tampered or foreign line whose
// condition could reach many rows is refused into the ".BAD" file with its reason, and the
// master rows stay those of an untouched copy of the same database.
TEST_F(TorzsimportTest, OnlyAWholeKeyNamesTheRowAChangeReaches) {
    TestDatabase untouchedDb(TestDatabase::Content::Demo);
    core::Td untouched;
    untouched.db1.setSettings(untouchedDb.settings());
    untouched.db1.connect();
    const auto rowsOf = [](db::Connection& c, const std::string& sql) {
        db::Statement s(c, sql);
        s.open();
        std::vector<std::vector<db::Value>> rows;
        while (s.fetch()) rows.push_back(s.row());
        return rows;
    };
    const struct {
        const char* line;
        const char* keys;  // the table's key named by the reason
    } refused[] = {
        {"Delete from AR where UGYFEL = 'AKÁRKI';", "ARUKOD, MIKORTOL, UGYFEL"},
        {"Delete from AR where ARUKOD = 'A001' And UGYFEL = 'AKÁRKI';", "ARUKOD, MIKORTOL, UGYFEL"},
        {"Update ARU Set AFAKULCS = '0' where AFAKULCS = '27';", "KOD"},
        {"Delete from UGYFEL where NEV = 'Alfa Építő Kft.';", "KOD"},
        {"Update UGYFEL Set HITELKERET = 0 where KOD = 'V000001' And NEV = 'Alfa Építő Kft.';",
         "KOD"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.line);
        const std::string path = file("EXPORT.SQL", {c.line});
        const exchange::TorzsimportResult r = receive(path);
        EXPECT_EQ(r.rejected, 1);
        const std::string bad = contentOf(path + ".BAD");
        EXPECT_EQ(bad.rfind(std::string(c.line) + "\r\n-- ", 0), 0u) << bad;
        EXPECT_NE(bad.find(std::string("(") + c.keys + ")"), std::string::npos) << bad;
        for (const char* sql :
             {"SELECT * FROM AR ORDER BY ARUKOD, MIKORTOL, UGYFEL",
              "SELECT * FROM ARU ORDER BY KOD", "SELECT * FROM UGYFEL ORDER BY KOD"})
            EXPECT_EQ(rowsOf(td.db1, sql), rowsOf(untouched.db1, sql)) << sql;
    }
    // The whole key reaches its row, and only it.
    const std::string path =
        file("EXPORT.SQL", {"Update UGYFEL Set NEV = 'Alfa Zrt.' where KOD = 'V000001';",
                            "Delete from AR where ARUKOD = 'A001' And MIKORTOL = '2020.01.01' And "
                            "UGYFEL = 'AKÁRKI';"});
    EXPECT_EQ(receive(path).rejected, 0);
    EXPECT_EQ(column("SELECT KOD FROM UGYFEL WHERE NEV = 'Alfa Zrt.'"),
              std::vector<std::string>{"V000001"});
    EXPECT_EQ(rowsOf(td.db1, "SELECT COUNT(*) FROM AR").at(0).at(0).asInteger() + 1,
              rowsOf(untouched.db1, "SELECT COUNT(*) FROM AR").at(0).at(0).asInteger());
}

// A received change writes this site's tables as the user's own edit would. A user who may not
// change (or delete from) a table the file writes reads nothing of the file, not even the lines
// he could write: it stays whole for a user who may, and reads in full then.
TEST_F(TorzsimportTest, AFileIsReadOnlyByAUserWithTheRightsOfAllItsChanges) {
    const struct {
        const char* line;
        const char* title;  // the table the refusal names
    } cases[] = {
        {"update or insert into SZ_ADO (KOD,NEV,ERTEK) Values ('27','Általános kulcs',0.25);",
         "ÁFA kódok"},
        {"Update SZ_ADO Set ERTEK = 0.25 where KOD = '27';", "ÁFA kódok"},
        {"Delete from SZ_JELLEG where KOD = 'Q';", "Áru jellegek"},
    };
    const std::string agreed = "update or insert into UGYFEL (KOD,NEV) Values ('V000001','Új');";
    const std::string name = column("SELECT NEV FROM UGYFEL WHERE KOD = 'V000001'").at(0);
    const auto state = [&] {
        return fingerprint() + column("SELECT ERTEK FROM SZ_ADO WHERE KOD = '27'").at(0) + "|" +
               column("SELECT COUNT(*) FROM EXPORT2LOG").at(0);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string path = file("EXPORT.SQL", {agreed, c.line});
        td.UserRights = "E";
        const std::string before = state();
        const exchange::TorzsimportResult refused = receive(path);
        EXPECT_FALSE(refused.ran);
        EXPECT_NE(refused.refused.find(c.title), std::string::npos) << refused.refused;
        EXPECT_EQ(state(), before);
        EXPECT_FALSE(fs::exists(path + ".BAD"));

        td.UserRights = "EW";
        const exchange::TorzsimportResult read = receive(path);
        EXPECT_TRUE(read.ran);
        EXPECT_EQ(read.rejected, 0);
        EXPECT_EQ(column("SELECT NEV FROM UGYFEL WHERE KOD = 'V000001'"),
                  std::vector<std::string>{"Új"});
        exec("UPDATE UGYFEL SET NEV = '" + name + "' WHERE KOD = 'V000001'");
        exec("UPDATE SZ_ADO SET ERTEK = 0.27 WHERE KOD = '27'");
    }
}

// The tables a site's other queue writers fill are received once the configuration file names
// them under FOGADTABLAK (any case, blanks around the names); the master tables always are.
TEST_F(TorzsimportTest, TheConfigurationNamesTheFurtherReceivedTables) {
    const std::string line =
        "update or insert into SZ_RAKTAR (KOD, NEV) Values ('77', 'Telephelyi raktár');";
    const struct {
        const char* ini;
        const char* tables;
        bool received;
    } cases[] = {
        {"", "", false},
        {"FOGADTABLAK=SZ_FIZMOD\r\n", "SZ_FIZMOD", false},
        {"FOGADTABLAK= sz_fizmod, sz_raktar \r\n", "SZ_FIZMOD, SZ_RAKTAR", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ini);
        exec("DELETE FROM SZ_RAKTAR WHERE KOD = '77'");
        const std::string ini = rawFile("ZERIB.INI", c.ini);
        core::ConfigGlobals site;
        core::ReadIniFile(site, ini, dir.path());
        EXPECT_EQ(site.ReceivedTables, c.tables);
        const std::string path = file("EXPORT.SQL", {line});
        const exchange::TorzsimportResult r = exchange::ImportChangeScript(
            td, path, text::makeLocalTime(std::chrono::year{2026} / 12 / 14), {},
            site.ReceivedTables);
        EXPECT_EQ(r.rejected, c.received ? 0 : 1);
        EXPECT_EQ(column("SELECT NEV FROM SZ_RAKTAR WHERE KOD = '77'"),
                  c.received ? std::vector<std::string>{"Telephelyi raktár"}
                             : std::vector<std::string>{});
        EXPECT_EQ(std::filesystem::exists(path + ".BAD"), !c.received);
    }
}

// The serial in characters 4 to 7 of the name must follow the last receipt's, or the user is
// asked; "Nem" leaves the database as it was.
TEST_F(TorzsimportTest, TheSequenceCheckAsksOnlyForAGap) {
    struct Case {
        const char* name;
        std::vector<std::string> logged;  // earlier receipts' file names, oldest first
        std::vector<int> answers;         // start, then the gap question
        int questions;
        bool ran;
    };
    for (const Case& c : {
             Case{"EXPORT.SQL", {"26K0015_2026.12.01.SQL"}, {0}, 1, true},
             Case{"26K0017_2026.12.11.SQL", {}, {0}, 1, true},
             Case{"26K0016_2026.12.11.SQL", {"26K0015_2026.12.01.SQL"}, {0}, 1, true},
             Case{"26K0017_2026.12.11.SQL", {"26K0015_2026.12.01.SQL"}, {0, 1}, 2, false},
             Case{"26K0017_2026.12.11.SQL", {"26K0015_2026.12.01.SQL"}, {0, 0}, 2, true},
             // The newest receipt counts, by date and time, not the greatest serial.
             Case{"26K0004_2026.12.11.SQL",
                  {"26K0020_2026.12.01.SQL", "26K0003_2026.12.02.SQL"},
                  {0},
                  1,
                  true},
             Case{"26K0017_2026.12.11.SQL", {"26K0015_2026.12.01.SQL"}, {1}, 1, false},
         }) {
        SCOPED_TRACE(std::string(c.name) + " after " + std::to_string(c.logged.size()));
        exec("DELETE FROM EXPORT2LOG");
        exec("UPDATE UGYFEL SET NEV = 'Alfa' WHERE KOD = 'V000001'");
        int day = 1;
        for (const std::string& name : c.logged)
            logReceipt("2026.12.0" + std::to_string(day++), "08.00.00", name);
        questions.clear();
        messages.clear();
        answers = c.answers;
        const std::string path =
            file(c.name, {"Update UGYFEL Set NEV='Új név' where KOD = 'V000001';"});
        const exchange::TorzsimportResult r = receive(path);
        EXPECT_EQ(r.ran, c.ran);
        ASSERT_EQ(static_cast<int>(questions.size()), c.questions);
        EXPECT_EQ(questions[0], "Indulhat az adatimport? " + path);
        if (c.questions == 2) {
            EXPECT_EQ(questions[1],
                      "Az előző beolvasás sorszáma: 15\nAktuális beolvasás sorszáma: 17\nEnnek "
                      "ellenére beolvassa a fájlt?");
        }
        if (!c.ran) {
            // "Nem" at the start says nothing more; at the gap, the file is refused.
            EXPECT_EQ(r.refused, c.questions == 2 ? "A " + path + " -fájl nem beolvasható!" : "");
        }
        EXPECT_EQ(column("SELECT NEV FROM UGYFEL WHERE KOD = 'V000001'").at(0),
                  c.ran ? "Új név" : "Alfa");
        EXPECT_EQ(column("SELECT COUNT(*) FROM EXPORT2LOG").at(0),
                  std::to_string(c.logged.size() + (c.ran ? 1 : 0)));
    }

    EXPECT_EQ(receive("  ").refused, " Adja meg a beolvasandó fájl nevét! ");
    const std::string missing = (dir / "26K0099.SQL").string();
    EXPECT_EQ(receive(missing).refused, "A " + missing + " -fájl nem beolvasható!");
}

// The retry without double quotes, a header insert that fails, the old ".BAD" file removed,
// and the receipt row.
TEST_F(TorzsimportTest, RetriesHeadersAndTheReceiptRow) {
    const std::string number = StoredDocuments(td).store({}, {{"A001", 2, 1000}});
    rebuilt.clear();
    const std::string header =
        "Insert Into FORGFEJ (TIPUS,BIZONYLAT,VERZIO,AKTIV) Values ('EBN','" + number + "',1,'I');";
    const std::string path =
        file("EXPORT.SQL",
             {// identifiers in double quotes run only once the quotes are gone
              "update or insert into UGYFEL (\"KOD\", \"NEV\") Values ('V000001', 'Idézett');",
              // another document is here under the number: refused whole, nothing posted
              header});
    rawFile("EXPORT.SQL.BAD", "old rejects\r\n");
    const exchange::TorzsimportResult r = receive(path);
    EXPECT_EQ(r.lines, 2);
    EXPECT_EQ(r.rejected, 1);
    EXPECT_TRUE(r.headers.empty());
    EXPECT_TRUE(rebuilt.empty());
    EXPECT_EQ(column("SELECT NEV FROM UGYFEL WHERE KOD = 'V000001'").at(0), "Idézett");
    EXPECT_EQ(contentOf(path + ".BAD"),
              header + "\r\n-- A(z) EBN " + number +
                  " bizonylat 1. verziója ebben az adatbázisban egy másik bizonylaté (el nem "
                  "küldött): a bizonylat egyik sora sem került be.\r\n");
    EXPECT_EQ(exchange::TorzsimportResultText(r),
              "Az adatimport elkészült.\nÖsszes tétel: 2\nBeolvasott tétel: 1\nNem beolvasott "
              "tétel: 1\nKészlet generálás: 0 Bizonylat");
    EXPECT_EQ(column("SELECT TIPUS || '|' || DATUM || '|' || IDO || '|' || COALESCE(KULDID, "
                     "'null') || '|' || FILENAME FROM EXPORT2LOG"),
              std::vector<std::string>{"I|2026.12.14|09.05.07||EXPORT.SQL"});

    // Nothing rejected: no ".BAD" file, not even the one an earlier run left.
    const std::string clean =
        file("EXPORT.SQL", {"update or insert into UGYFEL (KOD, NEV) Values ('V000001', 'Jó');"});
    EXPECT_EQ(receive(clean).rejected, 0);
    EXPECT_FALSE(fs::exists(clean + ".BAD"));
    EXPECT_TRUE(reports.empty());
}

// The "SUMPIK" edition empties its own change queue after a receipt; others keep it.
TEST_F(TorzsimportTest, TheSumpikEditionEmptiesItsQueue) {
    for (const char* edition : {"DEMO", "SUMPIK"}) {
        SCOPED_TRACE(edition);
        exec(std::string("UPDATE CEG SET KOD = '") + edition + "'");
        core::Td::ReopenQuery(td.q_ceg);
        exec(
            "INSERT INTO TEXPORT (REKNO, TIPUS, UTASITAS, TABLANEV) VALUES (0, 'T', 'U', "
            "'UGYFEL')");
        receive(file("EXPORT.SQL", {"Delete from SZ_ADO where KOD = 'NINCS';"}));
        EXPECT_EQ(column("SELECT COUNT(*) FROM TEXPORT").at(0),
                  std::string(edition) == "SUMPIK" ? "0" : "1");
        exec("DELETE FROM TEXPORT");
    }
}

// A file as the earlier program wrote it: apostrophes left out of texts, numbers with three
// decimals, the letters in Windows-1250 bytes.
TEST_F(TorzsimportTest, AFileOfTheEarlierProgramImports) {
    const std::string bytes =
        "update or insert into UGYFEL (KOD,NEV , HITELKERET ) Values ( 'V000009','Kiss Kft "
        "\xd5rh\xe1z',1500.000 ); \r\n"
        "Insert Into FORGFEJ (TIPUS,BIZONYLAT,VERZIO,AKTIV,UGYFELKOD,UGYFELNEV,NETTOFT,KULDID) "
        "Values ('EBN','26N0005',1.000,'I','V000009','Kiss Kft',1234.500,'26K0003');\r\n"
        "Insert Into FORGSOR (TIPUS,BIZONYLAT,VERZIO,TETELSOR,RAKTAR,ARUKOD,ARUNEV,MENNYISEG,"
        "NETTOAR,AKTIV,KULDID) Values ('EBN','26N0005',1.000,1.000,'1','A001','Csavarh\xfaz\xf3 "
        "\xf5\xfb',2.500,99.125,'I','26K0003');\r\n";
    const exchange::TorzsimportResult r = receive(rawFile("26K0003_2026.12.11.SQL", bytes));
    EXPECT_EQ(r.lines, 3);
    EXPECT_EQ(r.rejected, 0);
    EXPECT_EQ(column("SELECT NEV || '|' || HITELKERET FROM UGYFEL WHERE KOD = 'V000009'"),
              std::vector<std::string>{"Kiss Kft Őrház|1500"});
    EXPECT_EQ(column("SELECT KULDID FROM FORGFEJ WHERE BIZONYLAT = '26N0005'"),
              std::vector<std::string>{"26K0003"});
    EXPECT_EQ(column("SELECT ARUNEV FROM FORGSOR WHERE BIZONYLAT = '26N0005'"),
              std::vector<std::string>{"Csavarhúzó őű"});
    db::Statement figures(td.db1,
                          "SELECT F.NETTOFT, S.MENNYISEG, S.NETTOAR FROM FORGFEJ F JOIN FORGSOR S "
                          "ON S.TIPUS = F.TIPUS AND S.BIZONYLAT = F.BIZONYLAT AND S.VERZIO = "
                          "F.VERZIO WHERE F.BIZONYLAT = '26N0005'");
    figures.open();
    ASSERT_TRUE(figures.fetch());
    EXPECT_DOUBLE_EQ(figures.value(0).asDouble(), 1234.5);
    EXPECT_DOUBLE_EQ(figures.value(1).asDouble(), 2.5);
    EXPECT_DOUBLE_EQ(figures.value(2).asDouble(), 99.125);
    EXPECT_EQ(rebuilt, std::vector<std::string>{"A001"});
}

// The opening line names the sending company: a file is read when its tax number is this
// company's (the taxpayer's first eight digits; the VAT code and county after them may
// differ), or when it is a file of the earlier program, which named nobody and closed nothing.
// A file of another company, one naming its send but no tax number, and one whose opening line
// is damaged or gone while its closing line stands are refused whole.
TEST_F(TorzsimportTest, TheOpeningLineDecidesWhoseFileIsRead) {
    const std::string line =
        "update or insert into UGYFEL (KOD,NEV) Values ('V000001','Átírt Név Kft.');";
    const std::string opening = "-- ZERIB ADATKULDES KULDID=26G0001; ADOSZAM=";
    const std::string closing = exchange::ScriptClosingLine(1);
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        const char* refusedFor;  // empty: read
    };
    const std::vector<Case> cases = {
        {"another company",
         {opening + "87654321-2-13; TELEPHELY=02; CEG=Másik Cég Bt.", line, closing},
         "másik cég"},
        {"no tax number", {opening + "; TELEPHELY=02; CEG=Alfa", line, closing}, "adószámát"},
        {"damaged opening line", {"-- ZERIB ADATKULDES KULDID", line, closing}, "első sora"},
        {"opening line gone", {line, closing}, "első sora"},
        {"same taxpayer, other VAT code",
         {opening + "12345676-1-42; TELEPHELY=02; CEG=Cég", line, closing},
         ""},
        {"tax number with the country", {opening + "HU12345676; TELEPHELY=02", line, closing}, ""},
        {"the earlier program's file", {line}, ""},
    };
    int serial = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        exec("UPDATE UGYFEL SET NEV = 'Eredeti Kft.' WHERE KOD = 'V000001'");
        // No serial in the name: the sequence check stays out of it.
        const exchange::TorzsimportResult r =
            receive(file("NYITO_" + std::to_string(serial++) + ".SQL", c.lines));
        const std::string name = column("SELECT NEV FROM UGYFEL WHERE KOD = 'V000001'").at(0);
        if (*c.refusedFor) {
            EXPECT_FALSE(r.ran);
            EXPECT_NE(r.refused.find(c.refusedFor), std::string::npos) << r.refused;
            EXPECT_EQ(name, "Eredeti Kft.");
        } else {
            EXPECT_TRUE(r.ran) << r.refused;
            EXPECT_EQ(r.rejected, 0);
            EXPECT_EQ(name, "Átírt Név Kft.");
        }
    }
}

// What another demo database sends arrives row for row; received again, the documents are
// rejected and the master rows stay as they are.
TEST_F(TorzsimportTest, TheScriptsOfTheSendingSiteArriveRowForRow) {
    TestDatabase senderDb(TestDatabase::Content::Demo);
    core::Td sender;
    openSite(sender, senderDb);
    const auto run = [&](const std::string& sql) { db::Statement(sender.db1, sql).execute(); };
    run("UPDATE SZ_BIZTIP SET KONYVATAD = 'I' WHERE KOD = 'EBN'");
    const std::string name = "O'Brien és fia \"Kft\"\r\nŐrház utca 1.\nÁrvíztűrő";
    {
        db::Statement s(sender.db1,
                        "INSERT INTO TEXPORT (REKNO, TIPUS, UTASITAS, TABLANEV, KULCSMEZO1, "
                        "KULCSERT1, MEZONEV1, MEZOERT1, MEZOTIP1, MEZONEV2, MEZOERT2, MEZOTIP2, "
                        "MEZONEV3, MEZOERT3, MEZOTIP3) VALUES (0, 'T', 'U', 'UGYFEL', '1', "
                        "'V000009', 'KOD', 'V000009', 'S', 'NEV', :N, 'S', 'HITELKERET', '1500', "
                        "'N')");
        s.setParam("N", name);
        s.execute();
    }
    const std::string invoice = StoredDocuments(sender).store(
        {.date = "2026.12.10", .columns = {{"KOMMENT", "Első sor 'idézet'\r\nMásodik sor: őűŐŰ"}}},
        {{"A001", 2.5, 99.125}, {"A002", 2.5, 99.125}});
    const exchange::AdatkuldesResult sent = sendFrom(sender);
    ASSERT_EQ(sent.files.size(), 1u);

    const exchange::TorzsimportResult r = receive(sent.files[0]);
    EXPECT_EQ(r.lines, 4);
    EXPECT_EQ(r.rejected, 0);
    EXPECT_FALSE(fs::exists(sent.files[0] + ".BAD"));
    EXPECT_EQ(rebuilt, (std::vector<std::string>{"A001", "A002"}));

    for (const char* sql : {"SELECT * FROM FORGFEJ WHERE TIPUS = 'EBN' ORDER BY BIZONYLAT",
                            "SELECT * FROM FORGSOR WHERE TIPUS = 'EBN' ORDER BY BIZONYLAT, "
                            "TETELSOR"})
        ExpectSameAtBothSites(sender.db1, td.db1, sql);
    const auto rowsOf = [](db::Connection& c, const std::string& sql) {
        return SiteRowsOf(c, sql);
    };
    const auto customer =
        rowsOf(td.db1, "SELECT NEV, HITELKERET FROM UGYFEL WHERE KOD = 'V000009'");
    ASSERT_EQ(customer.size(), 1u);
    EXPECT_EQ(customer[0][0].asString(), name);
    EXPECT_EQ(customer[0][1].asInteger(), 1500);
    EXPECT_EQ(column("SELECT FILENAME FROM EXPORT2LOG WHERE TIPUS = 'I'"),
              std::vector<std::string>{fs::path(sent.files[0]).filename().string().substr(0, 30)});
    EXPECT_EQ(
        column("SELECT KULDID FROM FORGFEJ WHERE TIPUS = 'EBN' AND BIZONYLAT = '" + invoice + "'"),
        std::vector<std::string>{sent.kuldid});

    // The same file again: the master row stores the same values, the document is here from
    // that send already and is left as it is, nothing refused and no stock posted again.
    rebuilt.clear();
    answers = {0, 0};
    const exchange::TorzsimportResult again = receive(sent.files[0]);
    EXPECT_EQ(again.lines, 4);
    EXPECT_EQ(again.rejected, 0);
    EXPECT_TRUE(again.headers.empty());
    EXPECT_TRUE(rebuilt.empty());
    for (const char* sql : {"SELECT * FROM FORGFEJ WHERE TIPUS = 'EBN' ORDER BY BIZONYLAT",
                            "SELECT * FROM FORGSOR WHERE TIPUS = 'EBN' ORDER BY BIZONYLAT, "
                            "TETELSOR"})
        ExpectSameAtBothSites(sender.db1, td.db1, sql);
    EXPECT_EQ(rowsOf(td.db1, "SELECT NEV FROM UGYFEL WHERE KOD = 'V000009'").at(0).at(0).asString(),
              name);
    EXPECT_TRUE(reports.empty());
}

// Another site deletes an article kind or gives it another code, which its own articles never
// named; here articles still name it. Received, neither change is applied: the articles would
// drop out of the stock lists that join the kind. The lines land in the ".BAD" file with the
// reason the code-table editor gives here; a code nothing here names goes.
TEST_F(TorzsimportTest, AReceivedChangeLeavesACodeNamedHere) {
    TestDatabase senderDb(TestDatabase::Content::Demo);
    core::Td sender;
    openSite(sender, senderDb);
    // Without a reachable target the sender's changes wait in its queue for the send.
    sender.MasterExportDbPath = (dir / "nincs.fdb").string();
    // An edit as the code-table editor makes it: written, then mirrored with the key it had.
    const auto edit = [](core::Td& at, const std::string& table, const std::string& key,
                         const std::string& column, const std::string& value) {
        EditableList list{at, table, 1};
        masterdata::MirroredWrite write;
        list.q.BeforePost = [&](db::Dataset& rows) {
            write = masterdata::MirroredWriteOf(rows);
            masterdata::WriteTableRow(at, rows, table, "KOD");
        };
        core::Td::ReopenQuery(list.q);
        ASSERT_TRUE(list.q.Locate("KOD", db::Value(key), {})) << table << " " << key;
        list.q.Edit();
        list.f(column.c_str()).SetAsString(value);
        list.q.Post();
        if (masterdata::IsMirroredTable(table)) masterdata::MirrorRow(at, table, list.q, write);
    };
    edit(td, "ARU", "B001", "JELLEG", "G");
    edit(td, "ARU", "B002", "JELLEG", "P");
    for (const char* table : {"SZ_JELLEG", "SZ_KSHNEV"}) {
        EditableList list{sender, table, 1};
        list.q.BeforeDelete = [&sender, table](db::Dataset& row) {
            masterdata::DeleteTableRow(sender, row, {table, table, false, "KOD"});
        };
        core::Td::ReopenQuery(list.q);
        answers = {0};
        ASSERT_TRUE(
            list.q.Locate("KOD", db::Value(table == std::string("SZ_JELLEG") ? "G" : "KN"), {}));
        list.q.Delete();
    }
    edit(sender, "SZ_JELLEG", "P", "KOD", "Q");
    ASSERT_TRUE(messages.empty()) << messages.front();

    const exchange::AdatkuldesResult sent = sendFrom(sender);
    ASSERT_EQ(sent.files.size(), 1u);
    const exchange::TorzsimportResult r = receive(sent.files[0]);
    EXPECT_EQ(r.lines, 3);
    EXPECT_EQ(r.rejected, 2);
    const std::string bad = contentOf(sent.files[0] + ".BAD");
    for (const char* why :
         {"-- A(z) SZ_JELLEG tábla G kódja itt nem törlődött: Nem törölhető, mert szerepel a(z) "
          "ARU táblában.\r\n",
          "-- A(z) SZ_JELLEG tábla P kódja itt nem kapott új kódot: A kód nem módosítható, mert "
          "szerepel a(z) ARU táblában.\r\n"})
        EXPECT_NE(bad.find(why), std::string::npos) << bad;
    EXPECT_EQ(column("SELECT KOD FROM SZ_JELLEG ORDER BY KOD"),
              (std::vector<std::string>{"E", "G", "P", "S"}));
    EXPECT_EQ(column("SELECT KOD FROM SZ_KSHNEV WHERE KOD = 'KN'"), std::vector<std::string>{});
    EXPECT_EQ(column("SELECT COUNT(*) FROM ARU A JOIN SZ_JELLEG J ON J.KOD = A.JELLEG"),
              column("SELECT COUNT(*) FROM ARU"));
    EXPECT_TRUE(reports.empty());
}

}  // namespace
}  // namespace zerib::test
