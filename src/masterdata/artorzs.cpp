/*
 * Supplies the queries behind price maintenance and the steps that create, save, delete and
 * replicate a price row. A new row is filled either from its article and the copy map or from the
 * current row. Saving goes through WritePriceRow, which checks the right to write, lets
 * PrepareWrite record the kind of write, the old key and the changed columns, and then posts. The
 * returned PriceWrite is what ReplicatePriceRow needs afterwards to pass the stored row on.
 * Deletion checks its own right and replicates within the same call.
 */
#include "artorzs.h"

#include <optional>
#include <utility>
#include <vector>

#include "arak.h"
#include "arszabaly.h"
#include "core/altproc.h"
#include "core/dat.h"
#include "core/pricerows.h"
#include "core/replication.h"
#include "core/tableaccess.h"
#include "core/usermessage.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"
#include "torzs.h"
#include "vezerlo.h"

namespace zerib::masterdata {

namespace {

constexpr const char* kSelectLine =
    "Select AR.*, ARU.NEV, ARU.NEV2, ARU.AFAKULCS, CS.ARRES, CS.ARRESK, SZ_ADO.ERTEK";
constexpr const char* kFirmLine =
    ",CS.BESZORZO, CAST(AR.BESZAR * (1+CS.MINARRES/100) as integer) MINIMAR";

void setText(db::Dataset& rows, std::string_view column, std::string_view value) {
    if (db::Field* f = rows.FindField(column)) f->SetAsString(value);
}

}  // namespace

// A part that is switched off stays as an empty line. The active filter also drops articles whose
// AKTIV is NULL, since in SQL that comparison is not true.
std::vector<std::string> PriceRowsQuery(bool firmMultiplier, bool oneArticle, bool activeOnly) {
    return {kSelectLine,
            firmMultiplier ? kFirmLine : "",
            "From AR, ARU, SZ_ACSOP1 CS, SZ_ADO",
            "Where ARU.KOD = AR.ARUKOD AND CS.KOD = ARU.CSOPORT1 AND SZ_ADO.KOD = ARU.AFAKULCS",
            oneArticle ? "and AR.ARUKOD = :arukod" : "",
            activeOnly ? "AND ARU.AKTIV<>'N'" : "",
            "Order By AR.ARUKOD, " + core::PriceRowsNewestFirst("AR.")};
}

std::string PriceOrderLine(std::string_view sortColumn) {
    return "order by " + std::string(sortColumn) + ", " + core::PriceRowsNewestFirst();
}

// The outer join keeps an article that has no price yet: its names, VAT code and margins still
// arrive, with the AR columns NULL. FillNewPriceRow can therefore use this kind of query for a
// first price.
std::vector<std::string> PriceArticleQuery(bool firmMultiplier) {
    return {kSelectLine,
            firmMultiplier ? kFirmLine : "",
            "from ARU left outer join AR on ar.arukod=aru.kod, sz_acsop1 CS, sz_ado",
            "where aru.kod= :arukod",
            "  and aru.csoport1 = CS.kod",
            "  and aru.afakulcs = sz_ado.kod",
            "Order By " + core::PriceRowsNewestFirst("AR.")};
}

std::vector<std::string> PriceProbeQuery() {
    return {"Select * from ar", "where arukod is null"};
}

std::vector<std::string> StoredPriceQuery(bool withCustomerGroup) {
    std::vector<std::string> lines = {"select * from ar", "where ARUKOD = :arukod",
                                      "and MIKORTOL = :mikortol"};
    if (withCustomerGroup) lines.push_back("and UGYFEL = :ugyfel");
    return lines;
}

// Returns the rows in SORREND order. Blank column names are left out, and a row without a field
// name or without any column is dropped, so each entry returned has at least one column.
std::vector<ShownColumns> ReadShownColumns(core::Td& td, std::string_view module) {
    db::Statement s(td.db1,
                    "Select MEZO, PLUSFIELD1, PLUSFIELD2 From VEZERLO Where MODUL = :modul "
                    "Order By SORREND");
    s.setParam("modul", module);
    s.open();
    std::vector<ShownColumns> result;
    while (s.fetch()) {
        ShownColumns row{text::trim(s.value(0).asString()), {}};
        for (int i : {1, 2})
            if (std::string column = text::trim(s.value(i).asString()); !column.empty())
                row.columns.push_back(std::move(column));
        if (!row.field.empty() && !row.columns.empty()) result.push_back(std::move(row));
    }
    s.close();
    return result;
}

// Only the existence of the column matters; the length, nullability and type that the call also
// reports are discarded.
bool PriceHasCustomerGroup(core::Td& td) {
    int length = 0;
    bool notNull = false;
    std::string type;
    return td.ColumnInfo("AR", "UGYFEL", length, notNull, type);
}

// Expects rows to be ready for writing already, as it appends nothing itself. With an empty
// article code only the defaults at the end are set.
void FillNewPriceRow(core::Td& td, db::Dataset& rows, std::string_view articleCode,
                     db::Query& articleQuery) {
    if (!articleCode.empty()) {
        setText(rows, "ARUKOD", articleCode);
        core::Td::OpenQueryParams(articleQuery, {"arukod"}, false, {db::Value(articleCode)});
        // The map may name any column of the article, also one the price query leaves out.
        std::optional<db::Statement> article;
        // Looks in the price query first and opens the article's full row only when a mapped
        // column is missing there. That statement is kept for the later columns, so the article is
        // read at most once per call. A column found in neither place yields an empty value.
        const ColumnValue picked = [&](const std::string& column) -> db::Value {
            if (const db::Field* f = articleQuery.FindField(column)) return f->value();
            if (!article) {
                article.emplace(td.db1, "Select * From ARU Where KOD = :kod");
                article->setParam("kod", articleCode);
                article->open();
                if (!article->fetch()) return {};
            }
            const int index = article->fieldIndex(column);
            return index < 0 ? db::Value() : article->value(index);
        };
        const ColumnValue target = [&](const std::string& column) -> db::Value {
            const db::Field* f = rows.FindField(column);
            return f ? f->value() : db::Value();
        };
        // Mapped columns that the dataset lacks are skipped. The writes go through SetValue, so
        // rules attached to the fields fire.
        for (auto& [column, value] :
             CopyMapValues(td, ReadCopyMap(td, "ARTORZS"), "AR", picked, target))
            if (db::Field* f = rows.FindField(column)) f->SetValue(std::move(value));
    }
    // Set after the copy map, so these defaults win over mapped values for the same columns.
    setText(rows, "UGYFEL", kAnyCustomer);
    setText(rows, "DEVIZANEM", "HUF");
    setText(rows, "EDEVIZANEM", "HUF");
    setText(rows, "MIKORTOL", core::TodayText());
}

// An unknown code leaves the row untouched. The code written is the one stored in ARU, not the
// text passed in.
void SetPriceArticle(core::Td& td, db::Dataset& rows, std::string_view articleCode) {
    db::Statement s(td.db1, "Select KOD, NEV, NEV2 From ARU Where KOD = :kod");
    s.setParam("kod", articleCode);
    s.open();
    if (s.fetch()) {
        setText(rows, "ARUKOD", s.value(0).asString());
        setText(rows, "NEV", s.value(1).asString());
        setText(rows, "NEV2", s.value(2).asString());
    }
    s.close();
}

// Returns false unless the dataset is browsing and has a row, so a pending edit is never
// overwritten by a copy.
bool NewPriceRowFromCurrent(core::Td& td, db::Dataset& rows) {
    if (rows.State() != db::DatasetState::Browse || rows.IsEmpty()) return false;
    // The values are taken before Append, because afterwards the same fields belong to the new,
    // empty row.
    std::vector<std::pair<db::Field*, db::Value>> values;
    for (db::Field* f : rows.fieldList())
        if (!f->Calculated() && !f->ReadOnly()) values.emplace_back(f, f->value());
    // The copy must equal its source: with the rules on, each copied column would recompute
    // the later ones from columns not copied yet (ELADARB would set ELADAR before ERTEK).
    db::ClearFieldValidators(rows);
    try {
        rows.Append();
        for (auto& [f, value] : values) {
            // A numeric column that was NULL becomes 0 in the copy; other NULLs stay NULL.
            if (value.isNull() && db::isNumericType(f->DataType())) value = db::Value(0);
            f->SetValue(std::move(value));
        }
        // Replaces the copied date, which would otherwise give the new row the same key as its
        // source.
        setText(rows, "MIKORTOL", core::TodayText());
    } catch (...) {
        // The rules come back on failure too; without this the dataset would go on being edited
        // with no column following another.
        AttachPriceRules(td, rows);
        throw;
    }
    AttachPriceRules(td, rows);
    return true;
}

// Must run before the post, while the state still tells an insert from an edit and the old values
// are at hand.
PriceWrite PrepareWrite(const core::Td& td, db::Dataset& rows, int keyCount) {
    PriceWrite write;
    if (rows.State() == db::DatasetState::Insert) {
        write.kind = "I";
    } else if (rows.State() == db::DatasetState::Edit) {
        write.kind = "U";
        // Takes the old key from the first keyCount fields, so the key columns must lead the
        // dataset in the order replication expects.
        for (int i = 0; i < keyCount && i < rows.FieldCount(); ++i)
            write.keyValues.push_back(rows.Fields(i).OldValue().asString());
    }
    StampRow(td, rows);
    // Read after StampRow, so columns changed by the stamp are counted among the edited ones.
    if (write.kind == "U") write.changedColumns = core::EditedColumns(rows);
    return write;
}

std::string PriceWriteRefusal(core::Td& td) {
    return core::TableWriteRefusal(td, "AR");
}

// The refusal comes before the row is stamped, so a refused write leaves the edited row as it was.
// The message has been shown by then, which is why a SilentAbort is thrown.
PriceWrite WritePriceRow(core::Td& td, db::Dataset& rows, int keyCount) {
    if (const std::string refusal = PriceWriteRefusal(td); !refusal.empty()) {
        core::showUserMessage(refusal);
        throw SilentAbort();
    }
    PriceWrite write = PrepareWrite(td, rows, keyCount);
    core::Td::PostViaUpdateSQL(rows);
    return write;
}

// Reads the row back by its current key instead of sending the dataset, which may carry joined
// columns that are not part of AR. It must therefore follow a successful post. Changed columns are
// passed only for an update.
void ReplicatePriceRow(core::Td& td, const db::Dataset& rows, const PriceWrite& write) {
    if (td.MasterExportDbPath.empty()) return;
    const bool withGroup = PriceHasCustomerGroup(td);
    db::Query stored(td.db1, "q_arexport");
    stored.SQL().Assign(StoredPriceQuery(withGroup));
    std::vector<std::string> names = {"arukod", "mikortol"};
    std::vector<db::Value> values = {rows.FieldByName("ARUKOD").value(),
                                     rows.FieldByName("MIKORTOL").value()};
    if (withGroup) {
        names.push_back("ugyfel");
        values.push_back(rows.FieldByName("UGYFEL").value());
    }
    core::Td::OpenQueryParams(stored, names, false, values);
    if (!stored.IsEmpty())
        core::ReplicateMasterRecord(td, "AR", write.kind, stored, write.keyValues,
                                    write.kind == "U" ? &write.changedColumns : nullptr);
}

void DeletePriceRow(core::Td& td, db::Dataset& rows) {
    if (const std::string refusal = core::TableDeleteRefusal(td, "AR"); !refusal.empty()) {
        core::showUserMessage(refusal);
        throw SilentAbort();
    }
    std::string condition = "ARUKOD = :arukod AND MIKORTOL = :mikortol";
    std::vector<std::pair<std::string, db::Value>> params{
        {"arukod", rows.FieldByName("ARUKOD").value()},
        {"mikortol", rows.FieldByName("MIKORTOL").value()}};
    // Without the customer group the condition would cover every group's row of that article and
    // date.
    if (const db::Field* group = rows.FindField("UGYFEL")) {
        condition += " AND UGYFEL = :ugyfel";
        params.emplace_back("ugyfel", group->value());
    }
    // Built before the deletion, with the key values already copied into params, because the
    // dataset no longer stands on this row afterwards. Replicate follows the delete, so an
    // exception there sends nothing on.
    core::MasterDeletion deleted(td, "AR", condition, params);
    core::Td::DeleteViaUpdateSQL(rows, true);
    deleted.Replicate();
}

}  // namespace zerib::masterdata
