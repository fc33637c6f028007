/*
 * Lists the rows of q_egyenleg as they come, one detail line per row, with no grouping and no
 * sums, so amounts in different currencies are not added together. The statement has to be set on
 * q_egyenleg before a run; the page header takes the login user's name when the run starts.
 */
#include "finance/ui/qr_pegyenleg.h"

#include "core/dat.h"
#include "finance/pegyenleg.h"
#include "platform/report/pagesetup.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reportprinter.h"

namespace zerib::finance {

TQR_pegyenleg::TQR_pegyenleg(core::Td& td)
    : report::Report(kPegyenlegCaption),
      q_egyenleg(td.db1, "q_egyenleg"),
      header(*this, td),
      td_(td) {
    page = report::PageSetup::a4();
    options.firstPageHeader = true;
    options.lastPageFooter = true;
    font.size = 9;
    setDataSource(q_egyenleg);

    report::Band& columns = addBand(report::BandType::ColumnHeader, "ColumnHeaderBand1", 20);
    columns.frame.bottom = true;
    columns.addLabel("qrl_megnevezes", {0, 3, 200, 14}, "Megnevezés");
    columns.addLabel("qrl_ertek", {420, 3, 120, 14}, "Érték").align = report::Align::Right;

    report::Band& detail = addBand(report::BandType::Detail, "DetailBand1", 16);
    detail.addDataField("qrdb_tipusnev", {0, 1, 190, 14}, "TIPUSNEV");
    detail.addDataField("qrdb_megnevezes", {194, 1, 222, 14}, "MEGNEVEZES");
    report::DataField& amount = detail.addDataField("qrdb_ertek", {420, 1, 120, 14}, "ERTEK");
    amount.align = report::Align::Right;
    // The 0 before the point keeps a zero amount visible as 0; decimals appear only where the
    // amount has them, three at most.
    amount.mask = "###,###,###,###,##0.###";
    detail.addDataField("qrdb_devizanem", {546, 1, 40, 14}, "DEVIZANEM");

    beforePrint = [this](report::Report&) { header.BeforePrint(td_.LoginUserName); };
}

TQR_pegyenleg::~TQR_pegyenleg() = default;

report::ReportPrinter& TQR_pegyenleg::printer() {
    if (!printer_) printer_ = std::make_unique<report::ReportPrinter>(*this);
    return *printer_;
}

report::ReportPreview& TQR_pegyenleg::preview() {
    // printer() creates the printer if there is none yet, so the preview and a direct print share
    // one printer object.
    if (!preview_) preview_ = std::make_unique<report::ReportPreview>(*this, printer());
    return *preview_;
}

}  // namespace zerib::finance
