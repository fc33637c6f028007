#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/value.h"

// The look-up text of a panel row (PLUSFIELD1): a column of another table's row, found by
// key fields of the current row, shown right of the field.
namespace zerib::core {
class Td;
}

namespace zerib::masterdata {

// "TABLE.COLUMN[@ALIAS],KEY1+KEY2=FIELD1+FIELD2": the key columns of the table paired in
// order with the current row's fields.
struct LookupSpec {
    std::string table;
    std::string column;
    std::string alias;  // read and shown instead of the column's name when given
    std::vector<std::string> keyColumns;
    std::vector<std::string> keyFields;
};

// Nothing for a text without ".", "," or "=", or with unequal numbers of keys and fields.
// With shortTable, a bare column name reads as shortTable.COLUMN,KOD=field (the short form
// of the document-entry header).
std::optional<LookupSpec> ParseLookup(std::string_view text, std::string_view shortTable = {},
                                      std::string_view field = {});

// The statement of a look-up, its key values bound as :K0, :K1...; its names checked
// against the schema (db::DatabaseError for a name that is no column of the table).
std::string LookupSql(core::Td& td, const LookupSpec& spec);

// The distinct non-empty values in order, joined by ", ".
std::string JoinLookupValues(const std::vector<std::string>& values);

using FieldText = std::function<std::string(const std::string& field)>;

// One look-up text of a panel: queried again only when the key (the key fields' values
// together) changed since the last refresh.
class LookupText {
  public:
    explicit LookupText(LookupSpec spec) : spec_(std::move(spec)) {}

    const LookupSpec& spec() const { return spec_; }
    // True when it queried, false when the key is the same as last time.
    bool refresh(core::Td& td, const FieldText& currentRow);
    // No row to look up (the rows are closed): the text is empty and the next refresh queries.
    void clear();
    const std::string& text() const { return text_; }
    int queries() const { return queries_; }

    // The longest key kept, and the longest key value compared.
    static constexpr std::size_t keptKeyLength = 250;

  private:
    LookupSpec spec_;
    std::optional<std::string> key_;
    std::string sql_;  // built at the first query: its columns are checked against the schema
    std::string text_;
    int queries_ = 0;
};

}  // namespace zerib::masterdata
