// Writing a 100 000-row workbook of 10 typed columns (texts, numbers, dates) as .xlsx, the
// rows put into the workbook model and saved, against the floor: the same values written as
// plain delimited text. Measured and floor take turns; the median ratio is printed.

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "platform/sheet/workbook.h"
#include "ratioreporter.h"
#include "tempdir.h"

using namespace zerib;

namespace {

constexpr int kRows = 100000;
constexpr int kRepetitions = 3;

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

void writeXlsx(benchmark::State& state, const std::string& path) {
    for (auto _ : state) {
        sheet::Workbook book;
        sheet::Sheet& s = book.addSheet("Lista");
        for (int i = 1; i <= kRows; ++i) s.setRow(i, rowValues(i));
        book.save(path, sheet::Format::Xlsx);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void writeText(benchmark::State& state, const std::string& path) {
    for (auto _ : state) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        for (int i = 1; i <= kRows; ++i) {
            bool first = true;
            for (const sheet::Value& v : rowValues(i)) {
                if (!first) out << ';';
                first = false;
                out << sheet::shownText(v);
            }
            out << '\n';
        }
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    test::TempDir folder;
    const std::string xlsx = (folder / "lista.xlsx").string();
    const std::string text = (folder / "lista.txt").string();
    for (int rep = 1; rep <= kRepetitions; ++rep) {
        const std::string suffix = "/rep:" + std::to_string(rep);
        benchmark::RegisterBenchmark(("SheetXlsx" + suffix).c_str(),
                                     [&xlsx](benchmark::State& s) { writeXlsx(s, xlsx); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
        benchmark::RegisterBenchmark(("Floor" + suffix).c_str(),
                                     [&text](benchmark::State& s) { writeText(s, text); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printMedianRatio("Workbook .xlsx of 100 000 rows / delimited text", "SheetXlsx",
                              "Floor", kRepetitions);
    return 0;
}
