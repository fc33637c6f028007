// Writing a 100 000-row workbook of 10 typed columns (texts, numbers, dates) as .xlsx, and one
// of 65 535 rows (as many as the old format's sheet holds beside a heading) as .xls, the rows
// put into the workbook model and saved, each against its floor: the same values written as
// plain delimited text. Measured and floor take turns; the median ratios are printed.

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "platform/sheet/workbook.h"
#include "ratioreporter.h"
#include "tempdir.h"

using namespace zerib;

namespace {

// Both writers build their rows from the same generator inside the timed loop, so the cost of
// making the values falls on both sides and the rest is the cost of the output format. Each
// repetition runs the two workbook formats, each followed by a text floor of its own row count,
// and the ratios are taken once all of them have finished.
constexpr int kRows = 100000;
constexpr int kXlsRows = 65535;
constexpr int kRepetitions = 3;

// Values depend only on the row number, so all writers get equal data. Row 100 gives C100100, 150,
// 3, 17 May 2026, the text 0100, 27, KARTON and -100. The day stays within 1 to 28, which is valid
// in every month.
std::vector<sheet::Value> rowValues(int i) {
    return {sheet::textValue("C" + std::to_string(100000 + i)),
            sheet::textValue("Mérőcikk árvíztűrő " + std::to_string(i)),
            sheet::numberValue(i * 1.5),
            sheet::numberValue(i % 97),
            sheet::dateValue(2026, 1 + i % 12, 1 + i % 28),
            sheet::textValue("0" + std::to_string(i % 1000)),
            sheet::numberValue(i * 0.27),
            sheet::textValue(i % 2 ? "DB" : "KARTON"),
            sheet::numberValue(-i),
            sheet::textValue("Megjegyzés " + std::to_string(i % 50))};
}

void writeWorkbook(benchmark::State& state, const std::string& path, sheet::Format format,
                   int rows) {
    // A new workbook per pass keeps rows from piling up; building, saving and destroying it are
    // all timed.
    for (auto _ : state) {
        sheet::Workbook book;
        sheet::Sheet& s = book.addSheet("Lista");
        for (int i = 1; i <= rows; ++i) s.setRow(i, rowValues(i));
        book.save(path, format);
    }
    state.SetItemsProcessed(state.iterations() * rows);
}

void writeText(benchmark::State& state, const std::string& path, int rows) {
    for (auto _ : state) {
        // Both floors share this path, so truncating clears the longer text before a shorter one.
        // The stream closes at the end of each pass, which puts the final flush inside the timing.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        for (int i = 1; i <= rows; ++i) {
            bool first = true;
            for (const sheet::Value& v : rowValues(i)) {
                if (!first) out << ';';
                first = false;
                out << sheet::shownText(v);
            }
            out << '\n';
        }
    }
    state.SetItemsProcessed(state.iterations() * rows);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    test::TempDir folder;
    const std::string xlsx = (folder / "lista.xlsx").string();
    const std::string xls = (folder / "lista.xls").string();
    const std::string text = (folder / "lista.txt").string();
    // One iteration per registration makes each repetition a single full write.
    const auto once = [](const std::string& name, auto body) {
        benchmark::RegisterBenchmark(name.c_str(), body)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    };
    // The lambdas capture the path strings by reference; these live in main until the run is over.
    for (int rep = 1; rep <= kRepetitions; ++rep) {
        const std::string suffix = "/rep:" + std::to_string(rep);
        once("SheetXlsx" + suffix,
             [&xlsx](benchmark::State& s) { writeWorkbook(s, xlsx, sheet::Format::Xlsx, kRows); });
        once("Floor" + suffix, [&text](benchmark::State& s) { writeText(s, text, kRows); });
        once("SheetXls" + suffix,
             [&xls](benchmark::State& s) { writeWorkbook(s, xls, sheet::Format::Xls, kXlsRows); });
        once("FloorXls" + suffix, [&text](benchmark::State& s) { writeText(s, text, kXlsRows); });
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printMedianRatio("Workbook .xlsx of 100 000 rows / delimited text", "SheetXlsx",
                              "Floor", kRepetitions);
    reporter.printMedianRatio("Workbook .xls of 65 535 rows / delimited text", "SheetXls",
                              "FloorXls", kRepetitions);
    return 0;
}
