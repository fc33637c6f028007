#pragma once

#include <string>
#include <string_view>

// The automatic cash voucher: a document paid at the cash desk gets its PENZUGY row of kind
// "PP+" (cash received) or "PP-" (cash paid out) when it is stored, and is marked as paid.
// The desk's lock, which every writer of a desk's cash rows takes, is here too.
namespace zerib::core {

class Td;

// Holds the desk's row (SZ_PENZTAR) for the rest of the caller's transaction. Every unit of
// work that writes or changes a cash row of the desk ("PP+", "PP-" of that PENZTARKOD: this
// voucher, the cash entry's lines, their changes and storno, the closing's emptying payment)
// takes it before it writes, and the desk's closing before it counts the desk: a closing's
// marks then take the rows as its balance counted them (a row committed between its count and
// its marks would be taken by a closing that never counted its amount), and a payment counts
// what the desk holds, one workstation at a time. Whoever comes second waits until the first has
// ended and goes on with what it committed; a wait that ran out of time goes to the caller. A unit
// that settles documents locks them first and the desk after, so that no two wait for each
// other.
void LockCashDesk(Td& td, std::string_view Desk);

// Writes the cash voucher of the document's version (1 for a new document) and sets SZAMLAJEL
// 'T' on every version of it.
//
// The kind follows the type's TARTOZIK ("I": "PP+"); the amount is what the document asks:
// BRUTTO less ELOLEG less the cash discount of SCONTO percent (PayableAfterCashDiscount),
// negated for a cancelling or cancelled document (STORNOJEL "S" or "X"), rounded for payment.
// What the valid finance items settled of the document so far (a voucher of an earlier version
// stored as cash, a bank item, an offsetting; of a later version's predecessors, or of a
// document changed at its own version) is taken off, so the voucher takes only what is open
// (nothing when all is paid, a negative amount when the document now asks less than was paid).
// A cancelling document's voucher is its whole negated amount, unless it is a later version.
// With CEG.BRASOLSPEC "I" the amount stays unrounded and is never negative: a negative one
// turns positive under the other kind. An amount of exactly 0, or of at most 2 forints either
// way, writes nothing and draws no number, so the cash desk's sequence keeps no gap.
//
// ERTEK and DEVIZANEM are the document's. PERTEK is in the desk's currency (SZ_PENZTAR
// DEVIZANEM, blank for forints): equal to ERTEK when the currencies agree (ARFOLYAM left empty);
// else converted through forints at the document's rate, rounded to whole forints on a forint
// desk, divided unrounded by the desk currency's rate on the document's BIZKELT on any other
// desk, with ARFOLYAM the rate used. A desk currency without a rate makes no voucher (below).
//
// CashDesk empty or "*" means the company's CEG.PENZTARKOD. The desk must be one the user may
// work with (MayUseCashDesk), or the company's for a user without a desk of their own: else the
// refusal (CashDeskRefusal) is shown and SilentAbort stops the caller before a number is drawn
// or anything written. The number is GivenNumber when it is not blank, else the next one of the
// desk's receipt or payment counter (desk code + kind); with CEG.KELLBEKI "I" its third
// character becomes "B" ("PP+") or "K" ("PP-") in PENZUGY. TextSuffix follows the type's short
// name in SZOVEG.
//
// VoucherNumber is the number as given or drawn (without the letter) once the voucher is
// written, NoDocNumber ("-1") when nothing was written.
//
// Voucher and paid mark are one unit inside the caller's transaction (a savepoint), or in a
// transaction of their own; the desk is held (LockCashDesk) from before the number is drawn
// until that transaction ends. When they cannot be written, or no number can be drawn, nothing
// of them stays (the drawn number goes back too): the error goes to the error handler, the
// user is told which voucher could not be made, and SilentAbort stops the caller, so that a
// paid document is never stored without its voucher. Errors while reading the document pass
// to the caller as they are.
void CreateDocCashVoucher(Td& td, std::string_view DocType, std::string_view DocNumber,
                          std::string_view CashDesk, std::string_view GivenNumber,
                          std::string_view TextSuffix, std::string& VoucherNumber, int Version = 1);

}  // namespace zerib::core
