/*
 * Runs the import of a supplier order from a worksheet against a test database and checks its
 * three results: the fault log, the counts and sums handed back, and the order rows written. A
 * typical test takes the good parameters of input(), changes one or two, passes them to run() and
 * reads the database back through lines(), headers() or column(). An import leaves an inactive
 * order under a temporary number, and that number ties the steps together: it goes into the next
 * run, which replaces the order, or into StoreSzrendbeo, which gives it a final number and
 * activates it. A check run goes through the same rows but writes no order. The remaining tests
 * cover the saved log file and the parameter checks made before a run.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "filesizelimit.h"
#include "orders/szrendbeo.h"
#include "platform/sheet/worksheet.h"
#include "platform/text/wholefile.h"
#include "szrendfixture.h"
#include "tempdir.h"

using namespace zerib;
using namespace zerib::orders;

namespace {

using Lines = std::vector<std::string>;

// The workbooks of fixtures/szrendbeo_sheets.py, written by openpyxl and xlwt.
class SzrendbeoTest : public test::SupplierOrdersFixture {
  protected:
    // The members are built before this body runs, so dir already exists although it is declared
    // last. A failing script gives a non-zero status, which is recorded as a failure of the test.
    // It has to be an EXPECT, because googletest's fatal assertions cannot be used in a
    // constructor.
    SzrendbeoTest() {
        const std::string command = "/usr/bin/python3 " + std::string(ZERIB_ORDERS_TESTS) +
                                    "/fixtures/szrendbeo_sheets.py " + dir.path().string();
        EXPECT_EQ(std::system(command.c_str()), 0);
    }

    // Parameters that pass CheckSzrendbeoInput as they stand, so a test that alters one field
    // knows which field caused the outcome. The first row, currency and rate are left at their
    // defaults; with these the run starts at row 3 and writes a HUF order at rate 1. The column
    // letters come back in the second field of the fault lines.
    SzrendbeoInput input(const std::string& type = "BBR", const std::string& file = "lines.xlsx") {
        SzrendbeoInput in;
        in.DocTypeCode = type;
        in.CustomerOrderFlag = "N";
        in.File = (dir / file).string();
        in.PartnerCode = "S000001";
        in.Date = "2026.06.01";
        in.Warehouse = "1";
        in.Key1 = "SZKOD";
        in.Key1Column = "A";
        in.Key2 = "EAN ";
        in.Key2Column = "B";
        in.QuantityColumn = "C";
        in.PriceColumn = "D";
        in.EanColumn = "E";
        return in;
    }
    // With import false this is a check run. The workbook is opened anew from in.File on each
    // call, so a changed file name takes effect here. A test that runs twice passes the earlier
    // TempDoc as previous to have that order replaced.
    SzrendbeoResult run(const SzrendbeoInput& in, bool import,
                        const std::string& previous = kSzrendbeoNoTempDoc) {
        return RunSzrendbeo(td, in, sheet::Worksheet::openFirst(in.File), import, previous);
    }
    // The log after its five head lines.
    static Lines faults(const SzrendbeoResult& r) { return Lines(r.Log.begin() + 5, r.Log.end()); }
    // Joins a line's columns into one string for a single comparison. In SQL a concatenation with
    // a null gives null, so a column left unfilled would spoil the whole string instead of going
    // unnoticed. The order by matters because the expected lists are compared position by
    // position.
    Lines lines(const std::string& type, const std::string& number) {
        return column(
            "select TETELSOR || ' ' || RAKTAR || ' ' || ARUKOD || ' ' || ARUNEV || ' ' || "
            "MENNYISEG || ' ' || INPUTAR || ' ' || NETTOAR || ' ' || NETTO || ' ' || AFAKULCS || "
            "' ' || AFASZORZO || ' ' || BRUTTO || ' ' || AKTIV from FORGSOR where TIPUS = '" +
            type + "' and BIZONYLAT = '" + number + "' and VERZIO = 1 order by TETELSOR");
    }
    // Keeps to temporary numbers (TR) and stored ones beginning with 26, so orders numbered
    // otherwise do not disturb the expected lists.
    Lines headers(const std::string& type) {
        return column("select BIZONYLAT || ' ' || AKTIV from FORGFEJ where TIPUS = '" + type +
                      "' and (BIZONYLAT starting with 'TR' or BIZONYLAT starting with '26') order "
                      "by BIZONYLAT");
    }

    // Holds the generated workbooks and the logs that tests save. Googletest builds a new fixture
    // object for each test, so one test's files are not seen by the next.
    test::TempDir dir;
};

}  // namespace

TEST_F(SzrendbeoTest, ImportWritesTheGoodRowsUnderATemporaryNumberAndLogsTheOthers) {
    const SzrendbeoResult r = run(input(), true);
    // The five head lines are a title, an empty line, the checked file, another empty line and the
    // column headings. Only the beginning of the title is compared, below; faults() relies on this
    // count of five.
    EXPECT_EQ(Lines(r.Log.begin() + 1, r.Log.begin() + 5),
              (Lines{"", "Ellenőrzött fájlw " + input().File, "", "Sor;Oszlop;Érték;Hibaüzenet"}));
    EXPECT_EQ(r.Log.front().rfind("Adatellenőrzés  ", 0), 0u);
    // Each fault reads row;column;value;message, with the value empty where the cell is. Rows 3, 5
    // and 11 are absent because they are good: an empty quantity is accepted, while the text "sok"
    // is not.
    EXPECT_EQ(faults(r),
              (Lines{"4;A;;Azonosító üres",
                     "6;B;0000;nincs ilyen másodlagos azonosító kód sem a törzsben",
                     "7;E;;EAN kód nincs megadva",
                     "8;E;5991234000018;EAN kód nincs az árukódhoz (B002)rendelve",
                     "9;C;sok;értelmezhetetlen mennyiseg", "10;D;drága;értelmezhetetlen ár",
                     "12;A;" + std::string(25, 'X') + ";túl hosszú azonosító kód"}));
    // Rows 4 and 12 are left out of both counts.
    EXPECT_EQ(r.Examined, 8);
    EXPECT_EQ(r.Faulty, 5);
    EXPECT_EQ(r.LastRow, 12);
    EXPECT_EQ(r.TempDoc, "TR00001");
    // Row 3: 10.125 HUF x 3, the unit price rounded to 10.13 before the net 30.39, VAT 8.21;
    // row 5 found by its numeric EAN: 4.5 x 2, VAT 2.43; row 11 without quantity imports 0.
    EXPECT_EQ(lines("BBR", "TR00001"),
              (Lines{"10 1 A001 Csavarhúzó készlet 3.000000000000000 10.12500000000000 "
                     "10.13000000000000 30.39000000000000 27 0.2700000000000000 "
                     "38.60000000000000 N",
                     "20 1 A002 Fúrógép 750 W 2.000000000000000 4.500000000000000 "
                     "4.500000000000000 9.000000000000000 27 0.2700000000000000 "
                     "11.43000000000000 N",
                     "30 1 A001 Csavarhúzó készlet 0.000000000000000 10.00000000000000 "
                     "10.00000000000000 0.000000000000000 27 0.2700000000000000 "
                     "0.000000000000000 N"}));
    // With rate 1 in HUF the two nets differ only by the rounding of each line: 30.375 rounds
    // to 30.38 as a line total, the unit price to 10.13 first.
    EXPECT_DOUBLE_EQ(r.NetHuf, 39.39);
    // Net in currency is 30.38 + 9.00 = 39.38, against 30.39 + 9.00 = 39.39 in forints. The forint
    // gross adds the rounded lines, 38.60 + 11.43 = 50.03, but the currency gross is 39.38 x 1.27
    // = 50.0126, not rounded to two decimals, hence the tolerance.
    EXPECT_DOUBLE_EQ(r.NetCurrency, 39.38);
    EXPECT_DOUBLE_EQ(r.GrossHuf, 50.03);
    EXPECT_NEAR(r.GrossCurrency, 39.38 * 1.27, 1e-9);
    EXPECT_EQ(column("select UGYFELKOD || ' ' || UGYFELNEV || ' ' || UGYFELVARO || ' ' || "
                     "UGYFELADO || ' ' || TELJKELT || ' ' || FIZHATIDO || ' ' || DEVIZANEM || "
                     "' ' || ARFOLYAM || ' ' || AKTIV || ' ' || KOMMENT || ' ' || EV || ' ' || "
                     "TELEPHELY || ' ' || JUZER || ' ' || AFAS from FORGFEJ where TIPUS = 'BBR' "
                     "and BIZONYLAT = 'TR00001'"),
              Lines{"S000001 Gamma Szerszám Zrt. Debrecen 45678909-2-09 2026.06.01 2026.07.01 "
                    "HUF 1.000000000000000 N Bekonvertált adatok 2026 01 ADM N"});
}

TEST_F(SzrendbeoTest, ACheckRunWritesNothingAndNamesTheMissingPrimaryIdentifier) {
    SzrendbeoInput in = input();
    // Without the secondary identifier row 5 can no longer be found by its EAN in column B, so it
    // joins the faults and Faulty rises from the import's 5 to 6. Rows 5 and 6 are now reported on
    // column A with the primary code. Index 0 is still the empty identifier of row 4.
    in.Key2.clear();
    in.Key2Column.clear();
    const SzrendbeoResult r = run(in, false);
    EXPECT_EQ(faults(r)[1], "5;A;NINCS;nincs ilyen azonosító kód a törzsben");
    EXPECT_EQ(faults(r)[2], "6;A;NINCS2;nincs ilyen azonosító kód a törzsben");
    EXPECT_EQ(r.Examined, 8);
    EXPECT_EQ(r.Faulty, 6);
    EXPECT_EQ(r.TempDoc, kSzrendbeoNoTempDoc);
    EXPECT_EQ(headers("BBR"), Lines{});
    // Storing after a check alone finds no document to store.
    EXPECT_EQ(StoreSzrendbeo(td, "BBR", r), "");
}

TEST_F(SzrendbeoTest, ANonDomesticTypeGivesEveryLineNoVat) {
    struct Case {
        std::string type, vat;
    };
    for (const Case& c : {Case{"BBR", "27 0.2700000000000000"}, Case{"BIR", "NA 0"}}) {
        const SzrendbeoResult r = run(input(c.type), true);
        // Only the beginning is compared, because the database pads the rate with zeros: "NA 0"
        // also matches a rate printed as 0.000.
        for (const std::string& line :
             column("select AFAKULCS || ' ' || AFASZORZO from FORGSOR where TIPUS = '" + c.type +
                    "' and BIZONYLAT = '" + r.TempDoc + "'"))
            EXPECT_EQ(line.substr(0, c.vat.size()), c.vat) << c.type;
    }
}

TEST_F(SzrendbeoTest, ASheetEndingAboveTheFirstRowReadsNothing) {
    const SzrendbeoResult r = run(input("BBR", "headings.xlsx"), true);
    // Just the head lines: a sheet without data rows is not a fault. Although this is an import,
    // no order is made, so there is no empty header to clear away later.
    EXPECT_EQ(r.Log.size(), 5u);
    EXPECT_EQ(r.Examined, 0);
    EXPECT_EQ(r.TempDoc, kSzrendbeoNoTempDoc);
}

TEST_F(SzrendbeoTest, ANumberNoLineCanBeFiguredWithIsItsRowsFaultInBothRuns) {
    // 1e308 still fits a double, whose largest value is about 1.8e308, yet it is refused like the
    // infinities. The expected text comes from the sheet reader's own number formatting, so it
    // matches what the log prints for that cell. The spellings nan, inf and -Infinity are ones
    // that strtod accepts as numbers, so a successful parse alone would not rule them out.
    const std::string huge = sheet::generalNumberText(1e308);
    const Lines expected = {
        "3;C;nan;értelmezhetetlen mennyiseg", "4;C;inf;értelmezhetetlen mennyiseg",
        "5;C;" + huge + ";értelmezhetetlen mennyiseg", "6;D;-Infinity;értelmezhetetlen ár",
        "7;D;" + huge + ";értelmezhetetlen ár"};
    for (const bool import : {false, true}) {
        SCOPED_TRACE(import ? "import" : "check");
        const SzrendbeoResult r = run(input("BBR", "notfinite.xlsx"), import);
        EXPECT_EQ(faults(r), expected);
        // Five refused rows and one good one. The good row gives 2 x 3 = 6 net and 1.62 VAT, so
        // 7.62 gross, which shows that the bad numbers did not reach the sums.
        EXPECT_EQ(r.Examined, 6);
        EXPECT_EQ(r.Faulty, 5);
        if (!import) {
            EXPECT_EQ(r.TempDoc, kSzrendbeoNoTempDoc);
            continue;
        }
        EXPECT_EQ(lines("BBR", r.TempDoc),
                  Lines{"10 1 A001 Csavarhúzó készlet 2.000000000000000 3.000000000000000 "
                        "3.000000000000000 6.000000000000000 27 0.2700000000000000 "
                        "7.620000000000000 N"});
        EXPECT_DOUBLE_EQ(r.NetHuf, 6);
    }
}

// Formulas whose results the workbook does not hold: a row with one in a column the import
// reads is refused naming the cell, in a check and in an import, never read as 0.
TEST_F(SzrendbeoTest, ACellWhoseResultCannotBeReadRefusesItsRow) {
    for (const bool import : {false, true}) {
        SCOPED_TRACE(import ? "import" : "check");
        const SzrendbeoResult r = run(input("BBR", "formulas.xlsx"), import);
        EXPECT_EQ(faults(r), (Lines{"4;C;;A(z) C4 cella értéke nem olvasható",
                                    "5;D;;A(z) D5 cella értéke nem olvasható",
                                    "6;A;;A(z) A6 cella értéke nem olvasható"}));
        // Row 6 counts as examined although its identifier cannot be read, unlike a row whose
        // identifier is empty. So three refused rows and one imported row make 4.
        EXPECT_EQ(r.Examined, 4);
        EXPECT_EQ(r.Faulty, 3);
        if (import)
            EXPECT_EQ(lines("BBR", r.TempDoc),
                      Lines{"10 1 A001 Csavarhúzó készlet 3.000000000000000 10.12500000000000 "
                            "10.13000000000000 30.39000000000000 27 0.2700000000000000 "
                            "38.60000000000000 N"});
    }
}

TEST_F(SzrendbeoTest, AnIdentifierColumnTheArticlesLackIsTooLongForEveryValue) {
    // Row 3 of this workbook, with the same G-CS6, is found through SZKOD in the import test. Here
    // the column named by Key1 is gone from the table, and even five characters are too long.
    ddl("alter table ARU drop GYARIKOD");
    SzrendbeoInput in = input();
    in.Key1 = "GYARIKOD";
    in.Key2.clear();
    in.Key2Column.clear();
    const SzrendbeoResult r = run(in, false);
    // Rows 3 to 12 but the empty row 4.
    EXPECT_EQ(faults(r).size(), 10u);
    EXPECT_EQ(faults(r)[0], "3;A;G-CS6;túl hosszú azonosító kód");
    EXPECT_EQ(faults(r)[1], "4;A;;Azonosító üres");
    // Rows with an empty or too long identifier are left out of the count, and here that is the
    // whole sheet.
    EXPECT_EQ(r.Examined, 0);
}

TEST_F(SzrendbeoTest, TheSameSheetSavedAsXlsImportsTheSameLines) {
    // The two imports use different order types, so both orders stand side by side and can be read
    // back after the second run.
    const SzrendbeoResult xlsx = run(input(), true);
    const SzrendbeoResult xls = run(input("BIR", "lines.xls"), true);
    EXPECT_EQ(faults(xls), faults(xlsx));
    EXPECT_EQ(xls.NetHuf, xlsx.NetHuf);
    Lines fromXlsx = lines("BBR", xlsx.TempDoc);
    Lines fromXls = lines("BIR", xls.TempDoc);
    // Only the VAT differs: the import order is not domestic.
    for (std::string& line : fromXlsx) line = line.substr(0, line.find(" 27 "));
    // Cutting at the VAT code drops the code, the rate and the gross, which depend on the type.
    // Line number, article, quantity, prices and net remain and must agree.
    for (std::string& line : fromXls) line = line.substr(0, line.find(" NA "));
    EXPECT_EQ(fromXls, fromXlsx);
}

TEST_F(SzrendbeoTest, ASecondRunReplacesTheFirstAndTheStoreNumbersAndActivatesIt) {
    const std::string before = orderedQuantity("A001");
    const SzrendbeoResult first = run(input(), true);
    // Passing the first TempDoc makes this run remove that order with its lines. The freed number
    // is not reused: the new order is TR00002.
    const SzrendbeoResult second = run(input(), true, first.TempDoc);
    EXPECT_EQ(second.TempDoc, "TR00002");
    EXPECT_EQ(headers("BBR"), Lines{"TR00002 N"});
    EXPECT_EQ(lines("BBR", "TR00001"), Lines{});
    // Imported lines are inactive, so the stock's ordered quantity must not have moved yet.
    EXPECT_EQ(orderedQuantity("A001"), before);

    const std::string number = StoreSzrendbeo(td, "BBR", second);
    EXPECT_EQ(number, "2600001");
    EXPECT_EQ(headers("BBR"), Lines{"2600001 I"});
    // A forint order states its forints in its currency columns too: the sums of its lines.
    EXPECT_EQ(column("select NETTOERT || ' ' || NETTOFT || ' ' || BRUTTO || ' ' || BRUTTOFT "
                     "from FORGFEJ where TIPUS = 'BBR' and BIZONYLAT = '2600001'"),
              Lines{"39.39000000000000 39.39000000000000 50.03000000000000 50.03000000000000"});
    EXPECT_EQ(column("select count(*) || ' ' || min(AKTIV) from FORGSOR where TIPUS = 'BBR' and "
                     "BIZONYLAT = '2600001'"),
              Lines{"3 I"});
    // Activated lines count in the supplier-order counter of the stock: 3 + 0 of A001.
    EXPECT_EQ(orderedQuantity("A001"), std::to_string(std::stoi(before) + 3));
    // The quantity of row 5, the one good row for this article.
    EXPECT_EQ(orderedQuantity("A002"), "2");
}

// The order is written in the currency typed as every reader takes it (core::IsForintCurrency:
// no currency or "HUF"), its code in capitals.
TEST_F(SzrendbeoTest, TheOrdersCurrencyIsWrittenInCapitals) {
    struct Case {
        const char* typed;
        const char* rate;
        const char* stored;
    };
    const Case cases[] = {{"huf", "1", "HUF"}, {"Huf", "1", "HUF"}, {"eur", "400", "EUR"}};
    // Carried from case to case, so each import replaces the order of the one before.
    std::string previous = kSzrendbeoNoTempDoc;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        SzrendbeoInput in = input();
        in.Currency = c.typed;
        in.RateText = c.rate;
        // The typed code must pass the check in small letters too; the capitals are expected only
        // in the stored header.
        EXPECT_FALSE(CheckSzrendbeoInput(td, in));
        previous = run(in, true, previous).TempDoc;
        EXPECT_EQ(column("select DEVIZANEM from FORGFEJ where TIPUS = 'BBR' and BIZONYLAT = '" +
                         previous + "'"),
                  Lines{c.stored});
    }
}

TEST_F(SzrendbeoTest, TheLogFileIsWindows1250WithCrLf) {
    const std::string path = (dir / "hibak.txt").string();
    SaveSzrendbeoLog(path, {"Sor;Oszlop;Érték;Hibaüzenet", "10;D;drága;értelmezhetetlen ár"});
    // Binary mode keeps the CR LF pairs as they are in the file. The extra parentheses around the
    // first iterator in the next statement stop it from being read as a function declaration.
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Each accented letter is one byte, É as C9 for instance, where UTF-8 would take two. A hex
    // escape runs on for as long as hex digits follow, so an expected text with a letter from a to
    // f right after an escape would have to be split into two literals.
    EXPECT_EQ(
        bytes,
        "Sor;Oszlop;\xC9rt\xE9k;Hiba\xFCzenet\r\n10;D;dr\xE1ga;\xE9rtelmezhetetlen \xE1r\r\n");
}

// The log is read by others: one that cannot be written whole (a file-size limit reached
// midway) fails and leaves the file of the name as it was, not cut short.
TEST_F(SzrendbeoTest, ALogThatCannotBeWrittenWholeLeavesTheEarlierFile) {
    const std::string path = (dir / "hibak.txt").string();
    SaveSzrendbeoLog(path, {"Sor;Oszlop;Érték;Hibaüzenet"});
    {
        // The heading alone comes to 29 bytes with its CR LF, so a limit of 16 is reached inside
        // the first line. The block confines the limit to the failing save.
        test::FileSizeLimit limit(16);
        EXPECT_THROW(SaveSzrendbeoLog(path, {"Sor;Oszlop;Érték;Hibaüzenet",
                                             "10;D;drága;értelmezhetetlen ár"}),
                     std::runtime_error);
    }
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, "Sor;Oszlop;\xC9rt\xE9k;Hiba\xFCzenet\r\n");
    // The partial file must be gone as well, so a failed save leaves nothing beside the earlier
    // log.
    EXPECT_FALSE(std::filesystem::exists(text::PartialFileName(path)));
}

TEST_F(SzrendbeoTest, TheChecksBeforeARunStopAtTheFirstFault) {
    struct Case {
        // A plain function pointer is enough because the lambdas capture nothing. Each one spoils
        // a single field of the good input, so the message and the control named can only come
        // from that field.
        void (*change)(SzrendbeoInput&);
        std::string message, control;
    };
    const Case cases[] = {
        {[](SzrendbeoInput& in) { in.File.clear(); }, "Meg kéne adni, mit olvasunk be.", "e_file"},
        {[](SzrendbeoInput& in) { in.File += ".nincs"; }, "Input file nem létezik.", "e_file"},
        {[](SzrendbeoInput& in) { in.FirstRowText = " "; },
         "Az első értelmes adatsor sorszámát meg kell adni!", "e_tol"},
        {[](SzrendbeoInput& in) { in.FirstRowText = "0"; },
         "Az első értelmes adatsor nem jó egész szám.", "e_tol"},
        {[](SzrendbeoInput& in) { in.Currency = " "; }, "A devizanemet meg kell adni!",
         "e_devizanem"},
        {[](SzrendbeoInput& in) { in.RateText = "x"; }, "Az árfolyam nem jó szám.", "e_arfolyam"},
        {[](SzrendbeoInput& in) { in.Key1Column.clear(); },
         "Az azonosító kód oszlopát meg kell adni!", "e_kod"},
        {[](SzrendbeoInput& in) { in.Key1.clear(); }, "Az azonosító adatot meg kell adni!",
         "cbox_mezo"},
        {[](SzrendbeoInput& in) { in.Key2Column.clear(); },
         "Ha megadott másodlagos azonosítót,\rakkor az oszlopát is meg kell adni!", "e_kod2"},
        {[](SzrendbeoInput& in) { in.Date = "2026.02.30"; }, "", "e_datum"},
        {[](SzrendbeoInput& in) { in.PartnerCode = "NINCS"; }, "", "e_ugyfel"},
    };
    for (const Case& c : cases) {
        SzrendbeoInput in = input();
        c.change(in);
        const auto problem = CheckSzrendbeoInput(td, in);
        // Has to be an ASSERT: the lines below dereference the result, which is empty when no
        // problem was found.
        ASSERT_TRUE(problem) << c.control;
        EXPECT_EQ(problem->Message, c.message);
        EXPECT_EQ(problem->Control, c.control);
    }
    EXPECT_FALSE(CheckSzrendbeoInput(td, input()));
    // The date and partner checks show their own messages.
    EXPECT_EQ(messages.size(), 2u);
}
