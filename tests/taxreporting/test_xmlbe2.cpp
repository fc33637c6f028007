// The VAT return's data file: its name, the checks before a run, the amounts of a month and a
// quarter, the partner sheets, and the runs that must leave no file. Every written file is
// validated against the form-filling program's schema.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/altproc.h"
#include "fulldisk.h"
#include "platform/db/statement.h"
#include "platform/text/codepage.h"
#include "platform/text/utf8.h"
#include "platform/text/wholefile.h"
#include "storedhistory.h"
#include "taxreporting/xmlbe2.h"
#include "taxreporting/xmlbe2amounts.h"
#include "tempdir.h"
#include "test_xmlbe2fixture.h"
#include "xsdvalidate.h"

namespace zerib::test {
namespace {

namespace fs = std::filesystem;
using taxreporting::ReturnOutcome;
using taxreporting::ReturnRequest;

TEST(Xmlbe2FileName, OneMonthOrTheStartAndEndMonthAndTheMark) {
    struct Case {
        const char* from;
        const char* to;
        bool correction;
        const char* name;
    };
    const Case cases[] = {
        {"2024.01.01", "2024.03.31", false, "2465_202401_202403_B.xml"},
        {"2024.02.01", "2024.02.29", false, "2465_202402_B.xml"},
        {"2025.11.01", "2025.11.30", true, "2565_202511_H.xml"},
    };
    for (const Case& c : cases) {
        ReturnRequest r;
        r.Folder = " /data/afa/ ";
        r.PeriodFrom = c.from;
        r.PeriodTo = c.to;
        r.Correction = c.correction;
        EXPECT_EQ(taxreporting::ReturnFileName(r), std::string("/data/afa/") + c.name) << c.from;
    }
}

TEST(Xmlbe2Checks, AreCollectedIntoOneMessage) {
    TempDir dir;
    const std::string existing = dir.path().string();
    const std::string missing = (dir / "nincs").string();
    struct Case {
        std::string folder;
        const char* from;
        const char* to;
        const char* version;
        const char* taxNumber;
        std::string errors;
        taxreporting::BadDate focus;
    };
    using taxreporting::BadDate;
    const Case cases[] = {
        {existing, "2024.01.01", "2024.01.31", "1.0", "12345676241", "", BadDate::None},
        {existing, "2024.01.01", "2024.01.31", "10.1.2", "12345676", "", BadDate::None},
        {existing, "2024.01.01", "2024.01.31", "", "", "", BadDate::None},
        {"  ", "2024.01.01", "2024.01.31", "1.0", "", "Az export helye nincs megadva! ",
         BadDate::None},
        {missing, "2024.02.30", "2024.01.31", "1.0", "",
         "Az export helye érvénytelen könyvtár.\nHibás kezdő dátum.\n", BadDate::From},
        // The short date forms name no day; the file needs the day.
        {existing, "2024.01", "20240131", "1.0", "", "Hibás kezdő dátum.\nHibás vég dátum.\n",
         BadDate::From},
        {existing, "2024.01.01", "", "1.0", "", "Hibás vég dátum.\n", BadDate::To},
        {existing, "2024.01.01", "2024.01.31", "1.0.0.0", "",
         "A nyomtatvány verzió legfeljebb 6 karakter lehet.\n", BadDate::None},
        {existing, "2024.01.01", "2024.01.31", "1.0", "123456762",
         "A cég adószáma kötőjelek nélkül 8 vagy 11 számjegy legyen (123456762).\n", BadDate::None},
        {existing, "2024.01.01", "2024.01.31", "1.0", "1234567A",
         "A cég adószáma kötőjelek nélkül 8 vagy 11 számjegy legyen (1234567A).\n", BadDate::None},
    };
    for (const Case& c : cases) {
        ReturnRequest r;
        r.Folder = c.folder;
        r.PeriodFrom = c.from;
        r.PeriodTo = c.to;
        r.Version = c.version;
        const taxreporting::ReturnCheck check = taxreporting::CheckReturnRequest(r, c.taxNumber);
        EXPECT_EQ(check.Errors, c.errors) << c.folder << " " << c.from << " " << c.version;
        EXPECT_EQ(check.Focus, c.focus) << c.from;
        if (c.folder == existing) {
            EXPECT_EQ(r.Folder, core::AddTrailingBackslash(existing));
        }
    }
    ReturnRequest r;
    r.PeriodFrom = "x";
    const auto check = taxreporting::CheckReturnRequest(r, "");
    EXPECT_EQ(taxreporting::ReturnCheckMessage(check),
              "Az alábbi hibá(ka)t találtam:\n\nAz export helye nincs megadva! Hibás kezdő "
              "dátum.\nHibás vég dátum.\n");
}

// The amounts of the main sheet for months and a quarter of one year of documents, every
// figure worked out by hand from the stored lines (yearOfDocuments) in rounded thousands.
TEST_F(Xmlbe2Test, TheMainSheetCarriesTheAmountsOfThePeriod) {
    yearOfDocuments();
    struct Case {
        const char* name;
        const char* from;
        const char* to;
        std::map<std::string, std::string> fields;
        std::vector<std::string> absent;
        std::size_t sheets;
    };
    const Case cases[] = {
        // January: each code's own rounded thousands; deductible above payable.
        {"january",
         "01.01",
         "01.31",
         {{"43831:[01_01]B5", "2"},   {"43831:[01_01]C5", "0"},
          {"43831:[01_01]B6", "10"},  {"43831:[01_01]C6", "2"},
          {"43831:[01_01]B36", "12"}, {"43831:[01_01]C36", "2"},
          {"43832:[01_03]B65", "20"}, {"43832:[01_03]C65", "5"},
          {"43833:[01_03]B76", "20"}, {"43833:[01_03]C76", "5"},
          {"43833:[01_03]C83", "-3"}, {"43833:[01_03]C85", "-3"},
          {"A:lap_m", "1"},           {"43835:[01_05]B105", "1"},
          {"43835:[01_05]C105", "1"}, {"43835:[01_05]D105", "20"},
          {"43835:[01_05]E105", "5"}, {"43835:[01_05]B108", "1"},
          {"43835:[01_05]E108", "5"}, {"43835:[01_05]B106", "0"}},
         {"43833:[01_03]C84"},
         2},
        // February: 0.216 thousand of its own, yet the year so far crosses a half (0.405 ->
        // 0.621); the document stored in two versions counts once; the only supplier invoice
        // has no VAT: its code reports the base only, and there is no partner sheet.
        {"february",
         "02.01",
         "02.28",
         {{"43831:[01_01]B5", "1"},
          {"43831:[01_01]C5", "1"},
          {"43831:[01_01]B36", "1"},
          {"43831:[01_01]C36", "1"},
          {"43832:[01_03]B70", "5"},
          {"43833:[01_03]B76", "5"},
          {"43833:[01_03]C76", "0"},
          {"43833:[01_03]C83", "1"},
          {"43833:[01_03]C84", "1"},
          {"43835:[01_05]B105", "0"},
          {"43835:[01_05]C105", "0"},
          {"43835:[01_05]D105", "0"},
          {"43835:[01_05]E105", "0"}},
         {"A:lap_m", "43831:[01_01]B6", "43832:[01_03]B65", "43832:[01_03]C65", "43833:[01_03]C85"},
         1},
        // March: payable and deductible VAT equal.
        {"march",
         "03.01",
         "03.31",
         {{"43831:[01_01]B5", "100"},
          {"43831:[01_01]C5", "27"},
          {"43832:[01_03]B65", "99"},
          {"43832:[01_03]C65", "27"},
          {"43833:[01_03]C83", "0"},
          {"43833:[01_03]C84", "0"},
          {"A:lap_m", "1"},
          {"43835:[01_05]C105", "40"},
          {"43835:[01_05]D105", "99"},
          {"43835:[01_05]E105", "45"}},
         {"43833:[01_03]C85"},
         2},
        {"quarter",
         "01.01",
         "03.31",
         {{"43831:[01_01]B5", "102"},
          {"43831:[01_01]C5", "28"},
          {"43831:[01_01]B6", "10"},
          {"43831:[01_01]C6", "2"},
          {"43831:[01_01]B36", "112"},
          {"43831:[01_01]C36", "30"},
          {"43832:[01_03]B65", "119"},
          {"43832:[01_03]C65", "32"},
          {"43832:[01_03]B70", "5"},
          {"43833:[01_03]B76", "124"},
          {"43833:[01_03]C76", "32"},
          {"43833:[01_03]C83", "-2"},
          {"43833:[01_03]C85", "-2"},
          {"A:lap_m", "2"},
          {"43835:[01_05]B105", "2"},
          {"43835:[01_05]C105", "41"},
          {"43835:[01_05]D105", "119"},
          {"43835:[01_05]E105", "50"}},
         {"43833:[01_03]C84"},
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto sheets = write(request(day(c.from), day(c.to)));
        ASSERT_EQ(sheets.size(), c.sheets);
        const ReturnSheet& main = sheets.front();
        EXPECT_EQ(main.info.at("nyomtatvanyazonosito"), formCode("65A"));
        for (const auto& [id, value] : c.fields) {
            const auto found = main.fields.find(id);
            EXPECT_TRUE(found != main.fields.end() && found->second == value)
                << id << " = " << (found == main.fields.end() ? "(none)" : found->second)
                << ", expected " << value;
        }
        for (const std::string& id : c.absent) EXPECT_EQ(main.fields.count(id), 0u) << id;
        // The supplier-side code without a VAT field never reports VAT.
        for (const auto& [id, value] : main.fields)
            EXPECT_EQ(id.find("[01_03]C70"), std::string::npos);
    }
}

// ---- the stored quarter (storedhistory)

// The return's amounts of the stored quarter's VAT documents, in thousands, worked out by hand
// from the stored lines (net forints at 27 % and 5 %): sales of January 59 500 and 6 000,
// of February 95 400 (the euro invoice's 40 000 in forints; the cancelled invoice and its storno
// nothing), of March 2 000 less Alfa's return of 7 800 and Béta's credit note of 5 000 at 27 %,
// and 9 000 at 5 %; supplier invoices of January 55 000, in March Delta's return of 4 000 and
// Gamma's 4 A002 at 19 000 (its freight spread onto it later is no part of it). After
// January a code's VAT is the difference of the year-to-date rounded VAT: February's 27 % is
// 41.823 -> 42 less January's 16.065 -> 16.
class Xmlbe2HistoryTest : public StoredHistoryTest {
  protected:
    Xmlbe2HistoryTest() {
        // The return's field of each VAT code is set up by the user; the demo has none.
        exec(
            "INSERT INTO SZ_ADOASZLA (NTIPUS, KOD, ALAPAZON, AFAAZON) VALUES ('VE', '27', "
            "'[01_01]B5', '[01_01]C5')");
        exec(
            "INSERT INTO SZ_ADOASZLA (NTIPUS, KOD, ALAPAZON, AFAAZON) VALUES ('VE', '5', "
            "'[01_01]B3', '[01_01]C3')");
        exec(
            "INSERT INTO SZ_ADOASZLA (NTIPUS, KOD, ALAPAZON, AFAAZON) VALUES ('SZ', '27', "
            "'[01_03]B65', '[01_03]C65')");
    }
    // "side code" -> base and VAT in thousands.
    static std::map<std::string, std::pair<std::int64_t, std::int64_t>> byCode(
        const taxreporting::Return65Amounts& a) {
        std::map<std::string, std::pair<std::int64_t, std::int64_t>> codes;
        for (const auto& c : a.Sales)
            codes["VE " + text::trim(c.Code)] = {c.Base, c.Vat.value_or(-999)};
        for (const auto& c : a.Supplier)
            codes["SZ " + text::trim(c.Code)] = {c.Base, c.Vat.value_or(-999)};
        return codes;
    }
};

TEST_F(Xmlbe2HistoryTest, TheStoredQuartersAmountsPerMonthAndForTheQuarter) {
    using Codes = std::map<std::string, std::pair<std::int64_t, std::int64_t>>;
    struct Case {
        const char* from;
        const char* to;
        Codes codes;
        std::int64_t salesBase, payable, supplierBase, deductible;
    };
    const Case cases[] = {
        {"01", "01", {{"VE 27", {60, 16}}, {"VE 5", {6, 0}}, {"SZ 27", {55, 15}}}, 66, 16, 55, 15},
        {"02", "02", {{"VE 27", {95, 26}}}, 95, 26, 0, 0},
        {"03", "03", {{"VE 27", {-11, -3}}, {"VE 5", {9, 1}}, {"SZ 27", {72, 19}}}, -2, -2, 72, 19},
        {"01",
         "03",
         {{"VE 27", {144, 39}}, {"VE 5", {15, 1}}, {"SZ 27", {127, 34}}},
         159,
         40,
         127,
         34},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + "-" + c.to);
        const taxreporting::Return65Amounts a = taxreporting::ComputeReturn65Amounts(
            td, history.year, history.year + "." + c.from, history.year + "." + c.to);
        EXPECT_EQ(byCode(a), c.codes);
        EXPECT_EQ(a.SalesBase, c.salesBase);
        EXPECT_EQ(a.Payable, c.payable);
        EXPECT_EQ(a.SupplierBase, c.supplierBase);
        EXPECT_EQ(a.Deductible, c.deductible);
    }
    // The partner sheets' invoices of the quarter: the three receipts and the supplier return,
    // each in rounded thousands: 35 + 20 + 76 - 4 of net, 9 (9.45) + 5 (5.4) + 21 (20.52) - 1
    // (1.08) of VAT.
    const taxreporting::Return65Amounts quarter = taxreporting::ComputeReturn65Amounts(
        td, history.year, history.year + ".01", history.year + ".03");
    EXPECT_EQ(quarter.Invoices.size(), 4u);
    EXPECT_EQ(quarter.InvoiceNet, 127);
    EXPECT_EQ(quarter.InvoiceVat, 34);
}

// A series draft carries the switches of the invoice it becomes, a VAT month included; it is
// no invoice, and a month of one 100 000 sale reports that sale alone beside its draft: the
// series run of April makes the draft of May's invoice from April's contract invoice, dated in
// April.
TEST_F(Xmlbe2Test, ASeriesDraftCountsInNoFigure) {
    docs.store({.customer = "V000003", .date = day("04.05"), .columns = {{"PROJECT", "1"}}},
               {{.article = "A001", .quantity = 1, .price = 100000}});
    const std::string draft =
        StoreSeriesDraft(td, td.WorkingYear + " április", "04.01", "04.30", "04.30");
    ASSERT_FALSE(draft.empty());
    EXPECT_EQ(column("SELECT AFAHONAP || ' ' || CAST(SUM(S.NETTOAR * S.MENNYISEG) AS INTEGER)"
                     " FROM FORGFEJ F JOIN FORGSOR S ON S.TIPUS = F.TIPUS AND S.BIZONYLAT ="
                     " F.BIZONYLAT AND S.VERZIO = F.VERZIO WHERE F.TIPUS = 'EB0' AND"
                     " F.BIZONYLAT = '" +
                     draft + "' GROUP BY AFAHONAP"),
              std::vector<std::string>{day("04") + " 100000"});
    const auto sheets = write(request(day("04.01"), day("04.30")));
    const ReturnSheet& main = sheets.front();
    EXPECT_EQ(main.fields.at("43831:[01_01]B5"), "100");
    EXPECT_EQ(main.fields.at("43831:[01_01]C5"), "27");
    EXPECT_EQ(main.fields.at("43831:[01_01]C36"), "27");
}

TEST_F(Xmlbe2Test, TheMainSheetHeaderAndCompanyFields) {
    yearOfDocuments();
    const auto sheets = write(request(day("03.01"), day("03.31")));
    const ReturnSheet& main = sheets.front();
    EXPECT_EQ(main.info.at("nyomtatvanyverzio"), "1.0");
    EXPECT_EQ(main.info.at("adoszam"), "12345676241");
    EXPECT_EQ(main.info.at("tol"), fileDate("03.01"));
    EXPECT_EQ(main.info.at("ig"), fileDate("03.31"));
    const std::map<std::string, std::string> expected = {
        {"A:adószám", "12345676241"},
        {"A:ügyintéző_név", "Kiss Anna"},
        {"A:ügyintéző_tel", "+36 1 555 0101"},
        {"A:BevIdoszakEleje", fileDate("03.01")},
        {"A:BevIdoszakVege", fileDate("03.31")},
        {"A:gyakoriság", "havi"},
        {"A:bank_számlaszám", "11007702"},
        {"A:bank_alszámlaszám", "1234567800000008"},
        {"A:bank_számlavezető_név", "Minta Bank Zrt."},
        {"A:aláírás_helysége", "Budapest"},
        {"A:aláírás_dátuma",
         [] {
             std::string today = core::TodayText();
             std::erase(today, '.');
             return today;
         }()},
        {"43834:___29679", "12345676241"},
        {"43834:___28759", fileDate("03.01")},
        {"43834:___6871", fileDate("03.31")},
    };
    for (const auto& [id, value] : expected) EXPECT_EQ(main.fields.at(id), value) << id;
    EXPECT_EQ(main.order.front(), "A:adószám");
    EXPECT_EQ(main.order.back(), "43835:[01_05]E108");
}

// Alfa's 40 stored invoices of March, worked out by hand in thousands rounded on each row: 36
// of 2 000 on page 1 (2 net and 0.54 -> 1 VAT a row: 72 and 36), 3 of them and the one of
// 21 000 on page 2 (21 and 5.67 -> 6: 27 and 9), 99 and 45 on the sheet.
TEST_F(Xmlbe2Test, ASupplierWithFortyInvoicesFillsTwoPagesOfOneSheet) {
    yearOfDocuments();
    int total = 0, steps = 0;
    const ReturnRequest r = request(day("03.01"), day("03.31"));
    ASSERT_EQ(taxreporting::WriteReturn65(td, r, {[&](int n) { total = n; }, [&] { ++steps; }}),
              ReturnOutcome::Written);
    EXPECT_EQ(total, 41);
    EXPECT_EQ(steps, 40);
    const auto sheets = readBack(taxreporting::ReturnFileName(r));
    ASSERT_EQ(sheets.size(), 2u);
    const ReturnSheet& alfa = sheets[1];
    EXPECT_EQ(alfa.info.at("nyomtatvanyazonosito"), formCode("65M"));
    EXPECT_EQ(alfa.info.at("megnevezes"), "Alfa Kft.");
    EXPECT_EQ(alfa.info.at("azonosito"), "11111111");
    const std::map<std::string, std::string> expected = {
        {"M:partner_adószám", "11111111"},
        {"M:partner_neve", "Alfa Kft."},
        {"0001:Lapsz2", "1"},
        {"0001:___27036", "11111111"},
        {"0001:___27037", "Alfa Kft."},
        {"0001:[02]A1", "A-001"},
        {"0001:[02]B1", fileDate("03.05")},
        {"0001:[02]C1", "2"},
        {"0001:[02]D1", "1"},
        {"0001:[02]A36", "A-036"},
        {"0001:[02]C37", "72"},
        {"0001:[02]D37", "36"},
        {"0002:Lapsz2", "2"},
        {"0002:___27040", "12345676241"},
        {"0002:[02]A1", "A-037"},
        {"0002:[02]A4", "A-040"},
        {"0002:[02]C4", "21"},
        {"0002:[02]D4", "6"},
        {"0002:[02]C37", "27"},
        {"0002:[02]D37", "9"},
        {"M:[1765M]B4", "40"},
        {"M:[1765M]C4", "99"},
        {"M:[1765M]D4", "45"},
        {"M:[1765M]B7", "40"},
        {"M:[1765M]C7", "99"},
        {"M:[1765M]D7", "45"},
    };
    for (const auto& [id, value] : expected) EXPECT_EQ(alfa.fields.at(id), value) << id;
    EXPECT_EQ(alfa.fields.count("0002:[02]A5"), 0u);
    EXPECT_EQ(alfa.fields.count("0003:Lapsz2"), 0u);
    // Rows 1-36 of page 1 and 1-4 of page 2, each page opened by its page fields.
    EXPECT_EQ(alfa.fields.size(), 12u + 2 * 7 + 40 * 4 + 2 * 2);
}

TEST_F(Xmlbe2Test, TheCompanyNameIsEscapedInEveryFieldAndInformationLine) {
    yearOfDocuments();
    const ReturnRequest r = request(day("03.01"), day("03.31"));
    const auto sheets = write(r);
    const std::string content = fileText(taxreporting::ReturnFileName(r));
    EXPECT_EQ(content.find("Minta & "), std::string::npos);
    std::size_t escaped = 0;
    for (std::size_t at = content.find("Minta &amp; Társa Kft."); at != std::string::npos;
         at = content.find("Minta &amp; Társa Kft.", at + 1))
        ++escaped;
    // Main sheet: nev, adózó_név and the page fields of five pages; the partner sheet: nev,
    // adózó_név and one page field on each of its two pages.
    EXPECT_EQ(escaped, 7u + 4u);
    std::size_t read = 0;
    for (const ReturnSheet& sheet : sheets) {
        for (const auto& [id, value] : sheet.fields)
            if (value.find("Társa") != std::string::npos) {
                EXPECT_EQ(value, kCompanyName) << id;
                ++read;
            }
        EXPECT_EQ(sheet.info.at("nev"), kCompanyName);
        ++read;
    }
    EXPECT_EQ(read, escaped);
}

TEST_F(Xmlbe2Test, AFieldWithoutOneIdentifierIsListedAndTheFileKeptOnlyOnYes) {
    yearOfDocuments();
    exec("DELETE FROM ANYK_DEF WHERE MEZONEV = '[01_01]C36'");
    defineField(formCode("65A"), formCode("65A"), "adózó_név", "A:másik");
    // Another year's identifiers never count.
    exec("DELETE FROM ANYK_DEF WHERE MEZONEV = 'gyakoriság'");
    exec("INSERT INTO ANYK_DEF (NYOMTATVANY, MEZONEV, LAP, EV, EAZON) VALUES ('" + formCode("65A") +
         "', 'gyakoriság', '" + formCode("65A") + "', '" +
         std::to_string(std::stoi(td.WorkingYear) - 1) + "', 'régi')");
    const ReturnRequest r = request(day("01.01"), day("01.31"));
    const std::string question =
        "Az alábbi mezőknek nincs egyértelmű azonosítója az ANYK_DEF táblában, ezért "
        "kimaradnának a fájlból:\n"
        "adózó_név (lap: " +
        formCode("65A") + ", nyomtatvány: " + formCode("65A") +
        ", több sora)\n"
        "gyakoriság (lap: " +
        formCode("65A") + ", nyomtatvány: " + formCode("65A") +
        ", nincs sora)\n"
        "[01_01]C36 (lap: 43831, nyomtatvány: " +
        formCode("65A") +
        ", nincs sora)\n"
        "\nMegtartja így a fájlt?";

    answers = {1};
    EXPECT_EQ(taxreporting::WriteReturn65(td, r), ReturnOutcome::Declined);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], question);
    EXPECT_TRUE(filesInFolder().empty());

    answers = {0};
    const auto sheets = write(r);
    EXPECT_EQ(questions.size(), 2u);
    EXPECT_EQ(sheets.front().fields.count("43831:[01_01]C36"), 0u);
    EXPECT_EQ(sheets.front().fields.count("A:adózó_név"), 0u);
    EXPECT_EQ(filesInFolder().size(), 1u);
}

// The database keeps Latin-2, whose control range the file's code page lacks: a supplier's
// name typed so in the header; the version is typed by the user. Each case in a month of its
// own.
TEST_F(Xmlbe2Test, AValueOutsideTheCodePageStopsTheRunWithoutAFile) {
    yearOfDocuments();
    struct Case {
        const char* month;
        const char* partnerName;
        const char* version;
        const char* named;
    };
    const Case cases[] = {
        {"05", "Gamma\u0096Bt.", "1.0", "Gamma\u0096Bt."},
        {"06", "Gamma Bt.", "1.0 \u03a9", "1.0 \u03a9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        messages.clear();
        store({"BBK", c.month, {{"27", 20000}}, "33333333-2-41", c.partnerName, "G-2", "10"});
        ReturnRequest r =
            request(day(std::string(c.month) + ".01"), day(std::string(c.month) + ".30"));
        r.Version = c.version;
        EXPECT_EQ(taxreporting::WriteReturn65(td, r), ReturnOutcome::Stopped);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find(std::string("\n") + c.named), std::string::npos) << messages[0];
        EXPECT_TRUE(filesInFolder().empty());
        EXPECT_TRUE(questions.empty());
    }
}

// An existing file of the same name is replaced only by a complete one: a disk that fills up
// while the new one is written leaves the earlier one as it was, and nothing beside it.
TEST_F(Xmlbe2Test, AnEarlierFileIsReplacedWhole) {
    yearOfDocuments();
    const ReturnRequest r = request(day("02.01"), day("02.28"));
    const std::string file = taxreporting::ReturnFileName(r);
    std::ofstream(file) << "régi";
    {
        FullDisk full(file);
        try {
            taxreporting::WriteReturn65(td, r);
            ADD_FAILURE() << "written onto a full disk";
        } catch (const text::WholeFileError& e) {
            EXPECT_NE(std::string(e.what()).find(kDiskFullMessage), std::string::npos) << e.what();
        }
        EXPECT_FALSE(full.temporaryLeft());
    }
    ASSERT_EQ(filesInFolder().size(), 1u);
    EXPECT_EQ(readFile(file), "régi");
    write(r);
    EXPECT_EQ(filesInFolder().size(), 1u);
}

// A file that cannot take its name leaves nothing behind, not even the temporary one.
TEST_F(Xmlbe2Test, AFailedWriteLeavesNoFile) {
    yearOfDocuments();
    const ReturnRequest r = request(day("02.01"), day("02.28"));
    fs::create_directory(taxreporting::ReturnFileName(r));
    EXPECT_THROW(taxreporting::WriteReturn65(td, r), text::WholeFileError);
    const auto files = filesInFolder();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(fs::is_directory(files.front()));
}

TEST_F(Xmlbe2Test, TheSchemaRejectsAFileWithoutItsFormIdentifier) {
    yearOfDocuments();
    const ReturnRequest r = request(day("02.01"), day("02.28"));
    write(r);
    std::string content = fileText(taxreporting::ReturnFileName(r));
    const std::string element =
        "<nyomtatvanyazonosito>" + formCode("65A") + "</nyomtatvanyazonosito>\r\n";
    const std::size_t at = content.find(element);
    ASSERT_NE(at, std::string::npos);
    content.erase(at, element.size());
    const fs::path broken = dir / "hianyos.xml";
    std::ofstream(broken, std::ios::binary) << text::fromUtf8(content, text::CodePage::Windows1250);
    const XsdResult result = validateAgainstXsd(broken, formImportSchema());
    ASSERT_TRUE(result.schemaLoaded) << result.errors;
    EXPECT_FALSE(result.valid);
}

TEST_F(Xmlbe2Test, TheFormVersionIsRememberedPerFormAndYear) {
    bool exists = false;
    EXPECT_EQ(taxreporting::StoredFormVersion(td, "65", "2024", exists), "1.0");
    EXPECT_TRUE(exists);
    EXPECT_EQ(column("SELECT NYOMTATVANY || '|' || EV || '|' || VERZIO FROM ANYK_VER"),
              std::vector<std::string>{"65|2024|1.0"});
    taxreporting::UpdateStoredFormVersion(td, "65", "2024", "2.1");
    EXPECT_EQ(taxreporting::StoredFormVersion(td, "65", "2024", exists), "2.1");
    EXPECT_EQ(taxreporting::StoredFormVersion(td, "65", "2025", exists), "1.0");
    ddl("DROP TABLE ANYK_VER");
    EXPECT_EQ(taxreporting::StoredFormVersion(td, "65", "2024", exists), "1.0");
    EXPECT_FALSE(exists);
}

}  // namespace
}  // namespace zerib::test
