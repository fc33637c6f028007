#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The text of one document for a dot-matrix printer: the screen text the builders write, the
// printer text made from it, the 66-line page with its continuation headers, and the bytes
// that go to the printer or into a saved file. No widgets: the form shows it, builders and
// tests use it directly.
namespace zerib::core {
class Td;
}

namespace zerib::printing {

inline constexpr int MatrixPageLines = 66;

// The builder a document type gets, by its document date as "yyyy.mm.dd".
enum class MatrixBuilder { None, Invoice, Receipt, DeliveryNote, PickingList };
MatrixBuilder ChooseMatrixBuilder(std::string_view docType, std::string_view docDate);

class MatrixText {
  public:
    // Screen lines are UTF-8 with the frames as box-drawing characters (─ │ ┬ ┴ ┌ ┐ └ ┘) and
    // the printer codes embedded; printer lines are their code page 852 bytes.
    std::vector<std::string> ScreenLines;
    std::vector<std::string> PrinterLines;

    std::string DocTypeCode;
    std::string DocNumber;      // with several documents, the first one's
    std::string DocNumberList;  // several documents: their numbers joined by ","
    int DocVersion = 0;         // -1: several documents
    bool IsPreview = false;
    bool ShowPrices = false;
    bool ShowDiscount = false;

    int LinesOnPage = 0;
    int FooterReserve = 0;
    int NextPageNumber = 2;
    int RowNumber = 0;

    // The printer text from the screen text. Each line is converted first and the control
    // words are replaced in the screen line afterwards, so a word that came from data or a
    // text file prints as written while the screen shows its code.
    void TranslateMarkup();

    // Before a row: when the row area of the page is full, the continuation header of the
    // next page and the line after it are appended and the page count starts again at 3.
    // td gives the displayed document number.
    void BreakPageIfFull(core::Td& td);

    // What goes to the printer: each printer line with CR LF. Labels leave out the last
    // line; a form feed follows without a line end when asked.
    std::string PrintedBytes(bool labels, bool formFeed) const;

    // What a saved file holds, lines ending in CR LF: the printer text, or the screen text
    // with its letters in Windows-1250 and its frames as their code page 852 bytes, the bytes
    // older files of this kind hold.
    std::string SavedBytes(bool printerText) const;

    // type "_" number "_" version ".TXT"; several documents have "-1" as version.
    std::string ProposedFileName() const;
};

// Writes the saved bytes into the file; raises std::runtime_error when it cannot.
void SaveMatrixText(const MatrixText& text, bool printerText, const std::filesystem::path& file);

}  // namespace zerib::printing
