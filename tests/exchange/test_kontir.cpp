// The invoices handed over to Kontír on the demo database: the text and XML files byte for
// byte against golden files, the XML read by libxml2 as the ISO-8859-2 it declares, the marks
// and the counter read back from Firebird, and a run that fails after writing its files.

#include <filesystem>

#include "core/altproc.h"
#include "kontirfixture.h"
#include "platform/text/codepage.h"

namespace zerib::test {
namespace {

using namespace std::chrono;
namespace fs = std::filesystem;

// An invoice of the demo company to its customer V000001, 2 x 5 000 Ft + 27 % VAT.
struct Invoice {
    std::string type = "EBN";
    std::string number = "26E0001";
    std::string cancel = "N";
    std::string currency = "HUF";
    double rate = 1;
    double netForeign = 10000, grossForeign = 12700;
    double netHuf = 10000, grossHuf = 12700, gross = 12700;
    double advance = 0;
    bool lines = true;
    bool discount = false;  // 1 000 Ft + VAT among the end-value items, code "B4"
};

class KontirTest : public KontirFixture {
  protected:
    KontirTest() { exec("UPDATE SZ_NTAXKOD SET ELOJEL = '+' WHERE KOD = 'V1'"); }

    void invoice(const Invoice& i) {
        db::Statement s(td.db1,
                        "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, EV, "
                        "UGYFELKOD, SZAMLASZAM, SZAMLAKELT, TELJKELT, FIZHATIDO, FIZMOD, "
                        "DEVIZANEM, ARFOLYAM, NETTOERT, BRUTTOERT, NETTOFT, BRUTTOFT, BRUTTO, "
                        "ELOLEG) VALUES (:t, :b, 1, 'I', :s, '2026', 'V000001', :b, "
                        "'2026.03.05', '2026.03.05', '2026.03.20', '1', :d, :a, :ne, :be, :nf, "
                        ":bf, :br, :el)");
        s.setParam("t", db::Value(i.type));
        s.setParam("b", db::Value(i.number));
        s.setParam("s", db::Value(i.cancel));
        s.setParam("d", db::Value(i.currency));
        s.setParam("a", db::Value(i.rate));
        s.setParam("ne", db::Value(i.netForeign));
        s.setParam("be", db::Value(i.grossForeign));
        s.setParam("nf", db::Value(i.netHuf));
        s.setParam("bf", db::Value(i.grossHuf));
        s.setParam("br", db::Value(i.gross));
        s.setParam("el", db::Value(i.advance));
        s.execute();
        if (i.lines)
            exec(
                "INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, ARUKOD, ARUNEV, "
                "MENNYISEG, NETTOAR, AFAKULCS, AFASZORZO) VALUES ('" +
                i.type + "', '" + i.number + "', 1, 1, 'A1', 'Tégla', 2, " +
                std::to_string(i.netForeign / 2) + ", '27', 0.27)");
        if (i.discount) discount(i);
    }
    void discount(const Invoice& i) {
        exec(
            "INSERT INTO FORGVEG (TIPUS, BIZONYLAT, VERZIO, KOD, ERTEK, FTERTEK, FAKTOR, "
            "AFAKULCS, AFASZORZO) VALUES ('" +
            i.type + "', '" + i.number + "', 1, 'ENG', -1000, -1000, 1, '27', 0.27)");
        exec(
            "INSERT INTO SZ_NTAXKOD (KOD, NEV, FELTETEL, NTAXATAD, NAPLOJEL, TSZLA, KSZLA, "
            "ASZLA, ELOJEL, KOMMENT, BEVSOR) VALUES ('B4', 'Engedmények', 'FORGFEJ.TIPUS = "
            "''EBN''', 'I', 'VE', '311', '913', '467', '+', 'Engedmény', '02')");
    }

    exchange::KontirFiles run(exchange::KontirExport& kontir) {
        EXPECT_GT(kontir.Select(filters, false), 0);
        return kontir.WriteInvoices(folder.path().string(), clock());
    }

    int markOf(const std::string& table, const std::string& number) {
        const auto values = column("SELECT COALESCE(ATAD, 0) FROM " + table +
                                   " WHERE BIZONYLAT = '" + number + "'");
        return values.empty() ? -1 : std::stoi(values.front());
    }
};

TEST_F(KontirTest, InvoicesAsTheirGoldenFiles) {
    struct Case {
        const char* name;
        std::function<void(Invoice&)> setUp;
    };
    const Case cases[] = {
        {"huf", [](Invoice&) {}},
        {"cancelled", [](Invoice& i) { i.cancel = "S"; }},
        {"return", [](Invoice& i) { i.type = "VBN"; }},
        {"endvalue",
         [](Invoice& i) {
             i.netHuf = 9000;
             i.grossHuf = i.gross = 11430;
             i.discount = true;
         }},
        {"nolines", [](Invoice& i) { i.lines = false; }},
        {"euro",
         [](Invoice& i) {
             i.currency = "EUR";
             i.rate = 400.5;
             i.netForeign = 100;
             i.grossForeign = i.gross = 127;
             i.netHuf = 40050;
             i.grossHuf = 50864;
         }},
        {"longname",
         [this](Invoice&) { partnerName("Alföldi Mezőgazdasági Termelő és Szol Egyesül"); }},
        {"escaped", [this](Invoice&) { partnerName("Kovács & Társa <Bt>"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM FORGVEG");
        exec("DELETE FROM FORGSOR WHERE BIZONYLAT = '26E0001'");
        exec("DELETE FROM FORGFEJ WHERE BIZONYLAT = '26E0001'");
        exec("DELETE FROM SZ_NTAXKOD WHERE KOD = 'B4'");
        partnerName("Alfa Építő Kft.");
        Invoice i;
        c.setUp(i);
        invoice(i);
        exchange::KontirExport kontir(td);
        const exchange::KontirFiles files = run(kontir);
        EXPECT_EQ(fs::path(files.text).filename(), "DROVIK_SZAMLA_20260402_101530.TXT");
        EXPECT_EQ(fs::path(files.xml).filename(), "DROVIK_SZAMLA_20260402_101531.XML");
        expectGolden(files.text, std::string(c.name) + ".txt");
        expectGolden(files.xml, std::string(c.name) + ".xml");
        const std::string xml = readBytes(files.xml);
        EXPECT_TRUE(wellFormed(xml));
        EXPECT_NE(text::toUtf8(xml, text::CodePage::Iso8859_2).find("<telepules>Győr</telepules>"),
                  std::string::npos);
        fs::remove(files.text);
        fs::remove(files.xml);
    }
}

TEST_F(KontirTest, EveryItemIsMarkedOnceAndASecondRunSelectsNothing) {
    Invoice i;
    i.netHuf = 9000;
    i.grossHuf = i.gross = 11430;
    i.discount = true;
    invoice(i);
    exchange::KontirExport kontir(td);
    std::vector<std::string> shown;
    EXPECT_EQ(kontir.Select(filters, false, [&](const std::string& s) { shown.push_back(s); }), 2);
    const std::string table = kontir.WorkTable();
    EXPECT_EQ(table.rfind("TMP_NTAX_", 0), 0u);
    ASSERT_EQ(shown.size(), 3u);  // B4, S1, V1
    EXPECT_NE(shown[2].find("Insert Into " + table + " SELECT"), std::string::npos);
    EXPECT_NE(shown[2].find("AND (FORGFEJ.TIPUS IN ('EBN', 'VBN'))"), std::string::npos);
    const exchange::KontirFiles files = kontir.WriteInvoices(folder.path().string(), clock());
    ASSERT_GT(files.handOverNumber, 0);
    EXPECT_EQ(markOf("FORGFEJ", "26E0001"), files.handOverNumber);
    EXPECT_EQ(markOf("FORGVEG", "26E0001"), files.handOverNumber);

    // The same showing: the table emptied and reused; nothing left to hand over, the
    // end-value items included.
    EXPECT_EQ(kontir.Select(filters, false), 0);
    EXPECT_EQ(kontir.WorkTable(), table);
    EXPECT_EQ(column("SELECT COUNT(*) FROM " + table).front(), "0");
    EXPECT_EQ(kontir.WriteInvoices(folder.path().string(), clock()).text, "");

    // Without the skip tick both rows go again, under the next number.
    filters.skipHandedOver = false;
    EXPECT_EQ(kontir.Select(filters, false), 2);
    const exchange::KontirFiles again = kontir.WriteInvoices(folder.path().string(), clock());
    EXPECT_EQ(again.handOverNumber, files.handOverNumber + 1);
    EXPECT_EQ(markOf("FORGVEG", "26E0001"), again.handOverNumber);
}

// Another workstation hands the selected invoice over between the selection and the writing:
// with the skip tick the run stops with nothing written, and the other mark stays.
TEST_F(KontirTest, AnInvoiceHandedOverElsewhereSinceTheSelectionStopsTheRun) {
    invoice(Invoice{});
    const auto counter = column("SELECT COUNT(*) FROM SORSZAM WHERE FAJTA = 'NTAXATAD'");
    exchange::KontirExport kontir(td);
    ASSERT_EQ(kontir.Select(filters, false), 1);
    execElsewhere({"UPDATE FORGFEJ SET ATAD = 77 WHERE BIZONYLAT = '26E0001'"});
    try {
        kontir.WriteInvoices(folder.path().string(), clock());
        ADD_FAILURE() << "the run went on";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "A bizonylatot időközben átadták: EBN 26E0001");
    }
    EXPECT_TRUE(fs::is_empty(folder.path()));
    EXPECT_EQ(markOf("FORGFEJ", "26E0001"), 77);
    EXPECT_EQ(column("SELECT COUNT(*) FROM SORSZAM WHERE FAJTA = 'NTAXATAD'"), counter);
}

TEST_F(KontirTest, AFailedRunLeavesNeitherFilesNorMarks) {
    invoice(Invoice{});
    ddl("CREATE EXCEPTION E_KONTIR_TEST 'A jelölés nem sikerült'");
    ddl("CREATE TRIGGER T_KONTIR_TEST FOR FORGFEJ BEFORE UPDATE AS BEGIN "
        "IF (NEW.ATAD IS DISTINCT FROM OLD.ATAD) THEN EXCEPTION E_KONTIR_TEST; END");
    const auto counter = column("SELECT COUNT(*) FROM SORSZAM WHERE FAJTA = 'NTAXATAD'");
    exchange::KontirExport kontir(td);
    ASSERT_EQ(kontir.Select(filters, false), 1);
    EXPECT_ANY_THROW(kontir.WriteInvoices(folder.path().string(), clock()));
    EXPECT_TRUE(fs::is_empty(folder.path()));
    EXPECT_EQ(markOf("FORGFEJ", "26E0001"), 0);
    EXPECT_EQ(column("SELECT COUNT(*) FROM SORSZAM WHERE FAJTA = 'NTAXATAD'"), counter);
}

TEST_F(KontirTest, VatRateLabelsAndPostingDirections) {
    EXPECT_EQ(exchange::VatRateLabel(td, "27"), "27,00");
    EXPECT_EQ(exchange::VatRateLabel(td, ""), td.DefaultVatCode + ",00");
    EXPECT_EQ(exchange::VatRateLabel(td, "NA"), "0,00");
    struct Direction {
        const char* sign;
        const char* type;
        double net;
        const char* cancel;
        int expected;
    };
    for (const Direction& d :
         {Direction{"+", "EBN", 100, "N", 1}, Direction{"-", "EBN", 100, "N", -1},
          Direction{"", "VBN", 100, "N", -1}, Direction{"", "SBN", 100, "N", -1},
          Direction{"", "EBN", -100, "N", -1}, Direction{"", "EBN", 100, "S", -1},
          Direction{"-", "VBN", -100, "S", 1}})
        EXPECT_EQ(exchange::KontirPostingSign(d.sign, d.type, d.net, d.cancel), d.expected)
            << d.sign << d.type << d.net << d.cancel;
}

}  // namespace
}  // namespace zerib::test
