// The print routine sends an old currency invoice and a forint advance invoice to their own
// layouts: a printed copy through each layout's printer into a PDF file, counted on every
// stored version.

#include <gtest/gtest.h>

#include <QPrinter>

#include "core/dat.h"
#include "layoutfixture.h"
#include "pdftext.h"
#include "platform/db/statement.h"
#include "platform/report/reportprinter.h"
#include "printing/ui/matrixfm.h"
#include "printing/ui/printingregistration.h"
#include "printing/ui/printpldfm.h"
#include "printing/ui/qr_eszamla.h"
#include "printing/ui/qr_szamlad.h"

namespace zerib::printing {
namespace {

// Runs the print form end to end and checks the outcome in a PDF file and in the stored print
// counts. The constructor creates the form and installs the layouts into its dispatcher; each case
// then stores a document, points the printer of the layout it expects at a file and calls
// PrintDocument. Only the expected layout's printer is redirected in a case, so its caption in
// that file also shows that the dispatcher chose it. The redirect has to come before the call.
class SzamladDispatch : public test::LayoutFixture {
  protected:
    SzamladDispatch() {
        form.create();
        InstallDocumentPrinting(form);
    }

    // Two stored versions of a document of the program version and currency.
    void store(const std::string& type, const std::string& number, const std::string& version,
               const std::string& currency) {
        for (int v = 1; v <= 2; ++v)
            test::insertDocument(td, {.type = type, .number = number, .version = v},
                                 {{.quantity = 2, .netPrice = 100, .inputPrice = 100}});
        // The WHERE clause names no version, so both rows get the same program version, currency
        // and total. 2 x 100 net with 27 % on top is the 254.
        db::Statement s(td.db1,
                        "UPDATE FORGFEJ SET VERSION = :v, DEVIZANEM = :d, SZAMLASZAM = BIZONYLAT, "
                        "BRUTTO = 254 WHERE TIPUS = :t AND BIZONYLAT = :b");
        s.setParam("v", version);
        s.setParam("d", currency);
        s.setParam("t", type);
        s.setParam("b", number);
        s.execute();
    }

    std::filesystem::path toPdf(DocumentLayout& layout, const std::string& name) {
        const std::filesystem::path pdf = dir / (name + ".pdf");
        QPrinter& printer = layout.printer().printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf.string()));
        return pdf;
    }

    // Declared before form, whose callback hands out a reference to it: matrix is built first and
    // destroyed last.
    Tmatrixfm matrix{td};
    Tprintpldfm form{td, [this]() -> Tmatrixfm& { return matrix; }};
};

TEST_F(SzamladDispatch, PrintDocumentReachesBothLayouts) {
    struct Case {
        const char* type;
        const char* number;
        const char* version;
        const char* currency;
        const char* className;
        const char* printed;
    };
    const Case cases[] = {
        {"EBD", "D000001", "5.6.13.7", "EUR", Tqrszamlad::ClassName, "Számla száma:"},
        {"EBE", "E000001", "5.7.11.7", "HUF", Tqreszamla::ClassName, "ELŐLEG SZÁMLA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        store(c.type, c.number, c.version, c.currency);
        DocumentLayout* layout = form.dispatcher().layouts().layout(c.className);
        ASSERT_NE(layout, nullptr);
        const std::filesystem::path pdf = toPdf(*layout, c.className);
        form.CopyCount = 1;
        EXPECT_EQ(form.PrintDocument(c.type, c.number, false, 2), 1);
        EXPECT_NE(test::pdfText(pdf).find(c.printed), std::string::npos);
        EXPECT_EQ(printCounts(c.type, c.number), (std::vector<int>{2, 2}));
    }
    // The names are written out here instead of taken from ClassName, so a changed registry key
    // fails; the cast tests the class of the object behind the key.
    EXPECT_NE(dynamic_cast<Tqrszamlad*>(form.dispatcher().layouts().layout("Tqrszamlad")), nullptr);
    EXPECT_NE(dynamic_cast<Tqreszamla*>(form.dispatcher().layouts().layout("Tqreszamla")), nullptr);
}

}  // namespace
}  // namespace zerib::printing
