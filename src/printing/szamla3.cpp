/*
 * Picks the heading texts of an invoice from its type and flags; a type starting with V outranks a
 * correction, and a cancellation is appended to whatever subtitle results.
 */
#include "printing/szamla3.h"

namespace zerib::printing {

InvoiceTitles InvoiceTitles3Of(std::string_view docType, std::string_view appearance,
                               bool correction, bool storno) {
    InvoiceTitles t;
    t.line1 = appearance == "ELECTRONIC" ? "ELEKTRONIKUS" : appearance == "EDI" ? "EDI" : "";
    t.line2 = docType == "EBY" || docType == "VBY" ? "NYUGTA" : "SZÁMLA";
    t.subtitle = docType.starts_with("V") ? "VISSZÁRU" : correction ? "HELYESBÍTÉS" : "";
    if (storno) t.subtitle += " STORNÓ ";
    return t;
}

}  // namespace zerib::printing
