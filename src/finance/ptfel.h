#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/editmode.h"
#include "finance/cashdesks.h"

// Cash voucher entry: receipts ("PP+") and payments ("PP-") of one cash desk, each line paying
// one commercial document. The day's summary, the checks of a line, its store, the cancelling
// of a whole voucher and the search over a desk's items are here; the form only reads its
// fields into a CashEntry and shows what comes back.
namespace zerib::core {
class Td;
}
namespace zerib::db {
class Dataset;
class Query;
}  // namespace zerib::db

namespace zerib::finance {

class TP;

// ---- statements ----
inline constexpr const char* kq_ptsz_biztip =
    "SELECT KOD, NEV, TARTOZIK, FIX, ROVIDNEV FROM SZ_BIZTIP WHERE PVALASZT = 'I' ORDER BY KOD";
inline constexpr const char* kq_ptugyfel =
    "SELECT U.KOD, U.NEV FROM UGYFEL U WHERE U.AKTIV='I' ORDER BY NEV";
inline constexpr const char* kq_cimzett =
    "SELECT DISTINCT CIMZETT NEV, ' ' KOD FROM PENZUGY where PTIPUS like 'PP%' ORDER BY CIMZETT";
// The desk's opening and its earlier items; both in the desk's own currency (PERTEK).
inline constexpr const char* kq_ptnyito =
    "SELECT IIF(NYITO is null, 0, NYITO) ERTEK, 'NY' PTIPUS FROM SZ_PENZTAR WHERE kod = :kod "
    "UNION SELECT Sum(PERTEK) ERTEK, PTIPUS FROM PENZUGY WHERE PTIPUS LIKE 'PP%' AND BIZKELT < "
    ":teljkelt and BIZKELT >= :mikortol AND PENZTARKOD = :kod GROUP BY PTIPUS";
inline constexpr const char* kq_ptutolsosorszam =
    "SELECT PTIPUS, MAX(PBIZONYLAT) PBIZONYLAT FROM PENZUGY WHERE PTIPUS LIKE 'PP%' AND "
    "PENZTARKOD = :penztarkod GROUP BY PTIPUS";
inline constexpr const char* kq_ptpenzugy =
    "SELECT * FROM PENZUGY WHERE PENZTARKOD = :penztarkod AND BIZKELT = :bizkelt AND PTIPUS LIKE "
    "'PP%' Order By TELJKELT,PBIZONYLAT";
// The day's turnover in the desk's currency, as the previous closing counts it.
inline constexpr const char* kq_ptpenzugysum =
    "SELECT SUM(PERTEK) SUMERTEK, PTIPUS FROM PENZUGY WHERE PENZTARKOD = :penztarkod AND BIZKELT "
    "= :bizkelt AND PTIPUS LIKE 'PP%' GROUP BY PTIPUS";
inline constexpr const char* kqui_ptpenzugy =
    "UPDATE OR INSERT INTO PENZUGY (PTIPUS, PBIZONYLAT, FTIPUS, FBIZONYLAT, SZEMETKE, SZAMLASZAM, "
    "BANKKOD, TELJKELT, BIZKELT, DEVIZANEM, ERTEK, SZOVEG, CIMZETT, EV, STORNOJEL, PENZTARKOD, "
    "PZAR, JUZER, UGYFELKOD, UGYFELNEV, ATAD, KTSGHELY, SCONTO, PERTEK, ARFOLYAM, ALAPBIZ) VALUES "
    "(:PTIPUS, :PBIZONYLAT, :FTIPUS, :FBIZONYLAT, :SZEMETKE, :SZAMLASZAM, :BANKKOD, :TELJKELT, "
    ":BIZKELT, :DEVIZANEM, :ERTEK, :SZOVEG, :CIMZETT, :EV, :STORNOJEL, :PENZTARKOD, :PZAR, :JUZER, "
    ":UGYFELKOD, :UGYFELNEV, :ATAD, :KTSGHELY, :SCONTO, :PERTEK, :ARFOLYAM, :ALAPBIZ)";
// A new line is inserted, never written over a row of the same key: another voucher's.
inline constexpr const char* kqi_ptpenzugy =
    "INSERT INTO PENZUGY (PTIPUS, PBIZONYLAT, FTIPUS, FBIZONYLAT, SZEMETKE, SZAMLASZAM, "
    "BANKKOD, TELJKELT, BIZKELT, DEVIZANEM, ERTEK, SZOVEG, CIMZETT, EV, STORNOJEL, PENZTARKOD, "
    "PZAR, JUZER, UGYFELKOD, UGYFELNEV, ATAD, KTSGHELY, SCONTO, PERTEK, ARFOLYAM, ALAPBIZ) VALUES "
    "(:PTIPUS, :PBIZONYLAT, :FTIPUS, :FBIZONYLAT, :SZEMETKE, :SZAMLASZAM, :BANKKOD, :TELJKELT, "
    ":BIZKELT, :DEVIZANEM, :ERTEK, :SZOVEG, :CIMZETT, :EV, :STORNOJEL, :PENZTARKOD, :PZAR, :JUZER, "
    ":UGYFELKOD, :UGYFELNEV, :ATAD, :KTSGHELY, :SCONTO, :PERTEK, :ARFOLYAM, :ALAPBIZ)";
// Whether a row of the key is there already (at any desk).
inline constexpr const char* kq_ptlinekeyused =
    "SELECT FIRST 1 1 FROM PENZUGY WHERE PTIPUS = :ptipus AND PBIZONYLAT = :pbizonylat AND "
    "FTIPUS = :ftipus AND FBIZONYLAT = :fbizonylat AND SZEMETKE = :szemetke";
// A changed line that now settles another document keeps its row: its key moves first.
inline constexpr const char* kqu_rekey =
    "UPDATE PENZUGY SET FTIPUS = :newftipus, FBIZONYLAT = :newfbizonylat, SZEMETKE = "
    ":newszemetke WHERE PTIPUS = :ptipus AND PBIZONYLAT = :pbizonylat AND FTIPUS = :ftipus AND "
    "FBIZONYLAT = :fbizonylat AND SZEMETKE = :szemetke";
inline constexpr const char* kqu_ptpenzugy =
    "UPDATE PENZUGY SET STORNOJEL = :stornojel, SZOVEG = :szoveg WHERE PTIPUS = :ptipus AND "
    "PBIZONYLAT = :pbizonylat AND FTIPUS = :ftipus AND FBIZONYLAT = :fbizonylat AND SZEMETKE = "
    ":szemetke";
// The stored line a change is about to overwrite, held until the change is written.
inline constexpr const char* kq_ptstoredline =
    "SELECT STORNOJEL, ATAD, PZAR FROM PENZUGY WHERE PTIPUS = :ptipus AND PBIZONYLAT = "
    ":pbizonylat AND FTIPUS = :ftipus AND FBIZONYLAT = :fbizonylat AND SZEMETKE = :szemetke "
    "WITH LOCK";
inline constexpr const char* kq_egybizonylat =
    "SELECT * FROM PENZUGY WHERE PTIPUS = :ptipus AND PBIZONYLAT = :pbizonylat AND PENZTARKOD = "
    ":penztarkod ORDER BY FTIPUS, FBIZONYLAT, SZEMETKE";
// The search: the first line, the replaceable condition line, the order.
inline constexpr const char* kq_penzugykerHead =
    "SELECT * FROM PENZUGY WHERE PENZTARKOD = :penztarkod";
inline constexpr const char* kq_penzugykerOrder = "ORDER BY TELJKELT,PBIZONYLAT";

// ---- messages ----
inline constexpr const char* kNoDeskMessage = "Előbb válassza ki a pénztárat!";
inline constexpr const char* kHandedOverMessage =
    "Ez a pénztári tétel már átadásra került, nem módosítható.";
inline constexpr const char* kClosedMessage =
    "Ez a pénztári tétel már le van zárva, nem módosítható.";
inline constexpr const char* kCancelledLineMessage = "Sztornózott pénztári tétel nem módosítható.";
inline constexpr const char* kStornoQuestion = "Valóban stornózza a bizonylatot?";
inline constexpr const char* kNegativeBalanceWarning =
    "A bevételi bizonylat stornójával negatív lesz a pénztár egyenleg!";
inline constexpr const char* kNoTypeMessage = "Válasszon előbb számlatípust!";
inline constexpr const char* kNoPeriodStartMessage = "Adja meg az időszak kezdetét!";

// ---- the desk's day ----
struct CashDay {
    double PreviousClosing = 0;
    double Receipts = 0;
    double Payments = 0;  // negative
    double Balance = 0;
    double TodaysClosing = 0;  // also the limit of a payment
    int Count = 0;             // lines recorded today
    std::string LastReceipt;
    std::string LastPayment;
};
// The desk's closing before Today: its opening plus the receipts less the payments recorded
// from its first day (MIKORTOL) until the day before.
double CashPreviousClosing(core::Td& td, const CashDesk& desk, std::string_view Today);
// The whole summary of the desk's day.
CashDay ReadCashDay(core::Td& td, const CashDesk& desk, std::string_view Today);
// The lines recorded at the desk on Today (the entry page's list).
void OpenTodaysCashLines(db::Query& q_penzugy, const CashDesk& desk, std::string_view Today);

// The number texts of the summary ("###,###,###,##0") and of the previous closing.
std::string CashSummaryAmount(double value);

// ---- document types ----
struct CashDocType {
    std::string Kod;
    std::string Nev;
    std::string Tartozik;
    bool Fix = false;  // a cost-collector account: paid without an invoice
    std::string Rovidnev;
    std::string ComboText() const;  // KOD, a blank, NEV
};
// The types a cash line may settle, for a receipt (TARTOZIK 'I' or blank) or a payment
// (TARTOZIK 'N' or blank).
std::vector<CashDocType> CashDocTypes(core::Td& td, bool receipt);

// ---- one line ----
enum class CashDirection { None, Receipt, Payment };
std::string CashKindOf(CashDirection direction);

// What the entry fields hold, read by the form.
struct CashEntry {
    CashDirection Direction = CashDirection::None;
    std::string Pbizonylat{};  // the voucher number (never typed)
    std::string Ftipus{};      // the settled document's type (three characters)
    bool Fix = false;          // the type is a fixed account
    std::string Fbizonylat{};  // the settled document's number
    std::string UgyfelKod{};   // the settled document's customer
    std::string UgyfelNev{};   // the customer combo's text
    std::string Szamlaszam{};
    std::string Teljkelt{};
    std::string Bizkelt{};  // the recording date shown
    std::string Ertek{};    // the amount, in the document's currency
    std::string Brutto{};   // the document's gross shown
    bool Sconto = false;    // the rest is a cash discount
    std::string Szoveg{};
    std::string Cimzett{};
    std::string DocCurrency{};  // the settled document's currency
    bool Conversion = false;    // the panel of the desk's currency is shown
    std::string DeskAmount{};   // the amount in the desk's currency
    std::string Rate{};
};

// A stored line, as the list's current row gives it.
struct CashLine {
    std::string Ptipus, Pbizonylat, Ftipus, Fbizonylat;
    int Szemetke = 1;
    std::string Szamlaszam, Penztarkod, Teljkelt, Bizkelt, Devizanem, Szoveg, Cimzett, UgyfelKod,
        UgyfelNev, Stornojel, Alapbiz;
    double Ertek = 0;
    double Pertek = 0;
    double Arfolyam = 1;
    double Sconto = 0;
    int Atad = 0;
    int Pzar = 0;
};
CashLine ReadCashLine(const db::Dataset& row);
// The fields a stored line loads into. A line stored with a conversion (its rate not 1) shows
// the panel with its desk amount and rate, so that a change keeps them.
CashEntry LoadCashEntry(core::Td& td, const CashLine& line, const CashDesk& desk);

// Why a stored line may not be changed (handed over, closed, cancelled or cancelling); empty
// when it may.
std::string ChangeRefusal(const CashLine& line);

// The document a line settles, taken from the picker or the number look-up.
struct SettledDocument {
    std::string Szamlaszam, Bizonylat, UgyfelKod, UgyfelNev, Devizanem, Komment;
    double Brutto = 0;
};
// The document of the picker's or the number look-up's current row.
SettledDocument ReadSettledDocument(const db::Dataset& row);
// The proposals of a taken document: gross, the open balance as the amount, what was paid so
// far (the bank entry's figures, BankDocumentFiguresOf, whichever row the document was taken
// from), the text, the customer; the conversion when the desk counts in another currency.
struct DocumentProposal {
    std::string Brutto, Ertek, PaidSoFar, Szoveg;
    bool Conversion = false;
};
DocumentProposal ProposeForDocument(TP& P, const CashDocType& type, const SettledDocument& doc,
                                    const CashDesk& desk);
// The rate and the desk amount for the amount typed in the document's currency at Date
// (today when empty); the desk amount empty without an amount or a rate.
struct Conversion {
    std::string Rate, DeskAmount;
};
Conversion ConvertCashAmount(core::Td& td, std::string_view DocCurrency, const CashDesk& desk,
                             std::string_view Ertek, std::string_view Date);

// The check of "Tárolás". Loaded is the line being changed (modify, update); VoucherCustomer
// the customer of the voucher a new line joins.
struct CashCheckContext {
    core::EditMode Mode = core::EditMode::Insert;
    double TodaysClosing = 0;
    const CashLine* Loaded = nullptr;
    std::string VoucherCustomer{};
};
core::CollectedErrors CheckCashEntry(TP& P, const CashEntry& entry, const CashCheckContext& ctx);
// A payment whose growth (its desk amount, less the stored one when a line is changed) is more
// than the desk holds: the refusal with both figures; empty otherwise.
std::string PaymentLimitRefusal(const CashEntry& entry, core::EditMode Mode, const CashLine* Loaded,
                                double TodaysClosing);

// The key of a stored line.
struct CashLineKey {
    std::string Ptipus, Pbizonylat, Ftipus, Fbizonylat;
    int Szemetke = 1;
};

// Stores the entry as one line in one unit of work: the settled document locked first, a new
// voucher's number (insert), the line number, the row, with Sconto its cash discount (what the
// line leaves of the document's open amount, read under the lock), and the settled document's
// payment state (not for a fixed account). Another desk settling the same document at the same
// time writes nothing here: Refusal is kSettledElsewhereMessage, and the user may try again. A
// changed line that now settles another document keeps its row under the new key, and both
// documents' states are refreshed. Nothing is written when the number cannot be drawn
// (std::nullopt). A changed line is read again under lock: one that was handed over, closed
// or cancelled meanwhile is not overwritten. A desk the user may not work with
// (core::CashDeskRefusal) is refused first. The settled documents (a changed line's former one
// too) are locked first, then the desk (core::LockCashDesk), as every writer of the desk's cash
// rows locks it: a closing running meanwhile either counts the line or leaves it to the next
// one, and a changed line is read again after any closing that took it. A payment is checked
// again under the desk's lock against what the desk holds now. An amount that is no amount, a
// line that may no longer be changed or a payment above the desk's holding writes nothing, and
// Refusal says why.
std::optional<CashLineKey> StoreCashLine(TP& P, const CashDesk& desk, const CashEntry& entry,
                                         core::EditMode Mode, const CashLine* Loaded,
                                         std::string* Refusal = nullptr);

// ---- storno ----
// Why the voucher of the line may not be cancelled; empty when it may.
std::string StornoRefusal(const CashLine& line);
// The question before a cancellation; the warning when a receipt is more than the desk holds.
std::string StornoQuestion(const CashLine& line, double TodaysClosing);
// Cancels every line of the line's voucher in one unit of work: each is marked "X" with
// " / STORNÓZVA", and a cancelling voucher of one new number takes a row per line ("S", the
// amounts negated, or with CEG.BRASOLSPEC 'I' the opposite kind with positive amounts); the
// settled documents' states follow. The settled documents are locked first, then the desk
// (core::LockCashDesk), and the voucher is read under the lock. The cancelling voucher's number;
// nullopt when no number could be drawn or the desk is not one the user may work with
// (core::CashDeskRefusal, which Refusal then says): nothing written.
std::optional<std::string> StornoCashVoucher(TP& P, const CashDesk& desk, const CashLine& line,
                                             std::string* Refusal = nullptr);

// ---- search ----
struct CashSearch {
    std::string PbizonylatFrom{}, PbizonylatTo{};
    std::string TeljkeltFrom{}, TeljkeltTo{};
    std::string BizkeltFrom{}, BizkeltTo{};
    std::string UgyfelKod{};
    bool HideHandedOver = false;  // "Lezárt időszak nem látszik "
    bool HideStorno = false;      // "Stornó(zott) bizonylat nem látszik "
    std::string Cimzett{};        // payee prefix, any case
};
// The statement of a search; every value a bound parameter.
std::vector<std::string> CashSearchLines(const CashSearch& search);
void OpenCashSearch(db::Query& q_penzugyker, const CashDesk& desk, const CashSearch& search);

}  // namespace zerib::finance
