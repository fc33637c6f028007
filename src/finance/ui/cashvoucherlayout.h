#pragma once

#include <memory>
#include <string>

#include "finance/cashvoucherprint.h"
#include "platform/db/query.h"
#include "platform/report/report.h"

namespace zerib::core {
class Td;
}
namespace zerib::report {
class Label;
class ReportPreview;
class ReportPrinter;
}  // namespace zerib::report

// What the four cash voucher layouts share: the voucher's lines in q_penzugy (kind, number and
// desk as parameters), the header texts taken from its first line and its total, and the
// layout's own printer and preview.
namespace zerib::finance {

class CashVoucherLayoutBase : public report::Report {
  public:
    CashVoucherLayoutBase(core::Td& td, CashVoucherLayout kind, std::string title);
    ~CashVoucherLayoutBase() override;

    const CashVoucherLayout Kind;
    db::Query q_penzugy;

    // Opens the voucher's lines and sets the labels from them. A voucher of a desk the user may
    // not print from opens nothing: the refusal (ReadCashVoucherTotal), else empty.
    std::string OpenVoucher(const std::string& PTipus, const std::string& PBizonylat,
                            const std::string& PenztarKod);
    // The title of the next run; the form layouts print their copies' own titles.
    virtual void SetRunTitle(const std::string& runTitle);

    report::ReportPrinter& printer();
    report::ReportPreview& preview();

  protected:
    virtual void fill(const CashVoucherTexts& texts) = 0;
    core::Td& td_;

  private:
    std::unique_ptr<report::ReportPrinter> printer_;
    std::unique_ptr<report::ReportPreview> preview_;
};

// The five-line form: several copies of the voucher on one A4 sheet, each with its title.
class CashVoucherFormLayout : public CashVoucherLayoutBase {
  public:
    CashVoucherFormLayout(core::Td& td, CashVoucherLayout kind, std::string title,
                          const std::vector<std::string>& copyTitles);

  protected:
    void fill(const CashVoucherTexts& texts) override;

  private:
    void addCopy(report::Band& band, int copy, double top, const std::string& copyTitle);
    int copies_;
};

// The list form: one printed line per voucher line, the title set for each run.
class CashVoucherListLayout : public CashVoucherLayoutBase {
  public:
    CashVoucherListLayout(core::Td& td, CashVoucherLayout kind, std::string title);
    void SetRunTitle(const std::string& runTitle) override;

    report::Label* L_cim;

  protected:
    void fill(const CashVoucherTexts& texts) override;
};

}  // namespace zerib::finance
