#pragma once

#include "platform/db/query.h"
#include "platform/report/datasetsource.h"
#include "printing/ui/documentlayout.h"

namespace zerib::test {

// A small invoice-like layout on the frame, as the counting layouts are built: the logo by
// either sizing rule, the copy block, the long and end texts with the preview lines, the
// unfinished-document label and the credit line; it counts printed copies.
class FrameLayout : public printing::DocumentLayout {
  public:
    FrameLayout(core::Td& td, bool selectsByVersion);

    void QuickRepBeforePrint() override;

    bool configuredLogoSize = false;  // else the fixed-height rule

    db::Query q_forgfej;
    db::Query q_forgsor;
    db::Query q_forgfejduma;

    report::Image* i_logo;
    report::Label* qrl_masolat;
    report::Label* qrl_peldany;
    report::Label* qrl_printpld;
    report::Label* qrl_sumpld;
    report::Label* qrl_nemvegleges;
    report::Label* qrl_program;
    report::Memo* QRMemo1;
    report::Memo* QRMemo2;

  protected:
    void closeQueries() override;

  private:
    report::DatasetSource headerRows_{q_forgfej};
    std::vector<report::Element*> copyBlock_;  // hidden with copy marking off
};

}  // namespace zerib::test
