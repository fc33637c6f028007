/*
 * Runs the data-aware edits, grid and navigator against a real table, from the typed key to the
 * stored row. SetUp fills the table, opens the query, hooks its events and binds the form. A post
 * or delete goes through BeforePost or BeforeDelete into write, which applies the matching
 * statement; stored then reads the table with a statement of its own, so a test sees what was
 * really written. A refused write shows an error and throws SilentAbort. The last test uses its
 * own table, query and grid to check column widths.
 */
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QImage>
#include <QTest>
#include <QToolButton>

#include <map>

#include "platform/db/errors.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/ui/application.h"
#include "platform/ui/events.h"
#include "sampleform.h"
#include "scripteddialogs.h"
#include "testdb.h"
#include "uitest.h"

using namespace zerib;
using zerib::test::ScriptedDialogs;
using zerib::test::Tmintafm;

namespace {

// The sample form over an editable list of sites, written row by row through its update
// statements as the system's editable lists are.
class DataControlsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        conn->executeImmediate(
            "CREATE TABLE UI_TELEP (KOD VARCHAR(2) NOT NULL PRIMARY KEY, NEV VARCHAR(30), "
            "MEGJ BLOB SUB_TYPE 1, AR DOUBLE PRECISION)");
        // MEGJ is left out, so the memo of every row starts as NULL. The statement is prepared
        // once and run again with new parameters for each row.
        db::Statement ins(*conn, "INSERT INTO UI_TELEP (KOD, NEV, AR) VALUES (:kod, :nev, :ar)");
        for (const auto& [kod, nev, ar] : {std::tuple{"01", "Központ", 1234.5},
                                           {"02", "Győr", 10.0},
                                           {"03", "Szeged", 0.25},
                                           {"04", "Pécs", 7.0}}) {
            ins.setParam("kod", kod);
            ins.setParam("nev", nev);
            ins.setParam("ar", ar);
            ins.execute();
        }
        q.SQL().Assign({"SELECT KOD, NEV, MEGJ, AR FROM UI_TELEP", "ORDER BY KOD"});
        // KOD can itself be edited, so the row is looked up by OLD_KOD, the key as it was before
        // the change. With the new value the update would miss its row or hit another one.
        u.ModifySQL().Assign({"UPDATE UI_TELEP SET KOD = :KOD, NEV = :NEV, MEGJ = :MEGJ, AR = :AR",
                              "WHERE KOD = :OLD_KOD"});
        u.InsertSQL().Assign(
            {"INSERT INTO UI_TELEP (KOD, NEV, MEGJ, AR)", "VALUES (:KOD, :NEV, :MEGJ, :AR)"});
        u.DeleteSQL().Assign({"DELETE FROM UI_TELEP WHERE KOD = :OLD_KOD"});
        q.SetUpdateObject(&u);
        q.SetCachedUpdates(true);
        // An insert and a modification arrive through the same event, and only the state of the
        // dataset tells them apart. Deleting has an event of its own.
        q.BeforePost = [this](db::Dataset& d) {
            write(d.State() == db::DatasetState::Insert ? db::UpdateKind::Insert
                                                        : db::UpdateKind::Modify);
        };
        q.BeforeDelete = [this](db::Dataset&) { write(db::UpdateKind::Delete); };
        q.Open();
        // The form must be created before bind, and it is shown last so that it appears with the
        // first row already in its controls.
        form.create();
        form.bind(&q);
        test::showActive(&form);
    }
    void TearDown() override { app.setExceptionHandler({}); }

    // The row-write protocol: a failed write is told and stops the post silently.
    void write(db::UpdateKind kind) {
        try {
            u.Apply(kind);
        } catch (const db::EngineError& e) {
            ui::dialogs().showError("A tétel nem tárolható.");
            // Throwing out of the before-event keeps the dataset from completing the post or
            // delete. A silent abort is used because the user has already been told.
            throw SilentAbort();
        }
    }
    std::string stored(const std::string& kod, const std::string& column) {
        // The column name is joined into the text because an SQL parameter can stand only for a
        // value. The key does go in as a parameter.
        db::Statement s(*conn, "SELECT " + column + " FROM UI_TELEP WHERE KOD = :kod");
        s.setParam("kod", kod);
        s.open();
        // A missing row gives "(nincs)", so a test can tell a deleted row from one with an empty
        // column.
        return s.fetch() ? s.value(0).asString() : "(nincs)";
    }
    std::vector<std::string> kods(const std::vector<db::Bookmark>& marks) {
        // Bookmarks mean nothing to a reader of a failed test, so they are turned into codes. A
        // bookmark that belongs to no present row comes out as an empty text and spoils the
        // comparison.
        std::map<db::Bookmark, std::string> byMark;
        for (int row = 0; row < q.rowCount(); ++row)
            byMark[q.bookmarkAt(row)] = q.valueAt(row, q.FieldByName("KOD").Index()).asString();
        std::vector<std::string> out;
        for (db::Bookmark b : marks) out.push_back(byMark[b]);
        return out;
    }
    void clickCell(int row, int column, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        ui::DBGrid* grid = form.DBGrid1;
        // Mouse events of an item view go to its viewport, and visualRect gives coordinates in
        // that viewport.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, mods,
                          grid->visualRect(grid->model()->index(row, column)).center());
    }
    void select(ui::DBEdit* edit) {
        edit->setFocus();
        // With everything selected, the first typed letter replaces the old text instead of adding
        // to it.
        edit->selectAll();
    }

    // The order matters, as members are destroyed from the last to the first: the form goes before
    // the query it shows, the query before its update object and connection, and the connection
    // before the database.
    ui::Application& app = test::uiApplication();
    test::TestDatabase database;
    std::unique_ptr<db::Connection> conn = database.connect();
    db::UpdateSql u;
    db::Query q{*conn, "q_telep"};
    Tmintafm form;
};

TEST_F(DataControlsTest, TypedTextIsPostedToTheDatabaseRow) {
    // The form is the parent and frees this edit. Since the form is already on the screen, a child
    // added now stays hidden until show is called.
    auto* ar = new ui::DBEdit(&form);
    ar->setDataSource(form.ds_torzs);
    ar->setDataField("AR");
    ar->show();
    EXPECT_EQ(form.DBE_NEV->text(), QStringLiteral("Központ"));

    select(form.DBE_NEV);
    test::typeText(form.DBE_NEV, "Kőszeg Ű");
    // Typing alone has put the dataset into Edit; nothing called for it explicitly.
    EXPECT_EQ(q.State(), db::DatasetState::Edit);
    form.M_MEGJ->setFocus();
    test::typeText(form.M_MEGJ, "Főtér 1.");
    select(ar);
    // The amount is shown with the separator of the locale, while the value read back from the
    // table below has a point.
    EXPECT_EQ(ar->text(), QStringLiteral("1234") + ui::decimalSeparator() + QStringLiteral("5"));
    test::typeText(ar,
                   ui::utf8(QStringLiteral("99") + ui::decimalSeparator() + QStringLiteral("5")));
    // The edit still has the focus: the post itself collects what it holds.
    form.navi->click(ui::NavigateButton::Post);

    EXPECT_EQ(q.State(), db::DatasetState::Browse);
    EXPECT_EQ(stored("01", "NEV"), "Kőszeg Ű");
    EXPECT_EQ(stored("01", "MEGJ"), "Főtér 1.");
    EXPECT_EQ(stored("01", "AR"), "99.5");
    // The grid must show the new name after the post without the query being opened again.
    EXPECT_EQ(form.DBGrid1->model()->index(0, 1).data().toString(), QStringLiteral("Kőszeg Ű"));
}

TEST_F(DataControlsTest, WithoutAutoEditTypingWaitsForAnExplicitEdit) {
    form.ds_torzs->setAutoEdit(false);
    select(form.DBE_NEV);
    // With automatic editing off the key is swallowed: neither the text nor the state of the
    // dataset changes.
    test::typeText(form.DBE_NEV, "x");
    EXPECT_EQ(form.DBE_NEV->text(), QStringLiteral("Központ"));
    EXPECT_EQ(q.State(), db::DatasetState::Browse);

    form.navi->click(ui::NavigateButton::Edit);
    select(form.DBE_NEV);
    test::typeText(form.DBE_NEV, "Eger");
    EXPECT_EQ(form.DBE_NEV->text(), QStringLiteral("Eger"));
    // Rows are written only on post, so a cancel has nothing to undo in the table and only the
    // displayed text goes back.
    form.navi->click(ui::NavigateButton::Cancel);
    EXPECT_EQ(form.DBE_NEV->text(), QStringLiteral("Központ"));
    EXPECT_EQ(stored("01", "NEV"), "Központ");
}

TEST_F(DataControlsTest, AFailedPostKeepsTheRowInEditWithWhatWasTyped) {
    ScriptedDialogs dialogs;
    dialogs.error("A tétel nem tárolható.");
    // The second row is edited because its new code, "01", is already taken by the first. The
    // primary key then refuses the update, and write turns the engine's error into the scripted
    // message.
    q.Next();
    select(form.DBE_KOD);
    // The declared size of the column limits typing.
    test::typeText(form.DBE_KOD, "013");
    EXPECT_EQ(form.DBE_KOD->text(), QStringLiteral("01"));
    form.navi->click(ui::NavigateButton::Post);
    // The row stays in Edit after the refusal, so the user can correct the code without typing
    // everything again.
    EXPECT_EQ(q.State(), db::DatasetState::Edit);
    EXPECT_EQ(form.DBE_KOD->text(), QStringLiteral("01"));
    EXPECT_EQ(stored("02", "NEV"), "Győr");
}

TEST_F(DataControlsTest, AnInvalidNumberKeepsTheFocusAndStopsTheNavigator) {
    auto* ar = new ui::DBEdit(&form);
    ar->setDataSource(form.ds_torzs);
    ar->setDataField("AR");
    ar->show();
    ScriptedDialogs dialogs;
    dialogs.error();
    select(ar);
    test::typeText(ar, "12x");
    // Moving on would first have to store "12x" as a number, which fails. The record, the focus
    // and the typed text must then all stay, while the field keeps 1234.5.
    form.navi->click(ui::NavigateButton::Next);
    ui::Application::processMessages();
    EXPECT_EQ(QApplication::focusWidget(), ar);
    EXPECT_EQ(q.RecNo(), 1);
    EXPECT_EQ(ar->text(), QStringLiteral("12x"));
    EXPECT_EQ(q.FieldByName("AR").AsFloat(), 1234.5);

    // Esc drops the typing; the row can then be left.
    QTest::keyClick(ar, Qt::Key_Escape);
    form.navi->click(ui::NavigateButton::Cancel);
    form.navi->click(ui::NavigateButton::Next);
    EXPECT_EQ(q.RecNo(), 2);
}

TEST_F(DataControlsTest, TheGridAndTheDatasetShareTheCurrentRow) {
    q.Last();
    // RecNo counts from 1 and the grid's rows from 0, so the last of four records is row 3 and a
    // click on row 1 gives RecNo 2.
    EXPECT_EQ(form.DBGrid1->currentIndex().row(), 3);
    clickCell(1, 1);
    EXPECT_EQ(q.RecNo(), 2);
    EXPECT_EQ(form.DBE_NEV->text(), QStringLiteral("Győr"));
    QTest::keyClick(form.DBGrid1, Qt::Key_Down);
    EXPECT_EQ(q.FieldByName("KOD").AsString(), "03");
}

TEST_F(DataControlsTest, MarkedRowsComeBackInMarkOrderOrInRowOrder) {
    ui::DBGrid* grid = form.DBGrid1;
    grid->setMultiSelect(true);
    clickCell(1, 0);
    // Shift adds the rows from 02 to 04 in one go, and Ctrl then adds 01 at the end. That is why
    // the order of marking is 02, 03, 04, 01 although 01 stands first in the dataset.
    clickCell(3, 0, Qt::ShiftModifier);
    clickCell(0, 0, Qt::ControlModifier);
    EXPECT_EQ(kods(grid->selectedRows(ui::SelectionOrder::Marked)),
              (std::vector<std::string>{"02", "03", "04", "01"}));
    EXPECT_EQ(kods(grid->selectedRows(ui::SelectionOrder::Dataset)),
              (std::vector<std::string>{"01", "02", "03", "04"}));
    // Ctrl on a marked row takes its mark away but still makes it the current row, so the current
    // row and the marked rows can differ.
    clickCell(2, 0, Qt::ControlModifier);
    EXPECT_EQ(kods(grid->selectedRows(ui::SelectionOrder::Marked)),
              (std::vector<std::string>{"02", "04", "01"}));
    EXPECT_EQ(q.FieldByName("KOD").AsString(), "03");
    EXPECT_FALSE(grid->currentRowSelected());
    EXPECT_EQ(grid->selectionModel()->selectedRows().size(), 3);

    // A plain click starts again with its own row; moving without Shift drops the marks.
    clickCell(3, 1);
    EXPECT_EQ(kods(grid->selectedRows(ui::SelectionOrder::Marked)), std::vector<std::string>{"04"});
    QTest::keyClick(grid, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(grid->selectedCount(), 2);
    QTest::keyClick(grid, Qt::Key_Up);
    // The count falls to 0, not 1: the row reached by a plain arrow key is current but not marked.
    EXPECT_EQ(grid->selectedCount(), 0);

    // Bookmarks end with the rows they were taken from.
    grid->setCurrentRowSelected(true);
    q.Close();
    q.Open();
    EXPECT_EQ(grid->selectedCount(), 0);
}

TEST_F(DataControlsTest, ColumnsHaveTitlesWidthsAndVisibilityAndFollowAMove) {
    ui::DBGrid* grid = form.DBGrid1;
    EXPECT_EQ(grid->columnCount(), 4);  // every field until the form gives columns
    // The first column added by code replaces the four automatic ones, so the indexes below run
    // from 0 to 2.
    grid->addColumn("KOD", "Kód");
    grid->addColumn("NEV", "", 200);
    grid->addColumn("AR", "Fogy.");
    std::vector<std::string> moves;
    grid->setOnColumnMoved([&](QObject*, int from, int to) {
        moves.push_back(std::to_string(from) + ">" + std::to_string(to));
    });
    // An empty title falls back to the field name.
    EXPECT_EQ(grid->column(1).title, "NEV");
    EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Kód"));
    grid->setColumnVisible(2, false);
    EXPECT_TRUE(grid->isColumnHidden(2));

    // After the move the grid's own column list is in the new order and the header's visual order
    // is plain again. A column number therefore means the position on the screen everywhere: NEV
    // is 0 and KOD is 1.
    grid->horizontalHeader()->moveSection(0, 1);  // as the user drags a title
    EXPECT_EQ(moves, std::vector<std::string>{"0>1"});
    EXPECT_EQ(grid->column(0).fieldName, "NEV");
    EXPECT_EQ(grid->column(1).title, "Kód");
    EXPECT_EQ(grid->columnWidth(0), 200);
    EXPECT_EQ(grid->horizontalHeader()->visualIndex(0), 0);
    EXPECT_EQ(grid->model()->index(1, 1).data().toString(), QStringLiteral("02"));
    // The field is found although its name is given in lower case.
    EXPECT_EQ(grid->columnOfField("kod"), 1);
    grid->setColumnVisible(2, true);
    QString price = QStringLiteral("1234") + ui::decimalSeparator() + QStringLiteral("5");
    EXPECT_EQ(grid->model()->index(0, 2).data().toString(), price);
}

TEST_F(DataControlsTest, DrawHandlersColourRowsFromTheirOwnValues) {
    ui::DBGrid* grid = form.DBGrid1;
    grid->addColumn("KOD", "Kód", 60);
    grid->addColumn("NEV", "Név", 160);
    std::vector<int> drawnRows;
    grid->setOnDrawCell([&](QObject*, const ui::GridRow& row, int column, ui::CellStyle& style) {
        drawnRows.push_back(row.row());
        // The value comes from the row being drawn and not from the dataset, whose current record
        // has to stay where it is during painting.
        if (row.value("KOD").asString() == "03") style.background = Qt::red;
        if (column == 1 && row.isCurrent()) style.bold = true;
    });
    // Grabbing the viewport paints it at once, so the handler has run for the visible cells by the
    // next line.
    const QImage picture = grid->viewport()->grab().toImage();
    EXPECT_EQ(q.RecNo(), 1);  // drawing moved nothing
    // Four rows of two columns make 8 cells. More calls are accepted, as a cell may be painted
    // more than once.
    EXPECT_GE(drawnRows.size(), 8u);
    const QRect third = grid->visualRect(grid->model()->index(2, 0));
    const QRect second = grid->visualRect(grid->model()->index(1, 0));
    // The point lies close to the cell's left edge, so that it reads the background and not a
    // letter.
    EXPECT_EQ(picture.pixelColor(third.left() + 2, third.center().y()), QColor(Qt::red));
    EXPECT_NE(picture.pixelColor(second.left() + 2, second.center().y()), QColor(Qt::red));
    test::saveImage(&form, "mintafm-adatok");

    // A handler that fails is reported once and the grid draws plainly afterwards.
    std::vector<std::string> reported;
    app.setExceptionHandler([&](std::exception_ptr) { reported.push_back("hiba"); });
    // There is no field NINCS, so the handler fails on its first cell. Two full paintings follow,
    // and without the cut-off each cell would report the same error.
    grid->setOnDrawCell(
        [](QObject*, const ui::GridRow& row, int, ui::CellStyle&) { (void)row.value("NINCS"); });
    grid->viewport()->grab();
    grid->viewport()->grab();
    ui::Application::processMessages();
    EXPECT_EQ(reported.size(), 1u);
}

TEST_F(DataControlsTest, GridClicksTellTheColumnAndDoubleClicksTheRow) {
    ui::DBGrid* grid = form.DBGrid1;
    std::vector<std::string> seen;
    grid->setOnCellClick(
        [&](QObject*, int column) { seen.push_back("cell " + std::to_string(column)); });
    grid->setOnTitleClick(
        [&](QObject*, int column) { seen.push_back("title " + std::to_string(column)); });
    ui::onDblClick(grid,
                   [&](QObject*) { seen.push_back("dbl " + q.FieldByName("KOD").AsString()); });
    clickCell(2, 1);
    clickCell(3, 0);
    // The click before has already made row 3 current, so the handler reads 04 from the query. The
    // double click must not add a cell click of its own to the list.
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {},
                       grid->visualRect(grid->model()->index(3, 0)).center());
    QHeaderView* header = grid->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
    EXPECT_EQ(seen, (std::vector<std::string>{"cell 1", "cell 0", "dbl 04", "title 1"}));
}

TEST_F(DataControlsTest, TheNavigatorFollowsTheStateAndDeletesAsItIsTold) {
    ui::DBNavigator* navi = form.navi;
    // The index is cast to the button, so the hints must stand in the same order as the values of
    // NavigateButton.
    for (std::size_t i = 0; i < ui::navigatorHints.size(); ++i)
        EXPECT_EQ(navi->button(static_cast<ui::NavigateButton>(i))->toolTip(),
                  ui::qs(ui::navigatorHints[i]));
    EXPECT_FALSE(navi->button(ui::NavigateButton::Prior)->isEnabled());
    EXPECT_TRUE(navi->button(ui::NavigateButton::Next)->isEnabled());
    EXPECT_FALSE(navi->button(ui::NavigateButton::Post)->isEnabled());
    navi->click(ui::NavigateButton::Edit);
    EXPECT_TRUE(navi->button(ui::NavigateButton::Post)->isEnabled());
    EXPECT_FALSE(navi->button(ui::NavigateButton::Edit)->isEnabled());
    navi->click(ui::NavigateButton::Cancel);
    navi->click(ui::NavigateButton::Last);
    EXPECT_FALSE(navi->button(ui::NavigateButton::Next)->isEnabled());

    ScriptedDialogs dialogs;
    // The answer no leaves the row in the table. The second delete asks nothing, which is why the
    // list of texts holds a single question.
    dialogs.confirm(false);
    navi->click(ui::NavigateButton::Delete);
    EXPECT_EQ(stored("04", "NEV"), "Pécs");
    navi->setConfirmDelete(false);
    navi->button(ui::NavigateButton::Delete)->click();
    EXPECT_EQ(stored("04", "NEV"), "(nincs)");
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"Törli a tételt?"});

    navi->setVisibleButtons({ui::NavigateButton::First, ui::NavigateButton::Prior,
                             ui::NavigateButton::Next, ui::NavigateButton::Last});
    EXPECT_TRUE(navi->button(ui::NavigateButton::Next)->isVisible());
    EXPECT_FALSE(navi->button(ui::NavigateButton::Insert)->isVisible());
}

TEST_F(DataControlsTest, WhileControlsAreDisabledTheyStandStillAndCatchUpAfterwards) {
    q.DisableControls();
    // Last and Prior leave the dataset on the third of the four rows while the controls still show
    // the first. Enabling them brings them straight to the third, where Next is still possible.
    q.Last();
    q.Prior();
    EXPECT_EQ(form.DBE_NEV->text(), QStringLiteral("Központ"));
    EXPECT_EQ(form.DBGrid1->currentIndex().row(), 0);
    q.EnableControls();
    EXPECT_EQ(form.DBE_NEV->text(), QStringLiteral("Szeged"));
    EXPECT_EQ(form.DBGrid1->currentIndex().row(), 2);
    EXPECT_TRUE(form.navi->button(ui::NavigateButton::Next)->isEnabled());
}

}  // namespace

// Documents as a list shows them: a number of wide letters, a date, an amount by a mask (the
// smallest one far down the list) and a name, one of them too long for any screen.
TEST_F(DataControlsTest, ColumnsAreAsWideAsTheirValuesNeedAndLongTextsStopAtACap) {
    conn->executeImmediate(
        "CREATE TABLE UI_BIZ (SOR INTEGER, BIZ VARCHAR(10), KELT DATE, OSSZEG DOUBLE PRECISION, "
        "NEV VARCHAR(200))");
    const std::string longName(150, 'W');
    db::Statement ins(*conn, "INSERT INTO UI_BIZ VALUES (:sor, :biz, '2026-12-31', :osszeg, :nev)");
    // Three rows are special: row 0 has the widest code, row 1 the overlong name, and row 149 the
    // longest amount. As the last stands far below the visible part, measuring only the rows on
    // the screen would cut it.
    for (int row = 0; row < 150; ++row) {
        ins.setParam("sor", row);
        ins.setParam("biz", row == 0 ? std::string(10, 'M') : "26N" + std::to_string(1000 + row));
        ins.setParam("osszeg", row == 149 ? -12345678.9 : double(row));
        ins.setParam("nev", row == 1 ? longName : "Vevő " + std::to_string(row));
        ins.execute();
    }
    db::Query rows{*conn, "q_biz"};
    rows.SQL().Assign(
        {"SELECT BIZ, KELT, OSSZEG, NEV FROM UI_BIZ", "WHERE SOR < :db ORDER BY SOR"});
    // SOR starts at 0, so the limit 0 selects no row and 150 later selects all of them, with the
    // same query.
    rows.ParamByName("db").SetAsInteger(0);
    rows.Open();
    rows.FieldByName("OSSZEG").SetDisplayFormat("##,###,##0.00");
    ui::DataSource source;
    source.setDataSet(&rows);
    // Declared after the query and the data source, the grid is destroyed before both and never
    // points to something already gone.
    ui::DBGrid grid;
    grid.addColumn("BIZ", "Biz.", 30);  // the form's width is the least, not the most
    grid.addColumn("KELT", "Kelte");
    grid.addColumn("OSSZEG", "Összeg");
    grid.addColumn("NEV", "Név");
    grid.setDataSource(&source);
    grid.resize(900, 300);
    grid.show();
    // An empty list already leaves a date its room.
    const int dateWidth = grid.columnWidth(1);

    // The new parameter value takes effect by opening the query again. The display format set on
    // OSSZEG is expected to outlast this.
    rows.Close();
    rows.ParamByName("db").SetAsInteger(150);
    rows.Open();
    ASSERT_EQ(grid.model()->rowCount(), 150);
    EXPECT_EQ(grid.columnWidth(1), dateWidth);
    for (int column : {0, 1, 2}) {
        SCOPED_TRACE(column);
        EXPECT_EQ(test::cutCells(grid, column), std::vector<std::string>{});
    }
    // Only the name of 150 letters may be cut. Its column stops below half of the grid's width, so
    // one long text cannot push the other columns out of view.
    EXPECT_EQ(test::cutCells(grid, 3), std::vector<std::string>{"row 1: " + longName});
    EXPECT_LT(grid.columnWidth(3), grid.width() / 2);

    // A column hidden and shown again, a width the code asks for that is too narrow, a
    // refresh: the values stay whole. The user's own narrower width stays as it is.
    const int amountWidth = grid.columnWidth(2);
    grid.setColumnVisible(2, false);
    grid.setColumnVisible(2, true);
    EXPECT_EQ(grid.columnWidth(2), amountWidth);
    // A width of 20 set by code is only a lower limit, so the refresh widens the column to its
    // values again. The 40 set through the header below counts as the user's wish and survives the
    // refresh, even if values are cut.
    grid.setColumnWidth(0, 20);
    rows.Refresh();
    EXPECT_EQ(test::cutCells(grid, 0), std::vector<std::string>{});
    grid.horizontalHeader()->resizeSection(0, 40);  // as the user drags the title's edge
    rows.Refresh();
    EXPECT_EQ(grid.columnWidth(0), 40);
}
