// The Intrastat form offscreen, opened through the form catalogue as the main menu opens it:
// the default period, the date check, the layout's rows, totals and sheet count, the document
// column of "Bizonylatonként", the cleared conditions and the export.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenuBar>

#include <string>
#include <vector>

#include "core/dataexport.h"
#include "core/ui/formcatalog.h"
#include "core/usermessage.h"
#include "platform/report/pages.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/formregistry.h"
#include "scripteddialogs.h"
#include "taxreporting/ui/intrastatfm.h"
#include "taxreporting/ui/qr_intrastat.h"
#include "test_ekaerfixture.h"
#include "uitest.h"

namespace zerib::test {
namespace {

using namespace std::chrono;
using taxreporting::Tintrastatfm;

// Fixture of the Intrastat form's tests: it registers the form, opens it with a fixed day and
// sends core messages to the scripted dialogs. The layout is checked through the texts of its
// prepared pages, so nothing is printed.
class IntrastatFormTest : public EkaerTest {
  protected:
    IntrastatFormTest()
        : toDialogs_([](const std::string& text) { ui::dialogs().showMessage(text); }) {
        taxreporting::RegisterIntrastatForm();
        // Set before the form is opened; the layout prints it as the preparer in qrl_keszitette.
        td.LoginUserName = "Kiss Adminisztrátor";
    }
    // Empties the form registry before the members go, as the application and the dialogs are
    // destroyed only after this body.
    ~IntrastatFormTest() override { ui::forms().clear(); }

    Tintrastatfm& open() {
        ui::Form& form = core::FormOfClass(td, "Tintrastatfm");
        auto* intrastat = dynamic_cast<Tintrastatfm*>(&form);
        EXPECT_NE(intrastat, nullptr) << "the catalogue still opens a placeholder";
        // The March of the working year the documents are dated in.
        intrastat->Today = [] { return 2026y / March / 15d; };
        // The day has to be set before this, since showing the form fills in the default period:
        // 15 March 2026 gives 2026.02.01 to 2026.02.28.
        form.showNonModal();
        QApplication::processEvents();
        return *intrastat;
    }
    QLineEdit* edit(Tintrastatfm& form, const char* name) {
        return ui::findControl<QLineEdit>(&form, name);
    }
    // Ten import invoices of one code from Slovakia, and one from Austria; the Austrian one's
    // number.
    std::string elevenDocuments() {
        // Ten documents that fall into one row when grouped, 10 x 1000 = 10 000. The Austrian one
        // makes a second row of 10 x 100 = 1 000, so there are two rows grouped and eleven per
        // document.
        for (int i = 1; i <= 10; ++i) storeDocument({"BIK", "EKS", {{"EA2", 1, 1000}}, "02.05"});
        return storeDocument({"BIK", "EKA", {{"EA1", 10, 100}}, "02.06"});
    }
    // Gathers the texts of one layout element over all pages in page order. An element that was
    // not printed gives an empty list, which is how a missing column is recognised.
    static std::vector<std::string> texts(const report::PreparedReport& pages,
                                          const char* element) {
        std::vector<std::string> out;
        for (const report::PreparedPage& page : pages.pages)
            for (const report::TextItem* item : page.textsOf(element)) out.push_back(item->text);
        return out;
    }

    ui::Application& app = uiApplication();
    ScriptedDialogs dialogs;

  private:
    core::MessageSinkInstallation toDialogs_;
};

TEST_F(IntrastatFormTest, OpensOnThePreviousMonthWithItsMenuAndTypes) {
    Tintrastatfm& form = open();
    saveImage(&form, "intrastatfm");
    EXPECT_EQ(form.windowTitle().toStdString(), "Intrastat - EU közösségen belüli árumozgás");
    EXPECT_EQ(edit(form, "e_datumtol")->text().toStdString(), "2026.02.01");
    EXPECT_EQ(edit(form, "e_datumig")->text().toStdString(), "2026.02.28");
    EXPECT_EQ(form.TypeList, "BIK,SIK,");
    EXPECT_NE(form.findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly), nullptr);

    edit(form, "e_raktar")->setText("1,");
    edit(form, "e_telephely")->setText("01");
    // The menu item clears the dates as well as the warehouse and site conditions. Showing the
    // form again brings the default period back.
    ui::findControl<QAction>(&form, "Felttelektrlse1")->trigger();
    for (const char* name : {"e_raktar", "e_datumtol", "e_datumig", "e_telephely"})
        EXPECT_EQ(edit(form, name)->text().toStdString(), "") << name;
    form.hide();
    form.showNonModal();
    EXPECT_EQ(edit(form, "e_datumtol")->text().toStdString(), "2026.02.01");
    form.hide();
}

TEST_F(IntrastatFormTest, AnInvalidDateStopsTheRun) {
    Tintrastatfm& form = open();
    edit(form, "e_datumig")->setText("2026.02.30");
    // Any message is accepted here; its text is checked afterwards, because only a part of it is
    // of interest.
    dialogs.message();
    EXPECT_FALSE(form.PrepareRun());
    EXPECT_NE(dialogs.shown().back().text.find("Hibás dátum."), std::string::npos);
    form.hide();
}

TEST_F(IntrastatFormTest, TheLayoutCountsRowsSumsAndSheetsAndShowsDocumentsOnRequest) {
    const std::string austrian = elevenDocuments();
    Tintrastatfm& form = open();
    ASSERT_TRUE(form.PrepareRun());
    report::PreparedReport pages = form.Layout().prepare();
    EXPECT_EQ(texts(pages, "qrdb_kshkod"), (std::vector<std::string>{"73181500", "84713000"}));
    EXPECT_EQ(texts(pages, "qrdb_tagallam"), (std::vector<std::string>{"AT", "SK"}));
    EXPECT_EQ(texts(pages, "qrdb_ftertek"), (std::vector<std::string>{"1 000", "10 000"}));
    EXPECT_TRUE(texts(pages, "qrdbt_bizonylat").empty());
    // Five rows go on a sheet, rounded up: the two grouped rows need 1, the eleven rows per
    // document further down need 3.
    EXPECT_EQ(texts(pages, "qrl_lapok"), std::vector<std::string>{"1"});
    EXPECT_EQ(texts(pages, "qrl_idoszak"), std::vector<std::string>{"2026.02.01 -> 2026.02.28"});
    EXPECT_EQ(texts(pages, "qrl_keszitette"), std::vector<std::string>{"Kiss Adminisztrátor"});
    EXPECT_EQ(texts(pages, "qrl_nev"),
              std::vector<std::string>(pages.pages.size(), "qr_intrastat"));

    ui::findControl<QCheckBox>(&form, "cb_bizonylatonkent")->setChecked(true);
    // Ticking the box alone does not change the rows already fetched, so the run is prepared again
    // before the layout.
    ASSERT_TRUE(form.PrepareRun());
    pages = form.Layout().prepare();
    const std::vector<std::string> documents = texts(pages, "qrdbt_bizonylat");
    ASSERT_EQ(documents.size(), 11u);
    // The Austrian invoice was stored last but comes first, because its code 73181500 precedes
    // 84713000.
    EXPECT_EQ(documents.front(), "BIK " + austrian);
    EXPECT_EQ(texts(pages, "qrl_bizonylat"),
              std::vector<std::string>(pages.pages.size(), "Bizonylat"));
    EXPECT_EQ(texts(pages, "qre_tetel"), std::vector<std::string>{"11"});
    // Ten invoices of 1 and one of 10 make 20.
    EXPECT_EQ(texts(pages, "qre_mennyiseg"), std::vector<std::string>{"20"});
    EXPECT_EQ(texts(pages, "qrl_lapok"), std::vector<std::string>{"3"});
    form.hide();
}

TEST_F(IntrastatFormTest, TarolasTablabaHandsTheRowsToTheExport) {
    elevenDocuments();
    int rows = 0;
    core::DataExportServicesInstallation exporter(
        {[&](db::Dataset& data, const std::string&, bool, bool, bool, std::string&) {
             for (data.First(); !data.Eof(); data.Next()) ++rows;
         },
         {}});
    Tintrastatfm& form = open();
    // The action is triggered without a PrepareRun() in the test, so it has to fetch the rows
    // itself.
    ui::findControl<QAction>(&form, "Tarolastablaba")->trigger();
    // The box per document is not ticked, so the export gets the two grouped rows and not the
    // eleven documents.
    EXPECT_EQ(rows, 2);
    form.hide();
}

}  // namespace
}  // namespace zerib::test
