#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <string>
#include <vector>

#include "core/bizonylatszam.h"
#include "core/ui/bizonylatszamfm.h"
#include "core/ui/sorszamellfm.h"
#include "numberingfixture.h"
#include "platform/ui/controls.h"
#include "platform/ui/radiogroup.h"
#include "uitest.h"

using namespace zerib;
using Lines = std::vector<std::string>;

namespace {

class NumberingFormsTest : public test::NumberingFixture {
  protected:
    NumberingFormsTest() {
        test::uiApplication();
        // The numbers below are written under a mask without the site's letter.
        setMask("yybn4");
    }

    template <class T = QWidget>
    T* control(QWidget& form, const char* name) {
        T* c = ui::findControl<T>(&form, name);
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    std::string text(QWidget& form, const char* label) {
        return ui::utf8(control<QLabel>(form, label)->text());
    }
    // Top to bottom: the parts' panels by their places.
    std::vector<std::string> panelOrder(QWidget& form) {
        std::vector<std::pair<int, std::string>> panels;
        for (const char* name : {"p_ev", "p_telep", "p_tipus", "p_betu", "p_szam"})
            panels.emplace_back(control(form, name)->y(), name);
        std::sort(panels.begin(), panels.end());
        std::vector<std::string> out;
        for (auto& [y, name] : panels) out.push_back(name);
        return out;
    }
};

TEST_F(NumberingFormsTest, TheMaskEditorShowsTheMaskByPartsAndSavesWhatItComposes) {
    setCounter("SOROZAT", 41);  // the counter of the first type listed, EB0 (letter "0")
    core::Tbizonylatszamfm f{td};
    f.create();
    f.CurrentMask = "b/yyn5";
    f.show();
    EXPECT_EQ(text(f, "l_maxhossz"), "Max. hossz=7");
    EXPECT_EQ(text(f, "l_formatum"), "b/yyn5");
    EXPECT_EQ(text(f, "l_telephely"), "Az INI fájlban megadott telephely (01) betűjele");
    EXPECT_EQ(text(f, "l_mintaszam"), "0/26005");
    EXPECT_EQ(panelOrder(f), (Lines{"p_betu", "p_ev", "p_szam", "p_telep", "p_tipus"}));
    EXPECT_TRUE(control<QCheckBox>(f, "cb_betu")->isChecked());
    EXPECT_FALSE(control<QCheckBox>(f, "cb_telep")->isChecked());
    EXPECT_EQ(control<QComboBox>(f, "cmb_betuelv")->currentIndex(), 1);
    EXPECT_EQ(control<ui::RadioGroup>(f, "rg_ev")->itemIndex(), 1);
    EXPECT_EQ(control<QSpinBox>(f, "se_hossz")->value(), 5);
    EXPECT_TRUE(control<QCheckBox>(f, "cb_nullaz")->isChecked());
    QApplication::processEvents();
    test::saveImage(&f, "bizonylatszamfm");

    // The number goes up before the year, the site joins after it with a hyphen; the year
    // becomes the full year, the number is no longer zero-filled.
    control<QToolButton>(f, "sb_szamfel")->click();
    control<QPushButton>(f, "b_pl")->click();
    control<QCheckBox>(f, "cb_telep")->setChecked(true);
    control<QComboBox>(f, "cmb_telepelv")->setCurrentIndex(2);
    for (QRadioButton* b : control(f, "rg_ev")->findChildren<QRadioButton*>())
        if (b->text() == "Teljes hossz") b->click();
    QTest::mouseClick(control(f, "l_minta"), Qt::LeftButton);
    // The year's sample is the calendar year's.
    EXPECT_EQ(text(f, "l_mintaszam"), "0/00041" + core::TodayText().substr(0, 4) + "K-");
    EXPECT_EQ(text(f, "l_formatum"), "b/n5yyyyt-");
    control<QCheckBox>(f, "cb_nullaz")->setChecked(false);
    control<QPushButton>(f, "b_general")->click();
    EXPECT_EQ(text(f, "l_formatum"), "b/nyyyyt-");
    EXPECT_EQ(panelOrder(f), (Lines{"p_betu", "p_szam", "p_ev", "p_telep", "p_tipus"}));

    // Seven characters leave no room for any number after "b/", the full year, the site
    // and "-": such a mask is refused before the question, with the reason.
    control<QPushButton>(f, "b_mentes")->click();
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(messages, Lines{core::DocNumberMaskProblem(td, "b/nyyyyt-")});
    EXPECT_NE(messages.front().find("7 karakternél"), std::string::npos);
    EXPECT_EQ(f.CurrentMask, "b/yyn5");

    // Without the site and with the short year it would fit, but the company has two sites,
    // which would number alike: refused with the reason.
    control<QCheckBox>(f, "cb_telep")->setChecked(false);
    control<ui::RadioGroup>(f, "rg_ev")->setItemIndex(1);
    control<QPushButton>(f, "b_general")->click();
    EXPECT_EQ(text(f, "l_formatum"), "b/nyy");
    messages.clear();
    control<QPushButton>(f, "b_mentes")->click();
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(messages, Lines{core::DocNumberMaskProblem(td, "b/nyy")});
    EXPECT_NE(messages.front().find("telephely"), std::string::npos);

    // With the site and the short year it fits.
    control<QCheckBox>(f, "cb_telep")->setChecked(true);
    control<QPushButton>(f, "b_general")->click();
    EXPECT_EQ(text(f, "l_formatum"), "b/nyyt-");

    // "Mentés" asks first; it writes every CEG row and the session's mask follows.
    exec("INSERT INTO CEG (MIKORTOL, NEV, BIZSZMASK) VALUES ('2099.01.01', 'Jövő', 'yybn4')");
    answers = {1, 0};
    control<QPushButton>(f, "b_mentes")->click();
    EXPECT_EQ(column("SELECT DISTINCT BIZSZMASK FROM CEG"), Lines{"yybn4"});
    control<QPushButton>(f, "b_mentes")->click();
    EXPECT_EQ(questions, Lines(2, "Biztosan mentjük a formátumot?"));
    EXPECT_EQ(column("SELECT DISTINCT BIZSZMASK FROM CEG"), Lines{"b/nyyt-"});
    EXPECT_EQ(td.DocNumberMask, "b/nyyt-");
    EXPECT_EQ(f.CurrentMask, "b/nyyt-");
    QApplication::processEvents();
    test::saveImage(&f, "bizonylatszamfm-uj");
}

TEST_F(NumberingFormsTest, TheGapCheckListsTheYearsCountersAndWhatIsMissing) {
    setCounter("VARAJANLAT", 3);
    exec("INSERT INTO FORGFEJ (TIPUS, BIZONYLAT) VALUES ('EBA', '26A0002')");
    core::Tsorszamellfm f{td};
    f.create();
    f.show();
    EXPECT_EQ(f.caption(), "Sorszámok ellenőrzése");
    control<QPushButton>(f, "b_indul")->click();
    EXPECT_TRUE(control<QPushButton>(f, "b_indul")->isEnabled());
    EXPECT_EQ(ui::utf8(control<QPlainTextEdit>(f, "m_eredmeny")->toPlainText()),
              "01 VARAJANLAT EBA 1 -> 3\n...hiányzik:1\n...hiányzik:3");
    QApplication::processEvents();
    test::saveImage(&f, "sorszamellfm");
}

}  // namespace
