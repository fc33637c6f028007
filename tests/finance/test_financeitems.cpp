#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/cashvoucherletters.h"
#include "finance/cashdesks.h"
#include "finance/financeitems.h"
#include "finance/ptfel.h"
#include "finance/pzar.h"
#include "financefixture.h"
#include "storedcash.h"

using namespace zerib;
using core::CashVoucherWriter;

namespace {

// The mark replaces the third character of the number: B for a receipt, K for a payment, or the
// desk code. Entry lets the desk code win when both switches are on, Automatic ignores the desk
// switch, and Closing keeps both by putting the desk code in the fourth place, so 2600012 at desk
// 3 becomes 26K3012.
TEST(CashVoucherLetters, EachWriterCombinesTheSwitchesItsOwnWay) {
    struct Case {
        CashVoucherWriter writer;
        bool kellBeki, kellPkod;
        const char* kind;
        const char* stored;
    };
    const Case cases[] = {
        {CashVoucherWriter::Entry, false, false, "PP+", "2600012"},
        {CashVoucherWriter::Entry, true, false, "PP+", "26B0012"},
        {CashVoucherWriter::Entry, true, false, "PP-", "26K0012"},
        {CashVoucherWriter::Entry, false, true, "PP+", "2630012"},
        {CashVoucherWriter::Entry, true, true, "PP-", "2630012"},
        {CashVoucherWriter::Automatic, false, false, "PP-", "2600012"},
        {CashVoucherWriter::Automatic, true, false, "PP-", "26K0012"},
        {CashVoucherWriter::Automatic, false, true, "PP+", "2600012"},
        {CashVoucherWriter::Automatic, true, true, "PP+", "26B0012"},
        {CashVoucherWriter::Closing, false, false, "PP-", "2600012"},
        {CashVoucherWriter::Closing, true, false, "PP-", "26K0012"},
        {CashVoucherWriter::Closing, false, true, "PP-", "2630012"},
        {CashVoucherWriter::Closing, true, true, "PP-", "26K3012"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::CashVoucherNumberWithLetters(c.writer, c.kellBeki, c.kellPkod, "2600012",
                                                     c.kind, "3"),
                  c.stored)
            << static_cast<int>(c.writer) << c.kellBeki << c.kellPkod << c.kind;
}

class FinanceItemsTest : public test::FinanceFixture {};

TEST_F(FinanceItemsTest, TheCompanysSwitchesChooseTheLetters) {
    // The lower-case 'i' counts as yes just like 'I': the K in the Automatic result below shows
    // that KELLBEKI was taken as on.
    exec("UPDATE CEG SET KELLBEKI = 'i', KELLPKOD = 'I'");
    // The company row is held by an open query, so it is reopened after the update for the new
    // switches to be seen.
    core::Td::ReopenQuery(td.q_ceg);
    // With both switches on, Entry writes the desk code 2 and drops the letter.
    EXPECT_EQ(
        core::CashVoucherNumberWithLetters(td, CashVoucherWriter::Entry, "2600012", "PP+", "2"),
        "2620012");
    EXPECT_EQ(
        core::CashVoucherNumberWithLetters(td, CashVoucherWriter::Automatic, "2600012", "PP-", "2"),
        "26K0012");
}

TEST_F(FinanceItemsTest, KindsAndTheirSigns) {
    struct Case {
        const char* type;
        int sign;
        const char* cashKind;
        const char* offsetPositive;
        const char* offsetNegative;
    };
    // The offsetting kind follows the document's sign times the amount's sign: EBN with -100 gives
    // KO-, while VBN, itself negative, gives KO+ for -100.
    const Case cases[] = {
        {"EBN", 1, "PP+", "KO+", "KO-"},
        {"VBN", -1, "PP-", "KO-", "KO+"},
        {"BBK", -1, "PP-", "KO-", "KO+"},
        {"SBK", 1, "PP+", "KO+", "KO-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(finance::FinanceSign(td, c.type), c.sign);
        EXPECT_EQ(finance::CashKindFor(td, c.type), c.cashKind);
        EXPECT_EQ(finance::OffsettingKindFor(td, c.type, 100), c.offsetPositive);
        EXPECT_EQ(finance::OffsettingKindFor(td, c.type, -100), c.offsetNegative);
    }
    for (const auto& [kind, sign] :
         {std::pair{"PP+", 1}, std::pair{"PP-", -1}, std::pair{"PB+", 1}, std::pair{"PB-", -1},
          std::pair{"KO+", 1}, std::pair{"KO-", -1}, std::pair{"PL+", 1}, std::pair{"PL-", -1},
          std::pair{"PR+", 1}, std::pair{"PR-", -1}, std::pair{"KE+", 1}, std::pair{"KE-", -1}})
        EXPECT_EQ(finance::FinanceSign(td, kind), sign) << kind;
    // An unknown kind has sign 0, so it counts neither as income nor as expense.
    EXPECT_EQ(finance::FinanceSign(td, "ZZZ"), 0);
}

TEST_F(FinanceItemsTest, AFurtherLineAgainstTheSameDocumentTakesTheNextNumber) {
    setCashDesk("1", "2026.01.01", 0);
    const std::string invoice = storeDocument({.gross = 1000});
    const std::string voucher = payCash("EBN", invoice, 100, "2026.03.10");
    const auto next = [&](const std::string& number) {
        return finance::NextFinanceLineNumber(td, "PP+", number, "EBN", invoice);
    };
    EXPECT_EQ(next(voucher), 2);
    // Further lines of the same voucher on the same invoice, as the cash entry joins them.
    const finance::CashDesk desk = test::OfferedCashDesk(td, "1");
    // Giving the entry the existing voucher's number makes it join that voucher. The same entry is
    // stored twice, and the line number comes from the rows already there, not from the entry.
    finance::CashEntry e = test::CashLineSettling(td, "EBN", invoice);
    e.Pbizonylat = voucher;
    e.Teljkelt = "2026.03.10";
    e.Ertek = "100";
    for (const int expected : {2, 3}) {
        const auto line = finance::StoreCashLine(P, desk, e, core::EditMode::New, nullptr);
        ASSERT_TRUE(line);
        EXPECT_EQ(line->Szemetke, expected);
        EXPECT_EQ(next(voucher), expected + 1);
    }
    const std::string another = storeDocument({.gross = 1000});
    // Lines are counted per kind, voucher and settled document together. Each of these three calls
    // changes just one of them, and the numbering starts again at 1.
    EXPECT_EQ(finance::NextFinanceLineNumber(td, "PP+", voucher, "EBN", another), 1);
    EXPECT_EQ(finance::NextFinanceLineNumber(td, "PP+", "2600009", "EBN", invoice), 1);
    EXPECT_EQ(finance::NextFinanceLineNumber(td, "PP-", voucher, "EBN", invoice), 1);
}

TEST_F(FinanceItemsTest, ACancelledItemsTextIsCutToTheColumn) {
    EXPECT_EQ(finance::CancelledItemText("26X0001 sz. számla"), "26X0001 sz. számla / STORNÓZVA");
    const std::string long95 = std::string(90, 'a') + "éééééé";  // 96 characters
    // The column holds 100 characters: 96 of text leave room for four of the suffix, " / S". The
    // cut counts characters, not bytes, as each é takes two bytes in UTF-8.
    EXPECT_EQ(finance::CancelledItemText(long95), long95 + " / S");
}

TEST_F(FinanceItemsTest, FinanceDocumentsAreNumberedPerCounter) {
    const std::string yy = td.WorkingYear.substr(2, 2);
    const std::string receipts = finance::CashVoucherCounter("1", finance::kCashReceipt);
    EXPECT_EQ(receipts, "1PP+");
    EXPECT_EQ(finance::CashClosingCounter("1"), "1PZAR");
    // Each call uses up a number, so asking again gives 00002, while the other counters below
    // still start at 00001.
    EXPECT_EQ(finance::NextFinanceDocNumber(td, receipts), yy + "00001");
    EXPECT_EQ(finance::NextFinanceDocNumber(td, receipts), yy + "00002");
    EXPECT_EQ(finance::NextFinanceDocNumber(td, "1PP-"), yy + "00001");
    EXPECT_EQ(finance::NextFinanceDocNumber(td, finance::kSettlingCounter), yy + "00001");
    EXPECT_EQ(finance::ClosingNumber("2600003"), 2600003);
}

// Receipts and a payment of desk "1", one of them closed by an earlier closing, a receipt of
// desk "2" and a bank item.
TEST_F(FinanceItemsTest, AClosingTakesTheDesksCashRowsNotClosedYet) {
    setCashDesk("1", "2026.01.01", 100000);
    setCashDesk("2", "2026.01.01", 0);
    setBankAccount("K", "2026.01.01", 0);
    const std::string invoice = storeDocument({.gross = 1000});
    const std::string supplier =
        storeDocument({.type = "BBK", .gross = 1000, .supplierNumber = "SZ-1"});
    // Dated before the closing of 2026.02.01, so that closing takes this row and the later one
    // must leave its number and date alone.
    payCash("EBN", invoice, 100, "2026.01.20", "1");
    const finance::CashDesk one = test::OfferedCashDesk(td, "1");
    const auto earlier = finance::CloseCashDesk(
        P, one, "2026.02.01", finance::ReadClosingDeskState(P, one, "2026.02.01"), std::nullopt);
    ASSERT_TRUE(earlier);
    ASSERT_EQ(earlier->Number, 2600001);
    payCash("EBN", invoice, 200, "2026.03.10", "1");
    payCash("BBK", supplier, 300, "2026.03.10", "1");
    payCash("EBN", invoice, 400, "2026.03.10", "2");
    // The statement number "1" equals the desk's code, yet the row belongs to bank account K and
    // must stay unmarked.
    payBank("EBN", invoice, 500, "2026.03.10", "1", std::nullopt, "K");

    // The result is the number of rows marked: the receipt of 200 and the payment of 300.
    EXPECT_EQ(finance::MarkCashClosing(td, "1", 2600002, "2026.03.31"), 2);
    // A row not closed yet shows as "0 -", whether its closing fields are null or its date is
    // blank. Sorting by the built text makes the row order independent of storage order.
    EXPECT_EQ(column("SELECT PTIPUS || ' ' || TRIM(COALESCE(PENZTARKOD, '') || COALESCE(BANKKOD, "
                     "'')) || ' ' || CAST(ERTEK AS INTEGER) || ' ' || COALESCE(PZAR, 0) || ' ' || "
                     "COALESCE(NULLIF(ZARDATUM, ''), '-') FROM PENZUGY ORDER BY 1"),
              (std::vector<std::string>{"PB+ K 500 0 -", "PP+ 1 100 2600001 2026.02.01",
                                        "PP+ 1 200 2600002 2026.03.31", "PP+ 2 400 0 -",
                                        "PP- 1 300 2600002 2026.03.31"}));
}

}  // namespace
