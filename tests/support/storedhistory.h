#pragma once
// One quarter of a trading company's work, stored on a copy of the demo database through the
// program's own routines, as its users would have made it on the built-in document types and
// the counters of a new year: sales invoices to three customers over three months at two VAT
// rates, a cash invoice paid at the desk with its automatic voucher, a euro invoice, delivery
// notes (one invoiced, one not), an invoice stored again as its second version, a cancelled
// invoice and its storno, a customer return, a credit note, goods receipts (one with a later
// cost spread onto it), a supplier return, a transfer between warehouses, a stocktaking's
// shortage, cash vouchers and bank items paying part of the invoices, an offsetting, and a
// series invoicing's draft not yet finalised.
//
// The history is stored once per test program; every test gets a copy of its database file.
// What each document holds is written beside its store in storedhistory.cpp; the tests hold
// their expected figures as tables worked out by hand.

#include <filesystem>
#include <string>

#include "datfixture.h"

namespace zerib::test {

// The stored documents' numbers, as their counters gave them.
struct StoredHistory {
    std::string year;  // the working year every document is dated in
    // Goods received on supplier invoices (BBK): Gamma's, Delta's and its return (SBK).
    std::string receipt, receipt2, supplierReturn;
    // Sales invoices (EBN) in the order stored.
    std::string janAlfa, janBeta, janCash, febAlfa, febBeta, febInvoiced, marKovacs;
    std::string febBetaStorno;               // the storno of febBeta
    std::string euroInvoice;                 // EBD
    std::string openNote, invoicedNote;      // delivery notes (EBS)
    std::string customerReturn;              // VBN of janAlfa
    std::string creditNote;                  // the correcting invoice of janBeta (EBN, 'H')
    std::string transfer;                    // MR- (and MR+) of the same number
    std::string shortage;                    // ML- of the stocktaking
    std::string cashVoucher;                 // the automatic voucher of janCash (PP+)
    std::string deskPayment;                 // the voucher paying part of janBeta (PP+)
    std::string bankPayment1, bankPayment2;  // PB+ items
    std::string offsetting;                  // the offsetting's number
    std::string costReceipt;  // a BBK into the Győr warehouse with a freight cost spread
    std::string seriesDraft;  // the EB0 draft of March made from marKovacs (series 1)
    // The file the history is stored in; tests copy it.
    std::filesystem::path file;
};

// The history of this test program, stored on first use.
const StoredHistory& storedHistory();

// A test on a fresh copy of the stored history, its session as a user of the central site
// ("01") in the history's year, the stock's and the finance's services registered as at
// start-up.
class StoredHistoryTest : public TdFixture {
  protected:
    StoredHistoryTest();
    ~StoredHistoryTest() override;

    // "yyyy." + monthDay ("01.31") in the history's year.
    std::string day(const std::string& monthDay) const { return history.year + "." + monthDay; }
    // The first column of the first row as a number (0 without a row or for NULL).
    double number(const std::string& sql);

    const StoredHistory& history;

  private:
    struct Services;
    Services* services_;
};

}  // namespace zerib::test
