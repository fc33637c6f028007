/*
 * Gathers open customer order lines into a work table and adds the stock figures that decide which
 * can be served. Build prepares the table before its transaction starts, then fills the rows and
 * updates their stock inside that transaction, and records the options once it has committed.
 * NeedsBuild compares those options with the current ones, so an unchanged form can reuse the
 * rows. FirstComeFirstServed works apart from the database and splits one stock figure over
 * successive quantities.
 */
#include "orders/megjott3.h"

#include "core/dat.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"

namespace zerib::orders {

std::string WithWorkTable(std::string_view sql, const std::string& table) {
    std::string out(sql);
    constexpr std::string_view kMark = "{table}";
    // The search resumes where the name was just inserted, so the table name must not itself
    // contain the mark.
    for (std::size_t at = out.find(kMark); at != std::string::npos; at = out.find(kMark, at))
        out.replace(at, kMark.size(), table);
    return out;
}

IssueShare FirstComeFirstServed::Take(double quantity) {
    // With 10 available, two calls for 6 give {6, 4} and then {4, 0}.
    const double issuable = quantity <= remaining_ ? quantity : remaining_;
    remaining_ -= issuable;
    return {issuable, remaining_};
}

std::vector<core::WorkTableColumn> Megjott3Columns(const core::Td& td) {
    // The order follows the select list of kMegjott3Collect, whose three zeros fill RAKTARON,
    // FOGLALVA and MASHOL until the stock update.
    return {core::DocNumberColumn(td, "BIZONYLAT"),
            {"TELJKELT", "VARCHAR(10)"},
            {"UGYFELNEV", "VARCHAR(60)"},
            {"RAKTAR", "VARCHAR(3)"},
            {"ARUKOD", "T_ARUKOD"},
            {"MENNYISEG", "TORT"},
            {"RAKTARON", "TORT"},
            {"FOGLALVA", "TORT"},
            {"MASHOL", "TORT"},
            {"JUZER", "VARCHAR(3)"},
            {"ARUNEV", "VARCHAR(50)"},
            {"ARUNEV2", "VARCHAR(50)"},
            {"TETELSOR", "INTEGER"}};
}

FulfillableOrders::FulfillableOrders(core::Td& td) : td_(td), table_(td) {}

bool FulfillableOrders::NeedsBuild(const Megjott3Options& options, bool resultOpen) const {
    return !resultOpen || table_.Name().empty() || !built_ || *built_ != options;
}

FulfillableOrders::Counts FulfillableOrders::Build(
    const Megjott3Options& options, const std::function<void(const std::string&)>& step) {
    const auto tell = [&step](const char* text) {
        if (step) step(text);
    };
    tell(table_.Name().empty() ? "1. átmeneti tábla készül." : "1. átmeneti tábla ürítése.");
    const std::string& table = table_.Prepare(Megjott3Columns(td_));
    Counts counts;
    db::Transaction tr(td_.db1);
    tell("2. rendelések kigyűjtése.");
    std::string_view condition;
    std::vector<std::pair<std::string, db::Value>> params;
    // OwnOnly wins over LocalOnly; with neither set no condition is added and the orders of all
    // sites are collected.
    if (options.OwnOnly) {
        condition = kMegjott3OwnLine;
        params.emplace_back("juzer", db::Value(td_.LoginUserCode));
    } else if (options.LocalOnly) {
        condition = kMegjott3LocalLine;
        params.emplace_back("telephely", db::Value(td_.SiteCode));
    }
    std::string select(kMegjott3Collect);
    select.append(" ").append(condition).append(" ").append(kMegjott3CollectOrder);
    counts.Orders = table_.Fill(select, params);
    tell("3. készletek, kapcsolódó raktárak készlete.");
    db::Statement(td_.db1, WithWorkTable(kMegjott3Stock, table)).execute();
    tr.commit();
    tell("4. adatok lekérdezése.");
    built_ = options;
    return counts;
}

const std::string& FulfillableOrders::WorkTable() const {
    return table_.Name();
}

}  // namespace zerib::orders
