#pragma once

#include <functional>
#include <string>

#include "platform/report/band.h"
#include "platform/report/datasource.h"
#include "platform/report/element.h"
#include "printing/layoutframe.h"

namespace zerib::core {
struct Td;
}
namespace zerib::db {
class Dataset;
class Query;
}  // namespace zerib::db

// Blocks the forint, advance, export and delivery-note layouts share: the copy count of the
// page header, the supplier and customer halves of the advance title band and the bank
// account a run opens.
namespace zerib::printing {

// The copy count's elements the layouts show or hide and fill at print time.
struct CopyCountRow {
    report::Label* qrl_peldany = nullptr;
    report::DataField* qrdb_nyomtpeld = nullptr;
    report::Label *qrl_per = nullptr, *qrl_printpld = nullptr;
};

// "Példány:" at left (captionWidth wide), the printed copy's number right-aligned from
// countLeft, the slash after it and the copy count the run sets.
CopyCountRow AddCopyCountRow(report::Band& header, report::DataSource& headerRows, double left,
                             double top, double captionWidth, double countLeft);

// The run's copy block on the row, the copies line under it and the copy mark.
void SetUpCopyCount(const CopyBlock& copies, const CopyCountRow& row, report::Label& copiesLine,
                    report::Label& copyMark);

// The advance layouts' number column at the page header's right: the number under its
// caption (captionBox), the original number of a storno, the copy count, the copies line and
// the page number.
struct AdvanceNumberColumn {
    report::Label* qrl_eredetibiz = nullptr;
    report::DataField* qrdb_alapbizsz = nullptr;
    CopyCountRow copies;
    report::Label* qrl_sumpld = nullptr;
};
AdvanceNumberColumn AddAdvanceNumberColumn(report::Band& header, report::DataSource& headerRows,
                                           const char* caption, report::Box captionBox,
                                           const char* numberField);

// The line columns of the forint invoices: number, code (codeWidth wide), name, quantity and
// unit, then four value columns (the last one lastWidth wide).
struct ForintColumns {
    double code, name, qty, unit;
    double a, b, c, d;
    double width, lastWidth;
    double codeWidth;
};

// The column captions the layouts show or hide at print time.
struct ForintColumnCaptions {
    report::Label *qrl_inputar = nullptr, *qrl_eng = nullptr, *qrl_raktar = nullptr;
    report::Label* qrl_suly = nullptr;
};

// The column header's two caption rows; the weight caption under the quantity with weight.
ForintColumnCaptions AddForintColumnCaptions(report::Band& header, const ForintColumns& k,
                                             bool weight);

// The end-value items' child band and its four columns, which the run fills line by line.
struct EndValueColumns {
    report::Band* chb_vege = nullptr;
    report::Label *qrl_forgveg = nullptr, *qrl_forgvegnetto = nullptr;
    report::Label *qrl_forgvegafa = nullptr, *qrl_forgvegbrutto = nullptr;
};

// Under the goods total: the items' names up to the net column, then their net, VAT and gross
// amounts (width wide, the gross grossWidth).
EndValueColumns AddEndValueBand(report::Band& footer, double net, double vat, double gross,
                                double width, double grossWidth);

// The page number ("Oldal: ") in the box.
void AddPageNumber(report::Band& header, report::Box box);

// The supplier's elements the advance layouts show or hide at print time.
struct AdvanceSellerBlock {
    report::Label* qrl_fax = nullptr;
    report::DataField* qrdb_fax = nullptr;
    report::Label* qrl_bank = nullptr;
    report::DataField* qrdb_bank = nullptr;
};

// How the advance layouts differ in the supplier's half.
struct AdvanceSellerStyle {
    const char* caption = "Szállító:";
    double captionWidth = 100;
    // The site whose own e-mail address is printed; the company's address as stored without.
    std::function<std::string()> siteCode;
    // A line for the company's web address above the bank account.
    bool webLine = false;
};

// The supplier's caption, name, address, tax number, phone, fax, e-mail, web address (with
// style.webLine), bank account and the document's maker, and the rule between the halves.
AdvanceSellerBlock AddAdvanceSellerBlock(report::Band& title, core::Td& td,
                                         report::DataSource& companyRows,
                                         report::DataSource& bankRows,
                                         report::DataSource& headerRows,
                                         const AdvanceSellerStyle& style);

// The left edge of the customer's half of the forint layouts.
inline constexpr double kForintBuyerLeft = 372;

// How the advance layouts differ in the customer's half.
struct AdvanceBuyerStyle {
    const char* caption = "Vevő:";
    double captionWidth = 100;
    // The customer's second name line; his tax number and customer code under the address.
    bool secondName = true;
    bool taxAndCode = true;
};

// The customer's caption, names and address, and the rule under them.
void AddAdvanceBuyerBlock(report::Band& title, report::DataSource& headerRows,
                          const AdvanceBuyerStyle& style);

// How the advance layouts differ in the dates and payment under the customer.
struct AdvanceDatesStyle {
    double captionWidth = 150;
    double valueWidth = 196;
    double dueCaptionWidth = 150;
    const char* voucherCaption = "Bevételi pénztárbizonylat:";
    double voucherWidth = 196;
    // "Devizanem:" and "Árfolyam:" with this mask; none when empty.
    const char* exchangeRateMask = "";
};

// The cash voucher's elements the layouts show or hide at print time.
struct AdvanceVoucherLine {
    report::Label* qrl_pbiz = nullptr;
    report::DataField* qrdb_pbiz = nullptr;
};

// Under the customer: the completion and invoice dates, the payment deadline and method, the
// currency and exchange rate where the style has a mask, and the cash voucher.
AdvanceVoucherLine AddAdvanceDatesBlock(report::Band& title, report::DataSource& headerRows,
                                        report::DataSource& payModeRows,
                                        report::DataSource& voucherRows,
                                        const AdvanceDatesStyle& style);

// The cash voucher for a payment through the cash desk, otherwise the bank account.
void SetUpAdvancePayment(const AdvanceSellerBlock& seller, const AdvanceVoucherLine& voucher,
                         const db::Dataset& payMode);

// The comment band under the title band: the header's comment over the page's width.
report::Band& AddCommentBand(report::Band& title, report::DataSource& headerRows);

// The statements of the payment method, the cash voucher and the bank account rows.
void AssignPaymentRowsSql(db::Query& payMode, db::Query& voucher, db::Query& bankAccount);

// Opens the document's payment method and its cash voucher (by document type and number).
void OpenPaymentRows(db::Query& payMode, db::Query& voucher, const db::Dataset& header,
                     const std::string& docType, const std::string& docNumber);

// Opens the partner's own code of the current line's article for the customer's group, in
// force on the completion date.
void OpenPartnerCode(db::Query& partnerCode, const db::Dataset& lines, const db::Dataset& customer,
                     const db::Dataset& header);

// Opens the bank account the invoice prints: the document's own account when it has one
// (and the layout reads it), otherwise the company's.
void OpenInvoiceBankAccount(db::Query& bankAccount, const db::Dataset& header,
                            const db::Dataset& company, bool headerAccount = true);

}  // namespace zerib::printing
