/*
 * Stores, changes, cancels and lists the bank items that settle documents, and supplies the
 * numbers, sums and conversions the entry shows. An entry holds amounts as typed text:
 * CheckBankItem collects what is wrong with it, and StoreBankItem then parses it and writes it in
 * one transaction. Storing and cancelling both lock the settled document first, read the item
 * again under lock, write, bring the document's open balance up to date and commit. A lock
 * conflict with another workstation becomes a message and a SilentAbort. An item is identified by
 * the five parts of BankItemKey, so a change to any of the first four moves it to another group.
 */
#include "finance/bankfel.h"

#include <algorithm>
#include <cctype>
#include <tuple>

#include "core/altproc.h"
#include "core/altprocamount.h"
#include "core/amounts.h"
#include "core/dat.h"
#include "core/usermessage.h"
#include "finance/cashdesks.h"
#include "finance/financeitems.h"
#include "finance/pdat.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"

namespace zerib::finance {

namespace {

constexpr const char* kManualEdition = "DROVIK";

std::string trimmed(std::string_view s) {
    return text::trim(s);
}

// Blank stands for HUF wherever currencies are compared, so a document without a currency matches
// a HUF account.
std::string currencyOrHuf(std::string_view c) {
    const std::string t = trimmed(c);
    return t.empty() ? std::string("HUF") : t;
}

bool yes(const db::Value& v) {
    return trimmed(v.asString()) == "I";
}

// Binds all five parts of the key. The suffix lets one statement take two keys, as when an item
// moves: the old one under the plain names and the new one under names ending in "_uj".
void bindKey(db::Statement& s, const BankItemKey& k, const std::string& suffix = {}) {
    s.setParam("ptipus" + suffix, k.PTipus);
    s.setParam("pbizonylat" + suffix, k.PBizonylat);
    s.setParam("ftipus" + suffix, k.FTipus);
    s.setParam("fbizonylat" + suffix, k.FBizonylat);
    s.setParam("szemetke" + suffix, k.Szemetke);
}

// A settled document with no active version gets its highest version back; a
// cost-collector account keeps its marks.
void reactivateIfNone(core::Td& td, std::string_view Tipus, std::string_view Bizonylat) {
    if (IsFixedAccountType(td, Tipus)) return;
    db::Statement active(td.db1, kq_forgfejaktiv);
    active.setParam("tipus", std::string(Tipus));
    active.setParam("bizonylat", std::string(Bizonylat));
    active.open();
    // A query that returns no row counts as no active version, just as a count of 0 does.
    const bool any = active.fetch() && active.value(0).asInteger() > 0;
    active.close();
    if (any) return;
    db::Statement activate(td.db1, kqu_forgfej);
    activate.setParam("tipus", std::string(Tipus));
    activate.setParam("bizonylat", std::string(Bizonylat));
    activate.execute();
}

// The loaded item with the marks it has now, its row locked for the rest of the store.
LoadedBankItem storedItem(core::Td& td, const LoadedBankItem& loaded) {
    db::Statement s(td.db1, kq_penzugytetelzar);
    bindKey(s, loaded.Key);
    s.open();
    LoadedBankItem now = loaded;
    if (s.fetch()) {
        now.Atad = static_cast<int>(s.value("ATAD").asDouble());
        now.StornoJel = trimmed(s.value("STORNOJEL").asString());
    }
    s.close();
    return now;
}

// The returned balance is dropped: the call is made for its effect on the document, with a
// different third argument from the plain read in BankDocumentFiguresOf. A cost-collector account
// is left out, as in reactivateIfNone.
void refreshState(TP& P, std::string_view Tipus, std::string_view Bizonylat) {
    if (!IsFixedAccountType(P.td(), Tipus)) P.OpenBalance(Tipus, Bizonylat, true, false);
}

}  // namespace

std::vector<EntryBankAccount> EntryBankAccounts(core::Td& td) {
    std::vector<EntryBankAccount> result;
    db::Statement s(td.db1, kq_sz_banksz);
    s.open();
    while (s.fetch()) {
        EntryBankAccount a;
        a.Kod = s.value("KOD").asString();
        a.Devizanem = s.value("DEVIZANEM").asString();
        a.Text = s.value("BANKNEV").asString() + " " + s.value("SZAMLASZAM").asString() + " @ " +
                 a.Devizanem;
        result.push_back(std::move(a));
    }
    return result;
}

std::vector<BankDocType> BankDocTypes(core::Td& td) {
    std::vector<BankDocType> result;
    db::Statement s(td.db1, kq_sz_biztip);
    s.open();
    while (s.fetch()) {
        BankDocType t;
        t.Kod = s.value("KOD").asString();
        t.Nev = s.value("NEV").asString();
        t.RovidNev = s.value("ROVIDNEV").asString();
        t.Tartozik = yes(s.value("TARTOZIK"));
        t.Fix = yes(s.value("FIX"));
        result.push_back(std::move(t));
    }
    return result;
}

// Picks the types of one side, Tartozik being the receipts' side, and keeps their order. The full
// list is left as it is, so the entry can switch sides without reading it again.
std::vector<BankDocType> BankDocTypesFor(const std::vector<BankDocType>& all, bool receipt) {
    std::vector<BankDocType> result;
    std::copy_if(all.begin(), all.end(), std::back_inserter(result),
                 [receipt](const BankDocType& t) { return t.Tartozik == receipt; });
    return result;
}

// False also when the company query is not open, so the answer depends on it having been opened
// first.
bool IsManualBankEdition(core::Td& td) {
    return td.q_ceg.Active() && trimmed(td.q_ceg.FieldByName("KOD").AsString()) == kManualEdition;
}

// PENZUGY.FBIZONYLAT holds the number of a document in FORGFEJ, so the two columns need the same
// width. With 15 and 20 the message names both; equal widths give no value. The notNull and type
// results are only there because ColumnInfo fills them.
std::optional<std::string> DocumentNumberLengthMismatch(core::Td& td) {
    int docLength = 0, financeLength = 0;
    bool notNull = false;
    std::string type;
    td.ColumnInfo("FORGFEJ", "BIZONYLAT", docLength, notNull, type);
    td.ColumnInfo("PENZUGY", "FBIZONYLAT", financeLength, notNull, type);
    if (docLength == financeLength) return std::nullopt;
    return "A bizonylatszámok hossza eltérő a forgalmi és pénzügyi táblákban.\rForgalom: " +
           std::to_string(docLength) + ", pénzügy: " + std::to_string(financeLength);
}

// Adds one to the digits at the end and keeps what stands before them. "B/099" gives "B/100",
// "B99" gives "B100", and an empty number starts at "1". A number that does not end in a digit
// comes back unchanged, so the caller cannot count on a new one.
std::string NextBankItemNumber(std::string_view Last) {
    if (Last.empty()) return "1";
    std::size_t start = Last.size();
    while (start > 0 && std::isdigit(static_cast<unsigned char>(Last[start - 1]))) --start;
    if (start == Last.size()) return std::string(Last);
    const std::string_view run = Last.substr(start);
    // Carry through the digits as text, so that a run of any length is counted exactly.
    std::string next(run);
    int i = static_cast<int>(next.size()) - 1;
    while (i >= 0 && next[i] == '9') next[i--] = '0';
    // The loop has turned the trailing nines into zeros. If a digit is left of them it takes the
    // carry; if the run was all nines, i is -1 and the number grows by a leading 1.
    if (i >= 0)
        ++next[i];
    else
        next.insert(next.begin(), '1');
    return std::string(Last.substr(0, start)) + next;
}

// Gives -1 when the number does not end in a digit, which ranks it below every real number, since
// those are 0 or more.
long long TrailingNumber(std::string_view Number) {
    const std::string t = trimmed(Number);
    std::size_t start = t.size();
    while (start > 0 && std::isdigit(static_cast<unsigned char>(t[start - 1]))) --start;
    if (start == t.size()) return -1;
    // Leading zeros do not count; a run too long for the type compares by its last 18 digits.
    std::string run = t.substr(start);
    // Any 18 digits fit into a long long, so stoll cannot overflow after the cut.
    if (run.size() > 18) run = run.substr(run.size() - 18);
    return std::stoll(run);
}

// Looks for the highest number among the account's items for the day and year given, then reads
// that item's row. The choice is made here and not by the database because text order would put
// "B9" after "B10". Gives no value when there are no numbers or the row is not found.
std::optional<LastBankItem> FindLastBankItem(core::Td& td, std::string_view BankKod,
                                             std::string_view Today, std::string_view Ev) {
    db::Statement numbers(td.db1, kq_banksorszamok);
    numbers.setParam("bizkelt", std::string(Today));
    numbers.setParam("bankkod", std::string(BankKod));
    numbers.setParam("ev", std::string(Ev));
    numbers.open();
    std::optional<std::string> best;
    // The trailing number decides first and the whole text breaks a tie, so "B10" beats "B9", and
    // of "A5" and "B5" the second wins whatever order the rows arrive in.
    auto rank = [](const std::string& n) { return std::make_tuple(TrailingNumber(n), n); };
    while (numbers.fetch()) {
        std::string n = numbers.value(0).asString();
        if (!best || rank(n) > rank(*best)) best = std::move(n);
    }
    if (!best) return std::nullopt;
    db::Statement row(td.db1, kq_utolsosorszam);
    row.setParam("pbizonylat", *best);
    row.setParam("bankkod", std::string(BankKod));
    row.setParam("ev", std::string(Ev));
    row.open();
    if (!row.fetch()) return std::nullopt;
    LastBankItem last{row.value("PBIZONYLAT").asString(), row.value("PTIPUS").asString(),
                      row.value("SZAMLASZAM").asString(), row.value("ERTEK").asDouble()};
    row.close();
    return last;
}

// Adds up the account's day, and on request the balance it opened with. The opening sum is skipped
// unless WithPrevious is set, which saves its query when the caller needs only the day's figures.
BankDaySums ComputeBankDaySums(core::Td& td, std::string_view BankKod, std::string_view Today,
                               bool WithPrevious) {
    BankDaySums sums;
    if (WithPrevious) {
        db::Statement opening(td.db1, kq_banknyito);
        opening.setParam("kod", std::string(BankKod));
        opening.setParam("bizkelt", std::string(Today));
        opening.open();
        while (opening.fetch()) {
            const std::string kind = trimmed(opening.value("PTIPUS").asString());
            const double value = opening.value("ERTEK").asDouble();
            // Opening rows ("NY") and receipts add, and every other kind takes away: 1000 opening,
            // 300 received and 200 paid give 1100.
            sums.PreviousClosing += (kind == "NY" || kind == kBankReceipt) ? value : -value;
        }
    }
    db::Statement day(td.db1, kq_penzugysum);
    day.setParam("bankkod", std::string(BankKod));
    day.setParam("bizkelt", std::string(Today));
    day.open();
    while (day.fetch()) {
        const double value = day.value("SUMERTEK").asDouble();
        // Payments are summed with their sign turned, so a SUMERTEK of 500 moves Payments by -500
        // and not by 500.
        if (trimmed(day.value("PTIPUS").asString()) == kBankReceipt)
            sums.Receipts += value;
        else
            sums.Payments -= value;
    }
    return sums;
}

int BankDecimals(std::string_view Devizanem) {
    // An account holds its currency as a desk does.
    return DeskDecimals(Devizanem);
}

// Both sides go through currencyOrHuf, so a blank and "HUF" do not differ. The check and the store
// both decide by this whether a separate account amount and rate are needed.
bool CurrenciesDiffer(std::string_view DocCurrency, std::string_view AccountCurrency) {
    return currencyOrHuf(DocCurrency) != currencyOrHuf(AccountCurrency);
}

// Takes the rate of the value date, or today's when that is empty. Without an amount only the rate
// is worked out, so the entry can show it before a sum is typed.
BankConversion RecalcBankAmount(core::Td& td, std::string_view DocCurrency,
                                std::string_view AccountCurrency, std::string_view ValueDate,
                                std::optional<double> Amount) {
    const std::string date = ValueDate.empty() ? core::TodayText() : std::string(ValueDate);
    const HolderRate rate = RateIntoHolder(td, DocCurrency, AccountCurrency, date);
    BankConversion result;
    result.Rate = rate.Rate;
    if (Amount) result.AccountAmount = rate.HolderAmount(AccountCurrency, *Amount);
    return result;
}

// A cost-collector item is described by its partner, as "A12 / partner name", any other by its
// document type, as "A12 sz. SZLA".
std::string BankItemRemark(std::string_view SzamlaSzam, std::string_view UgyfelNev,
                           std::string_view RovidNev, bool Fixed) {
    if (Fixed) return std::string(SzamlaSzam) + " / " + std::string(UgyfelNev);
    return std::string(SzamlaSzam) + " sz. " + std::string(RovidNev);
}

// Paid so far is derived from the other figures: a gross of 1000 with a cash discount of 20 and
// 380 still open gives 600. When the document is not found the figures come back as they were
// created.
BankDocumentFigures BankDocumentFiguresOf(TP& P, std::string_view Tipus,
                                          std::string_view Bizonylat) {
    BankDocumentFigures f;
    const std::optional<DocumentGross> doc = SettledDocumentGross(P.td(), Tipus, Bizonylat);
    if (!doc) return f;
    f.Gross = doc->Gross;
    f.Open = P.OpenBalance(Tipus, Bizonylat, false, false);
    // The invoice's cash discount is let go, not paid.
    f.PaidSoFar = f.Gross - doc->CashDiscount - f.Open;
    return f;
}

// With neither flag set this gives the payment type, so an entry has to pass CheckBankItem before
// its type is used in a key.
std::string BankEntry::PTipus() const {
    return std::string(Receipt ? kBankReceipt : kBankPayment);
}

// Turns a row of the list back into an editable entry, with amounts as text because the entry
// holds what a user would type. The account's currency is not taken from the row; the caller has
// to set BankDevizanem before checking or storing, since a blank one counts as HUF.
LoadedBankItem BankItemFromRow(const db::Dataset& row) {
    auto text = [&row](const char* name) { return row.FieldByName(name).AsString(); };
    auto amount = [&row](const char* name, const char* mask) {
        return text::formatFloat(mask, row.FieldByName(name).AsFloat());
    };
    LoadedBankItem l;
    l.Key = {text("PTIPUS"), text("PBIZONYLAT"), text("FTIPUS"), text("FBIZONYLAT"),
             static_cast<int>(row.FieldByName("SZEMETKE").AsFloat())};
    l.BizKelt = text("BIZKELT");
    l.Atad = static_cast<int>(row.FieldByName("ATAD").AsFloat());
    l.StornoJel = text("STORNOJEL");
    l.ScontoValue = row.FieldByName("SCONTO").AsFloat();
    BankEntry& e = l.Entry;
    // The third character of the type tells the direction: "-" is a payment and anything else a
    // receipt, so exactly one of the two flags is set.
    e.Payment = l.Key.PTipus.size() > 2 && l.Key.PTipus[2] == '-';
    e.Receipt = !e.Payment;
    e.PBizonylat = l.Key.PBizonylat;
    e.FTipus = l.Key.FTipus;
    e.FBizonylat = l.Key.FBizonylat;
    e.SzamlaSzam = text("SZAMLASZAM");
    e.BankKod = text("BANKKOD");
    e.TeljKelt = text("TELJKELT");
    e.Devizanem = text("DEVIZANEM");
    e.Ertek = amount("ERTEK", "###########0.###");
    e.PErtek = amount("PERTEK", "###########0.###");
    e.Arfolyam = amount("ARFOLYAM", kItemRateMask);
    // Only the fact of a discount goes into the entry. Its amount is worked out again when the
    // item is stored, and the old one stays in ScontoValue.
    e.Sconto = l.ScontoValue > 0;
    e.Szoveg = text("SZOVEG");
    e.UgyfelKod = text("UGYFELKOD");
    e.UgyfelNev = text("UGYFELNEV");
    return l;
}

// An empty text means the item may be changed. Being handed over is tested first, so an item both
// handed over and cancelled gives the first reason. A blank mark counts as valid.
std::string BankChangeRefusal(const LoadedBankItem& Item) {
    if (Item.Atad != 0) return kHandedOver;
    const std::string mark = trimmed(Item.StornoJel);
    if (!mark.empty() && mark != kValidItem) return kCancelledItemMessage;
    return {};
}

// Collects every error instead of stopping at the first, so the user sees them all at once.
// Nothing is written here, and StoreBankItem does not repeat these checks, so a caller has to run
// this first.
core::CollectedErrors CheckBankItem(TP& P, const BankEntry& e) {
    core::CollectedErrors errors;
    auto blank = [](const std::string& s) { return trimmed(s).empty(); };
    if (!e.Receipt && !e.Payment) errors.add("Nincs jelölve, hogy bevétel, vagy kiadás");
    if (blank(e.TeljKelt)) errors.add("Teljesítés kelte nincs megadva");
    if (!core::IsValidDateText(e.TeljKelt, false)) errors.add("Teljesítés kelte hibás");
    if (blank(e.SzamlaSzam)) errors.add("Számlaszám nincs megadva");
    // Without a document type the lookup is skipped, and the entry gets the same error as for an
    // unknown number.
    if (blank(e.FTipus) || P.FindInvoicesByNumber(e.FTipus, e.SzamlaSzam, false) == 0)
        errors.add("Számlaszám hibás, nincs a számlák között");
    P.q_forgfejben.Close();
    if (blank(e.Ertek)) errors.add("Átutalt összeg nincs megadva");
    // The account amount and the rate are demanded only when the currencies differ. Otherwise the
    // store ignores both fields, so whatever stands in them must not block the entry.
    const bool differ = CurrenciesDiffer(e.Devizanem, e.BankDevizanem);
    if (differ) {
        if (blank(e.PErtek)) errors.add("Átutalt összeg nincs megadva a bank devizanemében");
        if (blank(e.Arfolyam)) errors.add("Az árfolyam nincs megadva");
    }
    const auto refuseNoAmount = [&errors](const std::string& typed) {
        if (const std::string why = core::AmountTextRefusal(typed); !why.empty()) errors.add(why);
    };
    refuseNoAmount(e.Ertek);
    if (differ) {
        refuseNoAmount(e.PErtek);
        refuseNoAmount(e.Arfolyam);
    }
    return errors;
}

namespace {

// Does the work of StoreBankItem in one transaction and returns the key the item ended up with.
// Loaded is empty for a new item. Any exception leaves before the commit, so the move to a new
// key, the item's fields, its discount and the documents' states are stored together or not at
// all.
BankItemKey storeBankItem(TP& P, const BankEntry& e, const std::optional<LoadedBankItem>& Loaded,
                          BankItemKey key, double ertek, double pertek, double arfolyam) {
    core::Td& td = P.td();
    db::Transaction store(td.db1);
    // The settled document is locked first: a second workstation paying it waits here.
    P.LockedOpenBalance(key.FTipus, key.FBizonylat);
    // A new item is dated today, while a changed one keeps the day it was first entered and so
    // stays in that day's list.
    std::string bizkelt = core::TodayText();
    bool documentChanged = true;
    if (Loaded) {
        const BankItemKey& old = Loaded->Key;
        // The item is checked as it stands now: since it was loaded it may have been handed over
        // or cancelled elsewhere. The message is shown before the throw, which carries no text of
        // its own.
        if (const std::string why = BankChangeRefusal(storedItem(td, *Loaded)); !why.empty()) {
            core::showUserMessage(why);
            throw SilentAbort();
        }
        bizkelt = Loaded->BizKelt;
        key.Szemetke = old.Szemetke;
        documentChanged = old.FTipus != key.FTipus || old.FBizonylat != key.FBizonylat;
        // The counter Szemetke is counted within type, number and settled document, so a change to
        // any of them means another group. Only the last two decide documentChanged, which governs
        // the documents' states further down.
        const bool groupChanged =
            documentChanged || old.PTipus != key.PTipus || old.PBizonylat != key.PBizonylat;
        if (groupChanged) {
            // Joining another group, the item takes the next counter there, so it cannot
            // clash with an item already in it.
            key.Szemetke =
                NextFinanceLineNumber(td, key.PTipus, key.PBizonylat, key.FTipus, key.FBizonylat);
            // Moves the row to its new key before the write below, which addresses the item by the
            // new key alone and would not reach the row under the old one.
            db::Statement rekey(td.db1, kquk_penzugy);
            bindKey(rekey, old);
            bindKey(rekey, key, "_uj");
            rekey.execute();
        }
    } else {
        key.Szemetke =
            NextFinanceLineNumber(td, key.PTipus, key.PBizonylat, key.FTipus, key.FBizonylat);
    }

    db::Statement write(td.db1, kqui_penzugy);
    bindKey(write, key);
    // The discount is written as 0 first. An old discount is thereby gone before DiscountRemainder
    // works out a new one, and an entry without the discount flag keeps the 0.
    const std::pair<const char*, db::Value> values[] = {{"szamlaszam", trimmed(e.SzamlaSzam)},
                                                        {"bankkod", e.BankKod},
                                                        {"teljkelt", e.TeljKelt},
                                                        {"bizkelt", bizkelt},
                                                        {"devizanem", e.Devizanem},
                                                        {"ertek", ertek},
                                                        {"szoveg", e.Szoveg},
                                                        {"ev", td.WorkingYear},
                                                        {"juzer", td.LoginUserCode},
                                                        {"ugyfelkod", e.UgyfelKod},
                                                        {"ugyfelnev", e.UgyfelNev},
                                                        {"sconto", 0.0},
                                                        {"pertek", pertek},
                                                        {"arfolyam", arfolyam}};
    for (const auto& [name, value] : values) write.setParam(name, value);
    write.execute();
    // The discount is what the payment leaves of the document's open amount.
    if (e.Sconto && !IsFixedAccountType(td, key.FTipus))
        P.DiscountRemainder(key.PTipus, key.PBizonylat, key.FTipus, key.FBizonylat,
                            key.Szemetke);

    // A new item counts as a changed document too, so its document is looked at here. An edit that
    // stays on the same document needs no such step.
    if (documentChanged) reactivateIfNone(td, key.FTipus, key.FBizonylat);
    // Comes after the item and its discount are written, so the state takes in both. When the item
    // has moved to another document, the one it left is refreshed as well, since it has lost this
    // payment.
    refreshState(P, key.FTipus, key.FBizonylat);
    if (Loaded && documentChanged) refreshState(P, Loaded->Key.FTipus, Loaded->Key.FBizonylat);
    store.commit();
    return key;
}

}  // namespace

// Expects an entry that has passed CheckBankItem. Turns the typed texts into numbers and builds
// the key; the 1 in it is provisional, as storeBankItem replaces it with the item's own counter or
// the next free one. Returns the final key, which the caller needs to find the item again.
BankItemKey StoreBankItem(TP& P, const BankEntry& e, const std::optional<LoadedBankItem>& Loaded) {
    BankItemKey key{e.PTipus(), trimmed(e.PBizonylat), e.FTipus, e.FBizonylat, 1};
    const double ertek = core::ParseAmount(e.Ertek);
    const bool differ = CurrenciesDiffer(e.Devizanem, e.BankDevizanem);
    // The account holds its own currency at its decimals, whatever the conversion gave.
    const double pertek =
        differ ? HeldAmount(e.BankDevizanem, core::ParseAmount(e.PErtek)) : ertek;
    // In the account's own currency the rate is stored as 0 and the account amount equals the
    // document amount, whatever the two fields contain.
    const double arfolyam = differ ? core::ParseAmount(e.Arfolyam) : 0;
    try {
        return storeBankItem(P, e, Loaded, key, ertek, pertek, arfolyam);
    } catch (const db::EngineError& error) {
        // Only a conflict with another workstation settling the same document becomes a message;
        // any other database error goes on to the caller unchanged.
        if (!IsSettlingConflict(error)) throw;
        core::showUserMessage(kSettledElsewhereMessage);
        throw SilentAbort();
    }
}


// Reads the item without changing it and says what may be done: either a refusal, or a question
// with the mark to set if the user agrees. A valid item is offered cancelling and a cancelled one
// restoring. The answer may be out of date by the time the user replies, so SetBankItemStorno
// reads the item again.
StornoPlan PlanBankItemStorno(core::Td& td, const BankItemKey& Key) {
    StornoPlan plan;
    db::Statement s(td.db1, kq_penzugytetel);
    bindKey(s, Key);
    s.open();
    if (!s.fetch()) {
        plan.Refusal = "Ez nem lehetséges.";
        return plan;
    }
    const int atad = static_cast<int>(s.value("ATAD").asDouble());
    const std::string mark = trimmed(s.value("STORNOJEL").asString());
    s.close();
    if (atad != 0) {
        plan.Refusal = kHandedOver;
    } else if (mark == kValidItem) {
        plan.Question = kAskStorno;
        plan.NewMark = kCancelledItem;
    } else if (mark == kCancelledItem) {
        plan.Question = kAskRestore;
        plan.NewMark = kValidItem;
    } else {
        // Marks this entry does not write belong to the writer that set them.
        plan.Refusal = "Ez nem lehetséges.";
    }
    return plan;
}

namespace {

// Sets the mark in one transaction. The item is read under lock, and one that has vanished or been
// handed over in the meantime is refused with a message and a SilentAbort, before anything is
// written.
void setBankItemStorno(TP& P, const BankItemKey& Key, std::string_view Mark) {
    core::Td& td = P.td();
    db::Transaction unit(td.db1);
    // The settled document first, as every writer settling it holds it; then the item as it
    // stands now, not as it stood when the question was asked.
    P.LockedOpenBalance(Key.FTipus, Key.FBizonylat);
    db::Statement now(td.db1, kq_penzugystornozar);
    bindKey(now, Key);
    now.open();
    const bool found = now.fetch();
    const std::string mark = found ? trimmed(now.value("STORNOJEL").asString()) : std::string();
    // A null ATAD counts as not handed over, and below a null SCONTO counts as no discount.
    const int atad =
        found && !now.value("ATAD").isNull() ? static_cast<int>(now.value("ATAD").asDouble()) : 0;
    const double discount =
        found && !now.value("SCONTO").isNull() ? now.value("SCONTO").asDouble() : 0.0;
    now.close();
    const std::string refusal = !found      ? std::string("Ez nem lehetséges.")
                                : atad != 0 ? std::string(kHandedOver)
                                            : std::string();
    if (!refusal.empty()) {
        core::showUserMessage(refusal);
        throw SilentAbort();
    }
    // Another workstation has already set the wanted mark. Nothing has been written so far, so
    // leaving without a commit loses nothing, and the discount is not worked out a second time.
    if (mark == Mark) return;
    db::Statement s(td.db1, kqu_penzugy);
    bindKey(s, Key);
    s.setParam("stornojel", std::string(Mark));
    s.execute();
    // The discount the item let go when it was stored is what it left open then; restored, it
    // lets go what it leaves open now.
    if (Mark == kValidItem && discount != 0 && !IsFixedAccountType(td, Key.FTipus)) {
        db::Statement none(td.db1, kqu_penzugysconto);
        bindKey(none, Key);
        none.execute();
        P.DiscountRemainder(Key.PTipus, Key.PBizonylat, Key.FTipus, Key.FBizonylat, Key.Szemetke);
    }
    // Comes after both the mark and the discount, so the document's state reflects the item as it
    // will be committed.
    refreshState(P, Key.FTipus, Key.FBizonylat);
    unit.commit();
}

}  // namespace

// Handles a settling conflict as StoreBankItem does: a message and a SilentAbort, with other
// database errors passed on.
void SetBankItemStorno(TP& P, const BankItemKey& Key, std::string_view Mark) {
    try {
        setBankItemStorno(P, Key, Mark);
    } catch (const db::EngineError& error) {
        if (!IsSettlingConflict(error)) throw;
        core::showUserMessage(kSettledElsewhereMessage);
        throw SilentAbort();
    }
}

// Lists the account's items of one day, narrowed to a single number when one is given. The extra
// parameter exists only when its line is in the query, so text and binding depend on the same
// trimmed value.
void OpenTodayBankItems(db::Query& q, std::string_view BankKod, std::string_view Today,
                        std::string_view OnlyNumber) {
    q.Close();
    const std::string only = trimmed(OnlyNumber);
    q.SQL().Assign({kq_penzugySelect, only.empty() ? "" : kq_penzugyOnlyNumber, kq_penzugyOrder});
    q.ParamByName("bankkod").SetAsString(BankKod);
    q.ParamByName("bizkelt").SetAsString(Today);
    if (!only.empty()) q.ParamByName("csakez").SetAsString(only);
    q.Open();
}

namespace {

// Ties a field of the search to its SQL line and the parameter in that line. BankSearchLines and
// SearchBankItems walk the same table, so a new condition needs only a new row here.
struct SearchCondition {
    std::string BankSearch::*field;
    const char* line;
    const char* param;
};

// The fixed lines of the search, in the order they follow the account's condition.
const SearchCondition kSearchConditions[] = {
    {&BankSearch::NumberFrom, "AND PENZUGY.PBIZONYLAT >= :pbizonylattol", "pbizonylattol"},
    {&BankSearch::NumberTo, "AND PENZUGY.PBIZONYLAT <= :pbizonylatig", "pbizonylatig"},
    {&BankSearch::TeljKeltFrom, "AND PENZUGY.TELJKELT >= :teljkelttol", "teljkelttol"},
    {&BankSearch::TeljKeltTo, "AND PENZUGY.TELJKELT <= :teljkeltig", "teljkeltig"},
    {&BankSearch::BizKeltFrom, "AND PENZUGY.BIZKELT >= :bizkelttol", "bizkelttol"},
    {&BankSearch::BizKeltTo, "AND PENZUGY.BIZKELT <= :bizkeltig", "bizkeltig"},
    {&BankSearch::UgyfelKod, "AND PENZUGY.UGYFELKOD = :ugyfelkod", "ugyfelkod"},
    {&BankSearch::Csoport, "AND UGYFEL.KOD = PENZUGY.UGYFELKOD AND UGYFEL.CSOPORT = :csoport",
     "csoport"},
};

}  // namespace

// A condition not in use leaves an empty line instead of none, so the query has 13 lines for any
// search and each condition keeps its place. With only NumberFrom given, the fourth line holds its
// condition and the next seven are empty.
std::vector<std::string> BankSearchLines(const BankSearch& s) {
    std::vector<std::string> lines{"SELECT PENZUGY.* FROM PENZUGY",
                                   s.Csoport.empty() ? "" : ", UGYFEL",
                                   "WHERE PENZUGY.BANKKOD = :bankkod"};
    for (const SearchCondition& c : kSearchConditions)
        lines.push_back(trimmed(s.*c.field).empty() ? "" : c.line);
    lines.push_back(s.HideCancelled ? "AND PENZUGY.STORNOJEL = 'N'" : "");
    lines.push_back("ORDER BY PENZUGY.TELJKELT, PENZUGY.PBIZONYLAT");
    return lines;
}

// Binds a parameter under the same test that put its line into the query: a blank field has
// neither. The account's code has no such test and is bound for every search, as its condition is
// always there.
void SearchBankItems(db::Query& q, const BankSearch& s) {
    q.Close();
    q.SQL().Assign(BankSearchLines(s));
    q.ParamByName("bankkod").SetAsString(s.BankKod);
    for (const SearchCondition& c : kSearchConditions)
        if (!trimmed(s.*c.field).empty()) q.ParamByName(c.param).SetAsString(trimmed(s.*c.field));
    q.Open();
}

}  // namespace zerib::finance
