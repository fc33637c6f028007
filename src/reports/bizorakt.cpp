#include "reports/bizorakt.h"

#include <chrono>
#include <unordered_map>
#include <utility>

#include "core/altproc.h"
#include "core/dat.h"
#include "core/docentry.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/text/datetimeformat.h"
#include "platform/text/utf8.h"

namespace zerib::reports {

namespace {

// Every stock row of the warehouse; the opening is the year's opening quantity and value.
constexpr const char* kbizorakt_fill =
    "Select K.RAKTAR, A.KOD, A.NEV, A.NEV2, A.M_EGYSEG, A.CSOPORT1,"
    " COALESCE(K.NYITOMENNY, 0), COALESCE(K.NYITOERT, 0), 0, 0, 0, 0, 0, 0"
    " From KESZLET K, ARU A Where K.ARUKOD = A.KOD and K.RAKTAR = :raktar";

// The stock lines of the warehouse, each article's oldest first, read in one pass: one query
// per article scanned the lines once for every article. Only the version in force of a stored
// document moves the stock: a document still in entry moves nothing. A line is valued at its forint
// net unit price (NETTOAR: less its own and the document's discount, a currency line at the
// document's rate), as the book stock values it. Documents entered within one second follow in
// number order (the order they were numbered in), a document's lines in line order: else their
// layers would come in whatever order the server read them, and one settlement could state two
// values.
const std::string kbizorakt_movements =
    "select S.ARUKOD, S.MENNYISEG, S.NETTOAR, F.KESZLIRANY, F.TELJKELT"
    " from FORGFEJ F, FORGSOR S where F.STORNOJEL = 'N' and " +
    core::StoredVersionCondition("F") +
    " and F.KESZLIRANY <> 0 and F.KESZLIRANY is not null and F.TIPUS = S.TIPUS"
    " and F.BIZONYLAT = S.BIZONYLAT and F.VERZIO = S.VERZIO and F.TELJKELT >= :datumtol"
    " and F.TELJKELT <= :datumig and S.RAKTAR = :raktar"
    " order by S.ARUKOD, F.TELJKELT, F.BIZKELT, F.BIZTIME, F.BIZONYLAT, S.TETELSOR";

FifoLayer startLayer(double quantity, double value) {
    return {0, quantity != 0 ? value / quantity : 0, quantity};
}

}  // namespace

void ApplyFifoMovement(std::vector<FifoLayer>& layers, const FifoMovement& m,
                       double& decreaseQuantity, double& decreaseValue) {
    if (layers.empty()) layers.push_back({});
    if (!m.Incoming) {
        decreaseQuantity += m.Quantity;
        decreaseValue += m.Quantity * m.UnitPrice;
        double left = m.Quantity;
        for (std::size_t i = 0; i < layers.size() && left != 0; ++i) {
            FifoLayer& l = layers[i];
            // The newest layer gives whatever is left, going below 0 when it has too little.
            if (l.Remaining >= left || i + 1 == layers.size()) {
                l.Remaining -= left;
                left = 0;
            } else {
                left -= l.Remaining;
                l.Remaining = 0;
            }
        }
        return;
    }
    double left = m.Quantity;
    FifoLayer& last = layers.back();
    // Goods taken before they arrived: the receipt first makes up for them.
    if (last.Remaining < 0) {
        const double shortfall = -last.Remaining;
        if (shortfall > left) {
            last.Remaining += left;
            left = 0;
        } else {
            left -= shortfall;
            last.Remaining = 0;
        }
    }
    const bool unused = last.Price == 0 && last.Received == 0 && last.Remaining == 0;
    if (last.Price == m.UnitPrice || unused) {
        last.Received += m.Quantity;
        last.Remaining += left;
        last.Price = m.UnitPrice;
    } else {
        layers.push_back({m.Quantity, m.UnitPrice, left});
    }
}

FifoResult ValueFifo(double yearOpeningQuantity, double yearOpeningValue,
                     const std::vector<FifoMovement>& movements, const std::string& dateFrom) {
    FifoResult r;
    std::vector<FifoLayer> layers{startLayer(yearOpeningQuantity, yearOpeningValue)};
    double ignoredQuantity = 0, ignoredValue = 0;
    std::size_t i = 0;
    for (; i < movements.size() && movements[i].Date < dateFrom; ++i)
        ApplyFifoMovement(layers, movements[i], ignoredQuantity, ignoredValue);
    for (const FifoLayer& l : layers) {
        r.OpeningQuantity += l.Remaining;
        r.OpeningValue += l.Remaining * l.Price;
    }
    layers = {startLayer(r.OpeningQuantity, r.OpeningValue)};
    for (; i < movements.size(); ++i)
        ApplyFifoMovement(layers, movements[i], r.DecreaseQuantity, r.DecreaseValue);
    for (const FifoLayer& l : layers) {
        r.IncreaseQuantity += l.Received;
        r.IncreaseValue += l.Received * l.Price;
        r.ClosingValue += l.Remaining * l.Price;
    }
    r.ClosingQuantity = r.OpeningQuantity + r.IncreaseQuantity - r.DecreaseQuantity;
    r.Layers = std::move(layers);
    return r;
}

BizoraktFilter BizoraktDefaultPeriod(const std::string& today) {
    using namespace std::chrono;
    const sys_days day{core::DotDateToDate(today)};
    const year_month_day lastOfPrevious{day -
                                        days{static_cast<unsigned>(year_month_day{day}.day())}};
    BizoraktFilter f;
    f.DateTo = text::formatDateTime("yyyy.mm.dd", lastOfPrevious);
    f.DateFrom = f.DateTo.substr(0, 8) + "01";
    return f;
}

bool BizoraktDatesValid(const BizoraktFilter& filter) {
    return core::IsValidDateText(filter.DateFrom, true) &&
           core::IsValidDateText(filter.DateTo, true);
}

ReportRunValues BizoraktRunValues(const BizoraktFilter& f) {
    ReportRunValues v;
    v.Filters = {
        {"e_raktar", text::trim(f.Warehouse)}, {"e_datumtol", f.DateFrom}, {"e_datumig", f.DateTo}};
    return v;
}

std::vector<core::WorkTableColumn> BizoraktColumns(core::Td& td) {
    const auto tort = [](const char* name) { return core::WorkTableColumn{name, "TORT"}; };
    return {{"RAKTAR", "VARCHAR(3)"},
            {"ARUKOD", core::SourceColumn(td, "ARU", "KOD").Type + " NOT NULL"},
            {"ARUNEV", "VARCHAR(50)"},
            {"ARUNEV2", "VARCHAR(50)"},
            {"M_EGYSEG", "VARCHAR(10)"},
            core::ArticleGroupColumn(td, "CSOPORT1"),
            tort("NYITOMENNY"),
            tort("NYITOERT"),
            tort("BESZMENNY"),
            tort("BESZERT"),
            tort("ELADMENNY"),
            tort("ELADERT"),
            tort("ZARO"),
            tort("ZAROERT")};
}

core::WorkTableOptions BizoraktTableOptions() {
    core::WorkTableOptions o;
    o.Key = {"ARUKOD"};
    return o;
}

int ComputeBizorakt(core::Td& td, core::ReportWorkTable& table, const BizoraktFilter& filter,
                    const std::function<void(const std::string& article)>& progress) {
    const std::string warehouse = text::trim(filter.Warehouse);
    // One transaction: the rows and their values appear together, and the engine does not
    // commit once an article.
    db::Transaction run(td.db1);
    table.Fill(kbizorakt_fill, {{"raktar", warehouse}});
    struct Article {
        std::string Code;
        double Quantity = 0, Value = 0;
    };
    std::vector<Article> articles;
    {
        db::Statement rows(td.db1, "Select ARUKOD, NYITOMENNY, NYITOERT From " + table.Name() +
                                       " Order By ARUKOD");
        rows.open();
        while (rows.fetch())
            articles.push_back({rows.value("ARUKOD").asString(),
                                rows.value("NYITOMENNY").asDouble(),
                                rows.value("NYITOERT").asDouble()});
    }
    std::unordered_map<std::string, std::vector<FifoMovement>> movements;
    {
        db::Statement moves(td.db1, kbizorakt_movements);
        moves.setParam("datumtol", td.WorkingYear + ".01.01");
        moves.setParam("datumig", filter.DateTo);
        moves.setParam("raktar", warehouse);
        moves.open();
        while (moves.fetch())
            movements[moves.value("ARUKOD").asString()].push_back(
                {moves.value("TELJKELT").asString(), moves.value("KESZLIRANY").asDouble() >= 1,
                 moves.value("MENNYISEG").asDouble(), moves.value("NETTOAR").asDouble()});
    }
    db::Statement update(td.db1, "UPDATE " + table.Name() +
                                     " SET NYITOMENNY = :nyitomenny, NYITOERT = :nyitoert,"
                                     " BESZMENNY = :beszmenny, BESZERT = :beszert,"
                                     " ELADMENNY = :eladmenny, ELADERT = :eladert,"
                                     " ZARO = :zaro, ZAROERT = :zaroert WHERE ARUKOD = :arukod");
    const std::vector<FifoMovement> none;
    for (const Article& a : articles) {
        if (progress) progress(a.Code);
        const auto found = movements.find(a.Code);
        const FifoResult r = ValueFifo(
            a.Quantity, a.Value, found != movements.end() ? found->second : none, filter.DateFrom);
        update.setParam("nyitomenny", r.OpeningQuantity);
        update.setParam("nyitoert", r.OpeningValue);
        update.setParam("beszmenny", r.IncreaseQuantity);
        update.setParam("beszert", r.IncreaseValue);
        update.setParam("eladmenny", r.DecreaseQuantity);
        update.setParam("eladert", r.DecreaseValue);
        update.setParam("zaro", r.ClosingQuantity);
        update.setParam("zaroert", r.ClosingValue);
        update.setParam("arukod", a.Code);
        update.execute();
    }
    run.commit();
    return static_cast<int>(articles.size());
}

std::vector<std::string> BizoraktResultLines(const std::string& table) {
    return {"Select * From " + table, "Order By ARUKOD"};
}

}  // namespace zerib::reports
