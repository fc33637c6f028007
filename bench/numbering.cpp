// Numbers drawn per second from one counter by 1, 4 and 16 workstations at once on the
// server, each workstation a process of its own drawing as the cash desk does (every number
// in its own transaction). The floor is one workstation: the ratio shows what contention
// for the counter's row costs, and how far more workstations still add numbers per second.
//
// Needs the private server (scripts/firebird-server start; eval its env); without it the
// benchmark says so and ends. The program runs itself as the workstations: numbering
// --worker DATABASE COUNT GOFILE.

#include <benchmark/benchmark.h>
#include <unistd.h>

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
#include "testdb.h"

using namespace zerib;

namespace {

constexpr int kDrawsEach = 200;
constexpr const char* kKind = "1PP+";

std::string self;
db::ConnectionSettings server;

int worker(const std::string& database, int count, const std::filesystem::path& go) {
    core::ChoiceAskerInstallation retry(
        [](const std::string&, int, const core::TmsgButtons&) { return 0; });
    core::Td td;
    td.WorkingYear = "2026";
    td.SiteCode = "01";
    td.LoginUserName = "BENCH" + std::to_string(::getpid());
    db::ConnectionSettings s = server;
    s.database = database;
    s.lockTimeoutSeconds = 60;
    td.db1.setSettings(s);
    td.db1.connect();
    td.DocNumberWidth = 7;
    std::cout << "ready" << std::endl;
    while (!std::filesystem::exists(go)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    for (int i = 0; i < count; ++i) {
        int number = 0;
        if (core::NextDocNumber(td, kKind, "", number, false, true, false, 7) == core::NoDocNumber)
            return 3;
    }
    std::cout << "done" << std::endl;
    return 0;
}

std::string readLine(FILE* f) {
    char buffer[32];
    return std::fgets(buffer, sizeof buffer, f) ? std::string(buffer) : std::string();
}

// The workstations are started and connected first; the clock runs from the moment they
// may begin until the last one has drawn its numbers.
void BM_DrawNumbers(benchmark::State& state) {
    const int workers = static_cast<int>(state.range(0));
    test::TempDir dir;
    int round = 0;
    for (auto _ : state) {
        const auto go = dir / ("go" + std::to_string(++round));
        std::vector<FILE*> pipes;
        for (int i = 0; i < workers; ++i) {
            const std::string cmd = self + " --worker '" + server.database + "' " +
                                    std::to_string(kDrawsEach) + " '" + go.string() + "'";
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
    }
    state.SetItemsProcessed(state.iterations() * workers * kDrawsEach);
}
BENCHMARK(BM_DrawNumbers)
    ->Arg(1)
    ->Arg(4)
    ->Arg(16)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// Numbers per second by the number of workstations.
class RateReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs) {
            auto it = r.counters.find("items_per_second");
            if (it != r.counters.end() && !r.error_occurred)
                rates[std::stoi(r.run_name.args)] = it->second;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<int, double> rates;
};

}  // namespace

int main(int argc, char** argv) {
    if (const char* p = std::getenv("ZERIB_TEST_SERVER_PASSWORD")) server.password = p;
    server.user = "SYSDBA";
    if (argc == 5 && std::string(argv[1]) == "--worker") {
        try {
            return worker(argv[2], std::atoi(argv[3]), argv[4]);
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
    const auto one = reporter.rates.find(1);
    for (const auto& [workers, rate] : reporter.rates) {
        std::cout << "workstations at once: " << workers
                  << ", numbers/s: " << static_cast<long>(rate);
        if (one != reporter.rates.end() && one->second > 0)
            std::cout << ", ratio to one: " << rate / one->second;
        std::cout << "\n";
    }
    benchmark::Shutdown();
    db::Connection::dropDatabase(server);
    return 0;
}
