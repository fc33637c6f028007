#pragma once

#include "platform/report/datasetsource.h"
#include "platform/report/report.h"

namespace zerib::core {
class Td;
}
namespace zerib::db {
class Query;
}

// Envelopes of 162 x 115 mm, one partner a page: the own company as sender at the top left,
// the partner's address from the middle.
namespace zerib::masterdata {

// Where the addressee's name starts: the block's left, or further left so that a long name
// still ends 10 pixels inside the band.
double EnvelopeNameLeft(double bandWidth, double nameWidth);

class Tqrugyfelboritek : public report::Report {
  public:
    Tqrugyfelboritek(core::Td& td, db::Query& partners);

    report::DataField* qrdb_nev;

  private:
    void beforeDetailPrint(report::Band& band);

    core::Td& td_;
    report::DatasetSource companyRows_;
};

}  // namespace zerib::masterdata
