/*
 * Drives the stock analysis form against the demo database and checks what it lists, hands on and
 * stores. The fixture puts two articles below their minimum and registers placeholders for the
 * document entry and the movement card, so that a test can read what was passed to them from their
 * mode fields. A test opens the form, gives the warehouses, runs indulClick and reads the result
 * through gridRows. Replies go into answers before the click that asks, and the texts shown are
 * collected in questions and messages.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>
#include <string>
#include <vector>

#include "core/ui/formcatalog.h"
#include "core/ui/placeholderform.h"
#include "orders/ui/szrendgen2fm.h"
#include "platform/text/utf8.h"
#include "platform/ui/qtext.h"
#include "platform/ui/radiogroup.h"
#include "szrendfixture.h"
#include "uitest.h"

using namespace zerib;
using namespace zerib::orders;
using Lines = std::vector<std::string>;

namespace {

// No stock of A001 and B002 in the demo's warehouses, minimums of 5 and 2: below the minimum
// they need 5 and 2 (no sales, so the optimal stock is 0).
class StockAnalysisFormTest : public test::SupplierOrdersFixture {
  protected:
    StockAnalysisFormTest() {
        test::uiApplication();
        ui::forms().clear();
        core::RegisterFormClass<Tszrendgen2fm>("Tszrendgen2fm");
        // The lambda keeps the pointer, not the loop variable, and may run long after the loop:
        // the names are string literals, so the pointer stays valid.
        for (const char* name : {"bizfelfm", "kartonfm"})
            core::RegisterFormClass(std::string("T") + name, [name](core::Td&) -> ui::Form& {
                return ui::forms().getByName(
                    name, [name] { return std::make_unique<core::PlaceholderForm>(name); });
            });
        td.UserWarehouse = "1";
        exec("update KESZLET set RAKTARON = 0 where ARUKOD in ('A001', 'B002')");
        exec("update ARU set MINKESZLET = 5 where KOD = 'A001'");
        exec("update ARU set MINKESZLET = 2 where KOD = 'B002'");
    }
    ~StockAnalysisFormTest() override {
        for (ui::Form* form : ui::forms().forms()) form->hide();
        ui::forms().clear();
    }
    Tszrendgen2fm& open() {
        auto& form = dynamic_cast<Tszrendgen2fm&>(core::FormOfClass(td, "Tszrendgen2fm"));
        // The document type is set before the form is shown; it comes back later as DocTypeCode
        // and BaseDocTypeCode on the entry.
        core::ModeFieldsOf(form).SetModeField("DocTypeCode", std::string("BBR"));
        form.showNonModal();
        form.rg_keszlet->setItemIndex(0);  // fill up to the minimum
        return form;
    }
    // Gives "article quantity" per row. A closed query gives an empty list too, so tests that must
    // tell the two apart check Active() as well.
    static Lines gridRows(Tszrendgen2fm& form) {
        Lines rows;
        db::Query& q = form.q_lista;
        if (!q.Active()) return rows;
        for (q.First(); !q.Eof(); q.Next())
            rows.push_back(text::trim(q.FieldByName("ARUKOD").AsString()) + " " +
                           std::to_string(q.FieldByName("RENDELNI").AsInteger()));
        // Back to the first row, since the walk ends past the last one and ShowMovements works on
        // the current article.
        q.First();
        return rows;
    }
    // Looked up again at each call: the answer put on the placeholder before a click and the
    // fields read after it must be on the same object.
    core::ModeFields& entry() { return core::ModeFieldsOf(core::FormOfClass(td, "Tbizfelfm")); }
    // Gives "type linecount" for each header whose number starts with TR, so a stock request with
    // two lines reads "MRI 2".
    Lines temporaryDocs() {
        return column(
            "select F.TIPUS || ' ' || (select count(*) from FORGSOR S where S.TIPUS = F.TIPUS "
            "and S.BIZONYLAT = F.BIZONYLAT) from FORGFEJ F where F.BIZONYLAT starting with 'TR'");
    }
};

TEST_F(StockAnalysisFormTest, AnalysesListsAgainAndRefusesOverTheOptimum) {
    Tszrendgen2fm& form = open();
    EXPECT_EQ(form.caption(), "Minimális és optimális készlet elemzés");
    EXPECT_EQ(ui::utf8(form.l_het->text()).rfind("Aktuális hét: ", 0), 0u);
    EXPECT_EQ(ui::utf8(form.l_db->text()), "Nincs kiválasztott tétel");
    EXPECT_FALSE(form.Bizonylat1->isEnabled());
    EXPECT_FALSE(form.Tarolas1->isEnabled());
    EXPECT_FALSE(form.b_forgalom->isVisible());

    // No warehouse: "Nem" stops, "Igen" takes every active one.
    answers = {1};
    form.indulClick();
    EXPECT_EQ(questions, Lines{"Biztos, hogy minden raktárra kell?"});
    EXPECT_FALSE(form.q_lista.Active());
    answers = {0};
    form.indulClick();
    // The accepted question writes the warehouses into the field, so the later clicks in this test
    // start with it filled.
    EXPECT_EQ(ui::utf8(form.e_raktar->text()), "1,2,3,");
    EXPECT_EQ(gridRows(form), (Lines{"A001 5", "B002 2"}));
    EXPECT_EQ(ui::utf8(form.l_db->text()), "2 tétel megfelelő");
    EXPECT_TRUE(form.Bizonylat1->isEnabled());
    EXPECT_TRUE(form.b_forgalom->isVisible());
    test::saveImage(&form, "szrendgen2fm");

    // Unchanged filters and another view only list again: the new stock is not seen.
    exec("update KESZLET set RAKTARON = 100 where ARUKOD = 'A001' and RAKTAR = '1'");
    form.indulClick();
    EXPECT_EQ(gridRows(form), (Lines{"A001 5", "B002 2"}));
    form.rg_szempont->setItemIndex(1);
    form.indulClick();
    // A negative quantity is the amount above the optimum. A001 is missing although it has 100 on
    // hand by now, which shows that the list still comes from the earlier analysis.
    EXPECT_EQ(gridRows(form), (Lines{"K001 -15", "A002 -10", "B001 -100"}));
    form.szrendgenClick(AnalysisDocKind::SupplierOrder);
    EXPECT_EQ(messages, Lines{"Optimális készlet felettiből nem kéne rendelni."});
    // The refusal comes without leaving a temporary document behind.
    EXPECT_EQ(temporaryDocs(), Lines{});
    // A changed option computes again.
    form.rg_szempont->setItemIndex(0);
    form.cb_musz1->setChecked(true);
    form.indulClick();
    // A001 now has 100 against a minimum of 5 and drops out, while B002 still lacks 2.
    EXPECT_EQ(gridRows(form), (Lines{"B002 2"}));

    std::string article;
    // Installed before ShowMovements, because the modal call returns only when the card is closed,
    // and this handler closes it.
    test::whenModalShown<core::PlaceholderForm>([&article](core::PlaceholderForm* card) {
        article = core::ModeText(*card, "ArticleCode") + "/" + core::ModeText(*card, "CardKind");
        card->close();
    });
    form.ShowMovements();
    EXPECT_EQ(article, "B002/0");
}

TEST_F(StockAnalysisFormTest, DocumentHandedToTheEntryAndRemovedOnItsAnswer) {
    Tszrendgen2fm& form = open();
    form.e_raktar->setText(ui::qs("1,3,"));
    form.indulClick();
    ASSERT_EQ(gridRows(form), (Lines{"A001 5", "B002 2"}));

    // The entry takes the document over and reports "-": the temporary one goes.
    entry().SetModeField("CreatedDocNumber", std::string("-"));
    form.szrendgenClick(AnalysisDocKind::SupplierOrder);
    EXPECT_EQ(core::ModeText(entry(), "DocTypeCode"), "BBR");
    EXPECT_EQ(core::ModeText(entry(), "ControlModule"), "SZREND");
    // The rest of the temporary number is drawn at run time, so the test compares just its prefix.
    EXPECT_EQ(core::ModeText(entry(), "BaseDocNumbers").substr(0, 2), "TR");
    EXPECT_EQ(core::ModeText(entry(), "BaseDocTypeCode"), "BBR");
    EXPECT_FALSE(core::ModeFlag(entry(), "IsNewDocument"));
    EXPECT_EQ(temporaryDocs(), Lines{});

    // An entry that reports a stored number leaves the temporary stock request alone.
    entry().SetModeField("CreatedDocNumber", std::string("26MRI00001"));
    form.szrendgenClick(AnalysisDocKind::StockRequest);
    EXPECT_EQ(core::ModeText(entry(), "ControlModule"), "RKOZIGENY");
    // One header of type MRI with two lines, A001 and B002, is still there after the click.
    EXPECT_EQ(temporaryDocs(), Lines{"MRI 2"});
}

TEST_F(StockAnalysisFormTest, SavedByNameAndOpenedOnTheNextShow) {
    Tszrendgen2fm& form = open();
    form.tarolasClick();
    // With nothing listed the form refuses at once, before any name is asked for.
    EXPECT_EQ(messages, Lines{"Nincs mit menteni"});
    form.e_raktar->setText(ui::qs("1,3,"));
    form.indulClick();
    answers = {0};
    form.tarolasClick();
    EXPECT_TRUE(form.p_nev->isVisible());
    form.e_nev->setText(ui::qs("HETFO"));
    form.b_okClick();
    // A successful save closes the form, unlike the refused one at the end of this test.
    EXPECT_FALSE(form.isVisible());

    Tszrendgen2fm& again = open();
    // Shown again, the form starts without a list; the rows below must come from the saved
    // analysis, as indulClick is not called again.
    EXPECT_FALSE(again.q_lista.Active());
    again.megnyitasClick();
    again.e_nev->setText(ui::qs("NINCS"));
    again.b_okClick();
    EXPECT_EQ(messages.back(), "Nincs ilyen néven mentés");
    again.megnyitasClick();
    again.e_nev->setText(ui::qs("HETFO"));
    again.b_okClick();
    EXPECT_EQ(gridRows(again), (Lines{"A001 5", "B002 2"}));
    EXPECT_TRUE(again.Bizonylat1->isEnabled());
    EXPECT_FALSE(again.p_nev->isVisible());
    // Opening is refused once rows are present, so a saved analysis cannot replace the one on
    // screen.
    again.megnyitasClick();
    EXPECT_EQ(messages.back(), "Nem lehet, mert már van tételsor! (Lépjen ki, és kezdje újra!)");
    // The same name again is refused, the panel stays.
    answers = {0};
    again.tarolasClick();
    again.e_nev->setText(ui::qs("HETFO"));
    again.b_okClick();
    EXPECT_EQ(messages.back(), "Már van ilyen néven mentés");
    EXPECT_TRUE(again.isVisible());
}

}  // namespace
