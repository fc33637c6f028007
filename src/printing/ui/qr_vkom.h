#pragma once

#include "platform/db/query.h"
#include "platform/report/datasetsource.h"
#include "printing/ui/documentlayout.h"

namespace zerib::printing {

// The picking list of a picking document (EBF), also handed to the customer as a simple
// delivery note: the lines by article group with large quantities and a dotted column for the
// corrected quantity, the weight and volume totals. No logo, company block or copy marking.
// Its title and fields keep their last values between uses: the transfer list previews under
// the title the last print left. Every printed copy counts on the printed version only.
class Tqrvkom : public DocumentLayout {
  public:
    static constexpr const char* ClassName = "Tqrvkom";
    explicit Tqrvkom(core::Td& td);

    void QuickRepBeforePrint() override;
    // Also called directly after a confirmed dot-matrix print, without a run.
    void QuickRepAfterPrint() override;

    db::Query q_forgfej;
    db::Query q_forgsor;

    double WeightTotal = 0;  // gross weight of the lines printed so far

    report::Label* qrl_szallitani;
    report::DataField* qrdb_szallitani;
    report::Memo* m_komment;
    report::Band* ChildBand1;  // the comment, first page only
    report::Band* ColumnHeaderBand1;
    report::Label* qrl_afasar;
    report::Label* qrl_ft;
    report::ExpressionField* qre_bruttoar;
    report::Label* qrl_bruttoertek;
    report::DataField* qrdb_brutto;
    report::Label* qrl_suly;
    report::Label* qrl_sulyertek;

  protected:
    void closeQueries() override;

  private:
    report::DatasetSource headerRows_{q_forgfej};
};

}  // namespace zerib::printing
