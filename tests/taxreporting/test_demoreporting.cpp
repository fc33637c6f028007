#include <gtest/gtest.h>

#include <QLineEdit>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "../documents/entryformfixture.h"
#include "core/altproc.h"
#include "core/onlineinvoice.h"
#include "navonlinefixture.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/scrollbox.h"
#include "taxreporting/navonline.h"
#include "taxreporting/navxml.h"
#include "taxreporting/taxreportingregistration.h"
#include "tempdir.h"
#include "xsdvalidate.h"

using namespace zerib;
namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

namespace {

// The demo company as a new user meets it: the program started in a folder holding the
// exchange folder NAV and its LOG folder, as scripts/run makes them, with the work folder set
// to the start folder, and the demo's own reporting settings untouched.
class DemoReportingTest : public test::EntryFormFixture {
  protected:
    DemoReportingTest() {
        fs::create_directories(exchange / "LOG");
        td.StartFolder = test::folderText(start.path());
        td.WorkPath = test::folderText(start.path());
        taxreporting::RegisterOnlineInvoiceServices();
    }

    test::TempDir start;
    fs::path exchange = start / "NAV";
    const test::CurrentFolder inStart{start.path()};
    const core::OnlineInvoiceServicesInstallation keep{core::onlineInvoiceServices()};
};

TEST_F(DemoReportingTest, TheFirstInvoiceWritesItsDataFileIntoTheExchangeFolder) {
    ASSERT_TRUE(td.NavOnlineOn);
    EXPECT_EQ(taxreporting::LoadExchangeFolder(td), test::folderText(exchange));
    EXPECT_TRUE(taxreporting::MustReportOnline(td, "EBN", core::TodayText()));

    answers = {0, 1};  // "Befejezzük a bizonylatot ?" Igen, then no print
    const std::string number = openEntry(
        "EBN", "VNAGYKER",
        [](documents::Tbizfelfm& form) {
            // The customer's code typed and left, as the user does: the form takes his data.
            QLineEdit* customer = ui::findControl<ui::ScrollBox>(&form, "sb_fej")
                                      ->findComponent<QLineEdit>("DBE_UGYFELKOD");
            ASSERT_NE(customer, nullptr);
            ASSERT_TRUE(ui::runGuarded([&] {
                form.q_forgfej.FieldByName("UGYFELKOD").SetAsString("V000001");
                customer->setText("V000001");
                form.HeaderExitChecks[ui::tag(customer)](form, *customer);
            }));
            form.UjtetelClick(nullptr);
            form.q_forgsor.FieldByName("ARUKOD").SetAsString("A001");
            form.q_forgsor.FieldByName("MENNYISEG").SetAsFloat(1);
            ui::runGuarded([&] { form.b_okeClick(nullptr); });
            ui::runGuarded([&] { form.BizonylatbefejezeseClick(); });
        },
        false);
    ASSERT_NE(number, "-");
    const Lines invoiceNumber = column(
        "select SZAMLASZAM from FORGFEJ where TIPUS = 'EBN' and "
        "BIZONYLAT = '" +
        number + "'");
    ASSERT_EQ(invoiceNumber.size(), 1u);

    const fs::path file =
        exchange / taxreporting::OnlineInvoiceFileName("CREATE", invoiceNumber.front());
    ASSERT_TRUE(fs::exists(file)) << testing::PrintToString(messages);
    const test::XsdResult valid =
        test::validateAgainstXsd(file, test::taxSchemaFolder() / "invoiceData.xsd");
    EXPECT_TRUE(valid.valid) << valid.errors;
    // Written in the work folder and moved on: nothing is left beside the database.
    for (const auto& entry : fs::directory_iterator(start.path()))
        EXPECT_TRUE(entry.is_directory()) << entry.path();
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages.back().find("A fájl elkészült.\r" + file.string() + "\r"), std::string::npos)
        << messages.back();
    // No sender service runs beside the demo: the checks say so, and none refuses.
    for (const std::string& message : messages)
        EXPECT_EQ(message.find("nem lehet bejelenteni"), std::string::npos) << message;
    const std::string missingLog = "napló fájl (" + test::folderText(exchange / "LOG");
    EXPECT_NE(
        std::find_if(messages.begin(), messages.end(),
                     [&](const std::string& m) { return m.find(missingLog) != std::string::npos; }),
        messages.end())
        << testing::PrintToString(messages);
}

}  // namespace
