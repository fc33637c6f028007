#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zerib::core {
class Td;
}

// The limits of a sales line: the minimum price from the average cost or the purchase price
// and the article group's margin, the discount limits, and the free stock a line may issue.
// The rules only answer; the entry form shows their messages and asks their questions.
namespace zerib::documents {

inline constexpr const char* kGivenAwayText = "Ne adja már ingyen ....";

// The minimum sale price in forints of an article sold from a warehouse: the average cost plus
// the group's minimum margin, or the purchase price of the price row plus it (the group's
// MINIMAR 'BESZAR', no stock row or an average cost of nothing).
double MinimumPrice(core::Td& td, const std::string& article, const std::string& warehouse,
                    double purchaseMinimum);

// What the minimum-price rule says of a line.
struct PriceVerdict {
    bool passes = true;
    std::string message;  // shown (or asked) when the line does not pass
    bool mayAsk = false;  // a question may let it pass
};
struct PriceCheck {
    std::string code;
    double listPrice = 0;                 // INPUTAR
    double discountPct = 0;               // ENGEDMENY
    double docDiscountPct = 0;            // header ENGEDSZAZ2
    double minimum = 0;                   // in forints
    double rate = 1;                      // header ARFOLYAM
    std::optional<double> raiseOnlyBase;  // 'E+': the price it may only be raised from
    bool anyPrice = false;                // the customer passes any price
    bool askingMode = false;              // CEG.LEHETOLCSO or the warehouse's KACAT
};
PriceVerdict CheckPrice(const PriceCheck& check);

// The article group's code and its maximum discount (none when the group gives no maximum).
struct GroupDiscountLimit {
    std::string group;
    std::optional<double> maximum;
};
GroupDiscountLimit ArticleGroupDiscountLimit(core::Td& td, const std::string& article);

// The discount a line may keep in the lower-only mode ('E-').
struct DiscountVerdict {
    bool passes = true;
    std::string message;
};
DiscountVerdict CheckLowerOnlyDiscount(const std::string& code, double discountPct, double base);

// The free stock (on hand less reserved) of an article in a warehouse; 0 without a row.
double FreeStockAt(core::Td& td, const std::string& warehouse, const std::string& article);

// The free stock of an article per warehouse of the own site (a warehouse without a site counts
// as the own one); the condition line (the last but one) is empty for every warehouse or
// kStockShownOnly.
extern const std::vector<std::string> kSelectStockPanel;
inline constexpr const char* kStockShownOnly = "AND SZ_RAKTAR.KESZLETKELL='I'";

// The warehouse of a line: another site's warehouse, or the delivering warehouse of a transfer
// as its receiving one, refused with its message; empty when it passes.
struct WarehouseVerdict {
    bool passes = true;
    std::string message;
};
WarehouseVerdict CheckLineWarehouse(const std::string& warehouseSite, const std::string& ownSite,
                                    const std::string& code, const std::string& typeSequence,
                                    const std::string& headerWarehouse);
inline constexpr const char* kNotOwnSite = "A raktár másik telephelyen (";
inline constexpr const char* kSameWarehouses = "Az átvevő és az átadó raktár nem lehet ugyanaz.";

// What the checks of every line look up, read for a whole document in one statement when a
// walk over its lines starts: the warehouse each stored line names, whether its article is kept
// in stock, and the article's free stock in that warehouse. Codes are keyed as the lines hold
// them, trimmed. A code no stored line holds (a line not yet written) is not answered here: the
// caller reads it on its own, as outside a walk.
class DocumentLineLookups {
  public:
    struct Warehouse {
        bool found = false;  // the code names a warehouse
        std::string site, name;
        std::string kacat;  // KACAT as stored
    };
    DocumentLineLookups(core::Td& td, const std::string& tipus, const std::string& bizonylat,
                        int verzio);
    const Warehouse* warehouse(const std::string& code) const;
    std::optional<bool> stocked(const std::string& article) const;
    std::optional<double> freeStock(const std::string& warehouse, const std::string& article) const;

  private:
    std::map<std::string, Warehouse> warehouses_;
    std::map<std::string, bool> stocked_;
    std::map<std::pair<std::string, std::string>, double> free_;  // by warehouse and article
};

// The shortage message of a line issuing more than is free.
std::string ShortageText(const std::string& warehouse, const std::string& article, double more,
                         double free);

}  // namespace zerib::documents
