/*
 * Turns a search request into SQL conditions with bound values, a number range for the file's
 * header and a count, and back-fills serial numbers on stored documents when the search needs
 * them. keressClick leads: it completes the dates, checks the input and extends Where and Params
 * side by side, so that each placeholder has its value. A failed check leaves through refused,
 * which returns a fresh result, so a half-built selection does not reach the caller. The writer
 * appends the same Where to its own statements, which is why the conditions use the aliases F and
 * B.
 */
#include "navinfo.h"

#include <algorithm>
#include <charconv>
#include <set>

#include "core/altproc.h"
#include "core/bizonylatszam.h"
#include "core/dat.h"
#include "core/docroutines.h"
#include "core/taxtypes.h"
#include "core/usermessage.h"
#include "navxmldata.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"

namespace zerib::taxreporting {

namespace {

// Compared as text, which orders dates correctly because both sides have the form yyyy.mm.dd.
constexpr const char* kEarliestDate = "2016.01.01";

// A serial number as typed: digits with an optional sign, nothing else.
bool parseSerial(const std::string& typed, int& number) {
    const std::string text = text::trim(typed);
    const char* first = text.data();
    const char* last = first + text.size();
    // from_chars takes a minus but no plus, so a plus is stepped over first. "12a" stops before
    // the end and fails; an empty text or a value too large for int fails through error. A
    // negative number passes here and is caught by the range check in keressClick.
    if (first != last && *first == '+') ++first;
    const auto [end, error] = std::from_chars(first, last, number);
    return first != last && error == std::errc() && end == last;
}

std::string notASerial(const std::string& typed) {
    return "Hibás sorszám: \"" + typed +
           "\"\nCsak a sorszámot adja meg, betűk és egyéb jelek nélkül.";
}

// The number as the document of that type was numbered at the own site this year.
std::string formattedNumber(core::Td& td, int number, const std::string& type) {
    return core::FormatDocNumberMask(td, number, td.DocNumberMask, core::OwnSiteLetter(td), type);
}

// A date text the check accepted ("yyyymm", "yyyy.mm", "yyyymmdd", any separators) in the
// stored form "yyyy.mm.dd", so that it compares and binds as the stored dates do.
std::string dottedDate(const std::string& text) {
    std::string digits;
    for (char c : text)
        if (c >= '0' && c <= '9') digits += c;
    // "2016.03" has the digits 201603, gets the day 01 and comes back as "2016.03.01"; "20160315"
    // comes back as "2016.03.15". Any other number of digits returns the text unchanged, an empty
    // one included.
    if (digits.size() == 6) digits += "01";
    if (digits.size() != 8) return text;
    return digits.substr(0, 4) + "." + digits.substr(4, 2) + "." + digits.substr(6, 2);
}

// An empty message shows nothing here but still refuses; the date checks use that and only name
// the control to correct.
NavinfoSearch refused(const std::string& message, NavinfoFocus focus = NavinfoFocus::None,
                      int row = 0) {
    if (!message.empty()) core::showUserMessage(message);
    NavinfoSearch search;
    search.Focus = focus;
    search.FocusRow = row;
    return search;
}

std::string firstColumn(core::Td& td, std::string_view sql,
                        const std::vector<std::pair<std::string, db::Value>>& params,
                        const char* column) {
    const auto rows = readRows(td, sql, params);
    return rows.empty() ? std::string() : rows.front().str(column);
}

}  // namespace

std::vector<NavinfoType> NavinfoTypes(core::Td& td) {
    std::vector<NavinfoType> types;
    for (const NavRow& row : readRows(
             td, core::WithVatTypeCondition(kNavinfoTypesSql, "B"),
             {{"aktualisev", db::Value(td.WorkingYear)}, {"telephely", db::Value(td.SiteCode)}})) {
        NavinfoType type;
        type.Code = row.trimmed("KOD");
        type.Name = row.trimmed("NEV");
        type.CounterKind = row.trimmed("FAJTA");
        // The counter comes through an outer join, so a type without one for this year and site is
        // still listed. One filled end is enough to set the flag, and First and Last mean
        // something only when it is set.
        type.HasCounter = !row.str("ELSO").empty() || !row.str("UTOLSO").empty();
        type.First = static_cast<int>(row.num("ELSO"));
        type.Last = static_cast<int>(row.num("UTOLSO"));
        types.push_back(std::move(type));
    }
    return types;
}

// The serial is not parsed out of the stored invoice number. Candidates are formatted through the
// numbering mask and compared as text with the numbers that lack a serial. A document whose number
// no candidate produces keeps its null serial, and a search by serial does not find it.
void FillSerialNumbers(core::Td& td, const NavinfoFillProgress& progress) {
    const std::vector<NavinfoType> types = NavinfoTypes(td);
    db::Statement update(td.db1, kNavinfoSetSerialSql);
    for (std::size_t i = 0; i < types.size(); ++i) {
        const NavinfoType& type = types[i];
        if (progress.type)
            progress.type(type.Code + " " + type.Name, static_cast<int>(types.size()),
                          static_cast<int>(i));
        const auto rows =
            readRows(td, kNavinfoUnnumberedSql,
                     {{"aktualisev", db::Value(td.WorkingYear)}, {"tipus", db::Value(type.Code)}});
        if (rows.empty()) continue;
        std::set<std::string> missing;
        for (const NavRow& row : rows) missing.insert(row.str("SZAMLASZAM"));
        // Every number the counter gave out: a document numbered after the first
        // ELSO + DARAB numbers must be found as well as an early one.
        const int first = type.HasCounter ? type.First : 0;
        // With ELSO 1, UTOLSO 3 and 5 unnumbered documents the range is 1 to max(3, 6) = 6.
        // Without a counter it runs from 0 to the number of documents.
        const int last =
            std::max(type.HasCounter ? type.Last : 0, first + static_cast<int>(rows.size()));
        if (progress.start) progress.start(last - first + 1);
        // Stops as soon as nothing is missing, so step can be called fewer times than start
        // announced.
        for (int n = first; n <= last && !missing.empty(); ++n) {
            if (progress.step) progress.step();
            std::string shown;
            core::DisplayInvoiceNumber(td, formattedNumber(td, n, type.Code), shown);
            // erase tests and removes in one go: 0 means that no unnumbered document shows this
            // number. The update then matches by type, year and invoice number without the
            // version, so all stored versions under that number get the serial.
            if (missing.erase(shown) == 0) continue;
            update.setParam("wxx", db::Value(n));
            update.setParam("tipus", db::Value(type.Code));
            update.setParam("aktualisev", db::Value(td.WorkingYear));
            update.setParam("szsz", db::Value(shown));
            update.execute();
        }
    }
}

NavinfoSearch keressClick(core::Td& td, NavinfoRequest& request,
                          const NavinfoFillProgress& progress) {
    if (!request.ByDate && !request.BySerial) return refused("Adjon meg keresési szempontot!");
    // The request itself is changed, so the caller sees the dates filled in. This happens for a
    // search by serial alone too: there the dates do not narrow the selection, but they go into
    // the file's header.
    if (text::trim(request.DateFrom).empty())
        request.DateFrom = firstColumn(td, core::WithVatTypeCondition(kNavinfoFirstDateSql, "B"),
                                       {{"ma", db::Value(core::TodayText())}}, "MINI");
    if (text::trim(request.DateTo).empty()) request.DateTo = core::TodayText();

    NavinfoSearch search;
    search.Params.emplace_back("aktualisev", db::Value(td.WorkingYear));
    if (request.ByDate) {
        if (!request.DateFrom.empty() && !core::IsValidDateText(request.DateFrom, true))
            return refused({}, NavinfoFocus::DateFrom);
        if (!core::IsValidDateText(request.DateTo, true)) return refused({}, NavinfoFocus::DateTo);
        // The order check, the 2016 limit and the BETWEEN all compare text, so both dates must be
        // in the stored form before any of them.
        request.DateFrom = dottedDate(text::trim(request.DateFrom));
        request.DateTo = dottedDate(text::trim(request.DateTo));
        if (request.DateTo < request.DateFrom)
            return refused("Az időszak vége nem lehet az időszak kezdete előtt!");
        if (request.DateFrom < kEarliestDate)
            return refused("2016 előtti adatok lekérdezése nem lehetséges.");
        search.Where += " AND F.SZAMLAKELT BETWEEN :itol AND :iig";
        search.Params.emplace_back("itol", db::Value(request.DateFrom));
        search.Params.emplace_back("iig", db::Value(request.DateTo));
    }
    if (request.BySerial) {
        // Must come before the count: a null SORSZAM does not satisfy BETWEEN, so an unfilled
        // document would drop out unnoticed. The back-fill takes place even when the typed rows
        // are then refused.
        FillSerialNumbers(td, progress);
        if (request.Serials.empty())
            return refused("Egy számlafajtát legalább választani kell!", NavinfoFocus::SerialCheck);
        for (std::size_t i = 0; i < request.Serials.size(); ++i) {
            const NavinfoSerialRow& row = request.Serials[i];
            int from = 0;
            int to = 0;
            if (!parseSerial(row.From, from))
                return refused(notASerial(row.From), NavinfoFocus::SerialFrom, row.Row);
            if (!parseSerial(row.To, to))
                return refused(notASerial(row.To), NavinfoFocus::SerialTo, row.Row);
            if (from <= 0)
                return refused("A sorszám kezdete nem lehet kisebb nullánál!",
                               NavinfoFocus::SerialFrom, row.Row);
            if (to < from)
                return refused("A sorszám kezdete nem lehet nagyobb a sorszám végénél!",
                               NavinfoFocus::SerialTo, row.Row);
            const std::string n = std::to_string(i);
            // Two rows give " AND ((F.TIPUS = :tipus0 ...) OR (F.TIPUS = :tipus1 ...))". The outer
            // bracket, closed after the loop, keeps the OR from bypassing the conditions before
            // it, and the index keeps the parameters of the rows apart.
            search.Where += std::string(i == 0 ? " AND ((" : " OR (") + "F.TIPUS = :tipus" + n +
                            " AND F.SORSZAM BETWEEN :tol" + n + " AND :ig" + n + ")";
            search.Params.emplace_back("tipus" + n, db::Value(row.Type));
            search.Params.emplace_back("tol" + n, db::Value(from));
            search.Params.emplace_back("ig" + n, db::Value(to));
            // The header range is the start of the first row and the end of the last one in row
            // order, not the smallest and largest number.
            if (i == 0) search.FirstNumber = formattedNumber(td, from, row.Type);
            search.LastNumber = formattedNumber(td, to, row.Type);
        }
        search.Where += ")";
        search.BySerial = true;
    } else {
        // Reached only with ByDate set, since one criterion is required, so both dates are already
        // checked and in stored form.
        const auto range =
            readRows(td, core::WithVatTypeCondition(kNavinfoNumberRangeSql, "B"),
                     {{"itol", db::Value(request.DateFrom)}, {"iig", db::Value(request.DateTo)}});
        if (!range.empty()) {
            search.FirstNumber = range.front().str("MINI");
            search.LastNumber = range.front().str("MAXI");
        }
    }
    search.Order = request.ByDate ? " ORDER BY F.SZAMLAKELT, F.SORSZAM, F.TIPUS, F.BIZONYLAT"
                                  : " ORDER BY F.TIPUS, F.SORSZAM, F.BIZONYLAT";
    search.DateFrom = request.DateFrom;
    search.DateTo = request.DateTo;

    // Uses the base conditions, Where and Params that the writer uses, so the count matches the
    // export as long as the data do not change in between.
    const auto count =
        readRows(td,
                 std::string("SELECT COUNT(*) AS N FROM FORGFEJ F JOIN SZ_BIZTIP B"
                             " ON B.KOD = F.TIPUS") +
                     core::WithVatTypeCondition(kNavinfoBaseWhere, "B") + search.Where,
                 search.Params);
    search.Count = count.empty() ? 0 : static_cast<int>(count.front().num("N"));
    if (search.Count == 0) return refused("Nem található számla a kritériumoknak megfelelően.");
    search.Found = true;
    return search;
}

}  // namespace zerib::taxreporting
