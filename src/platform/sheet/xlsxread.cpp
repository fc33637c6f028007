#include "platform/sheet/xlsxread.h"

#include "platform/sheet/workbook.h"

#include <zip.h>

#include <QIODevice>
#include <QXmlStreamReader>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

// The parts of a workbook are read as streams of XML, element by element, never whole: what a
// workbook costs is what the model keeps of it, and that is bounded (Budget below).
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

// The most a part of a workbook may unpack to: far above any list a person keeps in a sheet.
constexpr zip_uint64_t kMaxPartBytes = 256ull << 20;
// Deflate unpacks to at most about a thousand times its packed size.
constexpr zip_uint64_t kMaxUnpackRatio = 1100;
// What the model may keep of a workbook: cells with a value (about a hundred bytes each, with
// the model's own bookkeeping) and the letters of its texts. Together a few hundred MB.
constexpr std::size_t kMaxCells = 2'000'000;
constexpr std::size_t kMaxTextBytes = 64u << 20;
// Column widths and row heights are kept for the columns and rows a sheet can have.
constexpr int kLastColumnXlsxread = 16384;
constexpr int kLastRow = 1048576;

// What the workbook read so far costs; a workbook over a bound is refused.
class Budget {
  public:
    explicit Budget(const std::string& path) : path_(path) {}
    void cell(std::size_t textBytes) {
        if (++cells_ > kMaxCells)
            throw SheetError("Túl nagy Excel munkafüzet: több mint 2 000 000 kitöltött cellája "
                             "van, ennyit a program nem olvas be: " +
                             path_);
        text(textBytes);
    }
    // A text kept in a list of its own counts its bookkeeping too (kept()); a cell's is the
    // cell's.
    void text(std::size_t bytes) {
        textBytes_ += bytes;
        if (textBytes_ > kMaxTextBytes)
            throw SheetError("Túl nagy Excel munkafüzet: több mint 64 MB szöveg van benne, "
                             "ennyit a program nem olvas be: " +
                             path_);
    }

    void kept(std::size_t bytes) { text(bytes + sizeof(std::string)); }

  private:
    std::string path_;
    std::size_t cells_ = 0;
    std::size_t textBytes_ = 0;
};

// An entry of the archive as a device the XML reader draws from. An entry claiming more than
// the archive's size can unpack to, or more than a part may be, is refused before it is read;
// one unpacking to more than it claims is cut there and fails as damaged.
class PartDevice : public QIODevice {
  public:
    PartDevice(zip_file_t* file, zip_uint64_t claimed) : file_(file), left_(claimed) {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }

  protected:
    qint64 readData(char* data, qint64 maxSize) override {
        if (left_ == 0) return -1;
        const zip_uint64_t wanted = std::min<zip_uint64_t>(static_cast<zip_uint64_t>(maxSize), left_);
        const zip_int64_t got = zip_fread(file_.get(), data, wanted);
        if (got <= 0) return -1;
        left_ -= static_cast<zip_uint64_t>(got);
        return got;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

  private:
    std::unique_ptr<zip_file_t, FileCloser> file_;
    zip_uint64_t left_;
};

std::string utf8(QStringView text) {
    // Most of what a sheet holds is plain ASCII: copied letter by letter, without the detour
    // through an encoder.
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar c : text) {
        if (c.unicode() >= 0x80) {
            const QByteArray bytes = text.toUtf8();
            return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        }
        out += static_cast<char>(c.unicode());
    }
    return out;
}

int toInt(std::string_view s, int fallback) {
    int value = 0;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    return ec == std::errc() && ptr == s.data() + s.size() ? value : fallback;
}

int intAttribute(const QXmlStreamReader& xml, const char* name, int fallback) {
    return toInt(utf8(xml.attributes().value(QLatin1StringView(name))), fallback);
}

std::string attribute(const QXmlStreamReader& xml, const char* name) {
    return utf8(xml.attributes().value(QLatin1StringView(name)));
}

double doubleAttribute(const QXmlStreamReader& xml, const char* name) {
    return xml.attributes().value(QLatin1StringView(name)).toDouble();
}

bool boolAttribute(const QXmlStreamReader& xml, const char* name) {
    const QStringView value = xml.attributes().value(QLatin1StringView(name));
    return value == u"1" || value == u"true";
}

bool startOf(const QXmlStreamReader& xml, std::u16string_view name) {
    return xml.isStartElement() && xml.name() == QStringView(name);
}

bool endOf(const QXmlStreamReader& xml, std::u16string_view name) {
    return xml.isEndElement() && xml.name() == QStringView(name);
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
    explicit Reader(const std::string& path) : path_(path), budget_(path) {
        int error = 0;
        archive_.reset(zip_open(path.c_str(), ZIP_RDONLY, &error));
        if (!archive_) throw SheetError(damaged(path, "nem zip"));
        std::error_code ec;
        archiveBytes_ = std::filesystem::file_size(path, ec);
        if (ec) throw SheetError(damaged(path, "nem olvasható"));
    }

    const std::string& path() const { return path_; }
    Budget& budget() { return budget_; }

    // Reads the part through f(xml), which takes the elements it wants from the stream.
    void read(const std::string& name, const std::function<void(QXmlStreamReader&)>& f) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat(archive_.get(), name.c_str(), 0, &stat) != 0 ||
            !(stat.valid & ZIP_STAT_SIZE))
            throw SheetError(damaged(path_, "hiányzik: " + name));
        if (stat.size > kMaxPartBytes || stat.size > archiveBytes_ * kMaxUnpackRatio)
            throw SheetError(damaged(path_, "túl nagy rész: " + name));
        zip_file_t* file = zip_fopen(archive_.get(), name.c_str(), 0);
        if (!file) throw SheetError(damaged(path_, "hiányzik: " + name));
        PartDevice device(file, stat.size);
        QXmlStreamReader xml(&device);
        f(xml);
        while (!xml.atEnd() && !xml.hasError()) xml.readNext();
        if (xml.hasError()) throw SheetError(damaged(path_, "olvashatatlan: " + name));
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
        read(name, [&](QXmlStreamReader& xml) {
            while (!xml.atEnd() && !xml.hasError()) {
                xml.readNext();
                if (!startOf(xml, u"Relationship") || attribute(xml, "TargetMode") == "External")
                    continue;
                const std::string target = resolve(folder, attribute(xml, "Target"));
                out.byId.emplace_back(attribute(xml, "Id"), target);
                out.byType.emplace_back(attribute(xml, "Type"), target);
                budget_.kept(target.size());
            }
        });
        return out;
    }

  private:
    std::string path_;
    Budget budget_;
    Archive archive_;
    zip_uint64_t archiveBytes_ = 0;
};

std::string targetOfType(const Reader::Relationships& rels, std::string_view typeEnd) {
    for (const auto& [type, target] : rels.byType)
        if (type.size() >= typeEnd.size() && type.substr(type.size() - typeEnd.size()) == typeEnd)
            return target;
    return {};
}

// The text of a string item (<si>, <is>), read up to its end: its own <t>, or the <t> of each
// run; phonetic hints are no part of it.
std::string stringItemText(QXmlStreamReader& xml, std::u16string_view item) {
    std::string text;
    while (!xml.atEnd() && !xml.hasError()) {
        xml.readNext();
        if (endOf(xml, item)) break;
        if (startOf(xml, u"rPh"))
            xml.skipCurrentElement();
        else if (startOf(xml, u"t"))
            text += utf8(xml.readElementText());
    }
    return text;
}

std::vector<std::string> sharedStrings(Reader& reader, const std::string& part) {
    std::vector<std::string> strings;
    if (part.empty()) return strings;
    reader.read(part, [&](QXmlStreamReader& xml) {
        while (!xml.atEnd() && !xml.hasError()) {
            xml.readNext();
            if (!startOf(xml, u"si")) continue;
            strings.push_back(stringItemText(xml, u"si"));
            reader.budget().kept(strings.back().size());
        }
    });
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

double toDouble(const std::string& text, const std::string& path) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0') throw SheetError(damaged(path, "szám: " + text));
    return value;
}

// A cell element as the file holds it.
struct RawCell {
    int column = 0, row = 0;
    std::string type;  // the t attribute
    int style = 0;     // the s attribute
    std::optional<std::string> value;    // <v>
    std::optional<std::string> formula;  // <f>, empty for one sharing another cell's formula
    std::optional<std::string> inlineText;  // <is>
};

// The cell's value; nothing for a cell without one (a formatted empty cell). A formula without
// its stored result is unreadable.
std::optional<Cell> cellOf(const RawCell& raw, const std::vector<std::string>& shared,
                           const std::string& path) {
    Cell cell;
    if (raw.type == "inlineStr") {
        if (!raw.inlineText) return std::nullopt;
        cell.text = *raw.inlineText;
    } else if (!raw.value || (raw.formula && raw.value->empty() && raw.type != "str")) {
        // Some writers leave a formula's result out, or empty for the program that opens the
        // file to calculate.
        if (!raw.formula) return std::nullopt;
        cell.kind = Cell::Kind::Unreadable;
    } else if (raw.type == "s") {
        const int index = toInt(*raw.value, -1);
        if (index < 0 || index >= static_cast<int>(shared.size()))
            throw SheetError(damaged(path, "szövegindex"));
        cell.text = shared[index];
    } else if (raw.type == "str") {
        cell.text = *raw.value;
    } else if (raw.type == "b") {
        cell.kind = Cell::Kind::Boolean;
        cell.number = *raw.value == "1" ? 1 : 0;
    } else if (raw.type == "e") {
        cell.kind = Cell::Kind::Error;
        cell.text = *raw.value;
    } else {
        cell.kind = Cell::Kind::Number;
        cell.number = toDouble(*raw.value, path);
    }
    return cell;
}

// What a worksheet part holds, element by element as the stream meets it.
struct SheetEvents {
    std::function<void(int lastRow)> usedRange;  // the declared used range's last row
    std::function<void(int first, int last, double width)> columns;
    std::function<void(int row, double height)> rowHeight;  // a row's own height
    std::function<void(const RawCell&)> cell;
};

void readCell(QXmlStreamReader& xml, RawCell& raw) {
    while (!xml.atEnd() && !xml.hasError()) {
        xml.readNext();
        if (endOf(xml, u"c")) break;
        if (startOf(xml, u"v"))
            raw.value = utf8(xml.readElementText());
        else if (startOf(xml, u"f"))
            raw.formula = utf8(xml.readElementText());
        else if (startOf(xml, u"is"))
            raw.inlineText = stringItemText(xml, u"is");
    }
}

void streamSheet(Reader& reader, const std::string& part, const SheetEvents& events) {
    reader.read(part, [&](QXmlStreamReader& xml) {
        int row = 0;
        int column = 0;
        while (!xml.atEnd() && !xml.hasError()) {
            xml.readNext();
            if (!xml.isStartElement()) continue;
            const QStringView name = xml.name();
            if (name == u"c") {
                const QXmlStreamAttributes attributes = xml.attributes();
                RawCell raw;
                if (!splitReference(utf8(attributes.value(QLatin1StringView("r"))), column,
                                    raw.row)) {
                    ++column;
                    raw.row = row;
                }
                raw.column = column;
                raw.type = utf8(attributes.value(QLatin1StringView("t")));
                raw.style = toInt(utf8(attributes.value(QLatin1StringView("s"))), 0);
                readCell(xml, raw);
                if (events.cell) events.cell(raw);
            } else if (name == u"row") {
                row = intAttribute(xml, "r", row + 1);
                column = 0;
                if (events.rowHeight && boolAttribute(xml, "customHeight") &&
                    xml.attributes().hasAttribute(QLatin1StringView("ht")) && row >= 1 &&
                    row <= kLastRow)
                    events.rowHeight(row, doubleAttribute(xml, "ht"));
            } else if (name == u"col") {
                if (events.columns && xml.attributes().hasAttribute(QLatin1StringView("width")))
                    events.columns(intAttribute(xml, "min", 0), intAttribute(xml, "max", 0),
                                   doubleAttribute(xml, "width"));
            } else if (name == u"dimension") {
                // The declared used range ("A1:K120"); a single cell has no ":".
                const std::string ref = attribute(xml, "ref");
                const auto colon = ref.find(':');
                int lastColumn = 0, lastRow = 0;
                if (events.usedRange &&
                    splitReference(colon == std::string::npos ? ref : ref.substr(colon + 1),
                                   lastColumn, lastRow) &&
                    (lastRow > 1 || lastColumn > 1))
                    events.usedRange(lastRow);
            }
        }
    });
}

// For each cell style, whether it shows its number as a date.
std::vector<bool> dateStyles(Reader& reader, const std::string& part) {
    std::vector<bool> out;
    if (part.empty()) return out;
    std::map<int, std::string> codes;
    std::vector<int> styles;
    reader.read(part, [&](QXmlStreamReader& xml) {
        bool cellStyles = false;
        while (!xml.atEnd() && !xml.hasError()) {
            xml.readNext();
            if (startOf(xml, u"cellXfs")) {
                cellStyles = true;
            } else if (endOf(xml, u"cellXfs")) {
                cellStyles = false;
            } else if (startOf(xml, u"numFmt")) {
                std::string& code = codes[intAttribute(xml, "numFmtId", -1)];
                code = attribute(xml, "formatCode");
                reader.budget().kept(code.size());
            } else if (cellStyles && startOf(xml, u"xf")) {
                styles.push_back(intAttribute(xml, "numFmtId", 0));
                reader.budget().kept(0);
            }
        }
    });
    for (const int id : styles) {
        const auto code = codes.find(id);
        out.push_back(isDateFormat(id, code == codes.end() ? std::string() : code->second));
    }
    return out;
}

Value valueOf(const RawCell& raw, const Cell& cell, const std::vector<bool>& dates) {
    // A formula keeps its text and its last result; one sharing another cell's formula keeps
    // its last result alone.
    if (raw.formula && !raw.formula->empty()) {
        Value formula = formulaValue("=" + *raw.formula);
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
        case Cell::Kind::Unreadable:
            return {Value::Kind::Error, 0, "#N/A"};
        case Cell::Kind::Number:
            break;
    }
    if (raw.style >= 0 && raw.style < static_cast<int>(dates.size()) && dates[raw.style])
        return {Value::Kind::Date, cell.number, {}};
    return numberValue(cell.number);
}

struct WorkbookParts {
    std::vector<std::pair<std::string, std::string>> sheets;  // name and part, in order
    std::string sharedStrings;
    std::string styles;
};

WorkbookParts partsOf(Reader& reader) {
    std::string workbookPart = targetOfType(reader.relationships(""), "/officeDocument");
    if (workbookPart.empty()) workbookPart = "xl/workbook.xml";
    const Reader::Relationships rels = reader.relationships(workbookPart);
    WorkbookParts parts;
    parts.sharedStrings = targetOfType(rels, "/sharedStrings");
    parts.styles = targetOfType(rels, "/styles");
    reader.read(workbookPart, [&](QXmlStreamReader& xml) {
        while (!xml.atEnd() && !xml.hasError()) {
            xml.readNext();
            if (!startOf(xml, u"sheet")) continue;
            // The relationship id ("r:id" under whatever prefix the writer chose).
            std::string id;
            for (const QXmlStreamAttribute& a : xml.attributes())
                if (a.qualifiedName().endsWith(u":id")) id = utf8(a.value());
            for (const auto& [relId, target] : rels.byId)
                if (relId == id) parts.sheets.emplace_back(attribute(xml, "name"), target);
            reader.budget().kept(0);
        }
    });
    if (parts.sheets.empty()) throw SheetError(damaged(reader.path(), "nincs munkalap"));
    return parts;
}

}  // namespace

Worksheet readXlsxFirstSheet(const std::string& path) {
    Reader reader(path);
    const WorkbookParts parts = partsOf(reader);
    const std::vector<std::string> shared = sharedStrings(reader, parts.sharedStrings);
    Worksheet sheet;
    SheetEvents events;
    events.usedRange = [&](int lastRow) { sheet.extendUsedRange(lastRow); };
    events.cell = [&](const RawCell& raw) {
        if (std::optional<Cell> cell = cellOf(raw, shared, path)) {
            reader.budget().cell(cell->text.size());
            sheet.put(raw.column, raw.row, std::move(*cell));
        } else {
            sheet.extendUsedRange(raw.row);  // a formatted cell still belongs to the used range
        }
    };
    streamSheet(reader, parts.sheets.front().second, events);
    return sheet;
}

Workbook readXlsxWorkbook(const std::string& path) {
    Reader reader(path);
    const WorkbookParts parts = partsOf(reader);
    const std::vector<std::string> shared = sharedStrings(reader, parts.sharedStrings);
    const std::vector<bool> dates = dateStyles(reader, parts.styles);
    Workbook book;
    for (const auto& [name, part] : parts.sheets) {
        // The names of a stored workbook are already valid: the sheet keeps its own.
        Sheet& sheet = book.addSheet(name);
        SheetEvents events;
        events.cell = [&](const RawCell& raw) {
            std::optional<Cell> cell = cellOf(raw, shared, path);
            // A formula without its stored result is left out, as the model has no result for
            // it.
            if (!cell || cell->kind == Cell::Kind::Unreadable) return;
            Value value = valueOf(raw, *cell, dates);
            reader.budget().cell(value.text.size());
            sheet.set(raw.row, raw.column, std::move(value));
        };
        events.columns = [&](int first, int last, double width) {
            // A range reaching the last column sets the default of the rest, not each column.
            if (first < 1 || last < first || last - first > 1000 || last > kLastColumnXlsxread)
                return;
            // The file keeps the width with the cell's padding; the model the width shown, in
            // characters of the default font's digit (7 pixels, 5 of padding), to 2 decimals.
            const double pixels = std::round(width * 7);
            const double characters = pixels < 12 ? pixels / 12 : (pixels - 5) / 7;
            for (int column = first; column <= last; ++column)
                sheet.setColumnWidth(column, std::round(characters * 100) / 100);
        };
        events.rowHeight = [&](int row, double height) { sheet.setRowHeight(row, height); };
        streamSheet(reader, part, events);
    }
    return book;
}

}  // namespace zerib::sheet
