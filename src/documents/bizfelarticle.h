#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zerib::core {
class Td;
}

// The ways a line's article is found besides its own code: a scanned barcode, the partner's
// article code, whether the customer's group lists the article; and what the bulk commands
// take: the stock rows of a warehouse and the components of a product.
namespace zerib::documents {

// A barcode as the scanner typed it, upper-cased: a scanner on a Hungarian keyboard types "Ö"
// for every zero.
std::string ScannedBarcode(std::string_view typed);

// The article of a barcode; none for an unknown one.
std::optional<std::string> ArticleOfBarcode(core::Td& td, const std::string& barcode);

// The article of a partner's article code. A code listed for several customer groups takes the
// listing of the document's group when there is one, else the newest listing.
std::optional<std::string> ArticleOfPartnerCode(core::Td& td, const std::string& partnerCode,
                                                const std::string& customerGroup);

// Whether the customer group lists the article at the date.
bool ArticleListed(core::Td& td, const std::string& article, const std::string& customerGroup,
                   const std::string& date);

// Which stock rows of a warehouse the whole-stock command takes.
enum class StockChoice { Negative = 0, Positive = 1, All = 2 };
struct StockRow {
    std::string article;
    double free = 0;  // RAKTARON - FOGLALVA
    double averageCost = 0;
};
// The warehouse's stock rows of existing articles, by article code.
std::vector<StockRow> WarehouseStock(core::Td& td, const std::string& warehouse,
                                     StockChoice choice);

struct Component {
    std::string article;  // ALK_KOD
    double quantity = 0;  // per product
};
std::vector<Component> ProductComponents(core::Td& td, const std::string& product);

// The article's own columns a bulk line takes, and its first barcode.
inline constexpr const char* kSelectBulkArticle =
    "select AFAKULCS, NEV, NEV2, GYARIKOD, JELLEG, AKTIV, CS_EGYSEG, CS_EGYSEG2, CS_EGYSEG3 from "
    "ARU where ARU.KOD = :kod";
inline constexpr const char* kSelectFirstBarcode =
    "Select First 1 VONALKOD From ARUEAN Where ARUKOD = :arukod";

// The gross and the deducted part of an advance invoice, for the data check.
inline constexpr const char* kSelectAdvanceAmounts =
    "SELECT BRUTTO, ELOLEGBESZ FROM FORGFEJ WHERE TIPUS = :tipus AND BIZONYLAT = :bizonylat";

}  // namespace zerib::documents
