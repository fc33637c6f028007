#include "platform/sheet/xlsxread.h"

#include <zip.h>

#include <cctype>
#include <charconv>
#include <cstdlib>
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

// The entry's bytes; nothing when the archive has no such entry.
std::optional<std::string> entry(zip_t* archive, const std::string& name) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat(archive, name.c_str(), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        return std::nullopt;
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
    }

    pugi::xml_document xml(const std::string& name) {
        const std::optional<std::string> bytes = entry(archive_.get(), name);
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

void readCell(const pugi::xml_node& c, int column, int row, const std::vector<std::string>& shared,
              const std::string& path, Worksheet& sheet) {
    const std::string_view type = c.attribute("t").value();
    const pugi::xml_node v = child(c, "v");
    Cell cell;
    if (type == "inlineStr") {
        const pugi::xml_node is = child(c, "is");
        if (!is) return sheet.extendUsedRange(row);
        cell.text = stringItemText(is);
    } else if (!v) {
        // A formatted cell without a value still belongs to the used range.
        return sheet.extendUsedRange(row);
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
    sheet.put(column, row, std::move(cell));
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
            readCell(c, column, cellRow, shared, path, sheet);
        }
    }
}

}  // namespace

Worksheet readXlsxFirstSheet(const std::string& path) {
    Reader reader(path);
    std::string workbookPart = targetOfType(reader.relationships(""), "/officeDocument");
    if (workbookPart.empty()) workbookPart = "xl/workbook.xml";
    const Reader::Relationships rels = reader.relationships(workbookPart);

    const pugi::xml_document workbook = reader.xml(workbookPart);
    const pugi::xml_node first = child(child(workbook.document_element(), "sheets"), "sheet");
    if (!first) throw SheetError(damaged(path, "nincs munkalap"));
    const std::string id = relationshipId(first);
    std::string sheetPart;
    for (const auto& [relId, target] : rels.byId)
        if (relId == id) sheetPart = target;
    if (sheetPart.empty()) throw SheetError(damaged(path, "nincs munkalap"));

    const std::vector<std::string> shared =
        sharedStrings(reader, targetOfType(rels, "/sharedStrings"));
    const pugi::xml_document doc = reader.xml(sheetPart);
    Worksheet sheet;
    readSheetData(doc.document_element(), shared, path, sheet);
    return sheet;
}

}  // namespace zerib::sheet
