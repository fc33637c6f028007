#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "datfixture.h"
#include "docrows.h"
#include "platform/report/pages.h"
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

// The texts one element printed, page after page.
std::vector<std::string> textsOf(const report::PreparedReport& pages, const std::string& element);
// The first text of the element; empty when it printed nothing.
std::string textOf(const report::PreparedReport& pages, const std::string& element);
// Runs of blanks collapsed into one, so the text pdftotext lays out can be searched.
std::string squeezed(const std::string& text);

}  // namespace zerib::test
