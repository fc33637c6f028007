/*
 * Prepares the database and folders for online reporting tests. The fixture makes both folders
 * first, then the journal and last the settings row, whose reconnect gives the tests a connection
 * opened with all of that in place.
 */
#include "navonlinefixture.h"

#include <QFile>
#include <QString>

#include <fstream>

#include "core/altproc.h"
#include "platform/db/statement.h"
#include "taxreporting/navnaplo.h"

namespace zerib::test {

namespace fs = std::filesystem;

std::string folderText(const fs::path& folder) {
    return core::AddTrailingBackslash(folder.string());
}

void writeFile(const fs::path& file, const QDateTime& modified, const std::string& content) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
    // The temporary stream above closes at the end of its statement, so no late flush can
    // overwrite the time set here. A failed ASSERT leaves only this function; the calling test
    // runs on.
    QFile f(QString::fromStdString(file.string()));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(modified, QFileDevice::FileModificationTime));
}

fs::path unwritableFolder(const TempDir& dir) {
    const fs::path blocker = dir / "blocker";
    std::ofstream(blocker) << "a file, not a folder";
    // Creating this folder fails because its parent is a regular file, which no permission can
    // change.
    return blocker / "nav";
}

void setReportingSettings(core::Td& td, const std::string& datumtol, const std::string& xmlPath) {
    db::Statement(td.db1, "DELETE FROM NAVONLINE").execute();
    db::Statement insert(td.db1,
                         "INSERT INTO NAVONLINE (DATUMTOL, AFAHATAR, XML_PATH)"
                         " VALUES (:datumtol, 100000, :xml_path)");
    insert.setParam("datumtol", datumtol);
    insert.setParam("xml_path", xmlPath);
    insert.execute();
    td.db1.reconnect();
}

NavOnlineTest::NavOnlineTest() {
    fs::create_directories(work);
    fs::create_directories(exchange);
    td.WorkPath = folderText(work);
    taxreporting::CreateOnlineReportJournal(td);
    setReportingSettings(td, "2020.01.01", exchange.string());
}

}  // namespace zerib::test
