// The VAT listing's form offscreen, opened through the form catalogue as the main menu opens
// it: the previous month, the type list by side, the choices it refuses, the layout's groups
// and rate totals on the page model and in a PDF, the export and the hand-over of the period
// to the VAT return's data file.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <string>
#include <vector>

#include "core/dataexport.h"
#include "core/ui/formcatalog.h"
#include "core/usermessage.h"
#include "pdftext.h"
#include "platform/report/pages.h"
#include "platform/report/pdfexport.h"
#include "platform/ui/application.h"
#include "platform/ui/checklistbox.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/formregistry.h"
#include "scripteddialogs.h"
#include "storedhistory.h"
#include "taxreporting/ui/afalistafm.h"
#include "taxreporting/ui/qr_afalista.h"
#include "taxreporting/ui/xmlbe2fm.h"
#include "tempdir.h"
#include "test_afalistafixture.h"
#include "uitest.h"

namespace zerib::test {
namespace {

using namespace std::chrono;
using taxreporting::Tafalistafm;

// The form over the documents of a fixture: written by hand (AfalistaTest) or the stored
// quarter (StoredHistoryTest); the form's "today" is in the month after the period to list.
template <class Documents>
class AfalistaForm : public Documents {
  protected:
    AfalistaForm() : toDialogs_([](const std::string& text) { ui::dialogs().showMessage(text); }) {
        taxreporting::RegisterAfalistaForm();
    }
    ~AfalistaForm() override { ui::forms().clear(); }

    Tafalistafm& open(year_month_day today = 2031y / June / 15d) {
        ui::Form& form = core::FormOfClass(this->td, "Tafalistafm");
        auto* list = dynamic_cast<Tafalistafm*>(&form);
        EXPECT_NE(list, nullptr) << "the catalogue still opens a placeholder";
        list->Today = [today] { return today; };
        form.showNonModal();
        QApplication::processEvents();
        return *list;
    }
    template <class T>
    T* control(Tafalistafm& form, const char* name) {
        return ui::findControl<T>(&form, name);
    }
    // The index of the type's line in the type list.
    int typeLine(Tafalistafm& form, const std::string& code) {
        auto* types = control<ui::CheckListBox>(form, "clb_tipus");
        for (int i = 0; i < types->count(); ++i)
            if (types->line(i).rfind(code + " ", 0) == 0) return i;
        return -1;
    }
    static std::vector<std::string> texts(const report::PreparedReport& pages,
                                          const char* element) {
        std::vector<std::string> out;
        for (const report::PreparedPage& page : pages.pages)
            for (const report::TextItem* item : page.textsOf(element)) out.push_back(item->text);
        return out;
    }

    ui::Application& app = uiApplication();
    ScriptedDialogs dialogs;

  private:
    core::MessageSinkInstallation toDialogs_;
};

// Documents stored one by one through the entry store and the storno in May of the session's
// year: a sale at two codes, a sale cancelled by its storno, a sale of 3 000 and a supplier
// invoice of 200.
class AfalistaFormTest : public AfalistaForm<AfalistaTest> {
  protected:
    void documents() {
        const std::string may = td.WorkingYear + ".05.10";
        sale = docs.store({.date = may}, {{"A001", 1, 1000}, {"A001", 1, 200, "1", 5}});
        cancelled = docs.store({.date = may}, {{"A001", 1, 1000}});
        third = docs.store({.date = may}, {{"A001", 1, 3000}});
        storno = docs.storno("EBN", cancelled);
        supplier =
            docs.store({.type = "BBK", .customer = "S000001", .date = may}, {{"A001", 1, 200}});
    }
    // The form's "today" in the June after the stored May.
    Tafalistafm& openInJune() { return open(year(std::stoi(td.WorkingYear)) / June / 15d); }
    std::string typeName(const char* type) {
        return column("SELECT NEV FROM SZ_BIZTIP WHERE KOD = '" + std::string(type) + "'").at(0);
    }

    StoredDocuments docs{td};
    std::string sale, cancelled, third, storno, supplier;
};

using AfalistaFormHistoryTest = AfalistaForm<StoredHistoryTest>;

// The stored quarter's forint VAT documents on the listing's pages, worked out by hand from
// storedhistory.cpp (the rows of the VAT listing's own test): the receipts 131 000, Delta's
// return 4 000, so the deductible side 127 000 and 34 290 of VAT; the payable side's sales less
// Alfa's return and Béta's credit note, the cancelled invoice and its storno nothing, 104 100
// and 28 107 at 27 %, 15 000 and 750 at 5 %.
TEST_F(AfalistaFormHistoryTest, TheLayoutTotalsTheStoredQuartersSides) {
    const int year = std::stoi(history.year);
    Tafalistafm& form = open(std::chrono::year(year) / April / 15d);
    control<QLineEdit>(form, "E_tol")->setText(QString::fromStdString(history.year + ".01"));
    // The forint invoices and returns of both sides; the euro invoice is left to the currency's
    // own tests.
    auto* types = control<ui::CheckListBox>(form, "clb_tipus");
    for (const char* type : {"EBN", "VBN", "BBK", "SBK"})
        types->setChecked(typeLine(form, type), true);
    control<QCheckBox>(form, "cb_levonhato")->setChecked(true);
    control<QCheckBox>(form, "cb_fizetendo")->setChecked(true);
    ASSERT_TRUE(form.PrepareRun());
    const report::PreparedReport pages = form.Layout().prepare();
    EXPECT_EQ(texts(pages, "qrl_idoszak"),
              std::vector<std::string>{history.year + ".01 -> " + history.year + ".03"});
    EXPECT_EQ(texts(pages, "qrl_tipus"), (std::vector<std::string>{"BBK", "EBN", "SBK", "VBN"}));
    EXPECT_EQ(texts(pages, "qrl_tetelszam"), std::vector<std::string>{"16"});
    EXPECT_EQ(texts(pages, "qrl_osszesito"),
              (std::vector<std::string>{"Beszerzés:      ", "Értékesítés:    "}));
    // Each type's rates, then each side's.
    EXPECT_EQ(texts(pages, "qrl_kulcsok"),
              (std::vector<std::string>{"27%", "27%", "5%", "27%", "27%"}));
    EXPECT_EQ(texts(pages, "qrl_alapok"),
              (std::vector<std::string>{"131 000", "111 900", "15 000", "-4 000", "-7 800"}));
    EXPECT_EQ(texts(pages, "qrl_osszalapok"),
              (std::vector<std::string>{"127 000", "104 100", "15 000"}));
    EXPECT_EQ(texts(pages, "qrl_osszafak"), (std::vector<std::string>{"34 290", "28 107", "750"}));
    form.hide();
}

TEST_F(AfalistaFormTest, OpensOnThePreviousMonthAndTicksTypesBySide) {
    Tafalistafm& form = open();
    saveImage(&form, "afalistafm");
    EXPECT_EQ(form.windowTitle().toStdString(), "ÁFA kimutatások");
    EXPECT_EQ(control<QLineEdit>(form, "E_tol")->text().toStdString(), "2031.05");
    EXPECT_EQ(control<QLineEdit>(form, "E_ig")->text().toStdString(), "2031.05");
    control<QPushButton>(form, "b_tolminus")->click();
    control<QPushButton>(form, "b_igplus")->click();
    EXPECT_EQ(form.Choices().From, "2031.04");
    EXPECT_EQ(form.Choices().To, "2031.06");
    // By the customer mark, then by code: "I" sorts before "N".
    EXPECT_LT(typeLine(form, "XVS"), typeLine(form, "XVV"));
    EXPECT_LT(typeLine(form, "XVV"), typeLine(form, "XSZ"));

    control<QCheckBox>(form, "cb_levonhato")->click();
    std::vector<std::string> types = form.Choices().Types;
    EXPECT_NE(std::find(types.begin(), types.end(), "XSZ"), types.end());
    EXPECT_EQ(std::find(types.begin(), types.end(), "XVS"), types.end());
    control<QCheckBox>(form, "cb_fizetendo")->click();
    types = form.Choices().Types;
    EXPECT_NE(std::find(types.begin(), types.end(), "XVS"), types.end());
    EXPECT_NE(std::find(types.begin(), types.end(), "XVV"), types.end());
    form.hide();
}

TEST_F(AfalistaFormTest, AChoiceWithoutTypeOrSiteStopsTheRun) {
    exec("INSERT INTO SZ_THELY (KOD, NEV) VALUES ('9', 'Raktár telep')");
    Tafalistafm& form = open();
    dialogs.message();
    EXPECT_FALSE(form.PrepareRun());
    EXPECT_EQ(dialogs.shown().back().text, "Nem választott ki bizonylatfajtát!");
    control<QCheckBox>(form, "cb_fizetendo")->click();
    control<QPushButton>(form, "b_egyiksem")->click();
    dialogs.message();
    EXPECT_FALSE(form.PrepareRun());
    EXPECT_EQ(dialogs.shown().back().text, "Nem választott ki telephelyet!");
    control<QPushButton>(form, "b_mind")->click();
    EXPECT_TRUE(form.PrepareRun());
    form.hide();
}

// A cancelled sale and its storno list both, and their rates' totals take nothing of them.
TEST_F(AfalistaFormTest, TheLayoutTotalsEachTypeAndEachSide) {
    documents();
    Tafalistafm& form = openInJune();
    auto* types = control<ui::CheckListBox>(form, "clb_tipus");
    types->setChecked(typeLine(form, "EBN"), true);
    types->setChecked(typeLine(form, "BBK"), true);
    control<QCheckBox>(form, "cb_levonhato")->setChecked(true);
    control<QCheckBox>(form, "cb_fizetendo")->setChecked(true);
    ASSERT_TRUE(form.PrepareRun());
    report::PreparedReport pages = form.Layout().prepare();
    const std::string may = td.WorkingYear + ".05";
    EXPECT_EQ(texts(pages, "qrl_cim"), std::vector<std::string>{"ÁFA lista"});
    EXPECT_EQ(texts(pages, "qrl_idoszak"), std::vector<std::string>{may + " -> " + may});
    EXPECT_EQ(texts(pages, "qrl_tipus"), (std::vector<std::string>{"BBK", "EBN"}));
    EXPECT_EQ(texts(pages, "qrdb_bizonylat"),
              (std::vector<std::string>{supplier, sale, sale, cancelled, third, storno}));
    EXPECT_EQ(texts(pages, "qrdb_alap"),
              (std::vector<std::string>{"200", "1 000", "200", "1 000", "3 000", "-1 000"}));
    EXPECT_EQ(texts(pages, "qrl_osszes_nev"),
              (std::vector<std::string>{typeName("BBK") + " összesen",
                                        typeName("EBN") + " összesen"}));
    // The footer's lines, one a rate code, each printed as a line of its own.
    EXPECT_EQ(texts(pages, "qrl_kulcsok"), (std::vector<std::string>{"27%", "27%", "5%"}));
    EXPECT_EQ(texts(pages, "qrl_alapok"), (std::vector<std::string>{"200", "4 000", "200"}));
    EXPECT_EQ(texts(pages, "qrl_tetelszam"), std::vector<std::string>{"6"});
    EXPECT_EQ(texts(pages, "qrl_osszesito"),
              (std::vector<std::string>{"Beszerzés:      ", "Értékesítés:    "}));
    EXPECT_EQ(texts(pages, "qrl_osszafak"), (std::vector<std::string>{"54", "1 080", "10"}));

    TempDir dir;
    const auto pdf = dir.path() / "afalista.pdf";
    report::exportPdf(form.Layout(), pdf);
    const std::string text = pdfText(pdf);
    for (const std::string& expected : {std::string("ÁFA lista"), typeName("EBN") + " összesen",
                                        std::string("Beszerzés:"), std::string("Értékesítés:"),
                                        std::string("3 810")})
        EXPECT_NE(text.find(expected), std::string::npos) << expected;

    // Only the deductible side: only its block, and no detail lines when not itemised.
    control<QCheckBox>(form, "cb_fizetendo")->setChecked(false);
    control<QCheckBox>(form, "cb_tetelesen")->setChecked(false);
    ASSERT_TRUE(form.PrepareRun());
    pages = form.Layout().prepare();
    EXPECT_EQ(texts(pages, "qrl_osszesito"), std::vector<std::string>{"Beszerzés:      "});
    EXPECT_EQ(texts(pages, "qrl_osszalapok"), std::vector<std::string>{"200"});
    EXPECT_TRUE(texts(pages, "qrdb_bizonylat").empty());
    EXPECT_TRUE(texts(pages, "qrl_tipus").empty());
    EXPECT_EQ(texts(pages, "qrl_tetelszam"), std::vector<std::string>{"6"});
    form.hide();
}

// With amounts in forint fractions each printed row shows its whole forints, and a total is the
// sum of the figures printed above it: two sales of 100.50 net (27.14 of VAT, 127.64 gross)
// print 101, 27 and 128 each, and their type's and side's totals 202, 54 and 256.
TEST_F(AfalistaFormTest, ATotalIsTheSumOfThePrintedRows) {
    exec("UPDATE CEG SET KEREKERTHUF = 2");
    core::Td::ReopenQuery(td.q_ceg);
    const std::string may = td.WorkingYear + ".05.10";
    const std::string first = docs.store({.date = may}, {{"A001", 1, 100.5}});
    const std::string second = docs.store({.date = may}, {{"A001", 1, 100.5}});
    ASSERT_EQ(
        column("SELECT NETTOFT FROM FORGFEJ WHERE TIPUS = 'EBN' AND BIZONYLAT = '" + first + "'"),
        std::vector<std::string>{"100.5"});
    Tafalistafm& form = openInJune();
    control<QCheckBox>(form, "cb_fizetendo")->setChecked(true);
    auto* types = control<ui::CheckListBox>(form, "clb_tipus");
    for (int i = 0; i < types->count(); ++i)
        types->setChecked(i, types->line(i).rfind("EBN ", 0) == 0);
    ASSERT_TRUE(form.PrepareRun());
    const report::PreparedReport pages = form.Layout().prepare();
    EXPECT_EQ(texts(pages, "qrdb_alap"), (std::vector<std::string>{"101", "101"}));
    EXPECT_EQ(texts(pages, "qrdb_afa"), (std::vector<std::string>{"27", "27"}));
    EXPECT_EQ(texts(pages, "qrdb_brutto"), (std::vector<std::string>{"128", "128"}));
    EXPECT_EQ(texts(pages, "qrl_alapok"), std::vector<std::string>{"202"});
    EXPECT_EQ(texts(pages, "qrl_afak"), std::vector<std::string>{"54"});
    EXPECT_EQ(texts(pages, "qrl_bruttok"), std::vector<std::string>{"256"});
    EXPECT_EQ(texts(pages, "qrl_osszalapok"), std::vector<std::string>{"202"});
    EXPECT_EQ(texts(pages, "qrl_osszafak"), std::vector<std::string>{"54"});
    EXPECT_EQ(texts(pages, "qrl_osszbruttok"), std::vector<std::string>{"256"});
    form.hide();
}

TEST_F(AfalistaFormTest, TarolasTablabaHandsTheWorkRowsToTheExportComputingOnce) {
    documents();
    int rows = 0;
    core::DataExportServicesInstallation exporter(
        {[&](db::Dataset& data, const std::string&, bool, bool, bool, std::string&) {
             for (data.First(); !data.Eof(); data.Next()) ++rows;
         },
         {}});
    Tafalistafm& form = openInJune();
    control<QCheckBox>(form, "cb_fizetendo")->click();
    control<QPushButton>(form, "b_tarol")->click();
    EXPECT_EQ(rows, 5);
    const std::string table = form.WorkTable().Name();
    exec("DELETE FROM " + table);
    control<QPushButton>(form, "b_tarol")->click();
    EXPECT_EQ(rows, 5) << "unchanged choices recomputed";
    form.hide();
    form.showNonModal();
    control<QCheckBox>(form, "cb_fizetendo")->click();
    control<QPushButton>(form, "b_tarol")->click();
    EXPECT_EQ(rows, 10) << "showing the form again forgets the last choices";
    EXPECT_EQ(form.WorkTable().Name(), table);
    form.hide();
}

TEST_F(AfalistaFormTest, XmlHandsTheFormCodeAndTheWholeMonthsToTheReturnFile) {
    Tafalistafm& form = open();
    EXPECT_TRUE(control<QPushButton>(form, "b_xml")->isVisible());
    control<QLineEdit>(form, "E_tol")->setText("2024.01");
    control<QLineEdit>(form, "E_ig")->setText("2024.02");
    control<QPushButton>(form, "b_xml")->click();
    auto* vatReturn = ui::forms().find<taxreporting::TXmlbe2Fm>();
    ASSERT_NE(vatReturn, nullptr);
    EXPECT_EQ(vatReturn->FormCode, "65");
    EXPECT_EQ(vatReturn->PeriodFrom, "2024.01.01");
    EXPECT_EQ(vatReturn->PeriodTo, "2024.02.29");
    EXPECT_EQ(vatReturn->windowTitle().toStdString(), "XML fájl készítése");
    EXPECT_TRUE(vatReturn->isVisible());
    vatReturn->hide();
    form.hide();
}

}  // namespace
}  // namespace zerib::test
