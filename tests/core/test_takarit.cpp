/*
 * Checks which work tables the cleanup drops and which it keeps. The first test builds logins and
 * one table per case in the database, opens the form, presses its button and looks in the system
 * tables to see what is left. It takes the list of tables before the click, because the list's
 * rows are matched to it by position afterwards. The second test passes hand-made guards straight
 * to the keep rule, with no form involved.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>

#include <string>
#include <vector>

#include "core/altprocnames.h"
#include "core/takarit.h"
#include "core/ui/takaritfm.h"
#include "datfixture.h"
#include "platform/text/utf8.h"
#include "platform/ui/application.h"
#include "platform/ui/checklistbox.h"
#include "platform/ui/controls.h"
#include "uitest.h"

using namespace zerib;
using namespace zerib::core;

namespace {

class CleanUpTest : public test::TdFixture {
  protected:
    // Forms are built on the inherited td, so they are cleared here, before the base destructor
    // runs.
    ~CleanUpTest() override { ui::forms().clear(); }
    // The name is compared as a plain string, so it must be given in the upper case the engine
    // stores.
    bool exists(const std::string& table) {
        return column("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = '" + table +
                      "'") == std::vector<std::string>{"1"};
    }
    ui::Application& app = test::uiApplication();
};

}  // namespace

TEST_F(CleanUpTest, OnlyTheAbandonedWorkTableIsDropped) {
    // Kiss Béla (code BÉL) is logged in elsewhere; ELADO has logged out.
    exec("insert into SZ_JUZER (KOD, NEV, JOGOK) values ('BÉL', 'Kiss Béla', 'E')");
    exec("insert into JUZERLOG (NEV, LOGINTIME) values ('Kiss Béla', '2024.03.01 08:00:00')");
    exec(
        "insert into JUZERLOG (NEV, LOGINTIME, LOGOUTTIME) "
        "values ('ELADO', '2024.03.01 08:00:00', '2024.03.01 09:00:00')");
    struct Case {
        std::string table;
        bool dropped;
    };
    std::vector<Case> cases{
        {"TMP_MEGTARTOTT", false},                      // listed in TMP_TABLAK
        {TempTableName("ADMIN", "TMP_"), false},        // this run's
        {TempTableName("BÉL", "TMP_"), false},          // a live user's, by code
        {TempTableName("Kiss Béla", "TMP_K_"), false},  // a live user's, by login name
        {TempTableName("ELADO", "TMP_"), true},         // abandoned
    };
    exec("insert into TMP_TABLAK (TMPNAME, NEV) values ('TMP_MEGTARTOTT', 'megtartva')");
    // Must stay in step with the order above: entry 1 is this run's own table, pushed as
    // TempTableName returned it, before the upper-casing.
    td.SessionTempTables.push_back(cases[1].table);
    for (Case& c : cases) c.table = text::toUpper(c.table);  // as the engine keeps them
    for (const Case& c : cases) ddl("create table " + c.table + " (A integer)");

    Ttakaritfm& form = ui::forms().get<Ttakaritfm>(td);
    form.showNonModal();
    auto* list = ui::findControl<ui::CheckListBox>(&form, "clb_tablak");
    ASSERT_NE(list, nullptr);
    const std::vector<std::string> listed = ListWorkTables(td);
    ASSERT_EQ(list->count(), static_cast<int>(listed.size()));
    QApplication::processEvents();
    test::saveImage(&form, "takaritfm");
    ui::findControl<QPushButton>(&form, "b_indul")->click();

    EXPECT_TRUE(exists("TMP_TABLAK"));
    for (const Case& c : cases) {
        EXPECT_EQ(exists(c.table), !c.dropped) << c.table;
        // The position found here doubles as the row in the check list, so a table due to be
        // dropped must be ticked and one to be kept unticked.
        const auto at = std::find(listed.begin(), listed.end(), c.table);
        ASSERT_NE(at, listed.end()) << c.table;
        EXPECT_EQ(list->checked(static_cast<int>(at - listed.begin())), c.dropped) << c.table;
    }
    EXPECT_TRUE(td.db1.isConnected());
    EXPECT_TRUE(ui::findControl<QPushButton>(&form, "b_indul")->isEnabled());
    form.hide();
}

TEST_F(CleanUpTest, AUserMarkCountsOnlyBetweenUnderscores) {
    WorkTableGuards guards;
    guards.liveUserMarks = {WorkTableMark("Kiss Béla"), WorkTableMark("AD")};
    EXPECT_TRUE(MustKeepWorkTable("TMP_KISSBELA_240301080000000", guards));
    EXPECT_TRUE(MustKeepWorkTable("TMP_K_AD_240301080000000", guards));
    // AD is a mark but ADM merely begins with it, and KISS is just the start of the mark KISSBELA,
    // so neither name is held back.
    EXPECT_FALSE(MustKeepWorkTable("TMP_ADM_240301080000000", guards));
    EXPECT_FALSE(MustKeepWorkTable("TMP_KISS_240301080000000", guards));
}
