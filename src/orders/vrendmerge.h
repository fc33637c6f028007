#pragma once

#include <functional>
#include <string>
#include <vector>

#include "documents/rendmarad.h"

// Merging several customer orders (or several reservations) of one customer into one new
// document of the same type: the checks of the selected versions, the line combination the
// user chooses, the totals and the retirement of the sources.
namespace zerib::core {
class Td;
}

namespace zerib::orders {

// How lines of the same article and warehouse on several sources are combined; the value is
// the index of the answer to the merge question (0 cancels).
enum class MergeLineMode { Cancel = 0, SamePrice = 1, Averaged = 2, Separate = 3 };
// The four buttons of the merge question, in the order of MergeLineMode.
const std::vector<std::string>& MergeModeButtons();

// SQL of the merge; each merged number is a parameter of its own (:n0, :n1, ...), appended to
// the statements that end in "in".
extern const char* const kVrendMergeHeaderOfVersion;
extern const char* const kVrendMergeSourceLines;
extern const char* const kVrendMergeCandidate;
extern const char* const kVrendMergeCombine;
extern const char* const kVrendMergeTexts;
extern const char* const kVrendMergeRetireOrders;
extern const char* const kVrendMergeRetireReservations;
extern const char* const kVrendMergeRetireLines;
// The merged document's end-value items, and one of them valued at its rate.
extern const char* const kVrendMergeEndItems;
extern const char* const kVrendMergeRevalueEndItem;

struct OrderMergeRequest {
    std::string type;          // the merged type (the order or the reservation type)
    std::string counter;       // its SZ_BIZTIP.SORSZAM
    bool reservation = false;  // sources point to the new document by KOMISSIO, not RENDELESSZ
    // The selected versions in the order they were marked; the last gives the new header.
    documents::TSzelekted selected;
    // Asked once every version is locked and checked: the question's text in, the chosen
    // MergeLineMode's index out.
    std::function<int(const std::string& question)> chooseMode;
    // Runs inside the transaction right after the new header is written.
    std::function<void()> afterHeader;
};

struct OrderMergeResult {
    std::string number;   // the new document; empty when nothing was merged
    int retired = 0;      // source headers retired
    std::string message;  // the count message shown after a merge
};

// Fewer than two rows, a version that cannot be locked (the lock's message), a wrong type, a
// second customer, a different final discount, another currency or too many origins refuse the
// merge (the user is told); the answer "Nem" stops it. Otherwise one transaction draws the
// number, writes the new header (a copy of the last selected version), its lines combined as
// chosen (a combined line gets the summed quantity at the weighted price; every line's amounts
// are those the entry gives a line), the end-value items of the sources (one item of a code,
// a currency merge's valued at the new document's rate as its lines are), the totals as the
// sums of its own lines and items, and retires the sources with their lines. Every lock taken is
// released in every outcome; a database error rolls everything back and reaches the caller.
OrderMergeResult MergeCustomerOrders(core::Td& td, const OrderMergeRequest& Request);

}  // namespace zerib::orders
