// The KONYVELES workbook on the demo database: the five sheets read back by openpyxl and
// compared cell by cell with rows worked out by hand from the workbook's column tables; the
// marks, the counter and a failed save read back from Firebird.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/altproc.h"
#include "core/dat.h"
#include "datfixture.h"
#include "exchange/konyveles.h"
#include "exportfixture.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"
#include "storedhistory.h"
#include "storedinvoice.h"
#include "storedvoucher.h"
#include "tempdir.h"

namespace zerib::test {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

const std::string kInvoiceHeader =
    "s:TIPUS;s:BIZONYLAT;s:SZAMLASZAM;s:TELJKELT;s:BIZKELT;s:FIZHATIDO;s:DEVIZANEM;s:ARFOLYAM;"
    "s:UGYFELKOD;s:DEVIZAERTEK;s:ERTEK;s:SZOVEG;s:TART_KOV;s:TSZLA;s:KSZLA;s:SZAMLAKELT;"
    "s:AFAKULCS;s:KAPOCS";
const std::string kItemHeader =
    "s:TELJKELT;s:TSZLA;s:KSZLA;s:SZAMLASZAM;s:ERTEK;s:SZLAKELT;s:FIZHATIDO;s:BIZKELT;s:TIPUS;"
    "s:BIZONYLAT;s:SZOVEG;s:DEVIZANEM;s:DEVIZAERTEK;s:UGYFELKOD";

class KonyvelesTest : public TdFixture {
  protected:
    KonyvelesTest() {
        core::Td::OpenQueryParams(td.q_ceg, {"mikortol"}, false, {core::TodayText()});
        // The demo's codes as a KONYVELES site writes them: conditions over the aliases.
        exec("UPDATE SZ_NTAXKOD SET FELTETEL = 'F.TIPUS IN (''EBN'', ''VBN'')' WHERE KOD = 'V1'");
        exec("UPDATE SZ_NTAXKOD SET FELTETEL = 'F.TIPUS = ''BBS''' WHERE KOD = 'S1'");
        exec("UPDATE SZ_NTAXKOD SET FELTETEL = 'P.PENZTARKOD = ''1''' WHERE KOD = 'P1'");
        exec("INSERT INTO SZ_ADOASZLA (NTIPUS, KOD, ASZLA) VALUES ('VE', '27', '467')");
        exec("INSERT INTO SZ_ADOASZLA (NTIPUS, KOD, ASZLA) VALUES ('SZ', '27', '466')");
        settings.folder = folder.path().string() + "/";
        settings.from = "2026.03.01";
        settings.to = "2026.03.31";
        settings.standardVatCode = "27";
    }

    // A forint customer invoice of 10 000 + 2 700 VAT stored through the entry store; its number.
    std::string invoice() { return StoreInvoice(td, {.price = 10000, .quantity = 1}); }

    // A receipt of the desk paying the invoice on 10 March, stored by the cash entry; its
    // number.
    std::string cashReceipt(const std::string& invoice, double value) {
        return StoreCashPayment(
            P, {.invoice = invoice, .value = value, .date = "2026.03.10", .text = "Befizetés"});
    }
    std::string mark(const std::string& table, const std::string& where) {
        const Lines values = column("SELECT COALESCE(ATAD, 0) FROM " + table + " WHERE " + where);
        return values.empty() ? "-" : values.front();
    }
    Lines counter() { return column("SELECT UTOLSO FROM SORSZAM WHERE TRIM(FAJTA) = 'PNTAXATAD'"); }

    // The invoice row for V000001 issued on 2026.03.05 (or the day given, also its due day):
    // type, number, currency, rate, then the rest; the invoice number is the document's own
    // unless given (a supplier's invoice number as typed).
    static std::string invoiceRow(const std::string& type, const std::string& number,
                                  const std::string& currency, const std::string& rate,
                                  const std::string& rest, const std::string& issued = {},
                                  const std::string& invoiceNumber = {}) {
        const std::string on = issued.empty() ? "2026.03.05" : issued;
        const std::string due = issued.empty() ? "2026.03.20" : issued;
        return "s:" + type + ";s:" + number +
               ";s:" + (invoiceNumber.empty() ? number : invoiceNumber) + ";s:" + on + ";s:" + on +
               ";s:" + due + ";s:" + currency + ";" + rate + ";s:V000001;" + rest;
    }

    TempDir folder;
    exchange::KonyvelesSettings settings;
    StoredDocuments docs{td};
    finance::TP P{td};
};

TEST_F(KonyvelesTest, TheFiveSheetsCellByCell) {
    // A forint customer invoice of 10 000 + 2 700, paid in cash; a euro supplier invoice of
    // 100 EUR at 400 (40 000 Ft + 10 800 Ft VAT, 27 EUR).
    const std::string sale = invoice();
    // The supplier's own invoice number typed in the header.
    const std::string purchase =
        StoreInvoice(td, {.type = "BBS",
                          .currency = "EUR",
                          .rate = 400,
                          .price = 100,
                          .quantity = 1,
                          .beforeStore = [](EntryStore& e) { e.set("SZAMLASZAM", "D-2026/117"); }});
    const std::string voucher = cashReceipt(sale, 12700);
    // The cash entry records the voucher today: the period runs until today.
    settings.to = core::TodayText();
    const exchange::KonyvelesResult r = exchange::KonyvelesAtadas(td, settings);
    ASSERT_EQ(r.handOverNumber, 1);
    EXPECT_EQ(r.rows, 5);
    EXPECT_EQ(fs::path(r.file).filename(),
              "konyveles_" + text::trim(td.CegValue("KOD")) + "_1.xlsx");
    const auto sheets = sheetsOf(r.file);
    EXPECT_EQ(sheets.size(), 5u);
    EXPECT_EQ(sheets.at("Vevő"),
              (Lines{kInvoiceHeader,
                     invoiceRow("EBN", sale, "HUF", "1",
                                "10000;10000;s:Vevő számlák;s:T;s:311;s:911;s:2026.03.05;s:27;"
                                "s:001"),
                     invoiceRow("EBN", sale, "HUF", "1",
                                "2700;2700;s:27% ÁFA;s:A;s:311;s:467;s:2026.03.05;s:27;s:001")}));
    EXPECT_EQ(sheets.at("Szállitó"),
              (Lines{kInvoiceHeader,
                     invoiceRow("BBS", purchase, "EUR", "400",
                                "100;40000;s:Szállítói számlák;s:K;s:261;s:454;s:2026.03.05;"
                                "s:27;s:001",
                                {}, "D-2026/117"),
                     invoiceRow("BBS", purchase, "EUR", "400",
                                "27;10800;s:27% ÁFA;s:A;s:466;s:454;s:2026.03.05;s:27;s:001", {},
                                "D-2026/117")}));
    EXPECT_EQ(sheets.at("Bank"), Lines{kItemHeader});
    EXPECT_EQ(sheets.at("Pénztár"),
              (Lines{kItemHeader, "s:2026.03.10;s:381;s:311;s:" + sale +
                                      ";12700;s:2026.03.05;"
                                      "s:2026.03.20;s:2026.03.05;s:PP+;s:" +
                                      voucher + ";s:Befizetés;s:HUF;12700;s:V000001"}));
    ASSERT_GE(sheets.at("Ügyfél").size(), 2u);
    EXPECT_NE(sheets.at("Ügyfél")[1].find("s:V000001"), std::string::npos);
    EXPECT_EQ(sheets.at("Ügyfél").size(), 2u);

    EXPECT_EQ(mark("FORGFEJ", "BIZONYLAT = '" + sale + "'"), "1");
    EXPECT_EQ(mark("FORGFEJ", "BIZONYLAT = '" + purchase + "'"), "1");
    EXPECT_EQ(mark("PENZUGY", "PBIZONYLAT = '" + voucher + "'"), "1");
    // A second run with the skip tick finds nothing: no number, no file.
    const exchange::KonyvelesResult again = exchange::KonyvelesAtadas(td, settings);
    EXPECT_TRUE(again.file.empty());
    EXPECT_EQ(again.rows, 0);
    EXPECT_EQ(counter(), Lines{"1"});
}

// Documents left in entry at other desks are handed over nowhere: an advance invoice with the
// paid invoice as its base is no advance of the bank sheet, an invoice to another customer
// brings him onto no customer sheet.
TEST_F(KonyvelesTest, DocumentsStillInEntryAreHandedOverNowhere) {
    // A journal code of the advances, which the demo has none of.
    exec(
        "INSERT INTO SZ_NTAXKOD (KOD, NEV, FELTETEL, NTAXATAD, NAPLOJEL, TSZLA, KSZLA) VALUES "
        "('E1', 'Előlegek', '', 'P', 'BE', '384', '453')");
    const std::string sale = invoice();
    cashReceipt(sale, 12700);
    settings.to = core::TodayText();
    EntryStore other(td);
    OpenDraft(other, "EBN", "V000002", "2026.03.11", {{"A001", 2, 1234.5}});
    EntryStore advance(td);
    OpenDraft(advance, "EBE", "V000001", "2026.03.12", {{"A001", 1.5, 3333.33}},
              {{"ALAPBIZSZ", sale}});
    const exchange::KonyvelesResult r = exchange::KonyvelesAtadas(td, settings);
    const auto sheets = sheetsOf(r.file);
    EXPECT_EQ(sheets.at("Bank"), Lines{kItemHeader});
    EXPECT_EQ(sheets.at("Vevő").size(), 3u);
    EXPECT_EQ(sheets.at("Pénztár").size(), 2u);
    ASSERT_EQ(sheets.at("Ügyfél").size(), 2u);
    EXPECT_NE(sheets.at("Ügyfél")[1].find("s:V000001"), std::string::npos);
    advance.leave();
    other.leave();
}

TEST_F(KonyvelesTest, SignsCodesVersionsAndTheSheetLimit) {
    struct Case {
        const char* name;
        // Stores the case's documents; the rows of the customer sheet.
        std::function<Lines()> setUp;
    };
    const std::string amount = "s:Vevő számlák;s:T;s:311;s:911;s:2026.03.05;s:27;s:001";
    const std::string vat = "s:27% ÁFA;s:A;s:311;s:467;s:2026.03.05;s:27;s:001";
    const std::string today = core::TodayText();
    const auto on = [&today](std::string row) {
        return row.replace(row.find("2026.03.05"), 10, today);
    };
    std::string modified;
    const Case cases[] = {
        {"the storno carries the opposite sign in both columns",
         [&] {
             // The storno routine dates its storno today: the invoice is issued today too.
             settings.from = settings.to = today;
             const std::string sale =
                 StoreInvoice(td, {.issued = today, .due = today, .price = 10000, .quantity = 1});
             const std::string storno = docs.storno("EBN", sale);
             return Lines{
                 kInvoiceHeader,
                 invoiceRow("EBN", sale, "HUF", "1", "10000;10000;" + on(amount), today),
                 invoiceRow("EBN", sale, "HUF", "1", "2700;2700;" + on(vat), today),
                 invoiceRow("EBN", storno, "HUF", "1", "-10000;-10000;" + on(amount), today),
                 invoiceRow("EBN", storno, "HUF", "1", "-2700;-2700;" + on(vat), today)};
         }},
        {"an invoice matched by two codes gives two amount rows and two VAT rows",
         [&] {
             exec(
                 "INSERT INTO SZ_NTAXKOD (KOD, NEV, FELTETEL, NTAXATAD, NAPLOJEL, TSZLA, KSZLA, "
                 "KOMMENT) VALUES ('V2', 'Vevő számlák', 'F.TIPUS = ''EBN''', 'I', 'VE', '311', "
                 "'911', 'Második')");
             const std::string sale = invoice();
             return Lines{kInvoiceHeader,
                          invoiceRow("EBN", sale, "HUF", "1", "10000;10000;" + amount),
                          invoiceRow("EBN", sale, "HUF", "1", "10000;10000;" + amount),
                          invoiceRow("EBN", sale, "HUF", "1", "2700;2700;" + vat),
                          invoiceRow("EBN", sale, "HUF", "1", "2700;2700;" + vat)};
         }},
        {"a modified invoice goes once, as its active version",
         [&] {
             modified = StoreInvoice(td, {.price = 5000, .quantity = 1});
             StoreSecondVersion(td, modified, "2026.03.05", "2026.03.20", 1, 10000);
             return Lines{kInvoiceHeader,
                          invoiceRow("EBN", modified, "HUF", "1", "10000;10000;" + amount),
                          invoiceRow("EBN", modified, "HUF", "1", "2700;2700;" + vat)};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case hands over only its own documents: the earlier ones count as handed over.
        exec("UPDATE FORGFEJ SET ATAD = 1");
        exec("DELETE FROM SZ_NTAXKOD WHERE KOD = 'V2'");
        settings.from = "2026.03.01";
        settings.to = "2026.03.31";
        const Lines expected = c.setUp();
        const exchange::KonyvelesResult r = exchange::KonyvelesAtadas(td, settings);
        ASSERT_FALSE(r.file.empty());
        EXPECT_EQ(sheetsOf(r.file).at("Vevő"), expected);
    }
    // Of the modified invoice only the active version is marked.
    EXPECT_EQ(column("SELECT VERZIO || ':' || COALESCE(ATAD, 0) FROM FORGFEJ WHERE BIZONYLAT = '" +
                     modified + "' ORDER BY VERZIO"),
              (Lines{"1:0", "2:" + counter().front()}));

    // A sheet of two rows (its header and one row) continues on "Vevő_1".
    const std::string sale = invoice();
    settings.sheetRowLimit = 2;
    const auto sheets = sheetsOf(exchange::KonyvelesAtadas(td, settings).file);
    EXPECT_EQ(sheets.at("Vevő").size(), 2u);
    EXPECT_EQ(sheets.at("Vevő_1").size(), 2u);
    EXPECT_EQ(sheets.at("Vevő_1")[1], invoiceRow("EBN", sale, "HUF", "1", "2700;2700;" + vat));
}

TEST_F(KonyvelesTest, OnlyCustomerAndCashCodesLeaveTheOtherSheetsWithTheirHeaders) {
    exec("DELETE FROM SZ_NTAXKOD WHERE KOD = 'S1'");
    invoice();
    const std::string purchase = StoreInvoice(td, {.type = "BBS", .price = 1000, .quantity = 1});
    const auto sheets = sheetsOf(exchange::KonyvelesAtadas(td, settings).file);
    EXPECT_EQ(sheets.at("Szállitó"), Lines{kInvoiceHeader});
    EXPECT_EQ(sheets.at("Bank"), Lines{kItemHeader});
    EXPECT_EQ(sheets.at("Vevő").size(), 3u);
    EXPECT_EQ(mark("FORGFEJ", "BIZONYLAT = '" + purchase + "'"), "0");
}

TEST_F(KonyvelesTest, AFailedSaveMarksNothingAndKeepsTheCounter) {
    const std::string sale = invoice();
    settings.folder = (folder / "nincs" / "").string();
    EXPECT_ANY_THROW(exchange::KonyvelesAtadas(td, settings));
    EXPECT_EQ(mark("FORGFEJ", "BIZONYLAT = '" + sale + "'"), "0");
    EXPECT_TRUE(counter().empty());
    EXPECT_TRUE(fs::is_empty(folder.path()));
}

// An invoice handed over by another workstation after the sheets were read stops the run with
// the skip tick, and goes again without it.
TEST_F(KonyvelesTest, AnInvoiceHandedOverElsewhereMeanwhileStopsTheRun) {
    const std::string sale = invoice();
    exchange::ExportProgress progress;
    progress.begin = [&](int) {
        execElsewhere({"UPDATE FORGFEJ SET ATAD = 77 WHERE BIZONYLAT = '" + sale + "'"});
    };
    try {
        exchange::KonyvelesAtadas(td, settings, progress);
        ADD_FAILURE() << "the run went on";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()), "A bizonylatot időközben átadták: EBN " + sale);
    }
    EXPECT_EQ(mark("FORGFEJ", "BIZONYLAT = '" + sale + "'"), "77");
    EXPECT_TRUE(counter().empty());
    EXPECT_TRUE(fs::is_empty(folder.path()));

    settings.skipHandedOver = false;
    progress.begin = {};
    const exchange::KonyvelesResult r = exchange::KonyvelesAtadas(td, settings, progress);
    ASSERT_GT(r.handOverNumber, 0);
    EXPECT_EQ(mark("FORGFEJ", "BIZONYLAT = '" + sale + "'"), std::to_string(r.handOverNumber));
}

TEST_F(KonyvelesTest, NothingInThePeriodWritesNothing) {
    const exchange::KonyvelesResult r = exchange::KonyvelesAtadas(td, settings);
    EXPECT_TRUE(r.file.empty());
    EXPECT_EQ(r.rows, 0);
    EXPECT_TRUE(counter().empty());
    EXPECT_TRUE(fs::is_empty(folder.path()));
}

// The final invoices of June in the stored history, with a journal code of the advances
// deducted: each figure in the column of its currency. Alfa's euro invoice (EBD) of 1 x 500 EUR
// at 27 % at 395.5678 (197 784 + 53 402 Ft) less the 254 EUR advance invoiced at 392.1234
// (200 EUR + 54 EUR VAT, 78 425 + 21 175 Ft): 300 EUR net and 81 EUR VAT, 119 359 and 32 227
// Ft. Béta's forint invoice of 4 x 100 000 at 5 % and 1 x 200 000 at 27 % less the 105 000
// advance for 5 % goods (100 000 + 5 000).
class KonyvelesAdvanceTest : public StoredHistoryTest {
  protected:
    KonyvelesAdvanceTest() {
        core::Td::OpenQueryParams(td.q_ceg, {"mikortol"}, false, {core::TodayText()});
        exec(
            "UPDATE SZ_NTAXKOD SET FELTETEL = 'F.TIPUS IN (''EBN'', ''EBD'')' WHERE KOD = "
            "'V1'");
        exec("UPDATE SZ_NTAXKOD SET FELTETEL = 'F.TIPUS = ''BBS''' WHERE KOD = 'S1'");
        exec("UPDATE SZ_NTAXKOD SET FELTETEL = 'P.PENZTARKOD = ''1''' WHERE KOD = 'P1'");
        exec(
            "INSERT INTO SZ_NTAXKOD (KOD, NEV, FELTETEL, NTAXATAD, NAPLOJEL, TSZLA, KSZLA, ASZLA) "
            "VALUES ('E1', 'Előlegek', 'F.TIPUS IN (''EBN'', ''EBD'')', 'I', 'E', '311', '453', "
            "'467')");
        exec("INSERT INTO SZ_ADOASZLA (NTIPUS, KOD, ASZLA) VALUES ('VE', '27', '467')");
        exec("INSERT INTO SZ_ADOASZLA (NTIPUS, KOD, ASZLA) VALUES ('VE', '5', '467')");
        settings.folder = folder.path().string() + "/";
        settings.from = day("06.01");
        settings.to = day("06.30");
        settings.standardVatCode = "27";
    }
    TempDir folder;
    exchange::KonyvelesSettings settings;
};

TEST_F(KonyvelesAdvanceTest, AFinalInvoiceStatesEachFigureInItsCurrencysColumn) {
    const exchange::KonyvelesResult r = exchange::KonyvelesAtadas(td, settings);
    ASSERT_FALSE(r.file.empty());
    // Per document, text and side: the value in the invoice's currency and in forints.
    std::map<std::string, std::pair<double, double>> got;
    const auto sheets = sheetsOf(r.file);
    for (const std::string& row : sheets.at("Vevő")) {
        std::vector<std::string> c;
        std::istringstream in(row);
        for (std::string cell; std::getline(in, cell, ';');) c.push_back(cell);
        if (c.size() < 13 || c[0] == "s:TIPUS") continue;
        const std::string key = c[1].substr(2) + " " + c[11].substr(2) + " " + c[12].substr(2);
        got[key] = {std::stod(c[9]), std::stod(c[10])};
    }
    struct Expected {
        const char* name;
        std::string number, text, side;
        double currency, forints;
    };
    const std::string euro = history.junEuroFinal, forint = history.junFinal;
    const Expected expected[] = {
        {"the euro invoice's net", euro, "Vevő számlák", "T", 300, 119359},
        {"the euro invoice's VAT", euro, "27% ÁFA", "A", 81, 32227},
        {"the euro advance deducted", euro, "Előlegek", "T", 254, 99600},
        {"the euro advance's VAT", euro, "Előlegek ÁFA", "A", 54, 21175},
        {"the forint invoice's net", forint, "Vevő számlák", "T", 500000, 500000},
        {"the forint invoice's 5 % VAT", forint, "5% ÁFA", "A", 15000, 15000},
        {"the forint invoice's 27 % VAT", forint, "27% ÁFA", "A", 54000, 54000},
        {"the forint advance deducted", forint, "Előlegek", "T", 105000, 105000},
        {"the forint advance's VAT", forint, "Előlegek ÁFA", "A", 5000, 5000},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        const auto row = got.find(e.number + " " + e.text + " " + e.side);
        ASSERT_NE(row, got.end());
        EXPECT_NEAR(row->second.first, e.currency, 0.005);
        EXPECT_NEAR(row->second.second, e.forints, 0.5);
    }
}

// Gamma's invoices of 4 A002 at 19 000 (76 000 + 20 520 VAT) in the stored history, each with a
// freight of 2 000 from another supplier spread onto its lines afterwards (500 a piece): March's,
// and August's with its storno. The supplier sheet states the invoice as Gamma invoiced it, as
// every tax list does: the freight's 540 VAT is no part of it, on its VAT row nor on its lines.
TEST_F(KonyvelesAdvanceTest, AReceiptStatesItsOwnVatNotTheFreightSpreadOntoIt) {
    exec("UPDATE SZ_NTAXKOD SET FELTETEL = 'F.TIPUS = ''BBK''' WHERE KOD = 'S1'");
    exec(
        "INSERT INTO SZ_NTAXKOD (KOD, NEV, FELTETEL, NTAXATAD, NAPLOJEL, TSZLA, KSZLA) VALUES "
        "('K1', 'Költségek', 'F.TIPUS = ''BBK''', 'I', 'K', '261', '454')");
    exec("INSERT INTO SZ_ADOASZLA (NTIPUS, KOD, ASZLA) VALUES ('SZ', '27', '466')");
    exec("INSERT INTO SZ_ADOASZLA (NTIPUS, KOD, ASZLA) VALUES ('K', '27', '466')");
    struct Case {
        const char* name;
        std::string from, to, number;
        // Per row (its kind, "amount" or "VAT", and its link, "001" or the line's number) the
        // value in forints.
        std::map<std::string, double> rows;
    };
    const Case cases[] = {
        {"March's receipt",
         "03.01",
         "03.31",
         history.costReceipt,
         {{"amount 001", 76000}, {"VAT 001", 20520}, {"amount 10", 76000}, {"VAT 10", 20520}}},
        {"August's receipt",
         "08.01",
         "08.31",
         history.augCostReceipt,
         {{"amount 001", 76000}, {"VAT 001", 20520}, {"amount 10", 76000}, {"VAT 10", 20520}}},
        {"August's receipt cancelled",
         "08.01",
         "08.31",
         history.augCostReceiptStorno,
         {{"amount 001", -76000}, {"VAT 001", -20520}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings.from = day(c.from);
        settings.to = day(c.to);
        settings.skipHandedOver = false;
        const exchange::KonyvelesResult r = exchange::KonyvelesAtadas(td, settings);
        ASSERT_FALSE(r.file.empty());
        const auto sheets = sheetsOf(r.file);
        std::map<std::string, double> got;
        for (const std::string& row : sheets.at("Szállitó")) {
            std::vector<std::string> cell;
            std::istringstream in(row);
            for (std::string value; std::getline(in, value, ';');) cell.push_back(value);
            if (cell.size() < 18 || cell[1] != "s:" + c.number) continue;
            got[(cell[12] == "s:A" ? "VAT " : "amount ") + cell[17].substr(2)] =
                std::stod(cell[10]);
        }
        for (const auto& [row, forints] : c.rows) {
            SCOPED_TRACE(row);
            ASSERT_EQ(got.count(row), 1u);
            EXPECT_NEAR(got.at(row), forints, 0.5);
        }
    }
}

}  // namespace
}  // namespace zerib::test
