#pragma once
// What the benchmarks that drive a form offscreen share: the application started offscreen,
// and whatever a form would tell the user collected as a problem that ends the benchmark (a
// form that failed or refused measures nothing).

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "core/apphooks.h"
#include "core/usermessage.h"
#include "platform/ui/application.h"
#include "ratioreporter.h"

namespace zerib::bench {

struct Problems {
    std::vector<std::string> seen;
    bool report(benchmark::State& state) {
        if (seen.empty()) return false;
        state.SkipWithError(seen.front().c_str());
        return true;
    }
};

inline Problems& problems() {
    static Problems p;
    return p;
}

inline std::string describe(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

// The offscreen platform says at every window that it cannot raise it; that is no news.
inline void quietOffscreen(QtMsgType type, const QMessageLogContext& context,
                           const QString& message) {
    if (!message.startsWith(QLatin1String("This plugin does not support")))
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

inline int& offscreenArgc(int& argc) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietOffscreen);
    return argc;
}

// The application of a benchmark, offscreen; errors that reach it or the error handler and
// messages shown become problems.
class OffscreenApplication {
  public:
    OffscreenApplication(int& argc, char** argv)
        : app_(offscreenArgc(argc), argv),
          sink_([](const std::string& text) { problems().seen.push_back("message: " + text); }),
          errors_([](const db::Dataset*, std::exception_ptr error) {
              problems().seen.push_back(describe(error));
          }) {
        app_.setExceptionHandler(
            [](std::exception_ptr error) { problems().seen.push_back(describe(error)); });
    }

  private:
    ui::Application app_;
    core::MessageSinkInstallation sink_;
    core::ExceptionReporterInstallation errors_;
};

// A form opened again and again: each run opens it, closes it and frees it; a problem any run
// met ends the benchmark. Items: what one opening reads.
template <class Open>
void measureFormOpening(benchmark::State& state, Open open, int items) {
    for (auto _ : state) {
        auto form = open();
        form->close();
        form.reset();
        if (problems().report(state)) break;
    }
    state.SetItemsProcessed(state.iterations() * items);
}

// A form's benchmark against its floor on every target: the two take turns over the
// repetitions, and the median ratio is printed per target as "<label> <target>".
template <class Targets, class Measured, class Floor>
void runAgainstFloor(const Targets& targets, const std::string& measuredName,
                     const std::string& label, int repetitions, Measured measured, Floor floor) {
    for (const auto& t : targets)
        for (int rep = 1; rep <= repetitions; ++rep) {
            const std::string suffix = "/" + t.name + "/rep:" + std::to_string(rep);
            benchmark::RegisterBenchmark(
                (measuredName + suffix).c_str(),
                [&t, measured](benchmark::State& s) { measured(s, t.settings); })
                ->Unit(benchmark::kMillisecond)
                ->MinTime(0.5);
            benchmark::RegisterBenchmark(("Bare_Fetch" + suffix).c_str(),
                                         [&t, floor](benchmark::State& s) { floor(s, t.settings); })
                ->Unit(benchmark::kMillisecond)
                ->MinTime(0.5);
        }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& t : targets)
        reporter.printMedianRatio(label + " " + t.name, measuredName + "/" + t.name,
                                  "Bare_Fetch/" + t.name, repetitions);
}

}  // namespace zerib::bench
