#pragma once

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string_view>

#include "core/datglobals.h"

// The workstation's configuration file, ZERIB.INI in the program's current folder (its name in
// any letter case): key=value
// lines, read once at start-up before the database is opened.
//
//   * comment              a line starting with "*"
//   @other.ini             include: the named file (relative to the current folder) is read
//                          at once by the same rules, then reading goes on here
//   KEY = value            the key is trimmed and case-free; what the value means, and
//                          whether its blanks count, depends on the key (datglobals.h)
//
// Lines are trimmed first; an empty line ends the file it is in (an include's blank line ends
// only the include). Unknown keys and lines without "=" are ignored; a repeated key wins,
// except REMOTE and SET, which add one element each. Files are UTF-8, or Windows-1250 as the
// older workstations wrote them.
namespace zerib::core {

// A configuration file that exists but cannot be read, or includes that run in a circle. The
// message names the file, and for a circle the include line that closes it.
class IniFileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A working year as AKTUALISEV must give it: exactly four digits.
bool IsFourDigitYear(std::string_view value);

// Reads one file into the globals; nothing when it does not exist. A value of WKEPARANY,
// WKEPMAGASSAG or MAXHAVIKP that is not a number raises text::ConversionError, whose message
// names the file, the key and the value: reading stops there and start-up does not go on.
void ReadIniFile(ConfigGlobals& globals, const std::filesystem::path& fileName,
                 const std::filesystem::path& currentFolder);

// The folder's ZERIB.INI in any letter case, as a copy from another system may name it: the
// exact name first, then the first name in order, so that the same folder always gives the
// same file. folder / "ZERIB.INI" when there is none.
std::filesystem::path ConfigurationFile(const std::filesystem::path& folder);

// Every key of the folder's configuration file (includes too) with its trimmed value, the
// last line of a key winning: for the settings a unit reads only when it is used.
std::map<std::string, std::string, std::less<>> ConfigurationEntries(
    const std::filesystem::path& folder);

// The configuration step of start-up: the globals back to their start values, ZERIB.INI of
// the current folder read, and the send folder settled (the current folder when no line set
// it, with a trailing separator in any case).
void readConfiguration(ConfigGlobals& globals, const std::filesystem::path& currentFolder);

}  // namespace zerib::core
