#pragma once
// Random business histories and the program's promises checked over them.
//
// From a seed, a history is drawn as a list of events (sales and purchase invoices in forints
// and euro, lines at several VAT rates with fractional quantities and discounts, end-value
// items, second versions, stornos, returns, credit notes, payments at the desk and by bank),
// each applied to a fresh copy of the demo database through the routine the program's forms
// call. An event the program refuses is a valid outcome: it is recorded and the history goes
// on. Afterwards the promises are checked: every path that states a figure states the same one,
// without any figure worked out by hand. A broken promise is reported with the seed, both
// figures and the shortest list of events that still breaks it, printed as the calls to make.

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
};

struct Line {
    std::string article;
    double quantity = 0;
    double price = 0;  // in the document's currency
    int vat = 27;
    double discount = 0;  // percent; priced as the line entry prices it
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
    // Return, Credit: the share of the first line's quantity given back or taken off; Desk,
    // Bank: the share of what is open (above 1 an overpayment).
    double share = 0;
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

// The history of the seed: count events, each only where a user could make it.
std::vector<Event> RandomHistory(std::uint64_t seed, int count);

// The event as the call that makes it (for a fixed test case).
std::string Describe(const Event& e, int index);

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

// The events applied to a fresh copy of the demo database, then every promise checked.
Outcome RunHistory(const std::vector<Event>& events);

// The shortest list of events (each dropped while the promise still breaks) that still breaks
// the promise named.
std::vector<Event> Shrink(std::vector<Event> events, const std::string& promise);

// The report of a seed: empty when every promise holds; else the broken promises with their
// figures and, for the first one, the shortest list of events as calls.
std::string CheckSeed(std::uint64_t seed, int count, bool shrink = true);

}  // namespace zerib::test::history
