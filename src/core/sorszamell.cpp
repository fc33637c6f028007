/*
 * Finds holes in the working year's number ranges by building the document number the mask gives
 * for each number and looking it up among the stored ones. CheckCounterGaps reads the site letters
 * once, then takes each counter with the types numbered from it to checkCounter, which loads their
 * stored numbers and reports the runs without a document. Results leave through addLine alone.
 */
#include "sorszamell.h"

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "bizonylatszam.h"
#include "dat.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"

namespace zerib::core {

namespace {

struct Counter {
    std::string kind, site;
    int first = 0, last = 0;
};

struct NumberedType {
    std::string code, letter;
};

// Kept in two pieces because OpenYearsCounters sets them as separate SQL lines while readCounters
// joins them with a space. readCounters takes the columns by position, so their order matters.
constexpr const char* kYearsCounters[] = {
    "Select FAJTA, ELSO, UTOLSO, TELEPHELY From SORSZAM",
    "Where EV = :ev AND NOT FAJTA LIKE '%SZEMETKE%' order by FAJTA"};

std::vector<Counter> readCounters(Td& td) {
    db::Statement s(td.db1, std::string(kYearsCounters[0]) + " " + kYearsCounters[1]);
    s.setParam("ev", td.WorkingYear);
    s.open();
    std::vector<Counter> out;
    while (s.fetch())
        out.push_back({s.value(0).asString(), s.value(3).asString(),
                       static_cast<int>(s.value(1).asInteger()),
                       static_cast<int>(s.value(2).asInteger())});
    return out;
}

std::vector<NumberedType> typesOf(Td& td, const std::string& kind) {
    db::Statement s(td.db1,
                    "Select KOD, NEV, BETU From SZ_BIZTIP Where SORSZAM = :sorszam Order By KOD");
    s.setParam("sorszam", kind);
    s.open();
    std::vector<NumberedType> out;
    while (s.fetch()) out.push_back({s.value(0).asString(), text::trim(s.value(2).asString())});
    return out;
}

// The letter of each site: the mask's "t" stands for the letter, not for the site's code.
std::map<std::string, std::string> siteLetters(Td& td) {
    db::Statement s(td.db1, "Select KOD, BETU From SZ_THELY");
    s.open();
    std::map<std::string, std::string> out;
    while (s.fetch()) out[s.value(0).asString()] = text::trim(s.value(1).asString());
    return out;
}

// The numbers of the documents of the types, read in one statement per type rather than one
// per expected number.
std::set<std::pair<std::string, std::string>> documentNumbers(
    Td& td, const std::vector<NumberedType>& types) {
    // The type stays beside the number, so the same text under another type does not count. The
    // select covers all years and sites of a type; just the expected text made by the mask narrows
    // it.
    std::set<std::pair<std::string, std::string>> out;
    db::Statement s(td.db1, "Select BIZONYLAT From FORGFEJ Where TIPUS = :tipus");
    for (const NumberedType& type : types) {
        s.setParam("tipus", type.code);
        s.open();
        while (s.fetch()) out.emplace(type.code, s.value(0).asString());
    }
    return out;
}

std::string missingRun(int from, int to) {
    return "...hiányzik:" + std::to_string(from) + (from == to ? "" : " -> " + std::to_string(to));
}

void checkCounter(Td& td, const Counter& counter, const std::vector<NumberedType>& types,
                  const std::string& siteLetter,
                  const std::function<void(const std::string&)>& addLine) {
    // Needs at least one type, which CheckCounterGaps ensures. Several codes are shown as "A,B,"
    // with the closing comma.
    std::string codes = types.front().code;
    if (types.size() > 1) {
        codes.clear();
        for (const NumberedType& t : types) codes += t.code + ",";
    }
    addLine(counter.site + " " + counter.kind + " " + codes + " " + std::to_string(counter.first) +
            " -> " + std::to_string(counter.last));

    const auto present = documentNumbers(td, types);
    std::vector<DocNumberParts> parts;
    for (const NumberedType& t : types)
        parts.push_back({td.WorkingYear, siteLetter, t.code, t.letter});
    // One document of any of the types is enough. parts[i] belongs to types[i], so both vectors
    // must keep the same order.
    auto exists = [&](int number) {
        for (std::size_t i = 0; i < types.size(); ++i) {
            const std::string expected =
                applyDocNumberMask(number, td.DocNumberMask, parts[i], td.DocNumberWidth).text;
            if (present.count({types[i].code, expected})) return true;
        }
        return false;
    };

    // With the range 1 to 10 and 3, 4 and 7 missing, number 5 closes the run "3 -> 4" and number 8
    // closes the run "7". A run that reaches the last number is still open after the loop and is
    // written there.
    bool inGap = false, anyMissing = false;
    int gapStart = 0;
    for (int number = counter.first; number <= counter.last; ++number) {
        if (!exists(number)) {
            if (!inGap) gapStart = number;
            inGap = anyMissing = true;
        } else if (inGap) {
            addLine(missingRun(gapStart, number - 1));
            inGap = false;
        }
    }
    // A gap open since the first number means that no number has a document, so the whole range is
    // written, even as "5 -> 5" where missingRun would write "5". An empty range ends in the line
    // that nothing is missing.
    if (inGap && gapStart == counter.first)
        addLine("...hiányzik:" + std::to_string(counter.first) + " -> " +
                std::to_string(counter.last));
    else if (inGap)
        addLine(missingRun(gapStart, counter.last));
    else if (!anyMissing)
        addLine("   Nincs hiányzó bizonylat");
}

}  // namespace

void CheckCounterGaps(Td& td, const std::function<void(const std::string&)>& addLine) {
    const auto letters = siteLetters(td);
    for (const Counter& counter : readCounters(td)) {
        const std::vector<NumberedType> types = typesOf(td, counter.kind);
        // Such a counter gets this line alone, without the line naming it and its range.
        if (types.empty() || counter.kind == "TRANZ") {
            addLine("   Nincs hiányzó bizonylat");
            continue;
        }
        auto letter = letters.find(counter.site);
        // A site without a row in SZ_THELY goes into the mask by its code.
        checkCounter(td, counter, types, letter != letters.end() ? letter->second : counter.site,
                     addLine);
    }
}

void OpenYearsCounters(Td& td, db::Query& q) {
    q.SQL().Assign({kYearsCounters[0], kYearsCounters[1]});
    Td::OpenQueryParams(q, {"ev"}, false, {td.WorkingYear});
}

}  // namespace zerib::core
