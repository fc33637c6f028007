// Long runs: the progress they tell, and what a cancelled run leaves behind (nothing) for the
// PDF file, the printer and the preview window.

#include <gtest/gtest.h>

#include <QLabel>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "platform/db/memdataset.h"
#include "platform/report/datasource.h"
#include "platform/report/pdfexport.h"
#include "platform/report/preview.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reportprinter.h"
#include "platform/text/numberformat.h"
#include "reporttest.h"
#include "samplelayout.h"
#include "tempdir.h"

namespace zerib::report {
namespace {

using test::SampleInvoice;

// Enough rows for at least three pages and for a stop halfway. The preview test spells the number
// out in the progress text it expects, so the two have to change together.
constexpr int kRows = 300;

class ProgressTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::ensureApplication();
        text::setNumberFormat({'.', ' '});
    }

    zerib::test::TempDir dir_;
};

// Returns the bytes of the file unchanged. A file that is missing or empty gives an empty string,
// so a comparison with known content fails in both cases.
std::string fileText(const std::filesystem::path& file) {
    std::ostringstream text;
    text << std::ifstream(file, std::ios::binary).rdbuf();
    return text.str();
}

// A list of one line per row: many pages, and a detail band that counts what it printed.
class RowList : public Report {
  public:
    // The data source is left open, so a test can attach a row set or a dataset to the same
    // layout.
    RowList() : Report("Sorok") {
        Band& detail = addBand(BandType::Detail, "detail", 20);
        detail.addDataField("nev", {0, 0, 300, 18}, "NEV");
        // The handler holds a pointer to this object and should not outlive it, so a RowList is
        // used where it was built and not copied.
        detail.beforePrint = [this](Band&, bool&) { ++printedRows; };
    }
    // Adds up over runs and is not reset by them. A test that runs the list twice has to set it
    // back to 0 itself.
    int printedRows = 0;
};

// The names count from 1, so the last of 300 rows is "sor 300".
RowSet namedRows(int count) {
    RowSet rows({"NEV"}, "q_sorok");
    for (int i = 0; i < count; ++i) rows.addRow({"sor " + std::to_string(i + 1)});
    return rows;
}

TEST_F(ProgressTest, CountsGrowPageByPageAndKnowTheRows) {
    RowSet rowSet = namedRows(kRows);
    db::MemDataset dataset("q_sorok");
    dataset.AddField("NEV", db::FieldType::String, 20);
    dataset.CreateDataSet();
    // The same names as in the row set, so both kinds of source go through identical checks.
    for (int i = 0; i < kRows; ++i) dataset.AppendRecord({"sor " + std::to_string(i + 1)});
    dataset.Close();  // the run opens it

    struct Case {
        const char* name;
        std::function<void(Report&)> attach;
    };
    // The row set is attached by pointer and the dataset by reference. Both live outside the loop,
    // so they outlast the list made in each turn.
    for (const Case& c : {Case{"row set", [&](Report& r) { r.setDataSource(&rowSet); }},
                          Case{"dataset", [&](Report& r) { r.setDataSource(dataset); }}}) {
        SCOPED_TRACE(c.name);
        RowList list;
        c.attach(list);
        std::vector<RunProgress> told;
        // Keeps a copy of each report for the checks below. Returning true lets the run go on.
        auto pages = list.prepare([&](const RunProgress& p) {
            told.push_back(p);
            return true;
        });
        // With a callback the result may hold no pages, as a run can be cancelled, so it is tested
        // before it is dereferenced.
        ASSERT_TRUE(pages);
        ASSERT_GE(pages->pages.size(), 3u);
        ASSERT_FALSE(told.empty());

        std::set<int> pagesTold;
        for (std::size_t i = 0; i < told.size(); ++i) {
            // The total is known from the first report on, so a progress bar never has to guess
            // its range.
            EXPECT_EQ(told[i].rowCount, kRows) << "report " << i;
            pagesTold.insert(told[i].pages);
            // The first report has nothing before it to be compared with.
            if (i == 0) continue;
            const RunProgress& before = told[i - 1];
            EXPECT_GE(told[i].rows, before.rows) << "report " << i;
            EXPECT_GE(told[i].pages, before.pages) << "report " << i;
            // Neither count may go back, and at least one must have moved, so the callback is not
            // bothered with the same state twice.
            EXPECT_TRUE(told[i].rows > before.rows || told[i].pages > before.pages)
                << "report " << i << " tells nothing new";
        }
        EXPECT_EQ(told.back().rows, kRows);
        EXPECT_EQ(told.back().pages, int(pages->pages.size()));
        // The set drops repeated values, so its size is the number of different page counts told,
        // which must match the pages made.
        EXPECT_EQ(pagesTold.size(), pages->pages.size()) << "every page is told";

        // Telling progress changes nothing on the pages.
        EXPECT_EQ(test::allText(*pages), test::allText(list.prepare()));
    }
}

// Runs the same story through both outputs, with and without an older file at the target: cancel
// halfway, look at what is left, then run again to the end.
TEST_F(ProgressTest, CancelledRunWritesNoFileAndSendsNoJob) {
    enum class Output { Pdf, Printer };
    struct Case {
        const char* name;
        Output output;
        bool fileThere;
    };
    const Case cases[] = {
        {"PDF export", Output::Pdf, false},
        {"PDF export over an existing file", Output::Pdf, true},
        {"printer", Output::Printer, false},
        {"printer over an existing file", Output::Printer, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RowSet rows = SampleInvoice::lines(kRows);
        SampleInvoice invoice(rows);
        ReportPrinter printer(invoice);
        // Named after the case, so no case finds the output of another one.
        auto file = dir_ / (std::string(c.name) + ".pdf");
        const std::string before = "a file of the user, not to be touched";
        if (c.fileThere) std::ofstream(file) << before;
        // These settings matter to the printer cases only; exportPdf gets its path as an argument
        // and not this printer.
        printer.printer().setOutputFormat(QPrinter::PdfFormat);
        printer.printer().setOutputFileName(QString::fromStdString(file.string()));
        // Both outputs take the same callback and give the same kind of result, so the steps below
        // need not know which one they drive.
        auto produce = [&](const ProgressCallback& progress) {
            return c.output == Output::Pdf ? exportPdf(invoice, file, progress)
                                           : printer.print(progress);
        };

        // Stopped halfway through the rows.
        int stoppedAt = -1;
        RunResult result = produce([&](const RunProgress& p) {
            // Goes on up to row 149 and stops at 150, half of the 300 rows. Returning false is the
            // request to cancel.
            if (p.rows < kRows / 2) return true;
            stoppedAt = p.rows;
            return false;
        });
        EXPECT_EQ(result, RunResult::Cancelled);
        // Exactly 150: the rows were told without jumping over the middle, and the callback was
        // not called again with a later row after it had said no.
        EXPECT_EQ(stoppedAt, kRows / 2);
        EXPECT_EQ(invoice.afterPrintRuns, 0);
        if (c.fileThere)
            EXPECT_EQ(fileText(file), before);
        else
            EXPECT_FALSE(std::filesystem::exists(file));

        // The cancelled run left nothing half done: the next one writes the whole report.
        EXPECT_EQ(produce([](const RunProgress&) { return true; }), RunResult::Completed);
        // The invoice is the same object in both runs, so a 1 here also shows that the cancelled
        // job was not counted.
        EXPECT_EQ(invoice.afterPrintRuns, c.output == Output::Printer ? 1 : 0);
        EXPECT_NE(test::pdfText(file).find("Fizetendő:"), std::string::npos);
    }
}

TEST_F(ProgressTest, PreviewShowsTheProgressAndItsMegseCancels) {
    struct Case {
        const char* name;
        // The two ways a user can stop the run. Both must lead to the same result.
        std::function<void(PreviewWindow&)> stop;
    };
    const Case cases[] = {
        {"Mégse", [](PreviewWindow& w) { test::click(w, "b_megse"); }},
        {"closing the window", [](PreviewWindow& w) { w.close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScriptedDialogs dialogs;
        ui::DialogServiceInstallation installed(dialogs);
        RowSet rows = namedRows(kRows);
        RowList list;
        list.setDataSource(&rows);
        int previewsClosed = 0;
        list.afterPreview = [&](Report&) { ++previewsClosed; };
        ReportPrinter printer(list);
        ReportPreview preview(list, printer);

        // These three start with values that fail the checks below, so the test cannot pass if the
        // timer's code never ran.
        std::string progressText;
        int progressValue = -1;
        bool printable = true;
        // Fires while the pages are still being made, so the run has to let events through. If it
        // did not, the button could not be pressed before the last row.
        QTimer::singleShot(0, [&] {
            PreviewWindow* window = test::openPreview();
            ASSERT_NE(window, nullptr);
            // Text, value and button state are copied out here because the window does not stay
            // open after the stop.
            progressText = window->findChild<QLabel*>("l_progress")->text().toStdString();
            progressValue = window->findChild<QProgressBar*>("pb_progress")->value();
            printable = window->findChild<QPushButton*>("b_print")->isEnabled();
            c.stop(*window);
        });
        // Cancelling the run also ends the wait of the modal call, and the caller learns the
        // reason from the result.
        EXPECT_EQ(preview.show(true), RunResult::Cancelled);
        EXPECT_EQ(progressText.rfind("Készül a lista: ", 0), 0u) << progressText;
        EXPECT_NE(progressText.find(" / 300 sor"), std::string::npos) << progressText;
        EXPECT_GT(progressValue, 0);
        // While the pages are being made there is no complete set to print, so the button is
        // disabled.
        EXPECT_FALSE(printable);
        // Stopped early, closed, and no preview took place.
        EXPECT_LT(list.printedRows, kRows);
        // The window is gone after the cancel; no half-filled preview stays open.
        EXPECT_EQ(test::openPreview(), nullptr);
        // The event stands for a preview that took place, so a cancelled one does not run it.
        EXPECT_EQ(previewsClosed, 0);
        EXPECT_TRUE(dialogs.shown.empty());

        // Not cancelled, the same preview shows every page.
        list.printedRows = 0;
        // The same preview object is used again, which shows that the cancel left no state that
        // stops a later run.
        EXPECT_EQ(preview.show(false), RunResult::Completed);
        // Exactly 300: the second run began at the first row and did not go on from where the
        // cancelled one had stopped.
        EXPECT_EQ(list.printedRows, kRows);
        PreviewWindow* window = test::openPreview();
        ASSERT_NE(window, nullptr);
        EXPECT_GE(window->pages().pages.size(), 3u);
        EXPECT_FALSE(window->findChild<QWidget*>("w_progress")->isVisible());
        EXPECT_TRUE(window->findChild<QPushButton*>("b_print")->isEnabled());
        window->close();
        EXPECT_EQ(previewsClosed, 1);
    }
}

}  // namespace
}  // namespace zerib::report
