#pragma once

#include "platform/report/datasetsource.h"
#include "platform/report/report.h"

namespace zerib::core {
class Td;
}
namespace zerib::db {
class Query;
}

// "Ügyfél törzslista": the selected partners two lines each, A4 portrait, over the list
// form's query.
namespace zerib::masterdata {

class Tqrugyfellista : public report::Report {
  public:
    Tqrugyfellista(core::Td& td, db::Query& partners);

    report::Label* qrl_kivolt;
    report::Image* I_logo;

  private:
    void beforeReportPrint();

    core::Td& td_;
    report::DatasetSource companyRows_;
};

// A text field that prints as its own value, ", " and the value of a second field of the row,
// as the lists print a town with its street.
void JoinWithField(report::DataField& field, std::string secondField);

}  // namespace zerib::masterdata
