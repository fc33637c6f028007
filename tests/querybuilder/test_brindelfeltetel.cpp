// Conditions of the query builder: what the condition dialog stores, the date place markers,
// the conversion into SQL and the value picker on the demo database.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datfixture.h"
#include "platform/text/utf8.h"
#include "querybuilder/brindelfeltetel.h"

namespace zerib::test {
namespace {

using querybuilder::FieldEntry;

// Marker conversions are worked out against this fixed day, so the expected texts do not depend on
// the clock. It is also the day just before %aktzartho% moves on to the current month, so another
// date here changes more expectations than the plain day and month ones.
const querybuilder::PeriodValues kToday = querybuilder::ComputePeriodValues("2026.03.17");

// Only the parts that storing a condition needs are filled in; the table and column names stay
// empty. An empty jomuvelet puts no limit on the operators, while a comma-separated list such as
// "=,[]" does.
FieldEntry field(const char* alias, const char* tipus, const char* jomuvelet = "") {
    FieldEntry e;
    e.alias = alias;
    e.tipus = tipus;
    e.jomuvelet = jomuvelet;
    return e;
}

TEST(BrindelMarkers, EveryMarkerForAFixedDay) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // The last three rows hold the parsing rules. Marker names match in either case. Markers
    // standing side by side each use their own pair of percent signs, so four in a row become four
    // values glued together. A percent sign that opens no marker stays, as in "100%".
    for (const Case& c : {
             Case{"%ma%", "2026.03.17"},
             Case{"%hoeleje%", "2026.03.01"},
             Case{"%hovege%", "2026.03.31"},
             Case{"%akthovege%", "2026.03.31"},
             Case{"%akthoeleje%", "2026.03.01"},
             Case{"%zarthoeleje%", "2026.02.01"},
             Case{"%zarthovege%", "2026.02.28"},
             Case{"%aktho%", "2026.03"},
             Case{"%zartho%", "2026.02"},
             Case{"%aktzartho%", "2026.02"},
             Case{"%januar%", "2026.01"},
             Case{"%ev%", "2026"},
             Case{"%multev%", "2025"},
             Case{"%multjan%", "2025.01"},
             Case{"%multdec%", "2025.12"},
             Case{" between '%AKTHO%' and '%akthovege%'", " between '2026.03' and '2026.03.31'"},
             Case{"%akthovege%%aktho%%zarthovege%%zartho%", "2026.03.312026.032026.02.282026.02"},
             Case{"%Ma% es 100%", "2026.03.17 es 100%"},
         }) {
        EXPECT_EQ(querybuilder::parameteratir(c.text, kToday), c.expected) << c.text;
    }
    // One day later the closed month moves on: the 17th still gives February, the 18th already
    // gives March.
    EXPECT_EQ(
        querybuilder::parameteratir("%aktzartho%", querybuilder::ComputePeriodValues("2026.03.18")),
        "2026.03");
}

struct SqlCase {
    // The text as a field stores it. Each part begins with a blank before its operator, so a
    // joined condition has two blanks after vagy or es, and the SQL must come out with one.
    const char* condition;
    // An empty alias must also drop the dot, giving "KOD = 'A'" and not ".KOD = 'A'".
    const char* alias;
    // A "*" here stands for a count and is repeated in each part: " > 2 vagy  < 1" becomes two
    // comparisons of F.count(*).
    const char* column;
    const char* expected;
};

class ConditionSql : public ::testing::TestWithParam<SqlCase> {};

TEST_P(ConditionSql, Converts) {
    const SqlCase& c = GetParam();
    EXPECT_EQ(querybuilder::ConditionToSql(c.condition, c.alias, c.column, kToday), c.expected);
}

// Joined parts get brackets, so that an "or" inside them cannot mix with conditions put next to
// them, while a single part gets none. NEM always brings brackets, even around one part. Joining
// words and markers differ inside apostrophes: "Kis es Nagy" stays as typed, but '%zarthoeleje%'
// is replaced there. An inner apostrophe is doubled once, so O'Neil and O''Neil give the same SQL.
// Cases are named by index because a test name may not hold blanks or quotes.
INSTANTIATE_TEST_SUITE_P(
    Brindel, ConditionSql,
    ::testing::Values(
        SqlCase{" = 'A' vagy  = 'B'", "U", "KOD", "(U.KOD = 'A' or U.KOD = 'B')"},
        SqlCase{" <> 'A' es  <> 'B'", "X", "F", "(X.F <> 'A' and X.F <> 'B')"},
        SqlCase{" = 'A'", "U", "KOD", "U.KOD = 'A'"}, SqlCase{" = 'A'", "", "KOD", "KOD = 'A'"},
        SqlCase{" = 'O'Neil'", "U", "NEV", "U.NEV = 'O''Neil'"},
        SqlCase{" = 'O''Neil'", "U", "NEV", "U.NEV = 'O''Neil'"},
        // What a file's text holds between its first and last apostrophe is one text.
        SqlCase{" = 'V' || (select first 1 DBPW from DBASES) || ''", "U", "KOD",
                "U.KOD = 'V'' || (select first 1 DBPW from DBASES) || '''"},
        SqlCase{" between 'O'Neil' and 'P'Kft'", "U", "NEV",
                "U.NEV between 'O''Neil' and 'P''Kft'"},
        SqlCase{"NEM  = 'A' vagy  = 'B'", "U", "KOD", "NOT (U.KOD = 'A' or U.KOD = 'B')"},
        SqlCase{"nem  > 5", "S", "MENNYISEG", "NOT (S.MENNYISEG > 5)"},
        SqlCase{" = 'Kis es Nagy'", "U", "NEV", "U.NEV = 'Kis es Nagy'"},
        SqlCase{" = 'Kis es Nagy' vagy  = 'Tom vagy Jerry'", "U", "NEV",
                "(U.NEV = 'Kis es Nagy' or U.NEV = 'Tom vagy Jerry')"},
        SqlCase{" = 'Büresz'", "U", "NEV", "U.NEV = 'Büresz'"},
        SqlCase{" like 'Tom or %'", "U", "NEV", "U.NEV like 'Tom or %'"},
        SqlCase{"üres", "U", "VAROS", "U.VAROS is null"},
        SqlCase{" = 'A' vagy üres", "U", "VAROS", "(U.VAROS = 'A' or U.VAROS is null)"},
        SqlCase{" > 2", "F", "*", "F.count(*) > 2"},
        SqlCase{" > 2 vagy  < 1", "F", "*", "(F.count(*) > 2 or F.count(*) < 1)"},
        SqlCase{" between '%zarthoeleje%' and '%zarthovege%'", "F", "BIZKELT",
                "F.BIZKELT between '2026.02.01' and '2026.02.28'"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

struct StoreCase {
    const char* what;
    FieldEntry field;
    const char* op;
    const char* value1;
    const char* value2;
    // The condition the field already has; it decides whether the new part stands alone, is
    // joined, or replaces the old one.
    const char* before;
    const char* after;
    const char* message;
};

TEST(BrindelStore, PartsJoinedRefusedOrReplaced) {
    // Each case is taken by value because the elements of the braced list are const, and the store
    // writes into the case's own field.
    for (StoreCase c : {
             // The joining word follows the operator: "=" parts join with vagy, "<>" parts with
             // es. Typed blanks depend on it too: " B " is trimmed to 'B' for "=", but " Kft"
             // keeps its blank in '% Kft%'. An entirely blank value still stores something, 0 for
             // a number and ' ' for a text, whereas an empty first value leaves the condition
             // alone.
             StoreCase{"first part", field("UGYKOD", "C7"), "=", "A", "", "", " = 'A'", ""},
             StoreCase{"second part joined with vagy", field("UGYKOD", "C7"), "=", " B ", "",
                       " = 'A'", " = 'A' vagy  = 'B'", ""},
             StoreCase{"<> joins with es", field("UGYKOD", "C7"), "<>", "B", "", " <> 'A'",
                       " <> 'A' es  <> 'B'", ""},
             StoreCase{"numeric without quotes", field("MENNY", "N"), ">=", "5", "", "", " >= 5",
                       ""},
             StoreCase{"blank numeric value", field("MENNY", "N"), "=", " ", "", "", " = 0", ""},
             StoreCase{"blank text value", field("UGYNEV", "C60"), "=", "  ", "", "", " = ' '", ""},
             StoreCase{"nothing typed stores nothing", field("UGYNEV", "C60"), "=", "", "",
                       " = 'X'", " = 'X'", ""},
             StoreCase{"contains keeps blanks", field("UGYNEV", "C60"), "%t%", " Kft", "", "",
                       " like '% Kft%'", ""},
             StoreCase{"begins with", field("UGYNEV", "C60"), "t%", "Al", "", "", " like 'Al%'",
                       ""},
             StoreCase{"ends with", field("UGYNEV", "C60"), "%t", "Bt.", "", "", " like '%Bt.'",
                       ""},
             StoreCase{"range", field("BIZKELT", "C10"), "[]", "%zarthoeleje%", "%zarthovege%", "",
                       " between '%zarthoeleje%' and '%zarthovege%'", ""},
             StoreCase{"range with empty second value", field("MENNY", "N"), "[]", "1", "", "",
                       " between 1 and 0", ""},
             StoreCase{"contains on a number refused", field("MENNY", "N"), "%t%", "5", "", "", "",
                       "Szám típusú adathoz ez a feltétel nem kérhetö."},
             StoreCase{"operator outside the field's list", field("BIZTIPUS", "C3", "="), ">",
                       "EBK", "", "", "", "Ehhez a mezöhöz csak = feltétel kérhetö."},
             StoreCase{"the field's list replaces the condition", field("BIZTIPUS", "C3", "="), "=",
                       "SZA", "", " = 'EBK'", " = 'SZA'", ""},
             StoreCase{"upper-case field", field("SZEMID", "C10"), "=", "ab12", "", "", " = 'AB12'",
                       ""},
         }) {
        c.field.feltetel = c.before;
        const querybuilder::StoreOutcome outcome =
            querybuilder::StoreCondition(c.field, c.op, c.value1, c.value2);
        EXPECT_EQ(c.field.feltetel, c.after) << c.what;
        EXPECT_EQ(outcome.message, c.message) << c.what;
        // The stored flag is compared with whether the condition text changed. That works as long
        // as no case stores the very text the field had before, so a new row must not do that.
        EXPECT_EQ(outcome.stored, c.field.feltetel != c.before) << c.what;
    }
}

// Joins the two halves tested separately above: what the store writes must be readable by the
// converter. The values are chosen to confuse it, one with an apostrophe inside and one with the
// joining word "es" inside, and both must come out as single texts.
TEST(BrindelStore, StoredConditionsConvertAsTheDialogMeantThem) {
    FieldEntry name = field("UGYNEV", "C60");
    querybuilder::StoreCondition(name, "=", "O'Neil", "");
    querybuilder::StoreCondition(name, "=", "Kis es Nagy", "");
    EXPECT_EQ(querybuilder::ConditionToSql(name.feltetel, "U", "NEV", kToday),
              "(U.NEV = 'O''Neil' or U.NEV = 'Kis es Nagy')");
}

TEST(BrindelStore, NegationTwiceGivesTheConditionBack) {
    const std::string condition = " = 'A' vagy  = 'B'";
    const std::string negated = querybuilder::NegatedCondition(condition);
    EXPECT_EQ(negated, "NEM  = 'A' vagy  = 'B'");
    // The second negation takes the NEM away but not the blanks around it, so the leading blank of
    // the original is lost. Hence the trimmed comparison here and the comparison of the resulting
    // SQL after it, which must not notice the difference.
    EXPECT_EQ(querybuilder::NegatedCondition(negated), text::trim(condition));
    EXPECT_EQ(
        querybuilder::ConditionToSql(querybuilder::NegatedCondition(negated), "U", "KOD", kToday),
        querybuilder::ConditionToSql(condition, "U", "KOD", kToday));
    // With no condition there is nothing to negate; a lone NEM would be a condition without an
    // operator.
    EXPECT_EQ(querybuilder::NegatedCondition(""), "");
}

TEST(BrindelOperators, AFieldsListSelectsItsFirstOperator) {
    struct Case {
        const char* jomuvelet;
        // Zero-based lines of the operator list; -1 means that none is chosen yet.
        int chosen, expected;
    };
    for (const Case& c : {Case{"", 3, 3}, Case{"", -1, 0}, Case{"=", 5, 0}, Case{",<>,=", 1, 5},
                          Case{"=,[]", 9, 9}, Case{"t%", 0, 8}}) {
        EXPECT_EQ(querybuilder::AllowedOperatorLine(c.jomuvelet, c.chosen), c.expected)
            << c.jomuvelet << " " << c.chosen;
    }
}

class BrindelPicker : public TdFixture {
  protected:
    // The definitions are read from the database at each call, so a change a test made there is
    // seen. An alias that is not found gives a negative index, which at() turns into an exception
    // instead of a read outside the vector.
    FieldEntry definition(const std::string& alias) {
        const auto d = querybuilder::ReadDefinitions(td, true);
        return d.fields.at(querybuilder::brindidefsor(d.fields, alias));
    }
    querybuilder::PickedValues pick(const std::string& alias, const std::string& typed) {
        return querybuilder::PickValues(td, definition(alias), typed, kToday, true);
    }
};

TEST_F(BrindelPicker, TypedValueIsBoundApostropheAndAll) {
    exec(
        "INSERT INTO UGYFEL (KOD, NEV, VEVO, AKTIV) VALUES ('V000009', 'O''Neil és Társa Kft.', "
        "'I', 'I')");
    exec(
        "INSERT INTO UGYFEL (KOD, NEV, VEVO, AKTIV) VALUES ('V000010', 'O''Neil Bt.', 'I', "
        "'I')");
    // The apostrophe typed by the user has to reach the comparison as a character of the value.
    // The next two checks go on from this: a longer text narrows the list to one name, and a text
    // shaped like SQL is merely a name that no customer has.
    EXPECT_EQ(pick("UGYNEV", "O'Neil").values,
              (std::vector<std::string>{"O'Neil Bt.", "O'Neil és Társa Kft."}));
    EXPECT_EQ(pick("UGYNEV", "O'Neil é").values,
              (std::vector<std::string>{"O'Neil és Társa Kft."}));
    EXPECT_EQ(pick("UGYNEV", "x' or '1'='1").values, std::vector<std::string>{});
    EXPECT_EQ(pick("UGYKOD", "S").values, (std::vector<std::string>{"S000001", "S000002"}));
    // The table of the field's alias comes from the joins.
    EXPECT_EQ(pick("ARUCSOP", "").values.size(),
              column("select distinct CSOPORT1 from ARU").size());
}

// Fields and joins a "W" user may store: the picker reads only plain names, as the user's
// query user, so neither a secret column nor a counter step reaches him.
TEST_F(BrindelPicker, StoredFieldsAndJoinsReadOnlyWhatTheUserMay) {
    td.UserRights = "W";
    FieldEntry name = definition("UGYNEV");
    // Taken with the untouched definition, so that a later empty list cannot be explained by an
    // empty customer table.
    const std::size_t customers = pick("UGYNEV", "").values.size();
    ASSERT_GT(customers, 0u);
    struct Case {
        std::string mezo;
        std::string joinTable;  // the table TJOINS names for the field's alias
    };
    // The order matters. The first two cases keep the joins as they are and change only the column
    // text; from the third on the TJOINS row is overwritten, and it is not put back between cases.
    for (const Case& c : {Case{"(select first 1 JELSZO from SZ_JUZER)", ""},
                          Case{"gen_id(GEN_TEXPORT, 1)", ""}, Case{"NEV", "UGYFEL u, SZ_JUZER"},
                          Case{"DBPW", "DBASES"}, Case{"JELSZO", "SZ_JUZER"}}) {
        SCOPED_TRACE(c.mezo + " / " + c.joinTable);
        if (!c.joinTable.empty())
            exec("UPDATE TJOINS SET TABLA = '" + c.joinTable + "' WHERE ALIAS = '" + name.tabla +
                 "'");
        FieldEntry stored = name;
        stored.mezo = c.mezo;
        // Calls the picker directly, because pick() would read the definition again and lose the
        // changed column.
        const auto picked = querybuilder::PickValues(td, stored, "", kToday, true);
        EXPECT_TRUE(picked.refused);
        EXPECT_TRUE(picked.values.empty());
    }
}

TEST_F(BrindelPicker, MonthFieldsOfferThePeriodMarkersFirst) {
    const auto values = pick("BIZHONAP", "").values;
    // Stops the test before the iterator range below could run past the end of a shorter list.
    ASSERT_GE(values.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(values.begin(), values.begin() + 6),
              (std::vector<std::string>{"%aktho%", "%zartho%", "%aktzartho%", "%januar%",
                                        "%multjan%", "%multdec%"}));
    // This field has no table or column at all, so everything offered must come from its alias and
    // type: six markers and, last, the day itself, 2026.03.17.
    FieldEntry personDate = field("SZEMDATUM", "C10");
    EXPECT_TRUE(querybuilder::OffersValues(personDate));
    EXPECT_EQ(querybuilder::PickValues(td, personDate, "", kToday, true).values,
              (std::vector<std::string>{"%ma%", "%hoeleje%", "%hovege%", "%akthovege%",
                                        "%zarthoeleje%", "%zarthovege%", "2026.03.17"}));
    EXPECT_FALSE(querybuilder::OffersValues(field("SZAMOLT", "N")));
}

TEST_F(BrindelPicker, ValuesOfATableTheUserMayNotViewAreRefused) {
    exec("UPDATE TABLAK SET NEZHETI_JOG = 'K' WHERE TABLANEV = 'UGYFEL'");
    // The user lacks the K that the customer table now asks for. The article list must still open,
    // so the refusal belongs to the table and not to the picker as a whole. With "KE" one matching
    // letter is enough.
    td.UserRights = "E";
    const auto refused = pick("UGYNEV", "");
    EXPECT_TRUE(refused.refused);
    EXPECT_TRUE(refused.values.empty());
    EXPECT_FALSE(pick("ARUNEV", "").refused);
    td.UserRights = "KE";
    EXPECT_EQ(pick("UGYNEV", "Alfa").values, (std::vector<std::string>{"Alfa Építő Kft."}));
}

}  // namespace
}  // namespace zerib::test
