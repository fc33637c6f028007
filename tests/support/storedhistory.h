#pragma once
// One quarter of a trading company's work, stored on a copy of the demo database through the
// program's own routines, as its users would have made it on the built-in document types and
// the counters of a new year: sales invoices to three customers over three months at two VAT
// rates, a cash invoice paid at the desk with its automatic voucher, a euro invoice, delivery
// notes (one invoiced, one not), an invoice stored again as its second version, a cancelled
// invoice and its storno, a customer return, a credit note, goods receipts (one with a later
// cost spread onto it), a supplier return, a transfer between warehouses, a stocktaking's
// shortage, cash vouchers and bank items paying part of the invoices, an offsetting, and a
// series invoicing's draft not yet finalised. In April (services only, the stock left as the
// quarter left it): an invoice with freight, a later discount and an insurance typed in the
// end-value form at two VAT codes, paid in part at the desk; a customer return and a credit note
// each cancelled by its storno; a cancelled supplier invoice; a cash voucher cancelled by the
// cash storno. May to July: advance invoices at 5 % and at 27 % and one in euros, each paid
// and deducted by a final invoice of a later month (one at two rates), and a 5 % cash invoice.
// In August: a receipt with a spread freight cancelled, an invoice paid in part, cancelled and
// the part paid back at the desk, and a supplier order's delivery note invoiced, the invoice and
// then the note cancelled.
//
// The history is stored once per test program; every test gets a copy of its database file.
// What each document holds is written beside its store in storedhistory.cpp; the tests hold
// their expected figures as tables worked out by hand.

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/dat.h"
#include "core/stockservices.h"
#include "datfixture.h"
#include "documents/bizfelheaderrules.h"
#include "documents/dat2.h"
#include "documents/docstore.h"
#include "documents/sorozat.h"
#include "finance/komp.h"
#include "finance/pdat.h"
#include "orders/vrendconv.h"
#include "platform/db/query.h"

namespace zerib::test {

// ---- Documents stored through the entry store

// A document in entry as the entry form leaves it for the store: its header appended under a
// temporary number with the type's rules and defaults and held in edit, its lines written under
// that number; then stored by the entry store's rules alone. The session sells from warehouse 1
// and pays at desk 1, and runs the program's version as the main form sets it; the stock
// subsystem's services are registered for the store's life (the
// previous ones come back at its end).
class EntryStore {
  public:
    explicit EntryStore(core::Td& td);
    ~EntryStore();
    EntryStore(const EntryStore&) = delete;
    EntryStore& operator=(const EntryStore&) = delete;

    // A new document of the type (a later version of a stored one when version > 1) for the
    // demo partner V000001, paid by transfer.
    void begin(const std::string& type, int version = 1);
    // The stored document's next version, its previous one taken as the entry form takes it.
    void beginNextVersion(const std::string& type, const std::string& number, int version);
    // The customer picked in the header panel: his data copied into the header as the panel's
    // customer copy map copies it, his street as one address line.
    void pickCustomer(const std::string& customer);
    // A header field as typed; a currency brings its rounding, as the form's currency change.
    void set(const char* name, const std::string& value);
    // A line at a list price in the header's currency at the VAT code and rate given (a code of
    // no rate with its percent 0), priced as the line entry prices it (the list price at the
    // currency's decimals, the forint net price at the header's exchange rate and the line's
    // amounts at its forint decimals), the article's name as the line entry takes it; the row
    // written at once under the temporary key. The rate is the header's: the entry prices at
    // nothing else, so a caller's rate the header does not hold is refused.
    void line(const std::string& article, double quantity, double price, double rate = 1,
              const std::string& warehouse = "1", int vatPercent = 27,
              const std::string& vatCode = {});
    // The stored documents of the type the document is made from, as the base choice takes
    // them: each version taken over (held until the store retires it), one base's number in
    // the header's base number, several delivery notes a collective invoice.
    void takeBases(const std::string& type, const std::vector<std::string>& numbers);
    // A line as the line entry prices it: the article's VAT, the prices computed from the list
    // price in the header's currency, the row written at once.
    void pricedLine(const std::string& article, double quantity, double price,
                    const std::string& warehouse = "1");
    // The last line's discount (percent) typed in the grid: its prices follow it.
    void discountLine(double percent);
    // The totals as the entry's panel computes them at the exchange rate, then the store.
    documents::StoredEntryDocument store(double rate = 1);
    // Leaving the entry without a store, as the form's close does: the draft deleted and the
    // versions its opening took given back.
    void leave();

    db::Query types;
    db::Query header;
    db::UpdateSql writes;
    db::Query lines;
    db::UpdateSql lineWrites;
    documents::Td2 d2;
    documents::EntryDocument doc;
    int nextLine = 10;

  private:
    // The line entry's pricing of a line at the VAT given, appended through the lines dataset.
    void writeLine(const std::string& article, double quantity, double price,
                   const std::string& warehouse, const documents::LineVat& vat);

    core::Td& td_;
    core::StockServices savedStock_;
};

// A line of a document left in entry: a list price in the header's currency at 27 %.
struct DraftLine {
    std::string article;
    double quantity = 0;
    double price = 0;
    std::string warehouse = "1";
};

// A document left in entry, at this desk or another, as the entry writes it: the type begun for
// the customer picked in the header panel, every date of it (fulfilment, invoice, VAT, due and
// document date) on the day given, further header columns as typed, the header written under
// its temporary number as when the header panel is left, its lines written as they are typed at
// the header's exchange rate. Until the store numbers it, no list may count it. Left open: the
// caller leaves it (draft.leave()).
void OpenDraft(EntryStore& draft, const std::string& type, const std::string& customer,
               const std::string& date, const std::vector<DraftLine>& lines,
               const std::vector<std::pair<std::string, std::string>>& columns = {});

// A line as typed in the entry: a list price in the header's currency at a VAT rate, priced as
// the line entry prices it (EntryStore::line). A line with a discount takes the article's VAT
// instead, less the line's discount (percent); every line less the header's (ENGEDSZAZ2).
struct EntryLine {
    std::string article;
    double quantity = 0;
    double price = 0;
    std::string warehouse = "1";
    int vatPercent = 27;
    double discount = 0;
    // Priced as the line entry prices it at the article's VAT code (an exempt one among them)
    // though no discount is typed.
    bool articleVat = false;
    // A VAT code of no rate picked in the line ("AM", "NA", "FA", "00") instead of the percent.
    std::string vatCode{};
};

struct EntryHeader {
    std::string type = "EBN";
    std::string customer = "V000001";
    std::string date{};  // TELJKELT, SZAMLAKELT and AFAKELT; empty: today
    std::string payMode = "2";
    // Further header columns as typed in the header panel.
    std::vector<std::pair<std::string, std::string>> columns{};
    // What the user records in the entry's own forms (the end-value items) once the lines are
    // typed, on the document in entry.
    std::function<void(EntryStore&)> inEntry{};
    // The stored documents of the type it is made from (a delivery note's invoice).
    std::string baseType{};
    std::vector<std::string> baseNumbers{};
    // What the document consumes of its sources in the store's transaction, as the list that
    // opened the entry hands it over (an order's remainder, the sources of a conversion).
    core::SourceConsumption consumption{};
};

// Documents stored through the program's own routines on the built-in types and counters of the
// demo company's new year: the entry store as the entry form calls it, the storno, the customer
// return. Sets the session as a workstation of the central site in the company's working year
// (the demo company's is the year its database was made) logged in as "ADM" with warehouse and
// cash desk 1.
// What a stand-in of the entry form stores: the header of a new document of the type alone
// (core::StoreNewDocumentHeader, as in a schema whose widened numbers lost the keys the entry
// store's writes need), then what the list handed the entry to consume (td.EntryConsumption),
// all in one transaction as the entry's store runs it. The number stored; a failure stores
// nothing and reaches the caller.
std::string StoreHeaderConsuming(core::Td& td, const std::string& type);

class StoredDocuments {
  public:
    explicit StoredDocuments(core::Td& td);

    // Stored by documents::StoreEntryDocument; the stored number.
    std::string store(const EntryHeader& header, const std::vector<EntryLine>& lines);
    // The stored document's next version (version 2 of a document stored once), typed anew
    // with the header and lines given, its previous one taken as the entry form takes it.
    std::string storeVersion(const EntryHeader& header, const std::string& number, int version,
                             const std::vector<EntryLine>& lines);
    // Cancelled by core::StornoDocument; the storno's number.
    std::string storno(const std::string& type, const std::string& number);
    // The line (TETELSOR) of the document corrected to the quantity by the correction's
    // routines, the correcting invoice performed on the date given; its number.
    std::string correct(const std::string& type, const std::string& number, int line,
                        const std::string& quantity, const std::string& date);
    // Every line of the document given back by the return's routines on the given date (empty:
    // today); the return's number.
    std::string returnAll(const std::string& type, const std::string& number,
                          const std::string& date = {});

  private:
    std::string typeAndStore(const EntryHeader& header, const std::vector<EntryLine>& lines);

    core::Td& td_;
    EntryStore entry_;
};

// The first column of the statement's first row as text, its parameters bound; empty without a
// row or for NULL.
std::string FirstValue(core::Td& td, const std::string& sql,
                       const std::vector<std::pair<std::string, db::Value>>& params = {});

// The session as login leaves it for the administrator of the central site ("01") in the
// database's working year, selling from warehouse 1 and paying at desk 1.
void SettleHistorySession(core::Td& td);

// The line (TETELSOR) of the document corrected to the quantity through the correction's
// routines as its form calls them, the correcting invoice performed on the date given; its
// number, empty when a routine refused. started runs once the correction's start has passed
// (its form open on the draft); whileStoring inside the store's transaction, once its checks
// under lock passed and its header edits are written.
std::string StoreCorrection(core::Td& td, const std::string& type, const std::string& number,
                            int line, const std::string& quantity, const std::string& date,
                            const std::function<void()>& started = {},
                            const std::function<void()>& whileStoring = {});

// The line corrected as StoreCorrection corrects it, its list price and discount typed anew in
// the line editor (the texts typed); the correction's number, empty when a routine refused.
std::string StoreRepricedCorrection(core::Td& td, const std::string& type,
                                    const std::string& number, int line,
                                    const std::string& quantity, const std::string& listPrice,
                                    const std::string& discount, const std::string& date);

// A bank item of account 1 received for (or, not a receipt, paid back on) the stored document on
// the date, through the bank entry's check and store; its statement number. A refused check
// throws.
// With discount the bank entry's "Sconto kiegyenlítés" is ticked.
std::string StoreBankItem(finance::TP& P, const std::string& type, const std::string& number,
                          double amount, const std::string& date,
                          const std::string& statement = "1", bool receipt = true,
                          bool discount = false);

// A run of the series invoicing named so over a period of the working year as its form makes
// it: the invoices of series 1 are the prototypes of the drafts (EB0) of series 2, performed and
// issued on the day given; days are "MM.DD". With newCustomers the customers whose contract
// starts in the period get a draft too.
documents::SeriesPreparation PrepareSeriesRun(core::Td& td, const std::string& name,
                                              const std::string& from, const std::string& to,
                                              const std::string& day, bool newCustomers);
// That run without new customers, the invoices of series 1 of customer V000003 (its contract
// from January, written as the customer master writes it) its prototypes. The draft's number,
// empty when the run refused or made another count of drafts than one.
std::string StoreSeriesDraft(core::Td& td, const std::string& name, const std::string& from,
                             const std::string& to, const std::string& day);

// ---- One stored quarter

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
    // April: Béta's invoice with its end-value items (EBN) and the desk's part payment of it.
    std::string aprFreight, aprDeskPayment;
    // Alfa's invoice, its return (VBN) and the return's storno (VBN).
    std::string aprAlfa, aprReturn, aprReturnStorno;
    // Kovács's invoice, its credit note (EBN, 'H') and the credit note's storno (EBN).
    std::string aprKovacs, aprCreditNote, aprCreditStorno;
    // Gamma's invoice received (BBK) and its storno.
    std::string aprReceipt, aprReceiptStorno;
    // A receipt paying part of aprKovacs (PP+), cancelled by the cash storno, and its
    // cancelling voucher.
    std::string aprCancelledVoucher, aprVoucherStorno;
    // ---- Advances (May to July): advance invoices (EBE) paid by bank and deducted by a final
    // invoice of a later month, and a 5 % cash invoice paid at the desk.
    // May: Béta's advance for 5 % goods, Alfa's advance in euros; Kovács's cash invoice at 5 %.
    std::string mayAdvance5, mayEuroAdvance, mayCash5;
    std::string mayAdvance5Payment, mayEuroAdvancePayment;  // the bank items paying them
    // June: Alfa's advance for 27 % goods; Béta's final invoice at 5 % and 27 % deducting
    // mayAdvance5; Alfa's euro final invoice (EBD) deducting mayEuroAdvance.
    std::string junAdvance27, junFinal, junEuroFinal;
    // July: Alfa's final invoice at 27 % deducting junAdvance27.
    std::string julFinal;
    // August, what a storno restores: Gamma's receipt (BBK) with a freight spread onto it, and
    // the receipt's storno (BBK).
    std::string augCostReceipt, augCostReceiptStorno;
    // Alfa's invoice (EBN) paid in part at the desk (PP+), cancelled (EBN), and the part paid
    // back at the desk against the cancelled invoice (PP-).
    std::string augPaidInvoice, augDeskPayment, augPaidStorno, augRefund;
    // Delta's order (BBR), the delivery note received from it (BBS), the note's invoice (BBK),
    // the invoice's storno and then the note's.
    std::string augOrder, augOrderNote, augNoteInvoice, augNoteInvoiceStorno, augOrderNoteStorno;
    // The file the history is stored in; tests copy it.
    std::filesystem::path file;
};

// The history of this test program, stored on first use.
const StoredHistory& storedHistory();

// ---- September: balance documents, a cash discount, overpayments and a cash version

// September's documents, stored on a test's own copy of the history (the year's other figures
// stay as the history states them) by the program's routines, each of one delivery (S001,
// 27 %). Delta's sale (EBN) and purchase (BBK) offset to a balance it owes (KE+), paid in part
// at the desk and by bank; another pair offset to a balance owed to it (KE-), paid out in part
// the same ways; Alfa's euro invoice (EBD) with a 2 % cash discount, paid as printed at the
// forint desk; Kovács's two invoices overpaid with "Sconto kiegyenlítés" ticked, at the desk and
// by bank; Béta's transfer invoice part-paid by bank and stored again as a cash invoice, with
// the automatic voucher of that version. What each holds is written beside its store.
struct SeptemberHistory {
    std::string deltaSale, deltaPurchase, owedByDelta;    // ... its KE+
    std::string deltaSale2, deltaPurchase2, owedToDelta;  // ... its KE-
    std::string owedByDeltaDesk, owedToDeltaDesk;         // PP+, PP-
    std::string euroDiscount, euroDiscountDesk;           // EBD and its PP+
    std::string overpaidAtDesk, overpaidByBank;           // EBN
    std::string cashVersion, cashVersionVoucher;          // EBN and its PP+
};
// Stored in the history's year through P's session; a refused routine throws.
SeptemberHistory StoreSeptember(finance::TP& P);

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

// ---- A return of part of a document

// The lines given (TETELSOR, quantity) of the stored document's version in force given back
// through the return's routines as its form calls them: the header's edits as the form
// proposes them, dated (fulfilment, VAT, invoice, document and due date); the form opened
// under the control module given (VNAGYKER for an invoice, BEVSZLA for a supplier invoice).
// The return's number; a refused routine throws. whileStoring runs inside the store's
// transaction, once its checks under lock passed and its header edits are written; started
// runs once the return's form has opened, before its lines are typed.
std::string StoreReturnOfLines(core::Td& td, const std::string& type, const std::string& number,
                               const std::string& controlModule,
                               const std::vector<std::pair<int, double>>& back,
                               const std::string& date,
                               const std::function<void()>& whileStoring = {},
                               const std::function<void()>& started = {});

// ---- An end-value item of the document in entry

// An end-value item typed in the end-value form of the document in entry and stored as its "OK"
// stores it: the code's VAT, the forints and gross converted from the value typed in the
// document's currency at its rate. A refused item throws.
void StoreEndValueItem(core::Td& td, const EntryStore& entry, const std::string& code,
                       const std::string& sign, const std::string& amount);

// An end-value item as typed: its code, "+" or "-", the value in the document's currency.
struct EndValueItem {
    std::string code, sign, amount;
};

// The header of an invoice ("EBD") to V000001 in euros at 400 whose end-value items are typed
// in its end-value form once the lines are in.
EntryHeader EuroInvoiceWithItems(core::Td& td, std::vector<EndValueItem> items);

// ---- Single business steps as their forms make them (the random histories take them too)

// A count of the warehouse at the cut-off date through the stocktaking's routines: the tickets
// prepared and printed, each article's count entered once (an article not named counted 0),
// the differences posted. The shortage document's number (empty without a shortage); a
// refused step throws.
std::string StoreStocktaking(core::Td& td, const std::string& warehouse, const std::string& cutoff,
                             const std::map<std::string, std::string>& counted);

// A cost of the code (its VAT as the cost codes state it) of the amount in forints recorded on
// the stored receipt on the date and spread onto its lines, through the receipt costs'
// routines. The refusal, empty when spread.
std::string SpreadReceiptCost(core::Td& td, const std::string& type, const std::string& receipt,
                              const std::string& date, const std::string& code,
                              const std::string& amount);

// A bank item of account 1 (forints) received for the stored currency document on the date, of
// the amount in its currency at the rate, through the bank entry's check and store; its
// statement number. A refused check throws.
std::string StoreCurrencyBankItem(finance::TP& P, const std::string& type,
                                  const std::string& number, double amount, double rate,
                                  const std::string& date, const std::string& statement,
                                  bool discount = false);

// An offsetting of the partner's documents in the currency on the date, each ticked on its side
// as the form offers it, through the offsetting's check and store. A refusal throws.
finance::OffsetResult OffsetDocuments(finance::TP& P, const std::string& partner,
                                      const std::string& currency,
                                      const std::vector<std::string>& debitNumbers,
                                      const std::vector<std::string>& creditNumbers,
                                      const std::string& date);

// ---- Settlings, write-offs and bank stornos as their forms make them

// The settling form's run for the partner in the currency on the date: the listing made, only
// the documents given (type and number) ticked with their payments (none given: every line
// ticked, as the listing leaves them), the balance question answered yes, then "Rendez". The
// refusal (the listing's, or a document it does not list), empty when settled; a refused run
// throws.
std::string SettleListedDocuments(
    core::Td& td, const std::string& partner, const std::string& currency, const std::string& date,
    const std::vector<std::pair<std::string, std::string>>& documents);

// The write-off form's run on the customer side: the type chosen in its list, the invoice
// picked (its due date up to dueUntil, as typed in the picker's date field; empty: any) by its
// document number, its balance written off on the date. The refusal (the type not in the list,
// the invoice not offered, nothing open), empty when written off; a refused store throws.
std::string WriteOffReceivable(finance::TP& P, const std::string& type, const std::string& number,
                               const std::string& dueUntil, const std::string& date);

// The bank item of account 1 of the statement number, found by the bank entry's search (the
// cancelled ones hidden) and cancelled by its storno button, the question answered yes. The
// refusal (not listed, or the storno's own), empty when cancelled.
std::string StornoBankItem(finance::TP& P, const std::string& statement);

// ---- Master data as its editor stores it (the euro desk and the supplier side)

// A new row of the code table typed in the code-table editor and posted as its "Post" writes
// it: the editor's browse and write statements, its new-row values, key rules and stamps, the
// columns typed given as text. A refused row throws with the editor's message.
void StoreCodeTableRow(core::Td& td, const std::string& table,
                       const std::vector<std::pair<std::string, std::string>>& typed);

// ---- Customer orders as the order list makes them

// The lines of a stored version as the entry form takes them over from its base: article,
// warehouse, list price and discount, the article's VAT; each quantity as `typed` makes it of
// the base's (the whole quantity unless given), a line of none left out.
std::vector<EntryLine> BaseEntryLines(core::Td& td, const std::string& type,
                                      const std::string& number, int version,
                                      const std::function<double(double)>& typed = {});

// The order's version reserved by the list's automatic reservation: the order locked as the
// panel opens, the reservation of the free stock ("Tartjuk a nem foglalható rendeléseket "
// ticked as keepRemainders asks), the lock given back as "&OK" closes the panel.
orders::AutoReservationResult ReserveOrderAutomatically(core::Td& td, const std::string& order,
                                                        int version, bool keepRemainders = true);

// The order's version reserved by hand: a reservation (EBF) entered with the order as its base,
// its header and lines as given, the order reworked in the store's transaction as the list
// hands it over. The reservation's number; empty when nothing was stored.
std::string ReserveOrderByHand(core::Td& td, StoredDocuments& docs, EntryHeader header,
                               const std::vector<EntryLine>& lines, const std::string& order,
                               int version);

// The reservations made into the document of the list's conversion item (its component name,
// "szallitolevel", "nagykerszamla" ...) through the entry form with them as its bases, the
// header and lines as given, the sources marked in the store's transaction and, with
// keepRemainders ("A fel nem használt sorokat megtartjuk?" answered Igen), what the document
// did not take kept as their next versions. The new number; empty when not stored, the reason
// in *refusal; a store refused (a source processed meanwhile among them) raises SilentAbort
// after the user was told, as the entry's store does.
std::string ConvertReservations(core::Td& td, StoredDocuments& docs, const std::string& item,
                                EntryHeader header, const std::vector<EntryLine>& lines,
                                const std::vector<std::string>& reservations, bool keepRemainders,
                                std::string* refusal = nullptr);

// A count as StoreStocktaking makes it, the work given running once every article's count is
// entered and before the differences are posted (a sale stored meanwhile at the desk).
std::string StoreStocktakingWhile(core::Td& td, const std::string& warehouse,
                                  const std::string& cutoff,
                                  const std::map<std::string, std::string>& counted,
                                  const std::function<void()>& beforePosting);

// The transfer list's storno of a document stored with its pair under one number (MR-/MR+,
// MB-/MB+): both sides cancelled under one storno number in one transaction by the list's own
// routine. The storno's number; "-1" when it was refused.
std::string StornoTransferPair(core::Td& td, const std::string& type, const std::string& number);

}  // namespace zerib::test
