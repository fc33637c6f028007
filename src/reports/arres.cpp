/*
 * Builds a margin report in two stages: one Insert copies the matching sales lines into a work
 * table, then a pass over the rows turns the sign of credits and fills in missing costs. Build
 * must run first, because the SQL texts for reading back and storing name the work table and the
 * extra columns it settled on. The sales types it loads serve both the selection and the
 * correction. Orders and detail affect only those later texts, so one build can serve several
 * groupings.
 */
#include "reports/arres.h"

#include <algorithm>
#include <utility>

#include "core/dat.h"
#include "core/docentry.h"
#include "core/queryuser.h"
#include "core/sqlinparams.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"

namespace zerib::reports {

namespace {

// These names count as taken when extra columns are added, so the list has to match the fixed
// columns that Build creates.
constexpr const char* kFixedColumns[] = {"UGYFELKOD", "UGYFELNEV", "TIPUS",   "BIZONYLAT",
                                         "TARTOZIK",  "TETELSOR",  "ARUNEV",  "ARUKOD",
                                         "NETTOAR",   "MENNYISEG", "ATLAGAR", "RAKTAR"};

// The work table's rows in the order of a key: customer by name, document, article.
constexpr const char* kOrderKeys[] = {"UGYFELNEV", "BIZONYLAT, TIPUS", "ARUKOD"};

// The sums rely on corrected rows. A line of 3 pieces at net 100 and cost 70 gives 300, 210 and a
// margin of 90; one credited piece, stored as -1, adds -100, -70 and -30.
constexpr const char* kSums =
    "Sum(MENNYISEG) MENNYISEG, Sum(NETTOAR * MENNYISEG) NETTOERTEK, "
    "Sum(ATLAGAR * MENNYISEG) ELABE, Sum((NETTOAR - ATLAGAR) * MENNYISEG) ARRESTOMEG";

// Keeps an order within the three-element arrays it indexes: -1 becomes 0 and 5 becomes 2.
int orderIndex(int order) {
    return std::clamp(order, 0, 2);
}

// No row and a null both give 0, which ArresLineCost takes as "not found". The null case matters
// for the avg query, which returns one null row when no line matches. Closing lets the same
// prepared statement be opened again with other parameters.
double firstNumber(db::Statement& s) {
    s.open();
    const double value = s.fetch() && !s.value(0).isNull() ? s.value(0).asDouble() : 0;
    s.close();
    return value;
}

std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& item : items) out += (out.empty() ? "" : ", ") + item;
    return out;
}

// Appends in order and skips what is there already, so a column is not named twice in a Group By.
void addUnique(std::vector<std::string>& to, const std::vector<std::string>& items) {
    for (const std::string& item : items)
        if (std::find(to.begin(), to.end(), item) == to.end()) to.push_back(item);
}

}  // namespace

std::vector<ArresSalesType> ArresSalesTypes(core::Td& td) {
    std::vector<ArresSalesType> types;
    db::Statement s(td.db1, kArres_q_types);
    s.open();
    // Codes are trimmed because ArresCorrectionOf compares them with trimmed codes from the work
    // table. A null TARTOZIK becomes empty text.
    while (s.fetch())
        types.push_back({text::trim(s.value(0).asString()),
                         s.value(1).isNull() ? "" : text::trim(s.value(1).asString())});
    return types;
}

std::string ArresTypeList(const std::vector<ArresSalesType>& types) {
    std::string list;
    for (const ArresSalesType& t : types) list += t.Code + ",";
    return list;
}

double ArresLineCost(double lineCost, const std::vector<std::function<double()>>& lookups) {
    if (lineCost != 0) return lineCost;
    for (const auto& lookup : lookups)
        if (const double cost = lookup(); cost != 0) return cost;
    return 0;
}

ArresTypeCorrection ArresCorrectionOf(const std::string& type,
                                      const std::vector<ArresSalesType>& types) {
    // Only an exact "N" turns the sign; other values, the empty one included, keep the quantity.
    // An unknown type gets factor 0, so its lines add nothing to the sums.
    for (const ArresSalesType& t : types)
        if (t.Code == type) return {t.Tartozik, t.Tartozik == "N" ? -1 : 1};
    return {"?", 0};
}

ReportRunValues ArresRunValues(const ArresFilter& f) {
    ReportRunValues v;
    // The leading "I" or "N" keeps two cases apart that both have an empty customer list: a
    // condition that matched nobody gives "I", no condition gives "N". Without it a build for one
    // could be reused for the other.
    v.Filters = {{"e_raktar", f.Warehouses},
                 {"e_datumtol", f.DateFrom},
                 {"e_datumig", f.DateTo},
                 {"e_sokugyfel", (f.CustomerFiltered ? "I" : "N") + f.CustomerCodes},
                 {"e_sokaru", f.ArticleWhere},
                 {"l_uplusmezok", f.CustomerColumns},
                 {"l_aplusmezok", f.ArticleColumns},
                 {"e_csoport1", f.Groups},
                 {"cb_keszletes", f.StockKeptOnly ? "I" : "N"}};
    return v;
}

std::string ArresTitle(int order1) {
    static const char* const words[] = {"ügyfelenként", "Bizonylatonként", "cikkenként"};
    return std::string(kArresCaption) + " " + words[orderIndex(order1)];
}

std::string ArresConditionText(const std::string& customerText, const std::string& articleText,
                               const std::string& warehouses) {
    return "Ügyfél:" + customerText + "Cikk:" + articleText +
           "raktár:" + (warehouses.empty() ? "mind" : warehouses) + ", ";
}

std::string ArresOrder(const ArresFilter& f) {
    std::string order = kOrderKeys[orderIndex(f.Order1)];
    // The orders are compared after clamping, so 2 and 5 count as the same. Orders 0 and 1 give
    // "UGYFELNEV, BIZONYLAT, TIPUS" with detail 1, but "UGYFELNEV" alone with detail 0, where the
    // summary has no document columns to sort by.
    if (orderIndex(f.Order2) != orderIndex(f.Order1) && f.Detail != 0)
        order += std::string(", ") + kOrderKeys[orderIndex(f.Order2)];
    return order;
}

ArresRun::ArresRun(core::Td& td) : td_(td), table_(td, "TMP_") {}

void ArresRun::Build(const ArresFilter& f) {
    // The types come first: they limit the selection below and are looked up again for every row
    // in correct().
    types_ = ArresSalesTypes(td_);
    log(kArres_q_types);

    // The extra columns through the schema: a name the table has already is left out.
    std::vector<std::string> taken(std::begin(kFixedColumns), std::end(kFixedColumns));
    std::string extraSelect;
    std::vector<core::WorkTableColumn> extras;
    // Collects three things that must stay in step: the select text, the column definitions and
    // the names kept for grouping. The select text and the definitions grow in the same order
    // because the Insert names no columns and matches them by position.
    const auto addExtras = [&](const std::string& list, const char* source,
                               std::vector<std::string>& names) {
        names.clear();
        std::string wanted;
        for (std::string name : core::CommaListItems(list)) {
            name = text::toUpper(name);
            if (std::find(taken.begin(), taken.end(), name) != taken.end()) continue;
            // Added at once, so a name repeated in the list, or asked for from both UGYFEL and
            // ARU, is taken only the first time.
            taken.push_back(name);
            wanted += name + ",";
        }
        std::string select, defs;
        db::Query scratch(td_.db1);
        td_.AppendColumnDefs(wanted, source, select, defs, scratch);
        extraSelect += select;
        for (const std::string& line : scratch.SQL().lines()) {
            // ", NAME type"
            const std::string def = text::trim(line.substr(line.find(',') + 1));
            // Split at the first blank only, so a type of two words stays whole: ", SULY DOUBLE
            // PRECISION" gives the name SULY and the type DOUBLE PRECISION.
            const std::size_t blank = def.find(' ');
            extras.push_back({def.substr(0, blank), def.substr(blank + 1)});
            names.push_back(def.substr(0, blank));
        }
    };
    addExtras(f.CustomerColumns, "UGYFEL", customerColumns_);
    addExtras(f.ArticleColumns, "ARU", articleColumns_);

    // Amounts in double precision: sums of many lines keep their fillér.
    std::vector<core::WorkTableColumn> columns = {
        {"UGYFELKOD", "VARCHAR(7)"},     {"UGYFELNEV", "VARCHAR(60)"},
        {"TIPUS", "VARCHAR(3)"},         core::DocNumberColumn(td_, "BIZONYLAT"),
        {"TARTOZIK", "VARCHAR(1)"},      {"TETELSOR", "INTEGER"},
        {"ARUNEV", "VARCHAR(50)"},       {"ARUKOD", "VARCHAR(15)"},
        {"NETTOAR", "DOUBLE PRECISION"}, {"MENNYISEG", "DOUBLE PRECISION"},
        {"ATLAGAR", "DOUBLE PRECISION"}, {"RAKTAR", "VARCHAR(3)"}};
    // The extras go last, as extraSelect follows the fixed columns in the Select.
    columns.insert(columns.end(), extras.begin(), extras.end());
    const std::string table = table_.Prepare(columns);
    log("Work table " + table);

    std::vector<std::pair<std::string, db::Value>> params;
    // Adds one parameter per item, named by prefix and position ("t0", "t1"), and returns the
    // matching list for the SQL. Each use needs a prefix of its own, or two lists would share
    // parameter names.
    const auto bindList = [&params](const std::string& list, const std::string& prefix) {
        const std::vector<std::string> items = core::CommaListItems(list);
        for (std::size_t i = 0; i < items.size(); ++i)
            params.emplace_back(prefix + std::to_string(i), items[i]);
        return core::InParamList(prefix, items.size());
    };
    const bool joinCustomer = !customerColumns_.empty();
    // ARU is joined only when a column or condition needs it. StockKeptOnly needs it too, since
    // SZ_JELLEG is reached through ARU.JELLEG. These are inner joins, so a line without a matching
    // article drops out once the join is there.
    const bool joinArticle = !articleColumns_.empty() || !text::trim(f.ArticleWhere).empty() ||
                             !core::CommaListItems(f.Groups).empty() || f.StockKeptOnly;
    // Lines join the version in force of a stored document only: a document stored twice counts
    // once, one still in entry not at all.
    std::string sql =
        "Select FORGFEJ.UGYFELKOD, FORGFEJ.UGYFELNEV, FORGFEJ.TIPUS, FORGFEJ.BIZONYLAT, "
        "'I' TARTOZIK, FORGSOR.TETELSOR, FORGSOR.ARUNEV, FORGSOR.ARUKOD, FORGSOR.NETTOAR, "
        "FORGSOR.MENNYISEG, FORGSOR.ATLAGAR, FORGSOR.RAKTAR" +
        extraSelect +
        " From FORGFEJ Join FORGSOR On FORGSOR.TIPUS = FORGFEJ.TIPUS"
        " And FORGSOR.BIZONYLAT = FORGFEJ.BIZONYLAT And FORGSOR.VERZIO = FORGFEJ.VERZIO";
    if (joinCustomer) sql += " Join UGYFEL On UGYFEL.KOD = FORGFEJ.UGYFELKOD";
    if (joinArticle) sql += " Join ARU On ARU.KOD = FORGSOR.ARUKOD";
    if (f.StockKeptOnly) sql += " Join SZ_JELLEG On SZ_JELLEG.KOD = ARU.JELLEG";
    std::vector<std::string> typeCodes;
    for (const ArresSalesType& t : types_) typeCodes.push_back(t.Code);
    sql += " Where FORGFEJ.STORNOJEL = 'N' And " + core::StoredVersionCondition("FORGFEJ") +
           " And FORGFEJ.EV = :ev";
    params.emplace_back("ev", td_.WorkingYear);
    // No sales type, or a customer condition that matched nobody: nothing is selected.
    if (typeCodes.empty() || (f.CustomerFiltered && core::CommaListItems(f.CustomerCodes).empty()))
        sql += " And 1 = 0";
    else
        sql += " And FORGFEJ.TIPUS" + bindList(ArresTypeList(types_), "t");
    if (!core::CommaListItems(f.CustomerCodes).empty())
        sql += " And FORGFEJ.UGYFELKOD" + bindList(f.CustomerCodes, "u");
    // Both date limits are inclusive, and a blank one adds no condition.
    if (!text::trim(f.DateFrom).empty()) {
        sql += " And FORGFEJ.TELJKELT >= :datumtol";
        params.emplace_back("datumtol", text::trim(f.DateFrom));
    }
    if (!text::trim(f.DateTo).empty()) {
        sql += " And FORGFEJ.TELJKELT <= :datumig";
        params.emplace_back("datumig", text::trim(f.DateTo));
    }
    if (!core::CommaListItems(f.Warehouses).empty())
        sql += " And FORGSOR.RAKTAR" + bindList(f.Warehouses, "r");
    // This condition is SQL text and cannot be bound as a parameter, so it goes through
    // CheckedTypedCondition before it joins the statement.
    if (!text::trim(f.ArticleWhere).empty())
        sql += " And " + core::CheckedTypedCondition(td_, "ARU", f.ArticleWhere);
    if (!core::CommaListItems(f.Groups).empty())
        sql += " And ARU.CSOPORT1" + bindList(f.Groups, "g");
    if (f.StockKeptOnly) sql += " And SZ_JELLEG.KESZLETES = 'I'";

    // The fill and the corrections are committed together, so uncorrected rows are not committed
    // on their own.
    db::Transaction build(td_.db1);
    log("Insert Into " + table + " " + sql);
    table_.Fill(sql, params);
    correct();
    build.commit();
}

// Must run exactly once after a fill: quantities are multiplied in place, so a second run would
// turn credits positive again. The update finds its row by type, document and line number, which
// therefore have to identify one row.
void ArresRun::correct() {
    const std::string table = table_.Name();
    const std::string read =
        "Select TIPUS, BIZONYLAT, TETELSOR, RAKTAR, ARUKOD, ATLAGAR From " + table;
    const std::string update = "Update " + table +
                               " Set TARTOZIK = :tartozik, MENNYISEG = MENNYISEG * :szorzo, "
                               "ATLAGAR = :atlagar Where TIPUS = :tipus And BIZONYLAT = "
                               ":bizonylat And TETELSOR = :tetelsor";
    // The statements are logged once here, not again for every row.
    for (const std::string& sql :
         {read, std::string(kArres_q_stockCost), std::string(kArres_q_latestPurchase),
          std::string(kArres_q_inputPrice), update})
        log(sql);
    // All rows are read into memory before the first update, so the loop does not read from a
    // table it is changing.
    std::vector<std::vector<db::Value>> rows;
    {
        db::Statement s(td_.db1, read);
        s.open();
        while (s.fetch()) rows.push_back(s.row());
    }
    db::Statement stockCost(td_.db1, kArres_q_stockCost);
    db::Statement latestPurchase(td_.db1, kArres_q_latestPurchase);
    db::Statement inputPrice(td_.db1, kArres_q_inputPrice);
    db::Statement write(td_.db1, update);
    const int total = static_cast<int>(rows.size());
    int done = 0;
    for (const std::vector<db::Value>& row : rows) {
        const std::string type = text::trim(row[0].asString());
        const ArresTypeCorrection c = ArresCorrectionOf(type, types_);
        const double lineCost = row[5].isNull() ? 0 : row[5].asDouble();
        // A line with factor 1 and a cost of its own is right as inserted, with TARTOZIK "I", and
        // needs no update. A credit with a cost is still written for its sign, but keeps that cost
        // and runs no look-up.
        if (c.Factor != 1 || lineCost == 0) {
            const db::Value& warehouse = row[3];
            const db::Value& article = row[4];
            const double cost =
                ArresLineCost(lineCost, {[&] {
                                             // Only the stock cost depends on the warehouse; the
                                             // two later sources go by article alone. For a credit
                                             // of 5 without a cost, where KESZLET gives 120, the
                                             // row ends up with -5 and 120.
                                             stockCost.setParam("raktar", warehouse);
                                             stockCost.setParam("arukod", article);
                                             return firstNumber(stockCost);
                                         },
                                         [&] {
                                             latestPurchase.setParam("arukod", article);
                                             return firstNumber(latestPurchase);
                                         },
                                         [&] {
                                             inputPrice.setParam("arukod", article);
                                             return firstNumber(inputPrice);
                                         }});
            write.setParam("tartozik", c.Tartozik);
            write.setParam("szorzo", c.Factor);
            write.setParam("atlagar", cost);
            // The key values go back as they were read, not trimmed, so that they match the stored
            // row.
            write.setParam("tipus", row[0]);
            write.setParam("bizonylat", row[1]);
            write.setParam("tetelsor", row[2]);
            write.execute();
        }
        if (Progress) Progress(++done, total);
    }
}

std::string ArresRun::ReadBackSql(const ArresFilter& f) const {
    return "Select * From " + table_.Name() + " Order By " + ArresOrder(f);
}

std::string ArresRun::StoreSql(const ArresFilter& f) const {
    // Itemised output needs no grouping, so it is the same as the read-back.
    if (f.Detail == 2) return ReadBackSql(f);
    // The keys of an order; the extra columns go with the primary one.
    const auto keys = [this](int order, bool primary) {
        std::vector<std::string> k;
        switch (orderIndex(order)) {
            case 0:
                k = {"UGYFELKOD", "UGYFELNEV"};
                if (primary) addUnique(k, customerColumns_);
                break;
            case 1:
                k = {"TIPUS", "BIZONYLAT"};
                break;
            default:
                k = {"ARUKOD"};
                if (primary) addUnique(k, articleColumns_);
        }
        return k;
    };
    std::vector<std::string> groupBy = keys(f.Order1, true);
    // The same test as in ArresOrder for detail 1, so each column in the Order By is also in the
    // Group By.
    const bool second = f.Detail == 1 && orderIndex(f.Order2) != orderIndex(f.Order1);
    if (second) addUnique(groupBy, keys(f.Order2, false));
    // True when the article is a key at either level. Otherwise a row covers several articles and
    // no name is shown.
    const bool articleKey = orderIndex(f.Order1) == 2 || (second && orderIndex(f.Order2) == 2);
    // An article's lines may carry names of their own: the summary shows one of them.
    const std::string name = articleKey ? ", Max(ARUNEV) ARUNEV" : "";
    // With orders 0 and 2 and detail 1, this groups by UGYFELKOD, UGYFELNEV, the extra customer
    // columns and ARUKOD, and sorts by UGYFELNEV, ARUKOD.
    return "Select " + joined(groupBy) + name + ", " + kSums + " From " + table_.Name() +
           " Group By " + joined(groupBy) + " Order By " + ArresOrder(f);
}

}  // namespace zerib::reports
