/*
 * Runs a bulk price change through a borrowed dataset, whose events are replaced for the lifetime
 * of the object. Each article is opened and its rows posted; the BeforePost handler writes every
 * posted row and records it in written_, and one commit or abandon ends the run. The handler
 * captures this, and the Td and the query are held by reference, so both must outlive the object.
 */
#include "masterdata/arvaltrows.h"

#include <utility>

#include "core/dat.h"
#include "core/replication.h"
#include "masterdata/arszabaly.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"

namespace zerib::masterdata {

PriceRunRows::PriceRunRows(core::Td& td, db::Query& rows)
    : td_(td),
      rows_(rows),
      afterInsert_(std::move(rows.AfterInsert)),
      beforePost_(std::move(rows.BeforePost)),
      afterPost_(std::move(rows.AfterPost)) {
    // Moving a handler out need not leave the source empty, so these are cleared explicitly.
    rows_.AfterInsert = nullptr;
    rows_.AfterPost = nullptr;
    rows_.BeforePost = [this](db::Dataset& ds) {
        Written w{PrepareWrite(td_, ds, keyCount_), {}};
        core::Td::PostViaUpdateSQL(ds);
        for (const char* column : {"ARUKOD", "MIKORTOL", "UGYFEL"}) {
            // A missing column still adds an empty value, because replicate reads the key by
            // position.
            const db::Field* f = ds.FindField(column);
            w.key.push_back(f ? f->value() : db::Value());
        }
        written_.push_back(std::move(w));
    };
    std::string keyFields;
    td_.PrimaryKeyFields("AR", keyCount_, keyFields);
    rows_.Close();
    // The probe is opened just so that BuildUpdateSQL has an open AR dataset to work from; the
    // article statement then replaces it.
    rows_.SQL().Assign(PriceProbeQuery());
    rows_.Open();
    rows_.SetCachedUpdates(true);
    td_.BuildUpdateSQL("AR", rows_, keyCount_);
    rows_.Close();
    rows_.SQL().Assign(PriceRowsQuery(td_.FirmPriceMultiplier, true, false));
}

PriceRunRows::~PriceRunRows() {
    rows_.AfterInsert = std::move(afterInsert_);
    rows_.BeforePost = std::move(beforePost_);
    rows_.AfterPost = std::move(afterPost_);
}

void PriceRunRows::openArticle(const std::string& code) {
    core::Td::OpenQueryParams(rows_, {"arukod"}, false, {db::Value(code)});
    AttachPriceRules(td_, rows_);
}

void PriceRunRows::commit(db::Transaction& transaction) {
    rows_.Close();
    // If the commit throws, replicate is not reached and nothing goes to the target.
    transaction.commit();
    replicate();
}

void PriceRunRows::abandon() {
    if (rows_.Active() &&
        (rows_.State() == db::DatasetState::Insert || rows_.State() == db::DatasetState::Edit))
        rows_.Cancel();
    rows_.Close();
    AttachPriceRules(td_, rows_);
    // Forgetting the rows keeps a later commit from replicating writes that were given up.
    written_.clear();
}

void PriceRunRows::replicate() {
    if (td_.MasterExportDbPath.empty()) return;
    const bool withGroup = PriceHasCustomerGroup(td_);
    db::Query stored(td_.db1, "q_arvaltexport");
    stored.SQL().Assign(StoredPriceQuery(withGroup));
    // Each row is read back by its key, so the target receives what the database now holds. One
    // not found is passed over.
    for (const Written& row : written_) {
        std::vector<std::string> names = {"arukod", "mikortol"};
        std::vector<db::Value> values = {row.key[0], row.key[1]};
        if (withGroup) {
            names.push_back("ugyfel");
            values.push_back(row.key[2]);
        }
        core::Td::OpenQueryParams(stored, names, false, values);
        if (!stored.IsEmpty())
            core::ReplicateMasterRecord(
                td_, "AR", row.write.kind, stored, row.write.keyValues,
                row.write.kind == "U" ? &row.write.changedColumns : nullptr);
    }
    written_.clear();
}

}  // namespace zerib::masterdata
