/*
 * Drives the cash desk closing form through its own handlers and checks what it prints, asks,
 * reports and stores. Each test opens the form, chooses the desk, sets the amount to keep and the
 * check boxes, and loads answers before B_ZARClick, since the click puts its questions at once. A
 * PreviewCatcher must be alive during the click to collect the printed list. Questions and
 * messages pile up in the fixture, so a test clears them between clicks it compares separately.
 * SQL counts then show whether a closing or payment number was taken.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include <memory>
#include <string>
#include <vector>

#include "../printing/layoutfixture.h"
#include "core/altproc.h"
#include "core/ui/formcatalog.h"
#include "finance/ptfel.h"
#include "finance/pzar.h"
#include "finance/ui/pzarfm.h"
#include "finance/ui/qrppegyenleg2.h"
#include "financefixture.h"
#include "platform/ui/application.h"
#include "platform/ui/qtext.h"
#include "previewcatcher.h"
#include "printing/voucherprint.h"
#include "storedcash.h"
#include "uitest.h"

using namespace zerib;
using finance::TPzarFm;

namespace {

using Lines = std::vector<std::string>;

// The closing opened from its menu item on the demo's forint desk "1", which opens with
// 100 000 on the first of January: an earlier closing took a receipt of 5 000; since then a
// receipt of 12 700 (an invoice of 10 000 net) and a payment of 2 540 (a supplier's invoice of
// 2 000 net) came in, so the desk holds 115 160.
class CashClosingFormTest : public test::FinanceFixture {
  protected:
    // The Qt application has to exist before any widget is built, and the class has to be
    // registered before open() asks for the form by its name. The two digits of yy start each
    // voucher and closing number: a working year 2026 gives 26, so the first number is 2600001.
    CashClosingFormTest() {
        test::uiApplication();
        core::RegisterFormClass<TPzarFm>("TPzarFm");
        setCashDesk("1", "2026.01.01", 100000);
        yy = td.WorkingYear.substr(2, 2);
        today = core::TodayText();
    }
    ~CashClosingFormTest() override {
        for (ui::Form* form : ui::forms().forms()) form->hide();
        ui::forms().clear();
    }
    TPzarFm& open() {
        // The cast is to a reference, so a form of another class throws std::bad_cast here instead
        // of handing back a null.
        auto& form = dynamic_cast<TPzarFm&>(core::FormOfClass(td, "TPzarFm"));
        form.showNonModal();
        return form;
    }
    // A voucher of the desk paying a document stored for it; its number.
    std::string pay(const char* kind, double amount, const char* date, bool taxed = false) {
        return payNewDocument({.kind = kind, .amount = amount, .date = date, .taxed = taxed});
    }
    // Returns void because ASSERT_TRUE needs it. A failed assertion leaves only this helper, and
    // the calling test goes on with no desk chosen.
    void chooseDesk(TPzarFm& form) {
        const auto desk = finance::ClosableDesk(td, "1");
        ASSERT_TRUE(desk.has_value());
        form.ChooseDesk(*desk);
    }
    // The first closing, by the form, with nothing emptied; then the later items: the receipt
    // and the payment of invoices of 10 000 and 2 000 net.
    int firstClosingAndLaterItems(TPzarFm& form) {
        pay("PP+", 5000, "2026.01.10");
        chooseDesk(form);
        form.CB_kibizonylat->setChecked(false);
        // With nothing to empty the form first asks whether that is meant, then whether to start;
        // 0 agrees to both.
        answers = {0, 0};
        // This catcher lives only in the helper, so the list of the first closing is not counted
        // among those the calling test catches.
        test::PreviewCatcher catcher;
        form.B_ZARClick();
        EXPECT_EQ(catcher.shown.size(), 1u);
        // The calls to pay sit inside the checks and store the items the later closing lists.
        // Receipts and payments are numbered apart: the receipt is the desk's second, after the
        // one of 5 000, while the payment is the first of its kind. Both carry 27% VAT: 10 000 *
        // 1.27 = 12 700 and 2 000 * 1.27 = 2 540.
        EXPECT_EQ(pay("PP+", 12700, "2026.02.01", true), yy + "00002");
        EXPECT_EQ(pay("PP-", 2540, "2026.02.02", true), yy + "00001");
        // Drops what the first closing asked and said, so the caller compares only its own click.
        questions.clear();
        messages.clear();
        return std::stoi(yy + "00001");
    }
    static Lines texts(const report::PreparedReport& pages, const char* element) {
        return test::textsOf(pages, element);
    }

    std::string yy, today;
};

TEST_F(CashClosingFormTest, AClosingEmptiesTheDeskAndListsItsItemsWithTheDesksBalances) {
    TPzarFm& form = open();
    EXPECT_EQ(ui::utf8(form.L_IG->text()), today);
    EXPECT_EQ(ui::utf8(form.E_FT->text()), "0");
    const int first = firstClosingAndLaterItems(form);
    chooseDesk(form);
    EXPECT_EQ(ui::utf8(form.L_egyenleg->text()), "115 160");
    EXPECT_EQ(ui::utf8(form.L_TOL->text()), today);
    // Choosing the desk offers the number of its last closing for a reprint.
    EXPECT_EQ(ui::utf8(form.e_datum->text()), std::to_string(first));

    form.CB_kibizonylat->setChecked(true);
    // Keeping 15 160 of the 115 160 makes the closing pay out 100 000.
    form.E_FT->setText("15160");
    answers = {0, 1};  // start; no voucher print
    test::PreviewCatcher catcher;
    form.B_ZARClick();
    // The inner parentheses are needed: the preprocessor would split the braced list at its comma
    // and see too many macro arguments.
    EXPECT_EQ(questions, (Lines{finance::kStartClosingQuestion, finance::kPrintPaymentQuestion}));
    EXPECT_EQ(messages, Lines{});
    ASSERT_EQ(catcher.shown.size(), 1u);
    const report::PreparedReport& list = catcher.shown[0];
    // Closings have a counter of their own, so this number equals that of the second receipt
    // without clashing with it.
    const int second = std::stoi(yy + "00002");
    EXPECT_EQ(test::overlappingTexts(list), Lines{});
    EXPECT_EQ(test::textOf(list, "qrs_cim"), "Pénztár Zárás");
    EXPECT_EQ(test::textOf(list, "L_hivparam"),
              " Zárás dátuma: " + today + "     Zárás sorszáma: " + std::to_string(second) +
                  "       Pénztár: Pénztár 1");
    // The receipt, the payment and the emptying payment, the desk's second.
    EXPECT_EQ(texts(list, "qrdb_pbizonylat"), (Lines{yy + "00002", yy + "00001", yy + "00002"}));
    EXPECT_EQ(texts(list, "L_bevetel"), (Lines{"12 700", "0", "0"}));
    EXPECT_EQ(texts(list, "L_kiadas"), (Lines{"0", "2 540", "100 000"}));
    EXPECT_EQ(texts(list, "L_bevdeviza"), (Lines{"HUF", "HUF", "HUF"}));
    EXPECT_EQ(test::textOf(list, "L_sumbevetel"), "12 700");
    EXPECT_EQ(test::textOf(list, "L_sumkiadas"), "102 540");
    // 100 000 + 5 000 of the first closing; then 12 700 - 102 540.
    EXPECT_EQ(test::textOf(list, "L_nyito"), "105 000");
    EXPECT_EQ(test::textOf(list, "L_forgalom"), "-89 840");
    // The opening and the turnover must give the amount kept: 105 000 - 89 840 = 15 160.
    EXPECT_EQ(test::textOf(list, "L_zaro"), "15 160");
    // Receipts less payments: 10 000 - 2 000 net, 2 700 - 540 VAT and 12 700 - 2 540 gross. The
    // emptying payment adds nothing to these. The VAT box was not touched, so the band relies on
    // being on when the form opens.
    EXPECT_EQ(test::textOf(list, "L_afaalap"), "8 000");
    EXPECT_EQ(test::textOf(list, "L_afaertek"), "2 160");
    EXPECT_EQ(test::textOf(list, "L_afabrutto"), "10 160");
    EXPECT_EQ(ui::utf8(form.E_PENZTAR->text()), "");
    EXPECT_EQ(ui::utf8(form.L_egyenleg->text()), "");

    // The reprint of either closing: its own items and opening; the VAT band as switched.
    const struct {
        int number;
        bool vat;
        Lines numbers;
        const char* opening;
        const char* closing;
    } reprints[] = {
        {second, true, {yy + "00002", yy + "00001", yy + "00002"}, "105 000", "15 160"},
        {first, false, {yy + "00001"}, "100 000", "105 000"},
    };
    for (const auto& r : reprints) {
        SCOPED_TRACE(r.number);
        // The closing left the desk field empty, so the desk is chosen again. This has to come
        // before the number is set, because choosing writes the last closing's number into
        // e_datum.
        chooseDesk(form);
        form.e_datum->setText(ui::qs(std::to_string(r.number)));
        form.CB_AFALISTA->setChecked(r.vat);
        form.b_nyomtatClick();
        const report::PreparedReport& again = catcher.shown.back();
        EXPECT_EQ(texts(again, "qrdb_pbizonylat"), r.numbers);
        EXPECT_EQ(test::textOf(again, "L_nyito"), r.opening);
        EXPECT_EQ(test::textOf(again, "L_zaro"), r.closing);
        EXPECT_EQ(test::textOf(again, "L_afaalap"), r.vat ? "8 000" : "");
    }
    // One list from the closing and one from each reprint.
    EXPECT_EQ(catcher.shown.size(), 3u);
    form.B_VISSZAClick();
    EXPECT_FALSE(form.QR_PPegyenleg2().VatBand);
}

// Each row stops at a different check, and its expected questions and messages show how far the
// click got. The desk holds 100 000 + 20 000, so 120 001 is the smallest whole amount that is too
// much to keep. An answer of 1 declines.
TEST_F(CashClosingFormTest, RefusalsAndQuestionsStopTheClosingBeforeAnythingIsWritten) {
    TPzarFm& form = open();
    pay("PP+", 20000, "2026.01.10");
    const struct {
        const char* name;
        bool chooseDesk;
        bool empty;
        const char* keep;
        std::vector<int> answers;
        Lines questions;
        Lines messages;
    } cases[] = {
        {"no desk", false, true, "0", {}, {}, {finance::kChooseDeskMessage}},
        {"keeping more than the balance",
         true,
         true,
         "120001",
         {},
         {},
         {finance::kKeepTooMuchMessage}},
        {"keeping no number", true, true, "sok", {}, {}, {finance::kKeepAmountMessage}},
        {"not emptied and not confirmed",
         true,
         false,
         "0",
         {1},
         {finance::kNoEmptyingQuestion},
         {}},
        {"not started", true, true, "0", {1}, {finance::kStartClosingQuestion}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Hiding and showing the form again starts each row from a newly shown form; the row
        // without a desk comes first, before any has been chosen.
        form.hide();
        form.showNonModal();
        if (c.chooseDesk) chooseDesk(form);
        form.CB_kibizonylat->setChecked(c.empty);
        form.E_FT->setText(c.keep);
        answers = c.answers;
        questions.clear();
        messages.clear();
        form.B_ZARClick();
        EXPECT_EQ(questions, c.questions);
        EXPECT_EQ(messages, c.messages);
    }
    // The counters' names begin with the desk. The receipt's own counter is left out, as storing
    // the receipt has used it; no row for the other two means that neither a closing nor a payment
    // number was taken.
    EXPECT_EQ(column("SELECT COUNT(*) FROM SORSZAM WHERE TRIM(FAJTA) IN ('1PZAR', '1PP-')"),
              Lines{"0"});
    // The single row is the receipt, still bound to no closing; an emptying payment would show up
    // as a second row.
    EXPECT_EQ(column("SELECT COALESCE(PZAR, 0) FROM PENZUGY"), Lines{"0"});
}

// Another workstation pays 30 000 from the desk after the desk was chosen: the amount to keep
// passes the form's check against the balance it shows, and the closing, counting the desk again
// under its lock, refuses it. The form says why, writes nothing and shows the desk as it is now.
TEST_F(CashClosingFormTest, AClosingRefusedUnderTheDesksLockShowsTheDeskAgain) {
    TPzarFm& form = open();
    chooseDesk(form);
    EXPECT_EQ(ui::utf8(form.L_egyenleg->text()), "100 000");
    const std::string invoice =
        storeDocument({.type = "BBK", .gross = 30000, .supplierNumber = "SZ-1"});
    {
        const std::unique_ptr<core::Td> other = anotherWorkstation();
        finance::TP elsewhere{*other};
        finance::CashEntry payment = test::CashLineSettling(*other, "BBK", invoice);
        payment.Teljkelt = "2026.03.10";
        // Leaves 70 000 in the desk while the form still shows 100 000. The 80 000 kept below lies
        // between the two, so it passes the form's check and fails only at the recount.
        payment.Ertek = "30000";
        ASSERT_TRUE(finance::StoreCashLine(elsewhere, test::OfferedCashDesk(*other, "1"), payment,
                                           core::EditMode::Insert, nullptr));
    }
    form.CB_kibizonylat->setChecked(true);
    form.E_FT->setText("80000");
    answers = {0, 1};  // start; no voucher print
    test::PreviewCatcher catcher;
    form.B_ZARClick();
    // The refusal comes after the start question and before the voucher question, so the second
    // answer stays unused.
    EXPECT_EQ(questions, Lines{finance::kStartClosingQuestion});
    EXPECT_EQ(catcher.shown.size(), 0u);
    EXPECT_EQ(messages, Lines{finance::KeepAboveBalanceMessage(70000)});
    EXPECT_EQ(ui::utf8(form.E_PENZTAR->text()), "1");
    EXPECT_EQ(ui::utf8(form.L_egyenleg->text()), "70 000");
    EXPECT_EQ(column("SELECT COUNT(*) FROM SORSZAM WHERE TRIM(FAJTA) = '1PZAR'"), Lines{"0"});
    EXPECT_EQ(column("SELECT COALESCE(PZAR, 0) FROM PENZUGY"), Lines{"0"});
}

// An empty closing still takes a number and prints no list. In the second round the desk has no
// items either, so the same message comes, but the emptying payment of 100 000 - 40 000 = 60 000
// gives the list its one line.
TEST_F(CashClosingFormTest, AClosingWithNothingToTakeSaysSoAndStillCounts) {
    TPzarFm& form = open();
    chooseDesk(form);
    form.CB_kibizonylat->setChecked(false);
    answers = {0, 0};
    test::PreviewCatcher catcher;
    form.B_ZARClick();
    EXPECT_EQ(messages, (Lines{finance::kNothingToCloseMessage, finance::kNothingToPrintMessage}));
    EXPECT_EQ(catcher.shown.size(), 0u);
    EXPECT_EQ(column("SELECT UTOLSO FROM SORSZAM WHERE TRIM(FAJTA) = '1PZAR'"), Lines{"1"});

    // Emptied, the payment alone makes the closing, and its voucher is offered for printing.
    chooseDesk(form);
    form.CB_kibizonylat->setChecked(true);
    form.E_FT->setText("40000");
    answers = {0, 0};
    messages.clear();
    form.B_ZARClick();
    EXPECT_EQ(messages, Lines{finance::kNothingToCloseMessage});
    EXPECT_EQ(printing::UnregisteredVoucherCalls().back(), "PP- " + yy + "00001 1 preview");
    ASSERT_EQ(catcher.shown.size(), 1u);
    EXPECT_EQ(texts(catcher.shown[0], "qrdb_pbizonylat"), Lines{yy + "00001"});
    EXPECT_EQ(texts(catcher.shown[0], "L_kiadas"), Lines{"60 000"});
}

TEST_F(CashClosingFormTest, CancelledAndCancellingItemsShowTheirMarks) {
    TPzarFm& form = open();
    const std::string cancelled = pay("PP+", 3000, "2026.01.10");
    // The cancellation is an item of its own, so the list has three lines: the cancelled receipt
    // marked /X, the cancelling one /S and the valid one unmarked.
    const std::string cancelling = cancelCash("PP+", cancelled);
    const std::string valid = pay("PP+", 1000, "2026.01.11");
    chooseDesk(form);
    form.CB_kibizonylat->setChecked(false);
    form.CB_AFALISTA->setChecked(false);
    answers = {0, 0};
    test::PreviewCatcher catcher;
    form.B_ZARClick();
    ASSERT_EQ(catcher.shown.size(), 1u);
    EXPECT_EQ(texts(catcher.shown[0], "qrdb_pbizonylat"),
              (Lines{cancelled + " /X", cancelling + " /S", valid}));
    // The cancelled pair adds nothing to the total, which is the valid receipt alone.
    EXPECT_EQ(test::textOf(catcher.shown[0], "L_sumbevetel"), "1 000");
    // With the VAT box off the band is not printed, and its element reads as empty text.
    EXPECT_EQ(test::textOf(catcher.shown[0], "L_afaalap"), "");
}

}  // namespace
