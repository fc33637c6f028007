#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/cashvoucherletters.h"
#include "finance/financeitems.h"
#include "financefixture.h"

using namespace zerib;
using core::CashVoucherWriter;
using test::FinItem;

namespace {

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
    exec("UPDATE CEG SET KELLBEKI = 'i', KELLPKOD = 'I'");
    core::Td::ReopenQuery(td.q_ceg);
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
    EXPECT_EQ(finance::FinanceSign(td, "ZZZ"), 0);
}

TEST_F(FinanceItemsTest, AFurtherLineAgainstTheSameDocumentTakesTheNextNumber) {
    const auto next = [this] {
        return finance::NextFinanceLineNumber(td, "PP+", "2600001", "EBN", "26X0001");
    };
    EXPECT_EQ(next(), 1);
    FinItem line;
    line.pbizonylat = "2600001";
    line.fbizonylat = "26X0001";
    line.ertek = 100;
    addItem(line);
    EXPECT_EQ(next(), 2);
    line.szemetke = 2;
    addItem(line);
    EXPECT_EQ(next(), 3);
    EXPECT_EQ(finance::NextFinanceLineNumber(td, "PP+", "2600002", "EBN", "26X0001"), 1);
}

TEST_F(FinanceItemsTest, ACancelledItemsTextIsCutToTheColumn) {
    EXPECT_EQ(finance::CancelledItemText("26X0001 sz. számla"), "26X0001 sz. számla / STORNÓZVA");
    const std::string long95 = std::string(90, 'a') + "éééééé";  // 96 characters
    EXPECT_EQ(finance::CancelledItemText(long95), long95 + " / S");
}

TEST_F(FinanceItemsTest, FinanceDocumentsAreNumberedPerCounter) {
    const std::string yy = td.WorkingYear.substr(2, 2);
    const std::string receipts = finance::CashVoucherCounter("1", finance::kCashReceipt);
    EXPECT_EQ(receipts, "1PP+");
    EXPECT_EQ(finance::CashClosingCounter("1"), "1PZAR");
    EXPECT_EQ(finance::NextFinanceDocNumber(td, receipts), yy + "00001");
    EXPECT_EQ(finance::NextFinanceDocNumber(td, receipts), yy + "00002");
    EXPECT_EQ(finance::NextFinanceDocNumber(td, "1PP-"), yy + "00001");
    EXPECT_EQ(finance::NextFinanceDocNumber(td, finance::kSettlingCounter), yy + "00001");
    EXPECT_EQ(finance::ClosingNumber("2600003"), 2600003);
}

TEST_F(FinanceItemsTest, AClosingTakesTheDesksCashRowsNotClosedYet) {
    const struct {
        const char* ptipus;
        const char* desk;
        const char* bank;
        int pzar;
    } rows[] = {{"PP+", "1", "", 0},
                {"PP-", "1", "", 0},
                {"PP+", "1", "", 2600001},
                {"PP+", "2", "", 0},
                {"PB+", "", "K", 0}};
    int n = 0;
    for (const auto& r : rows) {
        FinItem i;
        i.ptipus = r.ptipus;
        i.pbizonylat = "26P000" + std::to_string(++n);
        i.fbizonylat = "26X0001";
        i.ertek = 100;
        i.penztarkod = r.desk;
        i.bankkod = r.bank;
        i.pzar = r.pzar;
        addItem(i);
    }
    exec("UPDATE PENZUGY SET ZARDATUM = '2026.02.01' WHERE PZAR = 2600001");
    EXPECT_EQ(finance::MarkCashClosing(td, "1", 2600002, "2026.03.31"), 2);
    EXPECT_EQ(
        column("SELECT PBIZONYLAT || ' ' || COALESCE(PZAR, 0) || ' ' || COALESCE(ZARDATUM, "
               "'-') FROM PENZUGY ORDER BY PBIZONYLAT"),
        (std::vector<std::string>{"26P0001 2600002 2026.03.31", "26P0002 2600002 2026.03.31",
                                  "26P0003 2600001 2026.02.01", "26P0004 0 -", "26P0005 0 -"}));
}

}  // namespace
