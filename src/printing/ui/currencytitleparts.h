#pragma once

#include <functional>
#include <string>

#include "platform/report/band.h"
#include "platform/report/datasource.h"
#include "platform/report/element.h"
#include "printing/szamla.h"

namespace zerib::core {
struct Td;
}
namespace zerib::db {
class Dataset;
}

// The title band of the foreign-currency invoices, as both generations print it: the seller
// on the left, the buyer on the right, the dates and payment under both.
namespace zerib::printing {

// The page header's elements the layouts fill at print time.
struct CurrencyPageHeader {
    report::Image* i_logo = nullptr;
    report::Label *qrl_cim1 = nullptr, *qrl_cim2 = nullptr, *qrl_alcim = nullptr;
    report::Label* qrl_masolat = nullptr;
    report::Label* qrl_eredetibiz = nullptr;
    report::DataField* qrdb_alapbizsz = nullptr;
    report::Label *qrl_peldany = nullptr, *qrl_per = nullptr, *qrl_printpld = nullptr;
    report::DataField* qrdb_nyomtpeld = nullptr;
};

// On every page: the logo, the centred titles and the copy mark, the invoice number, the
// original invoice's number, the copy count (its row at copiesTop) and the page number under it.
CurrencyPageHeader AddCurrencyPageHeader(report::Band& header, report::DataSource& headerRows,
                                         double copiesTop);

// The left edge of the buyer's half.
inline constexpr double kCurrencyBuyerLeft = 372;

// The seller's elements the layouts show or hide at print time.
struct CurrencySellerBlock {
    report::Label* qrl_fax = nullptr;
    report::DataField* qrdb_fax = nullptr;
    report::Label* qrl_bank = nullptr;
    report::DataField* QRDBT_banksz = nullptr;
    report::Label* qrl_bic = nullptr;
    report::DataField* qrdb_bic = nullptr;
};

// The seller's name, address, tax number, phone, fax, e-mail (the site's own address when it
// has one, siteCode gives the site), web address and bank account (its IBAN when recorded,
// from bankAccount) with the BIC, and the rule between the seller and the buyer. The older
// generation prints an empty caption before the web address (wwwCaption).
CurrencySellerBlock AddCurrencySellerBlock(report::Band& title, core::Td& td,
                                           report::DataSource& companyRows,
                                           report::DataSource& bankRows,
                                           const db::Dataset& bankAccount,
                                           std::function<std::string()> siteCode, bool wwwCaption);

// How the buyer's code is printed: after a "Kód:" caption (older generation) or in brackets
// with the name lines shrunk to fit long names (newer generation).
enum class CurrencyBuyerStyle { CodeCaption, BracketedCode };

// The buyer's caption, code, names and address; returns the tax-number line the layouts
// fill at print time.
report::Label* AddCurrencyBuyerBlock(report::Band& title, report::DataSource& headerRows,
                                     CurrencyBuyerStyle style);

// The elements of that part the layouts fill at print time.
struct CurrencyDatesBlock {
    report::Label* qrl_pbiz = nullptr;
    report::DataField* qrdb_pbiz = nullptr;
    report::Label* qrl_sumpld = nullptr;
    report::Band* ChildBand1 = nullptr;
    report::Memo* m_megjegyzes = nullptr;
    report::Label* qrl_nemvegleges = nullptr;
};

// Under the buyer: the rule across the page, the completion and invoice dates, the payment
// deadline and method, the cash voucher, the copies text and the maker ("Készítette: "), and
// the comment band with the unfinished-document notice under the title band.
CurrencyDatesBlock AddCurrencyDatesBlock(report::Band& title, core::Td& td,
                                         report::DataSource& headerRows,
                                         report::DataSource& payModeRows,
                                         report::DataSource& voucherRows);

// The rows the title band reads at print time, each open on the printed document.
struct CurrencyTitleRows {
    const db::Dataset& header;
    const db::Dataset& customer;
    const db::Dataset& payMode;
    const db::Dataset& company;
    const db::Dataset& bank;
};

// The notes of the comment band: the customer's delivery address, then the header's comment,
// reason, contract and settlement period.
InvoiceNotes CurrencyInvoiceNotesOf(const CurrencyTitleRows& rows);

// The title band at print time: the cash voucher for a cash-desk payment where the company
// prints it, otherwise the bank account and the BIC when one is recorded; the comment band
// with its lines when there is a comment, a contract, a delivery address or a settlement
// period, or the document is unfinished (then with the notice).
void SetUpCurrencyTitle(const CurrencySellerBlock& seller, const CurrencyDatesBlock& dates,
                        const CurrencyTitleRows& rows, std::vector<std::string> noteLines,
                        bool unfinished);

// The buyer's tax-number line, as the customer's member state and tax group require it.
std::string CurrencyBuyerTaxLine(core::Td& td, const CurrencyTitleRows& rows);

// The line columns of the foreign-currency invoices, which the totals line up under: number,
// code and name, then the six value columns of the second row.
namespace currency_columns {
inline constexpr double kCode = 24, kName = 96, kEan = 96, kOwn = 180;
inline constexpr double kQty = 230, kUnitNet = 300, kNet = 370, kVat = 440, kUnitGross = 484;
inline constexpr double kVatValue = 569, kGross = 654;
inline constexpr double kW = 64;
}  // namespace currency_columns

// The column header's codes the layouts show for one edition only.
struct CurrencyColumnHeader {
    report::Label *qrl_ean = nullptr, *qrl_kulsokod = nullptr;
};

// The column header's first two rows: code, name, currency and exchange rate, weight; number,
// tariff code, barcode, partner's code (ownCodeWidth wide) and the value columns' captions.
CurrencyColumnHeader AddCurrencyColumnHeader(report::Band& header, report::DataSource& headerRows,
                                             double nameWidth, double ownCodeWidth);

// The goods total and the end-value items under the lines.
struct CurrencyGoodsTotal {
    report::Label *qrl_bruttosulycim = nullptr, *qre_bruttosuly = nullptr;
    report::Label *qre_sumnetto = nullptr, *qre_sumafa = nullptr, *QRExpr11 = nullptr;
    report::Band* chb_vege = nullptr;
    report::Label *qrl_forgveg = nullptr, *qrl_forgvegnetto = nullptr;
    report::Label *qrl_forgvegafa = nullptr, *qrl_forgvegbrutto = nullptr;
};

// Into the goods group's footer: the gross weight, the net, VAT and gross totals (the layout
// sets their texts), and the child band of the end-value items, one row per line of its
// columns, which the layout fills with each row's amounts as they print.
CurrencyGoodsTotal AddCurrencyGoodsTotal(report::Band& footer);

// The summary's elements the layouts fill at print time.
struct CurrencySummary {
    report::Label *qrl_fizetendo = nullptr, *qrl_szambetu = nullptr;
    report::Label *qrl_alap = nullptr, *qrl_kulcs = nullptr, *qrl_ado = nullptr;
    report::Label *qrl_alapft = nullptr, *qrl_adoft = nullptr;
    report::Memo *QRMemo1 = nullptr, *QRMemo2 = nullptr;
};

// Into the summary band: the payable amount and its words, the VAT breakdown under its caption
// (breakdownCaption, captionWidth wide), the closing texts and the closing comment. The older
// generation keeps a hidden second memo for its notices (spareMemo).
CurrencySummary AddCurrencySummary(report::Band& summary, report::DataSource& headerRows,
                                   const char* breakdownCaption, double captionWidth,
                                   bool spareMemo);

}  // namespace zerib::printing
