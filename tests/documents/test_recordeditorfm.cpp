/*
 * Tests the editor that turns the fields of a query into line edits, called through the functions
 * of core after documents has registered it. A test builds the edits in the scroll box and may
 * then fill them from the opened query, save them through the update and clear them; the edits,
 * found by field name, carry the data between these steps. Rows of VEZERLO for the module decide
 * the fields and captions, and without such rows the columns of the query do.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/recordeditorservices.h"
#include "datfixture.h"
#include "documents/ui/recordeditor.h"
#include "platform/db/statement.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/scrollbox.h"
#include "uitest.h"

using namespace zerib;

namespace {

// The editor of module TREDIT over a table of its own; the demo's return row (AFAKELT, a date
// with VISSZARU 'I') joins every module that has rows.
class RecordEditorTest : public test::TdFixture {
  protected:
    RecordEditorTest() {
        ddl("CREATE TABLE TREDIT (A VARCHAR(3) NOT NULL, B INTEGER, NEV VARCHAR(20), "
            "KOMMENT VARCHAR(40), JELSZO VARCHAR(10), ERTEK DOUBLE PRECISION, AFAKELT "
            "VARCHAR(10))");
        exec("INSERT INTO TREDIT VALUES ('K1', 1, 'Első', NULL, 'titok', 2.5, NULL)");
        query.SQL().Assign({"Select * From", "TREDIT"});
        box.resize(900, 600);
    }
    // B and ERTEK get no row, so they drop out of the editor. VISSZARU 'N' on A keeps that field
    // out of the editor built for a return.
    void addRows() {
        exec(
            "INSERT INTO VEZERLO (MODUL, SORREND, MEGNEVEZES, MEZO, VISSZARU) VALUES "
            "('TREDIT', 20, 'Kód', 'A', 'N')");
        exec(
            "INSERT INTO VEZERLO (MODUL, SORREND, MEGNEVEZES, MEZO, OSZLOPNEV) VALUES "
            "('TREDIT', 30, 'Név', 'NEV', 'Neve')");
        exec(
            "INSERT INTO VEZERLO (MODUL, SORREND, MEGNEVEZES, MEZO) VALUES "
            "('TREDIT', 40, 'Megjegyzés', 'KOMMENT')");
        exec(
            "INSERT INTO VEZERLO (MODUL, SORREND, MEGNEVEZES, MEZO, PWDCHAR) VALUES "
            "('TREDIT', 50, 'Jelszó', 'JELSZO', 'I')");
    }
    int build(const std::string& extra) {
        return core::BuildFieldEditor(td, box, "TREDIT", query, &grid, &captions, &fieldNames,
                                      extra);
    }
    QLineEdit* edit(const std::string& field) { return box.findComponent<QLineEdit>("E_" + field); }
    // A field without an edit counts as not writable, so a null pointer is not followed.
    bool writable(const std::string& field) {
        QLineEdit* e = edit(field);
        return e && e->isEnabled() && !e->isReadOnly();
    }

    // Starts the test with an empty set of services: build() throws until RegisterRecordEditor has
    // been called.
    core::RecordEditorServicesInstallation services{{}};
    // The widgets below need the application object first.
    ui::Application& application = test::uiApplication();
    db::Query query{td.db1, "q_tredit"};
    ui::ScrollBox box;
    ui::DBGrid grid;
    std::vector<std::string> captions;
    std::vector<std::string> fieldNames;
};

TEST_F(RecordEditorTest, CoreReachesTheEditorOnlyOnceRegistered) {
    EXPECT_THROW(build(""), std::logic_error);
    documents::RegisterRecordEditor();
    EXPECT_EQ(build(""), 7);
}

TEST_F(RecordEditorTest, WithoutRowsEveryFieldOfTheQueryIsEdited) {
    documents::RegisterRecordEditor();
    EXPECT_EQ(build(""), 7);
    EXPECT_EQ(fieldNames,
              (std::vector<std::string>{"A", "B", "NEV", "KOMMENT", "JELSZO", "ERTEK", "AFAKELT"}));
    EXPECT_EQ(captions, fieldNames);
    for (const std::string& field : fieldNames) EXPECT_TRUE(writable(field)) << field;
    // 3 is the length of the VARCHAR(3) column; the numeric columns have limits of their own, 10
    // for the integer and 15 for the double.
    EXPECT_EQ(edit("A")->maxLength(), 3);
    EXPECT_EQ(edit("B")->maxLength(), 10);
    EXPECT_EQ(edit("ERTEK")->maxLength(), 15);
    EXPECT_EQ(edit("A")->palette().color(QPalette::Base), QColor(Qt::yellow));
    EXPECT_NE(edit("NEV")->palette().color(QPalette::Base), QColor(Qt::yellow));
    EXPECT_EQ(core::recordEditorServices().BuildFieldEditor ? 1 : 0, 1);
}

TEST_F(RecordEditorTest, RowsDecideTheFieldsAndAReturnEditsOnlyItsOwn) {
    documents::RegisterRecordEditor();
    addRows();
    struct Case {
        const char* extra;
        std::vector<std::string> built;
        std::vector<std::string> writable;
    };
    // AFAKELT is built although addRows gives it no row. With "VS" the field A is missing, while
    // NEV and JELSZO are built but locked.
    const std::vector<Case> cases{
        // The return row's date is filled through its button.
        {"", {"AFAKELT", "A", "NEV", "KOMMENT", "JELSZO"}, {"A", "NEV", "KOMMENT", "JELSZO"}},
        {"VS", {"AFAKELT", "NEV", "KOMMENT", "JELSZO"}, {"AFAKELT", "KOMMENT"}},
    };
    // Both cases build into the same box. A exists after the first and must be gone after the
    // second, so a build has to replace the edits of the one before.
    for (const Case& c : cases) {
        build(c.extra);
        std::vector<std::string> built;
        std::vector<std::string> writableFields;
        for (const std::string field : {"AFAKELT", "A", "NEV", "KOMMENT", "JELSZO"}) {
            if (edit(field)) built.push_back(field);
            if (writable(field)) writableFields.push_back(field);
        }
        EXPECT_EQ(built, c.built) << c.extra;
        EXPECT_EQ(writableFields, c.writable) << c.extra;
        // A password shows stars and stays out of the grid.
        EXPECT_EQ(edit("JELSZO")->echoMode(), QLineEdit::Password);
        EXPECT_EQ(std::count(fieldNames.begin(), fieldNames.end(), "JELSZO"), 0);
        EXPECT_EQ(grid.columnOfField("JELSZO"), -1);
        EXPECT_EQ(edit("NEV")->maxLength(), 20);
    }
    // Left by the last build, the one with "VS". "Neve" comes from OSZLOPNEV, not from MEGNEVEZES;
    // KOMMENT has no OSZLOPNEV and shows its field name.
    EXPECT_EQ(captions, (std::vector<std::string>{"AFAKELT", "Neve", "KOMMENT"}));
    // The list does not depend on the last build: A and JELSZO are in it too. A module without
    // rows gives "*", which suits a select of all columns.
    EXPECT_EQ(core::VezerloFieldList(td, "TREDIT"), "AFAKELT,A,NEV,KOMMENT,JELSZO");
    EXPECT_EQ(core::VezerloFieldList(td, "NINCS"), "*");
}

TEST_F(RecordEditorTest, TheRowGoesIntoTheEditsAndBackThroughTheUpdate) {
    documents::RegisterRecordEditor();
    db::Query insert{td.db1, "qi"};
    db::Query update{td.db1, "qu"};
    db::Query remove{td.db1, "qd"};
    core::BuildDmlQueries(query, insert, update, "A", remove);
    build("");
    query.Open();
    core::FillFieldEditor(query, box);
    EXPECT_EQ(ui::utf8(edit("NEV")->text()), "Első");
    EXPECT_EQ(ui::utf8(edit("ERTEK")->text()), "2.5");
    edit("NEV")->setText(ui::qs("Átírt"));
    // A decimal comma is accepted: 12,5 is stored as 12.5, and times 10 it reads back as the
    // integer 125.
    edit("ERTEK")->setText("12,5");
    std::string mode = "update";
    EXPECT_TRUE(core::SaveFieldEditor(td, query, update, insert, mode, box));
    EXPECT_EQ(column("Select NEV || '/' || Cast(ERTEK * 10 as Integer) From TREDIT"),
              (std::vector<std::string>{"Átírt/125"}));

    // A statement that is not a SELECT takes the edits as its parameters.
    remove.ParamByName("A").SetAsString("?");
    core::ApplyEditorsToQuery(remove, box);
    // The parameter held "?" before, so K1 can only have come from the edit of A.
    EXPECT_EQ(remove.ParamByName("A").AsString(), "K1");

    // Empties the texts but keeps the widgets, so the edit can still be looked up afterwards.
    core::ClearFieldEditor(box);
    EXPECT_TRUE(edit("NEV")->text().isEmpty());
}

}  // namespace
