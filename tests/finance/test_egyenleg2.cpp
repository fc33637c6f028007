#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/altproc.h"
#include "finance/egyenleg2.h"
#include "financefixture.h"
#include "platform/db/query.h"
#include "platform/text/numparse.h"

using namespace zerib;
using namespace zerib::finance;
using zerib::test::FinDoc;
using zerib::test::FinItem;
using StoredDoc = zerib::test::FinanceFixture::StoredDoc;
using zerib::test::EntryStore;

namespace {

// A payment of a stored document: at desk 1 ("P") or on a statement of account 1 ("B"); an
// amount in the desk's or the account's forints where the document is in another currency.
struct Payment {
    char where = 'P';
    double amount = 0;
    const char* date = "";
    std::optional<double> forints{};
};

constexpr const char* kToday = "2026.04.30";

class StatementTest : public test::FinanceFixture {
  protected:
    StatementSelection all(int side = 0) {
        StatementSelection s;
        s.Side = side;
        s.StateChoice = 4;
        s.Today = kToday;
        return s;
    }
    // One line per work-table row: number, row kind, item kind, computed state, days, owed,
    // overdue, counted payment, and the C row's total; amounts in hundredths.
    std::vector<std::string> rows() {
        return column(
            "select trim(bizonylat) || ' ' || sorrend || ' ' || coalesce(ptipus, '') || ' ' || "
            "szamlajel2 || ' ' || cast(knap as integer) || ' ' || cast(ptartozas * 100 as "
            "integer) || ' ' || cast(ptarthtul * 100 as integer) || ' ' || cast(p_ertek * 100 "
            "as integer) || ' ' || cast(preszsum * 100 as integer) from " +
            statement.StatementWorkTable() + " order by bizonylat, sorrend, pteljkelt");
    }
    std::vector<std::string> holders() {
        return column(
            "select distinct trim(bizonylat) || ' ' || ugyfelkod || ' ' || ugyfelnev "
            "from " +
            statement.StatementWorkTable() + " order by 1");
    }

    // The invoice of the demo partner stored by the entry store: gross in forints, due on
    // 2026.03.20.
    std::string invoice(double gross, StoredDoc doc = {}) {
        doc.gross = gross;
        return storeDocument(doc);
    }
    void pay(const std::string& type, const std::string& number, const Payment& p) {
        if (p.where == 'B')
            payBank(type, number, p.amount, p.date, std::to_string(++statements), p.forints);
        else
            payCash(type, number, p.amount, p.date, "1", p.forints);
    }

    AccountStatement statement{td};
    int statements = 0;
};

}  // namespace

TEST(StatementSettlementState, ToleranceByCurrencyAndLatePayment) {
    struct Case {
        const char* currency;
        double dr, cr, paidDr, paidCr;
        const char* last;
        const char* state;
    };
    const Case cases[] = {
        {"HUF", 10000, 0, 9998, 0, "2026.03.10", "T"},
        {"HUF", 10000, 0, 9998, 0, "2026.03.21", "H"},
        {"HUF", 10000, 0, 9996, 0, "2026.03.10", "R"},
        {"HUF", 10000, 0, 0, 0, "", "E"},
        {"EUR", 100, 0, 99.99, 0, "2026.03.10", "R"},
        {"EUR", 100, 0, 99.995, 0, "2026.03.10", "T"},
        {"", 10000, 0, 9998, 0, "2026.03.10", "T"},  // a blank currency is forint
        {"HUF", 0, 10000, 0, 10000, "2026.03.10", "T"},
        // A payment on one side and a refund on the other cancel: nothing counted.
        {"HUF", 10000, 0, 500, 500, "2026.03.10", "E"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StatementSettlementState("2026.03.20", c.last, c.currency, c.dr, c.cr, c.paidDr,
                                           c.paidCr),
                  c.state)
            << c.currency << " " << c.paidDr << " " << c.last;
}

TEST(StatementTexts, BankAccountGroupsAndBalances) {
    const std::pair<const char*, const char*> accounts[] = {
        {"1177300512345678", "11773005-12345678"},
        {"117730051234567800000000", "11773005-12345678-00000000"},
        {"11773005-12345678", "11773005-12345678"},
        {"117730051234567", "117730051234567"},
    };
    for (const auto& [stored, printed] : accounts)
        EXPECT_EQ(StatementBankAccountText(stored), printed);
    EXPECT_EQ(StatementBalancesText({{"EUR", -12.5}, {"HUF", 1234567}}),
              "12.50 EUR ;   -1 234 567 HUF ;   ");
    EXPECT_EQ(StatementDaysBetween("2026.03.20", "2026.04.30"), 41);
    EXPECT_THROW(StatementDaysBetween("2026.13.20", "2026.04.30"), text::ConversionError);
}

// Figures of one invoice each, stored with its payments through the entry store, the cash
// entry and the bank entry; today is 2026.04.30, the due date 2026.03.20. Each row is read
// after the document's number.
TEST_F(StatementTest, RowsStatesDaysAndAmountsPerInvoice) {
    struct Case {
        std::string name;
        int side;
        StoredDoc doc;
        std::vector<Payment> payments;
        std::vector<std::string> rows;
    };
    const StoredDoc supplierInvoice{
        .type = "BBK", .customer = "S000001", .gross = 10000, .supplierNumber = "SZ-2"};
    const StoredDoc euro{.type = "EBD", .gross = 100, .currency = "EUR", .rate = 400};

    const std::vector<Case> cases{
        {"customer paid in full by cash",
         0,
         {.gross = 10000},
         {{'P', 10000, "2026.03.10"}},
         {"A PP+ T 0 0 0 1000000 0"}},
        {"supplier paid in full by cash",
         1,
         supplierInvoice,
         {{'P', 10000, "2026.03.10"}},
         {"A PP- T 0 0 0 -1000000 0"}},
        // 11 days of March and 30 of April.
        {"nothing paid", 0, {.gross = 10000}, {}, {"A  E 41 1000000 1000000 0 0"}},
        {"two forints short",
         0,
         {.gross = 10000},
         {{'P', 9998, "2026.03.10"}},
         {"A PP+ T 0 200 0 999800 0"}},
        {"two forints short, paid late",
         0,
         {.gross = 10000},
         {{'P', 9998, "2026.03.25"}},
         {"A PP+ H 5 200 200 999800 0"}},
        // Paid from the forint account: 99.99 euro at 400.
        {"one cent short in euro",
         0,
         euro,
         {{'B', 99.99, "2026.03.10", 39996}},
         {"A PB+ R 0 1 0 9999 0"}},
        // Three items: each its own days against the due date; the C row owes 1 000, overdue
        // for 41 days.
        {"three items",
         0,
         {.gross = 30000},
         {{'P', 10000, "2026.03.10"}, {'B', 10000, "2026.03.25"}, {'P', 9000, "2026.04.02"}},
         {"B PP+ R 0 0 0 1000000 0", "B PB+ R 5 0 0 1000000 0", "B PP+ R 13 0 0 900000 0",
          "C SUM R 41 100000 100000 0 2900000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("delete from penzugy");
        exec("delete from forgsor");
        exec("delete from forgfej");
        const std::string number = storeDocument(c.doc);
        for (const Payment& p : c.payments) pay(c.doc.type, number, p);
        const StatementOutcome out = statement.Build(all(c.side));
        EXPECT_EQ(out.Invoices, 1);
        std::vector<std::string> expected;
        for (const std::string& row : c.rows) expected.push_back(number + " " + row);
        EXPECT_EQ(rows(), expected);
    }
}

// An invoice without a currency counts in forints, judged as every reader of amounts judges a
// forint one (2 forints open: settled), as the open balance, the reminder and the notice do.
TEST_F(StatementTest, BlankCurrencyCountsInForints) {
    // Only old data leaves a header's currency empty: no store writes it, nor such an item.
    FinDoc blank;
    blank.bizonylat = "0000007";
    blank.devizanem = "";
    blank.brutto = 10000.4;
    addDocument(blank);
    FinItem paid;
    paid.fbizonylat = "0000007";
    paid.pbizonylat = "P000007";
    paid.ertek = 9998;
    paid.penztarkod = "1";
    paid.devizanem = "";
    addItem(paid);
    EXPECT_EQ(statement.Build(all()).Invoices, 1);
    EXPECT_EQ(rows(), std::vector<std::string>{"0000007 A PP+ T 0 200 0 999800 0"});
}

// A euro invoice paid in part at the forint desk and in part into the forint account: each
// item's amount counts in euros, and the statement names the euro beside it, not the desk's or
// the account's forint.
TEST_F(StatementTest, AnItemStatesItsAmountInTheInvoicesCurrency) {
    const std::string euros = invoice(100.01, {.currency = "EUR", .rate = 400.1234});
    pay("EBN", euros, {.where = 'P', .amount = 40, .date = "2026.03.10", .forints = 16005});
    pay("EBN", euros, {.where = 'B', .amount = 60.01, .date = "2026.03.12", .forints = 24011});
    statement.Build(all());
    EXPECT_EQ(column("select trim(ptipus) || ' ' || cast(p_ertek * 100 as integer) || ' ' || "
                     "pdevizanem from " +
                     statement.StatementWorkTable() + " where sorrend = 'B' order by pteljkelt"),
              (std::vector<std::string>{"PP+ 4000 EUR", "PB+ 6001 EUR"}));
}

TEST_F(StatementTest, SelectionAsOfPayerGroupsAndMarks) {
    // a of V000001; b of V000002 paid by V000001; c of V000001 paid by V000002; d of V000003
    // in group AKÁRKI.
    const std::string a = invoice(1000);
    const std::string b =
        invoice(1000, {.customer = "V000002", .columns = {{"UGYFELKOD2", "V000001"}}});
    const std::string c = invoice(1000, {.columns = {{"UGYFELKOD2", "V000002"}}});
    const std::string d = invoice(1000, {.customer = "V000003"});
    exec("update ugyfel set jeloles = 'A''B' where kod = 'V000003'");

    struct Case {
        std::string name;
        StatementSelection selection;
        std::vector<std::string> holders;
    };
    auto with = [this](auto change) {
        StatementSelection s = all();
        change(s);
        return s;
    };
    const std::vector<Case> cases{
        {"customer code: own invoices without another payer, and those it pays",
         with([](auto& s) { s.CustomerCode = " V000001 "; }),
         {a + " V000001 Alfa Építő Kft.", b + " V000001 Alfa Építő Kft."}},
        // The group filter goes by the invoice's customer; a quote in a list item is data.
        {"groups with an apostrophe",
         with([](auto& s) { s.Groups = "VISZONT,O'NEIL,"; }),
         {a + " V000001 Alfa Építő Kft.", c + " V000002 Béta Barkács Bt."}},
        {"groups left out",
         with([](auto& s) { s.GroupsOut = "VISZONT"; }),
         {b + " V000001 Alfa Építő Kft.", d + " V000003 Kovács János"}},
        {"mark with a quote",
         with([](auto& s) { s.Mark = "A'B"; }),
         {d + " V000003 Kovács János"}},
        {"mark left out", with([](auto& s) { s.MarkOut = "A'B"; }), {}},
        {"types", with([](auto& s) { s.Types = "EBK,O'X"; }), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        statement.Build(c.selection);
        EXPECT_EQ(holders(), c.holders);
    }
}

TEST_F(StatementTest, AsOfDateLeavesOutLaterItemsAndInvoicesAndRepairsNothing) {
    const std::string february =
        invoice(10000, {.issued = "2026.02.01", .due = "2026.02.15"});
    const std::string march = invoice(5000, {.issued = "2026.03.01", .due = "2026.03.15"});
    const std::string unfollowed = invoice(700, {.payMode = "0"});
    pay("EBN", february, {'P', 4000, "2026.02.20"});
    pay("EBN", february, {'P', 6000, "2026.03.02"});
    const auto allMarks = [&] {
        return marks("EBN", february) + "/" + marks("EBN", march) + "/" +
               marks("EBN", unfollowed);
    };
    // Settled by the second payment; the others unmarked, as the store leaves an invoice.
    EXPECT_EQ(allMarks(), "T 2026.03.02//");

    StatementSelection s = all();
    s.AsOf = "2026.02.28";
    s.Repair = true;
    const StatementOutcome out = statement.Build(s);
    EXPECT_TRUE(out.Check);
    EXPECT_EQ(out.AsOf, "2026.02.28");
    // 4 000 of 10 000 paid five days late; the rest owed and overdue.
    EXPECT_EQ(rows(), std::vector<std::string>{february + " A PP+ R 5 600000 600000 400000 0"});
    // The marks of the followed invoices stay as the payments left them; the one not followed
    // is settled.
    EXPECT_EQ(allMarks(), "T 2026.03.02//T");

    // An "as of" date of today counts as none: the March invoice is listed, both items count.
    s.AsOf = kToday;
    s.Repair = false;
    EXPECT_EQ(statement.Build(s).AsOf, "");
    EXPECT_EQ(rows().size(), 4u);
}

TEST_F(StatementTest, SettledLateByStoredMarkOrComputedAndTheRepair) {
    // late is stored in two versions (both get the repair) and paid after its due date;
    // inTime is paid before it.
    const std::string late = invoice(10000);
    {
        EntryStore entry(td);
        entry.beginNextVersion("EBN", late, 2);
        entry.set("FIZHATIDO", "2026.03.20");
        entry.pricedLine("SZ900", 1, 10000);
        EXPECT_EQ(entry.store().key.bizonylat, late);
    }
    const std::string inTime = invoice(10000);
    pay("EBN", late, {'P', 3000, "2026.03.10"});
    pay("EBN", late, {'P', 7000, "2026.03.28"});
    pay("EBN", inTime, {'P', 10000, "2026.03.12"});
    // Old data: marks written before the payment state was kept on every version.
    exec("update forgfej set szamlajel = 'E', paroskelt = null where bizonylat = '" + late +
         "'");
    EXPECT_EQ(marks("EBN", inTime), "T 2026.03.12");

    StatementSelection s = all();
    s.StateChoice = 2;
    // Stored marks: the one "T" was paid in time; nothing is listed.
    statement.Build(s);
    EXPECT_TRUE(rows().empty());

    s.Repair = true;
    statement.Build(s);
    EXPECT_EQ(marks("EBN", late), "T 2026.03.28|T 2026.03.28");
    EXPECT_EQ(marks("EBN", inTime), "T 2026.03.12");

    // Checked now: the computed "H" is listed, the stored state is no longer asked.
    s.Repair = false;
    s.Check = true;
    statement.Build(s);
    EXPECT_EQ(rows(), (std::vector<std::string>{late + " B PP+ H 0 0 0 300000 0",
                                                late + " B PP+ H 8 0 0 700000 0",
                                                late + " C SUM H 0 0 0 0 1000000"}));
    // Stored "T" paid after the due date: listed by the stored mark without checking.
    s.Check = false;
    statement.Build(s);
    EXPECT_EQ(holders(), std::vector<std::string>{late + " V000001 Alfa Építő Kft."});
}

TEST_F(StatementTest, WorkTableReusedEmptiedAndRenewedAfterForget) {
    invoice(1000);
    statement.Build(all());
    const std::string first = statement.StatementWorkTable();
    EXPECT_EQ(first.rfind("TMP_P_ADM_", 0), 0u) << first;
    statement.Build(all());
    EXPECT_EQ(statement.StatementWorkTable(), first);
    EXPECT_EQ(rows().size(), 1u);
    statement.Forget();
    statement.Build(all());
    EXPECT_NE(statement.StatementWorkTable(), first);
    EXPECT_EQ(td.SessionTempTables,
              (std::vector<std::string>{first, statement.StatementWorkTable()}));
}

TEST_F(StatementTest, StoreKeepsEqualPaymentsAndTotalsPerHolder) {
    const std::string number = invoice(10000);
    const std::string printed = invoiceNumberOf("EBN", number);
    // One statement paying the invoice in two equal parts on one day.
    for (int part = 0; part < 2; ++part) payBank("EBN", number, 5000, "2026.03.10", "1");
    statement.Build(all());
    db::Query store(td.db1);
    store.SQL().Assign(statement.StoreLines());
    store.Open();
    std::vector<std::string> got;
    for (store.First(); !store.Eof(); store.Next())
        got.push_back(store.FieldByName("SORREND").AsString() + " " +
                      store.FieldByName("SZAMLASZAM").AsString() + " " +
                      std::to_string(core::RoundHalfAway(store.FieldByName("P_ERTEK").AsFloat())));
    EXPECT_EQ(got, (std::vector<std::string>{"B " + printed + " 5000", "B " + printed + " 5000",
                                             "C " + printed + " 0", "S UGYFEL OSSZESEN 10000"}));
}

TEST_F(StatementTest, HolderNameCollationByEdition) {
    auto collation = [this] {
        return column(
            "select coalesce(f.RDB$COLLATION_ID, 0) from RDB$RELATION_FIELDS f where "
            "f.RDB$RELATION_NAME = '" +
            statement.StatementWorkTable() + "' and f.RDB$FIELD_NAME = 'UGYFELNEV'");
    };
    statement.Build(all());
    EXPECT_NE(collation(), std::vector<std::string>{"0"});
    exec("update ceg set kod = 'QUNDAR'");
    core::Td::ReopenQuery(td.q_ceg);
    statement.Build(all());
    EXPECT_EQ(collation(), std::vector<std::string>{"0"});
}
