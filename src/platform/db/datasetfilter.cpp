/*
 * Turns a filter text into a tree of conditions and tests rows against it. The parser descends
 * from OR through AND and NOT to single comparisons, sharing one read position, and reports a
 * syntax error as a DatabaseError. The tree holds field names, not values, so one parse serves
 * many rows: evaluation fetches each field through the caller's lookup and compares by that
 * field's type. Null fields and values that cannot be converted make a comparison false.
 */
#include "datasetfilter.h"

#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "casefold.h"
#include "errors.h"
#include "fieldvalues.h"

namespace zerib::db::detail {

enum class FilterOp { And, Or, Not, Eq, Ne, Lt, Le, Gt, Ge, IsNull, IsNotNull };

// One node of the tree. Which members count depends on op: And and Or have two children, Not has
// one, and the other operators use field and, unless they test for null, literal.
struct FilterNode {
    FilterOp op;
    std::vector<std::shared_ptr<const FilterNode>> children;  // And, Or, Not
    std::string field;                                        // comparisons
    Value literal;
    bool literalIsText = false;
    bool prefix = false;  // a quoted text that ended in *
};

namespace {

using NodePtr = std::shared_ptr<const FilterNode>;

class Parser {
  public:
    explicit Parser(std::string_view text) : t_(text) {}

    // Blank text gives a null pointer, meaning no condition. Anything left over after a full
    // expression, such as a stray closing bracket, is an error.
    NodePtr parse() {
        skipBlanks();
        if (pos_ == t_.size()) return nullptr;
        NodePtr n = orExpr();
        skipBlanks();
        if (pos_ != t_.size()) fail();
        return n;
    }

  private:
    // The reported position is pos_ plus one, counted in bytes, so an accented letter in UTF-8
    // before it counts as more than one.
    [[noreturn]] void fail() const {
        throw DatabaseError("Hibás szűrőfeltétel: " + std::string(t_) + " (" +
                            std::to_string(pos_ + 1) + ". karakter)");
    }

    void skipBlanks() {
        while (pos_ < t_.size() && std::isspace(static_cast<unsigned char>(t_[pos_]))) ++pos_;
    }

    // Bytes from 0x80 up are accepted so that accented UTF-8 names can be written without
    // brackets.
    static bool isNameChar(char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' ||
               static_cast<unsigned char>(c) >= 0x80;
    }

    // Reads a keyword when the next word is it (case-insensitive).
    bool keyword(std::string_view word) {
        skipBlanks();
        std::size_t end = pos_;
        while (end < t_.size() && isNameChar(t_[end])) ++end;
        // The whole word must have the right length, so a field called ORDER is not taken for OR.
        // On a mismatch only blanks are consumed and the word can be read again as something else.
        if (end - pos_ != word.size()) return false;
        // Only the text is raised to upper case, so callers must pass word in capitals.
        for (std::size_t i = 0; i < word.size(); ++i)
            if (std::toupper(static_cast<unsigned char>(t_[pos_ + i])) != word[i]) return false;
        pos_ = end;
        return true;
    }

    NodePtr combine(FilterOp op, NodePtr a, NodePtr b) {
        auto n = std::make_shared<FilterNode>();
        n->op = op;
        n->children = {std::move(a), std::move(b)};
        return n;
    }

    // Lowest precedence: a OR b AND c becomes Or(a, And(b, c)). Repeated operators group from the
    // left.
    NodePtr orExpr() {
        NodePtr n = andExpr();
        while (keyword("OR")) n = combine(FilterOp::Or, n, andExpr());
        return n;
    }

    NodePtr andExpr() {
        NodePtr n = factor();
        while (keyword("AND")) n = combine(FilterOp::And, n, factor());
        return n;
    }

    NodePtr factor() {
        skipBlanks();
        if (keyword("NOT")) {
            auto n = std::make_shared<FilterNode>();
            n->op = FilterOp::Not;
            // NOT binds to the next factor alone: NOT a = 1 AND b = 2 negates just the first
            // comparison.
            n->children = {factor()};
            return n;
        }
        if (pos_ < t_.size() && t_[pos_] == '(') {
            ++pos_;
            NodePtr n = orExpr();
            skipBlanks();
            if (pos_ >= t_.size() || t_[pos_] != ')') fail();
            ++pos_;
            return n;
        }
        return comparison();
    }

    std::string name() {
        skipBlanks();
        // Brackets allow names with blanks or names that read as keywords, such as [NOT]. The name
        // ends at the first closing bracket.
        if (pos_ < t_.size() && t_[pos_] == '[') {
            auto end = t_.find(']', pos_);
            if (end == std::string_view::npos) fail();
            std::string n(t_.substr(pos_ + 1, end - pos_ - 1));
            pos_ = end + 1;
            return n;
        }
        std::size_t start = pos_;
        while (pos_ < t_.size() && isNameChar(t_[pos_])) ++pos_;
        if (pos_ == start) fail();
        return std::string(t_.substr(start, pos_ - start));
    }

    NodePtr comparison() {
        auto n = std::make_shared<FilterNode>();
        n->field = name();
        if (keyword("IS")) {
            n->op = keyword("NOT") ? FilterOp::IsNotNull : FilterOp::IsNull;
            if (!keyword("NULL")) fail();
            return n;
        }
        skipBlanks();
        auto rest = t_.substr(pos_);
        // Two-character operators are tested before the single ones; otherwise "<=" would be read
        // as "<" with "=" left in front of the literal.
        if (rest.starts_with("<>") || rest.starts_with("!=")) {
            n->op = FilterOp::Ne;
            pos_ += 2;
        } else if (rest.starts_with("<=")) {
            n->op = FilterOp::Le;
            pos_ += 2;
        } else if (rest.starts_with(">=")) {
            n->op = FilterOp::Ge;
            pos_ += 2;
        } else if (rest.starts_with("=")) {
            n->op = FilterOp::Eq;
            ++pos_;
        } else if (rest.starts_with("<")) {
            n->op = FilterOp::Lt;
            ++pos_;
        } else if (rest.starts_with(">")) {
            n->op = FilterOp::Gt;
            ++pos_;
        } else {
            fail();
        }
        // The operator must be set by now, since literal reads it and may change it.
        literal(*n);
        return n;
    }

    void literal(FilterNode& n) {
        skipBlanks();
        if (pos_ >= t_.size()) fail();
        char q = t_[pos_];
        if (q == '\'' || q == '"') {
            std::string text;
            ++pos_;
            for (;;) {
                if (pos_ >= t_.size()) fail();
                if (t_[pos_] == q) {
                    // A doubled quote stands for one quote inside the text: 'it''s' gives it's.
                    // The other kind of quote needs no doubling.
                    if (pos_ + 1 < t_.size() && t_[pos_ + 1] == q) {
                        text += q;
                        pos_ += 2;
                        continue;
                    }
                    ++pos_;
                    break;
                }
                text += t_[pos_++];
            }
            // With = or <> a final star asks for a prefix match: 'Kov*' is stored as Kov with
            // prefix set. With the other operators the star stays part of the text.
            if ((n.op == FilterOp::Eq || n.op == FilterOp::Ne) && text.ends_with('*')) {
                n.prefix = true;
                text.pop_back();
            }
            n.literal = Value(std::move(text));
            n.literalIsText = true;
            return;
        }
        if (keyword("NULL")) {
            // Comparing with NULL becomes a null test, because an ordinary comparison is false for
            // a null field. An ordering such as < NULL is an error.
            if (n.op == FilterOp::Eq)
                n.op = FilterOp::IsNull;
            else if (n.op == FilterOp::Ne)
                n.op = FilterOp::IsNotNull;
            else
                fail();
            return;
        }
        std::size_t start = pos_;
        if (t_[pos_] == '-' || t_[pos_] == '+') ++pos_;
        // This only collects digits and dots, so 1.2.3 passes the scan too; whether it is a number
        // is left to asDouble, whose ConversionError becomes a filter error.
        while (pos_ < t_.size() &&
               (std::isdigit(static_cast<unsigned char>(t_[pos_])) || t_[pos_] == '.'))
            ++pos_;
        if (pos_ == start) fail();
        try {
            n.literal = Value(Value(std::string(t_.substr(start, pos_ - start))).asDouble());
        } catch (const ConversionError&) {
            fail();
        }
    }

    std::string_view t_;
    std::size_t pos_ = 0;
};

// <0, 0, >0 as the field's value compares with the literal; nullopt when they do not compare.
std::optional<int> compare(const Value& v, FieldType type, const FilterNode& n, bool fold) {
    // The field's type decides, not how the literal was written: a quoted '10' is compared as a
    // number with a numeric field. In a text field "10" sorts before "9".
    try {
        if (isNumericType(type) || type == FieldType::Boolean) {
            double a = v.asDouble(), b = n.literal.asDouble();
            return a < b ? -1 : a > b ? 1 : 0;
        }
        if (type == FieldType::DateTime) {
            DateTime a = v.asDateTime(), b = n.literal.asDateTime();
            return a < b ? -1 : a > b ? 1 : 0;
        }
    } catch (const ConversionError&) {
        return std::nullopt;
    }
    std::string a = v.asString(), b = n.literal.asString();
    if (fold) {
        a = foldCase(a);
        b = foldCase(b);
    }
    // Prefix nodes carry just Eq or Ne, so it is enough to tell zero from non-zero here.
    if (n.prefix) return a.starts_with(b) ? 0 : 1;
    int c = a.compare(b);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

}  // namespace

// The result is null for a blank filter, so callers must check it before passing the node to
// evaluateFilter.
std::shared_ptr<const FilterNode> parseFilter(std::string_view text) {
    return Parser(text).parse();
}

bool evaluateFilter(const FilterNode& n, const FilterLookup& lookup, bool caseInsensitive) {
    switch (n.op) {
        // The right side is skipped when the left one settles the result, so an unknown field
        // there goes unreported for that row.
        case FilterOp::And:
            return evaluateFilter(*n.children[0], lookup, caseInsensitive) &&
                   evaluateFilter(*n.children[1], lookup, caseInsensitive);
        case FilterOp::Or:
            return evaluateFilter(*n.children[0], lookup, caseInsensitive) ||
                   evaluateFilter(*n.children[1], lookup, caseInsensitive);
        case FilterOp::Not:
            // Logic is two-valued: for a null Price, Price = 5 is false, so NOT Price = 5 is true.
            return !evaluateFilter(*n.children[0], lookup, caseInsensitive);
        default:
            break;
    }
    FieldType type = FieldType::Unknown;
    const Value* v = lookup(n.field, type);
    if (!v) throw DatabaseError("A szűrőfeltételben ismeretlen mező: " + n.field);
    if (n.op == FilterOp::IsNull) return v->isNull();
    if (n.op == FilterOp::IsNotNull) return !v->isNull();
    // A NULL compares with nothing.
    if (v->isNull()) return false;
    auto c = compare(*v, type, n, caseInsensitive);
    // A failed conversion is false for every operator, Ne included.
    if (!c) return false;
    switch (n.op) {
        case FilterOp::Eq:
            return *c == 0;
        case FilterOp::Ne:
            return *c != 0;
        case FilterOp::Lt:
            return *c < 0;
        case FilterOp::Le:
            return *c <= 0;
        case FilterOp::Gt:
            return *c > 0;
        case FilterOp::Ge:
            return *c >= 0;
        default:
            return false;
    }
}

}  // namespace zerib::db::detail
