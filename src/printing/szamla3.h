#pragma once

#include <string_view>

#include "printing/szamla.h"

// The titles of the forint invoice of current documents (stored from program version 5.7.9.0
// on): how it is issued, receipt or invoice, and return, correction or cancellation.
namespace zerib::printing {

// appearance is the header's MEGJELENES ("ELECTRONIC", "EDI" or other).
InvoiceTitles InvoiceTitles3Of(std::string_view docType, std::string_view appearance,
                               bool correction, bool storno);

// The reverse-charge note of the text block.
inline constexpr const char* kReverseChargeNote3 =
    "\"Fordított adózás\": Az ÁFA törvény 142.§ -a értelmében az adót a termék beszerzője, "
    "szolgáltatás igénybevevője fizeti";

// Whether the number of the cancelled invoice prints: a cancelled correction.
inline bool ShowsCancelledInvoice(bool correction, bool storno) {
    return correction && storno;
}

}  // namespace zerib::printing
