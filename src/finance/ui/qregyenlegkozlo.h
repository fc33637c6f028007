#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/ui/listpageheader.h"
#include "finance/ui/qrfizfel.h"
#include "platform/db/query.h"
#include "platform/report/report.h"

namespace zerib::core {
class Td;
}

// The balance notice on portrait A4, one letter per customer name: the letter head, per
// customer code (under a group) and currency the open invoices with the currency balance,
// the balances of the code and of the customer, at the end the group balance per currency
// and the letter text.
namespace zerib::finance {

class TQR_egyenlegkozlo : public report::Report {
  public:
    explicit TQR_egyenlegkozlo(core::Td& td);

    // "Részletes" prints the invoice lines, "Összesítő" only heads, sentences and balances.
    void SetDetailed(bool detailed);
    // With a group the code bands print and the summary ends with the group's balances.
    void SetGroupBalance(bool enabled, std::vector<std::pair<std::string, double>> balances);

    db::Query q_lista;
    core::ListPageHeader header;
    report::Label* L_REM1;
    report::Memo* M_rizsa;
    report::Memo* L_kodegyenleg;
    report::Memo* L_ugyfelegyenleg;
    report::Memo* L_csopegyenleg;

  private:
    core::Td& td_;
    LetterHeadLabels head_;
    report::Band* titles_;
    report::Band* detail_;
    report::GroupBand* code_;
    report::Band* summary_;
    std::string codeText_;
    // The currency balances of every code under the customer's name.
    std::map<std::string, double> nameBalances_;
};

}  // namespace zerib::finance
