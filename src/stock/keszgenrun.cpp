/*
 * Runs a stock recount or recompute over the articles a filter names and keeps a text log of the
 * run. RunKeszgenLoop reads the whole list through KeszgenArticles, then passes the articles one
 * by one to the chosen operation and reports progress through the callbacks. The log lives in the
 * caller's vector; the loop writes no file, so KeszgenLogPath and SaveKeszgenLog are separate
 * steps for after it.
 */
#include "keszgenrun.h"

#include <QDateTime>

#include "core/dat.h"
#include "keszgen.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"
#include "platform/text/wholefile.h"
#include "stockfilter.h"

namespace zerib::stock {

namespace {

std::string now(const char* format) {
    return QDateTime::currentDateTime().toString(QString::fromLatin1(format)).toStdString();
}

// A field that is blank after trimming reads as "all": article " A1 " with the other two blank
// gives "Árukód: A1, minden raktár, minden árucsoport".
std::string headerLine(const KeszgenFilter& f) {
    const std::string article = text::trim(f.ArticleCode);
    const std::string warehouse = text::trim(f.Warehouse);
    const std::string groups = text::trim(f.Groups);
    return (article.empty() ? std::string("Minden cikk") : "Árukód: " + article) +
           (warehouse.empty() ? std::string(", minden raktár") : ", raktár: " + warehouse) +
           (groups.empty() ? std::string(", minden árucsoport") : ", árucsoport: " + groups);
}

}  // namespace

std::vector<std::pair<std::string, std::string>> KeszgenArticles(core::Td& td,
                                                                 const KeszgenFilter& filter) {
    SqlFilter f;
    const std::string article = text::trim(filter.ArticleCode);
    if (!article.empty()) {
        f.add("A.KOD = :arukod");
        f.bind("arukod", db::Value(article));
    }
    f.addInList("A.CSOPORT1", splitCodeList(filter.Groups), "csop");
    // "Where 1 = 1" keeps the statement valid when the filter adds no condition. The inner join
    // drops an article whose JELLEG has no row in SZ_JELLEG.
    db::Statement s(td.db1,
                    "Select A.KOD, J.KESZLETES From ARU A Join SZ_JELLEG J On "
                    "J.KOD = A.JELLEG Where 1 = 1" +
                        f.conditions + " Order By A.KOD");
    for (const auto& [name, value] : f.params) s.setParam(name, value);
    std::vector<std::pair<std::string, std::string>> articles;
    s.open();
    while (s.fetch())
        articles.emplace_back(text::trim(s.value(0).asString()), text::trim(s.value(1).asString()));
    return articles;
}

void RunKeszgenLoop(core::Td& td, const KeszgenFilter& filter, bool recompute,
                    std::vector<std::string>& log, const KeszgenProgress& progress) {
    log.clear();
    log.push_back(recompute ? "Könyv szerinti készlet javítás" : "Raktári készlet javítás");
    log.push_back(headerLine(filter));
    log.push_back("indult:" + now("yyyy.MM.dd HH:mm:ss"));
    // Read in full before the first article is touched, so the total is known for Start and no
    // cursor of this query is being fetched while stock is rewritten.
    const auto articles = KeszgenArticles(td, filter);
    if (progress.Start) progress.Start(static_cast<int>(articles.size()));
    RecomputeOptions options;
    // The callback holds the log by reference, so it must not be kept beyond this call. The
    // recount branch takes no options and adds no lines of its own here.
    if (filter.LogChoice == KeszgenLogChoice::EveryItem)
        options.Log = [&log](const std::string& line) { log.push_back(line); };
    for (const auto& [code, kind] : articles) {
        if (recompute)
            RecomputeArticleStock(td, code, kind, filter.Warehouse, options);
        else
            RecountQuantityCounters(td, code, filter.Warehouse);
        if (progress.Step) progress.Step();
    }
    // Reached only when no article threw; a log without this line belongs to a run that broke off.
    log.push_back("Befejeződött:" + now("yyyy.MM.dd HH:mm:ss"));
}

// WorkPath is joined as it stands and must bring its own trailing separator. The name changes with
// the minute, so keep the returned path rather than asking twice.
std::filesystem::path KeszgenLogPath(const core::Td& td) {
    return std::filesystem::path(td.WorkPath + "KESZGEN" + now("yyyyMMddHHmm") + ".TXT");
}

void SaveKeszgenLog(const std::filesystem::path& file, const std::vector<std::string>& log) {
    std::string content;
    for (const std::string& line : log) content += line + "\r\n";
    text::WriteWholeFile(file, content);
}

}  // namespace zerib::stock
