// A month's stored invoices to PDF, one file each, as a run printing many documents without
// the dialog prints them: every invoice through PrintDocument, whose dispatch reads the header,
// chooses the forint invoice layout, reads the document, builds its pages, paints them into
// the layout printer's PDF file and counts the printed copy. Against the floor of the report
// engine painting the same pages into the same printer: each invoice's pages are built once
// outside the timing, so the floor is the painting and the file alone. Reports invoices per
// second of the whole print path (the goal is at least 100) and the median ratio print path /
// painting, on the embedded engine. Writing a file waits on the disk as well as the processor,
// so both are taken over wall time.

#include <benchmark/benchmark.h>

#include <QPrinter>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "core/altproc.h"
#include "core/dat.h"
#include "documents/docprinting.h"
#include "formbench.h"
#include "platform/db/creator.h"
#include "platform/db/statement.h"
#include "platform/report/render.h"
#include "platform/report/reportprinter.h"
#include "printing/ui/documentlayout.h"
#include "printing/ui/matrixfm.h"
#include "printing/ui/printingregistration.h"
#include "printing/ui/printpldfm.h"
#include "ratioreporter.h"
#include "tempdir.h"
#include "testdb.h"

using namespace zerib;
using bench::problems;

namespace {

constexpr int kInvoices = 300;
constexpr int kLines = 5;
constexpr int kRepetitions = 3;
constexpr const char* kType = "EBN";
constexpr const char* kLayout = "Tqrszamla3";
// The program version the invoices were stored with: the dispatch chooses the current layout.
constexpr const char* kStoredVersion = "5.7.11.7";
const char* const kCustomers[] = {"V000001", "V000002", "V000003", "S000002"};
const char* const kArticles[] = {"A001", "A002", "B001", "B002", "S001"};

std::string numberOf(int i) {
    char number[16];
    std::snprintf(number, sizeof number, "E%06d", 1000 + i);
    return number;
}

// The demo company with a month of invoices of five lines over four customers, dated through
// May and stored by the current program version.
void prepareDatabase(const db::ConnectionSettings& s) {
    db::createReferenceDatabase(s, true);
    db::Connection c;
    c.setSettings(s);
    c.connect();
    db::Transaction store(c);
    db::Statement header(
        c,
        "insert into FORGFEJ (TIPUS, BIZONYLAT, SZAMLASZAM, VERZIO, AKTIV, STORNOJEL, RAKTAR, "
        "EV, TELEPHELY, TELJKELT, BIZKELT, BIZTIME, AFAKELT, SZAMLAKELT, FIZHATIDO, FIZMOD, "
        "DEVIZANEM, UGYFELKOD, UGYFELNEV, UGYFELIRSZ, UGYFELVARO, UGYFELUTCA, NETTOFT, "
        "NETTOERT, BRUTTO, BRUTTOFT, BRUTTOERT, NYOMTPELD, JUZER, VERSION) values (:tipus, "
        ":bizonylat, :bizonylat, 1, 'I', 'N', '1', '2026', '01', :datum, :datum, '10:15', "
        ":datum, :datum, :datum, '2', 'HUF', :ugyfel, 'Árvíztűrő Kft.', '1111', 'Budapest', "
        "'Fő utca 1.', 5150, 5150, 6540.5, 6540.5, 6540.5, 0, 'ADM', :version)");
    db::Statement line(c,
                       "insert into FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, "
                       "ARUNEV, MENNYISEG, INPUTAR, ENGEDMENY, NETTOAR, AFAKULCS, AFASZORZO, "
                       "NETTO, AFA, BRUTTO, AKTIV) values (:tipus, :bizonylat, 1, :tetelsor, "
                       "'1', :arukod, :arunev, :mennyiseg, 1030, 0, 1030, '27', 0.27, :netto, "
                       ":afa, :brutto, 'I')");
    for (int i = 0; i < kInvoices; ++i) {
        const std::string number = numberOf(i);
        char date[16];
        std::snprintf(date, sizeof date, "2026.05.%02d", 1 + i % 31);
        header.setParam("tipus", std::string(kType));
        header.setParam("bizonylat", number);
        header.setParam("datum", std::string(date));
        header.setParam("ugyfel", std::string(kCustomers[i % 4]));
        header.setParam("version", std::string(kStoredVersion));
        header.execute();
        for (int l = 1; l <= kLines; ++l) {
            const double quantity = l;
            line.setParam("tipus", std::string(kType));
            line.setParam("bizonylat", number);
            line.setParam("tetelsor", l * 10);
            line.setParam("arukod", std::string(kArticles[l - 1]));
            line.setParam("arunev", "Tükörfúrógép " + std::to_string(l));
            line.setParam("mennyiseg", quantity);
            line.setParam("netto", quantity * 1030);
            line.setParam("afa", quantity * 1030 * 0.27);
            line.setParam("brutto", quantity * 1030 * 1.27);
            line.execute();
        }
    }
    store.commit();
}

void connect(core::Td& td, const db::ConnectionSettings& s, const std::filesystem::path& dir) {
    td.db1.setSettings(s);
    td.db1.connect();
    td.LoginUserCode = "ADM";
    td.LoginUserName = "ADMIN";
    td.WorkingYear = "2026";
    td.SiteCode = "01";
    td.DocNumberWidth = 7;
    td.ProgramPath = dir.string() + "/";
    core::Td::OpenQueryParams(td.q_ceg, {"mikortol"}, false, {core::TodayText()});
    core::Td::ReopenQuery(td.q_sz_thely);
    td.q_sz_thely.Locate("KOD", std::string("01"));
}

// The layout printer's next file.
void printInto(printing::DocumentLayout& layout, const std::filesystem::path& file) {
    QPrinter& printer = layout.printer().printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(file.string()));
}

struct Session {
    core::Td td;
    printing::Tmatrixfm matrix{td};
    printing::Tprintpldfm form{td, [this]() -> printing::Tmatrixfm& { return matrix; }};
    std::filesystem::path dir;
    printing::DocumentLayout* layout = nullptr;
    std::vector<report::PreparedReport> pages;  // of each invoice, for the floor
};

// Invoices per second of wall time, which is what the user waits for.
void countWallRate(benchmark::State& state, std::chrono::steady_clock::time_point started) {
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - started;
    state.counters["invoices_per_s_wall"] =
        static_cast<double>(state.iterations() * kInvoices) / wall.count();
}

void printAll(benchmark::State& state, Session& s) {
    const auto started = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (int i = 0; i < kInvoices; ++i) {
            const std::string number = numberOf(i);
            printInto(*s.layout, s.dir / (number + ".pdf"));
            documents::SetPrintOptions(s.td, 1, false);
            if (documents::PrintDocument(s.td, kType, number, false, 1) != 1)
                problems().seen.push_back(number + " was not printed");
        }
        if (problems().report(state)) break;
    }
    countWallRate(state, started);
    state.SetItemsProcessed(state.iterations() * kInvoices);
}

void paintAll(benchmark::State& state, Session& s) {
    QPrinter& printer = s.layout->printer().printer();
    const auto started = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (int i = 0; i < kInvoices; ++i) {
            printInto(*s.layout, s.dir / (numberOf(i) + "-floor.pdf"));
            report::printPages(s.pages[static_cast<std::size_t>(i)], printer);
        }
    }
    countWallRate(state, started);
    state.SetItemsProcessed(state.iterations() * kInvoices);
}

// One untimed print of every invoice: each must leave a file and count its copy; then the
// pages the floor paints, built by the same layout with the fields the dispatch set.
bool prepareSession(Session& s) {
    s.form.create();
    printing::InstallDocumentPrinting(s.form);
    s.layout = s.form.dispatcher().layouts().layout(kLayout);
    if (!s.layout) {
        std::cerr << "no layout " << kLayout << "\n";
        return false;
    }
    for (int i = 0; i < kInvoices; ++i) {
        const std::string number = numberOf(i);
        printInto(*s.layout, s.dir / (number + ".pdf"));
        documents::SetPrintOptions(s.td, 1, false);
        documents::PrintDocument(s.td, kType, number, false, 1);
        if (!std::filesystem::exists(s.dir / (number + ".pdf")))
            problems().seen.push_back(number + ": no PDF through " + kLayout);
    }
    db::Statement printed(s.td.db1,
                          "select count(*) from FORGFEJ where TIPUS = :tipus and NYOMTPELD = 1");
    printed.setParam("tipus", std::string(kType));
    printed.open();
    if (!printed.fetch() || printed.value(0).asInteger() != kInvoices)
        problems().seen.push_back("not every invoice counted its printed copy");
    printed.close();
    for (int i = 0; i < kInvoices; ++i) {
        s.layout->DocNumber = numberOf(i);
        s.pages.push_back(s.layout->prepare());
    }
    for (const std::string& p : problems().seen) std::cerr << p << "\n";
    return problems().seen.empty();
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::OffscreenApplication app(argc, argv);
    test::TempDir folder;
    const db::ConnectionSettings settings =
        test::embeddedSettings(folder.path() / "bench-invoicepdf.fdb");
    prepareDatabase(settings);
    Session s;
    s.dir = folder.path();
    connect(s.td, settings, s.dir);
    if (!prepareSession(s)) return 1;
    for (int rep = 1; rep <= kRepetitions; ++rep) {
        registerRepetition("PrintDocument", "embedded", rep,
                           [&s](benchmark::State& st) { printAll(st, s); });
        registerRepetition("PaintPages", "embedded", rep,
                           [&s](benchmark::State& st) { paintAll(st, s); });
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printMedianRatio("300 invoices to PDF through PrintDocument / painting their pages",
                              "PrintDocument/embedded", "PaintPages/embedded", kRepetitions);
    benchmark::Shutdown();
    return problems().seen.empty() ? 0 : 1;
}
