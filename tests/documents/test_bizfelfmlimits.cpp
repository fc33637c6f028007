/*
 * Drives the entry form for sales invoices through the limits that can stop a line or a header
 * field: price, free stock, warehouse site and discount. Settings are changed by SQL, values are
 * written straight into the form's datasets, and OK or a field's exit check is then run. A refusal
 * shows in the row staying open or in a false result, and its text lands in messages or questions.
 * Replies are queued in answers beforehand, 0 meaning yes. Messages pile up within a test, so a
 * later comparison has to clear them or count the earlier ones.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>

#include <string>
#include <vector>

#include "documents/ui/bizfelfm.h"
#include "entryformfixture.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"

using namespace zerib;
using namespace zerib::documents;
using Lines = std::vector<std::string>;

namespace {

// Lines typed into a sales invoice of the demo company: A002 has 10 on hand in warehouse 1,
// the article groups build the minimum on the purchase price plus their margin (A001: 3 300).
class LineLimitsTest : public test::EntryFormFixture {
  protected:
    // The row must already be in insert or edit. A negative price leaves INPUTAR as the article
    // filled it, while 0 would be written as a real price.
    static void type(Tbizfelfm& form, const std::string& article, double quantity,
                     double price = -1) {
        // The article goes first: setting it fills the line from the master data, price included,
        // and would overwrite a price typed before it.
        form.q_forgsor.FieldByName("ARUKOD").SetAsString(article);
        form.q_forgsor.FieldByName("MENNYISEG").SetAsFloat(quantity);
        if (price >= 0) form.q_forgsor.FieldByName("INPUTAR").SetAsFloat(price);
    }
    static void ok(Tbizfelfm& form) {
        ui::runGuarded([&] { form.b_okeClick(nullptr); });
    }
    Lines rows(const std::string& sql) { return column(sql); }
    // An accepted line takes the dataset back to Browse; a refused one stays in Insert or Edit.
    static bool posted(Tbizfelfm& form) {
        return form.q_forgsor.State() == db::DatasetState::Browse;
    }
};

}  // namespace

TEST_F(LineLimitsTest, ALinePriceBelowTheMinimumIsRefusedOrAsked) {
    openEntry("EBN", "VNAGYKER", [&](Tbizfelfm& form) {
        form.UjtetelClick(nullptr);
        type(form, "A001", 1, 1000);
        ok(form);
        EXPECT_FALSE(posted(form));
        EXPECT_EQ(messages, Lines{"Cikk kódja: A001\rTúl alacsony ár,\ra minimális eladási ár "
                                  "(3300) nagyobb,\rmint a megadott ár (1000)"});
        // The refused line is still open, so it is typed over without a new UjtetelClick. 3300
        // equals the minimum and passes: the bound itself is allowed.
        type(form, "A001", 1, 3300);
        ok(form);
        EXPECT_TRUE(posted(form));

        // With LEHETOLCSO at 'I' the same price of 1000 leads to a question instead of a refusal.
        // q_ceg has read its row already and is reopened to see the change.
        exec("update CEG set LEHETOLCSO = 'I'");
        core::Td::ReopenQuery(td.q_ceg);
        form.UjtetelClick(nullptr);
        type(form, "A001", 1, 1000);
        answers = {0};
        ok(form);
        EXPECT_TRUE(posted(form));
        EXPECT_TRUE(questions.back().ends_with("\rBiztosan jó az ár?"));
    });
}

TEST_F(LineLimitsTest, ALineMayIssueWhatIsFreeBesidesWhatItHoldsAlready) {
    // A margin of -100 % takes the minimum price down to zero, so that no price refusal gets in
    // the way of the stock check.
    exec("update SZ_ACSOP1 set MINARRES = -100");
    openEntry("EBN", "VNAGYKER", [&](Tbizfelfm& form) {
        form.UjtetelClick(nullptr);
        type(form, "A002", 4);
        ok(form);
        form.UjtetelClick(nullptr);
        type(form, "A002", 5);
        ok(form);
        ASSERT_TRUE(posted(form));  // 1 left free

        form.ModositasClick();
        form.q_forgsor.FieldByName("MENNYISEG").SetAsFloat(6);
        ok(form);
        EXPECT_TRUE(posted(form));
        EXPECT_TRUE(messages.empty());

        form.ModositasClick();
        // The stored line now holds 6 and nothing is free. The message counts just the rise, 7 - 6
        // = 1, against the free 0.
        form.q_forgsor.FieldByName("MENNYISEG").SetAsFloat(7);
        ok(form);
        EXPECT_FALSE(posted(form));
        EXPECT_EQ(messages, Lines{"1 A002\rNincs ennyi kiadható készlet!\r+ Mennyiség:1\r"
                                  "Szabad készlet:0"});
        answers = {0};
        // Dropping the edit brings back the stored line of 6 A002 and closes it, so that
        // ModositasClick can open it again.
        form.Mgsemtroljuk1Click();

        // Another article counts nothing of what the line held: 7 of 25 B002 passes, 7 of the
        // free A002 does not.
        messages.clear();
        form.ModositasClick();
        type(form, "B002", 7);
        ok(form);
        EXPECT_TRUE(posted(form));
        form.ModositasClick();
        // The line is stored as B002 by now, so its 6 A002 are free again: 10 less the first
        // line's 4. All 7 count as new.
        type(form, "A002", 7);
        ok(form);
        EXPECT_FALSE(posted(form));
        EXPECT_EQ(messages, Lines{"1 A002\rNincs ennyi kiadható készlet!\r+ Mennyiség:7\r"
                                  "Szabad készlet:6"});
    });
}

TEST_F(LineLimitsTest, TheStockPanelShowsTheOwnSitesWarehousesAndTheLineWarehouseIsChecked) {
    exec("update SZ_ACSOP1 set MINARRES = -100");
    exec("update SZ_RAKTAR set TELEPHELY = null where KOD = '3'");
    openEntry("EBN", "VNAGYKER", [&](Tbizfelfm& form) {
        form.UjtetelClick(nullptr);
        type(form, "A001", 2);
        ok(form);
        form.ModositasClick();
        auto* panel = ui::findControl<QWidget>(&form, "p_keszlet");
        EXPECT_FALSE(panel->isHidden());
        auto* all = ui::findControl<QCheckBox>(&form, "cb_mind");
        all->setChecked(true);
        form.openStockPanel();
        std::vector<std::string> shown;
        for (int row = 0; row < form.q_rkeszlet.rowCount(); ++row)
            shown.push_back(form.q_rkeszlet.valueAt(row, form.q_rkeszlet.FieldIndexByName("RAKTAR"))
                                .asString() +
                            " " +
                            form.q_rkeszlet.valueAt(row, form.q_rkeszlet.FieldIndexByName("SZABAD"))
                                .asString());
        // Warehouse 2 belongs to the other site; 3 has no site and counts as the own one.
        EXPECT_EQ(shown, (Lines{"1 38", "3 5"}));

        auto* warehouse = ui::findControl<QLineEdit>(&form, "dbe_raktarsor");
        // The code is put into the editor alone; the validation takes it from there and, on
        // accepting it, writes RAKTAR and RAKTARNEV to the line.
        warehouse->setText("2");
        EXPECT_FALSE(form.ValidateLineWarehouse(Tbizfelfm::WarehouseSender::Edit));
        EXPECT_EQ(messages.back(), "A raktár másik telephelyen (02) van!");
        warehouse->setText("3");
        EXPECT_TRUE(form.ValidateLineWarehouse(Tbizfelfm::WarehouseSender::Edit));
        EXPECT_EQ(form.q_forgsor.FieldByName("RAKTAR").AsString(), "3");
        EXPECT_EQ(form.q_forgsor.FieldByName("RAKTARNEV").AsString(), "Bolti raktár");
        QApplication::processEvents();
        test::saveImage(&form, "bizfelfm-stock");
    });
}

TEST_F(LineLimitsTest, TheGroupsMaximumDiscountHoldsInTheOneEditionThatKeepsIt) {
    exec("update SZ_ACSOP1 set MINARRES = -100, MAXENG = 10");
    // The maximum is expected to hold under this company code. It is set before the form opens,
    // and q_ceg is reopened to pick it up.
    exec("update CEG set KOD = 'DROVIK'");
    core::Td::ReopenQuery(td.q_ceg);
    const std::string refusal =
        "Cikk kódja: A001\rA SZE árucsoportra adható maximális engedmény= 10";
    openEntry("EBN", "VNAGYKER", [&](Tbizfelfm& form) {
        const auto discounted = [&](double discount) {
            form.UjtetelClick(nullptr);
            type(form, "A001", 1, 3900);
            form.q_forgsor.FieldByName("ENGEDMENY").SetAsFloat(discount);
            ok(form);
        };
        discounted(10);
        EXPECT_TRUE(posted(form));
        discounted(12);
        EXPECT_FALSE(posted(form));
        EXPECT_EQ(messages, Lines{refusal});
        answers = {0};
        // The refused line must be dropped, as UjtetelClick refuses to start another while one is
        // open.
        form.Mgsemtroljuk1Click();

        td.UserRights = "ABE";  // may give it after a question
        answers = {0};
        discounted(12);
        EXPECT_TRUE(posted(form));
        EXPECT_EQ(questions.back(), refusal + "\rMegadja ezt az engedményt?");

        // The E is taken away again so that the question cannot be what lets 15 % through. The
        // list still holds the earlier refusal and is cleared to prove that no new message came.
        td.UserRights = "AB";
        form.AlwaysDiscount = true;  // a customer always given its discount
        messages.clear();
        discounted(15);
        EXPECT_TRUE(posted(form));
        EXPECT_TRUE(messages.empty());
    });
}

// A discount typed as an amount is weighed as the percent it is: 585 off 3 900 is 15 %, above
// the group's 10.
TEST_F(LineLimitsTest, TheGroupsMaximumHoldsForADiscountTypedAsAnAmount) {
    exec("update SZ_ACSOP1 set MINARRES = -100, MAXENG = 10");
    exec("update SORVEZERLO set ENGERT = 'E' where TIPUS = 'EBN'");
    exec("update CEG set KOD = 'DROVIK'");
    core::Td::ReopenQuery(td.q_ceg);
    openEntry("EBN", "VNAGYKER", [&](Tbizfelfm& form) {
        const auto discounted = [&](double amount) {
            form.UjtetelClick(nullptr);
            type(form, "A001", 1, 3900);
            form.q_forgsor.FieldByName("ENGEDMENY").SetAsFloat(0);
            form.q_forgsor.FieldByName("ENGERT").SetAsFloat(amount);
            ok(form);
        };
        // 390 off 3900 is exactly 10 %, the bound itself, and passes.
        discounted(390);
        EXPECT_TRUE(posted(form));
        discounted(585);
        EXPECT_FALSE(posted(form));
        EXPECT_EQ(messages,
                  Lines{"Cikk kódja: A001\rA SZE árucsoportra adható maximális engedmény= 10"});
    });
}

TEST_F(LineLimitsTest, AnArticleSoldAtAMultiplierGetsNoDiscountInThatEdition) {
    // MAXENG at 50 keeps the group's maximum out of the way, so that the 5 % discount is refused
    // for the multiplier alone.
    exec("update SZ_ACSOP1 set MINARRES = -100, MAXENG = 50");
    exec("update AR set SZORZO = 0.9 where ARUKOD = 'A001'");
    exec("update CEG set KOD = 'DROVIK'");
    core::Td::ReopenQuery(td.q_ceg);
    openEntry("EBN", "VNAGYKER", [&](Tbizfelfm& form) {
        form.UjtetelClick(nullptr);
        type(form, "A001", 1, 3900);
        form.q_forgsor.FieldByName("ENGEDMENY").SetAsFloat(5);
        ok(form);
        EXPECT_FALSE(posted(form));
        EXPECT_EQ(messages,
                  Lines{"Cikk kódja: A001\rA cikk szorzószáma= 0.9, nem adható engedmény."});
    });
}

TEST_F(LineLimitsTest, TheDocumentDiscountRepricesEveryLineAndAServiceNeedsNoStock) {
    exec("update SZ_ACSOP1 set MINARRES = -100");
    openEntry("EBN", "VNAGYKER", [&](Tbizfelfm& form) {
        form.UjtetelClick(nullptr);
        type(form, "A001", 2, 3900);
        ok(form);
        // A service is not stocked: any quantity passes without a word.
        form.UjtetelClick(nullptr);
        type(form, "S001", 500, 2000);
        ok(form);
        EXPECT_TRUE(posted(form));
        EXPECT_TRUE(messages.empty());

        auto* discount = ui::findControl<QLineEdit>(&form, "DBE_ENGEDSZAZ2");
        ASSERT_NE(discount, nullptr);
        // The discount goes into the header dataset and the exit check is run by hand. Both net
        // prices fall by 10 %: 3900 to 3510, times 2 is 7020; 2000 to 1800, times 500 is 900000.
        form.q_forgfej.FieldByName("ENGEDSZAZ2").SetAsFloat(10);
        ui::runGuarded([&] { form.HeaderExitChecks[3](form, *discount); });
        EXPECT_EQ(rows("select ARUKOD || ' ' || cast(NETTOAR as integer) || ' ' || "
                       "cast(NETTO as integer) from FORGSOR where BIZONYLAT = 'TR00123' order by "
                       "TETELSOR"),
                  (Lines{"A001 3510 7020", "S001 1800 900000"}));
        form.q_forgfej.FieldByName("ENGEDSZAZ2").SetAsFloat(120);
        ui::runGuarded([&] { form.HeaderExitChecks[3](form, *discount); });
        EXPECT_EQ(messages, Lines{"Nem jó engedmény %"});
    });
}

TEST_F(LineLimitsTest, TheProductQuantityOfTheHeaderMustBeFree) {
    openEntry("EBN", "VNAGYKER", [&](Tbizfelfm& form) {
        // For this check SZALLEVSZ holds an article code and RAKTAR the warehouse whose stock is
        // looked up; the quantity comes from the editor handed in, which is not part of the form.
        form.q_forgfej.FieldByName("SZALLEVSZ").SetAsString("A002");
        form.q_forgfej.FieldByName("RAKTAR").SetAsString("1");
        QLineEdit quantity;
        const auto leave = [&](const char* typed) {
            quantity.setText(QString::fromUtf8(typed));
            // runGuarded gives true when the check runs to its end and false when it is broken
            // off, so the result says whether the field may be left.
            return ui::runGuarded([&] { form.HeaderExitChecks[11](form, quantity); });
        };
        EXPECT_TRUE(leave("10"));
        EXPECT_FALSE(leave("0"));
        EXPECT_FALSE(leave("12"));
        EXPECT_EQ(messages, (Lines{"A mennyiség értelmetlen.",
                                   "1 A002\rNincs ennyi kiadható készlet!\r+ Mennyiség:12\r"
                                   "Szabad készlet:10"}));
        exec("update CEG set LEHETMINUS = 'I'");
        core::Td::ReopenQuery(td.q_ceg);
        EXPECT_TRUE(leave("12"));  // told, not stopped
        // Two messages came from the refusals above; the third shows that the shortage is still
        // reported with LEHETMINUS at 'I'.
        EXPECT_EQ(messages.size(), 3u);
    });
}

// A euro invoice priced at the average cost at a four-decimal rate: the line's warehouse changed
// gives the list price that warehouse's average cost in euros, as the line filled from its
// article took the first one's (3000 and 3200 forints are 7.50 and 8.00 euros), not its forints
// taken for euros.
TEST_F(LineLimitsTest, AnotherWarehousesAverageCostIsTakenInTheDocumentsCurrency) {
    exec("update SZ_ACSOP1 set MINARRES = -100");
    exec("update SZ_RAKTAR set TELEPHELY = null where KOD = '3'");
    // Warehouse 3 gets an average of 3200, apart from the first one's 3000, so that the price
    // tells which warehouse it came from.
    exec(
        "update or insert into KESZLET (ARUKOD, RAKTAR, RAKTARON, ATLAGAR) values ('A001', '3', "
        "5, 3200) matching (ARUKOD, RAKTAR)");
    openEntry("EBN", "VNAGYKER", [&](Tbizfelfm& form) {
        if (form.q_forgfej.State() == db::DatasetState::Browse) form.q_forgfej.Edit();
        form.q_forgfej.FieldByName("DEVIZANEM").SetAsString("EUR");
        form.q_forgfej.FieldByName("ARFOLYAM").SetAsFloat(400.1234);
        form.ExchangeRateExit();
        form.q_forgfej.FieldByName("DEFAULT_AR").SetAsString("ATLAGAR");
        form.UjtetelClick(nullptr);
        type(form, "A001", 1);
        ok(form);
        ASSERT_TRUE(posted(form)) << testing::PrintToString(messages);
        // 3000 / 400.1234 is 7.4977, and the tolerance of 1e-9 accepts just the value rounded to
        // 7.50. Likewise 3200 gives 7.9975 and so 8.00 below.
        EXPECT_NEAR(form.q_forgsor.FieldByName("INPUTAR").AsFloat(), 7.50, 1e-9);
        form.ModositasClick();
        ui::findControl<QLineEdit>(&form, "dbe_raktarsor")->setText("3");
        EXPECT_TRUE(form.ValidateLineWarehouse(Tbizfelfm::WarehouseSender::Edit));
        EXPECT_NEAR(form.q_forgsor.FieldByName("INPUTAR").AsFloat(), 8.00, 1e-9);
    });
}
