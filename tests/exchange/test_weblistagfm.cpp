// The web list form offscreen in the GASKELO edition, opened through the form catalogue with
// the export routines installed as at start-up: the default names, the count, the question,
// a workbook read back by openpyxl and a category text file against its golden file.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <filesystem>
#include <memory>

#include "core/apphooks.h"
#include "core/ui/formcatalog.h"
#include "core/ui/zeribmainfm.h"
#include "exchange/ui/exchangeregistration.h"
#include "exchange/ui/qexportfm.h"
#include "exchange/ui/weblistagfm.h"
#include "exchange/weblista.h"
#include "exportfixture.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/formregistry.h"
#include "scripteddialogs.h"
#include "uitest.h"
#include "weblistafixture.h"

namespace zerib::test {
namespace {

using exchange::TweblistaGFm;
using Strings = std::vector<std::string>;

// Opens the web list form on a database set to the GASKELO edition, with the data export installed
// first because the form's run writes its workbook through it. The tests press the form's buttons
// and then read the messages and questions the fixture recorded and the files left in dir.
class WebListaFormTest : public WebListFixture {
  protected:
    WebListaFormTest() {
        uiApplication();
        exec("UPDATE CEG SET KOD = 'GASKELO'");
        exporter = std::make_unique<exchange::Tqexportfm>(td);
        exchange::InstallDataExport(*exporter);
        exchange::RegisterWebListForm();
    }
    // The body runs before the members are destroyed, so the registry is cleared while the
    // exporter still exists.
    ~WebListaFormTest() override { ui::forms().clear(); }

    TweblistaGFm& open() {
        auto* form = dynamic_cast<TweblistaGFm*>(&core::FormOfClass(td, "TweblistaGFm"));
        EXPECT_NE(form, nullptr) << "the catalogue still opens a placeholder";
        form->showNonModal();
        QApplication::processEvents();
        return *form;
    }
    static std::string text(const QLineEdit* e) { return e->text().toStdString(); }

    // Held by pointer because a direct member would be built before the constructor body calls
    // uiApplication() and sets the edition.
    std::unique_ptr<exchange::Tqexportfm> exporter;
};

TEST_F(WebListaFormTest, WritesTheWorkbookAndTheCategoryFile) {
    TweblistaGFm& form = open();
    const std::string day = core::TodayText();
    EXPECT_EQ(form.windowTitle().toStdString(), "Cikk lista a WEB-re");
    EXPECT_EQ(text(form.e_product), exchange::WebProductDefaultName(day));
    EXPECT_EQ(text(form.e_category), exchange::WebCategoryDefaultName(day));
    EXPECT_EQ(form.l_arudb->text().toStdString(), "5 db. termék");
    EXPECT_TRUE(form.cb_product->isChecked());
    EXPECT_FALSE(form.cb_category->isChecked());

    // The count follows the groups on a recount, not while typing.
    form.e_cikkcsop->setText("SZE,");
    EXPECT_EQ(form.l_arudb->text().toStdString(), "5 db. termék");
    form.b_dbClick();
    EXPECT_EQ(form.l_arudb->text().toStdString(), "2 db. termék");
    // Back to no filter, so that the export further down covers all five articles.
    form.e_cikkcsop->clear();
    form.b_dbClick();

    // "Nem" writes nothing; the default names have no extension and say so.
    answers = {1};
    form.b_indul->click();
    EXPECT_EQ(questions, Strings{"Indulhat az adatküldés ?"});
    EXPECT_TRUE(messages.empty());
    answers = {0};
    form.b_indul->click();
    EXPECT_EQ(messages,
              Strings{exchange::WebUnknownKindText(exchange::WebProductDefaultName(day))});
    // The default name has no folder, so the file would have appeared in the current directory and
    // not in dir.
    EXPECT_FALSE(std::filesystem::exists(exchange::WebProductDefaultName(day)));

    // "Tallóz" puts the chosen workbook into the field.
    const std::string book = (dir / "termek.xlsx").string();
    {
        // The choice is prepared before the click, because the dialog opens and closes within it.
        ScriptedDialogs dialogs;
        dialogs.saveFile(book, 2);
        form.b_product->click();
    }
    EXPECT_EQ(text(form.e_product), book);
    // The golden file was made with these prefixes, and the picture address expected in H2 also
    // starts with the large one.
    form.e_nagykepeloke->setText(kLarge);
    form.e_kiskepeloke->setText(kSmall);
    form.cb_category->setChecked(true);
    form.e_category->setText(QString::fromStdString((dir / "csoport.csv").string()));
    // The message about the missing extension is still recorded from the run before and would fail
    // the check that follows.
    messages.clear();
    answers = {0};
    form.b_indul->click();
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(readBytes(dir / "csoport.csv"), readBytes(golden("csoportok.csv")));
    const auto facts = describeXlsx(book);
    // Each fact names sheet, cell, type (s for text, n for number) and value. Row 1 holds the
    // headings and the five articles fill rows 2 to 6: G3 is the 12.5 of A002, G4 the zero price
    // of B001.
    for (const char* fact :
         {"cell|Munka1|A1|s|PRODUCT_SKU", "cell|Munka1|T1|s|PRODUCT_URL", "cell|Munka1|A2|s|A001",
          "cell|Munka1|C2|s|Barkács/Szerszámok/Kéziszerszám",
          "cell|Munka1|H2|s|http://bolt.hu/kepek/csavar_nagy.jpg", "cell|Munka1|G3|n|12.5",
          "cell|Munka1|G4|n|0", "cell|Munka1|S5|n|1.05", "cell|Munka1|A6|s|S001"})
        EXPECT_TRUE(facts.contains(fact)) << fact;
    // A sixth article would stand in row 7; B002 must not be exported.
    EXPECT_FALSE(facts.contains("cell|Munka1|A7|s|B002"));
}

// The main menu's item opens the form only in the GASKELO edition.
TEST_F(WebListaFormTest, TheMenuItemOpensTheFormInItsEditionOnly) {
    td.UserRights = "E";
    ui::Application& app = uiApplication();
    // Hands an exception raised by the menu item to the program's own reporting, so the test can
    // go on to its closing check of reports.
    app.setExceptionHandler(
        [](std::exception_ptr error) { core::ReportException(nullptr, error); });
    // Takes the handler off again in a destructor, so it also goes if the test is left early; the
    // application object is used by other tests too.
    struct Restore {
        ui::Application& app;
        ~Restore() { app.setExceptionHandler({}); }
    } restore{app};
    for (const char* edition : {"MINTA", "GASKELO"}) {
        SCOPED_TRACE(edition);
        exec(std::string("UPDATE CEG SET KOD = '") + edition + "'");
        // The query still holds the row it read before the update; reopening it brings in the new
        // KOD before the main form is built.
        core::Td::ReopenQuery(td.q_ceg);
        core::Tzeribmainfm mainForm{td};
        ui::findControl<QAction>(&mainForm, "WEBeslistk1")->trigger();
        QApplication::processEvents();
        // Only looks for a form that is already there. FormOfClass would open one itself and hide
        // whether the menu item did.
        auto* form = dynamic_cast<TweblistaGFm*>(core::ExistingFormOfClass("TweblistaGFm"));
        // Both sides are truth values: MINTA expects no visible form, GASKELO expects one.
        EXPECT_EQ(form != nullptr && form->isVisible(), std::string(edition) == "GASKELO");
        if (form) {
            EXPECT_EQ(form->l_arudb->text().toStdString(), "5 db. termék");
            form->hide();
        }
    }
    EXPECT_TRUE(reports.empty());
}

}  // namespace
}  // namespace zerib::test
