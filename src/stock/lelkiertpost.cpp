#include <QTime>

#include <optional>
#include <set>

#include "core/altproc.h"
#include "core/apphooks.h"
#include "core/bizonylatszam.h"
#include "core/dat.h"
#include "core/docentry.h"
#include "core/stockposting.h"
#include "core/usermessage.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "stock/keszgen.h"
#include "stock/lelkiert.h"
#include "stock/leltar.h"

namespace zerib::stock {

namespace {

// LELTAR has no index by warehouse and article: the articles on tickets are read once and the
// stock rows held against them, rather than asking LELTAR for every stock row. The rows with
// stock on hand now, and those moved by a document dated after the cut-off date (which may have
// held stock at that date); the evaluation compares them at the cut-off date. A document still
// in entry has moved nothing.
constexpr const char* StockWithBookSql =
    "Select KESZLET.ARUKOD From KESZLET, ARU Where KESZLET.RAKTAR = :raktar and "
    "KESZLET.ARUKOD = ARU.KOD and (KESZLET.RAKTARON <> 0{MOVED}) order by KESZLET.ARUKOD";
const std::string MovedAfterCutoffSql =
    " or Exists (Select 1 From FORGSOR S Join FORGFEJ F On F.TIPUS = S.TIPUS and F.BIZONYLAT = "
    "S.BIZONYLAT and F.VERZIO = S.VERZIO Where S.ARUKOD = KESZLET.ARUKOD and S.RAKTAR = "
    "KESZLET.RAKTAR and " +
    core::StoredVersionCondition("F") + " and F.TELJKELT > :fordulonap)";
constexpr const char* TicketArticlesSql =
    "Select distinct ARUKOD From LELTAR Where RAKTAR = :raktar and ARUKOD is not null";
constexpr const char* InsertZeroLineSql =
    "Insert Into LELTAR (RAKTAR, BIZONYLAT, ARUKOD, MENNYISEG, ROGZITO, MENNYISEG2, ROGZITO2, "
    "MENNYISEG3, ROGZITO3) Values (:raktar, :bizonylat, :arukod, 0, :rogzito, 0, :rogzito, 0, "
    ":rogzito)";
constexpr const char* CountedArticlesSql =
    "Select distinct L.ARUKOD From LELTAR L, ARU Where L.ARUKOD = ARU.KOD and L.RAKTAR = :raktar";
constexpr const char* InsertHeaderSql =
    "Insert Into FORGFEJ (TIPUS, BIZONYLAT, VERZIO, TELJKELT, BIZKELT, BIZTIME, EV, STORNOJEL, "
    "KOMMENT, JUZER, TELEPHELY, AKTIV, ATAD, TKULD, DEFAULT_AR) Values (:tipus, :bizonylat, 1, "
    ":teljkelt, :bizkelt, :biztime, :ev, 'N', :komment, :juzer, :telephely, 'I', 0, 0, "
    ":default_ar)";
constexpr const char* InsertLineSqlLelkiertpost =
    "Insert Into FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, MENNYISEG, INPUTAR, "
    "NETTOAR, ATLAGAR, ENGEDMENY, AFASZORZO, AFA, AFAKULCS, NETTO, BRUTTO, KTSGKOD, KTSGHELY, "
    "ATAD, TKULD, AKTIV, ARUNEV, ARUNEV2) Values (:tipus, :bizonylat, 1, :tetelsor, :raktar, "
    ":arukod, :mennyiseg, :ar, :ar, :ar, 0, 0, 0, 'NA', :netto, :netto, '', '', 0, 0, 'I', "
    ":arunev, :arunev2)";
constexpr const char* TotalsSql =
    "Update FORGFEJ Set NETTOERT = :ertek, NETTOFT = :ertek, BRUTTO = :ertek, BRUTTOFT = :ertek "
    "Where TIPUS = :tipus and BIZONYLAT = :bizonylat";
constexpr const char* CloseCountSql =
    "Update LELVEZ Set ATVEZETD = :datum, ATVEZETT = :ido, ATVEZETO = :juzer, ALLAPOT = 'L' "
    "Where RAKTAR = :raktar and ALLAPOT <> 'L'";
constexpr const char* MarkEvaluatedSql =
    "Update LELVEZ Set KIERTEKELD = :datum, KIERTEKELT = :ido, KIERTEKELO = :juzer, "
    "ALLAPOT = 'K' Where RAKTAR = :raktar and ALLAPOT <> 'L'";

std::string timeNow() {
    return QTime::currentTime().toString(QStringLiteral("HH:mm:ss")).toStdString();
}

std::set<std::string> textColumn(core::Td& td, const char* sql, const std::string& warehouse) {
    std::set<std::string> values;
    db::Statement s(td.db1, sql);
    s.setParam("raktar", warehouse);
    s.open();
    while (s.fetch()) values.insert(s.value(0).asString());
    s.close();
    return values;
}

// The count the window chose when the warehouse was picked, read again under its row lock
// inside the run's transaction: another workstation may have posted it, or started it again
// from empty or with another cut-off date, since. Why it is no longer the one to evaluate, or
// empty while it is; the lock keeps two workstations from posting one count at once.
std::string changedCountMessage(core::Td& td, const EvaluatedCount& count) {
    const std::optional<std::string> cutoff = LockOpenCount(td, count.warehouse);
    if (cutoff && *cutoff == count.cutoffDate) return {};
    const WarehouseCheck check = CheckEvaluationWarehouse(td, count.warehouse);
    return check.count ? std::string(CountChangedMessage) : check.message;
}

bool yes(std::string_view question) {
    return core::AskChoice(std::string(question)) == 0;
}

// Articles with stock on hand at the cut-off date and no ticket were not found at the count:
// they get a ticket counted 0. False when a ticket number could not be drawn.
bool addZeroLines(core::Td& td, const EvaluatedCount& count, const EvaluationHooks& hooks) {
    const std::string& warehouse = count.warehouse;
    const std::set<std::string> counted = textColumn(td, TicketArticlesSql, warehouse);
    std::vector<std::string> candidates, articles;
    std::string sql = StockWithBookSql;
    const bool cutoff = !count.cutoffDate.empty();
    sql.replace(sql.find("{MOVED}"), 7, cutoff ? MovedAfterCutoffSql : std::string());
    db::Statement s(td.db1, sql);
    s.setParam("raktar", warehouse);
    if (cutoff) s.setParam("fordulonap", count.cutoffDate);
    s.open();
    while (s.fetch())
        if (!counted.contains(s.value(0).asString())) candidates.push_back(s.value(0).asString());
    s.close();
    for (const std::string& article : candidates)
        if (!cutoff || QuantityOnHandAt(td, article, warehouse, count.cutoffDate).value_or(0) != 0)
            articles.push_back(article);
    if (hooks.startZeroLines) hooks.startZeroLines(static_cast<int>(articles.size()));
    const int width = TicketNumberWidth(td);
    db::Statement insert(td.db1, InsertZeroLineSql);
    for (const std::string& article : articles) {
        int number = 0;
        const std::string ticket = DrawAddedLine(td, width, number);
        if (ticket == core::NoDocNumber) return false;
        insert.setParam("raktar", warehouse);
        insert.setParam("bizonylat", ticket);
        insert.setParam("arukod", article);
        insert.setParam("rogzito", td.LoginUserCode);
        insert.execute();
        if (hooks.stepZeroLines) hooks.stepZeroLines();
    }
    return true;
}

void recountArticles(core::Td& td, const std::string& warehouse, const EvaluationHooks& hooks) {
    std::vector<std::string> articles;
    db::Statement s(td.db1, CountedArticlesSql);
    s.setParam("raktar", warehouse);
    s.open();
    while (s.fetch()) articles.push_back(s.value(0).asString());
    s.close();
    if (hooks.startRows) hooks.startRows(static_cast<int>(articles.size()));
    for (const std::string& article : articles) {
        RecountQuantityCounters(td, article, warehouse);
        if (hooks.stepRows) hooks.stepRows();
    }
}

// One posting document: drawn and headed at its first line.
struct PostingDocument {
    bool surplus;
    std::string number;
    int lineNo = 0;
    double total = 0;
    std::string_view type() const { return surplus ? SurplusDocType : ShortageDocType; }
};

class DocumentWriter {
  public:
    DocumentWriter(core::Td& td, const EvaluationRequest& r)
        : td_(td),
          r_(r),
          header_(td.db1, InsertHeaderSql),
          line_(td.db1, InsertLineSqlLelkiertpost) {}

    // False when the document's number could not be drawn.
    // The line of the row's difference (its quantity and value, as the list states them).
    bool addLine(PostingDocument& doc, const EvaluationRow& row, double quantity, double value) {
        if (doc.number.empty() && !start(doc)) return false;
        doc.lineNo += 10;
        line_.setParam("tipus", doc.type());
        line_.setParam("bizonylat", doc.number);
        line_.setParam("tetelsor", doc.lineNo);
        line_.setParam("raktar", r_.count.warehouse);
        line_.setParam("arukod", row.article);
        line_.setParam("mennyiseg", quantity);
        line_.setParam("ar", row.price);
        line_.setParam("netto", value);
        line_.setParam("arunev", row.name);
        line_.setParam("arunev2", row.name2);
        line_.execute();
        doc.total += value;
        return true;
    }

    void finish(const PostingDocument& doc) {
        if (doc.number.empty()) return;
        db::Statement totals(td_.db1, TotalsSql);
        totals.setParam("ertek", doc.total);
        totals.setParam("tipus", doc.type());
        totals.setParam("bizonylat", doc.number);
        totals.execute();
        core::PostDocumentToStock(td_, doc.type(), doc.number, 1);
    }

  private:
    bool start(PostingDocument& doc) {
        int number = 0;
        const std::string drawn = DrawPostingNumber(td_, doc.surplus, number);
        if (drawn == core::NoDocNumber) return false;
        doc.number = drawn;
        header_.setParam("tipus", doc.type());
        header_.setParam("bizonylat", doc.number);
        header_.setParam("teljkelt", r_.count.cutoffDate);
        header_.setParam("bizkelt", core::TodayText());
        header_.setParam("biztime", timeNow());
        header_.setParam("ev", td_.WorkingYear);
        header_.setParam("komment", "LELTÁR " + r_.count.warehouse);
        header_.setParam("juzer", td_.LoginUserCode);
        header_.setParam("telephely", r_.count.site);
        header_.setParam("default_ar", DefaultPriceColumn(r_.price));
        header_.execute();
        return true;
    }

    core::Td& td_;
    const EvaluationRequest& r_;
    db::Statement header_, line_;
};

bool postDifferences(core::Td& td, const EvaluationRequest& r, EvaluationResult& result) {
    PostingDocument surplus{true, {}}, shortage{false, {}};
    DocumentWriter writer(td, r);
    for (const EvaluationRow& row : result.rows) {
        if (row.surplus != 0 && !writer.addLine(surplus, row, row.surplus, row.surplusValue))
            return false;
        if (row.shortage != 0 && !writer.addLine(shortage, row, row.shortage, row.shortageValue))
            return false;
    }
    writer.finish(surplus);
    writer.finish(shortage);
    db::Statement close(td.db1, CloseCountSql);
    close.setParam("datum", core::TodayText());
    close.setParam("ido", timeNow());
    close.setParam("juzer", td.LoginUserCode);
    close.setParam("raktar", r.count.warehouse);
    close.execute();
    result.surplusNumber = surplus.number;
    result.shortageNumber = shortage.number;
    result.surplusTotal = surplus.total;
    result.shortageTotal = shortage.total;
    return true;
}

}  // namespace

EvaluationResult RunEvaluation(core::Td& td, const EvaluationRequest& request,
                               const EvaluationHooks& hooks) {
    EvaluationResult result;
    const std::string& warehouse = request.count.warehouse;
    if (request.post && !yes(PostingQuestion)) return result;
    if (UncheckedLineCount(td, warehouse) > 0) {
        if (yes(CheckListQuestion)) {
            const bool differingOnly = yes(DifferingOnlyQuestion);
            if (hooks.showCheckList) hooks.showCheckList(differingOnly);
        }
        // The list only warns; a posting books unchecked lines as counted, so it asks.
        if (request.post && !yes(PostUncheckedQuestion)) return result;
    }

    db::Transaction tx(td.db1);
    if (const std::string refusal = changedCountMessage(td, request.count); !refusal.empty()) {
        core::showUserMessage(refusal);
        return result;
    }
    if (!addZeroLines(td, request.count, hooks)) return result;
    recountArticles(td, warehouse, hooks);
    result.rows = ReadEvaluationRows(td, request.count, request.price);
    if (request.post && !postDifferences(td, request, result)) {
        result.rows.clear();
        return result;
    }
    tx.commit();
    result.stopped = false;
    return result;
}

void MarkCountEvaluated(core::Td& td, const std::string& warehouse) {
    db::Statement s(td.db1, MarkEvaluatedSql);
    s.setParam("datum", core::TodayText());
    s.setParam("ido", timeNow());
    s.setParam("juzer", td.LoginUserCode);
    s.setParam("raktar", warehouse);
    s.execute();
}

}  // namespace zerib::stock
