#include <gtest/gtest.h>

#include <QAction>
#include <QMenuBar>
#include <QPushButton>

#include <string>
#include <vector>

#include "core/formcatalog.h"
#include "core/menujog.h"
#include "core/modefields.h"
#include "core/placeholderform.h"
#include "core/zeribmain.h"
#include "datfixture.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/menus.h"
#include "uitest.h"

using namespace zerib;
using namespace zerib::core;

namespace {

// An invoice list as the menu sees it: two mode fields and a menu of its own.
class InvoiceList : public ui::Form, public ModeFields {
  public:
    InvoiceList() : ui::Form("vszamlafm") {
        ++made;
        bindMode("DocTypeCode", &DocTypeCode);
        bindMode("ControlModule", &ControlModule);
        auto* almenu = new QMenuBar(this);
        almenu->setObjectName("almenu");
        setMenuBar(almenu);
        QMenu* heading = ui::addSubmenu(almenu, "Szamla", "&Számla");
        ui::setTag(heading->menuAction(), 1);
        ui::setTag(ui::addItem(heading, "Stornoz", "Stornó"), 2);
    }
    std::string DocTypeCode;
    std::string ControlModule;
    static inline int made = 0;
};

class MainFormMenuTest : public test::TdFixture {
  protected:
    MainFormMenuTest() {
        ui::forms().clear();
        InvoiceList::made = 0;
        RegisterFormClass<InvoiceList>("Tvszamlafm");
        td.UserRights = "E";
    }
    ~MainFormMenuTest() override {
        for (ui::Form* form : ui::forms().forms()) form->hide();
        ui::forms().clear();
    }

    QAction* item(const char* name) { return ui::findControl<QAction>(&mainForm, name); }
    QPushButton* button(const char* name) { return ui::findControl<QPushButton>(&mainForm, name); }
    ui::Form* existing(const char* className) { return ExistingFormOfClass(className); }
    // The text mode field of a form made from the menu.
    std::string mode(const char* className, const char* field) {
        auto* fields = dynamic_cast<ModeFields*>(existing(className));
        if (!fields) return "<no form>";
        const auto value = fields->ModeField(field);
        if (!value) return "<unset>";
        if (const auto* text = std::get_if<std::string>(&*value)) return *text;
        return std::get<bool>(*value) ? "on" : "off";
    }

    ui::Application& app = test::uiApplication();
    Tzeribmainfm mainForm;
};

}  // namespace

TEST_F(MainFormMenuTest, OneInvoiceListServesEveryInvoiceKindWithTheClickedCaption) {
    exec(
        "insert into MENUK (FORM, MENUITEM, MEGNEVEZES, JOGOSULT, SZINT, SORREND) "
        "values ('vszamlafm', 'Stornoz', 'Stornó', 'X', '000', 2)");
    item("kiskerszamla")->trigger();
    auto* list = dynamic_cast<InvoiceList*>(existing("Tvszamlafm"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->DocTypeCode, "EBK");
    EXPECT_EQ(list->ControlModule, "VKISKER");
    EXPECT_EQ(list->caption(), "Kisker számla ");
    EXPECT_TRUE(list->isVisible());
    // The rights of the list's own menu were applied under its rights name.
    EXPECT_FALSE(ui::findControl<QAction>(list, "Stornoz")->isVisible());

    item("nagykerszamla")->trigger();
    EXPECT_EQ(InvoiceList::made, 1);
    EXPECT_EQ(list->DocTypeCode, "EBN");
    EXPECT_EQ(list->caption(), "Számla készítése");

    // "Technikai számla" switches the type but keeps the caption the form had.
    item("Technikaiszamla")->trigger();
    EXPECT_EQ(list->DocTypeCode, "EBT");
    EXPECT_EQ(list->caption(), "Számla készítése");
}

TEST_F(MainFormMenuTest, QuickButtonsOpenAsTheirMenuItems) {
    button("b_nagykerszamlak")->click();
    ASSERT_NE(existing("Tvszamlafm"), nullptr);
    EXPECT_EQ(existing("Tvszamlafm")->caption(), "Számla készítése");
    EXPECT_EQ(mode("Tvszamlafm", "DocTypeCode"), "EBN");

    // Bound straight to the handler: the button is the clicked item.
    button("b_vevoszlev")->click();
    EXPECT_EQ(existing("Tvszallevfm")->caption(), "Vevő szállítólevelek");
    EXPECT_EQ(mode("Tvszallevfm", "DocTypeCode"), "EBS");
    EXPECT_EQ(mode("Tvszallevfm", "ReturnDocTypeCode"), "VBS");
}

TEST_F(MainFormMenuTest, NewDocumentButtonsStartADocumentWithoutAList) {
    struct Started {
        std::string type, base, module;
    };
    std::vector<Started> started;
    mainForm.Services.StartDocumentEntry =
        [&started](const std::string& type, const std::string& base, const std::string& module) {
            started.push_back({type, base, module});
        };
    for (const char* name : {"b_ujnagykerszamla", "b_ujkiskerszamla", "b_ujnyugta", "b_foglalas"})
        button(name)->click();
    ASSERT_EQ(started.size(), 4u);
    const Started expected[] = {{"EBN", "EBN", "VNAGYKER"},
                                {"EBK", "EBK", "VKISKER"},
                                {"EBY", "EBK", "VNYUGTA"},
                                {"EBF", "EBF", "VRENDELES"}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(started[i].type, expected[i].type);
        EXPECT_EQ(started[i].base, expected[i].base);
        EXPECT_EQ(started[i].module, expected[i].module);
    }
    EXPECT_EQ(existing("Tvszamlafm"), nullptr);
}

TEST_F(MainFormMenuTest, TheReturnListIsToldWhetherItsTypeChanged) {
    const auto open = [this](const char* name) {
        item(name)->trigger();
        return mode("Tvvisszarufm", "NeedsRequery");
    };
    EXPECT_EQ(open("Szallitonakvisszaru"), "on");  // first opening: the type was empty
    EXPECT_EQ(open("Szallitonakvisszaru"), "off");
    EXPECT_EQ(open("Szallitonakvisszaruszamlarol"), "on");
    EXPECT_EQ(open("Szallitonakvisszaruszamlarol"), "on");  // always on
    EXPECT_EQ(open("Szallitonakvisszaru"), "on");
    EXPECT_EQ(mode("Tvvisszarufm", "DocTypeCode"), "SBS");

    item("Vevovisszaru")->trigger();
    EXPECT_EQ(mode("Tvvisszarufm", "DocTypeCode"), "VBN");
    EXPECT_EQ(mode("Tvvisszarufm", "InvoiceReturnDocTypeCode"), "VBV");
}

TEST_F(MainFormMenuTest, ReceiptListsOpenWithoutCounterTypeOrEntryDefinition) {
    item("raktarkozi")->trigger();
    item("Raktarkoziatvetel")->trigger();
    EXPECT_EQ(mode("Trkozifm", "DocTypeCode"), "MR+");
    EXPECT_EQ(mode("Trkozifm", "CounterDocTypeCode"), "");
    EXPECT_EQ(mode("Trkozifm", "ControlModule"), "");
    EXPECT_EQ(mode("Trkozifm", "ShowProductColumn"), "off");
    // A form whose unit is still missing stands in under its name and lists what it got.
    auto* stand = dynamic_cast<PlaceholderForm*>(existing("Trkozifm"));
    ASSERT_NE(stand, nullptr);
    EXPECT_EQ(stand->objectName(), QStringLiteral("rkozifm"));
    EXPECT_EQ(stand->ModeFieldNames(),
              (std::vector<std::string>{"DocTypeCode", "CounterDocTypeCode", "ControlModule",
                                        "ShowProductColumn"}));
}

TEST_F(MainFormMenuTest, TheDocumentSummaryGetsItsFilterAndTheItemCaptionAsTitle) {
    answers = {};
    item("Idoszakibeszerzes")->trigger();
    EXPECT_EQ(mode("Tbizossz2fm", "DocTypeCode"), "BBK");
    EXPECT_EQ(mode("Tbizossz2fm", "DocTypeFilter"),
              "WHERE SZALLITOI='I' AND (RKESZLET<>0 OR KKESZLET<>0)");
    EXPECT_EQ(mode("Tbizossz2fm", "TitleText"), "Időszaki beszerzés");
    EXPECT_EQ(mode("Tbizossz2fm", "CustomerCode"), "");
    // Its own caption stays.
    EXPECT_EQ(existing("Tbizossz2fm")->caption(), "bizossz2fm");
}

TEST_F(MainFormMenuTest, ArticlesDoNothingForAUserWhoMayNotSeeThem) {
    exec("update TABLAK set NEZHETI_JOG = 'Q', IRHATJA_JOG = 'Q' where TABLANEV = 'ARU'");
    item("Cikkek")->trigger();
    button("b_cikkek")->click();
    EXPECT_EQ(existing("Tcikktorzsfm"), nullptr);
    EXPECT_EQ(messages.size(), 2u);

    td.UserRights = "Q";
    button("b_cikkek")->click();
    EXPECT_EQ(mode("Tcikktorzsfm", "BrowseTable"), "ARU");
    EXPECT_EQ(mode("Tcikktorzsfm", "CachedUpdates"), "on");
    EXPECT_EQ(mode("Tcikktorzsfm", "TitleText"), "Cikkek");
    EXPECT_NE(existing("Tarulistafm"), nullptr);
    EXPECT_FALSE(existing("Tarulistafm")->isVisible());
}

TEST_F(MainFormMenuTest, OnlineInvoicesOpenOnlyWhenReportingIsOn) {
    td.NavOnlineOn = false;
    item("NAVonlinebekldttszmlk1")->trigger();
    EXPECT_EQ(existing("Tnavonlinefm"), nullptr);
    td.NavOnlineOn = true;
    item("NAVonlinebekldttszmlk1")->trigger();
    ASSERT_NE(existing("Tnavonlinefm"), nullptr);
    EXPECT_TRUE(existing("Tnavonlinefm")->isVisible());
}

TEST_F(MainFormMenuTest, RightsRowsKeyedByItemNamesHideItemsAndTheirQuickButtons) {
    exec(
        "insert into MENUK (FORM, MENUITEM, MEGNEVEZES, JOGOSULT, SZINT, SORREND) "
        "values ('zeribmainfm', 'kiskerszamla', 'Kisker számla', 'B', '015', 2)");
    exec(
        "insert into MENUK (FORM, MENUITEM, MEGNEVEZES, JOGOSULT, SZINT, SORREND) "
        "values ('zeribmainfm', 'telefonia', 'Telefónia', 'B', '06', 2)");
    ApplyAllMenuRights(td, mainForm);
    EXPECT_FALSE(item("kiskerszamla")->isVisible());
    EXPECT_FALSE(button("b_ujkiskerszamla")->isEnabled());
    EXPECT_TRUE(item("nagykerszamla")->isVisible());
    EXPECT_TRUE(button("b_ujnagykerszamla")->isEnabled());
    // Items of missing features are hidden whatever their right.
    EXPECT_FALSE(item("tervezes")->isVisible());
    EXPECT_FALSE(item("telefonia")->isVisible());
    // The telephone table present: shown, but greyed out by its right.
    td.db1.executeImmediate("create table TELEFON (KOD varchar(10))");
    ApplyAllMenuRights(td, mainForm);
    EXPECT_TRUE(item("telefonia")->isVisible());
    EXPECT_FALSE(item("telefonia")->isEnabled());
    // Every item met was recorded once, under the main form's name.
    EXPECT_EQ(column("select count(*) from MENUK where FORM = 'zeribmainfm' group by MENUITEM "
                     "having count(*) > 1"),
              std::vector<std::string>{});
}

TEST_F(MainFormMenuTest, HidingThePictureAndClickingTheVersionShowsItAgain) {
    mainForm.create();
    auto* picture = ui::findControl<QWidget>(&mainForm, "Panel2");
    auto* version = ui::findControl<QWidget>(&mainForm, "l_verzio");
    button("b_keprejt")->click();
    EXPECT_TRUE(picture->isHidden());
    EXPECT_EQ(version->toolTip(), QStringLiteral("Kép mutatás"));
    mainForm.l_verzioClick();
    EXPECT_FALSE(picture->isHidden());
}
