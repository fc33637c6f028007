#include "evzaras.h"

#include <charconv>
#include <filesystem>
#include <stdexcept>

#include "core/altprocnames.h"
#include "core/apphooks.h"
#include "core/dat.h"
#include "core/evzarassteps.h"
#include "core/stockservices.h"
#include "core/yearfiles.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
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

template <class Work>
void inTransaction(Td& td, Work work) {
    db::Transaction tx(td.db1);
    work();
    tx.commit();
}

// Step 3. False when the user stops the closing to make a backup first.
bool copyDatabase(Td& td, const std::string& folder) {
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
                    !fs::is_regular_file(copy, error))
                    problem = "Nem sikerült menteni az adatbázist.";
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

// Steps 5 and 6 commit together. Switching a trigger takes effect at commit, so the triggers
// go off in transactions of their own before the documents are touched, and on again whatever
// happens to them.
void retireAndCarry(Td& td, const YearEndTypeLists& types, const std::string& year,
                    const std::string& nextYear, int& step, const YearEndProgress& progress) {
    const bool withQueue = td.TableExists("TEXPORT");
    try {
        yearend::SetStockTriggers(td.db1, false);
        inTransaction(td, [&] {
            yearend::RetireDocuments(td.db1, types);
            step = 6;
            yearend::CarryDocuments(td.db1, types, year, nextYear, withQueue,
                                    [&](const std::string& part) {
                                        progress.step("6. Bizonylatok aktualizálása: " + part);
                                    });
        });
    } catch (...) {
        try {
            yearend::SetStockTriggers(td.db1, true);
        } catch (...) {
            ReportException(nullptr, std::current_exception());
        }
        throw;
    }
    yearend::SetStockTriggers(td.db1, true);
}

void forEachArticle(Td& td, const YearEndProgress& progress,
                    const std::function<void(const Article&)>& work) {
    const std::vector<Article> articles = readArticles(td);
    const int total = static_cast<int>(articles.size());
    progress.progress(0, total);
    inTransaction(td, [&] {
        for (int i = 0; i < total; ++i) {
            work(articles[static_cast<std::size_t>(i)]);
            progress.progress(i + 1, total);
        }
    });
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

std::string YearEndBlocker(Td& td) {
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
        const std::string year = text::trim(td.WorkingYear);
        const std::string nextYear = NextYearOf(year);
        const YearEndTypeLists types = ReadYearEndTypeLists(td);

        step = 1;
        if (!options.SkipStockRepair) {
            progress.step("1. Készlet ellenőrzés és javítás");
            forEachArticle(td, progress, [&td](const Article& a) {
                RecountQuantityCounters(td, a.code, "");
                RecomputeArticleStock(td, a.code, a.kind, "");
            });
        }

        step = 2;
        progress.step("2. Lezárt év sorszám zárás");
        inTransaction(td, [&] { yearend::LockCounters(td.db1, year); });

        step = 3;
        progress.step("3. Lezárt év adatbázis másolás");
        if (!copyDatabase(td, options.ClosedYearFolder))
            return {YearEndOutcome::StoppedForBackup, step};

        step = 4;
        progress.step("4. Nyitó készlet generálás...");
        const yearend::StockColumns columns = yearend::ReadStockColumns(td);
        std::int64_t deleted = 0;
        inTransaction(td, [&] {
            deleted = yearend::MakeOpeningStock(td.db1, columns, options.DeleteZeroStock);
        });
        if (options.DeleteZeroStock)
            progress.step("4. Nyitó készlet generálás... Törölt készlet sorok: " +
                          std::to_string(deleted));

        step = 5;
        progress.step("5. Idei bizonylatok lezárása...");
        retireAndCarry(td, types, year, nextYear, step, progress);

        step = 7;
        progress.step("7. Adatexport tábla ürítése");
        if (td.TableExists("TEXPORT"))
            inTransaction(td, [&] { yearend::EmptyExchangeQueue(td.db1); });

        step = 8;
        progress.step("8. Leltár táblák ürítése");
        inTransaction(td, [&] { yearend::EmptyStocktaking(td.db1); });

        step = 9;
        progress.step("9. Évváltás...");
        inTransaction(td, [&] { yearend::MoveCompanyToYear(td.db1, nextYear); });
        Td::ReopenQuery(td.q_ceg);
        td.WorkingYear = text::trim(td.CegValue("AKTUALISEV"));

        step = 10;
        progress.step("10. raktári készlet beállítása");
        forEachArticle(td, progress,
                       [&td](const Article& a) { RecountQuantityCounters(td, a.code, ""); });
        progress.step("Végeztünk");
    } catch (...) {
        ReportException(nullptr, std::current_exception());
        return {YearEndOutcome::Failed, step};
    }
    return {};
}

}  // namespace zerib::core
