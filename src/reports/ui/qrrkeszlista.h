#pragma once

#include "core/ui/listpageheader.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "reports/rkeszlista.h"

namespace zerib::core {
class Td;
}

namespace zerib::reports {

// The warehouse stock list: one group per warehouse with its total, the articles in two lines
// (code over groups, name over second name, quantities, price over the line's value), the
// number of rows and the grand total at the end.
class Tqrrkeszlista : public report::Report {
  public:
    explicit Tqrrkeszlista(core::Td& td);

    // The form hands it the result statement.
    db::Query q_keszlet;
    core::ListPageHeader header;

    // The price column of the level, and whether the articles print or only the totals.
    void SetOptions(const RkeszlistaPriceColumn& price, bool detailed);

    report::Label* qrl_ar;
    report::DataField* qrdb_ar;
    report::DataField* qrdb_devizanem;
    report::DataField* qrdb_ertek;
    report::ExpressionField* qre_raktarossz;
    report::ExpressionField* qre_osszes;
    report::ExpressionField* qre_tetel;

  private:
    core::Td& td_;
    report::Band* detail_;
};

}  // namespace zerib::reports
