/*
 * Opens the article group and price editors as a session does, through core::MaintainTable, and
 * checks what storing a row does to the AR table. MaintainTable blocks in a modal editor, so
 * whenShown() queues the steps first and they run inside it; storing a margin can open a second
 * modal form, for which another step is queued in turn. Results are read back from the database
 * after the editors have closed. The statement builder of the documents module must be installed
 * meanwhile.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include "core/dat.h"
#include "core/recordeditorservices.h"
#include "core/ui/codetablesui.h"
#include "datfixture.h"
#include "documents/dat2editor.h"
#include "masterdata/ui/arszorozfm.h"
#include "masterdata/ui/torzs_acsop1fm.h"
#include "masterdata/ui/torzs_arfm.h"
#include "masterdata/ui/torzsfm.h"
#include "platform/ui/application.h"
#include "platform/ui/formregistry.h"
#include "uitest.h"

using namespace zerib;
using namespace zerib::masterdata;

namespace {

// Fills in the one service given here, the building of insert, update and delete statements, by
// passing the call on to the documents module.
core::RecordEditorServices groupEditorStatements() {
    core::RecordEditorServices services;
    services.BuildDmlQueries = [](db::Query& source, db::Query& insert, db::Query& update,
                                  std::string_view keys, db::Query& remove) {
        documents::BuildDmlQueries(source, insert, update, keys, remove);
    };
    return services;
}

// Group TG (margins 10 and 20) with article TA1 priced 1000 on 2024.01.01; the editors
// registered as the session registers them.
class ArticleGroupEditorTest : public test::TdFixture {
  protected:
    ArticleGroupEditorTest() {
        RegisterCodeTableEditor();
        RegisterArticleGroupEditor();
        RegisterPriceTableEditor();
        // Ends up in JUZER of the price rows written by re-pricing, where the test looks for
        // "TST".
        td.LoginUserCode = "TST";
        exec(
            "INSERT INTO SZ_ACSOP1 (KOD, NEV, ARRES, ARRESK, MINIMAR, MINARRES) VALUES "
            "('TG', 'Teszt', 10, 20, 'BESZAR', 0)");
        exec(
            "INSERT INTO ARU (KOD, NEV, AKTIV, CSOPORT1, AFAKULCS) VALUES ('TA1', 'Áru 1', "
            "'I', 'TG', '27')");
        exec(
            "INSERT INTO AR (ARUKOD, MIKORTOL, UGYFEL, BESZAR, ELADAR) VALUES ('TA1', "
            "'2024.01.01', 'AKÁRKI', 1000, 1100)");
    }
    ~ArticleGroupEditorTest() override { ui::forms().clear(); }

    template <class Editor>
    static void whenShown(const std::function<void(Editor&)>& body) {
        // Takes body by value: the caller's lambda is turned into a temporary std::function that
        // is gone by the time the timer fires.
        QTimer::singleShot(0, [body] {
            auto* editor = qobject_cast<Editor*>(QApplication::activeModalWidget());
            if (!editor) {
                ADD_FAILURE() << "no editor shown";
                return;
            }
            body(*editor);
            db::Dataset& rows = editor->ChosenRow();
            // A refused store leaves the row in editing; it is cancelled so that the editor closes
            // in Browse state.
            if (rows.Active() && rows.State() != db::DatasetState::Browse) rows.Cancel();
            editor->close();
        });
    }
    // Edits group TG's margin and stores it; the re-pricing form, when it shows, runs once.
    void storeGroup(const char* column, double value, bool& repricingShown) {
        // Capturing by reference works because MaintainTable below holds this call until the
        // editor has closed, so the arguments outlive the steps.
        whenShown<Ttorzs_acsop1fm>([&](Ttorzs_acsop1fm& editor) {
            db::Dataset& rows = editor.ChosenRow();
            ASSERT_TRUE(rows.Locate("KOD", {db::Value(std::string("TG"))}, {}));
            rows.Edit();
            rows.FieldByName(column).SetAsFloat(value);
            // Queued before OKtrols1 is triggered, since the re-pricing form is modal and holds
            // that call. If another window is active, the cast gives null and the flag stays
            // false.
            QTimer::singleShot(0, [&repricingShown] {
                auto* form = qobject_cast<Tarszorozfm*>(QApplication::activeModalWidget());
                if (!form) return;
                repricingShown = true;
                form->findChild<QPushButton*>("b_indul")->click();
                form->close();
            });
            editor.findChild<QAction*>("OKtrols1")->trigger();
        });
        core::MaintainTable(td, "SZ_ACSOP1", {}, "", 1, true, "");
    }

    ui::Application& app = test::uiApplication();
    // Declared after app, so it is set up once the application exists, and both are ready before
    // the constructor body registers the editors. It outlasts the clearing of the forms in the
    // destructor.
    core::RecordEditorServicesInstallation services_{groupEditorStatements()};
};

}  // namespace

TEST_F(ArticleGroupEditorTest, AStoredMarginChangeRepricesTheGroup) {
    bool shown = false;
    // Must come before the margin change, because shown is never set back to false. It overwrites
    // the group's name with a number, which the update below restores.
    storeGroup("NEV", 0, shown);  // not a margin: no re-pricing
    EXPECT_FALSE(shown);
    exec("UPDATE SZ_ACSOP1 SET NEV = 'Teszt' WHERE KOD = 'TG'");

    storeGroup("ARRES", 25, shown);
    EXPECT_TRUE(shown);
    // From the purchase price 1000 and margins of 25 and 20 percent: 1000 * 1.25 = 1250, with 27
    // percent VAT 1587.5, rounded to 1588, and 1000 * 1.20 = 1200. The date condition picks the
    // new row, as re-pricing leaves the one of 2024.01.01 in place.
    EXPECT_EQ(column("SELECT CAST(ELADAR AS INTEGER) || ' ' || CAST(ELADARB AS INTEGER) || ' ' || "
                     "CAST(ELADARK AS INTEGER) || ' ' || JUZER FROM AR WHERE ARUKOD = 'TA1' "
                     "AND MIKORTOL > '2024.01.01'"),
              std::vector<std::string>{"1250 1588 1200 TST"});
}

TEST_F(ArticleGroupEditorTest, MinimumPriceSettingsRefuseTheStore) {
    bool shown = false;
    storeGroup("MINARRES", -1, shown);
    EXPECT_FALSE(shown);
    // The refusal must show in both places: the message is given, and the stored value is still
    // the 0 from the constructor.
    EXPECT_EQ(messages, std::vector<std::string>{"A minimális árrés nem lehet negatív, ha nem "
                                                 "értékesíthet minimális ár alatt."});
    EXPECT_EQ(column("SELECT CAST(MINARRES AS INTEGER) FROM SZ_ACSOP1 WHERE KOD = 'TG'"),
              std::vector<std::string>{"0"});
}

// TA1 still has the VAT code "25", replaced by "27" from 2012: its row of 2024 is priced at 27 %.
TEST_F(ArticleGroupEditorTest, DrovikPriceEditorSortsAndEditsWithItsJoins) {
    exec("UPDATE CEG SET KOD = 'DROVIK'");
    exec("UPDATE ARU SET AFAKULCS = '25' WHERE KOD = 'TA1'");
    // q_ceg was opened before the update, so it is reopened to make the editor see the new company
    // code.
    core::Td::ReopenQuery(td.q_ceg);
    whenShown<Ttorzs_arfm>([&](Ttorzs_arfm& editor) {
        auto& rows = static_cast<db::Query&>(editor.ChosenRow());
        auto* sort = editor.findChild<QComboBox*>("cb_sorrend");
        ASSERT_GT(sort->count(), 1);
        // Index 1 exists only if the box offers more than one order, hence the assertion above.
        // Re-sorting must keep the join in the text and put "order by" on the last line.
        sort->setCurrentIndex(1);
        editor.SortPrices();
        EXPECT_NE(rows.SQL().Text().find("aru.afakulcs=sz_ado.kod"), std::string::npos);
        EXPECT_NE(rows.SQL().Strings(rows.SQL().Count() - 1).find("order by"), std::string::npos);
        ASSERT_TRUE(rows.Locate("ARUKOD", {db::Value(std::string("TA1"))}, {}));
        EXPECT_EQ(rows.FieldByName("NEV").AsString(), "Áru 1");
        rows.Edit();
        // Setting the purchase price recalculates the others at once: 100 plus 10 percent is 110,
        // with 27 percent VAT 139.7, rounded to 140, and 100 plus 20 percent is 120.
        rows.FieldByName("BESZAR").SetAsFloat(100);
        EXPECT_EQ(rows.FieldByName("ELADAR").AsFloat(), 110);
        EXPECT_EQ(rows.FieldByName("ELADARB").AsFloat(), 140);
        EXPECT_EQ(rows.FieldByName("ELADARK").AsFloat(), 120);
        editor.findChild<QAction*>("OKtrols1")->trigger();
    });
    core::MaintainTable(td, "AR", {}, "", 3, true, "");
    EXPECT_EQ(column("SELECT CAST(BESZAR AS INTEGER) || ' ' || CAST(ELADAR AS INTEGER) FROM AR "
                     "WHERE ARUKOD = 'TA1'"),
              std::vector<std::string>{"100 110"});
}
