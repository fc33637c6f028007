#pragma once

#include <string>

// What a storno must do about the documents linked to the one it cancels, so that after the
// document and its storno every figure and mark stands as if neither had been stored.
namespace zerib::core {

class Td;

// Why the document may not be cancelled now: a correcting invoice or a return of it that is
// not cancelled still stands on it, and cancelling it first would leave that one standing
// against nothing (its VAT with no invoice, its goods counted twice). The message names the
// documents to cancel first; empty when nothing stands in the way.
std::string StornoLinkRefusal(Td& td, const std::string& DocType, const std::string& DocNumber);

// Why the document may get no new version now: a correcting invoice or a return of it that is
// not cancelled still stands on it and refers to its lines, which the new version would
// replace (the correction's reversals and the return's quantities then stand against lines
// that are gone). The message names the documents to cancel first; empty when nothing stands
// in the way.
std::string NewVersionLinkRefusal(Td& td, const std::string& DocType,
                                  const std::string& DocNumber);

// The documents it was made from that the store retired for it (AKTIV 'N', SORS "-> type
// number") and that feed an order, reservation or goods-received counter (SZ_RENDELT,
// V_RENDELT, FOGLALVA, IDEGEN): orders and reservations whose remainder lives on as their next
// version, and supplier delivery notes an invoice took over. The storno gives each back as it
// was before: the retired version in force again with its lines (SORS "Visszaaktiválva"), the
// remainder version made from it gone. A customer delivery note is given back by the invoice
// list, which asks. Runs inside the storno's transaction.
void RestoreRetiredSources(Td& td, const std::string& DocType, const std::string& DocNumber);

// A correcting invoice being cancelled gives back the lines it replaced: each invoice line its
// reversal lines took out (marked HELYESBITO 'M' by the correction's store) counts again, for
// the FIFO lists, the book-stock replay and the stock balance alike. Nothing for any other
// document. Runs inside the storno's transaction, before the book stock is replayed.
void RestoreCorrectedLines(Td& td, const std::string& DocType, const std::string& DocNumber,
                           int Version);

// A cancelled document on which money moved stays in the finance lists until it is paid back:
// the SQL condition "a cancelled version with a valid finance item on it or on its storno" on the
// FORGFEJ row named Header. Its open balance is what was paid and not given back.
std::string CancelledWithPaymentsCondition(const std::string& Header);

}  // namespace zerib::core
