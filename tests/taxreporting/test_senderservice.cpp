/*
 * Table-driven check of SenderServiceSymptom: each case fills a log folder with files of set
 * modification times, passes in the current moment and compares the returned text, which is empty
 * when the service counts as working.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <string>
#include <vector>

#include "navonlinefixture.h"
#include "taxreporting/navonline.h"

using namespace zerib;

namespace {

// Moments in March 2026; the day must agree with the date in the log file names of the cases.
QDateTime at(int day, int hour, int minute, int second = 0) {
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute, second));
}

// The sender service seen through its log folder at a fixed moment: its stop marker, its log
// of the day and how long ago the log was written, compared as times of day.
TEST(SenderService, TheLogFolderTellsWhetherTheServiceWorks) {
    struct File {
        const char* name;
        QDateTime modified;
    };
    struct Case {
        const char* name;
        std::vector<File> files;
        QDateTime now;
        std::string symptom;  // with "{log}" for the log folder
    };
    // Ages count whole clock minutes with seconds dropped: 11:49:59 to 12:00:01 gives 11 and is
    // too old, while 11:50:00 to 12:00:59 gives 10 and passes. A stop marker from the day before
    // still outweighs a fresh log.
    const std::vector<Case> cases = {
        {"fresh log", {{"log20260310.log", at(10, 11, 59)}}, at(10, 12, 0, 30), ""},
        {"stop marker",
         {{"log20260310.log", at(10, 11, 59)}, {"STOPPED.txt", at(9, 8, 0)}},
         at(10, 12, 0),
         "a szerviz modul le van állítva"},
        {"no log of today",
         {{"log20260309.log", at(9, 12, 0)}},
         at(10, 12, 0),
         "a napló fájl ({log}log20260310.log) nincs meg"},
        {"log 11 minutes old",
         {{"log20260310.log", at(10, 11, 49, 59)}},
         at(10, 12, 0, 1),
         "a napló fájl ({log}log20260310.log) túl régi, 11 perce nem frissült."},
        {"log 10 minutes old", {{"log20260310.log", at(10, 11, 50, 0)}}, at(10, 12, 0, 59), ""},
        {"yesterday's last log just after midnight",
         {{"log20260310.log", at(10, 23, 58)}},
         at(11, 0, 1),
         "a napló fájl ({log}log20260311.log) nincs meg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so no marker or log carries over.
        test::TempDir dir;
        const std::string logFolder = test::folderText(dir.path());
        for (const File& f : c.files) test::writeFile(dir / f.name, f.modified, "");
        std::string expected = c.symptom;
        // This at hides the function at within the if.
        if (const auto at = expected.find("{log}"); at != std::string::npos)
            expected.replace(at, 5, logFolder);
        EXPECT_EQ(taxreporting::SenderServiceSymptom(logFolder, c.now), expected);
    }
}

}  // namespace
