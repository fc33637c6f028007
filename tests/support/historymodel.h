#pragma once
// The random history's own expectation: as each event the program accepted is applied, the
// figures it must lead to are worked out here with plain arithmetic from what the history typed
// (quantities, prices, line discounts, VAT rates, exchange rates, end-value items, the payment
// method, the advance deducted, the amounts paid), never through the program's routines. The
// checker compares every path that states a figure with these.
//
// Where the program has chosen a rounding the rules leave open, the model states that rule
// once, where it computes it (see historymodel.cpp).

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "randomhistory.h"

namespace zerib::test::history {

// The model's rounding of an amount: half away from zero at the decimals given, what is within
// a float's precision of a half going up (as the program rounds the products of its figures).
double ModelRound(int decimals, double x);

// A VAT code's amounts on one document, signed as the document does them: a sale positive, what
// takes one back negative (the tax lists' sign).
struct ModelRate {
    double net = 0, vat = 0;                  // forints
    double netCurrency = 0, vatCurrency = 0;  // the document's currency (forints again for HUF)
};

struct ModelLine {
    std::string article;
    double quantity = 0;
    double listPrice = 0;  // in the document's currency, as typed
    double discount = 0;   // percent
    std::string code;      // the VAT code ("27", "5", "AM"...)
    double rate = 0;       // the VAT multiplier (0.27)
    // As the line states them once the line entry priced it: the unit price typed at the
    // currency's decimals (INPUTAR), and the forints per unit net of its discount at the
    // document's forint decimals (NETTOAR).
    double inputPrice = 0, netPrice = 0;
};

struct ModelDocument {
    std::string type, number;  // as the program stored it (the model's key)
    int event = -1;            // the event that made it
    std::string partner;
    std::string currency = "HUF";
    double exchangeRate = 1;
    std::string month;  // the VAT month, "YYYY.MM"
    bool customerSide = true;
    std::string payMode = "2";
    std::vector<ModelLine> lines;  // the version in force
    std::vector<Item> items;
    bool advance = false;     // an advance invoice: its gross taxed at its lines' rates
    double advanceGross = 0;  // an advance invoice's gross asked
    // A final invoice: what it deducts, in its currency, of which advance (by key).
    double deducted = 0;
    std::vector<std::string> advancesOf;
    std::map<std::string, ModelRate> rates;  // per code, signed as the tax lists state them
    // What the header's columns state as stored (unsigned for a return type, as the program
    // stores a return's figures): the sale's net and gross without the advance deducted.
    double netHuf = 0, grossHuf = 0, netCurrency = 0, grossCurrency = 0;
    double brutto = 0;   // BRUTTO: its amount to pay in its currency
    double payable = 0;  // what it asks: that less the advance it deducts
    // What is open, in the document's currency, as the document's own direction states it (a
    // return's what the company still owes back positive, a credit note's negative).
    double open = 0;
    double moneyPaid = 0;  // what payments moved on it, in its currency (discounts excluded)
    bool cancelled = false;
    bool storno = false;     // the storno document of another
    bool balance = false;    // the balance document an offsetting left
    bool returned = false;   // goods given back (the return's store)
    bool entryStored = true;  // stored through the entry (not a credit note's or return's store)
    bool known = true;       // the model can state its figures
    // +1 where what is open is owed to the company (a sale, a sale's credit note, a supplier's
    // return), -1 where the company owes it (a customer's return, a purchase and its credit
    // note): direction * open is what the partner owes, whatever the sign of open.
    int direction = 1;
    // How the reports sign what the header and the lines state: -1 for a return (stored with a
    // sale's figures, taking one back), and a storno turns what its document states.
    int listed = 1;
    // A final invoice: the forints of what it deducts, at each advance's own exchange rate.
    double deductedHuf = 0;
    // The agent picked on it and the commission percent typed beside it (a sale's), and the
    // fulfilment date of the version in force as typed ("MM.DD"; empty where the program dates
    // it).
    std::string agent;
    double agentRate = 0;
    std::string date;
    double grossSigned() const;
};

// A payment as the history typed it, to be taken back by a storno of the payment.
struct ModelPayment {
    std::string doc;  // key of the document paid
    double amount = 0, discount = 0;
};

class HistoryModel {
  public:
    explicit HistoryModel(std::string year) : year_(std::move(year)) {}

    // The document the event made (an identity the program gave: type and number) and what
    // the event needs of the history besides what it typed: the documents it acts on by key.
    struct Made {
        std::string type, number;
        std::string targetKey;  // the document acted on
        std::string otherKey;   // an offsetting's other document
        std::vector<std::string> ticked;  // a settling's documents
        double amount = 0;                // a payment's amount typed, in the document's currency
        double deducted = 0;              // a final invoice's advance typed
        std::vector<std::string> advances;  // the advances it deducts, in order
        // A sale left in entry at another desk: the storno of the target made meanwhile here.
        std::string stornoNumber;
        // A document the program dates itself (an advance refund, made on the day): its VAT
        // month, "YYYY.MM".
        std::string month;
        // One statement or voucher paying several documents: each one's key and amount, in
        // its currency.
        std::vector<std::pair<std::string, double>> paid;
    };
    // The event was accepted by the program: its figures join the expectation.
    void apply(const Event& e, int index, const Made& made);

    const ModelDocument* find(const std::string& type, const std::string& number) const;
    ModelDocument* find(const std::string& type, const std::string& number);
    const std::map<std::string, ModelDocument>& documents() const { return docs_; }
    // What the event at the index made, by key ("type number"); empty when nothing.
    std::string keyOf(int event) const;
    // The document priced again as it stands (its lines, items, advance and deduction): what
    // the model states of a part of a document, a line alone.
    ModelDocument priceAlone(ModelDocument d) const {
        price(d);
        return d;
    }

    // The euros the history took in at the euro desk less what it paid out there, as typed
    // (what cancelled vouchers moved left out); empty where a voucher settled a document the
    // model does not follow, whose side the model cannot tell.
    std::optional<double> euroDeskCash() const {
        if (!euroDeskKnown_) return std::nullopt;
        double sum = 0;
        for (const auto& [event, amount] : euroDeskCash_) sum += amount;
        return sum;
    }

  private:
    void applyEvent(const Event& e, int index, const Made& made);
    ModelDocument& add(ModelDocument d);
    void price(ModelDocument& d) const;
    void priceAdvance(ModelDocument& d) const;
    void deductAdvance(ModelDocument& d) const;
    double pay(ModelDocument& d, double amount, bool discount);
    void settleAgain(const std::vector<ModelPayment>& payments, int sign);
    std::string month(const std::string& monthDay) const { return year_ + "." + monthDay.substr(0, 2); }

    std::string year_;
    std::map<std::string, ModelDocument> docs_;
    std::map<int, std::string> byEvent_;
    // The payments by the event that made them: a voucher or statement of several documents
    // has one a document.
    std::map<int, std::vector<ModelPayment>> payments_;
    // The bank receipts whose item was cancelled, by the receipt's event: what a restore of
    // the item settles again.
    std::map<int, std::vector<ModelPayment>> restorable_;
    // What each euro-desk voucher moved, by its event: taken in positive, paid out negative.
    std::map<int, double> euroDeskCash_;
    bool euroDeskKnown_ = true;
};

}  // namespace zerib::test::history
