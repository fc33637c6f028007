/*
 * Tests CreateDocCashVoucher against a real database: each test stores a document header in
 * FORGFEJ, makes the call, then reads back the PENZUGY row, the paid marks and the SORSZAM
 * counters. A table of cases covers what a successful voucher looks like and when none is written,
 * and single tests cover column widths and the caller's transaction. A second table makes the
 * write fail in different places and expects voucher, marks and counter to be as they were before
 * the call. Company settings and schema changes have to be in place before the call under test, as
 * they decide its outcome.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/bizonylatszam.h"
#include "core/cashvoucher.h"
#include "numberingfixture.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"

using namespace zerib;
using core::CreateDocCashVoucher;

namespace {

// A stored document header as the document store leaves it: version 1 and an older version 2
// beside it, neither marked as paid. Paid in cash ("1") by default.
struct Doc {
    std::string tipus = "EBN";
    std::string bizonylat = "26N0012";
    // Deliberately not a multiple of 5, so cash rounding is visible: 12347 becomes 12345 on the
    // voucher.
    double brutto = 12347;
    double eloleg = 0;
    double sconto = 0;
    std::string stornojel = "N";
    std::string devizanem = "HUF";
    std::string fizmod = "1";
    // When filled, the voucher text names this number, without its outer spaces, in place of
    // bizonylat.
    std::string szamlaszam;
    std::string ugyfelnev = "Vevő Kft.";
};

// What one PENZUGY row holds.
struct VoucherRow {
    std::string ptipus, pbizonylat, penztarkod, devizanem, szoveg, cimzett, ugyfelnev, ugyfelkod;
    std::string teljkelt, bizkelt, ev, stornojel, juzer, bankkod, ktsghely;
    // PZAR, ATAD and SCONTO start at -1 because the tests expect 0 there: a 0 can then only have
    // come from the row that was read.
    int szemetke = 0, pzar = -1, atad = -1;
    double ertek = 0, pertek = 0, sconto = -1;
};

// Adds to the numbering fixture what a cash voucher needs: a stored document header, the company's
// settings, and readers for the rows and marks the call leaves. Session, counters, recorded
// messages and prepared answers are inherited.
class CashVoucherTest : public test::NumberingFixture {
  protected:
    // The user code set here is the one expected back in the JUZER column of each voucher.
    CashVoucherTest() { td.LoginUserCode = "ADM"; }

    // Inserts the header twice, differing only in VERZIO and AKTIV, so that a test can tell
    // whether both versions were marked paid or just the active one. Client code, year and date
    // are fixed in the SQL and come back in the checks as V001, 2026 and 2026.03.05.
    void store(const Doc& doc) {
        for (int verzio : {1, 2}) {
            db::Statement s(td.db1,
                            "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, EV, "
                            "BIZKELT, UGYFELKOD, UGYFELNEV, DEVIZANEM, BRUTTO, ELOLEG, SCONTO, "
                            "FIZMOD, SZAMLASZAM, SZAMLAJEL) VALUES (:tipus, :bizonylat, :verzio, "
                            ":aktiv, :stornojel, '2026', '2026.03.05', 'V001', :ugyfelnev, "
                            ":devizanem, :brutto, :eloleg, :sconto, :fizmod, :szamlaszam, 'N')");
            s.setParam("tipus", doc.tipus);
            s.setParam("bizonylat", doc.bizonylat);
            s.setParam("verzio", verzio);
            s.setParam("aktiv", verzio == 1 ? "I" : "N");
            s.setParam("stornojel", doc.stornojel);
            s.setParam("ugyfelnev", doc.ugyfelnev);
            s.setParam("devizanem", doc.devizanem);
            s.setParam("brutto", doc.brutto);
            s.setParam("eloleg", doc.eloleg);
            s.setParam("sconto", doc.sconto);
            s.setParam("fizmod", doc.fizmod);
            s.setParam("szamlaszam", doc.szamlaszam);
            s.execute();
        }
    }

    // The update has no WHERE, so it reaches every CEG row. Reopening q_ceg is needed because the
    // session reads the settings through that open query and would otherwise go on with the old
    // value. Both arguments are pasted into the SQL, so a value must not contain an apostrophe.
    void setCeg(const std::string& column, const std::string& value) {
        exec("UPDATE CEG SET " + column + " = '" + value + "'");
        core::Td::ReopenQuery(td.q_ceg);
    }

    // Finds vouchers by the document they belong to, not by their own number, so a row written
    // under an unexpected number still shows up. There is no ORDER BY: callers check the size
    // before they look at rows[0].
    std::vector<VoucherRow> vouchers(const Doc& doc) {
        db::Statement s(td.db1,
                        "SELECT PTIPUS, PBIZONYLAT, PENZTARKOD, DEVIZANEM, SZOVEG, CIMZETT, "
                        "UGYFELNEV, UGYFELKOD, TELJKELT, BIZKELT, EV, STORNOJEL, JUZER, BANKKOD, "
                        "KTSGHELY, SZEMETKE, PZAR, ATAD, ERTEK, PERTEK, SCONTO FROM PENZUGY WHERE "
                        "FTIPUS = :t AND FBIZONYLAT = :b");
        s.setParam("t", doc.tipus);
        s.setParam("b", doc.bizonylat);
        s.open();
        std::vector<VoucherRow> rows;
        while (s.fetch()) {
            VoucherRow r;
            // Must keep the order of the SELECT list, as values are fetched by position: columns 0
            // to 14 are these texts, 15 to 17 the integers, 18 to 20 the amounts. A column added
            // in one place has to be added at the same position in the other.
            std::string* texts[] = {&r.ptipus,   &r.pbizonylat, &r.penztarkod, &r.devizanem,
                                    &r.szoveg,   &r.cimzett,    &r.ugyfelnev,  &r.ugyfelkod,
                                    &r.teljkelt, &r.bizkelt,    &r.ev,         &r.stornojel,
                                    &r.juzer,    &r.bankkod,    &r.ktsghely};
            int i = 0;
            for (std::string* text : texts) *text = s.value(i++).asString();
            r.szemetke = static_cast<int>(s.value(i++).asInteger());
            r.pzar = static_cast<int>(s.value(i++).asInteger());
            r.atad = static_cast<int>(s.value(i++).asInteger());
            r.ertek = s.value(i++).asDouble();
            r.pertek = s.value(i++).asDouble();
            r.sconto = s.value(i++).asDouble();
            rows.push_back(r);
        }
        return rows;
    }

    // SZAMLAJEL of every version, version 1 first.
    std::vector<std::string> paidMarks(const Doc& doc) {
        return column("SELECT SZAMLAJEL FROM FORGFEJ WHERE TIPUS = '" + doc.tipus +
                      "' AND BIZONYLAT = '" + doc.bizonylat + "' ORDER BY VERZIO");
    }

    // The exact text the user is shown when a voucher fails. The number is the one already drawn,
    // or -1 when the failure came before any was drawn.
    std::string voucherMessage(const std::string& kind, const std::string& number, const Doc& doc) {
        return "Nem lehet ilyen bizonylatot csinálni: Pénztár=" + kind + " " + number +
               " forgfej=" + doc.tipus + " " + doc.bizonylat;
    }
};

// What the voucher of a document looks like, with the company's switches and the caller's
// arguments; no row expected means nothing written and no number drawn.
struct VoucherCase {
    const char* name;
    Doc doc;
    std::vector<std::pair<std::string, std::string>> ceg;  // CEG columns set first
    // Both "*" and an empty desk stand for the company's own desk, the PENZTARKOD of CEG.
    std::string desk = "1";
    // Empty means that a number is drawn from the desk's counter.
    std::string given;
    // Appended to the voucher text as it is, so it has to bring its own leading space.
    std::string suffix;
    std::optional<VoucherRow> expected;  // the fields compared: kind, number, desk, mark, amount, text
    // The number handed back to the caller, "-1" when nothing is written. It can differ from the
    // stored one: with a receipt letter the row holds 26B0001 while the caller gets 2600001.
    std::string voucherNumber;
    std::string counterKind;  // the counter drawn from (last 1 after it), or none drawn
};

// GoogleTest finds this overload by the argument's type and prints the case name in failures
// instead of the raw bytes of the struct.
void PrintTo(const VoucherCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<VoucherCase> voucherCases() {
    std::vector<VoucherCase> cases;
    // Builds the expected row for a forint voucher, where ERTEK and PERTEK agree. The currency is
    // left empty, which the test reads as HUF.
    auto row = [](std::string kind, std::string number, double amount, std::string text,
                  std::string desk = "1") {
        VoucherRow r;
        r.ptipus = std::move(kind);
        r.pbizonylat = std::move(number);
        r.ertek = amount;
        r.pertek = amount;
        r.szoveg = std::move(text);
        r.penztarkod = desk;
        // SZEMETKE is expected to hold the character code of the desk's first character: 49 for
        // desk "1", 50 for desk "2".
        r.szemetke = static_cast<unsigned char>(desk[0]);
        return r;
    };
    // Paid in cash: the rounding to 0 or 5 forints applies.
    cases.push_back({"CashInvoice",
                     Doc{},
                     {},
                     "1",
                     "",
                     "",
                     row("PP+", "2600001", 12345, "26N0012 sz. számla"),
                     "2600001",
                     "1PP+"});
    Doc storno;
    storno.stornojel = "S";
    // The outer spaces are there to be trimmed: the expected text starts directly with SZ-2026/12.
    storno.szamlaszam = " SZ-2026/12 ";
    cases.push_back({"StornoIsANegativeReceipt",
                     storno,
                     {},
                     "1",
                     "",
                     "",
                     row("PP+", "2600001", -12345, "SZ-2026/12 sz. számla STORNÓ"),
                     "2600001",
                     "1PP+"});
    // With BRASOLSPEC on, the same document gives the other voucher kind, a positive sign and the
    // unrounded 12347, and the number comes from the 1PP- counter.
    cases.push_back({"StornoInTheBrasolEditionIsAPositivePayment",
                     storno,
                     {{"BRASOLSPEC", "I"}},
                     "1",
                     "",
                     "",
                     row("PP-", "2600001", 12347, "SZ-2026/12 sz. számla STORNÓ"),
                     "2600001",
                     "1PP-"});
    Doc returned;
    // The document type alone turns the voucher into a payment and changes the wording to
    // "visszáru számla"; the amount stays positive.
    returned.tipus = "VBN";
    returned.brutto = 1000;
    cases.push_back({"ReturnIsAPayment",
                     returned,
                     {},
                     "1",
                     "",
                     " visszafizetés",
                     row("PP-", "2600001", 1000, "26N0012 sz. visszáru számla visszafizetés"),
                     "2600001",
                     "1PP-"});
    // What remains to be paid is 10 - 8 - 0.5 = 1.5 forints, too little for a voucher.
    Doc oneAndAHalf;
    oneAndAHalf.brutto = 10;
    oneAndAHalf.eloleg = 8;
    oneAndAHalf.sconto = 0.5;
    cases.push_back(
        {"OneAndAHalfForintsWriteNothing", oneAndAHalf, {}, "1", "", "", std::nullopt, "-1", ""});
    Doc zero;
    zero.brutto = 0;
    zero.devizanem = "EUR";
    cases.push_back(
        {"NothingInAnyCurrencyWritesNothing", zero, {}, "1", "", "", std::nullopt, "-1", ""});
    // Counterpart of the forint case above: 1.5 HUF writes nothing, yet 1 EUR does, so the
    // small-amount limit must not be applied to the bare number regardless of currency.
    Doc euro;
    euro.brutto = 1;
    euro.devizanem = "EUR";
    VoucherRow euroRow = row("PP+", "2600001", 1, "26N0012 sz. számla");
    euroRow.devizanem = "EUR";
    // The demo's desk holds forints: the euro is booked there at the day's rate of 400, as the
    // document carries no rate of its own.
    euroRow.pertek = 400;
    cases.push_back({"OneEuroIsWritten", euro, {}, "1", "", "", euroRow, "2600001", "1PP+"});
    // The lower-case "i" has to switch the setting on just as "I" does in the next case. The
    // letter takes the place of the first digit after the year: 2600001 is stored as 26B0001, and
    // a payment gets K instead of B.
    cases.push_back({"ReceiptLetter",
                     Doc{},
                     {{"KELLBEKI", "i"}},
                     "1",
                     "",
                     "",
                     row("PP+", "26B0001", 12345, "26N0012 sz. számla"),
                     "2600001",
                     "1PP+"});
    cases.push_back({"PaymentLetter",
                     returned,
                     {{"KELLBEKI", "I"}},
                     "1",
                     "",
                     "",
                     row("PP-", "26K0001", 1000, "26N0012 sz. visszáru számla"),
                     "2600001",
                     "1PP-"});
    // The empty counterKind makes the test insist that no PP counter exists afterwards.
    cases.push_back({"GivenNumberIsNotDrawn",
                     Doc{},
                     {},
                     "1",
                     "26P0077",
                     "",
                     row("PP+", "26P0077", 12345, "26N0012 sz. számla"),
                     "26P0077",
                     ""});
    // The desk is resolved before numbering, so the counter is 2PP+ and not one belonging to desk
    // "1" or to the star.
    cases.push_back({"StarMeansTheCompanysDesk",
                     Doc{},
                     {{"PENZTARKOD", "2"}},
                     "*",
                     "",
                     "",
                     row("PP+", "2600001", 12345, "26N0012 sz. számla", "2"),
                     "2600001",
                     "2PP+"});
    cases.push_back({"NoDeskMeansTheCompanysDesk",
                     Doc{},
                     {{"PENZTARKOD", "2"}},
                     "",
                     "",
                     "",
                     row("PP+", "2600001", 12345, "26N0012 sz. számla", "2"),
                     "2600001",
                     "2PP+"});
    return cases;
}

class VoucherTable : public CashVoucherTest, public ::testing::WithParamInterface<VoucherCase> {};

// Settings go in first, then the document, then the call. The number starts as "x" so that an
// expected "-1" proves the call assigned it.
TEST_P(VoucherTable, WritesTheVoucherAndMarksEveryVersionPaid) {
    const VoucherCase& c = GetParam();
    for (const auto& [column, value] : c.ceg) setCeg(column, value);
    store(c.doc);

    std::string number = "x";
    CreateDocCashVoucher(td, c.doc.tipus, c.doc.bizonylat, c.desk, c.given, c.suffix, number);

    EXPECT_EQ(number, c.voucherNumber);
    const std::vector<VoucherRow> rows = vouchers(c.doc);
    if (!c.expected) {
        EXPECT_TRUE(rows.empty());
        EXPECT_EQ(paidMarks(c.doc), (std::vector<std::string>{"N", "N"}));
        // No counter row may even have been created, so a later voucher still begins at 1.
        EXPECT_EQ(column("SELECT FAJTA FROM SORSZAM WHERE FAJTA LIKE '%PP%'"),
                  std::vector<std::string>{});
    } else {
        // Must stop the test on a mismatch, since rows[0] is read next.
        ASSERT_EQ(rows.size(), 1u);
        const VoucherRow& r = rows[0];
        const VoucherRow& e = *c.expected;
        EXPECT_EQ(r.ptipus, e.ptipus);
        EXPECT_EQ(r.pbizonylat, e.pbizonylat);
        EXPECT_EQ(r.penztarkod, e.penztarkod);
        EXPECT_EQ(r.szemetke, e.szemetke);
        EXPECT_DOUBLE_EQ(r.ertek, e.ertek);
        EXPECT_DOUBLE_EQ(r.pertek, e.pertek);
        EXPECT_EQ(r.szoveg, e.szoveg);
        EXPECT_EQ(r.devizanem, e.devizanem.empty() ? "HUF" : e.devizanem);
        // The rest comes from the document and the session alike in every case.
        EXPECT_EQ(r.teljkelt, "2026.03.05");
        EXPECT_EQ(r.bizkelt, "2026.03.05");
        EXPECT_EQ(r.cimzett, "Vevő Kft.");
        EXPECT_EQ(r.ugyfelnev, "Vevő Kft.");
        EXPECT_EQ(r.ugyfelkod, "V001");
        EXPECT_EQ(r.ev, "2026");
        // Holds for storno documents too: the reversal shows in the amount, kind and text, not in
        // the voucher's own mark.
        EXPECT_EQ(r.stornojel, "N");
        EXPECT_EQ(r.juzer, "ADM");
        EXPECT_EQ(r.bankkod, "");
        EXPECT_EQ(r.ktsghely, "");
        EXPECT_EQ(r.pzar, 0);
        EXPECT_EQ(r.atad, 0);
        EXPECT_EQ(r.sconto, 0);
        EXPECT_EQ(paidMarks(c.doc), (std::vector<std::string>{"T", "T"}));
        // Lists every PP counter instead of looking up the expected one, so a number drawn from
        // another desk or kind is noticed as well.
        const std::vector<std::string> drawn =
            column("SELECT FAJTA FROM SORSZAM WHERE FAJTA LIKE '%PP%'");
        if (c.counterKind.empty()) {
            EXPECT_TRUE(drawn.empty());
        } else {
            EXPECT_EQ(drawn, std::vector<std::string>{c.counterKind});
            EXPECT_EQ(counter(c.counterKind).last, 1);
        }
    }
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(reports.empty());
}

// The case name becomes part of the test name, so GoogleTest requires it to be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, VoucherTable, ::testing::ValuesIn(voucherCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The Hungarian letters take two bytes each in UTF-8, so cutting by bytes would shorten the texts
// too early and could split a letter. The name here has 58 characters: UGYFELNEV keeps it whole,
// CIMZETT keeps 50 and ends in "Szolgáltató K".
TEST_F(CashVoucherTest, TextsAreCutToTheirColumnsByCharacters) {
    Doc doc;
    doc.szamlaszam = "SZÁMLA-ŐSZ-2026-000000000012";
    // Longer than CIMZETT holds, as long as UGYFELNEV holds.
    doc.ugyfelnev = "Árvíztűrő Tükörfúrógép Értékesítő és Szolgáltató Kft. Győr";
    store(doc);
    const std::string suffix =
        " - őszi akció, árengedményes értékesítés, átvétel a győri telephelyen, készpénzzel";

    std::string number;
    CreateDocCashVoucher(td, doc.tipus, doc.bizonylat, "1", "", suffix, number);

    const std::vector<VoucherRow> rows = vouchers(doc);
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_EQ(td.CashTextWidth, 100);
    const std::u32string full = text::decodeUtf8(doc.szamlaszam + " sz. számla" + suffix);
    // Guards the test itself: with a text of 100 characters or fewer, nothing would be cut and the
    // comparison would prove nothing.
    ASSERT_GT(full.size(), 100u);
    EXPECT_EQ(rows[0].szoveg, text::encodeUtf8(full.substr(0, 100)));
    EXPECT_EQ(rows[0].ugyfelnev, doc.ugyfelnev);
    EXPECT_EQ(rows[0].cimzett, text::encodeUtf8(text::decodeUtf8(doc.ugyfelnev).substr(0, 50)));
    EXPECT_TRUE(reports.empty());
}

// The caller's transaction is left without a commit, so closing the scope rolls it back. The
// voucher must be visible inside and gone outside, which would not hold if the call committed on
// its own.
TEST_F(CashVoucherTest, JoinsTheCallersTransaction) {
    Doc doc;
    store(doc);
    {
        db::Transaction caller(td.db1);
        std::string number;
        CreateDocCashVoucher(td, doc.tipus, doc.bizonylat, "1", "", "", number);
        EXPECT_EQ(number, "2600001");
        EXPECT_EQ(vouchers(doc).size(), 1u);
        // The store fails later on: the voucher goes with it, and so does its number.
    }
    EXPECT_TRUE(vouchers(doc).empty());
    EXPECT_EQ(paidMarks(doc), (std::vector<std::string>{"N", "N"}));
    // Even the counter row was created within the transaction, so it is missing afterwards, not
    // merely reset to 0.
    EXPECT_FALSE(counter("1PP+").exists);
}

// A voucher that cannot be made stops the store: nothing of it stays, the drawn number
// included, and the user is told which one it was.
struct FailureCase {
    const char* name;
    std::vector<std::string> schema;  // statements that make the write fail
    bool counterBusy;                 // the desk's counter is held and the user gives up
    // Whether the call runs inside a transaction opened by the test or has to manage with its own.
    bool callerTransaction;
    const char* failedAt;  // the statement the error handler is told of; none without an error
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class VoucherFailure : public CashVoucherTest, public ::testing::WithParamInterface<FailureCase> {};

// Runs one failing call and checks the leftovers twice: while the caller's transaction is still
// open, and again after it has ended.
TEST_P(VoucherFailure, LeavesNothingBehindAndStopsTheCaller) {
    const FailureCase& c = GetParam();
    for (const std::string& sql : c.schema) ddl(sql);
    Doc doc;
    store(doc);
    // Starting at 5 makes the next number 2600006, which lets the test tell a number that was
    // drawn and given back (last is 5 again) from one that was never drawn.
    setCounter("1PP+", 5, c.counterBusy ? "KASSZA2" : "");
    // Used only when the counter is held, the one situation in which the user is asked; the check
    // on questions at the end confirms that.
    answers = {1};  // "Megszakít"
    // The statement the error came from, named while it still exists.
    std::vector<std::string> reportedBy;
    // Stores the name and not the pointer, because the statement is gone by the time the exception
    // has reached the test.
    core::ExceptionReporterInstallation reporter([&](const db::Dataset* sender, auto) {
        reportedBy.push_back(sender ? sender->Name() : "");
    });

    auto expectNothingLeft = [&] {
        EXPECT_TRUE(vouchers(doc).empty());
        EXPECT_EQ(paidMarks(doc), (std::vector<std::string>{"N", "N"}));
        EXPECT_EQ(counter("1PP+").last, 5);
    };
    std::string number = "x";
    {
        std::optional<db::Transaction> caller;
        // Left empty for the cases on their own, so that no outer transaction could do the undoing
        // for the call.
        if (c.callerTransaction) caller.emplace(td.db1);
        EXPECT_THROW(CreateDocCashVoucher(td, doc.tipus, doc.bizonylat, "1", "", "", number),
                     SilentAbort);
        // Undone already, before the caller rolls back.
        expectNothingLeft();
        if (caller) {
            // The call may take back only its own work; ending the outer transaction is left to
            // whoever opened it.
            EXPECT_TRUE(caller->isActive());
        }
    }
    expectNothingLeft();
    // The caller gets -1 even when a number had been drawn, while the message still names 2600006.
    EXPECT_EQ(number, "-1");
    EXPECT_EQ(messages, std::vector<std::string>{
                            voucherMessage("PP+", c.counterBusy ? "-1" : "2600006", doc)});
    EXPECT_EQ(reportedBy,
              c.failedAt ? std::vector<std::string>{c.failedAt} : std::vector<std::string>{});
    EXPECT_EQ(questions.size(), c.counterBusy ? 1u : 0u);
}

// The default document gives 12345, which breaks the limit, so the voucher row itself is refused.
const std::vector<std::string> kRefusedVoucher = {
    "ALTER TABLE PENZUGY ADD CONSTRAINT CK_TEST_PENZUGY CHECK (ERTEK < 10000)"};
// Fires only on updates that set the mark to 'T', so store() can still insert its headers with 'N'
// and the failure comes when the document is marked paid.
const std::vector<std::string> kRefusedPaidMark = {
    "CREATE EXCEPTION E_TEST_FIZETVE 'fizetett jel tiltva'",
    "CREATE TRIGGER T_TEST_FIZETVE FOR FORGFEJ BEFORE UPDATE AS BEGIN IF (NEW.SZAMLAJEL = 'T') "
    "THEN EXCEPTION E_TEST_FIZETVE; END"};

// Each kind of failure runs with and without a caller's transaction, as the undoing has to give
// the same result in both. A held counter is no database error, so no statement name is expected
// there.
INSTANTIATE_TEST_SUITE_P(
    Cases, VoucherFailure,
    ::testing::Values(
        FailureCase{"InsertRefusedInTheCallersTransaction", kRefusedVoucher, false, true,
                    "qi_penzugy"},
        FailureCase{"InsertRefusedOnItsOwn", kRefusedVoucher, false, false, "qi_penzugy"},
        FailureCase{"PaidMarkRefusedInTheCallersTransaction", kRefusedPaidMark, false, true,
                    "qu_forgfej"},
        FailureCase{"PaidMarkRefusedOnItsOwn", kRefusedPaidMark, false, false, "qu_forgfej"},
        FailureCase{"NoNumberInTheCallersTransaction", {}, true, true, nullptr},
        FailureCase{"NoNumberOnItsOwn", {}, true, false, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
