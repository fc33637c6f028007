// The program's promises over random business histories (randomhistory): the shortest histories
// that once broke one kept as fixed cases, and one seed named by ZERIB_HISTORY_SEED (its report
// with the shortest event list), and three fixed seeds. The many seeds run with the slow tests.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "randomhistory.h"

namespace {

using namespace zerib::test::history;

constexpr int kEvents = 30;

int fromEnvironment(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::atoi(value) : fallback;
}

}  // namespace

// One seed alone, as ZERIB_HISTORY_SEED names it (ZERIB_HISTORY_EVENTS events, shrunk unless
// ZERIB_HISTORY_SHRINK is 0): the report of its broken promises with the shortest event list.
TEST(RandomHistory, TheNamedSeedKeepsEveryPromise) {
    const char* one = std::getenv("ZERIB_HISTORY_SEED");
    if (!one || !*one) GTEST_SKIP() << "ZERIB_HISTORY_SEED names no seed";
    EXPECT_EQ(CheckSeed(std::strtoull(one, nullptr, 10),
                        fromEnvironment("ZERIB_HISTORY_EVENTS", kEvents),
                        fromEnvironment("ZERIB_HISTORY_SHRINK", 1) != 0),
              "");
}

// A few fixed seeds of 30 events, every event kind among them; each history's change scripts
// received by a second site, or its year closed, or both.
TEST(RandomHistory, FixedSeedsKeepEveryPromise) {
    for (const auto& [seed, reach] :
         {std::pair{10u, Reach{.secondSite = true}}, std::pair{16u, Reach{.yearEnd = true}},
          std::pair{54u, kFullReach}})
        EXPECT_EQ(CheckSeed(seed, kEvents, true, reach), "") << "seed " << seed;
}

// The shortest histories the random ones found a fault with, kept as they were printed: each
// keeps every promise now, and the step the program must refuse is refused.
struct FixedCase {
    const char* name;
    std::vector<Event> events;
    int refusedEvent;  // the event the program refuses (-1: none)
    Reach reach{};     // beyond the history's database: a second site, the year closed
};

const std::vector<FixedCase>& fixedCases() {
    static const std::vector<FixedCase> cases = {
        // A cost spread onto a receipt already posted: its articles' book value rises by their
        // share of the cost where the spread replays them, as the stock model adds it to their
        // receipt cost (seed 10).
        {"a cost spread onto a posted receipt raises its articles' book value",
         {purchase({.date = "02.03", .partner = "S000001",
                    .lines = {{"B001", 4, 621.99, 27}, {"A002", 7, 16080, 27}}}),
          receiptCost({.date = "03.05", .items = {{"VAM", "+", "2900"}}, .target = 0})},
         -1},
        // A euro invoice's online-invoice file stated its forints as its euros at the rate, a
        // forint or two away from the stored header and every tax list (seed 1).
        {"a euro invoice's online file states the forints the tax lists state",
         {sale({.date = "05.02", .partner = "V000002", .euro = true, .rate = "397.6672",
                .lines = {{"B002", 2.63, 11.09, 27}, {"B002", 0.25, 12.56, 27, 5},
                          {"A001", 1, 8.54, 27}}}),
          nextVersion({.date = "06.06", .partner = "V000002", .euro = true, .rate = "397.6672",
                       .lines = {{"K001", 0.5, 6.59, 5}, {"K001", 0.885, 6.59, 5}},
                       .target = 0})},
         -1},
        // A cancelled invoice got a second version whose lines moved the on-hand counter but
        // not the book (seed 12).
        {"a cancelled invoice takes no new version",
         {sale({.date = "02.03", .partner = "V000003", .lines = {{"K001", 3, 3399.1, 5}}}),
          storno({.date = "02.23", .target = 0}),
          nextVersion({.date = "03.02", .partner = "V000003",
                       .lines = {{"A002", 0.25, 25103.73, 27, 15}, {"B001", 1.101, 671.6, 27}},
                       .target = 0})},
         2},
        // A cancelled euro invoice got a credit note: the pair no longer netted to nothing
        // (seed 7).
        {"a cancelled invoice takes no credit note",
         {sale({.date = "01.04", .partner = "V000001", .euro = true, .rate = "405.8131",
                .lines = {{"A002", 2.25, 65.77, 27}, {"K001", 3.5, 9.21, 5},
                          {"A002", 0.25, 51.76, 27, 5}}}),
          storno({.date = "01.06", .target = 0}),
          creditNote({.date = "02.04", .target = 0, .share = 0.5})},
         2},
        // A cancelled invoice's goods were given back again: on hand rose, the book did not
        // (seed 9).
        {"a cancelled invoice takes no return",
         {sale({.date = "01.02", .partner = "V000001", .lines = {{"B002", 2.5, 4800, 27}}}),
          storno({.date = "03.02", .target = 0}),
          giveBack({.date = "03.04", .target = 0, .share = 1})},
         2},
        // A cash invoice, its gross rounded to 5 forints, fully corrected by a credit note: the
        // credit note stayed 2 forints open that the offsetting and the reminder did not show
        // (seed 3).
        {"a cash invoice fully corrected leaves nothing open",
         {sale({.date = "05.12", .partner = "V000003", .payMode = "1",
                .lines = {{"K001", 1.5, 2858.8, 5}}}),
          creditNote({.date = "12.15", .target = 0, .share = 1})},
         -1},
        // A paid invoice cancelled: what was paid is owed back to the customer, yet the
        // offsetting did not offer it and the payment reminder did not state it (seed 11).
        {"a paid invoice cancelled is owed back on every reader",
         {sale({.date = "05.05", .partner = "V000001", .lines = {{"S001", 1.5, 1673.55, 27}}}),
          bankReceipt({.date = "05.07", .target = 0, .share = 1}),
          storno({.date = "05.09", .target = 0})},
         -1},
        // A cash invoice cancelled: its storno's cash voucher paid the money back, yet the
        // payment reminder stated the invoice's payment as still owed back (seed 27).
        {"a cash invoice cancelled is owed back nothing",
         {sale({.date = "03.02", .partner = "V000002", .payMode = "1",
                .lines = {{"B001", 2.5, 1146.6, 27}}}),
          storno({.date = "03.04", .target = 0})},
         -1},
        // A paid invoice's second version for cash: the desk pays the difference to the coin,
        // and what the rounding leaves is settled, offered and reminded of by no reader
        // (seed 37).
        {"a paid invoice's cash version leaves its rounding settled",
         {sale({.date = "02.04", .partner = "V000001",
                .lines = {{"A002", 3.5, 20721.23, 27}, {"B002", 3, 5185.74, 18}}}),
          deskReceipt({.date = "04.03", .target = 0, .share = 1}),
          nextVersion({.date = "05.04", .partner = "V000001", .payMode = "1",
                       .lines = {{"B002", 0.5, 4487.94, 27}}, .items = {{"ENG", "-", "192.92"}},
                       .target = 0})},
         -1},
        // A euro credit note stated its forints as its euro net and gross at the rate, not as
        // what its lines add up to: the header was 3 Ft away from its lines (seed 2; dated in
        // the test day's month, where a lowering correction is dated without a warning).
        {"a euro credit note's header states its lines' forints",
         {sale({.date = "01.04", .partner = "V000001", .euro = true, .rate = "390.6135",
                .lines = {{"A001", 1.25, 11.87, 27, 5}}, .items = {{"ENG", "-", "11.34"}}}),
          creditNote({.date = "12.01", .target = 0, .share = 0.5})},
         -1},
        // A euro return stated its gross forints as its euro gross at the rate, 1 Ft away from
        // its lines (seed 16).
        {"a euro return's header states its lines' forints",
         {sale({.date = "06.04", .partner = "V000001", .euro = true, .rate = "392.2787",
                .lines = {{"A002", 2.5, 55.61, 27}, {"K001", 3.5, 8.36, 5}}}),
          giveBack({.date = "10.02", .target = 0, .share = 1})},
         -1},
        // An invoice line corrected a second time from the invoice: the second reversal took
        // out again what the first correction had taken out, on hand fell short of the book
        // (seed 13; the credit notes dated in the test's month, where the store asks nothing).
        {"an invoice line a correction replaced is corrected on that correction only",
         {sale({.date = "02.03", .partner = "V000003",
                .lines = {{"B002", 0.5, 5095.3, 27}, {"K001", 1.09, 3523.7, 5},
                          {"A001", 1, 4624.62, 27}}}),
          creditNote({.date = "12.01", .target = 0, .share = 0.5}),
          creditNote({.date = "12.02", .target = 0, .share = 0.5})},
         2},
        // A corrected invoice got a new version: the correction's reversal stood against a line
        // that was gone, on hand and the book parted (seed 6).
        {"a corrected invoice takes no new version",
         {sale({.date = "01.05", .partner = "V000002",
                .lines = {{"K001", 3, 3432.71, 5}, {"K001", 3.5, 2452.52, 5}},
                .items = {{"SZK", "+", "518.6"}}}),
          creditNote({.date = "12.01", .target = 0, .share = 0.5}),
          nextVersion({.date = "12.01", .partner = "V000002",
                       .lines = {{"S001", 0.338, 1958.7, 18}},
                       .items = {{"ENG", "-", "2453.51"}}, .target = 0})},
         2},
        // A returned invoice likewise: the return's quantities stand against its lines.
        {"a returned invoice takes no new version",
         {sale({.date = "01.05", .partner = "V000002", .lines = {{"K001", 3, 3432.71, 5}}}),
          giveBack({.date = "01.06", .target = 0, .share = 0.5}),
          nextVersion({.date = "01.07", .partner = "V000002",
                       .lines = {{"K001", 1, 3400, 5}}, .target = 0})},
         2},
        // A credit note of a second version corrected the first version's line, which the
        // correction's list still offered: on hand rose, the book did not (seed 9; paid by
        // transfer here, the credit note in the test's month).
        {"a second version is corrected in its own lines",
         {sale({.date = "02.05", .partner = "V000001",
                .lines = {{"K001", 2, 3302.29, 5}, {"S001", 1.25, 2110.49, 18},
                          {"A001", 1, 4442.66, 27, 15}}}),
          nextVersion({.date = "03.04", .partner = "V000001",
                       .lines = {{"S001", 5, 1905.79, 27}, {"B002", 1.5, 5153.96, 27}},
                       .items = {{"ENG", "-", "1704.05"}}, .target = 0}),
          creditNote({.date = "12.01", .target = 0, .share = 1})},
         -1},
        // A corrected line given back whole: more goods came back than the correction left
        // sold. The return reaches no further than the line was corrected to.
        {"a corrected line is given back no further than it was corrected to",
         {sale({.date = "02.03", .partner = "V000003", .lines = {{"B002", 0.5, 5095.3, 27}}}),
          creditNote({.date = "12.01", .target = 0, .share = 0.5}),
          giveBack({.date = "12.02", .target = 0, .share = 1})},
         2},
        // A sale whose later discount is larger than its goods at their rate: NOVITAX wrote the
        // header's VAT from the stored totals without its sign, +688 where every tax list
        // states -688 (seed 11).
        {"NOVITAX's header states a VAT running against the sale with its sign",
         {sale({.date = "10.02", .partner = "V000002", .lines = {{"K001", 0.5, 2586.31, 5, 15}},
                .items = {{"BIZ", "+", "2703.33"}, {"ENG", "-", "2750.38"}}})},
         -1},
        // A cancelled credit note gives its invoice's corrected line back: the line is no longer
        // marked replaced, and FIFO and the book sell it again.
        {"a cancelled credit note gives its invoice's line back",
         {sale({.date = "03.02", .partner = "V000001",
                .lines = {{"A001", 2, 4442.66, 27, 15}, {"K001", 1.5, 3302.29, 5}}}),
          creditNote({.date = "12.15", .target = 0, .share = 0.5}),
          storno({.date = "12.15", .target = 1})},
         -1},
        // A paid advance not yet deducted stood on the account statement, the balance notice and
        // the debt panel as the customer's credit, and an unpaid one as nothing owed, while its
        // open balance, the offsetting and the reminder stated what it asks (seeds 7, 4, 11, 12,
        // 2).
        {"an advance invoice owes its gross until paid on every finance reader",
         {advance({.date = "05.03", .partner = "V000002", .lines = {{"S001", 1, 59000, 18}}}),
          deskReceipt({.date = "05.06", .target = 0, .share = 1})},
         -1},
        // The balance document an offsetting left in euro was offered with the unrounded
        // difference, three decimals and more (seed 2).
        {"an offsetting's euro balance document is offered with its open balance",
         {sale({.date = "01.04", .partner = "V000001", .euro = true, .rate = "390.6135",
                .lines = {{"A001", 1.25, 11.87, 27, 5}}, .items = {{"ENG", "-", "11.34"}}}),
          giveBack({.date = "04.02", .target = 0, .share = 1}),
          offsetting({.date = "07.07", .target = 1})},
         -1},
        // The invoice picker offered a final invoice at its whole gross, its paid column not
        // counting the advance it deducts, while the desk and the bank took it as paid (seed 38).
        {"the invoice picker counts the advance a final invoice deducts as paid",
         {advance({.date = "06.01", .partner = "V000001", .lines = {{"S001", 1, 20000, 18}}}),
          deskReceipt({.date = "09.04", .target = 0, .share = 1}),
          finalInvoice({.date = "11.10", .partner = "V000001", .lines = {{"S001", 2, 20000, 18}},
                        .target = 0})},
         -1},
        // A forint and a euro return, each the second number of its own counter, were both
        // numbered 26KV002 under the returns' common letter (seed 3).
        {"returns of two sequences get different invoice numbers",
         {sale({.date = "01.04", .partner = "V000001", .lines = {{"A001", 1, 3589.41, 27}}}),
          giveBack({.date = "01.05", .target = 0, .share = 1}),
          sale({.date = "01.04", .partner = "V000001", .euro = true, .rate = "390.6135",
                .lines = {{"A001", 1.25, 11.87, 27, 5}}}),
          giveBack({.date = "01.05", .target = 2, .share = 1})},
         -1},
        // A part payment, then a payment of half the rest with the remainder a cash discount:
        // the discount is what the second payment leaves open, not the invoice's gross less
        // that payment (seed 33).
        {"a cash discount after a part payment settles the rest",
         {sale({.date = "02.01", .partner = "V000002",
                .lines = {{"K001", 3, 3157.02, 5}, {"B001", 2.25, 753.31, 27}},
                .items = {{"SZK", "+", "2287.64"}, {"BIZ", "+", "2216.37"}}}),
          deskReceipt({.date = "02.01", .target = 0, .share = 0.4}),
          deskReceipt({.date = "03.04", .target = 0, .share = 0.5, .discount = true})},
         -1},
        // A cost spread onto a cancelled receipt raised its lines' values and its goods' stock
        // value while its storno stayed as it was: the document summary stated 1 200 left of
        // the pair (seed 73). The cost is refused.
        {"a cancelled receipt takes no later cost",
         {purchase({.date = "01.02", .partner = "S000001", .lines = {{"A001", 6, 2921.55, 27}}}),
          storno({.date = "02.10", .target = 0}),
          receiptCost({.date = "08.04", .items = {{"KK", "+", "1200"}}, .target = 0})},
         2},
        // A settling and a write-off, which moved no money, stayed on their invoices after the
        // invoices were cancelled: the customer was owed back the whole gross where he had paid
        // half of it.
        {"a cancelled invoice owes back what was paid, not what was settled or written off",
         {sale({.date = "01.04", .partner = "V000001", .lines = {{"A001", 1.25, 3589.41, 27}}}),
          deskReceipt({.date = "01.05", .target = 0, .share = 0.5}),
          settling({.date = "01.06", .target = 0}),
          storno({.date = "01.07", .target = 0}),
          sale({.date = "01.04", .partner = "V000002", .euro = true, .rate = "390.6135",
                .lines = {{"A001", 1.25, 11.87, 27, 5}}}),
          bankReceipt({.date = "01.05", .target = 4, .share = 0.5}),
          writeOff({.date = "03.06", .target = 4}),
          storno({.date = "03.07", .target = 4})},
         -1},
        // A credit note lowered a line below what a standing return had already given back: the
        // invoice had more goods back than it sold.
        {"a credit note takes off no more than the returns left",
         {sale({.date = "03.02", .partner = "V000001", .euro = true, .rate = "390.6135",
                .lines = {{"A001", 1.25, 11.87, 27, 5}, {"K001", 1.5, 9.21, 5}}}),
          giveBack({.date = "03.04", .target = 0, .share = 1}),
          creditNote({.date = "12.15", .target = 0, .share = 0.5})},
         2},
        {"a return gives back no more than a credit note left",
         {sale({.date = "03.02", .partner = "V000001",
                .lines = {{"A001", 2, 4442.66, 27, 15}, {"K001", 1.5, 3302.29, 5}}}),
          creditNote({.date = "12.15", .target = 0, .share = 0.5}),
          giveBack({.date = "12.15", .target = 0, .share = 1})},
         2},
        {"a cancelled return leaves its goods to the credit note",
         {sale({.date = "03.02", .partner = "V000001",
                .lines = {{"A001", 2, 4442.66, 27, 15}, {"K001", 1.5, 3302.29, 5}}}),
          giveBack({.date = "03.04", .target = 0, .share = 1}),
          storno({.date = "03.05", .target = 1}),
          creditNote({.date = "12.15", .target = 0, .share = 0.5})},
         -1},
        {"a credit note may take off exactly what the return left",
         {sale({.date = "03.02", .partner = "V000001",
                .lines = {{"A001", 2, 4442.66, 27, 15}, {"K001", 1.5, 3302.29, 5}}}),
          giveBack({.date = "03.04", .target = 0, .share = 0.5}),
          creditNote({.date = "12.15", .target = 0, .share = 0.5})},
         -1},
        {"a cancelled credit note leaves its goods to a return",
         {sale({.date = "03.02", .partner = "V000001",
                .lines = {{"A001", 2, 4442.66, 27, 15}, {"K001", 1.5, 3302.29, 5}}}),
          creditNote({.date = "12.15", .target = 0, .share = 1}),
          storno({.date = "12.15", .target = 1}),
          giveBack({.date = "12.15", .target = 0, .share = 1})},
         -1},
        // ---- the euro desk and the supplier side
        // The balance document an offsetting of a euro invoice and its credit note left was
        // stored at rate 0 with no forint gross: the credit limits and the debt panel read 0 for
        // what the customer still owed in euro. Paid in part by bank and at the forint desk (at
        // its rate) afterwards.
        {"an offsetting's euro balance document is worth its invoice's rate in forints",
         {sale({.date = "02.03", .partner = "V000003", .euro = true, .rate = "401.2345",
                .lines = {{"A002", 2, 63.37, 27}, {"B001", 1.5, 1.93, 18}}}),
          creditNote({.date = "12.15", .target = 0, .share = 0.5}),
          offsetting({.date = "12.15", .target = 1}),
          bankReceipt({.date = "12.15", .target = 2, .share = 0.4}),
          deskReceipt({.date = "12.15", .target = 2, .share = 0.5})},
         -1},
        // A supplier's documents, sent back, paid in part by bank and at the desk and offset
        // against each other, were counted among his customer documents by the offsetting's
        // offer and expected on the credit-limit list, which holds customers only (the checker's
        // reading; his side is checked on its own).
        {"a supplier's documents are stated on his side of the account",
         {purchase({.date = "03.02", .partner = "S000001",
                    .lines = {{"A001", 5, 2730.55, 27}, {"B002", 3, 3500, 27}}}),
          purchase({.date = "03.03", .partner = "S000001", .lines = {{"B001", 7, 512.4, 27}}}),
          supplierReturn({.date = "03.05", .target = 0, .share = 0.5}),
          supplierBankPayment({.date = "03.06", .target = 0, .share = 0.4}),
          supplierDeskPayment({.date = "03.07", .target = 1, .share = 0.3}),
          supplierOffsetting({.date = "03.10", .target = 2}),
          supplierDeskPayment({.date = "03.12", .target = 5, .share = 0.5}),
          supplierReturn({.date = "03.14", .target = 1, .share = 1}),
          supplierBankPayment({.date = "03.15", .target = 7, .share = 0.5})},
         -1},
        // Receipts at a euro desk in part, with a cash discount, and over what is open.
        {"the euro desk's receipts leave the open euro amounts every reader states",
         {sale({.date = "04.02", .partner = "V000002", .euro = true, .rate = "395.1234",
                .lines = {{"A002", 1.5, 61.37, 27}, {"K001", 2, 7.71, 5}}}),
          euroDeskReceipt({.date = "04.03", .target = 0, .share = 0.4}),
          euroDeskReceipt({.date = "04.04", .target = 0, .share = 0.3, .discount = true}),
          sale({.date = "04.05", .partner = "V000001", .euro = true, .rate = "401.0021",
                .lines = {{"B001", 3.25, 1.93, 18}}, .items = {{"SZK", "+", "4.17"}}}),
          euroDeskReceipt({.date = "04.06", .target = 3, .share = 1.05})},
         -1},
        // ---- customer orders
        // The automatic reservation wrote its lines' net and VAT unrounded (a fractional
        // quantity times the net price), and its header the rounded sum of those, a forint off
        // the sum of the lines' own amounts (seed 5 at 60 events).
        {"the automatic reservation rounds its lines as the entry does",
         {customerOrder({.date = "08.05", .partner = "V000002",
                         .lines = {{"A002", 0.25, 24483.5, 27}, {"A001", 2.885, 3448.6, 27}}}),
          reserve({.date = "11.22", .target = 0})},
         -1},
        // A reservation entered by hand left the euro order's remainder as its next version with
        // unrounded line amounts, and both versions' headers stated forints as their euros.
        {"the order's remainder after a reservation by hand keeps its amounts and currency",
         {customerOrder({.date = "01.10", .partner = "V000001", .euro = true, .rate = "401.2345",
                         .lines = {{"A001", 1.5, 9.5, 27}, {"B002", 0.75, 12.1, 27}}}),
          reserve({.date = "01.11", .target = 0, .share = 0.5, .byHand = true})},
         -1},
        // What a reservation kept after a conversion in part became its next version whose
        // currency totals, a forint document's, were the unrounded sums of its list prices less
        // the discount, half a forint off its forint totals (seed 6 with the orders' events
        // drawn often).
        {"a forint reservation's remainder states its forint totals in its currency columns",
         {customerOrder({.date = "01.06", .partner = "V000001",
                         .lines = {{"B001", 1.949, 777.25, 27, 10}}}),
          reserve({.date = "02.04", .target = 0, .share = 1, .byHand = true}),
          convert({.date = "03.06", .partner = "V000001", .target = 1, .share = 0.5,
                   .into = "EBN"}),
          convert({.date = "05.03", .partner = "V000001", .target = 1, .share = 0.5,
                   .into = "EBS"})},
         -1},
        // An order of one article on two lines reserved whole by hand: the reservation's prices
        // are whole forints, so its lines are served to the order's in turn, and 6.1 less 3.5
        // fell 4.4e-16 short of the second line's 2.6. That nothing lived on as the order's next
        // version, an open order line the list of orders that can now be fulfilled offered
        // the whole free stock to (seed 1166).
        {"an order reserved whole leaves no line of nothing",
         {customerOrder({.date = "03.07", .partner = "V000003",
                         .lines = {{"A001", 3.5, 2214.92, 27}, {"A001", 2.6, 2093.45, 27}}}),
          reserve({.date = "07.01", .target = 0, .share = 1, .byHand = true})},
         -1},
        // The storno of the invoice made of a reservation gave the reservation back with the
        // fate "given back", which the next conversion took for another workstation's: the new
        // invoice was stored, the reservation left retired without a link, and the invoice's
        // storno could no longer give it back (seed 12 with the orders' events drawn often).
        {"a reservation given back by a storno is converted again",
         {customerOrder({.date = "03.04", .partner = "V000001",
                         .lines = {{"K001", 2.25, 2501.07, 5}}}),
          reserve({.date = "04.04", .target = 0, .share = 1, .byHand = true}),
          convert({.date = "04.09", .partner = "V000001", .target = 1, .share = 1,
                   .into = "EBN"}),
          storno({.date = "05.05", .target = 2}),
          convert({.date = "07.03", .partner = "V000001", .target = 1, .share = 1,
                   .into = "EBN"}),
          storno({.date = "08.04", .target = 4})},
         -1},
        // A cash discount, which moved no money, stayed on its cancelled invoice: the customer
        // who paid half and had the rest let go was owed back the whole gross.
        {"a cancelled invoice owes back what was paid, not its cash discount",
         {sale({.date = "01.04", .partner = "V000001", .lines = {{"A001", 1.25, 3589.41, 27}}}),
          deskReceipt({.date = "01.05", .target = 0, .share = 0.5, .discount = true}),
          storno({.date = "01.07", .target = 0})},
         -1},
        // A bank receipt of part of a euro invoice, the rest a cash discount; the invoice
        // cancelled, then the bank item: it gives back the euros it moved, the discount having
        // counted for nothing once the invoice was cancelled (seed 1190).
        {"a cancelled invoice's bank item cancelled gives back the money it moved",
         {sale({.date = "01.03", .partner = "V000001", .euro = true, .rate = "391.2904",
                .lines = {{"A001", 1.25, 9.13, 18}, {"B002", 2.25, 11.98, 27}}}),
          bankReceipt({.date = "03.03", .target = 0, .share = 0.6, .discount = true}),
          storno({.date = "05.02", .target = 0}),
          bankStorno({.date = "08.04", .target = 1})},
         -1},
        // ---- the stock model's own figures
        // A sale typed at another desk and left in entry while the invoice is cancelled here:
        // its lines are off the shelf (the quantity on hand) as soon as they are written, and
        // not in the book until it is stored (seeds 1007 and 1043).
        {"a sale left in entry is off the shelf and not yet out of the book",
         {sale({.date = "01.03", .partner = "V000003",
                .lines = {{"B001", 5, 787.67, 0, 0, "FA"}, {"B001", 2, 754.19, 27},
                          {"B002", 5, 4267.13, 27, 5}},
                .items = {{"BIZ", "+", "302.99"}}}),
          draftElsewhere({.date = "05.05", .partner = "V000001",
                          .lines = {{"B001", 1.25, 846.21, 27}}, .target = 0})},
         -1},
        // A count on the day of a sale whose line a later credit note halved: the goods sold
        // were off the shelf at the cut-off, though the book, which drops the corrected line,
        // had them until the credit note's date (seed 1043).
        {"a count finds a later corrected sale's goods gone at the cut-off",
         {sale({.date = "12.01", .partner = "V000003", .payMode = "1",
                .lines = {{"K001", 1.25, 3136.36, 5}, {"A002", 4, 22274.3, 18}}}),
          creditNote({.date = "12.10", .target = 0, .share = 0.5}),
          stocktaking({.date = "12.01", .lines = {{"K001", -1, 0, 27}}, .warehouse = "3"})},
         -1},
        // An invoice made of a delivery note cancelled through the invoice list, its question
        // answered "Igen": the note is in force again, its goods on the way and off the shelf,
        // so a later count finds them gone (seed 1004).
        {"a cancelled note invoice gives its delivery note back in force",
         {deliveryNote({.date = "04.01", .partner = "V000003",
                        .lines = {{"A001", 5, 3578.13, 27}}}),
          noteInvoice({.date = "04.05", .partner = "V000003", .target = 0}),
          storno({.date = "11.09", .target = 1}),
          countDuringSale({.date = "11.23", .partner = "V000003",
                           .lines = {{"B002", -0.5, 0, 27}, {"B002", 2.25, 5000, 27}},
                           .warehouse = "1"})},
         -1},
        // A delivery note invoiced later than a count dated between them: the count found the
        // note's goods gone, as they were, where the quantity on hand at the cut-off had them on
        // the shelf until the invoice's date and posted them as a shortage (seed 1216).
        {"a count finds the goods of a note invoiced after its cut-off gone",
         {deliveryNote({.date = "11.04", .partner = "V000003",
                        .lines = {{"A002", 2.708, 26284.77, 27}}}),
          noteInvoice({.date = "11.27", .partner = "V000003", .target = 0}),
          countDuringSale({.date = "11.14", .partner = "V000002",
                           .lines = {{"B002", 0, 0, 27}, {"B002", 2, 5000, 27}},
                           .warehouse = "1"})},
         -1},
        // A line corrected to nothing and the invoice given back in part: the goods come back at
        // the cost the sale's line in force moved at, not at the average of the return's day
        // (seed 1024).
        {"a return of a corrected invoice comes back at its sale's cost",
         {sale({.date = "12.01", .partner = "V000003",
                .lines = {{"B002", 2.133, 5534.81, 18}, {"B002", 4, 5326.28, 0, 0, "NA"}},
                .items = {{"BIZ", "+", "1962.03"}, {"SZK", "+", "2964.79"}}}),
          creditNote({.date = "12.02", .target = 0, .share = 1}),
          purchase({.date = "12.05", .partner = "S000001",
                    .lines = {{"B002", 7, 3417.83, 27}, {"B002", 5, 1967.29, 27}}}),
          giveBack({.date = "12.10", .target = 0, .share = 0.5})},
         -1},
        // Transfers out of the shop beyond its stock leave it owing their value; sales from the
        // empty stock leave that owed value as it was, to be filled by a receipt (seed 1045).
        {"a sale from an empty stock leaves what transfers owe owed",
         {sale({.date = "01.03", .partner = "V000002", .lines = {{"K001", 1.25, 2820.34, 5}}}),
          sale({.date = "01.14", .partner = "V000002",
                .lines = {{"K001", 2.457, 2564.72, 5}, {"B002", 2.25, 4156.03, 27}}}),
          transfer({.date = "04.23", .lines = {{"K001", 4, 0, 27}}, .warehouse = "3", .to = "1"}),
          sale({.date = "06.14", .partner = "V000001", .euro = true, .rate = "393.3224",
                .lines = {{"A001", 0.5, 10.15, 27, 10}, {"K001", 0.512, 6.39, 5},
                          {"A002", 0.5, 57.42, 27, 5}}}),
          sale({.date = "08.04", .partner = "V000003", .payMode = "1",
                .lines = {{"K001", 3, 2830.23, 5}, {"A001", 3, 3803.18, 27},
                          {"K001", 3, 3108.99, 5, 5}}}),
          transfer({.date = "08.03", .lines = {{"K001", 7.5, 0, 27}}, .warehouse = "3",
                    .to = "1"})},
         -1},
        // A transfer of goods warehouse 1 only has as a back-dated transfer's, which itself
        // takes the goods the first brings later and more than warehouse 2 ever held: the two
        // costs hang on each other with no receipt behind them, so both cost nothing, and so
        // does the part of the later sale that takes the back-dated transfer's goods; the list
        // stopped after a fixed number of rounds from the book's average (seed 1004).
        {"transfers taking each other's goods cost their least solution",
         {sale({.date = "01.12", .partner = "V000003", .euro = true, .rate = "392.9502",
                .lines = {{"B002", 1, 12.15, 27, 5}, {"K001", 1.979, 9.16, 0, 0, "NA"},
                          {"A002", 5, 74.62, 27, 10}},
                .items = {{"BIZ", "+", "3.58"}, {"SZK", "+", "18.43"}},
                .agent = "TK", .agentRate = 5}),
          sale({.date = "11.13", .partner = "V000001", .euro = true, .rate = "405.4324",
                .lines = {{"A002", 2, 71.39, 27}, {"B001", 0.359, 1.94, 18},
                          {"A002", 3.5, 51.26, 27, 15}}}),
          transfer({.date = "11.20", .lines = {{"A002", 3, 0, 27}}, .warehouse = "1", .to = "2"}),
          transfer({.date = "10.19", .lines = {{"A002", 7.5, 0, 27}}, .warehouse = "2",
                    .to = "1"})},
         -1},
        // ---- the model's own figures
        // An advance of two rates paid in part and deducted by a final invoice of the same
        // services and a book at 5 %: the deduction is taken off at the advance's rates in the
        // advance's share, not at the final invoice's (seed 7 with the amounts routine's
        // own-rate rule taken back).
        {"a deducted advance is taken off at its own rates",
         {advance({.date = "02.08", .partner = "V000001",
                   .lines = {{"S001", 1, 94000, 18}, {"S001", 1, 71000, 5}}}),
          deskReceipt({.date = "03.12", .target = 0, .share = 0.4}),
          finalInvoice({.date = "04.13", .partner = "V000001",
                        .lines = {{"S001", 2, 94000, 18}, {"S001", 3, 71000, 5},
                                  {"K001", 0.25, 3354.45, 5}},
                        .target = 0})},
         -1},
        // A euro advance paid whole, deducted by a euro final invoice at another rate: the
        // picker offers the final invoice's gross less the advance, as every finance reader
        // states it (seed 1 with the picker's advance taken back).
        {"the picker offers a final invoice less the advance it deducts",
         {advance({.date = "05.04", .partner = "V000003", .euro = true, .rate = "396.2450",
                   .lines = {{"S001", 1, 38.46, 27}}}),
          deskReceipt({.date = "07.03", .target = 0, .share = 1}),
          finalInvoice({.date = "08.08", .partner = "V000003", .euro = true, .rate = "392.1704",
                        .lines = {{"S001", 4, 38.46, 27}}, .target = 0})},
         -1},
        // Two advances of a customer, the first paid in part, deducted by one final invoice:
        // what it deducts is taken of them in order, of each up to its gross, each at its own
        // rates.
        {"one final invoice deducts two advances, each at its own rates",
         {advance({.date = "03.02", .partner = "V000002",
                   .lines = {{"S001", 1, 40000, 27}, {"S001", 1, 25000, 5}}}),
          advance({.date = "03.03", .partner = "V000002", .lines = {{"S001", 1, 30000, 18}}}),
          deskReceipt({.date = "03.04", .target = 0, .share = 0.5}),
          bankReceipt({.date = "03.05", .target = 1, .share = 1}),
          finalInvoice({.date = "04.02", .partner = "V000002",
                        .lines = {{"S001", 2, 40000, 27}, {"S001", 2, 30000, 18}},
                        .target = 0, .more = {1}})},
         -1},
        // A euro advance of two rates, half paid back, deducted by a euro final invoice: the
        // rest is split in euros by the advance's own euro gross per rate; weighed by its
        // forints, rounded per rate on their own, the split came a cent off each way (seed
        // 1270).
        {"a euro advance is deducted at its own euro split",
         {advance({.date = "02.02", .partner = "V000001", .euro = true, .rate = "407.4100",
                   .lines = {{"S001", 1, 217.95, 5}, {"S001", 1, 235.9, 18}}}),
          advanceRefund({.date = "02.04", .target = 0, .share = 0.5}),
          bankReceipt({.date = "03.08", .target = 0, .share = 1.05}),
          finalInvoice({.date = "07.05", .partner = "V000001", .euro = true, .rate = "391.4570",
                        .lines = {{"S001", 3, 217.95, 5}, {"S001", 2, 235.9, 18}},
                        .target = 0})},
         -1},
        // A euro advance whose lines' gross ends in a half cent (197.44 at 5 % and 253.85 at 18 %
        // come to 506.855, a hair below in binary): the history typed 506.85 where the model
        // asked 506.86, a cent apart on the 18 % net and on every reader of the advance, paid in
        // part and deducted by a final invoice (seed 1376).
        {"a euro advance asks its lines' gross as typed, a half cent up",
         {advance({.date = "12.01", .partner = "V000003", .euro = true, .rate = "391.9302",
                   .lines = {{"S001", 1, 197.44, 5}, {"S001", 1, 253.85, 18}}}),
          euroDeskReceipt({.date = "12.03", .target = 0, .share = 0.4}),
          finalInvoice({.date = "12.10", .partner = "V000003", .euro = true, .rate = "403.7644",
                        .lines = {{"S001", 2, 197.44, 5}, {"S001", 1, 253.85, 18}},
                        .target = 0})},
         -1},
        // A euro invoice whose lines come to fractions of a thousandth: the document summary's
        // currency block added its rows unrounded and printed a thousandth away from the sum of
        // the figures its rows print (seed 10).
        {"the document summary's currency block adds what its rows print",
         {sale({.date = "06.06", .partner = "V000001", .euro = true, .rate = "386.3957",
                .lines = {{"A001", 1.5, 10.08, 27}, {"A002", 2.919, 63.48, 27},
                          {"A001", 1.361, 11.09, 27, 5}}})},
         -1},
        // A line whose forints come to a decimal half: 1.025 * 3900 is 3997.5, but 3997.4999...
        // in binary; the document summary rounded it, and every group's sum holding it, down
        // to 3997 (seed 1138; seed 1131 a group's sum of lines in the same way).
        {"the document summary rounds a half forint of a line or a group up",
         {sale({.date = "05.06", .partner = "V000001", .lines = {{"A001", 1.025, 3900, 27}}})},
         -1},
        // An invoice paid in part, or whole, at the desk and then cancelled owes the customer
        // what he paid: the year-end closing carries it into the next year with that open
        // amount (seed 1017, its year closed).
        {"a cancelled invoice paid in part at the desk is carried by the year-end closing",
         {sale({.date = "02.08", .partner = "V000003", .lines = {{"A001", 1.5, 4343.33, 27}}}),
          deskReceipt({.date = "02.14", .target = 0, .share = 0.7}),
          storno({.date = "02.20", .target = 0})},
         -1,
         {.yearEnd = true}},
        {"a cancelled invoice paid whole by bank is carried by the year-end closing",
         {sale({.date = "11.08", .partner = "V000001", .lines = {{"B001", 3, 750.5, 27}}}),
          bankReceipt({.date = "11.14", .target = 0, .share = 1}),
          storno({.date = "12.01", .target = 0})},
         -1,
         {.yearEnd = true}},
        // The invoice of a delivery note made of a reservation is a sale of its month for the
        // monthly bonus, and one paid in full counts though the year-end closing retired it.
        // The history does not work out a conversion's figures, so that customer's bonus is not
        // its to state; it had stated it without the invoice, looking for the documents it
        // cannot follow among those in force only (seed 1157, its year closed).
        {"a customer's bonus holding a retired invoice of a converted note is left unstated",
         {customerOrder({.date = "10.02", .partner = "V000001",
                         .lines = {{"B001", 2.5, 781.56, 27}, {"B001", 1.249, 714.83, 27, 5}}}),
          reserve({.date = "10.03", .target = 0, .share = 0.5, .byHand = true}),
          convert({.date = "12.09", .partner = "V000001", .target = 1, .share = 1,
                   .into = "EBS"}),
          noteInvoice({.date = "12.14", .partner = "V000001", .target = 2}),
          bankReceipt({.date = "12.14", .target = 3, .share = 1}),
          sale({.date = "12.07", .partner = "V000001",
                .lines = {{"B001", 1.546, 809.58, 18}, {"A002", 1.25, 22470.43, 27}}})},
         -1,
         {.yearEnd = true}},
        // ---- events drawn apart from the rest
        // An advance paid back in cash: its voucher pays out the coin, so the refund states
        // that as its amount to pay and nothing stays open of it; the VAT is the amount typed's.
        {"a cash advance refund pays out to the coin and leaves nothing open",
         {advance({.date = "11.03", .partner = "V000001", .lines = {{"S001", 1, 24000, 27}}}),
          deskReceipt({.date = "11.05", .target = 0, .share = 1}),
          advanceRefund({.date = "11.20", .payMode = "1", .target = 0, .share = 0.3})},
         -1},
        // A freight spread onto a receipt, then the supplier's credit note for half a line: it
        // takes 1 B002 off at his own 2982.74 (net -2982.74, gross -3788), not at the price
        // the freight raised (-5290), and the B002 kept stays in stock at its cost, freight
        // included (seed 1027).
        {"a supplier's credit note on a receipt with a freight takes off his own price",
         {purchase({.date = "01.07", .partner = "S000001",
                    .lines = {{"B002", 2, 2982.74, 27}, {"A001", 2, 2817.08, 27}}}),
          receiptCost({.date = "02.03", .items = {{"SZK", "+", "2300"}}, .target = 0}),
          supplierCredit({.date = "06.05", .target = 0, .share = 0.5})},
         -1},
        // A supplier's invoice in fillér corrected to half its quantity: the correction's net
        // -972.62 and VAT -262.60 ask -1235 as the entry store rounds an invoice's gross, not
        // -1236 of each rounded on its own (seed 1022).
        {"a supplier's correction in fillér asks its gross rounded once",
         {purchase({.date = "11.01", .partner = "S000001", .lines = {{"B001", 4, 486.31, 27}}}),
          supplierCredit({.date = "11.28", .target = 0, .share = 0.5})},
         -1},
        // A supplier's correction, which the supplier owes back, offset against his next
        // invoice: the balance document states what the company still owes him, the invoice
        // less the correction, and paying it in part leaves the rest open (seed 1090).
        {"a supplier's correction offset against his invoice lessens what is owed him",
         {purchase({.date = "07.20", .partner = "S000001", .lines = {{"B002", 0.5, 3415.18, 27}}}),
          supplierCredit({.date = "08.10", .target = 0, .share = 0.6}),
          purchase({.date = "12.05", .partner = "S000001", .lines = {{"B002", 3, 3693.55, 27}}}),
          supplierOffsetting({.date = "12.10", .target = 2}),
          supplierDeskPayment({.date = "12.11", .target = 3, .share = 0.4})},
         -1},
        // An overpaid invoice offset against an invoice made of a reservation, which the model
        // does not follow: the offsetting settles the overpaid one all the same, what it was
        // owed back going onto the other (seed 1000).
        {"an overpaid invoice offset against an invoice made of a reservation is settled",
         {sale({.date = "02.04", .partner = "V000001", .lines = {{"A001", 2.87, 3513.53, 27}}}),
          deskReceipt({.date = "05.07", .target = 0, .share = 1.05}),
          customerOrder({.date = "08.03", .partner = "V000001",
                         .lines = {{"A001", 2.707, 2316.17, 27}}}),
          reserve({.date = "08.15", .target = 2, .share = 1, .byHand = true}),
          convert({.date = "09.05", .partner = "V000001", .target = 3, .share = 0.5,
                   .into = "EBN"}),
          offsetting({.date = "11.17", .target = 0})},
         -1},
        // An invoice paid in part by bank, its second version for cash (the desk paying the rest
        // to the coin), then cancelled: the storno's voucher pays back what it asked, rounded
        // to the coin, so the coin's rounding of the version's voucher stays owed (seed 1018).
        {"a cash second version of a part-paid invoice cancelled keeps its coin's rounding",
         {sale({.date = "01.10", .partner = "V000002", .lines = {{"A002", 2, 21691.8, 27}}}),
          bankReceipt({.date = "02.04", .target = 0, .share = 0.4}),
          nextVersion({.date = "03.12", .partner = "V000002", .payMode = "1",
                       .lines = {{"B002", 2.25, 4531.71, 27}, {"S001", 2.317, 1768.03, 27, 10}},
                       .items = {{"ENG", "-", "2920.46"}}, .target = 0}),
          storno({.date = "03.12", .target = 0})},
         -1},
        // A euro invoice of a fractional quantity at a discount: its header asked the lines'
        // unrounded sum (66.7681 EUR) where its printed lines and the tax lists state 66.79;
        // now every reader of what is open states the lines to the cent (seed 1021).
        {"a euro invoice asks its lines to the cent",
         {sale({.date = "09.17", .partner = "V000002", .euro = true, .rate = "394.9835",
                .lines = {{"A002", 1, 52.05, 18}, {"B001", 2.287, 2.05, 27, 10}}})},
         -1},
        // The same of what takes a euro invoice's line back: a return and a credit note of
        // fractional quantities give back and take off their lines to the cent.
        {"a euro return and credit note state their lines to the cent",
         {sale({.date = "09.17", .partner = "V000002", .euro = true, .rate = "394.9835",
                .lines = {{"B001", 2.287, 2.05, 27}, {"A002", 1.5, 3.37, 5}}}),
          giveBack({.date = "10.02", .target = 0, .share = 0.5}),
          creditNote({.date = "12.15", .target = 0, .share = 0.3})},
         -1},
        // A euro invoice sold from the opening stock, its goods given back in part after a
        // purchase moved the average, and its line then corrected by a credit note: the book
        // stood 566 Ft above the stock model once the correction replaced the line the return
        // had read its cost from (seed 25 at 60 events, as the histories drew it before they
        // paid several documents at once).
        {"a euro return and a later credit note of its line keep the book at the model's value",
         {sale({.date = "01.01", .partner = "V000003", .euro = true, .rate = "405.8768",
                .lines = {{"B002", 2.5, 11.64, 27, 5}}}),
          purchase({.date = "04.06", .partner = "S000001",
                    .lines = {{"B002", 2, 1305.46, 27}, {"B002", 7, 2489.68, 27}}}),
          giveBack({.date = "10.02", .target = 0, .share = 0.5}),
          creditNote({.date = "12.15", .target = 0, .share = 0.5})},
         -1},
        // A euro invoice whose line falls on the half cent (1.5 x 6.05 = 9.075 EUR): its
        // online-invoice file stated the line as the database rounded the binary product
        // (9.07), a cent short of the 9.08 its header and the tax lists state (seed 1030).
        {"a euro invoice's online file states a half-cent line as its header does",
         {sale({.date = "11.28", .partner = "V000001", .euro = true, .rate = "409.8481",
                .lines = {{"S001", 1.5, 6.05, 27}, {"A002", 2.976, 61.89, 18}}})},
         -1},
        // Goods given back of an invoice line a correction had replaced came back at the cost
        // the replaced line once recorded, which left the book with it: the return made value
        // the stock never had (seeds 1014, 1060, 1116).
        {"a return of a corrected invoice line comes back at the average, not the replaced cost",
         {sale({.date = "02.08", .partner = "V000003", .lines = {{"A001", 2.121, 3826.82, 27}}}),
          purchase({.date = "11.02", .partner = "S000001",
                    .lines = {{"A001", 6.5, 2261.77, 27}}}),
          giveBack({.date = "12.14", .target = 0, .share = 0.5}),
          creditNote({.date = "12.15", .target = 0, .share = 0.5})},
         -1},
        // A return dated before its sale took the cost the sale's line held from an earlier
        // posting, which the replay had not recorded yet: the posted book and the rebuild
        // differed once a back-dated purchase moved the average (seed 1075).
        {"a return dated before its sale comes back at the average of its day",
         {sale({.date = "11.17", .partner = "V000002", .lines = {{"A001", 2.149, 3650.5, 27}}}),
          giveBack({.date = "11.14", .target = 0, .share = 1}),
          purchase({.date = "10.23", .partner = "S000001",
                    .lines = {{"A001", 6.683, 2455.53, 27}}})},
         -1},
        // A cost spread onto a receipt that has a next version: it goes onto the version in
        // force, whose lines are the book's (seed 1043).
        {"a cost spread onto a receipt's next version raises the book value of its lines",
         {purchase({.date = "06.03", .partner = "S000001",
                    .lines = {{"B001", 7, 608.24, 27}, {"A002", 6, 19379.24, 27}}}),
          supplierNextVersion({.date = "09.04", .partner = "S000001",
                               .lines = {{"A001", 0.227, 3177.68, 5}}, .target = 0}),
          receiptCost({.date = "11.18", .items = {{"SZK", "+", "2100"}}, .target = 0})},
         -1},
        // Every event of several documents at once: one bank statement and one desk voucher
        // paying a customer's invoices (the voucher cancelled whole), a euro-desk voucher
        // cancelled, two reservations made one invoice, a reservation's and an order's remainder
        // dropped, a customer selling to the company and his purchase offset against what he
        // owes; what is open, the reserved stock and the order lists follow each.
        {"payments, conversions and offsettings of several documents at once",
         {sale({.date = "03.02", .partner = "V000001",
                .lines = {{"A001", 1.5, 3899.99, 27}, {"S001", 2, 1999.5, 18}}}),
          sale({.date = "03.03", .partner = "V000001", .lines = {{"B001", 2.25, 749.9, 27}}}),
          sale({.date = "03.04", .partner = "V000001", .lines = {{"K001", 1, 3001.1, 5}}}),
          bankReceiptOfSeveral({.date = "03.10", .target = 0, .more = {1}, .share = 0.5}),
          deskReceiptOfSeveral({.date = "03.11", .target = 0, .more = {1, 2}, .share = 1}),
          paymentStorno({.date = "03.12", .target = 4}),
          sale({.date = "04.01", .partner = "V000002", .euro = true, .rate = "400.1234",
                .lines = {{"A002", 1.25, 63.33, 27}}}),
          euroDeskReceipt({.date = "04.02", .target = 6, .share = 0.6}),
          paymentStorno({.date = "04.03", .target = 7}),
          customerOrder({.date = "05.02", .partner = "V000003",
                         .lines = {{"A001", 2, 3900, 27}, {"B002", 1.5, 5000, 27}}}),
          customerOrder({.date = "05.03", .partner = "V000003",
                         .lines = {{"A001", 1, 3950, 27}, {"B001", 2, 750, 27}}}),
          reserve({.date = "05.04", .target = 9}),
          reserve({.date = "05.05", .target = 10, .share = 1, .byHand = true}),
          convertSeveral({.date = "05.06", .partner = "V000003", .target = 11, .more = {12},
                          .share = 0.5, .into = "EBN"}),
          customerOrder({.date = "06.01", .partner = "V000002",
                         .lines = {{"A002", 1.25, 24700, 27}}}),
          reserve({.date = "06.02", .target = 14}),
          dropRemainder({.date = "06.03", .partner = "V000002", .target = 15, .share = 0.5,
                         .into = "EBS"}),
          customerOrder({.date = "06.04", .partner = "V000001",
                         .lines = {{"B001", 5000, 750, 27}}}),
          dropRemainder({.date = "06.05", .target = 17}),
          otherPurchase({.date = "07.01", .partner = "V000001",
                         .lines = {{"A001", 3, 2700.55, 27}, {"B001", 2, 500.3, 18}}}),
          supplierOffsetting({.date = "07.02", .target = 19})},
         -1},
        // An invoice's next version keeps the agent picked on it and his percent, as the entry
        // form copies them; a return and a credit note of it take the commission back. The
        // next version had dropped out of the agent turnover (seed 4).
        {"an agent's invoice keeps its agent through its next version, return and credit note",
         {sale({.date = "06.06", .partner = "V000003",
                .lines = {{"B001", 0.25, 855.62, 27}, {"B002", 2, 4582.32, 27}},
                .agent = "TK", .agentRate = 10}),
          nextVersion({.date = "07.06", .partner = "V000003",
                       .lines = {{"A001", 3, 4375.54, 27}, {"B001", 1.5, 812.4, 27}},
                       .target = 0}),
          giveBack({.date = "08.02", .target = 0, .share = 0.5}),
          creditNote({.date = "12.15", .target = 0, .share = 0.5}),
          sale({.date = "09.04", .partner = "V000001", .payMode = "1",
                .lines = {{"A001", 1.5, 3528.37, 27, 10}}, .agent = "TK", .agentRate = 7.25})},
         -1},
        // A euro purchase and a euro sale of one number (26KD001), each with a correction or
        // return of one number (26KD002): the history followed the supplier's correction where
        // it had stored the customer's return (seed 1151).
        {"a return and a supplier's correction of one number are followed apart",
         {otherPurchase({.date = "12.05", .partner = "S000001", .euro = true, .rate = "389.4301",
                         .lines = {{"A001", 0.261, 5.78, 0, 0, "AM"}, {"A001", 5, 6.59, 5}}}),
          supplierCredit({.date = "12.10", .target = 0, .share = 0.5}),
          sale({.date = "12.14", .partner = "V000003", .euro = true, .rate = "401.6585",
                .lines = {{"B001", 2, 2.1, 27}, {"S001", 4, 5.57, 18}}}),
          giveBackLine({.date = "12.14", .target = 2, .share = 0.6, .line = 1})},
         -1},
        // Half of a quantity with three decimals ends in a half thousandth (half of 4.015 is
        // 2.0075) that the binary product puts a hair below the half: the history typed 2.007
        // on the credit note where the model kept 2.008, 0.44 Ft apart on the exempt line of a
        // euro supplier's credit note, and a return of half of 1.005 alike (seed 1192).
        {"half of a line's quantity is typed as the models take it",
         {otherPurchase({.date = "06.09", .partner = "S000001", .euro = true, .rate = "388.8797",
                         .lines = {{"B001", 4.015, 1.14, 0, 0, "AM"}, {"B002", 5.25, 8.68, 27}}}),
          supplierCredit({.date = "11.11", .target = 0, .share = 0.5}),
          sale({.date = "11.12", .partner = "V000001", .lines = {{"A001", 1.005, 3429.7, 27}}}),
          giveBack({.date = "11.13", .target = 2, .share = 0.5})},
         -1},
        // A supplier's credit note of a whole receipt, dated after a count's cut-off: the goods
        // were on the shelf at the cut-off, and the count that found them there books no
        // shortage of them (seed 1299).
        {"goods credited by the supplier after a count's cut-off were on the shelf at it",
         {otherPurchase({.date = "01.01", .partner = "S000001",
                         .lines = {{"A001", 3.25, 3048.37, 18}}}),
          supplierCredit({.date = "12.14", .target = 0, .share = 1}),
          stocktaking({.date = "12.07", .lines = {{"B002", 2, 0, 27}}, .warehouse = "1"})},
         -1},
        // Orders of more than the free stock of an article, reserved by hand, automatically and
        // converted in parts; the documents the conversions made cancelled: the first one of a
        // reservation refused while what it left went on into the second, allowed once that
        // one is cancelled; two reservations made one invoice and a remainder dropped, each
        // given back whole by its storno. The orders that can now be fulfilled hand out the
        // free stock oldest first at every step.
        {"the storno of what conversions made gives the reservations back",
         {customerOrder({.date = "02.01", .partner = "V000001",
                         .lines = {{"A002", 6, 24700, 27}, {"B002", 2, 5000, 27}}}),
          customerOrder({.date = "02.02", .partner = "V000002",
                         .lines = {{"A002", 5, 24650.5, 27}}}),
          customerOrder({.date = "02.03", .partner = "V000001",
                         .lines = {{"A002", 3.5, 24700, 27}, {"B001", 4, 750, 27}}}),
          reserve({.date = "02.04", .target = 0, .share = 1, .byHand = true}),
          reserve({.date = "02.05", .target = 1}),
          convert({.date = "02.06", .partner = "V000001", .target = 3, .share = 0.5,
                   .into = "EBN"}),
          convert({.date = "02.07", .partner = "V000001", .target = 3, .share = 0.5,
                   .into = "EBS"}),
          storno({.date = "02.08", .target = 5}),
          storno({.date = "02.09", .target = 6}),
          storno({.date = "02.10", .target = 5}),
          reserve({.date = "02.11", .target = 2, .share = 0.5, .byHand = true}),
          convertSeveral({.date = "02.12", .partner = "V000001", .target = 3, .more = {10},
                          .share = 0.5, .into = "EBN"}),
          storno({.date = "02.13", .target = 11}),
          dropRemainder({.date = "02.14", .partner = "V000002", .target = 4, .share = 0.5,
                         .into = "EBS"}),
          storno({.date = "02.15", .target = 13}),
          purchase({.date = "02.20", .partner = "S000001", .lines = {{"A002", 3, 17290, 27}}})},
         7},
        // Goods placed at the consignee move at the main warehouse's average into his
        // warehouse, and what he gives back moves back at his warehouse's average, a purchase
        // between them changing the main warehouse's; a second return of a line asking more
        // than is left of it is refused. The settlement list values the consignee's goods
        // first in, first out at the prices typed on the placements, a return at its own.
        {"consigned goods and their returns move at the warehouses' averages",
         {consign({.date = "02.03", .lines = {{"A001", 3.5, 2786.57}, {"B002", 2, 3409.09}},
                   .warehouse = "1", .to = kConsignmentWarehouse}),
          purchase({.date = "02.10", .partner = "S000001", .lines = {{"A001", 4, 2911.37, 27}}}),
          consign({.date = "03.01", .lines = {{"A001", 1.5, 3094.39}}, .warehouse = "1",
                   .to = kConsignmentWarehouse}),
          consignReturn({.date = "03.05", .target = 0, .share = 0.6}),
          consignReturn({.date = "04.02", .target = 0, .share = 0.6}),
          consignReturn({.date = "04.03", .target = 0, .share = 0.5, .line = 1}),
          consignReturn({.date = "04.06", .target = 2, .share = 1})},
         4},
        // A quarter of a line of 2.042 given back ends in a half thousandth (0.5105) that the
        // binary product puts a hair below the half: every report states the return at the
        // quantity typed, which the models take alike (seed 1404).
        {"a return is stated at the quantity typed to the thousandth",
         {sale({.date = "05.05", .partner = "V000002",
                .lines = {{"K001", 4, 3535.82, 5, 5}, {"A001", 0.25, 3795.34, 27, 15},
                          {"B001", 2.042, 626.97, 27, 15}}}),
          giveBackLine({.date = "08.03", .target = 0, .share = 0.25, .line = 2})},
         -1},
        // A placement the consignee gave goods back of cannot be cancelled while the return
        // stands on it.
        {"a placement given back of is not cancelled",
         {consign({.date = "05.04", .lines = {{"B001", 2.5, 512.4}}, .warehouse = "1",
                   .to = kConsignmentWarehouse}),
          consignReturn({.date = "05.06", .target = 0, .share = 0.5}),
          storno({.date = "05.08", .target = 0})},
         2},
        // A cancelled placement takes its goods back from the consignee's warehouse, and is
        // given back of no more.
        {"a cancelled placement is given back of no more",
         {consign({.date = "05.04", .lines = {{"B001", 2.5, 512.4}, {"A001", 1, 2800}}, .warehouse = "1",
                   .to = kConsignmentWarehouse}),
          storno({.date = "05.08", .target = 0}),
          consignReturn({.date = "05.10", .target = 0, .share = 0.5})},
         2},
        // A count of an article whose stock stood below zero: the tickets list only articles
        // with stock on hand, so the goods found are written on a line the counter adds, and
        // the surplus is what was found less the quantity below zero (seed 1377).
        {"a count finds goods of an article below zero without a ticket",
         {sale({.date = "05.02", .partner = "V000002", .lines = {{"K001", 16, 3306.56, 5}}}),
          stocktaking({.date = "05.07", .lines = {{"K001", 1.5, 0, 27}}, .warehouse = "3"})},
         -1},
        // A count while a sale typed at another desk and left in entry asks more than the
        // warehouse holds: its goods are off the shelf, so the article gets no ticket, though
        // the book still has them at the cut-off; what is found goes on a line the counter adds,
        // and nothing is booked short (seed 1153).
        {"a count finds goods of an article a sale left in entry took below zero",
         {sale({.date = "01.03", .partner = "V000003", .lines = {{"A002", 9.5, 24000, 27}}}),
          sale({.date = "01.04", .partner = "V000001", .lines = {{"K001", 1, 3000, 5}}}),
          draftElsewhere({.date = "05.05", .partner = "V000001",
                          .lines = {{"A002", 1.25, 1667.73, 27}}, .target = 1}),
          countDuringSale({.date = "11.14", .partner = "V000002",
                           .lines = {{"A001", 0, 0, 27}, {"A001", 2, 3900, 27}},
                           .items = {},
                           .warehouse = "1"})},
         -1},
        // A placement beyond the stock, and a count that finds nothing of the article: its
        // surplus fills just what the placement owes, and the stock stands at nothing. The
        // stock model kept the binary remainder of the quantities' sum (2.2e-16) as stock, worked
        // a negative average over it and costed the next count's surplus and sale at it; the
        // book keeps the average the goods left at (seed 1235).
        {"a count's surplus that fills just what a placement owes leaves the average as it was",
         {consign({.date = "03.02", .lines = {{"A002", 2.5, 17568.97, 27}}, .warehouse = "1",
                   .to = kConsignmentWarehouse}),
          sale({.date = "03.04", .partner = "V000003", .euro = true, .rate = "399.0528",
                .lines = {{"A002", 2.321, 56.3, 18}}}),
          sale({.date = "10.03", .partner = "V000002", .lines = {{"A002", 2.25, 20492.93, 27}}}),
          consign({.date = "11.05", .lines = {{"A002", 3.5, 16372.52, 27}}, .warehouse = "1",
                   .to = kConsignmentWarehouse}),
          countDuringSale({.date = "11.10", .partner = "V000002",
                           .lines = {{"B002", 1, 0, 27}, {"B002", 2.5, 5000, 27}},
                           .warehouse = "1"}),
          sale({.date = "11.26", .partner = "V000001",
                .lines = {{"A002", 2, 23305.22, 27}, {"A002", 1.25, 20815.38, 0, 0, "FA"}}}),
          stocktaking({.date = "11.28", .lines = {{"B002", -0.5, 0, 27}}, .warehouse = "1"}),
          otherPurchase({.date = "11.28", .partner = "S000001",
                         .lines = {{"A002", 5.5, 14375.15, 0, 0, "AM"},
                                   {"A002", 2.5, 17466.19, 5}}})},
         -1},
        // Goods placed at the consignee beyond the stock leave the warehouse owing their value;
        // a purchase of just the quantity owed brings it back to nothing, but the binary sum of
        // the quantities left 2.2e-16 on hand, and the book averaged the value still owed over
        // that: an average of 2.6e18 Ft, at which the next sale left (beside seed 1235).
        {"a purchase that fills just what a placement beyond the stock owes leaves nothing",
         {consign({.date = "03.02", .lines = {{"A002", 2.5, 17568.97, 27}}, .warehouse = "1",
                   .to = kConsignmentWarehouse}),
          sale({.date = "03.04", .partner = "V000003", .lines = {{"A002", 2.321, 24000, 27}}}),
          sale({.date = "10.03", .partner = "V000002", .lines = {{"A002", 2.25, 24000, 27}}}),
          consign({.date = "11.05", .lines = {{"A002", 3.5, 16372.52, 27}}, .warehouse = "1",
                   .to = kConsignmentWarehouse}),
          otherPurchase({.date = "11.10", .partner = "S000001",
                         .lines = {{"A002", 0.571, 20000, 27}}}),
          sale({.date = "11.20", .partner = "V000001", .lines = {{"A002", 1, 24000, 27}}})},
         -1},
        // Half of a reservation of 1.015 delivered: the history typed 0.508 and the program
        // kept 0.507 reserved, where the order model took its own half (0.507 delivered, 0.508
        // kept) by a rounding of its own (seed 1462).
        {"half of a reservation delivered is typed by the history's one rule",
         {customerOrder({.date = "06.10", .partner = "V000002",
                         .lines = {{"A002", 2.545, 25503.17, 27},
                                   {"B001", 2, 669.87, 27},
                                   {"K001", 2.029, 3443.4, 5}}}),
          reserve({.date = "09.03", .target = 0, .share = 0.5, .byHand = true}),
          convert({.date = "11.04", .partner = "V000002", .target = 1, .share = 0.5,
                   .into = "EBS"})},
         -1},
        // 4.5 in and 2.917 sold leave a stock counter of 1.5830000000000002, and an order
        // reserving the 1.583 left 2.2e-16 free: the fulfillable orders listed the article with
        // nothing to give (seeds 1047, 1157, 1463).
        {"a reservation of the whole of a binary sum leaves nothing to fulfil",
         {sale({.date = "01.03", .partner = "V000002",
                .lines = {{"S001", 2, 1625.57, 27}, {"A002", 2.917, 25436.15, 27}},
                .agent = "TK", .agentRate = 7.25}),
          sale({.date = "01.03", .partner = "V000003", .euro = true, .rate = "391.9296",
                .lines = {{"A002", 1, 73.78, 18}, {"B001", 1.5, 2.13, 27}}}),
          draftElsewhere({.date = "04.05", .partner = "V000003",
                          .lines = {{"A002", 2.5, 26953.45, 27}}, .target = 1, .share = 1}),
          customerOrder({.date = "07.02", .partner = "V000002",
                         .lines = {{"A002", 2, 27987, 27}, {"K001", 3, 2900.91, 5}}}),
          transfer({.date = "07.12", .lines = {{"A002", 3, 0, 27}, {"B002", 2, 0, 27}},
                    .warehouse = "1", .to = "3"}),
          reserve({.date = "07.15", .target = 3})},
         -1},
        // Two placements of one article at two prices: the consignee gave the second line back
        // whole, and a second return of it was stored since the article's other line was still
        // out; a line comes back no more than it placed (seeds 1442, 1495).
        {"a consignee gives a placed line back no more than it placed",
         {consign({.date = "05.02", .lines = {{"B002", 2, 3635.7, 27}, {"B002", 1, 3559.6, 27}},
                   .warehouse = "1", .to = kConsignmentWarehouse}),
          consignReturn({.date = "09.19", .target = 0, .share = 1, .line = 1}),
          consignReturn({.date = "11.17", .target = 0, .share = 1, .line = 1})},
         2},
        // A euro advance paid and cancelled leaves its partner a credit, which an offsetting
        // takes; the payment cancelled after it leaves the cancelled advance owed, and a part
        // of it paid with the cash discount ticked lets none of the rest go: a cancelled
        // document has no price to discount (seed 5287 at 100 events).
        {"a cancelled document's remainder is no cash discount",
         {advance({.date = "02.02", .partner = "V000003", .euro = true, .rate = "395.6667",
                   .lines = {{"S001", 1, 79.49, 27}, {"S001", 1, 197.44, 27}}}),
          deskReceipt({.date = "03.01", .target = 0, .share = 1}),
          storno({.date = "03.04", .target = 0}),
          sale({.date = "04.03", .partner = "V000003", .euro = true, .rate = "392.1377",
                .lines = {{"A002", 3, 63.87, 27, 5}, {"A001", 3.5, 11.43, 27, 10}}}),
          offsetting({.date = "10.06", .target = 3}),
          paymentStorno({.date = "11.20", .target = 1}),
          bankReceipt({.date = "11.28", .target = 0, .share = 0.3, .discount = true})},
         -1},
        // A return to the supplier beyond the stock of its day (the day's issues go before its
        // receipts, and the receipt stored before it made the free stock): what the stock held
        // leaves with all its value, the rest at the return's price is owed until the day's
        // receipt fills it, as with any other issue; the stock model had let the owed part go
        // (seeds 5078 and 5191 at 100 events).
        {"a return to the supplier beyond the stock is owed until a receipt fills it",
         {purchase({.date = "12.01", .partner = "S000001", .lines = {{"A002", 3, 18939.32, 27}}}),
          sale({.date = "12.14", .partner = "V000003", .lines = {{"A002", 10.461, 20583.39, 27}}}),
          purchase({.date = "12.14", .partner = "S000001", .lines = {{"A002", 6, 14877.32, 27}}}),
          supplierReturn({.date = "12.14", .target = 0, .share = 1})},
         -1},
        // The forint desk and the euro desk draw voucher numbers from counters of their own:
        // the euro desk's storno of its receipt drew the number of the forint desk's receipt of
        // the same invoice, and written over its row (a voucher's rows are keyed by kind and
        // number, not desk) the forint desk's payment vanished. The cancelling line takes the
        // next line number there, and a new line never writes over a row (seed 5363 at 100
        // events).
        {"a desk's storno never takes the row of another desk's voucher of its number",
         {sale({.date = "01.04", .partner = "V000001", .euro = true, .rate = "399.4490",
                .lines = {{"K001", 0.25, 7.01, 5}, {"B002", 0.187, 13.92, 27}}}),
          sale({.date = "01.05", .partner = "V000003", .payMode = "1",
                .lines = {{"A001", 1.58, 4024.08, 27}}}),
          deskReceipt({.date = "02.06", .target = 0, .share = 0.3}),
          euroDeskReceipt({.date = "02.08", .target = 0, .share = 0.5}),
          paymentStorno({.date = "06.11", .target = 3})},
         -1},
        // A sale typed at another desk and left in entry counted among the consignment sales
        // report's sales and lowered its closing: a document in entry is no sale until stored
        // (seed 1).
        {"the consignment sales report leaves out a sale still in entry",
         {sale({.date = "02.01", .partner = "V000002", .lines = {{"B002", 0.25, 5112.36, 27}},
                .items = {{"BIZ", "+", "1476.32"}}}),
          otherPurchase({.date = "03.02", .partner = "S000001",
                         .lines = {{"B001", 5.25, 421.68, 0, 0, "AM"},
                                   {"B002", 5, 4086.28, 0, 0, "AM"}}}),
          draftElsewhere({.date = "08.04", .partner = "V000001",
                          .lines = {{"B002", 1.25, 4386.93, 27}}, .target = 0})},
         -1},
        // An advance of two rates paid 85 %: the part deducted falls on half a forint at each
        // rate, and the rate its lines name first takes it, as the program splits it (seed
        // 5649; the model took its rates in code order).
        {"a deducted part on half a forint goes to the advance's first rate",
         {advance({.date = "07.07", .partner = "V000002",
                   .lines = {{"S001", 1, 75000, 5}, {"S001", 1, 63000, 27}}}),
          deskReceipt({.date = "09.11", .target = 0, .share = 0.7}),
          bankReceipt({.date = "11.28", .target = 0, .share = 0.5}),
          finalInvoice({.date = "11.28", .partner = "V000002",
                        .lines = {{"S001", 4, 75000, 5}, {"S001", 4, 63000, 27}},
                        .target = 0})},
         -1},
        // A transfer takes warehouse 1 below zero at 19 000, the goods replacing them cost
        // 15 303.71: once refilled the warehouse still owes the difference, and half a piece
        // received next would have left it worth less than nothing, an average below zero at
        // which the last transfer moved value the wrong way (seed 5661).
        {"a stock on the shelf is never worth less than nothing",
         {sale({.date = "01.05", .partner = "V000001", .lines = {{"A002", 10, 24620.5, 27}}}),
          sale({.date = "01.06", .partner = "V000002", .lines = {{"A002", 2, 23863.25, 27}}}),
          transfer({.date = "01.07", .lines = {{"A002", 3, 0, 27}}, .warehouse = "1", .to = "3"}),
          otherPurchase({.date = "02.02", .partner = "S000001", .lines = {{"A002", 5, 15303.71, 27}}}),
          otherPurchase({.date = "02.03", .partner = "S000001", .lines = {{"A002", 0.5, 15303.71, 27}}}),
          transfer({.date = "02.04", .lines = {{"A002", 3, 0, 27}}, .warehouse = "1", .to = "2"})},
         -1},
        // Warehouse 2 sends 8.5 it does not have at 3 500, and the goods sent back to it
        // arrive at a dearer average, three transfers in one day: the last one brings it back
        // above zero and settles the debt, the half piece left worth what it cost, not the
        // whole price difference of the goods sent away (seed 5840; an average of 10 216).
        {"the receipt that brings a stock back above zero settles what it owed",
         {transfer({.date = "10.26", .lines = {{"B002", 8.5, 0, 27}}, .warehouse = "2", .to = "1"}),
          transfer({.date = "12.14", .lines = {{"B002", 2, 0, 27}, {"B002", 3, 0, 27}}, .warehouse = "1", .to = "2"}),
          transfer({.date = "12.14", .lines = {{"B002", 3, 0, 27}, {"A001", 3, 0, 27}}, .warehouse = "1", .to = "2"}),
          transfer({.date = "12.14", .lines = {{"B002", 1, 0, 27}}, .warehouse = "1", .to = "2"})},
         -1},
        // A sale whose discount takes it to −1 Ft asks less than a settled document may keep:
        // it was stored unmarked, so the offsetting, the credit-limit list and the debt panel
        // stated its forint while the open balance's mark and the letters call it settled
        // (seed 8233).
        {"a document stored asking less than the settled tolerance is settled",
         {sale({.date = "12.14", .partner = "V000001", .lines = {{"B001", 0.203, 769.35, 27}},
                .items = {{"ENG", "-", "157.49"}}})},
         -1},
        // Supplier orders received from the order list: two forint orders of the supplier (one
        // at two rates) received on one invoice at half of what each asks for, the rest of the
        // first with a fifth more than it asks, a euro order received in part at a rate of its
        // own. What is left on order is what the orders still ask for, as the list's lines and
        // the stock row's counter state it, and the goods came in at the invoices' prices.
        {"supplier orders received in parts leave on order what they still ask for",
         {supplierOrder({.date = "03.02", .partner = "S000001",
                         .lines = {{"A001", 4.5, 2730.45, 27}, {"B001", 3, 525.13, 18}}}),
          supplierOrder({.date = "03.05", .partner = "S000001",
                         .lines = {{"A001", 2, 2810.2, 27}, {"B002", 1.25, 3499.99, 27}}}),
          supplierReceipt({.date = "03.10", .partner = "S000001", .target = 0, .more = {1},
                           .share = 0.5}),
          supplierReceipt({.date = "03.20", .partner = "S000001", .target = 0, .share = 1.2}),
          supplierOrder({.date = "04.02", .partner = "S000001", .euro = true, .rate = "401.2345",
                         .lines = {{"A002", 3.091, 44.84, 27}}}),
          supplierReceipt({.date = "04.10", .partner = "S000001", .euro = true,
                           .rate = "399.8765", .target = 4, .share = 0.3})},
         -1},
        // Two orders of the supplier, the first received in part, merged: the lines of one
        // article, VAT and a price within a forint made one, the rest each on its own; the new
        // order received in part asks for the rest, its sources for nothing. A euro order is
        // not merged with it.
        {"merged supplier orders ask for what their sources still asked for",
         {supplierOrder({.date = "05.04", .partner = "S000001",
                         .lines = {{"A001", 6, 2730.45, 27}, {"B001", 3, 525.13, 18}}}),
          supplierOrder({.date = "05.06", .partner = "S000001",
                         .lines = {{"A001", 2.5, 2731.2, 27}, {"A001", 1, 2731.2, 18},
                                   {"B001", 1.25, 540, 18}}}),
          supplierReceipt({.date = "05.10", .partner = "S000001", .target = 0, .share = 0.5}),
          mergeSupplierOrders({.date = "05.12", .partner = "S000001", .target = 1, .more = {0}}),
          supplierReceipt({.date = "05.20", .partner = "S000001", .target = 3, .share = 0.75}),
          supplierOrder({.date = "05.22", .partner = "S000001", .euro = true, .rate = "401.2345",
                         .lines = {{"A001", 2, 7.05, 27}}}),
          mergeSupplierOrders({.date = "05.23", .partner = "S000001", .target = 3, .more = {5}})},
         6},
        // A receipt of a supplier order cancelled gives the order back whole; a receipt whose
        // remainder a later receipt took is refused its storno, the goods stay received.
        {"a supplier order's receipt cancelled gives the order back, not once its rest went on",
         {supplierOrder({.date = "06.02", .partner = "S000001",
                         .lines = {{"A001", 5, 2730.45, 27}, {"B002", 2, 3499.99, 27}}}),
          supplierReceipt({.date = "06.05", .partner = "S000001", .target = 0, .share = 0.5}),
          storno({.date = "06.08", .target = 1}),
          supplierReceipt({.date = "06.10", .partner = "S000001", .target = 0, .share = 0.5}),
          supplierReceipt({.date = "06.12", .partner = "S000001", .target = 0, .share = 0.5}),
          storno({.date = "06.15", .target = 3})},
         5},
        // A merged order's averaged line is priced finer than a document made of it states a
        // price: a reservation by hand of half of each line rounds that line's price. What it
        // leaves of the order keeps each line's own price and VAT, not the article's other line
        // consumed in its stead.
        {"an order reserved by hand leaves each merged line its own remainder",
         {customerOrder({.date = "05.10",
                         .partner = "V000001",
                         .lines = {{"B002", 1.388, 4980.8, 27, 10},
                                   {"A001", 0.943, 3748.71, 18},
                                   {"A001", 0.5, 3478.14, 27}}}),
          customerOrder({.date = "06.04",
                         .partner = "V000001",
                         .lines = {{"B002", 0.666, 4085.71, 27, 15},
                                   {"A001", 1.433, 3198.66, 27, 10},
                                   {"K001", 1.5, 3116.39, 5}}}),
          mergeOrders({.date = "11.10", .partner = "V000001", .target = 0, .more = {1}, .mode = 2}),
          customerOrder({.date = "11.15",
                         .partner = "V000001",
                         .lines = {{"A002", 2.272, 21487.6, 27, 15}, {"A001", 3, 3828.51, 27}}}),
          reserve({.date = "11.17", .target = 2, .share = 0.5, .byHand = true}),
          mergeOrders({.date = "11.22", .partner = "V000001", .target = 2, .more = {3}, .mode = 2})},
         -1},
        // A bank receipt that let the rest of an invoice go as a cash discount, cancelled, the
        // invoice offset meanwhile, then restored: it pays again, but lets nothing go, the
        // invoice being settled already (the money stays owed back to the customer).
        {"a restored bank receipt lets go no discount of an invoice settled meanwhile",
         {sale({.date = "02.01",
                .partner = "V000001",
                .lines = {{"B001", 2.705, 890.33, 27, 10}, {"A002", 3, 28208.5, 27}},
                .agent = "TK",
                .agentRate = 2.5}),
          bankReceipt({.date = "02.03", .target = 0, .share = 0.7, .discount = true}),
          sale({.date = "05.01",
                .partner = "V000001",
                .lines = {{"K001", 0.25, 2649.22, 5, 5}},
                .items = {{"ENG", "-", "1228.18"}}}),
          bankStorno({.date = "11.03", .target = 1}),
          offsetting({.date = "11.05", .target = 0}),
          bankRestore({.date = "11.28", .target = 1})},
         -1},
        // The balance document an offsetting left, paid in part by a bank receipt that let the
        // rest go as a cash discount, the receipt cancelled and restored: it lets the rest go
        // again. A balance document has no lines to sign what it asks; it asks what it states.
        {"a restored bank receipt of a balance document lets its rest go again",
         {sale({.date = "02.04",
                .partner = "V000003",
                .lines = {{"B001", 3.5, 601.3, 27, 5},
                          {"A001", 2.5, 4599.75, 27, 15},
                          {"S001", 3.5, 1713.26, 27}},
                .agent = "TK",
                .agentRate = 7.25}),
          giveBack({.date = "02.04", .target = 0, .share = 0.5}),
          offsetting({.date = "03.03", .target = 1}),
          bankReceipt({.date = "06.03", .target = 2, .share = 0.4, .discount = true}),
          bankStorno({.date = "10.04", .target = 3}),
          bankRestore({.date = "12.14", .target = 3})},
         -1},
    };
    return cases;
}

// ZERIB_HISTORY_CASE_SHARD "i/n" runs every n-th case from the i-th (the test run spreads the
// cases over several processes side by side); unset, every case. ZERIB_HISTORY_CASE runs only
// the cases whose name holds it (to follow one case by hand).
TEST(RandomHistory, FixedCasesKeepEveryPromise) {
    const char* only = std::getenv("ZERIB_HISTORY_CASE");
    int shard = 0, shards = 1;
    if (const char* named = std::getenv("ZERIB_HISTORY_CASE_SHARD"); named && *named) {
        const std::string s(named);
        shard = std::atoi(s.c_str());
        shards = std::max(1, std::atoi(s.substr(s.find('/') + 1).c_str()));
    }
    const std::vector<FixedCase>& cases = fixedCases();
    for (std::size_t k = static_cast<std::size_t>(shard); k < cases.size();
         k += static_cast<std::size_t>(shards)) {
        const FixedCase& c = cases[k];
        if (only && *only && std::string(c.name).find(only) == std::string::npos) continue;
        SCOPED_TRACE(c.name);
        const Outcome o = RunHistory(c.events, c.reach);
        for (const Broken& b : o.broken) ADD_FAILURE() << b.text();
        for (const std::string& f : o.failed) ADD_FAILURE() << "failed: " << f;
        if (c.refusedEvent >= 0) {
            const std::string prefix = "/*" + std::to_string(c.refusedEvent) + "*/";
            EXPECT_TRUE(std::any_of(o.refused.begin(), o.refused.end(),
                                    [&](const std::string& r) { return r.rfind(prefix, 0) == 0; }))
                << "event " << c.refusedEvent << " is refused";
        }
        for (const std::string& r : o.refused)
            if (r.rfind("/*" + std::to_string(c.refusedEvent) + "*/", 0) != 0)
                ADD_FAILURE() << "refused: " << r;
    }
}
