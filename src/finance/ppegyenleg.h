#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/amounts.h"
#include "finance/cashdesks.h"

// The cash book: the cash items of one desk, or of every forint desk, over a period, each with
// its receipt or payment in the desk's own currency (PERTEK), grouped by desk with the desk's
// opening balance, turnover and closing balance, and the same in total. The cash entry's
// period list prints on the same layout.
namespace zerib::core {
class Td;
}
namespace zerib::db {
class Query;
}

namespace zerib::finance {

class TP;

inline constexpr const char* kPPegyenlegCaption = "Pénztári egyenleg";
inline constexpr const char* kCashPeriodListTitle = "Időszaki pénztár lista";
inline constexpr const char* kCashBookChooseDeskText =
    "Ha nem az összes pénztár kell, akkor válasszon ki egyet!";
inline constexpr const char* kCashBookNoRightText = core::kCashDeskNoRightText;
inline constexpr const char* kCashBookAllDesksCaption =
    "Összes forintpénztárra vonatkozó összesítő";

// The cash book's statement: the fixed lines, then the condition lines that apply. The
// receipt and payment columns are there for the spreadsheet export.
inline const std::vector<std::string> kCashBookSelectLines{
    "select",
    "cast(case when ptipus = 'PP+' then pertek else 0 end as float) BEVETEL,",
    "cast(case when ptipus = 'PP+' then 0 else pertek end as float) KIADAS,",
    "PTIPUS, PBIZONYLAT,FTIPUS,FBIZONYLAT ,SZAMLASZAM,BANKKOD,TELJKELT",
    ",BIZKELT,DEVIZANEM, ERTEK, PERTEK, SZOVEG,CIMZETT,EV ,STORNOJEL ,PENZTARKOD",
    ",PZAR ,JUZER,UGYFELKOD ,UGYFELNEV ,ATAD ,KTSGHELY",
    "from penzugy where ( ptipus = 'PP+' or ptipus='PP-' )"};
inline constexpr const char* kCashBookFromLine = " and teljkelt >= :datumtol";
inline constexpr const char* kCashBookToLine = " and teljkelt <= :datumig";
inline constexpr const char* kCashBookMikortolLine = " and teljkelt >= :mikortol";
inline constexpr const char* kCashBookDeskLine = " and penztarkod = :penztarkod";
// All desks: the items of the active forint desks, whose amounts are all forints. A forint
// desk is one by core::IsForintCurrency, as the book's opening takes it (CashDesk::IsForint).
inline const std::string kCashBookForintDesksLine =
    " and penztarkod in (select kod from sz_penztar where (aktiv = 'I' or aktiv is null) and " +
    core::ForintCurrencySql("devizanem") + ")";
inline constexpr const char* kCashBookOrderLine = " order by penztarkod, teljkelt, pbizonylat";

// The cash entry's period list of one desk.
inline constexpr const char* kCashPeriodListSelect =
    " select * from penzugy where ( ptipus = 'PP+' or ptipus='PP-' )   ";
inline constexpr const char* kCashPeriodListOrderLine = " order by teljkelt, pbizonylat";

inline constexpr const char* kq_penztar_egy =
    "select kod, nev, devizanem, mikortol from sz_penztar where kod = :kod";

struct CashBookRequest {
    std::string From{};
    std::string To{};
    std::string Desk{};          // empty: every forint desk
    std::string DeskMikortol{};  // the desk's first day, with a desk
};

// Rewrites the query into the cash book of the request and opens it, bounded by the user's
// desk restriction as the desks are offered: a desk the user may not work with is refused
// (core::CashDeskRefusal), and every forint desk is those the user may work with (the own
// desk's items only; refused with kCashBookNoRightText without a desk). The refusal, the query
// left closed; empty when opened.
std::string OpenCashBook(db::Query& query, const core::Td& td, const CashBookRequest& request);
// Rewrites the query into the period list of one desk (to may be empty) and opens it; a desk
// the user may not work with is refused as in the cash book.
std::string OpenCashPeriodList(db::Query& query, const core::Td& td, const std::string& from,
                               const std::string& to, const std::string& desk);

// The parameter line of the cash book: the period and the desk's combo text, or every forint
// desk when deskComboText is empty.
std::string CashBookParamLine(const std::string& from, const std::string& to,
                              const std::string& deskComboText);
// The parameter line of the entry's period list.
std::string CashPeriodListParamLine(const std::string& from, const std::string& to,
                                    const std::string& deskComboText);

// What one cash item adds to the book, in the desk's currency: a receipt ("PP+") or a
// payment (any other kind).
struct CashBookAmounts {
    double Receipt = 0;
    double Payment = 0;
};
CashBookAmounts CashBookItemAmounts(std::string_view Ptipus, double Pertek);

// The figures of a desk's group or of the whole book.
struct CashBookSums {
    double Opening = 0;
    double Receipts = 0;
    double Payments = 0;
    void add(const CashBookAmounts& amounts) {
        Receipts += amounts.Receipt;
        Payments += amounts.Payment;
    }
    double Turnover() const { return Receipts - Payments; }
    double Closing() const { return Opening + Turnover(); }
};

// The book's opening: the desk's balance before the start date, or with no desk the sum of the
// balances of the offered forint desks.
double CashBookOpening(TP& P, const std::vector<CashDesk>& offered, const std::string& desk,
                       const std::string& startDate);

// The desk of the code, whatever its state; empty fields when there is none.
CashDesk CashDeskOf(core::Td& td, std::string_view Kod);

}  // namespace zerib::finance
