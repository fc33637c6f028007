#pragma once

#include <string>
#include <string_view>

// Names the program makes up: per-user work tables, file names from document numbers, and
// copies of files.
namespace zerib::core {

// prefix + StripAccents(text without its blanks) + "_" + the time "yymmddhhnnsszzz". Callers
// pass the user's code (or login name) and "TMP_", "TMP_K_" and the like, so a name reads
// "TMP_ADM_240315101502123". Two calls never give the same name: when the clock has not moved
// on since the last name, the time stamp is taken a millisecond later.
std::string TempTableName(std::string_view text, std::string_view prefix);

// Each of / \ : * ? " < > | and the blank becomes "_"; with keepBlanks the blanks stay (names
// read by people, where a blank is a valid file-name character).
std::string SafeFileName(std::string_view text, bool keepBlanks = false);

// Copies a file, replacing an existing target unless failIfExists. On failure shows "A fájl
// átmásolása nem sikerült. Hibakód=" + the system's error code and returns false.
bool CopyFileReport(const std::string& source, const std::string& dest, bool failIfExists);

}  // namespace zerib::core
