/*
 * Tests the supplier order proposal form from generating a worksheet, through editing, saving and
 * printing it, to completing it as an order or a stock request. The fixture arranges the stock so
 * that A001 is proposed with 12 pieces, and the tests follow that one row. Most start with open()
 * and propose(), then call the form's handlers and read the grid, the database or the mode fields
 * of the list and the placeholder forms. Replies must be queued in answers before the step that
 * asks.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../finance/previewcatcher.h"
#include "core/ui/formcatalog.h"
#include "core/ui/placeholderform.h"
#include "orders/ui/qrszrendjav.h"
#include "orders/ui/szrendfm.h"
#include "orders/ui/szrendgenfm.h"
#include "pdftext.h"
#include "platform/report/pdfexport.h"
#include "platform/text/utf8.h"
#include "platform/ui/application.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/qtext.h"
#include "szrendfixture.h"
#include "uitest.h"

using namespace zerib;
using namespace zerib::orders;
using Lines = std::vector<std::string>;

namespace {

class ProposalFormTest : public test::SupplierOrdersFixture {
  protected:
    ProposalFormTest() {
        test::uiApplication();
        ui::forms().clear();
        core::RegisterFormClass<Tszrendfm>("Tszrendfm");
        core::RegisterFormClass<Tszrendgenfm>("Tszrendgenfm");
        // The entry form and the movement card stand in: they take the mode fields set.
        for (const char* name : {"bizfelfm", "kartonfm"})
            core::RegisterFormClass(std::string("T") + name, [name](core::Td&) -> ui::Form& {
                return ui::forms().getByName(
                    name, [name] { return std::make_unique<core::PlaceholderForm>(name); });
            });
        td.UserWarehouse = "1";
        // A001: 45 on hand in 1 and 3, 50 ordered by customers, 3 from suppliers: 2, a pack of 12.
        exec(
            "update KESZLET set V_RENDELT = 50, SZ_RENDELT = 3 where ARUKOD = 'A001' and "
            "RAKTAR = '1'");
        // The shortage is 50 - 45 - 3 = 2, and a pack of 12 raises it to 12, the quantity the
        // tests below expect before any edit.
        exec("update ARU set CS_EGYSEG = 12 where KOD = 'A001'");
    }
    ~ProposalFormTest() override {
        // Hidden first, so that no form is still on screen when the catalog drops them.
        for (ui::Form* form : ui::forms().forms()) form->hide();
        ui::forms().clear();
    }
    Tszrendgenfm& open(const std::string& type = "BBR") {
        auto& form = dynamic_cast<Tszrendgenfm&>(core::FormOfClass(td, "Tszrendgenfm"));
        core::ModeFieldsOf(form).SetModeField("DocTypeCode", type);
        form.showNonModal();
        return form;
    }
    // Gives "article quantity" per row, or an empty list while the query is closed, and leaves the
    // cursor on the first row, where ModifyRow and the movement card then find A001.
    static Lines gridRows(Tszrendgenfm& form) {
        Lines rows;
        db::Query& q = form.q_lista;
        if (!q.Active()) return rows;
        for (q.First(); !q.Eof(); q.Next())
            rows.push_back(text::trim(q.FieldByName("ARUKOD").AsString()) + " " +
                           std::to_string(q.FieldByName("RENDELNI").AsInteger()));
        q.First();
        return rows;
    }
    // The supplier has to be taken before generating: without one, and with no article group
    // given, the click ends in a message.
    static void propose(Tszrendgenfm& form) {
        form.TakeSupplier("S000001", false);
        form.bizonylatgeneralasaClick();
    }
};

TEST_F(ProposalFormTest, OpensFromTheListProposesEditsAndCompletes) {
    auto& list = dynamic_cast<Tszrendfm&>(core::FormOfClass(td, "Tszrendfm"));
    list.DocTypeCode = "BBR";
    list.OrderDocTypeCode = "BBR";
    list.ControlModule = "SZREND";
    list.showNonModal();
    // The checks sit inside the handler and would be skipped silently if the form never appeared;
    // this flag makes that case fail.
    bool shown = false;
    test::whenModalShown<Tszrendgenfm>([&shown](Tszrendgenfm* form) {
        shown = true;
        EXPECT_EQ(form->caption(), "Szállítói megrendelés generálás");
        EXPECT_EQ(form->DocTypeCode, "BBR");
        EXPECT_EQ(ui::utf8(form->e_raktarak->text()), "1,3,");
        EXPECT_FALSE(form->p_arfolyam->isVisible());
        EXPECT_FALSE(form->Ttel1->isEnabled());
        form->close();
    });
    // The handler above has to be in place by now, because the action shows the form modally and
    // waits until it is closed.
    list.findChild<QAction*>("Bizonylatgeneralas")->trigger();
    EXPECT_TRUE(shown);

    Tszrendgenfm& form = open();
    propose(form);
    EXPECT_EQ(gridRows(form), Lines{"A001 12"});
    EXPECT_EQ(ui::utf8(form.l_db->text()), "1 tételt maradt");
    EXPECT_EQ(ui::utf8(form.l_lepes->text()), "Kigyűjtés kész");
    EXPECT_TRUE(form.Ttel1->isEnabled());
    test::saveImage(&form, "szrendgenfm");

    form.ModifyRow();
    EXPECT_FALSE(form.DBGrid1->isEnabled());
    // The comma makes this a fraction, and only whole quantities are accepted. The row stays in
    // edit after the message, so the next text can be stored without calling ModifyRow again.
    form.e_mennyiseg->setText(ui::qs("1,5"));
    form.StoreRow();
    EXPECT_EQ(messages, Lines{"Nem megfelelő egész szám."});
    form.e_mennyiseg->setText(ui::qs("30"));
    form.StoreRow();
    EXPECT_EQ(gridRows(form), Lines{"A001 30"});
    EXPECT_TRUE(form.DBGrid1->isEnabled());

    // Moving while a row is edited: "Nem" stays, the third answer stores first.
    form.ModifyRow();
    form.e_mennyiseg->setText(ui::qs("24"));
    // Each number is the position of the button pressed, used up one per question. In this dialog
    // 0 is "Nem", while in the completing question below 0 accepts.
    answers = {0, 2};
    form.MoveTo(&db::Dataset::Next);
    // The panel is still open, so the first move was given up and 24 is not stored yet.
    EXPECT_TRUE(form.p_mennyiseg->isVisible());
    form.MoveTo(&db::Dataset::Next);
    EXPECT_EQ(gridRows(form), Lines{"A001 24"});

    answers = {0};
    form.rendelesbefejezesClick();
    EXPECT_EQ(questions.back(), "Biztos, hogy befejezzük a rendelést?");
    EXPECT_FALSE(form.isVisible());
    // The new order's number is reported on the list form's mode fields, which is how the test
    // finds the document.
    const std::string number = core::ModeText(list, "CurrentDocNumber");
    EXPECT_EQ(core::ModeText(list, "CurrentDocTypeCode"), "BBR");
    EXPECT_EQ(column("select trim(ARUKOD) || ' ' || cast(MENNYISEG as integer) || ' ' || RAKTAR "
                     "from FORGSOR where TIPUS = 'BBR' and BIZONYLAT = '" +
                     number + "'"),
              Lines{"A001 24 1"});
    // 3 were on order with suppliers before, and the completed order adds 24.
    EXPECT_EQ(orderedQuantity("A001"), "27");
}

TEST_F(ProposalFormTest, RefusedWhileADocumentIsEntered) {
    Tszrendgenfm& form = open();
    core::ModeFields& entry = core::ModeFieldsOf(core::FormOfClass(td, "Tbizfelfm"));
    entry.SetModeField("EntryInProgress", true);
    propose(form);
    EXPECT_EQ(messages, Lines{"Bizonylat készítés közben van.\rFejezze be és utána generáljon."});
    // No worksheet table has been named, so the refusal comes before any work is done.
    EXPECT_TRUE(form.Worksheet.TableName().empty());
    entry.SetModeField("EntryInProgress", false);
    propose(form);
    EXPECT_EQ(core::ModeText(entry, "CustomerGroup"), "AKÁRKI");
    EXPECT_EQ(gridRows(form), Lines{"A001 12"});
}

TEST_F(ProposalFormTest, WithoutSupplierTheGroupsNameIt) {
    // Names a supplier for the group, so that the form can find one from the group alone.
    exec("update SZ_ACSOP1 set SZALLITO1 = 'S000001' where KOD = 'SZE'");
    Tszrendgenfm& form = open();
    form.bizonylatgeneralasaClick();
    EXPECT_EQ(messages, Lines{"Nem adott meg szállítót ..."});
    form.e_arucsop1->setText(ui::qs("SZE,"));
    // Position 1 is "Nem" here: the proposal stays with the group entered instead of taking in the
    // supplier's other groups.
    answers = {1};  // not all its groups
    form.bizonylatgeneralasaClick();
    EXPECT_EQ(questions, Lines{"Az összes árucsoportjával foglalkozunk?"});
    EXPECT_EQ(ui::utf8(form.e_szallito->text()), "S000001");
    EXPECT_EQ(ui::utf8(form.e_varos->text()), "Debrecen");
    EXPECT_EQ(gridRows(form), Lines{"A001 12"});
}

TEST_F(ProposalFormTest, SavedByNameAndOpenedOnTheNextShow) {
    Tszrendgenfm& form = open();
    propose(form);
    answers = {0};
    form.mentesClick();
    EXPECT_TRUE(form.p_nev->isVisible());
    // Typed in small letters, unlike the setText calls below that pass capitals: the stored name
    // must come out as PÉNTEK, accented letter included.
    test::typeText(form.e_nev, "péntek");
    form.b_ok->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(column("select NEV || ' ' || UGYFELKOD from TMP_TABLAK"), Lines{"PÉNTEK S000001"});

    // The result is not needed: the catalog hands back the same form, so the reference taken above
    // stays in use.
    open();
    EXPECT_TRUE(gridRows(form).empty());
    form.megnyitasClick();
    form.e_nev->setText(ui::qs("SZOMBAT"));
    form.b_ok->click();
    EXPECT_EQ(messages, Lines{"Nincs ilyen néven mentés"});
    form.megnyitasClick();
    form.e_nev->setText(ui::qs("PÉNTEK"));
    form.b_ok->click();
    EXPECT_EQ(gridRows(form), Lines{"A001 12"});
    // The supplier's name was not entered after reopening; it comes back with the saved worksheet.
    EXPECT_EQ(ui::utf8(form.e_szallitonev->text()), "Gamma Szerszám Zrt.");
    EXPECT_TRUE(form.Megrendelesbefejezese1->isEnabled());
    form.megnyitasClick();
    EXPECT_EQ(messages.back(), "Nem lehet, mert már van tételsor! (Lépjen ki, és kezdje újra!)");
}

TEST_F(ProposalFormTest, PrintedWorksheetReadBackFromPdf) {
    Tszrendgenfm& form = open();
    propose(form);
    {
        // Catches the preview, so that listaClick returns without a window for someone to close.
        test::PreviewCatcher catcher;
        form.listaClick();
        ASSERT_EQ(catcher.shown.size(), 1u);
    }
    Tqrszrendjav& layout = *form.qrszrendjav;
    // Sets the header texts directly, so the expected strings below do not depend on what
    // listaClick filled in.
    layout.SetSupplier("S000001 Gamma Szerszám Zrt.", "4024, Debrecen Piac utca 20.", "SZE,");
    const std::filesystem::path pdf =
        std::filesystem::path(database.file()).parent_path() / "jav.pdf";
    report::exportPdf(layout, pdf);
    const std::string text = test::pdfText(pdf);
    for (const char* expected :
         {"Szállítói rendelés javaslat", "Minta Kereskedelmi Kft.", "1. oldal", "Készítette:",
          "ADM", "Szállító:", "S000001 Gamma Szerszám Zrt.", "4024, Debrecen Piac utca 20.",
          "Csoportok:", "SZE,", "A001", "Csavarhúzó készlet", "(1)", "javasolt / megrendelt"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
}

TEST_F(ProposalFormTest, StockRequestInTheEditionThatAsksForIt) {
    exec("update CEG set KOD = 'ULMB'");
    // The company query was opened before the update and still holds the old code, so it has to be
    // read again.
    core::Td::ReopenQuery(td.q_ceg);
    Tszrendgenfm& form = open();
    propose(form);
    form.e_raktar->setText(ui::qs("3"));
    // In this edition the second button does not refuse: it completes the worksheet as a stock
    // request.
    answers = {1};
    form.rendelesbefejezesClick();
    EXPECT_EQ(questions.back(), "Biztos, hogy befejezzük a rendelést?");
    // "GEN 3 12" is the origin, the warehouse typed above and the proposed quantity of the one
    // line.
    EXPECT_EQ(column("select F.EREDET || ' ' || S.RAKTAR || ' ' || cast(S.MENNYISEG as integer) "
                     "from FORGFEJ F join FORGSOR S on S.TIPUS = F.TIPUS and S.BIZONYLAT = "
                     "F.BIZONYLAT where F.TIPUS = 'MRI'"),
              Lines{"GEN 3 12"});
    // The stock request takes the place of the supplier order, so none may exist beside it.
    EXPECT_EQ(column("select count(*) from FORGFEJ where TIPUS = 'BBR'"), Lines{"0"});
}

TEST_F(ProposalFormTest, MovementCardOfTheCurrentArticle) {
    Tszrendgenfm& form = open();
    propose(form);
    std::string article, kind;
    // Capturing by reference is sound because the card opens and closes within the click below,
    // while both strings still live.
    test::whenModalShown<core::PlaceholderForm>([&](core::PlaceholderForm* card) {
        article = core::ModeText(*card, "ArticleCode");
        kind = core::ModeText(*card, "CardKind");
        card->close();
    });
    form.b_forgalom->click();
    EXPECT_EQ(article, "A001");
    EXPECT_EQ(kind, "0");
}

}  // namespace
