// The supplier order, the request for quotation and the import order on the demo company:
// the unfinished number and the version, prices in the document's currency and amounts in
// forints, the price switch, the long text or end text, the dots for a missing shipping
// method, the import order's line order, comments and summary rows, to the page model and
// to PDF, also through the print routine; none of them counts.

#include <gtest/gtest.h>

#include <QPrinter>

#include "core/dat.h"
#include "layoutfixture.h"
#include "pdftext.h"
#include "platform/report/reportprinter.h"
#include "printing/ui/matrixfm.h"
#include "printing/ui/printdispatch.h"
#include "printing/ui/qr_iszrend.h"
#include "printing/ui/qr_szajanl.h"
#include "printing/ui/qr_szrend.h"

namespace zerib::printing {
namespace {

using test::squeezed;
using test::textOf;
using test::textsOf;
using Strings = std::vector<std::string>;

// Checks three supplier-side layouts at two levels. The first fixture writes documents straight
// into the tables, sets a layout's key and switches, and reads fields by name from the report that
// prepare() returns; the second sends documents through PrintDispatcher and searches the text of
// the PDF. Where a test prepares one layout object several times, key and switches stay set
// between the calls, so later steps change just what differs and also show that nothing of the
// earlier report is left behind.
class SupplierOrderPrint : public test::LayoutFixture {
  protected:
    // A supplier document with the supplier's name and its lines' VAT and gross amounts.
    void document(const std::string& type, const std::string& number,
                  const std::vector<test::DocLine>& lines, const std::string& set = "",
                  int version = 1) {
        test::insertDocument(
            td, {.type = type, .number = number, .version = version, .printCount = 0}, lines);
        // The set text is pasted in after a comma, so it must be a plain list of assignments such
        // as DEVIZANEM = 'EUR', ARFOLYAM = 400, with no comma in front. The update matches by type
        // and number, not by version.
        exec("UPDATE FORGFEJ SET UGYFELKOD = 'V000001', UGYFELNEV = 'Alfa Építő Kft.'" +
             (set.empty() ? "" : ", " + set) + " WHERE TIPUS = '" + type + "' AND BIZONYLAT = '" +
             number + "'");
        // VAT and gross follow from the net amount already in the row, so the lines have to be
        // inserted first: 10 000 gives 2 700 and 12 700.
        exec("UPDATE FORGSOR SET AFA = NETTO * 0.27, BRUTTO = NETTO * 1.27 WHERE TIPUS = '" + type +
             "' AND BIZONYLAT = '" + number + "'");
    }
    // Points a layout at one stored document version and returns the same object, so that
    // prepare() can be chained. Switches such as ShowPrices are left as they were.
    template <typename T>
    T& key(T& layout, const std::string& type, const std::string& number, int version = 1) {
        layout.DocTypeCode = type;
        layout.DocNumber = number;
        layout.DocVersion = version;
        return layout;
    }
};

// Two pieces at 12.50 EUR each, bought for 5 000 forints a piece.
const std::vector<test::DocLine> kEuroLine{
    {.article = "A001", .quantity = 2, .netPrice = 5000, .inputPrice = 12.5, .discount = 4}};

// The two documents differ in their number alone, so the number decides about the notice. The
// second prepare() runs on the same layout and has to clear it. Preparing leaves the print count
// at 0.
TEST_F(SupplierOrderPrint, UnfinishedNumberAndVersion) {
    document("BBR", "TR00001", kEuroLine);
    document("BBR", "R000001", kEuroLine);
    Tqrszrend l(td);
    report::PreparedReport pages = key(l, "BBR", "TR00001").prepare();
    EXPECT_EQ(textOf(pages, "qrs_title"), "MEGRENDELÉS");
    EXPECT_EQ(textOf(pages, "qrl_nemvegleges"), "NEM VÉGLEGES BIZONYLAT !");
    EXPECT_EQ(textOf(pages, "qrdb_bizonylat"), "TR00001  / 1");
    EXPECT_EQ(textOf(pages, "qrdb_ugyfelnev"), "Alfa Építő Kft.");
    pages = key(l, "BBR", "R000001").prepare();
    EXPECT_EQ(textOf(pages, "qrl_nemvegleges"), "");
    EXPECT_EQ(textOf(pages, "qrdb_bizonylat"), "R000001  / 1");
    EXPECT_EQ(textOf(pages, "qrl_megrendeljuk"), "Megrendeljük Önöktől az alábbi termékeket ");
    EXPECT_EQ(printCounts("BBR", "R000001"), std::vector<int>{0});
}

// The amounts rest on the stored forint price: 2 x 5 000 = 10 000 net, 2 700 VAT, 12 700 gross,
// and 5 000 x 1.27 = 6 350 for one piece. The 4 % is shown in its own column and not taken off
// these amounts again.
TEST_F(SupplierOrderPrint, ListPricesInTheCurrencyAmountsInForints) {
    exec("UPDATE CEG SET KEREKBEDEV = 2, KEREKBEHUF = 0");
    // The flag sits on the article, not on the order line; it gives the asterisk expected in
    // qrdb_mubizkotel.
    exec("UPDATE ARU SET MUBIZKOTEL = 'I' WHERE KOD = 'A001'");
    document("BBR", "R000002", kEuroLine, "DEVIZANEM = 'EUR', ARFOLYAM = 400, ENGEDMENY = 4");
    Tqrszrend l(td);
    const report::PreparedReport pages = key(l, "BBR", "R000002").prepare();
    EXPECT_EQ(textOf(pages, "qrdb_inputar"), "12.50");
    EXPECT_EQ(textOf(pages, "qrdb_nettoar"), "5 000");
    EXPECT_EQ(textOf(pages, "qre_bruttoar"), "6 350");
    EXPECT_EQ(textOf(pages, "qrdb_netto"), "10 000");
    EXPECT_EQ(textOf(pages, "qrdb_afa"), "2 700");
    EXPECT_EQ(textOf(pages, "qrdb_brutto"), "12 700");
    EXPECT_EQ(textOf(pages, "qre_sumbrutto"), "12 700");
    EXPECT_EQ(textOf(pages, "qrdb_engedmeny"), "4");
    EXPECT_EQ(textOf(pages, "qrl_eng"), "Eng.%");
    EXPECT_EQ(textOf(pages, "qrdb_mubizkotel"), "*");
    EXPECT_EQ(textOf(pages, "qrl_devizanem"), "Devizanem:");
    EXPECT_EQ(textOf(pages, "qrdb_devizanem"), "EUR");
    EXPECT_EQ(textOf(pages, "qrl_arfolyam"), "Árfolyam:");
    EXPECT_EQ(textOf(pages, "qrdb_arfolyam"), "400");

    // Without prices the captions stay over empty columns; no discount caption.
    l.ShowPrices = false;
    const report::PreparedReport bare = l.prepare();
    EXPECT_EQ(textOf(bare, "qrl_listaar"), "Lista ár");
    EXPECT_EQ(textOf(bare, "qrl_nettoar"), "Nettó ár");
    for (const char* hidden :
         {"qrl_eng", "qrdb_inputar", "qrdb_nettoar", "qrdb_engedmeny", "qrdb_netto", "qrdb_afa",
          "qrdb_brutto", "qre_bruttoar", "qre_sumnetto", "qre_sumafa", "qre_sumbrutto"})
        EXPECT_TRUE(textsOf(bare, hidden).empty()) << hidden;
}

// Counterpart of the euro order: with HUF in the header and no discount set on header or line, the
// currency fields and the captions of rate and discount disappear.
TEST_F(SupplierOrderPrint, ForintOrderHidesCurrencyAndDiscountCaption) {
    document("BBR", "R000003", {{.article = "A002", .quantity = 1, .netPrice = 4000}},
             "DEVIZANEM = 'HUF'");
    Tqrszrend l(td);
    const report::PreparedReport pages = key(l, "BBR", "R000003").prepare();
    for (const char* hidden : {"qrl_devizanem", "qrdb_devizanem", "qrl_arfolyam", "qrl_eng"})
        EXPECT_TRUE(textsOf(pages, hidden).empty()) << hidden;
    EXPECT_EQ(textOf(pages, "qrdb_mubizkotel"), "");
}

TEST_F(SupplierOrderPrint, LongTextAloneElseTheEndText) {
    writeProgramFile("SZREND.TXT", "Szállítás a főraktárba.\n");
    // The end text hangs on the document type, so it applies to both orders; only R000005 has a
    // long text as well. One element is expected in each case: the long text replaces the end text
    // and is not added to it.
    exec("UPDATE SZ_BIZTIP SET VEGSZOVEG = 'SZREND.TXT' WHERE KOD = 'BBR'");
    document("BBR", "R000004", kEuroLine);
    document("BBR", "R000005", kEuroLine);
    exec(
        "INSERT INTO FORGFEJDUMA (TIPUS, BIZONYLAT, VERZIO, DUMA) VALUES "
        "('BBR', 'R000005', 1, 'Csak előre egyeztetett időpontban.')");
    Tqrszrend l(td);
    EXPECT_EQ(textsOf(key(l, "BBR", "R000004").prepare(), "QRMemo1"),
              Strings{"Szállítás a főraktárba."});
    EXPECT_EQ(textsOf(key(l, "BBR", "R000005").prepare(), "QRMemo1"),
              Strings{"Csak előre egyeztetett időpontban."});
}

// A000001 sets neither shipping method nor deadline and gets 32 dots for each. A000002 has both,
// and its code Z is printed as the name found in SZ_SZALLMOD.
TEST_F(SupplierOrderPrint, QuotationRequestDotsForMissingShippingMethodAndDeadline) {
    exec("INSERT INTO SZ_SZALLMOD (KOD, NEV) VALUES ('Z', 'Futárszolgálat')");
    document("BBA", "A000001", kEuroLine);
    document("BBA", "A000002", kEuroLine, "SZALL_MOD = 'Z', SZALLITANI = '2026.04.01'", 2);
    Tqrszajanl l(td);
    const std::string dots(32, '.');
    report::PreparedReport pages = key(l, "BBA", "A000001").prepare();
    EXPECT_EQ(textOf(pages, "qrl_title"), "Árajánlat kérése");
    EXPECT_EQ(textOf(pages, "qrl_szallmod"), "Szállítási mód:");
    EXPECT_EQ(textOf(pages, "qrl_szallmodszoveg"), dots);
    EXPECT_EQ(textOf(pages, "qrl_hataridoszoveg"), dots);
    EXPECT_EQ(textOf(pages, "qrdb_bizonylat"), "A000001  / 1");
    EXPECT_EQ(textOf(pages, "qrdb_bankszamla"), "11007702-12345678-00000008");
    EXPECT_EQ(textOf(pages, "qrl_ajanlatot"), "Kérünk ajánlatot Önöktől az alábbi termékekre. ");
    EXPECT_EQ(textOf(pages, "qrdb_arukod"), "A001");
    // A000002 is stored as version 2 only, so the key needs the 2; the helper's default of 1 would
    // point at no stored row.
    pages = key(l, "BBA", "A000002", 2).prepare();
    EXPECT_EQ(textOf(pages, "qrl_szallmodszoveg"), "Futárszolgálat");
    EXPECT_EQ(textOf(pages, "qrl_hataridoszoveg"), "2026.04.01");
    EXPECT_EQ(textOf(pages, "qrdb_bizonylat"), "A000002  / 2");
}

// Entered as A002, B001, A001; supplier codes G-F750, D-R250, G-CS6.
const std::vector<test::DocLine> kImportLines{
    {.article = "A002", .quantity = 1, .inputPrice = 600, .name = "Fúrógép", .name2 = "750 W"},
    {.article = "B001", .quantity = 2, .inputPrice = 100, .discount = 10},
    {.article = "A001", .quantity = 1, .inputPrice = 220}};

TEST_F(SupplierOrderPrint, ImportOrderLineOrders) {
    document("BIR", "I000001", kImportLines, "DEVIZANEM = 'EUR'");
    Tqriszrend l(td);
    key(l, "BIR", "I000001");
    // 0 keeps the order of entry, 1 sorts by article code and 2 by supplier code. For 2, the codes
    // D-R250, G-CS6, G-F750 belong to B001, A001, A002. The three results differ, so no order can
    // pass for another.
    const std::pair<int, Strings> orders[] = {{0, {"A002", "B001", "A001"}},
                                              {1, {"A001", "A002", "B001"}},
                                              {2, {"B001", "A001", "A002"}}};
    for (const auto& [order, codes] : orders) {
        l.LineOrder = order;
        EXPECT_EQ(textsOf(l.prepare(), "qrdb_arukod"), codes) << order;
    }
}

TEST_F(SupplierOrderPrint, ImportOrderLinesAndSummaryRows) {
    exec("UPDATE ARU SET NAME = 'Screwdriver set' WHERE KOD = 'A001'");
    document("BIR", "I000002", kImportLines,
             "DEVIZANEM = 'EUR', ENGEDSZAZ2 = 5, SCONTO = 2, SZERZODES = 'PO-77'", 2);
    Tqriszrend l(td);
    const report::PreparedReport pages = key(l, "BIR", "I000002", 2).prepare();
    EXPECT_EQ(textOf(pages, "qrs_title"), "List of ordered goods");
    EXPECT_EQ(textOf(pages, "qrdb_bizonylat"), "I000002 / 2");
    EXPECT_EQ(textOf(pages, "qrl_costumer"), "Costumer:");
    EXPECT_EQ(textOf(pages, "qrdb_szerzodes"), "PO-77");
    EXPECT_EQ(textsOf(pages, "qrdb_devizanem1"), Strings{"EUR"});
    // The lines without discount leave the cell empty.
    EXPECT_EQ(textsOf(pages, "qrdb_engedmeny"), Strings{"10%"});
    EXPECT_EQ(textOf(pages, "qrl_rabatfej"), "Rabat%");
    EXPECT_EQ(textsOf(pages, "qrdb_inputar"), (Strings{"600.000", "100.000", "220.000"}));
    // qre_ertek is quantity times list price before the discount, qrl_nettoar the price after it,
    // and qrl_sorertek the quantity times that. For B001: 2 x 100 = 200, 100 less 10 % = 90, 2 x
    // 90 = 180. The sum below takes the 180.
    EXPECT_EQ(textsOf(pages, "qre_ertek"), (Strings{"600.000", "200.000", "220.000"}));
    EXPECT_EQ(textsOf(pages, "qrl_nettoar"), (Strings{"600.000", "90.000", "220.000"}));
    EXPECT_EQ(textsOf(pages, "qrl_sorertek"), (Strings{"600.000", "180.000", "220.000"}));
    // A001 is the last line entered, so back() picks its description, the NAME stored in ARU
    // above.
    EXPECT_EQ(textsOf(pages, "qrdb_leiras").back(), "Screwdriver set");
    // 600 + 180 + 220 = 1 000: the rabat of 5 %, the sconto of 2 % on the rest.
    EXPECT_EQ(textOf(pages, "qre_sumertek"), "1 000.000");
    EXPECT_EQ(textOf(pages, "qrl_rabatszaz"), "-5 %");
    EXPECT_EQ(textOf(pages, "qrl_rabat"), "-50.000");
    EXPECT_EQ(textOf(pages, "qrl_scontoszaz"), "-2 %");
    // 5 % of 1 000 is 50, then 2 % of the remaining 950 is 19; taken from the full 1 000 it would
    // be 20. 1 000 - 50 - 19 leaves 931.
    EXPECT_EQ(textOf(pages, "qrl_sconto"), "-19.000");
    EXPECT_EQ(textOf(pages, "qrl_fizetendo"), "931.000");
    EXPECT_TRUE(textsOf(pages, "qrl_komment").empty());

    // Without prices the amounts go, the percents and captions stay.
    l.ShowPrices = false;
    const report::PreparedReport bare = l.prepare();
    EXPECT_EQ(textOf(bare, "qrl_price"), "Price / piece");
    EXPECT_EQ(textOf(bare, "qrl_rabatszaz"), "-5 %");
    for (const char* hidden : {"qrdb_inputar", "qre_ertek", "qrl_nettoar", "qrl_sorertek",
                               "qre_sumertek", "qrl_rabat", "qrl_sconto", "qrl_fizetendo"})
        EXPECT_TRUE(textsOf(bare, hidden).empty()) << hidden;
}

TEST_F(SupplierOrderPrint, ImportOrderLineCommentsOnlyWhenTheProgramKeepsThem) {
    document("BIR", "I000003", kImportLines, "DEVIZANEM = 'EUR'");
    exec(
        "INSERT INTO FORGSORDUMA (TIPUS, BIZONYLAT, VERZIO, TETELSOR, ARUKOD, KOMMENT) VALUES "
        "('BIR', 'I000003', 1, 20, 'B001', 'Piros színben')");
    Tqriszrend l(td);
    key(l, "BIR", "I000003");
    // Both have to be on for a comment to print: the program-wide flag in td and the layout's own
    // switch.
    td.HasLineComments = true;
    l.ShowLineComments = true;
    EXPECT_EQ(textsOf(l.prepare(), "qrl_komment"), Strings{"Piros színben"});
    td.HasLineComments = false;
    EXPECT_TRUE(textsOf(l.prepare(), "qrl_komment").empty());
    // With the flag off, prepare() also turns the layout's switch off. Code that sets the flag
    // again has to set ShowLineComments again as well.
    EXPECT_FALSE(l.ShowLineComments);
    // No rabat and no sconto: the plain total is due.
    const report::PreparedReport pages = l.prepare();
    EXPECT_TRUE(textsOf(pages, "qrl_rabat").empty());
    EXPECT_TRUE(textsOf(pages, "qrl_scontocim").empty());
    EXPECT_EQ(textOf(pages, "qrl_fizetendo"), "1 000.000");
}

// The print routine with the layouts of its registry, each printer writing a PDF file.
class SupplierOrderDispatch : public test::LayoutFixture {
  protected:
    SupplierOrderDispatch() {
        header.SQL().Assign(
            {"SELECT * FROM FORGFEJ WHERE TIPUS = :tipus AND BIZONYLAT = "
             ":bizonylat AND VERZIO = :verzio"});
    }
    // Sends a document through the dispatcher and returns the squeezed text of the PDF. The
    // printer of the layout named by className is redirected first, so the text is found in this
    // file only when the dispatcher sends the document to that layout.
    std::string print(const std::string& type, const std::string& number,
                      const std::string& className, PrintOptions options = {}) {
        DocumentLayout* layout = dispatcher.layouts().layout(className);
        EXPECT_NE(layout, nullptr) << className;
        const std::filesystem::path pdf = dir / (className + ".pdf");
        QPrinter& printer = layout->printer().printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf.string()));
        dispatcher.PrintDocument(type, number, false, 0, 1, options);
        return squeezed(test::pdfText(pdf));
    }

    db::Query header{td.db1, "q_forgfej"};
    Tmatrixfm matrix{td};
    // Built from header and a callback that refers to matrix, so both are declared above it.
    PrintDispatcher dispatcher{td, header, [this]() -> Tmatrixfm& { return matrix; }};
};

TEST_F(SupplierOrderDispatch, ImportOrderBySupplierCodeWithItsSummaryRows) {
    test::insertDocument(td, {.type = "BIR", .number = "I000010", .printCount = 0}, kImportLines);
    exec(
        "UPDATE FORGFEJ SET DEVIZANEM = 'EUR', ENGEDSZAZ2 = 5, SCONTO = 2 WHERE TIPUS = 'BIR' "
        "AND BIZONYLAT = 'I000010'");
    // sortOrder 2 acts as LineOrder 2, the supplier code. Entry order would start with A002 and
    // article code order with A001, so a lost option shows in the positions below.
    const std::string text = print("BIR", "I000010", "Tqriszrend", {.sortOrder = 2});
    const std::size_t b001 = text.find("B001");
    const std::size_t a001 = text.find("A001");
    const std::size_t a002 = text.find("A002");
    ASSERT_NE(b001, std::string::npos) << text;
    EXPECT_LT(b001, a001) << text;
    EXPECT_LT(a001, a002) << text;
    for (const char* amount : {"-50.000", "-19.000", "931.000", "Costumer:"})
        EXPECT_NE(text.find(amount), std::string::npos) << amount << "\n" << text;
    EXPECT_EQ(printCounts("BIR", "I000010"), std::vector<int>{0});
    EXPECT_NE(dynamic_cast<Tqriszrend*>(dispatcher.layouts().layout("Tqriszrend")), nullptr);
}

TEST_F(SupplierOrderDispatch, SupplierOrderAndQuotationRequestToPdf) {
    test::insertDocument(td, {.type = "BBR", .number = "R000010", .printCount = 0}, kEuroLine);
    exec("UPDATE FORGFEJ SET DEVIZANEM = 'HUF' WHERE TIPUS = 'BBR'");
    std::string text = print("BBR", "R000010", "Tqrszrend");
    EXPECT_NE(text.find("MEGRENDELÉS"), std::string::npos) << text;
    // The page model has two spaces before the slash; the squeezed PDF text has one.
    EXPECT_NE(text.find("R000010 / 1"), std::string::npos) << text;
    EXPECT_NE(text.find("Csavarhúzó készlet"), std::string::npos) << text;

    test::insertDocument(td, {.type = "BBA", .number = "A000010", .printCount = 0}, kEuroLine);
    text = print("BBA", "A000010", "Tqrszajanl");
    EXPECT_NE(text.find("Árajánlat kérése"), std::string::npos) << text;
    // Caption and dots are searched as one string because a missing deadline prints the same 32
    // dots elsewhere on the page.
    EXPECT_NE(text.find("Szállítási mód: " + std::string(32, '.')), std::string::npos) << text;
    EXPECT_EQ(printCounts("BBR", "R000010"), std::vector<int>{0});
    EXPECT_EQ(printCounts("BBA", "A000010"), std::vector<int>{0});
}

}  // namespace
}  // namespace zerib::printing
