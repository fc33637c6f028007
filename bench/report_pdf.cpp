// A 100-page list through the report engine into a PDF, against the floor of painting the same
// texts and rules straight into a PDF at fixed places (no rows, bands, measuring or page
// model). Reports pages per second, the peak memory of the process, and the ratio engine /
// floor. Writing a PDF waits on the file as well as the processor, so every rate and ratio is
// taken over wall time (UseRealTime), which is what the user waits for.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QPainter>
#include <QPdfWriter>
#include <cstdlib>
#include <iostream>
#include <map>
#include <string>

#include "platform/report/datasource.h"
#include "platform/report/progress.h"
#include "platform/report/render.h"
#include "platform/report/report.h"
#include "platform/report/textlayout.h"
#include "tempdir.h"

#include "ratioreporter.h"
using namespace zerib::report;

namespace {

constexpr int kRowsPerPage = 55;
constexpr int kPages = 100;
constexpr double kRowHeight = 18;

zerib::test::TempDir& folder() {
    static zerib::test::TempDir d;
    return d;
}

std::string articleName(int i) {
    return "Árvíztűrő tükörfúrógép " + std::to_string(i);
}

RowSet& rows() {
    static RowSet r = [] {
        RowSet rows({"CSOPORT", "KOD", "NEV", "MENNYISEG", "NETTOAR"}, "q_lista");
        for (int i = 0; i < kRowsPerPage * kPages; ++i)
            rows.addRow({"CS" + std::to_string(i / 400), "A" + std::to_string(10000 + i),
                         articleName(i), i % 17 + 1, 990.5 + i});
        return rows;
    }();
    return r;
}

// A list as the analyses print them: page header with page number and time, column header,
// a group per article group with its sums, one line per row, the grand total.
class ArticleList : public Report {
  public:
    ArticleList() : Report("Cikklista") {
        setDataSource(&rows());
        page.topMargin = page.bottomMargin = 8;
        Band& header = addBand(BandType::PageHeader, "header", 40);
        header.addSystemData("title", {0, 0, 300, 20}, SystemData::Kind::ReportTitle).font().bold =
            true;
        header.addLabel("l_keszult", {440, 0, 60, 18}, "Készült:");
        header.addSystemData("keszult", {500, 0, 140, 18}, SystemData::Kind::DateTime);
        header.addLabel("l_lapszam", {440, 18, 60, 18}, "Lapszám:");
        header.addSystemData("lapszam", {500, 18, 60, 18}, SystemData::Kind::PageNumber);
        Band& columns = addBand(BandType::ColumnHeader, "columns", 20);
        columns.frame.bottom = true;
        for (auto [name, left, caption] : {std::tuple{"h1", 0, "Kód"},
                                           {"h2", 80, "Megnevezés"},
                                           {"h3", 380, "Mennyiség"},
                                           {"h4", 480, "Érték"}})
            columns.addLabel(name, {double(left), 0, 100, 18}, caption);
        GroupBand& group = addGroup("group", "CSOPORT", 0);
        Band& footer = group.addFooter("groupFooter", kRowHeight);
        ExpressionField& groupSum =
            footer.addExpression("groupSum", {480, 0, 100, 18}, "Sum(NETTOAR*MENNYISEG)");
        groupSum.mask = "##,###,##0.00";
        groupSum.align = Align::Right;
        groupSum.resetAfterPrint = true;
        Band& detail = addBand(BandType::Detail, "detail", kRowHeight);
        detail.addDataField("kod", {0, 0, 80, 18}, "KOD");
        detail.addDataField("nev", {80, 0, 300, 18}, "NEV");
        DataField& quantity = detail.addDataField("menny", {380, 0, 80, 18}, "MENNYISEG");
        quantity.mask = "###,##0";
        quantity.align = Align::Right;
        ExpressionField& value =
            detail.addExpression("ertek", {480, 0, 100, 18}, "NETTOAR*MENNYISEG");
        value.mask = "##,###,##0.00";
        value.align = Align::Right;
        addBand(BandType::Summary, "summary", kRowHeight)
            .addExpression("total", {480, 0, 100, 18}, "Sum(NETTOAR*MENNYISEG)")
            .mask = "#,###,###,##0.00";
    }
};

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

void BM_Engine_ListToPdf(benchmark::State& state) {
    ArticleList list;
    auto file = folder() / "engine.pdf";
    std::size_t pages = 0;
    for (auto _ : state) {
        PreparedReport prepared = list.prepare();
        pages = prepared.pages.size();
        writePdf(prepared, file);
    }
    state.counters["pages"] = double(pages);
    state.counters["pages_per_s"] =
        benchmark::Counter(double(pages * state.iterations()), benchmark::Counter::kIsRate);
    state.counters["peak_MB"] = peakMegabytes();
}

void BM_Engine_PageModelOnly(benchmark::State& state) {
    ArticleList list;
    std::size_t pages = 0;
    for (auto _ : state) pages = list.prepare().pages.size();
    state.counters["pages_per_s"] =
        benchmark::Counter(double(pages * state.iterations()), benchmark::Counter::kIsRate);
}

// The page model again with a progress callback, as the preview window makes it: the cost of
// telling progress every few rows and pages.
void BM_Engine_PageModelWithProgress(benchmark::State& state) {
    ArticleList list;
    std::size_t pages = 0;
    int told = 0;
    ProgressCallback progress = [&](const RunProgress&) {
        ++told;
        return true;
    };
    for (auto _ : state) pages = list.prepare(progress)->pages.size();
    state.counters["pages_per_s"] =
        benchmark::Counter(double(pages * state.iterations()), benchmark::Counter::kIsRate);
    state.counters["told_per_run"] = double(told) / double(state.iterations());
}

// The floor: the same number of lines of the same texts, painted where a fixed grid puts them.
void BM_Floor_ListToPdf(benchmark::State& state) {
    auto file = folder() / "floor.pdf";
    QFont font = toQFont(Font{});
    for (auto _ : state) {
        QPdfWriter writer(QString::fromStdString(file.string()));
        writer.setResolution(1200);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        painter.setFont(font);
        const double s = 1200.0 / 96;
        int row = 0;
        for (int p = 0; p < kPages; ++p) {
            if (p) writer.newPage();
            painter.drawText(QPointF(40 * s, 50 * s),
                             QString("Cikklista   Lapszám: %1").arg(p + 1));
            painter.drawLine(QPointF(40 * s, 80 * s), QPointF(750 * s, 80 * s));
            for (int i = 0; i < kRowsPerPage; ++i, ++row) {
                double y = (100 + i * kRowHeight) * s;
                painter.drawText(QPointF(40 * s, y), QString("A%1").arg(10000 + row));
                painter.drawText(QPointF(120 * s, y), QString::fromStdString(articleName(row)));
                painter.drawText(QPointF(420 * s, y), QString::number(row % 17 + 1));
                painter.drawText(QPointF(520 * s, y),
                                 QString::number((990.5 + row) * (row % 17 + 1), 'f', 2));
            }
        }
    }
    state.counters["pages_per_s"] =
        benchmark::Counter(double(kPages * state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_Engine_ListToPdf)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Engine_PageModelOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Engine_PageModelWithProgress)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Floor_ListToPdf)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("engine/floor list to PDF", "BM_Engine_ListToPdf/real_time",
                        "BM_Floor_ListToPdf/real_time");
    reporter.printRatio("page model with/without progress",
                        "BM_Engine_PageModelWithProgress/real_time",
                        "BM_Engine_PageModelOnly/real_time");
    benchmark::Shutdown();
    return 0;
}
