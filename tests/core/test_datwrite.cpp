/*
 * Checks how edited rows reach the database and what happens when a write fails. An EditableList
 * opens a table with a query q and an update object u, whose insert, modify and delete statements
 * do the work of Post and Delete. A refused write ends in SilentAbort: the explanation stands in
 * messages, or the error goes to reports, and the dataset keeps the row. Confirmation questions
 * take their replies from answers. Further tests compare the generated statements line by line and
 * cover the helpers that open queries, quiet bound controls and copy fields to parameters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "datfixture.h"
#include "platform/db/errors.h"
#include "platform/db/memdataset.h"
#include "platform/db/statement.h"

using namespace zerib;
using core::Td;
using db::DatasetState;
using test::EditableList;
using Lines = std::vector<std::string>;

namespace {

using RowWriteTest = test::TdFixture;

TEST_F(RowWriteTest, RowsAreWrittenAtOnceAndAFailedOneStaysForCorrection) {
    // With the last argument true the list asks before it deletes; the lists opened without it
    // delete with no question.
    EditableList list(td, "SZ_THELY", 1, true);
    list.q.Append();
    list.f("KOD").SetAsString("01");
    list.f("NEV").SetAsString("Szegedi telephely");
    // KOD 01 is taken, so Post fails, but the dataset stays in Insert. That lets the same row be
    // corrected and posted again below without a second Append.
    EXPECT_THROW(list.q.Post(), SilentAbort);
    EXPECT_EQ(messages, Lines{"Hiba: Hibás kulcs."});
    EXPECT_EQ(list.q.State(), DatasetState::Insert);

    list.f("KOD").SetAsString("03");
    list.q.Post();
    EXPECT_EQ(column("SELECT NEV FROM SZ_THELY WHERE KOD = '03'"), Lines{"Szegedi telephely"});

    // The modify statement finds the row by its key as read, so the key itself may change.
    list.q.Edit();
    list.f("KOD").SetAsString("04");
    list.f("NEV").SetAsString("Szegedi üzlet");
    list.q.Post();
    EXPECT_EQ(column("SELECT KOD || NEV FROM SZ_THELY WHERE KOD IN ('03', '04')"),
              Lines{"04Szegedi üzlet"});

    // "Nem" keeps the row, "Igen" deletes it.
    answers = {1, 0};
    EXPECT_THROW(list.q.Delete(), SilentAbort);
    EXPECT_EQ(column("SELECT KOD FROM SZ_THELY WHERE KOD = '04'"), Lines{"04"});
    list.q.Delete();
    EXPECT_TRUE(column("SELECT KOD FROM SZ_THELY WHERE KOD = '04'").empty());
    EXPECT_EQ(questions, Lines(2, "Biztos, hogy törölni akarja ?"));
    // The only message is still the one about the key: a refused question shows none.
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(RowWriteTest, AFailedWriteExplainsTheEngineErrorAndLeavesTheRowInEdit) {
    // Two ways for the server to refuse an update: the CHECK stops values of 0 or less, and the
    // trigger stops 99, which the CHECK would let through.
    ddl("CREATE TABLE ELLENOR (KOD INTEGER NOT NULL PRIMARY KEY, A INTEGER CHECK (A > 0))");
    ddl("CREATE EXCEPTION E_ZAROLT 'A sor zárolva van.'");
    ddl("CREATE TRIGGER ELLENOR_BU FOR ELLENOR BEFORE UPDATE AS BEGIN "
        "IF (NEW.A = 99) THEN EXCEPTION E_ZAROLT; END");
    // Each edit case below gets a row of its own, so no case depends on what another left behind.
    for (int kod = 1; kod <= 4; ++kod)
        exec("INSERT INTO ELLENOR (KOD, A) VALUES (" + std::to_string(kod) + ", 5)");

    // Another workstation holds row 3.
    auto other = database.connect("other");
    // The update is not committed while the cases run, so row 3 stays locked. It takes a second
    // connection, because a transaction does not conflict with its own changes.
    db::Transaction holding(*other);
    db::Statement(*other, "UPDATE ELLENOR SET A = 6 WHERE KOD = 3").execute();

    // A null pointer leaves the field unset, which is how the "required column" case comes to lack
    // NEV. The inner lambda copies its arguments since it runs long after insert has returned.
    auto insert = [](const char* kod, const char* nev, const char* site) {
        return [=](EditableList& l) {
            l.q.Append();
            l.f("KOD").SetAsString(kod);
            if (nev) l.f("NEV").SetAsString(nev);
            if (site) l.f("TELEPHELY").SetAsString(site);
        };
    };
    // edit(1, -1) breaks the CHECK and edit(2, 99) sets off the trigger. The 7 of the last two
    // cases is a valid value, so those fail only because of what happened to the row: locked in
    // one, deleted in the other.
    auto edit = [](int kod, int a) {
        return [=](EditableList& l) {
            ASSERT_TRUE(l.q.Locate("KOD", kod));
            l.q.Edit();
            l.f("A").SetAsInteger(a);
        };
    };
    struct Case {
        const char* name;
        const char* table;
        std::function<void(EditableList&)> change;
        // Runs after the row was changed in the dataset and before Post. The list has then already
        // read row 4, and the modify statement finds nothing to change.
        std::function<void()> meanwhile;
        DatasetState stays;
        std::string message;
    };
    const Case cases[] = {
        {"duplicate key",
         "SZ_RAKTAR",
         insert("1", "Másik", "01"),
         {},
         DatasetState::Insert,
         "Hiba: Hibás kulcs."},
        {"required column",
         "SZ_RAKTAR",
         insert("9", nullptr, "01"),
         {},
         DatasetState::Insert,
         "Hiba: Kötelező mezőt üresen hagyott: NEV"},
        {"missing master row",
         "SZ_RAKTAR",
         insert("9", "Új", "77"),
         {},
         DatasetState::Insert,
         "Hiba: Adat nincs a törzsben."},
        {"check constraint",
         "ELLENOR",
         edit(1, -1),
         {},
         DatasetState::Edit,
         "Hiba: Nem megfelelő adat"},
        {"other server error",
         "ELLENOR",
         edit(2, 99),
         {},
         DatasetState::Edit,
         "Hiba: Hiányzó mező : E_ZAROLT\nKérem értesítse a programozót!"},
        {"row held elsewhere",
         "ELLENOR",
         edit(3, 7),
         {},
         DatasetState::Edit,
         "Hiba: Időzítési probléma (DEADLOCK). Nyomjon OK-t."},
        {"row deleted meanwhile", "ELLENOR", edit(4, 7),
         [this] { exec("DELETE FROM ELLENOR WHERE KOD = 4"); }, DatasetState::Edit,
         "Hiba: A módosított sor már nincs meg az adatbázisban, a módosítás nem tárolható."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        // A new list for each case, opened while row 4 still exists, so that no row left in Insert
        // or Edit is carried over from the case before.
        EditableList list(td, c.table, 1);
        c.change(list);
        if (c.meanwhile) c.meanwhile();
        EXPECT_THROW(list.q.Post(), SilentAbort);
        EXPECT_EQ(list.q.State(), c.stays);
        EXPECT_EQ(messages, Lines{c.message});
    }
    // All seven failures are explained to the user in messages; none of them goes on to the error
    // handler.
    EXPECT_TRUE(reports.empty());
}

TEST_F(RowWriteTest, DeletingAReferencedRowNamesTheReferencingTable) {
    ddl("CREATE TABLE UGYFELHIVATKOZAS (UGYFELKOD VARCHAR(7) REFERENCES UGYFEL (KOD))");
    exec("INSERT INTO UGYFELHIVATKOZAS VALUES ('V000002')");
    struct Case {
        const char* table;
        const char* key;
        // The message cuts the name to ten characters: UGYFELHIVATKOZAS appears as UGYFELHIVA,
        // while SZ_RAKTAR with its nine is shown whole.
        const char* shown;  // the referencing table as the message names it
    };
    for (const Case& c :
         {Case{"UGYFEL", "V000002", "UGYFELHIVA"}, Case{"SZ_THELY", "01", "SZ_RAKTAR"}}) {
        SCOPED_TRACE(c.table);
        messages.clear();
        EditableList list(td, c.table, 1);
        ASSERT_TRUE(list.q.Locate("KOD", c.key));
        EXPECT_THROW(list.q.Delete(), SilentAbort);
        ASSERT_EQ(messages.size(), 1u);
        const std::string head = std::string("Nem törölhető, mert szerepel a(z) ") + c.shown +
                                 " táblában.\nHibakód:9733\n\nEredeti hibaüzenet:\nviolation of "
                                 "FOREIGN KEY constraint";
        // Only the beginning is compared, since the engine's own text goes on after it.
        EXPECT_EQ(messages[0].substr(0, head.size()), head) << messages[0];
        // The row is still the current one in the list as well as present in the table.
        EXPECT_EQ(list.f("KOD").AsString(), c.key);
        EXPECT_EQ(
            column(std::string("SELECT COUNT(*) FROM ") + c.table + " WHERE KOD = '" + c.key + "'"),
            Lines{"1"});
    }
    EXPECT_TRUE(questions.empty());
}

TEST_F(RowWriteTest, OtherDeleteFailuresGoToTheErrorHandler) {
    ddl("CREATE TABLE ELLENOR (KOD INTEGER NOT NULL PRIMARY KEY)");
    ddl("CREATE EXCEPTION E_ZAROLT 'A sor zárolva van.'");
    // This refusal is no foreign key violation, so there is no referencing table to name and the
    // error goes to the handler instead of into a message.
    ddl("CREATE TRIGGER ELLENOR_BD FOR ELLENOR BEFORE DELETE AS BEGIN EXCEPTION E_ZAROLT; END");
    exec("INSERT INTO ELLENOR (KOD) VALUES (1)");
    EditableList list(td, "ELLENOR", 1);
    EXPECT_THROW(list.q.Delete(), SilentAbort);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].sender, &list.q);
    // The report carries the exception itself; throwing it again is how its type can be checked.
    EXPECT_THROW(std::rethrow_exception(reports[0].error), db::EngineError);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(list.q.RecordCount(), 1);
}

using UpdateStatementsTest = test::TdFixture;

TEST_F(UpdateStatementsTest, AThreeColumnKeyConditionsModifyAndDelete) {
    EditableList list(td, "AR", 1);
    // The 1 given gives way to the three columns of the primary key.
    EXPECT_EQ(list.keyCount, 3);
    const Lines& modify = list.u.ModifySQL().lines();
    const Lines key = {"ARUKOD= :OLD_ARUKOD AND", "MIKORTOL= :OLD_MIKORTOL AND",
                       "UGYFEL= :OLD_UGYFEL"};
    // Keeps the subtractions from size() below from wrapping round on a statement that is too
    // short.
    ASSERT_GT(modify.size(), 5u);
    EXPECT_EQ(modify[0], "UPDATE AR SET");
    // Key columns are set too: :ARUKOD is the new value and :OLD_ARUKOD the one that was read, so
    // a changed key still finds its row.
    EXPECT_EQ(modify[1], "ARUKOD= :ARUKOD ,");
    // Counted from the end: three key lines, the WHERE before them, and before that the last
    // column, which has no comma.
    EXPECT_EQ(modify[modify.size() - 5], "MIKOR= :MIKOR");
    EXPECT_EQ(modify[modify.size() - 4], "WHERE");
    EXPECT_EQ(Lines(modify.end() - 3, modify.end()), key);
    Lines remove = {"DELETE FROM AR WHERE"};
    remove.insert(remove.end(), key.begin(), key.end());
    EXPECT_EQ(list.u.DeleteSQL().lines(), remove);

    const Lines& insert = list.u.InsertSQL().lines();
    const std::size_t fields = static_cast<std::size_t>(list.q.FieldCount());
    // One line for each field in both halves, plus the INSERT and VALUES lines. The last column
    // therefore stands at index fields, and VALUES at fields + 1.
    ASSERT_EQ(insert.size(), 2 * fields + 2);
    EXPECT_EQ(insert[0], "INSERT INTO AR (");
    EXPECT_EQ(insert[1], "ARUKOD ,");
    EXPECT_EQ(insert[fields], "MIKOR )");
    EXPECT_EQ(insert[fields + 1], "VALUES (");
    EXPECT_EQ(insert[fields + 2], ":ARUKOD ,");
    EXPECT_EQ(insert.back(), ":MIKOR )");

    // The same article and day for another customer group is another row, left alone.
    exec(
        "INSERT INTO AR (ARUKOD, MIKORTOL, UGYFEL, ELADAR) "
        "VALUES ('A001', '2020.01.01', 'VISZONT', 3500)");
    Td::ReopenQuery(list.q);
    // Both rows have the article A001, so UGYFEL is needed to pick one. If the condition left out
    // a key column, the edit or the delete below would reach the VISZONT row as well.
    ASSERT_TRUE(list.q.Locate("ARUKOD;UGYFEL", {db::Value("A001"), db::Value("AKÁRKI")}));
    list.q.Edit();
    list.f("ELADAR").SetAsFloat(4000);
    list.q.Post();
    const std::string prices =
        "SELECT UGYFEL || ':' || CAST(ELADAR AS INTEGER) FROM AR WHERE ARUKOD = 'A001' "
        "ORDER BY UGYFEL";
    EXPECT_EQ(column(prices), (Lines{"AKÁRKI:4000", "VISZONT:3500"}));
    list.q.Delete();
    EXPECT_EQ(column(prices), Lines{"VISZONT:3500"});
}

TEST_F(UpdateStatementsTest, TablesWithoutAKeyOrWithTheKeyBehindOtherColumns) {
    ddl("CREATE TABLE KULCSNELKUL (A VARCHAR(5), B VARCHAR(5), C INTEGER)");
    ddl("CREATE TABLE HATSOKULCS (NEV VARCHAR(20), KOD VARCHAR(3) NOT NULL PRIMARY KEY)");
    struct Case {
        const char* table;
        int keysGiven;
        int keys;
        // With no key and a count of 0 the first column alone serves as condition, on the same
        // line as WHERE. With counted keys the WHERE stands alone and each key column has its own
        // line. HATSOKULCS shows that a real key is used even when it is not the leading column.
        Lines condition;  // the modify statement from its WHERE on
        Lines remove;
    };
    const Case cases[] = {
        {"KULCSNELKUL", 0, 0, {"WHERE A= :OLD_A"}, {"DELETE FROM KULCSNELKUL WHERE", "A= :OLD_A"}},
        {"KULCSNELKUL",
         2,
         2,
         {"WHERE", "A= :OLD_A AND", "B= :OLD_B"},
         {"DELETE FROM KULCSNELKUL WHERE", "A= :OLD_A AND", "B= :OLD_B"}},
        {"HATSOKULCS",
         1,
         1,
         {"WHERE", "KOD= :OLD_KOD"},
         {"DELETE FROM HATSOKULCS WHERE", "KOD= :OLD_KOD"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + std::to_string(c.keysGiven));
        EditableList list(td, c.table, c.keysGiven);
        EXPECT_EQ(list.keyCount, c.keys);
        const Lines& modify = list.u.ModifySQL().lines();
        // Searched by its beginning, because the line may be a bare WHERE or hold the condition
        // too.
        auto where = std::find_if(modify.begin(), modify.end(),
                                  [](const std::string& l) { return l.starts_with("WHERE"); });
        EXPECT_EQ(Lines(where, modify.end()), c.condition);
        EXPECT_EQ(list.u.DeleteSQL().lines(), c.remove);
    }

    // Deleting by the key, not by the column in front, leaves the namesake row.
    exec("INSERT INTO HATSOKULCS (NEV, KOD) VALUES ('Azonos', 'A')");
    exec("INSERT INTO HATSOKULCS (NEV, KOD) VALUES ('Azonos', 'B')");
    EditableList list(td, "HATSOKULCS", 1);
    ASSERT_TRUE(list.q.Locate("KOD", "A"));
    list.q.Delete();
    EXPECT_EQ(column("SELECT KOD FROM HATSOKULCS"), Lines{"B"});
}

TEST_F(UpdateStatementsTest, TheLogQueryTakesTheConditionLineAndNamesAreChecked) {
    ddl("CREATE TABLE KULCSNELKUL (A VARCHAR(5), B VARCHAR(5))");
    db::Query log(td.db1);
    log.SQL().Assign(
        {"SELECT * FROM LOG_X", "WHERE OLD_A = :A", "   OR NEW_A = :A", "ORDER by MIKOR"});
    db::Query q(td.db1);
    db::UpdateSql u;
    // BuildUpdateSQL is not handed u itself; it reaches it through the query, so u has to be
    // attached first.
    q.SetUpdateObject(&u);

    q.SQL().Assign({"Select * from SZ_THELY"});
    int keys = 1;
    td.BuildUpdateSQL("SZ_THELY", q, keys, &log);
    // Index 3 of the log query takes the WHERE line of the modify statement: bare for SZ_THELY
    // with its key, "WHERE A= :OLD_A" for the table without one.
    EXPECT_EQ(log.SQL()[3], "WHERE");

    q.SQL().Assign({"Select * from KULCSNELKUL"});
    keys = 0;
    td.BuildUpdateSQL("KULCSNELKUL", q, keys, &log);
    EXPECT_EQ(log.SQL()[3], "WHERE A= :OLD_A");

    const Lines before = u.DeleteSQL().lines();
    keys = 1;
    // The name is refused before anything is written, so u keeps the statements of the previous
    // table.
    EXPECT_THROW(td.BuildUpdateSQL("KULCSNELKUL WHERE 1=1 OR A", q, keys), db::DatabaseError);
    EXPECT_EQ(u.DeleteSQL().lines(), before);
}

using QueryHelpersTest = test::TdFixture;

TEST_F(QueryHelpersTest, OpenQueryParamsOpensOrExecutes) {
    db::Query& q = td.q_sz_raktar;
    Td::OpenQueryParams(q, {"KOD"}, false, {"3"});
    ASSERT_TRUE(q.Active());
    EXPECT_EQ(q.FieldByName("NEV").AsString(), "Bolti raktár");

    // Executing a SELECT runs it and leaves the query closed.
    Td::OpenQueryParams(q, {"kod"}, true, {"1"});
    EXPECT_FALSE(q.Active());

    // Opening an UPDATE fails without running it.
    db::Query update(td.db1);
    update.SQL().Assign({"UPDATE SZ_RAKTAR SET NEV = :nev WHERE KOD = :kod"});
    EXPECT_THROW(Td::OpenQueryParams(update, {"nev", "kod"}, false, {"Más", "1"}),
                 db::DatabaseError);
    EXPECT_EQ(column("SELECT NEV FROM SZ_RAKTAR WHERE KOD = '1'"), Lines{"Főraktár"});
    Td::OpenQueryParams(update, {"nev", "kod"}, true, {"Más", "1"});
    EXPECT_EQ(column("SELECT NEV FROM SZ_RAKTAR WHERE KOD = '1'"), Lines{"Más"});

    // A parameter the statement does not have and a list with fewer values than names are both
    // errors.
    EXPECT_THROW(Td::OpenQueryParams(q, {"nincs"}, false, {"1"}), db::DatabaseError);
    EXPECT_THROW(Td::OpenQueryParams(q, {"kod"}, false, {}), db::DatabaseError);
}

TEST_F(QueryHelpersTest, BoundControlsStayQuietOnlyWhileTheQueryRuns) {
    // Counts how often the controls are enabled again and how often the query reports that it was
    // opened or closed.
    struct Controls : db::DatasetObserver {
        int woken = 0, reopened = 0;
        void controlsEnabled(db::Dataset&) override { ++woken; }
        void activeChanged(db::Dataset&) override { ++reopened; }
    } controls;
    db::Query& q = td.q_sz_raktar;
    q.addObserver(&controls);
    Td::OpenQueryParams(q, {"kod"}, false, {"1"});
    Td::ReopenQuery(q);
    // Closing and opening reached the controls as one re-read each time.
    EXPECT_EQ(controls.woken, 2);
    EXPECT_EQ(controls.reopened, 2);

    q.SQL().Assign({"Select * From NINCSILYEN"});
    EXPECT_THROW(Td::ReopenQuery(q), db::DatabaseError);
    // A failed opening has to enable the controls again, or they would stay frozen after the
    // error.
    EXPECT_FALSE(q.ControlsDisabled());

    // Controls the caller quieted stay quiet.
    q.SQL().Assign({"Select * From SZ_RAKTAR"});
    q.DisableControls();
    Td::ReopenQuery(q);
    // ReopenQuery takes back only its own quieting; the caller's lasts until the caller ends it.
    EXPECT_TRUE(q.ControlsDisabled());
    q.EnableControls();
    // The observer is a local object and the query belongs to td, which outlives it, so it has to
    // be taken off before the test returns.
    q.removeObserver(&controls);
}

TEST_F(QueryHelpersTest, CopyFieldsToParamsCopiesADocumentHeader) {
    exec(
        "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, UGYFELKOD, UGYFELNEV, NETTOERT) "
        "VALUES ('EBN', '0000001', 1, 'V000001', 'Alfa Építő Kft.', 1234.5)");
    Td::OpenQueryParams(td.q_forgfej, {"tipus", "bizonylat", "verzio"}, false,
                        {"EBN", "0000001", 1});
    // Fields go to the parameters of the same name. The number is replaced afterwards, since an
    // unchanged copy would repeat the key of its source.
    Td::CopyFieldsToParams(td.qi_forgfej, td.q_forgfej);
    td.qi_forgfej.ParamByName("BIZONYLAT").SetAsString("0000002");
    td.qi_forgfej.ExecSQL();

    auto copied = [this](const std::string& expression) {
        return column("SELECT " + expression + " FROM FORGFEJ WHERE BIZONYLAT = '0000002'");
    };
    EXPECT_EQ(copied("UGYFELKOD || ' ' || UGYFELNEV"), Lines{"V000001 Alfa Építő Kft."});
    // Multiplied by ten so that the fraction of 1234.5 survives the cast to a whole number.
    EXPECT_EQ(copied("CAST(NETTOERT * 10 AS INTEGER)"), Lines{"12345"});
    EXPECT_EQ(copied("STORNOJEL"), Lines{"N"});
    // An empty text column of the source stays empty in the copy (a flag never set is not set
    // there either); an empty number comes over as 0.
    EXPECT_EQ(copied("iif(KOMMENT is null, 'null', '<' || KOMMENT || '>')"), Lines{"null"});
    EXPECT_EQ(copied("iif(TILOSAP is null, 'null', '<' || TILOSAP || '>')"), Lines{"null"});
    EXPECT_EQ(copied("CAST(ARFOLYAM AS INTEGER)"), Lines{"0"});
    EXPECT_EQ(copied("SORSZAM"), Lines{"0"});
    // The replication's way writes an empty text as its change queue carries it: ''.
    Td::CopyFieldsToParams(td.qi_forgfej, td.q_forgfej, Td::NullText::Empty);
    td.qi_forgfej.ParamByName("BIZONYLAT").SetAsString("0000003");
    td.qi_forgfej.ExecSQL();
    // Joining a null to text gives null in SQL, so "<>" proves that an empty text was stored.
    EXPECT_EQ(column("SELECT '<' || KOMMENT || '>' FROM FORGFEJ WHERE BIZONYLAT = '0000003'"),
              Lines{"<>"});
    EXPECT_TRUE(messages.empty());
}

TEST_F(QueryHelpersTest, CopyFieldsToParamsClosesTheTargetAndNamesUnknownTypes) {
    db::MemDataset source;
    source.AddField("KOD", db::FieldType::String, 3);
    source.AddField("MIKOR", db::FieldType::DateTime);
    source.AddField("DB", db::FieldType::SmallInt);
    source.AddField("NINCS", db::FieldType::String, 3);
    source.CreateDataSet();
    // Only KOD gets a value; the other three fields stay null.
    source.AppendRecord({"2"});

    db::Query target(td.db1);
    // Never opened: the statement is there only to supply the parameters kod, mikor and db.
    target.SQL().Assign({"SELECT * FROM SZ_RAKTAR WHERE KOD = :kod AND :mikor = :db"});
    Td::OpenQueryParams(td.q_sz_raktar, {"kod"}, false, {"1"});
    Td::CopyFieldsToParams(td.q_sz_raktar, source);
    // The query was open for KOD 1; copying closes it and sets the new value without opening it
    // again.
    EXPECT_FALSE(td.q_sz_raktar.Active());
    EXPECT_EQ(td.q_sz_raktar.ParamByName("KOD").AsString(), "2");

    Td::CopyFieldsToParams(target, source);
    EXPECT_EQ(target.ParamByName("DB").value(), db::Value(0));
    // One message after two copies: DateTime is not a type the copy knows, but q_sz_raktar has no
    // parameter MIKOR, so only the second copy reports it. NINCS has no parameter in either query
    // and is passed over silently.
    EXPECT_EQ(messages, Lines{"Ismeretlen típus:MIKOR"});
}

}  // namespace
