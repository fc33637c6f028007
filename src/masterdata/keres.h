#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zerib::core {
class Td;
}

namespace zerib::db {
class Query;
}

// The statements of the generic search form ("Akármi keresése"): a text part in a column of
// the article or customer table, an article by a partner's code, an article by barcode. What
// the user typed travels as bound values, never inside the statement's text.
namespace zerib::masterdata {

// A statement and the values of its parameters, by name.
struct SearchStatement {
    std::string sql;
    std::vector<std::pair<std::string, std::string>> params;
};

struct TextSearch {
    std::string table;                      // "ARU" or "UGYFEL"
    std::vector<std::string> columnFields;  // entry 0 is the key field
    int columnIndex = 0;
    std::string text;
    std::string mode = "K";   // "E" at the beginning, "K" anywhere, "V" at the end
    std::string order = "O";  // "O" by the column, "K" by the key field
    bool caseMatters = false;
    std::string groups;  // comma list of article groups; empty: every group
};

// The LIKE pattern of the text for a mode.
std::string SearchPattern(std::string_view mode, std::string_view text);

// The text search. The table and the columns must be columns of the table (db::DatabaseError
// otherwise), so nothing but a checked name reaches the statement.
SearchStatement TextSearchStatement(core::Td& td, const TextSearch& search);

struct PartnerCodeSearch {
    std::string code;
    bool exact = true;
    bool withPrices = true;
    bool secondCode = false;  // the firm keeps a second partner code (ARUIKOD.MGBKOD)
};
SearchStatement PartnerCodeStatement(const PartnerCodeSearch& search);

// A barcode as the reader of the form takes it: upper case, every "Ö" a zero (a keyboard
// with the Hungarian layout gives "Ö" where the zero key is).
std::string CorrectedBarcode(std::string_view text);

enum class BarcodeMatch { Exact, Beginning, Anywhere };
SearchStatement BarcodeStatement(std::string_view barcode, BarcodeMatch match);

// Closes the query, gives it the statement and its values, opens it.
void OpenSearch(db::Query& query, const SearchStatement& statement);

}  // namespace zerib::masterdata
