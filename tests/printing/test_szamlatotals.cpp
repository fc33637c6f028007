// The totals block of the forint invoice on the demo company: an advance in both modes and
// without an advance invoice, the payment rounding row, a credit document's payable and
// words, a payable of 0 and the cash discount.

#include <gtest/gtest.h>

#include "core/amounts.h"
#include "szamlafixture.h"

namespace zerib::printing {
namespace {

using test::textOf;
using test::textsOf;
using Strings = std::vector<std::string>;

class SzamlaTotals : public test::SzamlaFixture {
  protected:
    // An invoice of 10 x 1 000 net at 27 %: gross 12 700.
    const InvoiceTotals& totalsOf(const std::string& number, const Columns& columns,
                                  const std::string& type = "EBN") {
        invoice({.type = type, .number = number},
                {{.article = "A001", .quantity = 10, .netPrice = 1000}}, columns);
        pages = layout(type, number).prepare();
        return registry.get<Tqrszamla>().Totals;
    }

    report::PreparedReport pages;
};

TEST_F(SzamlaTotals, AdvanceInBothModes) {
    invoice({.type = "EBE", .number = "E000001"},
            {{.article = "A001", .quantity = 1, .netPrice = 2000}});
    test::setAdvanceTotals(td, "EBE", "E000001");
    const Columns advance{{"ELOLEG", 2540.0}, {"MOZGASKOD", "EBE"}, {"ELOLEGEK", "E000001,"}};
    struct Case {
        const char* mode;
        const char* nets;
        const char* vats;
    };
    // Both modes take the advance off its own rate's VAT row; mode 'N' shows its net and VAT
    // on its row as well.
    const Case cases[] = {{"", "\r\n8 000\r\n", "\r\n2 160\r\n"},
                          {"N", "-2 000\r\n8 000\r\n", "-540\r\n2 160\r\n"}};
    int n = 0;
    for (const Case& c : cases) {
        Columns columns = advance;
        columns["ELOLEGMOD"] = c.mode;
        const InvoiceTotals& t = totalsOf("A00000" + std::to_string(++n), columns);
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(t.names,
                  "Előlegként befizetve a E000001, számú előleg számlán.\r\nSzámla érték\r\n");
        EXPECT_EQ(t.nets, c.nets);
        EXPECT_EQ(t.vats, c.vats);
        EXPECT_EQ(t.grosses, "-2 540\r\n10 160\r\n");
        EXPECT_EQ(t.bases, "8 000");
        EXPECT_EQ(t.taxes, "2 160");
        EXPECT_EQ(t.codes, "27 %");
        EXPECT_EQ(textOf(pages, "qrl_fizetendo"), "10 160");
        EXPECT_EQ(textsOf(pages, "qrl_forgvegbrutto"), (Strings{"-2 540", "10 160"}));
        EXPECT_EQ(textOf(pages, "qrl_szambetu"), "tízezer-egyszázhatvan forint");
    }
}

TEST_F(SzamlaTotals, AdvancePaidElsewhereIsOffThePayable) {
    // The goods' 12 700 less the 2 540 paid on another document: the invoice asks what its
    // printed gross column comes to and what finance leaves open, with or without a cash
    // discount taken off the rest; the VAT table states the invoice's own VAT.
    struct Case {
        const char* number;
        double discount;
        const char* grosses;
        const char* payable;
        const char* words;
    };
    const Case cases[] = {
        {"A000003", 0, "-2 540\r\n", "10 160", "tízezer-egyszázhatvan forint"},
        {"A000004", 2, "-2 540\r\n-203", "9 957", "kilencezer-kilencszázötvenhét forint"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        const InvoiceTotals& t = totalsOf(
            c.number, {{"ELOLEG", 2540.0}, {"ELOLEGEK", "P000009,"}, {"SCONTO", c.discount}});
        EXPECT_TRUE(t.names.starts_with("Már befizetve a P000009, számú bizonylaton.\r\n"));
        EXPECT_EQ(t.nets, "-2 540\r\n");
        EXPECT_EQ(t.vats, "0\r\n");
        EXPECT_EQ(t.grosses, c.grosses);
        EXPECT_EQ(textOf(pages, "qrl_fizetendo"), c.payable);
        EXPECT_EQ(textOf(pages, "qrl_szambetu"), c.words);
        EXPECT_DOUBLE_EQ(t.payment, core::PayableAfterCashDiscount(12700, 2540, c.discount, true));
        EXPECT_EQ(textOf(pages, "qrl_alap"), "10 000");
        EXPECT_EQ(textOf(pages, "qrl_ado"), "2 700");
    }
}

TEST_F(SzamlaTotals, CashRoundingRow) {
    struct Case {
        const char* rowSwitch;
        bool row;
    };
    int n = 0;
    for (const Case c : {Case{"I", true}, Case{"N", false}}) {
        setCompany({{"KEREKITSOR", c.rowSwitch}});
        const std::string number = "R00000" + std::to_string(++n);
        // 8 001.89 + 2 160.51 = 10 162.40, paid in cash to 5 forints.
        invoice({.type = "EBN", .number = number},
                {{.article = "A001", .quantity = 1, .netPrice = 8001.89}},
                {{"FIZMOD", "1"}, {"KEREKNETTO", 2}});
        pages = layout("EBN", number).prepare();
        const InvoiceTotals& t = registry.get<Tqrszamla>().Totals;
        SCOPED_TRACE(c.rowSwitch);
        EXPECT_EQ(textOf(pages, "qrl_fizetendo"), "10 160");
        EXPECT_EQ(t.grosses, c.row ? "-2.00" : "");
        EXPECT_EQ(t.names.find("Kerekítés") != std::string::npos, c.row);
        EXPECT_EQ(textOf(pages, "qrl_forgvegbrutto"), c.row ? "-2.00" : "");
    }
}

TEST_F(SzamlaTotals, CreditAndZeroPayables) {
    // 4 000 + 1 080 credited.
    invoice({.type = "VBN", .number = "C000001"},
            {{.article = "A001", .quantity = 1, .netPrice = 4000}});
    pages = layout("VBN", "C000001").prepare();
    EXPECT_EQ(textOf(pages, "qrl_fizetendo"), "-5 080");
    EXPECT_EQ(textOf(pages, "qrl_szambetu"), "mínusz ötezer-nyolcvan forint");
    EXPECT_EQ(textOf(pages, "qrl_alap"), "-4 000");
    EXPECT_EQ(textOf(pages, "qrl_ado"), "-1 080");

    // An advance covering the whole invoice, at its rate: the table comes to 0 because the
    // advance's row takes the rate's whole base and VAT off, not because nothing is payable.
    invoice({.type = "EBE", .number = "E000002"},
            {{.article = "A001", .quantity = 1, .netPrice = 1000}});
    test::setAdvanceTotals(td, "EBE", "E000002");
    invoice({.type = "EBN", .number = "C000002"},
            {{.article = "A001", .quantity = 1, .netPrice = 1000}},
            {{"ELOLEG", 1270.0}, {"MOZGASKOD", "EBE"}, {"ELOLEGEK", "E000002,"}});
    pages = layout("EBN", "C000002").prepare();
    EXPECT_EQ(textOf(pages, "qrl_fizetendo"), "0");
    EXPECT_EQ(textOf(pages, "qrl_szambetu"), "nulla forint");
    EXPECT_EQ(textOf(pages, "qrl_alap"), "0");
    EXPECT_EQ(textOf(pages, "qrl_ado"), "0");
    EXPECT_EQ(textOf(pages, "qrl_kulcs"), "27 %");
}

TEST_F(SzamlaTotals, PrintedFiguresAddUp) {
    // The lines print 5 253 + 946 = 6 199, 3 + 1 = 4 and 300 + 15 = 315: goods 6 518; the
    // handling cost 101 + 27 = 128; the invoice value 5 657 + 989 = 6 646, paid in cash 6 645.
    setCompany({{"KEREKITSOR", "I"}});
    decimalPricesInvoice({.type = "EBN", .number = "F000001"}, {{"FIZMOD", "1"}});
    pages = layout("EBN", "F000001").prepare();
    EXPECT_EQ(textsOf(pages, "qre_netto"), (Strings{"5 253", "3", "300"}));
    EXPECT_EQ(textsOf(pages, "qre_afa"), (Strings{"946", "1", "15"}));
    EXPECT_EQ(textsOf(pages, "qre_brutto"), (Strings{"6 199", "4", "315"}));
    EXPECT_EQ((Strings{textOf(pages, "qre_sumnetto"), textOf(pages, "qre_sumafa"),
                       textOf(pages, "QRExpr11")}),
              (Strings{"5 556", "962", "6 518"}));
    EXPECT_EQ(textsOf(pages, "qrl_forgvegnetto"), (Strings{"101", "5 657"}));
    EXPECT_EQ(textsOf(pages, "qrl_forgvegafa"), (Strings{"27", "989"}));
    EXPECT_EQ(textsOf(pages, "qrl_forgvegbrutto"), (Strings{"128", "6 646", "-1"}));
    EXPECT_EQ(textsOf(pages, "qrl_alap"), (Strings{"5 253", "104", "300"}));
    EXPECT_EQ(textsOf(pages, "qrl_ado"), (Strings{"946", "28", "15"}));
    EXPECT_EQ(textOf(pages, "qrl_fizetendo"), "6 645");
}

TEST_F(SzamlaTotals, CashDiscount) {
    exec(
        "INSERT INTO VEZERLO (MODUL, SORREND, MEGNEVEZES, MEZO) VALUES ('VNAGYKER', 990, "
        "'Skontó', 'SCONTO')");
    const InvoiceTotals& t = totalsOf("D000001", {{"SCONTO", 2.0}});
    EXPECT_EQ(t.names, "Skontó  -2 %");
    EXPECT_EQ(t.grosses, "-254");
    EXPECT_EQ(textOf(pages, "qrl_fizetendo"), "12 446");
    EXPECT_EQ(textOf(pages, "qrl_forgveg"), "Skontó  -2 %");

    // Paid in cash, 12 446 comes to 12 445: the rounding row goes on a line of its own under
    // the discount, not onto the discount's amount.
    setCompany({{"KEREKITSOR", "I"}});
    const InvoiceTotals& cash = totalsOf("D000002", {{"SCONTO", 2.0}, {"FIZMOD", "1"}});
    EXPECT_EQ(cash.grosses, "-254\r\n-1");
    EXPECT_EQ(textsOf(pages, "qrl_forgvegbrutto"), (Strings{"-254", "-1"}));
    EXPECT_EQ(textOf(pages, "qrl_fizetendo"), "12 445");
}

}  // namespace
}  // namespace zerib::printing
