// The bonus form opened through the form catalogue offscreen on the worked March 2026
// settlement (see test_bonuszfixture.h), with a second customer "Béta Bt" whose bonus of 300 is
// offset against its open invoice; the letters previewed one customer a page and a PDF.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <chrono>
#include <string>
#include <vector>

#include "../finance/previewcatcher.h"
#include "core/ui/formcatalog.h"
#include "pdftext.h"
#include "platform/report/format.h"
#include "platform/report/pdfexport.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/qtext.h"
#include "reports/ui/bonuszfm.h"
#include "reports/ui/qr_bonusz.h"
#include "reporttexts.h"
#include "scripteddialogs.h"
#include "test_bonuszfixture.h"
#include "uitest.h"

namespace zerib::reports {
namespace {

using Texts = std::vector<std::string>;
using test::pageTexts;

// Runs the bonus form's buttons against settlement data kept in the fixture and compares the
// printed pages, the PDF text and the messages with hand-worked figures. The constructor adds a
// second customer to the base fixture's example, and a test may add more before it calls form(),
// which registers, creates and shows the form under a fixed date. Each test then fills the month
// and folder fields and clicks, with a catcher or scripted dialog already in place to take the
// result. The form registry is shared beyond a single test, so the destructor empties it.
class BonuszFormTest : public test::BonuszDocuments {
  protected:
    BonuszFormTest() {
        workedExample();
        customer("V002", "Béta Bt");
        // The three figures are the percentages of the three bonuses: 10 percent of the 3000 sold
        // in group B gives the 300 expected below.
        rates("V002", "B", 0, 10, 0);
        sale("V002", "XB", 3000);
        betaInvoice = open("V002", 1000, "2026.03.15");
    }
    ~BonuszFormTest() override {
        // The base fixture, td included, is still alive while this body runs, so forms opened on
        // td leave the registry before it goes.
        for (ui::Form* f : ui::forms().forms()) f->hide();
        ui::forms().clear();
    }
    TBonuszFm& form() {
        // Qt needs its application object before any widget is constructed, so this comes before
        // the form is created.
        test::uiApplication();
        core::RegisterFormClass<TBonuszFm>("TBonuszFm");
        auto& f = dynamic_cast<TBonuszFm&>(core::FormOfClass(td, "TBonuszFm"));
        // Set before the form is shown, so that the proposed month does not depend on the day the
        // test runs.
        f.Today = [] { return std::chrono::year_month_day{std::chrono::year{2026} / 4 / 10}; };
        f.showNonModal();
        return f;
    }
    std::string betaInvoice;
};

TEST_F(BonuszFormTest, PreviewShowsOneCustomerAPageWithTheOffsetsStored) {
    TBonuszFm& f = form();
    EXPECT_EQ(f.caption(), "Havi forgalmi bónusz");
    EXPECT_EQ(ui::utf8(f.e_ho->text()), "2026.03");  // 15 days before 2026.04.10
    f.e_hova->setText(ui::qs(folder.path().string()));
    test::PreviewCatcher catcher;
    f.B_MEGNEZ->click();
    ASSERT_EQ(catcher.shown.size(), 1u);
    EXPECT_EQ(f.Gauge1->value(), 4);
    const report::PreparedReport& pages = catcher.shown[0];
    ASSERT_EQ(pages.pages.size(), 2u);
    EXPECT_EQ(pages.title, "Havi bonusz elszámolás  2026.03");
    EXPECT_EQ(pageTexts(pages.pages[0], "qrdb_ugyfelnev"), Texts{"Alfa Kft"});
    EXPECT_EQ(pageTexts(pages.pages[0], "qrdb_acsopnev"), (Texts{"Csavarok", "Szerszámok"}));
    EXPECT_EQ(pageTexts(pages.pages[0], "qre_bon2"), Texts{"400"});
    EXPECT_EQ(pageTexts(pages.pages[0], "qre_mindosszesen"), Texts{"700"});
    const Texts memo = pageTexts(pages.pages[0], "m_kompenzacio");
    // Three lines precede the offsets, one for each invoice: the 700 takes the first invoice's 508
    // whole and the remaining 192 from the second.
    ASSERT_EQ(memo.size(), 5u);
    EXPECT_EQ(memo[3], BonuszOffsetLine({o3, 508, 508}));
    EXPECT_EQ(memo[4], BonuszOffsetLine({o9, 508, 192}));
    EXPECT_EQ(pageTexts(pages.pages[1], "qrdb_ugyfelnev"), Texts{"Béta Bt"});
    EXPECT_EQ(pageTexts(pages.pages[1], "qre_mindosszesen"), Texts{"300"});
    // The offset is the invoice's cash discount: SCONTO percent of what it asks.
    EXPECT_EQ(column("SELECT CAST(ROUND((BRUTTOFT - COALESCE(ELOLEG, 0)) * SCONTO / 100, 0) AS "
                     "INTEGER) FROM FORGFEJ WHERE BIZONYLAT = '" +
                     betaInvoice + "'"),
              Texts{"300"});

    const std::filesystem::path pdf = folder / "bonusz.pdf";
    report::exportPdf(f.qr_bonusz(), pdf);
    const std::string text = test::pdfText(pdf);
    const auto second = text.find("Béta Bt");
    // Must stop here: npos is the largest value, so a missing name would let the page-order
    // comparison below pass.
    ASSERT_NE(second, std::string::npos);
    EXPECT_NE(text.find('\f'), std::string::npos);
    // The form feed marks a page break in the extracted text, so the second customer's letter
    // starts after the first page.
    EXPECT_LT(text.find('\f'), second);
    EXPECT_NE(text.find(betaInvoice), std::string::npos);
}

// A customer whose figures are finer than the layout prints (see the letter's test of the same
// figures): each group's value 1 000.40 and bonuses 10.40416 print to the forint, and the
// footer's sums are the sums of those lines, its settled bonus the 40 the letter states and the
// offset line shows.
TEST_F(BonuszFormTest, TheFooterAddsTheFiguresItsLinesPrint) {
    customer("V003", "Cézár Kft");
    rates("V003", "A", 1.04, 1.04, 0);
    rates("V003", "B", 0, 1.04, 1.04);
    sale("V003", {{"XA", 0.4, 2501}, {"XB", 0.4, 2501}});
    const std::string invoice = open("V003", 1000, "2026.03.20");
    TBonuszFm& f = form();
    f.e_hova->setText(ui::qs(folder.path().string()));
    test::PreviewCatcher catcher;
    f.B_MEGNEZ->click();
    ASSERT_EQ(catcher.shown.size(), 1u);
    const report::PreparedReport& pages = catcher.shown[0];
    ASSERT_EQ(pages.pages.size(), 3u);
    const report::PreparedPage& page = pages.pages[2];
    ASSERT_EQ(pageTexts(page, "qrdb_ugyfelnev"), Texts{"Cézár Kft"});
    // Formats with a mask, so the expected texts do not assume a particular thousands separator.
    const auto printed = [](double v) { return report::formatNumber(v, "###,###,###,##0"); };
    EXPECT_EQ(pageTexts(page, "qrdb_ertek"), (Texts{printed(1000), printed(1000)}));
    EXPECT_EQ(pageTexts(page, "qrdb_bon2"), (Texts{"10", "10"}));
    // Adding the unrounded values would give 2000.80 and print 2001.
    EXPECT_EQ(pageTexts(page, "qre_ertek"), Texts{printed(2000)});
    EXPECT_EQ(pageTexts(page, "qre_bon1"), Texts{"10"});
    EXPECT_EQ(pageTexts(page, "qre_bon2"), Texts{"20"});
    EXPECT_EQ(pageTexts(page, "qre_bon3"), Texts{"10"});
    // 10 + 20 + 10 from the printed lines; the unrounded bonuses add up to 41.62 and would print
    // 42.
    EXPECT_EQ(pageTexts(page, "qre_mindosszesen"), Texts{"40"});
    const Texts memo = pageTexts(page, "m_kompenzacio");
    ASSERT_EQ(memo.size(), 4u);
    // The invoice of 1000 net is 1270 gross, and only the 40 of bonus is set against it.
    EXPECT_EQ(memo[3], BonuszOffsetLine({invoice, 1270, 40}));
}

TEST_F(BonuszFormTest, FolderPickMissingFolderAndNothingToPrint) {
    TBonuszFm& f = form();
    test::ScriptedDialogs dialogs;
    // The answer is queued before the click, because the dialog is opened and answered within it.
    dialogs.saveFile((folder / "Adatexport").string());
    f.b_sd->click();
    // Only the folder of the picked file is kept, with a closing slash; the file name is dropped.
    EXPECT_EQ(ui::utf8(f.e_hova->text()), folder.path().string() + "/");
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].file.filter, "Adatexport|export");
    // No file name stands for a cancelled dialog, which must leave the field as it was.
    dialogs.saveFile(std::nullopt);
    f.b_sd->click();
    EXPECT_EQ(ui::utf8(f.e_hova->text()), folder.path().string() + "/");

    f.e_hova->setText(ui::qs((folder / "nincs").string()));
    f.B_MEGNEZ->click();
    // A valid folder again, so that the second refusal comes from the empty month and not from the
    // folder.
    f.e_hova->setText(ui::qs(folder.path().string()));
    f.e_ho->setText("2026.05");
    f.B_NYOMTAT->click();
    // Compares the whole list, so each refused click gives exactly one message and the folder
    // picks give none.
    EXPECT_EQ(messages, (Texts{" Adja meg az export helyét ", " Nincs mit nyomtatni "}));
}

}  // namespace
}  // namespace zerib::reports
