#pragma once

#include <string>

// The storno of a stock-movement document (transfers, consignment placements, production,
// disassembly): a copy of one version under a number of the same type, marked 'S', while the
// cancelled version is marked 'X' and points to it. The two sides of a transfer are cancelled
// under one storno number: the second call passes the number the first one returned.
namespace zerib::core {
class Td;
}

namespace zerib::documents {

// Who owns the unit of work of the storno.
enum class TransferStornoScope {
    // The routine locks the version (before its transaction; the lock commits by itself),
    // writes everything in one transaction, reports a failure through the error handler and
    // releases the lock however it ends.
    OwnTransaction,
    // The caller has locked the version and opened the transaction that holds both sides of
    // a transfer: no lock is taken here, and a database error reaches the caller, who rolls
    // back and releases the locks.
    CallerTransaction,
};

// Cancels version Verzio of the document. With NewNumber empty the user is asked first and
// the number is drawn from the type's counter inside the transaction; with NewNumber given
// there is no question and the storno takes that number. The storno's number, or "-1" when
// nothing was done (a refusal, the question declined, a locked document, no number, or a
// failure, after which nothing of the storno remains).
//
// The storno's lines reach the quantities on hand through the stock triggers, which count a
// storno's line in reverse; the book stock is rebuilt per line for supplier-side and other
// movements and posted at the opposite sign for the others.
std::string StornoTransferDocument(core::Td& td, const std::string& Tipus,
                                   const std::string& Bizonylat, int Verzio,
                                   const std::string& NewNumber,
                                   TransferStornoScope Scope = TransferStornoScope::OwnTransaction);

}  // namespace zerib::documents
