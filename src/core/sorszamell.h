#pragma once

#include <functional>
#include <string>

#include "platform/db/query.h"

// The gap check of the working year's number counters: which numbers a counter handed out
// have no document.
namespace zerib::core {

class Td;

// For each counter of the working year (but "TRANZ" and counters no document type numbers
// from): a line naming it with its range, then one line per run of numbers without a
// document of its types under the number the company's mask makes of it, or a line saying
// nothing is missing. The lines go to addLine as they are made.
void CheckCounterGaps(Td& td, const std::function<void(const std::string&)>& addLine);

// The year's counters as the check lists them (FAJTA, ELSO, UTOLSO, TELEPHELY), opened.
void OpenYearsCounters(Td& td, db::Query& q);

}  // namespace zerib::core
