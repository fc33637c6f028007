/*
 * Draws document numbers, writes the header row a new document starts from, and builds the SQL
 * fragments other reads use to pick stored documents and their lines. A document in entry is told
 * from a stored one by the "TR" prefix of its number alone, and the C++ test and the SQL condition
 * both rest on that prefix. The join helpers return text only, so a caller must give the same
 * aliases to each of them.
 */
#include "docentry.h"

#include <stdexcept>

#include "core/altproc.h"
#include "core/bizonylatszam.h"
#include "core/dat.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"

namespace zerib::core {

namespace {

constexpr const char* kCounterOfType = "Select SORSZAM From SZ_BIZTIP Where KOD = :kod";
// One :bizkelt value fills both BIZKELT and TELJKELT. With AKTIV 'I' and a number without "TR",
// the row at once meets StoredVersionCondition.
constexpr const char* kInsertHeader =
    "insert into FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, FOGLALT, EV, TELEPHELY, JUZER, "
    "BIZKELT, TELJKELT) values (:tipus, :bizonylat, 1, 'I', '', :ev, :telephely, :juzer, "
    ":bizkelt, :bizkelt)";

std::string counterOfType(Td& td, std::string_view docType) {
    db::Statement s(td.db1, kCounterOfType);
    s.setParam("kod", docType);
    s.open();
    // An unknown type and a type with an empty SORSZAM end in the same exception, so no number is
    // drawn without a counter key.
    if (!s.fetch() || s.value(0).asString().empty())
        throw std::runtime_error("A(z) " + std::string(docType) +
                                 " bizonylattípusnak nincs sorszám kulcsa.");
    return s.value(0).asString();
}

}  // namespace

std::string DrawTempDocNumber(Td& td) {
    int number = 0;
    return NextDocNumber(td, "TRANZ", "TR$", number, false, true, false, 7);
}

std::string TempDocNumberShown(std::string_view drawn) {
    // "2500012" is shown as "TR00012"; text shorter than two characters comes back unchanged, as
    // substr(2) would throw on it.
    return drawn.size() < 2 ? std::string(drawn) : "TR" + std::string(drawn.substr(2));
}

bool IsTemporaryDocNumber(std::string_view number) {
    return number.starts_with("TR");
}

std::string StoredNumberCondition(std::string_view numberColumn) {
    return std::string(numberColumn) + " not starting with 'TR'";
}

std::string StoredVersionCondition(std::string_view headerAlias) {
    const std::string alias(headerAlias);
    // Alias "F" gives "F.AKTIV = 'I' and F.BIZONYLAT not starting with 'TR'".
    return alias + ".AKTIV = 'I' and " + StoredNumberCondition(alias + ".BIZONYLAT");
}

std::string LinesNamed(std::string_view lines) {
    return lines.empty() ? std::string("FORGSOR") : std::string(lines);
}

namespace {

std::string articlesNamed(std::string_view articles) {
    return articles.empty() ? std::string("ARU") : std::string(articles);
}

}  // namespace

std::string LinesWithArticles(std::string_view lines, std::string_view articles) {
    const auto aliased = [](std::string_view alias) {
        return alias.empty() ? std::string() : " " + std::string(alias);
    };
    // Once a table has an alias, its columns must be named by it, so the ON clause takes its names
    // from the same fallback helpers.
    return "FROM FORGSOR" + aliased(lines) + " LEFT JOIN ARU" + aliased(articles) + " ON " +
           articlesNamed(articles) + ".KOD = " + LinesNamed(lines) + ".ARUKOD";
}

std::string LineHasArticle(std::string_view articles) {
    return articlesNamed(articles) + ".KOD IS NOT NULL";
}

std::string StoreNewDocumentHeader(Td& td, std::string_view docType) {
    db::Transaction store(td.db1);
    int number = 0;
    const std::string docNumber =
        NextDocNumber(td, counterOfType(td, docType), docType, number, true, true, true, 0);
    // Leaves before the insert and the commit.
    if (docNumber == NoDocNumber) return docNumber;
    db::Statement insert(td.db1, kInsertHeader);
    insert.setParam("tipus", docType);
    insert.setParam("bizonylat", docNumber);
    insert.setParam("ev", td.WorkingYear);
    insert.setParam("telephely", td.SiteCode);
    insert.setParam("juzer", td.LoginUserCode);
    insert.setParam("bizkelt", TodayText());
    insert.execute();
    store.commit();
    return docNumber;
}

}  // namespace zerib::core
