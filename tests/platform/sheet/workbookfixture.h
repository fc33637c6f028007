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
#include <vector>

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

// The values the first sheet shows to a reader that does not calculate ("B4|12.5" a line; with
// several files "file|B4|12.5"): "openpyxl", "xlrd" or "soffice" (a CSV conversion).
inline std::set<std::string> shownValues(const std::string& reader,
                                         const std::vector<std::string>& paths) {
    std::string files;
    for (const std::string& path : paths) files += " '" + path + "'";
    std::set<std::string> lines;
    FILE* pipe = popen(("/usr/bin/python3 '" + std::string(ZERIB_SHEET_TESTS) +
                        "/shown_values.py' " + reader + files)
                           .c_str(),
                       "r");
    if (!pipe) return lines;
    std::array<char, 4096> buffer{};
    std::string out;
    while (fgets(buffer.data(), buffer.size(), pipe)) out += buffer.data();
    EXPECT_EQ(pclose(pipe), 0) << reader << ": " << out.substr(0, 2000);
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

inline sheet::Value text(const char* t) {
    return sheet::textValue(t);
}
inline sheet::Value number(double n) {
    return sheet::numberValue(n);
}
inline sheet::Value formula(const char* f) {
    return sheet::formulaValue(f);
}

// An order list: each line's value and difference a formula, the totals SUMs over formulas, a
// formula in the first row naming a total below it, and a formula of another kind carrying the
// result it was read with; a total taking in its own cell counts itself 0.
inline sheet::Workbook formulaWorkbook() {
    sheet::Workbook book;
    sheet::Sheet& s = book.addSheet("Rendelés");
    s.setRow(1, {text("Cikk"), text("Menny."), text("Ár"), text("Érték"), text("Eltérés"),
                 formula("=D5*2"), sheet::Value{sheet::Value::Kind::Formula, 7, "=ROUND(C2,0)"}});
    s.setRow(2, {text("Csavar"), number(2), number(1.5), formula("=B2*C2"), formula("=D2-$B$2")});
    s.setRow(3, {text("Anya"), number(3), number(-4), formula("=B3*C3"), formula("=-(D3+1)/2")});
    // An empty cell counts 0, a truth value 1; SUM leaves the truth value out.
    s.setRow(4, {text("Alátét"), sheet::Value{}, sheet::booleanValue(true), formula("=B4*C4+10"),
                 formula("=C4 + C4")});
    s.setRow(5, {text("Összesen"), formula("=SUM(B2:B4)"), formula("=SUM(C4:C2)"),
                 formula("=SUM(D2:D4)"), formula("=SUM(E2:E4,D5,100)"), formula("=SUM(F2:F5)")});
    return book;
}

}  // namespace zerib::test
