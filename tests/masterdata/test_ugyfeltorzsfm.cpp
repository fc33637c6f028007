/*
 * Drives the customer master window through its real Qt controls and menu actions on a test
 * database, then checks the list's SQL text, the current row, the messages shown and the rows
 * stored. A fixture empties the form registry around each test, and the window is fetched from the
 * session by class name. Windows that run modally are handled by a callback registered before the
 * action that opens them, because that action returns only once the callback has closed the
 * window. Actions change the form's dataset, and the tests read the result from that dataset or
 * directly from the tables.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <filesystem>
#include <string>
#include <vector>

#include "core/modefields.h"
#include "core/ui/formcatalog.h"
#include "core/ui/placeholderform.h"
#include "core/ui/zeribmainfm.h"
#include "datfixture.h"
#include "masterdata/ui/keresfm.h"
#include "masterdata/ui/torzsfm.h"
#include "masterdata/ui/ugyfeltorzsfm.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/qtext.h"
#include "platform/ui/scrollbox.h"
#include "uitest.h"

using namespace zerib;
using namespace zerib::masterdata;

namespace {

// The master as the session makes it, on the demo company.
class UgyfeltorzsfmTest : public test::TdFixture {
  protected:
    // The registry is emptied before the two registrations, so a form left from earlier cannot be
    // found in place of a new one. The rights and user code are set before a test first asks for
    // the master; ADM is the code a stored row is later expected to carry.
    UgyfeltorzsfmTest() {
        ui::forms().clear();
        RegisterCodeTableEditor();
        RegisterCustomerMaster();
        td.UserRights = "E";
        td.LoginUserCode = "ADM";
        td.q_ceg.SQL().Assign({"SELECT * FROM CEG"});
        td.q_ceg.Open();
    }
    // Forms are hidden while the registry still holds them and only then dropped, so no window
    // stays on screen for the next test.
    ~UgyfeltorzsfmTest() override {
        for (ui::Form* form : ui::forms().forms()) form->hide();
        ui::forms().clear();
    }

    // The cast is to a reference, so a form of another class throws std::bad_cast here instead of
    // giving a null pointer.
    Tugyfeltorzsfm& master() {
        return dynamic_cast<Tugyfeltorzsfm&>(core::FormOfClass(td, "Tugyfeltorzsfm"));
    }
    // Looks the control up below the master by object name. It uses EXPECT because ASSERT cannot
    // be used in a function that returns a value; the name is printed when nothing is found, and
    // the null is returned as it is.
    template <class T>
    T* control(const char* name) {
        T* found = ui::findControl<T>(&master(), name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    void trigger(const char* item) { control<QAction>(item)->trigger(); }
    std::string current() { return master().CustomerRows().FieldByName("KOD").AsString(); }
    std::string listLine(std::size_t line) { return master().CustomerRows().SQL()[line]; }
    // Keeps the order of the list, so comparing the result with a vector checks the sorting as
    // well as the filtering.
    std::vector<std::string> codes() {
        std::vector<std::string> result;
        db::Dataset& rows = master().CustomerRows();
        for (int row = 0; row < rows.rowCount(); ++row)
            result.push_back(rows.valueAt(row, rows.FieldIndexByName("KOD")).asString());
        return result;
    }

    // Member initializers run before the constructor's body, so the application object exists
    // before any form is registered or made. Qt needs it before the first widget.
    ui::Application& app = test::uiApplication();
};

TEST_F(UgyfeltorzsfmTest, TheMainMenuOpensTheMasterToBrowseAndClosesItsList) {
    core::Tzeribmainfm mainForm{td};
    ui::findControl<QAction>(&mainForm, "Partnerek")->trigger();
    auto* shown = dynamic_cast<Tugyfeltorzsfm*>(core::ExistingFormOfClass("Tugyfeltorzsfm"));
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->SortFieldName, "KOD");
    // Opened from the menu the master is only browsed, so choosing is off and the pick button is
    // hidden; PickCustomer shows the same button.
    EXPECT_FALSE(shown->SelectAllowed);
    EXPECT_FALSE(control<QPushButton>("b_kivalaszt")->isVisible());
    // The blanks at the ends of these lines are part of the text the form builds, so the
    // comparison is exact.
    EXPECT_EQ(listLine(1), "Where Aktiv='I' ");
    EXPECT_EQ(listLine(2), " order by KOD");
    // Digits sort before letters, so 9999999 comes ahead of the S and V codes when the list is
    // ordered by KOD.
    EXPECT_EQ(current(), "9999999");
    // The panel: the code first, the postal codes typed despite their pick buttons.
    auto* box = control<ui::ScrollBox>("sbox");
    EXPECT_TRUE(box->findComponent<QLineEdit>("DBE_KOD")->isEnabled());
    EXPECT_TRUE(box->findComponent<QLineEdit>("DBE_IRSZAM")->isEnabled());
    EXPECT_FALSE(box->findComponent<QLineEdit>("DBE_TAGALLAM")->isEnabled());
    EXPECT_EQ(control<QComboBox>("cb_sorrend")->itemText(0), ui::qs("Ügyfélkód"));
    test::saveImage(shown, "masterdata_ugyfeltorzsfm");

    // Typing moves the list at once to the first code that begins with the text, and lower case
    // matches too: s000 finds S000001.
    control<QLineEdit>("e_keres")->setText("s000");
    EXPECT_EQ(current(), "S000001");
    shown->close();
    EXPECT_FALSE(shown->isVisible());
    // Closing keeps the code of the current row but closes the dataset. The next opening takes
    // that code as its StartKey.
    EXPECT_EQ(shown->SelectedCode, "S000001");
    EXPECT_FALSE(shown->CustomerRows().Active());

    // Opened again, the list comes back on the partner last chosen.
    ui::findControl<QAction>(&mainForm, "Partnerek")->trigger();
    EXPECT_EQ(shown->StartKey, "S000001");
    EXPECT_EQ(current(), "S000001");
    shown->close();
}

TEST_F(UgyfeltorzsfmTest, PickCustomerReturnsTheChosenRowAndKeepsTheSearchText) {
    Tugyfeltorzsfm& form = master();
    form.CallerCode = "EBN";
    // Runs while PickCustomer is still waiting in its modal loop, so it must be registered before
    // the call. CallerCode was set to EBN above and is already empty by the time the window shows.
    test::whenModalShown<Tugyfeltorzsfm>([this](Tugyfeltorzsfm* shown) {
        EXPECT_TRUE(control<QPushButton>("b_kivalaszt")->isVisible());
        EXPECT_TRUE(shown->CallerCode.empty());
        EXPECT_EQ(current(), "V000002");
        control<QPushButton>("b_kivalaszt")->click();
    });
    // The arguments are the start value and the column to sort by. The result is true when the
    // pick button ended the window, and the dataset stays open so that the caller can read other
    // fields of the chosen row.
    EXPECT_TRUE(form.PickCustomer("V000002", "KOD"));
    EXPECT_EQ(form.SelectedCode, "V000002");
    ASSERT_TRUE(form.CustomerRows().Active());
    EXPECT_EQ(form.CustomerRows().FieldByName("NEV").AsString(), "Béta Barkács Bt.");

    // The same sort column again: the list is placed by the text still in the search edit.
    test::whenModalShown<Tugyfeltorzsfm>([this](Tugyfeltorzsfm* shown) {
        EXPECT_EQ(ui::utf8(control<QLineEdit>("e_keres")->text()), "V000002");
        EXPECT_EQ(current(), "V000002");
        shown->close();
    });
    // Closing the window without the button gives false. The start value S has no effect here,
    // since the search edit still holds V000002 and wins over it.
    EXPECT_FALSE(form.PickCustomer("S", "KOD"));
    EXPECT_TRUE(form.CustomerRows().Active());

    // By name: the search edit takes the start value when it is empty.
    control<QLineEdit>("e_keres")->clear();
    test::whenModalShown<Tugyfeltorzsfm>([this](Tugyfeltorzsfm*) {
        EXPECT_EQ(ui::utf8(control<QLineEdit>("e_keres")->text()), "gamma");
        EXPECT_EQ(current(), "S000001");
        control<QPushButton>("b_kivalaszt")->click();
    });
    EXPECT_TRUE(form.PickCustomer("gamma", "NEV"));
    EXPECT_EQ(form.SelectedCode, "S000001");
}

TEST_F(UgyfeltorzsfmTest, TheFiltersOfSettingsRebuildTheList) {
    Tugyfeltorzsfm& form = master();
    form.SortFieldName = "KOD";
    form.showNonModal();
    // One partner is made inactive so that switching the filter for active ones changes the rows
    // and not just the SQL.
    exec("UPDATE UGYFEL SET AKTIV = 'N' WHERE KOD = 'V000003'");
    // The form starts with the filter for active partners on, and these two add to it. Each
    // further condition begins with its own blank and "and", which is why two blanks stand between
    // the conditions.
    trigger("Csakavevketltjuk1");
    trigger("Csakaszlltkatltjuk1");
    EXPECT_EQ(listLine(1), "Where Aktiv='I'  and VEVO='I'  and SZALLITO='I' ");
    EXPECT_EQ(codes(), std::vector<std::string>{"S000002"});
    // The same items act as switches, so a second trigger takes the condition out. The one left
    // then follows "Where" directly, without an "and".
    trigger("Csakazaktvgyfeleketltjuk1");
    trigger("Csakaszlltkatltjuk1");
    EXPECT_EQ(listLine(1), "Where VEVO='I' ");
    // By name until a partner has been chosen.
    EXPECT_EQ(codes(),
              (std::vector<std::string>{"V000001", "V000002", "S000002", "V000003", "9999999"}));
    trigger("Csakavevketltjuk1");
    EXPECT_EQ(listLine(1), " ");
    // The five customers above and S000001, which the VEVO condition had kept out.
    EXPECT_EQ(codes().size(), 6u);
    form.close();
}

TEST_F(UgyfeltorzsfmTest, ARefusedStoreFocusesItsEditAndANewRowTakesTheDefaults) {
    Tugyfeltorzsfm& form = master();
    form.SortFieldName = "KOD";
    form.showNonModal();
    // QApplication::focusWidget() gives a widget only while a window of the application is active,
    // so the focus check below needs this.
    test::showActive(&form);
    control<QLineEdit>("e_keres")->setText("V000002");
    trigger("Mdosts1");
    db::Dataset& rows = form.CustomerRows();
    rows.FieldByName("ADOSZAM").SetAsString("12345678-1-12");
    // The refused store leaves the dataset in Edit and puts the focus on the field to be
    // corrected.
    trigger("OKtrols1");
    EXPECT_EQ(messages, std::vector<std::string>{"Az adószám érvénytelen formátumú."});
    EXPECT_EQ(rows.State(), db::DatasetState::Edit);
    EXPECT_EQ(QApplication::focusWidget(),
              control<ui::ScrollBox>("sbox")->findComponent<QLineEdit>("DBE_ADOSZAM"));
    // Busy: no other row, no closing.
    trigger("Kvetkeztetel1");
    form.close();
    EXPECT_TRUE(form.isVisible());
    // One message for the tax number, one for the refused step to the next row and one for the
    // refused close.
    EXPECT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages.back(), "Adatbevitel közben van. Tárolja le, vagy dobja el.");
    // Drops the edit, since the form neither changes row nor closes while data entry is open.
    trigger("Nemtroljukmgsem1");

    trigger("Ujfelvitel1");
    ASSERT_EQ(rows.State(), db::DatasetState::Insert);
    EXPECT_EQ(rows.FieldByName("AKTIV").AsString(), "I");
    EXPECT_EQ(rows.FieldByName("CSOPORT").AsString(), "AKÁRKI");
    EXPECT_EQ(rows.FieldByName("FIZMOD").AsString(), "1");
    EXPECT_EQ(rows.FieldByName("HOVAFIZET").AsString(), "1");
    EXPECT_EQ(form.OldPayMode, "x");
    rows.FieldByName("KOD").SetAsString("N000001");
    rows.FieldByName("NEV").SetAsString("Új partner");
    rows.FieldByName("VEVO").SetAsString("I");
    rows.FieldByName("TAGALLAM").SetAsString("HU");
    rows.FieldByName("ADOALANY").SetAsString("P");
    trigger("OKtrols1");
    EXPECT_EQ(rows.State(), db::DatasetState::Browse);
    EXPECT_EQ(current(), "N000001");
    // The stored row carries the login code that the fixture set.
    EXPECT_EQ(column("SELECT FMODJUZER FROM UGYFEL WHERE KOD = 'N000001'"),
              std::vector<std::string>{"ADM"});
    form.close();
}

TEST_F(UgyfeltorzsfmTest, PartnerItemsOpenTheirFormsWithThePartner) {
    Tugyfeltorzsfm& form = master();
    form.SortFieldName = "KOD";
    form.showNonModal();
    control<QLineEdit>("e_keres")->setText("V000001");
    // A customer has no deliveries: refused before any form opens.
    trigger("Beszlltsok1");
    EXPECT_EQ(messages, std::vector<std::string>{"Az ügyfél nem szállító."});
    test::whenModalShown<core::PlaceholderForm>([](core::PlaceholderForm* summary) {
        // The placeholder bears the object name of the form it stands for, and the mode fields set
        // by the master can be read from it by name.
        EXPECT_EQ(summary->objectName(), QString("bizossz2fm"));
        EXPECT_EQ(core::ModeText(*summary, "DocTypeCode"), "EBK");
        EXPECT_EQ(core::ModeText(*summary, "DocTypeFilter"), "Where vevoi='I' and rkeszlet<>0");
        EXPECT_EQ(core::ModeText(*summary, "CustomerCode"), "V000001");
        EXPECT_EQ(core::ModeText(*summary, "CustomerNameShown"), "Alfa Építő Kft.");
        summary->close();
    });
    trigger("Vsrlsok1");

    // The partner's sites, its code bound as the filter's value and given to new rows.
    test::whenModalShown<Ttorzsfm>([](Ttorzsfm* sites) {
        EXPECT_EQ(sites->BrowseTable, "UGYFELTH");
        EXPECT_EQ(sites->NewRowValue, "V000001");
        db::Dataset& rows = sites->ChosenRow();
        ASSERT_EQ(rows.RecordCount(), 1);
        EXPECT_EQ(rows.FieldByName("NEV").AsString(), "Lerakat");
        sites->close();
    });
    trigger("Tovbbitelephelyek1");

    // The lists and the discount report wait for their units: stand-ins take the partner.
    for (const char* item : {"Trzslistk1", "Engedmnyeilista1"}) {
        test::whenModalShown<core::PlaceholderForm>([](core::PlaceholderForm* stand_in) {
            EXPECT_EQ(core::ModeText(*stand_in, "CustomerCode"), "V000001");
            EXPECT_EQ(core::ModeText(*stand_in, "CustomerName"), "Alfa Építő Kft.");
            stand_in->close();
        });
        trigger(item);
    }
    test::whenModalShown<Tkeresfm>([](Tkeresfm* search) {
        EXPECT_EQ(search->BrowseTable, "UGYFEL");
        EXPECT_EQ(search->ColumnFields.front(), "KOD");
        EXPECT_EQ(search->ColumnIndex, 0);
        EXPECT_FALSE(search->SelectShown);
        search->close();
    });
    trigger("Szvegrszletrekeress1");
    // Not while a new partner is typed.
    trigger("Ujfelvitel1");
    trigger("Tovbbitelephelyek1");
    EXPECT_EQ(messages.back(), "Előbb fejezze be az új felvitelt");
    trigger("Nemtroljukmgsem1");
    form.close();
}

TEST_F(UgyfeltorzsfmTest, LeavingAPostalCodeFillsTheTownByItsCopyMapOrOpensThePick) {
    // Ties the postal code field to the copy map IRSZAMV. The two rows after it say which
    // dictionary field fills which customer field: KOD goes to IRSZAM and NEV to VAROS.
    exec("UPDATE VEZERLO SET SZOTMEZO = 'IRSZAMV' WHERE MODUL = 'UGYFEL' AND MEZO = 'IRSZAM'");
    exec("INSERT INTO PVEZERLO (PANEL, QMEZO, SZOTMEZO) VALUES ('IRSZAMV', 'IRSZAM', 'KOD')");
    exec("INSERT INTO PVEZERLO (PANEL, QMEZO, SZOTMEZO) VALUES ('IRSZAMV', 'VAROS', 'NEV')");
    Tugyfeltorzsfm& form = master();
    form.SortFieldName = "KOD";
    form.showNonModal();
    test::showActive(&form);
    control<QLineEdit>("e_keres")->setText("V000002");
    trigger("Mdosts1");
    db::Dataset& rows = form.CustomerRows();
    auto* box = control<ui::ScrollBox>("sbox");
    auto* postalCode = box->findComponent<QLineEdit>("DBE_IRSZAM");
    auto* town = box->findComponent<QLineEdit>("DBE_VAROS");
    // Selecting everything first makes the typed code replace the old one. Moving the focus to the
    // town is what counts as leaving the postal code and starts the lookup.
    const auto typeAndLeave = [&](const char* code) {
        postalCode->setFocus();
        postalCode->selectAll();
        test::typeText(postalCode, code);
        town->setFocus();
    };
    typeAndLeave("6720");
    EXPECT_EQ(rows.FieldByName("IRSZAM").AsString(), "6720");
    EXPECT_EQ(rows.FieldByName("VAROS").AsString(), "Szeged");

    // A code the dictionary lacks opens the pick; the chosen row is copied the same way.
    bool picked = false;
    test::whenModalShown<Ttorzsfm>([&picked](Ttorzsfm* pick) {
        picked = true;
        ASSERT_TRUE(pick->ChosenRow().Locate("KOD", db::Value("1111"), {}));
        pick->findChild<QAction*>("Kivlaszt1")->trigger();
    });
    // No dictionary row has the code 1, so the pick opens inside this call. The chosen row then
    // overwrites the typed 1 with 1111 and fills the town.
    typeAndLeave("1");
    EXPECT_TRUE(picked);
    EXPECT_EQ(rows.FieldByName("IRSZAM").AsString(), "1111");
    EXPECT_EQ(rows.FieldByName("VAROS").AsString(), "Budapest");
    trigger("OKtrols1");
    EXPECT_EQ(column("SELECT IRSZAM || ' ' || VAROS FROM UGYFEL WHERE KOD = 'V000002'"),
              std::vector<std::string>{"1111 Budapest"});
    form.close();
}

TEST_F(UgyfeltorzsfmTest, ThePartnerStoredIsPassedOnEvenWhenTheListNoLongerShowsIt) {
    // Without a reachable target the change waits in the queue.
    td.MasterExportDbPath = (database.file().parent_path() / "nincs.fdb").string();
    Tugyfeltorzsfm& form = master();
    form.SortFieldName = "KOD";
    form.showNonModal();
    control<QLineEdit>("e_keres")->setText("V000002");
    trigger("Mdosts1");
    // The list shows only active partners, so this change makes the row drop out of it once it is
    // stored.
    form.CustomerRows().FieldByName("AKTIV").SetAsString("N");
    trigger("OKtrols1");
    EXPECT_EQ(form.CustomerRows().State(), db::DatasetState::Browse);
    EXPECT_NE(current(), "V000002");  // only active partners are listed
    // The queued change must name V000002, the partner stored, although the list now stands on
    // another row.
    EXPECT_EQ(column("SELECT UTASITAS || ' ' || KULCSERT1 || ' ' || MEZOERT1 || ' ' || "
                     "TABLANEV FROM TEXPORT"),
              std::vector<std::string>{"U V000002 V000002 UGYFEL"});
    EXPECT_TRUE(reports.empty());
    form.close();
}

}  // namespace
