/*
 * Recomputes the book stock of one article by running ReplayBookStock on a selection narrowed to
 * that article, the working year and, if given, one warehouse. The replay reports back through two
 * optional callbacks, one for the number of selected lines and one for each posted line. Trace
 * lines are gathered in memory during the replay and go to the file once it has returned.
 */
#include "keszgen.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "core/dat.h"
#include "documents/dat2.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"
#include "rkeszgen.h"

namespace zerib::stock {

namespace {

using documents::TStockCounters;
using enum TStockCounters::Index;

// The columns must follow the order in which traceLine writes them: SZAMAR heads NETTOAR2, the
// second ATLAGAR is a counter, and KEK is the check value.
constexpr const char* kTraceHeader =
    "RAK\tARUKOD\tTIP\tBIZONYLAT\tDB\tNETTOAR\tATLAGAR\tSZAMAR\tNYITOM\tNYITOERT\tZAROM\t"
    "ZAROERT\tATLAGAR\tELABE\tTULELAD\tBESZMENNY\tBESZERT\tELADMENNY\tELADERT\tEGYEBMENNY\t"
    "EGYEBERT\tKEK";

std::string trimmedField(const db::Dataset& d, const char* column) {
    return text::trim(d.FieldByName(column).AsString());
}

std::string fixed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

std::string traceLine(const db::Dataset& line, const TStockCounters& r) {
    std::string s = trimmedField(line, "RAKTAR") + "\t" + trimmedField(line, "ARUKOD") + "\t" +
                    trimmedField(line, "TIPUS") + "\t" + trimmedField(line, "BIZONYLAT") + "\t" +
                    fixed(line.FieldByName("MENNYISEG").AsFloat(), 0);
    for (const char* column : {"NETTOAR", "ATLAGAR", "NETTOAR2"})
        s += "\t" + fixed(line.FieldByName(column).AsFloat(), 2);
    for (std::size_t i = NYITOMENNY; i <= EGYEBERT; ++i) s += "\t" + fixed(r[i], 2);
    // Zero when the books balance: opening 500, purchases 300, no other movements, cost of sales
    // 200 and closing value 600 give 500 + 300 + 0 - 200 - 600 = 0.
    const double check = r[NYITOERT] + r[BESZERT] + r[EGYEBERT] - r[ELABE] - r[ZAROERT];
    return s + "\t" + fixed(check, 2);
}

}  // namespace

// The name is joined on directly, so WorkPath has to end with its separator.
std::string recomputeTracePath(const core::Td& td) {
    return td.WorkPath + "trace.txt";
}

// The replay of the rebuild, for one article of the working year: both repairs leave the same
// figures.
void RecomputeArticleStock(core::Td& td, std::string_view ArticleCode,
                           std::string_view /*ArticleKind*/, std::string_view Warehouse,
                           const RecomputeOptions& options) {
    const std::string article = text::trim(ArticleCode);
    if (article.empty()) return;
    BookStockReplay r;
    r.ArticleFrom = r.ArticleTo = article;
    r.Warehouse = text::trim(Warehouse);
    r.Year = td.WorkingYear;
    if (options.Log)
        r.OnSelected = [&](int count) {
            options.Log(td.WorkingYear + " " + article + " " + std::to_string(count) + " records");
        };
    std::vector<std::string> trace{kTraceHeader};
    if (options.Trace)
        r.OnPosted = [&](const db::Dataset& line, const TStockCounters& counters) {
            trace.push_back(traceLine(line, counters));
        };
    ReplayBookStock(td, r);

    if (options.Trace) {
        // Each traced run replaces the file of the run before; with no posted line it holds the
        // header alone.
        std::ofstream out(recomputeTracePath(td), std::ios::trunc);
        for (const auto& l : trace) out << l << "\r\n";
    }
}

}  // namespace zerib::stock
