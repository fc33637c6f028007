// The invoices handed over to Kontír on the demo database: the text and XML files byte for
// byte against golden files, the XML read by libxml2 as the ISO-8859-2 it declares, the marks
// and the counter read back from Firebird, and a run that fails after writing its files.

#include <filesystem>
#include <fstream>

#include "core/altproc.h"
#include "kontirfixture.h"
#include "platform/text/codepage.h"
#include "storedinvoice.h"

namespace zerib::test {
namespace {

using namespace std::chrono;
namespace fs = std::filesystem;

// An invoice of the demo company to its customer V000001 issued on 5 March and due on the 20th,
// stored through the entry store: 2 x 5 000 Ft of A001 + 27 % VAT. A cancelled or returned one
// is issued today, as its storno and its return are.
struct Invoice {
    enum class Kind { Plain, Cancelled, Returned, Discounted, NoLines, Euro } kind = Kind::Plain;
    bool issuedToday() const { return kind == Kind::Cancelled || kind == Kind::Returned; }
};

class KontirTest : public KontirFixture {
  protected:
    KontirTest() { exec("UPDATE SZ_NTAXKOD SET ELOJEL = '+' WHERE KOD = 'V1'"); }

    // The stored invoice's number.
    std::string invoice(const Invoice& i = {}) {
        using Kind = Invoice::Kind;
        if (i.kind == Kind::NoLines) return headerOnly();
        StoredInvoice stored;
        if (i.issuedToday()) stored.issued = stored.due = core::TodayText();
        // 2 x 50 EUR at 400.5: 40 050 Ft net, 50 863.50 Ft gross.
        if (i.kind == Kind::Euro) {
            stored.currency = "EUR";
            stored.rate = 400.5;
            stored.price = 50;
        }
        // 1 000 Ft + VAT off among the end-value items, code "B4": the entry's end-value grid
        // writes its rows at once under the temporary key and no routine of the logic does.
        if (i.kind == Kind::Discounted)
            stored.beforeStore = [this](EntryStore& entry) {
                exec(
                    "INSERT INTO FORGVEG (TIPUS, BIZONYLAT, VERZIO, KOD, ERTEK, FTERTEK, FAKTOR, "
                    "AFAKULCS, AFASZORZO) VALUES ('EBN', '" +
                    entry.doc.tempNumber + "', 1, 'ENG', -1000, -1000, 1, '27', 0.27)");
                exec(
                    "INSERT INTO SZ_NTAXKOD (KOD, NEV, FELTETEL, NTAXATAD, NAPLOJEL, TSZLA, KSZLA, "
                    "ASZLA, ELOJEL, KOMMENT, BEVSOR) VALUES ('B4', 'Engedmények', 'FORGFEJ.TIPUS "
                    "= ''EBN''', 'I', 'VE', '311', '913', '467', '+', 'Engedmény', '02')");
            };
        const std::string number = StoreInvoice(td, stored);
        if (i.kind == Kind::Cancelled) docs.storno("EBN", number);
        if (i.kind == Kind::Returned) docs.returnAll("EBN", number);
        return number;
    }

    // A header carrying its totals without a single line, as an older release or an import left
    // one: the store totals the lines it stores, so no routine writes it and it is inserted here.
    std::string headerOnly() {
        exec(
            "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, EV, UGYFELKOD, "
            "SZAMLASZAM, SZAMLAKELT, TELJKELT, FIZHATIDO, FIZMOD, DEVIZANEM, ARFOLYAM, NETTOERT, "
            "BRUTTOERT, NETTOFT, BRUTTOFT, BRUTTO, ELOLEG) VALUES ('EBN', '26KE001', 1, 'I', 'N', "
            "'2026', 'V000001', '26KE001', '2026.03.05', '2026.03.05', '2026.03.20', '1', 'HUF', "
            "1, 10000, 12700, 10000, 12700, 12700, 0)");
        return "26KE001";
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

    StoredDocuments docs{td};
};

// The golden files' figures were checked by hand once: the number the counter gave each
// document, 10 000 net + 2 700 VAT on the customer side K (311 / 911), the storno's and the
// return's on the side T (911 / 311) with the same amounts, the end-value discount posted as
// -1 000 - 270 under "B4" beside the sale (9 000 / 11 430 on the document), 100 / 127 EUR at
// 400.5 as 40 050 + 10 814 Ft (50 863.50 gross rounded to the forint), the partner's fields cut
// and escaped.
TEST_F(KontirTest, InvoicesAsTheirGoldenFiles) {
    struct Case {
        const char* name;
        std::function<void(Invoice&)> setUp;
    };
    using Kind = Invoice::Kind;
    const Case cases[] = {
        {"huf", [](Invoice&) {}},
        {"cancelled", [](Invoice& i) { i.kind = Kind::Cancelled; }},
        {"return", [](Invoice& i) { i.kind = Kind::Returned; }},
        {"endvalue", [](Invoice& i) { i.kind = Kind::Discounted; }},
        {"nolines", [](Invoice& i) { i.kind = Kind::NoLines; }},
        {"euro", [](Invoice& i) { i.kind = Kind::Euro; }},
        {"longname",
         [this](Invoice&) { partnerName("Alföldi Mezőgazdasági Termelő és Szol Egyesül"); }},
        {"escaped", [this](Invoice&) { partnerName("Kovács & Társa <Bt>"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case hands over only its own documents: the earlier ones count as handed over.
        exec("UPDATE FORGFEJ SET ATAD = 1");
        exec("UPDATE FORGVEG SET ATAD = 1");
        exec("DELETE FROM SZ_NTAXKOD WHERE KOD = 'B4'");
        partnerName("Alfa Építő Kft.");
        Invoice i;
        c.setUp(i);
        invoice(i);
        const std::string today = core::TodayText();
        filters.issuedFrom = i.issuedToday() ? today : "2026.03.01";
        filters.issuedTo = i.issuedToday() ? today : "2026.03.31";
        exchange::KontirExport kontir(td);
        const exchange::KontirFiles files = run(kontir);
        EXPECT_EQ(fs::path(files.text).filename(), "DROVIK_SZAMLA_20260402_101530.TXT");
        EXPECT_EQ(fs::path(files.xml).filename(), "DROVIK_SZAMLA_20260402_101531.XML");
        // The golden files hold the dates of today as "yyyy.mm.dd", its month and day as "mm"
        // and "dd".
        if (i.issuedToday()) {
            const std::vector<std::pair<std::string, std::string>> todays = {
                {today, "yyyy.mm.dd"},
                {"^field S05       " + std::to_string(std::stoi(today.substr(5, 2))) + "\r\n",
                 "^field S05       mm\r\n"},
                {"^field S10       " + std::to_string(std::stoi(today.substr(8, 2))) + "\r\n",
                 "^field S10       dd\r\n"}};
            for (const std::string& path : {files.text, files.xml}) {
                std::string bytes = readBytes(path);
                for (const auto& [from, to] : todays)
                    for (size_t at = bytes.find(from); at != std::string::npos;
                         at = bytes.find(from, at + to.size()))
                        bytes.replace(at, from.size(), to);
                std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
            }
        }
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
    const std::string number = invoice({Invoice::Kind::Discounted});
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
    EXPECT_EQ(markOf("FORGFEJ", number), files.handOverNumber);
    EXPECT_EQ(markOf("FORGVEG", number), files.handOverNumber);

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
    EXPECT_EQ(markOf("FORGVEG", number), again.handOverNumber);
}

// Another workstation hands the selected invoice over between the selection and the writing:
// with the skip tick the run stops with nothing written, and the other mark stays.
TEST_F(KontirTest, AnInvoiceHandedOverElsewhereSinceTheSelectionStopsTheRun) {
    const std::string number = invoice();
    const auto counter = column("SELECT COUNT(*) FROM SORSZAM WHERE FAJTA = 'NTAXATAD'");
    exchange::KontirExport kontir(td);
    ASSERT_EQ(kontir.Select(filters, false), 1);
    execElsewhere({"UPDATE FORGFEJ SET ATAD = 77 WHERE BIZONYLAT = '" + number + "'"});
    try {
        kontir.WriteInvoices(folder.path().string(), clock());
        ADD_FAILURE() << "the run went on";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()), "A bizonylatot időközben átadták: EBN " + number);
    }
    EXPECT_TRUE(fs::is_empty(folder.path()));
    EXPECT_EQ(markOf("FORGFEJ", number), 77);
    EXPECT_EQ(column("SELECT COUNT(*) FROM SORSZAM WHERE FAJTA = 'NTAXATAD'"), counter);
}

TEST_F(KontirTest, AFailedRunLeavesNeitherFilesNorMarks) {
    const std::string number = invoice();
    ddl("CREATE EXCEPTION E_KONTIR_TEST 'A jelölés nem sikerült'");
    ddl("CREATE TRIGGER T_KONTIR_TEST FOR FORGFEJ BEFORE UPDATE AS BEGIN "
        "IF (NEW.ATAD IS DISTINCT FROM OLD.ATAD) THEN EXCEPTION E_KONTIR_TEST; END");
    const auto counter = column("SELECT COUNT(*) FROM SORSZAM WHERE FAJTA = 'NTAXATAD'");
    exchange::KontirExport kontir(td);
    ASSERT_EQ(kontir.Select(filters, false), 1);
    EXPECT_ANY_THROW(kontir.WriteInvoices(folder.path().string(), clock()));
    EXPECT_TRUE(fs::is_empty(folder.path()));
    EXPECT_EQ(markOf("FORGFEJ", number), 0);
    EXPECT_EQ(column("SELECT COUNT(*) FROM SORSZAM WHERE FAJTA = 'NTAXATAD'"), counter);
}

TEST_F(KontirTest, VatRateLabelsAndPostingDirections) {
    EXPECT_EQ(exchange::VatRateLabel(td, "27"), "27,00");
    EXPECT_EQ(exchange::VatRateLabel(td, ""), td.DefaultVatCode + ",00");
    // Out of scope, subjectively exempt, domestic reverse charge: no rate of their own.
    for (const char* code : {"NA", "AM", "FA"}) EXPECT_EQ(exchange::VatRateLabel(td, code), "0,00");
    EXPECT_EQ(exchange::VatRateLabel(td, "5"), "5,00");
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
