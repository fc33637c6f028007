#include "connection.h"
#include "errors.h"
#include "query.h"

namespace zerib::db {

UpdateSql::UpdateSql() = default;

UpdateSql::~UpdateSql() {
    if (dataset_ && dataset_->UpdateObject() == this) dataset_->SetUpdateObject(nullptr);
}

void UpdateSql::SetDataSet(db::Query* dataset) {
    if (dataset == dataset_) return;
    dataset_ = dataset;
    if (dataset_ && dataset_->UpdateObject() != this) dataset_->SetUpdateObject(this);
}

db::Query& UpdateSql::Query(UpdateKind kind) {
    if (!dataset_) throw DatabaseError("A módosító objektumhoz nem tartozik adathalmaz.");
    auto& q = queries_[static_cast<int>(kind)];
    if (!q) q = std::make_unique<db::Query>(dataset_->connection());
    q->SetConnection(dataset_->connection());
    // Assigning the same text would still re-derive the parameters; keep their values.
    if (q->SQL().lines() != lines(kind).lines()) q->SQL().Assign(lines(kind).lines());
    return *q;
}

void UpdateSql::SetParams(UpdateKind kind) {
    db::Query& q = Query(kind);
    for (std::size_t i = 0; i < q.Params().Count(); ++i) {
        Param& p = q.Params()[i];
        std::string_view name = p.Name();
        // :OLD_KOD takes KOD as it was read before the edit; :KOD its value now.
        bool old = name.starts_with("OLD_");
        if (old) name.remove_prefix(4);
        Field* f = dataset_->FindField(name);
        if (!f) continue;
        p.SetValue(old ? f->OldValue() : f->value());
    }
}

ExecResult UpdateSql::ExecSQL(UpdateKind kind) {
    return Query(kind).ExecSQL();
}

ExecResult UpdateSql::Apply(UpdateKind kind) {
    SetParams(kind);
    return ExecSQL(kind);
}

}  // namespace zerib::db
