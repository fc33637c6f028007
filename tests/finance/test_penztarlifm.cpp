// The cash-desk turnover opened offscreen through the form catalogue: desk "B" (from
// 2026.02.01) and the demo's desk "1"; the vouchers stored by the cash entry on documents the
// entry store stored for them.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <string>
#include <vector>

#include "../printing/layoutfixture.h"
#include "core/dataexport.h"
#include "core/ui/formcatalog.h"
#include "finance/ui/penztarlifm.h"
#include "financefixture.h"
#include "platform/db/dataset.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/qtext.h"
#include "previewcatcher.h"
#include "uitest.h"

namespace zerib::finance {
namespace {

using Texts = std::vector<std::string>;

// No form is opened by the fixture itself: each test first sets the user's desk rights in td and
// then calls open(), so that the form starts under those rights.
class TurnoverFormTest : public test::FinanceFixture {
  protected:
    TurnoverFormTest() {
        // Master data: the desk, holding enough for its payments.
        setCashDesk("B", "2026.02.01", 10000);
        // The order of this list fixes the order of the numbers: two receipts, then two payments.
        // Entries without a kind are receipts.
        for (const NewDocumentPaid& paid : std::vector<NewDocumentPaid>{
                 {.amount = 1000, .date = "2026.03.02", .desk = "B"},
                 {.amount = 500, .date = "2026.03.04", .desk = "B"},
                 {.kind = "PP-", .amount = 300, .date = "2026.03.05", .desk = "B"},
                 // A euro invoice paid from the forint desk: 10 euros are 4 000 forints.
                 {.kind = "PP-",
                 .amount = 10,
                 .date = "2026.03.06",
                 .desk = "B",
                 .currency = "EUR",
                 .deskAmount = 4000}})
            numbers.push_back(payNewDocument(paid));
    }
    ~TurnoverFormTest() override {
        for (ui::Form* f : ui::forms().forms()) f->hide();
        ui::forms().clear();
    }
    // The desk test calls this once per case, so the class is registered repeatedly under the same
    // name. Rights changed after the call are not what these tests check.
    TpenztarliFm& open() {
        test::uiApplication();
        core::RegisterFormClass<TpenztarliFm>("TpenztarliFm");
        auto& form = dynamic_cast<TpenztarliFm&>(core::FormOfClass(td, "TpenztarliFm"));
        form.showNonModal();
        return form;
    }
    // The receipts' and the payments' numbers, each kind counted on its own.
    Texts numbers;
};

TEST_F(TurnoverFormTest, TheDesksFollowTheUsersDesk) {
    struct Case {
        const char* name;
        bool perUser;
        const char* userDesk;
        int desks;
        const char* current;
    };
    // With several desks the first is preselected, here desk 1; with a single desk that one is;
    // with none the current code is empty.
    const Case cases[] = {
        {"the built-in user", true, "*", 2, "1"},
        {"desk B only", true, "B", 1, "B"},
        {"no desk while others have one", true, "", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        td.CashDeskPerUser = c.perUser;
        td.UserCashDesk = c.userDesk;
        TpenztarliFm& form = open();
        EXPECT_EQ(form.DBLCB_penztar->count(), c.desks);
        EXPECT_EQ(ui::currentCode(form.DBLCB_penztar), c.current);
        // Without a desk there is nothing to list, so both output buttons are disabled and the
        // l_tilosap label appears instead; with one or more desks it is the reverse.
        EXPECT_EQ(form.B_NYOMTAT->isEnabled(), c.desks > 0);
        EXPECT_EQ(form.B_KEPERNYO->isEnabled(), c.desks > 0);
        EXPECT_EQ(form.l_tilosap->isHidden(), c.desks > 0);
        // Closing ends the case, so that the next one does not start with this form still on
        // screen under the earlier rights.
        form.close();
    }
}

// Only the payments are narrowed, from number 2600002. That drops the payment of 300 and keeps the
// euro one, while both receipts stay although the first has a lower number.
TEST_F(TurnoverFormTest, TheListPrintsTheDesksAmountsAndExports) {
    td.CashDeskPerUser = true;
    td.UserCashDesk = "B";
    TpenztarliFm& form = open();
    // The numbers are asserted first because the filter and the expected rows below are written
    // out as literals.
    ASSERT_EQ(numbers, (Texts{"2600001", "2600002", "2600001", "2600002"}));
    form.E_KTOL->setText("2600002");
    test::PreviewCatcher catcher;
    form.B_KEPERNYO->click();
    ASSERT_EQ(catcher.shown.size(), 1u);
    const report::PreparedReport& pages = catcher.shown[0];
    EXPECT_EQ(test::overlappingTexts(pages), Texts{});
    EXPECT_EQ(test::textOf(pages, "qrs_cim"), "Pénztári forgalom");
    EXPECT_EQ(test::textOf(pages, "qrl_vkivolt"), "Kiss Adminisztrátor");
    EXPECT_EQ(test::textOf(pages, "L_heading"),
              " Időszak:     .  .     -     .  .         Pénztár: Pénztár B Bevételi "
              "pénztárbizonylatok:  -  Kiadási pénztárbizonylatok: 2600002 - ");
    // Receipts and payments share the number 2600002, so it stands here twice: once for the
    // receipt of 500 and once for the payment of 4 000.
    EXPECT_EQ(test::textsOf(pages, "qrdb_pbizonylat"), (Texts{"2600001", "2600002", "2600002"}));
    // The euro invoice paid from the forint desk counts its forints, under the desk's currency.
    EXPECT_EQ(test::textsOf(pages, "L_bdeviza"), (Texts{"HUF", "HUF"}));
    EXPECT_EQ(test::textsOf(pages, "L_kdeviza"), Texts{"HUF"});
    EXPECT_EQ(test::textOf(pages, "L_sbevetel"), "1 500");
    EXPECT_EQ(test::textOf(pages, "L_skiadas"), "4 000");
    // Receipts less payments: 1 000 + 500 - 4 000 = -2 500.
    EXPECT_EQ(test::textOf(pages, "L_forgalom"), "-2 500");

    // Both start at values the export cannot be expected to give, so a callback that is never
    // called fails the checks; an empty start would hide that for the file name, which is expected
    // to be empty.
    int exported = -1;
    std::string fileName = "-";
    core::DataExportServicesInstallation exporter(
        {.ExportDataSet =
             [&](db::Dataset& rows, const std::string& name, bool, bool, bool, std::string&) {
                 exported = rows.RecordCount();
                 fileName = name;
             },
         .ExportDataSetToExcel = {}});
    form.B_TABLA->click();
    // Three rows, not four: the table export keeps the payment filter still set on the form.
    EXPECT_EQ(exported, 3);
    EXPECT_EQ(fileName, "");

    // A first day after every voucher leaves the selection empty, and the form answers with a
    // message.
    form.E_TOL->setText("2027.01.01");
    form.B_KEPERNYO->click();
    EXPECT_EQ(messages, Texts{" Nincs mit nyomtatni "});
}

}  // namespace
}  // namespace zerib::finance
