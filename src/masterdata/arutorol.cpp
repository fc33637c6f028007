/*
 * Finds articles without stock or document lines and deletes them. ArticleCleanUp::List copies the
 * selected articles into a work table of the session and writes into each row the verdict of
 * ArticleInUse; DeleteListed then reads those rows back and deletes the ones marked deletable,
 * testing each again in the delete itself. Counting and listing build their condition with the
 * same selectionCondition, so they agree on what is selected. The selection listed last is
 * remembered in listed_, and a finished delete or Forget clears it to force a rebuild.
 */
#include "arutorol.h"

#include <memory>
#include <utility>
#include <vector>

#include "core/altproc.h"
#include "core/altprocnames.h"
#include "core/dat.h"
#include "core/menujog.h"
#include "core/replication.h"
#include "core/sqlname.h"
#include "masterdata/cikktorzs.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"

namespace zerib::masterdata {

namespace {

// Every quantity and value column of a stock row; ATLAGAR, the average cost, is no stock.
constexpr const char* stockCondition =
    "(coalesce(RAKTARON,0)<>0 or coalesce(FOGLALVA,0)<>0 or coalesce(SZ_RENDELT,0)<>0 or "
    "coalesce(V_RENDELT,0)<>0 or coalesce(IDEGEN,0)<>0 or coalesce(UTONLEVO,0)<>0 or "
    "coalesce(BIZONYITO,0)<>0 or coalesce(FOGYAS,0)<>0 or coalesce(FOGYASEEV,0)<>0 or "
    "coalesce(MINKESZLET,0)<>0 or coalesce(NYITOMENNY,0)<>0 or coalesce(NYITOERT,0)<>0 or "
    "coalesce(NYATLAGAR,0)<>0 or coalesce(ZAROMENNY,0)<>0 or coalesce(ZAROERT,0)<>0 or "
    "coalesce(ELABE,0)<>0 or coalesce(TULELAD,0)<>0 or coalesce(BESZMENNY,0)<>0 or "
    "coalesce(BESZERT,0)<>0 or coalesce(ELADMENNY,0)<>0 or coalesce(ELADERT,0)<>0 or "
    "coalesce(EGYEBMENNY,0)<>0 or coalesce(EGYEBERT,0)<>0 or coalesce(ITTVAN,0)<>0)";
const std::string selectStock =
    std::string("Select Count(*) From KESZLET Where ARUKOD = :kod and ") + stockCondition;
constexpr const char* selectFirstLine =
    "Select First 1 TIPUS, BIZONYLAT From FORGSOR Where ARUKOD = :kod";
// Tests and deletes in one statement, with the same stock condition as ArticleInUse, so stock or a
// line added after the listing keeps the article.
const std::string deleteDeadArticle =
    std::string(
        "delete from ARU Where KOD = :kod and not exists (Select 1 From KESZLET Where "
        "KESZLET.ARUKOD = :kod and ") +
    stockCondition + ") and not exists (Select 1 From FORGSOR Where FORGSOR.ARUKOD = :kod)";

std::string textOf(const db::Value& value) {
    return value.isNull() ? std::string() : text::trim(value.asString());
}

// Items are trimmed and empty ones dropped, so " A,,B," gives A and B and a trailing comma adds
// nothing.
std::vector<std::string> listItemsArutorol(const std::string& list) {
    std::vector<std::string> items;
    std::size_t start = 0;
    while (start < list.size()) {
        std::size_t end = list.find(',', start);
        if (end == std::string::npos) end = list.size();
        const std::string item = text::trim(list.substr(start, end - start));
        if (!item.empty()) items.push_back(item);
        start = end + 1;
    }
    return items;
}

// The condition of the selection, its values bound by name.
struct Condition {
    std::string text;
    std::vector<std::pair<std::string, std::string>> values;
};

// Groups "A,B" and a codeFrom of 100 give "Where Csoport1 in (:csop0,:csop1) and Kod >= :kodtol".
// With every part blank the text is empty and all articles are selected. Values are bound, so a
// quote in a code cannot break the statement.
Condition selectionCondition(const ArticleSelection& selection) {
    Condition condition;
    std::vector<std::string> parts;
    const std::vector<std::string> groups = listItemsArutorol(selection.groups);
    if (!groups.empty()) {
        std::string list;
        for (std::size_t i = 0; i < groups.size(); ++i) {
            const std::string name = "csop" + std::to_string(i);
            list += (i ? ",:" : ":") + name;
            condition.values.emplace_back(name, groups[i]);
        }
        parts.push_back(" Csoport1 in (" + list + ")");
    }
    if (!text::trim(selection.codeFrom).empty()) {
        parts.emplace_back(" Kod >= :kodtol");
        condition.values.emplace_back("kodtol", text::trim(selection.codeFrom));
    }
    if (!text::trim(selection.codeTo).empty()) {
        parts.emplace_back(" Kod <= :kodig");
        condition.values.emplace_back("kodig", text::trim(selection.codeTo));
    }
    for (std::size_t i = 0; i < parts.size(); ++i)
        condition.text += (i ? " and" : "Where") + parts[i];
    return condition;
}

void bind(db::Statement& statement, const Condition& condition) {
    for (const auto& [name, value] : condition.values) statement.setParam(name, value);
}

}  // namespace

// Stock is looked at first, so an article with both stock and document lines reports only its
// stock.
std::string ArticleInUse(core::Td& td, const std::string& code) {
    db::Statement stock(td.db1, selectStock);
    stock.setParam("kod", code);
    stock.open();
    if (stock.fetch() && stock.value(0).asInteger() > 0) return "Van készlete";
    stock.close();
    db::Statement line(td.db1, selectFirstLine);
    line.setParam("kod", code);
    line.open();
    if (line.fetch()) return "Van forgalma: " + textOf(line.value(0)) + " " + textOf(line.value(1));
    return {};
}

// Uses the same splitting and trimming as selectionCondition, so a group list of "," is empty too.
bool ArticleSelection::empty() const {
    return listItemsArutorol(groups).empty() && text::trim(codeFrom).empty() &&
           text::trim(codeTo).empty();
}

// A blank code returns the list unchanged; adding AB to "ABC," gives "ABC,AB,".
std::string AppendGroupCode(const std::string& groups, const std::string& code) {
    const std::string item = text::trim(code);
    if (item.empty()) return groups;
    for (const std::string& present : listItemsArutorol(groups))
        if (present == item) return groups;
    return groups + item + ",";
}

int CountSelectedArticles(core::Td& td, const ArticleSelection& selection) {
    const Condition condition = selectionCondition(selection);
    db::Statement q(td.db1, "Select Count(*) Darab From ARU " + condition.text);
    bind(q, condition);
    q.open();
    return q.fetch() ? static_cast<int>(q.value(0).asInteger()) : 0;
}

// Returns early for the selection already listed, so verdicts may be older than the stock;
// DeleteListed allows for that.
bool ArticleCleanUp::List(const ArticleSelection& selection) {
    if (listed_ && *listed_ == selection) return false;
    // Cleared before the table is touched, so a failure halfway cannot leave a half-filled table
    // passing for a finished list.
    listed_.reset();
    if (table_.empty()) {
        const std::string name = core::TempTableName(td_.LoginUserCode, "TMP_");
        const std::string groupType =
            td_.ArticleGroupType.empty() ? std::string("VARCHAR(3)") : td_.ArticleGroupType;
        td_.db1.executeImmediate("Create Table " + name +
                                 " ( KOD T_Arukod, NEV varchar(50), NEV2 varchar(50), CSOPORT1 " +
                                 groupType + ", TOROLHETO varchar(30) )");
        // Set only once the table exists, so a failed create is tried again by the next call;
        // later calls empty the same table.
        table_ = name;
        td_.SessionTempTables.push_back(name);
    } else {
        db::Statement(td_.db1, "DELETE From " + table_).execute();
    }
    const Condition condition = selectionCondition(selection);
    db::Statement fill(td_.db1, "Insert Into " + table_ +
                                    " Select kod, nev, nev2, csoport1, cast('' as varchar (30)) "
                                    "From ARU " +
                                    condition.text);
    bind(fill, condition);
    fill.execute();
    db::Statement verdict(td_.db1,
                          "Update " + table_ + " set TOROLHETO= :torolheto Where KOD = :kod");
    // Rows returns a copy of the whole list, so the updates do not run against an open query on
    // the same table.
    for (const CleanUpRow& row : Rows()) {
        const std::string use = ArticleInUse(td_, row.code);
        verdict.setParam("torolheto", use.empty() ? std::string(kDeletable) : use);
        verdict.setParam("kod", row.code);
        verdict.execute();
    }
    listed_ = selection;
    return true;
}

std::vector<std::string> ArticleCleanUp::ListQuery() const {
    return {"Select * From " + table_, "Order By Csoport1, Kod"};
}

std::vector<CleanUpRow> ArticleCleanUp::Rows() {
    std::vector<CleanUpRow> rows;
    // Before the first List there is no table name and ListQuery is no runnable statement.
    if (table_.empty()) return rows;
    const std::vector<std::string> lines = ListQuery();
    db::Statement q(td_.db1, lines[0] + " " + lines[1]);
    q.open();
    while (q.fetch())
        rows.push_back({textOf(q.value("CSOPORT1")), textOf(q.value("KOD")), textOf(q.value("NEV")),
                        textOf(q.value("NEV2")), textOf(q.value("TOROLHETO"))});
    return rows;
}

int ArticleCleanUp::DeletableCount() {
    int count = 0;
    for (const CleanUpRow& row : Rows())
        if (row.verdict == kDeletable) ++count;
    return count;
}

CleanUpResult ArticleCleanUp::DeleteListed() {
    CleanUpResult result;
    if (!core::FormMenuRights(td_, kArticleListForm).Granted(kArticleBulkDeleteItem) ||
        !MayDeleteArticle(td_)) {
        result.refusal = "Nincs jogosultsága cikket törölni!";
        return result;
    }
    const std::vector<CleanUpRow> rows = Rows();
    db::Transaction transaction(td_.db1);
    db::Statement remove(td_.db1, deleteDeadArticle);
    // The other sites lose the articles deleted here.
    std::vector<std::unique_ptr<core::MasterDeletion>> deleted;
    for (const CleanUpRow& row : rows) {
        if (row.verdict != kDeletable) continue;
        // Built before the delete, while the article row still exists; it is used only if the
        // delete removes the row.
        auto article = std::make_unique<core::MasterDeletion>(
            td_, "ARU", "KOD = :kod", std::vector<std::pair<std::string, db::Value>>{{"kod", db::Value(row.code)}});
        remove.setParam("kod", row.code);
        // No row affected means that the article is in use by now, or already gone; it is reported
        // as kept.
        if (remove.execute().rowsAffected() > 0) {
            ++result.deleted;
            deleted.push_back(std::move(article));
        } else {
            result.kept.push_back(row.code);
        }
    }
    transaction.commit();
    // Only after the commit, so a run that fails before it sends nothing to the other sites.
    for (const auto& article : deleted) article->Replicate();
    // The work table still holds the deleted rows, so even the same selection must be listed anew.
    listed_.reset();
    return result;
}

}  // namespace zerib::masterdata
