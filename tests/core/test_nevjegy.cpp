/*
 * Checks the about box and the small forms opened from the main window's menu, looking them up in
 * shared registries. The first test shows the about box directly and follows its link to the mask
 * editor under two sets of user rights. The second registers form classes by name, triggers menu
 * actions and finds the resulting forms by those names. The fixture empties the form registry
 * before and after each test, so that none meets another's forms.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <string>

#include "core/ui/bizonylatszamfm.h"
#include "core/ui/formcatalog.h"
#include "core/ui/nevjegyfm.h"
#include "core/ui/szotarinditfm.h"
#include "core/ui/takaritfm.h"
#include "core/ui/telefoniafm.h"
#include "core/ui/zeribmainfm.h"
#include "datfixture.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/qtext.h"
#include "uitest.h"

using namespace zerib;
using namespace zerib::core;

namespace {

class AboutBoxTest : public test::TdFixture {
  protected:
    AboutBoxTest() { ui::forms().clear(); }
    ~AboutBoxTest() override {
        // Hiding comes before emptying the registry, and both run ahead of TdFixture's own
        // teardown, since a derived destructor goes first.
        for (ui::Form* form : ui::forms().forms()) form->hide();
        ui::forms().clear();
    }
    std::string label(QWidget& form, const char* name) {
        auto* l = ui::findControl<QLabel>(&form, name);
        return l ? ui::utf8(l->text()) : "<none>";
    }
    ui::Application& app = test::uiApplication();
};

}  // namespace

TEST_F(AboutBoxTest, TheNumberFormatLinkOpensTheMaskEditorForWUsersOnly) {
    td.DocNumberMask = "b/yyn5";
    td.UserCashDesk = "";
    Tnevjegyfm& about = ui::forms().get<Tnevjegyfm>(td);
    about.SetModeField("VersionText", std::string("5.7"));
    about.showNonModal();
    EXPECT_EQ(label(about, "l_verzio"), "Verzió: 5.7");
    EXPECT_EQ(label(about, "l_bizszam"), "b/yyn5");
    EXPECT_EQ(label(about, "l_felhasznalo"), td.LoginUserName);
    EXPECT_FALSE(ui::findControl<QLabel>(&about, "lt_penztar")->isVisible());
    QApplication::processEvents();
    test::saveImage(&about, "nevjegyfm");
    auto* link = ui::findControl<QLabel>(&about, "l_bizszamformatum");

    // Rights E bring the refusal and no editor; EW opens it with the session's mask, b/yyn5. The
    // message count, still 1 at the end, shows that the second click was not refused.
    td.UserRights = "E";
    QTest::mouseClick(link, Qt::LeftButton);
    EXPECT_EQ(messages, std::vector<std::string>{"Nincs joga módosítani."});
    EXPECT_EQ(ui::forms().find<Tbizonylatszamfm>(), nullptr);

    td.UserRights = "EW";
    QTest::mouseClick(link, Qt::LeftButton);
    auto* editor = ui::forms().find<Tbizonylatszamfm>();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_FALSE(editor->isShownModal());
    EXPECT_EQ(editor->CurrentMask, "b/yyn5");
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(AboutBoxTest, TheMenuOpensTheSmallFormsModally) {
    RegisterFormClass<Tnevjegyfm>("Tnevjegyfm");
    RegisterFormClass<Ttakaritfm>("Ttakaritfm");
    RegisterFormClass<Ttelefoniafm>("Ttelefoniafm");
    RegisterFormClass<Tszotarinditfm>("Tszotarinditfm");
    Tzeribmainfm mainForm{td};
    // The about box and the clean-up are modal: each is closed once it shows.
    for (const char* item : {"Nvjegy1", "Egykistakarts1"}) {
        // The closer is queued before trigger(), which does not return while a modal form is open.
        // The zero timer fires inside that form's event loop.
        QTimer::singleShot(0, [] {
            if (auto* form = qobject_cast<ui::Form*>(QApplication::activeModalWidget()))
                form->close();
        });
        ui::findControl<QAction>(&mainForm, item)->trigger();
    }
    // No closer is queued here: this form does not block and is still visible when checked below.
    ui::findControl<QAction>(&mainForm, "telefonia")->trigger();
    auto* about = dynamic_cast<Tnevjegyfm*>(ExistingFormOfClass("Tnevjegyfm"));
    ASSERT_NE(about, nullptr);
    EXPECT_FALSE(about->VersionText.empty());
    EXPECT_NE(dynamic_cast<Ttakaritfm*>(ExistingFormOfClass("Ttakaritfm")), nullptr);
    EXPECT_EQ(ExistingFormOfClass("Ttakaritfm")->caption(), "Egy kis takarítás");
    auto* calls = dynamic_cast<Ttelefoniafm*>(ExistingFormOfClass("Ttelefoniafm"));
    ASSERT_NE(calls, nullptr);
    EXPECT_TRUE(calls->isVisible());

    // The dictionaries and the control tables open the one launcher with their kind.
    for (const auto& [item, kind] : {std::pair{"Sztrak1", "I"}, std::pair{"Vezrltblk1", "V"}}) {
        ui::findControl<QAction>(&mainForm, item)->trigger();
        auto* launcher = dynamic_cast<Tszotarinditfm*>(ExistingFormOfClass("Tszotarinditfm"));
        ASSERT_NE(launcher, nullptr) << item;
        EXPECT_TRUE(launcher->isVisible()) << item;
        EXPECT_EQ(launcher->TableKind, kind);
        EXPECT_FALSE(launcher->q_tablak.IsEmpty()) << item;
        // Closing it makes the second pass prove that the launcher is shown again, now with kind V
        // instead of I.
        launcher->close();
    }
}
