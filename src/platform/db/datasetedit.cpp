// Editing a dataset's rows: the browse, edit and insert states and their events, and Locate.

#include <algorithm>

#include "casefold.h"
#include "dataset.h"
#include "errors.h"
#include "fieldvalues.h"

namespace zerib::db {

namespace {

bool isEditingDatasetedit(DatasetState s) {
    return s == DatasetState::Edit || s == DatasetState::Insert;
}

}  // namespace

// Rows can be changed only while updates are cached; ensureEditable turns a false result into a
// DatabaseError before an insert, edit or delete starts.
bool Dataset::CanModify() const {
    return cachedUpdates_;
}

void Dataset::ensureEditable() const {
    if (!CanModify()) throw DatabaseError("Az adathalmaz csak olvasható: " + name_);
}

// Switching caching off makes the set read-only, so an open edit is cancelled first, not posted.
// The flag drops after Cancel, whose handlers therefore still see the old mode.
void Dataset::SetCachedUpdates(bool cached) {
    if (!cached && isEditingDatasetedit(state_)) Cancel();
    cachedUpdates_ = cached;
}

// Notifies at once, and only on a real change. Methods that also move rows or the cursor assign
// state_ directly and notify later, once view_ and current_ agree again.
void Dataset::setState(DatasetState s) {
    if (state_ == s) return;
    state_ = s;
    notifyStateChanged();
}

// Ends an open edit before the cursor moves. Observers run before modified_ is read, so a change
// they write into the row still decides for Post; an untouched row is cancelled.
void Dataset::CheckBrowseMode() {
    if (!isEditingDatasetedit(state_)) return;
    forEachObserver([&](DatasetObserver& o) { o.updateRecord(*this); });
    if (modified_)
        Post();
    else
        Cancel();
}

void Dataset::Append() {
    beginNewRow(true);
}
void Dataset::Insert() {
    beginNewRow(false);
}

// Shared by Append and Insert. The pending row is settled and the Before events run before
// anything is changed, so an exception from them adds no row.
void Dataset::beginNewRow(bool append) {
    ensureActive();
    CheckBrowseMode();
    ensureEditable();
    if (BeforeInsert) BeforeInsert(*this);
    if (BeforeScroll) BeforeScroll(*this);
    // Kept so that a failing OnNewRecord or calculation can put the cursor and the end flags back.
    const int before = current_;
    const bool beforeBof = bof_, beforeEof = eof_;

    Row r;
    r.id = nextId_++;
    r.values.resize(fields_.size());
    // Each view_ entry is an index into rows_, so a filtered view skips numbers. Append, or an
    // empty view, takes the position after the last visible row, and the new row goes to the end
    // of rows_.
    int pos = append || current_ < 0 ? static_cast<int>(view_.size()) : current_;
    // rows_ keeps the display order: the new row goes before the row now at pos.
    std::size_t at =
        pos < static_cast<int>(view_.size()) ? view_[static_cast<std::size_t>(pos)] : rows_.size();
    rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(at), std::move(r));
    // The insertion moved later rows up by one, so their indexes must follow before the new one is
    // added. With view_ {0, 2, 3} and pos 1, at is 2: the shift gives {0, 3, 4} and the insert {0,
    // 2, 3, 4}.
    for (auto& v : view_)
        if (v >= at) ++v;
    view_.insert(view_.begin() + pos, at);
    bookmarkIndex_.clear();
    insertedRow_ = pos;
    current_ = pos;
    bof_ = eof_ = false;
    editOriginal_.assign(fields_.size(), Value());
    // Set without notifying, so OnNewRecord already runs in insert state while observers hear of
    // the row only after its defaults are filled in.
    state_ = DatasetState::Insert;
    try {
        if (OnNewRecord) OnNewRecord(*this);
        calculate(*currentRowPtr());
    } catch (...) {
        removeCurrentRow();
        state_ = DatasetState::Browse;
        current_ = view_.empty() ? -1 : std::clamp(before, 0, static_cast<int>(view_.size()) - 1);
        bof_ = beforeBof;
        eof_ = beforeEof;
        editOriginal_.clear();
        throw;
    }
    // Defaults given by OnNewRecord do not count as a change: leaving the row untouched
    // cancels it.
    modified_ = false;
    notifyStateChanged();
    notifyRowsChanged();
    if (AfterInsert) AfterInsert(*this);
    if (AfterScroll) AfterScroll(*this);
}

// Undoes the index work of beginNewRow: dropping position 1 from {0, 2, 3, 4} erases row 2 and
// leaves {0, 2, 3}. The cursor stays on the same position, now the following row, or steps back
// when the last one went. State, flags and notifications are left to the caller.
void Dataset::removeCurrentRow() {
    if (current_ < 0) return;
    std::size_t at = view_[static_cast<std::size_t>(current_)];
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(at));
    view_.erase(view_.begin() + current_);
    for (auto& v : view_)
        if (v > at) --v;
    bookmarkIndex_.clear();
    if (insertedRow_ == current_) insertedRow_ = -1;
    if (view_.empty())
        current_ = -1;
    else
        current_ = std::min(current_, static_cast<int>(view_.size()) - 1);
}

// Does nothing if an edit is already open, which keeps the first saved values. On an empty view it
// starts an insert instead.
void Dataset::Edit() {
    ensureActive();
    if (isEditingDatasetedit(state_)) return;
    if (view_.empty()) {
        Insert();
        return;
    }
    ensureEditable();
    if (BeforeEdit) BeforeEdit(*this);
    // Copied before the state changes and AfterEdit runs, because Cancel restores the row from
    // these values.
    editOriginal_ = currentRowPtr()->values;
    modified_ = false;
    setState(DatasetState::Edit);
    if (AfterEdit) AfterEdit(*this);
}

void Dataset::Post() {
    ensureActive();
    forEachObserver([&](DatasetObserver& o) { o.updateRecord(*this); });
    // Tested after the observers have run, since they may have ended the edit themselves.
    if (!isEditingDatasetedit(state_)) return;
    // The form's rules and the update object's write run here; a failure leaves the row in
    // edit or insert state for the user to correct.
    if (BeforePost) BeforePost(*this);
    insertedRow_ = -1;
    modified_ = false;
    editOriginal_.clear();
    state_ = DatasetState::Browse;
    // A row that no longer passes the filter leaves the view but stays in rows_, so the other
    // indexes need no shift. If it was the last of three, current_ goes from 2 to 1.
    if (filtered_ && !accepts(*currentRowPtr())) {
        view_.erase(view_.begin() + current_);
        if (view_.empty())
            current_ = -1;
        else
            current_ = std::min(current_, static_cast<int>(view_.size()) - 1);
        eof_ = bof_ = view_.empty();
    }
    notifyStateChanged();
    notifyRowsChanged();
    if (AfterPost) AfterPost(*this);
}

// Drops an inserted row entirely, or writes the saved values back into an edited one. Outside an
// edit it does nothing and runs no events.
void Dataset::Cancel() {
    ensureActive();
    if (!isEditingDatasetedit(state_)) return;
    if (BeforeCancel) BeforeCancel(*this);
    // Remembered because state_ is back to Browse by the time AfterScroll depends on it.
    const bool wasInsert = state_ == DatasetState::Insert;
    if (wasInsert) {
        if (BeforeScroll) BeforeScroll(*this);
        removeCurrentRow();
        bof_ = current_ <= 0;
        eof_ = view_.empty();
    } else if (Row* r = currentRowPtr()) {
        r->values = editOriginal_;
    }
    modified_ = false;
    editOriginal_.clear();
    state_ = DatasetState::Browse;
    notifyStateChanged();
    notifyRowsChanged();
    if (AfterCancel) AfterCancel(*this);
    if (wasInsert && AfterScroll) AfterScroll(*this);
}

void Dataset::Delete() {
    ensureActive();
    // Deleting a row that was not yet posted just cancels it, without the delete events.
    if (state_ == DatasetState::Insert) {
        Cancel();
        return;
    }
    if (view_.empty()) throw DatabaseError("Üres adathalmazból nem lehet törölni: " + name_);
    ensureEditable();
    if (BeforeDelete) BeforeDelete(*this);
    if (BeforeScroll) BeforeScroll(*this);
    // Must be worked out before the removal, which changes both current_ and the size of view_.
    const bool wasLast = current_ == static_cast<int>(view_.size()) - 1;
    removeCurrentRow();
    modified_ = false;
    editOriginal_.clear();
    state_ = DatasetState::Browse;
    bof_ = current_ <= 0;
    // Deleting the last row ends a "while not Eof" loop that deletes as it goes.
    eof_ = wasLast || view_.empty();
    notifyStateChanged();
    notifyRowsChanged();
    if (AfterDelete) AfterDelete(*this);
    if (AfterScroll) AfterScroll(*this);
}

// ---- Locate

bool Dataset::locateMatches(const Row& row, const std::vector<Field*>& fields,
                            const std::vector<Value>& keys, LocateOptions options) const {
    // Every field must match its key at the same index. Numbers and booleans compare as doubles,
    // dates as dates, the rest as text.
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const Field& f = *fields[i];
        const Value& v = row.values[static_cast<std::size_t>(f.Index())];
        const Value& key = keys[i];
        // Null matches null and nothing else, so a null key finds rows where the field is empty.
        if (key.isNull() || v.isNull()) {
            if (key.isNull() != v.isNull()) return false;
            continue;
        }
        try {
            if (isNumericType(f.DataType()) || f.DataType() == FieldType::Boolean) {
                if (v.asDouble() != key.asDouble()) return false;
                continue;
            }
            if (f.DataType() == FieldType::DateTime) {
                if (v.asDateTime() != key.asDateTime()) return false;
                continue;
            }
        } catch (const ConversionError&) {
            return false;  // a key that is not a number matches no number
        }
        std::string a = v.asString(), b = key.asString();
        if (options.caseInsensitive) {
            a = foldCase(a);
            b = foldCase(b);
        }
        // With partialKey the key need only begin the field's text: "Kov" finds "Kovács".
        if (options.partialKey ? !a.starts_with(b) : a != b) return false;
    }
    return true;
}

// Moves to the first matching row in view order; rows hidden by the filter are not found. Without
// a match it returns false and leaves the cursor where it was after CheckBrowseMode.
bool Dataset::Locate(std::string_view keyFields, const std::vector<Value>& keyValues,
                     LocateOptions options) {
    ensureActive();
    std::vector<Field*> fields;
    std::size_t start = 0;
    // Splits on semicolons and skips blank names: "A; B;" gives A and B. The last round may start
    // at the very end of the text, where substr still yields an empty piece.
    while (start <= keyFields.size()) {
        auto end = keyFields.find(';', start);
        if (end == std::string_view::npos) end = keyFields.size();
        auto name = keyFields.substr(start, end - start);
        while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
        while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
        if (!name.empty()) fields.push_back(&FieldByName(name));
        start = end + 1;
    }
    // locateMatches reads keys by field index, so the counts must agree. The check comes before
    // CheckBrowseMode, so a wrong call leaves an open edit alone.
    if (fields.empty() || fields.size() != keyValues.size())
        throw DatabaseError("A keresett mezők és értékek száma eltér: " + std::string(keyFields));
    CheckBrowseMode();
    if (BeforeScroll) BeforeScroll(*this);
    for (std::size_t i = 0; i < view_.size(); ++i) {
        if (!locateMatches(rows_[view_[i]], fields, keyValues, options)) continue;
        bool moved = static_cast<int>(i) != current_;
        current_ = static_cast<int>(i);
        bof_ = eof_ = false;
        if (moved) notifyRowChanged();
        if (AfterScroll) AfterScroll(*this);
        return true;
    }
    return false;
}

}  // namespace zerib::db
