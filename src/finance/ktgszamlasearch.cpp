/*
 * Builds and runs the search for stored cost invoices, decides whether one may be changed, and
 * copies its lines under a work number. One table of conditions drives both the SQL text and the
 * binding of values, so the two stay in step. Typed values reach the database as parameters, while
 * the sort column, which is put into the text, must be in a fixed list. A change normally passes
 * KtgModifyRefusal first and then works on the copied lines, leaving the stored ones alone.
 */
#include <algorithm>
#include <array>

#include "core/dat.h"
#include "core/docentry.h"
#include "finance/ktgszamla.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"

// The list of stored invoices not tied to goods and the copy a change or a look works on.
namespace zerib::finance {

namespace {

// The typed condition of a search field: a fixed line over its parameter.
struct Condition {
    // A pointer to the KtgSearch member, so the same entry can fetch its value from whichever
    // search is passed in.
    std::string KtgSearch::*field;
    const char* line;
    // Must equal the name after the colon in line, or the value cannot be bound.
    const char* param;
};
// A new search field needs just an entry here. The doubled backslash in the LIKE line is a single
// one in the SQL and must match the character containsPattern puts in front of wildcards.
constexpr std::array kConditions{
    Condition{&KtgSearch::Ugyfel, " and F.UGYFELKOD = :ugyfel", "ugyfel"},
    Condition{&KtgSearch::TeljkeltTol, " and F.TELJKELT >= :teljtol", "teljtol"},
    Condition{&KtgSearch::TeljkeltIg, " and F.TELJKELT <= :teljig", "teljig"},
    Condition{&KtgSearch::SzlakeltTol, " and F.SZAMLAKELT >= :szlatol", "szlatol"},
    Condition{&KtgSearch::SzlakeltIg, " and F.SZAMLAKELT <= :szlaig", "szlaig"},
    Condition{&KtgSearch::Szlasz, " and F.SZAMLASZAM LIKE :szlasz ESCAPE '\\'", "szlasz"},
    Condition{&KtgSearch::Deviza, " and F.DEVIZANEM = :deviza", "deviza"},
};

// The columns of the list, the only ones it is ordered by.
constexpr std::array<std::string_view, 16> kListColumns{
    "TIPUS",     "BIZONYLAT", "SZAMLASZAM", "AKTIV",     "STORNOJEL", "HELYESBITO",
    "SZAMLAJEL", "TELJKELT",  "SZAMLAKELT", "FIZHATIDO", "BRUTTOERT", "BRUTTO",
    "DEVIZANEM", "UGYFELKOD", "UGYFELNEV",  "UGYFELNEV2"};

std::string trimmedKtgszamlasearch(const std::string& s) {
    return text::trim(s);
}

// A contained text as a LIKE pattern: the typed wildcards match themselves.
std::string containsPattern(const std::string& typed) {
    std::string escaped;
    for (char ch : typed) {
        // The escape character is itself escaped, or a typed backslash would act on what follows
        // it. Typing 5%_A gives %5\%\_A%.
        if (ch == '%' || ch == '_' || ch == '\\') escaped += '\\';
        escaped += ch;
    }
    return "%" + escaped + "%";
}

// A column name cannot be a bound parameter, so an unlisted one is replaced by BIZONYLAT and never
// enters the SQL.
std::string orderLine(std::string_view orderBy) {
    return "ORDER By F." +
           std::string(KtgOrderableColumn(orderBy) ? orderBy : std::string_view("BIZONYLAT"));
}

}  // namespace

bool KtgOrderableColumn(std::string_view field) {
    // The match is exact: lower-case teljkelt is not found.
    return std::find(kListColumns.begin(), kListColumns.end(), field) != kListColumns.end();
}

std::vector<std::string> KtgSearchLines(const KtgSearch& s, bool customerSide,
                                        std::string_view orderBy) {
    // With a type given, customerSide has no effect: the type alone decides. The text starts with
    // and because it continues the WHERE line above it.
    std::string condition =
        trimmedKtgszamlasearch(s.Tipus).empty()
            ? std::string(customerSide ? " and SZ.VEVOI = \"I\"" : " and SZ.SZALLITOI = \"I\"") +
                  " and SZ.VEGYES = \"I\" and SZ.FIX = \"N\""
            : " and F.TIPUS = :tipus";
    // Uses the same trimmed-empty test as SearchKtgInvoices, so a parameter is in the text exactly
    // when a value is bound to it.
    for (const Condition& c : kConditions)
        if (!trimmedKtgszamlasearch(s.*c.field).empty()) condition += c.line;
    // An invoice still being typed at a desk (its temporary number) is none to change or cancel.
    condition += " and " + core::StoredNumberCondition("F.BIZONYLAT");
    return {"SELECT F.*", "FROM FORGFEJ F, SZ_BIZTIP SZ", "WHERE SZ.KOD = F.TIPUS", condition,
            orderLine(orderBy)};
}

std::vector<std::string> KtgEmptySearchLines(std::string_view orderBy) {
    // The false condition has no parameters, so the list can be opened without binding anything.
    return {"SELECT F.*", "FROM FORGFEJ F, SZ_BIZTIP SZ", "WHERE SZ.KOD = F.TIPUS", " and 1 = 0",
            orderLine(orderBy)};
}

void SearchKtgInvoices(db::Query& q, const KtgSearch& s, bool customerSide,
                       std::string_view orderBy) {
    q.Close();
    q.SQL().Assign(KtgSearchLines(s, customerSide, orderBy));
    if (!trimmedKtgszamlasearch(s.Tipus).empty())
        q.ParamByName("tipus").SetAsString(trimmedKtgszamlasearch(s.Tipus));
    for (const Condition& c : kConditions) {
        const std::string value = trimmedKtgszamlasearch(s.*c.field);
        if (value.empty()) continue;
        // Only the invoice number is searched as contained text; the other fields are compared as
        // typed, after trimming.
        q.ParamByName(c.param).SetAsString(c.field == &KtgSearch::Szlasz ? containsPattern(value)
                                                                         : value);
    }
    q.Open();
}

// The first reason that applies is the one told. Any stornojel but N refuses, an empty one
// included, and so does any nonzero atad, such as -1.
std::string KtgModifyRefusal(std::string_view szamlajel, std::string_view stornojel, int atad) {
    if (szamlajel == "T") return "Teljesített számla nem módosítható.";
    if (stornojel != "N") return "Stornó és stornózott számla nem módosítható.";
    if (atad != 0) return "Átadott számla nem módosítható.";
    return {};
}

// Set work.Rate to the invoice's rate beforehand: ReadKtgLine uses it to turn the stored amounts
// back into the currency, and StoreKtgLine to make forints of them again. An invoice without lines
// writes nothing, not even the temporary header row.
void CopyKtgInvoiceLines(core::Td& td, KtgWork& work, std::string_view number, int decimals) {
    db::Transaction unit(td.db1);
    db::Query lines(td.db1, "q_ktgcopy");
    OpenKtgLines(lines, work.Tipus, number);
    int tetelsor = 0;
    for (lines.First(); !lines.Eof(); lines.Next()) {
        KtgLine line = ReadKtgLine(lines, work.Rate, decimals);
        line.Tetelsor = tetelsor += 10;
        StoreKtgLine(td, work, line);
    }
    unit.commit();
}

}  // namespace zerib::finance
