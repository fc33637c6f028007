#pragma once

#include <string>
#include <vector>

// What the dBase and Paradox writers share.
namespace zerib::dbf {

// A hidden name beside the path, ending in the extension, for a file renamed over the path
// when it is complete.
std::string temporaryBeside(const std::string& path, const std::string& extension);
// The names upper case (the ASCII letters) and cut to the length in bytes; the first of several
// that collide after the cut keeps the plain cut, the others end in a running digit. dBase
// passes its names in its one-byte code page, so the cut counts letters there.
std::vector<std::string> shortNames(const std::vector<std::string>& names, std::size_t length);

void emptyDbaseFile(const std::string& path);
void emptyParadoxFile(const std::string& path);

}  // namespace zerib::dbf
