// A delivery note, an order and a quote in euros at a rate of four decimals, stored through the
// entry store as a user of this program version stores them, printed through the print routine
// to PDF and read back: each line's figures are its own in the currency, worked as the currency
// invoice works them, and the totals under them and the payable what the document states. A
// goods receipt stored alike, with a freight spread onto its lines afterwards: its lines and
// totals what the receipt itself states. A payment request and an advance invoice in euros and
// a deposit in forints: their lines what the document states of them.

#include <gtest/gtest.h>

#include <QPrinter>

#include <filesystem>
#include <functional>
#include <string>

#include "core/dat.h"
#include "core/docamounts.h"
#include "layoutfixture.h"
#include "pdftext.h"
#include "platform/db/statement.h"
#include "platform/report/reportprinter.h"
#include "printing/ui/matrixfm.h"
#include "printing/ui/printingregistration.h"
#include "printing/ui/printpldfm.h"
#include "storedhistory.h"

namespace zerib::printing {
namespace {

class StoredCustomerDocPrint : public test::LayoutFixture {
  protected:
    // The stored document printed through the print routine by the layout of the class given
    // into a PDF of the name given, as its text read back; empty when it did not print.
    std::string printedText(const std::string& type, const std::string& number,
                            const std::string& className) {
        Tmatrixfm matrix{td};
        Tprintpldfm form{td, [&matrix]() -> Tmatrixfm& { return matrix; }};
        form.create();
        InstallDocumentPrinting(form);
        DocumentLayout* layout = form.dispatcher().layouts().layout(className);
        if (!layout) return {};
        const std::filesystem::path pdf = dir / (type + ".pdf");
        QPrinter& printer = layout->printer().printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf.string()));
        form.CopyCount = 1;
        if (form.PrintDocument(type, number, false, 1) != 1) return {};
        return test::squeezed(test::pdfText(pdf));
    }
    // 400 A001 at 1.04 EUR and 400 K001 at 1.54 EUR less 10 % (from warehouse 3) on a document
    // of the type in euros at 392.4567 for V000001, with the header's further columns given and
    // what the user records in the entry besides, stored through the entry store: its number.
    std::string storeEuroGoods(test::StoredDocuments& docs, const std::string& type,
                               std::vector<std::pair<std::string, std::string>> columns = {},
                               std::function<void(test::EntryStore&)> inEntry = {}) {
        columns.insert(columns.begin(), {{"DEVIZANEM", "EUR"}, {"ARFOLYAM", "392.4567"}});
        const test::EntryHeader header{
            .type = type, .columns = std::move(columns), .inEntry = [&](test::EntryStore& entry) {
                entry.pickCustomer("V000001");
                if (inEntry) inEntry(entry);
            }};
        return docs.store(
            header, {{.article = "A001", .quantity = 400, .price = 1.04},
                     {.article = "K001",
                      .quantity = 400,
                      .price = 1.54,
                      .warehouse = "3",
                      .discount = 10}});
    }
    // BRUTTO of the stored version 1.
    double payable(const std::string& type, const std::string& number) {
        db::Statement s(td.db1,
                        "SELECT BRUTTO FROM FORGFEJ WHERE TIPUS = :t AND BIZONYLAT = :b AND "
                        "VERZIO = 1");
        s.setParam("t", type);
        s.setParam("b", number);
        s.open();
        return s.fetch() ? s.value(0).asDouble() : -1;
    }
};

// By hand: 400 x 1.04 EUR = 416.00 at 27 % (112.32), 400 x 1.54 EUR less 10 % (1.386) =
// 554.40 at 5 % (27.72): 970.40 net, 140.04 VAT, 1 110.44 with VAT; 5 EUR of freight at 27 %
// (1.35) makes it 1 116.79 EUR. At 392.4567 the lines' whole-forint nets divided by the rate
// come to 415.99 and 554.39, which no figure of the document states.
TEST_F(StoredCustomerDocPrint, CurrencyLinesPrintTheDocumentsOwnFigures) {
    struct Case {
        const char* type;
        const char* layout;
        std::vector<std::string> figures;  // as they stand in the printed text
    };
    const Case cases[] = {
        {"EBS",
         "Tqrvszallev",
         {"1.04 27 1.32", "416.00 112.32 528.32", "1.39 5 1.46", "554.40 27.72 582.12",
          "970.40 140.04 1 110.44", "Fizetendő összesen: 1 116.79 EUR"}},
        {"EBR", "Tqrvrend", {"1.04 1.32", "416 528.32", "1.39 1.46", "554.4 582.12", "1 110.44"}},
        {"EBA", "Tqrvarajanl", {"1.04 1.32", "416 528.32", "1.39 1.46", "554.4 582.12", "1 110.44"}},
    };
    test::StoredDocuments docs(td);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const std::string number =
            storeEuroGoods(docs, c.type, {}, [this](test::EntryStore& entry) {
                test::StoreEndValueItem(td, entry, "SZK", "+", "5");
            });
        ASSERT_FALSE(number.empty());
        // What the document itself states: its amounts in the currency and what it asks.
        const core::DocumentAmounts amounts = core::ReadDocumentAmounts(td, c.type, number, 1);
        EXPECT_NEAR(amounts.netCurrency, 975.40, 0.001);
        EXPECT_NEAR(amounts.grossCurrency(), 1116.79, 0.001);
        EXPECT_NEAR(payable(c.type, number), 1116.79, 0.001);

        const std::string text = printedText(c.type, number, c.layout);
        ASSERT_FALSE(text.empty());
        for (const std::string& figures : c.figures)
            EXPECT_NE(text.find(figures), std::string::npos) << figures << "\n" << text;
        EXPECT_NE(text.find("1 116.79"), std::string::npos) << text;
    }
}


// By hand: 7 A001 at 123.45 less 3 % is invoiced at 119.75 (the entry rounds the forint price
// to the receipt's two decimals), 3 A002 at 333.33: the receipt states 1 838.24 net, 276.33 VAT.
// The freight of 2 000 spread onto the lines afterwards raises their stock prices to 250.04 and
// 695.99 (per unit, at two decimals), and the receipt prints its lines at those prices with the
// freight named under "Ebből": 1 750.28 net at 27 %, 472.58 VAT (472.5756), 2 222.86; 2 087.97
// at 5 %, 104.40 VAT (104.3985), 2 192.37; the totals are the sums of those printed figures. A
// line VAT in whole forints (473) beside totals of the unrounded VAT, or totals in whole forints
// (4 415) under lines adding up to 4 415.23, would not add up on the page.
TEST_F(StoredCustomerDocPrint, AReceiptPrintsItsOwnLineFiguresAndTheirSums) {
    test::StoredDocuments docs(td);
    const std::string number =
        docs.store({.type = "BBK", .customer = "S000001"},
                   {{.article = "A001", .quantity = 7, .price = 123.45, .discount = 3},
                    {.article = "A002", .quantity = 3, .price = 333.33, .vatPercent = 5}});
    ASSERT_FALSE(number.empty());
    const std::string date = test::FirstValue(
        td, "SELECT TELJKELT FROM FORGFEJ WHERE TIPUS = 'BBK' AND BIZONYLAT = :b", {{"b", number}});
    ASSERT_EQ(test::SpreadReceiptCost(td, "BBK", number, date, "SZK", "2000"), "");
    ASSERT_NE(test::FirstValue(td,
                               "SELECT SUM(PLUSKTG) FROM FORGSOR WHERE TIPUS = 'BBK' AND "
                               "BIZONYLAT = :b",
                               {{"b", number}}),
              "0");
    // What the receipt itself states.
    const core::DocumentAmounts amounts = core::ReadDocumentAmounts(td, "BBK", number, 1);
    EXPECT_NEAR(amounts.net, 1838.24, 0.001);
    EXPECT_NEAR(amounts.vat, 276.33, 0.001);

    const std::string text = printedText("BBK", number, "Tqrbevet");
    ASSERT_FALSE(text.empty());
    for (const char* figures :
         {"250.04 27", "1 750.28 472.58 2 222.86", "695.99 5", "2 087.97 104.4 2 192.37",
          "Mind összesen: 3 838.25 576.98 4 415.23", "Szállítási költség 2 000 540 2 540"})
        EXPECT_NE(text.find(figures), std::string::npos) << figures << "\n" << text;
}


// A payment request in euros at 392.4567 stored through the entry store (as above, without
// the freight): its lines print the request's own currency figures, 1.386 EUR x 400 = 554.40
// at 5 % (27.72), not the net price rounded first (1.39 x 400 = 556.00, 27.80).
TEST_F(StoredCustomerDocPrint, ACurrencyRequestPrintsItsOwnLineFigures) {
    test::StoredDocuments docs(td);
    const std::string number = storeEuroGoods(docs, "EBJ");
    ASSERT_FALSE(number.empty());
    const core::DocumentAmounts amounts = core::ReadDocumentAmounts(td, "EBJ", number, 1);
    EXPECT_NEAR(amounts.netCurrency, 970.40, 0.001);
    EXPECT_NEAR(amounts.vatCurrency, 140.04, 0.001);

    const std::string text = printedText("EBJ", number, "Tqrdijbeker2");
    ASSERT_FALSE(text.empty());
    for (const char* figures : {"1.04 1.04 27% 1.32", "416.00 112.32 528.32", "1.54 1.39 5% 1.46",
                                "554.40 27.72 582.12", "970.40 140.04 1 110.44"})
        EXPECT_NE(text.find(figures), std::string::npos) << figures << "\n" << text;
}


// An advance invoice in euros at 392.4567 stored through the entry store with the lines above,
// without and with a header discount of 5 %: its lines print the advance's own currency
// figures, the net price after both discounts times the quantity (1.386 x 400 = 554.40 at 5 %,
// 27.72), never the net price rounded first (1.39 x 400 = 556.00, 27.80) nor without the
// header's discount; the column sums are the sums of the printed lines. With 5 % off the
// header: 0.988 x 400 = 395.20 at 27 % (106.70), 1.3167 x 400 = 526.68 at 5 % (26.33).
TEST_F(StoredCustomerDocPrint, ACurrencyAdvancePrintsItsOwnLineFigures) {
    struct Case {
        const char* headerDiscount;
        std::vector<std::string> figures;  // as they stand in the printed text
    };
    const Case cases[] = {
        {"0", {"416.00 112.32 528.32", "554.40 27.72 582.12", "970.40 140.04 1 110.44"}},
        {"5", {"395.20 106.70 501.90", "526.68 26.33 553.01", "921.88 133.03 1 054.91"}},
    };
    test::StoredDocuments docs(td);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.headerDiscount);
        const std::string number =
            storeEuroGoods(docs, "EBE", {{"ENGEDSZAZ2", c.headerDiscount}});
        ASSERT_FALSE(number.empty());
        const std::string text = printedText("EBE", number, "Tqreszamlad");
        ASSERT_FALSE(text.empty());
        for (const std::string& figures : c.figures)
            EXPECT_NE(text.find(figures), std::string::npos) << figures << "\n" << text;
    }
}

// A deposit in forints stored through the entry store, at whole forints as the entry prices
// it: 7 A001 at 123 (861) at 27 %, 3 A002 at 333 (999) at 5 %. Each line prints the VAT the
// deposit states of it, its net's VAT rounded to the deposit's forint decimals (232, 50), not
// the net price times the rate times the quantity unrounded (232.47, 49.95); the sums under
// them add up the printed lines.
TEST_F(StoredCustomerDocPrint, ADepositPrintsItsLinesStoredVat) {
    test::StoredDocuments docs(td);
    const std::string number =
        docs.store({.type = "EBG", .customer = "V000001"},
                   {{.article = "A001", .quantity = 7, .price = 123.45},
                    {.article = "A002", .quantity = 3, .price = 333.33, .vatPercent = 5}});
    ASSERT_FALSE(number.empty());
    ASSERT_EQ(test::FirstValue(td,
                               "SELECT KEREKNETTO FROM FORGFEJ WHERE TIPUS = 'EBG' AND "
                               "BIZONYLAT = :b",
                               {{"b", number}}),
              "0");
    const std::string text = printedText("EBG", number, "Tqrfoglalo");
    ASSERT_FALSE(text.empty());
    for (const char* figures : {"861 232 1 093", "999 50 1 049", "Összesen 1 860 282 2 142"})
        EXPECT_NE(text.find(figures), std::string::npos) << figures << "\n" << text;
}

}  // namespace
}  // namespace zerib::printing
