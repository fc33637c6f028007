#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

// "Egy cikk forgalma": every document line of one article from the working year on, warehouse
// by warehouse, between an opening row from the article's stock row and a closing row from its
// stored stock. The card statement keeps three marker lines that each refresh overwrites with
// the conditions of the card's switches; the typed codes go in as bound parameters.
namespace zerib::core {
class Td;
}

namespace zerib::db {
class Query;
}

namespace zerib::stock {

// 0 movement card, 1 movement card at average price, 2 accounting card.
inline constexpr int MovementCard = 0;
inline constexpr int AveragePriceCard = 1;
inline constexpr int AccountingCard = 2;

// The opening and closing rows of the card carry these types.
inline constexpr const char* OpeningRowType = "NyK";
inline constexpr const char* ClosingRowType = "ZK";

// The marker lines of the card statement.
inline constexpr const char* Where1Marker = "/* WHERE1 */";
inline constexpr const char* Where2Marker = "/* WHERE2 */";
inline constexpr const char* Where3Marker = "/* WHERE3 */";

// The card statement: opening rows, document lines and closing rows joined by "Union all",
// each part followed by its marker line; parameters qparukod (the article) and ev (the year).
std::vector<std::string> CardStatement();

// The line indexes of the three marker lines; -1 for a missing one.
struct CardMarkers {
    int where1 = -1;
    int where2 = -1;
    int where3 = -1;
};
CardMarkers FindCardMarkers(const std::vector<std::string>& lines);

// What the card's switches and edits hold.
struct CardChoices {
    int kind = MovementCard;
    bool orders = true;            // "Rendelések is"
    bool quotes = false;           // "Ajánlatok is"
    bool stornos = false;          // "Stornók is"
    bool allWarehouses = true;     // "Minden raktár"
    std::string warehouse{};       // the warehouse edit
    bool allCustomers = true;      // "Minden ügyfél"
    bool byGroup = false;          // "1 ügyfélcsoport" rather than "1 ügyfél"
    std::string customer{};        // the customer edit
    std::string groupCustomers{};  // the group's customer codes, each followed by ","
    // One condition line over SZ_RAKTAR beginning with "And", or empty.
    std::string warehouseCondition{};
};

// The texts of the marker lines and the values of the parameters they name.
struct CardFilter {
    std::string openingCondition;  // WHERE1 and WHERE3
    std::string lineCondition;     // WHERE2
    std::vector<std::pair<std::string, std::string>> values;
};
CardFilter BuildCardFilter(const CardChoices& choices);

// Writes the filter into the marker lines, binds the article, the year and the filter's values
// and opens the card.
void OpenCard(db::Query& card, const CardMarkers& markers, const CardFilter& filter,
              const std::string& article, const std::string& year);

// The statement of from, with every value bound to it, into the closed query to.
void CopyCardStatement(db::Query& from, db::Query& to);

// "Select NEV,NEV2 From ARU Where KOD= :kod"
extern const char* const ArticleNamesSql;

// The opening price of the article's stock row in the warehouse: NYITOERT/NYITOMENNY; 0 when
// there is not exactly one such row or its opening quantity is 0.
double OpeningPrice(core::Td& td, const std::string& article, const std::string& warehouse);
// The warehouse's name; empty when there is none.
std::string WarehouseNameOf(core::Td& td, const std::string& code);
// Where the goods of a receiving transfer line came from: the name (or, without one, the code)
// of the warehouse of the sending line with the same number and line number in the version in
// force; empty when none.
std::string SendingWarehouse(core::Td& td, const std::string& number, int lineNo);
// "BIZKELT, BIZTIME" of the document's active header; empty when there is none.
std::string DocumentMadeAt(core::Td& td, const std::string& type, const std::string& number);
// The average cost stored on the card's line: the line of that number in the document's
// version in force (the one the card lists), not one of a retired version.
std::optional<double> LineAverageCost(core::Td& td, const std::string& type,
                                      const std::string& number, int lineNo);

// The running quantity after a row: opening and closing rows restart it at their own
// quantity, any other row adds its quantity in its stock direction.
double NextRunningQuantity(double running, const std::string& type, double quantity, int direction);

}  // namespace zerib::stock
