/*
 * Makes a uniquely named folder for a test, deletes it with the object, and reads whole files as
 * bytes.
 */
#include "tempdir.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>

#include <stdlib.h>

namespace zerib::test {

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "zerib-test-XXXXXX").string();
    // mkdtemp writes the final name over the X's, so the path is taken only afterwards.
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace zerib::test
