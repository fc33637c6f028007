#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/docentry.h"
#include "platform/db/query.h"

// The periodic invoice journal: the VAT-relevant documents recorded (BIZKELT) in a period,
// chosen by document type, site, payment mode and invoice-number range, each document counted
// once at its active version, with the gross value less advances signed by what the partner
// owes or is owed and by the storno mark: in the document's currency (BRUTTOERT - ELOLEG) and
// in forints (BRUTTO - ELOLEGFT), a currency document's advance at the advance's own rate.
namespace zerib::core {
class Td;
}

namespace zerib::finance {

inline constexpr const char* kSzamlanaploCaption = "Időszaki számla forgalmi napló";
inline constexpr const char* kSzamlanaploTitle = "Időszaki számla forgalom napló";

inline constexpr const char* kq_szamlanaplo_tipus =
    "Select KOD, NEV, VEVOI, SZALLITOI, TARTOZIK From SZ_BIZTIP Where AFAS='I' Order by VEVOI, "
    "KOD";
inline constexpr const char* kq_szamlanaplo_thely =
    "Select Kod, Nev, Betu From Sz_Thely Order By Kod";
inline constexpr const char* kq_szamlanaplo_fizmod = "Select Kod, Nev From Sz_FIZMOD Order By Kod";

// The journal; line kSzamlanaploConditionLine takes the condition. Only the active version of
// a stored document is listed (AKTIV 'I' or empty), so older versions do not count its value
// twice and a document still in entry at a desk (its temporary number) not at all.
// A document counts positive when it is the side's own kind of debt (a sale the customer
// owes, a purchase the company owes: TARTOZIK against the side) and negative when it takes one
// back (a return, a credit note), whatever it does to the stock: an advance invoice or a cost
// invoice moves none. A storno repeats the document it cancels; its mark's sign
// (SZ_STORNO.ELOJEL) turns it, so that the pair sums to nothing.
inline const std::vector<std::string> kSzamlanaploLines{
    "Select F.TIPUS, F.BIZONYLAT, F.VERZIO, F.SZAMLASZAM, F.SZAMLAKELT, F.FIZHATIDO, F.STORNOJEL, "
    "F.ALAPBIZSZ, F.UGYFELKOD, F.UGYFELNEV, F.DEVIZANEM "
    ",F.BRUTTOFT*J.ELOJEL*iif(coalesce(S.VEVOI, 'N') = 'I', iif(coalesce(S.TARTOZIK, 'N') = 'I', "
    "1, -1), "
    "iif(coalesce(S.TARTOZIK, 'N') = 'I', -1, 1)) BRUTTO, "
    "F.BRUTTOERT*J.ELOJEL*iif(coalesce(S.VEVOI, 'N') = 'I', iif(coalesce(S.TARTOZIK, 'N') = 'I', "
    "1, -1), "
    "iif(coalesce(S.TARTOZIK, 'N') = 'I', -1, 1)) BRUTTOERT, "
    "F.ELOLEG*J.ELOJEL*iif(coalesce(S.VEVOI, 'N') = 'I', iif(coalesce(S.TARTOZIK, 'N') = 'I', 1, "
    "-1), "
    "iif(coalesce(S.TARTOZIK, 'N') = 'I', -1, 1)) ELOLEG ,U.SZNEV "
    "From FORGFEJ F, UGYFEL U, SZ_BIZTIP S, SZ_STORNO J Where F.BIZKELT >= :datumtol AND "
    "F.BIZKELT <= :datumig",
    "AND (F.AKTIV = 'I' OR F.AKTIV = '' OR F.AKTIV IS NULL) AND " +
        core::StoredNumberCondition("F.BIZONYLAT"),
    "",
    "AND U.KOD = F.UGYFELKOD AND S.KOD = F.TIPUS AND J.KOD = F.STORNOJEL Order By TIPUS, "
    "BIZONYLAT"};
inline constexpr std::size_t kSzamlanaploConditionLine = 2;
// The calculated field of a row: the forints of the advance it deducts, signed as ELOLEG.
inline constexpr const char* kSzamlanaploAdvanceForints = "ELOLEGFT";

// One entry of a check list: its code (type code, site code, payment-mode code), its tick and
// what the page header names it by (the site's letter; empty: the code).
struct NaploEntry {
    std::string Code;
    bool Ticked = false;
    std::string Shown{};
    bool operator==(const NaploEntry&) const = default;
};

// Everything the journal depends on; two runs with equal choices give the same rows.
struct NaploChoice {
    std::string From, To;         // BIZKELT texts, compared as text
    std::string SzlaTol, SzlaIg;  // invoice-number range, compared as typed
    std::vector<NaploEntry> Types, Sites, PaymentModes;
    bool operator==(const NaploChoice&) const = default;
};

// The condition line with its bound values, and what the page header names of it.
struct NaploCondition {
    std::string Error;  // a refusal; nothing else is set then
    std::string Line;
    std::vector<std::pair<std::string, std::string>> Params;
    std::string SiteLetters, PaymentCodes;  // each followed by a comma; empty when not used
};

// Ticks the types whose codes are given (a side's types) and unticks every other.
void TickSideTypes(std::vector<NaploEntry>& types, const std::vector<std::string>& sideCodes);

// One line of a check list: its entry, the text shown and, for a type, its sides.
struct NaploLine {
    NaploEntry Entry;
    std::string Text;
    bool Customer = false, Supplier = false;
};

// The three check lists as the form first shows them: no type ticked, every site and payment
// mode ticked. Types read "KOD NEV", sites "BETU NEV", payment modes "KOD NEV".
struct NaploLists {
    std::vector<NaploLine> Types, Sites, PaymentModes;
};
NaploLists ReadNaploLists(core::Td& td);

// The codes of the customer types, or of the supplier types.
std::vector<std::string> SideTypeCodes(const std::vector<NaploLine>& types, bool supplier);

// The conditions besides type and period as the page header names them: "Telephelyek:" and the
// site letters when a site condition was used, then " Fizetési módok:" and the payment codes
// when a payment-mode condition was used.
std::string NaploConditionText(const NaploCondition& condition);

NaploCondition BuildNaploCondition(const NaploChoice& choice);

// The journal's result, kept open between runs: previewing, printing and storing with
// unchanged choices query once.
class InvoiceJournal {
  public:
    explicit InvoiceJournal(core::Td& td);
    // Refreshes the result when the choices changed; the refusal's text, or empty.
    std::string Run(const NaploChoice& choice);
    // Makes the next run query (the form shown anew).
    void Forget() { last_.reset(); }
    db::Query& Rows() { return q_naplo; }
    const NaploCondition& Condition() const { return condition_; }
    int Queries() const { return queries_; }

  private:
    core::Td& td_;
    db::Query q_naplo;
    std::optional<NaploChoice> last_;
    NaploCondition condition_;
    int queries_ = 0;
};

}  // namespace zerib::finance
