/*
 * Prepares a warehouse's count: it opens or goes on with the LELVEZ row, makes the tickets in
 * LELTAR and builds the query that prints them. RunPreparation does its writing in one transaction
 * under the warehouse lock and commits only at its end, so each early return leaves without a
 * commit. It hands back the number range, the texts to print from and to, and whether the range is
 * new. Storing that range and moving the state from "I" to "N" is left to MarkCountPrinted, a
 * separate call. RestartFromEmpty removes the open count and the tickets, after which a
 * preparation starts anew.
 */
#include "stock/lelures.h"

#include <QDate>

#include <charconv>
#include <map>

#include "core/altproc.h"
#include "core/bizonylatszam.h"
#include "core/dat.h"
#include "core/usermessage.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"
#include "stock/leltar.h"

namespace zerib::stock {

namespace {

constexpr const char* InsertCountSql =
    "Insert Into LELVEZ (RAKTAR, FORDULONAP, TIPUS, ALLAPOT, LISTADATE, LISTATIME, LISTAZO, "
    "SZAMOLAS, SORREND) Values (:raktar, :fordulonap, :tipus, :allapot, :listadate, :listatime, "
    ":listazo, :szamolas, :sorrend)";
constexpr const char* InsertTicketSql =
    "Insert Into LELTAR (RAKTAR, ARUKOD, BIZONYLAT, MENNYISEG) "
    "Values (:raktar, :arukod, :bizonylat, 0)";
constexpr const char* MarkPrintedSql =
    "Update Lelvez Set ALLAPOT = :allapotuj, SORSZAMTOL = :sorszamtol, SORSZAMIG = :sorszamig, "
    "TIPUS = :tipus Where Raktar = :raktar and Allapot= :allapotregi";
constexpr const char* DeleteCountSql =
    "DELETE From LELVEZ Where RAKTAR = :raktar and Allapot = :allapot";
constexpr const char* DeleteTicketsSql = "DELETE  FROM LELTAR Where raktar = :raktar";
constexpr const char* EmptyTicketsSql =
    "Select Count(*) From LELTAR Where RAKTAR = :raktar and (ARUKOD = '' or ARUKOD is null)";
// The condition ARUKOD <> '' also leaves out null codes, so the empty tickets are not counted
// here; EmptyTicketsSql counts exactly those.
constexpr const char* TicketsPerArticleSql =
    "Select ARUKOD, Count(*) From LELTAR Where RAKTAR = :raktar and ARUKOD <> '' Group By ARUKOD";
constexpr const char* FindOpenCountSql =
    "Select ALLAPOT, TIPUS, FORDULONAP, SORSZAMTOL, SORSZAMIG, SZAMOLAS, SORREND From LELVEZ "
    "Where RAKTAR = :raktar and ALLAPOT <> 'L'";
constexpr const char* WarehouseNameSql = "Select NEV From SZ_RAKTAR Where KOD = :kod";
constexpr const char* GroupNameSql = "Select NEV From SZ_ACSOP1 Where KOD = :kod";

// The statement passed in must have the parameter :kod and give the name as its first column. An
// unknown code gives an empty text, so callers cannot tell it from an empty name.
std::string nameOf(core::Td& td, const char* sql, const std::string& code) {
    db::Statement s(td.db1, sql);
    s.setParam("kod", code);
    s.open();
    std::string name = s.fetch() ? s.value(0).asString() : std::string();
    s.close();
    return name;
}

PreparationResult stoppedRun() {
    PreparationResult result;
    result.stopped = true;
    return result;
}

// Accepts a number only when it fills the whole trimmed text: " 12 " gives 12 and "-3" gives -3,
// while "", "12a", "+5" and a value too large for int give nothing.
std::optional<int> strictInt(std::string_view text) {
    const std::string trimmed = text::trim(text);
    int value = 0;
    const char* end = trimmed.data() + trimmed.size();
    const auto [ptr, ec] = std::from_chars(trimmed.data(), end, value);
    if (trimmed.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// InsertCountSql does not set SORSZAMTOL and SORSZAMIG, so they can be null in a count whose
// tickets were never marked as printed; they then read as 0.
int intOrZero(const db::Value& v) {
    return v.isNull() ? 0 : static_cast<int>(v.asInteger());
}

// The article query: the articles with a stock row in the warehouse, from the first group and
// article on, in the chosen order. Every value is bound.
std::vector<std::string> articleStatement(const PreparationRequest& r, int width) {
    // The width is written into the text because the length of a varchar cannot be a parameter; it
    // is an int, so only digits get in. The blank BIZONYLAT and RAKTAR give the result the same
    // column names and order as TicketPrintStatement has.
    std::vector<std::string> sql = {
        "Select ARU.KOD, ARU.NEV, ARU.NEV2, ARU.CSOPORT1, ARU.M_EGYSEG, ARU.GYARIKOD,",
        "       Cast(' ' as varchar(" + std::to_string(width) +
            ")) BIZONYLAT, Cast(' ' as varchar(3)) RAKTAR",
        "  From ARU, KESZLET", " Where ARU.KOD = KESZLET.ARUKOD",
        "   and KESZLET.RAKTAR = :raktar"};
    const bool group = !text::trim(r.firstGroup).empty();
    const bool article = !text::trim(r.firstArticle).empty();
    // With both given, the article limits only the first group, and later groups come whole: group
    // B and article 100 take B from 100 on and everything in C. A plain "Aru.Kod >= :arukod" would
    // drop the low codes of the later groups. In a run that is not continued, the starting point
    // is ignored.
    if (r.continued && group && article)
        sql.push_back(
            "and ((Aru.Csoport1 = :csoport and Aru.Kod >= :arukod) or Aru.Csoport1 > :csoport)");
    else if (r.continued && group)
        sql.push_back("and Aru.Csoport1 >= :csoport");
    else if (r.continued && article)
        sql.push_back("and Aru.Kod >= :arukod");
    // Otherwise an article needs at least one of these three quantities above 0.
    if (!r.allArticles)
        sql.push_back(" and (keszlet.raktaron>0 or keszlet.sz_rendelt>0 or keszlet.v_rendelt>0)");
    static const char* const orders[] = {" Order By KOD", " Order By CSOPORT1, KOD",
                                         " Order By NEV", " Order By CSOPORT1, NEV"};
    // An order outside 0 to 3 falls back to the order by code. Tickets are made in the order of
    // this query, so the choice also decides which article gets which number.
    sql.push_back(orders[r.order >= 0 && r.order < 4 ? r.order : 0]);
    return sql;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

std::vector<std::string> articlesToCount(core::Td& td, const PreparationRequest& r, int width) {
    db::Statement s(td.db1, joined(articleStatement(r, width)));
    s.setParam("raktar", r.warehouse);
    // These conditions are in the statement only for some requests, so each value is bound only
    // when its parameter is there.
    if (s.hasParam("csoport")) s.setParam("csoport", text::trim(r.firstGroup));
    if (s.hasParam("arukod")) s.setParam("arukod", text::trim(r.firstArticle));
    std::vector<std::string> codes;
    s.open();
    while (s.fetch()) codes.push_back(s.value(0).asString());
    return codes;
}

std::map<std::string, int> ticketsPerArticle(core::Td& td, const std::string& warehouse) {
    // The codes are used as map keys just as they are read, without trimming. articlesToCount does
    // the same, and RunPreparation looks up its codes here, so both have to treat them alike.
    db::Statement s(td.db1, TicketsPerArticleSql);
    s.setParam("raktar", warehouse);
    std::map<std::string, int> counts;
    s.open();
    while (s.fetch()) counts[s.value(0).asString()] = static_cast<int>(s.value(1).asInteger());
    return counts;
}

void insertCount(core::Td& td, const PreparationRequest& r, int countTimes) {
    db::Statement s(td.db1, InsertCountSql);
    s.setParam("raktar", r.warehouse);
    s.setParam("fordulonap", r.cutoffDate);
    s.setParam("tipus", std::string(1, r.kind));
    // A new count always begins in this state, the one MarkCountPrinted looks for later.
    s.setParam("allapot", CountStarted);
    s.setParam("listadate", core::TodayText());
    s.setParam("listatime",
               QTime::currentTime().toString(QStringLiteral("HH:mm:ss")).toStdString());
    s.setParam("listazo", td.LoginUserCode);
    s.setParam("szamolas", countTimes);
    s.setParam("sorrend", r.order);
    s.execute();
}

}  // namespace

std::vector<std::string> OpenCountsStatement() {
    return {"Select * From LELVEZ", " Where ALLAPOT <> 'L'", " Order By SORSZAMIG"};
}

std::optional<OpenCount> FindOpenCount(core::Td& td, const std::string& warehouse) {
    db::Statement s(td.db1, FindOpenCountSql);
    s.setParam("raktar", warehouse);
    s.open();
    if (!s.fetch()) return std::nullopt;
    // The values are in the order of the select list of FindOpenCountSql. State and kind are
    // trimmed for comparison, while the cut-off date stays as stored.
    OpenCount c{text::trim(s.value(0).asString()),
                text::trim(s.value(1).asString()),
                s.value(2).asString(),
                intOrZero(s.value(3)),
                intOrZero(s.value(4)),
                intOrZero(s.value(5)),
                intOrZero(s.value(6))};
    s.close();
    return c;
}

std::string RestartQuestion(const std::string& warehouse, std::string_view state) {
    return "A " + warehouse + " raktár leltárának feldolgozása már elkezdődött.\nAz állapota: " +
           CountStateText(state) + "\nElindítja újból?";
}

const std::vector<std::string>& RestartAnswers() {
    // Static, so the reference handed out stays valid after the call.
    static const std::vector<std::string> answers = {"Nem", "Igen, üresből indulunk",
                                                     "Igen, de az eddigi adatok megmaradnak"};
    return answers;
}

std::string TicketDateFor(std::string_view cutoffDate) {
    const QDate date = QDate::fromString(QString::fromUtf8(cutoffDate.data(), cutoffDate.size()),
                                         QStringLiteral("yyyy.MM.dd"));
    // A text that is not a date in this form comes back unchanged. A valid one moves two days on,
    // across a year's end too: "2024.12.31" gives "2025.01.02".
    if (!date.isValid()) return std::string(cutoffDate);
    return date.addDays(2).toString(QStringLiteral("yyyy.MM.dd")).toStdString();
}

NewCountDefaults DefaultsForNewCount(core::Td& td, std::string_view today) {
    NewCountDefaults d;
    // Only the first four characters of today are used, so it must begin with the year:
    // "2024.05.10" gives "2024.12.31".
    d.cutoffDate = std::string(today.substr(0, 4)) + ".12.31";
    d.ticketDate = TicketDateFor(d.cutoffDate);
    const std::optional<int> companyTimes = strictInt(td.CegValue("LELTARSZAM"));
    // A company value that is missing, not a whole number or 0 gives "1".
    d.countTimes = companyTimes && *companyTimes != 0 ? std::to_string(*companyTimes) : "1";
    return d;
}

int EmptyTicketCount(core::Td& td, const std::string& warehouse) {
    db::Statement s(td.db1, EmptyTicketsSql);
    s.setParam("raktar", warehouse);
    s.open();
    const int count = s.fetch() ? static_cast<int>(s.value(0).asInteger()) : 0;
    s.close();
    return count;
}

void RestartFromEmpty(core::Td& td, const std::string& warehouse, std::string_view state) {
    // Both deletes are committed together, so no other workstation sees a count without its
    // tickets or tickets without their count.
    db::Transaction tx(td.db1);
    LockCountWarehouse(td, warehouse);
    db::Statement count(td.db1, DeleteCountSql);
    count.setParam("raktar", warehouse);
    // The state limits the delete to the count being restarted; closed counts of the warehouse,
    // kept until the year-end closing, stay.
    count.setParam("allapot", state);
    count.execute();
    db::Statement tickets(td.db1, DeleteTicketsSql);
    tickets.setParam("raktar", warehouse);
    tickets.execute();
    tx.commit();
}

// Takes one of three ways: kind 'N' only notes the number range given, a continued run with enough
// empty tickets only prints again, and any other run makes the missing tickets.
PreparationResult RunPreparation(core::Td& td, const PreparationRequest& r,
                                 const PreparationProgress& progress) {
    PreparationResult result;
    const int emptyWanted = core::DigitsToIntDef(r.emptyWanted, 0);
    const int width = TicketNumberWidth(td);

    db::Transaction tx(td.db1);
    // Another workstation's preparation of the warehouse is waited for: its count is the one
    // this run goes on with, and its tickets are held.
    LockCountWarehouse(td, r.warehouse);
    // Read only after the lock is held; read earlier, a count just made by another workstation
    // could be missed and a second one inserted.
    std::optional<OpenCount> count = FindOpenCount(td, r.warehouse);
    if (!count) {
        const std::optional<int> countTimes = strictInt(r.countTimes);
        // The number of countings matters only for a new count, so a wrong text stops the run only
        // here, before anything is written.
        if (!countTimes) {
            core::showUserMessage("'" + r.countTimes + "' nem érvényes egész szám.");
            return stoppedRun();
        }
        insertCount(td, r, *countTimes);
        // Read back so that a new count goes on with the same values, nulls turned to 0, as one
        // found in the table.
        count = FindOpenCount(td, r.warehouse);
    }
    int first = count->firstNumber;
    int last = count->lastNumber;

    if (r.kind == 'N') {
        first = core::DigitsToIntDef(r.firstTicket, 0);
        last = core::DigitsToIntDef(r.lastTicket, 0);
    } else {
        const int emptyHeld = EmptyTicketCount(td, r.warehouse);
        result.print = true;
        // Nothing is missing here, so the range typed in is printed again: with 5 empty tickets
        // wanted and 5 held, no article is looked at and no number is drawn.
        if (r.continued && emptyHeld >= emptyWanted) {
            result.printFrom = text::trim(r.firstTicket);
            result.printTo = text::trim(r.lastTicket);
        } else {
            const std::vector<std::string> articles = articlesToCount(td, r, width);
            const std::map<std::string, int> held = ticketsPerArticle(td, r.warehouse);
            // 20 wanted and 12 held make 8; more held than wanted makes none and removes none.
            const int emptyToMake = std::max(0, emptyWanted - emptyHeld);
            // The total includes articles that will be skipped, as the loops report a step before
            // deciding. Both callbacks may be empty.
            if (progress.start) progress.start(static_cast<int>(articles.size()) + emptyToMake);
            db::Statement insert(td.db1, InsertTicketSql);
            insert.setParam("raktar", r.warehouse);
            std::string lastText;
            // Draws a number and writes one ticket with it; warehouse and statement are set up
            // once and reused. False means that no number was drawn, and the caller then has to
            // return without the commit. last and lastText change only after the insert, so they
            // always belong to a ticket written.
            const auto makeTicket = [&](const std::string& article) {
                int number = 0;
                const std::string ticket = DrawPreparedTicket(td, width, number);
                if (ticket == core::NoDocNumber) return false;
                insert.setParam("arukod", article);
                insert.setParam("bizonylat", ticket);
                insert.execute();
                last = number;
                lastText = ticket;
                return true;
            };
            for (const std::string& article : articles) {
                if (progress.step) progress.step();
                // Only an article with exactly one ticket is skipped; one with none, or with two
                // or more, gets a new ticket.
                const auto it = held.find(article);
                // An article counted on one ticket keeps it; one also found on an empty
                // ticket gets another, as it has no ticket of its own to count on.
                if (it != held.end() && it->second == 1) continue;
                if (!makeTicket(article)) return stoppedRun();
            }
            for (int i = 0; i < emptyToMake; ++i) {
                if (progress.step) progress.step();
                // The empty code makes an empty ticket, which EmptyTicketCount finds in the next
                // run.
                if (!makeTicket("")) return stoppedRun();
            }
            // Starts from the count's stored first number, not from the first one drawn here, so
            // tickets of earlier runs are printed too.
            result.printFrom = PreparedTicketText(td, first, width);
            // Stays empty when no ticket was made; as an upper limit in OpenTicketPrintQuery, an
            // empty text means none.
            result.printTo = lastText;
        }
    }
    tx.commit();
    result.firstNumber = first;
    result.lastNumber = last;
    // With a stored last number of 120, tickets drawn up to 128 give true, while printing again
    // leaves 120 and gives false. For kind 'N' the number typed in is compared.
    result.markPrinted = last != count->lastNumber;
    return result;
}

void MarkCountPrinted(core::Td& td, const std::string& warehouse, char kind, int firstNumber,
                      int lastNumber) {
    // The old state is part of the condition, so a count already printed or further on matches no
    // row and keeps its range and state.
    db::Statement s(td.db1, MarkPrintedSql);
    s.setParam("allapotuj", CountPrinted);
    s.setParam("sorszamtol", firstNumber);
    s.setParam("sorszamig", lastNumber);
    s.setParam("tipus", std::string(1, kind));
    s.setParam("raktar", warehouse);
    s.setParam("allapotregi", CountStarted);
    s.execute();
}

std::vector<std::string> TicketPrintStatement(bool withFrom, bool withTo) {
    // The outer join keeps the empty tickets, which have no article to join.
    std::vector<std::string> sql = {
        "Select ARU.KOD, ARU.NEV, ARU.NEV2, ARU.CSOPORT1, ARU.M_EGYSEG, ARU.GYARIKOD, "
        "LELTAR.BIZONYLAT, LELTAR.RAKTAR",
        "  From LELTAR left outer join ARU on ARU.KOD=LELTAR.ARUKOD",
        " Where LELTAR.RAKTAR = :raktar"};
    // The limits are compared as text. That follows the number order because the counter value is
    // zero-padded to a fixed width; without padding, "9" would come after "10".
    if (withFrom) sql.push_back("AND BIZONYLAT>=:tol");
    if (withTo) sql.push_back("AND BIZONYLAT<=:ig");
    sql.push_back(" Order By BIZONYLAT");
    return sql;
}

void OpenTicketPrintQuery(db::Query& query, const std::string& warehouse, const std::string& from,
                          const std::string& to) {
    query.Close();
    // The flags passed here and the parameters added below rest on the same two tests, so the
    // statement has just the parameters that get a value.
    query.SQL().Assign(TicketPrintStatement(!from.empty(), !to.empty()));
    // Names and values are matched by position and have to grow together.
    std::vector<std::string> names = {"raktar"};
    std::vector<db::Value> values = {db::Value(warehouse)};
    if (!from.empty()) {
        names.push_back("tol");
        values.emplace_back(from);
    }
    if (!to.empty()) {
        names.push_back("ig");
        values.emplace_back(to);
    }
    core::Td::OpenQueryParams(query, names, false, values);
}

std::string WarehouseName(core::Td& td, const std::string& code) {
    return nameOf(td, WarehouseNameSql, code);
}

std::string ArticleGroupName(core::Td& td, const std::string& code) {
    return nameOf(td, GroupNameSql, code);
}

}  // namespace zerib::stock
