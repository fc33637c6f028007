#pragma once

// Copies of an old binary .xls workbook with a formula's stored result made unreadable, as a
// damaged or a foreign writer's file holds it.

#include <filesystem>
#include <fstream>
#include <string>

#include "tempdir.h"

namespace zerib::test {

// Copies the workbook to the target with the stored result of the formula cell (0-based row
// and column) marked as a kind of result the format does not know; false when the file has no
// formula record of that cell. The record: type 0x0006, its length, row, column, style, then
// the 8 bytes of the result, a kind byte first and 0xFFFF last when it is no number.
inline bool copyWithUnknownFormulaResult(const std::filesystem::path& source,
                                         const std::filesystem::path& target, int row,
                                         int column) {
    std::string bytes = readFile(source);
    const auto u16 = [&](std::size_t at) {
        return static_cast<unsigned char>(bytes[at]) |
               static_cast<unsigned char>(bytes[at + 1]) << 8;
    };
    bool found = false;
    for (std::size_t p = 0; p + 24 <= bytes.size(); ++p) {
        if (u16(p) != 0x0006 || u16(p + 2) < 20 || u16(p + 4) != row || u16(p + 6) != column)
            continue;
        bytes[p + 10] = 0x09;  // no kind of result the format has
        bytes[p + 16] = bytes[p + 17] = static_cast<char>(0xFF);
        found = true;
        break;
    }
    std::ofstream(target, std::ios::binary | std::ios::trunc) << bytes;
    return found;
}

}  // namespace zerib::test
