#pragma once

#include <string>
#include <vector>

#include "taxreporting/ekaer.h"

namespace zerib::taxreporting {

// The items of the lines as they come: each run of consecutive lines of one article is one
// item with the summed gross weight and net value, its weight rounded to whole kilograms (a
// positive weight at least 1) and its tariff number; an item without weight or a known tariff
// number is bad and its reason goes into the error list.
std::vector<EkaerItem> BuildEkaerItems(core::Td& td, db::Query& lines,
                                       std::vector<std::string>& errorList);

}  // namespace zerib::taxreporting
