#pragma once
// Every benchmark states its floor (the same work done the plainest way) and prints how many
// times slower the program's own way is; this reporter keeps the times for that.

#include <benchmark/benchmark.h>

#include <iostream>
#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs) times_[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    // Prints "label: N.NNx" when both benchmarks ran.
    void printRatio(const std::string& label, const std::string& measured,
                    const std::string& floor) const {
        auto m = times_.find(measured);
        auto f = times_.find(floor);
        if (m != times_.end() && f != times_.end() && f->second > 0)
            std::cout << label << ": " << m->second / f->second << "x\n";
    }

  private:
    std::map<std::string, double> times_;
};
