#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/ui/listpageheader.h"
#include "platform/db/query.h"
#include "platform/report/report.h"

namespace zerib::core {
class Td;
}

// The payment reminder on portrait A4, one letter per customer name and code: the letter
// head of both parties, the open invoices with their payments and what is owed, the
// customer's totals and the reminder text.
namespace zerib::finance {

// The head of a customer letter: the own company and the customer of the current row, their
// addresses, bank accounts and tax numbers.
class LetterHeadLabels {
  public:
    LetterHeadLabels(report::Band& band, double top);
    // Fills the customer's side for the code (the own side from the company row).
    void Fill(core::Td& td, const std::string& customerCode);
    // The customer's name line (the notice shows the code before it).
    report::Label* vevo;
    report::Label* L_szamlaszam;

  private:
    struct Party {
        report::Label *nev, *irszam, *varos, *utca, *szamlaszam, *adoszam;
    } own_{}, customer_{};
};

class TQR_fizfel : public report::Report {
  public:
    explicit TQR_fizfel(core::Td& td);

    db::Query q_lista;
    core::ListPageHeader header;
    report::Memo* M_CIM;
    report::Label* L_egyeb;
    report::Label* L_REM1;
    report::Memo* M_rizsa;
    // The built-in letter text of the run; "fizfel.txt" beside the program replaces it.
    std::vector<std::string> letterText;

  private:
    core::Td& td_;
    LetterHeadLabels head_;
    // The letter's totals of BEVETEL and KIADAS per currency.
    std::map<std::string, std::pair<double, double>> totals_;
};

}  // namespace zerib::finance
