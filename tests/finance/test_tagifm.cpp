// The cost-centre allocation form offscreen from its menu class on the demo database: the input
// lines of the active centres, the keys and conversions typed into them, the store with its
// question, the document of an item, the centre list on its page model and as a PDF, and the
// workbook through the export name.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <filesystem>
#include <string>
#include <vector>

#include "../printing/layoutfixture.h"
#include "core/dataexport.h"
#include "core/ui/formcatalog.h"
#include "documents/docprinting.h"
#include "finance/tagi.h"
#include "finance/ui/qr_tagi.h"
#include "finance/ui/tagifm.h"
#include "financefixture.h"
#include "pdftext.h"
#include "platform/report/pdfexport.h"
#include "platform/ui/application.h"
#include "platform/ui/qtext.h"
#include "platform/ui/radiogroup.h"
#include "platform/ui/scrollbox.h"
#include "previewcatcher.h"
#include "uitest.h"

using namespace zerib;
using finance::Ttagifm;

namespace {

using Lines = std::vector<std::string>;

class TagiFormTest : public test::FinanceFixture {
  protected:
    TagiFormTest() {
        test::uiApplication();
        core::RegisterFormClass<Ttagifm>("Ttagifm");
        exec("insert into SZ_KTSGHELY (KOD, NEV, AKTIV) values ('A01', 'Alfa üzem', 'I')");
        exec("insert into SZ_KTSGHELY (KOD, NEV, AKTIV) values ('B01', 'Béta bolt', 'I')");
        exec("insert into SZ_KTSGHELY (KOD, NEV, AKTIV) values ('VNT', 'Vezetés', 'I')");
        exec("insert into SZ_KTSGHELY (KOD, NEV, AKTIV) values ('X01', 'Régi raktár', 'N')");
        // An invoice stored twice by the entry store: two versions, the first no longer active.
        // The cost-centre rows split its bank item of 1 000.
        modified = storeDocument({.gross = 1000});
        storeNextVersion({.gross = 1000}, modified);
        row("A01", "PB+", "0000101", "EBN", modified, "2026.03.10", 600);
        row("B01", "PB+", "0000101", "EBN", modified, "2026.03.10", 400);
    }
    ~TagiFormTest() override {
        for (ui::Form* form : ui::forms().forms()) form->hide();
        ui::forms().clear();
    }
    void row(const std::string& centre, const std::string& ptipus, const std::string& pbiz,
             const std::string& ftipus, const std::string& fbiz, const std::string& date,
             int ertek) {
        exec(
            "insert into ELSZAMOL (KTSGHELY, PTIPUS, PBIZONYLAT, FTIPUS, FBIZONYLAT, TELJKELT, "
            "ERTEK) values ('" +
            centre + "', '" + ptipus + "', '" + pbiz + "', '" + ftipus + "', '" + fbiz + "', '" +
            date + "', " + std::to_string(ertek) + ")");
    }
    Ttagifm& open() {
        auto& form = dynamic_cast<Ttagifm&>(core::FormOfClass(td, "Ttagifm"));
        form.showNonModal();
        return form;
    }
    static std::string shown(const QLineEdit* edit) { return ui::utf8(edit->text()); }
    // Each line as "percent/forint".
    static Lines lines(const Ttagifm& form) {
        Lines out;
        for (int i = 0; i < 3; ++i)
            out.push_back(shown(form.PercentField(i)) + "/" + shown(form.ForintField(i)));
        return out;
    }
    static void press(QWidget* field, int key) {
        field->setFocus();
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(field, &down);
    }
    std::string modified;
};

TEST_F(TagiFormTest, SplitsTheCurrentItemWithKeysAndConversions) {
    Ttagifm& form = open();
    // One line per active centre, by name; the inactive one has none.
    ASSERT_NE(form.PercentField(2), nullptr);
    EXPECT_EQ(form.PercentField(3), nullptr);
    EXPECT_EQ(form.PercentField(0)->property("KTSGHELY").toString(), "A01");
    // The modified document's item once, with its whole total.
    EXPECT_EQ(form.q_elszamol.RecordCount(), 1);
    EXPECT_EQ(lines(form), (Lines{"60/600", "40/400", "/"}));

    press(form.ForintField(1), Qt::Key_F10);
    EXPECT_EQ(lines(form), (Lines{"/", "90/900", "10/100"}));
    press(form.PercentField(0), Qt::Key_F1);
    EXPECT_EQ(lines(form), (Lines{"100/1000", "/", "/"}));

    // Typing a percent and leaving the field gives the forints, and the other way round.
    form.PercentField(0)->setText("33.33");
    form.E_SZ_Exit(form.PercentField(0));
    form.ForintField(1)->setText("250");
    form.E_F_Exit(form.ForintField(1));
    EXPECT_EQ(lines(form), (Lines{"33.33/333", "25/250", "/"}));

    // 583 of 1 000: asked, and No keeps the rows.
    answers = {1};
    form.b_okClick();
    EXPECT_EQ(questions, (Lines{"A részek összege nem egyenlő a teljes összeggel.\n(583 # 1000)\n"
                                "Biztos, hogy így akarja ?"}));
    EXPECT_EQ(column("select trim(KTSGHELY) || '=' || ERTEK from ELSZAMOL order by 1"),
              (Lines{"A01=600", "B01=400"}));
    answers = {0};
    form.b_okClick();
    EXPECT_EQ(column("select trim(KTSGHELY) || '=' || ERTEK from ELSZAMOL order by 1"),
              (Lines{"A01=333", "B01=250"}));
    // The balances follow the store.
    EXPECT_EQ(form.q_egyenleg.FieldByName("NEV").AsString(), "Alfa üzem");
    EXPECT_EQ(form.q_egyenleg.FieldByName("SUMMA").AsInteger(), 333);

    // A split that adds up is stored without a question.
    questions.clear();
    form.b_frissitClick();
    press(form.ForintField(0), Qt::Key_F1);
    form.b_okClick();
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(column("select trim(KTSGHELY) || '=' || ERTEK from ELSZAMOL order by 1"),
              (Lines{"A01=583"}));
}

TEST_F(TagiFormTest, TheDocumentButtonPreviewsTheCurrentVersion) {
    Lines calls;
    documents::DocumentPrintingServices services;
    services.PrintDocument = [&calls](core::Td&, const std::string& type, const std::string& number,
                                      bool preview, int version) {
        calls.push_back(type + " " + number + (preview ? " preview " : " print ") +
                        std::to_string(version));
        return 0;
    };
    documents::DocumentPrintingInstallation printing(services);
    Ttagifm& form = open();
    form.bizonylatClick();
    EXPECT_EQ(calls, (Lines{"EBN " + modified + " preview 2"}));
}

TEST_F(TagiFormTest, TheListCountsEarlierRowsAndLeavesOutLaterOnes) {
    row("A01", "NYI", "0000001", "", "", "2026.01.02", 1000);
    row("A01", "PP-", "0000201", "EBN", modified, "2026.04.01", 50);
    row("A01", "PP-", "0000202", "EBN", modified, "2026.05.01", 7);
    Ttagifm& form = open();
    form.e_datumtol->setText("2026.03.01");
    form.e_datumig->setText("2026.04.30");

    test::PreviewCatcher catcher;
    form.b_listaClick();
    ASSERT_EQ(catcher.shown.size(), 1u);
    const report::PreparedReport& pages = catcher.shown[0];
    // Alfa: 1 000 before the period opens it; 600 and -50 print; May does not count.
    EXPECT_EQ(test::textsOf(pages, "L_nyito"), (Lines{"1 000", "0"}));
    EXPECT_EQ(test::textsOf(pages, "L_ertek"), (Lines{"+600", "-50", "+400"}));
    EXPECT_EQ(test::textsOf(pages, "L_egyenleg"), (Lines{"1 600", "1 550", "400"}));
    EXPECT_EQ(test::textsOf(pages, "L_osszesen"), (Lines{"1 550", "400"}));
    EXPECT_EQ(pages.pages.size(), 2u);

    // Only the balance grid's current centre; the PDF holds what the page model does.
    form.rg_mi->setItemIndex(1);
    form.q_egyenleg.Locate("KTSGHELY", "B01");
    finance::Tqrtagi& layout = form.Layout();
    layout.SetRun("B01", "2026.03.01", "2026.04.30");
    const std::filesystem::path pdf =
        std::filesystem::path(database.file()).parent_path() / "tagi.pdf";
    report::exportPdf(layout, pdf);
    const std::string text = test::pdfText(pdf);
    for (const std::string& expected :
         {std::string("Költséghely szerinti elszámolás"), std::string("Béta bolt"),
          std::string("Összesen"), std::string("2026.03.01 -> 2026.04.30"),
          invoiceNumberOf("EBN", modified)})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    EXPECT_EQ(text.find("Alfa üzem"), std::string::npos) << text;
}

TEST_F(TagiFormTest, TheWorkbookGoesUnderTheAskedName) {
    const std::string path =
        (std::filesystem::path(database.file()).parent_path() / "koltseghely.xlsx").string();
    std::string asked = path;
    core::DataExportServices services;
    services.AskExportFileName = [&asked](const std::string&, int filter, std::string& name) {
        EXPECT_EQ(filter, 2);
        name = asked;
    };
    core::DataExportServicesInstallation installed(services);
    payBank("EBN", modified, 1000, "2026.03.10", "0000101");
    Ttagifm& form = open();
    form.e_datumtol->clear();
    form.e_datumig->clear();
    form.b_xlsClick();
    EXPECT_EQ(messages, (Lines{"1 db tétel lementve."}));
    EXPECT_TRUE(std::filesystem::exists(path));

    // A cancelled dialog writes nothing.
    std::filesystem::remove(path);
    asked.clear();
    form.b_xlsClick();
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(messages.size(), 1u);
}

}  // namespace
