// Euro documents stored by the entry store, one of them with its totals written again by the
// routine the order remainders and transfer requests use, and a euro invoice given back whole
// by the return's routines, read by every reader that values them: the open balance, the bank
// entry, the automatic cash voucher, the cash closing, the Kontír and NOVITAX hand-overs. Each
// reads the column holding what it needs: an amount in the document's currency, or one in
// forints for the forint books. The figures are worked out by hand below.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/bizonylatszam.h"
#include "core/cashvoucher.h"
#include "exchange/kontir.h"
#include "exchange/novitax.h"
#include "finance/bankfel.h"
#include "finance/pzar.h"
#include "financefixture.h"
#include "orders/vrendmerge.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"
#include "storedhistory.h"
#include "tempdir.h"

namespace zerib::test {
namespace {

// 4 A001 at 25 EUR at 400.52 Ft: 100 EUR net, 27 EUR VAT, 127 EUR gross; in forints a piece
// 10 013 net (the rate keeps it whole, so the forints of the euro gross at the rate agree with
// the lines'), 40 052 net, 10 814.04 VAT rounded to 10 814, 50 866 gross (127 x 400.52 =
// 50 866.04). Half as many for the credit note: 50 EUR net, 63.50 EUR gross; 20 026 Ft net,
// 5 407.02 VAT rounded to 5 407, 25 433 gross.
constexpr double kRate = 400.52;

class CurrencyAmountTest : public FinanceFixture, public EntryStore {
  protected:
    CurrencyAmountTest() : EntryStore(td) {
        setCashDesk("1", "2026.01.01", 0);
        setBankAccount("1", "2026.01.01", 0);
        // The site's bookkeeping settings: the partner's number in the ledger, the currency
        // invoices under the customer invoices' journal code, the VAT code's ledger code.
        exec("UPDATE UGYFEL SET KONYVKOD = 123 WHERE KOD = 'V000001'");
        exec(
            "UPDATE SZ_NTAXKOD SET FELTETEL = 'FORGFEJ.TIPUS IN (''EBN'', ''VBN'', ''EBD'', "
            "''VBD'')' WHERE KOD = 'V1'");
        exec("UPDATE SZ_ADO SET NTAXKOD = 'A7', NTAXSZAZ = '27' WHERE KOD = '27'");
    }

    // A euro document of A001 at 25 EUR stored by the entry store; its number.
    std::string euro(const std::string& type, double quantity, const std::string& payMode = "2") {
        begin(type);
        set("DEVIZANEM", "EUR");
        set("FIZMOD", payMode);
        header.FieldByName("ARFOLYAM").SetAsFloat(kRate);
        line("A001", quantity, 25, kRate);
        return store(kRate).key.bizonylat;
    }
    // The same, its totals then written again from its lines by Td2::UpdateDocumentTotals.
    std::string euroRetotalled(const std::string& type, double quantity,
                               const std::string& payMode = "2") {
        const std::string number = euro(type, quantity, payMode);
        d2.UpdateDocumentTotals(type, number, 1);
        return number;
    }

    double number(const std::string& sql) {
        db::Statement s(td.db1, sql);
        s.open();
        return s.fetch() && !s.value(0).isNull() ? s.value(0).asDouble() : 0;
    }
    double headerValue(const std::string& column, const std::string& type, const std::string& doc) {
        return number("SELECT " + column + " FROM FORGFEJ WHERE TIPUS = '" + type +
                      "' AND BIZONYLAT = '" + doc + "'");
    }

    // A receipt from the forint account "1" of the document's whole open amount, 100 EUR of it
    // transferred and the rest given as cash discount.
    void bankReceiptWithDiscount(const std::string& type, const std::string& doc) {
        finance::BankEntry e;
        e.Receipt = true;
        e.PBizonylat = std::to_string(++bankNumbers_);
        e.FTipus = type;
        e.FBizonylat = doc;
        e.SzamlaSzam = column("SELECT SZAMLASZAM FROM FORGFEJ WHERE TIPUS = '" + type +
                              "' AND BIZONYLAT = '" + doc + "'")
                           .at(0);
        e.BankKod = "1";
        e.BankDevizanem = "HUF";
        e.TeljKelt = core::TodayText();
        e.Devizanem = "EUR";
        e.Ertek = "100";
        e.PErtek = "40052";
        e.Arfolyam = "400.52";
        e.Sconto = true;
        e.UgyfelKod = "V000001";
        e.UgyfelNev = "Alfa Építő Kft.";
        finance::StoreBankItem(P, e, std::nullopt);
    }

    // The document's header line in NOVITAX's SZAMLA.TXT: its net and VAT fields, and the net of
    // its first posting line.
    struct NovitaxFigures {
        double net = 0, vat = 0, posted = 0;
    };
    NovitaxFigures novitax(const std::string& type, const std::string& doc) {
        exchange::NovitaxExport run(td);
        exchange::NtaxFilters filters;
        filters.type = type;
        filters.number = doc;
        filters.skipHandedOver = false;
        TempDir folder;
        const exchange::NovitaxResult result = run.Run(folder.path().string(), filters);
        EXPECT_EQ(result.outcome, exchange::NovitaxResult::Outcome::Written) << type << doc;
        std::ifstream in(folder.path() / exchange::NovitaxInvoiceFile, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        // One byte a character in the file's code page: the fields are cut at byte offsets.
        const std::string file = bytes.str();
        const std::string head = file.substr(0, file.find("\r\n"));
        const std::string posting =
            file.substr(head.size() + 2, file.find("\r\n", head.size() + 2));
        const auto field = [](const std::string& line, std::size_t at) {
            return line.size() < at + 10 ? 0.0 : std::stod(line.substr(at, 10));
        };
        run.Finish();
        return {field(head, 97), field(head, 107), field(posting, 21)};
    }

    // An element of the document's record in Kontír's XML file, as a number.
    double kontir(const std::string& type, const std::string& doc, const std::string& element) {
        exchange::KontirExport run(td);
        exchange::NtaxFilters filters;
        filters.type = type;
        filters.number = doc;
        filters.skipHandedOver = false;
        EXPECT_GT(run.Select(filters, false), 0) << type << doc;
        TempDir folder;
        const exchange::KontirFiles files = run.WriteInvoices(folder.path().string());
        std::ifstream in(files.xml, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        const std::string xml = bytes.str();
        const std::size_t at = xml.find("<" + element + ">");
        if (at == std::string::npos) return -1;
        const std::size_t from = at + element.size() + 2;
        std::string value = xml.substr(from, xml.find('<', from) - from);
        std::replace(value.begin(), value.end(), ',', '.');
        return std::stod(value);
    }

    int bankNumbers_ = 0;
};

// Every reader against the figure by hand, for an invoice whose totals the entry store wrote
// and for one whose totals were written again from its lines.
TEST_F(CurrencyAmountTest, EveryReaderTakesTheColumnHoldingWhatItNeeds) {
    const std::string invoice = euro("EBD", 4);
    const std::string retotalled = euroRetotalled("EBD", 4);
    const std::string credit = euro("VBD", 2);
    const std::string returned = StoredDocuments(td).returnAll("EBD", euro("EBD", 4));

    struct Case {
        std::string reader, type, doc;
        std::function<double()> read;
        double expected;
    };
    std::vector<Case> cases;
    const auto add = [&](const std::string& reader, const std::string& type, const std::string& doc,
                         std::function<double()> read, double expected) {
        cases.push_back({reader, type, doc, std::move(read), expected});
    };
    for (const auto& [type, doc, net, gross, netHuf, grossHuf, vatHuf] :
         {std::tuple{"EBD", invoice, 100.0, 127.0, 40052.0, 50866.0, 10814.0},
          std::tuple{"EBD", retotalled, 100.0, 127.0, 40052.0, 50866.0, 10814.0},
          std::tuple{"VBD", credit, 50.0, 63.5, 20026.0, 25433.0, 5407.0},
          std::tuple{"VBD", returned, 100.0, 127.0, 40052.0, 50866.0, 10814.0}}) {
        const std::string t = type, d = doc;
        add(
            "NETTOERT", t, d, [=, this] { return std::abs(headerValue("NETTOERT", t, d)); }, net);
        add(
            "BRUTTOERT", t, d, [=, this] { return std::abs(headerValue("BRUTTOERT", t, d)); },
            gross);
        add(
            "BRUTTO", t, d, [=, this] { return std::abs(headerValue("BRUTTO", t, d)); }, gross);
        add(
            "NETTOFT", t, d, [=, this] { return std::abs(headerValue("NETTOFT", t, d)); }, netHuf);
        add(
            "BRUTTOFT", t, d, [=, this] { return std::abs(headerValue("BRUTTOFT", t, d)); },
            grossHuf);
        add(
            "line net in forints", t, d,
            [=, this] {
                return number("SELECT SUM(ABS(NETTO)) FROM FORGSOR WHERE TIPUS = '" + t +
                              "' AND BIZONYLAT = '" + d + "'");
            },
            netHuf);
        add(
            "open balance", t, d, [=, this] { return std::abs(P.OpenBalance(t, d, false, false)); },
            gross);
        add(
            "open balance in forints", t, d,
            [=, this] { return std::abs(P.OpenBalance(t, d, false, true)); }, grossHuf);
        add(
            "bank entry: invoice value", t, d,
            [=, this] { return finance::BankDocumentFiguresOf(P, t, d).Gross; }, gross);
        add(
            "bank entry: paid so far", t, d,
            [=, this] { return finance::BankDocumentFiguresOf(P, t, d).PaidSoFar; }, 0);
        add(
            "Kontír currency value", t, d,
            [=, this] { return std::abs(kontir(t, d, "devizaertek")); }, gross);
        add(
            "Kontír gross in forints", t, d,
            [=, this] { return std::abs(kontir(t, d, "bizonylat_brutto")); }, grossHuf);
        // NOVITAX states a return's header negative, by what the document is; its posting
        // lines keep their amounts on their sides.
        const double sign = t.rfind("VB", 0) == 0 ? -1 : 1;
        add(
            "NOVITAX net", t, d, [=, this] { return novitax(t, d).net; }, sign * netHuf);
        add(
            "NOVITAX VAT", t, d, [=, this] { return novitax(t, d).vat; }, sign * vatHuf);
        add(
            "NOVITAX posting net", t, d, [=, this] { return novitax(t, d).posted; }, netHuf);
    }
    for (const Case& c : cases)
        EXPECT_NEAR(c.read(), c.expected, 1e-6) << c.reader << " of " << c.type << " " << c.doc;
}

// A bank receipt of 100 EUR with the cash discount ticked settles the 127 EUR invoice: the
// discount is the 27 EUR the payment leaves, in the invoice's currency, whichever routine wrote
// the invoice's totals.
TEST_F(CurrencyAmountTest, BankDiscountIsWhatThePaymentLeavesInTheInvoicesCurrency) {
    for (const bool retotalled : {false, true}) {
        SCOPED_TRACE(retotalled ? "totals written again" : "entry store's totals");
        const std::string doc = retotalled ? euroRetotalled("EBD", 4) : euro("EBD", 4);
        bankReceiptWithDiscount("EBD", doc);
        EXPECT_NEAR(number("SELECT SCONTO FROM PENZUGY WHERE FBIZONYLAT = '" + doc + "'"), 27,
                    1e-6);
        EXPECT_NEAR(P.OpenBalance("EBD", doc, false, false), 0, 1e-6);
        EXPECT_EQ(marks("EBD", doc).substr(0, 1), "T");
    }
}

// The automatic cash voucher of a 127 EUR cash invoice at the forint desk: 127 EUR and
// 50 866 Ft, and the invoice is settled, whether the store wrote it from its own totals or the
// voucher routine from totals written again; the desk's closing counts both invoices' VAT in
// forints.
TEST_F(CurrencyAmountTest, CashVoucherOfAEuroCashInvoiceAtAForintDesk) {
    for (const bool retotalled : {false, true}) {
        SCOPED_TRACE(retotalled ? "totals written again" : "entry store's totals");
        // Without the company's automatic voucher the store leaves the voucher to the routine.
        exec(std::string("UPDATE CEG SET PENZTARAUT = '") + (retotalled ? "N" : "I") + "'");
        td.q_ceg.Close();
        td.q_ceg.Open();
        const std::string doc = retotalled ? euroRetotalled("EBD", 4, "1") : euro("EBD", 4, "1");
        if (retotalled) {
            std::string voucher;
            core::CreateDocCashVoucher(td, "EBD", doc, "1", "", "", voucher, 1);
            ASSERT_NE(voucher, core::NoDocNumber);
        }
        const std::string item = "FROM PENZUGY WHERE PTIPUS = 'PP+' AND FBIZONYLAT = '" + doc + "'";
        ASSERT_EQ(number("SELECT COUNT(*) " + item), 1);
        EXPECT_NEAR(number("SELECT ERTEK " + item), 127, 1e-6);
        EXPECT_NEAR(number("SELECT PERTEK " + item), 50866, 1e-6);
        EXPECT_EQ(column("SELECT DEVIZANEM " + item).at(0), "EUR");
        EXPECT_NEAR(P.OpenBalance("EBD", doc, true, false), 0, 1e-6);
        EXPECT_EQ(marks("EBD", doc).substr(0, 1), "T");
    }
    // The desk's closing states the VAT of what it took in forints: twice 40 052 net and
    // 50 866 gross.
    const std::optional<finance::CashDesk> desk = finance::ClosableDesk(td, "1");
    ASSERT_TRUE(desk.has_value());
    const std::string today = core::TodayText();
    const auto closing = finance::CloseCashDesk(
        P, *desk, today, finance::ReadClosingDeskState(P, *desk, today), std::nullopt);
    ASSERT_TRUE(closing.has_value());
    const finance::ClosingVat vat = finance::ClosingVatTotals(td, "1", closing->Number, today);
    EXPECT_DOUBLE_EQ(vat.Net, 80104);
    EXPECT_DOUBLE_EQ(vat.Gross, 101732);
    EXPECT_DOUBLE_EQ(vat.Vat, 21628);
}

// Two euro customer orders of 2 A001 at 25 EUR merged into one: the merged order holds its
// totals in euro and in forints as an order entered whole would, 4 A001 at 25 EUR.
TEST_F(CurrencyAmountTest, MergedEuroOrdersHoldTheirTotalsInEuroAndInForints) {
    orders::OrderMergeRequest r;
    r.type = "EBR";
    r.counter = "VRENDELES";
    for (const std::string& order : {euro("EBR", 2), euro("EBR", 2)})
        r.selected.push_back({"EBR", order, 1});
    r.chooseMode = [](const std::string&) { return 1; };
    const orders::OrderMergeResult merged = orders::MergeCustomerOrders(td, r);
    ASSERT_FALSE(merged.number.empty());
    const struct {
        const char* column;
        double expected;
    } cases[] = {{"NETTOERT", 100},
                 {"BRUTTOERT", 127},
                 {"BRUTTO", 127},
                 {"NETTOFT", 40052},
                 {"BRUTTOFT", 50866}};
    for (const auto& c : cases)
        EXPECT_NEAR(headerValue(c.column, "EBR", merged.number), c.expected, 1e-6) << c.column;
}

// Euro totals written again from the lines (a reservation, a merge, an order-line import) are
// those the entry store gives: each line's VAT rounded to the cent. 1 A001 at 30.99 EUR is
// 39.36 gross (30.99 x 1.27 = 39.3573 unrounded); merged with 1 at 10.33 (13.12 gross), 2 at
// the weighted 20.66 are 41.32 net and 52.48 gross (52.4764 unrounded).
TEST_F(CurrencyAmountTest, EuroTotalsWrittenAgainAreRoundedLineByLine) {
    const auto order = [this](double price) {
        begin("EBR");
        set("DEVIZANEM", "EUR");
        header.FieldByName("ARFOLYAM").SetAsFloat(kRate);
        line("A001", 1, price, kRate);
        return store(kRate).key.bizonylat;
    };
    const std::string single = order(30.99);
    EXPECT_NEAR(headerValue("BRUTTOERT", "EBR", single), 39.36, 1e-9) << "stored";
    d2.UpdateDocumentTotals("EBR", single, 1);
    EXPECT_NEAR(headerValue("BRUTTOERT", "EBR", single), 39.36, 1e-9) << "written again";
    EXPECT_NEAR(headerValue("BRUTTO", "EBR", single), 39.36, 1e-9) << "written again";

    orders::OrderMergeRequest r;
    r.type = "EBR";
    r.counter = "VRENDELES";
    for (const std::string& merged : {order(30.99), order(10.33)})
        r.selected.push_back({"EBR", merged, 1});
    r.chooseMode = [](const std::string&) { return 1; };
    const orders::OrderMergeResult merged = orders::MergeCustomerOrders(td, r);
    ASSERT_FALSE(merged.number.empty());
    EXPECT_NEAR(headerValue("NETTOERT", "EBR", merged.number), 41.32, 1e-9);
    EXPECT_NEAR(headerValue("BRUTTOERT", "EBR", merged.number), 52.48, 1e-9);
}

}  // namespace
}  // namespace zerib::test
