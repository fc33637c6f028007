/*
 * Rebuilds the list of counted against book stock for a warehouse's count, even after its
 * differences were posted, and only reads the database. FindComparedCount picks the count,
 * ReadComparisonRows turns it into rows, and FillComparisonDataset copies these into a dataset for
 * the list. In between, ticket rows are merged with the stock rows of uncounted articles, the
 * posted movements are taken out of the book stock, and each article is priced and compared on its
 * first row. The column order of the queries, of readRows and of the dataset is positional, so
 * they have to change together.
 */
#include "stock/lelujra.h"

#include <algorithm>
#include <map>
#include <set>

#include "core/dat.h"
#include "platform/db/memdataset.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"
#include "stock/leltar.h"

namespace zerib::stock {

namespace {

constexpr const char* WarehouseSql = "Select NEV From SZ_RAKTAR Where KOD = :kod";
// The open count first, then the closed ones, the latest posted first.
constexpr const char* CountsSql =
    "Select ALLAPOT, FORDULONAP From LELVEZ Where RAKTAR = :raktar Order By "
    "Case When ALLAPOT = 'L' Then 1 Else 0 End, ATVEZETD Descending, ATVEZETT Descending";
// The count's own posting lines: its documents carry its cut-off date and warehouse.
constexpr const char* PostingLinesSql =
    "select s.tipus, s.arukod, s.mennyiseg from forgsor s, forgfej f where s.raktar = :raktar "
    "and s.tipus like 'ML%' and f.tipus = s.tipus and f.bizonylat = s.bizonylat and f.verzio = "
    "s.verzio and f.ev = :ev and f.stornojel = 'N' and f.teljkelt = :fordulonap and f.komment = "
    ":komment";

// The columns both row queries share. They follow three leading columns, so NEV is value 3, the
// chosen price value 6 and RAKTARON value 7 in readRows. The last two add UTONLEVO to the sales,
// valued at the chosen price: ELADMENNY 10, UTONLEVO 2, ELABE 500 and price 50 give 12 and 600.
std::string tail(PriceChoice price) {
    const std::string p = price == PriceChoice::LastPurchase ? "ARU.UTBESZAR" : "KESZLET.ATLAGAR";
    return "ARU.NEV, ARU.NEV2, ARU.M_EGYSEG, " + p +
           ", KESZLET.RAKTARON, KESZLET.NYITOMENNY, KESZLET.NYITOERT, KESZLET.BESZMENNY, "
           "KESZLET.BESZERT, KESZLET.EGYEBMENNY, KESZLET.EGYEBERT, "
           "KESZLET.ELADMENNY+KESZLET.UTONLEVO, KESZLET.ELABE+KESZLET.UTONLEVO*" +
           p + " ";
}

std::string ticketRowsSql(PriceChoice price) {
    // The outer join keeps a ticket whose article has no stock row in the warehouse; its stock
    // columns are null and read as 0. The condition on ARU drops a ticket whose code matches no
    // article.
    return "Select LELTAR.ARUKOD, LELTAR.MENNYISEG3, LELTAR.BIZONYLAT, " + tail(price) +
           "From LELTAR left outer join KESZLET on LELTAR.ARUKOD = KESZLET.ARUKOD AND "
           "LELTAR.RAKTAR=KESZLET.RAKTAR, ARU Where LELTAR.ARUKOD = ARU.KOD and LELTAR.RAKTAR = "
           ":raktar order by LELTAR.ARUKOD, LELTAR.BIZONYLAT";
}

// Every stock row of the warehouse; those of articles on a ticket are left out afterwards, as
// LELTAR has no index to ask it row by row.
std::string stockRowsSql(PriceChoice price) {
    // The constants 0 and '' stand where the ticket query has the counted quantity and the ticket
    // number, so readRows can read both results.
    return "Select KESZLET.ARUKOD, 0, '', " + tail(price) +
           "From KESZLET, ARU Where KESZLET.ARUKOD = ARU.KOD and KESZLET.RAKTAR = :raktar "
           "order by KESZLET.ARUKOD";
}

double number(const db::Value& v) {
    return v.isNull() ? 0 : v.asDouble();
}

std::string textOf(const db::Value& v) {
    // Codes are trimmed here for every query, so that an article code from one of them matches the
    // same code from another as a map or set key.
    return v.isNull() ? std::string() : text::trim(v.asString());
}

void readRows(core::Td& td, const std::string& sql, const std::string& warehouse,
              std::vector<ComparisonRow>& rows) {
    db::Statement s(td.db1, sql);
    s.setParam("raktar", warehouse);
    s.open();
    while (s.fetch()) {
        ComparisonRow r;
        r.article = textOf(s.value(0));
        r.counted = number(s.value(1));
        r.ticket = textOf(s.value(2));
        r.name = textOf(s.value(3));
        r.name2 = textOf(s.value(4));
        r.unit = textOf(s.value(5));
        // Both start from the stored price; ReadComparisonRows may replace price when it is 0,
        // while openingPrice keeps what was read.
        r.price = r.openingPrice = number(s.value(6));
        r.book = number(s.value(7));
        r.openingQty = number(s.value(8));
        r.openingValue = number(s.value(9));
        r.purchaseQty = number(s.value(10));
        r.purchaseValue = number(s.value(11));
        r.otherQty = number(s.value(12));
        r.otherValue = number(s.value(13));
        r.salesQty = number(s.value(14));
        r.costOfSales = number(s.value(15));
        rows.push_back(std::move(r));
    }
    s.close();
}

// What the count's posting moved, by article: + for a surplus, - for a shortage.
std::map<std::string, double> postedDifferences(core::Td& td, const ComparedCount& count) {
    std::map<std::string, double> posted;
    db::Statement s(td.db1, PostingLinesSql);
    s.setParam("raktar", count.warehouse);
    s.setParam("ev", td.WorkingYear);
    s.setParam("fordulonap", count.cutoffDate);
    // Must equal the remark on the count's documents letter for letter, for example "LELTÁR 01"
    // for warehouse 01. When no document matches, the map stays empty and the book stock is shown
    // as read.
    s.setParam("komment", "LELTÁR " + count.warehouse);
    s.open();
    while (s.fetch()) {
        const double quantity = number(s.value(2));
        // An article's lines add up with their sign: ML+ of 5 and ML- of 2 give 3. Whatever is not
        // ML+ counts as a shortage, which holds as the query lets only ML types through.
        posted[textOf(s.value(1))] += textOf(s.value(0)) == SurplusDocType ? quantity : -quantity;
    }
    s.close();
    return posted;
}

}  // namespace

std::optional<std::string> ComparedWarehouseName(core::Td& td, const std::string& warehouse) {
    db::Statement s(td.db1, WarehouseSql);
    s.setParam("kod", warehouse);
    s.open();
    // Nothing means that the code is unknown; a known warehouse with a null name gives an empty
    // text.
    if (!s.fetch()) return std::nullopt;
    std::string name = textOf(s.value(0));
    s.close();
    return name;
}

std::optional<ComparedCount> FindComparedCount(core::Td& td, const std::string& warehouse) {
    db::Statement s(td.db1, CountsSql);
    s.setParam("raktar", warehouse);
    s.open();
    if (!s.fetch()) return std::nullopt;
    // The values go in by member order, so the date (value 1) stands before the state (value 0). A
    // warehouse missing from SZ_RAKTAR gets an empty name and its count is still found.
    ComparedCount c{warehouse, ComparedWarehouseName(td, warehouse).value_or(""),
                    textOf(s.value(1)), textOf(s.value(0))};
    s.close();
    return c;
}

std::vector<ComparisonRow> ReadComparisonRows(core::Td& td, const ComparedCount& count,
                                              PriceChoice price) {
    std::vector<ComparisonRow> rows;
    readRows(td, ticketRowsSql(price), count.warehouse, rows);
    // Has to be complete before the stock rows are merged, or an article with a ticket would
    // appear a second time with a counted quantity of 0.
    std::set<std::string> counted;
    for (const ComparisonRow& r : rows) counted.insert(r.article);
    std::vector<ComparisonRow> stockRows;
    readRows(td, stockRowsSql(price), count.warehouse, stockRows);
    for (ComparisonRow& r : stockRows)
        if (!counted.contains(r.article)) rows.push_back(std::move(r));
    // The articles not found at the count take their place in the article order, as they
    // have once the posting gave them a ticket.
    std::stable_sort(rows.begin(), rows.end(), [](const ComparisonRow& a, const ComparisonRow& b) {
        // Only the article is compared; as the sort is stable, the rows of one article stay in the
        // ticket order of the query.
        return a.article < b.article;
    });
    const std::map<std::string, double> posted = postedDifferences(td, count);

    // Holds positions in rows, so it is built only after the merge and the sort; rows must not be
    // moved or added from here on.
    std::map<std::string, std::size_t> firstRow;
    std::map<std::string, double> countedSum;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // emplace leaves an existing entry alone, so the first row's index stays when an article
        // has several tickets.
        firstRow.emplace(rows[i].article, i);
        // Tickets of 3 and 4 for one article make a counted quantity of 7.
        countedSum[rows[i].article] += rows[i].counted;
    }
    // Every row of an article shows the book stock as it stood before the posting.
    for (ComparisonRow& r : rows) {
        const auto it = posted.find(r.article);
        // Undoes the posting: a book stock of 12 after a surplus of 2 becomes 10, and one of 7
        // after a shortage of 3 becomes 10 as well. This must come before the comparison below, or
        // a posted count would show no difference.
        if (it != posted.end()) r.book -= it->second;
    }
    CountPriceLookup lookup(td, count.warehouse, count.cutoffDate);
    for (const auto& [article, index] : firstRow) {
        ComparisonRow& r = rows[index];
        if (r.price == 0) r.price = lookup.of(article);
        const double counted = countedSum[article];
        // With book 10 and price 200, a count of 12 gives surplus 2 worth 400 and a count of 7
        // gives shortage 3 worth 600. Equal quantities take the second branch and give 0. The
        // article's other rows keep 0 in these fields, so totals over the list count a difference
        // once.
        if (counted > r.book) {
            r.surplus = counted - r.book;
            r.surplusValue = r.surplus * r.price;
        } else {
            r.shortage = r.book - counted;
            r.shortageValue = r.shortage * r.price;
        }
    }
    // The price may have been looked up for the first row only, so it is copied to the article's
    // other rows. Every article has an entry in firstRow by now, so the lookup adds none.
    for (ComparisonRow& r : rows) r.price = rows[firstRow[r.article]].price;
    return rows;
}

void FillComparisonDataset(db::MemDataset& rows, const std::vector<ComparisonRow>& comparison) {
    rows.Close();
    // The fields are added on the first fill only; a later fill finds them and just replaces the
    // rows.
    if (rows.FieldCount() == 0) {
        using db::FieldType;
        rows.AddField("ARUKOD", FieldType::String, 15);
        rows.AddField("BIZONYLAT", FieldType::String, 12);
        rows.AddField("MENNYISEG", FieldType::Float);
        rows.AddField("NEV", FieldType::String, 50);
        rows.AddField("NEV2", FieldType::String, 50);
        rows.AddField("M_EGYSEG", FieldType::String, 10);
        for (const char* name :
             {"ATLAGAR", "ZAROMENNY", "NYITOMENNY", "NYITOERT", "BESZMENNY", "BESZERT",
              "EGYEBMENNY", "EGYEBERT", "ELADMENNY", "ELABE", "NYITOATLAGAR", "KORR_NYITOM",
              "KORR_NYITOERT", "TOBBLET", "HIANY", "TOBBLETFT", "HIANYFT"})
            rows.AddField(name, FieldType::Float);
    }
    rows.EmptyDataSet();
    rows.Open();
    // The values follow the order of the AddField calls, 23 in all. The opening quantity and value
    // go in twice, first as NYITOMENNY and NYITOERT, then as KORR_NYITOM and KORR_NYITOERT.
    for (const ComparisonRow& r : comparison)
        rows.AppendRecord({r.article,      r.ticket,       r.counted,      r.name,
                           r.name2,        r.unit,         r.price,        r.book,
                           r.openingQty,   r.openingValue, r.purchaseQty,  r.purchaseValue,
                           r.otherQty,     r.otherValue,   r.salesQty,     r.costOfSales,
                           r.openingPrice, r.openingQty,   r.openingValue, r.surplus,
                           r.shortage,     r.surplusValue, r.shortageValue});
    rows.First();
}

}  // namespace zerib::stock
