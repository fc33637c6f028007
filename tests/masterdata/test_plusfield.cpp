/*
 * Covers two ways of turning dictionary text into SQL. A lookup definition is parsed into a
 * LookupSpec, from which LookupText queries and joins the values belonging to the current row's
 * key; a pick filter turns names of edits into bound parameters. Parsing and joining are tested
 * without a database, the rest on the fixture. Column names are checked when the SQL is built, not
 * when the text is parsed.
 */
#include <gtest/gtest.h>

#include <map>

#include "datfixture.h"
#include "masterdata/plusfield.h"
#include "masterdata/szotwhere.h"
#include "platform/db/errors.h"
#include "platform/db/statement.h"

using namespace zerib;
using namespace zerib::masterdata;

namespace {

// The members after valid are compared only when parsing succeeds; in refused cases they stay
// empty.
struct ParseCase {
    const char* text;
    const char* shortTable;
    bool valid;
    const char* table;
    const char* column;
    const char* alias;
    std::vector<std::string> keys;
    std::vector<std::string> fields;
};

class LookupTest : public test::TdFixture {
  protected:
    // The current row of a panel, by field name.
    FieldText row() {
        // Captures this and not a copy of the map, so later changes to current are seen at the
        // next refresh. A field that is not there reads as empty text.
        return [this](const std::string& f) { return current.count(f) ? current.at(f) : ""; };
    }
    std::map<std::string, std::string> current;
};

}  // namespace

TEST(LookupParseTest, ColumnAliasPairedKeysAndTheShortForm) {
    // The full form is TABLE.COLUMN@ALIAS,KEYS=FIELDS, with keys and fields paired by position:
    // KOD+TELEPHELY = RAKTAR+TELEPHELY pairs KOD with RAKTAR. Blanks are dropped and table and
    // column raised to capitals. A bare column works only with a short table, and then KOD is
    // matched with the field named in the third argument. Two keys against one field are refused.
    const ParseCase cases[] = {
        {"SZ_ADO.NEV,KOD=AFAKULCS", "", true, "SZ_ADO", "NEV", "", {"KOD"}, {"AFAKULCS"}},
        {" sz_raktar.nev@RNEV , KOD+TELEPHELY = RAKTAR+TELEPHELY ",
         "",
         true,
         "SZ_RAKTAR",
         "NEV",
         "RNEV",
         {"KOD", "TELEPHELY"},
         {"RAKTAR", "TELEPHELY"}},
        {"NEV", "SZ_FIZMOD", true, "SZ_FIZMOD", "NEV", "", {"KOD"}, {"FIZMOD"}},
        {"NEV", "", false, "", "", "", {}, {}},
        {"SZ_ADO.NEV=KOD", "", false, "", "", "", {}, {}},
        {"SZ_RAKTAR.NEV,KOD+TELEPHELY=RAKTAR", "", false, "", "", "", {}, {}},
        {"", "SZ_FIZMOD", false, "", "", "", {}, {}},
    };
    for (const ParseCase& c : cases) {
        const std::optional<LookupSpec> spec = ParseLookup(c.text, c.shortTable, "FIZMOD");
        ASSERT_EQ(spec.has_value(), c.valid) << c.text;
        if (!spec) continue;
        EXPECT_EQ(spec->table, c.table) << c.text;
        EXPECT_EQ(spec->column, c.column) << c.text;
        EXPECT_EQ(spec->alias, c.alias) << c.text;
        EXPECT_EQ(spec->keyColumns, c.keys) << c.text;
        EXPECT_EQ(spec->keyFields, c.fields) << c.text;
    }
}

TEST(LookupJoinTest, DistinctNonEmptyValuesInOrder) {
    EXPECT_EQ(JoinLookupValues({"A", "A", "B"}), "A, B");
    EXPECT_EQ(JoinLookupValues({"", "A", ""}), "A");
    // Values are compared whole: "A" stays although it is contained in "AB".
    EXPECT_EQ(JoinLookupValues({"AB", "A"}), "AB, A");
    EXPECT_EQ(JoinLookupValues({}), "");
}

TEST_F(LookupTest, QueriesOnlyWhenTheKeyChangesAndJoinsDistinctValues) {
    ddl("CREATE TABLE LKP (KOD VARCHAR(5), ERTEK VARCHAR(10))");
    // Key K has A twice, B and an empty value, which must come out as "A, B".
    exec("INSERT INTO LKP VALUES ('K', 'A')");
    exec("INSERT INTO LKP VALUES ('K', 'A')");
    exec("INSERT INTO LKP VALUES ('K', 'B')");
    exec("INSERT INTO LKP VALUES ('K', '')");
    exec("INSERT INTO LKP VALUES ('L''X', 'Idézőjeles')");
    LookupText lookup(*ParseLookup("LKP.ERTEK,KOD=KULCS"));
    current["KULCS"] = "K";
    EXPECT_TRUE(lookup.refresh(td, row()));
    EXPECT_EQ(lookup.text(), "A, B");
    // Another row with the same key value: no query.
    EXPECT_FALSE(lookup.refresh(td, row()));
    EXPECT_EQ(lookup.queries(), 1);
    current["KULCS"] = "L'X";
    EXPECT_TRUE(lookup.refresh(td, row()));
    EXPECT_EQ(lookup.text(), "Idézőjeles");
    // The quotes belong to the key value. No row has this key, so the text empties, and the search
    // still counts as the third query.
    current["KULCS"] = "Q' OR ''='";
    lookup.refresh(td, row());
    EXPECT_EQ(lookup.text(), "");
    EXPECT_EQ(lookup.queries(), 3);
}

TEST_F(LookupTest, TwoKeyColumnsPairWithTheirFields) {
    LookupText lookup(*ParseLookup("SZ_RAKTAR.NEV@RAKTARNEV,KOD+TELEPHELY=RAKTAR+TELEPHELY"));
    current = {{"RAKTAR", "2"}, {"TELEPHELY", "02"}};
    lookup.refresh(td, row());
    EXPECT_EQ(lookup.text(), "Győri raktár");
    // Changing just the second part of the key must bring a new query, and both parts must match
    // the same row: code 2 exists at "02" but not at "01".
    current["TELEPHELY"] = "01";
    lookup.refresh(td, row());
    EXPECT_EQ(lookup.text(), "");
}

TEST_F(LookupTest, NamesThatAreNoColumnsOfTheTableNeverReachAStatement) {
    for (const char* text : {"SZ_RAKTAR.NINCS,KOD=RAKTAR", "SZ_RAKTAR.NEV,NINCS=RAKTAR",
                             "SZ_RAKTAR.NEV,KOD=RAKTAR OR 1=1", "SZ_RAKTAR X.NEV,KOD=RAKTAR",
                             "SZ_RAKTAR.NEV@A B,KOD=RAKTAR"}) {
        const std::optional<LookupSpec> spec = ParseLookup(text);
        // These texts do parse; it is LookupSql that has to refuse them by checking names against
        // the table.
        ASSERT_TRUE(spec) << text;
        if (spec->keyFields[0] != "RAKTAR") continue;  // a field name is only read, never spliced
        EXPECT_THROW(LookupSql(td, *spec), db::DatabaseError) << text;
    }
}

TEST_F(LookupTest, PickFilterBindsTheEditsTextAndDropsItselfWithoutTheEdit) {
    exec("INSERT INTO SZ_RAKTAR (KOD, NEV, TELEPHELY) VALUES ('O''K', 'Aposztróf raktár', '01')");
    struct Case {
        const char* szotwhere;
        std::optional<std::string> edit;
        const char* where;
        std::size_t values;
    };
    // "#RAKTAR" becomes the parameter ":RAKTAR" and a "$" is simply dropped. If the form has no
    // such edit, the whole condition goes, leaving an empty where and no values.
    const Case cases[] = {
        {"KOD = #RAKTAR", "O'K", "where KOD = :RAKTAR", 1},
        {"KOD = #RAKTAR", std::nullopt, "", 0},
        {"$AKTIV", std::nullopt, "where AKTIV", 0},
        {"", std::nullopt, "", 0},
        {"(KOD = #RAKTAR) and AKTIV$='I'", "1", "where (KOD = :RAKTAR) and AKTIV='I'", 1},
    };
    for (const Case& c : cases) {
        const PickFilter filter = DictionaryFilter(c.szotwhere, [&c](const std::string& name) {
            return name == "RAKTAR" ? c.edit : std::nullopt;
        });
        EXPECT_EQ(filter.where, c.where) << c.szotwhere;
        // Must stop the test on a mismatch, since values[0] is read next.
        ASSERT_EQ(filter.values.size(), c.values) << c.szotwhere;
        if (c.values) {
            EXPECT_EQ(filter.values[0], std::make_pair(std::string("RAKTAR"), *c.edit));
        }
    }

    const PickFilter filter = DictionaryFilter(
        "KOD = #RAKTAR", [](const std::string&) { return std::optional<std::string>("O'K"); });
    // The filter brings its own "where", so it can be appended directly, and also when it is
    // empty. Binding the value lets the code O'K find its row without doubling the quote.
    db::Statement pick(td.db1, "Select NEV From SZ_RAKTAR " + filter.where);
    for (const auto& [name, value] : filter.values) pick.setParam(name, value);
    pick.open();
    ASSERT_TRUE(pick.fetch());
    EXPECT_EQ(pick.value(0).asString(), "Aposztróf raktár");
}
