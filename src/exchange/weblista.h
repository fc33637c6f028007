#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/worktable.h"
#include "exchange/qexport.h"

namespace zerib::core {
class Td;
}

// The web shop's catalogue: the active articles as a product list and the categories they
// fall into as a category list, in the shop's import layout, as a workbook or as a "~"-quoted
// text with "^" between the values. The products are gathered into a per-user work table
// first; both lists are read from it.
namespace zerib::exchange {

inline constexpr const char* WeblistaCaption = "Cikk lista a WEB-re";
inline constexpr const char* WeblistaOverwriteText = "A meglevő fájlokat felülírjuk!";
inline constexpr const char* WeblistaQuestion = "Indulhat az adatküldés ?";
inline constexpr const char* WeblistaNoProductFileText = "Adja meg a termék export fájl nevét!";
inline constexpr const char* WeblistaNoCategoryFileText =
    "Adja meg a termékcsoport export fájl nevét!";
// The shop's picture folders, joined to the picture names as they are.
inline constexpr const char* WeblistaLargePicturePrefix = "images/termekek/nagy/";
inline constexpr const char* WeblistaSmallPicturePrefix = "images/termekek/kicsi/";
inline constexpr const char* WeblistaEdition = "GASKELO";

// Which articles go: the active ones of the listed article groups and main groups (comma
// lists of codes, a trailing comma allowed; an empty list does not narrow).
struct WebListFilter {
    std::string Groups;
    std::string MainGroups;
};

struct WebPicturePrefixes {
    std::string Large = WeblistaLargePicturePrefix;
    std::string Small = WeblistaSmallPicturePrefix;
};

// The selected articles' count, shown as "<n> db. termék".
int WebArticleCount(core::Td& td, const WebListFilter& filter);
std::string WebArticleCountText(int count);

// "Product_Export_yyyy_mm_dd" and "Category_details_exportyyyy_mm_dd" of a "yyyy.mm.dd" day.
// They carry no extension, so a run with them writes nothing until one is chosen.
std::string WebProductDefaultName(std::string_view day);
std::string WebCategoryDefaultName(std::string_view day);

// The kind of file a name asks for: the three characters after its last point, upper-cased
// ("XLS" a workbook, "CSV" the text file).
std::string WebFileKind(std::string_view fileName);

// The work table of the session's runs, and the files written from it.
class WebListWorkTable {
  public:
    explicit WebListWorkTable(core::Td& td);

    // Empties the table (making it on the first run) and fills it with one row per selected
    // article in code order, in one transaction. Returns the number of rows.
    int FillProducts(const WebListFilter& filter, const WebPicturePrefixes& prefixes,
                     const ExportProgress& progress = {});
    bool Filled() const { return filled_; }
    const std::string& Name() const { return table_.Name(); }

    std::string ProductSelect() const;
    std::string CategorySelect() const;

    // Write the list by the file's kind, replacing an existing file; false when the kind is
    // neither a workbook nor a text file and nothing was written.
    bool WriteProducts(const std::string& fileName);
    bool WriteCategories(const std::string& fileName);

  private:
    bool write(const std::string& select, const std::string& fileName, bool products);
    core::Td& td_;
    core::ReportWorkTable table_;
    bool filled_ = false;
};

// One run of the form, after the user agreed to it.
struct WebExportRequest {
    bool Products = true;
    std::string ProductFile;
    bool Categories = false;
    std::string CategoryFile;
    WebListFilter Filter;
    WebPicturePrefixes Prefixes;
};
struct WebExportResult {
    std::string Refused;                // a missing file name; the run stopped there
    std::vector<std::string> Messages;  // files of an unknown kind, not written
};

// Products first, then categories. A category run before any product run of the session fills
// the work table with the selection first, so the categories are complete.
WebExportResult RunWebExport(WebListWorkTable& table, const WebExportRequest& request,
                             const ExportProgress& progress = {});

// "A(z) <name> fájl nem készült el: ..." for a file of an unknown kind.
std::string WebUnknownKindText(std::string_view fileName);

}  // namespace zerib::exchange
