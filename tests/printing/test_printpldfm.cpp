// The print dialog and the print routine on the demo company: copies printed to PDF files
// through the layouts' printers and counted in FORGFEJ, previews that count nothing, the cash
// voucher after the last copy, the dot-matrix confirmation loop, the quote question, the
// message for an unhandled type, the options kept between showings and the printer set-up.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <thread>

#include "core/apphooks.h"
#include "core/dat.h"
#include "core/usermessage.h"
#include "documents/docprinting.h"
#include "layoutfixture.h"
#include "pdftext.h"
#include "platform/report/preview.h"
#include "platform/report/reportprinter.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/qtext.h"
#include "printing/copycounter.h"
#include "printing/ui/matrixfm.h"
#include "printing/ui/printingregistration.h"
#include "printing/ui/printpldfm.h"
#include "printing/ui/qr_vkom.h"
#include "printing/voucherprint.h"
#include "scripteddialogs.h"
#include "uitest.h"

namespace zerib::printing {
namespace {

using Kind = test::ScriptedDialogs::Kind;

class PrintDialogTest : public test::LayoutFixture {
  protected:
    PrintDialogTest() {
        matrix.create();
        td.MatrixPort = (dir / "lpt1.prn").string();
        matrix.Builders[MatrixBuilder::Invoice] = [this](Tmatrixfm& f) {
            ++matrixRuns;
            f.Text.ScreenLines = {"SZAMLA " + f.Text.DocNumber};
        };
        form.create();
        InstallDocumentPrinting(form);
    }

    // A stored document as this program stores it, with one line.
    void store(const std::string& type, const std::string& number,
               const std::string& version = "5.7.11.7", const std::string& currency = {}) {
        test::insertDocument(td, {.type = type, .number = number, .printCount = 0},
                             {{.quantity = 2, .netPrice = 100}});
        exec("UPDATE FORGFEJ SET VERSION = '" + version + "', DEVIZANEM = '" + currency +
             "' WHERE TIPUS = '" + type + "' AND BIZONYLAT = '" + number + "'");
    }

    // The cash receipt that settles the document; the company prints its voucher.
    void settleByCash(const std::string& type, const std::string& number) {
        exec(
            "INSERT INTO PENZUGY (PTIPUS, PBIZONYLAT, FTIPUS, FBIZONYLAT, SZEMETKE, PENZTARKOD) "
            "VALUES ('PP+', 'P000077', '" +
            type + "', '" + number + "', 1, '1')");
        exec("UPDATE CEG SET PENZTARAUT = 'I', SZAMLAPBIZ = 'I'");
        core::Td::ReopenQuery(td.q_ceg);
    }

    void setEdition(const std::string& edition) {
        exec("UPDATE CEG SET KOD = '" + edition + "'");
        core::Td::ReopenQuery(td.q_ceg);
    }

    // The layout's printer writes a PDF file in place of the printer.
    std::filesystem::path toPdf(const std::string& className) {
        DocumentLayout* layout = form.dispatcher().layouts().layout(className);
        EXPECT_NE(layout, nullptr) << className;
        const std::filesystem::path pdf = dir / (className + ".pdf");
        QPrinter& printer = layout->printer().printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf.string()));
        return pdf;
    }

    // Closes every preview window as soon as it shows, so a modal preview returns.
    void closePreviews() {
        QTimer::singleShot(0, [this] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* p = qobject_cast<report::PreviewWindow*>(w); p && p->isVisible()) {
                    ++previews;
                    p->close();
                }
        });
    }

    int storedCount(const std::string& type, const std::string& number) {
        return printCounts(type, number).back();
    }

    test::ScriptedDialogs dialogs;
    // The program's question dialog and message box, here answered by the script.
    core::ChoiceAskerInstallation asker{
        [](const std::string& message, int kind, const core::TmsgButtons& buttons) {
            return ui::dialogs().askChoice(message, kind, buttons);
        }};
    core::MessageSinkInstallation sink{
        [](const std::string& text) { ui::dialogs().showMessage(text); }};
    Tmatrixfm matrix{td};
    Tprintpldfm form{td, [this]() -> Tmatrixfm& { return matrix; }};
    int matrixRuns = 0;
    int previews = 0;
};

TEST_F(PrintDialogTest, StoresPrintOfferPrintsThreeCopiesAndTheVoucherAfterTheLast) {
    store("EBN", "E000101");
    settleByCash("EBN", "E000101");
    const std::filesystem::path pdf = toPdf("Tqrszamla3");
    std::vector<int> countsAtVoucher;
    CashVoucherInstallation voucher(
        {.EnsureEntryForm = {},
         .PrintCashVoucher = [&](core::Td&, const std::string& type, const std::string& number,
                                 const std::string& desk, bool print) {
             EXPECT_EQ(type + " " + number + " " + desk, "PP+ P000077 1");
             EXPECT_TRUE(print);
             countsAtVoucher.push_back(storedCount("EBN", "E000101"));
         }});
    test::whenModalShown<Tprintpldfm>([this](Tprintpldfm* shown) {
        EXPECT_EQ(shown->caption(), "Bizonylat nyomtatása");
        EXPECT_EQ(shown->b_nyomtat->text(), "Nyomtatás");
        EXPECT_EQ(shown->l_tip->text(), "EBN");
        EXPECT_TRUE(shown->p_penztar->isVisible());
        EXPECT_TRUE(shown->cb_penztarbiz->isChecked());
        EXPECT_EQ(shown->l_pbizonylat->text(), "P000077");
        EXPECT_FALSE(shown->p_ar->isVisible());
        EXPECT_EQ(shown->e_pld->text(), "2");  // neither the customer nor the company sets it
        QCoreApplication::processEvents();     // the window takes its new size
        test::saveImage(shown, "printpldfm_ebn");
        shown->e_pld->setText("3");
        shown->b_nyomtat->click();
    });
    EXPECT_EQ(documents::ShowPrintDialog(td, "EBN", "E000101", 1, false), 3);
    EXPECT_EQ(form.PrintedDocVersion(), "5.7.11.7");
    EXPECT_EQ(storedCount("EBN", "E000101"), 3);
    EXPECT_EQ(countsAtVoucher, std::vector<int>{3});
    const std::string printed = test::squeezed(test::pdfText(pdf));
    EXPECT_NE(printed.find("Fizetendő összesen:"), std::string::npos) << printed;
    // Closing the dialog hides the voucher box and lets the cash item go.
    EXPECT_FALSE(form.cb_penztarbiz->isVisibleTo(form.p_penztar));
    EXPECT_FALSE(td.q_penzugy.Active());
}

TEST_F(PrintDialogTest, APreviewCountsNothingAndPrintsNoVoucher) {
    store("EBN", "E000102");
    settleByCash("EBN", "E000102");
    form.penztarbizkeres("EBN", "E000102");
    ASSERT_TRUE(form.cb_penztarbiz->isChecked());
    const std::size_t vouchers = UnregisteredVoucherCalls().size();
    closePreviews();
    form.CopyCount = 1;
    EXPECT_EQ(documents::PrintDocument(td, "EBN", "E000102", true), 1);
    EXPECT_EQ(previews, 1);
    EXPECT_TRUE(form.PreviewOnly);
    EXPECT_EQ(storedCount("EBN", "E000102"), 0);
    EXPECT_EQ(UnregisteredVoucherCalls().size(), vouchers);

    // Printed without finance's routine, the voucher call is recorded and nothing else.
    toPdf("Tqrszamla3");
    EXPECT_EQ(form.PrintDocument("EBN", "E000102", false, 0), 1);
    EXPECT_EQ(storedCount("EBN", "E000102"), 1);
    ASSERT_EQ(UnregisteredVoucherCalls().size(), vouchers + 1);
    EXPECT_EQ(UnregisteredVoucherCalls().back(), "PP+ P000077 1 print");

    // Once the dialog let the cash item go, the box still checked prints no voucher.
    td.q_penzugy.Close();
    form.PrintDocument("EBN", "E000102", false, 0);
    EXPECT_EQ(storedCount("EBN", "E000102"), 2);
    EXPECT_EQ(UnregisteredVoucherCalls().size(), vouchers + 1);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(form.PrintDocument("", "E000102", false, 0), -1);
}

TEST_F(PrintDialogTest, CopiesBoxAndThePreviewFromTheMenu) {
    store("EBN", "E000107");
    td.MatrixPrinting = true;
    test::whenModalShown<Tprintpldfm>([](Tprintpldfm* shown) {
        EXPECT_EQ(shown->e_pld->text(), "1");  // dot-matrix printing offers one copy
        shown->b_plus->click();
        shown->b_plus->click();
        shown->b_minus->click();
        EXPECT_EQ(shown->e_pld->text(), "2");
        shown->Kpernyre1->trigger();
    });
    EXPECT_EQ(documents::ShowPrintDialog(td, "EBN", "E000107", 1, false), 0);
    matrix.close();
    td.MatrixPrinting = false;
    EXPECT_EQ(matrixRuns, 1);  // shown on the screen, no question asked
    EXPECT_TRUE(form.PreviewOnly);
    EXPECT_EQ(form.CopyCount, 2);
    EXPECT_EQ(storedCount("EBN", "E000107"), 0);

    // A copies box without digits prints nothing; "-" stops at 0.
    test::whenModalShown<Tprintpldfm>([](Tprintpldfm* shown) {
        EXPECT_EQ(shown->b_nyomtat->text(), "Nyomtatás");
        shown->e_pld->setText("0");
        shown->b_minus->click();
        EXPECT_EQ(shown->e_pld->text(), "0");
        shown->e_pld->setText("x");
        shown->b_nyomtat->click();
    });
    EXPECT_EQ(documents::ShowPrintDialog(td, "EBN", "E000107", 1, false), 0);
    EXPECT_EQ(form.CopyCount, -1);
    EXPECT_EQ(storedCount("EBN", "E000107"), 0);
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(PrintDialogTest, OlderDocumentsPrintThroughTheirOwnLayout) {
    store("EBN", "E000103", "5.7.8.99");
    const std::filesystem::path pdf = toPdf("Tqrszamla");
    form.CopyCount = 1;
    form.PrintDocument("EBN", "E000103", false, 1);
    EXPECT_EQ(form.PrintedDocVersion(), "5.7.8.99");
    EXPECT_EQ(storedCount("EBN", "E000103"), 1);
    EXPECT_TRUE(std::filesystem::exists(pdf));
}

TEST_F(PrintDialogTest, DotMatrixPrintRepeatsUntilConfirmedAndCountsOnce) {
    store("EBN", "E000104");
    td.MatrixPrinting = true;
    dialogs.choice(1).choice(0);
    form.CopyCount = 1;
    form.PrintDocument("EBN", "E000104", false, 1);
    td.MatrixPrinting = false;
    EXPECT_EQ(matrixRuns, 2);
    EXPECT_EQ(storedCount("EBN", "E000104"), 1);
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(dialogs.shown()[0].text, "Sikeres volt a nyomtatás?");
    EXPECT_TRUE(std::filesystem::exists(dir / "lpt1.prn"));
}

TEST_F(PrintDialogTest, QuoteQuestionIsAskedForEveryCopy) {
    store("EBA", "A000001");
    td.QuoteWithPictures = "I";
    td.QuoteWithDescriptions = "";
    const std::filesystem::path plain = toPdf("Tqrvarajanl");
    const std::filesystem::path pictures = toPdf("Tqrvarajanlp");
    dialogs.choice(0).choice(1);
    form.CopyCount = 2;
    form.PrintDocument("EBA", "A000001", false, 1);
    ASSERT_EQ(dialogs.shown().size(), 2u);
    for (const auto& shown : dialogs.shown()) {
        EXPECT_EQ(shown.text, "A megjelenítési forma?");
        EXPECT_EQ(shown.buttons.size(), 2u);
    }
    EXPECT_TRUE(std::filesystem::exists(plain));
    EXPECT_TRUE(std::filesystem::exists(pictures));

    td.QuoteWithDescriptions = "I";
    const std::filesystem::path pdf = toPdf("Tqrvarajanlpl");
    dialogs.choice(2);
    form.CopyCount = 1;
    form.PrintDocument("EBA", "A000001", false, 1);
    EXPECT_EQ(dialogs.shown().back().buttons.size(), 3u);
    EXPECT_NE(test::squeezed(test::pdfText(pdf)).find("A000001 / 1"), std::string::npos);
    EXPECT_EQ(storedCount("EBA", "A000001"), 0);  // quotes count no copies
}

TEST_F(PrintDialogTest, UnhandledTypeIsToldOncePerCopyAndEdiIsSkipped) {
    store("PP+", "P000001");
    const std::string told =
        "Szóljon annak a hüje programozónak,\rhogy a bizonylat nyomtatást tegye bele a PP+ esetére";
    dialogs.message(told).message(told);
    form.CopyCount = 2;
    EXPECT_EQ(form.PrintDocument("PP+", "P000001", false, 1), 2);
    EXPECT_EQ(dialogs.shown().size(), 2u);
    store("EDI", "D000001");
    form.PrintDocument("EDI", "D000001", false, 1);
    EXPECT_EQ(dialogs.shown().size(), 2u);
}

TEST_F(PrintDialogTest, CountingFollowsTheLayoutStandingIn) {
    // The picking list counts the printed version only, the transfer every version.
    store("EBF", "F000001");
    test::insertDocument(td, {.type = "EBF", .number = "F000001", .version = 2, .printCount = 0},
                         {{.quantity = 1}});
    setEdition("ULMB");
    toPdf("Tqrvkom");
    form.CopyCount = 1;
    form.PrintDocument("EBF", "F000001", false, 2);
    EXPECT_EQ(printCounts("EBF", "F000001"), (std::vector<int>{0, 1}));
    EXPECT_EQ(form.dispatcher().layouts().layout("Tqrvkom")->title, "Komissió lista");
    auto* vkom = dynamic_cast<Tqrvkom*>(form.dispatcher().layouts().layout("Tqrvkom"));
    ASSERT_NE(vkom, nullptr);
    EXPECT_EQ(vkom->DocVersion, 2);
    EXPECT_TRUE(vkom->ShowPrices);
}

// Two workstations print the same invoice at once. The other one has counted its copy and
// is still printing it when this one prints: this copy waits for it and its sheet shows the
// count with the other copy in, as a print after the other's shows it; both copies count.
TEST_F(PrintDialogTest, TwoDesksPrintingOneInvoiceAtOnceNeverPrintTheSameCopy) {
    td.PrintCopies = true;
    for (const char* number : {"E000120", "E000121"}) store("EBN", number, "5.7.8.99");
    core::Td other;
    other.db1.setSettings(database.settings());
    other.db1.connect();
    const std::filesystem::path pdf = toPdf("Tqrszamla");
    form.CopyCount = 1;
    const auto printed = [&](const std::string& number) {
        form.PrintDocument("EBN", number, false, 1);
        std::string text = test::squeezed(test::pdfText(pdf));
        for (std::size_t at = text.find(number); at != std::string::npos; at = text.find(number))
            text.replace(at, number.size(), "<number>");
        return text;
    };

    {
        CopyCounter desk(other);
        EXPECT_EQ(desk.claim("EBN", "E000121", 1).ofVersion, 1);
        desk.settle();
    }
    const std::string afterTheOther = printed("E000121");
    EXPECT_EQ(storedCount("EBN", "E000121"), 2);

    CopyCounter desk(other);
    EXPECT_EQ(desk.claim("EBN", "E000120", 1).ofVersion, 1);
    std::thread otherDesk([&desk] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        desk.settle();
    });
    std::string atTheSameTime;
    try {
        atTheSameTime = printed("E000120");
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
    }
    otherDesk.join();
    EXPECT_EQ(atTheSameTime, afterTheOther);
    EXPECT_EQ(storedCount("EBN", "E000120"), 2);
}

// The copy's count waits in a transaction of the session's connection between prints; a
// connection closed and opened again between two prints lets it go (the connection detaches,
// no attachment stays behind) and the next copy is counted on the new one.
TEST_F(PrintDialogTest, ACopyPrintedAfterTheConnectionWasOpenedAgainIsCountedToo) {
    store("EBN", "E000130", "5.7.8.99");
    toPdf("Tqrszamla");
    form.CopyCount = 1;
    db::Connection watcher("watcher");
    watcher.setSettings(database.settings());
    watcher.connect();
    const auto attachments = [&watcher] {
        return test::count(watcher,
                           "SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$SYSTEM_FLAG = 0 AND "
                           "MON$ATTACHMENT_ID <> CURRENT_CONNECTION");
    };
    const auto before = attachments();
    form.PrintDocument("EBN", "E000130", false, 1);
    EXPECT_EQ(storedCount("EBN", "E000130"), 1);
    td.db1.reconnect();
    EXPECT_EQ(attachments(), before);
    form.PrintDocument("EBN", "E000130", false, 1);
    EXPECT_EQ(storedCount("EBN", "E000130"), 2);
}

TEST_F(PrintDialogTest, SupplierCodePanelKeepsItsLastStateForOtherTypes) {
    store("BBS", "B000001");
    store("EBN", "E000105");
    const auto showAndLook = [this](const std::string& type, const std::string& number) {
        bool supplierCodes = false;
        test::whenModalShown<Tprintpldfm>([&supplierCodes](Tprintpldfm* shown) {
            supplierCodes = shown->p_szkod->isVisible();
            test::saveImage(shown, "printpldfm_" + ui::utf8(shown->l_tip->text()));
            EXPECT_TRUE(shown->p_ar->isVisible() == (shown->l_tip->text() == "BBS"));
            shown->b_vissza->click();
        });
        form.DocTypeCode = type;
        form.DocNumber = number;
        form.DocVersion = 1;
        form.showModal();
        EXPECT_EQ(form.CopyCount, 0);
        return supplierCodes;
    };
    EXPECT_TRUE(showAndLook("BBS", "B000001"));  // as the form was made
    EXPECT_FALSE(showAndLook("EBN", "E000105"));
    EXPECT_FALSE(showAndLook("BBS", "B000001"));
    setEdition("TOSKELD");
    EXPECT_TRUE(showAndLook("EBN", "E000105"));
    EXPECT_TRUE(showAndLook("BBS", "B000001"));
}

TEST_F(PrintDialogTest, PrinterSetUpKeepsTheChoiceInTheLayoutOrRefuses) {
    store("EBN", "E000106");
    form.DocTypeCode = "EBN";
    form.dispatcher().OpenHeader("EBN", "E000106", 1);
    dialogs.printerSetup(
        [](QPrinter& printer) { printer.setPageOrientation(QPageLayout::Landscape); });
    form.Nyomtatbelltsok1->trigger();
    EXPECT_EQ(form.dispatcher()
                  .layouts()
                  .layout("Tqrszamla3")
                  ->printer()
                  .printer()
                  .pageLayout()
                  .orientation(),
              QPageLayout::Landscape);

    form.DocTypeCode = "VBT";
    dialogs.message("Nem lehet beállítani a nyomtatót a VBT esetén");
    form.Nyomtatbelltsok1->trigger();

    td.QuoteWithPictures = "I";
    form.DocTypeCode = "EBA";
    dialogs.choice(0).printerSetup([](QPrinter&) {});
    form.Nyomtatbelltsok1->trigger();
    EXPECT_EQ(dialogs.shown()[2].text, "Képes ajánlat?");
    EXPECT_TRUE(dialogs.finished());
}

// "Nyomtatás" on a machine without a printer: every copy says why it cannot print and offers
// the preview or a PDF file; a file counts as the printed copy, the preview and "Mégse" count
// nothing, and "Mégse" ends the job. No failure reaches the error handler.
TEST_F(PrintDialogTest, WithoutAPrinterTheCopiesGoToPdfFilesOrThePreview) {
    report::SystemPrinterOverride noPrinter(false);
    store("EBN", "E000108");
    const std::filesystem::path pdf = dir / "E000108.pdf";
    const std::string question =
        "Ezen a gépen nincs nyomtató beállítva, ezért a nyomtatás nem indítható.\r"
        "Megnézzük a nyomtatási képen (onnan menthető is), vagy PDF fájlba mentjük?";
    dialogs.choice(1).saveFile(pdf.string()).choice(2);
    test::whenModalShown<Tprintpldfm>([](Tprintpldfm* shown) {
        shown->e_pld->setText("3");
        shown->b_nyomtat->click();
    });
    EXPECT_EQ(documents::ShowPrintDialog(td, "EBN", "E000108", 1, false), 3);
    EXPECT_TRUE(dialogs.finished());
    // The first copy went into the file, the second was not wanted, nor the third.
    EXPECT_EQ(storedCount("EBN", "E000108"), 1);
    const std::vector<test::ScriptedDialogs::Shown>& shown = dialogs.shown();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].kind, Kind::Choice);
    EXPECT_EQ(shown[0].text, question);
    EXPECT_EQ(shown[0].buttons,
              (std::vector<std::string>{"Nyomtatási kép", "PDF fájlba", "Mégse"}));
    EXPECT_EQ(shown[1].kind, Kind::SaveFile);
    EXPECT_EQ(shown[1].file.title, "Mentés PDF fájlba");
    EXPECT_EQ(shown[2].text, question);
    const std::string printed = test::squeezed(test::pdfText(pdf));
    EXPECT_NE(printed.find("Fizetendő összesen:"), std::string::npos) << printed;

    // The preview instead: it shows the copy, which counts only when printed from there.
    dialogs.choice(0);
    closePreviews();
    form.CopyCount = 1;
    EXPECT_EQ(form.PrintDocument("EBN", "E000108", false, 0), 1);
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(storedCount("EBN", "E000108"), 1);
    EXPECT_TRUE(reports.empty());
    for (const std::string& text : dialogs.texts())
        EXPECT_EQ(text.find("Win32"), std::string::npos) << text;
}

}  // namespace
}  // namespace zerib::printing
