/*
 * Drives the modal code-table editor end to end: each test seeds tables and rights, arms a
 * callback, then calls a core routine that opens the editor and blocks until it closes. The
 * callback works the editor through its actions, search box and field buttons, after which the
 * test compares the rows, change log, messages and questions with what it expects. Some tests skip
 * the window and hang the row routines on a dataset's BeforePost and BeforeDelete hooks. The
 * callback has to be armed before the blocking call, and a nested dialog needs its own callback
 * before the click or trigger that opens it.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "core/menujog.h"
#include "core/ui/codetablesui.h"
#include "core/ui/dataexportui.h"
#include "core/ui/formcatalog.h"
#include "core/ui/tobsafm.h"
#include "datfixture.h"
#include "exchange/ui/exchangeregistration.h"
#include "exchange/ui/qexportfm.h"
#include "hostileconditions.h"
#include "masterdata/torzs.h"
#include "masterdata/ui/torzsbrindelfm.h"
#include "masterdata/ui/torzsfm.h"
#include "platform/db/errors.h"
#include "platform/db/statement.h"
#include "platform/sheet/workbook.h"
#include "platform/ui/application.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/qtext.h"
#include "scripteddialogs.h"
#include "tempdir.h"
#include "uitest.h"

using namespace zerib;
using namespace zerib::masterdata;

namespace {

using Body = std::function<void(Ttorzsfm&)>;

// A code table with a change log, a table the catalogue does not know, and the editor
// registered as the session registers it.
class TorzsfmTest : public test::TdFixture {
  protected:
    // The TABLAK row sets the letters the rights cases play with: E to view, Q to write, D to
    // delete TKOD. TNOCAT deliberately gets no such row. The three codes AB1, AC2 and B12 are
    // chosen so that searches by prefix have near misses, and AKTIV is 'N' on AC2 alone so that a
    // filter has one row to drop.
    TorzsfmTest() {
        RegisterCodeTableEditor();
        ddl("CREATE TABLE TKOD (KOD VARCHAR(6) NOT NULL PRIMARY KEY, NEV VARCHAR(30), "
            "AKTIV VARCHAR(1), JUZER VARCHAR(10), MIKOR VARCHAR(19))");
        ddl("CREATE TABLE LOG_TKOD (JUZER VARCHAR(10), MIKOR VARCHAR(19), MUVELET VARCHAR(1), "
            "OLD_KOD VARCHAR(6), NEW_KOD VARCHAR(6))");
        ddl("CREATE TABLE TNOCAT (KOD VARCHAR(6) NOT NULL PRIMARY KEY, NEV VARCHAR(30))");
        exec("INSERT INTO TKOD (KOD, NEV, AKTIV) VALUES ('AB1', 'Alfa', 'I')");
        exec("INSERT INTO TKOD (KOD, NEV, AKTIV) VALUES ('AC2', 'Béta', 'N')");
        exec("INSERT INTO TKOD (KOD, NEV, AKTIV) VALUES ('B12', 'Gamma', 'I')");
        exec("INSERT INTO TNOCAT (KOD, NEV) VALUES ('X1', 'Egy')");
        exec(
            "INSERT INTO TABLAK (TABLANEV, MEGNEVEZES, KEYNUM, NEZHETI_JOG, IRHATJA_JOG, "
            "TOROLHET_JOG) VALUES ('TKOD', 'Kódok', 1, 'E', 'Q', 'D')");
        // Expected literally in the results: the deletion log reads "D AB1 TESZT" and stored rows
        // carry it in JUZER.
        td.LoginUserCode = "TESZT";
    }
    // The picker lives with the session: each test's module gets its own.
    ~TorzsfmTest() override { ui::forms().clear(); }

    // Runs body on the modal editor once it shows; then leaves it (an edit left open is
    // dropped first, so the editor may close).
    static void whenShown(const Body& body) {
        // A zero timer fires only once an event loop runs, and the next loop is the one the modal
        // editor starts, so this must be called before the blocking call. The body is copied into
        // the timer because this function returns first; whatever the body captures by reference
        // must still be alive when the editor shows.
        QTimer::singleShot(0, [body] {
            // The active modal widget is the topmost one, so a callback armed from inside another
            // body gets the inner editor and not its owner.
            auto* editor = qobject_cast<Ttorzsfm*>(QApplication::activeModalWidget());
            if (!editor) {
                ADD_FAILURE() << "no editor shown";
                return;
            }
            body(*editor);
            // The body may have ended the editor itself, by picking a row or by Escape; there is
            // nothing left to cancel or close then.
            if (!editor->isVisible()) return;
            db::Dataset& rows = editor->ChosenRow();
            // The editor refuses to close while a row is being entered, so an open edit has to be
            // dropped before the close. Otherwise the modal loop would not end and the test would
            // hang in the call that opened it.
            if (rows.Active() && rows.State() != db::DatasetState::Browse) rows.Cancel();
            editor->close();
        });
    }
    static void trigger(Ttorzsfm& editor, const char* item) {
        editor.findChild<QAction*>(item)->trigger();
    }
    // Takes column 0 as the key, so it suits tables whose key is the first column of the result.
    // Rows are read by index, in the order the dataset holds them, which makes the comparisons
    // check order as well as content.
    static std::vector<std::string> keys(db::Dataset& rows) {
        std::vector<std::string> result;
        for (int row = 0; row < rows.rowCount(); ++row)
            result.push_back(rows.valueAt(row, 0).asString());
        return result;
    }

    // Qt needs its application object before any widget is created. As a member with an
    // initialiser this is obtained before the constructor body runs.
    ui::Application& app = test::uiApplication();
};

}  // namespace

// Checks one pick from opening to chosen value: the filter decides the rows, the search decides
// the starting row, the catalogue gives the caption, and the rights decide whether the editor may
// change anything or shows at all.
TEST_F(TorzsfmTest, PicksFollowTheFilterTheCatalogueAndTheRights) {
    struct Case {
        const char* name;
        const char* spec;
        const char* filter;
        const char* rights;
        const char* search;
        bool picked;
        std::vector<std::string> rows;
        const char* caption;
        bool editable;
        const char* value;
        std::vector<std::string> messages;
    };
    const char* kodok = "Választás szótárból * Szótár neve : Kódok";
    // In the first case $AKTIV keeps the rows marked 'I', so AC2 is gone; the search "ac" then
    // finds no full match and falls back to its leading "a", which lands on AB1. In the second,
    // "B1" lands on B12. TNOCAT has no catalogue row: its caption falls back to the table name,
    // and even a user holding just "Z" may edit it.
    const Case cases[] = {
        {"flag filter", "TKOD", "$AKTIV", "EQ", "ac", true, {"AB1", "B12"}, kodok, true, "AB1", {}},
        {"lower-case where",
         "tkod",
         "  where aktiv='I'",
         "EQ",
         "B1",
         true,
         {"AB1", "B12"},
         kodok,
         true,
         "B12",
         {}},
        {"view only", "TKOD", "", "E", "", true, {"AB1", "AC2", "B12"}, kodok, false, "AB1", {}},
        {"no catalogue row",
         "TNOCAT",
         "",
         "Z",
         "",
         true,
         {"X1"},
         "Választás szótárból * Szótár neve : TNOCAT",
         true,
         "X1",
         {}},
        {"no view right",
         "TKOD",
         "",
         "Z",
         "",
         false,
         {},
         "",
         false,
         "",
         {"Önnek nincs joga az alábbi táblát megtekinteni:\nKódok"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        td.UserRights = c.rights;
        bool shown = false;
        // Armed only where an editor is expected. In the refused case the timer would stay
        // pending, run in a later event loop and report a missing editor there.
        if (c.picked) {
            whenShown([&](Ttorzsfm& editor) {
                shown = true;
                EXPECT_EQ(keys(editor.ChosenRow()), c.rows);
                EXPECT_EQ(editor.caption(), c.caption);
                EXPECT_EQ(editor.findChild<QAction*>("ujtetel")->isEnabled(), c.editable);
                // Being editable shows in two places that have to agree: the new-row action is
                // enabled and the dataset holds cached updates. A user with "E" alone gets
                // neither.
                EXPECT_EQ(editor.ChosenRow().CachedUpdates(), c.editable);
                EXPECT_EQ(editor.KeyFieldCount, "1");
                trigger(editor, "Kivlaszt1");
            });
        }
        EXPECT_EQ(core::PickFromTable(td, c.spec, {c.filter, {}}, c.search, true, "", ""),
                  c.picked);
        // The flag proves the callback really ran; without it a pick that never opened the editor
        // would skip the checks inside unnoticed.
        EXPECT_EQ(shown, c.picked);
        EXPECT_EQ(messages, c.messages);
        if (c.picked) {
            EXPECT_EQ(core::PickedValue(td), c.value);
        }
    }
}

// The condition carries the placeholder :NEV and its value travels beside it as a parameter. The
// picked row is still readable through core::PickedRow after the editor has closed.
TEST_F(TorzsfmTest, AFilterValueIsBoundNotWritten) {
    whenShown([&](Ttorzsfm& editor) {
        EXPECT_EQ(keys(editor.ChosenRow()), std::vector<std::string>{"AC2"});
        test::saveImage(&editor, "torzsfm");
        trigger(editor, "Kivlaszt1");
    });
    EXPECT_TRUE(
        core::PickFromTable(td, "TKOD", {"where NEV = :NEV", {{"NEV", "Béta"}}}, "", true, "", ""));
    EXPECT_EQ(core::PickedRow(td)->FieldByName("NEV").AsString(), "Béta");
}

// Separates the outcomes of a delete: carried out, declined by the user, refused for want of the
// right, and refused by the database. Only the first may leave a line in LOG_TKOD, and the missing
// right is told before any question is put.
TEST_F(TorzsfmTest, DeletionsAreLoggedOnlyWhenTheRowGoes) {
    struct Case {
        const char* name;
        const char* rights;
        const char* row;
        std::vector<int> answers;
        std::vector<std::string> logged;
        std::vector<std::string> remaining;
        std::size_t questions;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"answered Igen", "EQD", "AB1", {0}, {"D AB1 TESZT"}, {"AC2", "B12"}, 1, {}},
        {"answered Nem", "EQD", "AB1", {1}, {}, {"AB1", "AC2", "B12"}, 1, {}},
        {"no delete right",
         "EQ",
         "AB1",
         {0},
         {},
         {"AB1", "AC2", "B12"},
         0,
         {"Önnek nincs joga törölni az alábbi táblából:\nKódok"}},
        // The log row goes with the delete the database refused.
        {"refused by the database",
         "EQD",
         "B12",
         {0},
         {},
         {"AB1", "AC2", "B12"},
         1,
         {"Nem törölhető, mert szerepel a(z) TKODREF táblában."}},
    };
    // The foreign key makes the database itself refuse to delete B12, after the user has already
    // answered yes. The name of this table is what the expected refusal message contains.
    ddl("CREATE TABLE TKODREF (KOD VARCHAR(6) REFERENCES TKOD)");
    exec("INSERT INTO TKODREF (KOD) VALUES ('B12')");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM LOG_TKOD");
        // The first case really deletes AB1, so each case puts it back; with MATCHING (KOD) the
        // statement works whether the row is there or not. The log is emptied for the same reason,
        // as its whole content is compared.
        exec(
            "UPDATE OR INSERT INTO TKOD (KOD, NEV, AKTIV) VALUES ('AB1', 'Alfa', 'I') MATCHING "
            "(KOD)");
        td.UserRights = c.rights;
        // Answer 0 is Igen and 1 is Nem, as the case names show.
        answers = c.answers;
        questions.clear();
        messages.clear();
        whenShown([&](Ttorzsfm& editor) {
            EXPECT_EQ(editor.caption(), "Törzs karbantartás * Tábla neve : Kódok");
            editor.findChild<QLineEdit*>("e_keres")->setText(ui::qs(c.row));
            trigger(editor, "Trls1");
            // Checked while the editor is still open: its own rows must already show the outcome.
            // The table itself is read again after the call returns.
            EXPECT_EQ(keys(editor.ChosenRow()), c.remaining);
        });
        core::MaintainTable(td, "tkod", {}, "", 1, true, "");
        EXPECT_EQ(column("SELECT MUVELET || ' ' || OLD_KOD || ' ' || JUZER FROM LOG_TKOD"),
                  c.logged);
        EXPECT_EQ(column("SELECT KOD FROM TKOD ORDER BY KOD"), c.remaining);
        EXPECT_EQ(questions.size(), c.questions);
        // An assertion, because the loop below indexes the expected list by the actual count and
        // must not run past its end.
        ASSERT_EQ(messages.size(), c.messages.size());
        // Only the beginning of each message is compared, so text following the expected part does
        // not fail the test.
        for (std::size_t i = 0; i < messages.size(); ++i)
            EXPECT_EQ(messages[i].substr(0, c.messages[i].size()), c.messages[i]) << messages[i];
    }
}

// The write and the delete read the table's rights from the catalogue when they run, not from
// what the editor was opened with: a right another workstation takes away while the editor is
// open refuses the write or the delete, and nothing changes.
TEST_F(TorzsfmTest, TheWriteAndTheDeleteReadTheRightsWhenTheyRun) {
    struct Case {
        const char* name;
        const char* action;  // the editor's item
        const char* catalogue;
        std::vector<std::string> rows;
        std::vector<std::string> messages;
    };
    // Serves twice: before each case it restores the usual letters, and in the "kept" cases it is
    // also the change made while the editor is open, one that alters nothing.
    const char* edited =
        "UPDATE TABLAK SET NEZHETI_JOG = 'E', IRHATJA_JOG = 'Q', TOROLHET_JOG = 'D' "
        "WHERE TABLANEV = 'TKOD'";
    // The user holds E, Q and D throughout, so each refusal comes from the letter R put into the
    // catalogue. Taking away the view right refuses the write too, with the same message as a
    // missing write right. In the last case TOROLHET_JOG is NULL, so the delete is judged by
    // IRHATJA_JOG; that is now R, and the user's D does not help.
    const Case cases[] = {
        {"write kept", "Mdosts1", edited, {"AB1 Átírt", "AC2 Béta", "B12 Gamma"}, {}},
        {"write taken away",
         "Mdosts1",
         "UPDATE TABLAK SET IRHATJA_JOG = 'R' WHERE TABLANEV = 'TKOD'",
         {"AB1 Alfa", "AC2 Béta", "B12 Gamma"},
         {"Önnek nincs joga módosítani az alábbi táblát:\nKódok"}},
        {"view taken away",
         "Mdosts1",
         "UPDATE TABLAK SET NEZHETI_JOG = 'R' WHERE TABLANEV = 'TKOD'",
         {"AB1 Alfa", "AC2 Béta", "B12 Gamma"},
         {"Önnek nincs joga módosítani az alábbi táblát:\nKódok"}},
        {"delete kept", "Trls1", edited, {"AC2 Béta", "B12 Gamma"}, {}},
        {"delete taken away",
         "Trls1",
         "UPDATE TABLAK SET TOROLHET_JOG = 'R' WHERE TABLANEV = 'TKOD'",
         {"AB1 Alfa", "AC2 Béta", "B12 Gamma"},
         {"Önnek nincs joga törölni az alábbi táblából:\nKódok"}},
        // The delete letters left empty: whoever may write deletes, and only he.
        {"delete by the write right",
         "Trls1",
         "UPDATE TABLAK SET TOROLHET_JOG = NULL, IRHATJA_JOG = 'R' WHERE TABLANEV = 'TKOD'",
         {"AB1 Alfa", "AC2 Béta", "B12 Gamma"},
         {"Önnek nincs joga törölni az alábbi táblából:\nKódok"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        execElsewhere({edited,
                       "UPDATE OR INSERT INTO TKOD (KOD, NEV, AKTIV) VALUES ('AB1', "
                       "'Alfa', 'I') MATCHING (KOD)"});
        td.UserRights = "EQD";
        answers = {0};
        messages.clear();
        whenShown([&](Ttorzsfm& editor) {
            // Confirms that the editor was opened with editing allowed, so a later refusal cannot
            // come from the rights read at opening.
            ASSERT_TRUE(editor.ChosenRow().CachedUpdates());
            editor.findChild<QLineEdit*>("e_keres")->setText(ui::qs("AB1"));
            // The order matters: the catalogue changes after the editor is up and before the
            // action is triggered. Moved before the opening, it would test the opening check
            // instead.
            execElsewhere({c.catalogue});
            if (std::string_view(c.action) == "Trls1") {
                trigger(editor, "Trls1");
                return;
            }
            trigger(editor, "Mdosts1");
            editor.ChosenRow().FieldByName("NEV").SetAsString("Átírt");
            trigger(editor, "OKtrols1");
        });
        core::MaintainTable(td, "TKOD", {}, "", 1, true, "");
        EXPECT_EQ(column("SELECT KOD || ' ' || NEV FROM TKOD ORDER BY KOD"), c.rows);
        EXPECT_EQ(messages, c.messages);
        // A result of two rows means AB1 was deleted, which leaves one log row. In the other cases
        // three rows remain and the log stays empty, even after the write that succeeds.
        EXPECT_EQ(column("SELECT COUNT(*) FROM LOG_TKOD"),
                  std::vector<std::string>{c.rows.size() == 2 ? "1" : "0"});
        exec("DELETE FROM LOG_TKOD");
    }
}

// The logic routines themselves, whoever calls them: a user without the table's right is
// refused, one with it writes or deletes.
TEST_F(TorzsfmTest, TheRowRoutinesRefuseAUserWithoutTheTablesRight) {
    struct Case {
        const char* rights;
        bool writes;
        bool deletes;
    };
    // The rights build on each other. "EQ" writes but does not delete; "ED" holds the delete
    // letter yet may do neither, because it lacks Q; "QD" fails on the missing view letter. "W"
    // passes both although it contains none of the table's letters.
    const Case cases[] = {
        {"EQD", true, true},  {"EQ", true, false}, {"ED", false, false},
        {"QD", false, false}, {"W", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rights);
        exec(
            "UPDATE OR INSERT INTO TKOD (KOD, NEV, AKTIV) VALUES ('AB1', 'Alfa', 'I') "
            "MATCHING (KOD)");
        td.UserRights = c.rights;
        answers = {0};
        test::EditableList list{td, "TKOD", 1};
        // The routines are attached directly as dataset hooks, with no window between. They veto
        // by throwing SilentAbort out of the hook, which stops the post or the delete.
        list.q.BeforePost = [this](db::Dataset& rows) { WriteTableRow(td, rows, "TKOD", "KOD"); };
        list.q.BeforeDelete = [this](db::Dataset& rows) {
            DeleteTableRow(td, rows, {"TKOD", "Kódok", false, "KOD"});
        };
        ASSERT_TRUE(list.q.Locate("KOD", std::string("AB1")));
        list.q.Edit();
        list.f("NEV").SetAsString("Átírt");
        if (c.writes) {
            list.q.Post();
        } else {
            EXPECT_THROW(list.q.Post(), SilentAbort);
            // A refused post leaves the row in edit. It is cancelled so that the following Locate
            // and Delete start from a dataset at rest and the changed name is dropped.
            list.q.Cancel();
        }
        EXPECT_EQ(column("SELECT NEV FROM TKOD WHERE KOD = 'AB1'"),
                  std::vector<std::string>{c.writes ? "Átírt" : "Alfa"});
        ASSERT_TRUE(list.q.Locate("KOD", std::string("AB1")));
        if (c.deletes)
            list.q.Delete();
        else
            EXPECT_THROW(list.q.Delete(), SilentAbort);
        EXPECT_EQ(column("SELECT COUNT(*) FROM TKOD WHERE KOD = 'AB1'"),
                  std::vector<std::string>{c.deletes ? "0" : "1"});
    }
}

// The editor also serves the partners and the articles (a partner pick of a document, the
// finance articles of the main menu). Their rows are written and deleted there under their
// masters' rights, read where the row routines run: the right of the master list's item that
// does the work besides the table's, as the masters themselves read them. A partner an active
// document names is not deleted there either.
TEST_F(TorzsfmTest, APartnerOrAnArticleIsWrittenInTheEditorOnlyWithItsMastersRights) {
    enum class Act { Insert, Edit, Delete };
    struct Case {
        const char* name;
        const char* table;
        Act act;
        std::vector<std::pair<const char*, const char*>> items;  // MENUK rows: item, letters
        const char* rights;
        const char* refusal;  // nullptr: done
    };
    // The cases come mostly in pairs that differ by one letter. Changing a partner needs M by the
    // item Mdosts1: "A" is refused and the row stays "TR1 Első", while "AM" goes through and gives
    // "TR1 Átírt". For the refused inserts both the new and the copy item are restricted to N. "W"
    // deletes an article without holding the T its item asks for.
    const Case cases[] = {
        {"a new partner without the new and the copy item",
         "UGYFEL",
         Act::Insert,
         {{"Ujfelvitel1", "N"}, {"Aktulisbljat1", "N"}},
         "A",
         "Nincs jogosultsága új ügyfelet felvinni!"},
        {"a new partner with the new item",
         "UGYFEL",
         Act::Insert,
         {{"Ujfelvitel1", "N"}},
         "AN",
         nullptr},
        {"a partner's change without the modify item",
         "UGYFEL",
         Act::Edit,
         {{"Mdosts1", "M"}},
         "A",
         "Nincs jogosultsága ügyfelet módosítani!"},
        {"a partner's change with it", "UGYFEL", Act::Edit, {{"Mdosts1", "M"}}, "AM", nullptr},
        {"a partner's delete without the delete item",
         "UGYFEL",
         Act::Delete,
         {{"Trls1", "T"}},
         "A",
         "Nincs jogosultsága ügyfelet törölni!"},
        {"a partner's delete with it", "UGYFEL", Act::Delete, {{"Trls1", "T"}}, "AT", nullptr},
        {"a new article without the new and the copy item",
         "ARU",
         Act::Insert,
         {{"Ujfelvitel1", "N"}, {"Aktulisbljat1", "N"}},
         "A",
         "Nincs jogosultsága új cikket felvinni!"},
        {"an article's change without the modify item",
         "ARU",
         Act::Edit,
         {{"Mdosts1", "M"}},
         "A",
         "Nincs jogosultsága cikket módosítani!"},
        {"an article's change with it", "ARU", Act::Edit, {{"Mdosts1", "M"}}, "AM", nullptr},
        {"an article's delete without the delete item",
         "ARU",
         Act::Delete,
         {{"Trls1", "T"}},
         "A",
         "Nincs jogosultsága cikket törölni!"},
        {"W holds every letter", "ARU", Act::Delete, {{"Trls1", "T"}}, "W", nullptr},
    };
    // The article's stamp column is three letters wide.
    td.LoginUserCode = "TSZ";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string table = c.table;
        // The same item names, such as Mdosts1, are used for both masters, so the form name
        // decides whose rights a MENUK row sets.
        const std::string form = table == "UGYFEL" ? "ugyfeltorzsfm" : "cikktorzsfm";
        // Clears the items of both forms, so that only the rows a case adds itself decide its
        // outcome.
        exec("DELETE FROM MENUK WHERE FORM IN ('ugyfeltorzsfm', 'cikktorzsfm')");
        test::EditableList list{td, table, 1};
        // The table name is captured by reference. It is declared before the list in the same loop
        // pass, so it outlives the hooks that use it.
        list.q.BeforePost = [this, &table](db::Dataset& rows) {
            WriteTableRow(td, rows, table, "KOD");
        };
        list.q.BeforeDelete = [this, &table](db::Dataset& rows) {
            DeleteTableRow(td, rows, {table, table, false, "KOD"});
        };
        // The rows of the case stored through the editor's own routine by the administrator.
        td.UserRights = "W";
        // Earlier cases may leave TR1 or TR2 behind, for instance after a refused delete. They are
        // removed under "W", and the assertion makes sure they are gone before TR1 is stored anew.
        for (const char* code : {"TR1", "TR2"}) {
            if (list.q.Locate("KOD", std::string(code))) {
                list.q.Delete();
                ASSERT_FALSE(list.q.Locate("KOD", std::string(code)));
            }
        }
        list.q.Append();
        list.f("KOD").SetAsString("TR1");
        list.f("NEV").SetAsString("Első");
        list.q.Post();
        // The rows as the rights editor stores them.
        for (const auto& [item, letters] : c.items)
            exec("INSERT INTO MENUK (FORM, MENUITEM, MEGNEVEZES, JOGOSULT) VALUES ('" + form +
                 "', '" + item + "', '" + item + "', '" + letters + "')");
        // The rights drop to those of the case only now, after the seeding; with them set earlier
        // the preparation itself could be refused.
        td.UserRights = c.rights;
        answers = {0};
        messages.clear();
        const std::string rowsOf =
            "SELECT KOD || ' ' || NEV FROM " + table + " WHERE KOD IN ('TR1', 'TR2') ORDER BY KOD";
        // An insert or edit is only prepared here and stays pending until the post below, so the
        // rights are tested at the moment of writing. A delete needs nothing but the row to stand
        // on.
        if (c.act == Act::Insert) {
            list.q.Append();
            list.f("KOD").SetAsString("TR2");
            list.f("NEV").SetAsString("Második");
        } else {
            ASSERT_TRUE(list.q.Locate("KOD", std::string("TR1")));
            if (c.act == Act::Edit) {
                list.q.Edit();
                list.f("NEV").SetAsString("Átírt");
            }
        }
        bool done = true;
        try {
            c.act == Act::Delete ? list.q.Delete() : list.q.Post();
        } catch (const SilentAbort&) {
            done = false;
        }
        // A refused post leaves the dataset in insert or edit; a refused delete does not need the
        // cancel.
        if (list.q.State() != db::DatasetState::Browse) list.q.Cancel();
        EXPECT_EQ(done, c.refusal == nullptr);
        // A refusal must leave exactly the seeded row. Otherwise an insert adds TR2, an edit
        // renames TR1 and a delete leaves nothing.
        const std::vector<std::string> expected =
            c.refusal              ? std::vector<std::string>{"TR1 Első"}
            : c.act == Act::Insert ? std::vector<std::string>{"TR1 Első", "TR2 Második"}
            : c.act == Act::Edit   ? std::vector<std::string>{"TR1 Átírt"}
                                   : std::vector<std::string>{};
        EXPECT_EQ(column(rowsOf), expected);
        EXPECT_EQ(messages,
                  c.refusal ? std::vector<std::string>{c.refusal} : std::vector<std::string>{});
    }
    exec("DELETE FROM MENUK WHERE FORM IN ('ugyfeltorzsfm', 'cikktorzsfm')");

    // A partner an active document names stays, as in the master. Only the header is counted,
    // and this library's tests do not link the document store that would write one.
    td.UserRights = "W";
    test::EditableList partners{td, "UGYFEL", 1};
    partners.q.BeforePost = [this](db::Dataset& rows) { WriteTableRow(td, rows, "UGYFEL", "KOD"); };
    partners.q.BeforeDelete = [this](db::Dataset& rows) {
        DeleteTableRow(td, rows, {"UGYFEL", "Ügyfelek", false, "KOD"});
    };
    partners.q.Append();
    partners.f("KOD").SetAsString("TR1");
    partners.f("NEV").SetAsString("Első");
    partners.q.Post();
    // A bare active header naming TR1 is enough to hold the partner. The user has "W" at this
    // point, so the refusal below comes from the document and not from a missing right.
    exec(
        "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, UGYFELKOD) VALUES ('EBN', "
        "'TRD1', 1, 'I', 'TR1')");
    ASSERT_TRUE(partners.q.Locate("KOD", std::string("TR1")));
    answers = {0};
    messages.clear();
    EXPECT_THROW(partners.q.Delete(), SilentAbort);
    EXPECT_EQ(messages, std::vector<std::string>{"Nem törölhető, volt forgalma"});
    EXPECT_EQ(column("SELECT COUNT(*) FROM UGYFEL WHERE KOD = 'TR1'"),
              std::vector<std::string>{"1"});
}

// The users' table reached through the editor (a pick of a user, as the sales report's): no
// password or password hash is read into its rows, so neither its grid nor its full list shows
// one; a user's row is written there only by a user with "W", as in the user administration,
// and a row written keeps the hash it has.
TEST_F(TorzsfmTest, TheUsersShowNoPasswordAndOnlyTheAdministratorWritesThem) {
    const std::string hash = column("SELECT JELSZO FROM SZ_JUZER WHERE KOD = 'ELA'").at(0);
    // The hash is compared after every write, and two empty values would match without proving
    // anything.
    ASSERT_FALSE(hash.empty());
    struct Case {
        const char* rights;
        std::vector<std::string> messages;
        const char* stored;  // ELA's JOGOK afterwards
    };
    // ELA starts with "E" in JOGOK. The refused case runs first and must leave that value; the
    // second changes it to "EW", so swapping the two would break the first expectation.
    const Case cases[] = {
        {"E", {core::kUsersAdministratorOnly}, "E"},
        {"W", {}, "EW"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rights);
        td.UserRights = c.rights;
        messages.clear();
        bool shown = false;
        whenShown([&](Ttorzsfm& editor) {
            shown = true;
            db::Dataset& rows = editor.ChosenRow();
            // FindField gives null for a column the dataset does not have, so this shows the hash
            // was not read at all rather than merely hidden in the grid. JOGOK is asserted as
            // well, to show that the user's other data is there.
            EXPECT_EQ(rows.FindField("JELSZO"), nullptr);
            ASSERT_NE(rows.FindField("JOGOK"), nullptr);
            ASSERT_TRUE(rows.Locate("KOD", std::string("ELA")));
            trigger(editor, "Mdosts1");
            rows.FieldByName("JOGOK").SetAsString("EW");
            trigger(editor, "OKtrols1");
        });
        // Nothing is chosen in this pick, so its return value is ignored. After the refused write
        // the pending edit is dropped by the cleanup that follows the body.
        core::PickFromTable(td, "SZ_JUZER", {}, "", true, "", "");
        EXPECT_TRUE(shown);
        EXPECT_EQ(messages, c.messages);
        EXPECT_EQ(column("SELECT JOGOK FROM SZ_JUZER WHERE KOD = 'ELA'"),
                  std::vector<std::string>{c.stored});
        EXPECT_EQ(column("SELECT JELSZO FROM SZ_JUZER WHERE KOD = 'ELA'"),
                  std::vector<std::string>{hash});
    }
    // The row routines refuse the delete alike, whoever calls them.
    td.UserRights = "E";
    messages.clear();
    test::EditableList users{td, "SZ_JUZER", 1};
    users.q.BeforeDelete = [this](db::Dataset& rows) {
        DeleteTableRow(td, rows, {"SZ_JUZER", "SZ_JUZER", false, "KOD"});
    };
    ASSERT_TRUE(users.q.Locate("KOD", std::string("ELA")));
    EXPECT_THROW(users.q.Delete(), SilentAbort);
    EXPECT_EQ(messages, std::vector<std::string>{core::kUsersAdministratorOnly});
    EXPECT_EQ(column("SELECT COUNT(*) FROM SZ_JUZER WHERE KOD = 'ELA'"),
              std::vector<std::string>{"1"});
}

// The menu items' rights have no catalogue row either: a pick of them with editing allowed lets
// only a user with "W" change who may use an item.
TEST_F(TorzsfmTest, TheMenuRightsAreWrittenInTheEditorOnlyByTheAdministrator) {
    const std::string item =
        column("SELECT FIRST 1 MENUITEM FROM MENUK ORDER BY FORM, MENUITEM").at(0);
    // COALESCE turns an item without letters into an empty text, so the value can be compared
    // later. The queries look the item up by name alone, so the comparison with a single value
    // relies on one MENUK row having that name.
    const std::string before =
        column("SELECT COALESCE(JOGOSULT, '') FROM MENUK WHERE MENUITEM = '" + item + "'").at(0);
    struct Case {
        const char* rights;
        std::vector<std::string> messages;
        std::string stored;  // the item's JOGOSULT afterwards
    };
    // The refused case again comes first, because it expects the original letters; the "W" case
    // then overwrites them with "E".
    const Case cases[] = {
        {"E", {core::kMenuRightsAdministratorOnly}, before},
        {"W", {}, "E"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rights);
        td.UserRights = c.rights;
        messages.clear();
        bool shown = false;
        whenShown([&](Ttorzsfm& editor) {
            shown = true;
            db::Dataset& rows = editor.ChosenRow();
            ASSERT_TRUE(rows.Locate("MENUITEM", item));
            trigger(editor, "Mdosts1");
            rows.FieldByName("JOGOSULT").SetAsString("E");
            trigger(editor, "OKtrols1");
        });
        core::PickFromTable(td, "MENUK", {}, "", true, "", "");
        EXPECT_TRUE(shown);
        EXPECT_EQ(messages, c.messages);
        EXPECT_EQ(
            column("SELECT COALESCE(JOGOSULT, '') FROM MENUK WHERE MENUITEM = '" + item + "'"),
            std::vector<std::string>{c.stored});
    }
}

// Covers three things: what BEFOREPOST makes of a new row, the stamps written with it, and how the
// search box finds a row. With 1 the key is numbered, so the two rows typed without an ID get 1
// and 2. With 2 the columns in UNIQUE_KEY must not repeat, and "nev" in lower case still finds
// NEV.
TEST_F(TorzsfmTest, KeyRulesStampsAndTheLongestPrefix) {
    ddl("CREATE TABLE TNUM (ID INTEGER NOT NULL PRIMARY KEY, NEV VARCHAR(20), "
        "JUZER VARCHAR(10), MIKOR VARCHAR(19))");
    ddl("CREATE TABLE TUNI (KOD VARCHAR(4) NOT NULL PRIMARY KEY, NEV VARCHAR(20))");
    exec("INSERT INTO TABLAK (TABLANEV, MEGNEVEZES, BEFOREPOST) VALUES ('TNUM', 'Számok', 1)");
    exec(
        "INSERT INTO TABLAK (TABLANEV, MEGNEVEZES, BEFOREPOST, UNIQUE_KEY) "
        "VALUES ('TUNI', 'Egyediek', 2, 'nev')");
    exec("INSERT INTO TUNI (KOD, NEV) VALUES ('K1', 'Alma')");
    whenShown([&](Ttorzsfm& editor) {
        db::Dataset& rows = editor.ChosenRow();
        for (const char* name : {"első", "második"}) {
            trigger(editor, "ujtetel");
            rows.FieldByName("NEV").SetAsString(name);
            trigger(editor, "OKtrols1");
        }
    });
    core::MaintainTable(td, "TNUM", {}, "", 1, true, "");
    EXPECT_EQ(column("SELECT ID || ' ' || NEV || ' ' || JUZER FROM TNUM ORDER BY ID"),
              (std::vector<std::string>{"1 első TESZT", "2 második TESZT"}));
    // Checks only the shape of the stamp, such as 2024.03.15 10:20:30, since each underscore
    // stands for any one character and the time itself varies from run to run.
    EXPECT_EQ(column("SELECT COUNT(*) FROM TNUM WHERE MIKOR LIKE '____.__.__ __:__:__'"),
              std::vector<std::string>{"2"});

    whenShown([&](Ttorzsfm& editor) {
        db::Dataset& rows = editor.ChosenRow();
        trigger(editor, "ujtetel");
        rows.FieldByName("KOD").SetAsString("K2");
        rows.FieldByName("NEV").SetAsString("Alma");
        trigger(editor, "OKtrols1");
        // K2 repeats the name "Alma" already held by K1, so the post is refused and the row stays
        // in insert with what was typed.
        EXPECT_EQ(rows.State(), db::DatasetState::Insert);
        editor.close();  // refused while the row is in insert
        EXPECT_TRUE(editor.isVisible());
    });
    core::MaintainTable(td, "TUNI", {}, "", 1, true, "");
    EXPECT_EQ(messages,
              (std::vector<std::string>{"Ez a NEV már szerepel a táblázatban\rKOD = K1",
                                        "Adatbevitel közben van. Tárolja le, vagy dobja el."}));
    EXPECT_EQ(column("SELECT KOD FROM TUNI"), std::vector<std::string>{"K1"});

    // The longest leading part any code starts with wins, whatever its case; a text no code
    // starts with leaves the row where it was.
    whenShown([&](Ttorzsfm& editor) {
        // The steps depend on each other. "ac9" is cut back to "ac" and finds AC2; "b" finds B12;
        // "X" matches nothing and so stays on the B12 of the step before; the empty text goes to
        // the first row, AB1.
        for (const auto& [typed, at] : std::vector<std::pair<std::string, std::string>>{
                 {"ac9", "AC2"}, {"b", "B12"}, {"X", "B12"}, {"", "AB1"}}) {
            editor.findChild<QLineEdit*>("e_keres")->setText(ui::qs(typed));
            EXPECT_EQ(editor.ChosenRow().Fields(0).AsString(), at) << typed;
        }
    });
    core::MaintainTable(td, "TKOD", {}, "", 1, true, "");
}

TEST_F(TorzsfmTest, AnEditedVatCodeReachesTheTargetDatabase) {
    test::TestDatabase target{test::TestDatabase::Content::Schema};
    // Naming a target here is what sends the edit there too; the test then reads the changed name
    // from the target and not from the session's own database.
    td.MasterExportDbPath = target.file().string();
    const std::string code = column("SELECT FIRST 1 KOD FROM SZ_ADO ORDER BY KOD").at(0);
    whenShown([&](Ttorzsfm& editor) {
        trigger(editor, "Mdosts1");
        editor.ChosenRow().FieldByName("NEV").SetAsString("Átírt kulcs");
        trigger(editor, "OKtrols1");
        EXPECT_EQ(editor.ChosenRow().Fields(0).AsString(), code);
    });
    core::MaintainTable(td, "SZ_ADO", {}, "", 1, true, "");
    // The session's link is dropped and the target opened through a separate connection, so the
    // value read back is one that was committed there.
    td.ttorzs.disconnect();
    const auto check = target.connect("check");
    db::Statement read(*check, "SELECT NEV FROM SZ_ADO WHERE KOD = '" + code + "'");
    read.open();
    ASSERT_TRUE(read.fetch());
    EXPECT_EQ(read.value(0).asString(), "Átírt kulcs");
    EXPECT_TRUE(reports.empty());
}

TEST_F(TorzsfmTest, MinimumStockRowsAreNeverDeletedAndKeyListsToggle) {
    db::Query rows(td.db1, "q_torzs");
    rows.SQL().Assign({"Select * from TKOD"});
    rows.Open();
    // The dataset holds TKOD rows while the call names MINKESZ: the refusal follows from the table
    // name passed in, and comes before any question to the user.
    EXPECT_THROW(DeleteTableRow(td, rows, {"MINKESZ", "Minimális készlet", false, "KOD"}),
                 SilentAbort);
    EXPECT_EQ(messages, std::vector<std::string>{
                            "Ebből a táblából nem törölhet!. Állítsa a minimális készlet "
                            "értékét 0-ra!"});
    EXPECT_TRUE(questions.empty());

    // A key list is text in which each key is followed by a comma. Whole entries are compared, so
    // B2 is not found inside BB2, and removing A1 from "A1,B2,A1," takes out both occurrences and
    // leaves "B2,".
    EXPECT_TRUE(ListHoldsKey("A1,B2,", "B2"));
    EXPECT_FALSE(ListHoldsKey("A1,BB2,", "B2"));
    EXPECT_EQ(RemoveListKey("A1,B2,A1,", "A1"), "B2,");
    // Each key column appears twice, as OLD_ plus its name among the log's columns and as a
    // parameter of its own name, so the two keys KOD and EV give OLD_KOD, OLD_EV and :KOD, :EV.
    // The operation is the fixed letter 'D'.
    EXPECT_EQ(ChangeLogInsert("TKOD", "KOD,EV"),
              (std::vector<std::string>{"INSERT INTO LOG_TKOD",
                                        "(JUZER, MIKOR, MUVELET, OLD_KOD, OLD_EV)",
                                        "VALUES (:JUZER, :MIKOR, 'D', :KOD, :EV)"}));
}

TEST_F(TorzsfmTest, AListFieldTakesAndDropsPickedKeysWithoutTouchingTheDictionary) {
    ddl("CREATE TABLE TLIST (KOD VARCHAR(6) NOT NULL PRIMARY KEY, RAKTARAK VARCHAR(40))");
    exec("INSERT INTO TLIST (KOD, RAKTARAK) VALUES ('L1', '1,')");
    exec(
        "INSERT INTO VEZERLO (MODUL, SORREND, MEGNEVEZES, MEZO) VALUES ('TLIST', 10, 'Kód', "
        "'KOD')");
    // This row gives the field its pick button, found below as B_ plus the field name, and names
    // SZ_RAKTAR as the table to pick from.
    exec(
        "INSERT INTO VEZERLO (MODUL, SORREND, MEGNEVEZES, MEZO, BUTTON, FUNKCIO, SZOT_, KEYNUM) "
        "VALUES ('TLIST', 20, 'Raktárak', 'RAKTARAK', 'SZOT', 1, 'SZ_RAKTAR', 1)");
    const std::vector<std::string> dictionary =
        column("SELECT KOD || NEV FROM SZ_RAKTAR ORDER BY KOD");
    // Picks the code typed into the picker's search.
    const auto pickVia = [](Ttorzsfm& owner, const std::string& typed) {
        // Armed before the click, because the click opens a second modal editor and does not
        // return until that one has closed.
        whenShown([typed](Ttorzsfm& picker) {
            EXPECT_FALSE(picker.ChosenRow().CachedUpdates());  // the dictionary stays as it is
            EXPECT_FALSE(picker.findChild<QAction*>("ujtetel")->isEnabled());
            picker.findChild<QLineEdit*>("e_keres")->setText(ui::qs(typed));
            trigger(picker, "Kivlaszt1");
        });
        owner.findChild<QPushButton*>("B_RAKTARAK")->click();
    };
    answers = {0};
    whenShown([&](Ttorzsfm& editor) {
        db::Dataset& rows = editor.ChosenRow();
        trigger(editor, "Mdosts1");
        // The field starts as "1,". Picking 2 appends it and gives "1,2,". Picking 1, which is
        // already there, asks whether to remove it; the answer 0 agrees and "2," is left. Only
        // this second pick puts a question.
        pickVia(editor, "2");
        EXPECT_EQ(rows.FieldByName("RAKTARAK").AsString(), "1,2,");
        test::saveImage(&editor, "torzsfm");
        pickVia(editor, "1");
        EXPECT_EQ(rows.FieldByName("RAKTARAK").AsString(), "2,");
        trigger(editor, "OKtrols1");
    });
    core::MaintainTable(td, "TLIST", {}, "", 1, true, "");
    EXPECT_EQ(questions, std::vector<std::string>{"Ezt már kiválasztotta: 1, törli?"});
    EXPECT_EQ(column("SELECT RAKTARAK FROM TLIST"), std::vector<std::string>{"2,"});
    EXPECT_EQ(column("SELECT KOD || NEV FROM SZ_RAKTAR ORDER BY KOD"), dictionary);
}

TEST_F(TorzsfmTest, ASubTableKeepsToTheOwningRow) {
    ddl("CREATE TABLE TSUB (ID INTEGER NOT NULL PRIMARY KEY, KOD VARCHAR(6), MEGJ VARCHAR(20))");
    exec(
        "INSERT INTO TABLAK (TABLANEV, MEGNEVEZES, BEFOREPOST, NEZHETI_JOG, IRHATJA_JOG) "
        "VALUES ('TSUB', 'Változások', 1, 'E', 'Q')");
    // An owning code with an apostrophe reaches the sub-table as a value, not as SQL.
    exec("INSERT INTO TKOD (KOD, NEV) VALUES ('O''1', 'Idézet')");
    exec("INSERT INTO TSUB (ID, KOD, MEGJ) VALUES (1, 'AB1', 'a')");
    exec("INSERT INTO TSUB (ID, KOD, MEGJ) VALUES (2, 'O''1', 'b')");
    exec(
        "INSERT INTO VEZERLO (MODUL, SORREND, MEGNEVEZES, MEZO) VALUES ('TKOD', 10, 'Kód', 'KOD')");
    // This row names no MEZO, so its button goes by the SORREND value and is found as B_20. VALT_
    // names the sub-table, here in lower case, and VALT_MEZO the column that ties its rows to the
    // owner.
    exec(
        "INSERT INTO VEZERLO (MODUL, SORREND, MEGNEVEZES, BUTTON, VALT_, VALT_MEZO, KEYNUM) "
        "VALUES ('TKOD', 20, 'Változások', 'VALT', 'tsub', 'KOD', 1)");
    td.UserRights = "EQ";
    whenShown([&](Ttorzsfm& owner) {
        owner.findChild<QLineEdit*>("e_keres")->setText(ui::qs("o'"));
        ASSERT_EQ(owner.ChosenRow().Fields(0).AsString(), "O'1");
        // The inner callback sees only the row whose KOD is O'1, not the one of AB1. It fills in
        // MEGJ alone: the ID becomes 3, one above the highest in the whole table, and KOD is taken
        // from the owning row.
        whenShown([](Ttorzsfm& sub) {
            EXPECT_EQ(sub.caption(), "Változási állomány kezelés * Tábla neve : Változások");
            EXPECT_EQ(keys(sub.ChosenRow()), std::vector<std::string>{"2"});
            trigger(sub, "ujtetel");
            sub.ChosenRow().FieldByName("MEGJ").SetAsString("új");
            trigger(sub, "OKtrols1");
            EXPECT_EQ(keys(sub.ChosenRow()), (std::vector<std::string>{"2", "3"}));
        });
        QPushButton* button = owner.findChild<QPushButton*>("B_20");
        ASSERT_NE(button, nullptr);
        button->click();
        // The second click arms no callback, because no editor is expected: while the owning row
        // is still in insert the button only shows the message checked at the end.
        trigger(owner, "ujtetel");  // a row not yet stored owns nothing
        button->click();
    });
    core::MaintainTable(td, "TKOD", {}, "", 1, true, "");
    EXPECT_EQ(column("SELECT ID || ' ' || KOD || ' ' || MEGJ FROM TSUB ORDER BY ID"),
              (std::vector<std::string>{"1 AB1 a", "2 O'1 b", "3 O'1 új"}));
    EXPECT_EQ(messages, std::vector<std::string>{"Előbb fejezze be az új felvitelt"});
}

TEST_F(TorzsfmTest, TheDateButtonAsksOnlyWhileARowIsEdited) {
    ddl("CREATE TABLE TDAT (KOD VARCHAR(6) NOT NULL PRIMARY KEY, DATUM VARCHAR(10))");
    exec("INSERT INTO TDAT (KOD, DATUM) VALUES ('D1', '2024.02.10')");
    exec(
        "INSERT INTO VEZERLO (MODUL, SORREND, MEGNEVEZES, MEZO) VALUES ('TDAT', 10, 'Kód', 'KOD')");
    exec(
        "INSERT INTO VEZERLO (MODUL, SORREND, MEGNEVEZES, MEZO, BUTTON, FUNKCIO) "
        "VALUES ('TDAT', 20, 'Dátum', 'DATUM', 'DATE', 1)");
    struct Case {
        const char* name;
        bool edit;
        std::optional<std::string> chosen;
        const char* result;
    };
    // The cases run on one row and build on each other: the first replaces 2024.02.10 with
    // 2024.03.15, and the other two must leave that as it is.
    const Case cases[] = {
        {"chosen", true, "2024.03.15", "2024.03.15"},
        {"left without a date", true, std::nullopt, "2024.03.15"},
        {"browsing", false, std::nullopt, "2024.03.15"},
    };
    test::ScriptedDialogs dialogs;
    // Dates are scripted only for the cases that edit. The browsing case must open no dialog, so
    // it has none waiting for it.
    for (const Case& c : cases)
        if (c.edit) dialogs.date(c.chosen);
    whenShown([&](Ttorzsfm& editor) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            if (c.edit) trigger(editor, "Mdosts1");
            editor.findChild<QPushButton*>("B_DATUM")->click();
            EXPECT_EQ(editor.ChosenRow().FieldByName("DATUM").AsString(), c.result);
            if (c.edit) trigger(editor, "OKtrols1");
        }
    });
    core::MaintainTable(td, "TDAT", {}, "", 1, true, "");
    EXPECT_TRUE(dialogs.finished());
    // The texts are the dates the dialogs were opened with: the stored date first, then the one
    // chosen in the first case. Two entries for three clicks show that the click while browsing
    // asked nothing.
    EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{"2024.02.10", "2024.03.15"}));
    EXPECT_EQ(column("SELECT DATUM FROM TDAT"), std::vector<std::string>{"2024.03.15"});
}

TEST_F(TorzsfmTest, TheListsShowTheRowsTheConditionDialogAndTheRowsChanges) {
    core::installDataExportDialogs();
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("zerib-torzsfm-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path saved = dir / "valtozas.txt";
    std::filesystem::remove(saved);
    // An insertion has no old key, only the new one. This row must still show up in the history of
    // AB1, so the list cannot go by OLD_KOD alone; the row of AC2 must stay out.
    exec(
        "INSERT INTO LOG_TKOD (JUZER, MIKOR, MUVELET, OLD_KOD, NEW_KOD) "
        "VALUES ('U1', '2024.01.02 10:00:00', 'I', NULL, 'AB1')");
    exec(
        "INSERT INTO LOG_TKOD (JUZER, MIKOR, MUVELET, OLD_KOD, NEW_KOD) "
        "VALUES ('U2', '2024.01.03 10:00:00', 'U', 'AB1', 'AB1')");
    exec(
        "INSERT INTO LOG_TKOD (JUZER, MIKOR, MUVELET, OLD_KOD, NEW_KOD) "
        "VALUES ('U3', '2024.01.04 10:00:00', 'U', 'AC2', 'AC2')");
    test::ScriptedDialogs dialogs;
    dialogs.saveFile(saved.string());
    td.UserRights = "E";  // the lists need no right to write
    whenShown([&](Ttorzsfm& editor) {
        // The list opens its own modal window from the trigger below, so the check has to be
        // queued first. It also closes that window; otherwise the trigger would not return.
        QTimer::singleShot(0, [&editor] {
            auto* viewer = qobject_cast<core::Ttobsafm*>(QApplication::activeModalWidget());
            ASSERT_NE(viewer, nullptr);
            EXPECT_EQ(viewer->ListTitle, "Szótár lista : Kódok");
            EXPECT_EQ(viewer->SourceQuery, &editor.ChosenRow());
            viewer->close();
        });
        trigger(editor, "Teljeslista1");
        QTimer::singleShot(0, [] {
            auto* conditions = qobject_cast<Ttorzsbrindelfm*>(QApplication::activeModalWidget());
            ASSERT_NE(conditions, nullptr);
            EXPECT_EQ(conditions->BrowseTable, "TKOD");
            EXPECT_EQ(conditions->caption(), "Feltételek szerinti szűrés :TKOD");
            conditions->close();
        });
        trigger(editor, "Sajtlista1");
        // Leaving the condition dialog must not narrow the rows or drop them from the editor
        // behind it.
        EXPECT_EQ(keys(editor.ChosenRow()), (std::vector<std::string>{"AB1", "AC2", "B12"}));
        editor.findChild<QLineEdit*>("e_keres")->setText("AB1");
        EXPECT_TRUE(editor.findChild<QAction*>("Vltozsitblzat1")->isEnabled());
        trigger(editor, "Vltozsitblzat1");
    });
    core::MaintainTable(td, "TKOD", {}, "", 1, false, "");
    EXPECT_TRUE(dialogs.finished());
    std::ifstream file(saved);
    std::vector<std::string> users;
    // Looks only for the user codes, in file order, so the test does not depend on how the other
    // columns are laid out.
    for (std::string line; std::getline(file, line);)
        for (const char* user : {"U1", "U2", "U3"})
            if (line.find(user) != std::string::npos) users.push_back(user);
    EXPECT_EQ(users, (std::vector<std::string>{"U1", "U2"}));
    std::filesystem::remove_all(dir);
}

TEST_F(TorzsfmTest, TheRowsChangesAreStoredThroughTheRegisteredExport) {
    exchange::Tqexportfm exportForm(td);
    exchange::InstallDataExport(exportForm);
    const test::TempDir dir;
    for (const auto& [user, day, kod] :
         {std::tuple{"U1", "02", "AB1"}, std::tuple{"U2", "03", "AB1"},
          std::tuple{"U3", "04", "AC2"}})
        exec(std::string(
                 "INSERT INTO LOG_TKOD (JUZER, MIKOR, MUVELET, OLD_KOD, NEW_KOD) VALUES ('") +
             user + "', '2024.01." + day + " 10:00:00', 'U', '" + kod + "', '" + kod + "')");
    test::ScriptedDialogs dialogs;
    // The name is given without an extension; the export is expected to add it, which is why the
    // file is looked for as valtozas.XLSX.
    dialogs.saveFile((dir / "valtozas").string(), 2);
    td.UserRights = "E";
    whenShown([&](Ttorzsfm& editor) {
        editor.findChild<QLineEdit*>("e_keres")->setText("AB1");
        trigger(editor, "Vltozsitblzat1");
    });
    core::MaintainTable(td, "TKOD", {}, "", 1, false, "");
    EXPECT_TRUE(dialogs.finished());
    const std::string path = (dir / "valtozas.XLSX").string();
    EXPECT_EQ(messages, std::vector<std::string>{"A fájl: " + path + " elkészült: "});
    const sheet::Workbook book = sheet::Workbook::open(path);
    ASSERT_EQ(book.sheets().size(), 1u);
    const sheet::Sheet& rows = book.sheets()[0];
    EXPECT_EQ(rows.at(1, 1).text, "JUZER");
    std::vector<std::string> users;
    // Rows and columns count from 1 and the first row holds the titles, so the data starts at row
    // 2.
    for (int row = 2; row <= rows.lastRow(); ++row) users.push_back(rows.at(row, 1).text);
    EXPECT_EQ(users, (std::vector<std::string>{"U1", "U2"}));
}

TEST_F(TorzsfmTest, ThePictureButtonShowsOnlyAFileThatIsThere) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("zerib-kep-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The content is plain text and not a picture: whether the viewer opens depends on the file
    // being there, not on its being readable as an image.
    std::ofstream(dir / "van.png") << "kép";
    // The expected message joins this path and the file name with nothing between, so the path has
    // to end in a slash.
    td.PicturePath = dir.string() + "/";
    ddl("CREATE TABLE TPIC (KOD VARCHAR(6) NOT NULL PRIMARY KEY, KEP VARCHAR(40))");
    exec("INSERT INTO TPIC (KOD, KEP) VALUES ('P1', 'van.png')");
    exec("INSERT INTO TPIC (KOD, KEP) VALUES ('P2', 'nincs.png')");
    exec(
        "INSERT INTO VEZERLO (MODUL, SORREND, MEGNEVEZES, MEZO) VALUES ('TPIC', 10, 'Kód', 'KOD')");
    exec(
        "INSERT INTO VEZERLO (MODUL, SORREND, MEGNEVEZES, MEZO, BUTTON) "
        "VALUES ('TPIC', 20, 'Kép', 'KEP', 'PIX')");
    struct Case {
        const char* row;
        bool shown;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"P1", true, {}},
        {"P2", false, {"A kép:" + dir.string() + "/nincs.png nem található"}},
    };
    whenShown([&](Ttorzsfm& editor) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.row);
            messages.clear();
            editor.findChild<QLineEdit*>("e_keres")->setText(c.row);
            editor.findChild<QPushButton*>("B_KEP")->click();
            // The viewer may still exist after P1 has been shown, so finding the form is not
            // enough; it counts as shown only when visible, and it is closed before the next row.
            ui::Form* viewer = core::ExistingFormOfClass("Tkepnezfm");
            EXPECT_EQ(viewer && viewer->isVisible(), c.shown);
            if (viewer) viewer->close();
            EXPECT_EQ(messages, c.messages);
        }
    });
    core::MaintainTable(td, "TPIC", {}, "", 1, false, "");
    std::filesystem::remove_all(dir);
}

TEST_F(TorzsfmTest, TheWindowItsKeysAndItsColumns) {
    exec(
        "INSERT INTO VEZERLO (MODUL, SORREND, MEGNEVEZES, MEZO) VALUES ('TKOD', 10, 'Kód', 'KOD')");
    exec(
        "INSERT INTO VEZERLO (MODUL, SORREND, MEGNEVEZES, MEZO) VALUES ('TKOD', 20, 'Név', 'NEV')");
    exec(
        "INSERT INTO VEZERLO (MODUL, SORREND, MEGNEVEZES, MEZO) "
        "VALUES ('TKOD', 30, 'Aktív', 'AKTIV')");
    td.UserRights = "EQ";
    // Set before the editor opens; the button's tool tip is then expected to carry it.
    td.NavigatorHints.front() = "Legelső";
    whenShown([&](Ttorzsfm& editor) {
        EXPECT_EQ(editor.pos().y(), 10);
        auto* navigator = editor.findChild<ui::DBNavigator*>("navigator");
        EXPECT_EQ(navigator->button(ui::NavigateButton::First)->toolTip(), ui::qs("Legelső"));

        // Keyboard focus is only reported for an active window, and the steps below rely on it.
        test::showActive(&editor);
        trigger(editor, "Mdosts1");
        const auto focused = [] {
            const QWidget* widget = QApplication::focusWidget();
            return widget ? ui::utf8(widget->objectName()) : std::string();
        };
        EXPECT_EQ(focused(), "DBE_KOD");
        // Return and Down go to the next field, Up to the previous one. Each key is sent to
        // whatever has the focus then, so the steps form one chain: KOD, NEV, AKTIV, NEV, KOD.
        const std::pair<Qt::Key, const char*> steps[] = {{Qt::Key_Return, "DBE_NEV"},
                                                         {Qt::Key_Down, "DBE_AKTIV"},
                                                         {Qt::Key_Up, "DBE_NEV"},
                                                         {Qt::Key_Up, "DBE_KOD"}};
        for (const auto& [key, next] : steps) {
            QTest::keyClick(QApplication::focusWidget(), key);
            EXPECT_EQ(focused(), next) << key;
        }
        trigger(editor, "Nemtroljukmgsem1");

        // A moved column keeps its title through the reopening a new sort order does.
        auto* grid = editor.findChild<ui::DBGrid*>("grid");
        ASSERT_EQ(grid->columnCount(), 3);
        // Moves KOD behind NEV. After the reopening the grid's own column order must be NEV, KOD,
        // AKTIV, with each title still beside its field.
        grid->horizontalHeader()->moveSection(0, 1);
        editor.ApplySort();
        const std::pair<const char*, const char*> columns[] = {
            {"NEV", "Név"}, {"KOD", "Kód"}, {"AKTIV", "Aktív"}};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(grid->column(i).fieldName, columns[i].first);
            EXPECT_EQ(grid->model()->headerData(i, Qt::Horizontal).toString(),
                      ui::qs(columns[i].second));
        }

        // Escape in the search box closes the editor, so the cleanup after the body finds nothing
        // left to do.
        QTest::keyClick(editor.findChild<QLineEdit*>("e_keres"), Qt::Key_Escape);
        EXPECT_FALSE(editor.isVisible());
    });
    core::MaintainTable(td, "TKOD", {}, "", 1, true, "");
}

// The code table's own list runs what is typed into its SQL box as the query user: a block,
// user management, a trigger, a grant or a row lock is refused by its kind, and nothing the
// statements aim at changes.
TEST_F(TorzsfmTest, TheOwnListRefusesBlocksUsersTriggersAndGrants) {
    const std::vector<std::string> before = test::GuardedState(td);
    const std::vector<test::HostileStatement> hostile =
        test::HostileStatements(td.db1.settings().database);
    td.UserRights = "E";
    // Counts the statements that passed all the way through the loop. An assertion that fails
    // inside the callback leaves only the callback, so the final comparison shows whether every
    // statement was really tried.
    int tried = 0;
    whenShown([&](Ttorzsfm& editor) {
        QTimer::singleShot(0, [&] {
            auto* conditions = qobject_cast<Ttorzsbrindelfm*>(QApplication::activeModalWidget());
            ASSERT_NE(conditions, nullptr);
            for (const test::HostileStatement& h : hostile) {
                SCOPED_TRACE(h.what);
                messages.clear();
                conditions->findChild<QPlainTextEdit*>("m_sql")->setPlainText(ui::qs(h.sql));
                conditions->findChild<QPushButton*>("b_indul")->click();
                ASSERT_EQ(messages.size(), 1u);
                EXPECT_NE(messages[0].find(h.kind), std::string::npos) << messages[0];
                ++tried;
            }
            conditions->close();
        });
        trigger(editor, "Sajtlista1");
    });
    core::MaintainTable(td, "TKOD", {}, "", 1, false, "");
    EXPECT_EQ(tried, static_cast<int>(hostile.size()));
    // Taken once before the editor opens and once after it closes, so a change made by any of the
    // statements shows here even if its message looked right.
    EXPECT_EQ(test::GuardedState(td), before);
}
