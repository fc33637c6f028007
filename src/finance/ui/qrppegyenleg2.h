#pragma once

#include <string>

#include "core/ui/listpageheader.h"
#include "finance/pzar.h"
#include "platform/db/query.h"
#include "platform/report/report.h"

namespace zerib::core {
class Td;
}

// "Pénztár Zárás": the items of one closing of a cash desk, receipts and payments in the
// desk's currency, with the desk's balance before the closing, its turnover and its balance
// after it, and the VAT totals of the documents paid through it when they are asked for.
namespace zerib::finance {

class TP;

class TQR_PPegyenleg2 : public report::Report {
  public:
    explicit TQR_PPegyenleg2(TP& P);

    // Opens the closing's items; the run shows them. VatBand off leaves the VAT totals out. A
    // desk the user may not work with opens nothing: the refusal (OpenClosingList), else empty.
    std::string SetClosing(const CashDesk& desk, int Number, const std::string& ClosingDate);
    bool VatBand = false;
    ClosingVat Vat;

    db::Query q_penzugy;
    core::ListPageHeader header;

    // The sums of the run so far.
    double SumBevetel = 0;
    double SumKiadas = 0;

  private:
    TP& P_;
    CashDesk desk_;
    int number_ = 0;
    report::Label* L_hivparam;
    report::Label* L_bevetel;
    report::Label* L_kiadas;
    report::Label* L_sumbevetel;
    report::Label* L_sumkiadas;
    report::Label* L_nyito;
    report::Label* L_forgalom;
    report::Label* L_zaro;
    report::Band* vatBand_;
    report::Label* L_afaalap;
    report::Label* L_afaertek;
    report::Label* L_afabrutto;
};

}  // namespace zerib::finance
