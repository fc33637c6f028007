/*
 * Checks report expressions from parsing to result. A Row supplies the field values, an Expression
 * is built from text and evaluated over it, and show turns the result into a string that also
 * tells its kind. Expressions with aggregates are first given rows through accumulate, then
 * evaluated, and start afresh after reset.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/report/errors.h"
#include "platform/report/expression.h"
#include "platform/report/names.h"
#include "platform/text/floatformat.h"
#include "platform/text/numberformat.h"

namespace zerib::report {
namespace {

// One row of fields; a qualifier before the last dot is ignored, as the report does for table
// names.
class Row : public FieldLookup {
  public:
    std::map<std::string, db::Value> values;
    db::Value field(std::string_view name) const override {
        // "q_bizossz.TIPUS" is looked up as "TIPUS"; a name without a dot is used whole.
        auto dot = name.rfind('.');
        std::string_view bare = dot == std::string_view::npos ? name : name.substr(dot + 1);
        for (const auto& [k, v] : values)
            if (sameName(k, bare)) return v;
        // An unknown field is an error and not a null, so a misspelt name in a test cannot pass
        // for an empty value.
        throw ReportError("no field " + std::string(name));
    }
};

// Text is put in quotes so that '42' and the number 42 cannot be confused. Ten significant digits
// hide the rounding noise of binary fractions in products such as 1000 * 1.27 * 3.
std::string show(const ExprValue& v) {
    switch (v.kind()) {
        case ExprValue::Kind::Null:
            return "<null>";
        case ExprValue::Kind::Invalid:
            return "<invalid>";
        case ExprValue::Kind::Text:
            return "'" + v.asText() + "'";
        case ExprValue::Kind::Number: {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.10g", v.asNumber());
            return buf;
        }
    }
    return {};
}

struct Case {
    const char* expression;
    const char* expected;
};

TEST(Expression, EvaluatesOverTheCurrentRow) {
    // The text expected for ENGSZAZ + ' %' contains a decimal point, so the separators are set
    // here and not left to the surroundings.
    text::setNumberFormat({'.', ' '});
    Row row;
    row.values = {{"NETTOAR", 1000.0},  {"AFASZORZO", 0.27},  {"MENNYISEG", 3}, {"VAROS", "Győr"},
                  {"UTCA", "Fő u. 1."}, {"ENGSZAZ", 12.5},    {"NULLA", 0},     {"SEMMI", nullptr},
                  {"TIPUS", "EBN"},     {"DEVIZANEM", "HUF"}, {"SZAM", "42"}};
    // The last cases fix the conversions: a null adds nothing to a sum, text that reads as a
    // number is calculated with, other text makes the result invalid, and so does a division by
    // zero, which then spreads through the rest of the expression.
    const Case cases[] = {
        {"NETTOAR*(1+AFASZORZO)*MENNYISEG", "3810"},
        {"2+3*4-6/2", "11"},
        {"-(2+3)*2", "-10"},
        {"VAROS + \", \" + UTCA", "'Győr, Fő u. 1.'"},
        {"q_bizossz.TIPUS+q_bizossz.DEVIZANEM", "'EBNHUF'"},
        {"ARU.MENNYISEG * 2", "6"},
        {"ENGSZAZ + ' %'", "'12.5 %'"},
        {"'It''s'", "'It's'"},
        {"NETTOAR / NULLA", "<invalid>"},
        {"(NETTOAR / NULLA) + 1", "<invalid>"},
        {"SEMMI", "<null>"},
        {"SEMMI + 5", "5"},
        {"SZAM * 2", "84"},
        {"VAROS * 2", "<invalid>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(show(Expression(c.expression).evaluate(row)), c.expected) << c.expression;
}

TEST(Expression, RejectsWhatIsNotAnExpression) {
    // The errors have to come from the constructor, before any row is seen. An aggregate inside
    // another is refused as well.
    for (const char* bad : {"", "1 +", "(1", "SUM(", "SUM(SUM(A))", "'open", "A.", "1 2", "#"})
        EXPECT_THROW(Expression{bad}, ReportError) << bad;
}

TEST(Expression, AggregatesAddRowsUntilReset) {
    // Still without fields when the empty aggregates are evaluated: their results come from the
    // accumulated rows, not from the current one.
    Row row;
    // The lower-case, qualified names have to find the upper-case fields of the row.
    Expression sum("Sum(q_arres.nettoar * q_arres.mennyiseg)");
    Expression count("COUNT");
    Expression average("AVERAGE(ZARO)");
    Expression ratio("Sum(A*B - C*D)/Sum(C*D)*100");
    EXPECT_TRUE(sum.hasAggregates());
    EXPECT_FALSE(Expression("A*B").hasAggregates());
    // Empty: a sum is 0, an average has nothing to divide.
    EXPECT_EQ(show(sum.evaluate(row)), "0");
    EXPECT_EQ(show(average.evaluate(row)), "<invalid>");

    struct R {
        double nettoar, mennyiseg, zaro, a, b, c, d;
    };
    // The sum gets 100 * 2 + 50 * 1 = 250, and the average (100000 + 40000) / 2 = 70000.
    for (R r : {R{100, 2, 100000, 10, 2, 4, 4}, R{50, 1, 40000, 5, 2, 0, 1}}) {
        row.values = {{"NETTOAR", r.nettoar},
                      {"MENNYISEG", r.mennyiseg},
                      {"ZARO", r.zaro},
                      {"A", r.a},
                      {"B", r.b},
                      {"C", r.c},
                      {"D", r.d}};
        // Each expression keeps its own totals, so each one has to be given every row.
        for (Expression* e : {&sum, &count, &average, &ratio}) e->accumulate(row);
    }
    EXPECT_EQ(show(sum.evaluate(row)), "250");
    EXPECT_EQ(show(count.evaluate(row)), "2");
    EXPECT_EQ(show(average.evaluate(row)), "70000");
    EXPECT_EQ(show(ratio.evaluate(row)), "87.5");  // (20-16 + 10-0) / 16 * 100

    for (Expression* e : {&sum, &count, &average, &ratio}) e->reset();
    EXPECT_EQ(show(sum.evaluate(row)), "0");
    EXPECT_EQ(show(count.evaluate(row)), "0");
    EXPECT_EQ(show(ratio.evaluate(row)), "<invalid>");  // a zero divisor prints empty
}

TEST(Expression, RowsThatCannotBeCountedAddNothingToAverages) {
    Row row;
    Expression average("Average(A / B)");
    // The quotients are 5, invalid and 3. The middle row is left out of the divisor too: (5 + 3) /
    // 2 = 4, where counting it would give 8 / 3.
    for (auto [a, b] : {std::pair{10.0, 2.0}, {1.0, 0.0}, {9.0, 3.0}}) {
        row.values = {{"A", a}, {"B", b}};
        average.accumulate(row);
    }
    EXPECT_EQ(show(average.evaluate(row)), "4");
}

// With the rows' mask each row adds what it prints: three lines of 6 663.667 print 6 663.67
// each, and their sum prints 19 991.01, not the 19 991.00 of the values held; a mask of no
// decimals rounds a half up as its text does.
TEST(Expression, ARowMaskAddsEachRowAsItPrints) {
    Row row;
    Expression held("Sum(A)");
    Expression printed("Sum(A)");
    for (int i = 0; i < 3; ++i) {
        // 1.333 * 4999 is 6663.667, and three of them make 19991.001 before rounding.
        row.values = {{"A", 1.333 * 4999}};
        held.accumulate(row);
        printed.accumulate(row, "##,###,##0.00");
    }
    EXPECT_EQ(text::formatFloat("0.00", held.evaluate(row).asNumber()), "19991.00");
    EXPECT_EQ(text::formatFloat("0.00", printed.evaluate(row).asNumber()), "19991.01");
    Expression whole("Sum(A)");
    // The unrounded values would add up to -0.4; the mask makes them 1, 2 and -2.
    for (double a : {0.5, 1.5, -2.4}) {
        row.values = {{"A", a}};
        whole.accumulate(row, "#,##0");
    }
    EXPECT_EQ(show(whole.evaluate(row)), "1");  // 1 + 2 - 2
}

}  // namespace
}  // namespace zerib::report
