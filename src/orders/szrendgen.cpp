/*
 * Builds a purchase proposal in a work table and turns it into a stored document.
 * ProposalWorksheet::Compute fills the table with one SQL selection, then works out a whole-number
 * quantity per article and deletes the rows that need nothing. The rows can then be corrected,
 * saved under a name or reopened, and Complete copies those with a positive RENDELNI into FORGFEJ
 * and Forgsor. The name in table_ ties these steps together, so Compute or Open has to succeed
 * before the methods that edit, save or complete. The free functions supply the list, supplier,
 * warehouse and VAT lookups, and SessionTempTables in core::Td records which work tables the
 * logout drops.
 */
#include "orders/szrendgen.h"

#include <algorithm>
#include <cmath>
#include <regex>

#include "core/altproc.h"
#include "core/amounts.h"
#include "core/bizonylatszam.h"
#include "core/dat.h"
#include "core/sqlname.h"
#include "core/usermessage.h"
#include "core/worktable.h"
#include "documents/bizfelprice.h"
#include "documents/bizfellines.h"
#include "documents/biztip.h"
#include "documents/dat2.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/text/datetimeformat.h"
#include "platform/text/utf8.h"

namespace zerib::orders {

namespace {

constexpr const char* kSzrendgenSupplier =
    "select KOD, NEV, IRSZAM, VAROS, UTCA, KOZTER, KOZJEL, HSZ from UGYFEL where KOD = :kod";
// The same named parameter stands in three places, so one setParam call covers the three supplier
// columns.
constexpr const char* kSzrendgenGroupsOfSupplier =
    "Select kod From sz_acsop1 Where szallito1= :szallito or szallito2= :szallito or "
    "szallito3= :szallito order by kod";
constexpr const char* kSzrendgenFirstSupplier = "Select szallito1 From sz_acsop1 Where KOD = :kod";
constexpr const char* kSzrendgenArticleGroup = "select CSOPORT1 from ARU where KOD = :kod";
constexpr const char* kSzrendgenSuppliersOnly = "where szallito='I'";
constexpr const char* kSzrendgenLocalWarehouses =
    "Select KOD From SZ_RAKTAR Where HELYI='I' order by KOD";
constexpr const char* kSzrendgenWarehouseLocal = "Select HELYI From SZ_RAKTAR Where KOD = :kod";
// Serves two callers: saving asks just whether a row exists, opening reads the table name and
// supplier by column position, so their order matters.
constexpr const char* kSzrendgenSavedByName =
    "select TMPNAME, UGYFELKOD from tmp_tablak where nev = :nev";
constexpr const char* kSzrendgenSave =
    "Insert Into Tmp_tablak (TMPNAME, NEV, UGYFELKOD) Values (:tmpname, :nev, :ugyfelkod)";
constexpr const char* kSzrendgenForgetSaved = "Delete From Tmp_tablak Where TMPNAME = :tmpname";
constexpr const char* kSzrendgenTableExists =
    "select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = :name";
// An inner join: an article whose afakulcs has no match in SZ_ADO gives no row at all, rather than
// a code without a rate.
constexpr const char* kSzrendgenVat =
    "Select Aru.Afakulcs, Sz_Ado.Ertek From Aru, Sz_Ado Where Aru.Kod = :kod and "
    "aru.afakulcs=sz_ado.kod";
// The amounts start as literal zeros, because the lines they are summed from do not exist yet;
// Complete has them recalculated after the last line. :bizonylat also fills RENDELESSZ, and :ma
// fills both TELJKELT and BIZKELT.
constexpr const char* kSzrendgenHeader =
    "insert into FORGFEJ (TIPUS, BIZONYLAT, VERZIO, RENDELESSZ, TELJKELT, BIZKELT, BIZTIME, EV, "
    "AKTIV, UGYFELKOD, UGYFELNEV, UGYFELIRSZ, UGYFELVARO, UGYFELUTCA, RAKTAR, EREDET, VERSION, "
    "STORNOJEL, NETTOERT, NETTOFT, BRUTTO, BRUTTOFT, JUZER, TELEPHELY, RKESZLET, DEFAULT_AR, "
    "DEVIZANEM, ARFOLYAM, KEREKINPUT, KEREKNETTO) values (:tipus, :bizonylat, 1, :bizonylat, "
    ":ma, :ma, :biztime, :ev, 'I', :ugyfelkod, :ugyfelnev, :ugyfelirsz, :ugyfelvaro, :ugyfelutca, "
    ":raktar, 'GEN', :version, 'N', 0, 0, 0, 0, :juzer, :telephely, :rkeszlet, :default_ar, "
    ":devizanem, :arfolyam, :kerekinput, :kereknetto)";
// ENGEDMENY and ATLAGAR are stored as literal zeros, and VERZIO is fixed at 1 here as in the
// header, which keeps the lines attached to the header's version.
constexpr const char* kSzrendgenLine =
    "insert into Forgsor (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, MENNYISEG, INPUTAR, "
    "ENGEDMENY, NETTOAR, ATLAGAR, AFAKULCS, AFASZORZO, AKTIV, ARUNEV, ARUNEV2, NETTO, AFA, "
    "BRUTTO) values (:tipus, :bizonylat, 1, :tetelsor, :raktar, :arukod, :mennyiseg, :inputar, "
    "0, :nettoar, 0, :afakulcs, :afaszorzo, 'I', :arunev, :arunev2, :netto, :afa, :brutto)";

// The work table: article code and amounts in the schema's own domains.
std::vector<core::WorkTableColumn> worksheetColumns() {
    // RENDELNI and RENDELT are not filled by the selection and stay null until Compute updates
    // them. The names are repeated as text in selectionSql, Compute, SetQuantity and Complete, so
    // a renamed column has to change in each of those.
    return {{"ARUKOD", "T_ARUKOD NOT NULL"},
            {"NEV", "varchar(50)"},
            {"NEV2", "varchar(50)"},
            {"CSOPORT1", "varchar(3)"},
            {"CS_EGYSEG", "integer"},
            {"CS_EGYSEG2", "integer"},
            {"M_EGYSEG", "varchar(10)"},
            {"MINKESZLET", "TORT"},
            {"V_RENDELT", "TORT"},
            {"SZ_RENDELT", "TORT"},
            {"RAKTARON", "TORT"},
            {"FOGLALVA", "TORT"},
            {"KESZLET", "TORT"},
            {"RENDELNI", "TORT"},
            {"RENDELT", "TORT"}};
}

// A table name read back from TMP_TABLAK is used only when it is one the program made.
bool looksLikeWorkTable(const std::string& name) {
    // A table name cannot be bound as a parameter and goes into the SQL text, hence the strict
    // pattern. regex_match has to cover the whole string: "TMP_" alone fails because at least one
    // more character is needed, and so does a name with a blank or in lower case.
    static const std::regex own("TMP_[A-Za-z0-9_]+");
    return std::regex_match(name, own);
}

// Turns an amount into a whole number: 2.5 becomes 2, 3.5 becomes 4, and -2.5 becomes -2.
std::int64_t wholeBucket(double value) {
    // The default rounding mode takes a half to the even neighbour.
    return static_cast<std::int64_t>(std::nearbyint(value));
}

// Runs a statement whose parameters are already bound and collects its first column, trimmed. No
// rows give an empty vector; a row with a blank value still gives an empty string, so the callers
// can tell the two apart.
std::vector<std::string> firstColumn(db::Statement& s) {
    std::vector<std::string> out;
    s.open();
    while (s.fetch()) out.push_back(text::trim(s.value(0).asString()));
    s.close();
    return out;
}

// The selection with its need level and HAVING rule; groups and warehouses bound one by one.
std::string selectionSql(const core::Td& td, const std::string& table, const ProposalInput& in) {
    // The minimum comes either from the stock rows, summed over the counted warehouses, or from
    // the article itself. This choice affects the select list, the inner select, the filter and
    // the grouping below, and those four places must agree.
    const bool perWarehouseMin = td.HasMinStock;
    const std::string minStock = perWarehouseMin ? "SUM(K.MINKESZLET)" : "ARU.MINKESZLET";
    // The level the expected stock must fall below. It stays 0 for CustomerOrders, is the minimum
    // for FillToMinimum, and for Always is the minimum but never below 0.
    std::string level = "0";
    if (in.Need == ProposalNeed::FillToMinimum) level = minStock;
    if (in.Need == ProposalNeed::Always) level = "MaxValue(0," + minStock + ")";
    // Pack units that are null or 0 are read as 1, so later rounding never divides by 0. The
    // warehouse filter sits inside the joined subselect rather than in the outer Where, where it
    // would also test the joined columns of articles that have no stock row.
    std::string sql =
        "INSERT INTO " + table +
        " (ARUKOD,NEV,NEV2,CSOPORT1,CS_EGYSEG,CS_EGYSEG2,M_EGYSEG,MINKESZLET,V_RENDELT,"
        "SZ_RENDELT,RAKTARON,FOGLALVA,KESZLET) Select ARU.KOD,ARU.NEV,ARU.NEV2,ARU.CSOPORT1,"
        "IIF(ARU.CS_EGYSEG IS NULL OR ARU.CS_EGYSEG=0,1,ARU.CS_EGYSEG) CS_EGYSEG,"
        "IIF(ARU.CS_EGYSEG2 IS NULL OR ARU.CS_EGYSEG2=0,1,ARU.CS_EGYSEG2) "
        "CS_EGYSEG2,ARU.M_EGYSEG," +
        minStock +
        " MINKESZLET,SUM(K.V_RENDELT) V_RENDELT,SUM(K.SZ_RENDELT) SZ_RENDELT,"
        "SUM(K.RAKTARON) RAKTARON,SUM(K.FOGLALVA) FOGLALVA," +
        (in.Stock == ProposalStock::OnHand ? "SUM(K.RAKTARON)" : "SUM(K.RAKTARON-K.FOGLALVA)") +
        " KESZLET from ARU left outer join (select RAKTAR,ARUKOD,RAKTARON,V_RENDELT,SZ_RENDELT,"
        "FOGLALVA" +
        (perWarehouseMin ? ",MINKESZLET" : "") + " from KESZLET K1 where K1.RAKTAR in (" +
        ListPlaceholders("raktar", in.Warehouses.size()) + ")) K on K.ARUKOD=ARU.KOD";
    std::vector<std::string> where;
    if (!in.ArticleFrom.empty()) where.push_back("ARU.KOD >= :arutol");
    if (!in.ArticleTo.empty()) where.push_back("ARU.KOD <= :aruig");
    if (!in.Groups.empty())
        where.push_back("ARU.CSOPORT1 in (" + ListPlaceholders("csoport", in.Groups.size()) + ")");
    // With the minimum kept on the article, the two modes that use it skip articles without a
    // positive one. A summed minimum cannot be tested here, since Where runs before the grouping.
    if (in.Need != ProposalNeed::CustomerOrders && !perWarehouseMin)
        where.push_back("ARU.MINKESZLET > 0");
    for (std::size_t i = 0; i < where.size(); ++i) sql += (i == 0 ? " Where " : " and ") + where[i];
    sql +=
        " group by ARU.KOD,ARU.NEV,ARU.NEV2,ARU.CS_EGYSEG,ARU.M_EGYSEG,ARU.CSOPORT1,"
        "ARU.CS_EGYSEG2";
    // The article's minimum is selected without an aggregate, so it has to be grouped; the summed
    // one must not be.
    if (!perWarehouseMin) sql += ",ARU.MINKESZLET";
    // Compares the level with the stock expected after open orders. For example, with stock 3,
    // customer orders 5 and supplier orders 1 the result is -1, so a level of 0 selects the
    // article. Free stock also takes off FOGLALVA. For customer orders on stock on hand, a
    // positive V_RENDELT is required too, so negative stock alone does not select an article.
    if (in.Stock == ProposalStock::Free)
        sql += " having " + level + " > sum(k.raktaron-k.v_rendelt+k.sz_rendelt-k.foglalva)";
    else if (in.Need != ProposalNeed::CustomerOrders)
        sql += " having " + level + " > sum(k.raktaron-k.v_rendelt+k.sz_rendelt)";
    else
        sql += " having 0 > sum(k.raktaron-k.v_rendelt+k.sz_rendelt) and sum(k.v_rendelt)>0";
    // Can be appended with "and" because each branch above has already opened a having clause.
    if (in.NoNegativeStock) sql += " and sum(k.raktaron)>=0";
    return sql;
}

// Filled by position from the select in Compute: ARUKOD, CS_EGYSEG, MINKESZLET, V_RENDELT,
// SZ_RENDELT, KESZLET. The four amounts share one type, so a changed order would compile and
// silently mix them up.
struct WorksheetRow {
    std::string article;
    std::int64_t packUnit = 1;
    double minStock = 0, customerOrdered = 0, supplierOrdered = 0, stock = 0;
};

documents::DocType docTypeOf(core::Td& td, const std::string& code) {
    db::Query q(td.db1);
    q.SQL().Assign({documents::kSelectDocType});
    documents::DocType type = documents::ReadDocType(q, code);
    q.Close();
    return type;
}

// Sums over null columns come back as null; the quantity formula counts them as 0.
double numberOrZero(const db::Value& v) {
    return v.isNull() ? 0.0 : v.asDouble();
}

}  // namespace

std::vector<std::string> ProposalListItems(const std::string& List) {
    std::vector<std::string> items;
    std::size_t from = 0;
    // The limit is inclusive so that a trailing comma leads to one last, empty item, which is
    // skipped. For "A, B," the passes yield "A", "B" and "", and the result is A and B. A missing
    // comma is clamped to the end of the text, which ends the loop after that item.
    while (from <= List.size()) {
        const std::size_t comma = std::min(List.find(',', from), List.size());
        const std::string item = text::trim(List.substr(from, comma - from));
        if (!item.empty()) items.push_back(item);
        from = comma + 1;
    }
    return items;
}

// For "raktar" and 3 this gives ":raktar0,:raktar1,:raktar2". A count of 0 gives an empty text and
// so an invalid "in ()", which is why the callers check for an empty list first.
std::string ListPlaceholders(const std::string& Prefix, std::size_t Count) {
    std::string out;
    for (std::size_t i = 0; i < Count; ++i)
        out += (i > 0 ? "," : "") + std::string(":") + Prefix + std::to_string(i);
    return out;
}

// Has to receive the same prefix and the same list that sized the placeholders, since the numbered
// names are rebuilt here. An empty list binds nothing, which suits a query whose filter was left
// out.
void BindListItems(db::Statement& Statement, const std::string& Prefix,
                   const std::vector<std::string>& Items) {
    for (std::size_t i = 0; i < Items.size(); ++i)
        Statement.setParam(Prefix + std::to_string(i), Items[i]);
}

std::int64_t ProposalNeedQuantity(ProposalNeed Need, double MinStock, double CustomerOrdered,
                                  double SupplierOrdered, double Stock) {
    // Both buckets are rounded on their own before they are subtracted, so the result can differ
    // from rounding the exact difference. Customer orders 3.5, supplier orders 0.5 and stock 2.5
    // give 4 - 0 - 2 = 2, although the exact difference is 0.5.
    const std::int64_t base = -wholeBucket(SupplierOrdered) - wholeBucket(Stock);
    switch (Need) {
        case ProposalNeed::CustomerOrders:
            return wholeBucket(CustomerOrdered) + base;
        // Customer orders do not count here, although the selection does subtract them. With
        // minimum 10, customer orders 5 and stock 12 the article is selected because 7 is below
        // 10, but its quantity is 10 - 12 = -2 and Compute removes it.
        case ProposalNeed::FillToMinimum:
            return wholeBucket(MinStock) + base;
        case ProposalNeed::Always:
            break;
    }
    // Also reached for Always through the break. Customer orders 4, minimum 10, supplier orders 2
    // and stock 6 give 4 + 10 - 2 - 6 = 6.
    return wholeBucket(CustomerOrdered) + wholeBucket(MinStock) + base;
}

std::int64_t PackedQuantity(std::int64_t Quantity, std::int64_t PackUnit, bool RoundToPacks) {
    return PackedQuantity(Quantity, PackUnit, RoundToPacks, true);
}

std::int64_t PackedQuantity(std::int64_t Quantity, std::int64_t PackUnit, bool RoundToPacks,
                            bool OnePackForLess) {
    // A unit of 1 needs no rounding, and a unit of 0 or less would break the division below. A
    // negative quantity passes through unchanged so that the caller still sees there is no need.
    if (!RoundToPacks || PackUnit <= 1 || Quantity <= 0) return Quantity;
    std::int64_t packs = Quantity / PackUnit;
    const std::int64_t rest = Quantity % PackUnit;
    // The half is taken as a floating-point value so that odd units work: for a unit of 5 the
    // limit is 2.5, so a rest of 2 stays down and 3 goes up. With a unit of 12, 17 gives 12 and 18
    // gives 24; 5 gives 12 with OnePackForLess and 0 without it.
    if (static_cast<double>(rest) >= static_cast<double>(PackUnit) / 2)
        ++packs;
    else if (packs == 0 && OnePackForLess)
        packs = 1;
    return PackUnit * packs;
}

ArticleVatReader::ArticleVatReader(core::Td& td)
    : statement_(std::make_unique<db::Statement>(td.db1, kSzrendgenVat)) {}

// Defined here because the header only forward-declares db::Statement, and unique_ptr needs the
// complete type to delete it.
ArticleVatReader::~ArticleVatReader() = default;

// Rebinds and reopens the one prepared statement, and closes it after the read so that the next
// article can use it. Without a row the default result stands: an empty code and rate 0.
ArticleVat ArticleVatReader::Of(const std::string& Article) {
    ArticleVat vat;
    statement_->setParam("kod", Article);
    statement_->open();
    if (statement_->fetch()) {
        vat.Code = statement_->value(0).asString();
        vat.Rate = statement_->value(1).asDouble();
    }
    statement_->close();
    return vat;
}

// Supplier is left untouched when the code is not found, so a caller that reuses the structure
// must look at the return value.
bool ProposalSupplierOf(core::Td& td, const std::string& Code, ProposalSupplier& Supplier) {
    db::Statement s(td.db1, kSzrendgenSupplier);
    s.setParam("kod", Code);
    s.open();
    const bool found = s.fetch();
    if (found) {
        Supplier.KOD = text::trim(s.value("KOD").asString());
        Supplier.NEV = s.value("NEV").asString();
        Supplier.IRSZAM = s.value("IRSZAM").asString();
        Supplier.VAROS = s.value("VAROS").asString();
        Supplier.UTCA = s.value("UTCA").asString();
        // The trimmed test lets a column holding just blanks count as empty, and the street is
        // then put together from its three parts.
        if (text::trim(Supplier.UTCA).empty())
            Supplier.UTCA =
                text::leftChars(s.value("KOZTER").asString() + " " + s.value("KOZJEL").asString() +
                                    " " + s.value("HSZ").asString(),
                                50);
    }
    s.close();
    return found;
}

std::vector<std::string> GroupsOfSupplier(core::Td& td, const std::string& Supplier) {
    db::Statement s(td.db1, kSzrendgenGroupsOfSupplier);
    s.setParam("szallito", Supplier);
    return firstColumn(s);
}

// An unknown group and a group with a blank supplier both come back as an empty string.
std::string FirstSupplierOfGroup(core::Td& td, const std::string& Group) {
    db::Statement s(td.db1, kSzrendgenFirstSupplier);
    s.setParam("kod", Group);
    const std::vector<std::string> rows = firstColumn(s);
    return rows.empty() ? std::string() : rows.front();
}

std::vector<std::string> FirstSuppliersOfGroups(core::Td& td,
                                                const std::vector<std::string>& Groups) {
    // An empty list would produce "in ()", which is not valid SQL.
    if (Groups.empty()) return {};
    db::Statement s(td.db1, "Select Distinct szallito1 From sz_acsop1 Where KOD in (" +
                                ListPlaceholders("csoport", Groups.size()) +
                                ") Order by szallito1");
    BindListItems(s, "csoport", Groups);
    return firstColumn(s);
}

// The values carry the names k0, k1 and so on without the colon, matching the placeholders in the
// text. An empty list means no restriction by code, and the filter falls back to szallito='I'.
core::PickFilter SupplierPickFilter(const std::vector<std::string>& Codes) {
    if (Codes.empty()) return {kSzrendgenSuppliersOnly, {}};
    core::PickFilter filter{"where KOD in (" + ListPlaceholders("k", Codes.size()) + ")", {}};
    for (std::size_t i = 0; i < Codes.size(); ++i)
        filter.values.emplace_back("k" + std::to_string(i), Codes[i]);
    return filter;
}

std::string ArticleGroupOf(core::Td& td, const std::string& Article) {
    db::Statement s(td.db1, kSzrendgenArticleGroup);
    s.setParam("kod", Article);
    const std::vector<std::string> rows = firstColumn(s);
    return rows.empty() ? std::string() : rows.front();
}

// The trailing comma is harmless to ProposalListItems, which skips empty items.
std::string LocalWarehouseList(core::Td& td) {
    db::Statement s(td.db1, kSzrendgenLocalWarehouses);
    std::string list;
    for (const std::string& code : firstColumn(s)) list += code + ",";
    return list;
}

bool WarehouseIsLocal(core::Td& td, const std::string& Code) {
    db::Statement s(td.db1, kSzrendgenWarehouseLocal);
    s.setParam("kod", Code);
    const std::vector<std::string> rows = firstColumn(s);
    return !rows.empty() && rows.front() == "I";
}

double ProposalRate(const std::string& Text) {
    const double rate = core::ParseNumber(Text);
    return rate == 0 ? 1.0 : rate;
}

bool ProposalAsksRate(core::Td& td, const std::string& DocType) {
    return docTypeOf(td, DocType).BELFOLDI == "N";
}

bool ProposalOffersStockRequest(const std::string& CompanyCode) {
    return text::trim(CompanyCode) == "ULMB";
}

ProposalWorksheet::ProposalWorksheet(core::Td& td) : td_(td) {}

ProposalWorksheet::~ProposalWorksheet() = default;

// Clears the table name together with the work table object. An empty name is what sends the next
// Compute down the branch that prepares a new table.
void ProposalWorksheet::Forget() {
    work_.reset();
    table_.clear();
}

// Needs a current table: with an empty table_ the text is not a valid query.
std::string ProposalWorksheet::ListSql() const {
    return "Select * from " + table_ + " order by Arukod";
}

// Runs in two stages: one insert-select picks the candidates, then a pass in C++ computes and
// packs the quantities, which keeps the rounding in one place. Found counts the rows of the first
// stage and Left those that survive the second, so Left can be smaller.
ProposalCounts ProposalWorksheet::Compute(const ProposalInput& Input,
                                          const ProposalProgress& Progress) {
    auto step = [&](const char* caption) {
        // Calling an empty std::function throws, so both callbacks are tested before use and
        // either may be left out.
        if (Progress.step) Progress.step(caption);
    };
    if (Input.Warehouses.empty())
        throw db::DatabaseError("Nincs megadva raktár, amelynek a készletét figyeljük.");
    step("Munkatábla készítés");
    // The worksheet's own table, or none yet, is set up through Prepare. A table that came from
    // Open has a name work_ does not know, so it is emptied in place and stays the current one
    // under its saved name.
    if (table_.empty() || (work_ && table_ == work_->Name())) {
        if (!work_)
            work_ = std::make_unique<core::ReportWorkTable>(
                td_, "TMP_", core::WorkTableOptions{{"ARUKOD"}, false});
        table_ = work_->Prepare(worksheetColumns());
    } else {
        db::Statement(td_.db1, "delete from " + core::checkedSqlName(table_)).execute();
    }

    step("Cikkek leválogatása");
    ProposalCounts counts;
    {
        // What is bound must follow the same conditions under which selectionSql added the
        // placeholders: the article limits when they are not empty, the groups by the length of
        // their list.
        db::Statement select(td_.db1, selectionSql(td_, table_, Input));
        BindListItems(select, "raktar", Input.Warehouses);
        BindListItems(select, "csoport", Input.Groups);
        if (!Input.ArticleFrom.empty()) select.setParam("arutol", Input.ArticleFrom);
        if (!Input.ArticleTo.empty()) select.setParam("aruig", Input.ArticleTo);
        counts.Found = static_cast<int>(select.execute().rowsAffected());
    }

    step("Adatok szűrése");
    // The rows are read into memory and the cursor is closed before the updates and deletes start,
    // so the loop does not change a table it is still reading. It also gives the total for the
    // progress callback.
    std::vector<WorksheetRow> rows;
    db::Statement read(td_.db1,
                       "select ARUKOD, CS_EGYSEG, MINKESZLET, V_RENDELT, SZ_RENDELT, "
                       "KESZLET from " +
                           table_ + " order by ARUKOD");
    read.open();
    while (read.fetch())
        rows.push_back({read.value(0).asString(),
                        read.value(1).isNull() ? 1 : read.value(1).asInteger(),
                        numberOrZero(read.value(2)), numberOrZero(read.value(3)),
                        numberOrZero(read.value(4)), numberOrZero(read.value(5))});
    read.close();
    db::Transaction tr(td_.db1);
    db::Statement update(td_.db1, "UPDATE " + table_ +
                                      " SET RENDELNI= :rendelni, RENDELT = :rendelt Where "
                                      "ARUKOD = :arukod");
    db::Statement remove(td_.db1, "DELETE FROM " + table_ + " Where ARUKOD = :arukod");
    int done = 0;
    for (const WorksheetRow& row : rows) {
        const std::int64_t q =
            PackedQuantity(ProposalNeedQuantity(Input.Need, row.minStock, row.customerOrdered,
                                                row.supplierOrdered, row.stock),
                           row.packUnit, Input.RoundToPacks);
        // The test follows the pack rounding. A positive need cannot drop to 0 there, because this
        // overload turns less than half a pack into one pack.
        if (q > 0) {
            // Both columns get the same value. SetQuantity later overwrites RENDELNI alone, so
            // RENDELT still shows what was computed.
            update.setParam("rendelni", static_cast<double>(q));
            update.setParam("rendelt", static_cast<double>(q));
            update.setParam("arukod", row.article);
            update.execute();
            ++counts.Left;
        } else {
            remove.setParam("arukod", row.article);
            remove.execute();
        }
        if (Progress.row) Progress.row(++done, static_cast<int>(rows.size()));
    }
    tr.commit();
    step("Kigyűjtés kész");
    return counts;
}

int ProposalWorksheet::RowCount() {
    // Without a table there is no name to put into the query, so the answer is given without going
    // to the database.
    if (table_.empty()) return 0;
    db::Statement s(td_.db1, "select count(*) from " + table_);
    s.open();
    s.fetch();
    const int count = static_cast<int>(s.value(0).asInteger());
    s.close();
    return count;
}

// Rows whose quantity was set to 0 by hand remain in the table but do not count here, so this can
// be false while RowCount is above 0.
bool ProposalWorksheet::HasOrderedRows() {
    if (table_.empty()) return false;
    db::Statement s(td_.db1, "select count(*) from " + table_ + " where RENDELNI > 0");
    s.open();
    s.fetch();
    const bool any = s.value(0).asInteger() > 0;
    s.close();
    return any;
}

// Quantity is stored as given, without pack rounding. A 0 keeps the row in the worksheet but takes
// it out of the order, since Complete reads rows above 0. An article that is not in the table
// changes nothing.
void ProposalWorksheet::SetQuantity(const std::string& Article, std::int64_t Quantity) {
    db::Statement s(td_.db1, "UPDATE " + table_ +
                                 " SET RENDELNI= :rendelni, RENDELT = cast(RENDELT as integer) "
                                 "Where ARUKOD = :arukod");
    s.setParam("rendelni", static_cast<double>(Quantity));
    s.setParam("arukod", Article);
    s.execute();
}

void ProposalWorksheet::DeleteRow(const std::string& Article) {
    db::Statement s(td_.db1, "DELETE FROM " + table_ + " Where ARUKOD = :arukod");
    s.setParam("arukod", Article);
    s.execute();
}

// The name is looked up first, and a name already taken returns before anything is written. The
// table itself is not copied: the new row just points to it, so later edits to the worksheet
// change the saved one too.
SaveOutcome SaveWorkTableByName(core::Td& td, const std::string& Table, const std::string& Name,
                                const std::string& Supplier) {
    {
        db::Statement s(td.db1, kSzrendgenSavedByName);
        s.setParam("nev", Name);
        s.open();
        const bool inUse = s.fetch();
        s.close();
        if (inUse) return SaveOutcome::NameInUse;
    }
    db::Statement insert(td.db1, kSzrendgenSave);
    insert.setParam("tmpname", Table);
    insert.setParam("nev", Name);
    insert.setParam("ugyfelkod", Supplier);
    insert.execute();
    // A saved table outlives the session: the logout must not drop it.
    auto& session = td.SessionTempTables;
    // Follows the insert, so a failed insert leaves the table on the list of those dropped at
    // logout.
    session.erase(std::remove(session.begin(), session.end(), Table), session.end());
    return SaveOutcome::Saved;
}

// Checks in order that the name is saved, that its table name has the expected form, and that the
// table exists. Table is assigned only on Opened, so a failed attempt leaves the caller's current
// table in place; Supplier, however, is already overwritten when the result is Missing.
OpenOutcome OpenSavedWorkTable(core::Td& td, const std::string& Name, std::string& Table,
                               std::string& Supplier) {
    std::string table;
    {
        db::Statement s(td.db1, kSzrendgenSavedByName);
        s.setParam("nev", Name);
        s.open();
        if (!s.fetch()) {
            s.close();
            return OpenOutcome::NotFound;
        }
        table = text::trim(s.value(0).asString());
        Supplier = text::trim(s.value(1).asString());
        s.close();
    }
    if (!looksLikeWorkTable(table)) return OpenOutcome::Missing;
    db::Statement exists(td.db1, kSzrendgenTableExists);
    // Firebird stores unquoted identifiers in upper case in its system tables, so a name in mixed
    // case would not be found as written.
    exists.setParam("name", text::toUpper(core::checkedSqlName(table)));
    exists.open();
    exists.fetch();
    const bool found = exists.value(0).asInteger() > 0;
    exists.close();
    if (!found) return OpenOutcome::Missing;
    Table = table;
    return OpenOutcome::Opened;
}

SaveOutcome ProposalWorksheet::Save(const std::string& Name, const std::string& Supplier) {
    return SaveWorkTableByName(td_, table_, Name, Supplier);
}

OpenOutcome ProposalWorksheet::Open(const std::string& Name, std::string& Supplier) {
    // Passes table_ itself as the output, so a successful opening switches the worksheet at once.
    // work_ is not touched, and the differing names tell Compute that the table is not its own.
    return OpenSavedWorkTable(td_, Name, table_, Supplier);
}

// Needs a current table, and HasOrderedRows should be asked first: with no quantity above 0 the
// header would be stored without lines. Checks and settings come before the transaction; number,
// header, lines, totals and the removal of the saved name lie inside it, and the session list is
// changed after the commit.
std::string ProposalWorksheet::Complete(const CompletionRequest& Request) {
    const documents::DocType type = docTypeOf(td_, Request.DocType);
    // Without a counter no number can be drawn, so the user is told and the method leaves before
    // opening a transaction.
    if (!type.exists || type.SORSZAM.empty()) {
        core::showUserMessage("Hiányzó sorszám mező: " + Request.DocType);
        return std::string(core::NoDocNumber);
    }
    const std::string counter = type.SORSZAM;
    // The line price as the entry form takes it for the type: its default price column, or
    // the purchase price of a supplier type that names none.
    const std::string priceColumn = documents::PriceColumn(type);
    if (!td_.q_ceg.Active()) core::Td::ReopenQuery(td_.q_ceg);
    // The header takes the warehouse of the q_ceg row, while the lines take the requested target
    // or else the user's own, so the two may differ within one document.
    const std::string headerWarehouse = td_.q_ceg.FieldByName("RAKTAR").AsString();
    const std::string lineWarehouse =
        Request.TargetWarehouse.empty() ? td_.UserWarehouse : Request.TargetWarehouse;
    const std::string today = core::TodayText();

    db::Transaction tr(td_.db1);
    int drawn = 0;
    const std::string number =
        core::NextDocNumber(td_, counter, Request.DocType, drawn, true, true, true, 0);
    // Leaves before the header is inserted and without a commit; the caller recognises the case by
    // the returned value.
    if (number == core::NoDocNumber) return number;

    db::Statement header(td_.db1, kSzrendgenHeader);
    header.setParam("tipus", Request.DocType);
    header.setParam("bizonylat", number);
    header.setParam("ma", today);
    header.setParam("biztime", text::formatDateTime("hh:nn:ss", text::now()));
    header.setParam("ev", td_.WorkingYear);
    header.setParam("ugyfelkod", Request.Supplier.KOD);
    header.setParam("ugyfelnev", Request.Supplier.NEV);
    header.setParam("ugyfelirsz", Request.Supplier.IRSZAM);
    header.setParam("ugyfelvaro", Request.Supplier.VAROS);
    header.setParam("ugyfelutca", Request.Supplier.UTCA);
    header.setParam("raktar", headerWarehouse);
    header.setParam("version", td_.ProgramVersion);
    header.setParam("juzer", td_.LoginUserCode);
    header.setParam("telephely", td_.SiteCode);
    header.setParam("rkeszlet", type.RKESZLET);
    header.setParam("default_ar", type.DEFAULT_AR);
    header.setParam("devizanem", Request.Currency);
    header.setParam("arfolyam", Request.Rate);
    // The decimals of its amounts as the entry gives a new document of the type.
    documents::HeaderPricing pricing;
    // The same pricing object serves the header and each line, so the decimals stored in
    // KEREKINPUT and KEREKNETTO are the ones the line amounts are calculated with. K holds those
    // for HUF, currencyDecimals those for the order's currency.
    pricing.R = Request.Rate;
    pricing.K = core::RoundingDecimals(td_, "HUF", Request.DocType);
    pricing.currencyDecimals = core::RoundingDecimals(td_, Request.Currency, Request.DocType);
    header.setParam("kerekinput", pricing.currencyDecimals);
    header.setParam("kereknetto", pricing.K);
    header.execute();

    // The price queries, the VAT reader and the line insert are created once before the loop and
    // reused for each article.
    documents::PriceQueries prices(td_);
    ArticleVatReader vat(td_);
    db::Statement line(td_.db1, kSzrendgenLine);
    // Applies the same condition as HasOrderedRows, and the article order decides the line
    // numbers.
    db::Statement rows(td_.db1, "select ARUKOD, NEV, NEV2, RENDELNI from " + table_ +
                                    " where RENDELNI > 0 order by ARUKOD");
    int item = 0;
    rows.open();
    while (rows.fetch()) {
        const std::string article = rows.value(0).asString();
        const double quantity = rows.value(3).asDouble();
        documents::PriceRequest r;
        r.DocType = Request.DocType;
        r.PriceColumn = priceColumn;
        r.ArticleCode = article;
        r.LineWarehouse = td_.UserWarehouse;
        r.Date = today;
        r.SalesFlag = "N";
        r.Currency = Request.Currency;
        // The lookup is given rate 1; the order's real rate enters through pricing.R in the two
        // calculation calls below. The lookup also names the user's warehouse, even when the line
        // is stored for a target warehouse.
        r.Rate = 1;
        r.supplierType = type.supplierSide();
        const double inputPrice = documents::LookupPrice(td_, prices, {}, r);
        const ArticleVat articleVat = vat.Of(article);
        const std::string& vatCode = articleVat.Code;
        const double vatRate = articleVat.Rate;
        // The line priced, and its net and VAT, as the entry writes a line's.
        documents::LinePrices priced;
        // Price, quantity and VAT have to be set before the two calls, which work on this
        // structure in place; the insert then reads the amounts back from it.
        priced.INPUTAR = inputPrice;
        priced.MENNYISEG = quantity;
        priced.AFAKULCS = vatCode;
        priced.AFASZORZO = vatRate;
        documents::PriceLine(priced, pricing, false);
        documents::ComputeLineAmounts(priced, pricing);
        line.setParam("tipus", Request.DocType);
        line.setParam("bizonylat", number);
        // Raised before use, so the lines are numbered 10, 20, 30 and so on.
        line.setParam("tetelsor", item += 10);
        line.setParam("raktar", lineWarehouse);
        line.setParam("arukod", article);
        line.setParam("mennyiseg", quantity);
        line.setParam("inputar", priced.INPUTAR);
        line.setParam("nettoar", priced.NETTOAR);
        line.setParam("afakulcs", vatCode);
        line.setParam("afaszorzo", vatRate);
        line.setParam("arunev", rows.value(1));
        line.setParam("arunev2", rows.value(2));
        line.setParam("netto", priced.NETTO);
        line.setParam("afa", priced.AFA);
        line.setParam("brutto", priced.BRUTTO);
        line.execute();
    }
    rows.close();

    // The totals as every document's header states them: the sums of its lines' own amounts,
    // in forints and in its currency.
    documents::Td2(td_).UpdateDocumentTotals(Request.DocType, number, 1);

    db::Statement forget(td_.db1, kSzrendgenForgetSaved);
    forget.setParam("tmpname", table_);
    // The affected row count tells whether the worksheet had been saved under a name. The row goes
    // in the same transaction as the order, so a rollback keeps the saved worksheet available.
    const bool wasSaved = forget.execute().rowsAffected() > 0;
    tr.commit();
    // No longer saved: the table goes with the session's other work tables.
    auto& session = td_.SessionTempTables;
    // Done after the commit because this list lives in memory and no rollback would restore it: an
    // earlier change could mark a table that is still saved for dropping. The search avoids
    // listing it twice.
    if (wasSaved && std::find(session.begin(), session.end(), table_) == session.end())
        session.push_back(table_);
    return number;
}

}  // namespace zerib::orders
