#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/db/value.h"

namespace zerib::report {

// The value of an expression: nothing (a NULL field), a number or a text. Invalid is what a
// division by zero gives; it spreads through the arithmetic and prints as an empty text, so a
// zero divisor never stops a print.
class ExprValue {
  public:
    enum class Kind { Null, Number, Text, Invalid };

    ExprValue() = default;
    static ExprValue number(double v);
    static ExprValue text(std::string v);
    static ExprValue invalid();
    static ExprValue fromField(const db::Value& v);

    Kind kind() const { return kind_; }
    double asNumber() const { return number_; }
    const std::string& asText() const { return text_; }
    bool operator==(const ExprValue&) const = default;

  private:
    Kind kind_ = Kind::Null;
    double number_ = 0;
    std::string text_;
};

// Resolves the field names of an expression, which may be qualified by a source name
// ("q_arres.NETTOAR", "ARU.KSHKOD").
class FieldLookup {
  public:
    virtual ~FieldLookup() = default;
    virtual db::Value field(std::string_view name) const = 0;
};

// An expression over the fields of the current row: numbers, texts in single or double quotes,
// fields, + - * / and parentheses, '+' joining texts; and the aggregates Sum(x), Average(x) and
// Count over the rows accumulated since the last reset.
class Expression {
  public:
    // Raises ReportError for a text that is not a valid expression.
    explicit Expression(std::string_view text);
    ~Expression();
    Expression(Expression&&) noexcept;
    Expression& operator=(Expression&&) noexcept;

    const std::string& text() const { return text_; }
    bool hasAggregates() const;

    ExprValue evaluate(const FieldLookup& fields) const;
    // Adds the current row to every aggregate of the expression; with a row mask each value as
    // that mask prints it.
    void accumulate(const FieldLookup& fields, std::string_view rowMask = {});
    void reset();

    struct Node;

  private:
    std::string text_;
    std::unique_ptr<Node> root_;
};

}  // namespace zerib::report
