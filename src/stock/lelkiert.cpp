#include "stock/lelkiert.h"

#include <map>

#include "core/altproc.h"
#include "core/dat.h"
#include "core/linequantity.h"
#include "platform/db/memdataset.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"
#include "stock/keszgen.h"
#include "stock/lelell.h"
#include "stock/leltar.h"
#include "stock/rkeszgen.h"

namespace zerib::stock {

namespace {

constexpr const char* WarehouseSql = "Select NEV, TELEPHELY From SZ_RAKTAR Where KOD = :kod";
constexpr const char* CountsSql = "Select ALLAPOT, FORDULONAP From LELVEZ Where RAKTAR = :raktar";

std::string rowsStatement(PriceChoice price) {
    const char* priceColumn = price == PriceChoice::LastPurchase ? "ARU.UTBESZAR" : "K.ATLAGAR";
    return std::string("Select L.BIZONYLAT, L.ARUKOD, L.MENNYISEG3 MENNYISEG, K.RAKTARON, ") +
           priceColumn +
           " ATLAGAR, ARU.NEV, ARU.NEV2, ARU.M_EGYSEG "
           "From LELTAR L left outer join KESZLET K on L.ARUKOD = K.ARUKOD AND L.RAKTAR=K.RAKTAR, "
           "ARU Where L.ARUKOD = ARU.KOD and L.RAKTAR = :raktar order by BIZONYLAT";
}

std::optional<double> optionalDouble(const db::Value& v) {
    if (v.isNull()) return std::nullopt;
    return v.asDouble();
}

std::string textOf(const db::Value& v) {
    return v.isNull() ? std::string() : text::trim(v.asString());
}

// The book is a binary sum of line quantities: counted against it, the difference is goods,
// never the sum's remainder (booked, a remainder would be a line of nothing). Its value is in
// whole forints: the list prints it so and adds up what it prints, and the posting's line and
// total state the same figure.
void setDifference(EvaluationRow& row, double counted, double book) {
    const double difference = core::LineQuantity(counted - book);
    if (difference > 0) {
        row.surplus = difference;
        row.surplusValue = core::RoundDecimals(0, row.surplus * row.price);
    } else {
        row.shortage = -difference;
        row.shortageValue = core::RoundDecimals(0, row.shortage * row.price);
    }
}

}  // namespace

CountPriceLookup::CountPriceLookup(core::Td& td, const std::string& warehouse,
                                   const std::string& cutoffDate)
    : td_(td), queries_(td) {
    request_.DocType = std::string(SurplusDocType);
    request_.PriceColumn = "ATLAGAR";
    request_.LineWarehouse = warehouse;
    request_.HeaderWarehouse = warehouse;
    request_.Date = cutoffDate;
    request_.SalesFlag = "N";
}

double CountPriceLookup::of(const std::string& article) {
    request_.ArticleCode = article;
    return documents::LookupPrice(td_, queries_, customer_, request_);
}

std::string_view DefaultPriceColumn(PriceChoice price) {
    return price == PriceChoice::LastPurchase ? "UTBESZAR" : "ATLAGAR";
}

WarehouseCheck CheckEvaluationWarehouse(core::Td& td, const std::string& warehouse) {
    WarehouseCheck check;
    db::Statement store(td.db1, WarehouseSql);
    store.setParam("kod", warehouse);
    store.open();
    if (!store.fetch()) {
        check.message = "Nincs ilyen raktár:" + warehouse;
        return check;
    }
    EvaluatedCount count{warehouse, textOf(store.value(0)), textOf(store.value(1)), {}, {}};
    store.close();

    db::Statement counts(td.db1, CountsSql);
    counts.setParam("raktar", warehouse);
    counts.open();
    bool found = false;
    while (counts.fetch()) {
        const std::string state = textOf(counts.value(0));
        if (found && !IsOpenCount(state)) continue;
        found = true;
        count.state = state;
        count.cutoffDate = textOf(counts.value(1));
        if (IsOpenCount(state)) break;
    }
    counts.close();
    if (!found)
        check.message = "Nincs erre a raktárra leltár indítva.";
    else if (!IsOpenCount(count.state))
        check.message = "A raktár leltározása befejeződött.";
    else
        check.count = std::move(count);
    return check;
}

std::vector<EvaluationRow> ReadEvaluationRows(core::Td& td, const EvaluatedCount& count,
                                              PriceChoice price) {
    std::vector<EvaluationRow> rows;
    db::Statement s(td.db1, rowsStatement(price));
    s.setParam("raktar", count.warehouse);
    s.open();
    while (s.fetch()) {
        EvaluationRow row;
        row.ticket = textOf(s.value(0));
        row.article = textOf(s.value(1));
        row.counted = optionalDouble(s.value(2));
        row.book = optionalDouble(s.value(3));
        row.price = s.value(4).isNull() ? 0 : s.value(4).asDouble();
        row.name = textOf(s.value(5));
        row.name2 = textOf(s.value(6));
        row.unit = textOf(s.value(7));
        rows.push_back(std::move(row));
    }
    s.close();

    // The accepted quantities of an article's tickets are summed; its first ticket carries
    // the comparison.
    std::map<std::string, std::size_t> firstRow;
    std::map<std::string, double> countedSum;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        firstRow.emplace(rows[i].article, i);
        countedSum[rows[i].article] += rows[i].counted.value_or(0);
    }
    // A found article booked at 0 would lose its value.
    CountPriceLookup lookup(td, count.warehouse, count.cutoffDate);
    for (const auto& [article, index] : firstRow) {
        EvaluationRow& row = rows[index];
        // The goods were counted as they stood at the cut-off date: documents stored since,
        // dated before it or after it, move the stock the count is set against only as far
        // as they are dated on or before it, and the differences are booked on that date.
        if (!count.cutoffDate.empty())
            row.book = QuantityOnHandAt(td, article, count.warehouse, count.cutoffDate);
        // The differences are booked on the cut-off date, where the book moves them at that
        // day's average: the list and the documents state the same value, also when goods
        // came in at another cost after the cut-off date.
        if (price == PriceChoice::Average && !count.cutoffDate.empty())
            row.price = BookAverageAt(td, article, count.warehouse, count.cutoffDate);
        if (row.price == 0) row.price = lookup.of(article);
        setDifference(row, countedSum[article], row.book.value_or(0));
    }
    for (EvaluationRow& row : rows) {
        const EvaluationRow& first = rows[firstRow[row.article]];
        row.price = first.price;
        row.book = first.book;
    }
    return rows;
}

void FillEvaluationDataset(db::MemDataset& rows, const std::vector<EvaluationRow>& evaluation) {
    rows.Close();
    if (rows.FieldCount() == 0) {
        using db::FieldType;
        rows.AddField("BIZONYLAT", FieldType::String, 12);
        rows.AddField("ARUKOD", FieldType::String, 15);
        for (const char* name : {"MENNYISEG", "RAKTARON", "ATLAGAR", "KATLAGAR", "TOBBLET",
                                 "TOBBLETFT", "HIANY", "HIANYFT"})
            rows.AddField(name, FieldType::Float);
        rows.AddField("NEV", FieldType::String, 50);
        rows.AddField("NEV2", FieldType::String, 50);
        rows.AddField("M_EGYSEG", FieldType::String, 10);
    }
    rows.EmptyDataSet();
    rows.Open();
    const auto orNull = [](const std::optional<double>& v) {
        return v ? db::Value(*v) : db::Value();
    };
    for (const EvaluationRow& r : evaluation)
        rows.AppendRecord({r.ticket, r.article, orNull(r.counted), orNull(r.book), r.price, r.price,
                           r.surplus, r.surplusValue, r.shortage, r.shortageValue, r.name, r.name2,
                           r.unit});
    rows.First();
}

int UncheckedLineCount(core::Td& td, const std::string& warehouse) {
    std::vector<std::string> lines = ComparisonListStatement();
    lines[SelectionLine1] = std::string(UncheckedLines1);
    lines[SelectionLine2] = std::string(UncheckedLines2);
    std::string sql;
    for (const std::string& line : lines) sql += line + "\n";
    db::Statement s(td.db1, sql);
    s.setParam("raktar", warehouse);
    s.open();
    int count = 0;
    while (s.fetch()) ++count;
    s.close();
    return count;
}

}  // namespace zerib::stock
