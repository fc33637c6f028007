/*
 * Drives the dialog for choosing base documents by setting its public fields and calling its show
 * and click handlers directly, then checks the rows it lists and the choice it hands back. The
 * tests cover confirming and cancelling, the partner, version and active filters, and switching to
 * another database and back. What is listed depends on the type and customer set before the form
 * is shown, on the check boxes, and on the connection its queries use at that moment.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>

#include <string>
#include <vector>

#include "basedocfixture.h"
#include "core/yearfiles.h"
#include "documents/ui/alapbizfm.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/formregistry.h"
#include "scripteddialogs.h"
#include "testdb.h"

using namespace zerib;
using namespace zerib::documents;

namespace {

// The choice dialog on the demo database: three delivery notes of the demo customer and one
// of another customer; the delivery-note and advance numberings used.
class BaseChoiceDialogTest : public test::BaseDocFixture {
  protected:
    BaseChoiceDialogTest() {
        for (const char* sequence : {"VSZALLITO", "VELOLEG"}) setCounter(sequence, 3, "", "77");
        for (const char* number : {"SZ1", "SZ2", "SZ3"}) header("EBS", number);
        header("EBS", "SZX");
        // header() writes the same demo customer on each sales document, so SZX is moved to
        // another customer afterwards.
        exec(
            "update FORGFEJ set UGYFELKOD = 'V000002', UGYFELNEV = 'Béta' where BIZONYLAT = 'SZX'");
        // Only SZ1 gets a line, so the number of lines shown tells which document is current.
        line("EBS", "SZ1", 1, 10, "A001", 2);
    }

    // The type and customer must be set before FormShow(), as the selected type and the enabled
    // state of the partner boxes are checked against them right after it.
    Talapbizfm& shown(const std::string& customer) {
        Talapbizfm& form = ui::forms().get<Talapbizfm>(td);
        form.DocTypeCode = "EBS";
        form.CustomerCode = customer;
        form.DocHasLines = false;
        form.FormShow();
        return form;
    }
    // Walks the list in its displayed order and returns to the first row, so the steps that follow
    // start from a known current document. An empty list gives an empty result.
    Lines listed(Talapbizfm& form) {
        Lines numbers;
        for (form.q_forgfejalapbiz.First(); !form.q_forgfejalapbiz.Eof();
             form.q_forgfejalapbiz.Next())
            numbers.push_back(form.q_forgfejalapbiz.FieldByName("BIZONYLAT").AsString());
        form.q_forgfejalapbiz.First();
        return numbers;
    }
    // Locating makes the row current, and the grid then selects that current row. A failed ASSERT
    // leaves only this helper, not the calling test.
    static void mark(Talapbizfm& form, const std::string& number) {
        ASSERT_TRUE(form.q_forgfejalapbiz.Locate("BIZONYLAT", number));
        form.g_forgfej->setCurrentRowSelected(true);
    }
    // Renders each chosen key as type, number and version, for example "EBS SZ2 1".
    static Lines keys(const Talapbizfm& form) {
        Lines out;
        for (const DocKey& key : form.SelectedDocs)
            out.push_back(key.tipus + " " + key.bizonylat + " " + std::to_string(key.verzio));
        return out;
    }
};

}  // namespace

TEST_F(BaseChoiceDialogTest, OkTakesTheCurrentRowOrTheMarksInTheOrderTheyWereMade) {
    Talapbizfm& form = shown("V000001");
    EXPECT_EQ(form.q_sz_biztip.FieldByName("KOD").AsString(), "EBS");
    // SZX is listed although it belongs to another customer: passing a customer does not narrow
    // the list until the partner box is ticked.
    EXPECT_EQ(listed(form), (Lines{"SZ1", "SZ2", "SZ3", "SZX"}));
    // The lines of the current document show below it.
    EXPECT_EQ(form.q_forgsoralapbiz.RecordCount(), 1);

    // No row is marked here, so OK has to fall back on the row the cursor stands on.
    ASSERT_TRUE(form.q_forgfejalapbiz.Locate("BIZONYLAT", std::string("SZ2")));
    form.b_okClick();
    EXPECT_TRUE(form.Confirmed);
    EXPECT_EQ(form.SelectedDocList, "('SZ2')");
    EXPECT_EQ(keys(form), Lines{"EBS SZ2 1"});

    // Showing the form again must drop the earlier confirmation, or closing it without a choice
    // would look like an accepted one.
    form.FormShow();
    EXPECT_FALSE(form.Confirmed);
    // The marks are made in an order that differs from the list's SZ1, SZ2, SZ3, so the result
    // shows that the order of marking is kept. Marking SZ2 last also makes it the current row, yet
    // SZ3 comes first.
    for (const char* number : {"SZ3", "SZ1", "SZ2"}) mark(form, number);
    form.b_okClick();
    EXPECT_EQ(form.SelectedDocList, "('SZ3','SZ1','SZ2')");
    EXPECT_EQ(keys(form), (Lines{"EBS SZ3 1", "EBS SZ1 1", "EBS SZ2 1"}));

    // Going back clears the list of the previous OK as well as the flag.
    form.b_visszaClick();
    EXPECT_FALSE(form.Confirmed);
    EXPECT_EQ(form.SelectedDocList, "");
}

TEST_F(BaseChoiceDialogTest, ThePartnerFilterNeedsACustomerAndTakesAnyCodeAsItIs) {
    Talapbizfm& without = shown("");
    EXPECT_FALSE(without.cb_egypali->isEnabled());
    EXPECT_FALSE(without.cb_fejatir->isEnabled());
    EXPECT_FALSE(without.cb_egypali->isChecked());

    // A code with an apostrophe is a value, not a piece of the statement.
    exec("update FORGFEJ set UGYFELKOD = 'O''B1' where BIZONYLAT = 'SZX'");
    struct Case {
        const char* customer;
        Lines listed;
    };
    // With the box ticked, V000001 leaves its three notes and O'B1 leaves SZX alone. The doubled
    // apostrophe in the update above is SQL quoting; the stored code has one.
    for (const Case& c : {Case{"V000001", {"SZ1", "SZ2", "SZ3"}}, Case{"O'B1", {"SZX"}}}) {
        SCOPED_TRACE(c.customer);
        Talapbizfm& form = shown(c.customer);
        ASSERT_TRUE(form.cb_egypali->isEnabled());
        form.cb_egypali->setChecked(true);
        // In Qt setChecked() does not emit clicked(), so the handler is called by hand to apply
        // the filter.
        form.cb_egypaliClick();
        EXPECT_EQ(listed(form), c.listed);
        // Another type and back: the list follows the type with the filter kept.
        ASSERT_TRUE(form.q_sz_biztip.Locate("KOD", std::string("EBE")));
        // No document of type EBE matches this customer, so an empty list proves that the list
        // followed the type.
        EXPECT_TRUE(listed(form).empty());
        ASSERT_TRUE(form.q_sz_biztip.Locate("KOD", std::string("EBS")));
        EXPECT_EQ(listed(form), c.listed);
        form.cb_egypali->setChecked(false);
        form.cb_egypaliClick();
        EXPECT_EQ(listed(form).size(), 4u);
    }
}

TEST_F(BaseChoiceDialogTest, TheLastVersionAndTheActiveSwitchesNarrowTheList) {
    // Version 2 is the newest but not active, while version 1 is active, so the two switches must
    // pick different rows: the last version gives "2", the active one gives "1".
    header("EBS", "SZ1", 2, "N");
    Talapbizfm& form = shown("V000001");
    Lines versions;
    auto shownVersions = [&] {
        Lines out;
        // Keeps only the rows of SZ1, since the other notes are listed too and each has a version
        // 1.
        for (form.q_forgfejalapbiz.First(); !form.q_forgfejalapbiz.Eof();
             form.q_forgfejalapbiz.Next())
            if (form.q_forgfejalapbiz.FieldByName("BIZONYLAT").AsString() == "SZ1")
                out.push_back(form.q_forgfejalapbiz.FieldByName("VERZIO").AsString());
        return out;
    };
    EXPECT_EQ(shownVersions(), (Lines{"1", "2"}));
    form.cb_utolsoverzio->setChecked(true);
    // The partner box's handler also applies the other two switches, so it is called after each
    // change.
    form.cb_egypaliClick();
    EXPECT_EQ(shownVersions(), Lines{"2"});
    form.cb_utolsoverzio->setChecked(false);
    form.cb_aktiv->setChecked(true);
    form.cb_egypaliClick();
    EXPECT_EQ(shownVersions(), Lines{"1"});
    form.cb_aktiv->setChecked(false);
}

TEST_F(BaseChoiceDialogTest, AnotherDatabaseIsListedAndAFileThatCannotBeOpenedLeavesTheLists) {
    // A closed year's database with a note of its own.
    test::TestDatabase closedYear(test::TestDatabase::Content::Demo);
    {
        // The connection lives only in this block and goes out of scope before the dialog opens
        // the same file.
        auto other = closedYear.connect("other");
        // Overwrites the numbering row if the demo data already has one for that key, and inserts
        // it otherwise.
        other->executeImmediate(
            "UPDATE OR INSERT INTO SORSZAM (FAJTA, EV, TELEPHELY, ELSO, UTOLSO) VALUES "
            "('VSZALLITO', '2025', '01', 1, 9) MATCHING (FAJTA, EV, TELEPHELY)");
        other->executeImmediate(
            "insert into FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, UGYFELKOD) values "
            "('EBS', 'R25', 1, 'I', 'N', 'V000001')");
    }
    const std::string path = closedYear.file().string();
    test::ScriptedDialogs dialogs;
    Talapbizfm& form = shown("V000001");
    // The answer has to be scripted before the click that asks for the file.
    dialogs.openFile(path);
    form.b_dbvalasztClick();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    const ui::FileDialogOptions& asked = dialogs.shown()[0].file;
    EXPECT_EQ(asked.filter, "GDB files (*.gdb)|*.GDB");
    EXPECT_EQ(asked.defaultExtension, "GDB");
    EXPECT_EQ(form.caption(), "Alapbizonylat kiválasztása innen:" + path);
    // Both queries must have moved to the second connection; a line query left on the main one
    // would look up R25 in the wrong database.
    EXPECT_EQ(&form.q_forgfejalapbiz.connection(), &td.regi);
    EXPECT_EQ(&form.q_forgsor1.connection(), &td.regi);
    EXPECT_EQ(listed(form), Lines{"R25"});

    // The same file chosen again (its name in other letters) is no new choice.
    std::string upper = path;
    // The cast to unsigned char is needed because toupper() is undefined for negative values,
    // which non-ASCII letters in a path can give.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    dialogs.openFile(upper);
    form.b_dbvalasztClick();
    EXPECT_EQ(listed(form), Lines{"R25"});

    struct Case {
        bool fromMain;
        Lines listed;
    };
    // The cases build on each other: the first fails to open a file while R25 is listed from the
    // other database, the second after returning to the main one. Each time the list from before
    // the attempt must remain.
    for (const Case& c : {Case{false, {"R25"}}, Case{true, {"SZ1", "SZ2", "SZ3", "SZX"}}}) {
        SCOPED_TRACE(c.fromMain);
        if (c.fromMain) form.b_zeribClick();
        const std::string missing = path + ".nincs";
        // The expected message contains the full path that was typed, so it is built from the same
        // string.
        dialogs.error("Másik adatbázis nem érhető el (" + missing + ")");
        form.e_masik->setText(QString::fromStdString(missing));
        form.b_masikClick();
        EXPECT_TRUE(dialogs.finished());
        EXPECT_EQ(listed(form), c.listed);
        form.q_forgfejalapbiz.Locate("BIZONYLAT", c.listed.front());
        // The lines below the documents must be open again too, not just the document list.
        EXPECT_EQ(form.q_forgsoralapbiz.Active(), true);
    }
    EXPECT_EQ(&form.q_sz_biztip.connection(), &td.db1);
    EXPECT_EQ(form.caption(), "Alapbizonylat kiválasztása");

    // A database on another server would receive the program's login: it is refused.
    for (const char* typed : {"rogue.example:/x.fdb", "a:/x.fdb"}) {
        SCOPED_TRACE(typed);
        // A single letter before the colon is refused just like a longer host name, and the main
        // connection and the plain caption stay as they were.
        dialogs.error(core::kOtherDatabaseRefused);
        form.e_masik->setText(QString::fromStdString(typed));
        form.b_masikClick();
        EXPECT_TRUE(dialogs.finished());
        EXPECT_EQ(&form.q_forgfejalapbiz.connection(), &td.db1);
        EXPECT_EQ(form.caption(), "Alapbizonylat kiválasztása");
    }
}
