#pragma once

#include <string>

#include "core/ui/listpageheader.h"
#include "finance/pbegyenleg.h"
#include "platform/db/query.h"
#include "platform/report/report.h"

namespace zerib::core {
class Td;
}

// "Időszaki banki lista": the bank items of one account over a period, signed (receipts
// positive, payments negative) in the account's currency, with the receipts, payments and
// turnover of the listed items and, when nothing narrows the list, the account's balance
// before and after the period.
namespace zerib::finance {

class TP;

class TQR_PBegyenleg : public report::Report {
  public:
    explicit TQR_PBegyenleg(TP& P);

    // The list's rows; OpenBankList builds its statement.
    db::Query q_penzugy;
    core::ListPageHeader header;

    // What the next run prints: the account, the heading line and whether the balances show.
    void SetRun(const BankAccount& account, const BankListRun& run);

    // The sums of the run so far.
    double SumBevetel = 0;
    double SumKiadas = 0;

  private:
    TP& P_;
    BankAccount account_;
    BankListRun run_;
    std::string mask_;
    report::Label* L_heading;
    report::Label* qrl_nyito;
    report::Label* qrl_zaro;
    report::Label* L_nyito;
    report::Label* L_bevetel;
    report::Label* L_kiadas;
    report::Label* L_forgalom;
    report::Label* L_deviza;
    report::Label* L_zaro;
};

}  // namespace zerib::finance
