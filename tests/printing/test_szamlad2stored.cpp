// A euro invoice stored through the entry store, as a user of this program version stores it,
// printed through the print routine to PDF and read back: the payable in figures and in words
// with the currency's decimals.

#include <gtest/gtest.h>

#include <QPrinter>

#include <filesystem>
#include <string>

#include "core/dat.h"
#include "core/financeservices.h"
#include "core/programversion.h"
#include "finance/pdat.h"
#include "layoutfixture.h"
#include "pdftext.h"
#include "platform/db/statement.h"
#include "platform/report/reportprinter.h"
#include "printing/ui/matrixfm.h"
#include "printing/ui/printingregistration.h"
#include "printing/ui/printpldfm.h"
#include "printing/ui/qr_szamlad3.h"
#include "storedhistory.h"

namespace zerib::printing {
namespace {

class StoredCurrencyInvoicePrint : public test::LayoutFixture {
  protected:
    // The stored euro invoice printed by the current currency layout into a PDF of the name
    // given, as its text read back; empty when it did not print.
    std::string printedText(const std::string& number, const std::string& file) {
        Tmatrixfm matrix{td};
        Tprintpldfm form{td, [&matrix]() -> Tmatrixfm& { return matrix; }};
        form.create();
        InstallDocumentPrinting(form);
        DocumentLayout* layout = form.dispatcher().layouts().layout(Tqrszamlad3::ClassName);
        if (!layout) return {};
        const std::filesystem::path pdf = dir / file;
        QPrinter& printer = layout->printer().printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf.string()));
        form.CopyCount = 1;
        if (form.PrintDocument("EBD", number, false, 1) != 1) return {};
        return test::squeezed(test::pdfText(pdf));
    }
};

// By hand: 3 x 10 EUR less 10 % at 27 % = 27.00, 2 x 12.50 EUR at 5 % = 25.00 and 5 EUR of
// freight at 27 %: 57.00 EUR net, 8.64 + 1.25 = 9.89 EUR VAT, 66.89 EUR payable at 400.
TEST_F(StoredCurrencyInvoicePrint, PayableInWordsSpellsTheCurrencysDecimals) {
    test::StoredDocuments docs(td);
    const test::EntryHeader header = test::EuroInvoiceWithItems(td, {{"SZK", "+", "5"}});
    const std::string number = docs.store(
        header,
        {{.article = "A001", .quantity = 3, .price = 10, .discount = 10},
         {.article = "K001", .quantity = 2, .price = 12.5, .warehouse = "3", .articleVat = true}});
    {
        // The store leaves a currency invoice's forint rounding at 0 and carries the version.
        db::Statement s(td.db1,
                        "SELECT VERSION, KEREKINPUT, KEREKNETTO, BRUTTO FROM FORGFEJ WHERE TIPUS "
                        "= 'EBD' AND BIZONYLAT = :b");
        s.setParam("b", number);
        s.open();
        ASSERT_TRUE(s.fetch());
        EXPECT_EQ(s.value(0).asString(), core::kProgramVersion);
        EXPECT_EQ(s.value(1).asInteger(), 2);
        EXPECT_EQ(s.value(2).asInteger(), 0);
        EXPECT_NEAR(s.value(3).asDouble(), 66.89, 0.001);
    }

    const std::string text = printedText(number, "EBD.pdf");
    ASSERT_FALSE(text.empty());
    EXPECT_NE(text.find("Fizetendő: 66.89 EUR"), std::string::npos) << text;
    EXPECT_NE(text.find("hatvanhat egész nyolcvankilenc század EUR"), std::string::npos) << text;
    EXPECT_EQ(text.find("hatvanhét"), std::string::npos) << text;
}

// A cash discount is a percent of what the invoice asks: 1 000 EUR at 27 % (1 270 EUR) with a
// 2 % discount typed in the header prints -25.40 and asks 1 244.60 EUR, the figure the open
// amount of the invoice starts from.
TEST_F(StoredCurrencyInvoicePrint, ACashDiscountIsTakenOffThePayableAsFinanceTakesIt) {
    test::StoredDocuments docs(td);
    test::EntryHeader header = test::EuroInvoiceWithItems(td, {});
    header.columns.emplace_back("SCONTO", "2");
    const std::string number =
        docs.store(header, {{.article = "S001", .quantity = 1, .price = 1000}});
    const std::string text = printedText(number, "EBDsconto.pdf");
    ASSERT_FALSE(text.empty());
    EXPECT_NE(text.find("-2 %"), std::string::npos) << text;
    EXPECT_NE(text.find("-25.40"), std::string::npos) << text;
    EXPECT_NE(text.find("Fizetendő: 1 244.60 EUR"), std::string::npos) << text;
    finance::TP P(td);
    finance::RegisterOpenBalance(P);
    EXPECT_NEAR(core::OpenBalance(td, "EBD", number, false, false), 1244.60, 0.005);
}

// Each line's net to the cent and the VAT of that net to the cent, as the store sums them into
// the header: 1.385 x 1.00 EUR = 1.39 + 0.38 (not 0.37 of 1.385 x 0.27) and 1.385 x 1.08 EUR =
// 1.50 + 0.41 (not 0.40), 2.89 + 0.79 = 3.68 EUR asked, where the lines' unrounded products
// printed 3.66. The quantity prints at its own decimals.
TEST_F(StoredCurrencyInvoicePrint, ThePrintedLinesAddUpToWhatTheHeaderAndFinanceAsk) {
    test::StoredDocuments docs(td);
    const std::string number = docs.store(test::EuroInvoiceWithItems(td, {}),
                                          {{.article = "A001", .quantity = 1.385, .price = 1},
                                           {.article = "A001", .quantity = 1.385, .price = 1.08}});
    {
        db::Statement s(td.db1, "SELECT BRUTTO FROM FORGFEJ WHERE TIPUS = 'EBD' AND BIZONYLAT = :b");
        s.setParam("b", number);
        s.open();
        ASSERT_TRUE(s.fetch());
        EXPECT_NEAR(s.value(0).asDouble(), 3.68, 0.001);
    }
    const std::string text = printedText(number, "EBDcents.pdf");
    ASSERT_FALSE(text.empty());
    for (const char* figures :
         {"1.385 DB 1.00 1.39 27% 1.27 0.38 1.77", "1.385 DB 1.08 1.50 27% 1.37 0.41 1.91",
          "Áru érték összesen: 2.89 0.79 3.68", "Fizetendő: 3.68 EUR", "2.89 27 % 0.79"})
        EXPECT_NE(text.find(figures), std::string::npos) << figures << "\n" << text;
    finance::TP P(td);
    finance::RegisterOpenBalance(P);
    EXPECT_NEAR(core::OpenBalance(td, "EBD", number, false, false), 3.68, 0.005);
}

}  // namespace
}  // namespace zerib::printing
