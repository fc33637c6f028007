#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// "Leltár előkészítés": starts the count of one warehouse. It records the count (LELVEZ), makes
// one count ticket (LELTAR) for each article with a stock row in the warehouse plus the empty
// tickets wanted at the end, and hands the range to print; for bought ticket forms it records
// their range only. A count already started is started again from empty or continued.
namespace zerib::core {
class Td;
}

namespace zerib::db {
class Query;
}

namespace zerib::stock {

// The ticket kinds by their place in the choice: L tickets, A A4 sheets, N bought forms.
inline constexpr std::string_view TicketKinds = "LAN";

// The open counts (the grid of the window).
std::vector<std::string> OpenCountsStatement();

// A warehouse's open count as LELVEZ holds it; numbers 0 when empty.
struct OpenCount {
    std::string state;
    std::string kind;
    std::string cutoffDate;
    int firstNumber = 0;
    int lastNumber = 0;
    int countTimes = 0;
    int order = 0;
};
std::optional<OpenCount> FindOpenCount(core::Td& td, const std::string& warehouse);

// The restart question for a warehouse whose count has started, and its answers.
std::string RestartQuestion(const std::string& warehouse, std::string_view state);
enum class RestartAnswer { Close = 0, FromEmpty = 1, Continue = 2 };
const std::vector<std::string>& RestartAnswers();

// What a new count starts with.
struct NewCountDefaults {
    std::string cutoffDate;  // the current year's last day
    std::string ticketDate;
    std::string countTimes;  // "1", or the own company's LELTARSZAM when set
};
NewCountDefaults DefaultsForNewCount(core::Td& td, std::string_view today);
// The date printed on the tickets: the cut-off date + 2 days ("yyyy.mm.dd"); the text as it
// is when it is no date.
std::string TicketDateFor(std::string_view cutoffDate);

// The warehouse's empty tickets (ARUKOD empty or NULL).
int EmptyTicketCount(core::Td& td, const std::string& warehouse);

// Starting again from empty: the count's LELVEZ row and every ticket of the warehouse go, in
// one transaction. The ticket counter is not set back: another warehouse may have drawn
// numbers since, and a ticket is found by its number.
void RestartFromEmpty(core::Td& td, const std::string& warehouse, std::string_view state);

// What "&Indul" runs with, as the window holds it.
struct PreparationRequest {
    std::string warehouse;
    char kind = 'A';  // a letter of TicketKinds
    std::string cutoffDate;
    std::string emptyWanted;  // its digits count
    bool allArticles = false;
    std::string countTimes;
    int order = 0;  // 0 code, 1 group and code, 2 name, 3 group and name
    // A started count being continued: the fields of the restart panel count.
    bool continued = false;
    std::string firstGroup;
    std::string firstArticle;
    std::string firstTicket;  // as printed on the ticket
    std::string lastTicket;
};

struct PreparationResult {
    // Stopped before anything was written (a count number that is no integer, a ticket number
    // that could not be drawn).
    bool stopped = false;
    // The tickets to print and their bounds (empty: no bound).
    bool print = false;
    std::string printFrom;
    std::string printTo;
    int firstNumber = 0;
    int lastNumber = 0;
    // The last ticket number moved: the count goes on to "N" (after the preview).
    bool markPrinted = false;
};

struct PreparationProgress {
    std::function<void(int total)> start;
    std::function<void()> step;
};

// Steps 1 to 5 of "&Indul": the count's row when it has none and the tickets of the run, all
// in one transaction committed before the tickets are shown.
PreparationResult RunPreparation(core::Td& td, const PreparationRequest& request,
                                 const PreparationProgress& progress = {});

// The count goes from "I" to "N" with its number range and kind; a count past "I" is left as
// it is.
void MarkCountPrinted(core::Td& td, const std::string& warehouse, char kind, int firstNumber,
                      int lastNumber);

// The tickets to print, in ticket-number order, with their articles; a bound only when given.
std::vector<std::string> TicketPrintStatement(bool withFrom, bool withTo);
void OpenTicketPrintQuery(db::Query& query, const std::string& warehouse, const std::string& from,
                          const std::string& to);

// The names the ticket layouts print beside the codes; empty for an unknown code.
std::string WarehouseName(core::Td& td, const std::string& code);
std::string ArticleGroupName(core::Td& td, const std::string& code);

}  // namespace zerib::stock
