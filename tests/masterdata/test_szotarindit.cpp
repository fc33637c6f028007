/*
 * Shows the launcher window that lists the tables of TABLAK by kind and opens the chosen one for
 * maintenance. The kind is set through the "TableKind" mode field before each showing, and the
 * list is read from the launcher's own query. Opening a table runs a modal editor, so the test's
 * reaction to it is queued beforehand.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <string>
#include <vector>

#include "core/ui/szotarinditfm.h"
#include "datfixture.h"
#include "masterdata/ui/torzsfm.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "uitest.h"

using namespace zerib;
using namespace zerib::core;
using Lines = std::vector<std::string>;

namespace {

class LauncherTest : public test::TdFixture {
  protected:
    LauncherTest() {
        test::uiApplication();
        // The start button needs an editor for code tables to open, so it is registered before a
        // launcher is made.
        masterdata::RegisterCodeTableEditor();
        exec(
            "INSERT INTO TABLAK (TABLANEV, MEGNEVEZES, SZOTAR, NEZHETI_JOG) VALUES ('TX1', "
            "'AAA rejtett', 'I', 'X')");
        exec(
            "INSERT INTO TABLAK (TABLANEV, MEGNEVEZES, SZOTAR, NEZHETI_JOG) VALUES ('TX2', "
            "'AAA rejtett kicsi', 'I', 'x')");
    }
    ~LauncherTest() override { ui::forms().clear(); }

    // Walks the launcher's own query, so its cursor is left at the end.
    Lines listed(Tszotarinditfm& launcher) {
        Lines names;
        db::Query& q = launcher.q_tablak;
        for (q.First(); !q.Eof(); q.Next()) names.push_back(q.FieldByName("TABLANEV").AsString());
        return names;
    }
};

}  // namespace

TEST_F(LauncherTest, OffersTheTablesOfItsKindButNeverAHiddenOne) {
    const Lines all = column("select TABLANEV from TABLAK where SZOTAR = 'I'");
    // Makes sure the hidden table really is in TABLAK; otherwise its absence from the list would
    // prove nothing.
    ASSERT_NE(std::find(all.begin(), all.end(), "TX1"), all.end());
    Tszotarinditfm launcher{td};
    launcher.create();
    launcher.SetModeField("TableKind", std::string("I"));
    launcher.showNonModal();
    const Lines shown = listed(launcher);
    // Exactly the two rows added above are missing, one marked 'X' and one 'x', so either case of
    // the mark hides a table.
    EXPECT_EQ(shown.size(), all.size() - 2);
    for (const char* hidden : {"TX1", "TX2"})
        EXPECT_EQ(std::find(shown.begin(), shown.end(), hidden), shown.end()) << hidden;
    test::saveImage(&launcher, "szotarinditfm");

    // Shown again for the control tables (the menu's other item).
    launcher.close();
    // The same window is used again: the new kind must take effect at the next showing, replacing
    // the earlier list.
    launcher.SetModeField("TableKind", std::string("V"));
    launcher.showNonModal();
    EXPECT_EQ(listed(launcher), column("select TABLANEV from TABLAK where SZOTAR = 'V' and "
                                       "(NEZHETI_JOG is null or NEZHETI_JOG not in ('X', 'x')) "
                                       "order by MEGNEVEZES"));
    launcher.close();
}

TEST_F(LauncherTest, IndulOpensTheChosenTableInItsMaintenanceWindow) {
    Tszotarinditfm launcher{td};
    launcher.create();
    launcher.SetModeField("TableKind", std::string("I"));
    launcher.showNonModal();
    db::Query& q = launcher.q_tablak;
    // The button acts on the row the query stands on, so the cursor is moved there first.
    ASSERT_TRUE(q.Locate("TABLANEV", std::string("SZ_ADO")));
    std::string caption;
    // Queued before the click, because click() does not return until the modal editor closes. The
    // caption is taken before closing and compared afterwards.
    QTimer::singleShot(0, [&caption] {
        QWidget* editor = QApplication::activeModalWidget();
        ASSERT_NE(editor, nullptr);
        caption = editor->windowTitle().toStdString();
        editor->close();
    });
    ui::findControl<QPushButton>(&launcher, "b_indul")->click();
    EXPECT_EQ(caption, "Törzs karbantartás * Tábla neve : ÁFA kódok");
    launcher.close();
}
