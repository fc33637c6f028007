// The cash items handed over to Kontír on the demo database: the figures of an item, the text
// and XML files byte for byte against golden files, the XML read by libxml2 as the ISO-8859-2
// it declares, the voucher marks read back from Firebird, and a run that fails after writing.

#include <filesystem>
#include <functional>
#include <vector>

#include "kontirfixture.h"
#include "platform/text/codepage.h"
#include "storedinvoice.h"

namespace zerib::test {
namespace {

using namespace std::chrono;
namespace fs = std::filesystem;

TEST(KontirCashFigures, RoundingSmallItemsAndDirections) {
    struct Case {
        const char* name;
        const char* type;
        const char* codeSign;
        double voucherValue;
        const char* cancel;
        double cash, settled;
        exchange::KontirCashFigures expected;
    };
    // cash, invoice, posted, rounding, small, sign
    const Case cases[] = {
        {"receipt short by 2", "PP+", "+", 1000, "N", 1000, 1002, {1000, 1002, 1002, -2, false, 1}},
        {"receipt over by 1", "PP+", "+", 1001, "N", 1001, 1000, {1001, 1000, 1000, 1, false, 1}},
        {"cancelled receipt", "PP+", "+", 1000, "S", 1000, 1002, {1000, 1002, 1002, 2, false, -1}},
        {"payment of half", "PP-", "+", 500, "N", 500, 1000, {500, 1000, 500, 0, false, -1}},
        {"payment short by 1", "PP-", "", 999, "N", 999, 1000, {999, 1000, 1000, 1, false, -1}},
        {"code signed minus", "PP+", "-", 1000, "N", 1000, 1001, {1000, 1001, 1001, 1, false, -1}},
        {"negative voucher",
         "PP+",
         "+",
         -1000,
         "N",
         -1000,
         -1002,
         {1000, 1002, 1002, 2, false, -1}},
        {"difference of 3", "PP+", "+", 1000, "N", 1000, 1003, {1000, 1003, 1000, 0, false, 1}},
        // No settled gross: the cash amount stands for it, so nothing is rounded.
        {"small positive", "PP+", "+", 2, "N", 2, 0, {2, 2, 2, 0, true, 1}},
        {"small negative", "PP+", "+", -2, "N", -2, 0, {2, 2, 2, 0, true, -1}},
        {"large unsettled", "PP+", "+", 1500, "N", 1500, 0, {1500, 1500, 1500, 0, false, 1}},
        // The cash amount rounds halves away from zero, the settled gross to even.
        {"halves", "PP+", "+", 1000.5, "N", 1000.5, 1000.5, {1001, 1000, 1000, 1, false, 1}},
        {"small by halves", "PP+", "+", 2.5, "N", 2.5, 2.5, {3, 2, 2, 0, true, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const exchange::KontirCashFigures f = exchange::KontirCashFiguresOf(
            c.type, c.codeSign, c.voucherValue, c.cancel, c.cash, c.settled);
        EXPECT_EQ(f.cash, c.expected.cash);
        EXPECT_EQ(f.invoice, c.expected.invoice);
        EXPECT_EQ(f.posted, c.expected.posted);
        EXPECT_EQ(f.rounding, c.expected.rounding);
        EXPECT_EQ(f.small, c.expected.small);
        EXPECT_EQ(f.sign, c.expected.sign);
    }
}

// One settlement row of a cash voucher of desk 1 in March 2026.
struct Settlement {
    std::string type = "PP+";
    std::string number = "0012345";
    std::string invoice;  // empty: the invoice stored last
    int row = 1;
    double value = 1000;
    std::string date = "2026.03.05";
    std::string cancel = "N";
    std::string base;
    std::string text = "Számla kiegyenlítése";
    std::string addressee;
    std::string customer = "V000001";
};

class KontirCashTest : public KontirFixture {
  protected:
    KontirCashTest() { exec("UPDATE SZ_NTAXKOD SET ELOJEL = '+' WHERE KOD = 'P1'"); }

    // An invoice of the demo customer issued on 2 March, paid by transfer, stored through the
    // entry store: one A001 at the gross given, free of VAT. Its number.
    std::string invoice(double gross) {
        lastInvoice = docs.store({.date = "2026.03.02"}, {{"A001", 1, gross, "1", 0}});
        return lastInvoice;
    }
    void settle(const Settlement& p) {
        db::Statement s(td.db1,
                        "INSERT INTO PENZUGY (PTIPUS, PBIZONYLAT, FTIPUS, FBIZONYLAT, SZEMETKE, "
                        "PENZTARKOD, BIZKELT, TELJKELT, ERTEK, SZOVEG, CIMZETT, UGYFELKOD, EV, "
                        "STORNOJEL, ALAPBIZ) VALUES (:t, :b, 'EBN', :f, :r, '1', :d, :d, :e, "
                        ":sz, :c, :u, '2026', :s, :ab)");
        s.setParam("t", db::Value(p.type));
        s.setParam("b", db::Value(p.number));
        s.setParam("f", db::Value(p.invoice.empty() ? lastInvoice : p.invoice));
        s.setParam("r", db::Value(static_cast<long long>(p.row)));
        s.setParam("d", db::Value(p.date));
        s.setParam("e", db::Value(p.value));
        s.setParam("sz", db::Value(p.text));
        s.setParam("c", p.addressee.empty() ? db::Value() : db::Value(p.addressee));
        s.setParam("u", p.customer.empty() ? db::Value() : db::Value(p.customer));
        s.setParam("s", db::Value(p.cancel));
        s.setParam("ab", p.base.empty() ? db::Value() : db::Value(p.base));
        s.execute();
    }

    // Receipt 0012345 paying 1 000 Ft of one invoice and 2 540 Ft of another.
    void voucherOfTwoInvoices() {
        Settlement p;
        p.invoice = invoice(1000);
        invoice(2540);
        settle(p);
        p.invoice.clear();
        p.row = 2;
        p.value = 2540;
        settle(p);
    }

    exchange::KontirFiles run(exchange::KontirExport& kontir) {
        EXPECT_GT(kontir.Select(filters, true), 0);
        return kontir.WriteCash(folder.path().string(), clock());
    }

    int markOf(const std::string& type, const std::string& number, int row) {
        const auto values =
            column("SELECT COALESCE(ATAD, 0) FROM PENZUGY WHERE PTIPUS = '" + type +
                   "' AND PBIZONYLAT = '" + number + "' AND SZEMETKE = " + std::to_string(row));
        return values.empty() ? -1 : std::stoi(values.front());
    }

    StoredDocuments docs{td};
    std::string lastInvoice;
};

// The golden files' figures were checked by hand once: each item's cash amount, the rounding
// record of one or two forints against the stored invoice's gross (1 002 paid as 1 000, 1 001
// on the second version), the small items' accounts, the signs of a cancelled receipt and a
// payment, and the settled invoice's number as its counter gave it.
TEST_F(KontirCashTest, CashItemsAsTheirGoldenFiles) {
    struct Case {
        const char* name;
        std::function<void()> setUp;
    };
    const Case cases[] = {
        {"cash_rounding",
         [this] {
             invoice(1002);
             settle({});
         }},
        {"cash_cancelled",
         [this] {
             invoice(1002);
             Settlement p;
             p.cancel = "S";
             settle(p);
         }},
        {"cash_payment",
         [this] {
             invoice(1000);
             Settlement p;
             p.type = "PP-";
             p.value = 500;
             settle(p);
         }},
        {"cash_small",
         [this] {
             invoice(0);
             Settlement p;
             p.value = 2;
             p.text = "";
             settle(p);
             p.number = "0012346";
             p.value = -2;
             settle(p);
         }},
        {"cash_base",
         [this] {
             invoice(12700);
             exec(
                 "UPDATE SZ_NTAXKOD SET ASZLA = '467', BEVSOR = '02', KTSGH = 'K1' "
                 "WHERE KOD = 'P1'");
             Settlement p;
             p.value = 12700;
             p.base = "AB-77";
             settle(p);
         }},
        {"cash_two_invoices", [this] { voucherOfTwoInvoices(); }},
        {"cash_modified",
         [this] {
             StoreSecondVersion(td, invoice(1000), "2026.03.02", "2026.03.02", 1, 1001, 0);
             settle({});
         }},
        {"cash_escaped",
         [this] {
             partnerName("Kovács & Társa <Bt>");
             invoice(1000);
             Settlement p;
             p.text = "Előleg & maradék <rész> visszafizetése";
             settle(p);
             Settlement q;
             q.number = "0012346";
             q.customer = "";
             q.addressee = "Kis <Pista> & Co";
             settle(q);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM PENZUGY");
        exec("UPDATE SZ_NTAXKOD SET ASZLA = NULL, BEVSOR = NULL, KTSGH = NULL WHERE KOD = 'P1'");
        partnerName("Alfa Építő Kft.");
        c.setUp();
        exchange::KontirExport kontir(td);
        const exchange::KontirFiles files = run(kontir);
        EXPECT_EQ(fs::path(files.text).filename(), "DROVIK_PENZTAR_20260402_101530.TXT");
        EXPECT_EQ(fs::path(files.xml).filename(), "DROVIK_PENZTAR_20260402_101531.XML");
        expectGolden(files.text, std::string(c.name) + ".txt");
        expectGolden(files.xml, std::string(c.name) + ".xml");
        const std::string xml = readBytes(files.xml);
        EXPECT_TRUE(wellFormed(xml));
        fs::remove(files.text);
        fs::remove(files.xml);
    }
}

TEST_F(KontirCashTest, EveryRowOfAVoucherIsMarkedAndASecondRunSelectsNothing) {
    voucherOfTwoInvoices();
    exchange::KontirExport kontir(td);
    const exchange::KontirFiles files = run(kontir);
    ASSERT_GT(files.handOverNumber, 0);
    EXPECT_EQ(markOf("PP+", "0012345", 1), files.handOverNumber);
    EXPECT_EQ(markOf("PP+", "0012345", 2), files.handOverNumber);

    EXPECT_EQ(kontir.Select(filters, true), 0);
    EXPECT_EQ(kontir.WriteCash(folder.path().string(), clock()).text, "");

    filters.skipHandedOver = false;
    EXPECT_EQ(kontir.Select(filters, true), 2);
    const exchange::KontirFiles again = kontir.WriteCash(folder.path().string(), clock());
    EXPECT_EQ(again.handOverNumber, files.handOverNumber + 1);
    EXPECT_EQ(markOf("PP+", "0012345", 2), again.handOverNumber);
}

// A voucher handed over by another workstation since the selection stops the run.
TEST_F(KontirCashTest, AVoucherHandedOverElsewhereSinceTheSelectionStopsTheRun) {
    voucherOfTwoInvoices();
    exchange::KontirExport kontir(td);
    ASSERT_EQ(kontir.Select(filters, true), 2);
    execElsewhere({"UPDATE PENZUGY SET ATAD = 77 WHERE PBIZONYLAT = '0012345'"});
    try {
        kontir.WriteCash(folder.path().string(), clock());
        ADD_FAILURE() << "the run went on";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "A bizonylatot időközben átadták: PP+ 0012345");
    }
    EXPECT_TRUE(fs::is_empty(folder.path()));
    EXPECT_EQ(markOf("PP+", "0012345", 1), 77);
    EXPECT_EQ(markOf("PP+", "0012345", 2), 77);
}

TEST_F(KontirCashTest, AFailedRunLeavesNeitherFilesNorMarks) {
    invoice(1002);
    settle({});
    ddl("CREATE EXCEPTION E_KONTIR_CASH_TEST 'A jelölés nem sikerült'");
    ddl("CREATE TRIGGER T_KONTIR_CASH_TEST FOR PENZUGY BEFORE UPDATE AS BEGIN "
        "IF (NEW.ATAD IS DISTINCT FROM OLD.ATAD) THEN EXCEPTION E_KONTIR_CASH_TEST; END");
    const auto counter = column("SELECT COUNT(*) FROM SORSZAM WHERE FAJTA = 'PNTAXATAD'");
    exchange::KontirExport kontir(td);
    ASSERT_EQ(kontir.Select(filters, true), 1);
    EXPECT_ANY_THROW(kontir.WriteCash(folder.path().string(), clock()));
    EXPECT_TRUE(fs::is_empty(folder.path()));
    EXPECT_EQ(markOf("PP+", "0012345", 1), 0);
    EXPECT_EQ(column("SELECT COUNT(*) FROM SORSZAM WHERE FAJTA = 'PNTAXATAD'"), counter);
}

}  // namespace
}  // namespace zerib::test
