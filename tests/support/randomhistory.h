#pragma once
// Random business histories and the program's promises checked over them.
//
// From a seed, a history is drawn as a list of events (sales and purchase invoices in forints
// and euro, lines at several VAT rates and exempt codes with fractional quantities and
// discounts, end-value items, second versions, stornos, returns, credit notes, advance invoices
// and final invoices deducting them, delivery notes and their invoices, costs spread onto
// receipts, transfers, stocktakings, offsettings, payments at the desk and by bank in forints
// and euro with cash discounts, and stornos of desk vouchers; customer orders reserved and
// converted in parts, a customer's standing orders merged into one; one bank statement or desk
// voucher paying several documents, several reservations made one document, remainders dropped, a
// customer who sells to the company too; supplier orders and the receipts typed from them), each
// applied to a fresh copy of the demo database through
// the routine the program's forms call. An event the program refuses is a valid outcome: it is
// recorded and the history goes on. A payment meant to settle and a cash document's automatic
// voucher are checked right after their step; afterwards the promises are checked: every path that
// states a figure states the figure the history's own model (historymodel.h) worked out from what
// the history typed. A broken promise is reported with the seed, both figures and the shortest list
// of events that still breaks it, printed as the calls to make.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zerib::test::history {

enum class Act {
    Sale,         // an invoice stored through the entry store (EBN in forints, EBD in euro)
    Purchase,     // a supplier invoice received into stock (BBK)
    NextVersion,  // the target invoice stored again as its second version
    Storno,       // the target document cancelled by the storno
    Return,       // the first line of the target invoice given back (in part)
    Credit,       // the first line of the target invoice corrected to a smaller quantity
    Desk,         // a receipt at the forint desk for a share of what the target owes
    Bank,         // a bank receipt for a share of what the target owes
    Advance,      // an advance invoice (EBE) for services at the lines' rates
    Final,  // a final invoice (EBN, EBD in euro) deducting what is usable of the target advance
    Note,   // a delivery note (EBS) of goods
    NoteInvoice,  // the target delivery note invoiced (EBN made from it)
    ReceiptCost,  // a cost (the first item's code and amount) spread onto the target receipt
    Transfer,     // the lines' goods moved from warehouse to warehouse `to` (MR-)
    Stocktaking,  // the warehouse counted: each line's article off its book by the quantity
    Offset,       // the target offset against the first document its partner has on the other side
    PaymentStorno,  // the target desk receipt's voucher cancelled by the cash storno
    // ---- finance closings: settlings, write-offs and bank stornos
    Settle,      // the target document ticked in its partner's settling form and settled (with
                 // share 1 every document listed, as the listing ticks them)
    WriteOff,    // the target document's balance written off (picked among those due by the date)
    BankStorno,  // the target bank receipt's item cancelled from the bank entry's list
    // ---- the euro desk and the supplier side
    SupplierReturn,  // the first line of the target purchase sent back to the supplier (in part)
    SupplierOffset,  // the target supplier document offset against the supplier's first other
    SupplierDesk,    // the target supplier document paid (or its return refunded) at the desk
    SupplierBank,    // the same by bank
    EuroDesk,        // a receipt at the euro desk for a share of what the euro target owes
    // ---- customer orders reserved and converted in parts
    Order,    // a customer order (EBR) entered through the entry store
    Reserve,  // the target order reserved: automatically from the free stock, or by hand
    Convert,  // a share of the target reservation's remainder made a delivery note or an invoice
    // ---- the stock's own: a line other than the first, a draft elsewhere, a count in progress
    ReturnLine,  // the target invoice's line `line` (0 the first) given back (`share` of it)
    CreditLine,  // the target invoice's line `line` corrected to (1 - `share`) of its quantity
    // A sale of the lines typed at another desk (a second connection) and left in entry under
    // its temporary number while the target invoice is cancelled here; with share 1 the other
    // desk stores it afterwards.
    DraftElsewhere,
    // The warehouse counted on the day (the first line's article off its book by its quantity)
    // while a sale of the other lines, dated the next day, is stored before the count is posted.
    CountDuringSale,
    // ---- events drawn apart from the rest (a stream of their own per event): the advance
    // refunded, the supplier's euro and lower-rate invoices and their changes, refunds paid out
    // and a cancelled bank item restored
    AdvanceRefund,  // `share` of what is left of the target advance paid back (`payMode`)
    OtherPurchase,  // a supplier invoice in euro (BBD) or at 5 %, 18 % or exempt
    SupplierNextVersion,  // the target supplier invoice stored again as its second version
    SupplierCredit,  // the first line of the target supplier invoice corrected to (1 - `share`)
    RefundAtDesk,    // `share` of what the company owes on the target paid out at the desk
    RefundByBank,    // the same by bank
    BankRestore,     // the target bank receipt's cancelled item restored in the bank entry
    // ---- events of several documents at once, drawn from a stream of their own: one bank
    // statement or one desk voucher paying the target and the `more` documents of the same
    // customer (each `share` of what is open of it), several reservations of one customer
    // converted into one document, an order's or a reservation's remainder dropped
    BankSeveral,     // one bank statement with an item for each document (`target`, `more`)
    DeskSeveral,     // one forint desk voucher with a line for each document
    ConvertSeveral,  // the target reservation and the `more` ones made one document (`into`)
    // With `into` the target reservation converted at `share` and "A fel nem használt sorokat
    // megtartjuk?" answered Nem; without, the target order reserved automatically with
    // "Tartjuk a nem foglalható rendeléseket" not ticked: what is not taken is dropped.
    DropRemainder,
    // ---- consignment, drawn from a stream of its own: the history's set-up adds the
    // consignee's warehouse (`kConsignmentWarehouse`) where it draws one of these
    Consign,        // the lines' goods placed from warehouse `warehouse` at the consignee `to`
    ConsignReturn,  // `share` of the target placement's line `line` given back by the consignee
    // ---- customer orders merged, drawn from a stream of its own
    // The target order and the `more` ones of its customer (the last selected gives the new
    // order's header) merged into one new order through the order list's merge, its lines as
    // `mode` answers the merge question.
    Merge,
    // ---- supplier orders, drawn from a stream of its own
    // A supplier order (BBR) of goods of the main warehouse typed in the entry (in forints or
    // euro, at one or two VAT rates).
    SupplierOrder,
    // The goods of the target supplier order and the `more` ones of its supplier arrived: from
    // the order list, a supplier invoice (BBK) typed with each line still on order at `share`
    // of it (above 1 more than it) at the price it was asked at, stored with the orders'
    // remainders carried over in its store (the lines are worked out when it is applied).
    SupplierReceipt,
    // The target supplier order and the `more` ones (selected in that order) merged into one new
    // order through the supplier order list's merge.
    SupplierMerge,
};

// The consignee's warehouse the history's set-up adds through the warehouses' code table, and
// the customer it belongs to.
inline constexpr const char* kConsignmentWarehouse = "B1";
inline constexpr const char* kConsignee = "V000002";

struct Line {
    std::string article;
    double quantity = 0;
    double price = 0;  // in the document's currency
    int vat = 27;
    double discount = 0;  // percent; priced as the line entry prices it
    std::string code{};   // a VAT code of no rate ("AM", "NA", "FA") picked instead of the percent
};

struct Item {
    std::string code, sign, amount;  // an end-value item as typed
};

struct Event {
    Act act = Act::Sale;
    std::string date;  // "MM.DD" in the working year
    // Sale, Purchase, NextVersion.
    std::string partner;
    bool euro = false;
    std::string rate;           // the euro rate typed, four decimals
    std::string payMode = "2";  // "1" cash, "2" transfer
    std::vector<Line> lines;
    std::vector<Item> items;
    // NextVersion, Storno, Return, Credit, Desk, Bank: the event whose document it acts on.
    int target = -1;
    // Final: the further advances (of the target's customer and currency) it deducts, in order;
    // BankSeveral, DeskSeveral: the further documents paid; ConvertSeveral: the further
    // reservations converted.
    std::vector<int> more{};
    // Return, Credit, SupplierReturn: the share of the first line's quantity given back or taken
    // off; Desk, Bank, SupplierDesk, SupplierBank, EuroDesk: the share of what is open (above 1
    // an overpayment).
    double share = 0;
    // Desk, Bank, SupplierDesk, SupplierBank, EuroDesk: "Sconto kiegyenlítés" ticked: what the
    // receipt leaves open is a cash discount.
    bool discount = false;
    // Transfer: the sending warehouse; Stocktaking: the warehouse counted.
    std::string warehouse{};
    std::string to{};  // Transfer: the receiving warehouse
    // ---- customer orders
    // Reserve: entered by hand in the entry form with the order as its base (each line at
    // `share` of the order's remainder), else the automatic reservation of the free stock.
    bool byHand = false;
    // Convert: the type made of the reservation, "EBS" (a delivery note) or an invoice ("EBN",
    // "EBD" in euro); each line at `share` of the reservation's remainder (above 1 more than it).
    std::string into{};
    // ReturnLine, CreditLine: the target's line (0 the first, in line order).
    int line = 0;
    // Sale: the agent picked in the header panel (SZ_UGYNOK) and the commission percent typed
    // beside it; empty: none.
    std::string agent{};
    double agentRate = 0;
    // Merge: the answer to the merge question (orders::MergeLineMode): 2 the lines of one
    // article and warehouse combined at the averaged price, 3 each line on its own.
    int mode = 0;
};

// The events as a fixed case writes them (what Describe prints).
inline Event withAct(Act act, Event e) {
    e.act = act;
    return e;
}
inline Event sale(Event e) { return withAct(Act::Sale, std::move(e)); }
inline Event purchase(Event e) { return withAct(Act::Purchase, std::move(e)); }
inline Event nextVersion(Event e) { return withAct(Act::NextVersion, std::move(e)); }
inline Event storno(Event e) { return withAct(Act::Storno, std::move(e)); }
inline Event giveBack(Event e) { return withAct(Act::Return, std::move(e)); }
inline Event creditNote(Event e) { return withAct(Act::Credit, std::move(e)); }
inline Event deskReceipt(Event e) { return withAct(Act::Desk, std::move(e)); }
inline Event bankReceipt(Event e) { return withAct(Act::Bank, std::move(e)); }
inline Event advance(Event e) { return withAct(Act::Advance, std::move(e)); }
inline Event finalInvoice(Event e) { return withAct(Act::Final, std::move(e)); }
inline Event deliveryNote(Event e) { return withAct(Act::Note, std::move(e)); }
inline Event noteInvoice(Event e) { return withAct(Act::NoteInvoice, std::move(e)); }
inline Event receiptCost(Event e) { return withAct(Act::ReceiptCost, std::move(e)); }
inline Event transfer(Event e) { return withAct(Act::Transfer, std::move(e)); }
inline Event stocktaking(Event e) { return withAct(Act::Stocktaking, std::move(e)); }
inline Event offsetting(Event e) { return withAct(Act::Offset, std::move(e)); }
inline Event paymentStorno(Event e) { return withAct(Act::PaymentStorno, std::move(e)); }
// Finance closings.
inline Event settling(Event e) { return withAct(Act::Settle, std::move(e)); }
inline Event writeOff(Event e) { return withAct(Act::WriteOff, std::move(e)); }
inline Event bankStorno(Event e) { return withAct(Act::BankStorno, std::move(e)); }
// ---- the euro desk and the supplier side
inline Event supplierReturn(Event e) { return withAct(Act::SupplierReturn, std::move(e)); }
inline Event supplierOffsetting(Event e) { return withAct(Act::SupplierOffset, std::move(e)); }
inline Event supplierDeskPayment(Event e) { return withAct(Act::SupplierDesk, std::move(e)); }
inline Event supplierBankPayment(Event e) { return withAct(Act::SupplierBank, std::move(e)); }
inline Event euroDeskReceipt(Event e) { return withAct(Act::EuroDesk, std::move(e)); }
// ---- customer orders
inline Event customerOrder(Event e) {
    return withAct(Act::Order, std::move(e));
}
inline Event reserve(Event e) {
    return withAct(Act::Reserve, std::move(e));
}
inline Event convert(Event e) {
    return withAct(Act::Convert, std::move(e));
}
// ---- the stock's own
inline Event giveBackLine(Event e) {
    return withAct(Act::ReturnLine, std::move(e));
}
inline Event creditNoteOfLine(Event e) {
    return withAct(Act::CreditLine, std::move(e));
}
inline Event draftElsewhere(Event e) {
    return withAct(Act::DraftElsewhere, std::move(e));
}
inline Event countDuringSale(Event e) {
    return withAct(Act::CountDuringSale, std::move(e));
}
// ---- events drawn apart from the rest
inline Event advanceRefund(Event e) { return withAct(Act::AdvanceRefund, std::move(e)); }
inline Event otherPurchase(Event e) { return withAct(Act::OtherPurchase, std::move(e)); }
inline Event supplierNextVersion(Event e) {
    return withAct(Act::SupplierNextVersion, std::move(e));
}
inline Event supplierCredit(Event e) { return withAct(Act::SupplierCredit, std::move(e)); }
inline Event refundAtDesk(Event e) { return withAct(Act::RefundAtDesk, std::move(e)); }
inline Event refundByBank(Event e) { return withAct(Act::RefundByBank, std::move(e)); }
inline Event bankRestore(Event e) { return withAct(Act::BankRestore, std::move(e)); }
// ---- several documents at once
inline Event bankReceiptOfSeveral(Event e) { return withAct(Act::BankSeveral, std::move(e)); }
inline Event deskReceiptOfSeveral(Event e) { return withAct(Act::DeskSeveral, std::move(e)); }
inline Event convertSeveral(Event e) { return withAct(Act::ConvertSeveral, std::move(e)); }
inline Event dropRemainder(Event e) { return withAct(Act::DropRemainder, std::move(e)); }
// ---- consignment
inline Event consign(Event e) { return withAct(Act::Consign, std::move(e)); }
inline Event consignReturn(Event e) { return withAct(Act::ConsignReturn, std::move(e)); }
// ---- customer orders merged
inline Event mergeOrders(Event e) {
    return withAct(Act::Merge, std::move(e));
}
// ---- supplier orders
inline Event supplierOrder(Event e) {
    return withAct(Act::SupplierOrder, std::move(e));
}
inline Event supplierReceipt(Event e) {
    return withAct(Act::SupplierReceipt, std::move(e));
}
inline Event mergeSupplierOrders(Event e) {
    return withAct(Act::SupplierMerge, std::move(e));
}

// The history of the seed: count events, each only where a user could make it.
std::vector<Event> RandomHistory(std::uint64_t seed, int count);

// The event as the call that makes it (for a fixed test case).
std::string Describe(const Event& e, int index);

// The quantity the history types for a share of a line's quantity (what a return gives back,
// what a credit note keeps): to the thousandth, half away from zero, a half where its decimals
// say so though the binary product falls a hair short (half of 4.831 is typed 2.416). The
// history types it and the models take it as typed, so this is the only place that rounds it.
double TypedShareOf(double quantity, double share);

// The advance an advance invoice asks, typed in its header: its lines' gross, in a currency to the
// cent and in forints to the forint, half away from zero where the lines' decimals say a half
// though the binary sum falls a hair short (197.44 at 5 % and 253.85 at 18 % ask 506.86). The
// history types it and the model takes it as typed.
double TypedAdvanceGross(const Event& e);

struct Broken {
    std::string promise;  // which promise
    std::string what;     // where: the month, rate, document, article...
    double got = 0, want = 0;
    std::string text() const;
};

struct Outcome {
    std::vector<std::string> refused;  // what the program refused, event by event
    std::vector<std::string> failed;   // an event that threw: the program's error
    std::vector<Broken> broken;
};

// How far the promises reach beyond the history's own database, once its events are applied.
struct Reach {
    // Every change script the program sends is received by a second site (a fresh copy of the
    // demo database set up as the Győr site): both sites state the same rows and the model's
    // figures.
    bool secondSite = false;
    // The year closed by the program's year-end closing: next year's opening stock and the
    // documents carried over with what is open of them are the model's closing figures.
    bool yearEnd = false;
};
// The reach of a seed's history, drawn from a stream of its own (so the events stay as they
// were): a share of the seeds; ZERIB_HISTORY_REACH ("all", "site", "year", "none") decides
// for every seed.
Reach DrawReach(std::uint64_t seed);
inline constexpr Reach kFullReach{.secondSite = true, .yearEnd = true};

// The events applied to a fresh copy of the demo database, then every promise checked.
Outcome RunHistory(const std::vector<Event>& events, const Reach& reach = {});

// The shortest list of events (each dropped while the promise still breaks) that still breaks
// the promise named.
std::vector<Event> Shrink(std::vector<Event> events, const std::string& promise,
                          const Reach& reach = {});

// The report of a seed: empty when every promise holds; else the broken promises with their
// figures and, for the first one, the shortest list of events as calls. Its reach is the drawn
// one unless named.
std::string CheckSeed(std::uint64_t seed, int count, bool shrink = true);
std::string CheckSeed(std::uint64_t seed, int count, bool shrink, const Reach& reach);

}  // namespace zerib::test::history
