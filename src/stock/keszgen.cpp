#include "keszgen.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "core/dat.h"
#include "documents/dat2.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"

namespace zerib::stock {

namespace {

using documents::TStockCounters;
using enum TStockCounters::Index;

// Lines replaced by a correction are replayed too; the posting rule itself leaves a reversed
// line unwritten.
constexpr const char* kLineColumns =
    "Select F.TIPUS, F.BIZONYLAT, F.VERZIO, F.TELJKELT, F.ALAPBIZSZ, F.BIZKELT, F.BIZTIME, "
    "S.TETELSOR, S.ARUKOD, S.RAKTAR, S.MENNYISEG, S.NETTOAR, S.NETTOAR2, S.ATLAGAR, "
    "S.HELYESBITO, B.VEVOI, B.SZALLITOI, B.EGYEB, B.TARTOZIK, B.KODPARJA, B.KKESZLET, "
    "B.PARCSINAL, J.KESZLETES";
constexpr const char* kLineSource =
    "From FORGFEJ F Join FORGSOR S On S.TIPUS = F.TIPUS and S.BIZONYLAT = F.BIZONYLAT and "
    "S.VERZIO = F.VERZIO Join SZ_BIZTIP B On B.KOD = F.TIPUS Join ARU A On A.KOD = S.ARUKOD "
    "Join SZ_JELLEG J On J.KOD = A.JELLEG";
constexpr const char* kLineCondition =
    "Where S.ARUKOD = :arukod and F.AKTIV = 'I' and F.STORNOJEL = 'N' and B.KONYVELNI = 'I' and "
    "F.EV >= :ev";
constexpr const char* kLineOrder = "Order By F.TELJKELT, F.BIZKELT, F.BIZTIME, S.TETELSOR";
constexpr const char* kSameLine =
    " and S.TIPUS = :tipus and S.BIZONYLAT = :bizonylat and S.VERZIO = :verzio and "
    "S.RAKTAR = :sraktar and S.TETELSOR = :tetelsor";

constexpr const char* kTraceHeader =
    "RAK\tARUKOD\tTIP\tBIZONYLAT\tDB\tNETTOAR\tATLAGAR\tSZAMAR\tNYITOM\tNYITOERT\tZAROM\t"
    "ZAROERT\tATLAGAR\tELABE\tTULELAD\tBESZMENNY\tBESZERT\tELADMENNY\tELADERT\tEGYEBMENNY\t"
    "EGYEBERT\tKEK";

std::string trimmedField(const db::Dataset& d, const char* column) {
    return text::trim(d.FieldByName(column).AsString());
}

std::string fixed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

struct OpeningRow {
    double qty = 0, value = 0, average = 0;
};

// The opening average: the opening value over the opening quantity, else the average the
// closing kept (NYATLAGAR where the schema has it, ATLAGAR otherwise).
OpeningRow readOpening(core::Td& td, const db::Statement& s) {
    OpeningRow o{s.value("NYITOMENNY").asDouble(), s.value("NYITOERT").asDouble(), 0};
    if (td.HasOpeningAvgPrice)
        o.average = o.qty != 0 && o.value != 0 ? o.value / o.qty : s.value("NYATLAGAR").asDouble();
    else
        o.average = o.qty != 0 ? o.value / o.qty : s.value("ATLAGAR").asDouble();
    return o;
}

std::string openingColumns(const core::Td& td) {
    return td.HasOpeningAvgPrice ? "RAKTAR, NYITOMENNY, NYITOERT, ATLAGAR, NYATLAGAR"
                                 : "RAKTAR, NYITOMENNY, NYITOERT, ATLAGAR";
}

documents::TrkeszletItem openElement(core::Td& td, const std::string& article,
                                     const std::string& warehouse) {
    db::Statement s(td.db1, "Select " + openingColumns(td) +
                                " From KESZLET Where ARUKOD = :arukod and RAKTAR = :raktar");
    s.setParam("arukod", article);
    s.setParam("raktar", warehouse);
    s.open();
    documents::TrkeszletItem item;
    item.Raktar = warehouse;
    OpeningRow o;
    if (s.fetch()) {
        o = readOpening(td, s);
        s.close();
    } else {
        item.RowMissing = true;
    }
    documents::InitStockCounters(item.Counters, o.qty, o.value, o.average);
    item.Counters[ATLAGAR] = o.average;
    return item;
}

// Rows of the article that no line reached start the year again from their opening values.
void resetRowsWithoutLines(core::Td& td, const std::string& article, const std::string& warehouse,
                           const std::set<std::string>& reached) {
    std::string sql = "Select " + openingColumns(td) + " From KESZLET Where ARUKOD = :arukod";
    if (!warehouse.empty()) sql += " and RAKTAR = :raktar";
    db::Statement rows(td.db1, sql);
    rows.setParam("arukod", article);
    if (!warehouse.empty()) rows.setParam("raktar", warehouse);
    std::vector<std::pair<std::string, double>> resets;
    rows.open();
    while (rows.fetch()) {
        const std::string raktar = text::trim(rows.value("RAKTAR").asString());
        if (!reached.contains(raktar)) resets.emplace_back(raktar, readOpening(td, rows).average);
    }
    db::Statement update(
        td.db1,
        "Update KESZLET Set ZAROMENNY = NYITOMENNY, ZAROERT = NYITOERT, ATLAGAR = :atlagar, "
        "ELABE = 0, TULELAD = 0, BESZMENNY = 0, BESZERT = 0, ELADMENNY = 0, ELADERT = 0, "
        "EGYEBMENNY = 0, EGYEBERT = 0 Where ARUKOD = :arukod and RAKTAR = :raktar");
    for (const auto& [raktar, average] : resets) {
        update.setParam("atlagar", average);
        update.setParam("arukod", article);
        update.setParam("raktar", raktar);
        update.execute();
    }
}

std::string traceLine(const db::Dataset& line, const TStockCounters& r) {
    std::string s = trimmedField(line, "RAKTAR") + "\t" + trimmedField(line, "ARUKOD") + "\t" +
                    trimmedField(line, "TIPUS") + "\t" + trimmedField(line, "BIZONYLAT") + "\t" +
                    fixed(line.FieldByName("MENNYISEG").AsFloat(), 0);
    for (const char* column : {"NETTOAR", "ATLAGAR", "NETTOAR2"})
        s += "\t" + fixed(line.FieldByName(column).AsFloat(), 2);
    for (std::size_t i = NYITOMENNY; i <= EGYEBERT; ++i) s += "\t" + fixed(r[i], 2);
    const double check = r[NYITOERT] + r[BESZERT] + r[EGYEBERT] - r[ELABE] - r[ZAROERT];
    return s + "\t" + fixed(check, 2);
}

// The receiving side of a one-for-one pair of other movements: the sending side's posting has
// just written its average onto it.
bool isPairReceipt(const db::Dataset& line) {
    return trimmedField(line, "EGYEB") == "I" && trimmedField(line, "PARCSINAL") == "S" &&
           line.FieldByName("KKESZLET").AsInteger() == 1;
}

}  // namespace

std::string recomputeTracePath(const core::Td& td) {
    return td.WorkPath + "trace.txt";
}

void RecomputeArticleStock(core::Td& td, std::string_view ArticleCode,
                           std::string_view /*ArticleKind*/, std::string_view Warehouse,
                           const RecomputeOptions& options) {
    const std::string article = text::trim(ArticleCode);
    const std::string warehouse = text::trim(Warehouse);
    const std::string firstYear = text::trim(td.CegValue("AKTUALISEV"));
    documents::Td2 d2(td);
    db::Transaction tx(td.db1);

    const std::string condition =
        std::string(kLineCondition) + (warehouse.empty() ? "" : " and S.RAKTAR = :raktar");
    db::Query lines(td.db1, "q_keszgen");
    lines.SQL().Assign({kLineColumns, kLineSource, condition, kLineOrder});
    lines.ParamByName("arukod").SetAsString(article);
    lines.ParamByName("ev").SetAsString(firstYear);
    if (!warehouse.empty()) lines.ParamByName("raktar").SetAsString(warehouse);
    lines.Open();
    if (options.Log)
        options.Log(td.WorkingYear + " " + article + " " + std::to_string(lines.RecordCount()) +
                    " records");

    db::Query again(td.db1, "q_keszgen_par");
    again.SQL().Assign({kLineColumns, kLineSource, condition + kSameLine});

    documents::Trkeszlet elements;
    std::vector<std::string> trace{kTraceHeader};
    for (lines.First(); !lines.Eof(); lines.Next()) {
        const std::string raktar = trimmedField(lines, "RAKTAR");
        auto it = std::find_if(elements.begin(), elements.end(),
                               [&](const auto& e) { return e.Raktar == raktar; });
        if (it == elements.end())
            it = elements.insert(elements.end(), openElement(td, article, raktar));

        const db::Dataset* posted = &lines;
        const bool pairReceipt = isPairReceipt(lines);
        if (pairReceipt) {
            again.Close();
            again.ParamByName("arukod").SetAsString(article);
            again.ParamByName("ev").SetAsString(firstYear);
            if (!warehouse.empty()) again.ParamByName("raktar").SetAsString(warehouse);
            again.ParamByName("tipus").SetValue(lines.FieldByName("TIPUS").value());
            again.ParamByName("bizonylat").SetValue(lines.FieldByName("BIZONYLAT").value());
            again.ParamByName("verzio").SetValue(lines.FieldByName("VERZIO").value());
            again.ParamByName("sraktar").SetValue(lines.FieldByName("RAKTAR").value());
            again.ParamByName("tetelsor").SetValue(lines.FieldByName("TETELSOR").value());
            again.Open();
            if (!again.IsEmpty()) posted = &again;
        }
        d2.PostLineToCounters(*posted, it->Counters, !pairReceipt);
        if (options.Trace) trace.push_back(traceLine(*posted, it->Counters));
        again.Close();
    }
    lines.Close();

    std::set<std::string> reached;
    for (const auto& e : elements) {
        d2.WriteStockCounters(article, e.Raktar, e.Counters);
        reached.insert(e.Raktar);
    }
    resetRowsWithoutLines(td, article, warehouse, reached);
    tx.commit();

    if (options.Trace) {
        std::ofstream out(recomputeTracePath(td), std::ios::trunc);
        for (const auto& l : trace) out << l << "\r\n";
    }
}

}  // namespace zerib::stock
