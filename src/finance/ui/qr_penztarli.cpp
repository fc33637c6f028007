/*
 * Prints a cash desk's vouchers on landscape pages, receipts and payments side by side, and totals
 * them as the lines print. SetRun comes before a run, since it supplies the title, the heading and
 * the currency shown on the detail lines. The report's beforePrint zeroes receipts_ and payments_,
 * each detail line adds its amounts to them, and the summary formats the two sums and their
 * difference.
 */
#include "finance/ui/qr_penztarli.h"

#include "core/customerlookups.h"
#include "core/dat.h"
#include "finance/penztarli.h"
#include "platform/report/pagesetup.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reportprinter.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"

namespace zerib::finance {

namespace {

// Only # digits, so a side of the voucher that holds 0 stays blank; kSumMask has a 0 before the
// point, so a zero total still prints as 0.
constexpr const char* kLineMask = "###,###,###,###.###";
constexpr const char* kSumMask = "###,###,###,###,##0.###";

constexpr double kDateX = 0, kDateW = 62;
constexpr double kVoucherX = 66, kVoucherW = 70;
constexpr double kTextX = 140, kTextW = 250;
// The columns are placed by hand and must not overlap: a receipt runs from 394 to 484, its
// currency from 488 to 518, and the payment column starts at 524. The last column ends at 654 +
// 150 = 804, which is also the width of the heading label.
constexpr double kReceiptX = 394, kPaymentX = 524, kAmountW = 90, kCurrencyW = 30;
constexpr double kPayeeX = 654, kPayeeW = 150;

report::Label& amountLabel(report::Band& band, const char* name, double x, double y) {
    report::Label& label = band.addLabel(name, {x, y, kAmountW, 14}, "");
    label.align = report::Align::Right;
    return label;
}

}  // namespace

Tqr_penztarli::Tqr_penztarli(core::Td& td)
    : report::Report(kPenztarliCaption),
      q_penzugy(td.db1, "q_penzugy"),
      header(*this, td),
      td_(td) {
    page = report::PageSetup::a4(report::Orientation::Landscape);
    options.firstPageHeader = true;
    options.lastPageFooter = true;
    font.size = 8;
    setDataSource(q_penzugy);

    report::Band& columns = addBand(report::BandType::ColumnHeader, "ColumnHeaderBand1", 36);
    columns.frame.bottom = true;
    L_heading = &columns.addLabel("L_heading", {0, 2, 804, 14}, "");
    columns.addLabel("qrl_teljkelt", {kDateX, 20, kDateW, 14}, "Telj.kelt");
    columns.addLabel("qrl_pbizonylat", {kVoucherX, 20, kVoucherW, 14}, "Pénztárbiz.");
    columns.addLabel("qrl_szoveg", {kTextX, 20, kTextW, 14}, "Megjegyzés");
    amountLabel(columns, "qrl_tartozik", kReceiptX, 20).caption = "Tartozik";
    amountLabel(columns, "qrl_kovetel", kPaymentX, 20).caption = "Követel";
    columns.addLabel("qrl_cimzett", {kPayeeX, 20, kPayeeW, 14}, "Címzett");

    report::Band& detail = addBand(report::BandType::Detail, "DetailBand1", 16);
    detail.addDataField("qrdb_teljkelt", {kDateX, 1, kDateW, 14}, "TELJKELT");
    detail.addDataField("qrdb_pbizonylat", {kVoucherX, 1, kVoucherW, 14}, "PBIZONYLAT");
    detail.addDataField("qrdb_szoveg", {kTextX, 1, kTextW, 14}, "SZOVEG");
    L_bevetel = &amountLabel(detail, "L_bevetel", kReceiptX, 1);
    L_bdeviza = &detail.addLabel("L_bdeviza", {kReceiptX + kAmountW + 4, 1, kCurrencyW, 14}, "");
    L_kiadas = &amountLabel(detail, "L_kiadas", kPaymentX, 1);
    L_kdeviza = &detail.addLabel("L_kdeviza", {kPaymentX + kAmountW + 4, 1, kCurrencyW, 14}, "");
    detail.addDataField("qrdb_cimzett", {kPayeeX, 1, kPayeeW, 14}, "CIMZETT");
    detail.beforePrint = [this](report::Band&, bool&) {
        const double receipt = q_penzugy.FieldByName("BEVETEL").AsFloat();
        const double payment = q_penzugy.FieldByName("KIADAS").AsFloat();
        // Decides only on which side the currency appears; both amounts are printed and summed as
        // the row gives them. The type is trimmed so that a padded value still matches, and
        // anything other than PP+, an empty type included, puts the currency on the payment side.
        const bool isReceipt = text::trim(q_penzugy.FieldByName("PTIPUS").AsString()) == "PP+";
        L_bevetel->caption = text::formatFloat(kLineMask, receipt);
        L_kiadas->caption = text::formatFloat(kLineMask, payment);
        L_bdeviza->caption = isReceipt ? currency_ : "";
        L_kdeviza->caption = isReceipt ? "" : currency_;
        receipts_ += receipt;
        payments_ += payment;
    };

    report::Band& summary = addBand(report::BandType::Summary, "SummaryBand1", 36);
    summary.frame.top = true;
    summary.font().bold = true;
    summary.addLabel("qrl_osszesen", {kTextX, 3, kTextW, 14}, "Összesen:");
    L_sbevetel = &amountLabel(summary, "L_sbevetel", kReceiptX, 3);
    L_skiadas = &amountLabel(summary, "L_skiadas", kPaymentX, 3);
    summary.addLabel("qrl_forgalom", {kTextX, 19, kTextW, 14}, "Forgalom:");
    L_forgalom = &amountLabel(summary, "L_forgalom", kReceiptX, 19);
    // Lines of 500 received, 120 paid and 80 paid give 500, 200 and a turnover of 300. The sums
    // come from the unformatted amounts, and the summary has to print after the last detail line.
    summary.beforePrint = [this](report::Band&, bool&) {
        L_sbevetel->caption = text::formatFloat(kSumMask, receipts_);
        L_skiadas->caption = text::formatFloat(kSumMask, payments_);
        L_forgalom->caption = text::formatFloat(kSumMask, receipts_ - payments_);
    };

    beforePrint = [this](report::Report&) {
        receipts_ = 0;
        payments_ = 0;
        std::string user;
        // The name comes back in user; the page header shows it in place of LoginUserName.
        core::UserDisplayName(td_, td_.LoginUserCode, false, user);
        header.BeforePrint(user);
    };
}

// preview_ is declared after printer_, so it is destroyed first, before the printer it was given.
Tqr_penztarli::~Tqr_penztarli() = default;

void Tqr_penztarli::SetRun(const std::string& title_, const std::string& heading,
                           const std::string& currency) {
    title = title_;
    L_heading->caption = heading;
    // An empty currency means forint. The fallback is applied only here, so a run with no SetRun
    // before it would print no currency.
    currency_ = currency.empty() ? std::string("HUF") : currency;
}

report::ReportPrinter& Tqr_penztarli::printer() {
    if (!printer_) printer_ = std::make_unique<report::ReportPrinter>(*this);
    return *printer_;
}

report::ReportPreview& Tqr_penztarli::preview() {
    if (!preview_) preview_ = std::make_unique<report::ReportPreview>(*this, printer());
    return *preview_;
}

}  // namespace zerib::finance
