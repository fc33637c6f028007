/*
 * Exercises the saving of a record editor against a real table. BuildDmlQueries derives the
 * insert, update and delete statements from the source select and a key list; SaveFieldEditor then
 * runs the one its mode asks for, with the edit texts as new values and the source's current row
 * as the old key. A test therefore inserts rows, positions the source with openOn, saves, and
 * compares the table with rows() and the dialogs with the fixture's questions, messages and
 * reports. The tests at the end cover the text helpers on their own, without a database.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "datfixture.h"
#include "documents/dat2editor.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/text/floatformat.h"

using namespace zerib;
using namespace zerib::documents;

namespace {

// A table keyed by three columns without a primary key, so a key column may hold NULL and two
// rows may share a key.
class EditorStoreTest : public test::TdFixture {
  protected:
    // The table has to exist before the statements are built: "Select *" names no columns, so
    // their names can only come from the database. The uneven spacing in the key list must not
    // reach the statements.
    EditorStoreTest() {
        ddl("CREATE TABLE TKULCS3 (A VARCHAR(3), B INTEGER, C VARCHAR(5), NEV VARCHAR(20), "
            "ERTEK DOUBLE PRECISION)");
        source.SQL().Assign({"Select * From", "TKULCS3", "Order By NEV"});
        documents::BuildDmlQueries(source, insert, update, "A, B,C", remove);
    }
    // Reopening makes rows inserted since the last open visible. A failed ASSERT here ends only
    // this helper, and the calling test runs on.
    void openOn(const std::string& nev) {
        source.Close();
        source.Open();
        ASSERT_TRUE(source.Locate("NEV", nev));
    }
    // The rows as "A|B|C|NEV|ERTEK", NULL as "-".
    std::vector<std::string> rows() {
        db::Statement q(td.db1, "Select A, B, C, NEV, ERTEK From TKULCS3 Order By NEV");
        q.open();
        std::vector<std::string> result;
        while (q.fetch()) {
            std::string row;
            for (int i = 0; i < 5; ++i) {
                const db::Value& v = q.value(i);
                // NULL and an empty string must stay distinguishable: a NULL C shows as "X|2|-|",
                // an empty one as "X|1||".
                row += (i ? "|" : "") + (v.isNull() ? std::string("-")
                                         : i == 4   ? text::formatFloatGeneral(v.asDouble())
                                                    : v.asString());
            }
            result.push_back(row);
        }
        return result;
    }
    // A field missing from the map gives nullopt, meaning there is no edit for it, while "" is an
    // edit left empty. The map is captured by value because the returned function outlives the
    // argument.
    static EditorText edits(std::map<std::string, std::string> texts) {
        return [texts](const std::string& field) -> std::optional<std::string> {
            const auto found = texts.find(field);
            if (found == texts.end()) return std::nullopt;
            return found->second;
        };
    }

    // BuildDmlQueries takes insert before update, SaveFieldEditor update before insert. All are
    // db::Query, so the compiler does not notice a swap.
    db::Query source{td.db1, "q_source"};
    db::Query insert{td.db1, "qi_source"};
    db::Query update{td.db1, "qu_source"};
    db::Query remove{td.db1, "qd_source"};
};

TEST_F(EditorStoreTest, StatementsOfAThreeKeyTableComeLineByLine) {
    // SET writes the key columns too, so the WHERE part needs separate OLD_ parameters to find the
    // row by its former key. Each key condition has its own line.
    EXPECT_EQ(update.SQL().lines(),
              (std::vector<std::string>{"UPDATE TKULCS3 SET", "A= :A,", "B= :B,", "C= :C,",
                                        "NEV= :NEV,", "ERTEK= :ERTEK", "WHERE", "A= :OLD_A AND",
                                        "B= :OLD_B AND", "C= :OLD_C"}));
    EXPECT_EQ(
        insert.SQL().lines(),
        (std::vector<std::string>{"INSERT INTO TKULCS3 (", "A ,", "B ,", "C ,", "NEV ,", "ERTEK )",
                                  "VALUES (", ":A ,", ":B ,", ":C ,", ":NEV ,", ":ERTEK )"}));
    // A delete has no new values, so its key parameters go without the OLD_ prefix.
    EXPECT_EQ(remove.SQL().lines(), (std::vector<std::string>{"DELETE FROM TKULCS3 WHERE",
                                                              "A= :A AND", "B= :B AND", "C= :C"}));
}

// "C = NULL" would match no row, and leaving C out would also hit b-kulcs, which shares A and B.
// The third row shares A and the NULL, so B must still be compared.
TEST_F(EditorStoreTest, AnUpdateWhoseOldKeyIsNullChangesExactlyThatRow) {
    exec("INSERT INTO TKULCS3 VALUES ('X', 1, NULL, 'a-null', 1)");
    exec("INSERT INTO TKULCS3 VALUES ('X', 1, 'K', 'b-kulcs', 2)");
    exec("INSERT INTO TKULCS3 VALUES ('X', 2, NULL, 'c-masik', 3)");
    openOn("a-null");
    std::string mode = "update";
    // The emptied C is stored as an empty string, not as NULL, and "12,5" reaches the DOUBLE
    // column as 12.5.
    EXPECT_TRUE(documents::SaveFieldEditor(
        td, source, update, insert, mode,
        edits({{"A", "X"}, {"B", "1"}, {"C", ""}, {"NEV", "a-uj"}, {"ERTEK", "12,5"}})));
    EXPECT_EQ(rows(),
              (std::vector<std::string>{"X|1||a-uj|12.5", "X|1|K|b-kulcs|2", "X|2|-|c-masik|3"}));
    EXPECT_TRUE(questions.empty());
    // The statement kept for the next row still compares the keys.
    EXPECT_EQ(update.SQL().Strings(9), "C= :OLD_C");
}

// The two rows are equal in all three keys, so the update hits both. It must then be rolled back,
// leaving ERTEK at 0 in each, and the mode must stay "update" for another try.
TEST_F(EditorStoreTest, AnUpdateMatchingTwoRowsIsUndone) {
    exec("INSERT INTO TKULCS3 VALUES ('Y', 1, 'D', 'dup', 0)");
    exec("INSERT INTO TKULCS3 VALUES ('Y', 1, 'D', 'dup', 0)");
    openOn("dup");
    std::string mode = "update";
    EXPECT_FALSE(documents::SaveFieldEditor(
        td, source, update, insert, mode,
        edits({{"A", "Y"}, {"B", "1"}, {"C", "D"}, {"NEV", "dup"}, {"ERTEK", "5"}})));
    EXPECT_EQ(rows(), (std::vector<std::string>{"Y|1|D|dup|0", "Y|1|D|dup|0"}));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("2 sorra"), std::string::npos) << messages[0];
    EXPECT_EQ(mode, "update");
}

TEST_F(EditorStoreTest, AVanishedRowIsOfferedForInsert) {
    exec("INSERT INTO TKULCS3 VALUES ('Z', 7, 'E', 'elt', 1)");
    openOn("elt");
    exec("DELETE FROM TKULCS3");
    const EditorText texts =
        edits({{"A", "Z"}, {"B", "7"}, {"C", "E"}, {"NEV", "elt"}, {"ERTEK", ""}});
    // The mode is passed by reference. Answering yes stores nothing yet: it only turns the mode to
    // "insert", and the second save writes the row.
    std::string mode = "update";
    // Answers are button indexes: 0 is yes here, 1 further down is "Nem".
    answers = {0};
    EXPECT_FALSE(documents::SaveFieldEditor(td, source, update, insert, mode, texts));
    EXPECT_EQ(questions, (std::vector<std::string>{
                             "Nem sikerült a módosítás.\rValaki törölte a tételt, vagy átírta a "
                             "kulcsot.\rMindenképpen tárolni akarja a módosításait?"}));
    EXPECT_EQ(messages, (std::vector<std::string>{"Nyomja meg újból a tárolás gombot"}));
    EXPECT_EQ(mode, "insert");
    EXPECT_TRUE(documents::SaveFieldEditor(td, source, update, insert, mode, texts));
    EXPECT_EQ(rows(), (std::vector<std::string>{"Z|7|E|elt|0"}));

    // "Nem" leaves the mode.
    openOn("elt");
    exec("DELETE FROM TKULCS3");
    mode = "update";
    answers = {1};
    EXPECT_FALSE(documents::SaveFieldEditor(td, source, update, insert, mode, texts));
    EXPECT_EQ(mode, "update");
}

TEST_F(EditorStoreTest, AFailedInsertIsReported) {
    // The empty B edit is sent as 0 for an INTEGER column, which this constraint refuses, so the
    // insert fails in the database itself.
    ddl("ALTER TABLE TKULCS3 ADD CONSTRAINT CK_TKULCS3 CHECK (B > 0)");
    source.Open();
    std::string mode = "insert";
    EXPECT_FALSE(documents::SaveFieldEditor(td, source, update, insert, mode,
                                            edits({{"A", "Q"}, {"B", ""}, {"NEV", "q"}})));
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_EQ(messages, (std::vector<std::string>{"Nem sikerült az új adat felvitel."}));
    EXPECT_TRUE(rows().empty());
}

TEST_F(EditorStoreTest, APickPlaceholderBindsTheEditTextAsAValue) {
    exec("INSERT INTO TKULCS3 VALUES ('OB', 1, NULL, 'O''Brien', 0)");
    exec("INSERT INTO TKULCS3 VALUES ('XX', 1, NULL, 'Other', 0)");
    const EditorText texts = edits({{"NEV", "O'Brien"}});
    // Quoted or not, the placeholder must become a parameter. Pasted in as text, the apostrophe of
    // O'Brien would end the literal early.
    for (const char* szotwhere : {"NEV = #NEV", "NEV = '#NEV'"}) {
        const core::PickFilter filter = RecordPickFilter(szotwhere, texts);
        EXPECT_EQ(filter.where.find("Brien"), std::string::npos) << filter.where;
        db::Statement q(td.db1, "Select A From TKULCS3 " + filter.where);
        for (const auto& [name, value] : filter.values) q.setParam(name, db::Value(value));
        q.open();
        ASSERT_TRUE(q.fetch()) << szotwhere;
        EXPECT_EQ(q.value(0).asString(), "OB");
        EXPECT_FALSE(q.fetch());
    }
    // Without the edit the pick is not filtered.
    EXPECT_TRUE(RecordPickFilter("NEV = #MISSING", texts).where.empty());
}

TEST(EditorText, TableOfAQuery) {
    db::Connection unused;
    // FROM is found in any case, alone on a line or inside one. Of several tables the first
    // counts, without its comma, and a select without FROM gives an empty name.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{"Select * From", "TKULCS3", "Where A = 1"}, "TKULCS3"},
        {{"select *", "  from  ", "  SZ_ADO  ", "where"}, "SZ_ADO"},
        {{"Select A, B FROM FORGVEG Where TIPUS = :tipus"}, "FORGVEG"},
        {{"select x from t1, t2 where 1 = 1"}, "t1"},
        {{"select x from t1,t2"}, "t1"},
        {{"Select 1"}, ""},
    };
    for (const auto& [lines, table] : cases) {
        db::Query query(unused);
        query.SQL().Assign(lines);
        EXPECT_EQ(TableNameOfQuery(query), table) << lines[0];
    }
}

TEST(EditorText, ValueSentForAColumnType) {
    // An empty text becomes 0 for numeric types only. For FLOAT just the first comma turns into a
    // point, so "1,2,3" gives "1.2,3"; VARCHAR keeps its commas.
    const std::vector<std::tuple<std::string, std::string, std::string>> cases{
        {"", "INTEGER", "0"},      {"", "SMALLINT", "0"},       {"", "FLOAT", "0"},
        {"12,5", "FLOAT", "12.5"}, {"1,2,3", "FLOAT", "1.2,3"}, {"12,5", "VARCHAR", "12,5"},
        {"", "VARCHAR", ""},       {"7", "INTEGER", "7"},
    };
    for (const auto& [text, type, sent] : cases)
        EXPECT_EQ(NormalizeEditValue(text, type), sent) << text << " " << type;
}

TEST(EditorText, ANullOldKeyBecomesIsNull) {
    // The parameter name must match as a whole: a NULL A may not touch the :OLD_AB line. Letter
    // case and a blank before "=" make no difference, and a trailing AND is kept.
    EXPECT_EQ(UpdateTextWithNullKeys("WHERE\nA= :OLD_A AND\nAB= :OLD_AB AND\nB= :OLD_B", {"A"}),
              "WHERE\nA IS NULL AND\nAB= :OLD_AB AND\nB= :OLD_B");
    EXPECT_EQ(UpdateTextWithNullKeys("WHERE\nA= :OLD_A AND\nB = :old_b", {"B", "A"}),
              "WHERE\nA IS NULL AND\nB IS NULL");
}

}  // namespace
