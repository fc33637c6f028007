/*
 * Tests the printing of cash vouchers, first on pure functions that choose layout, titles and
 * wording from plain values, then on vouchers stored in the fixture's database. The read tests
 * follow one path: the total is read by kind, number and desk, the lines query is opened with the
 * same three keys, and its first row together with that total goes into the text builder. The
 * database tests work through the fixture's td, whose desk settings also decide whether a read is
 * refused.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/cashdeskaccess.h"
#include "finance/cashvoucherprint.h"
#include "financefixture.h"
#include "platform/db/statement.h"
#include "voucherlines.h"

using namespace zerib;
using finance::CashVoucherLayout;

namespace {

// Five lines still take the form and six switch to the list, while no lines at all also give the
// form. Printing or previewing never changes the layout, only the titles: six PP+ lines give three
// titles when printed but one in preview, and a form has a single empty title either way.
TEST(CashVoucherPlan, LayoutAndRunsByKindLineCountAndOutput) {
    const std::string receipt = "Bevételi pénztárbizonylat";
    const std::string payment = "Kiadási pénztárbizonylat";
    struct Case {
        std::string ptipus;
        int lines;
        bool print;
        CashVoucherLayout layout;
        std::vector<std::string> titles;
    } cases[] = {
        {"PP+", 5, true, CashVoucherLayout::ReceiptForm, {""}},
        {"PP+", 0, true, CashVoucherLayout::ReceiptForm, {""}},
        {"PP-", 5, true, CashVoucherLayout::PaymentForm, {""}},
        {"PP+", 6, true, CashVoucherLayout::ReceiptList, {receipt, receipt, "Nyugta"}},
        {"PP-", 6, true, CashVoucherLayout::PaymentList, {payment, payment}},
        {"PP+", 6, false, CashVoucherLayout::ReceiptList, {receipt}},
        {"PP-", 9, false, CashVoucherLayout::PaymentList, {payment}},
        {"PP+", 3, false, CashVoucherLayout::ReceiptForm, {""}},
    };
    for (const Case& c : cases) {
        // Names the case in a failure message, for example "PP+ 6 print", since all cases fail at
        // the same two lines.
        SCOPED_TRACE(c.ptipus + " " + std::to_string(c.lines) + (c.print ? " print" : " preview"));
        const finance::CashVoucherPlan plan = finance::PlanCashVoucher(c.ptipus, c.lines, c.print);
        EXPECT_EQ(plan.Layout, c.layout);
        EXPECT_EQ(plan.Titles, c.titles);
    }
}

TEST(CashVoucherTexts, CurrencyPhraseStornoLabelAndWords) {
    // The first argument adds the closing clause about taking the money in. Forint has its own
    // inflected word, while another currency gets its code followed by "-t".
    EXPECT_EQ(finance::VoucherCurrencyPhrase(true, "HUF"),
              "forintot az alábbiak szerint kell bevételezni:");
    EXPECT_EQ(finance::VoucherCurrencyPhrase(true, "EUR"),
              "EUR -t az alábbiak szerint kell bevételezni:");
    EXPECT_EQ(finance::VoucherCurrencyPhrase(false, "EUR"), "EUR -t");
    // An empty currency reads as forint.
    EXPECT_EQ(finance::VoucherCurrencyPhrase(false, ""), "forintot");

    // Only the mark "X" depends on the second field: it gives "STORNOZVA" on the form but "STORNO"
    // off it. "N" and an empty mark give no label.
    struct Storno {
        std::string mark;
        bool form;
        std::string label;
    } stornos[] = {{"N", true, ""},  {"S", true, "STORNO"},  {"X", true, "STORNOZVA"},
                   {"N", false, ""}, {"S", false, "STORNO"}, {"X", false, "STORNO"},
                   {"", true, ""}};
    for (const Storno& s : stornos)
        EXPECT_EQ(finance::VoucherStornoLabel(s.mark, s.form), s.label) << s.mark << s.form;

    // Forints are written in whole units, rounded; other currencies keep their cents.
    EXPECT_EQ(finance::VoucherTotalInWords(1234.6, "HUF"), "egyezerkettőszázharmincöt");
    // The fraction is spoken without its trailing zero, so 50 cents become five tenths; a whole
    // amount has no fraction part at all.
    EXPECT_EQ(finance::VoucherTotalInWords(12.50, "EUR"), "tizenkettő egész öt tized");
    EXPECT_EQ(finance::VoucherTotalInWords(12.00, "EUR"), "tizenkettő");
}

// Adds nothing to the fixture; it gives these database tests a suite name of their own.
class CashVoucherReadTest : public test::FinanceFixture {};

TEST_F(CashVoucherReadTest, TotalsTheVoucherAndTakesTheHeaderFromItsFirstLine) {
    const test::StoredVoucher euro =
        test::addVoucher(td, {.ptipus = "PP-", .penztarkod = "E", .lines = 2, .ertek = 6.25});
    // A line of another desk is another voucher, its number drawn from that desk's counter.
    EXPECT_EQ(test::addVoucher(td, {.ptipus = "PP-", .ertek = 99}).number, euro.number);
    // Both vouchers are PP- with the same number, so only the desk tells them apart. Without it
    // the read would also take in the 99 and give 3 lines and 111.5.
    const finance::CashVoucherTotal total =
        finance::ReadCashVoucherTotal(td, "PP-", euro.number, "E");
    EXPECT_EQ(total.Lines, 2);
    EXPECT_DOUBLE_EQ(total.Total, 12.5);

    db::Query q(td.db1);
    q.SQL().SetText(finance::CashVoucherLinesSql(CashVoucherLayout::PaymentForm));
    q.ParamByName("qp_ptipus").SetAsString("PP-");
    q.ParamByName("qp_pbizonylat").SetAsString(euro.number);
    q.ParamByName("qp_penztarkod").SetAsString("E");
    q.Open();
    // Open leaves the query on its first row, so this reads item 1 without stepping.
    const finance::CashVoucherLine first = finance::ReadCashVoucherLine(q);
    EXPECT_EQ(first.Szoveg, "Tétel 1");
    // The total is passed separately because the line holds only its own 6.25; the 12.5 below is
    // the sum of both lines.
    const finance::CashVoucherTexts texts = finance::MakeCashVoucherTexts(
        finance::VoucherCompanyLine(td), first, total.Total, CashVoucherLayout::PaymentForm);
    EXPECT_EQ(texts.NumberLine, "ADM:   E /    " + euro.number);
    EXPECT_EQ(texts.Date, "Kelt: 2026.03.10");
    EXPECT_EQ(texts.Payee, "Minta Kft.");
    EXPECT_EQ(texts.TotalWithCurrency, "12.5 EUR");
    EXPECT_EQ(texts.CurrencyPhrase, "EUR -t");
    EXPECT_EQ(texts.Words, "tizenkettő egész öt tized");
    EXPECT_NE(texts.Company.find("   Adószám: "), std::string::npos);
}

// A euro invoice paid at the forint desk: the voucher states the forints that went through the
// desk, in its lines, its total and its words, not the euros the line settles.
TEST_F(CashVoucherReadTest, AConvertedLineStatesTheDesksAmount) {
    const std::string euros =
        storeDocument({.gross = 100.01, .currency = "EUR", .rate = 400.1234});
    // 100.01 euros at 400.1234 come to 40 016.34 forints, which the desk takes as 40 016. The euro
    // amount settles the invoice, the last argument is what goes through the desk.
    const std::string number = payCash("EBN", euros, 100.01, "2026.03.10", "1", 40016);
    const finance::CashVoucherTotal total = finance::ReadCashVoucherTotal(td, "PP+", number, "1");
    EXPECT_EQ(total.Lines, 1);
    EXPECT_DOUBLE_EQ(total.Total, 40016);

    db::Query q(td.db1);
    q.SQL().SetText(finance::CashVoucherLinesSql(CashVoucherLayout::ReceiptForm));
    q.ParamByName("qp_ptipus").SetAsString("PP+");
    q.ParamByName("qp_pbizonylat").SetAsString(number);
    q.ParamByName("qp_penztarkod").SetAsString("1");
    q.Open();
    const finance::CashVoucherLine line = finance::ReadCashVoucherLine(q);
    EXPECT_EQ(finance::VoucherAmount(line.Ertek) + " " + line.Devizanem, "40 016 HUF");
    const finance::CashVoucherTexts texts = finance::MakeCashVoucherTexts(
        finance::VoucherCompanyLine(td), line, total.Total, CashVoucherLayout::ReceiptForm);
    EXPECT_EQ(texts.TotalWithCurrency, "40 016 HUF");
    EXPECT_EQ(texts.Words, "negyvenezer-tizenhat");
}

// A voucher is printed by its kind, number and desk: the read holds the user's desk restriction
// whoever asks (the cash entry, the closing, the print dialog of a document). Another's desk's
// voucher is not read and the user is told why; a user without a desk prints the vouchers of
// the company's desk "1", where their documents' cash is booked.
TEST_F(CashVoucherReadTest, OnlyAUserWhoMayUseTheDeskReadsItsVoucher) {
    // The two vouchers differ in kind, line count and total, so reading the wrong one would show.
    const test::StoredVoucher euro =
        test::addVoucher(td, {.ptipus = "PP-", .penztarkod = "E", .lines = 2, .ertek = 6.25});
    const test::StoredVoucher forint = test::addVoucher(td, {.ertek = 300});
    // The refusal names the desk of the voucher asked for, not the user's own.
    const auto refused = [](const std::string& desk) {
        return std::string(core::kCashDeskNoRightText) + "\nPénztár: " + desk;
    };
    struct Case {
        const char* name;
        bool perUser;
        const char* userDesk;
        const char* desk;  // the voucher's
        // Empty where the read is allowed; the expected line count and total follow from it.
        std::string refusal;
    };
    const Case cases[] = {
        {"no restriction", false, "", "E", ""},
        {"every desk", true, "*", "E", ""},
        {"own desk E", true, "E", "E", ""},
        {"own desk 1, desk E another's", true, "1", "E", refused("E")},
        {"no desk, desk E", true, "", "E", refused("E")},
        {"no desk, the company's desk", true, "", "1", ""},
        {"own desk E, the company's desk another's", true, "E", "1", refused("1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The desk settings are set before each read. With perUser off, an empty user desk does
        // not stop the read of desk E.
        td.CashDeskPerUser = c.perUser;
        td.UserCashDesk = c.userDesk;
        const bool isEuro = std::string(c.desk) == "E";
        const finance::CashVoucherTotal total = finance::ReadCashVoucherTotal(
            td, isEuro ? "PP-" : "PP+", isEuro ? euro.number : forint.number, c.desk);
        EXPECT_EQ(total.Refusal, c.refusal);
        // A refused read reports zero lines and a zero total, the same figures as a voucher that
        // has no lines, so only Refusal tells the two apart.
        EXPECT_EQ(total.Lines, c.refusal.empty() ? (isEuro ? 2 : 1) : 0);
        EXPECT_DOUBLE_EQ(total.Total, c.refusal.empty() ? (isEuro ? 12.5 : 300) : 0);
    }
    // Lifts the restriction again; UserCashDesk keeps the "E" of the last case.
    td.CashDeskPerUser = false;
}

TEST_F(CashVoucherReadTest, AVoucherWithoutLinesTotalsZero) {
    const finance::CashVoucherTotal total =
        finance::ReadCashVoucherTotal(td, "PP+", "2699999", "1");
    EXPECT_EQ(total.Lines, 0);
    EXPECT_DOUBLE_EQ(total.Total, 0);
}

}  // namespace
