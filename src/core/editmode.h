#pragma once

#include <string>
#include <string_view>
#include <vector>

// The edit state of the finance entry forms (cash, bank, cost invoices, cost-collector
// accounts, receipt costs) and the check that collects every fault of an entry before one
// message. The forms enable their controls by the state; the rules test it.
namespace zerib::core {

enum class EditMode {
    Browse,  // resting: the lists and their buttons work, the entry fields do not
    Insert,  // a new document
    New,     // a new line of the document selected in the list
    Modify,  // a line of the day's list is being changed
    Update,  // a line found on the search page is being changed
    Storno,  // while a document is being cancelled
    View,    // a stored document is shown, nothing may be changed
    Load,    // while a stored document is copied into the entry fields
};

// The state's own text ("browse", "insert", "new", "modify", "update", "storno"), as
// ModeCaption words it for the status line.
std::string_view EditModeText(EditMode mode);
// The state the entry fields are open in: insert, new, modify and update.
bool IsEntryMode(EditMode mode);
// A line already stored is being changed: modify and update.
bool IsChangeMode(EditMode mode);

// The faults of one entry, in the order they were found. The message shows them all at once,
// each on a line of its own, under "Az adatokban az alábbi hibák vannak:".
class CollectedErrors {
  public:
    void add(std::string line);
    bool empty() const { return lines_.empty(); }
    const std::vector<std::string>& lines() const { return lines_; }
    std::string message() const;
    // The same list under another title (the header check of a document says "fej adatokban").
    std::string message(std::string_view title) const;

  private:
    std::vector<std::string> lines_;
};

inline constexpr const char* kCollectedErrorsTitle = "Az adatokban az alábbi hibák vannak:";

}  // namespace zerib::core
