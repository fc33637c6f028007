/*
 * Runs Python reader scripts on files the tests have written and returns what they print as lines,
 * sets or a map of sheets, so that a test compares plain texts. The describe functions share one
 * shell call that collects the output, and sheetsOf rebuilds rows from the cell lines of the xlsx
 * script. ExportFixture works on the scratch database instead: open gives an opened query, rowsOf
 * turns its result into texts, and runScript feeds an SQL script back in.
 */
#include "exportfixture.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/text/codepage.h"

namespace zerib::test {

namespace {

// What the reader script prints of the files given (each path quoted for the shell).
std::vector<std::string> describeFiles(const std::string& script,
                                       const std::vector<std::string>& paths) {
    // Inside single quotes the shell takes each character as it is except the quote itself, so
    // that one is closed, escaped and reopened: it's becomes 'it'\''s'.
    const auto quoted = [](const std::string& s) {
        std::string out = "'";
        for (const char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return out + "'";
    };
    std::string command = "/usr/bin/python3 " + quoted(script);
    for (const std::string& path : paths) command += " " + quoted(path);
    // Error output joins the lines, so a script's traceback shows up in the failing comparison
    // instead of getting lost.
    command += " 2>&1";
    std::vector<std::string> lines;
    FILE* pipe = popen(command.c_str(), "r");
    // A pipe that can't be opened gives an empty list, the same as a script that printed nothing.
    if (!pipe) return lines;
    std::string out;
    std::array<char, 65536> buffer;
    std::size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
    pclose(pipe);
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

}  // namespace

std::vector<std::string> describeFile(const std::string& script, const std::string& path) {
    return describeFiles(script, {path});
}

std::set<std::string> describeXlsx(const std::string& path) {
    const auto lines = describeFile(std::string(ZERIB_SHEET_TESTS) + "/describe_xlsx.py", path);
    // As a set the facts lose their order and their repeats, so a test can look for single facts.
    return {lines.begin(), lines.end()};
}

std::set<std::string> describeXls(const std::string& path) {
    const auto lines = describeFile(std::string(ZERIB_EXCHANGE_TESTS) + "/describe_xls.py", path);
    return {lines.begin(), lines.end()};
}

void makeRlbTemplate(const std::filesystem::path& file, dbf::Type paymentType) {
    using dbf::Type;
    dbf::DbfTable t = dbf::DbfTable::create(
        file.string(), {{"KONYVEL", Type::Logical, 1},     {"KELT", Type::Date, 8},
                        {"DATUM", Type::Date, 8},          {"FIZHAT", Type::Date, 8},
                        {"BIZSZAM", Type::Character, 20},  {"PARTKOD", Type::Numeric, 6},
                        {"CEGNEV", Type::Character, 50},   {"IRSZAM", Type::Character, 4},
                        {"VAROS", Type::Character, 30},    {"CIM", Type::Character, 40},
                        {"SZOVEG", Type::Character, 30},   {"FIZMOD", paymentType, 2},
                        {"ADOSZAM", Type::Character, 13},  {"AFAKOD1", Type::Numeric, 2},
                        {"NETTO1", Type::Numeric, 12},     {"AFA1", Type::Numeric, 12},
                        {"KIEGY", Type::Logical, 1},       {"PENZKOD", Type::Character, 1},
                        {"KIEGYBIZ", Type::Character, 15}, {"KIEGYDAT", Type::Date, 8},
                        {"AFADAT", Type::Date, 8}});
    t.commit();
}

// Gathers the cells by sheet, row and column first, because a row's width is known only once its
// last cell has been read. The result is ordered by sheet name, not by the workbook's order, and a
// sheet without cells is kept with no rows.
std::map<std::string, std::vector<std::string>> sheetsOf(const std::string& path) {
    std::map<std::string, std::map<int, std::map<int, std::string>>> cells;
    std::vector<std::string> order;
    for (const std::string& line :
         describeFile(std::string(ZERIB_SHEET_TESTS) + "/describe_xlsx.py", path)) {
        if (line.rfind("sheet|", 0) == 0) {
            order.push_back(line.substr(6));
            cells[line.substr(6)];
            continue;
        }
        if (line.rfind("cell|", 0) != 0) continue;
        // cell|sheet|A1|type|value
        std::vector<std::string> parts;
        std::size_t at = 0;
        // Only the first four bars separate, so a bar within the value stays: cell|Lap|AB12|s|a|b
        // ends with the value "a|b".
        for (int i = 0; i < 4; ++i) {
            const std::size_t bar = line.find('|', at);
            parts.push_back(line.substr(at, bar - at));
            at = bar + 1;
        }
        parts.push_back(line.substr(at));
        const std::string& ref = parts[2];
        std::size_t digits = 0;
        int column = 0;
        // Column letters count in base 26 from A = 1: for AB12, A gives 1, B gives 1 * 26 + 2 =
        // 28, and the remaining digits are row 12.
        while (digits < ref.size() && std::isalpha(static_cast<unsigned char>(ref[digits])))
            column = column * 26 + (ref[digits++] - 'A' + 1);
        const int row = std::stoi(ref.substr(digits));
        cells[parts[1]][row][column] = (parts[3] == "s" ? "s:" : "") + parts[4];
    }
    std::map<std::string, std::vector<std::string>> out;
    for (const std::string& sheet : order) {
        std::vector<std::string>& rows = out[sheet];
        for (const auto& [row, columns] : cells[sheet]) {
            // The last column in use sets the width, and each row here has at least one cell, so
            // rbegin is valid. A1 with text x and C1 with number 5 give "s:x;;5". Rows without
            // cells are left out, so an index in the result need not be the sheet's row number.
            std::vector<std::string> values(static_cast<std::size_t>(columns.rbegin()->first));
            for (const auto& [column, value] : columns) values[column - 1] = value;
            std::string text;
            for (std::size_t i = 0; i < values.size(); ++i) text += (i ? ";" : "") + values[i];
            rows.push_back(text);
        }
    }
    return out;
}

std::vector<std::string> describeDbf(const std::string& path) {
    return describeFile(std::string(ZERIB_DBF_TESTS) + "/describe_dbf.py", path);
}

std::vector<std::string> describeDbfs(const std::vector<std::string>& paths) {
    // Without paths the script isn't started at all.
    if (paths.empty()) return {};
    return describeFiles(std::string(ZERIB_DBF_TESTS) + "/describe_dbf.py", paths);
}

// Binary mode keeps CR LF and other bytes unchanged; a file that can't be opened reads as an empty
// string.
std::string readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The database member is declared before the connection, so it exists when connect is called and
// outlives the connection on the way out.
ExportFixture::ExportFixture() : connection(database.connect()) {}

// The query works on the fixture's connection, so it has to be released before the fixture goes.
std::unique_ptr<db::Query> ExportFixture::open(const std::string& sql, const std::string& name) {
    auto query = std::make_unique<db::Query>(*connection, name);
    query->SQL().SetText(sql);
    query->Open();
    return query;
}

std::vector<std::string> ExportFixture::rowsOf(const std::string& sql) {
    auto query = open(sql, "rows");
    std::vector<std::string> rows;
    for (int row = 0; row < query->rowCount(); ++row) {
        std::string line;
        for (const db::Field* field : query->fieldList()) {
            const db::Value& value = query->valueAt(row, field->Index());
            if (!line.empty()) line += "|";
            line += value.isNull() ? "<null>" : field->DisplayText(value);
        }
        rows.push_back(line);
    }
    return rows;
}

void ExportFixture::runScript(const std::filesystem::path& path) {
    // Decoded before splitting, so the statements reach the database as UTF-8.
    const std::string script = text::toUtf8(readBytes(path), text::CodePage::Windows1250);
    std::size_t start = 0;
    // A semicolon ends a statement only when CR LF follows, so one inside a line of text does no
    // harm. The step of 3 skips the separator: in "A;\r\nB;\r\n" the statements start at 0 and 4.
    for (std::size_t end; (end = script.find(";\r\n", start)) != std::string::npos; start = end + 3)
        connection->executeImmediate(script.substr(start, end - start));
    // After the last separator start equals the size, 8 in that example; a last statement without
    // its ";\r\n" isn't run and fails the test here.
    ASSERT_EQ(start, script.size()) << "the script ends with an unfinished statement";
}

}  // namespace zerib::test
