/*
 * Turns a request for one cash voucher into printed pages or a preview. The voucher's total is
 * read first and may end the run with a refusal; otherwise its line count goes into a plan, and
 * the plan names the layout and the title of each copy. The constructor registers a callback that
 * captures this object, so the object must live as long as it is registered.
 * InstallCashVoucherPrinting keeps the single instance and lets it go when the application quits.
 */
#include "finance/ui/cashvoucherprinting.h"

#include <QCoreApplication>

#include "core/usermessage.h"
#include "finance/ui/qrpbizbe2.h"
#include "finance/ui/qrpbizbe5.h"
#include "finance/ui/qrpbizki2.h"
#include "finance/ui/qrpbizki5.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reportprinter.h"

namespace zerib::finance {

CashVoucherPrinting::CashVoucherPrinting(core::Td& td)
    : td_(td),
      installation_(printing::CashVoucherServices{
          // The routine needs no entry form: the voucher is read from the database.
          .EnsureEntryForm = [](core::Td&) {},
          .PrintCashVoucher =
              [this](core::Td&, const std::string& PTipus, const std::string& PBizonylat,
                     const std::string& PenztarKod,
                     bool Print) { PrintCashVoucher(PTipus, PBizonylat, PenztarKod, Print); }}) {}

// Members are destroyed in reverse order of declaration, so the registration goes before the
// layouts its callback uses. The layout base is complete here, which the map's unique_ptr needs
// for deleting.
CashVoucherPrinting::~CashVoucherPrinting() = default;

CashVoucherLayoutBase& CashVoucherPrinting::Layout(CashVoucherLayout kind) {
    // A kind asked for the first time gets a null entry in the map, and the reference lets the
    // switch fill that same entry.
    std::unique_ptr<CashVoucherLayoutBase>& layout = layouts_[kind];
    if (!layout) {
        switch (kind) {
            case CashVoucherLayout::ReceiptForm:
                layout = std::make_unique<Tqr_pbizbe5>(td_);
                break;
            case CashVoucherLayout::PaymentForm:
                layout = std::make_unique<Tqr_pbizki5>(td_);
                break;
            case CashVoucherLayout::ReceiptList:
                layout = std::make_unique<Tqr_pbizbe2>(td_);
                break;
            case CashVoucherLayout::PaymentList:
                layout = std::make_unique<Tqr_pbizki2>(td_);
                break;
        }
    }
    return *layout;
}

void CashVoucherPrinting::PrintCashVoucher(const std::string& PTipus, const std::string& PBizonylat,
                                           const std::string& PenztarKod, bool Print) {
    // The refusal is shown from this read; the text OpenVoucher returns further down is not looked
    // at.
    const CashVoucherTotal total = ReadCashVoucherTotal(td_, PTipus, PBizonylat, PenztarKod);
    if (!total.Refusal.empty()) {
        core::showUserMessage(total.Refusal);
        return;
    }
    const CashVoucherPlan plan = PlanCashVoucher(PTipus, total.Lines, Print);
    CashVoucherLayoutBase& layout = Layout(plan.Layout);
    layout.OpenVoucher(PTipus, PBizonylat, PenztarKod);
    // A preview takes the first title alone, so the plan must hold at least one.
    if (!Print) {
        layout.SetRunTitle(plan.Titles.front());
        layout.preview().show(true);
        return;
    }
    // The copies go out as one job, so they stay together at a shared printer.
    report::PreparedReport job;
    for (const std::string& title : plan.Titles) {
        layout.SetRunTitle(title);
        report::PreparedReport run = layout.prepare();
        // Title, page setup and print time come from the first run that yields pages: with two
        // titles of one page each, the job has two pages under the first run's setup.
        if (job.pages.empty()) {
            job.title = run.title;
            job.setup = run.setup;
            job.printedAt = run.printedAt;
        }
        for (report::PreparedPage& page : run.pages) job.pages.push_back(std::move(page));
    }
    layout.printer().printPrepared(job);
}

void InstallCashVoucherPrinting(core::Td& td) {
    static std::unique_ptr<CashVoucherPrinting> printing;
    // The old object must be gone before the new one registers; with a plain assignment its
    // destructor would run after the new registration.
    printing.reset();
    printing = std::make_unique<CashVoucherPrinting>(td);
    // The layouts' queries go before the data module does, which outlives the event loop.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { printing.reset(); });
}

}  // namespace zerib::finance
