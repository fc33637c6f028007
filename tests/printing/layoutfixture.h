#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "datfixture.h"
#include "docrows.h"
#include "platform/report/pages.h"
#include "reporttexts.h"
#include "tempdir.h"

namespace zerib::printing {
class DocumentLayout;
}

namespace zerib::test {

// The demo company's data module with the application object the layouts draw with, a
// program folder of its own for the text files, and readers of what a layout printed.
class LayoutFixture : public TdFixture {
  protected:
    LayoutFixture();

    // A text file in the program folder.
    void writeProgramFile(const std::string& name, const std::string& text);
    // The stored NYOMTPELD of every version of a document, by version.
    std::vector<int> printCounts(const std::string& type, const std::string& number);
    // Prints one run of the layout into a PDF file through its printer, as a real print
    // (the after-print event runs), and returns what pdftotext reads from it.
    std::string printToPdf(printing::DocumentLayout& layout, const std::string& name);
    // A run exported as PDF and read back with pdftotext.
    std::string exportedText(printing::DocumentLayout& layout, const std::string& name);

    TempDir dir;
};

// The first text of the element; empty when it printed nothing.
std::string textOf(const report::PreparedReport& pages, const std::string& element);
// Runs of blanks collapsed into one, so the text pdftotext lays out can be searched.
std::string squeezed(const std::string& text);

// Where the ink of a printed line lies on the page: its text measured in its font and placed
// by its alignment (texts are not clipped to their box, so a long value runs out of it), from
// the first to the last visible character, one line high.
report::Box inkBox(const report::TextItem& item);
// Every pair of printed lines on the pages whose ink overlaps or touches, one description a pair
// ("page 1: 'qrdb_kshkod' \"82054000\" [58..96 y 120] over ..."); empty when
// every text can be read.
std::vector<std::string> overlappingTexts(const report::PreparedReport& pages);

}  // namespace zerib::test
