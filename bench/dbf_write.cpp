// Writing a 100 000-record dBase table of 10 columns (texts with Hungarian letters, numbers, a
// date, a truth value), against the floor: the same values written as plain delimited text.
// Measured and floor take turns; the median ratio is printed.

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "platform/dbf/dbf.h"
#include "ratioreporter.h"
#include "tempdir.h"

using namespace zerib;

namespace {

// Times creating a dBase table of 100 000 records against writing the same values as text
// separated by semicolons. Both writers call record for each row inside their timing, so the cost
// of making the values weighs on both sides. main registers the two alternately, one pass each in
// a repetition, then prints the median ratio of the three.
constexpr int kRows = 100000;
constexpr int kRepetitions = 3;

// The order is a contract with record, which gives its ten values in the same sequence and without
// names.
std::vector<dbf::SourceColumn> columns() {
    using db::FieldType;
    return {{"KOD", FieldType::String, 12},    {"NEV", FieldType::String, 40},
            {"AR", FieldType::Float, 0, 2},    {"DARAB", FieldType::Integer},
            {"DATUM", FieldType::DateTime},    {"AKTIV", FieldType::Boolean},
            {"AFAKULCS", FieldType::SmallInt}, {"EGYSEG", FieldType::FixedChar, 6},
            {"ERTEK", FieldType::Float},       {"MEGJEGYZES", FieldType::String, 30}};
}

// Builds a row from its number alone, so both writers get equal data. Row 100 gives C100100, 125,
// 100, the 17th of May 2026, true, 27, KARTON, 27 and "Megjegyzés 0" besides its name. The codes
// run from C100001 to C200000, so they all have seven characters.
std::vector<dbf::Value> record(int i) {
    return {dbf::textValue("C" + std::to_string(100000 + i)),
            dbf::textValue("Mérőcikk árvíztűrő " + std::to_string(i)),
            dbf::numberValue(i * 1.25),
            dbf::numberValue(i % 997),
            dbf::dateValue(2026, 1 + i % 12, 1 + i % 28),
            dbf::logicalValue(i % 2 == 0),
            dbf::numberValue(27),
            dbf::textValue(i % 2 ? "DB" : "KARTON"),
            dbf::numberValue(i * 0.27),
            dbf::textValue("Megjegyzés " + std::to_string(i % 50))};
}

void writeDbf(benchmark::State& state, const std::string& path) {
    // Worked out once before the loop, so deriving the dBase columns is not timed.
    const std::vector<dbf::Column> dbase = dbf::dbaseColumnsFor(columns());
    for (auto _ : state) {
        dbf::DbfTable table = dbf::DbfTable::create(path, dbase);
        for (int i = 1; i <= kRows; ++i) table.append(record(i));
        // Part of the timed work: the table counts as written only after this call.
        table.commit();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void writeText(benchmark::State& state, const std::string& path) {
    for (auto _ : state) {
        // Truncating makes each pass start from an empty file. The stream is destroyed at the end
        // of the loop body, so its last flush and the closing are timed too.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        for (int i = 1; i <= kRows; ++i) {
            for (const dbf::Value& v : record(i)) {
                // Texts and dates have their own branches; all other kinds, the truth value
                // included, go out as their number. A date is written without padding, so the 17th
                // of May 2026 becomes 2026517.
                if (v.kind == dbf::Value::Kind::Text)
                    out << v.text;
                else if (v.kind == dbf::Value::Kind::Date)
                    out << v.year << v.month << v.day;
                else
                    out << v.number;
                out << ';';
            }
            // A plain newline does not flush, so the stream's buffer gathers many records for one
            // write.
            out << '\n';
        }
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    test::TempDir folder;
    const std::string table = (folder / "LISTA.DBF").string();
    const std::string text = (folder / "lista.txt").string();
    for (int rep = 1; rep <= kRepetitions; ++rep) {
        const std::string suffix = "/rep:" + std::to_string(rep);
        // Fixed at one iteration, so a repetition is a single pass of 100 000 records and the
        // library does not search for a count.
        benchmark::RegisterBenchmark(("Dbf" + suffix).c_str(),
                                     [&table](benchmark::State& s) { writeDbf(s, table); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
        benchmark::RegisterBenchmark(("Floor" + suffix).c_str(),
                                     [&text](benchmark::State& s) { writeText(s, text); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // "Dbf" and "Floor" are the registered names without their "/rep:" endings.
    reporter.printMedianRatio("dBase table of 100 000 records / delimited text", "Dbf", "Floor",
                              kRepetitions);
    return 0;
}
