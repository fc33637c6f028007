/*
 * Carries one row of a code table through its checks to the database. A write passes the user's
 * right, the key rules and the stamps before the post; a delete passes the right, the usage checks
 * and the question before one transaction holds its log row and the delete. A refused write or
 * delete shows its message and throws SilentAbort before anything is written. A delete mirrors the
 * row itself after the commit, while a writer takes MirroredWriteOf before the post and hands the
 * result to MirrorRow.
 */
#include "torzs.h"

#include "core/altproc.h"
#include "core/apphooks.h"
#include "core/dat.h"
#include "core/menujog.h"
#include "core/replication.h"
#include "core/secretcolumns.h"
#include "core/sqlname.h"
#include "core/tableaccess.h"
#include "core/usermessage.h"
#include "masterdata/cikktorzs.h"
#include "masterdata/ugyfeltorzs.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/metadata.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/text/datetimeformat.h"
#include "platform/text/utf8.h"

namespace zerib::masterdata {

namespace {

// Trims the items and drops empty ones, so "A, ,B," gives A and B. A missing comma is read as one
// at the end of the text, which keeps the last item and then ends the loop.
std::vector<std::string> splitList(std::string_view list) {
    std::vector<std::string> items;
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t comma = std::min(list.find(',', start), list.size());
        if (std::string item = text::trim(list.substr(start, comma - start)); !item.empty())
            items.push_back(std::move(item));
        start = comma + 1;
    }
    return items;
}

// Puts "before" in front of each item and the separator between them: A and B with "OLD_" and ", "
// give "OLD_A, OLD_B".
std::string joinList(const std::vector<std::string>& items, std::string_view before,
                     std::string_view separator) {
    std::string text;
    for (const std::string& item : items) {
        if (!text.empty()) text += separator;
        text += std::string(before) + item;
    }
    return text;
}

std::string nowText() {
    return text::formatDateTime("yyyy.mm.dd hh:nn:ss", text::now());
}

// Max over an empty table still returns one row, holding NULL, which reads as 0 and makes the
// first number 1; a largest value of 41 gives 42. Whatever the column held before is overwritten.
void firstColumnIsMaxPlusOne(core::Td& td, std::string_view table, db::Dataset& row) {
    db::Field& first = row.Fields(0);
    db::Query q(td.db1, "q_maxi");
    q.SQL().Assign({"Select Max(" + core::checkedSqlName(first.FieldName()) + ") MAXI from " +
                    core::checkedSqlName(table)});
    q.Open();
    first.SetAsInteger(q.Fields(0).AsInteger() + 1);
}

// Looks for a row with the same unique value that differs in some other column of fieldList; that
// difference is what keeps the edited row from finding itself. For NEV with the list "KOD,NEV" the
// statement is "Select KOD ... Where NEV = :NEV And (KOD <> :KOD)".
void uniqueKeyIsFree(core::Td& td, const std::string& uniqueKey, std::string_view table,
                     db::Dataset& row, std::string_view fieldList) {
    const std::string u = core::checkedSqlName(text::toUpper(uniqueKey));
    std::vector<std::string> rest;
    for (std::string& column : splitList(fieldList))
        if (text::toUpper(column) != u) rest.push_back(core::checkedSqlName(column));
    // Without another column there is nothing to tell this row from a second one, so the check is
    // passed over.
    if (rest.empty()) return;
    db::Query q(td.db1, "q_maxi");
    std::vector<std::string> differs;
    for (const std::string& column : rest) differs.push_back(column + " <> :" + column);
    q.SQL().Assign({"Select " + joinList(rest, "", ", ") + " from " + core::checkedSqlName(table),
                    "Where " + u + " = :" + u, "And (" + joinList(differs, "", " Or ") + ")"});
    q.Params().ParamByName(u).SetValue(row.FieldByName(u).value());
    for (const std::string& column : rest)
        q.Params().ParamByName(column).SetValue(row.FieldByName(column).value());
    q.Open();
    if (q.IsEmpty()) return;
    std::vector<std::string> values;
    // Only the first row found is named in the message, its values in the same order as the column
    // names.
    for (int i = 0; i < q.FieldCount(); ++i) values.push_back(q.Fields(i).AsString());
    core::showUserMessage("Ez a " + u + " már szerepel a táblázatban" + "\r" +
                          joinList(rest, "", ",") + " = " + joinList(values, "", ","));
    throw SilentAbort();
}

}  // namespace

std::string ChangeLogTable(std::string_view table) {
    return "LOG_" + std::string(table);
}

// Gives three lines whatever is passed, a blank one standing in for a missing order. Only the
// table name is checked here; the filter, the order and the columns go in as given.
std::vector<std::string> BrowseQuery(std::string_view table, const std::string& filterLine,
                                     const std::string& keyList, const std::string& columns) {
    return {"Select " + columns + " from " + core::checkedSqlName(table), filterLine,
            keyList.empty() ? " " : "Order By " + keyList};
}

std::string BrowseColumns(core::Td& td, std::string_view table) {
    const std::string name = text::toUpper(text::trim(table));
    if (!core::HasSecretColumn(name)) return "*";
    std::string columns;
    for (const db::ColumnDef& column : db::tableColumns(td.db1, name))
        if (!core::IsSecretColumn(name, column.name))
            columns += (columns.empty() ? "" : ", ") + core::checkedSqlName(column.name);
    return columns.empty() ? "*" : columns;
}

// Asks for the key on both sides of a change, so a row whose code went from A to B is listed under
// A and under B.
std::vector<std::string> ChangeLogQuery(std::string_view table, std::string_view keyField) {
    const std::string k = core::checkedSqlName(keyField);
    return {"SELECT * FROM " + core::checkedSqlName(ChangeLogTable(table)),
            "WHERE OLD_" + k + " = :" + k, "   OR NEW_" + k + " = :" + k, "ORDER by MIKOR"};
}

// Columns and parameters come from the same list and so stay paired: "KOD,NEV" gives OLD_KOD,
// OLD_NEV against :KOD, :NEV.
std::vector<std::string> ChangeLogInsert(std::string_view table, std::string_view fieldList) {
    std::vector<std::string> keys = splitList(fieldList);
    for (std::string& key : keys) key = core::checkedSqlName(key);
    return {"INSERT INTO " + core::checkedSqlName(ChangeLogTable(table)),
            "(JUZER, MIKOR, MUVELET, " + joinList(keys, "OLD_", ", ") + ")",
            "VALUES (:JUZER, :MIKOR, 'D', " + joinList(keys, ":", ", ") + ")"};
}

void ApplyKeyRules(core::Td& td, const core::TableCatalogueRow& catalogue, std::string_view table,
                   db::Dataset& row, std::string_view fieldList) {
    // Limited to inserts, since an edit would otherwise give an existing row a new number.
    if (catalogue.beforePost == 1 && row.State() == db::DatasetState::Insert)
        firstColumnIsMaxPlusOne(td, table, row);
    // Applies to inserts and edits alike; a blank unique key switches the rule off.
    if (catalogue.beforePost == 2 && !text::trim(catalogue.uniqueKey).empty())
        uniqueKeyIsFree(td, text::trim(catalogue.uniqueKey), table, row, fieldList);
}

// The checked column name serves as the parameter's name too, so the clause and its value cannot
// drift apart.
core::PickFilter LinkedRowsFilter(const std::string& linkColumn, const std::string& value) {
    const std::string column = core::checkedSqlName(text::trim(linkColumn));
    return {"Where " + column + " = :" + column, {{column, value}}};
}

bool RowBeingTyped(const db::Dataset& rows) {
    return rows.State() == db::DatasetState::Edit || rows.State() == db::DatasetState::Insert;
}

bool RefusedWhileTyping(const db::Dataset& rows) {
    if (!RowBeingTyped(rows)) return false;
    core::showUserMessage("Adatbevitel közben van. Tárolja le, vagy dobja el.");
    return true;
}

void StampRow(const core::Td& td, db::Dataset& row) {
    if (db::Field* user = row.FindField("JUZER")) user->SetAsString(td.LoginUserCode);
    if (db::Field* time = row.FindField("MIKOR")) time->SetAsString(nowText());
}

namespace {

// The users and the menu items' rights are written by users holding "W" alone, whatever window
// reaches their rows: the refusal, empty when the table is none of them or he may.
std::string administratorTableRefusal(core::Td& td, const std::string& name) {
    if (core::MayAdministerRights(td)) return {};
    if (name == kUserTable) return core::kUsersAdministratorOnly;
    if (name == kMenuRightsTable) return core::kMenuRightsAdministratorOnly;
    return {};
}

}  // namespace

// The administrators' tables are looked at first, and a user who passes there still goes on to the
// later checks. The name is trimmed and upper-cased so that another spelling of it meets the same
// rule.
std::string RowWriteRefusal(core::Td& td, std::string_view table, bool isNew) {
    const std::string name = text::toUpper(text::trim(table));
    if (std::string refusal = administratorTableRefusal(td, name); !refusal.empty()) return refusal;
    // A master table the editor also serves is written under its own master's rights.
    if (name == kCustomerTable) return CustomerWriteRefusal(td, isNew);
    if (name == "ARU") return ArticleWriteRefusal(td, isNew);
    return core::TableWriteRefusal(td, name);
}

std::string RowDeleteRefusal(core::Td& td, std::string_view table) {
    const std::string name = text::toUpper(text::trim(table));
    if (std::string refusal = administratorTableRefusal(td, name); !refusal.empty()) return refusal;
    if (name == kCustomerTable) return CustomerDeleteRefusal(td);
    if (name == "ARU")
        return MayDeleteArticle(td) ? std::string() : "Nincs jogosultsága cikket törölni!";
    return core::TableDeleteRefusal(td, name);
}

namespace {

// The code the row had before the edit, when the edit changes it; empty otherwise.
std::string changedCode(const db::Dataset& row) {
    if (row.State() != db::DatasetState::Edit) return {};
    const db::Field* key = row.FindField("KOD");
    if (!key || key->OldValue().isNull()) return {};
    const std::string old = key->OldValue().asString();
    // Blanks around the code are no change: "12 " and "12" compare equal. The old code is returned
    // untrimmed.
    return text::trim(old) == text::trim(key->AsString()) ? std::string() : old;
}

void refuseUsedCode(const std::string& refusal) {
    if (refusal.empty()) return;
    core::showUserMessage(refusal);
    throw SilentAbort();
}

}  // namespace

// The right is read first, so a refused user's row is neither numbered nor stamped. The key rules
// run before the code comparison and the post because they may still set a column.
void WriteTableRow(core::Td& td, db::Dataset& row, std::string_view table,
                   std::string_view fieldList) {
    const std::string name = text::toUpper(text::trim(table));
    if (const std::string refusal =
            RowWriteRefusal(td, name, row.State() == db::DatasetState::Insert);
        !refusal.empty()) {
        core::showUserMessage(refusal);
        throw SilentAbort();
    }
    // A table with no catalogue row has no key rules, and the write goes on to the stamps.
    if (const std::optional<core::TableCatalogueRow> catalogue = core::ReadTableCatalogue(td, name))
        ApplyKeyRules(td, *catalogue, table, row, fieldList);
    StampRow(td, row);
    const std::string oldCode = core::IsGuardedCodeTable(name) ? changedCode(row) : std::string();
    if (oldCode.empty()) {
        core::Td::PostViaUpdateSQL(row);
        return;
    }
    // A code its users still name keeps it: they would name a code no longer there.
    const std::string newCode = row.FieldByName("KOD").AsString();
    // Asked once before the transaction, so that a code known to be in use is refused without
    // starting one.
    refuseUsedCode(core::CodeChangeRefusal(td.db1, name, oldCode, newCode));
    db::Transaction transaction(td.db1);
    // Asked again because a row naming the old code may have been stored since the first check;
    // the post follows in the same transaction.
    refuseUsedCode(core::CodeChangeRefusal(td.db1, name, oldCode, newCode, true));
    core::Td::PostViaUpdateSQL(row);
    transaction.commit();
}

void FillNewRow(db::Dataset& row, std::string_view table, const std::string& newRowValue,
                std::string_view keyField) {
    if (!newRowValue.empty())
        if (db::Field* field = row.FindField(keyField)) field->SetAsString(newRowValue);
    if (table == "ARUIKOD")
        if (db::Field* from = row.FindField("MIKORTOL")) from->SetAsString(core::TodayText());
}

bool LocateLongestPrefix(db::Dataset& rows, std::string_view field, std::string_view typed) {
    // Shortened as code points, not bytes, so that an accented letter is never cut in half.
    const std::u32string wanted = text::decodeUtf8(text::trim(typed));
    if (wanted.empty()) {
        rows.First();
        return true;
    }
    db::LocateOptions options;
    options.caseInsensitive = true;
    options.partialKey = true;
    // Tries the whole text, then one character less each time. For "kovx", with rows starting
    // "kov" but none "kovx", the second try moves to such a row, and the answer is false because 3
    // of 4 characters matched.
    for (std::size_t length = wanted.size(); length > 0; --length)
        if (rows.Locate(field, text::encodeUtf8(wanted.substr(0, length)), options))
            return length == wanted.size();
    return false;
}

bool IsMirroredTable(std::string_view table) {
    // Whole names: "ADO" is not "SZ_ADO".
    const std::string key = text::toUpper(text::trim(table));
    for (const std::string_view mirrored :
         {"SZ_JELLEG", "SZ_KSHNEV", "SZ_ADO", "SZ_ACSOP1", "UGYFEL"})
        if (key == mirrored) return true;
    return false;
}

MirroredWrite MirroredWriteOf(const db::Dataset& row) {
    if (row.State() == db::DatasetState::Insert) return {"I", {}, {}};
    // The first column's value before the edit: for a code changed from A1 to A2 this is A1.
    const db::Value& old = row.Fields(0).OldValue();
    return {"U", old.isNull() ? std::string() : old.asString(), core::EditedColumns(row)};
}

void MirrorRow(core::Td& td, std::string_view table, const db::Dataset& row,
               const MirroredWrite& write) {
    // A new row's key is read only now, when the key rules may have numbered it, because
    // MirroredWriteOf leaves oldKey empty for "I". An edit or a deletion goes by the key handed
    // over.
    const std::string key = write.kind == "I" ? row.Fields(0).AsString() : write.oldKey;
    core::ReplicateMasterRecord(td, text::toUpper(table), write.kind, row, {key},
                                write.kind == "U" ? &write.changed : nullptr);
}

// The checks run twice, first without locks so that the user is not asked about a row that has to
// stay, then inside the transaction because others may have used the row while the question stood
// open.
void DeleteTableRow(core::Td& td, db::Dataset& row, const RowDeletion& deletion) {
    if (deletion.table == "MINKESZ") {
        core::showUserMessage(
            "Ebből a táblából nem törölhet!. Állítsa a minimális készlet értékét 0-ra!");
        throw SilentAbort();
    }
    if (const std::string refusal = RowDeleteRefusal(td, deletion.table); !refusal.empty()) {
        core::showUserMessage(refusal);
        throw SilentAbort();
    }
    // A partner is deleted under the master's delete check, whichever window deletes it: told
    // before the question, and read again under lock in the delete's transaction.
    const bool partner = text::toUpper(text::trim(deletion.table)) == kCustomerTable;
    const auto refuseDealtPartner = [](int dealings) {
        if (dealings == 0) return;
        core::showUserMessage("Nem törölhető, volt forgalma");
        throw SilentAbort();
    };
    if (partner) refuseDealtPartner(CustomerDealingCount(td, row.FieldByName("KOD").AsString()));
    // A code still named by articles, documents, stock or finance items stays, told before the
    // question and read again under lock in the delete's transaction.
    const bool code = core::IsGuardedCodeTable(deletion.table) && row.FindField("KOD");
    // No new code is given, since a deletion leaves nothing to take the old one's place.
    if (code)
        refuseUsedCode(core::CodeChangeRefusal(td.db1, deletion.table,
                                               row.FieldByName("KOD").AsString(), std::nullopt));
    // Asked before the transaction starts, so no locks are held while the user thinks. The answer
    // is the button's position: 0 is "Igen", and anything else abandons the delete.
    if (core::AskChoice("Biztos, hogy törölni akarja ?", 0, {"Igen", "Nem"}) != 0)
        throw SilentAbort();
    db::Transaction transaction(td.db1);
    if (partner)
        refuseDealtPartner(LockedCustomerDealingCount(td, row.FieldByName("KOD").AsString()));
    if (code)
        refuseUsedCode(core::CodeChangeRefusal(
            td.db1, deletion.table, row.FieldByName("KOD").AsString(), std::nullopt, true));
    // The key values are taken while the row still stands, and the log insert shares the delete's
    // transaction.
    if (deletion.hasChangeLog) {
        db::Query log(td.db1, "q_logdelete");
        log.SQL().Assign(ChangeLogInsert(deletion.table, deletion.fieldList));
        for (const std::string& key : splitList(deletion.fieldList))
            log.Params().ParamByName(key).SetValue(row.FieldByName(key).value());
        log.Params().ParamByName("JUZER").SetAsString(td.LoginUserCode);
        log.Params().ParamByName("MIKOR").SetAsString(nowText());
        log.ExecSQL();
    }
    core::Td::DeleteViaUpdateSQL(row, false);
    transaction.commit();
    // Comes after the commit, so a delete that failed is not passed on. The dataset must still
    // hold the deleted row, as its key and fields are read here.
    if (IsMirroredTable(deletion.table))
        MirrorRow(td, deletion.table, row, {"D", row.Fields(0).AsString(), {}});
}

// Compares whole items, so "1" is not found in "12,13,". Items are trimmed but the key is not.
bool ListHoldsKey(std::string_view list, std::string_view key) {
    for (const std::string& item : splitList(list))
        if (item == key) return true;
    return false;
}

// Rebuilds the list with a comma after each key: "1,2,3," without "2" gives "1,3,". Repeated
// occurrences go too, and removing the last key leaves an empty text.
std::string RemoveListKey(std::string_view list, std::string_view key) {
    std::string kept;
    for (const std::string& item : splitList(list))
        if (item != key) kept += item + ",";
    return kept;
}

}  // namespace zerib::masterdata
