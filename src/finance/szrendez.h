#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/docentry.h"

// Settling a partner's documents against their payments: the documents not marked paid in one
// currency on one side, the finance items booked against them on the other; each ticked
// document gets one settling item (PR+ or PR-) that brings its open amount to 0, and its
// payment state follows. One settling run, its numbers included, is one transaction.
namespace zerib::core {
class Td;
}

namespace zerib::finance {

// ---- statements ----
// The partner's stored documents not marked paid in the currency: the active version only, so
// that a document stored in several versions is listed and settled once, and one still in entry
// at a desk not at all.
inline const std::string kszrendezOpenDocuments =
    " from SZ_BIZTIP B,FORGFEJ F where B.KOD=F.TIPUS and B.KVALASZT='I' and ( not F.SZAMLAJEL = "
    "'T' or F.SZAMLAJEL is null ) and F.STORNOJEL ='N' and F.UGYFELKOD = :ugyfelkod and "
    "F.DEVIZANEM = :devizanem and (F.TILOSAP is null or F.TILOSAP='' or F.TILOSAP=' ' ) and "
    "(F.AKTIV <> 'N' or F.AKTIV is null) and " +
    core::StoredNumberCondition("F.BIZONYLAT");
inline const std::string kszrendez_q_tartozik =
    std::string(
        "select B.ROVIDNEV, B.TARTOZIK, F.TIPUS, F.BIZONYLAT, F.SZAMLASZAM, F.BRUTTOERT, "
        "F.BRUTTO, F.DEVIZANEM, F.ELOLEG, F.SCONTO, "
        "f.SZAMLAKELT, F.TELJKELT, F.SZAMLAJEL, F.RKESZLET") +
    kszrendezOpenDocuments + " order by szamlaszam";
// The items booked against those documents' invoice numbers, selected by the same conditions.
inline const std::string kszrendez_q_kovetel =
    std::string(
        "select PTIPUS,PBIZONYLAT,SZAMLASZAM,FTIPUS,FBIZONYLAT,BANKKOD,PENZTARKOD,ERTEK,"
        "TELJKELT from PENZUGY where UGYFELKOD = :ugyfelkod and DEVIZANEM = :devizanem and "
        "STORNOJEL='N' And SZAMLASZAM in (select F.SZAMLASZAM") +
    kszrendezOpenDocuments + ") order by szamlaszam";
inline constexpr const char* kszrendez_qi_penzugy =
    "INSERT INTO PENZUGY (PTIPUS, PBIZONYLAT, FTIPUS, FBIZONYLAT, SZEMETKE, SZAMLASZAM, TELJKELT, "
    "BIZKELT, DEVIZANEM, ERTEK, SZOVEG, EV, STORNOJEL, JUZER, UGYFELKOD, UGYFELNEV, PERTEK) VALUES "
    "(:PTIPUS, :PBIZONYLAT, :FTIPUS, :FBIZONYLAT, 1, :SZAMLASZAM, :TELJKELT, :BIZKELT, "
    ":DEVIZANEM, :ERTEK, :SZOVEG, :EV, 'N', :JUZER, :UGYFELKOD, :UGYFELNEV, :ERTEK)";
// The document's header rows, locked while it is settled: a second workstation settling the same
// document waits here and then finds it settled instead of booking its difference twice.
inline constexpr const char* kszrendez_q_lock =
    "SELECT SZAMLAJEL FROM FORGFEJ WHERE TIPUS = :tipus AND BIZONYLAT = :bizonylat WITH LOCK";
inline constexpr const char* kszrendezSettledElsewhere = "A bizonylatot időközben rendezték: ";
inline constexpr const char* kszrendez_q_bankszDeviza =
    "Select DEVIZANEM From SZ_BANKSZ Where KOD = :kod";

// ---- texts ----
inline constexpr const char* kszrendezDocumentHeading =
    "  Tipus Jel  Számla kelt     Számlaszám                                   Érték";
inline constexpr const char* kszrendezPaymentHeading =
    "B/P Bizonlyat    Telj.kelt         Számlaszám                          Érték";
inline constexpr const char* kszrendezNoPartner = "Töltse ki az ügyfélkódot!";
inline constexpr const char* kszrendezNoCurrency = "Töltse ki a devizanemet!";
inline constexpr const char* kszrendezItemText = "Rendező tétel";
// The ticked balance settled without a question, in the currency of the lists.
inline constexpr double kszrendezQuietBalance = 2;

// The partner as the form takes it over.
struct SettlePartner {
    std::string Kod, Nev, Cim;
    // The currency preset for the partner; empty: the field stays as it is.
    std::string Devizanem;
};
// The partner of that code, or nullopt when there is none (the row stays in td.q_szotvan).
std::optional<SettlePartner> FindSettlePartner(core::Td& td, const std::string& Kod);

// A document of the left side, in list order.
struct SettleDocument {
    std::string Tipus, Bizonylat, Szamlaszam;
    double Bruttoert = 0;   // what it asks to be paid (core::AskedGross)
    bool Tartozik = false;  // the type's TARTOZIK is "I": the partner owes
    std::string Text;       // its line
};

struct SettleListing {
    std::vector<SettleDocument> Documents;
    std::vector<std::string> Payments;  // the right side's lines
};

// The line of a document: type, mark, date, invoice number and the signed value its items
// must add up to (the listing gives its gross less its advance and its discount).
std::string SettleDocumentLine(std::string_view Tipus, std::string_view Szamlajel,
                               std::string_view Szamlakelt, std::string_view Szamlaszam,
                               double Value);
// The line of a finance item: bank (else desk), kind, number, date, invoice number and value.
std::string SettlePaymentLine(std::string_view Bankkod, std::string_view Penztarkod,
                              std::string_view Ptipus, std::string_view Pbizonylat,
                              std::string_view Teljkelt, std::string_view Szamlaszam, double Value);
// An amount as the lines and the sums show it.
std::string SettleAmountText(double Value);
// A line's value read back from its text: what follows the ":"; 0 when it holds no number.
double SettleLineValue(std::string_view Line);
// The message refusing a listing, empty when both fields are filled.
std::string SettleListingRefusal(std::string_view Ugyfelkod, std::string_view Devizanem);
// Both sides for the partner and currency.
SettleListing ListSettling(core::Td& td, std::string_view Ugyfelkod, std::string_view Devizanem);

// The ticked balance needs the user's consent above kszrendezQuietBalance.
bool SettleNeedsQuestion(double DocumentSum, double PaymentSum);
std::string SettleQuestion(std::string_view Devizanem);

struct SettleHeader {
    std::string Ugyfelkod, Ugyfelnev, Devizanem;
    std::string Kelt;  // the settling date, TELJKELT of the items
};

// Settles every document given: its open amount (finance's open balance: the advance, header
// and item discounts counted) signed by its type, D, as a PR+ item when D is above 0, else a
// PR- item, both of |D| under their own "PRENDEZ" number; the document's payment state is then
// set from its open balance. Each document is locked and its open amount read inside the run,
// never taken from the listing; a document found
// settled meanwhile stops the run with kszrendezSettledElsewhere. One transaction:
// the numbers of the items written, in order; nullopt when the counter gave no number, and a
// database error passes to the caller; nothing of the run remains then.
std::optional<std::vector<std::string>> SettleDocuments(core::Td& td, const SettleHeader& Header,
                                                        const std::vector<SettleDocument>& Docs);

}  // namespace zerib::finance
