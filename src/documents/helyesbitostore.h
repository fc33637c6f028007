#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "documents/bizfellines.h"
#include "documents/helyesbito.h"

namespace zerib::core {
class Td;
}

// Storing a corrective invoice: the checks, then the final number, the header rewritten under
// it, the handling-cost item, the marks on the corrected invoice, the book stock and the cash
// voucher, all in one transaction; after the commit the online and EDI files and the print
// offer.
namespace zerib::documents {

inline constexpr const char* kAskFinishCorrection = "Befejezzük a bizonylatot ?";
inline constexpr const char* kCorrectionReasonMissing = "Adja meg a helyesbítés okát!";
inline constexpr const char* kCorrectionNoNumber =
    "Nem tudok most sorszámot adni.\rProbálja kicsit később, vagy lépjen vissza tárolás nélkül.";
inline constexpr const char* kCorrectionVatFallsToday =
    "Ha csökken a ÁFA, akkor a teljesítés kelte a mai nap legyen.";
inline constexpr const char* kCorrectionOnlineFolders =
    "A számlát online jelenteni kell, de az XML fájlt nem tudom tárolni.\rBiztos, hogy elkészíti "
    "a számlát?";
inline constexpr const char* kCorrectionOnlineRetry = "Nem, megpóbálom a hibát elhárítani.";
inline constexpr const char* kCorrectionOnlineByHand = "Igen, majd bevallom kézzel.";

inline constexpr const char* kMarkCorrectedLine =
    "UPDATE FORGSOR SET HELYESBITO = 'M' WHERE TIPUS= :tipus And BIZONYLAT = :bizonylat And "
    "VERZIO = :verzio And TETELSOR = :tetelsor";
inline constexpr const char* kInsertHandlingCost =
    "Insert Into FORGVEG (TIPUS, BIZONYLAT, VERZIO, KOD, DEVIZANEM, ELOJEL, ARFOLYAM, SZAZALEK, "
    "FTERTEK, ERTEK, FAKTOR, AFAKULCS, AFASZORZO) Values (:tipus, :bizonylat, 1, 'KK', "
    ":devizanem, '-', :arfolyam, :szazalek, :ftertek, :ertek, :faktor, :afakulcs, :afaszorzo)";

// The header statement of a correction or a return, its parameters filled, marked settled as
// it is stored (SZAMLAJEL "T", PAROSKELT the day given) where what it asks is below what a
// settled document may keep open (core::SettledAtStore), as the entry store marks its own.
void MarkSettledAtStore(db::Query& header, std::string_view docType, const std::string& day);

// The handling-cost percentage the header's DBE_KEZKOLTSEG gives: 0 without the edit or text.
double HandlingCostPercent(const EditorText& header);
// The refusal of a percentage outside 0..20 (0..100 in the "GASKELO" edition); empty when
// it passes.
std::string HandlingCostRefusal(core::Td& td, double percent);

// The handling-cost item's VAT: by the header's AFAS "I" the SZ_BESZKTG row "KK" resolved at
// the fulfilment date, "F" gives "FA", anything else "NA", both at 0.
struct HandlingCostVat {
    std::string code;
    double rate = 0;
};
HandlingCostVat HandlingCostVatOf(core::Td& td, const std::string& afas,
                                  const std::string& fulfilment);

// The sums of the draft's lines the store reads: the document-type totals' NETTODEV, AFADEV
// and forint gross, and the line sums the totals panel shows.
struct CorrectionSums {
    double NETTODEV = 0, AFADEV = 0, BRUTTO = 0;
    EntryLineSums lines;
    int forintDecimals = 0;  // the header's KEREKNETTO, the lines' forints are stated in
};
CorrectionSums ReadCorrectionSums(core::Td& td, const CorrectionState& st);

// The stored amounts. The handling cost is taken as its item is written: FTERTEK is the net
// cost with the sign of the sums, FAKTOR -1 for a lowering correction, so the item always
// counts FTERTEK x FAKTOR = |cost| and its VAT at the item's rate; the header, the totals shown
// and the VAT breakdown of the stored document then agree whichever way the correction goes.
struct CorrectionAmounts {
    double CostNet = 0, CostVat = 0;
    int CostFactor = 1;
    // In the correction's currency (the forints for a forint one); the header's forints are
    // its lines' and items' (ReadHeaderForints).
    double NETTOERT = 0, BRUTTOERT = 0, BRUTTO = 0;
};
CorrectionAmounts ComputeCorrectionAmounts(const CorrectionSums& sums, double percent,
                                           bool foreignCurrency, double costVatRate);

// What the form lends the store: the header's edits as texts, the writable edits copied into
// the header's update statement, and the refresh of the totals shown.
struct CorrectionStoreForm {
    EditorText header;
    std::function<void(db::Query& update)> applyEdits;
    std::function<void()> showTotals;
};

// What the stores of a draft against a stored document (the correction, the return) share.
namespace draftstore {
// What the checks settled for the writes and the files.
struct StorePlan {
    double percent = 0;
    bool reportOnline = false;
    bool reportedByHand = false;
};
// A header field as the form shows it; none without a form.
std::optional<std::string> edited(const CorrectionStoreForm& form, const char* field);
// A parameter of the header's generated update: its text trimmed, its number; empty or 0 where
// the statement has no such parameter or it is null.
std::string paramText(db::Query& q, const char* name);
double paramNumber(db::Query& q, const char* name);
// Set only where the statement has the parameter.
void setParam(db::Query& q, const char* name, const db::Value& value);
}  // namespace draftstore

// Steps through the whole store; true once the correction is stored (st.Stored set). A check
// that stops, a refused number or a failure in the transaction leaves the draft under its
// temporary number as it was.
bool StoreCorrection(core::Td& td, CorrectionState& st, CorrectionQueries& q,
                     const CorrectionStoreForm& form);

}  // namespace zerib::documents
