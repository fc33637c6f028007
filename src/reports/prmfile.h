#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The parameter files of the analysis forms: a form keeps a set of filter settings in a small
// text file of the user's choosing and loads it again later. Windows-1250 text, CR LF; line 1
// the form's identifier, line 2 the user and the save time (for the reader only), then one
// "name=value" line per setting in the form's fixed order, read back by position.
namespace zerib::core {
class Td;
}

namespace zerib::reports {

inline constexpr const char* kPrmBadFile = "Nem megfelelő paraméter file!";
inline constexpr const char* kPrmConditionRefused =
    "Nem megfelelő paraméter file: az ügyfélfeltétel csak az ügyféltábla (UGYFEL) oszlopaira "
    "vonatkozhat; más tábla, több utasítás, megjegyzés, eljárás vagy függvény nem lehet benne.";
// A stored customer condition must run as the condition of this count, as the user's query
// user, before it is taken: the engine refuses what the user's letters do not give, and a
// condition that does not run cannot break the next report.
inline constexpr const char* kPrm_q_customerCondition = "select count(*) from UGYFEL where (";

// The file dialogs of the two period-split forms and of the sales plan form.
struct PrmDialogTexts {
    const char* SaveTitle;
    const char* OpenTitle;
    const char* Filter;
    const char* DefaultExt;
};
inline constexpr PrmDialogTexts kPrmPeriodSplitDialogs{
    "Adja meg a tárolandó paraméter file nevét!", "Adja meg a megnyitandó paraméter file nevét!",
    "Paraméter file|*.PRM", "PRM"};
inline constexpr PrmDialogTexts kPrmPlanDialogs{"Paraméter tárolása", "Paraméter megnyitása",
                                                "Szöveges fájl|*.TXT", "TXT"};

inline constexpr const char* kPrmPeriodSplitForm = "eveseladasfm";
inline constexpr const char* kPrmPlanForm = "tervfm";

// The settings the two period-split forms keep in a file.
struct PeriodSplitParams {
    std::string DateTo;             // e_datumig
    std::string DateFrom;           // e_datumtol
    std::string Groups;             // e_cikkcsop
    std::string CustomerCondition;  // the kept SQL condition on UGYFEL, not the edit's text
    bool operator==(const PeriodSplitParams&) const = default;
};

// The settings the sales plan form keeps in a file.
struct PlanParams {
    std::string MainGroups;         // e_cikkfocsop
    std::string Groups;             // e_cikkcsop
    std::string Articles;           // e_cikk
    std::string CustomerCondition;  // the kept SQL condition on UGYFEL
    std::string Customer;           // e_ugyfel
    std::string ExtraColumns;       // ",UGYFEL.<column>" for each chosen extra column
    // cb_terv_ert, cb_teny_ert, cb_elt_ert, cb_esz_ert, cb_terv_arr, cb_teny_arr, cb_elt_arr,
    // cb_esz_arr, in this order.
    bool Shown[8] = {};
    bool operator==(const PlanParams&) const = default;
};

// One setting line: the control's name and its value.
using PrmEntries = std::vector<std::pair<std::string, std::string>>;

PrmEntries PrmEntriesOf(const PeriodSplitParams& p);
PrmEntries PrmEntriesOf(const PlanParams& p);

// Writes the file (an existing one is replaced): formId, user + " " + "yyyy.mm.dd hh:nn",
// then the entries.
void WritePrmFile(const std::filesystem::path& path, std::string_view formId,
                  std::string_view userName, const PrmEntries& entries);

// The values of the named settings, read by position (each the part of its line after the
// first "=", the whole line when it holds none), when line 1 is formId and the file holds
// every line the form reads; nullopt otherwise.
std::optional<std::vector<std::string>> ReadPrmFile(const std::filesystem::path& path,
                                                    std::string_view formId,
                                                    const std::vector<std::string>& names);

// Every line of a parameter file as text (none when it cannot be read).
std::vector<std::string> PrmFileLines(const std::filesystem::path& path);

// Why a stored customer condition may not be taken, empty when it may: it is empty, or it is
// one condition on the customer table alone (no comment, no ";", no parenthesis closed that it
// did not open, no sub-select of another table, no procedure, function, counter or block
// called) and runs as the condition of kPrm_q_customerCondition as the user's query user.
std::string PrmCustomerConditionRefusal(core::Td& td, const std::string& condition);

// The whole load of each form: every line read and checked before anything is returned, so
// a refused file (nullopt) changes no setting. `refusal` gets the message for the user:
// kPrmBadFile, or why the stored customer condition was refused.
std::optional<PeriodSplitParams> LoadPeriodSplitParams(core::Td& td,
                                                       const std::filesystem::path& path,
                                                       std::string_view formId,
                                                       std::string* refusal = nullptr);
std::optional<PlanParams> LoadPlanParams(core::Td& td, const std::filesystem::path& path,
                                         std::string* refusal = nullptr);

}  // namespace zerib::reports
