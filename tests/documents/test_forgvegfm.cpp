/*
 * Drives the end-value item window through its own handlers on a draft invoice kept in the test
 * database, then checks the fields shown, the state and the rows stored in FORGVEG. The fixture
 * writes the invoice header, hands the window its key, currency, rate and net value through the
 * mode fields and NetValue, and shows it last, because showing is what loads the items. The tests
 * type into the edits and call the exit handlers by hand, since setting text from code moves no
 * focus. Questions are answered from a prepared list, and messages collect in the fixture.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>

#include <memory>
#include <string>
#include <vector>

#include "core/recordeditorservices.h"
#include "datfixture.h"
#include "documents/ui/forgvegfm.h"
#include "documents/ui/recordeditor.h"
#include "platform/ui/controls.h"
#include "platform/ui/qtext.h"
#include "uitest.h"

using namespace zerib;

namespace {

// The end-value items of a draft invoice whose rate was left 0, the form shown offscreen.
class EndValueFormTest : public test::TdFixture {
  protected:
    // The header row has to exist and the mode fields have to be set before show(). The net value
    // of 12340 is the base for percentages, so 10 percent gives 1234.
    EndValueFormTest() {
        test::uiApplication();
        documents::RegisterRecordEditor();
        exec(
            "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, EV) VALUES "
            "('EBN', 'TR00001', 1, 'I', 'N', '2026')");
        form = std::make_unique<documents::Tforgvegfm>(td);
        form->create();
        form->SetModeField("DocTypeCode", std::string("EBN"));
        form->SetModeField("DocNumber", std::string("TR00001"));
        form->SetModeField("DocVersion", std::string("1"));
        form->SetModeField("DocCurrency", std::string("HUF"));
        form->SetModeField("DocExchangeRate", std::string("0"));
        form->NetValue = 12340;
        form->show();
    }
    ~EndValueFormTest() override { form->hide(); }

    QLineEdit* edit(const char* name) { return form->findChild<QLineEdit*>(name); }
    void type(const char* name, const char* text) { edit(name)->setText(ui::qs(text)); }
    std::string shown(const char* name) { return ui::utf8(edit(name)->text()); }
    std::string state() { return ui::utf8(form->findChild<QLabel*>("l_allapot")->text()); }
    std::vector<std::string> stored() {
        return column(
            "Select KOD || ' ' || ELOJEL || ' ' || FAKTOR || ' ' || Cast(ERTEK as Integer) || ' ' "
            "|| Cast(FTERTEK as Integer) || ' ' || Cast(SZAZALEK as Integer) || ' ' || "
            "Cast(ARFOLYAM as Integer) From FORGVEG Order By KOD");
    }

    // Declared ahead of the form, so it is in place before the constructor body builds the window
    // and is released after the window is gone.
    core::RecordEditorServicesInstallation services{{}};
    std::unique_ptr<documents::Tforgvegfm> form;
};

TEST_F(EndValueFormTest, AnItemIsEnteredInPercentCheckedAndStored) {
    EXPECT_EQ(form->State, "browse");
    EXPECT_EQ(state(), "böngész");
    form->ujfelvitelClick();
    EXPECT_EQ(state(), "új tétel");
    type("e_kod", "QQ");
    type("e_szazalek", "10");
    form->e_szazalekExit();
    EXPECT_EQ(shown("e_ftertek"), "1234");
    EXPECT_EQ(shown("e_ertek"), "1234");
    // The unknown code and the missing sign are reported together in one message. Nothing is
    // stored and the state stays "insert", so the same entry can be put right and stored again.
    form->b_okeClick();
    EXPECT_EQ(messages, (std::vector<std::string>{"Nem tárolható az alábbi hibák miatt:\r"
                                                  "Hibás költség kód (\"QQ\")\r"
                                                  "Hiányzik a végérték módosítás módja.\r"}));
    EXPECT_EQ(form->State, "insert");

    type("e_kod", "KK");
    // Without a sign yet, the button sets "+", which is stored with FAKTOR 1.
    form->b_modClick();
    EXPECT_EQ(shown("e_elojel"), "+");
    form->b_okeClick();
    EXPECT_EQ(form->State, "browse");
    // A rate of 0 is stored as 1.
    EXPECT_EQ(stored(), (std::vector<std::string>{"KK + 1 1234 1234 10 1"}));
    EXPECT_EQ(form->q_forgveg.RecordCount(), 1);
}

TEST_F(EndValueFormTest, AChangedItemKeepsItsRowAndAVanishedOneIsOfferedAnew) {
    exec(
        "INSERT INTO FORGVEG (TIPUS, BIZONYLAT, VERZIO, KOD, ERTEK, FTERTEK, SZAZALEK, FAKTOR, "
        "ELOJEL, DEVIZANEM, ARFOLYAM, AFAKULCS, AFASZORZO) VALUES ('EBN', 'TR00001', 1, 'SZK', "
        "500, 500, 0, 1, '+', 'HUF', 1, '27', 0.27)");
    // The row was inserted while the window was already up, so it is hidden and shown again to
    // read it.
    form->hide();
    form->show();
    EXPECT_EQ(shown("e_kod"), "SZK");
    // Gross is 500 * 1.27 = 635.
    EXPECT_EQ(shown("e_bruttoft"), "635");
    EXPECT_EQ(ui::utf8(form->findChild<QLabel*>("l_kodnev")->text()), "Szállítási költség");

    form->ModositasClick();
    EXPECT_EQ(state(), "módosítás");
    // This press turns the "+" of the loaded row into "-", so the row is stored with FAKTOR -1
    // while the amount itself stays positive.
    form->b_modClick();
    // The item converts at its own code's rate without a new pick.
    type("e_ftertek", "1000");
    form->e_ftertekExit();
    EXPECT_EQ(shown("e_ertek"), "1000");
    EXPECT_EQ(shown("e_bruttoft"), "1270");
    form->b_okeClick();
    EXPECT_EQ(stored(), (std::vector<std::string>{"SZK - -1 1000 1000 0 1"}));

    form->ModositasClick();
    // The row vanishes while it is being edited. Storing then asks a question, and the answer 0
    // turns the change into a new entry without writing it yet; it takes the second press below to
    // insert the row.
    exec("DELETE FROM FORGVEG");
    answers = {0};
    form->b_okeClick();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(messages, (std::vector<std::string>{"Nyomja meg újból a tárolás gombot"}));
    EXPECT_EQ(form->State, "insert");
    form->VegeClick();
    EXPECT_EQ(messages.back(), "Adatbevitel közben van. Tárolja le, vagy dobja el.");
    form->b_okeClick();
    EXPECT_EQ(stored(), (std::vector<std::string>{"SZK - -1 1000 1000 0 1"}));

    // Emptying the list keeps the rows; deleting one removes it.
    form->MindensortorleseClick();
    EXPECT_TRUE(form->q_forgveg.IsEmpty());
    EXPECT_EQ(stored().size(), 1u);
    // Showing the window again brings back the row that the emptied list still has in the
    // database, so there is something to delete.
    form->hide();
    form->show();
    answers = {0};
    form->TorlesClick();
    EXPECT_TRUE(stored().empty());
    EXPECT_TRUE(form->q_forgveg.IsEmpty());
}

}  // namespace
