// The invoice journal's form opened offscreen through the form catalogue on the documents of
// szamlanaplorows.h (March 2026): its lists, its refusals, the journal on the page model and
// in a PDF file, and one query for a preview and a print with unchanged choices.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>

#include <chrono>
#include <string>
#include <vector>

#include "../printing/layoutfixture.h"
#include "core/dataexport.h"
#include "core/ui/formcatalog.h"
#include "finance/ui/qrszamlanaplo.h"
#include "finance/ui/szamlanaplofm.h"
#include "pdftext.h"
#include "platform/db/dataset.h"
#include "platform/report/reportprinter.h"
#include "platform/ui/application.h"
#include "platform/ui/checklistbox.h"
#include "platform/ui/qtext.h"
#include "previewcatcher.h"
#include "szamlanaplorows.h"
#include "tempdir.h"
#include "uitest.h"

namespace zerib::finance {
namespace {

using Texts = std::vector<std::string>;

class JournalFormTest : public test::JournalDocuments {
  protected:
    ~JournalFormTest() override {
        for (ui::Form* f : ui::forms().forms()) f->hide();
        ui::forms().clear();
    }
    Tszamlanaplofm& open() {
        test::uiApplication();
        core::RegisterFormClass<Tszamlanaplofm>("Tszamlanaplofm");
        auto& form = dynamic_cast<Tszamlanaplofm&>(core::FormOfClass(td, "Tszamlanaplofm"));
        form.Today = [] { return std::chrono::year_month_day{std::chrono::year{2026} / 3 / 17}; };
        form.showNonModal();
        return form;
    }
    // The form on March with the customer types ticked.
    Tszamlanaplofm& march() {
        Tszamlanaplofm& form = open();
        form.e_datumtol->setText("2026.03.01");
        form.e_datumig->setText("2026.03.31");
        form.rb_vevo->click();
        return form;
    }
    static Texts ticks(const ui::CheckListBox* list) {
        Texts lines;
        for (int i = 0; i < list->count(); ++i)
            if (list->checked(i)) lines.push_back(list->line(i));
        return lines;
    }
    static int lineOf(const ui::CheckListBox* list, const std::string& text) {
        for (int i = 0; i < list->count(); ++i)
            if (list->line(i) == text) return i;
        return -1;
    }
    report::PreparedReport preview(Tszamlanaplofm& form) {
        test::PreviewCatcher catcher;
        form.b_preview->click();
        return catcher.shown.empty() ? report::PreparedReport{} : catcher.shown.front();
    }
};

TEST_F(JournalFormTest, OpensOnTodayWithEverySiteAndModeAndTicksASidesTypes) {
    Tszamlanaplofm& form = open();
    EXPECT_EQ(form.caption(), "Időszaki számla forgalmi napló");
    EXPECT_EQ(ui::utf8(form.e_datumtol->text()), "2026.03.17");
    EXPECT_EQ(ui::utf8(form.e_datumig->text()), "2026.03.17");
    EXPECT_EQ(ticks(form.clb_tipus), Texts{});
    EXPECT_FALSE(form.rb_szallito->isChecked() || form.rb_vevo->isChecked());
    EXPECT_EQ(ticks(form.clb_thely), (Texts{"K Központ", "G Győri telephely"}));
    EXPECT_EQ(ticks(form.clb_fizmod).size(), 6u);

    const int ebn = lineOf(form.clb_tipus, "EBN Számla");
    ASSERT_GE(ebn, 0);
    form.rb_vevo->click();
    EXPECT_TRUE(form.clb_tipus->checked(ebn));
    const std::size_t customerTypes = ticks(form.clb_tipus).size();
    form.rb_szallito->click();
    EXPECT_FALSE(form.clb_tipus->checked(ebn));
    EXPECT_EQ(ticks(form.clb_tipus).size() + customerTypes,
              static_cast<std::size_t>(form.clb_tipus->count()));

    form.b_thelysem->click();
    form.b_fizmodsem->click();
    EXPECT_EQ(ticks(form.clb_thely), Texts{});
    EXPECT_EQ(ticks(form.clb_fizmod), Texts{});
    form.b_fizmodmind->click();
    EXPECT_EQ(ticks(form.clb_fizmod).size(), 6u);
}

TEST_F(JournalFormTest, RefusalsAreShownAndNothingIsListed) {
    struct Case {
        const char* name;
        void (*change)(Tszamlanaplofm&);
        const char* message;
    } cases[] = {
        {"no type", [](Tszamlanaplofm& f) { f.b_thelysem->click(); },
         "Nem választott ki bizonylatfajtát!"},
        {"no payment mode",
         [](Tszamlanaplofm& f) {
             f.rb_vevo->click();
             f.b_fizmodsem->click();
         },
         "Nem választott ki fizetési módot!"},
    };
    Tszamlanaplofm& form = open();
    for (const Case& k : cases) {
        form.hide();
        form.showNonModal();
        k.change(form);
        messages.clear();
        const report::PreparedReport pages = preview(form);
        EXPECT_TRUE(pages.pages.empty()) << k.name;
        EXPECT_EQ(messages, Texts{k.message}) << k.name;
        EXPECT_EQ(form.Journal().Queries(), 0) << k.name;
    }
}

TEST_F(JournalFormTest, ThePreviewListsEachDocumentOnceOnTwoRowsWithTheForintTotal) {
    Tszamlanaplofm& form = march();
    const report::PreparedReport pages = preview(form);
    ASSERT_FALSE(pages.pages.empty());
    EXPECT_EQ(test::overlappingTexts(pages), Texts{});
    EXPECT_EQ(test::textOf(pages, "qrs_cim"), "Időszaki számla forgalom napló");
    EXPECT_EQ(test::textOf(pages, "qrl_idoszak"), "2026.03.01 -> 2026.03.31");
    EXPECT_EQ(test::textOf(pages, "qrl_oldal"), "VEVŐ");
    EXPECT_EQ(test::textOf(pages, "qrl_feltetel"), "");
    EXPECT_EQ(test::textOf(pages, "qrs_datum").rfind("Lista kelte: ", 0), 0u);
    EXPECT_EQ(test::textOf(pages, "qrs_oldal"), "Oldal: 1");
    EXPECT_EQ(test::textsOf(pages, "qrdb_szamlaszam"),
              (Texts{"A-001", "B-002", "C-003", "D-004", "D-005"}));
    // The value in the document's currency less the advance, signed by the stock direction;
    // the mask's decimals are optional, so whole values print without them.
    EXPECT_EQ(test::textsOf(pages, "qre_ertek"),
              (Texts{"9 000", "100", "5 000", "3 000", "-3 000"}));
    EXPECT_EQ(test::textsOf(pages, "qrdb_devizanem"), (Texts{"HUF", "EUR", "HUF", "HUF", "HUF"}));
    // Only the euro invoice shows its forint value, labelled.
    EXPECT_EQ(test::textsOf(pages, "qre_forint"), Texts{"40 000"});
    EXPECT_EQ(test::textsOf(pages, "qrl_huf"), Texts{"HUF"});
    EXPECT_EQ(test::textsOf(pages, "QRDBText12"), (Texts{"X", "S"}));
    EXPECT_EQ(test::textOf(pages, "qre_db"), "5");
    // 9 000 + 40 000 + 5 000 + 3 000 - 3 000.
    EXPECT_EQ(test::textOf(pages, "qre_osszesen"), "54 000");
}

TEST_F(JournalFormTest, TheHeaderNamesTheSiteAndModeConditions) {
    Tszamlanaplofm& form = march();
    form.rb_szallito->click();
    form.rb_vevo->click();
    form.clb_thely->setChecked(1, false);
    // The third mode (transfer) unticked: only the ticked modes are listed.
    form.clb_fizmod->setChecked(2, false);
    const report::PreparedReport pages = preview(form);
    EXPECT_EQ(test::textOf(pages, "qrl_feltetel"), "Telephelyek:K, Fizetési módok:0,1,3,4,9,");
    // Site K and no site, not by transfer: only C-003 (card, no site).
    EXPECT_EQ(test::textsOf(pages, "qrdb_szamlaszam"), Texts{"C-003"});
    EXPECT_EQ(ui::utf8(form.Memo1->toPlainText()).rfind("and F.tipus in (", 0), 0u);

    form.rb_szallito->click();
    EXPECT_EQ(test::textOf(preview(form), "qrl_oldal"), "SZÁLLÍTÓ");
}

TEST_F(JournalFormTest, PreviewThenPrintQueriesOnceAndThePdfReadsTheTotal) {
    test::TempDir dir;
    const std::filesystem::path pdf = dir / "naplo.pdf";
    Tszamlanaplofm& form = march();
    QPrinter& printer = form.qrszamlanaplo().printer().printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf.string()));
    EXPECT_FALSE(preview(form).pages.empty());
    form.b_print->click();
    EXPECT_EQ(form.Journal().Queries(), 1);
    const std::string text = test::squeezed(test::pdfText(pdf));
    EXPECT_NE(text.find("Időszaki számla forgalom napló"), std::string::npos) << text;
    EXPECT_NE(text.find("B-002"), std::string::npos) << text;
    EXPECT_NE(text.find("40 000 HUF"), std::string::npos) << text;
    EXPECT_NE(text.find("Érték mind összesen: 54 000 HUF"), std::string::npos) << text;

    form.e_szlatol->setText("B");
    EXPECT_EQ(test::textOf(preview(form), "qre_osszesen"), "45 000");
    EXPECT_EQ(form.Journal().Queries(), 2);
}

TEST_F(JournalFormTest, StoringHandsTheJournalToTheExport) {
    int exported = -1;
    core::DataExportServicesInstallation exporter(
        {.ExportDataSet = [&](db::Dataset& rows, const std::string& name, bool, bool, bool,
                              std::string&) { exported = name.empty() ? rows.RecordCount() : -2; },
         .ExportDataSetToExcel = {}});
    Tszamlanaplofm& form = march();
    form.B_LETAROL->click();
    EXPECT_EQ(exported, 5);
    EXPECT_EQ(messages, Texts{});
}

}  // namespace
}  // namespace zerib::finance
