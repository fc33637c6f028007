// The inter-warehouse transfer and the stock request on the demo company: the copy kind by
// the copies printed before, the receiver's prices into a customer's warehouse, the comment
// band, the price switch, the version in force, and the print counter on every version,
// to the page model, to PDF and through the print routine.

#include <gtest/gtest.h>

#include <QPrinter>

#include "core/dat.h"
#include "layoutfixture.h"
#include "pdftext.h"
#include "platform/report/reportprinter.h"
#include "printing/ui/matrixfm.h"
#include "printing/ui/printdispatch.h"
#include "printing/ui/qr_rkozi.h"
#include "printing/ui/qr_rkozigeny.h"

namespace zerib::printing {
namespace {

using test::squeezed;
using test::textOf;
using test::textsOf;
using Strings = std::vector<std::string>;

// B001 lists at 1 000 with a discount price of 900, B002 at 1 000 without one; A001 carries
// a line discount of 10 on its own price of 1 200.
const std::vector<test::DocLine> kTransferLines{
    {.article = "B001", .quantity = 2, .netPrice = 600, .inputPrice = 700},
    {.article = "B002", .quantity = 1, .netPrice = 4000, .inputPrice = 4100},
    {.article = "A001", .quantity = 1, .netPrice = 3000, .inputPrice = 1200, .discount = 10}};

// Puts a customer behind warehouse "2" and dated sale prices behind two articles, then lets a test
// store a transfer with transfer() and aim the layout at it with layout(). The document has to be
// stored before prepare() runs, since that is when the layout reads it. One layout object serves
// the whole test, so an option set on it, such as ShowPrices, holds for its later runs too.
class TransferPrint : public test::LayoutFixture {
  protected:
    TransferPrint() {
        // The Győr warehouse belongs to a customer.
        exec("UPDATE SZ_RAKTAR SET UGYFELKOD = 'V000001' WHERE KOD = '2'");
        // ELADAR3 is the discount price: with 900 beside an ELADAR of 1 000, the receiver's copy
        // is expected to print 900.
        exec(
            "INSERT INTO AR (ARUKOD, MIKORTOL, UGYFEL, ELADAR, ELADAR3) VALUES "
            "('B001', '2026.01.01', 'AKÁRKI', 1000, 900)");
        // A zero in ELADAR3 stands for no discount price, so B002 falls back to its ELADAR of 1
        // 000.
        exec(
            "INSERT INTO AR (ARUKOD, MIKORTOL, UGYFEL, ELADAR, ELADAR3) VALUES "
            "('B002', '2026.01.01', 'AKÁRKI', 1000, 0)");
        // A later row the transfer's date does not reach yet.
        exec(
            "INSERT INTO AR (ARUKOD, MIKORTOL, UGYFEL, ELADAR, ELADAR3) VALUES "
            "('B001', '2026.06.01', 'AKÁRKI', 5000, 0)");
    }
    // The defaults lead to the copy with sale prices: warehouse "2" is the customer's, and a print
    // count of 0 makes the next copy the receiver's. Warehouse "3" or a count of 1 leads to the
    // stored net prices instead.
    void transfer(const std::string& number, const std::string& warehouse = "2",
                  const std::string& comment = "", const std::string& origin = "",
                  int printCount = 0) {
        test::insertDocument(td,
                             {.type = "MR-",
                              .number = number,
                              .comment = comment,
                              .printCount = printCount,
                              .warehouse = warehouse,
                              .origin = origin},
                             kTransferLines);
        // The header has to exist before its DEFAULT_AR can be set, so this follows the insert.
        // The row is matched by number alone, without the type.
        exec("UPDATE FORGFEJ SET DEFAULT_AR = 'ATLAGAR' WHERE BIZONYLAT = '" + number + "'");
    }
    // Sets the document key and resets no option, so a switch set on l before this call is still
    // in force when the caller runs prepare().
    Tqrrkozi& layout(const std::string& number) {
        l.DocTypeCode = "MR-";
        l.DocNumber = number;
        return l;
    }

    Tqrrkozi l{td};
};

TEST_F(TransferPrint, ReceiversCopyIntoACustomersWarehouseShowsSalePricesWithVat) {
    transfer("K000001");
    const report::PreparedReport pages = layout("K000001").prepare();
    EXPECT_EQ(textOf(pages, "qrs_title"), "Raktárközi átadás - átvétel ");
    // The figure after the slash is the print count before this run, not the number of the copy
    // being made.
    EXPECT_EQ(textOf(pages, "qrdb_bizonylat"), "K000001/0");
    EXPECT_EQ(textOf(pages, "qrl_peldany"), "Szállítólevél - átvevő példánya");
    EXPECT_EQ(textOf(pages, "qrdb_raktar"), "2 Győri raktár");
    EXPECT_EQ(textOf(pages, "qrl_teljkelt"), "Átadás-átvétel kelte:");
    // B001 takes its discount price of 900 and not the 5 000 that starts on 2026.06.01, B002 its
    // list price, and A001 comes to 1 200 less 10%, 1 080. The stored net prices of 600, 4 000 and
    // 3 000 must not show through.
    EXPECT_EQ(textsOf(pages, "qrl_egysegar"), (Strings{"900", "1 000", "1 080"}));
    EXPECT_EQ(textsOf(pages, "qrl_sorertek"), (Strings{"1 800", "1 000", "1 080"}));
    // With 27% VAT, 900 gives 1 143 and 1 000 gives 1 270, while 1 080 gives 1 371.6 and prints
    // rounded as 1 372.
    EXPECT_EQ(textsOf(pages, "qrl_bruttoar"), (Strings{"1 143", "1 270", "1 372"}));
    EXPECT_EQ(textsOf(pages, "qrl_bruttoertek"), (Strings{"2 286", "1 270", "1 372"}));
    EXPECT_EQ(textOf(pages, "qrl_sumnetto"), "3 880");
    EXPECT_EQ(textOf(pages, "qrl_osszesbrutto"), "Összesen ÁFÁs:");
    // The gross line values add up to it: 2 286 + 1 270 + 1 372 = 4 928.
    EXPECT_EQ(textOf(pages, "qrl_sumbrutto"), "4 928");
    EXPECT_EQ(textsOf(pages, "qrdb_raktarnev"), (Strings(3, "Főraktár")));
    EXPECT_EQ(textOf(pages, "qrl_program"), "rkozi, qr_rkozi");
}

TEST_F(TransferPrint, WarehouseCopyAndOwnWarehouseShowStoredNetPrices) {
    // Sale prices need two conditions, and these two documents miss one each. K000002 goes to the
    // customer's warehouse but has been printed once; K000003 has not been printed but goes to a
    // warehouse without a customer. Both must fall back to the stored net prices.
    transfer("K000002", "2", "", "", 1);
    transfer("K000003", "3");
    for (const char* number : {"K000002", "K000003"}) {
        const report::PreparedReport pages = layout(number).prepare();
        EXPECT_EQ(textsOf(pages, "qrl_egysegar"), (Strings{"600", "4 000", "3 000"})) << number;
        EXPECT_EQ(textsOf(pages, "qrl_sorertek"), (Strings{"1 200", "4 000", "3 000"}));
        // 2 x 600 + 4 000 + 3 000 = 8 200, from the net prices stored on the lines.
        EXPECT_EQ(textOf(pages, "qrl_sumnetto"), "8 200");
        for (const char* hidden :
             {"qrl_bruttoar", "qrl_bruttoertek", "qrl_osszesbrutto", "qrl_sumbrutto"})
            EXPECT_TRUE(textsOf(pages, hidden).empty()) << number << " " << hidden;
    }
    // Equal figures do not make equal copies: the label follows the print count, 1 against 0, and
    // not the warehouse.
    EXPECT_EQ(textOf(layout("K000002").prepare(), "qrl_peldany"), "Raktárban maradó példány");
    EXPECT_EQ(textOf(layout("K000003").prepare(), "qrl_peldany"),
              "Szállítólevél - átvevő példánya");
}

TEST_F(TransferPrint, WithoutPricesTheColumnsStayEmpty) {
    transfer("K000004");
    // Set on the shared layout before layout() picks the document. K000004 would otherwise print
    // sale prices with VAT, so the switch has to win over the copy kind.
    l.ShowPrices = false;
    const report::PreparedReport pages = layout("K000004").prepare();
    // The column headings stay on the form; the figures and the total labels go.
    EXPECT_EQ(textOf(pages, "qrl_ar"), "Ár");
    EXPECT_EQ(textOf(pages, "qrl_ertek"), "Érték");
    for (const char* hidden :
         {"qrl_egysegar", "qrl_sorertek", "qrl_bruttoar", "qrl_bruttoertek", "qrl_osszesnetto",
          "qrl_sumnetto", "qrl_osszesbrutto", "qrl_sumbrutto"})
        EXPECT_TRUE(textsOf(pages, hidden).empty()) << hidden;
}

TEST_F(TransferPrint, CommentBandOnlyWithACommentAndOnlyOnTheFirstPage) {
    // An origin without a comment: the origin text alone must not bring up the band.
    transfer("K000005", "3", "", "Rendelésből: R000001");
    EXPECT_TRUE(textsOf(layout("K000005").prepare(), "m_komment").empty());

    // Sixty lines are there to push the document onto a second page, where the band must not
    // appear again.
    std::vector<test::DocLine> many(60, test::DocLine{.article = "B001", .netPrice = 10});
    test::insertDocument(td,
                         {.type = "MR-",
                          .number = "K000006",
                          .comment = "Sürgős",
                          .printCount = 0,
                          .warehouse = "3",
                          .origin = "Rendelésből: R000001"},
                         many);
    const report::PreparedReport pages = layout("K000006").prepare();
    // An assertion that stops the test, because pages[1] and the second page number are read
    // below.
    ASSERT_GE(pages.pages.size(), 2u);
    // Collected over the whole document, so two entries also prove that the band prints once, the
    // comment first and the origin under it.
    EXPECT_EQ(textsOf(pages, "m_komment"), (Strings{"Sürgős", "Rendelésből: R000001"}));
    EXPECT_TRUE(pages.pages[1].textsOf("m_komment").empty());
    EXPECT_EQ(textsOf(pages, "qrs_oldal")[1], "2. oldal");
}

TEST_F(TransferPrint, CancellingTransferShowsStornoAndBaseNumber) {
    test::insertDocument(td,
                         {.type = "MR-",
                          .number = "K000007",
                          .stornoMark = "S",
                          .baseNumber = "K000001",
                          .printCount = 0,
                          .warehouse = "3"},
                         kTransferLines);
    const report::PreparedReport pages = layout("K000007").prepare();
    EXPECT_EQ(textOf(pages, "qrl_storno"), "STORNÓ");
    EXPECT_EQ(textOf(pages, "qrdb_alapbizsz"), "K000001");
    // An ordinary transfer as the counterpart: without the storno mark the label must be absent.
    transfer("K000008", "3");
    EXPECT_TRUE(textsOf(layout("K000008").prepare(), "qrl_storno").empty());
}

TEST_F(TransferPrint, StockRequestByVersionWithOrderNumberOnlyBesideAComment) {
    test::insertDocument(td,
                         {.type = "MRI", .number = "G000001", .printCount = 0, .warehouse = "2"},
                         kTransferLines);
    test::insertDocument(td,
                         {.type = "MRI",
                          .number = "G000002",
                          .comment = "Hétfőre",
                          .printCount = 3,
                          .warehouse = "2"},
                         kTransferLines);
    // The update goes by type, so both requests get the order number. What separates them is the
    // comment: G000001 has none and must hide SZ-12, G000002 has one and shows it.
    exec("UPDATE FORGFEJ SET SZERZODES = 'SZ-12' WHERE TIPUS = 'MRI'");
    Tqrrkozigeny request(td);
    request.DocTypeCode = "MRI";
    request.DocNumber = "G000001";
    request.DocVersion = 1;
    request.ShowPrices = false;  // the request always prints its prices
    report::PreparedReport pages = request.prepare();
    EXPECT_EQ(textOf(pages, "qrs_title"), "Raktárközi készletigénylés");
    EXPECT_EQ(textOf(pages, "qrl_teljkelt"), "Szállítási határidő:");
    EXPECT_EQ(textOf(pages, "qrl_atvevo"), "Igénylő raktár:");
    // The request prints the bare warehouse code, where the transfer prints "2 Győri raktár".
    EXPECT_EQ(textOf(pages, "qrdb_raktar"), "2");
    EXPECT_TRUE(textsOf(pages, "qrdb_szerzodes").empty());
    EXPECT_TRUE(textsOf(pages, "qrl_peldany").empty());
    EXPECT_TRUE(textsOf(pages, "qrs_oldal").empty());
    // Warehouse "2" is a customer's and the print count is 0, yet the request keeps to the stored
    // net prices and prints no gross total. The sale price rule belongs to the transfer.
    EXPECT_EQ(textsOf(pages, "qrl_egysegar"), (Strings{"600", "4 000", "3 000"}));
    EXPECT_EQ(textOf(pages, "qrl_sumnetto"), "8 200");
    EXPECT_TRUE(textsOf(pages, "qrl_sumbrutto").empty());
    EXPECT_EQ(textOf(pages, "qrl_program"), "rkozi, qr_rkozigeny");

    // The same object runs again with just the number changed, so the second run must not keep
    // texts of the first. The count of 3 shows after the slash.
    request.DocNumber = "G000002";
    pages = request.prepare();
    EXPECT_EQ(textOf(pages, "qrdb_bizonylat"), "G000002/3");
    EXPECT_EQ(textOf(pages, "qrdb_szerzodes"), "SZ-12");
    EXPECT_EQ(textOf(pages, "qrdb_komment"), "Hétfőre");
}

// The print routine with the layouts of its registry, each printer writing a PDF file.
class TransferDispatch : public TransferPrint {
  protected:
    // The members are already built when this body runs, so the dispatcher gets a query whose text
    // is set afterwards, but before the first print() needs it. The three parameters select one
    // version of one header.
    TransferDispatch() {
        header.SQL().Assign(
            {"SELECT * FROM FORGFEJ WHERE TIPUS = :tipus AND BIZONYLAT = "
             ":bizonylat AND VERZIO = :verzio"});
    }
    // Prints through the dispatcher and returns the text of the PDF. The output has to be set on
    // the layout's own printer before PrintDocument runs, so the caller names the class that
    // belongs to the type. Use a new name for each run to keep the files apart.
    std::string print(const std::string& type, const std::string& number,
                      const std::string& className, const std::string& name) {
        DocumentLayout* layout = dispatcher.layouts().layout(className);
        EXPECT_NE(layout, nullptr) << className;
        const std::filesystem::path pdf = dir / (name + ".pdf");
        QPrinter& printer = layout->printer().printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf.string()));
        dispatcher.PrintDocument(type, number, false, 0, 1, {});
        return squeezed(test::pdfText(pdf));
    }

    db::Query header{td.db1, "q_forgfej"};
    Tmatrixfm matrix{td};
    // Declared after header and matrix because it is built from the one and hands out the other.
    // The lambda gives the matrix form when it is asked for.
    PrintDispatcher dispatcher{td, header, [this]() -> Tmatrixfm& { return matrix; }};
};

TEST_F(TransferDispatch, CopiesAlternateAndEveryPrintCounts) {
    transfer("K000010");
    const std::string first = print("MR-", "K000010", "Tqrrkozi", "first");
    EXPECT_NE(first.find("K000010/0"), std::string::npos) << first;
    EXPECT_NE(first.find("Szállítólevél - átvevő példánya"), std::string::npos) << first;
    EXPECT_NE(first.find("1 143"), std::string::npos) << first;
    EXPECT_NE(first.find("Összesen ÁFÁs: 4 928"), std::string::npos) << first;

    // The first print raised the count from 0 to 1, which turns the next copy into the one kept in
    // the warehouse, without the VAT total.
    const std::string second = print("MR-", "K000010", "Tqrrkozi", "second");
    EXPECT_NE(second.find("K000010/1"), std::string::npos) << second;
    EXPECT_NE(second.find("Raktárban maradó példány"), std::string::npos) << second;
    EXPECT_EQ(second.find("Összesen ÁFÁs:"), std::string::npos) << second;

    // With a count of 2 the receiver's copy comes round again: 0 and 2 give the receiver's, 1 the
    // warehouse's.
    const std::string third = print("MR-", "K000010", "Tqrrkozi", "third");
    EXPECT_NE(third.find("K000010/2"), std::string::npos) << third;
    EXPECT_NE(third.find("Szállítólevél - átvevő példánya"), std::string::npos) << third;
    EXPECT_EQ(printCounts("MR-", "K000010"), std::vector<int>{3});

    DocumentLayout& layout = *dispatcher.layouts().layout("Tqrrkozi");
    // A preview runs the same layout but must leave the counter at 3.
    EXPECT_EQ(layout.Preview(false), report::RunResult::Completed);
    EXPECT_EQ(printCounts("MR-", "K000010"), std::vector<int>{3});
    EXPECT_NE(dynamic_cast<Tqrrkozi*>(&layout), nullptr);
}

TEST_F(TransferDispatch, TwoVersionsPrintTheCurrentLinesAndBothCount) {
    // The superseded version holds a different article, so a line taken from it would show up as
    // K001 in the text.
    test::insertDocument(
        td, {.type = "MR-", .number = "K000011", .active = "N", .printCount = 0, .warehouse = "3"},
        {{.article = "K001", .quantity = 5, .netPrice = 2500}});
    test::insertDocument(
        td, {.type = "MR-", .number = "K000011", .version = 2, .printCount = 0, .warehouse = "3"},
        {{.article = "B002", .quantity = 1, .netPrice = 4000}});
    const std::string text = print("MR-", "K000011", "Tqrrkozi", "versions");
    EXPECT_NE(text.find("B002"), std::string::npos) << text;
    EXPECT_EQ(text.find("K001"), std::string::npos) << text;
    // One entry for each version: the print shows version 2 alone, but the counters of both go
    // from 0 to 1.
    EXPECT_EQ(printCounts("MR-", "K000011"), (std::vector<int>{1, 1}));
}

TEST_F(TransferDispatch, StockRequestPrintCounts) {
    test::insertDocument(td,
                         {.type = "MRI", .number = "G000010", .printCount = 0, .warehouse = "2"},
                         kTransferLines);
    const std::string text = print("MRI", "G000010", "Tqrrkozigeny", "request");
    EXPECT_NE(text.find("Raktárközi készletigénylés"), std::string::npos) << text;
    // The request has no copy label, yet it shows the count before the print and raises it
    // afterwards like a transfer.
    EXPECT_NE(text.find("G000010/0"), std::string::npos) << text;
    EXPECT_EQ(printCounts("MRI", "G000010"), std::vector<int>{1});
}

}  // namespace
}  // namespace zerib::printing
