#pragma once

#include <string>
#include <string_view>
#include <vector>

// Three small services of the data module: the closing texts of the document types (and any
// text template of the installation), the databases of closed years kept beside the live one,
// and the texts of the tax authority's UTF-8 XML files as the database's character set holds
// them.
namespace zerib::core {

class Td;

// Loads a text file into Lines, every line kept, blank ones too (Lines emptied first when
// Clear). 0 loaded, -2 for a blank file name, -1 when there is no such file: then "Nincs ilyen
// fájl: " + FileName is asked in the question dialog with the error caption and "OK".
// Templates are written by hand: UTF-8, or Windows-1250 as older editors saved them.
int LoadTextFile(const std::string& FileName, std::vector<std::string>& Lines, bool Clear);

// The closing text of a document type: SZ_BIZTIP.VEGSZOVEG names its file relative to the
// program folder. As LoadTextFile; -2 also when the type has no closing text (or no row).
int LoadDocTypeEndText(Td& td, std::string_view DocType, std::vector<std::string>& Lines,
                       bool Clear);

// The year copy of a database: its folder, the four-digit year, then "ZERIB.GDB". A server
// database ("host/port:path") keeps its server prefix and the server's separator.
std::string YearCopyPath(std::string_view DatabasePath, int year);

inline constexpr const char* kOtherDatabaseRefused =
    "Ezt az adatbázist a program nem nyithatja meg: csak a munkaadatbázissal azonos szerveren "
    "levő vagy a ZERIB.INI-ben megadott adatbázis választható.";

// Why the program's own database login may not be taken to the database, empty when it may:
// a file this workstation opens itself (the file chooser's), a database on the server of the
// session's database (td.db1's, or td.DatabasePath before the session connected), which the
// year copies (YearCopyPath) always are, or one the configuration file names (BERDB, REMOTE).
// Another server would receive the login, so it is refused (kOtherDatabaseRefused).
std::string OtherDatabaseRefusal(const Td& td, std::string_view ServerPath);

// Opens td.regi on the database with the program's database user and password, closing it
// first when connected. False when it cannot be opened; the caller tells the user. A database
// OtherDatabaseRefusal refuses is not tried (td.regi stays as it was): false, with the refusal
// in *Refusal when given.
bool ConnectPreviousYearDb(Td& td, const std::string& ServerPath, std::string* Refusal = nullptr);

// The earliest year of the unbroken chain of year copies before the working year, as four
// digits: the working year itself when the year before has no copy. Files of a server
// database cannot be seen from here, so there a copy counts when it can be attached. A
// working year that is no number raises std::runtime_error.
std::string EarliestYearFolder(Td& td, std::string_view DatabasePath);

// A text for the UTF-8 XML files: texts reach the program as UTF-8 already, so this is the
// text cut to what TRANSZ.STR1 holds (TranszStr1Width characters, when known), the form the
// XML files have always carried.
std::string ToUtf8ViaDb(const Td& td, std::string_view Text);

// A text read from a UTF-8 XML file, for the database: the XML entities undone, cut to
// TranszUtfWidth characters when known. A character that the database's character set
// (ISO-8859-2) cannot store raises std::runtime_error naming it, instead of a mangled text.
std::string FromUtf8ViaDb(const Td& td, std::string_view Utf8Text);

}  // namespace zerib::core
