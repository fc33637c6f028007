#pragma once
// The finance data module on a fresh copy of the demo database, registered behind the core's
// open-balance interface, with helpers that store documents and finance items as the
// documents' store and the finance writers leave them.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "datfixture.h"
#include "finance/bankfel.h"
#include "finance/pdat.h"
#include "storedhistory.h"

namespace zerib::test {

// A stored document header; a forint invoice paid by transfer ("2") by default.
struct FinDoc {
    std::string tipus = "EBN";
    std::string bizonylat{};
    int verzio = 1;
    std::string aktiv = "I";
    std::string devizanem = "HUF";
    double brutto = 0;     // gross in forints
    double bruttoert = 0;  // gross in the document's currency
    double arfolyam = 1;
    double eloleg = 0;
    double sconto = 0;
    std::string fizmod = "2";
    std::string alapbizsz{};
    std::string teljkelt = "2026.03.05";
    std::string bizkelt = "2026.03.05";
    std::string fizhatido = "2026.03.20";  // due date
    std::string stornojel = "N";
    std::string ugyfelkod = "V000001";
    std::string szamlaszam{};
};

// A finance item settling a document; PERTEK equals ERTEK unless given.
struct FinItem {
    std::string ptipus = "PP+";
    std::string pbizonylat{};
    std::string ftipus = "EBN";
    std::string fbizonylat{};
    double ertek = 0;
    std::optional<double> pertek{};
    std::string teljkelt = "2026.03.10";
    std::string stornojel = "N";
    std::string penztarkod{};
    std::string bankkod{};
    int szemetke = 1;
    int pzar = 0;
    double sconto = 0;
    std::string devizanem = "HUF";
};

// A cash desk row (replacing one of that code): master data, as the desk editor leaves it.
void SetCashDesk(core::Td& td, const std::string& kod, const std::string& mikortol, double nyito,
                 const std::string& devizanem = "HUF");

class FinanceFixture : public TdFixture {
  protected:
    FinanceFixture();

    void addDocument(const FinDoc& doc);
    void addItem(const FinItem& item);
    // A cash voucher of the desk settling the invoice "26E" + the number's last four digits;
    // PERTEK equals ERTEK unless given.
    void addCashItem(const std::string& ptipus, const std::string& number, const std::string& desk,
                     double ertek, const std::string& date, std::optional<double> pertek = {},
                     const std::string& currency = "HUF", const std::string& stornojel = "N");
    // A cash desk or bank account row (replacing one of that code).
    void setCashDesk(const std::string& kod, const std::string& mikortol, double nyito,
                     const std::string& devizanem = "HUF");
    void setBankAccount(const std::string& kod, const std::string& mikortol, double nyito);
    // SZAMLAJEL and PAROSKELT of every version, version 1 first, as "mark date".
    std::string marks(const std::string& tipus, const std::string& bizonylat);
    // Another workstation of the same site and year on its own connection to the database, its
    // user "KOVACS".
    std::unique_ptr<core::Td> anotherWorkstation();

    finance::TP P{td};

    // ---- Documents and payments stored through the program's own routines
  public:
    // A document of the entry form on a built-in type, stored by the entry store with the
    // type's counter: one line priced as the line entry prices it, of a service exempt from VAT
    // unless an article is given, so that the stored gross is the price given.
    struct StoredDoc {
        std::string type = "EBN";
        std::string customer = "V000001";
        double gross = 0;  // the line's price, in the document's currency
        std::string currency = "HUF";
        double rate = 1;
        std::string issued = "2026.03.05";  // TELJKELT, SZAMLAKELT, AFAKELT
        std::string due = "2026.03.20";
        std::string payMode = "2";
        std::string article{};  // empty: a service exempt from VAT
        std::string supplierNumber{};  // SZAMLASZAM of an incoming invoice
        // Further header columns as typed in the header panel.
        std::vector<std::pair<std::string, std::string>> columns{};
    };

  protected:
    // The stored document's number.
    std::string storeDocument(const StoredDoc& doc);
    // The storno of the stored document, made by the storno routine; its number.
    std::string stornoDocument(const std::string& type, const std::string& number);
    // A line of the desk's cash voucher settling the document, as the cash entry stores it on
    // the performance date given: a receipt for what the partner owes, a payment for what the
    // company owes; an amount in the desk's currency when the document's differs. The voucher's
    // number.
    std::string payCash(const std::string& type, const std::string& number, double amount,
                        const std::string& date, const std::string& desk = "1",
                        std::optional<double> deskAmount = {});
    // The bank entry's fields for an item of the statement given settling the document; an
    // amount in the account's currency when the document's differs.
    finance::BankEntry bankEntry(const std::string& type, const std::string& number, double amount,
                                 const std::string& date, const std::string& statement,
                                 std::optional<double> bankAmount = {},
                                 const std::string& account = "1");
    // That item stored by the bank entry.
    void payBank(const std::string& type, const std::string& number, double amount,
                 const std::string& date, const std::string& statement,
                 std::optional<double> bankAmount = {}, const std::string& account = "1");
    // SZAMLASZAM of the stored document's last version.
    std::string invoiceNumberOf(const std::string& type, const std::string& number);

  private:
    std::optional<StoredDocuments> stored_;

    // ---- Later versions stored through the entry store
  protected:
    // The stored document's next version, typed anew as the document given, its previous
    // version taken as the entry form takes it; the number (unchanged).
    std::string storeNextVersion(const StoredDoc& doc, const std::string& number,
                                 int version = 2);

  private:
    std::optional<std::pair<std::string, int>> nextVersion_;  // set while a next version is stored

    // ---- Cash paid back on a document
  protected:
    // A line of the desk's cash voucher the other way round than payCash's: a payment back of
    // what the partner paid, a receipt back of what the company paid. The voucher's number.
    std::string refundCash(const std::string& type, const std::string& number, double amount,
                           const std::string& date, const std::string& desk = "1");

  private:
    bool refund_ = false;  // set while refundCash stores its line

    // ---- Cash vouchers cancelled by the cash storno
  protected:
    // The desk's voucher of that kind ("PP+", "PP-") cancelled as the cash entry's storno
    // cancels it; the cancelling voucher's number.
    std::string cancelCash(const std::string& kind, const std::string& voucher,
                           const std::string& desk = "1");

  public:
    // A line of the desk's cash voucher of that kind paying a document the entry store stores
    // for it first, issued on the payment's day in the working year: a receipt ("PP+") pays a
    // customer's invoice, a payment ("PP-") a supplier's. The document is in the desk's
    // currency (euro at 400) unless another is given; then the desk's amount is given too.
    struct NewDocumentPaid {
        std::string kind = "PP+";
        double amount = 0;  // paid, the document's gross, in the document's currency
        std::string date = "2026.03.10";
        std::string desk = "1";
        std::string customer = "V000001";
        std::string currency{};              // the document's; empty: the desk's
        std::optional<double> deskAmount{};  // in the desk's currency, when it differs
        bool taxed = false;                  // a service at 27 % VAT, not an exempt one
    };

  protected:
    // The voucher's number.
    std::string payNewDocument(const NewDocumentPaid& paid);

  private:
    int supplierInvoices_ = 0;
};

}  // namespace zerib::test
