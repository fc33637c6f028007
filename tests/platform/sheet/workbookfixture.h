#pragma once

// The workbook every writer's test writes, and reading a written file back with readers no one
// here wrote (describe_xlsx.py, describe_xls.py: a fact a line).

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "platform/sheet/workbook.h"

namespace zerib::test {

inline std::string fixture(const std::string& name) {
    return std::string(ZERIB_SHEET_FIXTURES) + "/" + name;
}

// What the script reads of the workbook, a fact a line.
inline std::set<std::string> describe(const std::string& path,
                                      const std::string& script = "describe_xlsx.py") {
    const std::string command =
        "/usr/bin/python3 '" + std::string(ZERIB_SHEET_TESTS) + "/" + script + "' '" + path + "'";
    std::set<std::string> lines;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return lines;
    std::array<char, 4096> buffer{};
    std::string out;
    while (fgets(buffer.data(), buffer.size(), pipe)) out += buffer.data();
    EXPECT_EQ(pclose(pipe), 0) << out.substr(0, 2000);
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) lines.insert(line);
    return lines;
}

inline std::string joined(const std::set<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

inline std::string bytesOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline constexpr const char* kLongName = "Vevők és szállítók egyenlege 2026. december hó végén";

// Three sheets named as no format allows them, typed cells, a picture at A2 of a row 90 points
// high and a column 16.43 characters wide.
inline sheet::Workbook fixtureWorkbook() {
    sheet::Workbook book;
    sheet::Sheet& first = book.addSheet(kLongName);
    first.setRow(
        1, {sheet::textValue("007"), sheet::textValue("700"), sheet::numberValue(3.14159),
            sheet::dateValue(2026, 12, 13), sheet::Value{}, sheet::textValue("őűŐŰ árvíztűrő")});
    first.set(3, 3, sheet::dateValue(2026, 3, 1, 14, 30, 5));
    first.set(3, 1, sheet::numberValue(-1234567.5));
    first.setColumnWidth(1, 16.43);
    first.setRowHeight(2, 90);
    first.addPicture({fixture("picture.jpg"), 2, 1});
    book.addSheet("Bevétel/kiadás: [2026]").set(1, 1, sheet::textValue("második"));
    book.addSheet("Adatok").set(1, 1, sheet::numberValue(1));
    book.addSheet("ADATOK").set(2, 2, sheet::textValue("negyedik"));
    return book;
}

}  // namespace zerib::test
