/*
 * Exercises the partner form on a test database in two ways. The first fixture registers the
 * forms, fills in partners and documents, then drives the real widgets by name: it opens the form
 * on a row, triggers a menu action, types into the edits, stores, and compares the tables with
 * what is expected. The second leaves the form out and hands list, queries and edit texts straight
 * to the store and delete functions. Both fixtures share the test's recorded messages, questions
 * and reports and its prepared answers, so a test sets the answers before the action that asks.
 * Answers are button indexes, and in the yes-or-no questions here 0 goes ahead and 1 declines.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>
#include <string>
#include <vector>

#include "core/recordeditorservices.h"
#include "core/ui/formcatalog.h"
#include "core/ui/zeribmainfm.h"
#include "datfixture.h"
#include "documents/ui/recordeditor.h"
#include "masterdata/ugyfel.h"
#include "masterdata/ui/torzsfm.h"
#include "masterdata/ui/ugyfelfm.h"
#include "masterdata/ui/ugyfeltorzsfm.h"
#include "platform/db/statement.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/qtext.h"
#include "platform/ui/scrollbox.h"
#include "uitest.h"

using namespace zerib;
using namespace zerib::masterdata;

namespace {

// Compared whole with the recorded question, so wording and the \r line breaks must both match.
// Answer 1 leaves the form in update mode, answer 0 turns the edit into an insert.
constexpr const char* kVanished =
    "Nem sikerült a módosítás.\rValaki törölte a tételt, vagy átírta a kulcsot.\rMindenképpen "
    "tárolni akarja a módosításait?";

// The demo company as the VANTU edition, with partners of its own: A1 named by documents in
// every role and by finance items, S1 by superseded versions only, U1 and E1 (with rows of its
// own sub-tables) by nothing.
class UgyfelfmTest : public test::TdFixture {
  protected:
    // The documents' record editor for this test only.
    core::RecordEditorServicesInstallation editor_{core::recordEditorServices()};
    ui::Application& app = test::uiApplication();

    // The order matters: the form catalogue is emptied first, the editors and forms are registered
    // next, and the company code is changed before q_ceg is opened, so that the open dataset
    // already holds VANTU.
    UgyfelfmTest() {
        ui::forms().clear();
        documents::RegisterRecordEditor();
        RegisterCodeTableEditor();
        RegisterCustomerMaster();
        RegisterCustomerForm();
        td.UserRights = "E";
        // The code the stamps must carry: the first test expects ADM in both MODJUZER and
        // FMODJUZER of the stored partner.
        td.LoginUserCode = "ADM";
        // A failure the form does not catch fails the test instead of waiting in a box.
        app.setExceptionHandler([](std::exception_ptr error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                ADD_FAILURE() << e.what();
            }
        });
        exec("UPDATE CEG SET KOD = 'VANTU'");
        td.q_ceg.SQL().Assign({"SELECT * FROM CEG"});
        td.q_ceg.Open();
        // The four partners differ in code and name alone. Whatever the store or the delete does
        // differently between them therefore comes from the rows inserted below that name them.
        for (const char* code : {"A1", "S1", "U1", "E1"})
            exec(std::string("INSERT INTO UGYFEL (KOD, NEV, NEMFIXNEV, VEVO, SZALLITO, AKTIV, "
                             "TAGALLAM, ADOALANY, ADOSZAM, FIZMOD) VALUES ('") +
                 code + "', 'Partner " + code + "', 'N', 'I', 'N', 'I', 'HU', 'I', " +
                 "'12345676-1-12', '1')");
        // D1 is active and names A1 in the second and third role while the first belongs to
        // V000001. A rename or a check that looked at UGYFELKOD alone would miss it.
        exec(
            "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, UGYFELKOD, UGYFELKOD2, "
            "UGYFELKOD3) VALUES ('EBN', 'D1', 1, 'I', 'V000001', 'A1', 'A1')");
        // An inactive version that names A1 in the first role. A rename has to reach it as well,
        // see the expected D2:B1,-,- in the rename test.
        exec(
            "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, UGYFELKOD) VALUES "
            "('EBN', 'D2', 1, 'N', 'A1')");
        // The sole document of S1, and an inactive one, which still has to block the delete of S1
        // with a count of 1.
        exec(
            "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, UGYFELKOD) VALUES "
            "('EBN', 'D3', 1, 'N', 'S1')");
        // The finance item is the row whose update the rename test makes fail, so it must name A1.
        exec(
            "INSERT INTO PENZUGY (PTIPUS, PBIZONYLAT, FTIPUS, FBIZONYLAT, SZEMETKE, UGYFELKOD) "
            "VALUES ('PKB', 'K1', 'EBN', 'D2', 1, 'A1')");
        // U1 is left out on purpose of the tests: it has neither documents nor sub-table rows,
        // while each of these three has one row in both sub-tables.
        for (const char* code : {"A1", "S1", "E1"}) {
            exec(std::string("INSERT INTO UGYFELTH (UGYFELKOD, KOD, NEV) VALUES ('") + code +
                 "', '1', 'Raktár')");
            exec(std::string("INSERT INTO UGYFELDOLG (UGYFELKOD, NEV) VALUES ('") + code +
                 "', 'Kiss Éva')");
        }
    }
    // Forms are hidden rather than closed, because the form refuses to close while a row is being
    // edited and a test may end in that state. The handler is taken off as the application
    // outlives the fixture.
    ~UgyfelfmTest() override {
        for (ui::Form* f : ui::forms().forms()) f->hide();
        ui::forms().clear();
        app.setExceptionHandler({});
    }

    // Looked up anew at each call, so that it stays right after a test empties the catalogue. The
    // cast to a reference throws std::bad_cast if the form is of another class.
    Tugyfelfm& form() { return dynamic_cast<Tugyfelfm&>(core::FormOfClass(td, "Tugyfelfm")); }
    template <class T>
    T* control(const char* name) {
        // EXPECT is used because the fatal ASSERT macros need a function returning void. A control
        // that isn't found is reported under its name and returned as null.
        T* found = ui::findControl<T>(&form(), name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // The edits are named after their column and live in the scroll box sb_data, so the column KOD
    // is reached as E_KOD.
    QLineEdit* edit(const std::string& column) {
        auto* found = control<ui::ScrollBox>("sb_data")->findComponent<QLineEdit>("E_" + column);
        EXPECT_NE(found, nullptr) << column;
        return found;
    }
    // Goes through QLineEdit::setText, which emits textChanged but not textEdited, unlike real
    // typing.
    void set(const std::string& column, const std::string& text) {
        edit(column)->setText(ui::qs(text));
    }
    std::string shown(const std::string& column) { return ui::utf8(edit(column)->text()); }
    void trigger(const char* item) { control<QAction>(item)->trigger(); }
    // Opens the form on the partner.
    void openOn(const std::string& code) {
        // The form is shown before the row is looked for. A failed ASSERT leaves this function
        // alone, and the calling test carries on with the row the list stands on.
        Tugyfelfm& f = form();
        f.showNonModal();
        ASSERT_TRUE(f.CustomerRows().Locate("KOD", db::Value(code))) << code;
    }
    // Reads the row the list stands on, not the text in the edit. The two can differ while a code
    // is being changed.
    std::string current() { return form().CustomerRows().FieldByName("KOD").AsString(); }
    // Gives one text per document with its three partner roles, such as D2:A1,-,- for a document
    // with the first role alone. COALESCE is needed because joining a NULL with || would make the
    // whole text NULL.
    std::vector<std::string> documents() {
        return column(
            "SELECT BIZONYLAT || ':' || COALESCE(UGYFELKOD, '-') || ',' || "
            "COALESCE(UGYFELKOD2, '-') || ',' || COALESCE(UGYFELKOD3, '-') FROM FORGFEJ "
            "WHERE BIZONYLAT STARTING WITH 'D' ORDER BY BIZONYLAT");
    }
    std::vector<std::string> codes() { return column("SELECT KOD FROM UGYFEL ORDER BY KOD"); }
    // Returns one entry per row over both sub-tables, so a partner with one row in each gives two
    // entries. UNION ALL keeps repeated rows of one table countable.
    std::vector<std::string> subTableRows(const std::string& code) {
        return column("SELECT 'TH' FROM UGYFELTH WHERE UGYFELKOD = '" + code +
                      "' UNION ALL SELECT 'DOLG' FROM UGYFELDOLG WHERE UGYFELKOD = '" + code + "'");
    }
};

}  // namespace

// Follows one partner from the main menu to the export target: opening, the defaults of a new row,
// the store, the close, and at last the row in the second database.
TEST_F(UgyfelfmTest, TheMainMenuOpensItInTheVantuEditionAndAStoredPartnerReachesTheTarget) {
    test::TestDatabase target{test::TestDatabase::Content::Schema};
    // Points the export at an empty database with the schema alone, so a partner N1 found there at
    // the end can only have come from this store.
    td.MasterExportDbPath = target.file().string();
    core::Tzeribmainfm mainForm{td};
    ui::findControl<QAction>(&mainForm, "Partnerek")->trigger();
    auto* shownForm = dynamic_cast<Tugyfelfm*>(core::ExistingFormOfClass("Tugyfelfm"));
    ASSERT_NE(shownForm, nullptr);
    EXPECT_TRUE(shownForm->isVisible());
    const ui::Form* master = core::ExistingFormOfClass("Tugyfeltorzsfm");
    // Holds both when the customer master was not created and when it exists but is hidden.
    EXPECT_TRUE(!master || !master->isVisible());
    EXPECT_EQ(shownForm->KeyFieldCount, "1");
    EXPECT_FALSE(control<QToolButton>("b_kivalaszt")->isVisible());
    EXPECT_EQ(ui::utf8(control<QLabel>("l_state")->text()), "böngész");
    EXPECT_EQ(ui::utf8(control<QLabel>("l_tablename")->text()), "Ügyfelek");
    EXPECT_FALSE(control<QLabel>("l_readonly")->isVisible());
    EXPECT_FALSE(control<QToolButton>("b_first")->icon().isNull());
    // The SQL lines count from zero: the third one filters to active partners and the fourth
    // orders by name.
    EXPECT_EQ(shownForm->CustomerRows().SQL()[2], "Where Aktiv='I' ");
    EXPECT_EQ(shownForm->CustomerRows().SQL()[3], "order by nev");
    test::saveImage(shownForm, "masterdata_ugyfelfm");

    // A new row starts with defaults, and the ones checked below must be there before anything is
    // typed. Those not overwritten, such as TAGALLAM and FIZMOD, go into the store as they are.
    control<QToolButton>("b_insert")->click();
    EXPECT_EQ(shownForm->Mode, "insert");
    EXPECT_EQ(ui::utf8(control<QLabel>("l_state")->text()), "új tétel");
    EXPECT_FALSE(control<QToolButton>("b_edit")->isEnabled());
    EXPECT_TRUE(control<QToolButton>("b_kamu")->isChecked());
    EXPECT_EQ(shown("AKTIV"), "I");
    EXPECT_EQ(shown("CSOPORT"), "AKÁRKI");
    EXPECT_EQ(shown("TAGALLAM"), "HU");
    EXPECT_EQ(shown("FIZMOD"), "1");
    set("KOD", "N1");
    set("NEV", "Új partner");
    set("VEVO", "I");
    // The row shown before had no tax number: the one typed counts.
    set("ADOSZAM", "12345676-1-12");
    control<QToolButton>("b_post")->click();
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(shownForm->Mode, "browse");
    EXPECT_EQ(current(), "N1");
    // HITELKERET was not filled in and must be stored as NULL, which COALESCE shows as -1. A
    // stored 0 would read differently.
    EXPECT_EQ(column("SELECT NEV || ' ' || TAGALLAM || ' ' || MODJUZER || ' ' || FMODJUZER || "
                     "' ' || COALESCE(HITELKERET, -1) FROM UGYFEL WHERE KOD = 'N1'"),
              std::vector<std::string>{"Új partner HU ADM ADM -1"});
    shownForm->close();
    EXPECT_EQ(shownForm->LastCode, "N1");
    // The target is read through a connection of its own after ttorzs has let go. Such a
    // connection sees committed rows only, so the fetch proves that the export was committed.
    td.ttorzs.disconnect();
    const auto check = target.connect("check");
    db::Statement read(*check, "SELECT NEV, ADOSZAM FROM UGYFEL WHERE KOD = 'N1'");
    read.open();
    ASSERT_TRUE(read.fetch());
    EXPECT_EQ(read.value(0).asString(), "Új partner");
    EXPECT_EQ(read.value(1).asString(), "12345676-1-12");
}

// Runs the cases one after another on the same database, so rows added or deleted by one case are
// there for the next. C1, for instance, stays after the copy case.
TEST_F(UgyfelfmTest, StoringAndDeletingAnswerTheEdgeCases) {
    struct Case {
        const char* name;
        const char* partner;  // the row the action starts on
        const char* action;   // the menu item
        std::vector<std::pair<const char*, const char*>> values;
        // Prepared for the questions the case may raise. The delete of S1 has a yes ready although
        // no question is expected, so a delete that did ask would go ahead and show up in the
        // codes.
        std::vector<int> answers;
        std::vector<std::string> messages;
        std::vector<std::string> questions;
        std::string modeAfter;
        std::vector<std::string> codesAdded;
        std::vector<std::string> codesGone;
    };
    // The same for each case: neither a refused action nor the copy nor the delete of E1 may touch
    // the three documents.
    const std::vector<std::string> noDocumentChanged = {"D1:V000001,A1,A1", "D2:A1,-,-",
                                                        "D3:S1,-,-"};
    // In the first case the question about the empty bank account is answered 1, and the matter
    // then stands in the message beside the other two findings. A refused store keeps its mode,
    // insert or update, so the user can correct the entry.
    const Case cases[] = {
        {"every finding in one message",
         "U1",
         "Ujfelvitel1",
         {{"KOD", "N2"},
          {"NEV", ""},
          {"TAGALLAM", ""},
          {"ADOSZAM", "12345676-1-12"},
          {"FIZMOD", "2"},
          {"VEVO", "I"}},
         {1},
         {"Az ügyfél adatokban az alábbi hibák vannak:\r\rFix nevű ügyfél nevét ki kell "
          "tölteni.\rAdja meg az ügyfél ország kódját!\rKitöltetlen bankszámla és nem KP-s "
          "fizetési mód."},
         {"Kitöltetlen bankszámla és nem KP-s fizetési mód! Jó ez így?"},
         "insert",
         {},
         {}},
        {"an empty code",
         "U1",
         "Ujfelvitel1",
         {{"KOD", ""}, {"NEV", "Kód nélkül"}, {"VEVO", "I"}, {"ADOSZAM", "12345676-1-12"}},
         {},
         {"Kitöltendő mezőt üresen hagyott : KOD"},
         {},
         "insert",
         {},
         {}},
        {"a copy is a new partner",
         "U1",
         "Aktulisbljat1",
         {{"KOD", "C1"}},
         {},
         {},
         {},
         "browse",
         {"C1"},
         {}},
        {"a duplicate code on a change",
         "U1",
         "Mdosts1",
         {{"KOD", "S1"}},
         {},
         {"Az ügyfél adatokban az alábbi hibák vannak:\r\rMár van ilyen ügyfélkód."},
         {},
         "update",
         {},
         {}},
        {"a partner with active documents stays",
         "A1",
         "Trls1",
         {},
         {},
         {"Nem törölhető, volt forgalma (3 db. bizonylat)\rÁllítsa az \"aktív\" értéket "
          "\"N\"-re, ha nem akarja látni."},
         {},
         "browse",
         {},
         {}},
        {"a partner of superseded documents stays",
         "S1",
         "Trls1",
         {},
         {0},
         {"Nem törölhető, volt forgalma (1 db. bizonylat)\rÁllítsa az \"aktív\" értéket "
          "\"N\"-re, ha nem akarja látni."},
         {},
         "browse",
         {},
         {}},
        {"a partner nothing names goes alone",
         "E1",
         "Trls1",
         {},
         {0},
         {},
         {"Biztos, hogy törölhető?"},
         "browse",
         {},
         {"E1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Read anew for each case, because earlier cases have changed the table.
        const std::vector<std::string> before = codes();
        messages.clear();
        questions.clear();
        answers = c.answers;
        openOn(c.partner);
        trigger(c.action);
        for (const auto& [column, value] : c.values) set(column, value);
        // Inserts, copies and changes leave the form in an editing mode and still need the store.
        // A delete has finished by now and is back in browse, so nothing is stored for it.
        if (form().Mode != "browse") trigger("OKtrols1");
        EXPECT_EQ(messages, c.messages);
        EXPECT_EQ(questions, c.questions);
        EXPECT_EQ(form().Mode, c.modeAfter);
        std::vector<std::string> expected = before;
        for (const std::string& code : c.codesAdded) expected.push_back(code);
        // Builds the expected list from the codes before, plus those added, minus those gone. The
        // E1 case thus expects the earlier list without E1 and with all the others.
        std::erase_if(expected, [&c](const std::string& code) {
            return std::find(c.codesGone.begin(), c.codesGone.end(), code) != c.codesGone.end();
        });
        // Both lists are sorted here in the same way, since the database may order texts by other
        // rules than std::sort.
        std::sort(expected.begin(), expected.end());
        std::vector<std::string> after = codes();
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, expected);
        EXPECT_EQ(documents(), noDocumentChanged);
        // Drops the edit of the cases that ended in insert or update. Without this the close would
        // be refused and the next case would start in the middle of an edit.
        trigger("Nemtroljukmgsem1");
        form().close();
    }
    // Deleting E1 must take its sub-table rows along, while the refused deletes of S1 and A1 must
    // leave both rows of each.
    EXPECT_TRUE(subTableRows("E1").empty());
    EXPECT_EQ(subTableRows("S1").size(), 2u);
    EXPECT_EQ(subTableRows("A1").size(), 2u);
}

// Changes A1 first so that the form has an old code to remember, then copies U1. Were A1 still
// remembered when C1 is stored, the store could take it for a rename of A1.
TEST_F(UgyfelfmTest, ACopyAfterAChangeRenamesNothing) {
    openOn("A1");
    trigger("Mdosts1");
    set("NEV", "Partner A1 átírva");
    trigger("OKtrols1");
    ASSERT_EQ(form().Mode, "browse");
    ASSERT_TRUE(form().CustomerRows().Locate("KOD", db::Value("U1")));
    trigger("Aktulisbljat1");
    // An empty old code marks the row as new. It has to be reset when the copy starts, before the
    // new code is typed.
    EXPECT_TRUE(form().OldCode.empty());
    set("KOD", "C1");
    trigger("OKtrols1");
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(current(), "C1");
    // A1 and U1 must both survive beside C1, which rules out a rename of either the partner
    // changed before or the partner copied.
    EXPECT_EQ(column("SELECT KOD FROM UGYFEL WHERE KOD IN ('A1', 'U1', 'C1') ORDER BY KOD"),
              (std::vector<std::string>{"A1", "C1", "U1"}));
    EXPECT_EQ(documents(),
              (std::vector<std::string>{"D1:V000001,A1,A1", "D2:A1,-,-", "D3:S1,-,-"}));
}

// A rename touches the partner, its documents, its finance items and its sub-tables, and must do
// so as one unit. The test breaks one part of it, checks that nothing moved, then lets the same
// edit through.
TEST_F(UgyfelfmTest, ARenameFailingHalfWayLeavesEverythingAndThenGoesThroughWhole) {
    // The exception has to exist before the trigger that raises it can be created. From then on
    // any update of a PENZUGY row fails.
    ddl("CREATE EXCEPTION PENZUGY_ZAR 'zárva'");
    ddl("CREATE TRIGGER PENZUGY_ZAR FOR PENZUGY BEFORE UPDATE AS BEGIN "
        "EXCEPTION PENZUGY_ZAR; END");
    openOn("A1");
    trigger("Mdosts1");
    set("KOD", "B1");
    trigger("OKtrols1");
    // The database error arrives as a report, and the form stays in update mode with the typed
    // code intact, which the second attempt relies on.
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_EQ(form().Mode, "update");
    EXPECT_EQ(column("SELECT KOD FROM UGYFEL WHERE KOD IN ('A1', 'B1')"),
              std::vector<std::string>{"A1"});
    // Whatever was already written before the finance items failed must have been undone, so
    // partner, documents and finance item all still say A1.
    EXPECT_EQ(documents(),
              (std::vector<std::string>{"D1:V000001,A1,A1", "D2:A1,-,-", "D3:S1,-,-"}));
    EXPECT_EQ(column("SELECT UGYFELKOD FROM PENZUGY WHERE PBIZONYLAT = 'K1'"),
              std::vector<std::string>{"A1"});

    ddl("DROP TRIGGER PENZUGY_ZAR");
    // Stores again without retyping: the edit still holds B1 from the failed attempt.
    trigger("OKtrols1");
    EXPECT_EQ(form().Mode, "browse");
    EXPECT_EQ(current(), "B1");
    // Both roles of D1 and the inactive D2 now follow the new code. D3 belongs to S1 and V000001
    // is another partner, so those stay.
    EXPECT_EQ(documents(),
              (std::vector<std::string>{"D1:V000001,B1,B1", "D2:B1,-,-", "D3:S1,-,-"}));
    EXPECT_EQ(column("SELECT UGYFELKOD FROM PENZUGY WHERE PBIZONYLAT = 'K1'"),
              std::vector<std::string>{"B1"});
    EXPECT_EQ(subTableRows("B1").size(), 2u);
}

TEST_F(UgyfelfmTest, AVanishedRowAnsweredNoChangesNothingAndYesStoresItAnew) {
    openOn("U1");
    trigger("Mdosts1");
    set("NEV", "Új név");
    // Deletes the row behind the form's back, so the update that follows finds nothing to change
    // and the form has to ask.
    exec("DELETE FROM UGYFEL WHERE KOD = 'U1'");
    answers = {1};
    trigger("OKtrols1");
    EXPECT_EQ(questions, std::vector<std::string>{kVanished});
    EXPECT_EQ(form().Mode, "update");
    EXPECT_TRUE(column("SELECT KOD FROM UGYFEL WHERE KOD = 'U1'").empty());
    EXPECT_EQ(documents(),
              (std::vector<std::string>{"D1:V000001,A1,A1", "D2:A1,-,-", "D3:S1,-,-"}));

    answers = {0};
    // A yes does not store at once. It turns the edit into an insert and asks for the store to be
    // pressed again, so one more OKtrols1 is needed before the row exists.
    trigger("OKtrols1");
    EXPECT_EQ(form().Mode, "insert");
    EXPECT_EQ(messages.back(), "Nyomja meg újból a tárolás gombot");
    trigger("OKtrols1");
    EXPECT_EQ(form().Mode, "browse");
    EXPECT_EQ(column("SELECT NEV FROM UGYFEL WHERE KOD = 'U1'"),
              std::vector<std::string>{"Új név"});
}

TEST_F(UgyfelfmTest, AViewOnlyUserStartsNothingInAnyMode) {
    // Demands a letter that the test user, whose rights are E, does not have. It is set before the
    // form is opened.
    exec("UPDATE TABLAK SET IRHATJA_JOG = 'Z' WHERE TABLANEV = 'UGYFEL'");
    openOn("U1");
    EXPECT_TRUE(control<QLabel>("l_readonly")->isVisible());
    const std::vector<std::string> before = codes();
    // Four yes answers lie ready, so an action that got past the disabled controls would not stop
    // at a question but show up in the questions or in the codes.
    answers = {0, 0, 0, 0};
    for (const char* mode : {"browse", "insert", "update"}) {
        SCOPED_TRACE(mode);
        // The mode is forced directly, as this user has no enabled control leading into insert or
        // update.
        form().SetMode(mode);
        for (const char* button : {"b_insert", "b_edit", "b_delete", "b_aktuj"}) {
            EXPECT_FALSE(control<QToolButton>(button)->isEnabled()) << button;
            // QAbstractButton::click does nothing on a disabled button, so the mode checked below
            // must be unchanged.
            control<QToolButton>(button)->click();
        }
        for (const char* item : {"Ujfelvitel1", "Aktulisbljat1", "Mdosts1", "Trls1"}) {
            EXPECT_FALSE(control<QAction>(item)->isEnabled()) << item;
            trigger(item);
        }
        EXPECT_EQ(form().Mode, mode);
    }
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(codes(), before);
    form().SetMode("browse");
}

TEST_F(UgyfelfmTest, MissingTaxEditsFallBackOrBlockTheStore) {
    struct Case {
        const char* name;
        std::vector<std::string> missing;  // the VEZERLO rows taken away
        std::vector<std::string> messages;
        std::vector<std::string> stored;  // TAGALLAM and ADOALANY of N9
    };
    const Case cases[] = {
        {"country and taxpayer kind",
         {"TAGALLAM", "ADOALANY"},
         {"Hiányzó vezérlő: ADOALANY.\rAz ügyfélt belföldi adóalanynak állítom be.\rÉrtesítse a "
          "programozót!",
          "Hiányzó vezérlő: TAGALLAM.\rAz ügyfélt belföldinek (HU) állítom be.\rÉrtesítse a "
          "programozót!"},
         {"HU I"}},
        {"tax number",
         {"ADOSZAM"},
         {"Az ügyfél adatokban az alábbi hibák vannak:\r\rHiányzó vezérlő: ADOSZAM. Értesítse a "
          "programozót!"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the form built for the previous case, so that the next one is created from the
        // VEZERLO rows as they stand now.
        ui::forms().clear();
        exec("DELETE FROM UGYFEL WHERE KOD = 'N9'");
        // Undoes the previous case: its rows were moved to the module name UGYFELX rather than
        // deleted, so they can be moved back.
        exec("UPDATE VEZERLO SET MODUL = 'UGYFEL' WHERE MODUL = 'UGYFELX'");
        for (const std::string& field : c.missing)
            exec("UPDATE VEZERLO SET MODUL = 'UGYFELX' WHERE MODUL = 'UGYFEL' AND MEZO = '" +
                 field + "'");
        messages.clear();
        openOn("U1");
        trigger("Ujfelvitel1");
        set("KOD", "N9");
        set("NEV", "Hiányos");
        // When the tax number control is missing there is no edit to fill, and set would go
        // through a null pointer.
        if (std::find(c.missing.begin(), c.missing.end(), "ADOSZAM") == c.missing.end())
            set("ADOSZAM", "12345676-1-12");
        trigger("OKtrols1");
        EXPECT_EQ(messages, c.messages);
        // The query gives no row when the store was blocked, which matches the empty list of the
        // second case.
        EXPECT_EQ(column("SELECT TAGALLAM || ' ' || ADOALANY FROM UGYFEL WHERE KOD = 'N9'"),
                  c.stored);
        // The blocked case is still in insert mode and has to be discarded before the form can
        // close.
        trigger("Nemtroljukmgsem1");
        form().close();
    }
}

// The navigation question has three answers: 0 stays on the row, 1 moves on without storing, 2
// stores first and then moves.
TEST_F(UgyfelfmTest, MovingWhileEditingAsksAndCanStoreFirst) {
    openOn("U1");
    trigger("Mdosts1");
    set("NEV", "Mentett név");
    answers = {0};
    trigger("Kvetkeztetel1");
    EXPECT_EQ(current(), "U1");
    // Moving on without storing: the row moved to is the one being changed, so a store
    // neither renames U1's documents nor keys on U1.
    answers = {1};
    trigger("Elztetel1");
    EXPECT_EQ(form().Mode, "update");
    // The form keeps its update mode after the move, so the old code and the edits must have been
    // loaded from the new row.
    EXPECT_NE(current(), "U1");
    EXPECT_EQ(form().OldCode, current());
    EXPECT_EQ(shown("KOD"), current());
    // Goes back to U1, again without storing. The name typed at the start was lost with the first
    // move, so it is typed again before the storing answer is tried.
    answers = {1};
    trigger("Kvetkeztetel1");
    ASSERT_EQ(current(), "U1");
    set("NEV", "Mentett név");
    answers = {2};
    trigger("Kvetkeztetel1");
    EXPECT_EQ(questions.back(), "Adatbevitel közben van. Biztosan elnavigál?");
    // Storing ends the edit, so the row moved to is shown in browse, unlike after answer 1.
    EXPECT_EQ(form().Mode, "browse");
    EXPECT_NE(current(), "U1");
    EXPECT_EQ(column("SELECT NEV FROM UGYFEL WHERE KOD = 'U1'"),
              std::vector<std::string>{"Mentett név"});
    // Closing is refused while a row is edited, and so are the partner's sub-tables.
    trigger("Mdosts1");
    // The close must be refused with a message and leave the form visible. The edit is then still
    // open for the sub-table check that follows.
    form().close();
    EXPECT_TRUE(form().isVisible());
    EXPECT_EQ(messages.back(), "Adatbevitel közben van. Tárolja le, vagy dobja el.");
    trigger("Engedmnyei1");
    EXPECT_EQ(messages.back(), "Előbb fejezze be az új felvitelt");
    trigger("Nemtroljukmgsem1");
    trigger("Ujfelvitel1");
    // Cleared so that the comparison below takes in the whole list and shows that this refusal
    // gives exactly one message, now from insert mode.
    messages.clear();
    trigger("Tovbbitelephelyek1");
    EXPECT_EQ(messages, std::vector<std::string>{"Előbb fejezze be az új felvitelt"});
    trigger("Nemtroljukmgsem1");
}

namespace {

// The store's rules on a list of a few columns, keyed as a test asks.
class UgyfelfmStoreTest : public test::TdFixture {
  protected:
    core::RecordEditorServicesInstallation editor_{core::recordEditorServices()};

    UgyfelfmStoreTest() {
        documents::RegisterRecordEditor();
        td.LoginUserCode = "ADM";
        // N1 has a credit limit of 500 and N2 has none. Neither is given a NEV2, which the test of
        // the NULL key condition builds on.
        exec(
            "INSERT INTO UGYFEL (KOD, NEV, NEMFIXNEV, VEVO, ADOALANY, TAGALLAM, FIZMOD, "
            "HITELKERET) VALUES ('N1', 'Egy', 'N', 'I', 'K', 'HU', '1', 500)");
        exec(
            "INSERT INTO UGYFEL (KOD, NEV, NEMFIXNEV, VEVO, ADOALANY, TAGALLAM, FIZMOD) VALUES "
            "('N2', 'Kettő', 'N', 'I', 'K', 'HU', '1')");
    }
    // The form's edits of the partner N1 as stored, under the name given.
    static std::map<std::string, std::string> n1Edits(const std::string& name) {
        // HITELKERET is left out, so the store is told that this column has no control. Tests that
        // want the control add it to the map themselves.
        return {{"KOD", "N1"},   {"NEV", name},     {"NEV2", ""},      {"NEMFIXNEV", "N"},
                {"VEVO", "I"},   {"SZALLITO", "N"}, {"ADOALANY", "K"}, {"TAGALLAM", "HU"},
                {"ADOSZAM", ""}, {"FIZMOD", "1"},   {"PFJSZ", ""}};
    }
    // Wraps the texts as the lookup the store asks for each column. A column missing from the map
    // gives nullopt, meaning no control, which is not the same as an empty text. The map is
    // captured by value because the returned function outlives the parameter.
    EditorValues values(std::map<std::string, std::string> texts) {
        return [texts](const std::string& column) -> std::optional<EditorValue> {
            const auto found = texts.find(column);
            if (found == texts.end()) return std::nullopt;
            return EditorValue{found->second, false};
        };
    }

    // The list supplies the columns and the current row. BuildDmlQueries fills the other three
    // from it and from the key names, so the list has to be open before that call.
    db::Query list{td.db1};
    db::Query insert{td.db1};
    db::Query update{td.db1};
    db::Query remove{td.db1};
};

}  // namespace

TEST_F(UgyfelfmStoreTest, AnUpdateKeepsItsNullKeyConditionAndChangesExactlyOneRow) {
    // Counted over the whole table, demo partners included, because the refused update names in
    // its message how many rows its condition would have hit.
    const std::string nullNames = column("SELECT COUNT(*) FROM UGYFEL WHERE NEV2 IS NULL").at(0);
    struct Case {
        const char* columns;  // the list's first columns
        const char* keys;
        int keyCount;
        std::vector<std::string> messages;
        std::vector<std::string> names;  // NEV of N1, N2 afterwards
    };
    // With NEV2 as the only key the condition fits each partner without a NEV2, and the update
    // must change none of them. Adding KOD as a second key narrows it to N1, and only its name
    // changes. The key count has to agree with the number of names in the key list.
    const Case cases[] = {
        // No partner has a NEV2: the condition names every one, so none changes.
        {"NEV",
         "NEV2",
         1,
         {"Nem sikerült a módosítás.\rA feltétel " + nullNames +
          " sorra illett volna, ezért egyik sem változott."},
         {"Egy", "Kettő"}},
        {"KOD, NEV", "NEV2,KOD", 2, {}, {"Átírt", "Kettő"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        messages.clear();
        // The same list serves both cases, so it is closed before it gets other columns, and the
        // statements are built again from the new column set and keys.
        list.Close();
        list.SQL().Assign({std::string("SELECT ") + c.columns +
                           ", NEV2, NEMFIXNEV, VEVO, SZALLITO, ADOALANY, TAGALLAM, ADOSZAM, "
                           "FIZMOD, PFJSZ, HITELKERET FROM UGYFEL WHERE KOD STARTING WITH 'N' "
                           "ORDER BY KOD"});
        list.Open();
        core::BuildDmlQueries(list, insert, update, c.keys, remove);
        CustomerFormEdit edit{"update", "N1", "1", c.keyCount};
        const CustomerFormStore stored =
            StoreCustomerForm(td, list, insert, update, values(n1Edits("Átírt")), edit, {});
        EXPECT_EQ(stored.stored, c.messages.empty());
        EXPECT_EQ(messages, c.messages);
        EXPECT_TRUE(reports.empty());
        EXPECT_EQ(column("SELECT NEV FROM UGYFEL WHERE KOD IN ('N1', 'N2') ORDER BY KOD"), c.names);
    }
    // The column without a control kept its value.
    EXPECT_EQ(column("SELECT HITELKERET FROM UGYFEL WHERE KOD = 'N1'"),
              std::vector<std::string>{"500"});
}

// A name changed in the form, the master-data target out of reach: the queued edit carries the
// key and the columns the store changed, not the credit limit nor the customer's other columns,
// so that a credit limit changed at the other site meanwhile stands at both sites.
TEST_F(UgyfelfmStoreTest, AStoredEditQueuesOnlyTheColumnsItChanged) {
    // A path that can't be opened, so the export fails and the edit has to go into the TEXPORT
    // queue instead.
    td.MasterExportDbPath = "/nincs/TORZS.FDB";
    list.SQL().Assign(
        {"SELECT KOD, NEV, NEV2, NEMFIXNEV, VEVO, SZALLITO, ADOALANY, TAGALLAM, "
         "ADOSZAM, FIZMOD, PFJSZ, HITELKERET FROM UGYFEL WHERE KOD = 'N1'"});
    list.Open();
    core::BuildDmlQueries(list, insert, update, "KOD", remove);
    CustomerFormEdit edit{"update", "N1", "1", 1};
    std::map<std::string, std::string> edits = n1Edits("Egy Új Név Kft.");
    // Here the credit limit does have a control, but its text equals the stored 500. The column
    // must stay out of the queue because its value did not change, not because it had no control.
    edits["HITELKERET"] = "500";
    const CustomerFormStore stored =
        StoreCustomerForm(td, list, insert, update, values(edits), edit, {"MODOSITVA", "MODJUZER"});
    ASSERT_TRUE(stored.stored) << (messages.empty() ? "" : messages.front());
    EXPECT_TRUE(reports.empty());
    db::Statement queue(td.db1, "SELECT * FROM TEXPORT WHERE TABLANEV = 'UGYFEL'");
    queue.open();
    ASSERT_TRUE(queue.fetch());
    EXPECT_EQ(queue.value("UTASITAS").asString(), "U");
    std::vector<std::string> carried;
    // Walks MEZONEV1, MEZONEV2 and so on until the table has no such field. Slots that are NULL or
    // empty are unused and are skipped.
    for (int n = 1; queue.fieldIndex("MEZONEV" + std::to_string(n)) >= 0; ++n) {
        const db::Value& name = queue.value("MEZONEV" + std::to_string(n));
        if (!name.isNull() && !name.asString().empty()) carried.push_back(name.asString());
    }
    // Exactly one queue row is expected for the one store.
    EXPECT_FALSE(queue.fetch());
    // Fatal, since the next check reads the first element. The key comes first, followed by at
    // least the changed name.
    ASSERT_GE(carried.size(), 2u);
    EXPECT_EQ(carried[0], "KOD");
    EXPECT_NE(std::find(carried.begin(), carried.end(), "NEV"), carried.end());
    EXPECT_EQ(std::find(carried.begin(), carried.end(), "HITELKERET"), carried.end());
    // The list has twelve columns. A bound below eight leaves room for the stamps beside KOD and
    // NEV, but fails if the whole row were queued.
    EXPECT_LT(carried.size(), 8u) << carried.size();
}

TEST_F(UgyfelfmStoreTest, TheStampStatementRunsWithAnyOfItsColumnsAndNotWithoutThem) {
    const std::vector<std::string> all = {"MODOSITVA", "MODJUZER", "FMODOSITVA", "FMODJUZER"};
    // Runs with kept at 4, 3, 2, 1 and 0. The test comes before the decrement, so the unsigned
    // counter is not used after it wraps at the end.
    for (std::size_t kept = all.size() + 1; kept-- > 0;) {
        SCOPED_TRACE(kept);
        if (kept < all.size()) {
            // Drops one column per round from the end of the list: FMODJUZER when kept is 3,
            // MODOSITVA when it is 0. What remains is always the first kept names.
            ddl("ALTER TABLE UGYFEL DROP " + all[kept]);
        }
        const std::vector<std::string> columns = CustomerStampColumns(td);
        EXPECT_EQ(columns, std::vector<std::string>(all.begin(), all.begin() + kept));
        for (const bool payModeChanged : {true, false}) {
            const std::string sql = CustomerStampStatement(columns, payModeChanged);
            // A changed payment mode stamps all the columns there are, otherwise the first two at
            // most. With three columns left that gives 3 and 2.
            const std::size_t set = payModeChanged ? kept : std::min<std::size_t>(kept, 2);
            // With nothing to stamp the statement must be empty, and there is nothing to run.
            if (set == 0) {
                EXPECT_EQ(sql, "");
                continue;
            }
            db::Statement stamp(td.db1, sql);
            // Sets the parameters by the names the statement reports, so the loop fits any number
            // of columns. The key may come back in either letter case and gets N1, the rest get a
            // filler text.
            for (const std::string& name : stamp.paramNames())
                stamp.setParam(name, db::Value(name == "KOD" || name == "kod" ? "N1" : "X"));
            // Exactly one row shows both that the statement is valid for the columns left and that
            // it is keyed on the partner.
            EXPECT_EQ(stamp.execute().rowsAffected(), 1) << sql;
        }
    }
    // Although the payment mode changed, the two columns not in the list must not appear. The text
    // is compared exactly, spaces included.
    EXPECT_EQ(CustomerStampStatement({"MODOSITVA", "MODJUZER"}, true),
              "UPDATE UGYFEL SET MODOSITVA= :modositva, MODJUZER= :modjuzer WHERE KOD = :kod");
}

// The partner form of the VANTU edition writes and deletes under the rights the customer
// master reads (the catalogue's rights of UGYFEL and the master list's items), read where it
// writes: a user the master refuses is refused here too, and nothing changes.
TEST_F(UgyfelfmStoreTest, TheStoreAndTheDeleteReadTheMastersRights) {
    struct Case {
        const char* name;
        const char* mode;                                        // "update", "insert" or "delete"
        std::vector<std::pair<const char*, const char*>> items;  // MENUK rows: item, letters
        const char* rights;
        const char* refusal;  // nullptr: done
    };
    // An item's letters must occur in the user's rights: M is refused to a user with A and granted
    // to one with AM. For a new partner both items that create one, the new row and the copy, are
    // restricted.
    const Case cases[] = {
        {"a change without the modify item",
         "update",
         {{"Mdosts1", "M"}},
         "A",
         "Nincs jogosultsága ügyfelet módosítani!"},
        {"a new partner without the new item",
         "insert",
         {{"Ujfelvitel1", "N"}, {"Aktulisbljat1", "N"}},
         "A",
         "Nincs jogosultsága új ügyfelet felvinni!"},
        {"a delete without the delete item",
         "delete",
         {{"Trls1", "T"}},
         "A",
         "Nincs jogosultsága ügyfelet törölni!"},
        {"a change with the modify item", "update", {{"Mdosts1", "M"}}, "AM", nullptr},
        {"a delete with the delete item", "delete", {{"Trls1", "T"}}, "AT", nullptr},
    };
    list.SQL().Assign(
        {"SELECT KOD, NEV, NEV2, NEMFIXNEV, VEVO, SZALLITO, ADOALANY, TAGALLAM, "
         "ADOSZAM, FIZMOD, PFJSZ FROM UGYFEL WHERE KOD STARTING WITH 'N' ORDER BY KOD"});
    list.Open();
    core::BuildDmlQueries(list, insert, update, "KOD", remove);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Leaves the master's menu with just this case's restrictions, so a refusal can't come
        // from a row of an earlier case.
        exec("DELETE FROM MENUK WHERE FORM = 'ugyfeltorzsfm'");
        for (const auto& [item, letters] : c.items)
            exec(std::string("INSERT INTO MENUK (FORM, MENUITEM, MEGNEVEZES, JOGOSULT) VALUES "
                             "('ugyfeltorzsfm', '") +
                 item + "', '" + item + "', '" + letters + "')");
        // Set after the queries were built and just before the call, because the rights have to be
        // read at the moment of writing.
        td.UserRights = c.rights;
        messages.clear();
        // Says yes to the delete question, so a delete that is not refused goes through.
        answers = {0};
        // Taken per case, as the last two cases really change N1 and delete N2.
        const std::vector<std::string> before =
            column("SELECT KOD || ' ' || NEV FROM UGYFEL WHERE KOD STARTING WITH 'N' ORDER BY KOD");
        bool done = false;
        // The list stands on the row the form edits or deletes.
        core::Td::ReopenQuery(list);
        const bool deleting = std::string_view(c.mode) == "delete";
        ASSERT_TRUE(list.Locate("KOD", std::string(deleting ? "N2" : "N1")));
        if (deleting) {
            done = DeleteCustomerForm(td, list, remove);
        } else {
            const bool inserting = std::string_view(c.mode) == "insert";
            std::map<std::string, std::string> edits = n1Edits("Átírt");
            // A free code, so that the missing right and not a duplicate key is what stops the
            // insert.
            if (inserting) edits["KOD"] = "N3";
            CustomerFormEdit edit{c.mode, inserting ? "" : "N1", inserting ? "x" : "1", 1};
            done = StoreCustomerForm(td, list, insert, update, values(edits), edit, {}).stored;
        }
        EXPECT_EQ(done, c.refusal == nullptr);
        EXPECT_TRUE(reports.empty());
        const std::vector<std::string> after =
            column("SELECT KOD || ' ' || NEV FROM UGYFEL WHERE KOD STARTING WITH 'N' ORDER BY KOD");
        // A refusal must give its one message and leave codes and names untouched. A permitted
        // action must be silent and leave a visible difference.
        if (c.refusal) {
            EXPECT_EQ(messages, std::vector<std::string>{c.refusal});
            EXPECT_EQ(after, before);
        } else {
            EXPECT_TRUE(messages.empty()) << testing::PrintToString(messages);
            EXPECT_NE(after, before);
        }
    }
}
