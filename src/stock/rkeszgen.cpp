#include "rkeszgen.h"

#include <map>
#include <stdexcept>
#include <string>

#include "core/dat.h"
#include "core/docentry.h"
#include "core/sqlname.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"
#include "stockfilter.h"

namespace zerib::stock {

namespace {

using documents::TStockCounters;
using enum TStockCounters::Index;

// The lines that count in the book stock, with the columns of their header, type and article
// kind that the posting rule reads. Lines of an article without an ARU row or with a kind
// missing from SZ_JELLEG are not replayed.
constexpr const char* kLineColumns =
    "Select F.TIPUS, F.BIZONYLAT, F.VERZIO, F.TELJKELT, F.ALAPBIZSZ, F.BIZKELT, F.BIZTIME, "
    "S.TETELSOR, S.ARUKOD, S.RAKTAR, S.MENNYISEG, S.NETTOAR, S.NETTOAR2, S.ATLAGAR, "
    "S.HELYESBITO, B.VEVOI, B.SZALLITOI, B.EGYEB, B.TARTOZIK, B.KODPARJA, B.KKESZLET, "
    "B.PARCSINAL, J.KESZLETES";
constexpr const char* kLineSource =
    "From FORGFEJ F Join FORGSOR S On S.TIPUS = F.TIPUS and S.BIZONYLAT = F.BIZONYLAT and "
    "S.VERZIO = F.VERZIO Join SZ_BIZTIP B On B.KOD = F.TIPUS Join ARU A On A.KOD = S.ARUKOD "
    "Join SZ_JELLEG J On J.KOD = A.JELLEG";
const std::string kLineCondition = "Where " + core::StoredVersionCondition("F") +
                                   " and F.STORNOJEL = 'N' and B.KONYVELNI = 'I' and "
                                   "(S.HELYESBITO is null or S.HELYESBITO <> 'M')";

}  // namespace

std::string OpeningAverageSql(const core::Td& td, std::string_view Alias) {
    const std::string a = Alias.empty() ? std::string() : std::string(Alias) + ".";
    const std::string qty = a + "NYITOMENNY", value = a + "NYITOERT";
    return td.HasOpeningAvgPrice ? "Case When Coalesce(" + qty + ", 0) <> 0 and Coalesce(" + value +
                                       ", 0) <> 0 Then " + value + " / " + qty + " Else Coalesce(" +
                                       a + "NYATLAGAR, 0) End"
                                 : "Case When Coalesce(" + qty + ", 0) <> 0 Then " + value + " / " +
                                       qty + " Else Coalesce(" + a + "ATLAGAR, 0) End";
}

namespace {

// The filter on the article code and warehouse columns of a table aliased line or row, the
// group always on the article's CSOPORT1 (alias A).
SqlFilter buildFilter(const std::string& alias, std::string_view ArticleFrom,
                      std::string_view ArticleTo, std::string_view Warehouse,
                      std::string_view Groups) {
    SqlFilter f;
    const std::string from = text::trim(ArticleFrom), to = text::trim(ArticleTo);
    const std::string warehouse = text::trim(Warehouse);
    if (!from.empty()) {
        f.add(alias + ".ARUKOD >= :arukodtol");
        f.bind("arukodtol", db::Value(from));
    }
    if (!to.empty()) {
        f.add(alias + ".ARUKOD <= :arukodig");
        f.bind("arukodig", db::Value(to));
    }
    if (!warehouse.empty()) {
        f.add(alias + ".RAKTAR = :raktar");
        f.bind("raktar", db::Value(warehouse));
    }
    f.addInList("A.CSOPORT1", splitCodeList(Groups), "csop");
    return f;
}

void bindAll(db::Statement& s, const SqlFilter& f) {
    for (const auto& [name, value] : f.params) s.setParam(name, value);
}

// Every matching row whose article exists starts again from its opening values; rows without
// lines stay so. The update also locks the rows until the replay's transaction ends, so two
// replays of one row follow each other.
void resetRows(core::Td& td, const std::string& table, const BookStockReplay& r) {
    // The row's own conditions stand outside the article test, where the table's key serves
    // them: inside it every row of the table was read for a rebuild of one article.
    const SqlFilter rows = buildFilter("K", r.ArticleFrom, r.ArticleTo, r.Warehouse, {});
    const SqlFilter groups = buildFilter("K", {}, {}, {}, r.Groups);
    db::Statement reset(
        td.db1, "Update " + table +
                    " K Set ZAROMENNY = NYITOMENNY, ZAROERT = NYITOERT, ATLAGAR = " +
                    OpeningAverageSql(td) +
                    ", ELABE = 0, TULELAD = 0, BESZMENNY = 0, BESZERT = 0, ELADMENNY = 0, "
                    "ELADERT = 0, EGYEBMENNY = 0, EGYEBERT = 0 Where 1 = 1" +
                    rows.conditions + " and Exists (Select 1 From ARU A Where A.KOD = K.ARUKOD" +
                    groups.conditions + ")");
    bindAll(reset, rows);
    bindAll(reset, groups);
    reset.execute();
}

struct Warehouse {
    bool found = false;
    TStockCounters counters;
};

// The counters of a row as the reset left it: the opening figures and the opening average.
Warehouse openRow(core::Td& td, const std::string& table, const std::string& article,
                  const std::string& warehouse) {
    db::Statement s(td.db1, "Select NYITOMENNY, NYITOERT, ATLAGAR From " + table +
                                " Where ARUKOD = :arukod and RAKTAR = :raktar");
    s.setParam("arukod", article);
    s.setParam("raktar", warehouse);
    s.open();
    Warehouse w;
    if (s.fetch()) {
        w.found = true;
        const double average = s.value(2).asDouble();
        documents::InitStockCounters(w.counters, s.value(0).asDouble(), s.value(1).asDouble(),
                                     average);
        w.counters[ATLAGAR] = average;
        s.close();
    }
    return w;
}

void writeRow(core::Td& td, const std::string& table, const std::string& article,
              const std::string& warehouse, const Warehouse& w) {
    if (!w.found) {
        db::Statement ins(td.db1,
                          "Insert Into " + table + " (RAKTAR, ARUKOD) Values (:raktar, :arukod)");
        ins.setParam("raktar", warehouse);
        ins.setParam("arukod", article);
        ins.execute();
    }
    std::string sql = "Update " + table + " Set ";
    for (std::size_t i = ZAROMENNY; i <= EGYEBERT; ++i) {
        const std::string column(documents::kStockCounterColumns[i]);
        sql += (i == ZAROMENNY ? "" : ", ") + column + " = :" + column;
    }
    db::Statement update(td.db1, sql + " Where ARUKOD = :arukod and RAKTAR = :raktar");
    for (std::size_t i = ZAROMENNY; i <= EGYEBERT; ++i)
        update.setParam(documents::kStockCounterColumns[i], w.counters[i]);
    update.setParam("arukod", article);
    update.setParam("raktar", warehouse);
    update.execute();
}

std::string trimmedField(const db::Dataset& d, const char* column) {
    return text::trim(d.FieldByName(column).AsString());
}

}  // namespace

void ReplayBookStock(core::Td& td, const BookStockReplay& r) {
    // Without a year no line would count, and every row would fall back to its opening.
    if (text::trim(r.Year).empty())
        throw std::runtime_error("A munkaév nincs beállítva, a készlet nem számolható újra.");
    const std::string table = core::checkedSqlName(text::trim(r.Table));
    documents::Td2 d2(td);

    db::Transaction tx(td.db1);
    resetRows(td, table, r);

    SqlFilter lineFilter = buildFilter("S", r.ArticleFrom, r.ArticleTo, r.Warehouse, r.Groups);
    const std::string dateFrom = text::trim(r.DateFrom), dateTo = text::trim(r.DateTo);
    if (!dateFrom.empty() && !dateTo.empty()) {
        lineFilter.add("F.TELJKELT between :datumtol and :datumig");
        lineFilter.bind("datumtol", db::Value(dateFrom));
        lineFilter.bind("datumig", db::Value(dateTo));
    }
    lineFilter.add(r.FromYearOn ? "F.EV >= :ev" : "F.EV = :ev");
    lineFilter.bind("ev", db::Value(text::trim(r.Year)));
    db::Query lines(td.db1, "q_rkeszgen");
    lines.SQL().Assign({kLineColumns, kLineSource, kLineCondition + lineFilter.conditions,
                        std::string("Order By S.ARUKOD, ") + kReplayLineOrder});
    for (const auto& [name, value] : lineFilter.params) lines.ParamByName(name).SetValue(value);
    lines.Open();
    if (r.OnSelected) r.OnSelected(lines.RecordCount());

    // An article's warehouses are replayed together, in the order of time, so the receiving
    // side of a transfer finds the cost its sending side has just recorded.
    lines.First();
    while (!lines.Eof()) {
        const std::string article = trimmedField(lines, "ARUKOD");
        std::map<std::string, Warehouse> warehouses;
        while (!lines.Eof() && trimmedField(lines, "ARUKOD") == article) {
            const std::string warehouse = trimmedField(lines, "RAKTAR");
            auto it = warehouses.find(warehouse);
            if (it == warehouses.end())
                it = warehouses.emplace(warehouse, openRow(td, table, article, warehouse)).first;
            d2.PostLineToCounters(lines, it->second.counters, true);
            if (r.OnPosted) r.OnPosted(lines, it->second.counters);
            lines.Next();
        }
        for (const auto& [warehouse, w] : warehouses) writeRow(td, table, article, warehouse, w);
    }
    lines.Close();
    tx.commit();
}

double BookAverageAt(core::Td& td, std::string_view ArticleCode, std::string_view Warehouse,
                     std::string_view Date) {
    const std::string article = text::trim(ArticleCode), warehouse = text::trim(Warehouse);
    db::Statement opening(td.db1, "Select NYITOMENNY, NYITOERT, " + OpeningAverageSql(td) +
                                      " From KESZLET Where ARUKOD = :arukod and RAKTAR = :raktar");
    opening.setParam("arukod", article);
    opening.setParam("raktar", warehouse);
    opening.open();
    if (!opening.fetch()) return 0;
    TStockCounters counters;
    const double average = opening.value(2).asDouble();
    documents::InitStockCounters(counters, opening.value(0).asDouble(), opening.value(1).asDouble(),
                                 average);
    counters[ATLAGAR] = average;
    opening.close();

    db::Query lines(td.db1, "q_rkeszgen_nap");
    lines.SQL().Assign({kLineColumns, kLineSource,
                        kLineCondition +
                            " and S.ARUKOD = :arukod and S.RAKTAR = :raktar and F.EV = :ev and "
                            "F.TELJKELT <= :datum",
                        std::string("Order By ") + kReplayLineOrder});
    lines.ParamByName("arukod").SetAsString(article);
    lines.ParamByName("raktar").SetAsString(warehouse);
    lines.ParamByName("ev").SetAsString(text::trim(td.WorkingYear));
    lines.ParamByName("datum").SetAsString(std::string(text::trim(Date)));
    lines.Open();
    documents::Td2 d2(td);
    for (lines.First(); !lines.Eof(); lines.Next()) d2.PostLineToCounters(lines, counters, false);
    lines.Close();
    return counters[ATLAGAR];
}

void RebuildBookStock(core::Td& td, std::string_view ArticleFrom, std::string_view ArticleTo,
                      std::string_view Warehouse, std::string_view Groups, std::string_view Table,
                      std::string_view DateFrom, std::string_view DateTo) {
    BookStockReplay r;
    r.ArticleFrom = ArticleFrom;
    r.ArticleTo = ArticleTo;
    r.Warehouse = Warehouse;
    r.Groups = Groups;
    r.Table = Table;
    r.DateFrom = DateFrom;
    r.DateTo = DateTo;
    r.Year = td.WorkingYear;
    ReplayBookStock(td, r);
}

}  // namespace zerib::stock
