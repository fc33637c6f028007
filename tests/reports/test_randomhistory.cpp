// The program's promises over random business histories (randomhistory): the shortest histories
// that once broke one kept as fixed cases, and one seed named by ZERIB_HISTORY_SEED (its report
// with the shortest event list). The seeds themselves run with the slow tests.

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

// The shortest histories the random ones found a fault with, kept as they were printed: each
// keeps every promise now, and the step the program must refuse is refused.
struct FixedCase {
    const char* name;
    std::vector<Event> events;
    int refusedEvent;  // the event the program refuses (-1: none)
};

const std::vector<FixedCase>& fixedCases() {
    static const std::vector<FixedCase> cases = {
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
    };
    return cases;
}

TEST(RandomHistory, FixedCasesKeepEveryPromise) {
    for (const FixedCase& c : fixedCases()) {
        SCOPED_TRACE(c.name);
        const Outcome o = RunHistory(c.events);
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
