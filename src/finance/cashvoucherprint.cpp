/*
 * Chooses the layout and the number of runs of a printed cash voucher, reads its rows and total,
 * and builds its header texts. The line count from ReadCashVoucherTotal is what PlanCashVoucher
 * needs to pick a layout, and the layout in turn fixes the row order in CashVoucherLinesSql.
 * MakeCashVoucherTexts then joins the first row, the total and the layout into the texts. The
 * company texts share the one company dataset of core::Td, opened on first need.
 */
#include "finance/cashvoucherprint.h"

#include "core/altprocwords.h"
#include "core/amounts.h"
#include "core/cashdeskaccess.h"
#include "core/dat.h"
#include "finance/financeitems.h"
#include "platform/db/query.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"

namespace zerib::finance {

namespace {

constexpr const char* kVoucherLinesSelect =
    "select * from PENZUGY where PTIPUS=:qp_ptipus and PBIZONYLAT =:qp_pbizonylat and "
    "PENZTARKOD=:qp_penztarkod";
// coalesce(PERTEK, ERTEK) follows the same choice as ReadCashVoucherLine, so the total agrees with
// the printed rows. The outer coalesce turns the null sum of a voucher without rows into 0.
constexpr const char* kVoucherTotalSql =
    "select count(*) SOROK, coalesce(sum(coalesce(PERTEK, ERTEK)),0) OSSZEG from PENZUGY where "
    "PTIPUS=:qp_ptipus and PBIZONYLAT =:qp_pbizonylat and PENZTARKOD=:qp_penztarkod";

// An open company dataset is used as it stands; only a closed one is opened here, so the texts of
// one voucher don't query the company again.
void openCompany(core::Td& td) {
    if (!td.q_ceg.Active()) core::Td::ReopenQuery(td.q_ceg);
}

}  // namespace

bool IsFormLayout(CashVoucherLayout layout) {
    return layout == CashVoucherLayout::ReceiptForm || layout == CashVoucherLayout::PaymentForm;
}

bool IsReceiptLayout(CashVoucherLayout layout) {
    return layout == CashVoucherLayout::ReceiptForm || layout == CashVoucherLayout::ReceiptList;
}

CashVoucherPlan PlanCashVoucher(std::string_view PTipus, int LineCount, bool Print) {
    const bool receipt = PTipus == kCashReceipt;
    CashVoucherPlan plan;
    // Five lines still go on a form and six go on a list; a voucher without lines takes the form
    // too. Print makes no difference on this branch, since the form runs once either way.
    if (LineCount <= kVoucherFormLines) {
        plan.Layout = receipt ? CashVoucherLayout::ReceiptForm : CashVoucherLayout::PaymentForm;
        plan.Titles = {""};
        return plan;
    }
    plan.Layout = receipt ? CashVoucherLayout::ReceiptList : CashVoucherLayout::PaymentList;
    const std::string title = receipt ? kReceiptTitle : kPaymentTitle;
    if (!Print)
        plan.Titles = {title};
    else if (receipt)
        plan.Titles = {title, title, kCashSlipTitle};
    else
        plan.Titles = {title, title};
    return plan;
}

// The text keeps the markers :qp_ptipus, :qp_pbizonylat and :qp_penztarkod, which the caller must
// bind before opening; the total query uses the same three names.
std::string CashVoucherLinesSql(CashVoucherLayout layout) {
    return std::string(kVoucherLinesSelect) +
           (IsFormLayout(layout) ? " order by SZEMETKE" : " order by szoveg");
}

CashVoucherLine ReadCashVoucherLine(const db::Dataset& row) {
    CashVoucherLine line;
    line.Szoveg = row.FieldByName("SZOVEG").AsString();
    // What went through the desk, in its currency (DEVIZANEM): a line settling a document of
    // another currency holds the document's amount in ERTEK and the desk's in PERTEK.
    line.Ertek = row.FieldByName(row.FieldByName("PERTEK").IsNull() ? "ERTEK" : "PERTEK").AsFloat();
    line.Devizanem = row.FieldByName("DEVIZANEM").AsString();
    line.Fbizonylat = row.FieldByName("FBIZONYLAT").AsString();
    line.Stornojel = row.FieldByName("STORNOJEL").AsString();
    line.Juzer = row.FieldByName("JUZER").AsString();
    line.Penztarkod = row.FieldByName("PENZTARKOD").AsString();
    line.Pbizonylat = row.FieldByName("PBIZONYLAT").AsString();
    line.Teljkelt = row.FieldByName("TELJKELT").AsString();
    line.Cimzett = row.FieldByName("CIMZETT").AsString();
    return line;
}

// The desk's refusal is asked before the query is made. A refused voucher comes back with 0 lines
// just as a missing one does, so Refusal has to be looked at before the count.
CashVoucherTotal ReadCashVoucherTotal(core::Td& td, const std::string& PTipus,
                                      const std::string& PBizonylat,
                                      const std::string& PenztarKod) {
    // A voucher is printed by its number: the desk's rule holds whoever asks for it.
    if (std::string why = core::CashVoucherDeskRefusal(td, PenztarKod); !why.empty())
        return {0, 0, std::move(why)};
    db::Query q(td.db1, "q_penzugyossz");
    q.SQL().SetText(kVoucherTotalSql);
    q.ParamByName("qp_ptipus").SetAsString(PTipus);
    q.ParamByName("qp_pbizonylat").SetAsString(PBizonylat);
    q.ParamByName("qp_penztarkod").SetAsString(PenztarKod);
    q.Open();
    // An aggregate without GROUP BY gives one row even when nothing matches, so the fields are
    // read without an Eof test.
    return {
        static_cast<int>(q.FieldByName("SOROK").AsFloat()), q.FieldByName("OSSZEG").AsFloat(), {}};
}

std::string VoucherCompanyLine(core::Td& td) {
    openCompany(td);
    return text::trim(td.q_ceg.FieldByName("NEV").AsString()) +
           "   Adószám: " + td.q_ceg.FieldByName("ADOSZAM").AsString();
}

bool ShowsAccountColumn(core::Td& td) {
    openCompany(td);
    return text::trim(td.q_ceg.FieldByName("KOD").AsString()) == "VANTU";
}

std::string VoucherAmount(double value) {
    return text::formatFloat(kVoucherAmountMask, value);
}

std::string VoucherNumberLine(const CashVoucherLine& line) {
    return line.Juzer + ":   " + line.Penztarkod + " /    " + line.Pbizonylat;
}

// A receipt gets a whole sentence, a payment only the currency: "EUR" gives "EUR -t" on a payment,
// and forints give "forintot".
std::string VoucherCurrencyPhrase(bool receipt, std::string_view Devizanem) {
    const std::string currency =
        core::IsForintCurrency(Devizanem) ? std::string("forintot") : text::trim(Devizanem) + " -t";
    return receipt ? currency + " az alábbiak szerint kell bevételezni:" : currency;
}

// The blank or valid mark has to be sorted out first, because whatever is left falls through to
// "STORNO", an unknown mark included.
std::string VoucherStornoLabel(std::string_view Stornojel, bool formLayout) {
    const std::string mark = text::trim(Stornojel);
    if (mark.empty() || mark == kValidItem) return "";
    if (formLayout && mark == kCancelledItem) return "STORNOZVA";
    return "STORNO";
}

std::string VoucherTotalInWords(double total, std::string_view Devizanem) {
    return core::AmountToWords(core::IsForintCurrency(Devizanem) ? 0 : 2, total);
}

// Number, date, payee, currency and storno mark come from the first row alone, so the caller needs
// at least one row and one that speaks for the whole voucher. The total is passed in and is not
// added up here.
CashVoucherTexts MakeCashVoucherTexts(const std::string& company, const CashVoucherLine& first,
                                      double total, CashVoucherLayout layout) {
    CashVoucherTexts texts;
    texts.Company = company;
    texts.NumberLine = VoucherNumberLine(first);
    texts.Date = "Kelt: " + first.Teljkelt;
    texts.Payee = first.Cimzett;
    texts.Total = VoucherAmount(total);
    texts.TotalWithCurrency = texts.Total + " " + first.Devizanem;
    texts.Words = VoucherTotalInWords(total, first.Devizanem);
    texts.CurrencyPhrase = VoucherCurrencyPhrase(IsReceiptLayout(layout), first.Devizanem);
    texts.Storno = VoucherStornoLabel(first.Stornojel, IsFormLayout(layout));
    return texts;
}

}  // namespace zerib::finance
