/*
 * Parses the text of a report expression into a tree of nodes once, then computes that tree
 * against the fields of whatever row the caller supplies. Parsing descends from the loosest
 * operators to the tightest, so the shape of the tree alone carries precedence. The running totals
 * of Sum, Average and Count live inside their own nodes. A caller therefore accumulates once per
 * row, evaluates to read the totals, and resets before the next group. Evaluation changes nothing
 * in the tree.
 */
#include "expression.h"

#include <cctype>
#include <charconv>
#include <vector>

#include "errors.h"
#include "format.h"
#include "names.h"

namespace zerib::report {

ExprValue ExprValue::number(double v) {
    ExprValue e;
    e.kind_ = Kind::Number;
    e.number_ = v;
    return e;
}

ExprValue ExprValue::text(std::string v) {
    ExprValue e;
    e.kind_ = Kind::Text;
    e.text_ = std::move(v);
    return e;
}

ExprValue ExprValue::invalid() {
    ExprValue e;
    e.kind_ = Kind::Invalid;
    return e;
}

// Integers and doubles both become a double, so arithmetic has one number type. Kinds other than
// these and NULL are carried as their text.
ExprValue ExprValue::fromField(const db::Value& v) {
    switch (v.kind()) {
        case db::Value::Kind::Null:
            return {};
        case db::Value::Kind::Integer:
        case db::Value::Kind::Double:
            return number(v.asDouble());
        default:
            return text(v.asString());
    }
}

// Negate, Sum and Average use only the left child, the binary operators use both, and the rest are
// leaves. eval dereferences the children by this rule without testing them.
struct Expression::Node {
    enum class Op {
        Number,
        Text,
        Field,
        Negate,
        Add,
        Subtract,
        Multiply,
        Divide,
        Sum,
        Count,
        Average
    };
    Op op = Op::Number;
    double number = 0;
    std::string text;  // a literal text or a field name
    std::unique_ptr<Node> left, right;
    // Aggregate state
    double sum = 0;
    // For Sum and Average only the rows that gave a usable value, for Count every accumulated row.
    long count = 0;

    bool isAggregate() const { return op == Op::Sum || op == Op::Count || op == Op::Average; }
};

namespace {

using Node = Expression::Node;
using Op = Node::Op;

std::unique_ptr<Node> makeNode(Op op) {
    auto n = std::make_unique<Node>();
    n->op = op;
    return n;
}

bool isNameStart(char c) {
    // The cast matters because isalpha is undefined for negative chars. Bytes from 0x80 up count
    // as letters, which lets accented UTF-8 names through whole.
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80;
}
bool isNameChar(char c) {
    return isNameStart(c) || std::isdigit(static_cast<unsigned char>(c));
}

// One method per precedence level: sum calls product, product calls unary, unary calls primary,
// and a parenthesis leads back to sum. Each returns with pos_ just past what it consumed. The
// inAggregate flag travels down so that an aggregate inside another is refused.
class Parser {
  public:
    explicit Parser(std::string_view text) : s_(text) {}

    std::unique_ptr<Node> parse() {
        auto n = sum(false);
        skipBlanks();
        // Text left after a complete expression is an error, so "a b" is refused instead of being
        // read as "a".
        if (pos_ != s_.size()) fail();
        return n;
    }

  private:
    [[noreturn]] void fail() const { throw ReportError("Hibás kifejezés: " + std::string(s_)); }

    void skipBlanks() {
        while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
    }

    bool accept(char c) {
        skipBlanks();
        if (pos_ < s_.size() && s_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    // The tree so far becomes the left child of each new operator, which groups from the left: "10
    // - 4 - 3" is (10 - 4) - 3 = 3, not 9.
    std::unique_ptr<Node> sum(bool inAggregate) {
        auto n = product(inAggregate);
        for (;;) {
            Op op;
            if (accept('+'))
                op = Op::Add;
            else if (accept('-'))
                op = Op::Subtract;
            else
                return n;
            auto b = makeNode(op);
            b->left = std::move(n);
            b->right = product(inAggregate);
            n = std::move(b);
        }
    }

    // Groups from the left as sum does, so "12 / 3 * 2" is 8 and not 2.
    std::unique_ptr<Node> product(bool inAggregate) {
        auto n = unary(inAggregate);
        for (;;) {
            Op op;
            if (accept('*'))
                op = Op::Multiply;
            else if (accept('/'))
                op = Op::Divide;
            else
                return n;
            auto b = makeNode(op);
            b->left = std::move(n);
            b->right = unary(inAggregate);
            n = std::move(b);
        }
    }

    // A sign binds tighter than any binary operator and may be repeated: "--5" gives 5. A plus
    // sign leaves no node, so a text after it stays a text.
    std::unique_ptr<Node> unary(bool inAggregate) {
        if (accept('-')) {
            auto n = makeNode(Op::Negate);
            n->left = unary(inAggregate);
            return n;
        }
        if (accept('+')) return unary(inAggregate);
        return primary(inAggregate);
    }

    std::unique_ptr<Node> primary(bool inAggregate) {
        skipBlanks();
        // Reached when an operand is missing, as after the operator in "2 *".
        if (pos_ >= s_.size()) fail();
        char c = s_[pos_];
        if (c == '(') {
            ++pos_;
            auto n = sum(inAggregate);
            if (!accept(')')) fail();
            return n;
        }
        if (c == '\'' || c == '"') return literalText(c);
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') return literalNumber();
        if (isNameStart(c)) return nameOrCall(inAggregate);
        fail();
    }

    // A doubled quote stands for one quote character: 'it''s' reads as it's. The other kind of
    // quote is an ordinary character here, and a text that is never closed fails.
    std::unique_ptr<Node> literalText(char quote) {
        ++pos_;
        auto n = makeNode(Op::Text);
        for (;;) {
            if (pos_ >= s_.size()) fail();
            char c = s_[pos_++];
            if (c == quote) {
                if (pos_ < s_.size() && s_[pos_] == quote) {
                    n->text += quote;
                    ++pos_;
                    continue;
                }
                return n;
            }
            n->text += c;
        }
    }

    // Takes the whole run of digits and dots, then requires from_chars to use all of it. "1.2.3"
    // fails because the conversion stops after "1.2". The decimal sign is a dot in every locale.
    std::unique_ptr<Node> literalNumber() {
        std::size_t start = pos_;
        while (pos_ < s_.size() &&
               (std::isdigit(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '.'))
            ++pos_;
        auto n = makeNode(Op::Number);
        auto [end, ec] = std::from_chars(s_.data() + start, s_.data() + pos_, n->number);
        if (ec != std::errc() || end != s_.data() + pos_) fail();
        return n;
    }

    std::unique_ptr<Node> nameOrCall(bool inAggregate) {
        std::size_t start = pos_;
        while (pos_ < s_.size() && (isNameChar(s_[pos_]) || s_[pos_] == '.')) ++pos_;
        // Dots are kept in the name, so a qualified field reaches FieldLookup in one piece. The
        // name has at least one character, as primary has checked the first, which makes back()
        // valid below.
        std::string name(s_.substr(start, pos_ - start));
        if (name.back() == '.') fail();

        // Field doubles as the mark for "not an aggregate". The three aggregate names are matched
        // in any letter case, so a bare field called Sum cannot be addressed, while a qualified
        // one such as q.Sum can.
        Op aggregate = Op::Field;
        if (sameName(name, "SUM"))
            aggregate = Op::Sum;
        else if (sameName(name, "AVERAGE"))
            aggregate = Op::Average;
        else if (sameName(name, "COUNT"))
            aggregate = Op::Count;

        if (aggregate == Op::Field) {
            auto n = makeNode(Op::Field);
            n->text = std::move(name);
            return n;
        }
        // A nested aggregate would never be fed, because forEachAggregate does not descend into
        // the argument of an aggregate.
        if (inAggregate) fail();
        auto n = makeNode(aggregate);
        // Count takes no argument, so Count(x) fails at the missing closing parenthesis.
        if (aggregate == Op::Count) {
            // Count is written with or without an empty pair of parentheses.
            if (accept('(') && !accept(')')) fail();
            return n;
        }
        if (!accept('(')) fail();
        n->left = sum(true);
        if (!accept(')')) fail();
        return n;
    }

    std::string_view s_;
    std::size_t pos_ = 0;
};

// A text used in arithmetic counts as the number it reads as; anything else cannot be counted.
bool numeric(const ExprValue& v, double& out) {
    // NULL counts as zero, so NULL + 5 is 5. When the result is false, the callers leave the
    // output unused.
    switch (v.kind()) {
        case ExprValue::Kind::Null:
            out = 0;
            return true;
        case ExprValue::Kind::Number:
            out = v.asNumber();
            return true;
        // Surrounding spaces are ignored and a blank text counts as zero. The number must fill the
        // rest: " 12.5 " gives 12.5, but "12 db" is refused because characters remain after the
        // 12.
        case ExprValue::Kind::Text: {
            std::string t = v.asText();
            auto b = t.find_first_not_of(' ');
            auto e = t.find_last_not_of(' ');
            if (b == std::string::npos) {
                out = 0;
                return true;
            }
            // The index e is that of the last non-blank character, hence the + 1 for the end of
            // the range.
            auto [end, ec] = std::from_chars(t.data() + b, t.data() + e + 1, out);
            return ec == std::errc() && end == t.data() + e + 1;
        }
        case ExprValue::Kind::Invalid:
            return false;
    }
    return false;
}

// NULL joins as an empty text. Invalid would too, which is why eval filters it out before joining.
std::string asJoinedText(const ExprValue& v) {
    switch (v.kind()) {
        case ExprValue::Kind::Number:
            return formatNumber(v.asNumber(), {});
        case ExprValue::Kind::Text:
            return v.asText();
        default:
            return {};
    }
}

// Walks the tree from the bottom up. Aggregate nodes answer from their stored totals and do not
// look at the current row, so "Sum(x) / y" combines the accumulated sum with the present y.
ExprValue eval(const Node& n, const FieldLookup& fields) {
    switch (n.op) {
        case Op::Number:
            return ExprValue::number(n.number);
        case Op::Text:
            return ExprValue::text(n.text);
        case Op::Field:
            return ExprValue::fromField(fields.field(n.text));
        case Op::Negate: {
            double a;
            if (!numeric(eval(*n.left, fields), a)) return ExprValue::invalid();
            return ExprValue::number(-a);
        }
        case Op::Sum:
            return ExprValue::number(n.sum);
        case Op::Count:
            return ExprValue::number(double(n.count));
        case Op::Average:
            // With no counted rows there is no average, so the result is Invalid just as for a
            // zero divisor.
            if (n.count == 0) return ExprValue::invalid();
            return ExprValue::number(n.sum / double(n.count));
        default:
            break;
    }
    ExprValue a = eval(*n.left, fields);
    ExprValue b = eval(*n.right, fields);
    // Must come before the joining below: asJoinedText would turn Invalid into an empty text, and
    // 'a' + 1/0 would yield "a".
    if (a.kind() == ExprValue::Kind::Invalid || b.kind() == ExprValue::Kind::Invalid)
        return ExprValue::invalid();
    // One text operand is enough to make '+' join, even when it reads as a number: '1' + '2' gives
    // "12", while '3' * '2' gives 6.
    if (n.op == Op::Add && (a.kind() == ExprValue::Kind::Text || b.kind() == ExprValue::Kind::Text))
        return ExprValue::text(asJoinedText(a) + asJoinedText(b));
    double x, y;
    if (!numeric(a, x) || !numeric(b, y)) return ExprValue::invalid();
    switch (n.op) {
        case Op::Add:
            return ExprValue::number(x + y);
        case Op::Subtract:
            return ExprValue::number(x - y);
        case Op::Multiply:
            return ExprValue::number(x * y);
        case Op::Divide:
            if (y == 0) return ExprValue::invalid();
            return ExprValue::number(x / y);
        default:
            return ExprValue::invalid();
    }
}

// Visits the outermost aggregates and stops there; the parser guarantees that none lie deeper. The
// callback gets a mutable node even from const methods, since a const unique_ptr does not make its
// target const.
template <typename F>
void forEachAggregate(Node& n, F&& f) {
    if (n.isAggregate()) {
        f(n);
        return;
    }
    if (n.left) forEachAggregate(*n.left, f);
    if (n.right) forEachAggregate(*n.right, f);
}

}  // namespace

// The nodes own copies of their names and texts, so the tree does not depend on the caller's
// buffer once the constructor returns.
Expression::Expression(std::string_view text) : text_(text), root_(Parser(text).parse()) {}
// The destructor and the moves are defined here because unique_ptr needs the complete Node to
// delete it, and the header only declares that type. A moved-from expression has no root, so it
// may only be assigned to or destroyed.
Expression::~Expression() = default;
Expression::Expression(Expression&&) noexcept = default;
Expression& Expression::operator=(Expression&&) noexcept = default;

bool Expression::hasAggregates() const {
    bool found = false;
    forEachAggregate(*root_, [&](Node&) { found = true; });
    return found;
}

ExprValue Expression::evaluate(const FieldLookup& fields) const {
    return eval(*root_, fields);
}

// Evaluates the argument of each aggregate for the current row and adds it to that node's totals.
// To be called once per row, as nothing here detects a repeated row.
void Expression::accumulate(const FieldLookup& fields, std::string_view rowMask) {
    forEachAggregate(*root_, [&](Node& n) {
        if (n.op == Op::Count) {
            // Counts the row without evaluating anything, so rows that Sum and Average skip are
            // still counted.
            ++n.count;
            return;
        }
        double v;
        // A row whose value cannot be counted (a zero divisor) adds nothing.
        if (!numeric(eval(*n.left, fields), v)) return;
        // Rounding each value before adding makes the total agree with the printed lines: with
        // mask "0", 1.4 and 1.4 print as 1 and 1 and add up to 2, where the raw sum 2.8 would
        // print as 3.
        n.sum += printedNumber(v, rowMask);
        // A NULL value arrives here as 0 and is counted, so the average of 10 and NULL is 5.
        ++n.count;
    });
}

// Clears the totals but keeps the parsed tree. A new expression already starts from zero.
void Expression::reset() {
    forEachAggregate(*root_, [](Node& n) {
        n.sum = 0;
        n.count = 0;
    });
}

}  // namespace zerib::report
