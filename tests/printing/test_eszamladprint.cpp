// The advance invoice in a currency and the two advance refund layouts on the demo company:
// line values as the advance states them, storno marks and signs, the VAT lines, the copy
// marking over several prints, the print counter of a print and of a preview, the version
// in force, and the print routine sending each document to its layout.

#include <gtest/gtest.h>

#include <QPrinter>

#include "core/altprocwords.h"
#include "core/dat.h"
#include "pdftext.h"
#include "platform/report/reportprinter.h"
#include "printing/eszamla.h"
#include "printing/ui/matrixfm.h"
#include "printing/ui/printingregistration.h"
#include "printing/ui/printpldfm.h"
#include "printing/ui/qr_eszamlad.h"
#include "printing/ui/qr_eszamladv.h"
#include "printing/ui/qr_eszamlav.h"
#include "szamlafixture.h"

namespace zerib::printing {
namespace {

using test::squeezed;
using test::textOf;
using test::textsOf;
using Strings = std::vector<std::string>;

// Compares whole lines, so a text that is only part of a longer line does not count as found.
bool contains(const Strings& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class AdvanceLayouts : public test::SzamlaFixture {
  protected:
    // An advance in euro of 3 at 12.35 (a price typed as 12.3456, as the line entry stores it
    // at two input decimals) and 20 % VAT.
    void euroAdvance(const test::DocHeader& header, Columns columns = {}) {
        // These defaults give way to any column the caller passes. The gross agrees with the line
        // below: 3 * 12.35 = 37.05 net, 20 % of it is 7.41, together 44.46. A test that overrides
        // BRUTTO alone therefore gets a header that no longer follows from its line.
        columns.try_emplace("DEVIZANEM", "EUR");
        columns.try_emplace("KEREKINPUT", 2);
        columns.try_emplace("ARFOLYAM", 400.0);
        columns.try_emplace("AFAS", "I");
        columns.try_emplace("BRUTTO", 44.46);
        invoice(header, {{.quantity = 3, .inputPrice = 12.35, .vatRate = 0.2}}, columns);
    }
    // A forint refund of 12 700 of the advance invoice E000001.
    void forintRefund(const test::DocHeader& header, Columns columns = {}) {
        columns.try_emplace("AFAS", "I");
        columns.try_emplace("BRUTTO", 12700.0);
        columns.try_emplace("MOZGASKOD", "EBE");
        // The refund is written without lines, so its layout has only the header's gross and VAT
        // mode to work from.
        invoice(header, {}, columns);
    }
    // Besides the document's key this puts the print state back to a first, single, real print, so
    // nothing set on the layout earlier in a test carries over. Set CopyCount, PreviousPrintCount
    // or IsPreview after this call, since it overwrites them.
    template <typename Layout>
    Layout& layout(const std::string& type, const std::string& number) {
        Layout& l = registry.get<Layout>();
        l.DocTypeCode = type;
        l.DocNumber = number;
        l.PreviousPrintCount = 0;
        l.CopyCount = 1;
        l.IsPreview = false;
        return l;
    }
};

TEST_F(AdvanceLayouts, EuroLinesRoundedAtTheInputDecimals) {
    euroAdvance({.type = "EBE", .number = "E000010"});
    const report::PreparedReport pages = layout<Tqreszamlad>("EBE", "E000010").prepare();
    EXPECT_EQ(textOf(pages, "qrl_cim"), "ELŐLEG SZÁMLA");
    EXPECT_EQ(textOf(pages, "qrl_qty"), "3");
    EXPECT_EQ(textOf(pages, "qrl_nettoarcell"), "12.35");
    // The gross unit price is the net price plus its own VAT, the gross value the net value
    // plus the VAT value.
    EXPECT_EQ(textOf(pages, "qrl_bruttoarcell"), "14.82");
    EXPECT_EQ(textOf(pages, "qrl_nettoert"), "37.05");
    EXPECT_EQ(textOf(pages, "qrl_afaert"), "7.41");
    EXPECT_EQ(textOf(pages, "qrl_bruttoert"), "44.46");
    EXPECT_EQ(textOf(pages, "qrl_sumbrutto"), "44.46");
    EXPECT_EQ(textOf(pages, "qrl_aruertek"), "44.46");
    EXPECT_EQ(textOf(pages, "qrl_aruertekbetu"), core::AmountToWords(3, 44.46) + " EUR");
    EXPECT_EQ(textOf(pages, "qrl_bruttocim"), "Előlegként befizetve:");
    EXPECT_EQ(textOf(pages, "qrl_brutto"), "44.46");
    EXPECT_EQ(textOf(pages, "qrl_bruttobetu"), core::AmountToWords(3, 44.46) + " EUR");
    // The VAT line states what the amounts routine (the tax lists, the online file) states:
    // 44.46 EUR at 27 % is 35.01 + 9.45 EUR, at 400 each 14 004 and 3 780 forints.
    EXPECT_EQ(textOf(pages, "qrl_afaszoveg"),
              " kulcs:  27% alap: 35.01 EUR (14 004 HUF)  adó értéke: 9.45 EUR (3 780 HUF)");
    EXPECT_EQ(textOf(pages, "qrl_storno"), "");
    EXPECT_EQ(textOf(pages, "qrl_inputarcell"), "");
}

// The storno copies the cancelled advance's header and lines as they are.
TEST_F(AdvanceLayouts, StornoAdvancePrintsEveryAmountNegative) {
    // The header and line are stored positive here, so every minus on the page comes from the
    // storno mark. The sign goes on the quantity and on the values but not on the unit price: -3 *
    // 12.35 = -37.05, where a negative price as well would turn the product positive again.
    euroAdvance({.type = "EBE", .number = "E000011", .stornoMark = "S", .baseNumber = "E000010"});
    const report::PreparedReport pages = layout<Tqreszamlad>("EBE", "E000011").prepare();
    EXPECT_EQ(textOf(pages, "qrl_storno"), "STORNÓ");
    EXPECT_EQ(textOf(pages, "qrl_eredetibiz"), "Eredeti számlaszám:");
    EXPECT_EQ(textOf(pages, "qrdb_alapbizsz"), "E000010");
    EXPECT_TRUE(contains(textsOf(pages, "QRMemo1"), kAdvanceRefundText));
    EXPECT_EQ(textOf(pages, "qrl_qty"), "-3");
    EXPECT_EQ(textOf(pages, "qrl_nettoarcell"), "12.35");
    EXPECT_EQ(textOf(pages, "qrl_nettoert"), "-37.05");
    EXPECT_EQ(textOf(pages, "qrl_afaert"), "-7.41");
    EXPECT_EQ(textOf(pages, "qrl_bruttoert"), "-44.46");
    EXPECT_EQ(textOf(pages, "qrl_sumnetto"), "-37.05");
    EXPECT_EQ(textOf(pages, "qrl_sumafa"), "-7.41");
    EXPECT_EQ(textOf(pages, "qrl_sumbrutto"), "-44.46");
    EXPECT_EQ(textOf(pages, "qrl_aruertek"), "-44.46");
    EXPECT_EQ(textOf(pages, "qrl_brutto"), "-44.46");
    EXPECT_EQ(textOf(pages, "qrl_afaszoveg"),
              " kulcs:  27% alap: -35.01 EUR (-14 004 HUF)  adó értéke: -9.45 EUR (-3 780 HUF)");
}

TEST_F(AdvanceLayouts, AdvanceWithoutVatPrintsTheExemptWording) {
    // Without VAT the gross is not split: the whole 44.46 is the base, and no forint figures
    // follow it.
    euroAdvance({.type = "EBE", .number = "E000012"}, {{"AFAS", "N"}});
    EXPECT_EQ(textOf(layout<Tqreszamlad>("EBE", "E000012").prepare(), "qrl_afaszoveg"),
              " alap: 44.46 EUR , mentes az ÁFA alól");
}

TEST_F(AdvanceLayouts, CopyMarkingOverThreeCopiesAndALaterRun) {
    td.PrintCopies = true;
    euroAdvance({.type = "EBE", .number = "E000013"});
    Tqreszamlad& l = layout<Tqreszamlad>("EBE", "E000013");
    l.CopyCount = 3;
    const Strings lines[] = {
        {"Eredeti példány:", "1", "3"}, {"Példány:", "2", "3"}, {"Példány:", "3", "3"}};
    // As the print routine sets it: the stored count less the number of the copy.
    int copy = 0;
    for (const Strings& expected : lines) {
        SCOPED_TRACE(expected[1]);
        // Copies of the same run must not count as earlier prints. The stored count grows by one
        // with each copy and so does the number taken off, 1 - 1, 2 - 2 and 3 - 3, which leaves 0
        // every time and no copy mark. The caption follows the stored count instead and turns to
        // "Példány:" from the second copy on.
        l.PreviousPrintCount = printCounts("EBE", "E000013").front() - ++copy;
        const report::PreparedReport pages = l.prepare();
        EXPECT_EQ((Strings{textOf(pages, "qrl_peldany"), textOf(pages, "qrdb_nyomtpeld"),
                           textOf(pages, "qrl_printpld")}),
                  expected);
        EXPECT_EQ(textOf(pages, "qrl_masolat"), "");
        RaisePrintCounter(td, "EBE", "E000013");
    }
    // The three raises have left the stored count at 4, so a new run's first copy finds 4 - 1 = 3
    // earlier prints and is marked.
    l.PreviousPrintCount = printCounts("EBE", "E000013").front() - 1;
    EXPECT_EQ(textOf(l.prepare(), "qrl_masolat"), "MÁSOLAT");

    // Without the switch the advance invoice carries no copy block; the currency refund
    // always does.
    td.PrintCopies = false;
    // The previous print count is still 3 here; only the switch has changed, so it alone must take
    // away both the mark and the caption.
    const report::PreparedReport unmarked = l.prepare();
    EXPECT_EQ(textOf(unmarked, "qrl_masolat"), "");
    EXPECT_EQ(textOf(unmarked, "qrl_peldany"), "");
    euroAdvance({.type = "VBE", .number = "V000013", .printCount = 4});
    Tqreszamladv& refund = layout<Tqreszamladv>("VBE", "V000013");
    refund.PreviousPrintCount = 3;
    const report::PreparedReport marked = refund.prepare();
    EXPECT_EQ(textOf(marked, "qrl_masolat"), "MÁSOLAT");
    EXPECT_EQ(textOf(marked, "qrl_peldany"), "Példány:");
}

TEST_F(AdvanceLayouts, APreviewCountsNothingAPrintCountsTheVersionInForce) {
    // The two versions differ in their gross, 10 against 44.46, so the amounts found in the PDF
    // below prove that version 2 was printed.
    euroAdvance({.type = "EBE", .number = "E000014"}, {{"BRUTTO", 10.0}});
    euroAdvance({.type = "EBE", .number = "E000014", .version = 2});
    Tqreszamlad& l = layout<Tqreszamlad>("EBE", "E000014");
    ASSERT_EQ(l.Preview(false), report::RunResult::Completed);
    EXPECT_EQ(printCounts("EBE", "E000014"), (std::vector<int>{1, 1}));
    // The test does not set IsPreview itself: the layout is still in preview after Preview()
    // returns, and a prepare() that follows carries the preview wording. The real print below must
    // be free of it.
    const Strings memo = textsOf(l.prepare(), "QRMemo1");
    for (const std::string& line : PreviewLines()) EXPECT_TRUE(contains(memo, line)) << line;

    const std::string printed = squeezed(printToPdf(l, "advance"));
    EXPECT_EQ(printCounts("EBE", "E000014"), (std::vector<int>{2, 2}));
    for (const char* text : {"ELŐLEG SZÁMLA", "Áru érték összesen: 44.46 EUR , azaz",
                             "Előlegként befizetve: 44.46 EUR", "kulcs: 27% alap: 35.01 EUR"})
        EXPECT_NE(printed.find(text), std::string::npos) << text;
    EXPECT_EQ(printed.find("NYOMTATÁSI KÉPE"), std::string::npos);
}

// The storno copies the refund's header and names the cancelled refund as its base.
TEST_F(AdvanceLayouts, ForintRefundAndItsStorno) {
    forintRefund({.type = "VBE", .number = "V000001", .baseNumber = "E000001"});
    // The storno's base is the refund V000001, not the advance, yet its text must name E000001.
    // That number stands only in the refund's own base, so it has to be reached in two steps:
    // V000002 to V000001 to E000001.
    forintRefund({.type = "VBE", .number = "V000002", .stornoMark = "S", .baseNumber = "V000001"});
    invoice({.type = "EBE", .number = "E000001"}, {}, {{"BRUTTO", 12700.0}});
    const report::PreparedReport refund = layout<Tqreszamlav>("VBE", "V000001").prepare();
    EXPECT_EQ(textOf(refund, "qrl_cim"), "Előleg visszafizetése");
    EXPECT_EQ(textOf(refund, "qrl_alcim"), "Számlával egy tekintet alá eső okirat");
    EXPECT_EQ(textOf(refund, "qrl_eloleg"),
              "Előlegként befizetve a E000001 sz. előlegszámlán: 12 700");
    // A refund is negative by nature although its gross is stored as a positive 12 700, and its
    // storno turns the sign back, so V000002 prints the same amounts without a minus. The advance
    // paid earlier stays positive on both.
    EXPECT_EQ(textOf(refund, "qrl_brutto"), "-12 700");
    // The words say what the figure says, its "-" too.
    EXPECT_EQ(textOf(refund, "qrl_bruttobetu"),
              "mínusz " + core::AmountToWords(0, 12700) + " forint");
    EXPECT_EQ(textOf(refund, "qrl_afaszoveg"), " alap=  -10 000 kulcs=  27%  adó értéke=  -2 700");
    EXPECT_EQ(textOf(refund, "qrl_storno"), "");

    const report::PreparedReport storno = layout<Tqreszamlav>("VBE", "V000002").prepare();
    EXPECT_EQ(textOf(storno, "qrl_storno"), "STORNÓ");
    EXPECT_EQ(textOf(storno, "qrl_eredetibiz"), "Eredeti számlaszám:");
    EXPECT_EQ(textOf(storno, "qrdb_alapbizsz"), "V000001");
    EXPECT_EQ(textOf(storno, "qrl_eloleg"),
              "Előlegként befizetve a E000001 sz. előlegszámlán: 12 700");
    EXPECT_EQ(textOf(storno, "qrl_brutto"), "12 700");
    EXPECT_EQ(textOf(storno, "qrl_bruttobetu"), core::AmountToWords(0, 12700) + " forint");
    EXPECT_EQ(textOf(storno, "qrl_afaszoveg"), " alap=  10 000 kulcs=  27%  adó értéke=  2 700");
}

TEST_F(AdvanceLayouts, ForintRefundWithoutVatOrAdvance) {
    // No invoice E000099 is written, so its number still prints, taken from the refund's own base,
    // with 0 as the amount paid. "N" keeps the fixed wording of the VAT line but with the rate 00
    // %, the whole amount as base and no VAT.
    forintRefund({.type = "VBE", .number = "V000003", .baseNumber = "E000099"}, {{"AFAS", "N"}});
    const report::PreparedReport pages = layout<Tqreszamlav>("VBE", "V000003").prepare();
    EXPECT_EQ(textOf(pages, "qrl_afaszoveg"), " alap=  -12 700 kulcs=  00%  adó értéke=  0");
    EXPECT_EQ(textOf(pages, "qrl_eloleg"), "Előlegként befizetve a E000099 sz. előlegszámlán: 0");
}

// The words state the amount the figures print, to the last of its decimals.
TEST_F(AdvanceLayouts, CurrencyRefundWordsStateThePrintedAmount) {
    // The input price has four decimals: 317.4667 * 1.2 = 380.96004, which is the header's 380.96
    // once rounded to cents. The words have to give the 96 hundredths and the minus that the
    // figure shows.
    invoice({.type = "VBE", .number = "V000012"},
            {{.quantity = 1, .inputPrice = 317.4667, .vatRate = 0.2}},
            {{"DEVIZANEM", "EUR"}, {"ARFOLYAM", 400.0}, {"BRUTTO", 380.96}});
    const report::PreparedReport pages = layout<Tqreszamladv>("VBE", "V000012").prepare();
    EXPECT_EQ(textOf(pages, "qrl_brutto"), "-380.96");
    EXPECT_EQ(textOf(pages, "qrl_bruttodeviza"), "EUR");
    EXPECT_EQ(textOf(pages, "qrl_bruttobetu"),
              "mínusz háromszáznyolcvan egész kilencvenhat század EUR");
}

// Figures of hundreds of millions make the VAT line in the currency and in forints take two
// lines: the end texts and the closing comment print below it, one after the other.
TEST_F(AdvanceLayouts, CurrencyVatLineWrapsAboveTheTexts) {
    // At this rate the gross comes to some 407 billion forints, and the line has to hold the base
    // and the VAT in both currencies, which is what makes it too long for one row.
    const Columns large{{"BRUTTO", 987654321.98},
                        {"ARFOLYAM", 412.345},
                        {"VEGKOMMENT", "Záró megjegyzés a számla végén."}};
    euroAdvance({.type = "EBE", .number = "E000015"}, large);
    invoice({.type = "VBE", .number = "V000015"},
            {{.quantity = 1, .inputPrice = 12.35, .vatRate = 0.27}},
            {{"DEVIZANEM", "EUR"},
             {"ARFOLYAM", 412.345},
             {"BRUTTO", 987654321.98},
             {"VEGKOMMENT", "Záró megjegyzés a számla végén."}});
    // A failed ASSERT returns from this lambda only, so the second layout is still checked when
    // the first one fails.
    auto check = [](const report::PreparedReport& pages) {
        // The boxes are compared by their position on the page, which means something only if they
        // all stand on the same one.
        ASSERT_EQ(pages.pages.size(), 1u);
        const report::PreparedPage& page = pages.pages.front();
        const auto vat = page.textsOf("qrl_afaszoveg");
        const auto memo = page.textsOf("QRMemo1");
        const auto closing = page.textsOf("qrdb_vegkomment");
        ASSERT_GE(vat.size(), 2u);
        ASSERT_FALSE(memo.empty());
        ASSERT_EQ(closing.size(), 1u);
        // Positions grow downwards, so each block must start at or below the bottom of the last
        // line of the block before it. Comparing with the first VAT line would miss an overlap
        // with the wrapped one.
        EXPECT_GE(memo.front()->box.top, vat.back()->box.bottom());
        EXPECT_GE(closing.front()->box.top, memo.back()->box.bottom());
    };
    Tqreszamlad& advance = layout<Tqreszamlad>("EBE", "E000015");
    // A preview adds its own lines to QRMemo1, so there is memo text whose position can be
    // compared with the lines above and below it.
    advance.IsPreview = true;
    check(advance.prepare());
    Tqreszamladv& refund = layout<Tqreszamladv>("VBE", "V000015");
    refund.IsPreview = true;
    check(refund.prepare());
}

class AdvanceDispatch : public test::SzamlaFixture {
  protected:
    AdvanceDispatch() {
        form.create();
        InstallDocumentPrinting(form);
    }
    // Points the layout's own printer at a PDF file. It has to run before PrintDocument, which
    // prints through the layout held by the form's dispatcher, the same one looked up here.
    std::filesystem::path toPdf(const char* className) {
        DocumentLayout* layout = form.dispatcher().layouts().layout(className);
        EXPECT_NE(layout, nullptr);
        const std::filesystem::path pdf = dir / (std::string(className) + ".pdf");
        QPrinter& printer = layout->printer().printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf.string()));
        return pdf;
    }

    // The form gets the matrix form by reference through the lambda. Declared first, the matrix is
    // built before the form and destroyed after it, so the reference holds for the form's whole
    // life; keep this order.
    Tmatrixfm matrix{td};
    Tprintpldfm form{td, [this]() -> Tmatrixfm& { return matrix; }};
};

TEST_F(AdvanceDispatch, PrintDocumentReachesTheThreeLayouts) {
    td.PrintCopies = true;
    struct Case {
        const char* type;
        const char* number;
        const char* currency;
        const char* className;
        const char* printed;
    };
    // The type and the currency together choose the layout: the two VBE rows differ in currency
    // and go to different classes. Each printed text belongs to the layout expected; the first
    // also follows from the amounts, 127 / 1.27 = 100 EUR and 100 * 400 = 40 000 forints.
    const Case cases[] = {
        {"EBE", "E000020", "EUR", Tqreszamlad::ClassName, "alap: 100 EUR (40 000 HUF)"},
        {"VBE", "V000020", "HUF", Tqreszamlav::ClassName, "Számlával egy tekintet alá eső okirat"},
        {"VBE", "V000021", "EUR", Tqreszamladv::ClassName, "Visszafizetendő előleg:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        // Two versions of each document are written so that the counter check at the end can show
        // that both are raised.
        for (int version = 1; version <= 2; ++version)
            invoice(
                {.type = c.type, .number = c.number, .version = version},
                {{.quantity = 1, .inputPrice = 100}},
                {{"DEVIZANEM", c.currency}, {"ARFOLYAM", 400.0}, {"BRUTTO", 127.0}, {"AFAS", "I"}});
        const std::filesystem::path pdf = toPdf(c.className);
        form.CopyCount = 3;
        // The return value is the number of copies printed, equal to the CopyCount set just
        // before. The third copy is numbered 3, and none is marked as a copy, since all three
        // belong to one run.
        EXPECT_EQ(form.PrintDocument(c.type, c.number, false, 2), 3);
        const std::string printed = squeezed(test::pdfText(pdf));
        EXPECT_NE(printed.find(c.printed), std::string::npos) << printed;
        EXPECT_NE(printed.find("Példány: 3"), std::string::npos);
        EXPECT_EQ(printed.find("MÁSOLAT"), std::string::npos);
        // Each copy raises the counter by one, not each run: from 1 to 4 after three copies, on
        // both versions.
        EXPECT_EQ(printCounts(c.type, c.number), (std::vector<int>{4, 4}));
    }
}

}  // namespace
}  // namespace zerib::printing
