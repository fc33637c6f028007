/*
 * Turns the database rows that describe run-time panels into plain structs and holds the rules for
 * acting on them. ReadVezerlo and ReadSorvezerlo each open a statement of their own on td.db1,
 * while ReadCopyMap goes through a query that belongs to the data module. A pick takes two steps:
 * ReadCopyMap loads the map, then CopyMapValues works out the new target values and returns them
 * without writing any. LinePanelControl judges the row ReadSorvezerlo returned and relies on
 * absent and null columns having been kept apart there.
 */
#include "vezerlo.h"

#include <algorithm>

#include "core/altproc.h"
#include "core/dat.h"
#include "core/menujog.h"
#include "platform/db/dataset.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"

namespace zerib::masterdata {

namespace {

// With a star instead of column names, a table that lacks the optional columns can still be read;
// naming them would make the statement fail.
const char* const selectVezerlo = "Select * From Vezerlo Where Modul = :qpmodul Order By Sorrend";
const char* const selectSorvezerlo = "Select * From Sorvezerlo Where Tipus = :qptipus";

// Columns of SORVEZERLO whose control is hidden when an older table lacks them.
const std::vector<std::string> lineColumns = {
    "CIKK",   "CIKKNEV", "CIKKNEV2", "RAKTAR", "MENNYISEG",  "AR",        "ENGEDMENY",
    "ENGERT", "EAN",     "GYARIKOD", "SZKOD",  "PARTNERKOD", "SORKOMMENT"};

// Reads the current row of a statement by column name; a missing column reads empty.
class RowReader {
  public:
    // Keeps only a reference, so the statement must outlive the reader. Columns are looked up at
    // each call, which lets one reader serve all the rows fetched.
    explicit RowReader(db::Statement& statement) : statement_(statement) {}
    std::string text(std::string_view column) const {
        const int index = statement_.fieldIndex(column);
        return index < 0 ? std::string() : text::trim(statement_.value(index).asString());
    }
    // A missing column gives 0, so a table without FUNKCIO reads the same as one holding 0 there.
    int number(std::string_view column) const {
        const int index = statement_.fieldIndex(column);
        return index < 0 ? 0 : static_cast<int>(statement_.value(index).asInteger());
    }

  private:
    db::Statement& statement_;
};

std::string fieldText(const db::Dataset& dataset, std::string_view column) {
    const db::Field* field = dataset.FindField(column);
    return field ? text::trim(field->AsString()) : std::string();
}

}  // namespace

std::string VezerloRow::name() const {
    // A row with no field and order 30 is named "30".
    return field.empty() ? std::to_string(order) : field;
}

std::vector<VezerloRow> ReadVezerlo(core::Td& td, std::string_view module) {
    db::Statement q(td.db1, selectVezerlo);
    q.setParam("qpmodul", std::string(module));
    q.open();
    std::vector<VezerloRow> rows;
    const RowReader r(q);
    while (q.fetch()) {
        VezerloRow row;
        row.module = r.text("MODUL");
        row.order = r.number("SORREND");
        row.caption = r.text("MEGNEVEZES");
        row.field = r.text("MEZO");
        row.type = r.text("TIPUS");
        row.button = r.text("BUTTON");
        row.function = r.number("FUNKCIO");
        row.dictionary = r.text("SZOT_");
        row.keyCount = r.number("KEYNUM");
        row.copyMap = r.text("SZOTMEZO");
        row.pickFilter = r.text("SZOTWHERE");
        row.subTable = r.text("VALT_");
        row.subTableLink = r.text("VALT_MEZO");
        row.lookup = r.text("PLUSFIELD1");
        row.lookupWidth = r.number("PLUSFIELD1H");
        row.editMask = r.text("EDITMASK");
        row.charCase = r.text("CHARCASE");
        row.viewRight = r.text("NEZHETI_JOG");
        row.editRight = r.text("IRHATJA_JOG");
        row.columnTitle = r.text("OSZLOPNEV");
        row.passwordChar = r.text("PWDCHAR");
        row.returnUse = r.text("VISSZARU");
        row.check = r.number("VALID");
        row.defaultValue = r.text("DEF_VALUE");
        rows.push_back(std::move(row));
    }
    return rows;
}

void ApplyEditMasks(db::Dataset& rows, const std::vector<VezerloRow>& vezerlo) {
    for (const VezerloRow& row : vezerlo) {
        // An empty mask leaves the field's present format alone instead of clearing it.
        if (row.field.empty() || row.editMask.empty()) continue;
        db::Field* field = rows.FindField(row.field);
        if (!field) continue;
        if (db::isNumericType(field->DataType()))
            field->SetDisplayFormat(row.editMask);
        else
            field->SetEditMask(row.editMask);
    }
}

bool RowVisible(const VezerloRow& row, std::string_view userRights) {
    return core::HasRight(row.viewRight, userRights);
}

std::vector<CopyMapRow> ReadCopyMap(core::Td& td, std::string_view panel) {
    // The query is the data module's, so the rows are copied out as strings and it is closed again
    // before the map is used.
    core::Td::OpenQueryParams(td.q_pvezerlo, {"qppanel"}, false, {std::string(panel)});
    std::vector<CopyMapRow> rows;
    for (td.q_pvezerlo.First(); !td.q_pvezerlo.Eof(); td.q_pvezerlo.Next()) {
        const db::Dataset& q = td.q_pvezerlo;
        rows.push_back({fieldText(q, "QMEZO"), fieldText(q, "SZOTMEZO"), fieldText(q, "MUVELET"),
                        fieldText(q, "SZOTMUV"), fieldText(q, "SZOTMEZO2")});
    }
    td.q_pvezerlo.Close();
    return rows;
}

db::Value CopiedValue(const CopyMapRow& row, const db::Value& target, bool targetIsText,
                      const db::Value& picked, const db::Value& picked2) {
    db::Value result = picked;
    // Text collects a list that ends in a comma: "A,B," with "C" picked becomes "A,B,C,". Numbers
    // are summed: 10 with 5 picked becomes 15. Without "+" the picked value replaces the target.
    if (row.operation == "+") {
        result = targetIsText ? db::Value(target.asString() + picked.asString() + ",")
                              : db::Value(target.asDouble() + picked.asDouble());
    }
    // Works on the result so far, so both operations can apply in one row: 15 with a second value
    // of 2 gives 17, or 13 with "-". Text is joined here without a comma.
    if (row.secondOperation == "+") {
        result = targetIsText ? db::Value(result.asString() + picked2.asString())
                              : db::Value(result.asDouble() + picked2.asDouble());
    } else if (row.secondOperation == "-" && !targetIsText) {
        // A text target with "-" does not get here and keeps the result of the first step.
        result = db::Value(result.asDouble() - picked2.asDouble());
    }
    return result;
}

std::vector<std::pair<std::string, db::Value>> CopyMapValues(core::Td& td,
                                                             const std::vector<CopyMapRow>& map,
                                                             std::string_view targetTable,
                                                             const ColumnValue& picked,
                                                             const ColumnValue& target) {
    std::vector<std::pair<std::string, db::Value>> values;
    for (const CopyMapRow& row : map) {
        if (row.sourceColumn.empty() || row.targetField.empty()) continue;
        // The declared type of the target column, not the type of the picked value, decides
        // between joining and adding.
        const std::string type = td.ColumnSqlType(targetTable, row.targetField);
        const bool isText = type.starts_with("VARCHAR") || type.starts_with("CHAR");
        const db::Value second = row.secondColumn.empty() ? db::Value() : picked(row.secondColumn);
        // Two rows with the same target both start from what the target callback returns, not from
        // the earlier entry: the first result is not carried into the second.
        values.emplace_back(row.targetField, CopiedValue(row, target(row.targetField), isText,
                                                         picked(row.sourceColumn), second));
    }
    return values;
}

bool CycleValueList(db::Dataset& dataset, std::string_view field, std::string_view values) {
    const db::DatasetState state = dataset.State();
    // Checked before the field is looked up, so a click while browsing changes nothing and does
    // not even need the field to exist.
    if (state != db::DatasetState::Edit && state != db::DatasetState::Insert) return false;
    db::Field& f = dataset.FieldByName(field);
    // Trimmed first, so that blanks padding a fixed-width column do not keep the value from
    // matching its entry in the list.
    f.SetAsString(core::NextInCycle(text::trim(f.AsString()), values));
    return true;
}

std::optional<SorvezerloRow> ReadSorvezerlo(core::Td& td, std::string_view docType) {
    db::Statement q(td.db1, selectSorvezerlo);
    q.setParam("qptipus", std::string(docType));
    q.open();
    if (!q.fetch()) return std::nullopt;
    SorvezerloRow row;
    for (const std::string& column : lineColumns) {
        const int index = q.fieldIndex(column);
        // An absent column gets no entry, while a null one gets an entry without a value.
        // LinePanelControl hides the first but shows the second as read-only, so the two must not
        // be merged.
        if (index < 0) continue;
        const db::Value& v = q.value(index);
        row.codes.emplace_back(
            column, v.isNull() ? std::nullopt : std::optional<std::string>(v.asString()));
    }
    q.close();
    return row;
}

LineControl LinePanelControl(const SorvezerloRow& row, std::string_view column,
                             std::string_view userRights) {
    const auto found = std::find_if(row.codes.begin(), row.codes.end(),
                                    [column](const auto& code) { return code.first == column; });
    // The default LineControl is hidden with no hint.
    if (found == row.codes.end()) return {};
    const std::string code = text::trim(found->second.value_or(""));
    if (column == "AR" || column == "ENGEDMENY") {
        const std::string first = code.substr(0, 1);
        // Tested before the "W" right, so that right cannot bring back a hidden control. Only the
        // first character counts here: "N1" hides AR, while in the columns below it would be
        // read-only.
        if (first == "N") return {LineControlState::Hidden, code};
        const bool editable = first == "E" || userRights.find('W') != std::string_view::npos;
        return {editable ? LineControlState::Editable : LineControlState::ReadOnly, code};
    }
    if (code == "N") return {};
    // The whole code must be "E"; an empty or null one ends up read-only.
    return {code == "E" ? LineControlState::Editable : LineControlState::ReadOnly, ""};
}

}  // namespace zerib::masterdata
