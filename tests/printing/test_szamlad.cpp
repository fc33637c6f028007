// The foreign-currency invoice layout of documents stored below 5.6.13.8: its advance split,
// VAT sums and payable as tables, and the layout against the demo company: the credit sign,
// the VAT table with its forint figures, the advance taken by its own VAT code, the version
// in force, and the print counter after a printed copy and after a preview.

#include <gtest/gtest.h>

#include "core/altproc.h"
#include "core/dat.h"
#include "platform/db/statement.h"
#include "printing/szamlad.h"
#include "printing/ui/qr_szamlad.h"
#include "szamlafixture.h"

namespace zerib::printing {
namespace {

using test::squeezed;
using test::textOf;
using test::textsOf;
using Strings = std::vector<std::string>;

TEST(SzamladRules, AdvanceSplitsByItsOwnRate) {
    struct Case {
        double advance, rate, net, vat;
    };
    const Case cases[] = {
        {1270, 0.27, 1000, 270}, {105, 0.05, 100, 5}, {100, 0, 100, 0}, {10, 0.27, 7.87, 2.12}};
    for (const Case& c : cases) {
        const CurrencyAdvance a = SplitCurrencyAdvance(c.advance, "x", c.rate);
        EXPECT_DOUBLE_EQ(a.net, c.net) << c.advance;
        EXPECT_DOUBLE_EQ(a.vat, c.vat) << c.advance;
    }
}

TEST(SzamladRules, VatSumsAndTheirTable) {
    CurrencyVatSums sums({"18", "27", "5", "NA"});
    EXPECT_EQ(sums.indexOf("XX"), -1);
    sums.add(sums.indexOf("27"), 2000, 540);
    sums.add(sums.indexOf("5"), 300, 15);
    sums.add(sums.indexOf("XX"), 99, 9);
    sums.takeAdvance(SplitCurrencyAdvance(1270, "27", 0.27), "");
    // An advance whose code has no line lowers nothing, known code or not.
    sums.takeAdvance(SplitCurrencyAdvance(50, "NA", 0), "");
    sums.takeAdvance(SplitCurrencyAdvance(50, "AM", 0), "");
    // The forints are the document's per code, whatever the currency sums come to.
    sums.addForints(sums.indexOf("27"), 400000, 108000);
    sums.addForints(sums.indexOf("5"), 120000, 6000);
    const CurrencyVatTable t = sums.table();
    EXPECT_EQ(t.bases, "1 000.000\r\n300.000");
    EXPECT_EQ(t.taxes, "270.000\r\n15.000");
    EXPECT_EQ(t.codes, "27 %\r\n5 %");
    EXPECT_EQ(t.forintBases, "400 000\r\n120 000");
    EXPECT_EQ(t.forintTaxes, "108 000\r\n6 000");

    // On a credit document the sums are negative and the advance raises them.
    CurrencyVatSums credit({"27"});
    credit.add(0, -2000, -540);
    credit.takeAdvance(SplitCurrencyAdvance(1270, "27", 0.27), "-");
    EXPECT_EQ(credit.table().bases, "-1 000.000");
}

TEST(SzamladRules, PayableAndWords) {
    EXPECT_EQ(CurrencyPayableText(1234.5, "-", "##,###,##0.00"), "-1 234.50");
    // A storno of an invoice whose later discount outweighs its goods asks back what it owed.
    EXPECT_EQ(CurrencyPayableText(-0.06, "-", "##,###,##0.00"), "+0.06");
    EXPECT_EQ(CurrencyPayableText(-0.06, "", "##,###,##0.00"), "-0.06");
    EXPECT_EQ(CurrencyPayableText(0, "-", "##,###,##0.00"), "0.00");
    EXPECT_EQ(CurrencyPayableWords(1234.5, 2, "EUR"),
              "egyezerkettőszázharmincnégy egész öt tized EUR");
    EXPECT_EQ(CurrencyPayableWords(1234, 2, "EUR"), "egyezerkettőszázharmincnégy EUR");
}

class SzamladLayout : public test::SzamlaFixture {
  protected:
    // A currency invoice stored by 5.6.13.7 at 400 forints a unit. A line without a forint
    // price gets the one the store writes: its currency price less its discount at the rate.
    void currencyInvoice(const test::DocHeader& header, std::vector<test::DocLine> lines,
                         Columns columns = {}) {
        columns.try_emplace("VERSION", "5.6.13.7");
        columns.try_emplace("DEVIZANEM", "EUR");
        columns.try_emplace("ARFOLYAM", 400.0);
        columns.try_emplace("KEREKINPUT", 2);
        for (test::DocLine& line : lines)
            if (line.netPrice == 0) line.netPrice = line.inputPrice * (1 - line.discount / 100) * 400;
        invoice(header, lines, columns);
    }
    void setLineVat(const std::string& type, const std::string& number, int line,
                    const std::string& code, double rate) {
        db::Statement s(td.db1,
                        "UPDATE FORGSOR SET AFAKULCS = :kod, AFASZORZO = :szorzo WHERE TIPUS = "
                        ":tipus AND BIZONYLAT = :bizonylat AND TETELSOR = :sor");
        s.setParam("kod", code);
        s.setParam("szorzo", rate);
        s.setParam("tipus", type);
        s.setParam("bizonylat", number);
        s.setParam("sor", line);
        s.execute();
    }
    void endValueItem(const std::string& type, const std::string& number, double value) {
        db::Statement s(td.db1,
                        "INSERT INTO FORGVEG (TIPUS, BIZONYLAT, VERZIO, KOD, ERTEK, FTERTEK, "
                        "FAKTOR, AFAKULCS, AFASZORZO) VALUES (:tipus, :bizonylat, 1, 'KK', :ertek, "
                        ":ertek * 400, 1, '27', 0.27)");
        s.setParam("tipus", type);
        s.setParam("bizonylat", number);
        s.setParam("ertek", value);
        s.execute();
    }
    // An advance invoice (with VAT by default), and the columns of the invoice deducting it.
    Columns withAdvance(double advance, const std::string& afas = "I") {
        // Without lines, at its gross as its store writes it in the invoice's currency.
        invoice({.type = "EBE", .number = "E000001"}, {},
                {{"AFAS", afas},
                 {"BRUTTO", advance},
                 {"DEVIZANEM", "EUR"},
                 {"ARFOLYAM", 400.0},
                 {"KEREKINPUT", 2}});
        return {{"ELOLEG", advance}, {"ELOLEGEK", "E000001,"}, {"MOZGASKOD", "EBE"}};
    }
    Tqrszamlad& layout(const std::string& type, const std::string& number) {
        Tqrszamlad& l = registry.get<Tqrszamlad>();
        l.DocTypeCode = type;
        l.DocNumber = number;
        return l;
    }
};

TEST_F(SzamladLayout, CreditSignOnReturn) {
    currencyInvoice({.type = "VBD", .number = "D000001"},
                    {{.article = "A001", .quantity = 2, .inputPrice = 100}});
    const report::PreparedReport pages = layout("VBD", "D000001").prepare();
    EXPECT_EQ(textOf(pages, "qre_netto"), "-200.00");
    EXPECT_EQ(textOf(pages, "qre_afa"), "-54.00");
    EXPECT_EQ(textOf(pages, "QRExpr11"), "-254.00");
    EXPECT_EQ(textOf(pages, "qrl_alap"), "-200.000");
    EXPECT_EQ(textOf(pages, "qrl_ado"), "-54.000");
    EXPECT_EQ(textOf(pages, "qrl_fizetendo"), "-254.00");
    // The words carry the sign the payable prints with.
    EXPECT_EQ(textOf(pages, "qrl_szambetu"), "mínusz kettőszázötvennégy EUR");
    EXPECT_EQ(textOf(pages, "qrl_cim1"), "SZÁMLÁVAL EGY TEKINTET");
}

TEST_F(SzamladLayout, VatTableByCodeWithForintFigures) {
    currencyInvoice({.type = "EBD", .number = "D000001"},
                    {{.article = "A001", .quantity = 2, .inputPrice = 100},
                     {.article = "A002", .quantity = 1, .inputPrice = 300, .discount = 50},
                     {.article = "B001", .quantity = 1, .inputPrice = 10}});
    setLineVat("EBD", "D000001", 20, "5", 0.05);
    // A code not in SZ_ADO prints on its line but enters no table line.
    setLineVat("EBD", "D000001", 30, "XX", 0.1);
    const report::PreparedReport pages = layout("EBD", "D000001").prepare();
    EXPECT_EQ(textsOf(pages, "qre_netto"), (Strings{"200.00", "150.00", "10.00"}));
    EXPECT_EQ(textsOf(pages, "QRDBText30"), (Strings{"27%", "5%", "XX%"}));
    EXPECT_EQ(textsOf(pages, "qrl_kulcs"), (Strings{"27 %", "5 %"}));
    EXPECT_EQ(textsOf(pages, "qrl_alap"), (Strings{"200.000", "150.000"}));
    EXPECT_EQ(textsOf(pages, "qrl_ado"), (Strings{"54.000", "7.500"}));
    EXPECT_EQ(textsOf(pages, "qrl_alapft"), (Strings{"80 000", "60 000"}));
    EXPECT_EQ(textsOf(pages, "qrl_adoft"), (Strings{"21 600", "3 000"}));
    EXPECT_EQ(textOf(pages, "qrl_fizetendo"), "422.50");
    EXPECT_EQ(textOf(pages, "qrl_szambetu"), "négyszázhuszonkettő egész öt tized EUR");
}

TEST_F(SzamladLayout, AdvanceTakenByItsOwnVatCode) {
    struct Case {
        const char* afas;  // of the advance invoice
        const char* defaultCode;
        double defaultRate, advance;
        const char* net;
        const char* vat;
        const char* invoiceNet;
        Strings base, tax;
        const char* payable;
    };
    // Lines of 5 000 at 27 % and 2 000 at 5 %, an item of 100 at 27 % (items stay out of the
    // VAT table). An advance without VAT ('NA') has no line of its own: the table stays.
    const Case cases[] = {
        {"I",
         "27",
         0.27,
         1270,
         "-1 000.00",
         "-270.00",
         "6 100.00",
         {"4 000.000", "2 000.000"},
         {"1 080.000", "100.000"},
         "7 307.00"},
        {"I",
         "5",
         0.05,
         105,
         "-100.00",
         "-5.00",
         "7 000.00",
         {"5 000.000", "1 900.000"},
         {"1 350.000", "95.000"},
         "8 472.00"},
        {"N",
         "5",
         0.05,
         105,
         "-105.00",
         "0.00",
         "6 995.00",
         {"5 000.000", "2 000.000"},
         {"1 350.000", "100.000"},
         "8 472.00"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string number = "D00000" + std::to_string(++n);
        SCOPED_TRACE(number);
        td.DefaultVatCode = c.defaultCode;
        td.DefaultVatRate = c.defaultRate;
        db::Statement(td.db1, "DELETE FROM FORGFEJ WHERE TIPUS = 'EBE'").execute();
        currencyInvoice({.type = "EBD", .number = number},
                        {{.article = "A001", .quantity = 1, .inputPrice = 5000},
                         {.article = "A002", .quantity = 1, .inputPrice = 2000}},
                        withAdvance(c.advance, c.afas));
        setLineVat("EBD", number, 20, "5", 0.05);
        endValueItem("EBD", number, 100);
        const report::PreparedReport pages = layout("EBD", number).prepare();
        const Strings names = {"Kezelési költség", "Előlegként befizetve a E000001, számú számlán.",
                               "Számla érték"};
        EXPECT_EQ(textsOf(pages, "qrl_forgveg"), names);
        const Strings nets = textsOf(pages, "qrl_forgvegnetto");
        ASSERT_EQ(nets.size(), 3u);
        EXPECT_EQ(nets[1], c.net);
        EXPECT_EQ(textsOf(pages, "qrl_forgvegafa")[1], c.vat);
        // The invoice value: lines and item less the advance's own net, which its row prints
        // with the minus, so the column adds up to it.
        EXPECT_EQ(nets[2], c.invoiceNet);
        EXPECT_DOUBLE_EQ(core::ParseNumber(textOf(pages, "qre_sumnetto")) +
                             core::ParseNumber(nets[0]) + core::ParseNumber(nets[1]),
                         core::ParseNumber(nets[2]));
        EXPECT_EQ(textsOf(pages, "qrl_alap"), c.base);
        EXPECT_EQ(textsOf(pages, "qrl_ado"), c.tax);
        EXPECT_EQ(textOf(pages, "qrl_fizetendo"), c.payable);
    }
}

TEST_F(SzamladLayout, LongTextReplacesEndText) {
    writeProgramFile("devizas.txt", "Záró szöveg\n");
    db::Statement(td.db1, "UPDATE SZ_BIZTIP SET VEGSZOVEG = 'devizas.txt' WHERE KOD = 'EBD'")
        .execute();
    currencyInvoice({.type = "EBD", .number = "D000001"},
                    {{.article = "A001", .quantity = 1, .inputPrice = 10}});
    currencyInvoice({.type = "EBD", .number = "D000002"},
                    {{.article = "A001", .quantity = 1, .inputPrice = 10}});
    db::Statement(td.db1,
                  "INSERT INTO FORGFEJDUMA (TIPUS, BIZONYLAT, VERZIO, DUMA) VALUES ('EBD', "
                  "'D000002', 1, 'Hosszú szöveg')")
        .execute();
    EXPECT_EQ(textsOf(layout("EBD", "D000001").prepare(), "QRMemo1"), (Strings{"Záró szöveg"}));
    EXPECT_EQ(textsOf(layout("EBD", "D000002").prepare(), "QRMemo1"), (Strings{"Hosszú szöveg"}));
}

TEST_F(SzamladLayout, PrintsTheVersionInForce) {
    currencyInvoice({.type = "EBD", .number = "D000001", .active = "N"},
                    {{.article = "A001", .quantity = 1, .inputPrice = 10}});
    currencyInvoice({.type = "EBD", .number = "D000001", .version = 2},
                    {{.article = "A002", .quantity = 3, .inputPrice = 10}});
    const report::PreparedReport pages = layout("EBD", "D000001").prepare();
    EXPECT_EQ(textsOf(pages, "qrdb_arukod"), (Strings{"A002"}));
    EXPECT_EQ(textOf(pages, "qrl_fizetendo"), "38.10");
}

TEST_F(SzamladLayout, PrintedCopyCountsEveryVersionAndPreviewNone) {
    td.DefaultVatCode = "5";
    td.DefaultVatRate = 0.05;
    currencyInvoice({.type = "EBD", .number = "D000001", .active = "N"},
                    {{.article = "A001", .quantity = 1, .inputPrice = 10}});
    currencyInvoice({.type = "EBD", .number = "D000001", .version = 2},
                    {{.article = "A001", .quantity = 1, .inputPrice = 2000}}, withAdvance(105));
    setLineVat("EBD", "D000001", 10, "5", 0.05);
    Tqrszamlad& l = layout("EBD", "D000001");
    const std::string text = squeezed(printToPdf(l, "szamlad"));
    // 2 100 less the advance of 105; the 5 % line less its net 100 and VAT 5.
    EXPECT_NE(text.find("1 995.00"), std::string::npos) << text;
    EXPECT_NE(text.find("1 900.000 5"), std::string::npos) << text;
    EXPECT_NE(text.find("95.000 760 000 38 000"), std::string::npos) << text;
    EXPECT_EQ(printCounts("EBD", "D000001"), (std::vector<int>{2, 2}));

    l.IsPreview = true;
    l.prepare();
    EXPECT_EQ(printCounts("EBD", "D000001"), (std::vector<int>{2, 2}));
}

TEST_F(SzamladLayout, RegistryMakesTheRealLayout) {
    EXPECT_NE(dynamic_cast<Tqrszamlad*>(registry.layout("Tqrszamlad")), nullptr);
}

}  // namespace
}  // namespace zerib::printing
