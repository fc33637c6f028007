#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/codetables.h"
#include "finance/cashdesks.h"

// Cash closing: every cash item of a desk that no closing has taken yet gets the desk's next
// closing number and the closing date, an optional payment empties the desk down to what the
// user keeps there, and the closing list shows the items of one closing with the desk's
// balance before it. The closing is one transaction: it either takes its items, its number and
// its payment together or leaves the desk as it was.
namespace zerib::core {
class Td;
}
namespace zerib::db {
class Query;
}

namespace zerib::finance {

class TP;

// ---- statements ----
inline constexpr const char* kQ_elozozaras =
    "select MAX(ZARDATUM) ZARDATUM , MAX(PZAR) PZAR from penzugy Where (PTIPUS ='PP+' or "
    "PTIPUS='PP-') and PENZTARKOD= :PENZTARKOD";
inline constexpr const char* kQ_zarhato =
    "select count(*) DB from penzugy where ( ptipus='PP-' or ptipus='PP+' ) and penztarkod= "
    ":penztarkod and ( zardatum='' or zardatum is null ) and teljkelt <= :zardatum";
inline constexpr const char* kqi_penztar =
    "INSERT INTO PENZUGY (PTIPUS, PBIZONYLAT, FTIPUS, FBIZONYLAT, SZEMETKE, SZAMLASZAM, BANKKOD, "
    "TELJKELT, BIZKELT, ZARDATUM, DEVIZANEM, ERTEK, PERTEK, ARFOLYAM, SZOVEG, CIMZETT, EV, "
    "STORNOJEL, PENZTARKOD, PZAR, JUZER, UGYFELKOD, UGYFELNEV, ATAD, KTSGHELY, SCONTO, ALAPBIZ) "
    "VALUES (:PTIPUS, :PBIZONYLAT, :FTIPUS, :FBIZONYLAT, 1, '-', '', :ZARDATUM, :ZARDATUM, "
    ":ZARDATUM, :DEVIZANEM, :ERTEK, :ERTEK, 1, :SZOVEG, '', :EV, 'N', :PENZTARKOD, :PZAR, :JUZER, "
    "'', '', 0, '', 0, '')";
// The documents the closing's items settle, each by its active version only, so that a
// document of several versions counts once in the VAT totals.
inline constexpr const char* kq_forg =
    "select forgfej.NETTOFT, FORGFEJ.BRUTTOFT, FORGFEJ.BRUTTO, FORGFEJ.BRUTTOERT, FORGFEJ.TIPUS, "
    "FORGFEJ.DEVIZANEM, penzugy.PTIPUS, penzugy.ERTEK from "
    "forgfej, penzugy where forgfej.tipus = penzugy.ftipus and forgfej.bizonylat = "
    "penzugy.fbizonylat and coalesce(forgfej.aktiv, '') in ('I', '') and penzugy.zardatum = "
    ":ZARDATUM and penzugy.penztarkod = :PENZTARKOD and penzugy.pzar = :PZAR";
inline constexpr const char* kq_vanzaras =
    "select ZARDATUM from penzugy where ( ptipus='PP-' or ptipus='PP+' ) and penztarkod= "
    ":penztarkod and pzar = :PZAR";
// The items of one closing, as the closing list prints them.
inline constexpr const char* kq_zarlista =
    "select * from penzugy where ( ptipus = 'PP+' or ptipus = 'PP-' ) and PZAR = :pzar and "
    "ZARDATUM = :zardatum and penztarkod = :penztarkod order by teljkelt, pbizonylat, penztarkod";

// ---- messages and questions ----
inline constexpr const char* kChooseDeskMessage = "Válassza ki a pénztárat ! ";
inline constexpr const char* kNothingToCloseMessage = "Nincs lezárandó pénztárbizonylat .";
inline constexpr const char* kNoEmptyingQuestion =
    "Nincs kipipálva a \"kiadási pénztárbizonylat készítése\" opció !\r Ennek ellenére "
    "folytatja a zárást?";
inline constexpr const char* kKeepAmountMessage =
    "Adja meg, hogy mennyi pénz maradjon a pénztárban.";
inline constexpr const char* kKeepTooMuchMessage =
    "Az aktuáis egyenlegnél több pénzt nem vehet ki a pénztárból ";
inline constexpr const char* kStartClosingQuestion = "Indulhat a zárás?";
// Refusals of the closing itself, which reads the desk again under its lock.
inline constexpr const char* kClosedMeanwhileMessage =
    "A pénztárat közben lezárták, ez a zárás nem készült el.";
inline constexpr const char* kPrintPaymentQuestion = "Kinyomtatja a kiadási pénztárbizonylatot?";
inline constexpr const char* kNothingToPrintMessage = " Nincs mit nyomtatni ";
inline constexpr const char* kReprintNeedsMessage =
    "Adja meg a pénztárkódot és a zárás sorszámát !";
inline constexpr const char* kNoSuchClosingMessage = "A megadott sorszámmal nem történt zárás!";
inline constexpr const char* kClosingText = "Pénztár zárás";
inline constexpr const char* kClosingListTitle = "Pénztár Zárás";

// The desk's balance as the closing shows it.
inline constexpr const char* kDeskBalanceMask = "###,###,###,###,##0.###";

// ---- the desk ----
// The desk of that code when the user may close it (the desks the cash entry offers).
std::optional<CashDesk> ClosableDesk(core::Td& td, std::string_view Kod);
// The filter of the desk pick: the desks the user may close, by bound codes; a filter that
// finds nothing when there are none.
core::PickFilter ClosableDeskFilter(core::Td& td);

struct ClosingDeskState {
    double Balance = 0;        // every item dated up to the closing day
    std::string LastDate{};    // the last closing's date, trimmed
    std::string LastNumber{};  // the last closing's number; empty before the first
};
// The desk's balance in its own currency through ClosingDate and its last closing.
ClosingDeskState ReadClosingDeskState(TP& P, const CashDesk& desk, std::string_view ClosingDate);
// The desk's items dated up to ClosingDate that no closing has taken yet: what its closing
// takes.
int UnclosedCashItems(core::Td& td, std::string_view Desk, std::string_view ClosingDate);

// What the user asked to keep in the desk: nullopt and the message when the amount is not a
// number or exceeds the balance.
struct KeepAmountCheck {
    std::optional<double> Keep;
    std::string Message;
};
KeepAmountCheck CheckKeepAmount(std::string_view Text, double Balance);
// The closing's refusal when the desk holds less than the amount to keep: what it holds now.
std::string KeepAboveBalanceMessage(double Balance);

struct ClosingResult {
    int Number = 0;               // the closing number stored in PZAR
    int Marked = 0;               // the items it took, the emptying payment not counted
    std::string PaymentNumber{};  // the emptying payment's number; empty without one
};
// The closing of the desk on ClosingDate: draws the closing number, marks every unclosed cash
// item of the desk dated up to ClosingDate (the items its balance counts; a later one is left
// to the closing of its day) and, when Keep is given and below the balance, writes the
// payment ("PP-", FTIPUS "XPK") of the balance less Keep in the desk's currency into the same
// closing. One transaction. Other workstations may have paid from the desk or closed it since
// Read (the state the user saw) was read: the desk's row is locked first, as every writer of
// the desk's cash rows locks it (core::LockCashDesk), and its balance and last closing are read
// again under the lock; the payment empties what the desk holds now, and the marks take the
// rows as that balance counted them: none written or changed by another workstation meanwhile.
// A desk closed since Read (its last closing is another), or holding less than Keep now, is
// refused: nullopt, nothing written, and Refusal says why
// (kClosedMeanwhileMessage, KeepAboveBalanceMessage); so is a desk the user may not work with
// (core::CashDeskRefusal). nullopt without a refusal when no number
// could be drawn, nothing written then either.
std::optional<ClosingResult> CloseCashDesk(TP& P, const CashDesk& desk,
                                           std::string_view ClosingDate,
                                           const ClosingDeskState& Read, std::optional<double> Keep,
                                           std::string* Refusal = nullptr);

// ---- the closing list ----
// The number typed for a reprint: its integer value, -1 when it is not one.
int ReprintNumber(std::string_view Text);
// The date of the desk's closing of that number; nullopt when there was none. A closing of a
// desk the user may not work with is not looked for: nullopt, and Refusal says why
// (core::CashDeskRefusal).
std::optional<std::string> ClosingDate(core::Td& td, std::string_view Desk, int Number,
                                       std::string* Refusal = nullptr);

struct ClosingVat {
    double Net = 0;
    double Vat = 0;
    double Gross = 0;
};
// The VAT totals of the documents the closing's items settle, in whole forints: a receipt
// adds the document's net and gross with the sign of the item's amount, a payment subtracts,
// each by the share of what the document asks that the item pays: a document paid in parts
// counts once over its items, and a part paid counts as that part.
ClosingVat ClosingVatTotals(core::Td& td, std::string_view Desk, int Number,
                            std::string_view ClosingDate);

// The parameter line of the list.
std::string ClosingListParams(std::string_view ClosingDate, int Number, std::string_view DeskName);
// Opens the items of one closing on the list's query. A desk the user may not work with is
// refused (core::CashDeskRefusal), the query left closed: the refusal, else empty.
std::string OpenClosingList(db::Query& q, const core::Td& td, std::string_view Desk, int Number,
                            std::string_view ClosingDate);
// The voucher number as the list prints it: a cancelled or cancelling item with " /" and its
// mark.
std::string ClosingListNumber(std::string_view Pbizonylat, std::string_view Stornojel);

}  // namespace zerib::finance
