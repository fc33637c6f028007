#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/amounts.h"
#include "core/docentry.h"
#include "core/stornolinks.h"
#include "core/worktable.h"

// Late-payment interest: the customer invoices paid in full but after their due date, each
// with the interest of its late days on what was still unpaid each day, at the yearly base
// rate of every calendar half-year the delay touches. Nothing is booked; the list lives in a
// per-user work table that the layout and the export read back.
namespace zerib::core {
class Td;
}

namespace zerib::finance {

inline constexpr const char* kKkamatCaption = "Késedelmi kamat számítás";
inline constexpr const char* kKkamatWorkTablePrefix = "TMP_";
inline constexpr const char* kKkamatNothingToPrint = " Nincs mit nyomtatni ";
// A date left empty in the parameter line.
inline constexpr const char* kKkamatNoDate = "    .  .  ";

// The base rate in force on a day: the newest row starting on it or before.
inline constexpr const char* kKkamat_q_kamat =
    "SELECT ALAPKAMAT FROM SZ_KAMAT WHERE TOL <= :tol ORDER BY TOL desc";
// The valid payments of an invoice by day, each as the amount it settled.
inline constexpr const char* kKkamat_q_payments =
    "SELECT P.TELJKELT, SUM(S.ELOJEL * (P.ERTEK + COALESCE(P.SCONTO, 0))) FROM PENZUGY P JOIN "
    "SZ_BIZTIP S ON S.KOD = P.PTIPUS WHERE P.STORNOJEL = 'N' AND P.FTIPUS = :tipus AND "
    "P.FBIZONYLAT = :bizonylat GROUP BY P.TELJKELT ORDER BY P.TELJKELT";
// The late-paid invoices: customer-side debit documents settled in full ("T") with their last
// payment after the due date, of types paid through the cash desk, the bank or offsetting, no
// fixed account, not cancelled, active and not excluded from balances. The lines below are
// added for each parameter given.
inline constexpr const char* kKkamatFillColumns =
    "(UGYFELKOD,UGYFELNEV,TIPUS,BIZONYLAT,TELJKELT,FIZHATIDO,BRUTTOERT,SCONTO,ELOLEG,DEVIZANEM,"
    "PAROSKELT,SZAMLAKELT) ";
inline const std::vector<std::string> kKkamat_q_fill{
    "SELECT forgfej.ugyfelkod, forgfej.ugyfelnev, forgfej.tipus, forgfej.bizonylat,",
    // The interest runs on what the invoice asked to be paid.
    " forgfej.teljkelt, forgfej.fizhatido, " + core::AskedGrossSql("forgfej") +
        ", forgfej.sconto, forgfej.eloleg,",
    " forgfej.devizanem, forgfej.paroskelt, forgfej.szamlakelt",
    " from forgfej, sz_biztip where " + core::PartnerSideCondition("sz_biztip", "forgfej", false),
    " and ( forgfej.tilosap is null or forgfej.tilosap='' )",
    " and sz_biztip.tartozik='I'",
    " and ( forgfej.szamlajel='T' and forgfej.paroskelt > forgfej.fizhatido )",
    " and ( sz_biztip.PVALASZT='I' or sz_biztip.BVALASZT='I' or sz_biztip.KVALASZT='I' )",
    " and ( sz_biztip.fix = 'N' or sz_biztip.fix is null )",
    " and sz_biztip.kod=forgfej.tipus",
    " and forgfej.stornojel='N'",
    " and ( forgfej.aktiv ='I' or forgfej.aktiv is null or forgfej.aktiv = '' )",
    // A document still in entry at a desk is none of the partner's invoices yet.
    " and " + core::StoredNumberCondition("forgfej.bizonylat")};
inline constexpr const char* kKkamatInvoiceFrom = " and forgfej.szamlakelt >= :szlakelttol";
inline constexpr const char* kKkamatInvoiceTo = " and forgfej.szamlakelt <= :szlakeltig";
inline constexpr const char* kKkamatDueFrom = " and forgfej.fizhatido >= :fizhattol";
inline constexpr const char* kKkamatDueTo = " and forgfej.fizhatido <= :fizhatig";
// The invoice's customer or its payer.
inline constexpr const char* kKkamatCustomer =
    " and ( forgfej.ugyfelkod = :ugyfelkod or forgfej.ugyfelkod2 = :ugyfelkod )";

// The first and last day of the calendar half-year of a "yyyy.mm.dd" date.
struct HalfYear {
    std::string First;
    std::string Last;
};
HalfYear FelevHatarai(std::string_view date);

// The yearly base rate in percent of the half-year starting on the day given.
using KkamatRateOf = std::function<double(const std::string& halfYearFirstDay)>;

// The late days: after the due date up to and including the payment date; 0 when the payment
// is not after the due date or a date is not one.
int KkamatLateDays(std::string_view paid, std::string_view due);

// A payment on an invoice: its date and the amount it settled.
struct KkamatPayment {
    std::string Date;
    double Amount = 0;
};

// The interest of one invoice as a whole amount: each late day (after the due date, up to the
// last payment) the amount still unpaid that day times the yearly rate of its half-year / 365,
// added up and rounded once half away from zero. A payment counts as unpaid on its own day;
// what is paid by the due date earns nothing.
std::int64_t LateInterest(std::string_view due, double owed, std::vector<KkamatPayment> payments,
                          const KkamatRateOf& rateOf);
// The interest of an invoice paid in full on one day.
std::int64_t KesedelmiKamatSzamitas(std::string_view paid, std::string_view due, double gross,
                                    const KkamatRateOf& rateOf);

// The rates of SZ_KAMAT; a half-year before the first row counts 0.
KkamatRateOf KkamatRatesOf(core::Td& td);

// The parameters as the form holds them.
struct KkamatParams {
    std::string Threshold = "10";
    std::string InvoiceFrom, InvoiceTo;  // SZAMLAKELT
    std::string DueFrom, DueTo;          // FIZHATIDO
    std::string Customer;
    bool operator==(const KkamatParams&) const = default;
};

// The threshold: a whole number, negatives as 0; anything else 0.
int KkamatThreshold(std::string_view text);

// The parameter line of the list's page header.
std::string KkamatParamsText(const KkamatParams& params);

// The columns of the work table, in their order.
std::vector<core::WorkTableColumn> KkamatColumns(core::Td& td);

struct KkamatOutcome {
    bool Rebuilt = false;
    int Rows = 0;  // rows in the work table
};

// The list over the data module: keeps its work table and the last run's parameters while
// the form lives.
class LateInterestList {
  public:
    explicit LateInterestList(core::Td& td);

    // Builds the list unless the parameters (trimmed, threshold as counted) are the last
    // run's; emptying, filling and the interest of every row are one transaction.
    KkamatOutcome Build(const KkamatParams& params);

    // Empty before the first build.
    const std::string& WorkTable() const;
    // The read-back of the layout and the store: by customer name, code and currency.
    std::vector<std::string> ReportLines() const;

  private:
    core::Td& td_;
    std::optional<core::ReportWorkTable> table_;
    std::optional<KkamatParams> last_;
};

}  // namespace zerib::finance
