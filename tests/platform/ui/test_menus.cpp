/*
 * Checks the menu helpers on the sample form's menu: walking entries by position, click handlers,
 * sender captions, check marks and buttons that follow an item. The fixture creates the form, and
 * the tests then look up actions by component name and trigger them in code, with no menu opened.
 * What the form's handlers did is read from its log.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QMenuBar>
#include <QPushButton>

#include "platform/ui/menus.h"
#include "sampleform.h"
#include "uitest.h"

using namespace zerib;
using zerib::test::Tmintafm;

namespace {

class MenuTest : public ::testing::Test {
  protected:
    void SetUp() override { form.create(); }
    QAction* item(const char* name) { return ui::findControl<QAction>(&form, name); }
    // Turns actions into their component names, so a whole menu level can be compared in one
    // check.
    std::vector<std::string> names(const std::vector<QAction*>& entries) {
        std::vector<std::string> out;
        for (const QAction* a : entries) out.push_back(ui::utf8(a->objectName()));
        return out;
    }

    ui::Application& app = test::uiApplication();
    Tmintafm form;
};

TEST_F(MenuTest, EntriesAreNamedAndCountedByPositionSeparatorsIncluded) {
    const QMenuBar* almenu = ui::findControl<QMenuBar>(&form, "almenu");
    // Stops the test here, as the lines below index into the headings.
    ASSERT_NE(almenu, nullptr);
    const auto headings = ui::items(almenu);
    EXPECT_EQ(names(headings), (std::vector<std::string>{"Tetel1", "Beallitasok1", "Vissza1"}));
    EXPECT_EQ(names(ui::items(headings[0])),
              (std::vector<std::string>{"ujfelvitel", "modositas", "N1", "Nyomtatas1"}));
    // The separator N1 takes position 2, which puts the submenu Nyomtatas1 at 3. Code that
    // addresses entries by index depends on this count.
    EXPECT_TRUE(ui::items(headings[0])[2]->isSeparator());
    EXPECT_EQ(names(ui::items(ui::items(headings[0])[3])),
              (std::vector<std::string>{"kepernyore", "nyomtatora"}));
    // Three levels: heading, submenu, item.
    QAction* sorrend = ui::items(headings[1])[0];
    EXPECT_EQ(names(ui::items(sorrend)), (std::vector<std::string>{"kodszerint", "nevszerint"}));
    // An item without a submenu gives an empty list, so a walk down the levels can end on it.
    EXPECT_TRUE(ui::items(item("nevszerint")).empty());
}

TEST_F(MenuTest, OneHandlerServesSeveralItemsAndKnowsTheSender) {
    item("nyomtatora")->trigger();
    item("kepernyore")->trigger();
    item("ujfelvitel")->trigger();
    EXPECT_EQ(form.log, (std::vector<std::string>{"print", "preview", "ujfelvitel:Új felvitel"}));
    // Disabled or hidden items run nothing.
    item("ujfelvitel")->setEnabled(false);
    item("ujfelvitel")->trigger();
    // Still the three entries from above: the disabled item added none.
    EXPECT_EQ(form.log.size(), 3u);
}

TEST_F(MenuTest, CaptionsLoseEveryAmpersandForTheSender) {
    QPushButton button(QStringLiteral("&Mentés && &kilépés"));
    // Worked through: "&Mentés && &kilépés" loses all four ampersands, the doubled pair included,
    // and the two blanks around that pair remain side by side.
    EXPECT_EQ(ui::senderCaption(&button), "Mentés  kilépés");
    EXPECT_EQ(ui::senderCaption(item("nyomtatora")), "Nyomtatóra");
    // A sender that is neither button nor menu item, here the form, yields an empty caption.
    EXPECT_EQ(ui::senderCaption(&form), "");
}

TEST_F(MenuTest, CheckMarksChangeOnlyByCodeAndRadioItemsExcludeEachOther) {
    QAction* csaksajat = item("csaksajat");
    // With no handler of its own yet, triggering leaves the mark off. Once the handler below flips
    // it, two triggers take it on and off again.
    csaksajat->trigger();
    EXPECT_FALSE(csaksajat->isChecked());
    ui::onClick(csaksajat,
                [csaksajat](QObject*) { ui::setChecked(csaksajat, !csaksajat->isChecked()); });
    csaksajat->trigger();
    EXPECT_TRUE(csaksajat->isChecked());
    csaksajat->trigger();
    EXPECT_FALSE(csaksajat->isChecked());

    EXPECT_TRUE(item("kodszerint")->isChecked());
    // Radio items differ from check items: triggering one sets its mark without a handler and
    // clears the other's. Setting the mark by code, as below, clears the other too.
    item("nevszerint")->trigger();
    EXPECT_TRUE(item("nevszerint")->isChecked());
    EXPECT_FALSE(item("kodszerint")->isChecked());
    ui::setChecked(item("kodszerint"), true);
    EXPECT_FALSE(item("nevszerint")->isChecked());
}

TEST_F(MenuTest, AQuickButtonMirrorsItsItem) {
    QPushButton quick;
    ui::mirrorEnabled(&quick, item("modositas"));
    item("modositas")->setEnabled(false);
    EXPECT_FALSE(quick.isEnabled());
    item("modositas")->setEnabled(true);
    EXPECT_TRUE(quick.isEnabled());
}

}  // namespace
