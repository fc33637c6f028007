/*
 * Prints a layout into a PDF in a temporary folder and reads the text back, and checks prepared
 * pages for lines of text that collide. The constructor sets up the application, the number format
 * and the program folder, so it has to run before a layout is built. Committed print counts are
 * read through a second connection, apart from the PDF text. The collision check works on the
 * prepared pages alone: inkBox() turns each text into the rectangle its letters cover, and
 * overlappingTexts() compares those rectangles pair by pair within a page.
 */
#include "layoutfixture.h"

#include <QPrinter>
#include <cmath>
#include <fstream>

#include "pdftext.h"
#include "platform/db/statement.h"
#include "platform/report/reportprinter.h"
#include "platform/report/textlayout.h"
#include "platform/text/numberformat.h"
#include "printing/ui/documentlayout.h"
#include "uitest.h"

namespace zerib::test {

LayoutFixture::LayoutFixture() {
    uiApplication();
    text::setNumberFormat({'.', ' '});
    td.ProgramPath = dir.path().string() + "/";
}

void LayoutFixture::writeProgramFile(const std::string& name, const std::string& text) {
    // The stream is a temporary, closed at the end of the statement, so the text is on disk when
    // the method returns.
    std::ofstream(dir / name) << text;
}

std::vector<int> LayoutFixture::printCounts(const std::string& type, const std::string& number) {
    // A connection of its own sees only what was committed.
    db::Connection other("counts");
    other.setSettings(td.db1.settings());
    other.connect();
    // Sorting by VERZIO ties the positions in the result to the versions, lowest first. An unknown
    // document gives an empty vector.
    db::Statement s(other,
                    "SELECT NYOMTPELD FROM FORGFEJ WHERE TIPUS = :tipus AND BIZONYLAT = :bizonylat "
                    "ORDER BY VERZIO");
    s.setParam("tipus", type);
    s.setParam("bizonylat", number);
    s.open();
    std::vector<int> counts;
    while (s.fetch()) counts.push_back(static_cast<int>(s.value(0).asInteger()));
    return counts;
}

std::string LayoutFixture::printToPdf(printing::DocumentLayout& layout, const std::string& name) {
    const std::filesystem::path pdf = dir / (name + ".pdf");
    QPrinter& printer = layout.printer().printer();
    // The output is redirected before Print(), on the printer the layout itself owns.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf.string()));
    // A failed expectation does not stop the method, so the PDF is still read and the test goes
    // on. exportedText() builds its path in the same way, so one name used for both means one
    // file.
    EXPECT_EQ(layout.Print(), report::RunResult::Completed);
    return pdfText(pdf);
}

std::string LayoutFixture::exportedText(printing::DocumentLayout& layout, const std::string& name) {
    const std::filesystem::path pdf = dir / (name + ".pdf");
    EXPECT_EQ(layout.ExportPdf(pdf), report::RunResult::Completed);
    return pdfText(pdf);
}

std::string textOf(const report::PreparedReport& pages, const std::string& element) {
    std::vector<std::string> texts = textsOf(pages, element);
    return texts.empty() ? std::string() : texts.front();
}

std::string squeezed(const std::string& text) {
    std::string out;
    for (char c : text) {
        const bool blank = c == ' ' || c == '\t';
        // A blank is dropped when the last character written is already a space, so "a", space,
        // tab, "b" becomes "a b". Leading blanks shrink to one space, and line breaks are kept.
        if (blank && !out.empty() && out.back() == ' ') continue;
        out.push_back(blank ? ' ' : c);
    }
    return out;
}

report::Box inkBox(const report::TextItem& item) {
    const std::string& text = item.text;
    const std::size_t first = text.find_first_not_of(' ');
    // A text of spaces alone has no ink. Its zero width makes overlappingTexts() skip it.
    if (first == std::string::npos) return {item.box.left, item.box.top, 0, 0};
    const std::size_t last = text.find_last_not_of(' ');
    // Alignment places the whole text, outer spaces included, so the full width is needed beside
    // the ink width. With a box from 100 to 150 and a text 70 wide, right alignment starts at 80
    // and centring at 90, both left of the box.
    const double whole = report::textWidth(text, item.font);
    const double before = report::textWidth(std::string_view(text).substr(0, first), item.font);
    const double ink =
        report::textWidth(std::string_view(text).substr(first, last - first + 1), item.font);
    double start = item.box.left;
    if (item.align == report::Align::Right) start = item.box.right() - whole;
    if (item.align == report::Align::Center) start = item.box.left + (item.box.width - whole) / 2;
    return {start + before, item.box.top, ink, report::lineHeight(item.font)};
}

std::vector<std::string> overlappingTexts(const report::PreparedReport& pages) {
    // Two texts side by side keep at least a unit of paper between them, so a label and its
    // value, or two figures, never read as one.
    constexpr double kSlack = -1;
    // A positive result is the shared length, a negative one the gap: 10..20 against 25..30 gives
    // -5.
    const auto overlap = [](double a1, double a2, double b1, double b2) {
        return std::min(a2, b2) - std::max(a1, b1);
    };
    std::vector<std::string> found;
    for (std::size_t p = 0; p < pages.pages.size(); ++p) {
        std::vector<std::pair<const report::TextItem*, report::Box>> inks;
        for (const report::TextItem* item : pages.pages[p].texts())
            if (report::Box ink = inkBox(*item); ink.width > 0) inks.emplace_back(item, ink);
        // Starting j after i reports a pair once and never compares a text with itself.
        for (std::size_t i = 0; i < inks.size(); ++i)
            for (std::size_t j = i + 1; j < inks.size(); ++j) {
                const report::Box& a = inks[i].second;
                const report::Box& b = inks[j].second;
                // A line of text is taller than its letters (room for accents above, descenders
                // below): a third of a line may reach into the next row of a tight block.
                const double lines = 0.35 * std::min(a.height, b.height);
                // Both directions must collide for a report. Sideways, a gap of 0.5 gives -0.5 and
                // counts, while a gap of 1 passes. For heights 10 and 12 the vertical limit is
                // 3.5, so sharing 3 units passes and sharing 4 does not.
                if (overlap(a.left, a.right(), b.left, b.right()) <= kSlack ||
                    overlap(a.top, a.bottom(), b.top, b.bottom()) <= lines)
                    continue;
                const auto where = [](const report::Box& ink) {
                    return " [" + std::to_string(int(ink.left)) + ".." +
                           std::to_string(int(std::ceil(ink.right()))) + " y " +
                           std::to_string(int(ink.top)) + "]";
                };
                found.push_back("page " + std::to_string(p + 1) + ": '" + inks[i].first->element +
                                "' \"" + inks[i].first->text + "\"" + where(a) + " over '" +
                                inks[j].first->element + "' \"" + inks[j].first->text + "\"" +
                                where(b));
            }
    }
    return found;
}

}  // namespace zerib::test
