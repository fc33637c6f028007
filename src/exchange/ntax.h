#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/altproc.h"

namespace zerib::core {
class Td;
}
namespace zerib::db {
class Transaction;
}

// The bookkeeping export: the period, the filters and the target of a run that hands a
// period's invoices, cash items and bank items to an outside bookkeeping program, and the
// hand-over run that marks what was handed over.
namespace zerib::exchange {

inline constexpr const char* NtaxCaption = "Adatátadás könyvelésnek";
inline constexpr const char* NtaxNoFolderText = " Adja meg az export helyét ";
inline constexpr const char* NtaxStartQuestion = "Indulhat az adatküldés ?";
inline constexpr const char* NtaxNoTargetText = "Könyvelő szoftver nincs megadva";
inline constexpr const char* NtaxUnknownTargetText = "Ismeretlen könyvelő szoftver: ";
inline constexpr const char* NtaxNotYetText = "Ez a funkció még nem érhető el.";

// Journal codes with a fixed meaning.
inline constexpr const char* NtaxEndValueCode = "B4";  // KONTIR invoices: end-value items
inline constexpr const char* NtaxAdvanceCode = "E2";   // KONTIR invoices: advance deducted
inline constexpr const char* NtaxCollectiveCodes[] = {"PK", "PV", "ZZ"};  // NOVITAX partners

// The outside program the own company hands over to (CEG.KONYVELO_SZOFTVER).
enum class NtaxTarget { None, Kontir, Rlb, Konyveles, Novitax, Unknown };
NtaxTarget NtaxTargetOf(std::string_view value);
// The company row's setting; empty where the company table has no such column.
std::string CompanyBookkeepingSoftware(core::Td& td);

// What the form shows for a target: the cash tick (KONTIR shows it, KONYVELES ticks it
// hidden) and the optional filters panel with it.
struct NtaxShape {
    bool cashShown = false;
    bool cashTicked = false;
    bool optionsShown = false;
};
NtaxShape NtaxShapeFor(NtaxTarget target);

// The proposed period: the calendar month before today.
core::DatePeriod NtaxDefaultPeriod(std::chrono::year_month_day today);

// The texts of the filters, trimmed.
struct NtaxFilters {
    std::string issuedFrom, issuedTo;        // e_tol, e_ig
    std::string performedFrom, performedTo;  // E_TTOL, E_TIG
    std::string journalCodes;                // E_NAPLOKOD, a comma list
    std::string type;                        // E_TIPUS
    std::string number;                      // E_bizonylat
    std::string customer;                    // E_UGYFELKOD
    bool skipHandedOver = true;              // CB_kihagy
};

// The selections of the targets and the columns each one filters on.
enum class NtaxSelection {
    KontirInvoices,
    KontirCash,
    Rlb,
    KonyvelesInvoices,
    KonyvelesBank,
    KonyvelesCash,
    Novitax
};

// The conditions a selection adds to its statement, each " AND ..." with its values bound.
struct NtaxCondition {
    std::string sql;
    std::vector<std::pair<std::string, std::string>> params;  // name, value
};
NtaxCondition NtaxFilterCondition(NtaxSelection selection, const NtaxFilters& filters);
// The journal codes of the list as a condition on SZ_NTAXKOD.KOD (empty for an empty list);
// the items quoted, an apostrophe doubled.
std::string NtaxJournalCodeCondition(std::string_view codeList);

// The statements of the two bookkeeping lists: empty placeholders until a run gives the real
// ones (the partners without a bookkeeping code; the documents handed over), and the list of
// the documents handed over read from a run's work table (its name checked).
inline constexpr const char* NtaxPartnersPlaceholderSql =
    "select KOD as UGYFELKOD, NEV from UGYFEL where 1 = 0";
inline constexpr const char* NtaxListPlaceholderSql =
    "select cast('' as char(2)) as NAPLOKOD, TIPUS, BIZONYLAT, UGYFELKOD, "
    "cast(0 as float) as BRUTTOFT, cast(0 as float) as BRUTTO, cast('' as varchar(60)) as NEV "
    "from FORGFEJ where 1 = 0";
std::vector<std::string> NtaxListLines(const std::string& workTable);

// The number counter a run draws its hand-over number from.
std::string_view NtaxHandOverCounter(NtaxSelection selection);
// The hand-over number of a counter text: its characters 3 to 7 ("2600012" gives 12).
// Throws std::invalid_argument for a text that holds none.
int NtaxHandOverNumber(std::string_view counterText);

// One hand-over: the number drawn from the counter inside the run's transaction, the output
// files written under temporary names beside their final names, the marks written in the same
// transaction; the commit, and only then the files get their final names. A run dropped
// without commit rolls everything back (the counter keeps its value, nothing is marked) and
// removes its temporary files.
class HandOverRun {
  public:
    // Nothing when the counter stayed locked and the user gave up: no file may be written.
    // onlyNotHandedOver: the selection left out what was handed over before, so a mark that
    // finds its document handed over since (by another workstation) stops the whole run.
    static std::unique_ptr<HandOverRun> begin(core::Td& td, std::string_view counter,
                                              bool onlyNotHandedOver = false);
    ~HandOverRun();
    HandOverRun(const HandOverRun&) = delete;
    HandOverRun& operator=(const HandOverRun&) = delete;

    int number() const { return number_; }
    // The name to write a file of the run under; it becomes finalPath at commit.
    std::string fileFor(const std::filesystem::path& finalPath);
    // The marks: a document version, and every settlement row of a finance voucher. With
    // onlyNotHandedOver they throw std::runtime_error (Hungarian) for a document handed over
    // since the selection read it.
    void markDocument(const std::string& type, const std::string& number, int version);
    void markFinanceVoucher(const std::string& type, const std::string& number);
    // Commits the marks and the counter, then gives the files their final names. Throws
    // std::runtime_error (Hungarian) when a file cannot be renamed after the commit.
    void commit();

    bool onlyNotHandedOver() const { return onlyNotHandedOver_; }
    // The refusal of a document handed over since the selection read it.
    [[noreturn]] static void refuseHandedOverSince(const std::string& type,
                                                   const std::string& number);

  private:
    HandOverRun(core::Td& td, std::unique_ptr<db::Transaction> transaction, int number,
                bool onlyNotHandedOver);
    core::Td& td_;
    std::unique_ptr<db::Transaction> transaction_;
    int number_;
    std::vector<std::pair<std::string, std::filesystem::path>> files_;  // temporary, final
    bool committed_ = false;
    bool onlyNotHandedOver_ = false;
};

}  // namespace zerib::exchange
