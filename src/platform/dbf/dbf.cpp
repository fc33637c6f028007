/*
 * Creates, reads, extends and empties dBase tables through shapelib, and maps dataset columns to
 * the column types and short names the format allows. A table's State owns the shapelib handle:
 * values become field bytes in fieldBytes() on the way in, and raw fields become values in parse()
 * on the way out. A created table grows under a temporary name and reaches its real path at
 * commit(); without that its State deletes the file. Opening goes through hooks that read a
 * thread-local path, so exactFileHooks() has to be called for the file just before shapelib opens
 * or creates it. Emptying rewrites the header and cuts the file, with marking the records deleted
 * as the second way.
 */
#include "platform/dbf/dbf.h"

#include <shapefil.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <set>

#include "platform/dbf/tablefiles.h"
#include "platform/text/codepage.h"
#include "platform/text/utf8.h"
#include "platform/text/wholefile.h"

namespace zerib::dbf {

namespace fs = std::filesystem;

namespace {

constexpr unsigned char kWindows1250Driver = 0xC8;
constexpr unsigned char kDos852Driver = 0x64;

// shapelib derives the file's name from the one it is given (it replaces the extension by
// ".dbf"); the hooks open exactly the file meant, and keep its messages for our errors.
thread_local std::string hookPath;
thread_local std::string hookMessage;

// Sets the path and clears the message for the next open on this thread. The hooks are plain
// function pointers without captures, so they find both in the thread-local strings; a second call
// for another path before the open would redirect the first one.
SAHooks exactFileHooks(const std::string& path) {
    hookPath = path;
    hookMessage.clear();
    SAHooks hooks;
    SASetupDefaultHooks(&hooks);
    hooks.FOpen = [](const char* name, const char* access) -> SAFile {
        const std::string_view n(name);
        // The side file of a code page is never read or written: the header's byte holds it.
        if (n.size() > 4 && (n.substr(n.size() - 4) == ".cpg" || n.substr(n.size() - 4) == ".CPG"))
            return nullptr;
        // The name shapelib passes is ignored, because its extension may have been replaced; the
        // path set beforehand is opened.
        return reinterpret_cast<SAFile>(std::fopen(hookPath.c_str(), access));
    };
    hooks.Error = [](const char* message) { hookMessage = message; };
    return hooks;
}

// Bytes outside a-z stay as they are whatever the locale, so it works on UTF-8 and on Windows-1250
// text alike; accented letters have to be raised elsewhere.
std::string upperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// The number in the field's width and decimals, right-aligned; nothing when it does not fit.
std::optional<std::string> numberText(double number, int width, int decimals) {
    // Infinity and NaN have no dBase form and count as not fitting.
    if (!std::isfinite(number)) return std::nullopt;
    // A huge number is cut by snprintf at the buffer's end, but the cut text still has at least 63
    // characters, more than the numeric widths dbaseColumnsFor() gives, so there it is refused
    // below and not stored short.
    std::vector<char> buffer(64 + static_cast<std::size_t>(std::max(0, decimals)));
    std::snprintf(buffer.data(), buffer.size(), "%.*f", std::max(0, decimals), number);
    std::string text = buffer.data();
    // A small negative number can round to zero: -0.004 with two decimals prints as "-0.00" and is
    // kept as "0.00".
    if (text.find_first_not_of("-0.") == std::string::npos && text.front() == '-')
        text.erase(0, 1);  // no "-0"
    if (static_cast<int>(text.size()) > width) return std::nullopt;
    // With width 8 and two decimals, 3.5 becomes four spaces and "3.50".
    return std::string(width - text.size(), ' ') + text;
}

// Today in the calendar of the workstation, as the header's "last update" keeps it.
struct Today {
    int year, month, day;
};
Today today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

// The header's "last update" is the day the table is written.
void stampToday(DBFHandle handle) {
    const Today t = today();
    // shapelib takes the year as an offset from 1900, so 2024 is passed as 124.
    DBFSetLastModifiedDate(handle, t.year - 1900, t.month, t.day);
}

// A header may claim more records than the file holds (a count another program left wrong, a
// file cut short): only the whole records the file holds are read, as other readers do, and a
// record appended goes after the last of them.
// The number of records the header claimed beyond those the file holds whole.
int keepWholeRecords(DBFHandle handle, const std::string& path) {
    std::error_code ec;
    const auto size = static_cast<long long>(fs::file_size(path, ec));
    long long whole = 0;
    // With a header of 97 bytes, records of 20 and a file of 150, 53 bytes of data give 2 whole
    // records; the division drops the partial record or the end mark. A header claiming 5 then has
    // 3 missing. When the size cannot be read, whole stays 0 and the claimed records all count as
    // missing.
    if (!ec && handle->nRecordLength > 0 && size > handle->nHeaderLength)
        whole = (size - handle->nHeaderLength) / handle->nRecordLength;
    // A header that claims fewer records than the file has room for is believed.
    if (handle->nRecords <= whole) return 0;
    const int missing = handle->nRecords - static_cast<int>(whole);
    // The handle's count is what the later loops run to and where an append goes, so correcting it
    // here is enough for both.
    handle->nRecords = static_cast<int>(whole);
    return missing;
}

// A column name in the code page of the tables we write, as their header holds it.
std::string nameInFile(std::string_view name) {
    return text::fromUtf8(name, text::CodePage::Windows1250);
}

std::string twoDigits(int n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}

}  // namespace

Value textValue(std::string text) {
    return {Value::Kind::Text, std::move(text)};
}
Value numberValue(double number) {
    return {Value::Kind::Number, {}, number};
}
Value dateValue(int year, int month, int day) {
    Value v;
    v.kind = Value::Kind::Date;
    v.year = year;
    v.month = month;
    v.day = day;
    return v;
}
Value logicalValue(bool value) {
    Value v;
    v.kind = Value::Kind::Logical;
    v.logical = value;
    return v;
}

std::vector<Column> dbaseColumnsFor(const std::vector<SourceColumn>& source) {
    std::vector<Column> out;
    std::vector<std::string> names;
    for (const SourceColumn& s : source) names.push_back(s.name);
    // The names are shortened together, since a collision can only be seen against the columns
    // before it.
    names = columnNames(names, 10);
    for (std::size_t i = 0; i < source.size(); ++i) {
        const SourceColumn& s = source[i];
        Column c{names[i], Type::Character, 254, 0};
        switch (s.type) {
            case db::FieldType::String:
            case db::FieldType::FixedChar:
            case db::FieldType::WideString:
            case db::FieldType::Unknown:
                // A text without a declared length gets the full 254; a longer declared one is
                // held to 254.
                c.width = s.size > 0 ? std::min(s.size, 254) : 254;
                break;
            case db::FieldType::Memo:
            case db::FieldType::Blob:
                break;
            case db::FieldType::SmallInt:
            case db::FieldType::Word:
                // The integer widths leave room for the sign of the smallest value: -32768 takes 6
                // characters, -2147483648 takes 11 and -9223372036854775808 takes 20.
                c = {names[i], Type::Numeric, 6, 0};
                break;
            case db::FieldType::Integer:
                c = {names[i], Type::Numeric, 11, 0};
                break;
            case db::FieldType::LargeInt:
                c = {names[i], Type::Numeric, 20, 0};
                break;
            case db::FieldType::Float:
                // An undeclared scale of -1 gives 4 decimals, and 18 is held to 15. The decimals
                // and the point are part of the 20 characters, so 15 decimals leave 4 for the sign
                // and the whole digits.
                c = {names[i], Type::Numeric, 20, s.scale >= 0 ? std::min(s.scale, 15) : 4};
                break;
            case db::FieldType::DateTime:
                c = {names[i], Type::Date, 8, 0};
                break;
            case db::FieldType::Boolean:
                c = {names[i], Type::Logical, 1, 0};
                break;
        }
        out.push_back(c);
    }
    return out;
}

// --- DbfTable ---

struct DbfTable::State {
    DBFHandle handle = nullptr;
    std::string path;    // the file being written
    std::string target;  // where a created table goes on commit; empty for an opened one
    std::vector<Column> columns;
    text::CodePage codePage = text::CodePage::Windows1250;
    int missingRecords = 0;  // claimed by the header of the opened file, not in it whole

    // The handle is closed before the file is removed. A target still set means the table was
    // created and not committed; this also cleans up when create() throws halfway, as the State is
    // already owned there.
    ~State() {
        if (handle) DBFClose(handle);
        if (!target.empty()) {
            std::error_code ignored;
            fs::remove(path, ignored);
        }
    }
    // Names the target of a created table, since the temporary name would mean nothing to the
    // user.
    [[noreturn]] void fail(const std::string& what) const {
        throw TableError("A dBase tábla nem írható: " + (target.empty() ? path : target) + " (" +
                         what + ")");
    }
    void reopen() {
        SAHooks hooks = exactFileHooks(path);
        handle = DBFOpenLL(path.c_str(), "rb+", &hooks);
        if (!handle) fail(hookMessage.empty() ? "nem nyitható meg" : hookMessage);
        opened();
    }
    // What every table opened or made gets: its whole records only, today as the day of a
    // write, the code page and the columns.
    void opened() {
        // The records are counted from the file's size first, before anything is written through
        // the handle.
        missingRecords = keepWholeRecords(handle, path);
        stampToday(handle);
        readColumns();
    }
    void readColumns() {
        codePage = static_cast<unsigned char>(handle->iLanguageDriver) == kDos852Driver
                       ? text::CodePage::Cp852
                       : text::CodePage::Windows1250;
        columns.clear();
        for (int i = 0; i < DBFGetFieldCount(handle); ++i) {
            char name[XBASE_FLDNAME_LEN_READ + 1] = {};
            int width = 0, decimals = 0;
            DBFGetFieldInfo(handle, i, name, &width, &decimals);
            const char native = DBFGetNativeFieldType(handle, i);
            Type type = Type::Character;
            // The enumerators of Type are the format's own letters, so a known letter converts by
            // a cast. Other field types, such as memo, are read as character.
            if (native == 'N' || native == 'F' || native == 'D' || native == 'L')
                type = static_cast<Type>(native);
            columns.push_back({text::toUtf8(name, codePage), type, width, decimals});
        }
    }
    // The field's bytes for the value; throws before anything is written.
    std::string fieldBytes(const Column& c, const Value& v) const {
        // An empty string stands for a blank field, here and wherever a value has no form in the
        // column's type.
        if (v.kind == Value::Kind::Null) return {};
        switch (c.type) {
            case Type::Numeric:
            case Type::Float: {
                double number = v.number;
                if (v.kind == Value::Kind::Logical) number = v.logical ? 1 : 0;
                if (v.kind == Value::Kind::Text) {
                    if (v.text.empty()) return {};
                    number = std::strtod(v.text.c_str(), nullptr);
                }
                // Throwing here is what lets append() refuse a whole record: at this point no
                // field of it has been written.
                if (const auto text = numberText(number, c.width, c.decimals)) return *text;
                throw TableError("A(z) " + c.name + " mezőbe írt szám nem fér el (" +
                                 std::to_string(c.width) + " karakter, " +
                                 std::to_string(c.decimals) +
                                 " tizedes): " + std::to_string(number));
            }
            case Type::Date:
                if (v.kind != Value::Kind::Date) return {};
                // Eight digits without separators, as the format stores dates: 5 March 2024 is
                // "20240305". The character column below gets "2024.03.05" instead.
                return std::to_string(v.year) + twoDigits(v.month) + twoDigits(v.day);
            case Type::Logical:
                if (v.kind == Value::Kind::Logical) return v.logical ? "T" : "F";
                if (v.kind == Value::Kind::Number) return v.number != 0 ? "T" : "F";
                return {};
            case Type::Character:
                break;
        }
        std::string textOf = v.text;
        // std::to_string prints six decimals, so 3.5 arrives in a text column as "3.500000".
        if (v.kind == Value::Kind::Number) textOf = std::to_string(v.number);
        if (v.kind == Value::Kind::Date)
            textOf = std::to_string(v.year) + "." + twoDigits(v.month) + "." + twoDigits(v.day);
        if (v.kind == Value::Kind::Logical) textOf = v.logical ? "T" : "F";
        std::string bytes = text::fromUtf8(textOf, codePage);
        // The width counts bytes of the file's code page. Both code pages use one byte a letter,
        // so cutting after the conversion cannot split a letter; cutting the UTF-8 text could.
        if (static_cast<int>(bytes.size()) > c.width) bytes.resize(c.width);
        return bytes;
    }
    Value parse(const Column& c, const char* raw) const {
        const std::string_view bytes(raw ? raw : "");
        const auto first = bytes.find_first_not_of(' ');
        // A blank field is an empty text in a character column and Null in the other types, so a
        // missing number stays distinct from 0.
        if (first == std::string_view::npos) {
            return c.type == Type::Character ? textValue("") : Value{};
        }
        switch (c.type) {
            case Type::Numeric:
            case Type::Float: {
                char* end = nullptr;
                const std::string text(bytes.substr(first));
                const double number = std::strtod(text.c_str(), &end);
                // When strtod consumes nothing, as with a field filled with asterisks, the result
                // is Null. Characters after a leading number are ignored.
                return end == text.c_str() ? Value{} : numberValue(number);
            }
            case Type::Date: {
                if (bytes.size() < 8) return {};
                const std::string t(bytes.substr(0, 8));
                const int y = std::atoi(t.substr(0, 4).c_str());
                const int m = std::atoi(t.substr(4, 2).c_str());
                const int d = std::atoi(t.substr(6, 2).c_str());
                // A zero year, month or day makes the date Null; "00000000" is read this way.
                return y > 0 && m > 0 && d > 0 ? dateValue(y, m, d) : Value{};
            }
            case Type::Logical: {
                // The format allows T, Y, F and N in either case; another mark, such as "?" for an
                // unset field, gives Null.
                const char l = bytes[first];
                if (l == 'T' || l == 't' || l == 'Y' || l == 'y') return logicalValue(true);
                if (l == 'F' || l == 'f' || l == 'N' || l == 'n') return logicalValue(false);
                return {};
            }
            case Type::Character:
                break;
        }
        return textValue(text::toUtf8(bytes, codePage));
    }
};

DbfTable::DbfTable(std::unique_ptr<State> state) : state_(std::move(state)) {}
// Defaulted here and not in the header, because destroying the unique_ptr needs the complete
// State.
DbfTable::DbfTable(DbfTable&&) noexcept = default;
DbfTable& DbfTable::operator=(DbfTable&&) noexcept = default;
DbfTable::~DbfTable() = default;

DbfTable DbfTable::create(const std::string& path, const std::vector<Column>& columns) {
    auto state = std::make_unique<State>();
    // The target is set before the file exists, so from here on a failure leaves the removal of
    // the temporary file to State's destructor.
    state->target = path;
    state->path = temporaryBeside(path, ".dbf");
    if (columns.empty()) state->fail("nincs oszlopa");
    SAHooks hooks = exactFileHooks(state->path);
    // 200 is 0xC8, the language-driver byte of Windows-1250; nameInFile() and, through the code
    // page read back below, fieldBytes() write in the same code page.
    state->handle = DBFCreateLL(state->path.c_str(), "LDID/200", &hooks);
    if (!state->handle) state->fail(hookMessage.empty() ? "nem hozható létre" : hookMessage);
    stampToday(state->handle);
    for (const Column& c : columns) {
        if (DBFAddNativeFieldType(state->handle, nameInFile(c.name).c_str(),
                                  static_cast<char>(c.type), c.width, c.decimals) < 0)
            state->fail("hibás mező: " + c.name);
    }
    // Read back from the handle, so append() works with the names, widths and code page the table
    // really has.
    state->readColumns();
    return DbfTable(std::move(state));
}

DbfTable DbfTable::open(const std::string& path) {
    auto state = std::make_unique<State>();
    state->path = findIgnoringCase(path);
    if (!fs::exists(state->path)) throw TableError("A dBase tábla nem található: " + path);
    SAHooks hooks = exactFileHooks(state->path);
    // Writing is tried first. A read-only file falls back to "rb", which is enough for records();
    // the hooks are set again so that the message reported belongs to the last attempt.
    state->handle = DBFOpenLL(state->path.c_str(), "rb+", &hooks);
    if (!state->handle) {
        hooks = exactFileHooks(state->path);
        state->handle = DBFOpenLL(state->path.c_str(), "rb", &hooks);
    }
    if (!state->handle)
        throw TableError("A dBase tábla nem nyitható meg: " + path +
                         (hookMessage.empty() ? "" : " (" + hookMessage + ")"));
    state->opened();
    return DbfTable(std::move(state));
}

const std::vector<Column>& DbfTable::columns() const {
    return state_->columns;
}

int DbfTable::columnIndex(std::string_view name) const {
    // Both names are raised with the UTF-8 aware toUpper(), so accented letters match in either
    // case too.
    const std::string wanted = text::toUpper(name);
    for (std::size_t i = 0; i < state_->columns.size(); ++i)
        if (text::toUpper(state_->columns[i].name) == wanted) return static_cast<int>(i);
    return -1;
}

void DbfTable::append(const std::vector<Value>& values) {
    const std::vector<Column>& columns = state_->columns;
    std::vector<std::string> fields;
    // The fields are all converted before the first write, so a number that does not fit leaves
    // the table untouched. Missing values at the end become blank fields and surplus ones are
    // ignored.
    for (std::size_t i = 0; i < columns.size(); ++i)
        fields.push_back(state_->fieldBytes(columns[i], i < values.size() ? values[i] : Value{}));
    // Records count from 0, so the current count is the index just past the last one, and writing
    // there makes shapelib add a record. It is read once, because the first field written raises
    // it.
    const int record = DBFGetRecordCount(state_->handle);
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (!DBFWriteAttributeDirectly(state_->handle, record, static_cast<int>(i),
                                       const_cast<char*>(fields[i].c_str())))
            state_->fail(hookMessage.empty() ? "írási hiba" : hookMessage);
}

void DbfTable::appendByName(const std::vector<std::pair<std::string, Value>>& values) {
    // Starts as Null in each column, which leaves unnamed fields blank. When a name occurs twice,
    // the later value wins.
    std::vector<Value> record(state_->columns.size());
    for (const auto& [name, value] : values) {
        const int index = columnIndex(name);
        if (index < 0) throw TableError("A dBase táblában nincs ilyen mező: " + name);
        record[index] = value;
    }
    append(record);
}

int DbfTable::missingRecords() const {
    return state_->missingRecords;
}

int DbfTable::recordCount() const {
    return DBFGetRecordCount(state_->handle);
}

std::vector<std::vector<Value>> DbfTable::records() const {
    std::vector<std::vector<Value>> out;
    const int count = DBFGetRecordCount(state_->handle);
    for (int r = 0; r < count; ++r) {
        if (DBFIsRecordDeleted(state_->handle, r)) continue;
        std::vector<Value> record;
        // Values are stored in column order, and value() relies on this when it uses a column's
        // index in a record. The pointer shapelib returns is only good until its next read, so
        // parse() copies the bytes at once.
        for (std::size_t i = 0; i < state_->columns.size(); ++i)
            record.push_back(
                state_->parse(state_->columns[i],
                              DBFReadStringAttribute(state_->handle, r, static_cast<int>(i))));
        out.push_back(std::move(record));
    }
    return out;
}

Value DbfTable::value(const std::vector<Value>& record, std::string_view name) const {
    const int index = columnIndex(name);
    // The size check also covers a record shorter than this table's columns, such as one put
    // together by the caller.
    if (index < 0 || index >= static_cast<int>(record.size()))
        throw TableError("A dBase táblában nincs ilyen mező: " + std::string(name));
    return record[index];
}

void DbfTable::empty() {
    // The handle is closed first, because the file is rewritten outside shapelib and an open
    // handle would keep the old header and count. It is set to null so that State does not close
    // it again if emptying throws; reopen() then loads the new state.
    DBFClose(state_->handle);
    state_->handle = nullptr;
    emptyDbaseFile(state_->path);
    state_->reopen();
}

void DbfTable::commit() {
    // Closing makes shapelib write its last record and the header, so it must come before the file
    // is moved. The table has no handle afterwards: appending or reading records is over, while
    // columns() still answers.
    if (state_->handle) DBFClose(state_->handle);
    state_->handle = nullptr;
    if (state_->target.empty()) return;
    std::error_code ec;
    if (!text::CommitWholeFile(state_->path, state_->target, ec))
        state_->fail("a fájl nem írható felül");
    // Cleared only after success. If the replacement fails, the target stays set and the
    // destructor removes the temporary file.
    state_->target.clear();
}

// --- Emptying ---

void emptyDbaseFile(const std::string& path) {
    // The header keeps the structure: its record count goes to 0 and the file ends after it.
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    unsigned char header[12] = {};
    if (file && file.read(reinterpret_cast<char*>(header), sizeof header)) {
        // Bytes 8 and 9 hold the header's length, low byte first: 0x61 and 0x01 give 97 + 256 =
        // 353.
        const std::uint32_t headerLength = header[8] | header[9] << 8;
        const Today t = today();
        file.seekp(1);
        // Starting at byte 1, this covers the three date bytes and the four bytes of the record
        // count, which become 0. The column descriptions further on are not touched.
        const char written[] = {static_cast<char>(t.year - 1900), static_cast<char>(t.month),
                                static_cast<char>(t.day), 0, 0, 0, 0};
        file.write(written, sizeof written);
        file.seekp(headerLength);
        // 0x1A is the end mark of a dBase file; it takes the place where the first record began.
        file.put(0x1A);
        // Closed before the resize, so that buffered bytes are in the file when it is cut. A
        // failed flush shows in the stream's state, which is tested next.
        file.close();
        std::error_code ec;
        if (file && !ec) {
            // The one byte beyond the header is the end mark.
            fs::resize_file(path, headerLength + 1, ec);
            if (!ec) return;
        }
    }
    // Refused (the file is read-only to us, or shared): every record marked deleted instead.
    SAHooks hooks = exactFileHooks(path);
    DBFHandle handle = DBFOpenLL(path.c_str(), "rb+", &hooks);
    if (!handle) throw TableError("A dBase tábla nem üríthető: " + path);
    keepWholeRecords(handle, path);
    stampToday(handle);
    // The file keeps its size and count this way: recordCount() still includes these records,
    // while records() skips them.
    for (int r = 0; r < DBFGetRecordCount(handle); ++r) DBFMarkRecordDeleted(handle, r, 1);
    DBFClose(handle);
}

void EmptyTableSafe(const std::string& path) {
    const std::string found = findIgnoringCase(path);
    std::string extension = fs::path(found).extension().string();
    // Only the extension decides, in any letter case; whatever is not ".db" is treated as dBase.
    if (upperAscii(extension) == ".DB")
        emptyParadoxFile(found);
    else
        emptyDbaseFile(found);
}

// --- File names ---

std::string findIgnoringCase(const std::string& path) {
    std::error_code ec;
    // An exact match wins, so the folder is searched only when needed. There only ASCII letters
    // match across case, and the first fitting entry is taken. A folder that cannot be listed
    // gives no entries, and the path comes back unchanged.
    if (fs::exists(path, ec)) return path;
    const fs::path p(path);
    const fs::path folder = p.parent_path().empty() ? fs::path(".") : p.parent_path();
    const std::string wanted = upperAscii(p.filename().string());
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (upperAscii(entry.path().filename().string()) == wanted)
            return (p.parent_path() / entry.path().filename()).string();
    return path;
}

std::string temporaryBeside(const std::string& path, const std::string& extension) {
    static std::mt19937_64 random{std::random_device{}()};
    const fs::path target(path);
    // Staying in the target's folder keeps the later rename within one file system.
    // "data/minta.dbf" may become "data/.minta.48213.dbf"; the random part keeps tables written at
    // the same time apart.
    return (target.parent_path() / ("." + target.stem().string() + "." +
                                    std::to_string(random() % 1000000000) + extension))
        .string();
}

namespace {

// The names upper case (the ASCII letters) and cut to the length in bytes; the first of several
// that collide after the cut keeps the plain cut, the others end in a running digit.
std::vector<std::string> shortNames(const std::vector<std::string>& names, std::size_t length) {
    std::vector<std::string> out;
    std::set<std::string> taken;
    for (const std::string& name : names) {
        std::string cut = upperAscii(name).substr(0, length);
        // With length 10, MEGJEGYZES1, MEGJEGYZES2 and MEGJEGYZES3 are all cut to MEGJEGYZES: the
        // first keeps it, the next become MEGJEGYZE1 and MEGJEGYZE2. The digit replaces the end of
        // the name, so the length still holds.
        for (int n = 1; taken.count(cut); ++n) {
            const std::string digit = std::to_string(n);
            cut = upperAscii(name).substr(0, length - digit.size()) + digit;
        }
        taken.insert(cut);
        out.push_back(cut);
    }
    return out;
}

}  // namespace

std::vector<std::string> columnNames(const std::vector<std::string>& names, std::size_t length) {
    // Cut in the file's code page, a letter a byte, so a cut never splits a letter and names
    // that meet after the cut are told apart there.
    std::vector<std::string> inFile;
    // Raised to upper case while still UTF-8, since shortNames() raises only ASCII letters and
    // would leave accented ones in lower case.
    for (const std::string& name : names) inFile.push_back(nameInFile(text::toUpper(name)));
    std::vector<std::string> out = shortNames(inFile, length);
    for (std::string& name : out) name = text::toUtf8(name, text::CodePage::Windows1250);
    return out;
}

}  // namespace zerib::dbf
