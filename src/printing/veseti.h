#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "printing/layoutframe.h"

// The rules of the consignment contract layout that need no drawing. The contract selects
// its document by type and number; the version read is the one in force (DocKeyCondition).
namespace zerib::printing {

// ---- statements
std::vector<std::string> EsetiHeaderSql(const DocKey& key);
std::vector<std::string> EsetiLinesSql(const DocKey& key);
// The type's end text and whether it adds to the customer's balance, :tipus.
std::vector<std::string> EsetiDocTypeSql();

// The contract terms, read from the program folder.
inline constexpr const char* kContractTermsFile = "ESETI.TXT";

// "VISSZÁRU" for a type that does not add to the customer's balance (TARTOZIK 'N').
bool IsReturnType(std::string_view owes);
// The base number prints on a return contract always, on others when cancelled.
bool EsetiShowsBaseNumber(std::string_view docType, std::string_view stornoMark);

// The discount cell of a contract line: the printed line discount (mask "##.##") as a whole
// number followed by "+" and the document's second discount with "%"; a line without
// discount shows the second discount with "%" alone. Without a second discount the cell is
// left as printed.
std::string EsetiDiscountText(const std::string& printedDiscount, double secondDiscount);

}  // namespace zerib::printing
