#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "finance/letters.h"

namespace zerib::core {
class Td;
}

// The balance notice: per customer (optionally the customers of one group) the open invoices
// as of a date with the balance per currency, and the declaration of acceptance to return.
namespace zerib::finance {

inline constexpr const char* kNoticeTitle = "Egyenlegközlő levél";
inline constexpr const char* kNoticeTypeItems[] = {"Részletes", "Összesítő"};
// Balances of the letter's bands; the group balance prints whole units.
inline constexpr const char* kNoticeBalanceMask = "###,###,###,##0.###";
inline constexpr const char* kNoticeGroupBalanceMask = "###,###,###,##0";

// The notice judges its invoices by the letters' one rule.
inline constexpr auto& NoticeSettlementState = LetterSettlementState;

// The sentence under the letter head for the balance date.
std::string NoticeRem1(std::string_view date);
// The letter text the form offers for editing, with "city, today" and the signature lines.
std::vector<std::string> NoticeText(std::string_view city, std::string_view today);

inline constexpr const char* kNoticeMailingAddress =
    "select SZIRSZAM, SZNEV, SZUTCA, SZVAROS from UGYFEL where KOD = :kod";
// The customer code's line under a group: code, mailing name and address.
std::string NoticeMailingLine(core::Td& td, std::string_view code);

// The texts of date, customer and group of the last run, as typed.
struct NoticeRunInputs {
    std::string Date, CustomerCode, Group;
    bool operator==(const NoticeRunInputs&) const = default;
};

// The notices of one form: the work table is kept, and a run with the same date, customer
// and group prints the table of the last run again without rebuilding it.
class BalanceNotices {
  public:
    explicit BalanceNotices(core::Td& td);

    // Fills the work table unless the inputs equal those of the last run; true when it did.
    bool Build(const LetterSelection& selection,
               const std::function<void(int, int)>& progress = {});
    const std::string& NoticeWorkTable() const { return run_.WorkTable(); }
    const std::optional<NoticeRunInputs>& NoticeLastRun() const { return lastRun_; }
    // Forgets the work table and the last run.
    void Forget();

    // The letters' rows: the forint invoices whose open balance exceeds 2 either way, the
    // others' that the open balance does not count settled (core::kForeignSettledTolerance).
    std::vector<std::string> ReportLines() const;
    // The balance per currency of the whole table, small balances included, in currency order.
    std::vector<std::pair<std::string, double>> GroupBalances() const;

  private:
    core::Td& td_;
    LetterRun run_;
    std::optional<NoticeRunInputs> lastRun_;
};

}  // namespace zerib::finance
