#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/docentry.h"
#include "core/editmode.h"

// Bank items: the receipts (PB+) and payments (PB-) of the company's bank accounts, each
// settling one commercial document. Numbering, the account's balances for the day, the
// conversion into the account's currency, the check, the store with its re-keying and the
// storno toggle; the form only shows what these give.
namespace zerib::core {
class Td;
}
namespace zerib::db {
class Dataset;
class Query;
}  // namespace zerib::db

namespace zerib::finance {

class TP;

// The statements of the unit.
inline constexpr const char* kq_sz_banksz =
    "SELECT KOD, BANKNEV, SZAMLASZAM, DEVIZANEM, NYITO FROM SZ_BANKSZ "
    "WHERE AKTIV = 'I' OR AKTIV IS NULL ORDER BY KOD";
inline constexpr const char* kq_sz_biztip =
    "SELECT KOD, NEV, TARTOZIK, FIX, ROVIDNEV FROM SZ_BIZTIP WHERE BVALASZT = 'I' ORDER BY KOD";
// Only customers that have at least one stored document: one still in entry at a desk is none.
inline const std::string kq_ugyfel =
    "SELECT U.KOD, U.NEV, COUNT(F.BIZONYLAT) DB FROM UGYFEL U, FORGFEJ F "
    "WHERE F.UGYFELKOD = U.KOD AND " +
    core::StoredNumberCondition("F.BIZONYLAT") + " GROUP BY KOD, NEV ORDER BY NEV";
inline constexpr const char* kq_banknyito =
    "SELECT IIF(NYITO IS NULL, 0, NYITO) ERTEK, 'NY' PTIPUS FROM SZ_BANKSZ WHERE KOD = :kod "
    "UNION SELECT SUM(PERTEK) ERTEK, PTIPUS FROM PENZUGY WHERE PTIPUS LIKE 'PB%' AND "
    "BIZKELT < :bizkelt AND BANKKOD = :kod AND STORNOJEL <> 'X' GROUP BY PTIPUS";
// The account's numbers of the working year; the greatest is chosen by its trailing digits.
inline constexpr const char* kq_banksorszamok =
    "SELECT DISTINCT PBIZONYLAT FROM PENZUGY WHERE PTIPUS LIKE 'PB%' AND BIZKELT <= :bizkelt "
    "AND BANKKOD = :bankkod AND EV = :ev";
inline constexpr const char* kq_utolsosorszam =
    "SELECT PBIZONYLAT, PTIPUS, SZAMLASZAM, ERTEK FROM PENZUGY WHERE PTIPUS LIKE 'PB%' AND "
    "PBIZONYLAT = :pbizonylat AND BANKKOD = :bankkod AND EV = :ev ORDER BY SZEMETKE DESC";
// The day's sums add PERTEK, the amounts in the account's currency, as the previous closing.
inline constexpr const char* kq_penzugysum =
    "SELECT SUM(PERTEK) SUMERTEK, PTIPUS FROM PENZUGY WHERE BANKKOD = :bankkod AND "
    "BIZKELT = :bizkelt AND STORNOJEL <> 'X' GROUP BY PTIPUS";
// q_penzugy: today's items; the middle line is the optional "only this number" condition.
inline constexpr const char* kq_penzugySelect =
    "SELECT * FROM PENZUGY WHERE BANKKOD = :bankkod AND BIZKELT = :bizkelt";
inline constexpr const char* kq_penzugyOnlyNumber = "AND PBIZONYLAT = :csakez";
inline constexpr const char* kq_penzugyOrder = "ORDER BY TELJKELT, PBIZONYLAT";
inline constexpr const char* kquk_penzugy =
    "UPDATE PENZUGY SET PTIPUS = :ptipus_uj, PBIZONYLAT = :pbizonylat_uj, FTIPUS = :ftipus_uj, "
    "FBIZONYLAT = :fbizonylat_uj, SZEMETKE = :szemetke_uj WHERE PTIPUS = :ptipus AND "
    "PBIZONYLAT = :pbizonylat AND FTIPUS = :ftipus AND FBIZONYLAT = :fbizonylat AND "
    "SZEMETKE = :szemetke";
inline constexpr const char* kqui_penzugy =
    "UPDATE OR INSERT INTO PENZUGY (PTIPUS, PBIZONYLAT, FTIPUS, FBIZONYLAT, SZEMETKE, "
    "SZAMLASZAM, BANKKOD, TELJKELT, BIZKELT, DEVIZANEM, ERTEK, SZOVEG, CIMZETT, EV, STORNOJEL, "
    "PENZTARKOD, PZAR, JUZER, UGYFELKOD, UGYFELNEV, ATAD, KTSGHELY, SCONTO, PERTEK, ARFOLYAM, "
    "ALAPBIZ) VALUES (:ptipus, :pbizonylat, :ftipus, :fbizonylat, :szemetke, :szamlaszam, "
    ":bankkod, :teljkelt, :bizkelt, :devizanem, :ertek, :szoveg, '', :ev, 'N', '', 0, :juzer, "
    ":ugyfelkod, :ugyfelnev, 0, '', :sconto, :pertek, :arfolyam, '') "
    "MATCHING (PTIPUS, PBIZONYLAT, FTIPUS, FBIZONYLAT, SZEMETKE)";
// A document counts as active when a version is active ("I", or no mark at all).
inline constexpr const char* kq_forgfejaktiv =
    "SELECT COUNT(*) FROM FORGFEJ WHERE TIPUS = :tipus AND BIZONYLAT = :bizonylat AND "
    "COALESCE(AKTIV, '') IN ('I', '')";
// Only the highest version comes back, so two active versions never arise.
inline constexpr const char* kqu_forgfej =
    "UPDATE FORGFEJ SET AKTIV = 'I' WHERE TIPUS = :tipus AND BIZONYLAT = :bizonylat AND "
    "VERZIO = (SELECT MAX(VERZIO) FROM FORGFEJ WHERE TIPUS = :tipus AND BIZONYLAT = :bizonylat)";
inline constexpr const char* kq_penzugytetel =
    "SELECT STORNOJEL, ATAD FROM PENZUGY WHERE PTIPUS = :ptipus AND PBIZONYLAT = :pbizonylat "
    "AND FTIPUS = :ftipus AND FBIZONYLAT = :fbizonylat AND SZEMETKE = :szemetke";
// The stored item a change is about to overwrite, held until the change is written.
inline constexpr const char* kq_penzugytetelzar =
    "SELECT STORNOJEL, ATAD FROM PENZUGY WHERE PTIPUS = :ptipus AND PBIZONYLAT = :pbizonylat "
    "AND FTIPUS = :ftipus AND FBIZONYLAT = :fbizonylat AND SZEMETKE = :szemetke WITH LOCK";
inline constexpr const char* kqu_penzugy =
    "UPDATE PENZUGY SET STORNOJEL = :stornojel WHERE PTIPUS = :ptipus AND PBIZONYLAT = "
    ":pbizonylat AND FTIPUS = :ftipus AND FBIZONYLAT = :fbizonylat AND SZEMETKE = :szemetke";
// The item whose mark the storno button changes, as it stands now, held until the mark is
// written.
inline constexpr const char* kq_penzugystornozar =
    "SELECT STORNOJEL, ATAD, SCONTO FROM PENZUGY WHERE PTIPUS = :ptipus AND PBIZONYLAT = "
    ":pbizonylat AND FTIPUS = :ftipus AND FBIZONYLAT = :fbizonylat AND SZEMETKE = :szemetke "
    "WITH LOCK";
inline constexpr const char* kqu_penzugysconto =
    "UPDATE PENZUGY SET SCONTO = 0 WHERE PTIPUS = :ptipus AND PBIZONYLAT = :pbizonylat AND "
    "FTIPUS = :ftipus AND FBIZONYLAT = :fbizonylat AND SZEMETKE = :szemetke";

// Messages of the bank entry.
inline constexpr const char* kNoBankAccount = "Előbb válassza ki a bankszámlaszámot!";
inline constexpr const char* kHandedOver = "Ez a banki tétel már átadásra került, nem módosítható.";
inline constexpr const char* kCancelledItemMessage = "Sztornózott banki tétel nem módosítható.";
inline constexpr const char* kNoDocTypeForPicker = "Válasszon előbb számlatípust!";
inline constexpr const char* kAskStorno = "Valóban stornózza a bizonylatot?";
inline constexpr const char* kAskRestore = "Visszaállítja a véletlenül stornózott bizonylatot?";
// Above this many customers with documents the drop-down gives way to the code field.
inline constexpr int kCustomerListLimit = 1000;

// A bank account as the choice offers it.
struct EntryBankAccount {
    std::string Kod;
    std::string Text;  // BANKNEV + " " + SZAMLASZAM + " @ " + DEVIZANEM
    std::string Devizanem;
};
std::vector<EntryBankAccount> EntryBankAccounts(core::Td& td);

// A document type the bank may settle.
struct BankDocType {
    std::string Kod, Nev, RovidNev;
    bool Tartozik = false;  // the partner owes: settled by receipts
    bool Fix = false;       // a cost-collector account: no payment state, no sconto
    std::string Text() const { return Kod + " " + Nev; }
};
std::vector<BankDocType> BankDocTypes(core::Td& td);
// The types offered for a direction: receipts settle what partners owe, payments the rest.
std::vector<BankDocType> BankDocTypesFor(const std::vector<BankDocType>& all, bool receipt);

// The edition whose bank numbering starts manual and whose previous closing is not computed.
bool IsManualBankEdition(core::Td& td);

// The first-show check: the message when FORGFEJ.BIZONYLAT and PENZUGY.FBIZONYLAT are
// declared with different lengths, else nothing.
std::optional<std::string> DocumentNumberLengthMismatch(core::Td& td);

// The number after Last: its trailing digit run plus one, padded to the run's width (a longer
// result stays whole), the text before it kept. Last not ending in a digit comes back as it is;
// no last number gives "1".
std::string NextBankItemNumber(std::string_view Last);
// The value of the trailing digit run, -1 when the text does not end in a digit.
long long TrailingNumber(std::string_view Number);

// The last item recorded on the account in the year up to Today: the number whose trailing
// digits are greatest as a number, its first row by counter.
struct LastBankItem {
    std::string PBizonylat, PTipus, SzamlaSzam;
    double Ertek = 0;
};
std::optional<LastBankItem> FindLastBankItem(core::Td& td, std::string_view BankKod,
                                             std::string_view Today, std::string_view Ev);

// The account's balances in its own currency: the previous closing (opening plus every
// receipt less every payment recorded before Today, cancelled items left out), and Today's
// receipts and payments.
struct BankDaySums {
    double PreviousClosing = 0;
    double Receipts = 0;
    double Payments = 0;  // negative
    double Balance() const { return Receipts + Payments; }
    double CurrentClosing() const { return PreviousClosing + Receipts + Payments; }
};
// WithPrevious false (the manual edition) leaves the previous closing at 0.
BankDaySums ComputeBankDaySums(core::Td& td, std::string_view BankKod, std::string_view Today,
                               bool WithPrevious);

// Decimals of amounts in the account's currency: 0 for forints (or none), 3 otherwise.
int BankDecimals(std::string_view Devizanem);

// The account-currency amount of a document amount. Rate: forints for one unit of the
// document's currency, or of the account's when the document is in forints; between two
// foreign currencies the cross rate (account units for one document unit).
struct BankConversion {
    double Rate = 0;
    std::optional<double> AccountAmount;  // none when no amount or no rate
};
BankConversion RecalcBankAmount(core::Td& td, std::string_view DocCurrency,
                                std::string_view AccountCurrency, std::string_view ValueDate,
                                std::optional<double> Amount);
bool CurrenciesDiffer(std::string_view DocCurrency, std::string_view AccountCurrency);

// The remark proposed for a settled document.
std::string BankItemRemark(std::string_view SzamlaSzam, std::string_view UgyfelNev,
                           std::string_view RovidNev, bool Fixed);

// What the entry shows of the settled document ("Számla érték:", "Eddig kifizetve:") and
// proposes to pay: its gross, its open balance and what was paid so far, all in the
// document's own currency. Zeros when the document has no row.
struct BankDocumentFigures {
    double Gross = 0, Open = 0, PaidSoFar = 0;
};
BankDocumentFigures BankDocumentFiguresOf(TP& P, std::string_view Tipus,
                                          std::string_view Bizonylat);

// The key of a stored item.
struct BankItemKey {
    std::string PTipus, PBizonylat, FTipus, FBizonylat;
    int Szemetke = 1;
    bool operator==(const BankItemKey&) const = default;
};

// The entry as the form holds it; amounts as typed, so that an empty field can be told.
struct BankEntry {
    bool Receipt = false, Payment = false;
    std::string PBizonylat;
    std::string FTipus, FBizonylat;
    std::string SzamlaSzam;
    std::string BankKod, BankDevizanem;
    std::string TeljKelt;
    std::string Devizanem;  // the settled document's currency
    std::string Ertek, PErtek, Arfolyam;
    bool Sconto = false;
    std::string Brutto;  // the document's gross as shown ("Számla érték:")
    std::string Szoveg;
    std::string UgyfelKod, UgyfelNev;
    std::string PTipus() const;
};

// What a stored item loads into the entry; BizKelt and the key come with it.
struct LoadedBankItem {
    BankEntry Entry;
    BankItemKey Key;
    std::string BizKelt;
    double ScontoValue = 0;
    int Atad = 0;
    std::string StornoJel;
};
LoadedBankItem BankItemFromRow(const db::Dataset& row);
// Why a stored item may not be changed: it was handed over, or it is cancelled (it comes back
// only through the storno button's restore question); empty when it may.
std::string BankChangeRefusal(const LoadedBankItem& Item);

// Every failing check of the entry, in order.
core::CollectedErrors CheckBankItem(TP& P, const BankEntry& e);

// Stores the entry in one transaction: the settled document is locked first; a changed item is
// moved to its new key first (a new counter when it joins another group), a new one gets the
// next counter; then the row is written, with Sconto its cash discount is what it leaves of the
// document's open amount (finance's open balance, read under the lock), an inactive settled
// document is brought back (its highest version) and the payment state of every document
// involved is rewritten. Another workstation settling the same document at the same time: the
// user is told so (kSettledElsewhereMessage), may try again, and SilentAbort is raised. Loaded is the item being changed (none for a
// new one); it is read again under lock, and one that was handed over or cancelled meanwhile is
// not overwritten: the user is told why and SilentAbort raised. An amount that is no amount
// raises text::ConversionError before anything is written. The key written.
BankItemKey StoreBankItem(TP& P, const BankEntry& e, const std::optional<LoadedBankItem>& Loaded);

// What the storno button would do to a stored item.
struct StornoPlan {
    std::string Refusal;   // a message to show instead (handed over, unknown mark)
    std::string Question;  // asked before the change
    std::string NewMark;
};
StornoPlan PlanBankItemStorno(core::Td& td, const BankItemKey& Key);
// Sets the mark and rewrites the settled document's state, as one unit. The settled document is
// locked first and the item read again under lock: one handed over or gone since the plan is
// left as it is (the user is told why, SilentAbort raised), one that already carries the mark
// is not written again. A restored item that let a cash discount go lets go what it leaves of
// the document's open amount now (TP::DiscountRemainder): whatever paid the document while the
// item was cancelled is not let go a second time. Another workstation settling the same
// document at the same time: kSettledElsewhereMessage and SilentAbort.
void SetBankItemStorno(TP& P, const BankItemKey& Key, std::string_view Mark);

// Opens today's items of the account, optionally only one number.
void OpenTodayBankItems(db::Query& q_penzugy, std::string_view BankKod, std::string_view Today,
                        std::string_view OnlyNumber);

// The conditions of the search page; empty fields add nothing.
struct BankSearch {
    std::string BankKod;
    std::string NumberFrom{}, NumberTo{};
    std::string TeljKeltFrom{}, TeljKeltTo{};
    std::string BizKeltFrom{}, BizKeltTo{};
    std::string UgyfelKod{};
    std::string Csoport{};
    bool HideCancelled = true;
};
// The query's lines: each condition a fixed line over a bound parameter.
std::vector<std::string> BankSearchLines(const BankSearch& s);
void SearchBankItems(db::Query& q_penzugyker, const BankSearch& s);

}  // namespace zerib::finance
