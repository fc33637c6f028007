// The agent premium list and the agent turnover opened offscreen through the form catalogue on
// the agents' stored documents (see test_agentfixture.h): the figures on the page model, the reuse
// of an unchanged turnover list, the list printed into a PDF read back by pdftotext.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "../finance/previewcatcher.h"
#include "../printing/layoutfixture.h"
#include "core/altproc.h"
#include "core/apphooks.h"
#include "core/dataexport.h"
#include "core/ui/formcatalog.h"
#include "pdftext.h"
#include "platform/report/pdfexport.h"
#include "platform/report/reportprinter.h"
#include "platform/text/utf8.h"
#include "platform/ui/controls.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/qtext.h"
#include "reports/ui/premiumfm.h"
#include "reports/ui/qr_premium.h"
#include "reports/ui/qrugynokforg.h"
#include "reports/ui/ugynokforgfm.h"
#include "tempdir.h"
#include "test_agentfixture.h"
#include "uitest.h"
#include "reporttexts.h"

namespace zerib::test {
namespace {

using Texts = std::vector<std::string>;

class AgentFormTest : public AgentDocuments {
  protected:
    AgentFormTest() {
        // A failure in a handler reaches the fixture's recorder, not an error box.
        uiApplication().setExceptionHandler(
            [](std::exception_ptr error) { core::ReportException(nullptr, error); });
        documents();
        core::RegisterFormClass<reports::TPremiumFm>("TPremiumFm");
        core::RegisterFormClass<reports::TugynokforgTfm>("TugynokforgTfm");
    }
    ~AgentFormTest() override {
        for (ui::Form* f : ui::forms().forms()) f->hide();
        ui::forms().clear();
        uiApplication().setExceptionHandler({});
        EXPECT_TRUE(reports.empty());
    }
    template <class F>
    F& open(const char* className) {
        auto& form = dynamic_cast<F&>(core::FormOfClass(td, className));
        form.showNonModal();
        QApplication::processEvents();
        return form;
    }
    report::PreparedReport preview(QPushButton* button) {
        return PreviewOf([button] { button->click(); });
    }
    TempDir dir;
};

TEST_F(AgentFormTest, PremiumListPreviewsTheCustomersAndTheTotals) {
    auto& form = open<reports::TPremiumFm>("TPremiumFm");
    EXPECT_EQ(form.caption(), "Prémium lista");
    const std::string today = core::TodayText();
    EXPECT_EQ(ui::utf8(form.E_TOL->text()), today.substr(0, 4) + ".01.01");
    EXPECT_EQ(ui::utf8(form.E_IG->text()), today);
    form.Today = [] { return std::string("2026.03.20"); };
    form.E_TOL->setText("2026.03.01");
    form.E_IG->setText("2026.03.31");
    const report::PreparedReport detailed = preview(form.B_MEGNEZ);
    ASSERT_FALSE(detailed.pages.empty());
    EXPECT_EQ(overlappingTexts(detailed), Texts{});
    EXPECT_EQ(textOf(detailed, "qrs_cim"), "Prémium lista");
    EXPECT_EQ(textOf(detailed, "qrl_idoszak2"), "2026.03.01  -tól   2026.03.31   -ig");
    EXPECT_EQ(textOf(detailed, "qrl_ugyfelkod"), "Ügyfélkód");
    EXPECT_EQ(textOf(detailed, "qrl_ugyfelnev"), "Ügyféjnév");
    for (const char* absent : {"qrs_oldal", "qrl_keszitette"})
        EXPECT_EQ(textsOf(detailed, absent), Texts{}) << absent;
    EXPECT_EQ(sorted(textsOf(detailed, "qrdb_ugyfelkod")),
              (Texts{"V1", "V12", "_KP_SUM", "_UT_SUM"}));
    // 889 + 889 + 21 082 + 1 270 (the cash sale's value, not its payable rounded to the coin);
    // open 0 + 889 + 2 382 + 1 270 (agent 1's 5 207 less the 920 overpaid and the return's 1 905
    // owed to Alfa), of it 2 032 - 1 905 overdue.
    EXPECT_EQ(textOf(detailed, "qre_mBRUTTOERT"), "24 130");
    EXPECT_EQ(textOf(detailed, "qre_mPTARTOZAS"), "4 541");
    EXPECT_EQ(textOf(detailed, "qre_mPTARTHTUL"), "127");
    // One footer an agent: the cash and transfer payers share the code "-".
    EXPECT_EQ(sorted(textsOf(detailed, "qre_PTARTHTUL")), (Texts{"0", "0", "127"}));
    saveImage(&form, "premiumfm");
    // The same run as a PDF file, read back.
    const auto pdf = dir.path() / "premium.pdf";
    report::exportPdf(form.qr_premium(), pdf);
    const std::string printed = squeezed(pdfText(pdf));
    for (const char* want : {"Prémium lista", "Kiemelt ügynökök:", "Ügyféjnév", "Tartozás h.túl.",
                             "Alfa Kft", "_Utalással fizetők", "Mindösszesen:", "24 130"})
        EXPECT_NE(printed.find(want), std::string::npos) << want << " in " << printed;

    // Only the agents' totals: no customers, no customer headings, the collective codes.
    form.cb_reszletes->setChecked(false);
    const report::PreparedReport totals = preview(form.B_MEGNEZ);
    EXPECT_EQ(textsOf(totals, "qrdb_ugyfelkod"), Texts{});
    EXPECT_EQ(textOf(totals, "qrl_ugyfelkod"), "");
    EXPECT_EQ(sorted(textsOf(totals, "qrdb_ugynok2")), (Texts{"-KP", "-UT", "1", "12"}));
    EXPECT_EQ(textOf(totals, "qre_mBRUTTOERT"), "24 130");
}

// The totals state the sums of the margins printed above them. Three litres of wall paint
// received at 4 001 after the 23 at 4 000 make its average cost 4 000.1154; five of them sold
// to Alfa (agent 1) and five to V12 (agent 12) at 5 000 leave a margin of 4 999.42 each, which
// their rows print as 4 999 among their customers' other whole margins.
TEST_F(AgentFormTest, PremiumListTotalsTheMarginsPrinted) {
    stored.store({.type = "BBK", .customer = "S000001", .date = "2026.03.21"}, {{"B002", 3, 4001}});
    invoice("V1", "1", "5", {{"B002", 5, 5000}}, "2026.03.31", "2026.03.22");
    invoice("V12", "12", "10", {{"B002", 5, 5000}}, "2026.03.31", "2026.03.22");
    auto& form = open<reports::TPremiumFm>("TPremiumFm");
    form.Today = [] { return std::string("2026.03.20"); };
    form.E_TOL->setText("2026.03.01");
    form.E_IG->setText("2026.03.31");
    const report::PreparedReport pages = preview(form.B_MEGNEZ);
    ASSERT_FALSE(pages.pages.empty());
    const auto printed = [](const std::string& text) {
        std::string digits;
        for (char c : text)
            if (c != ' ') digits += c;
        return digits.empty() ? 0.0 : std::stod(digits);
    };
    double rows = 0, footers = 0;
    for (const std::string& t : textsOf(pages, "qrdb_ARRESTOMEG")) rows += printed(t);
    for (const std::string& t : textsOf(pages, "qre_ARRESTOMEG")) footers += printed(t);
    EXPECT_EQ(footers, rows);
    EXPECT_EQ(printed(textOf(pages, "qre_mARRESTOMEG")), rows);
    EXPECT_EQ(textOf(pages, "qre_mARRESTOMEG"), "14 998");
}

TEST_F(AgentFormTest, StoringAnEmptyPremiumListSaysSo) {
    auto& form = open<reports::TPremiumFm>("TPremiumFm");
    form.E_TOL->setText("2025.03.01");
    form.E_IG->setText("2025.03.31");
    form.B_letarol->click();
    form.B_bizonylatok->click();
    EXPECT_EQ(messages,
              (Texts{"Nincs adat, amit tárolni lehetne.", "Nincs adat, amit tárolni lehetne."}));
}

TEST_F(AgentFormTest, PremiumListStoresPerCustomerOrPerDocument) {
    const core::ExportFileNameAsker before = core::exportFileNameAsker();
    std::vector<std::string> asked;
    core::exportFileNameAsker() = [&](const std::string&) -> std::optional<std::string> {
        asked.push_back((dir.path() / ("premium" + std::to_string(asked.size()))).string());
        return asked.back();
    };
    auto& form = open<reports::TPremiumFm>("TPremiumFm");
    form.E_TOL->setText("2026.03.01");
    form.E_IG->setText("2026.03.31");
    form.B_letarol->click();
    form.B_bizonylatok->click();
    core::exportFileNameAsker() = before;
    ASSERT_EQ(asked.size(), 2u);
    const auto read = [](const std::string& name) {
        std::ifstream in(name);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string customers = read(asked[0]), documents = read(asked[1]);
    EXPECT_NE(customers.find("V12"), std::string::npos) << customers;
    EXPECT_EQ(customers.find(paidInFull), std::string::npos) << customers;
    for (const std::string& number : {paidInFull, twoVersions, credit})
        EXPECT_NE(documents.find(number), std::string::npos) << number << " in " << documents;
}

// From 1 March to today: the return is issued on the day it is made, the day the test runs.
TEST_F(AgentFormTest, TurnoverShowsEachValidDocumentOnceAndReusesUnchangedInputs) {
    auto& form = open<reports::TugynokforgTfm>("TugynokforgTfm");
    EXPECT_EQ(form.caption(), "Ügynöki forgalom kimutatás");
    EXPECT_FALSE(form.e_ugynok->isEnabled());
    form.e_datumtol->setText("2026.03.01");
    form.e_datumig->setText(ui::qs(core::TodayText()));
    const auto numbers = [&form] {
        Texts out;
        for (form.q_lista.First(); !form.q_lista.Eof(); form.q_lista.Next())
            out.push_back(
                text::trim(form.q_lista.FieldByName("BIZONYLAT").AsString()) + "|" +
                std::to_string(std::llround(form.q_lista.FieldByName("FIZETVE").AsFloat())));
        return sorted(out);
    };
    QAction* screen = ui::findControl<QAction>(&form, "Kepernyore");
    screen->trigger();
    EXPECT_TRUE(form.LastRunBuilt());
    const Texts first = numbers();
    EXPECT_EQ(first,
              sorted({paidInFull + "|12696", overpaid + "|6000", dueToday + "|0", overdue + "|0",
                      twoVersions + "|0", euro + "|0", dash + "|0", credit + "|0"}));
    // A payment booked in between shows only once an input changes.
    bank("EBN", overdue, 2000);
    screen->trigger();
    EXPECT_FALSE(form.LastRunBuilt());
    EXPECT_EQ(numbers(), first);
    form.cb_ugynokmind->click();
    EXPECT_TRUE(form.e_ugynok->isEnabled());
    form.e_ugynok->setText("12,");
    screen->trigger();
    EXPECT_TRUE(form.LastRunBuilt());
    EXPECT_EQ(numbers(), Texts{twoVersions + "|0"});
    form.e_ugynok->setText("1,");
    screen->trigger();
    const Texts agentOne = numbers();
    EXPECT_NE(std::find(agentOne.begin(), agentOne.end(), overdue + "|2000"), agentOne.end());
    saveImage(&form, "ugynokforgfm");
}

TEST_F(AgentFormTest, TurnoverPrintsTheGridsColumns) {
    auto& form = open<reports::TugynokforgTfm>("TugynokforgTfm");
    form.e_datumtol->setText("2026.03.01");
    form.e_datumig->setText(ui::qs(core::TodayText()));
    const std::string pdf = (dir.path() / "ugynokforg.pdf").string();
    form.qrugynokforg().printer().printer().setOutputFileName(ui::qs(pdf));
    ui::findControl<QAction>(&form, "Nyomtatora")->trigger();
    const std::string printed = squeezed(pdfText(pdf));
    for (const char* want : {"Ügynöki forgalom kimutatás", "Ügyfélnév", "Nettó forg", "ÁFÁs forg.",
                             "Fizetve", "Alfa Kft", "Béta Bt", "12 700", "10 000"})
        EXPECT_NE(printed.find(want), std::string::npos) << want << " in " << printed;
    const report::PreparedReport pages = form.qrugynokforg().prepare();
    EXPECT_EQ(overlappingTexts(pages), Texts{});
    Texts invoiceNumbers;
    for (const std::string& number :
         {paidInFull, overpaid, dueToday, overdue, twoVersions, euro, dash})
        invoiceNumbers.push_back(invoiceNumber("EBN", number));
    invoiceNumbers.push_back(invoiceNumber("VBN", credit));
    EXPECT_EQ(sorted(textsOf(pages, "qrdb_SZAMLASZAM")), sorted(invoiceNumbers));
    // Esc in a field closes the form, and the result with it.
    form.e_datumig->setFocus();
    QTest::keyClick(form.e_datumig, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.q_lista.Active());
}

}  // namespace
}  // namespace zerib::test
