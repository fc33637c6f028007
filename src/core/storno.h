#pragma once

#include <functional>
#include <string>

// The storno of a stored document: a copy of its header, lines and end-value items under a
// new number of the same type, marked 'S', that takes back what the document did to the book
// stock and to the cash desk; every version of the cancelled document is marked 'X' and
// points to its storno, and its settling and write-off items, which moved no money, are
// cancelled with it: what stays owed back on it is what was paid.
namespace zerib::db {
class Dataset;
}

namespace zerib::core {

class Td;

// The list a document was chosen in: its dataset (named to the error handler) and how many
// rows the user marked in it.
struct StornoGrid {
    const db::Dataset* DataSet = nullptr;
    int SelectedCount = 0;
};

// Whether the user is asked before the document is cancelled. Silent cancels without the
// question and under the number the caller gives instead of drawing one.
enum class StornoQuestion { Ask, Silent };
// Whether documents of an earlier year or of the closed period are refused.
enum class StornoPeriodCheck { Skip, Check };

// Cancels version Version of the document (callers pass 1); Grid is the list it was chosen
// in, or nullptr. NewNumber receives the storno document's number, NoDocNumber (bizonylatszam.h)
// when nothing was done: more than one row marked, an empty list, a refusal by the storno
// permission, one side of a pair stored under one number (a transfer, a consignment placement,
// an assembly or disassembly: the movement list cancels both sides together), a document
// something still stands on (stornolinks.h), the question answered with anything but its first button, a locked or inactive
// document, the online-invoice exchange folders unusable for a type reported online, no number to
// be had, or a failure while writing (explained by the error handler).
//
// The cancelled document is locked from before the number is drawn until the end, and its
// mark is checked again once the lock is held, so two workstations cancelling it at once
// make one storno. The number, the storno's rows, the 'X' marks, what the linked documents get
// back (a cancelled correction's replaced lines, the sources retired for it), the book stock (rebuilt per
// line for supplier-side and other movements, the storno's lines posted with the opposite
// sign for the others) and the cash voucher are one transaction: a failure leaves none of
// them and gives the number back. The payment states of both are set in it too, through the
// open-balance routine: a document and its storno settle each other. The storno's lines reach the
// quantities on hand through the stock triggers, which count a line of a storno document in
// reverse. The online-invoice file is written after the commit; when it cannot be, the storno stays
// and is recorded as still to report. AlsoInTransaction, when given, writes what a caller's
// document must change with the storno (an advance given back by a cancelled refund) inside that
// same transaction.
void StornoDocument(Td& td, const std::string& DocType, const std::string& DocNumber,
                    const StornoGrid* Grid, StornoQuestion Silent, const std::string& GivenNumber,
                    StornoPeriodCheck CheckPeriod, int Version, std::string& NewNumber,
                    const std::function<void()>& AlsoInTransaction = {});

}  // namespace zerib::core
