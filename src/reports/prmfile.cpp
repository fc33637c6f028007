/*
 * Saves a form's filter settings as lines of text and loads them back after checking them.
 * PrmEntriesOf fixes the order of the lines for both directions: WritePrmFile writes the entries
 * as they come, and the loaders take the names from an empty parameter set and pick the values by
 * index. Reordering or inserting an entry therefore changes the meaning of files already saved and
 * must be matched in the loaders. A stored customer condition passes PrmCustomerConditionRefusal
 * before any settings are returned.
 */
#include "reports/prmfile.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "core/dat.h"
#include "core/queryuser.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"
#include "platform/db/sqlparams.h"
#include "platform/db/sqlwords.h"
#include "platform/text/codepage.h"
#include "platform/text/datetimeformat.h"
#include "platform/text/wholefile.h"

namespace zerib::reports {

namespace {

constexpr text::CodePage kPrmCodePage = text::CodePage::Windows1250;

// Same order as PlanParams::Shown; box i is written and read as Shown[i].
const char* const kPlanBoxes[8] = {"cb_terv_ert", "cb_teny_ert", "cb_elt_ert", "cb_esz_ert",
                                   "cb_terv_arr", "cb_teny_arr", "cb_elt_arr", "cb_esz_arr"};

// ReadPrmFile uses only how many names there are, not what they say.
std::vector<std::string> namesOf(const PrmEntries& entries) {
    std::vector<std::string> names;
    for (const auto& entry : entries) names.push_back(entry.first);
    return names;
}

// Opened as binary so the bytes arrive unchanged; the lines are split at LF and a CR before it is
// dropped, so files with bare LF read the same. A file that cannot be opened gives no lines, which
// ReadPrmFile then rejects as too short.
std::vector<std::string> fileLinesOf(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return {};
    const std::string bytes((std::istreambuf_iterator<char>(file)), {});
    std::vector<std::string> lines;
    std::istringstream in(bytes);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(text::toUtf8(line, kPrmCodePage));
    }
    return lines;
}

}  // namespace

std::vector<std::string> PrmFileLines(const std::filesystem::path& path) {
    return fileLinesOf(path);
}

// The customer condition is the fourth entry here and in the plan's list; both loaders check index
// 3.
PrmEntries PrmEntriesOf(const PeriodSplitParams& p) {
    return {{"e_datumig", p.DateTo},
            {"e_datumtol", p.DateFrom},
            {"e_cikkcsop", p.Groups},
            {"e_sokugyfel", p.CustomerCondition}};
}

PrmEntries PrmEntriesOf(const PlanParams& p) {
    PrmEntries entries{{"e_cikkfocsop", p.MainGroups}, {"e_cikkcsop", p.Groups},
                       {"e_cikk", p.Articles},         {"e_sokugyfel", p.CustomerCondition},
                       {"e_ugyfel", p.Customer},       {"wplusmezo", p.ExtraColumns}};
    // The boxes follow the six text settings, so they take indexes 6 to 13.
    for (int i = 0; i < 8; ++i) entries.emplace_back(kPlanBoxes[i], p.Shown[i] ? "true" : "false");
    return entries;
}

// The whole content is put together in UTF-8 and converted once on writing. Each value must fit on
// one line, because reading goes by line position.
void WritePrmFile(const std::filesystem::path& path, std::string_view formId,
                  std::string_view userName, const PrmEntries& entries) {
    std::string out = std::string(formId) + "\r\n" + std::string(userName) + " " +
                      text::formatDateTime("yyyy.mm.dd hh:nn", text::now()) + "\r\n";
    for (const auto& [name, value] : entries) out += name + "=" + value + "\r\n";
    // Replaced only whole: a failed save leaves the earlier settings of the name as they were.
    std::error_code error;
    if (!text::WriteWholeFile(path, text::fromUtf8(out, kPrmCodePage), error))
        throw db::DatabaseError(text::WholeFileMessage(path, error));
}

std::optional<std::vector<std::string>> ReadPrmFile(const std::filesystem::path& path,
                                                    std::string_view formId,
                                                    const std::vector<std::string>& names) {
    const std::vector<std::string> lines = fileLinesOf(path);
    // The count is tested first, so lines[0] exists when it is compared. Four settings need at
    // least six lines; further lines are ignored.
    if (lines.size() < names.size() + 2 || lines[0] != formId) return std::nullopt;
    // The name in front of "=" is not looked at: the line's position says what it holds.
    std::vector<std::string> values;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string& line = lines[i + 2];
        const std::size_t eq = line.find('=');
        // Cutting at the first "=" keeps those inside the value: "e_sokugyfel=KOD = 'A1'" gives
        // "KOD = 'A1'".
        values.push_back(eq == std::string::npos ? line : line.substr(eq + 1));
    }
    return values;
}

// The checks on the text come first, because the last step joins the condition into a statement
// and runs it.
std::string PrmCustomerConditionRefusal(core::Td& td, const std::string& condition) {
    if (condition.empty()) return {};
    // A parenthesis closed too early would end the "where (" of the count query and leave the rest
    // outside the condition.
    if (!db::SqlConditionContained(td.db1, condition)) return kPrmConditionRefused;
    const std::vector<db::SqlToken> t = db::SqlTokens(condition);
    // A sub-select reads the customer table only (without one, FROM is a function's word).
    const bool subSelect = std::ranges::any_of(t, [](const db::SqlToken& w) {
        return w.kind == db::SqlToken::Word && w.text == "SELECT";
    });
    // "KOD in (select KOD from UGYFEL)" passes, the same from FORGFEJ is refused. A source called
    // like a procedure is refused whatever its name.
    for (const db::SqlSourceName& s : db::SqlSourcesNamed(t))
        if (subSelect && (s.called || s.name != "UGYFEL")) return kPrmConditionRefused;
    // Run as the user's query user: the engine refuses what his letters do not give.
    try {
        // The added ")" closes the parenthesis that kPrm_q_customerCondition opens.
        if (!core::TypedConditionRefusal(td, kPrm_q_customerCondition + condition + ")").empty())
            return kPrmConditionRefused;
    } catch (const db::DatabaseError&) {
        // A condition that raises a database error when run is reported as a bad file, not as a
        // forbidden condition.
        return kPrmBadFile;
    }
    return {};
}

namespace {

// The customer condition of a file read: kept when it may be taken, else the message.
bool conditionTaken(core::Td& td, const std::string& condition, std::string* refusal) {
    // The message is overwritten on success too: an accepted condition clears the text the loader
    // had set beforehand.
    const std::string why = PrmCustomerConditionRefusal(td, condition);
    if (refusal) *refusal = why;
    return why.empty();
}

}  // namespace

std::optional<PeriodSplitParams> LoadPeriodSplitParams(core::Td& td,
                                                       const std::filesystem::path& path,
                                                       std::string_view formId,
                                                       std::string* refusal) {
    const auto v = ReadPrmFile(path, formId, namesOf(PrmEntriesOf(PeriodSplitParams{})));
    // Set before the tests so that a file ReadPrmFile rejects already has its message; a refused
    // condition replaces it with its own.
    if (refusal) *refusal = kPrmBadFile;
    // v is tested first, so its fourth value is touched only when the file was read.
    if (!v || !conditionTaken(td, (*v)[3], refusal)) return std::nullopt;
    return PeriodSplitParams{(*v)[0], (*v)[1], (*v)[2], (*v)[3]};
}

std::optional<PlanParams> LoadPlanParams(core::Td& td, const std::filesystem::path& path,
                                         std::string* refusal) {
    const auto v = ReadPrmFile(path, kPrmPlanForm, namesOf(PrmEntriesOf(PlanParams{})));
    if (refusal) *refusal = kPrmBadFile;
    if (!v || !conditionTaken(td, (*v)[3], refusal)) return std::nullopt;
    PlanParams p{(*v)[0], (*v)[1], (*v)[2], (*v)[3], (*v)[4], (*v)[5]};
    // Only the exact text "true" ticks a box; anything else leaves it off.
    for (int i = 0; i < 8; ++i) p.Shown[i] = (*v)[6 + i] == "true";
    return p;
}

}  // namespace zerib::reports
