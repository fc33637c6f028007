#pragma once

#include "platform/db/query.h"
#include "platform/report/datasetsource.h"
#include "printing/ui/documentlayout.h"

namespace zerib::printing {

// The request for quotation sent to a supplier (BBA): the company with its tax number and
// bank account, the supplier, the shipping method and deadline or dots to fill in by hand,
// the articles and quantities without prices, then the long text or the type's end text. It
// prints the version asked for and counts no copies.
class Tqrszajanl : public DocumentLayout {
  public:
    static constexpr const char* ClassName = "Tqrszajanl";
    explicit Tqrszajanl(core::Td& td);

    void QuickRepBeforePrint() override;

    db::Query q_forgfej;
    db::Query q_forgsor;
    db::Query q_forgfejduma;
    db::Query q_szallmod;
    db::Query q_ugyfel;
    db::Query q_banksz;

    report::Image* i_logo;
    report::Label* qrl_szallmodszoveg;
    report::Label* qrl_hataridoszoveg;
    report::Memo* QRMemo1;  // the long text, or the type's end text

  protected:
    void closeQueries() override;

  private:
    void buildHeader();
    void buildTitle();
    void buildLines();

    report::DatasetSource headerRows_{q_forgfej};
    report::DatasetSource supplierRows_{q_ugyfel};
    report::DatasetSource bankRows_{q_banksz};
    report::DatasetSource companyRows_;
};

}  // namespace zerib::printing
