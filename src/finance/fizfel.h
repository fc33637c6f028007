#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "finance/letters.h"

namespace zerib::core {
class Td;
}

// The payment reminder: for every customer a letter of the invoices due by a date that are
// still open, with what was invoiced, what was paid and what is owed, and the reminder text.
namespace zerib::finance {

inline constexpr const char* kFizfelTextFile = "fizfel.txt";
inline constexpr const char* kFizfelTitleFile = "fizfel_cim.txt";
inline constexpr const char* kFizfelTitle = "Fizetési felszólítás";
inline constexpr const char* kFizfelTypeItems[] = {"Normál", "5 napos"};

// The reminder judges its invoices by the letters' one rule.
inline constexpr auto& ReminderSettlementState = LetterSettlementState;

// The sentence under the greeting for the due-date limit.
std::string ReminderRem1(std::string_view limit);
// The built-in letter text: the normal (type 0) or five-day (1) reminder, then an empty line
// and "city, today".
std::vector<std::string> ReminderText(int type, std::string_view city, std::string_view today);
// The letter text as printed: the lines of "fizfel.txt" in the program folder replace the
// built-in text whole when that file exists.
std::vector<std::string> ReminderLetterText(const std::filesystem::path& programPath,
                                            const std::vector<std::string>& builtIn);
// The title: the lines of "fizfel_cim.txt" when it exists, else "Fizetési felszólítás".
std::vector<std::string> ReminderTitle(const std::filesystem::path& programPath);

// The reminders of one form: the work table is kept between runs until Forget.
class PaymentReminders {
  public:
    explicit PaymentReminders(core::Td& td) : run_(td, LetterKind::Reminder) {}

    LetterOutcome Build(const LetterSelection& selection,
                        const std::function<void(int, int)>& progress = {}) {
        return run_.Build(selection, progress);
    }
    const std::string& ReminderWorkTable() const { return run_.WorkTable(); }
    void Forget() { run_.Forget(); }
    // The letters' rows, one letter per customer name and code.
    std::vector<std::string> ReportLines() const;

  private:
    LetterRun run_;
};

}  // namespace zerib::finance
