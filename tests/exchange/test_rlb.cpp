// The hand-over of sales invoices into the bookkeeping program's dBase file on the demo
// database: the records read back by dbfread against golden values, the active versions
// only, and a failed run that leaves the previous file, the marks and the counter alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <stdexcept>

#include "datfixture.h"
#include "exchange/rlb.h"
#include "exportfixture.h"
#include "platform/db/statement.h"
#include "platform/dbf/dbf.h"
#include "platform/text/numparse.h"
#include "storedhistory.h"
#include "tempdir.h"

namespace zerib::test {
namespace {

namespace fs = std::filesystem;
using Record = std::map<std::string, std::string>;  // field, the value as Python shows it

struct Doc {
    const char* number;
    double net, gross, advance;
    const char* payment;  // FIZMOD
    const char* mark;     // SZAMLAJEL
    const char* name = "Alfa Építő Kft.";
    const char* type = "EBN";
    int version = 1;
    const char* active = "I";
    const char* issued = "2026.11.05";
    const char* performed = "2026.11.04";
};

class RlbTest : public TdFixture {
  protected:
    RlbTest() {
        exec("UPDATE UGYFEL SET ID = 4711 WHERE KOD = 'V000001'");
        exec("UPDATE SZ_FIZMOD SET KONYVKOD = '3' WHERE KOD = '2'");
        filters.issuedFrom = "2026.11.01";
        filters.issuedTo = "2026.11.30";
    }
    // The bookkeeping program's empty template, with its types and widths.
    void makeTemplate(const char* name, dbf::Type paymentType = dbf::Type::Numeric) {
        makeRlbTemplate(dir / name, paymentType);
    }
    void document(const Doc& d) {
        db::Statement s(td.db1,
                        "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, BIZKELT, "
                        "SZAMLAKELT, TELJKELT, FIZHATIDO, SZAMLASZAM, UGYFELKOD, UGYFELNEV, "
                        "UGYFELIRSZ, UGYFELVARO, UGYFELUTCA, UGYFELADO, FIZMOD, SZAMLAJEL, "
                        "NETTOFT, BRUTTOFT, ELOLEG) VALUES (:t, :b, :v, :a, :k, :k, :p, "
                        "'2026.11.20', :b, 'V000001', :n, '1111', 'Budapest', "
                        "'Bartók Béla út 12.', '23456787-2-41', :f, :j, :net, :gross, :adv)");
        s.setParam("t", db::Value(d.type));
        s.setParam("b", db::Value(d.number));
        s.setParam("v", db::Value(static_cast<long long>(d.version)));
        s.setParam("a", db::Value(d.active));
        s.setParam("k", db::Value(d.issued));
        s.setParam("p", db::Value(d.performed));
        s.setParam("n", db::Value(d.name));
        s.setParam("f", db::Value(d.payment));
        s.setParam("j", db::Value(d.mark));
        s.setParam("net", db::Value(d.net));
        s.setParam("gross", db::Value(d.gross));
        s.setParam("adv", db::Value(d.advance));
        s.execute();
    }
    void payment(const std::string& kind, const std::string& voucher, const std::string& invoice,
                 const std::string& date) {
        exec(
            "INSERT INTO PENZUGY (PTIPUS, PBIZONYLAT, FTIPUS, FBIZONYLAT, SZEMETKE, SZAMLASZAM, "
            "PENZTARKOD, BIZKELT, TELJKELT, ERTEK) VALUES ('" +
            kind + "', '" + voucher + "', 'EBN', '" + invoice + "', 1, '" + invoice + "', '1', '" +
            date + "', '" + date + "', 1000)");
    }
    // The records of the written file by their BIZSZAM.
    std::map<std::string, Record> written() {
        std::map<int, Record> rows;
        for (const std::string& line : describeDbf((dir / exchange::RlbFileName).string())) {
            if (line.rfind("value|", 0) != 0) continue;
            const auto a = line.find('|', 6), b = line.find('|', a + 1);
            rows[std::stoi(line.substr(6, a - 6))][line.substr(a + 1, b - a - 1)] =
                line.substr(b + 1);
        }
        std::map<std::string, Record> out;
        for (auto& [i, r] : rows) out[r["BIZSZAM"]] = r;
        return out;
    }
    std::string counterValue() {
        const auto v = column("SELECT UTOLSO FROM SORSZAM WHERE FAJTA = 'KONYVATAD'");
        return v.empty() ? "" : v.front();
    }

    TempDir dir;
    exchange::NtaxFilters filters;
};

TEST(RlbRules, VatSplit) {
    struct Case {
        std::int64_t netto, afa, eloleg, brutto;
        exchange::RlbVat vat;
    };
    for (const Case& c :
         {Case{10000, 2700, 0, -12700, {11, 10000, 2700}}, Case{5000, 0, 0, -5000, {5, 5000, 0}},
          Case{20000, 5400, 12700, -12700, {11, -10000, -2700}},
          // -2000 / 1.27 = -1574.8: away from zero, not cut.
          Case{4000, 1080, 3080, -2000, {11, -1575, -425}}, Case{10000, 2700, 12700, 0, {5, 0, 0}}})
        EXPECT_EQ(exchange::RlbVatSplit(c.netto, c.afa, c.eloleg, c.brutto), c.vat)
            << c.netto << " " << c.eloleg << " " << c.brutto;
}

TEST_F(RlbTest, EachInvoiceOfThePeriodBecomesItsGoldenRecord) {
    makeTemplate("minta.dbf");
    const char* longName = "Árvíztűrő Tükörfúrógép Kereskedelmi Kft. Győr";  // 45 characters
    document({"B000001", 10000, 12700, 0, "2", "N"});
    document({"B000002", 5000, 5000, 0, "1", "N"});
    document({"B000003", 20000, 25400, 12700, "2", "N"});
    document({"B000004", 4000, 5080, 3080, "2", "N"});
    document({"B000005", 10000, 12700, 12700, "2", "N"});
    document({"B000006", 1000, 1270, 0, "1", "T", longName});
    payment("PP+", "P000001", "B000006", "2026.11.10");
    payment("PP+", "P000002", "B000006", "2026.11.21");
    document({"B000007", 1000, 1270, 0, "2", "T"});
    payment("PB+", "K000001", "B000007", "2026.11.12");
    document({"B000008", 1000, 1270, 0, "1", "T"});  // settled by its mark, nothing paid
    // Not selected: a supplier invoice, a temporary number, another month.
    document({"S000001", 1000, 1270, 0, "2", "N", "Alfa Építő Kft.", "BBS"});
    document({"TR00001", 1000, 1270, 0, "2", "N"});
    document({"B000009", 1000, 1270, 0, "2", "N", "Alfa Építő Kft.", "EBN", 1, "I", "2026.12.01"});

    exchange::RlbAtadas(td, dir.path().string(), filters);
    const std::string path = (dir / exchange::RlbFileName).string();
    ASSERT_EQ(messages, std::vector<std::string>{"A file:" + path + " elkészült"});

    const Record common = {{"KONYVEL", "True"},
                           {"KELT", "'2026-11-05'"},
                           {"DATUM", "'2026-11-04'"},
                           {"FIZHAT", "'2026-11-20'"},
                           {"PARTKOD", "4711"},
                           {"CEGNEV", "'Alfa Építő Kft.'"},
                           {"IRSZAM", "'1111'"},
                           {"VAROS", "'Budapest'"},
                           {"CIM", "'Bartók Béla út 12.'"},
                           {"SZOVEG", "'Értékesítés árbevétele'"},
                           {"ADOSZAM", "'23456787-2-41'"},
                           {"AFADAT", "'2026-11-04'"},
                           {"KIEGY", "False"},
                           {"PENZKOD", "''"},
                           {"KIEGYBIZ", "''"},
                           {"KIEGYDAT", "None"},
                           {"FIZMOD", "3"}};
    struct Golden {
        const char* number;
        Record differs;
    };
    const std::vector<Golden> golden = {
        {"B000001", {{"AFAKOD1", "11"}, {"NETTO1", "10000"}, {"AFA1", "2700"}}},
        {"B000002", {{"AFAKOD1", "5"}, {"NETTO1", "5000"}, {"AFA1", "0"}, {"FIZMOD", "2"}}},
        {"B000003", {{"AFAKOD1", "11"}, {"NETTO1", "-10000"}, {"AFA1", "-2700"}}},
        {"B000004", {{"AFAKOD1", "11"}, {"NETTO1", "-1575"}, {"AFA1", "-425"}}},
        {"B000005", {{"AFAKOD1", "5"}, {"NETTO1", "0"}, {"AFA1", "0"}}},
        {"B000006",
         {{"AFAKOD1", "11"},
          {"NETTO1", "1000"},
          {"AFA1", "270"},
          {"FIZMOD", "2"},
          {"CEGNEV", "'Árvíztűrő Tükörfúrógép Kereskedelmi Kft.'"},
          {"KIEGY", "True"},
          {"PENZKOD", "'P'"},
          {"KIEGYBIZ", "'P000002'"},
          {"KIEGYDAT", "'2026-11-21'"}}},
        {"B000007",
         {{"AFAKOD1", "11"},
          {"NETTO1", "1000"},
          {"AFA1", "270"},
          {"KIEGY", "True"},
          {"PENZKOD", "'B'"},
          {"KIEGYBIZ", "'K000001'"},
          {"KIEGYDAT", "'2026-11-12'"}}},
        {"B000008", {{"AFAKOD1", "11"}, {"NETTO1", "1000"}, {"AFA1", "270"}, {"FIZMOD", "2"}}},
    };
    const std::map<std::string, Record> records = written();
    ASSERT_EQ(records.size(), golden.size());
    for (const Golden& g : golden) {
        SCOPED_TRACE(g.number);
        Record expected = common;
        expected["BIZSZAM"] = std::string("'") + g.number + "'";
        for (const auto& [field, value] : g.differs) expected[field] = value;
        const auto found = records.find(expected["BIZSZAM"]);
        ASSERT_NE(found, records.end());
        EXPECT_EQ(found->second, expected);
    }
    // The texts went in the template's code page; the selected documents carry the number.
    const std::vector<std::string> facts = describeDbf(path);
    EXPECT_NE(std::find(facts.begin(), facts.end(), "encoding|cp1250"), facts.end());
    EXPECT_EQ(column("SELECT COUNT(*) FROM FORGFEJ WHERE ATAD = 1"), std::vector<std::string>{"8"});
    EXPECT_EQ(counterValue(), "1");
}

TEST_F(RlbTest, OnlyTheActiveVersionIsHandedOverAndMarked) {
    makeTemplate("MINTA.DBF", dbf::Type::Character);
    document({"B000001", 1000, 1270, 0, "1", "N", "Alfa Építő Kft.", "EBN", 1, "N"});
    document({"B000001", 2000, 2540, 0, "1", "N", "Alfa Építő Kft.", "EBN", 2, "I"});
    exchange::RlbAtadas(td, dir.path().string(), filters);
    const std::map<std::string, Record> records = written();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records.at("'B000001'").at("NETTO1"), "2000");
    // A payment method without a bookkeeping code, in a text field.
    EXPECT_EQ(records.at("'B000001'").at("FIZMOD"), "'2'");
    EXPECT_EQ(column("SELECT ATAD FROM FORGFEJ ORDER BY VERZIO"),
              (std::vector<std::string>{"0", "1"}));
}

// An invoice stored through the entry store and cancelled by the storno routine: the storno is
// handed over with the invoice's amounts turned, so that the pair sums to nothing.
TEST_F(RlbTest, AStornoPairSumsToNothing) {
    makeTemplate("MINTA.DBF");
    StoredDocuments docs{td};
    docs.storno("EBN", docs.store({.date = "2026.11.05"}, {{"A001", 2, 5000}}));
    filters.issuedTo = "2026.12.31";
    exchange::RlbAtadas(td, dir.path().string(), filters);
    std::vector<std::string> figures;
    for (const auto& [number, record] : written())
        figures.push_back(record.at("NETTO1") + " " + record.at("AFA1"));
    std::sort(figures.begin(), figures.end());
    EXPECT_EQ(figures, (std::vector<std::string>{"-10000 -2700", "10000 2700"}));
}

TEST_F(RlbTest, AFailedRunLeavesThePreviousFileTheMarksAndTheCounter) {
    makeTemplate("minta.dbf");
    document({"B000001", 10000, 12700, 0, "2", "N"});
    exchange::RlbAtadas(td, dir.path().string(), filters);
    const fs::path file = dir / exchange::RlbFileName;
    const std::string before = readBytes(file);
    ASSERT_FALSE(before.empty());
    ASSERT_EQ(counterValue(), "1");

    // A good invoice first, then one whose performance date is no date.
    document({"B000002", 5000, 5000, 0, "2", "N"});
    document({"B000003", 5000, 5000, 0, "2", "N", "Alfa Építő Kft.", "EBN", 1, "I", "2026.11.05",
              "2026.13.45"});
    EXPECT_THROW(exchange::RlbAtadas(td, dir.path().string(), filters), text::ConversionError);
    EXPECT_EQ(readBytes(file), before);
    EXPECT_EQ(column("SELECT ATAD FROM FORGFEJ ORDER BY BIZONYLAT"),
              (std::vector<std::string>{"1", "0", "0"}));
    EXPECT_EQ(counterValue(), "1");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"KSZLAKET.DBF", "minta.dbf"}));

    // A number too large for its field stops the run the same way.
    exec("DELETE FROM FORGFEJ WHERE BIZONYLAT = 'B000003'");
    exec("UPDATE FORGFEJ SET NETTOFT = 1e13, BRUTTOFT = 1e13 WHERE BIZONYLAT = 'B000002'");
    EXPECT_THROW(exchange::RlbAtadas(td, dir.path().string(), filters), dbf::TableError);
    EXPECT_EQ(readBytes(file), before);
    EXPECT_EQ(counterValue(), "1");
}

}  // namespace
}  // namespace zerib::test
