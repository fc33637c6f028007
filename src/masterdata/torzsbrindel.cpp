/*
 * Builds the SQL of a filtered table list from a grid of fields and gives callers its parts as
 * text. ReadFilterRows fills the grid, the toggles number its outputs and sorts, and AddCondition
 * gathers condition text that starts with an operator and lacks the column name.
 * BuildFilterStatement then puts the column before each comparison and joins the rows, and
 * FilterSummary words the result. The toggles take the next position from highestOutput and
 * highestSort, so these must agree with the rows; RecountPositions restores them after rows change
 * in another way.
 */
#include "torzsbrindel.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "core/dat.h"
#include "core/sqlname.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"

namespace zerib::masterdata {

namespace {

const char* const noCondition = " * Nincs megadva feltétel *";
const char* const noOutput = " * Nincs kiválasztva mező *";

// Walks a condition outside its quoted texts (either quote; a doubled quote stays inside).
// Conditions hold the user's values as literals, and a value such as "Kis and Nagy" must
// not be taken for a joint of two conditions.
class LiteralScanner {
  public:
    // Keeps a view, not a copy, so the text must outlive the scanner.
    explicit LiteralScanner(std::string_view text) : text_(text) {}
    // Reads on from where the last call stopped and never goes back, so positions must be asked in
    // rising order; asking the same one twice is fine. An opening quote itself counts as outside,
    // its closing quote as inside. A doubled quote closes the literal and reopens it at once, so
    // the text after it is inside again.
    bool inside(std::size_t at) {
        while (pos_ < at) {
            const char c = text_[pos_++];
            if (quote_ != 0) {
                if (c == quote_) quote_ = 0;
            } else if (c == '\'' || c == '"') {
                quote_ = c;
            }
        }
        return quote_ != 0;
    }

  private:
    std::string_view text_;
    std::size_t pos_ = 0;
    // The quote character that opened the current literal, 0 outside one; the other kind of quote
    // inside it is plain text.
    char quote_ = 0;
};

// Checks just the end of the word, so "between'a'" matches and "betweens" does not; the caller
// checks what stands before it. The position must not lie past the end of the text, or compare
// throws.
bool wordAt(std::string_view text, std::size_t at, std::string_view word) {
    if (text.compare(at, word.size(), word) != 0) return false;
    const std::size_t end = at + word.size();
    return end == text.size() || !std::isalnum(static_cast<unsigned char>(text[end]));
}

// The joint (" or", " and") that starts at the position, outside literals; empty for none.
std::string_view jointAt(std::string_view text, std::size_t at) {
    for (std::string_view joint : {std::string_view(" or"), std::string_view(" and")})
        if (text.compare(at, joint.size(), joint) == 0) return joint;
    return {};
}

// Puts the field expression after every " or" and " and" that joins two comparisons; the
// "and" of a "between" and the texts inside literals are left as they are.
std::string spliceExpression(std::string_view condition, const std::string& expression) {
    // With the expression LOWER(T.NEV), "= 'a' or = 'b'" becomes "= 'a' or LOWER(T.NEV) = 'b'".
    // The first comparison gets no expression here; BuildFilterStatement writes that one in front.
    std::string out;
    LiteralScanner scanner(condition);
    bool inBetween = false;
    std::size_t i = 0;
    while (i < condition.size()) {
        const std::string_view joint =
            scanner.inside(i) ? std::string_view() : jointAt(condition, i);
        // Remembers that the next " and" belongs to this "between" and separates its two bounds.
        if (!scanner.inside(i) && (i == 0 || condition[i - 1] == ' ') &&
            wordAt(condition, i, "between"))
            inBetween = true;
        // The flag is used up by the first " and" after "between" and is left alone by " or". In
        // "between 'a' and 'b' and <> 'c'" the first " and" is copied as it is and the second gets
        // the expression.
        if (joint.empty() || (joint == " and" && std::exchange(inBetween, false))) {
            out += condition[i++];
            continue;
        }
        out += joint;
        out += ' ';
        out += expression;
        i += joint.size();
    }
    return out;
}

bool holdsOutsideLiterals(std::string_view text, std::string_view part) {
    LiteralScanner scanner(text);
    // find moves forward from one hit to the next, which gives the scanner the rising positions it
    // needs.
    for (std::size_t at = text.find(part); at != std::string_view::npos;
         at = text.find(part, at + 1)) {
        if (!scanner.inside(at)) return true;
    }
    return false;
}

// A row without a field of its own carries a subField that already names its table, so the grid's
// table must not be put before it.
std::string columnOf(const std::string& table, const FilterRow& row) {
    return row.field.empty() ? row.subField : table + "." + row.field;
}

// Rows whose key is 0 are left out, and rows with equal keys keep their grid order. The pointers
// lead into grid.rows and hold only as long as that vector is not changed.
template <class Key>
std::vector<const FilterRow*> rowsBy(const FilterGrid& grid, Key key) {
    std::vector<const FilterRow*> rows;
    for (const FilterRow& row : grid.rows)
        if (key(row) > 0) rows.push_back(&row);
    std::stable_sort(rows.begin(), rows.end(),
                     [&](const FilterRow* a, const FilterRow* b) { return key(*a) < key(*b); });
    return rows;
}

// The position as a number from 1: "1" gives 1, "9" gives 9 and "A" gives 10. The empty text needs
// its own test because find would report it at index 0, which is rank 1.
int outputRank(const FilterRow& row) {
    if (row.output.empty()) return 0;
    const std::size_t at = OutputPositions.find(row.output);
    return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

}  // namespace

std::vector<FilterRow> ReadFilterRows(core::Td& td, const std::string& table) {
    std::vector<FilterRow> rows;
    for (const VezerloRow& v : ReadVezerlo(td, table)) {
        if (v.button == "MEMO") continue;
        FilterRow row;
        row.caption = v.caption;
        row.field = v.field;
        if (v.field.empty()) row.subField = v.subTable + "." + v.subTableLink;
        rows.push_back(std::move(row));
    }
    // The columns of the table itself are offered when no row is left, which also happens when
    // each one was a MEMO button.
    if (!rows.empty()) return rows;
    // The condition 1=2 matches no row, so the query brings just the column descriptions. The
    // table name becomes part of the text and cannot be bound, hence the name check.
    db::Statement columns(td.db1, "Select * From " + core::checkedSqlName(table) + " where 1=2");
    columns.open();
    for (const db::FieldInfo& f : columns.fields()) {
        FilterRow row;
        row.caption = f.name;
        row.field = f.name;
        rows.push_back(std::move(row));
    }
    return rows;
}

FilterGrid NewFilterGrid(core::Td& td, const std::string& table) {
    FilterGrid grid;
    grid.table = table;
    grid.rows = ReadFilterRows(td, table);
    return grid;
}

void RecountPositions(FilterGrid& grid) {
    grid.highestOutput = 0;
    grid.highestSort = 0;
    for (const FilterRow& row : grid.rows) {
        grid.highestOutput = std::max(grid.highestOutput, outputRank(row));
        grid.highestSort = std::max(grid.highestSort, row.sort);
    }
}

void ToggleOutput(FilterGrid& grid, int index) {
    FilterRow& row = grid.rows.at(index);
    const int rank = outputRank(row);
    if (rank == 0) {
        // All positions taken: a second row under the last one would make the order ambiguous.
        if (grid.highestOutput >= static_cast<int>(OutputPositions.size())) return;
        // highestOutput is the last rank given and so also the index of the next character: after
        // three outputs, index 3 is "4". The counter rises in the same step.
        row.output = std::string(1, OutputPositions[grid.highestOutput++]);
        return;
    }
    row.output.clear();
    for (FilterRow& other : grid.rows) {
        const int r = outputRank(other);
        // Rank r has its character at index r - 1, so r - 2 is the one before. Taking away rank 2
        // of three turns "3" into "2" and leaves no gap.
        if (r > rank) other.output = std::string(1, OutputPositions[r - 2]);
    }
    RecountPositions(grid);
}

bool SortSelectable(const FilterGrid& grid, int index) {
    const FilterRow& row = grid.rows.at(index);
    if (!row.output.empty() || row.sort > 0) return true;
    return std::any_of(grid.rows.begin(), grid.rows.end(),
                       [](const FilterRow& r) { return !r.output.empty(); });
}

void ToggleSort(FilterGrid& grid, int index) {
    FilterRow& row = grid.rows.at(index);
    if (row.sort == 0) {
        // The counter is raised first, so the first sorted row gets 1.
        row.sort = ++grid.highestSort;
        return;
    }
    const int given = row.sort;
    // Cleared before the loop, which then closes the gap: taking away 1 from sorts 1, 2 and 3
    // leaves 1 and 2 on the other rows.
    row.sort = 0;
    for (FilterRow& other : grid.rows)
        if (other.sort > given) --other.sort;
    RecountPositions(grid);
}

void ToggleConnector(FilterRow& row) {
    row.connector = row.connector == "and" ? "or" : "and";
}

void ClearCondition(FilterRow& row) {
    row.condition.clear();
    row.connector.clear();
}

void ClearConditions(FilterGrid& grid) {
    for (FilterRow& row : grid.rows) ClearCondition(row);
}

void ClearAll(FilterGrid& grid) {
    for (FilterRow& row : grid.rows) {
        ClearCondition(row);
        row.output.clear();
        row.sort = 0;
    }
    // With no position left both counters fall to 0, so the next toggle starts again at the first
    // position.
    RecountPositions(grid);
}

// O'Neil becomes O''Neil. The surrounding quotes are the caller's to add, and LiteralScanner
// counts on this doubling to find where a literal ends.
std::string SqlLiteralContent(std::string_view value) {
    std::string out;
    for (char c : value) {
        out += c;
        if (c == '\'') out += '\'';
    }
    return out;
}

std::string OperatorOf(std::string_view operatorLine) {
    return text::trim(operatorLine.substr(0, 4));
}

// The text starts with the operator, without a column: "t%" with " Kis " gives " like 'kis%'" when
// case does not count. Lower-casing pairs with the LOWER( ) that BuildFilterStatement puts around
// the column, so both need the same caseSensitive value. "null" ignores both values, and value2
// matters for "[]" alone.
std::string ConditionText(std::string_view operatorLine, std::string_view value,
                          std::string_view value2, bool caseSensitive) {
    auto literal = [caseSensitive](std::string_view v) {
        const std::string trimmed = text::trim(v);
        return SqlLiteralContent(caseSensitive ? trimmed : text::toLower(trimmed));
    };
    const std::string op = OperatorOf(operatorLine);
    const std::string v = literal(value);
    if (op == "%t%") return " like '%" + v + "%'";
    if (op == "%t") return " like '%" + v + "'";
    if (op == "t%") return " like '" + v + "%'";
    if (op == "[]") return " between '" + v + "' and '" + literal(value2) + "'";
    if (op == "null") return " is null ";
    return " " + op + " '" + v + "'";
}

void AddCondition(FilterRow& row, std::string_view operatorLine, std::string_view value,
                  std::string_view value2, bool caseSensitive) {
    const std::string added = ConditionText(operatorLine, value, value2, caseSensitive);
    // Exclusions need " and ": a value differs from 'a' or from 'b' whatever it is, so " or "
    // between two "<>" would shut out nothing that has a value.
    if (row.condition.empty())
        row.condition = added;
    else
        row.condition += (OperatorOf(operatorLine) == "<>" ? " and " : " or ") + added;
    // Set on each call, so an "or" chosen earlier for this row is lost when a further condition is
    // added.
    row.connector = "and";
}

FilterStatement BuildFilterStatement(const FilterGrid& grid, bool caseSensitive) {
    FilterStatement s;
    const std::string& table = grid.table;

    std::vector<std::string> outputs;
    for (const FilterRow* row : rowsBy(grid, outputRank)) {
        const std::string column = columnOf(table, *row);
        outputs.push_back(column);
        // The part before the dot with a comma after it, so T.NEV lists "T," and a second output
        // of the same table adds nothing.
        const std::string listed = column.substr(0, column.find('.')) + ",";
        if (s.tableList.find(listed) == std::string::npos) s.tableList += listed;
    }
    for (std::size_t i = 0; i < outputs.size(); ++i) s.selectList += (i ? "," : "") + outputs[i];

    std::vector<std::string> lines;
    for (const FilterRow& row : grid.rows) {
        // Trimmed so that a condition of blanks counts as none and the text begins at its
        // operator.
        const std::string condition = text::trim(row.condition);
        if (condition.empty()) continue;
        const std::string column = columnOf(table, row);
        const std::string expression = caseSensitive ? column : "LOWER(" + column + ")";
        std::string line = expression + " " + spliceExpression(condition, expression);
        // Keeps a row's own "or" from mixing with the connectors between rows, since "and" binds
        // tighter in SQL. A "between" gets parentheses too because of its " and ", which changes
        // nothing.
        if (holdsOutsideLiterals(row.condition, " and ") ||
            holdsOutsideLiterals(row.condition, " or "))
            line = "(" + line + ")";
        // A condition typed into the grid has no connector yet; "and" is what adding gives.
        const std::string& connector = row.connector.empty() ? "and" : row.connector;
        // The first line written has nothing before it to join, so its connector is dropped,
        // whichever row of the grid it comes from.
        lines.push_back(lines.empty() ? line : connector + " " + line);
    }

    std::vector<std::string> sorts;
    for (const FilterRow* row : rowsBy(grid, [](const FilterRow& r) { return r.sort; }))
        sorts.push_back(columnOf(table, *row));
    for (std::size_t i = 0; i < sorts.size(); ++i) s.orderList += (i ? " , " : "") + sorts[i];

    s.sql = s.selectList.empty() ? " SELECT *" : " SELECT " + s.selectList;
    s.sql += "\nFrom " + table;
    if (!lines.empty()) {
        s.sql += "\n where ";
        for (const std::string& line : lines) s.sql += "\n" + line;
    }
    if (!sorts.empty()) s.sql += "\n order by \n" + s.orderList;

    for (const std::string& line : lines) s.whereText += line + " ";
    // Callers put this text into conditions of their own, where a bare "or" would combine wrongly
    // with an "and" beside it.
    if (holdsOutsideLiterals(s.whereText, " or ")) s.whereText = "(" + s.whereText + ")";
    return s;
}

std::string FilterSummary(const FilterStatement& statement) {
    // An empty select list is shown as no field chosen, though the statement then selects all
    // columns with "*".
    return std::string("Megadott feltétel:\r") +
           (statement.whereText.empty() ? noCondition : statement.whereText) +
           "\rKiválasztott mezők:\r" +
           (statement.selectList.empty() ? noOutput : statement.selectList);
}

// Both names go into the text unbound, so each passes the name check first.
std::string DistinctValuesSql(const std::string& table, const std::string& field) {
    const std::string f = core::checkedSqlName(field);
    return "Select Distinct " + f + " From " + core::checkedSqlName(table) + " Order By " + f;
}

}  // namespace zerib::masterdata
