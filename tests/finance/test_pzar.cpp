#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/altproc.h"
#include "core/bizonylatszam.h"
#include "core/cashdeskaccess.h"
#include "core/cashvoucher.h"
#include "core/dat.h"
#include "finance/financeitems.h"
#include "finance/ptfel.h"
#include "finance/pzar.h"
#include "financefixture.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"
#include "storedcash.h"
#include "testdb.h"

using namespace zerib;
using finance::CashDesk;

namespace {

using Lines = std::vector<std::string>;

// Closings of the demo's forint desk "1" (opening 100 000 from the first of January) and a euro
// desk "E"; the closing date is today, as the form sets it.
class CashClosingTest : public test::FinanceFixture {
  protected:
    CashClosingTest() {
        setCashDesk("1", "2026.01.01", 100000);
        setCashDesk("E", "2026.01.01", 500, "EUR");
        today = core::TodayText();
        yy = td.WorkingYear.substr(2, 2);
    }

    CashDesk desk(const std::string& code) {
        std::optional<CashDesk> d = finance::ClosableDesk(td, code);
        EXPECT_TRUE(d.has_value()) << code;
        return d.value_or(CashDesk{});
    }
    // A voucher of the desk paying a document stored for it; its number.
    std::string pay(const std::string& kind, double amount, const std::string& date,
                    const std::string& deskCode = "1", bool taxed = false) {
        return payNewDocument(
            {.kind = kind, .amount = amount, .date = date, .desk = deskCode, .taxed = taxed});
    }
    finance::ClosingResult close(const std::string& deskCode, std::optional<double> keep) {
        const CashDesk d = desk(deskCode);
        auto result =
            finance::CloseCashDesk(P, d, today, finance::ReadClosingDeskState(P, d, today), keep);
        EXPECT_TRUE(result.has_value());
        return result.value_or(finance::ClosingResult{});
    }
    // The desk's cash rows as "PTIPUS PBIZONYLAT FTIPUS PERTEK DEVIZANEM PZAR ZARDATUM".
    Lines rows(const std::string& deskCode = "1") {
        return column(
            "SELECT PTIPUS || ' ' || PBIZONYLAT || ' ' || FTIPUS || ' ' || CAST(PERTEK AS "
            "INTEGER) || ' ' || COALESCE(DEVIZANEM, '-') || ' ' || COALESCE(PZAR, 0) || ' ' || "
            "COALESCE(ZARDATUM, '-') FROM PENZUGY WHERE PENZTARKOD = '" +
            deskCode + "' ORDER BY PTIPUS, PBIZONYLAT");
    }
    // The closing list's voucher numbers as printed.
    Lines listed(const std::string& deskCode, int number, const std::string& date) {
        db::Query q(td.db1, "q_zarlista");
        refusal = finance::OpenClosingList(q, td, deskCode, number, date);
        Lines numbers;
        for (; q.Active() && !q.Eof(); q.Next())
            numbers.push_back(finance::ClosingListNumber(q.FieldByName("PBIZONYLAT").AsString(),
                                                         q.FieldByName("STORNOJEL").AsString()));
        return numbers;
    }
    Lines counters() {
        return column(
            "SELECT TRIM(FAJTA) || ' ' || UTOLSO FROM SORSZAM WHERE TRIM(FAJTA) IN ('1PZAR', "
            "'1PP-') "
            "ORDER BY FAJTA");
    }

    std::string today, yy;
    std::string refusal;  // the closing list's last refusal
};

TEST_F(CashClosingTest, AClosingTakesTheOpenItemsUpToItsDayAndEmptiesTheDeskIntoTheSameClosing) {
    const std::string receipt = pay("PP+", 30000, "2026.02.01");
    const std::string payment = pay("PP-", 10000, "2026.02.02");
    // Dated after the closing day: left out of its balance, and so left to a later closing.
    const std::string later = pay("PP+", 7000, "2099.01.01");
    const std::string euro = pay("PP+", 900, "2026.01.15", "E");
    // Each kind of each desk has its own counter.
    EXPECT_EQ((Lines{receipt, payment, later, euro}),
              (Lines{yy + "00001", yy + "00001", yy + "00002", yy + "00001"}));
    const CashDesk one = desk("1");
    const finance::ClosingDeskState state = finance::ReadClosingDeskState(P, one, today);
    EXPECT_DOUBLE_EQ(state.Balance, 120000);  // 100 000 + 30 000 - 10 000
    EXPECT_EQ(state.LastNumber, "");
    EXPECT_EQ(finance::UnclosedCashItems(td, "1", today), 2);
    EXPECT_EQ(finance::UnclosedCashItems(td, "1", "2099.01.01"), 3);

    const auto result = finance::CloseCashDesk(P, one, today, state, 20000);
    ASSERT_TRUE(result.has_value());
    const int number = std::stoi(yy + "00001");
    EXPECT_EQ(result->Number, number);
    EXPECT_EQ(result->Marked, 2);
    // The emptying payment draws the desk's next payment number.
    EXPECT_EQ(result->PaymentNumber, yy + "00002");
    const std::string closed = " " + std::to_string(number) + " " + today;
    EXPECT_EQ(rows(), (Lines{"PP+ " + receipt + " EBN 30000 HUF" + closed,
                             "PP+ " + later + " EBN 7000 HUF 0 -",
                             "PP- " + payment + " BBK 10000 HUF" + closed,
                             "PP- " + result->PaymentNumber + " XPK 100000 HUF" + closed}));
    EXPECT_EQ(column("SELECT FBIZONYLAT || ' ' || SZAMLASZAM || ' ' || SZOVEG || ' ' || EV FROM "
                     "PENZUGY WHERE FTIPUS = 'XPK'"),
              Lines{"1PZAR - Pénztár zárás " + today.substr(0, 4)});
    // The euro desk was not touched.
    EXPECT_EQ(rows("E"), Lines{"PP+ " + euro + " EBN 900 EUR 0 -"});
    EXPECT_EQ(listed("1", number, today), (Lines{receipt, payment, result->PaymentNumber}));
    // The list ends on what the desk holds after the closing: 100 000 + 30 000 - 10 000
    // - 100 000.
    EXPECT_DOUBLE_EQ(P.CashDeskBalanceBeforeClosing("1", number + 1), 20000);

    const finance::ClosingDeskState after = finance::ReadClosingDeskState(P, one, today);
    EXPECT_DOUBLE_EQ(after.Balance, 20000);
    EXPECT_EQ(after.LastDate, today);
    EXPECT_EQ(after.LastNumber, std::to_string(number));
    EXPECT_EQ(finance::ClosingDate(td, "1", number), today);
    EXPECT_EQ(finance::ClosingDate(td, "1", number + 1), std::nullopt);
    EXPECT_EQ(finance::ClosingDate(td, "E", number), std::nullopt);

    // The closing of its day takes the later receipt.
    const finance::ClosingDeskState then = finance::ReadClosingDeskState(P, one, "2099.01.01");
    EXPECT_DOUBLE_EQ(then.Balance, 27000);
    const auto next = finance::CloseCashDesk(P, one, "2099.01.01", then, std::nullopt);
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(next->Marked, 1);
    EXPECT_EQ(listed("1", next->Number, "2099.01.01"), Lines{later});
    EXPECT_DOUBLE_EQ(P.CashDeskBalanceBeforeClosing("1", next->Number + 1), 27000);
}

TEST_F(CashClosingTest, AClosingWithoutItemsStillDrawsItsNumber) {
    const struct {
        const char* name;
        std::optional<double> keep;
        bool payment;
    } cases[] = {
        {"no emptying payment", std::nullopt, false},
        {"keeping the whole balance", 100000, false},
        {"an emptying payment", 40000, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const finance::ClosingResult r = close("1", c.keep);
        EXPECT_EQ(r.Number, std::stoi(yy + "0000" + std::to_string(++n)));
        EXPECT_EQ(r.Marked, 0);
        EXPECT_EQ(r.PaymentNumber, c.payment ? yy + "00001" : "");
        EXPECT_EQ(listed("1", r.Number, today), c.payment ? Lines{yy + "00001"} : Lines{});
    }
    EXPECT_EQ(rows(), Lines{"PP- " + yy + "00001 XPK 60000 HUF " + yy + "00003 " + today});
}

TEST_F(CashClosingTest, TheAmountToKeepIsANumberWithinTheBalance) {
    const struct {
        const char* text;
        std::optional<double> keep;
        const char* message;
    } cases[] = {
        {"20000", 20000, ""},
        {" 0 ", 0, ""},
        {"120000", 120000, ""},
        {"120001", std::nullopt, finance::kKeepTooMuchMessage},
        {"150000", std::nullopt, finance::kKeepTooMuchMessage},
        {"", std::nullopt, finance::kKeepAmountMessage},
        {"húszezer", std::nullopt, finance::kKeepAmountMessage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const finance::KeepAmountCheck check = finance::CheckKeepAmount(c.text, 120000);
        EXPECT_EQ(check.Keep, c.keep);
        EXPECT_EQ(check.Message, c.message);
    }
}

TEST_F(CashClosingTest, AUserClosesOnlyTheDesksTheCashEntryOffers) {
    setCashDesk("2", "2026.01.01", 0);
    const struct {
        const char* name;
        bool perUser;
        const char* userDesk;
        const char* closable;  // of "1", "2", "E"
    } cases[] = {
        {"no desks per user", false, "", "1 2 E"},
        {"per user, every desk", true, "*", "1 2 E"},
        {"per user, desk 2", true, "2", "2"},
        {"per user, no desk", true, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        td.CashDeskPerUser = c.perUser;
        td.UserCashDesk = c.userDesk;
        std::string closable;
        for (const char* code : {"1", "2", "E"})
            if (finance::ClosableDesk(td, code))
                closable += closable.empty() ? code : std::string(" ") + code;
        EXPECT_EQ(closable, c.closable);
        // The desk pick lists the same desks.
        const core::PickFilter filter = finance::ClosableDeskFilter(td);
        db::Query q(td.db1, "q_pick");
        q.SQL().Assign({"SELECT KOD FROM SZ_PENZTAR " + filter.where +
                        " AND KOD IN ('1', '2', 'E') "
                        "ORDER BY KOD"});
        for (const auto& [name, value] : filter.values) q.ParamByName(name).SetAsString(value);
        q.Open();
        std::string picked;
        for (; !q.Eof(); q.Next())
            picked += (picked.empty() ? "" : " ") + q.FieldByName("KOD").AsString();
        EXPECT_EQ(picked, c.closable);
    }
}

// The closing checks the user's desk restriction itself, not only the desk pick: a user who
// may not work with the desk closes nothing, draws no number and is told why.
TEST_F(CashClosingTest, OnlyAUserWhoMayWorkWithTheDeskClosesIt) {
    setCashDesk("2", "2026.01.01", 0);
    const CashDesk one = desk("1");
    const std::string refused = std::string(core::kCashDeskNoRightText) + "\nPénztár: 1";
    const struct {
        const char* name;
        bool perUser;
        const char* userDesk;
        bool allowed;
    } cases[] = {
        {"per user, desk 2", true, "2", false}, {"per user, no desk", true, "", false},
        {"per user, desk 1", true, "1", true},  {"per user, every desk", true, "*", true},
        {"no desks per user", false, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        td.CashDeskPerUser = false;
        pay("PP+", 1000, today);
        const Lines before = rows();
        const Lines countersBefore = counters();
        td.CashDeskPerUser = c.perUser;
        td.UserCashDesk = c.userDesk;
        std::string refusal;
        const std::optional<finance::ClosingResult> result = finance::CloseCashDesk(
            P, one, today, finance::ReadClosingDeskState(P, one, today), 0.0, &refusal);
        EXPECT_EQ(result.has_value(), c.allowed);
        if (c.allowed) {
            EXPECT_EQ(refusal, "");
            EXPECT_FALSE(result->PaymentNumber.empty()) << "the desk emptied";
        } else {
            EXPECT_EQ(refusal, refused);
            EXPECT_EQ(rows(), before) << "nothing marked or paid";
            EXPECT_EQ(counters(), countersBefore) << "no number drawn";
        }
    }
    td.CashDeskPerUser = false;
}

// The reprint of a closing by its desk and number holds the user's desk restriction itself,
// not only through the desks the pick offers: another's desk's closing is neither looked for
// nor listed, and the user is told why.
TEST_F(CashClosingTest, OnlyAUserWhoMayWorkWithTheDeskReprintsItsClosing) {
    setCashDesk("2", "2026.01.01", 0);
    const std::string receipt = pay("PP+", 1000, today);
    const finance::ClosingResult closing = close("1", std::nullopt);
    const std::string refused = std::string(core::kCashDeskNoRightText) + "\nPénztár: 1";
    const struct {
        const char* name;
        bool perUser;
        const char* userDesk;
        std::string refusal;
    } cases[] = {
        {"no desks per user", false, "", ""},     {"per user, every desk", true, "*", ""},
        {"per user, desk 1", true, "1", ""},      {"per user, desk 2", true, "2", refused},
        {"per user, no desk", true, "", refused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        td.CashDeskPerUser = c.perUser;
        td.UserCashDesk = c.userDesk;
        std::string why;
        const std::optional<std::string> date = finance::ClosingDate(td, "1", closing.Number, &why);
        EXPECT_EQ(why, c.refusal);
        EXPECT_EQ(date, c.refusal.empty() ? std::optional<std::string>(today) : std::nullopt);
        EXPECT_EQ(listed("1", closing.Number, today), c.refusal.empty() ? Lines{receipt} : Lines{});
        EXPECT_EQ(refusal, c.refusal);
    }
    td.CashDeskPerUser = false;
}

TEST_F(CashClosingTest, AForeignDeskIsEmptiedInItsOwnCurrency) {
    pay("PP+", 250.5, "2026.02.01", "E");
    const finance::ClosingResult r = close("E", 50);
    EXPECT_EQ(r.Marked, 1);
    EXPECT_EQ(
        column(
            "SELECT DEVIZANEM || ' ' || CAST(ERTEK * 10 AS INTEGER) || ' ' || CAST(PERTEK * 10 AS "
            "INTEGER) FROM PENZUGY WHERE "
            "FTIPUS = 'XPK'"),
        Lines{"EUR 7005 7005"});
}

TEST_F(CashClosingTest, AFailedEmptyingPaymentLeavesTheDeskAsItWas) {
    pay("PP+", 30000, "2026.02.01");
    close("1", std::nullopt);
    pay("PP+", 5000, "2026.02.02");
    const Lines before = rows();
    const Lines countersBefore = counters();
    ASSERT_EQ(countersBefore, Lines{"1PZAR 1"});
    ddl("CREATE EXCEPTION E_TEST_CLOSING 'emptying refused'");
    ddl("CREATE TRIGGER T_TEST_CLOSING FOR PENZUGY BEFORE INSERT AS BEGIN IF (NEW.FTIPUS = "
        "'XPK') THEN EXCEPTION E_TEST_CLOSING; END");
    const CashDesk one = desk("1");
    const finance::ClosingDeskState state = finance::ReadClosingDeskState(P, one, today);
    ASSERT_DOUBLE_EQ(state.Balance, 135000);
    EXPECT_THROW(finance::CloseCashDesk(P, one, today, state, 0), db::DatabaseError);
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(counters(), countersBefore);
    ddl("DROP TRIGGER T_TEST_CLOSING");
    const auto result = finance::CloseCashDesk(P, one, today, state, 0);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->Number, std::stoi(yy + "00002"));
    EXPECT_EQ(counters(), (Lines{"1PP- 1", "1PZAR 2"}));
}

// Another workstation pays from the desk or closes it after this one read the desk's state for
// its closing. The closing locks the desk as a payment does and counts it again: it empties what
// the desk holds then, and it refuses with nothing written when the desk was closed meanwhile or
// holds less than the amount to keep. Each case on a desk of its own holding 100 000 (95 000
// opening and a receipt of 5 000); the other workstation's payment of a supplier's invoice is
// stored by its cash entry, its closing by the closing, each on its own connection.
TEST_F(CashClosingTest, AClosingEmptiesWhatTheDeskHoldsWhenItIsMade) {
    enum class Meanwhile { Payment, Closing };
    const struct {
        const char* name;
        const char* desk;
        Meanwhile meanwhile;
        const char* paid;  // the other workstation's payment, as typed
        double keep;
        std::string refusal;  // empty: closed
        Lines payouts;        // the desk's emptying payments, in fillér
        Lines counters;       // the desk's counters after, without the desk's code
        int unclosed;         // items no closing took
        double after;         // the desk's balance after
    } cases[] = {
        {"a payment meanwhile",
         "2",
         Meanwhile::Payment,
         "30000",
         0,
         "",
         {"7000000"},
         {"PP- 2", "PZAR 1"},
         0,
         0},
        {"a payment with fillér meanwhile",
         "3",
         Meanwhile::Payment,
         "29999,5",
         10000,
         "",
         {"6000050"},
         {"PP- 2", "PZAR 1"},
         0,
         10000},
        {"a closing meanwhile",
         "4",
         Meanwhile::Closing,
         "",
         0,
         finance::kClosedMeanwhileMessage,
         {"10000000"},
         {"PP- 1", "PZAR 1"},
         0,
         0},
        {"keeping more than is left",
         "5",
         Meanwhile::Payment,
         "30000",
         80000,
         "A pénztár egyenlege közben megváltozott, most 70 000. Ennél több pénz nem maradhat a "
         "pénztárban, a zárás nem készült el.",
         {},
         {"PP- 1"},
         2,
         70000},
    };
    const std::unique_ptr<core::Td> other = anotherWorkstation();
    finance::TP elsewhere{*other};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setCashDesk(c.desk, "2026.01.01", 95000);
        pay("PP+", 5000, "2026.03.10", c.desk);
        const CashDesk ours = desk(c.desk);
        const CashDesk theirs = test::OfferedCashDesk(*other, c.desk);
        // Both workstations read the desk before either stores anything.
        const finance::ClosingDeskState read = finance::ReadClosingDeskState(P, ours, today);
        const finance::ClosingDeskState readThere =
            finance::ReadClosingDeskState(elsewhere, theirs, today);
        ASSERT_DOUBLE_EQ(read.Balance, 100000);
        ASSERT_LE(c.keep, read.Balance);  // as the form checks it

        if (c.meanwhile == Meanwhile::Payment) {
            const std::string invoice = storeDocument(
                {.type = "BBK", .gross = 30000, .supplierNumber = std::string("SZ-") + c.desk});
            finance::CashEntry payment = test::CashLineSettling(*other, "BBK", invoice);
            payment.Teljkelt = "2026.03.10";
            payment.Ertek = c.paid;
            std::string refusal;
            ASSERT_TRUE(finance::StoreCashLine(elsewhere, theirs, payment, core::EditMode::Insert,
                                               nullptr, &refusal))
                << refusal;
        } else {
            ASSERT_TRUE(finance::CloseCashDesk(elsewhere, theirs, today, readThere, 0));
        }

        std::string refusal;
        const auto result = finance::CloseCashDesk(P, ours, today, read, c.keep, &refusal);
        EXPECT_EQ(result.has_value(), c.refusal.empty());
        EXPECT_EQ(refusal, c.refusal);
        EXPECT_EQ(column("SELECT CAST(ERTEK * 100 AS INTEGER) FROM PENZUGY WHERE FTIPUS = 'XPK' "
                         "AND PENZTARKOD = '" +
                         std::string(c.desk) + "'"),
                  c.payouts);
        Lines counters;
        for (const std::string& counter : c.counters) counters.push_back(c.desk + counter);
        EXPECT_EQ(column("SELECT TRIM(FAJTA) || ' ' || UTOLSO FROM SORSZAM WHERE TRIM(FAJTA) IN "
                         "('" +
                         std::string(c.desk) + "PZAR', '" + c.desk + "PP-') ORDER BY FAJTA"),
                  counters);
        EXPECT_EQ(finance::UnclosedCashItems(td, c.desk, today), c.unclosed);
        EXPECT_DOUBLE_EQ(finance::ReadClosingDeskState(P, ours, today).Balance, c.after);
    }
}

// Another workstation writes a cash row of the desk while the desk's closing is being made: a
// receipt or a payment at the cash entry, the voucher the store of an invoice paid in cash
// writes, the change or the storno of the day's receipt. Its row is either counted by the
// closing or left to the next one, never taken by a closing that did not count it: what the
// closings took leaves in the desk exactly what this one kept, and the next closing's list opens
// with that. Each case on a desk of its own, closed once before, holding 102 000 (95 000 opening,
// a closed receipt of 5 000 and the day's receipt of 2 000); the closing keeps 10 000. The
// closing is held between its count and its marks: a third connection draws the desk's next
// closing number in a transaction it leaves open (the counter's row held, as any draw holds
// it), and gives it back once the other workstation has written its row or waits for the desk.
TEST_F(CashClosingTest, ARowWrittenWhileTheDeskIsClosedIsCountedOrLeftToTheNextClosing) {
    enum class Writer { Receipt, Payment, CashInvoice, Change, Storno };
    const struct {
        const char* name;
        const char* desk;
        Writer writer;
        std::string refusal;  // what the other workstation is told; empty: written
        int unclosed;         // the desk's items left to the next closing
        double holds;         // what the desk holds after both
    } cases[] = {
        {"a receipt at the cash entry", "2", Writer::Receipt, "", 1, 13000},
        // A payment took the desk's lock before too: it waits, and the closing leaves it over.
        {"a payment at the cash entry", "3", Writer::Payment, "", 1, 7000},
        {"the voucher of an invoice paid in cash", "4", Writer::CashInvoice, "", 1, 13000},
        {"a change of the day's receipt", "5", Writer::Change, finance::kClosedMessage, 0, 10000},
        {"a storno of the day's receipt", "6", Writer::Storno, "", 1, 8000},
    };
    // The documents' store makes no voucher: the cash invoice's is written by the other
    // workstation, by the routine the store writes it with.
    exec("UPDATE CEG SET PENZTARAUT = 'N'");
    core::Td::ReopenQuery(td.q_ceg);
    const std::unique_ptr<core::Td> other = anotherWorkstation();
    const std::unique_ptr<core::Td> drawing = anotherWorkstation();
    const std::unique_ptr<db::Connection> watch = database.connect("watch");
    finance::TP elsewhere{*other};
    const auto attachment = [](core::Td& on) {
        return test::count(on.db1, "SELECT CURRENT_CONNECTION FROM RDB$DATABASE");
    };
    const std::int64_t closingAttachment = attachment(td);
    const std::int64_t writingAttachment = attachment(*other);
    // Whether the attachment runs a statement of both texts (waiting for a row another holds).
    const auto running = [&](std::int64_t on, const std::string& a, const std::string& b) {
        return test::count(*watch,
                           "SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$STATE <> 0 AND "
                           "MON$ATTACHMENT_ID = " +
                               std::to_string(on) + " AND MON$SQL_TEXT CONTAINING '" + a +
                               "' AND MON$SQL_TEXT CONTAINING '" + b + "'") > 0;
    };
    // Waits until reached holds, a minute at most; false when it never did.
    const auto eventually = [](const std::function<bool()>& reached) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!reached()) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string code = c.desk;
        setCashDesk(code, "2026.01.01", 95000);
        pay("PP+", 5000, "2026.03.10", code);
        close(code, std::nullopt);
        const std::string dayReceipt = pay("PP+", 2000, "2026.03.11", code);
        const CashDesk ours = desk(code);
        const CashDesk theirs = test::OfferedCashDesk(*other, code);
        const finance::ClosingDeskState read = finance::ReadClosingDeskState(P, ours, today);
        ASSERT_DOUBLE_EQ(read.Balance, 102000);

        // What the other workstation writes, prepared before the closing starts.
        std::function<std::string()> write;
        const auto entered = [&](finance::CashEntry e, core::EditMode mode,
                                 const finance::CashLine* loaded) {
            return [&elsewhere, &theirs, e, mode, loaded] {
                std::string refusal;
                finance::StoreCashLine(elsewhere, theirs, e, mode, loaded, &refusal);
                return refusal;
            };
        };
        finance::CashLine dayLine;
        {
            db::Query q(td.db1);
            q.SQL().Assign({finance::kq_egybizonylat});
            core::Td::OpenQueryParams(q, {"ptipus", "pbizonylat", "penztarkod"}, false,
                                      {std::string("PP+"), dayReceipt, code});
            ASSERT_FALSE(q.Eof());
            dayLine = finance::ReadCashLine(q);
        }
        switch (c.writer) {
            case Writer::Receipt:
            case Writer::Payment: {
                const bool receipt = c.writer == Writer::Receipt;
                const std::string type = receipt ? "EBN" : "BBK";
                const std::string invoice = storeDocument(
                    {.type = type, .gross = 3000, .supplierNumber = receipt ? "" : "SZ-" + code});
                finance::CashEntry e = test::CashLineSettling(*other, type, invoice);
                e.Teljkelt = "2026.03.11";
                e.Ertek = "3000";
                write = entered(e, core::EditMode::Insert, nullptr);
                break;
            }
            case Writer::CashInvoice: {
                const std::string invoice = storeDocument({.gross = 3000, .payMode = "1"});
                write = [&other, invoice, code] {
                    std::string voucher;
                    core::CreateDocCashVoucher(*other, "EBN", invoice, code, "", "", voucher);
                    return std::string();
                };
                break;
            }
            case Writer::Change: {
                finance::CashEntry e = finance::LoadCashEntry(*other, dayLine, theirs);
                e.Ertek = "1500";
                write = entered(e, core::EditMode::Modify, &dayLine);
                break;
            }
            case Writer::Storno:
                write = [&elsewhere, &theirs, dayReceipt] {
                    test::StornoCashVoucherOf(elsewhere, theirs, "PP+", dayReceipt);
                    return std::string();
                };
                break;
        }

        std::optional<db::Transaction> holding;
        holding.emplace(drawing->db1);
        ASSERT_NE(finance::NextFinanceDocNumber(*drawing, finance::CashClosingCounter(code)),
                  core::NoDocNumber);

        std::optional<finance::ClosingResult> closing;
        std::string refusal = "-";
        std::exception_ptr closingFailure, writingFailure;
        std::atomic<bool> closed = false, written = false;
        std::thread closer([&] {
            try {
                closing = finance::CloseCashDesk(P, ours, today, read, 10000);
            } catch (...) {
                closingFailure = std::current_exception();
            }
            closed = true;
        });
        // The closing has counted the desk once it waits for the counter.
        const bool counted = eventually(
            [&] { return closed || running(closingAttachment, "UPDATE SORSZAM", "UTOLSO"); });
        const bool heldBeforeMarks = !closed;
        std::thread writer([&] {
            try {
                refusal = write();
            } catch (...) {
                writingFailure = std::current_exception();
            }
            written = true;
        });
        const bool wrote = eventually(
            [&] { return written || running(writingAttachment, "SZ_PENZTAR", "WITH LOCK"); });
        holding->rollback();
        holding.reset();
        closer.join();
        writer.join();
        if (closingFailure) std::rethrow_exception(closingFailure);
        if (writingFailure) std::rethrow_exception(writingFailure);
        ASSERT_TRUE(counted && wrote);
        ASSERT_TRUE(heldBeforeMarks) << "the closing did not wait for its number";

        ASSERT_TRUE(closing.has_value());
        EXPECT_EQ(refusal, c.refusal);
        EXPECT_EQ(column("SELECT CAST(ERTEK AS INTEGER) FROM PENZUGY WHERE FTIPUS = 'XPK' AND "
                         "PENZTARKOD = '" +
                         code + "'"),
                  Lines{"92000"});
        EXPECT_DOUBLE_EQ(P.CashDeskBalanceBeforeClosing(code, closing->Number + 1), 10000);
        EXPECT_EQ(finance::UnclosedCashItems(td, code, today), c.unclosed);
        EXPECT_DOUBLE_EQ(finance::ReadClosingDeskState(P, ours, today).Balance, c.holds);
    }
}

TEST_F(CashClosingTest, TheVatTotalsFollowTheActiveVersionOfEachPaidDocument) {
    // A receipt for an invoice of two versions, a payment for a supplier's invoice, and a
    // cancelled receipt with its cancelling voucher, which cancel each other out.
    const std::string twoVersions = storeDocument({.gross = 800, .article = "S001"});
    storeNextVersion({.gross = 10000, .article = "S001"}, twoVersions);
    const std::string first = payCash("EBN", twoVersions, 12700, "2026.02.01");
    const std::string payment = pay("PP-", 2540, "2026.02.02", "1", true);  // 2 000 net
    // 5 000 net; the cancelling voucher keeps the date of the one it cancels.
    const std::string cancelled = pay("PP+", 6350, "2026.02.03", "1", true);
    const std::string cancelling = cancelCash("PP+", cancelled);
    const finance::ClosingResult r = close("1", std::nullopt);
    // net: 10 000 - 2 000 + 5 000 - 5 000; gross: 12 700 - 2 540 + 6 350 - 6 350
    const finance::ClosingVat vat = finance::ClosingVatTotals(td, "1", r.Number, today);
    EXPECT_DOUBLE_EQ(vat.Net, 8000);
    EXPECT_DOUBLE_EQ(vat.Gross, 10160);
    EXPECT_DOUBLE_EQ(vat.Vat, 2160);
    EXPECT_EQ(listed("1", r.Number, today),
              (Lines{first, payment, cancelled + " /X", cancelling + " /S"}));
}

// Invoices paid in parts at the desk: one of 12 700 (10 000 net) paid 5 000 and 7 700, one of
// 12 700 of which 6 350 is paid, and one of 1 270.40 (1 000.32 net) paid in full. Each counts
// with what its items pay of it: the first once, the second by half; the gross is the money
// received.
TEST_F(CashClosingTest, TheVatTotalsCountWhatTheItemsPayOfEachDocument) {
    const std::string inParts = storeDocument({.gross = 10000, .article = "S001"});
    payCash("EBN", inParts, 5000, "2026.02.01");
    payCash("EBN", inParts, 7700, "2026.02.02");
    const std::string half = storeDocument({.gross = 10000, .article = "S001"});
    payCash("EBN", half, 6350, "2026.02.03");
    const std::string fractions = storeDocument({.gross = 1000.32, .article = "S001"});
    const double fractionsGross =
        std::stod(column("SELECT BRUTTO FROM FORGFEJ WHERE TIPUS = 'EBN' AND BIZONYLAT = '" +
                         fractions + "'")
                      .at(0));
    payCash("EBN", fractions, fractionsGross, "2026.02.04");
    const finance::ClosingResult r = close("1", std::nullopt);
    const finance::ClosingVat vat = finance::ClosingVatTotals(td, "1", r.Number, today);
    const std::string fractionsNet = column(
        "SELECT NETTOFT FROM FORGFEJ WHERE TIPUS = 'EBN' AND BIZONYLAT = '" + fractions + "'")
                                         .at(0);
    EXPECT_DOUBLE_EQ(vat.Net, core::RoundDecimals(0, 15000 + std::stod(fractionsNet)));
    EXPECT_DOUBLE_EQ(vat.Gross, core::RoundDecimals(0, 12700 + 6350 + fractionsGross));
    EXPECT_DOUBLE_EQ(vat.Vat, vat.Gross - vat.Net);
}

TEST_F(CashClosingTest, AReprintNumberIsAPositiveInteger) {
    const struct {
        const char* text;
        int number;
    } cases[] = {{"2600001", 2600001}, {" 12 ", 12}, {"", -1}, {"12a", -1}, {"1.5", -1}};
    for (const auto& c : cases) EXPECT_EQ(finance::ReprintNumber(c.text), c.number) << c.text;
}

}  // namespace
