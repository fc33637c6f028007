// The customer order on the demo company: the ship-to block, the quote number, the discount
// cells, the end-value items, the cash discount and the grand total, the currency, the
// parties' tax numbers, the unfinished-document
// notice on every page and the end text before the long text, to the page model and to PDF.
// Then a quote, an order and a consignment contract printed through the print routine to
// PDF files, counting nothing.

#include <gtest/gtest.h>

#include <QPrinter>

#include "core/dat.h"
#include "layoutfixture.h"
#include "pdftext.h"
#include "platform/report/reportprinter.h"
#include "printing/ui/matrixfm.h"
#include "printing/ui/printdispatch.h"
#include "printing/ui/qr_vrend.h"

namespace zerib::printing {
namespace {

using test::squeezed;
using test::textOf;
using test::textsOf;
using Strings = std::vector<std::string>;

// Two lines worth 20 000 with VAT: 2 × 6 000 and 1 × 4 000 net at 25 %.
std::vector<test::DocLine> orderLines() {
    // The first line makes 12 000 net and 15 000 gross, the second 4 000 and 5 000. The net price
    // is already final: the 10 % discount is only printed in its cell and not taken off again,
    // otherwise the total would not be 20 000.
    return {
        {.article = "A001",
         .quantity = 2,
         .netPrice = 6000,
         .inputPrice = 6000,
         .discount = 10,
         .vatRate = 0.25},
        {.article = "A002", .quantity = 1, .netPrice = 4000, .inputPrice = 4000, .vatRate = 0.25}};
}

// Builds orders of type EBR and prepares them with one shared layout. A test first writes the
// caption, order and item rows it needs, then calls layout() and prepare(); several orders can go
// through the same layout one after the other.
class OrderLayout : public test::LayoutFixture {
  protected:
    // The set argument is pasted into the UPDATE as it is, so it must be a valid list of column
    // assignments. Passing one replaces the default, and the currency is then not set here. Every
    // order also gets a second discount of 5 %, which shows in the discount cells but leaves the
    // totals unchanged.
    void order(const std::string& number, const std::string& set = "DEVIZANEM = 'HUF'") {
        test::insertDocument(td, {.type = "EBR", .number = number, .secondDiscount = 5},
                             orderLines());
        exec("UPDATE FORGFEJ SET UGYFELKOD = 'V000001', UGYFELNEV = 'Alfa Építő Kft.', " + set +
             " WHERE TIPUS = 'EBR' AND BIZONYLAT = '" + number + "'");
    }
    // Adds two end-value items to version 1 of a document. KK is 1000 net and 1270 with 27 % VAT,
    // and its 5 % is printed behind its name. SZK is 2000 net and 2540 gross, and its percentage
    // of 0 leaves the name bare.
    void items(const std::string& type, const std::string& number) {
        exec(
            "INSERT INTO FORGVEG (TIPUS, BIZONYLAT, VERZIO, KOD, FTERTEK, FAKTOR, SZAZALEK, "
            "AFASZORZO) VALUES ('" +
            type + "', '" + number + "', 1, 'KK', 1000, 1, 5, 0.27)");
        exec(
            "INSERT INTO FORGVEG (TIPUS, BIZONYLAT, VERZIO, KOD, FTERTEK, FAKTOR, SZAZALEK, "
            "AFASZORZO) VALUES ('" +
            type + "', '" + number + "', 1, 'SZK', 2000, 1, 0, 0.27)");
    }
    // Supplies the name under which the cash discount is printed. It has to be inserted before
    // prepare(), or the expected "Skontó" row would have no source for its text.
    void cashDiscountCaption() {
        exec(
            "INSERT INTO VEZERLO (MODUL, SORREND, MEGNEVEZES, MEZO) VALUES "
            "('VRENDELES', 990, 'Skontó', 'SCONTO')");
    }
    // The discount column is switched on for every test. The reference returned is the fixture's
    // single layout, so preparing another order reuses whatever state the previous one left.
    Tqrvrend& layout(const std::string& number) {
        l.DocTypeCode = "EBR";
        l.DocNumber = number;
        l.DocVersion = 1;
        l.ShowDiscount = true;
        return l;
    }

    Tqrvrend l{td};
};

TEST_F(OrderLayout, ShipToBlockAndQuoteNumber) {
    // The order refers to this site, but the address expected on the page is the one written to
    // the customer's own row below, not the site's name.
    exec("INSERT INTO UGYFELTH (UGYFELKOD, KOD, NEV) VALUES ('V000001', 'T1', 'Telep')");
    exec(
        "UPDATE UGYFEL SET SZIRSZAM = '2000', SZVAROS = 'Szentendre', SZUTCA = 'Fő tér 1.', "
        "SZNEV = 'Alfa Posta' WHERE KOD = 'V000001'");
    // The first order has a site and a quote number, the second has neither, so the two cover the
    // printed and the hidden form of both blocks.
    order("R000001", "UGYFELTH = 'T1', AJANLATSZ = 'A000009'");
    order("R000002");
    report::PreparedReport pages = layout("R000001").prepare();
    EXPECT_EQ(textOf(pages, "qrl_szallcim"), "Szállítási cím");
    EXPECT_EQ(textsOf(pages, "qrl_szallcimszoveg"), (Strings{"2000 Szentendre", "Fő tér 1."}));
    EXPECT_EQ(textOf(pages, "qrl_ajanlat"), "Árajánlat száma:");
    EXPECT_EQ(textOf(pages, "qrdb_ajanlatsz"), "A000009");
    EXPECT_EQ(textOf(pages, "qrdb_sznev"), "Alfa Posta");
    EXPECT_EQ(textOf(pages, "qrdb_bizonylat"), "R000001  / 1");
    EXPECT_EQ(textOf(pages, "qrl_devizanem"), "");
    EXPECT_EQ(textOf(pages, "qrl_nemvegleges"), "");
    // The first line joins its own 10 with the order's 5. The second has no discount of its own,
    // so the order's 5 stands alone without a plus sign.
    EXPECT_EQ(textsOf(pages, "qrdb_engedmeny"), (Strings{"10+5", "5"}));

    // The same layout has just printed these elements for the other order, so this also shows that
    // prepare() hides them again.
    pages = layout("R000002").prepare();
    for (const char* hidden :
         {"qrl_szallcim", "qrl_szallcimszoveg", "qrl_ajanlat", "qrdb_ajanlatsz"})
        EXPECT_TRUE(textsOf(pages, hidden).empty()) << hidden;

    // A site, but no mailing address to ship to: no empty ship-to block.
    exec(
        "UPDATE UGYFEL SET SZIRSZAM = NULL, SZVAROS = NULL, SZUTCA = NULL WHERE KOD = "
        "'V000001'");
    // The quote number is left out of the list below because this order still has one; only the
    // ship-to elements must vanish.
    pages = layout("R000001").prepare();
    for (const char* hidden : {"qrl_szallcim", "qrl_szallcimszoveg"})
        EXPECT_TRUE(textsOf(pages, hidden).empty()) << hidden;
}

TEST_F(OrderLayout, EndValueItemsThenCashDiscountThenGrandTotal) {
    cashDiscountCaption();
    order("R000003", "SCONTO = 3");
    items("EBR", "R000003");
    const report::PreparedReport pages = layout("R000003").prepare();
    EXPECT_EQ(textOf(pages, "qre_sumbrutto"), "20 000");
    // GrossTotal covers the goods only: neither the 3 810 of the items nor the cash discount is
    // included.
    EXPECT_DOUBLE_EQ(l.GrossTotal, 20000);
    EXPECT_EQ(textsOf(pages, "m_nev"), (Strings{"Kezelési költség 5%", "Szállítási költség",
                                                "Skontó  -3 %", "Végösszesen"}));
    // The amounts stand on the lines of their names; the discount is taken off the goods and
    // the items together (3 % of 23 810 is 714.3) and the grand total adds up all of them.
    const Strings nets = textsOf(pages, "m_netto");
    // The range below takes two elements from begin(), which is undefined on a shorter vector, so
    // the test has to stop here if fewer were printed.
    ASSERT_GE(nets.size(), 2u);
    EXPECT_EQ(Strings(nets.begin(), nets.begin() + 2), (Strings{"1 000.00", "2 000.00"}));
    EXPECT_EQ(textsOf(pages, "m_brutto"), (Strings{"1 270", "2 540", "-714", "23 096"}));

    // Items without a cash discount: the grand total of both columns.
    order("R000006");
    // The caption row is still in the table, but this order has no cash discount, and the caption
    // alone must not produce a row. The totals are 16 000 + 1 000 + 2 000 = 19 000 net and 20 000
    // + 1 270 + 2 540 = 23 810 gross.
    items("EBR", "R000006");
    const report::PreparedReport itemsOnly = layout("R000006").prepare();
    EXPECT_EQ(textsOf(itemsOnly, "m_nev"),
              (Strings{"Kezelési költség 5%", "Szállítási költség", "Végösszesen"}));
    EXPECT_EQ(textsOf(itemsOnly, "m_netto"), (Strings{"1 000.00", "2 000.00", "19 000.00"}));
    EXPECT_EQ(textsOf(itemsOnly, "m_brutto"), (Strings{"1 270", "2 540", "23 810"}));

    // Neither a cash discount nor items: no block.
    order("R000004");
    EXPECT_TRUE(textsOf(layout("R000004").prepare(), "m_nev").empty());
}

// A euro order: its lines at their euro prices (6 000 and 4 000 forints at 400), the end-value
// items without a euro value at their forints divided by the rate.
TEST_F(OrderLayout, CurrencyAmountsOfTheLinesEuroPricesItemsAtTheRate) {
    // Inserted directly and not through order(), because the lines need euro input prices beside
    // their forint net prices. Twice 15 is 30 net and 37.5 with 25 % VAT, once 10 is 10 and 12.5,
    // which gives the 50 expected as the total.
    test::insertDocument(
        td, {.type = "EBR", .number = "R000005"},
        {{.article = "A001", .quantity = 2, .netPrice = 6000, .inputPrice = 15, .vatRate = 0.25},
         {.article = "A002", .quantity = 1, .netPrice = 4000, .inputPrice = 10, .vatRate = 0.25}});
    exec(
        "UPDATE FORGFEJ SET UGYFELKOD = 'V000001', DEVIZANEM = 'EUR', ARFOLYAM = 400 WHERE TIPUS "
        "= 'EBR' AND BIZONYLAT = 'R000005'");
    // These rows set only forint values, so the layout has to use the rate of 400 set above.
    items("EBR", "R000005");
    const report::PreparedReport pages = layout("R000005").prepare();
    EXPECT_EQ(textOf(pages, "qrl_devizanem"), "Devizanem:");
    EXPECT_EQ(textsOf(pages, "qrdb_nettoar"), (Strings{"15", "10"}));
    EXPECT_EQ(textsOf(pages, "qre_nettoertek"), (Strings{"30", "10"}));
    EXPECT_EQ(textsOf(pages, "qre_bruttoertek"), (Strings{"37.5", "12.5"}));
    EXPECT_EQ(textOf(pages, "qre_sumbrutto"), "50");
    // 1 000 and 2 000 forints at 400; 2.5 x 27 % is 0.675.
    EXPECT_EQ(textsOf(pages, "m_netto"), (Strings{"2.5", "5", "47.5"}));
    // 3.175 rounds to 3.18, and the total adds the rounded amounts: 50 + 3.18 + 6.35 = 59.53. The
    // net column adds 40 + 2.5 + 5 = 47.5.
    EXPECT_EQ(textsOf(pages, "m_brutto"), (Strings{"3.18", "6.35", "59.53"}));
}

TEST_F(OrderLayout, EuroCashDiscountInCents) {
    cashDiscountCaption();
    // 88 000 forints net at 400: 220 euros, 59.40 VAT, 279.40 gross; 2 % of it is 5.588.
    test::insertDocument(td, {.type = "EBR", .number = "R000007"},
                         {{.article = "A001", .quantity = 1, .netPrice = 88000, .inputPrice = 220}});
    exec(
        "UPDATE FORGFEJ SET UGYFELKOD = 'V000001', DEVIZANEM = 'EUR', ARFOLYAM = 400, "
        "SCONTO = 2 WHERE TIPUS = 'EBR' AND BIZONYLAT = 'R000007'");
    const report::PreparedReport pages = layout("R000007").prepare();
    EXPECT_EQ(textOf(pages, "qre_sumbrutto"), "279.4");
    EXPECT_EQ(textsOf(pages, "m_nev"), (Strings{"Skontó  -2 %", "Végösszesen"}));
    // 5.588 becomes 5.59 and 279.40 - 5.59 leaves 273.81. Rounding to whole units, as for forints,
    // would take off 6 and leave 273.40.
    EXPECT_EQ(textsOf(pages, "m_brutto"), (Strings{"-5.59", "273.81"}));
}

TEST_F(OrderLayout, EachPartysTaxNumberInItsOwnBlock) {
    exec("UPDATE CEG SET ADOSZAM = '12345678-2-42'");
    // The company query still holds the row it read earlier, so it must be run again before the
    // new tax number can be printed.
    core::Td::ReopenQuery(td.q_ceg);
    order("R000008", "UGYFELADO = '87654321-1-13'");
    const report::PreparedReport pages = layout("R000008").prepare();
    // Gives the box of an element expected exactly once on the first page. ASSERT cannot be used
    // in a lambda that returns a value, so a missing element is recorded as a failure and an empty
    // box is returned instead of indexing an empty vector.
    const auto boxOf = [&pages](const char* element) {
        const std::vector<const report::TextItem*> items = pages.pages.at(0).textsOf(element);
        EXPECT_EQ(items.size(), 1u) << element;
        return items.empty() ? report::Box{} : items[0]->box;
    };
    EXPECT_EQ(textOf(pages, "qrdb_cegado"), "12345678-2-42");
    EXPECT_EQ(textOf(pages, "qrdb_ugyfelado"), "87654321-1-13");
    // The supplier's under "Szállító adatai:", the customer's under "Megrendelő adatai:".
    const double customerColumn = boxOf("qrl_megrendelo").left;
    // The right edge of the supplier's box is compared, not just its left, so a box that reaches
    // into the customer's column fails as well.
    EXPECT_LT(boxOf("qrdb_cegado").left + boxOf("qrdb_cegado").width, customerColumn);
    EXPECT_GE(boxOf("qrdb_ugyfelado").left, customerColumn);
    EXPECT_GE(boxOf("qrl_ugyfelado").left, customerColumn);
}

TEST_F(OrderLayout, UnfinishedNumberOnEveryPageAndEndTextBeforeLongText) {
    writeProgramFile("REND.TXT", "Köszönjük megrendelését.\n");
    // The document type stores only the file's name, so both the file and this setting must exist
    // before prepare().
    exec("UPDATE SZ_BIZTIP SET VEGSZOVEG = 'REND.TXT' WHERE KOD = 'EBR'");
    // Seventy lines are enough to run past one page, which the check of every page's notice needs.
    std::vector<test::DocLine> lines(70, test::DocLine{.article = "A001", .netPrice = 10});
    test::insertDocument(td, {.type = "EBR", .number = "TR00001"}, lines);
    exec(
        "INSERT INTO FORGFEJDUMA (TIPUS, BIZONYLAT, VERZIO, DUMA) VALUES "
        "('EBR', 'TR00001', 1, 'Átvétel telephelyen.')");
    const report::PreparedReport pages = layout("TR00001").prepare();
    ASSERT_GE(pages.pages.size(), 2u);
    for (const report::PreparedPage& page : pages.pages)
        EXPECT_EQ(page.textsOf("qrl_nemvegleges").size(), 1u);
    EXPECT_EQ(textOf(pages, "qrl_nemvegleges"), "NEM VÉGLEGES BIZONYLAT !");
    // The end text of the document type comes first, then the long text stored for this one
    // document.
    EXPECT_EQ(textsOf(pages, "QRMemo1"),
              (Strings{"Köszönjük megrendelését.", "Átvétel telephelyen."}));
    // Preparing the pages is not printing, so the counter keeps its starting value of 1.
    EXPECT_EQ(printCounts("EBR", "TR00001"), std::vector<int>{1});
}

// The print routine with the layouts of its registry, each printer writing a PDF file.
class CustomerDocDispatch : public test::LayoutFixture {
  protected:
    // The body runs after all members are built, so the dispatcher already exists when the query
    // gets its text. The three parameters select one version of one document.
    CustomerDocDispatch() {
        header.SQL().Assign(
            {"SELECT * FROM FORGFEJ WHERE TIPUS = :tipus AND BIZONYLAT = "
             ":bizonylat AND VERZIO = :verzio"});
    }
    // Takes the layout from the dispatcher's own registry, which keeps one object per class name,
    // so the output file set here applies when the dispatcher prints with it. It must therefore be
    // called before PrintDocument().
    std::filesystem::path toPdf(const std::string& className) {
        DocumentLayout* layout = dispatcher.layouts().layout(className);
        EXPECT_NE(layout, nullptr) << className;
        const std::filesystem::path pdf = dir / (className + ".pdf");
        QPrinter& printer = layout->printer().printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf.string()));
        return pdf;
    }
    // The className must be that of the layout the dispatcher chooses for the type. Only that
    // layout's printer is directed to the file, and with another name the text would be read from
    // a file this print did not write.
    std::string print(const std::string& type, const std::string& number,
                      const std::string& className, PrintOptions options = {}) {
        const std::filesystem::path pdf = toPdf(className);
        dispatcher.PrintDocument(type, number, false, 1, 1, options);
        return squeezed(test::pdfText(pdf));
    }

    db::Query header{td.db1, "q_forgfej"};
    Tmatrixfm matrix{td};
    // Declared after header and matrix because it is built with the one and its callback returns
    // the other; members are destroyed in reverse order, so it also goes first. The explicit
    // return type makes the callback hand out the fixture's own matrix and not a copy.
    PrintDispatcher dispatcher{td, header, [this]() -> Tmatrixfm& { return matrix; }};
};

TEST_F(CustomerDocDispatch, QuoteOrderAndContractToPdf) {
    // The count starts at 0 here and for the two documents below, so the last checks can tell an
    // uncounted print from a counted one.
    test::insertDocument(td, {.type = "EBA", .number = "A000001", .printCount = 0},
                         {{.article = "A001", .quantity = 1, .netPrice = 4000, .inputPrice = 10}});
    exec("UPDATE FORGFEJ SET DEVIZANEM = 'EUR', ARFOLYAM = 400, AFAS = 'I' WHERE TIPUS = 'EBA'");
    // With forintPrices the quote shows both prices: 10 euros and the 4 000 forints they make at
    // 400.
    std::string text = print("EBA", "A000001", "Tqrvarajanl", {.forintPrices = true});
    EXPECT_NE(text.find("Nettó ár Ft.-ban"), std::string::npos) << text;
    // The blanks around the number keep it from matching inside a longer one.
    EXPECT_NE(text.find(" 10 "), std::string::npos) << text;
    EXPECT_NE(text.find("4 000"), std::string::npos) << text;

    exec(
        "INSERT INTO VEZERLO (MODUL, SORREND, MEGNEVEZES, MEZO) VALUES "
        "('VRENDELES', 990, 'Skontó', 'SCONTO')");
    // The same goods, items and 3 % as in the layout test, so the PDF must show the same results:
    // 23 810 less 714 is 23 096.
    test::insertDocument(td, {.type = "EBR", .number = "R000001", .printCount = 0}, orderLines());
    exec("UPDATE FORGFEJ SET SCONTO = 3, DEVIZANEM = 'HUF', KEREKNETTO = 0 WHERE TIPUS = 'EBR'");
    exec(
        "INSERT INTO FORGVEG (TIPUS, BIZONYLAT, VERZIO, KOD, FTERTEK, FAKTOR, SZAZALEK, "
        "AFASZORZO) VALUES ('EBR', 'R000001', 1, 'KK', 1000, 1, 5, 0.27)");
    exec(
        "INSERT INTO FORGVEG (TIPUS, BIZONYLAT, VERZIO, KOD, FTERTEK, FAKTOR, SZAZALEK, "
        "AFASZORZO) VALUES ('EBR', 'R000001', 1, 'SZK', 2000, 1, 0, 0.27)");
    text = print("EBR", "R000001", "Tqrvrend");
    EXPECT_NE(text.find("Megrendelés visszaigazolás"), std::string::npos) << text;
    const std::size_t item = text.find("Kezelési költség 5%");
    const std::size_t discount = text.find("-714");
    const std::size_t total = text.find("23 096");
    EXPECT_NE(item, std::string::npos) << text;
    // These comparisons check the order in the text. As npos is the largest value, item < discount
    // < total with a total that was found also proves that all three are present.
    EXPECT_LT(item, discount) << text;
    EXPECT_LT(discount, total) << text;
    EXPECT_NE(total, std::string::npos) << text;

    writeProgramFile("ESETI.TXT", "A bizományos az árut eladja.\n");
    std::vector<test::DocLine> lines(70, test::DocLine{.article = "A001", .netPrice = 10});
    test::insertDocument(td, {.type = "EBB", .number = "B000001", .printCount = 0}, lines);
    text = print("EBB", "B000001", "Tqrveseti");
    // A form feed separates the pages in the extracted text, so its first position marks the end
    // of page one. The contract text must come before it and must not occur again after it.
    const std::size_t secondPage = text.find('\f');
    ASSERT_NE(secondPage, std::string::npos) << text;
    EXPECT_LT(text.find("A bizományos az árut eladja."), secondPage) << text;
    EXPECT_EQ(text.find("A bizományos az árut eladja.", secondPage), std::string::npos);

    // All three went through the print routine and still stand at 0: these document types print
    // without raising the counter.
    EXPECT_EQ(printCounts("EBA", "A000001"), std::vector<int>{0});
    EXPECT_EQ(printCounts("EBR", "R000001"), std::vector<int>{0});
    EXPECT_EQ(printCounts("EBB", "B000001"), std::vector<int>{0});
}

}  // namespace
}  // namespace zerib::printing
