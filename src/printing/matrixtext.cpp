/*
 * Turns a document's screen text into pages and into bytes for the printer or a file. A builder,
 * picked by ChooseMatrixBuilder, appends to ScreenLines, keeps LinesOnPage up to date and calls
 * BreakPageIfFull before a row. TranslateMarkup then fills PrinterLines and puts printer codes
 * into ScreenLines. PrintedBytes and the printer form of SavedBytes read PrinterLines, so they
 * give no text until TranslateMarkup has run.
 */
#include "matrixtext.h"

#include <array>
#include <fstream>
#include <stdexcept>

#include "core/altproccodes.h"
#include "core/docroutines.h"
#include "matrixcodes.h"
#include "platform/text/codepage.h"
#include "platform/text/utf8.h"
#include "platform/text/wholefile.h"

namespace zerib::printing {
namespace {

// The words the screen line shows as codes, in the order they are replaced.
constexpr std::array<const char*, 10> kScreenWords{"KIEMELTBE", "KIEMELTKI", "CONDBE", "CONDKI",
                                                   "LAPDOB",    "ALAP",      "CPI12",  "CPI10",
                                                   "MAGASBE",   "MAGASKI"};

// Windows-1250 has no box-drawing characters, so screenLineBytes writes these bytes directly. A
// frame character absent from this table would go through the letter conversion instead.
constexpr std::array<std::pair<char32_t, char>, 8> kFrames{{{U'─', '\xC4'},
                                                            {U'│', '\xB3'},
                                                            {U'┬', '\xC2'},
                                                            {U'┴', '\xC1'},
                                                            {U'┌', '\xDA'},
                                                            {U'┐', '\xBF'},
                                                            {U'└', '\xC0'},
                                                            {U'┘', '\xD9'}}};

// The search resumes after the inserted code, so a code containing the word is not replaced again.
// The word must not be empty, as an empty one is found at every position.
void replaceAll(std::string& text, const std::string& word, const std::string& code) {
    for (std::size_t at = text.find(word); at != std::string::npos;
         at = text.find(word, at + code.size()))
        text.replace(at, word.size(), code);
}

std::string documentWord(const std::string& docType) {
    if (docType == "EBN" || docType == "EBK") return "számla";
    if (docType == "EBF") return "komissió lista";
    if (docType == "EBS") return "szállítólevél";
    if (docType == "VBS") return "szállítólevél visszáru";
    return "bizonylat";
}

// Letters collect in a run that is converted whenever a frame character interrupts it: "A│B" gives
// A, byte 0xB3, B.
std::string screenLineBytes(const std::string& line) {
    std::string out;
    std::u32string run;
    const auto flush = [&] {
        out += text::fromUtf8(text::encodeUtf8(run), text::CodePage::Windows1250);
        run.clear();
    };
    for (char32_t c : text::decodeUtf8(line)) {
        char frame = 0;
        for (const auto& [character, byte] : kFrames)
            if (character == c) frame = byte;
        // Zero can mean "no frame" because no byte in kFrames is zero.
        if (frame == 0) {
            run += c;
            continue;
        }
        flush();
        out += frame;
    }
    // Writes the letters after the last frame character.
    flush();
    return out;
}

}  // namespace

// Dates compare as text, which follows the calendar because "yyyy.mm.dd" has fixed-width parts,
// largest first. EBK of 2012.11.18 gets Receipt, of 2012.11.19 Invoice; an empty date sorts first
// and gets Receipt.
MatrixBuilder ChooseMatrixBuilder(std::string_view docType, std::string_view docDate) {
    if (docType == "EBK" || docType == "VBK")
        return docDate < "2012.11.19" ? MatrixBuilder::Receipt : MatrixBuilder::Invoice;
    if (docType == "EBN" || docType == "VBN" || docType == "VBV") return MatrixBuilder::Invoice;
    if (docType == "EBY" || docType == "VBY") return MatrixBuilder::Receipt;
    if (docType == "EBF" || docType == "MR-") return MatrixBuilder::PickingList;
    if (docType == "EBS" || docType == "VBS") return MatrixBuilder::DeliveryNote;
    return MatrixBuilder::None;
}

// Run it once for each built text: ScreenLines are changed in place, so a second run would make
// the printer lines from text whose words are already codes.
void MatrixText::TranslateMarkup() {
    PrinterLines.clear();
    for (std::string& line : ScreenLines) {
        PrinterLines.push_back(core::HungarianToCP852(line));
        for (const char* word : kScreenWords) replaceAll(line, word, MatrixCode(word));
    }
}

void MatrixText::BreakPageIfFull(core::Td& td) {
    // With a reserve of 20, a page holding 46 lines still takes the row, one holding 47 breaks.
    if (LinesOnPage + FooterReserve <= MatrixPageLines) return;
    const std::string word = documentWord(DocTypeCode);
    const std::string page = std::to_string(NextPageNumber);
    std::string header = MatrixCode("CONDKI") + MatrixCode("LAPDOB") + DocTypeCode + " ";
    if (DocVersion < 0) {
        header += DocNumberList + " sz. " + word + "k folytatása " + page + ". oldal";
    } else {
        std::string displayed;
        core::DisplayInvoiceNumber(td, DocNumber, displayed);
        header += DocNumber + "             A " + MatrixCode("KIEMELTBE") + displayed +
                  MatrixCode("KIEMELTKI") + " sz. " + word + " folytatáa" + "             " + page +
                  ". oldal";
    }
    ScreenLines.push_back(header + MatrixCode("CONDBE"));
    // The second line is added for each type, so the continuation header has a constant height.
    ScreenLines.push_back(DocTypeCode == "EBF" ? MatrixCode("CONDKI") : std::string());
    ++NextPageNumber;
    LinesOnPage = 3;
}

std::string MatrixText::PrintedBytes(bool labels, bool formFeed) const {
    std::string out;
    // The test for empty matters: the size is unsigned, and 0 - 1 would wrap to a huge count.
    const std::size_t count =
        labels && !PrinterLines.empty() ? PrinterLines.size() - 1 : PrinterLines.size();
    for (std::size_t i = 0; i < count; ++i) out += PrinterLines[i] + "\r\n";
    if (formFeed) out += MatrixCode("LAPDOB");
    return out;
}

std::string MatrixText::SavedBytes(bool printerText) const {
    std::string out;
    if (printerText)
        for (const std::string& line : PrinterLines) out += line + "\r\n";
    else
        for (const std::string& line : ScreenLines) out += screenLineBytes(line) + "\r\n";
    return out;
}

std::string MatrixText::ProposedFileName() const {
    return DocTypeCode + "_" + DocNumber + "_" + std::to_string(DocVersion) + ".TXT";
}

void SaveMatrixText(const MatrixText& text, bool printerText, const std::filesystem::path& file) {
    const std::string bytes = text.SavedBytes(printerText);
    text::WriteWholeFile(file, bytes);
}

}  // namespace zerib::printing
