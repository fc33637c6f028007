#pragma once
// The sample dot-matrix text of the printing tests and its golden files: every Hungarian
// accented letter in both cases, every frame character, a printer code a builder put in and a
// control word typed as text. The golden files were written with Python's own code page 852
// and Windows-1250 codecs.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace zerib::test {

inline const std::vector<std::string> kMatrixSample{
    "Árvíztűrő tükörfúrógép ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP",
    "┌─┬─┐ │ └─┴─┘",
    "\x0f"
    "KIEMELTBE x",
    "utolsó sor",
};

inline std::string matrixGolden(const std::string& name) {
    std::ifstream in(std::filesystem::path(ZERIB_MATRIX_FIXTURES) / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline std::string fileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace zerib::test
