/*
 * Computes opening stock, purchases, sales, closing stock and a settlement price for the articles
 * of one warehouse, and turns the sold quantities into a stored document. ComputeErtjel fills a
 * work table, sums the movements before and within the period for each article and writes the
 * results back to its row. ErtjelResultLines then builds the select over that table and
 * ReadErtjelRows reads it. MakeErtjelFiles passes those rows to WriteErtjelDocument and afterwards
 * to the partner export. The steps depend on each other in this order, because the work table
 * carries the figures between them.
 */
#include "reports/ertjel.h"

#include "core/sqlinparams.h"

#include <chrono>
#include <utility>

#include "core/altproc.h"
#include "core/bizonylatszam.h"
#include "core/codetables.h"
#include "core/dat.h"
#include "core/docentry.h"
#include "documents/docexchange.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/text/datetimeformat.h"
#include "platform/text/utf8.h"

namespace zerib::reports {

namespace {

constexpr const char* kertjel_linked = "select KOD from SZ_RAKTAR where HALMOZNI = :raktar";

// The stock rows of the warehouse itself; both quantities start at the year's opening base.
constexpr const char* kertjel_fill =
    "Select KESZLET.RAKTAR, KESZLET.ARUKOD, ARU.NEV, ARU.NEV2,"
    " COALESCE(KESZLET.BIZONYITO, 0)+COALESCE(KESZLET.NYITOMENNY, 0),"
    " COALESCE(KESZLET.BIZONYITO, 0)+COALESCE(KESZLET.NYITOMENNY, 0),"
    " KESZLET.ATLAGAR, 0.0, 0.0, 0.0, 0.0, 0.0, ARU.AFAKULCS, SZ_ADO.ERTEK"
    " From KESZLET, ARU, SZ_ADO"
    " Where KESZLET.ARUKOD = ARU.KOD and KESZLET.RAKTAR = :raktar AND SZ_ADO.KOD = ARU.AFAKULCS";

// Movement totals of one article by type and stock direction; only the version in force of a
// stored document counts (a document still in entry, at this desk or another, counts nowhere).
constexpr const char* kertjel_movements =
    "Select SUM(FORGSOR.MENNYISEG) SUMDB, SUM(FORGSOR.MENNYISEG*FORGSOR.NETTOAR) SUMERT,"
    " FORGSOR.TIPUS, FORGFEJ.KESZLIRANY, SZ_BIZTIP.VEVOI, SZ_BIZTIP.SZALLITOI,"
    " SZ_BIZTIP.EGYEB, SZ_BIZTIP.KONYVELNI"
    " From FORGSOR, FORGFEJ, SZ_BIZTIP Where FORGSOR.ARUKOD = :arukod";
// Kept apart from the first half because the warehouse list, whose length varies, is inserted
// between them, and Group by must come last. The test KESZLIRANY<>0 also keeps out the documents
// written by kertjel_header, which stores 0 there.
const std::string kertjel_movementsRest =
    " AND FORGSOR.AKTIV='I' and FORGFEJ.TIPUS = FORGSOR.TIPUS"
    " and FORGFEJ.BIZONYLAT = FORGSOR.BIZONYLAT and FORGFEJ.VERZIO = FORGSOR.VERZIO"
    " AND " + core::StoredVersionCondition("FORGFEJ") +
    " and FORGFEJ.STORNOJEL='N' and FORGFEJ.KESZLIRANY<>0"
    " and FORGFEJ.BIZKELT >= :datumtol and FORGFEJ.BIZKELT <= :datumig"
    " and SZ_BIZTIP.KOD = FORGFEJ.TIPUS"
    " Group by FORGSOR.TIPUS, FORGFEJ.KESZLIRANY, SZ_BIZTIP.VEVOI, SZ_BIZTIP.SZALLITOI,"
    " SZ_BIZTIP.EGYEB, SZ_BIZTIP.KONYVELNI";

// Newest price first, so the first row fetched is the one valid on the given date.
constexpr const char* kertjel_latestPurchasePrice =
    "Select BESZAR From AR Where ARUKOD = :arukod And MIKORTOL <= :mikortol"
    " Order By MIKORTOL desc";

// The literals store version 1, active and not cancelled. KESZLIRANY 0 keeps the document out of
// the movement totals of later runs.
constexpr const char* kertjel_header =
    "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, KESZLIRANY, TELJKELT,"
    " SZAMLAKELT, FIZHATIDO, FIZMOD, DEVIZANEM, ENGEDSZAZ2, SZAMLASZAM, HELYESBITO, ALAPBIZSZ,"
    " UGYFELKOD) VALUES (:tipus, :bizonylat, 1, 'I', 'N', 0, :teljkelt, :szamlakelt,"
    " :fizhatido, '', 'HUF', 0, '', '', '', :ugyfelkod)";

// The parameter :ar fills both INPUTAR and NETTOAR: no discount is given, so the entered and the
// net price are the same.
constexpr const char* kertjel_line =
    "INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, ARUKOD, MENNYISEG, INPUTAR,"
    " ENGEDMENY, ENGERT, NETTOAR, AFASZORZO, AFAKULCS) VALUES (:tipus, :bizonylat, 1,"
    " :tetelsor, :arukod, :mennyiseg, :ar, 0, 0, :ar, :afaszorzo, :afakulcs)";

// The warehouses whose movements the run sums.
std::vector<std::string> movementWarehouses(const ErtjelFilter& filter) {
    // The warehouse's own code always comes first, so the list is never empty and the IN condition
    // built from it has at least one element. Linked warehouses add movements only; the stock rows
    // and the opening base come from the filter's warehouse.
    std::vector<std::string> codes{text::trim(filter.Warehouse)};
    if (filter.Accumulate)
        for (std::string& c : core::CommaListItems(filter.Linked)) codes.push_back(std::move(c));
    return codes;
}

bool isOneOf(const std::string& type, std::initializer_list<const char*> types) {
    for (const char* t : types)
        if (type == t) return true;
    return false;
}

// Totals of one date range for one article. The Bbb fields gather quantity and value of type BBB
// for an average price, and Empty does not look at them.
struct PassSums {
    double Purchase = 0, Sales = 0, Other = 0;
    double BbbQuantity = 0, BbbValue = 0;
    bool Empty() const { return Purchase == 0 && Sales == 0 && Other == 0; }
};

// One pass of the movement totals over a date range, classed into purchases and sales.
// Transfers and other changes count in the opening pass always, in the period only when
// they are asked for.
PassSums movementPass(db::Statement& q, const std::string& article, const std::string& from,
                      const std::string& to, bool otherCounts) {
    PassSums sums;
    // Only the article and the dates change between passes. The warehouse parameters are bound
    // once by ComputeErtjel and stay in force for every call.
    q.setParam("arukod", article);
    q.setParam("datumtol", from);
    q.setParam("datumig", to);
    q.open();
    while (q.fetch()) {
        const std::string type = text::trim(q.value("TIPUS").asString());
        const double direction = q.value("KESZLIRANY").asDouble();
        const double quantity = q.value("SUMDB").asDouble();
        const auto flag = [&](const char* name) { return q.value(name).asString() == "I"; };
        const bool booked = flag("KONYVELNI");
        // The first matching branch takes the row, and a row that matches none changes no stock
        // figure. The signs make returns reduce their own side: a sale of 5 with direction -1 adds
        // 5 to Sales, a customer return of 2 with direction 1 takes 2 off, leaving 3.
        if (flag("VEVOI") && booked) {
            sums.Sales += -direction * quantity;
        } else if (otherCounts && isOneOf(type, {"ME-", "MR-"})) {
            sums.Sales += -direction * quantity;
        } else if ((flag("SZALLITOI") && booked) || isOneOf(type, {"BBB", "SBB", "BBS", "SBS"}) ||
                   (otherCounts && isOneOf(type, {"MR+", "ME+"}))) {
            sums.Purchase += direction * quantity;
        }
        // Stands outside the branches because it serves the price, not the stock. SUMERT is
        // quantity times net price, so 10 pieces at 100 and 30 at 120 give 4600 over 40, an
        // average of 115.
        if (type == "BBB") {
            sums.BbbQuantity += quantity;
            sums.BbbValue += q.value("SUMERT").asDouble();
        }
    }
    return sums;
}

// Returns 0 when the article has no price valid by the date. This is the one settlement price that
// is rounded; the averages used in ComputeErtjel are taken as they are.
double latestPurchasePrice(db::Statement& q, const std::string& article, const std::string& date) {
    q.setParam("arukod", article);
    q.setParam("mikortol", date);
    q.open();
    double price = 0;
    if (q.fetch()) price = q.value("BESZAR").asDouble();
    q.close();
    return static_cast<double>(core::RoundHalfAway(price));
}

}  // namespace

std::optional<ConsignmentWarehouse> FindConsignmentWarehouse(core::Td& td,
                                                             const std::string& code) {
    // A successful CodeExists leaves the found row in the shared query td.q_szotvan, from which
    // the fields below are read. No other lookup through that query may come between.
    if (!core::CodeExists(td, text::trim(code), "SZ_RAKTAR", "KOD", false)) return std::nullopt;
    ConsignmentWarehouse w;
    w.Code = td.q_szotvan.FieldByName("KOD").AsString();
    w.Name = td.q_szotvan.FieldByName("NEV").AsString();
    w.Supplier = td.q_szotvan.FieldByName("UGYFELKOD").AsString();
    w.Linked = LinkedWarehouses(td, w.Code);
    return w;
}

// Both the searched code and the found codes are trimmed, and the comma after each one gives the
// list form that movementWarehouses splits again.
std::string LinkedWarehouses(core::Td& td, const std::string& code) {
    db::Statement q(td.db1, kertjel_linked);
    q.setParam("raktar", text::trim(code));
    q.open();
    std::string linked;
    while (q.fetch()) linked += text::trim(q.value("KOD").asString()) + ",";
    return linked;
}

// With accumulation on and no linked warehouse the caption is empty; the fixed text appears only
// when accumulation is off.
std::string LinkedWarehousesCaption(const std::string& linked, bool accumulate) {
    return accumulate ? linked : kErtjelNoAccumulation;
}

// The from-date is tested first, so it is the one reported when both are bad. ErtjelPrePeriod cuts
// and converts the from-date without a check of its own and needs one that passed here.
ErtjelDateFault ErtjelDateCheck(const ErtjelFilter& filter) {
    if (!core::IsValidDateText(filter.DateFrom, false)) return ErtjelDateFault::From;
    if (!core::IsValidDateText(filter.DateTo, false)) return ErtjelDateFault::To;
    return ErtjelDateFault::None;
}

// For 2024.03.01 this gives 2024.01.01 to 2024.02.29. For 1 January the end falls before the start
// (2024.01.01 to 2023.12.31), so no movement matches and the opening is the year's base alone.
ErtjelRange ErtjelPrePeriod(const std::string& dateFrom) {
    using namespace std::chrono;
    const sys_days from{core::DotDateToDate(dateFrom)};
    return {dateFrom.substr(0, 5) + "01.01",
            text::formatDateTime("yyyy.mm.dd", year_month_day{from - days{1}})};
}

// NonZeroOnly and SoldOnly are left out on purpose of the recomputation: they only change the
// select of ErtjelResultLines, and the computed rows stay valid.
ReportRunValues ErtjelRunValues(const ErtjelFilter& f) {
    ReportRunValues v;
    v.Filters = {{"e_raktar", f.Warehouse},
                 {"e_acsop", f.Groups},
                 {"e_datumtol", f.DateFrom},
                 {"e_datumig", f.DateTo},
                 {"e_arutol", f.ArticleFrom},
                 {"e_aruig", f.ArticleTo},
                 {"cb_halmoz", f.Accumulate ? "I" : "N"},
                 {"cb_nixegyeb", f.LeaveOutOther ? "I" : "N"}};
    return v;
}

std::string ErtjelWarehouseCaption(const ErtjelFilter& filter) {
    return text::trim(filter.Warehouse) + (filter.Accumulate ? " + kapcsolt" : "");
}

// The sequence must match the select list of kertjel_fill, which has no column aliases: the fifth
// and sixth values are the two copies of the opening base, and the last two the VAT key and its
// rate. Types taken from ARU follow the source table.
std::vector<core::WorkTableColumn> ErtjelColumns(core::Td& td) {
    // Quantities and prices in the schema's double-precision domain.
    const auto tort = [](const char* name) { return core::WorkTableColumn{name, "TORT"}; };
    return {{"RAKTAR", "VARCHAR(3) NOT NULL"},
            {"ARUKOD", core::SourceColumn(td, "ARU", "KOD").Type + " NOT NULL"},
            core::SourceColumn(td, "ARU", "NEV"),
            core::SourceColumn(td, "ARU", "NEV2"),
            tort("NYITOMENNY"),
            tort("ZAROMENNY"),
            tort("ATLAGAR"),
            tort("BESZMENNY"),
            tort("ELADMENNY"),
            tort("EGYEBMENNY"),
            tort("ELADERT"),
            tort("ELSZAR"),
            core::SourceColumn(td, "ARU", "AFAKULCS"),
            tort("AFASZORZO")};
}

// The same pair identifies the row in the update of ComputeErtjel, so each update reaches one row.
core::WorkTableOptions ErtjelTableOptions() {
    core::WorkTableOptions o;
    o.Key = {"ARUKOD", "RAKTAR"};
    return o;
}

// Works in three stages: fill the table from the stock rows, read the articles into memory, then
// compute and update them one by one. The table must already be prepared with the columns of
// ErtjelColumns.
int ComputeErtjel(core::Td& td, core::ReportWorkTable& table, const ErtjelFilter& filter,
                  const std::function<void()>& step) {
    const std::string name = table.Name();
    std::string fill = kertjel_fill;
    std::vector<std::pair<std::string, db::Value>> params{{"raktar", text::trim(filter.Warehouse)}};
    // Each optional condition adds its text and its parameter together, so the two always match;
    // an empty limit adds neither.
    if (!text::trim(filter.ArticleFrom).empty()) {
        fill += " and KESZLET.ARUKOD >= :arutol";
        params.emplace_back("arutol", text::trim(filter.ArticleFrom));
    }
    if (!text::trim(filter.ArticleTo).empty()) {
        fill += " and KESZLET.ARUKOD <= :aruig";
        params.emplace_back("aruig", text::trim(filter.ArticleTo));
    }
    const std::vector<std::string> groups = core::CommaListItems(filter.Groups);
    if (!groups.empty()) {
        fill += " and ARU.CSOPORT1" + core::InParamList("csop", groups.size());
        // InParamList numbers its parameters from 0 after the given prefix, and these names have
        // to follow it: csop0, csop1 and so on.
        for (std::size_t i = 0; i < groups.size(); ++i)
            params.emplace_back("csop" + std::to_string(i), groups[i]);
    }
    table.Fill(fill, params);

    struct Article {
        std::string Code;
        double Base = 0, Atlagar = 0;
    };
    // Read completely before the loop, so that no select on the work table is still open while its
    // rows are updated. Base is the year's opening base that the fill put into NYITOMENNY.
    std::vector<Article> articles;
    {
        db::Statement rows(td.db1, "Select ARUKOD, NYITOMENNY, ATLAGAR From " + name);
        rows.open();
        while (rows.fetch())
            articles.push_back({rows.value("ARUKOD").asString(),
                                rows.value("NYITOMENNY").asDouble(),
                                rows.value("ATLAGAR").asDouble()});
    }

    // The three statements below are created once and executed again for each article with new
    // parameters.
    const std::vector<std::string> warehouses = movementWarehouses(filter);
    db::Statement moves(td.db1, std::string(kertjel_movements) + " and FORGSOR.RAKTAR" +
                                    core::InParamList("raktar", warehouses.size()) +
                                    kertjel_movementsRest);
    core::BindInParams(moves, "raktar", warehouses);
    db::Statement purchasePrice(td.db1, kertjel_latestPurchasePrice);
    db::Statement update(
        td.db1, "UPDATE " + name +
                    " Set NYITOMENNY = :nyitomenny, BESZMENNY = :beszmenny,"
                    " ELADMENNY = :eladmenny, EGYEBMENNY = :egyebmenny, ZAROMENNY = :zaromenny,"
                    " ELADERT = :eladert, ELSZAR = :elszar Where ARUKOD = :arukod and"
                    " RAKTAR = :raktar");
    const ErtjelRange before = ErtjelPrePeriod(filter.DateFrom);

    for (const Article& a : articles) {
        // Transfers and other changes always count here, whatever LeaveOutOther says, because they
        // did alter the stock the period starts with.
        const PassSums pre = movementPass(moves, a.Code, before.From, before.To, true);
        // With a base of 20, earlier purchases of 30 and earlier sales of 15, the opening is 35.
        const double opening = a.Base + pre.Purchase - pre.Sales + pre.Other;
        double price = 0;
        // The average from before the period applies only if stock was left over at its start.
        if (pre.BbbQuantity != 0 && opening != 0) price = pre.BbbValue / pre.BbbQuantity;
        const PassSums in =
            movementPass(moves, a.Code, filter.DateFrom, filter.DateTo, !filter.LeaveOutOther);
        // Continuing from an opening of 35, purchases of 10 and sales of 12 leave 33.
        const double closing = opening + in.Purchase - in.Sales + in.Other;
        // An article without opening and movement still gets its computed row: the year's
        // opening base of an article sold out before the period is no stock of the period.
        if (!(opening == 0 && in.Empty())) {
            // The price is picked in a fixed order: the BBB average of the period, the one from
            // before it, the stored average price, and last the newest purchase price up to the
            // to-date. A zero at one stage passes on to the next. An average of 115 with 12 sold
            // gives a sales value of 1380.
            if (in.BbbQuantity != 0) price = in.BbbValue / in.BbbQuantity;
            if (price == 0)
                price = a.Atlagar != 0 ? a.Atlagar
                                       : latestPurchasePrice(purchasePrice, a.Code, filter.DateTo);
        }
        // Replaces the year's base in NYITOMENNY with the opening of the period. The same column
        // is the input of the computation, so the table has to be filled afresh before another
        // run.
        update.setParam("nyitomenny", opening);
        update.setParam("beszmenny", in.Purchase);
        update.setParam("eladmenny", in.Sales);
        update.setParam("egyebmenny", in.Other);
        update.setParam("zaromenny", closing);
        update.setParam("eladert", in.Sales * price);
        update.setParam("elszar", price);
        update.setParam("arukod", a.Code);
        // The row belongs to the filter's own warehouse even when the movements of linked ones
        // were added in.
        update.setParam("raktar", text::trim(filter.Warehouse));
        update.execute();
        if (step) step();
    }
    return static_cast<int>(articles.size());
}

std::vector<std::string> ErtjelResultLines(const std::string& table, const ErtjelFilter& filter) {
    std::vector<std::string> lines{"Select * From " + table};
    // The first condition used starts with WHERE and turns the prefix into AND for the next, so
    // either box works alone. With both off, only the select and the order remain.
    std::string prefix = "WHERE ";
    // ZAROMENNY needs no test of its own: it is computed from these four and is zero when they all
    // are.
    if (filter.NonZeroOnly) {
        lines.push_back(prefix +
                        "(NYITOMENNY<>0 or BESZMENNY<>0 or ELADMENNY<>0 or EGYEBMENNY<>0)");
        prefix = "AND ";
    }
    if (filter.SoldOnly) lines.push_back(prefix + " ELADMENNY<>0");
    lines.push_back("Order By ARUKOD");
    return lines;
}

std::vector<ErtjelRow> ReadErtjelRows(core::Td& td, const std::vector<std::string>& resultLines) {
    std::string sql;
    // The line break keeps the last word of one line from running into the first of the next.
    for (const std::string& l : resultLines) sql += l + "\n";
    db::Statement q(td.db1, sql);
    q.open();
    std::vector<ErtjelRow> rows;
    while (q.fetch())
        rows.push_back({q.value("ARUKOD").asString(), q.value("ELADMENNY").asDouble(),
                        q.value("ELSZAR").asDouble(), q.value("AFAKULCS").asString(),
                        q.value("AFASZORZO").asDouble()});
    return rows;
}

std::string WriteErtjelDocument(core::Td& td, const ErtjelFilter& filter,
                                const std::string& supplier, const std::vector<ErtjelRow>& rows,
                                const std::function<void()>& step) {
    // Opened before the number is drawn, so that number, header and lines are committed together
    // or not at all.
    db::Transaction unit(td.db1);
    int counter = 0;
    const std::string number =
        core::NextDocNumber(td, kErtjelCounter, kErtjelDocType, counter, false, true, false, 0);
    // Leaves before the first insert and without a commit; the empty text tells the caller that no
    // document exists.
    if (number == core::NoDocNumber) return {};
    db::Statement header(td.db1, kertjel_header);
    header.setParam("tipus", kErtjelDocType);
    header.setParam("bizonylat", number);
    // The period is stored in the header's date fields: its end as TELJKELT and its start as
    // FIZHATIDO, while SZAMLAKELT takes today's date.
    header.setParam("teljkelt", filter.DateTo);
    header.setParam("szamlakelt", core::TodayText());
    header.setParam("fizhatido", filter.DateFrom);
    header.setParam("ugyfelkod", text::trim(supplier));
    header.execute();
    db::Statement line(td.db1, kertjel_line);
    int count = 0;
    for (const ErtjelRow& r : rows) {
        // Rows with zero or negative net sales get no line. The count rises only inside this
        // branch, so the line numbers have no gaps: if the second of three rows is skipped, the
        // others get 10 and 20.
        if (r.Eladmenny > 0) {
            ++count;
            line.setParam("tipus", kErtjelDocType);
            line.setParam("bizonylat", number);
            line.setParam("tetelsor", 10 * count);
            line.setParam("arukod", r.Arukod);
            line.setParam("mennyiseg", r.Eladmenny);
            line.setParam("ar", r.Elszar);
            line.setParam("afaszorzo", r.Afaszorzo);
            line.setParam("afakulcs", r.Afakulcs);
            line.execute();
        }
        // Runs for skipped rows too, so the number of steps equals the number of rows.
        if (step) step();
    }
    unit.commit();
    return number;
}

std::string MakeErtjelFiles(core::Td& td, const ErtjelFilter& filter, const std::string& supplier,
                            const std::vector<ErtjelRow>& rows, int mode,
                            const std::function<void()>& step) {
    // Both checks come before WriteErtjelDocument, so a refused run draws no number.
    if (rows.empty()) return kErtjelNoSales;
    if (text::trim(supplier).empty()) return kErtjelNoSupplier;
    // The transaction is finished when this returns, so the export finds a committed document. The
    // version 1 passed to it is the one kertjel_header writes.
    const std::string number = WriteErtjelDocument(td, filter, supplier, rows, step);
    // Without a number nothing was written; the partner export reports the missing document.
    documents::ExportDocumentForPartner(td, kErtjelDocType, number, 1, mode, false);
    return {};
}

}  // namespace zerib::reports
