/*
 * Drives the price form through its actions, buttons and fields on a demo database, and compares
 * the form's open rows with what is stored in AR. The fixture registers the form classes and sets
 * the user's rights; a test then opens the form from the main menu or with the mode fields for one
 * article. An edit begins with the insert, modify or copy control and ends with the store or the
 * drop action. For a modal form, the callback that works it is set up before the click that opens
 * it. Questions take their reply from the preset answers, and the texts shown are recorded for
 * comparison.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <string>
#include <vector>

#include "core/altproc.h"
#include "core/modefields.h"
#include "core/ui/formcatalog.h"
#include "core/ui/zeribmainfm.h"
#include "datfixture.h"
#include "masterdata/ui/artorzsfm.h"
#include "masterdata/ui/cikktorzsfm.h"
#include "masterdata/ui/torzsfm.h"
#include "platform/db/statement.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/scrollbox.h"
#include "uitest.h"

using namespace zerib;
using namespace zerib::masterdata;

namespace {

// Compared letter for letter with the message recorded when a close is refused, so a change of
// wording in the form has to be made here too.
constexpr const char* kBusyText = "Adatbevitel közben van. Tárolja le, vagy dobja el.";

// The price maintenance on the demo company, registered as the session registers it.
class ArtorzsfmTest : public test::TdFixture {
  protected:
    // The form catalogue is shared by the tests, so it is emptied first and no form starts with
    // state left by an earlier one. The registered names are what ExistingFormOfClass looks up
    // later. Tests that need narrower rights change these values before they open the form.
    ArtorzsfmTest() {
        ui::forms().clear();
        core::RegisterFormClass<Tartorzsfm>("Tartorzsfm");
        core::RegisterFormClass<Tcikktorzsfm>("Tcikktorzsfm");
        td.LoginUserCode = "ADM";
        td.UserRights = "W";
        td.ArticleTableAccess = "FULL";
    }
    // The forms are hidden before the catalogue lets go of them, so no window stays on the screen
    // into the next test.
    ~ArtorzsfmTest() override {
        for (ui::Form* form : ui::forms().forms()) form->hide();
        ui::forms().clear();
    }

    // "Árak" of the main menu; the form it showed.
    Tartorzsfm& openFromMainMenu() {
        ui::forms().get<core::Tzeribmainfm>(td).MenuItemClick("artorzs");
        auto* form = dynamic_cast<Tartorzsfm*>(core::ExistingFormOfClass("Tartorzsfm"));
        EXPECT_NE(form, nullptr);
        EXPECT_TRUE(form && form->isVisible());
        return *form;
    }
    // The form as the article form opens it for one article, non-modal for the test.
    Tartorzsfm& openForArticle(const std::string& code) {
        auto& form = ui::forms().get<Tartorzsfm>(td);
        core::ModeFields& fields = form;
        fields.SetModeField("BrowseTable", std::string("AR"));
        fields.SetModeField("ControlModule", std::string("AR"));
        fields.SetModeField("KeyFieldCount", std::string("2"));
        fields.SetModeField("ArticleCode", code);
        fields.SetModeField("ActiveArticlesOnly", true);
        // The key the form was last left on becomes its starting key. Like the other mode fields
        // it has to be set before the form is shown.
        fields.SetModeField("StartKey", core::ModeText(fields, "LastKey"));
        fields.SetModeField("CachedUpdates", true);
        form.showNonModal();
        return form;
    }
    // A failed ASSERT returns from this helper only. The failure is recorded, but the calling test
    // goes on with its next line.
    static void trigger(Tartorzsfm& form, const char* item) {
        QAction* action = form.findChild<QAction*>(item);
        ASSERT_NE(action, nullptr) << item;
        action->trigger();
    }
    std::string stored(const std::string& column, const std::string& where) {
        const std::vector<std::string> values =
            this->column("SELECT " + column + " FROM AR WHERE " + where);
        return values.empty() ? "<none>" : values.front();
    }

    // Members are initialised before the constructor body runs, so the application object exists
    // by the time the form catalogue is touched.
    ui::Application& app = test::uiApplication();
};

TEST_F(ArtorzsfmTest, TheMainMenuShowsEveryPriceAndAStoredRowIsReadBackAndPassedOn) {
    test::TestDatabase target{test::TestDatabase::Content::Schema};
    // Set before the form opens. The stored price is later read from this second database to show
    // that it was passed on.
    td.MasterExportDbPath = target.file().string();
    Tartorzsfm& form = openFromMainMenu();
    db::Query& rows = form.Rows();
    EXPECT_EQ(rows.RecordCount(), 6);
    EXPECT_EQ(form.findChild<ui::ScrollBox*>("sbox")->height(), 18 * 22 + 8);
    EXPECT_TRUE(form.findChild<QAction*>("Specilis1")->isVisible());
    EXPECT_TRUE(form.findChild<QAction*>("Lista1")->isVisible());

    trigger(form, "Ujfelvitel1");
    ASSERT_EQ(rows.State(), db::DatasetState::Insert);
    const std::string today = core::TodayText();
    const std::pair<const char*, std::string> defaults[] = {{"ARUKOD", ""},
                                                            {"UGYFEL", "AKÁRKI"},
                                                            {"DEVIZANEM", "HUF"},
                                                            {"EDEVIZANEM", "HUF"},
                                                            {"MIKORTOL", today}};
    for (const auto& [field, value] : defaults)
        EXPECT_EQ(rows.FieldByName(field).AsString(), value) << field;
    // These three values are all that is typed; the rest of the row comes from the defaults
    // checked above and from the form's own rules.
    rows.FieldByName("ARUKOD").SetAsString("B001");
    rows.FieldByName("ENGEDMENY").SetAsFloat(10);
    rows.FieldByName("BESZLISTA").SetAsFloat(1000);
    trigger(form, "OKtrols1");
    // Storing goes back to browsing and stays on the new row. B001 has an older price as well,
    // which is why the date is checked along with the code.
    ASSERT_EQ(rows.State(), db::DatasetState::Browse);
    EXPECT_EQ(rows.FieldByName("ARUKOD").AsString(), "B001");
    EXPECT_EQ(rows.FieldByName("MIKORTOL").AsString(), today);
    const std::string key = "ARUKOD = 'B001' AND MIKORTOL = '" + today + "'";
    // BESZAR was not typed: the list price 1000 less the 10 percent in ENGEDMENY gives 900.
    EXPECT_EQ(stored("BESZAR", key), "900");
    EXPECT_EQ(stored("JUZER", key), "ADM");
    EXPECT_EQ(form.LastWriteKind, "I");

    trigger(form, "Mdosts1");
    rows.FieldByName("ELADAR2").SetAsFloat(777);
    trigger(form, "OKtrols1");
    EXPECT_EQ(form.LastWriteKind, "U");
    // The key of the written row has three parts: article, valid-from date and customer. The last
    // one is the default AKÁRKI, which the test did not touch.
    EXPECT_EQ(form.KeyValues, (std::vector<std::string>{"B001", today, "AKÁRKI"}));
    EXPECT_EQ(stored("ELADAR2", key), "777");
    // The test reads the target through a connection of its own from here on. The delete further
    // down still has to reach the target although ttorzs was disconnected at this point.
    td.ttorzs.disconnect();
    const auto check = target.connect("check");
    db::Statement read(*check, "SELECT ELADAR2, BESZAR FROM AR WHERE " + key);
    read.open();
    ASSERT_TRUE(read.fetch());
    EXPECT_EQ(read.value(0).asDouble(), 777);
    EXPECT_EQ(read.value(1).asDouble(), 900);
    read.close();

    // Deleted here, the row goes at the target too.
    ASSERT_TRUE(rows.Locate("ARUKOD", std::string("B001")));
    // Answer 0 agrees to the delete; answer 1 would keep the row.
    answers = {0};
    trigger(form, "Trls1");
    EXPECT_EQ(stored("BESZAR", key), "<none>");
    db::Statement gone(*check, "SELECT COUNT(*) FROM AR WHERE " + key);
    gone.open();
    ASSERT_TRUE(gone.fetch());
    EXPECT_EQ(gone.value(0).asInteger(), 0);
    EXPECT_TRUE(reports.empty());
}

TEST_F(ArtorzsfmTest, TheArticleFormOpensThePricesOfItsArticleForANewRow) {
    auto& articles = ui::forms().get<Tcikktorzsfm>(td);
    core::ModeFields& fields = articles;
    fields.SetModeField("BrowseTable", std::string("ARU"));
    fields.SetModeField("ControlModule", std::string("ARU"));
    fields.SetModeField("CachedUpdates", true);
    articles.showNonModal();
    ASSERT_TRUE(articles.Articles().Locate("KOD", "A001"));
    // The checks sit inside a callback. If the modal form did not appear they would not run and
    // could not fail, so this flag is tested at the end.
    bool shown = false;
    // The callback is in place before Acikkrai1 is triggered, because that call returns only after
    // the modal form has closed.
    test::whenModalShown<Tartorzsfm>([&](Tartorzsfm* form) {
        shown = true;
        db::Query& rows = form->Rows();
        EXPECT_EQ(rows.RecordCount(), 1);
        trigger(*form, "Ujfelvitel1");
        // Opened for one article, a new row already has its code, where the main menu leaves the
        // code empty. PARUKOD gets G-CS6, the value A001 has in SZKOD.
        const std::pair<const char*, std::string> values[] = {
            {"ARUKOD", "A001"},   {"PARUKOD", "G-CS6"},  {"UGYFEL", "AKÁRKI"},
            {"DEVIZANEM", "HUF"}, {"EDEVIZANEM", "HUF"}, {"MIKORTOL", core::TodayText()}};
        for (const auto& [field, value] : values)
            EXPECT_EQ(rows.FieldByName(field).AsString(), value) << field;
        test::saveImage(form, "masterdata_artorzsfm");
        // The new row is dropped first, since the form refuses to close while a row is being
        // edited and the modal call would not end.
        trigger(*form, "Nemtroljukmgsem1");
        form->close();
    });
    articles.findChild<QAction*>("Acikkrai1")->trigger();
    EXPECT_TRUE(shown);
}

TEST_F(ArtorzsfmTest, ANewRowFromTheCurrentOneKeepsItsPricesWithZerosAndToday) {
    // An empty price in the source row shows that the copy turns null into 0 and does not carry
    // the null over.
    exec("UPDATE AR SET ELADAR2 = NULL WHERE ARUKOD = 'A001'");
    Tartorzsfm& form = openForArticle("A001");
    db::Query& rows = form.Rows();
    auto* button = form.findChild<QPushButton*>("b_ujakt");
    button->click();
    ASSERT_EQ(rows.State(), db::DatasetState::Insert);
    EXPECT_EQ(rows.FieldByName("MIKORTOL").AsString(), core::TodayText());
    EXPECT_FALSE(rows.FieldByName("ELADAR2").IsNull());
    EXPECT_EQ(rows.FieldByName("ELADAR2").AsFloat(), 0);
    EXPECT_EQ(rows.FieldByName("ELADAR").AsFloat(), 3900);
    // The amount follows from the copied ELADAR: 3900 x 1.27 = 4953.
    EXPECT_EQ(rows.FieldByName("ELADARB").AsFloat(), 4953);
    EXPECT_EQ(rows.FieldByName("ELADARKB").AsFloat(), 5524.5);
    rows.FieldByName("ELADAR").SetAsFloat(4000);  // the rules are back on the copy
    // 4000 x 1.27 = 5080, so changing the net price works out the gross one again.
    EXPECT_EQ(rows.FieldByName("ELADARB").AsFloat(), 5080);
    button->click();  // while editing: nothing
    EXPECT_EQ(rows.State(), db::DatasetState::Insert);
    // A second copy would have brought back the stored 3900; the typed 4000 shows that the click
    // left the row alone.
    EXPECT_EQ(rows.FieldByName("ELADAR").AsFloat(), 4000);
    trigger(form, "Nemtroljukmgsem1");
    // The copy was dropped unsaved, so the article is back to its single price row.
    EXPECT_EQ(rows.RecordCount(), 1);
}

TEST_F(ArtorzsfmTest, ReadOnlyAccessShowsOnlyTheGrid) {
    // The right needed to write AR is raised to one that the user's "E" does not give. Both are
    // set before the form opens, replacing the "W" of the fixture.
    exec("UPDATE TABLAK SET IRHATJA_JOG = '9' WHERE TABLANEV = 'AR'");
    td.UserRights = "E";
    Tartorzsfm& form = openFromMainMenu();
    // The editor area shrinks to nothing, while the grid below still has all six rows to show.
    EXPECT_EQ(form.findChild<ui::ScrollBox*>("sbox")->height(), 0);
    EXPECT_FALSE(form.findChild<QAction*>("Ttelkezels1")->isEnabled());
    EXPECT_FALSE(form.findChild<QPushButton*>("b_ujakt")->isEnabled());
    EXPECT_FALSE(form.Rows().CanModify());
    EXPECT_EQ(form.Rows().RecordCount(), 6);
}

TEST_F(ArtorzsfmTest, ACloseDuringAnEditIsRefusedAndTheNextOpeningFindsTheArticleAgain) {
    Tartorzsfm& form = openFromMainMenu();
    db::Query& rows = form.Rows();
    ASSERT_TRUE(rows.Locate("ARUKOD", "B002"));
    trigger(form, "Mdosts1");
    form.close();
    EXPECT_TRUE(form.isVisible());
    // The refusal shows one message and leaves the edit open, so the user can still store or drop
    // it.
    EXPECT_EQ(messages, std::vector<std::string>{kBusyText});
    trigger(form, "Nemtroljukmgsem1");
    form.close();
    EXPECT_FALSE(form.isVisible());
    // A close that goes through keeps the article code in LastKey and closes the rows.
    EXPECT_EQ(form.LastKey, "B002");
    EXPECT_FALSE(rows.Active());

    // The returned form is not needed: the catalogue hands out the same instance again, so the
    // rows reference taken at the start is still good. The reopened form goes back to the article
    // in LastKey.
    openFromMainMenu();
    EXPECT_EQ(rows.FieldByName("ARUKOD").AsString(), "B002");
    // Lower case and the beginning of a code are enough: "k0" finds K001. An empty text goes to
    // the first row.
    form.Search("k0");
    EXPECT_EQ(rows.FieldByName("ARUKOD").AsString(), "K001");
    form.Search("");
    EXPECT_EQ(rows.RecNo(), 1);
}

TEST_F(ArtorzsfmTest, TheEditorPicksAnArticleAndShowsItsNamesBesideTheCode) {
    // The extra name columns come from this control row, so it is changed before the form builds
    // its editors. The blanks around NEV2 have to be trimmed, or no editor named NEV2 would be
    // found below.
    exec(
        "UPDATE VEZERLO SET PLUSFIELD1 = 'NEV', PLUSFIELD2 = ' NEV2 ' WHERE MODUL = 'AR' AND "
        "MEZO = 'ARUKOD'");
    Tartorzsfm& form = openFromMainMenu();
    db::Query& rows = form.Rows();
    ASSERT_TRUE(rows.Locate("ARUKOD", "A001"));
    const auto* code = form.findChild<QLineEdit*>("DBE_ARUKOD");
    for (const auto& [column, text] :
         {std::pair{"NEV", "Csavarhúzó készlet"}, std::pair{"NEV2", "6 részes"}}) {
        const auto* shown = form.findChild<QLineEdit*>(column);
        ASSERT_NE(shown, nullptr) << column;
        EXPECT_TRUE(shown->isReadOnly());
        // The names stand on the code's own line, to the right of it.
        EXPECT_EQ(shown->y(), code->y());
        EXPECT_GT(shown->x(), code->x() + code->width());
        EXPECT_EQ(shown->text().toStdString(), text);
    }
    // The code's button of function 1 is the article pick; the valid-from date is typed.
    EXPECT_EQ(form.findChild<ui::TParaButton*>("B_MIKORTOL"), nullptr);
    EXPECT_TRUE(form.findChild<QLineEdit*>("DBE_MIKORTOL")->isEnabled());
    auto* pick = form.findChild<ui::TParaButton*>("B_ARUKOD");
    ASSERT_NE(pick, nullptr);
    EXPECT_EQ(pick->text().toStdString(), "?");
    EXPECT_EQ(pick->toolTip().toStdString(), "Választás cikktörzsből");
    pick->click();  // while browsing: nothing is picked
    EXPECT_EQ(rows.State(), db::DatasetState::Browse);

    trigger(form, "Ujfelvitel1");
    test::whenModalShown<Tcikktorzsfm>([](Tcikktorzsfm* articles) {
        ASSERT_TRUE(articles->Articles().Locate("KOD", "B002"));
        articles->Choose();
    });
    pick->click();
    EXPECT_EQ(rows.FieldByName("ARUKOD").AsString(), "B002");
    // The names follow the picked code at once, while the new row is still unsaved.
    EXPECT_EQ(rows.FieldByName("NEV").AsString(), "Falfesték fehér");
    EXPECT_EQ(rows.FieldByName("NEV2").AsString(), "2,5 l");
    trigger(form, "Nemtroljukmgsem1");
}

TEST_F(ArtorzsfmTest, ADictionaryPickFillsTheFieldAndItsCopyMap) {
    RegisterCodeTableEditor();
    // SZOTMEZO ties the customer field to the dictionary ARCSOP, and the PVEZERLO row below adds a
    // copy: the picked entry's NEV goes into PARUKOD. Both are written before the form opens.
    exec("UPDATE VEZERLO SET SZOTMEZO = 'ARCSOP' WHERE MODUL = 'AR' AND MEZO = 'UGYFEL'");
    exec("INSERT INTO PVEZERLO (PANEL, QMEZO, SZOTMEZO) VALUES ('ARCSOP', 'PARUKOD', 'NEV')");
    Tartorzsfm& form = openForArticle("A001");
    db::Query& rows = form.Rows();
    trigger(form, "Ujfelvitel1");
    test::whenModalShown<Ttorzsfm>([](Ttorzsfm* picker) {
        // Picking VISZONT has to fill two fields: its code goes to UGYFEL and its name,
        // Viszonteladók, to PARUKOD.
        ASSERT_TRUE(picker->ChosenRow().Locate("KOD", "VISZONT"));
        picker->findChild<QAction*>("Kivlaszt1")->trigger();
    });
    form.findChild<ui::TParaButton*>("B_UGYFEL")->click();
    EXPECT_EQ(rows.FieldByName("UGYFEL").AsString(), "VISZONT");
    EXPECT_EQ(rows.FieldByName("PARUKOD").AsString(), "Viszonteladók");
    trigger(form, "Nemtroljukmgsem1");
}

TEST_F(ArtorzsfmTest, ARowIsDeletedOnlyAfterTheQuestion) {
    Tartorzsfm& form = openFromMainMenu();
    db::Query& rows = form.Rows();
    ASSERT_TRUE(rows.Locate("ARUKOD", "K001"));
    // Answer 1 declines. The table still has the row and the form still counts six; the same
    // action with answer 0 then leaves five.
    answers = {1};
    trigger(form, "Trls1");
    EXPECT_EQ(questions, std::vector<std::string>{"Biztos, hogy törölni akarja ?"});
    EXPECT_EQ(stored("ELADAR", "ARUKOD = 'K001'"), "3000");
    EXPECT_EQ(rows.RecordCount(), 6);
    answers = {0};
    trigger(form, "Trls1");
    EXPECT_EQ(stored("ELADAR", "ARUKOD = 'K001'"), "<none>");
    EXPECT_EQ(rows.RecordCount(), 5);
    EXPECT_TRUE(reports.empty());
}

}  // namespace
