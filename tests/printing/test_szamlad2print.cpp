// The foreign-currency invoices of documents stored from 5.6.13.8 on, against the demo
// company: the credit sign, the advance deducted at its own rate in the end values and the VAT
// breakdown, every line's code in the breakdown with its forint columns, the remarks, the
// payable in words, the titles and copy marking of each generation, the version in force, and
// the print counter after a printed copy and after a preview.

#include <gtest/gtest.h>

#include <QPrinter>

#include "core/altproc.h"
#include "core/dat.h"
#include "pdftext.h"
#include "platform/db/statement.h"
#include "platform/report/reportprinter.h"
#include "printing/szamlad2.h"
#include "printing/ui/matrixfm.h"
#include "printing/ui/printingregistration.h"
#include "printing/ui/printpldfm.h"
#include "printing/ui/qr_szamlad2.h"
#include "printing/ui/qr_szamlad3.h"
#include "szamlafixture.h"

namespace zerib::printing {
namespace {

using test::squeezed;
using test::textOf;
using test::textsOf;
using Strings = std::vector<std::string>;

// Tests store documents as rows, alter single columns by SQL where the store helper has no
// parameter for them, then prepare a layout and compare the texts it printed, looked up by element
// name. Nothing is printed until prepare(), so rows and layout fields have to be set before it.
class Szamlad2Layout : public test::SzamlaFixture {
  protected:
    // A currency invoice stored by 5.6.13.8 at 400 forints a unit, 2 decimals; its forint
    // rounding (KEREKNETTO) is 0, as the store writes it for a currency document. A line
    // without a forint price gets the one the store writes: its currency price less its
    // discount at the rate.
    void currencyInvoice(const test::DocHeader& header, std::vector<test::DocLine> lines,
                         Columns columns = {}) {
        columns.try_emplace("VERSION", "5.6.13.8");
        columns.try_emplace("DEVIZANEM", "EUR");
        columns.try_emplace("ARFOLYAM", 400.0);
        columns.try_emplace("KEREKINPUT", 2);
        // The lines come by value, so filling in prices does not touch the caller's. A price of
        // 300 with 50 % discount becomes 300 * 0.5 * 400 = 60 000 forints. Zero means "not given"
        // here, and the second discount of the header is not part of this price. The 400 is fixed:
        // a caller passing another ARFOLYAM must give the forint prices as well.
        for (test::DocLine& line : lines)
            if (line.netPrice == 0)
                line.netPrice = line.inputPrice * (1 - line.discount / 100) * 400;
        invoice(header, lines, columns);
    }
    // Changes a line that is already stored, so call it after currencyInvoice; before that the
    // UPDATE matches no row. Line numbers go in tens: 10 is the first line, 20 the second, 30 the
    // third. The type is not in the condition, so the number alone picks the document.
    void setLineVat(const std::string& number, int line, const std::string& code, double rate) {
        db::Statement s(td.db1,
                        "UPDATE FORGSOR SET AFAKULCS = :kod, AFASZORZO = :szorzo WHERE "
                        "BIZONYLAT = :bizonylat AND TETELSOR = :sor");
        s.setParam("kod", code);
        s.setParam("szorzo", rate);
        s.setParam("bizonylat", number);
        s.setParam("sor", line);
        s.execute();
    }
    // Adds a handling charge at 27 % to the end values. The type EBD and version 1 are fixed in
    // the statement, so it suits an EBD document in its first version. The forint value uses the
    // same 400 as currencyInvoice: an item of 100 carries 40 000 forints, and its VAT comes to 27
    // EUR or 10 800 forints.
    void endValueItem(const std::string& number, double value) {
        db::Statement s(td.db1,
                        "INSERT INTO FORGVEG (TIPUS, BIZONYLAT, VERZIO, KOD, ERTEK, FTERTEK, "
                        "FAKTOR, AFAKULCS, AFASZORZO) VALUES ('EBD', :bizonylat, 1, 'KK', :ertek, "
                        ":ertek * 400, 1, '27', 0.27)");
        s.setParam("bizonylat", number);
        s.setParam("ertek", value);
        s.execute();
    }
    // An advance invoice, and the columns of the invoice deducting it.
    Columns withAdvance(double advance, const std::string& afas = "I") {
        // Clears the advance invoice of the previous round, since a test may call this in a loop
        // and the number E000001 is stored again each time.
        db::Statement(td.db1, "DELETE FROM FORGFEJ WHERE TIPUS = 'EBE'").execute();
        // Without lines, at its gross as its store writes it in the invoice's currency.
        invoice({.type = "EBE", .number = "E000001"}, {},
                {{"AFAS", afas},
                 {"BRUTTO", advance},
                 {"DEVIZANEM", "EUR"},
                 {"ARFOLYAM", 400.0},
                 {"KEREKINPUT", 2}});
        // These columns tie the invoice to its advance: the gross to deduct, the list of advance
        // numbers and the type they are stored under. The list ends in a comma, which also shows
        // up in the printed text "a E000001, számú számlán".
        return {{"ELOLEG", advance}, {"ELOLEGEK", "E000001,"}, {"MOZGASKOD", "EBE"}};
    }
    template <typename T>
    T& layout(const std::string& type, const std::string& number) {
        // Returns a reference so that a test can set further fields, such as CopyCount or
        // IsPreview, on the layout before it calls prepare().
        T& l = registry.get<T>();
        l.DocTypeCode = type;
        l.DocNumber = number;
        return l;
    }
    // Shorthand for the older layout with no extra settings. Tests of Tqrszamlad3 go through
    // layout() themselves.
    report::PreparedReport prepared(const std::string& type, const std::string& number) {
        return layout<Tqrszamlad2>(type, number).prepare();
    }
};

// The minus appears when exactly one of the two holds: the type is VBD, or the document is
// cancelled. Both together cancel out, which is why the third case expects no sign.
TEST_F(Szamlad2Layout, CreditSignByTypeAndStorno) {
    struct Case {
        const char* type;
        const char* storno;
        const char* sign;
    };
    // A return credits the customer; a cancelled invoice too; a cancelled return does not.
    const Case cases[] = {{"VBD", "N", "-"}, {"EBD", "S", "-"}, {"VBD", "S", ""}, {"EBD", "N", ""}};
    int n = 0;
    for (const Case& c : cases) {
        // A new number for each case keeps the documents apart in the shared database. The fixed
        // zeros leave room for one digit, so the number stays seven characters up to nine cases.
        const std::string number = "D00000" + std::to_string(++n);
        SCOPED_TRACE(number);
        const std::string s = c.sign;
        currencyInvoice({.type = c.type, .number = number, .stornoMark = c.storno},
                        {{.article = "A001", .quantity = 2, .inputPrice = 100}});
        const report::PreparedReport pages = prepared(c.type, number);
        // The sign goes on the quantity and the unit price as well as on the amounts, so quantity
        // times price does not give the signed net on a credit document. The amounts are 2 * 100 =
        // 200 net, 54 VAT at 27 % and 254 gross.
        EXPECT_EQ(textOf(pages, "QRDBT_mennyiseg"), s + "2");
        EXPECT_EQ(textOf(pages, "qre_nettoar"), s + "100.00");
        EXPECT_EQ(textOf(pages, "qre_netto"), s + "200.00");
        EXPECT_EQ(textOf(pages, "qre_afa"), s + "54.00");
        EXPECT_EQ(textOf(pages, "qre_brutto"), s + "254.00");
        EXPECT_EQ(textOf(pages, "qre_sumnetto"), s + "200.00");
        EXPECT_EQ(textOf(pages, "qre_sumafa"), s + "54.00");
        EXPECT_EQ(textOf(pages, "QRExpr11"), s + "254.00");
        EXPECT_EQ(textOf(pages, "qrl_fizetendo"), s + "254.00");
        EXPECT_EQ(textOf(pages, "qrl_alap"), s + "200.00");
        // Forints at 400 a unit: 200 * 400 = 80 000 and 54 * 400 = 21 600. They take the same sign
        // as the currency columns and print with two decimals here.
        EXPECT_EQ(textOf(pages, "qrl_alapft"), s + "80 000.00");
        EXPECT_EQ(textOf(pages, "qrl_adoft"), s + "21 600.00");
    }
}

// A quantity of -2 makes the stored net -200. The credit sign of a return turns it round, and the
// result prints with an explicit plus instead of two minus signs.
TEST_F(Szamlad2Layout, NegativeValueOnCreditDocumentPrintsPlus) {
    currencyInvoice({.type = "VBD", .number = "D000001"},
                    {{.article = "A001", .quantity = -2, .inputPrice = 100}});
    const report::PreparedReport pages = prepared("VBD", "D000001");
    EXPECT_EQ(textOf(pages, "qre_netto"), "+200.00");
    EXPECT_EQ(textOf(pages, "qre_afa"), "+54.00");
    // The breakdown sums what printed: "+200.00" reads back as 200.
    EXPECT_EQ(textOf(pages, "qrl_alap"), "200.00");
}

TEST_F(Szamlad2Layout, AdvanceDeductedAtItsOwnRate) {
    struct Case {
        const char* afas;  // of the advance invoice
        Strings codes, bases, taxes;
        const char* invoiceNet;
        const char* invoiceVat;
    };
    // Lines of 2 000 at 27 %, an item of 100 at 27 %, an advance of 1 270. The breakdown holds
    // the item at its rate, so it sums to the invoice value.
    const Case cases[] = {
        {"I", {"27 %"}, {"1 100.00"}, {"297.00"}, "1 100.00", "297.00"},
        // An advance invoice without VAT is deducted whole at 0, under the code the tax lists
        // state it at ("00").
        {"N", {"00 %", "27 %"}, {"-1 270.00", "2 100.00"}, {"0.00", "567.00"}, "830.00", "567.00"},
    };
    // The advance invoice is stored without lines, so no line of its own states a rate. The
    // default of 27 % is the one the expected split rests on: 1 270 / 1.27 = 1 000 net and 270
    // VAT.
    td.DefaultVatCode = "27";
    td.DefaultVatRate = 0.27;
    int n = 0;
    for (const Case& c : cases) {
        const std::string number = "D00000" + std::to_string(++n);
        SCOPED_TRACE(number);
        // withAdvance is an argument, so it runs before the body of currencyInvoice and the
        // advance invoice is in the database before the invoice that refers to it.
        currencyInvoice({.type = "EBD", .number = number},
                        {{.article = "A001", .quantity = 2, .inputPrice = 1000}},
                        withAdvance(1270, c.afas));
        endValueItem(number, 100);
        const report::PreparedReport pages = prepared("EBD", number);
        // The order matters for the indexes below: 0 is the charge, 1 the advance, 2 the invoice
        // value. The goods are not among these rows; their sum is in qre_sumnetto.
        EXPECT_EQ(textsOf(pages, "qrl_forgveg"),
                  (Strings{"Kezelési költség", "Előlegként befizetve a E000001, számú számlán.",
                           "Számla érték"}));
        const Strings nets = textsOf(pages, "qrl_forgvegnetto");
        const Strings vats = textsOf(pages, "qrl_forgvegafa");
        // The size checks must stop the test, because the rows are indexed right after them.
        ASSERT_EQ(nets.size(), 3u);
        ASSERT_EQ(vats.size(), 3u);
        // Only an advance with VAT splits into 1 000 + 270. For the one without VAT, the sum below
        // fixes its net: 2 000 + 100 - 1 270 = 830. The gross column is the same in both cases, as
        // 2 540 + 127 - 1 270 = 1 397.
        if (std::string(c.afas) == "I") {
            EXPECT_EQ(nets[1], "-1 000.00");
            EXPECT_EQ(vats[1], "-270.00");
        }
        // The advance is taken off with the minus it prints: goods, item and advance add up
        // to the invoice value in each column.
        EXPECT_EQ(textsOf(pages, "qrl_forgvegbrutto"),
                  (Strings{"127.00", "-1 270.00", "1 397.00"}));
        // Adds the printed texts, not the stored values, so a wrong sign or a wrongly rounded
        // figure on paper fails here. With VAT: 2 000 + 100 - 1 000 = 1 100.
        EXPECT_DOUBLE_EQ(core::ParseNumber(textOf(pages, "qre_sumnetto")) +
                             core::ParseNumber(nets[0]) + core::ParseNumber(nets[1]),
                         core::ParseNumber(nets[2]));
        // The invoice value: lines and item less the advance at the rate of its own line.
        EXPECT_EQ(nets[2], c.invoiceNet);
        EXPECT_EQ(vats[2], c.invoiceVat);
        // With VAT the advance lowers the 27 % row, 2 100 - 1 000 = 1 100, and no second row
        // appears. Without VAT it gets the row "00 %" with a negative base, and the 27 % row keeps
        // the full 2 100 and 567.
        EXPECT_EQ(textsOf(pages, "qrl_kulcs"), c.codes);
        EXPECT_EQ(textsOf(pages, "qrl_alap"), c.bases);
        EXPECT_EQ(textsOf(pages, "qrl_ado"), c.taxes);
        EXPECT_EQ(textOf(pages, "qrl_fizetendo"), "1 397.00");
    }
}

TEST_F(Szamlad2Layout, BreakdownHasEveryRateAndEveryCode) {
    currencyInvoice({.type = "EBD", .number = "D000001"},
                    {{.article = "A001", .quantity = 2, .inputPrice = 100},
                     {.article = "A002", .quantity = 1, .inputPrice = 300, .discount = 50},
                     {.article = "B001", .quantity = 1, .inputPrice = 10}});
    // The second line is 300 less 50 %, so its base is 150 and its VAT at 5 % is 7.50.
    setLineVat("D000001", 20, "5", 0.05);
    // A code missing from the VAT codes still reaches the breakdown, after the known ones.
    setLineVat("D000001", 30, "XX", 0.1);
    const report::PreparedReport pages = prepared("EBD", "D000001");
    // The code beside each line prints without a space, the one in the breakdown with a space
    // before the percent sign.
    EXPECT_EQ(textsOf(pages, "QRDBText30"), (Strings{"27%", "5%", "XX%"}));
    EXPECT_EQ(textsOf(pages, "qrl_kulcs"), (Strings{"27 %", "5 %", "XX %"}));
    EXPECT_EQ(textsOf(pages, "qrl_alap"), (Strings{"200.00", "150.00", "10.00"}));
    EXPECT_EQ(textsOf(pages, "qrl_ado"), (Strings{"54.00", "7.50", "1.00"}));
    EXPECT_EQ(textsOf(pages, "qrl_alapft"), (Strings{"80 000.00", "60 000.00", "4 000.00"}));
    EXPECT_EQ(textsOf(pages, "qrl_adoft"), (Strings{"21 600.00", "3 000.00", "400.00"}));
    // 54 + 7.50 + 1 = 62.50, and with the net of 360 the gross is 422.50, so the line with the
    // unknown code counts in the totals too.
    EXPECT_EQ(textOf(pages, "qre_sumafa"), "62.50");
    EXPECT_EQ(textOf(pages, "QRExpr11"), "422.50");
}

// The line and the item have the same net, VAT and rate. A sum that treated equal rows as
// duplicates, as a plain UNION does, would give 100 instead of 200.
TEST_F(Szamlad2Layout, EqualLineAndItemGroupsBothCount) {
    currencyInvoice({.type = "EBD", .number = "D000001"},
                    {{.article = "A001", .quantity = 1, .inputPrice = 100}});
    endValueItem("D000001", 100);
    const report::PreparedReport pages = prepared("EBD", "D000001");
    const Strings nets = textsOf(pages, "qrl_forgvegnetto");
    // Without an advance there are two rows, the item and the invoice value, so index 1 is the
    // invoice value here, not the advance.
    ASSERT_EQ(nets.size(), 2u);
    EXPECT_EQ(nets[1], "200.00");
    EXPECT_EQ(textsOf(pages, "qrl_forgvegafa")[1], "54.00");
    EXPECT_EQ(textOf(pages, "qrl_fizetendo"), "254.00");
    // The breakdown per rate holds the item too: 200 / 54 EUR, 80 000 / 21 600 Ft.
    EXPECT_EQ(textsOf(pages, "qrl_alap"), (Strings{"200.00"}));
    EXPECT_EQ(textsOf(pages, "qrl_ado"), (Strings{"54.00"}));
    EXPECT_EQ(textsOf(pages, "qrl_alapft"), (Strings{"80 000.00"}));
    EXPECT_EQ(textsOf(pages, "qrl_adoft"), (Strings{"21 600.00"}));
}

TEST_F(Szamlad2Layout, PayableInWordsByItsFraction) {
    struct Case {
        double price;
        const char* payable;
        const char* words;
    };
    // The fraction is read as hundredths, "huszonöt század" for .25, and is left out of the words
    // when it is zero, although the figure still prints as "1 500.00".
    const Case cases[] = {{1500, "1 500.00", "egyezerötszáz EUR"},
                          {1500.25, "1 500.25", "egyezerötszáz egész huszonöt század EUR"}};
    int n = 0;
    for (const Case& c : cases) {
        const std::string number = "D00000" + std::to_string(++n);
        currencyInvoice({.type = "EBD", .number = number},
                        {{.article = "A001", .quantity = 1, .inputPrice = c.price}});
        // Takes the VAT off the line so that the payable equals the price. At the stored rate of
        // 27 %, 1 500 would become 1 905 and the words would no longer match.
        setLineVat(number, 10, "00", 0);
        const report::PreparedReport pages = prepared("EBD", number);
        EXPECT_EQ(textOf(pages, "qrl_fizetendo"), c.payable);
        EXPECT_EQ(textOf(pages, "qrl_szambetu"), c.words);
    }
}

// The two documents differ in two ways: the number starting with TR brings the notice that the
// document is not final, and AFAS "F" brings the reverse charge text. The second document, with an
// ordinary number and "N", must show neither.
TEST_F(Szamlad2Layout, UnfinishedNumberAndReverseCharge) {
    currencyInvoice({.type = "EBD", .number = "TR00001"},
                    {{.article = "A001", .quantity = 1, .inputPrice = 10}}, {{"AFAS", "F"}});
    currencyInvoice({.type = "EBD", .number = "D000001"},
                    {{.article = "A001", .quantity = 1, .inputPrice = 10}}, {{"AFAS", "N"}});
    const report::PreparedReport unfinished = prepared("EBD", "TR00001");
    EXPECT_EQ(textOf(unfinished, "qrl_nemvegleges"), "NEM VÉGLEGES BIZONYLAT !");
    const Strings notes = textsOf(unfinished, "QRMemo1");
    ASSERT_GE(notes.size(), 2u);
    // rfind with position 0 tests only whether the line begins with the text, so the long legal
    // wording after it is not pinned down.
    EXPECT_EQ(notes[1].rfind("\"Fordított adózás\"", 0), 0u);

    const report::PreparedReport exempt = prepared("EBD", "D000001");
    EXPECT_EQ(textOf(exempt, "qrl_nemvegleges"), "");
    // Searches each line of the notices, not just the place where the reverse charge text stood
    // above, so it is found wherever it might print.
    for (const std::string& line : textsOf(exempt, "QRMemo1"))
        EXPECT_EQ(line.find("Fordított"), std::string::npos) << line;
}

TEST_F(Szamlad2Layout, TitlesAndCopyMarkingOfEachGeneration) {
    currencyInvoice({.type = "EBD", .number = "D000001"},
                    {{.article = "A001", .quantity = 1, .inputPrice = 10}},
                    {{"MEGJELENES", "ELECTRONIC"}, {"VERSION", "5.7.11.7"}});
    // Copy marking is on and an earlier print is set below, yet the electronic invoice of
    // Tqrszamlad3 must print neither a copy mark nor a copy number.
    td.PrintCopies = true;
    Tqrszamlad3& d3 = layout<Tqrszamlad3>("EBD", "D000001");
    d3.PreviousPrintCount = 1;
    const report::PreparedReport third = d3.prepare();
    EXPECT_EQ(textOf(third, "qrl_cim1"), "ELEKTRONIKUS");
    EXPECT_EQ(textOf(third, "qrl_cim2"), "SZÁMLA");
    EXPECT_EQ(textOf(third, "qrl_masolat"), "");
    EXPECT_EQ(textOf(third, "qrl_peldany"), "");

    // The same document goes straight to the older layout, whatever its VERSION says; that column
    // matters when the dialog chooses the layout, not here. The older titles do not show that the
    // invoice is electronic.
    Tqrszamlad2& d2 = layout<Tqrszamlad2>("EBD", "D000001");
    d2.CopyCount = 2;
    d2.PreviousPrintCount = 0;
    report::PreparedReport second = d2.prepare();
    EXPECT_EQ(textOf(second, "qrl_cim1"), "SZÁMLA");
    EXPECT_EQ(textOf(second, "qrl_peldany"), "Eredeti példány:");
    EXPECT_EQ(textOf(second, "qrl_printpld"), "2");
    EXPECT_EQ(textOf(second, "qrl_masolat"), "");
    EXPECT_EQ(textOf(second, "qrl_sumpld"), "A számla 2 példányban készült");
    // One earlier print is what brings "MÁSOLAT". The fields are read again by each prepare(), so
    // the same layout can be prepared repeatedly with changed settings.
    d2.PreviousPrintCount = 1;
    second = d2.prepare();
    EXPECT_EQ(textOf(second, "qrl_masolat"), "MÁSOLAT");

    // The earlier print and the copy count are still set, so the empty texts show that PrintCopies
    // alone switches off all three markings.
    td.PrintCopies = false;
    second = d2.prepare();
    EXPECT_EQ(textOf(second, "qrl_masolat"), "");
    EXPECT_EQ(textOf(second, "qrl_peldany"), "");
    EXPECT_EQ(textOf(second, "qrl_sumpld"), "");
}

TEST_F(Szamlad2Layout, TitlesOfReturnsCorrectionsAndCancellations) {
    struct Case {
        const char* type;
        const char* storno;
        const char* correction;
        Strings second;  // Tqrszamlad2: the two title lines and the third
        Strings third;   // Tqrszamlad3
    };
    // The older layout spreads its title over two lines for returns and cancellations, while the
    // newer one keeps "SZÁMLA" and puts the difference in the subtitle. Its first title line is
    // empty because these invoices are not electronic. The space at the end of "HELYESBÍTÉS STORNÓ
    // " is part of the printed text and the comparison is exact.
    const Case cases[] = {
        {"EBD", "N", "N", {"SZÁMLA", "", ""}, {"", "SZÁMLA", ""}},
        {"VBD",
         "N",
         "N",
         {"SZÁMLÁVAL EGY TEKINTET", "ALÁ ESŐ OKIRAT", "Devizás belföldi visszáru"},
         {"", "SZÁMLA", "VISSZÁRU"}},
        {"EBD",
         "S",
         "H",
         {"SZÁMLÁVAL EGY TEKINTET", "ALÁ ESŐ OKIRAT", "STORNÓ HELYESBÍTŐ Devizás belföldi számla"},
         {"", "SZÁMLA", "HELYESBÍTÉS STORNÓ "}},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string number = "D00000" + std::to_string(++n);
        SCOPED_TRACE(number);
        currencyInvoice({.type = c.type, .number = number, .stornoMark = c.storno},
                        {{.article = "A001", .quantity = 1, .inputPrice = 10}},
                        {{"HELYESBITO", c.correction}});
        const report::PreparedReport second = prepared(c.type, number);
        const report::PreparedReport third = layout<Tqrszamlad3>(c.type, number).prepare();
        // Runs the same three checks on both generations. The pairs hold pointers, so neither the
        // reports nor the expected texts are copied; both outlive the loop.
        for (const auto& [pages, expected] :
             {std::pair{&second, &c.second}, std::pair{&third, &c.third}}) {
            EXPECT_EQ(textOf(*pages, "qrl_cim1"), (*expected)[0]);
            EXPECT_EQ(textOf(*pages, "qrl_cim2"), (*expected)[1]);
            EXPECT_EQ(textOf(*pages, "qrl_alcim"), (*expected)[2]);
        }
    }
}

// The link runs from the cancelled document to the cancelling one: D000001 names D000002 in
// STORNOBIZ. The layout of D000002 therefore has to find the row pointing at it, and it prints
// that row's SZAMLASZAM, "SZ-0001", not its document number. D000001 is not itself a cancellation,
// so its own print leaves the label empty.
TEST_F(Szamlad2Layout, CancelledCorrectionNamesTheCancelledInvoice) {
    currencyInvoice({.type = "EBD", .number = "D000001"},
                    {{.article = "A001", .quantity = 1, .inputPrice = 10}},
                    {{"STORNOBIZ", "D000002"}, {"SZAMLASZAM", "SZ-0001"}});
    currencyInvoice({.type = "EBD", .number = "D000002", .stornoMark = "S"},
                    {{.article = "A001", .quantity = 1, .inputPrice = 10}}, {{"HELYESBITO", "H"}});
    EXPECT_EQ(textOf(layout<Tqrszamlad3>("EBD", "D000002").prepare(), "qrl_stornozottszam"),
              "SZ-0001");
    EXPECT_EQ(textOf(layout<Tqrszamlad3>("EBD", "D000001").prepare(), "qrl_stornozott"), "");
}

TEST_F(Szamlad2Layout, RemarksAndDiscountColumns) {
    // Gives the customer a delivery address, which the layouts print as the first remark, ahead of
    // the document's own comment.
    db::Statement(td.db1,
                  "UPDATE UGYFEL SET SZNEV = 'Raktár', SZIRSZAM = '2000', SZVAROS = 'Szentendre', "
                  "SZUTCA = 'Ipari út 2.' WHERE KOD = 'V000001'")
        .execute();
    currencyInvoice(
        {.type = "EBD", .number = "D000001", .comment = "Megjegyzés", .secondDiscount = 5},
        {{.article = "A001", .quantity = 1, .inputPrice = 100, .discount = 10},
         {.article = "A002", .quantity = 1, .inputPrice = 100}});
    Tqrszamlad2& second = layout<Tqrszamlad2>("EBD", "D000001");
    second.ShowDiscount = true;
    const report::PreparedReport pages = second.prepare();
    EXPECT_EQ(textsOf(pages, "m_megjegyzes"),
              (Strings{"Szállítási cím: 2000 Szentendre, Ipari út 2.", "Megjegyzés"}));
    // The discount of the header comes on top of the line's own, one after the other: 100 * 0.9 *
    // 0.95 = 85.50, not 85. A line without its own discount shows the header's 5 % alone.
    EXPECT_EQ(textsOf(pages, "qrdb_eng"), (Strings{"10+5%", "5%"}));
    EXPECT_EQ(textsOf(pages, "qre_listaar"), (Strings{"100", "100"}));
    EXPECT_EQ(textsOf(pages, "qre_netto"), (Strings{"85.50", "95.00"}));
    second.ShowDiscount = false;
    // With the discount column off the element is missing from the report altogether, rather than
    // printed with an empty text.
    EXPECT_TRUE(textsOf(second.prepare(), "qrdb_eng").empty());

    // The newer layout puts the delivery name in front of the address; the older one above prints
    // the address without it.
    EXPECT_EQ(textOf(layout<Tqrszamlad3>("EBD", "D000001").prepare(), "m_megjegyzes"),
              "Szállítási cím: Raktár, 2000 Szentendre, Ipari út 2.");
}

// Two versions share one number, the first inactive. Their articles and quantities differ, so a
// line taken from the wrong version shows in both the codes and the sums: 3 * 10 = 30 net and
// 38.10 with VAT.
TEST_F(Szamlad2Layout, CurrentVersionOnlyAndCountedWhenPrinted) {
    currencyInvoice({.type = "EBD", .number = "D000001", .active = "N"},
                    {{.article = "A001", .quantity = 1, .inputPrice = 10}},
                    {{"VERSION", "5.7.11.7"}});
    currencyInvoice({.type = "EBD", .number = "D000001", .version = 2},
                    {{.article = "A002", .quantity = 3, .inputPrice = 10}},
                    {{"VERSION", "5.7.11.7"}});
    Tqrszamlad3& l = layout<Tqrszamlad3>("EBD", "D000001");
    l.IsPreview = true;
    const report::PreparedReport pages = l.prepare();
    EXPECT_EQ(textsOf(pages, "qrdb_arukod"), (Strings{"A002"}));
    EXPECT_EQ(textsOf(pages, "qrl_alap"), (Strings{"30.00"}));
    EXPECT_EQ(textOf(pages, "qrl_fizetendo"), "38.10");
    // One count for each stored version, both still at their starting value of 1 after the
    // preview.
    EXPECT_EQ(printCounts("EBD", "D000001"), (std::vector<int>{1, 1}));

    l.IsPreview = false;
    const std::string text = squeezed(printToPdf(l, "szamlad3"));
    EXPECT_NE(text.find("Áru érték összesen:"), std::string::npos) << text;
    EXPECT_NE(text.find("Fizetendő: 38.10 EUR"), std::string::npos) << text;
    // The words drop the closing zero: .10 reads as one tenth, not ten hundredths.
    EXPECT_NE(text.find("harmincnyolc egész egy tized EUR"), std::string::npos) << text;
    EXPECT_NE(text.find("Adóalap Ft értéke"), std::string::npos) << text;
    EXPECT_NE(text.find("12 000.00"), std::string::npos) << text;
    // A printed copy raises the count of both versions, the inactive one too, since they belong to
    // the same document number.
    EXPECT_EQ(printCounts("EBD", "D000001"), (std::vector<int>{2, 2}));
}

TEST_F(Szamlad2Layout, PrintDialogChoosesTheGeneration) {
    Tmatrixfm matrix{td};
    // The form keeps a callback that refers to matrix, so matrix is declared first and is
    // destroyed after the form.
    Tprintpldfm form{td, [&matrix]() -> Tmatrixfm& { return matrix; }};
    form.create();
    InstallDocumentPrinting(form);
    struct Case {
        const char* type;
        const char* number;
        const char* version;
        const char* className;
        const char* printed;
    };
    // VERSION decides the layout. The text to look for tells the two apart: the copy line "Eredeti
    // példány:" belongs to the older one, and the capital "VISSZÁRU" to the newer one, as the
    // older writes "visszáru" in small letters.
    const Case cases[] = {
        {"EBD", "D000001", "5.6.13.8", Tqrszamlad2::ClassName, "Eredeti példány:"},
        {"VBD", "D000002", "5.7.11.7", Tqrszamlad3::ClassName, "VISSZÁRU"},
    };
    td.PrintCopies = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        currencyInvoice({.type = c.type, .number = c.number},
                        {{.article = "A001", .quantity = 1, .inputPrice = 10}},
                        {{"VERSION", c.version}});
        // Takes the layout from the form's own dispatcher, not from the fixture's registry,
        // because that is where PrintDocument looks for it.
        DocumentLayout* layout = form.dispatcher().layouts().layout(c.className);
        ASSERT_NE(layout, nullptr);
        const std::filesystem::path pdf = dir / (std::string(c.className) + ".pdf");
        // The output has to be redirected before PrintDocument runs, or the job would go to a real
        // printer. Each class gets its own file, so a job sent to the other layout would leave
        // this file without the expected text.
        QPrinter& printer = layout->printer().printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf.string()));
        form.CopyCount = 1;
        EXPECT_EQ(form.PrintDocument(c.type, c.number, false, 1), 1);
        EXPECT_NE(squeezed(test::pdfText(pdf)).find(c.printed), std::string::npos);
        // One print raises the stored count from 1 to 2.
        EXPECT_EQ(printCounts(c.type, c.number), (std::vector<int>{2}));
    }
}

// The lookup is by name, so the casts check that the object behind each name is really of that
// class; a null from the registry would fail here as well.
TEST_F(Szamlad2Layout, RegistryMakesTheRealLayouts) {
    EXPECT_NE(dynamic_cast<Tqrszamlad2*>(registry.layout("Tqrszamlad2")), nullptr);
    EXPECT_NE(dynamic_cast<Tqrszamlad3*>(registry.layout("Tqrszamlad3")), nullptr);
}

}  // namespace
}  // namespace zerib::printing
