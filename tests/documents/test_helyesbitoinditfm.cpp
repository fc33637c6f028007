/*
 * Drives the start dialog offscreen, from the menu or by its mode fields, through to the editor it
 * opens and the rows left in the database. The constructor registers form classes and stock
 * services that are shared by the whole process, and the destructor clears the forms and puts the
 * earlier stock services back. An editor opens modally and blocks the call that opened it, so its
 * steps are handed to whenModalShown beforehand. Answers to questions are likewise queued before
 * the click that raises them.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <string>
#include <vector>

#include "../core/numberingfixture.h"
#include "core/apphooks.h"
#include "core/stockservices.h"
#include "core/ui/formcatalog.h"
#include "core/ui/placeholderform.h"
#include "core/ui/zeribmainfm.h"
#include "documents/ui/helyesbitofm.h"
#include "documents/ui/helyesbitoinditfm.h"
#include "masterdata/ui/torzsfm.h"
#include "platform/ui/controls.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/qtext.h"
#include "stock/stockregistration.h"
#include "uitest.h"

using namespace zerib;
using namespace zerib::documents;
using Rows = std::vector<std::string>;

namespace {

// The start dialog offscreen on a stored cash invoice of the demo company (A001 5 pieces at
// line 10, B002 3 at 20), with the stock subsystem's rebuild registered; the correction's
// final numbers come from the counter "VNAGYKER" after 500.
class CorrectionStartFormTest : public test::NumberingFixture {
  protected:
    CorrectionStartFormTest() {
        test::uiApplication();
        ui::forms().clear();
        masterdata::RegisterCodeTableEditor();
        core::RegisterFormClass<Thelyesbitofm>("Thelyesbitofm");
        core::RegisterFormClass<Thelyesbitoinditfm>("Thelyesbitoinditfm");
        td.LoginUserCode = "ADM";
        td.UserRights = "E";
        td.UserWarehouse = "1";
        td.UserCashDesk = "1";
        // Taken before RegisterStockServices() overwrites the shared services, so that the
        // destructor can put the earlier ones back.
        savedStock_ = core::stockServices();
        stock::RegisterStockServices();
        setCounter("TRANZ", 122);
        setCounter("VNAGYKER", 500);
        // BRUTTO is the gross of the two lines below: (5 * 3900 + 3 * 5000) * 1.27 = 43815.
        exec(
            "insert into FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, HELYESBITO, RAKTAR, "
            "UGYFELKOD, UGYFELNEV, SZAMLASZAM, SZAMLAKELT, TELJKELT, FIZHATIDO, DEVIZANEM, "
            "ARFOLYAM, DEFAULT_AR, ENGEDSZAZ2, AFAS, FIZMOD, BRUTTO) values ('EBN', '26KN001', 1, "
            "'I', 'N', 'N', '1', 'V000001', 'Alfa Kft.', '26KN001', '2026.11.02', '2026.11.02', "
            "'2026.11.17', 'HUF', 1, 'ELADAR', 0, 'I', '1', 43815)");
        line(10, "A001", 5, 3900);
        line(20, "B002", 3, 5000);
    }
    ~CorrectionStartFormTest() override {
        for (ui::Form* form : ui::forms().forms()) form->hide();
        ui::forms().clear();
        core::stockServices() = savedStock_;
    }
    // Amounts are left unrounded: 5 pieces at 3900 give net 19500, VAT 5265 and gross 24765. With
    // no discount, INPUTAR and NETTOAR hold the same price.
    void line(int tetelsor, const std::string& article, double quantity, double price) {
        const auto n = [](double v) { return std::to_string(v); };
        exec(
            "insert into FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, MENNYISEG, "
            "INPUTAR, ENGEDMENY, NETTOAR, ATLAGAR, AFAKULCS, AFASZORZO, NETTO, AFA, BRUTTO, AKTIV) "
            "values ('EBN', '26KN001', 1, " +
            std::to_string(tetelsor) + ", '1', '" + article + "', " + n(quantity) + ", " +
            n(price) + ", 0, " + n(price) + ", 1000, '27', 0.27, " + n(quantity * price) + ", " +
            n(quantity * price * 0.27) + ", " + n(quantity * price * 1.27) + ", 'I')");
    }
    Thelyesbitoinditfm& dialog() {
        // Called after a menu click this has to yield the form the menu has shown, not a second
        // one; a form of another class makes the cast throw.
        return dynamic_cast<Thelyesbitoinditfm&>(core::FormOfClass(td, "Thelyesbitoinditfm"));
    }
    static void chooseType(Thelyesbitoinditfm& form, const std::string& name) {
        auto* types = ui::findControl<QComboBox>(&form, "cb_tipus");
        // A name missing from the list gives index -1, which leaves the box without a selection.
        types->setCurrentIndex(types->findText(ui::qs(name)));
        form.cb_tipusChange();
    }
    static QLineEdit* numberEdit(Thelyesbitoinditfm& form) {
        return ui::findControl<QLineEdit>(&form, "e_bizonylat");
    }
    // The figures are joined into one text so that two states of the stock row compare at once;
    // at(0) throws when the article has no row.
    std::string bookStock(const std::string& article) {
        return column(
                   "select ZAROMENNY || ' ' || ZAROERT || ' ' || ATLAGAR || ' ' || ELADMENNY || "
                   "' ' || ELADERT from KESZLET where RAKTAR = '1' and ARUKOD = '" +
                   article + "'")
            .at(0);
    }

  private:
    core::StockServices savedStock_;
};

}  // namespace

TEST_F(CorrectionStartFormTest, TheMainMenuStartsACorrectionThatIsStoredUnderItsNumber) {
    auto& mainForm = ui::forms().get<core::Tzeribmainfm>(td);
    mainForm.MenuItemClick("Helyesbitszmlavevszllt1");
    Thelyesbitoinditfm& form = dialog();
    ASSERT_TRUE(form.isVisible());
    EXPECT_FALSE(form.isShownModal());
    EXPECT_EQ(form.caption(), "Helyesbítő számla");
    EXPECT_EQ(form.ReturnMode, "0");
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(numberEdit(form)->maxLength(), 7);

    chooseType(form, "Számla");
    EXPECT_EQ(ui::utf8(ui::findControl<QLabel>(&form, "l_tipus")->text()), "EBN");
    numberEdit(form)->setText("26KN001");
    bool edited = false;
    // Runs later, inside the key press below, once the editor is on screen.
    test::whenModalShown<Thelyesbitofm>([&](Thelyesbitofm* editor) {
        edited = true;
        ASSERT_TRUE(editor->q.q_forgsor.Locate("TETELSOR", 10));
        ui::runGuarded([&] { editor->aktualismodClick(); });
        ui::findControl<QLineEdit>(editor, "dbe_mennyiseg")->setText("3");
        ui::runGuarded([&] { editor->b_okClick(); });
        // This assignment runs after the answers = {0} further down, whose answer belongs to the
        // start question.
        answers = {0, 1};
        ui::runGuarded([&] { editor->befejezesClick(); });
        EXPECT_FALSE(editor->isVisible()) << testing::PrintToString(messages);
        // An editor left open would keep its modal loop running and the key press would not
        // return.
        if (editor->isVisible()) editor->close();
    });
    answers = {0};
    QTest::keyClick(numberEdit(form), Qt::Key_Return);
    EXPECT_TRUE(edited);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(ui::utf8(ui::findControl<QLabel>(&form, "l_ugyfel")->text()), "V000001 Alfa Kft.");

    // Two pieces fewer at 3900 make the net -7800, and the number follows the counter's 500.
    EXPECT_EQ(column("select ALAPBIZSZ || ' ' || HELYESBITO || ' ' || cast(NETTOERT as integer) "
                     "|| ' ' || FIZMOD from FORGFEJ where BIZONYLAT = '26KN501'"),
              Rows{"26KN001 H -7800 1"});
    EXPECT_EQ(column("select TETELSOR || coalesce(HELYESBITO, '') from FORGSOR where BIZONYLAT = "
                     "'26KN001' order by TETELSOR"),
              (Rows{"10M", "20"}));
    EXPECT_EQ(column("select count(*) from PENZUGY where FBIZONYLAT = '26KN501'"), Rows{"1"});
    EXPECT_TRUE(column("select BIZONYLAT from FORGFEJ where BIZONYLAT starting with 'TR'").empty());
    // A full recount must reproduce the figures the store left, otherwise the correction was
    // booked differently from its stored lines.
    const std::string stored = bookStock("A001");
    core::RebuildBookStock(td, "A001", "A001", "1", "", "KESZLET", "", "");
    EXPECT_EQ(bookStock("A001"), stored);
    form.hide();
}

TEST_F(CorrectionStartFormTest, AReturnOffersOnlyItsTypeAndStartsTheReturnEditor) {
    Thelyesbitoinditfm& form = dialog();
    // Both fields are set before the form is shown, and the caption and the one-entry type list
    // checked next follow from them.
    form.SetModeField("DocTypeCode", std::string("EBN"));
    form.SetModeField("ReturnMode", std::string("1"));
    form.showNonModal();
    EXPECT_EQ(form.caption(), "Visszáru bizonylat");
    EXPECT_EQ(ui::findControl<QComboBox>(&form, "cb_tipus")->count(), 1);
    EXPECT_EQ(ui::utf8(ui::findControl<QComboBox>(&form, "cb_tipus")->currentText()), "Számla");

    numberEdit(form)->setText("26KN009");
    ui::runGuarded([&] { form.IndulClick(); });
    EXPECT_EQ(messages, Rows{"Nincs ilyen bizonylat"});

    exec("update FORGFEJ set FOGLALT = 'ADM' where BIZONYLAT = '26KN001'");
    numberEdit(form)->setText("26KN001");
    ui::runGuarded([&] { form.IndulClick(); });
    // messages still holds the refusal of 26KN009, so the newest one is compared.
    EXPECT_EQ(messages.back(), "A bizonylat foglalt.");

    exec("update FORGFEJ set FOGLALT = '' where BIZONYLAT = '26KN001'");
    std::vector<std::string> fields;
    // The constructor registers no class for the return's editor, so a placeholder form opens in
    // its place and its mode fields can be read.
    test::whenModalShown<core::PlaceholderForm>([&](core::PlaceholderForm* stand) {
        for (const char* name :
             {"OrigDocTypeCode", "OrigDocNumber", "OrigDocVersion", "ControlModule"})
            fields.push_back(name + ("=" + core::ModeText(*stand, name)));
        stand->close();
    });
    answers = {0};
    ui::runGuarded([&] { form.IndulClick(); });
    EXPECT_EQ(fields, (Rows{"OrigDocTypeCode=EBN", "OrigDocNumber=26KN001", "OrigDocVersion=1",
                            "ControlModule=VNAGYKER"}));
    EXPECT_EQ(questions.back(), "Biztos, hogy kezdhetjük?");
    form.hide();
}
