/*
 * Builds, negates, checks and translates the condition text of a field, and fetches the values
 * offered for it. StoreCondition writes typed values into feltetel in the builder's own wording,
 * joined by " vagy " or " es "; NegatedCondition puts "NEM " in front. ConditionToSql later
 * replaces the place markers, cuts the text into parts and writes the column before each.
 * IsBuilderCondition cuts the text with the same splitParts, so a change of the wording has to
 * suit all of them. PickValues stands apart and reads distinct values from the field's table after
 * its name and right checks.
 */
#include "brindelfeltetel.h"

#include <algorithm>
#include <array>
#include <regex>
#include <utility>

#include "core/dat.h"
#include "core/queryuser.h"
#include "core/sqlname.h"
#include "masterdata/torzsbrindel.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"
#include "platform/text/utf8.h"

namespace zerib::querybuilder {

namespace {

constexpr std::array kUpperCaseAliases = {
    "SZEMID",     "BDOID",    "BKHID",  "LEVID",   "BEKIID",       "ELOID",      "GYRKID",
    "MNYID",      "ONYID",    "SZABID", "SZJAID",  "SZJATID",      "SZEMNEME",   "SZEMTERULET",
    "BDOTERULET", "VELKELKU", "VKHKOD", "BKHKTGH", "SZEMSZAMFKOD", "BDOSZAMFKOD"};

// The blanks belong to the joining words: StoreCondition writes them and splitParts removes them
// together with the word.
constexpr std::string_view kOr = " vagy ";
constexpr std::string_view kAnd = " es ";
constexpr std::string_view kNot = "NEM ";
constexpr std::string_view kEmpty = "üres";

bool isLike(std::string_view op) {
    return op == "%t%" || op == "t%" || op == "%t";
}

std::string withoutBlanks(std::string_view s) {
    std::string out(s);
    std::erase(out, ' ');
    return out;
}

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

// Folds only A to Z; the bytes of accented letters have to match exactly.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (lowerAscii(text[i]) != lowerAscii(prefix[i])) return false;
    return true;
}

std::string replaceAllNoCase(std::string_view text, std::string_view marker,
                             std::string_view value) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (startsWithNoCase(text.substr(i), marker)) {
            // Scanning goes on behind the marker in the source text, so the inserted value is not
            // searched again in this pass.
            out += value;
            i += marker.size();
        } else {
            out += text[i++];
        }
    }
    return out;
}

bool beginsNegated(std::string_view condition) {
    return text::toUpper(text::leftChars(condition, 4)) == kNot;
}

// A joining word separates two parts only where a part begins after it: an operator or the
// NULL test. Inside a value ('Kis es Nagy') it is text.
bool partStartsAt(std::string_view rest) {
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    for (std::string_view start : {"=", "<", ">", "like ", "between ", "üres", "is ", "in ", "not ",
                                   "containing ", "starting "})
        if (startsWithNoCase(rest, start)) return true;
    return false;
}

struct Part {
    std::string joiner;  // "or" or "and" to the part before; empty for the first
    std::string text;
};

// There is at least one part, even for empty text. "= 'A' vagy = 'B'" gives "= 'A'" and then "=
// 'B'" with the joiner "or"; in "= 'Kis es Nagy'" no operator follows the word, so the text stays
// whole.
std::vector<Part> splitParts(std::string_view c) {
    std::vector<Part> parts{{"", ""}};
    std::size_t i = 0;
    while (i < c.size()) {
        const std::string_view rest = c.substr(i);
        std::string_view word;
        if (rest.starts_with(kOr)) word = kOr;
        if (rest.starts_with(kAnd)) word = kAnd;
        if (!word.empty() && partStartsAt(rest.substr(word.size()))) {
            parts.push_back({word == kOr ? "or" : "and", ""});
            i += word.size();
            continue;
        }
        parts.back().text += c[i++];
    }
    return parts;
}

// The apostrophes between a value's first and last one doubled; those already doubled stay.
std::string doubledInside(std::string_view piece) {
    const std::size_t first = piece.find('\'');
    const std::size_t last = piece.rfind('\'');
    if (first == std::string_view::npos || first == last) return std::string(piece);
    std::string out(piece.substr(0, first + 1));
    for (std::size_t i = first + 1; i < last; ++i) {
        out += piece[i];
        if (piece[i] != '\'') continue;
        // 'O'Neil' becomes 'O''Neil', while a pair already there is copied as a pair. The
        // comparison with last keeps the closing apostrophe from being taken for the second of a
        // pair.
        if (i + 1 < last && piece[i + 1] == '\'')
            out += piece[++i];
        else
            out += '\'';
    }
    out += piece.substr(last);
    return out;
}

// The SQL of one part: "üres" outside the value becomes the NULL test, the value's
// apostrophes are doubled (each of the two values of a range on its own).
std::string partSql(std::string_view part) {
    // All between the outermost apostrophes is the value, so "üres" typed inside it is left alone;
    // without apostrophes the entire part is head.
    const std::size_t first = part.find('\'');
    const std::size_t last = part.rfind('\'');
    std::string head(part.substr(0, first)), value, tail;
    if (first != std::string_view::npos) {
        value = std::string(part.substr(first, last - first + 1));
        tail = std::string(part.substr(last + 1));
    }
    head = replaceAllNoCase(head, kEmpty, " is null ");
    tail = replaceAllNoCase(tail, kEmpty, " is null ");
    // For "'A' and 'B'" range is 2: the first piece ends with the apostrophe found there, the
    // second begins with the one six characters on. Without this split the inner apostrophes would
    // be doubled and the range would collapse into one value.
    const std::size_t range =
        startsWithNoCase(text::trim(head), "between") ? value.find("' and '") : std::string::npos;
    if (range != std::string::npos)
        value = doubledInside(value.substr(0, range + 1)) + " and " +
                doubledInside(value.substr(range + 6));
    else
        value = doubledInside(value);
    return text::trim(head + value + tail);
}

std::string quoted(const FieldEntry& field, const std::string& value) {
    // Apostrophes inside the value stay as typed; partSql doubles them when the SQL is made.
    return field.isText() ? "'" + value + "'" : value;
}

}  // namespace

bool TypesInUpperCase(std::string_view alias) {
    return std::ranges::find(kUpperCaseAliases, alias) != kUpperCaseAliases.end();
}

bool OperatorAllowed(std::string_view jomuvelet, std::string_view op) {
    if (text::trim(jomuvelet).empty()) return true;
    // The commas around both list and operator force a whole match: "=" is not found in "<=,>=".
    return ("," + withoutBlanks(jomuvelet) + ",").find("," + std::string(op) + ",") !=
           std::string::npos;
}

// Keeps the chosen line if the field permits its operator, else takes the line of the first
// operator in the list. When no line has that operator, the choice comes back unchanged. chosen
// must be below the number of lines.
int AllowedOperatorLine(std::string_view jomuvelet, int chosen) {
    if (chosen < 0) chosen = 0;
    const std::string op = masterdata::OperatorOf(kBrindelOperatorLines[chosen]);
    if (OperatorAllowed(jomuvelet, op)) return chosen;
    std::string_view list = jomuvelet;
    if (list.starts_with(",")) list.remove_prefix(1);
    const std::string first = text::trim(list.substr(0, list.find(',')));
    for (int i = 0; i < static_cast<int>(std::size(kBrindelOperatorLines)); ++i)
        if (masterdata::OperatorOf(kBrindelOperatorLines[i]) == first) return i;
    return chosen;
}

StoreOutcome StoreCondition(FieldEntry& field, std::string_view op, std::string value1,
                            std::string value2) {
    if (TypesInUpperCase(field.alias)) {
        value1 = text::toUpper(value1);
        value2 = text::toUpper(value2);
    }
    // Tested before trimming, so a value of blanks only gets past here and then becomes " " for a
    // text field or "0" for another one.
    if (value1.empty() || op.empty()) return {};
    for (std::string* v : {&value1, &value2}) {
        // In a like pattern the blanks count, so there the value is kept as typed.
        if (!isLike(op)) *v = text::trim(*v);
        if (v->empty()) *v = field.isText() ? " " : "0";
    }
    if (isLike(op) && !field.isText()) return {false, kBrindelNumberLikeMessage};
    if (!OperatorAllowed(field.jomuvelet, op))
        return {false, "Ehhez a mezöhöz csak " + field.jomuvelet + " feltétel kérhetö."};
    std::string part;
    if (op == "%t%")
        part = " like " + quoted(field, "%" + value1 + "%");
    else if (op == "t%")
        part = " like " + quoted(field, value1 + "%");
    else if (op == "%t")
        part = " like " + quoted(field, "%" + value1);
    else if (op == kBrindelBetween)
        part = " between " + quoted(field, value1) + " and " + quoted(field, value2);
    else
        part = " " + std::string(op) + " " + quoted(field, value1);
    // Exclusions are joined with "and", since "<> 'A' or <> 'B'" would hold for every value that
    // is not NULL.
    const std::string joiner(op == "<>" ? kAnd : kOr);
    // A field with its own operator list holds a single part, so the new one replaces the old.
    // Elsewhere parts collect: " = 1" and then " = 2" give " = 1 vagy  = 2".
    if (!field.jomuvelet.empty() || field.feltetel.empty())
        field.feltetel = part;
    else
        field.feltetel += joiner + part;
    return {true, ""};
}

// Works as a switch over the whole condition: "= 5" becomes "NEM = 5", and a second call gives "=
// 5" again.
std::string NegatedCondition(std::string_view condition) {
    if (condition.empty()) return {};
    if (!beginsNegated(condition)) return std::string(kNot) + std::string(condition);
    return text::trim(condition.substr(kNot.size()));
}

std::string parameteratir(std::string_view text, const PeriodValues& p) {
    // Each marker includes its closing percent sign, so "%aktho%" is not found in "%akthoeleje%"
    // and the order of the table does not matter.
    const std::pair<std::string_view, const std::string&> markers[] = {
        {"%ma%", p.today},
        {"%hoeleje%", p.periodFirst},
        {"%hovege%", p.periodLast},
        {"%akthovege%", p.periodLast},
        {"%akthoeleje%", p.periodFirst},
        {"%zarthoeleje%", p.previousFirst},
        {"%zarthovege%", p.previousLast},
        {"%aktho%", p.period},
        {"%zartho%", p.previous},
        {"%aktzartho%", p.closing},
        {"%januar%", p.january},
        {"%ev%", p.year},
        {"%multev%", p.lastYear},
        {"%multjan%", p.lastJanuary},
        {"%multdec%", p.lastDecember},
    };
    std::string out(text);
    for (const auto& [marker, value] : markers) out = replaceAllNoCase(out, marker, value);
    return out;
}

// Repeats the column before each part: "= 'A' vagy = 'B'" with alias T and column KOD gives
// "(T.KOD = 'A' or T.KOD = 'B')". An empty condition gives the bare column, so leave such fields
// out before calling.
std::string ConditionToSql(std::string_view condition, std::string_view alias,
                           std::string_view column, const PeriodValues& periods) {
    const std::string prefix = alias.empty() ? std::string() : std::string(alias) + ".";
    const std::string target =
        column == "*" ? prefix + "count(*) " : prefix + std::string(column) + " ";
    std::string c = text::trim(parameteratir(condition, periods));
    const bool negated = beginsNegated(c);
    // NEM is taken off before the split so that it negates the whole bracket, not just the first
    // part.
    if (negated) c = text::trim(std::string_view(c).substr(kNot.size()));
    const std::vector<Part> parts = splitParts(c);
    // The brackets keep an "or" together when the result is put beside other conditions.
    const bool bracketed = negated || parts.size() > 1;
    std::string sql = negated ? "NOT (" : parts.size() > 1 ? "(" : "";
    for (const Part& part : parts) {
        if (!part.joiner.empty()) sql += " " + part.joiner + " ";
        sql += target + partSql(part.text);
    }
    if (bracketed) sql += ")";
    return sql;
}

namespace {

// What may stand where ConditionToSql keeps the text as written: operators and, without
// apostrophes, numbers, place markers and the NULL tests.
bool builderPartShape(const std::string& part) {
    static const std::regex op(
        R"(^\s*(not\s+)?(=|<>|!=|<=|>=|<|>|like|containing|starting(\s+with)?|between|in\s*\()\s*$)",
        std::regex::icase);
    static const std::string value = R"((-?[0-9]+([.,][0-9]+)?|%[a-z]+%))";
    static const std::regex bare(R"(^\s*((not\s+)?(=|<>|!=|<=|>=|<|>)\s*)" + value +
                                     R"(|(not\s+)?between\s+)" + value + R"(\s+and\s+)" + value +
                                     R"(|(not\s+)?in\s*\(\s*)" + value + R"((\s*,\s*)" + value +
                                     R"()*\s*\)|is\s+(not\s+)?null|(=\s*)?üres)\s*$)",
                                 std::regex::icase);
    const std::size_t first = part.find('\'');
    const std::size_t last = part.rfind('\'');
    if (first == std::string::npos) return std::regex_match(part, bare);
    // A lone apostrophe encloses no value. With two or more, the text before the first must be
    // just an operator, and after the last only the closing bracket of an "in (" may follow.
    if (first == last) return false;
    const std::string head = part.substr(0, first);
    const std::string tail = text::trim(part.substr(last + 1));
    if (!std::regex_match(head, op)) return false;
    return text::trim(head).ends_with("(") ? tail == ")" : tail.empty();
}

}  // namespace

bool IsBuilderCondition(std::string_view condition) {
    std::string c = text::trim(condition);
    if (c.empty()) return true;
    // Trims, removes NEM and splits as ConditionToSql does, so the same parts are tested as are
    // translated; the place markers are still unreplaced here, which is why the shapes accept
    // them.
    if (beginsNegated(c)) c = text::trim(std::string_view(c).substr(kNot.size()));
    return std::ranges::all_of(splitParts(c),
                               [](const Part& p) { return builderPartShape(p.text); });
}

std::string ValuePickerKey(const FieldEntry& field, std::string_view typed) {
    return field.alias + "*" + std::string(typed);
}

// Has to agree with PickValues, which without a mezo has values only for SZEMDATUM.
bool OffersValues(const FieldEntry& field) {
    return !field.mezo.empty() || field.alias == "SZEMDATUM";
}

PickedValues PickValues(core::Td& td, const FieldEntry& field, std::string_view typed,
                        const PeriodValues& periods, bool hasDefinitions) {
    PickedValues picked;
    if (field.mezo.empty()) {
        if (field.alias == "SZEMDATUM")
            picked.values = {"%ma%",          "%hoeleje%",    "%hovege%",   "%akthovege%",
                             "%zarthoeleje%", "%zarthovege%", periods.today};
        return picked;
    }
    // With definitions, tabla is looked up as an alias in TJOINS; if no row is found, it is taken
    // as the table name itself.
    std::string table = field.tabla;
    if (hasDefinitions) {
        db::Query q(td.db1);
        q.SQL().SetText(kqBrindelJoinTable);
        q.ParamByName("alias").SetAsString(field.tabla);
        q.Open();
        if (!q.Eof()) table = text::trim(q.Fields(0).AsString());
    }
    // The field and the table are texts a "W" user may store: only plain names reach the
    // statement, and it runs as the user's query user, so the engine gives only what his
    // letters may read.
    if (!core::isPlainSqlName(field.mezo) || !core::isPlainSqlName(table)) return {true, {}};
    if (!StatementAllowed(td, table, "SELECT")) return {true, {}};
    if (field.alias == "BKH_HONAP" || field.megnevezes.find("(eeeehh)") != std::string::npos)
        picked.values = {"%aktho%",  "%zartho%",  "%aktzartho%",
                         "%januar%", "%multjan%", "%multdec%"};
    // Typed text narrows the list for text fields only: "Kis" binds :ertek to "Kis%". It can
    // travel as a parameter, unlike the column and table names, which have to be part of the
    // statement.
    const bool filtered = !typed.empty() && field.isText();
    db::Query q(core::TypedStatementConnection(td));
    q.SQL().Add("select distinct " + field.mezo + " adat from " + table);
    if (filtered) q.SQL().Add("where " + field.mezo + " like :ertek");
    q.SQL().Add("Order by 1");
    if (filtered) q.ParamByName("ertek").SetAsString(std::string(typed) + "%");
    try {
        q.Open();
    } catch (const db::DatabaseError& e) {
        // Only a refusal by the engine becomes a result, and the markers gathered so far are
        // dropped with it; other database errors go on to the caller.
        if (core::EngineRefusalText(e).empty()) throw;
        return {true, {}};
    }
    for (q.First(); !q.Eof(); q.Next())
        picked.values.push_back(q.Fields(0).IsNull() ? std::string()
                                                     : text::trim(q.Fields(0).AsString()));
    return picked;
}

}  // namespace zerib::querybuilder
