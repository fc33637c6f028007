/*
 * Checks the sales filter and fills a work table with quantities sold per article, then prices
 * each article. SalesCheckMessage is meant to come before Run, which does not test the filter
 * itself. Run inserts the summed quantities with zero prices and then updates the rows one article
 * at a time. ResultSql reads the table back and needs a Run before it, because the table has no
 * name until then.
 */
#include "reports/sales.h"

#include <utility>
#include <vector>

#include "core/altproc.h"
#include "core/codetables.h"
#include "core/dat.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"

namespace zerib::reports {

std::string SalesCheckMessage(core::Td& td, const SalesFilter& filter) {
    std::string message;
    const bool fromValid = core::IsValidDateText(filter.DateFrom, false);
    const bool toValid = core::IsValidDateText(filter.DateTo, false);
    if (!fromValid) message += std::string(kSalesBadFrom) + "\r";
    if (!toValid) message += std::string(kSalesBadTo) + "\r";
    // Compared only when both dates are valid, so a bad date is not reported a second time as a
    // bad interval. Equal dates pass as a one-day period.
    if (fromValid && toValid && filter.DateFrom > filter.DateTo)
        message += std::string(kSalesBadInterval) + "\r";
    if (!filter.Warehouse.empty() &&
        !core::CodeExists(td, filter.Warehouse, "SZ_RAKTAR", "KOD", false))
        message += std::string(kSalesBadWarehouse) + "\r";
    return message;
}

void SalesRun::Run(const SalesFilter& filter, const std::function<void(int, int)>& progress) {
    if (!table_) table_.emplace(td_, kSalesWorkTablePrefix);
    // The columns stand in the order of kSales_q_fill's select list. ResultSql sorts by position,
    // 6 for DEVIZANEM and 2 for ARUKOD, so moving a column means changing that too.
    const std::string& name = table_->Prepare({core::AmountColumn("ELADMENNY"),
                                               {"ARUKOD", "T_ARUKOD"},
                                               {"NAME", "VARCHAR(50)"},
                                               core::AmountColumn("PRICE"),
                                               core::AmountColumn("ERTEK"),
                                               {"DEVIZANEM", "VARCHAR(3)"}});
    db::Transaction run(td_.db1);
    std::string select = kSales_q_fill;
    std::vector<std::pair<std::string, db::Value>> params{{"datumtol", filter.DateFrom},
                                                          {"datumig", filter.DateTo}};
    // The condition has to be added before the GROUP BY text, and its parameter only together with
    // it.
    if (!filter.Warehouse.empty()) {
        select += kSales_q_fillWarehouse;
        params.emplace_back("raktar", filter.Warehouse);
    }
    select += kSales_q_fillGroup;
    table_->Fill(select, params);

    // The codes are collected first because the loop below updates the same table.
    std::vector<std::string> articles;
    db::Statement rows(td_.db1, "Select ARUKOD From " + name + " Order By 1");
    rows.open();
    while (rows.fetch()) articles.push_back(rows.value(0).asString());
    db::Statement price(td_.db1, kSales_q_price);
    db::Statement update(td_.db1, "update " + name +
                                      " set price = :price, ertek = eladmenny * :price, "
                                      "devizanem = :devizanem where arukod = :arukod");
    for (std::size_t i = 0; i < articles.size(); ++i) {
        price.setParam("arukod", articles[i]);
        price.setParam("mikortol", filter.DateFrom);
        price.open();
        // Reset for each article, so one without a price row gets 0 and an empty currency, not the
        // previous article's values.
        double value = 0;
        std::string currency;
        // Only the first row is read; the query sorts the latest date first.
        if (price.fetch()) {
            if (!price.value(0).isNull()) value = price.value(0).asDouble();
            if (!price.value(1).isNull()) currency = text::trim(price.value(1).asString());
        }
        price.close();
        // For 12 sold at 2.5 the update stores price 2.5 and ertek 30.
        update.setParam("price", value);
        update.setParam("devizanem", currency);
        update.setParam("arukod", articles[i]);
        update.execute();
        if (progress) progress(static_cast<int>(i + 1), static_cast<int>(articles.size()));
    }
    run.commit();
}

std::vector<std::string> SalesRun::ResultSql() const {
    return {"Select * from", TableName(), "order by 6, 2"};
}

const std::string& SalesRun::TableName() const {
    // Gives the returned reference something lasting to point to before the first Run.
    static const std::string none;
    return table_ ? table_->Name() : none;
}

}  // namespace zerib::reports
