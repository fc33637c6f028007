#pragma once

#include "platform/db/query.h"
#include "platform/report/datasetsource.h"
#include "printing/ui/documentlayout.h"
#include "printing/ui/stockheader.h"

namespace zerib::printing {

// Other stock changes (ME+, ME-): the lines with their net values, titled by the document
// type's name; a cancelling document marked "STORNÓ" with the number it cancels. Counts no
// copies.
class Tqregyeb : public DocumentLayout {
  public:
    static constexpr const char* ClassName = "Tqregyeb";
    explicit Tqregyeb(core::Td& td);

    void QuickRepBeforePrint() override;

    db::Query q_forgfej;
    db::Query q_forgsor;
    db::Query q_sz_biztip;

  protected:
    void closeQueries() override;

  private:
    report::DatasetSource headerRows_{q_forgfej};
    report::DatasetSource companyRows_;
    StockHeader header_;
    double PrintedTotal_ = 0;  // the lines' values as they printed
};

}  // namespace zerib::printing
