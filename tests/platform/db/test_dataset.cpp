/*
 * Exercises the dataset layer through its public interface: cursor movement, searching, filtering,
 * field metadata, edit states, events, validators, observers and display text. The query tests
 * share a fixture whose dataset is built afresh by SetUp and starts closed, so a test sets
 * handlers, cached updates or declared fields before it calls Open. Expected row numbers rest on
 * the fixture's five rows, ordered by DB. The in-memory tests build their rows in code and need
 * CreateDataSet before rows are appended. Many tests run a table of cases in a loop, with
 * SCOPED_TRACE naming the case that failed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "datasetfixture.h"
#include "platform/db/errors.h"
#include "platform/db/memdataset.h"
#include "platform/db/query.h"

using namespace zerib::db;
using zerib::SilentAbort;

namespace {

class DatasetTest : public zerib::test::DocumentsFixture {
  protected:
    void SetUp() override {
        DocumentsFixture::SetUp();
        // The base SetUp has to run first, because the query is bound to the connection through
        // conn.
        q = std::make_unique<Query>(*conn, "q_fej");
        // Ordering by DB makes the record number equal the DB value while no row is hidden or
        // deleted. Tests rely on this when they call SetRecNo(3) and then expect current() to be
        // 3.
        q->SQL().Assign({"SELECT * FROM DS_FEJ", "ORDER BY DB"});
    }
    int current() { return static_cast<int>(q->FieldByName("DB").AsInteger()); }
    std::unique_ptr<Query> q;
};

// ---- cursor

TEST_F(DatasetTest, WalksForwardAndBackWithEofAndBof) {
    q->Open();
    EXPECT_TRUE(q->Bof());
    EXPECT_FALSE(q->Eof());
    std::vector<int> seen;
    // Eof turns true only when Next finds no further row, not on arrival at the last one. That is
    // why row 5 is still collected before the loop ends.
    while (!q->Eof()) {
        seen.push_back(current());
        q->Next();
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(current(), 5);  // Eof stays on the last row
    q->Prior();
    EXPECT_EQ(current(), 4);
    EXPECT_FALSE(q->Eof());
    // MoveBy returns the distance really covered. From row 4 a request for -10 stops at row 1, so
    // the result is -3 and Bof is set.
    EXPECT_EQ(q->MoveBy(-10), -3);
    EXPECT_TRUE(q->Bof());
    EXPECT_EQ(current(), 1);
    // Unlike stepping with Next, Last sets Eof at once, although the cursor stands on a real row.
    q->Last();
    EXPECT_TRUE(q->Eof());
    EXPECT_EQ(q->RecNo(), 5);
    q->SetRecNo(2);
    EXPECT_EQ(current(), 2);
    EXPECT_EQ(q->RecordCount(), 5);
    EXPECT_FALSE(q->IsEmpty());

    q->Close();
    // The condition is false for every row, which gives an open dataset with no current row. Both
    // end flags are then true, RecNo is 0 instead of a 1-based position, and reading a field gives
    // null instead of throwing.
    q->SQL().Assign({"SELECT * FROM DS_FEJ WHERE 1 = 0"});
    q->Open();
    EXPECT_TRUE(q->IsEmpty());
    EXPECT_TRUE(q->Eof() && q->Bof());
    EXPECT_EQ(q->RecNo(), 0);
    EXPECT_TRUE(q->FieldByName("NEV").IsNull());
}

TEST_F(DatasetTest, BookmarksReturnToTheirRowAndDieWithIt) {
    // Delete is refused outside cached-update mode, so the mode must be on before rows can be
    // removed here.
    q->SetCachedUpdates(true);
    q->Open();
    q->SetRecNo(2);
    Bookmark second = q->GetBookmark();
    q->SetRecNo(4);
    Bookmark fourth = q->GetBookmark();
    q->First();
    q->Delete();  // rows move up; the bookmarks still name their rows
    q->GotoBookmark(fourth);
    EXPECT_EQ(current(), 4);
    q->GotoBookmark(second);
    EXPECT_EQ(current(), 2);
    // The current row is the one that second names. Once it is gone the bookmark is invalid, and
    // jumping to it throws instead of landing on a neighbour.
    q->Delete();
    EXPECT_FALSE(q->BookmarkValid(second));
    EXPECT_THROW(q->GotoBookmark(second), DatabaseError);
    q->Close();
    q->Open();
    EXPECT_FALSE(q->BookmarkValid(fourth));  // a re-open reads new rows
}

// ---- Locate

struct LocateCase {
    // Field names are separated by semicolons and pair up by position with the entries of values.
    const char* fields;
    std::vector<Value> values;
    LocateOptions options;
    int found;  // DB of the row found, 0 for none
};

TEST_F(DatasetTest, LocateOptions) {
    // Without options the whole text must match with its case, so "Bodri" finds nothing although
    // row 2 begins with it. Values are compared in the field's type: the text "100.5" finds the
    // number in row 1, a null value finds the null in row 4, and text that is no number is simply
    // not found. Where several rows match, the first wins: "ÁRVÍZ" as a caseless prefix fits rows
    // 1 and 3 and gives 1.
    const std::vector<LocateCase> cases = {
        {"TIPUS;BIZONYLAT", {"EBS", "0000001"}, {}, 3},
        {"tipus; bizonylat", {"EBS", "0000001"}, {}, 3},
        {"TIPUS;BIZONYLAT", {"EBS", "0000002"}, {}, 0},
        {"NEV", {"bodri bt"}, {}, 5},
        {"NEV", {"BODRI BT"}, {.caseInsensitive = true}, 2},
        {"NEV", {"BODRI BT"}, {}, 0},
        {"NEV", {"árvíz"}, {.partialKey = true}, 3},
        {"NEV", {"ÁRVÍZ"}, {.caseInsensitive = true, .partialKey = true}, 1},
        {"NEV", {"ÁRVÍZTŰRŐ KFT"}, {.caseInsensitive = true}, 1},
        {"NEV", {"Árvíz"}, {}, 0},
        {"NEV", {"Bodri"}, {}, 0},
        {"OSSZEG", {200}, {}, 2},
        {"OSSZEG", {"100.5"}, {}, 1},
        {"OSSZEG", {Value()}, {}, 4},
        {"DB", {"nem szám"}, {}, 0},
        {"TIPUS;NEV", {"BBK", "bodri"}, {.partialKey = true}, 5},
    };
    q->Open();
    for (const auto& c : cases) {
        // The trace reads values[0], so a case needs at least one value.
        SCOPED_TRACE(std::string(c.fields) + " = " + c.values[0].asString());
        // Starting from the middle shows that the search also covers rows before the current one,
        // since several cases expect row 1 or 2. It also gives a miss a known row to stay on.
        q->SetRecNo(3);
        bool found = q->Locate(c.fields, c.values, c.options);
        EXPECT_EQ(found, c.found != 0);
        EXPECT_EQ(current(), c.found ? c.found : 3);  // not found: stays put
    }
    // Fewer values than fields is an error in the call and throws, unlike a search that merely
    // finds nothing. An unknown field name is treated the same way.
    EXPECT_THROW(q->Locate("TIPUS;BIZONYLAT", {"EBN"}), DatabaseError);
    EXPECT_THROW(q->Locate("NINCS", Value("x")), DatabaseError);
}

TEST_F(DatasetTest, LongestMatchingPrefixSearchBuiltOnLocate) {
    // Incremental search: shorten the typed text until a row starts with it.
    q->Open();
    std::string typed = "bodri xyz";
    // Three characters are dropped before "bodri " matches, and the first row with that prefix is
    // 2, not 5. The check for empty text must come first, as it ends the loop when nothing matches
    // and keeps pop_back off an empty string. pop_back removes one byte, which is one character
    // here because the text is plain ASCII.
    while (!typed.empty() &&
           !q->Locate("NEV", Value(typed), {.caseInsensitive = true, .partialKey = true}))
        typed.pop_back();
    EXPECT_EQ(typed, "bodri ");
    EXPECT_EQ(current(), 2);
}

// ---- filter

TEST_F(DatasetTest, FilterExpressions) {
    struct Case {
        const char* filter;
        bool caseInsensitive;
        std::vector<int> rows;
    };
    // Precedence shows in TIPUS='EBN' OR TIPUS='EBS' AND DB>3: rows 1 and 2 pass by the left side
    // and row 4 by the right, whereas plain left-to-right evaluation would leave only row 4.
    // Unlike SQL, "= NULL" selects the null rows just as IS NULL does. A null amount does not
    // count as less than 100, so row 4 is missing from that case. Field names and keywords may be
    // in lower case, and text may stand in single or double quotes.
    const std::vector<Case> cases = {
        {"TIPUS='EBN'", false, {1, 2}},
        {"NEV='Bod*'", false, {2}},
        {"NEV='bod*'", true, {2, 5}},
        {"NEV='ÁRV*'", true, {1, 3}},
        {"OSSZEG>=200", false, {2, 3}},
        {"OSSZEG<100", false, {5}},
        {"OSSZEG IS NULL", false, {4}},
        {"OSSZEG = NULL", false, {4}},
        {"TIPUS='EBS' OR (TIPUS='EBN' AND DB>1)", false, {2, 3, 4}},
        // AND binds before OR, on either side of it.
        {"TIPUS='EBS' OR TIPUS='EBN' AND DB>1", false, {2, 3, 4}},
        {"TIPUS='EBN' OR TIPUS='EBS' AND DB>3", false, {1, 2, 4}},
        {"TIPUS='EBN' OR (TIPUS='EBS' AND DB>3)", false, {1, 2, 4}},
        {"(TIPUS='EBN' OR TIPUS='EBS') AND DB>3", false, {4}},
        {"TIPUS='EBS' AND DB>3 OR TIPUS='BBK'", false, {4, 5}},
        {"TIPUS='EBS' AND (DB>3 OR TIPUS='BBK')", false, {4}},
        // A trailing * is a prefix for <> as for =.
        {"NEV<>'Bod*'", false, {1, 3, 4, 5}},
        {"NEV<>'bod*'", true, {1, 3, 4}},
        {"NEV<>'árv*'", false, {1, 2, 4, 5}},
        {"NEV<>'ÁRV*'", true, {2, 4, 5}},
        {"NOT TIPUS=\"EBN\"", false, {3, 4, 5}},
        {"TIPUS<>'EBN' and db <= 4", false, {3, 4}},
        {"NEV='O''Brien'", false, {}},
        {"", false, {1, 2, 3, 4, 5}},
    };
    q->Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        // Options are set for every case, so a caseless case cannot influence the one after it.
        q->SetFilterOptions({.caseInsensitive = c.caseInsensitive});
        q->SetFilter(c.filter);
        q->SetFiltered(true);
        EXPECT_EQ(keys(*q), c.rows);
        EXPECT_EQ(q->RecordCount(), static_cast<int>(c.rows.size()));
        // A filter that matches nothing leaves no row to compare, and front() on an empty vector
        // would be undefined.
        if (!c.rows.empty()) {
            EXPECT_EQ(current(), c.rows.front());
        }
        // Switching the filter off lets the next case set its text while no filter is in force, so
        // each filter takes effect at SetFiltered(true).
        q->SetFiltered(false);
    }
    EXPECT_EQ(q->RecordCount(), 5);
}

TEST_F(DatasetTest, FilterHidesRowsFromNavigationAndLocateAndRejectsBadText) {
    q->Open();
    q->SetFilter("TIPUS='EBS'");
    q->SetFiltered(true);
    // The row with DB 1 exists but is hidden by the filter, so Locate must not find it.
    EXPECT_FALSE(q->Locate("DB", Value(1)));
    EXPECT_TRUE(q->Locate("DB", Value(4)));
    // Only rows 3 and 4 are visible: the first Next reaches 4, and the second finds no further
    // row, sets Eof and stays on 4.
    q->First();
    q->Next();
    q->Next();
    EXPECT_TRUE(q->Eof());
    EXPECT_EQ(current(), 4);

    // The handler decides row by row alongside the filter text. Only row 4 has a null amount, so
    // it alone remains.
    q->OnFilterRecord = [](Dataset& ds) { return ds.FieldByName("OSSZEG").IsNull(); };
    q->SetFilter("");
    EXPECT_EQ(keys(*q), (std::vector<int>{4}));
    q->OnFilterRecord = nullptr;

    // Malformed text is refused by SetFilter itself. The last entry fails because x is neither a
    // number nor quoted text.
    for (const char* bad : {"TIPUS=", "(TIPUS='A'", "TIPUS 'A'", "TIPUS='A", "DB > x"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(q->SetFilter(bad), DatabaseError);
    }
    // Filtering is still switched on here, so an unknown field is refused at once. With filtering
    // off the same text is accepted and fails only later, as the next test shows.
    EXPECT_THROW(q->SetFilter("NINCS='A'"), DatabaseError);
}

// A filter naming a field the rows do not have is refused when it would take effect: on
// SetFiltered the rows and the current row stay as they were; on Open the dataset stays closed.
TEST_F(DatasetTest, AFilterOnAnUnknownFieldLeavesTheRowsAsTheyWere) {
    q->Open();
    q->SetRecNo(3);
    // This call must not throw: filtering is off, so the name is not yet checked against the rows.
    q->SetFilter("NINCS='A'");
    EXPECT_THROW(q->SetFiltered(true), DatabaseError);
    EXPECT_FALSE(q->Filtered());
    EXPECT_EQ(q->RecordCount(), 5);
    EXPECT_EQ(q->RecNo(), 3);
    EXPECT_EQ(current(), 3);

    q->SetFilter("NEV='x'");
    q->SetFiltered(true);
    // The filter was valid for the old columns, but the new statement returns only DB. Open
    // therefore has to check the filter again against the columns it is about to deliver.
    q->SQL().Assign({"SELECT DB FROM DS_FEJ"});
    EXPECT_THROW(q->Open(), DatabaseError);
    EXPECT_FALSE(q->Active());
}

// ---- fields

TEST_F(DatasetTest, FieldTypesSizesAndWidthsFromTheStatement) {
    conn->executeImmediate(
        "CREATE TABLE DS_TIPUS (I INTEGER NOT NULL, S SMALLINT, C CHAR(5), V VARCHAR(20), "
        "D DOUBLE PRECISION, F FLOAT, N NUMERIC(15,2), DT DATE, M BLOB SUB_TYPE 1, B BLOB)");
    struct Case {
        const char* name;
        FieldType type;
        int size;
        int width;
        bool required;
    };
    // Size is set only for the two character types and is 0 otherwise, while the display width is
    // filled in for every type. NUMERIC arrives as Float, and Required follows NOT NULL in the
    // table.
    const std::vector<Case> cases = {
        {"I", FieldType::Integer, 0, 11, true},   {"S", FieldType::SmallInt, 0, 6, false},
        {"C", FieldType::FixedChar, 5, 5, false}, {"V", FieldType::String, 20, 20, false},
        {"D", FieldType::Float, 0, 10, false},    {"F", FieldType::Float, 0, 10, false},
        {"N", FieldType::Float, 0, 10, false},    {"DT", FieldType::DateTime, 0, 18, false},
        {"M", FieldType::Memo, 0, 10, false},     {"B", FieldType::Blob, 0, 10, false},
    };
    Query t(*conn);
    t.SQL().Add("SELECT * FROM DS_TIPUS");
    auto defs = t.FieldDefs();  // described without opening
    // This is an ASSERT because the loop below indexes defs by the position of the case; with a
    // different count it could read past the end.
    ASSERT_EQ(defs.size(), cases.size());
    t.Open();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(defs[i].Name, c.name);
        EXPECT_EQ(defs[i].DataType, c.type);
        Field& f = t.Fields(static_cast<int>(i));
        EXPECT_EQ(f.FieldName(), c.name);
        EXPECT_EQ(f.DataType(), c.type);
        EXPECT_EQ(f.Size(), c.size);
        EXPECT_EQ(f.DisplayWidth(), c.width);
        EXPECT_EQ(f.Required(), c.required);
        EXPECT_EQ(f.Origin(), std::string("DS_TIPUS.") + c.name);
    }
    // FindField reports a missing field with a null pointer, while FieldByName throws. Names are
    // matched without regard to case and indexes start at 0, so "v" gives 3.
    EXPECT_EQ(t.FindField("nincs"), nullptr);
    EXPECT_THROW(t.FieldByName("nincs"), DatabaseError);
    EXPECT_EQ(t.FieldIndexByName("v"), 3);
}

TEST_F(DatasetTest, BeforeOpenWidensAFieldAndTheWidthOutlivesReopens) {
    int opens = 0;
    // The handler looks up a field by name, so the fields must already exist when BeforeOpen
    // fires, even on the first open.
    q->BeforeOpen = [&](Dataset& ds) {
        ++opens;
        ds.FieldByName("BIZONYLAT").SetSize(12);
        ds.FieldByName("BIZONYLAT").SetDisplayWidth(12);
    };
    // Holds the field's address from the first pass. The second pass compares it, because code
    // that keeps a pointer or reference to a field relies on it surviving Close and Open.
    Field* nev = nullptr;
    for (int i = 0; i < 2; ++i) {
        q->Open();
        EXPECT_EQ(q->FieldByName("BIZONYLAT").Size(), 12);
        EXPECT_EQ(q->FieldByName("BIZONYLAT").DisplayWidth(), 12);
        EXPECT_EQ(q->FieldByName("NEV").Size(), 30);
        if (nev) {
            EXPECT_EQ(nev, &q->FieldByName("NEV"));  // the same field object
        }
        nev = &q->FieldByName("NEV");
        nev->SetDisplayLabel("Név");
        q->Close();
    }
    EXPECT_EQ(opens, 2);
    EXPECT_EQ(q->FieldByName("NEV").DisplayLabel(), "Név");

    // A statement with other columns drops the fields it no longer has.
    q->SQL().Assign({"SELECT TIPUS, BIZONYLAT, TIPUS FROM DS_FEJ"});
    // The column selected twice needs distinct field names, so the second one becomes TIPUS_1.
    // BeforeOpen is still installed and runs again for this statement.
    q->Open();
    EXPECT_EQ(q->FieldCount(), 3);
    EXPECT_EQ(q->FindField("NEV"), nullptr);
    EXPECT_EQ(q->Fields(2).FieldName(), "TIPUS_1");
    EXPECT_EQ(q->FieldByName("BIZONYLAT").Size(), 12);
}

TEST_F(DatasetTest, DeclaredFieldsMustBeInTheResult) {
    Query t(*conn);
    t.SQL().Add("SELECT TIPUS FROM DS_FEJ");
    // Fields added by hand are a demand on the result: TIPUS is there but NINCS is not, so Open
    // fails. The declared fields survive the failure with their sizes.
    t.AddField("TIPUS", FieldType::String, 3);
    t.AddField("NINCS", FieldType::String, 3);
    EXPECT_THROW(t.Open(), DatabaseError);
    EXPECT_FALSE(t.Active());
    EXPECT_EQ(t.FieldByName("TIPUS").Size(), 3);
}

TEST_F(DatasetTest, AssignmentConvertsToTheFieldsType) {
    // Assignment needs both cached updates and an edit in progress. The last check of this test
    // shows the refusal once Cancel has ended the edit.
    q->SetCachedUpdates(true);
    q->Open();
    q->Edit();
    Field& osszeg = q->FieldByName("OSSZEG");
    Field& db = q->FieldByName("DB");
    Field& nev = q->FieldByName("NEV");
    osszeg.SetAsString("12.25");
    EXPECT_DOUBLE_EQ(osszeg.AsFloat(), 12.25);
    osszeg.SetAsString("");
    EXPECT_TRUE(osszeg.IsNull());
    // A fraction put into an integer field is rounded, not cut off: 6.6 becomes 7.
    db.SetAsFloat(6.6);
    EXPECT_EQ(db.AsInteger(), 7);
    nev.SetAsInteger(5);
    EXPECT_EQ(nev.value().kind(), Value::Kind::Text);
    // In a text field a boolean is stored as a letter, "I" for true, and AsBoolean reads that
    // letter back as true.
    nev.SetAsBoolean(true);
    EXPECT_EQ(nev.AsString(), "I");
    EXPECT_TRUE(nev.AsBoolean());
    db.SetAsInteger(3);
    // A failed conversion must throw before the stored value is touched, so the 3 assigned just
    // above is still there.
    EXPECT_THROW(db.SetAsString("hét"), ConversionError);
    EXPECT_EQ(db.AsInteger(), 3);
    q->Cancel();
    EXPECT_THROW(nev.SetAsString("böngészés közben"), DatabaseError);
}

TEST_F(DatasetTest, CalculatedFieldsFollowEveryRowAndEveryChange) {
    q->AddField("DUPLA", FieldType::Float, 0, FieldKind::Calculated);
    int calls = 0;
    // While this handler runs the dataset is in the CalcFields state, which is what permits
    // assigning to DUPLA without an edit.
    q->OnCalcFields = [&](Dataset& ds) {
        ++calls;
        EXPECT_EQ(ds.State(), DatasetState::CalcFields);
        ds.FieldByName("DUPLA").SetAsFloat(ds.FieldByName("OSSZEG").AsFloat() * 2);
    };
    q->SetCachedUpdates(true);
    q->Open();
    // Open calculates every row in advance, one call for each of the five. That is why valueAt can
    // read the result of a row that is not current.
    EXPECT_EQ(calls, 5);
    int dupla = q->FieldIndexByName("DUPLA");
    // valueAt counts rows from 0, so index 2 is the row with DB 3: its amount 300 doubled gives
    // 600.
    EXPECT_DOUBLE_EQ(q->valueAt(2, dupla).asDouble(), 600);
    q->Edit();
    q->FieldByName("OSSZEG").SetAsFloat(7);
    // The assignment to OSSZEG alone triggers the recalculation, before any Post: 7 * 2 = 14.
    // Cancel brings back the old amount and the result that belongs to it, 100.5 * 2 = 201.
    EXPECT_DOUBLE_EQ(q->FieldByName("DUPLA").AsFloat(), 14);
    q->Cancel();
    EXPECT_DOUBLE_EQ(q->FieldByName("DUPLA").AsFloat(), 201);

    q->OnCalcFields = [](Dataset& ds) { ds.FieldByName("NEV").SetAsString("x"); };
    q->Close();
    EXPECT_THROW(q->Open(), DatabaseError);  // only calculated fields take values there
}

// ---- states and events

TEST_F(DatasetTest, EventsRunInTheirOrder) {
    std::vector<std::string> log;
    // Builds a handler that only appends its own name. The log is captured by reference so all
    // handlers write to the same list; the name is a pointer to a string literal and stays valid.
    auto record = [&](const char* name) { return [&log, name](Dataset&) { log.push_back(name); }; };
    q->BeforeOpen = record("BeforeOpen");
    q->AfterOpen = record("AfterOpen");
    q->BeforeScroll = record("BeforeScroll");
    q->AfterScroll = record("AfterScroll");
    q->BeforeInsert = record("BeforeInsert");
    q->OnNewRecord = record("OnNewRecord");
    q->AfterInsert = record("AfterInsert");
    q->BeforeEdit = record("BeforeEdit");
    q->AfterEdit = record("AfterEdit");
    q->BeforePost = record("BeforePost");
    q->AfterPost = record("AfterPost");
    q->BeforeCancel = record("BeforeCancel");
    q->AfterCancel = record("AfterCancel");
    q->BeforeDelete = record("BeforeDelete");
    q->AfterDelete = record("AfterDelete");
    q->BeforeClose = record("BeforeClose");
    q->AfterClose = record("AfterClose");
    q->SetCachedUpdates(true);

    using Steps = std::vector<std::string>;
    struct Case {
        const char* what;
        std::function<void()> action;
        Steps events;
        DatasetState state;
    };
    // The cases form one continuous session: each starts in the state and on the row the previous
    // one left, so they cannot be reordered or run singly. Scroll events accompany an action only
    // when the current row changes. Cancelling an edit therefore has none, while cancelling an
    // insert has them because the new row disappears.
    const std::vector<Case> cases = {
        {"open",
         [&] { q->Open(); },
         {"BeforeOpen", "AfterOpen", "AfterScroll"},
         DatasetState::Browse},
        {"next", [&] { q->Next(); }, {"BeforeScroll", "AfterScroll"}, DatasetState::Browse},
        {"append",
         [&] { q->Append(); },
         {"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll"},
         DatasetState::Insert},
        {"post", [&] { q->Post(); }, {"BeforePost", "AfterPost"}, DatasetState::Browse},
        {"edit", [&] { q->Edit(); }, {"BeforeEdit", "AfterEdit"}, DatasetState::Edit},
        {"cancel an edit",
         [&] { q->Cancel(); },
         {"BeforeCancel", "AfterCancel"},
         DatasetState::Browse},
        {"insert",
         [&] { q->Insert(); },
         {"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll"},
         DatasetState::Insert},
        {"cancel an insert",
         [&] { q->Cancel(); },
         {"BeforeCancel", "BeforeScroll", "AfterCancel", "AfterScroll"},
         DatasetState::Browse},
        {"delete",
         [&] { q->Delete(); },
         {"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"},
         DatasetState::Browse},
        {"scroll away from a changed row posts it",
         [&] {
             // First has to leave the row, and the row has a change, so the post completes before
             // the scroll begins.
             q->Edit();
             q->FieldByName("NEV").SetAsString("x");
             q->First();
         },
         {"BeforeEdit", "AfterEdit", "BeforePost", "AfterPost", "BeforeScroll", "AfterScroll"},
         DatasetState::Browse},
        {"scroll away from an untouched row cancels it",
         [&] {
             // Nothing was typed into the new row, so Next cancels it instead of posting it.
             // Eleven events follow: five from Append, four from the cancel, which scrolls by
             // itself, and two from the move that Next makes.
             q->Append();
             q->Next();
         },
         {"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll",
          "BeforeCancel", "BeforeScroll", "AfterCancel", "AfterScroll", "BeforeScroll",
          "AfterScroll"},
         DatasetState::Browse},
        {"close", [&] { q->Close(); }, {"BeforeClose", "AfterClose"}, DatasetState::Inactive},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing before each action limits the comparison to the events of that one step.
        log.clear();
        c.action();
        EXPECT_EQ(log, c.events);
        EXPECT_EQ(q->State(), c.state);
    }
}

TEST_F(DatasetTest, SilentAbortInABeforeEventLeavesEverythingAsItWas) {
    // Each case picks the event by pointer to member, so one loop can install the aborting handler
    // on any of them.
    struct Case {
        const char* event;
        Dataset::Event Dataset::*handler;
        std::function<void(Query&)> prepare;
        std::function<void(Query&)> action;
    };
    auto none = [](Query&) {};
    auto editName = [](Query& d) {
        d.Edit();
        d.FieldByName("NEV").SetAsString("új név");
    };
    // OnNewRecord is the one entry that fires after the insert has begun. An abort there has to
    // take back the new row and return to Browse with five rows.
    const std::vector<Case> cases = {
        {"BeforeOpen", &Dataset::BeforeOpen, [](Query& d) { d.Close(); },
         [](Query& d) { d.Open(); }},
        {"BeforeClose", &Dataset::BeforeClose, none, [](Query& d) { d.Close(); }},
        {"BeforeScroll", &Dataset::BeforeScroll, none, [](Query& d) { d.Next(); }},
        {"BeforeInsert", &Dataset::BeforeInsert, none, [](Query& d) { d.Append(); }},
        {"OnNewRecord", &Dataset::OnNewRecord, none, [](Query& d) { d.Insert(); }},
        {"BeforeEdit", &Dataset::BeforeEdit, none, [](Query& d) { d.Edit(); }},
        {"BeforePost", &Dataset::BeforePost, editName, [](Query& d) { d.Post(); }},
        {"BeforeCancel", &Dataset::BeforeCancel, editName, [](Query& d) { d.Cancel(); }},
        {"BeforeDelete", &Dataset::BeforeDelete, none, [](Query& d) { d.Delete(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event);
        // A new query for each case keeps handlers and half-finished edits from reaching the next
        // one.
        Query d(*conn);
        d.SQL().Assign({"SELECT * FROM DS_FEJ", "ORDER BY DB"});
        d.SetCachedUpdates(true);
        d.Open();
        d.SetRecNo(3);
        // The preparation runs before the handler is installed, so only the action under test
        // meets the abort.
        c.prepare(d);
        const DatasetState state = d.State();
        const bool active = d.Active();
        // After editName this holds the edited name, so an aborted Post or Cancel must keep both
        // the edit state and the typed text.
        const std::string nev = active ? d.FieldByName("NEV").AsString() : "";
        d.*c.handler = [](Dataset&) { throw SilentAbort(); };
        EXPECT_THROW(c.action(d), SilentAbort);
        EXPECT_EQ(d.State(), state);
        // In the BeforeOpen case the dataset is closed, so there is no row or count to compare.
        if (!active) continue;
        EXPECT_EQ(d.RecNo(), 3);
        EXPECT_EQ(d.RecordCount(), 5);
        EXPECT_EQ(d.FieldByName("NEV").AsString(), nev);
        EXPECT_EQ(d.FieldByName("DB").AsInteger(), 3);
    }
}

TEST_F(DatasetTest, EditingNeedsAnEditableDatasetAndEditOnEmptyInserts) {
    q->Open();
    EXPECT_THROW(q->Edit(), DatabaseError);  // not in cached-update mode: read-only
    EXPECT_THROW(q->Append(), DatabaseError);
    EXPECT_THROW(q->Delete(), DatabaseError);
    // The mode can be switched on while the dataset is open; no reopen is needed before Edit.
    q->SetCachedUpdates(true);
    q->Edit();
    EXPECT_EQ(q->FieldByName("NEV").OldValue(), q->FieldByName("NEV").value());
    q->FieldByName("NEV").SetAsString("más");
    EXPECT_EQ(q->FieldByName("NEV").OldValue().asString(), "Árvíztűrő Kft");
    EXPECT_TRUE(q->Modified());
    q->SetCachedUpdates(false);  // leaving the mode drops the edit
    EXPECT_EQ(q->State(), DatasetState::Browse);
    EXPECT_EQ(q->FieldByName("NEV").AsString(), "Árvíztűrő Kft");

    Query empty(*conn);
    empty.SQL().Add("SELECT * FROM DS_FEJ WHERE 1 = 0");
    empty.SetCachedUpdates(true);
    empty.Open();
    // There is no row to edit, so Edit starts an insert. RecordCount stays 0 because the pending
    // row is not counted, while rowCount already includes it. Its old value is null, as the row
    // had no earlier content.
    empty.Edit();
    EXPECT_EQ(empty.State(), DatasetState::Insert);
    EXPECT_EQ(empty.RecordCount(), 0);
    EXPECT_EQ(empty.rowCount(), 1);
    EXPECT_TRUE(empty.FieldByName("NEV").OldValue().isNull());
}

TEST_F(DatasetTest, DeletingWhileWalkingVisitsEveryRowOnce) {
    q->SetCachedUpdates(true);
    q->Open();
    std::vector<int> kept;
    while (!q->Eof()) {
        // Delete makes the following row current, so this branch must not call Next or a row would
        // be skipped. After row 5 goes, Eof has to be set, otherwise row 4 would be visited and
        // kept a second time.
        if (q->FieldByName("TIPUS").AsString() == "EBN" || current() == 5) {
            q->Delete();
        } else {
            kept.push_back(current());
            q->Next();
        }
    }
    EXPECT_EQ(kept, (std::vector<int>{3, 4}));
    EXPECT_EQ(keys(*q), (std::vector<int>{3, 4}));
}

// ---- validators

class ValidatorTest : public ::testing::Test {
  protected:
    // Fields have to be declared before CreateDataSet, which also leaves the dataset open for
    // AppendRecord. The tests all edit this single row.
    void SetUp() override {
        mem.AddField("NETTO", FieldType::Float);
        mem.AddField("BRUTTO", FieldType::Float);
        mem.AddField("MEGJ", FieldType::String, 20);
        mem.CreateDataSet();
        mem.AppendRecord({100.0, 127.0, "első"});
    }
    MemDataset mem{"q_ar"};
};

TEST_F(ValidatorTest, CascadeBetweenTwoFieldsWithSuspension) {
    Field& netto = mem.FieldByName("NETTO");
    Field& brutto = mem.FieldByName("BRUTTO");
    int nettoRuns = 0, bruttoRuns = 0;
    // Each validator writes to the other field, so without the suspension the two would call each
    // other without end. The pause ends with its scope, so the other field's rule works again for
    // the next assignment. Assigning 200 gives 254, and assigning 127 to the other field gives
    // 100, with one run of each rule.
    netto.OnValidate = [&](Field& f) {
        ++nettoRuns;
        ValidatorSuspension pause(brutto);
        brutto.SetAsFloat(f.AsFloat() * 1.27);
    };
    brutto.OnValidate = [&](Field& f) {
        ++bruttoRuns;
        ValidatorSuspension pause(netto);
        netto.SetAsFloat(f.AsFloat() / 1.27);
    };
    mem.Edit();
    netto.SetAsFloat(200);
    EXPECT_DOUBLE_EQ(brutto.AsFloat(), 254);
    brutto.SetAsFloat(127);
    EXPECT_DOUBLE_EQ(netto.AsFloat(), 100);
    EXPECT_EQ(nettoRuns, 1);
    EXPECT_EQ(bruttoRuns, 1);
    EXPECT_TRUE(netto.OnValidate && brutto.OnValidate);  // both back after the cascade
}

TEST_F(ValidatorTest, AValidatorSeesTheNewValueAndItsAbortRestoresTheOld) {
    Field& netto = mem.FieldByName("NETTO");
    std::vector<double> seen;
    int changes = 0;
    // OnChange counts only accepted values: of the three assignments below, the aborted one is
    // left out, which gives 2.
    netto.OnChange = [&](Field&) { ++changes; };
    // The validator runs with the new value already readable in the field. Throwing makes the
    // field return to its previous value, here from -1 to 5.
    netto.OnValidate = [&](Field& f) {
        seen.push_back(f.AsFloat());
        if (f.AsFloat() < 0) throw SilentAbort();
    };
    mem.Edit();
    netto.SetAsFloat(5);
    EXPECT_THROW(netto.SetAsFloat(-1), SilentAbort);
    EXPECT_DOUBLE_EQ(netto.AsFloat(), 5);
    netto.SetAsFloat(5);  // the same value again still runs the rule
    EXPECT_EQ(seen, (std::vector<double>{5, -1, 5}));
    EXPECT_EQ(changes, 2);
}

TEST_F(ValidatorTest, RulesCopiedFromATemplateThatIsNeverOpened) {
    zerib::test::TestDatabase database;
    // The connection is declared before the query that uses it, so it is destroyed after it.
    auto conn = database.connect();
    Query templ(*conn, "q_artorzs");
    templ.SQL().Add(
        "SELECT CAST(0 AS DOUBLE PRECISION) NETTO, CAST('' AS VARCHAR(20)) MEGJ, "
        "1 EGYEB FROM RDB$DATABASE");
    // Creates the fields from the statement's columns without opening it, which is enough to hang
    // rules on them.
    templ.CreateFields();
    ASSERT_EQ(templ.FieldCount(), 3);
    EXPECT_FALSE(templ.Active());
    std::vector<std::string> fired;
    // The rule names the dataset of the field it receives. This shows that a copied rule runs
    // against the target field, giving "q_ar.NETTO" and not the template's name.
    templ.FieldByName("NETTO").OnValidate = [&](Field& f) {
        fired.push_back(f.DataSet().Name() + "." + f.FieldName());
    };
    // The target has no EGYEB field, so copying must pass over this rule without an error.
    templ.FieldByName("EGYEB").OnValidate = [&](Field&) { fired.push_back("EGYEB"); };

    CopyFieldValidators(mem, templ);
    mem.Edit();
    mem.FieldByName("NETTO").SetAsFloat(1);
    mem.FieldByName("MEGJ").SetAsString("x");  // no rule in the template
    EXPECT_EQ(fired, (std::vector<std::string>{"q_ar.NETTO"}));
    ClearFieldValidators(mem);
    mem.FieldByName("NETTO").SetAsFloat(2);
    EXPECT_EQ(fired.size(), 1u);
}

// ---- controls

struct Recorder : DatasetObserver {
    // One entry per notification, in order of arrival, so a test can compare the whole sequence at
    // once. Row moves also record the position reached.
    std::vector<std::string> log;
    void activeChanged(Dataset& d) override { log.push_back(d.Active() ? "open" : "closed"); }
    void stateChanged(Dataset&) override { log.push_back("state"); }
    void rowChanged(Dataset& d) override { log.push_back("row " + std::to_string(d.RecNo())); }
    void rowsChanged(Dataset&) override { log.push_back("rows"); }
    void fieldChanged(Dataset&, Field& f) override { log.push_back("field " + f.FieldName()); }
    void updateRecord(Dataset&) override { log.push_back("update"); }
    void controlsDisabled(Dataset&) override { log.push_back("disabled"); }
    void controlsEnabled(Dataset&) override { log.push_back("enabled"); }
};

TEST_F(DatasetTest, ObserversFollowAndDisabledControlsHearOnlyASummary) {
    Recorder r;
    q->addObserver(&r);
    q->SetCachedUpdates(true);
    q->Open();
    q->Next();
    q->Edit();
    q->FieldByName("NEV").SetAsString("x");
    q->Post();
    using Log = std::vector<std::string>;
    // Opening is reported by "open" alone, without a row entry. Post asks for pending input first
    // ("update"), then reports the return to Browse and finally that the rows changed.
    EXPECT_EQ(r.log, (Log{"open", "row 2", "state", "field NEV", "update", "state", "rows"}));

    r.log.clear();
    // Calls nest: two disables need two enables, and observers hear only the outermost pair. The
    // moves made in between come out as a single entry with the final position.
    q->DisableControls();
    q->DisableControls();
    EXPECT_TRUE(q->ControlsDisabled());
    q->Next();
    q->Last();
    q->EnableControls();
    EXPECT_TRUE(q->ControlsDisabled());
    q->EnableControls();
    EXPECT_FALSE(q->ControlsDisabled());
    q->EnableControls();  // one too many does no harm
    EXPECT_FALSE(q->ControlsDisabled());
    // Only the current row moved: one move, no reload of the rows.
    EXPECT_EQ(r.log, (Log{"disabled", "enabled", "row 5"}));

    r.log.clear();
    // "update" still gets through while controls are disabled, since Post sends it before the row
    // is stored. The state, field and move entries are held back, and because data changed the
    // summary is "rows" instead of a row move.
    q->DisableControls();
    q->First();
    q->Edit();
    q->FieldByName("NEV").SetAsString("y");
    q->Post();
    q->Next();
    q->EnableControls();
    EXPECT_EQ(r.log, (Log{"disabled", "update", "enabled", "rows"}));

    r.log.clear();
    q->DisableControls();
    q->EnableControls();
    EXPECT_EQ(r.log, (Log{"disabled", "enabled"}));  // nothing happened meanwhile
    // The query belongs to the fixture and outlives the local recorder, so the observer must be
    // removed before the recorder goes out of scope. The Close that follows proves the removal, as
    // the log stays at two entries.
    q->removeObserver(&r);
    q->Close();
    EXPECT_EQ(r.log.size(), 2u);
}

// A refresh that cannot read the rows again has dropped the old ones: the controls hear it.
TEST_F(DatasetTest, AFailedRefreshTellsTheControlsTheRowsAreGone) {
    Recorder r;
    // Opening before the observer is added keeps the log down to what Refresh itself reports.
    q->Open();
    q->addObserver(&r);
    conn->executeImmediate("DROP TABLE DS_SOR");
    conn->executeImmediate("DROP TABLE DS_FEJ");
    EXPECT_THROW(q->Refresh(), EngineError);
    EXPECT_EQ(r.log, std::vector<std::string>{"rows"});
    EXPECT_EQ(q->rowCount(), 0);
    EXPECT_TRUE(q->IsEmpty());
    q->removeObserver(&r);
}

// ---- the in-memory dataset

TEST(MemDatasetTest, RowsBuiltInCodeAreEditedSearchedAndKeptAcrossClose) {
    MemDataset m("q_lista");
    m.AddField("KOD", FieldType::String, 10);
    m.AddField("DB", FieldType::Integer);
    m.AddField("HAROMSZOR", FieldType::Integer, 0, FieldKind::Calculated);
    m.OnCalcFields = [](Dataset& d) {
        d.FieldByName("HAROMSZOR").SetAsInteger(d.FieldByName("DB").AsInteger() * 3);
    };
    EXPECT_THROW(m.Edit(), DatabaseError);  // not created yet
    m.CreateDataSet();
    EXPECT_TRUE(m.IsEmpty());
    m.AppendRecord({"B", 2});
    m.AppendRecord({"A", 1});
    // A record with fewer values than fields is accepted, and the rest are null.
    m.AppendRecord({"C"});
    EXPECT_EQ(m.RecordCount(), 3);
    EXPECT_TRUE(m.FieldByName("DB").IsNull());
    // Finds the second row, "A" with DB 1, so the calculated field reads 3. The edit below then
    // changes DB to 10, and after the reopen the same row must show 30.
    EXPECT_TRUE(m.Locate("KOD", Value("a"), {.caseInsensitive = true}));
    EXPECT_EQ(m.FieldByName("HAROMSZOR").AsInteger(), 3);
    m.Edit();
    m.FieldByName("DB").SetAsInteger(10);
    m.Post();
    EXPECT_THROW(m.AddField("UJ", FieldType::String), DatabaseError);  // only while closed
    m.Close();
    m.Open();
    EXPECT_EQ(m.RecordCount(), 3);
    m.SetRecNo(2);
    EXPECT_EQ(m.FieldByName("KOD").AsString(), "A");
    EXPECT_EQ(m.FieldByName("HAROMSZOR").AsInteger(), 30);
    // Rows "B" with 2 and "A" with 10 pass; the null in "C" does not count as greater than 1,
    // which leaves two.
    m.SetFilter("DB > 1");
    m.SetFiltered(true);
    EXPECT_EQ(m.RecordCount(), 2);
    // Removes the rows but leaves the dataset open, unlike Close, which keeps the rows.
    m.EmptyDataSet();
    EXPECT_TRUE(m.IsEmpty());
    EXPECT_TRUE(m.Active());
}

// The rows built in code are the only copy: an open that fails on them keeps them all.
TEST(MemDatasetTest, AFailedOpenKeepsTheRows) {
    struct Case {
        const char* what;
        // Called three times per case: working for the creation, failing for the open under test,
        // then working again to show that the rows are still there.
        std::function<void(MemDataset&, bool failing)> setUp;
    };
    const std::vector<Case> cases = {
        {"a row's calculation fails",
         [](MemDataset& m, bool failing) {
             // The flag is captured by value, so each call of setUp installs a handler with its
             // own fixed behaviour.
             m.OnCalcFields = [failing](Dataset& d) {
                 if (failing && d.FieldByName("DB").AsInteger() == 2)
                     throw DatabaseError("hibás sor");
                 d.FieldByName("FELE").SetAsInteger(d.FieldByName("DB").AsInteger() / 2);
             };
         }},
        {"the filter names an unknown field",
         [](MemDataset& m, bool failing) {
             // The unknown field is accepted while the dataset is closed; the error is expected
             // from Open.
             m.SetFilter(failing ? "NINCS = 1" : "DB > 0");
             m.SetFiltered(true);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MemDataset m("q_lista");
        m.AddField("DB", FieldType::Integer);
        m.AddField("FELE", FieldType::Integer, 0, FieldKind::Calculated);
        c.setUp(m, false);
        m.CreateDataSet();
        // The row that fails is the middle one, so Open breaks off when one row has already been
        // calculated and another is still to come.
        for (int db : {4, 2, 6}) m.AppendRecord({db});
        m.Close();
        c.setUp(m, true);
        EXPECT_THROW(m.Open(), DatabaseError);
        EXPECT_FALSE(m.Active());
        c.setUp(m, false);
        m.Open();
        EXPECT_EQ(m.RecordCount(), 3);
    }
}

}  // namespace

TEST(DisplayText, NumbersFollowTheirMaskForAnyRow) {
    MemDataset m("q_osszeg");
    m.AddField("OSSZEG", FieldType::Float);
    m.AddField("DARAB", FieldType::Integer);
    m.AddField("NEV", FieldType::String, 10);
    m.AddField("KELT", FieldType::DateTime);
    m.CreateDataSet();
    m.AppendRecord({1234.5, 7, "Ödön", DateTime{2026, 1, 2}});
    // Holds the edge cases: a value exactly halfway between two roundings, a zero, and nulls for
    // the text and the date.
    m.AppendRecord({0.125, 0, Value(), Value()});
    auto& osszeg = m.FieldByName("OSSZEG");
    auto& darab = m.FieldByName("DARAB");
    // Without a mask: the general form of the number.
    EXPECT_EQ(osszeg.DisplayText(m.valueAt(0, osszeg.Index())), "1234.5");
    osszeg.SetDisplayFormat("0.00");
    darab.SetDisplayFormat("#");
    // Rows that are not current format the same way as the current one.
    m.First();
    EXPECT_EQ(osszeg.DisplayText(), "1234.50");
    // 0.125 is stored exactly in binary, so this is a true tie: it rounds away from zero to 0.13,
    // where rounding to even would give 0.12.
    EXPECT_EQ(osszeg.DisplayText(m.valueAt(1, osszeg.Index())), "0.13");
    EXPECT_EQ(darab.DisplayText(m.valueAt(1, darab.Index())),
              "");  // a zero without a "0" in the mask
    EXPECT_EQ(m.FieldByName("NEV").DisplayText(), "Ödön");
    // With no mask and no time of day in the value, only the date is shown.
    EXPECT_EQ(m.FieldByName("KELT").DisplayText(), "2026.01.02");
    // Column 3 is KELT, counted from 0; its null in the second row shows as empty text, not as
    // some default date.
    EXPECT_EQ(m.FieldByName("KELT").DisplayText(m.valueAt(1, 3)), "");
}
