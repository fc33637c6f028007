// The audit export form offscreen: the menu item's year check, the type rows built at each
// showing, and a serial selection saved through the save dialog.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/ui/formcatalog.h"
#include "core/ui/zeribmainfm.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/formregistry.h"
#include "scripteddialogs.h"
#include "taxreporting/ui/navinfofm.h"
#include "test_navinfofixture.h"
#include "uitest.h"

namespace zerib::test {
namespace {

namespace fs = std::filesystem;

class NavinfoFormTest : public NavinfoTest {
  protected:
    NavinfoFormTest() { yearOfInvoices(); }
    ~NavinfoFormTest() override { ui::forms().clear(); }

    taxreporting::Tnavinfofm& open() {
        auto& form = ui::forms().get<taxreporting::Tnavinfofm>(td);
        form.showNonModal();
        QApplication::processEvents();
        return form;
    }
    template <class T>
    T* control(taxreporting::Tnavinfofm& form, const std::string& name) {
        return ui::findControl<T>(&form, name.c_str());
    }
    std::vector<std::string> typeRows(taxreporting::Tnavinfofm& form) {
        std::vector<std::string> rows;
        for (QCheckBox* box : form.findChildren<QCheckBox*>())
            if (box->objectName().startsWith(QStringLiteral("cb_")) &&
                box->objectName() != QStringLiteral("cb_idoszak") &&
                box->objectName() != QStringLiteral("cb_sorszam"))
                rows.push_back(box->objectName().toStdString() + box->text().toStdString());
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    ui::Application& app = uiApplication();
    ScriptedDialogs dialogs;
};

TEST_F(NavinfoFormTest, TheMenuItemRefusesBefore2016AndOpensTheFormAfter) {
    auto& form = ui::forms().get<taxreporting::Tnavinfofm>(td);
    auto& mainForm = ui::forms().get<core::Tzeribmainfm>(td);
    const std::string workingYear = td.WorkingYear;
    td.WorkingYear = "2015";
    mainForm.MenuItemClick("Adhatsgiellenrzsiadatszolgltats1");
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(messages, std::vector<std::string>{"A funkció a 2016. évől elérhető"});
    td.WorkingYear = workingYear;
    mainForm.MenuItemClick("Adhatsgiellenrzsiadatszolgltats1");
    EXPECT_EQ(core::ExistingFormOfClass("Tnavinfofm"), &form);
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.isShownModal());
    EXPECT_EQ(form.caption(), "Adóhatósági ellenőrzési adatszolgáltatás");
    form.hide();
}

// The types with a counter of the own site this year, each row once however often the form
// shows, at its place, with the counter's first and last number.
TEST_F(NavinfoFormTest, TheTypeRowsAreBuiltOnceAtEveryShowing) {
    auto& form = open();
    form.hide();
    exec("INSERT INTO SORSZAM (FAJTA, EV, TELEPHELY, ELSO, UTOLSO) VALUES ('EXPORT', '" +
         td.WorkingYear + "', '01', 1, 4)");
    form.showNonModal();
    QApplication::processEvents();
    saveImage(&form, "navinfofm");
    const std::vector<std::string> rows = typeRows(form);
    // EBK, EBN, EBY, VBK, VBN, VBV, VBY, and now the export sequence's EEK, EUK, VEK, VUK.
    ASSERT_EQ(rows.size(), 11u);
    EXPECT_EQ(rows[0], "cb_0 Kisker számla");
    EXPECT_EQ(control<QCheckBox>(form, "cb_11"), nullptr);
    auto* ebn = control<QCheckBox>(form, "cb_1");
    ASSERT_NE(ebn, nullptr);
    EXPECT_EQ(ebn->text().toStdString(), " Számla");
    EXPECT_EQ(ebn->geometry().top(), 28 + 20 * 1);
    EXPECT_EQ(control<QLineEdit>(form, "et_1")->text().toStdString(), "1");
    EXPECT_EQ(control<QLineEdit>(form, "ei_1")->text().toStdString(), "150");
    EXPECT_EQ(control<QLineEdit>(form, "ei_1")->maxLength(), 10);
    form.hide();
}

// "Mentés": the search with the ticked rows (EBN 1-100: the year's six below the late one), the
// save dialog, the file and the hit count; a cancelled dialog and an empty name write nothing.
TEST_F(NavinfoFormTest, SavingWritesTheSelectedInvoicesIntoTheChosenFile) {
    auto& form = open();
    control<QCheckBox>(form, "cb_sorszam")->click();
    EXPECT_TRUE(control<QWidget>(form, "p_sorszam")->isVisible());
    control<QCheckBox>(form, "cb_1")->setChecked(true);
    control<QLineEdit>(form, "ei_1")->setText(QStringLiteral("100"));
    saveImage(&form, "navinfofm-sorszam");

    dialogs.saveFile(std::nullopt).saveFile(std::string()).saveFile(file.string());
    control<QPushButton>(form, "b_mentes")->click();
    EXPECT_TRUE(filesInFolder().empty());
    EXPECT_TRUE(messages.empty());
    control<QPushButton>(form, "b_mentes")->click();
    EXPECT_EQ(messages, std::vector<std::string>{"Nem adott meg fájl nevet. Mentés sikertelen."});
    messages.clear();
    control<QPushButton>(form, "b_mentes")->click();
    EXPECT_EQ(messages, std::vector<std::string>{"A fájl elkészült.\n" + file.string()});
    ASSERT_EQ(dialogs.shown().size(), 3u);
    EXPECT_EQ(dialogs.shown()[0].file.filter, "XML fájl|*.xml");
    EXPECT_TRUE(dialogs.shown()[0].file.overwritePrompt);
    EXPECT_EQ(control<QLabel>(form, "l_talalat")->text().toStdString(), "6 db találat");
    EXPECT_FALSE(control<QWidget>(form, "pb_bizonylatok")->isVisible());
    validates(file);
    form.hide();
}

}  // namespace
}  // namespace zerib::test
