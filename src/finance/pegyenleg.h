#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/worktable.h"

// The financial balance: the balance of every active cash desk the user may work with
// (core::MayUseCashDesk) and of every active bank account at the end of a day, and for a day
// after today the forecast of the open invoices due by then, one line per currency and
// optionally itemised, with totals per currency. The rows go into a per-user work table that
// the layout reads back.
namespace zerib::finance {

class TP;

inline constexpr const char* kPegyenlegCaption = "Pénzügyi egyenleg";
inline constexpr const char* kPegyenlegBadDate = "Hibás dátum!";
inline constexpr const char* kPegyenlegWorkTablePrefix = "TMP_P_";

inline constexpr const char* kPegyenleg_q_szpenztar =
    "select KOD,NEV,DEVIZANEM from sz_penztar where aktiv is null or aktiv ='I' order by kod";
inline constexpr const char* kPegyenleg_q_szbanksz =
    "select KOD,SZAMLASZAM,DEVIZANEM from sz_banksz where aktiv is null or aktiv ='I' order by "
    "kod";
// The open documents due by :datum that cash or bank items settle: the active version only,
// not excluded from balances, not settled, no fixed account; not cancelled, or cancelled while
// what was paid on it is not given back.
std::vector<std::string> Pegyenleg_q_forgfej();

// Section keys of the work table's rows.
inline constexpr std::string_view kPegyenlegDeskKey = "10";
inline constexpr std::string_view kPegyenlegAccountKey = "20";
inline constexpr std::string_view kPegyenlegForecastKey = "300";
inline constexpr std::string_view kPegyenlegTotalKey = "400";
inline constexpr std::string_view kPegyenlegItemsHeadKey = "450";
inline constexpr std::string_view kPegyenlegItemsTitlesKey = "460";
inline constexpr std::string_view kPegyenlegItemKey = "500";

// A document valued for the forecast counts only above this open amount.
inline constexpr double kPegyenlegForecastLimit = 3;

// The itemised option is offered only for a day after today (both "yyyy.mm.dd").
bool PegyenlegForecastDay(std::string_view date, std::string_view today);

// One open document of the forecast.
struct ForecastDocument {
    std::string Tipus, Bizonylat, Szamlajel;
    double Asked = 0;               // what it asks to be paid (core::AskedGross)
    double Sconto = 0, Eloleg = 0;  // SCONTO: the cash discount's percent
    bool Receivable = false;  // SZ_BIZTIP.TARTOZIK = 'I'
    bool Forint = true;       // a forint document (its cash discount in whole forints)
};
// What the document adds to the forecast: receivables positive, payables negative; a part-paid
// document is valued by its open balance, any other by its header.
struct ForecastValue {
    double Plus = 0;
    double Minus = 0;
    double Net() const { return Plus - Minus; }
};
ForecastValue ForecastValueOf(TP& P, const ForecastDocument& doc);

struct BalanceRun {
    std::string Date;  // empty: today
    bool Itemised = false;
    std::string Today;  // empty: the clock's
};
struct BalanceOutcome {
    bool BadDate = false;
    std::string Table;
    int Rows = 0;
};

// Builds the balance into the form's work table: created on the first run after Forget, emptied
// on later runs. The rows are written in one transaction.
class FinancialBalance {
  public:
    explicit FinancialBalance(TP& P);
    // The next run creates a new table.
    void Forget() { table_.reset(); }
    BalanceOutcome Build(const BalanceRun& run,
                         const std::function<void(int done, int total)>& progress = {});
    // The layout's statement over the table.
    static std::string ReadBackSql(const std::string& table);

  private:
    TP& P_;
    std::optional<core::ReportWorkTable> table_;
};

}  // namespace zerib::finance
