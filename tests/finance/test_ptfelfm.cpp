#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <filesystem>

#include "core/altproc.h"
#include "core/dataexport.h"
#include "core/ui/formcatalog.h"
#include "core/ui/zeribmainfm.h"
#include "finance/pzar.h"
#include "finance/ui/ptfelfm.h"
#include "finance/ui/qrppegyenleg.h"
#include "financefixture.h"
#include "platform/report/preview.h"
#include "platform/text/floatformat.h"
#include "platform/ui/application.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/qtext.h"
#include "printing/voucherprint.h"
#include "storedhistory.h"
#include "tempdir.h"
#include "uitest.h"

using namespace zerib;
using finance::Tptfelfm;

namespace {

std::string text(const QLabel* l) {
    return ui::utf8(l->text());
}
std::string text(const QLineEdit* e) {
    return ui::utf8(e->text());
}

// The cash voucher entry opened from its menu item on the demo's forint desk "1", which held
// 50 000 before today.
class CashEntryFormTest : public test::FinanceFixture {
  protected:
    CashEntryFormTest() {
        test::uiApplication();
        core::RegisterFormClass<Tptfelfm>("Tptfelfm");
        setCashDesk("1", "2026.01.01", 50000);
        first = storeDocument({.gross = 30000});
        second = storeDocument({.gross = 8000});
        purchase = storeDocument({.type = "BBK", .gross = 90000, .supplierNumber = "B1"});
        sz1 = invoiceNumberOf("EBN", first);
        sz2 = invoiceNumberOf("EBN", second);
    }
    ~CashEntryFormTest() override {
        for (ui::Form* form : ui::forms().forms()) form->hide();
        ui::forms().clear();
        finance::ReleaseCashBookLayout();
    }
    Tptfelfm& open() {
        auto& form = dynamic_cast<Tptfelfm&>(core::FormOfClass(td, "Tptfelfm"));
        form.showNonModal();
        return form;
    }
    // A new voucher for the document of that invoice number, its amount as proposed unless
    // one is given.
    static void enter(Tptfelfm& form, bool receipt, const char* type, const std::string& number,
                      const char* amount = nullptr) {
        form.b_uj->click();
        (receipt ? form.rb_bevetel : form.rb_kiadas)->click();
        const int index = form.cbx_sz_biztip->findText(ui::qs(type), Qt::MatchStartsWith);
        ASSERT_GE(index, 0) << type;
        form.cbx_sz_biztip->setCurrentIndex(index);
        form.cbx_sz_biztipChange();
        form.e_szamlaszam->setText(ui::qs(number));
        form.e_szamlaszamExit();
        form.e_teljkelt->setText(ui::qs(core::TodayText()));
        if (amount) form.e_ertek->setText(ui::qs(amount));
    }
    test::TempDir scratch;
    // Two invoices of 30 000 and 8 000 and a supplier's invoice "B1" of 90 000, stored by the
    // entry store; the invoices' numbers.
    std::string first, second, purchase, sz1, sz2;
    std::string state(const std::string& number) {
        return column("SELECT SZAMLAJEL FROM FORGFEJ WHERE BIZONYLAT = '" + number + "'").at(0);
    }
};

TEST_F(CashEntryFormTest, TheMenuItemOpensTheEntryNonModally) {
    core::Tzeribmainfm mainForm{td};
    mainForm.MenuItemClick("Pnztrbizonylatfelvitele1");
    auto* form = dynamic_cast<Tptfelfm*>(core::ExistingFormOfClass("Tptfelfm"));
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->isShownModal());
    EXPECT_EQ(form->caption(), "Pénztárbizonylatok rögzítése");
    EXPECT_EQ(form->pc_lapok->tabText(0), ui::qs("Adatrögzítés"));
    EXPECT_EQ(form->pc_lapok->tabText(1), ui::qs("Rögzített tételek visszakeresése"));
}

TEST_F(CashEntryFormTest, ReceiptsAndPaymentsFollowTheDesksDay) {
    Tptfelfm& form = open();
    ASSERT_TRUE(form.desk().has_value());  // the only desk is chosen at once
    EXPECT_EQ(form.desk()->Kod, "1");
    EXPECT_EQ(text(form.l_elozo), "50 000");
    EXPECT_EQ(text(form.l_mode), "böngész");
    EXPECT_FALSE(form.b_tarol->isEnabled());

    enter(form, true, "EBN", sz1);
    EXPECT_EQ(text(form.l_mode), "új tétel");
    EXPECT_TRUE(form.b_tarol->isEnabled());
    EXPECT_FALSE(form.g_penzugy->isEnabled());
    EXPECT_EQ(text(form.e_ertek), "30000");
    EXPECT_EQ(text(form.l_brutto), "30000");
    EXPECT_EQ(text(form.e_szoveg), sz1 + " sz. számla");
    EXPECT_EQ(form.cbx_ugyfel->currentText(), ui::qs("Alfa Építő Kft."));
    form.e_ertek->setText("10000");
    form.b_tarolClick();
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(text(form.l_mode), "böngész");
    EXPECT_EQ(state(first), "R");
    EXPECT_EQ(text(form.l_bevetel), "10 000");
    EXPECT_EQ(text(form.l_mai), "60 000");
    EXPECT_EQ(text(form.l_madb), "1 db.");
    EXPECT_EQ(text(form.l_utolsobe), "2600001");

    // A second line of the same voucher, then a payment the desk cannot cover.
    form.b_ujsorClick();
    EXPECT_EQ(text(form.l_mode), "new");
    EXPECT_FALSE(form.rb_bevetel->isEnabled());
    form.cbx_sz_biztip->setCurrentIndex(form.cbx_sz_biztip->findText("EBN", Qt::MatchStartsWith));
    form.e_szamlaszam->setText(ui::qs(sz2));
    form.e_szamlaszamExit();
    form.b_tarolClick();
    EXPECT_EQ(state(second), "T");
    EXPECT_EQ(column("SELECT COUNT(*) FROM PENZUGY WHERE PBIZONYLAT = '2600001'").at(0), "2");
    EXPECT_EQ(text(form.l_mai), "68 000");

    const std::string purchaseState = state(purchase);
    enter(form, false, "BBK", "B1");
    form.b_tarolClick();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0],
              "Az adatokban az alábbi hibák vannak:\rAz összeg meghaladja a zárót\r"
              "Növekedés: 90000,  záró: 68000\r");
    EXPECT_EQ(text(form.l_mode), "új tétel");
    form.b_megsemClick();
    EXPECT_EQ(text(form.l_mode), "böngész");
    EXPECT_EQ(state(purchase), purchaseState) << "nothing paid";
    EXPECT_EQ(column("SELECT COUNT(*) FROM PENZUGY WHERE FBIZONYLAT = '" + purchase + "'").at(0),
              "0");
}

TEST_F(CashEntryFormTest, StornoSearchChangeAndPrint) {
    Tptfelfm& form = open();
    enter(form, true, "EBN", sz2);
    form.e_cimzett->setText("O'Neill Bt.");
    form.b_tarolClick();
    ASSERT_EQ(state(second), "T");

    answers = {1};  // "Nem"
    form.b_stornoClick(false);
    EXPECT_EQ(questions.back(), "Valóban stornózza a bizonylatot?");
    EXPECT_EQ(state(second), "T");
    answers = {0};
    form.b_stornoClick(false);
    EXPECT_EQ(state(second), "E");
    EXPECT_EQ(column("SELECT PBIZONYLAT || STORNOJEL FROM PENZUGY ORDER BY 1"),
              (std::vector<std::string>{"2600001X", "2600002S"}));
    EXPECT_EQ(text(form.l_mai), "50 000");

    form.pc_lapok->setCurrentIndex(1);
    form.e_kercimzett->setText("o'nei");
    form.b_keresClick();
    // The payee is on the cancelled voucher and on its cancellation.
    EXPECT_EQ(form.q_penzugyker.RecordCount(), 2);
    form.cb_stornolat->setChecked(true);
    form.e_kercimzett->clear();
    form.b_keresClick();
    EXPECT_EQ(form.q_penzugyker.RecordCount(), 0);

    // A closed line is not changed; the print goes to the voucher printing.
    form.cb_stornolat->setChecked(false);
    ASSERT_TRUE(finance::CloseCashDesk(
        P, *form.desk(), core::TodayText(),
        finance::ReadClosingDeskState(P, *form.desk(), core::TodayText()), std::nullopt));
    form.b_keresClick();
    form.b_aktmodClick();
    EXPECT_EQ(messages.back(), "Ez a pénztári tétel már le van zárva, nem módosítható.");
    EXPECT_EQ(text(form.l_mode), "böngész");
    form.b_megnezClick(true, true);
    EXPECT_EQ(printing::UnregisteredVoucherCalls().back(), "PP+ 2600001 1 print");

    form.e_teljtol->clear();
    form.b_listaClick();
    EXPECT_EQ(messages.back(), "Adja meg az időszak kezdetét!");

    // The period list of the desk from a day: the cancelled voucher and its cancellation.
    form.e_teljtol->setText(ui::qs(core::TodayText()));
    int pages = 0;
    test::whenModalShown<report::PreviewWindow>([&pages](report::PreviewWindow* preview) {
        pages = static_cast<int>(preview->pages().pages.size());
        preview->close();
    });
    form.b_listaClick();
    EXPECT_EQ(pages, 1);
    finance::TQR_PPegyenleg& list = finance::CashBookLayout(td);
    EXPECT_FALSE(list.ShowVatBand);
    EXPECT_EQ(list.Desk, "1");
    EXPECT_EQ(list.StartDate, core::TodayText());
    EXPECT_EQ(list.q_penzugy.RecordCount(), 2);
}

// A euro invoice of 127 EUR at 392.4567 (a rate of four decimals) paid in at the forint desk,
// 100 EUR as 39 246 forints at that rate; the voucher then taken back into the entry from the
// search page and stored again with only its text changed. The entry shows the rate it was
// stored with, and the line keeps it: the rate, the amounts and what stays open on the invoice
// are as the first store left them (a rate shown to three decimals would be stored again as
// 392.457).
TEST_F(CashEntryFormTest, AVoucherStoredAgainKeepsItsFourDecimalRate) {
    test::EntryStore entry(td);
    entry.begin("EBD");
    entry.set("DEVIZANEM", "EUR");
    entry.header.FieldByName("ARFOLYAM").SetAsFloat(392.4567);
    entry.line("A001", 4, 25, 392.4567);
    const std::string number = entry.store(392.4567).key.bizonylat;
    const std::string invoice =
        column("SELECT SZAMLASZAM FROM FORGFEJ WHERE TIPUS = 'EBD' AND BIZONYLAT = '" + number +
               "'")
            .at(0);
    const std::string rate = text::formatFloat("0.0000", 392.4567);

    Tptfelfm& form = open();
    enter(form, true, "EBD", invoice, "100");
    form.e_arfolyam->setText(ui::qs(rate));
    form.e_pertek->setText("39246");
    form.b_tarolClick();
    ASSERT_TRUE(messages.empty()) << messages.front();
    const std::string line =
        "SELECT CAST(ERTEK AS INTEGER) || ' ' || CAST(PERTEK AS INTEGER) || ' ' || "
        "CAST(ARFOLYAM * 10000 AS INTEGER) FROM PENZUGY WHERE FBIZONYLAT = '" +
        number + "'";
    ASSERT_EQ(column(line), std::vector<std::string>{"100 39246 3924567"});
    const double open = P.OpenBalance("EBD", number, false, false);
    EXPECT_NEAR(open, 27, 0.005);

    form.pc_lapok->setCurrentIndex(1);
    form.b_keresClick();
    ASSERT_EQ(form.q_penzugyker.RecordCount(), 1);
    form.b_aktmodClick();
    EXPECT_EQ(text(form.e_arfolyam), rate);
    form.e_szoveg->setText("befizetés");
    form.b_tarolClick();
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(column(line), std::vector<std::string>{"100 39246 3924567"});
    EXPECT_NEAR(P.OpenBalance("EBD", number, false, false), open, 0.005);
    EXPECT_EQ(column("SELECT SZOVEG FROM PENZUGY WHERE FBIZONYLAT = '" + number + "'"),
              std::vector<std::string>{"befizetés"});
}

TEST_F(CashEntryFormTest, NoDeskNoEntry) {
    td.CashDeskPerUser = true;
    td.UserCashDesk = "";
    Tptfelfm& form = open();
    EXPECT_EQ(form.cbx_penztar->count(), 0);
    form.b_ujClick();
    EXPECT_EQ(messages.back(), "Előbb válassza ki a pénztárat!");
    EXPECT_EQ(text(form.l_mode), "böngész");
}

// The result table goes to a file the user names; a spreadsheet is offered to be opened.
TEST_F(CashEntryFormTest, ResultTableIsOfferedToOpen) {
    Tptfelfm& form = open();
    enter(form, true, "EBN", sz1);
    form.b_tarolClick();
    std::vector<std::string> opened;
    const std::string saved = (scratch / "penztar.XLSX").string();
    core::DataExportServicesInstallation services(
        {.ExportDataSet =
             [&](db::Dataset& rows, const std::string&, bool, bool, bool, std::string& name) {
                 core::WriteDataSetAsText(rows, saved);
                 name = saved;
             },
         .ExportDataSetToExcel = {},
         .OpenInExcel = [&](const std::string& name) { opened.push_back(name); }});
    form.pc_lapok->setCurrentIndex(1);
    form.b_keresClick();
    answers = {0};
    form.b_tarolexcelClick();
    EXPECT_EQ(questions.back(), "A fájl : " + saved + " elkészült.\rKívánja megnyitni?");
    EXPECT_EQ(opened, std::vector<std::string>{saved});
    EXPECT_TRUE(std::filesystem::exists(saved));
}

}  // namespace
