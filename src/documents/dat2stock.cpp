#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/docentry.h"
#include "core/stockposting.h"
#include "core/stockservices.h"
#include "dat2.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"

namespace zerib::documents {

namespace {

using enum TStockCounters::Index;

// Values 2 to 12 onto their columns; the opening columns belong to the year-end closing and
// the rebuilds.
std::string stockRowUpdate() {
    std::string sql = "Update KESZLET Set ";
    for (std::size_t i = ZAROMENNY; i <= EGYEBERT; ++i) {
        if (i != ZAROMENNY) sql += ", ";
        sql += std::string(kStockCounterColumns[i]) + " = :" + std::string(kStockCounterColumns[i]);
    }
    return sql + " Where RAKTAR = :raktar and ARUKOD = :arukod";
}

void updateStockRow(core::Td& d, const std::string& article, const std::string& warehouse,
                    const TStockCounters& Rec) {
    static const std::string sql = stockRowUpdate();
    db::Statement update(d.db1, sql);
    for (std::size_t i = ZAROMENNY; i <= EGYEBERT; ++i)
        update.setParam(kStockCounterColumns[i], Rec[i]);
    update.setParam("raktar", warehouse);
    update.setParam("arukod", article);
    update.execute();
}

// Locks the article's row in the warehouse (made when missing) and reads its counters.
TStockCounters lockAndRead(core::Td& d, const std::string& article, const std::string& warehouse) {
    core::LockStockRow(d, article, warehouse);
    TStockCounters Rec;
    ReadStockCounters(Rec, d.q_keszlet1);
    d.q_keszlet1.Close();
    return Rec;
}

// Where a document stands in the replay's order of lines (the rebuild's order): fulfilment
// date, document date, document time, direction, type, number.
struct ReplayPosition {
    std::string teljkelt, bizkelt, biztime, tipus, bizonylat;
    int kkeszlet = 0;

    static ReplayPosition Of(const PostedLine& line) {
        return {line.date, line.entered, line.time, line.type, line.number,
                static_cast<int>(line.K)};
    }
};

// A stored version in force of a booked type, with what the posting rule reads of it and of
// its type, once for the document.
constexpr const char* kPostedHeader =
    "Select F.TELJKELT, F.ALAPBIZSZ, F.BIZKELT, F.STORNOJEL, F.BIZTIME, B.VEVOI, B.SZALLITOI, "
    "B.EGYEB, B.TARTOZIK, B.KODPARJA, B.KKESZLET, B.PARCSINAL From FORGFEJ F Join SZ_BIZTIP B "
    "On B.KOD = F.TIPUS Where F.TIPUS = :tipus and F.BIZONYLAT = :bizonylat and F.VERZIO = "
    ":verzio and F.AKTIV = 'I' and B.KONYVELNI = 'I'";
// Its lines with their article's kind, and the cost the paired type's line of the same number,
// version and line number recorded (NULL: no such line). Read unordered and put in line order
// here: an ordered read walks the key's index row by row, several times the cost of the read.
const std::string kPostedLineColumns =
    "Select S.TETELSOR, S.ARUKOD, S.RAKTAR, S.MENNYISEG, S.NETTOAR, S.HELYESBITO, J.KESZLETES, ";
const std::string kPostedLinesOfVersion =
    " From FORGSOR S Join ARU A On A.KOD = S.ARUKOD Join SZ_JELLEG J On J.KOD = A.JELLEG Where "
    "S.TIPUS = :tipus and S.BIZONYLAT = :bizonylat and S.VERZIO = :verzio";
const std::string kPostedLines =
    kPostedLineColumns +
    "(Select Coalesce(P.ATLAGAR, 0) From FORGSOR P Where P.TIPUS = :kodparja and P.BIZONYLAT = "
    "S.BIZONYLAT and P.VERZIO = S.VERZIO and P.TETELSOR = S.TETELSOR)" + kPostedLinesOfVersion;
// The same lines where the paired type has no line of the number and version (the paired
// document of a store is written after the document's posting): no line's look-up would find
// one.
const std::string kPostedLinesWithoutPair =
    kPostedLineColumns + "Cast(Null As Double Precision)" + kPostedLinesOfVersion;
constexpr const char* kPairedLineExists =
    "Select First 1 1 From FORGSOR Where TIPUS = :kodparja and BIZONYLAT = :bizonylat and "
    "VERZIO = :verzio";

// The articles and warehouses of the booked lines the replay takes after a position, found in
// one look over the later documents: a look per article and warehouse of a document would read
// every document of the day again for each.
const std::string kLaterMovedRows =
    "Select Distinct S.ARUKOD, S.RAKTAR From FORGFEJ F Join SZ_BIZTIP B On B.KOD = F.TIPUS "
    "Join FORGSOR S On S.TIPUS = F.TIPUS and S.BIZONYLAT = F.BIZONYLAT and S.VERZIO = "
    "F.VERZIO Where " + core::StoredVersionCondition("F") +
    " and F.STORNOJEL = 'N' and B.KONYVELNI = 'I' and "
    "(S.HELYESBITO is null or S.HELYESBITO <> 'M') and not (F.TIPUS = :tipus and F.BIZONYLAT = "
    ":bizonylat) and "
    "(Coalesce(F.TELJKELT, '') > :teljkelt or (Coalesce(F.TELJKELT, '') = :teljkelt and "
    "(Coalesce(F.BIZKELT, '') > :bizkelt or (Coalesce(F.BIZKELT, '') = :bizkelt and "
    "(Coalesce(F.BIZTIME, '') > :biztime or (Coalesce(F.BIZTIME, '') = :biztime and "
    "(B.KKESZLET > :kkeszlet or (B.KKESZLET = :kkeszlet and (F.TIPUS > :tipus or "
    "(F.TIPUS = :tipus and F.BIZONYLAT > :bizonylat)))))))))) and ";
// Only the headers dated from the position on are read. A position with a document date and
// time (every stored document has them) narrows them through the index of the replay's order
// to the few stored after it that day; an empty one would let headers without them through.
const std::string kFromPositionsDate = kLaterMovedRows + "F.TELJKELT >= :teljkelt";
const std::string kFromPositionsTime =
    kLaterMovedRows +
    "(F.TELJKELT > :teljkelt or (F.TELJKELT = :teljkelt and F.BIZKELT > :bizkelt) or "
    "(F.TELJKELT = :teljkelt and F.BIZKELT = :bizkelt and F.BIZTIME >= :biztime))";
constexpr const char* kOtherVersion =
    "Select First 1 1 From FORGFEJ Where TIPUS = :tipus and BIZONYLAT = :bizonylat and "
    "VERZIO <> :verzio";
constexpr const char* kArticlesOfOtherVersions =
    "Select Distinct ARUKOD From FORGSOR Where TIPUS = :tipus and BIZONYLAT = :bizonylat and "
    "VERZIO <> :verzio and ARUKOD is not null";

// The articles and warehouses with a booked line the replay takes after the position.
std::set<std::pair<std::string, std::string>> LaterMovedRows(core::Td& d,
                                                             const ReplayPosition& at) {
    db::Statement q(
        d.db1, at.bizkelt.empty() || at.biztime.empty() ? kFromPositionsDate : kFromPositionsTime);
    q.setParam("teljkelt", at.teljkelt);
    q.setParam("bizkelt", at.bizkelt);
    q.setParam("biztime", at.biztime);
    q.setParam("kkeszlet", at.kkeszlet);
    q.setParam("tipus", at.tipus);
    q.setParam("bizonylat", at.bizonylat);
    q.open();
    std::set<std::pair<std::string, std::string>> rows;
    while (q.fetch())
        rows.emplace(text::trim(q.value(0).asString()), text::trim(q.value(1).asString()));
    return rows;
}

void bindVersion(db::Statement& q, std::string_view tipus, std::string_view bizonylat, int verzio) {
    q.setParam("tipus", tipus);
    q.setParam("bizonylat", bizonylat);
    q.setParam("verzio", verzio);
}

bool HasOtherVersions(core::Td& d, std::string_view tipus, std::string_view bizonylat, int verzio) {
    db::Statement q(d.db1, kOtherVersion);
    bindVersion(q, tipus, bizonylat, verzio);
    q.open();
    const bool found = q.fetch();
    if (found) q.close();
    return found;
}

std::vector<std::string> ArticlesOfOtherVersions(core::Td& d, std::string_view tipus,
                                                 std::string_view bizonylat, int verzio) {
    db::Statement q(d.db1, kArticlesOfOtherVersions);
    bindVersion(q, tipus, bizonylat, verzio);
    std::vector<std::string> articles;
    q.open();
    while (q.fetch()) {
        std::string article = text::trim(q.value(0).asString());
        if (!article.empty()) articles.push_back(std::move(article));
    }
    return articles;
}

struct MovedLine {
    int lineNo = 0;
    LineCostPrice price;
};

// What the lines of one article and warehouse moved at, onto the lines: all in one statement
// when they moved alike (every line of the article and warehouse on the version was posted
// here), else line by line.
void writeCostPrices(Td2& d2, const LineOwner& doc, const std::pair<std::string, std::string>& row,
                     const std::vector<MovedLine>& lines) {
    const bool alike = std::ranges::all_of(
        lines, [&](const MovedLine& l) { return l.price == lines.front().price; });
    if (alike && lines.size() > 1 && !row.first.empty() && !row.second.empty() &&
        d2.WriteArticleCostPrice(doc, row.first, row.second, lines.front().price) ==
            static_cast<std::int64_t>(lines.size()))
        return;
    for (const MovedLine& l : lines) d2.WriteLineCostPrice(doc, l.lineNo, l.price);
}

std::string textAt(const db::Statement& q, std::size_t column) {
    return q.value(column).isNull() ? std::string() : text::trim(q.value(column).asString());
}

}  // namespace

std::vector<PostedLine> Td2::ReadPostedLines(std::string_view Tipus, std::string_view Bizonylat,
                                             int Verzio) {
    db::Statement header(d.db1, kPostedHeader);
    bindVersion(header, Tipus, Bizonylat, Verzio);
    header.open();
    if (!header.fetch()) return {};
    PostedLine document;
    document.type = text::trim(Tipus);
    document.number = text::trim(Bizonylat);
    document.version = Verzio;
    document.date = textAt(header, 0);
    document.baseNumber = textAt(header, 1);
    document.entered = textAt(header, 2);
    document.cancelMark = textAt(header, 3);
    document.time = textAt(header, 4);
    document.customer = textAt(header, 5) == "I";
    document.supplier = textAt(header, 6) == "I";
    document.other = textAt(header, 7) == "I";
    document.tartozikNo = textAt(header, 8) == "N";
    document.pairedType = textAt(header, 9);
    document.K = header.value(10).isNull() ? 0 : header.value(10).asDouble();
    document.oneForOne = textAt(header, 11) == "S";
    header.close();

    db::Statement paired(d.db1, kPairedLineExists);
    paired.setParam("kodparja", document.pairedType);
    paired.setParam("bizonylat", Bizonylat);
    paired.setParam("verzio", Verzio);
    paired.open();
    const bool pairedLines = paired.fetch();
    paired.close();
    db::Statement lines(d.db1, pairedLines ? kPostedLines : kPostedLinesWithoutPair);
    bindVersion(lines, Tipus, Bizonylat, Verzio);
    if (pairedLines) lines.setParam("kodparja", document.pairedType);
    lines.open();
    std::vector<PostedLine> posted;
    while (lines.fetch()) {
        PostedLine& l = posted.emplace_back(document);
        l.lineNo = static_cast<int>(lines.value(0).asInteger());
        l.article = textAt(lines, 1);
        l.warehouse = textAt(lines, 2);
        l.Q = lines.value(3).isNull() ? 0 : lines.value(3).asDouble();
        l.P = lines.value(4).isNull() ? 0 : lines.value(4).asDouble();
        l.correction = textAt(lines, 5);
        l.stockKind = textAt(lines, 6);
        l.stockKept = l.stockKind == "I";
        l.sendingCostRead = true;
        if (!lines.value(7).isNull()) l.sendingCost = lines.value(7).asDouble();
    }
    std::ranges::sort(posted, {}, &PostedLine::lineNo);
    return posted;
}

void InitStockCounters(TStockCounters& Rec, double Qty, double Value, double DefaultAvg) {
    Rec = TStockCounters{};
    Rec[NYITOMENNY] = Rec[ZAROMENNY] = Qty;
    Rec[NYITOERT] = Rec[ZAROERT] = Value;
    Rec[ATLAGAR] = Qty != 0 ? Value / Qty : DefaultAvg;
}

void RollStockCounters(TStockCounters& Rec) {
    Rec[NYITOMENNY] = Rec[ZAROMENNY];
    Rec[NYITOERT] = Rec[ZAROERT];
    Rec[ELABE] = 0;
    for (std::size_t i = BESZMENNY; i <= 20; ++i) Rec[i] = 0;
}

void ReadStockCounters(TStockCounters& Rec, const db::Dataset& KeszletRow) {
    const bool missing = !KeszletRow.Active() || KeszletRow.IsEmpty();
    for (std::size_t i = 0; i < kStockCounterColumns.size(); ++i)
        Rec[i] = missing ? 0 : KeszletRow.FieldByName(kStockCounterColumns[i]).AsFloat();
}

void Td2::WriteStockCounters(std::string_view ArticleCode, std::string_view Warehouse,
                             const TStockCounters& Rec) {
    const std::string article = text::trim(ArticleCode);
    const std::string warehouse = text::trim(Warehouse);
    db::Transaction tx(d.db1);
    core::LockStockRow(d, article, warehouse);
    d.q_keszlet1.Close();
    updateStockRow(d, article, warehouse, Rec);
    tx.commit();
}

void Td2::PostStoredDocumentToStock(std::string_view Tipus, std::string_view Bizonylat,
                                    int Verzio) {
    if (!core::ReadStockPostingType(d, Tipus).Booked) return;
    db::Transaction tx(d.db1);
    const std::vector<PostedLine> lines = ReadPostedLines(Tipus, Bizonylat, Verzio);

    // An increment is right only where the document is the newest movement of its article
    // and warehouse. A cancelled or cancelling document, a new version (the old one's posting
    // must go), a line replaced by a correction or a document dated before a movement already
    // booked leaves its articles as the replay of their year gives them, in every warehouse:
    // a transfer carries a changed cost on into its receiving warehouse.
    const auto key = [](const PostedLine& l) { return std::pair{l.article, l.warehouse}; };
    const bool otherVersions = HasOtherVersions(d, Tipus, Bizonylat, Verzio);
    std::map<std::pair<std::string, std::string>, TStockCounters> records;
    std::map<std::string, std::string> replays;  // article and its kind
    for (const PostedLine& l : lines) {
        if (l.cancelMark == "N" && !otherVersions && l.correction != "M")
            records.try_emplace(key(l));
        else
            replays.try_emplace(l.article, l.stockKind);
    }

    // Every stock row of the document's articles is locked before the first line is posted,
    // in the order of article and warehouse (the same on every workstation), so a replay of
    // an article here never waits for a row another workstation locked first. The rows stay
    // locked,
    // so a record read here stays the row's figures to the end, and each line posts onto the
    // record of its row instead of reading the row again. Under the locks every movement of
    // the rows another workstation stored is committed, so the look for a later one is sure.
    std::set<std::string> articles;  // in the order of the codes
    for (const auto& [row, Rec] : records) articles.insert(row.first);
    for (const auto& [article, kind] : replays) articles.insert(article);
    for (const std::string& article : articles) core::LockArticleStockRows(d, article);
    const auto later = records.empty() ? std::set<std::pair<std::string, std::string>>()
                                       : LaterMovedRows(d, ReplayPosition::Of(lines.front()));
    for (auto& [row, Rec] : records) {
        Rec = lockAndRead(d, row.first, row.second);
        if (later.contains(row)) replays.try_emplace(row.first, std::string());
    }
    std::erase_if(records, [&](const auto& r) { return replays.contains(r.first.first); });
    std::map<std::pair<std::string, std::string>, std::vector<MovedLine>> moved;
    for (const PostedLine& l : lines)
        if (auto it = records.find(key(l)); it != records.end())
            moved[it->first].push_back({l.lineNo, CostLineToCounters(l, it->second)});

    const LineOwner doc{std::string(Tipus), std::string(Bizonylat), Verzio};
    for (const auto& [row, lines] : moved) writeCostPrices(*this, doc, row, lines);
    for (const auto& [row, Rec] : records) updateStockRow(d, row.first, row.second, Rec);
    if (otherVersions) {
        // The articles the earlier versions moved and this one no longer does.
        for (auto& article : ArticlesOfOtherVersions(d, Tipus, Bizonylat, Verzio))
            replays.try_emplace(std::move(article), std::string());
    }
    // Without the stock subsystem's recompute these articles would silently keep figures
    // that leave this document out.
    if (!replays.empty() && !core::stockServices().RecomputeArticleStock)
        throw std::runtime_error(
            "A készlet újraszámolása nem érhető el, a bizonylat nem könyvelhető a készletbe.");
    for (const auto& [article, kind] : replays) core::RecomputeArticleStock(d, article, kind, "");
    tx.commit();
}

}  // namespace zerib::documents
