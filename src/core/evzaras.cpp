#include "evzaras.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>
#include <utility>

#include "core/altproc.h"
#include "core/altprocnames.h"
#include "core/apphooks.h"
#include "core/dat.h"
#include "core/docentry.h"
#include "core/evzarassteps.h"
#include "core/menujog.h"
#include "core/stockservices.h"
#include "core/usermessage.h"
#include "core/yearfiles.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/text/datetimeformat.h"
#include "platform/text/utf8.h"

namespace zerib::core {

namespace fs = std::filesystem;

namespace {

constexpr const char* kYearEndArticles =
    "Select ARU.KOD, SZ_JELLEG.KESZLETES From ARU, SZ_JELLEG Where SZ_JELLEG.KOD = ARU.JELLEG "
    "ORDER BY 1";
// The engine's own helpers (the garbage collector, the cache writer) are no users.
constexpr const char* kOtherAttachments =
    "select count(*) from MON$ATTACHMENTS where MON$ATTACHMENT_ID <> CURRENT_CONNECTION and "
    "MON$SYSTEM_FLAG = 0";
constexpr const char* kOpenSessions =
    "select distinct NEV from JUZERLOG where (LOGOUTTIME is null or LOGOUTTIME = '') and "
    "not (NEV = :nev and LOGINTIME = :ido) order by 1";
constexpr const char* kUnsentQueue =
    "select count(*) DARAB from texport where kuldid is null or kuldid=''";
constexpr const char* kOpenStocktakings = "select count(*) DARAB from LELVEZ where ALLAPOT <> 'L'";
constexpr const char* kCreateYearEndLog =
    "CREATE TABLE EVZARAS (EV VARCHAR(4) NOT NULL, LEPES SMALLINT NOT NULL, MIKOR VARCHAR(19), "
    "JUZER VARCHAR(10), CONSTRAINT PK_EVZARAS PRIMARY KEY (EV, LEPES))";
constexpr const char* kFinishedSteps = "select EV, LEPES from EVZARAS order by EV, LEPES";
constexpr const char* kUnfinishedClosings =
    "select count(*) from EVZARAS E where not exists (select 1 from EVZARAS Z where Z.EV = E.EV "
    "and Z.LEPES = 10)";
constexpr const char* kRecordStep =
    "update or insert into EVZARAS (EV, LEPES, MIKOR, JUZER) values (:ev, :lepes, :mikor, "
    ":juzer) matching (EV, LEPES)";

constexpr const char* kInactiveTrigger =
    "select count(*) from RDB$TRIGGERS where RDB$TRIGGER_INACTIVE = 1 and RDB$TRIGGER_NAME = :nev";
// The attachment running steps 4 to 9 says so in a variable of its session: gone with the
// attachment, however it ends.
constexpr const char* kMarkClosingRuns =
    "select rdb$set_context('USER_SESSION', 'ZERIB_EVZARAS', '1') from rdb$database";
constexpr const char* kUnmarkClosingRuns =
    "select rdb$set_context('USER_SESSION', 'ZERIB_EVZARAS', null) from rdb$database";
constexpr const char* kClosingRunsElsewhere =
    "select count(*) from MON$CONTEXT_VARIABLES where MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
    "and MON$VARIABLE_NAME = 'ZERIB_EVZARAS'";
// The articles on lines in force of stored documents of a year.
const std::string kArticlesMovedInYear =
    "select distinct S.ARUKOD from FORGSOR S join FORGFEJ F on F.TIPUS = S.TIPUS and "
    "F.BIZONYLAT = S.BIZONYLAT and F.VERZIO = S.VERZIO where F.EV = :ev and " +
    StoredVersionCondition("F") + " and S.AKTIV = 'I'";

struct Article {
    std::string code;
    std::string kind;
};

std::vector<Article> readArticles(Td& td) {
    std::vector<Article> articles;
    db::Statement s(td.db1, kYearEndArticles);
    s.open();
    while (s.fetch())
        articles.push_back({text::trim(s.value(0).asString()), text::trim(s.value(1).asString())});
    return articles;
}

std::int64_t countOf(Td& td, const char* sql) {
    db::Statement s(td.db1, sql);
    s.open();
    const std::int64_t count = s.fetch() ? s.value(0).asInteger() : 0;
    s.close();
    return count;
}

std::string otherUsersText(Td& td) {
    const std::int64_t others = countOf(td, kOtherAttachments);
    if (others == 0) return {};
    std::string text = "Az adatbázishoz még " + std::to_string(others) +
                       " más kapcsolat csatlakozik! Zárás előtt minden más gépen lépjen ki a "
                       "programból!";
    db::Statement s(td.db1, kOpenSessions);
    s.setParam("nev", td.LoginUserName);
    s.setParam("ido", td.LoginTime);
    s.open();
    std::string names;
    while (s.fetch()) names += (names.empty() ? "" : ", ") + text::trim(s.value(0).asString());
    if (!names.empty()) text += "\nBejelentkezve: " + names;
    return text;
}

bool anyStockTriggerOff(Td& td) {
    for (const char* name : yearend::kStockTriggers) {
        db::Statement s(td.db1, kInactiveTrigger);
        s.setParam("nev", std::string(name));
        s.open();
        if (s.fetch() && s.value(0).asInteger() > 0) return true;
    }
    return false;
}

void markClosingRuns(Td& td, bool runs) {
    db::Statement s(td.db1, runs ? kMarkClosingRuns : kUnmarkClosingRuns);
    s.open();
    s.fetch();
    s.close();
}

std::set<std::string> articlesMovedInYear(Td& td, const std::string& year) {
    std::set<std::string> articles;
    db::Statement s(td.db1, kArticlesMovedInYear);
    s.setParam("ev", year);
    s.open();
    while (s.fetch()) articles.insert(text::trim(s.value(0).asString()));
    return articles;
}

template <class Work>
void inTransaction(Td& td, Work work) {
    db::Transaction tx(td.db1);
    work();
    tx.commit();
}

// A finished step of the closing of year, on the connection's transaction: in the step's own,
// so the record stands or falls with the step.
void writeStepRecord(db::Connection& c, const Td& td, const std::string& year, int step) {
    db::Statement s(c, kRecordStep);
    s.setParam("ev", year);
    s.setParam("lepes", step);
    s.setParam("mikor", TodayText() + " " + text::formatDateTime("hh:nn:ss", text::now()));
    s.setParam("juzer", td.LoginUserCode.substr(0, 10));
    s.execute();
}

void recordStep(Td& td, const std::string& year, int step) {
    writeStepRecord(td.db1, td, year, step);
}

// The copy of the closed year holds the records of steps 1 and 2; opened later it would look
// like a closing to go on with. It is the closed year: every step is recorded in it as done.
void markCopyClosed(Td& td, const fs::path& copy, const std::string& year) {
    db::ConnectionSettings settings = td.db1.settings();
    settings.database = copy.string();
    db::Connection archive("d_zerib_closed");
    archive.setSettings(settings);
    archive.connect();
    db::Transaction tx(archive);
    for (int step = 1; step <= kYearEndSteps; ++step) writeStepRecord(archive, td, year, step);
    tx.commit();
    archive.disconnect();
}

// Step 3. False when the user stops the closing to make a backup first.
bool copyDatabase(Td& td, const std::string& folder, const std::string& year) {
    const std::string database = td.db1.settings().database;
    std::string problem;
    if (db::isServerPath(database)) {
        // The server's file cannot be reached from here.
        problem = "Nem sikerült menteni az adatbázist.";
    } else {
        // A copy of an attached file may miss pages the engine has not written yet.
        td.db1.disconnect();
        try {
            std::error_code error;
            fs::create_directories(fs::path(folder), error);
            if (!fs::is_directory(fs::path(folder), error)) {
                problem = "Nem sikerült létrehozni a lezárt évet tartalmazandó mappát!";
            } else {
                const fs::path copy = fs::path(folder) / "ZERIB.GDB";
                if (!CopyFileReport(database, copy.string(), false) ||
                    !fs::is_regular_file(copy, error)) {
                    problem = "Nem sikerült menteni az adatbázist.";
                } else {
                    try {
                        markCopyClosed(td, copy, year);
                    } catch (...) {
                        // The copy holds the year all the same; only its records are short.
                        ReportException(nullptr, std::current_exception());
                    }
                }
            }
        } catch (...) {
            td.db1.connect();
            throw;
        }
        td.db1.connect();
    }
    if (problem.empty()) return true;
    return AskChoice(problem + "\nFélbeszakítsuk a zárást, hogy elvégezhessen egy mentést?") != 0;
}

// Steps 4 to 9 commit together: the opening stock made of the closing stock and the year's
// documents retired or carried stand or fall as one, so no start leaves a year whose opening
// already holds its movements while its documents still count in it (a stock check or a recount
// would add them a second time). Switching a trigger takes effect at commit, so the stock
// triggers go off in transactions of their own before anything is touched, and on again
// whatever happens; a program ended among them leaves them to the next start
// (SwitchOnStockTriggersOfBrokenClosing), which the mark of this session keeps off them meanwhile.
void withStockTriggersOff(Td& td, const std::function<void()>& work) {
    try {
        markClosingRuns(td, true);
        yearend::SetStockTriggers(td.db1, false);
        work();
    } catch (...) {
        try {
            yearend::SetStockTriggers(td.db1, true);
            markClosingRuns(td, false);
        } catch (...) {
            ReportException(nullptr, std::current_exception());
        }
        throw;
    }
    yearend::SetStockTriggers(td.db1, true);
    markClosingRuns(td, false);
}

// atEnd runs in the same transaction after the last article.
void forEachArticle(Td& td, const YearEndProgress& progress,
                    const std::function<void(const Article&)>& work,
                    const std::function<void()>& atEnd) {
    const std::vector<Article> articles = readArticles(td);
    const int total = static_cast<int>(articles.size());
    progress.progress(0, total);
    inTransaction(td, [&] {
        for (int i = 0; i < total; ++i) {
            work(articles[static_cast<std::size_t>(i)]);
            progress.progress(i + 1, total);
        }
        atEnd();
    });
}

std::string stepList(const std::vector<int>& steps) {
    std::string text;
    for (const int step : steps) text += (text.empty() ? "" : ", ") + std::to_string(step) + ".";
    return text;
}

bool contains(const std::vector<int>& steps, int step) {
    return std::find(steps.begin(), steps.end(), step) != steps.end();
}

}  // namespace

YearEndTypeLists ReadYearEndTypeLists(Td& td) {
    YearEndTypeLists lists;
    db::Statement s(td.db1, kYearEndDocTypes);
    s.open();
    while (s.fetch()) {
        const std::string code = text::trim(s.value(0).asString());
        if (text::trim(s.value(2).asString()) == "I" || text::trim(s.value(3).asString()) == "I")
            lists.PayableTypes.push_back(code);
        if (text::trim(s.value(1).asString()) == "I") lists.BookedTypes.push_back(code);
    }
    return lists;
}

std::string NextYearOf(std::string_view workingYear) {
    const std::string year = text::trim(workingYear);
    int value = 0;
    auto [end, error] = std::from_chars(year.data(), year.data() + year.size(), value);
    if (error != std::errc() || end != year.data() + year.size() || value <= 0)
        throw std::runtime_error("A munkaév nem évszám: \"" + year + "\"");
    return std::to_string(value + 1);
}

std::string DefaultClosedYearFolder(const Td& td) {
    const std::string year = text::trim(td.WorkingYear);
    int value = 0;
    std::from_chars(year.data(), year.data() + year.size(), value);
    return fs::path(YearCopyPath(td.db1.settings().database, value)).parent_path().string();
}

YearEndState ReadYearEndState(Td& td) {
    YearEndState state;
    state.Year = text::trim(td.WorkingYear);
    if (!td.TableExists("EVZARAS")) return state;
    std::map<std::string, std::vector<int>> closings;
    db::Statement s(td.db1, kFinishedSteps);
    s.open();
    while (s.fetch())
        closings[text::trim(s.value(0).asString())].push_back(
            static_cast<int>(s.value(1).asInteger()));
    for (const auto& [year, done] : closings) {
        if (contains(done, kYearEndSteps)) continue;
        // The first unfinished closing is the one to go on with, in its year or, once its
        // year switch is done, in the next.
        const bool switched = contains(done, 9);
        const std::string goesOnIn = switched ? NextYearOf(year) : year;
        if (goesOnIn == state.Year) {
            state.Year = year;
            state.Done = done;
        } else {
            state.Refusal = "A(z) " + year + ". év zárása nem fejeződött be (kész lépések: " +
                            stepList(done) + "). A zárást a(z) " + goesOnIn +
                            ". munkaévben kell folytatni!";
        }
        return state;
    }
    if (closings.contains(state.Year))
        state.Refusal = "A(z) " + state.Year + ". év már le van zárva.";
    return state;
}

std::string YearEndBlocker(Td& td) {
    if (YearEndState state = ReadYearEndState(td); !state.Refusal.empty()) return state.Refusal;
    const StockServices& stock = stockServices();
    if (!stock.RecountQuantityCounters || !stock.RecomputeArticleStock)
        return "A készlet ellenőrzés nem érhető el, az évet nem lehet lezárni!";
    if (std::string others = otherUsersText(td); !others.empty()) return others;
    if (td.TableExists("TEXPORT")) {
        if (const std::int64_t unsent = countOf(td, kUnsentQueue); unsent > 0)
            return "Van " + std::to_string(unsent) +
                   " db küldendő adat! Zárás előtt futtasson le egy adatküldést!";
    }
    if (const std::int64_t open = countOf(td, kOpenStocktakings); open > 0)
        return "Van " + std::to_string(open) +
               " db folyamatban levő leltára! Zárás előtt fejezze be a leltárt!";
    return {};
}

YearEndResult RunYearEndClosing(Td& td, const YearEndOptions& options,
                                const YearEndProgress& progress) {
    int step = 0;
    try {
        const YearEndState state = ReadYearEndState(td);
        if (!state.Refusal.empty()) {
            showUserMessage(state.Refusal);
            return {YearEndOutcome::Failed, 0, state.Refusal};
        }
        if (!td.TableExists("EVZARAS")) td.db1.executeImmediate(kCreateYearEndLog);
        if (state.Resuming()) SwitchOnStockTriggersOfBrokenClosing(td);
        const std::string year = state.Year;
        const std::string nextYear = NextYearOf(year);
        const YearEndTypeLists types = ReadYearEndTypeLists(td);
        // A step finished by an earlier start is only named; the others record themselves in
        // the transaction they commit in.
        const auto due = [&](int number, const std::string& name) {
            step = number;
            const bool finished = contains(state.Done, number);
            progress.step(finished ? name + " – már elkészült" : name);
            return !finished;
        };
        const auto record = [&td, &year](int number) {
            return [&td, &year, number] { recordStep(td, year, number); };
        };

        if (due(1, "1. Készlet ellenőrzés és javítás")) {
            // Only a user with the administrator's letter may close on the stock as it stands.
            if (options.SkipStockRepair && HasRight(td, "W"))
                inTransaction(td, record(1));
            else
                forEachArticle(
                    td, progress,
                    [&td](const Article& a) {
                        RecountQuantityCounters(td, a.code, "");
                        RecomputeArticleStock(td, a.code, a.kind, "");
                    },
                    record(1));
        }

        if (due(2, "2. Lezárt év sorszám zárás"))
            inTransaction(td, [&] {
                yearend::LockCounters(td.db1, year);
                recordStep(td, year, 2);
            });

        // The copy is the year after steps 1 and 2 as steps 4 to 9 find it: until they have
        // committed, bank items, received scripts and the like are still stored in the year, so
        // a start that goes on before them makes the copy again.
        if (contains(state.Done, 9)) {
            due(3, "3. Lezárt év adatbázis másolás");
        } else {
            step = 3;
            progress.step("3. Lezárt év adatbázis másolás");
            if (!copyDatabase(td, options.ClosedYearFolder, year))
                return {YearEndOutcome::StoppedForBackup, step, {}};
            inTransaction(td, record(3));
        }

        // Steps 4 to 9 in one transaction; a start that finds some of them recorded (made
        // one by one by an earlier program) goes on with the others.
        if (!contains(state.Done, 9)) {
            // Named before the transaction starts, as every step is named before its work.
            const bool openingDue = due(4, "4. Nyitó készlet generálás...");
            const yearend::StockColumns columns = yearend::ReadStockColumns(td);
            const bool withQueue = td.TableExists("TEXPORT");
            withStockTriggersOff(td, [&] {
                inTransaction(td, [&] {
                    if (openingDue) {
                        const std::int64_t deleted =
                            yearend::MakeOpeningStock(td.db1, columns, options.DeleteZeroStock);
                        recordStep(td, year, 4);
                        if (options.DeleteZeroStock)
                            progress.step("4. Nyitó készlet generálás... Törölt készlet sorok: " +
                                          std::to_string(deleted));
                    }
                    if (due(5, "5. Idei bizonylatok lezárása...")) {
                        yearend::RetireDocuments(td.db1, types, nextYear);
                        step = 6;
                        yearend::CarryDocuments(
                            td.db1, types, year, nextYear, withQueue, [&](const std::string& part) {
                                progress.step("6. Bizonylatok aktualizálása: " + part);
                            });
                        recordStep(td, year, 5);
                        recordStep(td, year, 6);
                    }
                    if (due(7, "7. Adatexport tábla ürítése")) {
                        if (withQueue) yearend::EmptyExchangeQueue(td.db1);
                        recordStep(td, year, 7);
                    }
                    if (due(8, "8. Leltár táblák ürítése")) {
                        yearend::EmptyStocktaking(td.db1);
                        recordStep(td, year, 8);
                    }
                    due(9, "9. Évváltás...");
                    yearend::MoveCompanyToYear(td.db1, nextYear);
                    recordStep(td, year, 9);
                });
            });
        } else {
            for (const auto& [number, name] :
                 {std::pair{4, "4. Nyitó készlet generálás..."},
                  std::pair{5, "5. Idei bizonylatok lezárása..."},
                  std::pair{7, "7. Adatexport tábla ürítése"},
                  std::pair{8, "8. Leltár táblák ürítése"}, std::pair{9, "9. Évváltás..."}})
                due(number, name);
        }
        Td::ReopenQuery(td.q_ceg);
        td.WorkingYear = text::trim(td.CegValue("AKTUALISEV"));

        if (due(10, "10. raktári készlet beállítása")) {
            // Documents of the new year stored before it opened (a site that had closed
            // already sent them) count in its book from its opening on.
            const std::set<std::string> moved = articlesMovedInYear(td, td.WorkingYear);
            forEachArticle(
                td, progress,
                [&td, &moved](const Article& a) {
                    if (moved.contains(a.code)) RecomputeArticleStock(td, a.code, a.kind, "");
                    RecountQuantityCounters(td, a.code, "");
                },
                record(10));
        }
        progress.step("Végeztünk");
    } catch (...) {
        ReportException(nullptr, std::current_exception());
        return {YearEndOutcome::Failed, step, {}};
    }
    return {};
}

bool SwitchOnStockTriggersOfBrokenClosing(Td& td) {
    if (!td.TableExists("EVZARAS") || countOf(td, kUnfinishedClosings) == 0) return false;
    if (!anyStockTriggerOff(td)) return false;
    if (countOf(td, kClosingRunsElsewhere) > 0) return false;
    yearend::SetStockTriggers(td.db1, true);
    return true;
}

}  // namespace zerib::core
