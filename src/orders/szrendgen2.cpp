/*
 * Works out how much of an article to order from its sales since the start of the year, keeps the
 * figures in a work table and can write them out as a temporary document. StockAnalysis::Run fills
 * the table with articles, reads their stock and sales in one statement, passes them to
 * AnalyseArticle and stores the results back. Listing, counting and WriteDocument then work from
 * the table named in table_, so a run or an opened analysis has to come first. last_ keeps the
 * filters of the last committed run, which tells a repeated run from a new one.
 */
#include "orders/szrendgen2.h"

#include <algorithm>
#include <cstdio>

#include "core/altproc.h"
#include "core/bizonylatszam.h"
#include "core/dat.h"
#include "core/docentry.h"
#include "core/worktable.h"
#include "documents/bizfelprice.h"
#include "documents/biztip.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/text/datetimeformat.h"
#include "platform/text/utf8.h"

namespace zerib::orders {

namespace {

constexpr const char* kSzrendgen2ActiveWarehouses =
    "SELECT KOD FROM SZ_RAKTAR WHERE AKTIV='I' ORDER BY KOD";
constexpr const char* kSzrendgen2LocalWarehouses =
    "SELECT KOD FROM SZ_RAKTAR WHERE AKTIV='I' AND HELYI='I' ORDER BY KOD";
constexpr const char* kSzrendgen2GroupsOfMain =
    "Select kod From sz_acsop1 Where CSOPORT = :csoport order by kod";
// The text stops inside the WHERE clause, so Run can append further conditions that start with "
// and ". A pack unit of NULL or 0 is stored as 1. The join on the group drops an article whose
// CSOPORT1 matches no SZ_ACSOP1 row, so such an article is not examined.
constexpr const char* kSzrendgen2FillColumns =
    " (ARUKOD,NEV,NEV2,CS_EGYSEG,M_EGYSEG,CSOP,CS_EGYSEG2,TIZEDES,MINKESZ7,OPTKESZ7,MINKESZLET) "
    "SELECT ARU.KOD, ARU.NEV, ARU.NEV2, IIF(ARU.CS_EGYSEG IS NULL OR ARU.CS_EGYSEG=0, 1, "
    "ARU.CS_EGYSEG), ARU.M_EGYSEG, ARU.CSOPORT1, ARU.CS_EGYSEG2, ARU.TIZEDES, SZ_ACSOP1.MINKESZ7, "
    "SZ_ACSOP1.OPTKESZ7, ARU.MINKESZLET FROM ARU, SZ_ACSOP1 WHERE ARU.CSOPORT1 = SZ_ACSOP1.KOD";
// The consumption of sales and delivery notes (customer returns count back by their stock
// direction) and the stock buckets, read for every row in one statement.
constexpr const char* kSzrendgen2Sales =
    "'EBD','EBK','EBN','EBT','EBS','EEK','EES','VBD','VBK','VBN','VBT','VBS','VEK','VES'";
// KESZLET receives the free stock, on hand less reserved, and the second view condition counts on
// that when it adds and subtracts the orders.
constexpr const char* kSzrendgen2Update =
    "SET KESZLET = :keszlet, V_RENDELT = :v_rendelt, SZ_RENDELT = :sz_rendelt, FOGYAS = "
    ":fogyas, RENDELNI = :rendelni, HETENTE = :hetente, OPTKESZLET = :optkeszlet Where "
    "ARUKOD = :arukod";
constexpr const char* kSzrendgen2ListOrder = " Order By CSOP, ARUKOD";
constexpr const char* kSzrendgen2Header =
    "insert into FORGFEJ (TIPUS, BIZONYLAT, VERZIO, TELJKELT, BIZKELT, BIZTIME, EV, AKTIV, "
    "STORNOJEL, JUZER, TELEPHELY) values (:tipus, :bizonylat, 1, :ma, :ma, :biztime, :ev, 'I', "
    "'N', :juzer, :telephely)";
constexpr const char* kSzrendgen2Line =
    "insert into FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, MENNYISEG, INPUTAR, "
    "ENGEDMENY, NETTOAR, ATLAGAR, AFAKULCS, AFASZORZO, KTSGKOD, KTSGHELY, AKTIV, ARUNEV, ARUNEV2) "
    "values (:tipus, :bizonylat, 1, :tetelsor, :raktar, :arukod, :mennyiseg, :ar, 0, :ar, 0, "
    ":afakulcs, :afaszorzo, '', '', 'I', :arunev, :arunev2)";
constexpr const char* kSzrendgen2DeleteLines =
    "Delete From FORGSOR Where TIPUS = :tipus and BIZONYLAT = :bizonylat and VERZIO = 1";
constexpr const char* kSzrendgen2DeleteHeader =
    "Delete From FORGFEJ Where TIPUS = :tipus and BIZONYLAT = :bizonylat and VERZIO = 1";

std::vector<core::WorkTableColumn> analysisColumns(const core::Td& td) {
    std::vector<core::WorkTableColumn> columns{{"ARUKOD", "T_ARUKOD NOT NULL"},
                                               {"NEV", "varchar(50)"},
                                               {"NEV2", "varchar(50)"},
                                               core::ArticleGroupColumn(td, "CSOP")};
    for (const char* amount : {"MINKESZ7", "OPTKESZ7", "KESZLET", "V_RENDELT", "SZ_RENDELT",
                               "FOGYAS", "HETENTE", "MINKESZLET", "OPTKESZLET", "RENDELNI"})
        columns.push_back({amount, "TORT"});
    columns.insert(columns.end(), {{"M_EGYSEG", "varchar(10)"},
                                   {"CS_EGYSEG", "integer"},
                                   {"CS_EGYSEG2", "integer"},
                                   {"TIZEDES", "varchar(1)"}});
    return columns;
}

std::vector<std::string> codes(core::Td& td, const char* sql) {
    db::Statement s(td.db1, sql);
    std::vector<std::string> out;
    s.open();
    while (s.fetch()) out.push_back(text::trim(s.value(0).asString()));
    s.close();
    return out;
}

// A Sum over no rows is NULL in SQL, so an article without sales or without a KESZLET row reads as
// 0.
double orZero(const db::Value& v) {
    return v.isNull() ? 0.0 : v.asDouble();
}

// The row figures with consumption and buckets over the warehouses bound as :raktar<n>; the
// consumption of stored documents only (a sale still in entry has sold nothing yet).
std::string rowFiguresSql(const std::string& table, std::size_t warehouses) {
    const std::string in = ListPlaceholders("raktar", warehouses);
    // A subquery that finds nothing yields NULL, so the article keeps its row. Run reads the
    // columns by position, 0 to 8, so a new order here has to be followed there. The minus sign
    // makes sales positive: 5 pieces with RKESZLET -1 add 5, a return of 2 with RKESZLET 1 takes 2
    // off, leaving 3.
    return "select T.ARUKOD, T.CS_EGYSEG, T.TIZEDES, T.OPTKESZ7, T.MINKESZLET, "
           "(Select Sum(-FORGSOR.MENNYISEG*FORGFEJ.RKESZLET) From FORGFEJ, FORGSOR Where "
           "FORGSOR.ARUKOD = T.ARUKOD and FORGSOR.RAKTAR in (" +
           in + ") And FORGSOR.AKTIV = 'I' And FORGSOR.TIPUS IN (" + kSzrendgen2Sales +
           ") And FORGFEJ.TIPUS = FORGSOR.TIPUS And FORGFEJ.BIZONYLAT = FORGSOR.BIZONYLAT And "
           "FORGFEJ.VERZIO = FORGSOR.VERZIO And " + core::StoredVersionCondition("FORGFEJ") +
           " And FORGFEJ.TELJKELT >= :teljkelt And FORGFEJ.STORNOJEL = 'N'), "
           "(Select sum(RAKTARON-FOGLALVA) From KESZLET K Where K.ARUKOD = T.ARUKOD and "
           "K.RAKTAR in (" +
           in +
           ")), (Select sum(V_RENDELT) From KESZLET K Where K.ARUKOD = T.ARUKOD and K.RAKTAR in (" +
           in +
           ")), (Select sum(SZ_RENDELT) From KESZLET K Where K.ARUKOD = T.ARUKOD and K.RAKTAR "
           "in (" +
           in + ")) from " + table + " T order by T.ARUKOD";
}

// The first view tests RENDELNI, so it follows the target of the run: after a run to the optimal
// stock it lists rows short of that, not of the minimum. The second counts open orders as settled:
// optimum 10, free 15, customers 2 and suppliers 3 give 16, so the row is listed.
const char* viewCondition(AnalysisView view) {
    return view == AnalysisView::BelowMinimum
               ? " Where RENDELNI > 0"
               : " Where OPTKESZLET < KESZLET - V_RENDELT + SZ_RENDELT";
}

}  // namespace

// Today has to start with a four-digit year, since its first four characters build the start date:
// "2024.06.28" gives "2024.01.01". Run uses that text as the lower limit for sales.
WeekFigures WeekFiguresOf(const std::string& Today) {
    WeekFigures w;
    w.Week = core::WeekNumberOfDate(Today, w.Elapsed);
    w.YearStart = Today.substr(0, 4) + ".01.01";
    return w;
}

std::string WeekCaption(const WeekFigures& Week) {
    char elapsed[32];
    std::snprintf(elapsed, sizeof elapsed, "%.2f", Week.Elapsed);
    return "Aktuális hét: " + std::to_string(Week.Week) + " (" + elapsed + ")";
}

// With 12 sold and 0.25 weeks elapsed, the divisor 1 gives 12 a week, where the bare fraction
// would give 48.
double ConsumptionWeeks(double Elapsed) {
    return std::max(1.0, Elapsed);
}

// With 260 sold in 26 weeks, 3 weeks to keep, 12 free, 5 ordered by customers and 8 from
// suppliers, Weekly is 10, Optimal is 30 and ToOrder is 30 - 12 + 5 - 8 = 15 before packs. A
// surplus gives a negative ToOrder, which is stored as it is and fails the RENDELNI > 0 test of
// the first view.
ArticleFigures AnalyseArticle(const ArticleStock& Stock, double Weeks,
                              const AnalysisOptions& Options) {
    const int decimals = Stock.Decimals ? 3 : 0;
    const double weeks = ConsumptionWeeks(Weeks);
    ArticleFigures f;
    f.Weekly = core::RoundDecimals(3, Stock.Consumption / weeks);
    // Starts from the unrounded quotient: 10 sold in 30 weeks with 6 weeks to keep gives 2, where
    // the rounded 0.333 a week would give 1.998.
    f.Optimal = core::RoundDecimals(decimals, Stock.OptWeeks * Stock.Consumption / weeks);
    const double target = Options.Target == StockTarget::Optimal ? f.Optimal : Stock.MinStock;
    f.ToOrder = core::RoundDecimals(
        decimals, target - Stock.Free + Stock.CustomerOrdered - Stock.SupplierOrdered);
    // Only a real need is rounded to packs: an article at or above its target gets none.
    if (Options.RoundToPacks && f.ToOrder > 0)
        f.ToOrder = static_cast<double>(PackedQuantity(core::RoundHalfAway(f.ToOrder),
                                                       std::max(1, Stock.PackUnit), true,
                                                       Options.OnePackForLess));
    return f;
}

std::vector<std::string> ActiveWarehouses(core::Td& td) {
    return codes(td, kSzrendgen2ActiveWarehouses);
}

std::vector<std::string> ActiveLocalWarehouses(core::Td& td) {
    return codes(td, kSzrendgen2LocalWarehouses);
}

std::vector<std::string> GroupsOfMainGroup(core::Td& td, const std::string& MainGroup) {
    db::Statement s(td.db1, kSzrendgen2GroupsOfMain);
    s.setParam("csoport", MainGroup);
    std::vector<std::string> out;
    s.open();
    while (s.fetch()) out.push_back(text::trim(s.value(0).asString()));
    s.close();
    return out;
}

// The list is split again for each code, so a code given twice in Codes is appended once: "A,B,"
// with B, C, C becomes "A,B,C,". Nothing is put before an appended code, so a non-empty List has
// to end with a comma.
std::string WithListItems(const std::string& List, const std::vector<std::string>& Codes) {
    std::string out = List;
    for (const std::string& code : Codes) {
        const std::vector<std::string> items = ProposalListItems(out);
        if (std::find(items.begin(), items.end(), code) == items.end()) out += code + ",";
    }
    return out;
}

std::string AnalysisDocumentRefusal(AnalysisView View, int Listed) {
    if (Listed <= 0) return "Nincs tételsor";
    if (View == AnalysisView::AboveOptimal)
        return "Optimális készlet felettiből nem kéne rendelni.";
    return {};
}

AnalysisDocument AnalysisDocumentOf(AnalysisDocKind Kind) {
    if (Kind == AnalysisDocKind::StockRequest) return {"MRI", "RKOZIGENY", {}};
    return {"BBR", "SZREND", {}};
}

// The commit comes after both deletes, so a failure at the header does not commit the loss of the
// lines. Version 1 is the one WriteDocument writes; a number that matches nothing deletes nothing
// and raises no error here.
void DeleteTemporaryDocument(core::Td& td, const std::string& DocType, const std::string& Number) {
    db::Transaction tr(td.db1);
    for (const char* sql : {kSzrendgen2DeleteLines, kSzrendgen2DeleteHeader}) {
        db::Statement s(td.db1, sql);
        s.setParam("tipus", DocType);
        s.setParam("bizonylat", Number);
        s.execute();
    }
    tr.commit();
}

StockAnalysis::StockAnalysis(core::Td& td) : td_(td) {}

// Defined here because the header just forward-declares ReportWorkTable, and destroying the
// unique_ptr needs the complete type.
StockAnalysis::~StockAnalysis() = default;

// The work table object is kept for the next run. While table_ is empty ListedCount gives 0, but
// ListSql has no table to name.
void StockAnalysis::Forget() {
    last_.reset();
    table_.clear();
}

// The null test comes first because the name is read through work_. The names differ after Forget
// or while a saved analysis is open, and an empty last_ marks a run that did not complete. The
// week figures are not compared, so a new day alone causes no computation.
bool StockAnalysis::NeedsRun(const AnalysisFilters& Filters) const {
    return !work_ || table_ != work_->Name() || !last_ || !(*last_ == Filters);
}

int StockAnalysis::Run(const AnalysisFilters& Filters, const WeekFigures& Week,
                       const std::function<void(int, int)>& Progress) {
    if (!NeedsRun(Filters)) return -1;
    // The row query needs at least one placeholder in its warehouse lists. Refusing here leaves
    // the rows of the previous run untouched.
    if (Filters.Warehouses.empty()) throw db::DatabaseError("Nincs megadva raktár.");
    // An opened saved analysis stays as it was saved: a new run fills the user's own table.
    if (!work_)
        work_ = std::make_unique<core::ReportWorkTable>(td_, "TMP_",
                                                        core::WorkTableOptions{{"ARUKOD"}, false});
    table_ = work_->Prepare(analysisColumns(td_));
    // Cleared before the rows change and set again after the commit, so a run broken by an
    // exception is computed afresh next time, even with the same filters.
    last_.reset();

    db::Transaction tr(td_.db1);
    std::string fill = std::string("INSERT INTO ") + table_ + kSzrendgen2FillColumns;
    if (!Filters.ArticleFrom.empty()) fill += " and ARU.KOD >= :arutol";
    if (!Filters.ArticleTo.empty()) fill += " and ARU.KOD <= :aruig";
    // No groups means no restriction by group, unlike the warehouses, where an empty list is
    // refused.
    if (!Filters.Groups.empty())
        fill += " and ARU.CSOPORT1 in (" + ListPlaceholders("csoport", Filters.Groups.size()) + ")";
    db::Statement insert(td_.db1, fill);
    if (!Filters.ArticleFrom.empty()) insert.setParam("arutol", Filters.ArticleFrom);
    if (!Filters.ArticleTo.empty()) insert.setParam("aruig", Filters.ArticleTo);
    BindListItems(insert, "csoport", Filters.Groups);
    const int examined = static_cast<int>(insert.execute().rowsAffected());

    struct Row {
        std::string article;
        ArticleStock stock;
    };
    // The rows are collected before the first update, so the cursor is closed by the time the same
    // table changes, and Progress can be given the total.
    std::vector<Row> rows;
    db::Statement read(td_.db1, rowFiguresSql(table_, Filters.Warehouses.size()));
    BindListItems(read, "raktar", Filters.Warehouses);
    read.setParam("teljkelt", Week.YearStart);
    read.open();
    while (read.fetch()) {
        Row r;
        r.article = read.value(0).asString();
        r.stock.PackUnit = read.value(1).isNull() ? 1 : static_cast<int>(read.value(1).asInteger());
        r.stock.Decimals = text::trim(read.value(2).asString()) == "I";
        r.stock.OptWeeks = orZero(read.value(3));
        r.stock.MinStock = orZero(read.value(4));
        r.stock.Consumption = orZero(read.value(5));
        r.stock.Free = orZero(read.value(6));
        r.stock.CustomerOrdered = orZero(read.value(7));
        r.stock.SupplierOrdered = orZero(read.value(8));
        rows.push_back(std::move(r));
    }
    read.close();

    db::Statement update(td_.db1, "UPDATE " + table_ + " " + kSzrendgen2Update);
    int done = 0;
    for (const Row& r : rows) {
        const ArticleFigures f = AnalyseArticle(r.stock, Week.Elapsed, Filters.Options);
        update.setParam("keszlet", r.stock.Free);
        update.setParam("v_rendelt", r.stock.CustomerOrdered);
        update.setParam("sz_rendelt", r.stock.SupplierOrdered);
        update.setParam("fogyas", r.stock.Consumption);
        update.setParam("rendelni", f.ToOrder);
        update.setParam("hetente", f.Weekly);
        update.setParam("optkeszlet", f.Optimal);
        update.setParam("arukod", r.article);
        update.execute();
        // Called inside the open transaction: an exception from the callback skips the commit and
        // leaves last_ empty.
        if (Progress) Progress(++done, static_cast<int>(rows.size()));
    }
    tr.commit();
    last_ = Filters;
    return examined;
}

std::string StockAnalysis::ListSql(AnalysisView View) const {
    return "Select * From " + table_ + viewCondition(View) + kSzrendgen2ListOrder;
}

int StockAnalysis::ListedCount(AnalysisView View) {
    if (table_.empty()) return 0;
    db::Statement s(td_.db1, "select count(*) From " + table_ + viewCondition(View));
    s.open();
    // A count(*) without grouping returns one row even for an empty table, so the fetch is not
    // tested.
    s.fetch();
    const int count = static_cast<int>(s.value(0).asInteger());
    s.close();
    return count;
}

SaveOutcome StockAnalysis::Save(const std::string& Name) {
    return SaveWorkTableByName(td_, table_, Name, "");
}

// Once table_ names another table than the user's own, NeedsRun is true, and the next Run goes
// back to the work table even with unchanged filters.
OpenOutcome StockAnalysis::Open(const std::string& Name) {
    std::string supplier;
    return OpenSavedWorkTable(td_, Name, table_, supplier);
}

// The price rule of the type is read before the transaction starts. The commit comes after the
// last line, so an exception on the way leaves no half document committed.
AnalysisDocument StockAnalysis::WriteDocument(AnalysisDocKind Kind) {
    AnalysisDocument doc = AnalysisDocumentOf(Kind);
    // The type's default price column; a type naming none is priced as the entry form
    // prices it (purchase price for a supplier type).
    documents::DocType type;
    {
        db::Query q(td_.db1);
        q.SQL().Assign({documents::kSelectDocType});
        type = documents::ReadDocType(q, doc.DocType);
        q.Close();
    }
    const std::string priceColumn = documents::PriceColumn(type);
    const std::string today = core::TodayText();

    db::Transaction tr(td_.db1);
    const std::string drawn = core::DrawTempDocNumber(td_);
    if (drawn == core::NoDocNumber) {
        doc.Number = std::string(core::NoDocNumber);
        return doc;
    }
    // Header and lines have to carry this same text, as DeleteTemporaryDocument finds both by it.
    doc.Number = core::TempDocNumberShown(drawn);
    db::Statement header(td_.db1, kSzrendgen2Header);
    header.setParam("tipus", doc.DocType);
    header.setParam("bizonylat", doc.Number);
    header.setParam("ma", today);
    header.setParam("biztime", text::formatDateTime("hh:nn:ss", text::now()));
    header.setParam("ev", td_.WorkingYear);
    header.setParam("juzer", td_.LoginUserCode);
    header.setParam("telephely", td_.SiteCode);
    header.execute();

    documents::PriceQueries prices(td_);
    ArticleVatReader vat(td_);
    db::Statement line(td_.db1, kSzrendgen2Line);
    // Uses the RENDELNI > 0 condition whichever view is on screen, so no line gets a zero,
    // negative or NULL quantity. The list order decides the line numbers.
    db::Statement rows(td_.db1, "select ARUKOD, NEV, NEV2, RENDELNI From " + table_ +
                                    viewCondition(AnalysisView::BelowMinimum) +
                                    kSzrendgen2ListOrder);
    int item = 0;
    rows.open();
    while (rows.fetch()) {
        const std::string article = rows.value(0).asString();
        documents::PriceRequest r;
        r.DocType = doc.DocType;
        r.PriceColumn = priceColumn;
        r.ArticleCode = article;
        // The line is priced and written for the user's own warehouse, not for the warehouses
        // analysed.
        r.LineWarehouse = td_.UserWarehouse;
        r.Date = today;
        r.Currency = "HUF";
        r.Rate = 1;
        r.supplierType = type.supplierSide();
        const double price = documents::LookupPrice(td_, prices, {}, r);
        const ArticleVat articleVat = vat.Of(article);
        line.setParam("tipus", doc.DocType);
        line.setParam("bizonylat", doc.Number);
        // Lines are numbered 10, 20, 30, which leaves room between neighbours.
        line.setParam("tetelsor", item += 10);
        line.setParam("raktar", td_.UserWarehouse);
        line.setParam("arukod", article);
        line.setParam("mennyiseg", rows.value(3).asDouble());
        line.setParam("ar", price);
        line.setParam("afakulcs", articleVat.Code);
        line.setParam("afaszorzo", articleVat.Rate);
        line.setParam("arunev", rows.value(1));
        line.setParam("arunev2", rows.value(2));
        line.execute();
    }
    rows.close();
    tr.commit();
    return doc;
}

}  // namespace zerib::orders
