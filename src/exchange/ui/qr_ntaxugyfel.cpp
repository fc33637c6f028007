/*
 * Lays out the list of partners without an NTAX number over a query that the caller owns; unlike
 * the list of documents it neither sets a statement nor closes the query.
 */
#include "exchange/ui/qr_ntaxugyfel.h"

#include "core/dat.h"
#include "platform/db/query.h"

namespace zerib::exchange {

// td is held by reference in the beforePrint function, so it has to outlive the report; rows
// serves as the data source and is needed for as long.
Tqr_ntaxugyfel::Tqr_ntaxugyfel(core::Td& td, db::Query& rows)
    : report::Report("NTAX ügyfélkód nélküli partnerek"),
      header(*this, td, {.rounding = core::LogoRounding::ToNearest}) {
    page = report::PageSetup::a4();
    options.printIfEmpty = true;
    options.firstPageHeader = true;
    options.lastPageFooter = true;
    font.size = 8;
    setDataSource(rows);

    report::Band& columns = addBand(report::BandType::ColumnHeader, "ColumnHeaderBand1", 18);
    columns.frame.bottom = true;
    columns.addLabel("qrl_ugyfelnev", {0, 2, 330, 14}, "Ügyfél neve");
    columns.addLabel("qrl_ugyfelkod", {340, 2, 90, 14}, "Ügyfél kódja");
    columns.addLabel("qrl_ntaxkod", {440, 2, 120, 14}, "NTAX ügyfélkód");

    report::Band& detail = addBand(report::BandType::Detail, "DetailBand1", 18);
    detail.addDataField("qrdb_nev", {0, 2, 330, 14}, "NEV");
    detail.addDataField("qrdb_ugyfelkod", {340, 2, 90, 14}, "UGYFELKOD");
    // These partners have no number: its column stays empty.

    beforePrint = [this, &td](report::Report&) { header.BeforePrint(td.LoginUserName); };
}

}  // namespace zerib::exchange
