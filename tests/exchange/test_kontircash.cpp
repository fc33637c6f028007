// The cash items handed over to Kontír on the demo database: the figures of an item, the text
// and XML files byte for byte against golden files, the XML read by libxml2 as the ISO-8859-2
// it declares, the voucher marks read back from Firebird, and a run that fails after writing.

#include <filesystem>
#include <functional>
#include <vector>

#include "kontirfixture.h"
#include "platform/text/codepage.h"
#include "storedinvoice.h"
#include "storedvoucher.h"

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
        double cash, settled;
        exchange::KontirCashFigures expected;
    };
    // cash, invoice, posted, rounding, small, sign
    const Case cases[] = {
        {"receipt short by 2", "PP+", "+", 1000, 1000, 1002, {1000, 1002, 1002, -2, false, 1}},
        {"receipt over by 1", "PP+", "+", 1001, 1001, 1000, {1001, 1000, 1000, 1, false, 1}},
        // The storno of a receipt, marked as such: its amounts negated, or with the company's
        // switch a payment of the amounts; either reverses the receipt once, and no more.
        {"cancelling receipt", "PP+", "+", -1000, -1000, 1002, {1000, 1002, 1002, 2, false, -1}},
        {"cancelling payment", "PP-", "+", 1000, 1000, 1002, {1000, 1002, 1002, 2, false, -1}},
        {"payment of half", "PP-", "+", 500, 500, 1000, {500, 1000, 500, 0, false, -1}},
        {"payment short by 1", "PP-", "", 999, 999, 1000, {999, 1000, 1000, 1, false, -1}},
        {"code signed minus", "PP+", "-", 1000, 1000, 1001, {1000, 1001, 1001, 1, false, -1}},
        {"negative voucher", "PP+", "+", -1000, -1000, -1002, {1000, 1002, 1002, 2, false, -1}},
        {"difference of 3", "PP+", "+", 1000, 1000, 1003, {1000, 1003, 1000, 0, false, 1}},
        // No settled gross: the cash amount stands for it, so nothing is rounded.
        {"small positive", "PP+", "+", 2, 2, 0, {2, 2, 2, 0, true, 1}},
        {"small negative", "PP+", "+", -2, -2, 0, {2, 2, 2, 0, true, -1}},
        {"large unsettled", "PP+", "+", 1500, 1500, 0, {1500, 1500, 1500, 0, false, 1}},
        // The cash amount rounds halves away from zero, the settled gross to even.
        {"halves", "PP+", "+", 1000.5, 1000.5, 1000.5, {1001, 1000, 1000, 1, false, 1}},
        {"small by halves", "PP+", "+", 2.5, 2.5, 2.5, {3, 2, 2, 0, true, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const exchange::KontirCashFigures f =
            exchange::KontirCashFiguresOf(c.type, c.codeSign, c.voucherValue, c.cash, c.settled);
        EXPECT_EQ(f.cash, c.expected.cash);
        EXPECT_EQ(f.invoice, c.expected.invoice);
        EXPECT_EQ(f.posted, c.expected.posted);
        EXPECT_EQ(f.rounding, c.expected.rounding);
        EXPECT_EQ(f.small, c.expected.small);
        EXPECT_EQ(f.sign, c.expected.sign);
    }
}

class KontirCashTest : public KontirFixture {
  protected:
    KontirCashTest() {
        exec("UPDATE SZ_NTAXKOD SET ELOJEL = '+' WHERE KOD = 'P1'");
        // The desk holds enough for a payment; the opening is the desk's own master data.
        exec("UPDATE SZ_PENZTAR SET NYITO = 50000, MIKORTOL = '2026.01.01' WHERE KOD = '1'");
        // The cash entry records a voucher on the day it is entered: the vouchers of March
        // are chosen by their day of payment.
        filters.issuedFrom.clear();
        filters.issuedTo.clear();
        filters.performedFrom = "2026.03.01";
        filters.performedTo = "2026.03.31";
    }

    // An invoice of the demo customer issued on 2 March, paid by transfer, stored through the
    // entry store: one A001 at the gross given, free of VAT unless a rate is given. Its number.
    std::string invoice(double gross, int vatPercent = 0) {
        lastInvoice = docs.store({.date = "2026.03.02"},
                                 {{"A001", 1, gross / (1 + vatPercent / 100.0), "1", vatPercent}});
        return lastInvoice;
    }
    // A line of a voucher of desk 1 paying the invoice stored last, unless it names another;
    // the voucher's number.
    std::string settle(CashPayment p) {
        if (p.invoice.empty()) p.invoice = lastInvoice;
        return StoreCashPayment(P, p);
    }

    // A receipt paying 1 000 Ft of one invoice and 2 540 Ft of another; its number.
    std::string voucherOfTwoInvoices() {
        const std::string first = invoice(1000);
        invoice(2540);
        const std::string voucher = settle({.invoice = first, .value = 1000});
        settle({.value = 2540, .voucher = voucher});
        return voucher;
    }

    exchange::KontirFiles run(exchange::KontirExport& kontir) {
        EXPECT_GT(kontir.Select(filters, true), 0);
        return kontir.WriteCash(folder.path().string(), clock());
    }

    // The hand-over mark of the voucher's line settling the invoice.
    int markOf(const std::string& type, const std::string& number, const std::string& invoice) {
        const auto values =
            column("SELECT COALESCE(ATAD, 0) FROM PENZUGY WHERE PTIPUS = '" + type +
                   "' AND PBIZONYLAT = '" + number + "' AND FBIZONYLAT = '" + invoice + "'");
        return values.empty() ? -1 : std::stoi(values.front());
    }
    std::vector<std::string> invoices() {
        return column("SELECT BIZONYLAT FROM FORGFEJ WHERE TIPUS = 'EBN' ORDER BY BIZONYLAT");
    }

    StoredDocuments docs{td};
    finance::TP P{td};
    std::string lastInvoice;
};

// The golden files' figures were checked by hand once: each item's cash amount, the rounding
// record of one or two forints against the stored invoice's gross (1 002 paid as 1 000, 1 001
// on the second version), the small items' accounts, the signs of a payment and of a voucher
// cancelled by its storno (the cancelled receipt as it was, the storno reversing it under the
// cancelled voucher's number), and the settled invoice's number as its counter gave it. The XML
// posts what the text record posts: the cash that moved (500 of a payment against an invoice of
// 1 000, each line of a voucher of two invoices its own cash), on the side the text record's
// accounts take (a payment and a cancelling voucher on T).
TEST_F(KontirCashTest, CashItemsAsTheirGoldenFiles) {
    struct Case {
        const char* name;
        std::function<void()> setUp;
    };
    const Case cases[] = {
        {"cash_rounding",
         [this] {
             invoice(1002);
             settle({.value = 1000});
         }},
        {"cash_cancelled",
         [this] {
             invoice(1002);
             StornoCashPayment(P, "PP+", settle({.value = 1000}));
         }},
        {"cash_payment",
         [this] {
             invoice(1000);
             settle({.value = 500, .payment = true});
         }},
        {"cash_small",
         [this] {
             invoice(0);
             StornoCashPayment(P, "PP+", settle({.value = 2, .text = ""}));
         }},
        // The desk posts the VAT of the invoice it settles at that invoice's rate.
        {"cash_base",
         [this] {
             invoice(12700, 27);
             exec(
                 "UPDATE SZ_NTAXKOD SET ASZLA = '467', BEVSOR = '02', KTSGH = 'K1' "
                 "WHERE KOD = 'P1'");
             StornoCashPayment(P, "PP+", settle({.value = 12700}));
         }},
        {"cash_two_invoices", [this] { voucherOfTwoInvoices(); }},
        {"cash_modified",
         [this] {
             StoreSecondVersion(td, invoice(1000), "2026.03.02", "2026.03.02", 1, 1001, 0);
             settle({.value = 1000});
         }},
        {"cash_escaped",
         [this] {
             partnerName("Kovács & Társa <Bt>");
             invoice(1000);
             settle({.value = 1000, .text = "Előleg & maradék <rész> visszafizetése"});
             settle({.value = 1000, .addressee = "Kis <Pista> & Co", .customer = ""});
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
    const std::string voucher = voucherOfTwoInvoices();
    const auto paid = invoices();
    ASSERT_EQ(paid.size(), 2u);
    exchange::KontirExport kontir(td);
    const exchange::KontirFiles files = run(kontir);
    ASSERT_GT(files.handOverNumber, 0);
    EXPECT_EQ(markOf("PP+", voucher, paid[0]), files.handOverNumber);
    EXPECT_EQ(markOf("PP+", voucher, paid[1]), files.handOverNumber);

    EXPECT_EQ(kontir.Select(filters, true), 0);
    EXPECT_EQ(kontir.WriteCash(folder.path().string(), clock()).text, "");

    filters.skipHandedOver = false;
    EXPECT_EQ(kontir.Select(filters, true), 2);
    const exchange::KontirFiles again = kontir.WriteCash(folder.path().string(), clock());
    EXPECT_EQ(again.handOverNumber, files.handOverNumber + 1);
    EXPECT_EQ(markOf("PP+", voucher, paid[1]), again.handOverNumber);
}

// A voucher handed over by another workstation since the selection stops the run.
TEST_F(KontirCashTest, AVoucherHandedOverElsewhereSinceTheSelectionStopsTheRun) {
    const std::string voucher = voucherOfTwoInvoices();
    const auto paid = invoices();
    ASSERT_EQ(paid.size(), 2u);
    exchange::KontirExport kontir(td);
    ASSERT_EQ(kontir.Select(filters, true), 2);
    execElsewhere({"UPDATE PENZUGY SET ATAD = 77 WHERE PBIZONYLAT = '" + voucher + "'"});
    try {
        kontir.WriteCash(folder.path().string(), clock());
        ADD_FAILURE() << "the run went on";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()), "A bizonylatot időközben átadták: PP+ " + voucher);
    }
    EXPECT_TRUE(fs::is_empty(folder.path()));
    EXPECT_EQ(markOf("PP+", voucher, paid[0]), 77);
    EXPECT_EQ(markOf("PP+", voucher, paid[1]), 77);
}

TEST_F(KontirCashTest, AFailedRunLeavesNeitherFilesNorMarks) {
    invoice(1002);
    const std::string voucher = settle({.value = 1000});
    ddl("CREATE EXCEPTION E_KONTIR_CASH_TEST 'A jelölés nem sikerült'");
    ddl("CREATE TRIGGER T_KONTIR_CASH_TEST FOR PENZUGY BEFORE UPDATE AS BEGIN "
        "IF (NEW.ATAD IS DISTINCT FROM OLD.ATAD) THEN EXCEPTION E_KONTIR_CASH_TEST; END");
    const auto counter = column("SELECT COUNT(*) FROM SORSZAM WHERE FAJTA = 'PNTAXATAD'");
    exchange::KontirExport kontir(td);
    ASSERT_EQ(kontir.Select(filters, true), 1);
    EXPECT_ANY_THROW(kontir.WriteCash(folder.path().string(), clock()));
    EXPECT_TRUE(fs::is_empty(folder.path()));
    EXPECT_EQ(markOf("PP+", voucher, lastInvoice), 0);
    EXPECT_EQ(column("SELECT COUNT(*) FROM SORSZAM WHERE FAJTA = 'PNTAXATAD'"), counter);
}

}  // namespace
}  // namespace zerib::test
