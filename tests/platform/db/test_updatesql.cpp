/*
 * Runs the forms' way of editing against real tables: a Query holds the rows, an UpdateSql writes
 * the current one, and the dataset's events tie them together. Post and Delete first fire
 * BeforePost or BeforeDelete, where the statement runs; only if that succeeds does the dataset
 * take the change. The master and detail tests link queries through SetMasterSource, so a move or
 * a post in the master reopens the detail with the master's field values as parameters. Counters
 * in BeforeOpen show how often that happens.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "datasetfixture.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"

using namespace zerib::db;
using zerib::SilentAbort;

namespace {

// An editable list as the forms build it: the update object's statements write the row in
// BeforePost and BeforeDelete; a failed write is reported and stops the post silently.
class WriteProtocolTest : public zerib::test::DocumentsFixture {
  protected:
    // ORDER BY DB gives the rows a fixed order, which the tests use when they go to a row by
    // number.
    void SetUp() override {
        DocumentsFixture::SetUp();
        q = std::make_unique<Query>(*conn, "q_fej");
        q->SQL().Assign({"SELECT TIPUS, BIZONYLAT, NEV, OSSZEG, DB FROM DS_FEJ", "ORDER BY DB"});
        // The OLD_ parameters carry the key as it was read, so the WHERE still finds the row when
        // the edit changes the key itself.
        u.ModifySQL().Assign({"UPDATE DS_FEJ SET",
                              "TIPUS = :TIPUS, BIZONYLAT = :BIZONYLAT, NEV = :NEV, "
                              "OSSZEG = :OSSZEG, DB = :DB",
                              "WHERE TIPUS = :OLD_TIPUS AND BIZONYLAT = :OLD_BIZONYLAT"});
        u.InsertSQL().Assign({"INSERT INTO DS_FEJ (TIPUS, BIZONYLAT, NEV, OSSZEG, DB)",
                              "VALUES (:TIPUS, :BIZONYLAT, :NEV, :OSSZEG, :DB)"});
        u.DeleteSQL().Assign(
            {"DELETE FROM DS_FEJ", "WHERE TIPUS = :OLD_TIPUS AND BIZONYLAT = :OLD_BIZONYLAT"});
        q->SetUpdateObject(&u);
        q->SetCachedUpdates(true);
        // The state tells the two kinds of post apart: a row from Append is inserted, one from
        // Edit is updated.
        q->BeforePost = [this](Dataset& d) {
            write(d.State() == DatasetState::Insert ? UpdateKind::Insert : UpdateKind::Modify);
        };
        q->BeforeDelete = [this](Dataset&) { write(UpdateKind::Delete); };
        q->Open();
    }
    void TearDown() override { q.reset(); }

    // Turns an engine error into a recorded code and a SilentAbort, which leaves Post or Delete
    // before the dataset changes. On failure written keeps its earlier value.
    void write(UpdateKind kind) {
        try {
            written = u.Apply(kind);
        } catch (const EngineError& e) {
            failures.push_back(e.engineCode());
            throw SilentAbort();
        }
    }
    Field& f(const char* name) { return q->FieldByName(name); }

    // Declared before q, which holds a pointer to it, so it is destroyed after q.
    UpdateSql u;
    std::unique_ptr<Query> q;
    // Rows changed by the last successful write; -1 until there is one.
    std::int64_t written = -1;
    std::vector<int> failures;
};

// Edits, re-keys, edits again, appends and deletes in one sequence, each step building on the key
// the previous one left behind.
TEST_F(WriteProtocolTest, PostWritesTheRowAtOnceWithItsOldKey) {
    q->Edit();
    f("NEV").SetAsString("Árvíztűrő Zrt");
    q->Post();
    EXPECT_EQ(written, 1);
    EXPECT_EQ(column("SELECT NEV FROM DS_FEJ WHERE DB = 1"),
              std::vector<std::string>{"Árvíztűrő Zrt"});

    // The parameters were the row's values now and, for OLD_, as read before the edit.
    q->Edit();
    f("BIZONYLAT").SetAsString("0000009");
    q->Post();
    Query& modify = u.Query(UpdateKind::Modify);
    EXPECT_EQ(modify.ParamByName("BIZONYLAT").AsString(), "0000009");
    EXPECT_EQ(modify.ParamByName("OLD_BIZONYLAT").AsString(), "0000001");
    EXPECT_EQ(modify.ParamByName("OLD_TIPUS").AsString(), "EBN");
    // The header was re-keyed; its lines followed it.
    EXPECT_EQ(count("SELECT COUNT(*) FROM DS_SOR WHERE TIPUS = 'EBN' AND BIZONYLAT = '0000009'"),
              2);
    // ModifySQL names DS_FEJ alone, so the lines were moved by the database and not by the
    // dataset.
    EXPECT_EQ(count("SELECT COUNT(*) FROM DS_SOR WHERE BIZONYLAT = '0000001' AND TIPUS = 'EBN'"),
              0);

    // After the post the new key is the row's old value for the next write.
    q->Edit();
    // Only OSSZEG changes, yet the WHERE needs OLD_BIZONYLAT to be 0000009 by now; with the key
    // from the first read it would match no row and written would be 0.
    f("OSSZEG").SetAsFloat(99);
    q->Post();
    EXPECT_EQ(written, 1);
    EXPECT_EQ(column("SELECT OSSZEG FROM DS_FEJ WHERE BIZONYLAT = '0000009' AND TIPUS = 'EBN'"),
              std::vector<std::string>{"99"});

    q->Append();
    f("TIPUS").SetAsString("KO");
    f("BIZONYLAT").SetAsString("0000001");
    f("DB").SetAsInteger(6);
    q->Post();
    EXPECT_EQ(written, 1);
    // A field never set in the new row goes to its parameter as an empty value.
    EXPECT_EQ(u.Query(UpdateKind::Insert).ParamByName("NEV").value(), Value());
    EXPECT_EQ(count("SELECT COUNT(*) FROM DS_FEJ WHERE TIPUS = 'KO'"), 1);
    EXPECT_EQ(q->RecordCount(), 6);

    // The appended row is still the current one, so this deletes KO and brings the count from 6
    // back to 5.
    q->Delete();
    EXPECT_EQ(written, 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DS_FEJ WHERE TIPUS = 'KO'"), 0);
    EXPECT_EQ(q->RecordCount(), 5);
}

// Each case makes a change the database refuses, then checks that the typed values, the state and
// the stored rows are as they were before the action.
TEST_F(WriteProtocolTest, AFailedWriteKeepsTheRowAsTheUserLeftIt) {
    struct Case {
        const char* what;
        std::function<void()> change;
        std::function<void()> action;
        int engineCode;
        DatasetState state;
    };
    auto post = [this] { q->Post(); };
    const std::vector<Case> cases = {
        {"duplicate key on insert",
         [&] {
             q->Append();
             f("TIPUS").SetAsString("EBN");
             f("BIZONYLAT").SetAsString("0000002");
             f("DB").SetAsInteger(9);
         },
         post, KeyViolation, DatasetState::Insert},
        {"empty required column on insert",
         [&] {
             // BIZONYLAT is left out, and the engine reports it as a required column.
             q->Append();
             f("TIPUS").SetAsString("EBN");
             f("DB").SetAsInteger(9);
         },
         post, RequiredField, DatasetState::Insert},
        {"empty required column on modify",
         [&] {
             // NEV gets a valid new value beside the empty DB; the check on NEV below shows that
             // no part of the update was stored.
             q->Edit();
             f("NEV").SetAsString("nem marad meg");
             f("DB").Clear();
         },
         post, RequiredField, DatasetState::Edit},
        {"key taken on modify",
         [&] {
             // 0000002 belongs to the next EBN header.
             q->Edit();
             f("BIZONYLAT").SetAsString("0000002");
         },
         post, KeyViolation, DatasetState::Edit},
        {"lines refer to the header on delete", [&] { q->SetRecNo(2); }, [this] { q->Delete(); },
         MasterRecord, DatasetState::Browse},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Reopening puts the cursor back on the first row with values fresh from the table.
        q->Close();
        q->Open();
        failures.clear();
        c.change();
        // Taken before the action in field order, so field->Index() finds each value again
        // afterwards.
        std::vector<Value> typed;
        for (Field* field : q->fieldList()) typed.push_back(field->value());
        EXPECT_THROW(c.action(), SilentAbort);
        EXPECT_EQ(failures, std::vector<int>{c.engineCode});
        EXPECT_EQ(q->State(), c.state);
        for (Field* field : q->fieldList()) EXPECT_EQ(field->value(), typed[field->Index()]);
        // A row still being inserted is not counted, so this is 5 in the insert cases too.
        EXPECT_EQ(q->RecordCount(), 5);
        EXPECT_EQ(count("SELECT COUNT(*) FROM DS_FEJ"), 5);
        EXPECT_EQ(column("SELECT NEV FROM DS_FEJ WHERE DB = 1"),
                  std::vector<std::string>{"Árvíztűrő Kft"});
        // Gives up the insert or edit the refused action left open.
        q->Cancel();
    }

    // Corrected, the same row posts.
    q->Append();
    f("TIPUS").SetAsString("EBN");
    f("BIZONYLAT").SetAsString("0000002");
    f("DB").SetAsInteger(9);
    // The dataset stays in Insert with its values, so correcting the number alone is enough for
    // the second Post.
    EXPECT_THROW(q->Post(), SilentAbort);
    f("BIZONYLAT").SetAsString("0000007");
    q->Post();
    EXPECT_EQ(q->State(), DatasetState::Browse);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DS_FEJ WHERE BIZONYLAT = '0000007'"), 1);
}

// The row is deleted through another connection after q has read it, so q still shows it. An
// update that matches nothing is no error; the count of 0 is the only sign.
TEST_F(WriteProtocolTest, AModifyOfARowSomeoneDeletedChangesNothing) {
    auto other = database.connect("masik");
    Statement del(*other, "DELETE FROM DS_FEJ WHERE DB = 4");
    ASSERT_EQ(del.execute(), 1);
    q->SetRecNo(4);
    q->Edit();
    f("NEV").SetAsString("x");
    u.SetParams(UpdateKind::Modify);
    EXPECT_EQ(u.ExecSQL(UpdateKind::Modify), 0);  // the caller inserts it again
    // Without the handler Post changes only the dataset's own row. The insert below then takes its
    // values from that row, including the new NEV.
    q->BeforePost = nullptr;
    q->Post();
    EXPECT_EQ(u.Apply(UpdateKind::Insert), 1);
    EXPECT_EQ(column("SELECT NEV FROM DS_FEJ WHERE DB = 4"), std::vector<std::string>{"x"});
}

// ---- master and detail

class MasterDetailTest : public zerib::test::DocumentsFixture {
  protected:
    // Reads rows by index and does not move the cursor, so looking at the items triggers nothing
    // in a linked dataset.
    static std::vector<std::string> items(Dataset& d) {
        std::vector<std::string> out;
        int f = d.FieldIndexByName("ARUKOD");
        for (int r = 0; r < d.rowCount(); ++r) out.push_back(d.valueAt(r, f).asString());
        return out;
    }
};

using Items = std::vector<std::string>;

TEST_F(MasterDetailTest, TheDetailFollowsTheMastersCurrentRow) {
    Query fej(*conn, "q_forgfej");
    fej.SQL().Assign({"SELECT TIPUS, BIZONYLAT, DB FROM DS_FEJ", "ORDER BY DB"});
    Query sor(*conn, "q_forgsor");
    // The parameter's case differs from the master's column BIZONYLAT; they are matched all the
    // same.
    sor.SQL().Assign({"SELECT TETELSOR, ARUKOD FROM DS_SOR",
                      "WHERE TIPUS = :TIPUS AND BIZONYLAT = :bizonylat", "ORDER BY TETELSOR"});
    int opens = 0;
    sor.BeforeOpen = [&](Dataset&) { ++opens; };
    sor.SetMasterSource(&fej);
    fej.Open();
    EXPECT_FALSE(sor.Active());  // the master opens no detail by itself
    sor.Open();
    EXPECT_EQ(items(sor), (Items{"AB100", "AB200"}));

    // Headers two to five. The last two have no lines: the detail is still reopened once for each
    // and comes up empty.
    const std::vector<Items> expected = {{"C1"}, {"AB300"}, {}, {}};
    for (const auto& e : expected) {
        opens = 0;
        fej.Next();
        EXPECT_EQ(items(sor), e);
        EXPECT_EQ(opens, 1);
    }
    fej.Locate("TIPUS;BIZONYLAT", {"EBN", "0000001"});
    EXPECT_EQ(items(sor), (Items{"AB100", "AB200"}));

    // While the master's controls are disabled the detail waits for the last move.
    opens = 0;
    // Two moves lead from the first header to the third. The detail keeps the first one's lines
    // until the controls are enabled, then opens once for the third and never for the second.
    fej.DisableControls();
    fej.Next();
    fej.Next();
    EXPECT_EQ(items(sor), (Items{"AB100", "AB200"}));
    fej.EnableControls();
    EXPECT_EQ(items(sor), (Items{"AB300"}));
    EXPECT_EQ(opens, 1);

    // Closing the master leaves the detail open with its last rows. Once unlinked it ignores the
    // reopened master, whose first row would otherwise bring AB100 and AB200.
    fej.Close();
    EXPECT_TRUE(sor.Active());
    sor.SetMasterSource(nullptr);
    fej.Open();
    EXPECT_EQ(items(sor), (Items{"AB300"}));
}

// A move at the top must reach the lowest level through the middle one, with one reopening each
// and none for an intermediate state.
TEST_F(MasterDetailTest, AChainOfThreeReopensEachLevelOnce) {
    Query tipus(*conn, "q_tipus");
    tipus.SQL().Assign({"SELECT DISTINCT TIPUS FROM DS_FEJ ORDER BY TIPUS"});
    Query fej(*conn, "q_fej");
    fej.SQL().Assign(
        {"SELECT TIPUS, BIZONYLAT FROM DS_FEJ WHERE TIPUS = :TIPUS", "ORDER BY BIZONYLAT"});
    Query sor(*conn, "q_sor");
    sor.SQL().Assign(
        {"SELECT ARUKOD FROM DS_SOR WHERE TIPUS = :TIPUS AND BIZONYLAT = :BIZONYLAT ORDER BY 1"});
    fej.SetMasterSource(&tipus);
    sor.SetMasterSource(&fej);
    int fejOpens = 0, sorOpens = 0;
    fej.BeforeOpen = [&](Dataset&) { ++fejOpens; };
    sor.BeforeOpen = [&](Dataset&) { ++sorOpens; };
    // Opened from the top down, so each query finds its parameters in a master that already has a
    // row.
    tipus.Open();
    fej.Open();
    sor.Open();
    EXPECT_EQ(items(sor), Items{});  // BBK/0000002 has no lines

    fejOpens = sorOpens = 0;
    ASSERT_TRUE(tipus.Locate("TIPUS", Value("EBN")));
    EXPECT_EQ(fej.RecordCount(), 2);
    EXPECT_EQ(items(sor), (Items{"AB100", "AB200"}));
    EXPECT_EQ(fejOpens, 1);
    EXPECT_EQ(sorOpens, 1);
    // A move in the middle level affects only the level below it.
    fej.Next();
    EXPECT_EQ(items(sor), (Items{"C1"}));
}

// The lines get their new key in the database when the header is posted, so the detail has to be
// read again under that key.
TEST_F(MasterDetailTest, APostedHeaderKeyChangeReopensItsLines) {
    Query fej(*conn, "q_forgfej");
    fej.SQL().Assign({"SELECT TIPUS, BIZONYLAT FROM DS_FEJ WHERE DB = 1"});
    UpdateSql u;
    u.ModifySQL().Assign({"UPDATE DS_FEJ SET BIZONYLAT = :BIZONYLAT",
                          "WHERE TIPUS = :OLD_TIPUS AND BIZONYLAT = :OLD_BIZONYLAT"});
    fej.SetUpdateObject(&u);
    fej.SetCachedUpdates(true);
    fej.BeforePost = [&](Dataset&) { u.Apply(UpdateKind::Modify); };
    Query sor(*conn, "q_forgsor");
    // BIZONYLAT is selected to tell fresh lines from stale ones: both would count 2, but stale
    // ones would still show 0000001.
    sor.SQL().Add(
        "SELECT ARUKOD, BIZONYLAT FROM DS_SOR WHERE TIPUS = :TIPUS AND BIZONYLAT = :BIZONYLAT");
    sor.SetMasterSource(&fej);
    fej.Open();
    sor.Open();
    ASSERT_EQ(sor.RecordCount(), 2);

    fej.Edit();
    fej.FieldByName("BIZONYLAT").SetAsString("0000099");
    fej.Post();
    // Editing again at once must not disturb the detail that the post has reopened.
    fej.Edit();  // the header stays in edit for the rest of the entry
    ASSERT_EQ(sor.RecordCount(), 2);
    EXPECT_EQ(sor.FieldByName("BIZONYLAT").AsString(), "0000099");
}

}  // namespace
