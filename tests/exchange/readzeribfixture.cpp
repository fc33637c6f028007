/*
 * Writes one document as a pair of dBase tables in a folder, a FEJ_ table with a single header
 * record and a SOR_ table with a record for each line, and returns the path of the first. Column
 * lists and name-value pairs are built separately and meet by column name, so both layouts share
 * them. writePair leaves the file format to DbfTable, while writeOldPair uses the shorter column
 * lists and has writeOldTable put the bytes together itself.
 */
#include "readzeribfixture.h"

#include <cstdio>
#include <fstream>

#include "platform/dbf/dbf.h"
#include "platform/text/codepage.h"

namespace zerib::test {

namespace {

using dbf::Column;
using dbf::Type;

// The two correction columns belong between SZAMLASZAM and EMAIL, which is why the rest is
// appended afterwards. Names stay within the ten characters a dBase field name can hold, hence cut
// ones such as UGYFELVARO.
std::vector<Column> headerColumns(bool withCorrection) {
    std::vector<Column> c{
        {"TIPUS", Type::Character, 3},        {"BIZONYLAT", Type::Character, 7},
        {"VERZIO", Type::Numeric, 6},         {"SZAMLAKELT", Type::Character, 10},
        {"TELJKELT", Type::Character, 10},    {"FIZHATIDO", Type::Character, 10},
        {"FIZMOD", Type::Character, 1},       {"DEVIZANEM", Type::Character, 3},
        {"ENGEDSZAZ2", Type::Numeric, 20, 4}, {"SZAMLASZAM", Type::Character, 30}};
    if (withCorrection) {
        c.push_back({"HELYESBITO", Type::Character, 1});
        c.push_back({"ALAPBIZSZ", Type::Character, 7});
    }
    for (const Column& more : std::vector<Column>{{"EMAIL", Type::Character, 60},
                                                  {"NEV", Type::Character, 60},
                                                  {"SZEMELY", Type::Character, 40},
                                                  {"UGYFELKOD", Type::Character, 7},
                                                  {"UGYFELNEV", Type::Character, 60},
                                                  {"UGYFELIRSZ", Type::Character, 10},
                                                  {"UGYFELVARO", Type::Character, 50},
                                                  {"UGYFELUTCA", Type::Character, 60},
                                                  {"ADOSZAM", Type::Character, 20}})
        c.push_back(more);
    return c;
}

// HELYESBITO and ALAPBIZSZ are given even for the older layout, where writeOldTable finds no such
// column and passes over them. EMAIL, NEV and SZEMELY get no value.
std::vector<std::pair<std::string, dbf::Value>> headerValues(const PairHeader& h) {
    using dbf::numberValue;
    using dbf::textValue;
    return {{"TIPUS", textValue(h.TIPUS)},
            {"BIZONYLAT", textValue(h.BIZONYLAT)},
            {"VERZIO", numberValue(1)},
            {"SZAMLAKELT", textValue(h.SZAMLAKELT)},
            {"TELJKELT", textValue(h.TELJKELT)},
            {"FIZHATIDO", textValue(h.FIZHATIDO)},
            {"FIZMOD", textValue(h.FIZMOD)},
            {"DEVIZANEM", textValue(h.DEVIZANEM)},
            {"ENGEDSZAZ2", numberValue(h.ENGEDSZAZ2)},
            {"SZAMLASZAM", textValue(h.SZAMLASZAM)},
            {"HELYESBITO", textValue(h.HELYESBITO)},
            {"ALAPBIZSZ", textValue(h.ALAPBIZSZ)},
            {"UGYFELKOD", textValue(h.UGYFELKOD)},
            {"UGYFELNEV", textValue(h.UGYFELNEV)},
            {"UGYFELIRSZ", textValue(h.UGYFELIRSZ)},
            {"UGYFELVARO", textValue(h.UGYFELVARO)},
            {"UGYFELUTCA", textValue(h.UGYFELUTCA)},
            {"ADOSZAM", textValue(h.ADOSZAM)}};
}

// The flags have to match those given to lineValues, so that the optional columns and their values
// come and go together.
std::vector<Column> lineColumns(bool newer, bool withWarehouse) {
    std::vector<Column> c{
        {"TIPUS", Type::Character, 3},       {"BIZONYLAT", Type::Character, 7},
        {"VERZIO", Type::Numeric, 6},        {"TETELSOR", Type::Numeric, 11},
        {"ARUKOD", Type::Character, 15},     {"EAN", Type::Character, 13},
        {"ARUNEV", Type::Character, 50},     {"ARUNEV2", Type::Character, 50},
        {"CSOPORT1", Type::Character, 3},    {"KSHNEV", Type::Character, 10},
        {"KSHKOD", Type::Character, 10},     {"MENNYISEG", Type::Numeric, 20, 4},
        {"M_EGYSEG", Type::Character, 10},   {"EGYSEGAR", Type::Numeric, 20, 4},
        {"ENGEDMENY", Type::Numeric, 20, 4}, {"ENGERT", Type::Numeric, 20, 4},
        {"NETTOAR", Type::Numeric, 20, 4},   {"NETTOERTEK", Type::Numeric, 20, 4},
        {"AFASZORZO", Type::Numeric, 20, 4}, {"AFAKULCS", Type::Character, 2},
        {"BRUTTOAR", Type::Numeric, 20, 4},  {"BRUTTOERTE", Type::Numeric, 20, 4}};
    if (newer) {
        c.push_back({"HELYESBITO", Type::Character, 1});
        c.push_back({"TKULD", Type::Numeric, 11});
    }
    if (withWarehouse) c.push_back({"RAKTAR", Type::Character, 3});
    return c;
}

// The type and number of the header are repeated in each line record, which ties the lines to
// their document. EAN has a column but gets no value here.
std::vector<std::pair<std::string, dbf::Value>> lineValues(const PairHeader& h, const PairLine& l,
                                                           bool newer, bool withWarehouse) {
    using dbf::numberValue;
    using dbf::textValue;
    std::vector<std::pair<std::string, dbf::Value>> v{
        {"TIPUS", textValue(h.TIPUS)},
        {"BIZONYLAT", textValue(h.BIZONYLAT)},
        {"VERZIO", numberValue(1)},
        {"TETELSOR", numberValue(l.TETELSOR)},
        {"ARUKOD", textValue(l.ARUKOD)},
        {"ARUNEV", textValue(l.ARUNEV)},
        {"ARUNEV2", textValue(l.ARUNEV2)},
        {"CSOPORT1", textValue(l.CSOPORT1)},
        {"KSHNEV", textValue(l.KSHNEV)},
        {"KSHKOD", textValue(l.KSHKOD)},
        {"MENNYISEG", numberValue(l.MENNYISEG)},
        {"M_EGYSEG", textValue(l.M_EGYSEG)},
        {"EGYSEGAR", numberValue(l.EGYSEGAR)},
        {"ENGEDMENY", numberValue(l.ENGEDMENY)},
        {"ENGERT", numberValue(l.ENGERT)},
        {"NETTOAR", numberValue(l.NETTOAR)},
        {"NETTOERTEK", numberValue(l.NETTOERTEK)},
        {"AFASZORZO", numberValue(l.AFASZORZO)},
        {"AFAKULCS", textValue(l.AFAKULCS)},
        {"BRUTTOAR", numberValue(l.NETTOAR * (1 + l.AFASZORZO))},
        {"BRUTTOERTE", numberValue(l.BRUTTOERTEK)}};
    if (newer) {
        v.push_back({"HELYESBITO", textValue(l.HELYESBITO)});
        v.push_back({"TKULD", numberValue(l.TKULD)});
    }
    if (withWarehouse) v.push_back({"RAKTAR", textValue(l.RAKTAR.value_or(""))});
    return v;
}

// Both tables of a pair share this ending, and only the prefix differs: type ABC and number
// 0000012 give FEJ_ABC_0000012.DBF and SOR_ABC_0000012.DBF.
std::string pairName(const PairHeader& h) {
    return h.TIPUS + "_" + h.BIZONYLAT + ".DBF";
}

// One line with a RAKTAR is enough to give the whole table the column; lines without one then hold
// an empty text.
bool anyWarehouse(const std::vector<PairLine>& lines) {
    for (const PairLine& l : lines)
        if (l.RAKTAR) return true;
    return false;
}

// A dBase III table as the older version's table library wrote it: DOS 852 texts (language
// driver 0x64), blank-padded fields, numbers right-aligned.
void writeOldTable(const std::filesystem::path& path, const std::vector<Column>& columns,
                   const std::vector<std::vector<std::pair<std::string, dbf::Value>>>& rows) {
    // Starts at 1 for the deletion mark in front of each record.
    int recordLength = 1;
    for (const Column& c : columns) recordLength += c.width;
    // A 32-byte file header, 32 bytes for each column and the closing CR: the 19 columns of the
    // older header table give 32 + 608 + 1 = 641.
    const int headerLength = 32 + 32 * static_cast<int>(columns.size()) + 1;
    std::string bytes(32, '\0');
    bytes[0] = 0x03;
    // The date of the last change, with the year counted from 1900: 2 March 2026. Being fixed, it
    // keeps the output the same on any day.
    bytes[1] = 126;
    bytes[2] = 3;
    bytes[3] = 2;
    // Lowest byte first, as dBase stores its numbers: 300 becomes 2C 01 00 00.
    const auto put32 = [&bytes](int at, int v) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    put32(4, static_cast<int>(rows.size()));
    // Both lengths take two bytes, low one first: 641 is 0x281, stored as 81 02. Readers find the
    // first record and step through the rest by them, so they must agree with the bytes written
    // below.
    bytes[8] = static_cast<char>(headerLength & 0xFF);
    bytes[9] = static_cast<char>(headerLength >> 8);
    bytes[10] = static_cast<char>(recordLength & 0xFF);
    bytes[11] = static_cast<char>(recordLength >> 8);
    bytes[29] = 0x64;
    for (const Column& c : columns) {
        std::string field(32, '\0');
        // Overwrites in place, so the zeros behind the name remain as its end and the descriptor
        // keeps its 32 bytes.
        field.replace(0, c.name.size(), c.name);
        field[11] = static_cast<char>(c.type);
        // Width and decimals have one byte each, so a column can't be wider than 255.
        field[16] = static_cast<char>(c.width);
        field[17] = static_cast<char>(c.decimals);
        bytes += field;
    }
    bytes += '\r';
    for (const auto& row : rows) {
        // A blank marks the record as not deleted; it is the extra byte counted in recordLength.
        bytes += ' ';
        for (const Column& c : columns) {
            // A column without a pair, such as EMAIL or EAN, keeps this default value.
            dbf::Value v;
            for (const auto& [name, value] : row)
                if (name == c.name) v = value;
            std::string cell;
            if (c.type == Type::Character) {
                // Converted before padding, because the width counts bytes of the code page:
                // "Győr" takes 4 there but 5 in UTF-8. A longer text is cut to the width.
                cell = text::fromUtf8(v.text, text::CodePage::Cp852);
                cell.resize(c.width, ' ');
            } else {
                char buffer[64];
                // 12500.5 in a column of 20 with 4 decimals becomes "12500.5000" behind ten
                // blanks. The width is only a minimum for snprintf, so a number has to fit its
                // column or the fields after it would shift.
                std::snprintf(buffer, sizeof buffer, "%*.*f", c.width, c.decimals, v.number);
                cell = buffer;
            }
            bytes += cell;
        }
    }
    // The end-of-file mark of dBase, not counted in any length.
    bytes += '\x1A';
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

std::filesystem::path writePair(const std::filesystem::path& folder, const PairHeader& header,
                                const std::vector<PairLine>& lines) {
    const std::filesystem::path head = folder / ("FEJ_" + pairName(header));
    auto h = dbf::DbfTable::create(head.string(), headerColumns(true));
    h.appendByName(headerValues(header));
    h.commit();
    // Decided once and used for both the columns and the values, so that they agree.
    const bool warehouse = anyWarehouse(lines);
    auto l = dbf::DbfTable::create((folder / ("SOR_" + pairName(header))).string(),
                                   lineColumns(true, warehouse));
    for (const PairLine& line : lines) l.appendByName(lineValues(header, line, true, warehouse));
    l.commit();
    return head;
}

// The older layout has no place for corrections, TKULD or RAKTAR, so whatever the header and lines
// hold of these is not written.
std::filesystem::path writeOldPair(const std::filesystem::path& folder, const PairHeader& header,
                                   const std::vector<PairLine>& lines) {
    const std::filesystem::path head = folder / ("FEJ_" + pairName(header));
    writeOldTable(head, headerColumns(false), {headerValues(header)});
    std::vector<std::vector<std::pair<std::string, dbf::Value>>> rows;
    for (const PairLine& line : lines) rows.push_back(lineValues(header, line, false, false));
    writeOldTable(folder / ("SOR_" + pairName(header)), lineColumns(false, false), rows);
    return head;
}

}  // namespace zerib::test
