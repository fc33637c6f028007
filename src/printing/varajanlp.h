#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "printing/layoutframe.h"

namespace zerib::core {
class Td;
}

// The rules of the quotes with a picture (and a long description) of every article that need
// no drawing: their lines, which picture and description file a line takes, the second name's
// digit rule, the forint price line and the customer's own article code.
namespace zerib::printing {

// The lines with their articles' units, codes, picture names and volumes, and the
// description file names when asked for.
std::vector<std::string> PictureQuoteLinesSql(const DocKey& key, bool withDescriptions);

inline constexpr const char* kNoPictureFile = "NOPICT.JPG";

// The picture of an article from the picture folder: its own file when there is one, else
// the folder's "no picture" file (which may be missing as well).
std::filesystem::path QuotePictureFile(const std::string& pictureFolder,
                                       const std::string& pictureName);

// The long description of an article, one entry per line of its text file in the picture
// folder, every line kept; nothing when the article names no file or the file is not there.
std::optional<std::vector<std::string>> QuoteDescriptionLines(const std::string& pictureFolder,
                                                              const std::string& fileName);

// A second name beginning with a digit from 2 to 9 is an internal note, not printed.
bool ShowsSecondArticleName(std::string_view secondName);

// The forint price under the currency prices: asked for, and only on a quote in a currency.
bool ShowsForintPriceLine(bool asked, std::string_view currency);
std::string ForintPriceText(std::string_view printedPrice);

// The customer group's own code of an article at a date (ARUIKOD through Td.q_aruikod);
// empty without one.
std::string CustomerArticleCode(core::Td& td, const std::string& article, const std::string& group,
                                const std::string& date);

}  // namespace zerib::printing
