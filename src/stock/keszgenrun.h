#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// The stock check run over many articles, as the stock-check form starts it: the recount of
// warehouse quantities and the recompute of the book stock, article by article, with a log.
namespace zerib::core {
class Td;
}

namespace zerib::stock {

// What goes into the log besides the header and the closing line.
enum class KeszgenLogChoice { EveryItem, DifferencesOnly, SummaryOnly };

struct KeszgenFilter {
    std::string ArticleCode;  // one article, or empty for all
    std::string Warehouse;    // one warehouse, or empty for all
    std::string Groups;       // a comma list of article groups (CSOPORT1), or empty for all
    KeszgenLogChoice LogChoice = KeszgenLogChoice::SummaryOnly;
};

// The articles of a known kind the filter names, ordered by code: (code, the kind's KESZLETES).
std::vector<std::pair<std::string, std::string>> KeszgenArticles(core::Td& td,
                                                                 const KeszgenFilter& filter);

// What the loop reports as it goes: the number of articles once, then each article done.
struct KeszgenProgress {
    std::function<void(int total)> Start;
    std::function<void()> Step;
};

// Clears the log and runs the recount (recompute false) or the recompute of every article the
// filter names, each article its own unit of work; the log gets its header lines, the per
// article lines the choice asks for, and the closing line.
void RunKeszgenLoop(core::Td& td, const KeszgenFilter& filter, bool recompute,
                    std::vector<std::string>& log, const KeszgenProgress& progress = {});

// WorkPath + "KESZGEN" + the current time as yyyymmddhhnn + ".TXT".
std::filesystem::path KeszgenLogPath(const core::Td& td);

// Writes the log lines into the file (CR LF line ends), whole or not at all (other users read
// it); a failure raises text::WholeFileError.
void SaveKeszgenLog(const std::filesystem::path& file, const std::vector<std::string>& log);

}  // namespace zerib::stock
