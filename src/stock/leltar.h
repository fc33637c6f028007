#pragma once

#include <optional>
#include <string>
#include <string_view>

// Stocktaking: the control row of a warehouse's count (LELVEZ), its count tickets (LELTAR), the
// states a count goes through and the numbers of tickets and of the posting documents. Every
// step of a count (preparation, entry, check, evaluation, posting) builds on these.
namespace zerib::core {
class Td;
}

namespace zerib::stock {

// LELVEZ.ALLAPOT.
inline constexpr std::string_view CountStarted = "I";    // tickets being made or printed
inline constexpr std::string_view CountPrinted = "N";    // tickets printed, or bought range noted
inline constexpr std::string_view CountEntering = "F";   // counts being entered
inline constexpr std::string_view CountEvaluated = "K";  // evaluation list made
inline constexpr std::string_view CountClosed = "L";     // differences posted

// What the preparation says of an open count after "Az állapota: "; empty for a closed or an
// unknown state.
std::string CountStateText(std::string_view state);
// Only a closed count ends; every other state is the warehouse's open count.
bool IsOpenCount(std::string_view state);

// What moves a count on.
enum class CountStep {
    Prepare,   // the preparation's first run for a warehouse without an open count
    Printed,   // the tickets made and previewed, or the bought range entered
    Restart,   // the preparation's restart from empty
    Evaluate,  // the evaluation list
    Post,      // the posting of the differences
    YearEnd    // the year-end closing empties both tables
};
// The state a count in `from` reaches by the step ("" for no row: before the first
// preparation, or deleted); nullopt when the step does not apply to that state.
std::optional<std::string> CountStateAfter(std::string_view from, CountStep step);

// The cut-off date (LELVEZ.FORDULONAP, trimmed) of the warehouse's open count, its row locked
// until the transaction active on td.db1 ends; nothing when the warehouse has no open count. A
// row another workstation holds is waited for, and what it committed is read. The steps that
// write into a count read it here inside their transaction, so a count posted, or started
// again, since their window took it is seen, and two workstations do not post one count.
std::optional<std::string> LockOpenCount(core::Td& td, const std::string& warehouse);

// The warehouse's row (SZ_RAKTAR) locked until the transaction active on td.db1 ends, for the
// steps that make or remove its count and tickets: a warehouse has one open count, and a second
// workstation preparing it meanwhile waits, then reads the count and tickets made.
void LockCountWarehouse(core::Td& td, const std::string& warehouse);
// Told when the count a window took was posted, or started again, since.
inline constexpr std::string_view CountChangedMessage =
    "A raktár leltárát időközben megváltoztatták, válassza ki újra a raktárat!";

// Number counter kinds.
inline constexpr std::string_view TicketCounter = "LELTAR";
inline constexpr std::string_view SurplusCounter = "LELTAR+";
inline constexpr std::string_view ShortageCounter = "LELTAR-";
inline constexpr std::string_view SurplusDocType = "ML+";
inline constexpr std::string_view ShortageDocType = "ML-";
// The widest ticket number the steps make, whatever LELTAR.BIZONYLAT allows.
inline constexpr int MaxTicketWidth = 10;

// The declared length of LELTAR.BIZONYLAT, at most MaxTicketWidth.
int TicketNumberWidth(core::Td& td);

// A ticket the preparation makes: the two year digits, the own site's letter and the counter
// value zero-padded to width.
std::string PreparedTicketText(core::Td& td, int number, int width);
// A line the count entry or the evaluation adds: the two year digits and the counter value
// zero-padded to width - 2.
std::string AddedLineText(core::Td& td, int number, int width);

// Draws the next ticket number (counter "LELTAR") inside the caller's transaction, when there
// is one, as a prepared ticket or as an added line. number receives the counter value. The
// result is core::NoDocNumber when the user gave up on a busy counter or the number does not
// fit: the caller must then stop and write nothing.
std::string DrawPreparedTicket(core::Td& td, int width, int& number);
std::string DrawAddedLine(core::Td& td, int width, int& number);

// Draws the number of a posting document: ML+ from "LELTAR+", ML- from "LELTAR-", formatted by
// the company's number mask. core::NoDocNumber as above.
std::string DrawPostingNumber(core::Td& td, bool surplus, int& number);

}  // namespace zerib::stock
