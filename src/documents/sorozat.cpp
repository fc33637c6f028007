/*
 * Supplies the steps that preparing and finalizing a series run share, from choosing the month to
 * discarding the drafts. A month choice yields the period, the period selects the prototypes, and
 * the contract dates then give the share of it that each draft bills. The prototype and draft
 * queries are opened through one function each, so a list shown and a later pass over it read by
 * the same conditions. Results travel in returned values and in the database; the number is drawn
 * in a transaction the caller holds, while the draft deletion opens its own.
 */
#include "documents/sorozat.h"

#include <chrono>

#include "core/altproc.h"
#include "core/apphooks.h"
#include "core/bizonylatszam.h"
#include "core/dat.h"
#include "platform/db/statement.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"

namespace zerib::documents {

namespace {

// Calendar days rather than text, so that a difference runs correctly across month ends and leap
// years.
std::chrono::sys_days dayOf(const std::string& dateText) {
    return std::chrono::sys_days{core::DotDateToDate(dateText)};
}

}  // namespace

const std::vector<std::string>& SeriesMonthNames() {
    static const std::vector<std::string> names{"január",     "február", "március",  "április",
                                                "május",      "június",  "jűlius",   "augusztus",
                                                "szeptember", "október", "november", "december"};
    return names;
}

SeriesMonth SeriesMonthStep(const std::string& seriesName, const std::string& performanceDate,
                            int month) {
    // With performance date 2024.05.15 and month 2, the period becomes 2024.02.01 to 2024.02.29,
    // and a name "2023 május" becomes "2024 február".
    SeriesMonth m{seriesName, {}, {}};
    const std::string year = performanceDate.substr(0, 4);
    // The name is expected to begin with its year: the first four characters are overwritten
    // whatever they are.
    if (m.seriesName.substr(0, 4) != year) m.seriesName.replace(0, 4, year);
    m.periodStart =
        performanceDate.substr(0, 5) + core::ZeroPadLeft(std::to_string(month), 2) + ".01";
    m.periodEnd = core::LastDayOfMonthText(m.periodStart);
    // at() throws for a month outside 1 to 12.
    const std::string& chosen = SeriesMonthNames().at(static_cast<std::size_t>(month - 1));
    // Only the first listed month name that occurs is replaced, and only once; a name without a
    // month keeps its text.
    for (const std::string& name : SeriesMonthNames()) {
        const std::size_t at = m.seriesName.find(name);
        if (at == std::string::npos) continue;
        m.seriesName.replace(at, name.size(), chosen);
        break;
    }
    return m;
}

// The first day is not counted: 2024.04.01 to 2024.04.30 gives 29, so callers that need both ends
// add 1.
int DaysBetween(const std::string& from, const std::string& to) {
    return static_cast<int>((dayOf(to) - dayOf(from)).count());
}

SeriesCoverage SeriesCoverageOf(const std::string& contractFrom, const std::string& contractTo,
                                const std::string& periodStart, const std::string& periodEnd) {
    SeriesCoverage c;
    // Dates written yyyy.mm.dd sort as text in calendar order, so max and min clip the contract to
    // the period.
    c.from = std::max(text::trim(contractFrom), periodStart);
    const std::string end = text::trim(contractTo);
    c.to = end.empty() ? periodEnd : std::min(end, periodEnd);
    const int periodDays = DaysBetween(periodStart, periodEnd) + 1;
    // Both end days count: a contract from 2024.04.16 with no end covers 15 of April's 30 days,
    // factor 0.5. The factor is positive only if contract and period overlap, which the prototype
    // query's conditions ensure.
    c.factor =
        core::RoundDecimals(2, (DaysBetween(c.from, c.to) + 1) / static_cast<double>(periodDays));
    return c;
}

std::string CounterOfDocType(core::Td& td, const std::string& type) {
    db::Statement s(td.db1, kSelectCounterOfType);
    s.setParam("kod", type);
    s.open();
    return s.fetch() ? text::trim(s.value(0).asString()) : std::string();
}

std::optional<DrawnNumber> DrawSeriesNumber(core::Td& td, const std::string& counter,
                                            const std::string& type) {
    // Receives the bare counter value, which is stored in SORSZAM beside the formatted number.
    int value = 0;
    const std::string number = core::NextDocNumber(td, counter, type, value, true, true, true, 0);
    if (number == core::NoDocNumber) {
        core::ShowErrorText(kNoNumberNow);
        return std::nullopt;
    }
    return DrawnNumber{number, value};
}

SeriesRunRow LastSeriesRun(core::Td& td) {
    db::Statement s(td.db1, kSelectSeriesRuns);
    s.open();
    SeriesRunRow row;
    // The query sorts by KOD descending, so the first row is the highest code.
    if (s.fetch()) {
        row.exists = true;
        row.code = static_cast<int>(s.value("KOD").asInteger());
        row.name = s.value("NEV").asString();
    }
    return row;
}

void OpenSeriesPrototypes(db::Query& query, int series, const std::string& periodStart,
                          const std::string& periodEnd) {
    // The caller may pass a query still open from an earlier period; it is closed before its text
    // and parameters change.
    query.Close();
    query.SQL().SetText(kSelectSeriesPrototypes);
    query.ParamByName("sorozat").SetAsInteger(series);
    query.ParamByName("kelttol").SetAsString(periodStart);
    query.ParamByName("keltig").SetAsString(periodEnd);
    query.Open();
}

std::vector<SeriesPrototype> LoadSeriesPrototypes(core::Td& td, int series,
                                                  const std::string& periodStart,
                                                  const std::string& periodEnd) {
    db::Query query(td.db1, "q_forgfej");
    OpenSeriesPrototypes(query, series, periodStart, periodEnd);
    std::vector<SeriesPrototype> list;
    for (query.First(); !query.Eof(); query.Next()) {
        const auto text = [&query](const char* name) { return query.FieldByName(name).AsString(); };
        // The values are matched to SeriesPrototype by position, so a field added or moved there
        // must be followed here.
        list.push_back({text("TIPUS"), text("BIZONYLAT"), text("UGYFELNEV"), text("SZERZTOL"),
                        text("SZERZIG"), text("DEVIZANEM"), query.FieldByName("NETTOERT").AsFloat(),
                        true, static_cast<int>(query.FieldByName("VERZIO").AsInteger())});
    }
    return list;
}

std::string PrototypeLine(const SeriesPrototype& p) {
    // Padding keeps the columns aligned, also when the contract has no end date.
    return core::PadRight(p.customerName, ' ', 60) + " " + p.contractFrom + " -> " +
           core::PadRight(p.contractTo, ' ', 10) + " " +
           core::PadLeft(text::formatFloat("########", p.net), ' ', 8) + " " + p.currency;
}

bool ConfirmSeriesPreparation(core::Td& td, const SeriesRun& run, const std::string& loadedName) {
    if (run.periodStart > run.periodEnd) {
        core::ShowErrorText(kBadPeriod);
        return false;
    }
    // The unchanged name matters only when it is printed on the invoices; choice 0 is the go-ahead
    // in both questions.
    if (run.seriesName == loadedName && run.nameOnInvoice &&
        core::AskChoice(kAskNameUnchanged) != 0)
        return false;
    if (core::AskChoice(kAskStartPreparation) != 0) return false;
    db::Statement others(td.db1, kSelectOtherUsersDrafts);
    others.setParam("juzer", td.LoginUserCode);
    others.open();
    std::string users;
    while (others.fetch()) users += (users.empty() ? "" : ", ") + others.value(0).asString();
    if (users.empty()) return true;
    // Drafts of two users at once would be finalised and thrown away by neither for the other.
    core::ShowErrorText("Sorozatszámla tervezeteken dolgozik " + users +
                        " felhasználó. Előbb neki kell véglegesítenie vagy elvetnie őket.");
    return false;
}

void OpenSeriesDrafts(db::Query& query, const std::string& user) {
    query.Close();
    query.SQL().SetText(kSelectSeriesDrafts);
    query.ParamByName("juzer").SetAsString(user);
    query.Open();
}

int SeriesCopyCount(core::Td& td, int customerCopies) {
    // An empty company setting would print no copy at all; it counts as not set.
    const db::Field* company = td.q_ceg.Active() ? td.q_ceg.FindField("NYOMTPELD") : nullptr;
    if (company && company->AsInteger() > 0) return static_cast<int>(company->AsInteger());
    return customerCopies > 0 ? customerCopies : 2;
}

void DeleteSeriesDrafts(core::Td& td, const std::string& user) {
    db::Transaction transaction(td.db1);
    // Lines go first, because their delete finds them through the headers; with the headers gone
    // it would match nothing and leave the lines behind.
    for (const std::string* sql : {&kDeleteDraftLines, &kDeleteDraftHeaders}) {
        db::Statement s(td.db1, *sql);
        s.setParam("juzer", user);
        s.execute();
    }
    transaction.commit();
}

}  // namespace zerib::documents
