#pragma once
// Online reporting switched on for a fresh demo database, with an exchange folder and a work
// folder in a temporary directory, and files written there with the modification times the
// sender service would leave.

#include <QDateTime>

#include <filesystem>
#include <string>

#include "datfixture.h"
#include "tempdir.h"

namespace zerib::test {

// The folder as the configuration and the checks write it: with a trailing separator.
std::string folderText(const std::filesystem::path& folder);

// A file with the modification time given (its folders made first).
void writeFile(const std::filesystem::path& file, const QDateTime& modified,
               const std::string& content = "<InvoiceData/>");

// A path that can never be a folder to write into, even for root: it lies below a regular
// file.
std::filesystem::path unwritableFolder(const TempDir& dir);

// Replaces the reporting settings of the database with one row and reconnects, so that the
// connection settles NavOnlineOn and Td.q_navonline as at start-up.
void setReportingSettings(core::Td& td, const std::string& datumtol, const std::string& xmlPath);

class NavOnlineTest : public TdFixture {
  protected:
    NavOnlineTest();

    TempDir dir;
    std::filesystem::path work = dir / "work";
    std::filesystem::path exchange = dir / "nav";
};

}  // namespace zerib::test
