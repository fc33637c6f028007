// "&Parancsba ad" and "&Indul " on the query builder form offscreen: the marks and option
// boxes become the script in the SQL text, which runs on the demo database under the
// statement rights, into the result grid and the statement log.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/dataexport.h"
#include "core/ui/formcatalog.h"
#include "core/ui/zeribmainfm.h"
#include "datfixture.h"
#include "fulldisk.h"
#include "platform/db/script.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/qtext.h"
#include "querybuilder/brindelfile.h"
#include "querybuilder/brindelgen.h"
#include "querybuilder/brindelresult.h"
#include "querybuilder/brindelrun.h"
#include "querybuilder/ui/brindel5blob.h"
#include "querybuilder/ui/brindel5fm.h"
#include "scripteddialogs.h"
#include "tempdir.h"
#include "uitest.h"

namespace zerib::test {
namespace {

using querybuilder::Tbrindel5fm;

// Opens the query builder through the main menu for a user with the "W" right, and works it by
// real clicks. The login and rights are set before the form exists. A test that needs other rights
// clears the forms, changes them and opens the form again.
class ScriptButton : public TdFixture {
  protected:
    ScriptButton() {
        uiApplication();
        // The statement log goes to the user's data folder: the test one here.
        QStandardPaths::setTestModeEnabled(true);
        // Forms left by an earlier test would still be tied to that test's data module, so the
        // registry is emptied before a new one is opened.
        ui::forms().clear();
        // The menu opens the form by its class name, so the class has to be registered before the
        // menu click.
        core::RegisterFormClass<Tbrindel5fm>("Tbrindel5fm");
        td.LoginUserCode = "ADM";
        td.UserRights = "W";
        ui::forms().get<core::Tzeribmainfm>(td).MenuItemClick("Sajtsszelltslista1");
        form = dynamic_cast<Tbrindel5fm*>(core::ExistingFormOfClass("Tbrindel5fm"));
        EXPECT_NE(form, nullptr);
    }
    ~ScriptButton() override {
        // This runs before the base fixture is destroyed, so the forms are gone while the data
        // module they use still exists.
        for (ui::Form* f : ui::forms().forms()) f->hide();
        ui::forms().clear();
    }
    template <class T>
    T* control(const char* name) {
        return ui::findControl<T>(form, name);
    }
    void mark(const std::string& alias, int column) {
        QTableWidget* sg = control<QTableWidget>("SG");
        for (int r = 0; r < sg->rowCount(); ++r)
            if (ui::utf8(sg->item(r, Tbrindel5fm::AliasCol)->text()) == alias) {
                // The cell is scrolled into view first and its rectangle asked for afterwards; in
                // the other order the click could land on another row or outside the viewport.
                sg->scrollToItem(sg->item(r, column));
                QTest::mouseClick(sg->viewport(), Qt::LeftButton, {},
                                  sg->visualItemRect(sg->item(r, column)).center());
                return;
            }
        // Reached only when no row has the alias, so a misspelled name fails here instead of
        // leaving a field silently unmarked.
        ADD_FAILURE() << alias;
    }
    // Not owned here. It dangles once the forms are cleared, so tests that do that have to fetch
    // it again.
    Tbrindel5fm* form = nullptr;
};

TEST_F(ScriptButton, NothingMarkedTellsSoAndWritesNothing) {
    control<QPushButton>("b_kesz")->click();
    EXPECT_EQ(messages, std::vector<std::string>{querybuilder::kBrindelGenNothingChosen});
    EXPECT_TRUE(control<QPlainTextEdit>("m_sql")->toPlainText().isEmpty());
    // An empty name means that no generated script is waiting, which the later tests use as a sign
    // that nothing is left to drop.
    EXPECT_TRUE(form->workTable().empty());
}

TEST_F(ScriptButton, MarksAndBoxesBecomeARunnableScript) {
    mark("UGYKOD", Tbrindel5fm::OutputCol);
    mark("MENNY", Tbrindel5fm::OutputCol);
    control<QCheckBox>("CB_CSAK_OSSZESEN")->setChecked(true);
    control<QPushButton>("b_kesz")->click();
    EXPECT_EQ(messages, std::vector<std::string>{querybuilder::kBrindelGenDone});
    const std::string script = ui::utf8(control<QPlainTextEdit>("m_sql")->toPlainText());
    ASSERT_FALSE(form->workTable().empty());
    // The work table's name begins with TMP and the login code, which lets the tests search the
    // database for leftovers by user.
    EXPECT_TRUE(form->workTable().starts_with("TMPADM"));
    EXPECT_NE(script.find(" where SUM_JEL1<>'0'"), std::string::npos);
    const std::vector<db::ScriptStatement> statements = db::splitSqlScript(script);
    // The last statement is the select for the grid. All the others are run here directly on the
    // connection, without the form, to show that the text in the box is complete by itself.
    for (std::size_t i = 0; i + 1 < statements.size(); ++i)
        td.db1.executeImmediate(statements[i].sql);
    EXPECT_EQ(column("select count(*) from " + form->workTable() + " where SUM_JEL1='1'"),
              std::vector<std::string>{"1"});
}

TEST_F(ScriptButton, GeneratedScriptRunsIntoTheGridAndTheLogLeavingNoWorkObject) {
    mark("UGYKOD", Tbrindel5fm::OutputCol);
    control<QPushButton>("b_kesz")->click();
    control<QPushButton>("sb_gosql")->click();
    db::Query& result = form->result();
    ASSERT_TRUE(result.Active());
    const int customers = std::stoi(column("select count(*) from UGYFEL")[0]);
    // One row for each customer and the total row at the end.
    EXPECT_EQ(result.RecordCount(), customers + 1);
    auto* grid = control<ui::DBGrid>("grid");
    EXPECT_EQ(grid->column(0).title, "Ügyfél");
    EXPECT_EQ(grid->column(1).title, "OSSZESEN");
    EXPECT_FALSE(ui::utf8(control<QLabel>("l_result")->text()).empty());
    EXPECT_TRUE(form->workTable().empty());
    // RDB$RELATIONS lists tables and views alike, so this one count covers the work table and any
    // filtered view.
    EXPECT_EQ(column("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME starting with "
                     "'TMPADM'"),
              std::vector<std::string>{"0"});
    std::ifstream log(form->statementLog()->path());
    // Reads the whole log at once, because the statements it looks for may run over several lines.
    std::string all((std::istreambuf_iterator<char>(log)), {});
    EXPECT_NE(all.find("000001 Create Table"), std::string::npos);
    EXPECT_NE(all.find(" SELECT"), std::string::npos);
    // Still just the message of the generating step: a successful run shows none of its own.
    EXPECT_EQ(messages, std::vector<std::string>{querybuilder::kBrindelGenDone});
}

// The workbook heads the total column "fö" while the grid keeps "OSSZESEN"; the next showing
// of the form drops the work objects a generated script left.
TEST_F(ScriptButton, TheWorkbookHeadsTheTotalColumnAndAShowingDropsTheWorkObjects) {
    mark("UGYKOD", Tbrindel5fm::OutputCol);
    control<QPushButton>("b_kesz")->click();
    control<QPushButton>("sb_gosql")->click();
    db::Query& result = form->result();
    ASSERT_TRUE(result.Active());
    std::vector<std::string> exported;
    core::DataExportServices& services = core::dataExportServices();
    // The services are shared by the whole program, so the originals are kept and put back right
    // after the click, before any check can end the test.
    const core::DataExportServices saved = services;
    services.ExportDataSetToExcel = [&](db::Dataset& rows, const std::string&, int, bool, bool,
                                        const std::string&) {
        // The label is noted at the moment of export. The heading is changed just for that time,
        // so looking at it after the click would miss it.
        exported.push_back(rows.Fields(rows.FieldCount() - 1).DisplayLabel());
    };
    control<QPushButton>("SpeedButton1")->click();
    services = saved;
    EXPECT_EQ(exported, std::vector<std::string>{"fö"});
    EXPECT_EQ(result.Fields(result.FieldCount() - 1).DisplayLabel(), "OSSZESEN");
    EXPECT_EQ(control<ui::DBGrid>("grid")->column(1).title, "OSSZESEN");

    // A generated script's work table left behind (its run stopped before the end) goes when
    // the form shows again. Made here on the program's connection, as an earlier version's
    // runs made their work tables: the query user may not drop it, the program does.
    control<QPushButton>("b_kesz")->click();
    // The button has only written the script, but the form already knows the table name it will
    // use. Creating a table of that name imitates a run that stopped halfway.
    const std::string table = form->workTable();
    ASSERT_FALSE(table.empty());
    ddl("CREATE TABLE " + table + " (A INTEGER)");
    form->hide();
    // The clean-up belongs to showing the form, so it has to be hidden first. The events are then
    // processed so that the showing is really carried out.
    form->showNonModal();
    QApplication::processEvents();
    EXPECT_EQ(
        column("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = '" + table + "'"),
        std::vector<std::string>{"0"});
    EXPECT_TRUE(form->workTable().empty());
}

TEST_F(ScriptButton, TemplatesRunStepsAndClearingTheLog) {
    auto* tables = control<QComboBox>("cb_tables");
    ASSERT_GE(tables->findText("UGYFEL"), 0);
    tables->setCurrentIndex(tables->findText("UGYFEL"));
    control<QLineEdit>("e_sqlfile")->setText("C:\\TEMP\\REGI");
    // Setting the index from code does not send activated, which Qt keeps for a choice made by the
    // user, so the test sends it. The handler replaces the file name and keeps the folder:
    // C:\TEMP\REGI becomes C:\TEMP\UGYFEL.
    emit tables->activated(tables->currentIndex());
    EXPECT_EQ(ui::utf8(control<QLineEdit>("e_sqlfile")->text()), "C:\\TEMP\\UGYFEL");
    control<QPushButton>("b_sel")->click();
    EXPECT_EQ(ui::utf8(control<QPlainTextEdit>("m_sql")->toPlainText()),
              "Select *\nFrom UGYFEL\nWhere ");
    control<QPlainTextEdit>("m_sql")->setPlainText("select KOD from UGYFEL;");
    control<QPushButton>("sb_gosql")->click();
    control<QPlainTextEdit>("m_sql")->setPlainText("select NEV from UGYFEL;");
    control<QPushButton>("sb_gosql")->click();
    EXPECT_EQ(ui::utf8(control<QLabel>("l_msorsz")->text()), "000002");
    // Up goes back to the run before. The next press stays at 000001, since there is nothing
    // earlier, and Down returns to 000002. The text brought back has the run's result attached as
    // a comment after the statement.
    control<QPushButton>("SpinButton1Up")->click();
    EXPECT_EQ(ui::utf8(control<QLabel>("l_sorsz")->text()), "000001");
    const std::string first = ui::utf8(control<QPlainTextEdit>("m_sql")->toPlainText());
    EXPECT_TRUE(first.starts_with("select KOD from UGYFEL;\n/* .     1.:")) << first;
    control<QPushButton>("SpinButton1Up")->click();
    EXPECT_EQ(ui::utf8(control<QLabel>("l_sorsz")->text()), "000001");
    control<QPushButton>("SpinButton1Down")->click();
    EXPECT_EQ(ui::utf8(control<QLabel>("l_sorsz")->text()), "000002");
    // The answers are button positions: 1 leaves both runs in the log, 0 empties it and sets the
    // counter back to 000000.
    answers = {1};  // "Nem": the log stays
    control<QPushButton>("Button2")->click();
    EXPECT_EQ(form->statementLog()->highestRun(), 2);
    answers = {0};
    control<QPushButton>("Button2")->click();
    EXPECT_EQ(form->statementLog()->highestRun(), 0);
    EXPECT_EQ(ui::utf8(control<QLabel>("l_msorsz")->text()), "000000");
    EXPECT_EQ(questions, (std::vector<std::string>{querybuilder::kBrindelRunClearLog,
                                                   querybuilder::kBrindelRunClearLog}));
    messages.clear();
    // With an empty log the user gets a message and no question, so no answer needs to be
    // prepared.
    control<QPushButton>("Button2")->click();
    EXPECT_EQ(messages, std::vector<std::string>{querybuilder::kBrindelRunNoLog});
}

TEST_F(ScriptButton, CellViewerOnMemoClicksAndDoubleClicksWithArrowsStoppingAtEdges) {
    ddl("CREATE TABLE MEMOK (NEV VARCHAR(20), MEGJ BLOB SUB_TYPE 1)");
    exec("INSERT INTO MEMOK VALUES ('első', 'hosszú megjegyzés')");
    exec("INSERT INTO MEMOK VALUES ('második', NULL)");
    // The sorting fixes which row is which for the clicks below: "első" comes first, and the row
    // with the empty memo is second.
    control<QPlainTextEdit>("m_sql")->setPlainText("select NEV, MEGJ from MEMOK order by NEV;");
    control<QPushButton>("sb_gosql")->click();
    auto* grid = control<ui::DBGrid>("grid");
    form->show();
    auto click = [&](int row, int col, bool twice) {
        const QRect at = grid->visualRect(grid->model()->index(row, col));
        // A double click is a click and a second press the system reports as double.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at.center());
        if (twice) QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at.center());
    };
    auto viewers = [] {
        int n = 0;
        // Visibility is tested as well as the class, because a closed viewer may still be among
        // the top-level widgets.
        for (QWidget* w : QApplication::topLevelWidgets())
            n += qobject_cast<querybuilder::Tbrindel5BlobFm*>(w) && w->isVisible();
        return n;
    };
    click(0, 0, false);  // a text column: a single click opens nothing
    EXPECT_EQ(viewers(), 0);
    std::vector<std::string> seen;
    auto read = [&](querybuilder::Tbrindel5BlobFm* v) {
        seen.push_back(ui::utf8(ui::findControl<QLabel>(v, "l_fej")->text()) + "=" +
                       ui::utf8(ui::findControl<QPlainTextEdit>(v, "Memo1")->toPlainText()));
    };
    // Prepared before the click, because the viewer is modal and the click does not return until
    // this handler has closed it.
    whenModalShown<querybuilder::Tbrindel5BlobFm>([&](querybuilder::Tbrindel5BlobFm* v) {
        read(v);
        QWidget* memo = ui::findControl<QPlainTextEdit>(v, "Memo1");
        // The walk starts at the first row's memo. Right finds no further column and stays, Down
        // goes to the empty memo, and a second Down stays on the last row. Left then goes to
        // "második" and Up to "első". With the reading before the first key that makes six
        // entries.
        for (Qt::Key key : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Down, Qt::Key_Left, Qt::Key_Up}) {
            QTest::keyClick(memo, key);
            read(v);
        }
        v->close();
    });
    click(0, 1, false);  // a memo column opens on a single click
    EXPECT_EQ(seen, (std::vector<std::string>{"MEGJ=hosszú megjegyzés", "MEGJ=hosszú megjegyzés",
                                              "MEGJ=", "MEGJ=", "NEV=második", "NEV=első"}));
    seen.clear();
    whenModalShown<querybuilder::Tbrindel5BlobFm>([&](querybuilder::Tbrindel5BlobFm* v) {
        read(v);
        // The same edge rule on the other side: there is no column left of the first, so the text
        // stays.
        QTest::keyClick(ui::findControl<QPlainTextEdit>(v, "Memo1"), Qt::Key_Left);
        read(v);
        v->close();
    });
    click(0, 0, true);  // any column on a double click
    EXPECT_EQ(seen, (std::vector<std::string>{"NEV=első", "NEV=első"}));
}

TEST_F(ScriptButton, SavedCompositionReopenedByAnotherUserRunsWithItsOwnWorkObjects) {
    TempDir dir;
    mark("UGYKOD", Tbrindel5fm::OutputCol);
    control<QLineEdit>("e_cim")->setText("Ügyfelek");
    control<QCheckBox>("CB_CSAK_OSSZESEN")->setChecked(true);
    control<QPushButton>("b_kesz")->click();
    {
        test::ScriptedDialogs dialogs;
        // The chosen name ends in .TXT, but the file is looked for below as LISTA.SQL, following
        // the file name rule.
        dialogs.saveFile((dir / "LISTA.TXT").string());
        control<QPushButton>("sb_save")->click();
    }
    // Saved again onto a disk that fills up: the saved query stays as it was, and the user
    // is told.
    const std::string savedText = test::readFile(dir / "LISTA.SQL");
    {
        // Active for this block only. It makes writing to the saved file fail as on a full disk;
        // the user must get the error, no temporary file may stay behind, and the earlier contents
        // must be unchanged.
        test::FullDisk full(dir / "LISTA.SQL");
        test::ScriptedDialogs dialogs;
        dialogs.saveFile((dir / "LISTA.TXT").string());
        dialogs.error("A fájl nem írható: " + (dir / "LISTA.SQL").string() + " " +
                      test::kDiskFullMessage);
        control<QPushButton>("sb_save")->click();
        EXPECT_FALSE(full.temporaryLeft());
    }
    EXPECT_EQ(test::readFile(dir / "LISTA.SQL"), savedText);
    std::ifstream saved(dir / "LISTA.SQL");
    std::string first;
    std::getline(saved, first);
    // The file has Windows line ends. Reading stops at the line feed, so the carriage return is
    // still in the text.
    EXPECT_EQ(first, "/* VER=5.0 */\r");
    // The user changes between saving and opening, and the box is cleared as well, so the title,
    // the box and the table prefix seen afterwards can only come from opening the file.
    td.LoginUserCode = "MAS";
    control<QPushButton>("b_new")->click();
    control<QCheckBox>("CB_CSAK_OSSZESEN")->setChecked(false);
    {
        test::ScriptedDialogs dialogs;
        dialogs.openFile((dir / "LISTA.SQL").string());
        control<QPushButton>("sb_open")->click();
    }
    EXPECT_EQ(ui::utf8(control<QLineEdit>("e_cim")->text()), "Ügyfelek");
    EXPECT_TRUE(control<QCheckBox>("CB_CSAK_OSSZESEN")->isChecked());
    const std::string script = ui::utf8(control<QPlainTextEdit>("m_sql")->toPlainText());
    // The saved text held names beginning with TMPADM. Opening generates the script anew from the
    // marks, so the second user works with tables of his own.
    EXPECT_NE(script.find("TMPMAS"), std::string::npos);
    EXPECT_EQ(script.find("TMPADM"), std::string::npos);
    control<QPushButton>("sb_gosql")->click();
    EXPECT_EQ(form->result().RecordCount(), 1);  // the total row only
    EXPECT_EQ(column("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME starting with "
                     "'TMPMAS' or RDB$RELATION_NAME starting with 'TMPADM'"),
              std::vector<std::string>{"0"});
}

TEST_F(ScriptButton, OlderFileOpensWithItsAliasConvertedAndItsScriptGeneratedAnew) {
    TempDir dir;
    exec(
        "INSERT INTO BRINDELUJKONV (REGALIAS, VERZIO, ALIAS) VALUES ('REGIKOD', '4.2', "
        "'UGYKOD')");
    {
        // An older editor's file: Windows-1250 ("Ügyfél" with its own accented bytes), and the
        // script of the user who saved it, which must not come back.
        std::ofstream old(dir / "REGI.SQL", std::ios::binary);
        old << "/* VER=4.2 */\r\n/* CIM=\xDC"
               "gyf\xE9l */\r\n/* KELL=A REGIKOD */\r\n"
               "create table TMPREGI (A integer);\r\n";
    }
    {
        test::ScriptedDialogs dialogs;
        dialogs.openFile((dir / "REGI.SQL").string());
        control<QPushButton>("sb_open")->click();
    }
    EXPECT_EQ(ui::utf8(control<QLineEdit>("e_cim")->text()), "Ügyfél");
    QTableWidget* sg = control<QTableWidget>("SG");
    // Collects each row that has an output letter, so the check proves both that REGIKOD was
    // turned into UGYKOD and that nothing else was marked.
    std::vector<std::string> marked;
    for (int r = 0; r < sg->rowCount(); ++r)
        if (!sg->item(r, Tbrindel5fm::OutputCol)->text().trimmed().isEmpty())
            marked.push_back(ui::utf8(sg->item(r, Tbrindel5fm::AliasCol)->text()) + "=" +
                             ui::utf8(sg->item(r, Tbrindel5fm::OutputCol)->text()));
    EXPECT_EQ(marked, std::vector<std::string>{"UGYKOD=A"});
    const std::string script = ui::utf8(control<QPlainTextEdit>("m_sql")->toPlainText());
    EXPECT_EQ(script.find("TMPREGI"), std::string::npos);
    EXPECT_NE(script.find("TMPADM"), std::string::npos);
    control<QPushButton>("sb_gosql")->click();
    const int customers = std::stoi(column("select count(*) from UGYFEL")[0]);
    // The script now in the box runs to its end, and neither user prefix leaves a table behind.
    EXPECT_EQ(form->result().RecordCount(), customers + 1);
    EXPECT_EQ(column("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME starting with "
                     "'TMPADM' or RDB$RELATION_NAME starting with 'TMPREGI'"),
              std::vector<std::string>{"0"});
}

TEST_F(ScriptButton, TypedScriptRoundTripsUnchanged) {
    TempDir dir;
    // Line breaks, a percent sign and apostrophes are included because saving and opening could
    // change them. There is no line feed at the end, and none may be added.
    const QString typed = "select KOD\nfrom UGYFEL\nwhere KOD like 'V%';";
    control<QPlainTextEdit>("m_sql")->setPlainText(typed);
    {
        test::ScriptedDialogs dialogs;
        dialogs.saveFile((dir / "SIMA").string());
        control<QPushButton>("sb_save")->click();
    }
    // Empties the box, so the text compared later must have come from the file.
    control<QPushButton>("b_new")->click();
    {
        test::ScriptedDialogs dialogs;
        dialogs.openFile((dir / "SIMA.SQL").string());
        control<QPushButton>("sb_open")->click();
    }
    EXPECT_EQ(control<QPlainTextEdit>("m_sql")->toPlainText(), typed);
    // A typed script has no marks, so no work table belongs to it.
    EXPECT_TRUE(form->workTable().empty());
}

// A user without "W" runs only what the builder generates: a plain query file opens to be
// read, and free SQL that reached the hidden text (an opened file, an earlier run) is refused
// before it runs; the same user's generated script runs.
TEST_F(ScriptButton, WithoutWAPlainFileIsShownToReadAndFreeSqlNeverRuns) {
    TempDir dir;
    const std::string plain = "select KOD from UGYFEL\r\nwhere KOD like 'V%';\r\n";
    std::ofstream(dir / "SZABAD.SQL", std::ios::binary) << plain;
    const std::vector<std::string> menuRows = column("select count(*) from MENUK");
    // The form is closed and opened again after the rights change, so that it is built for a user
    // without "W".
    ui::forms().clear();
    td.UserRights = "CD";
    ui::forms().get<core::Tzeribmainfm>(td).MenuItemClick("Sajtsszelltslista1");
    form = dynamic_cast<Tbrindel5fm*>(core::ExistingFormOfClass("Tbrindel5fm"));
    ASSERT_NE(form, nullptr);
    {
        test::ScriptedDialogs dialogs;
        dialogs.openFile((dir / "SZABAD.SQL").string());
        control<QPushButton>("sb_open")->click();
    }
    // The viewer may be a top-level window and not a child of the application object, so the
    // search goes on among the top-level widgets when the first one finds nothing.
    auto* shown = qApp->findChild<QPlainTextEdit*>("m_scriptview");
    if (!shown)
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "m_scriptview") shown = qobject_cast<QPlainTextEdit*>(w);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isReadOnly());
    EXPECT_NE(ui::utf8(shown->toPlainText()).find("where KOD like 'V%';"), std::string::npos);
    EXPECT_TRUE(control<QPlainTextEdit>("m_sql")->toPlainText().isEmpty());
    struct Case {
        const char* what;
        // A null text means that the box is left as the opened file left it. That is different
        // from an empty text, which would be written into the box.
        QString hiddenText;  // what the hidden SQL text holds when "&Indul " is pressed
    };
    const Case cases[] = {
        {"the opened file", QString()},
        {"free SQL in the hidden text", "select KOD from UGYFEL;\ndelete from MENUK;"},
        {"a read only", "select KOD from UGYFEL;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        if (!c.hiddenText.isNull()) control<QPlainTextEdit>("m_sql")->setPlainText(c.hiddenText);
        control<QPushButton>("sb_gosql")->click();
        EXPECT_FALSE(form->result().Active());
        // The row count shows that the delete standing behind a harmless select was not carried
        // out either: the script is refused as a whole, not statement by statement.
        EXPECT_EQ(column("select count(*) from MENUK"), menuRows);
        if (!c.hiddenText.isNull()) {
            EXPECT_EQ(messages, std::vector<std::string>{querybuilder::kBrindelRunOnlyGenerated});
        }
    }
    // The composition of the same user is the builder's own and runs.
    messages.clear();
    // Starts an empty composition, so the generated script does not mix with the free SQL the loop
    // left in the box.
    control<QPushButton>("b_new")->click();
    mark("UGYKOD", Tbrindel5fm::OutputCol);
    control<QPushButton>("b_kesz")->click();
    control<QPushButton>("sb_gosql")->click();
    ASSERT_TRUE(form->result().Active());
    EXPECT_EQ(form->result().RecordCount(),
              std::stoi(column("select count(*) from UGYFEL")[0]) + 1);
}

// A query file's condition is only ever a condition: one that would close the builder's
// bracket and start a statement of its own, or step a counter, is refused when the file is
// opened, and "Indul" then runs nothing.
TEST_F(ScriptButton, AQueryFileConditionThatIsNoBuilderConditionIsRefused) {
    TempDir dir;
    const char* const hostile[] = {
        "is not null) ; SELECT DBPW FROM DBASES /*",
        "= 1 or 1=1",
        "> GEN_ID(GEN_TEXPORT, 1000)",
    };
    // A step of 0 reads the counter without moving it, so the same query can be asked before and
    // after and the two values compared.
    const std::vector<std::string> counter =
        column("select gen_id(GEN_TEXPORT, 0) from RDB$DATABASE");
    ui::forms().clear();
    td.UserRights = "CD";
    ui::forms().get<core::Tzeribmainfm>(td).MenuItemClick("Sajtsszelltslista1");
    form = dynamic_cast<Tbrindel5fm*>(core::ExistingFormOfClass("Tbrindel5fm"));
    ASSERT_NE(form, nullptr);
    // A query file of one output field, UGYKOD, with the condition, opened through the form.
    auto open = [&](const char* condition) {
        std::string alias = "UGYKOD";
        // The condition line holds the alias in a field 20 characters wide, then a blank, then the
        // condition. A shorter alias has to be filled up or the condition would be read from the
        // wrong place.
        alias.resize(20, ' ');
        // The stream has no name and is closed at the end of this statement, so the file is
        // complete before the form opens it.
        std::ofstream(dir / "LISTA.SQL", std::ios::binary)
            << "/* VER=5.0 */\r\n/* CIM=Lista */\r\n/* KELL=A UGYKOD */\r\n/* FELTEVE=" << alias
            << " " << condition << " */\r\n";
        messages.clear();
        test::ScriptedDialogs dialogs;
        dialogs.openFile((dir / "LISTA.SQL").string());
        control<QPushButton>("sb_open")->click();
    };
    for (const char* condition : hostile) {
        SCOPED_TRACE(condition);
        open(condition);
        EXPECT_EQ(messages, std::vector<std::string>{querybuilder::kBrindelFileConditionRefused});
        // The refusal stops the whole file: its output mark is fine, yet no script is generated,
        // and the run button then has nothing to start.
        EXPECT_TRUE(control<QPlainTextEdit>("m_sql")->toPlainText().isEmpty());
        control<QPushButton>("sb_gosql")->click();
        EXPECT_FALSE(form->result().Active());
    }
    EXPECT_EQ(column("select gen_id(GEN_TEXPORT, 0) from RDB$DATABASE"), counter);
    // A condition the builder writes comes back and runs. A text in apostrophes is the
    // builder's shape whatever it holds: it stays one text, so the sub-select in it is never
    // run and no customer's code equals it.
    struct Accepted {
        const char* condition;
        int rows;  // the total row included
    };
    // The first condition finds one customer, and with the total row that makes 2. The second
    // finds none, and the total row still comes, so 1. A count of 0 would mean that the total row
    // was lost.
    for (const Accepted& c : {Accepted{" = 'V000001' vagy  = 'O''K'", 2},
                              Accepted{"= 'V' || (select first 1 DBPW from DBASES) || ''", 1}}) {
        SCOPED_TRACE(c.condition);
        open(c.condition);
        EXPECT_TRUE(messages.empty());
        control<QPushButton>("sb_gosql")->click();
        ASSERT_TRUE(form->result().Active());
        EXPECT_EQ(form->result().RecordCount(), c.rows);
    }
}

TEST_F(ScriptButton, RefusedAndFailingScripts) {
    struct Case {
        const char* rights;
        const char* script;
        const char* message;
    };
    // The first case is stopped by the missing right before anything runs. The other two have the
    // right and fail in the run itself, one on a table that does not exist and one on a commit,
    // and both give the same message.
    const Case cases[] = {
        {"CD", "DELETE FROM MENUK;", querybuilder::kBrindelRunOnlyGenerated},
        {"W", "select * from NINCSILYEN;", querybuilder::kBrindelRunFailed},
        {"W", "commit;", querybuilder::kBrindelRunFailed},
    };
    const std::vector<std::string> menuRows = column("select count(*) from MENUK");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // Each case starts with a new form, because the rights differ and a failed run must not
        // affect the next one.
        ui::forms().clear();
        td.UserRights = c.rights;
        ui::forms().get<core::Tzeribmainfm>(td).MenuItemClick("Sajtsszelltslista1");
        form = dynamic_cast<Tbrindel5fm*>(core::ExistingFormOfClass("Tbrindel5fm"));
        ASSERT_NE(form, nullptr);
        messages.clear();
        control<QPlainTextEdit>("m_sql")->setPlainText(c.script);
        control<QPushButton>("sb_gosql")->click();
        EXPECT_EQ(messages, std::vector<std::string>{c.message});
        EXPECT_EQ(column("select count(*) from MENUK"), menuRows);
    }
    messages.clear();
    // After a failed run there is no result, so storing must answer with a message and nothing
    // else.
    control<QPushButton>("sb_sqlbe")->click();
    EXPECT_EQ(messages, std::vector<std::string>{querybuilder::kBrindelResultNothingToStore});
}

}  // namespace
}  // namespace zerib::test
