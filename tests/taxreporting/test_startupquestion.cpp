/*
 * Checks that showing the main form asks a single question about online invoices and that
 * answering it opens the invoice list. The fixture first writes the journal, the settings and the
 * configuration file, then creates the form and sets its start-up steps to lambdas that share the
 * form's td. The answer is queued before show(), because the question comes up during that call.
 */
#include <gtest/gtest.h>

#include <QDateTime>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/dat.h"
#include "core/ui/zeribmainfm.h"
#include "navonlinefixture.h"
#include "platform/db/statement.h"
#include "platform/ui/application.h"
#include "scripteddialogs.h"
#include "taxreporting/navnaplo.h"
#include "taxreporting/navonline.h"
#include "tempdir.h"
#include "testdb.h"
#include "uitest.h"

using namespace zerib;
namespace fs = std::filesystem;

namespace {

// The main form's start-up on a demo database whose reporting settings name an exchange folder
// holding a rejected invoice, and whose journal holds an invoice stored without its file.
class StartupQuestion : public ::testing::Test {
  protected:
    StartupQuestion() {
        fs::create_directories(exchange);
        test::writeFile(exchange / "BAD/CREATE_A1.XML", QDateTime::currentDateTime());
        // A separate connection fills the journal and the settings and is closed before the form
        // is created, so the rows are in the database before start-up looks for them.
        core::Td store;
        store.db1.setSettings(database.settings());
        store.db1.connect();
        taxreporting::CreateOnlineReportJournal(store);
        taxreporting::MarkOnlineReportPending(store, "EBN", "S000012", 1, "kézzel");
        test::setReportingSettings(store, "2020.01.01", exchange.string());
        store.db1.disconnect();

        std::ofstream(folder / "ZERIB.INI") << "DBSERVER=" << database.file().string()
                                            << "\nWORK_PATH=" << folder.path().string() << "\n";
        form.create();
        form.EndProgram = [] {};
        taxreporting::AddOnlineReportJournal(td);
        form.Steps.PendingOnlineInvoices = [this](const std::string& date) {
            return taxreporting::PendingSummaryForQuestion(td, date);
        };
        form.Steps.OpenOnlineInvoiceList = [this] { ++listsOpened; };
    }
    ~StartupQuestion() override { form.hide(); }

    ui::Application& app = test::uiApplication();
    test::TestDatabase database{test::TestDatabase::Content::Demo};
    // Declaration order matters from here on: exchange and inFolder are built from folder, and
    // form from td. Destruction runs in reverse, so form ends before td, and inFolder before
    // folder.
    test::TempDir folder;
    fs::path exchange = folder / "nav";
    test::CurrentFolder inFolder{folder.path()};
    core::Td td;
    core::Tzeribmainfm form{td};
    int listsOpened = 0;
};

TEST_F(StartupQuestion, AUserWithEveryRightSeesTheSummaryLinesWithoutAnEmptyLine) {
    test::ScriptedDialogs dialogs;
    dialogs.choice(0);
    form.show();

    ASSERT_FALSE(form.StartupFailed());
    EXPECT_NE(td.UserRights.find('W'), std::string::npos);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    // The whole text is compared, with a single \r after each summary line, so an empty line
    // between them would fail the test.
    EXPECT_EQ(dialogs.shown()[0].text,
              "Elutasított 1 db. számla\r"
              "XML fájl nélkül tárolt 1 db. számla\r"
              "Kiváncsi a részletekre?");
    EXPECT_EQ(listsOpened, 1);
}

}  // namespace
