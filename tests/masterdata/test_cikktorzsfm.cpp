/*
 * Runs the article master form offscreen against a demo database and checks what its menu items,
 * panel buttons, search field and picker do to the list, the stored rows and the queue of changes
 * for other sites. A test opens the form through the form registry, moves its dataset to an
 * article, edits fields directly and triggers actions by object name. Results are then read back
 * from the database by SQL, because the list may no longer show the row. Message boxes and
 * questions land in the fixture's vectors, and questions are answered from a prepared list, where
 * 0 means yes. The form shares the fixture's td, so settings changed there between steps take
 * effect on an open form.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/modefields.h"
#include "core/stockservices.h"
#include "core/ui/docroutinesui.h"
#include "core/ui/formcatalog.h"
#include "core/ui/placeholderform.h"
#include "core/ui/zeribmainfm.h"
#include "datfixture.h"
#include "masterdata/cikktorzs.h"
#include "masterdata/ui/cikktorzsfm.h"
#include "masterdata/ui/torzsfm.h"
#include "platform/db/errors.h"
#include "platform/db/statement.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/qtext.h"
#include "platform/ui/scrollbox.h"
#include "tempdir.h"
#include "uitest.h"

using namespace zerib;
using namespace zerib::masterdata;

namespace {

// The article master on the demo company, registered as the session registers it.
class CikktorzsfmTest : public test::TdFixture {
  protected:
    // The registry is shared between tests, so it is emptied before the class is registered again.
    // The login code set here is what the tests later expect in JUZER of a stored article.
    CikktorzsfmTest() {
        ui::forms().clear();
        core::RegisterFormClass<Tcikktorzsfm>("Tcikktorzsfm");
        td.LoginUserCode = "ADM";
        td.ArticleTableAccess = "FULL";
    }
    // Forms are created with a reference to this fixture's td and live in a registry that outlasts
    // it. They are hidden and dropped here, while td still exists, since the base fixture is
    // destroyed after this body.
    ~CikktorzsfmTest() override {
        for (ui::Form* form : ui::forms().forms()) form->hide();
        ui::forms().clear();
    }

    // The form as the main menu opens it for maintenance.
    Tcikktorzsfm& openForMaintenance(bool editable = true) {
        // The mode fields have to be set before the form is shown, as the main menu does: they
        // name the table to browse, the module that lays out the panel, whether rows may be edited
        // and whether choosing is offered. The registry returns the same instance on a later call
        // within a test.
        auto& form = ui::forms().get<Tcikktorzsfm>(td);
        core::ModeFields& fields = form;
        fields.SetModeField("BrowseTable", std::string("ARU"));
        fields.SetModeField("ControlModule", std::string("ARU"));
        fields.SetModeField("CachedUpdates", editable);
        fields.SetModeField("SelectAllowed", false);
        form.showNonModal();
        return form;
    }
    // The item is looked up by object name, so a name that does not exist gives a null pointer and
    // a crash rather than a failed expectation.
    static void trigger(Tcikktorzsfm& form, const char* item) {
        form.findChild<QAction*>(item)->trigger();
    }
    // Reads column 0, which is KOD in the article list, by row number, so the form's current row
    // need not be moved to collect the codes.
    static std::vector<std::string> codes(db::Dataset& rows) {
        std::vector<std::string> result;
        for (int row = 0; row < rows.rowCount(); ++row)
            result.push_back(rows.valueAt(row, 0).asString());
        return result;
    }
    // The assertion leaves just this helper when the code is not listed; the calling test carries
    // on from whatever row is current. The code is printed to tell which step failed.
    static void goTo(Tcikktorzsfm& form, const std::string& code) {
        ASSERT_TRUE(form.Articles().Locate("KOD", code)) << code;
    }
    std::string stored(const std::string& column, const std::string& code) {
        const std::vector<std::string> values =
            this->column("SELECT " + column + " FROM ARU WHERE KOD = '" + code + "'");
        return values.empty() ? "<none>" : values.front();
    }

    // Initialised before the constructor body runs, so the Qt application exists before a test
    // creates its first widget.
    ui::Application& app = test::uiApplication();
};

}  // namespace

// The filter drops N and also an empty AKTIV, but keeps K: with A002 on K, B001 on N and B002
// null, four of the six articles are listed until the menu item switches the filter off.
TEST_F(CikktorzsfmTest, TheListFollowsTheActiveFilterAndThePanelTakesItsPlaces) {
    exec("UPDATE ARU SET AKTIV = 'K' WHERE KOD = 'A002'");
    exec("UPDATE ARU SET AKTIV = 'N' WHERE KOD = 'B001'");
    exec("UPDATE ARU SET AKTIV = NULL WHERE KOD = 'B002'");
    Tcikktorzsfm& form = openForMaintenance();
    EXPECT_EQ(codes(form.Articles()), (std::vector<std::string>{"A001", "A002", "K001", "S001"}));
    trigger(form, "Csakazaktvcikkeketltjuk1");
    EXPECT_EQ(codes(form.Articles()),
              (std::vector<std::string>{"A001", "A002", "B001", "B002", "K001", "S001"}));

    auto* box = form.findChild<ui::ScrollBox*>("sbox");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->height(), 354);  // the demo module has far more rows than fit
    const auto* label = box->findComponent<QLabel>("L_KOD");
    ASSERT_NE(label, nullptr);
    // The columns of a panel row: the label runs from 2 to 202, a button starts at 206 and the
    // edit at 246. They are measured on different rows on purpose, since the edit of KOD must line
    // up with the others.
    EXPECT_EQ(label->geometry().left(), 2);
    EXPECT_EQ(label->width(), 200);
    EXPECT_EQ(ui::utf8(label->text()), " Cikkszám");
    EXPECT_EQ(box->findComponent<QWidget>("B_CSOPORT1")->geometry().left(), 206);
    EXPECT_EQ(box->findComponent<QWidget>("DBE_KOD")->geometry().left(), 246);
    // The group is taken from its code table through the button, so its edit is closed to typing,
    // while the picture name has a button too and still accepts typed text.
    EXPECT_FALSE(box->findComponent<QWidget>("DBE_CSOPORT1")->isEnabled());
    EXPECT_TRUE(box->findComponent<QWidget>("DBE_KEPNEV")->isEnabled());
    EXPECT_EQ(box->findComponent<QLabel>("PF1_CSOPORT1")->text().isEmpty(), false);
    test::saveImage(&form, "masterdata_cikktorzsfm");
}

// The typed text is shortened from its end until some code begins with it: "A00X" fails, "A00"
// finds A001. With the exact setting the cursor still goes there but the user is told, unless a
// whole code matched, in either letter case. Empty text reports nothing, and "Z", which no code
// begins with, leaves the cursor on A001.
TEST_F(CikktorzsfmTest, TheSearchTakesTheLongestMatchingBeginning) {
    struct Case {
        const char* typed;
        bool exact;  // TORZSKERESPONTOS
        const char* at;
        bool told;
    };
    const Case cases[] = {
        {"B00", false, "B001", false}, {"A00X", false, "A001", false}, {"A00X", true, "A001", true},
        {"k001", true, "K001", false}, {"", true, "A001", false},      {"Z", true, "A001", true},
    };
    Tcikktorzsfm& form = openForMaintenance();
    auto* search = form.findChild<QLineEdit*>("e_keres");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        goTo(form, "A001");
        td.ExactMasterSearch = c.exact;
        messages.clear();
        // QLineEdit signals a change only when the text differs, and two neighbouring cases both
        // type "A00X". Going through "-" makes the second one search again; the message this may
        // raise is cleared before the real text is set.
        search->setText("-");
        messages.clear();
        search->setText(ui::qs(c.typed));
        EXPECT_EQ(form.Articles().FieldByName("KOD").AsString(), c.at);
        EXPECT_EQ(messages, c.told ? std::vector<std::string>{"Nincs pontos találat."}
                                   : std::vector<std::string>{});
    }
}

TEST_F(CikktorzsfmTest, AStoreIsRefusedUntilTheRowPassesItsChecks) {
    // A group every article must name makes CSOPORT1 required; its edit is picked through
    // its button only.
    ddl("ALTER TABLE ARU ADD CONSTRAINT FK_TESZT_CSOP FOREIGN KEY (CSOPORT1) REFERENCES "
        "SZ_ACSOP1 (KOD)");
    // Two articles share the code, so storing either finds one other, which is the "1 db" in the
    // question; the article itself is not counted.
    exec("UPDATE ARU SET GYARIKOD = 'GY1' WHERE KOD IN ('A001', 'A002')");
    // A stock row with zero quantity: it shows that the check for setting an article inactive
    // looks at the quantity, not at whether a row exists.
    exec("INSERT INTO KESZLET (ARUKOD, RAKTAR, RAKTARON, ZAROMENNY) VALUES ('S001', '1', 0, 0)");
    struct Case {
        const char* name;
        std::function<void(Tcikktorzsfm&, db::Dataset&)> change;
        std::vector<int> answers;
        std::vector<std::string> messages;
        std::vector<std::string> questions;
        const char* focused;  // the control given the focus, "" none
        bool stored;
    };
    const std::string gyarikodQuestion =
        "Van már 1 db ilyen gyári kód\rPl. A002 Fúrógép 750 W ütvefúró \rBiztos, hogy tárolható?";
    // Builds the change step of a case. The inner lambda copies the three pointers because it runs
    // after this call has returned; they point to string literals, so they stay valid.
    const auto edit = [](const char* code, const char* field, const char* value) {
        return [=](Tcikktorzsfm& form, db::Dataset& rows) {
            goTo(form, code);
            trigger(form, "Mdosts1");
            rows.FieldByName(field).SetAsString(value);
        };
    };
    // The cases run in order on one form and one database, so a stored change is still there for
    // the next. A001 keeps the shared manufacturer's code throughout, which is why the case with
    // stock must first answer that question with yes before the refusal about stock appears.
    const Case cases[] = {
        {"empty code",
         [](Tcikktorzsfm& form, db::Dataset& rows) {
             trigger(form, "Ujfelvitel1");
             rows.FieldByName("CSOPORT1").SetAsString("SZE");
         },
         {},
         {"Üresen hagyott egy kötelező mezőt: Cikkszám"},
         {},
         "DBE_KOD",
         false},
        {"empty group",
         [](Tcikktorzsfm& form, db::Dataset& rows) {
             // The code is filled and the group left empty, so the group is the one field to
             // complain about. Its edit is disabled and cannot take the focus, so the button
             // beside it gets it.
             trigger(form, "Ujfelvitel1");
             rows.FieldByName("KOD").SetAsString("T1");
         },
         {},
         {"Üresen hagyott egy kötelező mezőt: Árucsoport"},
         {},
         "B_CSOPORT1",
         false},
        {"same manufacturer's code, no",
         edit("A001", "NEV", "Más"),
         {1},
         {},
         {gyarikodQuestion},
         "",
         false},
        {"same manufacturer's code, yes",
         edit("A001", "NEV", "Más"),
         {0},
         {},
         {gyarikodQuestion},
         "",
         true},
        {"own manufacturer's code only", edit("B001", "GYARIKOD", "GY9"), {}, {}, {}, "", true},
        {"inactive with stock",
         edit("A001", "AKTIV", "N"),
         {0},
         {"Nem lehet inaktív, mert van készlete."},
         {gyarikodQuestion},
         "",
         false},
        {"inactive with empty stock rows", edit("S001", "AKTIV", "N"), {}, {}, {}, "", true},
    };
    Tcikktorzsfm& form = openForMaintenance();
    test::showActive(&form);
    db::Dataset& rows = form.Articles();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        questions.clear();
        answers = c.answers;
        c.change(form, rows);
        // Taken before storing: once S001 is set inactive it leaves the active list, and the
        // current row afterwards would be another article.
        const std::string code = rows.FieldByName("KOD").AsString();
        trigger(form, "OKtrols1");
        EXPECT_EQ(messages, c.messages);
        EXPECT_EQ(questions, c.questions);
        // A refused row stays in its insert or edit state with the typed values, so the state
        // alone tells whether it was stored.
        EXPECT_EQ(rows.State() == db::DatasetState::Browse, c.stored);
        if (*c.focused) {
            ASSERT_NE(form.focusWidget(), nullptr);
            EXPECT_EQ(form.focusWidget()->objectName().toStdString(), c.focused);
        }
        if (c.stored) {
            EXPECT_EQ(stored("JUZER", code), "ADM");
        } else {
            // Discards the refused row, since the next case has to start from browsing.
            trigger(form, "Nemtroljukmgsem1");
        }
    }
}

TEST_F(CikktorzsfmTest, ANewArticleTakesTheModuleDefaultsAndIsStampedAndPassedOn) {
    // An empty target with the tables only, so an article found in it later can have come from
    // nowhere but the form's own export.
    test::TestDatabase target{test::TestDatabase::Content::Schema};
    td.MasterExportDbPath = target.file().string();
    Tcikktorzsfm& form = openForMaintenance();
    db::Dataset& rows = form.Articles();
    trigger(form, "Ujfelvitel1");
    // These values come from the module's defaults before the user types anything; the end of the
    // test drops the column that holds them to show what remains.
    for (const auto& [field, value] :
         std::vector<std::pair<const char*, const char*>>{{"AKTIV", "I"},
                                                          {"JELLEG", "E"},
                                                          {"AFAKULCS", "27"},
                                                          {"M_EGYSEG", "DB"},
                                                          {"TIZEDES", "N"},
                                                          {"KSHNEV", "VTSZ"}})
        EXPECT_EQ(rows.FieldByName(field).AsString(), value) << field;
    rows.FieldByName("KOD").SetAsString("UJ1");
    rows.FieldByName("NEV").SetAsString("Új cikk");
    trigger(form, "OKtrols1");
    ASSERT_EQ(rows.State(), db::DatasetState::Browse);
    EXPECT_EQ(rows.FieldByName("KOD").AsString(), "UJ1");
    EXPECT_EQ(stored("JUZER", "UJ1"), "ADM");
    EXPECT_EQ(stored("MIKOR", "UJ1").size(), 19u);

    // The second store changes an article that the target already received as new, so the name
    // read there proves that both the insert and the update were passed on.
    goTo(form, "UJ1");
    trigger(form, "Mdosts1");
    rows.FieldByName("NEV").SetAsString("Átírt cikk");
    trigger(form, "OKtrols1");
    // The check uses its own connection, which sees just committed work, so a change left open in
    // the export transaction would not be found.
    td.ttorzs.disconnect();
    const auto check = target.connect("check");
    db::Statement read(*check, "SELECT NEV FROM ARU WHERE KOD = 'UJ1'");
    read.open();
    ASSERT_TRUE(read.fetch());
    EXPECT_EQ(read.value(0).asString(), "Átírt cikk");
    EXPECT_TRUE(reports.empty());

    // Without DEF_VALUE the article is active and of the common kind.
    ddl("ALTER TABLE VEZERLO DROP DEF_VALUE");
    // The condition matches no row and serves to get the columns of ARU alone. With cached updates
    // the appended row stays in memory and nothing reaches the table.
    db::Query bare(td.db1, "bare");
    bare.SQL().Assign({"Select * From ARU where kod is null"});
    bare.SetCachedUpdates(true);
    bare.Open();
    bare.Append();
    FillNewArticle(td, bare, {});
    EXPECT_EQ(bare.FieldByName("AKTIV").AsString(), "I");
    EXPECT_EQ(bare.FieldByName("JELLEG").AsString(), "E");
}

// An article set inactive leaves the list of the active ones, and the row next in the list is
// where the cursor rests: what is passed on is still the article stored, read by its key.
TEST_F(CikktorzsfmTest, TheArticleStoredIsPassedOnEvenWhenTheListNoLongerShowsIt) {
    // Without a reachable target the change waits in the queue.
    td.MasterExportDbPath = (database.file().parent_path() / "nincs.fdb").string();
    // The group is copied from A001, so the new article has a code that exists in the demo data.
    exec(
        "INSERT INTO ARU (KOD, NEV, AKTIV, JELLEG, CSOPORT1) VALUES ('UJ1', 'Új cikk', 'I', 'E',"
        " (SELECT FIRST 1 CSOPORT1 FROM ARU WHERE KOD = 'A001'))");
    Tcikktorzsfm& form = openForMaintenance();
    db::Dataset& rows = form.Articles();
    goTo(form, "UJ1");
    trigger(form, "Mdosts1");
    rows.FieldByName("AKTIV").SetAsString("N");
    trigger(form, "OKtrols1");
    ASSERT_EQ(rows.State(), db::DatasetState::Browse) << testing::PrintToString(messages);
    EXPECT_NE(rows.FieldByName("KOD").AsString(), "UJ1");
    // Both the key and the field value must name UJ1. Had the row been read from the list's cursor
    // after the refresh, the neighbouring article would have been queued instead.
    EXPECT_EQ(column("SELECT UTASITAS || ' ' || KULCSERT1 || ' ' || MEZOERT1 || ' ' || "
                     "TABLANEV FROM TEXPORT"),
              std::vector<std::string>{"U UJ1 UJ1 ARU"});
    EXPECT_EQ(stored("AKTIV", "UJ1"), "N");
    EXPECT_TRUE(reports.empty());
}

TEST_F(CikktorzsfmTest, TheSumpikEditionStoresLongCodesWithZeros) {
    exec("UPDATE CEG SET KOD = 'SUMPIK'");
    // The company row was read earlier and is held by this query; without reopening it the edition
    // check would still see the former code.
    core::Td::ReopenQuery(td.q_ceg);
    ASSERT_TRUE(IsSumpikEdition(td));
    Tcikktorzsfm& form = openForMaintenance();
    db::Dataset& rows = form.Articles();
    // The length decides: the first code has thirteen characters, so its "Ö" is stored as "0",
    // while the second has twelve and keeps it.
    for (const auto& [typed, kept] : std::vector<std::pair<std::string, std::string>>{
             {"ABCDEFGHIJKLÖ", "ABCDEFGHIJKL0"}, {"ABCDEFGHIJKÖ", "ABCDEFGHIJKÖ"}}) {
        trigger(form, "Ujfelvitel1");
        rows.FieldByName("KOD").SetAsString(typed);
        trigger(form, "OKtrols1");
        EXPECT_EQ(stored("KOD", kept), kept) << typed;
    }
    // A search on the code reads "Ö" as the zero it was stored as.
    form.findChild<QLineEdit*>("e_keres")->setText(ui::qs("abcdefghijklö"));
    EXPECT_EQ(rows.FieldByName("KOD").AsString(), "ABCDEFGHIJKL0");
}

// The codes are marked in an order that differs from the list's, so a result gathered by walking
// the rows would give A001 first and fail.
TEST_F(CikktorzsfmTest, ChoosingReturnsTheMarkedCodesInMarkOrder) {
    Tcikktorzsfm& form = openForMaintenance();
    auto* grid = form.findChild<ui::DBGrid*>("grid");
    form.CollectMany = true;
    for (const char* code : {"K001", "A001", "B002"}) {
        goTo(form, code);
        grid->setCurrentRowSelected(true);
    }
    form.Choose();
    EXPECT_EQ(form.SelectedCodes, (std::vector<std::string>{"K001", "A001", "B002"}));
    EXPECT_TRUE(form.WasSelected);

    form.showNonModal();
    // With no marks left, choosing falls back to the current row and returns it in SelectedCode.
    // SelectedCodes has to be emptied as well, or the caller would take the three codes of the
    // earlier choice.
    grid->clearSelectedRows();
    goTo(form, "S001");
    form.Choose();
    EXPECT_TRUE(form.SelectedCodes.empty());
    EXPECT_EQ(form.SelectedCode, "S001");
}

TEST_F(CikktorzsfmTest, PickArticleReturnsTheChosenCode) {
    // The variable is both input and output: the form opens at the first code beginning with "B0",
    // and the chosen code replaces it.
    std::string code = "B0";
    // The step has to be registered before the pick, because PickArticle does not return until the
    // modal form is closed.
    test::whenModalShown<Tcikktorzsfm>([](Tcikktorzsfm* form) {
        EXPECT_EQ(form->Articles().FieldByName("KOD").AsString(), "B001");
        EXPECT_TRUE(form->findChild<QAction*>("Kivlaszt1")->isEnabled());
        form->Articles().Next();
        form->Choose();
    });
    ASSERT_TRUE(core::PickArticle(td, code));
    EXPECT_EQ(code, "B002");

    // "Vissza" chooses nothing; the code stays.
    test::whenModalShown<Tcikktorzsfm>([](Tcikktorzsfm* form) { form->Back(); });
    EXPECT_FALSE(core::PickArticle(td, code));
    EXPECT_EQ(code, "B002");
}

// A new code is taken only by an article that no document or stock row names yet (they would
// keep naming the old one); it is recounted under its new code.
TEST_F(CikktorzsfmTest, AChangedCodeIsRecountedUnderItsNewCode) {
    // Declared ahead of the services and the installation, so it is destroyed after them and the
    // lambda's reference stays valid for as long as it can be called.
    std::vector<std::string> recounted;
    core::StockServices services;
    services.RecountQuantityCounters = [&recounted](core::Td&, std::string_view article,
                                                    std::string_view warehouse) {
        recounted.push_back(std::string(article) + "/" + std::string(warehouse));
        return 0;
    };
    const core::StockServicesInstallation installed(services);
    Tcikktorzsfm& form = openForMaintenance();
    db::Dataset& rows = form.Articles();
    goTo(form, "B002");
    trigger(form, "Mdosts1");
    // Changing the name alone leaves the code as it was, so no recount is expected.
    rows.FieldByName("NEV").SetAsString("Festék");
    trigger(form, "OKtrols1");
    EXPECT_TRUE(recounted.empty());
    trigger(form, "Mdosts1");
    rows.FieldByName("KOD").SetAsString("B003");
    trigger(form, "OKtrols1");
    // The refusal keeps the row in edit, and the cancel below then drops the new code. The name
    // stored one step earlier must survive that.
    EXPECT_EQ(rows.State(), db::DatasetState::Edit);
    EXPECT_EQ(messages, std::vector<std::string>{"A cikk kódja nem írható át: Van készlete"});
    trigger(form, "Nemtroljukmgsem1");
    EXPECT_TRUE(recounted.empty());
    EXPECT_EQ(stored("NEV", "B002"), "Festék");

    // UJ1 is new and no stock or document names it, so its code may change, unlike that of B002.
    trigger(form, "Ujfelvitel1");
    rows.FieldByName("KOD").SetAsString("UJ1");
    rows.FieldByName("NEV").SetAsString("Festék");
    trigger(form, "OKtrols1");
    trigger(form, "Mdosts1");
    rows.FieldByName("KOD").SetAsString("UJ2");
    trigger(form, "OKtrols1");
    // A single entry, with the empty warehouse after the slash: neither the insert of UJ1 nor the
    // earlier refused rename may trigger a recount.
    EXPECT_EQ(recounted, std::vector<std::string>{"UJ2/"});
    EXPECT_EQ(stored("NEV", "UJ2"), "Festék");
}

TEST_F(CikktorzsfmTest, APictureUnderTheCodeBecomesTheArticlesOwn) {
    test::TempDir pictures;
    // The file name is appended to this path directly, so the separator at its end is needed.
    td.PicturePath = pictures.path().string() + "/";
    Tcikktorzsfm& form = openForMaintenance();
    auto* button = form.findChild<ui::ScrollBox*>("sbox")->findComponent<QPushButton>("B_KEPNEV");
    ASSERT_NE(button, nullptr);
    goTo(form, "K001");
    button->click();
    // The viewer's class is not registered in this test, so the registry holds a placeholder for
    // it, whose mode fields show what the form asked to open.
    auto* viewer = dynamic_cast<core::PlaceholderForm*>(core::ExistingFormOfClass("Tkepnezfm"));
    ASSERT_NE(viewer, nullptr);
    // The article has no picture name yet, so the code with ".jpg" is proposed.
    EXPECT_EQ(core::ModeText(*viewer, "ImageFile"), td.PicturePath + "K001.jpg");
    EXPECT_EQ(stored("KEPNEV", "K001"), "");  // no such file yet

    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the button looks for it.
    std::ofstream(pictures.path() / "K001.jpg") << "kép";
    button->click();
    // The name is stored without the folder, and straight from the button: no edit was begun and
    // no OK follows.
    EXPECT_EQ(stored("KEPNEV", "K001"), "K001.jpg");
    EXPECT_EQ(form.Articles().FieldByName("KOD").AsString(), "K001");
}

TEST_F(CikktorzsfmTest, TheMainMenuOpensTheRealFormForMaintenance) {
    td.UserRights = "E";
    core::Tzeribmainfm mainForm{td};
    ui::findControl<QAction>(&mainForm, "Cikkek")->trigger();
    auto* form = dynamic_cast<Tcikktorzsfm*>(core::ExistingFormOfClass("Tcikktorzsfm"));
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->BrowseTable, "ARU");
    EXPECT_EQ(form->TitleText, "Cikkek");
    EXPECT_TRUE(form->CachedUpdates);
    // Opened from the menu the form is for maintenance, so choosing is off; the pick test sees the
    // same item enabled.
    EXPECT_FALSE(form->findChild<QAction*>("Kivlaszt1")->isEnabled());
    EXPECT_EQ(form->Articles().FieldByName("KOD").AsString(), "A001");
    // Closing keeps the last article for the next opening.
    goTo(*form, "K001");
    // Closing hides the form but does not destroy it, so the pointer remains valid and the second
    // opening reuses the instance with its remembered code.
    form->close();
    EXPECT_EQ(form->SelectedCode, "K001");
    ui::findControl<QAction>(&mainForm, "Cikkek")->trigger();
    EXPECT_EQ(form->Articles().FieldByName("KOD").AsString(), "K001");
    mainForm.hide();
}

TEST_F(CikktorzsfmTest, PanelButtonsPickIntoTheRowAndOpenTheArticlesSubTable) {
    // Without this registration the buttons would not open a real Ttorzsfm, and the modal steps
    // below would wait for a window of that class.
    RegisterCodeTableEditor();
    Tcikktorzsfm& form = openForMaintenance();
    auto* box = form.findChild<ui::ScrollBox*>("sbox");
    goTo(form, "A001");
    trigger(form, "Mdosts1");
    std::vector<std::string> offered;
    test::whenModalShown<Ttorzsfm>([&offered](Ttorzsfm* picker) {
        for (int row = 0; row < picker->ChosenRow().rowCount(); ++row)
            offered.push_back(picker->ChosenRow().valueAt(row, 0).asString());
        EXPECT_FALSE(picker->AllowEdit);  // a pick never changes the dictionary
        // The picker opens on the group the article already has, so moving to VEG is a real
        // change.
        EXPECT_EQ(picker->ChosenRow().FieldByName("KOD").AsString(), "SZE");
        ASSERT_TRUE(picker->ChosenRow().Locate("KOD", std::string("VEG")));
        picker->findChild<QPushButton*>("b_kivalaszt")->click();
    });
    box->findComponent<QPushButton>("B_CSOPORT1")->click();
    // The pick goes into the row being edited; the table receives it with the OK below.
    EXPECT_EQ(form.Articles().FieldByName("CSOPORT1").AsString(), "VEG");
    EXPECT_NE(std::find(offered.begin(), offered.end(), "SZE"), offered.end());
    trigger(form, "OKtrols1");
    EXPECT_EQ(stored("CSOPORT1", "A001"), "VEG");

    // The barcodes of the article, and only its own, in a window that adds rows to it.
    trigger(form, "Mdosts1");
    // A sub-table window is refused while the article is being edited, so the edit is cancelled
    // before the second click.
    box->findComponent<QPushButton>("B_310")->click();
    EXPECT_EQ(messages, std::vector<std::string>{"Előbb fejezze be az adatbevitelt!"});
    trigger(form, "Nemtroljukmgsem1");
    std::vector<std::string> barcodes;
    test::whenModalShown<Ttorzsfm>([&barcodes](Ttorzsfm* window) {
        for (int row = 0; row < window->ChosenRow().rowCount(); ++row)
            barcodes.push_back(window->ChosenRow().FieldByName("ARUKOD").AsString() + ":" +
                               window->ChosenRow().valueAt(row, 1).asString());
        // Rows added in the window get this value as their article, which ties them to A001.
        EXPECT_EQ(window->NewRowValue, "A001");
        window->close();
    });
    box->findComponent<QPushButton>("B_310")->click();
    EXPECT_EQ(barcodes, std::vector<std::string>{"A001:5991234000018"});
}

// The delete reads the right of the list's delete item itself: whatever state the item shows
// (the rights are laid on the menu when the session starts), a user whose letters the item's
// row does not hold deletes nothing.
TEST_F(CikktorzsfmTest, ADeleteNeedsTheDeleteItemsRight) {
    // The row as the rights editor stores it.
    exec(
        "INSERT INTO MENUK (FORM, MENUITEM, MEGNEVEZES, JOGOSULT) "
        "VALUES ('cikktorzsfm', 'Trls1', 'Törlés', 'T')");
    Tcikktorzsfm& form = openForMaintenance();
    goTo(form, "S001");
    td.UserRights = "A";
    // The item is still enabled for a user without the letter, so the refusal that follows cannot
    // come from the menu. Delete is called on the dataset for the same reason.
    ASSERT_TRUE(form.findChild<QAction*>("Trls1")->isEnabled());
    EXPECT_THROW(form.Articles().Delete(), SilentAbort);
    EXPECT_EQ(questions, std::vector<std::string>{"Nincs jogosultsága cikket törölni!"});
    EXPECT_EQ(stored("KOD", "S001"), "S001");

    // With the letter T held, the one question left is the confirmation, answered with yes. S001
    // can go because the demo data holds no stock for it.
    td.UserRights = "AT";
    questions.clear();
    answers = {0};
    form.Articles().Delete();
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_EQ(stored("KOD", "S001"), "<none>");
}
