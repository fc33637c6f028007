#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/dataset.h"

// Table files of older programs: dBase tables written and read (the partner file pair, the
// bookkeeping program's template, the generic export) and Paradox tables written. Texts are
// UTF-8 here and Windows-1250 in the files.
namespace zerib::dbf {

// A table file that cannot be written or read, or a value that does not fit its field. The
// message is Hungarian, for the user.
class TableError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

enum class Type : char { Character = 'C', Numeric = 'N', Float = 'F', Date = 'D', Logical = 'L' };

struct Column {
    std::string name;
    Type type = Type::Character;
    int width = 1;
    int decimals = 0;
    bool operator==(const Column&) const = default;
};

struct Value {
    enum class Kind { Null, Text, Number, Date, Logical };
    Kind kind = Kind::Null;
    std::string text;  // Text, UTF-8
    double number = 0;
    int year = 0, month = 0, day = 0;
    bool logical = false;
    bool operator==(const Value&) const = default;
};

Value textValue(std::string text);
Value numberValue(double number);
Value dateValue(int year, int month, int day);
Value logicalValue(bool value);

// A column of a dataset as the table files receive it: its type, its declared length (texts)
// and its declared decimals (NUMERIC/DECIMAL; -1 where none is declared).
struct SourceColumn {
    std::string name;
    db::FieldType type = db::FieldType::String;
    int size = 0;
    int scale = -1;
};

// The dBase columns of dataset columns, as partner installations of the older program read
// them: texts C(n) up to 254, memos and blobs C(254), small integers N(6), integers N(11),
// large integers N(20), floats N(20,4) (a declared NUMERIC/DECIMAL keeps its decimals), dates D,
// truth values L. Names upper case, cut to the 10 letters (bytes of Windows-1250, the tables'
// code page) the format allows (the first of several names that collide after the cut keeps
// the plain cut, the others end in a running digit).
std::vector<Column> dbaseColumnsFor(const std::vector<SourceColumn>& source);

// The file of the path, found whatever the letter case of its name (older programs write
// "MINTA.DBF" where another asks for "minta.dbf"); the path itself when none is there.
std::string findIgnoringCase(const std::string& path);

// A dBase table: created new, or opened to read and append.
class DbfTable {
  public:
    // A new table under a temporary name beside the path; commit() renames it over the path.
    // Texts and column names are written as Windows-1250 with its language-driver byte (0xC8);
    // the header's last update is the day of writing.
    static DbfTable create(const std::string& path, const std::vector<Column>& columns);
    // An existing table (found whatever the case of its name) to read and append to; texts
    // follow the file's language-driver byte (0x64: DOS 852, else Windows-1250).
    static DbfTable open(const std::string& path);

    DbfTable(DbfTable&&) noexcept;
    DbfTable& operator=(DbfTable&&) noexcept;
    ~DbfTable();  // a created table not committed is removed

    const std::vector<Column>& columns() const;
    // The column's position by name (any case); -1 when the table has none.
    int columnIndex(std::string_view name) const;

    // One record, a value per column in column order. Every value is checked before anything
    // is written: a text longer than its field is cut to it, a number that does not fit its
    // field raises TableError and nothing is appended. Null gives a blank field.
    void append(const std::vector<Value>& values);
    // One record filled by field name (any case); fields not named are blank. A name the
    // table does not have raises TableError.
    void appendByName(const std::vector<std::pair<std::string, Value>>& values);

    // The records in file order, deleted ones skipped. Only the whole records the file holds
    // count, whatever number its header claims; one appended goes after the last of them.
    int recordCount() const;  // with the deleted ones
    // How many records the header of the opened file claims beyond the whole ones it holds
    // (0 for a file read whole): a file cut short, or a count another program left wrong.
    int missingRecords() const;
    std::vector<std::vector<Value>> records() const;
    // The value of a field of a record read by name.
    Value value(const std::vector<Value>& record, std::string_view name) const;

    // Removes every record and keeps the structure.
    void empty();

    // Writes the table out; a created one is renamed over its target.
    void commit();

  private:
    struct State;
    explicit DbfTable(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

// A Paradox table (alpha up to 255, short, long, number, date, logical; a memo or a longer text
// as alpha 255, cut) with code page 1250 in its header. Column names are written in that code
// page; paradoxColumnsFor makes them upper case and cuts them to the format's 25 letters as the
// dBase columns are cut.
struct ParadoxColumn {
    std::string name;
    enum class Type { Alpha, Short, Long, Number, Date, Logical } type = Type::Alpha;
    int width = 0;  // alpha only
    bool operator==(const ParadoxColumn&) const = default;
};
std::vector<ParadoxColumn> paradoxColumnsFor(const std::vector<SourceColumn>& source);

class ParadoxTable {
  public:
    // A new table under a temporary name beside the path; commit() renames it over the path.
    static ParadoxTable create(const std::string& path, const std::vector<ParadoxColumn>& columns);
    ParadoxTable(ParadoxTable&&) noexcept;
    ParadoxTable& operator=(ParadoxTable&&) noexcept;
    ~ParadoxTable();  // not committed: removed

    // One record, a value per column; texts cut to their field, a number too large for a
    // short or long field raises TableError before anything is written.
    void append(const std::vector<Value>& values);
    void commit();

  private:
    struct State;
    explicit ParadoxTable(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

// A Paradox table's columns, code page and records, as pxlib reads them.
struct ParadoxContent {
    std::vector<ParadoxColumn> columns;
    int codePage = 0;
    std::vector<std::vector<Value>> records;
};
ParadoxContent readParadox(const std::string& path);

// Empties a dBase (.dbf) or Paradox (.db) table and keeps its structure: the whole file is
// rewritten; when that is refused, the records are marked deleted one by one.
void EmptyTableSafe(const std::string& path);

}  // namespace zerib::dbf
