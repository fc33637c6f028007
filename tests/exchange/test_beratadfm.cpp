// The wage hand-over form offscreen, opened through the form catalogue as the main menu opens
// it, against the demo database and a wage database made by the test.

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "beratadfixture.h"
#include "core/altproc.h"
#include "core/ui/formcatalog.h"
#include "exchange/ui/beratadfm.h"
#include "platform/ui/formregistry.h"
#include "uitest.h"

namespace zerib::test {
namespace {

using exchange::Tberatadfm;
using Strings = std::vector<std::string>;

// Each test arranges both databases first and then calls open(), so the form's count and button
// state reflect that arrangement.
class BeratadFormTest : public WageFixture {
  protected:
    // The application must exist before any widget is made, and the form class must be registered
    // before open() looks it up by name, or the catalogue yields a placeholder.
    BeratadFormTest() {
        uiApplication();
        exchange::RegisterWageHandoverForm();
    }
    // The registry outlives the fixture, so it is emptied to keep this registration out of later
    // tests.
    ~BeratadFormTest() override { ui::forms().clear(); }

    // Pending events are processed before returning, so callers read the form after it has been
    // shown.
    Tberatadfm& open() {
        auto* form = dynamic_cast<Tberatadfm*>(&core::FormOfClass(td, "Tberatadfm"));
        EXPECT_NE(form, nullptr) << "the catalogue still opens a placeholder";
        form->showNonModal();
        QApplication::processEvents();
        return *form;
    }
    static std::string count(const Tberatadfm& form) { return form.l_db->text().toStdString(); }
};

TEST_F(BeratadFormTest, HandsOverTheListedItemsAndShowsWhatWaits) {
    addItems();
    Tberatadfm& form = open();
    EXPECT_EQ(form.windowTitle().toStdString(), "Adatátadás bérszámfejtésnek");
    EXPECT_EQ(count(form), "3");
    EXPECT_TRUE(form.b_indul->isEnabled());

    // Item 7 arrives through another connection once the form has listed items 1 to 3, so the
    // click must copy three rows and leave 7 unstamped.
    execElsewhere(
        {"INSERT INTO ELOBER (ID, HONAP, JOGCIM, FT) VALUES (7, '2026.12', 'Jutalom', 700)"});
    form.b_indul->click();
    EXPECT_EQ(messages, Strings{"Kész"});
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(wageRows().size(), 3u);
    const std::string today = core::TodayText();
    EXPECT_EQ(stamps(), (Strings{"1 " + today, "2 " + today, "3 " + today, "4 2025.12.20", "7 -"}));
    // The item added meanwhile is what waits now.
    EXPECT_EQ(count(form), "1");

    form.close();
    // Stamping item 7 takes the last waiting item away, so the reopened form counts 0 and disables
    // its button.
    execElsewhere({"UPDATE ELOBER SET ATAD = '2026.12.31' WHERE ID = 7"});
    Tberatadfm& again = open();
    EXPECT_EQ(count(again), "0");
    EXPECT_FALSE(again.b_indul->isEnabled());
}

TEST_F(BeratadFormTest, AFailedHandOverIsReportedAndChangesNothing) {
    addItems();
    // ID 1 is already taken in the wage database, so copying item 1 collides and items 2 and 3
    // must not stay there either.
    wage.executeImmediate(
        "INSERT INTO ELOBER (ID, HONAP, JOGCIM, FT) VALUES (1, '2026.10', 'Régi', 1)");
    Tberatadfm& form = open();
    form.b_indul->click();
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(wageRows(), Strings{"1 2026.10 Régi 1"});
    EXPECT_EQ(stamps(), (Strings{"1 -", "2 -", "3 ", "4 2025.12.20"}));
    EXPECT_EQ(count(form), "3");
}

TEST_F(BeratadFormTest, WithoutTheWageDatabaseNothingCanStart) {
    addItems();
    // An empty path and a path to a file the test never creates must give the same result.
    for (const std::string& path : {std::string(), (folder / "NINCS.FDB").string()}) {
        SCOPED_TRACE(path);
        td.WageDbPath = path;
        Tberatadfm& form = open();
        EXPECT_FALSE(form.b_indul->isEnabled());
        // Three items do wait in the demo database, yet the form shows 0 when it has no wage
        // database.
        EXPECT_EQ(count(form), "0");
        form.close();
    }
}

}  // namespace
}  // namespace zerib::test
