/*
 * Drives the write-off form through its widgets, as a user would. A test stores invoices, opens
 * the form, chooses a type, fills in the invoice number or picks it from a list, and clicks
 * b_leir. The outcome is read from the messages collected by the fixture, the form's labels, and
 * the PENZUGY and FORGFEJ tables. Answers to dialogs must be prepared before the click that opens
 * them, because a modal dialog holds up the test until it closes.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <string>
#include <vector>

#include "core/altproc.h"
#include "core/ui/formcatalog.h"
#include "core/ui/zeribmainfm.h"
#include "finance/ui/pleirfm.h"
#include "financefixture.h"
#include "masterdata/ui/torzsfm.h"
#include "platform/text/utf8.h"
#include "platform/ui/application.h"
#include "platform/ui/qtext.h"
#include "scripteddialogs.h"
#include "uitest.h"

using namespace zerib;
using finance::Tpleirfm;

namespace {

using Lines = std::vector<std::string>;

// The write-off form opened from its catalogue class on invoices of the demo partner V000001.
class WriteOffFormTest : public test::FinanceFixture {
  protected:
    WriteOffFormTest() {
        // Qt needs its application object before any widget is created. The form class must be
        // registered before it can be opened by name, and the code table editor serves as the
        // invoice picker.
        test::uiApplication();
        core::RegisterFormClass<Tpleirfm>("Tpleirfm");
        masterdata::RegisterCodeTableEditor();
    }
    ~WriteOffFormTest() override {
        // The forms were opened on this fixture's td. This destructor runs before the base
        // class's, so they are gone before the fixture is taken down.
        for (ui::Form* form : ui::forms().forms()) form->hide();
        ui::forms().clear();
    }
    // A document stored by the entry store; a supplier invoice under the supplier's number
    // given. The document's number.
    std::string invoice(const std::string& tipus, double gross,
                        const std::string& due = "2026.03.20",
                        const std::string& supplierNumber = "") {
        return storeDocument({.type = tipus,
                              .customer = supplierNumber.empty() ? "V000001" : "S000001",
                              .gross = gross,
                              .due = due,
                              .supplierNumber = supplierNumber});
    }
    Tpleirfm& open() {
        // The cast to a reference throws if the catalogue returns a form of another class. The
        // form is shown non-modally, so the test keeps control and can click its buttons.
        auto& form = dynamic_cast<Tpleirfm&>(core::FormOfClass(td, "Tpleirfm"));
        form.showNonModal();
        return form;
    }
    // Chooses the type in the combo of the active side.
    static void choose(Tpleirfm& form, const std::string& kod) {
        // Reads the side from the check box, so a test must switch sides before choosing. The
        // position in Types is used as the combo's index, which holds as long as the combo is
        // filled in the same order. An unknown code leaves the selection as it was.
        const bool customer = form.cb_vevo->isChecked();
        const auto& types = customer ? form.Types.Customer : form.Types.Supplier;
        for (std::size_t i = 0; i < types.size(); ++i)
            if (types[i].Kod == kod)
                (customer ? form.cbx_vevo : form.cbx_szallito)
                    ->setCurrentIndex(static_cast<int>(i));
    }
    static std::string text(const QLabel* l) { return ui::utf8(l->text()); }
    Lines items() {
        return column(
            "SELECT PTIPUS || ' ' || FBIZONYLAT || ' ' || CAST(ERTEK AS INTEGER) "
            "|| ' ' || TELJKELT || ' ' || SZOVEG FROM PENZUGY WHERE PTIPUS LIKE 'PL%'");
    }
};

TEST_F(WriteOffFormTest, TheMenuItemOpensTheFormPreparedForASearch) {
    core::Tzeribmainfm mainForm{td};
    mainForm.MenuItemClick("Bahajthatatlankvetelslersa1");
    // Looks for the form already created by the menu item, so a null result means that the click
    // opened nothing.
    auto* form = dynamic_cast<Tpleirfm*>(core::ExistingFormOfClass("Tpleirfm"));
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->isShownModal());
    EXPECT_EQ(form->caption(), "Bahajthatatlan követelés leírása");
    const std::string today = core::TodayText();
    // Lowers the year by two and keeps the month and day as text, just as 2026.03.31 becomes
    // 2024.03.31 below.
    const std::string twoYearsBack =
        std::to_string(std::stoi(today.substr(0, 4)) - 2) + today.substr(4);
    EXPECT_EQ(ui::utf8(form->e_ig->text()), twoYearsBack);
    EXPECT_EQ(finance::WriteOffSearchFrom("2026.03.31"), "2024.03.31");
    EXPECT_EQ(ui::utf8(form->e_teljkelt->text()), today);
    EXPECT_EQ(text(form->l_ertek), "0");
    // Visibility is asked relative to the form, so the answer concerns the combo itself. One combo
    // shows at a time, and the click below swaps them.
    EXPECT_TRUE(form->cbx_vevo->isVisibleTo(form));
    EXPECT_FALSE(form->cbx_szallito->isVisibleTo(form));
    EXPECT_EQ(form->cbx_vevo->count(), static_cast<int>(form->Types.Customer.size()));
    // No type is preselected, so the user has to choose one before a search or a write-off.
    EXPECT_EQ(form->cbx_vevo->currentIndex(), -1);
    form->cb_vevo->click();
    EXPECT_FALSE(form->cbx_vevo->isVisibleTo(form));
    EXPECT_TRUE(form->cbx_szallito->isVisibleTo(form));
}

TEST_F(WriteOffFormTest, RefusalsKeepTheFields) {
    // 100.99 euros with 100 received by bank leaves 0.99 open; another invoice of 100 000
    // forints is open whole.
    const std::string euro = storeDocument({.gross = 100.99, .currency = "EUR", .rate = 400});
    payBank("EBN", euro, 100, "2026.03.10", "26BK001", 40000);
    const std::string paid = invoiceNumberOf("EBN", euro);
    const std::string unpaid = invoiceNumberOf("EBN", invoice("EBN", 100000));
    Tpleirfm& form = open();
    // Four clicks run into four refusals in turn: no type, no number, an unknown number and a
    // balance of 0.99. The messages add up, and their order shows which check comes first.
    form.b_leir->click();
    choose(form, "EBN");
    form.b_leir->click();
    form.e_szamlaszam->setText("26E9999");
    form.b_leir->click();
    form.e_szamlaszam->setText(ui::qs(paid));
    form.b_leir->click();  // nothing open
    EXPECT_EQ(messages, (Lines{"Válasszon számla típust!", "Adjon meg számlaszámot!",
                               "Nincs ilyen kiegyenlítetlen számlaszám: EBN/26E9999",
                               "A fennmaradó összeg nulla, vagy elhanyagolhatóan kevés."}));
    // The partner is shown even though the balance was refused, since the invoice itself was
    // found.
    EXPECT_EQ(text(form.l_ugyfelnev), "V000001 / Alfa Építő Kft.");
    // Confirmation refused: nothing written, the form stays.
    form.e_szamlaszam->setText(ui::qs(unpaid));
    test::ScriptedDialogs dialogs;
    // The answer must be ready before the click, which asks the question while it runs.
    dialogs.confirm(false);
    form.b_leir->click();
    EXPECT_TRUE(items().empty());
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(text(form.l_ertek), "100 000");
}

TEST_F(WriteOffFormTest, AConfirmedWriteOffBooksTheBalanceAndClosesTheForm) {
    const std::string number = invoice("EBN", 100000);
    payBank("EBN", number, 30000, "2026.03.10", "26BK001");
    Tpleirfm& form = open();
    choose(form, "EBN");
    form.e_szamlaszam->setText(ui::qs(invoiceNumberOf("EBN", number)));
    form.e_teljkelt->setText("2026.04.20");
    // 80 characters, more than fit beside the fixed text, so 67 of them reach the stored item.
    form.e_komment->setText(ui::qs(std::string(80, 'r')));
    test::ScriptedDialogs dialogs;
    dialogs.confirm(true);
    form.b_leir->click();
    EXPECT_EQ(dialogs.texts(), Lines{"Biztosan leírja a behajthatatlan követelést?"});
    EXPECT_EQ(messages, Lines{"A számlát lekönyveltük"});
    EXPECT_FALSE(form.isVisible());
    // 100 000 - 30 000 received = 70 000, booked on the date typed in the form, not on today's.
    EXPECT_EQ(items(),
              Lines{"PL+ " + number + " 70000 2026.04.20 Behajthatatlan követelés leírása " +
                    std::string(67, 'r')});
    EXPECT_EQ(marks("EBN", number), "T 2026.04.20");
}

TEST_F(WriteOffFormTest, ASupplierInvoiceAndACustomerReturnAreWrittenOffAsMinusAndSettled) {
    // What the company owes: a supplier invoice and a customer's return.
    const std::string purchase = invoice("BBK", 5000, "2026.03.20", "SZ-5000");
    const std::string refund = invoice("VBN", 3000);
    Tpleirfm& form = open();
    // The return is a customer type yet gives PL- like the supplier invoice, so the kind follows
    // the type and not the side of the form. The supplier invoice is looked up by the supplier's
    // own number, the return by the one it was stored with.
    const struct {
        bool customer;
        const char* tipus;
        std::string bizonylat, number;
        const char* kind;
    } cases[] = {{false, "BBK", purchase, "SZ-5000", "PL-"},
                 {true, "VBN", refund, invoiceNumberOf("VBN", refund), "PL-"}};
    for (const auto& c : cases) {
        // A successful write-off closes the form, so the same object is shown again for the next
        // case.
        form.showNonModal();
        // A click toggles the box, so it is made only when the side has to change.
        if (form.cb_vevo->isChecked() != c.customer) form.cb_vevo->click();
        choose(form, c.tipus);
        form.e_szamlaszam->setText(ui::qs(c.number));
        test::ScriptedDialogs dialogs;
        dialogs.confirm(true);
        form.b_leir->click();
        EXPECT_EQ(column(std::string("SELECT PTIPUS FROM PENZUGY WHERE FTIPUS = '") + c.tipus +
                         "' AND FBIZONYLAT = '" + c.bizonylat + "'"),
                  Lines{c.kind})
            << c.tipus;
        // The item settles the document: nothing stays open.
        EXPECT_EQ(column(std::string("SELECT SZAMLAJEL FROM FORGFEJ WHERE TIPUS = '") + c.tipus +
                         "' AND BIZONYLAT = '" + c.bizonylat + "'"),
                  Lines{"T"})
            << c.tipus;
    }
}

// Supplier invoices, whose numbers the user types: the picker binds the typed number, an
// apostrophe too. The first is part paid; nothing was paid on the others, so they have no
// payment state yet; the last is paid in full.
TEST_F(WriteOffFormTest, ThePickerOffersOpenInvoicesByTypeDueDateAndNumber) {
    // Half paid, so 500 is still open and the invoice must be offered.
    payBank("BBK", invoice("BBK", 1000, "2026.03.20", "SZ-1"), 500, "2026.03.10", "26BK001");
    invoice("BBK", 2000, "2026.06.30", "SZ-2");
    invoice("BBK", 3000, "2026.03.20", "SZ'3");
    invoice("BBK", 4000, "2026.03.20", "SZ-4");
    // Paid in full, so it must be missing from the list although its type and due date fit.
    payBank("BBK", invoice("BBK", 6000, "2026.03.20", "SZ-6"), 6000, "2026.03.10", "26BK001");
    invoice("EBN", 5000, "2026.03.20");
    Tpleirfm& form = open();
    // Without a type the button gives a message and opens no picker, so none is prepared for it.
    form.b_szamlaszam->click();
    EXPECT_EQ(messages, Lines{"Válasszon számla típust!"});
    form.cb_vevo->click();
    choose(form, "BBK");
    // The latest due date to offer: SZ-2, due on 2026.06.30, drops out.
    form.e_ig->setText("2026.04.01");
    Lines offered;
    // Registered before the picker opens, because the click handler does not return until the
    // modal form closes. The callback lists the rows offered, then moves to SZ'3 so that the
    // button chooses that row.
    test::whenModalShown<masterdata::Ttorzsfm>([&offered](masterdata::Ttorzsfm* picker) {
        db::Dataset& rows = picker->ChosenRow();
        for (rows.First(); !rows.Eof(); rows.Next())
            offered.push_back(text::trim(rows.FieldByName("SZAMLASZAM").AsString()));
        ASSERT_TRUE(rows.Locate("SZAMLASZAM", std::string("SZ'3")));
        picker->findChild<QPushButton*>("b_kivalaszt")->click();
    });
    // A lone apostrophe is searched as part of a number and matches SZ'3 alone; put into the SQL
    // text unbound, it would break the statement.
    form.e_szamlaszam->setText("'");
    ui::runGuarded([&] { form.b_szamlaszamClick(); });
    EXPECT_EQ(offered, Lines{"SZ'3"});
    EXPECT_EQ(ui::utf8(form.e_szamlaszam->text()), "SZ'3");
    // Choosing a row fills in the number and also shows the invoice's open balance.
    EXPECT_EQ(text(form.l_ertek), "3 000");
    // Without a number: every open one of the type due by the date.
    offered.clear();
    test::whenModalShown<masterdata::Ttorzsfm>([&offered](masterdata::Ttorzsfm* picker) {
        db::Dataset& rows = picker->ChosenRow();
        for (rows.First(); !rows.Eof(); rows.Next())
            offered.push_back(text::trim(rows.FieldByName("SZAMLASZAM").AsString()));
        picker->close();
    });
    form.e_szamlaszam->clear();
    ui::runGuarded([&] { form.b_szamlaszamClick(); });
    // Sorted, so the test does not depend on the picker's order. The apostrophe comes before the
    // hyphen in character order, which puts SZ'3 first.
    std::sort(offered.begin(), offered.end());
    EXPECT_EQ(offered, (Lines{"SZ'3", "SZ-1", "SZ-4"}));
}

}  // namespace
