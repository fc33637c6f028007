/*
 * Tests the cost invoice routines against a database, and their amount arithmetic without one. An
 * invoice goes through the same steps throughout: newWork draws a temporary number, addLine stores
 * lines under it, invoice gathers the header and the partner, and StoreKtgInvoice moves the lines
 * to a final number. A change copies the stored lines to a second work number and replaces the old
 * ones when it is stored. The fixtures build on one another: the first sets up the invoice types
 * and these helpers, the next adds readers for the stored rows, and the last makes the supplier
 * type one that the company owes and a bank payment settles.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/altproc.h"
#include "core/docentry.h"
#include "finance/bankfel.h"
#include "finance/ktgszamla.h"
#include "finance/szamlanaplo.h"
#include "financefixture.h"
#include "platform/db/query.h"
#include "platform/text/numberformat.h"
#include "taxreporting/afalista.h"

namespace zerib::finance {
namespace {

class KtgHeaderTest : public test::FinanceFixture {
  protected:
    // The company's own mixed types (none is built in), as a user sets them up for invoices not
    // tied to goods: one of the supplier side in forints, one of the customer side in euros.
    KtgHeaderTest() {
        // VEVOI and SZALLITOI put a type on the customer or the supplier side. VEGYES 'I' with FIX
        // 'N' is what KtgTypeFilter selects, so without these values neither type would be
        // offered.
        exec(
            "INSERT INTO SZ_BIZTIP (KOD, NEV, VEVOI, SZALLITOI, FIX, VEGYES, DOSKOD3) VALUES "
            "('KSZ', 'Költségszámla', 'N', 'I', 'N', 'I', 'HUF')");
        exec(
            "INSERT INTO SZ_BIZTIP (KOD, NEV, VEVOI, SZALLITOI, FIX, VEGYES, DOSKOD3) VALUES "
            "('KVE', 'Egyéb vevő számla', 'I', 'N', 'N', 'I', 'EUR')");
    }
    // Every call returns a fresh header that passes the check, so a test can spoil one field and
    // leave the others right. The rate is text here, and a forint invoice has to have 1.
    static KtgHeader valid() {
        return {"KSZ", "K-1", "S000001", "HUF", "1", "2026.03.05", "2026.03.05", "2026.03.20", "2"};
    }
    // A new invoice's work number, as the form draws it.
    KtgWork newWork(double rate = 1, const std::string& tipus = "KSZ") {
        // The rate is the work's own number, apart from the text in the header; a foreign invoice
        // has to be given the same rate in both places.
        return {tipus, core::TempDocNumberShown(core::DrawTempDocNumber(td)), rate};
    }
    // A tetelsor of 0 asks for the next free line number, any other value is used as it stands.
    // The work is taken by reference because storing its first line also writes the temporary
    // header row and marks that in HeaderRowWritten. The return value is the line number.
    int addLine(KtgWork& work, double quantity, double price, int tetelsor = 0,
                const std::string& arukod = "S001") {
        // The VAT rate goes in twice, as the code "27" and as the share 0.27; the amounts are
        // worked out from the same 0.27 at two decimals.
        KtgLine line{tetelsor, arukod, "Szolgáltatás",
                     "",       "27",   "",
                     quantity, 0.27,   KtgAmountsFromNet(quantity, price, 0.27, 2)};
        return StoreKtgLine(td, work, line);
    }
    // Builds a new invoice by default. For a change the caller also sets Mode, LoadedNumber and
    // LoadedSorszam, which name the stored invoice to be replaced.
    KtgInvoice invoice(const KtgWork& work, KtgHeader header = valid()) {
        KtgInvoice inv;
        inv.Header = header;
        // The result is dereferenced unchecked, so the header must name a partner that exists.
        inv.Customer = *KtgCustomerOf(td, header.UgyfelKod);
        inv.Afas = "I";
        inv.Komment = "posta";
        inv.Decimals = KtgInvoiceDecimals(td, header.Tipus, header.Devizanem);
        // The only link to the lines: the store finds them under this number.
        inv.WorkNumber = work.Number;
        return inv;
    }
    // An invoice of one line of 100 net under the header given, stored by the invoice store;
    // its number.
    std::string stored(const KtgHeader& header) {
        // The work takes its rate from the header's text, so the two agree; "400" becomes 400. A
        // header with an empty rate cannot be used here, as std::stod throws on it.
        KtgWork work = newWork(std::stod(header.Arfolyam), header.Tipus);
        addLine(work, 1, 100);
        // The store returns no value when it refuses an invoice, so this is only for invoices that
        // must be accepted.
        return StoreKtgInvoice(td, invoice(work, header))->Number;
    }
    // The header of an invoice of the type, the partner and the partner's number given.
    static KtgHeader headerOf(const std::string& tipus, const std::string& number,
                              const std::string& partner) {
        KtgHeader h = valid();
        h.Tipus = tipus;
        h.Szamlaszam = number;
        h.UgyfelKod = partner;
        // The customer type is used in euros, and the header check accepts a euro only with a rate
        // other than 1.
        if (tipus == "KVE") {
            h.Devizanem = "EUR";
            h.Arfolyam = "400";
        }
        return h;
    }
};

TEST_F(KtgHeaderTest, EveryFaultOfTheHeaderIsCollected) {
    // Stored first so that K-9 is taken when the repeated number cases run.
    stored(headerOf("KSZ", "K-9", "S000001"));
    struct Case {
        const char* what;
        // The lambdas capture nothing, so they convert to a plain function pointer.
        void (*change)(KtgHeader&);
        core::EditMode mode;
        std::vector<std::string> expected;
    };
    // Each case changes one thing in a valid header. A missing or unknown currency still gives two
    // lines, because the rate of 1 left in the header belongs to the forint alone. The repeated
    // number is a fault for a new invoice but not for a change, where the invoice would otherwise
    // clash with itself.
    const Case cases[] = {
        {"valid", [](KtgHeader&) {}, core::EditMode::Insert, {}},
        {"no type",
         [](KtgHeader& h) { h.Tipus = ""; },
         core::EditMode::Insert,
         {"Nincs bizonylat típus kiválasztva"}},
        {"unknown type",
         [](KtgHeader& h) { h.Tipus = "QQQ"; },
         core::EditMode::Insert,
         {"Hibás bizonylat típus"}},
        {"no customer",
         [](KtgHeader& h) { h.UgyfelKod = ""; },
         core::EditMode::Insert,
         {"Nincs ügyfél kiválasztva"}},
        {"unknown customer",
         [](KtgHeader& h) { h.UgyfelKod = "NINCS"; },
         core::EditMode::Insert,
         {"Nincs ilyen ügyfélkód"}},
        {"no invoice number",
         [](KtgHeader& h) { h.Szamlaszam = ""; },
         core::EditMode::Insert,
         {"Nincs számlaszám megadva"}},
        {"repeated number",
         [](KtgHeader& h) { h.Szamlaszam = "K-9"; },
         core::EditMode::Insert,
         {"Már van ilyen számla rögzítve"}},
        {"repeated number modified",
         [](KtgHeader& h) { h.Szamlaszam = "K-9"; },
         core::EditMode::Modify,
         {}},
        {"no currency",
         [](KtgHeader& h) { h.Devizanem = ""; },
         core::EditMode::Insert,
         {"Nincs devizanem megadva", "A devizanem és az árfolyam nincs összhangban"}},
        {"unknown currency",
         [](KtgHeader& h) { h.Devizanem = "XXX"; },
         core::EditMode::Insert,
         {"Hibás devizanem", "A devizanem és az árfolyam nincs összhangban"}},
        {"no rate",
         [](KtgHeader& h) { h.Arfolyam = ""; },
         core::EditMode::Insert,
         {"Nincs árfolyam megadva"}},
        {"forint at 1.5",
         [](KtgHeader& h) { h.Arfolyam = "1.5"; },
         core::EditMode::Insert,
         {"A devizanem és az árfolyam nincs összhangban"}},
        {"euro at 1",
         [](KtgHeader& h) {
             h.Devizanem = "EUR";
             h.Arfolyam = "1";
         },
         core::EditMode::Insert,
         {"A devizanem és az árfolyam nincs összhangban"}},
        {"euro at 400",
         [](KtgHeader& h) {
             h.Devizanem = "EUR";
             h.Arfolyam = "400";
         },
         core::EditMode::Insert,
         {}},
        {"no fulfilment date",
         [](KtgHeader& h) { h.Teljkelt = ""; },
         core::EditMode::Insert,
         {"Nincs teljesítés kelte megadva"}},
        {"bad fulfilment date",
         [](KtgHeader& h) { h.Teljkelt = "2026.02.30"; },
         core::EditMode::Insert,
         {"Hibás dátum: teljesítés kelte"}},
        {"no invoice date",
         [](KtgHeader& h) { h.Szamlakelt = ""; },
         core::EditMode::Insert,
         {"Nincs számla kelte megadva"}},
        {"bad invoice date",
         [](KtgHeader& h) { h.Szamlakelt = "2026.13.01"; },
         core::EditMode::Insert,
         {"Hibás dátum: számla kelte"}},
        {"no due date",
         [](KtgHeader& h) { h.Fizhatido = ""; },
         core::EditMode::Insert,
         {"Nincs fizetési határidő megadva"}},
        {"bad due date",
         [](KtgHeader& h) { h.Fizhatido = "x"; },
         core::EditMode::Insert,
         {"Hibás dátum: fizetési határidő "}},
        {"no payment mode",
         [](KtgHeader& h) { h.Fizmod = ""; },
         core::EditMode::Insert,
         {"Nincs fizetési mód megadva"}},
        {"unknown payment mode",
         [](KtgHeader& h) { h.Fizmod = "Q"; },
         core::EditMode::Insert,
         {"Hibás fizetési mód"}},
    };
    for (const Case& c : cases) {
        KtgHeader h = valid();
        c.change(h);
        // The whole list is compared, so an extra line or another order fails as well as a missing
        // one.
        EXPECT_EQ(CheckKtgHeader(P, h, c.mode).lines(), c.expected) << c.what;
    }
    // The message is the title followed by each line, with a carriage return after every line, the
    // last one included.
    core::CollectedErrors two;
    two.add("a");
    two.add("b");
    EXPECT_EQ(KtgHeaderMessage(two), "A fej adatokban az alábbi hibák vannak:\ra\rb\r");
}

TEST_F(KtgHeaderTest, TheSidesTakeTheirOwnTypesAndPartners) {
    struct Case {
        const char* code;
        bool customerSide;
        bool type;
    };
    // Only the first element spells out Case; that is enough for the loop to deduce the list's
    // type. EBN is a customer document but not a mixed type, so it is refused even on its own
    // side.
    for (auto [code, customerSide, accepted] : {Case{"KSZ", false, true},
                                                {"KSZ", true, false},
                                                {"KVE", true, true},
                                                {"KVE", false, false},
                                                {"EBN", true, false},
                                                {"", false, false}})
        EXPECT_EQ(KtgMixedType(td, code, customerSide).has_value(), accepted)
            << code << customerSide;
    // S000001 is accepted as a supplier only and V000001 as a customer only, so the same code has
    // to give no value on the other side.
    for (auto [code, customerSide, accepted] : {Case{"S000001", false, true},
                                                {"S000001", true, false},
                                                {"V000001", false, false},
                                                {"V000001", true, true},
                                                {"NINCS", true, false}})
        EXPECT_EQ(KtgCustomerOfSide(td, code, customerSide).has_value(), accepted)
            << code << customerSide;
    EXPECT_EQ(KtgTypeFilter(false), "(SZALLITOI=\"I\" AND VEGYES=\"I\" AND FIX=\"N\")");
    // The filter runs as written: dialect 1 reads the double-quoted values as texts.
    EXPECT_EQ(column("SELECT KOD FROM SZ_BIZTIP WHERE " + KtgTypeFilter(true)),
              std::vector<std::string>{"KVE"});
}

TEST_F(KtgHeaderTest, ACashPaymentFillsOnlyEmptyDates) {
    struct Case {
        bool cash;
        std::string szamlakelt, fizhatido, expectedSzamlakelt, expectedFizhatido;
    };
    // The date filled in is valid()'s fulfilment date, 2026.03.05. In the second case the invoice
    // date 2026.03.01 is kept and the empty due date still becomes 2026.03.05, so it does not
    // follow the invoice date. Without cash both stay empty.
    for (const Case& c : {Case{true, "", "", "2026.03.05", "2026.03.05"},
                          {true, "2026.03.01", "", "2026.03.01", "2026.03.05"},
                          {false, "", "", "", ""}}) {
        KtgHeader h = valid();
        h.Szamlakelt = c.szamlakelt;
        h.Fizhatido = c.fizhatido;
        FillCashDates(h, c.cash);
        EXPECT_EQ(h.Szamlakelt, c.expectedSzamlakelt);
        EXPECT_EQ(h.Fizhatido, c.expectedFizhatido);
    }
}

TEST_F(KtgHeaderTest, ThePaymentModeShowsTheCashPanelOnlyWhenTheCompanyMakesVouchers) {
    // The first half depends on this company setting, so the test stops here if the demo data have
    // another value.
    ASSERT_EQ(td.CegValue("PENZTARAUT"), "I");
    EXPECT_TRUE(KtgPayModeOf(td, "1")->PanelShown);
    EXPECT_TRUE(KtgPayModeOf(td, "1")->Cash);
    EXPECT_FALSE(KtgPayModeOf(td, "2")->PanelShown);
    exec("UPDATE CEG SET PENZTARAUT = 'N'");
    // An open query does not see a later UPDATE, so the company row is read again before the
    // payment mode is asked for.
    td.q_ceg.Close();
    td.q_ceg.Open();
    const auto cash = KtgPayModeOf(td, "1");
    // The mode still belongs to the cash desk; only the panel depends on the company setting.
    EXPECT_TRUE(cash->CashDesk);
    EXPECT_FALSE(cash->PanelShown);
}

// ---- lines, totals and the store ----

TEST(KtgLineAmounts, FromTheNetOrTheGrossUnitPriceAtTheDocumentDecimals) {
    struct Case {
        const char* what;
        bool fromGross;
        double quantity, price;
        KtgLineAmounts expected;
    };
    // The expected amounts are unit net, unit gross, net, VAT and gross. The unit price is rounded
    // before it is multiplied: 10.006 becomes 10.01, times 3 is 30.03, where the unrounded price
    // would give 30.02. The VAT is then 8.1081, rounded to 8.11, and the gross is the sum, 38.14.
    for (const Case& c : {
             Case{"gross 127", true, 1, 127, {100, 127, 100, 27, 127}},
             // 100 / 1.27 = 78.7401...: shown and stored as 78.74; the VAT of the net.
             Case{"inexact gross", true, 1, 100, {78.74, 100, 78.74, 21.26, 100}},
             Case{"two and a half", false, 2.5, 100, {100, 127, 250, 67.5, 317.5}},
             Case{"net typed long", false, 3, 10.006, {10.01, 12.71, 30.03, 8.11, 38.14}},
         }) {
        SCOPED_TRACE(c.what);
        const KtgLineAmounts a = c.fromGross ? KtgAmountsFromGross(c.quantity, c.price, 0.27, 2)
                                             : KtgAmountsFromNet(c.quantity, c.price, 0.27, 2);
        EXPECT_DOUBLE_EQ(a.Nettoar, c.expected.Nettoar);
        EXPECT_DOUBLE_EQ(a.Bruttoar, c.expected.Bruttoar);
        EXPECT_DOUBLE_EQ(a.Netto, c.expected.Netto);
        EXPECT_DOUBLE_EQ(a.Afa, c.expected.Afa);
        EXPECT_DOUBLE_EQ(a.Brutto, c.expected.Brutto);
    }
}

TEST(KtgLineAmounts, TheQuantityIsADecimalNumberWithTheWorkstationsSeparator) {
    // The number format is shared by the whole process, so it is saved here and put back at the
    // end. A failed EXPECT does not leave the test, so the last line is still reached.
    const text::NumberFormat before = text::numberFormat();
    text::setNumberFormat({',', ' '});
    EXPECT_EQ(KtgQuantity("2,5"), 2.5);
    EXPECT_EQ(KtgQuantity(" 12 "), 12);
    // Empty, blank and unreadable texts give no value rather than 0, so a caller can tell them
    // from a typed zero.
    EXPECT_EQ(KtgQuantity(""), std::nullopt);
    EXPECT_EQ(KtgQuantity("  "), std::nullopt);
    EXPECT_EQ(KtgQuantity("x"), std::nullopt);
    EXPECT_EQ(KtgQuantity("2.5"), std::nullopt);  // not read as 25
    EXPECT_EQ(KtgQuantity("-"), std::nullopt);
    text::setNumberFormat(before);
}

// Adds readers for the rows of type KSZ. A work in progress and a stored invoice lie in the same
// tables and differ in their number only, so the same helpers serve both.
class KtgStoreTest : public KtgHeaderTest {
  protected:
    // The columns text goes into the SELECT as it stands, so it may be an expression. Rows come in
    // line order, and an unknown number gives an empty vector.
    std::vector<std::string> lines(const std::string& number, const char* columns = "TETELSOR") {
        return column(std::string("SELECT ") + columns +
                      " FROM FORGSOR WHERE TIPUS = 'KSZ' AND "
                      "BIZONYLAT = '" +
                      number + "' ORDER BY TETELSOR");
    }
    std::vector<double> numbers(const std::string& sql) {
        db::Statement s(td.db1, sql);
        s.open();
        std::vector<double> out;
        while (s.fetch()) out.push_back(s.value(0).asDouble());
        return out;
    }
    // Returns -1 when there is no such header, so that a missing invoice fails the comparison
    // instead of reading the front of an empty vector.
    double amount(const std::string& number, const char* col) {
        const auto v =
            numbers(std::string("SELECT ") + col +
                    " FROM FORGFEJ WHERE TIPUS = 'KSZ' AND BIZONYLAT = '" + number + "'");
        return v.empty() ? -1 : v.front();
    }
    std::string header(const std::string& number, const char* col) {
        const auto v = column(std::string("SELECT ") + col +
                              " FROM FORGFEJ WHERE TIPUS = 'KSZ' AND BIZONYLAT = '" + number + "'");
        return v.empty() ? "<none>" : v.front();
    }
};

TEST_F(KtgStoreTest, LinesAreNumberedByTensAndTheTotalsFollowEveryChange) {
    KtgWork work = newWork();
    EXPECT_EQ(addLine(work, 1, 100), 10);
    EXPECT_EQ(addLine(work, 2, 50), 20);
    EXPECT_EQ(addLine(work, 3, 10), 30);
    // The header row came with the lines: no invoice has been stored at this point.
    EXPECT_TRUE(work.HeaderRowWritten);
    const KtgDecimals dec = KtgInvoiceDecimals(td, "KSZ", "HUF");
    // Payment by mode 2 in forints rounds the amount to pay to whole forints, so Brutto is 292
    // while Bruttoert keeps 292.10.
    const KtgPayment transfer{"2026.03.05", "2", "HUF"};
    KtgTotals t = ComputeKtgTotals(td, work, dec, transfer);
    EXPECT_DOUBLE_EQ(t.Nettoert, 230);
    EXPECT_DOUBLE_EQ(t.Bruttoert, 292.1);  // 27 + 27 + 8.10 VAT
    EXPECT_DOUBLE_EQ(t.Brutto, 292);       // forints are paid whole
    EXPECT_DOUBLE_EQ(t.Nettoft, 230);
    EXPECT_DOUBLE_EQ(t.Bruttoft, 292.1);

    DeleteKtgLine(td, work, 20);
    t = ComputeKtgTotals(td, work, dec, transfer);
    EXPECT_DOUBLE_EQ(t.Nettoert, 130);
    EXPECT_DOUBLE_EQ(t.Bruttoert, 165.1);
    EXPECT_DOUBLE_EQ(t.Brutto, 165);
    EXPECT_DOUBLE_EQ(t.Nettoft, 130);
    EXPECT_DOUBLE_EQ(t.Bruttoft, 165.1);
    EXPECT_EQ(addLine(work, 1, 1), 40);
    EXPECT_EQ(lines(work.Number), (std::vector<std::string>{"10", "30", "40"}));
}

TEST_F(KtgStoreTest, AForeignInvoiceIsStoredWithItsOwnDecimals) {
    KtgWork work = newWork(400);
    addLine(work, 1, 20.40);
    KtgHeader h = valid();
    h.Devizanem = "EUR";
    h.Arfolyam = "400";
    const auto stored = StoreKtgInvoice(td, invoice(work, h));
    ASSERT_TRUE(stored);
    const std::string n = stored->Number;
    EXPECT_DOUBLE_EQ(amount(n, "NETTOERT"), 20.4);
    // 20.40 and its VAT of 5.508, rounded to 5.51, make 25.91. Being in euros, the amount to pay
    // keeps its cents.
    EXPECT_DOUBLE_EQ(amount(n, "BRUTTOERT"), 25.91);
    EXPECT_DOUBLE_EQ(amount(n, "BRUTTO"), 25.91);
    EXPECT_DOUBLE_EQ(amount(n, "NETTOFT"), 8160);
    // Worked out from the forint net and its VAT. Converting the rounded euro gross would give
    // 25.91 x 400 = 10 364 instead.
    EXPECT_DOUBLE_EQ(amount(n, "BRUTTOFT"), 10363.2);  // 8 160 and its VAT 27 %: 2 203.20
    EXPECT_DOUBLE_EQ(amount(n, "ARFOLYAM"), 400);
    const std::string line = " FROM FORGSOR WHERE TIPUS = 'KSZ' AND BIZONYLAT = '" + n + "'";
    // INPUTAR keeps the unit price in the invoice's currency; the other columns of the line are in
    // forints.
    for (auto [col, expected] :
         {std::pair{"INPUTAR", 20.4}, std::pair{"NETTOAR", 8160.0}, std::pair{"NETTO", 8160.0},
          std::pair{"AFA", 2203.2}, std::pair{"BRUTTO", 10363.2}}) {
        SCOPED_TRACE(col);
        const auto v = numbers(std::string("SELECT ") + col + line);
        // Checked before front() is called, which needs at least one row.
        ASSERT_EQ(v.size(), 1u);
        EXPECT_DOUBLE_EQ(v.front(), expected);
    }
}

TEST_F(KtgStoreTest, ANewInvoiceTakesItsTypesFirstNumberAndMovesItsLines) {
    // With no counter row for KSZ yet, the 1 found after the store shows that the store made the
    // row itself.
    ASSERT_TRUE(column("SELECT FAJTA FROM SORSZAM WHERE FAJTA = 'KSZ'").empty());
    KtgWork work = newWork();
    addLine(work, 1, 100);
    addLine(work, 2, 10);
    const auto stored = StoreKtgInvoice(td, invoice(work));
    ASSERT_TRUE(stored);
    EXPECT_EQ(column("SELECT UTOLSO FROM SORSZAM WHERE FAJTA = 'KSZ' AND EV = '2026'"),
              (std::vector<std::string>{"1"}));
    EXPECT_DOUBLE_EQ(amount(stored->Number, "SORSZAM"), 1);
    EXPECT_DOUBLE_EQ(amount(stored->Number, "NETTOERT"), 120);
    // Four columns read as one text; a NULL in any of them would make the whole text NULL.
    EXPECT_EQ(header(stored->Number, "STORNOJEL || AKTIV || NTIPUS || JUZER"), "NISADM");
    EXPECT_EQ(lines(stored->Number), (std::vector<std::string>{"10", "20"}));
    // The lines are moved and not copied, and the temporary header is deleted with them, so
    // nothing is left under the work number.
    EXPECT_TRUE(lines(work.Number).empty());
    EXPECT_EQ(header(work.Number, "VERZIO"), "<none>");
    // No voucher was asked for, so neither a number is returned nor a payment row written.
    EXPECT_TRUE(stored->VoucherNumber.empty());
    EXPECT_TRUE(column("SELECT PTIPUS FROM PENZUGY WHERE FTIPUS = 'KSZ'").empty());
}

TEST_F(KtgStoreTest, ACashDeskPaymentBooksTheVoucherWithTheInvoice) {
    KtgWork work = newWork();
    addLine(work, 1, 100);
    KtgHeader h = valid();
    // The mode alone does not make a voucher here; MakeVoucher has to be set as well.
    h.Fizmod = "1";
    KtgInvoice inv = invoice(work, h);
    inv.MakeVoucher = true;
    const auto stored = StoreKtgInvoice(td, inv);
    ASSERT_TRUE(stored);
    EXPECT_FALSE(stored->VoucherNumber.empty());
    // The voucher is looked up by the type and final number of the invoice it pays, which shows
    // that it was booked after the number was given.
    const auto voucher = KtgVoucherOf(td, "KSZ", stored->Number);
    ASSERT_TRUE(voucher);
    EXPECT_EQ(voucher->Penztarkod, "1");
    EXPECT_EQ(numbers("SELECT ERTEK FROM PENZUGY WHERE FTIPUS = 'KSZ' AND FBIZONYLAT = '" +
                      stored->Number + "'"),
              (std::vector<double>{125}));  // 127 paid in cash: to 0 or 5 forints
}

TEST_F(KtgStoreTest, AFailureAfterTheHeaderLeavesNothingAndKeepsTheLines) {
    KtgWork work = newWork();
    addLine(work, 1, 100);
    // The temporary header's delete is the store's last step before the voucher.
    ddl("CREATE EXCEPTION E_KTG_TEST 'forced'");
    // Raises the error when a KSZ header is deleted. By then the store has drawn a number and
    // written the final header, so there is work to be undone.
    ddl("CREATE TRIGGER T_KTG_TEST FOR FORGFEJ BEFORE DELETE AS BEGIN "
        "IF (OLD.TIPUS = 'KSZ') THEN EXCEPTION E_KTG_TEST; END");
    KtgHeader h = valid();
    h.Fizmod = "1";
    KtgInvoice inv = invoice(work, h);
    inv.MakeVoucher = true;
    EXPECT_ANY_THROW(StoreKtgInvoice(td, inv));
    // All the steps are undone together: only the temporary header is left, no counter row and no
    // payment exist, and the line is still under the work number, ready for another store.
    EXPECT_EQ(column("SELECT BIZONYLAT FROM FORGFEJ WHERE TIPUS = 'KSZ'"),
              (std::vector<std::string>{work.Number}));
    EXPECT_TRUE(column("SELECT FAJTA FROM SORSZAM WHERE FAJTA = 'KSZ'").empty());
    EXPECT_TRUE(column("SELECT PTIPUS FROM PENZUGY WHERE FTIPUS = 'KSZ'").empty());
    EXPECT_EQ(lines(work.Number), (std::vector<std::string>{"10"}));
}

TEST_F(KtgStoreTest, AChangeWorksOnACopyAndReplacesTheStoredLines) {
    KtgWork first = newWork();
    // The quantities are 1, 3 and 7 at a price of 10, so the nets are 10, 30 and 70. The line
    // numbers are given with gaps to show what copying does to them.
    for (int n : {10, 30, 70}) addLine(first, n / 10.0, 10, n);
    const std::string number = StoreKtgInvoice(td, invoice(first))->Number;
    // Only the quantity of the middle line is changed, to a fraction, so the copy below shows that
    // it is read from the stored row and not cut to a whole number.
    exec("UPDATE FORGSOR SET MENNYISEG = 2.5 WHERE TIPUS = 'KSZ' AND TETELSOR = 30");

    KtgWork copy = newWork();
    CopyKtgInvoiceLines(td, copy, number, 2);
    // The copy numbers its lines afresh by tens, so 10, 30 and 70 become 10, 20 and 30.
    EXPECT_EQ(lines(copy.Number), (std::vector<std::string>{"10", "20", "30"}));
    EXPECT_EQ(numbers("SELECT MENNYISEG FROM FORGSOR WHERE BIZONYLAT = '" + copy.Number +
                      "' ORDER BY TETELSOR"),
              (std::vector<double>{1, 2.5, 7}));
    // Discarded: the stored invoice keeps its lines.
    DiscardKtgWork(td, "KSZ", copy.Number);
    EXPECT_EQ(lines(number), (std::vector<std::string>{"10", "30", "70"}));
    EXPECT_EQ(header(copy.Number, "VERZIO"), "<none>");

    KtgWork change = newWork();
    CopyKtgInvoiceLines(td, change, number, 2);
    DeleteKtgLine(td, change, 20);
    KtgInvoice inv = invoice(change);
    inv.Mode = core::EditMode::Modify;
    inv.LoadedNumber = number;
    inv.LoadedSorszam = 1;
    EXPECT_EQ(StoreKtgInvoice(td, inv)->Number, number);
    EXPECT_EQ(lines(number), (std::vector<std::string>{"10", "30"}));
    EXPECT_DOUBLE_EQ(amount(number, "NETTOERT"), 80);
    // One header in all: the discarded copy and the stored change have both left no temporary row
    // behind.
    EXPECT_EQ(column("SELECT COUNT(*) FROM FORGFEJ WHERE TIPUS = 'KSZ'"),
              (std::vector<std::string>{"1"}));
}

TEST_F(KtgStoreTest, SettledCancelledAndHandedOverInvoicesAreNotChanged) {
    // The arguments are SZAMLAJEL, STORNOJEL and the mark of handing over, where 0 means not
    // handed over. Only "N" counts as not cancelled, so an empty storno mark is refused too.
    EXPECT_EQ(KtgModifyRefusal("E", "N", 0), "");
    EXPECT_EQ(KtgModifyRefusal("T", "N", 0), "Teljesített számla nem módosítható.");
    EXPECT_EQ(KtgModifyRefusal("E", "X", 0), "Stornó és stornózott számla nem módosítható.");
    EXPECT_EQ(KtgModifyRefusal("E", "", 0), "Stornó és stornózott számla nem módosítható.");
    EXPECT_EQ(KtgModifyRefusal("R", "N", 1), "Átadott számla nem módosítható.");
}

TEST_F(KtgStoreTest, TheSearchTakesItsFieldsAsBoundValues) {
    // The numbers are chosen to overlap: 12 stands inside A-1234 and 2012 and is the whole number
    // of the customer invoice.
    const std::string k1 = stored(headerOf("KSZ", "A-1234", "S000001"));
    const std::string k2 = stored(headerOf("KSZ", "2012", "S000001"));
    const std::string k3 = stored(headerOf("KSZ", "B-99", "S000001"));
    const std::string v1 = stored(headerOf("KVE", "12", "V000001"));
    // A sale stored by the entry store: no mixed type, under the counter's invoice number.
    const std::string sale = storeDocument({.gross = 1000});
    const std::string saleNumber = invoiceNumberOf("EBN", sale);
    db::Query q(td.db1, "q_forgfej");
    // Every search reopens the same query. Ordered by BIZONYLAT, the invoices come back in the
    // order they were stored.
    const auto found = [&q](const KtgSearch& s, bool customerSide = false) {
        SearchKtgInvoices(q, s, customerSide, "BIZONYLAT");
        std::vector<std::string> numbers;
        for (q.First(); !q.Eof(); q.Next())
            numbers.push_back(q.FieldByName("BIZONYLAT").AsString());
        return numbers;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(found({}), (V{k1, k2, k3}));
    EXPECT_EQ(found({}, true), V{v1});
    EXPECT_EQ(found({.Tipus = "EBN"}), V{sale});
    // Naming the type brings in a document that is not of a mixed type; the same number without a
    // type finds nothing.
    EXPECT_EQ(found({.Tipus = "EBN", .Szlasz = saleNumber}), V{sale});
    EXPECT_EQ(found({.Szlasz = saleNumber}), V{});
    // The text may stand anywhere in the number. The customer invoice numbered 12 is left out
    // because the search is for the supplier side.
    EXPECT_EQ(found({.Szlasz = "12"}), (V{k1, k2}));
    // The quote and the percent sign are ordinary characters of the value, so the statement still
    // runs and simply finds no invoice.
    EXPECT_EQ(found({.Szlasz = "O'B%"}), V{});
    EXPECT_EQ(found({.Ugyfel = "S000001", .Szlasz = "-"}), (V{k1, k3}));
    SearchKtgInvoices(q, {}, false, "SZAMLASZAM");
    // By SZAMLASZAM the digit comes before the letters, so 2012 is first although it was stored
    // second.
    q.First();
    EXPECT_EQ(q.FieldByName("SZAMLASZAM").AsString(), "2012");
    // Only the list's own columns order it.
    EXPECT_FALSE(KtgOrderableColumn("1; DROP TABLE ARU"));
    // An unknown column is replaced by BIZONYLAT rather than put into the statement.
    EXPECT_EQ(KtgSearchLines({}, false, "X Y").back(), "ORDER By F.BIZONYLAT");
}

// A cost invoice being typed at another desk has its header row under its temporary number
// from its first line on; it is no invoice to change or cancel until it is stored, so the search
// finds the stored one alone.
TEST_F(KtgStoreTest, AnInvoiceStillInEntryIsNotFound) {
    const std::string recorded = stored(headerOf("KSZ", "A-1234", "S000001"));
    KtgWork open = newWork();
    addLine(open, 1, 100);
    // Makes sure there is an unfinished invoice to be left out; without its header row the test
    // would prove nothing.
    ASSERT_TRUE(open.HeaderRowWritten);
    db::Query q(td.db1, "q_forgfej");
    SearchKtgInvoices(q, {}, false, "BIZONYLAT");
    std::vector<std::string> found;
    for (q.First(); !q.Eof(); q.Next()) found.push_back(q.FieldByName("BIZONYLAT").AsString());
    EXPECT_EQ(found, std::vector<std::string>{recorded});
    q.Close();
    DiscardKtgWork(td, "KSZ", open.Number);
}

// The company's supplier cost type as a user sets it up for the VAT records and the bank: it
// moves no stock, the company owes it and a payment settles it.
class KtgOwedTest : public KtgStoreTest {
  protected:
    // The base constructor has already inserted the KSZ row, so it only has to be updated here.
    KtgOwedTest() {
        exec(
            "UPDATE SZ_BIZTIP SET AFAS = 'I', KKESZLET = 0, TARTOZIK = 'N', ELOJEL = -1, "
            "BVALASZT = 'I' WHERE KOD = 'KSZ'");
    }
    std::string store(KtgWork& work, const KtgHeader& h = valid()) {
        return StoreKtgInvoice(td, invoice(work, h))->Number;
    }
};

// A euro invoice at 385.55: each line's forint net is its forint unit price times the
// quantity, its VAT the rate's share of that net, both at the forint decimals; the header's
// forint totals are the sums of its lines and the VAT listing states the same. By hand:
//   10 000 x 0.01 EUR = 10 000 x 3.8555 = 38 555.00, VAT 10 409.85
//        3 x 10.33 EUR =      3 x 3 982.7315 = 11 948.19, VAT 3 226.01
//        1 x 50 EUR    = 19 277.50, VAT 5 204.93
//   net 69 780.69, VAT 18 840.79, gross 88 621.48
TEST_F(KtgOwedTest, AForeignInvoicesForintHeaderIsTheSumOfItsLines) {
    KtgWork work = newWork(385.55);
    // The forint unit price must keep more than two decimals: cut to 3.86, this line alone would
    // come to 38 600 instead of 38 555.
    addLine(work, 10000, 0.01);
    addLine(work, 3, 10.33);
    addLine(work, 1, 50);
    KtgHeader h = valid();
    h.Devizanem = "EUR";
    h.Arfolyam = "385.55";
    const std::string n = store(work, h);
    EXPECT_DOUBLE_EQ(amount(n, "NETTOFT"), 69780.69);
    // Converting the euro gross of 229.86 at 385.55 would give 88 622.52, which differs from the
    // sum of the lines.
    EXPECT_DOUBLE_EQ(amount(n, "BRUTTOFT"), 88621.48);
    const std::string lines = " FROM FORGSOR WHERE TIPUS = 'KSZ' AND BIZONYLAT = '" + n + "'";
    EXPECT_EQ(numbers("SELECT NETTO" + lines + " ORDER BY TETELSOR"),
              (std::vector<double>{38555, 11948.19, 19277.5}));
    EXPECT_EQ(numbers("SELECT AFA" + lines + " ORDER BY TETELSOR"),
              (std::vector<double>{10409.85, 3226.01, 5204.93}));

    taxreporting::AfalistaWorkTable listing(td);
    // The listing is filled by Compute and read through Open, so the test stops if the first step
    // fails.
    ASSERT_TRUE(listing.Compute({"2026.03", "2026.03", {"KSZ"}, false, {}, ""}));
    db::Query q(td.db1);
    listing.Open(q);
    ASSERT_FALSE(q.Eof());
    // The three lines share one VAT code, and the first row of the listing holds their sum.
    EXPECT_DOUBLE_EQ(q.FieldByName("ALAP").AsFloat(), 69780.69);
    EXPECT_NEAR(q.FieldByName("AFA").AsFloat(), 18840.79, 0.001);
}

// A euro invoice at 392.4567 loaded from the search list and stored again keeps its rate and its
// forint figures: 3 x 10.33 EUR = 3 x 4 054.0777 = 12 162.23 Ft. Cut to 392.457 on loading, it
// was stored again at that rate, 12 162.24 Ft.
TEST_F(KtgOwedTest, AnInvoiceStoredAgainKeepsItsFourDecimalRate) {
    KtgWork work = newWork(392.4567);
    addLine(work, 3, 10.33);
    KtgHeader h = valid();
    h.Devizanem = "EUR";
    h.Arfolyam = "392.4567";
    const std::string n = store(work, h);
    ASSERT_DOUBLE_EQ(amount(n, "NETTOFT"), 12162.23);

    db::Query row(td.db1);
    // The whole row is selected, because the header is read from it column by column.
    row.SQL().Assign({"SELECT * FROM FORGFEJ WHERE TIPUS = 'KSZ' AND BIZONYLAT = '" + n + "'"});
    row.Open();
    const KtgStoredHeader stored = ReadKtgStoredHeader(row);
    EXPECT_EQ(stored.Header.Arfolyam, "392.4567");

    // The rate makes the round trip as text: read from the row, turned back into a number for the
    // work, and handed on unchanged in the header.
    KtgWork change = newWork(core::ParseNumber(stored.Header.Arfolyam));
    CopyKtgInvoiceLines(td, change, n, 2);
    KtgInvoice inv = invoice(change, stored.Header);
    inv.Mode = core::EditMode::Modify;
    inv.LoadedNumber = n;
    inv.LoadedSorszam = 1;
    ASSERT_TRUE(StoreKtgInvoice(td, inv));
    EXPECT_DOUBLE_EQ(amount(n, "ARFOLYAM"), 392.4567);
    EXPECT_DOUBLE_EQ(amount(n, "NETTOFT"), 12162.23);
}

// A change of what is owed sets the payment state in the same store, and keeps the day the
// invoice was recorded: 147 with 127 paid, changed to 127, is settled.
TEST_F(KtgOwedTest, AChangeSetsThePaymentStateAndKeepsTheRecordingDate) {
    KtgWork first = newWork();
    addLine(first, 1, 115.75);  // 147 gross
    const std::string n = store(first);
    // The store records today; a test has no other day to record on.
    exec("UPDATE FORGFEJ SET BIZKELT = '2026.03.05', BIZTIME = '10:00:00' WHERE TIPUS = 'KSZ'");
    // The bank item pays 127 of the 147 owed, which leaves the invoice part paid, "R".
    StoreBankItem(P,
                  {.Payment = true,
                   .PBizonylat = "1",
                   .FTipus = "KSZ",
                   .FBizonylat = n,
                   .SzamlaSzam = "K-1",
                   .BankKod = "1",
                   .BankDevizanem = "HUF",
                   .TeljKelt = "2026.03.10",
                   .Devizanem = "HUF",
                   .Ertek = "127",
                   .UgyfelKod = "S000001"},
                  std::nullopt);
    EXPECT_EQ(header(n, "SZAMLAJEL"), "R");

    KtgWork change = newWork();
    CopyKtgInvoiceLines(td, change, n, 2);
    // The only line is replaced by a smaller one, so the amount owed falls to the 127 already
    // paid.
    DeleteKtgLine(td, change, 10);
    addLine(change, 1, 100);  // 127 gross
    KtgInvoice inv = invoice(change);
    inv.Mode = core::EditMode::Modify;
    inv.LoadedNumber = n;
    inv.LoadedSorszam = 1;
    StoreKtgInvoice(td, inv);
    EXPECT_DOUBLE_EQ(amount(n, "BRUTTO"), 127);
    // Settled by the store without a new payment; the date is that of the bank item, not the day
    // of the change.
    EXPECT_EQ(header(n, "SZAMLAJEL || ' ' || PAROSKELT"), "T 2026.03.10");
    EXPECT_EQ(header(n, "BIZKELT || ' ' || BIZTIME"), "2026.03.05 10:00:00");
}

// A part-paid invoice changed to be paid at the desk: its voucher pays what is still open, not
// again what the bank paid. 127 gross, asking 125 paid in cash, 27 of it paid from the
// account: the desk pays the 98 left rounded to 100, and the invoice is settled.
TEST_F(KtgOwedTest, AChangedInvoicesVoucherPaysOnlyWhatIsStillOpen) {
    KtgWork first = newWork();
    addLine(first, 1, 100);  // 127 gross, by transfer
    const std::string n = store(first);
    payBank("KSZ", n, 27, "2026.03.10", "1");
    EXPECT_EQ(header(n, "SZAMLAJEL"), "R");

    KtgWork change = newWork();
    CopyKtgInvoiceLines(td, change, n, 2);
    KtgHeader h = valid();
    // Mode 1 turns the 127 into 125 to pay, as cash is counted in steps of 5 forints.
    h.Fizmod = "1";
    KtgInvoice inv = invoice(change, h);
    inv.Mode = core::EditMode::Modify;
    inv.LoadedNumber = n;
    inv.LoadedSorszam = 1;
    inv.MakeVoucher = true;
    const auto stored = StoreKtgInvoice(td, inv);
    ASSERT_TRUE(stored);
    EXPECT_FALSE(stored->VoucherNumber.empty());
    EXPECT_EQ(numbers("SELECT ERTEK FROM PENZUGY WHERE PTIPUS = 'PP-' AND FBIZONYLAT = '" + n +
                      "'"),
              (std::vector<double>{100}));
    // 125 asked, less 27 from the bank and 100 from the desk, is -2. A small overpayment from
    // rounding still counts as settled.
    EXPECT_DOUBLE_EQ(core::OpenBalance(td, "KSZ", n, false, false), -2);
    EXPECT_EQ(header(n, "SZAMLAJEL"), "T");
}

// A change is judged on the invoice as it stands when the change is stored, not as the list
// showed it when the change began: settled by another workstation's bank item, or cancelled by
// the storno routine meanwhile, the invoice keeps what it states and its marks, the user is told
// the list's reason and the changed lines wait under the work number.
TEST_F(KtgOwedTest, AnInvoiceSettledOrCancelledSinceItsChangeBeganIsNotChanged) {
    struct Case {
        const char* name;
        // A std::function is needed because these lambdas capture the fixture.
        std::function<void(const std::string& number)> meanwhile;
        const char* refusal;
    };
    const Case cases[] = {
        {"settled",
         [this](const std::string& number) {
             // A second Td with its own module stands for the other workstation. The module refers
             // to it, so it is declared after it and destroyed first.
             const std::unique_ptr<core::Td> other = anotherWorkstation();
             TP otherModule(*other);
             StoreBankItem(otherModule,
                           {.Payment = true,
                            .PBizonylat = "1",
                            .FTipus = "KSZ",
                            .FBizonylat = number,
                            .SzamlaSzam = "K-1",
                            .BankKod = "1",
                            .BankDevizanem = "HUF",
                            .TeljKelt = "2026.03.10",
                            .Devizanem = "HUF",
                            .Ertek = "127",
                            .UgyfelKod = "S000001"},
                           std::nullopt);
         },
         "Teljesített számla nem módosítható."},
        // The storno settles the cancelled invoice: the list's first reason is that one.
        {"cancelled", [this](const std::string& number) { stornoDocument("KSZ", number); },
         "Teljesített számla nem módosítható."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case stores an invoice of its own, as the one before is settled or cancelled by the
        // end of its run.
        KtgWork first = newWork();
        addLine(first, 1, 100);  // 127 gross
        const std::string n = store(first);
        // The change begins on an invoice nothing has paid yet.
        ASSERT_EQ(KtgModifyRefusal(header(n, "SZAMLAJEL"), header(n, "STORNOJEL"), 0), "");
        KtgWork change = newWork();
        CopyKtgInvoiceLines(td, change, n, 2);
        // The change would raise the gross from 127 to 147, so a store that went through would
        // show in BRUTTO.
        addLine(change, 1, 15.75);  // 147 gross
        c.meanwhile(n);
        // Read after the other workstation's step and before the store, so the comparison below
        // shows what the store alone did.
        const std::string before = header(n, "STORNOJEL || SZAMLAJEL || ' ' || BRUTTO");

        KtgInvoice inv = invoice(change);
        inv.Mode = core::EditMode::Modify;
        inv.LoadedNumber = n;
        inv.LoadedSorszam = 1;
        // Drops what earlier steps may have recorded, so that only the refusal is compared.
        messages.clear();
        // A refusal is an empty result with a message and not an exception.
        EXPECT_FALSE(StoreKtgInvoice(td, inv));
        EXPECT_EQ(messages, (std::vector<std::string>{c.refusal}));
        EXPECT_EQ(header(n, "STORNOJEL || SZAMLAJEL || ' ' || BRUTTO"), before);
        EXPECT_EQ(lines(n), (std::vector<std::string>{"10"}));
        EXPECT_EQ(lines(change.Number), (std::vector<std::string>{"10", "20"}));
        // The refused change still has its rows under the work number, so they are removed before
        // the next case.
        DiscardKtgWork(td, "KSZ", change.Number);
    }
}

// The invoice journal counts a cost invoice by what the company owes on it, though it moves no
// stock.
TEST_F(KtgOwedTest, TheJournalCountsACostInvoice) {
    KtgWork work = newWork();
    addLine(work, 1, 100);  // 127 gross
    const std::string n = store(work);
    InvoiceJournal journal(td);
    // The store records the invoice under today's date, so the period is today alone. An empty
    // text means that the journal was made.
    ASSERT_EQ(journal.Run({core::TodayText(), core::TodayText(), "", "", {{"KSZ", true}}, {}, {}}),
              "");
    // The rows belong to the journal object, which has to live as long as they are read.
    db::Query& q = journal.Rows();
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.FieldByName("BIZONYLAT").AsString(), n);
    EXPECT_DOUBLE_EQ(q.FieldByName("BRUTTO").AsFloat(), 127);
}

}  // namespace
}  // namespace zerib::finance
