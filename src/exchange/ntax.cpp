/*
 * Turns the user's filters into SQL conditions for several bookkeeping exports, and carries a
 * hand-over from drawing its number to giving the files their names. A selection picks the columns
 * its filters compare and the counter its number comes from. The hand-over needs a fixed order:
 * begin opens a transaction and draws the number, fileFor names temporary files the caller writes,
 * the mark methods stamp the number into ATAD, and commit ends the transaction before renaming the
 * files. A run destroyed without a commit takes back its marks and its draw and deletes its
 * temporary files.
 */
#include "exchange/ntax.h"

#include <charconv>
#include <random>
#include <stdexcept>
#include <system_error>

#include "core/bizonylatszam.h"
#include "core/dat.h"
#include "core/sqlname.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"

namespace zerib::exchange {

namespace {

constexpr const char* kMarkDocument =
    "UPDATE FORGFEJ SET ATAD = :ATAD WHERE TIPUS = :TIPUS AND BIZONYLAT = :BIZONYLAT "
    "AND VERZIO = :VERZIO";
// The key here has no version, so one execution marks every PENZUGY row with that type and number.
constexpr const char* kMarkFinanceVoucher =
    "UPDATE PENZUGY SET ATAD = :ATAD WHERE PTIPUS = :PTIPUS AND PBIZONYLAT = :PBIZONYLAT";
// Added to a mark when the selection left out what was handed over before.
constexpr const char* kMarkOnlyNotHandedOver = " AND (ATAD IS NULL OR ATAD = 0)";

// Hand-over numbers have no document type, no mask and no letters: the year's two digits and
// the counter's value, seven characters.
constexpr int kHandOverNumberWidth = 7;

// Which column each filter of a selection compares; nullptr where the selection ignores it.
struct FilterColumns {
    const char* issued;
    const char* performed;
    const char* type;
    const char* number;
    const char* customer;
    const char* handedOver;
    bool datesAlways;  // the dates apply as typed, empty ones too
};

// Some names carry their table and some are bare, so a bare one must be unambiguous in the query
// the condition is appended to.
FilterColumns columnsOf(NtaxSelection selection) {
    switch (selection) {
        case NtaxSelection::KontirInvoices:
            return {"FORGFEJ.SZAMLAKELT",
                    "FORGFEJ.TELJKELT",
                    "FORGFEJ.TIPUS",
                    "FORGFEJ.BIZONYLAT",
                    "FORGFEJ.UGYFELKOD",
                    "FORGFEJ.ATAD",
                    false};
        case NtaxSelection::KontirCash:
            return {"PENZUGY.BIZKELT",
                    "PENZUGY.TELJKELT",
                    "PENZUGY.PTIPUS",
                    "PENZUGY.PBIZONYLAT",
                    nullptr,
                    "PENZUGY.ATAD",
                    false};
        // With only the issue date given, a Rlb selection ignores skipHandedOver and the type,
        // number and customer filters.
        case NtaxSelection::Rlb:
            return {"SZAMLAKELT", nullptr, nullptr, nullptr, nullptr, nullptr, false};
        case NtaxSelection::KonyvelesInvoices:
            return {"SZAMLAKELT", nullptr, nullptr, nullptr, nullptr, "ATAD", true};
        case NtaxSelection::KonyvelesBank:
            return {"TELJKELT", nullptr, nullptr, nullptr, nullptr, "ATAD", true};
        case NtaxSelection::KonyvelesCash:
            return {"BIZKELT", nullptr, nullptr, nullptr, nullptr, "ATAD", true};
        // The performance dates are ignored here: a TELJKELT period typed by the user does not
        // narrow a Novitax selection.
        case NtaxSelection::Novitax:
            return {"FORGFEJ.SZAMLAKELT",
                    nullptr,
                    "FORGFEJ.TIPUS",
                    "FORGFEJ.BIZONYLAT",
                    "FORGFEJ.UGYFELKOD",
                    "FORGFEJ.ATAD",
                    false};
    }
    // Reached only by a value outside the cases; all columns are then null, so no filter adds a
    // condition.
    return {};
}

}  // namespace

// The comparison is exact after trimming, so "kontir" in lower case gives Unknown, while a blank
// setting gives None.
NtaxTarget NtaxTargetOf(std::string_view value) {
    const std::string target = text::trim(value);
    if (target.empty()) return NtaxTarget::None;
    if (target == "KONTIR") return NtaxTarget::Kontir;
    if (target == "RLB") return NtaxTarget::Rlb;
    if (target == "KONYVELES") return NtaxTarget::Konyveles;
    if (target == "NOVITAX" || target == "NTAX") return NtaxTarget::Novitax;
    return NtaxTarget::Unknown;
}

std::string CompanyBookkeepingSoftware(core::Td& td) {
    return text::trim(td.CegValue("KONYVELO_SZOFTVER"));
}

// Shown and ticked are independent: for Konyveles cash is ticked though not shown, for Kontir it
// is shown but not ticked.
NtaxShape NtaxShapeFor(NtaxTarget target) {
    NtaxShape shape;
    shape.cashShown = target == NtaxTarget::Kontir;
    shape.cashTicked = target == NtaxTarget::Konyveles;
    shape.optionsShown = shape.cashShown;
    return shape;
}

core::DatePeriod NtaxDefaultPeriod(std::chrono::year_month_day today) {
    return core::PreviousCalendarMonth(today);
}

// Builds text that starts with " AND", so it must follow an existing WHERE condition. Values
// travel as parameters and only the fixed column names enter the SQL; the caller has to bind each
// entry of params. With type "SZ" alone, Novitax gets " AND FORGFEJ.TIPUS = :NTAX_TIPUS" and one
// parameter.
NtaxCondition NtaxFilterCondition(NtaxSelection selection, const NtaxFilters& filters) {
    const FilterColumns columns = columnsOf(selection);
    NtaxCondition out;
    const auto add = [&out](const char* column, const char* op, const char* param,
                            const std::string& value) {
        out.sql += std::string(" AND ") + column + " " + op + " :" + param;
        out.params.emplace_back(param, value);
    };
    // Used for the issue dates only. Where datesAlways is set, an empty bound is still compared
    // instead of leaving that side open.
    const auto given = [&](const std::string& value) {
        return columns.datesAlways || !value.empty();
    };
    if (columns.issued && given(filters.issuedFrom))
        add(columns.issued, ">=", "NTAX_TOL", filters.issuedFrom);
    if (columns.issued && given(filters.issuedTo))
        add(columns.issued, "<=", "NTAX_IG", filters.issuedTo);
    if (columns.performed && !filters.performedFrom.empty())
        add(columns.performed, ">=", "NTAX_TTOL", filters.performedFrom);
    if (columns.performed && !filters.performedTo.empty())
        add(columns.performed, "<=", "NTAX_TIG", filters.performedTo);
    if (columns.type && !filters.type.empty()) add(columns.type, "=", "NTAX_TIPUS", filters.type);
    if (columns.number && !filters.number.empty())
        add(columns.number, "=", "NTAX_BIZONYLAT", filters.number);
    if (columns.customer && !filters.customer.empty())
        add(columns.customer, "=", "NTAX_UGYFELKOD", filters.customer);
    // NULL and 0 both count as not handed over, the same test the marking statements repeat later.
    if (columns.handedOver && filters.skipHandedOver)
        out.sql += std::string(" AND (") + columns.handedOver + " IS NULL OR " +
                   columns.handedOver + " = 0)";
    return out;
}

// An empty list gives no condition, which leaves all codes of the caller's query in. The query
// must name SZ_NTAXKOD without an alias and already have a WHERE.
std::string NtaxJournalCodeCondition(std::string_view codeList) {
    const std::string list = core::QuoteListItems(codeList);
    if (list.empty()) return {};
    return " and  SZ_NTAXKOD.KOD in ( " + list + ")";
}

// The table name cannot be a bound parameter, hence the check before it is joined into the text.
// The work table must have BRUTTOFT and BRUTTO columns of its own; rows without a partner drop out
// through the join.
std::vector<std::string> NtaxListLines(const std::string& workTable) {
    const std::string t = core::checkedSqlName(workTable);
    return {"Select " + t + ".UGYFELKOD, " + t + ".TIPUS, " + t + ".BIZONYLAT, " + t +
                ".NAPLOKOD, " + t + ".BRUTTOFT, " + t + ".BRUTTO, UGYFEL.NEV",
            "FROM UGYFEL, " + t, "WHERE UGYFEL.KOD = " + t + ".UGYFELKOD",
            "ORDER BY " + t + ".TIPUS, " + t + ".BIZONYLAT"};
}

std::string_view NtaxHandOverCounter(NtaxSelection selection) {
    switch (selection) {
        case NtaxSelection::KontirInvoices:
        case NtaxSelection::Novitax:
            return "NTAXATAD";
        case NtaxSelection::KontirCash:
        case NtaxSelection::KonyvelesInvoices:
        case NtaxSelection::KonyvelesBank:
        case NtaxSelection::KonyvelesCash:
            return "PNTAXATAD";
        case NtaxSelection::Rlb:
            return "KONYVATAD";
    }
    return {};
}

// Skips the two year digits and reads up to five more: "2500042" gives 42. The same counter value
// in another year gives the same number, since the year is not kept.
int NtaxHandOverNumber(std::string_view counterText) {
    const std::string_view digits = counterText.size() > 2 ? counterText.substr(2, 5) : "";
    int number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // The whole remainder must be digits that from_chars consumes; "25" or "2500A42" throws rather
    // than marking documents with a partial number.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
        throw std::invalid_argument("Hibás átadási sorszám: " + std::string(counterText));
    return number;
}

// --- The hand-over run ---

std::unique_ptr<HandOverRun> HandOverRun::begin(core::Td& td, std::string_view counter,
                                                bool onlyNotHandedOver) {
    // Opened before the draw, so that a run that fails later gives the number back together with
    // its marks.
    auto transaction = std::make_unique<db::Transaction>(td.db1);
    int drawn = 0;
    const std::string text =
        core::NextDocNumber(td, counter, "", drawn, false, true, false, kHandOverNumberWidth);
    if (text == core::NoDocNumber) return nullptr;  // the transaction rolls back
    const int number = NtaxHandOverNumber(text);
    return std::unique_ptr<HandOverRun>(
        new HandOverRun(td, std::move(transaction), number, onlyNotHandedOver));
}

HandOverRun::HandOverRun(core::Td& td, std::unique_ptr<db::Transaction> transaction, int number,
                         bool onlyNotHandedOver)
    : td_(td),
      transaction_(std::move(transaction)),
      number_(number),
      onlyNotHandedOver_(onlyNotHandedOver) {}

void HandOverRun::refuseHandedOverSince(const std::string& type, const std::string& number) {
    throw std::runtime_error("A bizonylatot időközben átadták: " + type + " " + number);
}

// After a commit nothing is removed, so a temporary file whose rename failed stays on disk for the
// user.
HandOverRun::~HandOverRun() {
    if (committed_) return;
    transaction_.reset();  // rolls back the marks and the draw
    for (const auto& [temporary, final] : files_) {
        // The error code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
    }
}

// The caller must write to the returned path, not to the final one. The temporary file lies in the
// same folder, so the later rename does not cross file systems; PARTNER.TXT becomes something like
// ".PARTNER.TXT.48213377.tmp".
std::string HandOverRun::fileFor(const std::filesystem::path& finalPath) {
    static std::mt19937_64 random{std::random_device{}()};
    const std::filesystem::path temporary =
        finalPath.parent_path() / ("." + finalPath.filename().string() + "." +
                                   std::to_string(random() % 1000000000) + ".tmp");
    files_.emplace_back(temporary.string(), finalPath);
    return temporary.string();
}

// Call it once per document version when onlyNotHandedOver is set: a second call finds ATAD
// already filled by the first and throws. Without that flag an earlier number is overwritten.
void HandOverRun::markDocument(const std::string& type, const std::string& number, int version) {
    db::Statement mark(
        td_.db1, std::string(kMarkDocument) + (onlyNotHandedOver_ ? kMarkOnlyNotHandedOver : ""));
    mark.setParam("ATAD", db::Value(static_cast<long long>(number_)));
    mark.setParam("TIPUS", db::Value(type));
    mark.setParam("BIZONYLAT", db::Value(number));
    mark.setParam("VERZIO", db::Value(static_cast<long long>(version)));
    // No row matched means another run marked the document after it was selected; throwing lets
    // the destructor undo all marks made so far.
    if (mark.execute().rowsAffected() == 0 && onlyNotHandedOver_)
        refuseHandedOverSince(type, number);
}

void HandOverRun::markFinanceVoucher(const std::string& type, const std::string& number) {
    db::Statement mark(td_.db1, std::string(kMarkFinanceVoucher) +
                                    (onlyNotHandedOver_ ? kMarkOnlyNotHandedOver : ""));
    mark.setParam("ATAD", db::Value(static_cast<long long>(number_)));
    mark.setParam("PTIPUS", db::Value(type));
    mark.setParam("PBIZONYLAT", db::Value(number));
    if (mark.execute().rowsAffected() == 0 && onlyNotHandedOver_)
        refuseHandedOverSince(type, number);
}

// If the database commit throws, committed_ is still false and the destructor cleans up, leaving
// earlier files as they were.
void HandOverRun::commit() {
    transaction_->commit();
    // Set before the renames, because from here the marks are final and the temporary files hold
    // the only copy of the handed-over data.
    committed_ = true;
    std::string failed;
    for (const auto& [temporary, final] : files_) {
        std::error_code error;
        // Replaces a file left by an earlier run. A failure is collected and the loop goes on, so
        // the other files still get their names.
        std::filesystem::rename(temporary, final, error);
        if (error) failed += "\n" + final.string();
    }
    // This exception does not undo the hand-over: the documents stay marked, and a repeated run
    // that skips handed-over ones will not select them.
    if (!failed.empty())
        throw std::runtime_error(
            "Az átadás megtörtént, de a fájl nem kapta meg a végleges nevét (az ideiglenes "
            "fájl mellette van):" +
            failed);
}

}  // namespace zerib::exchange
