#include "platform/sheet/xlsxread.h"

#include "platform/sheet/workbook.h"

#include <zip.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <vector>

namespace zerib::sheet {

namespace {

struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

struct FileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

std::string damaged(const std::string& path, const std::string& what) {
    return "Hibás Excel munkafüzet (" + what + "): " + path;
}

// The most a part of a workbook may unpack to: far above any list a person keeps in a sheet, far
// below what would exhaust the memory.
constexpr zip_uint64_t kMaxPartBytes = 512ull << 20;
// Deflate unpacks to at most about a thousand times its packed size.
constexpr zip_uint64_t kMaxUnpackRatio = 1100;

// The entry's bytes; nothing when the archive has no such entry. An entry claiming more than the
// archive's size can unpack to, or more than a part may be, is refused before it is read.
std::optional<std::string> entry(zip_t* archive, const std::string& name,
                                 zip_uint64_t archiveBytes, const std::string& path) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat(archive, name.c_str(), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        return std::nullopt;
    if (stat.size > kMaxPartBytes || stat.size > archiveBytes * kMaxUnpackRatio)
        throw SheetError(damaged(path, "túl nagy rész: " + name));
    std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen(archive, name.c_str(), 0));
    if (!file) return std::nullopt;
    std::string bytes(stat.size, '\0');
    zip_int64_t done = 0;
    while (done < static_cast<zip_int64_t>(bytes.size())) {
        const zip_int64_t got = zip_fread(file.get(), bytes.data() + done, bytes.size() - done);
        if (got <= 0) return std::nullopt;
        done += got;
    }
    return bytes;
}

// Element names without their namespace prefix: writers differ in the prefix they use.
std::string_view localName(const pugi::xml_node& node) {
    std::string_view name = node.name();
    const auto colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

pugi::xml_node child(const pugi::xml_node& node, std::string_view name) {
    for (pugi::xml_node c : node.children())
        if (localName(c) == name) return c;
    return {};
}

// The relationship id of an element ("r:id" under whatever prefix the writer chose).
std::string relationshipId(const pugi::xml_node& node) {
    for (pugi::xml_attribute a : node.attributes()) {
        std::string_view name = a.name();
        if (name.size() > 3 && name.substr(name.size() - 3) == ":id") return a.value();
    }
    return {};
}

std::string folderOf(const std::string& part) {
    const auto slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// "worksheets/sheet1.xml" relative to "xl/", or "/xl/worksheets/sheet1.xml" from the root.
std::string resolve(const std::string& folder, const std::string& target) {
    if (!target.empty() && target.front() == '/') return target.substr(1);
    std::string path = folder + target;
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const auto slash = path.find('/', start);
        const std::string part =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    std::string out;
    for (const std::string& p : parts) out += (out.empty() ? "" : "/") + p;
    return out;
}

class Reader {
  public:
    explicit Reader(const std::string& path) : path_(path) {
        int error = 0;
        archive_.reset(zip_open(path.c_str(), ZIP_RDONLY, &error));
        if (!archive_) throw SheetError(damaged(path, "nem zip"));
        std::error_code ec;
        archiveBytes_ = std::filesystem::file_size(path, ec);
        if (ec) throw SheetError(damaged(path, "nem olvasható"));
    }

    pugi::xml_document xml(const std::string& name) {
        const std::optional<std::string> bytes = entry(archive_.get(), name, archiveBytes_, path_);
        if (!bytes) throw SheetError(damaged(path_, "hiányzik: " + name));
        pugi::xml_document doc;
        if (!doc.load_buffer(bytes->data(), bytes->size()))
            throw SheetError(damaged(path_, "olvashatatlan: " + name));
        return doc;
    }
    bool has(const std::string& name) {
        return zip_name_locate(archive_.get(), name.c_str(), 0) >= 0;
    }

    // Targets of a part's relationships by id, and the first target of a type.
    struct Relationships {
        std::vector<std::pair<std::string, std::string>> byId;
        std::vector<std::pair<std::string, std::string>> byType;
    };
    Relationships relationships(const std::string& part) {
        Relationships out;
        const std::string folder = folderOf(part);
        const std::string name = folder + "_rels/" + part.substr(folder.size()) + ".rels";
        if (!has(name)) return out;
        const pugi::xml_document doc = xml(name);
        for (pugi::xml_node r : doc.document_element().children()) {
            if (localName(r) != "Relationship") continue;
            if (std::string_view(r.attribute("TargetMode").value()) == "External") continue;
            const std::string target = resolve(folder, r.attribute("Target").value());
            out.byId.emplace_back(r.attribute("Id").value(), target);
            out.byType.emplace_back(r.attribute("Type").value(), target);
        }
        return out;
    }

  private:
    std::string path_;
    Archive archive_;
    zip_uint64_t archiveBytes_ = 0;
};

std::string targetOfType(const Reader::Relationships& rels, std::string_view typeEnd) {
    for (const auto& [type, target] : rels.byType)
        if (type.size() >= typeEnd.size() && type.substr(type.size() - typeEnd.size()) == typeEnd)
            return target;
    return {};
}

// The text of a string item: its own <t>, or the <t> of each run; phonetic hints are no part
// of it.
std::string stringItemText(const pugi::xml_node& item) {
    std::string text;
    for (pugi::xml_node c : item.children()) {
        const std::string_view name = localName(c);
        if (name == "t") {
            text += c.text().get();
        } else if (name == "r") {
            if (pugi::xml_node t = child(c, "t")) text += t.text().get();
        }
    }
    return text;
}

std::vector<std::string> sharedStrings(Reader& reader, const std::string& part) {
    std::vector<std::string> strings;
    if (part.empty()) return strings;
    const pugi::xml_document doc = reader.xml(part);
    for (pugi::xml_node si : doc.document_element().children())
        if (localName(si) == "si") strings.push_back(stringItemText(si));
    return strings;
}

// "B12" -> column 2, row 12; false for anything else.
bool splitReference(std::string_view ref, int& column, int& row) {
    std::size_t letters = 0;
    while (letters < ref.size() && std::isalpha(static_cast<unsigned char>(ref[letters])))
        ++letters;
    column = columnNumber(ref.substr(0, letters));
    const std::string_view digits = ref.substr(letters);
    const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), row);
    return column > 0 && ec == std::errc() && ptr == digits.data() + digits.size() && row > 0;
}

int toInt(const char* text, int fallback) {
    int value = 0;
    const std::string_view s(text);
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    return ec == std::errc() && ptr == s.data() + s.size() ? value : fallback;
}

double toDouble(const std::string& text, const std::string& path) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0') throw SheetError(damaged(path, "szám: " + text));
    return value;
}

// The cell's value; nothing for a cell without one (a formatted empty cell).
std::optional<Cell> cellOf(const pugi::xml_node& c, const std::vector<std::string>& shared,
                           const std::string& path) {
    const std::string_view type = c.attribute("t").value();
    const pugi::xml_node v = child(c, "v");
    Cell cell;
    if (type == "inlineStr") {
        const pugi::xml_node is = child(c, "is");
        if (!is) return std::nullopt;
        cell.text = stringItemText(is);
    } else if (!v) {
        return std::nullopt;
    } else if (type == "s") {
        const int index = toInt(v.text().get(), -1);
        if (index < 0 || index >= static_cast<int>(shared.size()))
            throw SheetError(damaged(path, "szövegindex"));
        cell.text = shared[index];
    } else if (type == "str") {
        cell.text = v.text().get();
    } else if (type == "b") {
        cell.kind = Cell::Kind::Boolean;
        cell.number = std::string_view(v.text().get()) == "1" ? 1 : 0;
    } else if (type == "e") {
        cell.kind = Cell::Kind::Error;
        cell.text = v.text().get();
    } else {
        cell.kind = Cell::Kind::Number;
        cell.number = toDouble(v.text().get(), path);
    }
    return cell;
}

// Every cell element of the sheet data with its column and row: f(cellNode, column, row).
template <class F>
void forEachCell(const pugi::xml_node& worksheet, F f) {
    int row = 0;
    for (pugi::xml_node r : child(worksheet, "sheetData").children()) {
        if (localName(r) != "row") continue;
        row = toInt(r.attribute("r").value(), row + 1);
        int column = 0;
        for (pugi::xml_node c : r.children()) {
            if (localName(c) != "c") continue;
            int cellRow = row;
            if (!splitReference(c.attribute("r").value(), column, cellRow)) {
                ++column;
                cellRow = row;
            }
            f(c, column, cellRow);
        }
    }
}

void readSheetData(const pugi::xml_node& worksheet, const std::vector<std::string>& shared,
                   const std::string& path, Worksheet& sheet) {
    // The declared used range ("A1:K120"); a single cell has no ":".
    if (pugi::xml_node dimension = child(worksheet, "dimension")) {
        std::string_view ref = dimension.attribute("ref").value();
        const auto colon = ref.find(':');
        int column = 0, row = 0;
        if (splitReference(colon == std::string_view::npos ? ref : ref.substr(colon + 1), column,
                           row) &&
            (row > 1 || column > 1))
            sheet.extendUsedRange(row);
    }
    forEachCell(worksheet, [&](const pugi::xml_node& c, int column, int row) {
        if (std::optional<Cell> cell = cellOf(c, shared, path))
            sheet.put(column, row, std::move(*cell));
        else
            sheet.extendUsedRange(row);  // a formatted cell still belongs to the used range
    });
}

// Whether a number format shows a date or a time: the built-in ones by their number, the
// workbook's own by a day, month, year, hour or second code outside quotes, escapes and
// brackets ("[Red]" is a colour, "[h]" an elapsed time).
bool isDateFormat(int id, const std::string& code) {
    if ((id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) ||
        (id >= 50 && id <= 58))
        return true;
    bool quoted = false;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (quoted) {
            quoted = c != '"';
        } else if (c == '"') {
            quoted = true;
        } else if (c == '\\' || c == '_' || c == '*') {
            ++i;
        } else if (c == '[') {
            const auto end = code.find(']', i);
            if (end == std::string::npos) return false;
            const std::string inside = code.substr(i + 1, end - i - 1);
            if (!inside.empty() && (inside[0] == 'h' || inside[0] == 'H' || inside[0] == 'm' ||
                                    inside[0] == 'M' || inside[0] == 's' || inside[0] == 'S'))
                return true;
            i = end;
        } else if (c == ';') {
            return false;  // the first section decides
        } else if (std::string_view("dDmMyYhHsS").find(c) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

// For each cell style, whether it shows its number as a date.
std::vector<bool> dateStyles(Reader& reader, const std::string& part) {
    std::vector<bool> out;
    if (part.empty()) return out;
    const pugi::xml_document doc = reader.xml(part);
    std::map<int, std::string> codes;
    for (pugi::xml_node f : child(doc.document_element(), "numFmts").children())
        if (localName(f) == "numFmt")
            codes[toInt(f.attribute("numFmtId").value(), -1)] = f.attribute("formatCode").value();
    for (pugi::xml_node xf : child(doc.document_element(), "cellXfs").children()) {
        if (localName(xf) != "xf") continue;
        const int id = toInt(xf.attribute("numFmtId").value(), 0);
        const auto code = codes.find(id);
        out.push_back(isDateFormat(id, code == codes.end() ? std::string() : code->second));
    }
    return out;
}

Value valueOf(const pugi::xml_node& c, const Cell& cell, const std::vector<bool>& dates) {
    // A formula keeps its text and its last result; one sharing another cell's formula keeps
    // its last result alone.
    if (pugi::xml_node f = child(c, "f"); f && *f.text().get()) {
        Value formula = formulaValue(std::string("=") + f.text().get());
        if (cell.kind == Cell::Kind::Number) formula.number = cell.number;
        return formula;
    }
    switch (cell.kind) {
        case Cell::Kind::Text:
            return textValue(cell.text);
        case Cell::Kind::Boolean:
            return booleanValue(cell.number != 0);
        case Cell::Kind::Error:
            return {Value::Kind::Error, 0, cell.text};
        case Cell::Kind::Number:
            break;
    }
    const int style = toInt(c.attribute("s").value(), 0);
    if (style >= 0 && style < static_cast<int>(dates.size()) && dates[style])
        return {Value::Kind::Date, cell.number, {}};
    return numberValue(cell.number);
}

void readSizes(const pugi::xml_node& worksheet, Sheet& sheet) {
    for (pugi::xml_node col : child(worksheet, "cols").children()) {
        if (localName(col) != "col" || !col.attribute("width")) continue;
        const int first = toInt(col.attribute("min").value(), 0);
        const int last = toInt(col.attribute("max").value(), 0);
        // A range reaching the last column sets the default of the rest, not each column.
        if (first < 1 || last < first || last - first > 1000) continue;
        // The file keeps the width with the cell's padding; the model the width shown, in
        // characters of the default font's digit (7 pixels, 5 of padding), to 2 decimals.
        const double pixels = std::round(col.attribute("width").as_double() * 7);
        const double characters = pixels < 12 ? pixels / 12 : (pixels - 5) / 7;
        for (int column = first; column <= last; ++column)
            sheet.setColumnWidth(column, std::round(characters * 100) / 100);
    }
    int row = 0;
    for (pugi::xml_node r : child(worksheet, "sheetData").children()) {
        if (localName(r) != "row") continue;
        row = toInt(r.attribute("r").value(), row + 1);
        if (r.attribute("customHeight").as_bool() && r.attribute("ht"))
            sheet.setRowHeight(row, r.attribute("ht").as_double());
    }
}

struct WorkbookParts {
    std::vector<std::pair<std::string, std::string>> sheets;  // name and part, in order
    std::string sharedStrings;
    std::string styles;
};

WorkbookParts partsOf(Reader& reader, const std::string& path) {
    std::string workbookPart = targetOfType(reader.relationships(""), "/officeDocument");
    if (workbookPart.empty()) workbookPart = "xl/workbook.xml";
    const Reader::Relationships rels = reader.relationships(workbookPart);
    WorkbookParts parts;
    parts.sharedStrings = targetOfType(rels, "/sharedStrings");
    parts.styles = targetOfType(rels, "/styles");
    const pugi::xml_document workbook = reader.xml(workbookPart);
    for (pugi::xml_node s : child(workbook.document_element(), "sheets").children()) {
        if (localName(s) != "sheet") continue;
        const std::string id = relationshipId(s);
        for (const auto& [relId, target] : rels.byId)
            if (relId == id) parts.sheets.emplace_back(s.attribute("name").value(), target);
    }
    if (parts.sheets.empty()) throw SheetError(damaged(path, "nincs munkalap"));
    return parts;
}

}  // namespace

Worksheet readXlsxFirstSheet(const std::string& path) {
    Reader reader(path);
    const WorkbookParts parts = partsOf(reader, path);
    const std::vector<std::string> shared = sharedStrings(reader, parts.sharedStrings);
    const pugi::xml_document doc = reader.xml(parts.sheets.front().second);
    Worksheet sheet;
    readSheetData(doc.document_element(), shared, path, sheet);
    return sheet;
}

Workbook readXlsxWorkbook(const std::string& path) {
    Reader reader(path);
    const WorkbookParts parts = partsOf(reader, path);
    const std::vector<std::string> shared = sharedStrings(reader, parts.sharedStrings);
    const std::vector<bool> dates = dateStyles(reader, parts.styles);
    Workbook book;
    for (const auto& [name, part] : parts.sheets) {
        const pugi::xml_document doc = reader.xml(part);
        // The names of a stored workbook are already valid: the sheet keeps its own.
        Sheet& sheet = book.addSheet(name);
        forEachCell(doc.document_element(), [&](const pugi::xml_node& c, int column, int row) {
            if (std::optional<Cell> cell = cellOf(c, shared, path))
                sheet.set(row, column, valueOf(c, *cell, dates));
        });
        readSizes(doc.document_element(), sheet);
    }
    return book;
}

}  // namespace zerib::sheet
