#pragma once

#include <string>
#include <string_view>

#include "core/cashvoucherletters.h"

// The finance items (PENZUGY): one row ties a line of a finance document (PTIPUS, PBIZONYLAT)
// to the commercial document it settles (FTIPUS, FBIZONYLAT). The kinds, marks, line numbers
// and the numbering of finance documents here are the one definition every writer follows.
namespace zerib::core {
class Td;
}

namespace zerib::finance {

// Finance document kinds. Each is an SZ_BIZTIP row whose ELOJEL signs its amounts against the
// settled document.
inline constexpr std::string_view kCashReceipt = "PP+";
inline constexpr std::string_view kCashPayment = "PP-";
inline constexpr std::string_view kBankReceipt = "PB+";
inline constexpr std::string_view kBankPayment = "PB-";
inline constexpr std::string_view kOffsetReceivable = "KO+";
inline constexpr std::string_view kOffsetPayable = "KO-";
inline constexpr std::string_view kWriteOffReceivable = "PL+";
inline constexpr std::string_view kWriteOffPayable = "PL-";
inline constexpr std::string_view kSettlingPlus = "PR+";
inline constexpr std::string_view kSettlingMinus = "PR-";
// The offsetting documents themselves: FORGFEJ types, not kinds of items.
inline constexpr std::string_view kOffsetDocReceivable = "KE+";
inline constexpr std::string_view kOffsetDocPayable = "KE-";
// FTIPUS of the payment that empties a cash desk at its closing.
inline constexpr std::string_view kClosingPaymentType = "XPK";
// An item's exchange rate as its entry shows it, proposed or stored: the four decimals a rate is
// kept with, so that an item is stored at the rate its amounts were converted at and keeps it
// when it is stored again.
inline constexpr const char* kItemRateMask = "###0.####";

// Cancel marks (STORNOJEL): only valid items count in a document's open balance.
inline constexpr std::string_view kValidItem = "N";
inline constexpr std::string_view kCancelledItem = "X";
inline constexpr std::string_view kCancellingItem = "S";

// Counter kinds of the finance documents that have no desk in their kind.
inline constexpr std::string_view kOffsettingCounter = "KGEN";
inline constexpr std::string_view kSettlingCounter = "PRENDEZ";
// Finance document numbers: two year digits and a five-digit counter.
inline constexpr int kFinanceDocNumberWidth = 7;

// The sign (SZ_BIZTIP.ELOJEL) of a kind or document type; 0 without one.
int FinanceSign(core::Td& td, std::string_view Kind);
// The cash kind that settles a document of the type: a receipt where the partner owes
// (TARTOZIK 'I'), else a payment.
std::string CashKindFor(core::Td& td, std::string_view DocType);
// The offsetting kind of a document: "KO+" where the partner owes and the gross is positive,
// or the company owes and it is negative; else "KO-".
std::string OffsettingKindFor(core::Td& td, std::string_view DocType, double Bruttoert);

// Whether the document type is a fixed account (SZ_BIZTIP.FIX 'I'): a cost collector that cash
// and bank items pay without an invoice, whose payment state is not followed.
bool IsFixedAccountType(core::Td& td, std::string_view Kod);

// SZEMETKE of a further line of a cash or bank document against the same settled document:
// the greatest so far + 1, 1 for the first.
int NextFinanceLineNumber(core::Td& td, std::string_view PTipus, std::string_view PBizonylat,
                          std::string_view FTipus, std::string_view FBizonylat);

// The text of a cancelled item: " / STORNÓZVA" appended, cut to the 100 characters of SZOVEG.
std::string CancelledItemText(std::string_view Text);

// Counter kinds: a desk's receipts and payments, a desk's closings.
std::string CashVoucherCounter(std::string_view Desk, std::string_view Kind);
std::string CashClosingCounter(std::string_view Desk);
// The next number of a finance counter, drawn inside the caller's transaction (two year
// digits and five digits); NoDocNumber when none could be drawn.
std::string NextFinanceDocNumber(core::Td& td, std::string_view CounterKind);
// The closing number stored in PZAR: the integer value of the closing's number text, so that
// numbers grow across years.
int ClosingNumber(std::string_view NumberText);
// Marks every cash row of the desk dated up to the closing date that no closing has taken yet
// with the closing's number and date; the number of rows marked. A row dated later is left to
// the closing of its day: the closing takes what its balance counts.
int MarkCashClosing(core::Td& td, std::string_view Desk, int Pzar, std::string_view ZarDatum);

}  // namespace zerib::finance
