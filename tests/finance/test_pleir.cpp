/*
 * Tests the write-off of an open invoice balance against the demo database, without the form. An
 * invoice is stored, usually paid in part, looked up with FindWriteOffInvoice, and the record
 * found is handed to WriteOff, which books an item for its balance and settles the invoice. The
 * look-up has to come first, because WriteOff compares the balance it carries with the current
 * one. Results are read back from three tables: PENZUGY for the item, FORGFEJ for the invoice's
 * state and SORSZAM for the number counter. Other tests cover the types offered, the picker's
 * condition and the texts.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/dat.h"
#include "finance/bankfel.h"
#include "finance/pleir.h"
#include "financefixture.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"
#include "storedhistory.h"

using namespace zerib;

namespace {

using Lines = std::vector<std::string>;

// Write-offs of the demo partner V000001's invoices.
class WriteOffTest : public test::FinanceFixture {
  protected:
    // The last two digits of the working year, which begin the expected item numbers: 2026 gives
    // "26", so the first item is 2600001.
    WriteOffTest() { yy = td.WorkingYear.substr(2, 2); }

    // An invoice of V000001 stored by the entry store; a euro one at 400. Its number.
    std::string invoice(double gross, const std::string& currency = "HUF",
                        std::vector<std::pair<std::string, std::string>> columns = {}) {
        // Any currency other than HUF is stored at the rate 400, not just the euro.
        return storeDocument({.gross = gross,
                              .currency = currency,
                              .rate = currency == "HUF" ? 1.0 : 400.0,
                              .columns = std::move(columns)});
    }
    // Received by bank on 2026.03.10; euros from the forint account at 400.
    void paid(const std::string& number, double amount) {
        // The currency is read from the stored header, so callers pass just the number. A number
        // with no EBN document makes at(0) throw here instead of going on as a forint payment.
        const bool euro = column(
                              "SELECT DEVIZANEM FROM FORGFEJ WHERE TIPUS = 'EBN' AND "
                              "BIZONYLAT = '" +
                              number + "'")
                              .at(0) == "EUR";
        // A euro payment also needs its forint value: 100 euros pass 40 000. A forint payment has
        // no second amount.
        payBank("EBN", number, amount, "2026.03.10", "26BK001",
                euro ? std::optional<double>(amount * 400) : std::nullopt);
    }
    // The write-off items with their amounts in cents.
    Lines items() {
        // Joins each item into one string, so a single comparison covers all its columns. Amounts
        // are multiplied by 100 and cast to integers to compare without decimals: 60 000 reads
        // 6000000. A NULL in any column would make the whole line NULL, as SQL concatenation does.
        // There is no ORDER BY, so a test expecting several items could not rely on their order.
        return column(
            "SELECT PTIPUS || ' ' || PBIZONYLAT || ' ' || FTIPUS || ' ' || FBIZONYLAT || ' ' || "
            "SZAMLASZAM || ' ' || CAST(ERTEK * 100 AS INTEGER) || ' ' || CAST(PERTEK * "
            "100 AS INTEGER) || ' ' || TELJKELT || ' ' || DEVIZANEM || ' ' || EV || ' ' || "
            "STORNOJEL || ' ' || JUZER || ' ' || UGYFELKOD || ' ' || SZEMETKE FROM PENZUGY WHERE "
            "PTIPUS LIKE 'PL%'");
    }
    std::string yy;
};

// Both added types have KONYVELNI 'N' and differ in their side, so the different outcomes show
// that the flag keeps a type out on the customer side alone.
TEST_F(WriteOffTest, TheTypesFollowTheQuerysPrecedence) {
    // A supplier type not to be booked is still offered; a customer one is not.
    exec(
        "INSERT INTO SZ_BIZTIP (KOD, NEV, VEVOI, SZALLITOI, KONYVELNI, TARTOZIK) VALUES ('BZZ', "
        "'Zárt szállítói', 'N', 'I', 'N', 'N')");
    exec(
        "INSERT INTO SZ_BIZTIP (KOD, NEV, VEVOI, SZALLITOI, KONYVELNI, TARTOZIK) VALUES ('VZZ', "
        "'Zárt vevői', 'I', 'N', 'N', 'I')");
    const finance::WriteOffTypes types = finance::LoadWriteOffTypes(td);
    const auto has = [](const std::vector<finance::WriteOffType>& list, const char* kod) {
        for (const auto& t : list)
            if (t.Kod == kod) return true;
        return false;
    };
    EXPECT_TRUE(has(types.Customer, "EBN"));
    EXPECT_FALSE(has(types.Supplier, "EBN"));
    EXPECT_TRUE(has(types.Supplier, "BBK"));
    EXPECT_TRUE(has(types.Supplier, "BZZ"));
    // Checked against both lists, since the customer list alone would not show the type turning up
    // among the supplier ones.
    EXPECT_FALSE(has(types.Customer, "VZZ"));
    EXPECT_FALSE(has(types.Supplier, "VZZ"));
}

TEST_F(WriteOffTest, ThePickersFilterBindsEveryValue) {
    const core::PickFilter all = finance::WriteOffPickFilter("EBN", "2026.05.01", "E'0");
    // The text is compared to the letter, double blanks included, so a change of spacing in the
    // condition fails here too.
    EXPECT_EQ(all.where,
              "Where TIPUS=:TIPUS AND STORNOJEL='N' AND (SZAMLAJEL<>'T' OR SZAMLAJEL IS NULL) AND "
              "BIZONYLAT not starting with 'TR'  and FIZHATIDO <= "
              ":FIZHATIDO and SZAMLASZAM LIKE :SZAMLASZAM");
    // The typed number stays out of the SQL text: its apostrophe travels in the bound value,
    // wrapped in % signs to match anywhere in SZAMLASZAM. The values are compared in order.
    EXPECT_EQ(all.values,
              (std::vector<std::pair<std::string, std::string>>{
                  {"TIPUS", "EBN"}, {"FIZHATIDO", "2026.05.01"}, {"SZAMLASZAM", "%E'0%"}}));
    // A date of one blank counts as no date, and an empty number adds no condition, so TIPUS is
    // the one value left to bind.
    const core::PickFilter bare = finance::WriteOffPickFilter("EBN", " ", "");
    EXPECT_EQ(bare.where,
              "Where TIPUS=:TIPUS AND STORNOJEL='N' AND (SZAMLAJEL<>'T' OR SZAMLAJEL IS NULL) AND "
              "BIZONYLAT not starting with 'TR' ");
    EXPECT_EQ(bare.values.size(), 1u);
}

TEST_F(WriteOffTest, TheBalanceFoundDecidesWhatMayBeWrittenOff) {
    // Euro invoices keep their cents: 100.99 - 100 = 0.99, 101 - 100 = 1.00; overpaid: -20.
    const struct {
        double gross;
        double balance;
        // Whether the balance reaches kpleirLeastBalance. The cases 0.99 and 1.00 enclose the
        // limit from both sides, so it must lie above 0.99 and be at most 1.00.
        bool enough;
    } cases[] = {{100.99, 0.99, false}, {101, 1.00, true}, {80, -20, false}};
    std::vector<std::string> numbers;
    for (const auto& c : cases) {
        const std::string number = invoice(c.gross, "EUR");
        paid(number, 100);
        numbers.push_back(invoiceNumberOf("EBN", number));
        const auto inv = finance::FindWriteOffInvoice(P, "EBN", numbers.back());
        ASSERT_TRUE(inv) << c.gross;
        // An exact comparison of doubles on purpose: 100.99 - 100 in binary floating point is
        // slightly less than 0.99, so the test passes only if the balance comes back rounded to
        // cents.
        EXPECT_EQ(inv->Balance, c.balance) << c.gross;
        EXPECT_EQ(inv->Balance >= finance::kpleirLeastBalance, c.enough) << c.gross;
    }
    EXPECT_EQ(finance::WriteOffBalanceText(1234567.891), "1 234 567.89");
    // Exactly the number: a part of it finds nothing, nor does another type.
    EXPECT_FALSE(
        finance::FindWriteOffInvoice(P, "EBN", numbers[0].substr(0, numbers[0].size() - 1)));
    EXPECT_FALSE(finance::FindWriteOffInvoice(P, "BBK", numbers[0]));
}

// An invoice without payments has NULL in SZAMLAJEL. In SQL, NULL <> 'T' is not true, so without
// the IS NULL branch of the condition the picker would leave such an invoice out.
TEST_F(WriteOffTest, AnInvoiceNothingWasPaidOnIsFoundAndWrittenOff) {
    const std::string number = storeDocument({.gross = 2540});
    const std::string invoiceNumber = invoiceNumberOf("EBN", number);
    ASSERT_EQ(column("SELECT COALESCE(SZAMLAJEL, 'NULL') FROM FORGFEJ WHERE TIPUS = 'EBN' AND "
                     "BIZONYLAT = '" +
                     number + "'"),
              Lines{"NULL"});
    // The picker's rows: its condition over the headers with its values bound.
    const core::PickFilter filter = finance::WriteOffPickFilter("EBN", " ", "");
    // Runs the picker's condition on the real table, which also proves that its parameter names
    // match the values. They must be bound before the statement is opened.
    db::Statement picked(td.db1, "SELECT BIZONYLAT FROM FORGFEJ " + filter.where);
    for (const auto& [name, value] : filter.values) picked.setParam(name, value);
    picked.open();
    Lines offered;
    while (picked.fetch()) offered.push_back(picked.value(0).asString());
    EXPECT_EQ(offered, Lines{number});
    const auto inv = finance::FindWriteOffInvoice(P, "EBN", invoiceNumber);
    ASSERT_TRUE(inv);
    EXPECT_EQ(inv->Balance, 2540);
    finance::WriteOff(P, *inv, "PL+", "2026.04.15", "");
    EXPECT_EQ(marks("EBN", number), "T 2026.04.15");
    // Once settled, the invoice is no longer found, so a new look-up cannot lead to a second
    // write-off.
    EXPECT_FALSE(finance::FindWriteOffInvoice(P, "EBN", invoiceNumber));
}

TEST_F(WriteOffTest, TheKindFollowsTheTypesTartozik) {
    EXPECT_EQ(finance::WriteOffKind(true), "PL+");
    EXPECT_EQ(finance::WriteOffKind(false), "PL-");
}

TEST_F(WriteOffTest, TheTextIsCutToAHundredCharacters) {
    const std::string reference(80, 'x');
    const std::string t = finance::WriteOffText(reference);
    // Characters are counted, not bytes. The fixed text with its closing blank is 33 characters,
    // leaving 67 of the 80 typed ones. Its four accented letters take two bytes each in UTF-8, so
    // the result is 104 bytes long, and a cut by bytes would lose four more letters.
    EXPECT_EQ(text::charCount(t), 100u);
    EXPECT_EQ(t, "Behajthatatlan követelés leírása " + std::string(67, 'x'));
    EXPECT_EQ(finance::WriteOffText("H-12"), "Behajthatatlan követelés leírása H-12");
}

TEST_F(WriteOffTest, TheWriteOffSettlesTheInvoiceInOneUnit) {
    // The address parts are stored in the invoice's header; the look-up joins them into the
    // one-line Cim checked below.
    const std::string number = invoice(100000, "HUF",
                                       {{"UGYFELIRSZ", "1111"},
                                        {"UGYFELVARO", "Budapest"},
                                        {"UGYFELKOZTER", "Bartók Béla"},
                                        {"UGYFELKOZJEL", "út"},
                                        {"UGYFELHSZ", "12."}});
    paid(number, 40000);
    const std::string invoiceNumber = invoiceNumberOf("EBN", number);
    const auto inv = finance::FindWriteOffInvoice(P, "EBN", invoiceNumber);
    ASSERT_TRUE(inv);
    EXPECT_EQ(inv->Balance, 60000);
    EXPECT_EQ(inv->Ugyfel, "V000001 / Alfa Építő Kft.");
    EXPECT_EQ(inv->Cim, "1111 Budapest, Bartók Béla út 12.");
    const auto written = finance::WriteOff(P, *inv, "PL+", "2026.04.15", "H-12");
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, yy + "00001");
    // The open 100 000 - 40 000 = 60 000 appears twice as 6000000, since value and currency value
    // agree for a forint invoice.
    EXPECT_EQ(items(), Lines{"PL+ " + yy + "00001 EBN " + number + " " + invoiceNumber +
                             " 6000000 6000000 2026.04.15 HUF 2026 N ADM V000001 1"});
    EXPECT_EQ(column("SELECT SZOVEG || '|' || UGYFELNEV FROM PENZUGY WHERE PTIPUS = 'PL+'"),
              Lines{"Behajthatatlan követelés leírása H-12|Alfa Építő Kft."});
    // Settled, on the date of the write-off, its last item.
    EXPECT_EQ(marks("EBN", number), "T 2026.04.15");
    EXPECT_EQ(column("SELECT UTOLSO FROM SORSZAM WHERE TRIM(FAJTA) = 'PL+'"), Lines{"1"});
}

// An invoice of 100 000 gross stored by the entry store and 10 000 of it received by bank;
// another workstation books a bank receipt of 30 000 through the bank entry after this one
// looked the invoice up.
TEST_F(WriteOffTest, APaymentBookedElsewhereSinceTheLookUpStopsTheWriteOff) {
    test::EntryStore entry(td);
    entry.begin("EBN");
    // 2 x 39 370 net at 27 %: 78 740 and its VAT 21 260 (21 259.80 to the forint), 100 000
    // gross.
    entry.line("A001", 2, 39370);
    const std::string number = entry.store().key.bizonylat;
    const std::string invoiceNumber = invoiceNumberOf("EBN", number);
    // Books a bank receipt on the workstation given by its TP, after the check reports no
    // complaint. A failed ASSERT inside the lambda leaves just the lambda, not the test.
    const auto receive = [&](finance::TP& at, const std::string& statement, double amount) {
        const finance::BankEntry e = bankEntry("EBN", number, amount, "2026.04.10", statement);
        ASSERT_EQ(finance::CheckBankItem(at, e).lines(), Lines{});
        finance::StoreBankItem(at, e, std::nullopt);
    };
    receive(P, "8", 10000);
    const auto inv = finance::FindWriteOffInvoice(P, "EBN", invoiceNumber);
    ASSERT_TRUE(inv);
    // 100 000 - 10 000: the balance this workstation will carry into the write-off, out of date
    // once the other one books.
    ASSERT_EQ(inv->Balance, 90000);
    {
        // The block ends the second workstation before the write-off begins; the TP is declared
        // after the Td it refers to and so is destroyed first.
        const std::unique_ptr<core::Td> other = anotherWorkstation();
        finance::TP elsewhere{*other};
        receive(elsewhere, "9", 30000);
    }
    try {
        finance::WriteOff(P, *inv, "PL+", "2026.04.15", "");
        // Reached when WriteOff returns without throwing, which would mean that a stale 90 000 was
        // accepted.
        ADD_FAILURE() << "written off";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "A számla egyenlege időközben megváltozott, most: " +
                                             finance::WriteOffBalanceText(60000) + ".");
    }
    // The refusal must leave neither an item nor a used number: the PL+ counter has no row yet.
    EXPECT_TRUE(items().empty());
    EXPECT_TRUE(column("SELECT UTOLSO FROM SORSZAM WHERE TRIM(FAJTA) = 'PL+'").empty());
    // Found again, the invoice's new balance is written off.
    const auto again = finance::FindWriteOffInvoice(P, "EBN", invoiceNumber);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->Balance, 60000);
    EXPECT_TRUE(finance::WriteOff(P, *again, "PL+", "2026.04.15", ""));
    EXPECT_EQ(marks("EBN", number), "T 2026.04.15");
}

// The trigger makes the database refuse the update that marks the header 'T', so the write-off
// fails while settling the invoice. Whatever it stored by then has to be rolled back with it: the
// item, the counter and the invoice's state.
TEST_F(WriteOffTest, AFailedWriteOffLeavesNoItemNumberOrState) {
    const std::string number = invoice(100000);
    paid(number, 40000);
    const std::string state = marks("EBN", number);
    // Part paid, with no settlement date. Kept to compare with the state after the failure.
    ASSERT_EQ(state, "R");
    ddl("CREATE EXCEPTION E_WRITEOFF_TEST 'forced failure'");
    ddl("CREATE TRIGGER T_WRITEOFF_TEST FOR FORGFEJ BEFORE UPDATE AS BEGIN IF (NEW.SZAMLAJEL = "
        "'T') THEN EXCEPTION E_WRITEOFF_TEST; END");
    const auto inv = finance::FindWriteOffInvoice(P, "EBN", invoiceNumberOf("EBN", number));
    ASSERT_TRUE(inv);
    // The type of the exception is left open, since the error is raised by the database.
    EXPECT_ANY_THROW(finance::WriteOff(P, *inv, "PL+", "2026.04.15", ""));
    EXPECT_TRUE(items().empty());
    EXPECT_TRUE(column("SELECT UTOLSO FROM SORSZAM WHERE TRIM(FAJTA) = 'PL+'").empty());
    EXPECT_EQ(marks("EBN", number), state);
}

}  // namespace
