// The sample layout end to end: its page model, its PDF read back by pdftotext, the report
// file, the printer and the preview window.

#include <gtest/gtest.h>

#include <QLabel>
#include <QPrinter>
#include <QTimer>
#include <cmath>
#include <fstream>
#include <regex>

#include "platform/db/memdataset.h"
#include "platform/report/errors.h"
#include "platform/report/pdfexport.h"
#include "platform/report/preview.h"
#include "platform/report/render.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reportprinter.h"
#include "platform/text/floatformat.h"
#include "platform/text/numberformat.h"
#include "reporttest.h"
#include "samplelayout.h"
#include "tempdir.h"

namespace zerib::report {
namespace {

using test::click;
using test::openPreview;
using test::SampleInvoice;
using Strings = std::vector<std::string>;

// GoogleTest builds a new fixture object for each test, so each one starts with its own directory
// and its own logo file, and no output of an earlier test is there to be mistaken for its own.
class OutputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Comes first because the widgets, pixmaps and fonts used below need a running Qt
        // application object.
        test::ensureApplication();
        // The expected texts rest on a dot before the decimals and a space between thousands.
        // parsed() strips the spaces and std::stod reads the dot, so another format here would
        // break the sums compared below.
        text::setNumberFormat({'.', ' '});
        logo_ = dir_ / "logo.jpg";
        // Twice as wide as high: the page model test expects this ratio to come out as a box of
        // 100 x 50.
        QImage picture(300, 150, QImage::Format_RGB32);
        picture.fill(QColor(30, 90, 160));
        // A fatal failure in SetUp keeps the test body from running, so a missing JPEG writer
        // shows up here and not as a missing logo later.
        ASSERT_TRUE(picture.save(QString::fromStdString(logo_.string()), "JPEG"));
    }

    // A sample invoice of n lines, with a comment and the logo.
    std::unique_ptr<SampleInvoice> invoice(RowSet& rows) {
        // The rows stay with the caller. The tests declare them before the report, so they are
        // destroyed after the report that reads them.
        auto r = std::make_unique<SampleInvoice>(rows);
        r->logoFile = logo_;
        r->comment = "Szállítási cím: 9021 Győr, Árpád út 1.";
        return r;
    }

    zerib::test::TempDir dir_;
    std::filesystem::path logo_;
};

// Reads a printed figure back as a number: "12 345" becomes "12345" and then 12345. The text is
// taken by value, so the caller's string keeps its spaces. An empty text makes std::stod throw,
// which fails the test.
double parsed(std::string text) {
    std::erase(text, ' ');
    return std::stod(text);
}

TEST_F(OutputTest, SampleLayoutPageModel) {
    RowSet rows = SampleInvoice::lines(40);
    auto r = invoice(rows);
    PreparedReport pages = r->prepare();
    // The checks by page compare the first page with later ones, so one page would leave half of
    // them untested.
    ASSERT_GE(pages.pages.size(), 2u);

    for (std::size_t p = 0; p < pages.pages.size(); ++p) {
        const PreparedPage& page = pages.pages[p];
        // The index counts from 0 and the printed page number from 1.
        EXPECT_EQ(page.textOf("QRSysData2")->text, std::to_string(p + 1));
        EXPECT_EQ(page.textOf("QRSysData1")->text, "Bizonylat: SZÁMLA");
        EXPECT_EQ(page.textOf("qrl_program")->text, "Zerib 5 * minta");
        // The title and its notes only on the first page.
        EXPECT_EQ(page.textOf("qrl_ceg") != nullptr, p == 0);
        EXPECT_EQ(page.textOf("m_comment") != nullptr, p == 0);
    }
    // Printed at the run's time, the same on every page.
    EXPECT_EQ(test::textsOf(pages, "QRSysData3").front(),
              pages.printedAt.toString("yyyy.MM.dd HH:mm:ss").toStdString());

    // The logo, sized by the ratio 2 to 100 x 50.
    int logos = 0;
    for (const auto& item : pages.pages[0].items)
        if (const auto* p = std::get_if<PictureItem>(&item)) {
            // Counted as well as measured: without the count the size checks would pass on a page
            // that has no picture at all.
            ++logos;
            EXPECT_DOUBLE_EQ(p->box.width, 100);
            EXPECT_DOUBLE_EQ(p->box.height, 50);
        }
    EXPECT_EQ(logos, 1);

    // Lines numbered 1..40, two groups (HUF, EUR), each totalled on its own.
    Strings numbers = test::textsOf(pages, "QRSysData4");
    // Fatal, because back() on the next line needs a list that is not empty.
    ASSERT_EQ(numbers.size(), 40u);
    EXPECT_EQ(numbers.back(), "40");
    EXPECT_EQ(test::textsOf(pages, "qrexpr_csoport"),
              (Strings{"Csoport: EBN HUF", "Csoport: EBN EUR"}));
    // One printed net value per detail line, in the order of the rows, which lets the loop below
    // match them by index.
    Strings nets = test::textsOf(pages, "QRExpr1");
    Strings groupSums = test::textsOf(pages, "QRExpr3");
    ASSERT_EQ(groupSums.size(), 2u);
    // Group sums add the values; the payable adds the line values as printed (rounded).
    double huf = 0, eur = 0, printed = 0;
    // Moves together with the row cursor, so nets.at(i) is the printed text of the row being read.
    // If a line were missing from the pages, at() would throw instead of pairing the wrong values.
    std::size_t i = 0;
    // The run has already walked through the rows, so the cursor must go back to the first one
    // before they are added up again.
    for (rows.first(); !rows.eof(); rows.next(), ++i) {
        // The unrounded value of the line. It goes into the group sum as it is, and rounding
        // happens once, when formatFloat writes the sum.
        double v = rows.value("NETTOAR").asDouble() * rows.value("MENNYISEG").asDouble();
        (rows.value("DEVIZANEM").asString() == "HUF" ? huf : eur) += v;
        // Adds what the reader of the invoice sees. Lines of 10.4 and 10.4 printed as 10 and 10
        // would give 20 here, while their group sum of 20.8 would print as 21.
        printed += parsed(nets.at(i));
    }
    EXPECT_EQ(groupSums,
              (Strings{text::formatFloat("#,###,##0", huf), text::formatFloat("#,###,##0", eur)}));
    EXPECT_EQ(parsed(test::textsOf(pages, "qrl_fizetendo").at(0)), printed);
    // Guards the test data: the two ways of adding must give different totals for these 40 lines,
    // or the check above could not tell which of them the layout uses.
    EXPECT_NE(printed, std::round(huf + eur));
    EXPECT_EQ(test::textsOf(pages, "qrdbt_mennyiseg").front(), "1 db");
}

TEST_F(OutputTest, NotesBandPrintsOnlyWithAComment) {
    RowSet rows = SampleInvoice::lines(3);
    auto r = invoice(rows);
    r->comment.clear();
    // The same report object is prepared twice in this test, with the comment changed in between,
    // so the text has to be read at each run and not once at construction.
    EXPECT_TRUE(test::textsOf(r->prepare(), "m_comment").empty());
    r->comment = "Első sor\r\nMásodik sor";
    // The line break splits the comment into two text items, both under the element's name.
    EXPECT_EQ(test::textsOf(r->prepare(), "m_comment"), (Strings{"Első sor", "Második sor"}));
    // Bands and elements are found by their component names, child bands and footers too.
    EXPECT_EQ(r->findElement("m_comment"), r->m_comment);
    // Fatal, because the next line dereferences the band.
    ASSERT_NE(r->findBand("ChildBand1"), nullptr);
    EXPECT_EQ(r->findBand("ChildBand1")->type(), BandType::Child);
    EXPECT_EQ(r->findBand("GroupFooterBand1")->type(), BandType::GroupFooter);
    // An unknown name gives a null pointer, not an exception.
    EXPECT_EQ(r->findElement("nincs"), nullptr);
}

TEST_F(OutputTest, PdfReadsBackWithItsAccentsAndEmbeddedFonts) {
    RowSet rows = SampleInvoice::lines(40);
    auto r = invoice(rows);
    // This brings the sentence about the print image onto the pages, which is looked for below.
    // The printing test leaves the flag alone and checks that the sentence is absent.
    r->isPreview = true;
    auto pdf = dir_ / "szamla.pdf";
    exportPdf(*r, pdf);

    // Reading the text back checks more than the drawn shapes: pdftotext finds accented words only
    // if the PDF maps its glyphs to the right characters.
    std::string text = test::pdfText(pdf);
    for (const char* expected :
         {"SZÁMLA", "Árvíztűrő tükörfúrógép", "Őszibarack befőtt", "Ügyfél Őrs Zrt.", "Oldal:",
          "Fizetendő:", "EZ EGY BIZONYLAT NYOMTATÁSI KÉPE.", "Csoport: EBN EUR", "Összesen HUF"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    // Writing a PDF this way is not a print, so the event that counts copies must not run.
    EXPECT_EQ(r->afterPrintRuns, 0);

    // The page size is given in points, 72 to the inch: 210 x 297 mm is 595.3 x 841.9 points.
    std::string info = test::commandOutput("pdfinfo '" + pdf.string() + "'");
    EXPECT_NE(info.find("595 x 842 pts"), std::string::npos) << info;  // A4 portrait

    // Every font is embedded, and Arial is the metric-compatible Liberation Sans.
    std::string fonts = test::commandOutput("pdffonts '" + pdf.string() + "'");
    EXPECT_NE(fonts.find("LiberationSans"), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("LiberationSansNarrow"), std::string::npos) << fonts;
    std::istringstream lines(fonts);
    std::string line;
    int fontLines = 0;
    while (std::getline(lines, line)) {
        // Passes over the heading lines of the table and keeps the rows that name a Liberation
        // font.
        if (line.find("Liberation") == std::string::npos) continue;
        ++fontLines;
        // In the table of pdffonts the encoding is followed by the column that says whether the
        // font is embedded. The pattern ties the "yes" to that column, as later columns hold yes
        // or no too.
        EXPECT_TRUE(std::regex_search(line, std::regex(R"(Identity-H\s+yes\s)"))) << line;
    }
    // Keeps the loop honest: with no matching row it would have checked nothing and still passed.
    EXPECT_GE(fontLines, 3);
}

TEST_F(OutputTest, APdfTakesTheFilesPlaceOnlyWhenComplete) {
    RowSet rows = SampleInvoice::lines(3);
    auto r = invoice(rows);
    const auto pdf = dir_ / "regi.pdf";
    // The temporary stream closes at the end of the statement, so the old content is on the disk
    // before the export starts.
    std::ofstream(pdf) << "régi tartalom";
    exportPdf(*r, pdf);
    std::ifstream in(pdf, std::ios::binary);
    // Four bytes are enough for the signature that opens a PDF, and the old text would give other
    // bytes here.
    std::string head(4, '\0');
    in.read(head.data(), 4);
    EXPECT_EQ(head, "%PDF");
    // Nothing of the writing is left beside it.
    int files = 0;
    // Matches on a part of the name, so a working file named after the target with something added
    // would be counted too.
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
        if (entry.path().filename().string().find("regi") != std::string::npos) ++files;
    EXPECT_EQ(files, 1);
    // The export does not create a missing directory; it throws.
    EXPECT_THROW(exportPdf(*r, dir_ / "nincs" / "uj.pdf"), ReportError);
}

TEST_F(OutputTest, EnvelopePageIsLandscape162By115) {
    RowSet rows({"NEV"});
    rows.addRow({"Kovács Éva"});
    Report r("Boríték");
    r.setDataSource(&rows);
    // Width before height in millimetres, which makes the page landscape. In points that is 162 /
    // 25.4 * 72 = 459.2 by 115 / 25.4 * 72 = 326.0, the size expected below.
    r.page = PageSetup::custom(162, 115);
    r.addBand(BandType::Detail, "detail", 100).addDataField("nev", {264, 40, 300, 20}, "NEV");
    auto pdf = dir_ / "boritek.pdf";
    exportPdf(r, pdf);
    std::string info = test::commandOutput("pdfinfo '" + pdf.string() + "'");
    EXPECT_NE(info.find("459 x 326 pts"), std::string::npos) << info;
    EXPECT_NE(test::pdfText(pdf).find("Kovács Éva"), std::string::npos);
}

TEST_F(OutputTest, ReportFileKeepsThePages) {
    RowSet rows = SampleInvoice::lines(40);
    auto r = invoice(rows);
    PreparedReport pages = r->prepare();
    auto file = dir_ / "lista.zrp";
    pages.save(file);
    PreparedReport loaded = PreparedReport::load(file);

    EXPECT_EQ(loaded.title, pages.title);
    EXPECT_EQ(loaded.setup, pages.setup);
    // The file carries the time of the original run, so a list opened later still tells when it
    // was made.
    EXPECT_EQ(loaded.printedAt, pages.printedAt);
    // Fatal, because the loop indexes both page lists with the same number.
    ASSERT_EQ(loaded.pages.size(), pages.pages.size());
    for (std::size_t p = 0; p < pages.pages.size(); ++p) {
        ASSERT_EQ(loaded.pages[p].items.size(), pages.pages[p].items.size());
        // Compares the texts and their order. The image comparison after it catches what this
        // cannot see, such as a shifted box, another font or a lost picture.
        EXPECT_EQ(test::readingOrder(loaded.pages[p]), test::readingOrder(pages.pages[p]));
        // Painted alike.
        EXPECT_EQ(pageImage(loaded, p, 0.5), pageImage(pages, p, 0.5)) << "page " << p + 1;
    }

    auto garbage = dir_ / "rossz.zrp";
    std::ofstream(garbage) << "not a report";
    // A try block instead of EXPECT_THROW, because the wording of the message is checked as well
    // as its type.
    try {
        PreparedReport::load(garbage);
        // Reached only when load() returns normally. An exception of another type would leave the
        // handler below and fail the test on its own.
        ADD_FAILURE() << "loaded a file that is no report";
    } catch (const ReportError& e) {
        EXPECT_NE(std::string(e.what()).find("nem olvasható"), std::string::npos) << e.what();
    }
    // A file that is not there is reported with the same exception type as an unreadable one.
    EXPECT_THROW(PreparedReport::load(dir_ / "nincs.zrp"), ReportError);
}

// The layout's printer writes a PDF file instead of going to a device.
void printToFile(ReportPrinter& printer, const std::filesystem::path& file) {
    // Changes the printer object that the job will use, so it has to be called before print() or
    // canPrint().
    printer.printer().setOutputFormat(QPrinter::PdfFormat);
    printer.printer().setOutputFileName(QString::fromStdString(file.string()));
}

TEST_F(OutputTest, PrintingRunsTheAfterPrintEventOncePerJob) {
    RowSet rows = SampleInvoice::lines(5);
    auto r = invoice(rows);
    auto pdf = dir_ / "nyomtato.pdf";
    ReportPrinter printer(*r);
    printToFile(printer, pdf);
    printer.print();
    // Counted by job, not by page or by row: one call of print() adds one.
    EXPECT_EQ(r->afterPrintRuns, 1);
    std::string text = test::pdfText(pdf);
    EXPECT_NE(text.find("Árvíztűrő tükörfúrógép"), std::string::npos) << text;
    // isPreview was not set for this report, so the notice that marks a print image stays off the
    // paper.
    EXPECT_EQ(text.find("NYOMTATÁSI KÉPE"), std::string::npos);
    // The same printer object takes a second job, which counts as another copy.
    printer.print();
    EXPECT_EQ(r->afterPrintRuns, 2);
}

// The hook before output finds that what the pages show has changed (another copy counted
// meanwhile): the pages are made once more with what it set, and those go out, once.
TEST_F(OutputTest, PagesMadeAgainWhenTheHookBeforeOutputFindsThemOutdated) {
    RowSet rows = SampleInvoice::lines(3);
    auto r = invoice(rows);
    r->comment = "Első példány";
    int asked = 0;
    r->beforeOutput = [&](Report&) {
        // The first call changes the comment and returns false, which asks for new pages. The
        // second returns true and lets them go out, so the job ends after two calls.
        if (++asked > 1) return true;
        r->comment = "Második példány";
        return false;
    };
    auto pdf = dir_ / "ujra.pdf";
    ReportPrinter printer(*r);
    printToFile(printer, pdf);
    EXPECT_EQ(printer.print(), RunResult::Completed);
    // The hook is asked again about the pages made anew; they are not sent on the strength of the
    // first answer.
    EXPECT_EQ(asked, 2);
    // Pages prepared twice but sent once are still one print.
    EXPECT_EQ(r->afterPrintRuns, 1);
    const std::string text = test::pdfText(pdf);
    EXPECT_NE(text.find("Második példány"), std::string::npos) << text;
    // Nothing of the first set of pages may reach the output, not even beside the second.
    EXPECT_EQ(text.find("Első példány"), std::string::npos) << text;
}

TEST_F(OutputTest, NothingToPrintSendsNoJobAndCountsNoCopy) {
    RowSet rows = SampleInvoice::lines(0);
    auto r = invoice(rows);
    // With no rows and this option off the run makes no pages, so there is nothing to hand to the
    // printer.
    r->options.printIfEmpty = false;
    auto pdf = dir_ / "ures.pdf";
    ReportPrinter printer(*r);
    printToFile(printer, pdf);
    printer.print();
    EXPECT_EQ(r->afterPrintRuns, 0);
    // The job must not even be started, as starting it could leave an empty file at the target.
    EXPECT_FALSE(std::filesystem::exists(pdf));
}

TEST_F(OutputTest, PrinterSetupGoesThroughTheDialogService) {
    test::ScriptedDialogs dialogs;
    // Declared after the dialogs it refers to, so it is destroyed before them. The tests below
    // keep the same order.
    ui::DialogServiceInstallation installed(dialogs);
    Report r;
    ReportPrinter printer(r);
    dialogs.printerSetupAnswer = true;
    // The answer of the dialog is passed through as the result: true when accepted, false when
    // not.
    EXPECT_TRUE(printer.setup());
    dialogs.printerSetupAnswer = false;
    EXPECT_FALSE(printer.setup());
    EXPECT_EQ(dialogs.shown, (Strings{"printerSetup", "printerSetup"}));
}

// Shared by the question before a job and the offer inside the preview, so the two are held to the
// same opening sentence.
const std::string kNoPrinter =
    "Ezen a gépen nincs nyomtató beállítva, ezért a nyomtatás nem indítható.";

// A machine without a printer: the job says so and offers the preview or a PDF file; the file
// takes the job's place and counts as a print; the rest goes nowhere and counts nothing.
TEST_F(OutputTest, WithoutAPrinterAJobGoesToAPdfFileOrThePreviewAsTheUserChooses) {
    // Makes the outcome independent of the machine that runs the test, which may well have a
    // printer.
    SystemPrinterOverride noPrinter(false);
    const std::string question =
        "choice: " + kNoPrinter +
        "\rMegnézzük a nyomtatási képen (onnan menthető is), vagy PDF fájlba mentjük?";
    struct Case {
        const char* what;
        // Index of the answer given to the question: 0 opens the preview, 1 asks for a PDF file, 2
        // is Mégse (cancel).
        int choice;
        // Names that the scripted file dialog gives back. An empty name stands for a dialog that
        // was cancelled.
        std::vector<std::string> files;
        RunResult result;
        Strings shown;
        // Tells two things at once: that the file exists afterwards, and that the job was counted
        // as a print.
        bool written;
    };
    const std::string pdf = (dir_ / "nyomtato nelkul.pdf").string();
    const Case cases[] = {
        {"PDF", 1, {pdf}, RunResult::Completed, {question, "saveFile"}, true},
        {"PDF, file cancelled", 1, {""}, RunResult::Cancelled, {question, "saveFile"}, false},
        {"Mégse", 2, {}, RunResult::Cancelled, {question}, false},
    };
    for (const Case& c : cases) {
        // The cases share one path. Without this the file of the first case would still be there
        // when a cancelled one checks that nothing was written.
        std::filesystem::remove(pdf);
        test::ScriptedDialogs dialogs;
        ui::DialogServiceInstallation installed(dialogs);
        dialogs.choices = {c.choice};
        dialogs.files = c.files;
        RowSet rows = SampleInvoice::lines(5);
        auto r = invoice(rows);
        ReportPrinter printer(*r);
        // No printer is there, yet print() may still complete, since a file can take its place.
        // The two answers are independent.
        EXPECT_FALSE(printer.canPrint()) << c.what;
        EXPECT_EQ(printer.print(), c.result) << c.what;
        EXPECT_EQ(dialogs.shown, c.shown) << c.what;
        EXPECT_EQ(r->afterPrintRuns, c.written ? 1 : 0) << c.what;
        ASSERT_EQ(std::filesystem::exists(pdf), c.written) << c.what;
        if (c.written)
            EXPECT_NE(test::pdfText(pdf).find("Árvíztűrő tükörfúrógép"), std::string::npos);
    }

    // The preview, printed from there: the pages shown go to a file the user names.
    std::filesystem::remove(pdf);
    test::ScriptedDialogs dialogs;
    ui::DialogServiceInstallation installed(dialogs);
    // Picks the preview as the answer to the question.
    dialogs.choices = {0};
    RowSet rows = SampleInvoice::lines(5);
    auto r = invoice(rows);
    ReportPrinter printer(*r);
    std::size_t shownPages = 0;
    // Must be queued before print(), which does not return while the preview is open. The timer
    // fires inside the event loop of the waiting window and plays the user.
    QTimer::singleShot(0, [&] {
        PreviewWindow* window = openPreview();
        ASSERT_NE(window, nullptr);
        // Copied out because the window is closed by the time the count is checked.
        shownPages = window->pages().pages.size();
        // Declined first, then a file named.
        click(*window, "b_print");
        // The scripted answer to the offer has not been set to yes yet, so this click wrote
        // nothing and counted nothing.
        EXPECT_EQ(r->afterPrintRuns, 0);
        dialogs.confirmAnswer = true;
        dialogs.files = {pdf};
        click(*window, "b_print");
        // Ends the wait, so that print() below returns.
        window->close();
    });
    EXPECT_EQ(printer.print(), RunResult::Completed);
    EXPECT_GE(shownPages, 1u);
    const std::string offer = "confirm: " + kNoPrinter + "\rMentsük PDF fájlba?";
    // The whole conversation in order: the question, the offer that was declined, the offer that
    // was accepted, and only then the file dialog.
    EXPECT_EQ(dialogs.shown, (Strings{question, offer, offer, "saveFile"}));
    // Two clicks on the button, but only the one that wrote a file counts.
    EXPECT_EQ(r->afterPrintRuns, 1);
    EXPECT_NE(test::pdfText(pdf).find("Árvíztűrő tükörfúrógép"), std::string::npos);
    for (const std::string& text : dialogs.shown)
        EXPECT_EQ(text.find("Win32"), std::string::npos) << text;
}

// A file set as the printer's output is a target on any machine, printer or not.
TEST_F(OutputTest, AnOutputFileIsATargetWithoutAnyPrinter) {
    SystemPrinterOverride noPrinter(false);
    test::ScriptedDialogs dialogs;
    ui::DialogServiceInstallation installed(dialogs);
    RowSet rows = SampleInvoice::lines(5);
    auto r = invoice(rows);
    auto pdf = dir_ / "fajlba.pdf";
    ReportPrinter printer(*r);
    printToFile(printer, pdf);
    // The opposite of the test before, with the same missing printer: the output file alone makes
    // the difference.
    EXPECT_TRUE(printer.canPrint());
    EXPECT_EQ(printer.print(), RunResult::Completed);
    // With a target already known the user is not asked about a missing printer.
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(r->afterPrintRuns, 1);
    EXPECT_NE(test::pdfText(pdf).find("Árvíztűrő tükörfúrógép"), std::string::npos);
}

TEST_F(OutputTest, PreviewShowsPagesPrintsThemAndKeepsThemInFiles) {
    test::ScriptedDialogs dialogs;
    ui::DialogServiceInstallation installed(dialogs);
    RowSet rows = SampleInvoice::lines(40);
    auto r = invoice(rows);
    int previewsClosed = 0;
    r->afterPreview = [&](Report&) { ++previewsClosed; };
    auto printed = dir_ / "elonezet.pdf";
    ReportPrinter printer(*r);
    printToFile(printer, printed);

    ReportPreview preview(*r, printer);
    // Without waiting: the call returns with the window open, so the test can press its buttons
    // directly and needs no timer.
    preview.show(false);
    PreviewWindow* window = openPreview();
    ASSERT_NE(window, nullptr);
    std::size_t count = window->pages().pages.size();
    ASSERT_GE(count, 2u);
    auto* pageLabel = window->findChild<QLabel*>("l_page");
    // The label counts from 1, while pageIndex() checked below counts from 0.
    EXPECT_EQ(pageLabel->text().toStdString(), "1 / " + std::to_string(count));
    click(*window, "b_next");
    EXPECT_EQ(window->pageIndex(), 1u);
    EXPECT_EQ(pageLabel->text().toStdString(), "2 / " + std::to_string(count));
    click(*window, "b_last");
    EXPECT_EQ(window->pageIndex(), count - 1);
    click(*window, "b_actualsize");
    EXPECT_DOUBLE_EQ(window->zoom(), 1);
    auto* image = window->findChild<QLabel*>("l_pageimage");
    // At zoom 1 the picture is as wide as the page in layout units. Adding 0.5 before the cut
    // rounds to the nearest pixel, so a width of 793.7 would give 794.
    EXPECT_EQ(image->pixmap().width(), int(r->page.width() + 0.5));

    // Printing from the preview prints the pages shown and counts as a print.
    click(*window, "b_print");
    EXPECT_EQ(r->afterPrintRuns, 1);
    EXPECT_NE(test::pdfText(printed).find("Fizetendő:"), std::string::npos);

    // Saved, then loaded again into the preview of an empty layout.
    auto saved = dir_ / "mentett.zrp";
    // The scripted dialog hands this name to the save button.
    dialogs.files = {saved.string()};
    click(*window, "b_save");
    ASSERT_TRUE(std::filesystem::exists(saved));
    click(*window, "b_close");
    // The event runs when the window is closed, once, although pages were printed and saved in
    // between.
    EXPECT_EQ(previewsClosed, 1);

    Report nil;
    nil.options.firstPageHeader = true;
    ReportPrinter nilPrinter(nil);
    ReportPreview nilPreview(nil, nilPrinter);
    nilPreview.show(false);
    PreviewWindow* empty = openPreview();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->pages().pages.size(), 1u);  // an empty layout prints one empty page
    auto bad = dir_ / "rossz.zrp";
    std::ofstream(bad) << "x";
    // Used up in order: the first load gets the unreadable file and the second the one saved
    // above.
    dialogs.files = {bad.string(), saved.string()};
    click(*empty, "b_load");
    // rfind with position 0 tests only the beginning of the text, so this asks whether the last
    // dialog shown was an error message.
    ASSERT_EQ(dialogs.shown.back().rfind("error: ", 0), 0u) << dialogs.shown.back();
    click(*empty, "b_load");
    // A failed load leaves the window usable, and the next one replaces both the pages and the
    // title by those of the file.
    EXPECT_EQ(empty->pages().pages.size(), count);
    EXPECT_EQ(empty->pages().title, "SZÁMLA");
    empty->close();
}

TEST_F(OutputTest, ModalPreviewWaitsUntilTheWindowCloses) {
    RowSet rows = SampleInvoice::lines(3);
    auto r = invoice(rows);
    int previewsClosed = 0;
    r->afterPreview = [&](Report&) { ++previewsClosed; };
    bool wasOpen = false;
    // Runs once show(true) has started its event loop. The result goes into a flag, because the
    // window pointer is of no use after close().
    QTimer::singleShot(0, [&] {
        PreviewWindow* window = openPreview();
        wasOpen = window != nullptr;
        if (window) window->close();
    });
    ReportPrinter printer(*r);
    // The temporary preview object lives until the end of the statement, which is long enough
    // because show(true) returns only after the window has closed.
    ReportPreview(*r, printer).show(true);
    EXPECT_TRUE(wasOpen);
    EXPECT_EQ(previewsClosed, 1);
    // Looking at the pages without printing them counts no copy.
    EXPECT_EQ(r->afterPrintRuns, 0);
}

TEST_F(OutputTest, DatasetRowsWithTheirGroupsAndDisplayFormats) {
    // The name matters: the group and sum expressions below address the fields as q_tetel.CSOPORT
    // and q_tetel.ERTEK.
    db::MemDataset lines("q_tetel");
    lines.AddField("CSOPORT", db::FieldType::String, 10);
    lines.AddField("NEV", db::FieldType::String, 30);
    lines.AddField("ERTEK", db::FieldType::Float);
    // The fields must be defined before the dataset is created, and the records can be added only
    // after it.
    lines.CreateDataSet();
    for (auto [group, name, value] :
         {std::tuple{"A", "egy", 1.5}, {"A", "kettő", 2.25}, {"B", "három", 4.0}})
        lines.AppendRecord({group, name, value});
    lines.Close();  // the run opens it again

    Report r;
    r.setDataSource(lines);
    GroupBand& group = r.addGroup("g", "q_tetel.CSOPORT", 20);
    group.addDataField("cs", {0, 0, 100, 18}, "CSOPORT");
    Band& footer = group.addFooter("f", 20);
    footer.addDataField("last", {0, 0, 100, 18}, "NEV");
    ExpressionField& sum = footer.addExpression("sum", {120, 0, 100, 18}, "Sum(q_tetel.ERTEK)");
    sum.mask = "0.00";
    // Starts the sum again after each footer. Group A gives 1.5 + 2.25 = 3.75; without the reset
    // group B would print 7.75 instead of 4.00.
    sum.resetAfterPrint = true;
    r.addBand(BandType::Detail, "d", 20).addDataField("nev", {0, 0, 100, 18}, "NEV");

    PreparedReport pages = r.prepare();
    // The run opens the closed dataset by itself and leaves it open when it ends.
    EXPECT_TRUE(lines.Active());
    // The name in a footer is that of the last row of its group, so "kettő" and "három" appear
    // twice: once as a detail and once in the footer.
    EXPECT_EQ(test::readingOrder(pages.pages.at(0)),
              (Strings{"A", "egy", "kettő", "kettő", "3.75", "B", "három", "három", "4.00"}));
}

}  // namespace
}  // namespace zerib::report
