/*
 * Holds all fetched rows in memory and shows them through a second list of row indexes, so
 * filtering and moving do not go back to the source. Opening binds the fields to the described
 * columns, takes rows from the derived class through addRow, calculates and filters them, then
 * stands on the first visible one. An assignment writes into the current row, is validated there
 * and has the row recalculated. Observers are told through one gate, which only collects flags
 * while controls are disabled. Handlers run in the middle of these steps and may call back in, so
 * row pointers are fetched again after them.
 */
#include "dataset.h"

#include <algorithm>
#include <unordered_set>

#include "datasetfilter.h"
#include "errors.h"
#include "fieldvalues.h"
#include "sqlparams.h"

namespace zerib::db {

namespace {

// Handed out by reference wherever there is no row or value to read, so it has to outlive the
// callers' use of it.
const Value kNull;

bool isEditing(DatasetState s) {
    return s == DatasetState::Edit || s == DatasetState::Insert;
}

// Puts the dataset into a transient state (calculating or filtering a row) and back.
class StateScope {
  public:
    // The state found is remembered, not assumed to be Browse: rows are calculated in Edit and
    // Insert too, and while Open loads them the dataset is still Inactive.
    StateScope(DatasetState& state, DatasetState transient) : state_(state), saved_(state) {
        state_ = transient;
    }
    ~StateScope() { state_ = saved_; }
    StateScope(const StateScope&) = delete;
    StateScope& operator=(const StateScope&) = delete;

  private:
    DatasetState& state_;
    DatasetState saved_;
};

}  // namespace

Dataset::Dataset(std::string name) : name_(std::move(name)) {}

Dataset::~Dataset() {
    auto copy = observers_;
    // Emptied before the calls, so an observer that removes itself from datasetDestroyed does not
    // disturb the walk, which goes over the copy.
    observers_.clear();
    for (DatasetObserver* o : copy) o->datasetDestroyed(*this);
}

// ---- fields

Field& Dataset::Fields(int index) const {
    if (index < 0 || index >= FieldCount())
        throw DatabaseError("Nincs ilyen sorszámú mező: " + std::to_string(index) + " (" + name_ +
                            ")");
    return *fieldOrder_[static_cast<std::size_t>(index)];
}

int Dataset::FieldIndexByName(std::string_view name) const {
    const auto found = fieldIndex_.find(upperAscii(name));
    return found == fieldIndex_.end() ? -1 : found->second;
}

Field* Dataset::FindField(std::string_view name) const {
    int i = FieldIndexByName(name);
    return i < 0 ? nullptr : fieldOrder_[static_cast<std::size_t>(i)];
}

Field& Dataset::FieldByName(std::string_view name) const {
    if (Field* f = FindField(name)) return *f;
    throw DatabaseError("Nincs ilyen mező: " + std::string(name) + " (" + name_ + ")");
}

std::vector<FieldDef> Dataset::FieldDefs() {
    return describe();
}

Field& Dataset::AddField(std::string name, FieldType type, int size, FieldKind kind) {
    if (Active()) throw DatabaseError("Mező csak zárt adathalmazhoz adható: " + name_);
    if (FindField(name))
        throw DatabaseError("Már van ilyen nevű mező: " + name + " (" + name_ + ")");
    // The constructor is private: Dataset reaches it as a friend, std::make_unique could not.
    fields_.push_back(std::unique_ptr<Field>(new Field(*this, std::move(name), type, kind)));
    Field& f = *fields_.back();
    // Keeps the field through later binds, even when the result has no column for it.
    f.declared_ = true;
    if (size > 0) f.SetSize(size);
    // The new field comes last: the others keep their places.
    f.index_ = static_cast<int>(fields_.size()) - 1;
    fieldOrder_.push_back(&f);
    fieldIndex_.emplace(f.upperName_, f.index_);
    // A data field changes what the statement's columns bind to.
    if (kind == FieldKind::Data) layoutBound_ = false;
    notifyLayoutChanged();
    return f;
}

void Dataset::CreateFields() {
    // Stored rows hold their values by field index, so rebinding an open dataset could put fields
    // and values out of step.
    if (Active() || (layoutBound_ && describedCurrent())) return;
    bindFields(describe());
}

void Dataset::reindexFields() {
    fieldOrder_.clear();
    fieldIndex_.clear();
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        fields_[i]->index_ = static_cast<int>(i);
        fieldOrder_.push_back(fields_[i].get());
        // The first of two fields of one name is the one found, as in a walk of the list.
        fieldIndex_.emplace(fields_[i]->upperName_, static_cast<int>(i));
    }
}

// Existing fields are set aside and claimed back by name, so a Field keeps its address, handlers
// and given settings across statements. Fields made from an earlier result and not claimed now are
// destroyed on return, and pointers to them with them.
void Dataset::bindFields(const std::vector<FieldDef>& defs) {
    std::vector<std::unique_ptr<Field>> old = std::move(fields_);
    fields_.clear();
    columnFields_.clear();
    std::unordered_set<std::string> used;
    auto take = [&](const std::string& upper, FieldKind kind) -> std::unique_ptr<Field> {
        // A claimed entry stays behind as null, hence the test of f: one field cannot serve two
        // columns.
        for (auto& f : old)
            if (f && f->kind_ == kind && f->upperName_ == upper) return std::move(f);
        return nullptr;
    };
    for (const FieldDef& d : defs) {
        // A result may repeat a column name (a join without aliases): the repeat is NAME_1.
        std::string name = d.Name;
        // Tries suffixes until a free name turns up: three columns named KOD become KOD, KOD_1 and
        // KOD_2.
        for (int n = 1; used.count(upperAscii(name)); ++n) name = d.Name + "_" + std::to_string(n);
        std::string upper = upperAscii(name);
        used.insert(upper);
        std::unique_ptr<Field> f = take(upper, FieldKind::Data);
        if (!f) f.reset(new Field(*this, name, d.DataType, FieldKind::Data));
        // What code has declared or set wins over the description; the rest follows the column, so
        // a reused field picks up a changed type or length.
        if (!f->declared_) f->type_ = d.DataType;
        if (!f->sizeGiven_) f->size_ = d.Size;
        if (!f->displayWidthGiven_) f->displayWidth_ = defaultDisplayWidth(f->type_, f->size_);
        f->relation_ = d.relation;
        f->column_ = d.column;
        f->required_ = d.Required;
        f->bound_ = true;
        columnFields_.push_back(f.get());
        fields_.push_back(std::move(f));
    }
    std::vector<std::string> missing;
    // What is left over follows the result's columns in its old order: calculated fields, and
    // declared data fields without a column. The latter are kept, unbound, so that their handlers
    // are there when a later statement supplies the column.
    for (auto& f : old) {
        if (!f || !f->declared_) continue;  // a created field the result no longer has
        if (f->kind_ == FieldKind::Data) {
            f->bound_ = false;
            missing.push_back(f->name_);
        }
        fields_.push_back(std::move(f));
    }
    // Values converted at reading only where a declared type differs from the column's.
    coerceColumn_.clear();
    // A field declared Float over an Integer column gets true here, and addRow converts each of
    // its values; for equal types the value is moved in as it came.
    for (std::size_t i = 0; i < columnFields_.size(); ++i)
        coerceColumn_.push_back(columnFields_[i]->type_ != defs[i].DataType);
    reindexFields();
    // Stays false when a declared field found no column, so the next Open describes again. The
    // field list is complete, indexed and announced before the throw, so it remains usable after
    // the error.
    layoutBound_ = missing.empty();
    notifyLayoutChanged();
    if (!missing.empty()) {
        std::string list;
        for (const auto& m : missing) list += (list.empty() ? "" : ", ") + m;
        throw DatabaseError("A lekérdezés eredményében nincs ilyen mező: " + list + " (" + name_ +
                            ")");
    }
}

// ---- opening and closing

void Dataset::Open() {
    if (Active()) return;
    // The default describedCurrent returns false, so a dataset that does not override it is
    // described here and once more after BeforeOpen.
    if (!layoutBound_ || !describedCurrent()) bindFields(describe());
    if (BeforeOpen) BeforeOpen(*this);
    // BeforeOpen may have changed the statement.
    if (!layoutBound_ || !describedCurrent()) bindFields(describe());
    clearRows();
    try {
        loadRows();
    } catch (...) {
        // Nothing was read: what the rows come from stays as it was (a memory dataset's rows).
        clearRows();
        throw;
    }
    try {
        rebuildView();
    } catch (...) {
        // Unlike after a failed load, the source has delivered its rows by now and is released as
        // well.
        releaseRows();
        clearRows();
        throw;
    }
    // Active only from here: rows, view and fields are complete, and a failure further up leaves
    // the dataset closed.
    state_ = DatasetState::Browse;
    current_ = view_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = view_.empty();
    notifyActiveChanged();
    if (AfterOpen) AfterOpen(*this);
    if (!IsEmpty() && AfterScroll) AfterScroll(*this);
}

void Dataset::Close() {
    if (!Active()) return;
    if (BeforeClose) BeforeClose(*this);
    // The edit is undone before releaseRows, because a dataset that keeps its own rows can still
    // read them there through columnRows and must not get a half-edited one.
    if (state_ == DatasetState::Insert) {
        removeCurrentRow();
    } else if (state_ == DatasetState::Edit) {
        if (Row* r = currentRowPtr()) r->values = editOriginal_;
    }
    editOriginal_.clear();
    modified_ = false;
    insertedRow_ = -1;
    state_ = DatasetState::Inactive;
    releaseRows();
    clearRows();
    notifyActiveChanged();
    if (AfterClose) AfterClose(*this);
}

void Dataset::Refresh() {
    if (!Active()) return;
    // Settles an open edit first, since the reload discards the row it belongs to. The fields are
    // not described again.
    CheckBrowseMode();
    int keep = current_;
    releaseRows();
    clearRows();
    try {
        loadRows();
        rebuildView();
    } catch (...) {
        // The old rows are gone: the controls must not go on showing them.
        clearRows();
        notifyRowsChanged();
        throw;
    }
    // The place is kept by number, not by row: from row 7 of 10, a reload that brings 5 rows ends
    // on row 5.
    current_ = view_.empty() ? -1 : std::clamp(keep, 0, static_cast<int>(view_.size()) - 1);
    bof_ = current_ <= 0;
    eof_ = view_.empty();
    notifyRowsChanged();
}

// Sets the position of an empty dataset: no current row, and Bof and Eof both true. The state is
// left alone, so callers that close or open set it themselves.
void Dataset::clearRows() {
    rows_.clear();
    view_.clear();
    bookmarkIndex_.clear();
    current_ = -1;
    bof_ = eof_ = true;
    insertedRow_ = -1;
}

void Dataset::removeAllRows() {
    if (!Active()) return;
    Cancel();
    clearRows();
    notifyRowsChanged();
}

// Values come in column order and are stored by field index. A short row leaves the remaining
// fields NULL and surplus values are dropped: two values for three columns leave the third NULL.
void Dataset::addRow(std::vector<Value> columnValues) {
    Row r;
    // Numbering goes on across reloads, as clearRows does not reset it, so a bookmark taken before
    // a Refresh does not match a different row afterwards.
    r.id = nextId_++;
    r.values.resize(fields_.size());
    std::size_t n = std::min(columnValues.size(), columnFields_.size());
    for (std::size_t i = 0; i < n; ++i) {
        auto index = static_cast<std::size_t>(columnFields_[i]->index_);
        r.values[index] = coerceColumn_[i]
                              ? coerceToField(std::move(columnValues[i]), columnFields_[i]->type_)
                              : std::move(columnValues[i]);
    }
    // The row is not in rows_ yet; OnCalcFields reaches it through evalRow_, which calculate
    // points at this local.
    calculate(r);
    rows_.push_back(std::move(r));
}

// Goes over rows_, not view_, so rows hidden by the filter are included; calculated fields are
// left out.
std::vector<std::vector<Value>> Dataset::columnRows() const {
    std::vector<std::vector<Value>> out;
    out.reserve(rows_.size());
    for (const Row& r : rows_) {
        std::vector<Value> v;
        v.reserve(columnFields_.size());
        for (const Field* f : columnFields_)
            v.push_back(r.values[static_cast<std::size_t>(f->index_)]);
        out.push_back(std::move(v));
    }
    return out;
}

// ---- values

const Dataset::Row* Dataset::currentRowPtr() const {
    // Two steps: current_ picks an entry of view_, and that entry picks the row. With a view of
    // {1, 4}, current_ 1 means rows_[4]. The pointer is good only until rows are added or removed.
    if (current_ < 0 || current_ >= static_cast<int>(view_.size())) return nullptr;
    return &rows_[view_[static_cast<std::size_t>(current_)]];
}

Dataset::Row* Dataset::currentRowPtr() {
    return const_cast<Row*>(static_cast<const Dataset*>(this)->currentRowPtr());
}

const Value& Dataset::currentValue(const Field& f) const {
    // While a row is calculated or filtered, field reads are turned to that row, so handlers use
    // the ordinary field access without moving the current row.
    const Row* r = (state_ == DatasetState::CalcFields || state_ == DatasetState::Filter)
                       ? evalRow_
                       : currentRowPtr();
    auto i = static_cast<std::size_t>(f.index_);
    if (!r || i >= r->values.size()) return kNull;
    return r->values[i];
}

const Value& Dataset::oldValue(const Field& f) const {
    if (state_ == DatasetState::Insert) return kNull;
    if (state_ == DatasetState::Edit) {
        auto i = static_cast<std::size_t>(f.index_);
        return i < editOriginal_.size() ? editOriginal_[i] : kNull;
    }
    return currentValue(f);
}

const Value& Dataset::valueAt(int row, int fieldIndex) const {
    if (row < 0 || row >= rowCount() || fieldIndex < 0 || fieldIndex >= FieldCount()) return kNull;
    const Row& r = rows_[view_[static_cast<std::size_t>(row)]];
    return r.values[static_cast<std::size_t>(fieldIndex)];
}

Bookmark Dataset::bookmarkAt(int row) const {
    if (row < 0 || row >= rowCount()) return 0;
    return rows_[view_[static_cast<std::size_t>(row)]].id;
}

void Dataset::assign(Field& f, Value v) {
    const bool calculating = state_ == DatasetState::CalcFields;
    if (calculating) {
        // Writes go straight to the row being calculated, with no validation, events or notices.
        // Data fields are refused, so calculating cannot alter what was read or typed.
        if (!f.Calculated())
            throw DatabaseError("Számítás közben csak számított mező kaphat értéket: " + f.name_);
        evalRow_->values[static_cast<std::size_t>(f.index_)] = coerceToField(std::move(v), f.type_);
        return;
    }
    if (!isEditing(state_))
        throw DatabaseError("Az adathalmaz nincs szerkesztő állapotban: " + name_ + " (" + f.name_ +
                            ")");
    if (f.readOnly_ && !f.Calculated()) throw DatabaseError("A mező nem módosítható: " + f.name_);
    Row* row = currentRowPtr();
    auto i = static_cast<std::size_t>(f.index_);
    // Kept for the rollback; the new value goes into the row before the rule runs, because the
    // rule reads it through the field.
    Value previous = row->values[i];
    row->values[i] = coerceToField(std::move(v), f.type_);
    if (f.OnValidate) {
        // A copy: the rule may suspend or replace the field's own handler while it runs.
        auto rule = f.OnValidate;
        try {
            rule(f);
        } catch (...) {
            // The row is looked up again, since the rule may have moved it in memory or left none
            // current. Only this field goes back: values the rule gave to other fields stay.
            if (Row* r = currentRowPtr()) r->values[i] = std::move(previous);
            throw;
        }
    }
    // From here the value stands: an exception from OnChange propagates without undoing it.
    modified_ = true;
    if (f.OnChange) {
        auto onChange = f.OnChange;
        onChange(f);
    }
    // Left out for a calculated field: calculate would reset it to NULL and lose the value just
    // assigned.
    if (!f.Calculated())
        if (Row* r = currentRowPtr()) calculate(*r);
    notify(Pending::Row, [&](DatasetObserver& o) { o.fieldChanged(*this, f); });
}

void Dataset::calculate(Row& row) {
    if (!OnCalcFields) return;
    bool any = false;
    for (auto& f : fields_)
        if (f->Calculated()) {
            // Cleared first, so a field the handler skips ends up NULL and does not keep the
            // result of an earlier calculation.
            row.values[static_cast<std::size_t>(f->index_)] = Value();
            any = true;
        }
    if (!any) return;
    StateScope scope(state_, DatasetState::CalcFields);
    // Put back on both ways out, because calculations can nest and because addRow's row is a local
    // that evalRow_ must not go on pointing to.
    Row* saved = evalRow_;
    evalRow_ = &row;
    try {
        OnCalcFields(*this);
    } catch (...) {
        evalRow_ = saved;
        throw;
    }
    evalRow_ = saved;
}

// ---- filter

bool Dataset::accepts(Row& row) {
    // The filter text and the handler must both accept the row. The text is tested first, and the
    // handler is not called for a row it rejects.
    if (!filtered_ || (!filterExpr_ && !OnFilterRecord)) return true;
    StateScope scope(state_, DatasetState::Filter);
    Row* saved = evalRow_;
    evalRow_ = &row;
    struct Restore {
        Row*& target;
        Row* value;
        ~Restore() { target = value; }
    } restore{evalRow_, saved};
    if (filterExpr_) {
        // Names are matched to fields only when a row is tested, so a filter with an unknown name
        // can be set while there are no rows or filtering is off.
        auto lookup = [&](std::string_view name, FieldType& type) -> const Value* {
            Field* f = FindField(name);
            if (!f) return nullptr;
            type = f->type_;
            return &row.values[static_cast<std::size_t>(f->index_)];
        };
        if (!detail::evaluateFilter(*filterExpr_, lookup, filterOptions_.caseInsensitive))
            return false;
    }
    return !OnFilterRecord || OnFilterRecord(*this);
}

void Dataset::rebuildView() {
    // Built aside: a filter that fails on a row leaves the rows shown as they were.
    std::vector<std::size_t> view;
    view.reserve(rows_.size());
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (accepts(rows_[i])) view.push_back(i);
    // Callers set current_ afterwards, since the old position may lie outside the new view:
    // position 4 of five rows means nothing once two are left.
    view_ = std::move(view);
    bookmarkIndex_.clear();
}

void Dataset::SetFilter(std::string filter) {
    // Parsed before anything is replaced, so a text the parser throws on leaves the present filter
    // untouched.
    auto parsed = detail::parseFilter(filter);
    std::string oldFilter = std::move(filter_);
    auto oldExpr = std::move(filterExpr_);
    filter_ = std::move(filter);
    filterExpr_ = std::move(parsed);
    if (!filtered_) return;
    try {
        refilter();
    } catch (const DatabaseError&) {
        // A filter naming an unknown field: the previous filter stays in force.
        filter_ = std::move(oldFilter);
        filterExpr_ = std::move(oldExpr);
        rebuildView();
        current_ = view_.empty() ? -1 : 0;
        bof_ = true;
        eof_ = view_.empty();
        notifyRowsChanged();
        throw;
    }
}

void Dataset::SetFiltered(bool filtered) {
    if (filtered_ == filtered) return;
    filtered_ = filtered;
    try {
        refilter();
    } catch (const DatabaseError&) {
        // A filter naming an unknown field: the rows stay as they were shown.
        filtered_ = !filtered;
        throw;
    }
}

void Dataset::SetFilterOptions(FilterOptions options) {
    filterOptions_ = options;
    // The stored expression needs no new parsing: case folding is passed along when each row is
    // tested.
    if (filtered_) refilter();
}

void Dataset::refilter() {
    // A closed dataset just keeps the setting; Open applies it when it builds the view.
    if (!Active()) return;
    // An edit has to end first: current_ and insertedRow_ are positions in the view about to be
    // replaced.
    CheckBrowseMode();
    if (BeforeScroll) BeforeScroll(*this);
    rebuildView();
    current_ = view_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = view_.empty();
    notifyRowsChanged();
    if (AfterScroll) AfterScroll(*this);
}

// ---- navigation

void Dataset::ensureActive() const {
    if (!Active()) throw DatabaseError("Az adathalmaz nincs megnyitva: " + name_);
}

int Dataset::RecordCount() const {
    if (!Active()) return 0;
    // While a sixth row is being inserted among five visible ones this gives 5, where rowCount
    // gives 6.
    return static_cast<int>(view_.size()) - (insertedRow_ >= 0 ? 1 : 0);
}

bool Dataset::IsEmpty() const {
    return !Active() || view_.empty();
}

int Dataset::RecNo() const {
    return current_ + 1;
}

// Bof and Eof are what the caller says, not worked out from the position: SetRecNo and
// GotoBookmark clear both even when they land on the first or last row. The scroll events run even
// if the row stays the same, but observers hear only of a real change.
void Dataset::moveTo(int row, bool atStart, bool atEnd) {
    if (BeforeScroll) BeforeScroll(*this);
    bool moved = row != current_;
    current_ = view_.empty() ? -1 : row;
    bof_ = atStart || view_.empty();
    eof_ = atEnd || view_.empty();
    if (moved) notifyRowChanged();
    if (AfterScroll) AfterScroll(*this);
}

void Dataset::First() {
    ensureActive();
    CheckBrowseMode();
    moveTo(0, true, false);
}

void Dataset::Last() {
    ensureActive();
    CheckBrowseMode();
    // The size is read after CheckBrowseMode, because cancelling an unchanged new row shortens the
    // view.
    moveTo(static_cast<int>(view_.size()) - 1, false, true);
}

void Dataset::Next() {
    MoveBy(1);
}
void Dataset::Prior() {
    MoveBy(-1);
}

// Eof and Bof are set when a move falls short, not on reaching the edge row. With five rows, Next
// from the fourth lands on the fifth with Eof false; another Next moves 0 and sets Eof. A loop of
// Next until Eof therefore handles the last row once. MoveBy(4) from the fourth row moves 1 and
// sets Eof at once.
int Dataset::MoveBy(int distance) {
    ensureActive();
    CheckBrowseMode();
    if (BeforeScroll) BeforeScroll(*this);
    int moved = 0;
    if ((distance > 0 && !eof_) || (distance < 0 && !bof_)) {
        bof_ = eof_ = false;
        int last = static_cast<int>(view_.size()) - 1;
        int target = std::clamp(current_ + distance, 0, std::max(last, 0));
        moved = target - current_;
        if (distance > 0 && moved < distance) eof_ = true;
        if (distance < 0 && moved > distance) bof_ = true;
        if (moved != 0) {
            current_ = target;
            notifyRowChanged();
        }
    }
    if (AfterScroll) AfterScroll(*this);
    return moved;
}

void Dataset::SetRecNo(int recNo) {
    ensureActive();
    CheckBrowseMode();
    if (view_.empty()) return;
    // Numbers out of range go to the nearest row: of five rows, 0 gives the first and 9 the fifth.
    int row = std::clamp(recNo - 1, 0, static_cast<int>(view_.size()) - 1);
    moveTo(row, false, false);
}

// ---- bookmarks

Bookmark Dataset::GetBookmark() const {
    const Row* r = currentRowPtr();
    return r ? r->id : 0;
}

// The index is built at the first lookup and reused until it is cleared, so code that changes
// view_ must clear it. A row hidden by the filter gives -1, though its bookmark works again once
// the row is visible.
int Dataset::rowOfBookmark(Bookmark bookmark) const {
    if (bookmark == 0) return -1;
    if (bookmarkIndex_.empty() && !view_.empty())
        for (std::size_t i = 0; i < view_.size(); ++i)
            bookmarkIndex_.emplace(rows_[view_[i]].id, static_cast<int>(i));
    auto it = bookmarkIndex_.find(bookmark);
    return it == bookmarkIndex_.end() ? -1 : it->second;
}

bool Dataset::BookmarkValid(Bookmark bookmark) const {
    return rowOfBookmark(bookmark) >= 0;
}

void Dataset::GotoBookmark(Bookmark bookmark) {
    ensureActive();
    CheckBrowseMode();
    int row = rowOfBookmark(bookmark);
    if (row < 0) throw DatabaseError("A könyvjelzővel jelölt sor nem található: " + name_);
    moveTo(row, false, false);
}

// ---- controls

void Dataset::addObserver(DatasetObserver* observer) {
    // Null and repeated registrations are ignored, so an observer hears each notice once. The
    // pointers are not owned: an observer has to remove itself before it is destroyed.
    if (observer && std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
        observers_.push_back(observer);
}

void Dataset::removeObserver(DatasetObserver* observer) {
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

// An observer may add or remove others during its call. Walking a copy keeps the loop valid, and
// the second search skips those removed meanwhile, which may no longer exist; ones added are first
// told of the next notice.
void Dataset::forEachObserver(const std::function<void(DatasetObserver&)>& call) {
    auto copy = observers_;
    for (DatasetObserver* o : copy)
        if (std::find(observers_.begin(), observers_.end(), o) != observers_.end()) call(*o);
}

// While controls are disabled only the kind of change is kept, so a thousand assignments leave one
// flag and cost the observers nothing.
void Dataset::notify(Pending what, const std::function<void(DatasetObserver&)>& call) {
    if (disableCount_ > 0) {
        pending_ |= static_cast<unsigned>(what);
        return;
    }
    forEachObserver(call);
}

void Dataset::DisableControls() {
    // Only the outermost call starts a fresh collection and tells the observers; inner ones just
    // raise the count.
    if (disableCount_++ == 0) {
        pending_ = 0;
        forEachObserver([&](DatasetObserver& o) { o.controlsDisabled(*this); });
    }
}

void Dataset::EnableControls() {
    // A call without a matching DisableControls is ignored, and after two disables the first
    // enable only lowers the count to 1.
    if (disableCount_ == 0 || --disableCount_ > 0) return;
    // Taken and cleared before the calls, because an observer may change the dataset or disable
    // its controls again while being told.
    unsigned pending = pending_;
    pending_ = 0;
    forEachObserver([&](DatasetObserver& o) { o.controlsEnabled(*this); });
    // The layout goes first, so observers know the fields before they read rows. With Layout, Row
    // and Moved collected they get layoutChanged and one rowsChanged; the move is covered by the
    // latter.
    if (pending & static_cast<unsigned>(Pending::Layout))
        forEachObserver([&](DatasetObserver& o) { o.layoutChanged(*this); });
    // A re-open says it all; otherwise one summary of the rows.
    if (pending & static_cast<unsigned>(Pending::Active))
        forEachObserver([&](DatasetObserver& o) { o.activeChanged(*this); });
    else if (Active() && (pending & (static_cast<unsigned>(Pending::State) |
                                     static_cast<unsigned>(Pending::Row) |
                                     static_cast<unsigned>(Pending::Rows))))
        forEachObserver([&](DatasetObserver& o) { o.rowsChanged(*this); });
    else if (Active() && (pending & static_cast<unsigned>(Pending::Moved)))
        forEachObserver([&](DatasetObserver& o) { o.rowChanged(*this); });
}

void Dataset::notifyActiveChanged() {
    notify(Pending::Active, [&](DatasetObserver& o) { o.activeChanged(*this); });
}
void Dataset::notifyStateChanged() {
    notify(Pending::State, [&](DatasetObserver& o) { o.stateChanged(*this); });
}
void Dataset::notifyRowChanged() {
    notify(Pending::Moved, [&](DatasetObserver& o) { o.rowChanged(*this); });
}
void Dataset::notifyRowsChanged() {
    // Cleared even while controls are disabled, since bookmark lookups do not wait for them.
    bookmarkIndex_.clear();
    notify(Pending::Rows, [&](DatasetObserver& o) { o.rowsChanged(*this); });
}
void Dataset::notifyLayoutChanged() {
    notify(Pending::Layout, [&](DatasetObserver& o) { o.layoutChanged(*this); });
}

}  // namespace zerib::db
