#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../printing/layoutfixture.h"
#include "core/dataexport.h"
#include "core/ui/formcatalog.h"
#include "core/ui/zeribmainfm.h"
#include "finance/ui/egyenleg2fm.h"
#include "finance/ui/qregyenleg2.h"
#include "financefixture.h"
#include "platform/report/report.h"
#include "platform/ui/controls.h"
#include "platform/ui/qtext.h"
#include "platform/ui/radiogroup.h"
#include "previewcatcher.h"
#include "uitest.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

using namespace zerib;
using namespace zerib::finance;

namespace {

using Lines = std::vector<std::string>;

// The form's class as the application registers it; every form closed and dropped after
// the test.
class StatementFormFixture : public test::FinanceFixture {
  protected:
    StatementFormFixture() {
        test::uiApplication();
        core::RegisterFormClass<TEgyenleg2FM>("TEgyenleg2FM");
    }
    ~StatementFormFixture() override { closeForms(); }
    static void closeForms() {
        for (ui::Form* form : ui::forms().forms()) form->hide();
        ui::forms().clear();
    }
    TEgyenleg2FM& open(int side) {
        auto& form = dynamic_cast<TEgyenleg2FM&>(core::FormOfClass(td, "TEgyenleg2FM"));
        ui::setTag(&form, side);
        form.showNonModal();
        return form;
    }
    // The pages of the preview "&Megtekint" shows.
    static report::PreparedReport preview(TEgyenleg2FM& form) {
        test::PreviewCatcher catcher;
        form.b_megtekint->click();
        EXPECT_EQ(catcher.shown.size(), 1u);
        return catcher.shown.empty() ? report::PreparedReport{} : catcher.shown[0];
    }
    static test::FinDoc invoice(std::string tipus, std::string number, double gross) {
        test::FinDoc d;
        d.tipus = std::move(tipus);
        d.bizonylat = std::move(number);
        d.szamlaszam = "SZ" + d.bizonylat;
        d.brutto = d.bruttoert = gross;
        return d;
    }
    void pay(const std::string& number, const std::string& voucher, double amount,
             const std::string& date) {
        test::FinItem i;
        i.fbizonylat = number;
        i.pbizonylat = voucher;
        i.penztarkod = "1";
        i.ertek = amount;
        i.teljkelt = date;
        addItem(i);
    }
};

class StatementFormTest : public StatementFormFixture {
  protected:
    StatementFormTest() {
        test::FinDoc d;
        d.bizonylat = "0000001";
        d.szamlaszam = "SZ0000001";
        d.brutto = d.bruttoert = 10000;
        addDocument(d);
        // One voucher paying the invoice in two equal parts on one day.
        test::FinItem part;
        part.fbizonylat = "0000001";
        part.pbizonylat = "P000001";
        part.penztarkod = "1";
        part.ertek = 5000;
        addItem(part);
        part.szemetke = 2;
        addItem(part);
        exec("update ugyfel set pfjsz = '1177300512345678' where kod = 'V000001'");
    }
};

}  // namespace

TEST_F(StatementFormTest, StoreExportsEveryRowAndTheLayoutPrintsTheStatement) {
    TEgyenleg2FM form(td);
    ui::setTag(&form, 0);
    form.setCaption("Vevő folyószámla lista");
    form.RG_1->setItemIndex(4);
    std::vector<std::string> exported;
    bool openAfter = false;
    core::DataExportServicesInstallation guard(
        {[&](db::Dataset& rows, const std::string&, bool, bool, bool open, std::string&) {
             openAfter = open;
             for (rows.First(); !rows.Eof(); rows.Next())
                 exported.push_back(rows.FieldByName("SORREND").AsString() + " " +
                                    rows.FieldByName("PBIZONYLAT").AsString());
         },
         {}});
    form.B_MEGNEZClick(true);
    EXPECT_TRUE(openAfter);
    EXPECT_EQ(exported, (std::vector<std::string>{"B P000001", "B P000001", "C SUM", "S SUM"}));

    // The preview's rows on the layout the run prepared.
    TQR_egyenleg2& layout = *form.QR_egyenleg2;
    layout.q_lista.Close();
    layout.q_lista.SQL().Assign(form.Statement.ReportLines());
    layout.q_lista.Open();
    const report::PreparedReport pages = layout.prepare();
    EXPECT_EQ(test::textsOf(pages, "qrdb_ptipus"),
              (std::vector<std::string>{"1 PP+", "1 PP+", " SUM"}));
    // The C row shows all payments in the payment column; the group sums the items.
    EXPECT_EQ(test::textsOf(pages, "qrdb_pertek").back(), "10 000");
    EXPECT_EQ(test::textOf(pages, "L_pfjsz"), "11773005-12345678");
    EXPECT_EQ(test::textOf(pages, "L_ugyfeloldal"), "Vevöi oldal:");
    EXPECT_EQ(test::textOf(pages, "qre_pertek"), "10 000");
    EXPECT_EQ(test::textOf(pages, "L_mindosszesen"), "0 HUF ;   ");
}

TEST_F(StatementFormTest, BothMenuItemsOpenTheirSideAndPreviewIt) {
    // An unpaid supplier invoice beside the customer's invoice of the fixture; both still
    // carry the stored "E" the default choice lists.
    addDocument(invoice("BBK", "0000009", 8000));
    struct Case {
        const char* item;
        int tag;
        const char* caption;
        const char* side;
        Lines numbers;
    };
    const Case cases[] = {
        {"Vevfolyszmlalistaj1",
         0,
         "Vevő folyószámla lista",
         "Vevöi oldal:",
         {"0000001", "0000001", "0000001"}},
        {"Szlltfolyszmlalistaj1", 1, "Szállító folyószámla lista", "Szállítói oldal:", {"0000009"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        core::Tzeribmainfm mainForm{td};
        mainForm.MenuItemClick(c.item);
        auto* form = dynamic_cast<TEgyenleg2FM*>(core::ExistingFormOfClass("TEgyenleg2FM"));
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(ui::tag(form), c.tag);
        EXPECT_EQ(form->caption(), c.caption);
        const report::PreparedReport pages = preview(*form);
        EXPECT_EQ(test::textsOf(pages, "qrdb_bizonylat"), c.numbers);
        EXPECT_EQ(test::textOf(pages, "L_ugyfeloldal"), c.side);
        // Closing the form closes the layout's rows on the work table.
        ASSERT_TRUE(form->QR_egyenleg2);
        form->close();
        EXPECT_FALSE(form->QR_egyenleg2->q_lista.Active());
        closeForms();
    }
}

TEST_F(StatementFormFixture, ARepairRunWritesTheComputedStatesIntoEveryVersion) {
    // Due 2026.03.20 each: paid in time, paid late, paid in part, not paid.
    addDocument(invoice("EBN", "0000001", 10000));
    pay("0000001", "P000001", 10000, "2026.03.10");
    addDocument(invoice("EBN", "0000002", 8000));
    pay("0000002", "P000002", 3000, "2026.03.12");
    pay("0000002", "P000003", 5000, "2026.03.25");
    test::FinDoc older = invoice("EBN", "0000003", 6000);
    older.aktiv = "N";
    addDocument(older);
    test::FinDoc current = older;
    current.aktiv = "I";
    current.verzio = 2;
    addDocument(current);
    pay("0000003", "P000004", 1000, "2026.03.10");
    addDocument(invoice("EBN", "0000004", 4000));

    TEgyenleg2FM& form = open(0);
    form.RG_1->setItemIndex(4);
    form.CB_JAVIT->setChecked(true);
    const report::PreparedReport pages = preview(form);
    EXPECT_EQ(test::textsOf(pages, "qrdb_bizonylat"),
              (Lines{"0000001", "0000002", "0000002", "0000002", "0000003", "0000004"}));
    const std::pair<const char*, const char*> stored[] = {
        {"0000001", "T 2026.03.10"},
        // Settled after the due date is stored as settled, with the last payment's date.
        {"0000002", "T 2026.03.25"},
        {"0000003", "R 2026.03.10|R 2026.03.10"},
        {"0000004", "E"},
    };
    for (const auto& [number, expected] : stored)
        EXPECT_EQ(marks("EBN", number), expected) << number;
    // Later runs judge the computed states even with the repair unticked.
    form.CB_JAVIT->setChecked(false);
    form.RG_1->setItemIndex(2);
    EXPECT_EQ(test::textsOf(preview(form), "qrdb_bizonylat"),
              (Lines{"0000002", "0000002", "0000002"}));
    EXPECT_TRUE(form.CB_ellenoriz->isChecked());
}

TEST_F(StatementFormTest, AHolderWithTwoCurrenciesHasAFooterForEach) {
    test::FinDoc euro = invoice("EBN", "0000002", 40000);
    euro.devizanem = "EUR";
    euro.bruttoert = 100;
    euro.arfolyam = 400;
    addDocument(euro);
    TEgyenleg2FM& form = open(0);
    form.RG_1->setItemIndex(4);
    const report::PreparedReport pages = preview(form);
    // The groups sort by currency: EUR before HUF. The forint invoice is paid in full.
    EXPECT_EQ(test::textsOf(pages, "qre_egyenlege"), (Lines{"100.00 EUR", "0.00 HUF"}));
    EXPECT_EQ(test::textsOf(pages, "qre_fertek"), (Lines{"100.00", "10 000"}));
    EXPECT_EQ(test::textsOf(pages, "qre_pertek"), (Lines{"0.00", "10 000"}));
    EXPECT_EQ(test::textsOf(pages, "qre_lejart"), (Lines{"100.00", "0"}));
    // What the holder owes per currency: 100 EUR and nothing in forints.
    EXPECT_EQ(test::textOf(pages, "L_mindosszesen"), "100.00 EUR ;   0 HUF ;   ");
}
