/*
 * Tests the gate in front of online invoice reporting: whether a document type and date must be
 * reported, which folder the files go to, and whether that folder and the work folder accept a new
 * file. The tests steer the code through type flags and settings rows in the database and through
 * fields of td, and compare return values, a status number and the texts gathered in messages.
 * Settings take effect on the next call, so a test can rewrite them between cases. The folder
 * check also looks at the sender service, so its tests first write today's log.
 */
#include <gtest/gtest.h>

#include <QDateTime>

#include <filesystem>
#include <string>
#include <vector>

#include "core/altproc.h"
#include "navonlinefixture.h"
#include "taxreporting/navonline.h"

using namespace zerib;
namespace fs = std::filesystem;

namespace {

using NavOnline = test::NavOnlineTest;

// Subfolders count as entries too, but their contents are not searched. The order is whatever the
// file system gives, so the result suits an emptiness check and not a comparison with a fixed
// list.
std::vector<std::string> filesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

TEST_F(NavOnline, MustReportOnlineFollowsTheTypeFlagTheStartDateAndTheSwitch) {
    exec("UPDATE SZ_BIZTIP SET NAVONLINE = 'I' WHERE KOD = 'EBN'");
    exec("UPDATE SZ_BIZTIP SET NAVONLINE = 'N' WHERE KOD = 'EBY'");
    // A series draft is no invoice, whatever its type row says.
    exec("UPDATE SZ_BIZTIP SET NAVONLINE = 'I' WHERE KOD = 'EB0'");
    struct Case {
        const char* datumtol;  // the only reporting row; a future one leaves reporting off
        const char* type;
        const char* date;
        bool expected;
    };
    // The start date is inclusive: with 2020.01.01 set, EBN is reported on that very day and not
    // on 2019.12.31. EBY stays off on both sides of the date because of its flag, and XYZ, a type
    // the test gives no flag, answers false instead of failing.
    const Case cases[] = {
        {"2020.01.01", "EBN", "2020.01.01", true},  {"2020.01.01", "EBN", "2023.06.30", true},
        {"2020.01.01", "EBN", "2019.12.31", false}, {"2020.01.01", "EBY", "2023.06.30", false},
        {"2020.01.01", "EBY", "2019.12.31", false}, {"2999.01.01", "EBN", "2999.06.30", false},
        {"2999.01.01", "EBY", "2999.06.30", false}, {"2020.01.01", "XYZ", "2023.06.30", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.datumtol) + " " + c.type + " " + c.date);
        test::setReportingSettings(td, c.datumtol, exchange.string());
        EXPECT_EQ(taxreporting::MustReportOnline(td, c.type, c.date), c.expected);
        // The shared type query is left on the type, as the callers read it next.
        EXPECT_EQ(td.q_sz_biztip.ParamByName("kod").AsString(), c.type);
    }
}

TEST_F(NavOnline, EveryBuiltInTypeIsReportedByItsOwnFlagFromTheStartDate) {
    // Both queries sort by KOD, so flags[i] belongs to types[i]. COALESCE turns a missing flag
    // into an empty text, which counts as not reported.
    const std::vector<std::string> types = column("SELECT KOD FROM SZ_BIZTIP ORDER BY KOD");
    const std::vector<std::string> flags =
        column("SELECT COALESCE(NAVONLINE, '') FROM SZ_BIZTIP ORDER BY KOD");
    ASSERT_FALSE(types.empty());
    int reported = 0;
    for (std::size_t i = 0; i < types.size(); ++i) {
        SCOPED_TRACE(types[i]);
        const bool flagged = flags[i] == "I";
        reported += flagged;
        EXPECT_EQ(taxreporting::MustReportOnline(td, types[i], core::TodayText()), flagged);
        EXPECT_FALSE(taxreporting::MustReportOnline(td, types[i], "2019.12.31"));
    }
    // Without a flagged type the loop would pass even if MustReportOnline always answered false.
    EXPECT_GT(reported, 0);
}

TEST_F(NavOnline, AProbeLeavesNothingBehindAndFailsWhereNoFileCanBeMade) {
    // The probe has to work for a user whose name holds a space and an accented letter.
    td.LoginUserName = "KISS PÉTER";
    EXPECT_TRUE(taxreporting::FolderWritable(td, work.string()));
    // Blanks around the folder are ignored, so the padded text must reach the same exchange
    // folder.
    EXPECT_TRUE(taxreporting::FolderWritable(td, "  " + test::folderText(exchange) + "  "));
    EXPECT_TRUE(filesIn(work).empty());
    EXPECT_TRUE(filesIn(exchange).empty());
    EXPECT_FALSE(taxreporting::FolderWritable(td, test::unwritableFolder(dir).string()));
    EXPECT_FALSE(taxreporting::FolderWritable(td, (dir / "missing").string()));
    // A blank folder is the current one.
    const test::CurrentFolder inWork{work};
    EXPECT_TRUE(taxreporting::FolderWritable(td, "  "));
    EXPECT_TRUE(filesIn(work).empty());
}

TEST_F(NavOnline, TheExchangeFolderIsTheConfiguredOneElseTheSettingsFolder) {
    EXPECT_EQ(taxreporting::LoadExchangeFolder(td), test::folderText(exchange));
    // A folder set in td wins over the one in the settings row; once it is cleared, the row counts
    // again.
    td.OnlineInvoiceFolder = test::folderText(work);
    EXPECT_EQ(taxreporting::LoadExchangeFolder(td), test::folderText(work));
    td.OnlineInvoiceFolder.clear();
    // A setting of blanks alone counts as unset and gives an empty text, not the start folder or
    // the current one.
    test::setReportingSettings(td, "2020.01.01", "   ");
    EXPECT_EQ(taxreporting::LoadExchangeFolder(td), "");
    // A relative folder lies in the start folder, not in whatever folder is current.
    td.StartFolder = test::folderText(dir.path());
    // Resolving "nav" against the current folder would give a path under work, so the comparisons
    // below would catch it.
    const test::CurrentFolder inWork{work};
    for (const char* relative : {"nav", " nav/ "}) {
        SCOPED_TRACE(relative);
        test::setReportingSettings(td, "2020.01.01", relative);
        EXPECT_EQ(taxreporting::LoadExchangeFolder(td), test::folderText(exchange));
    }
    td.OnlineInvoiceFolder = "nav";
    EXPECT_EQ(taxreporting::LoadExchangeFolder(td), test::folderText(exchange));
    td.OnlineInvoiceFolder.clear();
    // The start folder is still set here, yet an absolute setting is taken as it stands.
    test::setReportingSettings(td, "2020.01.01", exchange.string());
    EXPECT_EQ(taxreporting::LoadExchangeFolder(td), test::folderText(exchange));
}

TEST_F(NavOnline, TheFolderCheckGivesEachStatusWithItsMessage) {
    const std::string blocked = test::unwritableFolder(dir).string();
    const fs::path configured = dir / "navmappa";
    fs::create_directories(configured);
    // A sender service at work in every exchange folder, so that only the folders speak.
    const QDateTime now = QDateTime::currentDateTime();
    const std::string log = "LOG/log" + now.toString("yyyyMMdd").toStdString() + ".log";
    test::writeFile(exchange / log, now, "");
    test::writeFile(configured / log, now, "");
    const std::string prefix = "A számlát nem lehet bejelenteni, mert:\r";
    const std::string workText = test::folderText(work);
    const std::string exchangeText = test::folderText(exchange);
    // The cases pass the blocked exchange path raw, while the messages must show it in this form.
    const std::string blockedText = core::AddTrailingBackslash(blocked);
    struct Case {
        const char* name;
        std::string datumtol, xmlPath, workPath, navMappa;
        // 0 means both folders take files, 2 that the work folder fails, 1 that the exchange
        // folder fails, -2 that both fail, and -1 that no exchange folder is set or reporting is
        // off.
        int status;
        // The result hangs on the exchange folder alone: status 2 still passes, since the files
        // can reach the service without the work folder.
        bool result;
        std::vector<std::string> messages;
    };
    const std::vector<Case> cases = {
        {"both writable", "2020.01.01", exchange.string(), workText, "", 0, true, {}},
        {"only the exchange folder", "2020.01.01", exchange.string(), blockedText, "", 2, true, {}},
        {"only the work folder",
         "2020.01.01",
         blocked,
         workText,
         "",
         1,
         false,
         {prefix + "nem tudok XML fájlt létrehoznia NAV mappában : " + blockedText}},
        {"neither",
         "2020.01.01",
         blocked,
         blockedText,
         "",
         -2,
         false,
         {prefix + "nem tudok XML fájlt létrehozni a munka mappában: " + blockedText +
          "\rés a NAV mappában sem: " + blockedText}},
        {"no exchange folder set",
         "2020.01.01",
         "",
         workText,
         "",
         -1,
         false,
         {prefix + "a NAV online számla feladás paraméterei nincsenek kitöltve."}},
        {"NAVMAPPA replaces a filled XML_PATH",
         "2020.01.01",
         blocked,
         workText,
         test::folderText(configured),
         0,
         true,
         {}},
        {"NAVMAPPA does not stand for an empty XML_PATH",
         "2020.01.01",
         "",
         workText,
         test::folderText(configured),
         -1,
         false,
         {prefix + "a NAV online számla feladás paraméterei nincsenek kitöltve."}},
        {"a missing exchange folder",
         "2020.01.01",
         (dir / "missing").string(),
         workText,
         "",
         1,
         false,
         {prefix +
          "nem tudok XML fájlt létrehoznia NAV mappában : " + test::folderText(dir / "missing")}},
        // Nothing is reported, so no reason exists and no message is shown.
        {"reporting off", "2999.01.01", exchange.string(), workText, "", -1, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::setReportingSettings(td, c.datumtol, c.xmlPath);
        td.WorkPath = c.workPath;
        td.OnlineInvoiceFolder = c.navMappa;
        // The list gathers messages across calls, so texts of the previous case would otherwise be
        // counted in this one.
        messages.clear();
        // 99 is none of the expected statuses, so a check that returns without setting the status
        // is noticed.
        int status = 99;
        EXPECT_EQ(taxreporting::CheckOnlineInvoiceFolders(td, status), c.result);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(messages, c.messages);
    }
}

TEST_F(NavOnline, AStoppedSenderServiceWarnsButTheFoldersStillPass) {
    const QDateTime now = QDateTime::currentDateTime();
    test::writeFile(exchange / ("LOG/log" + now.toString("yyyyMMdd").toStdString() + ".log"), now,
                    "");
    // Today's log is present as well, so the stop marker is the reason for the warning. The
    // warning changes neither the result nor the status, which stays 0.
    test::writeFile(exchange / "LOG/STOPPED.txt", now, "");
    int status = 99;
    EXPECT_TRUE(taxreporting::CheckOnlineInvoiceFolders(td, status));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(messages, std::vector<std::string>{
                            "FIGYELEM: a NAV online számla feladó program modul (Quelvarin) nem "
                            "fut.\rJelenség: a szerviz modul le van állítva."});
}

}  // namespace
