/*
 * Drives the cost-invoice form through its buttons and exit handlers and checks the outcome both
 * in the widgets and in the database tables. A test opens the form and begins an invoice, fills
 * the header, adds lines, then stores, discards, changes, looks at or cancels it. While an invoice
 * is being entered its rows in FORGFEJ and FORGSOR stand under a temporary "TR" work number;
 * storing gives it a document number. Dialogs are observed through shared lists: replies are put
 * in answers before the action that asks, and the texts shown are read back from messages and
 * questions. Modal pickers are likewise prepared for before the call that opens them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "core/altproc.h"
#include "core/docentry.h"
#include "core/ui/formcatalog.h"
#include "core/ui/zeribmainfm.h"
#include "finance/ktgszamla.h"
#include "finance/ui/ktgszamlafm.h"
#include "financefixture.h"
#include "masterdata/ui/cikktorzsfm.h"
#include "masterdata/ui/torzsfm.h"
#include "platform/db/query.h"
#include "platform/text/numberformat.h"
#include "platform/ui/application.h"
#include "platform/ui/qtext.h"
#include "printing/voucherprint.h"
#include "uitest.h"

namespace zerib::finance {
namespace {

// Helpers build on each other: entered() calls open() and fills the header, and line() expects a
// form on which an invoice is already begun or being modified. The helpers work on the form's own
// widgets, so the form's state after them is what its handlers produced.
class KtgFormTest : public test::FinanceFixture {
  protected:
    KtgFormTest() {
        // Qt needs a QApplication before any widget is constructed, so this comes before anything
        // that creates a form.
        test::uiApplication();
        // Forms are created by class name, so the name must be registered before open() or the
        // menu item asks for it.
        core::RegisterFormClass<Tktgszamlafm>("Tktgszamlafm");
        masterdata::RegisterCodeTableEditor();
        // The company's own mixed types (none is built in): supplier side in forints,
        // customer side in euros.
        exec(
            "INSERT INTO SZ_BIZTIP (KOD, NEV, VEVOI, SZALLITOI, FIX, VEGYES, DOSKOD3) VALUES "
            "('KSZ', 'Költségszámla', 'N', 'I', 'N', 'I', 'HUF')");
        exec(
            "INSERT INTO SZ_BIZTIP (KOD, NEV, VEVOI, SZALLITOI, FIX, VEGYES, DOSKOD3) VALUES "
            "('KVE', 'Egyéb vevő számla', 'I', 'N', 'N', 'I', 'EUR')");
    }
    ~KtgFormTest() override {
        // Forms are hidden, not closed, because close() during an entry raises the discard
        // question. Clearing the list afterwards keeps a form, with its half-entered invoice, from
        // reaching the next test.
        for (ui::Form* form : ui::forms().forms()) form->hide();
        ui::forms().clear();
    }
    // The form as the menu item opens it, with a new invoice begun.
    Tktgszamlafm& open(const std::string& side = "0") {
        // The cast to a reference throws std::bad_cast if another class comes back, so a wrong
        // registration ends the test here instead of giving a null form.
        auto& form = dynamic_cast<Tktgszamlafm&>(core::FormOfClass(td, "Tktgszamlafm"));
        // The side is "0" for suppliers and "1" for customers. It is set before the form is shown,
        // so the form is already on the right side when it appears and when the new invoice
        // begins.
        form.SetModeField("CustomerSide", side);
        form.showNonModal();
        // QApplication::focusWidget() gives a widget only while a window of the application is
        // active; the test of the Enter and arrow keys depends on that.
        test::showActive(&form);
        form.b_uj->click();
        return form;
    }
    static std::string text(const QLineEdit* e) { return ui::utf8(e->text()); }
    static std::string text(const QLabel* l) { return ui::utf8(l->text()); }
    // A valid header of a forint cost invoice, paid by PayMode.
    Tktgszamlafm& entered(const std::string& szamlaszam = "K-1", const std::string& payMode = "2") {
        Tktgszamlafm& form = open();
        form.e_tipus->setText("KSZ");
        // setText() does not move the focus, so the exit handler is called by hand. For KSZ it
        // fills in the type's name, the currency HUF and the rate 1, which is why entered() never
        // types a currency or a rate.
        form.e_tipusExit();
        form.e_szamlaszam->setText(ui::qs(szamlaszam));
        form.e_ugyfelkod->setText("S000001");
        form.e_ugyfelkodExit();
        form.e_teljkelt->setText("2026.03.05");
        form.e_szamlakelt->setText("2026.03.05");
        form.e_fizhatido->setText("2026.03.20");
        form.e_fizmod->setText(ui::qs(payMode));
        // Leaving the payment mode decides whether the invoice counts as a cash desk payment and
        // sets the two voucher boxes. A test that wants a box unticked has to change it after
        // entered() returns.
        form.e_fizmodExit();
        return form;
    }
    // A line of the service S001 entered in the line panel and stored by its button.
    void line(Tktgszamlafm& form, const char* quantity, const char* netPrice) {
        // A line can be stored only after this click: it switches the line panel to insert mode
        // and enables b_tarolsor. QPushButton::click() does nothing on a disabled button.
        form.b_ujsor->click();
        form.e_arukod->setText("S001");
        form.e_arukodExit();
        form.e_mennyiseg->setText(quantity);
        form.e_nettoar->setText(netPrice);
        // This handler computes the net and gross amounts of the line from the quantity and the
        // unit price, so both must be filled in before it runs.
        form.e_nettoarExit();
        form.b_tarolsor->click();
    }
};

TEST_F(KtgFormTest, TheMenuItemOpensTheSupplierSide) {
    core::Tzeribmainfm mainForm{td};
    mainForm.MenuItemClick("egyebszallitoszamla");
    // The pointer cast gives null when no such form exists or it has another class, so the
    // assertion below reports a menu item that opened nothing instead of crashing.
    auto* form = dynamic_cast<Tktgszamlafm*>(core::ExistingFormOfClass("Tktgszamlafm"));
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->isShownModal());
    EXPECT_EQ(form->CustomerSide, "0");
    EXPECT_FALSE(form->customerSide());
    EXPECT_EQ(form->caption(), "Áruforgalomhoz nem kapcsolódó szállító számla felvitele");
    EXPECT_EQ(form->PC1->tabText(0), ui::qs("Adatfelvitel"));
    EXPECT_EQ(form->PC1->tabText(1), ui::qs("Keresés"));
    // The article access is asked once and kept.
    EXPECT_EQ(&form->ArticleAccess(), &form->ArticleAccess());
}

TEST_F(KtgFormTest, ANewInvoiceTakesAWorkNumber) {
    auto& form = dynamic_cast<Tktgszamlafm&>(core::FormOfClass(td, "Tktgszamlafm"));
    form.SetModeField("CustomerSide", std::string("0"));
    form.showNonModal();
    // Before a new invoice is begun the form stands on the search page with the header panel
    // disabled; b_uj switches the page, the state label and the panel together.
    EXPECT_EQ(form.PC1->currentWidget(), form.ts_keres);
    EXPECT_EQ(text(form.l_statefej), "böngész");
    EXPECT_FALSE(form.p_fejdata->isEnabled());
    EXPECT_FALSE(form.e_ktgkod->isVisibleTo(&form));
    form.b_uj->click();
    EXPECT_EQ(form.PC1->currentWidget(), form.ts_uj);
    EXPECT_EQ(text(form.l_statefej), "új tétel");
    EXPECT_TRUE(form.p_fejdata->isEnabled());
    EXPECT_EQ(text(form.e_afas), "I");
    // The first "TRANZ" number of the year: two year digits and 00001, shown from the third.
    EXPECT_EQ(form.WorkNumber, "TR00001");
    // Drawing a work number writes no header row yet. The row appears under that number when the
    // first line is stored.
    EXPECT_FALSE(form.HeaderRowWritten);
    // A second new invoice is refused while this one is entered.
    form.b_uj->click();
    // The refusal must also leave the number alone: a second draw would orphan rows already stored
    // under the first one.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Adatbevitel közben van. Előbb fejezze azt be");
    EXPECT_EQ(form.WorkNumber, "TR00001");
}

TEST_F(KtgFormTest, TheTypeSetsItsCurrencyAndAPartnerOfTheOtherSideOpensThePicker) {
    Tktgszamlafm& form = open();
    form.e_tipus->setText("KSZ");
    form.e_tipusExit();
    EXPECT_EQ(text(form.l_tipusnev), "Költségszámla");
    EXPECT_EQ(text(form.e_devizanem), "HUF");
    EXPECT_EQ(text(form.e_arfolyam), "1");
    // A customer without SZALLITO "I": the picker opens; the supplier chosen there is taken.
    form.e_ugyfelkod->setText("V000001");
    bool pickerShown = false;
    // The handler is prepared before e_ugyfelkodExit() because a modal picker blocks that call
    // until it is closed. The flag proves that the picker really opened, which the partner's
    // fields alone would not show.
    test::whenModalShown<masterdata::Ttorzsfm>([&pickerShown](masterdata::Ttorzsfm* picker) {
        pickerShown = true;
        ASSERT_TRUE(picker->ChosenRow().Locate("KOD", std::string("S000001")));
        picker->findChild<QPushButton*>("b_kivalaszt")->click();
    });
    ui::runGuarded([&] { form.e_ugyfelkodExit(); });
    EXPECT_TRUE(pickerShown);
    EXPECT_EQ(text(form.e_ugyfelkod), "S000001");
    EXPECT_EQ(text(form.e_ugyfelnev), "Gamma Szerszám Zrt.");
    EXPECT_EQ(text(form.e_ugyfelvaro), "Debrecen");
    // A supplier is taken without the picker.
    form.e_ugyfelkod->setText("S000001");
    // Code and name still hold the supplier from the picker. Emptying the name makes the check
    // below prove that the exit handler looked it up again.
    form.e_ugyfelnev->clear();
    form.e_ugyfelkodExit();
    EXPECT_EQ(text(form.e_ugyfelnev), "Gamma Szerszám Zrt.");
}

// Typing a currency code and leaving the field fetches the rate but leaves Decimals.Document as
// the type set it, here 0. Choosing the same currency through the button's picker raises it to 2.
TEST_F(KtgFormTest, ATypedCurrencyKeepsTheDecimalsAPickedOneChangesThem) {
    exec("INSERT INTO ARFOLYAM (DEVIZANEM, MIKORTOL, FTERTEK) VALUES ('EUR', '2026.03.01', 390.5)");
    Tktgszamlafm& form = open("1");
    form.e_tipus->setText("KVE");
    form.e_tipusExit();
    // The customer side rounds forints to 0 and euros to 2 places (the demo company).
    EXPECT_EQ(form.Decimals.Huf, 0);
    EXPECT_EQ(form.Decimals.Document, 0);
    struct Case {
        const char* teljkelt;
        double rate;
    };
    // The inserted rate is valid from 2026.03.01. A fulfilment date of 2026.03.05 therefore finds
    // 390.5, while 2026.02.05 lies before it and gets 400, which does not come from the inserted
    // row.
    for (auto [teljkelt, rate] : {Case{"2026.03.05", 390.5}, {"2026.02.05", 400}}) {
        form.e_teljkelt->setText(teljkelt);
        form.e_devizanem->setText("EUR");
        form.e_devizanemExit();
        EXPECT_EQ(core::ParseNumberDef(text(form.e_arfolyam), 0), rate) << teljkelt;
        // The rate is held twice, as text in the field and as a number in HeaderRate, and the two
        // must agree.
        EXPECT_EQ(form.HeaderRate, rate);
    }
    EXPECT_EQ(form.Decimals.Document, 0);
    // Without a fulfilment date today's rate is taken.
    form.e_teljkelt->clear();
    form.e_devizanemExit();
    EXPECT_EQ(core::ParseNumberDef(text(form.e_arfolyam), 0), 390.5);
    test::whenModalShown<masterdata::Ttorzsfm>([](masterdata::Ttorzsfm* picker) {
        ASSERT_TRUE(picker->ChosenRow().Locate("KOD", std::string("EUR")));
        picker->findChild<QPushButton*>("b_kivalaszt")->click();
    });
    ui::runGuarded([&] { form.b_devizanem->click(); });
    EXPECT_EQ(form.Decimals.Document, 2);
}

TEST_F(KtgFormTest, CashPaymentDatesPanelAndVatCycle) {
    Tktgszamlafm& form = open();
    form.e_fizmod->setText("1");
    form.e_fizmodExit();
    EXPECT_EQ(text(form.l_fizmod), "Készpénz");
    EXPECT_TRUE(form.p_enztar->isVisibleTo(&form));
    EXPECT_TRUE(form.cb_pt->isChecked());
    EXPECT_TRUE(form.cb_ptny->isChecked());
    form.e_szamlakelt->setText("2026.03.01");
    form.e_teljkelt->setText("2026.03.05");
    // The exit handler keeps the invoice date already typed, 2026.03.01, and sets the payment
    // deadline to the fulfilment date, 2026.03.05.
    form.e_teljkeltExit();
    EXPECT_EQ(text(form.e_szamlakelt), "2026.03.01");
    EXPECT_EQ(text(form.e_fizhatido), "2026.03.05");

    exec("UPDATE CEG SET PENZTARAUT = 'N'");
    // An open query keeps the row it has read, so the company data is reopened to make the changed
    // PENZTARAUT visible to the form.
    td.q_ceg.Close();
    td.q_ceg.Open();
    // The payment mode is still "1". With PENZTARAUT at "N" it remains a cash desk payment, but
    // the voucher panel disappears and both boxes are unticked, so no voucher is asked for.
    form.e_fizmodExit();
    EXPECT_TRUE(form.CashDeskPayment);
    EXPECT_FALSE(form.p_enztar->isVisibleTo(&form));
    EXPECT_FALSE(form.cb_pt->isChecked());
    EXPECT_FALSE(form.cb_ptny->isChecked());

    // Enter and Down move on, Up moves back.
    form.e_arfolyam->setFocus();
    QTest::keyClick(form.e_arfolyam, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), form.e_teljkelt);
    QTest::keyClick(form.e_teljkelt, Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), form.e_arfolyam);
    QTest::keyClick(form.e_arfolyam, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form.e_teljkelt);

    std::vector<std::string> seen;
    // A new invoice starts at "I", so three clicks go through N and F and return to the start.
    for (int i = 0; i < 3; ++i) {
        form.b_afas->click();
        seen.push_back(text(form.e_afas));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"N", "F", "I"}));
}

TEST_F(KtgFormTest, DiscardDeletesTheWorkNumbersRowsAndClosingAsksFirst) {
    Tktgszamlafm& form = entered();
    // The line store keeps the line and a header row under the work number.
    line(form, "1", "100");
    // Adds the header rows and the line rows of the work number into one figure: one header and
    // one line give 2, and 0 means both tables are empty for it. RDB$DATABASE is Firebird's
    // one-row table, used to select a bare expression.
    const std::string count = "SELECT (SELECT COUNT(*) FROM FORGFEJ WHERE BIZONYLAT = '" +
                              form.WorkNumber + "') + (SELECT COUNT(*) FROM FORGSOR WHERE " +
                              "BIZONYLAT = '" + form.WorkNumber + "') FROM RDB$DATABASE";
    // Closing while inserting asks; "Nem" keeps the form open and the rows.
    answers = {1};
    form.close();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], "Bizonylat felvitele közben van. Eldobja a változtatásokat?");
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(column(count), std::vector<std::string>{"2"});
    // "Változtatások eldobása": "Nem" keeps them, "Igen" deletes them.
    answers = {1, 0};
    // The two answers are taken in order: this click gets "Nem" and must change nothing, the next
    // one gets "Igen".
    form.b_megsem->click();
    EXPECT_EQ(column(count), std::vector<std::string>{"2"});
    form.b_megsem->click();
    EXPECT_EQ(questions.back(), "Biztos, hogy eldobja az új adatokat?");
    EXPECT_EQ(column(count), std::vector<std::string>{"0"});
    EXPECT_EQ(text(form.l_statefej), "böngész");
    // After the discard the header is blank as well, so nothing of the dropped invoice can slip
    // into the next one.
    EXPECT_EQ(text(form.e_tipus), "");
}

TEST_F(KtgFormTest, CurrencyTotalsShowTheDocumentDecimalsForintTotalsTheForintOnes) {
    Tktgszamlafm& form = open("1");
    form.e_tipus->setText("KVE");
    form.e_tipusExit();
    test::whenModalShown<masterdata::Ttorzsfm>([](masterdata::Ttorzsfm* picker) {
        ASSERT_TRUE(picker->ChosenRow().Locate("KOD", std::string("EUR")));
        picker->findChild<QPushButton*>("b_kivalaszt")->click();
    });
    ui::runGuarded([&] { form.b_devizanem->click(); });
    // A net of 20.40 EUR at 400: gross 20.40 x 1.27 = 25.908 -> 25.91; forints 8160 and
    // 25.91 x 400 = 10364.
    form.showTotals(20.40, 8160, 25.91, 25.91, 10364);
    // DigitsOnly removes the separators, so the check does not depend on the number format yet
    // still shows the decimals: 20.40 gives "2040", while forints without decimals give "8160" and
    // not "816000".
    EXPECT_EQ(core::DigitsOnly(text(form.e_nettoert)), "2040");
    EXPECT_EQ(core::DigitsOnly(text(form.e_bruttoert)), "2591");
    EXPECT_EQ(core::DigitsOnly(text(form.e_brutto)), "2591");
    EXPECT_EQ(core::DigitsOnly(text(form.e_nettoft)), "8160");
    EXPECT_EQ(core::DigitsOnly(text(form.e_bruttoft)), "10364");
}

// A customer-side euro invoice stored by the cost-invoice store: one line of 20.40 EUR net at
// 400, its VAT 27 %: 25.91 EUR gross; 8 160 forints net and 2 203.20 VAT, 10 363 whole forints.
TEST_F(KtgFormTest, ChoosingTheEntryPageWhileBrowsingShowsTheListsRow) {
    // The invoice is built without the form, in the order the form would follow: draw a work
    // number, store the line under it, then store the header, which finds its lines through the
    // same number.
    KtgWork work{"KVE", core::TempDocNumberShown(core::DrawTempDocNumber(td)), 400};
    StoreKtgLine(td, work,
                 {0, "S001", "Házhozszállítás", "", "27", "", 1, 0.27,
                  KtgAmountsFromNet(1, 20.40, 0.27, 2)});
    KtgInvoice invoice;
    invoice.Header = {"KVE",        "E-7",        "V000001",    "EUR", "400",
                      "2026.03.05", "2026.03.05", "2026.03.20", "2"};
    invoice.Customer = *KtgCustomerOf(td, "V000001");
    invoice.Afas = "N";
    invoice.Komment = "tanácsadás";
    // The decimals are asked for EUR explicitly. They are what the amounts are rounded to, 2
    // places here, matching the 2 passed to KtgAmountsFromNet for the line.
    invoice.Decimals = KtgInvoiceDecimals(td, "KVE", "EUR");
    invoice.WorkNumber = work.Number;
    ASSERT_TRUE(StoreKtgInvoice(td, invoice));
    auto& form = dynamic_cast<Tktgszamlafm&>(core::FormOfClass(td, "Tktgszamlafm"));
    form.SetModeField("CustomerSide", std::string("1"));
    form.showNonModal();
    db::Query list(td.db1, "q_lista");
    list.SQL().Assign({"SELECT * FROM FORGFEJ WHERE TIPUS = 'KVE'"});
    list.Open();
    // The test puts its own query in place of the form's search result; the entry page reads the
    // current row of whatever SearchList points to.
    form.SearchList = &list;
    // Changing the page is the whole trigger: in browse mode the form loads the header and totals
    // of the current row, with no button pressed.
    form.PC1->setCurrentWidget(form.ts_uj);
    EXPECT_EQ(text(form.e_tipus), "KVE");
    EXPECT_EQ(text(form.l_tipusnev), "Egyéb vevő számla");
    EXPECT_EQ(text(form.e_ugyfelnev), "Alfa Építő Kft.");
    EXPECT_EQ(text(form.e_szamlaszam), "E-7");
    EXPECT_EQ(text(form.l_fizmod), "Átutalás");
    EXPECT_EQ(text(form.e_afas), "N");
    EXPECT_EQ(form.HeaderRate, 400);
    EXPECT_EQ(form.Decimals.Document, 2);
    EXPECT_EQ(core::DigitsOnly(text(form.e_nettoert)), "2040");
    // The forint gross is the sum of the forint net and VAT, 8160 + 2203.20 = 10363.20, rounded to
    // 10363. It is not the euro gross times the rate, 25.91 x 400 = 10364.
    EXPECT_EQ(core::DigitsOnly(text(form.e_bruttoft)), "10363");
    // An empty list clears the header.
    form.PC1->setCurrentWidget(form.ts_keres);
    list.Close();
    // The page has to be left and chosen again, since the loading runs on the change of page and
    // not when the list closes.
    form.PC1->setCurrentWidget(form.ts_uj);
    EXPECT_EQ(text(form.e_tipus), "");
    EXPECT_EQ(text(form.e_afas), "I");
}

// ---- lines, store, search, change, look, storno ----

class KtgFormLinesTest : public KtgFormTest {
  protected:
    // Stores the invoice, answering "Igen".
    void store(Tktgszamlafm& form) {
        // The reply must be in place before the click, because the question is asked inside it.
        // Assigning also drops replies left over from an earlier step.
        answers = {0};
        ui::runGuarded([&] { form.b_tarol->click(); });
    }
    std::vector<std::string> numbersOf(const std::string& sql) { return column(sql); }
};

TEST_F(KtgFormLinesTest, ALineIsEnteredAndTheInvoiceStoredWithItsDecimalQuantity) {
    // The number format is shared state outside the form, so it is saved here and put back at the
    // end. The comma is needed for "2,5" to be read as two and a half.
    const text::NumberFormat before = text::numberFormat();
    text::setNumberFormat({',', ' '});
    Tktgszamlafm& form = entered();
    form.b_ujsor->click();
    EXPECT_EQ(form.LineMode, core::EditMode::Insert);
    EXPECT_TRUE(form.b_tarolsor->isEnabled());
    EXPECT_FALSE(form.b_ujsor->isEnabled());
    form.e_arukod->setText("S001");
    form.e_arukodExit();
    EXPECT_EQ(text(form.e_arunev), "Házhozszállítás");
    EXPECT_EQ(form.VatRate, 0.27);
    form.e_mennyiseg->setText("2,5");
    form.e_nettoar->setText("100");
    form.e_nettoarExit();
    // 2.5 x 100 = 250.00 net, and 250 x 1.27 = 317.50 gross.
    EXPECT_EQ(text(form.e_netto), "250,00");
    EXPECT_EQ(text(form.e_bruttosor), "317,50");
    // An empty quantity is refused and nothing is written.
    form.e_mennyiseg->clear();
    form.b_tarolsor->click();
    EXPECT_EQ(messages.back(), "Hibás mennyiség");
    // A refused line stays in insert mode with its other fields kept, so correcting the quantity
    // and pressing the button again is enough.
    EXPECT_EQ(form.LineMode, core::EditMode::Insert);
    form.e_mennyiseg->setText("2,5");
    form.b_tarolsor->click();
    EXPECT_EQ(form.LineMode, core::EditMode::Browse);
    EXPECT_EQ(form.q_forgsor.RecordCount(), 1);
    EXPECT_EQ(core::DigitsOnly(text(form.e_nettoert)), "25000");
    EXPECT_EQ(core::DigitsOnly(text(form.e_brutto)), "31800");  // 317.50 paid as 318
    // A line still in edit is not written by the store.
    form.b_ujsor->click();
    form.e_arukod->setText("S001");
    store(form);
    // rfind with position 0 finds the text only at the very start, so 0 means the message begins
    // with it; what follows is the number the invoice was stored under.
    ASSERT_EQ(messages.back().rfind("A bizonylat sorszáma: ", 0), 0u);
    const std::string number = messages.back().substr(std::string("A bizonylat sorszáma: ").size());
    EXPECT_EQ(numbersOf("SELECT MENNYISEG FROM FORGSOR WHERE TIPUS = 'KSZ' AND BIZONYLAT = '" +
                        number + "'")
                  .size(),
              1u);
    EXPECT_EQ(form.HeaderMode, core::EditMode::Browse);
    EXPECT_EQ(form.PC1->currentWidget(), form.ts_keres);
    text::setNumberFormat(before);
}

TEST_F(KtgFormLinesTest, ACashDeskPaymentPrintsItsVoucherOnlyWhenOneIsMade) {
    // The list of voucher calls can already hold entries when the test starts, so the checks
    // compare with this count and not with fixed numbers.
    const std::size_t printed = printing::UnregisteredVoucherCalls().size();
    Tktgszamlafm& form = entered("K-1", "1");
    line(form, "1", "100");
    store(form);
    ASSERT_EQ(printing::UnregisteredVoucherCalls().size(), printed + 1);
    EXPECT_NE(printing::UnregisteredVoucherCalls().back().find(" print"), std::string::npos);
    EXPECT_EQ(column("SELECT COUNT(*) FROM PENZUGY WHERE FTIPUS = 'KSZ'"),
              std::vector<std::string>{"1"});

    Tktgszamlafm& second = entered("K-2", "1");
    // The box is unticked after entered(), whose payment mode handler ticks it. Without it the
    // invoice is stored as before, but no voucher is printed and PENZUGY gains no row.
    second.cb_pt->setChecked(false);
    line(second, "1", "50");
    store(second);
    EXPECT_EQ(printing::UnregisteredVoucherCalls().size(), printed + 1);
    EXPECT_EQ(column("SELECT COUNT(*) FROM PENZUGY WHERE FTIPUS = 'KSZ'"),
              std::vector<std::string>{"1"});
}

TEST_F(KtgFormLinesTest, AChangeWritesTheLoadedInvoiceWhereverTheListStands) {
    Tktgszamlafm& form = entered("K-1");
    line(form, "1", "100");
    store(form);
    Tktgszamlafm& again = entered("K-2");
    line(again, "1", "200");
    store(again);
    // Both invoices must be in the list for this test: with a single row, moving the list later
    // could not tell the loaded invoice from the current one.
    form.b_keresClick();
    ASSERT_EQ(form.q_forgfej.RecordCount(), 2);
    EXPECT_EQ(text(form.l_db), "2 db találat");
    form.q_forgfej.First();
    const std::string first = form.q_forgfej.FieldByName("BIZONYLAT").AsString();
    form.b_modosit->click();
    EXPECT_EQ(form.HeaderMode, core::EditMode::Modify);
    EXPECT_FALSE(form.e_tipus->isEnabled());
    EXPECT_EQ(form.q_forgsor.RecordCount(), 1);
    // The loaded invoice already has one line, so this makes two. The count below proves that the
    // old line was kept and not written twice.
    line(form, "1", "5");
    form.q_forgfej.Last();  // the list moved meanwhile
    store(form);
    EXPECT_EQ(messages.back(), "A bizonylat változásait tároltuk (" + first + ")");
    EXPECT_EQ(
        column("SELECT COUNT(*) FROM FORGSOR WHERE TIPUS = 'KSZ' AND BIZONYLAT = '" + first + "'"),
        std::vector<std::string>{"2"});
    // If the store had followed the list to its last row, the other invoice would have been
    // overwritten and one of the two invoice numbers would be gone.
    EXPECT_EQ(column("SELECT SZAMLASZAM FROM FORGFEJ WHERE TIPUS = 'KSZ' ORDER BY BIZONYLAT"),
              (std::vector<std::string>{"K-1", "K-2"}));
    // No header may remain under a work number once the change is stored.
    EXPECT_EQ(column("SELECT COUNT(*) FROM FORGFEJ WHERE BIZONYLAT STARTING WITH 'TR'"),
              std::vector<std::string>{"0"});

    // Settled, cancelled and handed-over invoices are refused.
    for (auto [set, message] : {std::pair{"SZAMLAJEL = 'T'", "Teljesített számla nem módosítható."},
                                {"STORNOJEL = 'X'", "Stornó és stornózott számla nem módosítható."},
                                {"ATAD = 1", "Átadott számla nem módosítható."}}) {
        // Resets the three flags on all rows before one of them is set, so that each message can
        // come from one condition alone.
        exec(std::string("UPDATE FORGFEJ SET SZAMLAJEL = 'E', STORNOJEL = 'N', ATAD = 0"));
        exec(std::string("UPDATE FORGFEJ SET ") + set);
        // The search is repeated so that the list rows carry the flags just written.
        form.b_keresClick();
        form.b_modosit->click();
        EXPECT_EQ(messages.back(), message);
        EXPECT_EQ(form.HeaderMode, core::EditMode::Browse);
    }
}

// A look works on a copy of the lines under a "TR" work number. However the look ends, by another
// look, a new invoice or closing the form, that copy has to be deleted.
TEST_F(KtgFormLinesTest, ALookLeavesNoCopyBehind) {
    Tktgszamlafm& form = entered("K-1");
    line(form, "1", "100");
    line(form, "2", "10");
    store(form);
    form.b_keresClick();
    const std::string copies = "SELECT COUNT(*) FROM FORGSOR WHERE BIZONYLAT STARTING WITH 'TR'";
    form.b_megnez->click();
    EXPECT_EQ(form.HeaderMode, core::EditMode::View);
    EXPECT_FALSE(form.p_fejdata->isEnabled());
    EXPECT_EQ(column(copies), std::vector<std::string>{"2"});
    // Another load ends the first look; a new invoice ends the second.
    form.b_megnez->click();
    // The invoice has two lines, so the count stays at 2; copies left from the first look would
    // make it 4.
    EXPECT_EQ(column(copies), std::vector<std::string>{"2"});
    form.b_uj->click();
    EXPECT_EQ(column(copies), std::vector<std::string>{"0"});
    // The new invoice must be dropped before the next look, and b_megsem asks for confirmation.
    answers = {0};
    form.b_megsem->click();
    form.b_megnez->click();
    form.close();
    EXPECT_EQ(column(copies), std::vector<std::string>{"0"});
}

TEST_F(KtgFormLinesTest, AStornoTheUserDeclinesLeavesTheList) {
    Tktgszamlafm& form = entered("K-1");
    line(form, "1", "100");
    store(form);
    form.b_keresClick();
    form.q_forgfej.First();
    // The row count and the current number are noted first, because a declined storno must neither
    // reload the list differently nor move it to another row.
    const int rows = form.q_forgfej.RecordCount();
    const std::string current = form.q_forgfej.FieldByName("BIZONYLAT").AsString();
    answers = {1};  // the storno's question answered "Nem"
    ui::runGuarded([&] { form.b_storno->click(); });
    EXPECT_EQ(form.q_forgfej.RecordCount(), rows);
    EXPECT_EQ(form.q_forgfej.FieldByName("BIZONYLAT").AsString(), current);
    EXPECT_EQ(column("SELECT COUNT(*) FROM FORGFEJ WHERE STORNOJEL <> 'N' AND TIPUS = 'KSZ'"),
              std::vector<std::string>{"0"});
}

// With this company code the article button opens the article master instead of the code table
// picker, so that form class has to be registered too.
TEST_F(KtgFormLinesTest, TheVantuCompanyChoosesOnTheArticleMaster) {
    core::RegisterFormClass<masterdata::Tcikktorzsfm>("Tcikktorzsfm");
    exec("UPDATE CEG SET KOD = 'VANTU'");
    td.q_ceg.Close();
    td.q_ceg.Open();
    Tktgszamlafm& form = entered();
    form.b_ujsor->click();
    test::whenModalShown<masterdata::Tcikktorzsfm>([](masterdata::Tcikktorzsfm* picker) {
        // The picker is handed the partner code from the invoice header, here the supplier set by
        // entered().
        EXPECT_EQ(picker->CustomerCode, "S000001");
        EXPECT_EQ(picker->TitleText, "Cikk kiválasztása");
        ASSERT_TRUE(picker->Articles().Locate("KOD", std::string("S001")));
        picker->Choose();
    });
    ui::runGuarded([&form] { form.b_arukod->click(); });
    EXPECT_EQ(text(form.e_arukod), "S001");
    EXPECT_EQ(text(form.e_arunev), "Házhozszállítás");
}

TEST_F(KtgFormLinesTest, ATitleClickOrdersTheListAndTheNextSearchKeepsIt) {
    Tktgszamlafm& form = entered("K-1");
    line(form, "1", "300");
    store(form);
    Tktgszamlafm& second = entered("K-2");
    line(second, "1", "100");
    store(second);
    form.b_keresClick();
    // Walks the list from the first row to the end and collects the payable amounts in display
    // order. It leaves the list at its end, so a caller needing a current row must position it
    // again.
    const auto payable = [&form] {
        std::vector<double> values;
        for (form.q_forgfej.First(); !form.q_forgfej.Eof(); form.q_forgfej.Next())
            values.push_back(form.q_forgfej.FieldByName("BRUTTO").AsFloat());
        return values;
    };
    // At 27 % VAT the invoices come to 300 x 1.27 = 381 and 100 x 1.27 = 127. The larger stands
    // first before the click, so the ascending order after it is a visible change.
    EXPECT_EQ(payable(), (std::vector<double>{381, 127}));
    form.DBGrid1TitleClick(11);  // "Fizetendő"
    EXPECT_EQ(form.OrderBy, "BRUTTO");
    EXPECT_EQ(payable(), (std::vector<double>{127, 381}));
    form.e_szlasz->setText("K-");
    // The filter "K-" fits both invoices, so the new search returns the same rows and only their
    // order is tested.
    form.b_keres->click();
    EXPECT_EQ(payable(), (std::vector<double>{127, 381}));
}

}  // namespace
}  // namespace zerib::finance
