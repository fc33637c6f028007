#include "layoutfixture.h"

#include <QPrinter>
#include <fstream>

#include "pdftext.h"
#include "platform/db/statement.h"
#include "platform/report/reportprinter.h"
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
    std::ofstream(dir / name) << text;
}

std::vector<int> LayoutFixture::printCounts(const std::string& type, const std::string& number) {
    // A connection of its own sees only what was committed.
    db::Connection other("counts");
    other.setSettings(td.db1.settings());
    other.connect();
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
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf.string()));
    EXPECT_EQ(layout.Print(), report::RunResult::Completed);
    return pdfText(pdf);
}

std::string LayoutFixture::exportedText(printing::DocumentLayout& layout, const std::string& name) {
    const std::filesystem::path pdf = dir / (name + ".pdf");
    EXPECT_EQ(layout.ExportPdf(pdf), report::RunResult::Completed);
    return pdfText(pdf);
}

std::vector<std::string> textsOf(const report::PreparedReport& pages, const std::string& element) {
    std::vector<std::string> out;
    for (const report::PreparedPage& page : pages.pages)
        for (const report::TextItem* item : page.textsOf(element)) out.push_back(item->text);
    return out;
}

std::string textOf(const report::PreparedReport& pages, const std::string& element) {
    std::vector<std::string> texts = textsOf(pages, element);
    return texts.empty() ? std::string() : texts.front();
}

std::string squeezed(const std::string& text) {
    std::string out;
    for (char c : text) {
        const bool blank = c == ' ' || c == '\t';
        if (blank && !out.empty() && out.back() == ' ') continue;
        out.push_back(blank ? ' ' : c);
    }
    return out;
}

}  // namespace zerib::test
