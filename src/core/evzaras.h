#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The year-end closing: the open year's stock is checked, its number counters locked, its
// database copied into a folder of its own, its closing stock made the opening stock, its
// settled documents retired and the unsettled ones carried over, and the company moved on to
// the next year. It cannot be undone; the program is restarted afterwards.
namespace zerib::core {

class Td;

// The document types the closing sorts documents by, from SZ_BIZTIP.
struct YearEndTypeLists {
    std::vector<std::string> PayableTypes;  // paid at the cash desk or by bank
    std::vector<std::string> BookedTypes;   // booked into the book stock
};

// Advance invoices, payment requests, and the consignment receipts and returns that are
// always retired.
inline const std::vector<std::string> AdvanceInvoiceTypes{"EBE", "EBG"};
inline const std::vector<std::string> PaymentRequestTypes{"EBJ", "EBI"};
inline const std::vector<std::string> ClosedPurchaseTypes{"BBB", "SBB"};

inline constexpr const char* kYearEndDocTypes =
    "Select KOD,KONYVELNI,PVALASZT,BVALASZT From SZ_Biztip Order By KOD";

YearEndTypeLists ReadYearEndTypeLists(Td& td);

// The working year + 1 as four digits; a working year that is no number raises
// std::runtime_error.
std::string NextYearOf(std::string_view workingYear);

// Where the closed year's database copy goes by default: the database file's folder with the
// working year as a sub-folder (a server database: the server's path of that folder).
std::string DefaultClosedYearFolder(const Td& td);

// Where the closings stand: the finished steps of each closing, one row each (EVZARAS, made
// at the first closing in a database that lacks it).
inline constexpr int kYearEndSteps = 10;

struct YearEndState {
    std::string Year;         // the year the next start closes: an unfinished closing's first
    std::vector<int> Done;    // its finished steps, ascending
    std::string Refusal;      // why no closing can start now, empty when one can
    bool Resuming() const { return !Done.empty(); }
};

// An unfinished closing is taken up again: in its own year, or in the next one once its
// year switch (step 9) is done. Refused: a year whose closing has finished ("A(z) 2026. év
// már le van zárva."), and any year while an earlier closing is unfinished. Reads only.
YearEndState ReadYearEndState(Td& td);

// Why the closing cannot start, empty when it can: another attachment to the database (the
// closing rewrites what others work on), the stock repairs not available, an unsent change
// queue, a stocktaking in progress. Reads only.
std::string YearEndBlocker(Td& td);

struct YearEndOptions {
    std::string ClosedYearFolder;
    bool DeleteZeroStock = true;
    bool SkipStockRepair = false;
};

// What the closing tells its window while it runs.
struct YearEndProgress {
    std::function<void(const std::string& stepName)> step;
    std::function<void(int done, int total)> progress;
};

enum class YearEndOutcome {
    Finished,
    StoppedForBackup,  // the copy failed and the user stopped to make a backup first
    Failed             // a step failed: it was rolled back (with the steps of its transaction)
                       // and reported, the earlier ones stay
};

struct YearEndResult {
    YearEndOutcome outcome = YearEndOutcome::Finished;
    int failedStep = 0;
    std::string refusal;  // a start refused (Failed, step 0): the reason, also shown
};

// The ten steps of the closing ReadYearEndState names, less those it finished before: each
// step records itself in EVZARAS in the transaction it commits in, so a start after a failure
// goes on with the failed step whatever the options (the stock repair is never made twice).
// Steps 1, 2, 3 and 10 commit on their own; steps 4 to 9 (the opening stock, the documents
// retired and carried, the queues emptied, the year switch) commit together, with the stock
// triggers switched off around them and on again whatever happens: the year is never left with
// an opening that holds the movements of documents still in force in it. Until they have
// committed the company works on in the old year, so a start that goes on before them makes the
// year copy (step 3) again: the copy holds what the year held when it was closed. Step 10 counts
// the quantities of every article again and replays the book stock of those moved by documents
// of the new year that were there before it opened (received from a site that had closed
// already). A failing step's error goes to the application error handler. The data module's
// working year is the next one afterwards.
YearEndResult RunYearEndClosing(Td& td, const YearEndOptions& options,
                                const YearEndProgress& progress);

// Steps 4 to 9 switch the stock triggers off in a commit of their own; a program ended among
// them (killed, the machine stopped) never switches them on again, and every line stored
// meanwhile would leave the quantities on hand behind. Every start of the program and of the
// closing calls this: while a closing is unfinished and no other attachment is running it, the
// triggers found off are switched on. True when it switched any. Database errors (a user
// without the right to alter triggers) reach the caller.
bool SwitchOnStockTriggersOfBrokenClosing(Td& td);

}  // namespace zerib::core
