#pragma once

#include "platform/report/band.h"
#include "platform/report/datasource.h"
#include "platform/report/element.h"

namespace zerib::core {
struct Td;
}

// The lower part of the foreign-currency invoices' title band, as both generations print it.
namespace zerib::printing {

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
