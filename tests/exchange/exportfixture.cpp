#include "exportfixture.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/text/codepage.h"

namespace zerib::test {

std::vector<std::string> describeFile(const std::string& script, const std::string& path) {
    const std::string command = "/usr/bin/python3 '" + script + "' '" + path + "' 2>&1";
    std::vector<std::string> lines;
    FILE* pipe = popen(command.c_str(), "r");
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

std::set<std::string> describeXlsx(const std::string& path) {
    const auto lines = describeFile(std::string(ZERIB_SHEET_TESTS) + "/describe_xlsx.py", path);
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

std::vector<std::string> describeDbf(const std::string& path) {
    return describeFile(std::string(ZERIB_DBF_TESTS) + "/describe_dbf.py", path);
}

std::string readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

ExportFixture::ExportFixture() : connection(database.connect()) {}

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
    const std::string script = text::toUtf8(readBytes(path), text::CodePage::Windows1250);
    std::size_t start = 0;
    for (std::size_t end; (end = script.find(";\r\n", start)) != std::string::npos; start = end + 3)
        connection->executeImmediate(script.substr(start, end - start));
    ASSERT_EQ(start, script.size()) << "the script ends with an unfinished statement";
}

}  // namespace zerib::test
