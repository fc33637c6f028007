#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "documents/bizfelprice.h"

// "Leltár eredmény lista" and "Leltár eredmény átvezetése a készletbe": the counted quantities
// of a warehouse set against its book stock and valued, then either listed (the count marked
// evaluated) or booked as one surplus and one shortage document (the count closed).
namespace zerib::core {
class Td;
}

namespace zerib::db {
class MemDataset;
}

namespace zerib::stock {

// The unit price a difference is valued at.
enum class PriceChoice { Average, LastPurchase };
// FORGFEJ.DEFAULT_AR of the posting documents.
std::string_view DefaultPriceColumn(PriceChoice price);

// The count of a warehouse as the evaluation sees it.
struct EvaluatedCount {
    std::string warehouse;
    std::string name;        // SZ_RAKTAR.NEV
    std::string site;        // SZ_RAKTAR.TELEPHELY, the documents' site
    std::string cutoffDate;  // LELVEZ.FORDULONAP
    std::string state;       // LELVEZ.ALLAPOT
};

// The warehouse check: the count, or the message that refuses the warehouse. The open count
// is taken when the warehouse has one, so a closed count beside it does not hide it.
struct WarehouseCheck {
    std::optional<EvaluatedCount> count;
    std::string message;
};
WarehouseCheck CheckEvaluationWarehouse(core::Td& td, const std::string& warehouse);

// One evaluation row, one per ticket of the warehouse whose article is in ARU, in ticket
// order. An article on several tickets is compared once: its accepted quantities are summed
// against its book stock and the difference stands on its first ticket's row.
struct EvaluationRow {
    std::string ticket, article;
    std::optional<double> counted;  // LELTAR.MENNYISEG3; none on a ticket never accepted
    // The quantity on hand at the count's cut-off date (QuantityOnHandAt; KESZLET.RAKTARON
    // for a count without one); none without a stock row.
    std::optional<double> book;
    double price = 0;
    // The difference and its value at the price in whole forints, as listed and posted.
    double surplus = 0, surplusValue = 0, shortage = 0, shortageValue = 0;
    std::string name, name2, unit;
};

// The price the documents give a surplus line of a count's warehouse at its cut-off date, for
// any customer: the average cost in the warehouse, else the price list in force.
class CountPriceLookup {
  public:
    CountPriceLookup(core::Td& td, const std::string& warehouse, const std::string& cutoffDate);
    double of(const std::string& article);

  private:
    core::Td& td_;
    documents::PriceQueries queries_;
    documents::PriceCustomer customer_;
    documents::PriceRequest request_;
};

// The rows with the differences worked out. A unit price of 0 is the price the documents
// would look up for a surplus line at the cut-off date.
std::vector<EvaluationRow> ReadEvaluationRows(core::Td& td, const EvaluatedCount& count,
                                              PriceChoice price);

// The rows as the list and the export see them (the evaluation list's columns).
void FillEvaluationDataset(db::MemDataset& rows, const std::vector<EvaluationRow>& evaluation);

// The pre-check: tickets with a missing entry, or with differing counts not accepted.
inline constexpr std::string_view UncheckedLines1 =
    "And ((ROGZITO is null or ROGZITO='' or ROGZITO2 is null or ROGZITO2='')";
inline constexpr std::string_view UncheckedLines2 =
    "Or (not ROGZITO is null and not ROGZITO2 is null and MENNYISEG <> MENNYISEG2 and "
    "(ROGZITO3 is null OR rogzito3='')))";
inline constexpr std::string_view DifferingLinesOnly =
    "And not ROGZITO is null and not ROGZITO2 is null and MENNYISEG <> MENNYISEG2 and "
    "(ROGZITO3 is null OR rogzito3='')";
int UncheckedLineCount(core::Td& td, const std::string& warehouse);

inline constexpr std::string_view PostingQuestion =
    "Biztos, hogy át akarja vezetni a hiányt és a többletet a készletben?\rEzáltal lezárja a "
    "raktár leltározását. Ezt a műveletet nem visszavonható.";
inline constexpr std::string_view CheckListQuestion =
    "Nincs minden rögzítve, vagy eltérnek a mennyiségek!\rKér ellenőrző listát?";
inline constexpr std::string_view DifferingOnlyQuestion = "Csak az eltérő a mennyiségeket?";
inline constexpr std::string_view PostUncheckedQuestion =
    "Rögzítetlen vagy el nem fogadott sorok vannak, ezek 0 mennyiséggel kerülnek a készletbe. "
    "Folytatja az átvezetést?";

struct EvaluationRequest {
    EvaluatedCount count;
    PriceChoice price = PriceChoice::Average;
    bool post = false;
};

// What a run reports as it goes and what it shows: the check list of the pre-check (only
// the differing counts, or every unchecked line) and the two loops.
struct EvaluationHooks {
    std::function<void(bool differingOnly)> showCheckList;
    std::function<void(int total)> startZeroLines, startRows;
    std::function<void()> stepZeroLines, stepRows;
};

struct EvaluationResult {
    bool stopped = true;  // the user said no, or a number could not be drawn: nothing written
    std::vector<EvaluationRow> rows;
    std::string surplusNumber, shortageNumber;  // empty for a type without lines
    double surplusTotal = 0, shortageTotal = 0;
};

// A run: the questions, the pre-check, the count read again under its lock (one posted, or
// started again, since the warehouse was picked is told and refused: the message of
// CheckEvaluationWarehouse, or CountChangedMessage for an open count of another cut-off date),
// the zero lines for articles with book stock and no ticket, the recount of every evaluated
// article, and, when posting, the two documents booked and the count closed. All of it is one
// transaction: a run stopped part-way leaves nothing, and the numbers drawn go back to their
// counters.
EvaluationResult RunEvaluation(core::Td& td, const EvaluationRequest& request,
                               const EvaluationHooks& hooks = {});

// After the list was shown or saved: the open count marked evaluated.
void MarkCountEvaluated(core::Td& td, const std::string& warehouse);

}  // namespace zerib::stock
