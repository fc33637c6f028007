// The invoice journal's form opened offscreen through the form catalogue on the stored history
// and the documents of szamlanaplorows.h: its lists, its refusals, the journal on the page model
// and in a PDF file, and one query for a preview and a print with unchanged choices.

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
    // The form on the history's year with the customer types ticked.
    Tszamlanaplofm& wholeYear() {
        Tszamlanaplofm& form = open();
        form.e_datumtol->setText(ui::qs(day("01.01")));
        form.e_datumig->setText(ui::qs(day("12.31")));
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
    const test::StoredHistory& h = history;
    Tszamlanaplofm& form = wholeYear();
    const report::PreparedReport pages = preview(form);
    ASSERT_FALSE(pages.pages.empty());
    EXPECT_EQ(test::overlappingTexts(pages), Texts{});
    EXPECT_EQ(test::textOf(pages, "qrs_cim"), "Időszaki számla forgalom napló");
    EXPECT_EQ(test::textOf(pages, "qrl_idoszak"), day("01.01") + " -> " + day("12.31"));
    EXPECT_EQ(test::textOf(pages, "qrl_oldal"), "VEVŐ");
    EXPECT_EQ(test::textOf(pages, "qrl_feltetel"), "");
    EXPECT_EQ(test::textOf(pages, "qrs_datum").rfind("Lista kelte: ", 0), 0u);
    EXPECT_EQ(test::textOf(pages, "qrs_oldal"), "Oldal: 1");
    EXPECT_EQ(test::textsOf(pages, "qrdb_szamlaszam"),
              (Texts{h.euroInvoice,    h.junEuroFinal,    h.mayAdvance5,   h.mayEuroAdvance,
                     h.junAdvance27,   site02,            h.janAlfa,       h.janBeta,
                     h.janCash,        h.febAlfa,         h.febBeta,       h.febBetaStorno,
                     h.febInvoiced,    h.marKovacs,       h.creditNote,    h.aprFreight,
                     h.aprAlfa,        h.aprKovacs,       h.aprCreditNote, h.aprCreditStorno,
                     h.mayCash5,       h.junFinal,        h.julFinal,      h.augPaidInvoice,
                     h.augPaidStorno,  h.customerReturn,  h.aprReturn,     h.aprReturnStorno}));
    // The value in the document's currency less the advance, signed by what the customer owes;
    // the mask's decimals are optional, so whole values print without them. April: Béta's
    // invoice with its end-value items 14 137, Alfa's 9 906 and Kovács's 7 620, the credit note
    // -2 540 and its storno 2 540, the return -9 906 and its storno 9 906. May to July: the
    // euro final invoice 635 - 254 EUR, the advance invoices 105 000, 254 EUR and 127 000, the
    // cash invoice 1 050 and the forint final invoices less their advances. August: Alfa's
    // invoice 127 000 and its storno.
    EXPECT_EQ(test::textsOf(pages, "qre_ertek"),
              (Texts{"127",     "381",      "105 000", "254",    "127 000", "2 540",  "43 815",
                     "31 700",  "6 350",    "62 738",  "9 525",  "-9 525",  "7 620",  "11 990",
                     "-6 350",  "14 137",   "9 906",   "7 620",  "-2 540",  "2 540",  "1 050",
                     "569 000", "254 000",  "127 000", "-127 000", "-9 906", "-9 906", "9 906"}));
    Texts currencies(28, "HUF");
    currencies[0] = currencies[1] = currencies[3] = "EUR";
    EXPECT_EQ(test::textsOf(pages, "qrdb_devizanem"), currencies);
    // Only the euro documents show their forint value, labelled (the final invoice's forint
    // gross less its advance's forints at the advance's own rate: 251 186 - 99 600).
    EXPECT_EQ(test::textsOf(pages, "qre_forint"), (Texts{"50 800", "151 586", "99 600"}));
    EXPECT_EQ(test::textsOf(pages, "qrl_huf"), (Texts{"HUF", "HUF", "HUF"}));
    // Cancelled and storno: February's invoice, April's credit note and return, August's invoice,
    // each with its storno.
    EXPECT_EQ(test::textsOf(pages, "QRDBText12"), (Texts{"X", "S", "X", "S", "X", "S", "X", "S"}));
    EXPECT_EQ(test::textOf(pages, "qre_db"), "28");
    // The forint values of szamlanaplorows.h added up: the quarter's 201 297, April's 31 663,
    // May to July's 1 307 236 and August's pair, which nets to nothing.
    EXPECT_EQ(test::textOf(pages, "qre_osszesen"), "1 540 196");
}

TEST_F(JournalFormTest, TheHeaderNamesTheSiteAndModeConditions) {
    Tszamlanaplofm& form = wholeYear();
    form.rb_szallito->click();
    form.rb_vevo->click();
    form.clb_thely->setChecked(1, false);
    // The third mode (transfer) unticked: only the ticked modes are listed.
    form.clb_fizmod->setChecked(2, false);
    const report::PreparedReport pages = preview(form);
    EXPECT_EQ(test::textOf(pages, "qrl_feltetel"), "Telephelyek:K, Fizetési módok:0,1,3,4,9,");
    // The central site, not by transfer: the cash invoices; Győr's card invoice is left out.
    EXPECT_EQ(test::textsOf(pages, "qrdb_szamlaszam"),
              (Texts{history.janCash, history.mayCash5}));
    EXPECT_EQ(ui::utf8(form.Memo1->toPlainText()).rfind("and F.tipus in (", 0), 0u);

    form.rb_szallito->click();
    EXPECT_EQ(test::textOf(preview(form), "qrl_oldal"), "SZÁLLÍTÓ");
}

TEST_F(JournalFormTest, PreviewThenPrintQueriesOnceAndThePdfReadsTheTotal) {
    test::TempDir dir;
    const std::filesystem::path pdf = dir / "naplo.pdf";
    Tszamlanaplofm& form = wholeYear();
    QPrinter& printer = form.qrszamlanaplo().printer().printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf.string()));
    EXPECT_FALSE(preview(form).pages.empty());
    form.b_print->click();
    EXPECT_EQ(form.Journal().Queries(), 1);
    const std::string text = test::squeezed(test::pdfText(pdf));
    EXPECT_NE(text.find("Időszaki számla forgalom napló"), std::string::npos) << text;
    EXPECT_NE(text.find(history.euroInvoice), std::string::npos) << text;
    EXPECT_NE(text.find("50 800 HUF"), std::string::npos) << text;
    EXPECT_NE(text.find("Érték mind összesen: 1 540 196 HUF"), std::string::npos) << text;

    // From the customer return's number to it: the return alone.
    form.e_szlatol->setText(ui::qs(history.customerReturn));
    form.e_szlaig->setText(ui::qs(history.customerReturn));
    EXPECT_EQ(test::textOf(preview(form), "qre_osszesen"), "-9 906");
    EXPECT_EQ(form.Journal().Queries(), 2);
}

TEST_F(JournalFormTest, StoringHandsTheJournalToTheExport) {
    int exported = -1;
    core::DataExportServicesInstallation exporter(
        {.ExportDataSet = [&](db::Dataset& rows, const std::string& name, bool, bool, bool,
                              std::string&) { exported = name.empty() ? rows.RecordCount() : -2; },
         .ExportDataSetToExcel = {}});
    Tszamlanaplofm& form = wholeYear();
    form.B_LETAROL->click();
    EXPECT_EQ(exported, 28);
    EXPECT_EQ(messages, Texts{});
}

}  // namespace
}  // namespace zerib::finance
