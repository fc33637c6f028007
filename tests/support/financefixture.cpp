/*
 * Gives finance tests a logged-in session and two ways to fill the database. The add and set
 * helpers write rows directly and derive next to nothing, so a test can create any state it needs.
 * The store, pay and cancel helpers go through the program's routines: storeDocument returns the
 * number that payCash, payBank and stornoDocument then take. storeNextVersion and refundCash reuse
 * storeDocument and payCash by setting a member for the length of the call, which those two read.
 * payNewDocument chains storing and paying.
 */
#include "financefixture.h"

#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/altproc.h"
#include "finance/bankfel.h"
#include "finance/cashdesks.h"
#include "finance/financeitems.h"
#include "finance/ptfel.h"
#include "platform/db/statement.h"
#include "storedcash.h"

namespace zerib::test {

namespace {

// The session as login leaves it for a user of the central site in the working year 2026.
void logIn(core::Td& td, const std::string& user) {
    td.WorkingYear = "2026";
    td.SiteCode = "01";
    td.LoginUserName = user;
    // "ADMIN" gets the code "ADM" and "KOVACS" gets "KOV"; a name shorter than three letters is
    // taken whole.
    td.LoginUserCode = user.substr(0, 3);
    td.DocNumberWidth = 7;
    core::Td::OpenQueryParams(td.q_ceg, {"mikortol"}, false, {core::TodayText()});
    core::Td::ReopenQuery(td.q_sz_thely);
    // Reopening the query does not choose a row, so the cursor is placed on the site that SiteCode
    // names.
    td.q_sz_thely.Locate("KOD", std::string("01"));
}

}  // namespace

// P is a member built from td, so it already exists when this body runs; the working year, site
// and user are set by logIn only afterwards.
FinanceFixture::FinanceFixture() {
    logIn(td, "ADMIN");
    finance::RegisterOpenBalance(P);
}

std::unique_ptr<core::Td> FinanceFixture::anotherWorkstation() {
    auto other = std::make_unique<core::Td>();
    other->db1.setSettings(database.settings());
    other->db1.connect();
    // logIn opens queries on this connection, so it can run only after connect.
    logIn(*other, "KOVACS");
    return other;
}

void FinanceFixture::addDocument(const FinDoc& d) {
    // The year, the partner's name and SZAMLAJEL are fixed whatever the FinDoc says, so another
    // ugyfelkod still carries the same name. Nothing is calculated: brutto and bruttoert are
    // stored as given, and a test that needs both has to set both.
    db::Statement s(td.db1,
                    "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, EV, BIZKELT, "
                    "TELJKELT, FIZHATIDO, UGYFELKOD, UGYFELNEV, DEVIZANEM, BRUTTO, BRUTTOERT, "
                    "ARFOLYAM, ELOLEG, SCONTO, FIZMOD, SZAMLASZAM, ALAPBIZSZ, SZAMLAJEL) VALUES "
                    "(:tipus, :bizonylat, :verzio, :aktiv, :stornojel, '2026', :bizkelt, "
                    ":teljkelt, :fizhatido, :ugyfelkod, 'Alfa Építő Kft.', :devizanem, :brutto, "
                    ":bruttoert, :arfolyam, :eloleg, :sconto, :fizmod, :szamlaszam, :alapbizsz, "
                    "'E')");
    const std::pair<const char*, db::Value> values[] = {
        {"tipus", d.tipus},         {"bizonylat", d.bizonylat},   {"verzio", d.verzio},
        {"aktiv", d.aktiv},         {"stornojel", d.stornojel},   {"bizkelt", d.bizkelt},
        {"teljkelt", d.teljkelt},   {"fizhatido", d.fizhatido},   {"ugyfelkod", d.ugyfelkod},
        {"devizanem", d.devizanem}, {"brutto", d.brutto},         {"bruttoert", d.bruttoert},
        {"arfolyam", d.arfolyam},   {"eloleg", d.eloleg},         {"sconto", d.sconto},
        {"fizmod", d.fizmod},       {"szamlaszam", d.szamlaszam}, {"alapbizsz", d.alapbizsz}};
    for (const auto& [name, value] : values) s.setParam(name, value);
    s.execute();
}

void FinanceFixture::addItem(const FinItem& i) {
    // Two parameters are used twice: fbizonylat also fills SZAMLASZAM, and teljkelt also fills
    // BIZKELT. An item added here therefore has the document's number as its invoice number, and
    // its two dates are equal.
    db::Statement s(td.db1,
                    "INSERT INTO PENZUGY (PTIPUS, PBIZONYLAT, FTIPUS, FBIZONYLAT, SZEMETKE, "
                    "SZAMLASZAM, BANKKOD, PENZTARKOD, TELJKELT, BIZKELT, DEVIZANEM, ERTEK, PERTEK, "
                    "SCONTO, STORNOJEL, PZAR, ATAD, EV) VALUES (:ptipus, :pbizonylat, :ftipus, "
                    ":fbizonylat, :szemetke, :fbizonylat, :bankkod, :penztarkod, :teljkelt, "
                    ":teljkelt, :devizanem, :ertek, :pertek, :sconto, :stornojel, :pzar, 0, "
                    "'2026')");
    const std::pair<const char*, db::Value> values[] = {{"ptipus", i.ptipus},
                                                        {"pbizonylat", i.pbizonylat},
                                                        {"ftipus", i.ftipus},
                                                        {"fbizonylat", i.fbizonylat},
                                                        {"szemetke", i.szemetke},
                                                        {"bankkod", i.bankkod},
                                                        {"penztarkod", i.penztarkod},
                                                        {"teljkelt", i.teljkelt},
                                                        {"devizanem", i.devizanem},
                                                        {"ertek", i.ertek},
                                                        {"pertek", i.pertek.value_or(i.ertek)},
                                                        {"sconto", i.sconto},
                                                        {"stornojel", i.stornojel},
                                                        {"pzar", i.pzar}};
    for (const auto& [name, value] : values) s.setParam(name, value);
    s.execute();
}

void SetCashDesk(core::Td& td, const std::string& kod, const std::string& mikortol, double nyito,
                 const std::string& devizanem) {
    // MATCHING (KOD) makes a second call for the same code update the row, and columns not listed
    // keep their values then. The name follows from the code: desk 1 is called "Pénztár 1".
    db::Statement s(
        td.db1,
        "UPDATE OR INSERT INTO SZ_PENZTAR (KOD, NEV, MIKORTOL, NYITO, DEVIZANEM, AKTIV) "
        "VALUES (:kod, 'Pénztár ' || :kod, :mikortol, :nyito, :devizanem, 'I') "
        "MATCHING (KOD)");
    s.setParam("kod", kod);
    s.setParam("mikortol", mikortol);
    s.setParam("nyito", nyito);
    s.setParam("devizanem", devizanem);
    s.execute();
}

void FinanceFixture::setCashDesk(const std::string& kod, const std::string& mikortol, double nyito,
                                 const std::string& devizanem) {
    SetCashDesk(td, kod, mikortol, nyito, devizanem);
}

void FinanceFixture::setBankAccount(const std::string& kod, const std::string& mikortol,
                                    double nyito) {
    // The currency is fixed to HUF, so bankEntry reads HUF as the currency of an account set here,
    // even if the row had another one before.
    db::Statement s(td.db1,
                    "UPDATE OR INSERT INTO SZ_BANKSZ (KOD, BANKNEV, MIKORTOL, NYITO, DEVIZANEM, "
                    "AKTIV) VALUES (:kod, 'Bank', :mikortol, :nyito, 'HUF', 'I') MATCHING (KOD)");
    s.setParam("kod", kod);
    s.setParam("mikortol", mikortol);
    s.setParam("nyito", nyito);
    s.execute();
}

void FinanceFixture::addCashItem(const std::string& ptipus, const std::string& number,
                                 const std::string& desk, double ertek, const std::string& date,
                                 std::optional<double> pertek, const std::string& currency,
                                 const std::string& stornojel) {
    FinItem i;
    i.ptipus = ptipus;
    i.pbizonylat = number;
    // Everything after the third character is kept: voucher "26P0012" settles "26E0012". A number
    // of fewer than three characters makes substr throw. FTIPUS stays at the FinItem default
    // "EBN", so the invoice has to be of that type.
    i.fbizonylat = "26E" + number.substr(3);
    i.ertek = ertek;
    i.pertek = pertek;
    i.teljkelt = date;
    i.penztarkod = desk;
    i.devizanem = currency;
    i.stornojel = stornojel;
    addItem(i);
}

std::string FinanceFixture::marks(const std::string& tipus, const std::string& bizonylat) {
    std::string result;
    // TRIM drops the blank left by a missing mark or date. Two versions with the mark E and no
    // date give "E|E".
    for (const std::string& row :
         column("SELECT TRIM(COALESCE(SZAMLAJEL, '') || ' ' || COALESCE(PAROSKELT, '')) "
                "FROM FORGFEJ WHERE TIPUS = '" +
                tipus + "' AND BIZONYLAT = '" + bizonylat + "' ORDER BY VERZIO"))
        result += (result.empty() ? "" : "|") + row;
    return result;
}

// ---- Documents and payments stored through the program's own routines

namespace {

// A service exempt from VAT: a line of it is as much gross as net, in any currency.
constexpr const char* kExemptService = "SZ900";

// The first column of the first row, the parameters bound.
std::string firstText(core::Td& td, const std::string& sql,
                      const std::vector<std::pair<const char*, std::string>>& params) {
    db::Statement s(td.db1, sql);
    for (const auto& [name, value] : params) s.setParam(name, value);
    s.open();
    // A missing row is an error that shows the SQL, so a wrong code or number fails at the lookup.
    // A null value is not an error and comes back as an empty string.
    if (!s.fetch()) throw std::runtime_error("no row: " + sql);
    return s.value(0).isNull() ? std::string() : s.value(0).asString();
}

std::string customerName(core::Td& td, const std::string& code) {
    return firstText(td, "SELECT NEV FROM UGYFEL WHERE KOD = :kod", {{"kod", code}});
}

// A column of the stored document's last version.
std::string documentColumn(core::Td& td, const char* column, const std::string& type,
                           const std::string& number) {
    // firstText reads only the first row, so the descending order is what selects the last
    // version. The column name becomes part of the SQL text and cannot be bound, so it has to be a
    // plain column name.
    return firstText(td,
                     std::string("SELECT ") + column +
                         " FROM FORGFEJ WHERE TIPUS = :tipus AND BIZONYLAT = :bizonylat ORDER BY "
                         "VERZIO DESC",
                     {{"tipus", type}, {"bizonylat", number}});
}

std::string amountText(double amount) {
    std::ostringstream text;
    // The default of six digits would turn 1234567 into 1.23457e+06; with fifteen, amounts keep
    // their digits and 1234.5 stays "1234.5".
    text.precision(15);
    text << amount;
    return text.str();
}

}  // namespace

std::string FinanceFixture::storeDocument(const StoredDoc& d) {
    // Master data: the exempt service the documents sell.
    exec(std::string("UPDATE OR INSERT INTO ARU (KOD, NEV, JELLEG, AFAKULCS, M_EGYSEG, TIZEDES, "
                     "AKTIV) VALUES ('") +
         kExemptService + "', 'Tanácsadás', 'S', 'AM', 'ÓRA', 'N', 'I') MATCHING (KOD)");
    // The object lives for this call only, so the stock services it registers are put back when
    // the document is stored.
    EntryStore entry(td);
    if (nextVersion_)
        entry.beginNextVersion(d.type, nextVersion_->first, nextVersion_->second);
    else
        entry.begin(d.type);
    const std::string name = customerName(td, d.customer);
    // These values replace the defaults of the opened header, which is why they follow the
    // opening. The three performance and invoice dates take the issue date, but BIZKELT is today's
    // date, as for a document typed now. KESZLIRANY comes from the document type held in
    // entry.doc.
    for (const auto& [field, value] : std::vector<std::pair<const char*, std::string>>{
             {"UGYFELKOD", d.customer},
             {"UGYFELNEV", name},
             {"FIZMOD", d.payMode},
             {"TELJKELT", d.issued},
             {"SZAMLAKELT", d.issued},
             {"AFAKELT", d.issued},
             {"BIZKELT", core::TodayText()},
             {"FIZHATIDO", d.due},
             {"KESZLIRANY", std::to_string(entry.doc.type.RKESZLET)},
             {"TELEPHELY", td.SiteCode},
             {"EV", td.WorkingYear}})
        entry.set(field, value);
    if (!d.supplierNumber.empty()) entry.set("SZAMLASZAM", d.supplierNumber);
    // Set after the fixed fields, so a column given by the test wins over them; only the currency
    // and rate below are written later.
    for (const auto& [field, value] : d.columns) entry.set(field.c_str(), value);
    if (d.currency != "HUF") {
        entry.set("DEVIZANEM", d.currency);
        entry.set("ARFOLYAM", amountText(d.rate));
    }
    // The quantity is 1, so the price is the line's whole value. With the exempt service that is
    // also the gross; with a taxed article d.gross acts as the net price.
    entry.pricedLine(d.article.empty() ? kExemptService : d.article, 1, d.gross);
    return entry.store(d.rate).key.bizonylat;
}

std::string FinanceFixture::stornoDocument(const std::string& type, const std::string& number) {
    // Created at the first storno and then kept, so later stornos of the same fixture use the same
    // object.
    if (!stored_) stored_.emplace(td);
    return stored_->storno(type, number);
}

std::string FinanceFixture::invoiceNumberOf(const std::string& type, const std::string& number) {
    return documentColumn(td, "SZAMLASZAM", type, number);
}

std::string FinanceFixture::payCash(const std::string& type, const std::string& number,
                                    double amount, const std::string& date,
                                    const std::string& deskCode,
                                    std::optional<double> deskAmount) {
    const finance::CashDesk desk = OfferedCashDesk(td, deskCode);
    finance::CashEntry e = CashLineSettling(td, type, number);
    // CashLineSettling supplies the direction that settles the document; refundCash sets refund_
    // to turn it round, so a receipt becomes a payment and the reverse.
    if (refund_)
        e.Direction = e.Direction == finance::CashDirection::Receipt
                          ? finance::CashDirection::Payment
                          : finance::CashDirection::Receipt;
    e.Teljkelt = date;
    e.Ertek = amountText(amount);
    // The rate is desk currency per unit of the document's currency: 100 euro paid with 40000
    // forint gives 400. The amount must not be 0 when a desk amount is given.
    if (deskAmount) {
        e.Conversion = true;
        e.DeskAmount = amountText(*deskAmount);
        e.Rate = amountText(*deskAmount / amount);
    }
    std::string refusal;
    const auto key =
        finance::StoreCashLine(P, desk, e, core::EditMode::Insert, nullptr, &refusal);
    // A refused voucher yields no key. Throwing with the reason keeps a test from going on without
    // its payment.
    if (!key) throw std::runtime_error("cash voucher refused: " + refusal);
    return key->Pbizonylat;
}

void FinanceFixture::payBank(const std::string& type, const std::string& number, double amount,
                             const std::string& date, const std::string& statement,
                             std::optional<double> bankAmount, const std::string& account) {
    finance::StoreBankItem(P, bankEntry(type, number, amount, date, statement, bankAmount, account),
                           std::nullopt);
}

finance::BankEntry FinanceFixture::bankEntry(const std::string& type, const std::string& number,
                                             double amount, const std::string& date,
                                             const std::string& statement,
                                             std::optional<double> bankAmount,
                                             const std::string& account) {
    finance::BankEntry e;
    // The offsetting kind of the document type decides the direction: a receivable makes the item
    // a receipt, and every other kind makes it a payment.
    e.Receipt = finance::OffsettingKindFor(td, type, 1) == finance::kOffsetReceivable;
    e.Payment = !e.Receipt;
    e.PBizonylat = statement;
    e.FTipus = type;
    e.FBizonylat = number;
    e.SzamlaSzam = invoiceNumberOf(type, number);
    e.BankKod = account;
    // An account without a currency counts as HUF, while an unknown account code throws in
    // firstText.
    e.BankDevizanem = firstText(td, "SELECT COALESCE(DEVIZANEM, 'HUF') FROM SZ_BANKSZ WHERE KOD = :kod",
                                {{"kod", account}});
    e.TeljKelt = date;
    // Devizanem and Ertek are in the document's currency. The account's side is PErtek, filled
    // below only when a bank amount is given; otherwise PErtek and Arfolyam keep the entry's own
    // defaults.
    e.Devizanem = documentColumn(td, "DEVIZANEM", type, number);
    e.Ertek = amountText(amount);
    if (bankAmount) {
        e.PErtek = amountText(*bankAmount);
        e.Arfolyam = amountText(*bankAmount / amount);
    }
    e.UgyfelKod = documentColumn(td, "UGYFELKOD", type, number);
    e.UgyfelNev = customerName(td, e.UgyfelKod);
    return e;
}

// ---- Later versions stored through the entry store

std::string FinanceFixture::storeNextVersion(const StoredDoc& doc, const std::string& number,
                                             int version) {
    // storeDocument finds the number and version here and continues that document instead of
    // beginning a new one.
    nextVersion_.emplace(number, version);
    try {
        const std::string stored = storeDocument(doc);
        nextVersion_.reset();
        return stored;
    } catch (...) {
        // Cleared on failure too; otherwise the next storeDocument of the test would store another
        // version of this document.
        nextVersion_.reset();
        throw;
    }
}

// ---- Cash paid back on a document

std::string FinanceFixture::refundCash(const std::string& type, const std::string& number,
                                       double amount, const std::string& date,
                                       const std::string& desk) {
    // Read by payCash and cleared on both ways out, so that a failed refund does not reverse later
    // payments. No desk amount is passed on, so the sum counts in one currency.
    refund_ = true;
    try {
        const std::string voucher = payCash(type, number, amount, date, desk);
        refund_ = false;
        return voucher;
    } catch (...) {
        refund_ = false;
        throw;
    }
}

// ---- Cash vouchers cancelled by the cash storno

std::string FinanceFixture::cancelCash(const std::string& kind, const std::string& voucher,
                                       const std::string& deskCode) {
    // The desk is looked up by its code as in payCash, so a voucher is cancelled at the desk named
    // by the caller.
    return StornoCashVoucherOf(P, OfferedCashDesk(td, deskCode), kind, voucher);
}

std::string FinanceFixture::payNewDocument(const NewDocumentPaid& p) {
    const finance::CashDesk desk = OfferedCashDesk(td, p.desk);
    const std::string deskCurrency = desk.IsForint() ? "HUF" : desk.Devizanem;
    // The kind only selects the document type; payCash works out the direction from the stored
    // document. A taxed amount is paid gross, so 127 is entered as a net price of 100.
    StoredDoc d{.type = p.kind == "PP+" ? "EBN" : "BBK",
                .customer = p.customer,
                .gross = p.taxed ? p.amount / 1.27 : p.amount};
    // A payment dated outside the working year leaves the StoredDoc dates in place: one of
    // 2027.01.05 pays an invoice issued on 2026.03.05 and due on 2026.03.20.
    if (p.date.substr(0, 4) == td.WorkingYear) d.issued = d.due = p.date;
    // A service at 27 % VAT, priced at its net.
    if (p.taxed) d.article = "S001";
    // The counter gives each supplier invoice of this fixture its own number: SZ-1, then SZ-2.
    if (p.kind != "PP+") d.supplierNumber = "SZ-" + std::to_string(++supplierInvoices_);
    d.currency = p.currency.empty() ? deskCurrency : p.currency;
    // A euro document paid at a forint desk takes the rate of the payment itself, so 100 euro for
    // 39000 forint is stored at 390. Other euro documents use 400, and other currencies keep the
    // default rate of 1.
    if (d.currency == "EUR")
        d.rate = p.deskAmount && deskCurrency == "HUF" ? *p.deskAmount / p.amount : 400;
    // The document is stored while the arguments are evaluated, so it exists before payCash looks
    // it up.
    return payCash(d.type, storeDocument(d), p.amount, p.date, p.desk, p.deskAmount);
}

}  // namespace zerib::test
