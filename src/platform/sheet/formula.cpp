/*
 * Reads a formula's text into a small tree and puts the tree to two uses: working out a cell's
 * number from the sheet, and writing the formula as binary tokens for the old format. The parser
 * knows the four operations, signs, brackets, cell references and SUM. At anything else it gives
 * up on the whole formula; the calculator then takes the number stored in the cell, and
 * compiledFormula returns nothing. The calculator calls itself for the formula cells it meets, and
 * these nested calls share results_ for finished numbers and computing_ for cells under way.
 */
#include "platform/sheet/formula.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace zerib::sheet {

namespace {

// Row and column count from 1; 0 is no cell. The absolute flags matter to the tokens alone, since
// computing reads the same cell either way.
struct Reference {
    int row = 0, column = 0;
    bool absoluteRow = false, absoluteColumn = false;
};

// Operands are held by value, so a node owns its whole subtree. A Range occurs only directly under
// a Sum, and brackets keep a node of their own because the tokens record them.
struct Node {
    enum class Kind { Number, Reference, Range, Plus, Minus, Add, Subtract, Multiply, Divide,
                      Brackets, Sum };
    explicit Node(Kind k = Kind::Number) : kind(k) {}
    Kind kind;
    double number = 0;
    Reference first, last;  // a reference: first; a range: both
    std::vector<Node> operands;
};

// A recursive-descent reader of the known kinds; anything else leaves it failed.
class Parser {
  public:
    explicit Parser(std::string_view text) : text_(text) {
        if (!text_.empty() && text_.front() == '=') text_.remove_prefix(1);
    }

    std::optional<Node> formula() {
        Node node = expression();
        skipBlanks();
        // Text left over is a failure too: "1+2 3" stops at the 3.
        if (failed_ || at_ != text_.size()) return std::nullopt;
        return node;
    }

  private:
    void skipBlanks() {
        while (at_ < text_.size() && text_[at_] == ' ') ++at_;
    }
    bool take(char c) {
        skipBlanks();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    // The flag stays set and formula() checks it at the end, so the node returned here is a filler
    // that never gets out.
    Node fail() {
        failed_ = true;
        return Node();
    }

    static Node binary(Node::Kind kind, Node left, Node right) {
        Node node{kind};
        node.operands.push_back(std::move(left));
        node.operands.push_back(std::move(right));
        return node;
    }

    // The loop groups from the left: 10-4-3 becomes (10-4)-3, which is 3. Each side is a whole
    // term, so 2+3*4 multiplies first and gives 14.
    Node expression() {
        Node left = term();
        for (;;) {
            if (failed_) return left;
            if (take('+'))
                left = binary(Node::Kind::Add, std::move(left), term());
            else if (take('-'))
                left = binary(Node::Kind::Subtract, std::move(left), term());
            else
                return left;
        }
    }

    Node term() {
        Node left = signed_();
        for (;;) {
            if (failed_) return left;
            if (take('*'))
                left = binary(Node::Kind::Multiply, std::move(left), signed_());
            else if (take('/'))
                left = binary(Node::Kind::Divide, std::move(left), signed_());
            else
                return left;
        }
    }

    // A sign binds tighter than * and /, and the call to itself lets signs pile up, as in 2*--3.
    Node signed_() {
        const bool minus = take('-');
        if (!minus && !take('+')) return primary();
        Node node{minus ? Node::Kind::Minus : Node::Kind::Plus};
        node.operands.push_back(signed_());
        return node;
    }

    Node primary() {
        skipBlanks();
        if (at_ >= text_.size()) return fail();
        if (take('(')) {
            Node node{Node::Kind::Brackets};
            node.operands.push_back(expression());
            return take(')') ? node : fail();
        }
        const char c = text_[at_];
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') return number();
        // Tried before function(): in SUM(A1) the letters SUM could be a column, but no digit
        // follows, so at_ stays where it was and the letters are read again as a name.
        if (std::optional<Reference> r = reference()) {
            Node node{Node::Kind::Reference};
            node.first = *r;
            return node;
        }
        return function();
    }

    // from_chars takes a decimal point whatever the locale, and an exponent: 1.5E3 is 1500. A lone
    // "." or a number beyond the range of a double fails the formula.
    Node number() {
        double value = 0;
        const char* begin = text_.data() + at_;
        const auto [end, ec] = std::from_chars(begin, text_.data() + text_.size(), value);
        if (ec != std::errc()) return fail();
        at_ += static_cast<std::size_t>(end - begin);
        Node node{Node::Kind::Number};
        node.number = value;
        return node;
    }

    // "B2", "$B$2"; nothing (and the position kept) for anything else.
    std::optional<Reference> reference() {
        std::size_t at = at_;
        Reference r;
        const auto dollar = [&] {
            const bool found = at < text_.size() && text_[at] == '$';
            if (found) ++at;
            return found;
        };
        r.absoluteColumn = dollar();
        const std::size_t letters = at;
        while (at < text_.size() && std::isalpha(static_cast<unsigned char>(text_[at]))) ++at;
        if (at == letters || at - letters > 3) return std::nullopt;
        r.column = columnNumber(text_.substr(letters, at - letters));
        r.absoluteRow = dollar();
        const std::size_t digits = at;
        while (at < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at]))) ++at;
        if (at == digits || r.column == 0) return std::nullopt;
        const auto [end, ec] = std::from_chars(text_.data() + digits, text_.data() + at, r.row);
        if (ec != std::errc() || r.row < 1 || r.row > maxRows(Format::Xlsx)) return std::nullopt;
        at_ = at;
        return r;
    }

    // SUM, in capitals or small letters, is the one function known; other names, an empty SUM()
    // and a 31st argument fail the formula.
    Node function() {
        std::size_t end = at_;
        while (end < text_.size() && std::isalpha(static_cast<unsigned char>(text_[end]))) ++end;
        std::string name(text_.substr(at_, end - at_));
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (name != "SUM") return fail();
        at_ = end;
        if (!take('(')) return fail();
        Node node{Node::Kind::Sum};
        do {
            skipBlanks();
            const std::size_t start = at_;
            std::optional<Reference> first = reference();
            if (first && take(':')) {
                skipBlanks();
                std::optional<Reference> last = reference();
                if (!last) return fail();
                Node range{Node::Kind::Range};
                range.first = *first;
                range.last = *last;
                node.operands.push_back(range);
                // In a do loop, continue goes to the take(',') test, so a range is followed by a
                // comma or the closing bracket like other arguments.
                continue;
            }
            // The reference may begin a longer argument, as in SUM(A1*2), so the argument is read
            // again from its start as an expression.
            at_ = start;
            node.operands.push_back(expression());
            if (failed_) return node;
        } while (take(','));
        if (node.operands.size() > 30) return fail();
        return take(')') ? node : fail();
    }

    std::string_view text_;
    std::size_t at_ = 0;
    bool failed_ = false;
};

std::string cellName(int row, int column) {
    return columnLetters(column) + std::to_string(row);
}

// --- The old format's tokens ---

constexpr unsigned char kTokenAdd = 0x03, kTokenSubtract = 0x04, kTokenMultiply = 0x05,
                        kTokenDivide = 0x06, kTokenPlus = 0x12, kTokenMinus = 0x13,
                        kTokenBrackets = 0x15, kTokenInteger = 0x1E, kTokenNumber = 0x1F,
                        kTokenReference = 0x24, kTokenRange = 0x25, kTokenValueReference = 0x44,
                        kTokenValueFunction = 0x42;
constexpr unsigned kFunctionSum = 4;

// Writes the tree in postfix order, operands before their operator: 1+2*3 comes out as 1, 2, 3,
// multiply, add, in the bytes 1E 01 00 1E 02 00 1E 03 00 05 03. After a false result, tokens may
// hold a part of the formula and has to be dropped.
class Compiler {
  public:
    // asReference is set for the direct operands of SUM and falls back to false deeper in an
    // argument: A1 is written with kTokenReference in SUM(A1) and with kTokenValueReference in
    // SUM(A1*2).
    bool compile(const Node& node, bool asReference = false) {
        switch (node.kind) {
            case Node::Kind::Number:
                // Whole numbers from 0 to 65535 take three bytes, others nine: 70000 and 2.5 are
                // written as doubles. A negative number does not arrive here, since its sign is a
                // Minus node.
                if (node.number >= 0 && node.number <= 65535 &&
                    node.number == std::floor(node.number)) {
                    byte(kTokenInteger);
                    u16(static_cast<unsigned>(node.number));
                } else {
                    byte(kTokenNumber);
                    std::uint64_t bits = 0;
                    std::memcpy(&bits, &node.number, sizeof bits);
                    for (int b = 0; b < 8; ++b) byte(static_cast<unsigned>(bits >> (8 * b)));
                }
                return true;
            case Node::Kind::Reference:
                byte(asReference ? kTokenReference : kTokenValueReference);
                return place(node.first, true) && place(node.first, false);
            case Node::Kind::Range:
                byte(kTokenRange);
                if (!fits(node.first) || !fits(node.last)) return false;
                // Both rows come before both columns, counted from 0: A1:B3 gives rows 0 and 2,
                // then columns 0 and 1 with their flags.
                u16(static_cast<unsigned>(node.first.row - 1));
                u16(static_cast<unsigned>(node.last.row - 1));
                return place(node.first, false) && place(node.last, false);
            case Node::Kind::Plus:
            case Node::Kind::Minus:
            case Node::Kind::Brackets:
                if (!compile(node.operands[0])) return false;
                byte(node.kind == Node::Kind::Plus    ? kTokenPlus
                     : node.kind == Node::Kind::Minus ? kTokenMinus
                                                      : kTokenBrackets);
                return true;
            case Node::Kind::Add:
            case Node::Kind::Subtract:
            case Node::Kind::Multiply:
            case Node::Kind::Divide:
                if (!compile(node.operands[0]) || !compile(node.operands[1])) return false;
                byte(node.kind == Node::Kind::Add        ? kTokenAdd
                     : node.kind == Node::Kind::Subtract ? kTokenSubtract
                     : node.kind == Node::Kind::Multiply ? kTokenMultiply
                                                         : kTokenDivide);
                return true;
            case Node::Kind::Sum:
                for (const Node& operand : node.operands)
                    if (!compile(operand, true)) return false;
                byte(kTokenValueFunction);
                byte(static_cast<unsigned>(node.operands.size()));
                u16(kFunctionSum);
                return true;
        }
        return false;
    }

    std::string tokens;

  private:
    void byte(unsigned v) { tokens.push_back(static_cast<char>(v & 0xFF)); }
    void u16(unsigned v) {
        byte(v);
        byte(v >> 8);
    }
    // These limits are narrower than the xlsx row limit in reference(), so a formula can be
    // computed and still have no tokens.
    static bool fits(const Reference& r) {
        return r.row <= maxRows(Format::Xls) && r.column <= maxColumns(Format::Xls);
    }
    // A reference's row (the row alone), or its column with the flags telling whether the row
    // and the column move when the formula is copied.
    bool place(const Reference& r, bool row) {
        if (!fits(r)) return false;
        if (row) {
            u16(static_cast<unsigned>(r.row - 1));
        } else {
            // B2 gives 0xC001, column 1 with both flags; $B$2 gives 0x0001, and $B2 gives 0x8001,
            // where just the row moves.
            unsigned column = static_cast<unsigned>(r.column - 1);
            if (!r.absoluteColumn) column |= 0x4000;
            if (!r.absoluteRow) column |= 0x8000;
            u16(column);
        }
        return true;
    }
};

}  // namespace

// --- Computing ---

namespace {

// Infinity and NaN become a SheetError: =1/0 divides to infinity and throws when its result is
// checked.
double finite(double value, const char* reason) {
    if (!std::isfinite(value)) throw SheetError(reason);
    return value;
}
constexpr const char* kNotFinite = "a szám nem véges";

}  // namespace

double SheetCalculator::number(int row, int column) {
    const Value& v = sheet_.at(row, column);
    if (v.kind != Value::Kind::Formula) return finite(v.number, kNotFinite);
    const auto key = std::pair{row, column};
    // A cell named by many formulas is worked out once. This lookup does not notice a change to
    // the sheet, so a kept result is as old as its first computation.
    if (const auto known = results_.find(key); known != results_.end()) return known->second;
    const std::optional<Node> formula = Parser(v.text).formula();
    if (!formula) return finite(v.number, kNotFinite);
    // A formula naming itself counts 0 where it is met again, as a spreadsheet program that
    // does not iterate shows it (a total row summing a range that takes in the row itself).
    if (!computing_.insert(key).second) return 0;

    // What a cell gives to the arithmetic: an empty cell 0, a truth value 1 or 0.
    const auto cellNumber = [&](int r, int c) -> double {
        // Text stops the arithmetic here although SUM passes over it: with text in A1, SUM(A1)
        // leaves it out, while A1+1 and SUM(A1*1) throw.
        const Value& cell = sheet_.at(r, c);
        switch (cell.kind) {
            case Value::Kind::Empty:
                return 0;
            case Value::Kind::Text:
            case Value::Kind::Error:
                throw SheetError("a képlet szöveget számolna: " + cellName(r, c));
            default:
                return number(r, c);
        }
    };
    // SUM leaves out what is no number: texts, truth values and empty cells.
    const auto sumOf = [&](int firstRow, int firstColumn, int lastRow, int lastColumn) {
        double sum = 0;
        // Rows and their cells are ordered maps, so the loops visit just the entries the sheet
        // holds; a range over a whole column costs no more than what stands in it.
        const auto& rows = sheet_.rows();
        for (auto r = rows.lower_bound(firstRow); r != rows.end() && r->first <= lastRow; ++r)
            for (auto c = r->second.lower_bound(firstColumn);
                 c != r->second.end() && c->first <= lastColumn; ++c) {
                if (c->second.kind == Value::Kind::Error)
                    throw SheetError("a képlet hibaértéket számolna: " +
                                     cellName(r->first, c->first));
                // Formula cells in the range are computed in turn. With 2 in A1 and 3 in A2,
                // =SUM(A1:A3) standing in A3 meets itself, counts 0 there and gives 5.
                if (c->second.kind == Value::Kind::Number || c->second.kind == Value::Kind::Date ||
                    c->second.kind == Value::Kind::Formula)
                    sum += number(r->first, c->first);
            }
        return sum;
    };
    const auto evaluate = [&](const auto& self, const Node& node) -> double {
        const auto operand = [&](std::size_t i) { return self(self, node.operands[i]); };
        switch (node.kind) {
            case Node::Kind::Number:
                return node.number;
            case Node::Kind::Reference:
                return cellNumber(node.first.row, node.first.column);
            case Node::Kind::Range:
                break;
            case Node::Kind::Plus:
            case Node::Kind::Brackets:
                return operand(0);
            case Node::Kind::Minus:
                return -operand(0);
            case Node::Kind::Add:
                return operand(0) + operand(1);
            case Node::Kind::Subtract:
                return operand(0) - operand(1);
            case Node::Kind::Multiply:
                return operand(0) * operand(1);
            case Node::Kind::Divide:
                return operand(0) / operand(1);
            case Node::Kind::Sum: {
                double sum = 0;
                for (const Node& o : node.operands) {
                    if (o.kind == Node::Kind::Range || o.kind == Node::Kind::Reference) {
                        const Reference& last = o.kind == Node::Kind::Range ? o.last : o.first;
                        // The corners may come in any order, B3:A1 being A1:B3, and a single cell
                        // is a range of one. Arguments add up separately: with 1 in A1 and 2 in
                        // A2, SUM(A1:A2,A2) is 5.
                        sum += sumOf(std::min(o.first.row, last.row),
                                     std::min(o.first.column, last.column),
                                     std::max(o.first.row, last.row),
                                     std::max(o.first.column, last.column));
                    } else {
                        sum += self(self, o);
                    }
                }
                return sum;
            }
        }
        return 0;
    };
    const double result =
        finite(evaluate(evaluate, *formula), "a képlet eredménye nem véges szám");
    computing_.erase(key);
    results_.emplace(key, result);
    return result;
}

// The result is empty both for a formula the parser does not know and for one that names a cell
// beyond the old format's grid.
std::optional<std::string> compiledFormula(std::string_view formula) {
    const std::optional<Node> node = Parser(formula).formula();
    if (!node) return std::nullopt;
    Compiler compiler;
    if (!compiler.compile(*node)) return std::nullopt;
    return std::move(compiler.tokens);
}

}  // namespace zerib::sheet
