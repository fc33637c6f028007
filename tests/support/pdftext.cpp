/*
 * Captures a shell command's output through a pipe; pdfText gives it a pdftotext call whose final
 * dash sends the text to standard output.
 */
#include "pdftext.h"

#include <array>
#include <cstdio>
#include <stdexcept>

namespace zerib::test {

std::string commandOutput(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) throw std::runtime_error("cannot run " + command);
    // Longer output arrives in several blocks, until fread returns 0.
    std::array<char, 4096> buf;
    while (std::size_t n = std::fread(buf.data(), 1, buf.size(), pipe)) out.append(buf.data(), n);
    ::pclose(pipe);
    return out;
}

std::string pdfText(const std::filesystem::path& pdf) {
    return commandOutput("pdftotext -layout -enc UTF-8 '" + pdf.string() + "' -");
}

}  // namespace zerib::test
