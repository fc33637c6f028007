#pragma once
// The main of a benchmark that times the program's way against its floor on every database
// target: each target prepared, the two taking turns over the repetitions, the median ratio
// printed per target, the server's databases dropped at the end.

#include <benchmark/benchmark.h>

#include <functional>
#include <string>

#include "dbtargets.h"
#include "ratioreporter.h"
#include "tempdir.h"

struct AgainstFloor {
    std::string stem;      // of the database files
    std::string measured;  // the benchmark's name for the program's way
    std::string label;     // of the printed ratio; the target's name follows it
    std::function<void(const zerib::db::ConnectionSettings&)> prepare;
    std::function<void(benchmark::State&, const zerib::db::ConnectionSettings&)> run;
    std::function<void(benchmark::State&, const zerib::db::ConnectionSettings&)> floor;
    int repetitions = 3;
};

inline int runAgainstFloor(int argc, char** argv, const AgainstFloor& b) {
    benchmark::Initialize(&argc, argv);
    zerib::test::TempDir folder;
    const auto targets = dbTargets(folder.path(), b.stem);
    for (const auto& t : targets) b.prepare(t.settings);
    for (const auto& t : targets)
        for (int rep = 1; rep <= b.repetitions; ++rep) {
            registerRepetition(b.measured, t.name, rep,
                               [&b, &t](benchmark::State& s) { b.run(s, t.settings); });
            registerRepetition("Floor", t.name, rep,
                               [&b, &t](benchmark::State& s) { b.floor(s, t.settings); });
        }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& t : targets)
        reporter.printMedianRatio(b.label + " " + t.name, b.measured + "/" + t.name,
                                  "Floor/" + t.name, b.repetitions);
    dropServerDatabases(targets);
    return 0;
}
