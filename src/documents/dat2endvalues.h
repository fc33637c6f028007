#pragma once

#include <string>
#include <string_view>

#include "dat2editor.h"

// The end-value items of a document version (FORGVEG): costs and discounts that raise, lower
// or leave the document's end value, each in document currency, in forints, as a percentage of
// the document's net value and gross, and their store.
namespace zerib::documents {

// The document version the items belong to, with its currency and exchange rate.
struct EndValueDocument {
    std::string Tipus;
    std::string Bizonylat;
    std::string Verzio;
    std::string Devizanem;
    double Arfolyam = 0;
};

// The texts of the item's edits, as shown and as stored.
struct EndValueEdits {
    std::string kod;
    std::string elojel;
    std::string afakulcs;
    std::string afaszorzo;
    std::string szazalek;
    std::string ertek;
    std::string ftertek;
    std::string bruttoft;
};

// The list of one version, with the columns the form shows and stores.
inline constexpr const char* kForgvegSelect =
    "Select TIPUS, BIZONYLAT, VERZIO, KOD, ERTEK, FTERTEK, SZAZALEK, FAKTOR, ELOJEL, DEVIZANEM, "
    "ARFOLYAM, AFAKULCS, AFASZORZO FROM FORGVEG Where TIPUS = :tipus and BIZONYLAT = :bizonylat "
    "and VERZIO = :verzio ORDER BY TIPUS,BIZONYLAT,VERZIO,KOD";
inline constexpr const char* kForgvegKeys = "TIPUS,BIZONYLAT,VERZIO,KOD";
// The signs an item may have, in the order the sign button steps through them.
inline constexpr const char* kEndValueSigns = "+-0";

// The forints of a value in the document's currency at its rate (0 counts as 1), as the form
// converts a typed value: the value to 3 decimals at the rate, whole.
double EndValueForints(double Value, double Rate);

// The conversions when an amount edit is left; an empty edit changes nothing. Rate: the
// document's exchange rate (0 counts as 1); VatRate: of the cost code chosen (0 before any).
// Forint amounts are shown whole, the currency value with up to 3 decimals.
void ConvertFromValue(EndValueEdits& Edits, double Rate, double VatRate);
void ConvertFromForints(EndValueEdits& Edits, double Rate, double VatRate);
void ConvertFromPercent(EndValueEdits& Edits, double Rate, double VatRate, double NetValue);
void ConvertFromGross(EndValueEdits& Edits, double Rate, double VatRate);

// The gross forints of a stored item: FTERTEK x (1 + AFASZORZO), whole.
std::string EndValueGrossText(double Ftertek, double Afaszorzo);

// What stops the item from being stored, each message followed by "\r"; empty when nothing.
std::string EndValueItemErrors(core::Td& td, const EndValueEdits& Edits);

// FAKTOR of a sign: 1 for "+", -1 for "-", 0 otherwise.
int EndValueFactor(std::string_view Elojel);

// The values the store sends, by column: the edits, the document version, the factor of the
// sign, the rate (1 for a rate of 0).
EditorText EndValueColumns(const EndValueDocument& Document, const EndValueEdits& Edits);

}  // namespace zerib::documents
