#pragma once

#include <string>
#include <vector>

// What a storno must do about the documents linked to the one it cancels, so that after the
// document and its storno every figure and mark stands as if neither had been stored.
namespace zerib::core {

class Td;

// Holds every version of the document's header for the caller's transaction: a storno of it and
// a correction or return made from it, stored by two workstations at once, wait for each other,
// and the one that comes second reads (read committed) what the first stored. A wait for a
// transaction that has ended is tried again; one that ran out of time goes to the caller.
void LockDocumentHeaders(Td& td, const std::string& DocType, const std::string& DocNumber);

// Why the document may not be cancelled now: a correcting invoice or a return of it that is
// not cancelled still stands on it, or (an advance invoice) a final invoice that deducts it or a
// refund that paid it back, and cancelling it first would leave that one standing against
// nothing (its VAT with no invoice, its goods counted twice, an advance deducted or paid back
// that no longer exists). The message names the documents to cancel first; empty when nothing
// stands in the way. The storno reads it again inside its transaction, under
// LockDocumentHeaders.
std::string StornoLinkRefusal(Td& td, const std::string& DocType, const std::string& DocNumber);

// A document that stands on another and changes what the partner owes on it: a correcting
// invoice of it (its own type) or a return of it (the type's pair). Owes: its type's TARTOZIK
// is "I", so its open balance is owed by the partner; else owed to him.
struct StandingLink {
    std::string Type, Number;
    bool Owes = true;
};
// The correcting invoices, then the returns, that stand on the document (not cancelled, in
// force), by number.
std::vector<StandingLink> StandingCorrectionsAndReturns(Td& td, const std::string& DocType,
                                                        const std::string& DocNumber);

// Why the document may get no new version now: a correcting invoice or a return of it that is
// not cancelled still stands on it and refers to its lines, which the new version would
// replace (the correction's reversals and the return's quantities then stand against lines
// that are gone). The message names the documents to cancel first; empty when nothing stands
// in the way.
std::string NewVersionLinkRefusal(Td& td, const std::string& DocType, const std::string& DocNumber);

// The fate (SORS) of a document version given back in force by the storno of what was made of
// it: it is free to be made into another document again.
inline constexpr const char* kGivenBackFate = "Visszaaktiválva";

// The documents it was made from that the store retired for it (AKTIV 'N', SORS "-> type
// number") and that feed an order, reservation or goods-received counter (SZ_RENDELT,
// V_RENDELT, FOGLALVA, IDEGEN): orders and reservations whose remainder lives on as their next
// version, and supplier delivery notes an invoice took over. The storno gives each back as it
// was before: the retired version in force again with its lines (SORS kGivenBackFate, the link
// column naming the cancelled document emptied), the remainder version made from it gone. A
// customer delivery note is given back by the invoice list, which asks. Runs inside the storno's
// transaction.
void RestoreRetiredSources(Td& td, const std::string& DocType, const std::string& DocNumber);

// A correcting invoice being cancelled gives back the lines it replaced: each invoice line its
// reversal lines took out (marked HELYESBITO 'M' by the correction's store) counts again, for
// the FIFO lists, the book-stock replay and the stock balance alike. Nothing for any other
// document. Runs inside the storno's transaction, before the book stock is replayed.
void RestoreCorrectedLines(Td& td, const std::string& DocType, const std::string& DocNumber,
                           int Version);

// Gives an advance deducted on a cancelled invoice back to its advance invoices, in one
// transaction (inside the caller's, when one is open): Advance is spread over AdvanceNumbers
// (an ELOLEGEK list, "E1,E2,") first to last, each locked and taking back at most what it had
// deducted (ELOLEGBESZ). Cancelled and inactive advance invoices are skipped.
void GiveBackAdvances(Td& td, const std::string& AdvanceType, const std::string& AdvanceNumbers,
                      double Advance);

// A final invoice being cancelled gives back what its version deducted of its advance invoices
// (MOZGASKOD, ELOLEGEK, ELOLEG), so that they can be deducted again. Nothing for any other
// document. Runs inside the storno's transaction.
void RestoreDeductedAdvances(Td& td, const std::string& DocType, const std::string& DocNumber,
                             int Version);

// What the version of a final invoice deducted of one of its advance invoices, as
// RestoreDeductedAdvances would give it back now; 0 when it deducted nothing of it. Read without
// locks: what an entry of the invoice's next version counts as free again of that advance, since
// the store gives it back before the next version deducts its own.
double DeductedByVersion(Td& td, const std::string& DocType, const std::string& DocNumber,
                         int Version, const std::string& AdvanceType,
                         const std::string& AdvanceNumber);

// A cancelled document on which money moved stays in the finance lists until it is paid back:
// the SQL condition "a cancelled version with a valid finance item on it or on its storno" on the
// FORGFEJ row named Header. Its open balance is what was paid and not given back.
std::string CancelledWithPaymentsCondition(const std::string& Header);

// What every finance reader lists as owing or owed on the FORGFEJ row Header: a stored document
// that stands, and a cancelled one while what was paid on it is not given back. A document still
// in entry (core::StoredNumberCondition) is neither.
std::string StandsOrOwesBackCondition(const std::string& Header);

// The side of the partner's account (the customer's, or with Supplier the supplier's) that the
// FORGFEJ row Header of SZ_BIZTIP row Type stands on, as an SQL condition. A document stands on
// its type's side (VEVOI, SZALLITOI). The balance an offsetting leaves (KE+, KE-) stands where
// what it is the rest of stood: what remains of supplier invoices after an offsetting is owed
// to the supplier, not credit the customer has. So it is on the supplier side when every
// document the offsetting settled on the balance's own side (the KO+ items of a KE+, the KO-
// items of a KE-) is of a supplier-side type, else on the customer side.
std::string PartnerSideCondition(const std::string& Type, const std::string& Header, bool Supplier);

// The finance items (PENZUGY row Item) that settle the FORGFEJ row Header: its own and, for a
// cancelled document, its storno's, as the open balance takes them.
std::string SettlingItemsCondition(const std::string& Item, const std::string& Header);

// An amount of the FORGFEJ row Header (Expression) as a balance counts it: nothing on a
// cancelled document, which its storno settles; what is paid on the two is all that is left.
std::string CountedHeaderAmount(const std::string& Header, const std::string& Expression);

// The cash discount a finance item (PENZUGY row Item) lets go of the FORGFEJ row Header as a
// balance counts it: a discount moves no money, so it settles the rest of a document that
// stands and nothing of a cancelled one, which owes back only what was paid on it.
std::string CountedItemDiscount(const std::string& Item, const std::string& Header);

// What a finance item settles of the FORGFEJ row Header: its amount and the cash discount it
// counts there (CountedItemDiscount).
std::string SettledByItem(const std::string& Item, const std::string& Header);

// CountedItemDiscount for an item read on its own: its Discount, on a document whose STORNOJEL
// is StornoMark.
double CountedItemDiscount(const std::string& StornoMark, double Discount);

}  // namespace zerib::core
