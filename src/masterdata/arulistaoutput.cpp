/*
 * Reads the filled work table for the outputs: it builds the select for a kind of list, collects
 * label values from a result and lays them out as dot-matrix text. For labels, LabelsAcross
 * settles how many stand side by side, LabelRows gathers the values and MatrixLabelLines arranges
 * them, relying on that number being at least 1. WorkTableIsEmpty asks the table itself and needs
 * no open result.
 */
#include "arulistaoutput.h"

#include <algorithm>

#include "core/dat.h"
#include "core/sqlname.h"
#include "platform/db/dataset.h"
#include "platform/db/statement.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"

namespace zerib::masterdata {

namespace {

// Blanks between two labels' pieces of the same text, for texts 1 to 6.
constexpr int kGaps[] = {11, 11, 8, 34, 8, 37};

// A column the result lacks is treated like NULL and gives empty text, so a select without EAN,
// such as the partner's, can still be read.
std::string text(db::Dataset& result, const char* name) {
    db::Field* field = result.FindField(name);
    return field && !field->IsNull() ? field->AsString() : std::string();
}

double number(db::Dataset& result, const char* name) {
    db::Field* field = result.FindField(name);
    return field && !field->IsNull() ? field->AsFloat() : 0;
}

// Cut or padded with blanks to width characters.
std::string fitted(const std::string& value, std::size_t width) {
    std::string out;
    std::size_t count = 0;
    // Counts characters, not bytes: UTF-8 continuation bytes look like 10xxxxxx, and the inner
    // loop keeps them with their lead byte, so a cut falls between characters. "Kék" is 4 bytes
    // but 3 characters and gets two blanks at width 5.
    for (std::size_t i = 0; i < value.size() && count < width; ++count) {
        std::size_t next = i + 1;
        while (next < value.size() && (static_cast<unsigned char>(value[next]) & 0xC0) == 0x80)
            ++next;
        out += value.substr(i, next - i);
        i = next;
    }
    // count stops at width, so the unsigned difference cannot wrap.
    return out + std::string(width - count, ' ');
}

}  // namespace

std::vector<std::string> ResultQueryLines(const std::string& workTable, ListKind kind,
                                          ListOutput output, int freeStock, int order) {
    std::vector<std::string> lines;
    if (kind == ListKind::Partner) {
        lines.push_back(
            std::string("Select CSOPORT1, KOD, NEV, NEV2, M_EGYSEG, KSHNEV, KSHKOD, PARTNERAR, "
                        "EDEVIZANEM, KESZLET, PARTNERKOD, SZKOD, AFASAR") +
            (output == ListOutput::PictureSheet ? ", KEPNEV" : ""));
        lines.emplace_back(",SULY, BSULY, GY_SULY, GY_BSULY, R_SULY");
    } else {
        // The own list and the labels take whole rows, so EAN and the user's extra columns come
        // along.
        lines.emplace_back("Select *");
    }
    lines.push_back("From " + workTable);
    constexpr const char* kFreeStock[] = {"Where KESZLET > 0", "Where KESZLET < 0",
                                          "Where KESZLET = 0"};
    // 1 keeps positive, 2 negative and 3 zero free stock; another number adds no condition.
    if (freeStock >= 1 && freeStock <= 3) lines.emplace_back(kFreeStock[freeStock - 1]);
    constexpr const char* kOrders[] = {"Order by NEV", "Order by KOD", "Order by CSOPORT1, KOD",
                                       "Order by CSOPORT1, NEV"};
    // A number outside 0 to 3 moves to the nearer end: 7 sorts by CSOPORT1, NEV and -1 by NEV.
    lines.emplace_back(kOrders[std::clamp(order, 0, 3)]);
    return lines;
}

std::optional<int> LabelsAcross(const std::string& value) {
    const std::string digits = text::trim(value);
    // At most six digits keep the value within 999999, so std::stoi below cannot overflow. A sign
    // or a decimal comma fails the digit test: " 3 " gives 3, "2,5" gives nothing.
    if (digits.empty() || digits.size() > 6 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const int across = std::stoi(digits);
    // "0" passes the digit test and is refused here, because MatrixLabelLines steps by this number
    // and would not advance.
    if (across < 1) return std::nullopt;
    return across;
}

std::vector<LabelRow> LabelRows(db::Dataset& result) {
    std::vector<LabelRow> rows;
    // Reads from the first row wherever the dataset stood, and leaves it on the first row again
    // rather than at its former place.
    result.First();
    while (!result.Eof()) {
        rows.push_back({text(result, "NEV"), text(result, "NEV2"), text(result, "KOD"),
                        text(result, "EAN"), text(result, "SZKOD"), number(result, "PARTNERAR"),
                        number(result, "AFASAR")});
        result.Next();
    }
    result.First();
    return rows;
}

std::vector<std::string> MatrixLabelLines(const std::vector<LabelRow>& rows, int across,
                                          const std::function<std::string(const char*)>& code) {
    std::vector<std::string> lines{""};
    const auto amount = [](double value) { return text::formatFloat("#######", value); };
    // One pass makes one row of labels. Five labels with across 2 start passes at 0, 2 and 4, the
    // last with a single label, and give 1 + 3 * 9 = 28 lines.
    for (std::size_t first = 0; first < rows.size(); first += across) {
        const std::size_t last = std::min(rows.size(), first + across);
        std::string texts[6];
        for (std::size_t i = first; i < last; ++i) {
            const LabelRow& row = rows[i];
            // The index ties a piece to its gap in kGaps, not to its printed place; the lines go
            // out in the order 0, 1, 5, 2, 3, 4.
            const std::string pieces[6] = {
                row.name,
                fitted(text::trim(row.name2), 21) + "Nettó ár:",
                row.code + std::string(9, ' ') + code("MAGASBE") + code("KIEMELTBE") +
                    code("SZELESBE") + amount(row.net) + code("MAGASKI") + code("KIEMELTKI") +
                    code("SZELESKI") + " Ft",
                "ÁFA-s ár:",
                "EAN:" + row.barcodes + std::string(5, ' ') + amount(row.gross) + " Ft",
                row.shortCode};
            for (int t = 0; t < 6; ++t) {
                texts[t] += pieces[t];
                // The gap goes only between neighbours, so the last label of a row gets none.
                if (i + 1 < last) texts[t] += std::string(kGaps[t], ' ');
            }
        }
        lines.push_back("   " + code("CPI12") + code("MAGASBE") + code("KIEMELTBE") + texts[0]);
        // MAGASKI and KIEMELTKI end here what the name line switched on, so the two lines must
        // stay in this order.
        lines.push_back("   " + code("CPI10") + code("MAGASKI") + code("KIEMELTKI") + texts[1]);
        lines.push_back("   " + texts[5]);
        lines.push_back("   " + texts[2]);
        lines.push_back(std::string(23, ' ') + texts[3]);
        lines.push_back("   " + texts[4]);
        // Six printed lines and these three empty ones make up the fixed height of nine.
        lines.insert(lines.end(), 3, std::string());
    }
    return lines;
}

bool WorkTableIsEmpty(core::Td& td, const std::string& workTable) {
    db::Statement count(td.db1, "Select count(*) DARAB From " + core::checkedSqlName(workTable));
    count.open();
    const bool empty = !count.fetch() || count.value(0).asInteger() == 0;
    count.close();
    return empty;
}

}  // namespace zerib::masterdata
