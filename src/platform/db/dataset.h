#pragma once

// A buffered dataset: the rows of a query (or rows built in code) with fields, a current row,
// the browse/edit/insert states and their events, bookmarks, Locate, filters, and the
// notifications through which grids and data-aware edits follow it.
//
// The names of the operations are those the forms use (FieldByName, Locate, Post...), so
// form code reads in its own terms. Everything runs on the GUI thread.

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "value.h"

namespace zerib::db {

class Dataset;
namespace detail {
struct FilterNode;
}

enum class FieldType {
    Unknown,
    String,     // VARCHAR
    FixedChar,  // CHAR
    WideString,
    SmallInt,
    Integer,
    Word,
    LargeInt,
    Float,  // FLOAT, DOUBLE PRECISION, and NUMERIC/DECIMAL in dialect 1
    Boolean,
    DateTime,  // a dialect-1 DATE is a timestamp
    Memo,      // text BLOB
    Blob       // binary BLOB
};

// Integer and floating-point types: right-aligned, formatted by number masks.
bool isNumericType(FieldType type);

enum class FieldKind { Data, Calculated };

enum class DatasetState { Inactive, Browse, Edit, Insert, CalcFields, Filter };

// A column of the result as the statement describes it, before or without opening.
struct FieldDef {
    std::string Name;
    FieldType DataType = FieldType::Unknown;
    int Size = 0;           // declared length in characters of a text column, else 0
    bool Required = false;  // NOT NULL
    std::string relation;   // the table it comes from, when it comes from one
    std::string column;     // the table column it comes from
};

// One column of the current row. A field belongs to its dataset and lives as long as the
// dataset keeps it: fields survive Close and a re-open of the same statement, so the size,
// display settings and handlers given to them (also in BeforeOpen) stay.
class Field {
  public:
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    Dataset& DataSet() const { return *dataset_; }
    const std::string& FieldName() const { return name_; }
    FieldType DataType() const { return type_; }
    FieldKind Kind() const { return kind_; }
    bool Calculated() const { return kind_ == FieldKind::Calculated; }
    int Index() const { return index_; }  // position among the dataset's fields
    // The table and column the value comes from ("FORGFEJ.BIZONYLAT"), empty for expressions.
    std::string Origin() const;

    // Declared character length of a text field. Settable before open (a BeforeOpen handler
    // widens a document-number field); a size given here outlives re-opens.
    int Size() const { return size_; }
    void SetSize(int size);
    int DisplayWidth() const { return displayWidth_; }
    void SetDisplayWidth(int width);
    const std::string& DisplayLabel() const {
        return displayLabel_.empty() ? name_ : displayLabel_;
    }
    void SetDisplayLabel(std::string label);
    // "##,###,###", "0.00": the number mask grids and DisplayText format the value with.
    const std::string& DisplayFormat() const { return displayFormat_; }
    void SetDisplayFormat(std::string format);
    // The edit-mask language of text edits; edits of numeric fields use DisplayFormat.
    const std::string& EditMask() const { return editMask_; }
    void SetEditMask(std::string mask);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly);
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    bool Required() const { return required_; }
    void SetRequired(bool required) { required_ = required; }

    // The value in the current row (NULL when the dataset is closed or empty).
    const Value& value() const;
    // The value as read before the current edit: the current value in browse state, NULL
    // for a row being inserted.
    const Value& OldValue() const;
    bool IsNull() const { return value().isNull(); }
    std::string AsString() const;
    std::int64_t AsInteger() const;
    double AsFloat() const;
    DateTime AsDateTime() const;
    bool AsBoolean() const;  // "I", "T", "Y", "1" and non-zero numbers are true
    // The value formatted for display: numbers by DisplayFormat (the general form with up to
    // 15 digits without one), everything else as AsString. The one-value form formats any
    // row's value the same way (grids format rows that are not current).
    std::string DisplayText() const { return DisplayText(value()); }
    std::string DisplayText(const Value& v) const;

    // Assignment, allowed in edit and insert state (calculated fields also while the dataset
    // calculates). The value is converted to the field's type; an empty text makes a numeric
    // or date field NULL. OnValidate runs first and sees the new value; an exception from it
    // (SilentAbort too) restores the previous value and propagates. Then OnChange runs and
    // the controls hear of the change.
    void SetValue(Value v);
    void SetAsString(std::string_view text);
    void SetAsInteger(std::int64_t v);
    void SetAsFloat(double v);
    void SetAsDateTime(const DateTime& v);
    void SetAsBoolean(bool v);  // stored as "I" / "N" in text fields
    void Clear();

    // Runs on every assignment, by the user or by code. May assign other fields (a cascade)
    // and may abort. See ValidatorSuspension to break a cycle between two fields.
    std::function<void(Field&)> OnValidate;
    std::function<void(Field&)> OnChange;


  private:
    friend class Dataset;
    Field(Dataset& dataset, std::string name, FieldType type, FieldKind kind);

    Dataset* dataset_;
    std::string name_;
    std::string upperName_;
    FieldType type_;
    FieldKind kind_;
    int index_ = -1;
    int size_ = 0;
    int displayWidth_ = 0;
    bool sizeGiven_ = false;  // set by code: the statement's description keeps off it
    bool displayWidthGiven_ = false;
    bool declared_ = false;  // added by code, not created from the statement
    bool bound_ = false;     // a column of the current result feeds it
    std::string displayLabel_, displayFormat_, editMask_;
    std::string relation_, column_;
    bool readOnly_ = false;
    bool visible_ = true;
    bool required_ = false;
};

// Takes a field's validator away for a scope and gives it back afterwards: a rule that
// writes its partner field suspends the partner's rule so the two do not call each other.
class ValidatorSuspension {
  public:
    explicit ValidatorSuspension(Field& field);
    ~ValidatorSuspension();
    ValidatorSuspension(const ValidatorSuspension&) = delete;
    ValidatorSuspension& operator=(const ValidatorSuspension&) = delete;

  private:
    Field& field_;
    std::function<void(Field&)> saved_;
};

// What grids, data-aware edits, navigators and detail datasets follow. While the dataset's
// controls are disabled (DisableControls) observers hear nothing but controlsDisabled; the
// last EnableControls sends controlsEnabled and then, in summary, what happened meanwhile:
// layoutChanged when fields changed, then activeChanged when the dataset was opened or closed
// (re-read everything), otherwise rowsChanged when its rows, a row's values or its state
// changed, otherwise rowChanged when only its current row moved. The dataset's events run
// whether controls are disabled or not.
class DatasetObserver {
  public:
    virtual ~DatasetObserver() = default;
    // Opened or closed (also a re-open).
    virtual void activeChanged(Dataset&) {}
    // Browse, edit or insert.
    virtual void stateChanged(Dataset&) {}
    // The current row moved to another row; the rows themselves are unchanged.
    virtual void rowChanged(Dataset&) {}
    // Rows were added, removed, reloaded or filtered, or a row's values changed as a whole
    // (post, cancel); the current row may have moved too.
    virtual void rowsChanged(Dataset&) {}
    // A field of the current row got a new value (by the user or by code).
    virtual void fieldChanged(Dataset&, Field&) {}
    // Field list or field settings (size, width, label, format, visibility) changed.
    virtual void layoutChanged(Dataset&) {}
    // Post is starting: an edit holding typed text not yet in its field writes it now.
    virtual void updateRecord(Dataset&) {}
    virtual void controlsDisabled(Dataset&) {}
    virtual void controlsEnabled(Dataset&) {}
    // The dataset is being destroyed; the observer must forget it.
    virtual void datasetDestroyed(Dataset&) {}
};

// Identifies a row for as long as the dataset keeps its rows (until Close or a re-open).
// Zero is no row.
using Bookmark = std::uint64_t;

struct LocateOptions {
    bool caseInsensitive = false;  // Hungarian accented letters fold too
    bool partialKey = false;       // a text key matches the beginning of the field's text
};

struct FilterOptions {
    bool caseInsensitive = false;
};

class Dataset {
  public:
    using Event = std::function<void(Dataset&)>;

    explicit Dataset(std::string name = {});
    virtual ~Dataset();
    Dataset(const Dataset&) = delete;
    Dataset& operator=(const Dataset&) = delete;

    // The component name ("q_forgfej"): error reports and rights name the dataset by it.
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // ---- opening and closing
    // BeforeOpen runs once the fields of the statement exist, so it may size them.
    void Open();
    // Leaves edit or insert state without writing anything (no Cancel events).
    void Close();
    bool Active() const { return state_ != DatasetState::Inactive; }
    void SetActive(bool active) { active ? Open() : Close(); }
    // Reads the rows again and returns to the same row number.
    virtual void Refresh();
    DatasetState State() const { return state_; }

    // ---- fields
    int FieldCount() const { return static_cast<int>(fields_.size()); }
    Field& Fields(int index) const;
    Field& FieldByName(std::string_view name) const;    // unknown name: DatabaseError
    Field* FindField(std::string_view name) const;      // unknown name: nullptr
    int FieldIndexByName(std::string_view name) const;  // -1 when absent
    const std::vector<Field*>& fieldList() const { return fieldOrder_; }
    // The result's columns without opening (a query prepares its statement).
    virtual std::vector<FieldDef> FieldDefs();
    // Adds a field by code: a persistent data field to be fed by the column of that name
    // (open fails when the result has none), or a calculated field filled by OnCalcFields.
    // Only while closed.
    Field& AddField(std::string name, FieldType type, int size = 0,
                    FieldKind kind = FieldKind::Data);
    // Creates the fields from the statement's description without opening, so a dataset
    // that is never opened (a template of validators) has its fields.
    void CreateFields();

    // ---- navigation
    void First();
    void Next();
    void Prior();
    void Last();
    // Moves by distance rows; returns how far it moved.
    int MoveBy(int distance);
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    // Visible rows (those the filter lets through); a row being inserted is not counted.
    int RecordCount() const;
    bool IsEmpty() const;
    // 1-based number of the current row among the visible rows; 0 when there is none.
    int RecNo() const;
    void SetRecNo(int recNo);

    Bookmark GetBookmark() const;
    bool BookmarkValid(Bookmark bookmark) const;
    // Unknown bookmark: DatabaseError.
    void GotoBookmark(Bookmark bookmark);

    // Positions on the first visible row whose fields equal the values. keyFields names one
    // field or several separated by ";" ("TIPUS;BIZONYLAT"), with one value each. Returns
    // false and stays put when no row matches.
    bool Locate(std::string_view keyFields, const std::vector<Value>& keyValues,
                LocateOptions options = {});
    // One field and its value; a braced list of values goes to the form above.
    template <class T>
    requires std::convertible_to<const T&, Value>
    bool Locate(std::string_view keyField, const T& keyValue, LocateOptions options = {}) {
        return Locate(keyField, std::vector<Value>{Value(keyValue)}, options);
    }

    // ---- filter
    // Conditions on fields joined by AND / OR / NOT with parentheses: ARUKOD='AB*' (a
    // trailing * matches a prefix), NEV<>"x", AR>=100, KOD IS NULL. Applies while Filtered.
    const std::string& Filter() const { return filter_; }
    void SetFilter(std::string filter);
    bool Filtered() const { return filtered_; }
    void SetFiltered(bool filtered);
    FilterOptions GetFilterOptions() const { return filterOptions_; }
    void SetFilterOptions(FilterOptions options);

    // ---- editing
    virtual bool CanModify() const;
    void Append();
    void Insert();
    // In an empty dataset Edit inserts, as the data-aware edits expect.
    void Edit();
    void Post();
    void Cancel();
    // In insert state Delete cancels the new row.
    void Delete();
    // When editing: post a changed row, cancel an unchanged one.
    void CheckBrowseMode();
    bool Modified() const { return modified_; }
    // Editable query mode: the rows may be edited and the update object's statements write
    // them (see UpdateSql); nothing is ever written by the cache itself.
    bool CachedUpdates() const { return cachedUpdates_; }
    void SetCachedUpdates(bool cached);

    // ---- controls
    // Nested: the controls wake up at the last EnableControls.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return disableCount_ > 0; }
    void addObserver(DatasetObserver* observer);
    void removeObserver(DatasetObserver* observer);
    // Tells every observer to re-read the rows (the data source's Refresh).
    void notifyRowsChanged();
    const std::vector<DatasetObserver*>& observers() const { return observers_; }

    // ---- random access for grids and reports (does not move the current row)
    // rowCount() counts the visible rows including one being inserted; valueAt reads
    // visible row `row` (0-based).
    int rowCount() const { return static_cast<int>(view_.size()); }
    int currentRow() const { return current_; }  // 0-based, -1 when empty
    const Value& valueAt(int row, int fieldIndex) const;
    Bookmark bookmarkAt(int row) const;

    // ---- events; an exception (SilentAbort among them) from a Before... event stops the
    // operation and leaves the dataset as it was.
    Event BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    Event BeforeScroll, AfterScroll;
    Event BeforeInsert, AfterInsert, OnNewRecord;
    Event BeforeEdit, AfterEdit;
    Event BeforePost, AfterPost;
    Event BeforeCancel, AfterCancel;
    Event BeforeDelete, AfterDelete;
    // Fills the calculated fields of a row (state CalcFields): after reading each row and
    // after each change of a data field while editing.
    Event OnCalcFields;
    // Accepts or rejects a row (state Filter) while Filtered, besides the Filter text.
    std::function<bool(Dataset&)> OnFilterRecord;

  protected:
    // ---- what a kind of dataset provides
    // Describes the result's columns; called by Open before BeforeOpen and by CreateFields.
    virtual std::vector<FieldDef> describe() = 0;
    // Produces the rows after BeforeOpen: calls addRow for each, in order. When it fails,
    // Open fails without releaseRows: the source stays as it was.
    virtual void loadRows() = 0;
    // Closing: release the cursor or what else the rows came from.
    virtual void releaseRows() {}
    // A description is current: Open may skip describe() (the statement has not changed).
    virtual bool describedCurrent() const { return false; }

    // Feeds one row: the data fields' values in result-column order.
    void addRow(std::vector<Value> columnValues);
    // Drops every row of an open dataset (an edit in progress is cancelled first).
    void removeAllRows();
    // Forgets the bound columns (a query's text changed), so the next Open describes again.
    void invalidateDescription() { layoutBound_ = false; }
    // Binds the fields to the described columns: reuses fields by name, creates missing ones,
    // drops created ones the result no longer has.
    void bindFields(const std::vector<FieldDef>& defs);
    int boundColumnCount() const { return static_cast<int>(columnFields_.size()); }
    // The rows' column values (data fields in result-column order), for a dataset that
    // keeps its rows itself while closed.
    std::vector<std::vector<Value>> columnRows() const;

    void notifyActiveChanged();
    void notifyStateChanged();
    void notifyRowChanged();
    void notifyLayoutChanged();

  private:
    friend class Field;
    struct Row {
        Bookmark id = 0;
        std::vector<Value> values;  // one per field, in field-index order
    };
    enum class Pending : unsigned {
        None = 0,
        Active = 1,
        State = 2,
        Row = 4,  // a value of a row changed
        Rows = 8,
        Layout = 16,
        Moved = 32  // the current row moved, nothing else
    };

    void ensureActive() const;
    void moveTo(int row, bool atStart, bool atEnd);
    int rowOfBookmark(Bookmark bookmark) const;
    void refilter();
    const Value& currentValue(const Field& f) const;
    const Value& oldValue(const Field& f) const;
    void assign(Field& f, Value v);
    void calculate(Row& row);
    bool accepts(Row& row);
    void rebuildView();
    void setState(DatasetState s);
    void beginNewRow(bool append);
    void removeCurrentRow();
    bool locateMatches(const Row& row, const std::vector<Field*>& fields,
                       const std::vector<Value>& keys, LocateOptions options) const;
    void ensureEditable() const;
    Row* currentRowPtr();
    const Row* currentRowPtr() const;
    void clearRows();
    void notify(Pending what, const std::function<void(DatasetObserver&)>& call);
    void forEachObserver(const std::function<void(DatasetObserver&)>& call);
    void reindexFields();

    std::string name_;
    DatasetState state_ = DatasetState::Inactive;
    std::vector<std::unique_ptr<Field>> fields_;  // owned, in index order
    std::vector<Field*> fieldOrder_;
    std::unordered_map<std::string, int> fieldIndex_;  // by the name in upper case
    std::vector<Field*> columnFields_;  // the field fed by each result column
    std::vector<bool> coerceColumn_;    // the column's values need converting
    bool layoutBound_ = false;

    std::vector<Row> rows_;
    std::vector<std::size_t> view_;  // indexes into rows_ of the visible rows, in order
    int current_ = -1;               // index into view_
    bool bof_ = true, eof_ = true;
    Bookmark nextId_ = 1;
    mutable std::unordered_map<Bookmark, int> bookmarkIndex_;  // bookmark -> view row

    Row* evalRow_ = nullptr;           // the row OnCalcFields / the filter works on
    std::vector<Value> editOriginal_;  // the current row's values as read before Edit
    bool modified_ = false;
    int insertedRow_ = -1;  // index into view_ of the row being inserted
    bool cachedUpdates_ = false;

    std::string filter_;
    bool filtered_ = false;
    FilterOptions filterOptions_;
    std::shared_ptr<const detail::FilterNode> filterExpr_;

    int disableCount_ = 0;
    unsigned pending_ = 0;
    std::vector<DatasetObserver*> observers_;
};

// Gives every field of dest the validator of the same-named field of source; fields without
// a namesake keep theirs.
void CopyFieldValidators(Dataset& dest, const Dataset& source);
// Removes the validator of every field.
void ClearFieldValidators(Dataset& dataset);

}  // namespace zerib::db
