#pragma once

#include <string>
#include <vector>

#include "finance/cashdesks.h"

// The cash-desk turnover: the receipts ("PP+") and payments ("PP-") of one desk narrowed by
// period, cashier, customer and voucher-number ranges (a receipt range narrows only the
// receipts, a payment range only the payments), each in the desk's own currency. Cancelled
// vouchers and their cancelling vouchers are both listed.
namespace zerib::core {
class Td;
}
namespace zerib::db {
class Query;
}

namespace zerib::finance {

inline constexpr const char* kPenztarliCaption = "Pénztári forgalom";

inline const std::vector<std::string> kPenztarliSelectLines{
    "select",
    "PTIPUS, PBIZONYLAT,FTIPUS,FBIZONYLAT ,SZAMLASZAM,BANKKOD,TELJKELT",
    ",BIZKELT,DEVIZANEM, ERTEK, PERTEK, SZOVEG,CIMZETT,EV ,STORNOJEL ,PENZTARKOD",
    ",PZAR ,JUZER,UGYFELKOD ,UGYFELNEV,",
    "cast(case when ptipus = 'PP+' then pertek else 0 end as float) BEVETEL,",
    "cast(case when ptipus = 'PP+' then 0 else pertek end as float) KIADAS",
    "from penzugy where ( ptipus = 'PP+' or ptipus='PP-' )"};
inline constexpr const char* kPenztarliMikortolLine = " and teljkelt >= :mikortol";
inline constexpr const char* kPenztarliFromLine = " and teljkelt >= :datumtol";
inline constexpr const char* kPenztarliToLine = " and teljkelt <= :datumig";
inline constexpr const char* kPenztarliDeskLine = " and penztarkod = :penztarkod";
inline constexpr const char* kPenztarliCashierLine = " and juzer = :juzer";
inline constexpr const char* kPenztarliCustomerLine = " and ugyfelkod = :ugyfelkod";
inline constexpr const char* kPenztarliReceiptFromLine =
    " and ( ( PTIPUS='PP-' ) or ( PTIPUS='PP+' and PBIZONYLAT >= :bevtol ) )";
inline constexpr const char* kPenztarliReceiptToLine =
    " and ( ( PTIPUS='PP-' ) or ( PTIPUS='PP+' and PBIZONYLAT <= :bevig ) )";
inline constexpr const char* kPenztarliPaymentFromLine =
    " and ( ( PTIPUS='PP+' ) or ( PTIPUS='PP-' and PBIZONYLAT >= :kitol ) )";
inline constexpr const char* kPenztarliPaymentToLine =
    " and ( ( PTIPUS='PP+' ) or ( PTIPUS='PP-' and PBIZONYLAT <= :kiig ) )";
inline constexpr const char* kPenztarliOrderLine = " order by penztarkod, teljkelt ,pbizonylat ";

struct TurnoverFilter {
    std::string From, To, Cashier, Customer;
    std::string ReceiptFrom, ReceiptTo, PaymentFrom, PaymentTo;
};
// Trims the texts and upper-cases the cashier and the voucher numbers, as the form reads them.
TurnoverFilter NormalisedTurnoverFilter(TurnoverFilter filter);

// The heading line of the list.
std::string TurnoverHeading(const TurnoverFilter& filter, const std::string& deskName);

// Rewrites the query into the desk's turnover of the filter and opens it. A desk the user may
// not work with is refused (core::CashDeskRefusal), the query left closed: the refusal, else
// empty.
std::string OpenCashTurnover(db::Query& q, const core::Td& td, const TurnoverFilter& filter,
                             const CashDesk& desk);

}  // namespace zerib::finance
