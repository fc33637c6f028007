/*
 * Builds SQL sort keys as text, pasting the qualifier in as given, dot included.
 */
#include "core/pricerows.h"

namespace zerib::core {

std::string PriceGroupOrder(std::string_view qualifier) {
    const std::string q(qualifier);
    return "CASE WHEN " + q + "UGYFEL = 'AKÁRKI' THEN 0 ELSE 1 END, " + q + "UGYFEL";
}

std::string PriceRowsNewestFirst(std::string_view qualifier) {
    // DESC applies to the date alone; groups within it ascend.
    return std::string(qualifier) + "MIKORTOL DESC, " + PriceGroupOrder(qualifier);
}

}  // namespace zerib::core
