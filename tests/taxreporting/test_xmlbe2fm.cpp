// The VAT return form offscreen: what it shows, the collected checks of "Indul", the question
// before the run, the stored form version after it, and "Tallóz".

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <filesystem>
#include <string>

#include "core/altproc.h"
#include "core/apphooks.h"
#include "core/usermessage.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/formregistry.h"
#include "scripteddialogs.h"
#include "taxreporting/ui/xmlbe2fm.h"
#include "test_xmlbe2fixture.h"
#include "uitest.h"

namespace zerib::test {
namespace {

namespace fs = std::filesystem;

// The form tests run on the database and documents of the base fixture, with scripted answers in
// place of real dialogs. Forms come from the shared registry, so the destructor clears it. Its
// body runs before the members and the base are destroyed, so the forms go while td, app and the
// scripted dialogs still exist.
class Xmlbe2FormTest : public Xmlbe2Test {
  protected:
    Xmlbe2FormTest()
        : toDialogs_([](const std::string& text) { ui::dialogs().showMessage(text); }) {}
    ~Xmlbe2FormTest() override { ui::forms().clear(); }

    // The three properties are set before showNonModal because showing copies them into the
    // controls. The registry keeps the form, so the reference is good only until the registry is
    // cleared.
    taxreporting::TXmlbe2Fm& open(const std::string& from, const std::string& to) {
        auto& form = ui::forms().get<taxreporting::TXmlbe2Fm>(td);
        form.FormCode = "65";
        form.PeriodFrom = from;
        form.PeriodTo = to;
        form.showNonModal();
        QApplication::processEvents();
        return form;
    }
    // Callers use the result without a null test, so name and T must match a control that exists
    // on the form.
    template <class T>
    T* control(taxreporting::TXmlbe2Fm& form, const char* name) {
        return ui::findControl<T>(&form, name);
    }
    std::string text(taxreporting::TXmlbe2Fm& form, const char* name) {
        return control<QLineEdit>(form, name)->text().toStdString();
    }
    void setText(taxreporting::TXmlbe2Fm& form, const char* name, const std::string& value) {
        control<QLineEdit>(form, name)->setText(QString::fromStdString(value));
    }
    void click(taxreporting::TXmlbe2Fm& form, const char* name) {
        control<QPushButton>(form, name)->click();
    }

    ui::Application& app = uiApplication();
    ScriptedDialogs dialogs;

  private:
    // Declared after dialogs so that it is destroyed first: messages stop being routed to
    // ui::dialogs() before the scripted dialogs go away.
    core::MessageSinkInstallation toDialogs_;
};

TEST_F(Xmlbe2FormTest, ShowingFillsTheControlsAndMakesTheVersionRow) {
    auto& form = open(day("01.01"), day("03.31"));
    saveImage(&form, "xmlbe2fm");
    EXPECT_EQ(text(form, "E_nyomtatvany"), "65");
    EXPECT_TRUE(control<QLineEdit>(form, "E_nyomtatvany")->isReadOnly());
    EXPECT_EQ(text(form, "E_export"), folder);
    EXPECT_EQ(text(form, "E_tol"), day("01.01"));
    EXPECT_EQ(text(form, "E_ig"), day("03.31"));
    EXPECT_EQ(control<QLineEdit>(form, "E_tol")->maxLength(), 10);
    EXPECT_EQ(text(form, "E_verzio"), "1.0");
    EXPECT_EQ(control<QLabel>(form, "l_deftabla")->text().toStdString(), "van");
    EXPECT_EQ(column("SELECT VERZIO FROM ANYK_VER WHERE NYOMTATVANY = '65' AND EV = '" +
                     td.WorkingYear + "'"),
              std::vector<std::string>{"1.0"});
    form.hide();

    // Both the stored version and the table change while the form is hidden. The second show must
    // therefore read them again: 1.0 becomes 3.0 and "van" becomes "nincs".
    exec("UPDATE ANYK_VER SET VERZIO = '3.0'");
    ddl("DROP TABLE ANYK_DEF");
    form.showNonModal();
    EXPECT_EQ(text(form, "E_verzio"), "3.0");
    EXPECT_EQ(control<QLabel>(form, "l_deftabla")->text().toStdString(), "nincs");
    form.hide();
}

TEST_F(Xmlbe2FormTest, IndulCollectsItsChecksIntoOneMessage) {
    // Three faults at once: month 13 in the start date, an empty export folder, and a version of 7
    // characters where 6 are allowed. All must arrive in one message, with no question asked and
    // no file written.
    auto& form = open(day("13.01"), day("03.31"));
    setText(form, "E_export", "");
    setText(form, "E_verzio", "1.0.0.1");
    dialogs.message(
        "Az alábbi hibá(ka)t találtam:\n\nAz export helye nincs megadva! Hibás kezdő dátum.\n"
        "A nyomtatvány verzió legfeljebb 6 karakter lehet.\n");
    click(form, "b_indul");
    EXPECT_TRUE(dialogs.finished());
    EXPECT_TRUE(questions.empty());
    EXPECT_TRUE(filesInFolder().empty());
    form.hide();
}

TEST_F(Xmlbe2FormTest, IndulAsksWritesTheFileAndStoresTheVersion) {
    yearOfDocuments();
    auto& form = open(day("03.01"), day("03.31"));
    setText(form, "E_verzio", "2.1");
    control<QCheckBox>(form, "cb_helyesbites")->setChecked(true);
    // The expected name joins the form code, the working year and month 03 of the period; the
    // ticked cb_helyesbites accounts for the _H at the end.
    const std::string file = folder + formCode("65") + "_" + td.WorkingYear + "03_H.xml";

    // Answer 1 declines, so the question appears but the folder stays empty; answer 0 below lets
    // the same click write the file.
    answers = {1};
    click(form, "b_indul");
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], "Indulhat az adatexport? " + file);
    EXPECT_TRUE(filesInFolder().empty());

    answers = {0};
    click(form, "b_indul");
    ASSERT_TRUE(fs::exists(file));
    const auto sheets = readBack(file);
    ASSERT_EQ(sheets.size(), 2u);
    // The typed 2.1 must reach both the file and ANYK_VER. The one-element result also shows that
    // the row was updated and no second one added.
    EXPECT_EQ(sheets[0].info.at("nyomtatvanyverzio"), "2.1");
    EXPECT_EQ(column("SELECT VERZIO FROM ANYK_VER WHERE NYOMTATVANY = '65' AND EV = '" +
                     td.WorkingYear + "'"),
              std::vector<std::string>{"2.1"});
    EXPECT_TRUE(control<QPushButton>(form, "b_indul")->isEnabled());
    form.hide();
}

TEST_F(Xmlbe2FormTest, TallozKeepsTheFolderOfTheChosenName) {
    auto& form = open(day("01.01"), day("01.31"));
    // Only the folder part may reach E_export, closed by a path delimiter: bevallas/AFA.XML leaves
    // bevallas/.
    const std::string chosen = (dir / "bevallas" / "AFA.XML").string();
    dialogs.saveFile(chosen);
    click(form, "b_talloz");
    EXPECT_EQ(dialogs.shown().back().file.fileName, "AFA.XML");
    EXPECT_EQ(dialogs.shown().back().file.initialFolder, folder);
    EXPECT_EQ(text(form, "E_export"), (dir / "bevallas").string() + core::PathDelimiter);
    // An empty result stands for a cancelled dialog, which must leave the folder chosen before.
    dialogs.saveFile(std::nullopt);
    click(form, "b_talloz");
    EXPECT_EQ(text(form, "E_export"), (dir / "bevallas").string() + core::PathDelimiter);
    form.hide();
}

}  // namespace
}  // namespace zerib::test
