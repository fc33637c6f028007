#pragma once

#include <string>
#include <string_view>
#include <vector>

// Base documents chosen during entry: the lists of the choice dialog, the chosen numbers as
// the dialog hands them over, and the rules by which the entry form takes a chosen document's
// advance, comment and kept prices.
namespace zerib::documents {

// The types that have been numbered at least once, and 'MR+'.
inline constexpr const char* kChoiceTypes =
    "Select KOD, NEV, DEFAULT_AR,sorszam From SZ_BIZTIP Where (VEVOI='I' OR SZALLITOI='I' OR "
    "EGYEB='I') AND (0 < (SELECT COUNT(*) FROM SORSZAM WHERE FAJTA=SZ_BIZTIP.SORSZAM) or "
    "KOD='MR+') order by KOD";
// The stored headers of the type; the version and the filter line are rewritten by the
// dialog's switches.
inline constexpr std::size_t kChoiceVersionLine = 3;
inline constexpr std::size_t kChoiceFilterLine = 4;
std::vector<std::string> ChoiceHeaderLines();
inline constexpr const char* kChoiceLines =
    "Select * From FORGSOR Where TIPUS = :tipus and BIZONYLAT = :bizonylat and VERZIO = :verzio "
    "order by TETELSOR";
// The lines of one version with what the copy needs of their article, warehouse and VAT
// code; a line whose article, warehouse or VAT code has no row is not returned.
inline constexpr const char* kChoiceCopyLines =
    "Select forgsor.* , aru.nev,aru.nev2,aru.afakulcs aruafakulcs,aru.gyarikod, sz_raktar.nev "
    "raktarnev, sz_ado.ertek From forgsor, aru, sz_raktar, sz_ado Where tipus = :tipus and "
    "bizonylat = :bizonylat and verzio = :verzio and aru.kod=forgsor.arukod and "
    "sz_raktar.kod=forgsor.raktar and sz_ado.kod=aru.afakulcs Order By tetelsor";

// The version line: only the last version of each number, or every version.
std::string ChoiceVersionLine(bool lastVersionOnly);
// The filter line: the customer's documents (his code a parameter, :ugyfelkod) and the
// active ones.
std::string ChoiceFilterLine(bool customerOnly, bool activeOnly);

// The chosen numbers as an SQL value list: ('1','2'); and back.
std::string SelectedDocListText(const std::vector<std::string>& numbers);
std::vector<std::string> SplitSelectedDocList(std::string_view list);

// ---- advances

bool IsAdvanceInvoiceType(std::string_view type);

// The chosen advance invoice as its header holds it.
struct ChosenAdvance {
    std::string bizonylat, stornojel, aktiv, ugyfelkod;
    double brutto = 0, elolegbesz = 0;
};
// Why its advance may not be booked on the document (the last reason that holds); empty
// when it may. docAdvances: the document's ELOLEGEK.
std::string AdvanceRefusal(const ChosenAdvance& advance, const std::string& docCustomer,
                           const std::string& docAdvances);
std::string AdvanceRefusalQuestion(const std::string& reason);

// The document's advance fields after the advance was booked.
struct AdvanceBooking {
    double eloleg = 0;
    std::string elolegek;
};
AdvanceBooking BookAdvance(const AdvanceBooking& document, const ChosenAdvance& advance,
                           const std::string& number, bool appending);

// The comment after the choice: the base's comment appended, or the chosen numbers (the
// list text, "type number," for each number the comment did not name yet) after "Alapbiz.:"
// or " + ".
std::string ChoiceComment(const std::string& comment, const std::string& baseComment,
                          bool takeBaseComment, const std::string& listText);

// ---- prices kept from the base line

struct KeptPriceInput {
    double baseInput = 0, baseNet = 0, baseLineDiscount = 0;  // of the base line
    double baseRate = 1, baseDocDiscount = 0;                 // of the base header
    std::string baseCurrency = "HUF";
    double rate = 1, docDiscount = 0;  // of the document
    std::string currency = "HUF";
    double lineDiscount = 0;  // of the new line as the line entry left it
    double filledNet = 0;     // its net price as the line entry filled it
    bool keepLineDiscounts = false, takeDocDiscount = false;
};
struct KeptPrice {
    double inputPrice = 0, netPrice = 0, lineDiscount = 0;
};
// Unrounded; the caller rounds for the document's type.
KeptPrice KeptBasePrice(const KeptPriceInput& in);

}  // namespace zerib::documents
