#pragma once

#include <string>
#include <vector>

#include "core/ui/listpageheader.h"
#include "platform/db/query.h"
#include "platform/report/report.h"

namespace zerib::core {
class Td;
}

// "Lista a könyvelésre átadott bizonylatokról": the documents a bookkeeping hand-over just
// took, one line each with the difference between the whole-forint gross and the gross the
// document states, and the total of those differences.
namespace zerib::exchange {

class Tqr_ntaxlista : public report::Report {
  public:
    explicit Tqr_ntaxlista(core::Td& td);

    // The caller replaces the statement before a run; the columns are NAPLOKOD, TIPUS,
    // BIZONYLAT, UGYFELKOD, BRUTTOFT, BRUTTO and NEV. The list closes it after printing.
    db::Query q_lista;
    core::ListPageHeader header;

    // The statement over a hand-over's work table (UGYFELKOD, TIPUS, BIZONYLAT, NAPLOKOD,
    // BRUTTOFT, BRUTTO): the rows joined to their partners, so a row whose customer has no
    // partner row is not listed; by document type and number.
    void ListWorkTable(const std::string& table);
    // Any statement giving those columns.
    void ListStatement(const std::vector<std::string>& lines);

    // The rounding differences of the run so far.
    double SumKerek = 0;

  private:
    core::Td& td_;
    report::Label* L_kerek;
    report::Label* L_sumkerek;
};

}  // namespace zerib::exchange
