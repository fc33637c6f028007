// Master-data change propagation: the target database first, the change queue when the
// target cannot take the row.

#include "replication.h"

#include <algorithm>
#include <exception>
#include <optional>

#include "apphooks.h"
#include "codetables.h"
#include "dat.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"
#include "sqlname.h"

namespace zerib::core {

namespace {

constexpr const char* replication_i_resend =
    "INSERT INTO TEXPORT (REKNO, TIPUS, AKTIV, IMPORTALVA, UTASITAS, TABLANEV, KULCSMEZO1, "
    "KULCSERT1, KULCSMEZO2, KULCSERT2, KULCSMEZO3, KULCSERT3) SELECT 0, 'B', 'I', 'N', 'B', "
    "'FORGFEJ', 'TIPUS', F.TIPUS, 'BIZONYLAT', F.BIZONYLAT, 'VERZIO', CAST(F.VERZIO AS "
    "VARCHAR(10)) FROM FORGFEJ F WHERE F.TIPUS = :TIPUS AND F.BIZONYLAT = :BIZONYLAT AND "
    "(F.VERZIO = :VERZIO OR :VERZIO = 0) AND F.KULDID > '' AND NOT EXISTS (SELECT 1 FROM "
    "TEXPORT Q WHERE Q.TIPUS = 'B' AND (Q.KULDID IS NULL OR Q.KULDID = '') AND Q.KULCSERT1 = "
    "F.TIPUS AND "
    "Q.KULCSERT2 = F.BIZONYLAT AND Q.KULCSERT3 = CAST(F.VERZIO AS VARCHAR(10)))";

// Changes of the table queued for the next send and not sent yet.
constexpr const char* replication_q_waiting =
    "SELECT FIRST 1 1 FROM TEXPORT WHERE TIPUS = 'T' AND TABLANEV = :TABLANEV AND (KULDID IS "
    "NULL OR KULDID = '')";

bool isTextField(const db::Field& field) {
    return Td::FieldTypeName(field.DataType()) == "VARCHAR";
}

// The field's value as the queue keeps it: text, with a NULL written as the direct write to
// the target writes it (Td::CopyFieldsToParams), so both ways deliver the same row.
db::Value queuedValue(const db::Field& field) {
    if (!field.IsNull()) return db::Value(field.value().asString());
    const std::string type = Td::FieldTypeName(field.DataType());
    if (type == "VARCHAR" || type == "MEMO" || type == "BLOB") return db::Value("");
    if (type == "INTEGER" || type == "SMALLINT" || type == "FLOAT") return db::Value("0");
    if (type == "BOOLEAN") return db::Value("N");
    return {};
}

bool texportHasColumn(Td& td, const std::string& column) {
    int length = 0;
    bool notNull = false;
    std::string type;
    return td.ColumnInfo("TEXPORT", column, length, notNull, type);
}

// The target's settings as they stand now: TAVOLITORZS with the program's login. A target
// still open with other settings (the configuration or the login changed) is closed first.
void prepareTarget(Td& td) {
    db::ConnectionSettings settings = td.ttorzs.settings();
    const bool current = settings.database == td.MasterExportDbPath &&
                         settings.user == td.DatabaseUser &&
                         settings.password == td.DatabasePassword;
    if (current && td.ttorzs.isConnected()) return;
    td.ttorzs.disconnect();
    settings.database = td.MasterExportDbPath;
    settings.user = td.DatabaseUser;
    settings.password = td.DatabasePassword;
    settings.lockTimeoutSeconds = td.db1.settings().lockTimeoutSeconds;
    td.ttorzs.setSettings(settings);
}

// The table's primary-key columns.
std::vector<std::string> keyColumns(Td& td, std::string_view tableName) {
    int count = 0;
    std::string keys;
    td.PrimaryKeyFields(tableName, count, keys);
    if (count == 0) throw db::DatabaseError(std::string(tableName) + ": nincs elsődleges kulcs");
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= keys.size()) {
        std::size_t comma = keys.find(',', start);
        if (comma == std::string::npos) comma = keys.size();
        names.push_back(checkedSqlName(text::trim(keys.substr(start, comma - start))));
        start = comma + 1;
    }
    return names;
}

// A deleted row leaves the target by its key columns, valued from the row.
void deleteFromTarget(Td& td, std::string_view tableName, const db::Dataset& dataSet) {
    const std::vector<std::string> names = keyColumns(td, tableName);
    std::string where;
    for (const std::string& name : names)
        where += (where.empty() ? " WHERE " : " AND ") + name + " = :" + name;
    db::Query remove(td.ttorzs, "qd_ttorzs");
    remove.SQL().Assign({"DELETE FROM " + checkedSqlName(tableName) + where});
    for (const std::string& name : names)
        remove.ParamByName(name).SetValue(dataSet.FieldByName(name).value());
    remove.ExecSQL();
}

// An edit that changed the key: the target's row under the old key takes the row's values.
// False when the key stayed or the target has no row under the old key.
bool renameAtTarget(Td& td, std::string_view tableName, const db::Dataset& dataSet,
                    const std::vector<std::string>& oldKey) {
    const std::vector<std::string> names = keyColumns(td, tableName);
    if (names.size() != oldKey.size()) return false;
    bool renamed = false;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (text::trim(dataSet.FieldByName(names[i]).AsString()) != text::trim(oldKey[i]))
            renamed = true;
    if (!renamed) return false;
    std::string set, where;
    for (const db::Field* field : dataSet.fieldList()) {
        const std::string name = checkedSqlName(field->FieldName());
        set += (set.empty() ? " SET " : ", ") + name + " = :" + name;
    }
    for (std::size_t i = 0; i < names.size(); ++i)
        where +=
            (where.empty() ? " WHERE " : " AND ") + names[i] + " = :OLDKEY" + std::to_string(i + 1);
    db::Query update(td.ttorzs, "qu_ttorzs");
    update.SQL().Assign({"UPDATE " + checkedSqlName(tableName) + set + where});
    Td::CopyFieldsToParams(update, dataSet, Td::NullText::Empty);
    for (std::size_t i = 0; i < names.size(); ++i)
        update.ParamByName("OLDKEY" + std::to_string(i + 1)).SetAsString(oldKey[i]);
    update.ExecSQL();
    return update.RowsAffected() > 0;
}

// Why the target may not take a deletion of a code of a code table, or a change of its code: the
// target's rows still name the code. Empty when it may.
std::string codeChangeRefusedAtTarget(Td& td, std::string_view tableName, std::string_view command,
                                      const db::Dataset& dataSet,
                                      const std::vector<std::string>& keyValues) {
    if (!IsGuardedCodeTable(tableName)) return {};
    const db::Field* code = dataSet.FindField("KOD");
    if (!code) return {};
    if (command == "D") return CodeChangeRefusal(td.ttorzs, tableName, code->AsString(), {});
    if (command == "U" && keyValues.size() == 1)
        return CodeChangeRefusal(td.ttorzs, tableName, keyValues[0], code->AsString());
    return {};
}

// Whether earlier changes of the table wait in the queue: they reach the target with the next
// send, after whatever is written there now, so a later change of the same row written now
// would be overwritten there by the older one. Later changes queue behind them instead.
bool changesWaiting(Td& td, std::string_view tableName) {
    if (!td.TableExists("TEXPORT")) return false;
    db::Statement waiting(td.db1, replication_q_waiting);
    waiting.setParam("TABLANEV", db::Value(tableName));
    waiting.open();
    const bool found = waiting.fetch();
    waiting.close();
    return found;
}

// Writes the row into the target (removes it for a deletion); false when the target cannot be
// reached or refuses it, or when earlier changes of the table still wait in the queue. A code the
// target's rows still name is neither deleted nor given another code there: the change waits in
// the queue, and the site that reads it from the export is told why it is not applied.
bool writeToTarget(Td& td, std::string_view tableName, std::string_view command,
                   const db::Dataset& dataSet, const std::vector<std::string>& keyValues) {
    try {
        if (changesWaiting(td, tableName)) return false;
        prepareTarget(td);
        if (!td.ttorzs.isConnected()) td.ttorzs.connect();
        if (!codeChangeRefusedAtTarget(td, tableName, command, dataSet, keyValues).empty())
            return false;
        if (command == "D") {
            deleteFromTarget(td, tableName, dataSet);
            return true;
        }
        if (command == "U" && renameAtTarget(td, tableName, dataSet, keyValues)) return true;
        db::Query upsert(td.ttorzs, "qui_ttorzs");
        BuildUpsertStatement(tableName, dataSet, upsert);
        Td::CopyFieldsToParams(upsert, dataSet, Td::NullText::Empty);
        upsert.ExecSQL();
        return true;
    } catch (const db::EngineError& e) {
        // A target that went away is opened afresh at the next change.
        if (e.isConnectionLost()) {
            try {
                td.ttorzs.disconnect();
            } catch (const db::DatabaseError&) {
            }
        }
    } catch (const db::DatabaseError&) {
    }
    return false;
}

void queueChange(Td& td, std::string_view tableName, std::string_view command,
                 const db::Dataset& dataSet, const std::vector<std::string>& keyValues,
                 const std::vector<std::string>* changedColumns) {
    if (!td.TableExists("TEXPORT"))
        throw db::DatabaseError(
            "A(z) " + std::string(tableName) +
            " tábla változása nem jutott el a törzsadatok cél-adatbázisába (TAVOLITORZS), és "
            "a küldésre váró változások közé sem került: az adatbázisban nincs TEXPORT tábla.");
    db::Query insert(td.db1, "q_texport");
    BuildChangeQueueInsert(td, tableName, command, dataSet, keyValues, insert, changedColumns);
    insert.ExecSQL();
}

std::string notQueued(std::string_view tableName) {
    return "A(z) " + std::string(tableName) +
           " tábla változása nem tehető a küldésre váró változások (TEXPORT) közé: ";
}

}  // namespace

void ReplicateMasterRecord(Td& td, std::string_view TableName, std::string_view Command,
                           const db::Dataset& DataSet, const std::vector<std::string>& KeyValues,
                           const std::vector<std::string>* ChangedColumns) {
    if (td.MasterExportDbPath.empty()) return;
    try {
        // Inside the caller's transaction only the queue can follow its commit or rollback.
        const bool inTransaction = td.db1.activeTransaction() != nullptr;
        if (!inTransaction && writeToTarget(td, TableName, Command, DataSet, KeyValues)) return;
        queueChange(td, TableName, Command, DataSet, KeyValues, ChangedColumns);
    } catch (...) {
        ReportException(&DataSet, std::current_exception());
    }
}

MasterDeletion::MasterDeletion(Td& td, std::string_view TableName, const std::string& Condition,
                               const std::vector<std::pair<std::string, db::Value>>& Params)
    : td_(td), table_(TableName) {
    read(Condition, Params);
}

MasterDeletion::MasterDeletion(Td& td, std::string_view TableName, const db::Dataset& Row)
    : td_(td), table_(TableName) {
    if (td.MasterExportDbPath.empty()) return;
    // The row's own key is the condition.
    std::string condition;
    std::vector<std::pair<std::string, db::Value>> params;
    for (const std::string& name : keyColumns(td, TableName)) {
        condition += (condition.empty() ? "" : " AND ") + name + " = :" + name;
        params.emplace_back(name, Row.FieldByName(name).value());
    }
    read(condition, params);
}

MasterDeletion::~MasterDeletion() = default;

void MasterDeletion::read(const std::string& condition,
                          const std::vector<std::pair<std::string, db::Value>>& params) {
    if (td_.MasterExportDbPath.empty()) return;
    std::string columns;
    for (const std::string& name : keyColumns(td_, table_))
        columns += (columns.empty() ? "" : ", ") + name;
    keys_ = std::make_unique<db::Query>(td_.db1, "q_masterdeletion");
    keys_->SQL().Assign(
        {"SELECT " + columns + " FROM " + checkedSqlName(table_), "WHERE " + condition});
    for (const auto& [name, value] : params) keys_->ParamByName(name).SetValue(value);
    keys_->Open();
}

void MasterDeletion::Replicate() {
    if (!keys_) return;
    // A target that cannot be reached is tried once, not for every row deleted: the rest wait
    // in the queue (a transaction open on the own database queues them).
    std::optional<db::Transaction> queueOnly;
    for (keys_->First(); !keys_->Eof(); keys_->Next()) {
        std::vector<std::string> key;
        for (int i = 0; i < keys_->FieldCount(); ++i) key.push_back(keys_->Fields(i).AsString());
        ReplicateMasterRecord(td_, table_, "D", *keys_, key);
        if (!queueOnly && !td_.ttorzs.isConnected()) queueOnly.emplace(td_.db1);
    }
    if (queueOnly) queueOnly->commit();
}

std::vector<std::string> EditedColumns(const db::Dataset& DataSet) {
    std::vector<std::string> changed;
    if (DataSet.State() != db::DatasetState::Edit) return changed;
    for (const db::Field* field : DataSet.fieldList()) {
        const db::Value& before = field->OldValue();
        const db::Value& after = field->value();
        if (before.isNull() != after.isNull() ||
            (!before.isNull() && before.asString() != after.asString()))
            changed.push_back(field->FieldName());
    }
    return changed;
}

void QueueSentVersionResend(Td& td, std::string_view DocType, std::string_view DocNumber,
                            int Version) {
    db::Statement queue(td.db1, replication_i_resend);
    queue.setParam("TIPUS", db::Value(DocType));
    queue.setParam("BIZONYLAT", db::Value(DocNumber));
    queue.setParam("VERZIO", db::Value(static_cast<long long>(Version)));
    queue.execute();
}

void BuildUpsertStatement(std::string_view TableName, const db::Dataset& DataSet,
                          db::Query& Query) {
    std::vector<std::string> lines{"UPDATE OR INSERT INTO " + checkedSqlName(TableName) + " ("};
    std::vector<std::string> values{")", "VALUES ("};
    bool first = true;
    for (const db::Field* field : DataSet.fieldList()) {
        const std::string name = checkedSqlName(field->FieldName());
        lines.push_back((first ? " " : ",") + name);
        values.push_back((first ? " :" : ",:") + name);
        first = false;
    }
    lines.insert(lines.end(), values.begin(), values.end());
    lines.push_back(")");
    Query.Close();
    Query.SQL().Assign(std::move(lines));
}

void BuildChangeQueueInsert(Td& td, std::string_view TableName, std::string_view Command,
                            const db::Dataset& DataSet, const std::vector<std::string>& KeyValues,
                            db::Query& Query, const std::vector<std::string>* ChangedColumns) {
    const std::vector<db::Field*>& fields = DataSet.fieldList();
    if (!fields.empty() && !texportHasColumn(td, "MEZONEV" + std::to_string(fields.size())))
        throw db::DatabaseError(notQueued(TableName) + "a sora " + std::to_string(fields.size()) +
                                " mezőből áll, ennyit a TEXPORT nem tud tárolni.");

    std::size_t keyCount = 0;
    // An edit and a deletion name the row at the receiver by its key before the change.
    if (Command == "U" || Command == "D") {
        int count = 0;
        std::string keyFields;
        td.PrimaryKeyFields(TableName, count, keyFields);
        keyCount = static_cast<std::size_t>(count);
        if (KeyValues.size() != keyCount)
            throw db::DatabaseError(notQueued(TableName) + "a kulcsa " + std::to_string(keyCount) +
                                    " mezőből áll (" + keyFields + "), de " +
                                    std::to_string(KeyValues.size()) + " kulcsérték érkezett.");
        if (keyCount > 0 && !texportHasColumn(td, "KULCSERT" + std::to_string(keyCount)))
            throw db::DatabaseError(notQueued(TableName) + "a kulcsa " + std::to_string(keyCount) +
                                    " mezőből áll, ennyit a TEXPORT nem tud tárolni.");
    }

    // An edit carries the key and the columns it changed, so that an edit of other columns of
    // the row at another site meanwhile is not overwritten there with the values read here.
    std::vector<const db::Field*> carried(fields.begin(), fields.end());
    if (Command == "U") {
        const std::vector<std::string> edited =
            ChangedColumns ? *ChangedColumns : EditedColumns(DataSet);
        const bool all = !ChangedColumns && DataSet.State() != db::DatasetState::Edit;
        const auto changed = [&](const db::Field& field) {
            return all ||
                   std::find(edited.begin(), edited.end(), field.FieldName()) != edited.end();
        };
        carried.clear();
        for (std::size_t i = 0; i < fields.size(); ++i)
            if (i < keyCount || changed(*fields[i])) carried.push_back(fields[i]);
    }

    std::vector<std::string> lines{
        "INSERT INTO TEXPORT (REKNO,TIPUS,AKTIV,IMPORTALVA,UTASITAS,TABLANEV"};
    std::vector<std::string> values{") VALUES (0,\"T\",\"I\",\"N\",:UTASITAS,:TABLANEV"};
    for (std::size_t i = 1; i <= keyCount; ++i) {
        lines.push_back(",KULCSMEZO" + std::to_string(i));
        values.push_back(",'" + std::to_string(i) + "'");
    }
    for (std::size_t i = 1; i <= keyCount; ++i) {
        lines.push_back(",KULCSERT" + std::to_string(i));
        values.push_back(",:KULCSERT" + std::to_string(i));
    }
    for (std::size_t i = 1; i <= carried.size(); ++i) {
        const std::string n = std::to_string(i);
        lines.push_back(",MEZONEV" + n + ", MEZOERT" + n + ", MEZOTIP" + n);
        values.push_back(",:MEZONEV" + n + ", :MEZOERT" + n + ",'" +
                         (isTextField(*carried[i - 1]) ? "S" : "N") + "'");
    }
    lines.insert(lines.end(), values.begin(), values.end());
    lines.push_back(")");

    Query.Close();
    Query.SQL().Assign(std::move(lines));
    Query.ParamByName("UTASITAS").SetAsString(Command);
    Query.ParamByName("TABLANEV").SetAsString(TableName);
    for (std::size_t i = 1; i <= keyCount; ++i)
        Query.ParamByName("KULCSERT" + std::to_string(i)).SetAsString(KeyValues[i - 1]);
    for (std::size_t i = 1; i <= carried.size(); ++i) {
        const std::string n = std::to_string(i);
        Query.ParamByName("MEZONEV" + n).SetAsString(carried[i - 1]->FieldName());
        Query.ParamByName("MEZOERT" + n).SetValue(queuedValue(*carried[i - 1]));
    }
}

}  // namespace zerib::core
