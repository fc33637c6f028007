#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/altproc.h"
#include "core/dataexport.h"
#include "core/ui/formcatalog.h"
#include "finance/ui/bankfelfm.h"
#include "finance/ui/pbegyenlegfm.h"
#include "financefixture.h"
#include "masterdata/ui/ugyfeltorzsfm.h"
#include "platform/text/floatformat.h"
#include "platform/ui/application.h"
#include "platform/ui/qtext.h"
#include "storedhistory.h"
#include "tempdir.h"
#include "uitest.h"

namespace zerib::finance {
namespace {

class BankFormTest : public test::FinanceFixture {
  protected:
    BankFormTest() {
        test::uiApplication();
        core::RegisterFormClass<Tbankfelfm>("Tbankfelfm");
        masterdata::RegisterCustomerMaster();
        sale = storeDocument({.gross = 10000});
        sz1 = invoiceNumberOf("EBN", sale);
    }
    ~BankFormTest() override {
        for (ui::Form* form : ui::forms().forms()) form->hide();
        ui::forms().clear();
    }
    // The form as the menu item opens it.
    Tbankfelfm& open() {
        auto& form = dynamic_cast<Tbankfelfm&>(core::FormOfClass(td, "Tbankfelfm"));
        form.showNonModal();
        test::showActive(&form);
        return form;
    }
    // An invoice of 10 000 stored by the entry store; its invoice number.
    std::string sale, sz1;
    static std::string text(const QLabel* l) { return ui::utf8(l->text()); }
    static std::string text(const QLineEdit* e) { return ui::utf8(e->text()); }
    // 1001 customers, each with one document: the entry then asks for the customer by code.
    // The customers are master data, their contracts starting in March; their documents are
    // the drafts March's run of the series invoicing prepares for customers whose contract
    // starts in the period, from Alfa's contract invoice of series 1.
    void manyCustomers() {
        ddl("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 1001) DO BEGIN "
            "INSERT INTO UGYFEL (KOD, NEV, SZERZTOL) VALUES ('T' || LPAD(:I, 6, '0'), 'Teszt ' "
            "|| :I, '2026.03.10'); I = I + 1; END END");
        exec("UPDATE UGYFEL SET SZERZTOL = '2026.01.01' WHERE KOD = 'V000001'");
        // 1002 drafts of one type need four digits: seven characters hold them beside the
        // year and the type's letter only, without the site's letter (one site numbers here:
        // the Győr site is closed).
        exec("UPDATE SZ_THELY SET AKTIV = 'N' WHERE KOD = '02'");
        exec("UPDATE CEG SET BIZSZMASK = 'yybn4'");
        core::Td::ReopenQuery(td.q_ceg);
        storeDocument({.gross = 10000, .columns = {{"PROJECT", "1"}}});
        const documents::SeriesPreparation prepared =
            test::PrepareSeriesRun(td, "2026 március", "03.01", "03.31", "03.31", true);
        ASSERT_FALSE(prepared.stopped);
        ASSERT_EQ(prepared.drafts, 1 + 1001);
    }
    // A receipt of today against the invoice, stored by the bank entry under that number.
    void addReceipt(const char* number, double amount) {
        payBank("EBN", sale, amount, core::TodayText(), number);
    }
    // A euro invoice of 127 EUR (100 EUR net) at the rate, stored by the entry store.
    std::string euroInvoice(double rate) {
        test::EntryStore entry(td);
        entry.begin("EBD");
        entry.set("DEVIZANEM", "EUR");
        entry.header.FieldByName("ARFOLYAM").SetAsFloat(rate);
        entry.line("A001", 4, 25, rate);
        return entry.store(rate).key.bizonylat;
    }
    // A receipt on 2026.03.10 against that euro invoice, chosen by its invoice number.
    void enterEuroReceipt(Tbankfelfm& form, const std::string& number) {
        const std::string invoice =
            column("SELECT SZAMLASZAM FROM FORGFEJ WHERE TIPUS = 'EBD' AND BIZONYLAT = '" + number +
                   "'")
                .at(0);
        form.b_uj->click();
        form.rb_bevetel->click();
        form.cbx_sz_biztip->setCurrentIndex(
            form.cbx_sz_biztip->findText("EBD", Qt::MatchStartsWith));
        emit form.cbx_sz_biztip->activated(form.cbx_sz_biztip->currentIndex());
        form.e_szamlaszam->setText(ui::qs(invoice));
        form.e_szamlaszam->setFocus();
        form.e_teljkelt->setFocus();
        form.e_teljkelt->setText("2026.03.10");
    }
    // A receipt against the invoice, typed as the user does.
    void enterReceipt(Tbankfelfm& form, const std::string& amount) {
        form.b_uj->click();
        form.rb_bevetel->click();
        form.cbx_sz_biztip->setCurrentIndex(
            form.cbx_sz_biztip->findText("EBN", Qt::MatchStartsWith));
        emit form.cbx_sz_biztip->activated(form.cbx_sz_biztip->currentIndex());
        form.e_szamlaszam->setText(ui::qs(sz1));
        form.e_szamlaszam->setFocus();
        form.e_teljkelt->setFocus();
        form.e_teljkelt->setText("2026.03.10");
        if (!amount.empty()) form.e_ertek->setText(ui::qs(amount));
    }
};

TEST_F(BankFormTest, OpensFromTheCatalogueOnTheOnlyAccount) {
    Tbankfelfm& form = open();
    EXPECT_EQ(ui::utf8(form.windowTitle()), "Banki tételek rögzítése");
    EXPECT_EQ(form.AccountCode(), "1");
    EXPECT_EQ(text(form.l_state), "böngész");
    EXPECT_EQ(text(form.l_db), "0 db.");
    EXPECT_TRUE(form.cb_automata->isChecked());
    EXPECT_FALSE(form.b_mod->isEnabled());
    EXPECT_TRUE(form.cbx_ugyfel->isVisibleTo(&form));
    EXPECT_FALSE(form.p_ugyfelkod->isVisibleTo(&form));
}

TEST_F(BankFormTest, StoresAReceiptAndTheInvoiceIsSettled) {
    Tbankfelfm& form = open();
    enterReceipt(form, "");
    EXPECT_EQ(text(form.l_state), "új tétel");
    EXPECT_EQ(ui::utf8(form.e_pbizonylat->text()), "1");
    // The invoice's open balance is proposed, with its remark.
    EXPECT_EQ(ui::utf8(form.e_ertek->text()), "10000");
    EXPECT_EQ(ui::utf8(form.e_szoveg->text()), sz1 + " sz. számla");
    form.b_tarol->click();
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(text(form.l_state), "böngész");
    EXPECT_EQ(text(form.l_db), "1 db.");
    EXPECT_EQ(text(form.l_utolso), "1");
    EXPECT_EQ(marks("EBN", sale).substr(0, 1), "T");
    EXPECT_EQ(column("SELECT PTIPUS || BANKKOD || CAST(ERTEK AS INTEGER) FROM PENZUGY"),
              std::vector<std::string>{"PB+110000"});
    // The next new item proposes the following number.
    form.b_uj->click();
    EXPECT_EQ(ui::utf8(form.e_pbizonylat->text()), "2");
    form.b_megsem->click();
}

TEST_F(BankFormTest, FailedCheckKeepsTheEntry) {
    Tbankfelfm& form = open();
    form.b_uj->click();
    form.b_tarol->click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].starts_with("Az adatokban az alábbi hibák vannak:\rNincs jelölve"));
    EXPECT_EQ(text(form.l_state), "új tétel");
}

TEST_F(BankFormTest, APaymentTodayLowersTheClosing) {
    payBank("BBK", storeDocument({.type = "BBK", .gross = 10000, .supplierNumber = "SZ-1"}), 500,
            core::TodayText(), "1");
    Tbankfelfm& form = open();
    EXPECT_EQ(text(form.l_kiadas), "-500");
    EXPECT_EQ(text(form.l_bevetel), "0");
    // The demo account opens with 1 500 000.
    EXPECT_EQ(core::NormalizeNumberText(text(form.l_nyito)), "1500000");
    EXPECT_EQ(core::NormalizeNumberText(text(form.l_zaro)), "1499500");
}

TEST_F(BankFormTest, StornoAndRestoreFromTodaysGrid) {
    Tbankfelfm& form = open();
    enterReceipt(form, "10000");
    form.b_tarol->click();
    answers = {0, 0};  // "Igen" twice
    form.b_storno->click();
    EXPECT_EQ(column("SELECT STORNOJEL FROM PENZUGY").at(0), "X");
    EXPECT_EQ(marks("EBN", sale).substr(0, 1), "E");
    form.b_storno->click();
    EXPECT_EQ(questions, (std::vector<std::string>{kAskStorno, kAskRestore}));
    EXPECT_EQ(column("SELECT STORNOJEL FROM PENZUGY").at(0), "N");
    EXPECT_EQ(marks("EBN", sale).substr(0, 1), "T");
}

TEST_F(BankFormTest, HandedOverItemsAreRefusedOnBothPages) {
    addReceipt("1", 100);
    // Handed over to the bookkeeping, which no routine of the finance library does.
    exec("UPDATE PENZUGY SET ATAD = 1");
    Tbankfelfm& form = open();
    form.b_mod->click();
    form.b_storno->click();
    form.b_keres->click();
    form.b_aktmod->click();
    form.b_kerstorno->click();
    EXPECT_EQ(messages, std::vector<std::string>(4, kHandedOver));
    EXPECT_EQ(text(form.l_state), "böngész");
    EXPECT_EQ(column("SELECT STORNOJEL FROM PENZUGY").at(0), "N");
}

TEST_F(BankFormTest, ManualEditionStartsWithoutNumberingOrPreviousClosing) {
    exec("UPDATE CEG SET KOD = 'DROVIK'");
    core::Td::ReopenQuery(td.q_ceg);
    Tbankfelfm& form = open();
    EXPECT_FALSE(form.cb_automata->isChecked());
    EXPECT_EQ(text(form.l_nyito), "");
}

TEST_F(BankFormTest, ManyCustomersGiveTheCodeField) {
    manyCustomers();
    Tbankfelfm& form = open();
    EXPECT_FALSE(form.cbx_ugyfel->isVisibleTo(&form));
    EXPECT_TRUE(form.p_ugyfelkod->isVisibleTo(&form));
}

// The code field and its picker work while an item is entered (in browse mode the button is
// disabled and a click does nothing).
TEST_F(BankFormTest, CustomerPickerSearchesByTheListsOwnSort) {
    manyCustomers();
    Tbankfelfm& form = open();
    form.b_uj->click();
    ASSERT_TRUE(form.b_ugyfel->isEnabled());
    auto& customers =
        dynamic_cast<masterdata::Tugyfeltorzsfm&>(core::FormOfClass(td, "Tugyfeltorzsfm"));
    // Its sort choices come with its first showing.
    customers.showNonModal();
    customers.hide();
    auto* sort = customers.findChild<QComboBox*>("cb_sorrend");
    ASSERT_NE(sort, nullptr);
    form.e_ugyfel->setText("V000001");
    form.l_ugyfelnev->setText(ui::qs("Alfa Építő Kft."));
    const struct {
        const char* sortField;
        const char* searchText;
    } cases[] = {{"NEV", "Alfa Építő Kft."}, {"KOD", "V000001"}};
    for (const auto& c : cases) {
        std::string seen;
        test::whenModalShown<masterdata::Tugyfeltorzsfm>(
            [&seen](masterdata::Tugyfeltorzsfm* shown) {
                seen = shown->StartKey;
                shown->close();
            });
        // The user's own choice in the list's sort box.
        for (int i = 0; i < sort->count(); ++i) {
            sort->setCurrentIndex(i);
            if (customers.CurrentSortField() == c.sortField) break;
        }
        ASSERT_EQ(customers.CurrentSortField(), c.sortField);
        form.b_ugyfel->click();
        EXPECT_EQ(seen, c.searchText) << c.sortField;
    }
    // A chosen customer fills the code field and the name.
    test::whenModalShown<masterdata::Tugyfeltorzsfm>([](masterdata::Tugyfeltorzsfm* shown) {
        ASSERT_TRUE(shown->CustomerRows().Locate("KOD", std::string("V000002")));
        shown->findChild<QPushButton*>("b_kivalaszt")->click();
    });
    form.b_ugyfel->click();
    EXPECT_EQ(text(form.e_ugyfel), "V000002");
    EXPECT_EQ(text(form.l_ugyfelnev), "Béta Barkács Bt.");
    form.b_megsem->click();
}

TEST_F(BankFormTest, SearchWithAnApostropheRuns) {
    payBank("EBN", sale, 100, "2026.03.10", "1");
    Tbankfelfm& form = open();
    form.e_csoport->setText("O'B");
    form.b_keres->click();
    EXPECT_EQ(text(form.l_kerdb), "0 db. tételt találtunk.");
    form.e_csoport->clear();
    form.b_keres->click();
    EXPECT_EQ(text(form.l_kerdb), "1 db. tételt találtunk.");
    EXPECT_TRUE(reports.empty());
}

// The search result goes to the export routine, which asks for the file and shows progress.
TEST_F(BankFormTest, ExportSavesTheSearchResult) {
    addReceipt("1", 100);
    addReceipt("2", 250);
    test::TempDir scratch;
    const std::string saved = (scratch / "bank.TXT").string();
    struct Call {
        std::string fileName;
        bool askName, progress;
        int rows;
    };
    std::vector<Call> calls;
    core::DataExportServicesInstallation services(
        {.ExportDataSet =
             [&](db::Dataset& rows, const std::string& fileName, bool askName, bool progress, bool,
                 std::string& name) {
                 calls.push_back(
                     {fileName, askName, progress, static_cast<int>(rows.RecordCount())});
                 core::WriteDataSetAsText(rows, saved);
                 name = saved;
             },
         .ExportDataSetToExcel = {}});
    Tbankfelfm& form = open();
    form.pages->setCurrentIndex(1);
    // Nothing searched yet: nothing to save.
    form.b_tarolexcel->click();
    EXPECT_TRUE(calls.empty());
    form.b_keres->click();
    form.b_tarolexcel->click();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].fileName, "");
    EXPECT_TRUE(calls[0].askName);
    EXPECT_TRUE(calls[0].progress);
    EXPECT_EQ(calls[0].rows, 2);
    std::ifstream file(saved);
    std::stringstream content;
    content << file.rdbuf();
    EXPECT_NE(content.str().find("250"), std::string::npos) << content.str();
    EXPECT_TRUE(reports.empty());
}

// The periodic list opens on the account chosen here, for today.
TEST_F(BankFormTest, PeriodicListStandsOnTheChosenAccount) {
    core::RegisterFormClass<TPBegyenlegFm>("TPBegyenlegFm");
    setBankAccount("2", "2026.01.01", 0);
    Tbankfelfm& form = open();
    const struct {
        int index;
        const char* code;
    } cases[] = {{1, "2"}, {0, "1"}};
    for (const auto& c : cases) {
        form.cbx_bank->setCurrentIndex(c.index);
        emit form.cbx_bank->activated(c.index);
        ASSERT_EQ(form.AccountCode(), c.code);
        form.b_lista->click();
        auto& list = dynamic_cast<TPBegyenlegFm&>(core::FormOfClass(td, "TPBegyenlegFm"));
        EXPECT_TRUE(list.isVisible());
        ASSERT_NE(list.ChosenAccount(), nullptr);
        EXPECT_EQ(list.ChosenAccount()->Kod, c.code);
        EXPECT_EQ(text(list.e_tol), core::TodayText());
        EXPECT_EQ(text(list.e_ig), core::TodayText());
        EXPECT_EQ(text(list.e_sorszamtol), "");
        list.hide();
    }
}

TEST_F(BankFormTest, OnlyThisNumberLimitsTodaysGrid) {
    addReceipt("1", 100);
    addReceipt("2", 200);
    addReceipt("3", 300);
    Tbankfelfm& form = open();
    EXPECT_EQ(text(form.l_db), "3 db.");
    ASSERT_TRUE(form.q_penzugy.Locate("PBIZONYLAT", std::string("2")));
    EXPECT_EQ(text(form.e_pbizonylat), "2");
    form.cb_csakez->click();
    EXPECT_EQ(text(form.l_db), "1 db.");
    EXPECT_EQ(form.q_penzugy.FieldByName("PBIZONYLAT").AsString(), "2");
    // Cleared: every item again, still on the same one.
    form.cb_csakez->click();
    EXPECT_EQ(text(form.l_db), "3 db.");
    EXPECT_EQ(form.q_penzugy.FieldByName("PBIZONYLAT").AsString(), "2");
    EXPECT_EQ(text(form.e_ertek), "200");
}

// An older item found by the search is changed on the entry page and written in place.
TEST_F(BankFormTest, ModifyFromTheSearchPage) {
    payBank("EBN", sale, 10000, "2026.01.05", "7");
    // Recorded on the day it was paid: the bank entry records on today's date only.
    exec("UPDATE PENZUGY SET BIZKELT = TELJKELT");
    ASSERT_EQ(marks("EBN", sale).substr(0, 1), "T");
    Tbankfelfm& form = open();
    EXPECT_EQ(text(form.l_db), "0 db.");
    form.pages->setCurrentIndex(1);
    form.b_keres->click();
    ASSERT_EQ(text(form.l_kerdb), "1 db. tételt találtunk.");
    form.b_aktmod->click();
    EXPECT_EQ(text(form.l_state), "módosítás");
    EXPECT_EQ(form.pages->currentIndex(), 0);
    EXPECT_EQ(text(form.e_pbizonylat), "7");
    form.e_ertek->setText("4000");
    form.b_tarol->click();
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(text(form.l_state), "böngész");
    // One row, its recording date kept; 6 000 of 10 000 stays open.
    EXPECT_EQ(column("SELECT PBIZONYLAT || ' ' || BIZKELT || ' ' || CAST(ERTEK AS INTEGER) "
                     "FROM PENZUGY"),
              std::vector<std::string>{"7 2026.01.05 4000"});
    EXPECT_EQ(marks("EBN", sale).substr(0, 1), "R");
    form.pages->setCurrentIndex(1);
    form.b_keres->click();
    EXPECT_EQ(text(form.l_kerdb), "1 db. tételt találtunk.");
}

// A euro invoice of 127 EUR (100 EUR net at 400.50) stored by the entry store, its totals then
// written again from its lines as the order remainders have theirs: the entry shows its value
// and what was paid of it in euro, and a receipt of 100 EUR with the cash discount ticked
// settles it with a discount of 27 EUR.
TEST_F(BankFormTest, ACurrencyInvoiceIsShownAndDiscountedInItsCurrency) {
    test::EntryStore entry(td);
    entry.begin("EBD");
    entry.set("DEVIZANEM", "EUR");
    entry.header.FieldByName("ARFOLYAM").SetAsFloat(400.5);
    entry.line("A001", 4, 25, 400.5);
    const std::string number = entry.store(400.5).key.bizonylat;
    entry.d2.UpdateDocumentTotals("EBD", number, 1);
    const std::string invoice =
        column("SELECT SZAMLASZAM FROM FORGFEJ WHERE TIPUS = 'EBD' AND BIZONYLAT = '" + number +
               "'")
            .at(0);

    Tbankfelfm& form = open();
    form.b_uj->click();
    form.rb_bevetel->click();
    form.cbx_sz_biztip->setCurrentIndex(form.cbx_sz_biztip->findText("EBD", Qt::MatchStartsWith));
    emit form.cbx_sz_biztip->activated(form.cbx_sz_biztip->currentIndex());
    form.e_szamlaszam->setText(ui::qs(invoice));
    form.e_szamlaszam->setFocus();
    form.e_teljkelt->setFocus();
    EXPECT_EQ(text(form.l_brutto), "127");
    EXPECT_EQ(text(form.l_kifizetve), "0");
    EXPECT_EQ(text(form.e_ertek), "127");
    form.e_teljkelt->setText("2026.03.10");
    form.e_ertek->setText("100");
    form.e_arfolyam->setText("400,5");
    form.e_pertek->setText("40050");
    form.cb_sconto->setChecked(true);
    form.b_tarol->click();
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(column("SELECT CAST(ERTEK AS INTEGER) || ' ' || CAST(SCONTO AS INTEGER) FROM "
                     "PENZUGY WHERE FBIZONYLAT = '" +
                     number + "'"),
              std::vector<std::string>{"100 27"});
    EXPECT_EQ(marks("EBD", number).substr(0, 1), "T");
}

// The rate table's rate of four decimals is proposed as it is, and the item is stored at the rate
// its forint amount was converted at: a receipt of 100 EUR against a euro invoice of 127 EUR,
// 392.4567 on the value date, is 39 246 forints at 392.4567. The rate table is master data typed
// in through the code tables, which no routine of these tests writes.
TEST_F(BankFormTest, TheProposedRateKeepsItsFourDecimals) {
    exec(
        "INSERT INTO ARFOLYAM (DEVIZANEM, MIKORTOL, FTERTEK) VALUES ('EUR', '2026.03.01', "
        "392.4567)");
    const std::string number = euroInvoice(392.4567);
    Tbankfelfm& form = open();
    enterEuroReceipt(form, number);
    form.e_ertek->setText("100");
    form.e_szoveg->setFocus();  // leaving the value date converts the amount
    EXPECT_EQ(text(form.e_arfolyam), text::formatFloat("0.0000", 392.4567));
    EXPECT_EQ(text(form.e_pertek), "39246");
    form.b_tarol->click();
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(column("SELECT CAST(PERTEK AS INTEGER) || ' ' || CAST(ARFOLYAM * 10000 AS INTEGER) "
                     "FROM PENZUGY WHERE FBIZONYLAT = '" +
                     number + "'"),
              std::vector<std::string>{"39246 3924567"});
}

// A euro invoice of 127 EUR at 392.4567 (a rate of four decimals) paid by a receipt of 100 EUR,
// 39 246 forints on the forint account, entered at that rate; the item then taken back into the
// entry from the search page and stored again with only its remark changed. The entry shows the
// rate it was stored with, and the item keeps it: the rate, the amounts and what stays open on
// the invoice are as the first store left them (a rate shown to three decimals would be stored
// again as 392.457).
TEST_F(BankFormTest, AnItemStoredAgainKeepsItsFourDecimalRate) {
    const std::string number = euroInvoice(392.4567);
    const std::string rate = text::formatFloat("0.0000", 392.4567);

    Tbankfelfm& form = open();
    enterEuroReceipt(form, number);
    form.e_ertek->setText("100");
    form.e_arfolyam->setText(ui::qs(rate));
    form.e_pertek->setText("39246");
    form.b_tarol->click();
    ASSERT_TRUE(messages.empty()) << messages.front();
    const std::string item =
        "SELECT CAST(ERTEK AS INTEGER) || ' ' || CAST(PERTEK AS INTEGER) || ' ' || "
        "CAST(ARFOLYAM * 10000 AS INTEGER) FROM PENZUGY WHERE FBIZONYLAT = '" +
        number + "'";
    ASSERT_EQ(column(item), std::vector<std::string>{"100 39246 3924567"});
    const double open = P.OpenBalance("EBD", number, false, false);
    EXPECT_NEAR(open, 27, 0.005);

    form.pages->setCurrentIndex(1);
    form.b_keres->click();
    ASSERT_EQ(text(form.l_kerdb), "1 db. tételt találtunk.");
    form.b_aktmod->click();
    EXPECT_EQ(text(form.l_state), "módosítás");
    EXPECT_EQ(text(form.e_arfolyam), rate);
    form.e_szoveg->setText("banki jóváírás");
    form.b_tarol->click();
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(column(item), std::vector<std::string>{"100 39246 3924567"});
    EXPECT_NEAR(P.OpenBalance("EBD", number, false, false), open, 0.005);
    EXPECT_EQ(column("SELECT SZOVEG FROM PENZUGY WHERE FBIZONYLAT = '" + number + "'"),
              std::vector<std::string>{"banki jóváírás"});
}

// The first showing checks that finance items can hold every document number.
TEST_F(BankFormTest, DocumentNumberLengthMismatchStopsTheShowing) {
    // A site whose finance items were widened on their own (the key first, as Firebird wants).
    ddl("ALTER TABLE PENZUGY DROP CONSTRAINT PK_PENZUGY");
    ddl("ALTER TABLE PENZUGY ALTER COLUMN FBIZONYLAT TYPE VARCHAR(12)");
    const std::string expected =
        "A bizonylatszámok hossza eltérő a forgalmi és pénzügyi táblákban.\rForgalom: 7, "
        "pénzügy: 12";
    Tbankfelfm& form = open();
    EXPECT_EQ(messages, std::vector<std::string>{expected});
    EXPECT_EQ(form.AccountCode(), "");
    EXPECT_EQ(form.cbx_bank->count(), 0);
    // Again at the next showing, while the lengths differ.
    form.hide();
    open();
    EXPECT_EQ(messages, std::vector<std::string>(2, expected));
}

TEST_F(BankFormTest, ValueDateTakesDigitsAndPutsTheDotsIn) {
    Tbankfelfm& form = open();
    form.b_uj->click();
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {
        {"20260310", "2026.03.10"},
        {"2026.03.10", "2026.03.10"},
        {"2026-0a3/10", "2026.03.10"},
        {"202603101234", "2026.03.10"},
    };
    for (const auto& c : cases) {
        form.e_teljkelt->clear();
        form.e_teljkelt->setFocus();
        QTest::keyClicks(form.e_teljkelt, c.typed);
        EXPECT_EQ(text(form.e_teljkelt), c.shown) << c.typed;
    }
    form.e_ertek->clear();
    QTest::keyClicks(form.e_ertek, "-12a3,5");
    EXPECT_EQ(text(form.e_ertek), "123,5");
    form.b_megsem->click();
}

// Values longer than the columns they are compared with cannot be typed into the search.
TEST_F(BankFormTest, TooLongSearchValuesStillSearch) {
    addReceipt("1", 100);
    Tbankfelfm& form = open();
    form.pages->setCurrentIndex(1);
    const std::string tooLong(40, '9');
    for (QLineEdit* field : {form.e_pbiztol, form.e_teljkelttol, form.e_bizkelttol,
                             form.e_ugyfelkod, form.e_csoport}) {
        field->setText(ui::qs(tooLong));
        form.b_keres->click();
        EXPECT_TRUE(reports.empty()) << ui::utf8(field->objectName());
        EXPECT_EQ(text(form.l_kerdb), "0 db. tételt találtunk.") << ui::utf8(field->objectName());
        field->clear();
        reports.clear();
    }
    form.b_keres->click();
    EXPECT_EQ(text(form.l_kerdb), "1 db. tételt találtunk.");
}

}  // namespace
}  // namespace zerib::finance
