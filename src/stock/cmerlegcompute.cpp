/*
 * Replays the booked document lines up to the period's end, one article and warehouse pair at a
 * time, and writes the resulting book columns to the work table. ComputeBookStock first gets the
 * table ready, then runs a Computation inside one transaction. Its run loop starts from the
 * opening figures in KESZLET, posts the pair's lines onto one set of counters and stores a row per
 * pair, or per month in a monthly run. Opening stock without a stored row is added last, because
 * that step looks at what the replay has already written. The request is recorded in the state
 * only after the commit.
 */
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/altprocnames.h"
#include "core/dat.h"
#include "core/docentry.h"
#include "core/sqlname.h"
#include "documents/dat2.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"
#include "stock/cmerleg.h"
#include "stock/rkeszgen.h"

namespace zerib::stock {

namespace {

using documents::TStockCounters;

// The lines of the working year up to the end of the period, in the order the book-stock
// replay takes them, less the lines replaced by a correction, as the replay leaves them out.
// No lower date bound: a line dated in the previous year belongs to the year's book stock as
// well.
const std::string kLineSelect =
    "Select F.TIPUS, F.BIZONYLAT, F.VERZIO, F.TELJKELT, F.ALAPBIZSZ, F.BIZKELT, F.BIZTIME, "
    "S.TETELSOR, S.ARUKOD, S.RAKTAR, S.MENNYISEG, S.NETTOAR, S.NETTOAR2, S.ATLAGAR, "
    "S.HELYESBITO, B.VEVOI, B.SZALLITOI, B.EGYEB, B.TARTOZIK, B.KODPARJA, B.KKESZLET, "
    "B.PARCSINAL, J.KESZLETES From FORGFEJ F Join FORGSOR S On S.TIPUS = F.TIPUS and "
    "S.BIZONYLAT = F.BIZONYLAT and S.VERZIO = F.VERZIO Join SZ_BIZTIP B On B.KOD = F.TIPUS "
    "Join ARU A On A.KOD = S.ARUKOD Join SZ_JELLEG J On J.KOD = A.JELLEG Left Join SZ_ACSOP1 G "
    "On G.KOD = A.CSOPORT1 Where F.EV = :ev and " +
    core::StoredVersionCondition("F") +
    " and F.STORNOJEL = 'N' and B.KONYVELNI = 'I' and F.TELJKELT <= :datumig and (S.HELYESBITO is null or "
    "S.HELYESBITO <> 'M')";
// Article and warehouse come first so that the lines of one pair are contiguous; run() starts a
// new group whenever either changes, and a pair returning later would collide with its own stored
// row on the primary key.
const std::string kLineOrder = std::string(" Order By S.ARUKOD, S.RAKTAR, ") + kReplayLineOrder;

// The column order must match kDescriptive, since readArticle copies the values by position. The
// left joins still return the article when its group or its JELLEG has no matching row.
constexpr const char* kArticleSelect =
    "Select A.NEV, A.NEV2, A.M_EGYSEG, G.CSOPORT, A.CSOPORT1, A.CSOPORT2, G.NEV As CSOPORTNEV, "
    "J.KESZLETES From ARU A Left Join SZ_ACSOP1 G On G.KOD = A.CSOPORT1 Left Join SZ_JELLEG J "
    "On J.KOD = A.JELLEG Where A.KOD = :arukod";

// One descriptive column of the work table: the name serves both as column and as insert
// parameter, while table and column only tell where its SQL type is looked up. CSOPORTNEV, for
// example, is typed like SZ_ACSOP1.NEV.
struct WorkColumn {
    const char* name;
    const char* table;
    const char* column;
};
// The descriptive columns take the types of the article query's columns.
constexpr WorkColumn kDescriptive[] = {{"NEV", "ARU", "NEV"},
                                       {"NEV2", "ARU", "NEV2"},
                                       {"M_EGYSEG", "ARU", "M_EGYSEG"},
                                       {"CSOPORT", "SZ_ACSOP1", "CSOPORT"},
                                       {"CSOPORT1", "ARU", "CSOPORT1"},
                                       {"CSOPORT2", "ARU", "CSOPORT2"},
                                       {"CSOPORTNEV", "SZ_ACSOP1", "NEV"},
                                       {"KESZLETES", "SZ_JELLEG", "KESZLETES"}};

// Builds the Create Table text, taking the column types from the live schema so that copied values
// fit. The monthly layout adds EVHO to the columns and to the primary key, as a pair then has one
// row per month.
std::string workTableDdl(core::Td& td, const std::string& name, bool monthly) {
    std::string ddl = "Create Table " + name + " (";
    for (const WorkColumn& c : kDescriptive)
        ddl += std::string(c.name) + " " + td.ColumnSqlType(c.table, c.column) + ", ";
    if (monthly) ddl += "EVHO VARCHAR(7) NOT NULL, ";
    ddl += "RAKTAR " + td.ColumnSqlType("KESZLET", "RAKTAR") + " NOT NULL, ";
    ddl += "ARUKOD " + td.ColumnSqlType("KESZLET", "ARUKOD") + " NOT NULL";
    for (std::string_view c : documents::kStockCounterColumns)
        ddl += ", " + std::string(c) + " " + td.ColumnSqlType("KESZLET", c);
    return ddl + ", Constraint Pk_" + name + " Primary Key (ARUKOD, RAKTAR" +
           (monthly ? ", EVHO" : "") + "))";
}

// The table of the other layout replaces the old one, also in the register of the session's
// work tables.
void prepareWorkTable(core::Td& td, BookStockState& state, bool monthly) {
    // With the same layout the table is kept and only emptied; its name and its entry in the
    // session's register stay valid.
    if (!state.table.empty() && state.tableMonthly == monthly) {
        td.db1.executeImmediate("Delete From " + core::checkedSqlName(state.table));
        return;
    }
    const std::string old = state.table;
    if (!old.empty()) {
        // The register and the state forget the old name right after the drop, so if the create
        // below fails, the state does not point to a table that is gone.
        td.db1.executeImmediate("Drop Table " + core::checkedSqlName(old));
        std::erase(td.SessionTempTables, old);
        state.table.clear();
    }
    const std::string name = core::TempTableName(td.LoginUserCode, "TMP_K_");
    td.db1.executeImmediate(workTableDdl(td, core::checkedSqlName(name), monthly));
    td.SessionTempTables.push_back(name);
    state.table = name;
    state.tableMonthly = monthly;
}

// Parameters carry the names of their columns, which storeRow relies on when binding.
// addOpeningRows reuses the text before " Values", so the column order here is also the order its
// select must deliver.
std::string insertSql(const std::string& table, bool monthly) {
    std::string columns, values;
    for (const WorkColumn& c : kDescriptive) {
        columns += std::string(c.name) + ", ";
        values += std::string(":") + c.name + ", ";
    }
    if (monthly) {
        columns += "EVHO, ";
        values += ":EVHO, ";
    }
    columns += "RAKTAR, ARUKOD";
    values += ":RAKTAR, :ARUKOD";
    for (std::string_view c : documents::kStockCounterColumns) {
        columns += ", " + std::string(c);
        values += ", :" + std::string(c);
    }
    return "Insert Into " + table + " (" + columns + ") Values (" + values + ")";
}

// Gives the EVHO value: year "2024" and month 3 become "2024.03", seven characters, exactly the
// width of the column. The zero padding makes the keys sort in calendar order.
std::string monthKey(const std::string& year, int month) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", month);
    return year + "." + buf;
}

// Takes the month from the sixth and seventh characters of "yyyy.mm.dd", so "2024.03.15" gives 3.
// A text shorter than seven characters gives 0.
int monthOf(const std::string& date) {
    return date.size() >= 7 ? std::atoi(date.substr(5, 2).c_str()) : 0;
}

class Computation {
  public:
    // The insert is built from state.table, so the work table must be prepared before this is
    // constructed. A period starting in an earlier year begins with month 1: from "2023.11.01" in
    // working year 2024 the monthly rows start at 2024.01.
    Computation(core::Td& td, BookStockState& state, const BookStockRequest& r,
                const BookStockProgress& progress)
        : td_(td),
          d2_(td),
          r_(r),
          progress_(progress),
          year_(td.WorkingYear),
          jan1_(year_ + ".01.01"),
          from_(r.filter.dateFrom),
          to_(r.filter.dateTo),
          firstMonth_(from_.substr(0, 4) < year_ ? 1 : monthOf(from_)),
          lastMonth_(monthOf(to_)),
          insert_(td.db1, insertSql(state.table, r.monthly)),
          article_(td.db1, kArticleSelect),
          opening_(td.db1, "Select NYITOMENNY, NYITOERT, " + OpeningAverageSql(td) +
                               " From KESZLET Where ARUKOD = :arukod and RAKTAR = :raktar"),
          table_(state.table) {}

    void run() {
        const SqlFilter filter = BookStockSqlFilter(
            r_.filter, {"S.ARUKOD", "S.RAKTAR", "A.CSOPORT1", "A.CSOPORT2", "G.CSOPORT"});
        db::Query lines(td_.db1, "q_cmerleg");
        lines.SQL().Assign({kLineSelect, filter.conditions, kLineOrder});
        lines.ParamByName("ev").SetAsString(year_);
        lines.ParamByName("datumig").SetAsString(to_);
        for (const auto& [name, value] : filter.params) lines.ParamByName(name).SetValue(value);
        lines.Open();
        if (progress_.linesRead) progress_.linesRead(lines.RecordCount());
        for (lines.First(); !lines.Eof(); lines.Next()) {
            const std::string article = text::trim(lines.FieldByName("ARUKOD").AsString());
            const std::string warehouse = text::trim(lines.FieldByName("RAKTAR").AsString());
            if (!inGroup_ || article != articleCode_ || warehouse != warehouse_) {
                // Stores the previous pair before its counters are overwritten by the next; on the
                // first line no group is open and the call does nothing.
                finishGroup();
                startGroup(article, warehouse);
            }
            postLine(lines);
            if (progress_.linePosted) progress_.linePosted();
        }
        // No later line announces the end of the last pair, so it is closed here. This has to come
        // before addOpeningRows, which would otherwise find no row for that pair.
        finishGroup();
        lines.Close();
        addOpeningRows();
    }

  private:
    // A line of the previous year counts on January 1 (or on the last day when that is
    // earlier).
    std::string effectiveDate(const db::Dataset& line) const {
        // Dates compare correctly as text because "yyyy.mm.dd" has fixed width and runs from year
        // to day.
        const std::string date = text::trim(line.FieldByName("TELJKELT").AsString());
        if (date >= jan1_) return date;
        return jan1_ < to_ ? jan1_ : to_;
    }

    // Resets everything that belongs to one pair. A pair without a KESZLET row starts from zero
    // quantity, value and average.
    void startGroup(const std::string& article, const std::string& warehouse) {
        inGroup_ = true;
        articleCode_ = article;
        warehouse_ = warehouse;
        periodStarted_ = false;
        month_ = firstMonth_;
        readArticle(article);
        opening_.setParam("arukod", article);
        opening_.setParam("raktar", warehouse);
        opening_.open();
        double qty = 0, value = 0, average = 0;
        if (opening_.fetch()) {
            qty = opening_.value(0).asDouble();
            value = opening_.value(1).asDouble();
            average = opening_.value(2).asDouble();
            opening_.close();
        }
        // The replay's starting point, so the lists show what the book stock holds.
        documents::InitStockCounters(rec_, qty, value, average);
        rec_[TStockCounters::ATLAGAR] = average;
    }

    void readArticle(const std::string& article) {
        article_.setParam("arukod", article);
        article_.open();
        // Sets all values to null first, so an article the query does not find cannot inherit the
        // previous article's names and groups.
        descriptive_.assign(std::size(kDescriptive), db::Value());
        if (article_.fetch()) {
            for (std::size_t i = 0; i < descriptive_.size(); ++i)
                descriptive_[i] = article_.value(i);
            article_.close();
        }
    }

    // Rolls the counters at most once per pair, at its first line inside the period or, if none
    // falls there, from finishGroup. When the period ends on or before January 1 the roll is left
    // out.
    void startPeriod() {
        if (periodStarted_) return;
        periodStarted_ = true;
        if (jan1_ < to_) documents::RollStockCounters(rec_);
    }

    // Lines before the period only carry the figures into it; a monthly run closes the months
    // before the line's month first.
    void postLine(const db::Dataset& line) {
        // The period start must be handled before the line is posted, or the line's movement would
        // be rolled along with those before the period. In a monthly run from January whose first
        // line is dated in March, months 1 and 2 are stored first and the line then counts in
        // month 3. Months without lines therefore get rows too.
        const std::string date = effectiveDate(line);
        if (date >= from_) {
            startPeriod();
            if (r_.monthly)
                while (month_ < monthOf(date) && month_ <= lastMonth_) closeMonth();
        }
        d2_.PostLineToCounters(line, rec_, false);
    }

    // The row is stored before the roll, because the roll prepares the counters for the following
    // month.
    void closeMonth() {
        storeRow(monthKey(year_, month_), true);
        documents::RollStockCounters(rec_);
        ++month_;
    }

    void finishGroup() {
        if (!inGroup_) return;
        inGroup_ = false;
        // Needed for a pair whose lines all precede the period: its figures still have to be
        // rolled into it before the row is stored. In a monthly run the remaining months follow,
        // so with a last line in March and a period ending in June, rows 3 to 6 are written here.
        startPeriod();
        if (!r_.monthly) {
            storeRow({}, false);
            return;
        }
        while (month_ <= lastMonth_) closeMonth();
    }

    // Binds the current pair and counters to the insert; the counters are matched by index with
    // kStockCounterColumns. With reportFailure a database error is passed to rowFailed, as
    // "warehouse/article/2024.03", and the run continues. Without it the exception leaves the run
    // before the commit.
    void storeRow(const std::string& evho, bool reportFailure) {
        for (std::size_t i = 0; i < descriptive_.size(); ++i)
            insert_.setParam(kDescriptive[i].name, descriptive_[i]);
        if (r_.monthly) insert_.setParam("EVHO", evho);
        insert_.setParam("RAKTAR", warehouse_);
        insert_.setParam("ARUKOD", articleCode_);
        for (std::size_t i = 0; i < documents::kStockCounterColumns.size(); ++i)
            insert_.setParam(documents::kStockCounterColumns[i], rec_[i]);
        if (!reportFailure) {
            insert_.execute();
            return;
        }
        try {
            insert_.execute();
        } catch (const db::DatabaseError&) {
            if (progress_.rowFailed)
                progress_.rowFailed(warehouse_ + "/" + articleCode_ + "/" + evho);
        }
    }

    // Rows with opening stock that no line up to the period's end reached: closing as opening,
    // no movements, and the opening average the replay starts from (the stored one is what
    // lines after the period have made of it since), as the rows of articles of any group or
    // none.
    void addOpeningRows() {
        const SqlFilter filter = BookStockSqlFilter(
            r_.filter, {"K.ARUKOD", "K.RAKTAR", "A.CSOPORT1", "A.CSOPORT2", "G.CSOPORT"});
        std::string sql = insertSql(table_, r_.monthly);
        // Turns the insert into an Insert ... Select by cutting it at " Values". The select is
        // matched by position: eight descriptive columns, the month if any, warehouse, article,
        // then thirteen counters, of which the last eight are zero. A change to the counter
        // columns must be repeated here.
        sql = sql.substr(0, sql.find(" Values")) +
              " Select A.NEV, A.NEV2, A.M_EGYSEG, G.CSOPORT, A.CSOPORT1, A.CSOPORT2, G.NEV, "
              "J.KESZLETES, " +
              std::string(r_.monthly ? ":evho, " : "") +
              "K.RAKTAR, K.ARUKOD, K.NYITOMENNY, K.NYITOERT, K.NYITOMENNY, K.NYITOERT, " +
              OpeningAverageSql(td_, "K") +
              ", 0, 0, 0, 0, 0, 0, 0, 0 From KESZLET K Join ARU A On A.KOD = K.ARUKOD "
              "Join SZ_JELLEG J On J.KOD = A.JELLEG Left Join SZ_ACSOP1 G On G.KOD = A.CSOPORT1 "
              "Where K.NYITOMENNY <> 0" +
              filter.conditions + " and Not Exists (Select 1 From " + table_ +
              " W Where W.ARUKOD = K.ARUKOD and W.RAKTAR = K.RAKTAR" +
              (r_.monthly ? " and W.EVHO = :evho" : "") + ")";
        db::Statement add(td_.db1, sql);
        int added = 0;
        // Runs the statement for one month, or once for the whole period, and reports the running
        // total of added rows rather than those of this run. In a monthly run the Not Exists test
        // looks at that month only.
        const auto runOnce = [&](const std::string& evho) {
            for (const auto& [name, value] : filter.params) add.setParam(name, value);
            if (r_.monthly) add.setParam("evho", evho);
            added += static_cast<int>(add.execute().rowsAffected());
            if (progress_.openingRowsAdded) progress_.openingRowsAdded(added);
        };
        if (!r_.monthly)
            runOnce({});
        else
            for (int m = firstMonth_; m <= lastMonth_; ++m) runOnce(monthKey(year_, m));
    }

    core::Td& td_;
    documents::Td2 d2_;
    const BookStockRequest& r_;
    const BookStockProgress& progress_;
    // Members are initialised in the order they are declared: jan1_ needs year_, and firstMonth_
    // and lastMonth_ below need year_, from_ and to_, so these must stay in front.
    const std::string year_, jan1_, from_, to_;
    const int firstMonth_, lastMonth_;
    db::Statement insert_, article_, opening_;
    const std::string table_;

    bool inGroup_ = false;
    bool periodStarted_ = false;
    std::string articleCode_, warehouse_;
    // The month whose figures the counters are gathering, which is the next one closeMonth stores;
    // it passes lastMonth_ once the pair is finished.
    int month_ = 0;
    std::vector<db::Value> descriptive_;
    TStockCounters rec_;
};

}  // namespace

// The work table is emptied or recreated before the transaction begins, so its earlier rows are
// replaced even if the run then fails.
void ComputeBookStock(core::Td& td, BookStockState& state, const BookStockRequest& request,
                      const BookStockProgress& progress) {
    prepareWorkTable(td, state, request.monthly);
    // Until the run has ended the table holds no finished result: one that fails is computed
    // again by the next request.
    state.lastFilter.reset();
    {
        db::Transaction tx(td.db1);
        Computation(td, state, request, progress).run();
        tx.commit();
    }
    state.lastFilter = request.filter;
    state.lastMonthly = request.monthly;
}

}  // namespace zerib::stock
