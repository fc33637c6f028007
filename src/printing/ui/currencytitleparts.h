#pragma once

#include <functional>
#include <string>

#include "platform/report/band.h"
#include "platform/report/datasource.h"
#include "platform/report/element.h"

namespace zerib::core {
struct Td;
}
namespace zerib::db {
class Dataset;
}

// The title band of the foreign-currency invoices, as both generations print it: the seller
// on the left, the buyer on the right, the dates and payment under both.
namespace zerib::printing {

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

}  // namespace zerib::printing
