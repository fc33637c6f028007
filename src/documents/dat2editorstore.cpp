/*
 * Writes the insert, update and delete statements of an editor's row and stores the row through
 * the first two. BuildDmlQueries names the parameters after columns, and the prefix OLD_ marks
 * those that hold a key's value from before the edit. SaveFieldEditor relies on these names: plain
 * ones are filled from the edits, prefixed ones from Source's current row, so Source must still
 * stand on the row being edited. Mode picks the path and carries a switch from update to insert
 * over to the next call.
 */
#include <cctype>
#include <map>

#include "core/apphooks.h"
#include "core/dat.h"
#include "core/usermessage.h"
#include "dat2editor.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"

// The statements of the record editor's row and the store of the row through them.
namespace zerib::documents {

namespace {

constexpr std::string_view kOldPrefix = "OLD_";

// Blanks are dropped wherever they stand and empty pieces are passed over: "TIPUS, KOD,," gives
// TIPUS and KOD.
std::vector<std::string> splitKeys(std::string_view keyFields) {
    std::vector<std::string> keys;
    std::string current;
    for (const char c : keyFields) {
        if (c == ' ') continue;
        if (c == ',') {
            if (!current.empty()) keys.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) keys.push_back(current);
    return keys;
}

// Tells where a parameter's name ends, so that :OLD_KOD is not taken for the start of :OLD_KOD2.
bool identifierChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$';
}

// The type names of Source's columns, by upper-case name.
using ColumnTypes = std::map<std::string, std::string>;
ColumnTypes columnTypes(db::Query& Source) {
    ColumnTypes types;
    for (const db::FieldDef& def : Source.FieldDefs())
        types[text::toUpper(def.Name)] = core::Td::FieldTypeName(def.DataType);
    return types;
}

// The text sent for a parameter named as a column: the edit's text by the column's type.
db::Value editValue(const ColumnTypes& types, const std::string& name, const EditorText& Edits) {
    // A parameter without an edit is sent as an empty text, which becomes "0" for a number column.
    // A name Source lacks has no type, so its text goes unchanged.
    const auto type = types.find(text::toUpper(name));
    return db::Value(NormalizeEditValue(Edits(name).value_or(""),
                                        type == types.end() ? std::string() : type->second));
}

bool storeNew(db::Query& Source, db::Query& InsertQuery, const EditorText& Edits) {
    const ColumnTypes types = columnTypes(Source);
    for (const std::string& name : InsertQuery.Params().names())
        InsertQuery.ParamByName(name).SetValue(editValue(types, name, Edits));
    try {
        InsertQuery.ExecSQL();
        return true;
    } catch (const db::DatabaseError&) {
        core::ReportException(&InsertQuery, std::current_exception());
        core::showUserMessage("Nem sikerült az új adat felvitel.");
        return false;
    }
}

bool storeChanged(db::Query& Source, db::Query& UpdateQuery, std::string& Mode,
                  const EditorText& Edits) {
    const ColumnTypes types = columnTypes(Source);
    std::map<std::string, db::Value> values;
    std::vector<std::string> nullFields;
    for (const std::string& name : UpdateQuery.Params().names()) {
        const std::string upper = text::toUpper(name);
        if (!upper.starts_with(kOldPrefix)) {
            values[upper] = editValue(types, name, Edits);
            continue;
        }
        // The old key comes from the dataset, not from the edits, so a row whose key was retyped
        // is still looked for under its former key.
        const db::Value& old = Source.FieldByName(upper.substr(kOldPrefix.size())).value();
        // In SQL a comparison with NULL is true for no row, so a NULL key is not bound but noted
        // for UpdateTextWithNullKeys.
        if (old.isNull())
            nullFields.push_back(upper.substr(kOldPrefix.size()));
        else
            values[upper] = old;
    }
    std::int64_t changed = 0;
    try {
        db::Transaction transaction(UpdateQuery.connection());
        db::Statement statement(UpdateQuery.connection(),
                                UpdateTextWithNullKeys(UpdateQuery.SQL().Text(), nullFields));
        // The names are read from the rewritten statement, where the parameters of NULL keys are
        // gone, so they need no value here.
        for (const std::string& name : statement.paramNames())
            statement.setParam(name, values[text::toUpper(name)]);
        changed = statement.execute().rowsAffected();
        // The count is checked before the commit. With any other count the block ends without one,
        // and the transaction is over before a message waits for the user.
        if (changed == 1) {
            transaction.commit();
            return true;
        }
    } catch (const db::DatabaseError&) {
        core::ReportException(&UpdateQuery, std::current_exception());
        return false;
    }
    if (changed > 1) {
        core::showUserMessage("Nem sikerült a módosítás.\rA feltétel " + std::to_string(changed) +
                              " sorra illett volna, ezért egyik sem változott.");
        return false;
    }
    if (core::AskChoice("Nem sikerült a módosítás.\rValaki törölte a tételt, vagy átírta a "
                        "kulcsot.\rMindenképpen tárolni akarja a módosításait?",
                        0, {"Igen", "Nem"}) == 0) {
        // The call still returns false: the insert runs only at the next store, with the edits as
        // they stand then.
        Mode = "insert";
        core::showUserMessage("Nyomja meg újból a tárolás gombot");
    }
    return false;
}

}  // namespace

bool DatabaseWrittenColumn(std::string_view Column) {
    return text::toUpper(text::trim(Column)) == "IRASREND";
}

void BuildDmlQueries(db::Query& Source, db::Query& InsertQuery, db::Query& UpdateQuery,
                     std::string_view KeyFields, db::Query& DeleteQuery) {
    const std::string table = TableNameOfQuery(Source);
    std::vector<std::string> fields;
    for (const db::FieldDef& def : Source.FieldDefs())
        if (!DatabaseWrittenColumn(def.Name)) fields.push_back(def.Name);
    std::vector<std::string> keys = splitKeys(KeyFields);
    // Without keys the written columns are all compared, so the condition leaves IRASREND out as
    // well.
    if (keys.empty()) keys = fields;

    // For table ARU with columns KOD and NEV and the key KOD the lines are "UPDATE ARU SET", "KOD=
    // :KOD,", "NEV= :NEV", "WHERE" and "KOD= :OLD_KOD".
    std::vector<std::string> update{"UPDATE " + table + " SET"};
    for (std::size_t i = 0; i < fields.size(); ++i)
        update.push_back(fields[i] + "= :" + fields[i] + (i + 1 < fields.size() ? "," : ""));
    update.push_back("WHERE");
    for (std::size_t i = 0; i < keys.size(); ++i)
        update.push_back(keys[i] + "= :" + std::string(kOldPrefix) + keys[i] +
                         (i + 1 < keys.size() ? " AND" : ""));

    std::vector<std::string> insert{"INSERT INTO " + table + " ("};
    for (std::size_t i = 0; i < fields.size(); ++i)
        insert.push_back(fields[i] + (i + 1 < fields.size() ? " ," : " )"));
    insert.push_back("VALUES (");
    for (std::size_t i = 0; i < fields.size(); ++i)
        insert.push_back(":" + fields[i] + (i + 1 < fields.size() ? " ," : " )"));

    std::vector<std::string> remove{"DELETE FROM " + table + " WHERE"};
    for (std::size_t i = 0; i < keys.size(); ++i)
        remove.push_back(keys[i] + "= :" + keys[i] + (i + 1 < keys.size() ? " AND" : ""));

    UpdateQuery.Close();
    UpdateQuery.SQL().Assign(std::move(update));
    InsertQuery.Close();
    InsertQuery.SQL().Assign(std::move(insert));
    DeleteQuery.Close();
    DeleteQuery.SQL().Assign(std::move(remove));
}

std::string UpdateTextWithNullKeys(std::string_view Sql,
                                   const std::vector<std::string>& NullFields) {
    std::string result(Sql);
    for (const std::string& field : NullFields) {
        const std::string token = ":" + std::string(kOldPrefix) + field;
        std::size_t from = 0;
        while (true) {
            // The search runs over an upper-case copy, made anew each round because a replacement
            // changes the text. A field given in lower case would not be found.
            const std::size_t at = text::toUpper(result).find(token, from);
            if (at == std::string::npos) break;
            const std::size_t end = at + token.size();
            // Moved on before the checks below, so a token they pass over is not found again
            // without end.
            from = end;
            if (end < result.size() && identifierChar(result[end])) continue;
            std::size_t equals = at;
            while (equals > 0 && result[equals - 1] == ' ') --equals;
            if (equals == 0 || result[equals - 1] != '=') continue;
            --equals;
            while (equals > 0 && result[equals - 1] == ' ') --equals;
            // Replaces from the blanks before the "=" to the end of the name: "KOD= :OLD_KOD AND"
            // becomes "KOD IS NULL AND".
            result.replace(equals, end - equals, " IS NULL");
            from = equals;
        }
    }
    return result;
}

bool SaveFieldEditor(core::Td&, db::Query& Source, db::Query& UpdateQuery, db::Query& InsertQuery,
                     std::string& Mode, const EditorText& Edits) {
    if (Mode == "insert") return storeNew(Source, InsertQuery, Edits);
    if (Mode == "update") return storeChanged(Source, UpdateQuery, Mode, Edits);
    // With any other Mode nothing is stored and no message is shown.
    return false;
}

}  // namespace zerib::documents
