#include <cctype>
#include <cmath>

#include "core/altproc.h"
#include "core/apphooks.h"
#include "core/dat.h"
#include "core/replication.h"
#include "core/sqlname.h"
#include "core/usermessage.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"
#include "ugyfel.h"
#include "ugyfeltorzs.h"

// The store of the customer form: the row written from the record editor's values, its
// stamps and the rename of its code, as one unit.
namespace zerib::masterdata {

namespace {

constexpr std::string_view kOldPrefix = "OLD_";

using Values = std::map<std::string, db::Value>;

std::string typeOf(const db::Dataset& listRow, const std::string& column) {
    const db::Field* field = listRow.FindField(column);
    return field ? core::Td::FieldTypeName(field->DataType()) : std::string("VARCHAR");
}

db::Value listValue(const db::Dataset& listRow, const std::string& column) {
    const db::Field* field = listRow.FindField(column);
    return field && !listRow.IsEmpty() ? field->value() : db::Value();
}

// A new row's value: NULL for an empty or missing edit, numbers converted.
db::Value insertValue(const std::string& type, const std::optional<EditorValue>& edit) {
    if (!edit || edit->text.empty()) return {};
    if (type == "FLOAT") return db::Value(core::ParseNumber(edit->text));
    return db::Value(edit->text);
}

// A changed row's value: an empty number is 0, a decimal comma a point; a column without a
// control keeps what the row holds.
db::Value updateValue(const std::string& type, const std::optional<EditorValue>& edit,
                      const db::Dataset& listRow, const std::string& column) {
    if (!edit) return listValue(listRow, column);
    std::string text = edit->text;
    const bool number = type == "INTEGER" || type == "SMALLINT" || type == "FLOAT";
    if (number && text::trim(text).empty()) return db::Value("0");
    if (type == "FLOAT")
        if (const std::size_t comma = text.find(','); comma != std::string::npos) text[comma] = '.';
    return db::Value(text);
}

bool identifierChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$';
}

// The update's text with each "= :param" of a NULL key turned into "IS NULL": the condition
// stays, so the statement never reaches rows the key does not name.
std::string withNullKeys(std::string sql, const std::vector<std::string>& nullParams) {
    for (const std::string& param : nullParams) {
        const std::string token = ":" + param;
        std::size_t from = 0;
        while (true) {
            const std::size_t at = text::toUpper(sql).find(token, from);
            if (at == std::string::npos) break;
            const std::size_t end = at + token.size();
            from = end;
            if (end < sql.size() && identifierChar(sql[end])) continue;
            std::size_t equals = at;
            while (equals > 0 && sql[equals - 1] == ' ') --equals;
            if (equals == 0 || sql[equals - 1] != '=') continue;
            --equals;
            sql.replace(equals, end - equals, " IS NULL ");
            from = equals;
        }
    }
    return sql;
}

std::int64_t run(db::Connection& connection, const std::string& sql, Values& values) {
    db::Statement statement(connection, sql);
    for (const std::string& name : statement.paramNames())
        statement.setParam(name, values[text::toUpper(name)]);
    return statement.execute().rowsAffected();
}

class Store {
  public:
    Store(core::Td& td, const db::Dataset& listRow, const EditorValues& edits,
          const std::map<std::string, std::string>& fallbacks)
        : td_(td), listRow_(listRow), edits_(edits), fallbacks_(fallbacks) {}

    // The code inserted.
    std::string insert(db::Query& insertQuery) {
        Values values;
        for (const std::string& name : insertQuery.Params().names()) {
            const std::string column = text::toUpper(name);
            const auto fallback = fallbacks_.find(column);
            values[column] = fallback != fallbacks_.end()
                                 ? db::Value(fallback->second)
                                 : insertValue(typeOf(listRow_, column), edits_(column));
        }
        run(insertQuery.connection(), insertQuery.SQL().Text(), values);
        sent_ = values;
        return values["KOD"].asString();
    }

    // The rows changed; the code sent in the update.
    std::int64_t update(db::Query& updateQuery, int keyFieldCount, std::string& code) {
        const std::vector<std::string> names = updateQuery.Params().names();
        const std::size_t keys =
            keyFieldCount > 0 ? static_cast<std::size_t>(keyFieldCount)
                              : static_cast<std::size_t>(core::RoundHalfAway(names.size() / 2.0L));
        Values values;
        std::vector<std::string> nullKeys;
        for (std::size_t i = 0; i < names.size(); ++i) {
            const std::string param = text::toUpper(names[i]);
            if (i + keys < names.size()) {
                const auto fallback = fallbacks_.find(param);
                values[param] =
                    fallback != fallbacks_.end()
                        ? db::Value(fallback->second)
                        : updateValue(typeOf(listRow_, param), edits_(param), listRow_, param);
                continue;
            }
            const std::string column =
                param.starts_with(kOldPrefix) ? param.substr(kOldPrefix.size()) : param;
            const db::Value old = listValue(listRow_, column);
            if (old.isNull())
                nullKeys.push_back(param);
            else
                values[param] = old;
        }
        sent_ = values;
        code = values["KOD"].asString();
        return run(updateQuery.connection(), withNullKeys(updateQuery.SQL().Text(), nullKeys),
                   values);
    }

    void stamp(const std::vector<std::string>& columns, const std::string& code,
               const std::string& oldPayMode) {
        const bool payModeChanged = sent_["FIZMOD"].asString() != oldPayMode;
        const std::string sql = CustomerStampStatement(columns, payModeChanged);
        if (sql.empty()) return;
        const std::string today = core::TodayText();
        Values values{{"KOD", db::Value(code)},
                      {"MODOSITVA", db::Value(today)},
                      {"MODJUZER", db::Value(td_.LoginUserCode)},
                      {"FMODOSITVA", db::Value(today)},
                      {"FMODJUZER", db::Value(td_.LoginUserCode)}};
        run(td_.db1, sql, values);
    }

    // A fallback of a missing edit whose column the list does not carry is written apart.
    void applyFallbacks(const std::string& code) {
        for (const auto& [column, value] : fallbacks_) {
            if (sent_.contains(column)) continue;
            Values values{{"KOD", db::Value(code)}, {"VALUE", db::Value(value)}};
            run(td_.db1,
                "UPDATE " + std::string(kCustomerTable) + " SET " + core::checkedSqlName(column) +
                    " = :VALUE WHERE KOD = :KOD",
                values);
        }
    }

  private:
    core::Td& td_;
    const db::Dataset& listRow_;
    const EditorValues& edits_;
    const std::map<std::string, std::string>& fallbacks_;
    Values sent_;
};

// The customer's stored row, every column.
Values storedRow(core::Td& td, const std::string& code) {
    db::Statement s(td.db1, "SELECT * FROM " + std::string(kCustomerTable) + " WHERE KOD = :KOD");
    s.setParam("KOD", db::Value(code));
    s.open();
    Values row;
    if (s.fetch())
        for (std::size_t i = 0; i < s.fields().size(); ++i)
            row[s.fields()[i].name] = s.value(static_cast<int>(i));
    return row;
}

bool sameValue(const db::Value& a, const db::Value& b) {
    return a.isNull() == b.isNull() && (a.isNull() || a.asString() == b.asString());
}

// The row as stored, all its columns, to the master-data target; the list may not show it. An
// edit queued for the other sites carries only the columns it changed (the row as it was
// before the store against the row now), so that an edit of other columns there meanwhile
// stands at both sites.
void replicate(core::Td& td, const std::string& command, const std::string& code,
               const std::string& oldCode, const Values& before) {
    db::Query stored(td.db1);
    stored.SQL().Assign({"SELECT * FROM " + std::string(kCustomerTable) + " WHERE KOD = :KOD"});
    stored.ParamByName("KOD").SetAsString(code);
    stored.Open();
    std::vector<std::string> changed;
    for (const db::Field* field : stored.fieldList()) {
        const auto old = before.find(field->FieldName());
        if (old == before.end() || !sameValue(old->second, field->value()))
            changed.push_back(field->FieldName());
    }
    if (!stored.IsEmpty())
        core::ReplicateMasterRecord(td, kCustomerTable, command, stored, {oldCode},
                                    command == "U" ? &changed : nullptr);
    stored.Close();
}

}  // namespace

std::optional<std::string> EmptyRequiredColumn(db::Query& insertQuery, const EditorValues& edits,
                                               const db::Dataset& listRow) {
    for (const std::string& name : insertQuery.Params().names()) {
        const std::string column = text::toUpper(name);
        const std::optional<EditorValue> edit = edits(column);
        if (edit && !edit->required) continue;
        const std::string value = edit ? edit->text : listValue(listRow, column).asString();
        if (text::trim(value).empty()) return name;
    }
    return std::nullopt;
}

CustomerFormStore StoreCustomerForm(core::Td& td, const db::Dataset& listRow,
                                    db::Query& insertQuery, db::Query& updateQuery,
                                    const EditorValues& edits, CustomerFormEdit& edit,
                                    const std::vector<std::string>& stampColumns) {
    CustomerFormStore result;
    // The rights are read where the row is written, whatever let the form start the edit.
    if (const std::string refusal = CustomerWriteRefusal(td, edit.mode == "insert");
        !refusal.empty()) {
        core::showUserMessage(refusal);
        return result;
    }
    const CustomerFormCheck check = CheckCustomerForm(td, edits, edit.mode, edit.oldCode);
    if (!check.findings.empty()) {
        core::showUserMessage(CustomerFindingsMessage(check.findings));
        return result;
    }
    if (const std::optional<std::string> empty = EmptyRequiredColumn(insertQuery, edits, listRow)) {
        core::showUserMessage("Kitöltendő mezőt üresen hagyott : " + *empty);
        result.focusColumn = *empty;
        return result;
    }
    const bool inserting = edit.mode == "insert";
    Store store(td, listRow, edits, check.fallbacks);
    std::string code;
    std::int64_t changed = 1;
    Values before;
    try {
        // The row, its stamps and its new code in the documents go together: a failure
        // anywhere leaves the partner and every document as they were.
        db::Transaction transaction(td.db1);
        if (!inserting) before = storedRow(td, edit.oldCode);
        if (inserting)
            code = store.insert(insertQuery);
        else
            changed = store.update(updateQuery, edit.keyFieldCount, code);
        if (changed == 1) {
            store.applyFallbacks(code);
            store.stamp(stampColumns, code, edit.oldPayMode);
            RenameCustomerInDocuments(td, edit.oldCode, code);
            transaction.commit();
        }
    } catch (...) {
        core::ReportException(inserting ? &insertQuery : &updateQuery, std::current_exception());
        return result;
    }
    if (changed > 1) {
        core::showUserMessage("Nem sikerült a módosítás.\rA feltétel " + std::to_string(changed) +
                              " sorra illett volna, ezért egyik sem változott.");
        return result;
    }
    if (changed == 0) {
        if (core::AskChoice("Nem sikerült a módosítás.\rValaki törölte a tételt, vagy átírta a "
                            "kulcsot.\rMindenképpen tárolni akarja a módosításait?",
                            0, {"Igen", "Nem"}) == 0) {
            edit.mode = "insert";
            core::showUserMessage("Nyomja meg újból a tárolás gombot");
        }
        return result;
    }
    replicate(td, inserting ? "I" : "U", code, edit.oldCode, before);
    result.stored = true;
    result.code = code;
    return result;
}

}  // namespace zerib::masterdata
