// The cash book layout's page model and the form "Pénztári egyenleg" offscreen, on the demo
// database: the forint desk "1" (opened 2020.01.01 with 200 000), a second forint desk "2"
// (2026.01.01, 10 000) and a euro desk "E"; the vouchers stored by the cash entry on documents
// the entry store stored for them, numbered by each desk's counters of receipts and payments.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>

#include <string>
#include <variant>
#include <vector>

#include "../printing/layoutfixture.h"
#include "cashbookvouchers.h"
#include "core/dataexport.h"
#include "finance/ui/ppegyenlegfm.h"
#include "finance/ui/qrppegyenleg.h"
#include "financefixture.h"
#include "pdftext.h"
#include "platform/db/dataset.h"
#include "platform/report/reportprinter.h"
#include "platform/ui/qtext.h"
#include "reporttexts.h"
#include "scripteddialogs.h"
#include "tempdir.h"
#include "uitest.h"

namespace zerib::finance {
namespace {

using Texts = std::vector<std::string>;
using test::textsOf;

// Counts the pictures on the first page only. The items are variants, so the type test picks out
// the pictures, and at(0) throws when the report has no page.
std::size_t pictureCount(const report::PreparedReport& pages) {
    std::size_t n = 0;
    for (const report::PageItem& item : pages.pages.at(0).items)
        n += std::holds_alternative<report::PictureItem>(item) ? 1 : 0;
    return n;
}

// Every test gets a fresh fixture: the constructor stores desks and vouchers, prepared() takes the
// form to a layout, and the tests compare the texts by the name of the label that printed them.
class CashBookLayoutTest : public test::FinanceFixture {
  protected:
    CashBookLayoutTest() {
        // The desks come before the vouchers, because a voucher takes its number from the counters
        // of its desk.
        setCashDesk("2", "2026.01.01", 10000);
        setCashDesk("E", "2026.01.01", 100, "EUR");
        for (const NewDocumentPaid& p : test::CashBookVouchers()) payNewDocument(p);
        // The clock is fixed at 2026.03.17 before the form is created, so the start date it
        // proposes does not depend on the day the tests run.
        form.Today = [] { return std::chrono::year_month_day{std::chrono::year{2026} / 3 / 17}; };
        form.create();
    }
    // The destructor body runs before the members and the base are destroyed, so the layout is
    // released while the form and td still exist.
    ~CashBookLayoutTest() override { ReleaseCashBookLayout(); }

    // The form shown with the period and the desk (empty: every forint desk).
    TQR_PPegyenleg& prepared(const char* from, const char* to, const std::string& desk) {
        // Showing comes first, since it loads the desks offered and presets the start date and the
        // check box; values set earlier would be overwritten.
        form.showNonModal();
        form.E_TOL->setText(ui::qs(from));
        form.E_IG->setText(ui::qs(to));
        form.CB_osszes->setChecked(desk.empty());
        // The position in Desks() serves as the combo box index, so both must have the same order.
        // An empty code matches no desk and leaves the choice as it was.
        for (std::size_t i = 0; i < form.Desks().size(); ++i)
            if (form.Desks()[i].Kod == desk) form.cbx_penztar->setCurrentIndex(static_cast<int>(i));
        TQR_PPegyenleg* layout = form.PrepareCashBook();
        // A non-fatal check, because gtest's ASSERT macros return without a value and cannot be
        // used in a function that returns a reference.
        EXPECT_NE(layout, nullptr);
        return *layout;
    }

    // Members are built in the order they are declared: the application has to exist before the
    // form, which is a widget, and the form is destroyed first.
    ui::Application& app = test::uiApplication();
    test::TempDir dir;
    TPPegyenlegFM form{td};
};

TEST_F(CashBookLayoutTest, EveryForintDeskGetsItsOwnGroupAndTheTotalAddsThemUp) {
    const report::PreparedReport pages = prepared("2026.03.01", "2026.03.31", "").prepare();
    EXPECT_EQ(textsOf(pages, "qrs_cim"), Texts{"Pénztári egyenleg"});
    EXPECT_EQ(textsOf(pages, "L_hivparam"),
              Texts{" Időszak: 2026.03.01 - 2026.03.31       Pénztár: Forintpénztárak összesen"});
    // Only the forint desks; desk 1 had 200 000 + 5 000 before March, desk 2 10 000.
    EXPECT_EQ(textsOf(pages, "L_penztar"), (Texts{"1 Házipénztár", "2 Pénztár 2"}));
    EXPECT_EQ(textsOf(pages, "L_nyito"), (Texts{"205 000", "10 000"}));
    // Receipts and payments are numbered apart, so 2600002 stands twice for desk 1: the receipt of
    // 30 000 and the payment of 20 000. Its receipt 2600001 falls before March and is only in the
    // opening balance.
    EXPECT_EQ(textsOf(pages, "qrdb_pbizonylat"),
              (Texts{"2600002", "2600001", "2600002", "2600001"}));
    // The euro invoice prints its forints.
    EXPECT_EQ(textsOf(pages, "L_bevetel"), (Texts{"30 000", "0", "0", "8 000"}));
    EXPECT_EQ(textsOf(pages, "L_kiadas"), (Texts{"0", "12 000", "20 000", "0"}));
    // Desk 1: 30 000 in, 12 000 + 20 000 out; desk 2: 8 000 in.
    EXPECT_EQ(textsOf(pages, "L_gbevetel"), (Texts{"30 000", "8 000"}));
    EXPECT_EQ(textsOf(pages, "L_gkiadas"), (Texts{"32 000", "0"}));
    EXPECT_EQ(textsOf(pages, "L_gforgalom"), (Texts{"-2 000", "8 000"}));
    // Closing is opening plus turnover: 205 000 - 2 000 = 203 000 and 10 000 + 8 000 = 18 000.
    EXPECT_EQ(textsOf(pages, "L_gzaro"), (Texts{"203 000", "18 000"}));
    EXPECT_EQ(textsOf(pages, "L_sbevetel"), Texts{"38 000"});
    EXPECT_EQ(textsOf(pages, "L_skiadas"), Texts{"32 000"});
    // The totals add up the two groups: 205 000 + 10 000 = 215 000 opening, and with 38 000 - 32
    // 000 = 6 000 of turnover the closing is 221 000.
    EXPECT_EQ(textsOf(pages, "L_snyito"), Texts{"215 000"});
    EXPECT_EQ(textsOf(pages, "L_sforgalom"), Texts{"6 000"});
    EXPECT_EQ(textsOf(pages, "L_szaro"), Texts{"221 000"});
    EXPECT_TRUE(textsOf(pages, "qrl_afa").empty()) << "the VAT band is off";
    EXPECT_EQ(test::overlappingTexts(pages), Texts{});
    EXPECT_TRUE(messages.empty());
}

TEST_F(CashBookLayoutTest, ACancelledVoucherAndItsCancellingOneCancelOut) {
    const std::string cancelled = payNewDocument({.amount = 7000, .date = "2026.05.04"});
    // The cancelling voucher draws the next receipt number after 2600003, while the payment below
    // takes 2600003 from the payments counter.
    EXPECT_EQ(cancelCash("PP+", cancelled), "2600004");
    payNewDocument({.kind = "PP-", .amount = 1500, .date = "2026.05.06"});
    const report::PreparedReport pages = prepared("2026.05.01", "2026.05.31", "1").prepare();
    // The suffix /X marks the cancelled voucher and /S the one cancelling it. Both stay in the
    // list.
    EXPECT_EQ(textsOf(pages, "qrdb_pbizonylat"), (Texts{"2600003 /X", "2600004 /S", "2600003"}));
    EXPECT_EQ(textsOf(pages, "L_bevetel"), (Texts{"7 000", "-7 000", "0"}));
    // Before May: 200 000 + 5 000 + 30 000 - 12 000 - 20 000.
    EXPECT_EQ(textsOf(pages, "L_nyito"), Texts{"203 000"});
    // The cancelling row is a negative receipt, not a payment, so receipts come to 7 000 - 7 000 =
    // 0 and payments hold only the 1 500.
    EXPECT_EQ(textsOf(pages, "L_gbevetel"), Texts{"0"});
    EXPECT_EQ(textsOf(pages, "L_gkiadas"), Texts{"1 500"});
    EXPECT_EQ(textsOf(pages, "L_gzaro"), Texts{"201 500"});
    // With a single desk the grand totals repeat its group: 203 000 - 1 500 = 201 500.
    EXPECT_EQ(textsOf(pages, "L_snyito"), Texts{"203 000"});
    EXPECT_EQ(textsOf(pages, "L_szaro"), Texts{"201 500"});
    EXPECT_EQ(textsOf(pages, "L_hivparam"),
              Texts{" Időszak: 2026.05.01 - 2026.05.31       Pénztár: 1 Házipénztár HUF"});
}

TEST_F(CashBookLayoutTest, AnEmptyStartDateOpensAtTheDesksOpeningBalance) {
    // With no dates the receipt of 8 000 lies inside the period, so it is part of the turnover and
    // not of the opening balance.
    TQR_PPegyenleg& layout = prepared("", "", "2");
    layout.prepare();
    // A second run (the print after the preview) starts its sums again.
    const report::PreparedReport pages = layout.prepare();
    EXPECT_EQ(textsOf(pages, "L_nyito"), Texts{"10 000"});
    EXPECT_EQ(textsOf(pages, "L_gzaro"), Texts{"18 000"});
    EXPECT_EQ(textsOf(pages, "L_snyito"), Texts{"10 000"});
    EXPECT_EQ(textsOf(pages, "L_szaro"), Texts{"18 000"});
}

TEST_F(CashBookLayoutTest, TheHeaderNamesTheUserAndLeavesTheLogoOutOnADotMatrixPrinter) {
    const std::string logo = (dir / "logo.png").string();
    // QImage leaves its pixels uninitialised, so the picture is filled before it is saved as a
    // real file for the layout to load.
    QImage picture(30, 10, QImage::Format_RGB32);
    picture.fill(Qt::red);
    picture.save(QString::fromStdString(logo));
    td.LogoPictureFile = logo;
    for (bool matrix : {false, true}) {
        td.MatrixPrinting = matrix;
        const report::PreparedReport pages = prepared("2026.03.01", "", "1").prepare();
        EXPECT_EQ(textsOf(pages, "qrl_vkivolt"), Texts{"Kiss Adminisztrátor"});
        // The count covers all pictures on the page, so the expected 1 also means that the logo is
        // the only one.
        EXPECT_EQ(pictureCount(pages), matrix ? 0u : 1u) << matrix;
    }
}

TEST_F(CashBookLayoutTest, TheEntrysPeriodListIsOneDeskWithoutTheVatBand) {
    // Switched on beforehand, so the empty qrl_afa below proves that the period list turns the
    // band off itself.
    CashBookLayout(td).ShowVatBand = true;
    const report::PreparedReport pages =
        PrepareCashPeriodList(td, "2026.03.01", "", "1", "1 Házipénztár HUF")->prepare();
    EXPECT_EQ(textsOf(pages, "qrs_cim"), Texts{"Időszaki pénztár lista"});
    // A missing end date prints as an empty date mask with its dots, and the period stays open to
    // the end.
    EXPECT_EQ(textsOf(pages, "L_hivparam"),
              Texts{" Időszak: 2026.03.01 -     .  .           Pénztár: 1 Házipénztár HUF"});
    EXPECT_EQ(textsOf(pages, "qrdb_pbizonylat"), (Texts{"2600002", "2600001", "2600002"}));
    EXPECT_EQ(textsOf(pages, "L_nyito"), Texts{"205 000"});
    EXPECT_EQ(textsOf(pages, "L_gzaro"), Texts{"203 000"});
    EXPECT_TRUE(textsOf(pages, "qrl_afa").empty());
}

// The entry's period list of a desk the user may not work with is refused, not previewed.
TEST_F(CashBookLayoutTest, TheEntrysPeriodListOfAnotherDeskIsRefused) {
    td.CashDeskPerUser = true;
    td.UserCashDesk = "2";
    EXPECT_EQ(PrepareCashPeriodList(td, "2026.03.01", "", "1", "1 Házipénztár HUF"), nullptr);
    EXPECT_EQ(messages, Texts{std::string(kCashBookNoRightText) + "\nPénztár: 1"});
    // The refusal comes before the query is opened, so no rows of the other desk are left loaded
    // in the layout.
    EXPECT_FALSE(CashBookLayout(td).q_penzugy.Active());
    td.CashDeskPerUser = false;
}

TEST_F(CashBookLayoutTest, TheDesksOfferedFollowTheUsersDesk) {
    struct Case {
        const char* name;
        bool perUser;
        const char* userDesk;
        Texts desks;
        bool allDesksEnabled;
        bool noRightShown;
        // Index of the desk preselected in the combo box, -1 when the user still has to choose.
        int chosen;
    };
    const Case cases[] = {
        {"no restriction", false, "", {"1", "2", "E"}, true, false, -1},
        {"every desk", true, "*", {"1", "2", "E"}, true, false, -1},
        {"one desk, chosen at once", true, "2", {"2"}, false, false, 0},
        {"no desk while others have one", true, "", {}, false, true, -1},
    };
    // One form serves all the cases, so this also checks that a new show replaces the desks of the
    // previous one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        td.CashDeskPerUser = c.perUser;
        td.UserCashDesk = c.userDesk;
        // The user's restriction is set before this call, because the offer of desks is settled
        // when the form is shown.
        form.showNonModal();
        Texts desks;
        for (const CashDesk& desk : form.Desks()) desks.push_back(desk.Kod);
        EXPECT_EQ(desks, c.desks);
        EXPECT_EQ(form.cbx_penztar->count(), static_cast<int>(c.desks.size()));
        EXPECT_EQ(form.CB_osszes->isEnabled(), c.allDesksEnabled);
        EXPECT_FALSE(form.CB_osszes->isChecked());
        EXPECT_EQ(!form.l_tilosap->isHidden(), c.noRightShown);
        EXPECT_EQ(form.cbx_penztar->currentIndex(), c.chosen);
        // The proposed start is the first day of the current month: 2026.03.17 gives 2026.03.01.
        EXPECT_EQ(ui::utf8(form.E_TOL->text()), "2026.03.01");
        form.close();
    }
}

TEST_F(CashBookLayoutTest, TheButtonsPreviewPrintAndExportOrAskForADesk) {
    form.showNonModal();
    form.E_TOL->setText("2026.03.01");
    // Neither a desk nor the all-desks box is chosen yet, so the click ends in the question.
    form.B_KEPERNYO->click();
    EXPECT_EQ(messages, Texts{"Ha nem az összes pénztár kell, akkor válasszon ki egyet!"});

    // "Táblázatba": the rows to the export, the user naming the file.
    struct Exported {
        // The starting values differ from what the export should deliver, so the checks below fail
        // if it is never called.
        int rows = -1;
        std::string fileName = "-";
        bool askName = false;
    } exported;
    core::DataExportServicesInstallation exporter(
        {.ExportDataSet =
             [&](db::Dataset& rows, const std::string& fileName, bool askName, bool, bool,
                 std::string&) {
                 exported = {rows.RecordCount(), fileName, askName};
             },
         .ExportDataSetToExcel = {}});
    form.CB_osszes->click();
    EXPECT_TRUE(form.cbx_penztar->isHidden());
    form.B_TABLA->click();
    // Three rows of desk 1 and one of desk 2, the same as in the printed book.
    EXPECT_EQ(exported.rows, 4);
    EXPECT_EQ(exported.fileName, "");
    EXPECT_TRUE(exported.askName);

    // "Nyomtatóra": the book printed into a file set as the printer's output.
    const auto pdf = dir / "penztar.pdf";
    // The button prints through this same layout's printer, so the output file has to be set
    // before the click.
    QPrinter& printer = CashBookLayout(td).printer().printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf.string()));
    form.B_NYOMTAT->click();
    const std::string text = test::pdfText(pdf);
    for (const char* expected : {"Pénztári egyenleg", "Forintpénztárak összesen", "221 000",
                                 "Kiss Adminisztrátor", "2600002"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    // Still only the question from the first click: neither the export nor the print added a
    // message.
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(CashBookLayoutTest, TheCalendarSetsTheDates) {
    test::ScriptedDialogs dialogs;
    // The answers are used up in this order, so the start date's button must be clicked first.
    dialogs.date("2026.02.01").date("2026.02.28");
    form.showNonModal();
    form.b_naptartol->click();
    form.b_naptarig->click();
    EXPECT_EQ(ui::utf8(form.E_TOL->text()), "2026.02.01");
    EXPECT_EQ(ui::utf8(form.E_IG->text()), "2026.02.28");
    EXPECT_TRUE(dialogs.finished());
}

}  // namespace
}  // namespace zerib::finance
