#pragma once

#include <string>

#include "platform/db/query.h"
#include "platform/report/datasetsource.h"
#include "printing/eszamlad.h"
#include "printing/ui/documentlayout.h"
#include "printing/ui/invoiceparts.h"
#include "printing/ui/layoutparts.h"

namespace zerib::printing {

// What tells the advance layouts apart in their common bands.
struct AdvanceVariant {
    const char* title = "ELŐLEG SZÁMLA";
    const char* subtitle = "";
    const char* numberCaption = "Számla száma:";
    const char* numberField = "SZAMLASZAM";
    const char* supplierCaption = "Szállító:";
    const char* buyerCaption = "Vevő:";
    // The customer's second name; his tax number and customer code.
    bool buyerSecondName = true;
    bool buyerDetails = true;
    // "Devizanem:" and "Árfolyam:" with this mask; none when empty.
    const char* exchangeRateMask = "";
    const char* voucherCaption = "Bevételi pénztárbizonylat:";
    CopyMarking copyMarking = CopyMarking::PrintCopiesSwitch;
    // The header's bank account before the company's.
    bool headerBankAccount = true;
};

// The frame of the advance invoice, refund, payment request and deposit layouts: the page
// header with the logo, the storno and copy marks and the draft mark; the supplier and
// customer blocks with the fax rule and the payment block; the comment band. Its run reads
// the header row, the payment method, the cash voucher, the company row in force on the
// document's date and the bank account. Counts printed copies on every version.
class AdvanceLayout : public DocumentLayout {
  public:
    db::Query q_forgfej;
    db::Query q_fizmod;
    db::Query q_penzugy;
    db::Query q_ceg;
    db::Query q_sz_banksz;

    // The run's amount sign.
    std::string Sign;

  protected:
    AdvanceLayout(core::Td& td, std::string className, AdvanceVariant variant);

    // Opens the header and its rows, then sets up the common bands.
    void openAndSetUpFrame();
    void closeQueries() override;

    std::string headerText(std::string_view field) const;
    double headerNumber(std::string_view field) const;
    bool isStorno() const { return headerText("STORNOJEL") == "S"; }

    report::DatasetSource headerRows_{q_forgfej};

  private:
    void buildPageHeader();
    void buildTitleBand();
    void setUpFrame();

    AdvanceVariant variant_;
    report::Image* i_logo;
    report::Label *qrl_storno, *qrl_masolat, *qrl_nemvegleges;
    AdvanceNumberColumn number_;
    AdvanceSellerBlock seller_;
    AdvanceVoucherLine voucher_;
    report::Band* ChildBand1;

    report::DatasetSource companyRows_{q_ceg};
    report::DatasetSource payModeRows_{q_fizmod};
    report::DatasetSource voucherRows_{q_penzugy};
    report::DatasetSource bankRows_{q_sz_banksz};
};

}  // namespace zerib::printing
