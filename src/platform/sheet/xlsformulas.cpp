/*
 * Extracts the stored results of formula cells from an old .xls workbook, working on the raw
 * bytes. CompoundFile unpacks the container and hands out the workbook stream; globalsOf reads the
 * records at its start for the text format, date system, number formats and sheet positions;
 * formulasOf then walks each sheet from its position with those globals. The globals must come
 * first, because a formula record holds just a style number and cannot tell a date from a plain
 * number. Reads are bounds-checked and throw Damaged, which readXlsFormulaResults turns into a
 * SheetError. Records and their data are views into the stream, which must outlive them.
 */
#include "platform/sheet/xlsformulas.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>

namespace zerib::sheet {

namespace {

// The file ends, or a structure points, where it must not: the workbook is damaged.
struct Damaged {};

// The wider readers below are built on this one, so a single check covers every multi-byte read,
// and an offset taken from the file may be passed without testing it first.
std::uint8_t u8(std::string_view b, std::size_t at) {
    if (at >= b.size()) throw Damaged{};
    return static_cast<std::uint8_t>(b[at]);
}
// Low byte first: the bytes 34 12 read as 0x1234.
std::uint16_t u16(std::string_view b, std::size_t at) {
    return static_cast<std::uint16_t>(u8(b, at) | u8(b, at + 1) << 8);
}
std::uint32_t u32(std::string_view b, std::size_t at) {
    return u16(b, at) | static_cast<std::uint32_t>(u16(b, at + 2)) << 16;
}
double f64(std::string_view b, std::size_t at) {
    const std::uint64_t bits = u32(b, at) | static_cast<std::uint64_t>(u32(b, at + 4)) << 32;
    double value = 0;
    // Copying the bits is the defined way to reinterpret them; reading through a cast pointer
    // would break the aliasing rules.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// UTF-16 code units as UTF-8; a lone surrogate becomes "?".
std::string utf8Of(const std::u16string& units) {
    std::string out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        std::uint32_t c = units[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            // Joins a pair and steps over its second half: D83D DE00 gives 0x10000 + 0xF400 +
            // 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = '?';
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            // The shift binds tighter than the "|". U+00E9 gives 0xC0 | 3 and 0x80 | 0x29, the
            // bytes C3 A9.
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | c >> 12);
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | c >> 18);
            out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// The compound document around the workbook: sectors chained through an allocation table, the
// small streams in 64-byte sectors of a stream of their own, and a directory of the streams.
class CompoundFile {
  public:
    // Builds the parts in the order they depend on each other: the allocation table, then the
    // directory and the small table read through it, then the small streams, whose start and size
    // stand in the directory. Throws Damaged when any of them does not hold together.
    explicit CompoundFile(std::string bytes) : bytes_(std::move(bytes)) {
        if (bytes_.size() < 512 || bytes_.compare(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") != 0)
            throw Damaged{};
        const unsigned shift = u16(bytes_, 0x1E);
        // Sectors are 512 or 4096 bytes. The small sector's shift must be 6, because chain()
        // counts on 64 bytes.
        if ((shift != 9 && shift != 12) || u16(bytes_, 0x20) != 6) throw Damaged{};
        sectorSize_ = std::size_t{1} << shift;
        cutoff_ = u32(bytes_, 0x38);
        // The sectors of the allocation table: 109 in the header, the rest in a chain of sectors
        // each ending with the next one's number.
        std::vector<std::uint32_t> tableSectors;
        // Unused slots hold a marker at or above kLastSector and are skipped.
        for (std::size_t i = 0; i < 109; ++i)
            if (const std::uint32_t s = u32(bytes_, 0x4C + 4 * i); s < kLastSector)
                tableSectors.push_back(s);
        std::uint32_t next = u32(bytes_, 0x44);
        // The last number of such a sector is the link to the next one: 512 / 4 - 1 = 127 table
        // sectors, then the link.
        const std::size_t perSector = sectorSize_ / 4 - 1;
        for (std::uint32_t n = u32(bytes_, 0x48); n > 0 && next < kLastSector; --n) {
            const std::string_view s = sector(next);
            for (std::size_t i = 0; i < perSector; ++i)
                if (const std::uint32_t t = u32(s, 4 * i); t < kLastSector)
                    tableSectors.push_back(t);
            next = u32(s, 4 * perSector);
            // A table cannot have more sectors than the file, so a chain that keeps returning to
            // filled sectors ends here.
            if (tableSectors.size() > sectorCount()) throw Damaged{};
        }
        // Order matters: entry i of the joined table is the successor of sector i.
        for (const std::uint32_t t : tableSectors) {
            const std::string_view s = sector(t);
            for (std::size_t i = 0; i + 4 <= s.size(); i += 4) table_.push_back(u32(s, i));
        }
        directory_ = chain(u32(bytes_, 0x30), std::nullopt, false);
        const std::string miniTable = chain(u32(bytes_, 0x3C), std::nullopt, false);
        for (std::size_t i = 0; i + 4 <= miniTable.size(); i += 4)
            miniTable_.push_back(u32(miniTable, i));
        // The root entry's chain holds the small streams.
        miniStream_ = chain(u32(directory_, 0x74), u32(directory_, 0x78), false);
    }

    // The stream of the name (any case) right under the root; nothing when there is none.
    std::optional<std::string> stream(std::string_view name) const {
        const std::size_t entries = directory_.size() / 128;
        std::vector<std::uint32_t> pending{u32(directory_, 0x4C)};
        std::set<std::uint32_t> seen;
        while (!pending.empty()) {
            const std::uint32_t id = pending.back();
            pending.pop_back();
            // Drops the "no sibling" marker, which is beyond the directory, and an entry met
            // before, so that links forming a circle still end.
            if (id >= entries || !seen.insert(id).second) continue;
            const std::string_view e = std::string_view(directory_).substr(id * 128, 128);
            pending.push_back(u32(e, 0x44));
            pending.push_back(u32(e, 0x48));
            // Type 2 is a stream. The siblings are queued above this line, since the search has to
            // go on past an entry that does not match.
            if (u8(e, 0x42) != 2 || !sameName(e, name)) continue;
            const std::uint32_t size = u32(e, 0x78);
            // With the usual cutoff of 4096, a stream of 4095 bytes lies in the small sectors and
            // one of 4096 in the ordinary ones.
            return chain(u32(e, 0x74), size, size < cutoff_);
        }
        return std::nullopt;
    }

  private:
    static constexpr std::uint32_t kLastSector = 0xFFFFFFFA;  // above: the chain ends

    static bool sameName(std::string_view entry, std::string_view name) {
        const std::size_t bytes = u16(entry, 0x40);
        // The stored length is in bytes and counts the closing zero: "Book" takes 2 * (4 + 1) =
        // 10.
        if (bytes != 2 * (name.size() + 1)) return false;
        for (std::size_t i = 0; i < name.size(); ++i) {
            const std::uint16_t unit = u16(entry, 2 * i);
            const auto upper = [](unsigned c) { return c >= 'a' && c <= 'z' ? c - 32 : c; };
            if (upper(unit) != upper(static_cast<unsigned char>(name[i]))) return false;
        }
        return true;
    }

    std::size_t sectorCount() const { return bytes_.size() / sectorSize_; }

    std::string_view sector(std::uint32_t n) const {
        // The header fills the place before sector 0, so with 512-byte sectors, sector 0 starts at
        // 512 and sector 1 at 1024. The file's last sector may come back shorter than the rest.
        const std::size_t at = (static_cast<std::size_t>(n) + 1) * sectorSize_;
        if (at >= bytes_.size()) throw Damaged{};
        return std::string_view(bytes_).substr(at, sectorSize_);
    }

    // The chain from its first sector, cut to the size; without a size, the whole chain.
    std::string chain(std::uint32_t first, std::optional<std::size_t> size, bool small) const {
        const std::vector<std::uint32_t>& table = small ? miniTable_ : table_;
        const std::size_t unit = small ? 64 : sectorSize_;
        std::string out;
        std::size_t steps = 0;
        for (std::uint32_t s = first; s < kLastSector && (!size || out.size() < *size);
             s = table[s]) {
            // A chain without repeats cannot have more steps than the table has entries, so a
            // longer one runs in a circle.
            if (s >= table.size() || ++steps > table.size()) throw Damaged{};
            if (small) {
                const std::size_t at = static_cast<std::size_t>(s) * unit;
                if (at >= miniStream_.size()) throw Damaged{};
                out.append(miniStream_, at, unit);
            } else {
                out.append(sector(s));
            }
        }
        if (size) {
            if (out.size() < *size) throw Damaged{};
            out.resize(*size);
        }
        return out;
    }

    std::string bytes_;
    std::size_t sectorSize_ = 512;
    std::uint32_t cutoff_ = 4096;
    std::vector<std::uint32_t> table_, miniTable_;
    std::string directory_, miniStream_;
};

// Record types.
constexpr std::uint16_t kFormula = 0x0006, kEof = 0x000A, kDateMode = 0x0022,
                        kContinue = 0x003C, kBoundSheet = 0x0085, kXf = 0x00E0,
                        kString = 0x0207, kArray = 0x0221, kTable = 0x0236, kFormat = 0x041E,
                        kSharedFormula = 0x04BC, kBof = 0x0809;

struct Record {
    std::uint16_t type = 0;
    std::string_view data;
};

// The records of the workbook stream from a position on.
class Records {
  public:
    Records(std::string_view stream, std::size_t at) : stream_(stream), at_(at) {}
    // Fewer than four bytes left, too few for a type and a length, count as the end; a record
    // whose length runs past the stream is damaged.
    std::optional<Record> next() {
        if (at_ + 4 > stream_.size()) return std::nullopt;
        Record r{u16(stream_, at_), {}};
        const std::size_t length = u16(stream_, at_ + 2);
        if (at_ + 4 + length > stream_.size()) throw Damaged{};
        r.data = stream_.substr(at_ + 4, length);
        at_ += 4 + length;
        return r;
    }
    // Reads with a copy, so this reader's position stays where it was.
    std::optional<Record> peek() const { return Records(stream_, at_).next(); }

  private:
    std::string_view stream_;
    std::size_t at_;
};

// What the workbook's global records say of its sheets and number formats.
struct Globals {
    bool biff8 = true;  // else the 1995 format, texts in the workbook's code page
    bool days1904 = false;
    std::vector<std::pair<std::string, std::uint32_t>> sheets;  // name, position of its records
    // Looked up by position with a formula's style number, so each style record must add exactly
    // one entry, in file order.
    std::vector<int> styleFormats;                              // the number format of each style
    std::map<int, std::string> formats;
};

// A text of the 1997 format: its count of letters, then a flag byte (bit 0: two bytes a
// letter) before the letters, in this record and in the continuation records after it, each
// starting with a flag byte of its own.
std::optional<std::string> unicodeText(Records& records, std::string_view data, std::size_t at,
                                       std::size_t count) {
    std::uint8_t flags = u8(data, at++);
    std::u16string units;
    while (units.size() < count) {
        if (at >= data.size()) {
            const std::optional<Record> more = records.peek();
            if (!more || more->type != kContinue || more->data.empty()) return std::nullopt;
            // The flags are read again because the width may change in mid-text: a text can start
            // with one byte a letter and go on with two.
            data = records.next()->data;
            flags = u8(data, 0);
            at = 1;
            continue;
        }
        if (flags & 1) {
            units.push_back(u16(data, at));
            at += 2;
        } else {
            units.push_back(u8(data, at++));
        }
    }
    return utf8Of(units);
}

// A text of the 1995 format, its bytes in the workbook's code page: only plain ASCII is read.
std::optional<std::string> byteText(std::string_view data, std::size_t at, std::size_t count) {
    if (at + count > data.size()) return std::nullopt;
    const std::string_view bytes = data.substr(at, count);
    for (unsigned char c : bytes)
        if (c >= 0x80) return std::nullopt;
    return std::string(bytes);
}

// Reads up to the first end record, where the globals stop and the sheets' own records begin. The
// first record must be a start record naming one of the two known versions, as the layout of the
// texts depends on it.
Globals globalsOf(std::string_view stream) {
    Globals g;
    Records records(stream, 0);
    const std::optional<Record> bof = records.next();
    if (!bof || bof->type != kBof) throw Damaged{};
    const std::uint16_t version = u16(bof->data, 0);
    if (version != 0x0600 && version != 0x0500) throw Damaged{};
    g.biff8 = version == 0x0600;
    while (const std::optional<Record> r = records.next()) {
        const std::string_view d = r->data;
        if (r->type == kEof) break;
        if (r->type == kDateMode) {
            g.days1904 = u16(d, 0) == 1;
        } else if (r->type == kXf) {
            g.styleFormats.push_back(u16(d, 2));
        } else if (r->type == kFormat) {
            // The 1997 layout has a two-byte count at 2 and its text at 4, the 1995 one a
            // single-byte count at 2 and its text at 3.
            const std::optional<std::string> code =
                g.biff8 ? unicodeText(records, d, 4, u16(d, 2)) : byteText(d, 3, u8(d, 2));
            g.formats[u16(d, 0)] = code.value_or("");
        } else if (r->type == kBoundSheet) {
            const std::optional<std::string> name =
                g.biff8 ? unicodeText(records, d, 7, u8(d, 6)) : byteText(d, 7, u8(d, 6));
            // A sheet whose name cannot be read keeps its place in the list, so the results stay
            // in workbook order.
            g.sheets.emplace_back(name.value_or(""), u32(d, 0));
        }
    }
    return g;
}

// A code outside the table gives an empty text, by which formulasOf marks the cell unreadable.
std::string errorCode(std::uint8_t code) {
    switch (code) {
        case 0x00:
            return "#NULL!";
        case 0x07:
            return "#DIV/0!";
        case 0x0F:
            return "#VALUE!";
        case 0x17:
            return "#REF!";
        case 0x1D:
            return "#NAME?";
        case 0x24:
            return "#NUM!";
        case 0x2A:
            return "#N/A";
    }
    return {};
}

// Yields one entry for each formula of the sheet in file order, also for those whose result cannot
// be read. A text result is held in waiting until its own record turns up, and it is settled
// before the next formula is looked at, which keeps the order.
std::vector<FormulaResult> formulasOf(std::string_view stream, std::uint32_t position,
                                      const Globals& g) {
    std::vector<FormulaResult> out;
    Records records(stream, position);
    const std::optional<Record> bof = records.next();
    if (!bof || bof->type != kBof) throw Damaged{};
    // A text result follows its formula in a record of its own; a formula shared by several
    // cells or an array's may stand between them.
    std::optional<FormulaResult> waiting;
    // May be called only while a formula is waiting. No text means the result was lost, so the
    // formula is passed on as unreadable and not left out.
    const auto settle = [&](std::optional<std::string> text) {
        if (text)
            waiting->value = textValue(std::move(*text));
        else
            waiting->readable = false;
        out.push_back(std::move(*waiting));
        waiting.reset();
    };
    int depth = 1;  // a chart's records may lie within the sheet's
    while (const std::optional<Record> r = records.next()) {
        const std::string_view d = r->data;
        if (r->type == kBof) {
            ++depth;
            continue;
        }
        // The depth falls only on an end record. A chart's start raises it from 1 to 2 and its end
        // brings it back to 1; the sheet's own end makes it 0 and stops the walk.
        if (r->type == kEof && --depth == 0) break;
        if (depth != 1) continue;
        if (waiting && r->type == kString) {
            settle(g.biff8 ? unicodeText(records, d, 2, u16(d, 0)) : byteText(d, 2, u16(d, 0)));
            continue;
        }
        // Any other record here shows that the text is missing. The record itself is still handled
        // below, since it may be the next formula.
        if (waiting && r->type != kSharedFormula && r->type != kArray && r->type != kTable)
            settle(std::nullopt);
        if (r->type != kFormula) continue;
        FormulaResult f;
        // Row and column are passed on as the file counts them, from 0.
        f.row = u16(d, 0);
        f.column = u16(d, 2);
        const std::uint16_t style = u16(d, 4);
        // The eight bytes at 6 are either a double or a marked result. FFFF in the top two bytes
        // would make the double a NaN, so no finite number is mistaken for a marked one.
        if (u16(d, 12) != 0xFFFF) {
            const double number = f64(d, 6);
            // A style number without an entry falls back to format 0, the general one.
            const int format = style < g.styleFormats.size() ? g.styleFormats[style] : 0;
            const auto code = g.formats.find(format);
            if (!std::isfinite(number))
                f.readable = false;
            else if (isDateFormat(format, code == g.formats.end() ? std::string() : code->second))
                f.value = {Value::Kind::Date, number + (g.days1904 ? 1462 : 0), {}};
            else
                f.value = numberValue(number);
            out.push_back(f);
            continue;
        }
        // For a marked result, byte 6 tells the kind and byte 8 holds the truth value or the error
        // code.
        switch (u8(d, 6)) {
            case 0:
                // Not added to the output yet: the text comes in a later record.
                waiting = f;
                continue;
            case 1:
                f.value = booleanValue(u8(d, 8) != 0);
                break;
            case 2:
                f.value = {Value::Kind::Error, 0, errorCode(u8(d, 8))};
                f.readable = !f.value.text.empty();
                break;
            case 3:
                // This kind is complete in itself, with no text record to wait for.
                f.value = textValue("");
                break;
            default:
                f.readable = false;
        }
        out.push_back(f);
    }
    // The records may end right after a formula that still waits for its text.
    if (waiting) settle(std::nullopt);
    return out;
}

}  // namespace

// A file that cannot be opened gives no bytes, fails the container's size check and so ends in the
// same SheetError as a damaged one.
std::vector<SheetFormulas> readXlsFormulaResults(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    try {
        const CompoundFile file(std::move(bytes));
        // The 1997 format names its stream "Workbook", the 1995 one "Book".
        std::optional<std::string> stream = file.stream("Workbook");
        if (!stream) stream = file.stream("Book");
        if (!stream) throw Damaged{};
        const Globals g = globalsOf(*stream);
        std::vector<SheetFormulas> out;
        for (const auto& [name, position] : g.sheets)
            out.push_back({name, formulasOf(*stream, position, g)});
        return out;
    } catch (const Damaged&) {
        throw SheetError("Hibás régi Excel munkafüzet: " + path);
    }
}

}  // namespace zerib::sheet
