#pragma once

// The query: a dataset whose rows come from an SQL statement held as a list of lines, with
// named parameters; and the update object whose statements write an edited row.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dataset.h"
#include "statement.h"
#include "value.h"

namespace zerib::db {

class Connection;
class UpdateSql;

// SQL text as lines, edited by line index. Every change tells the owner, which re-derives
// the parameters; BeginUpdate/EndUpdate gather many changes into one.
class SqlLines {
  public:
    SqlLines() = default;
    SqlLines(const SqlLines& other) : lines_(other.lines_) {}
    SqlLines& operator=(const SqlLines& other);  // copies the lines and tells the owner

    std::size_t Count() const { return lines_.size(); }
    const std::string& operator[](std::size_t index) const { return Strings(index); }
    const std::string& Strings(std::size_t index) const;  // out of range: DatabaseError
    void SetStrings(std::size_t index, std::string line);
    void Add(std::string line);
    void Insert(std::size_t index, std::string line);
    void Delete(std::size_t index);
    void Clear();
    // Index of the first line equal to text (or, with contains, holding it); -1 when none.
    int IndexOf(std::string_view text, bool contains = false) const;

    // The lines joined by line feeds.
    std::string Text() const;
    // Splits at line breaks (\n, \r\n or \r).
    void SetText(std::string_view text);
    void Assign(std::vector<std::string> lines);
    const std::vector<std::string>& lines() const { return lines_; }

    void BeginUpdate();
    void EndUpdate();

    // For the owner.
    void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

  private:
    void changed();

    std::vector<std::string> lines_;
    std::function<void()> onChange_;
    int updateCount_ = 0;
    bool changedMeanwhile_ = false;
};

// A named parameter. The same value goes to every occurrence of its name.
class Param {
  public:
    explicit Param(std::string name) : name_(std::move(name)) {}

    const std::string& Name() const { return name_; }  // upper case
    const Value& value() const { return value_; }
    void SetValue(Value v);
    bool IsNull() const { return value_.isNull(); }
    void Clear() { value_ = Value(); }
    // Whether a value was assigned since the parameter was derived (even NULL).
    bool Bound() const { return bound_; }

    std::string AsString() const { return value_.asString(); }
    std::int64_t AsInteger() const { return value_.asInteger(); }
    double AsFloat() const { return value_.asDouble(); }
    void SetAsString(std::string_view v) { SetValue(Value(v)); }
    void SetAsInteger(std::int64_t v) { SetValue(Value(static_cast<long long>(v))); }
    void SetAsFloat(double v) { SetValue(Value(v)); }
    void SetAsDateTime(const DateTime& v) { SetValue(Value(v)); }
    void SetAsBoolean(bool v) { SetValue(Value(v)); }
    // A memo's text or a blob's bytes; bound to a BLOB parameter as a blob.
    void SetAsMemo(std::string text) { SetValue(Value(std::move(text))); }
    void SetAsBlob(std::string bytes) { SetValue(Value::blob(std::move(bytes))); }

  private:
    std::string name_;
    Value value_;
    bool bound_ = false;
};

class ParamList {
  public:
    std::size_t Count() const { return params_.size(); }
    Param& operator[](std::size_t index);  // out of range: DatabaseError
    const Param& operator[](std::size_t index) const;
    Param& Items(std::size_t index) { return (*this)[index]; }
    Param& ParamByName(std::string_view name);  // case-insensitive; unknown: DatabaseError
    Param* FindParam(std::string_view name);
    std::vector<std::string> names() const;
    // Clears every value.
    void ClearValues();

    // For the owner: a new set of names, keeping the values of names that remain.
    void rederive(const std::vector<std::string>& names);

  private:
    std::vector<Param> params_;
};

enum class UpdateKind { Modify, Insert, Delete };

// A dataset over an SQL statement of a connection. Open reads all rows at once, in a
// read-only read-committed transaction of its own, so an open list holds no cursor and no
// transaction while the form shows it; inside an explicit Transaction of the connection it
// reads through that transaction and sees its uncommitted rows.
class Query : public Dataset {
  public:
    explicit Query(Connection& connection, std::string name = {});
    ~Query() override;

    Connection& connection() const { return *conn_; }
    // Moves the query to another connection (the other year's database); closes it.
    void SetConnection(Connection& connection);

    SqlLines& SQL() { return sql_; }
    const SqlLines& SQL() const { return sql_; }

    ParamList& Params() { return params_; }
    Param& ParamByName(std::string_view name) { return params_.ParamByName(name); }
    int ParamCount() const { return static_cast<int>(params_.Count()); }

    // Runs a statement that returns no rows; the query stays closed. A SELECT runs and its
    // rows are dropped. The result tells the rows it changed when asked.
    ExecResult ExecSQL();
    // Rows the last ExecSQL changed (asked of the engine on the first call after it); -1
    // after an Open or a failed ExecSQL.
    std::int64_t RowsAffected() const;
    // Prepares the statement (and so checks it) without running it.
    void Prepare();

    // Master-detail: while master is set, parameters named as the master's fields take the
    // master's current values at every Open, and an open query re-opens when the master
    // moves to another row or its rows change. nullptr ends the link.
    void SetMasterSource(Dataset* master);
    Dataset* MasterSource() const { return master_; }

    // The update object whose statements write this query's rows (the query does not own it).
    void SetUpdateObject(UpdateSql* updateObject);
    UpdateSql* UpdateObject() const { return updateObject_; }

  protected:
    std::vector<FieldDef> describe() override;
    void loadRows() override;
    bool describedCurrent() const override;

  private:
    class MasterLink;
    std::unique_ptr<Statement> newStatement();
    void sqlChanged();
    void paramsFromMaster();

    Connection* conn_;
    SqlLines sql_;
    ParamList params_;
    std::string describedText_;  // the text the bound fields were described from
    Connection* describedConnection_ = nullptr;
    std::vector<FieldDef> describedColumns_;  // what that description found
    std::vector<FieldInfo> describedInfo_;    // the engine's columns it was made of
    // The statement of the last ExecSQL, kept so that RowsAffected can still ask for its count.
    std::unique_ptr<Statement> executed_;
    Dataset* master_ = nullptr;
    std::unique_ptr<MasterLink> masterLink_;
    UpdateSql* updateObject_ = nullptr;
};

// The modify, insert and delete statements that write a row of a query. Their parameters
// take the current row's values by field name (":KOD") and the values as read before the
// edit (":OLD_KOD"); other parameters keep what code gave them through Query(kind).
class UpdateSql {
  public:
    UpdateSql();
    ~UpdateSql();
    UpdateSql(const UpdateSql&) = delete;
    UpdateSql& operator=(const UpdateSql&) = delete;

    SqlLines& ModifySQL() { return lines(UpdateKind::Modify); }
    SqlLines& InsertSQL() { return lines(UpdateKind::Insert); }
    SqlLines& DeleteSQL() { return lines(UpdateKind::Delete); }
    SqlLines& SQL(UpdateKind kind) { return lines(kind); }

    db::Query* DataSet() const { return dataset_; }
    void SetDataSet(db::Query* dataset);

    // The statement of a kind, on the dataset's connection.
    db::Query& Query(UpdateKind kind);
    // Fills the statement's parameters from the dataset's current row.
    void SetParams(UpdateKind kind);
    // Runs the statement as it stands; the result tells the rows it changed when asked.
    ExecResult ExecSQL(UpdateKind kind);
    // SetParams, then ExecSQL.
    ExecResult Apply(UpdateKind kind);

  private:
    SqlLines& lines(UpdateKind kind) { return lines_[static_cast<int>(kind)]; }

    db::Query* dataset_ = nullptr;
    SqlLines lines_[3];
    std::unique_ptr<db::Query> queries_[3];
};

}  // namespace zerib::db
