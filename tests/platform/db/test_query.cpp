/*
 * Checks a query from its SQL text to its rows. The first tests edit SQL lines without a database
 * and watch the parameters or the change notice follow. The rest run on the fixture's database:
 * parameters are set by name or index, Open reads rows or ExecSQL changes them, and a changed text
 * or connection closes the query until it is opened again. The rows stay in memory after Open,
 * which the transaction tests rely on: an open list keeps its rows after a rollback and does not
 * hold up another connection.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "datasetfixture.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"

using namespace zerib::db;
using zerib::test::DocumentsFixture;

namespace {

using Names = std::vector<std::string>;

// ---- SQL lines and the parameters derived from them

struct LineEdit {
    const char* what;
    // Applied to the same three starting lines in each case; text and params are what the query
    // must hold afterwards.
    std::function<void(SqlLines&)> edit;
    std::string text;
    Names params;
};

TEST(SqlLines, EditsByIndexRederiveTheParameters) {
    const std::vector<LineEdit> cases = {
        {"blank a line",
         [](SqlLines& s) { s.SetStrings(1, ""); },
         "SELECT * FROM DS_FEJ\n\nORDER BY DB",
         {}},
        {"replace a line",
         [](SqlLines& s) { s.SetStrings(1, "WHERE NEV = :Nev AND TIPUS = :tipus"); },
         "SELECT * FROM DS_FEJ\nWHERE NEV = :Nev AND TIPUS = :tipus\nORDER BY DB",
         {"NEV", "TIPUS"}},
        {"insert a line",
         [](SqlLines& s) { s.Insert(2, "AND DB > :db"); },
         "SELECT * FROM DS_FEJ\nWHERE TIPUS = :qpTipus\nAND DB > :db\nORDER BY DB",
         {"QPTIPUS", "DB"}},
        {"remove a line",
         [](SqlLines& s) { s.Delete(1); },
         "SELECT * FROM DS_FEJ\nORDER BY DB",
         {}},
        {"add a line",
         [](SqlLines& s) { s.Add("ROWS :n"); },
         "SELECT * FROM DS_FEJ\nWHERE TIPUS = :qpTipus\nORDER BY DB\nROWS :n",
         {"QPTIPUS", "N"}},
        {"whole text, quotes and comments skipped",
         [](SqlLines& s) {
             // Both \r\n and a lone \r end a line here. Only :a and :g count: :b and c:d stand in
             // quotes, :e and :f in comments, and :A is :a again, so the names are A and G.
             s.SetText(
                 "SELECT :a, ':b', \"c:d\" FROM X\r\n-- :e\r\nWHERE /* :f */ Y = :A\rAND Z = :g");
         },
         "SELECT :a, ':b', \"c:d\" FROM X\n-- :e\nWHERE /* :f */ Y = :A\nAND Z = :g",
         {"A", "G"}},
        {"cleared", [](SqlLines& s) { s.Clear(); }, "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Not connected at any point: deriving parameters works on the text alone.
        Connection unconnected;
        Query q(unconnected);
        q.SQL().Assign({"SELECT * FROM DS_FEJ", "WHERE TIPUS = :qpTipus", "ORDER BY DB"});
        c.edit(q.SQL());
        EXPECT_EQ(q.SQL().Text(), c.text);
        EXPECT_EQ(q.Params().names(), c.params);
    }
}

TEST(SqlLines, ValuesOutliveTextChangesAndTheTextRestores) {
    Connection unconnected;
    Query q(unconnected);
    q.SQL().Assign({"UPDATE DS_FEJ SET NEV = :NEV", "WHERE TIPUS = :OLD_TIPUS AND",
                    "BIZONYLAT = :OLD_BIZONYLAT AND", "NEV = :OLD_NEV"});
    q.ParamByName("nev").SetAsString("új");
    q.ParamByName("old_tipus").SetAsString("EBN");
    const SqlLines saved = q.SQL();

    // Drop the condition on an old value that is NULL and cut the AND it leaves behind.
    q.SQL().Delete(3);
    std::string last = q.SQL()[2];
    // rfind cuts at the last " AND", so "BIZONYLAT = :OLD_BIZONYLAT AND" becomes "BIZONYLAT =
    // :OLD_BIZONYLAT". Otherwise the WHERE would end in an operator with nothing after it.
    q.SQL().SetStrings(2, last.substr(0, last.rfind(" AND")));
    EXPECT_EQ(q.Params().names(), (Names{"NEV", "OLD_TIPUS", "OLD_BIZONYLAT"}));
    EXPECT_EQ(q.ParamByName("NEV").AsString(), "új");
    EXPECT_EQ(q.ParamByName("OLD_TIPUS").AsString(), "EBN");

    // Assigning must derive the parameters again just as an edit does. OLD_NEV comes back without
    // a value, while NEV, present all along, keeps its own.
    q.SQL() = saved;
    EXPECT_EQ(q.SQL().Text(), saved.Text());
    EXPECT_EQ(q.Params().names(), (Names{"NEV", "OLD_TIPUS", "OLD_BIZONYLAT", "OLD_NEV"}));
    EXPECT_EQ(q.ParamByName("NEV").AsString(), "új");
    EXPECT_TRUE(q.ParamByName("OLD_NEV").IsNull());
    EXPECT_EQ(q.SQL().IndexOf("BIZONYLAT", true), 2);
    EXPECT_EQ(q.SQL().IndexOf("NEV = :OLD_NEV"), 3);
    // With four lines and four parameters the last index is 3, so 4 is the first that must be
    // refused.
    EXPECT_THROW(q.SQL().SetStrings(4, "x"), DatabaseError);
    EXPECT_THROW(q.ParamByName("NINCS"), DatabaseError);
    EXPECT_THROW(q.Params()[4], DatabaseError);
}

TEST(SqlLines, BatchedEditsRederiveOnce) {
    int changes = 0;
    SqlLines lines;
    lines.setOnChange([&] { ++changes; });
    lines.BeginUpdate();
    for (int i = 0; i < 5; ++i) lines.Add("x");
    lines.BeginUpdate();
    lines.Delete(0);
    lines.EndUpdate();
    // The inner EndUpdate closes only the inner pair; the notice waits for the outer one and then
    // comes once for five adds and a delete.
    EXPECT_EQ(changes, 0);
    lines.EndUpdate();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(lines.Count(), 4u);
}

// ---- Open, ExecSQL and the parameters on a real database

using QueryTest = DocumentsFixture;

TEST_F(QueryTest, OneValueForEveryOccurrenceAcrossUnionParts) {
    Query q(*conn, "q_union");
    q.SQL().Assign({"SELECT DB FROM DS_FEJ WHERE TIPUS = :tipus AND DB > :db", "UNION",
                    "SELECT DB FROM DS_FEJ WHERE TIPUS = :TIPUS AND OSSZEG IS NULL", "ORDER BY 1"});
    ASSERT_EQ(q.Params().names(), (Names{"TIPUS", "DB"}));
    q.Params()[0].SetAsString("EBS");
    q.Params()[1].SetAsInteger(3);
    q.Open();
    EXPECT_EQ(keys(q), (std::vector<int>{4}));
    EXPECT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.RowsAffected(), -1);

    // A text that changes closes the query; parameters keep their values by name.
    q.SQL().SetStrings(0, "SELECT DB FROM DS_FEJ WHERE TIPUS = :Tipus AND DB >= :db");
    EXPECT_FALSE(q.Active());
    // No parameter is set again: EBS and 3 carry over, and >= in place of > brings in key 3.
    q.Open();
    EXPECT_EQ(keys(q), (std::vector<int>{3, 4}));
}

TEST_F(QueryTest, ExecSqlReportsTheRowsItChanged) {
    struct Case {
        const char* sql;
        std::int64_t rows;
    };
    // The cases share their data, so order matters: the INSERT adds another EBN row and comes
    // last, or the first UPDATE would report 3 instead of 2.
    const std::vector<Case> cases = {
        {"UPDATE DS_FEJ SET NEV = NEV || '.' WHERE TIPUS = :t", 2},
        {"UPDATE DS_FEJ SET NEV = 'x' WHERE TIPUS = :t AND DB > 100", 0},
        {"DELETE FROM DS_SOR WHERE TIPUS = :t", 3},
        {"INSERT INTO DS_FEJ (TIPUS, BIZONYLAT, DB) VALUES (:t, '0000099', 99)", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        Query q(*conn);
        q.SQL().SetText(c.sql);
        q.ParamByName("T").SetAsString("EBN");
        q.ExecSQL();
        EXPECT_EQ(q.RowsAffected(), c.rows);
        EXPECT_FALSE(q.Active());
    }
}

TEST_F(QueryTest, ExecOnASelectLeavesItClosedAndOpenOnAnUpdateFailsWithoutRunningIt) {
    Query sel(*conn);
    sel.SQL().Add("SELECT * FROM DS_FEJ");
    sel.ExecSQL();
    EXPECT_FALSE(sel.Active());

    Query upd(*conn);
    upd.SQL().Add("UPDATE DS_FEJ SET NEV = 'elrontva'");
    EXPECT_THROW(upd.Open(), DatabaseError);
    EXPECT_FALSE(upd.Active());
    // Shows that the UPDATE was refused before it changed a row, not run and then reported.
    EXPECT_EQ(count("SELECT COUNT(*) FROM DS_FEJ WHERE NEV = 'elrontva'"), 0);

    Query bad(*conn);
    bad.SQL().Add("SELECT NINCS FROM DS_FEJ");
    EXPECT_THROW(bad.Open(), EngineError);
    EXPECT_FALSE(bad.Active());
}

TEST_F(QueryTest, MemoParameterAndTypedValues) {
    conn->executeImmediate("CREATE TABLE DS_DUMA (ID INTEGER, SZOVEG BLOB SUB_TYPE 1, NAP DATE)");
    std::string text;
    // 3000 repeats of six characters, eight bytes each time in UTF-8, make 24,000 bytes, with
    // two-byte letters and a final blank that must survive the round trip.
    for (int i = 0; i < 3000; ++i) text += "őrült ";
    Query ins(*conn);
    ins.SQL().Add("INSERT INTO DS_DUMA (ID, SZOVEG, NAP) VALUES (:id, :szoveg, :nap)");
    ins.ParamByName("id").SetAsInteger(1);
    ins.ParamByName("szoveg").SetAsMemo(text);
    ins.ParamByName("nap").SetAsString("2026.03.15");
    ins.ExecSQL();

    Query q(*conn);
    q.SQL().Add("SELECT * FROM DS_DUMA");
    q.Open();
    EXPECT_EQ(q.FieldByName("SZOVEG").DataType(), FieldType::Memo);
    EXPECT_EQ(q.FieldByName("SZOVEG").AsString(), text);
    EXPECT_EQ(q.FieldByName("NAP").AsDateTime(), (DateTime{2026, 3, 15}));
    EXPECT_EQ(q.FieldByName("NAP").AsString(), "2026.03.15");
}

// A work table altered or made again with other columns: every value lands in the field of
// its own column at the next open.
TEST_F(QueryTest, ColumnsChangedBySchemaChangesAreBoundAgainAtTheNextOpen) {
    conn->executeImmediate("CREATE TABLE DS_MUNKA (A INTEGER, B VARCHAR(5), C VARCHAR(5))");
    conn->executeImmediate("INSERT INTO DS_MUNKA VALUES (1, 'b', 'c')");
    Query q(*conn);
    q.SQL().Add("SELECT * FROM DS_MUNKA");
    q.Open();
    q.Close();

    // Dropping B moves C from third place to second. The query's text is unchanged, so Open itself
    // has to bind the fields anew; by the old positions C would be sought where no column is left.
    conn->executeImmediate("ALTER TABLE DS_MUNKA DROP B");
    q.Open();
    EXPECT_EQ(q.FindField("B"), nullptr);
    EXPECT_EQ(q.FieldByName("C").AsString(), "c");
    q.Close();

    // This time A also turns from INTEGER to VARCHAR, so the field's type has to be renewed, not
    // just its place.
    conn->executeImmediate("DROP TABLE DS_MUNKA");
    conn->executeImmediate("CREATE TABLE DS_MUNKA (A VARCHAR(5), D INTEGER)");
    conn->executeImmediate("INSERT INTO DS_MUNKA VALUES ('a', 4)");
    q.Open();
    EXPECT_EQ(q.FieldCount(), 2);
    EXPECT_EQ(q.FieldByName("A").DataType(), FieldType::String);
    EXPECT_EQ(q.FieldByName("A").AsString(), "a");
    EXPECT_EQ(q.FieldByName("D").AsInteger(), 4);
}

// ---- transactions

TEST_F(QueryTest, InsideAnExplicitTransactionTheQuerySeesItsUncommittedRows) {
    Query list(*conn);
    list.SQL().Add("SELECT DB FROM DS_FEJ ORDER BY DB");
    {
        Transaction t(*conn);
        Query ins(*conn);
        ins.SQL().Add("INSERT INTO DS_FEJ (TIPUS, BIZONYLAT, DB) VALUES ('KO', '0000001', 6)");
        ins.ExecSQL();
        // The list uses the same connection as t and so reads inside it: the fixture's five rows
        // and the new one.
        list.Open();
        EXPECT_EQ(list.RecordCount(), 6);
        t.rollback();
        // The rows were read while the transaction lived; they stay until the next open.
        EXPECT_EQ(list.RecordCount(), 6);
    }
    list.Close();
    list.Open();
    EXPECT_EQ(list.RecordCount(), 5);
}

// The rows of an open list are in memory. What the connection may keep after reading them is
// its shared read-only, read-committed transaction, which neither holds up a writer nor keeps
// old record versions from being collected.
TEST_F(QueryTest, AnOpenListHoldsNoTransactionThatHoldsOthersUp) {
    Query list(*conn);
    list.SQL().Add("SELECT * FROM DS_FEJ");
    list.Open();
    ASSERT_TRUE(list.Active());
    // Counts this connection's transactions that may write or are not read committed; there must
    // be none.
    EXPECT_EQ(count("SELECT COUNT(*) FROM MON$TRANSACTIONS WHERE MON$ATTACHMENT_ID = "
                    "CURRENT_CONNECTION AND (MON$READ_ONLY = 0 OR MON$ISOLATION_MODE < 2)"),
              0);
    const std::int64_t reader = count("SELECT CURRENT_TRANSACTION FROM RDB$DATABASE");
    // A writer on another connection is not held up by the open list.
    auto other = database.connect("masik");
    Statement upd(*other, "UPDATE DS_FEJ SET NEV = 'más' WHERE DB = 1");
    EXPECT_EQ(upd.execute(), 1);
    // The oldest transaction whose view the engine must keep is past the reader.
    Statement oldest(*other, "SELECT MON$OLDEST_SNAPSHOT FROM MON$DATABASE");
    oldest.open();
    ASSERT_TRUE(oldest.fetch());
    // If the open list held a snapshot, the oldest one could not have moved beyond the reader's
    // number.
    EXPECT_GT(oldest.value(0).asInteger(), reader);
}

TEST_F(QueryTest, SwitchingConnectionsReopensOnTheOtherDatabase) {
    // Declared before q, so that the database and its connection outlive the query switched to
    // them.
    zerib::test::TestDatabase otherDb;
    auto other = otherDb.connect("regi");
    other->executeImmediate("CREATE TABLE DS_FEJ (DB INTEGER)");
    other->executeImmediate("INSERT INTO DS_FEJ VALUES (42)");
    Query q(*conn);
    q.SQL().Add("SELECT DB FROM DS_FEJ");
    q.Open();
    EXPECT_EQ(q.RecordCount(), 5);
    // Closes the query but keeps its text, so the next Open runs it against the other database,
    // where DS_FEJ holds just 42.
    q.SetConnection(*other);
    EXPECT_FALSE(q.Active());
    q.Open();
    EXPECT_EQ(keys(q), (std::vector<int>{42}));
}

}  // namespace
