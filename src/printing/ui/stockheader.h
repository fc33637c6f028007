#pragma once

#include "platform/report/band.h"
#include "platform/report/datasource.h"

namespace zerib::core {
class Td;
}

namespace zerib::printing {

// The page header that the layouts of other stock changes, disassembly and assembly share:
// logo, company name, title, "STORNÓ", number, base number, dates and the user's name, and
// the comment band under it on every page (printed only when the document has a comment).
struct StockHeader {
    report::Image* i_logo = nullptr;
    report::Label* qrl_storno = nullptr;
    report::Label* qrl_alapbiz = nullptr;
    report::DataField* qrdb_alapbizsz = nullptr;
    report::Band* ChildBand1 = nullptr;

    // "STORNÓ" and the base number show exactly for a cancelling document.
    void showStorno(bool storno);
};

// Builds it on the page header; headerRows is the document's header row, companyRows the
// own company's; the title and "STORNÓ" print in titlePoints.
StockHeader addStockHeader(core::Td& td, report::Band& header, report::DataSource& headerRows,
                           report::DataSource& companyRows, double titlePoints);

}  // namespace zerib::printing
