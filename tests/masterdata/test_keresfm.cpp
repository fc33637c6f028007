/*
 * Operates the search form through its named controls and checks what happens to the query of its
 * opener. openFor() opens that query and fills in the form, then show() queues the test's steps
 * and enters the modal loop, where they run. Helpers reach the form through the ui::forms()
 * registry, so settings and results stay readable after it closes, until the registry is cleared.
 * What counts in the end is the row the target stands on, WasSelected and the modal result.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <functional>
#include <string>

#include "core/dataexport.h"
#include "datfixture.h"
#include "masterdata/ui/keresfm.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/qtext.h"
#include "scripteddialogs.h"
#include "uitest.h"

using namespace zerib;
using namespace zerib::masterdata;

namespace {

class KeresfmTest : public test::TdFixture {
  protected:
    KeresfmTest() : target(td.db1, "q_torzs") {
        // Qt allows no widget before the application object exists, so this must precede the first
        // form() call.
        test::uiApplication();
        exec(
            "INSERT INTO ARU (KOD, NEV, CSOPORT1, JELLEG) VALUES ('X004', 'O''Brien ék', 'VEG', "
            "'E')");
        exec(
            "INSERT INTO ARUIKOD (ARUKOD, UGYFEL, MIKORTOL, PARUKOD, ELADAR) "
            "VALUES ('B002', 'VISZONT', '2024-01-01', 'AB''1', 100)");
    }
    // Runs before the members are destroyed, so the registry is emptied while target still exists.
    ~KeresfmTest() override { ui::forms().clear(); }

    Tkeresfm& form() { return ui::forms().get<Tkeresfm>(td); }
    template <class T = QPushButton>
    T* control(const char* name) {
        T* found = ui::findControl<T>(&form(), name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    void click(const char* button) { control(button)->click(); }

    // Opens the target on the table, at its first row, and sets the form up as an opener does.
    void openFor(const std::string& table, int initialPage) {
        // The table name is joined into the text as it stands; the callers pass fixed names.
        // Ordering by KOD makes the first and last rows predictable.
        target.SQL().SetText("select * from " + table + " order by KOD");
        target.Open();
        Tkeresfm& f = form();
        f.TargetQuery = &target;
        f.ColumnCaptions = {"Kód", "Megnevezés"};
        f.ColumnFields = {"KOD", "NEV"};
        f.ColumnIndex = 1;
        f.SetModeField("BrowseTable", table);
        f.InitialPage = initialPage;
    }
    // Runs body on the form once it shows; then leaves it with "Vissza" unless it closed.
    ui::ModalResult show(const std::function<void()>& body) {
        // Has to be queued before showModal(), which does not return until the form closes; the
        // zero timer fires once the event loop runs.
        QTimer::singleShot(0, [this, body] {
            body();
            // A body that chose a row has already closed the form, and then "Vissza" must not be
            // pressed.
            if (form().isVisible()) click("b_vissza");
        });
        return form().showModal();
    }
    std::string targetKey() { return target.FieldByName("KOD").AsString(); }

    db::Query target;
};

TEST_F(KeresfmTest, ArticlesFoundByTextAndChosen) {
    openFor("ARU", Tkeresfm::TextPage);
    // Set on purpose, so that the check at the end proves that choosing a row switches the
    // target's controls back on.
    target.DisableControls();
    const ui::ModalResult result = show([this] {
        // The opener's column is chosen on the very first showing.
        EXPECT_EQ(control<QComboBox>("cb_oszlop")->currentIndex(), 1);
        EXPECT_TRUE(control<QLineEdit>("e_csop1")->isVisible());
        EXPECT_TRUE(control<QTabWidget>("pc_lapok")->isTabEnabled(Tkeresfm::BarcodePage));
        control<QLineEdit>("e_mit")->setText("o'br");
        // Two clicks step the mode to "E", the beginning of the text.
        click("b_mod");
        click("b_mod");
        EXPECT_EQ(ui::utf8(control<QLineEdit>("e_mod")->text()), "E");
        // With "I" the case counts, so "o'br" misses 'O''Brien ék' and the count is 0. The second
        // click on the same button turns this off and the same text finds one row.
        click("b_upper");
        EXPECT_EQ(ui::utf8(control<QLineEdit>("e_upper")->text()), "I");
        click("b_keres");
        EXPECT_EQ(ui::utf8(control<QLabel>("l_db")->text()), "0");
        click("b_upper");
        click("b_keres");
        EXPECT_EQ(ui::utf8(control<QLabel>("l_db")->text()), "1");
        click("b_kivalaszt");
    });
    EXPECT_EQ(result, ui::ModalResult::Ok);
    EXPECT_TRUE(form().WasSelected);
    EXPECT_EQ(targetKey(), "X004");
    EXPECT_FALSE(target.ControlsDisabled());
}

TEST_F(KeresfmTest, ArticlesFoundByPartnerCodeAndBarcode) {
    struct Case {
        int page;
        const char* edit;
        const char* typed;
        const char* key;
        const char* corrected;
    };
    // The last member is what the edit shows after the search: a partner code stays as typed, a
    // barcode is replaced by its corrected form.
    const Case cases[] = {
        {Tkeresfm::PartnerCodePage, "e_idegenkod", "AB'1", "B002", "AB'1"},
        {Tkeresfm::BarcodePage, "e_ean", "599123400ÖÖ18", "A001", "5991234000018"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit);
        // Each page needs a newly made form, and the target must be closed before openFor() gives
        // it new text and opens it again.
        ui::forms().clear();
        target.Close();
        openFor("ARU", c.page);
        // X004 sorts after both expected keys, so the target starts on another row and b_pos has
        // to move it.
        target.Last();
        show([&] {
            auto* edit = control<QLineEdit>(c.edit);
            EXPECT_EQ(form().focusWidget(), edit);
            test::typeText(edit, c.typed);
            click("b_keres");
            EXPECT_EQ(ui::utf8(edit->text()), c.corrected);
            EXPECT_EQ(ui::utf8(control<QLabel>("l_db")->text()), "1");
            click("b_pos");
            EXPECT_EQ(targetKey(), c.key);
        });
        // Positioning moves the target but is no choice; the form was left with "Vissza".
        EXPECT_FALSE(form().WasSelected);
    }
}

TEST_F(KeresfmTest, CustomersOnTheFirstPageOnly) {
    // Asks for the barcode page, which customers do not have; the form must fall back to the text
    // page.
    openFor("UGYFEL", Tkeresfm::BarcodePage);
    db::Query narrowed(td.db1, "q_szukitett");
    narrowed.SQL().SetText("select * from UGYFEL where KOD <> 'V000001'");
    narrowed.Open();
    test::ScriptedDialogs dialogs;
    // Announced before the form is shown, because the message appears inside the modal loop;
    // finished() later confirms that it came.
    dialogs.message("Kiválasztott tétel a beállítások miatt nem látszik");
    show([&] {
        auto* pages = control<QTabWidget>("pc_lapok");
        EXPECT_EQ(pages->currentIndex(), Tkeresfm::TextPage);
        EXPECT_FALSE(pages->isTabEnabled(Tkeresfm::PartnerCodePage));
        EXPECT_FALSE(pages->isTabEnabled(Tkeresfm::BarcodePage));
        EXPECT_FALSE(control<QLineEdit>("e_csop1")->isVisible());
        control<QLineEdit>("e_mit")->setText("kft");
        click("b_keres");
        EXPECT_EQ(ui::utf8(control<QLabel>("l_db")->text()), "2");
        click("b_pos");
        EXPECT_EQ(targetKey(), "V000001");
        // A row the opener's own filter hides cannot be chosen; the form stays open.
        form().TargetQuery = &narrowed;
        // The found row is still V000001, the one code the narrowed query leaves out, so it cannot
        // be located there.
        click("b_kivalaszt");
        EXPECT_TRUE(form().isVisible());
    });
    EXPECT_TRUE(dialogs.finished());
    EXPECT_FALSE(form().WasSelected);
}

TEST_F(KeresfmTest, ResultIsStoredThroughTheExport) {
    int exported = 0;
    // Stands in for the export while this object lives and checks what the form passes: the two
    // found rows, no name, and a request to ask for one.
    core::DataExportServicesInstallation services(
        {[&](db::Dataset& rows, const std::string& name, bool askName, bool progress, bool,
             std::string&) {
             ++exported;
             EXPECT_EQ(rows.RecordCount(), 2);
             EXPECT_TRUE(name.empty());
             EXPECT_TRUE(askName);
             EXPECT_FALSE(progress);
         },
         {}});
    openFor("UGYFEL", Tkeresfm::TextPage);
    show([&] {
        // Nothing has been searched yet, so this click must not export; together with the click
        // after the search the count ends at 1.
        click("b_tarol");
        control<QLineEdit>("e_mit")->setText("kft");
        click("b_keres");
        click("b_tarol");
    });
    EXPECT_EQ(exported, 1);
}

}  // namespace
