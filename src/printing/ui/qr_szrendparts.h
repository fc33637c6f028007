#pragma once

#include "platform/report/band.h"
#include "platform/report/datasource.h"

namespace zerib::core {
class Td;
}

// The parts the supplier order and the request for quotation share: the page header's
// document lines and the two address blocks of the title band, the ordering company on the
// left and the supplier on the right of a vertical rule.
namespace zerib::printing {

// "Készült:" with the date and time, "Készítette:" with the user's display name, from top.
void addMadeByLines(core::Td& td, report::Band& header, report::DataSource& headerRows, double top);

// The company's name, address, phone, fax and e-mail under "Megrendelő:"; returns the
// bottom of the block.
double addOrderingCompany(report::Band& band, report::DataSource& companyRows);

// The supplier's name and address from the header and its fax under "Szállító:", a vertical
// rule between the blocks down to bottom; returns the bottom of the block.
double addSupplierBlock(report::Band& band, report::DataSource& headerRows,
                        report::DataSource& supplierRows, double bottom);

inline constexpr double kRightHalf = 370;

}  // namespace zerib::printing
