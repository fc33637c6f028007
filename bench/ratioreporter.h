#pragma once
// Every benchmark states its floor (the same work done the plainest way) and prints how many
// times slower the program's own way is; this reporter keeps the times for that.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <string>
#include <vector>

// Registers one repetition of a benchmark as "<name>/<target>/rep:<i>", timed in
// milliseconds for at least half a second; registering measured and floor in turn makes them
// take turns, as printMedianRatio expects.
template <class Body>
void registerRepetition(const std::string& name, const std::string& target, int repetition,
                        Body body) {
    benchmark::RegisterBenchmark(
        (name + "/" + target + "/rep:" + std::to_string(repetition)).c_str(), body)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(0.5);
}

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs) {
            times_[r.benchmark_name()] = r.GetAdjustedRealTime();
            // A registered name without the options (min_time, iterations) appended to it.
            times_[r.run_name.function_name] = r.GetAdjustedRealTime();
        }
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
    // For benchmarks registered as "<name>/rep:<i>", measured and floor taking turns so that
    // both meet the same state of the machine: the median of the per-repetition ratios, with
    // the smallest and largest beside it.
    void printMedianRatio(const std::string& label, const std::string& measured,
                          const std::string& floor, int repetitions) const {
        std::vector<double> ratios;
        for (int i = 1; i <= repetitions; ++i) {
            auto m = times_.find(measured + "/rep:" + std::to_string(i));
            auto f = times_.find(floor + "/rep:" + std::to_string(i));
            if (m != times_.end() && f != times_.end() && f->second > 0)
                ratios.push_back(m->second / f->second);
        }
        if (ratios.empty()) return;
        std::sort(ratios.begin(), ratios.end());
        const std::size_t n = ratios.size();
        const double median = n % 2 ? ratios[n / 2] : (ratios[n / 2 - 1] + ratios[n / 2]) / 2;
        std::cout << label << ": median " << median << "x over " << n << " repetitions (from "
                  << ratios.front() << "x to " << ratios.back() << "x)\n";
    }

  private:
    std::map<std::string, double> times_;
};
