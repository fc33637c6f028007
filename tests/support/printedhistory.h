#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "amountwords.h"

namespace zerib::core {
class Td;
}

// A stored document as the customer gets it: printed through the print routine (the print
// dialog's own dispatch to the layout the document's type and currency call for) into a PDF
// read back by pdftotext, and its dot-matrix text; and the figures read back from either.
namespace zerib::test::history {

// What a printout states, read back from its text.
struct PrintedFigures {
    bool payableFound = false;
    double payable = 0;                  // the figure after "Fizetendő"
    std::optional<double> words;         // the "azaz" line read back as a number
    std::string wordsText;               // that line as printed
    std::vector<std::pair<std::string, std::pair<double, double>>> rates;  // code: base, VAT
    // Each line as printed: article code, quantity and net value.
    struct Line {
        std::string article;
        double quantity = 0, net = 0;
    };
    std::vector<Line> lines;
};

class DocumentPrinter {
  public:
    explicit DocumentPrinter(core::Td& td);
    ~DocumentPrinter();
    DocumentPrinter(const DocumentPrinter&) = delete;
    DocumentPrinter& operator=(const DocumentPrinter&) = delete;

    // The document printed once by the print routine into a PDF: pdftotext's text in layout
    // mode; empty when the routine printed nothing.
    std::string page(const std::string& type, const std::string& number, int version);
    // The dot-matrix invoice's screen lines, printer codes taken out.
    std::vector<std::string> matrix(const std::string& type, const std::string& number,
                                    int version);

  private:
    struct Parts;
    core::Td& td_;
    std::unique_ptr<Parts> parts_;
};

// The page's figures: the payable after "Fizetendő", the words after "azaz", the VAT table's
// rows (a base, a code with "%" and a tax on one line below the table's caption) and the item
// rows (a row number and the article code, the quantity; the net under it).
PrintedFigures PageFigures(const std::string& text);
// The dot-matrix text's figures.
PrintedFigures MatrixFigures(const std::vector<std::string>& lines);

// A printed figure: thousand separators (blanks, commas) dropped; nullopt when not a number.
std::optional<double> PrintedNumber(std::string text);

}  // namespace zerib::test::history
