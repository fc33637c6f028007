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
// took, one line each with its whole-forint gross and the difference between that and the gross
// the document states, and the totals of both as printed.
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

    // The rounding differences of the run so far, and the whole-forint gross figures printed.
    double SumKerek = 0;
    double SumBrutto = 0;

  private:
    core::Td& td_;
    report::Label* L_kerek;
    report::Label* L_sumkerek;
    report::Label* L_sumbrutto;
};

}  // namespace zerib::exchange
