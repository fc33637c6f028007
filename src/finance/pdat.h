#pragma once

#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "core/amounts.h"
#include "core/dat.h"
#include "core/docentry.h"
#include "platform/db/query.h"

// The finance data module: what is still owed on a document and what a cash desk or bank
// account holds, computed from the finance items (PENZUGY). One instance lives beside the main
// data module for the session; the finance forms are handed it.
namespace zerib::finance {

// The queries of the module, by their names.
inline constexpr const char* kQ_Foldal =
    "select sz_biztip.elojel, sz_biztip.tartozik, forgfej.devizanem, forgfej.nettoert, "
    "forgfej.nettoft, forgfej.bruttoert, forgfej.sconto, forgfej.eloleg, forgfej.arfolyam, "
    "forgfej.brutto, forgfej.alapbizsz, forgfej.teljkelt, forgfej.bizonylat, sz_biztip.kodparja, "
    "forgfej.stornojel, forgfej.stornobiz "
    "from sz_biztip,forgfej,SZ_FIZMOD where sz_biztip.kod=forgfej.tipus and "
    "forgfej.tipus=:QPFTIPUS and forgfej.bizonylat=:QPFBIZONYLAT and SZ_FIZMOD.PENZUGYI ='I' and "
    "SZ_FIZMOD.KOD = forgfej.fizmod "
    // The version that counts comes first: the active one, else the latest.
    "order by case when coalesce(forgfej.aktiv, '') in ('I', '') then 0 else 1 end, "
    "forgfej.verzio desc";
// The valid items of the document, and of its storno (QPSTORNOBIZ) for a cancelled one.
inline constexpr const char* kQ_poldal =
    "select sum(sz_biztip.elojel*penzugy.ertek) ertek, sum(sz_biztip.elojel*penzugy.sconto) "
    "sconto from penzugy,sz_biztip where penzugy.ptipus=sz_biztip.kod and penzugy.stornojel = "
    "'N' and penzugy.ftipus=:QPFTIPUS and (penzugy.fbizonylat=:QPFBIZONYLAT or "
    "penzugy.fbizonylat=:QPSTORNOBIZ)";
inline constexpr const char* kQU_szamlajel =
    "update forgfej set szamlajel=:QPSZAMLAJEL where tipus=:QPFTIPUS and bizonylat=:QPFBIZONYLAT";
inline constexpr const char* kQU_paroskelt =
    "update forgfej set paroskelt = :QPPAROSKELT where tipus=:QPFTIPUS and "
    "bizonylat=:QPFBIZONYLAT";
inline constexpr const char* kQ_paroskelt =
    "select teljkelt from penzugy where ftipus =:FTIPUS and fbizonylat =:FBIZONYLAT and "
    "stornojel = 'N' order by teljkelt";
// A stored invoice of the number: one still in entry at a desk is not recorded yet.
inline const std::string kq_rezsi =
    "select szamlaszam,bizonylat from forgfej where tipus=:TIPUS and szamlaszam=:SZAMLASZAM and "
    "ugyfelkod=:ugyfelkod and (stornojel='N' or stornojel is null) and " +
    core::StoredNumberCondition("bizonylat");
inline constexpr const char* kq_kban =
    "select 'X' from penzugy where (ptipus = 'KO+' or ptipus ='KO-' ) and pbizonylat = "
    ":pbizonylat";
// q_forgfejben: its last line is the condition FindInvoicesByNumber sets on every call. Only
// stored documents: one still in entry at a desk (a supplier's invoice number typed in its
// header) is none a payment may name.
inline constexpr const char* kq_forgfejbenSelect =
    "SELECT F.SZAMLASZAM, F.BIZONYLAT, F.STORNOJEL, F.BRUTTO, F.DEVIZANEM, F.UGYFELNEV, "
    "F.UGYFELKOD, F.AKTIV, F.SZAMLAJEL, F.KOMMENT";
inline const std::string kq_forgfejbenFrom =
    "FROM FORGFEJ F WHERE F.TIPUS = :tipus AND F.SZAMLASZAM = :szamlaszam AND " +
    core::StoredNumberCondition("F.BIZONYLAT");
inline constexpr const char* kq_banksz = "select mikortol,nyito from sz_banksz where kod=:bankkod";
inline constexpr const char* kq_penztar =
    "select mikortol,nyito from sz_penztar where kod=:penztarkod";
// A cancelled bank item has no counter-item: it is left out, as the bank entry's sums do.
inline constexpr const char* kQ_Bbevetel2 =
    "select pertek from penzugy where ptipus='PB+' and teljkelt< :datumig and teljkelt "
    ">=:datumtol and bankkod = :bankkod and coalesce(stornojel, 'N') <> 'X'";
inline constexpr const char* kQ_Bkiadas2 =
    "select pertek from penzugy where ptipus='PB-' and teljkelt< :datumig and teljkelt "
    ">=:datumtol and bankkod = :bankkod and coalesce(stornojel, 'N') <> 'X'";
// The desk holds PERTEK, the amount in its own currency. Cancelled and cancelling cash items
// both count: they cancel each other out.
inline constexpr const char* kQ_Pbevetel2 =
    "select pertek from penzugy where ptipus='PP+' and teljkelt< :datumig and teljkelt "
    ">=:datumtol and penztarkod = :penztarkod";
inline constexpr const char* kQ_Pkiadas2 =
    "select pertek from penzugy where ptipus='PP-' and teljkelt< :datumig and teljkelt "
    ">=:datumtol and penztarkod = :penztarkod";
inline constexpr const char* kq_Pbevetel1 =
    "select pertek from penzugy where ptipus='PP+' and teljkelt<= :datumig and teljkelt "
    ">=:datumtol and penztarkod = :penztarkod";
inline constexpr const char* kq_Pkiadas1 =
    "select pertek from penzugy where ptipus='PP-' and teljkelt<= :datumig and teljkelt "
    ">=:datumtol and penztarkod = :penztarkod";
inline constexpr const char* kq_PbevetelZ =
    "select pertek from penzugy where ptipus='PP+' and ( pzar < :pzar and pzar <> 0 and not "
    "pzar is null ) and teljkelt >=:datumtol and penztarkod = :penztarkod";
inline constexpr const char* kq_pkiadasZ =
    "select pertek from penzugy where ptipus='PP-' and ( pzar < :pzar and pzar <> 0 and not "
    "pzar is null ) and teljkelt >=:datumtol and penztarkod = :penztarkod";

// Payment state of a document (FORGFEJ.SZAMLAJEL).
inline constexpr std::string_view kNothingPaid = "E";
inline constexpr std::string_view kPartlyPaid = "R";
inline constexpr std::string_view kSettled = "T";
// What may stay open on a settled document: the core's tolerances, which the stores follow too.
using core::kForeignSettledTolerance;
using core::kForintSettledTolerance;

// The header rows of a document (every version), locked for the rest of the caller's unit of
// work by whatever settles it.
inline constexpr const char* kq_lockDocument =
    "select tipus from forgfej where tipus = :tipus and bizonylat = :bizonylat with lock";
inline constexpr const char* kqu_itemDiscount =
    "update penzugy set sconto = :sconto where ptipus = :ptipus and pbizonylat = :pbizonylat and "
    "ftipus = :ftipus and fbizonylat = :fbizonylat and szemetke = :szemetke";
// What the user is told when another workstation settles the same document at the same time.
inline constexpr const char* kSettledElsewhereMessage =
    "Egy másik munkahely éppen ugyanezt a bizonylatot egyenlíti ki. Kérem, próbálja újra!";

// A document's open amount as the open balance states it: a forint amount in whole forints,
// an amount in another currency to three decimals.
double RoundOpenAmount(bool Forint, double Amount);
// The payment state of an open amount: "T" within the settled tolerance of the currency, else
// "R" when anything was paid, else "E".
std::string_view PaymentMark(bool Forint, double Open, bool AnythingPaid);

class TP {
  public:
    explicit TP(core::Td& td);
    ~TP();
    TP(const TP&) = delete;
    TP& operator=(const TP&) = delete;

    core::Td& td() { return td_; }

    // The open balance of the document (type + number; the active version, else the latest),
    // in its own currency, or in forints with InHuf. A document that does not exist, or whose
    // payment mode is not followed in finance, is 0. With SetMark the payment state goes into
    // SZAMLAJEL of every version: "T" within the tolerance (3 forints, 0.009 in any other
    // currency), else "R" when a valid item counts, else "E"; when settled or overpaid,
    // PAROSKELT gets the last payment's date (a document made from a base document: its own
    // TELJKELT). A cancelled document and its storno settle each other: the storno owes nothing
    // and the cancelled one only what moved on the two of them (money paid and not given back
    // stays owed to the partner).
    double OpenBalance(std::string_view Tipus, std::string_view Bizonylat, bool SetMark,
                       bool InHuf);
    // The open balance (in the document's currency) of a document about to be settled, read
    // after its header rows are locked for the rest of the caller's unit of work: a second
    // workstation settling it waits until the first is done.
    double LockedOpenBalance(std::string_view Tipus, std::string_view Bizonylat);
    // The cash discount of a settling item just written without one: what the document still
    // owes after the item, read under the document's lock, is stored as the item's SCONTO;
    // the document's payment state follows. An item that pays the document's whole open amount
    // or more gets no discount (0): an overpayment stays owed back. Returns the discount.
    double DiscountRemainder(std::string_view PTipus, std::string_view PBizonylat,
                             std::string_view FTipus, std::string_view FBizonylat,
                             int Szemetke);
    // TELJKELT of the latest valid item settling the document; '' without one.
    void LastPaymentDate(std::string_view FTipus, std::string_view FBizonylat, std::string& Date);
    // A not cancelled document of the type with that invoice number (trimmed) from that
    // customer exists.
    bool InvoiceNumberExists(std::string_view Tipus, std::string_view SzamlaSzam,
                             std::string_view UgyfelKod);
    // An offsetting item carries that finance document number.
    bool HasAccountTransfer(std::string_view PBizonylat);
    // Opens q_forgfejben on the documents of the type with that invoice number (not cancelled
    // ones unless IncludeCancelled; a cancelled one on which money moved is there all the same,
    // so that what was paid on it can be paid back) and leaves it open for the caller; its row
    // count, 0 for a blank number.
    int FindInvoicesByNumber(std::string_view Tipus, std::string_view SzamlaSzam,
                             bool IncludeCancelled);
    // The account's balance before DateTo: NYITO plus its receipts less its payments from
    // MIKORTOL on, cancelled items left out.
    double BankBalance(std::string_view BankKod, std::string_view DateTo);
    // The desk's balance before DateTo (the opening of that day) and at the end of DateTo.
    double CashDeskBalanceBefore(std::string_view PenztarKod, std::string_view DateTo);
    double CashDeskBalanceThrough(std::string_view PenztarKod, std::string_view DateTo);
    // The desk's balance over the items of its closings numbered below ClosingNo.
    double CashDeskBalanceBeforeClosing(std::string_view PenztarKod, int ClosingNo);

    db::Query Q_Foldal, Q_poldal, QU_szamlajel, QU_paroskelt, Q_paroskelt, q_rezsi, q_kban,
        q_forgfejben, q_banksz, q_penztar, Q_Bbevetel2, Q_Bkiadas2, Q_Pbevetel2, Q_Pkiadas2,
        q_Pbevetel1, q_Pkiadas1, q_PbevetelZ, q_pkiadasZ;

  private:
    struct Opening {
        std::string mikortol;
        double nyito = 0;
    };
    Opening opening(db::Query& query, const char* param, std::string_view code);
    double cashDeskBalance(db::Query& receipts, db::Query& payments, std::string_view desk,
                           std::string_view dateTo);

    core::Td& td_;
};

// A document's currency and its gross payable in that currency, of the version the open
// balance counts (the active one, else the newest): BRUTTOERT for a currency document, BRUTTO
// for a forint one; and the cash discount its invoice grants off that gross (after the advance),
// which is let go and not paid. A cancelled document's gross is none: its storno settles it, and
// only what was paid on the two is left (core::CountedHeaderAmount). Nothing when the document
// has no row.
struct DocumentGross {
    std::string Devizanem;
    double Gross = 0;
    double CashDiscount = 0;
};
std::optional<DocumentGross> SettledDocumentGross(core::Td& td, std::string_view Tipus,
                                                  std::string_view Bizonylat);

// A lock conflict on the rows another workstation is settling at the same time.
bool IsSettlingConflict(const std::exception& Error);

// Puts the module's OpenBalance behind the core's interface, so that the core and the lower
// subsystems reach it; the registration ends with the module.
void RegisterOpenBalance(TP& P);
// The module registered for the session's data module, for the finance forms that the
// catalogue makes with the data module alone; a programming error (std::logic_error) when
// none is registered on it.
TP& FinanceModuleOf(core::Td& td);

}  // namespace zerib::finance
