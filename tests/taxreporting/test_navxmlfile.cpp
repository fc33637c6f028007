#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/dat.h"
#include "navxmlfixture.h"
#include "platform/db/errors.h"
#include "taxreporting/navnaplo.h"
#include "taxreporting/navonlinemonitor.h"
#include "taxreporting/navxml.h"
#include "xsdvalidate.h"

using namespace zerib;
namespace fs = std::filesystem;

namespace {

using NavXmlFile = test::NavXmlTest;

std::string contentOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool hasFileLike(const fs::path& folder, const std::string& part) {
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file() &&
            entry.path().filename().string().find(part) != std::string::npos)
            return true;
    return false;
}

// The sender service and the monitor read the file line by line: the layout is pinned by a
// file kept beside the schemas.
TEST_F(NavXmlFile, APlainInvoiceIsLaidOutLineByLine) {
    insertDoc({"EBN", "P1"});
    const fs::path file = write("EBN", "P1", "CREATE");
    pugi::xml_document xml;
    loadValid(file, xml);
    const fs::path golden = test::taxSchemaFolder().parent_path() / "golden" / "CREATE_P1.XML";
    EXPECT_EQ(contentOf(file), contentOf(golden));
}

TEST_F(NavXmlFile, MissingOrMalformedValuesLeaveNoFileButOneRecordUntilCorrected) {
    insertDoc({"EBN",
               "H1",
               {{"UGYFELNEV", db::Value("")},
                {"UGYFELADO", db::Value("2345678-2-41")},
                {"SZAMLAKELT", db::Value("")}}});
    for (int attempt = 0; attempt < 2; ++attempt) {
        messages.clear();
        EXPECT_THROW(write("EBN", "H1", "CREATE"), SilentAbort);
        ASSERT_FALSE(messages.empty());
        const std::string& message = messages.back();
        EXPECT_NE(message.find("H1"), std::string::npos) << message;
        EXPECT_NE(message.find("A vevő neve"), std::string::npos) << message;
        EXPECT_NE(message.find("A vevő adószáma hibás: \"2345678-2-41\""), std::string::npos)
            << message;
        EXPECT_NE(message.find("A számla kelte"), std::string::npos) << message;
    }
    EXPECT_FALSE(hasFileLike(exchange, "H1"));
    EXPECT_FALSE(hasFileLike(work, "H1"));
    EXPECT_EQ(pendingRows("EBN", "H1"), 1);

    exec(
        "UPDATE FORGFEJ SET UGYFELNEV = 'Alfa', UGYFELADO = '23456787-2-41',"
        " SZAMLAKELT = '2024.03.10' WHERE BIZONYLAT = 'H1'");
    pugi::xml_document xml;
    loadValid(write("EBN", "H1", "CREATE"), xml);
    EXPECT_EQ(pendingRows("EBN", "H1"), 0);
}

TEST_F(NavXmlFile, AFailedRenameLeavesNoFileInTheRootAndRecordsTheInvoice) {
    insertDoc({"EBN", "K1"});
    fs::create_directories(exchange / "CREATE_K1.XML");
    write("EBN", "K1", "CREATE");
    EXPECT_FALSE(hasFileLike(exchange, "K1"));
    EXPECT_TRUE(fs::exists(work / "CREATE_K1.XML"));  // the monitor moves it later
    EXPECT_EQ(pendingRows("EBN", "K1"), 1);
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages.back().find("Hibakód="), std::string::npos) << messages.back();

    // Written straight into the exchange folder, the failure stops the store's next steps.
    td.WorkPath = test::folderText(test::unwritableFolder(dir));
    insertDoc({"EBN", "K2"});
    fs::create_directories(exchange / "CREATE_K2.XML");
    EXPECT_THROW(write("EBN", "K2", "CREATE"), SilentAbort);
    EXPECT_FALSE(hasFileLike(exchange, "K2"));
    EXPECT_EQ(pendingRows("EBN", "K2"), 1);
}

TEST_F(NavXmlFile, TheFileIsPlacedByTheFoldersThatCanBeWritten) {
    const std::string trailer =
        "\rEz nem jelenti azt, hogy beküldésre és elfogadásra került!\rEllenőrizze néhány perc "
        "múlva a számla állapotát a \"Speciális / NAV online beküldött számlák\" menüpontban!";
    insertDoc({"EBN", "W1"});
    write("EBN", "W1", "CREATE");
    EXPECT_TRUE(fs::exists(exchange / "CREATE_W1.XML"));
    EXPECT_FALSE(fs::exists(work / "CREATE_W1.XML"));
    EXPECT_EQ(messages.back(),
              "(0) A fájl elkészült.\r" + test::folderText(exchange) + "CREATE_W1.XML" + trailer);

    // Only the exchange folder: written there directly.
    td.WorkPath = test::folderText(test::unwritableFolder(dir));
    insertDoc({"EBN", "W2"});
    write("EBN", "W2", "CREATE");
    EXPECT_TRUE(fs::exists(exchange / "CREATE_W2.XML"));
    EXPECT_EQ(messages.back(),
              "(2) A fájl elkészült:\r" + test::folderText(exchange) + "CREATE_W2.XML" + trailer);

    // Only the work folder: the file waits there, the invoice is still to report.
    td.WorkPath = test::folderText(work);
    test::setReportingSettings(td, "2020.01.01", test::unwritableFolder(dir).string());
    insertDoc({"EBN", "W3"});
    write("EBN", "W3", "CREATE");
    EXPECT_TRUE(fs::exists(work / "CREATE_W3.XML"));
    EXPECT_EQ(messages.back().rfind("(1)  A fájl  elkészült: " + test::folderText(work) +
                                        "CREATE_W3.XML\r de az átmásolása nem sikerült ide: ",
                                    0),
              0u)
        << messages.back();
    EXPECT_EQ(pendingRows("EBN", "W3"), 1);
}

// A file left in the work folder while the exchange folder could not be written is handed to
// the sender service when the monitor moves it there: from then on the invoice is no longer
// counted among those stored without their file, which would have it reported again by hand.
TEST_F(NavXmlFile, AnInvoiceWhoseFileIsMovedOutOfTheWorkFolderIsNoLongerPending) {
    test::setReportingSettings(td, "2020.01.01", test::unwritableFolder(dir).string());
    insertDoc({"EBN", "W1"});
    write("EBN", "W1", "CREATE");
    ASSERT_TRUE(fs::exists(work / "CREATE_W1.XML"));
    ASSERT_EQ(pendingRows("EBN", "W1"), 1);

    test::setReportingSettings(td, "2020.01.01", exchange.string());
    EXPECT_EQ(taxreporting::MoveWorkFilesIntoExchange(td, test::folderText(work),
                                                      test::folderText(exchange)),
              1);
    EXPECT_TRUE(fs::exists(exchange / "CREATE_W1.XML"));
    EXPECT_FALSE(fs::exists(work / "CREATE_W1.XML"));
    EXPECT_EQ(pendingRows("EBN", "W1"), 0);
    EXPECT_EQ(taxreporting::CountUnreportedInvoices(td), 0);
}

}  // namespace
