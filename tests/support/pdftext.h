#pragma once

#include <filesystem>
#include <string>

// Reading what a program wrote with the Debian tools that know the format.
namespace zerib::test {

// The output of a command, with its standard error.
std::string commandOutput(const std::string& command);

// What pdftotext reads from a PDF file (layout mode).
std::string pdfText(const std::filesystem::path& pdf);

}  // namespace zerib::test
