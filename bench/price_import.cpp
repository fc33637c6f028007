// An apply run of the price-list import over a 10 000-row workbook (new articles in 20 new
// groups, a list price each) against the floor: the same reads and writes (the article looked
// up, written and looked up again, its price row in force and its group read, the groups and
// the price row inserted) as plain prepared statements in one transaction. After every run the
// written rows are deleted, untimed, so each run starts from the same database. Measured and
// floor take turns; the median ratio is printed for each target (the embedded engine, and the
// private server when its variables are set).

#include <benchmark/benchmark.h>
#include <zip.h>

#include <stdexcept>
#include <string>

#include "core/dat.h"
#include "dbtargets.h"
#include "masterdata/arbeo.h"
#include "platform/db/connection.h"
#include "platform/db/creator.h"
#include "platform/db/statement.h"
#include "platform/sheet/worksheet.h"
#include "ratioreporter.h"
#include "tempdir.h"

using namespace zerib;

namespace {

// Rows of the workbook and also the number of new prices an import must report to count as valid.
constexpr int kRows = 10000;
constexpr int kGroups = 20;
constexpr int kRepetitions = 3;
// Start day of every price written here, and the key by which removeWritten finds them. A day
// already used by prices of the reference database would have those deleted as well.
constexpr const char* kDay = "2026.06.01";

// Gives "BI100001" for row 1 and "BI110000" for row 10000. removeWritten deletes articles by the
// "BI" prefix, so the two must change together.
std::string code(int i) {
    return "BI" + std::to_string(100000 + i);
}
// Spreads the rows over "B0" to "B19": row 19 goes to "B19" and row 20 to "B0" again. The floor
// creates its groups from 0 to 19 through the same function, so both sides use the same set.
std::string group(int i) {
    return "B" + std::to_string(i % kGroups);
}
// Runs from 1001 in row 1 to 11000 in row 10000; the workbook and the floor both take it from
// here.
double listPrice(int i) {
    return 1000 + i;
}

// A workbook of the smallest form a reader must take: one sheet, inline strings.
void writeWorkbook(const std::string& path) {
    std::string sheet =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet "
        "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
    // Builds a cell such as A2 with its text inline, which spares a shared string table. The value
    // goes into the XML unescaped, so it must not contain characters like & or <.
    const auto text = [](const char* ref, int row, const std::string& value) {
        return std::string("<c r=\"") + ref + std::to_string(row) + "\" t=\"inlineStr\"><is><t>" +
               value + "</t></is></c>";
    };
    for (int i = 1; i <= kRows; ++i) {
        // Article 1 stands in sheet row 2 and article 10000 in row 10001; no row 1 is written.
        const int row = i + 1;
        // Columns A to D are text, while E has no type attribute and is therefore numeric.
        // std::to_string writes the price with six decimals, 1001.000000 for the first article.
        sheet += "<row r=\"" + std::to_string(row) + "\">" + text("A", row, code(i)) +
                 text("B", row, "Mérőcikk " + std::to_string(i)) + text("C", row, group(i)) +
                 text("D", row, "BM") + "<c r=\"E" + std::to_string(row) + "\"><v>" +
                 std::to_string(listPrice(i)) + "</v></c></row>";
    }
    sheet += "</sheetData></worksheet>";
    // The parts form a chain: the root relationships lead to the workbook, and its sheet entry
    // leads through rId1 in the workbook's own relationships to sheet1.xml. The id and the paths
    // must agree across the parts.
    const std::string parts[][2] = {
        {"[Content_Types].xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default "
         "Extension=\"rels\" ContentType=\"application/"
         "vnd.openxmlformats-package.relationships+xml\"/><Default Extension=\"xml\" "
         "ContentType=\"application/xml\"/></Types>"},
        {"_rels/.rels",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
         "Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
         "relationships/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook "
         "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
         "<sheets><sheet name=\"Lista\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
         "Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
         "relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml", sheet},
    };
    int error = 0;
    // ZIP_TRUNCATE discards the content of a file already at this path, so no old entries remain
    // in the archive.
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) throw std::runtime_error("cannot write " + path);
    for (const auto& [name, content] : parts) {
        // The final 0 tells libzip not to free the buffer, which remains owned by parts.
        zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
        // A successful zip_file_add takes over the source, so it is freed here only on failure.
        // zip_discard then drops the archive without writing it.
        if (!source || zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(source);
            zip_discard(archive);
            throw std::runtime_error("cannot write " + path);
        }
    }
    // The buffers are read when the archive is closed, so they live until then.
    if (zip_close(archive) != 0) throw std::runtime_error("cannot write " + path);
}

// Undoes a run of either benchmark by key, not by a record of what was written. It goes from
// prices to articles to groups, so rows that refer to others go before the ones they name. Without
// it the next run would meet existing articles, groups and prices and do different work.
void removeWritten(db::Connection& c) {
    db::Transaction t(c);
    db::Statement(c, std::string("DELETE FROM AR WHERE MIKORTOL = '") + kDay + "'").execute();
    db::Statement(c, "DELETE FROM ARU WHERE KOD STARTING WITH 'BI'").execute();
    // The prefix covers "B0" to "B19" and any other group code that begins with B.
    db::Statement(c, "DELETE FROM SZ_ACSOP1 WHERE KOD STARTING WITH 'B'").execute();
    db::Statement(c, "DELETE FROM SZ_AFOCSOP WHERE KOD = 'BM'").execute();
    t.commit();
}

// The column letters mirror the cells laid out in writeWorkbook: code, name, group, main group and
// list price. The discount of 10 has its counterpart in the floor's price statement and its factor
// 0.9.
masterdata::PriceImportInput input(const std::string& file) {
    masterdata::PriceImportInput in;
    in.File = file;
    in.Day = kDay;
    in.PurchaseCurrency = "HUF";
    in.Columns.kod = "A";
    in.Columns.nev = "B";
    in.Columns.csoport1 = "C";
    in.Columns.afocsop = "D";
    in.Columns.beszlista = "E";
    in.DiscountText = "10";
    return in;
}

// Connecting and reading the company data happen once, before the timing starts.
void import(benchmark::State& state, const db::ConnectionSettings& s, const std::string& file) {
    core::Td td;
    td.db1.setSettings(s);
    td.db1.connect();
    const masterdata::PriceImportInput in = input(file);
    const masterdata::ImportCompany company = masterdata::ReadImportCompany(td);
    for (auto _ : state) {
        // Opening the workbook is part of the timed work; the floor has no such step and computes
        // its values directly.
        const sheet::Worksheet sheet = sheet::Worksheet::openFirst(file);
        // Log and counters are new for each run, so the check below sees the prices of this run
        // alone.
        masterdata::PriceImportLog log;
        masterdata::PriceImportCounters counters;
        masterdata::RunPriceImport(td, in, company, sheet, true, log, counters);
        // A run that priced fewer rows did less work than the floor, so its time must not count.
        // The cleanup below still follows.
        if (counters.NewPrices != kRows) state.SkipWithError("not every row was priced");
        state.PauseTiming();
        removeWritten(td.db1);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// The statements are built once and reused with new parameters for every row, and only the work
// inside the loop is timed.
void floor(benchmark::State& state, const db::ConnectionSettings& s) {
    db::Connection c;
    c.setSettings(s);
    c.connect();
    db::Statement lookup(c, "SELECT * FROM ARU WHERE KOD = :kod");
    // Without a MATCHING clause Firebird compares by primary key. As the articles were removed
    // after the previous run, this inserts.
    db::Statement article(c,
                          "UPDATE OR INSERT INTO ARU (KOD, NEV, CSOPORT1, FOCSOPORT, JELLEG, "
                          "M_EGYSEG, AFAKULCS, AKTIV, JELOLES) VALUES (:kod, :nev, :csoport1, "
                          "'BM', 'E', 'DB', '27', 'I', 'ÚJ CIKK')");
    db::Statement mainGroup(c, "INSERT INTO SZ_AFOCSOP (KOD, NEV) VALUES ('BM', 'BM')");
    db::Statement newGroup(c,
                           "INSERT INTO SZ_ACSOP1 (KOD, NEV, CSOPORT, KSHNEV) VALUES (:kod, "
                           ":kod, 'BM', 'VTSZ')");
    // The price in force is the latest one starting on or before the given day, so it would come
    // first in this order.
    db::Statement oldRow(c,
                         "Select * From AR Where ARUKOD = :arukod and MIKORTOL <= :mikortol "
                         "Order By MIKORTOL desc");
    db::Statement groupRow(c, "Select ARRES, ARRESK, ENGEDMENY From SZ_ACSOP1 Where KOD = :kod");
    // One value of :beszar fills the purchase price and all four selling prices. For row 1 it is
    // 1001 * 0.9 = 900.9.
    db::Statement price(c,
                        "INSERT INTO AR (ARUKOD, MIKORTOL, BESZLISTA, ENGEDMENY, BESZAR, "
                        "ELADAR, ELADARB, ELADARK, ELADARKB) VALUES (:arukod, :mikortol, "
                        ":beszlista, 10, :beszar, :beszar, :beszar, :beszar, :beszar)");
    for (auto _ : state) {
        {
            // The inner block ends this transaction's scope before removeWritten starts its own on
            // the same connection.
            db::Transaction t(c);
            // The main group and the 20 groups are written once per run, before the articles that
            // name them.
            mainGroup.execute();
            for (int g = 0; g < kGroups; ++g) {
                newGroup.setParam("kod", group(g));
                newGroup.execute();
            }
            for (int i = 1; i <= kRows; ++i) {
                const std::string kod = code(i);
                lookup.setParam("kod", kod);
                lookup.open();
                // Rows are fetched and dropped: the floor pays for the read but uses nothing from
                // it.
                while (lookup.fetch()) {
                }
                article.setParam("kod", kod);
                article.setParam("nev", "Mérőcikk " + std::to_string(i));
                article.setParam("csoport1", group(i));
                article.execute();
                // The second lookup keeps the code set above and now finds the article just
                // written, because it reads within the same transaction.
                lookup.open();
                while (lookup.fetch()) {
                }
                oldRow.setParam("arukod", kod);
                oldRow.setParam("mikortol", kDay);
                oldRow.open();
                while (oldRow.fetch()) {
                }
                groupRow.setParam("kod", group(i));
                groupRow.open();
                while (groupRow.fetch()) {
                }
                price.setParam("arukod", kod);
                price.setParam("mikortol", kDay);
                price.setParam("beszlista", listPrice(i));
                price.setParam("beszar", listPrice(i) * 0.9);
                price.execute();
            }
            // The commit belongs to the timed work; only the deletion after it is left out.
            t.commit();
        }
        state.PauseTiming();
        removeWritten(c);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    test::TempDir folder;
    const std::string file = (folder / "arlista.xlsx").string();
    // Written once and then only read, so all imports on all targets work from the same file.
    writeWorkbook(file);
    const auto targets = dbTargets(folder.path(), "bench-priceimport");
    for (const auto& t : targets) db::createReferenceDatabase(t.settings, true);
    // Both lambdas refer to objects of main, targets and file, which must outlive
    // RunSpecifiedBenchmarks.
    for (const auto& t : targets)
        for (int rep = 1; rep <= kRepetitions; ++rep) {
            const std::string suffix = "/" + t.name + "/rep:" + std::to_string(rep);
            // Iterations(1) makes each repetition a single full run. The library appends the
            // option to the benchmark's name, but the reporter also stores the time under the
            // plain name, which the ratio lookup uses.
            benchmark::RegisterBenchmark(
                ("PriceImport" + suffix).c_str(),
                [&t, &file](benchmark::State& s) { import(s, t.settings, file); })
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
            benchmark::RegisterBenchmark(("Floor" + suffix).c_str(),
                                         [&t](benchmark::State& s) { floor(s, t.settings); })
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
        }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& t : targets)
        reporter.printMedianRatio("PriceImport apply run / floor " + t.name,
                                  "PriceImport/" + t.name, "Floor/" + t.name, kRepetitions);
    // The databases serve every repetition, so they are dropped only after the last one has run.
    dropServerDatabases(targets);
    return 0;
}
