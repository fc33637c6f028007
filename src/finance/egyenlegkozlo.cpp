/*
 * Composes the texts of a customer's balance letter and runs the work table behind it.
 * BalanceNotices hands the selection to a LetterRun, which fills the table, and remembers the
 * inputs so that an equal run reuses the rows. ReportLines and GroupBalances address that same
 * table by name, so Build has to come first. The text functions keep no state; of them only
 * NoticeMailingLine queries the database.
 */
#include "finance/egyenlegkozlo.h"

#include <charconv>

#include "core/amounts.h"
#include "core/dat.h"
#include "platform/db/statement.h"

namespace zerib::finance {

namespace {

// A number as SQL reads it, whatever the workstation's separator.
std::string sqlNumber(double value) {
    char buffer[32];
    // Gives the shortest text that reads back as the same double, with a decimal point in any
    // locale. to_chars writes no terminator, so the string is cut at the returned end.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

}  // namespace

// The full stop and suffix follow the date directly, so a date passed with its own closing stop
// would print two.
std::string NoticeRem1(std::string_view date) {
    return "Közöljük Önökkel, hogy a nálunk vezetett folyószámlájukon " + std::string(date) +
           ". -n az alábbi egyenleg mutatkozik:";
}

std::vector<std::string> NoticeText(std::string_view city, std::string_view today) {
    const std::string stamp = std::string(88, ' ') + "Ph.";
    const std::string signature = std::string(86, ' ') + "Aláírás";
    std::vector<std::string> lines = {
        "Kérjük a számvitelről szóló 1991.évi XVIII.tv. 23.par. 3.bek. és 41.par. 1.bek. "
        "értelmében az alábbi nyilatkozatot",
        "aláírva postafordultával visszaküldeni sziveskedjenek.",
        "Amennyiben 8 napon belül nem érkezik meg a nyilatkozatuk - a folyószámla egyenlegét nem "
        "kifogásolják - azt elfogadottnak tekintjük."};
    auto blank = [&lines](int n) { lines.insert(lines.end(), n, std::string()); };
    blank(3);
    lines.push_back(std::string(city) + ", " + std::string(today));
    lines.push_back(stamp);
    blank(4);
    lines.push_back(signature);
    blank(4);
    lines.push_back("A fenti ........................................ Ft. egyenleget elfogadjuk.");
    blank(3);
    // Five characters and 81 spaces start "Ph." at offset 86, the same offset as the signature
    // below it.
    lines.push_back("Kelt:" + std::string(81, ' ') + "Ph.");
    blank(4);
    lines.push_back(signature);
    return lines;
}

std::string NoticeMailingLine(core::Td& td, std::string_view code) {
    db::Statement q(td.db1, kNoticeMailingAddress);
    q.setParam("kod", std::string(code));
    q.open();
    // An unknown code is returned alone, without the separators of the address.
    if (!q.fetch()) return std::string(code);
    auto t = [&q](const char* name) { return q.value(name).asString(); };
    return std::string(code) + " " + t("SZNEV") + " " + t("SZIRSZAM") + " " + t("SZVAROS") + ", " +
           t("SZUTCA");
}

BalanceNotices::BalanceNotices(core::Td& td) : td_(td), run_(td, LetterKind::Notice) {}

// Dropping both makes the next Build fill a table even when its inputs are unchanged.
void BalanceNotices::Forget() {
    run_.Forget();
    lastRun_.reset();
}

bool BalanceNotices::Build(const LetterSelection& s,
                           const std::function<void(int, int)>& progress) {
    const NoticeRunInputs inputs{s.Date, s.CustomerCode, s.Group};
    // Equal texts keep the rows as they were filled, even if invoices have changed since; progress
    // is not called then.
    if (lastRun_ && *lastRun_ == inputs && !NoticeWorkTable().empty()) return false;
    run_.Build(s, progress);
    // Stored after the run, so new inputs whose run throws are not taken as done.
    lastRun_ = inputs;
    return true;
}

// A forint balance of 2 or -2 is left out, -2.01 is kept. Sorting by code after name keeps
// customers of the same name apart.
std::vector<std::string> BalanceNotices::ReportLines() const {
    // Two forints a payment may round away; in any other currency what the open balance does
    // not count as settled is owed, and printed.
    return {"select * from " + NoticeWorkTable(),
            "where abs(KIADAS) > iif(" + core::ForintCurrencySql("DEVIZANEM") + ", 2, " +
                sqlNumber(core::kForeignSettledTolerance) + ")",
            "order by UGYFELNEV, UGYFELKOD, DEVIZANEM, TIPUS, BIZONYLAT, SORREND"};
}

// Sums without the filter of ReportLines: a forint invoice open by 1.5 is not printed but counts
// here.
std::vector<std::pair<std::string, double>> BalanceNotices::GroupBalances() const {
    std::vector<std::pair<std::string, double>> out;
    db::Statement sums(td_.db1, "select sum(KIADAS) KIADAS, DEVIZANEM from " + NoticeWorkTable() +
                                    " group by DEVIZANEM order by DEVIZANEM");
    sums.open();
    while (sums.fetch())
        out.emplace_back(sums.value("DEVIZANEM").asString(), sums.value("KIADAS").asDouble());
    return out;
}

}  // namespace zerib::finance
