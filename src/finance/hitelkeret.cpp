/*
 * Lists customers with their credit limit beside what they owe. Build copies the customers into a
 * work table with a zero balance, then works out each balance and writes it back. The table
 * belongs to the object and is reused by later builds; WorkTable and ReportSql only give its name
 * and query, so Build has to run first.
 */
#include "finance/hitelkeret.h"

#include "core/customerlookups.h"
#include "core/dat.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"

namespace zerib::finance {

std::vector<core::WorkTableColumn> hitelkeretColumns(core::Td& td) {
    return {core::SourceColumn(td, "UGYFEL", "KOD"),
            core::SourceColumn(td, "UGYFEL", "NEV"),
            core::CounterColumn("HITELKERET"),
            {"EGYENLEG", "DOUBLE PRECISION"}};
}

CreditLimitList::CreditLimitList(core::Td& td) : td_(td) {}

const std::string& CreditLimitList::WorkTable() const {
    // The method returns a reference, so the empty name needs an object that outlives the call.
    static const std::string none;
    return table_ ? table_->Name() : none;
}

std::string CreditLimitList::ReportSql() const {
    return "Select * from " + WorkTable() + " order by NEV";
}

int CreditLimitList::Build(const std::function<void(int, int)>& progress) {
    if (!table_) table_.emplace(td_, khitelkeretWorkTablePrefix);
    // A new table is made before the transaction; the emptying of an existing one is part of it.
    std::optional<db::Transaction> build;
    if (!table_->Name().empty()) build.emplace(td_.db1);
    const std::string table = table_->Prepare(hitelkeretColumns(td_));
    if (!build) build.emplace(td_.db1);
    table_->Fill(khitelkeret_q_fill);

    // The codes are collected first, so the cursor is finished with before the same table is
    // updated row by row.
    std::vector<std::string> codes;
    {
        db::Statement read(td_.db1, "Select KOD from " + table);
        read.open();
        while (read.fetch()) codes.push_back(read.value(0).asString());
    }
    const int total = static_cast<int>(codes.size());
    if (progress) progress(0, total);
    db::Statement update(td_.db1, "update " + table + " set EGYENLEG = :egyenleg where kod = :kod");
    int done = 0;
    for (const std::string& code : codes) {
        // Only the total counts; the balance is compared with a forint limit.
        double daysA = 0, daysB = 0, balance = 0;
        // The two day sums are required by the call but not used here.
        core::CustomerOverdueSums(td_, code, daysA, daysB, balance, true);
        update.setParam("egyenleg", balance);
        update.setParam("kod", code);
        update.execute();
        if (progress) progress(++done, total);
    }
    // An exception in the loop skips this commit, so a half-filled list is not kept.
    build->commit();
    return total;
}

}  // namespace zerib::finance
