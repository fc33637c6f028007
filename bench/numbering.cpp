// Numbers drawn per second from the SORSZAM counters by 1, 4 and 16 workstations at once on
// the server, each workstation a process of its own drawing as the cash desk does (every
// number in its own transaction): all on one shared counter, and 16 workstations each on a
// counter of its own (different document types). The floor is one workstation: the ratio
// shows what contention for a counter's row costs, and how far more workstations still add
// numbers per second. Beside the rate, the wait for one number as the workstations saw it
// (median and 99th percentile over all draws, and the worst workstation's 99th percentile).
//
// Every run starts on counters that do not exist yet, so the workstations race to create
// them, and every run is checked: each counter handed out 1..n with no repeat and no gap, and
// its UTOLSO is n.
//
// Needs the private server (scripts/firebird-server start; eval its env); without it the
// benchmark says so and ends. The program runs itself as the workstations: numbering
// --worker DATABASE COUNT GOFILE KIND OUTFILE.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "core/apphooks.h"
#include "core/bizonylatszam.h"
#include "core/dat.h"
#include "platform/db/connection.h"
#include "platform/db/creator.h"
#include "platform/db/statement.h"
#include "testdb.h"

using namespace zerib;

namespace {

constexpr int kDrawsEach = 200;
constexpr const char* kYear = "2026";
constexpr const char* kSite = "01";

std::string self;
db::ConnectionSettings server;
int rounds = 0;  // every run draws from counters of its own, named after the round

// Draws count numbers of the counter kind; writes "number microseconds-waited" per draw.
int worker(const std::string& database, int count, const std::filesystem::path& go,
           const std::string& kind, const std::filesystem::path& out) {
    core::ChoiceAskerInstallation retry(
        [](const std::string&, int, const core::TmsgButtons&) { return 0; });
    core::Td td;
    td.WorkingYear = kYear;
    td.SiteCode = kSite;
    td.LoginUserName = "BENCH" + std::to_string(::getpid());
    db::ConnectionSettings s = server;
    s.database = database;
    s.lockTimeoutSeconds = 60;
    td.db1.setSettings(s);
    td.db1.connect();
    td.DocNumberWidth = 7;
    std::vector<std::pair<int, long>> draws;
    draws.reserve(static_cast<std::size_t>(count));
    std::cout << "ready" << std::endl;
    while (!std::filesystem::exists(go)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    for (int i = 0; i < count; ++i) {
        int number = 0;
        const auto start = std::chrono::steady_clock::now();
        if (core::NextDocNumber(td, kind, "", number, false, true, false, 7) == core::NoDocNumber)
            return 3;
        const auto waited = std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now() - start);
        draws.emplace_back(number, static_cast<long>(waited.count()));
    }
    std::ofstream o(out);
    for (auto [number, us] : draws) o << number << ' ' << us << '\n';
    std::cout << (o ? "done" : "unwritten") << std::endl;
    return 0;
}

std::string readLine(FILE* f) {
    char buffer[32];
    return std::fgets(buffer, sizeof buffer, f) ? std::string(buffer) : std::string();
}

double percentile(std::vector<long> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    auto i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return static_cast<double>(v[std::min(i, v.size() - 1)]);
}

int counterLast(const std::string& kind) {
    db::Connection c;
    c.setSettings(server);
    c.connect();
    db::Statement q(c,
                    "SELECT UTOLSO FROM SORSZAM WHERE FAJTA = :k AND EV = :ev AND TELEPHELY = :t");
    q.setParam("k", kind);
    q.setParam("ev", kYear);
    q.setParam("t", kSite);
    q.open();
    return q.fetch() ? static_cast<int>(q.value(0).asInteger()) : -1;
}

// Empty when the counter handed out 1..n once each and remembers n; else what went wrong.
std::string checkCounter(const std::string& kind, std::vector<int> numbers) {
    std::sort(numbers.begin(), numbers.end());
    for (std::size_t i = 0; i < numbers.size(); ++i)
        if (numbers[i] != static_cast<int>(i) + 1)
            return kind + ": number " + std::to_string(i + 1) + " is " +
                   (numbers[i] <= static_cast<int>(i) ? "repeated" : "missing");
    const int last = counterLast(kind);
    if (last != static_cast<int>(numbers.size()))
        return kind + ": UTOLSO is " + std::to_string(last) + " after " +
               std::to_string(numbers.size()) + " numbers";
    return {};
}

// The workstations are started and connected first; the clock runs from the moment they
// may begin until the last one has drawn its numbers.
void BM_DrawNumbers(benchmark::State& state) {
    const int workers = static_cast<int>(state.range(0));
    const int counters = static_cast<int>(state.range(1));
    test::TempDir dir;
    std::vector<long> allWaits;
    double worstP99 = 0;
    for (auto _ : state) {
        const int round = ++rounds;
        const auto go = dir / ("go" + std::to_string(round));
        auto kindOf = [&](int w) {
            return "R" + std::to_string(round) + "C" + std::to_string(w % counters);
        };
        std::vector<FILE*> pipes;
        for (int i = 0; i < workers; ++i) {
            const auto out = dir / ("w" + std::to_string(round) + "_" + std::to_string(i));
            const std::string cmd = self + " --worker '" + server.database + "' " +
                                    std::to_string(kDrawsEach) + " '" + go.string() + "' " +
                                    kindOf(i) + " '" + out.string() + "'";
            pipes.push_back(popen(cmd.c_str(), "r"));
        }
        for (FILE* p : pipes) readLine(p);
        const auto start = std::chrono::steady_clock::now();
        std::ofstream(go).put('\n');
        bool failed = false;
        for (FILE* p : pipes) {
            failed = failed || readLine(p) != "done\n";
            failed = pclose(p) != 0 || failed;
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (failed) {
            state.SkipWithError("a workstation failed");
            return;
        }
        state.SetIterationTime(took.count());

        state.PauseTiming();
        std::map<std::string, std::vector<int>> drawn;
        for (int i = 0; i < workers; ++i) {
            std::ifstream in(dir / ("w" + std::to_string(round) + "_" + std::to_string(i)));
            std::vector<long> waits;
            int number = 0;
            long us = 0;
            while (in >> number >> us) {
                drawn[kindOf(i)].push_back(number);
                waits.push_back(us);
            }
            worstP99 = std::max(worstP99, percentile(waits, 0.99));
            allWaits.insert(allWaits.end(), waits.begin(), waits.end());
        }
        for (const auto& [kind, numbers] : drawn) {
            if (auto fault = checkCounter(kind, numbers); !fault.empty()) {
                state.SkipWithError(fault.c_str());
                return;
            }
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * workers * kDrawsEach);
    state.counters["wait_med_ms"] = percentile(allWaits, 0.5) / 1000;
    state.counters["wait_p99_ms"] = percentile(allWaits, 0.99) / 1000;
    state.counters["worst_ws_p99_ms"] = worstP99 / 1000;
}
BENCHMARK(BM_DrawNumbers)
    ->ArgNames({"workstations", "counters"})
    ->Args({1, 1})
    ->Args({4, 1})
    ->Args({16, 1})
    ->Args({16, 16})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

struct Rate {
    double perSecond, medianMs, p99Ms, worstP99Ms;
};

class RateReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs) {
            auto it = r.counters.find("items_per_second");
            if (it != r.counters.end() && !r.error_occurred)
                rates[r.run_name.args] = {it->second, r.counters.at("wait_med_ms"),
                                          r.counters.at("wait_p99_ms"),
                                          r.counters.at("worst_ws_p99_ms")};
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, Rate> rates;  // by "workstations:W/counters:C"
};

}  // namespace

int main(int argc, char** argv) {
    if (const char* p = std::getenv("ZERIB_TEST_SERVER_PASSWORD")) server.password = p;
    server.user = "SYSDBA";
    if (argc == 7 && std::string(argv[1]) == "--worker") {
        try {
            return worker(argv[2], std::atoi(argv[3]), argv[4], argv[5], argv[6]);
        } catch (const std::exception& e) {
            std::cerr << e.what() << "\n";
            return 1;
        }
    }
    if (!test::TestServer::available()) {
        std::cout << "bench_numbering: skipped, ZERIB_TEST_SERVER is not set "
                     "(scripts/firebird-server start)\n";
        return 0;
    }
    self = std::filesystem::read_symlink("/proc/self/exe").string();
    const test::TestServer ts = test::TestServer::fromEnvironment();
    server.database =
        ts.address + ":" +
        (ts.folder / ("bench-numbering-" + std::to_string(::getpid()) + ".fdb")).string();
    db::createReferenceDatabase(server, true);

    benchmark::Initialize(&argc, argv);
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto one = reporter.rates.find("workstations:1/counters:1");
    for (const auto& [args, rate] : reporter.rates) {
        std::cout << args << ": numbers/s " << static_cast<long>(rate.perSecond);
        if (one != reporter.rates.end() && one->second.perSecond > 0)
            std::cout << ", ratio to one workstation " << rate.perSecond / one->second.perSecond;
        std::cout << ", wait per number: median " << rate.medianMs << " ms, 99th percentile "
                  << rate.p99Ms << " ms, worst workstation's 99th percentile " << rate.worstP99Ms
                  << " ms\n";
    }
    benchmark::Shutdown();
    db::Connection::dropDatabase(server);
    return 0;
}
