#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "querybuilder/brindel5.h"

// Conditions of the query builder's fields: the text the condition dialog stores (parts
// joined by " vagy " or " es ", an optional "NEM " in front, "üres" for a NULL test, date
// place markers anywhere), the date place markers' values, the value picker and the
// conversion of a condition into SQL.
namespace zerib::querybuilder {

// The lines of the operator list; the operator is a line's first four characters, trimmed.
inline constexpr const char* kBrindelOperatorLines[] = {
    "=    (egyenlő)",
    ">    (nagyobb)",
    ">=  (nagyobb, vagy egyenlő)",
    "<    (kisebb)",
    "<=  (kisebb, vagy egyenlő)",
    "<>  (nem egyenlő)",
    "%t% (szöveget tartalmaz)",
    "%t   (szöveg vége)",
    "t%   (szöveg kezdete)",
    "[]    (tól - ig)",
};
inline constexpr const char* kBrindelBetween = "[]";
inline constexpr const char* kBrindelNumberLikeMessage =
    "Szám típusú adathoz ez a feltétel nem kérhetö.";

// Whether values typed for the field are turned into upper case.
bool TypesInUpperCase(std::string_view alias);

// Whether the field's operator list (JOMUVELET, a comma list; empty: every operator) allows
// the operator.
bool OperatorAllowed(std::string_view jomuvelet, std::string_view op);
// The line of the operator list to select when the operator chosen (a line, -1 for none) is
// not allowed for the field: the first operator of its list, else the first line.
int AllowedOperatorLine(std::string_view jomuvelet, int chosen);

// What storing a condition did: stored, or the message it showed (empty: nothing was stored
// and nothing shown, as for an empty first value).
struct StoreOutcome {
    bool stored = false;
    std::string message;
};
// Adds the part the operator and values make to the field's condition (or replaces it for a
// field with an operator list).
StoreOutcome StoreCondition(FieldEntry& field, std::string_view op, std::string value1,
                            std::string value2);

// "NEM " put in front of a condition or taken away; an empty condition stays empty.
std::string NegatedCondition(std::string_view condition);

// The date place markers replaced by the period values, regardless of case.
std::string parameteratir(std::string_view text, const PeriodValues& periods);

// The SQL condition on alias.column (column "*": count(*)) of a condition text, its place
// markers replaced first. Each part's value keeps its text, its apostrophes doubled.
std::string ConditionToSql(std::string_view condition, std::string_view alias,
                           std::string_view column, const PeriodValues& periods);

// Whether a condition text has a shape the builder itself stores: an optional "NEM ", then
// parts joined by " vagy " or " es ", each an operator (=, <>, <, >, <=, >=, like, between,
// in, containing, starting with, is [not] null, üres; not in front of like, between, in)
// with values that are texts in apostrophes (as ConditionToSql reads them: from the part's
// first apostrophe to its last), numbers or place markers. Only such a condition is taken
// from a query file.
bool IsBuilderCondition(std::string_view condition);

// ---- the value picker
// The key under which a filled value list is kept: alias + "*" + typed value.
std::string ValuePickerKey(const FieldEntry& field, std::string_view typed);
// Whether the field offers values at all (a column, or the person's date field).
bool OffersValues(const FieldEntry& field);
struct PickedValues {
    bool refused = false;  // the user may not read the field's table
    std::vector<std::string> values;
};
// The markers and values offered for the field: the distinct values of its column in its
// table (those beginning with the typed value for a text field), after the period markers
// for a month field; the date markers and today for the person's date field. A database
// error is thrown.
PickedValues PickValues(core::Td& td, const FieldEntry& field, std::string_view typed,
                        const PeriodValues& periods, bool hasDefinitions);

}  // namespace zerib::querybuilder
