#pragma once

#include <vector>

#include "platform/report/band.h"
#include "platform/report/datasource.h"

namespace zerib::core {
class Td;
}

namespace zerib::printing {

// The page header the receipt layouts share: logo, company name, report title, "STORNÓ",
// "HELYESBÍTÉS", the type line, the number with its version suffix, the base number, the
// page, the user's name and when the document was made. A rule closes it.
struct ReceiptPageHeader {
    report::Image* i_logo = nullptr;
    report::Label* qrl_storno = nullptr;
    report::Label* qrl_helyesbites = nullptr;
    report::Label* qrl_tipus = nullptr;
    report::Label* qrl_verzio = nullptr;
    std::vector<report::Element*> baseNumber;  // "Alapbizonylat:" and ALAPBIZSZ
};
ReceiptPageHeader addReceiptPageHeader(core::Td& td, report::Band& header,
                                       report::DataSource& headerRows,
                                       report::DataSource& companyRows);

// The invoice column on the right of a title band: completion and invoice dates, payment
// deadline and method. Returns the elements shown only for a booked type (all but the
// completion date), with "Számla száma:" and its value added by the caller.
std::vector<report::Element*> addInvoiceDates(report::Band& band, report::DataSource& headerRows,
                                              report::DataSource& payModeRows);

}  // namespace zerib::printing
