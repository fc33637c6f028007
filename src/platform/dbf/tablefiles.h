#pragma once

#include <string>
#include <vector>

// What the dBase and Paradox writers share.
namespace zerib::dbf {

// A hidden name beside the path, ending in the extension, for a file renamed over the path
// when it is complete.
std::string temporaryBeside(const std::string& path, const std::string& extension);
// Column names (UTF-8) as the tables hold them: upper case, cut to the length in letters of
// Windows-1250, the tables' code page, so that a cut never splits a letter; the first of several
// that meet after the cut keeps the plain cut, the others end in a running digit.
std::vector<std::string> columnNames(const std::vector<std::string>& names, std::size_t length);

void emptyDbaseFile(const std::string& path);
void emptyParadoxFile(const std::string& path);

}  // namespace zerib::dbf
