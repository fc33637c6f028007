// Running parameterised statements and the row-write protocol of the editable lists.

#include <string>

#include "apphooks.h"
#include "dat.h"
#include "platform/db/errors.h"
#include "sqlname.h"
#include "usermessage.h"

namespace zerib::core {

namespace {

// Runs body with the dataset's bound controls quiet; they wake up again however it ends.
// Nested: controls the caller quieted stay quiet.
template <class Body>
void withControlsQuiet(db::Dataset& dataset, Body body) {
    // Stands before the try: if this call fails, there is nothing to enable again.
    dataset.DisableControls();
    try {
        body();
    } catch (...) {
        dataset.EnableControls();
        throw;
    }
    dataset.EnableControls();
}

// The reference belongs to the query and is valid only as long as it is. A dataset that is no
// query, or has no update object, raises an error that names it.
db::UpdateSql& updateObjectOf(db::Dataset& dataset) {
    auto* query = dynamic_cast<db::Query*>(&dataset);
    if (!query || !query->UpdateObject())
        throw db::DatabaseError("A(z) " + dataset.Name() +
                                " adathalmaznak nincs módosító objektuma.");
    return *query->UpdateObject();
}

// The message's second line with its line feed.
std::string secondLineOf(const std::string& message) {
    // The length second - first takes in the closing line feed: for "a\nbc\nd" the feeds are at 1
    // and 4, so 3 characters from position 2 give "bc\n". A message of one line gives an empty
    // text, and a second line that is the last comes without a feed.
    auto first = message.find('\n');
    if (first == std::string::npos) return {};
    auto second = message.find('\n', first + 1);
    return message.substr(first + 1,
                          second == std::string::npos ? std::string::npos : second - first);
}

// Turns the engine's code into the sentence the user sees; PostViaUpdateSQL puts "Hiba: " before
// it.
std::string postErrorText(const db::EngineError& e) {
    const std::string& message = e.serverMessage();
    switch (e.engineCode()) {
        case db::KeyViolation:
            return "Hibás kulcs.";
        case db::RequiredField:
            return "Kötelező mezőt üresen hagyott: " + e.columnName();
        case db::MasterRecord:
            return "Adat nincs a törzsben.";
        // The server's errors share this one code, so the category separates lock conflicts and
        // failed checks from the rest. The closing sentence of the last text relies on the line
        // feed secondLineOf keeps.
        case db::ServerSqlError:
            if (e.category() == db::ErrorCategory::LockConflict)
                return "Időzítési probléma (DEADLOCK). Nyomjon OK-t.";
            if (e.category() == db::ErrorCategory::CheckViolation) return "Nem megfelelő adat";
            return "Hiányzó mező : " + secondLineOf(message) + "Kérem értesítse a programozót!";
        default:
            return "Ismeretlen hiba, kódja:" + std::to_string(e.engineCode());
    }
}

// The comma list's items.
std::vector<std::string> splitList(const std::string& list) {
    // Empty items are dropped, so ",A,,B" gives A and B. Spaces are kept, which suits the lists
    // PrimaryKeyFields builds without them.
    std::vector<std::string> items;
    std::size_t start = 0;
    while (start < list.size()) {
        auto end = list.find(',', start);
        if (end == std::string::npos) end = list.size();
        if (end > start) items.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return items;
}

// "A= :OLD_A AND" ... "C= :OLD_C".
void addConditions(std::vector<std::string>& lines, const std::vector<std::string>& keys) {
    // The last condition gets no AND, as nothing follows it. An empty key list adds no line, so
    // callers handle that case themselves.
    for (std::size_t i = 0; i < keys.size(); ++i)
        lines.push_back(keys[i] + "= :OLD_" + keys[i] + (i + 1 < keys.size() ? " AND" : ""));
}

}  // namespace

// Names and values are paired by position, and exec chooses between running a statement and
// opening a result. The counts are compared before anything else, so a mismatch leaves the query
// open with its old parameters.
void Td::OpenQueryParams(db::Query& query, const std::vector<std::string>& paramNames, bool exec,
                         const std::vector<db::Value>& paramValues) {
    if (paramNames.size() != paramValues.size())
        throw db::DatabaseError("A paraméterek neveinek és értékeinek száma eltér: " +
                                query.Name());
    withControlsQuiet(query, [&] {
        // Closed first, so that the run below works with the new values and not with the rows
        // already fetched.
        query.Close();
        for (std::size_t i = 0; i < paramNames.size(); ++i)
            query.ParamByName(paramNames[i]).SetValue(paramValues[i]);
        if (exec)
            query.ExecSQL();
        else
            query.Open();
    });
}

// The parameters keep the values of the last run, so the same selection is read again with its
// current rows.
void Td::ReopenQuery(db::Query& query) {
    withControlsQuiet(query, [&] {
        query.Close();
        query.Open();
    });
}

// A normal return means that the row was written or that the dataset was not being edited. In
// every failing case the user has already been told when SilentAbort leaves here, so callers must
// let it stop the post and not report it again.
void Td::PostViaUpdateSQL(db::Dataset& dataset) {
    const db::DatasetState state = dataset.State();
    if (state != db::DatasetState::Insert && state != db::DatasetState::Edit) return;
    try {
        db::UpdateSql& update = updateObjectOf(dataset);
        // An insert that cannot be made raises an error, but an UPDATE that matches no row does
        // not, so only its row count shows that nothing was written.
        if (state == db::DatasetState::Insert) {
            update.Apply(db::UpdateKind::Insert);
        } else if (update.Apply(db::UpdateKind::Modify) == 0) {
            // Another workstation deleted the row or changed its key meanwhile: nothing
            // was written, so the edit must not pass for stored.
            showUserMessage(
                "Hiba: A módosított sor már nincs meg az adatbázisban, "
                "a módosítás nem tárolható.");
            throw SilentAbort();
        }
    } catch (const SilentAbort&) {
        // Passed on before the other handlers, or the last one would show a second message for a
        // case already explained.
        throw;
    } catch (const db::EngineError& e) {
        showUserMessage("Hiba: " + postErrorText(e));
        throw SilentAbort();
    } catch (const db::DatabaseError& e) {
        showUserMessage("Adatbázis hiba: " + std::string(e.what()));
        throw SilentAbort();
    } catch (const std::exception&) {
        ReportException(&dataset, std::current_exception());
        throw SilentAbort();
    } catch (...) {
        // Not written: the post stops here too, or the row would pass for stored.
        showUserMessage("Egyéb hiba.");
        throw SilentAbort();
    }
}

std::string InUseRefusal(std::string_view table) {
    return "Nem törölhető, mert szerepel a(z) " + std::string(table) + " táblában.";
}

// Returns true or throws; it never returns false. Choice 0 is the go-ahead, and any other answer
// aborts before the database is touched.
bool Td::DeleteViaUpdateSQL(db::Dataset& dataset, bool confirm) {
    if (confirm && AskChoice("Biztos, hogy törölni akarja ?") != 0) throw SilentAbort();
    try {
        updateObjectOf(dataset).Apply(db::UpdateKind::Delete);
        return true;
    } catch (const SilentAbort&) {
        throw;
    } catch (const db::EngineError& e) {
        // On a delete this code means that another table still refers to the row, an ordinary case
        // that gets its own refusal. Other engine errors go to the general report.
        if (e.engineCode() != db::MasterRecord) {
            ReportException(&dataset, std::current_exception());
            throw SilentAbort();
        }
        showUserMessage(InUseRefusal(e.tableName().substr(0, 10)) +
                        "\nHibakód:" + std::to_string(e.engineCode()) +
                        "\n\nEredeti hibaüzenet:\n" + e.serverMessage());
        throw SilentAbort();
    } catch (...) {
        ReportException(&dataset, std::current_exception());
        throw SilentAbort();
    }
}

// For table T with fields A and B and key A the update reads "UPDATE T SET", "A= :A ,", "B= :B",
// "WHERE", "A= :OLD_A". The OLD_ parameters are separate from the new values, so a row whose key
// was edited can still be found. keyCount is passed on to PrimaryKeyFields and returns the count
// really used.
void Td::BuildUpdateSQL(std::string_view tableName, db::Query& query, int& keyCount,
                        db::Query* logQuery) {
    const std::string table = checkedSqlName(tableName);
    db::UpdateSql& update = updateObjectOf(query);
    std::vector<std::string> fields;
    // Field names become part of the statement text and cannot be parameters, so each is checked.
    for (const db::FieldDef& def : query.FieldDefs()) fields.push_back(checkedSqlName(def.Name));
    if (fields.empty())
        throw db::DatabaseError("A(z) " + query.Name() + " lekérdezésnek nincs mezője.");

    std::string keyList;
    PrimaryKeyFields(table, keyCount, keyList);
    // Both conditions name the key's own columns, wherever the table keeps them.
    const std::vector<std::string> keys = splitList(keyList);
    const std::string& first = fields.front();
    const std::string firstCondition = first + "= :OLD_" + first;

    std::vector<std::string> modify{"UPDATE " + table + " SET"};
    for (std::size_t i = 0; i < fields.size(); ++i)
        modify.push_back(fields[i] + "= :" + fields[i] + (i + 1 < fields.size() ? " ," : ""));
    std::string conditionLine;
    // Without a key the query's first field alone identifies the row, so for such tables the order
    // of the selected fields matters.
    if (keyCount <= 0) {
        conditionLine = "WHERE " + firstCondition;
        modify.push_back(conditionLine);
    } else {
        conditionLine = "WHERE";
        modify.push_back(conditionLine);
        addConditions(modify, keys);
    }

    std::vector<std::string> insert{"INSERT INTO " + table + " ("};
    for (std::size_t i = 0; i < fields.size(); ++i)
        insert.push_back(fields[i] + (i + 1 < fields.size() ? " ," : " )"));
    insert.push_back("VALUES (");
    for (std::size_t i = 0; i < fields.size(); ++i)
        insert.push_back(":" + fields[i] + (i + 1 < fields.size() ? " ," : " )"));

    std::vector<std::string> remove{"DELETE FROM " + table + " WHERE"};
    if (keyCount <= 0)
        remove.push_back(firstCondition);
    else
        addConditions(remove, keys);

    // The statements are handed over only when all three are complete, so an error above leaves
    // the update object with its former ones.
    update.ModifySQL().Assign(std::move(modify));
    update.InsertSQL().Assign(std::move(insert));
    update.DeleteSQL().Assign(std::move(remove));
    if (logQuery) logQuery->SQL().SetStrings(3, conditionLine);
}

// Pairs fields and parameters by name. Fields without a parameter are skipped, and parameters
// without a field keep their value. The target is closed but not run; that is left to the caller.
void Td::CopyFieldsToParams(db::Query& target, const db::Dataset& source, NullText nullText) {
    target.Close();
    for (db::Field* field : source.fieldList()) {
        db::Param* param = target.Params().FindParam(field->FieldName());
        if (!param) continue;
        if (!field->IsNull()) {
            param->SetValue(field->value());
            continue;
        }
        // A null number becomes 0 and a null boolean false, while nullText decides for texts and
        // blobs. For a type outside these the parameter stays as it was and the user gets a
        // message.
        const std::string type = FieldTypeName(field->DataType());
        if (type == "VARCHAR" || type == "MEMO" || type == "BLOB") {
            if (nullText == NullText::Empty)
                param->SetAsString("");
            else
                param->SetValue(db::Value());
        } else if (type == "INTEGER" || type == "SMALLINT")
            param->SetAsInteger(0);
        else if (type == "FLOAT")
            param->SetAsFloat(0.0);
        else if (type == "BOOLEAN")
            param->SetAsBoolean(false);
        else
            showUserMessage("Ismeretlen típus:" + field->FieldName());
    }
}

}  // namespace zerib::core
