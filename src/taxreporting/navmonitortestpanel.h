#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zerib::core {
class Td;
}

// The monitor's hidden test panel: one stored document shown as the data file sees it, its data
// file or technical annulment written on demand, a tax number checked, its chain collected.
namespace zerib::taxreporting {

// The types reported online that have a pair, but not "EDI".
inline constexpr const char* kTestPanelTypesSql =
    "SELECT KOD, NEV FROM SZ_BIZTIP WHERE NAVONLINE = 'I' AND KODPARJA IS NOT NULL"
    " AND KODPARJA <> '' AND KOD <> 'EDI' ORDER BY KOD";
inline constexpr const char* kTestDocumentSql =
    "SELECT * FROM FORGFEJ WHERE TIPUS = :tipus AND BIZONYLAT = :bizonylat AND VERZIO = 1";

// The entries of the type list: the code, a blank and the name.
std::vector<std::string> TestPanelTypes(core::Td& td);

// Version 1 of the document of the type list's entry (its first three characters) and number.
struct TestDocument {
    std::string type;
    std::string number;
    std::vector<std::string> lines;  // what the panel shows of it
};
// Nothing when it is not stored (the user is told).
std::optional<TestDocument> LoadTestDocument(core::Td& td, std::string_view typeEntry,
                                             std::string_view number);

// Writes the data file (or with annul its technical annulment) of the loaded document and
// records it in the journal.
void WriteTestFile(core::Td& td, const TestDocument& doc, bool annul);

// "rendben" or "hibás adószám".
std::string CheckTaxNumberText(std::string_view taxNumber, std::string_view country);

// The chain of the entry's type and number as one line.
std::string ChainText(core::Td& td, std::string_view typeEntry, std::string_view number);

}  // namespace zerib::taxreporting
