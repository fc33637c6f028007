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
        test::uiApplication();
        core::RegisterFormClass<Tpleirfm>("Tpleirfm");
        masterdata::RegisterCodeTableEditor();
    }
    ~WriteOffFormTest() override {
        for (ui::Form* form : ui::forms().forms()) form->hide();
        ui::forms().clear();
    }
    void invoice(const std::string& tipus, const std::string& number, double gross,
                 const std::string& fizhatido = "2026.03.20") {
        addDocument({.tipus = tipus,
                     .bizonylat = number,
                     .brutto = gross,
                     .bruttoert = gross,
                     .fizhatido = fizhatido,
                     .szamlaszam = number});
    }
    Tpleirfm& open() {
        auto& form = dynamic_cast<Tpleirfm&>(core::FormOfClass(td, "Tpleirfm"));
        form.showNonModal();
        return form;
    }
    // Chooses the type in the combo of the active side.
    static void choose(Tpleirfm& form, const std::string& kod) {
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
    auto* form = dynamic_cast<Tpleirfm*>(core::ExistingFormOfClass("Tpleirfm"));
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->isShownModal());
    EXPECT_EQ(form->caption(), "Bahajthatatlan követelés leírása");
    const std::string today = core::TodayText();
    const std::string twoYearsBack =
        std::to_string(std::stoi(today.substr(0, 4)) - 2) + today.substr(4);
    EXPECT_EQ(ui::utf8(form->e_ig->text()), twoYearsBack);
    EXPECT_EQ(finance::WriteOffSearchFrom("2026.03.31"), "2024.03.31");
    EXPECT_EQ(ui::utf8(form->e_teljkelt->text()), today);
    EXPECT_EQ(text(form->l_ertek), "0");
    EXPECT_TRUE(form->cbx_vevo->isVisibleTo(form));
    EXPECT_FALSE(form->cbx_szallito->isVisibleTo(form));
    EXPECT_EQ(form->cbx_vevo->count(), static_cast<int>(form->Types.Customer.size()));
    EXPECT_EQ(form->cbx_vevo->currentIndex(), -1);
    form->cb_vevo->click();
    EXPECT_FALSE(form->cbx_vevo->isVisibleTo(form));
    EXPECT_TRUE(form->cbx_szallito->isVisibleTo(form));
}

TEST_F(WriteOffFormTest, RefusalsKeepTheFields) {
    invoice("EBN", "26E0001", 100000);
    addItem({.ptipus = "PB+",
             .pbizonylat = "26BK001",
             .fbizonylat = "26E0001",
             .ertek = 100000,
             .bankkod = "1"});
    Tpleirfm& form = open();
    form.b_leir->click();
    choose(form, "EBN");
    form.b_leir->click();
    form.e_szamlaszam->setText("26E9999");
    form.b_leir->click();
    form.e_szamlaszam->setText("26E0001");
    form.b_leir->click();  // nothing open
    EXPECT_EQ(messages, (Lines{"Válasszon számla típust!", "Adjon meg számlaszámot!",
                               "Nincs ilyen kiegyenlítetlen számlaszám: EBN/26E9999",
                               "A fennmaradó összeg nulla, vagy elhanyagolhatóan kevés."}));
    EXPECT_EQ(text(form.l_ugyfelnev), "V000001 / Alfa Építő Kft.");
    // Confirmation refused: nothing written, the form stays.
    exec("DELETE FROM PENZUGY");
    test::ScriptedDialogs dialogs;
    dialogs.confirm(false);
    form.b_leir->click();
    EXPECT_TRUE(items().empty());
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(text(form.l_ertek), "100 000");
}

TEST_F(WriteOffFormTest, AConfirmedWriteOffBooksTheBalanceAndClosesTheForm) {
    invoice("EBN", "26E0001", 100000);
    addItem({.ptipus = "PB+",
             .pbizonylat = "26BK001",
             .fbizonylat = "26E0001",
             .ertek = 30000,
             .bankkod = "1"});
    Tpleirfm& form = open();
    choose(form, "EBN");
    form.e_szamlaszam->setText("26E0001");
    form.e_teljkelt->setText("2026.04.20");
    form.e_komment->setText(ui::qs(std::string(80, 'r')));
    test::ScriptedDialogs dialogs;
    dialogs.confirm(true);
    form.b_leir->click();
    EXPECT_EQ(dialogs.texts(), Lines{"Biztosan leírja a behajthatatlan követelést?"});
    EXPECT_EQ(messages, Lines{"A számlát lekönyveltük"});
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(items(), Lines{"PL+ 26E0001 70000 2026.04.20 Behajthatatlan követelés leírása " +
                             std::string(67, 'r')});
    EXPECT_EQ(marks("EBN", "26E0001"), "T 2026.04.20");
}

TEST_F(WriteOffFormTest, ASupplierInvoiceAndACreditNoteAreWrittenOffAsMinusAndSettled) {
    invoice("BBK", "26B0001", 5000);
    exec(
        "INSERT INTO SZ_BIZTIP (KOD, NEV, VEVOI, SZALLITOI, KONYVELNI, TARTOZIK, ELOJEL) VALUES "
        "('EJV', 'Jóváíró számla', 'I', 'N', 'I', 'N', -1)");
    invoice("EJV", "26J0001", 3000);
    Tpleirfm& form = open();
    const struct {
        bool customer;
        const char* tipus;
        const char* number;
        const char* kind;
    } cases[] = {{false, "BBK", "26B0001", "PL-"}, {true, "EJV", "26J0001", "PL-"}};
    for (const auto& c : cases) {
        form.showNonModal();
        if (form.cb_vevo->isChecked() != c.customer) form.cb_vevo->click();
        choose(form, c.tipus);
        form.e_szamlaszam->setText(c.number);
        test::ScriptedDialogs dialogs;
        dialogs.confirm(true);
        form.b_leir->click();
        EXPECT_EQ(
            column(std::string("SELECT PTIPUS FROM PENZUGY WHERE FBIZONYLAT = '") + c.number + "'"),
            Lines{c.kind})
            << c.tipus;
        // The item settles the invoice: nothing stays open.
        EXPECT_EQ(column(std::string("SELECT SZAMLAJEL FROM FORGFEJ WHERE BIZONYLAT = '") +
                         c.number + "'"),
                  Lines{"T"})
            << c.tipus;
    }
}

TEST_F(WriteOffFormTest, ThePickerOffersOpenInvoicesByTypeDueDateAndNumber) {
    invoice("EBN", "26E0001", 1000, "2026.03.20");
    invoice("EBN", "26E0002", 2000, "2026.06.30");
    invoice("EBN", "26E'003", 3000, "2026.03.20");
    invoice("EBN", "26E0004", 4000, "2026.03.20");
    exec("UPDATE FORGFEJ SET SZAMLAJEL = NULL WHERE BIZONYLAT = '26E0004'");
    Tpleirfm& form = open();
    form.b_szamlaszam->click();
    EXPECT_EQ(messages, Lines{"Válasszon számla típust!"});
    choose(form, "EBN");
    form.e_ig->setText("2026.04.01");
    Lines offered;
    test::whenModalShown<masterdata::Ttorzsfm>([&offered](masterdata::Ttorzsfm* picker) {
        db::Dataset& rows = picker->ChosenRow();
        for (rows.First(); !rows.Eof(); rows.Next())
            offered.push_back(text::trim(rows.FieldByName("SZAMLASZAM").AsString()));
        ASSERT_TRUE(rows.Locate("SZAMLASZAM", std::string("26E'003")));
        picker->findChild<QPushButton*>("b_kivalaszt")->click();
    });
    form.e_szamlaszam->setText("'");
    ui::runGuarded([&] { form.b_szamlaszamClick(); });
    EXPECT_EQ(offered, Lines{"26E'003"});
    EXPECT_EQ(ui::utf8(form.e_szamlaszam->text()), "26E'003");
    EXPECT_EQ(text(form.l_ertek), "3 000");
    // Without a number: every open one due by the date, the one nothing was paid on (no payment
    // state yet) too.
    offered.clear();
    test::whenModalShown<masterdata::Ttorzsfm>([&offered](masterdata::Ttorzsfm* picker) {
        db::Dataset& rows = picker->ChosenRow();
        for (rows.First(); !rows.Eof(); rows.Next())
            offered.push_back(text::trim(rows.FieldByName("SZAMLASZAM").AsString()));
        picker->close();
    });
    form.e_szamlaszam->clear();
    ui::runGuarded([&] { form.b_szamlaszamClick(); });
    std::sort(offered.begin(), offered.end());
    EXPECT_EQ(offered, (Lines{"26E'003", "26E0001", "26E0004"}));
}

}  // namespace
