// dBase tables read back by dbfread (a reader no one here wrote, which honours the header's
// language-driver byte) and by our own reader; files of another program written byte by byte;
// Paradox tables read back through pxlib.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/dbf/dbf.h"
#include "tempdir.h"

using namespace zerib;
using dbf::Value;
namespace fs = std::filesystem;

namespace {

// What dbfread reads of the table, a fact a line (describe_dbf.py).
std::set<std::string> describe(const std::string& path) {
    // Errors of the script are sent to the same pipe, so they show up in the message when it
    // fails. The single quotes keep a path with spaces in one piece.
    const std::string command = "/usr/bin/python3 '" + std::string(ZERIB_DBF_TESTS) +
                                "/describe_dbf.py' '" + path + "' 2>&1";
    std::set<std::string> lines;
    FILE* pipe = popen(command.c_str(), "r");
    // An empty result makes each fact the caller expects fail.
    if (!pipe) return lines;
    // A longer line arrives in pieces, which is harmless as they are joined in out before it is
    // split.
    std::array<char, 4096> buffer{};
    std::string out;
    while (fgets(buffer.data(), buffer.size(), pipe)) out += buffer.data();
    // Zero only when the script ended normally with exit code 0.
    EXPECT_EQ(pclose(pipe), 0) << out;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) lines.insert(line);
    return lines;
}

std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string joined(const std::set<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

// Checks that the wanted facts are among those read; further facts are allowed. A failure prints
// everything that was read.
void expectFacts(const std::set<std::string>& facts, const std::vector<std::string>& wanted) {
    for (const std::string& fact : wanted)
        EXPECT_TRUE(facts.count(fact)) << fact << "\nread:\n" << joined(facts);
}

// A dBase III table as another program writes it: the header, one descriptor per field, the
// records (already in the file's code page) and the end mark.
struct RawField {
    const char* name;
    char type;
    // Bytes in the record, and so also the length of this field's part in each text passed to
    // writeRawDbf.
    int width;
    int decimals;
};
// Builds the file without the code under test, so that reading it is checked against the format
// and not against our own writer.
void writeRawDbf(const fs::path& path, unsigned char languageDriver,
                 const std::vector<RawField>& fields, const std::vector<std::string>& records) {
    // The 1 is the deletion flag in front of each record.
    int recordLength = 1;
    for (const RawField& f : fields) recordLength += f.width;
    // A 32-byte header, 32 bytes per field and the 0x0D that ends the list: four fields make 32 +
    // 128 + 1 = 161.
    const int headerLength = 32 + 32 * static_cast<int>(fields.size()) + 1;
    std::string bytes(32, '\0');
    bytes[0] = 0x03;
    bytes[1] = 126;  // 2026
    bytes[2] = 12;
    bytes[3] = 1;
    // Only the lowest of the count's four bytes is set, so this serves for fewer than 256 records.
    bytes[4] = static_cast<char>(records.size());
    // Both lengths are stored low byte first: a header of 161 bytes becomes A1 00.
    bytes[8] = static_cast<char>(headerLength & 0xFF);
    bytes[9] = static_cast<char>(headerLength >> 8);
    bytes[10] = static_cast<char>(recordLength & 0xFF);
    bytes[11] = static_cast<char>(recordLength >> 8);
    bytes[29] = static_cast<char>(languageDriver);
    for (const RawField& f : fields) {
        // The zeros end the name. It may have at most 10 bytes, as byte 11 holds the type.
        std::string d(32, '\0');
        std::copy(f.name, f.name + std::strlen(f.name), d.begin());
        d[11] = f.type;
        d[16] = static_cast<char>(f.width);
        d[17] = static_cast<char>(f.decimals);
        bytes += d;
    }
    bytes += '\x0D';
    for (const std::string& r : records) {
        // The caller passes the fields already padded to full width but without the deletion flag,
        // hence the one byte less.
        EXPECT_EQ(static_cast<int>(r.size()), recordLength - 1);
        // A blank flag marks the record as not deleted.
        bytes += ' ' + r;
    }
    bytes += '\x1A';
    std::ofstream(path, std::ios::binary) << bytes;
}

// One column per mapped type, in the order everyTypeRecords gives its values and the Paradox test
// indexes its columns. The last two names are the same in their first ten letters, so the dBase
// cut makes them collide.
std::vector<dbf::SourceColumn> everyType() {
    using db::FieldType;
    return {{"KOD", FieldType::FixedChar, 10},  {"NEV", FieldType::String, 40},
            {"MEGJEGYZES", FieldType::Memo},    {"DARAB", FieldType::SmallInt},
            {"SORSZAM", FieldType::Integer},    {"AZONOSITO", FieldType::LargeInt},
            {"AR", FieldType::Float},           {"OSSZEG", FieldType::Float, 0, 2},
            {"DATUM", FieldType::DateTime},     {"AKTIV", FieldType::Boolean},
            {"BRUTTOERTEK1", FieldType::Float}, {"BruttoErtek2", FieldType::Float}};
}

// The letters ő and ű exist in code page 1250 but not in 1252, so a wrong code page cannot go
// unnoticed.
const std::string kHungarian = "őűŐŰ árvíztűrő tükörfúrógép";

std::vector<std::vector<Value>> everyTypeRecords() {
    // Values chosen at the edges: 300 letters exceed the widest text of both formats, 2147483647
    // is the largest 32-bit integer, 123456789012345 needs more than 32 bits, and -0.00001
    // vanishes at four decimals.
    return {
        {dbf::textValue("A-1"), dbf::textValue(kHungarian), dbf::textValue(std::string(300, 'm')),
         dbf::numberValue(-12), dbf::numberValue(2147483647), dbf::numberValue(123456789012345.0),
         dbf::numberValue(12.5), dbf::numberValue(1234.56), dbf::dateValue(2026, 12, 13),
         dbf::logicalValue(true), dbf::numberValue(0.1), dbf::numberValue(-0.00001)},
        // Every value missing.
        std::vector<Value>(12)};
}

}  // namespace

TEST(DbaseTable, EveryMappedTypeAsDbfreadReadsIt) {
    test::TempDir dir;
    const std::string path = (dir / "LISTA.DBF").string();
    const std::vector<dbf::Column> columns = dbf::dbaseColumnsFor(everyType());
    dbf::DbfTable table = dbf::DbfTable::create(path, columns);
    for (const auto& record : everyTypeRecords()) table.append(record);
    EXPECT_FALSE(fs::exists(path));  // not before it is complete
    table.commit();

    // Integer widths fit the longest value with its sign: -32768 takes 6, -2147483648 takes 11 and
    // the smallest 64-bit number 20. A float without given decimals gets four, so 0.1 survives and
    // -0.00001 is read as 0.0. The memo is cut to 254 letters.
    expectFacts(
        describe(path),
        {"encoding|cp1250", "field|KOD|C|10|0", "field|NEV|C|40|0", "field|MEGJEGYZES|C|254|0",
         "field|DARAB|N|6|0", "field|SORSZAM|N|11|0", "field|AZONOSITO|N|20|0", "field|AR|N|20|4",
         "field|OSSZEG|N|20|2", "field|DATUM|D|8|0", "field|AKTIV|L|1|0",
         // The first keeps the plain cut, the second ends in a running digit.
         "field|BRUTTOERTE|N|20|4", "field|BRUTTOERT1|N|20|4", "value|1|KOD|'A-1'",
         "value|1|NEV|'" + kHungarian + "'", "value|1|MEGJEGYZES|'" + std::string(254, 'm') + "'",
         "value|1|DARAB|-12", "value|1|SORSZAM|2147483647", "value|1|AZONOSITO|123456789012345",
         "value|1|AR|12.5", "value|1|OSSZEG|1234.56", "value|1|DATUM|'2026-12-13'",
         "value|1|AKTIV|True", "value|1|BRUTTOERTE|0.1", "value|1|BRUTTOERT1|0.0", "value|2|KOD|''",
         "value|2|DARAB|None", "value|2|OSSZEG|None", "value|2|DATUM|None", "value|2|AKTIV|None"});

    // Our own reader reads the same.
    const dbf::DbfTable read = dbf::DbfTable::open(path);
    EXPECT_EQ(read.columns(), columns);
    const auto records = read.records();
    ASSERT_EQ(records.size(), 2u);
    // The column is asked for in lower case; names are matched without regard to case.
    EXPECT_EQ(read.value(records[0], "nev"), dbf::textValue(kHungarian));
    EXPECT_EQ(read.value(records[0], "OSSZEG"), dbf::numberValue(1234.56));
    EXPECT_EQ(read.value(records[0], "DATUM"), dbf::dateValue(2026, 12, 13));
    EXPECT_EQ(read.value(records[0], "AKTIV"), dbf::logicalValue(true));
    // A missing number comes back as missing, but a missing text as an empty one, because a dBase
    // text field filled with blanks cannot tell the two apart.
    EXPECT_EQ(read.value(records[1], "DARAB"), Value{});
    EXPECT_EQ(read.value(records[1], "KOD"), dbf::textValue(""));
}

// Column names (users name them as column aliases) go in the table's code page, upper case and
// cut to the format's 10 letters; names that meet after the cut are kept apart.
TEST(DbaseTable, HungarianColumnNamesInTheTablesCodePage) {
    test::TempDir dir;
    const std::string path = (dir / "MEGJ.DBF").string();
    using db::FieldType;
    // The cut counts letters, not UTF-8 bytes: MEGJEGYZÉS has exactly 10 letters and stays whole.
    // The next two names are cut to the same ten, so their last letter gives way to 1 and then 2.
    const std::vector<dbf::Column> columns = dbf::dbaseColumnsFor(
        {{"MEGJEGYZÉS", FieldType::String, 20}, {"megjegyzés szövege", FieldType::String, 5},
         {"Megjegyzés 2", FieldType::String, 5}, {"ÁrengedményÉrték", FieldType::Float}});
    std::vector<std::string> names;
    for (const dbf::Column& c : columns) names.push_back(c.name);
    EXPECT_EQ(names,
              (std::vector<std::string>{"MEGJEGYZÉS", "MEGJEGYZÉ1", "MEGJEGYZÉ2", "ÁRENGEDMÉN"}));
    dbf::DbfTable table = dbf::DbfTable::create(path, columns);
    table.append({dbf::textValue("első"), dbf::textValue("a"), dbf::textValue("b"),
                  dbf::numberValue(12.5)});
    table.commit();

    expectFacts(describe(path), {"field|MEGJEGYZÉS|C|20|0", "field|MEGJEGYZÉ1|C|5|0",
                                 "field|MEGJEGYZÉ2|C|5|0", "field|ÁRENGEDMÉN|N|20|4",
                                 "value|1|MEGJEGYZÉS|'első'", "value|1|ÁRENGEDMÉN|12.5"});
    const dbf::DbfTable read = dbf::DbfTable::open(path);
    EXPECT_EQ(read.columns(), columns);
    const auto records = read.records();
    ASSERT_EQ(records.size(), 1u);
    // The é of the asked name has to match the stored É, so ignoring case covers the accented
    // letters too.
    EXPECT_EQ(read.value(records[0], "megjegyzés"), dbf::textValue("első"));
    EXPECT_EQ(read.value(records[0], "Megjegyzé2"), dbf::textValue("b"));
}

// A header claiming more records than the file holds (a wrong count, a file cut short): the
// whole records are read, as dbfread reads them past a wrong count, and one appended follows the
// last of them. (Of a record cut short dbfread gives what is there.)
TEST(DbaseTable, OnlyTheWholeRecordsTheFileHoldsAreRead) {
    const struct {
        const char* what;
        // Written over the header's record count. At 19 bytes a record, 268435455 records would
        // come to more bytes than 32 bits can count.
        std::uint32_t claimed;
        bool lastCutInHalf;
        // Records our reader must return, which is also where the appended one must follow.
        std::size_t whole;
        std::size_t dbfread;
    } cases[] = {{"a count of 1000", 1000, false, 3, 3},
                 {"the last record cut in half", 3, true, 2, 3},
                 {"a count far past the file", 268435455, false, 3, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        const std::string path = (dir / "FEJ_EBS_L000001.DBF").string();
        {
            // A record takes 1 + 10 + 8 = 19 bytes, the length the cut below relies on.
            dbf::DbfTable table = dbf::DbfTable::create(
                path, {{"SZAM", dbf::Type::Character, 10, 0}, {"OSSZEG", dbf::Type::Numeric, 8, 0}});
            for (int i = 1; i <= 3; ++i)
                table.append({dbf::textValue("B" + std::to_string(i)), dbf::numberValue(i * 100)});
            table.commit();
        }
        std::string bytes = bytesOf(path);
        // The count fills bytes 4 to 7, lowest first: 1000 becomes E8 03 00 00.
        for (int b = 0; b < 4; ++b) bytes[4 + b] = static_cast<char>(c.claimed >> (8 * b));
        // Removes 1 + 9 bytes, which leaves 10 of the last record's 19: the flag and nine bytes of
        // SZAM. That is why dbfread still lists a third SZAM while our reader stops at two.
        if (c.lastCutInHalf) bytes.resize(bytes.size() - 1 - 19 / 2);  // the end mark and half
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;

        // Counted by the SZAM facts, one for each record dbfread returns.
        std::size_t dbfread = 0;
        for (const std::string& fact : describe(path))
            if (fact.rfind("value|", 0) == 0 && fact.find("|SZAM|") != std::string::npos) ++dbfread;
        EXPECT_EQ(dbfread, c.dbfread);
        dbf::DbfTable table = dbf::DbfTable::open(path);
        EXPECT_EQ(table.recordCount(), static_cast<int>(c.whole));
        const auto records = table.records();
        ASSERT_EQ(records.size(), c.whole);
        // The last record kept is the last whole one, B2 after the cut and B3 otherwise.
        EXPECT_EQ(records.back()[0], dbf::textValue("B" + std::to_string(c.whole)));

        // The new record has to replace the cut remains and the false count. Otherwise reopening
        // would find it shifted or not at all, and dbfread would number it differently.
        table.append({dbf::textValue("ÚJ"), dbf::numberValue(1)});
        table.commit();
        const auto after = dbf::DbfTable::open(path).records();
        ASSERT_EQ(after.size(), c.whole + 1);
        EXPECT_EQ(after.back()[0], dbf::textValue("ÚJ"));
        expectFacts(describe(path),
                    {"value|" + std::to_string(c.whole + 1) + "|SZAM|'ÚJ'"});
    }
}

// The header's "last update" is the day the table is written: made new, appended to, emptied.
TEST(DbaseTable, TheLastUpdateIsTheDayOfWriting) {
    // The header holds a date without a time zone, so it is compared with the local day.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::array<char, 16> today{};
    std::strftime(today.data(), today.size(), "%Y-%m-%d", &local);
    const std::string fact = std::string("date|") + today.data();

    test::TempDir dir;
    const std::string made = (dir / "UJ.DBF").string();
    dbf::DbfTable table = dbf::DbfTable::create(made, {{"KOD", dbf::Type::Character, 5, 0}});
    table.append({dbf::textValue("A")});
    table.commit();
    expectFacts(describe(made), {fact});

    // Another program's template dated 2019-03-01.
    writeRawDbf(dir / "MINTA.DBF", 0xC8, {{"KOD", 'C', 5, 0}}, {"B    "});
    const std::string other = (dir / "MINTA.DBF").string();
    {
        std::fstream file(other, std::ios::binary | std::ios::in | std::ios::out);
        // Skips the version byte. The date follows as years since 1900, month and day: 0x77 is
        // 119, which gives 2019.
        file.seekp(1);
        file.write("\x77\x03\x01", 3);
    }
    expectFacts(describe(other), {"date|2019-03-01"});
    dbf::DbfTable appended = dbf::DbfTable::open(other);
    appended.append({dbf::textValue("C")});
    appended.commit();
    expectFacts(describe(other), {fact});

    // The append has just set today's date, so the year is put back to 2019 first; otherwise the
    // last check would pass even if emptying left the date alone.
    std::fstream(other, std::ios::binary | std::ios::in | std::ios::out).seekp(1).write("\x77", 1);
    dbf::EmptyTableSafe(other);
    expectFacts(describe(other), {fact});
}

// Language driver 0x64 selects DOS 852. The six bytes are padded with four blanks to the field's
// width of 10, and those trailing blanks are not part of the value read.
TEST(DbaseTable, TheOldCodePageReadsWithItsLetters) {
    test::TempDir dir;
    // DOS 852: ő 0x8B, ű 0xFB, Ő 0x8A, Ű 0xEB, á 0xA0.
    writeRawDbf(dir / "regi.dbf", 0x64, {{"NEV", 'C', 10, 0}},
                {std::string("\x8B\xFB\x8A\xEB \xA0", 6) + "    "});
    // Asked for in upper case although the file was written as regi.dbf.
    const dbf::DbfTable table = dbf::DbfTable::open((dir / "REGI.DBF").string());
    const auto records = table.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0][0], dbf::textValue("őűŐŰ á"));
}

// The columns come from the template, so values are given by name and fitted to the widths and
// decimals found there.
TEST(DbaseTable, RecordsAppendedToAnotherProgramsTemplate) {
    test::TempDir dir;
    writeRawDbf(dir / "MINTA.DBF", 0xC8,
                {{"SZAMLASZAM", 'C', 12, 0},
                 {"OSSZEG", 'N', 10, 2},
                 {"KELT", 'D', 8, 0},
                 {"FIZETVE", 'L', 1, 0}},
                {});
    fs::copy_file(dir / "MINTA.DBF", dir / "KSZLAKET.DBF");
    const std::string path = (dir / "kszlaket.dbf").string();  // found whatever its case
    dbf::DbfTable table = dbf::DbfTable::open(path);
    // The names may come in any case, and a column left out stays empty, as KELT does in the
    // second record.
    table.appendByName({{"szamlaszam", dbf::textValue("SZ-2026/0001")},
                        {"OSSZEG", dbf::numberValue(12700)},
                        {"KELT", dbf::dateValue(2026, 12, 1)},
                        {"FIZETVE", dbf::logicalValue(false)}});
    // The text is cut to the column's 12 letters, leaving SZ-2026/0002, and -99.994 is rounded to
    // -99.99.
    table.appendByName({{"SZAMLASZAM", dbf::textValue("SZ-2026/0002-ÁRUVISSZÁRU")},
                        {"OSSZEG", dbf::numberValue(-99.994)}});
    // 9999999.99 fills the width of 10 exactly. The refused 10000000 would need 11 characters with
    // its two decimals.
    table.appendByName(
        {{"SZAMLASZAM", dbf::textValue("SZ-2026/0003")}, {"OSSZEG", dbf::numberValue(9999999.99)}});
    // Too wide for N(10,2): refused, and nothing of the record is written.
    EXPECT_THROW(table.appendByName({{"SZAMLASZAM", dbf::textValue("SZ-2026/0004")},
                                     {"OSSZEG", dbf::numberValue(10000000)}}),
                 dbf::TableError);
    // A name the table does not have is refused and not ignored.
    EXPECT_THROW(table.appendByName({{"NINCS", dbf::textValue("x")}}), dbf::TableError);
    table.commit();

    expectFacts(
        describe((dir / "KSZLAKET.DBF").string()),
        {"field|SZAMLASZAM|C|12|0", "field|OSSZEG|N|10|2", "field|KELT|D|8|0",
         "field|FIZETVE|L|1|0", "value|1|SZAMLASZAM|'SZ-2026/0001'", "value|1|OSSZEG|12700.0",
         "value|1|KELT|'2026-12-01'", "value|1|FIZETVE|False", "value|2|SZAMLASZAM|'SZ-2026/0002'",
         "value|2|OSSZEG|-99.99", "value|2|KELT|None", "value|3|OSSZEG|9999999.99"});
    // Three of the five attempts: neither refusal left a record behind or spoiled the later
    // commit.
    EXPECT_EQ(dbf::DbfTable::open(path).records().size(), 3u);
    // Header and four descriptors are 5 blocks of 32 bytes; the 2 are the end of the descriptor
    // list and the end mark.
    EXPECT_EQ(fs::file_size(dir / "MINTA.DBF"), 32u * 5 + 2);  // the template untouched
}

TEST(DbaseTable, AFailedNewTableLeavesNoFile) {
    test::TempDir dir;
    const std::string path = (dir / "FEJ_EBS_L000001.DBF").string();
    {
        dbf::DbfTable table = dbf::DbfTable::create(path, {{"DARAB", dbf::Type::Numeric, 3, 0}});
        table.append({dbf::numberValue(5)});
        // 1000 needs four characters in a column of width 3. The record with 5 was accepted before
        // it, so the table is dropped with work pending.
        EXPECT_THROW(table.append({dbf::numberValue(1000)}), dbf::TableError);
    }  // dropped without commit
    // The whole folder is checked, so a temporary file left under another name would fail the test
    // too.
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

// Empties a dBase and a Paradox table through the same call, which gets only the path, then checks
// that the columns survive and the records do not.
TEST(TableFiles, EmptyTableSafeKeepsTheStructure) {
    test::TempDir dir;
    const std::string dbase = (dir / "lista.dbf").string();
    const std::vector<dbf::Column> columns = dbf::dbaseColumnsFor(everyType());
    {
        dbf::DbfTable table = dbf::DbfTable::create(dbase, columns);
        for (const auto& record : everyTypeRecords()) table.append(record);
        table.commit();
    }
    dbf::EmptyTableSafe((dir / "LISTA.DBF").string());
    {
        dbf::DbfTable table = dbf::DbfTable::open(dbase);
        EXPECT_EQ(table.columns(), columns);
        EXPECT_EQ(table.recordCount(), 0);
        // The emptied table must still take records, so its header has to stay consistent with its
        // content.
        table.append(everyTypeRecords()[0]);
        table.commit();
    }
    EXPECT_EQ(dbf::DbfTable::open(dbase).records().size(), 1u);

    const std::string paradox = (dir / "lista.db").string();
    const std::vector<dbf::ParadoxColumn> pColumns = dbf::paradoxColumnsFor(everyType());
    dbf::ParadoxTable table = dbf::ParadoxTable::create(paradox, pColumns);
    table.append(everyTypeRecords()[0]);
    table.commit();
    dbf::EmptyTableSafe(paradox);
    const dbf::ParadoxContent content = dbf::readParadox(paradox);
    EXPECT_EQ(content.columns, pColumns);
    // The code page is part of what has to be kept; without it later texts would be read with the
    // wrong letters.
    EXPECT_EQ(content.codePage, 1250);
    EXPECT_TRUE(content.records.empty());
}

TEST(ParadoxTable, WrittenAndReadBackThroughPxlib) {
    test::TempDir dir;
    const std::string path = (dir / "LISTA.DB").string();
    const std::vector<dbf::ParadoxColumn> columns = dbf::paradoxColumnsFor(everyType());
    using T = dbf::ParadoxColumn::Type;
    EXPECT_EQ(columns[0], (dbf::ParadoxColumn{"KOD", T::Alpha, 10}));
    // A memo becomes text of the greatest width, 255 letters here against 254 in dBase.
    EXPECT_EQ(columns[2], (dbf::ParadoxColumn{"MEGJEGYZES", T::Alpha, 255}));
    EXPECT_EQ(columns[3].type, T::Short);
    EXPECT_EQ(columns[4].type, T::Long);
    // Paradox's Long has 32 bits, so a 64-bit integer is stored as a Number, a floating-point
    // type.
    EXPECT_EQ(columns[5].type, T::Number);
    EXPECT_EQ(columns[8].type, T::Date);
    EXPECT_EQ(columns[9].type, T::Logical);
    dbf::ParadoxTable table = dbf::ParadoxTable::create(path, columns);
    for (const auto& record : everyTypeRecords()) table.append(record);
    // DARAB is a Short, whose largest value is 32767. The refused record must leave no trace: two
    // records are expected below.
    EXPECT_THROW(table.append({{}, {}, {}, dbf::numberValue(40000)}), dbf::TableError);
    table.commit();

    const dbf::ParadoxContent content = dbf::readParadox(path);
    EXPECT_EQ(content.codePage, 1250);
    EXPECT_EQ(content.columns, columns);
    ASSERT_EQ(content.records.size(), 2u);
    const std::vector<Value>& first = content.records[0];
    EXPECT_EQ(first[0], dbf::textValue("A-1"));
    EXPECT_EQ(first[1], dbf::textValue(kHungarian));
    EXPECT_EQ(first[2], dbf::textValue(std::string(255, 'm')));
    EXPECT_EQ(first[3], dbf::numberValue(-12));
    EXPECT_EQ(first[4], dbf::numberValue(2147483647));
    EXPECT_EQ(first[7], dbf::numberValue(1234.56));
    EXPECT_EQ(first[8], dbf::dateValue(2026, 12, 13));
    EXPECT_EQ(first[9], dbf::logicalValue(true));
    // Here a missing text also comes back as missing, unlike in dBase, where it is read as an
    // empty text.
    for (std::size_t i = 0; i < content.records[1].size(); ++i)
        EXPECT_EQ(content.records[1][i], Value{}) << columns[i].name;
}

// Column names go in the table's code page, as its texts do, upper case and cut to the format's
// 25 letters (not bytes: a Hungarian letter is one byte there); names that meet after the cut are
// kept apart. pxlib reads them back.
TEST(ParadoxTable, HungarianColumnNamesInTheTablesCodePage) {
    test::TempDir dir;
    const std::string path = (dir / "MEGJ.DB").string();
    using db::FieldType;
    // The first name keeps its first 25 letters, up to VEVŐ. The second is the same up to there,
    // so its last letter becomes 1.
    const std::vector<dbf::ParadoxColumn> columns = dbf::paradoxColumnsFor(
        {{"Megjegyzés szövege a vevőnek", FieldType::String, 20},
         {"megjegyzés szövege a vevőnek 2", FieldType::String, 5},
         {"Árengedmény", FieldType::Float}});
    std::vector<std::string> names;
    for (const dbf::ParadoxColumn& c : columns) names.push_back(c.name);
    EXPECT_EQ(names, (std::vector<std::string>{"MEGJEGYZÉS SZÖVEGE A VEVŐ",
                                               "MEGJEGYZÉS SZÖVEGE A VEV1", "ÁRENGEDMÉNY"}));
    dbf::ParadoxTable table = dbf::ParadoxTable::create(path, columns);
    table.append({dbf::textValue("első"), dbf::textValue("a"), dbf::numberValue(12.5)});
    table.commit();

    const std::string bytes = bytesOf(path);
    // In code page 1250 É is C9, Ö is D6, Ő is D5 and Á is C1. The zero searched for with each
    // name proves that it ends there and is not the start of a longer one.
    for (const char* inFile : {"MEGJEGYZ\xC9S SZ\xD6VEGE A VEV\xD5", "MEGJEGYZ\xC9S SZ\xD6VEGE A VEV1",
                               "\xC1RENGEDM\xC9NY"})
        EXPECT_NE(bytes.find(std::string(inFile) + '\0'), std::string::npos) << inFile;
    // C3 81 is how UTF-8 writes Á.
    EXPECT_EQ(bytes.find("\xC3\x81RENGEDM"), std::string::npos);  // no UTF-8

    const dbf::ParadoxContent content = dbf::readParadox(path);
    EXPECT_EQ(content.columns, columns);
    ASSERT_EQ(content.records.size(), 1u);
    EXPECT_EQ(content.records[0][0], dbf::textValue("első"));
    EXPECT_EQ(content.records[0][2], dbf::numberValue(12.5));
}
