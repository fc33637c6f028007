#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QtTest/QTest>

#include <filesystem>
#include <string>
#include <vector>

#include "core/typedkind.h"
#include "datfixture.h"
#include "hostileconditions.h"
#include "masterdata/ui/tablefilterdialog.h"
#include "masterdata/ui/torzsbrindelfm.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/qtext.h"
#include "scripteddialogs.h"
#include "tempdir.h"
#include "uitest.h"

using namespace zerib;
using namespace zerib::masterdata;
using zerib::test::TempDir;

namespace {

enum { OutputCol = 2, SortCol = 3, ConditionCol = 5 };

class TableListFormTest : public test::TdFixture {
  protected:
    TableListFormTest() {
        ddl("create table NEVSOR (KOD integer, NEV varchar(40), VAROS varchar(30))");
        exec("insert into NEVSOR values (1, 'O''Brien', 'Dublin')");
        exec("insert into NEVSOR values (2, 'Kovács', 'Pécs')");
        ddl("create table NEVSOR2 (KOD integer, NEV varchar(40))");
    }
    ~TableListFormTest() override { ui::forms().clear(); }

    Ttorzsbrindelfm& form() { return ui::forms().get<Ttorzsbrindelfm>(td); }
    template <class T = QPushButton>
    T* control(const char* name) {
        T* found = ui::findControl<T>(&form(), name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    void click(const char* button) { control(button)->click(); }
    // A click on a cell of the field grid, as the mouse gives it.
    void clickCell(int row, int column) {
        auto* sg = control<QTableWidget>("sg");
        const QRect rect = sg->visualRect(sg->model()->index(row, column));
        QTest::mouseClick(sg->viewport(), Qt::LeftButton, {}, rect.center());
    }
    void addCondition(int row, int line, const std::string& value) {
        clickCell(row, ConditionCol);
        click("b_feltetel");
        control<QListWidget>("lb_muv")->setCurrentRow(line);
        control<QLineEdit>("e_szuro")->setText(ui::qs(value));
        click("b_elfogad");
    }
    std::string cellText(int row, int column) {
        return ui::utf8(control<QTableWidget>("sg")->item(row, column)->text());
    }
    // Runs the steps once the modal form is up.
    void whileShown(std::function<void()> steps) {
        QTimer::singleShot(0, &app, [steps] { steps(); });
    }
    std::vector<std::string> names() { return column("select NEV from NEVSOR order by KOD"); }

    ui::Application& app = test::uiApplication();
    test::ScriptedDialogs dialogs;
};

}  // namespace

TEST_F(TableListFormTest, ConditionReachesTheCallerAndIsKeptForTheTable) {
    std::string where, select, order = "NEVSOR.KOD";
    whileShown([&] {
        EXPECT_EQ(form().caption(), "Feltételek szerinti szűrés :NEVSOR");
        EXPECT_EQ(control<QTableWidget>("sg")->rowCount(), 3);
        EXPECT_EQ(cellText(1, 1), "NEV");
        addCondition(1, 0, "O'Brien");
        clickCell(0, OutputCol);
        clickCell(1, OutputCol);
        clickCell(1, SortCol);
        EXPECT_EQ(cellText(1, ConditionCol), " = 'o''brien'");
        QApplication::processEvents();
        test::saveImage(&form(), "torzsbrindelfm");
        click("b_befejez");
    });
    ASSERT_TRUE(AskTableFilter(td, "NEVSOR", where, select, order));
    EXPECT_EQ(where, "LOWER(NEVSOR.NEV) = 'o''brien' ");
    EXPECT_EQ(select, "NEVSOR.KOD,NEVSOR.NEV");
    EXPECT_EQ(order, "NEVSOR.NEV");
    EXPECT_EQ(form().TableList, "NEVSOR,");
    EXPECT_EQ(column("select " + select + " from NEVSOR where " + where + " order by " + order),
              std::vector<std::string>{"1"});

    // Asked again about the table the grid still holds the condition; leaving without one
    // keeps the caller's sort order.
    whileShown([&] {
        EXPECT_EQ(cellText(1, ConditionCol), " = 'o''brien'");
        EXPECT_EQ(cellText(1, OutputCol), "2");
        click("b_vissza");
    });
    EXPECT_FALSE(AskTableFilter(td, "NEVSOR", where, select, order));
    EXPECT_EQ(where, "");
    EXPECT_EQ(select, "");
    EXPECT_EQ(order, "NEVSOR.NEV");

    // Another table starts from an empty grid.
    whileShown([&] {
        EXPECT_EQ(control<QTableWidget>("sg")->rowCount(), 2);
        EXPECT_EQ(cellText(0, ConditionCol), "");
        click("b_vissza");
    });
    EXPECT_FALSE(AskTableFilter(td, "NEVSOR2", where, select, order));
    EXPECT_TRUE(dialogs.finished());
}

TEST_F(TableListFormTest, MemoRunsReadOnly) {
    td.UserRights = "W";
    Ttorzsbrindelfm& f = form();
    f.BrowseTable = "NEVSOR";
    f.showNonModal();
    EXPECT_TRUE(control("b_sql")->isVisible());
    auto* memo = control<QPlainTextEdit>("m_sql");

    struct Case {
        const char* statement;
        bool refused;
    };
    const std::vector<Case> cases{
        {"update NEVSOR set NEV = 'x'", true},
        {"delete from NEVSOR", true},
        {"insert into NEVSOR (KOD) values (3)", true},
        {"select NEV from NEVSOR where NEV = 'O''Brien'", false},
    };
    for (const Case& c : cases) {
        messages.clear();
        memo->setPlainText(ui::qs(c.statement));
        click("b_indul");
        EXPECT_EQ(names(), (std::vector<std::string>{"O'Brien", "Kovács"})) << c.statement;
        if (c.refused) {
            // Refused by the engine's kind of the prepared statement, before it runs.
            ASSERT_EQ(messages.size(), 1u) << c.statement;
            EXPECT_NE(messages[0].find("adatmódosítás"), std::string::npos) << messages[0];
            EXPECT_NE(messages[0].find("ide csak egy lekérdezés (SELECT) írható"),
                      std::string::npos)
                << messages[0];
        } else {
            EXPECT_TRUE(messages.empty());
        }
    }
    EXPECT_TRUE(dialogs.finished());

    // A memo left empty gets the built statement; the result goes to the export.
    memo->clear();
    addCondition(2, 6, "PÉ");
    click("b_indul");
    EXPECT_NE(ui::utf8(memo->toPlainText()).find("like '%pé%'"), std::string::npos);
    TempDir dir;
    const std::string target = (dir.path() / "lista.txt").string();
    dialogs.saveFile(target);
    click("b_tarol");
    EXPECT_TRUE(std::filesystem::exists(target));

    // Nothing found: nothing to print or to store.
    click("b_uj");
    EXPECT_EQ(cellText(2, ConditionCol), "");
    addCondition(1, 0, "nincs ilyen");
    dialogs.message("Nincs mit nyomtatni.").message("Nincs mit tárolni");
    click("b_nyomtat");
    click("b_tarol");
    EXPECT_TRUE(dialogs.finished());
    f.hide();

    td.UserRights = "E";
    f.showNonModal();
    EXPECT_FALSE(control("b_sql")->isVisible());
    f.hide();
}

// The memo runs as the user's query user: whatever his letters, the engine refuses the secret
// tables, a parenthesised join over one and any counter, the refusal shown in Hungarian and the
// counter read back unchanged; a read his letters give still runs.
TEST_F(TableListFormTest, MemoRunsOnlyWhatTheLettersGive) {
    exec("INSERT INTO DBASES (DBSERVER, DBUSER, DBPW) VALUES ('gep:/b.fdb', 'BER', 'Titkos-77')");
    const std::vector<std::string> counter =
        column("select gen_id(GEN_TEXPORT, 0) from RDB$DATABASE");
    struct Case {
        const char* statement;
        const char* refused;  // the object the message names; nullptr: it runs
    };
    const Case cases[] = {
        {"select DBPW from DBASES", "DBASES tábla olvasása"},
        {"select KOD, JELSZO from SZ_JUZER", "SZ_JUZER tábla olvasása"},
        {"select D.DBPW from (NEVSOR X cross join DBASES D)", "DBASES tábla olvasása"},
        {"select gen_id(GEN_TEXPORT, 1000) from RDB$DATABASE", "GEN_TEXPORT számláló"},
        {"select next value for GEN_TEXPORT from RDB$DATABASE", "GEN_TEXPORT számláló"},
        {"select NEV from NEVSOR where NEV = 'O''Brien'", nullptr},
    };
    for (const char* letters : {"E", "CD", "W"}) {
        td.UserRights = letters;
        Ttorzsbrindelfm& f = form();
        f.BrowseTable = "NEVSOR";
        f.showNonModal();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.statement) + " / " + letters);
            messages.clear();
            control<QPlainTextEdit>("m_sql")->setPlainText(ui::qs(c.statement));
            click("b_indul");
            if (c.refused) {
                ASSERT_EQ(messages.size(), 1u);
                EXPECT_NE(messages[0].find(c.refused), std::string::npos) << messages[0];
            } else {
                EXPECT_TRUE(messages.empty());
                EXPECT_EQ(control<ui::DBGrid>("grid")->model()->rowCount(), 1);
            }
        }
        f.hide();
        ui::forms().clear();
    }
    EXPECT_EQ(column("select gen_id(GEN_TEXPORT, 0) from RDB$DATABASE"), counter);
    EXPECT_EQ(column("select DBPW from DBASES"), std::vector<std::string>{"Titkos-77"});
}

// A statement the engine would die on, typed into the memo, is refused with its bound before
// the engine sees it, and the memo runs the next one.
TEST_F(TableListFormTest, MemoRefusesATextTheEngineWouldDieOn) {
    std::string chained = "select NEV from NEVSOR where 1 = 1";
    for (int i = 0; i < 40000; ++i) chained += " and 1 = 1";
    td.UserRights = "E";
    Ttorzsbrindelfm& f = form();
    f.BrowseTable = "NEVSOR";
    f.showNonModal();
    control<QPlainTextEdit>("m_sql")->setPlainText(ui::qs(chained));
    click("b_indul");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("túl hosszú"), std::string::npos) << messages[0];
    messages.clear();
    control<QPlainTextEdit>("m_sql")->setPlainText("select NEV from NEVSOR where KOD = 2");
    click("b_indul");
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(control<ui::DBGrid>("grid")->model()->rowCount(), 1);
    f.hide();
}

// A block, user management, a trigger, a grant or a row lock typed into the memo is refused
// by its kind before it runs, whatever the letters: the message names the kind, and the
// counter, the letters, the stored passwords and the grants of the query users' objects read
// back unchanged. Opened from a code table's "Saját lista" the same form refuses the same.
TEST_F(TableListFormTest, MemoRefusesBlocksUsersTriggersAndGrants) {
    exec("INSERT INTO DBASES (DBSERVER, DBUSER, DBPW) VALUES ('gep:/b.fdb', 'BER', 'Titkos-77')");
    const std::vector<std::string> before = test::GuardedState(td);
    for (const char* letters : {"E", "CD", "W"}) {
        td.UserRights = letters;
        Ttorzsbrindelfm& f = form();
        f.BrowseTable = "NEVSOR";
        f.showNonModal();
        for (const test::HostileStatement& h :
             test::HostileStatements(td.db1.settings().database)) {
            SCOPED_TRACE(h.what + " / " + letters);
            messages.clear();
            control<QPlainTextEdit>("m_sql")->setPlainText(ui::qs(h.sql));
            click("b_indul");
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_NE(messages[0].find(core::kTypedKindRefused), std::string::npos) << messages[0];
            EXPECT_NE(messages[0].find(h.kind), std::string::npos) << messages[0];
        }
        f.hide();
        ui::forms().clear();
        EXPECT_EQ(test::GuardedState(td), before);
    }
}
