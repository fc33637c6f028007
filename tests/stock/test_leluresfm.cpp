// The stocktaking preparation window offscreen, opened from its main-menu item: a count
// started, its tickets previewed and read back from a PDF, and the restart question.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <string>
#include <vector>

#include "core/altproc.h"
#include "core/ui/formcatalog.h"
#include "core/ui/zeribmainfm.h"
#include "pdftext.h"
#include "platform/report/pdfexport.h"
#include "platform/report/preview.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/events.h"
#include "platform/ui/radiogroup.h"
#include "stock/lelures.h"
#include "stock/ui/leluresfm.h"
#include "stock/ui/qr_lelures.h"
#include "stock/ui/qr_leluresiv.h"
#include "stockfixture.h"
#include "tempdir.h"
#include "uitest.h"
#include "reporttexts.h"

namespace zerib::test {
namespace {

using Lines = std::vector<std::string>;

// Drives the window as a user would and then checks what it left behind. A test opens the form
// through the main menu item and leaves the warehouse edit so that the form loads its parameters.
// It then presses b_indul, and closePreviews counts and closes the preview. Results are read back
// from LELVEZ and LELTAR and from a PDF exported from the form's own layouts.
class StocktakingSheetsFormTest : public StockTest {
  protected:
    // The application object has to exist before the first widget, and the form class has to be
    // registered before a menu item can open it by name.
    StocktakingSheetsFormTest() {
        uiApplication();
        ui::forms().clear();
        core::RegisterFormClass<stock::Tleluresfm>("Tleluresfm");
        td.LoginUserCode = "ADM";
    }
    ~StocktakingSheetsFormTest() override {
        for (ui::Form* form : ui::forms().forms()) form->hide();
        ui::forms().clear();
    }

    // The form is looked up after the click and not created here, so a menu item that opens
    // nothing fails the test.
    stock::Tleluresfm& openFromMainMenu() {
        ui::forms().get<core::Tzeribmainfm>(td).MenuItemClick("Leltrelksztsresbizonylatoknyomtsa1");
        auto* form = dynamic_cast<stock::Tleluresfm*>(core::ExistingFormOfClass("Tleluresfm"));
        EXPECT_NE(form, nullptr);
        EXPECT_TRUE(form && form->isVisible());
        showActive(form);
        return *form;
    }
    // The type is the class the test needs: panels checked for visibility are asked for as plain
    // QWidget.
    template <class T>
    T* control(stock::Tleluresfm& form, const char* name) {
        T* found = ui::findControl<T>(&form, name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Types the code and leaves the edit, as the user does.
    void chooseWarehouse(stock::Tleluresfm& form, const std::string& code) {
        auto* edit = control<QLineEdit>(form, "E_RAKTAR");
        // The edit needs the focus first, otherwise moving it to the grid would not count as
        // leaving the edit.
        edit->setFocus();
        edit->setText(QString::fromStdString(code));
        ui::takeFocus(control<ui::DBGrid>(form, "DBGrid1"));
    }
    // Closes every preview window as soon as it shows, so a modal preview returns.
    void closePreviews() {
        // The zero timer fires once, in the next event loop that runs, which is the modal
        // preview's own. It must therefore be armed before each click that opens a preview.
        QTimer::singleShot(0, [this] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* p = qobject_cast<report::PreviewWindow*>(w); p && p->isVisible()) {
                    ++previews;
                    p->close();
                }
        });
    }
    // Gives one text per LELVEZ row of the warehouse, such as "N L 5", and an empty list when
    // there is none. The COALESCE matters because joining a null in SQL would make the whole text
    // null.
    Lines countRow(const std::string& warehouse) {
        return column(
            "SELECT ALLAPOT || ' ' || TIPUS || ' ' || COALESCE(SORSZAMIG, -1) FROM "
            "LELVEZ WHERE RAKTAR = '" +
            warehouse + "'");
    }

    TempDir dir;
    int previews = 0;
};

TEST_F(StocktakingSheetsFormTest, ANewCountPrintsItsTicketsFromTheMenuItem) {
    stock::Tleluresfm& form = openFromMainMenu();
    EXPECT_EQ(form.caption(), "Leltár előkészítés (üres bizonylatok nyomtása)");
    EXPECT_FALSE(control<QWidget>(form, "p_parameter")->isVisible());
    chooseWarehouse(form, "1");
    EXPECT_EQ(control<QLabel>(form, "L_RAKTARNEV")->text(), "Főraktár");
    EXPECT_TRUE(control<QWidget>(form, "p_parameter")->isVisible());
    EXPECT_FALSE(control<QWidget>(form, "p_ujra")->isVisible());
    // The default dates follow today's year: in 2026 the cut-off would be 2026.12.31 and the
    // ticket date 2027.01.02.
    const std::string year = core::TodayText().substr(0, 4);
    EXPECT_EQ(control<QLineEdit>(form, "E_FORDULONAP")->text().toStdString(), year + ".12.31");
    EXPECT_EQ(control<QLineEdit>(form, "E_KELT")->text().toStdString(),
              std::to_string(std::stoi(year) + 1) + ".01.02");
    EXPECT_EQ(control<QLineEdit>(form, "E_SZAMOLAS")->text(), "1");
    EXPECT_EQ(control<ui::RadioGroup>(form, "rg_tipus")->itemIndex(), 1);
    EXPECT_EQ(control<ui::RadioGroup>(form, "rg_sorrend")->itemIndex(), 0);
    EXPECT_EQ(control<ui::RadioGroup>(form, "rg_cikkek")->itemIndex(), 1);

    // Enter moves on to the next control.
    auto* ticketDate = control<QLineEdit>(form, "E_KELT");
    ticketDate->setFocus();
    QTest::keyClick(ticketDate, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), control<QLineEdit>(form, "E_URES"));

    // Index 0 stores kind L, as the row check below shows. The default index 1 stores kind A,
    // which CountSheetsOnA4 relies on.
    control<ui::RadioGroup>(form, "rg_tipus")->setItemIndex(0);
    control<QLineEdit>(form, "E_URES")->setText("1");
    QApplication::processEvents();
    saveImage(&form, "leluresfm");
    closePreviews();
    control<QPushButton>(form, "b_indul")->click();
    EXPECT_EQ(previews, 1);
    // The last number kept in LELVEZ and the number of rows in the ticket query must agree, here
    // both 5.
    EXPECT_EQ(countRow("1"), Lines{"N L 5"});
    EXPECT_EQ(form.q_lelures.RecordCount(), 5);

    const std::filesystem::path pdf = dir.path() / "lelures.pdf";
    // An assertion that stops the test, since the text checks below read the file it writes.
    ASSERT_EQ(report::exportPdf(form.TicketLayout(), pdf), report::RunResult::Completed);
    const std::string text = squeezedText(pdfText(pdf));
    for (const char* expected :
         {"Leltárjegy tőpéldány", "Leltárfelvételi ellenőrző jegy", "Leltárfelvételi jegy",
          "Cikkcsop.:", "Cikkcsoport:", "Fordulónap:", "Mennyiség", "Kelt:", "Számláló",
          "Adatrögzítő", "Ellenőr", "Csavarhúzó készlet", "Főraktár", "Szerszámok"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    EXPECT_NE(text.find(form.q_lelures.FieldByName("BIZONYLAT").AsString()), std::string::npos);
    // Leaves a picture of the first page for viewing; the result of the command is not checked.
    commandOutput("pdftoppm -png -r 50 -f 1 -l 1 " + pdf.string() + " /tmp/zerib-ui/lelures");

    // Escape leaves through "&Vissza".
    QTest::keyClick(control<QLineEdit>(form, "E_URES"), Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
}

// Prepares a count without the window, marks it printed, and then opens the window once for each
// answer to the restart question.
TEST_F(StocktakingSheetsFormTest, AStartedCountIsClosedStartedAgainOrContinued) {
    stock::PreparationRequest first;
    // Cut-off, counting number and order differ from the window's defaults, so the continuing case
    // can tell loaded values from fresh ones.
    first.warehouse = "1";
    first.kind = 'L';
    first.cutoffDate = td.WorkingYear + ".06.30";
    first.emptyWanted = "1";
    first.countTimes = "2";
    first.order = 2;
    const stock::PreparationResult made = stock::RunPreparation(td, first);
    stock::MarkCountPrinted(td, "1", 'L', made.firstNumber, made.lastNumber);
    const Lines tickets = column("SELECT BIZONYLAT FROM LELTAR ORDER BY BIZONYLAT");

    struct Case {
        const char* name;
        int answer;
    };
    // The order matters: "Nem" changes nothing, continuing only shows the stored values and is
    // closed without a run, and starting from empty deletes the count, so it has to come last.
    for (const Case& c : {Case{"Nem", 0}, Case{"Igen, de az eddigi adatok megmaradnak", 2},
                          Case{"Igen, üresből indulunk", 1}}) {
        SCOPED_TRACE(c.name);
        stock::Tleluresfm& form = openFromMainMenu();
        // Both lists are set before the warehouse is chosen, because the question comes up as the
        // edit is left. Clearing the old questions lets the size check below count this round
        // alone.
        questions.clear();
        answers = {c.answer};
        chooseWarehouse(form, "1");
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_EQ(questions[0],
                  "A 1 raktár leltárának feldolgozása már elkezdődött.\nAz állapota: ki van "
                  "nyomtatva.\nElindítja újból?");
        // Refusing closes the window and keeps the LELVEZ row and every ticket number.
        if (c.answer == 0) {
            EXPECT_FALSE(form.isVisible());
            EXPECT_EQ(countRow("1"), Lines{"N L 5"});
            EXPECT_EQ(column("SELECT BIZONYLAT FROM LELTAR ORDER BY BIZONYLAT"), tickets);
        } else if (c.answer == 2) {
            EXPECT_TRUE(control<QWidget>(form, "p_ujra")->isVisible());
            EXPECT_EQ(control<QLineEdit>(form, "E_URES")->text(), "1");
            EXPECT_EQ(control<QLineEdit>(form, "E_FORDULONAP")->text().toStdString(),
                      td.WorkingYear + ".06.30");
            // A continued count keeps its cut-off date, so the edit is locked; starting from empty
            // unlocks it again.
            EXPECT_FALSE(control<QLineEdit>(form, "E_FORDULONAP")->isEnabled());
            // Two days after the stored cut-off: 06.30 gives 07.02, just as 12.31 gives 01.02 for
            // a new count.
            EXPECT_EQ(control<QLineEdit>(form, "E_KELT")->text().toStdString(),
                      td.WorkingYear + ".07.02");
            EXPECT_EQ(control<QLineEdit>(form, "E_SZAMOLAS")->text(), "2");
            EXPECT_EQ(control<ui::RadioGroup>(form, "rg_sorrend")->itemIndex(), 2);
            EXPECT_EQ(control<ui::RadioGroup>(form, "rg_tipus")->itemIndex(), 0);
            // Closed here so that the next round's menu click has to show the window again.
            form.close();
        } else {
            // Starting from empty removes the LELVEZ row and the tickets, and the window then
            // looks as it does for a new count.
            EXPECT_TRUE(countRow("1").empty());
            EXPECT_TRUE(column("SELECT BIZONYLAT FROM LELTAR").empty());
            EXPECT_FALSE(control<QWidget>(form, "p_ujra")->isVisible());
            EXPECT_EQ(control<QLineEdit>(form, "E_URES")->text(), "");
            EXPECT_TRUE(control<QLineEdit>(form, "E_FORDULONAP")->isEnabled());
        }
    }
}

// Leaves the kind at its default, so the run makes count sheets and the PDF comes from SheetLayout
// instead of TicketLayout.
TEST_F(StocktakingSheetsFormTest, CountSheetsOnA4) {
    stock::Tleluresfm& form = openFromMainMenu();
    chooseWarehouse(form, "3");
    closePreviews();
    control<QPushButton>(form, "b_indul")->click();
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(countRow("3"), Lines{"N A 2"});
    const std::filesystem::path pdf = dir.path() / "leluresiv.pdf";
    ASSERT_EQ(report::exportPdf(form.SheetLayout(), pdf), report::RunResult::Completed);
    const std::string text = squeezedText(pdfText(pdf));
    for (const char* expected : {"Leltárfelvételi ív", "Raktár: 3", "Gyártói kód", "Sorszám",
                                 "Barkácsolók kézikönyve", ".................."})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    commandOutput("pdftoppm -png -r 50 -f 1 -l 1 " + pdf.string() + " /tmp/zerib-ui/leluresiv");
}

}  // namespace
}  // namespace zerib::test
