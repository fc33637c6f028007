#pragma once

#include <string>

#include "platform/report/datasetsource.h"
#include "platform/report/report.h"

namespace zerib::core {
class Td;
}
namespace zerib::db {
class Query;
}

// "Szállítói rendelés javaslat": the proposal worksheet printed over the form's list, one row
// an article with its buckets, the machine's proposal and the quantity to order.
namespace zerib::orders {

class Tqrszrendjav : public report::Report {
  public:
    Tqrszrendjav(core::Td& td, db::Query& worksheet);

    // The supplier line (code and name), its address line and the group list.
    void SetSupplier(const std::string& supplier, const std::string& address,
                     const std::string& groups);

    report::Image* I_logo;
    report::Label *qrl_keszitette, *qrl_szallito, *qrl_cim, *qrl_csoportok;

  private:
    void beforeReportPrint();

    core::Td& td_;
    report::DatasetSource companyRows_;
};

}  // namespace zerib::orders
