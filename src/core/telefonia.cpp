/*
 * Turns a tab-separated call list into a plain-text report. The text is cut into lines,
 * neighbouring lines of one subscriber number form a group, and every called number is looked up
 * through a single query that is reopened for each call. A fee goes both into its group's sums and
 * into the grand total. A number that comes back after another one starts a new group, so the
 * input's order shapes the report.
 */
#include "telefonia.h"

#include <fstream>
#include <stdexcept>
#include <vector>

#include "core/altproc.h"
#include "core/dat.h"
#include "core/textfile.h"
#include "core/usermessage.h"
#include "platform/db/query.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"
#include "platform/text/wholefile.h"

namespace zerib::core {

namespace {

constexpr std::string_view lookupSql = "Select MAGAN, NEV From TELEFON Where TELJESSZAM = :tszam";
constexpr std::string_view header =
    "DÁTUM, IDŐ      TELEFONSZÁM HÍVOTT FÉL                   MAGÁN?    DÍJ";

// Characters from..from+count-1 (1-based) of a line.
std::string chars(std::string_view line, std::size_t from, std::size_t count) {
    // Counted in decoded characters, not bytes, so accented letters do not shift the columns. from
    // must be at least 1, and a start beyond the text gives an empty result where substr could
    // throw.
    const std::u32string all = text::decodeUtf8(line);
    if (from > all.size()) return {};
    return text::encodeUtf8(all.substr(from - 1, count));
}

std::vector<std::string> splitTabs(std::string_view line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        // For the last field tab is npos, and substr clips the oversized count to the rest of the
        // line. Even an empty line yields one (empty) field, so the result is never empty.
        fields.emplace_back(line.substr(start, tab - start));
        if (tab == std::string_view::npos) return fields;
        start = tab + 1;
    }
}

// Field n (1-based) between the tabs; empty when the line has fewer.
std::string field(const std::vector<std::string>& fields, std::size_t n) {
    return n <= fields.size() ? fields[n - 1] : std::string();
}

std::vector<std::string> dataLines(std::string_view content) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t end = content.find('\n', start);
        if (end == std::string_view::npos) end = content.size();
        std::string line(content.substr(start, end - start));
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    if (!lines.empty()) lines.erase(lines.begin());  // the header
    // Blank lines are removed only after the first line was dropped, so a blank first line is what
    // counts as the header.
    std::erase_if(lines, [](const std::string& line) { return text::trim(line).empty(); });
    return lines;
}

// Keeps the two parts only; the total is added up when the text is made, so it cannot drift from
// them.
struct Sums {
    double privateCalls = 0;
    double officialCalls = 0;
    void add(bool isPrivate, double fee) { (isPrivate ? privateCalls : officialCalls) += fee; }
    std::string text() const {
        return text::formatFloatGeneral(privateCalls + officialCalls) +
               " ebből magán = " + text::formatFloatGeneral(privateCalls) +
               " hivatalos = " + text::formatFloatGeneral(officialCalls);
    }
};

// The defaults stand for a number that the phone book does not hold: it is shown with question
// marks, and its fee counts as private.
struct LookedUp {
    std::string name = "?";
    std::string kind = "magán?";
    bool isPrivate = true;
};

LookedUp lookUp(db::Query& phoneBook, const std::string& number) {
    // The same query object serves all calls, so the previous result is closed before the
    // parameter changes.
    phoneBook.Close();
    phoneBook.ParamByName("tszam").SetAsString(number);
    phoneBook.Open();
    if (phoneBook.IsEmpty()) return {};
    // Only "I" marks a private number; any other text in MAGAN makes the call official.
    const bool isPrivate = text::trim(phoneBook.FieldByName("MAGAN").AsString()) == "I";
    return {phoneBook.FieldByName("NEV").AsString(), isPrivate ? "magán" : "hivatalos", isPrivate};
}

// The group a line belongs to: the subscriber number in its characters 16 to 28.
std::string groupKey(std::string_view line) {
    return text::trim(chars(line, 16, 13));
}

}  // namespace

std::string DefaultCallListFileName(std::string_view folder, std::string_view account,
                                    std::string_view yyyymm) {
    return std::string(folder) + std::string(yyyymm) + "01_" + std::string(account) +
           "_hivaslista.txt";
}

std::string CallListPeriod(std::string_view fileName) {
    const std::size_t slash = fileName.find_last_of("\\/");
    const std::string_view own =
        slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
    // "lists/20240301_55_hivaslista.txt" gives "2024.03". A name that is too short is not refused:
    // an empty one gives just ".".
    return chars(own, 1, 4) + "." + chars(own, 5, 2);
}

std::string CleanCalledNumber(std::string_view number) {
    // The order matters: the two characters cut at the end are the country code only once "+" or
    // "00" is gone. "+3612345678" and "003612345678" both give "12345678". A number with neither
    // prefix loses its first two characters too, so "0612345678" gives the same.
    if (number.starts_with('+')) number.remove_prefix(1);
    if (number.starts_with("00")) number.remove_prefix(2);
    return chars(number, 3, std::string_view::npos);
}

std::string AnalyseCallList(Td& td, std::string_view content, std::string_view fileName) {
    db::Query phoneBook(td.db1);
    phoneBook.SQL().SetText(lookupSql);
    std::string out = "Telefon hívások elemzése * " + CallListPeriod(fileName) + "\n\n";
    const std::vector<std::string> lines = dataLines(content);
    Sums all;
    // No step here: the inner loop moves i on, by at least one line per group.
    for (std::size_t i = 0; i < lines.size();) {
        // The group's number comes from the third tab field, while the following lines are
        // compared by character position. The two must agree, or each line becomes a group of its
        // own.
        const std::string number = text::trim(field(splitTabs(lines[i]), 3));
        out += "Telefonszám: " + number + "\n\n" + std::string(header) + "\n";
        Sums group;
        // The group's first line always belongs to it, so every line is read once.
        do {
            const std::vector<std::string> fields = splitTabs(lines[i]);
            const std::string called = CleanCalledNumber(field(fields, 12));
            // The fee is whatever stands in the last field, however many fields the line has.
            const std::string fee = text::trim(fields.back());
            const LookedUp found = lookUp(phoneBook, called);
            out += field(fields, 6) + " " + PadRight(called, ' ', 9) + " " +
                   PadRight(found.name, ' ', 30) + " " + PadRight(found.kind, ' ', 9) + " " + fee +
                   "\n";
            // The report shows the fee as the file has it; the sums take the parsed amount, with 0
            // as the fallback.
            const double amount = ParseNumberDef(fee, 0);
            group.add(found.isPrivate, amount);
            all.add(found.isPrivate, amount);
            ++i;
        } while (i < lines.size() && groupKey(lines[i]) == number);
        out += number + " összesen: " + group.text() + "\n\n";
    }
    return out + "Mind összesen: " + all.text() + "\n";
}

std::string AnalyseCallListFile(Td& td, const std::string& fileName) {
    const std::optional<std::string> content =
        std::filesystem::is_regular_file(fileName) ? ReadLocalText(fileName) : std::nullopt;
    // A file that exists but cannot be read gets the same message and empty result as a missing
    // one.
    if (!content) {
        showUserMessage("Hincs ilyen filé : " + fileName);
        return {};
    }
    return AnalyseCallList(td, *content, fileName);
}

std::string AnalysisFileName(std::string_view fileName) {
    std::string lower(fileName);
    // Only A to Z are lowered, byte for byte, so positions found in the copy also fit the original
    // name, whose own case is kept.
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    // The last ".txt" counts, and what follows it is kept: "list.TXT.bak" gives
    // "list_elemzés.txt.bak".
    const std::size_t dot = lower.rfind(".txt");
    if (dot == std::string::npos) return std::string(fileName) + "_elemzés.txt";
    return std::string(fileName.substr(0, dot)) + "_elemzés.txt" +
           std::string(fileName.substr(dot + 4));
}

void SaveAnalysis(const std::filesystem::path& fileName, std::string_view result) {
    text::WriteWholeFile(fileName, result);
}

}  // namespace zerib::core
