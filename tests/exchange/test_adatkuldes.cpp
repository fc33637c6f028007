// The send of changes to the other sites on the demo database (site "01", letter K, 2026):
// the script lines, the targets and file names, the marks, the counter and the log read back
// from Firebird, and the scripts run line by line on a second database made from the same
// reference schema, whose rows must then equal the sent ones.

#include <gtest/gtest.h>

#include <barrier>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "core/dat.h"
#include "exchange/adatkuldes.h"
#include "numberingfixture.h"
#include "platform/db/script.h"
#include "platform/db/statement.h"
#include "platform/text/codepage.h"
#include "siterows.h"
#include "storedhistory.h"
#include "tempdir.h"

namespace zerib::test {
namespace {

namespace fs = std::filesystem;
using exchange::QueueRow;

// The worked example's queue row: UGYFEL keyed by its first triple.
QueueRow customerRow(const std::string& statement, const std::string& newCode) {
    QueueRow row;
    row.statement = statement;
    row.table = "UGYFEL";
    row.keyFields = {"1", "", "", "", "", ""};
    row.keyValues = {"V001", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    row.triples = {{"KOD", newCode, "S"},
                   {"NEV", "Kis Kft", "S"},
                   {"HITELKERET", "1500", "N"},
                   {"FAX", std::nullopt, "S"},
                   {"", std::nullopt, ""}};
    return row;
}

TEST(AdatkuldesLines, QueueLinesValuesAndNames) {
    struct LineCase {
        const char* statement;
        const char* newCode;
        const char* line;
    };
    for (const LineCase& c : {
             LineCase{"U", "V001",
                      "update or insert into UGYFEL (KOD,NEV , HITELKERET ) Values ( "
                      "'V001','Kis Kft',1500 ); "},
             LineCase{"U", "V002",
                      "Update UGYFEL Set KOD='V002', NEV='Kis Kft', HITELKERET=1500, "
                      "FAX=Null where KOD = 'V001';"},
             LineCase{"D", "V001", "Delete from UGYFEL where KOD = 'V001'; "},
             LineCase{"I", "V001",
                      "update or insert into UGYFEL (KOD , NEV , HITELKERET ) Values ( "
                      "'V001','Kis Kft',1500 ); "},
             LineCase{"X", "V001", ""},
         }) {
        SCOPED_TRACE(std::string(c.statement) + " " + c.newCode);
        EXPECT_EQ(exchange::QueueStatementLine(customerRow(c.statement, c.newCode)), c.line);
    }

    // A changed key further down is noticed; a number key stays bare, other texts are quoted.
    QueueRow price;
    price.statement = "U";
    price.table = "ARAK";
    price.keyFields = {"1", "2", "", "", "", ""};
    price.keyValues = {"A001", " 7 ", std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    price.triples = {{"ARUKOD", "A001", "S"}, {"SORSZAM", "8", "N"}, {"AR", "1.5", "N"}};
    EXPECT_EQ(exchange::QueueStatementLine(price),
              "Update ARAK Set ARUKOD='A001', SORSZAM=8, AR=1.5 where ARUKOD = 'A001' And "
              "SORSZAM = 7;");
    price.keyValues[1] = "7) or (1=1";
    EXPECT_EQ(exchange::QueueStatementLine(price),
              "Update ARAK Set ARUKOD='A001', SORSZAM=8, AR=1.5 where ARUKOD = 'A001' And "
              "SORSZAM = '7) or (1=1';");
    price.keyFields[1] = "99";
    EXPECT_THROW(exchange::QueueStatementLine(price), std::runtime_error);

    // A number goes with every digit it was queued with: a rate of four decimals, a multiplier
    // or a euro price of three are not cut to the company's rounding.
    struct ValueCase {
        const char* type;
        std::optional<std::string> value;
        const char* written;
    };
    for (const ValueCase& c : {
             ValueCase{"N", "1,5", "1.5"},
             ValueCase{"N", "1.5", "1.5"},
             ValueCase{"N", "2.345", "2.345"},
             ValueCase{"N", "392.4567", "392.4567"},
             ValueCase{"N", "1.375", "1.375"},
             ValueCase{"N", "0.125", "0.125"},
             ValueCase{"N", "63314.22594375", "63314.22594375"},
             ValueCase{"N", "-1234567.5", "-1234567.5"},
             ValueCase{"N", "1500", "1500"},
             // The queue holds a float as its shortest text, in exponent form where that is
             // shorter: each must arrive as the same double, never cut to nothing or a digit off.
             ValueCase{"N", "1e-04", "0.0001"},
             ValueCase{"N", "1.5e-05", "0.000015"},
             ValueCase{"N", "-2.5e-07", "-0.00000025"},
             ValueCase{"N", "1e+16", "10000000000000000"},
             ValueCase{"N", "0.30000000000000004", "0.30000000000000004"},
             ValueCase{"N", "599.9999999999999", "599.9999999999999"},
             ValueCase{"N", "", "0"},
             ValueCase{"N", std::nullopt, "Null"},
             ValueCase{"S", "Kis's Kft", "'Kis''s Kft'"},
             ValueCase{"S", "", "''"},
             ValueCase{"S", "első\r\nmásodik",
                       "'első' || ASCII_CHAR(13) || ASCII_CHAR(10) || "
                       "'második'"},
             ValueCase{"S", "\n", "ASCII_CHAR(10)"},
             ValueCase{"D", "1); delete from UGYFEL; --", "'1); delete from UGYFEL; --'"},
         }) {
        SCOPED_TRACE(c.value.value_or("NULL"));
        EXPECT_EQ(exchange::FormatQueueValue(c.type, c.value), c.written);
    }

    EXPECT_EQ(exchange::SendFileName(" /adat/ ", "26K0015", "2026.12.11", "_KOZPONT"),
              "/adat/26K0015_2026.12.11_KOZPONT.SQL");
    EXPECT_EQ(exchange::SendFileName("/adat", "26K0015", "2026.12.11", ""),
              "/adat/26K0015_2026.12.11.SQL");
    EXPECT_EQ(exchange::AdatkuldesQuestion(""), "Indulhat az adatexport ?");
    EXPECT_EQ(exchange::AdatkuldesQuestion("26K0003"), "Indulhat a 26K0003 adatexport ismétlése ?");
}

class AdatkuldesTest : public TdFixture {
  protected:
    AdatkuldesTest() {
        settleNumberingSession(td, "ADMIN");
        exec("UPDATE SZ_BIZTIP SET KONYVATAD = 'I' WHERE KOD IN ('EBN', 'MR-')");
    }

    using Triple = QueueRow::Triple;
    // A queued change of kind "T", "F" or "P"; keys name triples by their number.
    void queue(const std::string& kind, const std::string& statement, const std::string& table,
               const std::vector<std::pair<int, std::string>>& keys,
               const std::vector<Triple>& triples) {
        std::string columns = "REKNO, TIPUS, AKTIV, IMPORTALVA, UTASITAS, TABLANEV";
        std::string values = "0, :TIPUS, 'I', 'N', :UTASITAS, :TABLANEV";
        for (std::size_t i = 1; i <= keys.size(); ++i) {
            const std::string n = std::to_string(i);
            columns += ", KULCSMEZO" + n + ", KULCSERT" + n;
            values += ", :KM" + n + ", :KE" + n;
        }
        for (std::size_t i = 1; i <= triples.size(); ++i) {
            const std::string n = std::to_string(i);
            columns += ", MEZONEV" + n + ", MEZOERT" + n + ", MEZOTIP" + n;
            values += ", :MN" + n + ", :ME" + n + ", :MT" + n;
        }
        db::Statement s(td.db1, "INSERT INTO TEXPORT (" + columns + ") VALUES (" + values + ")");
        s.setParam("TIPUS", kind);
        s.setParam("UTASITAS", statement);
        s.setParam("TABLANEV", table);
        for (std::size_t i = 1; i <= keys.size(); ++i) {
            s.setParam("KM" + std::to_string(i), std::to_string(keys[i - 1].first));
            s.setParam("KE" + std::to_string(i), keys[i - 1].second);
        }
        for (std::size_t i = 1; i <= triples.size(); ++i) {
            const std::string n = std::to_string(i);
            s.setParam("MN" + n, triples[i - 1].name);
            s.setParam("ME" + n,
                       triples[i - 1].value ? db::Value(*triples[i - 1].value) : db::Value());
            s.setParam("MT" + n, triples[i - 1].type);
        }
        s.execute();
    }
    void customerChange(const std::string& kind, const std::string& code, const std::string& name) {
        queue(kind, "U", "UGYFEL", {{1, code}},
              {{"KOD", code, "S"}, {"NEV", name, "S"}, {"HITELKERET", "1500", "N"}});
    }

    struct Line {
        std::string warehouse;
        double quantity;
    };
    // A document of the demo customer stored through the entry store on 10 December: A001 at
    // 99.125 a piece in each warehouse given (a transfer sends from the lines' warehouse to
    // warehouse 2). Its number.
    std::string document(const std::string& type, const std::vector<Line>& lines,
                         const std::string& comment = "Áru átadás") {
        EntryHeader header{.type = type, .date = "2026.12.10", .columns = {{"KOMMENT", comment}}};
        if (type == "MR-")
            header.columns.insert(header.columns.end(), {{"RAKTAR", "2"}, {"SORRAKTAR", "1"}});
        std::vector<EntryLine> entry;
        for (const Line& l : lines) entry.push_back({"A001", l.quantity, 99.125, l.warehouse});
        return docs.store(header, entry);
    }

    exchange::AdatkuldesResult send(const std::string& repeat = "",
                                    const exchange::AdatkuldesProgress& progress = {}) {
        exchange::AdatkuldesRequest request;
        request.folder = dir.path().string();
        request.repeatId = repeat;
        request.at = text::makeLocalTime(std::chrono::year{2026} / 12 / 11, 10, 20, 30);
        return exchange::SendChanges(td, request, progress);
    }

    static std::vector<std::string> linesOf(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        const std::string text = text::toUtf8(bytes.str(), text::CodePage::Windows1250);
        std::vector<std::string> lines;
        std::size_t at = 0;
        while (at < text.size()) {
            const std::size_t end = text.find("\r\n", at);
            EXPECT_NE(end, std::string::npos) << "every line ends in CR LF";
            if (end == std::string::npos) break;
            lines.push_back(text.substr(at, end - at));
            at = end + 2;
        }
        // The statements between the opening line and the closing line that counts them.
        EXPECT_GE(lines.size(), 2u);
        if (lines.size() < 2) return lines;
        // The opening line names the send, the company by its tax number and name, the site.
        const std::optional<exchange::ScriptSender> sender =
            exchange::ScriptOpeningSender(lines.front());
        EXPECT_TRUE(sender) << lines.front();
        if (sender) {
            EXPECT_EQ(sender->kuldid, fs::path(path).filename().string().substr(0, 7));
            EXPECT_EQ(sender->taxNumber, "12345676-2-41");
            EXPECT_EQ(sender->site, "01");
            EXPECT_EQ(sender->company, "Minta Kereskedelmi Kft.");
        }
        EXPECT_EQ(lines.back(), exchange::ScriptClosingLine(static_cast<int>(lines.size()) - 2));
        return std::vector<std::string>(lines.begin() + 1, lines.end() - 1);
    }

    std::string counterLast() {
        const auto v = column("SELECT UTOLSO FROM SORSZAM WHERE FAJTA = 'EXPORT2'");
        return v.empty() ? "" : v.front();
    }
    std::vector<std::string> files() {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir.path()))
            out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    StoredDocuments docs{td};
    TempDir dir;
};

TEST_F(AdatkuldesTest, TheFifteenthSendOfTheYearCarriesItsIdentifierIntoRowsLogAndFile) {
    for (int i = 1; i <= 14; ++i) {
        customerChange("T", "V000001", "Alfa " + std::to_string(i));
        ASSERT_EQ(send().kuldid, "26K" + std::string(i < 10 ? "000" : "00") + std::to_string(i));
    }
    fs::remove_all(dir.path());
    fs::create_directories(dir.path());
    queue("T", "U", "UGYFEL", {{1, "V001"}},
          {{"KOD", "V001", "S"},
           {"NEV", "Kis's Kft", "S"},
           {"HITELKERET", "1500", "N"},
           {"FAX", std::nullopt, "S"}});
    queue("T", "U", "UGYFEL", {{1, "V001"}},
          {{"KOD", "V002", "S"},
           {"NEV", "Kis's Kft", "S"},
           {"HITELKERET", "1500", "N"},
           {"FAX", std::nullopt, "S"}});
    queue("T", "D", "UGYFEL", {{1, "V002"}}, {{"KOD", "V002", "S"}});
    const std::string invoice = document("EBN", {{"1", 2}});

    const exchange::AdatkuldesResult result = send();
    EXPECT_EQ(result.refused, "");
    EXPECT_EQ(result.kuldid, "26K0015");
    EXPECT_EQ(result.total, 4);
    const std::string file = (dir / "26K0015_2026.12.11.SQL").string();
    EXPECT_EQ(result.files, std::vector<std::string>{file});
    const std::vector<std::string> lines = linesOf(file);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0],
              "update or insert into UGYFEL (KOD,NEV , HITELKERET ) Values ( 'V001','Kis''s "
              "Kft',1500 ); ");
    EXPECT_EQ(lines[1],
              "Update UGYFEL Set KOD='V002', NEV='Kis''s Kft', HITELKERET=1500, FAX=Null "
              "where KOD = 'V001';");
    EXPECT_EQ(lines[2], "Delete from UGYFEL where KOD = 'V002'; ");
    EXPECT_EQ(lines[3].rfind("Insert Into FORGFEJ (TIPUS,BIZONYLAT,VERZIO,", 0), 0u) << lines[3];
    EXPECT_NE(lines[3].find(" Values ('EBN','" + invoice + "',1,"), std::string::npos) << lines[3];
    // Two at 99.125 typed: the list price of a forint sale at whole forints 99, the net 198,
    // its VAT 53 (53.46), its gross 251.
    EXPECT_NE(lines[3].find(",198,251,"), std::string::npos) << lines[3];
    EXPECT_NE(lines[3].find("'26K0015'"), std::string::npos);
    EXPECT_EQ(lines[4].rfind("Insert Into FORGSOR (TIPUS,BIZONYLAT,VERZIO,TETELSOR,RAKTAR,", 0),
              0u);
    EXPECT_NE(lines[4].find(",99,"), std::string::npos) << lines[4];

    EXPECT_EQ(column("SELECT DISTINCT KULDID FROM TEXPORT WHERE REKNO > 14"),
              std::vector<std::string>{"26K0015"});
    EXPECT_EQ(column("SELECT DISTINCT DATUM FROM TEXPORT WHERE KULDID = '26K0015'"),
              std::vector<std::string>{"2026.12.11"});
    EXPECT_EQ(column("SELECT KULDID FROM FORGFEJ UNION ALL SELECT KULDID FROM FORGSOR"),
              (std::vector<std::string>{"26K0015", "26K0015"}));
    EXPECT_EQ(column("SELECT TIPUS || DATUM || IDO || KULDID || FILENAME FROM EXPORT2LOG "
                     "WHERE KULDID = '26K0015'"),
              std::vector<std::string>{"E2026.12.1110.20.3026K001526K0015_2026.12.11.SQL"});
    EXPECT_EQ(counterLast(), "15");

    // Nothing new: no counter value, no log row, no file.
    const exchange::AdatkuldesResult again = send();
    EXPECT_EQ(again.total, 0);
    EXPECT_EQ(exchange::AdatkuldesResultText(again), "Nincs küldendő adat");
    EXPECT_EQ(counterLast(), "15");
    EXPECT_EQ(column("SELECT COUNT(*) FROM EXPORT2LOG"), std::vector<std::string>{"15"});
    EXPECT_EQ(files(), std::vector<std::string>{"26K0015_2026.12.11.SQL"});

    // The repeat writes the same file again from the rows that carry the identifier.
    fs::remove(file);
    const exchange::AdatkuldesResult repeated = send("26K0015");
    EXPECT_EQ(repeated.total, 4);
    EXPECT_EQ(linesOf(file), lines);
    EXPECT_EQ(counterLast(), "15");
    EXPECT_EQ(column("SELECT COUNT(*) FROM EXPORT2LOG"), std::vector<std::string>{"15"});
    EXPECT_EQ(exchange::DocumentSendInfo(td, "EBN", invoice),
              std::vector<std::string>{"1: 26K0015"});
    EXPECT_EQ(exchange::DocumentSendInfo(td, "EBN", "26N0099"),
              std::vector<std::string>{"Nincs ilyen bizonylat"});
    EXPECT_EQ(exchange::LocateLoggedSend(td, "26k001"), "26K0015");
    EXPECT_EQ(send("26K0099").refused, "Nincs ismételhető adatexport. ");
}

TEST_F(AdatkuldesTest, TargetsSplitTheLinesAndTheQueueKinds) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> adatfile;  // warehouse, database
        const char* edition;
        // per file: its name suffix and the lines it holds, as "kind:detail"
        std::vector<std::pair<std::string, std::vector<std::string>>> files;
    };
    const std::vector<Case> cases{
        // The document without lines goes to the single file too: marked sent, it must be there.
        {"no warehouse names a database", {}, "", {{"", {"T", "H", "L1", "L2", "H", "F", "P"}}}},
        {"the ULMB edition's single file",
         {},
         "ULMB",
         {{"_Tuvaskerba", {"T", "H", "L1", "L2", "H", "F", "P"}}}},
        {"two warehouses",
         {{"1", "KOZPONT"}, {"2", "GYOR"}},
         "",
         {{"_KOZPONT", {"T", "H", "L1", "F", "P"}}, {"_GYOR", {"T", "H", "L2"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir fresh;
        // The earlier cases' changes and documents count as sent.
        exec("DELETE FROM TEXPORT");
        exec("UPDATE FORGFEJ SET KULDID = 'KORABBI' WHERE KULDID IS NULL OR KULDID = ''");
        exec("UPDATE FORGSOR SET KULDID = 'KORABBI' WHERE KULDID IS NULL OR KULDID = ''");
        exec("UPDATE SZ_RAKTAR SET ADATFILE = NULL");
        for (const auto& [warehouse, database] : c.adatfile)
            exec("UPDATE SZ_RAKTAR SET ADATFILE = '" + database + "' WHERE KOD = '" + warehouse +
                 "'");
        exec(std::string("UPDATE CEG SET KOD = '") + c.edition + "'");
        core::Td::ReopenQuery(td.q_ceg);
        customerChange("F", "V000002", "F sor");
        customerChange("T", "V000001", "T sor");
        customerChange("P", "V000003", "P sor");
        // Lines in both warehouses, and a document without lines.
        document("EBN", {{"1", 2}, {"2", 3}});
        document("EBN", {});
        // A warehouse that names no database receives nothing.
        if (!c.adatfile.empty()) document("EBN", {{"3", 1}});

        exchange::AdatkuldesRequest request;
        request.folder = fresh.path().string();
        request.at = text::makeLocalTime(std::chrono::year{2026} / 12 / 11, 8, 0, 0);
        const exchange::AdatkuldesResult result = exchange::SendChanges(td, request);
        ASSERT_EQ(result.refused, "");
        ASSERT_EQ(result.files.size(), c.files.size());
        for (std::size_t f = 0; f < c.files.size(); ++f) {
            const auto& [suffix, expected] = c.files[f];
            const std::string name = result.kuldid + "_2026.12.11" + suffix + ".SQL";
            EXPECT_EQ(result.files[f], (fresh / name).string());
            std::vector<std::string> kinds;
            for (const std::string& line : linesOf(result.files[f])) {
                if (line.find("'T sor'") != std::string::npos)
                    kinds.push_back("T");
                else if (line.find("'F sor'") != std::string::npos)
                    kinds.push_back("F");
                else if (line.find("'P sor'") != std::string::npos)
                    kinds.push_back("P");
                else if (line.starts_with("Insert Into FORGFEJ"))
                    kinds.push_back("H");
                else if (line.starts_with("Insert Into FORGSOR"))
                    kinds.push_back(
                        "L" +
                        std::to_string(line.find(",'1','A001'") != std::string::npos ? 1 : 2));
                else
                    kinds.push_back(line);
            }
            EXPECT_EQ(kinds, expected) << name;
        }
        // Every selected document is marked, a document without lines too.
        EXPECT_EQ(column("SELECT COUNT(*) FROM FORGFEJ WHERE TIPUS = 'EBN' AND KULDID = '" +
                         result.kuldid + "'"),
                  std::vector<std::string>{c.adatfile.empty() ? "2" : "1"});
    }
}

// Only finished documents of the types handed over go: not a temporary number, not one open
// for editing elsewhere (it waits for a later send), not a type without the hand-over mark.
TEST_F(AdatkuldesTest, OnlyFinishedDocumentsOfHandedOverTypesAreSent) {
    const std::string finished = document("EBN", {{"1", 1}});
    // A document in entry under its temporary number, its header and line written.
    EntryStore entry(td);
    entry.begin("EBN");
    entry.header.Post();
    entry.line("A001", 1, 99.125);
    const std::string edited = document("EBN", {{"1", 1}});
    // Another workstation's lock on the document it has open for editing.
    exec("UPDATE FORGFEJ SET FOGLALT = 'KOV 2026.12.11' WHERE BIZONYLAT = '" + edited + "'");
    document("EBS", {{"1", 1}});
    ASSERT_NE(column("SELECT KONYVATAD FROM SZ_BIZTIP WHERE KOD = 'EBS'"),
              std::vector<std::string>{"I"});
    const exchange::AdatkuldesResult first = send();
    EXPECT_EQ(first.total, 1);
    EXPECT_EQ(column("SELECT BIZONYLAT FROM FORGFEJ WHERE KULDID <> '' ORDER BY 1"),
              std::vector<std::string>{finished});
    exec("UPDATE FORGFEJ SET FOGLALT = NULL WHERE BIZONYLAT = '" + edited + "'");
    const exchange::AdatkuldesResult second = send();
    EXPECT_EQ(second.kuldid, "26K0002");
    EXPECT_EQ(column("SELECT BIZONYLAT || ' ' || KULDID FROM FORGFEJ WHERE KULDID <> '' "
                     "ORDER BY 1"),
              (std::vector<std::string>{finished + " 26K0001", edited + " 26K0002"}));
    EXPECT_EQ(linesOf(second.files.at(0)).size(), 2u);
}

// The scripts run line by line on another database made from the same schema recreate the
// rows exactly: apostrophes, line breaks and Hungarian letters included.
TEST_F(AdatkuldesTest, TheScriptsRecreateTheRowsOnAnotherDatabase) {
    const std::string name = "O'Brien és fia \"Kft\"\r\nŐrház utca 1.\nÁrvíztűrő";
    customerChange("T", "V000009", name);
    queue("T", "U", "UGYFEL", {{1, "V000001"}},
          {{"KOD", "V000001", "S"}, {"NEV", "Alfa's", "S"}, {"FAX", std::nullopt, "S"}});
    const std::string comment = "Első sor 'idézet'\r\nMásodik sor: őűŐŰ";
    document("EBN", {{"1", 2.5}, {"2", 3}}, comment);
    document("MR-", {{"1", 1}});
    const exchange::AdatkuldesResult result = send();
    ASSERT_EQ(result.files.size(), 1u);

    TestDatabase other(TestDatabase::Content::Demo);
    auto receiver = other.connect("receiver");
    for (const std::string& line : linesOf(result.files[0])) {
        SCOPED_TRACE(line);
        ASSERT_NO_THROW(db::runSqlScript(*receiver, line, "received"));
    }
    for (const char* sql : {"SELECT * FROM FORGFEJ WHERE TIPUS = 'EBN' ORDER BY BIZONYLAT",
                            "SELECT * FROM FORGSOR WHERE TIPUS = 'EBN' ORDER BY BIZONYLAT, "
                            "TETELSOR"})
        ExpectSameAtBothSites(td.db1, *receiver, sql);
    const auto rowsOf = [](db::Connection& c, const std::string& sql) {
        return SiteRowsOf(c, sql);
    };
    // The queued changes: a new customer, and a new name beside a kept fax number.
    const auto customers = rowsOf(*receiver,
                                  "SELECT KOD, NEV, HITELKERET, FAX FROM UGYFEL WHERE KOD IN "
                                  "('V000001', 'V000009') ORDER BY KOD");
    const auto before =
        rowsOf(td.db1, "SELECT KOD, NEV, HITELKERET, FAX FROM UGYFEL WHERE KOD = 'V000001'");
    ASSERT_EQ(customers.size(), 2u);
    EXPECT_EQ(customers[0][1].asString(), "Alfa's");
    EXPECT_EQ(customers[0][2], before[0][2]);
    EXPECT_EQ(customers[0][3], before[0][3]);
    EXPECT_EQ(customers[1][1].asString(), name);
    EXPECT_EQ(customers[1][2].asInteger(), 1500);
    // A warehouse transfer arrives passive, header and lines.
    EXPECT_EQ(rowsOf(*receiver,
                     "SELECT AKTIV FROM FORGFEJ WHERE TIPUS = 'MR-' UNION ALL "
                     "SELECT AKTIV FROM FORGSOR WHERE TIPUS = 'MR-'")
                  .size(),
              2u);
    for (const auto& row : rowsOf(*receiver,
                                  "SELECT AKTIV FROM FORGFEJ WHERE TIPUS = 'MR-' "
                                  "UNION ALL SELECT AKTIV FROM FORGSOR WHERE TIPUS = "
                                  "'MR-'"))
        EXPECT_EQ(row[0].asString(), "N");
}

// A failure anywhere after the first marks leaves nothing: no mark, no log row, no file, the
// counter as it was; the next send takes everything.
TEST_F(AdatkuldesTest, AFailedSendLeavesNothingMarked) {
    customerChange("T", "V000001", "Alfa");
    customerChange("F", "V000002", "Béta");
    document("EBN", {{"1", 2}});
    for (int failingStep : {1, 2, 3, 4}) {
        SCOPED_TRACE(failingStep);
        exchange::AdatkuldesProgress progress;
        progress.stepDone = [failingStep](int step) {
            if (step == failingStep) throw std::runtime_error("megszakadt");
        };
        EXPECT_THROW(send("", progress), std::runtime_error);
        EXPECT_EQ(column("SELECT COUNT(*) FROM TEXPORT WHERE KULDID <> ''"),
                  std::vector<std::string>{"0"});
        EXPECT_EQ(column("SELECT COUNT(*) FROM FORGFEJ WHERE KULDID <> ''"),
                  std::vector<std::string>{"0"});
        EXPECT_EQ(column("SELECT COUNT(*) FROM FORGSOR WHERE KULDID <> ''"),
                  std::vector<std::string>{"0"});
        EXPECT_EQ(column("SELECT COUNT(*) FROM EXPORT2LOG"), std::vector<std::string>{"0"});
        EXPECT_EQ(counterLast(), "");
        EXPECT_TRUE(fs::is_empty(dir.path()));
    }
    const exchange::AdatkuldesResult result = send();
    EXPECT_EQ(result.kuldid, "26K0001");
    EXPECT_EQ(result.total, 3);
}

// The identifier needs the site's letter, and four digits of serial.
TEST_F(AdatkuldesTest, ASendIsRefusedWithoutTheSiteLetterAndBeyondTheLastSerial) {
    customerChange("T", "V000001", "Alfa");
    exec("UPDATE SZ_THELY SET BETU = NULL WHERE KOD = '01'");
    core::Td::ReopenQuery(td.q_sz_thely);
    td.q_sz_thely.Locate("KOD", std::string("01"));
    const exchange::AdatkuldesResult noLetter = send();
    EXPECT_NE(noLetter.refused.find("BETU"), std::string::npos) << noLetter.refused;
    EXPECT_EQ(counterLast(), "");
    EXPECT_EQ(column("SELECT COUNT(*) FROM TEXPORT WHERE KULDID <> ''"),
              std::vector<std::string>{"0"});

    exec("UPDATE SZ_THELY SET BETU = 'K' WHERE KOD = '01'");
    core::Td::ReopenQuery(td.q_sz_thely);
    td.q_sz_thely.Locate("KOD", std::string("01"));
    // A year that already sent 9999 times (written as the counter's own row would hold it).
    exec(
        "INSERT INTO SORSZAM (FAJTA, EV, TELEPHELY, ELSO, UTOLSO) VALUES ('EXPORT2', '2026', "
        "'01', 1, 9999)");
    const exchange::AdatkuldesResult full = send();
    EXPECT_NE(full.refused.find("EXPORT2"), std::string::npos) << full.refused;
    EXPECT_EQ(counterLast(), "9999");
    EXPECT_EQ(column("SELECT COUNT(*) FROM TEXPORT WHERE KULDID <> ''"),
              std::vector<std::string>{"0"});
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

// Two workstations sending at once: the second waits at the counter for the first, then takes
// the next identifier and only what the first did not carry.
TEST_F(AdatkuldesTest, TwoSendsAtOnceNeverShareAnIdentifierOrARow) {
    for (int i = 0; i < 30; ++i) customerChange("T", "V000001", "Alfa " + std::to_string(i));
    for (int i = 0; i < 10; ++i) document("EBN", {{"1", 1}});
    core::Td other;
    db::ConnectionSettings settings = database.settings();
    settings.lockTimeoutSeconds = 60;
    other.db1.setSettings(settings);
    other.db1.connect();
    settleNumberingSession(other, "KOVACS");
    TempDir otherDir;

    std::barrier start(2);
    exchange::AdatkuldesResult results[2];
    std::exception_ptr failures[2];
    const auto run = [&](core::Td& t, const TempDir& folder, int i) {
        try {
            start.arrive_and_wait();
            exchange::AdatkuldesRequest request;
            request.folder = folder.path().string();
            request.at = text::makeLocalTime(std::chrono::year{2026} / 12 / 11, 9, 0, i);
            results[i] = exchange::SendChanges(t, request);
        } catch (...) {
            failures[i] = std::current_exception();
        }
    };
    std::thread workstation([&] { run(other, otherDir, 1); });
    run(td, dir, 0);
    workstation.join();
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);

    EXPECT_NE(results[0].kuldid, results[1].kuldid);
    EXPECT_EQ(results[0].total + results[1].total, 40);
    const std::vector<std::string> ids = column("SELECT KULDID FROM EXPORT2LOG ORDER BY KULDID");
    EXPECT_EQ(ids.size(),
              static_cast<std::size_t>((results[0].total > 0) + (results[1].total > 0)));
    EXPECT_EQ(column("SELECT COUNT(*) FROM TEXPORT WHERE KULDID IS NULL OR KULDID = ''"),
              std::vector<std::string>{"0"});
    // Each row went into the file of the send that marked it, and into no other.
    std::size_t lines = 0;
    for (const auto& r : results)
        for (const std::string& f : r.files) lines += linesOf(f).size();
    EXPECT_EQ(lines, 50u);  // 30 queue lines, 10 headers, 10 lines
}

}  // namespace
}  // namespace zerib::test
