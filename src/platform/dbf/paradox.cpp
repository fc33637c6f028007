// pxlib's header declares no C linkage of its own.
extern "C" {
#include <paradox.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "platform/dbf/dbf.h"
#include "platform/dbf/tablefiles.h"
#include "platform/text/codepage.h"

namespace zerib::dbf {

namespace fs = std::filesystem;

namespace {

// Written into the header of a new table, so it has to name the same code page that the column
// names and texts are encoded in.
constexpr int kCodePage = 1250;
// Paradox counts a date's days from the first of January of year 1; pxlib's day numbers start
// this many days earlier.
constexpr long kSdnOffset = 1721425;

// The latest error text pxlib gave on this thread. newDocument clears it, keepMessage fills it,
// and createDocument and append add it to their exceptions. Being per thread, it keeps the
// failures of two threads apart.
thread_local std::string pxMessage;

// Only stores the text and returns to pxlib, so a failure still has to be noticed by the return
// value of the call that caused it. A null message becomes an empty text.
void keepMessage(pxdoc_t*, int, const char* message, void*) {
    pxMessage = message ? message : "";
}

// PX_boot runs once per process, even when several threads open their first table together. The
// message is cleared so that a text found later comes from this document or a newer one. The
// result may be null, which both callers check.
pxdoc_t* newDocument() {
    static std::once_flag booted;
    std::call_once(booted, [] { PX_boot(); });
    pxMessage.clear();
    return PX_new2(keepMessage, nullptr, nullptr, nullptr);
}

// The file is closed before the document's memory is freed, since closing still needs the
// document. unique_ptr skips the deleter for a null pointer.
struct DocumentCloser {
    void operator()(pxdoc_t* px) const {
        PX_close(px);
        PX_delete(px);
    }
};
using Document = std::unique_ptr<pxdoc_t, DocumentCloser>;

char typeCode(ParadoxColumn::Type type) {
    switch (type) {
        case ParadoxColumn::Type::Alpha:
            return pxfAlpha;
        case ParadoxColumn::Type::Short:
            return pxfShort;
        case ParadoxColumn::Type::Long:
            return pxfLong;
        case ParadoxColumn::Type::Number:
            return pxfNumber;
        case ParadoxColumn::Type::Date:
            return pxfDate;
        case ParadoxColumn::Type::Logical:
            return pxfLogical;
    }
    return pxfAlpha;
}

// Bytes the column takes in a record. createDocument declares the fields with it and append
// computes its offsets from it, so both must keep using this one function. An Alpha width is
// forced into 1 to 255: 0 becomes 1, 300 becomes 255.
int lengthOf(const ParadoxColumn& c) {
    switch (c.type) {
        case ParadoxColumn::Type::Alpha:
            return std::clamp(c.width, 1, 255);
        case ParadoxColumn::Type::Short:
            return 2;
        case ParadoxColumn::Type::Long:
        case ParadoxColumn::Type::Date:
            return 4;
        case ParadoxColumn::Type::Number:
            return 8;
        case ParadoxColumn::Type::Logical:
            return 1;
    }
    return 1;
}

// The document is owned from the first line on, so a throw further down also closes and frees it.
// The caller must pass at least one column; create checks that.
Document createDocument(const std::string& path, const std::vector<ParadoxColumn>& columns) {
    Document px(newDocument());
    if (!px) throw TableError("A Paradox tábla nem hozható létre: " + path);
    // pxlib takes the field list over and frees it with the document.
    auto* fields = static_cast<pxfield_t*>(
        px->malloc(px.get(), columns.size() * sizeof(pxfield_t), "Paradox fields"));
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // Names in the table's code page, as its texts.
        fields[i].px_fname = PX_strdup(
            px.get(), text::fromUtf8(columns[i].name, text::CodePage::Windows1250).c_str());
        fields[i].px_ftype = typeCode(columns[i].type);
        fields[i].px_flen = lengthOf(columns[i]);
        fields[i].px_fdc = 0;
    }
    if (PX_create_file(px.get(), fields, static_cast<int>(columns.size()), path.c_str(),
                       pxfFileTypNonIndexDB) < 0)
        throw TableError("A Paradox tábla nem hozható létre: " + path + " (" + pxMessage + ")");
    PX_set_value(px.get(), "codepage", kCodePage);
    return px;
}

}  // namespace

// The result has one column per source column, in the same order, so values can be matched to
// columns by position.
std::vector<ParadoxColumn> paradoxColumnsFor(const std::vector<SourceColumn>& source) {
    std::vector<std::string> names;
    for (const SourceColumn& s : source) names.push_back(s.name);
    // The names go through columnNames together, not one by one, because two that become equal
    // after the cut to 25 letters can only be told apart when seen side by side.
    names = columnNames(names, 25);
    std::vector<ParadoxColumn> out;
    for (std::size_t i = 0; i < source.size(); ++i) {
        // The widest text column is the starting point; Memo and Blob keep it, and append cuts
        // what does not fit.
        ParadoxColumn c{names[i], ParadoxColumn::Type::Alpha, 255};
        switch (source[i].type) {
            case db::FieldType::String:
            case db::FieldType::FixedChar:
            case db::FieldType::WideString:
            case db::FieldType::Unknown:
                // An unknown size (0 or less) takes the full 255. A size of 40 stays 40, and 400
                // becomes 255.
                c.width = source[i].size > 0 ? std::min(source[i].size, 255) : 255;
                break;
            case db::FieldType::Memo:
            case db::FieldType::Blob:
                break;
            case db::FieldType::SmallInt:
            case db::FieldType::Word:
                c = {names[i], ParadoxColumn::Type::Short, 0};
                break;
            case db::FieldType::Integer:
                c = {names[i], ParadoxColumn::Type::Long, 0};
                break;
            // Long holds 32 bits, so the wider integers go into a double, which is exact for whole
            // numbers up to 2 to the 53rd.
            case db::FieldType::LargeInt:
            case db::FieldType::Float:
                c = {names[i], ParadoxColumn::Type::Number, 0};
                break;
            // The column holds a day only; append stores year, month and day, and a time of day is
            // dropped.
            case db::FieldType::DateTime:
                c = {names[i], ParadoxColumn::Type::Date, 0};
                break;
            case db::FieldType::Boolean:
                c = {names[i], ParadoxColumn::Type::Logical, 0};
                break;
        }
        out.push_back(c);
    }
    return out;
}

// Owns the unfinished table. Rows go to the file at path, and target is the final name. A target
// that is not empty means the table is not committed yet, and then the destructor deletes the file
// at path.
struct ParadoxTable::State {
    Document px;
    std::string path;
    std::string target;
    std::vector<ParadoxColumn> columns;

    ~State() {
        // The document has to let go of the file before the file is removed. A removal error is
        // ignored because a destructor must not throw.
        px.reset();
        if (!target.empty()) {
            std::error_code ignored;
            fs::remove(path, ignored);
        }
    }
};

// The constructor, moves and destructor are defined here because unique_ptr needs the complete
// State to destroy it. Assigning over a table that was not committed discards its temporary file.
ParadoxTable::ParadoxTable(std::unique_ptr<State> state) : state_(std::move(state)) {}
ParadoxTable::ParadoxTable(ParadoxTable&&) noexcept = default;
ParadoxTable& ParadoxTable::operator=(ParadoxTable&&) noexcept = default;
ParadoxTable::~ParadoxTable() = default;

ParadoxTable ParadoxTable::create(const std::string& path,
                                  const std::vector<ParadoxColumn>& columns) {
    if (columns.empty()) throw TableError("A Paradox táblának nincs oszlopa: " + path);
    auto state = std::make_unique<State>();
    // Both names are set before the file is created, so if createDocument throws, State's
    // destructor already knows which file to remove. The target itself stays untouched until
    // commit.
    state->target = path;
    state->path = temporaryBeside(path, ".db");
    state->columns = columns;
    state->px = createDocument(state->path, columns);
    return ParadoxTable(std::move(state));
}

// Values belong to columns by position; missing ones are written as empty and surplus ones are
// ignored. The whole record is built in memory first, so a number that is out of range throws
// before anything of the row reaches the table.
void ParadoxTable::append(const std::vector<Value>& values) {
    pxdoc_t* px = state_->px.get();
    std::vector<char> record(PX_get_recordsize(px), 0);  // all zero: every field empty
    int offset = 0;
    for (std::size_t i = 0; i < state_->columns.size(); ++i) {
        const ParadoxColumn& c = state_->columns[i];
        const int length = lengthOf(c);
        char* field = record.data() + offset;
        // The offset moves on before the Null check below, or the fields after an empty one would
        // land in the wrong place. Alpha 10, Long and Date start at 0, 10 and 14.
        offset += length;
        const Value& v = i < values.size() ? values[i] : Value{};
        if (v.kind == Value::Kind::Null) continue;
        const double number = v.kind == Value::Kind::Logical ? (v.logical ? 1 : 0) : v.number;
        switch (c.type) {
            case ParadoxColumn::Type::Alpha: {
                std::string bytes = text::fromUtf8(v.text, text::CodePage::Windows1250);
                // Windows-1250 uses one byte per letter, so cutting bytes cannot split a letter. A
                // shorter text leaves the zeros behind it as padding.
                if (static_cast<int>(bytes.size()) > length) bytes.resize(length);
                std::memcpy(field, bytes.data(), bytes.size());
                break;
            }
            case ParadoxColumn::Type::Short:
                // The lower limit is -32767, not -32768: the smallest short is stored as zero
                // bytes, which mean an empty field. The check comes before rounding, so 32767.4 is
                // refused too. Long below follows the same pattern.
                if (std::fabs(number) > 32767)
                    throw TableError("A(z) " + c.name +
                                     " mezőbe írt szám nem fér el: " + std::to_string(number));
                PX_put_data_short(px, field, length, static_cast<short>(std::lround(number)));
                break;
            case ParadoxColumn::Type::Long:
                if (std::fabs(number) > 2147483647.0)
                    throw TableError("A(z) " + c.name +
                                     " mezőbe írt szám nem fér el: " + std::to_string(number));
                PX_put_data_long(px, field, length, static_cast<int>(std::lround(number)));
                break;
            case ParadoxColumn::Type::Number:
                PX_put_data_double(px, field, length, number);
                break;
            case ParadoxColumn::Type::Date:
                // A value of another kind leaves the field empty. For 1 January 2000 pxlib's day
                // number is 2451545, and less the offset 730120 is stored; 1 January of year 1
                // gives 1.
                if (v.kind == Value::Kind::Date)
                    PX_put_data_long(
                        px, field, length,
                        static_cast<int>(PX_GregorianToSdn(v.year, v.month, v.day) - kSdnOffset));
                break;
            case ParadoxColumn::Type::Logical:
                PX_put_data_byte(px, field, length, number != 0 ? 1 : 0);
                break;
        }
    }
    if (PX_put_record(px, record.data()) < 0)
        throw TableError("A Paradox tábla nem írható: " + state_->target + " (" + pxMessage + ")");
}

void ParadoxTable::commit() {
    // Closing comes first, so that the file is complete before it takes the target's name. No
    // append may follow, as the document is gone.
    state_->px.reset();
    std::error_code ec;
    fs::rename(state_->path, state_->target, ec);
    // The target name is still set at this point, so a failed rename leaves the old table in place
    // and the destructor removes the new file.
    if (ec) throw TableError("A Paradox tábla nem írható felül: " + state_->target);
    // An empty target tells the destructor that nothing is left to remove.
    state_->target.clear();
}

// Loads the whole table into memory and closes it on return. The code page found in the header is
// only reported; names and texts are decoded as Windows-1250 whatever it says.
ParadoxContent readParadox(const std::string& path) {
    Document px(newDocument());
    if (!px || PX_open_file(px.get(), path.c_str()) < 0)
        throw TableError("A Paradox tábla nem nyitható meg: " + path);
    ParadoxContent out;
    float codePage = 0;
    PX_get_value(px.get(), "codepage", &codePage);
    out.codePage = static_cast<int>(codePage);
    const pxfield_t* fields = PX_get_fields(px.get());
    const int count = PX_get_num_fields(px.get());
    for (int i = 0; i < count; ++i) {
        ParadoxColumn c{text::toUtf8(fields[i].px_fname ? fields[i].px_fname : "",
                                     text::CodePage::Windows1250),
                        ParadoxColumn::Type::Alpha, 0};
        switch (fields[i].px_ftype) {
            case pxfAlpha:
                c.width = fields[i].px_flen;
                break;
            case pxfShort:
                c.type = ParadoxColumn::Type::Short;
                break;
            case pxfLong:
                c.type = ParadoxColumn::Type::Long;
                break;
            case pxfNumber:
                c.type = ParadoxColumn::Type::Number;
                break;
            case pxfDate:
                c.type = ParadoxColumn::Type::Date;
                break;
            case pxfLogical:
                c.type = ParadoxColumn::Type::Logical;
                break;
            // A type not listed above still gets a column, so that columns and record values share
            // their indexes; its values come out empty.
            default:
                break;
        }
        out.columns.push_back(c);
    }
    std::vector<char> record(PX_get_recordsize(px.get()));
    for (int r = 0; r < PX_get_num_records(px.get()); ++r) {
        // A record pxlib does not return is left out, so there can be fewer records than the
        // table's count.
        if (!PX_get_record(px.get(), r, record.data())) continue;
        std::vector<Value> values;
        int offset = 0;
        for (int i = 0; i < count; ++i) {
            char* field = record.data() + offset;
            // The length comes from the file's own field list, not from lengthOf, because the
            // table may have been written by another program.
            const int length = fields[i].px_flen;
            offset += length;
            Value v;
            // A field of zero bytes is empty whatever its type (pxlib reads an empty long as
            // the smallest number).
            if (std::all_of(field, field + length, [](char b) { return b == 0; })) {
                values.push_back(v);
                continue;
            }
            switch (fields[i].px_ftype) {
                case pxfAlpha: {
                    char* text = nullptr;
                    if (PX_get_data_alpha(px.get(), field, length, &text) > 0 && text) {
                        v = textValue(text::toUtf8(text, text::CodePage::Windows1250));
                        // pxlib allocated this text through the document, so the document's own
                        // free has to release it.
                        px->free(px.get(), text);
                    }
                    break;
                }
                case pxfShort: {
                    short value = 0;
                    if (PX_get_data_short(px.get(), field, length, &value) > 0)
                        v = numberValue(value);
                    break;
                }
                case pxfLong:
                // Both types are stored as four-byte integers. A date gets the offset back: 730120
                // + 1721425 = 2451545, which is 1 January 2000.
                case pxfDate: {
                    long value = 0;
                    if (PX_get_data_long(px.get(), field, length, &value) > 0) {
                        if (fields[i].px_ftype == pxfLong) {
                            v = numberValue(static_cast<double>(value));
                        } else {
                            int y = 0, m = 0, d = 0;
                            PX_SdnToGregorian(value + kSdnOffset, &y, &m, &d);
                            v = dateValue(y, m, d);
                        }
                    }
                    break;
                }
                case pxfNumber: {
                    double value = 0;
                    if (PX_get_data_double(px.get(), field, length, &value) > 0)
                        v = numberValue(value);
                    break;
                }
                case pxfLogical: {
                    char value = 0;
                    if (PX_get_data_byte(px.get(), field, length, &value) > 0)
                        v = logicalValue(value != 0);
                    break;
                }
                default:
                    break;
            }
            values.push_back(v);
        }
        out.records.push_back(std::move(values));
    }
    return out;
}

// Replaces the table with one that has the same columns and no records. readParadox has closed the
// old file before commit renames over it, and if any step throws, the old table stays as it was.
void emptyParadoxFile(const std::string& path) {
    const ParadoxContent content = readParadox(path);
    ParadoxTable table = ParadoxTable::create(path, content.columns);
    table.commit();
}

}  // namespace zerib::dbf
