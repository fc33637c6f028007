/*
 * Keeps the amounts of an end-value item in step and prepares the item for the store. Each
 * conversion takes the edit just left as its source and rewrites the other amounts that follow
 * from it, but neither the source nor the percentage. EndValueItemErrors has to be asked before
 * the values of EndValueColumns are stored, because number turns an unreadable amount into 0
 * without a message.
 */
#include "dat2endvalues.h"

#include <map>

#include "core/altproc.h"
#include "core/altprocamount.h"
#include "core/codetables.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"

namespace zerib::documents {

namespace {

constexpr const char* kForintMask = "#########";
constexpr const char* kPercentForintMask = "########0";

// Keeps the divisions by the rate defined: at a rate of 0 the value and its forints count one to
// one.
double effectiveRate(double rate) {
    return rate == 0 ? 1 : rate;
}

// A typed or shown amount without the blanks the form's masks group thousands with.
std::string ungrouped(const std::string& text) {
    std::string out;
    for (const char c : text::trim(text))
        if (c != ' ') out += c;
    return out;
}

// A typed amount: either decimal mark, whatever the workstation uses. A text that is no amount
// converts to nothing here; the check refuses it before anything is stored.
double number(const std::string& text) {
    const std::string t = ungrouped(text);
    return core::AmountTextRefusal(t).empty() ? core::ParseAmount(t) : 0;
}

bool blank(const std::string& text) {
    return text::trim(text).empty();
}

// A typed amount as the store's editor takes it (the workstation's decimal mark); blank stays
// blank.
std::string storedNumber(const std::string& text) {
    // A blank amount is kept apart from a typed 0 here; NormalizeEditValue makes it "0" only when
    // it is sent to a number column.
    return blank(text) ? std::string() : text::formatFloatGeneral(number(text));
}

// The currency value keeps its decimals: a whole-number mask would store 3.085 as 3.
std::string valueText(double value) {
    return text::formatFloatGeneral(core::RoundDecimals(3, value));
}

}  // namespace

// The value is rounded before the rate is applied, so the forints match the 3 decimals that are
// kept: 3.0014 at 400 gives 3.001 x 400 = 1200.4, so 1200, where the unrounded value would give
// 1201.
double EndValueForints(double Value, double Rate) {
    return core::RoundDecimals(0, core::RoundDecimals(3, Value) * effectiveRate(Rate));
}

void ConvertFromValue(EndValueEdits& Edits, double Rate, double VatRate) {
    if (blank(Edits.ertek)) return;
    const double value = core::RoundDecimals(3, number(Edits.ertek));
    const double R = effectiveRate(Rate);
    Edits.ftertek = text::formatFloat(kForintMask, EndValueForints(value, R));
    // The gross is worked from the forints before they are made whole, so it is rounded once:
    // 1.001 at 400 is 400.4, shown as 400, and with a VatRate of 0.27 the gross is 508.508, shown
    // as 509.
    Edits.bruttoft =
        text::formatFloat(kForintMask, core::RoundDecimals(0, value * R * (1 + VatRate)));
}

void ConvertFromForints(EndValueEdits& Edits, double Rate, double VatRate) {
    if (blank(Edits.ftertek)) return;
    const double ft = core::RoundDecimals(0, number(Edits.ftertek));
    // 1000 forints at a rate of 400 give 2.5.
    Edits.ertek = valueText(ft / effectiveRate(Rate));
    Edits.bruttoft = text::formatFloat(kForintMask, core::RoundDecimals(0, (1 + VatRate) * ft));
}

void ConvertFromPercent(EndValueEdits& Edits, double Rate, double VatRate, double NetValue) {
    if (blank(Edits.szazalek)) return;
    // Four decimals of the fraction are two of the percentage: 12.346 counts as 0.1235. NetValue
    // is in forints, since the rate divides the product: 12.5 of 20000 is 2500 forints, 6.25 at a
    // rate of 400, and 3175 gross with a VatRate of 0.27.
    const double p = core::RoundDecimals(4, number(Edits.szazalek) / 100);
    const double ft = NetValue * p;
    Edits.ertek = valueText(ft / effectiveRate(Rate));
    Edits.ftertek = text::formatFloat(kPercentForintMask, ft);
    Edits.bruttoft =
        text::formatFloat(kPercentForintMask, core::RoundDecimals(0, (1 + VatRate) * ft));
}

void ConvertFromGross(EndValueEdits& Edits, double Rate, double VatRate) {
    if (blank(Edits.bruttoft)) return;
    const double g = core::RoundDecimals(0, number(Edits.bruttoft));
    // VatRate is a fraction: a gross of 1270 at 0.27 gives 1000. The currency value below is taken
    // from these whole forints, so the two edits agree.
    const double ft = core::RoundDecimals(0, g / (1 + VatRate));
    Edits.ftertek = text::formatFloat(kPercentForintMask, ft);
    Edits.ertek = valueText(ft / effectiveRate(Rate));
}

std::string EndValueGrossText(double Ftertek, double Afaszorzo) {
    return text::formatFloat(kForintMask, core::RoundDecimals(0, Ftertek * (1 + Afaszorzo)));
}

std::string EndValueItemErrors(core::Td& td, const EndValueEdits& Edits) {
    std::string errors;
    const std::string kod = text::trim(Edits.kod);
    if (kod.empty())
        errors += "Hiányzik a költség kód.\r";
    else if (!core::CodeExists(td, kod, "SZ_BESZKTG", "KOD", false))
        errors += "Hibás költség kód (\"" + kod + "\")\r";
    // Either of the two is enough; forints alone are not.
    if (blank(Edits.ertek) && blank(Edits.szazalek)) errors += "Hiányzik az érték vagy a % .\r";
    // The texts are checked without their blanks, just as number reads them, so "1 234" is judged
    // as "1234". The gross is left out because it is not among the stored columns.
    for (const std::string* typed : {&Edits.ertek, &Edits.ftertek, &Edits.szazalek})
        if (const std::string refusal = core::AmountTextRefusal(ungrouped(*typed));
            !refusal.empty())
            errors += refusal + "\r";
    if (blank(Edits.elojel)) errors += "Hiányzik a végérték módosítás módja.\r";
    return errors;
}

// The sign is compared as it stands, without trimming, so a "+" with a blank beside it gives 0.
int EndValueFactor(std::string_view Elojel) {
    if (Elojel == "+") return 1;
    if (Elojel == "-") return -1;
    return 0;
}

EditorText EndValueColumns(const EndValueDocument& Document, const EndValueEdits& Edits) {
    const std::map<std::string, std::string> columns{
        {"TIPUS", Document.Tipus},
        {"BIZONYLAT", Document.Bizonylat},
        {"VERZIO", Document.Verzio},
        {"KOD", text::trim(Edits.kod)},
        {"ERTEK", storedNumber(Edits.ertek)},
        {"FTERTEK", storedNumber(Edits.ftertek)},
        {"SZAZALEK", storedNumber(Edits.szazalek)},
        {"FAKTOR", std::to_string(EndValueFactor(Edits.elojel))},
        {"ELOJEL", Edits.elojel},
        {"DEVIZANEM", Document.Devizanem},
        {"ARFOLYAM", text::formatFloatGeneral(effectiveRate(Document.Arfolyam))},
        {"AFAKULCS", Edits.afakulcs},
        {"AFASZORZO", storedNumber(Edits.afaszorzo)}};
    // The lambda holds its own copy of the map, so it stays usable after Document and Edits are
    // gone, and later changes to the edits do not reach it.
    return [columns](const std::string& field) -> std::optional<std::string> {
        const auto found = columns.find(text::toUpper(field));
        // An unknown column gives nothing, which a caller can tell from a known column with a
        // blank text.
        if (found == columns.end()) return std::nullopt;
        return found->second;
    };
}

}  // namespace zerib::documents
