#include <gtest/gtest.h>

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

namespace {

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
    void setPayer(const std::string& bizonylat, const std::string& payer) {
        exec("update forgfej set ugyfelkod2 = '" + payer + "' where bizonylat = '" + bizonylat +
             "'");
    }

    AccountStatement statement{td};
};

FinDoc invoice(std::string number, double gross) {
    FinDoc d;
    d.bizonylat = std::move(number);
    d.szamlaszam = "SZ" + d.bizonylat;
    d.brutto = d.bruttoert = gross;
    return d;
}

FinItem payment(std::string invoiceNumber, std::string number, double amount, std::string date,
                std::string kind = "PP+") {
    FinItem i;
    i.fbizonylat = std::move(invoiceNumber);
    i.pbizonylat = std::move(number);
    i.ertek = amount;
    i.teljkelt = std::move(date);
    i.ptipus = std::move(kind);
    if (i.ptipus[1] == 'B')
        i.bankkod = "1";
    else
        i.penztarkod = "1";
    return i;
}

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
        {"", 10000, 0, 9998, 0, "2026.03.10", "R"},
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

// Figures of one invoice each; today is 2026.04.30, the due date 2026.03.20 unless said.
TEST_F(StatementTest, RowsStatesDaysAndAmountsPerInvoice) {
    struct Case {
        std::string name;
        int side;
        FinDoc doc;
        std::vector<FinItem> items;
        std::vector<std::string> rows;
    };
    FinDoc supplierInvoice = invoice("0000002", 10000);
    supplierInvoice.tipus = "BBK";
    supplierInvoice.ugyfelkod = "S000001";
    FinItem supplierPayment = payment("0000002", "P000002", 10000, "2026.03.10", "PP-");
    supplierPayment.ftipus = "BBK";
    FinDoc euro = invoice("0000006", 100);
    euro.devizanem = "EUR";
    euro.brutto = 40000;
    euro.arfolyam = 400;
    FinItem euroPayment = payment("0000006", "P000006", 99.99, "2026.03.10");
    euroPayment.devizanem = "EUR";
    euroPayment.pertek = 39996;
    FinDoc blank = invoice("0000007", 0);
    blank.devizanem = "";
    blank.brutto = 10000.4;
    FinItem blankPayment = payment("0000007", "P000007", 9998, "2026.03.10");
    blankPayment.devizanem = "";

    const std::vector<Case> cases{
        {"customer paid in full by cash",
         0,
         invoice("0000001", 10000),
         {payment("0000001", "P000001", 10000, "2026.03.10")},
         {"0000001 A PP+ T 0 0 0 1000000 0"}},
        {"supplier paid in full by cash",
         1,
         supplierInvoice,
         {supplierPayment},
         {"0000002 A PP- T 0 0 0 -1000000 0"}},
        // 11 days of March and 30 of April.
        {"nothing paid", 0, invoice("0000003", 10000), {}, {"0000003 A  E 41 1000000 1000000 0 0"}},
        {"two forints short",
         0,
         invoice("0000004", 10000),
         {payment("0000004", "P000004", 9998, "2026.03.10")},
         {"0000004 A PP+ T 0 200 0 999800 0"}},
        {"two forints short, paid late",
         0,
         invoice("0000005", 10000),
         {payment("0000005", "P000005", 9998, "2026.03.25")},
         {"0000005 A PP+ H 5 200 200 999800 0"}},
        {"one cent short in euro", 0, euro, {euroPayment}, {"0000006 A PP+ R 0 1 0 9999 0"}},
        {"blank currency: forint amounts, strict tolerance",
         0,
         blank,
         {blankPayment},
         {"0000007 A PP+ R 0 200 0 999800 0"}},
        // Three items: each its own days against the due date; the C row owes 1 000, overdue
        // for 41 days.
        {"three items",
         0,
         invoice("0000008", 30000),
         {payment("0000008", "P000081", 10000, "2026.03.10"),
          payment("0000008", "B000082", 10000, "2026.03.25", "PB+"),
          payment("0000008", "P000083", 9000, "2026.04.02")},
         {"0000008 B PP+ R 0 0 0 1000000 0", "0000008 B PB+ R 5 0 0 1000000 0",
          "0000008 B PP+ R 13 0 0 900000 0", "0000008 C SUM R 41 100000 100000 0 2900000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("delete from penzugy");
        exec("delete from forgfej");
        addDocument(c.doc);
        for (const FinItem& item : c.items) addItem(item);
        const StatementOutcome out = statement.Build(all(c.side));
        EXPECT_EQ(out.Invoices, 1);
        EXPECT_EQ(rows(), c.rows);
    }
}

TEST_F(StatementTest, SelectionAsOfPayerGroupsAndMarks) {
    // 0000001 of V000001; 0000002 of V000002 paid by V000001; 0000003 of V000001 paid by
    // V000002; 0000004 of V000003 in group AKÁRKI.
    for (const char* number : {"0000001", "0000002", "0000003", "0000004"})
        addDocument(invoice(number, 1000));
    exec(
        "update forgfej set ugyfelkod = 'V000002', ugyfelnev = 'Béta Barkács Bt.' where "
        "bizonylat = '0000002'");
    exec(
        "update forgfej set ugyfelkod = 'V000003', ugyfelnev = 'Kovács János' where bizonylat "
        "= '0000004'");
    setPayer("0000002", "V000001");
    setPayer("0000003", "V000002");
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
         {"0000001 V000001 Alfa Építő Kft.", "0000002 V000001 Alfa Építő Kft."}},
        // The group filter goes by the invoice's customer; a quote in a list item is data.
        {"groups with an apostrophe",
         with([](auto& s) { s.Groups = "VISZONT,O'NEIL,"; }),
         {"0000001 V000001 Alfa Építő Kft.", "0000003 V000002 Béta Barkács Bt."}},
        {"groups left out",
         with([](auto& s) { s.GroupsOut = "VISZONT"; }),
         {"0000002 V000001 Alfa Építő Kft.", "0000004 V000003 Kovács János"}},
        {"mark with a quote",
         with([](auto& s) { s.Mark = "A'B"; }),
         {"0000004 V000003 Kovács János"}},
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
    FinDoc june = invoice("0000001", 10000);
    june.teljkelt = june.bizkelt = "2023.06.01";
    june.fizhatido = "2023.06.15";
    FinDoc july = invoice("0000002", 5000);
    july.teljkelt = july.bizkelt = "2023.07.01";
    july.fizhatido = "2023.07.15";
    FinDoc unfollowed = invoice("0000003", 700);
    unfollowed.fizmod = "0";
    for (const FinDoc& d : {june, july, unfollowed}) addDocument(d);
    addItem(payment("0000001", "P000001", 4000, "2023.06.20"));
    addItem(payment("0000001", "P000002", 6000, "2023.07.02"));

    StatementSelection s = all();
    s.AsOf = "2023.06.30";
    s.Repair = true;
    const StatementOutcome out = statement.Build(s);
    EXPECT_TRUE(out.Check);
    EXPECT_EQ(out.AsOf, "2023.06.30");
    // 4 000 of 10 000 paid five days late; the rest owed and overdue.
    EXPECT_EQ(rows(), std::vector<std::string>{"0000001 A PP+ R 5 600000 600000 400000 0"});
    EXPECT_EQ(marks("EBN", "0000001"), "E");
    EXPECT_EQ(marks("EBN", "0000002"), "E");
    EXPECT_EQ(marks("EBN", "0000003"), "T");

    // An "as of" date of today counts as none: the July invoice is listed, both items count.
    s.AsOf = kToday;
    s.Repair = false;
    EXPECT_EQ(statement.Build(s).AsOf, "");
    EXPECT_EQ(rows().size(), 4u);
}

TEST_F(StatementTest, SettledLateByStoredMarkOrComputedAndTheRepair) {
    // Two versions of 0000001: both get the repair. 0000002 is paid in time.
    FinDoc late = invoice("0000001", 10000);
    late.aktiv = "N";
    addDocument(late);
    late.verzio = 2;
    late.aktiv = "I";
    addDocument(late);
    addDocument(invoice("0000002", 10000));
    addItem(payment("0000001", "P000001", 3000, "2026.03.10"));
    addItem(payment("0000001", "P000002", 7000, "2026.03.28"));
    addItem(payment("0000002", "P000003", 10000, "2026.03.12"));
    exec(
        "update forgfej set szamlajel = 'T', paroskelt = '2026.03.12' where bizonylat = "
        "'0000002'");

    StatementSelection s = all();
    s.StateChoice = 2;
    // Stored marks: the one "T" was paid in time; nothing is listed.
    statement.Build(s);
    EXPECT_TRUE(rows().empty());

    s.Repair = true;
    statement.Build(s);
    EXPECT_EQ(marks("EBN", "0000001"), "T 2026.03.28|T 2026.03.28");
    EXPECT_EQ(marks("EBN", "0000002"), "T 2026.03.12");

    // Checked now: the computed "H" is listed, the stored state is no longer asked.
    s.Repair = false;
    s.Check = true;
    statement.Build(s);
    EXPECT_EQ(rows(), (std::vector<std::string>{"0000001 B PP+ H 0 0 0 300000 0",
                                                "0000001 B PP+ H 8 0 0 700000 0",
                                                "0000001 C SUM H 0 0 0 0 1000000"}));
    // Stored "T" paid after the due date: listed by the stored mark without checking.
    s.Check = false;
    statement.Build(s);
    EXPECT_EQ(holders(), std::vector<std::string>{"0000001 V000001 Alfa Építő Kft."});
}

TEST_F(StatementTest, WorkTableReusedEmptiedAndRenewedAfterForget) {
    addDocument(invoice("0000001", 1000));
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
    addDocument(invoice("0000001", 10000));
    // One voucher paying the invoice in two equal parts on one day.
    FinItem part = payment("0000001", "P000001", 5000, "2026.03.10");
    addItem(part);
    part.szemetke = 2;
    addItem(part);
    statement.Build(all());
    db::Query store(td.db1);
    store.SQL().Assign(statement.StoreLines());
    store.Open();
    std::vector<std::string> got;
    for (store.First(); !store.Eof(); store.Next())
        got.push_back(store.FieldByName("SORREND").AsString() + " " +
                      store.FieldByName("SZAMLASZAM").AsString() + " " +
                      std::to_string(core::RoundHalfAway(store.FieldByName("P_ERTEK").AsFloat())));
    EXPECT_EQ(got, (std::vector<std::string>{"B SZ0000001 5000", "B SZ0000001 5000",
                                             "C SZ0000001 0", "S UGYFEL OSSZESEN 10000"}));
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
