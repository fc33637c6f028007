/*
 * Matches scanned barcodes and serial numbers against the lines of one reservation, and supplies
 * the SQL that lists reservations and their lines. ProcessScan sorts each scan: a known barcode
 * sets the current article, an unknown code counts as a serial number of that article, and a text
 * with a parenthesis carries both. The outcome gathers in ScanState, so the order of scans
 * matters: a bare serial number needs an article's barcode before it.
 */
#include "stock/kitarbetar.h"

#include <algorithm>

#include "core/dat.h"
#include "core/docentry.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"

namespace zerib::stock {

namespace {

// Correlated to the outer alias F, so it fits only a query that names FORGFEJ so. Without
// serial-numbered lines the sum is NULL, and "0 < NULL" is not true, which is how the serial-only
// condition leaves such documents out.
constexpr const char* SerialQuantity =
    "(SELECT SUM(MENNYISEG) DB1 FROM FORGSOR S1, ARU A WHERE A.KOD=S1.ARUKOD AND "
    "A.GYARISZAMOS='I' AND S1.TIPUS=F.TIPUS AND S1.BIZONYLAT=F.BIZONYLAT AND "
    "S1.VERZIO=F.VERZIO)";

// ARUEAN.VONALKOD holds 13 characters; a longer code is no barcode of ours.
constexpr std::size_t LongestBarcode = 13;
constexpr std::size_t LongestSerial = 30;

bool hasCurrent(const ScanState& state) {
    return !state.currentArticle.empty();
}

// The checks run from the general to the particular: article on the document, serial-numbered, not
// read before, room left. Article lines of 2 and 1 pieces give held = 3, so the fourth different
// serial number meets 3 >= 3 and is refused.
void acceptSerial(const std::vector<ReservedLine>& lines, const std::string& article,
                  const std::string& serial, ScanState& state) {
    // The whole code decides: "12" must not take the line of "123".
    const ReservedLine* line = nullptr;
    double held = 0;
    for (const ReservedLine& candidate : lines)
        if (text::trim(candidate.article) == article) {
            if (!line) line = &candidate;
            if (candidate.serialNumbered) held += candidate.quantity;
        }
    // Counted per article from the set, because state.accepted runs over all articles together.
    const auto acceptedOfArticle = [&] {
        return static_cast<double>(
            std::count_if(state.serials.begin(), state.serials.end(),
                          [&](const auto& accepted) { return accepted.first == article; }));
    };
    const std::string said = article + " Gyári szám: " + serial;
    if (!line)
        state.log.push_back("Hiba! Nincs a bizonylaton: " + article);
    else if (!line->serialNumbered)
        state.log.push_back("Nem gyáriszámos termék: " + said);
    else if (state.serials.contains({article, serial}))
        state.log.push_back("Hiba! Már beolvasott gyári szám: " + said);
    else if (acceptedOfArticle() >= held)
        state.log.push_back("Hiba! Több gyári szám, mint a bizonylaton: " + said);
    else {
        state.log.push_back("Termék: " + said);
        // The set and the counter move together; accepted must stay equal to the size of serials.
        state.serials.insert({article, serial});
        ++state.accepted;
    }
    // Cleared after a refusal too. currentArticle stays, so further serial numbers can follow
    // without a new barcode.
    state.shownArticle.clear();
}

}  // namespace

const std::string ReservationLinesSql =
    "SELECT S.MENNYISEG, S.ARUKOD, A.NEV, A.NEV2, A.GYARISZAMOS " +
    core::LinesWithArticles("S", "A") +
    " WHERE S.TIPUS= 'EBF' AND S.BIZONYLAT= :bizonylat AND S.VERZIO = :verzio AND " +
    core::LineHasArticle("A");
const char* const BarcodeArticlesSql = "Select ARUKOD From ARUEAN Where VONALKOD = :ean";

// The empty last entry is the slot at ReservationSerialLine (5). Adjacent literals without a comma
// form one entry, so a comma added among them would shift that slot.
std::vector<std::string> ReservationDocumentsStatement() {
    return {
        "SELECT F.BIZONYLAT, F.VERZIO, F.UGYFELNEV, F.TELJKELT,",
        std::string(SerialQuantity) + " GYSZDB,",
        "(SELECT SUM(MENNYISEG) FROM FORGSOR S2 WHERE S2.TIPUS=F.TIPUS AND "
        "S2.BIZONYLAT=F.BIZONYLAT AND S2.VERZIO=F.VERZIO) SUMDB",
        "FROM FORGFEJ F",
        "WHERE F.TIPUS='EBF' AND " + core::StoredVersionCondition("F"),
        "",
    };
}

void SetSerialOnly(std::vector<std::string>& lines, bool serialOnly) {
    // Switching off writes an empty line instead of removing it, so the choice can be changed
    // repeatedly. A list too short for the slot makes at() throw.
    lines.at(ReservationSerialLine) =
        serialOnly ? std::string("AND 0 < ") + SerialQuantity : std::string();
}

BarcodeLookup LookUpBarcode(core::Td& td, const std::string& code) {
    // unknown stays false here, so ProcessScan reports an overlong code and does not try it as a
    // serial number.
    if (code.size() > LongestBarcode) return {.failure = "Hibás (túl hosszú) EAN kód:" + code};
    db::Statement rows(td.db1, BarcodeArticlesSql);
    rows.setParam("ean", code);
    rows.open();
    std::vector<std::string> articles;
    while (rows.fetch()) articles.push_back(text::trim(rows.value(0).asString()));
    rows.close();
    if (articles.size() == 1) return {.article = articles.front()};
    if (articles.empty()) return {.failure = "Nincs ilyen EAN kód :" + code, .unknown = true};
    std::string joined;
    for (const std::string& article : articles) joined += (joined.empty() ? "" : ", ") + article;
    // Also without unknown: a barcode shared by several articles is an error, even while an
    // article is current.
    return {.failure = "Több terméknek is ez az EAN kódja: " + code + " cikkek: " + joined};
}

void ProcessScan(core::Td& td, const std::vector<ReservedLine>& lines, const std::string& scanned,
                 ScanState& state) {
    const std::string text = text::trim(scanned);
    if (text.empty()) return;
    const std::size_t open = text.find('(');
    if (open == std::string::npos) {
        const BarcodeLookup lookup = LookUpBarcode(td, text);
        if (lookup.found()) {
            state.currentArticle = lookup.article;
            state.shownArticle = lookup.article;
        } else if (lookup.unknown && hasCurrent(state))
            acceptSerial(lines, state.currentArticle, text, state);
        else if (lookup.unknown)
            state.log.push_back("Hiba! A kód (" + text + ") nem kapcsolódik termékhez.");
        else
            state.log.push_back("Hiba! " + lookup.failure);
        return;
    }
    // A combined scan needs a resolved barcode in front of the parenthesis and leaves
    // currentArticle alone, so a later bare serial number still goes to the article scanned by
    // itself.
    const BarcodeLookup lookup = LookUpBarcode(td, text::trim(text.substr(0, open)));
    if (!lookup.found()) {
        state.log.push_back("Hiba! " + lookup.failure);
        return;
    }
    const std::size_t close = text.find(')');
    // For "599123(x)AB12" open is 6, close is 8 and the serial number starts at 9: "AB12". Without
    // a closing parenthesis it is taken from the start of the text; either way it is cut at
    // LongestSerial.
    const std::size_t from = close == std::string::npos ? 0 : close + 1;
    state.shownArticle = lookup.article;
    acceptSerial(lines, lookup.article, text.substr(from, LongestSerial), state);
}

// The current article and the log survive, so a bare serial number can be scanned right after the
// restart.
void RestartCounting(ScanState& state) {
    state.accepted = 0;
    state.serials.clear();
}

// needed is a sum of quantities and may be fractional: 2.5 asks for 3 serial numbers, and 0 is met
// with none.
bool EnoughSerials(int accepted, double needed) {
    return accepted >= needed;
}

}  // namespace zerib::stock
