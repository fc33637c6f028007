#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Offsetting: a partner's open receivables against his open payables in one currency. Every
// ticked document is settled by an offsetting item (KO+ or KO-) of its open balance under one
// offsetting number, and its payment state is computed again; a difference between the two
// sides becomes a balance document (KE+ or KE-) that stays open. The whole offsetting, its
// numbers included, is one transaction.
namespace zerib::finance {

class TP;

// ---- statements ----
// The partner's documents that offsetting may settle, on either side: a type that allows
// offsetting, not settled, not excluded from balances, in the currency; not cancelled, or
// cancelled while what was paid on it is not given back. Which side each belongs to is decided
// by its open balance; a header without AKTIV counts on the credit side only.
std::string komp_Q_partner();
// Holds a ticked document while its open balance is read again and settled.
inline constexpr const char* kkomp_Q_lock =
    "select BIZONYLAT from FORGFEJ where TIPUS = :tipus and BIZONYLAT = :bizonylat with lock";
// Every offsetting store holds the offsetting kind's type row for its transaction: the stores
// of two workstations follow one another, so that the second sees the number the first used.
inline constexpr const char* kkomp_Q_lockNumbers =
    "select KOD from SZ_BIZTIP where KOD = :kod with lock";
// The header that counts: the active version, else the latest.
inline constexpr const char* kkomp_Q_forgfej =
    "Select * From FORGFEJ Where TIPUS = :tipus and BIZONYLAT = :bizonylat order by case when "
    "coalesce(aktiv, '') in ('I', '') then 0 else 1 end, verzio desc";
inline constexpr const char* kkomp_Q_biztip =
    "select elojel,tartozik,rovidnev,ntipus,default_ar from sz_biztip where kod=:QPKOD";
inline constexpr const char* kkomp_QI_penzugy =
    "insert into penzugy (PTIPUS, PBIZONYLAT, FTIPUS, FBIZONYLAT, SZEMETKE, SZAMLASZAM, BANKKOD, "
    "TELJKELT, BIZKELT, DEVIZANEM, ERTEK, SZOVEG, CIMZETT, EV, STORNOJEL, PENZTARKOD, PZAR, "
    "JUZER, UGYFELKOD, UGYFELNEV, ATAD, KTSGHELY, SCONTO, PERTEK) values (:PTIPUS, :PBIZONYLAT, "
    ":FTIPUS, :FBIZONYLAT, 0, :SZAMLASZAM, '', :TELJKELT, :BIZKELT, :DEVIZANEM, :ERTEK, :SZOVEG, "
    ":UGYFELNEV, :EV, 'N', '', 0, :JUZER, :UGYFELKOD, :UGYFELNEV, 0, '', 0, :ERTEK)";
inline constexpr const char* kkomp_Q_ugyfel = "select * from ugyfel where kod =:KOD";
// The balance document states its gross in the currency and in forints at the rate of the side
// it is left of (core::OffsetBalanceRate): whoever sums forints reads what is still owed.
inline constexpr const char* kkomp_QI_forgfej =
    "INSERT INTO FORGFEJ (TIPUS,BIZONYLAT,VERZIO,SZAMLASZAM,TELJKELT,SZAMLAKELT,BIZKELT,BIZTIME,"
    "EV,FIZHATIDO,UGYFELKOD,UGYFELNEV,UGYFELNEV2,UGYFELIRSZ,UGYFELVARO,UGYFELUTCA,UGYFELADO,"
    "FIZMOD,STORNOJEL,DEVIZANEM,ARFOLYAM,NETTOERT,NETTOFT,BRUTTOERT,BRUTTO,BRUTTOFT,KOMMENT,"
    "JUZER,SZAMLAJEL,AKTIV) VALUES (:TIPUS,:BIZONYLAT,1,:SZAMLASZAM,:TELJKELT,:TELJKELT,:BIZKELT,"
    ":BIZTIME,:EV,:FIZHATIDO,:UGYFELKOD,:UGYFELNEV,:UGYFELNEV2,:UGYFELIRSZ,:UGYFELVARO,"
    ":UGYFELUTCA,:UGYFELADO,:FIZMOD,'N',:DEVIZANEM,:ARFOLYAM,0,0,:BRUTTO,:BRUTTO,:BRUTTOFT,"
    ":KOMMENT,:JUZER,'E','I')";
// The balance document is paid by offsetting, a payment mode that finance follows: what it
// states stays open until it is settled.
inline constexpr const char* kkompBalancePayMode = "9";

// ---- messages ----
inline constexpr const char* kkompCaption = "Kompenzáció";
inline constexpr const char* kkompListHeading =
    "Számlaszám  Számla kelte Bruttó érték Dev. Típus  ";
inline constexpr const char* kkompNoPartnerMessage = "Előbb válasszon ügyfelet !";
inline constexpr const char* kkompErrorsHeading = "Az alábbi hibákat találtam:";
inline constexpr const char* kkompNumberUsedMessage = "Már van ilyen számlaszám: ";
inline constexpr const char* kkompPrintQuestion = "Nyomtatjuk a kompenzációs levelet?";
inline constexpr const char* kkompStoreFailedMessage = "Nem sikerült letárolni az adatokat.";

// A document on one of the lists, in list order; Brutto is what it offers: its open balance.
struct Aszamla {
    std::string Szamlaszam;
    std::string Tipus;
    std::string Bizonylat;
    double Brutto = 0;
    std::string Devizanem;
};

struct OffsetLine {
    Aszamla Doc;
    std::string Text;  // the check list's line
};

enum class OffsetSide { Debit, Credit };

// The list's line: number, date, the value padded to 14, currency and the type's short name.
std::string OffsetLineText(std::string_view Szamlaszam, std::string_view Szamlakelt, double Value,
                           std::string_view Devizanem, std::string_view Rovidnev);
// The partner's documents offered on the side in that currency ("HUF" when empty), each with
// its open balance (absolute); a document with nothing open is not offered. A document is on
// the debit side when its open balance is owed by the partner (an overpaid supplier invoice
// too), on the credit side when it is owed to him (an overpaid customer invoice too).
std::vector<OffsetLine> OfferedDocuments(TP& P, OffsetSide Side, std::string_view Ugyfelkod,
                                         std::string_view Devizanem);
// A running total as the form shows it.
std::string OffsetTotalText(double Total);

struct OffsetHeader {
    std::string Szamlaszam;  // empty: a new number is drawn
    std::string Teljkelt;
    std::string Ugyfelkod;
    std::string Fizhatido;
    std::string Devizanem;
};

// The store's check: every failure, each ended by a line break, in order; empty when none.
// The totals are those of the lines ticked now.
std::string CheckOffsetting(TP& P, const OffsetHeader& Header, bool ListsFilled, double DebitTotal,
                            double CreditTotal);
// The whole message shown for the failures of the check.
std::string OffsetErrorsMessage(std::string_view Failures);

struct OffsetResult {
    std::string Number;            // the offsetting number
    double Difference = 0;         // debit total - credit total
    std::string BalanceType;       // "KE+", "KE-", empty without a balance document
    std::string BalanceBizonylat;  // its number
};

// What the store asks of the form while its transaction is open.
struct OffsetCallbacks {
    std::function<bool()> AskPrintLetter;                       // "Nyomtatjuk ...?"
    std::function<void(const std::string& Number)> ShowLetter;  // the letter's preview
};

// The store of a checked offsetting: the number drawn ("KGEN") when none is given, the items
// and payment states of the ticked debit documents, then of the credit ones, the balance
// document, the question and the letter, then the commit; all in one transaction on the main
// connection. Each ticked document is held and its open balance read again first: one that
// no longer offers what was ticked (paid meanwhile, on the other side now) fails the store.
// The stores of two workstations follow one another, and the number is looked for inside the
// transaction: a typed number another offsetting has used refuses the store
// (kkompNumberUsedMessage and the number); a drawn one that an earlier offsetting was typed
// with is passed over for the counter's next.
// nullopt when anything failed (a number that could not be drawn too): nothing remains then,
// the counters included; Refusal, when given, gets why a ticked document or the partner refused
// the store (empty for any other failure).
std::optional<OffsetResult> StoreOffsetting(TP& P, const OffsetHeader& Header,
                                            const std::vector<Aszamla>& Debit,
                                            const std::vector<Aszamla>& Credit,
                                            const OffsetCallbacks& Callbacks,
                                            std::string* Refusal = nullptr);

}  // namespace zerib::finance
