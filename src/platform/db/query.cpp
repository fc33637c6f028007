#include "query.h"

#include <algorithm>

#include "connection.h"
#include "errors.h"
#include "fieldvalues.h"
#include "sqlparams.h"
#include "statement.h"

namespace zerib::db {

// ---- SqlLines

SqlLines& SqlLines::operator=(const SqlLines& other) {
    if (this != &other) Assign(other.lines_);
    return *this;
}

const std::string& SqlLines::Strings(std::size_t index) const {
    if (index >= lines_.size())
        throw DatabaseError("Nincs ilyen sorszámú SQL sor: " + std::to_string(index));
    return lines_[index];
}

void SqlLines::SetStrings(std::size_t index, std::string line) {
    if (index >= lines_.size())
        throw DatabaseError("Nincs ilyen sorszámú SQL sor: " + std::to_string(index));
    lines_[index] = std::move(line);
    changed();
}

void SqlLines::Add(std::string line) {
    lines_.push_back(std::move(line));
    changed();
}

void SqlLines::Insert(std::size_t index, std::string line) {
    if (index > lines_.size())
        throw DatabaseError("Nincs ilyen sorszámú SQL sor: " + std::to_string(index));
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(index), std::move(line));
    changed();
}

void SqlLines::Delete(std::size_t index) {
    if (index >= lines_.size())
        throw DatabaseError("Nincs ilyen sorszámú SQL sor: " + std::to_string(index));
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(index));
    changed();
}

void SqlLines::Clear() {
    lines_.clear();
    changed();
}

int SqlLines::IndexOf(std::string_view text, bool contains) const {
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (contains ? lines_[i].find(text) != std::string::npos : lines_[i] == text)
            return static_cast<int>(i);
    return -1;
}

std::string SqlLines::Text() const {
    std::string out;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (i) out += '\n';
        out += lines_[i];
    }
    return out;
}

void SqlLines::SetText(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
    Assign(std::move(lines));
}

void SqlLines::Assign(std::vector<std::string> lines) {
    lines_ = std::move(lines);
    changed();
}

void SqlLines::BeginUpdate() {
    ++updateCount_;
}

void SqlLines::EndUpdate() {
    if (updateCount_ == 0 || --updateCount_ > 0) return;
    if (changedMeanwhile_) {
        changedMeanwhile_ = false;
        if (onChange_) onChange_();
    }
}

void SqlLines::changed() {
    if (updateCount_ > 0) {
        changedMeanwhile_ = true;
        return;
    }
    if (onChange_) onChange_();
}

// ---- Param, ParamList

void Param::SetValue(Value v) {
    value_ = std::move(v);
    bound_ = true;
}

Param& ParamList::operator[](std::size_t index) {
    if (index >= params_.size())
        throw DatabaseError("Nincs ilyen sorszámú paraméter: " + std::to_string(index));
    return params_[index];
}

const Param& ParamList::operator[](std::size_t index) const {
    if (index >= params_.size())
        throw DatabaseError("Nincs ilyen sorszámú paraméter: " + std::to_string(index));
    return params_[index];
}

Param* ParamList::FindParam(std::string_view name) {
    auto u = upperAscii(name);
    for (auto& p : params_)
        if (p.Name() == u) return &p;
    return nullptr;
}

Param& ParamList::ParamByName(std::string_view name) {
    if (Param* p = FindParam(name)) return *p;
    throw DatabaseError("Nincs ilyen paraméter: " + std::string(name));
}

std::vector<std::string> ParamList::names() const {
    std::vector<std::string> out;
    for (const auto& p : params_) out.push_back(p.Name());
    return out;
}

void ParamList::ClearValues() {
    for (auto& p : params_) p.Clear();
}

void ParamList::rederive(const std::vector<std::string>& names) {
    std::vector<Param> next;
    next.reserve(names.size());
    for (const auto& n : names) {
        if (Param* old = FindParam(n))
            next.push_back(*old);
        else
            next.emplace_back(n);
    }
    params_ = std::move(next);
}

// ---- Query

namespace {

std::vector<FieldDef> fieldDefsOf(const std::vector<FieldInfo>& columns) {
    std::vector<FieldDef> defs;
    for (const FieldInfo& info : columns) {
        FieldDef d;
        d.Name = info.name;
        d.DataType = fieldTypeOf(info);
        d.Size = info.charLength;
        d.Required = !info.nullable;
        d.relation = info.relation;
        d.column = info.column;
        defs.push_back(std::move(d));
    }
    return defs;
}

bool sameColumns(const std::vector<FieldDef>& a, const std::vector<FieldDef>& b) {
    return std::equal(
        a.begin(), a.end(), b.begin(), b.end(), [](const FieldDef& x, const FieldDef& y) {
            return x.Name == y.Name && x.DataType == y.DataType && x.Size == y.Size &&
                   x.Required == y.Required && x.relation == y.relation && x.column == y.column;
        });
}

}  // namespace

// Follows the master dataset for a detail query.
class Query::MasterLink : public DatasetObserver {
  public:
    explicit MasterLink(Query& detail) : detail_(detail) {}
    void activeChanged(Dataset& master) override {
        if (master.Active()) refresh();
    }
    void rowChanged(Dataset&) override { refresh(); }
    void rowsChanged(Dataset&) override { refresh(); }
    void datasetDestroyed(Dataset&) override { detail_.master_ = nullptr; }

  private:
    void refresh() {
        if (!detail_.Active()) return;
        detail_.DisableControls();
        try {
            detail_.Close();
            detail_.Open();
        } catch (...) {
            detail_.EnableControls();
            throw;
        }
        detail_.EnableControls();
    }
    Query& detail_;
};

Query::Query(Connection& connection, std::string name)
    : Dataset(std::move(name)), conn_(&connection) {
    sql_.setOnChange([this] { sqlChanged(); });
}

Query::~Query() {
    if (master_) master_->removeObserver(masterLink_.get());
    if (updateObject_ && updateObject_->DataSet() == this) updateObject_->SetDataSet(nullptr);
}

void Query::SetConnection(Connection& connection) {
    if (&connection == conn_) return;
    Close();
    executed_.reset();
    conn_ = &connection;
    invalidateDescription();
}

void Query::sqlChanged() {
    Close();
    params_.rederive(parseNamedParameters(sql_.Text()).names);
    // The same text given again (a layout assigning its statement for every document it
    // prints) keeps the columns it was described with: reading them again would bind the same
    // fields. A schema change under the same text is caught as the rows are read.
    if (!describedCurrent()) invalidateDescription();
}

// A statement for one run. The connection keeps the prepared statement for the next run of
// the same text. Between runs the query holds only the statement of its last ExecSQL, which
// lets go of the connection when that goes away, so a connection may go away before the
// queries that once ran on it.
std::unique_ptr<Statement> Query::newStatement() {
    auto s = std::make_unique<Statement>(*conn_, sql_.Text());
    // Both lists come from the same parse of the same text, so they share the order.
    for (std::size_t i = 0; i < params_.Count(); ++i) s->setParam(i, params_[i].value());
    return s;
}

std::vector<FieldDef> Query::describe() {
    auto s = newStatement();
    describedInfo_ = s->fields();
    describedColumns_ = fieldDefsOf(describedInfo_);
    describedText_ = s->sql();
    describedConnection_ = conn_;
    return describedColumns_;
}

bool Query::describedCurrent() const {
    return describedConnection_ == conn_ && describedText_ == sql_.Text();
}

void Query::Prepare() {
    newStatement()->kind();
}

void Query::paramsFromMaster() {
    if (!master_ || !master_->Active()) return;
    for (std::size_t i = 0; i < params_.Count(); ++i)
        if (Field* f = master_->FindField(params_[i].Name())) params_[i].SetValue(f->value());
}

void Query::loadRows() {
    paramsFromMaster();
    auto s = newStatement();
    executed_.reset();
    s->open();
    // The same text may give other columns after a schema change (a work table made again):
    // bind them anew, so that no value lands in the field of another column. The engine's
    // description is compared first: mostly it is the one the fields were bound from.
    if (const std::vector<FieldInfo>& info = s->fields(); info != describedInfo_) {
        describedInfo_ = info;
        if (auto columns = fieldDefsOf(info); !sameColumns(columns, describedColumns_)) {
            describedColumns_ = columns;
            bindFields(columns);
        }
    }
    while (s->fetch()) addRow(s->takeRow());
}

ExecResult Query::ExecSQL() {
    Close();
    paramsFromMaster();
    executed_.reset();
    auto s = newStatement();
    ExecResult result = s->execute();
    executed_ = std::move(s);
    return result;
}

std::int64_t Query::RowsAffected() const {
    return executed_ ? executed_->rowsAffected() : -1;
}

void Query::SetMasterSource(Dataset* master) {
    if (master == master_) return;
    if (master_) master_->removeObserver(masterLink_.get());
    master_ = master;
    if (master_) {
        if (!masterLink_) masterLink_ = std::make_unique<MasterLink>(*this);
        master_->addObserver(masterLink_.get());
    }
}

void Query::SetUpdateObject(UpdateSql* updateObject) {
    if (updateObject == updateObject_) return;
    UpdateSql* old = updateObject_;
    updateObject_ = updateObject;
    if (old && old->DataSet() == this) old->SetDataSet(nullptr);
    if (updateObject_) updateObject_->SetDataSet(this);
}

}  // namespace zerib::db
