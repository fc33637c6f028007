/*
 * Gathers what a quote with pictures needs beyond the plain one: its lines, picture files,
 * description texts and the customer's own article codes, with small rules for what prints. A
 * picture that can't be found is replaced by a substitute, while a missing description is reported
 * as no value.
 */
#include "printing/varajanlp.h"

#include <system_error>

#include "core/dat.h"
#include "core/textfile.h"
#include "platform/text/utf8.h"
#include "printing/vszallev.h"

namespace zerib::printing {

namespace {

// The error_code overload makes a path that can't be examined count as no file instead of throwing
// in the middle of a print.
bool isFile(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

}  // namespace

std::vector<std::string> PictureQuoteLinesSql(const DocKey& key, bool withDescriptions) {
    return {"SELECT FORGSOR.*, ARU.M_EGYSEG, ARU.GYARIKOD, ARU.SZKOD, ARU.KEPNEV, ARU.ENERGOSZT,",
            withDescriptions ? "  ARU.TERFOGAT, ARU.LEIRASNEV" : "  ARU.TERFOGAT",
            LinesWithArticles(),
            LinesWithArticlesWhere(key), "ORDER BY FORGSOR.TETELSOR"};
}

std::filesystem::path QuotePictureFile(const std::string& pictureFolder,
                                       const std::string& pictureName) {
    const std::string name = text::trim(pictureName);
    if (!name.empty()) {
        // Folder and name are joined as plain text, so pictureFolder must already end with a
        // separator.
        const std::filesystem::path own = pictureFolder + name;
        if (isFile(own)) return own;
    }
    return pictureFolder + kNoPictureFile;
}

// No value means a blank name or a file that is missing or can't be read; an empty file gives an
// empty list instead.
std::optional<std::vector<std::string>> QuoteDescriptionLines(const std::string& pictureFolder,
                                                              const std::string& fileName) {
    const std::string name = text::trim(fileName);
    if (name.empty() || !isFile(pictureFolder + name)) return std::nullopt;
    const std::optional<std::string> content = core::ReadLocalText(pictureFolder + name);
    if (!content) return std::nullopt;
    std::vector<std::string> lines;
    std::string_view rest = *content;
    while (!rest.empty()) {
        // Both line endings work: "a\r\nb\n" gives "a" and "b", and the closing newline adds no
        // empty line. Blank lines in between are kept.
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.emplace_back(line);
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return lines;
}

bool ShowsSecondArticleName(std::string_view secondName) {
    const std::string name = text::trim(secondName);
    // A name starting with 2 to 9 is held back, so "25 cm" is hidden but "1 kg" shows. The empty
    // test must come first, as front() needs a character.
    return name.empty() || name.front() < '2' || name.front() > '9';
}

bool ShowsForintPriceLine(bool asked, std::string_view currency) {
    return asked && IsDeliveryNoteCurrency(currency);
}

std::string ForintPriceText(std::string_view printedPrice) {
    return std::string(printedPrice) + " HUF";
}

std::string CustomerArticleCode(core::Td& td, const std::string& article, const std::string& group,
                                const std::string& date) {
    db::Query& codes = td.q_aruikod;
    core::Td::OpenQueryParams(codes, {"arukod", "ugyfel", "mikortol"}, false,
                              {article, group, date});
    // The code is copied out before the shared query closes; with several matching rows the first
    // one counts.
    std::string code = codes.IsEmpty() ? "" : codes.FieldByName("PARUKOD").AsString();
    codes.Close();
    return code;
}

}  // namespace zerib::printing
