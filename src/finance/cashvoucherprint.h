#pragma once

#include <string>
#include <string_view>
#include <vector>

// The printed cash voucher: which layout a voucher goes on, how many runs it takes, and the
// texts its layouts print (company, number, currency, storno mark, total and its words).
namespace zerib::core {
class Td;
}
namespace zerib::db {
class Dataset;
}

namespace zerib::finance {

// Five lines fit the form layouts; a longer voucher goes on a list layout.
inline constexpr int kVoucherFormLines = 5;
// Amounts of the printed vouchers.
inline constexpr const char* kVoucherAmountMask = "###,###,###,###,##0.###";

enum class CashVoucherLayout {
    ReceiptForm,  // Tqr_pbizbe5: three copies on a sheet
    PaymentForm,  // Tqr_pbizki5: two copies on a sheet
    ReceiptList,  // Tqr_pbizbe2
    PaymentList,  // Tqr_pbizki2
};

bool IsFormLayout(CashVoucherLayout layout);
bool IsReceiptLayout(CashVoucherLayout layout);

// The layout and its runs: one title a run, an empty title keeps the layout's own.
struct CashVoucherPlan {
    CashVoucherLayout Layout = CashVoucherLayout::ReceiptForm;
    std::vector<std::string> Titles;
};
inline constexpr const char* kReceiptTitle = "Bevételi pénztárbizonylat";
inline constexpr const char* kPaymentTitle = "Kiadási pénztárbizonylat";
inline constexpr const char* kCashSlipTitle = "Nyugta";

// A receipt ("PP+") or payment of LineCount lines, printed or previewed. A form layout holds
// its copies on one sheet and runs once; a list layout runs once per copy (a receipt twice as
// receipt and once as cash slip, a payment twice); a preview shows one copy.
CashVoucherPlan PlanCashVoucher(std::string_view PTipus, int LineCount, bool Print);

// The query of a layout's voucher lines (q_penzugy), with its order.
std::string CashVoucherLinesSql(CashVoucherLayout layout);

// One PENZUGY row as the layouts print it.
struct CashVoucherLine {
    std::string Szoveg;
    double Ertek = 0;  // the amount in the desk's currency (PERTEK; ERTEK on a row without it)
    std::string Devizanem;
    std::string Fbizonylat;
    std::string Stornojel;
    std::string Juzer;
    std::string Penztarkod;
    std::string Pbizonylat;
    std::string Teljkelt;
    std::string Cimzett;
};
CashVoucherLine ReadCashVoucherLine(const db::Dataset& row);

// The number of lines of a voucher and the sum of their amounts in the desk's currency. A voucher of a desk the user
// may not print from (core::CashVoucherDeskRefusal) is not read: no lines, and Refusal says why.
struct CashVoucherTotal {
    int Lines = 0;
    double Total = 0;
    std::string Refusal{};
};
CashVoucherTotal ReadCashVoucherTotal(core::Td& td, const std::string& PTipus,
                                      const std::string& PBizonylat, const std::string& PenztarKod);

// The company row in force: its name, " Adószám: " and its tax number; and whether it keeps
// the settled documents' numbers in the account column of payments.
std::string VoucherCompanyLine(core::Td& td);
bool ShowsAccountColumn(core::Td& td);

std::string VoucherAmount(double value);
std::string VoucherNumberLine(const CashVoucherLine& line);
std::string VoucherCurrencyPhrase(bool receipt, std::string_view Devizanem);
// Form layouts tell the cancelling voucher ("S") from the cancelled one ("X"); list layouts
// mark both "STORNO".
std::string VoucherStornoLabel(std::string_view Stornojel, bool formLayout);
// Forints in whole units, other currencies to the cent.
std::string VoucherTotalInWords(double total, std::string_view Devizanem);

// The header texts of a voucher from its first line and its total.
struct CashVoucherTexts {
    std::string Company;
    std::string NumberLine;
    std::string Date;
    std::string Payee;
    std::string Total;
    std::string TotalWithCurrency;
    std::string Words;
    std::string CurrencyPhrase;
    std::string Storno;
};
CashVoucherTexts MakeCashVoucherTexts(const std::string& company, const CashVoucherLine& first,
                                      double total, CashVoucherLayout layout);

}  // namespace zerib::finance
