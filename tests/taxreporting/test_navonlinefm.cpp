// The monitor form offscreen over folders the simulator filled.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/ui/formcatalog.h"
#include "core/ui/zeribmainfm.h"
#include "monitorfixture.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "taxreporting/navnaplo.h"
#include "taxreporting/ui/navonlinefm.h"

namespace zerib::test {
namespace {

namespace fs = std::filesystem;
using taxreporting::MonitorList;
using Outcome = SenderServiceSimulator::Outcome;

// Drives the monitor form by control name, the way a user would: pick an entry, press a button,
// read the labels and pages. The files and database rows behind it come from the base fixture and
// its simulated service.
class MonitorFormTest : public MonitorTest {
  protected:
    // Shows the form that the form registry holds for td and hands out a reference to it, so
    // closing it in a test does not end its life. Pending events are run first, so the controls
    // are read after the form has been shown.
    taxreporting::Tnavonlinefm& open() {
        auto& form = ui::forms().get<taxreporting::Tnavonlinefm>(td);
        form.showNonModal();
        QApplication::processEvents();
        return form;
    }
    template <class T>
    T* control(taxreporting::Tnavonlinefm& form, const char* name) {
        // The name must belong to a control of type T, because the helpers below use the result
        // without testing it.
        return ui::findControl<T>(&form, name);
    }
    std::string text(taxreporting::Tnavonlinefm& form, const char* name) {
        return control<QLabel>(form, name)->text().toStdString();
    }
    std::vector<std::string> items(taxreporting::Tnavonlinefm& form, const char* name) {
        std::vector<std::string> out;
        auto* list = control<QComboBox>(form, name);
        for (int i = 0; i < list->count(); ++i) out.push_back(list->itemText(i).toStdString());
        return out;
    }
    std::string page(taxreporting::Tnavonlinefm& form, const char* name) {
        return control<QPlainTextEdit>(form, name)->toPlainText().toStdString();
    }
    // Picks an entry as a user does. A failed ASSERT leaves just this helper, so the calling test
    // goes on with the old selection and reports further failures.
    void choose(taxreporting::Tnavonlinefm& form, const char* list, const std::string& entry) {
        auto* box = control<QComboBox>(form, list);
        const int index = box->findText(QString::fromStdString(entry));
        ASSERT_GE(index, 0) << entry;
        box->setCurrentIndex(index);
        // Qt sends activated for a user's choice, not for setCurrentIndex, so the signal is raised
        // by hand to make the form load the file.
        emit box->activated(index);
    }
    void click(taxreporting::Tnavonlinefm& form, const char* button) {
        // The click runs its handler before it returns, so the answer to a dialog the button opens
        // must be queued in dialogs beforehand.
        control<QPushButton>(form, button)->click();
    }
};

// The form made at start-up is the one the menu item shows, non-modal under the item's caption,
// and only while online reporting is on.
TEST_F(MonitorFormTest, TheMenuItemOpensTheMonitorWhileReportingIsOn) {
    // Fetched before the menu click, so that the form found afterwards can be compared with it by
    // address.
    auto& monitor = ui::forms().get<taxreporting::Tnavonlinefm>(td);
    auto& mainForm = ui::forms().get<core::Tzeribmainfm>(td);
    td.NavOnlineOn = false;
    mainForm.MenuItemClick("NAVonlinebekldttszmlk1");
    EXPECT_FALSE(monitor.isVisible());
    td.NavOnlineOn = true;
    mainForm.MenuItemClick("NAVonlinebekldttszmlk1");
    EXPECT_EQ(core::ExistingFormOfClass("Tnavonlinefm"), &monitor);
    EXPECT_TRUE(monitor.isVisible());
    EXPECT_FALSE(monitor.isShownModal());
    EXPECT_EQ(monitor.caption(), "NAV online beküldött számlák");
    EXPECT_EQ(text(monitor, "l_waitdb"), "0 db.");
    monitor.hide();
}

TEST_F(MonitorFormTest, TheRowsCountEachFolderAndThePagesShowTheChosenFile) {
    for (const char* number : {"P1", "P2", "P3", "P4"}) storedInvoice(number);
    // P1 to P4 go to the service here. The first three then get an outcome, P4 stays without a
    // final answer, and P5, stored after the pick-up, is still waiting: one invoice for each of
    // five rows.
    service.pickUp();
    service.finish("CREATE_P1", Outcome::Done);
    service.finish("CREATE_P2", Outcome::Bad,
                   {"ABORTED", "INVALID_CUSTOMER", "Hibás vevő", "ERROR"});
    service.finish("CREATE_P3", Outcome::BadTax);
    storedInvoice("P5");
    // Files left in the work folder: only the data files this system writes go to the service.
    for (const char* name : {"CREATE_1.XML", "create_2.xml", "EKAER.XML"})
        std::ofstream(work / name) << "<InvoiceData/>";

    auto& form = open();
    saveImage(&form, "navonlinefm");
    EXPECT_EQ(text(form, "l_badtaxdb"), "1 db.");
    // P5 and the two CREATE files that opening the form moved out of the work folder. The prefix
    // is matched in either case, and EKAER.XML stays behind.
    EXPECT_EQ(text(form, "l_waitdb"), "3 db.");
    EXPECT_EQ(text(form, "l_senddb"), "1 db.");
    EXPECT_EQ(text(form, "l_okdb"), "1 db.");
    EXPECT_EQ(text(form, "l_baddb"), "1 db.");
    EXPECT_EQ(text(form, "l_nincsxmldb"), "0 db.");
    // The entries carry no extension and sort by character code, so the lower-case name comes
    // after both upper-case ones.
    EXPECT_EQ(items(form, "cb_wait"),
              (std::vector<std::string>{"CREATE_1", "CREATE_P5", "create_2"}));
    EXPECT_EQ(items(form, "cb_send"), std::vector<std::string>{"CREATE_P4"});
    EXPECT_EQ(items(form, "cb_ok"), std::vector<std::string>{"CREATE_P1"});
    EXPECT_EQ(items(form, "cb_bad"), std::vector<std::string>{"CREATE_P2"});
    EXPECT_EQ(items(form, "cb_badtax"), std::vector<std::string>{"CREATE_P3"});
    EXPECT_TRUE(fs::exists(work / "EKAER.XML"));
    EXPECT_FALSE(fs::exists(work / "CREATE_1.XML"));
    EXPECT_FALSE(fs::exists(work / "create_2.xml"));

    // The pages date a file by its last change: the waiting data file's, the sent answer's.
    const auto lastChanged = [](const fs::path& path, const QDate& day) {
        QFile f(QString::fromStdString(path.string()));
        // Qt can set a file's time only while the file is open.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Noon keeps the date well away from a day boundary.
        ASSERT_TRUE(f.setFileTime(QDateTime(day, QTime(12, 0)), QFileDevice::FileModificationTime));
    };
    // The times change after the form was opened, so the pages must take the date when an entry is
    // chosen. The two days differ, and the second shows that a one-digit day is written with a
    // leading zero.
    lastChanged(file(MonitorList::Waiting, "CREATE_P5"), QDate(2026, 11, 30));
    lastChanged(file(MonitorList::Sent, "CREATE_P4", taxreporting::kSentQuerySuffix),
                QDate(2026, 12, 1));
    choose(form, "cb_wait", "CREATE_P5");
    EXPECT_EQ(page(form, "m_uzenet"), "Beküldésre váró számla\nKészítés dátuma: 2026.11.30");
    EXPECT_NE(page(form, "m_eredeti").find("<invoiceNumber>P5</invoiceNumber>"), std::string::npos);
    EXPECT_EQ(page(form, "m_valasz"), "");

    choose(form, "cb_send", "CREATE_P4");
    EXPECT_EQ(page(form, "m_uzenet"), "Elfogadásra váró számla\nKészítés dátuma: 2026.12.01");
    EXPECT_NE(page(form, "m_valasz").find("<ns2:invoiceStatus>RECEIVED"), std::string::npos);
    // Choosing in one list clears the choice in the others, so the pages and the lists never point
    // at different invoices.
    EXPECT_EQ(control<QComboBox>(form, "cb_wait")->currentIndex(), -1);

    choose(form, "cb_ok", "CREATE_P1");
    EXPECT_EQ(page(form, "m_uzenet"), "Elfogadott számla");
    EXPECT_NE(page(form, "m_valasz").find("<ns2:invoiceStatus>DONE"), std::string::npos);
    EXPECT_NE(page(form, "m_eredeti").find("<invoiceNumber>P1</invoiceNumber>"), std::string::npos);

    choose(form, "cb_bad", "CREATE_P2");
    // The error code and text are those given to the simulated service for P2. The form also keeps
    // the code and the status in its own fields.
    EXPECT_EQ(page(form, "m_uzenet"), "Elutasított számla!\nHibakód: INVALID_CUSTOMER\nHibás vevő");
    EXPECT_EQ(form.LastErrorCode, "INVALID_CUSTOMER");
    EXPECT_EQ(form.LastStatus, "ABORTED");

    choose(form, "cb_badtax", "CREATE_P3");
    EXPECT_EQ(page(form, "m_uzenet"), "Hibás adószám: 23456787-2-41\nÜgyfél: Alfa Építő Kft.");
    // An invoice stopped for its tax number has no answer to show, so the page must be emptied of
    // the answer for P2.
    EXPECT_EQ(page(form, "m_valasz"), "");
    EXPECT_EQ(control<QComboBox>(form, "cb_bad")->currentIndex(), -1);

    for (const char* button : {"b_ujra", "b_elfogadasravar", "b_ujrahibasat", "b_nincsxml"}) {
        SCOPED_TRACE(button);
        // Cleared on each round, so that no button finds an invoice left selected by the steps
        // above.
        for (const char* list : {"cb_badtax", "cb_send", "cb_bad", "cb_nincsxml"})
            control<QComboBox>(form, list)->setCurrentIndex(-1);
        dialogs.message("Nincs kiválasztva számla");
        click(form, button);
    }
}

TEST_F(MonitorFormTest, KezelPutsAnInvoiceTheAuthorityHoldsInItsPlace) {
    storedInvoice("P1");
    service.pickUp();
    service.finish("CREATE_P1", Outcome::Bad,
                   {"ABORTED", "INVOICE_NUMBER_NOT_UNIQUE", "Már létezik", "ERROR"});
    auto& form = open();
    choose(form, "cb_bad", "CREATE_P1");
    // Queued before the click, which asks what to do with the rejected invoice. The first choice
    // accepts it: the invoice moves from the rejected row to the accepted one and a single ELFOGAD
    // decision is recorded.
    dialogs.choice(0);
    click(form, "b_ujrahibasat");
    EXPECT_EQ(text(form, "l_baddb"), "0 db.");
    EXPECT_EQ(text(form, "l_okdb"), "1 db.");
    EXPECT_EQ(decisions(), std::vector<std::string>{"ELFOGAD|P1|EBN|P1|ADM"});
}

// An invoice stored while its file could not be written waits in the sixth row until "Kezel"
// writes it.
TEST_F(MonitorFormTest, AnInvoiceStoredWithoutItsFileIsWrittenFromItsRow) {
    insertDoc({"EBN", "P7"});
    // insertDoc stores the document without a file, so the pending mark is what brings it into the
    // row.
    taxreporting::MarkOnlineReportPending(td, "EBN", "P7", 1, "kézzel");
    auto& form = open();
    EXPECT_EQ(text(form, "l_nincsxmldb"), "1 db.");
    // The entry is the bare document number, not a CREATE name, as there is no file yet.
    EXPECT_EQ(items(form, "cb_nincsxml"), std::vector<std::string>{"P7"});
    choose(form, "cb_nincsxml", "P7");
    dialogs.message();
    click(form, "b_nincsxml");
    // The file goes straight to the exchange folder, so the invoice leaves this row and is counted
    // as waiting at once.
    expectDataValid(exchange / "CREATE_P7.XML");
    EXPECT_EQ(text(form, "l_nincsxmldb"), "0 db.");
    EXPECT_EQ(text(form, "l_waitdb"), "1 db.");
}

TEST_F(MonitorFormTest, TheTestPanelOpensForTheConfiguredCodeAndWritesValidFiles) {
    // Set before the form opens and kept until the code has been accepted. The last argument
    // replaces a value already present in the environment.
    setenv("ZERIB_NAVTESZTKOD", "4321", 1);
    insertDoc({"EBN", "P1"});
    auto& form = open();
    auto* code = control<QLineEdit>(form, "Edit1");
    auto* panel = control<QGroupBox>(form, "gb_teszt");
    EXPECT_FALSE(code->isVisible());
    // A label has no click method, so a real mouse event is sent to it.
    QTest::mouseClick(control<QLabel>(form, "l_navversion"), Qt::LeftButton);
    EXPECT_TRUE(code->isVisible());
    // Setting the text is enough for the form to compare the code, with no Enter or button. A
    // wrong code leaves the panel hidden and the field open for another try.
    code->setText("1234");
    EXPECT_FALSE(panel->isVisible());
    code->setText("4321");
    EXPECT_TRUE(panel->isVisible());
    // The environment belongs to the whole process, so a leftover code would reach the tests that
    // run later.
    unsetenv("ZERIB_NAVTESZTKOD");

    auto* types = control<QComboBox>(form, "cb_tipus");
    // The type list must already stand on EBN, the type P1 was inserted with, or the load below
    // would look for another document.
    ASSERT_TRUE(types->currentText().startsWith("EBN "));
    control<QLineEdit>(form, "E_SZAMLASZAM")->setText("P1");
    click(form, "b_load");
    EXPECT_EQ(text(form, "l_jelenteni"), "Jelenteni kell");
    EXPECT_NE(page(form, "m_bizonylat").find("normál"), std::string::npos);
    // One message for each of the two clicks that follow.
    dialogs.message().message();
    click(form, "b_NAVonline");
    click(form, "b_annul");
    expectDataValid(exchange / "CREATE_P1.XML");
    expectDataValid(exchange / "ANNUL_P1.XML");
    // Both test files leave the same TESZT decision; the record does not tell the annulment from
    // the invoice.
    EXPECT_EQ(decisions(),
              (std::vector<std::string>{"TESZT|P1|EBN|P1|ADM", "TESZT|P1|EBN|P1|ADM"}));

    control<QLineEdit>(form, "E_ADOSZAM")->setText("23456787-2-41");
    click(form, "b_adoszam");
    EXPECT_EQ(text(form, "l_adoszam"), "rendben");
    // Differs from the valid number in the eighth digit, the check digit. The first seven digits
    // weighted 9, 7, 3, 1, 9, 7, 3 add up to 183, and 10 less the final 3 gives 7, so 8 is wrong.
    control<QLineEdit>(form, "E_ADOSZAM")->setText("23456788-2-41");
    click(form, "b_adoszam");
    EXPECT_EQ(text(form, "l_adoszam"), "hibás adószám");

    form.close();
    // The same form object is shown again, so the panel has to be hidden anew and does not stay
    // open from the last use.
    form.showNonModal();
    EXPECT_FALSE(panel->isVisible());
}

// "Állapot ellenőrzés" confirms a running service, also after the warning of a stopped one;
// "Nem mai hibák" shows the summary of stuck invoices.
TEST_F(MonitorFormTest, TheStatusCheckAndTheSummaryOfEarlierProblems) {
    auto& form = open();
    dialogs.message("A NAV online modul rendben fut.");
    click(form, "b_status");
    // The marker appears while the form is open, so the check must look at the service on each
    // click.
    service.setStopped(true);
    // A single click brings both messages, in this order: the warning does not end the check.
    dialogs
        .message(
            "FIGYELEM: a NAV online számla feladó program modul (Quelvarin) nem fut.\r"
            "Jelenség: a szerviz modul le van állítva.")
        .message("A NAV online modul rendben fut.");
    click(form, "b_status");
    service.setStopped(false);

    // With no stuck invoice the summary still answers, with a text of its own.
    dialogs.message("minden oké");
    click(form, "b_nemmaihiba");
    storedInvoice("P1");
    service.pickUp();
    service.finish("CREATE_P1", Outcome::Bad);
    // The form was not reopened after P1 was rejected, so the summary is gathered at the click.
    // Its line ends in a carriage return, which belongs to the expected text.
    dialogs.message("Elutasított 1 db. számla\r");
    click(form, "b_nemmaihiba");
}

}  // namespace
}  // namespace zerib::test
